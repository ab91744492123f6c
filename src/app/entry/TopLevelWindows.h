#pragma once

#include <QString>

namespace vorlane::app::entry {

// Every top-level window in the application's order as
// "Class(vis=1 title=Text)", joined with "; "; empty without windows.
QString describeTopLevelWindows();

} // namespace vorlane::app::entry
