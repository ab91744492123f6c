#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

// Process set-up for the windowless modes, before the application object
// exists: a closed pipe to a child or the host must not kill the process,
// without a display the offscreen platform is used unless one was chosen, and
// Qt Quick keeps its RHI scene graph (see useRhiSceneGraph).
void prepareWindowlessProcess(const QStringList& arguments);

// Qt Quick's RHI scene graph for every window made from now on. Under the
// offscreen platform Qt 6.4 would load its software adaptation, with which a
// render control cannot initialise; the offscreen export renders through the
// RHI on OpenGL (GLX, so an X display is still needed).
void useRhiSceneGraph();

// True when the offscreen platform should be chosen: no platform named on the
// command line or in QT_QPA_PLATFORM, and neither DISPLAY nor WAYLAND_DISPLAY set.
bool needsOffscreenPlatform(const QStringList& arguments);

// The value of DISPLAY when Qt's X11 platform would connect to it (no other
// platform named on the command line or in QT_QPA_PLATFORM, no WAYLAND_DISPLAY,
// no display option) and no X server answers there or it refuses this
// program, where the platform plug-in would abort the process; else empty.
QString unreachableDisplay(const QStringList& arguments);

} // namespace vorlane::app::entry
