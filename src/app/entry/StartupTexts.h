#pragma once

#include <QString>

namespace vorlane::app::entry {

// Translation of a start-up text id ("startup.qml_failed", "cli.worker_error",
// "cli.argument_error"); the English text when no translation is installed.
QString startupText(const char* id);

} // namespace vorlane::app::entry
