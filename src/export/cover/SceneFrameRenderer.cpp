/*
 * Draws square stills of the chart stage from one long-lived frame state. bootstrap fills that
 * state from a task and must succeed before prepareFrame or renderFrame will work. The offscreen
 * window is made on the first prepareFrame and reused, with its stage reading the state through a
 * pointer. renderFrame then sizes the stage, moves the playhead, checks that the scene graph is
 * ready and reads the pixels back. captureChartFrameSnapshot stands apart and copies the layer
 * times out of the layout model.
 */
#include "export/cover/SceneFrameRenderer.h"

#include "export/cover/CoverLayoutModel.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/render/ExportReadback.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "export/video_export/render/OffscreenQuickContext.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/runtime/stats/PreviewProgressStats.h"

#include <QOpenGLFramebufferObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

constexpr int kMinimumSide = 16;
constexpr int kMaximumSide = 4096;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

SceneFrameRenderer::SceneFrameRenderer() : m_assetRepository(nullptr) {}

SceneFrameRenderer::~SceneFrameRenderer()
{
    // The handlers write to members of this object, and tearing down the window can still emit
    // sceneGraphInvalidated, so they are cut off first. The stage is not deleted here because it
    // was created with the window's content item as its parent.
    QObject::disconnect(m_initialized);
    QObject::disconnect(m_invalidated);
    QObject::disconnect(m_errored);
    m_captureRoot = nullptr;
    m_capture.reset();
}

bool SceneFrameRenderer::bootstrap(const video_export::VideoExportTask& task, QString* error)
{
    m_assetRepository.setOutlineOptions(preview::runtime::PreviewOutlineVariant(task.outlineVariant),
        task.outlineImagePath, preview::runtime::PreviewOutlineImageMode::Plain);
    m_assetRepository.setExternalStageMediaActive(false);
    // A failed load returns before m_frameState and the bootstrap count are touched.
    if (!m_assetRepository.loadSkinDirectorySync(task.skinDirectory)) {
        setError(error, u"failed to load chart skin assets"_s);
        m_bootstrapped = false;
        return false;
    }
    // Assigned in place, since the capture stage and callers of frameState() hold the address of
    // this object.
    m_frameState = preview::scene::PreviewFrameState();
    m_frameState.notes = task.notes;
    auto stats = std::make_shared<preview::scene::PreviewProgressStatsCache>();
    stats->build(m_frameState.notes);
    m_frameState.progressStatsCache = std::move(stats);
    m_frameState.analysisOverlay = task.analysis;
    // The count goes up once per loaded skin, so the first success gives 1 and the next 2. The
    // same number serves as notes generation and as revision below.
    m_frameState.notesGeneration = ++m_bootstrapCount;
    m_frameState.externalStageMediaActive = false;

    video_export::applyTaskStageSettings(m_frameState, task);

    // These come after applyTaskStageSettings so that they win over whatever the task asks for.
    m_frameState.showTimestamp = false;
    m_frameState.showObjectStatsHud = false;
    m_frameState.showChartInfoHud = false;
    m_frameState.centerDisplayMode = 0;

    const preview::runtime::PreviewSceneAssetLoadResult& assets = m_assetRepository.currentAssets();
    m_frameState.outlineImage = assets.outlineImage;
    m_frameState.outlineInnerRatio = assets.outlineInnerRatio;
    m_frameState.noteTextures = assets.noteTextures;
    m_frameState.judgeTextTextures = assets.judgeTextTextures;
    m_frameState.effectTextures = assets.effectTextures;

    m_frameState.playheadSeconds = 0.0;
    // The statistics are refreshed for the current playhead, so this must follow both the playhead
    // and the new cache.
    preview::scene::refreshProgressStats(m_frameState);
    m_frameState.revision = m_bootstrapCount;
    // Zero, negative, infinite and NaN durations all become 0; 92.5 stays 92.5.
    m_durationSeconds = task.durationSeconds > 0.0 && std::isfinite(task.durationSeconds) ? task.durationSeconds : 0.0;
    // On the first bootstrap there is no stage yet; ensureCaptureWindow hands it the state later.
    if (m_captureRoot != nullptr)
        m_captureRoot->setFrameState(&m_frameState);
    m_bootstrapped = true;
    return true;
}

