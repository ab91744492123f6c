/*
 * Picks the image or MP4 video that belongs to a chart and carries out the change from one medium
 * to the next. setChartPath resolves the file, stops early when nothing has changed, and otherwise
 * runs clearMedia before it loads the new medium. Settings that alter the resolution go through
 * reloadMedia, which forces that same path and then restores the position. Video sinks are read
 * from the attached outputs, and the last frame is kept so that a newly bound sink or a new scale
 * mode has a picture at once. clearMedia is also the teardown step of the destructor.
 */
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "preview/stage_media/internal/StageMediaText.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "common/Logging.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>
#include <QVideoSink>

#include <cmath>

using vorlane::preview::stage_media::flag;

// Passes an empty factory, which makes selectDecodeBackend create the media kit's own QAVPlayer.
PreviewStageMediaHost::PreviewStageMediaHost(QObject* parent)
    : PreviewStageMediaHost(PlayerFactory(), parent)
{
}

PreviewStageMediaHost::PreviewStageMediaHost(PlayerFactory playerFactory, QObject* parent)
    : QObject(parent)
    , m_playerFactory(std::move(playerFactory))
{
    m_hostClock.start();
}

PreviewStageMediaHost::~PreviewStageMediaHost()
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Read before clearMedia, which sets the kind back to None; the closing log line would
    // otherwise always report "none".
    const QString kind = mediaKindName(m_mediaKind);
    const bool hadPlayer = m_player != nullptr;
    // Must be set before clearMedia, which then returns ahead of its signals, so no listener is
    // called back by a host that is being destroyed.
    m_destroying = true;
    clearMedia();
    recordPvDestroy();
    recordPvDestroy(); // the second run finds nothing left to report
    vorlane::logging::writeStepLine(vorlane::logging::LogChannel::Runtime,
        QStringLiteral("app_shutdown/stage_media_host"), QStringLiteral("destructor"), elapsed.elapsed(),
        QStringLiteral("had_player=%1 media_kind=%2").arg(flag(hadPlayer), kind));
}

QString PreviewStageMediaHost::mediaKindName(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Image:
        return QStringLiteral("image");
    case MediaKind::Video:
        return QStringLiteral("video");
    case MediaKind::None:
        break;
    }
    return QStringLiteral("none");
}

QString PreviewStageMediaHost::scaleModeName(int mode)
{
    switch (mode) {
    case 1:
        return QStringLiteral("fit");
    case 2:
        return QStringLiteral("square_fit");
    case 3:
        return QStringLiteral("inner_circle_fit_outer_fill");
    default:
        return QStringLiteral("fill");
    }
}

void PreviewStageMediaHost::logStageMediaAction(const QString& action, const QString& details) const
{
    // The callers have already formatted their details when this check runs, so the switch saves
    // the write and not the formatting.
    if (!vorlane::logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed))
        return;
    QString line = QStringLiteral("action=") + action;
    const QString trimmed = details.trimmed();
    if (!trimmed.isEmpty())
        line += QLatin1Char(' ') + trimmed;
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Audio, QStringLiteral("preview/stage_media"), line);
}

// Properties ---------------------------------------------------------------------

bool PreviewStageMediaHost::chartHasVideoBackground() const
{
    // Asks about the chart's own background, not about what is on screen: with m_hidePv set this
    // can be true while the loaded medium is an image.
    if (m_chartPath.isEmpty())
        return false;
    return vorlane::media::hasMp4Suffix(vorlane::media::resolveChartBackgroundPath(m_chartPath, m_mediaOverride));
}

void PreviewStageMediaHost::setHidePv(bool hide)
{
    if (hide == m_hidePv)
        return;
    m_hidePv = hide;
    // Goes out before the reload, so a listener still finds the old medium here; with a chart set,
    // mediaStateChanged follows from clearMedia.
    emit hidePvChanged();
    reloadMedia();
}

void PreviewStageMediaHost::setDefaultImageFallback(bool on)
{
    if (on == m_defaultImageFallback)
        return;
    m_defaultImageFallback = on;
    reloadMedia();
}

void PreviewStageMediaHost::writeBackgroundScaleMode(int mode)
{
    setBackgroundScaleMode(mode == 1 || mode == 2 || mode == 3 ? mode : 0);
}

