/*
 * Drives a preview video from a chart clock, where media time is the chart second plus a video
 * offset. A start is normally prepared under a transaction id: the player is paused and moved,
 * then a frame, a seek report or a timeout answers, and the commit plays from there or seeks
 * again. Paused seeks work alike but are keyed by a generation. Timers are not stopped; raising a
 * token or clearing a pending flag makes a late one return without effect. An end of media that
 * comes well before the duration is treated as stale and answered by a seek or a reload, within a
 * budget.
 */
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "preview/stage_media/internal/StageMediaText.h"

#include "common/OperationScope.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QTimer>

#include <cmath>

using vorlane::preview::stage_media::flag;
using vorlane::preview::stage_media::roundedMs;
using vorlane::preview::stage_media::sec6;

namespace {

// Longest wait for a prepared start or a paused seek to land; after it the request is answered
// anyway, so the requester is not left waiting.
constexpr int kAcknowledgeTimeoutMs = 800;
// Longest wait for onPlayerSeeked after a recovery seek, before recovery goes on to a reload.
constexpr int kRecoveryResumeTimeoutMs = 900;
// Attempts 0 and 1 seek, attempt 2 reloads; then the video stays stopped until
// resetEndOfMediaRecovery.
constexpr int kRecoveryBudget = 3;

} // namespace

// Helpers ------------------------------------------------------------------------

qint64 PreviewStageMediaHost::targetMsOf(double second) const
{
    // A negative sum means the video has not begun yet and is clamped to its first position: with
    // offset -2.0, second 1.5 gives -500 ms and so 0, second 3.25 gives 1250.
    return std::max<qint64>(roundedMs(m_videoOffsetSeconds + second), 0);
}

void PreviewStageMediaHost::dropPendingFrame()
{
    if (m_deliveryState)
        m_deliveryState->dropPendingFrame();
}

void PreviewStageMediaHost::seekPlayerTo(qint64 targetMs)
{
    // Remembered because preparePlaybackStart and seekPausedPosition compare against it to leave
    // out a repeated seek. Dropping the pending frame before the seek keeps new frames from being
    // merged into a delivery queued before it.
    m_lastSeekTargetMs = targetMs;
    dropPendingFrame();
    m_player->seek(targetMs);
}

void PreviewStageMediaHost::pausePlayer()
{
    dropPendingFrame();
    m_player->pause();
}

void PreviewStageMediaHost::playPlayer()
{
    // The reference goes first, so playing starts out paced by the current chart second and not by
    // an older reference.
    handPacingReference();
    m_player->play();
}

// Pairs a media second with the clock time at which it holds: chart second 10.0 with offset 0.5 is
// handed over as 10.5. Callers must update m_chartSecond first, or the player is paced to the old
// place.
void PreviewStageMediaHost::handPacingReference()
{
    // The player shows each frame when this chart clock reaches it, so the video
    // follows the audio instead of its own steady clock.
    if (m_player != nullptr)
        m_player->setPacingReference(
            m_chartSecond + m_videoOffsetSeconds, m_pacingClock ? m_pacingClock() : qav::internal::steadyNowNs());
}

void PreviewStageMediaHost::recomputeClockDelta()
{
    // Positive when the video is ahead of the chart. A player at 5200 ms with offset 0.2 is at
    // second 5.0; against chart second 4.9 the delta is 0.1.
    m_clockDeltaSeconds = m_mediaKind == MediaKind::Video ? currentPlaybackSecond() - m_chartSecond : 0.0;
}

double PreviewStageMediaHost::currentPlaybackSecond() const
{
    if (m_mediaKind != MediaKind::Video || m_player == nullptr)
        return 0.0;
    // While playing, the player's position counts; otherwise the parked second stands in, which
    // seeks and ticks keep current. The result never goes below 0: position 300 ms with offset 0.5
    // gives -0.2 and so 0.
    const double second = m_playing ? double(m_player->position()) / 1000.0 - m_videoOffsetSeconds : m_parkedSecond;
    return std::max(second, 0.0);
}

void PreviewStageMediaHost::setPlaybackTransactionId(quint64 transactionId)
{
    m_playbackTransactionId = transactionId;
}

// Prepare, commit, start -----------------------------------------------------------

