/*
 * Feeds a named FIFO that another process reads: the node is created, opened once a reader is
 * there, given a buffer size and written in pieces. No state is kept here; the descriptor stays
 * with the caller from connectFifoWriter to closeFifo. blockBrokenPipeSignal has to run on the
 * writing thread before writeFifo, because the cleanup after a lost reader relies on SIGPIPE being
 * blocked there.
 */
#include "platform/fifo/WriterFifo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vorlane::platform {
namespace {

constexpr std::int64_t kMinimumBuffer = 65536;

void say(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Takes a SIGPIPE that a failed write left pending on this thread, so that it
// never reaches the process once the mask is lifted.
void dropPendingBrokenPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    const timespec none { 0, 0 };
    // The zero timeout makes this a poll: it takes a pending signal and ends at once when there is
    // none.
    while (sigtimedwait(&set, nullptr, &none) == SIGPIPE) { }
}

std::int64_t systemMaximumPipeBytes()
{
    QFile file(u"/proc/sys/fs/pipe-max-size"_s);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qint64 value = file.readAll().trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

bool createFifoNode(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // An existing path fails too (EEXIST), so a leftover node is not taken over. An empty path
    // reports ENOENT without calling mkfifo.
    if (path.isEmpty() || ::mkfifo(name.constData(), S_IRUSR | S_IWUSR) != 0) {
        say(error, u"mkfifo failed errno=%1"_s.arg(path.isEmpty() ? ENOENT : errno));
        return false;
    }
    return true;
}

FifoConnect connectFifoWriter(
    const QString& path, int timeoutMs, int pollMs, const std::atomic<bool>& abort, int* fd, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (abort.load())
            return FifoConnect::Aborted;
        // A blocking open would sleep until a reader came and notice neither abort nor the
        // timeout. With O_NONBLOCK a missing reader shows as ENXIO instead.
        const int opened = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (opened >= 0) {
            // The descriptor must be blocking again before it is handed out, since writeFifo
            // treats EAGAIN as a failure.
            const int flags = ::fcntl(opened, F_GETFL);
            if (flags < 0 || ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                const int code = errno;
                ::close(opened);
                say(error, u"fcntl(F_SETFL) failed errno=%1"_s.arg(code));
                return FifoConnect::Failed;
            }
            *fd = opened;
            return FifoConnect::Connected;
        }
        if (errno == EINTR)
            continue;
        if (errno != ENXIO) {
            say(error, u"open fifo for writing failed errno=%1"_s.arg(errno));
            return FifoConnect::Failed;
        }
        // Checked after an attempt, so a timeout of 0 still tries once. The wait can overrun by
        // about one poll interval.
        if (timer.elapsed() >= timeoutMs) {
            say(error, u"open fifo for writing timed out after %1ms"_s.arg(timeoutMs));
            return FifoConnect::TimedOut;
        }
        QThread::msleep(ulong(std::max(1, pollMs)));
    }
}

std::int64_t setFifoBufferBytes(int fd, std::int64_t requested)
{
    // A request of 1000 becomes 65536; the upper bound keeps the cast to int from overflowing.
    const int wanted = int(std::clamp<std::int64_t>(requested, kMinimumBuffer, INT_MAX));
    if (::fcntl(fd, F_SETPIPE_SZ, wanted) < 0 && errno == EPERM) {
        // An unprivileged process may not go above the system's maximum.
        const std::int64_t maximum = systemMaximumPipeBytes();
        if (maximum > 0)
            ::fcntl(fd, F_SETPIPE_SZ, int(std::min<std::int64_t>(maximum, wanted)));
    }
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    return size > 0 ? size : 0;
}

bool writeFifo(int fd, const char* data, std::int64_t length, std::int64_t chunk, QString* error)
{
    std::int64_t written = 0;
    // With a chunk of 65536, 150000 bytes go out as 65536, 65536 and 18928 when no write is short.
    // A chunk of 0 or less becomes 1, because a zero count would never advance the loop.
    const std::int64_t piece = std::max<std::int64_t>(1, chunk);
    while (written < length) {
        const auto count = size_t(std::min(piece, length - written));
        const ssize_t result = ::write(fd, data + written, count);
        if (result > 0) {
            written += result;
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        if (result == 0) {
            say(error, u"write wrote zero bytes after %1/%2 bytes"_s.arg(written).arg(length));
            return false;
        }
        // Saved first, because sigtimedwait sets errno when no signal is left.
        const int code = errno;
        if (code == EPIPE)
            dropPendingBrokenPipe();
        say(error, u"write failed after %1/%2 bytes errno=%3"_s.arg(written).arg(length).arg(code));
        return false;
    }
    return true;
}

void blockBrokenPipeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void closeFifo(int* fd)
{
    if (fd && *fd >= 0) {
        ::close(*fd);
        *fd = -1;
    }
}

} // namespace vorlane::platform
