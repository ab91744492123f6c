#pragma once

#include <QString>

namespace vorlane::crash_recovery {

// Where the backups of one chart file live: "<chart folder>/.vorlane/.autosave/<name>"
// when the chart folder exists, that folder can be made and written in it and
// the backup names fit in it;
// otherwise a per-user folder keyed by the chart's cleaned path,
// "<user state folder>/vorlane/backups/<key>/<name>". Either way the folder's
// own name is the chart file's name ("maidata.txt" when that is blank).
struct BackupFolder {
    QString path; // empty for an empty chart path
    bool besideChart = true;
};

BackupFolder backupFolderForChart(const QString& chartFilePath);

// While another editor process has the chart open under the chart's own backup
// names, this process writes its latest autosave and crash-recovery file under
// names of its own, "<name>.<tag>.bak" and "<name>.<tag>.crash_recovery", so
// that neither replaces the other's unsaved text. The tag is the process id;
// an empty tag (the default) means the chart's own names. One chart at a time.
void setOwnBackupTag(const QString& chartFilePath, const QString& tag);
// This process's tag for the chart; empty for the chart's own names.
QString ownBackupTag(const QString& chartFilePath);
// The tag this process takes when it keeps its backups apart.
QString processBackupTag();
// Whether the names with the tag fit in the folder as the chart's own do.
bool taggedNamesFit(const QString& backupFolder, const QString& tag);
// The first part of a backup name in the folder: the folder's own name,
// followed by "." and the tag when there is one.
QString backupBaseName(const QString& backupFolder, const QString& tag);

// The two candidates, without looking at the disk; empty for an empty path.
QString sideBackupFolder(const QString& chartFilePath);
QString userBackupFolder(const QString& chartFilePath);

// The per-user state folder: $XDG_STATE_HOME when it is an absolute path, else
// "~/.local/state".
QString userStateFolder();

} // namespace vorlane::crash_recovery
