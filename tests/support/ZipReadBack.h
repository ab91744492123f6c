#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::test {

// Compression methods as the zip format numbers them.
inline constexpr quint16 kZipStored = 0;
inline constexpr quint16 kZipDeflated = 8;

struct ZipReadBackEntry {
    QString name;
    quint16 method = 0;
    quint64 compressedSize = 0;
    QByteArray data;
    bool crcMatches = false; // the stored CRC is the CRC of the data read back
    bool strictNameMatches = false; // the name reads the same when only flagged UTF-8 counts
};

struct ZipReadBack {
    bool opened = false; // libzip opened it with its consistency checks
    QList<ZipReadBackEntry> entries;
    QStringList names() const;
};

// Reads a whole archive back with libzip (ZIP_CHECKCONS), independently of
// the writer under test.
ZipReadBack readZipArchive(const QString& path);

// The general purpose flags of every central directory header, from the raw bytes.
QList<quint16> zipCentralDirectoryFlags(const QString& path);

} // namespace vorlane::test
