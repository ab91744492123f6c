#include "app/entry/binding/GraphicsDriverWarmup.h"

#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSurfaceFormat>

namespace vorlane::app::entry {

GraphicsDriverWarmup::GraphicsDriverWarmup()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    // The context is made and dropped on the helper; the driver stays loaded.
    m_thread = std::thread([] {
        QOpenGLContext context;
        context.setFormat(QSurfaceFormat::defaultFormat());
        context.create();
    });
}

GraphicsDriverWarmup::~GraphicsDriverWarmup()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace vorlane::app::entry
