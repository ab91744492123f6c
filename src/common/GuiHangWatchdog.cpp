/*
 * Notices when the GUI thread stops handling events or stays too long in a declared phase, and
 * logs it. A timer on the GUI thread stamps a heartbeat time, and a monitor thread wakes
 * periodically to compare that stamp and the current phase with the clock. Phase scopes swap the
 * shared phase in and out under a mutex, while the heartbeat is a plain atomic. Installing must
 * come before a scope that is to be seen, and stopping joins the monitor thread.
 */
#include "common/GuiHangWatchdog.h"

#include "common/GuiActivePhaseScope.h"
#include "common/Logging.h"
#include "common/OperationScope.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace vorlane::diag {

namespace {

// The heartbeat period is a quarter of the stall threshold, so a single late beat does not count
// as a stall.
constexpr std::int64_t kHeartbeatMs = 250;
constexpr std::int64_t kLoopMs = 500;
constexpr std::int64_t kStallThresholdMs = 1000;
// A monitor loop that takes this long, against the 500 ms it asks for, shows that the monitor
// itself was delayed.
constexpr std::int64_t kRearmGapMs = 1000;
constexpr std::int64_t kRepeatMs = 5000;

std::atomic<bool> g_installed { false };
// Zero means no beat yet, and the checks leave that case out.
std::atomic<std::int64_t> g_lastHeartbeatMs { 0 };
// Incremented before use, so real phases start at 1 and 0 stands for no phase.
std::atomic<std::uint64_t> g_phaseGenerationCounter { 0 };
std::atomic<bool> g_monitorStarted { false };

std::mutex g_phaseMutex;
GuiActivePhaseState g_phase;

std::mutex g_threadMutex;
std::jthread g_monitor;

std::mutex g_clockMutex;
std::shared_ptr<SteadyClock> g_clock;

// Returns a shared pointer by value, so the clock stays alive for the caller even if another
// install replaces it.
std::shared_ptr<SteadyClock> watchdogClock()
{
    const std::lock_guard lock(g_clockMutex);
    return g_clock ? g_clock : systemSteadyClock();
}

std::int64_t timeoutFromEnvironment(const char* name, std::int64_t fallback)
{
    bool ok = false;
    const std::int64_t value = qEnvironmentVariable(name).trimmed().toLongLong(&ok, 10);
    // Unset, malformed, zero and negative values all give the fallback; "3000ms" does too, as the
    // whole text must be a number.
    return ok && value > 0 ? value : fallback;
}

void logWatchdog(const QString& message, std::uint32_t flags = logging::LogFlag::None,
    logging::LogLevel level = logging::LogLevel::Info)
{
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("ui/hang_watchdog"), message, flags, level);
}

QString writerSuffix()
{
    const logging::AsyncLogStats s = logging::asyncLogStats();
    return QStringLiteral(" log_queue=%1 peak_queue=%2 dropped=%3 written=%4 worker=%5")
        .arg(s.queueSizeCurrent)
        .arg(s.queueSizePeak)
        .arg(s.droppedTotal)
        .arg(s.writtenTotal)
        .arg(s.workerRunning ? 1 : 0);
}

QString phaseName(const GuiActivePhaseState& phase)
{
    return phase.name.isEmpty() ? QStringLiteral("(none)") : phase.name;
}

// Copy of a finished run of held-back reports, taken before the monitor resets its state so that
// the next report can carry it.
struct Suppression {
    std::uint64_t episodeId = 0;
    std::int32_t suppressedCount = 0;
    HangTrigger trigger = HangTrigger::None;
    bool present = false;
};

// Lives on the monitor thread, which alone touches its fields, so they need no lock. What it
// shares with the GUI thread goes through the globals.
class Monitor {
public:
    explicit Monitor(std::shared_ptr<SteadyClock> clock)
        : clock_(std::move(clock))
    {
    }

