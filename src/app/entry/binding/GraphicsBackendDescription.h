#pragma once

#include <QString>

class QQuickWindow;

namespace vorlane::app::entry {

// What a window really renders with, read on its render thread after a frame.
struct GraphicsBackendDescription {
    QString apiName;
    QString rendererName;
    // "rhi_api=<api> renderer=\"<renderer>\""
    QString summary;
    bool software = false;
    bool valid = false;
};

// Scene-graph graphics API names as the logs print them ("Unknown" for 0, 2 and 7).
QString graphicsApiName(int graphicsApi);

// Call on the window's render thread (for example from a render job).
GraphicsBackendDescription describeGraphicsBackend(QQuickWindow* window);

} // namespace vorlane::app::entry
