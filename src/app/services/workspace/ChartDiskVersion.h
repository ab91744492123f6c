#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QString>

namespace vorlane {

// What a chart file held when the document last read or wrote it, so that a
// save can tell whether another program or window has written it since.
struct ChartDiskVersion {
    QString path; // absolute; empty when nothing was recorded
    qint64 size = -1;
    QDateTime modified;
    QByteArray digest; // SHA-256 of the bytes as read in text mode

    bool isKnown() const { return !path.isEmpty(); }
};

QByteArray chartBytesDigest(const QByteArray& bytes);

// The version recorded for `bytes`, just read from or written to `path`.
ChartDiskVersion chartDiskVersionOf(const QString& path, const QByteArray& bytes);

// True when the file at the recorded path no longer holds the recorded bytes:
// another size, other contents, or something that is no longer a readable
// file. A new time over the same bytes is no change, and neither is a file
// that is gone (a save puts it back and loses nothing).
bool chartFileChangedSince(const ChartDiskVersion& recorded);

QDebug operator<<(QDebug debug, const ChartDiskVersion& version);

} // namespace vorlane
