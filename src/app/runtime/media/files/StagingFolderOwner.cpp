#include "app/runtime/media/files/StagingFolderOwner.h"

#include "common/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {
namespace {

// A real folder of this user, not a link to one.
bool isOwnRealDirectory(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid();
}

} // namespace

QString stagingFolderLockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".owner.lock"));
}

StagingFolderOwner::StagingFolderOwner(const QString& folder)
    : m_lock(stagingFolderLockPath(folder))
{
    // Only a gone process makes a lock stale, however long a run takes.
    m_lock.setStaleLockTime(0);
    m_lock.tryLock(0);
}

int removeAbandonedStagingFolders(const QString& folder, const QString& pattern, const QString& logTag)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        { pattern }, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Unsorted);
    int removed = 0;
    for (const QString& name : names) {
        const QString staging = QDir::cleanPath(dir.absoluteFilePath(name));
        const QString lockPath = stagingFolderLockPath(staging);
        if (!isOwnRealDirectory(staging) || !QFileInfo::exists(lockPath)
            || QFileInfo::exists(QDir(staging).filePath(QStringLiteral("original.mp4"))))
            continue;
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        // Its file goes with the lock; no run works in a folder of a gone one.
        lock.unlock();
        // QDir::removeRecursively removes the links inside without following them.
        if (QDir(staging).removeRecursively()) {
            ++removed;
            logging::writeLogLine(
                logging::LogChannel::Runtime, logTag, QStringLiteral("stale_staging_removed folder=%1").arg(staging));
        }
    }
    return removed;
}

} // namespace vorlane::media
