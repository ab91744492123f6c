/*
 * Reads an archive back in two separate ways, so that a test can compare the file with what was
 * meant to be stored. One way goes through libzip and collects metadata and unpacked bytes,
 * judging names and checksums on the spot; the other takes the flags straight from the raw bytes.
 */
#include "support/ZipReadBack.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

namespace vorlane::test {

QStringList ZipReadBack::names() const
{
    QStringList out;
    for (const ZipReadBackEntry& entry : entries)
        out << entry.name;
    return out;
}

ZipReadBack readZipArchive(const QString& path)
{
    ZipReadBack result;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return result;
    result.opened = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(archive, index, 0, &st);
        ZipReadBackEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.method = st.comp_method;
        entry.compressedSize = st.comp_size;
        // Strict decoding treats a name without the UTF-8 flag as CP437, so an unflagged "é" (C3
        // A9) comes back as "├⌐" and differs. Plain ASCII names match either way.
        entry.strictNameMatches = QString::fromUtf8(zip_get_name(archive, index, ZIP_FL_ENC_STRICT)) == entry.name;
        entry.data.resize(static_cast<qsizetype>(st.size));
        if (zip_file_t* file = zip_fopen_index(archive, index, 0)) {
            const zip_int64_t got = zip_fread(file, entry.data.data(), st.size);
            entry.data.resize(got < 0 ? 0 : static_cast<qsizetype>(got));
            zip_fclose(file);
        }
        const uLong crc = crc32_z(0L, reinterpret_cast<const Bytef*>(entry.data.constData()), size_t(entry.data.size()));
        // A short read has shrunk the data above, so the size comparison fails first. An empty
        // entry passes with CRC 0.
        entry.crcMatches = entry.data.size() == static_cast<qsizetype>(st.size) && crc == st.crc;
        result.entries.append(entry);
    }
    zip_close(archive);
    return result;
}

QList<quint16> zipCentralDirectoryFlags(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QList<quint16> flags;
    // The little-endian flags lie 8 bytes into the header, so 10 bytes must be present; 00 08
    // gives 0x0800.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0 && at + 10 <= bytes.size();
         at = bytes.indexOf("PK\x01\x02", at + 4))
        flags << quint16(uchar(bytes.at(at + 8)) | (uchar(bytes.at(at + 9)) << 8));
    return flags;
}

} // namespace vorlane::test
