/*
 * Chooses the output size and file, gathers the composer's inputs and runs the export. An export
 * pauses playback, renders each chart frame at export size, composes the image from the layout
 * model and then restores the selection, time, live stage and playback. A failed chart frame stops
 * the composition, but the restoring steps still run. File dialogs answer through callbacks, which
 * are dropped when the session is gone or the dialog generation has moved on.
 */
#include "app/ui/cover/CoverExportSession.h"

#include "app/runtime/playback/PlaybackControl.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/cover/CoverSizePresets.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverPvFrameSource.h"
#include "export/cover/CoverRenderer.h"
#include "export/cover/SceneFrameRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

using cover_export::CoverLayer;

namespace {

constexpr int kCoverBackgroundDialogKind = 4; // "cover_background"

} // namespace

// Size and output file -------------------------------------------------------

QVariantList CoverExportSession::resolutionOptions() const
{
    // Entries follow the order of kCoverSizePresets, so a row in this list is the index that
    // setResolutionIndex expects.
    QVariantList options;
    for (const CoverSizePreset& preset : kCoverSizePresets)
        options.append(QVariantMap { { u"label"_s, QString::fromUtf8(preset.label) }, { u"width"_s, preset.width },
            { u"height"_s, preset.height } });
    return options;
}

int CoverExportSession::outputWidth() const
{
    // The index is clamped on reading too, so the array access stays in range whatever is stored:
    // with five presets, an index of 9 reads entry 4.
    return kCoverSizePresets[std::clamp(m_resolutionIndex, 0, int(kCoverSizePresets.size()) - 1)].width;
}

int CoverExportSession::outputHeight() const
{
    return kCoverSizePresets[std::clamp(m_resolutionIndex, 0, int(kCoverSizePresets.size()) - 1)].height;
}

void CoverExportSession::setResolutionIndex(int index)
{
    const int clamped = std::clamp(index, 0, int(kCoverSizePresets.size()) - 1);
    // Compared after clamping, so a request beyond the last preset changes nothing and emits
    // nothing when the last one is already selected.
    if (clamped == m_resolutionIndex)
        return;
    m_resolutionIndex = clamped;
    emit outputChanged();
    markCompositionChanged();
}

void CoverExportSession::setOutputFile(const QString& file)
{
    const QString trimmed = file.trimmed();
    // A trailing separator names a folder, not a file. This has to be tested before cleanPath,
    // which strips the separator and would turn "covers/" into the file name "covers".
    if (trimmed.isEmpty() || trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))
        return;
    const QString cleaned = QDir::cleanPath(trimmed);
    if (cleaned == m_outputFile)
        return;
    m_outputFile = cleaned;
    m_outputDirty = true;
    emit outputChanged();
    m_persistTimer.start();
}

QString CoverExportSession::outputFilePath() const
{
    if (m_outputFile.isEmpty())
        return {};
    const QFileInfo chart(m_chartTask.chartPath);
    const QString chartFolder = m_chartTask.chartPath.isEmpty() ? QString() : chart.absolutePath();
    // A relative name is resolved against the chart's folder if it exists, otherwise against the
    // current directory. With a chart at /songs/a/chart.txt, "out/cover.png" becomes
    // /songs/a/out/cover.png; an absolute name is kept.
    const QDir base(!chartFolder.isEmpty() && QFileInfo(chartFolder).isDir() ? chartFolder : QDir::currentPath());
    return QDir::cleanPath(base.absoluteFilePath(m_outputFile));
}

void CoverExportSession::browseOutputFile()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("cover.export_cover");
    request.startPath = outputFilePath();
    request.nameFilters = { LocalizedText::translated("cover.images_png_jpg_jpeg_bmp") };
    request.saveMode = true;
    // The generation is noted when the dialog opens and compared when it answers, so a choice made
    // for an outdated state is ignored. The QPointer covers a session destroyed in the meantime.
    const quint64 generation = m_dialogGeneration;
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self, generation](const QString& path) {
        if (self && !path.isEmpty() && generation == self->m_dialogGeneration)
            self->setOutputFile(path);
    });
}

void CoverExportSession::browseBackgroundImage()
{
    if (!m_uiRequests)
        return;
    const QString chartPath = m_chartTask.chartPath;
    FileRequest request;
    request.title = LocalizedText::translated("cover.choose_background_image");
    request.startPath = chartDialogStartDirectory(kCoverBackgroundDialogKind, chartPath);
    request.nameFilters = { LocalizedText::translated("cover.images_png_jpg_jpeg_bmp") };
    const quint64 generation = m_dialogGeneration;
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self, chartPath, generation](const QString& path) {
        if (!self || path.isEmpty() || generation != self->m_dialogGeneration)
            return;
        // Uses the chart path captured when the dialog opened, so the folder is remembered for the
        // chart the dialog was opened for.
        rememberChartDialogDirectory(kCoverBackgroundDialogKind, chartPath, path);
        // Path and mode are both set before the signal, so listeners never see the new image with
        // the old mode.
        self->m_backgroundCustomPath = path;
        self->m_backgroundMode = 1;
        emit self->inputsChanged();
        self->markBackgroundChanged();
    });
}

// Composer inputs ------------------------------------------------------------

