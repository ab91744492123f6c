/*
 * Takes in what the frame loop reports and follows the window the preview is shown in. Ticks and
 * presents raise a counter, sample their timing ring and publish, so their figures reach readers
 * in the snapshot; the other reports add to m_counters without publishing. Starting playback
 * clears the playback part of the rings and the dispatch counts, and resetTimingStats() clears
 * nearly all the rest. A present also moves the firework warm-up forward before it publishes.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "common/Logging.h"

#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool profilingOn()
{
    // Relaxed order is enough, as no other data is read on the strength of this flag.
    return vorlane::logging::LogSwitches::previewProfileOutput.load(std::memory_order_relaxed);
}

// The number serves as a hash key and is not turned back into a pointer.
quint64 addressKey(const void* pointer)
{
    return quint64(reinterpret_cast<quintptr>(pointer));
}

} // namespace

void PreviewRuntime::sampleRing(
    vorlane::preview::PreviewTimingRing& ring, double& fps, double& maxIntervalMs, int& stutterCount)
{
    const vorlane::preview::PreviewTimingRing::Result result = ring.sample(m_counters.playbackActive);
    // The rate keeps its last value until the ring reports a new one, while the interval and the
    // stutter count are refreshed at each sample.
    if (result.fpsChanged)
        fps = result.fps;
    maxIntervalMs = ring.maxInterval();
    // Counted against the present pacing target, so a new target changes the count from the next
    // sample on.
    stutterCount = ring.stutterCount(m_state.pacingTargetFps);
}

void PreviewRuntime::setTimingClock(const vorlane::preview::PreviewTimingRing::Clock& clock)
{
    m_presentRing.setClock(clock);
    m_tickRing.setClock(clock);
    m_updateRing.setClock(clock);
    // Times from the old clock cannot be compared with those of the new one.
    resetTimingStats();
}

void PreviewRuntime::markProfileDirty()
{
    if (profilingOn())
        m_profileDirty = true;
}

void PreviewRuntime::bindWindow(QQuickWindow* window)
{
    // A destroyed window reads as null here, so binding null after that also ends at this point.
    if (window == m_window.data())
        return;
    // Otherwise the former window would still cause rebinds when it changes screens.
    disconnect(m_screenConnection);
    m_window = window;
    if (window != nullptr) {
        m_screenConnection = connect(window, &QWindow::screenChanged, this, [this] { rebindRefreshRate(); });
        // A window bound for a second time keeps the warm-up result it already has.
        if (!m_warmup.windows.contains(addressKey(window)))
            setupWindowRecord(window);
    }
    rebindRefreshRate();
    // Runs after m_window is replaced, as the check concerns the new window.
    reevaluateFireworkWarmup();
}

void PreviewRuntime::rebindRefreshRate()
{
    // Disconnecting a connection that was never made is harmless, so the first bind needs no
    // special case.
    disconnect(m_refreshConnection);
    if (QQuickWindow* window = m_window.data()) {
        if (QScreen* screen = window->screen())
            m_refreshConnection = connect(
                screen, &QScreen::refreshRateChanged, this, &PreviewRuntime::visibleHostRefreshRateChanged);
    }
    // Raised even without a window or screen, because losing the source of the rate is a change
    // too.
    emit visibleHostRefreshRateChanged();
}

void PreviewRuntime::detachWindow(QQuickWindow* window)
{
    // A late detach from a replaced window must not cut off the current one.
    if (window != m_window.data())
        return;
    disconnect(m_screenConnection);
    disconnect(m_refreshConnection);
    // Unlike bindWindow(nullptr), this raises no refresh-rate signal and leaves the warm-up alone.
    m_window = nullptr;
}

QQuickWindow* PreviewRuntime::attachedWindow() const
{
    return m_window.data();
}

void PreviewRuntime::registerSceneRoot(quint64 key, bool visible)
{
    m_sceneRoots.insert(key, visible);
}

void PreviewRuntime::unregisterSceneRoot(quint64 key)
{
    m_sceneRoots.remove(key);
}

void PreviewRuntime::updateSceneRootEntry(quint64 key, bool visible)
{
    // Only registerSceneRoot() adds entries, so a late report cannot bring back a removed root.
    const auto it = m_sceneRoots.find(key);
    if (it != m_sceneRoots.end())
        it.value() = visible;
}

int PreviewRuntime::visibleSceneRootCount() const
{
    // Iterating a QHash yields its values, here the visible flags.
    return int(std::count(m_sceneRoots.cbegin(), m_sceneRoots.cend(), true));
}

void PreviewRuntime::noteSceneUpdateRequest(bool visible)
{
    if (!m_counters.playbackActive)
        return;
    ++m_counters.sceneDispatches;
    if (visible)
        ++m_counters.sceneDispatchesVisible;
    else
        ++m_counters.sceneDispatchesHidden;
}

void PreviewRuntime::noteLogicTick()
{
    ++m_counters.logicTicks;
    // Set before the publish, so frameTickCount() already includes this tick when the method
    // returns. No frame is requested.
    m_state.tickSequence = quint64(m_counters.logicTicks);
    sampleRing(m_tickRing, m_state.tickFps, m_state.tickMaxIntervalMs, m_state.tickStutterCount);
    publishFrameState(true);
}

void PreviewRuntime::noteTickSpeedRatio(qint64 wallNs, double playheadDelta, double ratio)
{
    markProfileDirty();
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return;
    m_counters.tickSpeedRatioMax = std::max(m_counters.tickSpeedRatioMax, ratio);
    // At 1.6 the step counts as large if time and playhead both advanced; exactly 1.5 does not
    // count.
    if (ratio > 1.5 && wallNs > 0 && playheadDelta > 0.0)
        ++m_counters.tickLargeSteps;
}

void PreviewRuntime::noteAudioClockSample(bool audioDriven, bool audioLargeStep, bool largeStep, double audioDelta,
    double /*reserved*/, double audioMinusFallback)
{
    markProfileDirty();
    // Without audio driving the clock, the audio figures carry no meaning for this step and are
    // skipped.
    if (audioDriven) {
        if (std::isfinite(audioDelta) && audioDelta > 0.0)
            m_counters.audioDeltaMaxMs = std::max(m_counters.audioDeltaMaxMs, audioDelta * 1000.0);
        if (std::isfinite(audioMinusFallback)) {
            // A sample of -0.004 s adds -4 to the sum and offers 4 to the maximum.
            const double ms = audioMinusFallback * 1000.0;
            m_counters.audioMinusFallbackSumMs += ms;
            m_counters.audioMinusFallbackMaxAbsMs = std::max(m_counters.audioMinusFallbackMaxAbsMs, std::abs(ms));
            ++m_counters.audioMinusFallbackSamples;
        }
        if (audioLargeStep)
            ++m_counters.audioLargeSteps;
    }
    if (largeStep)
        ++m_counters.visualLargeSteps;
}

