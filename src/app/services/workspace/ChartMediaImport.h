#pragma once

#include "app/services/workspace/ChartFileOps.h"
#include "app/services/workspace/ChartFolderLayout.h"

#include <QDebug>
#include <QString>
#include <QStringList>

namespace vorlane {

// Outcome of a background media import or removal.
struct ChartMediaResult {
    bool ok = false;
    // Files in the chart folder were moved or written.
    bool changed = false;
    // The import's target file once known (also after a later failure); empty for a removal.
    QString targetPath;
    // Backups made, in order; meaningful when ok.
    QStringList backupPaths;
    // Extra lines for the user; after "copy_failed" the copy's error text.
    QStringList messages;
    // Empty on success, else "invalid_chart_directory", "unreadable_image",
    // "unsupported_source", "move_to_transaction_failed", "copy_failed" or "backup_failed".
    QString code;
};

// A file displaced by an import: where it lived, the hidden name it waits
// under during the import, and its final backup name once given.
struct MediaMoveRecord {
    QString path;
    QString transactionPath;
    QString backupPath;
};

// The folder's media files of the kind, matched ignoring case, in the kind's name order.
QStringList existingChartMediaFiles(const QString& folder, ChartMediaKind kind);
QStringList mediaFilesBesideChart(const QString& chartFilePath, ChartMediaKind kind);

// An existing regular file with suffix "mp4" (Video), or "jpg"/"jpeg"/"png"
// that an image reader can read, judged by its content (Image).
bool isAcceptableChartMediaSource(const QString& path, ChartMediaKind kind);

// "pv.mp4" for a video; "bg.<suffix>" for an image with a usable suffix, else empty.
QString chartMediaTargetName(const QString& sourcePath, ChartMediaKind kind);
// The target name in the chart file's folder (just the name without a chart path); empty without a name.
QString chartMediaTargetPath(const QString& chartFilePath, const QString& sourcePath, ChartMediaKind kind);

// Makes `sourcePath` the folder's only media file of the kind. Displaced files
// are never deleted: they end under backup names in the folder. Any failure
// puts every file back where it was.
ChartMediaResult importMediaIntoChartFolder(const QString& sourcePath, const QString& folder, ChartMediaKind kind,
    const ChartFileOps& ops = ChartFileOps::system());

// Moves the chart's videos, and the file its video field names when that lies
// directly in the chart folder, to time-stamped backup names.
ChartMediaResult removeChartVideoFiles(
    const QString& chartFilePath, const QString& currentVideoPath, const ChartFileOps& ops = ChartFileOps::system());

QDebug operator<<(QDebug debug, const ChartMediaResult& result);

} // namespace vorlane
