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

// What stands at `path` in place of a regular file, for messages: "a folder",
// "a FIFO", "a device", "a socket", "not a regular file" for anything else;
// empty for a regular file or nothing at all. Follows symbolic links.
QString nonRegularFileKind(const QString& path);

// The message for a path refused as no regular file: "is a FIFO, not a
// regular file" and so on, "not a regular file" when the kind is not known.
QString notRegularFileText(const QString& path);

} // namespace vorlane::platform