void PreviewStageMediaHost::setBackgroundScaleMode(int mode)
{
    if (mode == m_backgroundScaleMode)
        return;
    const int old = m_backgroundScaleMode;
    m_backgroundScaleMode = mode;
    bool primed = false;
    bool cleared = false;
    // When both outputs share one sink the step is skipped, since clearing the inner sink would
    // blank the main picture too.
    if (m_innerVideoSink && m_innerVideoSink != m_videoSink) {
        // A paused video may not deliver another frame for a long time, so entering mode 3 shows
        // the stored one at once. Leaving mode 3 pushes an empty frame, or the inner sink would
        // hold on to its last picture.
        if (mode == 3 && m_lastVideoFrame.isValid()) {
            m_innerVideoSink->setVideoFrame(m_lastVideoFrame);
            primed = true;
        } else if (mode != 3) {
            m_innerVideoSink->setVideoFrame(QVideoFrame());
            cleared = true;
        }
    }
    logStageMediaAction(QStringLiteral("scale_mode"),
        QStringLiteral("from=%1 to=%2 inner_sink_active=%3 primed=%4 cleared=%5")
            .arg(scaleModeName(old), scaleModeName(mode), flag(innerSinkActive()), flag(primed), flag(cleared)));
    emit backgroundScaleModeChanged();
}

void PreviewStageMediaHost::setLayoutSquareScale(double scale)
{
    const double value = vorlane::runtime::normalizeLayoutSquareScale(scale);
    // qFuzzyCompare is relative and fails next to zero, so both sides are shifted by 1. Unshifted,
    // 0 and 1e-13 count as different; shifted, they are equal and no signal is sent.
    if (qFuzzyCompare(value + 1.0, m_layoutSquareScale + 1.0))
        return;
    m_layoutSquareScale = value;
    emit layoutSquareScaleChanged();
}

void PreviewStageMediaHost::setMediaVisible(bool visible)
{
    if (visible == m_mediaVisible)
        return;
    m_mediaVisible = visible;
    emit mediaVisibilityChanged();
}

bool PreviewStageMediaHost::innerSinkActive() const
{
    return m_innerVideoSink && m_backgroundScaleMode == 3;
}

void PreviewStageMediaHost::reportImageLoadFailure(const QUrl& source)
{
    // A report can arrive after the chart has changed; the source must still be the current image,
    // or the log would blame the wrong medium.
    if (m_mediaKind == MediaKind::Image && source == m_imageSource)
        logStageMediaAction(QStringLiteral("load_image_failed"), QStringLiteral("path=%1").arg(source.toLocalFile()));
}

// Video outputs ------------------------------------------------------------------

QVideoSink* PreviewStageMediaHost::videoSinkOf(QObject* object)
{
    if (object == nullptr)
        return nullptr;
    const QVariant value = object->property("videoSink");
    if (!value.isValid())
        return nullptr;
    QObject* sink = value.value<QObject*>();
    // The sink may be stored in the variant under its own pointer type, so an explicit conversion
    // to QObject* is tried when the direct read gives null. The final qobject_cast turns an object
    // of another class into null as well.
    if (sink == nullptr) {
        QVariant converted = value;
        if (converted.convert(QMetaType::fromType<QObject*>()))
            sink = converted.value<QObject*>();
    }
    return qobject_cast<QVideoSink*>(sink);
}

void PreviewStageMediaHost::bindVideoOutputs()
{
    // Reads both sinks anew from the outputs. clearMedia drops the sinks but leaves the outputs
    // attached, so calling this again is enough to get them back.
    m_videoSink = nullptr;
    m_innerVideoSink = nullptr;
    m_videoSink = videoSinkOf(m_videoOutput);
    m_innerVideoSink = videoSinkOf(m_innerVideoOutput);
    // Without this an output attached while the video is paused would stay empty until the next
    // decoded frame.
    if (m_lastVideoFrame.isValid()) {
        if (m_videoSink)
            m_videoSink->setVideoFrame(m_lastVideoFrame);
        if (m_innerVideoSink && m_backgroundScaleMode == 3 && m_innerVideoSink != m_videoSink)
            m_innerVideoSink->setVideoFrame(m_lastVideoFrame);
    }
    logStageMediaAction(QStringLiteral("bind_video_output"),
        QStringLiteral("attached=%1 sink=%2 inner_attached=%3 inner_sink=%4")
            .arg(flag(!m_videoOutput.isNull()), flag(!m_videoSink.isNull()), flag(!m_innerVideoOutput.isNull()),
                flag(!m_innerVideoSink.isNull())));
}

void PreviewStageMediaHost::attachVideoOutputObject(QObject* videoOutputObject)
{
    // The single-output form also removes an inner output, so it has nothing to do only when the
    // main output is the same and there is no inner one.
    if (videoOutputObject == m_videoOutput && m_innerVideoOutput.isNull())
        return;
    m_videoOutput = videoOutputObject;
    m_innerVideoOutput = nullptr;
    bindVideoOutputs();
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::OutputAttach);
}