    void run(std::stop_token stop)
    {
        // Read once per run; later changes to the environment do not reach a running monitor.
        activeTimeout_ = activePhaseTimeoutMs();
        idleTimeout_ = idleHeartbeatTimeoutMs();
        lastLoopMs_ = clock_->nowMs();
        // The deadline is in nanoseconds, 500 ms being 500'000'000 ns. The loop ends when
        // sleepUntil returns false.
        while (clock_->sleepUntil(clock_->nowNs() + kLoopMs * 1'000'000, stop)) {
            if (g_installed.load(std::memory_order_acquire))
                pass();
        }
        // Writes out a count that is still open, which would otherwise be lost.
        if (suppressing_)
            endSuppression("shutdown");
    }

private:
    void pass()
    {
        const std::int64_t now = clock_->nowMs();
        const std::int64_t gap = std::max<std::int64_t>(0, now - lastLoopMs_);
        lastLoopMs_ = now;
        const std::int64_t hb = g_lastHeartbeatMs.load(std::memory_order_acquire);
        // Must come before the age is judged: if the whole process was held up, the last beat
        // looks old although the GUI thread is not stuck.
        if (gap >= kRearmGapMs) {
            rearm(now, gap, hb);
            return;
        }
        // The clamp is needed because a beat can be stamped after now was read, which would make
        // the age negative.
        const std::int64_t age = hb == 0 ? 0 : std::max<std::int64_t>(0, now - hb);
        const GuiActivePhaseState phase = currentGuiActivePhase();
        const std::int64_t activeMs = phase.active ? std::max<std::int64_t>(0, now - phase.startMs) : 0;

        HangTrigger trigger = HangTrigger::None;
        // A missing heartbeat outranks a long phase. With the default limits, an age of 5200 ms
        // inside a phase of 6000 ms is reported as idle_heartbeat.
        if (hb != 0 && age >= idleTimeout_)
            trigger = HangTrigger::IdleHeartbeat;
        else if (phase.active && activeMs >= activeTimeout_)
            trigger = HangTrigger::ActivePhase;

        // Stall edges use their own fixed threshold, so with the default limits a 1500 ms stall
        // outside a phase is logged as began and ended without a stale report.
        if (hb != 0 && age >= kStallThresholdMs && !stallOpen_) {
            stallOpen_ = true;
            stallStartHeartbeatMs_ = hb;
            logStallEdge("began", age, phase, trigger, QString());
        } else if ((hb == 0 || age < kStallThresholdMs) && stallOpen_) {
            // Runs from the last beat before the stall to the newest beat seen: 10000 to 13200
            // gives 3200.
            const std::int64_t stall
                = (hb == 0 || stallStartHeartbeatMs_ == 0) ? 0 : std::max<std::int64_t>(0, hb - stallStartHeartbeatMs_);
            logStallEdge("ended", age, phase, trigger, QStringLiteral(" stall_ms=%1").arg(stall));
            // Raised only after the line is written, so both edges of a stall carry the same
            // number.
            ++stallEpisode_;
            stallOpen_ = false;
        }

        // The last report's trigger and time are kept here, so the same trigger returning within
        // kRepeatMs is still held back, unless it is a phase of a new generation.
        if (trigger == HangTrigger::None) {
            if (suppressing_)
                endSuppression("trigger_cleared");
            return;
        }
        // After a report at 20000 with nothing changed, passes every 500 ms from 20500 to 24500
        // are held back, and the one at 25000 reports again with suppressed_count=9.
        const bool report = trigger != lastReportedTrigger_ || lastReportedAtMs_ == 0
            || (trigger == HangTrigger::ActivePhase && phase.generation != lastReportedGeneration_)
            || now - lastReportedAtMs_ >= kRepeatMs;
        if (!report) {
            if (!suppressing_) {
                suppressing_ = true;
                suppressionEpisodeId_ = nextSuppressionEpisodeId_++;
                suppressedCount_ = 1;
            } else {
                ++suppressedCount_;
            }
            suppressedTrigger_ = trigger;
            return;
        }
        Suppression summary;
        // The held-back count travels with the coming report, so no separate end line is written.
        if (suppressing_) {
            summary = { suppressionEpisodeId_, suppressedCount_, suppressedTrigger_, true };
            suppressing_ = false;
        }
        // Must precede the updates below, since it shows the values of the previous report.
        logWatchdog(QStringLiteral("action=report_gate trigger=%1 will_report=1 last_trigger=%2 last_reported_at_ms=%3 "
                                   "age_since_report_ms=%4 phase_generation=%5 last_phase_generation=%6 repeat_ms=%7")
                        .arg(hangTriggerName(trigger), hangTriggerName(lastReportedTrigger_))
                        .arg(lastReportedAtMs_)
                        .arg(lastReportedAtMs_ == 0 ? -1 : now - lastReportedAtMs_)
                        .arg(phase.generation)
                        .arg(lastReportedGeneration_)
                        .arg(kRepeatMs));
        lastReportedTrigger_ = trigger;
        logStale(trigger, phase, activeMs, age, summary);
        lastReportedGeneration_ = phase.generation;
        lastReportedAtMs_ = now;
    }

