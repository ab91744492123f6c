#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

// A folder a running process works in carries a lock file inside it, held while
// the process uses the folder. A process that is killed leaves the folder with a
// lock no one holds, which a later process may take and remove the folder with.
namespace vorlane {

// `path` itself is a folder, not a link to one, owned by this user.
bool isOwnRealDirectory(const QString& path);

// The lock at `lockPath`, taken when it is free or the process that held it is
// gone; a lock never goes stale by age alone. Null while a running process
// holds it.
std::unique_ptr<QLockFile> takeProcessFolderLock(const QString& lockPath);

// Removes `folder`, whose lock file `lock` holds inside it: its content, then the
// lock (letting it go removes its file; QLockFile warns when that file has gone
// already), then the empty folder. Links inside are removed, not followed; a
// link or a folder of another user is left. True when the folder is gone.
bool removeLockedFolder(const QString& folder, std::unique_ptr<QLockFile> lock);

// Removes the folders in `parent` named with `pattern` whose lock, the file
// `lockName` inside each, can be taken, unless `keep` answers true for the
// folder first. Links and folders of other users stay. Returns the clean paths
// of the folders removed.
QStringList removeFoldersOfGoneProcesses(const QString& parent, const QString& pattern, const QString& lockName,
    const std::function<bool(const QString& folder)>& keep);

} // namespace vorlane
