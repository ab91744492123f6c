/*
 * Runs preview playback as numbered transactions: startPlayback hands work to the audio runtime,
 * the stage video and the canvas, and tryCommitStart sets the clock going once the audio is
 * acknowledged and the canvas condition is met. Answers arrive later and are matched by
 * transaction, generation and sequence, so a late answer to a replaced request is dropped. Pauses
 * and playing seeks use such tickets too, while paused seeks count their own generation and keep
 * at most one video seek under way. m_clock and m_context hold the state these paths share.
 * Cancelling comes before new request data is stored, since cancelPendingTransactions wipes it.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/transport/FramePacing.h"
#include "app/runtime/playback/transport/TransportRules.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/ResourceGauge.h"
#include "common/StartupBeacon.h"
#include "preview/runtime/flow/FlowTimingCurves.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;

// Start, commit, stop, pause, seek, rate and the frame tick. Without a preview
// audio runtime, stage media host or preview canvas their steps are skipped:
// a start is acknowledged at once and commits, a pause keeps the position, a
// seek anchors the idle clock.

namespace vorlane::runtime {

namespace {

// Seconds within which two positions count as the same. It is one microsecond, which is also the
// last digit seconds6 prints, so positions that look alike in the log compare alike to within that
// digit.
constexpr double kPositionTolerance = 1e-6;

// Fixed notation keeps log columns comparable and rules out exponents: 1.5 becomes 1.500000 and
// 0.0000012 becomes 0.000001.
QString seconds6(double value)
{
    return QString::number(value, 'f', 6);
}

QString flag(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

void logClockLine(const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Audio, QString(), message);
}

// Formats into a stack buffer. snprintf cuts a longer text to 199 characters and still terminates
// it, so a long line loses its tail instead of running over. The arguments pass through C varargs
// unchecked, so each must fit its conversion in the format.
template <typename... Args> void beacon(const char* format, Args... args)
{
    char line[200];
    std::snprintf(line, sizeof line, format, args...);
    logging::appendStartupBeaconLine(line);
}

// Picked for a text without arguments, because a plain function wins over a template that fits
// equally well. The line is then written as it stands, and a percent sign in it is not read as a
// conversion.
void beacon(const char* line)
{
    logging::appendStartupBeaconLine(line);
}

// Latch shared by the whole process: showAudioUnavailable sets it with the first notice and stays
// quiet afterwards, until resetAudioUnavailableNotice clears it.
std::atomic<bool> g_audioUnavailableShown { false };

// Accepts null, so callers need not know which timers the UI context holds. Stopping a timer that
// is not running has no effect.
void stopTimer(QTimer* timer)
{
    if (timer)
        timer->stop();
}

} // namespace

// Lets the next audio failure raise the notice again; without this call it is shown once per
// process.
void resetAudioUnavailableNotice()
{
    g_audioUnavailableShown.store(false);
}

// Start ------------------------------------------------------------------------

bool PlaybackCoordinator::canStartNow(bool resume, double second)
{
    // During an export audition or in the latency sandbox the installed hooks decide, and the
    // chart parse is not looked at. A missing gate counts as consent, so hooks without one let
    // each start pass.
    if (m_context.exportAuditionActive || m_context.latencySandboxActive) {
        if (m_context.playbackHooksInstalled
            && (!m_context.playbackStartGate || m_context.playbackStartGate(resume, second)))
            return true;
        if (m_context.playbackStartOverride) {
            // The override is used up by this start: it moves into a local and the stored hooks
            // are cleared before it runs. Clearing afterwards would wipe hooks that takeOver
            // installs itself.
            const std::function<void()> takeOver = std::move(m_context.playbackStartOverride);
            m_context.playbackHooksInstalled = false;
            m_context.playbackStartGate = {};
            m_context.playbackStartOverride = {};
            takeOver();
            // The flag was cleared just before the call, so true here means that takeOver
            // installed hooks again. The new gate is not asked for this start.
            return m_context.playbackHooksInstalled;
        }
        return false;
    }
    if (!hasCurrentChart())
        return false;
    const TimelineRuntimeState& timeline = m_context.timeline;
    // Being valid is not enough: an applied request 4 under chart revision 5 still describes the
    // older text. The timeline is captured by reference, so the second call sees what
    // expectChartParse changed.
    const auto parseApplied
        = [&timeline] { return timeline.appliedValid && timeline.appliedRequestId == timeline.chartRevision; };
    if (parseApplied())
        return true;
    expectChartParse();
    // A parse the analysis service holds already is applied at once; the start
    // then need not wait for a later parse that would never come.
    return parseApplied();
}

// True means the start was submitted, not that it plays: with an audio runtime the clock begins to
// run later, in tryCommitStart. False means the start was put off by canStartNow or refused by the
// audio.
bool PlaybackCoordinator::startPlayback(bool resume, double second)
{
    if (!canStartNow(resume, second)) {
        // The request is remembered only when there is a chart to wait for. lastParseRequestId is
        // read after canStartNow, which may have called expectChartParse, and is stored with the
        // difficulty and the clamped second the start was meant for.
        m_context.deferredStart = hasCurrentChart();
        m_context.deferredResume = resume;
        m_context.deferredSnapshotKey = m_context.timeline.lastParseRequestId;
        m_context.deferredDifficulty = m_context.currentDifficulty;
        m_context.deferredSecond = clampToDuration(second);
        return false;
    }

    m_context.deferredStart = false;
    m_preview.ensureStageMedia();
    m_context.prepareSfxRuntimeOnDemand();
    m_preview.applyPreviewAudioLevels();
    // Has to precede the setup below: it zeroes the flags, sequences and start seconds of the
    // previous transaction, and the same fields are filled anew for this one.
    cancelPendingTransactions(u"start_qt_preview_playback"_s);
    clearPlayingSeekRequest();
    // Fetched after prepareSfxRuntimeOnDemand, so the pointer reflects whatever that call left in
    // place.
    AudioRuntimePort* audio = m_context.sfxRuntime;
    // Where the audio still stands from earlier playback. It is compared with the wanted second
    // further down, to tell whether the sound can go on in place.
    const double retainedSecond = audio != nullptr ? audio->retainedPlaybackSecond() : 0.0;
    pushPreviewState();
    second = clampToDuration(second);

    // A nonzero number ties this start to the user action that asked for it. finalizePlaybackStart
    // closes the pair with play_complete and sets the number back to 0.
    if (m_context.pendingPlayOperation != 0) {
        logInteraction(u"play_dispatch"_s,
            u"op=%1 source=%2 requested_second=%3 resume=%4"_s.arg(m_context.pendingPlayOperation)
                .arg(m_context.pendingPlaySource, seconds6(second), flag(resume)));
    }
    // Kept from before the lead-in, because the entry mark and onStopPreview need the second that
    // was asked for. With a tap at 0 and an appear lead of 1.2 s, requested stays 0 while second
    // becomes -1.2.
    const double requested = second;
    // Only a fresh start at the top gets a lead-in. A resume has to go on exactly where it
    // stopped, even at 0.
    if (!resume && second <= kPositionTolerance) {
        second = startLeadInSecond(
            m_context.timeline.appliedNotes, second, m_context.tapFlowSpeed, m_context.touchFlowSpeed);
    }

    // The counter is kept apart from activeTransaction, which falls back to 0 when idle. Each
    // start therefore gets a number no earlier start had, and a late completion cannot pass for a
    // current one.
    m_context.transactionCounter += 1;
    m_context.activeTransaction = m_context.transactionCounter;
    const quint64 txn = m_context.activeTransaction;
    // Set before anything is submitted, since completions are matched by the transaction id they
    // carry.
    if (audio != nullptr)
        audio->setTransactionId(txn);
    if (StageMediaHostPort* host = m_context.stageMediaHost)
        host->setPlaybackTransactionId(txn);

    m_context.requestedStartSecond = requested;
    const double contentEnd = contentDurationSeconds();
    // A selected range ends playback at its own end, otherwise the content length does, with a
    // negative length taken as 0. A range of 10 to 20 in a chart of 90 seconds gives 20.
    m_context.playbackEndSecond = hasPlaybackRange() ? m_rangeEndSecond : (contentEnd > 0.0 ? contentEnd : 0.0);
    m_context.routeStageMediaRate("playback_start_prepare", m_clock.rate);

    // Paused seeks give way to playback. With the submitted generation at 0, an acknowledgement
    // still on its way no longer matches in onPausedSeekMediaAck and is ignored.
    // pausedSeekGeneration keeps counting, so old numbers do not come back.
    m_context.pausedSeekMediaPending = false;
    m_context.pausedSeekMediaSubmitted = 0;
    m_context.pausedSeekMediaSettled = 0;
    // tryCommitStart and onCanvasPresented act only while this is set, so it goes up before work
    // is handed to the ports.
    m_clock.startPending = true;
    m_clock.lateVideoPending = false;
    m_context.audioAcknowledged = false;
    // Without a presenting canvas there is no first frame to wait for, so this condition counts as
    // met from the beginning.
    m_context.canvasPresented = !m_context.hasPresentingCanvas();
    m_context.committed = false;
    m_context.resumeRequested = resume;
    // The host alone decides this, whatever stageHasVideo reports. If no prepared video is there
    // at the commit, lateVideoPending is therefore set and stays so until onVideoPrepared or a
    // cancel.
    m_context.hasStageVideo = m_context.stageMediaHost != nullptr;
    m_context.videoPrepared = false;
    m_context.videoStarted = false;
    m_context.audioGeneration = 0;
    m_context.prepareSequence = 0;
    m_context.retainedSequence = 0;
    m_clock.pausedSecond = 0.0;

    logPlaybackAction(u"start_request"_s,
        u"txn=%1 requested=%2 resume=%3 rate=%4 has_video=%5 duration=%6"_s.arg(txn).arg(seconds6(second), flag(resume),
            QString::number(m_clock.rate, 'f', 3), flag(m_context.stageHasVideo()),
            seconds6(previewDurationSeconds())));

    // Without an audio runtime the start is taken here and acknowledged at
    // once: the preview plays silently.
    preview_audio::PreviewAudioSubmission ticket;
    // Names the kind of submission, and the completion comes back with the same number: 14
    // prepares playback, 18 resumes retained playback in place, 19 seeks it. Kind 14 is tracked in
    // prepareSequence, the other two in retainedSequence.
    int kind = 14;
    qint32 retainedMode = -1;
    if (audio != nullptr) {
        // Asked on each start that has an audio runtime, also on a fresh one. When it answers
        // true, the retained playback is passed over and a new one is prepared.
        const bool refused = audio->takeDevicePaused();
        retainedMode = audio->retainedPlaybackState();
        if (resume && !refused && (retainedMode == 1 || retainedMode == 2)) {
            // Mode 1 can go on in place only if it stands on the wanted second. Retained at 12.0
            // with a resume at 12.0 gives kind 18; a resume at 12.5, or mode 2 at whatever second,
            // gives kind 19.
            if (retainedMode == 1 && std::abs(retainedSecond - second) <= kPositionTolerance) {
                kind = 18;
                ticket = audio->resumeRetainedPreviewPlayback();
            } else {
                kind = 19;
                ticket = audio->seekRetainedPreviewPlayback(true, second);
            }
        } else {
            // Marks in the log that no retained playback was used, whatever mode the runtime
            // reported.
            retainedMode = -1;
            ticket = audio->preparePreviewPlayback(resume, second, m_clock.rate);
        }
        if (!ticket.result.accepted) {
            logPlaybackAction(u"audio_submission_rejected"_s,
                u"txn=%1 generation=%2 sequence=%3 retained=%4 error=%5"_s.arg(txn)
                    .arg(ticket.playbackGeneration)
                    .arg(ticket.sequence)
                    .arg(flag(kind != 14))
                    .arg(ticket.result.status));
            // Takes back the flags raised above. With startPending left on, later stops, seeks and
            // rate changes would act as if a start were still under way.
            cancelPendingTransactions(u"audio_submission_rejected"_s);
            return false;
        }
        // Only the sequence belonging to the chosen kind is filled. The other stays 0, which
        // onAudioStartupCompletion reads as nothing expected.
        m_context.audioGeneration = ticket.playbackGeneration;
        (kind == 14 ? m_context.prepareSequence : m_context.retainedSequence) = ticket.sequence;
    }

    // The two start seconds begin equal but serve different ends: the visual one becomes the
    // effective second when the audio cannot supply one, the fallback one is where stopPlayback
    // stays if the start never commits.
    m_context.startVisualSecond = second;
    m_context.startFallbackSecond = second;
    // Provisional. The audio completion, or the branch without a runtime below, replaces it with
    // the effective second before tryCommitStart reads it.
    m_clock.pausedSecond = retainedSecond;
    m_clock.anchorSecond = second;
    storeClockPosition(u"start_qt_preview_playback"_s, second);
    // Figures of the last tick from the previous run must not carry over into this one; -1 stands
    // for none.
    m_context.lastTickWallNs = -1;
    m_context.lastTickSecond = -1.0;
    m_context.visualAnchorSecond = second;
    markTimelineSync(second, true, true);
    if (TimelineBridgePort* bridge = m_context.timeline.bridge) {
        // The entry mark takes the requested second while the playhead takes the one with the
        // lead-in, so a start from the top may show the mark at 0 and the playhead at -1.2.
        bridge->setEntrySecond(m_context.requestedStartSecond);
        bridge->setDurationSeconds(m_context.playbackEndSecond);
        bridge->setPlayheadSecond(second, true);
    }
    if (PreviewCanvasPort* canvas = m_context.previewRuntime) {
        // A resume continues the same run, so its timing statistics go on; a fresh start begins
        // them anew.
        if (!resume)
            canvas->resetTimingStats();
        canvas->setPlayheadSeconds(second, true);
    }
    // The commit does not wait for the video. The host gets the transaction with the request,
    // because onVideoPrepared accepts only the active one.
    if (StageMediaHostPort* host = m_context.stageMediaHost)
        host->preparePlaybackStart(second, txn);
    logPlaybackAction(kind == 14 ? u"audio_prepare_requested"_s : u"retained_start_request"_s,
        u"txn=%1 generation=%2 sequence=%3 visual=%4 fallback=%5 retained_mode=%6"_s.arg(txn)
            .arg(ticket.playbackGeneration)
            .arg(ticket.sequence)
            .arg(seconds6(second), seconds6(audio != nullptr ? ticket.second : second))
            .arg(retainedMode));

    // Does by hand what onAudioStartupCompletion does for a real runtime. The commit can happen
    // inside this call, so playback may already run when startPlayback returns.
    if (audio == nullptr) {
        m_context.audioAcknowledged = true;
        m_clock.pausedSecond = m_context.startVisualSecond;
        logPlaybackAction(u"audio_startup_without_runtime"_s, u"txn=%1 second=%2"_s.arg(txn).arg(seconds6(second)));
        tryCommitStart();
    }
    return true;
}

// Returns the second at which a start from the top should begin so that the notes still ahead get
// their full approach. The result is the earliest lead found, is never later than the given second
// and can be negative: a tap at 0.5 with an appear lead of 1.5 gives -1.0. A second above the
// tolerance, or an empty list, comes back unchanged.
double startLeadInSecond(
    const QList<TimelineNoteMarker>& notes, double second, double tapFlowSpeed, double touchFlowSpeed)
{
    if (second > kPositionTolerance || notes.isEmpty())
        return second;
    // Note heads and slide tracks both follow the tap flow speed; only touch notes follow
    // touchFlowSpeed.
    const double head = preview::scene::headFlowTimingClamped(tapFlowSpeed).appearLead;
    const double track = preview::scene::trackFlowTimingClamped(tapFlowSpeed).lead;
    const double touch = preview::scene::touchFlowTimingClamped(touchFlowSpeed).total;
    double result = second;
    // A note counts as long as its deciding moment is not behind the start. Equality counts too,
    // so a note lying exactly on the start second still gets its lead-in.
    const auto reachedBy = [second](double until) { return second <= until + kPositionTolerance; };
    for (const TimelineNoteMarker& note : notes) {
        const QString kind = note.kind.text().toLower();
        const double time = note.time;
        // Guards against an endTime before the note itself: the note then ends where it begins.
        const double end = std::max(time, note.endTime);
        if (kind == u"tap"_s) {
            if (reachedBy(time))
                result = std::min(result, time - head);
        } else if (kind == u"hold"_s) {
            // A hold counts until its end, yet the lead is taken from its beginning, where its
            // head arrives.
            if (reachedBy(end))
                result = std::min(result, time - head);
        } else if (kind == u"slide"_s || kind == u"wifi"_s) {
            // A slide is tested twice, because its head and its track come into view with
            // different leads; the earlier of the two results wins.
            if (reachedBy(time))
                result = std::min(result, time - head);
            // The track stays relevant longer than the head, so it is judged by the later of its
            // end and slideStartTime. Its lead is still subtracted from the note time.
            if (reachedBy(std::max(end, note.slideStartTime)))
                result = std::min(result, time - track);
        } else if (kind == u"touch"_s) {
            if (reachedBy(time))
                result = std::min(result, time - touch);
        } else if (kind == u"touch_hold"_s) {
            // Works like a hold, with the touch lead in place of the head lead. A kind that
            // matches none of the branches leaves the result as it is.
            if (reachedBy(end))
                result = std::min(result, time - touch);
        }
    }
    return result;
}

// Called by each event that can complete a start: the audio acknowledgement, the canvas
// presentation, and startPlayback itself when there is no runtime. They may come in either order;
// the last one passes both guards, and the committed flag keeps the start from being committed
// twice.
void PlaybackCoordinator::tryCommitStart()
{
    if (!m_clock.startPending || m_context.committed || !m_context.audioAcknowledged)
        return;
    // The canvas is asked again instead of trusting the state at the start: if it no longer
    // presents, waiting for its frame would hold the start up for good.
    if (!m_context.canvasPresented && m_context.hasPresentingCanvas())
        return;
    // Both flags change before the ports are called, so a call that comes back here in the
    // meantime returns at the first guard.
    m_context.committed = true;
    m_clock.startPending = false;
    // By now this holds the second the audio settled on, which can differ from the one requested.
    const double effective = m_clock.pausedSecond;
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->commitPreparedPreviewPlayback();
    StageMediaHostPort* host = m_context.stageMediaHost;
    // A video that is ready in time starts together with the sound at the same second. Otherwise
    // lateVideoPending leaves it to onVideoPrepared, and the start goes ahead without it.
    if (host != nullptr && m_context.hasStageVideo && m_context.videoPrepared) {
        host->commitPreparedPlayback(effective);
        m_context.videoStarted = true;
        m_clock.lateVideoPending = false;
        logPlaybackAction(u"weak_video_ready_before_commit"_s,
            u"txn=%1 second=%2"_s.arg(m_context.activeTransaction).arg(seconds6(effective)));
    } else {
        m_clock.lateVideoPending = m_context.hasStageVideo;
    }
    finalizePlaybackStart(effective);
    logPlaybackAction(u"commit"_s,
        u"txn=%1 effective=%2 late_video_pending=%3"_s.arg(m_context.activeTransaction)
            .arg(seconds6(effective), flag(m_clock.lateVideoPending)));
}

// Turns a committed start into running playback: anchors the clock, tells the services and ports,
// and starts the timers. pauseExact, pauseForReanchor and stopPlayback undo these steps, so
// something switched on here needs its counterpart there.
void PlaybackCoordinator::finalizePlaybackStart(double second)
{
    m_context.stageSeekPending = false;
    syncIntroClockIndex(second);
    // The anchor second and both timers are set together, because a position derived from them is
    // right only if they describe the same moment.
    m_clock.anchorSecond = second;
    storeClockPosition(u"finalize_qt_preview_playback_start"_s, second);
    m_clock.elapsed.start();
    m_context.visualAnchorTimer.start();

    setClockPlaying(true);
    // Editor following goes on and analysis rests while the clock runs. goIdle and both pause
    // methods reverse the two calls; a new way to end playback must do so as well, or analysis
    // stays suspended.
    m_services.editorSync.setFollowPlaybackActive(true);
    m_services.analysis.setSuspended(true);
    // The audio side gets the very anchor, rate and transaction the clock uses, so both count from
    // one point.
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->setClockAnchor(m_context.activeTransaction, second, m_clock.rate);
    if (m_context.runtimeDebugOutput) {
        // Baselines for logPauseGauge, which reports the memory grown and the frames presented
        // since this moment.
        diag::setPlayStartPrivateBytes(diag::processPrivateBytes());
        diag::markPresentBaseline();
    }

    resetLookaheadMarks();
    resetPresentPacing();
    if (PreviewCanvasPort* canvas = m_context.previewRuntime) {
        canvas->setPlaybackActive(true);
        canvas->requestRepaint();
    }
    // Paired with stopTransportTimers, which turns the high resolution off again.
    setFixedTimerHighResolution(m_context, true);
    requestPresent();
    m_context.timelineSyncMs = -1;
    m_context.timelinePredictNs = -1;
    if (TimelineBridgePort* bridge = m_context.timeline.bridge)
        bridge->setPlaybackActive(true);
    // A running timer is left alone, because starting it again would restart its interval.
    if (QTimer* timer = m_uiContext.frameTimer; timer && !timer->isActive())
        timer->start();
    if (QTimer* timer = m_uiContext.playbackStatusTimer; timer && !timer->isActive())
        timer->start();

    // The editor follows from the committed second, not from a range looked up while paused.
    clearFollowCache();
    followPlaybackSecond(m_context.viewportLock, false, second);
    emitPlayheadChanged();
    scheduleDeferredRefresh(RefreshPreviewPort | PresentationChanged, second);

    if (m_context.pendingPlayOperation != 0) {
        logInteraction(u"play_complete"_s,
            u"op=%1 source=%2 effective_second=%3 txn=%4"_s.arg(m_context.pendingPlayOperation)
                .arg(m_context.pendingPlaySource, seconds6(second))
                .arg(m_context.activeTransaction));
        // Cleared so that a later start without a user action of its own is not logged under this
        // one.
        m_context.pendingPlayOperation = 0;
        m_context.pendingPlaySource.clear();
    }
}

// Ends the current start transaction and, separately, forgets pauses whose completion is
// outstanding. The committed flag stays set all through playback, so this is also part of ending a
// normal run. activeTransaction is left alone: callers still log it and reset it themselves.
void PlaybackCoordinator::cancelPendingTransactions(const QString& cause)
{
    if (m_clock.startPending || m_clock.lateVideoPending || m_context.committed) {
        logPlaybackAction(u"cancel"_s,
            u"txn=%1 pending=%2 late_video_pending=%3 committed=%4"_s.arg(m_context.activeTransaction)
                .arg(flag(m_clock.startPending), flag(m_clock.lateVideoPending), flag(m_context.committed)));
        // Both ports are told before the state is wiped, so what they had prepared does not start
        // afterwards.
        if (AudioRuntimePort* audio = m_context.sfxRuntime)
            audio->cancelPreparedPreviewPlayback();
        if (StageMediaHostPort* host = m_context.stageMediaHost)
            host->cancelPreparedPlayback(m_context.activeTransaction);
        m_clock.startPending = false;
        m_clock.lateVideoPending = false;
        m_context.audioAcknowledged = false;
        m_context.canvasPresented = false;
        m_context.committed = false;
        m_context.resumeRequested = false;
        m_context.hasStageVideo = false;
        m_context.videoPrepared = false;
        m_context.videoStarted = false;
        m_context.audioGeneration = 0;
        m_context.prepareSequence = 0;
        m_context.retainedSequence = 0;
        // The start seconds and pausedSecond are gone after this, so whoever needs them must read
        // them first, as stopPlayback does with startFallbackSecond.
        m_context.startVisualSecond = 0.0;
        m_context.startFallbackSecond = 0.0;
        m_clock.pausedSecond = 0.0;
    }
    // Runs even if no start was pending. A pause completion that arrives after this finds no
    // request and is logged as dropped, so it cannot touch the playback that replaced the pause.
    if (m_context.manualPauseSequence != 0 || m_context.devicePauseToken != 0) {
        logPlaybackAction(u"pause_completion_superseded"_s,
            u"cause=%1 manual_generation=%2 manual_txn=%3 manual_sequence=%4 manual_visual=%5 device_token=%6 "
            "next_txn=%7"_s.arg(cause.isEmpty() ? u"unknown"_s : cause)
                .arg(m_context.manualPauseGeneration)
                .arg(m_context.manualPauseTransaction)
                .arg(m_context.manualPauseSequence)
                .arg(seconds6(m_context.manualPauseVisualSecond))
                .arg(m_context.devicePauseToken)
                .arg(m_context.activeTransaction));
        m_context.manualPauseGeneration = 0;
        m_context.manualPauseTransaction = 0;
        m_context.manualPauseSequence = 0;
        m_context.devicePauseGeneration = 0;
        m_context.devicePauseTransaction = 0;
        m_context.devicePauseSequence = 0;
        m_context.devicePauseToken = 0;
    }
}

// Runtime object events --------------------------------------------------------

void PlaybackCoordinator::onPreviewPrepared(const preview_audio::PreviewAudioCompletion& completion)
{
    onAudioStartupCompletion(completion);
}

// Takes the audio's answer to a start. It has to match the active transaction, the generation and
// the one sequence still expected; otherwise it belongs to a replaced start and is only logged.
void PlaybackCoordinator::onAudioStartupCompletion(const preview_audio::PreviewAudioCompletion& completion)
{
    const int kind = completion.kind;
    if (kind != 14 && kind != 18 && kind != 19)
        return;
    // The kind selects which of the two sequences is awaited. Zero means none, so a second
    // completion of the same request fails the test.
    const quint64 expected = kind == 14 ? m_context.prepareSequence : m_context.retainedSequence;
    const bool matched = expected != 0 && completion.playbackGeneration == m_context.audioGeneration
        && completion.transactionId == m_context.activeTransaction && completion.sequence == expected;
    if (!matched) {
        logPlaybackAction(u"audio_startup_completion_drop"_s,
            u"kind=%1 txn=%2 active_txn=%3 generation=%4 current_generation=%5 sequence=%6 pending_prepare=%7 "
            "pending_retained=%8 success=%9 error=%10"_s.arg(kind)
                .arg(completion.transactionId)
                .arg(m_context.activeTransaction)
                .arg(completion.playbackGeneration)
                .arg(m_context.audioGeneration)
                .arg(completion.sequence)
                .arg(m_context.prepareSequence)
                .arg(m_context.retainedSequence)
                .arg(flag(completion.ok))
                .arg(completion.status));
        return;
    }
    AudioRuntimePort* audio = m_context.sfxRuntime;
    // A success report is not enough: the runtime must still exist and its backend must be ready
    // at this moment.
    const bool degraded = !(completion.ok && audio != nullptr && audio->isBackendReady());
    // An unavailable engine is not treated as a failure: the start goes on without sound. Other
    // degraded results cancel it.
    if (degraded && !completion.engineUnavailable) {
        logPlaybackAction(u"audio_startup_completion_failed"_s,
            u"kind=%1 txn=%2 generation=%3 sequence=%4 success=%5 degraded=%6 error=%7 detail=%8 native_error=%9"_s.arg(
                QString::number(kind), QString::number(completion.transactionId),
                QString::number(completion.playbackGeneration), QString::number(completion.sequence),
                flag(completion.ok), flag(degraded), QString::number(completion.status), completion.message,
                QString::number(completion.errorCode)));
        cancelPendingTransactions(u"audio_startup_completion_failed"_s);
        return;
    }
    m_context.audioAcknowledged = true;
    // resultSecond is used only when the audio really runs. Otherwise the clock starts at the
    // second already shown, so the picture does not jump.
    m_clock.pausedSecond
        = (degraded || completion.engineUnavailable) ? m_context.startVisualSecond : completion.resultSecond;
    // The answer is used up. With the sequence back at 0, a repeated completion is dropped.
    if (kind == 14)
        m_context.prepareSequence = 0;
    else
        m_context.retainedSequence = 0;
    logPlaybackAction(u"audio_startup_completion_accepted"_s,
        u"kind=%1 txn=%2 generation=%3 sequence=%4 requested=%5 effective=%6 without_audio=%7 native_error=%8"_s
            .arg(kind)
            .arg(completion.transactionId)
            .arg(completion.playbackGeneration)
            .arg(completion.sequence)
            .arg(seconds6(m_context.startVisualSecond), seconds6(m_clock.pausedSecond),
                flag(completion.engineUnavailable))
            .arg(completion.errorCode));
    // The commit is attempted before a notice about missing sound is raised, so playback does not
    // depend on the notice. It may still have to wait for the canvas.
    tryCommitStart();
    // Without an output, or with none but the no-sound device, nothing is heard.
    if (completion.engineUnavailable || completion.silentOutput)
        showAudioUnavailable(completion.errorCode);
}

// Sorts completions by kind. Kind 1 answers a pause after a device change and kind 2 a manual one;
// the rest are passed on to the seek or startup handler. A matching pause completion only closes
// its request: the clock was already stopped when the pause was made.
void PlaybackCoordinator::onPauseCompletion(const preview_audio::PreviewAudioCompletion& completion)
{
    const int kind = completion.kind;
    if (kind != 1 && kind != 2) {
        // Kind 19 is sent both by a retained start and by a seek during playback. seekSequence
        // tells them apart, because startPlayback clears it before submitting.
        if (kind == 19 && m_context.seekSequence != 0)
            onPlayingSeekCompletion(completion);
        else
            onAudioStartupCompletion(completion);
        return;
    }
    AudioRuntimePort* audio = m_context.sfxRuntime;
    const bool degraded = !(completion.ok && audio != nullptr && audio->isBackendReady());
    // Indexed by the reason numbers assigned below, so the order here and there must stay the
    // same. Index 0 means that the completion matched.
    static const char* const reasons[]
        = { "none", "no_pending_request", "generation_mismatch", "transaction_mismatch", "sequence_mismatch",
              "pause_token_mismatch" };
    int reason = 0;
    if (kind == 1) {
        // The tests run in a fixed order and the first mismatch becomes the logged reason. Unlike
        // a manual pause, this one must also carry the same pause token.
        if (m_context.devicePauseToken == 0)
            reason = 1;
        else if (completion.playbackGeneration != m_context.devicePauseGeneration)
            reason = 2;
        else if (completion.transactionId != m_context.devicePauseTransaction)
            reason = 3;
        else if (completion.sequence != m_context.devicePauseSequence)
            reason = 4;
        else if (completion.pauseToken != m_context.devicePauseToken)
            reason = 5;
        if (reason == 0) {
            // The backend's second is only logged and the clock keeps the cutoff. A cutoff at
            // 10.000 and a backend second of 10.012 give a delta_ms of 12.000.
            logPlaybackAction(u"device_change_pause_completion_accepted"_s,
                u"txn=%1 generation=%2 sequence=%3 token=%4 visual_second=%5 backend_second=%6 delta_ms=%7 "
                "success=%8"_s.arg(completion.transactionId)
                    .arg(completion.playbackGeneration)
                    .arg(completion.sequence)
                    .arg(completion.pauseToken)
                    .arg(seconds6(m_context.deviceCutoffSecond), seconds6(completion.resultSecond),
                        QString::number((completion.resultSecond - m_context.deviceCutoffSecond) * 1000.0, 'f', 3),
                        flag(completion.ok)));
            m_context.devicePauseGeneration = 0;
            m_context.devicePauseTransaction = 0;
            m_context.devicePauseSequence = 0;
            m_context.devicePauseToken = 0;
            return;
        }
    } else {
        // A manual pause must match the runtime's present generation as well as the stored one, so
        // it is dropped once the runtime has moved on. Without a runtime the stored generation
        // serves for both.
        const quint64 current = audio != nullptr ? audio->generation() : m_context.manualPauseGeneration;
        if (m_context.manualPauseSequence == 0)
            reason = 1;
        else if (completion.playbackGeneration != current
            || m_context.manualPauseGeneration != completion.playbackGeneration)
            reason = 2;
        else if (completion.transactionId != m_context.manualPauseTransaction)
            reason = 3;
        else if (completion.sequence != m_context.manualPauseSequence)
            reason = 4;
        if (reason == 0) {
            // The request is closed whether the pause succeeded or failed, since no further answer
            // is awaited. A failure leaves the position where pauseExact put it.
            m_context.manualPauseGeneration = 0;
            m_context.manualPauseTransaction = 0;
            m_context.manualPauseSequence = 0;
            if (completion.ok && !degraded) {
                logPlaybackAction(u"manual_pause_completion_accepted"_s,
                    u"txn=%1 generation=%2 sequence=%3 visual_second=%4 backend_second=%5 delta_ms=%6 retained_mode=%7 "
                    "retained_bgm=%8"_s.arg(completion.transactionId)
                        .arg(completion.playbackGeneration)
                        .arg(completion.sequence)
                        .arg(seconds6(m_context.manualPauseVisualSecond), seconds6(completion.resultSecond),
                            QString::number(
                                (completion.resultSecond - m_context.manualPauseVisualSecond) * 1000.0, 'f', 3))
                        .arg(completion.pauseResult.pausedMode)
                        .arg(flag(completion.pauseResult.hasBackgroundTrack)));
            } else {
                logPlaybackAction(u"manual_pause_completion_failed"_s,
                    u"txn=%1 generation=%2 sequence=%3 success=%4 error=%5 detail=%6"_s.arg(completion.transactionId)
                        .arg(completion.playbackGeneration)
                        .arg(completion.sequence)
                        .arg(flag(completion.ok))
                        .arg(completion.status)
                        .arg(completion.message));
            }
            return;
        }
    }
    // Reached with a reason other than 0. The outstanding requests stay as they are, so the right
    // completion can still arrive.
    logPlaybackAction(u"pause_completion_drop"_s,
        u"kind=%1 txn=%2 generation=%3 sequence=%4 token=%5 reason=%6 manual_pending=%7 device_pending=%8"_s.arg(kind)
            .arg(completion.transactionId)
            .arg(completion.playbackGeneration)
            .arg(completion.sequence)
            .arg(completion.pauseToken)
            .arg(QLatin1StringView(reasons[reason]))
            .arg(m_context.manualPauseSequence)
            .arg(m_context.devicePauseToken));
}

// Turns a change of audio device during playback into a pause at the second where the sound was
// cut. The notice already carries the ids of a submitted pause, which is why pauseExact sends none
// for this source.
void PlaybackCoordinator::onAudioDeviceChanged(const preview_audio::PreviewAudioDeviceCutoff& cutoff)
{
    if (cutoff.change == preview_audio::device_change::None)
        return;
    // The maximum keeps the newest number even if notices arrive out of order. It is updated
    // before the exits below, so ignored changes count too.
    m_context.latestDeviceChangeSeq = std::max(m_context.latestDeviceChangeSeq, cutoff.deviceChangeSequence);
    // A further change while one device pause is outstanding joins that pause. Storing its ids
    // would make the first completion fail to match.
    if (m_context.devicePauseToken != 0) {
        logPlaybackAction(u"device_change_pause_coalesced"_s,
            u"device_change_seq=%1 pending_txn=%2 token=%3 wall_second=%4 source=native"_s
                .arg(cutoff.deviceChangeSequence)
                .arg(m_context.devicePauseTransaction)
                .arg(m_context.devicePauseToken)
                .arg(seconds6(m_context.deviceCutoffSecond)));
        return;
    }
    // A start that is still pending counts as not playing, so the change is only logged then.
    if (!m_clock.playing) {
        logPlaybackAction(u"device_change_ignored"_s,
            u"device_change_seq=%1 change=%2 playing=0 cutoff_second=%3 source=native"_s
                .arg(cutoff.deviceChangeSequence)
                .arg(deviceChangeKindName(cutoff.change), seconds6(cutoff.cutoffSecond)));
        return;
    }
    // Stored before pauseExact runs, which takes the cutoff second from here and carries the four
    // ids across its own cancellation.
    m_context.devicePauseGeneration = cutoff.playbackGeneration;
    m_context.devicePauseTransaction = cutoff.transactionId;
    m_context.devicePauseSequence = cutoff.sequence;
    m_context.devicePauseToken = cutoff.pauseToken;
    m_context.deviceCutoffSecond = cutoff.cutoffSecond;
    // Nanoseconds to milliseconds: an event at 1000000 delivered at 3500000 gives 2.5. A missing
    // time stamp gives -1, which cannot be mistaken for a short delay.
    const double delay = cutoff.eventNs >= 1 && cutoff.guiDeliveryNs >= 1
        ? double(cutoff.guiDeliveryNs - cutoff.eventNs) / 1e6
        : -1.0;
    logPlaybackAction(u"device_change_pause_begin"_s,
        u"device_change_seq=%1 txn=%2 change=%3 cutoff_second=%4 event_ns=%5 gui_delivery_ns=%6 gui_delay_ms=%7 "
        "emergency_attempted=%8 emergency_ok=%9 emergency_device=%10 emergency_error=%11 emergency_begin_ns=%12 "
        "emergency_end_ns=%13 generation=%14 sequence=%15 token=%16 posted=%17 source=native"_s
            .arg(cutoff.deviceChangeSequence)
            .arg(cutoff.transactionId)
            .arg(deviceChangeKindName(cutoff.change), seconds6(cutoff.cutoffSecond))
            .arg(cutoff.eventNs)
            .arg(cutoff.guiDeliveryNs)
            .arg(QString::number(delay, 'f', 3), flag(cutoff.emergencyAttempted), flag(cutoff.emergencyOk))
            .arg(cutoff.emergencyDevice)
            .arg(cutoff.emergencyError)
            .arg(cutoff.emergencyBeginNs)
            .arg(cutoff.emergencyEndNs)
            .arg(cutoff.playbackGeneration)
            .arg(cutoff.sequence)
            .arg(cutoff.pauseToken)
            .arg(flag(cutoff.submitResult.accepted)));
    pauseExact(kPauseDeviceCutoff);
    if (AudioRuntimePort* audio = m_context.sfxRuntime) {
        // The completion may have come in before this notice. It is handled after pauseExact has
        // put the ids back, so it is matched like one that arrives later.
        if (const std::optional<preview_audio::PreviewAudioCompletion> stored
            = audio->takeDevicePauseCompletion(cutoff.sequence))
            onPauseCompletion(*stored);
    }
    // If the stored completion was accepted just above, the transaction, generation, sequence and
    // token read 0 here.
    logPlaybackAction(u"device_change_pause_complete"_s,
        u"device_change_seq=%1 txn=%2 generation=%3 sequence=%4 token=%5 playing=%6 pause_second=%7 source=native"_s
            .arg(cutoff.deviceChangeSequence)
            .arg(m_context.devicePauseTransaction)
            .arg(m_context.devicePauseGeneration)
            .arg(m_context.devicePauseSequence)
            .arg(m_context.devicePauseToken)
            .arg(flag(m_clock.playing), seconds6(m_clock.position)));
    queuePresentationChanged();
}

// Only the first presentation during a pending start counts. The later ones return at the guard,
// so this can be called for each frame.
void PlaybackCoordinator::onCanvasPresented()
{
    if (!m_clock.startPending || m_context.committed || m_context.canvasPresented)
        return;
    m_context.canvasPresented = true;
    logPlaybackAction(u"canvas_presented"_s,
        u"txn=%1 second=%2"_s.arg(m_context.activeTransaction).arg(seconds6(m_clock.pausedSecond)));
    tryCommitStart();
}

// Handles a video that becomes ready on either side of the commit. Before it, only the flag is set
// and tryCommitStart starts the video; after it, the video is started here.
void PlaybackCoordinator::onVideoPrepared(quint64 transaction, double second)
{
    if (transaction != m_context.activeTransaction) {
        logPlaybackAction(u"weak_video_prepare_drop"_s,
            u"txn=%1 active_txn=%2 second=%3"_s.arg(transaction)
                .arg(m_context.activeTransaction)
                .arg(seconds6(second)));
        return;
    }
    // The transaction is right but nobody waits any more, for instance when the same video reports
    // a second time after it was started.
    if (!m_clock.startPending && !m_clock.lateVideoPending) {
        logPlaybackAction(
            u"weak_video_prepare_drop"_s, u"txn=%1 second=%2 reason=inactive"_s.arg(transaction).arg(seconds6(second)));
        return;
    }
    m_context.videoPrepared = true;
    logPlaybackAction(u"weak_video_prepared"_s,
        u"txn=%1 second=%2 committed=%3"_s.arg(transaction).arg(seconds6(second), flag(m_context.committed)));
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (m_context.committed && m_clock.lateVideoPending && host != nullptr) {
        // Playback has moved on since the commit, so the video joins at the present second and not
        // at the start second. Ready 0.4 s after a commit at 0, it joins near 0.4 at rate 1.
        const double now = currentPlaybackSecond();
        host->commitPreparedPlayback(now);
        m_context.videoStarted = true;
        m_clock.lateVideoPending = false;
        logPlaybackAction(
            u"late_video_start_after_commit"_s, u"txn=%1 second=%2"_s.arg(transaction).arg(seconds6(now)));
    }
}

void PlaybackCoordinator::showAudioUnavailable(int nativeError)
{
    // exchange tests and sets in one step, so of several callers only the first gets past this
    // line.
    if (g_audioUnavailableShown.exchange(true))
        return;
    UiRequestService* requests = m_uiContext.uiRequests;
    if (requests == nullptr)
        return;
    LocalizedText details;
    // Stays empty for code 0, so the notice then shows no error number.
    if (nativeError != 0)
        details = LocalizedText::translated("preview.audio_unavailable.error_code").arg(nativeError);
    const LocalizedText title = LocalizedText::translated("preview.audio_unavailable.title");
    const LocalizedText text = LocalizedText::translated("preview.audio_unavailable.message");
    requests->showNotice(UiRequestService::Warning, title, text, details);
}

// Stop, toggle and track end ---------------------------------------------------

void PlaybackCoordinator::goIdle()
{
    // The part that stops and seeks have in common. It touches neither the stored position nor the
    // transport timers; callers handle those with storeClockPosition and stopTransportTimers.
    resetPresentPacing();
    setClockPlaying(false);
    m_services.editorSync.setFollowPlaybackActive(false);
    m_services.analysis.setSuspended(false);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlaybackActive(false);
    clearFollowCache();
    // Transactions are numbered from 1, so with 0 here a completion of an ended run finds no
    // match. Callers that log the number do so before this point.
    m_context.activeTransaction = 0;
}

// Ends playback or a pending start and leaves the preview paused. keepPosition true stays at the
// current second, false goes back to 0. It is also the fallback of both pause methods when nothing
// plays or there is no audio runtime.
void PlaybackCoordinator::stopPlayback(bool keepPosition)
{
    const bool wasPlaying = m_clock.playing;
    const bool startWasPending = m_clock.startPending || m_clock.lateVideoPending;
    // Chosen before the cancellation, which clears the values it depends on. If a start was only
    // pending, its clock never ran, so its own start second is used; otherwise it is the playing
    // position or the target of a waiting seek.
    const double stopSecond
        = (wasPlaying || !startWasPending) ? pendingSeekAwareSecond() : m_context.startFallbackSecond;
    storeClockPosition(u"stop_qt_preview_playback"_s, stopSecond);

    cancelPendingTransactions(u"stop_qt_preview_playback"_s);
    clearPlayingSeekRequest();
    m_context.pauseStageVideo();
    stopTransportTimers();
    if (!keepPosition)
        storeClockPosition(u"stop_qt_preview_playback"_s, 0.0);

    m_context.stageSeekPending = false;
    if (wasPlaying || startWasPending) {
        logPlaybackAction(u"stop"_s,
            u"txn=%1 keep_position=%2 pause_second=%3"_s.arg(m_context.activeTransaction)
                .arg(flag(keepPosition), seconds6(m_clock.position)));
        // The timeline is forced to the final position only if something ran or was about to run.
        markTimelineSync(m_clock.position, true, true);
    }
    goIdle();
    resetLookaheadMarks();
    // Has to follow goIdle, because submitLatestPausedSeekMedia sends nothing while the clock
    // counts as playing.
    applyPausedSeek(false, true, true, m_clock.position);
    // The audio is moved to the same final second, so a later resume finds its retained position
    // in line with the picture.
    if (AudioRuntimePort* audio = m_context.sfxRuntime) {
        audio->clearClockAnchor();
        audio->resetRetainedPreviewPlayback(m_clock.position);
    }

    emitPlayheadChanged();
    unsigned steps = RefreshPreviewPort | RefreshValidation | DispatchAnalysis | PresentationChanged;
    // A profile is asked for only after real playback, not after a start that never committed.
    if (wasPlaying)
        steps |= WriteProfile;
    scheduleDeferredRefresh(steps, m_clock.position);
}

void PlaybackCoordinator::onStopPreview()
{
    logging::OperationScope scope("vorlane::runtime::PlaybackCoordinator::onStopPreview");
    const quint64 op = ++m_context.operationCounter;
    // Stop goes back to where playback was asked to begin, or to the range start if that second
    // lies outside the range, whose end does not belong to it. For a range of 10 to 20, a request
    // at 12 returns to 12, while 5 and 20 both return to 10. std::clamp needs a duration that is
    // not negative.
    double returnSecond = std::clamp(m_context.requestedStartSecond, 0.0, previewDurationSeconds());
    if (hasPlaybackRange()
        && (m_rangeStartSecond > returnSecond + kPositionTolerance
            || m_rangeEndSecond <= returnSecond + kPositionTolerance))
        returnSecond = m_rangeStartSecond;
    const bool wasActive = m_clock.playing || m_clock.startPending || m_clock.lateVideoPending;
    logInteraction(u"stop_request"_s,
        u"op=%1 source=stop_action was_active=%2 return_second=%3 current_second=%4"_s.arg(op).arg(
            flag(wasActive), seconds6(returnSecond), seconds6(currentPlaybackSecond())));

    // Withdraws what has not started yet, so a start still waiting for its parse does not follow
    // the stop.
    m_context.deferredStart = false;
    m_context.pendingPlayOperation = 0;
    m_context.pendingPlaySource.clear();
    if (m_context.introCountdownActive || m_context.introTrackPlaying)
        cancelIntroOverlay();

    // This seek also ends a running playback or a pending start. TransportStopped is written after
    // it and marks the difference from a pause, since pauseExact does not set it.
    seekPausedDiscrete(true, returnSecond);
    m_clock.transportState = TransportStopped;
    emitPlayheadChanged();
    logInteraction(
        u"stop_complete"_s, u"op=%1 source=stop_action final_second=%2"_s.arg(op).arg(seconds6(m_clock.position)));
}

// One action for several states, tested in a fixed order: the intro card, then running playback,
// then a new start. The operation number ties together the log lines that one press causes.
void PlaybackCoordinator::onTogglePreviewPause()
{
    logging::OperationScope scope("vorlane::runtime::PlaybackCoordinator::onTogglePreviewPause");
    const quint64 op = ++m_context.operationCounter;
    logInteraction(u"toggle_entry"_s,
        u"op=%1 playing=%2 startup_pending=%3 device_change_seq=%4 pause_second=%5 authoritative_second=%6 "
        "pending_play_op=%7"_s.arg(op)
            .arg(flag(m_clock.playing), flag(m_clock.startPending))
            .arg(m_context.latestDeviceChangeSeq)
            .arg(seconds6(m_clock.position), seconds6(currentPlaybackSecond()))
            .arg(m_context.pendingPlayOperation));

    // The intro card first: it pauses, resumes or gives way to the chart.
    if (m_context.introTrackPlaying) {
        // Here the press is used up either way: with no intro available it only removes the
        // overlay.
        if (introAvailable())
            pauseIntro();
        else
            cancelIntroOverlay();
        return;
    }
    if (m_context.introCountdownActive) {
        if (introAvailable()) {
            pauseIntro();
            return;
        }
        // No return here: once the overlay is gone, the same press goes on to the chart below.
        cancelIntroOverlay();
    } else if (m_context.introOverlayShown) {
        if (introAvailable()) {
            // The card was paused earlier and goes on from the second it had reached, not from its
            // beginning.
            startIntroAt(m_context.introSecond);
            return;
        }
        cancelIntroOverlay();
    }

    if (m_clock.playing) {
        logInteraction(u"pause_request"_s,
            u"op=%1 source=toggle_action current_second=%2"_s.arg(op).arg(seconds6(currentPlaybackSecond())));
        pauseExact(kPauseManual);
        logInteraction(u"pause_complete"_s,
            u"op=%1 source=toggle_action paused_second=%2"_s.arg(op).arg(seconds6(m_clock.position)));
        queuePresentationChanged();
        return;
    }
    if (!hasPlayableContent())
        return;
    if (hasPlaybackRange()) {
        // An intro belongs only in front of a range that begins at the top of the chart.
        const bool fromTop = m_rangeStartSecond <= kPositionTolerance && introAvailable();
        // Playback must not begin outside the range. With a range of 10 to 20 and the position at
        // 25, it is moved to 10 first, or to the intro if the range begins at 0.
        if (positionOutsideLoop(m_clock.position, { m_rangeStartSecond, m_rangeEndSecond })) {
            if (fromTop) {
                startIntroAt(introStartSecond());
                return;
            }
            // The clock is not playing here, so this takes the anchoring branch at once and
            // startPlayback below reads the range start from m_clock.position.
            seekWhilePlaying(true, m_rangeStartSecond);
        } else if (fromTop && m_clock.position <= kPositionTolerance) {
            startIntroAt(introStartSecond());
            return;
        }
    }

    // Noted before the start, because startPlayback logs it and, without an audio runtime,
    // finalizePlaybackStart may clear it within the same call.
    m_context.pendingPlayOperation = op;
    m_context.pendingPlaySource = u"toggle_action"_s;
    logInteraction(u"play_request"_s,
        u"op=%1 source=toggle_action requested_second=%2 device_change_seq=%3"_s.arg(op)
            .arg(seconds6(m_clock.position))
            .arg(m_context.latestDeviceChangeSeq));
    if (startPlayback(true, m_clock.position)) {
        queuePresentationChanged();
    } else {
        logInteraction(u"play_deferred"_s,
            u"op=%1 source=toggle_action requested_second=%2"_s.arg(op).arg(seconds6(m_clock.position)));
    }
}

// Without a range, playback stays at the end. With one it goes back to the range start, or to the
// intro card if the range begins at the top, and waits there.
void PlaybackCoordinator::handleTrackEnd()
{
    // Comes first, so that seekWhilePlaying below finds a stopped clock and only moves the
    // position instead of asking the audio for a playing seek.
    stopPlayback(true);
    if (hasPlaybackRange()) {
        if (m_rangeStartSecond <= kPositionTolerance && introAvailable())
            showIntroOverlay(introStartSecond());
        else
            seekWhilePlaying(true, m_rangeStartSecond);
    }
    m_clock.transportState = TransportStopped;
    emitPlayheadChanged();
}

// Pause ------------------------------------------------------------------------

QString deviceChangeKindName(qint32 change)
{
    // The result is used for the log. The value 3 means that 1 and 2 apply together; other values,
    // 0 included, read as none.
    switch (change) {
    case 1:
        return u"output_list"_s;
    case 2:
        return u"default_output"_s;
    case 3:
        return u"output_list_and_default"_s;
    default:
        return u"none"_s;
    }
}

// Stops and pauses use this so that they keep the second on screen. The sequence is tested rather
// than the target, because 0.0 is a valid target.
double PlaybackCoordinator::pendingSeekAwareSecond() const
{
    // While a playing seek waits for the audio, the picture already shows its target.
    return m_context.seekSequence != 0 ? m_context.seekTargetSecond : currentPlaybackSecond();
}

// Pauses playback at one second x that the clock, picture, timeline and audio all get. The order
// matters: read x, cancel, stop the timers, show x, and only then submit the audio pause and store
// its ticket.
void PlaybackCoordinator::pauseExact(int source)
{
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (!m_clock.playing || audio == nullptr) {
        stopPlayback(true);
        return;
    }
    const quint64 txn = m_context.activeTransaction;
    // After a device change the sound ended at the cutoff, while the clock ran on until the notice
    // arrived, so the cutoff counts. Otherwise x is read here, before clearPlayingSeekRequest
    // wipes a waiting target.
    const double x = source == kPauseDeviceCutoff ? m_context.deviceCutoffSecond : pendingSeekAwareSecond();
    const QString sourceName = source == kPauseDeviceCutoff ? u"native_device_cutoff"_s : u"manual"_s;
    // The device request survives the cancellation below: it is this pause's own.
    const quint64 deviceGeneration = m_context.devicePauseGeneration;
    const quint64 deviceTransaction = m_context.devicePauseTransaction;
    const quint64 deviceSequence = m_context.devicePauseSequence;
    const quint64 deviceToken = m_context.devicePauseToken;

    audio->clearClockAnchor();
    cancelPendingTransactions(u"pause_qt_preview_playback_exact"_s);
    clearPlayingSeekRequest();
    m_context.pauseStageVideo();
    stopTransportTimers();
    if (source == kPauseDeviceCutoff) {
        m_context.devicePauseGeneration = deviceGeneration;
        m_context.devicePauseTransaction = deviceTransaction;
        m_context.devicePauseSequence = deviceSequence;
        m_context.devicePauseToken = deviceToken;
    }

    setClockPlaying(false);
    m_services.editorSync.setFollowPlaybackActive(false);
    m_services.analysis.setSuspended(false);
    storeClockPosition(u"pause_qt_preview_playback_exact"_s, x);
    m_context.stageSeekPending = false;

    QElapsedTimer stopwatch;
    stopwatch.start();
    // Done inline so that the paused picture is complete at once; this is why RefreshPreviewPort
    // is missing from the deferred steps below.
    m_preview.refreshOutlineAndTouchPad();
    m_context.applyStageMediaLayout();
    logPlaybackAction(u"pause_visual_state_applied"_s,
        u"txn=%1 source=%2 inline=1 elapsed_ms=%3"_s.arg(txn).arg(sourceName).arg(stopwatch.elapsed()));
    logPlaybackAction(u"pause_exact"_s, u"txn=%1 pause_second=%2 source=%3"_s.arg(txn).arg(seconds6(x), sourceName));

    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlaybackActive(false);
    clearFollowCache();
    m_context.activeTransaction = 0;
    resetPresentPacing();
    resetLookaheadMarks();
    // The timeline takes the exact pause second, however close its last playing sync was.
    markTimelineSync(x, false, true);
    applyQtPreviewPosition(false, x);
    syncTimelinePlayhead(false);
    emitPlayheadChanged();
    // activeTransaction is already 0 here, so the number saved at the top is passed on.
    logPauseGauge(txn);

    // Picks up validation and analysis after playback. The editor is moved only if it follows the
    // preview.
    unsigned steps = RefreshValidation | DispatchAnalysis | RefreshStageBackground;
    if (m_context.followPreview)
        steps |= SyncEditorFollow;
    scheduleDeferredRefresh(steps, m_clock.position);

    // The audio pause for this source was submitted before the notice came. A second one would
    // bring a completion that the stored device ids do not expect.
    if (source == kPauseDeviceCutoff) {
        logPlaybackAction(u"device_change_pause_already_submitted"_s,
            u"txn=%1 generation=%2 sequence=%3 token=%4 visual_second=%5"_s.arg(txn)
                .arg(m_context.devicePauseGeneration)
                .arg(m_context.devicePauseSequence)
                .arg(m_context.devicePauseToken)
                .arg(seconds6(x)));
        return;
    }
    // Submitted after the picture has been stopped. The ticket must be stored after the
    // cancellation above, which would have erased it, and onPauseCompletion compares its answer
    // with these fields.
    const preview_audio::PreviewAudioSubmission ticket = audio->pausePreviewPlayback(txn, x);
    if (ticket.result.accepted) {
        m_context.manualPauseGeneration = ticket.playbackGeneration;
        m_context.manualPauseTransaction = ticket.transactionId;
        m_context.manualPauseSequence = ticket.sequence;
        m_context.manualPauseVisualSecond = ticket.second;
        logPlaybackAction(u"manual_pause_submitted"_s,
            u"txn=%1 generation=%2 sequence=%3 visual_second=%4"_s.arg(txn)
                .arg(ticket.playbackGeneration)
                .arg(ticket.sequence)
                .arg(seconds6(ticket.second)));
    } else {
        logPlaybackAction(
            u"manual_pause_submission_rejected"_s, u"txn=%1 error=%2"_s.arg(txn).arg(ticket.result.status));
    }
}

// A leaner pause for seekPausedDiscrete. It leaves out the redraw, the timeline sync and the
// deferred refresh of pauseExact, because the seek shows its own second right afterwards.
void PlaybackCoordinator::pauseForReanchor()
{
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (!m_clock.playing || audio == nullptr) {
        stopPlayback(true);
        return;
    }
    QElapsedTimer stopwatch;
    stopwatch.start();
    const quint64 txn = m_context.activeTransaction;
    // Read before the anchor and the waiting seek are cleared, since both can determine it.
    const double b = pendingSeekAwareSecond();
    storeClockPosition(u"pause_qt_preview_playback_for_reanchor"_s, b);
    audio->clearClockAnchor();
    cancelPendingTransactions(u"pause_qt_preview_playback_for_reanchor"_s);
    clearPlayingSeekRequest();
    m_context.pauseStageVideo();
    stopTransportTimers();
    m_context.stageSeekPending = false;
    setClockPlaying(false);
    m_services.editorSync.setFollowPlaybackActive(false);
    m_services.analysis.setSuspended(false);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlaybackActive(false);
    clearFollowCache();
    m_context.activeTransaction = 0;
    resetPresentPacing();
    resetLookaheadMarks();
    logPlaybackAction(u"pause_for_reanchor"_s,
        u"txn=%1 pause_second=%2 elapsed_ms=%3"_s.arg(txn).arg(seconds6(b)).arg(stopwatch.elapsed()));
    // The audio gets the second where playback ended, not the seek target; seekPausedDiscrete
    // moves the retained playback to the target later.
    const preview_audio::PreviewAudioSubmission ticket = audio->pausePreviewPlayback(txn, b);
    if (ticket.result.accepted) {
        m_context.manualPauseGeneration = ticket.playbackGeneration;
        m_context.manualPauseTransaction = ticket.transactionId;
        m_context.manualPauseSequence = ticket.sequence;
        m_context.manualPauseVisualSecond = ticket.second;
    }
}

// Reverses the timer part of finalizePlaybackStart and can be called repeatedly. It also stops
// pausedSeekTimer, so a video seek waiting there is not sent; callers that still need one request
// it afterwards.
void PlaybackCoordinator::stopTransportTimers()
{
    if (TimelineBridgePort* bridge = m_context.timeline.bridge)
        bridge->setPlaybackActive(false);
    stopTimer(m_uiContext.pausedSeekTimer);
    stopTimer(m_uiContext.displayWatchdogTimer);
    stopTimer(m_uiContext.frameTimer);
    stopTimer(m_uiContext.playbackStatusTimer);
    m_context.timelineSyncMs = -1;
    m_context.timelinePredictNs = -1;
    setFixedTimerHighResolution(m_context, false);
}

// Seeks ------------------------------------------------------------------------

double PlaybackCoordinator::beginSeek(double second)
{
    // Shared opening of playing and discrete seeks. Callers must go on with the returned second,
    // which is clamped to the duration.
    m_preview.ensureStageMedia();
    m_context.prepareSfxRuntimeOnDemand();
    second = clampToDuration(second);
    // A seek into the chart leaves an intro card behind.
    if (introOverlayPlaying())
        cancelIntroOverlay();
    return second;
}

// Seeks in either state, despite the name. While playing with audio it asks the runtime to jump
// and playback goes on; otherwise it cancels a pending start and leaves the preview stopped at the
// new second.
void PlaybackCoordinator::seekWhilePlaying(bool centered, double second)
{
    second = beginSeek(second);
    clearFollowCache();
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (m_clock.playing && audio != nullptr) {
        logClockLine(u"bass_clock_seek from_chart=%1 to_chart=%2 rate=%3 reason=playing_seek"_s.arg(
            seconds6(currentPlaybackSecond()), seconds6(second), QString::number(m_clock.rate, 'f', 3)));
        // Read before the submission, which may move the retained position.
        const double fallback = audio->retainedPlaybackSecond();
        const preview_audio::PreviewAudioSubmission ticket = audio->seekRetainedPreviewPlayback(true, second);
        if (!ticket.result.accepted) {
            logPlaybackAction(u"playing_seek_submission_rejected"_s,
                u"txn=%1 generation=%2 sequence=%3 error=%4"_s.arg(m_context.activeTransaction)
                    .arg(ticket.playbackGeneration)
                    .arg(ticket.sequence)
                    .arg(ticket.result.status));
            // The clock, the picture and a seek requested earlier stay untouched, so playback runs
            // on as before.
            return;
        }
        // A newer seek overwrites this record. With two seeks in a row, the first completion no
        // longer matches the sequence and only the last one takes effect.
        m_context.seekGeneration = ticket.playbackGeneration;
        m_context.seekSequence = ticket.sequence;
        m_context.seekCentered = centered;
        m_context.seekTargetSecond = second;
        m_context.seekFallbackSecond = fallback;
        // The views jump to the target at once, while the clock waits for onPlayingSeekCompletion.
        // Until then pendingSeekAwareSecond bridges the difference for a pause or stop.
        if (TimelineBridgePort* bridge = m_context.timeline.bridge)
            bridge->setPlayheadSecond(second, centered);
        if (PreviewCanvasPort* canvas = m_context.previewRuntime)
            canvas->setPlayheadSeconds(second, false);
        m_context.syncStageVideo(second);
        emitPlayheadChanged();
        logPlaybackAction(u"playing_seek_requested"_s,
            u"txn=%1 generation=%2 sequence=%3 visual=%4 fallback=%5"_s.arg(m_context.activeTransaction)
                .arg(ticket.playbackGeneration)
                .arg(ticket.sequence)
                .arg(seconds6(second), seconds6(fallback)));
        return;
    }
    // Reached when nothing plays or there is no audio runtime. A start cancelled here is not
    // repeated at the new second.
    if (m_clock.startPending || m_clock.lateVideoPending)
        cancelPendingTransactions(u"seek_preview_to_second"_s);
    logClockLine(u"bass_clock_seek from_chart=%1 to_chart=%2 rate=%3 reason=paused_anchor"_s.arg(
        seconds6(m_clock.position), seconds6(second), QString::number(m_clock.rate, 'f', 3)));
    anchorPlaybackToSecond(centered, second);
}

// Re-anchors the clock after a playing seek. The seek has its own generation and sequence but no
// transaction of its own: it must belong to the playback that still runs.
void PlaybackCoordinator::onPlayingSeekCompletion(const preview_audio::PreviewAudioCompletion& completion)
{
    const bool matched = m_context.seekSequence != 0 && completion.playbackGeneration == m_context.seekGeneration
        && completion.transactionId == m_context.activeTransaction && completion.sequence == m_context.seekSequence;
    if (!matched) {
        logPlaybackAction(u"playing_seek_completion_drop"_s,
            u"txn=%1 active_txn=%2 generation=%3 current_generation=%4 sequence=%5 pending=%6"_s
                .arg(completion.transactionId)
                .arg(m_context.activeTransaction)
                .arg(completion.playbackGeneration)
                .arg(m_context.seekGeneration)
                .arg(completion.sequence)
                .arg(m_context.seekSequence));
        return;
    }
    AudioRuntimePort* audio = m_context.sfxRuntime;
    const bool degraded = !(completion.ok && audio != nullptr && audio->isBackendReady());
    if (degraded && !completion.engineUnavailable) {
        logPlaybackAction(u"playing_seek_completion_failed"_s,
            u"txn=%1 generation=%2 sequence=%3 success=%4 degraded=%5 error=%6 detail=%7 native_error=%8"_s.arg(
                QString::number(completion.transactionId), QString::number(completion.playbackGeneration),
                QString::number(completion.sequence), flag(completion.ok), flag(degraded),
                QString::number(completion.status), completion.message, QString::number(completion.errorCode)));
        // A failed seek leaves the anchor alone, so the clock goes on from where it was before the
        // jump.
        clearPlayingSeekRequest();
        return;
    }
    // Copied out first, because clearPlayingSeekRequest zeroes both.
    const double target = m_context.seekTargetSecond;
    const bool centered = m_context.seekCentered;
    const double effective = completion.engineUnavailable ? target : completion.resultSecond;
    clearPlayingSeekRequest();
    // The clock follows the second the audio really reached: for a target of 30.000 and a result
    // of 29.995 it goes on from 29.995. The anchor and both timers are renewed together, as in
    // finalizePlaybackStart.
    m_clock.anchorSecond = effective;
    storeClockPosition(u"playing_seek_completion"_s, effective);
    m_clock.elapsed.start();
    m_context.visualAnchorSecond = effective;
    m_context.visualAnchorTimer.start();
    if (audio != nullptr)
        audio->setClockAnchor(m_context.activeTransaction, effective, m_clock.rate);
    resetLookaheadMarks();
    // The stage video was sent to the target when the seek was requested and is now brought in
    // line with the effective second.
    m_context.syncStageVideo(effective);
    if (TimelineBridgePort* bridge = m_context.timeline.bridge)
        bridge->setPlayheadSecond(effective, centered);
    applyQtPreviewPosition(false, effective);
    logPlaybackAction(u"playing_seek_completion_accepted"_s,
        u"txn=%1 generation=%2 sequence=%3 visual=%4 effective=%5"_s.arg(completion.transactionId)
            .arg(completion.playbackGeneration)
            .arg(completion.sequence)
            .arg(seconds6(target), seconds6(effective)));
}

// Jumps to a second and leaves the preview stopped there, whatever it was doing. The picture moves
// first, the retained audio next, and the stage video follows on a later turn, with the first two
// timed for the log.
void PlaybackCoordinator::seekPausedDiscrete(bool centered, double second)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    second = beginSeek(second);
    logClockLine(u"bass_clock_seek from_chart=%1 to_chart=%2 rate=%3 reason=discrete"_s.arg(
        seconds6(currentPlaybackSecond()), seconds6(second), QString::number(m_clock.rate, 'f', 3)));

    // A pending start or an awaited video is cancelled; only without either is running playback
    // paused. goIdle below brings both cases to the same state.
    if (m_clock.startPending || m_clock.lateVideoPending)
        cancelPendingTransactions(u"seek_preview_discrete_to_second"_s);
    else if (m_clock.playing)
        pauseForReanchor();

    m_context.pauseStageVideo();
    stopTransportTimers();
    storeClockPosition(u"seek_preview_discrete_to_second"_s, second);
    m_context.stageSeekPending = false;
    goIdle();
    stopTimer(m_uiContext.pausedSeekTimer);

    QElapsedTimer visual;
    visual.start();
    // Only the visual part is done by this call: with submitNow false, and outside
    // applyPausedSeek, no video seek is sent.
    const quint64 generation = requestPausedSeek(centered, false, false, second);
    const qint64 visualNs = visual.nsecsElapsed();
    QElapsedTimer retained;
    retained.start();
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->resetRetainedPreviewPlayback(second);
    const qint64 retainedNs = retained.nsecsElapsed();

    unsigned steps = RefreshPreviewPort | RefreshStageBackground;
    if (m_context.followPreview)
        steps |= SyncEditorFollow;
    scheduleDeferredRefresh(steps, second);

    const bool video = m_context.stageHasVideo();
    if (video) {
        // The video follows on the next turn, unless a newer seek or a start came first.
        QTimer::singleShot(0, m_guard.data(), [this, generation, second] {
            if (generation == m_context.pausedSeekGeneration && !m_clock.playing && !m_context.pausedSeekMediaPending)
                submitPausedSeekMedia(generation, second);
        });
    } else {
        // Nothing has to be sent, so this generation counts as settled and
        // submitLatestPausedSeekMedia finds no work.
        m_context.pausedSeekMediaPending = false;
        m_context.pausedSeekMediaSettled = generation;
    }
    logInteraction(u"discrete_seek_complete"_s,
        u"generation=%1 second=%2 elapsed_ms=%3 visual_ms=%4 retained_ms=%5 has_video=%6"_s.arg(generation)
            .arg(seconds6(second), QString::number(double(stopwatch.nsecsElapsed()) / 1e6, 'f', 3),
                QString::number(double(visualNs) / 1e6, 'f', 3), QString::number(double(retainedNs) / 1e6, 'f', 3),
                flag(video)));
}

// Stops everything and puts the clock, timeline, canvas and audio on one second. Unlike
// seekPausedDiscrete it may send the video seek at once, and it submits no audio pause.
void PlaybackCoordinator::anchorPlaybackToSecond(bool centered, double second)
{
    m_preview.ensureStageMedia();
    cancelPendingTransactions(u"anchor_qt_preview_playback_to_second"_s);
    clearPlayingSeekRequest();
    m_context.pauseStageVideo();
    stopTransportTimers();
    second = clampToDuration(second);
    storeClockPosition(u"anchor_qt_preview_playback_to_second"_s, second);
    m_context.stageSeekPending = false;
    goIdle();
    // The state must be idle by now: a throttled video seek is not sent while the clock counts as
    // playing.
    applyPausedSeek(centered, true, true, second);
    if (AudioRuntimePort* audio = m_context.sfxRuntime) {
        logPlaybackAction(u"retained_reset_submitted"_s,
            u"cause=anchor_qt_preview_playback_to_second target=%1 generation_before=%2 manual_pause_generation=%3 "
            "manual_pause_txn=%4 manual_pause_sequence=%5"_s.arg(seconds6(second))
                .arg(audio->generation())
                .arg(m_context.manualPauseGeneration)
                .arg(m_context.manualPauseTransaction)
                .arg(m_context.manualPauseSequence));
        audio->resetRetainedPreviewPlayback(second);
    }

    unsigned steps = RefreshPreviewPort | RefreshStageBackground;
    if (m_context.followPreview)
        steps |= SyncEditorFollow;
    scheduleDeferredRefresh(steps, second);
}

// A seekSequence of 0 is the mark for no seek waiting, so this also makes a completion still under
// way fail its match.
void PlaybackCoordinator::clearPlayingSeekRequest()
{
    m_context.seekGeneration = 0;
    m_context.seekSequence = 0;
    m_context.seekCentered = false;
    m_context.seekTargetSecond = 0.0;
    m_context.seekFallbackSecond = 0.0;
}

// Numbers a paused seek and shows it on the clock, timeline and canvas at once. The returned
// generation identifies the video seek, which is left to the caller; submitNow only appears in the
// log here.
quint64 PlaybackCoordinator::requestPausedSeek(bool centered, bool submitNow, bool log, double second)
{
    const quint64 generation = ++m_context.pausedSeekGeneration;
    second = clampToDuration(second);
    m_context.pausedSeekSecond = second;
    // A chart whose parse is still to come opens where the user went meanwhile.
    if (m_context.workingPosition.armed)
        m_context.workingPosition.second = second;
    m_context.lastSeekTargetSecond = second;
    m_context.lastSeekCentered = centered;
    if (log) {
        logBackendAction(u"paused_seek_request"_s,
            u"generation=%1 second=%2 center=%3 submit_now=%4 media_pending=%5"_s.arg(generation)
                .arg(seconds6(second), flag(centered), flag(submitNow), flag(m_context.pausedSeekMediaPending)));
    }

    applyPausedVisualSecond(centered, second);
    if (log) {
        logBackendAction(u"paused_seek_visual_apply"_s,
            u"generation=%1 second=%2 center=%3"_s.arg(generation).arg(seconds6(second), flag(centered)));
    }

    // A caller that schedules its own refresh in the same turn replaces this one, so its steps
    // have to include what it still needs.
    unsigned steps = RefreshStageBackground;
    if (m_context.followPreview)
        steps |= SyncEditorFollow;
    scheduleDeferredRefresh(steps, second);
    return generation;
}

void PlaybackCoordinator::applyPausedVisualSecond(bool centered, double second)
{
    // Read once, so that the clamped second and the duration given to the timeline agree.
    const double duration = previewDurationSeconds();
    second = clampToDuration(second, duration);
    m_clock.anchorSecond = second;
    storeClockPosition(u"apply_paused_preview_visual_second"_s, second);
    m_context.visualAnchorSecond = second;
    m_context.visualAnchorTimer.start();
    // The timeline takes this second (centred when asked) and shows the whole chart again.
    markTimelineSync(second, centered, false);
    if (TimelineBridgePort* bridge = m_context.timeline.bridge)
        bridge->setDurationSeconds(duration);
    // The old value is saved and put back instead of being set to false, so a suppression that was
    // already on survives this call. Between the two lines there must be no early return.
    const bool suppressed = std::exchange(m_stageRefreshSuppressed, true);
    applyQtPreviewPosition(false, second);
    m_stageRefreshSuppressed = suppressed;
    m_context.pausedSeekAppliedSecond = second;
}

// Shows the second at once but limits the seeks sent to the stage video. Many calls in a row
// update the picture each time, while the video gets the first and then the newest.
void PlaybackCoordinator::applyPausedSeek(bool centered, bool submitNow, bool log, double second)
{
    second = clampToDuration(second);
    const quint64 generation = requestPausedSeek(centered, submitNow, log, second);
    if (!m_context.stageHasVideo()) {
        // Without a stage video the media pipeline settles at once.
        m_context.pausedSeekMediaPending = false;
        m_context.pausedSeekMediaSettled = generation;
        stopTimer(m_uiContext.pausedSeekTimer);
        return;
    }
    // Even an immediate request waits its turn if a video seek is under way; the acknowledgement
    // then sends the newest second.
    if (submitNow && !m_context.pausedSeekMediaPending) {
        submitPausedSeekMedia(generation, second);
        return;
    }
    // At most one video seek in flight: the timer or the acknowledgement sends the newest.
    if (QTimer* timer = m_uiContext.pausedSeekTimer) {
        // A running timer is not restarted: calls arriving faster than its interval would
        // otherwise put its timeout off again and again.
        if (!timer->isActive())
            timer->start();
    } else {
        submitLatestPausedSeekMedia();
    }
}

// For seeks in quick succession: no log lines, and the video seek is left to the timer.
void PlaybackCoordinator::applyPausedSeekThrottled(bool centered, double second)
{
    applyPausedSeek(centered, false, false, second);
}

// The one place that hands a paused seek to the stage video. It marks the seek as pending until
// onPausedSeekMediaAck arrives with the same generation.
void PlaybackCoordinator::submitPausedSeekMedia(quint64 generation, double second)
{
    // This submission replaces the one the timer was waiting to send.
    stopTimer(m_uiContext.pausedSeekTimer);
    if (!m_context.stageHasVideo()) {
        m_context.pausedSeekMediaPending = false;
        m_context.pausedSeekMediaSettled = generation;
        return;
    }
    const double clamped = clampToDuration(second);
    // Recorded before the call, so that an acknowledgement arriving from within it already
    // matches.
    m_context.pausedSeekMediaPending = true;
    m_context.pausedSeekMediaSubmitted = generation;
    logBackendAction(
        u"paused_seek_media_submit"_s, u"generation=%1 second=%2"_s.arg(generation).arg(seconds6(clamped)));
    m_context.submitStagePausedSeek(generation, clamped);
}

// Closes the video seek under way and sends the newest one if the user has moved on. With 5 under
// way and 6 and 7 requested meanwhile, the answer to 5 sends 7, and 6 is skipped.
void PlaybackCoordinator::onPausedSeekMediaAck(quint64 generation, double second)
{
    logBackendAction(u"paused_seek_media_ack"_s,
        u"generation=%1 submitted=%2 latest=%3 second=%4 stale_submitted=%5"_s.arg(generation)
            .arg(m_context.pausedSeekMediaSubmitted)
            .arg(m_context.pausedSeekGeneration)
            .arg(seconds6(second), flag(generation < m_context.pausedSeekMediaSubmitted)));
    // An answer to another submission leaves the pending flag alone, because the current seek is
    // still open.
    if (generation != m_context.pausedSeekMediaSubmitted)
        return;
    // Must be cleared before submitLatestPausedSeekMedia, which does nothing while a seek is
    // pending.
    m_context.pausedSeekMediaPending = false;
    m_context.stageSeekPending = false;
    m_context.pausedSeekMediaSettled = generation;
    m_context.pushStageMediaState(false);
    if (generation < m_context.pausedSeekGeneration) {
        logBackendAction(
            u"paused_seek_media_drop"_s, u"acked=%1 latest=%2"_s.arg(generation).arg(m_context.pausedSeekGeneration));
        submitLatestPausedSeekMedia();
    }
}

// Sends the latest paused second if it has not been settled yet. During playback nothing is sent,
// and the stored generation and second always belong to the newest request.
void PlaybackCoordinator::submitLatestPausedSeekMedia()
{
    // Only a stage video takes paused seeks.
    if (m_clock.playing || m_context.pausedSeekMediaPending || !m_context.stageHasVideo()
        || m_context.pausedSeekMediaSettled >= m_context.pausedSeekGeneration)
        return;
    submitPausedSeekMedia(m_context.pausedSeekGeneration, m_context.pausedSeekSecond);
}

// Puts slower follow-up work off to the next turn of the event loop. Only the newest call runs,
// and its steps are not merged with those of a replaced one, so each caller must pass the full set
// it needs.
void PlaybackCoordinator::scheduleDeferredRefresh(unsigned steps, double second)
{
    const quint64 stamp = ++m_context.deferredRefreshStamp;
    // The values are captured by copy and m_guard is the context object, so the call is dropped if
    // that object is destroyed first.
    QTimer::singleShot(0, m_guard.data(), [this, stamp, steps, second] { runDeferredRefresh(stamp, steps, second); });
}

// Carries out the chosen steps in a fixed order. The stamp test comes first, so a replaced refresh
// does nothing at all.
void PlaybackCoordinator::runDeferredRefresh(quint64 stamp, unsigned steps, double second)
{
    if (stamp != m_context.deferredRefreshStamp)
        return;
    if (steps & RefreshPreviewPort) {
        m_preview.refreshOutlineAndTouchPad();
        m_context.applyStageMediaLayout();
    }
    if ((steps & RefreshValidation) && m_validation)
        m_validation->flushPendingValidation();
    // A request id of 0 means that no analysis is waiting to be applied.
    if ((steps & DispatchAnalysis) && m_context.timeline.pendingAnalysis.requestId != 0)
        scheduleAnalysisApply(0);
    if (steps & WriteProfile) {
        PreviewCanvasPort* canvas = m_context.previewRuntime;
        // Relaxed order is enough, because the switch is read on its own and no other data depends
        // on it.
        if (canvas != nullptr && logging::LogSwitches::previewProfileOutput.load(std::memory_order_relaxed))
            canvas->writeSessionProfile();
    }
    if (steps & RefreshStageBackground)
        m_context.pushStageMediaState(true);
    // Playback may have started since the refresh was scheduled. Following the old paused second
    // then would pull the editor away from the running one.
    if ((steps & SyncEditorFollow) && !m_clock.playing)
        followPlaybackSecond(true, true, second);
    if (steps & PresentationChanged)
        queuePresentationChanged();
}

// One tick of a held key: moves the position by the time since the last tick, faster the longer
// the key is held. The direction gives the sign. Without a direction, a key and a valid timer it
// does nothing.
void PlaybackCoordinator::nudgeByHeldKey()
{
    if (m_context.holdDirection == 0 || m_context.holdKey == 0 || !m_context.holdTimer.isValid())
        return;
    const qint64 t = m_context.holdTimer.elapsed();
    // The first tick has no predecessor and counts as 16 ms, about one frame at 60 Hz.
    const qint64 dt = m_context.holdLastTickMs < 1 ? 16 : t - m_context.holdLastTickMs;
    m_context.holdLastTickMs = int(t);
    const double held = double(t) / 1000.0;
    // The speed rises from 1 to 3 over the first two seconds and then stays. After 0.5 s a tick of
    // 16 ms moves by 0.016 * 1.5 = 0.024 s.
    const double factor = held <= 0.0 ? 1.0 : std::min(3.0, held + 1.0);
    // At least 1 ms is counted, so two ticks within the same millisecond still move the position.
    const double delta = double(std::max<qint64>(1, dt)) / 1000.0 * factor * m_context.holdDirection;
    logBackendAction(u"native_hold_tick"_s,
        u"direction=%1 key=%2 delta_ms=%3 held=%4 delta=%5 has_focus=0 pos=%6"_s.arg(m_context.holdDirection)
            .arg(m_context.holdKey)
            .arg(dt)
            .arg(QString::number(held, 'f', 3), seconds6(delta), seconds6(snapshotPosition())));
    const double target = clampToDuration(m_clock.position + delta);
    // At either end of the chart the clamped target equals the position, and the seek with all its
    // follow-up work is spared.
    if (std::abs(target - m_clock.position) >= 1e-9)
        seekWhilePlaying(true, target);
}

// Key 0 ends whatever nudge is active, while another key ends only its own, so releasing a
// different key does not interrupt it. Invalidating the timer makes a tick that still arrives
// return at its first test.
void PlaybackCoordinator::stopHeldKeyNudge(int key)
{
    if (key != 0 && key != m_context.holdKey)
        return;
    logBackendAction(u"native_hold_stop"_s, u"key=%1 active_key=%2 has_focus=0"_s.arg(key).arg(m_context.holdKey));
    m_context.holdDirection = 0;
    m_context.holdKey = 0;
    m_context.holdLastTickMs = 0;
    m_context.holdTimer.invalidate();
    stopTimer(m_uiContext.holdKeyTimer);
}

// Rate -------------------------------------------------------------------------

void PlaybackCoordinator::applyRateChange(double requested)
{
    // Changes the playback speed without moving the position. The clock is re-anchored first, then
    // the stage media and the audio get the rate, and a start prepared with the old rate is
    // repeated at the end.
    m_preview.ensureStageMedia();
    // An infinite rate would make the clock infinite: it ends at 0.25 as NaN does.
    const double clamped = std::isfinite(requested) && requested > 0.25 ? requested : 0.25;
    beacon("ui/rate/enter from=%.3f requested=%.3f clamped=%.3f playing=%d", m_clock.rate, requested, clamped,
        m_clock.playing ? 1 : 0);
    // A relative comparison, offset by 1 as is usual with qFuzzyCompare to stay meaningful near
    // zero. Rates 1.0 and 1.1 differ by far more than the allowed 1e-12 part, while rounding noise
    // counts as no change.
    const double a = clamped + 1.0;
    const double b = m_clock.rate + 1.0;
    if (std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b))) {
        beacon("ui/rate/exit reason=noop_same_rate");
        return;
    }
    // Must be read before the rate changes, or the time since the last anchor would count at the
    // new speed. For a clock extrapolated from its anchor, 4 s after 10 at rate 1 is 14, whereas
    // rate 2 on the old anchor would give 18.
    const double now = currentPlaybackSecond();
    const bool playing = m_clock.playing;
    logClockLine(u"bass_clock_set_rate from=%1 to=%2 while_playing=%3 chart_now=%4"_s.arg(
        QString::number(m_clock.rate, 'f', 3), QString::number(clamped, 'f', 3), flag(playing), seconds6(now)));
    m_clock.rate = clamped;
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (playing) {
        m_clock.anchorSecond = now;
        m_clock.elapsed.start();
        m_context.visualAnchorSecond = now;
        m_context.visualAnchorTimer.start();
        if (audio != nullptr)
            audio->setClockAnchor(m_context.activeTransaction, now, clamped);
    }
    // The beacon lines bracket each port call, so the last line written shows which call did not
    // return.
    beacon("ui/rate/qt_media_about_to_call");
    m_context.routeStageMediaRate("ui_rate_change", clamped);
    beacon("ui/rate/qt_media_returned");
    if (audio != nullptr) {
        if (playing) {
            beacon("ui/rate/bass_live_about_to_call");
            // Running audio gets the rate together with the chart second it takes effect at, the
            // same second the clock was anchored to.
            audio->applyPlaybackRateAtChartSecond(clamped, now);
            beacon("ui/rate/bass_live_returned");
        } else {
            beacon("ui/rate/bass_paused_about_to_call");
            audio->setBackgroundTrackPlaybackRate(clamped);
            beacon("ui/rate/bass_paused_returned");
            // Only a settled pause is brought up to date here. A pending start gets the new rate
            // through the restart below.
            if (!m_clock.startPending && !m_clock.lateVideoPending && !m_context.timeline.appliedNotes.isEmpty()) {
                beacon("ui/rate/bass_apply_paused_about_to_call");
                audio->applyPausedPreviewState(
                    m_context.timeline.appliedNotes, false, m_context.timingOffsets, m_clock.position, clamped);
                beacon("ui/rate/bass_apply_paused_returned");
            }
        }
    }
    m_preferences.persistSettings();
    // A prepared start was submitted with the old rate, so it is dropped and begun again from the
    // position stopPlayback stores. This also applies to running playback whose video is still
    // awaited.
    if (m_clock.startPending || m_clock.lateVideoPending) {
        beacon("ui/rate/restart_cycle_about_to_call");
        stopPlayback(true);
        startPlayback(true, m_clock.position);
        beacon("ui/rate/restart_cycle_returned");
    }
    beacon("ui/rate/exit reason=ok");
}

void PlaybackCoordinator::logChartSwitchGauge()
{
    // Without debug output nothing is counted either, so the sequence numbers only the switches
    // that were logged.
    if (!m_context.runtimeDebugOutput)
        return;
    const quint64 sequence = ++m_chartSwitchSequence;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/resource_gauge"_s,
        u"reason=chart_switch txn=%1 switch_seq=%2 difficulty=%3 inflight=%4 inflight_peak=%5 %6 %7"_s.arg(sequence)
            .arg(sequence)
            .arg(m_context.currentDifficulty)
            .arg(diag::inflightCount())
            .arg(diag::inflightPeak())
            .arg(diag::processResourceSummary(), sceneCacheDescription()));
    // Later figures are measured from this switch, under its sequence number.
    diag::setPlaybackResourceBaseline(diag::processPrivateBytes(), sequence);
}

void PlaybackCoordinator::logPauseGauge(quint64 transaction)
{
    if (!m_context.runtimeDebugOutput)
        return;
    const std::int64_t now = diag::processPrivateBytes();
    const std::int64_t atStart = diag::playStartPrivateBytes();
    // A negative reading means that no figure is available, and 0 is logged then. Otherwise bytes
    // become KB: a growth of 2097152 bytes gives 2048, and memory given back gives a negative
    // number.
    const std::int64_t grownKb = now >= 0 && atStart >= 0 ? (now - atStart) / 1024 : 0;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/resource_gauge"_s,
        u"reason=pause_exact txn=%1 d_play_kb=%2 inflight=%3 inflight_peak=%4 presents_in_play=%5 %6 %7"_s
            .arg(transaction)
            .arg(grownKb)
            .arg(diag::inflightCount())
            .arg(diag::inflightPeak())
            .arg(diag::presentsSinceBaseline())
            .arg(diag::processResourceSummary(), sceneCacheDescription()));
    // Moves the baseline to this pause, after the summary above was written against the previous
    // one.
    diag::setPlaybackResourceBaseline(now, transaction);
}

QString PlaybackCoordinator::sceneCacheDescription() const
{
    const PreviewCanvasPort* canvas = m_context.previewRuntime;
    // Without a canvas the text still has its field, with a dash as its value, so the log line
    // keeps its shape.
    return canvas != nullptr ? canvas->describeSceneCacheStats() : u"scene_revision=-"_s;
}

// Lets another mode decide about starts. canStartNow asks these hooks only during an export
// audition or in the latency sandbox: an empty gate lets each start pass, and the override runs
// once when the gate refuses. A second call replaces the first pair.
void PlaybackCoordinator::installPlaybackHooks(std::function<bool(bool, double)> gate, std::function<void()> override)
{
    m_context.playbackStartGate = std::move(gate);
    m_context.playbackStartOverride = std::move(override);
    m_context.playbackHooksInstalled = true;
}

// Clears the flag and both functions, which also releases whatever they captured.
void PlaybackCoordinator::clearPlaybackHooks()
{
    m_context.playbackHooksInstalled = false;
    m_context.playbackStartGate = {};
    m_context.playbackStartOverride = {};
}

} // namespace vorlane::runtime
