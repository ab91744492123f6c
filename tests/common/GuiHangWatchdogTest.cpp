/*
 * Drives the GUI hang watchdog on a clock moved by hand and checks the lines it logs. The test
 * thread plays the GUI: beat() lets the heartbeat timer fire, and period() moves the clock by 500
 * ms without running the event loop, so the heartbeat grows old while the monitor looks. Switches
 * and timeouts are set before install(), and the watchdog is stopped before its lines are read.
 * Positions and fields in those lines then prove which events were logged, in what order and with
 * which times.
 */
#include "LogTestSupport.h"
#include "support/ManualSteadyClock.h"

#include "common/GuiActivePhaseScope.h"
#include "common/GuiHangWatchdog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

using namespace vorlane::diag;
using vorlane::logging::LogSwitches;
using vorlane::test::LogFolderTest;

namespace {

// Returns the number after key= in a log line. Since it returns a value it can only use EXPECT,
// not ASSERT; a missing key fails the test and gives 0.
std::int64_t field(const QString& line, const char* key)
{
    // The word boundary keeps a key from matching the tail of a longer one: "age_ms" is not found
    // in "heartbeat_age_ms", because an underscore counts as a word character.
    const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QString::fromLatin1(key)));
    const QRegularExpressionMatch m = re.match(line);
    EXPECT_TRUE(m.hasMatch()) << key << " in " << line.toStdString();
    return m.captured(1).toLongLong();
}

class GuiHangWatchdogTest : public LogFolderTest {
protected:
    void TearDown() override
    {
        // Also covers a test that left early on a failed assertion; a second stop is harmless, as
        // the test with output off shows.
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
    // Installs the watchdog on a clock moved by hand; the monitor is asleep
    // after its first look and the GUI has beaten once.
    void install(QObject* owner)
    {
        installGuiHangWatchdog(owner, clock);
        // The timer is found by its object name among the owner's children, so the name must match
        // the one the watchdog sets.
        auto* heartbeat = owner->findChild<QTimer*>(QStringLiteral("VorlaneGuiHangHeartbeat"));
        ASSERT_NE(heartbeat, nullptr);
        beats = std::make_unique<QSignalSpy>(heartbeat, &QTimer::timeout);
        beat();
        ASSERT_TRUE(clock->waitForSleepers(1));
    }
    // Lets the GUI's heartbeat timer fire once at the clock's present time.
    void beat()
    {
        // The spy runs a real event loop until the timer fires, for at most 20 seconds of real
        // time. The manual clock stands still meanwhile, so a beat takes no test time.
        ASSERT_TRUE(beats->wait(20000)) << "the heartbeat fires";
    }
    // One monitor period passes while the GUI thread does not serve events;
    // returns once the monitor has looked and gone back to sleep.
    void period()
    {
        clock->advanceMs(500);
        ASSERT_TRUE(clock->waitForSleepers(1));
    }

    std::shared_ptr<vorlane::test::ManualSteadyClock> clock = std::make_shared<vorlane::test::ManualSteadyClock>();
    std::unique_ptr<QSignalSpy> beats;

    // Gives the first line at or after from that contains needle, or -1. Starting just past a hit
    // checks for repeats.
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
    // Only a whole positive number is taken, after trimming: " 300 " gives 300, while "0", "-5",
    // "abc" and "12x" fall back to 2000.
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
    // With runtime output off, even an open scope records no phase.
    EXPECT_FALSE(currentGuiActivePhase().active);
    stopGuiHangWatchdog();
    stopGuiHangWatchdog();
    EXPECT_TRUE(watchdogLines().isEmpty());
}

// The GUI stops beating for four seconds with a 1.5 s idle limit: the stall
// opens after a second, is reported once at 1.5 s, the later looks are
// suppressed, and the next beat ends both.
TEST_F(GuiHangWatchdogTest, StalledEventLoopIsReportedOnceThenSuppressedUntilItRecovers)
{
    LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS", "1500");
    QObject owner;
    install(&owner);
    period();
    beat();
    // The last beat was at 0.5 s, so these looks fall at 1.0 to 4.5 s and see heartbeat ages of
    // 500 to 4000 ms. The second look opens the stall, the third reports it, and the other five
    // are suppressed.
    for (int i = 0; i < 8; ++i)
        period();
    beat();
    // The beat alone logs no recovery that the test could rely on; the monitor gets one more look
    // to notice it.
    period();
    stopGuiHangWatchdog();

    const QStringList lines = watchdogLines();
    ASSERT_FALSE(lines.isEmpty());
    // Only the idle limit was set, so the active limit shows its default of 2000.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        "action=installed heartbeat_ms=250 active_phase_timeout_ms=2000 idle_heartbeat_timeout_ms=1500")));
    const int began = indexOf(lines, QStringLiteral("action=gui_thread_stall edge=began episode=0"));
    const int gate
        = indexOf(lines, QStringLiteral("action=report_gate trigger=idle_heartbeat will_report=1 last_trigger=none"));
    const int stale = indexOf(lines, QStringLiteral("action=gui_thread_stale trigger=idle_heartbeat"));
    const int ended = indexOf(lines, QStringLiteral("action=gui_thread_stall edge=ended episode=0"));
    const int suppressionEnd
        = indexOf(lines, QStringLiteral("action=report_gate_suppression_end reason=trigger_cleared"));
    // Missing lines have index -1, so these checks must pass before the indexes are used below.
    // The report must directly follow its gate line, while the two closing lines may come in
    // either order.
    ASSERT_GE(began, 0);
    ASSERT_GT(gate, began);
    ASSERT_EQ(stale, gate + 1);
    ASSERT_GT(ended, stale);
    ASSERT_GT(suppressionEnd, stale);
    EXPECT_EQ(indexOf(lines, QStringLiteral("action=gui_thread_stale"), stale + 1), -1) << "repeats are suppressed";

    EXPECT_EQ(field(lines[began], "heartbeat_age_ms"), 1000);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" FATAL pid=")));
    EXPECT_EQ(field(lines[stale], "heartbeat_age_ms"), 1500);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" phase=(none) generation=0 log_queue=")));
    EXPECT_TRUE(lines[stale].endsWith(QStringLiteral(" shadow_flushed=1")));
    // Measured from the last beat before the stall, at 0.5 s, to the beat that ended it, at 4.5 s.
    EXPECT_EQ(field(lines[ended], "stall_ms"), 4000);
    EXPECT_EQ(field(lines[suppressionEnd], "suppressed_count"), 5) << "the looks at 2, 2.5, 3, 3.5 and 4 s";
    EXPECT_TRUE(lines[suppressionEnd].contains(QStringLiteral("episode_id=1 trigger=idle_heartbeat")));
    EXPECT_EQ(indexOf(lines, QStringLiteral("monitor_rearm")), -1);
}

