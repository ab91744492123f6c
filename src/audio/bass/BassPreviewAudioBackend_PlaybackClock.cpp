/*
 * Drives the preview transport through preparing, playing, pausing and seeking, and reports on its
 * clock. Starting has two steps: prepare positions a stopped session, then commit sets the running
 * flags and starts the voices. After a pause, m_pausedMode decides whether a later seek, reset or
 * state update may reuse the held transport or has to anchor it again at a new second.
 * m_currentChartSecond is the held position these paths share, and a dirty flag spans the changes
 * until the transport is marked ready. Fields under m_mutex are mostly copied out in a short lock
 * and used afterwards. The health snapshot is cached so the periodic status line can reuse its
 * track position.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "audio/bass/internal/BackendInternals.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "platform/audio/AudioEngine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

// NaN and both infinities become 0 as well as negatives, so -1.5 gives 0 and 2.25 passes
// unchanged. Targets go through here before they are compared or handed to the transport.
double positiveOr0(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

QString s6(double value)
{
    return QString::number(value, 'f', 6);
}

// Modes 1 and 2 are the ones the retained calls treat as resumable. Mode 0, like any unlisted
// value, prints as none.
QString modeName(qint32 mode)
{
    switch (mode) {
    case 1:
        return u"paused_exact"_s;
    case 2:
        return u"paused_anchored"_s;
    case 3:
        return u"invalidated"_s;
    default:
        return u"none"_s;
    }
}

// The values double as indexes into the name table in retainedActionName, so entries and names
// have to be added or reordered together.
enum RetainedAction {
    KeepPaused = 0,
    ResumeExact = 1,
    ResumeAnchored = 2,
    RepositionPaused = 3,
    RepositionAndResume = 4,
    AnchorPaused = 5,
    AnchorAndResume = 6,
};

QString retainedActionName(int action)
{
    static const char* const names[] = { "keep_paused", "resume_exact", "resume_anchored", "reposition_paused",
        "reposition_and_resume", "anchor_paused", "anchor_and_resume" };
    // The upper bound is the literal 6, tied to the last action. A number outside the range is
    // logged as keep_paused instead of reading past the table.
    return QString::fromLatin1(action >= 0 && action <= 6 ? names[action] : "keep_paused");
}

bool truthy(const QString& text)
{
    // Trimming and lowercasing make " Yes " count as true. An unset variable arrives as empty text
    // and is false.
    const QString t = text.trimmed().toLower();
    return t == u"1"_s || t == u"true"_s || t == u"yes"_s || t == u"on"_s;
}

} // namespace

// Retained state -------------------------------------------------------------------------

void BassPreviewAudioBackend::invalidateRetainedState(const char* reason)
{
    // The old mode is saved before the overwrite because the log line reports it. Mode 3 is not
    // resumable, so the next seek or reset takes the anchor path.
    const qint32 previous = m_pausedMode;
    m_retainedDirty = true;
    m_pausedMode = 3;
    logBackendOperation(3, u"reason=%1 previous=%2"_s.arg(QString::fromLatin1(reason), modeName(previous)));
}

// The reason is accepted for the reader of the call site but is not used. Marking twice has the
// same effect as once, and the flag stays set until markTransportReady clears it.
void BassPreviewAudioBackend::markRetainedDirty(const char*)
{
    m_retainedDirty = true;
}

void BassPreviewAudioBackend::markTransportReady(const char* reason)
{
    // The generation advances only when dirty state becomes ready. With generation 4, one dirty
    // mark followed by two ready calls ends at 5, not 6.
    if (!m_retainedDirty)
        return;
    m_retainedDirty = false;
    ++m_retainedGeneration;
    logBackendOperation(14, u"reason=%1 generation=%2"_s.arg(QString::fromLatin1(reason)).arg(m_retainedGeneration),
        false);
}

// State 0 means no track, 1 a loaded one and 2 a loaded one whose file has vanished from disk.
// State 2 survives a refresh for as long as a sample is present, so the finding of
// checkTrackOnDisk is not overwritten with 1.
void BassPreviewAudioBackend::refreshTrackState()
{
    if (m_trackSample == nullptr)
        m_trackState = 0;
    else if (m_trackState != 2)
        m_trackState = 1;
}

void BassPreviewAudioBackend::checkTrackOnDisk()
{
    // The logged flag is tested before the file lookup, so once a loss has been recorded the disk
    // is not queried again. The sample itself is left alone: a missing file changes the reported
    // state, not the playback.
    if (m_trackSample == nullptr || m_trackPath.isEmpty() || m_trackMissingLogged || QFileInfo::exists(m_trackPath))
        return;
    m_trackMissingLogged = true;
    m_trackState = 2;
    logAudioLine(u"bgm_disk_missing_after_load path=%1 txn=%2"_s.arg(m_trackPath, QString::number(m_transactionId)));
}

qint32 BassPreviewAudioBackend::pausedTransportMode() const
{
    return m_pausedMode;
}

qint32 BassPreviewAudioBackend::backgroundTrackState() const
{
    return m_trackState;
}

// Forgets the prepared start without touching any voice, so a caller that also wants silence has
// to stop the session itself, as cancel does.
void BassPreviewAudioBackend::clearPreparedTransaction()
{
    m_prepared = false;
    m_preparedResume = false;
    m_preparedStartSecond = 0.0;
}

double BassPreviewAudioBackend::preparedOrCurrentChartSecond() const
{
    // Between prepare and commit the prepared start takes precedence, since commit is the step
    // that copies it into m_currentChartSecond.
    return m_prepared ? m_preparedStartSecond : m_currentChartSecond;
}

// Transactions ------------------------------------------------------------------------------

double BassPreviewAudioBackend::preparePreviewPlaybackTransaction(double startSecond, bool resume, double rate)
{
    logging::OperationScope scope("BassPreviewAudioBackend::preparePreviewPlaybackTransaction");
    QElapsedTimer timer;
    timer.start();
    // Marked before anything can fail, so an early return leaves the state dirty. The matching
    // markTransportReady runs only once every step has finished.
    markRetainedDirty("prepare_preview_playback");
    // When the engine cannot start, the caller gets its own value back unclamped and this call
    // does not set m_prepared, which commit requires.
    if (!initializeAudioEngine())
        return startSecond;
    // A requested rebuild waits until the next prepare. It runs ahead of the rate and position
    // steps so that those act on the reinitialized assets.
    if (m_rebuildOutputOnNextPlay) {
        initializeAssets();
        m_rebuildOutputOnNextPlay = false;
        logAudioLine(u"bass_output_rebuild_on_explicit_play txn=%1"_s.arg(m_transactionId));
    }
    // Any earlier paused mode ends here; from now on the prepared fields describe the transport.
    m_pausedMode = 0;
    setBackgroundTrackPlaybackRate(rate);
    stopPlaybackSession();
    applyTrackRate();
    resetTransportAnchor(startSecond);
    positionBackgroundTrack("prepare_preview_playback", false, positiveOr0(startSecond));
    // The flag is the inverse of resume, in step with commit, which drains the events at the start
    // second only for a fresh start.
    resetCursor(positiveOr0(startSecond), !resume);
    pauseTouchholdVoices();
    m_prepared = true;
    m_preparedResume = resume;
    m_preparedStartSecond = positiveOr0(startSecond);
    if (logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed)) {
        // Lists at most eight groups from the cursor on. The clamp allows a cursor at the end,
        // which prints nothing; with 10 groups and the cursor at 7, groups 7, 8 and 9 appear.
        const qsizetype first = std::clamp<qsizetype>(m_nextGroupIndex, 0, m_schedule.size());
        for (qsizetype i = first; i < std::min<qsizetype>(m_schedule.size(), first + 8); ++i) {
            QStringList signature;
            for (const SfxEvent& event : m_schedule.events(i))
                signature.append(u"e:"_s + event.key);
            for (const SfxSchedule::Hit& hit : m_schedule.hits(i))
                signature.append(u"a:%1#%2"_s.arg(m_schedule.key(hit)).arg(hit.count));
            // The lead is in chart time and not scaled by the rate: a group at 2.5 with a start of
            // 2.0 shows 500.000 ms.
            logAudioLine(u"bass_prepare_event txn=%1 idx=%2 second=%3 lead_ms=%4 signature=%5"_s.arg(m_transactionId)
                    .arg(i)
                    .arg(s6(m_schedule.time(i)),
                        QString::number((m_schedule.time(i) - m_preparedStartSecond) * 1000.0, 'f', 3),
                        signature.join(u'|')));
        }
    }
    logAudioLine(u"bass_prepare txn=%1 start=%2 resume=%3 rate=%4 groups=%5"_s.arg(m_transactionId)
            .arg(s6(m_preparedStartSecond))
            .arg(resume ? 1 : 0)
            .arg(QString::number(m_trackRate, 'f', 3))
            .arg(m_schedule.size()));
    logBackendOperation(6, u"elapsed_ms=%1 start=%2 resume=%3 rate=%4 groups=%5"_s.arg(timer.elapsed())
            .arg(s6(m_preparedStartSecond))
            .arg(resume ? 1 : 0)
            .arg(QString::number(m_trackRate, 'f', 3))
            .arg(m_schedule.size()));
    markTransportReady("prepare_preview_playback");
    return m_preparedStartSecond;
}

void BassPreviewAudioBackend::commitPreparedPreviewPlayback()
{
    logging::OperationScope scope("BassPreviewAudioBackend::commitPreparedPreviewPlayback");
    // Without a prepare or a master mixer nothing starts. In the mixer case the prepared values
    // are kept, because the clearing at the end is not reached.
    if (!m_prepared || m_masterMixer == 0)
        return;
    m_running = true;
    m_playbackRunning = true;
    // The release store pairs with the acquire load in audioHealthSnapshot.
    m_transportRunning.store(true, std::memory_order_release);
    m_currentChartSecond = m_preparedStartSecond;
    // A track still waiting for its start, or already past its end, is not started here. The
    // playing flag is set only after the voice has been resumed.
    if (m_trackSample != nullptr && !m_trackPendingStart && !m_trackPastEnd) {
        resumeSampleVoice(m_trackSample);
        {
            const QMutexLocker lock(&m_mutex);
            m_trackPlaying = true;
        }
        logAudioLine(u"bass_sample_play kind=bgm rate_at_play=%1 offset_sec=%2 reason=commit"_s.arg(
            QString::number(m_trackRate, 'f', 3), s6(trackMixerPositionSeconds())));
    }
    // A fresh start handles events due at the start second right away. A resumed one skips this,
    // so they are not drained again at the point where playback stopped.
    if (!m_preparedResume)
        drainSchedulerEvents(m_preparedStartSecond);
    restoreTouchholdVoices(m_preparedStartSecond);
    anchorScheduler(m_preparedStartSecond);
    checkTrackOnDisk();
    logAudioLine(u"bass_play txn=%1 start=%2 rate=%3 resume=%4 bg_pending=%5"_s.arg(m_transactionId)
            .arg(s6(m_preparedStartSecond), QString::number(m_trackRate, 'f', 3))
            .arg(m_preparedResume ? 1 : 0)
            .arg(m_trackPendingStart ? 1 : 0));
    // Has to come last, since the steps above still read the prepared second and the resume flag.
    clearPreparedTransaction();
}

void BassPreviewAudioBackend::cancelPreparedPreviewPlayback()
{
    logging::OperationScope scope("BassPreviewAudioBackend::cancelPreparedPreviewPlayback");
    // Commit clears m_prepared, so a cancel that arrives after it returns here and does not stop
    // the running playback.
    if (!m_prepared)
        return;
    stopPlaybackSession();
    clearPreparedTransaction();
}

double BassPreviewAudioBackend::startPreviewPlaybackTransaction(double startSecond, bool resume, double rate)
{
    logging::OperationScope scope("BassPreviewAudioBackend::startPreviewPlaybackTransaction");
    // Returned as prepare gave it: the clamped start on success, or the caller's raw value when
    // the engine failed to start.
    const double second = preparePreviewPlaybackTransaction(startSecond, resume, rate);
    commitPreparedPreviewPlayback();
    return second;
}

PausePreviewResult BassPreviewAudioBackend::pausePreviewPlayback()
{
    return pausePreviewPlaybackTransaction();
}

PausePreviewResult BassPreviewAudioBackend::pausePreviewPlaybackTransaction()
{
    logging::OperationScope scope("BassPreviewAudioBackend::pausePreviewPlaybackTransaction");
    PausePreviewResult result;
    result.hasBackgroundTrack = m_trackSample != nullptr;
    // The last known second is the fallback whenever the track cannot supply a position: no track,
    // not running, or start still pending.
    result.second = m_currentChartSecond;
    bool pending = false;
    double offset = 0.0;
    {
        const QMutexLocker lock(&m_mutex);
        pending = m_trackPendingStart;
        offset = m_trackOffsetSeconds;
    }
    if (m_running && m_trackSample != nullptr && !pending) {
        // The mixer position counts from the start of the track, so the offset is removed to get
        // chart time: 12.5 with an offset of 0.5 gives 12.0. A negative or non-finite result is
        // ignored and the fallback stands.
        const double s = trackMixerPositionSeconds() - offset;
        if (std::isfinite(s) && s >= 0.0)
            result.second = s;
    }
    // Stored before suspending, so the transport is suspended with the position just measured
    // already in place. The mode is read after suspending, so the result carries the mode that
    // then applies.
    m_currentChartSecond = result.second;
    if (m_running)
        suspendTransport();
    result.pausedMode = m_pausedMode;
    result.trackState = m_trackState;
    return result;
}

double BassPreviewAudioBackend::resumeRetainedPreviewPlaybackTransaction()
{
    logging::OperationScope scope("BassPreviewAudioBackend::resumeRetainedPreviewPlaybackTransaction");
    // In modes other than 1 and 2 nothing is started, and the caller simply gets the held second
    // back.
    if (m_pausedMode == 1 || m_pausedMode == 2)
        resumeTransport("retained_resume");
    return m_currentChartSecond;
}

double BassPreviewAudioBackend::seekRetainedPreviewPlaybackTransaction(double target, bool continuePlayback)
{
    logging::OperationScope scope("BassPreviewAudioBackend::seekRetainedPreviewPlaybackTransaction");
    const double held = positiveOr0(m_currentChartSecond);
    const double x = positiveOr0(target);
    // Two milliseconds or less count as the same place: from 10.0, a target of 10.0015 is the same
    // second and 10.003 is not.
    const bool same = std::abs(held - x) <= 0.002;
    const bool resumable = m_pausedMode == 1 || m_pausedMode == 2;
    int action = AnchorPaused;
    // Example: held at 10.0 in mode 1, a continuing seek to 10.001 is ResumeExact, and in mode 2
    // ResumeAnchored. A target of 20.0 gives RepositionAndResume instead. In mode 0 or 3 the
    // distance does not matter and the transport is anchored afresh.
    if (same && resumable)
        action = continuePlayback ? (m_pausedMode == 1 ? ResumeExact : ResumeAnchored) : KeepPaused;
    else if (resumable)
        action = continuePlayback ? RepositionAndResume : RepositionPaused;
    else
        action = continuePlayback ? AnchorAndResume : AnchorPaused;
    logBackendOperation(10, u"mode=%1 action=%2 target=%3 continue=%4 same_second=%5"_s.arg(
        modeName(m_pausedMode), retainedActionName(action), s6(x)).arg(continuePlayback ? 1 : 0).arg(same ? 1 : 0),
        false);
    const char* reason = continuePlayback ? "retained_seek_resume" : "retained_seek_paused";
    switch (action) {
    // Both actions share the repositioning call, so even a target within the tolerance is passed
    // on; the difference shows only in the logged name.
    case KeepPaused:
    case RepositionPaused:
        repositionPausedTransport(x, reason);
        break;
    // The target is not applied here. Playback continues from the held position, which may differ
    // from the request by up to 2 ms.
    case ResumeExact:
    case ResumeAnchored:
        resumeTransport(reason);
        break;
    case RepositionAndResume:
        // Repositioning has to precede the resume, or playback would start from the old second.
        repositionPausedTransport(x, reason);
        resumeTransport(reason);
        break;
    case AnchorPaused:
        // Anchoring sits between the dirty mark and the ready mark, so the generation advances
        // once for the whole change.
        markRetainedDirty(reason);
        anchorTransport(x, reason);
        markTransportReady("retained_seek_paused_anchor");
        break;
    case AnchorAndResume:
        markRetainedDirty(reason);
        anchorTransport(x, reason);
        resumeTransport(reason);
        break;
    }
    return m_currentChartSecond;
}

void BassPreviewAudioBackend::resetRetainedPreviewPlaybackTransaction(double target)
{
    logging::OperationScope scope("BassPreviewAudioBackend::resetRetainedPreviewPlaybackTransaction");
    const double x = positiveOr0(target);
    const bool same = std::abs(positiveOr0(m_currentChartSecond) - x) <= 0.002;
    const bool resumable = m_pausedMode == 1 || m_pausedMode == 2;
    // Uses the same tolerance as the retained seek but picks only paused actions, so a reset does
    // not itself resume playback. Whether the second matches affects just the logged action name.
    const int action = resumable ? (same ? KeepPaused : RepositionPaused) : AnchorPaused;
    logBackendOperation(11, u"mode=%1 action=%2 target=%3 same_second=%4"_s.arg(
        modeName(m_pausedMode), retainedActionName(action), s6(x)).arg(same ? 1 : 0), false);
    if (action == AnchorPaused) {
        markRetainedDirty("retained_reset");
        anchorTransport(x, "retained_reset");
        markTransportReady("retained_reset_anchor");
    } else {
        repositionPausedTransport(x, "retained_reset");
    }
}

void BassPreviewAudioBackend::clearRetainedPreviewPlaybackTransaction()
{
    logging::OperationScope scope("BassPreviewAudioBackend::clearRetainedPreviewPlaybackTransaction");
    // Only the mode is dropped; the held second stays. The next retained seek or reset therefore
    // anchors instead of repositioning.
    m_pausedMode = 0;
}

void BassPreviewAudioBackend::applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool force, double second,
    double rate, const PreviewTimingSettings& timing)
{
    logging::OperationScope scope("BassPreviewAudioBackend::applyPausedPreviewState");
    // A start prepared earlier must not survive a paused update; with it cleared, a later commit
    // returns without playing.
    clearPreparedTransaction();
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
    // A NaN or infinite rate counts as unchanged, so by itself it does not cause a rebuild.
    const bool rateSame = !std::isfinite(rate) || std::abs(m_timelineRate - rate) <= 1e-6;
    // Notes are compared by count alone. A caller whose edit keeps the count, such as moving one
    // note, has to pass force to get the timeline rebuilt. Offsets must match within 1e-9.
    const bool reuse = !force && notes.size() == m_markers.size() && rateSame
        && close(timing.audioOffsetSeconds, m_timing.audioOffsetSeconds)
        && close(timing.displayOffsetSeconds, m_timing.displayOffsetSeconds)
        && close(timing.judgeOffsetSeconds, m_timing.judgeOffsetSeconds)
        && close(timing.answerOffsetSeconds, m_timing.answerOffsetSeconds);
    if (!reuse) {
        markRetainedDirty("apply_paused_state_invalidated");
        rebuildTimeline(notes, timing, rate);
    }
    bool pending = false;
    double offset = 0.0;
    {
        const QMutexLocker lock(&m_mutex);
        pending = m_trackPendingStart;
        offset = m_trackOffsetSeconds;
    }
    // A started track supplies the real position from the mixer; without one, or while its start
    // is pending, the held second is used.
    const double h = m_trackSample != nullptr && !pending ? trackMixerPositionSeconds() - offset
                                                          : positiveOr0(m_currentChartSecond);
    const double x = positiveOr0(second);
    if (reuse && (m_pausedMode == 1 || m_pausedMode == 2)) {
        // Within 2 ms only the stored second is updated and the voices are not moved. With the
        // track at 5.001 and a request for 5.0, the transport stays put and 5.0 is recorded.
        if (std::abs(h - x) <= 0.002) {
            m_currentChartSecond = x;
            logBackendOperation(11, u"action=reuse mode=%1 second=%2"_s.arg(modeName(m_pausedMode), s6(x)), false);
            markTransportReady("apply_paused_state_reuse");
        } else {
            repositionPausedTransport(x, "apply_paused_state");
        }
        return;
    }
    // Reached after a rebuild, or when the paused mode is not resumable; either way there is no
    // held transport to reuse.
    anchorTransport(x, "apply_paused_state");
    markTransportReady("apply_paused_state_anchor");
}

// Clock and health --------------------------------------------------------------------

AudioHealthSnapshot BassPreviewAudioBackend::audioHealthSnapshot()
{
    logging::OperationScope scope("BassPreviewAudioBackend::audioHealthSnapshot");
    AudioHealthSnapshot health;
    // Taking a snapshot has side effects: it empties the glitch queue and services the scheduler,
    // even while the transport is stopped.
    if (m_engineReady) {
        drainOutputGlitches();
        serviceScheduler(false, m_currentChartSecond);
    }
    if (m_engineReady && m_transportRunning.load(std::memory_order_acquire)) {
        // BASS numbers its activity states 0 to 4, with 0 for stopped and 1 for playing. Shifting
        // by one keeps 0 for an unrecognized state, so stopped becomes 1 and playing 2.
        const auto activity = [](std::uint32_t state) { return quint8(state <= 4 ? state + 1 : 0); };
        if (m_masterMixer != 0)
            health.mixerActive = activity(BASS_ChannelIsActive(m_masterMixer));
        if (m_trackSample != nullptr && m_trackSample->source != 0)
            health.trackActive = activity(BASS_Mixer_ChannelIsActive(m_trackSample->source));
        EngineInfo info;
        if (BASS_GetInfo(&info)) {
            health.minBufferMs = info.minbuf;
            health.initLatencyMs = info.latency;
            health.deviceFreq = info.freq;
        }
        health.configBufferMs = BASS_GetConfig(BASS_CONFIG_BUFFER);
        health.updatePeriodMs = BASS_GetConfig(BASS_CONFIG_UPDATEPERIOD);
        health.updateThreads = BASS_GetConfig(BASS_CONFIG_UPDATETHREADS);
        if (m_masterMixer != 0) {
            // With a null buffer and this flag BASS only reports how many bytes are buffered and
            // consumes none. On an error both buffer fields keep their defaults. For 44.1 kHz
            // 16-bit stereo, 17640 bytes come to 100 ms.
            const std::uint32_t bytes = BASS_ChannelGetData(m_masterMixer, nullptr, BASS_DATA_AVAILABLE);
            if (bytes != kError32) {
                health.bufferedBytes = bytes;
                health.bufferedMs = qint64(BASS_ChannelBytes2Seconds(m_masterMixer, bytes) * 1000.0);
            }
        }
        if (m_trackSample != nullptr && m_trackSample->source != 0)
            health.trackMixerSeconds = trackMixerPositionSeconds();
    }
    health.wallMs = QDateTime::currentMSecsSinceEpoch();
    health.trackCycle = m_trackCycle;
    health.rate = m_trackRate;
    // logAudioStatus reads the track position and wall time from this copy, so its track figures
    // are as old as the last snapshot.
    m_lastHealthSnapshot = health;
    return health;
}

void BassPreviewAudioBackend::drainOutputGlitches()
{
    const bool logOn = logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
    OutputGlitchEvent event;
    // Events are popped even with logging off, so old ones do not pile up and appear later. The
    // kSlots limit ends the loop even if new events keep arriving meanwhile.
    for (int n = 0; n < OutputGlitchDetector::kSlots && m_glitchDetector.pop(&event); ++n) {
        if (logOn)
            logAudioLine(outputGlitchLine(event, m_transactionId, m_glitchDetector.sampleRate));
    }
    // Taken regardless of the log switch, so that losses from a silent period are not reported
    // once logging is turned on.
    const quint64 lost = m_glitchDetector.takeDropped();
    if (lost != 0 && logOn)
        logAudioLine(u"bass_output_glitch_dropped txn=%1 count=%2"_s.arg(m_transactionId).arg(lost));
}

void BassPreviewAudioBackend::logAudioStatus(double authoritative, double fallback)
{
    if (!logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed))
        return;
    double interval = 1.0;
    // The diagnostic variable shortens the default interval of one second. A sample setting of 40
    // gives 0.04 s; a missing, non-numeric or non-positive one gives 0.25 s.
    if (truthy(qEnvironmentVariable("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG"))) {
        bool ok = false;
        const int ms = qEnvironmentVariable("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG_SAMPLE_MS").trimmed().toInt(&ok);
        interval = ok && ms > 0 ? ms / 1000.0 : 0.25;
    }
    interval = std::max(interval, 0.001);
    // The throttle runs on chart time, not wall time. With the last line at 10.0 and an interval
    // of 1.0, 10.4 is suppressed and 11.0 logged; a jump back to 9.0 is logged at once. A negative
    // stored second disables the throttle for that call.
    if (m_lastStatusChartSecond >= 0.0 && authoritative - m_lastStatusChartSecond >= 0.0
        && authoritative - m_lastStatusChartSecond < interval)
        return;
    m_lastStatusChartSecond = authoritative;

    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The decode position runs ahead of what is heard by the amount buffered. It is logged as -1
    // when there is no mixer or the query fails.
    const std::uint64_t decode
        = m_masterMixer != 0 ? BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE) : kError64;
    const qint64 decodePosition = decode == kError64 ? -1 : qint64(decode);
    const qint64 wallMs = m_lastHealthSnapshot.wallMs;
    const qint64 rawAge = wallMs >= 1 ? QDateTime::currentMSecsSinceEpoch() - wallMs : -1;
    const bool track = m_trackSample != nullptr;

    qint32 next = 0;
    double nextSecond = -1.0;
    qint32 lastTrigger = -1;
    double lastTriggerSecond = -1.0;
    qint32 triggered = 0;
    bool trackPending = false;
    double offset = 0.0;
    bool active = false;
    double scheduled = nan;
    std::uint32_t armedSync = 0;
    qint32 armedGroup = -1;
    quint32 armedAction = 0;
    double armedLead = nan;
    qint64 lastTriggerNs = 0;
    {
        // One lock covers all these copies, so the cursor, last trigger and armed sync belong to
        // the same moment. The line is built after the lock is released, which keeps string work
        // out of it.
        const QMutexLocker lock(&m_mutex);
        next = m_nextGroupIndex;
        if (next >= 0 && next < m_schedule.size())
            nextSecond = m_schedule.time(next);
        lastTrigger = m_lastTriggerGroupIndex;
        lastTriggerSecond = m_lastTriggerSecond;
        triggered = m_triggeredCount;
        trackPending = m_trackPendingStart;
        offset = m_trackOffsetSeconds;
        active = m_schedulerActive;
        // Without an active scheduler or a valid decode position this stays NaN, and the scheduler
        // delta and next due time become NaN with it.
        if (active && decodePosition >= 0)
            scheduled = schedulerChartSecondLocked(decode);
        armedSync = m_armedSync;
        armedGroup = m_armedGroupIndex;
        armedAction = m_armedAction;
        if (armedSync != 0)
            armedLead = armedLeadMilliseconds(m_armedSyncPosition, decodePosition, armedAction, m_mixerBytesPerSecond);
        lastTriggerNs = m_lastTriggerNs;
    }
    const double raw = track ? m_lastHealthSnapshot.trackMixerSeconds : -1.0;
    // Example: raw 12.5, offset 0.5 and authoritative 11.98 give chart 12.0 and expected raw
    // 12.48. The line then shows bgm_delta_ms as -20 and bgm_raw_delta_ms as +20, because the two
    // differences are taken in opposite directions.
    const double chart = track ? raw - offset : -1.0;
    const double rawExpected = track ? offset + authoritative : -1.0;
    const double schedulerDelta = std::isfinite(scheduled) ? (scheduled - authoritative) * 1000.0 : nan;
    // Dividing by the rate turns chart distance into real time: one chart second at rate 2 is due
    // in 500 ms. The floor of 0.25 avoids dividing by zero.
    const double nextDue = std::isfinite(scheduled) && nextSecond >= 0.0
        ? (nextSecond - scheduled) / std::max(m_trackRate, 0.25) * 1000.0
        : nan;
    // A stored time of 0 means there is no trigger to measure from, and the age is logged as -1.
    const double triggerAge
        = lastTriggerNs >= 1 ? double(detail::steadyClockNowNs() - lastTriggerNs) / 1e6 : -1.0;
    const auto fixed = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
    // Each value is matched to its key purely by position, so an insertion or removal has to be
    // made at the same place in both lists.
    const QStringList values {
        QString::number(m_transactionId),
        s6(authoritative),
        s6((authoritative - m_anchorChartSecond) / std::max(m_anchorRate, 0.25)),
        s6(raw),
        s6(chart),
        s6(fallback),
        fixed((authoritative - fallback) * 1000.0, 3),
        QString::number(next),
        s6(nextSecond),
        QString::number(lastTrigger),
        s6(lastTriggerSecond),
        QString::number(triggered),
        fixed(m_trackRate, 3),
        rateModeName(track ? m_trackSample->rateMode : SampleRateMode::None),
        fixed(track ? (authoritative - chart) * 1000.0 : 0.0, 3),
        s6(rawExpected),
        fixed(track ? (raw - rawExpected) * 1000.0 : 0.0, 3),
        s6(offset),
        s6(track ? m_trackSample->lengthSeconds : -1.0),
        QString::number(m_trackPlaying ? 1 : 0),
        QString::number(trackPending ? 1 : 0),
        QString::number(m_running ? 1 : 0),
        modeName(m_pausedMode),
        fixed(interval * 1000.0, 3),
        QString::number(armedGroup),
        armedActionName(armedAction),
        QString::number(rawAge),
        QString::number(active ? 1 : 0),
        s6(scheduled),
        fixed(schedulerDelta, 1),
        QString::number(decodePosition),
        QString::number(armedSync),
        fixed(armedLead, 1),
        fixed(nextDue, 1),
        QString::number(m_deferredSync.load(std::memory_order_acquire)),
        fixed(triggerAge, 0),
        QString::number(m_inlineCount.load(std::memory_order_relaxed)),
        QString::number(m_skippedCount.load(std::memory_order_relaxed)),
        QString::number(m_watchdogCount.load(std::memory_order_relaxed)),
        QString::number(m_deferredCount.load(std::memory_order_relaxed)),
    };
    static const char* const keys[] = { "txn", "auth", "mixer", "bgm_raw", "bgm_chart", "fallback", "drift_ms",
        "next_group_idx", "next_group_second", "last_trigger_idx", "last_trigger_second", "triggered_count", "rate",
        "speed_mode", "bgm_delta_ms", "bgm_raw_expected", "bgm_raw_delta_ms", "bgm_offset", "bgm_len", "bgm_running",
        "bgm_pending", "master_running", "retained_mode", "status_interval_ms", "armed_group_idx", "armed_action",
        "bgm_raw_age_ms", "sched_active", "sched_chart", "sched_delta_ms", "decode_pos", "armed_sync",
        "armed_lead_ms", "next_due_ms", "deferred_sync", "last_trigger_age_ms", "inline", "skipped", "watchdog",
        "deferred_count" };
    // Checks the number of keys only. The value list is sized at run time and drives the loop, so
    // it too must hold no more than 40 entries.
    static_assert(std::size(keys) == 40);
    QString line = u"bass_status"_s;
    for (qsizetype i = 0; i < values.size(); ++i)
        line += u' ' + QLatin1StringView(keys[i]) + u'=' + values.at(i);
    logAudioLine(line);
}

} // namespace vorlane::preview_audio