void PreviewStageMediaHost::attachVideoOutputObjects(QObject* videoOutputObject, QObject* innerVideoOutputObject)
{
    if (videoOutputObject == m_videoOutput && innerVideoOutputObject == m_innerVideoOutput)
        return;
    m_videoOutput = videoOutputObject;
    m_innerVideoOutput = innerVideoOutputObject;
    bindVideoOutputs();
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::OutputAttach);
}

void PreviewStageMediaHost::detachVideoOutputObject(QObject* videoOutputObject)
{
    // Only the current main output may detach. An old output that reports its end after a
    // replacement was attached is ignored, which keeps the new one bound.
    if (videoOutputObject == nullptr || m_videoOutput.isNull() || m_videoOutput != videoOutputObject)
        return;
    m_videoOutput = nullptr;
    m_innerVideoOutput = nullptr;
    bindVideoOutputs();
    recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent::OutputDetach);
}

void PreviewStageMediaHost::detachVideoOutputObjects(QObject* videoOutputObject, QObject* innerVideoOutputObject)
{
    // A null inner object matches whatever is attached, while a non-null one must be the current
    // inner output. The main object then decides, and detaching it drops both.
    if (innerVideoOutputObject != nullptr && innerVideoOutputObject != m_innerVideoOutput)
        return;
    detachVideoOutputObject(videoOutputObject);
}

// Media resolution ---------------------------------------------------------------

QString PreviewStageMediaHost::resolveStageMedia(const QString& chartPath, const QString& mediaOverride) const
{
    QString path = vorlane::media::resolveChartBackgroundPath(chartPath, mediaOverride);
    if (path.isEmpty() && !chartPath.isEmpty())
        path = vorlane::runtime::findChartBackgroundFile(QFileInfo(chartPath).absolutePath(), true);
    // No background was found in either lookup. The result then depends on m_defaultImageFallback
    // alone: chartJacketImageOrDefault supplies the image, or an empty string leaves the stage
    // without a medium.
    if (path.isEmpty())
        return m_defaultImageFallback ? vorlane::runtime::chartJacketImageOrDefault(chartPath) : QString();
    if (!m_hidePv && vorlane::media::hasMp4Suffix(path))
        return path;
    // Reached for a background that is no MP4 and for a video hidden by m_hidePv. Here the
    // resolved path is not returned; a chart with bg.mp4 and m_hidePv on gets its jacket image,
    // and if that is empty, the default image or nothing.
    const QString image = vorlane::runtime::chartJacketImagePath(chartPath);
    if (image.isEmpty() && m_defaultImageFallback)
        return vorlane::runtime::chartJacketImageOrDefault(chartPath);
    return image;
}

