/*
 * Opens paths for reading while turning away whatever is not a regular file, and words the
 * refusal. openRegularFile passes ordinary paths through openRegularFileForReading and hands the
 * descriptor to the QFile; resource paths skip that check. The two text functions look the path up
 * again without opening it, so they describe what stands there at that later moment.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vorlane::platform {

int openRegularFileForReading(const QString& path, struct stat* info)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before fstat could
    // tell what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int cause = S_ISREG(status.st_mode) ? errno : EINVAL;
        ::close(fd);
        if (known && info)
            *info = status;
        errno = cause;
        return -1;
    }
    // A regular file reads the same without O_NONBLOCK; clear it for plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (info)
        *info = status;
    return fd;
}

bool openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    // The program's own resources are compiled in and never a FIFO or a device.
    if (path.startsWith(u':') || path.startsWith(QLatin1String("qrc:"))) {
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly | mode))
            return true;
        errno = ENOENT;
        return false;
    }
    const int fd = openRegularFileForReading(path);
    if (fd < 0)
        return false;
    // The descriptor is closed here when QFile does not take it; errno is set after close, which
    // may change it.
    if (!file.open(fd, QIODevice::ReadOnly | mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}

QString nonRegularFileKind(const QString& path)
{
    struct stat status { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

QString notRegularFileText(const QString& path)
{
    const QString kind = nonRegularFileKind(path);
    // The catch-all kind does not begin with "a " and would otherwise read "is not a regular file,
    // not a regular file".
    if (kind.isEmpty() || !kind.startsWith(QLatin1String("a ")))
        return QStringLiteral("not a regular file");
    return QStringLiteral("is %1, not a regular file").arg(kind);
}

} // namespace vorlane::platform
