#pragma once

#include "platform/AtomicFileWriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

// The autosave folder of one chart file, beside it or, when the chart folder
// cannot hold it, in a per-user folder (crash_recovery::backupFolderForChart):
//   <chart folder>/.vorlane/.autosave/<name>/<name>.bak        latest autosave
//   <chart folder>/.vorlane/.autosave/<name>/history/*.bak     timestamped snapshots
//   <chart folder>/.vorlane/.autosave/<name>/autosave.json     manifest
//   <chart folder>/.vorlane/.autosave/<name>/<name>.crash_recovery (crash handler)
// Every file is written through an atomic save file.
namespace vorlane::runtime {

inline constexpr int kAutosaveHistoryLimit = 30;
inline constexpr int kAutosaveHistoryIntervalMs = 120000;
inline constexpr int kAutosaveDebounceMs = 2000;

// Empty for an empty chart path.
QString autosaveDirectoryFor(const QString& chartFilePath);
// The three below answer empty for an empty folder.
QString autosaveHistoryDirectory(const QString& autosaveDirectory);
QString autosaveLatestFile(const QString& autosaveDirectory);
// The latest file this process writes for the chart: the chart's own, or the
// one with this process's tag while it keeps its backups apart.
QString ownLatestFileFor(const QString& chartFilePath);
QString autosaveManifestPath(const QString& autosaveDirectory);
// False for an empty path; true when the folder exists or could be made.
bool ensureDirectory(const QString& path);

// "yyyy-MM-dd-HH-mm-ss.bak" of the UTC time.
QString historySnapshotFileName(qint64 utcMs);

// SHA-256 of the text's UTF-8 bytes.
QByteArray textSignature(const QString& text);

// UTF-8 without byte-order mark, text mode; ok only when every byte was
// written and the commit succeeded (the old file stays otherwise).
platform::AtomicWriteResult writeTextFileAtomically(const QString& path, const QString& text);

enum class BackupEntryKind : qint32 { History = 0, Latest = 1, CrashRecovery = 2 };

struct BackupEntry {
    QString path;
    QDateTime modifiedAt;
    BackupEntryKind kind = BackupEntryKind::History;
    // The tag of the process that wrote a latest or crash-recovery file under
    // names of its own; empty for the chart's own names and the history.
    QString writer;
    // A history snapshot that was offered once after an abnormal end (moveIntoHistory).
    bool offeredBefore = false;
};

// Latest files, crash-recovery files (the chart's own and those of processes
// that kept theirs apart) and history snapshots of the folder, newest first;
// equal times order crash recovery, latest, history.
QList<BackupEntry> listBackupEntries(const QString& autosaveDirectory);
// The backups of a chart in both places they may be kept (beside the chart and
// in the per-user folder), newest first as above.
QList<BackupEntry> listChartBackupEntries(const QString& chartFilePath);
// Path of the newest backup of the chart; empty when none.
QString newestBackupFor(const QString& chartFilePath);
// Maps {"path", "label"} of the entries, labels the local modification time
// ("yyyy-MM-dd HH:mm:ss"), made unique with the file name.
QVariantList backupDocumentList(const QList<BackupEntry>& entries);
// The label of one backup: local modification time, or the file name.
QString backupTimeLabel(const QString& path);

// Moves a latest or crash-recovery file into the history of its own folder,
// named after its modification time and a number and keeping that time; the
// new path, or the path itself when it is a history snapshot already or could
// not be moved.
QString moveIntoHistory(const QString& backupPath);

// Keeps the 30 newest history snapshots (by name).
void pruneAutosaveHistory(const QString& autosaveDirectory);

// Writes "autosave.json" describing the folder's current files; false when
// nothing was written.
bool writeAutosaveManifest(
    const QString& autosaveDirectory, const QString& chartFilePath, const QByteArray& savedReferenceSignature);

} // namespace vorlane::runtime
