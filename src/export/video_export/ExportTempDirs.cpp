#include "export/video_export/ExportTempDirs.h"

#include "common/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::video_export {
namespace {

constexpr const char* kRootPrefix = "vorlane-video-export-";

// The folder at `path` itself, not a link to one, owned by this user.
bool isOwnRealDirectory(const QString& path, struct stat* out = nullptr)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (out)
        *out = info;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Removes a folder with its content; never a link (QDir::removeRecursively on a
// link to a folder would empty the target). Links inside are removed, not followed.
void removeOwnDirectory(const QString& path)
{
    if (isOwnRealDirectory(path))
        QDir(path).removeRecursively();
}

// The system temporary folder, or empty when it is unusable: QDir::tempPath()
// answers "" when TMPDIR names a missing folder, which would mean the current one.
QString systemTempFolder()
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return {};
    return QDir::cleanPath(folder);
}

// Creates the root closed to others, or accepts an existing one only when it is
// a real folder of ours with no group or other permissions.
bool makePrivateRoot(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info { };
    return isOwnRealDirectory(path, &info) && (info.st_mode & 077) == 0;
}

std::unique_ptr<QLockFile> takeLock(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Removes a root whose process is gone: its lock can be taken (its owner no
// longer runs) or it has no lock file at all. True when it is gone.
bool removeRootIfAbandoned(const QString& root)
{
    if (!isOwnRealDirectory(root))
        return false;
    const std::unique_ptr<QLockFile> lock = takeLock(root + QStringLiteral(".lock"));
    if (!lock)
        return false;
    removeOwnDirectory(root);
    // Dropping the lock releases it and deletes its file.
    return !QFileInfo::exists(root);
}

// Removes the roots of processes that are gone.
void sweepStaleExportRoots(const QString& tempFolder, const QString& ownRoot)
{
    const QDir folder(tempFolder);
    const QStringList names = folder.entryList({ QString::fromLatin1(kRootPrefix) + QLatin1Char('*') },
        QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Readable | QDir::Writable, QDir::Unsorted);
    for (const QString& name : names) {
        const QString root = QDir::cleanPath(folder.absoluteFilePath(name));
        if (root != ownRoot)
            removeRootIfAbandoned(root);
    }
}

} // namespace

ExportTempDirRegistry::~ExportTempDirRegistry()
{
    if (rootLock && rootLock->isLocked())
        removeOwnDirectory(rootPath);
}

ExportTempDirRegistry& exportTempDirRegistry()
{
    static ExportTempDirRegistry registry;
    return registry;
}

QString exportProcessRootName(qint64 processId)
{
    return QString::fromLatin1(kRootPrefix) + QString::number(processId);
}

bool ensureExportProcessRoot(ExportTempDirRegistry& registry)
{
    QMutexLocker locker(&registry.mutex);
    if (registry.rootReady)
        return true;
    const QString tempFolder = systemTempFolder();
    if (tempFolder.isEmpty())
        return false;
    registry.rootPath = QDir(tempFolder).filePath(exportProcessRootName(QCoreApplication::applicationPid()));
    std::unique_ptr<QLockFile> lock = takeLock(registry.rootPath + QStringLiteral(".lock"));
    if (!lock || !makePrivateRoot(registry.rootPath))
        return false; // the new lock, when taken, is released here
    registry.rootLock = std::move(lock);
    registry.rootReady = true;
    sweepStaleExportRoots(tempFolder, registry.rootPath);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        ExportTempDirRegistry* target = &registry;
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [target] { cleanupActiveExportDirs(*target); },
            Qt::DirectConnection);
    }
    return true;
}

QString exportTempTemplate(const QString& prefix)
{
    ExportTempDirRegistry& registry = exportTempDirRegistry();
    if (!ensureExportProcessRoot(registry))
        return {};
    QMutexLocker locker(&registry.mutex);
    return QDir(registry.rootPath).filePath(prefix + QStringLiteral("-XXXXXX"));
}

void registerActiveExportDir(ExportTempDirRegistry& registry, const QString& path)
{
    if (path.isEmpty())
        return;
    QMutexLocker locker(&registry.mutex);
    registry.activeDirs.insert(QDir::cleanPath(path));
}

void unregisterActiveExportDir(ExportTempDirRegistry& registry, const QString& path)
{
    if (path.isEmpty())
        return;
    QMutexLocker locker(&registry.mutex);
    registry.activeDirs.remove(QDir::cleanPath(path));
}

void cleanupActiveExportDirs(ExportTempDirRegistry& registry)
{
    QElapsedTimer timer;
    timer.start();
    QSet<QString> paths;
    {
        QMutexLocker locker(&registry.mutex);
        paths.swap(registry.activeDirs);
    }
    for (const QString& path : std::as_const(paths))
        removeOwnDirectory(path);
    logging::writeStepLine(logging::LogChannel::Runtime, QStringLiteral("close_timing/export_temp_dirs"),
        QStringLiteral("cleanup_active_dirs"), timer.elapsed(), QStringLiteral("path_count=%1").arg(paths.size()),
        logging::LogFlag::None, logging::LogLevel::Info);
}

void removeExportProcessFolders(ExportTempDirRegistry& registry)
{
    cleanupActiveExportDirs(registry);
    QMutexLocker locker(&registry.mutex);
    if (!registry.rootLock || !registry.rootLock->isLocked())
        return;
    removeOwnDirectory(registry.rootPath);
    registry.rootLock->unlock();
    registry.rootLock.reset();
    registry.rootReady = false;
}

bool removeAbandonedExportRoot(qint64 processId)
{
    const QString tempFolder = systemTempFolder();
    if (tempFolder.isEmpty() || processId <= 0)
        return false;
    return removeRootIfAbandoned(QDir(tempFolder).filePath(exportProcessRootName(processId)));
}

ActiveExportDirGuard::ActiveExportDirGuard(const QString& path)
    : m_path(QDir::cleanPath(path))
{
    registerActiveExportDir(exportTempDirRegistry(), m_path);
}

ActiveExportDirGuard::~ActiveExportDirGuard()
{
    unregisterActiveExportDir(exportTempDirRegistry(), m_path);
}

} // namespace vorlane::video_export
