/*
 * Tests whether a folder takes new files by writing one there, and reports failures as errno
 * values. A folder is first resolved to its nearest existing parent, then given to the installed
 * probe or, when none is set, to the built-in one. The export check does this for the output
 * folder, then the temporary folder, and stops at the first problem.
 */
#include "export/video_export/ExportFolderCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vorlane::video_export {
namespace {

// Enough bytes that a file system with no free block refuses them at once.
constexpr std::size_t kProbeBytes = 64 * 1024;

// Guards g_probe, so that the probe can be replaced while another thread runs a check.
QMutex g_probeMutex;
FolderWriteProbe g_probe;

int probeFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(
        folder + QStringLiteral("/.vorlane_write_check_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The random name keeps checks running side by side apart, and O_EXCL makes the open fail
    // rather than write into a file that is already there.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    static const char zeros[kProbeBytes] = {};
    int failure = 0;
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so the loop goes on from `written`. EINTR leaves
    // `failure` at 0 and tries again; a result of 0 bytes counts as EIO, or the loop might not
    // end.
    while (written < kProbeBytes && failure == 0) {
        const ssize_t n = ::write(fd, zeros + written, kProbeBytes - written);
        if (n > 0)
            written += std::size_t(n);
        else if (n < 0 && errno != EINTR)
            failure = errno;
        else if (n == 0)
            failure = EIO;
    }
    // Some file systems report a failed write only at close. The first error is kept, and errno is
    // read before unlink can change it.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    ::unlink(path.constData());
    return failure;
}

// The folder itself when it exists, else its nearest existing parent.
QString nearestExisting(const QString& folder)
{
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        struct stat info { };
        // Only a missing path climbs: with just /a present, /a/b/c goes to /a/b and then /a.
        // Another error, such as EACCES, ends the search here so that the caller's own stat
        // reports it.
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT)
            return path;
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return path;
        path = parent;
    }
}

} // namespace

int folderWriteError(const QString& folder)
{
    const QString existing = nearestExisting(folder);
    struct stat info { };
    if (::stat(QFile::encodeName(existing).constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    FolderWriteProbe probe;
    {
        // The probe is copied under the lock and called after its release, so a slow probe holds
        // up nobody and may itself call setFolderWriteProbe.
        const QMutexLocker lock(&g_probeMutex);
        probe = g_probe;
    }
    return probe ? probe(existing) : probeFolder(existing);
}

QString systemErrorText(int systemError)
{
    return QString::fromLocal8Bit(std::system_category().message(systemError));
}

void setFolderWriteProbe(FolderWriteProbe probe)
{
    const QMutexLocker lock(&g_probeMutex);
    g_probe = std::move(probe);
}

ExportFolderProblem findUnwritableExportFolder(const QString& outputFolder)
{
    if (const int error = folderWriteError(outputFolder))
        return { ExportFolderProblem::OutputFolder, QDir::cleanPath(outputFolder), error };
    // The export makes nothing above its own folder in there: the temporary
    // folder must be there already. QDir::tempPath() answers "" for a TMPDIR
    // naming a missing folder.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || QDir::isRelativePath(temporary))
        return { ExportFolderProblem::TemporaryFolder, qEnvironmentVariable("TMPDIR"), ENOENT };
    const QString cleaned = QDir::cleanPath(temporary);
    if (nearestExisting(cleaned) != cleaned)
        return { ExportFolderProblem::TemporaryFolder, cleaned, ENOENT };
    if (const int error = folderWriteError(cleaned))
        return { ExportFolderProblem::TemporaryFolder, cleaned, error };
    return {};
}

} // namespace vorlane::video_export
