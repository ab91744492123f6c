#pragma once

#include <QIcon>

namespace vorlane::app::entry {

// The program's icon (":/icons/app.png"). The file is read as the PNG it is:
// letting the reader guess the format would load every image plug-in first.
QIcon applicationIcon();

} // namespace vorlane::app::entry
