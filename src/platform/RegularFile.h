#pragma once

#include <QIODevice>
#include <QString>

#include <sys/stat.h>

class QFile;

namespace vorlane::platform {

// Opens the file read-only without blocking and without becoming its
// controlling terminal, and keeps the descriptor only when it is a regular
// file, so a FIFO or a device named like a chart file can never stall a
// reader. -1 with errno set otherwise (EINVAL for a file that is not regular).
// `info` receives the file's status when given, also that of a file opened
// and refused as not regular.
int openRegularFileForReading(const QString& path, struct stat* info = nullptr);

// Opens `file` for reading `path` through openRegularFileForReading, with
// `mode` added to ReadOnly (Text, say); the file owns the descriptor. A Qt
// resource path (":/…", "qrc:…") is opened as the resource. False with errno
// set when the path was refused or could not be opened.
bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode = {});

} // namespace vorlane::platform
