#pragma once

#include <QByteArray>

namespace vorlane::platform {

enum class X11DisplayAnswer {
    Answers, // an X server took the connection
    NoAnswer, // nobody serves that display, or its server refused the connection
    Unknown, // no libxcb to ask with
};

// Connects to the X display `display` (a DISPLAY value) as Qt's xcb platform
// plug-in would, and disconnects again; without a server there the plug-in
// aborts the process. Blocks as long as the connection attempt does.
X11DisplayAnswer probeX11Display(const QByteArray& display);

} // namespace vorlane::platform
