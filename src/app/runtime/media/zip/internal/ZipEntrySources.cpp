/*
 * Feeds archive entries to libzip through one callback, with an EntrySource per entry that holds
 * either a file path or bytes in memory. The callback answers the commands both kinds share and
 * passes the others to fileCommand or dataCommand. Opening an entry reports it to the shared
 * ledger, reads then hand out bytes, and the read that returns 0 marks the entry finished. A
 * failing command returns -1 and leaves its cause in the source's error, which libzip fetches with
 * ZIP_SOURCE_ERROR.
 */
#include "app/runtime/media/zip/internal/ZipEntrySources.h"

#include "app/runtime/media/zip/internal/ReadAhead.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media::zipinternal {
namespace {

// The state behind one libzip source, freed on ZIP_SOURCE_FREE. The ledger is borrowed and must
// outlive it. The members from isFile to bytesRead serve file entries, the last three serve
// entries held in memory.
struct EntrySource {
    EntryLedger* ledger = nullptr;
    int index = 0;
    zip_error_t error {};
    bool started = false;

    bool isFile = false;
    QString path;
    int fd = -1;
    // The file's state as of opening, compared with a fresh fstat once the last byte is read.
    struct stat opened { };
    std::unique_ptr<ReadAhead> reader;
    quint64 bytesRead = 0;

    QByteArray data;
    qsizetype at = 0;
    time_t modified = 0;
};

// Records an error that is the entry's own fault. The ledger keeps the first failing index, so a
// later failure does not hide where the trouble began.
zip_int64_t fail(EntrySource* source, int zipError, int systemError)
{
    zip_error_set(&source->error, zipError, systemError);
    if (source->ledger->failed < 0)
        source->ledger->failed = source->index;
    return -1;
}

// Turns down a command without marking the entry as failed in the ledger.
zip_int64_t unsupported(EntrySource* source)
{
    zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
}

// The ledger hears of the entry once, right before its bytes are read.
bool begin(EntrySource* source)
{
    if (source->started)
        return true;
    // Set before the ledger is called, so a second open of the same entry does not report it
    // again.
    source->started = true;
    EntryLedger& ledger = *source->ledger;
    // The ledger counts from 1 here: the first of three entries is reported as 1 of 3, while its
    // name is looked up at index 0.
    if (ledger.start && !ledger.start(source->index + 1, int(ledger.names.size()), ledger.names.at(source->index))) {
        ledger.canceled = true;
        zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
        return false;
    }
    return true;
}

// A stop asked for while a large file is being read ends the commit there.
bool stopped(EntrySource* source)
{
    EntryLedger& ledger = *source->ledger;
    if (!ledger.stopRequested || !ledger.stopRequested())
        return false;
    ledger.canceled = true;
    zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
    return true;
}

// The ledger's finished list must already have a slot for this entry. The dataEnd list may be
// shorter or have no archiveLength to fill it, and is then left alone.
void finish(EntrySource* source)
{
    EntryLedger& ledger = *source->ledger;
    ledger.finished[source->index] = true;
    if (ledger.archiveLength && source->index < ledger.dataEnd.size())
        ledger.dataEnd[source->index] = ledger.archiveLength();
}

void closeFile(EntrySource* source)
{
    // The reader goes first: its destructor joins the thread that still reads from fd. Closing fd
    // earlier could let that thread read from an unrelated file that was given the same number.
    source->reader.reset();
    if (source->fd >= 0)
        ::close(source->fd);
    source->fd = -1;
}

// A change is told by size and modification time down to the nanosecond; the contents are not
// compared.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void initStat(zip_stat_t* st)
{
    zip_stat_init(st);
    st->valid = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // Describes the bytes this source delivers, which are plain. It does not choose the
    // compression used in the archive.
    st->comp_method = ZIP_CM_STORE;
    st->encryption_method = ZIP_EM_NONE;
}

zip_int64_t fileCommand(EntrySource* source, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!begin(source))
            return -1;
        // A repeated open starts over with a new descriptor and reader, so reading begins at the
        // first byte again.
        closeFile(source);
        source->fd = platform::openRegularFileForReading(source->path, &source->opened);
        if (source->fd < 0)
            return fail(source, ZIP_ER_OPEN, errno);
        source->bytesRead = 0;
        source->reader = std::make_unique<ReadAhead>(source->fd);
        return 0;
    case ZIP_SOURCE_READ: {
        if (stopped(source))
            return -1;
        // The count may be smaller than length; libzip then asks again until it gets 0.
        const qint64 count
            = source->reader->read(static_cast<char*>(data), qint64(qMin<zip_uint64_t>(length, 1u << 30)));
        if (count < 0)
            return fail(source, ZIP_ER_READ, source->reader->error());
        if (count > 0) {
            source->bytesRead += quint64(count);
            return count;
        }
        // The bytes and their CRC must be one version of the file.
        struct stat now { };
        // The byte count is checked too: if 100 bytes were expected and the reader ended after 90,
        // the entry fails even when size and time still match. This runs before finish(), so a
        // changed file is not marked finished.
        if (::fstat(source->fd, &now) != 0 || !sameFile(now, source->opened)
            || source->bytesRead != quint64(source->opened.st_size))
            return fail(source, ZIP_ER_CHANGED, 0);
        finish(source);
        return 0;
    }
    case ZIP_SOURCE_CLOSE:
        closeFile(source);
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return unsupported(source);
        auto* st = static_cast<zip_stat_t*>(data);
        initStat(st);
        // stat() opens nothing, so a FIFO cannot block here.
        struct stat info { };
        // When the path is missing or not a regular file, the command still succeeds but leaves
        // size and time unset. The failure is then reported on opening, where the ledger records
        // it.
        if (::stat(QFile::encodeName(source->path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            st->size = zip_uint64_t(info.st_size);
            st->mtime = info.st_mtime;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        }
        return 0;
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t))
            return unsupported(source);
        auto* attributes = static_cast<zip_file_attributes_t*>(data);
        struct stat info { };
        if (::stat(QFile::encodeName(source->path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            attributes->host_system = ZIP_OPSYS_UNIX;
            // Unix modes sit in the upper 16 bits of the attributes. A file with mode 0644 gives
            // octal 100644, which is 0x81A4, and so 0x81A40000. The mask drops the set-user-ID,
            // set-group-ID and sticky bits.
            attributes->external_file_attributes = zip_uint32_t(S_IFREG | (info.st_mode & 0777)) << 16;
            attributes->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        }
        return 0;
    }
    default:
        return unsupported(source);
    }
}

