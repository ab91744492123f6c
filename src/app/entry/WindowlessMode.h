#pragma once

#include <QStringList>

namespace vorlane::app::entry {

// Process set-up for the windowless modes, before the application object
// exists: a closed pipe to a child or the host must not kill the process, and
// without a display the offscreen platform is used unless one was chosen.
void prepareWindowlessProcess(const QStringList& arguments);

// True when the offscreen platform should be chosen: no platform named on the
// command line or in QT_QPA_PLATFORM, and neither DISPLAY nor WAYLAND_DISPLAY set.
bool needsOffscreenPlatform(const QStringList& arguments);

} // namespace vorlane::app::entry
