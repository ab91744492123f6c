#pragma once

#include <QLockFile>
#include <QString>

namespace vorlane::media {

// Marks a staging folder as the working folder of a run in progress: a lock
// file inside it, held while this lives and removed with it. A folder whose
// run was killed keeps a lock that its gone process no longer holds; a folder
// kept on purpose for recovery is left without one, because the run ended.
class StagingFolderOwner {
public:
    explicit StagingFolderOwner(const QString& folder);
    StagingFolderOwner(const StagingFolderOwner&) = delete;
    StagingFolderOwner& operator=(const StagingFolderOwner&) = delete;

    bool isHeld() const { return m_lock.isLocked(); }

private:
    QLockFile m_lock;
};

// The lock file of a staging folder.
QString stagingFolderLockPath(const QString& folder);

// Removes the staging folders in `folder` whose names match `pattern`
// (".vorlane_video_compress_*") and whose run is gone: their lock is left and
// no running process holds it. Folders without a lock (kept for recovery) and
// folders that hold "original.mp4" (a video the swap had moved aside may exist
// only there) stay, as do links and folders of other users. Returns the number
// removed. Each removal logs a line under `logTag`.
int removeAbandonedStagingFolders(const QString& folder, const QString& pattern, const QString& logTag);

} // namespace vorlane::media