zip_int64_t dataCommand(EntrySource* source, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!begin(source))
            return -1;
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // With 10 bytes of data and a buffer of 8, the reads return 8, 2 and 0, and the third one
        // finishes the entry. Empty data finishes on the first read.
        const qsizetype count = qsizetype(qMin<zip_uint64_t>(length, zip_uint64_t(source->data.size() - source->at)));
        memcpy(data, source->data.constData() + source->at, size_t(count));
        source->at += count;
        if (count == 0)
            finish(source);
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t))
            return unsupported(source);
        auto* st = static_cast<zip_stat_t*>(data);
        initStat(st);
        st->size = zip_uint64_t(source->data.size());
        st->mtime = source->modified;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return 0;
    }
    default:
        return unsupported(source);
    }
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<EntrySource*>(state);
    switch (command) {
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        // A source may be freed without having been closed, so the reader thread and descriptor
        // are released here as well.
        closeFile(source);
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The command list ends with -1. File attributes are offered for files alone, as
        // dataCommand has no answer for them.
        return source->isFile
            ? zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1)
            : zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return source->isFile ? fileCommand(source, data, length, command) : dataCommand(source, data, length, command);
    }
}

// Hands the source over to libzip. Until libzip has accepted it the unique_ptr remains the owner,
// so a failed creation frees it here and the caller just gets null.
zip_source_t* create(std::unique_ptr<EntrySource> source, zip_error_t* error)
{
    zip_error_init(&source->error);
    zip_source_t* zipSource = zip_source_function_create(callback, source.get(), error);
    if (!zipSource) {
        zip_error_fini(&source->error);
        return nullptr;
    }
    source.release(); // libzip frees it through ZIP_SOURCE_FREE
    return zipSource;
}

} // namespace

zip_source_t* createFileEntrySource(EntryLedger* ledger, int index, const QString& path, zip_error_t* error)
{
    auto source = std::make_unique<EntrySource>();
    source->ledger = ledger;
    source->index = index;
    source->isFile = true;
    source->path = path;
    return create(std::move(source), error);
}

zip_source_t* createDataEntrySource(
    EntryLedger* ledger, int index, const QByteArray& data, const QDateTime& modified, zip_error_t* error)
{
    auto source = std::make_unique<EntrySource>();
    source->ledger = ledger;
    source->index = index;
    source->data = data;
    // An entry without a valid time gets the time at which its source is created.
    source->modified = time_t((modified.isValid() ? modified : QDateTime::currentDateTime()).toSecsSinceEpoch());
    return create(std::move(source), error);
}

} // namespace vorlane::media::zipinternal
