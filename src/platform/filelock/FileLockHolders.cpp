/*
 * Reports in short texts whether and by whom a file is held open, in two independent ways. One
 * walks /proc and compares the descriptor links of this user's processes with the file's resolved
 * path; the other asks the kernel for a write lease and reports the errno. Both are snapshots, so
 * the answer may be outdated as soon as it is returned.
 */
#include "platform/filelock/FileLockHolders.h"

#include "task/LocalizedText.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {
namespace {

constexpr int kMaxListedHolders = 16;

QByteArray readSmallFile(const QByteArray& path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256);
}

bool processHoldsFile(const QByteArray& fdFolder, const QByteArray& target)
{
    DIR* fds = ::opendir(fdFolder.constData());
    if (!fds)
        return false;
    bool holds = false;
    char link[4096];
    while (dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray fdPath = fdFolder + '/' + entry->d_name;
        const ssize_t length = ::readlink(fdPath.constData(), link, sizeof(link) - 1);
        // readlink adds no terminating zero, so the length bounds the text. Sockets and pipes have
        // links such as "socket:[123]", which match no absolute path.
        if (length > 0 && QByteArray(link, length) == target) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

bool isProcessFolderName(const char* name)
{
    // The loop below would let an empty name pass.
    if (!*name)
        return false;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

} // namespace

QString describeFileLockHolders(const QString& path)
{
    // The links in /proc show resolved paths, so a path through a symlink would not match as
    // given. The canonical path is empty when the file does not exist, hence the fallback.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray target = QFile::encodeName(canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return LocalizedText::translated("media_tools.lock_query_failed").arg(errno).toString();

    const uid_t self = ::geteuid();
    const qint64 ownPid = ::getpid();
    QStringList entries;
    int found = 0;
    while (dirent* entry = ::readdir(proc)) {
        if (!isProcessFolderName(entry->d_name))
            continue;
        const QByteArray folder = QByteArray("/proc/") + entry->d_name;
        struct stat info {};
        // Processes of other users are not ours to name.
        if (::stat(folder.constData(), &info) != 0 || info.st_uid != self)
            continue;
        if (!processHoldsFile(folder + "/fd", target))
            continue;
        ++found;
        // Counting goes on past the limit: with 19 holders, 16 are listed and the text ends in
        // "…(+3)".
        if (found > kMaxListedHolders)
            continue;
        const qint64 pid = QByteArray(entry->d_name).toLongLong();
        // The process may have ended since its descriptors were read; the name is then empty and
        // shown as "?".
        QString name = QString::fromLocal8Bit(readSmallFile(folder + "/comm")).trimmed();
        if (name.isEmpty())
            name = QStringLiteral("?");
        const QString thisProcess = pid == ownPid
            ? LocalizedText::translated("media_tools.lock_holder_this_process").toString()
            : QString();
        // Passing the three strings in one call fills the places in one pass, so a process name
        // containing "%2" stays as it is.
        entries << QStringLiteral("%1(PID=%2%3)").arg(name, QString::number(pid), thisProcess);
    }
    ::closedir(proc);
    if (entries.isEmpty())
        return LocalizedText::translated("media_tools.lock_holder_none").toString();
    QString result = entries.join(QStringLiteral("; "));
    if (found > kMaxListedHolders)
        result += QStringLiteral("…(+%1)").arg(found - kMaxListedHolders);
    return result;
}

QString probeExclusiveOpen(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes a symlink as the last path component fail with ELOOP, and O_NONBLOCK keeps
    // the open from waiting for another process to give up a lease.
    const int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return QStringLiteral("excl_open=err%1").arg(errno);
    // A write lease is refused (EAGAIN) while any other descriptor has the file open.
    int result = 0;
    // The lease is only a test and is given back at once. The errno is kept in result because
    // close may change it.
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
        result = errno;
    else
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return result == 0 ? QStringLiteral("excl_open=ok") : QStringLiteral("excl_open=err%1").arg(result);
}

} // namespace vorlane::media
