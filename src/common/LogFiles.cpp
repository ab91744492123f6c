#include "common/Logging.h"

#include "common/internal/LogState.h"
#include "common/internal/RawFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::logging {

namespace {

// A folder of our own: created 0700, must be a real folder owned by this user,
// and is narrowed to 0700 when found wider.
bool ensurePrivateDirectory(const QString& directory)
{
    if (!ensureDirectory(directory))
        return false;
    const QByteArray path = QFile::encodeName(directory);
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString privateLogDirectory()
{
    const QString inTemp
        = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/vorlane-%1").arg(static_cast<qulonglong>(::geteuid())));
    if (ensurePrivateDirectory(inTemp))
        return inTemp;
    // Someone else holds that name in the shared folder: use the user's cache instead.
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString inCache = QDir::cleanPath(cache + QStringLiteral("/vorlane/logs"));
    ensurePrivateDirectory(inCache);
    return inCache;
}

QString logDirectoryOverride()
{
    const QString value = qEnvironmentVariable("VORLANE_LOG_DIR").trimmed();
    return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

QString logDirectory()
{
    const QString fromEnv = logDirectoryOverride();
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString project = internal::boundProjectLogDirectory().trimmed();
    if (!project.isEmpty())
        return QDir::cleanPath(project);
    if (LogSwitches::debugMode.load(std::memory_order_relaxed)) {
        const QString beside = defaultLogDirectory();
        if (!beside.isEmpty())
            return QDir::cleanPath(beside);
    }
    return privateLogDirectory();
}

QString defaultLogDirectory()
{
    QString directory;
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath().trimmed();
        if (!appDir.isEmpty())
            directory = QDir::cleanPath(appDir);
    }
    if (directory.isEmpty()) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (n > 0) {
            buffer[n] = '\0';
            directory = QFileInfo(QFile::decodeName(buffer)).absolutePath();
        }
    }
    if (directory.isEmpty())
        return QString();
    return directory + QStringLiteral("/logs");
}

QString overrideLogFile(const QString& value, const QString& fileName)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const bool endsInSeparator = trimmed.endsWith(QLatin1Char('/')) || trimmed.endsWith(QLatin1Char('\\'));
    const QString cleaned = QDir::cleanPath(trimmed);
    const QFileInfo info(cleaned);
    const bool exists = info.exists();
    const bool isDirectory
        = endsInSeparator || (exists && info.isDir()) || (!exists && !info.fileName().contains(QLatin1Char('.')));
    if (isDirectory)
        return cleaned + QLatin1Char('/') + fileName;
    return cleaned;
}

QString resolveChannelOverridePath(LogChannel channel, const QString& value)
{
    return overrideLogFile(value, channelFileName(channel));
}

QString toLongPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool appendBytesToFile(const QString& path, const QByteArray& bytes, int* error)
{
    const int fd = raw::openForAppend(QFile::encodeName(toLongPath(path)).constData());
    if (fd < 0) {
        if (error)
            *error = errno;
        return false;
    }
    const bool written = raw::writeAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const int writeError = errno;
    ::close(fd);
    if (!written && error)
        *error = writeError;
    return written;
}

bool ensureDirectory(const QString& directory)
{
    if (directory.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
    const QByteArray path = QFile::encodeName(absolute);
    struct stat info { };
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const QString parent = QFileInfo(absolute).path();
    if (parent != absolute && !ensureDirectory(parent))
        return false;
    if (::mkdir(path.constData(), 0700) == 0)
        return true;
    return errno == EEXIST && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ensureParentDirectory(const QString& path)
{
    ensureDirectory(QFileInfo(toLongPath(path)).path());
}

QString rotatedLogPath(const QString& path, int n)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString numbered = info.completeBaseName() + QLatin1Char('.') + QString::number(n);
    const QString name = suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

bool rotateLogIfLarger(const QString& path, qint64 maxBytes, int keep)
{
    if (maxBytes <= 0 || keep <= 0)
        return true;
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= maxBytes)
        return true;
    auto encoded = [](const QString& p) { return QFile::encodeName(toLongPath(p)); };
    ::unlink(encoded(rotatedLogPath(path, keep)).constData());
    for (int n = keep - 1; n >= 1; --n) {
        const QByteArray from = encoded(rotatedLogPath(path, n));
        if (::access(from.constData(), F_OK) == 0) {
            const QByteArray to = encoded(rotatedLogPath(path, n + 1));
            ::unlink(to.constData());
            ::rename(from.constData(), to.constData());
        }
    }
    const QByteArray first = encoded(rotatedLogPath(path, 1));
    ::unlink(first.constData());
    return ::rename(encoded(path).constData(), first.constData()) == 0;
}

QString quoteForLog(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

qint64 cachedProcessId()
{
    static const qint64 pid = static_cast<qint64>(::getpid());
    return pid;
}

bool asyncLogBypassed()
{
    static const bool bypassed = [] {
        bool ok = false;
        const int value = qEnvironmentVariable("VORLANE_SKIP_ASYNCLOG_FLUSH").trimmed().toInt(&ok);
        return ok && value == 1;
    }();
    return bypassed;
}

} // namespace vorlane::logging
