#pragma once

#include <QString>

namespace vorlane {

// Error line of the chart file operations on the runtime channel, written
// even while that channel is switched off.
void logWorkspaceError(const QString& tag, const QString& message);

} // namespace vorlane
