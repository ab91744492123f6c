#pragma once

#include <QString>

namespace vorlane::crash_recovery {

// Where the backups of one chart file live: "<chart folder>/.vorlane/.autosave/<name>"
// when that folder can be made and written and the backup names fit in it;
// otherwise a per-user folder keyed by the chart's cleaned path,
// "<user state folder>/vorlane/backups/<key>/<name>". Either way the folder's
// own name is the chart file's name ("maidata.txt" when that is blank).
struct BackupFolder {
    QString path; // empty for an empty chart path
    bool besideChart = true;
};

BackupFolder backupFolderForChart(const QString& chartFilePath);

// The two candidates, without looking at the disk; empty for an empty path.
QString sideBackupFolder(const QString& chartFilePath);
QString userBackupFolder(const QString& chartFilePath);

// The per-user state folder: $XDG_STATE_HOME when it is an absolute path, else
// "~/.local/state".
QString userStateFolder();

} // namespace vorlane::crash_recovery
