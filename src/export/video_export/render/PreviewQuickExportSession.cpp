/*
 * Draws the export scene into an offscreen OpenGL framebuffer, reads it back into images, and
 * builds and tears down everything that needs. The scene calls forward to m_scene, while the
 * context, window and framebuffer calls go to m_gl. initialize has to succeed before a readback. A
 * direct readback then makes the context current, ensures the framebuffer, draws, reads the pixels
 * and converts them, and lets the context go on each way out. The frame size is shared state:
 * changing it drops the framebuffer, which the next readback creates again.
 */
#include "export/video_export/render/PreviewQuickExportSession.h"

#include "common/Logging.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickGraphicsDevice>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QThread>

namespace vorlane::video_export {

namespace {

// Callers may pass a null error pointer when they don't want the text.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

PreviewQuickExportSession::PreviewQuickExportSession()
    : m_scene(this)
{
}

PreviewQuickExportSession::~PreviewQuickExportSession()
{
    // The conversion thread reads members of this object, and destroying a joinable std::thread
    // terminates the process, so the thread is joined before anything is torn down.
    stopConversionWorker();
    invalidate();
}

bool PreviewQuickExportSession::isInitialized() const
{
    return m_gl.isCreated();
}

// Returns the per-context state to its starting values. The pixel-pack names are only forgotten
// here, so invalidate deletes them beforehand while the context is current. Clearing m_probed
// makes the next context run its own capability probe. Frame size and alpha mode are kept, so they
// carry over to a later initialize.
void PreviewQuickExportSession::resetState()
{
    forgetPixelPackBuffers();
    m_probed = false;
    m_probeResult = false;
    m_probeReason.clear();
    m_directReadbackBytes.clear();
    m_outputRing.reset();
    m_scene.resetBinding();
    m_timings = {};
}

// A second call on a live session returns true at once and ignores the new format and share
// context. Any failure goes through invalidate, so a half-built session is torn down and
// initialize can be tried again.
bool PreviewQuickExportSession::initialize(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error)
{
    if (isInitialized())
        return true;
    m_format = format;
    m_shareContext = shareContext;
    resetState();

    const auto failed = [this, error](const QString& text) {
        invalidate();
        setError(error, text);
        return false;
    };
    QString createError;
    if (!m_gl.create(m_format, m_shareContext, &createError))
        return failed(createError);
    logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_gl_renderer"),
        QStringLiteral("rhi_api=OpenGL gl_vendor=\"%1\" gl_renderer=\"%2\" gl_version=\"%3\" "
                       "note=renderer_string_only_adapter_not_guaranteed")
            .arg(m_gl.glVendorText(), m_gl.glRendererText(), m_gl.glVersionText()));

    // The frame size may have been set before there was a window, so the layout skipped then is
    // done now, ahead of the first framebuffer.
    m_scene.create(m_gl.window(), m_frameSize);
    layoutItems();
    applyFrameState();
    QString framebufferError;
    const bool framebuffer = ensureFramebuffer(&framebufferError);
    // The context is let go before the framebuffer result is checked, so success and failure both
    // leave it not current.
    doneCurrent();
    if (!framebuffer)
        return failed(framebufferError);
    return true;
}

bool PreviewQuickExportSession::contextUsable() const
{
    // Qt aborts the process when a context is made current on a thread it does not belong to.
    return m_gl.contextUsable();
}

// Three cases: with the context current, objects are deleted in order; with objects but no usable
// context, they are logged and abandoned; with nothing created, only m_gl is cleaned up. All three
// end in resetState, so calling it again is harmless.
void PreviewQuickExportSession::invalidate()
{
    if (m_gl.makeCurrentForTeardown()) {
        // Buffers and fences can only be deleted while their context is current, so they go first
        // and the context itself goes last.
        releasePixelPackBuffers();
        m_gl.releaseFramebuffer();
        m_gl.releaseQuick();
        m_scene.forget();
        m_gl.destroy();
    } else if (m_gl.holdsQuickObjects() || m_pboNames[0] != 0 || m_pboNames[1] != 0) {
        const auto bit = [](bool on) { return on ? 1 : 0; };
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_context_not_current_on_teardown"),
            QStringLiteral("trigger=invalidate makeCurrent=0 hasContext=%1 hasSurface=%2 hasFramebuffer=%3 "
                           "hasQuickWindow=%4 hasRenderControl=%5 skipExplicitGlCleanup=1")
                .arg(bit(m_gl.context() != nullptr))
                .arg(bit(m_gl.surface() != nullptr))
                .arg(bit(m_gl.framebuffer() != nullptr))
                .arg(bit(m_gl.window() != nullptr))
                .arg(bit(m_gl.renderControl() != nullptr)));
        // OpenGL names can't be deleted without their context, so they are dropped without any GL
        // call.
        abandonObjects();
    } else {
        // Nothing of OpenGL exists: a failed start before the render control.
        m_gl.destroy();
    }
    resetState();
}

void PreviewQuickExportSession::abandonObjects()
{
    forgetPixelPackBuffers();
    m_scene.forget();
    m_gl.abandon();
}

bool PreviewQuickExportSession::makeContextCurrent(QString* error)
{
    return m_gl.makeCurrent(error);
}

void PreviewQuickExportSession::doneCurrent()
{
    m_gl.doneCurrent();
}

