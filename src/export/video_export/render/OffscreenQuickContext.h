#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

#include <cstdint>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QQuickRenderControl;
class QQuickWindow;

namespace vorlane::video_export {

// What Qt Quick needs to draw without a native window: an offscreen surface,
// an OpenGL context, a render control with its window, and a framebuffer
// texture as the window's render target, read back with glReadPixels. Error
// texts begin with `label` ("Quick export", "Cover render"). One thread: the
// one that created it; the context is current only inside a call.
class OffscreenQuickContext {
public:
    explicit OffscreenQuickContext(QString label);
    ~OffscreenQuickContext();
    OffscreenQuickContext(const OffscreenQuickContext&) = delete;
    OffscreenQuickContext& operator=(const OffscreenQuickContext&) = delete;

    struct FrameTimings {
        std::int64_t polishNs = 0;
        std::int64_t syncNs = 0;
        std::int64_t renderNs = 0;
        std::int64_t totalNs = 0;
    };

    // Surface, context (sharing with `shareContext` when valid), render control
    // and window, the render control initialised; the context is left current
    // on success. The window clears transparent.
    bool create(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error);
    bool isCreated() const;
    // The context belongs to this thread (Qt aborts when it is made current elsewhere).
    bool contextUsable() const;
    bool isCurrent() const;
    bool makeCurrent(QString* error);
    void doneCurrent();

    // Current context required. The framebuffer is made again only for a new size.
    bool ensureFramebuffer(QSize size, QString* error);
    void releaseFramebuffer();
    // Current context and framebuffer required: clears, polishes, syncs and
    // renders, then leaves our framebuffer bound for reading.
    bool renderFrame(FrameTimings* timings, QString* error);
    // RGBA rows of the bound framebuffer, bottom row first, tightly packed.
    bool readPixels(QByteArray* bytes, QString* error);

    // Teardown in two steps around the caller's own GL objects: true when the
    // context is current for it (then call releaseQuick and destroy).
    bool makeCurrentForTeardown();
    // Window resources and render control released, the context done.
    void releaseQuick();
    // Deletes every object; call with the context current or when no GL object exists.
    void destroy();
    // Forgets every object without deleting it: no context can be made current.
    void abandon();
    bool holdsQuickObjects() const;

    QQuickWindow* window() const { return m_window; }
    QQuickRenderControl* renderControl() const { return m_renderControl; }
    QOpenGLContext* context() const { return m_context; }
    QOffscreenSurface* surface() const { return m_surface; }
    QOpenGLFramebufferObject* framebuffer() const { return m_framebuffer; }
    QString glRendererText() const { return m_glRendererText; }
    QString glVendorText() const { return m_glVendorText; }
    QString glVersionText() const { return m_glVersionText; }

private:
    QString m_label;
    QQuickRenderControl* m_renderControl = nullptr;
    QQuickWindow* m_window = nullptr;
    QOffscreenSurface* m_surface = nullptr;
    QOpenGLContext* m_context = nullptr;
    QOpenGLFramebufferObject* m_framebuffer = nullptr;
    QString m_glRendererText;
    QString m_glVendorText;
    QString m_glVersionText;
};

} // namespace vorlane::video_export