void PreviewStageMediaHost::preparePlaybackStart(double second, quint64 transactionId)
{
    // Raising the token disarms the resume timer of an earlier stale-end recovery, which could
    // otherwise reload the media in the middle of this preparation.
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
    selectDecodeBackend();
    const double s = std::max(second, 0.0);
    m_chartSecond = s;
    recomputeClockDelta();
    // A new preparation replaces both kinds of waiting request; an earlier prepare or paused seek
    // that is still pending gets no completion signal of its own.
    m_preparedStart = PreparedStart();
    m_preparedStart.transactionId = transactionId;
    m_preparedStart.second = s;
    m_pausedSeek = PausedSeek();
    const bool video = m_mediaKind == MediaKind::Video && m_player != nullptr;
    logStageMediaAction(QStringLiteral("prepare_playback_start"),
        QStringLiteral("txn=%1 second=%2 rate=%3 offset=%4 has_video=%5")
            .arg(transactionId)
            .arg(sec6(s), QString::number(m_playbackRate, 'f', 3), sec6(m_videoOffsetSeconds), flag(video)));
    // Without a video nothing has to land, so the signal is emitted inside this call. A caller
    // must be ready for it before the call returns.
    if (!video) {
        emit playbackStartPrepared(s, transactionId);
        emit diagnosticsChanged();
        return;
    }
    m_playing = false;
    m_startDeferred = false;
    m_activeClock.invalidate();
    m_parkedSecond = s;
    const qint64 target = targetMsOf(s);
    m_preparedStart.targetMs = target;
    m_preparedStart.pending = true;
    pausePlayer();
    // Both this and the next test must hold to leave out the seek: the last frame within 80 ms of
    // the target, and the last seek aimed less than 40 ms from it. After playing from a seek to 0
    // up to 5000 ms, a start at 5000 has a fitting frame but still seeks.
    const bool frameGood = m_lastVideoFrame.isValid() && m_lastFrameTime >= 0.0
        && std::abs(roundedMs(m_lastFrameTime) - target) <= 80;
    if (frameGood && m_lastSeekTargetMs >= 0 && std::abs(m_lastSeekTargetMs - target) < 40) {
        // Queued so that the signal comes after this call has returned, as it does with a real
        // seek. A cancel or another prepare may run in between, hence the second look at the
        // pending flag and the id.
        QMetaObject::invokeMethod(
            this,
            [this, transactionId, s] {
                if (!m_preparedStart.pending || m_preparedStart.transactionId != transactionId)
                    return;
                m_preparedStart.pending = false;
                m_preparedStart.ready = true;
                m_preparedStart.landed = true;
                logStageMediaAction(QStringLiteral("prepare_playback_ready"),
                    QStringLiteral("txn=%1 second=%2 position_ms=%3 target_ms=%4 frame_pts_ms=%5 source=queued_frame")
                        .arg(transactionId)
                        .arg(sec6(s))
                        .arg(m_lastSeekTargetMs)
                        .arg(m_preparedStart.targetMs)
                        .arg(m_lastFrameTime < 0.0 ? -1 : roundedMs(m_lastFrameTime)));
                emit playbackStartPrepared(s, transactionId);
            },
            Qt::QueuedConnection);
    } else {
        seekPlayerTo(target);
        armPrepareTimeout(target);
    }
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::armPrepareTimeout(qint64 targetMs)
{
    // Each arming takes a new token, so an older timer that is still running finds a different one
    // and returns.
    const quint64 token = ++m_prepareToken;
    const quint64 transactionId = m_preparedStart.transactionId;
    QTimer::singleShot(kAcknowledgeTimeoutMs, this, [this, token, transactionId, targetMs] {
        if (token != m_prepareToken || !m_preparedStart.pending || m_preparedStart.transactionId != transactionId
            || m_preparedStart.targetMs != targetMs)
            return;
        logStageMediaAction(QStringLiteral("prepare_playback_timeout"),
            QStringLiteral("txn=%1 second=%2 target_ms=%3 position_ms=%4 frame_count=%5")
                .arg(transactionId)
                .arg(sec6(m_preparedStart.second))
                .arg(targetMs)
                .arg(m_player != nullptr ? m_player->position() : -1)
                .arg(m_framesDelivered));
        m_preparedStart.pending = false;
        m_preparedStart.ready = true;
        // The start is reported as prepared although nothing landed; this flag makes
        // commitPreparedPlayback seek again instead of relying on the player's position.
        m_preparedStart.landed = false;
        ++m_prepareToken;
        emit playbackStartPrepared(m_preparedStart.second, transactionId);
    });
}

void PreviewStageMediaHost::cancelPreparedPlayback(quint64 transactionId)
{
    // Id 0 cancels whatever is prepared; any other id must match, so a late cancel for an old
    // transaction cannot remove a newer preparation.
    if (transactionId != 0 && transactionId != m_preparedStart.transactionId)
        return;
    if (!m_preparedStart.pending && !m_preparedStart.ready && m_preparedStart.transactionId == 0)
        return;
    logStageMediaAction(QStringLiteral("prepare_playback_cancel"),
        QStringLiteral("txn=%1 pending=%2 ready=%3")
            .arg(m_preparedStart.transactionId)
            .arg(flag(m_preparedStart.pending), flag(m_preparedStart.ready)));
    m_preparedStart = PreparedStart();
    // Disarms the timeout of the cancelled preparation. No playbackStartPrepared is emitted for
    // it.
    ++m_prepareToken;
}

void PreviewStageMediaHost::commitPreparedPlayback(double second)
{
    selectDecodeBackend();
    m_playbackRequested = true;
    if (m_mediaKind != MediaKind::Video || m_player == nullptr)
        return;
    const double x = std::max(second, 0.0);
    m_chartSecond = x;
    m_parkedSecond = x;
    const double v = m_videoOffsetSeconds + x;
    // The chart runs before the video begins: offset -2.0 and second 0.5 give -1.5. The player
    // stays paused, and m_startDeferred leaves the start to syncPlaybackStarted, which seeks for
    // itself, so the preparation can be dropped.
    if (v < 0.0) {
        pausePlayer();
        m_startDeferred = true;
        m_playing = false;
        m_activeClock.invalidate();
        logStageMediaAction(QStringLiteral("commit_prepared_playback_pending"),
            QStringLiteral("txn=%1 second=%2 raw_second=%3").arg(m_playbackTransactionId).arg(sec6(x), sec6(v)));
        m_preparedStart = PreparedStart();
        recomputeClockDelta();
        emit diagnosticsChanged();
        return;
    }
    const qint64 target = targetMsOf(x);
    // A landed preparation saves the second seek when it belongs to the current transaction and
    // lies at most 40 ms off: prepared at 2000, a commit at 2035 just plays, one at 2041 seeks.
    // The id must have been passed to setPlaybackTransactionId beforehand, or the match fails.
    const bool reuse = m_preparedStart.ready && m_preparedStart.landed
        && m_playbackTransactionId == m_preparedStart.transactionId && m_preparedStart.targetMs >= 0
        && std::abs(m_preparedStart.targetMs - target) <= 40;
    if (!reuse)
        seekPlayerTo(target);
    if (m_frameClock.isValid())
        m_frameClock.restart();
    armFramePacingTrace();
    playPlayer();
    m_startDeferred = false;
    // Must be set before recomputeClockDelta below, which would otherwise measure the parked
    // second instead of the player's position.
    m_playing = true;
    m_activeClock.restart();
    logStageMediaAction(QStringLiteral("commit_prepared_playback"),
        QStringLiteral("txn=%1 second=%2 raw_second=%3 target_ms=%4 prepared_ready=%5 prepared_landing_confirmed=%6 "
                       "prepared_txn=%7 prepared_target_ms=%8 reseek=%9 frames_before_commit=%10 video_prewarmed=%11")
            .arg(m_playbackTransactionId)
            .arg(sec6(x), sec6(v))
            .arg(target)
            .arg(flag(m_preparedStart.ready), flag(m_preparedStart.landed))
            .arg(m_preparedStart.transactionId)
            .arg(m_preparedStart.targetMs)
            .arg(flag(!reuse))
            .arg(m_framesDelivered)
            .arg(flag(m_framesDelivered > 0)));
    // A preparation serves one commit. It is cleared only here because the log above still reads
    // it.
    m_preparedStart = PreparedStart();
    recomputeClockDelta();
    updateStallState();
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::startPlayback(double second)
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::startPlayback");
    // Stays set through a deferred start and through recovery; pausePlayback withdraws it. Ticks
    // and the stale-end recovery act only while it holds.
    m_playbackRequested = true;
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::Play);
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
    selectDecodeBackend();
    const double a = std::max(second, 0.0);
    m_chartSecond = a;
    const bool video = m_mediaKind == MediaKind::Video && m_player != nullptr;
    logStageMediaAction(QStringLiteral("start_playback"),
        QStringLiteral("txn=%1 second=%2 raw_second=%3 rate=%4 offset=%5 has_video=%6")
            .arg(m_playbackTransactionId)
            .arg(sec6(a), sec6(a + m_videoOffsetSeconds), QString::number(m_playbackRate, 'f', 3),
                sec6(m_videoOffsetSeconds), flag(video)));
    if (!video) {
        m_activeClock.invalidate();
        updateStallState();
        recomputeClockDelta();
        emit diagnosticsChanged();
        return;
    }
    m_parkedSecond = a;
    // The unclamped second is used here, so a lead-in counts: second -1.0 with offset 0.5 gives
    // -0.5 and defers the start, while m_chartSecond is held at 0.
    const double v = m_videoOffsetSeconds + second;
    const qint64 target = std::max<qint64>(roundedMs(v), 0);
    // A deferred start seeks too, with target 0, so the player waits at its first position until
    // syncPlaybackStarted reaches the video's beginning.
    seekPlayerTo(target);
    const QString details = QStringLiteral("txn=%1 second=%2 raw_second=%3 target_ms=%4")
                                .arg(m_playbackTransactionId)
                                .arg(sec6(second), sec6(v))
                                .arg(target);
    if (v < 0.0) {
        pausePlayer();
        m_startDeferred = true;
        m_playing = false;
        m_activeClock.invalidate();
        logStageMediaAction(QStringLiteral("start_playback_pending"), details);
    } else {
        if (m_frameClock.isValid())
            m_frameClock.restart();
        playPlayer();
        m_playing = true;
        m_startDeferred = false;
        m_activeClock.restart();
        logStageMediaAction(QStringLiteral("start_playback_started"), details);
    }
    recomputeClockDelta();
    updateStallState();
    emit diagnosticsChanged();
}

