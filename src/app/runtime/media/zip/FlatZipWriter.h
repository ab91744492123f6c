#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vorlane::media {

// Writes a flat zip archive (entries under their bare names, every name
// flagged UTF-8) into a hidden temporary file beside the output, which
// replaces the output only on commit; discarding or destroying the writer
// leaves the output as it was and no temporary file behind. Stored entries
// are copied by the kernel while their CRC is read alongside. Archives
// stay below 4 GiB (no ZIP64): a larger entry fails to add.
class FlatZipWriter {
public:
    FlatZipWriter() = default;
    ~FlatZipWriter();
    FlatZipWriter(const FlatZipWriter&) = delete;
    FlatZipWriter& operator=(const FlatZipWriter&) = delete;

    // False when the temporary file cannot be created (a missing folder).
    bool open(const QString& outputPath);
    // The bytes deflated at level 9.
    bool addDeflated(const QString& name, const QByteArray& data, const QDateTime& modified);
    // The regular file at `path`, stored; a FIFO or device fails at once, and so
    // does a file that changes while it is copied.
    bool addStoredFile(const QString& name, const QString& path);
    // Writes the central directory and moves the file over the output.
    bool commit();
    void discard();

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint16 dosTime = 0;
        quint16 dosDate = 0;
        quint32 crc = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint64 headerOffset = 0;
        quint32 mode = 0100644;
    };

    bool writeAll(const char* data, qint64 size);
    bool beginEntry(Entry& entry);
    bool finishEntry(Entry& entry);

    QString m_outputPath;
    QByteArray m_temporaryPath;
    int m_fd = -1;
    quint64 m_offset = 0;
    QList<Entry> m_entries;
};

} // namespace vorlane::media