bool SceneFrameRenderer::ensureCaptureWindow(QString* error)
{
    if (m_capture)
        return true;
    m_capture = std::make_unique<video_export::OffscreenQuickContext>(u"Chart frame"_s);
    m_sceneGraphReady = false;
    m_sceneGraphError.clear();
    QString detail;
    // The text stays in m_sceneGraphError, which captureReadinessError reports first. prepareFrame
    // can therefore still move the playhead, while renderFrame gives no still.
    if (!m_capture->create(QSurfaceFormat::defaultFormat(), nullptr, &detail)) {
        m_sceneGraphError = detail;
        setError(error, detail);
        return true;
    }
    QQuickWindow* window = m_capture->window();
    m_initialized = QObject::connect(window, &QQuickWindow::sceneGraphInitialized, window, [this] {
        m_sceneGraphReady = true;
        m_sceneGraphError.clear();
    });
    m_invalidated = QObject::connect(
        window, &QQuickWindow::sceneGraphInvalidated, window, [this] { m_sceneGraphReady = false; });
    m_errored = QObject::connect(
        window, &QQuickWindow::sceneGraphError, window, [this](QQuickWindow::SceneGraphError, const QString& message) {
            m_sceneGraphReady = false;
            m_sceneGraphError = message;
        });
    // Asked once directly because the scene graph may have been initialized inside create, before
    // the handlers above were connected.
    m_sceneGraphReady = window->isSceneGraphInitialized();
    m_capture->doneCurrent();
    window->resize(256, 256);
    m_captureRoot = new PreviewQuickSceneRoot(window->contentItem());
    m_captureRoot->setZ(0);
    m_captureRoot->setFrameRevision(kChartFrameRevision);
    m_captureRoot->setFrameState(&m_frameState);
    return true;
}

// The playhead lies in the shared state, so taking a still also moves it for everyone who reads
// frameState().
bool SceneFrameRenderer::prepareFrame(int size, QString* error, double seconds)
{
    if (!m_bootstrapped) {
        setError(error, u"scene frame renderer not bootstrapped"_s);
        return false;
    }
    ensureCaptureWindow(error);
    // A size of 10 becomes 16 and 5000 becomes 4096. renderFrame repeats this clamp and the two
    // must agree, or the framebuffer would not match the stage.
    const int side = std::clamp(size, kMinimumSide, kMaximumSide);
    if (m_captureRoot != nullptr) {
        QQuickWindow* window = m_capture->window();
        if (window->width() != side || window->height() != side)
            window->resize(side, side);
        window->contentItem()->setSize(QSizeF(side, side));
        m_captureRoot->setSize(QSizeF(side, side));
    }
    m_frameState.playheadSeconds = std::isfinite(seconds) ? seconds : 0.0;
    preview::scene::refreshProgressStats(m_frameState);
    if (m_captureRoot != nullptr) {
        m_captureRoot->setFrameState(&m_frameState);
        m_capture->window()->update();
    }
    return true;
}

QImage SceneFrameRenderer::renderFrame(int size, QString* error, double seconds)
{
    if (!prepareFrame(size, error, seconds))
        return {};
    const int side = std::clamp(size, kMinimumSide, kMaximumSide);
    if (!isCaptureReady()) {
        setError(error, captureReadinessError());
        return {};
    }
    QString detail;
    bool read = false;
    if (m_capture->makeCurrent(&detail) && m_capture->ensureFramebuffer(QSize(side, side), &detail)) {
        if (m_capture->renderFrame(nullptr, &detail) && m_capture->readPixels(&m_readbackBytes, &detail)) {
            const QSize got = m_capture->framebuffer()->size();
            m_capture->framebuffer()->release();
            read = video_export::convertRgbaReadback(reinterpret_cast<const uchar*>(m_readbackBytes.constData()),
                qsizetype(got.width()) * 4, got, false, true, &m_readbackImage, &detail,
                video_export::kOpenGlReadbackTexts);
        }
    }
    m_capture->doneCurrent();
    // m_readbackImage can still hold the previous still after a failure, so a non-null image alone
    // does not prove success; `read` does.
    if (!read || m_readbackImage.isNull()) {
        setError(error, u"grabWindow returned an empty image"_s);
        return {};
    }
    QImage image = m_readbackImage.convertToFormat(QImage::Format_ARGB32);
    image.setDevicePixelRatio(1.0);
    if (image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(
            QImage::Format_ARGB32);
    return image;
}

bool SceneFrameRenderer::isCaptureReady() const { return captureReadinessError().isEmpty(); }

// Gives the first reason that applies, or an empty text when ready. The order matters: m_capture
// is tested before its window is used, and a recorded scene graph error comes before the more
// general reasons.
QString SceneFrameRenderer::captureReadinessError() const
{
    if (!m_sceneGraphError.isEmpty())
        return m_sceneGraphError;
    if (!m_capture || !m_capture->isCreated())
        return u"capture window has not been created"_s;
    if (!m_sceneGraphReady || !m_capture->window()->isSceneGraphInitialized())
        return u"capture scene graph is not initialized"_s;
    QSGRendererInterface* renderer = m_capture->window()->rendererInterface();
    if (renderer == nullptr
        || renderer->getResource(m_capture->window(), QSGRendererInterface::RhiResource) == nullptr)
        return u"capture window has no active QRhi"_s;
    return {};
}

CoverChartFrameSnapshot captureChartFrameSnapshot(
    const CoverLayoutModel& model, const QString& activeLayerKey, double activeSeconds)
{
    CoverChartFrameSnapshot snapshot;
    for (const CoverLayer* layer : model.visibleChartFrameLayers()) {
        if (layer != nullptr)
            snapshot.layers.append({ layer->key(), std::max(0.0, layer->frameSeconds()) });
    }
    snapshot.activeLayerKey = activeLayerKey;
    snapshot.activeSeconds = std::max(0.0, activeSeconds);
    return snapshot;
}

} // namespace vorlane::cover_export
