#include "common/BackupFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <mutex>
#include <unistd.h>

namespace vorlane::crash_recovery {

namespace {

// The longest backup name made in the folder is the crash-recovery file's.
const QString kLongestSuffix = QStringLiteral(".crash_recovery");
// The crash handler keeps the recovery path in a fixed block of this many units.
constexpr int kLongestPath = 1024;

QString chartFileName(const QString& cleanedChartPath)
{
    const QString name = QFileInfo(cleanedChartPath).fileName().trimmed();
    return name.isEmpty() ? QStringLiteral("maidata.txt") : name;
}

bool namesFit(const QString& folder, const QString& name)
{
    const QString longest = folder + QLatin1Char('/') + name + kLongestSuffix;
    return QFile::encodeName(name + kLongestSuffix).size() <= NAME_MAX && longest.size() < kLongestPath
        && QFile::encodeName(longest).size() < PATH_MAX;
}

// The folder exists and may be written, or the nearest folder above it that
// exists may be, so that it can be made; nothing is created here.
bool writableFolder(const QString& folder)
{
    QString probe = folder;
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return false;
        probe = parent;
    }
    return QFileInfo(probe).isDir() && ::access(QFile::encodeName(probe).constData(), W_OK | X_OK) == 0;
}

std::mutex& tagMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The chart (cleaned) whose backups this process keeps apart, and the tag.
QString& taggedChart()
{
    static QString chart;
    return chart;
}

QString& ownTag()
{
    static QString tag;
    return tag;
}

} // namespace

void setOwnBackupTag(const QString& chartFilePath, const QString& tag)
{
    const std::lock_guard lock(tagMutex());
    taggedChart() = tag.isEmpty() || chartFilePath.isEmpty() ? QString() : QDir::cleanPath(chartFilePath);
    ownTag() = taggedChart().isEmpty() ? QString() : tag;
}

QString ownBackupTag(const QString& chartFilePath)
{
    const std::lock_guard lock(tagMutex());
    if (taggedChart().isEmpty() || chartFilePath.isEmpty() || QDir::cleanPath(chartFilePath) != taggedChart())
        return QString();
    return ownTag();
}

QString processBackupTag()
{
    return QString::number(static_cast<qint64>(::getpid()));
}

bool taggedNamesFit(const QString& backupFolder, const QString& tag)
{
    return !backupFolder.isEmpty() && namesFit(backupFolder, backupBaseName(backupFolder, tag));
}

QString backupBaseName(const QString& backupFolder, const QString& tag)
{
    const QString name = QFileInfo(backupFolder).fileName();
    return tag.isEmpty() ? name : name + QLatin1Char('.') + tag;
}

QString userStateFolder()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return QDir::cleanPath(state);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/state"));
}

QString sideBackupFolder(const QString& chartFilePath)
{
    if (chartFilePath.isEmpty())
        return {};
    const QFileInfo info(QDir::cleanPath(chartFilePath));
    return QDir::cleanPath(
        info.absolutePath() + QStringLiteral("/.vorlane/.autosave/") + chartFileName(info.absoluteFilePath()));
}

QString userBackupFolder(const QString& chartFilePath)
{
    if (chartFilePath.isEmpty())
        return {};
    const QString cleaned = QFileInfo(QDir::cleanPath(chartFilePath)).absoluteFilePath();
    const QByteArray key = QCryptographicHash::hash(cleaned.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    QString name = chartFileName(cleaned);
    // A name too long for a backup beside it is shortened here; the key keeps it apart.
    while (QFile::encodeName(name + kLongestSuffix).size() > NAME_MAX)
        name.chop(1);
    return userStateFolder() + QStringLiteral("/vorlane/backups/") + QString::fromLatin1(key) + QLatin1Char('/') + name;
}

BackupFolder backupFolderForChart(const QString& chartFilePath)
{
    const QString side = sideBackupFolder(chartFilePath);
    if (side.isEmpty())
        return {};
    // A chart folder that is gone (renamed, moved or deleted) is not made again for a backup.
    const bool chartFolderThere = QFileInfo(QFileInfo(QDir::cleanPath(chartFilePath)).absolutePath()).isDir();
    if (chartFolderThere && namesFit(side, QFileInfo(side).fileName()) && writableFolder(side))
        return { side, true };
    return { userBackupFolder(chartFilePath), false };
}

} // namespace vorlane::crash_recovery
