#include "app/entry/binding/GraphicsDriverWarmup.h"

#include "compat/OpenGLHelperThreads.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace vorlane::app::entry {

GraphicsDriverWarmup::GraphicsDriverWarmup()
{
    if (!compat::prepareOpenGLForHelperThreads())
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
