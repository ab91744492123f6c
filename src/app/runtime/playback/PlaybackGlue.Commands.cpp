/*
 * Turns transport commands and timeline gestures into clock changes and preview seeks. A transport
 * command first advances the binding sequence and ends there if the binding is revoked; the
 * timeline navigation handlers do not take that step. A scrub runs from begin through its updates
 * to end, and keeps its flag and throttle in the runtime context meanwhile. Caret moves take
 * another path: they are merged into one pending cursor position, which is delivered once the
 * timeline tab can take it.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/RatePresets.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "preview/runtime/stats/PreviewProgressStats.h"
#include "app/runtime/playback/transport/TransportRules.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The command side: the PlaybackControl entry points, scrubbing, the play
// range, the transient reset, the bottom-panel tab, the note statistics and
// the timeline navigation handlers.

namespace vorlane::runtime {

namespace {

// Only a threshold for the log; nothing is corrected. A scrub to 12.00 that lands at 11.90 is
// logged, one that lands at 11.96 is not.
constexpr double kMisalignSeconds = 0.05;

QString seconds6(double value)
{
    return QString::number(value, 'f', 6);
}

QString flag(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

} // namespace

// PlaybackControl ------------------------------------------------------------

void PlaybackCoordinator::togglePlayback()
{
    if (bumpBindingSequence())
        onTogglePreviewPause();
}

void PlaybackCoordinator::stopOrPlay()
{
    if (!bumpBindingSequence())
        return;
    // A start that still waits counts as playing here, so a second press cancels it and does not
    // queue another start.
    if (m_clock.playing || m_clock.startPending || m_clock.lateVideoPending)
        onStopPreview();
    else
        onTogglePreviewPause();
}

void PlaybackCoordinator::setPlaybackRangeEnabled(bool enabled, double startSecond, double endSecond)
{
    if (!bumpBindingSequence())
        return;
    std::optional<LoopRange> range;
    if (enabled) {
        // Checked before a field is written, so refused bounds leave the stored range, the
        // playback end and the timeline untouched.
        range = acceptLoopRange(startSecond, endSecond);
        if (!range)
            return;
        m_rangeStartSecond = range->start;
        m_rangeEndSecond = range->end;
    } else {
        m_rangeStartSecond = 0.0;
        m_rangeEndSecond = 0.0;
    }
    if (m_clock.playing) {
        // The running playback gets its new end at once; with the range switched off that is the
        // base duration again.
        m_context.playbackEndSecond = enabled ? m_rangeEndSecond : baseDuration();
        // The timeline shows where this playback stops.
        if (TimelineBridgePort* bridge = m_context.timeline.bridge)
            bridge->setDurationSeconds(m_context.playbackEndSecond);
    } else if (TimelineBridgePort* bridge = m_context.timeline.bridge) {
        // Paused, it shows the seek range, as every paused seek hands it over.
        bridge->setDurationSeconds(previewDurationSeconds());
    }
    // Switching the range off ends here, so the playhead stays where it is.
    if (!range)
        return;
    // A range from the chart start leaves an intro card on display where it is.
    if (range->start <= 1e-6 && introOverlayPlaying())
        return;
    // A playhead already inside the range is left alone. With a range of 10 to 20, a position of
    // 12 stays and a position of 25 goes to 10.
    const double current = m_clock.playing ? currentPlaybackSecond() : m_clock.position;
    if (positionOutsideLoop(current, *range))
        seekWhilePlaying(true, m_rangeStartSecond);
}

void PlaybackCoordinator::stop()
{
    if (bumpBindingSequence())
        onStopPreview();
}

void PlaybackCoordinator::seek(double second)
{
    // The order matters: the sequence advances even if the intro then takes the seek, so older
    // tokens stop matching in either case.
    if (!bumpBindingSequence() || interceptIntroSeek(second))
        return;
    seekWhilePlaying(true, second);
    // A seek from the stopped state leaves the transport paused; during an intro countdown the
    // state is not touched.
    if (!m_clock.playing && !m_context.introCountdownActive)
        m_clock.transportState = TransportPaused;
}

void PlaybackCoordinator::beginScrub()
{
    if (!bumpBindingSequence())
        return;
    logBackendAction(u"preview_scrub_begin"_s);
    stopHeldKeyNudge(0);
    m_context.scrubbing = true;
    m_context.scrubThrottle.reset();
    pauseIntro();
    if (m_clock.playing)
        pauseExact(kPauseManual);
    // Set after the pause, so that scrubbing is the state that stands, whatever the pause stored.
    m_clock.transportState = TransportScrubbing;
}

void PlaybackCoordinator::updateScrub(double second)
{
    if (bumpBindingSequence())
        updatePreviewScrub(true, second);
}

void PlaybackCoordinator::endScrub(double second)
{
    if (bumpBindingSequence())
        endPreviewScrub(true, second);
}

void PlaybackCoordinator::setRate(double rate)
{
    if (bumpBindingSequence())
        applyRateChange(rate);
}

void PlaybackCoordinator::adjustRate(int direction)
{
    if (bumpBindingSequence())
        applyRateChange(nextRatePreset(direction, m_clock.rate));
}

// Scrub and reset --------------------------------------------------------------

void PlaybackCoordinator::updatePreviewScrub(bool centered, double second)
{
    // The binding is tested here as well, because this method can be reached without the command
    // that advances the sequence. A second taken by the intro does not reach the paused seek.
    if (!m_binding.valid || interceptIntroSeek(second))
        return;
    const double requested = clampScrubSecond(second, seekableEnd());
    logBackendAction(u"preview_scrub_update"_s, u"second=%1 center=%2"_s.arg(seconds6(requested), flag(centered)));
    movePausedSecond(u"update_preview_scrub"_s, requested);
    // The throttle chooses between the full paused seek and the visual-only step, so that a fast
    // drag does not run a full seek for each pointer move.
    if (m_context.scrubThrottle.takeFullSeek())
        applyPausedSeek(centered, false, false, requested);
    else
        applyPausedVisualSecond(centered, requested);
    const double delta = requested - m_context.pausedSeekAppliedSecond;
    if (std::abs(delta) > kMisalignSeconds) {
        logBackendAction(u"preview_scrub_misalign"_s,
            u"phase=update handle=%1 requested=%2 applied=%3 delta=%4"_s.arg(
                seconds6(second), seconds6(requested), seconds6(m_context.pausedSeekAppliedSecond), seconds6(delta)));
    }
}

void PlaybackCoordinator::endPreviewScrub(bool centered, double second)
{
    if (!m_binding.valid)
        return;
    // Shared by both ways out. Without it on the intro path, the scrubbing flag would stay set
    // after the drag is over.
    const auto endDrag = [this] {
        stopHeldKeyNudge(0);
        m_context.scrubbing = false;
        m_context.scrubThrottle.reset();
    };
    if (interceptIntroSeek(second)) {
        endDrag();
        return;
    }
    const double requested = clampScrubSecond(second, seekableEnd());
    logBackendAction(u"preview_scrub_end"_s, u"second=%1 center=%2"_s.arg(seconds6(requested), flag(centered)));
    // The drag state is cleared before the final seek, so that seek already runs as an ordinary
    // one.
    endDrag();
    movePausedSecond(u"end_preview_scrub"_s, requested);
    // A delayed seek left over from the drag could otherwise fire later and move the playhead away
    // from the final position.
    if (m_uiContext.pausedSeekTimer)
        m_uiContext.pausedSeekTimer->stop();
    seekWhilePlaying(centered, requested);
    // A drag ends paused even if it interrupted playback; nothing here resumes it.
    m_clock.transportState = TransportPaused;
    const double applied = currentPlaybackSecond();
    const double delta = requested - applied;
    if (std::abs(delta) > kMisalignSeconds) {
        logBackendAction(u"preview_scrub_misalign"_s,
            u"phase=end handle=%1 requested=%2 applied=%3 delta=%4"_s.arg(
                seconds6(second), seconds6(requested), seconds6(applied), seconds6(delta)));
    }
}

void PlaybackCoordinator::resetTransientPreviewState()
{
    if (!m_binding.valid)
        return;
    // Starts that still wait are dropped along with the running playback, or one of them could
    // begin to play after the reset.
    m_context.clearDeferredStart();
    m_context.pendingPlayOperation = 0;
    m_context.pendingPlaySource.clear();
    pauseIntro();
    if (m_clock.playing || m_clock.startPending || m_clock.lateVideoPending)
        pauseExact(kPauseManual);
    m_clock.transportState = TransportPaused;
    queuePresentationChanged();
}

// Bottom panel -----------------------------------------------------------------

void PlaybackCoordinator::setBottomPanelTab(int tab)
{
    m_bottomPanel.setTab(tab);
}

QString PlaybackCoordinator::bottomPanelTabId() const
{
    return runtime::bottomPanelTabId(m_bottomPanel.currentTab());
}

void PlaybackCoordinator::refreshBottomTimeline()
{
    applyPendingTimelineCursorSync();
}

// The second shell mode also needs the timeline to have reported that it is ready; other modes
// count as ready from the start. The tab has to be both available and selected.
bool PlaybackCoordinator::timelineCanTakeCursor() const
{
    const TimelineRuntimeState& timeline = m_context.timeline;
    const bool ready = !m_context.shellModeSecond || timeline.timelineReady;
    return timeline.bridge != nullptr && ready && m_bottomPanel.isAvailable(kBottomPanelTimelineTab)
        && m_bottomPanel.currentTab() == kBottomPanelTimelineTab;
}

void PlaybackCoordinator::applyPendingTimelineCursorSync()
{
    // Returning here keeps the pending position, so it is delivered by a later call, for example
    // when the timeline becomes ready.
    if (!timelineCanTakeCursor())
        return;
    TimelineRuntimeState& timeline = m_context.timeline;
    syncTimelinePlayhead(false);
    if (timeline.pendingCursorSync) {
        timeline.pendingCursorSync = false;
        timeline.bridge->setCursorSeconds(timeline.pendingCursorSecond, timeline.pendingCursorCenter);
        timeline.pendingCursorCenter = false;
    }
}

void PlaybackCoordinator::queueTimelineCursorSync(bool centre, double second)
{
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.bridge != nullptr) {
        // The latest second wins, but a wish to centre survives until delivery: centring at 4.0
        // followed by a plain move to 5.0 gives one centred move to 5.0. This line must come
        // before the flag is set, as it reads whether an earlier request still waits.
        timeline.pendingCursorCenter = centre || (timeline.pendingCursorSync && timeline.pendingCursorCenter);
        timeline.pendingCursorSync = true;
        timeline.pendingCursorSecond = second;
    }
    const quint64 serial = ++timeline.cursorSyncSerial;
    // Bursts of caret moves reach the timeline once per event-loop turn.
    QTimer::singleShot(0, m_guard.data(), [this, serial] { runQueuedCursorSync(serial); });
}

void PlaybackCoordinator::runQueuedCursorSync(quint64 serial)
{
    // Of three queued calls with serials 5, 6 and 7 all three fire, but only 7 still equals the
    // stored serial and goes on.
    if (serial != m_context.timeline.cursorSyncSerial)
        return;
    applyPendingTimelineCursorSync();
}

// Lines and columns below 1 are taken as 1. Centring is dropped during playback, while the cursor
// itself is still moved.
void PlaybackCoordinator::syncTimelineToEditorCaret(int line, int column, bool centre)
{
    if (m_context.timeline.bridge == nullptr)
        return;
    const double second = timelineSecondForCursor(std::max(line, 1), std::max(column, 1));
    queueTimelineCursorSync(centre && !m_clock.playing, second);
}

// Works on the first call only. A cursor position queued before the timeline was ready is
// delivered from here.
void PlaybackCoordinator::markQuickTimelineReady()
{
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.timelineReady)
        return;
    timeline.timelineReady = true;
    if (m_context.runtimeDebugOutput) {
        logging::writeLogLine(logging::LogChannel::Runtime, u"quick_shell/backend"_s,
            u"action=quick_timeline_ready pending_cursor_sync=%1 second=%2 center=%3"_s.arg(
                flag(timeline.pendingCursorSync), seconds6(timeline.pendingCursorSecond),
                flag(timeline.pendingCursorCenter)));
    }
    refreshBottomTimeline();
}

QStringList PlaybackCoordinator::noteStatistics() const
{
    // Without the cache the list is empty, which differs from rows with zero counts.
    if (!m_context.progressStatsCache)
        return {};
    const preview::NoteStatisticsCounts counts
        = preview::noteStatisticsAt(*m_context.progressStatsCache, std::max(currentPlaybackSecond(), 0.0));
    const auto row = [](const preview::NoteStatisticsPair& pair) { return NoteCount { pair.judged, pair.total }; };
    return noteStatisticsRows(NoteStatistics { row(counts.tap), row(counts.hold), row(counts.slide), row(counts.touch),
        row(counts.breakNotes), row(counts.all) });
}

// Timeline navigation ----------------------------------------------------------

void PlaybackCoordinator::headerNavigate(double second)
{
    // A header click goes to the note at or before the second: playhead, timeline cursor and caret.
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.bridge == nullptr)
        return;
    // A second that is not finite becomes 0, and with a duration of 90 a click at 120 becomes 90.
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    const double s = std::clamp(std::isfinite(second) ? second : 0.0, 0.0, std::max(previewDurationSeconds(), 0.0));
    const vorlane::timeline::TimelineSourcePosition position = timeline.chartIndex != nullptr
        ? timeline.chartIndex->sourcePositionAtSecond(s)
        : vorlane::timeline::TimelineSourcePosition {};
    // While suppressed, followPlaybackSecond publishes an empty state, so the seek does not
    // compete with the caret move below. The old value is put back at the end, not false, so a
    // suppression set by a caller survives.
    const bool suppressed = m_context.followSuppressed;
    m_context.followSuppressed = true;
    m_context.pausedSeekAppliedSecond = s;
    if (m_uiContext.pausedSeekTimer)
        m_uiContext.pausedSeekTimer->stop();
    seekPausedDiscrete(true, s);
    // The playhead goes to the clicked second, but the cursor goes to the second of the note that
    // was found.
    if (timeline.bridge != nullptr)
        queueTimelineCursorSync(false, position.second);
    // No note before the second: the caret goes to the top of the chart.
    if (m_document != nullptr)
        m_document->navigateToSourcePosition(
            position.line, position.column, position.line, position.column, false, true, true);
    m_context.followSuppressed = suppressed;
}

void PlaybackCoordinator::centerNavigate(double second)
{
    // With progress following off, the preview stays where it is and only a delayed seek is
    // cancelled.
    if (!m_context.followProgress) {
        if (m_uiContext.pausedSeekTimer)
            m_uiContext.pausedSeekTimer->stop();
        return;
    }
    const double target = clampToDuration(second);
    if (!m_context.navigateThrottle.takeFullSeek()) {
        applyPausedSeekThrottled(false, target);
        return;
    }
    // Both preparations belong to the full seek alone; throttled steps return before them.
    m_preview.ensureStageMedia();
    m_context.prepareSfxRuntimeOnDemand();
    applyPausedSeek(false, false, false, target);
}

// Unlike centerNavigate, this has no throttle: each wheel step that arrives is a paused seek of
// its own.
void PlaybackCoordinator::wheelNavigate(double second)
{
    if (m_context.followProgress)
        applyPausedSeek(false, false, false, clampToDuration(second));
}

// Clears what earlier navigation left behind, so that neither a held key nor a delayed seek moves
// the playhead during the drag.
void PlaybackCoordinator::dragStarted()
{
    logTimelineInteraction(u"drag_scrub_begin"_s,
        u"playing=%1 current_second=%2"_s.arg(flag(m_clock.playing), seconds6(m_clock.position)));
    stopHeldKeyNudge(0);
    m_context.navigateThrottle.reset();
    if (m_uiContext.pausedSeekTimer)
        m_uiContext.pausedSeekTimer->stop();
}

void PlaybackCoordinator::dragFinished(double second)
{
    logTimelineInteraction(u"drag_scrub_end"_s, u"second=%1"_s.arg(seconds6(second)));
    stopHeldKeyNudge(0);
    m_context.navigateThrottle.reset();
    if (m_uiContext.pausedSeekTimer)
        m_uiContext.pausedSeekTimer->stop();
    // Goes past the throttle, so the playhead ends at the release point even if the last drag
    // steps were held back.
    if (m_context.followProgress)
        seekWhilePlaying(false, clampToDuration(second));
}

void PlaybackCoordinator::userInteractionStarted()
{
    const bool lock = m_context.followPreview && m_context.viewportLock;
    // Touching the timeline pauses playback only if progress is followed or the editor view is
    // locked to the preview; otherwise playback goes on.
    if (!m_clock.playing || !(m_context.followProgress || lock))
        return;
    pauseExact(kPauseManual);
    queuePresentationChanged();
    if (!lock)
        return;
    // The editor shows where playback stopped once the pause has settled.
    const double second = std::max(m_clock.position, 0.0);
    QTimer::singleShot(0, m_guard.data(), [this, second] {
        // Tested again because either option may be switched off before the callback runs. The
        // second was captured at the pause, so a later seek does not change it.
        if (m_context.followPreview && m_context.viewportLock)
            followPlaybackSecond(true, false, second);
    });
}

void PlaybackCoordinator::followPreviewToggled(bool enabled)
{
    m_context.followPreview = enabled;
    if (TimelineBridgePort* bridge = m_context.timeline.bridge)
        bridge->setFollowPreviewEnabled(enabled);
    // Makes the next publish look its range up again, not reuse one from before the switch.
    clearFollowCache();
    m_preferences.persistSettings();
    // During playback the editor scrolls to the range only with the viewport lock on; while paused
    // it does so regardless of the lock.
    if (enabled && hasCurrentChart())
        followPlaybackSecond(
            m_clock.playing && m_context.viewportLock, !m_clock.playing, std::max(currentPlaybackSecond(), 0.0));
    else
        publishEmptyFollowState();
}

} // namespace vorlane::runtime
