#include "LogTestSupport.h"

#include "common/GuiActivePhaseScope.h"
#include "common/GuiHangWatchdog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

using namespace vorlane::diag;
using vorlane::logging::LogSwitches;
using vorlane::test::LogFolderTest;

namespace {

void serveEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void blockGuiThread(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t field(const QString& line, const char* key)
{
    const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QString::fromLatin1(key)));
    const QRegularExpressionMatch m = re.match(line);
    EXPECT_TRUE(m.hasMatch()) << key << " in " << line.toStdString();
    return m.captured(1).toLongLong();
}

class GuiHangWatchdogTest : public LogFolderTest {
protected:
    void TearDown() override
    {
        stopGuiHangWatchdog();
        qunsetenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS");
        qunsetenv("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS");
        LogFolderTest::TearDown();
    }
    QStringList watchdogLines()
    {
        QStringList result;
        const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
        for (const QString& line : lines) {
            if (line.contains(QStringLiteral("[runtime/ui/hang_watchdog]")))
                result.append(line);
        }
        return result;
    }
    static int indexOf(const QStringList& lines, const QString& needle, int from = 0)
    {
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].contains(needle))
                return i;
        }
        return -1;
    }
};

TEST_F(GuiHangWatchdogTest, TimeoutsComeFromTheEnvironmentWithSaneDefaults)
{
    struct Case {
        const char* value;
        std::int64_t active;
    };
    const Case cases[]
        = { { nullptr, 2000 }, { "0", 2000 }, { "-5", 2000 }, { "abc", 2000 }, { " 300 ", 300 }, { "12x", 2000 } };
    for (const Case& c : cases) {
        if (c.value)
            qputenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS", c.value);
        else
            qunsetenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS");
        EXPECT_EQ(activePhaseTimeoutMs(), c.active) << (c.value ? c.value : "(unset)");
    }
    qputenv("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS", "0");
    EXPECT_EQ(idleHeartbeatTimeoutMs(), 5000);
    qputenv("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS", "750");
    EXPECT_EQ(idleHeartbeatTimeoutMs(), 750);
}

TEST_F(GuiHangWatchdogTest, NothingExistsWhileRuntimeOutputIsOff)
{
    installGuiHangWatchdog(nullptr);
    EXPECT_EQ(QCoreApplication::instance()->findChild<QTimer*>(QStringLiteral("VorlaneGuiHangHeartbeat")), nullptr);
    GuiActivePhaseScope phase("audio/device_qt_snapshot");
    EXPECT_FALSE(currentGuiActivePhase().active);
    stopGuiHangWatchdog();
    stopGuiHangWatchdog();
    EXPECT_TRUE(watchdogLines().isEmpty());
}

TEST_F(GuiHangWatchdogTest, StalledEventLoopIsReportedOnceThenSuppressedUntilItRecovers)
{
    LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS", "1500");
    QObject owner;
    installGuiHangWatchdog(&owner);
    serveEvents(1200);
    blockGuiThread(4200);
    serveEvents(1500);
    stopGuiHangWatchdog();

    const QStringList lines = watchdogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        "action=installed heartbeat_ms=250 active_phase_timeout_ms=2000 idle_heartbeat_timeout_ms=1500")));
    const int began = indexOf(lines, QStringLiteral("action=gui_thread_stall edge=began episode=0"));
    const int gate
        = indexOf(lines, QStringLiteral("action=report_gate trigger=idle_heartbeat will_report=1 last_trigger=none"));
    const int stale = indexOf(lines, QStringLiteral("action=gui_thread_stale trigger=idle_heartbeat"));
    const int ended = indexOf(lines, QStringLiteral("action=gui_thread_stall edge=ended episode=0"));
    const int suppressionEnd
        = indexOf(lines, QStringLiteral("action=report_gate_suppression_end reason=trigger_cleared"));
    ASSERT_GE(began, 0);
    ASSERT_GT(gate, began);
    ASSERT_EQ(stale, gate + 1);
    ASSERT_GT(ended, stale);
    ASSERT_GT(suppressionEnd, stale);
    EXPECT_EQ(indexOf(lines, QStringLiteral("action=gui_thread_stale"), stale + 1), -1) << "repeats are suppressed";

    EXPECT_GE(field(lines[began], "heartbeat_age_ms"), 1000);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" FATAL pid=")));
    EXPECT_GE(field(lines[stale], "heartbeat_age_ms"), 1500);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" phase=(none) generation=0 log_queue=")));
    EXPECT_TRUE(lines[stale].endsWith(QStringLiteral(" shadow_flushed=1")));
    EXPECT_GE(field(lines[ended], "stall_ms"), 3500);
    EXPECT_LE(field(lines[ended], "stall_ms"), 6000);
    EXPECT_GE(field(lines[suppressionEnd], "suppressed_count"), 2);
    EXPECT_TRUE(lines[suppressionEnd].contains(QStringLiteral("episode_id=1 trigger=idle_heartbeat")));
    EXPECT_EQ(indexOf(lines, QStringLiteral("monitor_rearm")), -1);
}

TEST_F(GuiHangWatchdogTest, LongActivePhaseIsReportedByName)
{
    LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS", "600");
    QObject owner;
    installGuiHangWatchdog(&owner);
    serveEvents(800);
    {
        GuiActivePhaseScope outer("outer/phase");
        const GuiActivePhaseState outerState = currentGuiActivePhase();
        {
            GuiActivePhaseScope phase("audio/device_qt_snapshot", QStringLiteral("  device=usb  "));
            EXPECT_EQ(currentGuiActivePhase().generation, outerState.generation + 1);
            blockGuiThread(1700);
        }
        const GuiActivePhaseState restored = currentGuiActivePhase();
        EXPECT_EQ(restored.name, QStringLiteral("outer/phase"));
        EXPECT_EQ(restored.startMs, outerState.startMs);
    }
    EXPECT_FALSE(currentGuiActivePhase().active);
    serveEvents(1200);
    stopGuiHangWatchdog();

    const QStringList lines = watchdogLines();
    const int stale = indexOf(lines, QStringLiteral("action=gui_thread_stale trigger=active_phase active=1"));
    ASSERT_GE(stale, 0);
    EXPECT_GE(field(lines[stale], "active_ms"), 600);
    EXPECT_LT(field(lines[stale], "heartbeat_age_ms"), 5000);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" phase=audio/device_qt_snapshot generation=")));
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" detail=\"device=usb\" log_queue=")));
    EXPECT_GE(indexOf(lines, QStringLiteral("edge=ended")), 0);
}

} // namespace