void PreviewRuntime::noteDisplayRefreshPresented(qint64 waitNs, bool presentedAfterRequest)
{
    markProfileDirty();
    if (!presentedAfterRequest)
        return;
    ++m_counters.presentedAfterRequest;
    // A zero wait still counts as a present above but adds no sample, so it does not pull the mean
    // down. 2,500,000 ns enter as 2.5 ms.
    if (waitNs > 0) {
        const double ms = double(waitNs) / 1000000.0;
        m_counters.presentWaitSumMs += ms;
        m_counters.presentWaitMaxMs = std::max(m_counters.presentWaitMaxMs, ms);
        ++m_counters.presentWaitSamples;
    }
}

void PreviewRuntime::noteDisplayRefreshQueuedTick()
{
    markProfileDirty();
    ++m_counters.queuedTicks;
}

void PreviewRuntime::noteDisplayRefreshTimerFallbackTick()
{
    markProfileDirty();
    ++m_counters.timerFallbackTicks;
}

void PreviewRuntime::noteDisplayRefreshWatchdogTimeout()
{
    markProfileDirty();
    ++m_counters.watchdogTimeouts;
}

void PreviewRuntime::noteFixedGateVisualTick(qint64 waitNs)
{
    markProfileDirty();
    ++m_counters.fixedGateVisualTicks;
    if (waitNs > 0) {
        const double ms = double(waitNs) / 1000000.0;
        m_counters.gateWaitSumMs += ms;
        m_counters.gateWaitMaxMs = std::max(m_counters.gateWaitMaxMs, ms);
        ++m_counters.gateWaitSamples;
    }
}

