#include "common/StartupBeacon.h"

#include "common/FlagText.h"
#include "common/Logging.h"
#include "common/internal/CrashFilePaths.h"
#include "common/internal/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace vorlane::logging {

namespace internal {

bool CrashFilePath::store(const QByteArray& encodedPath) noexcept
{
    if (encodedPath.isEmpty() || encodedPath.size() >= kBufferBytes)
        return false;
    const int current = index_.load(std::memory_order_relaxed);
    const int next = current < 0 ? 0 : (current + 1) % 4;
    raw::copyCString(buffers_[next], kBufferBytes, encodedPath.constData());
    index_.store(next, std::memory_order_release);
    return true;
}

const char* CrashFilePath::load() const noexcept
{
    const int index = index_.load(std::memory_order_acquire);
    return index < 0 ? nullptr : buffers_[index];
}

namespace {
// Constant-initialised, so crash handlers never meet a lazy initialisation guard.
constinit CrashFilePath g_beaconPath;
constinit CrashFilePath g_shadowPath;
} // namespace

CrashFilePath& beaconFilePath()
{
    return g_beaconPath;
}

namespace {
constinit std::atomic<FileSyncFunction> g_fileSync { nullptr };
} // namespace

void setBeaconFileSync(FileSyncFunction sync) noexcept
{
    g_fileSync.store(sync, std::memory_order_release);
}

CrashFilePath& shadowFilePath()
{
    return g_shadowPath;
}

} // namespace internal

namespace {

constexpr int kMaxPathChars = 1024;

QString beaconFileName()
{
    return QStringLiteral("vorlane_startup_beacon_%1.txt").arg(cachedProcessId());
}

int syncFile(int fd) noexcept
{
    const internal::FileSyncFunction sync = internal::g_fileSync.load(std::memory_order_acquire);
    return sync ? sync(fd) : ::fsync(fd);
}

void syncBeaconFile() noexcept
{
    const char* path = internal::beaconFilePath().load();
    if (!path || !*path)
        return;
    const int fd = raw::openExistingForAppend(path);
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

// Lines are written as they come, so a process that dies keeps them in the page
// cache; getting them onto the disk (against the machine going down) is this
// thread's job, one sync per batch of lines, so that no caller waits for the disk.
// Callers wake it through an eventfd: one write() each, no locks.
constinit std::atomic<int> g_syncWake { -1 };

void runSyncThread(int wake)
{
    ::pthread_setname_np(::pthread_self(), "beacon-sync");
    for (;;) {
        std::uint64_t pending = 0;
        const ssize_t n = ::read(wake, &pending, sizeof pending);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        syncBeaconFile();
    }
}

// At exit the lines left go to disk on the exiting thread, and so does any line
// written after it. The thread is not waited for: a sync that hangs must not keep
// the process from ending.
void syncAtExit()
{
    // The eventfd stays open: a line written concurrently may still hold its number.
    g_syncWake.store(-1, std::memory_order_release);
    syncBeaconFile();
}

void startSyncThread()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0)
        return;
    // The thread takes no asynchronous signals; they stay with the program's threads.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool running = false;
    try {
        std::thread(runSyncThread, wake).detach();
        running = true;
    } catch (...) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!running) {
        ::close(wake);
        return;
    }
    g_syncWake.store(wake, std::memory_order_release);
    std::atexit(syncAtExit);
}

// Hands the sync to the thread; false when there is none to take it.
bool requestSync() noexcept
{
    const int wake = g_syncWake.load(std::memory_order_acquire);
    if (wake < 0)
        return false;
    const std::uint64_t one = 1;
    ssize_t n;
    do {
        n = ::write(wake, &one, sizeof one);
    } while (n < 0 && errno == EINTR);
    return n == sizeof one;
}

// Opens, writes the line in one call, syncs it here or has the thread do it, closes.
bool writeBeaconLine(const char* line, bool syncHere) noexcept
{
    if (!line)
        return false;
    const char* path = internal::beaconFilePath().load();
    if (!path || !*path)
        return false;
    const int fd = raw::openExistingForAppend(path);
    if (fd < 0)
        return false;
    // One write per line, so appends of several threads never interleave.
    char buffer[4097];
    std::size_t n = raw::cStringLength(line, 4096);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = line[i];
    buffer[n++] = '\n';
    raw::writeAll(fd, buffer, n);
    if (syncHere || !requestSync())
        syncFile(fd);
    ::close(fd);
    return true;
}

