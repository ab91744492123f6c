#pragma once

#include <QString>

class QQuickWindow;

namespace vorlane::preview {

// Which graphics API renders a Qt Quick window and on which device.
struct GraphicsBackendDescription {
    QString apiName;
    QString deviceName;
    QString detail; // one key=value line for the start-up diagnostics
    bool hardwareRendering = false;
    bool deviceKnown = false;
};

// The scene graph's API names ("Unknown" for values without one).
QString graphicsApiName(int graphicsApi);

// Never fails. Call on the window's render thread: the OpenGL device is read
// from the context current there.
GraphicsBackendDescription describeGraphicsBackend(QQuickWindow* window);

} // namespace vorlane::preview