void PreviewRuntime::noteFixedGatePresentWithoutTick()
{
    markProfileDirty();
    ++m_counters.fixedGatePresentsWithoutTick;
}

void PreviewRuntime::addFixedGateMissedSlots(qint64 count)
{
    // A report without missed slots must not mark the profile dirty either.
    if (count <= 0)
        return;
    markProfileDirty();
    m_counters.missedTargetSlots += count;
}

void PreviewRuntime::noteFixedGateWatchdogKick()
{
    markProfileDirty();
    ++m_counters.watchdogKicks;
}

void PreviewRuntime::noteHighResTimerRequested(bool on)
{
    // Only the first true report passes, so repeats cannot mark the profile dirty again after it
    // was written.
    if (!on || m_counters.highResRequested)
        return;
    m_counters.highResRequested = true;
    markProfileDirty();
}

void PreviewRuntime::noteHighResTimerBeginOk(bool on)
{
    if (!on || m_counters.highResBeginOk)
        return;
    m_counters.highResBeginOk = true;
    markProfileDirty();
}

void PreviewRuntime::noteHighResTimerActiveAtStop(bool on)
{
    if (!on || m_counters.highResActiveAtStop)
        return;
    m_counters.highResActiveAtStop = true;
    markProfileDirty();
}

void PreviewRuntime::setPlaybackActive(bool active)
{
    // A repeated start must not clear the figures of a playback already running.
    if (active == m_counters.playbackActive)
        return;
    m_counters.playbackActive = active;
    // Cleared at the start and not at the stop, so the last playback can still be read after it
    // ends.
    if (active) {
        m_presentRing.clearPlayback();
        m_tickRing.clearPlayback();
        m_updateRing.clearPlayback();
        m_counters.sceneDispatches = 0;
        m_counters.sceneDispatchesVisible = 0;
        m_counters.sceneDispatchesHidden = 0;
    }
    markProfileDirty();
}

void PreviewRuntime::resetTimingStats()
{
    m_presentRing.reset();
    m_tickRing.reset();
    m_updateRing.reset();
    m_state.presentFps = m_state.tickFps = m_state.updateRequestFps = 0.0;
    m_state.presentMaxIntervalMs = m_state.tickMaxIntervalMs = m_state.updateRequestMaxIntervalMs = 0.0;
    m_state.presentStutterCount = m_state.tickStutterCount = m_state.updateRequestStutterCount = 0;
    m_state.tickSequence = m_state.updateSequence = m_state.presentCount = 0;
    // The next invalidation copies this into updateSequence, which would otherwise jump back to
    // the old count.
    m_invalidations = 0;
    // The stage-item dispatch counts and the playback flag outlive a reset.
    SessionCounters cleared;
    cleared.playbackActive = m_counters.playbackActive;
    cleared.sceneDispatches = m_counters.sceneDispatches;
    cleared.sceneDispatchesVisible = m_counters.sceneDispatchesVisible;
    cleared.sceneDispatchesHidden = m_counters.sceneDispatchesHidden;
    m_counters = cleared;
    // After a reset the destructor writes nothing until a new report marks the profile again.
    m_profileDirty = false;
    resetTextureStats();
    publishFrameState(true);
}

quint64 PreviewRuntime::frameTickCount() const
{
    // Reads the published snapshot and not m_state, so other threads may ask as well.
    return frameState()->tickSequence;
}

void PreviewRuntime::noteFireworkDrawn()
{
    ++m_warmup.drawCount;
}

void PreviewRuntime::notePresented()
{
    ++m_counters.presents;
    m_state.presentCount = quint64(m_counters.presents);
    sampleRing(m_presentRing, m_state.presentFps, m_state.presentMaxIntervalMs, m_state.presentStutterCount);
    // Cleared before the warm-up steps: an arming below requests another frame and sets the flag
    // again, which a later clear would lose.
    m_framePending = false;
    // The running warm-up gets its chance to end before a new one is tried.
    finishFireworkWarmup();
    // An arming seeds the note the stage is to draw: it takes the render
    // snapshot and a frame, as every caller's arming does.
    if (armFireworkWarmup())
        invalidateFrameState(true, false);
    else
        publishFrameState(false);
    // Comes after either publish, so a slot finds the new present count in frameState().
    emit framePresented();
}
