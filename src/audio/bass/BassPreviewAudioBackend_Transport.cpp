/*
 * Moves the playback transport and its mixer voices between running, paused and repositioned
 * states. Chart time becomes track time by adding m_trackOffsetSeconds, and that sum decides
 * whether the track is cued, held for a later start or treated as finished. Transport changes
 * follow one order: disarm the scheduler, move or pause the voices, update the state, then anchor
 * the scheduler again if the transport runs. Voices are silenced by the mixer pause flag, so a
 * paused voice keeps its position. The flags describing the track are written here under m_mutex,
 * while m_pausedMode tells a later resume how the transport was halted.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "platform/audio/AudioEngine.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

// Formats into a fixed 240-byte buffer, so text beyond 239 characters is cut off rather than
// overflowing. Arguments pass through C varargs and must match the printf specifiers exactly.
template <typename... Args> void crumb(const char* format, Args... args)
{
    char line[240];
    std::snprintf(line, sizeof line, format, args...);
    logging::appendStartupBeaconLine(line);
}

// Maps NaN, infinities and negative seconds to 0, so an anchor built from the result is a finite,
// non-negative time.
double positiveOr0(double value)
{
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

QString s6(double value)
{
    return QString::number(value, 'f', 6);
}

// A voice counts as usable when both of its handles exist. The voice helpers below test this
// first, which lets callers pass null or half-built samples without checking.
bool attached(const BassSample* sample)
{
    return sample != nullptr && sample->source != 0 && sample->resampler != 0;
}

} // namespace

// Voices ------------------------------------------------------------------------------

void BassPreviewAudioBackend::pauseSampleVoice(BassSample* sample)
{
    if (!attached(sample))
        return;
    // Passing the flag as both value and mask sets it and leaves the channel's other flags
    // unchanged.
    if (BASS_Mixer_ChannelFlags(sample->source, BASS_MIXER_CHAN_PAUSE, BASS_MIXER_CHAN_PAUSE) == kError32)
        logBassError("sample_pause/set_pause_flag");
    if (sample->kind == u"bgm"_s) {
        // This counter lives on the sample and advances with each bgm pause; m_trackCycle is a
        // separate count, advanced when the track is positioned or its rate changes live.
        ++sample->cycle;
        logAudioLine(u"bass_sample_pause kind=%1 cycle=%2 pause_bgm_raw=%3"_s.arg(sample->kind)
                .arg(sample->cycle)
                .arg(s6(trackMixerPositionSeconds())));
    }
}

void BassPreviewAudioBackend::resumeSampleVoice(BassSample* sample)
{
    // A zero value with the pause bit in the mask clears that bit, so the voice continues from
    // wherever it was paused or last seeked.
    if (!attached(sample))
        return;
    if (BASS_Mixer_ChannelFlags(sample->source, 0, BASS_MIXER_CHAN_PAUSE) == kError32)
        logBassError("sample_play/clear_pause_flag");
}

// Pauses first and then rewinds, so the voice is silent before it jumps and a later resume plays
// from its beginning.
void BassPreviewAudioBackend::stopSampleVoice(BassSample* sample)
{
    if (!attached(sample))
        return;
    if (BASS_Mixer_ChannelFlags(sample->source, BASS_MIXER_CHAN_PAUSE, BASS_MIXER_CHAN_PAUSE) == kError32)
        logBassError("sample_stop/set_pause_flag");
    if (!BASS_Mixer_ChannelSetPosition(sample->source, 0, BASS_POS_BYTE))
        logBassError("sample_stop/seek_zero");
}

// Moves the voice without touching its pause flag; callers decide separately whether it sounds.
void BassPreviewAudioBackend::seekSampleVoice(BassSample* sample, double seconds)
{
    if (!attached(sample))
        return;
    double target = std::isfinite(seconds) ? seconds : 0.0;
    // The target is held within the sample: with a length of 10, a request for 12.5 becomes 10 and
    // -1 becomes 0. If the length is not positive, there is no range to clamp to and the voice
    // goes to 0.
    target = sample->lengthSeconds > 0.0 ? std::max(0.0, std::min(target, sample->lengthSeconds)) : 0.0;
    if (!BASS_ChannelSetPosition(sample->source, BASS_ChannelSeconds2Bytes(sample->source, target), BASS_POS_BYTE))
        logBassError("sample_set_current_sec");
}

void BassPreviewAudioBackend::stopAllSampleVoices()
{
    // Slot 11 is handled through m_touchHoldSample instead of the m_effects entry. Empty slots are
    // harmless because stopSampleVoice ignores null.
    for (size_t i = 0; i < 13; ++i)
        stopSampleVoice(i == 11 ? m_touchHoldSample : m_effects[i].get());
    stopSampleVoice(m_trackSample);
    // With every voice rewound, no hold owns the touch-hold voice any longer; -1 marks that.
    m_touchholdOwner = -1;
}

// Position in track time, without the chart offset. An unattached track also yields 0.0, so zero
// alone does not prove that the track is at its start.
double BassPreviewAudioBackend::trackMixerPositionSeconds() const
{
    if (!attached(m_trackSample))
        return 0.0;
    return BASS_ChannelBytes2Seconds(
        m_trackSample->source, BASS_Mixer_ChannelGetPosition(m_trackSample->source, BASS_POS_BYTE));
}

// Track positioning ----------------------------------------------------------------------

void BassPreviewAudioBackend::positionBackgroundTrack(const char* reason, bool transport, double c)
{
    // Cues the track for chart second c and leaves it paused in every branch; a caller that wants
    // sound must resume it afterwards. Voice calls come before m_mutex is taken, and the flags are
    // then updated together so that a reader holding the lock sees one consistent state.
    QElapsedTimer timer;
    timer.start();
    const QString why = QString::fromLatin1(reason);
    if (m_trackSample == nullptr) {
        const QMutexLocker lock(&m_mutex);
        m_trackPastEnd = m_trackPlaying = m_trackPendingStart = false;
        logBackendOperation(7, u"reason=%1 second=%2 elapsed_ms=%3 has_bgm=0"_s.arg(why, s6(c)).arg(timer.elapsed()),
            !transport);
        return;
    }
    ++m_trackCycle;
    // Clears the loop flag so that the track ends instead of wrapping, which the past-end handling
    // relies on.
    if (attached(m_trackSample) && BASS_ChannelFlags(m_trackSample->source, 0, BASS_SAMPLE_LOOP) == kError32)
        logBassError("sample_set_loop");
    // Track time for the requested chart time. With an offset of -1.5, chart second 0.5 gives raw
    // = -1.0, meaning that the track starts one second later.
    const double raw = m_trackOffsetSeconds + c;
    const double length = m_trackSample->lengthSeconds;
    if (raw < 0.0) {
        seekSampleVoice(m_trackSample, 0.0);
        pauseSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPastEnd = m_trackPlaying = false;
        m_trackPendingStart = true;
        // The chart second at which raw reaches zero. Continuing the example, 0.5 - (-1.0) = 1.5,
        // which is the negated offset.
        m_trackPendingSecond = c - raw;
        logBackendOperation(7, u"reason=%1 second=%2 raw=%3 elapsed_ms=%4 pending_start=1 pending_second=%5"_s
                .arg(why, s6(c), s6(raw))
                .arg(timer.elapsed())
                .arg(s6(m_trackPendingSecond)),
            !transport);
    } else if (std::isfinite(length) && length > 0.0 && raw >= length) {
        // Nothing is left to play, so the voice is paused without a seek and m_trackPastEnd keeps
        // the start and resume paths from unpausing it.
        pauseSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPastEnd = true;
        m_trackPlaying = m_trackPendingStart = false;
        logBackendOperation(7,
            u"reason=%1 second=%2 raw=%3 elapsed_ms=%4 past_end=1"_s.arg(why, s6(c), s6(raw)).arg(timer.elapsed()),
            !transport);
    } else {
        seekSampleVoice(m_trackSample, raw);
        pauseSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPastEnd = m_trackPlaying = m_trackPendingStart = false;
        m_trackPendingSecond = c;
        logBackendOperation(7,
            u"reason=%1 second=%2 raw=%3 elapsed_ms=%4 pending_start=0"_s.arg(why, s6(c), s6(raw)).arg(timer.elapsed()),
            !transport);
    }
}

// Stores the offset for later conversions; the track itself is not seeked here. Retained state is
// dropped only when the change exceeds a microsecond, so setting the same value again costs
// nothing.
void BassPreviewAudioBackend::setBackgroundTrackOffset(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    if (std::abs(seconds - m_trackOffsetSeconds) > 1e-6)
        invalidateRetainedState("background_track_offset_changed");
    const QMutexLocker lock(&m_mutex);
    m_trackOffsetSeconds = seconds;
}

void BassPreviewAudioBackend::setBackgroundTrackPlaybackRate(double rate)
{
    // Clamping before the comparison means that an out-of-range request equal to the current rate
    // after clamping does not invalidate anything.
    rate = clampTrackRate(rate);
    crumb("audio/rate/bass_paused_enter from=%.3f to=%.3f has_bgm=%d", m_trackRate, rate,
        m_trackSample != nullptr ? 1 : 0);
    if (std::abs(rate - m_trackRate) > 1e-6)
        invalidateRetainedState("background_track_rate_changed");
    m_trackRate = rate;
    applyTrackRate();
    crumb("audio/rate/bass_paused_exit");
}

void BassPreviewAudioBackend::applyTrackRate()
{
    if (m_trackSample != nullptr)
        m_trackSample->applySpeed(m_trackRate);
}

// Changes speed during playback while keeping chart second c fixed. The track is paused, given the
// new speed, seeked to match c and then resumed, so the speed change and the jump happen while it
// is silent.
void BassPreviewAudioBackend::applyPlaybackRateAtChartSecond(double rate, double c)
{
    logging::OperationScope scope("BassPreviewAudioBackend::applyPlaybackRateAtChartSecond");
    rate = clampTrackRate(rate);
    if (!std::isfinite(c))
        c = 0.0;
    crumb("audio/rate/bass_enter from=%.3f to=%.3f chart=%.6f has_bgm=%d", m_trackRate, rate, c,
        m_trackSample != nullptr ? 1 : 0);
    // Remembered at entry so that the scheduler is anchored again on exit only if it was disarmed
    // here.
    const bool wasRunning = m_running;
    if (wasRunning)
        disarmScheduler("live_rate_change");
    if (m_trackSample == nullptr) {
        // Without a track there is no voice to adjust, but both rates must still agree for the
        // scheduler's timing.
        m_trackRate = m_anchorRate = rate;
        if (wasRunning)
            anchorScheduler(c);
        crumb("audio/rate/bass_exit reason=no_bgm");
        return;
    }
    const double from = m_trackRate;
    ++m_trackCycle;
    crumb("audio/rate/bass_about_to_pause");
    pauseSampleVoice(m_trackSample);
    crumb("audio/rate/bass_about_to_setspeed");
    m_trackSample->applySpeed(rate);
    const double raw = m_trackOffsetSeconds + c;
    bool pending = false;
    double pendingSecond = c;
    if (raw >= 0.0) {
        crumb("audio/rate/bass_about_to_seek raw=%.6f", raw);
        seekSampleVoice(m_trackSample, raw);
    } else {
        seekSampleVoice(m_trackSample, 0.0);
        pending = true;
        // Same pending calculation as in positionBackgroundTrack: the track waits at zero until
        // the chart reaches the start of the audio.
        pendingSecond = c - raw;
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_trackPendingStart = pending;
        m_trackPendingSecond = pendingSecond;
    }
    m_trackRate = m_anchorRate = rate;
    m_anchorChartSecond = m_currentChartSecond = c;
    crumb("audio/rate/bass_about_to_resume");
    // A track that is waiting for its start or marked past its end stays paused; resuming it would
    // make it sound at the wrong chart time.
    if (m_trackPendingStart || m_trackPastEnd) {
        pauseSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
    } else {
        resumeSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = true;
    }
    if (wasRunning)
        anchorScheduler(c);
    crumb("audio/rate/bass_exit reason=ok");
    logAudioLine(u"bass_live_rate_change from=%1 to=%2 chart=%3 raw=%4"_s.arg(
        QString::number(from, 'f', 3), QString::number(rate, 'f', 3), s6(c), s6(raw)));
    if (!pending) {
        logAudioLine(u"bass_sample_play kind=bgm rate_at_play=%1 offset_sec=%2 reason=live_rate_resume"_s.arg(
            QString::number(rate, 'f', 3), s6(trackMixerPositionSeconds())));
    }
}

void BassPreviewAudioBackend::startBackgroundTrack(double c)
{
    if (m_running)
        disarmScheduler("start_background_track");
    // The flags are set after resetTransportAnchor because that call clears them. A transport that
    // is already running skips this block and keeps its trigger bookkeeping.
    if (m_masterMixer != 0 && !m_running) {
        resetTransportAnchor(c);
        m_running = true;
        m_playbackRunning = true;
        m_transportRunning.store(true, std::memory_order_release);
    }
    positionBackgroundTrack("start_background_track", true, c);
    logBackendOperation(12, u"second=%1"_s.arg(s6(c)), false);
    // positionBackgroundTrack has just set these flags, so the track sounds at once only when c
    // falls inside the audio.
    if (m_trackSample != nullptr && !m_trackPendingStart && !m_trackPastEnd) {
        resumeSampleVoice(m_trackSample);
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = true;
    }
    if (m_running)
        anchorScheduler(positiveOr0(c));
    markTransportReady("start_background_track");
}

void BassPreviewAudioBackend::seekBackgroundTrack(double c)
{
    // The scheduler is disarmed before the track moves, so it does not work from the old position
    // during the jump.
    disarmScheduler("seek_background_track");
    positionBackgroundTrack("seek_background_track", true, c);
    logBackendOperation(13, u"second=%1"_s.arg(s6(c)), false);
    if (m_running)
        anchorScheduler(positiveOr0(c));
    markTransportReady("seek_background_track");
}

void BassPreviewAudioBackend::pauseBackgroundTrack()
{
    // Read before disarming, while the scheduler can still give its live position; the re-anchor
    // below then continues from that second.
    const double second = liveSchedulerChartSecond();
    disarmScheduler("pause_background_track");
    pauseSampleVoice(m_trackSample);
    {
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
    }
    if (m_running)
        anchorScheduler(second);
}

// The caller must hold m_mutex, since the flags are tested and changed here without locking.
// Returns true only when this call started the track.
bool BassPreviewAudioBackend::startPendingTrackIfDueLocked(double x)
{
    // While the scheduler is active, a pending start is not made from this path, which avoids two
    // places starting the same track.
    if (m_schedulerActive)
        return false;
    // The microsecond of slack absorbs rounding: a start due at 1.5 is accepted at x = 1.4999995.
    // A NaN x fails the comparison and starts nothing.
    if (m_trackSample != nullptr && m_trackPendingStart && !m_trackPastEnd && m_trackPendingSecond <= x + 1e-6) {
        resumeSampleVoice(m_trackSample);
        m_trackPendingStart = false;
        m_trackPlaying = true;
        return true;
    }
    return false;
}

void BassPreviewAudioBackend::startPendingTrackIfDue(double x)
{
    const QMutexLocker lock(&m_mutex);
    startPendingTrackIfDueLocked(x);
}

void BassPreviewAudioBackend::syncChartSecond(double x)
{
    // Non-finite times are not remembered, so m_lastSyncedChartSecond keeps its last usable value.
    if (m_running && std::isfinite(x))
        m_lastSyncedChartSecond = x;
    serviceScheduler(true, x);
    startPendingTrackIfDue(x);
    logAudioStatus(x, x);
}

// Walks the whole registry rather than the effect slots and spares the background track. The
// logged count covers each non-null entry visited, including ones with no voice attached.
void BassPreviewAudioBackend::stopSfxVoices()
{
    int stopped = 0;
    for (auto it = m_sampleRegistry.cbegin(); it != m_sampleRegistry.cend(); ++it) {
        if (it.value() != nullptr && it.value() != m_trackSample) {
            stopSampleVoice(it.value());
            ++stopped;
        }
    }
    logAudioLine(u"bass_sfx_voices op=stop reason=audio_device_change stopped=%1"_s.arg(stopped));
}

bool BassPreviewAudioBackend::hasBackgroundTrack() const
{
    return m_trackSample != nullptr;
}

// Reports the transport's own flag rather than asking BASS, so a track waiting for its pending
// start reads as not playing.
bool BassPreviewAudioBackend::isBackgroundTrackPlaying() const
{
    const QMutexLocker lock(&m_mutex);
    return m_trackPlaying;
}

// Converts the audible track position back to chart time, the inverse of offset + chart: with an
// offset of -1.5, track position 2.0 gives 3.5. NaN means that the track cannot supply a time, so
// callers must test for it before doing arithmetic.
double BassPreviewAudioBackend::backgroundTrackChartSecond() const
{
    bool playing = false;
    double offset = 0.0;
    {
        const QMutexLocker lock(&m_mutex);
        playing = m_trackPlaying;
        offset = m_trackOffsetSeconds;
    }
    if (m_trackSample != nullptr && playing) {
        const double p = trackMixerPositionSeconds();
        const double length = m_trackSample->lengthSeconds;
        // Rejects the negative value BASS returns on error and positions at or beyond a known
        // length, where the track no longer advances with the chart.
        if (std::isfinite(p) && p >= 0.0 && !(length > 0.0 && p >= length))
            return p - offset;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Transport states -------------------------------------------------------------------------

void BassPreviewAudioBackend::resetTransportAnchor(double c)
{
    // Without a master mixer nothing is reset, including the running flags. Otherwise the
    // transport ends up stopped, so a caller that wants it running must set the flags afterwards.
    // The function takes m_mutex itself for the trigger fields.
    if (m_masterMixer == 0)
        return;
    m_anchorChartSecond = m_currentChartSecond = positiveOr0(c);
    m_anchorRate = clampTrackRate(m_trackRate);
    m_running = false;
    m_playbackRunning = false;
    m_transportRunning.store(false, std::memory_order_release);
    // Negative values mean that nothing has been synced or logged yet; real anchors are never
    // below zero.
    m_lastSyncedChartSecond = -1.0;
    m_lastStatusChartSecond = -1.0;
    const QMutexLocker lock(&m_mutex);
    m_lastTriggerSecond = -1.0;
    m_lastTriggerGroupIndex = -1;
    m_triggeredCount = 0;
}

void BassPreviewAudioBackend::stopPlaybackSession()
{
    disarmScheduler("stop_playback_session");
    stopAllSampleVoices();
    // The voices are rewound to their beginnings, but the anchor stays at the current chart
    // second, so the session's place in the chart is kept.
    resetTransportAnchor(m_currentChartSecond);
    {
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
        m_trackPendingStart = false;
        m_trackPendingSecond = m_currentChartSecond;
    }
    m_pausedMode = 0;
}

// Pauses in place without rewinding the track, so a resume can continue from the exact sample
// position. Mode 1 records this.
void BassPreviewAudioBackend::suspendTransport()
{
    if (m_masterMixer == 0)
        return;
    checkTrackOnDisk();
    const double second = m_currentChartSecond;
    disarmScheduler("suspend_transport");
    pauseSampleVoice(m_trackSample);
    pauseTouchholdVoices();
    m_running = false;
    m_playbackRunning = false;
    m_transportRunning.store(false, std::memory_order_release);
    {
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
    }
    m_lastSyncedChartSecond = -1.0;
    m_pausedMode = 1;
    logBackendOperation(8, u"second=%1 mode=paused_exact"_s.arg(s6(second)), false);
}

// Halts everything and cues the transport at a new second, leaving it stopped. Voices are stopped
// before the track is positioned because stopping rewinds them, which would undo the seek.
void BassPreviewAudioBackend::anchorTransport(double c, const char* reason)
{
    QElapsedTimer timer;
    timer.start();
    clearPreparedTransaction();
    disarmScheduler("anchor_transport");
    stopAllSampleVoices();
    const double x = positiveOr0(c);
    resetTransportAnchor(x);
    positionBackgroundTrack(reason, false, x);
    // Matters when there is no master mixer, since resetTransportAnchor then returns before
    // storing the second.
    m_currentChartSecond = x;
    resetCursor(x, false);
    pauseTouchholdVoices();
    m_pausedMode = 2;
    checkTrackOnDisk();
    logBackendOperation(5,
        u"reason=%1 target=%2 elapsed_ms=%3 next_group_idx=%4"_s.arg(QString::fromLatin1(reason), s6(x))
            .arg(timer.elapsed())
            .arg(m_nextGroupIndex));
}

void BassPreviewAudioBackend::repositionPausedTransport(double c, const char* reason)
{
    QElapsedTimer timer;
    timer.start();
    clearPreparedTransaction();
    disarmScheduler("reposition_paused_transport");
    // Stops the effects only. The track needs no rewind here because positionBackgroundTrack
    // places and pauses it below.
    for (size_t i = 0; i < 13; ++i)
        stopSampleVoice(i == 11 ? m_touchHoldSample : m_effects[i].get());
    const double x = positiveOr0(c);
    resetTransportAnchor(x);
    positionBackgroundTrack(reason, true, x);
    resetCursor(x, false);
    pauseTouchholdVoices();
    m_pausedMode = 2;
    checkTrackOnDisk();
    logBackendOperation(11,
        u"reason=%1 action=reposition target=%2 elapsed_ms=%3 next_group_idx=%4"_s.arg(QString::fromLatin1(reason), s6(x))
            .arg(timer.elapsed())
            .arg(m_nextGroupIndex),
        false);
    markTransportReady(reason);
}

// Restarts from whichever pause state was left behind: the track resumes first, hold voices are
// restored if needed, and the scheduler is anchored last so that it starts with the voices in
// place.
void BassPreviewAudioBackend::resumeTransport(const char* reason)
{
    Q_UNUSED(reason)
    if (m_masterMixer == 0)
        return;
    // Copied at entry because it selects the restore step and labels the log lines, while the
    // member is cleared at the end.
    const qint32 mode = m_pausedMode;
    checkTrackOnDisk();
    m_running = true;
    m_playbackRunning = true;
    m_transportRunning.store(true, std::memory_order_release);
    const QString modeName = mode == 1 ? u"paused_exact"_s : mode == 2 ? u"paused_anchored"_s : mode == 3 ? u"invalidated"_s : u"none"_s;
    logAudioLine(u"bass_play txn=%1 start=%2 rate=%3 resume=1 reason=resume_anchor mode=%4"_s.arg(m_transactionId)
            .arg(s6(m_currentChartSecond), QString::number(m_trackRate, 'f', 3), modeName));
    if (m_trackSample == nullptr || m_trackPendingStart || m_trackPastEnd) {
        const QMutexLocker lock(&m_mutex);
        m_trackPlaying = false;
    } else {
        resumeSampleVoice(m_trackSample);
        {
            const QMutexLocker lock(&m_mutex);
            m_trackPlaying = true;
        }
        logAudioLine(u"bass_sample_play kind=bgm rate_at_play=%1 offset_sec=%2 reason=resume_anchor"_s.arg(
            QString::number(m_trackRate, 'f', 3), s6(trackMixerPositionSeconds())));
    }
    // Mode 2 comes from paths that stopped and rewound the hold voices, so the ones sounding at
    // this chart second have to be set up again.
    if (mode == 2)
        restoreTouchholdVoices(m_currentChartSecond);
    anchorScheduler(m_currentChartSecond);
    clearPreparedTransaction();
    logBackendOperation(9,
        u"from=%1 second=%2 bg_pending=%3"_s.arg(modeName, s6(m_currentChartSecond)).arg(m_trackPendingStart ? 1 : 0),
        false);
    m_pausedMode = 0;
    markTransportReady("resume_transport");
}

double BassPreviewAudioBackend::currentChartSecond() const
{
    return m_currentChartSecond;
}

} // namespace vorlane::preview_audio
