/*
 * Small helpers for saving a chart: naming its folder, passing reply bytes to a file, adding files
 * to an archive and collecting tags.
 */
#include "net/download/ChartDownloadHelpers.h"

#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/media/zip/ZipArchiveWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace vorlane::net {

QString chartDownloadFolderPath(const QString& root, const QString& title, const QString& id)
{
    const QString name = sanitizeFileName(title.isEmpty() ? id : title);
    // Both values go in through one arg call, so a "%2" inside a title is not replaced by the id.
    const QString folder = QStringLiteral("%1 [%2]").arg(name, sanitizeFileName(id));
    return QDir(root).filePath(folder);
}

void appendDownloadChunk(DownloadSink& sink)
{
    if (!sink.reply)
        return;
    const QByteArray bytes = sink.reply->readAll();
    // The head fills across calls: with 4000 bytes held, a chunk of 500 adds 96.
    if (sink.head.size() < kDownloadHeadBytes)
        sink.head.append(bytes.left(kDownloadHeadBytes - sink.head.size()));
    const qint64 written = sink.file ? sink.file->write(bytes) : -1;
    if (sink.receivedBytes && written > 0)
        *sink.receivedBytes += written;
}

bool addFileToZip(media::ZipArchiveWriter& archive, const QString& archiveName, const QString& path, int levelAndFlags)
{
    // For example, 0x1C masks to 12 and is capped at 9.
    return archive.addFile(archiveName, path, qMin(levelAndFlags & 0x0F, 9));
}

void appendUniqueTag(QStringList& tags, const QString& text)
{
    const QString tag = text.trimmed();
    if (!tag.isEmpty() && !tags.contains(tag, Qt::CaseInsensitive))
        tags.append(tag);
}

} // namespace vorlane::net
