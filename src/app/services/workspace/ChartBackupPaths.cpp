/*
 * Picks free backup names beside the original file and moves files with retries. Both naming
 * functions split the path, build a stem and number it until their own test finds a name free.
 * Nothing is reserved, so a name is known to be free only at the moment of the check.
 */
#include "app/services/workspace/ChartBackupPaths.h"

#include "app/services/workspace/ChartFileLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

constexpr int renameAttempts = 40;

bool anythingAt(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a broken one, which still occupies the name.
    return info.exists() || info.isSymLink();
}

struct BackupNameParts {
    QString folder;
    QString base;
    QString suffixPart;
};

BackupNameParts splitForBackup(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Splits at the last dot: "a.b.txt" gives "a.b" and ".txt". Without a suffix no dot is added.
    return { info.absolutePath(), info.completeBaseName(), suffix.isEmpty() ? QString() : u"."_s + suffix };
}

template <typename Taken> QString firstFreeCandidate(const BackupNameParts& parts, const QString& stem, Taken taken)
{
    const QDir folder(parts.folder);
    QString name = stem + parts.suffixPart;
    for (int n = 2; taken(folder.filePath(name), name); ++n)
        name = stem + u'_' + QString::number(n) + parts.suffixPart;
    return QDir::cleanPath(folder.filePath(name));
}

} // namespace

QString timestampedBackupPath(const QString& path, const QDateTime& utcNow)
{
    const BackupNameParts parts = splitForBackup(path);
    const QString stem = u"%1_%2_bak"_s.arg(parts.base, utcNow.toUTC().toString(u"yyyyMMdd_HHmmss_zzz"_s));
    return firstFreeCandidate(
        parts, stem, [](const QString& candidate, const QString&) { return anythingAt(candidate); });
}

QString nextFreeBackupPath(const QString& path)
{
    const BackupNameParts parts = splitForBackup(path);
    // The lookup ignores case but skips links and hidden files; anythingAt covers those under the
    // exact name.
    return firstFreeCandidate(parts, parts.base + u"_bak"_s, [&parts](const QString& candidate, const QString& name) {
        return anythingAt(candidate) || !findFolderEntryIgnoringCase(parts.folder, name).isEmpty();
    });
}

bool renameWithRetry(const QString& from, const QString& to, const ChartFileOps& ops)
{
    for (int attempt = 1; attempt <= renameAttempts; ++attempt) {
        if (ops.rename(from, to))
            return true;
        // No pause follows the last attempt: 40 attempts at 50 ms wait about 1.95 seconds.
        if (attempt == renameAttempts)
            break;
        // Event handlers may run here, so callers must expect their state to change during the
        // call.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(qMax(0, ops.renameRetryDelayMs)));
    }
    return false;
}

} // namespace vorlane
