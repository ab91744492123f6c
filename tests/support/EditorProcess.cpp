/*
 * Starts the editor as a separate process in a private profile and drives it from outside, through
 * X11 window queries, xdotool and its log files. A test first builds the environment, may mark the
 * setup as done, then starts the window and waits for the workbench before it types. The
 * environment ties the steps together: it fixes the profile folders that writeProfilePastSetup()
 * writes into and the log folder that waitForSettledWorkbench() reads.
 */
#include "support/EditorProcess.h"

#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vorlane::test {

QProcessEnvironment isolatedEditorEnvironment(const QString& home, const QString& display, const QString& logDirectory)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing entries inside the loop is fine.
    for (const QString& key : env.keys()) {
        if (key.startsWith("VORLANE_"_L1) || key.startsWith("QT_"_L1))
            env.remove(key);
    }
    const QDir root(home);
    for (const char* folder : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
        // The folder is the variable's name in lower case: XDG_CONFIG_HOME points to
        // xdg_config_home under home. writeProfilePastSetup() spells out that name, so the two
        // must change together.
        const QString path = root.filePath(QString::fromLatin1(folder).toLower());
        QDir().mkpath(path);
        env.insert(QString::fromLatin1(folder), path);
    }
    // These come after the loop above, which would otherwise drop the ones that begin with
    // VORLANE_ or QT_.
    env.insert(u"VORLANE_LOG_DIR"_s, logDirectory);
    env.insert(u"VORLANE_LANG"_s, u"en"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, display);
    return env;
}

void writeProfilePastSetup(const QString& home)
{
    writeFileBytes(QDir(home).filePath(u"xdg_config_home/Vorlane/preferences_v2.json"_s),
        R"({"ui": {"setup_completed": true}})");
}

std::uint32_t startEditorWindow(QProcess& process, XcbTestClient& x, const QProcessEnvironment& environment,
    const QString& program, const QStringList& arguments, const QString& title, const QList<std::uint32_t>& except)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    std::uint32_t window = 0;
    // The predicate stores the window id as it looks, so window stays 0 until a match shows up.
    const bool found
        = QTest::qWaitFor([&] { return (window = x.findWindowByTitle(title, except)) != 0; }, kWindowWaitMs);
    EXPECT_TRUE(found) << "no window titled " << title.toStdString();
    // A busy machine may take many seconds to the first frame; input sent before
    // it reaches a program that is still starting.
    const bool drawn = found && QTest::qWaitFor([&] { return x.hasDrawn(window); }, 60000);
    // A window that was never found has already been reported, so it does not count as a second
    // failure here.
    EXPECT_TRUE(!found || drawn) << "the window never drew";
    return window;
}

bool waitForSettledWorkbench(const QProcessEnvironment& environment, int timeoutMs)
{
    const QDir logs(environment.value(u"VORLANE_LOG_DIR"_s));
    return QTest::qWaitFor([&] {
        // The folder is listed anew at each look, because the log may not exist yet when the
        // waiting begins.
        for (const QString& file : logs.entryList({ u"*runtime*"_s }, QDir::Files)) {
            if (readFileBytes(logs.filePath(file)).contains("action=workbench_settled"))
                return true;
        }
        return false;
    }, timeoutMs);
}

QStringList logLines(const QString& logDirectory, const QString& pattern)
{
    QStringList lines;
    const QDir logs(logDirectory);
    // A log that ends in a newline adds an empty last line, since split() keeps empty parts.
    for (const QString& file : logs.entryList({ pattern }, QDir::Files, QDir::Name))
        lines += QString::fromUtf8(readFileBytes(logs.filePath(file))).split(u'\n');
    return lines;
}

QStringList runtimeLogLines(const QString& logDirectory)
{
    return logLines(logDirectory, u"*runtime*"_s);
}

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

void focusSourceEditor(XcbTestClient& x, std::uint32_t window)
{
    // xdotool moves the pointer in screen coordinates, so the fixed offset is added to the
    // window's corner: a window at (100, 50) is clicked at (840, 450).
    const QPoint at = x.windowGeometry(window).topLeft() + QPoint(740, 400);
    xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s });
}

bool typeUntilEdited(XcbTestClient& x, std::uint32_t window, const QString& text)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Before a retry, the pause gives the window time and Escape can dismiss something that
        // holds the keyboard; the click that follows then sets the focus again.
        if (attempt > 0) {
            QTest::qWait(500);
            xdotool({ u"key"_s, u"Escape"_s });
        }
        focusSourceEditor(x, window);
        // A failing xdotool ends the attempts at once; only text that did not arrive is tried
        // again.
        if (!xdotool({ u"type"_s, text }))
            return false;
        if (QTest::qWaitFor([&] { return x.windowTitle(window).startsWith(u"* "_s); }, 3000))
            return true;
    }
    return false;
}

bool pollFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // done is asked before the clock, so it runs at least once even with a timeout of 0.
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(1000);
    }
    return true;
}

} // namespace vorlane::test
