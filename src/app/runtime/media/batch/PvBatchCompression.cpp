/*
 * Builds the rows of the compression queue and merges them into it. collectPvBatchJobs makes a row
 * for the folder and then for its subfolders, and mergePvBatchJobs adds those whose folder key is
 * new.
 */
#include "app/runtime/media/batch/PvBatchCompression.h"

#include <QFileInfo>
#include <QSet>

namespace vorlane::media {
namespace {

// The key under which a folder is queued once.
QString folderKey(const QString& path)
{
    // canonicalFilePath() is empty for a path that no longer exists; the cleaned absolute path
    // then stands in, so a deleted folder still has a key.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return key.toCaseFolded();
#else
    return key;
#endif
}

} // namespace

QString findPvBatchVideo(const QDir& folder)
{
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable, QDir::Name);
    // The wanted names form the outer loop, so a bg video wins over a pv video whatever the
    // listing order. If "BG.mp4" and "bg.mp4" both exist, the sorted listing puts "BG.mp4" first.
    for (const QLatin1String candidate : { QLatin1String("bg.mp4"), QLatin1String("pv.mp4") }) {
        for (const QString& name : files) {
            if (name.compare(candidate, Qt::CaseInsensitive) == 0)
                return folder.absoluteFilePath(name);
        }
    }
    return {};
}

void addPvBatchFolderRow(const QString& folderPath, QList<PvBatchCompressionJob>& rows)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        return;
    PvBatchCompressionJob row;
    row.directoryPath = folder.absolutePath();
    // absolutePath() drops a trailing slash, which would make fileName() empty.
    row.displayName = QFileInfo(row.directoryPath).fileName();
    row.videoPath = findPvBatchVideo(QDir(row.directoryPath));
    row.videoSize = row.videoPath.isEmpty() ? 0 : QFileInfo(row.videoPath).size();
    rows.append(row);
}

QList<PvBatchCompressionJob> collectPvBatchJobs(const QString& folderPath)
{
    QList<PvBatchCompressionJob> rows;
    const QDir folder(folderPath);
    if (!folder.exists())
        return rows;
    addPvBatchFolderRow(folder.absolutePath(), rows);
    // Hidden subfolders are left out, as QDir::Hidden is not asked for.
    const QStringList subfolders
        = folder.entryList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders)
        addPvBatchFolderRow(folder.absoluteFilePath(name), rows);
    return rows;
}

int mergePvBatchJobs(QList<PvBatchCompressionJob>* queue, const QList<PvBatchCompressionJob>& rows)
{
    if (!queue)
        return 0;
    QSet<QString> queued;
    for (const PvBatchCompressionJob& existing : std::as_const(*queue))
        queued.insert(folderKey(existing.directoryPath));
    int added = 0;
    for (const PvBatchCompressionJob& row : rows) {
        const QString key = folderKey(row.directoryPath);
        if (queued.contains(key))
            continue;
        // Recording the key here also catches duplicates within the new rows; the first one stays.
        queued.insert(key);
        queue->append(row);
        ++added;
    }
    return added;
}

} // namespace vorlane::media
