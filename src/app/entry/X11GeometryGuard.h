#pragma once

namespace vorlane::app::entry {

// Mesa's software GLX asks the X server for the size of the window it draws
// into at every frame and uses the answer without checking that the request
// succeeded. Once another client has destroyed the window (a desktop session
// ending, a window closed from outside), the frame in flight sizes its buffers
// from uninitialised memory and corrupts the heap. The program therefore
// exports an XGetGeometry of its own, which the GL library binds before
// libX11's: it clears every answer and then asks libX11, so a failed request
// reads as an empty window at the origin.
//
// Looks up libX11's function now, once the platform plug-in has loaded it and
// before a render thread asks; later calls look it up on their own when this
// found none. Does nothing on systems without X11.
void prepareX11GeometryGuard();

} // namespace vorlane::app::entry
