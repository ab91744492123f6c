#pragma once

#include <QString>

#include <sys/stat.h>

namespace vorlane::media {

// Opens the file read-only without blocking and without becoming its
// controlling terminal, and keeps the descriptor only when it is a regular
// file, so a FIFO or a device named like a chart file can never stall a
// reader. -1 with errno set otherwise (EINVAL for a file that is not regular).
// `info` receives the file's status when given.
int openRegularFileForReading(const QString& path, struct stat* info = nullptr);

} // namespace vorlane::media
