/*
 * Switches the host to a new video and tears the decoder down when its file is to be replaced.
 * Loading resets state, wires the player's signals to a fresh mailbox and then sets the source;
 * frames come back through handleDecodedVideoFrame. Release clears the media before deleting the
 * player.
 */
#include "preview/stage_media/PreviewStageMediaHost.h"

#include "common/OperationScope.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

void PreviewStageMediaHost::loadVideoMedia(const QString& path)
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::loadVideoMedia");
    selectDecodeBackend();
    if (m_player == nullptr)
        return;
    m_imageSource = QUrl();
    m_mediaKind = MediaKind::Video;
    m_softwareFallbackTried = false;
    m_lastVideoFrame = QVideoFrame();
    m_lastFrameTime = -1.0;
    resetPlaybackState();
    resetFrameStatistics();
    resetEndOfMediaRecovery();
    bindVideoOutputs();
    recordPvSourceLoad();
    // The old connections hold the previous mailbox and must go before new ones are made.
    if (m_videoFrameConnection)
        disconnect(m_videoFrameConnection);
    if (m_seekedConnection)
        disconnect(m_seekedConnection);

    // Captured by value, so frames from this mailbox keep the number of this load even after the
    // member changes.
    const quint64 generation = m_mediaGeneration;
    auto state = std::make_shared<PreviewVideoFrameDeliveryState>([this, generation](const QAVVideoFrame& frame) {
        handleDecodedVideoFrame(QVideoFrame(frame), frame.pts(), frame.duration(), generation);
    });
    m_deliveryState = state;
    // Both run on the player's worker thread and touch only the mailbox.
    m_seekedConnection = connect(
        m_player, &QAVAbstractPlayer::seeked, this, [state](qint64) { state->dropPendingFrame(); },
        Qt::DirectConnection);
    m_videoFrameConnection = connect(
        m_player, &QAVAbstractPlayer::videoFrame, this,
        [this, state](const QAVVideoFrame& frame) { PreviewVideoFrameDeliveryState::postDecodedFrame(state, this, frame); },
        Qt::DirectConnection);

    // Set after connecting, so that the first decoded frame already has a receiver.
    m_player->setSource(path, {});
    m_player->setSpeed(m_playbackRate);
    dropPendingFrame();
    m_player->pause();
    dropPendingFrame();
    m_player->seek(0);
    recomputeClockDelta();
    emit imageSourceChanged();
    emit mediaStateChanged();
    emit diagnosticsChanged();
}

bool PreviewStageMediaHost::releaseDecoderForFileReplace()
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::releaseDecoderForFileReplace");
    // Recorded before clearMedia so the snapshot still describes the loaded media.
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::PlayerDestroyBefore);
    clearMedia();
    recordPvDestroy();
    if (m_player != nullptr) {
        m_player->stop();
        m_player->setSource(QString(), {});
        disconnect(m_playerSeekedConnection);
        delete m_player;
        m_player = nullptr;
    }
    logStageMediaAction(QStringLiteral("release_decoder_for_file_replace"), QStringLiteral("player_destroyed=1"));
    // True requires that clearMedia also left no media kind and no path.
    return m_player == nullptr && m_mediaKind == MediaKind::None && m_mediaPath.isEmpty();
}