// Every beacon file this process made: the first and each rebind's copy.
QMutex g_madeMutex;
QStringList g_madeBeacons;

void noteMadeBeacon(const QString& path)
{
    const QMutexLocker lock(&g_madeMutex);
    if (!g_madeBeacons.contains(path))
        g_madeBeacons.append(path);
}

bool copyFileBytes(const char* from, const char* to)
{
    QFile source(QFile::decodeName(from));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    const int fd = raw::openForReplace(to);
    if (fd < 0)
        return false;
    const bool written = raw::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return raw::syncAndClose(fd) && written;
}

} // namespace

void initEarlyLogging(const char* version)
{
    QString directory;
    const QString shadowOverride = qEnvironmentVariable("VORLANE_OPLOG_SHADOW_PATH").trimmed();
    const QString logDirOverride = logDirectoryOverride();
    if (!shadowOverride.isEmpty())
        directory = QFileInfo(shadowOverride).absolutePath();
    else if (!logDirOverride.isEmpty())
        directory = logDirOverride;
    else
        directory = privateLogDirectory();
    ensureDirectory(directory);

    const QString path = directory + QLatin1Char('/') + beaconFileName();
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = raw::openForReplace(encoded.constData());
    if (fd < 0)
        return;

    raw::BufferedFd out(fd);
    const raw::UtcTime t = raw::utcNow();
    out.put("pid=");
    out.putUnsigned(static_cast<std::uint64_t>(::getpid()));
    out.put(" utc=");
    out.putUtcTime(t, false);
    if (version && *version) {
        out.put(" version=");
        out.put(version, raw::cStringLength(version, 64));
    }
    out.putChar('\n');
    out.put("logdir=");
    const QByteArray dirBytes = QDir::fromNativeSeparators(directory).toUtf8();
    out.put(dirBytes.constData(), static_cast<std::size_t>(dirBytes.size()));
    out.putChar('\n');
    out.flush();

    noteMadeBeacon(path);
    if (path.size() < kMaxPathChars)
        internal::beaconFilePath().store(encoded);
    startSyncThread();
    if (path.size() < kMaxPathChars && requestSync())
        ::close(fd);
    else
        raw::syncAndClose(fd);
}

void appendStartupBeaconLine(const char* line) noexcept
{
    writeBeaconLine(line, false);
}

void appendStartupBeaconLineSynced(const char* line) noexcept
{
    writeBeaconLine(line, true);
}

void rebindCrashBreadcrumbFiles(const QString& directory)
{
    if (directory.trimmed().isEmpty())
        return;
    const QString cleaned = QDir::cleanPath(directory.trimmed());
    ensureDirectory(cleaned);

    const QString newBeacon = cleaned + QLatin1Char('/') + beaconFileName();
    if (!newBeacon.isEmpty() && newBeacon.size() < kMaxPathChars) {
        const QByteArray encoded = QFile::encodeName(newBeacon);
        const char* current = internal::beaconFilePath().load();
        if (current && *current && encoded != QByteArray(current)) {
            copyFileBytes(current, encoded.constData());
        } else if (!QFileInfo::exists(newBeacon)) {
            const int fd = raw::openForReplace(encoded.constData());
            if (fd >= 0)
                raw::syncAndClose(fd);
        }
        noteMadeBeacon(newBeacon);
        internal::beaconFilePath().store(encoded);
    }

    const QString newShadow = cleaned + QStringLiteral("/vorlane_op_chain_%1.log").arg(cachedProcessId());
    if (newShadow.size() < kMaxPathChars)
        internal::shadowFilePath().store(QFile::encodeName(newShadow));
}

void removeStartupBeacons()
{
    // Appends stop first, so no line lands in a file about to go.
    internal::beaconFilePath().clear();
    QStringList made;
    {
        const QMutexLocker lock(&g_madeMutex);
        made.swap(g_madeBeacons);
    }
    for (const QString& path : std::as_const(made))
        QFile::remove(path);
}

void endStartupBeacon()
{
    if (!app::entry::envFlagEnabled("VORLANE_KEEP_STARTUP_BEACON"))
        removeStartupBeacons();
}

QString startupBeaconPath()
{
    const char* path = internal::beaconFilePath().load();
    return path ? QFile::decodeName(path) : QString();
}

} // namespace vorlane::logging
