#pragma once

#include <QDir>
#include <QList>
#include <QString>

namespace vorlane::media {

// One row of the batch compression queue.
struct PvBatchCompressionJob {
    QString directoryPath; // absolute; the row's identity in the queue
    QString displayName; // the folder's own name
    QString videoPath; // absolute, empty when the folder has no video
    qint64 videoSize = 0; // when collected; 0 without a video
};

// Rows for the folder and its readable immediate subfolders (sorted by name
// ignoring case; deeper levels are not visited); a folder without a video
// still gets a row. Empty for a folder that does not exist. GUI thread.
QList<PvBatchCompressionJob> collectPvBatchJobs(const QString& folderPath);

// Appends the rows whose folder is not queued yet and returns how many. On
// this case-sensitive file system folders compare by exact canonical path
// ("Song" and "song" are two chart folders); rows are never reordered or replaced.
int mergePvBatchJobs(QList<PvBatchCompressionJob>* queue, const QList<PvBatchCompressionJob>& rows);

void addPvBatchFolderRow(const QString& folderPath, QList<PvBatchCompressionJob>& rows);

// The folder's "bg.mp4", else "pv.mp4", names compared ignoring case; empty when neither.
QString findPvBatchVideo(const QDir& folder);

} // namespace vorlane::media
