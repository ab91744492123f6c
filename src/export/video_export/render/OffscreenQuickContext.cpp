/*
 * Renders a Qt Quick scene into an OpenGL texture and copies the pixels to memory. After create, a
 * frame takes makeCurrent, ensureFramebuffer, renderFrame and readPixels in that order, each
 * relying on the context or binding left by the one before. Teardown depends on whether the
 * context can still be made current: if so, GL resources are released and the objects deleted,
 * otherwise Quick objects are let go undeleted.
 */
#include "export/video_export/render/OffscreenQuickContext.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickGraphicsDevice>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QThread>

#include <algorithm>

namespace vorlane::video_export {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Needs a current context. glGetString returns null on an error, which is turned into a visible
// text.
QString glString(QOpenGLFunctions* functions, GLenum name)
{
    const GLubyte* text = functions->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QStringLiteral("(null)");
}

} // namespace

OffscreenQuickContext::OffscreenQuickContext(QString label) : m_label(std::move(label)) {}

// The framebuffer goes first because releaseQuick ends by releasing the context. If the context
// cannot be made current, existing Quick objects are leaked rather than deleted without it; with
// none, as after a failed context creation, plain deletion is enough.
OffscreenQuickContext::~OffscreenQuickContext()
{
    if (makeCurrentForTeardown()) {
        releaseFramebuffer();
        releaseQuick();
        destroy();
    } else if (holdsQuickObjects()) {
        abandon();
    } else {
        destroy();
    }
}

// Says nothing about the framebuffer, which ensureFramebuffer makes separately.
bool OffscreenQuickContext::isCreated() const
{
    return m_renderControl != nullptr && m_window != nullptr && m_context != nullptr && m_surface != nullptr;
}

// Each step needs the one before it: the context is made current on the surface, and the render
// control is initialised on that context. Objects made before a failing step stay in the members,
// where the destructor finds them.
bool OffscreenQuickContext::create(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error)
{
    if (isCreated())
        return true;
    QSurfaceFormat effective = format;
    const bool share = shareContext != nullptr && shareContext->isValid();
    // Contexts can share only when their formats are compatible, so a valid share context's format
    // replaces the caller's.
    if (share)
        effective = shareContext->format();
    if (effective.renderableType() == QSurfaceFormat::DefaultRenderableType)
        effective = QSurfaceFormat::defaultFormat();

    m_surface = new QOffscreenSurface(nullptr);
    m_surface->setFormat(effective);
    m_surface->create();
    if (!m_surface->isValid()) {
        setError(error, QStringLiteral("failed to create %1 offscreen surface").arg(m_label));
        return false;
    }
    m_context = new QOpenGLContext;
    // Takes the format the surface really got, which may differ from the requested one, so that
    // the two fit together in makeCurrent.
    m_context->setFormat(m_surface->format());
    // Has to precede create, where sharing is established.
    if (share)
        m_context->setShareContext(shareContext);
    if (!m_context->create()) {
        setError(error, QStringLiteral("failed to create %1 OpenGL context").arg(m_label));
        return false;
    }
    if (!m_context->makeCurrent(m_surface)) {
        setError(error, QStringLiteral("failed to make %1 OpenGL context current").arg(m_label));
        return false;
    }
    if (QOpenGLFunctions* functions = m_context->functions()) {
        m_glVendorText = glString(functions, GL_VENDOR);
        m_glRendererText = glString(functions, GL_RENDERER);
        m_glVersionText = glString(functions, GL_VERSION);
    }
    m_renderControl = new QQuickRenderControl;
    m_window = new QQuickWindow(m_renderControl);
    m_window->setColor(Qt::transparent);
    // Has to come before initialize, so that the scene graph adopts this context instead of making
    // its own. Textures made in it, such as the framebuffer's, can then serve as the window's
    // render target.
    m_window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(m_context));
    if (!m_renderControl->initialize()) {
        m_context->doneCurrent();
        setError(error, QStringLiteral("failed to initialize %1 render control").arg(m_label));
        return false;
    }
    return true;
}

bool OffscreenQuickContext::contextUsable() const
{
    return m_context != nullptr && m_surface != nullptr && m_context->thread() == QThread::currentThread();
}

bool OffscreenQuickContext::isCurrent() const
{
    return m_context != nullptr && QOpenGLContext::currentContext() == m_context;
}

bool OffscreenQuickContext::makeCurrent(QString* error)
{
    if (!isCreated()) {
        setError(error, QStringLiteral("%1 session is not initialized").arg(m_label));
        return false;
    }
    // The thread test comes first and short-circuits, so a call from another thread ends in an
    // error text instead of reaching Qt's makeCurrent.
    if (!contextUsable() || !m_context->makeCurrent(m_surface)) {
        setError(error, QStringLiteral("failed to make %1 context current for rendering").arg(m_label));
        return false;
    }
    return true;
}

// Does nothing when another context is current, so a caller's own context is not released by
// mistake.
void OffscreenQuickContext::doneCurrent()
{
    if (isCurrent())
        m_context->doneCurrent();
}