cover_export::CoverComposerInputs CoverExportSession::composerInputs() const
{
    cover_export::CoverComposerInputs inputs;
    inputs.coverTemplate = templateMap();
    inputs.trackOverrides = trackOverrides();
    inputs.jacketImage = m_chartTask.intro.jacketPath;
    inputs.backgroundImage = m_backgroundCustomPath;
    inputs.backgroundMode = m_backgroundMode;
    inputs.blurEnabled = m_blurBackground;
    inputs.coverBgBrightness = m_backgroundBrightness;
    inputs.cardShadowEnabled = m_cardShadow;
    // Only the active layer can supply the frame background, and only in "image" mode. In other
    // cases these three fields keep the defaults of CoverComposerInputs.
    if (const CoverLayer* frame = activeChartFrame(); frame && frame->frameBgMode() == "image"_L1) {
        inputs.chartFrameBgEnabled = true;
        inputs.chartFrameBgTransparency = frame->frameBgTransparency();
        inputs.chartFrameBgBrightness = frame->frameBgBrightness();
    }
    inputs.chartFrameDiskDiameter = chartFrameDiskDiameter();
    return inputs;
}

// The export run -------------------------------------------------------------

bool CoverExportSession::renderChartFramesForExport(int edge)
{
    // Nothing to render counts as success, so a cover without chart data can still be exported.
    if (!m_chartFrameAvailable || !m_layoutModel)
        return true;
    const cover_export::CoverChartFrameSnapshot snapshot
        = cover_export::captureChartFrameSnapshot(*m_layoutModel, m_activeLayerKey, activeChartFrameSeconds());
    for (const auto& [key, seconds] : snapshot.layers) {
        // Layers are looked up again by key, since the snapshot holds keys and times rather than
        // pointers. A missing layer fails the export instead of leaving a gap in the cover.
        CoverLayer* layer = m_layoutModel->layerByKey(key);
        if (!layer)
            return false;
        layer->setFrameSeconds(seconds);
        if (!renderChartFrameImage(layer, edge, true))
            return false;
        const QString mode = layer->frameBgMode();
        if ((mode == "pv"_L1 || mode == "pvFit"_L1) && !m_pvVideoPath.isEmpty()) {
            QString error;
            // The on-screen video frame has a fixed edge, so one is extracted here at export size,
            // for the same time as the still. The call returns the image directly, so it is in the
            // model before composing starts.
            const QImage frame = cover_export::CoverPvFrameSource::extractFrame(m_pvVideoPath, seconds, edge, &error);
            if (frame.isNull()) {
                showError("cover.chart_frame", "cover.could_not_render_the_chart", error);
                return false;
            }
            m_layoutModel->setLayerPvFrame(key, frame);
        }
    }
    return true;
}

void CoverExportSession::exportCover()
{
    // The busy test also stops a second export from starting while events are processed further
    // down.
    if (!m_layoutModel || m_busy)
        return;
    if (!hasDifficulty(m_selectedDifficultyId)) {
        showError("cover.export_cover", "cover.no_difficulty_selected");
        return;
    }
    // The transport offers a toggle here, so its state is checked first; toggling a paused preview
    // would start it.
    if (PlaybackControl* preview = m_playbackControlSlot ? *m_playbackControlSlot : nullptr;
        preview && preview->transportSnapshot().transportState == TransportPlaying)
        preview->togglePlayback();

    setBusy(true);
    // The longer output side, held to 512 to 4096, is used for every chart frame: 1920 x 1080
    // gives 1920. The upper limit is twice that of automaticStillSize.
    const int edge = std::clamp(std::max(outputWidth(), outputHeight()), 512, 4096);
    if (m_chartFrameAvailable && m_frameRenderer) {
        QString error;
        // The error text is not read here; a frame that then fails to render is reported by
        // renderChartFrameImage.
        m_frameRenderer->prepareFrame(edge, &error, m_frameRenderer->frameStateValue().playheadSeconds);
    }
    QCoreApplication::processEvents();

    // Taken after the event processing, which may have changed the selection or the time, and
    // before the export starts changing layers.
    const cover_export::CoverChartFrameSnapshot snapshot
        = cover_export::captureChartFrameSnapshot(*m_layoutModel, m_activeLayerKey, activeChartFrameSeconds());
    // Must be read before the pause, or playback would not resume at the end.
    const bool wasPlaying = m_framePlayback->playing();
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
    commitActiveLayerFrameSeconds();
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();

    // The stills are rendered through the frame state that the live stage draws from, so the stage
    // is detached until refreshLiveSceneBinding puts it back.
    detachLiveScene();

    const bool framesRendered = renderChartFramesForExport(edge);
    markCompositionChanged();

    cover_export::CoverImageExportResult result;
    if (framesRendered)
        result = cover_export::exportCoverImage(
            m_layoutModel, composerInputs(), QSize(outputWidth(), outputHeight()), outputFilePath());
    else
        result.error = qtTrId("cover.chart_frame_render_failed");

    // The selection is restored only if its layer still exists. The time is restored after it,
    // because the time methods act on the active layer.
    if (m_layoutModel->layerByKey(snapshot.activeLayerKey)) {
        m_activeLayerKey = snapshot.activeLayerKey;
        emit activeLayerChanged();
    }
    if (isActiveChartFrame()) {
        previewActiveLayerFrameSeconds(snapshot.activeSeconds);
        commitActiveLayerFrameSeconds();
    }
    syncFramePlayback();
    refreshLiveSceneBinding();
    // Playback resumes last, once the controller holds the restored time and duration again.
    if (wasPlaying && isActiveChartFrame())
        m_framePlayback->play();

    setBusy(false);

    if (!m_uiRequests)
        return;
    if (result.ok)
        m_uiRequests->showNotice(UiRequestService::Information, LocalizedText::translated("cover.export_cover"),
            LocalizedText::translated("cover.cover_export_completed"), result.path);
    else
        m_uiRequests->showNotice(UiRequestService::Error, LocalizedText::translated("cover.export_cover"),
            LocalizedText::translated("cover.cover_export_failed_1").arg(result.error), result.error);
}

} // namespace vorlane::ui
