#include "EditorWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::Editor_window;

// Typing through a real input method: an ibus daemon with its pinyin engine on
// the test's private X screen, and an editor process that uses it. Skips when
// ibus or the engine is not installed (it is not part of the usual setup;
// on Debian "apt-get install ibus ibus-libpinyin" turns the test on).

namespace {

constexpr char kChildVariable[] = "VORLANE_IBUS_CHILD";

// Counts the compositions and commits the item receives.
struct Input_method_log : QObject {
    int preedits = 0;
    int commits = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const auto* im = static_cast<QInputMethodEvent*>(event);
            preedits += im->preeditString().isEmpty() ? 0 : 1;
            commits += im->commitString().isEmpty() ? 0 : 1;
        }
        return false;
    }
};

bool is_han(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.script() != QChar::Script_Han)
            return false;
    }
    return true;
}

QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
}

} // namespace

// Run in the child, whose application talks to ibus.
TEST(InputMethodIbus, PinyinIsComposedInlineAndCommittedAsOneUndoStep)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs in the child of InputMethodIbus.TypesThroughTheDaemon";
    Editor_window<> w(QSizeF(400, 120));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get(), 30000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get(), 30000));
    Input_method_log log;
    w.item->installEventFilter(&log);
    w.item->forceActiveFocus();
    w.item->send(SCI_EMPTYUNDOBUFFER);
    ASSERT_TRUE(w.item->hasActiveFocus());
    QTest::qWait(500); // the input context's focus reaches the daemon

    // Letters go to the engine, the space picks its first candidate.
    QProcess::startDetached(u"xdotool"_s, { u"type"_s, u"--delay"_s, u"120"_s, u"nihao "_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.commits > 0; }, 20000))
        << "preedits " << log.preedits << ", text " << w.item->text().toStdString();
    QTest::qWait(300);
    EXPECT_GT(log.preedits, 0);
    EXPECT_EQ(log.commits, 1);
    const QString committed = w.item->text();
    EXPECT_TRUE(is_han(committed)) << committed.toStdString();
    EXPECT_EQ(w.item->send(SCI_GETCURRENTPOS), w.item->send(SCI_GETLENGTH));

    // One undo step takes the whole commit away; the preedit left nothing behind.
    w.item->send(SCI_UNDO);
    EXPECT_EQ(w.item->text(), QString());
    EXPECT_EQ(w.item->send(SCI_CANUNDO), 0);
}

TEST(InputMethodIbus, TypesThroughTheDaemon)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the child runs only the editor half";
    const QString daemon = QStandardPaths::findExecutable(u"ibus-daemon"_s);
    const QString ibus = QStandardPaths::findExecutable(u"ibus"_s);
    if (daemon.isEmpty() || ibus.isEmpty() || QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        GTEST_SKIP() << "ibus-daemon, ibus or xdotool is not installed";
    const QString memconf = u"/usr/libexec/ibus-memconf"_s; // where Debian's ibus puts it
    if (!QFileInfo(memconf).isExecutable())
        GTEST_SKIP() << "ibus-memconf is not installed";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    // The daemon names its socket after its cache folder; the test's own is
    // longer than the socket names the D-Bus library of Qt accepts.
    QTemporaryDir cache(u"/tmp/vorlane-ibus-XXXXXX"_s);
    ASSERT_TRUE(cache.isValid());
    environment.insert(u"XDG_CACHE_HOME"_s, cache.path());
    QProcess server;
    server.setProcessEnvironment(environment);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardOutputFile(QProcess::nullDevice());
    // The in-memory config component: the engines need one, and the user's is not ours to touch.
    server.start(daemon, { u"--panel=disable"_s, u"--emoji-extension=disable"_s, u"--config="_s + memconf });
    ASSERT_TRUE(server.waitForStarted(10000));
    // "ibus exit" lets the daemon stop its engine and config processes too.
    struct Stop {
        QProcess& p;
        const QString& ibus;
        const QProcessEnvironment& environment;
        ~Stop()
        {
            run(ibus, { u"exit"_s }, environment);
            if (p.waitForFinished(5000))
                return;
            p.terminate();
            if (!p.waitForFinished(5000))
                p.kill();
            p.waitForFinished();
        }
    } stop { server, ibus, environment };

    QString address;
    const bool published = QTest::qWaitFor(
        [&] {
            address = run(ibus, { u"address"_s }, environment);
            return !address.isEmpty() && !address.startsWith(u"(null)"_s);
        },
        15000);
    ASSERT_TRUE(published) << "the daemon published no address";
    environment.insert(u"IBUS_ADDRESS"_s, address);
    // Qt's ibus context reads the daemon's address file; the child has a
    // config folder and a screen of its own, so it is named outright.
    const QDir busFolder(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/ibus/bus"_s);
    const QStringList addressFiles = busFolder.entryList(QDir::Files);
    ASSERT_EQ(addressFiles.size(), 1) << busFolder.path().toStdString();
    environment.insert(u"IBUS_ADDRESS_FILE"_s, busFolder.filePath(addressFiles.first()));
    if (!run(ibus, { u"list-engine"_s }, environment).contains(u"libpinyin"_s))
        GTEST_SKIP() << "the libpinyin engine is not installed";
    run(ibus, { u"engine"_s, u"libpinyin"_s }, environment);
    ASSERT_EQ(run(ibus, { u"engine"_s }, environment), u"libpinyin"_s);

    environment.insert(QString::fromLatin1(kChildVariable), u"1"_s);
    environment.insert(u"QT_IM_MODULE"_s, u"ibus"_s);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { u"--gtest_filter=InputMethodIbus.PinyinIsComposedInlineAndCommittedAsOneUndoStep"_s });
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool finished = child.waitForFinished(120000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