// Per-tick sync, pause, seeks ------------------------------------------------------

void PreviewStageMediaHost::syncPlaybackStarted(double second)
{
    selectDecodeBackend();
    const double a = std::max(second, 0.0);
    m_chartSecond = a;
    if (m_mediaKind != MediaKind::Video || m_player == nullptr) {
        m_activeClock.invalidate();
        updateStallState();
        recomputeClockDelta();
        emit diagnosticsChanged();
        return;
    }
    m_parkedSecond = a;
    // A tick must not start the player here: playback is not wanted, or a recovery seek is under
    // way and onPlayerSeeked will resume it, or the media has ended and handleEndOfMedia decides
    // what follows.
    if (!m_playbackRequested || m_staleRecoveryPending || m_player->mediaStatus() == QAVAbstractPlayer::EndOfMedia) {
        recomputeClockDelta();
        return;
    }
    if (!m_startDeferred) {
        // Requested, but neither deferred nor playing: this can happen when playback was asked for
        // while there was no video. The tick then makes the full start.
        if (!m_playing) {
            startPlayback(second);
            return;
        }
        // Renewed on each tick, so the player keeps following the chart clock when that clock
        // drifts from its own.
        handPacingReference();
        if (m_player->state() == QAVAbstractPlayer::PlayingState) {
            recomputeClockDelta();
            // The ordinary tick ends here, so diagnostics are signalled only when updateStallState
            // returns true and not on every tick.
            if (updateStallState())
                emit diagnosticsChanged();
            return;
        }
        // The host counts as playing but the player is in another state; it is started again from
        // where it stands, without a seek.
        m_player->play();
        recomputeClockDelta();
        updateStallState();
        emit diagnosticsChanged();
        return;
    }
    const double v = m_videoOffsetSeconds + second;
    // With offset -2.0, a tick at second 1.9 gives -0.1 and keeps waiting; one at 2.01 gives 0.01,
    // so the code below seeks to 10 ms and plays. Ticks rarely hit 0 exactly, which is why the
    // target is computed anew.
    if (v < 0.0) {
        m_activeClock.invalidate();
        updateStallState();
        recomputeClockDelta();
        emit diagnosticsChanged();
        return;
    }
    const qint64 target = std::max<qint64>(roundedMs(v), 0);
    seekPlayerTo(target);
    if (m_frameClock.isValid())
        m_frameClock.restart();
    playPlayer();
    m_startDeferred = false;
    m_playing = true;
    m_activeClock.restart();
    logStageMediaAction(QStringLiteral("sync_playback_started"),
        QStringLiteral("txn=%1 second=%2 raw_second=%3 target_ms=%4")
            .arg(m_playbackTransactionId)
            .arg(sec6(second), sec6(v))
            .arg(target));
    recomputeClockDelta();
    updateStallState();
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::pausePlayback()
{
    m_playbackRequested = false;
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
    const bool video = m_mediaKind == MediaKind::Video && m_player != nullptr;
    // Has to be read before m_playing is cleared below; after that currentPlaybackSecond returns
    // the parked second and no longer the player's position.
    if (video)
        m_chartSecond = std::max(currentPlaybackSecond(), 0.0);
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::Pause);
    if (video) {
        dropPendingFrame();
        if (m_player->mediaStatus() != QAVAbstractPlayer::EndOfMedia)
            m_player->pause();
        m_player->clearPacingReference();
    }
    m_playing = false;
    m_startDeferred = false;
    m_activeClock.invalidate();
    // A pause also ends a preparation, without a signal, and the raised token disarms its timeout.
    m_preparedStart = PreparedStart();
    ++m_prepareToken;
    recomputeClockDelta();
    updateStallState();
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::submitPausedSeek(double second, quint64 generation)
{
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
    const double s = std::max(second, 0.0);
    m_chartSecond = s;
    recomputeClockDelta();
    if (m_mediaKind != MediaKind::Video || m_player == nullptr) {
        m_activeClock.invalidate();
        updateStallState();
        emit pausedSeekCompleted(s, generation);
        emit diagnosticsChanged();
        return;
    }
    m_parkedSecond = s;
    qint64 target = targetMsOf(s);
    const qint64 duration = m_player->duration();
    // A duration of 0 or less is taken as unknown and sets no limit; otherwise a seek beyond the
    // end aims at the end.
    if (duration > 0)
        target = std::min(target, duration);
    // A newer seek overwrites a pending one, whose generation then gets no completion signal.
    // Callers should wait for the latest generation only.
    m_pausedSeek = PausedSeek { target, s, generation, true };
    logStageMediaAction(QStringLiteral("paused_seek_media_submit"),
        QStringLiteral("generation=%1 second=%2 target_ms=%3").arg(generation).arg(sec6(s)).arg(target));
    if (m_lastVideoFrame.isValid() && m_lastFrameTime >= 0.0) {
        const qint64 start = roundedMs(m_lastFrameTime);
        const qint64 end = roundedMs(m_lastFrameTime + m_lastFrameDuration);
        // If the last frame already covers the target, no seek is needed. A frame from 1000 to
        // 1033 ms covers 1000 through 1032; one without a duration covers just its own start,
        // through the second comparison.
        if (target >= start && (target < end || target == start)) {
            // Queued, so completion comes after this call returns; a submit in between changes the
            // generation and silences this one.
            QMetaObject::invokeMethod(
                this,
                [this, generation, s] {
                    if (!m_pausedSeek.pending || m_pausedSeek.generation != generation)
                        return;
                    m_pausedSeek.pending = false;
                    logStageMediaAction(QStringLiteral("paused_seek_media_ack"),
                        QStringLiteral("generation=%1 second=%2 source=queued").arg(generation).arg(sec6(s)));
                    emit pausedSeekCompleted(s, generation);
                },
                Qt::QueuedConnection);
            emit diagnosticsChanged();
            return;
        }
    }
    seekPlayerTo(target);
    armPausedSeekTimeout(target);
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::armPausedSeekTimeout(qint64 targetMs)
{
    // Same scheme as armPrepareTimeout, keyed by generation. It matters more here, because a seek
    // report without a frame does not complete a paused seek.
    const quint64 token = ++m_pausedSeekToken;
    const quint64 generation = m_pausedSeek.generation;
    QTimer::singleShot(kAcknowledgeTimeoutMs, this, [this, token, generation, targetMs] {
        if (token != m_pausedSeekToken || !m_pausedSeek.pending || m_pausedSeek.generation != generation
            || m_pausedSeek.targetMs != targetMs)
            return;
        logStageMediaAction(QStringLiteral("paused_seek_media_timeout"),
            QStringLiteral("generation=%1 second=%2 target_ms=%3 position_ms=%4 frame_count=%5")
                .arg(generation)
                .arg(sec6(m_pausedSeek.second))
                .arg(targetMs)
                .arg(m_player != nullptr ? m_player->position() : -1)
                .arg(m_framesDelivered));
        // Settled before the signal, so a slot may submit the next seek from inside it without
        // having its new request cleared afterwards.
        m_pausedSeek.pending = false;
        ++m_pausedSeekToken;
        emit pausedSeekCompleted(m_pausedSeek.second, generation);
    });
}

void PreviewStageMediaHost::seekPausedPosition(double second)
{
    const double s = std::max(second, 0.0);
    m_chartSecond = s;
    recomputeClockDelta();
    if (m_mediaKind == MediaKind::Video && m_player != nullptr) {
        m_parkedSecond = s;
        const qint64 target = targetMsOf(s);
        // Compared with the last seek made, not the last call, so small steps add up: after a seek
        // to 1000, a move to 1030 is left out and one to 1040 seeks. Unlike submitPausedSeek, no
        // completion is signalled.
        if (m_lastSeekTargetMs < 0 || std::abs(m_lastSeekTargetMs - target) >= 40)
            seekPlayerTo(target);
    }
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::setVideoOffsetSeconds(double seconds)
{
    // An infinite or NaN offset would spoil every target computed from it, so it becomes 0. The
    // player is not moved here; the new offset reaches it with the next seek or pacing reference.
    m_videoOffsetSeconds = std::isfinite(seconds) ? seconds : 0.0;
    recomputeClockDelta();
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::updateClockDelta(double second)
{
    m_chartSecond = std::max(second, 0.0);
    // A paused or deferred player gets no reference; playPlayer hands one over when it starts.
    if (m_playing && !m_startDeferred)
        handPacingReference();
    recomputeClockDelta();
    updateStallState();
    emit diagnosticsChanged();
}

// Landing -----------------------------------------------------------------------

void PreviewStageMediaHost::confirmVideoLanding(bool fromFrame, double startSecond, double endSecond)
{
    const qint64 start = roundedMs(startSecond);
    const qint64 end = roundedMs(std::max(startSecond, endSecond));
    // A paused seek is done only when a frame has arrived, since the picture is what was asked
    // for. With 80 ms of tolerance on both sides, a frame from 1000 to 1033 ms settles targets
    // from 920 to 1113.
    if (fromFrame && m_pausedSeek.pending && m_pausedSeek.targetMs >= 0 && start - 80 <= m_pausedSeek.targetMs
        && m_pausedSeek.targetMs <= end + 80) {
        m_pausedSeek.pending = false;
        ++m_pausedSeekToken;
        logStageMediaAction(QStringLiteral("paused_seek_media_ack"),
            QStringLiteral("generation=%1 second=%2 target_ms=%3 frame_start_ms=%4 frame_end_ms=%5 source=frame")
                .arg(m_pausedSeek.generation)
                .arg(sec6(m_pausedSeek.second))
                .arg(m_pausedSeek.targetMs)
                .arg(start)
                .arg(end));
        emit pausedSeekCompleted(m_pausedSeek.second, m_pausedSeek.generation);
    }
    // A prepared start also accepts the bare seek report, where start and end are the same point.
    // Whichever comes first settles it, and the cleared flag keeps the other from signalling
    // again.
    if (m_preparedStart.pending && m_preparedStart.targetMs >= 0 && start - 80 <= m_preparedStart.targetMs
        && m_preparedStart.targetMs <= end + 80) {
        m_preparedStart.pending = false;
        m_preparedStart.ready = true;
        m_preparedStart.landed = true;
        ++m_prepareToken;
        logStageMediaAction(QStringLiteral("prepare_playback_ready"),
            QStringLiteral("txn=%1 second=%2 target_ms=%3 frame_start_ms=%4 frame_end_ms=%5 source=frame")
                .arg(m_preparedStart.transactionId)
                .arg(sec6(m_preparedStart.second))
                .arg(m_preparedStart.targetMs)
                .arg(start)
                .arg(end));
        emit playbackStartPrepared(m_preparedStart.second, m_preparedStart.transactionId);
    }
}

void PreviewStageMediaHost::onPlayerSeeked(qint64 positionMs)
{
    if (m_mediaKind != MediaKind::Video)
        return;
    const double p = double(positionMs) / 1000.0;
    // Follows where the player really landed, which may differ from the requested second.
    m_parkedSecond = std::max(p - m_videoOffsetSeconds, 0.0);
    confirmVideoLanding(false, p, p);
    // Second half of a seek recovery: playing resumes only now that the seek has landed, and the
    // raised token disarms the timer that would have gone on to a reload.
    if (m_staleRecoveryPending && m_playbackRequested && m_player != nullptr) {
        m_staleRecoveryPending = false;
        ++m_recoveryToken;
        playPlayer();
        m_playing = true;
        m_startDeferred = false;
        m_activeClock.restart();
        if (m_frameClock.isValid())
            m_frameClock.restart();
        logStageMediaAction(QStringLiteral("stale_end_of_media_resumed"),
            QStringLiteral("second=%1 position_ms=%2 recoveries=%3")
                .arg(sec6(p))
                .arg(positionMs)
                .arg(m_recoveriesUsed));
        emit diagnosticsChanged();
    }
    recomputeClockDelta();
    qavArmPreviewHwFrameDump();
    (void)qavTakePreviewCatchupSkipCount();
    m_seekLandingClock.restart();
    m_awaitingLandingFrame = true;
    logHwDecodeSummary("seek");
}

// End of media ----------------------------------------------------------------------

void PreviewStageMediaHost::handleEndOfMedia()
{
    // Kept before the flag is cleared, because only an end that hits running playback may be
    // recovered.
    const bool wasActive = m_playing;
    m_playing = false;
    m_startDeferred = false;
    m_activeClock.invalidate();
    if (m_player != nullptr)
        m_player->clearPacingReference();
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::EndOfMedia);
    recomputeClockDelta();
    updateStallState();
    logHwDecodeSummary("eom");
    // Comes after the stopped state is set: a recovery by reload sets m_playing again, and
    // clearing it later would undo that.
    classifyEndOfMedia(wasActive);
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::classifyEndOfMedia(bool wasActive)
{
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
    const int used = m_recoveriesUsed;
    const double duration = m_player != nullptr ? double(m_player->duration()) / 1000.0 : 0.0;
    const double decoded = m_lastFrameTime;
    const double interval = videoFrameIntervalAvgMs() / 1000.0;
    double expected = std::max(m_chartSecond, 0.0) + m_videoOffsetSeconds;
    if (!std::isfinite(expected))
        expected = 0.0;
    // Three frame intervals, but at least 0.35 s: at 40 ms per frame that is 0.35, at 200 ms it is
    // 0.6. With a duration of 60.0, a last frame at 59.8 is natural and one at 42.0 is stale.
    const double tolerance = std::max(3.0 * interval, 0.35);
    QString eomClass = QStringLiteral("natural");
    // Without a usable duration or a decoded frame the shortfall cannot be measured, and an
    // unknown end is not recovered.
    if (!std::isfinite(duration) || duration <= 0.0 || !std::isfinite(decoded) || decoded < 0.0)
        eomClass = QStringLiteral("unknown");
    else if (duration - decoded > tolerance)
        eomClass = QStringLiteral("stale");
    // More than one second must also be left from the chart's place: with duration 60.0 and
    // expected 59.2 only 0.8 remains, and the video is left stopped.
    const bool recoverable = wasActive && m_playbackRequested && !m_destroying && m_mediaKind == MediaKind::Video
        && eomClass == QLatin1String("stale") && duration - std::max(expected, 0.0) > 1.0;
    // These demuxer counters go into the log line alone; they have no part in the class or the
    // recovery.
    QAVPreviewDemuxEofDiag demux;
    qavGetPreviewDemuxEofDiag(&demux);
    const QString demuxText = QStringLiteral(
        " demux_eof_events=%1 demux_eof_averror=%2 demux_eof_avio=%3 demux_read_failures=%4 demux_last_read_result=%5 "
        "demux_last_avio_error=%6 demux_last_eof_byte_pos=%7 demux_seek_resets=%8")
                                  .arg(demux.eofEvents)
                                  .arg(demux.eofByAverrorEof)
                                  .arg(demux.eofByAvioFeof)
                                  .arg(demux.readFailures)
                                  .arg(demux.lastReadResult)
                                  .arg(demux.lastAvioError)
                                  .arg(demux.lastEofBytePos)
                                  .arg(demux.seekResets);
    const bool decodedKnown = std::isfinite(decoded) && decoded >= 0.0;
    logStageMediaAction(QStringLiteral("end_of_media_classified"),
        QStringLiteral("eom_class=%1 duration_ms=%2 decoded_ms=%3 expected_ms=%4 shortfall_ms=%5 frame_interval_ms=%6 "
                       "frames=%7 was_active=%8 recoverable=%9 recoveries_used=%10 recovery_budget=%11 txn=%12 "
                       "last_seek_ms=%13")
                .arg(eomClass)
                .arg(roundedMs(duration))
                .arg(decodedKnown ? roundedMs(decoded) : -1)
                .arg(roundedMs(expected))
                .arg(decodedKnown ? roundedMs(duration - decoded) : -1)
                .arg(QString::number(interval * 1000.0, 'f', 3))
                .arg(m_framesDelivered)
                .arg(flag(wasActive), flag(recoverable))
                .arg(used)
                .arg(kRecoveryBudget)
                .arg(m_playbackTransactionId)
                .arg(m_lastSeekTargetMs)
            + demuxText);
    if (!recoverable)
        return;
    if (used < kRecoveryBudget) {
        // Aims at the current chart second, not at the last decoded frame, so the video rejoins
        // the audio where it is now.
        recoverStaleEndOfMedia(std::max(m_chartSecond, 0.0));
        return;
    }
    logStageMediaAction(QStringLiteral("stale_end_of_media_exhausted"),
        QStringLiteral("recoveries=%1 limit=%2 expected_ms=%3 duration_ms=%4")
            .arg(used)
            .arg(kRecoveryBudget)
            .arg(roundedMs(expected))
            .arg(roundedMs(duration)));
}

bool PreviewStageMediaHost::recoverStaleEndOfMedia(double targetSecond)
{
    // Checked again because the resume timer also calls this, and playback may have changed by
    // then.
    if (m_destroying || !m_playbackRequested || m_player == nullptr || m_mediaKind != MediaKind::Video
        || m_mediaPath.isEmpty() || m_recoveriesUsed >= kRecoveryBudget)
        return false;
    const double x = std::isfinite(targetSecond) && targetSecond > 0.0 ? targetSecond : 0.0;
    const int attempt = m_recoveriesUsed;
    // Counted before the attempt is made, so one that fails is spent as well.
    ++m_recoveriesUsed;
    m_recoveryTargetSecond = x;
    const qint64 target = std::max<qint64>(roundedMs(m_videoOffsetSeconds + x), 0);
    const bool seekResume = attempt < 2;
    logStageMediaAction(QStringLiteral("stale_end_of_media_recover"),
        QStringLiteral("attempt=%1 strategy=%2 target_second=%3 target_ms=%4 frames=%5 path=%6")
            .arg(attempt)
            .arg(seekResume ? QStringLiteral("seek_resume") : QStringLiteral("reload"), sec6(x))
            .arg(target)
            .arg(m_framesDelivered)
            .arg(m_mediaPath));
    if (seekResume) {
        m_staleRecoveryPending = true;
        const quint64 token = ++m_recoveryToken;
        seekPlayerTo(target);
        QTimer::singleShot(kRecoveryResumeTimeoutMs, this, [this, token, x] {
            if (token != m_recoveryToken || !m_staleRecoveryPending)
                return;
            m_staleRecoveryPending = false;
            logStageMediaAction(QStringLiteral("stale_end_of_media_resume_timeout"),
                QStringLiteral("target_second=%1 recoveries=%2").arg(sec6(x)).arg(m_recoveriesUsed));
            // A seek that got no answer is not tried again: raising the count to at least 2 makes
            // the next call choose the reload.
            m_recoveriesUsed = std::max(m_recoveriesUsed, 2);
            recoverStaleEndOfMedia(x);
        });
        return true;
    }
    m_player->stop();
    // The source is emptied first, so that setting the same path again is a change of source.
    // Speed and position are then applied anew before playing.
    m_player->setSource(QString(), {});
    m_player->setSource(m_mediaPath, {});
    m_player->setSpeed(m_playbackRate);
    seekPlayerTo(target);
    playPlayer();
    m_playing = true;
    m_startDeferred = false;
    m_activeClock.restart();
    if (m_frameClock.isValid())
        m_frameClock.restart();
    recomputeClockDelta();
    emit diagnosticsChanged();
    return true;
}

void PreviewStageMediaHost::resetEndOfMediaRecovery()
{
    // Gives back the full budget. Starting and pausing leave the count as it is, so without this
    // call stale ends add up across them.
    m_recoveriesUsed = 0;
    m_staleRecoveryPending = false;
    ++m_recoveryToken;
}
