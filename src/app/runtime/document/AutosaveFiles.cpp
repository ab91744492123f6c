/*
 * Names, lists, moves and prunes the backup files of a chart and describes them in a JSON
 * manifest. The path functions derive everything from the chart's autosave folder, and an empty
 * folder path passes through them as empty. Listing reads the disk afresh on each call and keeps
 * no state, so the manifest and the backup lists show what is there at that moment. History files
 * carry their UTC time in the name, which pruning relies on for age, while the backup lists order
 * by modification time.
 */
#include "app/runtime/document/AutosaveFiles.h"

#include "common/BackupFolder.h"
#include "platform/AtomicFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

QString isoUtc(const QDateTime& time)
{
    // The Z is a quoted literal that is printed whatever the time's zone, so the conversion to UTC
    // has to come first.
    return time.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s);
}

void sortNewestFirst(QList<BackupEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        if (a.modifiedAt != b.modifiedAt)
            return a.modifiedAt > b.modifiedAt;
        // The enum's numbers break ties: at equal times CrashRecovery (2) precedes Latest (1) and
        // History (0). Changing those values changes this order.
        return qint32(a.kind) > qint32(b.kind);
    });
}

QFileInfoList historyFiles(const QString& autosaveDirectory)
{
    const QDir history(autosaveHistoryDirectory(autosaveDirectory));
    // QDir takes an empty path as the current directory, so without the empty check its .bak files
    // would be listed, and pruned, as history.
    if (autosaveDirectory.isEmpty() || !history.exists())
        return {};
    // Sorting by name puts timestamped snapshots oldest first, the order pruneAutosaveHistory
    // depends on.
    return history.entryInfoList({ u"*.bak"_s }, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QJsonObject fileObject(const QFileInfo& info, const QString& name)
{
    return QJsonObject {
        { u"file"_s, name },
        { u"size_bytes"_s, double(info.size()) },
        { u"modified_at"_s, isoUtc(info.lastModified()) },
    };
}

} // namespace

QString autosaveDirectoryFor(const QString& chartFilePath)
{
    return crash_recovery::backupFolderForChart(chartFilePath).path;
}

QString autosaveHistoryDirectory(const QString& autosaveDirectory)
{
    return autosaveDirectory.isEmpty() ? QString() : autosaveDirectory + u"/history"_s;
}

QString autosaveLatestFile(const QString& autosaveDirectory)
{
    if (autosaveDirectory.isEmpty())
        return {};
    const QString name = QFileInfo(autosaveDirectory).fileName().trimmed();
    // A folder ".autosave/song" gives ".autosave/song/song.bak"; a blank folder name falls back to
    // "latest.bak".
    return autosaveDirectory + u'/' + (name.isEmpty() ? u"latest"_s : name) + u".bak"_s;
}

QString ownLatestFileFor(const QString& chartFilePath)
{
    const QString folder = autosaveDirectoryFor(chartFilePath);
    const QString tag = crash_recovery::ownBackupTag(chartFilePath);
    if (folder.isEmpty() || tag.isEmpty())
        return autosaveLatestFile(folder);
    return folder + u'/' + crash_recovery::backupBaseName(folder, tag) + u".bak"_s;
}

QString autosaveManifestPath(const QString& autosaveDirectory)
{
    return autosaveDirectory.isEmpty() ? QString() : autosaveDirectory + u"/autosave.json"_s;
}

bool ensureDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

QString historySnapshotFileName(qint64 utcMs)
{
    // The name resolves to whole seconds: 1000 ms and 1999 ms both give "1970-01-01-00-00-01.bak".
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toString(u"yyyy-MM-dd-HH-mm-ss"_s) + u".bak"_s;
}

QByteArray textSignature(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

platform::AtomicWriteResult writeTextFileAtomically(const QString& path, const QString& text)
{
    return platform::writeFileAtomically(path, text.toUtf8(), QIODevice::Text);
}

QList<BackupEntry> listBackupEntries(const QString& autosaveDirectory)
{
    QList<BackupEntry> entries;
    if (autosaveDirectory.isEmpty())
        return entries;
    const auto add = [&entries](const QFileInfo& info, BackupEntryKind kind, const QString& writer = QString()) {
        if (info.isFile())
            entries.append({ info.absoluteFilePath(), info.lastModified(), kind, writer });
    };
    add(QFileInfo(autosaveLatestFile(autosaveDirectory)), BackupEntryKind::Latest);
    add(QFileInfo(autosaveDirectory + u'/' + QFileInfo(autosaveDirectory).fileName() + u".crash_recovery"_s),
        BackupEntryKind::CrashRecovery);
    // "<name>.<tag>.bak" and "<name>.<tag>.crash_recovery" of processes that kept theirs apart.
    const QString name = QFileInfo(autosaveDirectory).fileName();
    // The folder name is escaped since chart names may hold regex characters such as "(" or "+".
    // For a folder "song", "song.4120.bak" matches with writer 4120, while plain "song.bak" does
    // not and so is not listed twice.
    const QRegularExpression tagged(
        u"^"_s + QRegularExpression::escape(name) + u"\\.([0-9]+)\\.(bak|crash_recovery)$"_s);
    const QFileInfoList files
        = QDir(autosaveDirectory).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : files) {
        const QRegularExpressionMatch match = tagged.match(info.fileName());
        if (match.hasMatch())
            add(info, match.captured(2) == u"bak" ? BackupEntryKind::Latest : BackupEntryKind::CrashRecovery,
                match.captured(1));
    }
    // The trailing number tells moved files from ordinary snapshots: "2024-05-01-10-20-30-1.bak"
    // matches and counts as offered before, "2024-05-01-10-20-30.bak" does not. The pattern must
    // stay in step with the names moveIntoHistory builds.
    static const QRegularExpression offered(u"^[0-9]{4}(-[0-9]{2}){5}-[0-9]+\\.bak$"_s);
    for (const QFileInfo& info : historyFiles(autosaveDirectory)) {
        if (info.isFile())
            entries.append({ info.absoluteFilePath(), info.lastModified(), BackupEntryKind::History, QString(),
                offered.match(info.fileName()).hasMatch() });
    }
    sortNewestFirst(entries);
    return entries;
}

QList<BackupEntry> listChartBackupEntries(const QString& chartFilePath)
{
    QList<BackupEntry> entries = listBackupEntries(crash_recovery::sideBackupFolder(chartFilePath));
    entries += listBackupEntries(crash_recovery::userBackupFolder(chartFilePath));
    // Both lists are sorted already, but joined they are not. The sort is stable, so entries equal
    // in time and kind keep the one beside the chart first.
    sortNewestFirst(entries);
    return entries;
}

QString newestBackupFor(const QString& chartFilePath)
{
    const QList<BackupEntry> entries = listChartBackupEntries(chartFilePath);
    return entries.isEmpty() ? QString() : entries.first().path;
}

QString backupTimeLabel(const QString& path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? modified.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) : info.fileName();
}

