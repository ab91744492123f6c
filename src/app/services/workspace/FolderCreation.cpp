#include "app/services/workspace/FolderCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace vorlane {

namespace {

bool fail(FolderCreationFailure* failure, const QString& path, int systemError)
{
    if (failure)
        *failure = { path, systemError };
    return false;
}

} // namespace

bool makeFolderWithParents(const QString& folder, FolderCreationFailure* failure)
{
    if (folder.isEmpty())
        return fail(failure, folder, ENOENT);
    // The missing tail of the path, from its last existing entry on.
    QStringList missing;
    QString entry = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        struct stat info { };
        if (::stat(QFile::encodeName(entry).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return fail(failure, entry, ENOTDIR);
            break;
        }
        // ENOTDIR: a file further up holds a folder's name; it is found above.
        if (errno != ENOENT && errno != ENOTDIR)
            return fail(failure, entry, errno);
        missing.prepend(entry);
        const QString parent = QFileInfo(entry).path();
        if (parent == entry)
            break;
        entry = parent;
    }
    for (const QString& path : missing) {
        if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
            continue;
        const int error = errno;
        // Made meanwhile by someone else: as good as made here.
        if (error == EEXIST && QFileInfo(path).isDir())
            continue;
        return fail(failure, path, error == EEXIST ? ENOTDIR : error);
    }
    return true;
}

} // namespace vorlane
