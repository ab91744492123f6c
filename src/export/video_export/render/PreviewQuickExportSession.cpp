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

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString glString(QOpenGLFunctions* functions, GLenum name)
{
    const GLubyte* text = functions->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QStringLiteral("(null)");
}

} // namespace

PreviewQuickExportSession::PreviewQuickExportSession()
    : m_scene(this)
{
}

PreviewQuickExportSession::~PreviewQuickExportSession()
{
    stopConversionWorker();
    invalidate();
}

bool PreviewQuickExportSession::isInitialized() const
{
    return m_renderControl != nullptr && m_window != nullptr && m_context != nullptr && m_surface != nullptr;
}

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

bool PreviewQuickExportSession::initialize(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error)
{
    if (isInitialized())
        return true;
    m_format = format;
    m_shareContext = shareContext;
    resetState();

    QSurfaceFormat effective = m_format;
    const bool share = m_shareContext != nullptr && m_shareContext->isValid();
    if (share)
        effective = m_shareContext->format();
    if (effective.renderableType() == QSurfaceFormat::DefaultRenderableType)
        effective = QSurfaceFormat::defaultFormat();

    const auto failed = [this, error](const QString& text) {
        invalidate();
        setError(error, text);
        return false;
    };
    m_surface = new QOffscreenSurface(nullptr);
    m_surface->setFormat(effective);
    m_surface->create();
    if (!m_surface->isValid())
        return failed(QStringLiteral("failed to create Quick export offscreen surface"));
    m_context = new QOpenGLContext;
    m_context->setFormat(m_surface->format());
    if (share)
        m_context->setShareContext(m_shareContext);
    if (!m_context->create())
        return failed(QStringLiteral("failed to create Quick export OpenGL context"));
    if (!m_context->makeCurrent(m_surface))
        return failed(QStringLiteral("failed to make Quick export OpenGL context current"));
    if (QOpenGLFunctions* functions = m_context->functions()) {
        m_glRendererText = glString(functions, GL_RENDERER);
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_gl_renderer"),
            QStringLiteral("rhi_api=OpenGL gl_vendor=\"%1\" gl_renderer=\"%2\" gl_version=\"%3\" "
                           "note=renderer_string_only_adapter_not_guaranteed")
                .arg(glString(functions, GL_VENDOR), m_glRendererText, glString(functions, GL_VERSION)));
    }

    m_renderControl = new QQuickRenderControl;
    m_window = new QQuickWindow(m_renderControl);
    m_window->setColor(Qt::transparent);
    m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context));
    if (!m_renderControl->initialize()) {
        m_context->doneCurrent();
        return failed(QStringLiteral("failed to initialize Quick export render control"));
    }

    m_scene.create(m_window, m_frameSize);
    layoutItems();
    applyFrameState();
    QString framebufferError;
    const bool framebuffer = ensureFramebuffer(&framebufferError);
    doneCurrent();
    if (!framebuffer)
        return failed(framebufferError);
    return true;
}

bool PreviewQuickExportSession::contextUsable() const
{
    // Qt aborts the process when a context is made current on a thread it does not belong to.
    return m_context != nullptr && m_surface != nullptr && m_context->thread() == QThread::currentThread();
}

void PreviewQuickExportSession::invalidate()
{
    const bool current = m_context != nullptr && QOpenGLContext::currentContext() == m_context;
    const bool canBeCurrent = current || (contextUsable() && m_context->makeCurrent(m_surface));
    if (canBeCurrent) {
        releasePixelPackBuffers();
        releaseFramebuffer();
        if (m_window)
            m_window->releaseResources();
        if (m_renderControl)
            m_renderControl->invalidate();
        m_context->doneCurrent();
        m_scene.forget();
        delete m_window;
        m_window = nullptr;
        delete m_renderControl;
        m_renderControl = nullptr;
        delete m_context;
        m_context = nullptr;
        delete m_surface;
        m_surface = nullptr;
    } else if (m_framebuffer != nullptr || m_window != nullptr || m_renderControl != nullptr || m_pboNames[0] != 0
        || m_pboNames[1] != 0) {
        const auto bit = [](bool on) { return on ? 1 : 0; };
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_context_not_current_on_teardown"),
            QStringLiteral("trigger=invalidate makeCurrent=0 hasContext=%1 hasSurface=%2 hasFramebuffer=%3 "
                           "hasQuickWindow=%4 hasRenderControl=%5 skipExplicitGlCleanup=1")
                .arg(bit(m_context != nullptr))
                .arg(bit(m_surface != nullptr))
                .arg(bit(m_framebuffer != nullptr))
                .arg(bit(m_window != nullptr))
                .arg(bit(m_renderControl != nullptr)));
        abandonObjects();
    } else {
        // Nothing of OpenGL exists: a failed start before the render control.
        delete m_context;
        m_context = nullptr;
        delete m_surface;
        m_surface = nullptr;
    }
    resetState();
}

void PreviewQuickExportSession::abandonObjects()
{
    forgetPixelPackBuffers();
    m_scene.forget();
    m_framebuffer = nullptr;
    m_window = nullptr;
    m_renderControl = nullptr;
    m_surface = nullptr;
    m_context = nullptr;
}

