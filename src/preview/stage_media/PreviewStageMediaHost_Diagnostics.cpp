#include "preview/stage_media/PreviewStageMediaHost.h"

#include "common/Logging.h"
#include "common/OperationScope.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cmath>

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

qint64 roundedMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

int rotationDegrees(QVideoFrame::RotationAngle angle)
{
    switch (angle) {
    case QVideoFrame::Rotation0:
        return 0;
    case QVideoFrame::Rotation90:
        return 90;
    case QVideoFrame::Rotation180:
        return 180;
    case QVideoFrame::Rotation270:
        return 270;
    }
    return -1;
}

} // namespace

qint64 PreviewStageMediaHost::frameAgeMs() const
{
    if (m_frameClock.isValid())
        return m_frameClock.elapsed();
    if (m_playing && m_activeClock.isValid())
        return m_activeClock.elapsed();
    return -1;
}

qint64 PreviewStageMediaHost::videoFrameAgeMs() const
{
    return m_mediaKind == MediaKind::Video ? frameAgeMs() : -1;
}

double PreviewStageMediaHost::videoFrameIntervalAvgMs() const
{
    return m_frameIntervalCount > 0 ? m_frameIntervalSumMs / double(m_frameIntervalCount) : 0.0;
}

double PreviewStageMediaHost::videoFrameRate() const
{
    const double average = videoFrameIntervalAvgMs();
    return average > 0.000001 ? 1000.0 / average : 0.0;
}

qint64 PreviewStageMediaHost::stallThresholdMs() const
{
    const double average = videoFrameIntervalAvgMs();
    return std::max<qint64>(qint64(std::llround(std::max(33.0, average) * 3.5)), 120);
}

void PreviewStageMediaHost::handleDecodedVideoFrame(
    const QVideoFrame& frame, double ptsSeconds, double durationSeconds, quint64 generation)
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::handleDecodedVideoFrame");
    if (m_mediaKind != MediaKind::Video || generation != m_mediaGeneration || !frame.isValid())
        return;
    m_lastVideoFrame = frame;
    m_lastFrameTime = ptsSeconds;
    m_lastFrameDuration = std::max(durationSeconds, 0.0);
    if (m_videoSink)
        m_videoSink->setVideoFrame(frame);
    if (innerSinkActive() && m_innerVideoSink != m_videoSink)
        m_innerVideoSink->setVideoFrame(frame);

    const bool first = m_framesDelivered == 0;
    if (m_frameClock.isValid()) {
        const double interval = double(m_frameClock.nsecsElapsed()) / 1.0e6;
        m_frameIntervalSumMs += interval;
        m_frameIntervalMaxMs = std::max(m_frameIntervalMaxMs, interval);
        ++m_frameIntervalCount;
    }
    m_frameClock.restart();
    ++m_framesDelivered;

    if (m_awaitingLandingFrame) {
        m_awaitingLandingFrame = false;
        if (vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
            vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, QStringLiteral("preview/seek_landing"),
                QStringLiteral(
                    "landing_latency_ms=%1 catchup_skips=%2 first_pts_ms=%3 interval_avg_ms=%4 interval_max_ms=%5")
                    .arg(m_seekLandingClock.isValid() ? m_seekLandingClock.elapsed() : -1)
                    .arg(qavTakePreviewCatchupSkipCount())
                    .arg(ptsSeconds < 0.0 ? -1 : roundedMs(ptsSeconds))
                    .arg(QString::number(videoFrameIntervalAvgMs(), 'f', 1),
                        QString::number(m_frameIntervalMaxMs, 'f', 1)));
        else
            (void)qavTakePreviewCatchupSkipCount();
    }
    if (first) {
        logStageMediaAction(QStringLiteral("video_frame_first"),
            QStringLiteral("pts_ms=%1 player_position_ms=%2 target_seek_ms=%3 playback_active=%4 frame_size=%5x%6 "
                           "pixel_format=%7 rotation_deg=%8 mirrored=%9 hw_texture=%10")
                .arg(ptsSeconds < 0.0 ? -1 : roundedMs(ptsSeconds))
                .arg(m_player != nullptr ? m_player->position() : -1)
                .arg(m_lastSeekTargetMs)
                .arg(flag(m_playing))
                .arg(frame.size().width())
                .arg(frame.size().height())
                .arg(QVideoFrameFormat::pixelFormatToString(frame.pixelFormat()))
                .arg(rotationDegrees(frame.rotationAngle()))
                .arg(flag(frame.mirrored()), flag(frame.handleType() == QVideoFrame::RhiTextureHandle)));
        emit diagnosticsChanged();
    }
    if (m_playing && !m_activeClock.isValid())
        m_activeClock.start();
    if (ptsSeconds >= 0.0) {
        m_parkedSecond = std::max(ptsSeconds - m_videoOffsetSeconds, 0.0);
        confirmVideoLanding(true, ptsSeconds, ptsSeconds + m_lastFrameDuration);
    }
    updateFrameCoalescing();
    recomputeClockDelta();
    updateStallState();
    emit playbackPositionChanged(m_parkedSecond);
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::updateFrameCoalescing()
{
    if (m_deliveryState)
        m_deliveryState->setCoalescing(
            m_playing && !m_preparedStart.pending && !m_pausedSeek.pending && !m_staleRecoveryPending);
}

bool PreviewStageMediaHost::updateStallState()
{
    const qint64 age = frameAgeMs();
    const bool stalledNow = m_mediaKind == MediaKind::Video && m_playing && age >= 0 && age >= stallThresholdMs();
    if (stalledNow == m_stalled)
        return false;
    m_stalled = stalledNow;
    if (stalledNow)
        ++m_stallCount;
    logStageMediaAction(stalledNow ? QStringLiteral("video_frame_stall_begin") : QStringLiteral("video_frame_stall_end"),
        QStringLiteral("age_ms=%1 threshold_ms=%2 avg_interval_ms=%3 fps=%4 frame_count=%5 playback_second=%6 "
                       "observed_second=%7 delta=%8")
            .arg(age)
            .arg(stallThresholdMs())
            .arg(QString::number(videoFrameIntervalAvgMs(), 'f', 3), QString::number(videoFrameRate(), 'f', 3))
            .arg(m_framesDelivered)
            .arg(QString::number(currentPlaybackSecond(), 'f', 6), QString::number(m_chartSecond, 'f', 6),
                QString::number(m_clockDeltaSeconds, 'f', 6)));
    return true;
}

void PreviewStageMediaHost::resetFrameStatistics()
{
    m_frameClock.invalidate();
    m_activeClock.invalidate();
    m_frameIntervalSumMs = 0.0;
    m_frameIntervalMaxMs = 0.0;
    m_frameIntervalCount = 0;
    m_framesDelivered = 0;
    m_stallCount = 0;
    m_stalled = false;
}
