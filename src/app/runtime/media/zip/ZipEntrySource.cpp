/*
 * Feeds entry data to libzip from a byte array or a regular file through one callback that
 * dispatches libzip's source commands. Both create functions fill an EntrySource and hand it to
 * libzip, which opens, reads and closes it and at last frees it with ZIP_SOURCE_FREE. Errors are
 * kept in the EntrySource until libzip asks for them with ZIP_SOURCE_ERROR. The hooks let the
 * caller stop an entry before it is read and hear of a failed open or read.
 */
#include "app/runtime/media/zip/ZipEntrySource.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {
namespace {

struct EntrySource {
    bool inMemory = false;
    QByteArray data;
    QByteArray nativePath;
    ZipEntrySourceHooks hooks;
    // Stays true after the first open, so beforeRead is not asked again if libzip opens the source
    // a second time.
    bool opened = false;
    int fd = -1;
    qsizetype offset = 0;
    zip_error_t error;
};

// Returns -1 so that callers can pass the result straight on to libzip.
zip_int64_t fail(EntrySource* source, int zipError, int systemError)
{
    zip_error_set(&source->error, zipError, systemError);
    if (source->hooks.onFailure)
        source->hooks.onFailure();
    return -1;
}

zip_int64_t openSource(EntrySource* source)
{
    if (!source->opened) {
        source->opened = true;
        if (source->hooks.beforeRead && !source->hooks.beforeRead()) {
            // A refusal by the hook is reported as a cancel and bypasses fail(), so onFailure is
            // not called for it.
            zip_error_set(&source->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
    }
    // Each open starts the in-memory data from the beginning; a file does so through its new
    // descriptor.
    source->offset = 0;
    if (source->inMemory)
        return 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the descriptor
    // itself, so the file checked is the file read.
    const int fd = ::open(source->nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(source, ZIP_ER_OPEN, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int cause = errno;
        ::close(fd);
        return fail(source, ZIP_ER_OPEN, S_ISREG(info.st_mode) ? cause : EINVAL);
    }
    source->fd = fd;
    return 0;
}

zip_int64_t readSource(EntrySource* source, void* buffer, zip_uint64_t length)
{
    if (source->inMemory) {
        const qsizetype left = source->data.size() - source->offset;
        // For 10 bytes and a buffer of 8, successive calls return 8, 2 and 0, where 0 tells libzip
        // that the data has ended. The cap of 1 GiB keeps the length within the signed types.
        const qsizetype count = qMin<qsizetype>(left, static_cast<qsizetype>(qMin<zip_uint64_t>(length, 1u << 30)));
        std::memcpy(buffer, source->data.constData() + source->offset, static_cast<size_t>(count));
        source->offset += count;
        return count;
    }
    while (true) {
        const ssize_t count = ::read(source->fd, buffer, static_cast<size_t>(qMin<zip_uint64_t>(length, 1u << 30)));
        if (count >= 0)
            return count;
        // A read interrupted by a signal is simply repeated.
        if (errno != EINTR)
            return fail(source, ZIP_ER_READ, errno);
    }
}

void statSource(EntrySource* source, zip_stat_t* st)
{
    zip_stat_init(st);
    // Only fields whose bit is set in `valid` count for libzip. The method describes the bytes
    // this source delivers, which are not compressed, and not how the archive will store them.
    st->valid = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    st->comp_method = ZIP_CM_STORE;
    st->encryption_method = ZIP_EM_NONE;
    if (source->inMemory) {
        st->size = static_cast<zip_uint64_t>(source->data.size());
        st->valid |= ZIP_STAT_SIZE;
        return;
    }
    // stat() does not open the file, so a FIFO cannot block here.
    struct stat info {};
    // If the path is missing or not a regular file, size and time are left unset and no error is
    // raised here; opening the source reports it.
    if (::stat(source->nativePath.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        st->size = static_cast<zip_uint64_t>(info.st_size);
        st->mtime = info.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    }
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<EntrySource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return openSource(source);
    case ZIP_SOURCE_READ:
        return readSource(source, data, length);
    case ZIP_SOURCE_CLOSE:
        if (source->fd >= 0)
            ::close(source->fd);
        // Reset so that ZIP_SOURCE_FREE does not close the descriptor a second time.
        source->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT:
        if (length < sizeof(zip_stat_t))
            return -1;
        statSource(source, static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        if (source->fd >= 0)
            ::close(source->fd);
        // The last command for a source: nothing may use the EntrySource after it.
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends with -1. Seeking is not in it, so libzip has to read the source from front
        // to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Takes ownership of `source` in every case: libzip frees it through the callback, or it is
// deleted here when no zip source could be made. The error is initialized first because the
// callback may use it.
zip_source_t* create(EntrySource* source, zip_error_t* error)
{
    zip_error_init(&source->error);
    zip_source_t* zipSource = zip_source_function_create(callback, source, error);
    if (!zipSource) {
        zip_error_fini(&source->error);
        delete source;
    }
    return zipSource;
}

} // namespace

zip_source_t* createMemoryZipSource(const QByteArray& data, ZipEntrySourceHooks hooks, zip_error_t* error)
{
    auto* source = new EntrySource;
    source->inMemory = true;
    // The QByteArray shares its data by reference count, so the bytes outlive the caller's own
    // object without being copied here.
    source->data = data;
    source->hooks = std::move(hooks);
    return create(source, error);
}

zip_source_t* createRegularFileZipSource(const QString& path, ZipEntrySourceHooks hooks, zip_error_t* error)
{
    auto* source = new EntrySource;
    source->nativePath = QFile::encodeName(path);
    source->hooks = std::move(hooks);
    return create(source, error);
}

} // namespace vorlane::media
