#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace vorlane::media {
class ZipArchiveWriter;
}

namespace vorlane::net {

// The chart folder below the download root: "%1 [%2]" with the sanitized title
// (the id when the title is empty) and the sanitized id. Not created here.
QString chartDownloadFolderPath(const QString& root, const QString& title, const QString& id);

// Where one download's bytes go: read from `reply`, the first 4096 bytes kept
// in `head` (to tell a block page from the file), all of them written to `file`.
struct DownloadSink {
    QIODevice* reply = nullptr;
    QByteArray head;
    qint64* receivedBytes = nullptr; // the client's count of the bytes the file took
    QIODevice* file = nullptr; // opened for writing and truncation
};

inline constexpr qsizetype kDownloadHeadBytes = 4096;

// Moves everything the reply has available into the sink. A failed write adds
// nothing to the count; the save file then refuses its commit, and a count
// short of the Content-Length fails the download too.
void appendDownloadChunk(DownloadSink& sink);

// Adds the file under `archiveName`: level 0 stores, 1 to 9 deflate at that
// level (the low four bits of `levelAndFlags`, above 9 read as 9). It is read
// when the archive is committed; a path that does not open as a regular file
// now is refused at once. True when added.
bool addFileToZip(media::ZipArchiveWriter& archive, const QString& archiveName, const QString& path, int levelAndFlags);

// Appends the trimmed text unless it is empty or already listed ignoring case;
// the first form seen stays.
void appendUniqueTag(QStringList& tags, const QString& text);

} // namespace vorlane::net
