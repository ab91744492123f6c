#pragma once

namespace vorlane::compat {

// Whether OpenGL work on helper threads serves the windows: the scene graph
// renders with OpenGL and the platform draws windows through it (the offscreen
// platform draws them with the software scene graph). Call it on the interface
// thread before a helper makes a context: Qt 6.4's xcb platform sets up its GLX
// or EGL integration at its first use, with no lock, and this is that use.
bool prepareOpenGLForHelperThreads();

} // namespace vorlane::compat
