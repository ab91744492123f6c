/*
 * Drives the shutdown logging with Qt signals and direct calls, then compares the watchdog's live
 * state and the written log text with what is expected. The watchdog test depends on its order:
 * idle, last window closed, heartbeats, about to quit, then a flush before the file is read. A
 * QGuiApplication must already exist, and both tests set the same process-wide log path variable
 * and debug switch.
 */
#include "app/entry/ShutdownDiagnostics.h"

#include "common/Logging.h"

#include "support/TestSupport.h"

#include "support/QStringPrinting.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::app::entry;

namespace {

void runEventLoopFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Pumping events instead of sleeping lets timers on this thread fire; the 20 ms cap returns
    // control regularly so the elapsed time is checked again.
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Messages ("action=...") of the app_shutdown lines with that action.
QStringList messagesWithAction(const QString& log, const QString& action)
{
    QStringList result;
    const QString prefix = QStringLiteral("[runtime/app_shutdown] ");
    const QString start = prefix + QStringLiteral("action=") + action;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(start);
        if (at < 0)
            continue;
        const QString message = line.mid(at + prefix.size()).trimmed();
        // The action name must end the message or be followed by a space, since one action can be
        // a prefix of another. "action=last_window_closed" has 25 characters; in a heartbeat line
        // index 25 holds '_', so that line is skipped. The size test comes first because at()
        // needs an index inside the string.
        if (message.size() == start.size() - prefix.size()
            || message.at(start.size() - prefix.size()) == QLatin1Char(' '))
            result.append(message);
    }
    return result;
}

} // namespace

// A process that lingers after its last window closed keeps writing heartbeat
// lines until it is about to quit.
TEST(LastWindowWatchdog, HeartbeatsFromLastWindowClosedUntilAboutToQuit)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("runtime.log"));
    qputenv("VORLANE_RUNTIME_LOG_PATH", logPath.toUtf8());
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;

    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    LastWindowWatchdog watchdog(*application);

    runEventLoopFor(300);
    EXPECT_FALSE(watchdog.heartbeatRunning()) << "no heartbeat before the last window closed";
    EXPECT_EQ(watchdog.millisecondsSinceLastWindowClosed(), -1);

    Q_EMIT application->lastWindowClosed();
    EXPECT_TRUE(watchdog.heartbeatRunning());
    runEventLoopFor(1200);
    const int beats = watchdog.heartbeatCount();
    EXPECT_GE(beats, 2);

    // aboutToQuit is a private signal, so it is raised by name through the meta-object. The direct
    // connection runs its slots before the call returns, which the next check relies on.
    ASSERT_TRUE(QMetaObject::invokeMethod(application, "aboutToQuit", Qt::DirectConnection));
    EXPECT_FALSE(watchdog.heartbeatRunning());
    runEventLoopFor(400);
    EXPECT_EQ(watchdog.heartbeatCount(), beats) << "about-to-quit stops the heartbeat";

    ASSERT_TRUE(vorlane::logging::flushAsyncLog(5000));
    const QString log = QString::fromUtf8(vorlane::test::readFileBytes(logPath));
    const QStringList closed = messagesWithAction(log, QStringLiteral("last_window_closed"));
    ASSERT_EQ(closed.size(), 1) << log.toStdString();
    EXPECT_EQ(closed.at(0),
        QStringLiteral("action=last_window_closed quit_on_last_window_closed=1 top_level_windows=0 windows={}"));

    const QStringList heartbeats = messagesWithAction(log, QStringLiteral("last_window_closed_heartbeat"));
    // One line per counted beat, numbered from 1: two beats give count=1 and count=2.
    ASSERT_EQ(heartbeats.size(), beats);
    for (int i = 0; i < beats; ++i)
        EXPECT_TRUE(heartbeats.at(i).startsWith(
            QStringLiteral("action=last_window_closed_heartbeat count=%1 elapsed_ms=").arg(i + 1)))
            << heartbeats.at(i).toStdString();
    EXPECT_TRUE(heartbeats.constLast().endsWith(QLatin1String("closing_down=0 top_level_windows=0 windows={}")));

    const QStringList quit = messagesWithAction(log, QStringLiteral("about_to_quit"));
    ASSERT_EQ(quit.size(), 1);
    EXPECT_TRUE(quit.at(0).startsWith(QLatin1String("action=about_to_quit after_last_window_closed_ms=")));
    // The prefix check above would also accept -1, the value reported while no last window has
    // closed.
    EXPECT_FALSE(quit.at(0).contains(QLatin1String("after_last_window_closed_ms=-1")));
}

TEST(ShutdownEvent, DetailIsTrimmedAndOptional)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("runtime.log"));
    qputenv("VORLANE_RUNTIME_LOG_PATH", logPath.toUtf8());
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    // Only the outer spaces go; the one between a=1 and b=2 stays. A blank detail must leave no
    // space before the newline.
    logShutdownEvent(QStringLiteral("first"), QStringLiteral("  a=1 b=2  "));
    logShutdownEvent(QStringLiteral("second"), QStringLiteral("   "));
    ASSERT_TRUE(vorlane::logging::flushAsyncLog(5000));
    const QString log = QString::fromUtf8(vorlane::test::readFileBytes(logPath));
    EXPECT_TRUE(log.contains(QLatin1String("[runtime/app_shutdown] action=first a=1 b=2\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("[runtime/app_shutdown] action=second\n"))) << log.toStdString();
}
