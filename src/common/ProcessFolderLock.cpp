/*
 * Clears away work folders whose owning process has ended, using the lock file in each folder as
 * the test. A sweep checks ownership, asks the caller's filter, takes the lock without waiting and
 * hands it to the removal, which holds it until the content is gone.
 */
#include "common/ProcessFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlane {

bool isOwnRealDirectory(const QString& path)
{
    struct stat info { };
    // lstat reports on a link itself, so a link to a folder fails the directory test.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid();
}

std::unique_ptr<QLockFile> takeProcessFolderLock(const QString& lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool removeLockedFolder(const QString& folder, std::unique_ptr<QLockFile> lock)
{
    if (isOwnRealDirectory(folder)) {
        // Without a lock the name is empty and matches no entry, so nothing is spared.
        const QString lockName = lock ? QFileInfo(lock->fileName()).fileName() : QString();
        const QFileInfoList entries
            = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.fileName() == lockName)
                continue;
            // isDir() is also true for a link to a folder; the second test sends such links to the
            // plain remove.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
    lock.reset();
    // Succeeds only on an empty folder, so anything left behind makes the result false.
    QDir().rmdir(folder);
    return !QFileInfo::exists(folder);
}

QStringList removeFoldersOfGoneProcesses(const QString& parent, const QString& pattern, const QString& lockName,
    const std::function<bool(const QString& folder)>& keep)
{
    const QDir dir(parent);
    const QStringList names = dir.entryList(
        { pattern }, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList removed;
    for (const QString& name : names) {
        const QString folder = QDir::cleanPath(dir.absoluteFilePath(name));
        if (!isOwnRealDirectory(folder) || (keep && keep(folder)))
            continue;
        // A folder without a lock file counts as free, because locking creates the file.
        std::unique_ptr<QLockFile> lock = takeProcessFolderLock(QDir(folder).filePath(lockName));
        if (lock && removeLockedFolder(folder, std::move(lock)))
            removed.append(folder);
    }
    return removed;
}

} // namespace vorlane
