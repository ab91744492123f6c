#pragma once

#include <QQuickGraphicsDevice>
#include <QString>

namespace vorlane::preview {

// The graphics device shared by the preview window and the video decoder. Only
// Direct3D 11 video decoding can share one; this platform has none, so creation
// fails once (logged) and the window keeps Qt's own device.

// Creates the shared device; false here (not implemented on this platform).
bool createPreviewD3D11Device();
// With VORLANE_PREVIEW_SINGLE_D3D11_DEVICE truthy: one creation attempt per process,
// then the shared device when published; otherwise the null device.
QQuickGraphicsDevice previewQuickGraphicsDevice();
bool isPreviewD3D11DevicePublished();
// Copies pending debug-layer messages into the log; there is no debug layer here.
void drainPreviewD3D11DebugMessages();
// One Info line on the runtime channel, tag "preview/shared_d3d11_device".
void logSharedD3D11DeviceEvent(const QString& text);

} // namespace vorlane::preview