bool OffscreenQuickContext::ensureFramebuffer(QSize size, QString* error)
{
    if (!isCreated()) {
        setError(error, QStringLiteral("%1 session is not initialized").arg(m_label));
        return false;
    }
    // An empty or invalid size becomes at least 1x1; a default QSize, which is -1x-1, gives a 1x1
    // framebuffer.
    size = QSize(std::max(1, size.width()), std::max(1, size.height()));
    if (m_framebuffer != nullptr && m_framebuffer->size() == size)
        return true;
    releaseFramebuffer();
    m_framebuffer = new QOpenGLFramebufferObject(
        size, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, 0x8058 /* GL_RGBA8 */);
    if (!m_framebuffer->isValid()) {
        releaseFramebuffer();
        setError(error, QStringLiteral("failed to allocate %1 framebuffer").arg(m_label));
        return false;
    }
    // The window draws straight into this texture, with one sample per pixel. A device pixel ratio
    // of 1 makes one scene unit one pixel, whatever the screen's scaling.
    QQuickRenderTarget target = QQuickRenderTarget::fromOpenGLTexture(m_framebuffer->texture(), size, 1);
    target.setDevicePixelRatio(1.0);
    m_window->setRenderTarget(target);
    return true;
}

void OffscreenQuickContext::releaseFramebuffer()
{
    if (m_framebuffer == nullptr)
        return;
    // The window's target refers to the texture, so it is detached before the texture is deleted.
    if (m_window)
        m_window->setRenderTarget(QQuickRenderTarget());
    delete m_framebuffer;
    m_framebuffer = nullptr;
}

bool OffscreenQuickContext::renderFrame(FrameTimings* timings, QString* error)
{
    if (m_framebuffer == nullptr || !m_framebuffer->bind()) {
        setError(error, QStringLiteral("failed to bind %1 framebuffer").arg(m_label));
        return false;
    }
    QOpenGLFunctions* functions = m_context->functions();
    if (functions == nullptr) {
        m_framebuffer->release();
        setError(error, QStringLiteral("%1 OpenGL functions are unavailable").arg(m_label));
        return false;
    }
    // No clear of our own: the pass clears the texture to the window's colour
    // (transparent, or the stage colour while the stage shows), and a clear here costs a whole extra pass over the frame on a
    // software rasteriser (the framebuffer switch flushes it on its own).
    m_framebuffer->release();

    QElapsedTimer total;
    total.start();
    // The order is fixed by Qt Quick: polishing settles the item layout, sync copies item state to
    // the scene graph, and render draws that copy. Sync and render must lie between beginFrame and
    // endFrame.
    m_renderControl->polishItems();
    const qint64 polished = total.nsecsElapsed();
    m_renderControl->beginFrame();
    m_renderControl->sync();
    const qint64 synced = total.nsecsElapsed();
    m_renderControl->render();
    m_renderControl->endFrame();
    functions->glFlush();
    const qint64 rendered = total.nsecsElapsed();
    // The marks are cumulative, so stages are differences: marks at 2, 5 and 12 ms give polish 2,
    // sync 3, render 7 and total 12. beginFrame counts as sync, endFrame and the flush as render.
    // glFlush does not wait for the GPU, so its work may go on past these times.
    if (timings) {
        timings->polishNs = polished;
        timings->syncNs = synced - polished;
        timings->renderNs = rendered - synced;
        timings->totalNs = rendered;
    }
    // Qt Quick draws through a framebuffer of its own around the same texture;
    // reading goes through ours.
    m_framebuffer->bind();
    return true;
}

// Reads whatever framebuffer is bound, so it belongs directly after renderFrame, with the context
// still current.
bool OffscreenQuickContext::readPixels(QByteArray* bytes, QString* error)
{
    const QSize size = m_framebuffer != nullptr ? m_framebuffer->size() : QSize();
    const qsizetype count = qsizetype(size.width()) * size.height() * 4;
    // A buffer of the right size is kept, so a caller passing the same one for each frame avoids a
    // new allocation.
    if (bytes->size() != count)
        bytes->resize(count);
    if (count == 0 || bytes->size() != count) {
        bytes->clear();
        setError(error, QStringLiteral("failed to allocate %1 direct readback buffer").arg(m_label));
        return false;
    }
    QOpenGLFunctions* functions = m_context->functions();
    if (functions == nullptr) {
        setError(error, QStringLiteral("%1 OpenGL functions are unavailable for direct readback").arg(m_label));
        return false;
    }
    GLint alignment = 4;
    // Alignment 1 rules out row padding: with 8, a row of 3 pixels would take 16 bytes instead of
    // 12 and overrun the buffer. The old value is put back because Qt Quick shares this context.
    functions->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    functions->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    functions->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, bytes->data());
    functions->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return true;
}

bool OffscreenQuickContext::makeCurrentForTeardown()
{
    return isCurrent() || (contextUsable() && m_context->makeCurrent(m_surface));
}

// Both releases need the context current, so it is let go last. The framebuffer must already be
// gone, or destroy would delete it without a context.
void OffscreenQuickContext::releaseQuick()
{
    if (m_window)
        m_window->releaseResources();
    if (m_renderControl)
        m_renderControl->invalidate();
    doneCurrent();
}

// The context and its surface go last, after the objects that use them. Nulling the pointers makes
// a second call harmless and isCreated false.
void OffscreenQuickContext::destroy()
{
    releaseFramebuffer();
    delete m_window;
    m_window = nullptr;
    delete m_renderControl;
    m_renderControl = nullptr;
    delete m_context;
    m_context = nullptr;
    delete m_surface;
    m_surface = nullptr;
}

// Deleting these objects would issue GL calls with no context to receive them, so the memory is
// given up instead. The null members keep a later destroy from touching them.
void OffscreenQuickContext::abandon()
{
    m_framebuffer = nullptr;
    m_window = nullptr;
    m_renderControl = nullptr;
    m_surface = nullptr;
    m_context = nullptr;
}

// The surface and context do not count: they can be deleted without being current, so they alone
// do not call for abandon.
bool OffscreenQuickContext::holdsQuickObjects() const
{
    return m_framebuffer != nullptr || m_window != nullptr || m_renderControl != nullptr;
}

} // namespace vorlane::video_export
