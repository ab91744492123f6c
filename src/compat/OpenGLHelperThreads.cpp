#include "compat/OpenGLHelperThreads.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

namespace vorlane::compat {

bool prepareOpenGLForHelperThreads()
{
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    // Asked in this order: the OpenGL question is the first use that sets xcb's integration up.
    return platform && platform->hasCapability(QPlatformIntegration::RhiBasedRendering)
        && platform->hasCapability(QPlatformIntegration::OpenGL);
}

} // namespace vorlane::compat