// A phase held for a second against a 600 ms limit is reported by its name
// and detail while the heartbeat is still young; leaving it restores the
// outer phase.
TEST_F(GuiHangWatchdogTest, LongActivePhaseIsReportedByName)
{
    LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS", "600");
    QObject owner;
    install(&owner);
    period();
    beat();
    {
        GuiActivePhaseScope outer("outer/phase");
        const GuiActivePhaseState outerState = currentGuiActivePhase();
        EXPECT_EQ(outerState.startMs, clock->nowMs());
        {
            GuiActivePhaseScope phase("audio/device_qt_snapshot", QStringLiteral("  device=usb  "));
            EXPECT_EQ(currentGuiActivePhase().generation, outerState.generation + 1);
            // The phase starts at 0.5 s. The first look finds it 500 ms old, under the limit of
            // 600; the second finds 1000 ms and reports it, well before the default idle limit of
            // 5000.
            period();
            period();
        }
        const GuiActivePhaseState restored = currentGuiActivePhase();
        EXPECT_EQ(restored.name, QStringLiteral("outer/phase"));
        // The clock has moved on by a second, so an equal start shows that the outer phase keeps
        // its original age and does not begin anew.
        EXPECT_EQ(restored.startMs, outerState.startMs);
    }
    EXPECT_FALSE(currentGuiActivePhase().active);
    beat();
    period();
    stopGuiHangWatchdog();

    const QStringList lines = watchdogLines();
    const int stale = indexOf(lines, QStringLiteral("action=gui_thread_stale trigger=active_phase active=1"));
    ASSERT_GE(stale, 0);
    EXPECT_EQ(field(lines[stale], "active_ms"), 1000);
    EXPECT_EQ(field(lines[stale], "heartbeat_age_ms"), 1000);
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" phase=audio/device_qt_snapshot generation=")));
    EXPECT_TRUE(lines[stale].contains(QStringLiteral(" detail=\"device=usb\" log_queue=")));
    // A heartbeat 1000 ms old also opens a stall, which the beat after the phase must close.
    EXPECT_GE(indexOf(lines, QStringLiteral("edge=ended")), 0);
    EXPECT_EQ(indexOf(lines, QStringLiteral("monitor_rearm")), -1);
}

// The monitor itself held up for more than a second (the whole process was
// descheduled) does not count as a GUI stall: it starts over.
TEST_F(GuiHangWatchdogTest, AHeldUpMonitorStartsOverInsteadOfReporting)
{
    LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_UI_HANG_ACTIVE_PHASE_MS", "600");
    QObject owner;
    install(&owner);
    {
        GuiActivePhaseScope phase("audio/device_qt_snapshot");
        // One jump of 1500 ms, unlike the 500 ms steps of period(), makes the monitor see a gap in
        // its own looks. The phase is then well past 600 ms, yet must not be reported.
        clock->advanceMs(1500);
        ASSERT_TRUE(clock->waitForSleepers(1));
        EXPECT_EQ(currentGuiActivePhase().startMs, clock->nowMs()) << "the phase counts from the look";
    }
    stopGuiHangWatchdog();
    const QStringList lines = watchdogLines();
    const int rearm = indexOf(lines, QStringLiteral("action=monitor_rearm monitor_gap_ms=1500"));
    ASSERT_GE(rearm, 0);
    EXPECT_EQ(indexOf(lines, QStringLiteral("action=gui_thread_stale")), -1);
    EXPECT_EQ(indexOf(lines, QStringLiteral("edge=began")), -1);
}

} // namespace
