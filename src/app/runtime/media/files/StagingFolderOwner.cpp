#include "app/runtime/media/files/StagingFolderOwner.h"

#include "common/Logging.h"
#include "common/ProcessFolderLock.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::media {
namespace {

const QString kLockName = QStringLiteral(".owner.lock");

} // namespace

QString stagingFolderLockPath(const QString& folder)
{
    return QDir(folder).filePath(kLockName);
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
    const QStringList removed = removeFoldersOfGoneProcesses(folder, pattern, kLockName, [](const QString& staging) {
        // No lock: kept for recovery. "original.mp4": may be the only copy of the video.
        return !QFileInfo::exists(stagingFolderLockPath(staging))
            || QFileInfo::exists(QDir(staging).filePath(QStringLiteral("original.mp4")));
    });
    for (const QString& staging : removed)
        logging::writeLogLine(
            logging::LogChannel::Runtime, logTag, QStringLiteral("stale_staging_removed folder=%1").arg(staging));
    return int(removed.size());
}

} // namespace vorlane::media