    void logStallEdge(
        const char* edge, std::int64_t age, const GuiActivePhaseState& phase, HangTrigger trigger, const QString& extra)
    {
        logWatchdog(QStringLiteral("action=gui_thread_stall edge=%1 episode=%2 threshold_ms=%3 heartbeat_age_ms=%4 "
                                   "phase_active=%5 phase=%6 idle_timeout_ms=%7 hang_trigger=%8")
                        .arg(QString::fromLatin1(edge))
                        .arg(stallEpisode_)
                        .arg(kStallThresholdMs)
                        .arg(age)
                        .arg(phase.active ? 1 : 0)
                        .arg(phaseName(phase))
                        .arg(idleTimeout_)
                        .arg(hangTriggerName(trigger))
            + extra + writerSuffix());
    }

    void logStale(HangTrigger trigger, const GuiActivePhaseState& phase, std::int64_t activeMs, std::int64_t age,
        const Suppression& summary)
    {
        // Comes before the message, which states that the shadow was flushed.
        logging::writeOperationShadow();
        QString message
            = QStringLiteral("action=gui_thread_stale trigger=%1 active=%2 active_ms=%3 heartbeat_age_ms=%4 "
                             "phase=%5 generation=%6")
                  .arg(hangTriggerName(trigger))
                  .arg(phase.active ? 1 : 0)
                  .arg(activeMs)
                  .arg(age)
                  .arg(phaseName(phase))
                  .arg(phase.generation);
        if (summary.present) {
            message += QStringLiteral(" suppressed_count=%1 episode_id=%2 trigger=%3")
                           .arg(summary.suppressedCount)
                           .arg(summary.episodeId)
                           .arg(hangTriggerName(summary.trigger));
        }
        const QString detail = phase.detail.trimmed();
        if (!detail.isEmpty())
            message += QStringLiteral(" detail=\"%1\"").arg(detail);
        message += writerSuffix() + QStringLiteral(" shadow_flushed=1");
        logWatchdog(message, logging::LogFlag::Force, logging::LogLevel::Fatal);
    }

    void endSuppression(const char* reason)
    {
        // Count and id are left alone; pass sets both when the next episode opens.
        suppressing_ = false;
        logWatchdog(QStringLiteral("action=report_gate_suppression_end reason=%1 suppressed_count=%2 episode_id=%3 "
                                   "trigger=%4")
                        .arg(QString::fromLatin1(reason))
                        .arg(suppressedCount_)
                        .arg(suppressionEpisodeId_)
                        .arg(hangTriggerName(suppressedTrigger_)));
    }

    // The monitor itself was held up: its view of the heartbeat is stale, not the GUI.
    void rearm(std::int64_t now, std::int64_t gap, std::int64_t hb)
    {
        // Takes g_phaseMutex itself, and that mutex is not recursive, so this call must stay
        // outside the locked block below.
        const bool phaseActive = currentGuiActivePhase().active;
        logWatchdog(QStringLiteral("action=monitor_rearm monitor_gap_ms=%1 expected_loop_ms=%2 "
                                   "discarded_heartbeat_age_ms=%3 discarded_stall_open=%4 discarded_trigger=%5 "
                                   "phase_active=%6")
                        .arg(gap)
                        .arg(kLoopMs)
                        .arg(hb == 0 ? -1 : std::max<std::int64_t>(0, now - hb))
                        .arg(stallOpen_ ? 1 : 0)
                        .arg(hangTriggerName(lastReportedTrigger_))
                        .arg(phaseActive ? 1 : 0));
        // Restarts the age from now. Zero is kept, as it still means that no beat has come.
        if (hb != 0)
            g_lastHeartbeatMs.store(now);
        {
            std::lock_guard lock(g_phaseMutex);
            // Keeps the time lost in the gap from counting towards the phase timeout.
            if (g_phase.active)
                g_phase.startMs = now;
        }
        // With these cleared, the next trigger is reported at once instead of being held back.
        lastReportedGeneration_ = 0;
        lastReportedTrigger_ = HangTrigger::None;
        lastReportedAtMs_ = 0;
        if (suppressing_)
            endSuppression("monitor_rearm");
        // An open stall is dropped without an ended line; discarded_stall_open above records it.
        stallOpen_ = false;
    }

    std::shared_ptr<SteadyClock> clock_;
    std::int64_t activeTimeout_ = 2000;
    std::int64_t idleTimeout_ = 5000;
    std::int64_t lastLoopMs_ = 0;
    bool stallOpen_ = false;
    std::int64_t stallStartHeartbeatMs_ = 0;
    std::int32_t stallEpisode_ = 0;
    HangTrigger lastReportedTrigger_ = HangTrigger::None;
    // Zero means nothing was reported since the start or the last rearm.
    std::int64_t lastReportedAtMs_ = 0;
    std::uint64_t lastReportedGeneration_ = 0;
    bool suppressing_ = false;
    std::uint64_t suppressionEpisodeId_ = 0;
    std::uint64_t nextSuppressionEpisodeId_ = 1;
    std::int32_t suppressedCount_ = 0;
    HangTrigger suppressedTrigger_ = HangTrigger::None;
};

} // namespace