bool PreviewQuickExportSession::ensureFramebuffer(QString* error)
{
    return m_gl.ensureFramebuffer(m_frameSize, error);
}

void PreviewQuickExportSession::releaseFramebuffer()
{
    m_gl.releaseFramebuffer();
}

void PreviewQuickExportSession::layoutItems()
{
    if (m_gl.window() != nullptr)
        m_scene.layoutItems(m_frameSize);
}

void PreviewQuickExportSession::applyFrameState()
{
    m_scene.applyFrameState();
}

// Each side is clamped to at least 1, so 0x720 becomes 1x720. An unchanged size returns early and
// keeps the framebuffer and buffers.
void PreviewQuickExportSession::setFrameSize(QSize size)
{
    size = QSize(std::max(1, size.width()), std::max(1, size.height()));
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    layoutItems();
    // Deleting a framebuffer needs the context, so it is made current just for the release and
    // only if there is a framebuffer.
    const bool made = m_gl.framebuffer() != nullptr && makeContextCurrent(nullptr);
    releaseFramebuffer();
    if (made)
        doneCurrent();
    // The readback bytes and output images were sized for the old frame.
    m_directReadbackBytes.clear();
    m_outputRing.reset();
}

void PreviewQuickExportSession::setFrameState(const preview::scene::PreviewFrameState& state)
{
    m_scene.setFrameState(state);
}

void PreviewQuickExportSession::setFrameRevision(quint32 revision)
{
    m_scene.setFrameRevision(revision);
}

void PreviewQuickExportSession::setPlayhead(
    bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds)
{
    m_scene.setPlayhead(showTimestamp, showObjectStatistics, playheadSeconds, holdSeconds);
}

void PreviewQuickExportSession::setStageBackground(
    const QImage& picture, bool stillImage, bool pvPreview, double opacity)
{
    m_scene.setStageBackground(picture, stillImage, pvPreview, opacity);
}

void PreviewQuickExportSession::setSceneVisible(bool visible)
{
    m_scene.setSceneVisible(visible);
}

// Expects the context to be current and the framebuffer to exist. After a successful draw the
// framebuffer is still bound, so that the caller can read from it and then release it. On failure
// only prepareNs has been updated.
bool PreviewQuickExportSession::renderFrame(QString* error)
{
    QElapsedTimer timer;
    timer.start();
    layoutItems();
    applyFrameState();
    m_timings.prepareNs = timer.nsecsElapsed();

    OffscreenQuickContext::FrameTimings frame;
    if (!m_gl.renderFrame(&frame, error))
        return false;
    m_timings.polishNs = frame.polishNs;
    m_timings.syncNs = frame.syncNs;
    m_timings.renderNs = frame.renderNs;
    m_timings.totalNs = frame.totalNs;
    return true;
}

QImage PreviewQuickExportSession::readbackDirect(QString* error)
{
    if (!makeContextCurrent(error))
        return {};
    if (!ensureFramebuffer(error) || !renderFrame(error)) {
        doneCurrent();
        return {};
    }
    // The size comes from the framebuffer that was drawn, since it sets how many bytes were read.
    const QSize size = m_gl.framebuffer()->size();
    QElapsedTimer timer;
    timer.start();
    const bool read = m_gl.readPixels(&m_directReadbackBytes, error);
    m_gl.framebuffer()->release();
    if (!read) {
        doneCurrent();
        return {};
    }
    QImage* slot = m_outputRing.nextSlot();
    // Rows are tightly packed RGBA, so a 1920 pixel wide frame has a stride of 7680 bytes.
    const bool converted = convertReadbackToImage(reinterpret_cast<const uchar*>(m_directReadbackBytes.constData()),
        qsizetype(size.width()) * 4, size, slot, error);
    if (converted)
        m_timings.readbackNs = timer.nsecsElapsed();
    doneCurrent();
    return converted ? *slot : QImage();
}

// Runs on the owning thread for direct readbacks and on the conversion thread for pixel-pack ones.
// It makes no GL call and reads only the alpha mode from the session, so that mode should be
// settled before frames are in flight.
bool PreviewQuickExportSession::convertReadbackToImage(
    const uchar* source, qsizetype rowStride, QSize size, QImage* image, QString* error) const
{
    return convertRgbaReadback(
        source, rowStride, size, m_premultipliedOutput, true, image, error, kOpenGlReadbackTexts);
}

bool PreviewQuickExportSession::loadIntroOverlay(const QUrl& url, QString* error)
{
    // The overlay is loaded under the scene's stage root, so the session has to be initialized
    // first.
    if (m_gl.window() == nullptr) {
        setError(error, QStringLiteral("export session not initialized before intro setup"));
        return false;
    }
    return m_scene.intro().load(url, m_scene.stageRoot(), m_frameSize, error);
}

void PreviewQuickExportSession::setIntroOverlayProperties(const QVariantMap& banner, const QVariantMap& bannerTemplate,
    const QUrl& background, const QUrl& logo, const QVariantMap& style)
{
    m_scene.intro().setProperties(banner, bannerTemplate, background, logo, style);
}

void PreviewQuickExportSession::setIntroOverlayFrame(int frame, bool shown)
{
    m_scene.intro().setFrame(frame, shown);
}

} // namespace vorlane::video_export
