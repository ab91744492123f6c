/*
 * Offers the calls of a Direct3D 11 export session but refuses to start or render: initialize,
 * both readback paths and the ring check report an error. Scene, playhead, background and intro
 * settings are still passed on to m_scene, and convertStagingToImage still converts bytes given to
 * it. Callers have to treat a false initialize as the signal to use another renderer.
 */
#include "export/video_export/render/PreviewQuickD3D11ExportSession.h"

#include <QQuickWindow>

namespace vorlane::video_export {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Shared by the render call and the readiness check, so both report the same reason.
const QString kRingNotInitialized = QStringLiteral("D3D11 staging ring is not initialized");

} // namespace

PreviewQuickD3D11ExportSession::PreviewQuickD3D11ExportSession()
    : m_scene(this)
{
}

PreviewQuickD3D11ExportSession::~PreviewQuickD3D11ExportSession() = default;

// Timings and scene binding are reset before the refusal, so a failed attempt leaves nothing from
// earlier use. The API goes into the text as its enum number.
bool PreviewQuickD3D11ExportSession::initialize(QString* error)
{
    m_timings = {};
    m_scene.resetBinding();
    // Never Direct3D 11 here: start-up applies OpenGL for "d3d11".
    setError(error,
        QStringLiteral("process Qt Quick graphics API is not Direct3D11 (api=%1)")
            .arg(int(QQuickWindow::graphicsApi())));
    return false;
}

// m_frameSize survives, so an overlay loaded later still gets the last size set.
void PreviewQuickD3D11ExportSession::invalidate()
{
    m_scene.forget();
    m_timings = {};
}

void PreviewQuickD3D11ExportSession::setFrameSize(QSize size)
{
    // Each side is raised to at least 1 on its own: 0x1080 becomes 1x1080.
    m_frameSize = QSize(std::max(1, size.width()), std::max(1, size.height()));
}

void PreviewQuickD3D11ExportSession::setFrameState(const preview::scene::PreviewFrameState& state)
{
    m_scene.setFrameState(state);
}

void PreviewQuickD3D11ExportSession::setFrameRevision(quint32 revision)
{
    m_scene.setFrameRevision(revision);
}

void PreviewQuickD3D11ExportSession::setPlayhead(
    bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds)
{
    m_scene.setPlayhead(showTimestamp, showObjectStatistics, playheadSeconds, holdSeconds);
}

void PreviewQuickD3D11ExportSession::setStageBackground(
    const QImage& picture, bool stillImage, bool pvPreview, double opacity)
{
    m_scene.setStageBackground(picture, stillImage, pvPreview, opacity);
}

void PreviewQuickD3D11ExportSession::setSceneVisible(bool visible)
{
    m_scene.setSceneVisible(visible);
}

QImage PreviewQuickD3D11ExportSession::readbackStagingSync(QString* error)
{
    setError(error, QStringLiteral("D3D11 Quick export session is not initialized"));
    return {};
}

// The outputs are cleared before failing, so a caller that ignores the result does not take an old
// picture for a new one. The unnamed flag has no effect.
bool PreviewQuickD3D11ExportSession::renderWithStagingRing(QImage* image, bool* ready, bool, QString* error)
{
    if (image)
        *image = QImage();
    if (ready)
        *ready = false;
    m_timings = {};
    setError(error, kRingNotInitialized);
    return false;
}

bool PreviewQuickD3D11ExportSession::isStagingRingReady(QString* error) const
{
    setError(error, kRingNotInitialized);
    return false;
}

bool PreviewQuickD3D11ExportSession::loadIntroOverlay(const QUrl& url, QString* error)
{
    // Uses the frame size as it is now, so setFrameSize has to come first.
    return m_scene.intro().load(url, m_scene.stageRoot(), m_frameSize, error);
}

void PreviewQuickD3D11ExportSession::setIntroOverlayProperties(const QVariantMap& banner,
    const QVariantMap& bannerTemplate, const QUrl& background, const QUrl& logo, const QVariantMap& style)
{
    m_scene.intro().setProperties(banner, bannerTemplate, background, logo, style);
}

void PreviewQuickD3D11ExportSession::setIntroOverlayFrame(int frame, bool shown)
{
    m_scene.intro().setFrame(frame, shown);
}

bool PreviewQuickD3D11ExportSession::convertStagingToImage(
    const uchar* source, qsizetype rowPitch, QSize size, QImage* image, QString* error) const
{
    // The row pitch travels apart from the size because rows in a mapped staging texture can be
    // longer than width times 4. Of the session only m_premultipliedOutput is used, so no
    // initialised device is needed.
    return convertRgbaReadback(source, rowPitch, size, m_premultipliedOutput, false, image, error, kD3D11ReadbackTexts);
}

} // namespace vorlane::video_export