bool PreviewQuickExportSession::makeContextCurrent(QString* error)
{
    if (!isInitialized()) {
        setError(error, QStringLiteral("Quick export session is not initialized"));
        return false;
    }
    if (!contextUsable() || !m_context->makeCurrent(m_surface)) {
        setError(error, QStringLiteral("failed to make Quick export context current for rendering"));
        return false;
    }
    return true;
}

void PreviewQuickExportSession::doneCurrent()
{
    if (m_context != nullptr && QOpenGLContext::currentContext() == m_context)
        m_context->doneCurrent();
}

bool PreviewQuickExportSession::ensureFramebuffer(QString* error)
{
    if (!isInitialized()) {
        setError(error, QStringLiteral("Quick export session is not initialized"));
        return false;
    }
    const QSize size(std::max(1, m_frameSize.width()), std::max(1, m_frameSize.height()));
    if (m_framebuffer != nullptr && m_framebuffer->size() == size)
        return true;
    releaseFramebuffer();
    m_framebuffer = new QOpenGLFramebufferObject(
        size, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, 0x8058 /* GL_RGBA8 */);
    if (!m_framebuffer->isValid()) {
        releaseFramebuffer();
        setError(error, QStringLiteral("failed to allocate Quick export framebuffer"));
        return false;
    }
    QQuickRenderTarget target = QQuickRenderTarget::fromOpenGLTexture(m_framebuffer->texture(), size, 1);
    target.setDevicePixelRatio(1.0);
    m_window->setRenderTarget(target);
    return true;
}

void PreviewQuickExportSession::releaseFramebuffer()
{
    if (m_framebuffer == nullptr)
        return;
    if (m_window)
        m_window->setRenderTarget(QQuickRenderTarget());
    delete m_framebuffer;
    m_framebuffer = nullptr;
}

void PreviewQuickExportSession::layoutItems()
{
    if (m_window != nullptr)
        m_scene.layoutItems(m_frameSize);
}

void PreviewQuickExportSession::applyFrameState()
{
    m_scene.applyFrameState();
}

void PreviewQuickExportSession::setFrameSize(QSize size)
{
    size = QSize(std::max(1, size.width()), std::max(1, size.height()));
    if (size == m_frameSize)
        return;
    m_frameSize = size;
    layoutItems();
    const bool made = m_framebuffer != nullptr && makeContextCurrent(nullptr);
    releaseFramebuffer();
    if (made)
        doneCurrent();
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

bool PreviewQuickExportSession::renderFrame(QString* error)
{
    QElapsedTimer timer;
    timer.start();
    layoutItems();
    applyFrameState();
    m_timings.prepareNs = timer.nsecsElapsed();

    if (!m_framebuffer->bind()) {
        setError(error, QStringLiteral("failed to bind Quick export framebuffer"));
        return false;
    }
    QOpenGLFunctions* functions = m_context->functions();
    if (functions == nullptr) {
        m_framebuffer->release();
        setError(error, QStringLiteral("Quick export OpenGL functions are unavailable"));
        return false;
    }
    functions->glViewport(0, 0, m_framebuffer->width(), m_framebuffer->height());
    functions->glClearColor(0, 0, 0, 0);
    functions->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_framebuffer->release();

    QElapsedTimer total;
    total.start();
    m_renderControl->polishItems();
    const qint64 polished = total.nsecsElapsed();
    m_renderControl->beginFrame();
    m_renderControl->sync();
    const qint64 synced = total.nsecsElapsed();
    m_renderControl->render();
    m_renderControl->endFrame();
    functions->glFlush();
    const qint64 rendered = total.nsecsElapsed();
    m_timings.polishNs = polished;
    m_timings.syncNs = synced - polished;
    m_timings.renderNs = rendered - synced;
    m_timings.totalNs = rendered;
    // Qt Quick draws through a framebuffer of its own around the same texture;
    // reading goes through ours.
    m_framebuffer->bind();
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
    const QSize size = m_framebuffer->size();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (m_directReadbackBytes.size() != bytes)
        m_directReadbackBytes.resize(bytes);
    if (m_directReadbackBytes.size() != bytes) {
        m_directReadbackBytes.clear();
        m_framebuffer->release();
        doneCurrent();
        setError(error, QStringLiteral("failed to allocate Quick export direct readback buffer"));
        return {};
    }
    QOpenGLFunctions* functions = m_context->functions();
    if (functions == nullptr) {
        m_framebuffer->release();
        doneCurrent();
        setError(error, QStringLiteral("Quick export OpenGL functions are unavailable for direct readback"));
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    GLint alignment = 4;
    functions->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    functions->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    functions->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, m_directReadbackBytes.data());
    functions->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    m_framebuffer->release();

    QImage* slot = m_outputRing.nextSlot();
    const bool converted = convertReadbackToImage(reinterpret_cast<const uchar*>(m_directReadbackBytes.constData()),
        qsizetype(size.width()) * 4, size, slot, error);
    if (converted)
        m_timings.readbackNs = timer.nsecsElapsed();
    doneCurrent();
    return converted ? *slot : QImage();
}

bool PreviewQuickExportSession::convertReadbackToImage(
    const uchar* source, qsizetype rowStride, QSize size, QImage* image, QString* error) const
{
    return convertRgbaReadback(
        source, rowStride, size, m_premultipliedOutput, true, image, error, kOpenGlReadbackTexts);
}

bool PreviewQuickExportSession::loadIntroOverlay(const QUrl& url, QString* error)
{
    if (m_window == nullptr) {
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
