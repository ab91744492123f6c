/*
 * Builds a zip archive by hand on a raw file descriptor, with zlib for deflating and for the CRC.
 * An entry passes through beginEntry, which writes a local header with zeros for the CRC and
 * sizes, then its data, then finishEntry, which fills in those zeros and records the entry. commit
 * turns the recorded entries into the central directory and renames the file into place. m_offset
 * follows the appended data, because the header and directory offsets come from it. open must come
 * first: without a descriptor the add methods and commit fail.
 */
#include "app/runtime/media/zip/FlatZipWriter.h"

#include "app/runtime/media/files/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace vorlane::media {
namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint16 kVersionNeeded = 20;
// The high byte 3 tells readers to take the upper half of the external attributes as a Unix mode,
// which is where commit puts it.
constexpr quint16 kVersionMadeBy = (3 << 8) | 20; // Unix, 2.0
// A 32-bit zip field of all ones means that the real value is in a ZIP64 record, so sizes and
// offsets must stay below this value and not reach it.
constexpr quint64 kZip32Limit = 0xFFFFFFFFu;
constexpr qint64 kCopyBlock = 1 << 20;

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Packs a time into the two 16-bit zip fields; an invalid time becomes the current one. 2024-05-17
// 13:45:31 gives the date (44 << 9) | (5 << 5) | 17 = 22705 and the time (13 << 11) | (45 << 5) |
// 15 = 28079, so an odd second is lost.
void dosDateTime(const QDateTime& when, quint16* time, quint16* date)
{
    QDateTime local = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    // The year is stored as an offset from 1980; an earlier one would be negative and spill into
    // the other bits.
    if (local.date().year() < 1980)
        local = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    const QDate d = local.date();
    const QTime t = local.time();
    *date = quint16(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    *time = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

// Repeats short reads until the buffer is full or the file ends. True with *got below the capacity
// means the end was reached, and with *got at 0 that nothing was left.
bool readFully(int fd, char* buffer, qint64 capacity, qint64* got)
{
    *got = 0;
    while (*got < capacity) {
        const ssize_t count = ::read(fd, buffer + *got, size_t(capacity - *got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        *got += count;
    }
    return true;
}

// The length is kept beside the CRC because joining two CRCs needs the length of the second range,
// and the sum of both is compared with the bytes copied.
struct RangeChecksum {
    uLong crc = 0;
    quint64 bytes = 0;
    bool ok = true;
};

// The CRC of bytes [begin, end) of the file, read with pread.
RangeChecksum checksumRange(int fd, quint64 begin, quint64 end)
{
    RangeChecksum sum;
    sum.crc = crc32(0L, Z_NULL, 0);
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (quint64 at = begin; at < end;) {
        // pread takes its own offset and leaves the descriptor's position alone, so two checksum
        // threads and the copy loop can share one descriptor. The qMin stops the first half from
        // reading into the second.
        const ssize_t count = ::pread(fd, block.data(), size_t(qMin<quint64>(quint64(block.size()), end - at)), off_t(at));
        if (count < 0 && errno == EINTR)
            continue;
        // The loop runs only while `at` is below `end`, so a count of 0 here means the file has
        // become shorter, and the range fails.
        if (count <= 0) {
            sum.ok = count == 0 && at == end;
            break;
        }
        sum.crc = crc32_z(sum.crc, reinterpret_cast<const Bytef*>(block.constData()), size_t(count));
        sum.bytes += quint64(count);
        at += quint64(count);
    }
    if (sum.bytes != end - begin)
        sum.ok = false;
    return sum;
}

} // namespace

FlatZipWriter::~FlatZipWriter()
{
    discard();
}

bool FlatZipWriter::open(const QString& outputPath)
{
    discard();
    m_outputPath = outputPath;
    if (QFileInfo(outputPath).isDir())
        return false;
    // The temporary file sits in the output's own folder because rename cannot move a file to
    // another file system.
    m_temporaryPath = QFile::encodeName(QFileInfo(outputPath).absolutePath() + QStringLiteral("/.vorlane-zip-XXXXXX"));
    // mkostemp writes the chosen name over the X characters, so m_temporaryPath then holds the
    // real path for commit and discard. The file starts out accessible to its owner only, which is
    // why its mode is set below.
    m_fd = ::mkostemp(m_temporaryPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        // An empty path tells discard that there is no file to unlink.
        m_temporaryPath.clear();
        return false;
    }
    // The archive gets the earlier archive's permissions, or the usual ones.
    struct stat earlier {};
    const QByteArray output = QFile::encodeName(outputPath);
    ::fchmod(m_fd, ::stat(output.constData(), &earlier) == 0 ? (earlier.st_mode & 0777) : 0644);
    m_offset = 0;
    m_entries.clear();
    return true;
}

bool FlatZipWriter::writeAll(const char* data, qint64 size)
{
    for (qint64 written = 0; written < size;) {
        const ssize_t step = ::write(m_fd, data + written, size_t(size - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    m_offset += quint64(size);
    return true;
}

bool FlatZipWriter::beginEntry(Entry& entry)
{
    // The name's length is counted in UTF-8 bytes, not characters, and must fit a 16-bit field.
    if (m_fd < 0 || m_offset >= kZip32Limit || entry.name.size() > 0xFFFF)
        return false;
    entry.headerOffset = m_offset;
    QByteArray header;
    put32(header, kLocalHeaderSignature);
    put16(header, kVersionNeeded);
    put16(header, kUtf8NameFlag);
    put16(header, entry.method);
    put16(header, entry.dosTime);
    put16(header, entry.dosDate);
    put32(header, 0); // CRC and sizes follow the data
    put32(header, 0);
    put32(header, 0);
    put16(header, quint16(entry.name.size()));
    put16(header, 0);
    header.append(entry.name);
    return writeAll(header.constData(), header.size());
}

bool FlatZipWriter::finishEntry(Entry& entry)
{
    if (entry.size >= kZip32Limit || entry.compressedSize >= kZip32Limit || m_offset >= kZip32Limit)
        return false;
    QByteArray fields;
    put32(fields, entry.crc);
    put32(fields, quint32(entry.compressedSize));
    put32(fields, quint32(entry.size));
    // The CRC field starts 14 bytes into the local header, after the signature (4) and five 16-bit
    // fields (10). pwrite does not move the file position, so the next entry still goes to the end
    // and m_offset stays right.
    if (::pwrite(m_fd, fields.constData(), size_t(fields.size()), off_t(entry.headerOffset + 14)) != fields.size())
        return false;
    // Recorded only once its header is complete; commit lists nothing but recorded entries.
    m_entries.append(entry);
    return true;
}

bool FlatZipWriter::addDeflated(const QString& name, const QByteArray& data, const QDateTime& modified)
{
    Entry entry;
    entry.name = name.toUtf8();
    entry.method = 8;
    dosDateTime(modified, &entry.dosTime, &entry.dosDate);
    if (!beginEntry(entry))
        return false;
    z_stream stream {};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form a zip entry holds.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound is the worst case for this stream, so a single deflate call with Z_FINISH has
    // room to finish; any status but Z_STREAM_END is a failure.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const quint64 compressed = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END || !writeAll(out.constData(), qint64(compressed)))
        return false;
    entry.crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    entry.size = quint64(data.size());
    entry.compressedSize = compressed;
    return finishEntry(entry);
}

bool FlatZipWriter::addStoredFile(const QString& name, const QString& path)
{
    struct stat before {};
    const int in = openRegularFileForReading(path, &before);
    if (in < 0)
        return false;
    Entry entry;
    entry.name = name.toUtf8();
    entry.method = 0;
    entry.mode = S_IFREG | (before.st_mode & 0777);
    dosDateTime(QFileInfo(path).lastModified(), &entry.dosTime, &entry.dosDate);
    if (!beginEntry(entry)) {
        ::close(in);
        return false;
    }

    // The CRC is read on two other threads, one half each, while the kernel
    // copies the bytes; the halves' CRCs are combined.
    const quint64 size = quint64(before.st_size);
    // A file of 5 bytes is split into [0, 2) and [2, 5). An empty file gives two empty ranges,
    // each with a CRC of 0.
    const quint64 middle = size / 2;
    std::future<RangeChecksum> firstHalf = std::async(std::launch::async, checksumRange, in, 0, middle);
    std::future<RangeChecksum> secondHalf = std::async(std::launch::async, checksumRange, in, middle, size);
    bool ok = true;
    quint64 copied = 0;
    bool inKernel = true;
    QByteArray block;
    while (ok) {
        if (inKernel) {
            // Null offsets make the call use and advance both file positions, so each round goes
            // on where the last one ended, right behind the local header.
            const ssize_t count = ::copy_file_range(in, nullptr, m_fd, nullptr, size_t(1) << 30, 0);
            if (count < 0 && errno == EINTR)
                continue;
            // Some file systems cannot copy between files; copy through memory then.
            if (count < 0 && copied == 0
                && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                // Switching is possible only before the first byte is copied: both positions are
                // then untouched, and the memory copy starts at the beginning of the file.
                inKernel = false;
                block.resize(kCopyBlock);
                continue;
            }
            if (count <= 0) {
                // A count of 0 is the end of the input; a negative one is an error that the memory
                // copy is not tried for.
                ok = count == 0;
                break;
            }
            copied += quint64(count);
            m_offset += quint64(count);
        } else {
            qint64 got = 0;
            ok = readFully(in, block.data(), kCopyBlock, &got);
            if (!ok || got == 0)
                break;
            ok = writeAll(block.constData(), got);
            copied += quint64(got);
        }
        // Gives up as soon as the entry is too large for a 32-bit size, without copying the rest.
        ok = ok && copied < kZip32Limit;
    }
    // Both threads must have ended before `in` is closed, so their results are collected even when
    // the copy has failed.
    const RangeChecksum first = firstHalf.get();
    const RangeChecksum second = secondHalf.get();
    // The file must not have changed while it was copied, or the CRC would not match.
    struct stat after {};
    ok = ok && first.ok && second.ok && first.bytes + second.bytes == copied && copied == size
        && ::fstat(in, &after) == 0 && after.st_size == before.st_size
        && after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    ::close(in);
    // Gives the CRC of the whole file from its halves without reading it again; the length passed
    // is that of the second half.
    entry.crc = quint32(crc32_combine64(first.crc, second.crc, z_off64_t(second.bytes)));
    entry.size = copied;
    entry.compressedSize = copied;
    return ok && finishEntry(entry);
}

bool FlatZipWriter::commit()
{
    if (m_fd < 0 || m_entries.size() > 0xFFFF)
        return false;
    const quint64 directoryOffset = m_offset;
    QByteArray directory;
    for (const Entry& entry : m_entries) {
        put32(directory, kCentralHeaderSignature);
        put16(directory, kVersionMadeBy);
        put16(directory, kVersionNeeded);
        put16(directory, kUtf8NameFlag);
        put16(directory, entry.method);
        put16(directory, entry.dosTime);
        put16(directory, entry.dosDate);
        put32(directory, entry.crc);
        put32(directory, quint32(entry.compressedSize));
        put32(directory, quint32(entry.size));
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // The mode belongs in the upper 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000.
        put32(directory, entry.mode << 16);
        put32(directory, quint32(entry.headerOffset));
        directory.append(entry.name);
    }
    // Taken before the end record is appended to the same buffer, since the size stored there
    // covers the directory entries alone.
    const quint32 directorySize = quint32(directory.size());
    put32(directory, kEndSignature);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, quint16(m_entries.size()));
    put16(directory, quint16(m_entries.size()));
    put32(directory, directorySize);
    put32(directory, quint32(directoryOffset));
    put16(directory, 0);
    if (directoryOffset + quint64(directory.size()) >= kZip32Limit || !writeAll(directory.constData(), directory.size()))
        return false;
    const int fd = m_fd;
    // The descriptor is given up before close, so a later discard cannot close the same number
    // again, even when close reports an error.
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporaryPath.constData(), QFile::encodeName(m_outputPath).constData()) != 0) {
        ::unlink(m_temporaryPath.constData());
        m_temporaryPath.clear();
        return false;
    }
    // The temporary name no longer exists after the rename; clearing it keeps discard from
    // unlinking anything.
    m_temporaryPath.clear();
    return true;
}

// Can be called in any state and repeatedly: the descriptor and the path are each reset once
// released. After a successful commit it only clears the entry list.
void FlatZipWriter::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(m_temporaryPath.constData());
        m_temporaryPath.clear();
    }
    m_entries.clear();
}

} // namespace vorlane::media
