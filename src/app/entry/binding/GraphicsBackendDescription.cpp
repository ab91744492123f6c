/*
 * Describes what a Qt Quick window renders with by asking its scene graph for the graphics API
 * and, for OpenGL, the current context for the driver's renderer string. The result holds only
 * text and flags, so it can be used after the render thread has moved on.
 */
#include "app/entry/binding/GraphicsBackendDescription.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace vorlane::app::entry {

QString graphicsApiName(int graphicsApi)
{
    switch (graphicsApi) {
    case QSGRendererInterface::Software:
        return QStringLiteral("Software");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Direct3D11:
        return QStringLiteral("Direct3D11");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal:
        return QStringLiteral("Metal");
    case 8: // Direct3D 12, named here for Qt versions that have it
        return QStringLiteral("Direct3D12");
    default:
        return QStringLiteral("Unknown");
    }
}

GraphicsBackendDescription describeGraphicsBackend(QQuickWindow* window)
{
    GraphicsBackendDescription description;
    QSGRendererInterface* renderer = window ? window->rendererInterface() : nullptr;
    // A null window or a missing interface still gives a complete description: valid is false and
    // the summary reads rhi_api=Unknown renderer="unknown".
    const int api = renderer ? int(renderer->graphicsApi()) : int(QSGRendererInterface::Unknown);
    description.apiName = graphicsApiName(api);
    description.software = api == QSGRendererInterface::Software;
    description.valid = renderer != nullptr;
    // Software rendering has no graphics driver to ask, so its name is fixed.
    if (description.software) {
        description.rendererName = QStringLiteral("Qt Quick Software Renderer");
    } else if (api == QSGRendererInterface::OpenGL) {
        // The window's context is current on its render thread after rendering.
        if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
            // glGetString may return null; the name then stays empty and becomes "unknown" below.
            const auto* text = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
            description.rendererName = QString::fromUtf8(text ? text : "");
        }
    }
    // Other APIs have no renderer query here, so Vulkan gives rhi_api=Vulkan renderer="unknown"
    // with valid set.
    if (description.rendererName.isEmpty())
        description.rendererName = QStringLiteral("unknown");
    description.summary
        = QStringLiteral("rhi_api=%1 renderer=\"%2\"").arg(description.apiName, description.rendererName);
    return description;
}

} // namespace vorlane::app::entry
