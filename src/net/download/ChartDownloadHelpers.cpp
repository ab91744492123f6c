#include "net/download/ChartDownloadHelpers.h"

#include "app/runtime/media/zip/SanitizeFileName.h"
#include "net/download/RegularFileZipSource.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

namespace vorlane::net {

QString chartDownloadFolderPath(const QString& root, const QString& title, const QString& id)
{
    const QString name = sanitizeFileName(title.isEmpty() ? id : title);
    const QString folder = QStringLiteral("%1 [%2]").arg(name, sanitizeFileName(id));
    return QDir(root).filePath(folder);
}

void appendDownloadChunk(DownloadSink& sink)
{
    if (!sink.reply)
        return;
    const QByteArray bytes = sink.reply->readAll();
    if (sink.head.size() < kDownloadHeadBytes)
        sink.head.append(bytes.left(kDownloadHeadBytes - sink.head.size()));
    const qint64 written = sink.file ? sink.file->write(bytes) : -1;
    if (sink.receivedBytes)
        *sink.receivedBytes += written;
}

bool addFileToZip(zip_t* archive, const QString& archiveName, const QString& path, int levelAndFlags)
{
    // libzip reads the file when the archive is closed; a file that cannot be
    // opened now is refused at once.
    if (!archive || archiveName.isEmpty() || !QFileInfo(path).isFile())
        return false;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = createRegularFileZipSource(path, &error);
    zip_error_fini(&error);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, archiveName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const int level = levelAndFlags & 0x0F;
    return zip_set_file_compression(
               archive, static_cast<zip_uint64_t>(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, qMin(level, 9))
        == 0;
}

void appendUniqueTag(QStringList& tags, const QString& text)
{
    const QString tag = text.trimmed();
    if (!tag.isEmpty() && !tags.contains(tag, Qt::CaseInsensitive))
        tags.append(tag);
}

} // namespace vorlane::net
