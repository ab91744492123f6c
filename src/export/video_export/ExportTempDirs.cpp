#include "export/video_export/ExportTempDirs.h"

#include "common/Logging.h"
#include "common/ProcessFolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vorlane::video_export {
namespace {

constexpr const char* kRootPrefix = "vorlane-video-export-";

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

// The lock of a root lies inside it, where no one else can put a file.
const QString kLockName = QStringLiteral(".lock");

QString lockPathOf(const QString& root)
{
    return QDir(root).filePath(kLockName);
}

// The process id a root's name carries ("vorlane-video-export-<pid>-XXXXXX"); 0 when none.
qint64 ownerOfRoot(const QString& name)
{
    const QStringView rest = QStringView(name).mid(qsizetype(std::strlen(kRootPrefix)));
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = (dash < 0 ? rest : rest.left(dash)).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes the roots named with `pattern` whose process is gone: its owner no
// longer runs and its lock can be taken, or it has no lock at all. A root whose
// owner runs is left alone even without a lock: it may be one that process has
// just made.
void sweepStaleExportRoots(const QString& tempFolder, const QString& pattern, const QString& ownRoot)
{
    removeFoldersOfGoneProcesses(tempFolder, pattern, kLockName, [&ownRoot](const QString& root) {
        const QFileInfo info(root);
        return root == ownRoot || !info.isReadable() || !info.isWritable() || processRuns(ownerOfRoot(info.fileName()));
    });
}

// Makes a root of a random name, closed to everyone else, and takes its lock.
// Nothing lies at a name another user could guess and take first.
bool makeLockedRoot(const QString& tempFolder, QString* root, std::unique_ptr<QLockFile>* lock, QString* problem)
{
    QByteArray path = QFile::encodeName(
        QDir(tempFolder)
            .filePath(exportProcessRootName(QCoreApplication::applicationPid()) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(path.data())) {
        if (problem)
            *problem = QStringLiteral("%1: %2").arg(tempFolder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    *root = QFile::decodeName(path);
    *lock = takeProcessFolderLock(lockPathOf(*root));
    if (!*lock) {
        QDir(*root).removeRecursively();
        if (problem)
            *problem = QStringLiteral("%1: the lock cannot be taken").arg(*root);
        return false;
    }
    return true;
}

} // namespace

ExportTempDirRegistry::~ExportTempDirRegistry()
{
    if (rootLock && rootLock->isLocked())
        removeLockedFolder(rootPath, std::move(rootLock));
}

ExportTempDirRegistry& exportTempDirRegistry()
{
    static ExportTempDirRegistry registry;
    return registry;
}

QString exportProcessRootName(qint64 processId)
{
    return QString::fromLatin1(kRootPrefix) + QString::number(processId) + QLatin1Char('-');
}

bool ensureExportProcessRoot(ExportTempDirRegistry& registry, QString* problem)
{
    QMutexLocker locker(&registry.mutex);
    if (registry.rootReady)
        return true;
    const QString tempFolder = systemTempFolder();
    if (tempFolder.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("%1: no such folder").arg(qEnvironmentVariable("TMPDIR"));
        return false;
    }
    QString root;
    std::unique_ptr<QLockFile> lock;
    if (!makeLockedRoot(tempFolder, &root, &lock, problem))
        return false;
    registry.rootPath = root;
    registry.rootLock = std::move(lock);
    registry.rootReady = true;
    sweepStaleExportRoots(tempFolder, QString::fromLatin1(kRootPrefix) + QLatin1Char('*'), registry.rootPath);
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
    removeLockedFolder(registry.rootPath, std::move(registry.rootLock));
    registry.rootReady = false;
}

bool removeAbandonedExportRoot(qint64 processId)
{
    const QString tempFolder = systemTempFolder();
    if (tempFolder.isEmpty() || processId <= 0)
        return false;
    const QString pattern = exportProcessRootName(processId) + QLatin1Char('*');
    if (QDir(tempFolder).entryList({ pattern }, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot).isEmpty())
        return false;
    sweepStaleExportRoots(tempFolder, pattern, QString());
    return QDir(tempFolder).entryList({ pattern }, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot).isEmpty();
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
