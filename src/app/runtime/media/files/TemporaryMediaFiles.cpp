/*
 * Clears temporary names by unlinking them; the checked variant judges by whether the name is
 * gone, not by what unlink returned.
 */
#include "app/runtime/media/files/TemporaryMediaFiles.h"

#include "app/runtime/media/files/MediaFileFaults.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {

bool clearTemporaryMediaName(const QString& path, LocalizedText* error)
{
    const QByteArray native = QFile::encodeName(path);
    if (injectedMediaFileFault(MediaFileOp::Remove, path) == 0)
        ::unlink(native.constData());
    struct stat info {};
    // A name that never existed passes as well. An injected fault skips the unlink, so an existing
    // file stays and is reported.
    if (::lstat(native.constData(), &info) != 0)
        return true;
    if (error)
        *error = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(path));
    return false;
}

void removeTemporaryMediaName(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

} // namespace vorlane::media
