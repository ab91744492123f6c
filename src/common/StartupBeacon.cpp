#include "common/StartupBeacon.h"

#include "common/Logging.h"
#include "common/internal/CrashFilePaths.h"
#include "common/internal/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    const QString logDirOverride = qEnvironmentVariable("VORLANE_LOG_DIR").trimmed();
    if (!shadowOverride.isEmpty())
        directory = QFileInfo(shadowOverride).absolutePath();
    else if (!logDirOverride.isEmpty())
        directory = QDir::cleanPath(logDirOverride);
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
    raw::syncAndClose(fd);

    if (path.size() < kMaxPathChars)
        internal::beaconFilePath().store(encoded);
}

void appendStartupBeaconLine(const char* line) noexcept
{
    if (!line)
        return;
    const char* path = internal::beaconFilePath().load();
    if (!path || !*path)
        return;
    const int fd = raw::openExistingForAppend(path);
    if (fd < 0)
        return;
    // One write per line, so appends of several threads never interleave.
    char buffer[4097];
    std::size_t n = raw::cStringLength(line, 4096);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = line[i];
    buffer[n++] = '\n';
    raw::writeAll(fd, buffer, n);
    raw::syncAndClose(fd);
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
        internal::beaconFilePath().store(encoded);
    }

    const QString newShadow = cleaned + QStringLiteral("/vorlane_op_chain_%1.log").arg(cachedProcessId());
    if (newShadow.size() < kMaxPathChars)
        internal::shadowFilePath().store(QFile::encodeName(newShadow));
}

QString startupBeaconPath()
{
    const char* path = internal::beaconFilePath().load();
    return path ? QFile::decodeName(path) : QString();
}

} // namespace vorlane::logging
