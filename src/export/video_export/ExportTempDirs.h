#pragma once

#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

// Every exporting process works in a root folder of its own in the system
// temporary folder, "vorlane-video-export-<pid>-XXXXXX" (the six X random, the
// folder made closed to everyone else), guarded by the lock file ".lock" inside
// it: nothing lies at a name another user could guess and take first. Runs
// make their folders inside it; a quitting application removes the registered
// ones and the process's exit removes the root. The first root a process makes
// sweeps the roots that crashed processes left behind.
namespace vorlane::video_export {

// One per process; guarded by its mutex.
struct ExportTempDirRegistry {
    ExportTempDirRegistry() = default;
    ~ExportTempDirRegistry(); // removes the root while it still holds the lock
    ExportTempDirRegistry(const ExportTempDirRegistry&) = delete;
    ExportTempDirRegistry& operator=(const ExportTempDirRegistry&) = delete;

    bool rootReady = false;
    QString rootPath;
    std::unique_ptr<QLockFile> rootLock;
    QSet<QString> activeDirs; // clean paths of the run folders in use
    QMutex mutex;
};

ExportTempDirRegistry& exportTempDirRegistry();

// True when the process root exists and is locked (made now or earlier). Refuses
// a temporary folder that is empty or relative. On failure `problem`, when
// given, names the folder and why ("/tmp: Permission denied"). A failed attempt
// is tried again by the next call.
bool ensureExportProcessRoot(ExportTempDirRegistry& registry, QString* problem = nullptr);

// "<root>/<prefix>-XXXXXX" for a QTemporaryDir; empty when the root cannot be had.
QString exportTempTemplate(const QString& prefix);

void registerActiveExportDir(ExportTempDirRegistry& registry, const QString& path);
void unregisterActiveExportDir(ExportTempDirRegistry& registry, const QString& path);

// Removes the registered run folders; the application's aboutToQuit runs it.
void cleanupActiveExportDirs(ExportTempDirRegistry& registry);

// Removes the registered run folders, the root and its lock at once: the last
// step of a process that is about to end without returning from its export.
void removeExportProcessFolders(ExportTempDirRegistry& registry);

// Removes the roots that process `processId` left in the temporary folder, when
// it no longer runs: what a worker killed outright leaves behind. False when
// there is none or one stays.
bool removeAbandonedExportRoot(qint64 processId);

// Registers a run folder of the process registry for its lifetime.
class ActiveExportDirGuard {
public:
    explicit ActiveExportDirGuard(const QString& path);
    ~ActiveExportDirGuard();
    ActiveExportDirGuard(const ActiveExportDirGuard&) = delete;
    ActiveExportDirGuard& operator=(const ActiveExportDirGuard&) = delete;

private:
    QString m_path;
};

// The start of the names of a process's roots: "vorlane-video-export-<pid>-".
QString exportProcessRootName(qint64 processId);

} // namespace vorlane::video_export