QVariantList backupDocumentList(const QList<BackupEntry>& entries)
{
    QVariantList list;
    QStringList used;
    for (const BackupEntry& entry : entries) {
        QString label = entry.modifiedAt.isValid() ? entry.modifiedAt.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                                   : QFileInfo(entry.path).fileName();
        // Labels show whole seconds, so two backups can share one; the later entry then becomes,
        // for example, "2024-05-01 10:20:30  song.bak".
        if (used.contains(label))
            label = label + u"  "_s + QFileInfo(entry.path).fileName();
        used.append(label);
        list.append(QVariantMap { { u"path"_s, entry.path }, { u"label"_s, label } });
    }
    return list;
}

QString moveIntoHistory(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    const QString folder = info.absolutePath();
    // A file already in a folder named "history" stays put; otherwise a second history folder
    // would be made inside the first.
    if (!info.isFile() || QFileInfo(folder).fileName() == u"history"_s)
        return backupPath;
    const QString history = autosaveHistoryDirectory(folder);
    if (!ensureDirectory(history))
        return backupPath;
    // A numbered name: the snapshot writer's own name for that second would replace it.
    const QString stamp = historySnapshotFileName(info.lastModified().toMSecsSinceEpoch()).chopped(4);
    QString target;
    // The empty target forces a first pass, giving "-1"; if that name exists, "-2" is tried, and
    // so on until one is free.
    for (int n = 1; target.isEmpty() || QFileInfo::exists(target); ++n)
        target = history + u'/' + stamp + u'-' + QString::number(n) + u".bak"_s;
    // Renaming keeps the modification time, so the entry holds its place in time among the
    // backups. On failure the old path is returned and still names the file.
    return QFile::rename(backupPath, target) ? target : backupPath;
}

void pruneAutosaveHistory(const QString& autosaveDirectory)
{
    const QFileInfoList files = historyFiles(autosaveDirectory);
    // With 33 files the bound is 3 and the three oldest names go; with 30 or fewer it is zero or
    // negative and the loop does not run.
    for (qsizetype i = 0; i < files.size() - kAutosaveHistoryLimit; ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

bool writeAutosaveManifest(
    const QString& autosaveDirectory, const QString& chartFilePath, const QByteArray& savedReferenceSignature)
{
    if (autosaveDirectory.isEmpty() || chartFilePath.isEmpty() || !ensureDirectory(autosaveDirectory))
        return false;
    // The manifest is built from the files on disk, so it has to be written after the latest file,
    // the snapshots and any pruning to describe them.
    const QFileInfo latest(autosaveLatestFile(autosaveDirectory));
    QJsonArray history;
    for (const QFileInfo& info : historyFiles(autosaveDirectory))
        history.append(fileObject(info, u"history/"_s + info.fileName()));

    QJsonObject manifest {
        { u"schema"_s, u"vorlane_autosave_v2"_s },
        { u"source_path"_s, QDir::cleanPath(QDir::fromNativeSeparators(chartFilePath)) },
        { u"source_relative_path"_s, QFileInfo(chartFilePath).fileName() },
        { u"latest_file"_s, latest.fileName() },
        { u"history_dir"_s, u"history"_s },
        { u"history_limit"_s, kAutosaveHistoryLimit },
        { u"history_interval_ms"_s, kAutosaveHistoryIntervalMs },
        { u"saved_reference_signature"_s, QString::fromLatin1(savedReferenceSignature.toHex()) },
        { u"history"_s, history },
        { u"history_count"_s, history.size() },
        { u"updated_at"_s, isoUtc(QDateTime::currentDateTimeUtc()) },
    };
    // "latest_file" above is written even when that file is absent; only this entry, with size and
    // time, shows that it exists.
    if (latest.isFile())
        manifest.insert(u"latest"_s, fileObject(latest, latest.fileName()));

    return platform::writeFileAtomically(autosaveManifestPath(autosaveDirectory),
        QJsonDocument(manifest).toJson(QJsonDocument::Indented), QIODevice::Text)
        .ok;
}

} // namespace vorlane::runtime