void PreviewStageMediaHost::setChartPath(const QString& chartPath, const QString& mediaOverride)
{
    const QString cleaned = chartPath.isEmpty() ? QString() : QDir::cleanPath(chartPath);
    const QString media = cleaned.isEmpty() ? QString() : resolveStageMedia(cleaned, mediaOverride);
    // Size and modification time stand for the content, so a file replaced under the same name is
    // loaded again. A file of 2048 bytes modified 5000 ms after the epoch gives "2048:5000"; a
    // path that is no file leaves the signature empty.
    QString signature;
    const QFileInfo info(media);
    if (!media.isEmpty() && info.isFile())
        signature = QStringLiteral("%1:%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    if (cleaned == m_chartPath && mediaOverride == m_mediaOverride && signature == m_mediaSignature)
        return;
    m_chartPath = cleaned;
    m_mediaOverride = mediaOverride;
    m_mediaSignature = signature;
    // Lets the next setPlaybackRate write its log line for this chart even if rate and media kind
    // are as before.
    m_rateLogged = false;
    clearMedia();
    if (m_chartPath.isEmpty()) {
        logStageMediaAction(QStringLiteral("set_chart_path"), QStringLiteral("chart=(empty) kind=none"));
        return;
    }
    // Stored only after clearMedia, which empties this member.
    m_mediaPath = media;
    if (media.isEmpty()) {
        logStageMediaAction(
            QStringLiteral("set_chart_path"), QStringLiteral("chart=%1 media=(none) kind=none").arg(m_chartPath));
        return;
    }
    if (vorlane::media::hasMp4Suffix(media))
        loadVideoMedia(media);
    else
        loadImageMedia(media);
    logStageMediaAction(QStringLiteral("set_chart_path"),
        QStringLiteral("chart=%1 media=%2 kind=%3 override=%4")
            .arg(m_chartPath, media, mediaKindName(m_mediaKind),
                mediaOverride.isEmpty() ? QStringLiteral("(none)") : mediaOverride));
}

void PreviewStageMediaHost::resetPlaybackState()
{
    m_pausedSeek = PausedSeek();
    m_preparedStart = PreparedStart();
    // The tokens are raised and not zeroed, so a value read before the reset no longer equals the
    // current one.
    ++m_prepareToken;
    ++m_pausedSeekToken;
    m_parkedSecond = 0.0;
    m_lastSeekTargetMs = -1;
    m_playing = false;
    m_startDeferred = false;
}

void PreviewStageMediaHost::loadImageMedia(const QString& path)
{
    const QString trimmed = path.trimmed();
    QUrl url;
    // A path into the Qt resources needs the qrc scheme: ":/img/bg.png" becomes "qrc:/img/bg.png".
    // Passed to fromLocalFile it would be taken for a file on disk.
    if (trimmed.startsWith(QLatin1Char(':')))
        url = QUrl(QStringLiteral("qrc") + trimmed);
    else if (!trimmed.isEmpty())
        url = QUrl::fromLocalFile(trimmed);
    m_imageSource = url;
    m_mediaKind = MediaKind::Image;
    ++m_mediaGeneration;
    resetPlaybackState();
    resetFrameStatistics();
    resetEndOfMediaRecovery();
    recomputeClockDelta();
    emit imageSourceChanged();
    emit mediaStateChanged();
    emit diagnosticsChanged();
}

void PreviewStageMediaHost::reloadMedia()
{
    if (m_chartPath.isEmpty())
        return;
    // Position and play state are saved first because setChartPath runs clearMedia, which sets
    // m_chartSecond to 0 and m_playing to false. A negative second is raised to 0.
    const double second = m_chartSecond > 0.0 ? m_chartSecond : 0.0;
    const bool resume = m_playing || m_playbackRequested;
    const QString chart = m_chartPath;
    const QString mediaOverride = m_mediaOverride;
    // With the stored path empty, the unchanged test in setChartPath fails and the medium is
    // really loaded again. That is why the path is passed on as a local copy.
    m_chartPath.clear();
    m_mediaSignature.clear();
    setChartPath(chart, mediaOverride);
    m_chartSecond = second;
    m_parkedSecond = second;
    if (m_mediaKind == MediaKind::Video) {
        if (resume)
            startPlayback(second);
        else
            seekPausedPosition(second);
    }
}

void PreviewStageMediaHost::clearMedia()
{
    // Recorded first, while the medium, its sinks and its last frame are still in place.
    recordPvClear();
    if (m_seekedConnection)
        disconnect(m_seekedConnection);
    // The frame sources are cut before the sinks are blanked; in the opposite order a frame
    // delivered in between could bring the old picture back.
    if (m_deliveryState) {
        m_deliveryState->close();
        m_deliveryState.reset();
    }
    if (m_videoFrameConnection)
        disconnect(m_videoFrameConnection);
    m_lastVideoFrame = QVideoFrame();
    m_lastFrameTime = -1.0;
    if (m_videoSink)
        m_videoSink->setVideoFrame(QVideoFrame());
    m_videoSink = nullptr;
    if (m_innerVideoSink)
        m_innerVideoSink->setVideoFrame(QVideoFrame());
    m_innerVideoSink = nullptr;
    if (m_player != nullptr) {
        // The player itself is kept and only loses its source, so the next video can use it again
        // without new connections.
        m_player->stop();
        m_player->setSource(QString(), {});
    }
    ++m_mediaGeneration;
    m_mediaKind = MediaKind::None;
    // Copied before the reset, since its completion is announced further down, after the state has
    // been cleared.
    const PausedSeek pausedSeek = m_pausedSeek;
    m_pausedSeek = PausedSeek();
    m_preparedStart = PreparedStart();
    ++m_prepareToken;
    ++m_pausedSeekToken;
    m_mediaPath.clear();
    m_imageSource = QUrl();
    m_parkedSecond = 0.0;
    m_lastSeekTargetMs = -1;
    m_playing = false;
    m_startDeferred = false;
    m_chartSecond = 0.0;
    m_clockDeltaSeconds = 0.0;
    resetFrameStatistics();
    resetEndOfMediaRecovery();
    m_recoveryTargetSecond = 0.0;
    if (m_destroying)
        return;
    // Whoever waits for this seek would otherwise never get an answer. A seek pending at 12.5 with
    // generation 7 is reported as pausedSeekCompleted(12.5, 7), and a slot that calls back into
    // the host already finds it empty.
    if (pausedSeek.pending) {
        logStageMediaAction(QStringLiteral("paused_seek_media_ack"),
            QStringLiteral("generation=%1 second=%2 source=clear_media")
                .arg(pausedSeek.generation)
                .arg(pausedSeek.second, 0, 'f', 6));
        emit pausedSeekCompleted(pausedSeek.second, pausedSeek.generation);
    }
    emit imageSourceChanged();
    emit mediaStateChanged();
    emit diagnosticsChanged();
}
