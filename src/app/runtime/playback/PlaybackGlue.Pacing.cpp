/*
 * Keeps playback moving as a loop around the canvas: requestPresent asks for one frame,
 * onFramePresented acknowledges it, and frameGate either runs a tick or asks for another present.
 * frameTick works out the current second from the clock anchor and the audio, and
 * runPlayingVisualTick hands it to stage, canvas and sound events before the next request.
 * awaitingFrame allows one open request at a time, and the watchdog revives the loop when a
 * present fails to arrive. While playing, the timeline is synced separately by its render cadence,
 * with the heartbeat as fallback.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/transport/FramePacing.h"
#include "common/FlagText.h"
#include "common/Logging.h"
#include "platform/TimerResolution.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Frame pacing while playing: the present gate and its watchdog, the frame and
// visual ticks, the timeline's heartbeat and cadence, the position hand-over to
// canvas and timeline, the frame-rate modes and the pacing diagnostics.

namespace vorlane::runtime {

namespace {

// Lets the end count as reached when rounding leaves the second just short of it.
constexpr double kPositionTolerance = 1e-6;

// Nanoseconds as milliseconds with three decimals: 16666667 becomes 16.667.
QString ms3(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 3);
}

bool pacingDiagnosticsOn()
{
    return app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_FRAME_PACING_DIAG"));
}

qint64 pacingSampleMs()
{
    return pacingSampleIntervalMs(qEnvironmentVariable("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS"));
}

// A timer that was never started reads as 0, because QElapsedTimer gives no meaningful value
// before it is started.
qint64 clockNs(const QElapsedTimer& clock)
{
    return clock.isValid() ? clock.nsecsElapsed() : 0;
}

qint64 clockMs(const QElapsedTimer& clock)
{
    return clock.isValid() ? clock.elapsed() : 0;
}

// Returns 0 when there is no GUI application or no screen, so callers have to pass the result
// through a usability check.
double screenRate(const QWindow* window, bool primaryFallback)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0.0;
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr && primaryFallback)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->refreshRate() : 0.0;
}

// Rejects NaN, infinities and rates below 1 Hz, which would give useless frame intervals.
bool isUsableRate(double rate)
{
    return std::isfinite(rate) && rate >= 1.0;
}

double usableRate(double rate)
{
    return isUsableRate(rate) ? rate : 60.0;
}

} // namespace

// Writes even when diagnostics are off. Callers either report a rare state change or have already
// checked the switch.
void logFramePacingAlways(const QString& action, const QString& detail)
{
    const QString trimmed = detail.trimmed();
    QString message = u"action="_s + action;
    if (!trimmed.isEmpty())
        message += u' ' + trimmed;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/frame_pacing"_s, message, logging::LogFlag::Force);
}

void logFramePacing(const QString& action, const QString& detail)
{
    if (pacingDiagnosticsOn())
        logFramePacingAlways(action, detail);
}

// Takes or releases the 1 ms system timer period. It is wanted only while active and with the
// environment switch on; the result is false only when the request fails.
bool setFixedTimerHighResolution(RuntimeContext& context, bool active)
{
    const bool env = app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_FIXED_TIMER_HIGH_RES"));
    const bool wanted = active && env;
    PreviewCanvasPort* canvas = context.previewRuntime;
    if (active && canvas != nullptr)
        canvas->noteHighResTimerRequested(env);
    // Acts on changes alone, and highResTimerActive is set only after a successful request, so
    // each release matches one request.
    if (wanted != context.highResTimerActive) {
        if (wanted) {
            logFramePacingAlways(u"fixed_timer_high_res_requested"_s, u"env=1 active=1 already_active=0"_s);
            const int result = platform::requestSystemTimerPeriod(1);
            if (result != 0) {
                logFramePacingAlways(u"fixed_timer_high_res_failed"_s, u"result=%1"_s.arg(result));
                if (canvas != nullptr)
                    canvas->noteHighResTimerBeginOk(false);
                // The flag is still false here, so the next active call tries the request again.
                return false;
            }
            context.highResTimerActive = true;
            if (canvas != nullptr)
                canvas->noteHighResTimerBeginOk(true);
            logFramePacingAlways(u"fixed_timer_high_res_enabled"_s, u"result=0 platform=noop"_s);
        } else {
            if (canvas != nullptr)
                canvas->noteHighResTimerActiveAtStop(true);
            platform::releaseSystemTimerPeriod(1);
            context.highResTimerActive = false;
            logFramePacingAlways(u"fixed_timer_high_res_disabled"_s, u"platform=noop"_s);
        }
        return true;
    }
    if (active) {
        logFramePacingAlways(u"fixed_timer_high_res_requested"_s,
            u"env=%1 active=%2 already_active=%3"_s.arg(env ? 1 : 0).arg(active ? 1 : 0).arg(
                context.highResTimerActive ? 1 : 0));
    }
    return true;
}

// Display and intervals ----------------------------------------------------------

double PlaybackCoordinator::screenRefreshRate() const
{
    // The canvas window comes first because it can be on another screen than the main window. An
    // unusable rate is returned as 0, which displayRefreshRate turns into 60.
    const QWindow* window = nullptr;
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        window = canvas->attachedWindow();
    if (window == nullptr)
        window = m_context.mainWindow.data();
    const double rate = screenRate(window, true);
    return isUsableRate(rate) ? rate : 0.0;
}

double PlaybackCoordinator::displayRefreshRate() const
{
    return usableRate(screenRefreshRate());
}

qint64 PlaybackCoordinator::frameIntervalNs() const
{
    return frameIntervalForMode(m_context.canvasFrameRateMode, displayRefreshRate());
}

// Paced by the main window's screen, whatever screen the canvas is on, and by the timeline's own
// mode.
qint64 PlaybackCoordinator::timelineFrameIntervalNs() const
{
    return frameIntervalForMode(
        m_context.timeline.frameRateMode, usableRate(screenRate(m_context.mainWindow.data(), true)), 3600.0);
}

// Repeating an open request keeps its sequence number but renews its time, so the watchdog
// measures from the latest mark.
void PlaybackCoordinator::markPresentRequested()
{
    if (!m_context.awaitingFrame) {
        m_context.awaitingFrame = true;
        ++m_context.presentRequestSequence;
    }
    m_context.presentRequestNs = clockNs(m_context.frameClock);
    // Derived from the nanosecond reading so both describe one moment; the division drops the
    // fraction, 16666667 giving 16.
    m_context.presentRequestMs = m_context.presentRequestNs / 1000000;
}

void PlaybackCoordinator::retimeFrameTimers()
{
    const qint64 canvasInterval = frameIntervalNs();
    const qint64 timelineInterval = timelineFrameIntervalNs();
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    // Renews the request and the watchdog so that a wait begun under the old interval does not go
    // on. The canvas is used without a null check, relying on hasPresentingCanvas.
    if (m_clock.playing && m_context.hasPresentingCanvas()) {
        markPresentRequested();
        canvas->markDirty();
        armDisplayWatchdog();
    }
    // Timers take whole milliseconds; the pacing arithmetic stays in nanoseconds.
    if (QTimer* timer = m_uiContext.frameTimer)
        timer->setInterval(int(std::max<qint64>(1, std::llround(double(std::max<qint64>(timelineInterval, 1)) / 1e6))));
    if (canvas != nullptr)
        canvas->setFramePacing(false, canvasInterval > 0 ? 1e9 / double(canvasInterval) : 0.0, displayRefreshRate());
}

// Frame-rate modes ---------------------------------------------------------------

void PlaybackCoordinator::setCanvasFrameRateMode(int mode, bool persist)
{
    // An unchanged mode still recomputes the timers, which picks up a new display rate, but is not
    // saved again.
    if (mode == m_context.canvasFrameRateMode) {
        retimeFrameTimers();
        return;
    }
    m_context.canvasFrameRateMode = mode;
    retimeFrameTimers();
    if (QTimer* timer = m_uiContext.displayWatchdogTimer)
        timer->stop();
    // Also forgets the request retimeFrameTimers may just have made. The block below then raises a
    // new one, without which the gate would have no present to follow.
    resetPresentPacing();
    setFixedTimerHighResolution(m_context, m_clock.playing);
    if (m_clock.playing && m_context.hasPresentingCanvas() && !m_context.awaitingFrame) {
        markPresentRequested();
        m_context.previewRuntime->markDirty();
        armDisplayWatchdog();
    }
    if (persist)
        m_preferences.persistSettings();
}

// Present gate ---------------------------------------------------------------------

void PlaybackCoordinator::resetPresentPacing()
{
    // In the fields below -1 means no request, tick or sample yet; 0 would be a valid clock
    // reading.
    m_context.awaitingFrame = false;
    m_context.presentRequestMs = -1;
    m_context.presentRequestNs = -1;
    m_context.gateQueued = false;
    m_context.lastGateTickNs = -1;
    m_context.lastPacingDiagMs = -1;
}

// Further calls while a frame is outstanding do nothing, so several callers within one tick cost a
// single canvas update.
void PlaybackCoordinator::requestPresent()
{
    if (!m_clock.playing || !m_context.hasPresentingCanvas() || m_context.awaitingFrame)
        return;
    markPresentRequested();
    m_context.previewRuntime->markDirty();
    armDisplayWatchdog();
}

void PlaybackCoordinator::armDisplayWatchdog()
{
    QTimer* timer = m_uiContext.displayWatchdogTimer;
    if (timer == nullptr || !m_clock.playing)
        return;
    if (!m_context.awaitingFrame) {
        timer->stop();
        return;
    }
    const qint64 nowMs = clockMs(m_context.frameClock);
    // The time already waited goes into the new interval, so rearming in the middle of a wait does
    // not have to count from zero.
    const qint64 waited = m_context.presentRequestMs < 0 ? 0 : std::max<qint64>(nowMs - m_context.presentRequestMs, 0);
    timer->start(displayWatchdogIntervalMs(waited, frameIntervalNs()));
}

// Claims the slot as it checks it, so call it only when a line will be logged. Gate ticks and
// skipped gates share the same slot.
bool PlaybackCoordinator::takePacingDiagnosticSlot()
{
    if (!pacingDiagnosticsOn())
        return false;
    const qint64 nowMs = clockMs(m_context.frameClock);
    if (m_context.lastPacingDiagMs >= 0 && nowMs - m_context.lastPacingDiagMs < pacingSampleMs())
        return false;
    m_context.lastPacingDiagMs = nowMs;
    return true;
}

// Decides after a present whether a frame interval has passed since the last tick. It is meant to
// run with no request open and returns at once otherwise.
void PlaybackCoordinator::frameGate()
{
    if (!m_clock.playing || m_context.awaitingFrame)
        return;
    const qint64 d = std::max<qint64>(frameIntervalNs(), 1);
    const qint64 now = clockNs(m_context.frameClock);
    const qint64 last = m_context.lastGateTickNs;
    const PresentGateDecision decision = decidePresentGate(last, now, d);
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    // The present came too early for a tick, as can happen on a display faster than the chosen
    // rate. Another present must be requested, since nothing else would call the gate again.
    if (!decision.tick) {
        if (canvas != nullptr)
            canvas->noteFixedGatePresentWithoutTick();
        if (takePacingDiagnosticSlot())
            logFramePacingAlways(u"fixed_gate_present_without_tick"_s,
                u"gate_wait_ms=%1 target_ms=%2"_s.arg(ms3(decision.waitedNs), ms3(d)));
        requestPresent();
        return;
    }
    // Stores the tick time chosen by the decision, not the current reading, as the base for the
    // next decision.
    m_context.lastGateTickNs = decision.tickNs;
    if (canvas != nullptr) {
        canvas->noteFixedGateVisualTick(decision.waitedNs);
        if (decision.missedSlots > 0)
            canvas->addFixedGateMissedSlots(decision.missedSlots);
    }
    if (takePacingDiagnosticSlot())
        logFramePacingAlways(u"fixed_gate_tick"_s,
            u"source=present gate_wait_ms=%1 target_ms=%2 awaiting_frame=0 time_authority=%3"_s.arg(
                ms3(decision.waitedNs), ms3(d),
                m_context.sfxRuntime != nullptr ? u"audio"_s : u"elapsed_fallback"_s));
    frameTick();
}

// Acknowledges a present and continues the loop. Presents that nobody requested are counted but do
// not drive a tick, or outside repaints would speed up the pacing.
void PlaybackCoordinator::onFramePresented()
{
    onCanvasPresented();
    if (!m_clock.playing)
        return;
    const bool requested = m_context.awaitingFrame;
    const qint64 nowNs = clockNs(m_context.frameClock);
    const qint64 nowMs = clockMs(m_context.frameClock);
    const qint64 wait = requested && m_context.presentRequestNs >= 0
        ? std::max<qint64>(nowNs - m_context.presentRequestNs, 0)
        : 0;
    ++m_context.presentSequence;
    // Requested presents are sampled at the diagnostic interval, while an unrequested one is
    // logged each time.
    if (pacingDiagnosticsOn()
        && (!requested || m_context.lastPresentDiagMs < 0 || nowMs - m_context.lastPresentDiagMs >= pacingSampleMs())) {
        m_context.lastPresentDiagMs = nowMs;
        logFramePacingAlways(requested ? u"fixed_gate_present"_s : u"fixed_gate_orphan_present"_s,
            u"request_seq=%1 present_seq=%2 wait_ms=%3 queued=%4"_s.arg(m_context.presentRequestSequence)
                .arg(m_context.presentSequence)
                .arg(ms3(wait))
                .arg(m_context.gateQueued ? 1 : 0));
    }
    if (!requested)
        return;
    // Cleared before frameGate, which returns immediately while a frame is awaited.
    m_context.awaitingFrame = false;
    m_context.presentRequestMs = -1;
    m_context.presentRequestNs = -1;
    if (!m_context.gateQueued)
        frameGate();
}

void PlaybackCoordinator::onDisplayWatchdogTimeout()
{
    if (!m_clock.playing)
        return;
    const qint64 frameMs = std::max<qint64>(1, std::llround(double(frameIntervalNs()) / 1e6));
    // Two frame times, but at least 24 ms: 60 fps gives 2 * 17 = 34, while 240 fps gives 2 * 4 = 8
    // and is raised to 24.
    const qint64 target = std::max<qint64>(24, 2 * frameMs);
    const qint64 nowMs = clockMs(m_context.frameClock);
    // The timer can fire before the target is reached, for instance when the request was renewed
    // meanwhile; the watchdog is then just rearmed.
    if (m_context.awaitingFrame && m_context.presentRequestMs >= 0 && nowMs - m_context.presentRequestMs >= target) {
        const qint64 waited = nowMs - m_context.presentRequestMs;
        const double playhead = std::max(m_clock.position, 0.0);
        // Logged beside the stored position so that a stall shows how far playback has run on past
        // the picture.
        const double audible = std::max(currentPlaybackSecond(), 0.0);
        if (PreviewCanvasPort* canvas = m_context.previewRuntime)
            canvas->noteFixedGateWatchdogKick();
        logFramePacing(u"fixed_gate_watchdog_kick"_s,
            u"wait_ms=%1 target_ms=%2 txn=%3 playhead=%4 audio_second=%5 time_authority=%6"_s.arg(waited)
                .arg(target)
                .arg(m_context.activeTransaction)
                .arg(QString::number(playhead, 'f', 6), QString::number(audible, 'f', 6),
                    m_context.sfxRuntime != nullptr ? u"audio"_s : u"elapsed_fallback"_s));
        if (StageMediaHostPort* host = m_context.stageMediaHost)
            host->notePresentStall(m_context.activeTransaction, waited, playhead, audible);
        // The lost request has to be dropped first, because requestPresent refuses while one is
        // outstanding and the loop would stay stopped.
        m_context.awaitingFrame = false;
        m_context.presentRequestMs = -1;
        m_context.presentRequestNs = -1;
        m_context.gateQueued = false;
        requestPresent();
        return;
    }
    armDisplayWatchdog();
}

// Ticks ------------------------------------------------------------------------------

void PlaybackCoordinator::frameTick()
{
    if (!m_clock.playing)
        return;
    // A pending seek skips the visual tick, and with it the end check and sound events, but still
    // asks for a frame so that the loop is alive when the seek completes.
    if (m_context.seekSequence != 0) {
        // The picture shows the seek's target until its completion re-anchors the clock.
        applyQtPreviewPosition(false, m_context.seekTargetSecond);
        requestPresent();
        return;
    }
    const double elapsed = m_clock.elapsed.isValid() ? double(m_clock.elapsed.nsecsElapsed()) / 1e9 : 0.0;
    // Time since the anchor, scaled by the rate: anchor 10 s, rate 1.5 and 2 s elapsed give 13 s.
    // With an invalid timer the anchor itself is used.
    double second = m_clock.rate * elapsed + m_clock.anchorSecond;
    if (AudioRuntimePort* audio = m_context.sfxRuntime) {
        // The frame timer, drawn slowly towards where the track really is.
        second = audio->audioClockSecond(second, m_clock.rate);
        audio->syncChartSecond(second);
    }
    visualTick(second);
}

// Asks for the next frame even when the tick returned early; requestPresent ignores the call if
// playback has stopped.
void PlaybackCoordinator::visualTick(double second)
{
    if (m_clock.playing)
        runPlayingVisualTick(second);
    requestPresent();
}

// Runs one playing step in a fixed order: stage video, end check, position, look-ahead, then
// sounds. Calls that can stop playback are followed by a check of m_clock.playing before more work
// is done.
void PlaybackCoordinator::runPlayingVisualTick(double second)
{
    if (m_context.introTrackPlaying) {
        followIntroTrack(second);
        // Following the intro can end the track and hand the card to the timer or park it. The
        // second of this tick then no longer applies.
        if (!m_clock.playing)
            return;
    }
    const bool diagnostics = pacingDiagnosticsOn();
    QElapsedTimer stopwatch;
    if (diagnostics)
        stopwatch.start();
    // Returns the time since mark and moves mark to now. With diagnostics off the stopwatch was
    // never started, so it is not read.
    const auto lap = [&stopwatch, diagnostics](qint64& mark) {
        if (!diagnostics)
            return qint64(0);
        const qint64 now = stopwatch.nsecsElapsed();
        const qint64 step = now - mark;
        mark = now;
        return step;
    };
    qint64 mark = 0;

    m_context.syncStageVideo(second);
    const qint64 syncMediaNs = lap(mark);

    const double end = playbackEndDurationSeconds();
    // The last tick shows exactly end, not the overshoot, and drains sound events up to it before
    // the track end is handled. An end of 0 or less means no limit, so this branch is skipped.
    if (end > 0.0 && end <= second + kPositionTolerance) {
        applyQtPreviewPosition(true, end);
        if (AudioRuntimePort* audio = m_context.sfxRuntime; audio != nullptr && m_clock.playing)
            audio->drainSchedulerEvents(end);
        handleTrackEnd();
        return;
    }

    const qint64 now = clockNs(m_context.frameClock);
    qint64 wall = 0;
    double expected = 0.0;
    double playheadDelta = 0.0;
    double speedRatio = 0.0;
    // Negative marks mean there is no earlier tick to compare with, so the first tick reports
    // zeros.
    if (m_context.lastTickWallNs >= 0 && m_context.lastTickSecond >= 0.0) {
        wall = std::max<qint64>(0, now - m_context.lastTickWallNs);
        expected = double(wall) / 1e9 * std::max(0.0, m_clock.rate);
        playheadDelta = std::max(0.0, second - m_context.lastTickSecond);
        // Movement relative to wall time. With 20 ms of wall time at rate 1 and a playhead step of
        // 32 ms, the ratio is 1.6 and counts as a large step. A rate of 0 would divide by zero,
        // hence the guard.
        speedRatio = expected > 1e-6 ? playheadDelta / expected : 0.0;
    }
    m_context.lastTickWallNs = now;
    m_context.lastTickSecond = second;
    const bool largeStep = speedRatio > 1.5 && playheadDelta > 0.0;
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    if (canvas != nullptr) {
        canvas->noteTickSpeedRatio(wall, playheadDelta, speedRatio);
        canvas->noteAudioClockSample(false, false, largeStep, 0.0, 0.0, 0.0);
        canvas->noteLogicTick();
    }
    const qint64 notesNs = lap(mark);

    applyQtPreviewPosition(true, second);
    const qint64 applyNs = lap(mark);
    // Handing over the position notifies others, who may stop playback; look-ahead and sounds must
    // not follow then.
    if (!m_clock.playing)
        return;

    // Draws the canvas slightly ahead to allow for the time until the frame is visible. At 60 fps,
    // rate 1.5 and one vsync that is about 0.025 s. The stored clock position stays at second.
    if (canvas != nullptr) {
        const double vsyncs = visualLookaheadVsyncs(qEnvironmentVariable("VORLANE_PREVIEW_VISUAL_LOOKAHEAD_VSYNCS"));
        // Both marks start equal, meaning no look-ahead, and the applied one changes only if the
        // canvas really gets a later position.
        m_context.lookaheadBaseSecond = second;
        m_context.lookaheadAppliedSecond = second;
        m_context.lookaheadActive = true;
        double ahead
            = double(std::max<qint64>(1, frameIntervalNs())) / 1e9 * std::max(0.0, m_clock.rate) * vsyncs + second;
        // Never a second past the end: the next tick stops there.
        if (end > 0.0)
            ahead = std::min(ahead, end);
        // With no effective look-ahead the position set above still holds, so a second canvas
        // update is saved.
        if (std::abs(ahead - second) > 1e-9) {
            m_context.lookaheadAppliedSecond = ahead;
            canvas->setPlayheadSeconds(ahead, false);
        }
    }
    const qint64 smoothingNs = lap(mark);

    // Sounds follow the true second, not the look-ahead, or they would be triggered early.
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->drainSchedulerEvents(second);
    playDueClockTicks(second);
    const qint64 drainNs = lap(mark);

    if (diagnostics && wall >= 1) {
        const qint64 nowMs = clockMs(m_context.frameClock);
        // Large steps change the name of the line but do not bypass the sampling interval, so not
        // every one is logged.
        if (m_context.lastPacingSampleMs < 0 || nowMs - m_context.lastPacingSampleMs >= pacingSampleMs()) {
            m_context.lastPacingSampleMs = nowMs;
            logFramePacingAlways(largeStep ? u"tick_large_step"_s : u"tick_sample"_s,
                u"tick=%1 wall_ms=%2 playhead_delta_ms=%3 speed_ratio=%4 second=%5 mode=fixed_interval "
                "fallback_delta_ms=%3 audio_delta_ms=na audio_minus_fallback_ms=na time_authority=elapsed_fallback "
                "tick_exec_ms=%6 sync_media_ms=%7 notes_ms=%8 apply_position_ms=%9 smoothing_ms=%10 drain_events_ms=%11"_s
                    .arg(canvas != nullptr ? canvas->frameTickCount() : 0)
                    .arg(ms3(wall), QString::number(playheadDelta * 1000.0, 'f', 3),
                        QString::number(speedRatio, 'f', 4), QString::number(second, 'f', 6),
                        ms3(stopwatch.nsecsElapsed()), ms3(syncMediaNs), ms3(notesNs), ms3(applyNs))
                    .arg(ms3(smoothingNs), ms3(drainNs)));
        }
    }
}

void PlaybackCoordinator::timelineHeartbeat()
{
    // With no preview canvas presenting frames, this timer paces the ticks too.
    if (!m_context.hasPresentingCanvas())
        frameTick();
    // Checked again because frameTick can end playback. A negative timelineSyncMs means the render
    // cadence has not ticked, and the heartbeat then leaves the timeline alone.
    if (!m_clock.playing || m_context.timelineSyncMs < 0)
        return;
    const qint64 since = clockMs(m_context.frameClock) - m_context.timelineSyncMs;
    // While the cadence has ticked within the window it does the syncing itself. A negative age,
    // as after a restarted frame clock, does not count as recent.
    if (since >= 0 && since < timelineHeartbeatWindowMs(timelineFrameIntervalNs()))
        return;
    syncTimelinePlayhead(false);
}

void PlaybackCoordinator::onTimelineRenderCadenceTick()
{
    if (!m_clock.playing)
        return;
    // Recorded even when no sync follows, because it tells the heartbeat that the cadence is
    // alive.
    m_context.timelineSyncMs = clockMs(m_context.frameClock);
    const CadenceDecision decision = decideRenderCadence(
        m_context.timelinePredictNs, clockNs(m_context.frameClock), std::max<qint64>(1, timelineFrameIntervalNs()));
    if (!decision.sync)
        return;
    // The mark comes from the decision and moves only with a sync, so skipped ticks do not
    // postpone the next one.
    m_context.timelinePredictNs = decision.markNs;
    syncTimelinePlayhead(true);
}

void PlaybackCoordinator::resetLookaheadMarks()
{
    m_context.lookaheadBaseSecond = -1.0;
    m_context.lookaheadAppliedSecond = -1.0;
    m_context.lookaheadActive = false;
    m_context.lookaheadStamp = -1;
}

// Position hand-over ---------------------------------------------------------------

bool PlaybackCoordinator::timelineAcceptsPlayhead() const
{
    // In shellModeSecond the playhead has to wait until the timeline is ready; a paused position
    // stays pending until then.
    return !m_context.shellModeSecond || m_context.timeline.timelineReady;
}

// Keeps just the newest second, but a centre request once made survives later calls without one
// until a paused sync delivers it.
void PlaybackCoordinator::markTimelineSync(double second, bool centre, bool forgetLast)
{
    if (forgetLast)
        m_context.lastTimelineSyncSecond = -1.0;
    m_context.pendingTimelineSecond = second;
    m_context.timelineCentreRequest = m_context.timelineCentreRequest || centre;
    m_context.timelineSyncPending = true;
}

// Stores the position and hands it to canvas, stage and listeners. The timeline gets it from here
// only when paused; during playback it has its own sync.
void PlaybackCoordinator::applyQtPreviewPosition(bool fromTick, double second)
{
    const bool paused = !m_clock.playing;
    const qint64 timelineInterval = std::max<qint64>(1, timelineFrameIntervalNs());
    storeClockPosition(u"apply_qt_preview_position"_s, second);
    const bool centre = fromTick && (paused || m_context.scrubbing);
    if (paused && m_context.timeline.bridge != nullptr) {
        const double last = m_context.lastTimelineSyncSecond;
        // Skips moves smaller than one timeline frame: at 60 Hz a step from 5.000 to 5.010 is not
        // sent. A negative last position forces the sync.
        if (last < 0.0 || std::abs(second - last) >= double(timelineInterval) / 1e9) {
            // Marked before asking whether the timeline accepts it, so a refused position stays
            // pending for a later sync.
            markTimelineSync(second, centre, false);
            if (timelineAcceptsPlayhead())
                syncTimelinePlayhead(false);
        }
    }
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlayheadSeconds(second, paused);
    m_context.updateStageClockDelta(second);
    // A paused stage shows where its video stands now, without asking for another frame.
    if (!m_clock.playing && !m_stageRefreshSuppressed)
        m_context.pushStageMediaState(true);
    notifyPreviewPlayheadChanged();
    // Playback may have started during the notification, so both the state on entry and the
    // current one must be paused.
    if (paused && !m_clock.playing && m_context.followPreview)
        followPlaybackSecond(false, false, second);
}

// Paused, it delivers the pending position once. Playing, it ignores that position and works out
// the current one; predictive adds the lead until the timeline's frame is shown.
void PlaybackCoordinator::syncTimelinePlayhead(bool predictive)
{
    TimelineBridgePort* bridge = m_context.timeline.bridge;
    if (!m_clock.playing) {
        // Returning here leaves the pending position and centre request in place for the next
        // attempt.
        if (bridge == nullptr || !timelineAcceptsPlayhead() || !m_context.timelineSyncPending)
            return;
        bridge->setPlayheadSecond(m_context.pendingTimelineSecond, m_context.timelineCentreRequest);
        bridge->recenterOnPlayhead(m_context.timelineCentreRequest);
        m_context.lastTimelineSyncSecond = m_context.pendingTimelineSecond;
        m_context.timelineCentreRequest = false;
        m_context.timelineSyncPending = false;
        return;
    }
    const bool seekPending = m_context.seekSequence != 0;
    // During a seek the timeline shows the exact target, without audio correction or lead, in step
    // with frameTick.
    const double target = seekPending ? m_context.seekTargetSecond : std::max(currentPlaybackSecond(), 0.0);
    double shown = target;
    if (!seekPending) {
        if (AudioRuntimePort* audio = m_context.sfxRuntime)
            shown = audio->audioClockSecond(target, m_clock.rate);
        if (predictive && bridge != nullptr) {
            // The lead is real time, so it is scaled by the rate: 0.016 s at rate 1.5 moves the
            // playhead 0.024 s ahead. The cap below keeps it within the duration.
            shown += bridge->presentationLead() * std::max(m_clock.rate, 0.0);
            const double duration = previewDurationSeconds();
            if (duration > 0.0)
                shown = std::min(shown, duration);
        }
    }
    if (bridge != nullptr && timelineAcceptsPlayhead()) {
        bridge->setPlayheadSecond(shown, m_context.followProgress);
        bridge->recenterOnPlayhead(false);
    }
    // Remembers the position without audio correction or lead, so the paused comparison in
    // applyQtPreviewPosition is made against playback time.
    m_context.lastTimelineSyncSecond = target;
    if (m_context.followPreview)
        followPlaybackSecond(m_context.viewportLock, false, target);
}

} // namespace vorlane::runtime