QString hangTriggerName(HangTrigger trigger)
{
    switch (trigger) {
    case HangTrigger::None:
        break;
    case HangTrigger::ActivePhase:
        return QStringLiteral("active_phase");
    case HangTrigger::IdleHeartbeat:
        return QStringLiteral("idle_heartbeat");
    }
    return QStringLiteral("none");
}

std::int64_t steadyNowMs()
{
    return watchdogClock()->nowMs();
}

std::int64_t activePhaseTimeoutMs()
{
    return timeoutFromEnvironment("VORLANE_UI_HANG_ACTIVE_PHASE_MS", 2000);
}

std::int64_t idleHeartbeatTimeoutMs()
{
    return timeoutFromEnvironment("VORLANE_UI_HANG_IDLE_HEARTBEAT_MS", 5000);
}

void installGuiHangWatchdog(QObject* parent, std::shared_ptr<SteadyClock> clock)
{
    // Leaves g_installed false, which also keeps the phase scopes inert.
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    QObject* owner = parent ? parent : QCoreApplication::instance();
    {
        const std::lock_guard lock(g_clockMutex);
        // Set before the timer and the monitor exist, because both get their time through
        // watchdogClock.
        g_clock = std::move(clock);
    }
    g_installed.store(true);
    // Time spent between here and the first timer tick therefore does not count as a hang.
    g_lastHeartbeatMs.store(0);
    if (owner) {
        // Must be created on the GUI thread: its timeout fires only while that thread's event loop
        // runs, which is what gives a missing beat its meaning.
        auto* heartbeat = new QTimer(owner);
        heartbeat->setObjectName(QStringLiteral("VorlaneGuiHangHeartbeat"));
        heartbeat->setInterval(int(kHeartbeatMs));
        QObject::connect(
            heartbeat, &QTimer::timeout, heartbeat, [] { g_lastHeartbeatMs.store(steadyNowMs()); },
            Qt::DirectConnection);
        heartbeat->start();
    }
    // The exchange lets just one call start the thread.
    if (!g_monitorStarted.exchange(true)) {
        std::lock_guard lock(g_threadMutex);
        g_monitor = std::jthread([clock = watchdogClock()](std::stop_token stop) { Monitor(clock).run(stop); });
    }
    // Joins the monitor while the application object still exists, rather than during the
    // destruction of globals.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [] { stopGuiHangWatchdog(); }, Qt::DirectConnection);
    logWatchdog(
        QStringLiteral("action=installed heartbeat_ms=%1 active_phase_timeout_ms=%2 idle_heartbeat_timeout_ms=%3")
            .arg(kHeartbeatMs)
            .arg(activePhaseTimeoutMs())
            .arg(idleHeartbeatTimeoutMs()));
}

void stopGuiHangWatchdog()
{
    g_installed.store(false);
    // Held during the join without risk of deadlock, as the monitor thread does not take this
    // mutex. A repeated call finds nothing joinable and returns.
    std::lock_guard lock(g_threadMutex);
    g_monitor.request_stop();
    if (g_monitor.joinable())
        g_monitor.join();
}

GuiActivePhaseScope::GuiActivePhaseScope(const char* name, QString detail)
    : name_(name)
{
    // A scope opened before the install stays inert for its whole life, since entered_ is never
    // set later.
    if (!g_installed.load() || !name)
        return;
    std::lock_guard lock(g_phaseMutex);
    saved_ = g_phase;
    generation_ = ++g_phaseGenerationCounter;
    // steadyNowMs takes g_clockMutex while g_phaseMutex is held, so no code may take the two in
    // the opposite order.
    g_phase = GuiActivePhaseState { true, QString::fromUtf8(name), std::move(detail), steadyNowMs(), generation_ };
    entered_ = true;
}

GuiActivePhaseScope::~GuiActivePhaseScope()
{
    if (!entered_ || !g_installed.load())
        return;
    std::lock_guard lock(g_phaseMutex);
    // Restores the outer phase only if this scope's own is still current: with outer 1 and inner
    // 2, the end of 2 brings back 1. A scope that ends out of order leaves the newer phase alone.
    if (g_phase.generation == generation_)
        g_phase = saved_;
}

GuiActivePhaseState currentGuiActivePhase()
{
    std::lock_guard lock(g_phaseMutex);
    return g_phase;
}

} // namespace vorlane::diag
