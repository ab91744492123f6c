/*
 * Adapts one file on disk to libzip's callback interface, so its contents are streamed into an
 * archive without being loaded first. libzip drives everything through callback(), which receives
 * the FileSource as its state with each command. OPEN obtains the descriptor that READ consumes
 * and CLOSE releases, while STAT works from the path alone and needs no open file. Failures are
 * stored in the FileSource's zip_error_t, which the ERROR command hands back.
 */
#include "net/download/RegularFileZipSource.h"

#include "app/runtime/media/files/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::net {
namespace {

struct FileSource {
    QString path;
    int fd = -1;
    zip_error_t error;
};

zip_int64_t fail(FileSource* source, int zipError)
{
    // errno is read here, so nothing that could change it may run between the failed call and
    // fail().
    zip_error_set(&source->error, zipError, errno);
    return -1;
}

void closeFile(FileSource* source)
{
    if (source->fd >= 0)
        ::close(source->fd);
    // The reset lets FREE follow CLOSE without closing a descriptor number that may by then belong
    // to another file.
    source->fd = -1;
}

zip_int64_t statFile(FileSource* source, zip_stat_t* st)
{
    zip_stat_init(st);
    st->valid = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    st->comp_method = ZIP_CM_STORE;
    st->encryption_method = ZIP_EM_NONE;
    // stat() does not open the file, so a FIFO cannot block here.
    struct stat info {};
    // A missing or non-regular file still answers successfully, only without size and time in the
    // valid mask; the failure itself comes from OPEN.
    if (::stat(QFile::encodeName(source->path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
        st->size = static_cast<zip_uint64_t>(info.st_size);
        st->mtime = info.st_mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    }
    return sizeof(zip_stat_t);
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<FileSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        closeFile(source);
        source->fd = media::openRegularFileForReading(source->path);
        return source->fd >= 0 ? 0 : fail(source, ZIP_ER_OPEN);
    case ZIP_SOURCE_READ:
        while (true) {
            // One read is capped at 1 GiB (1u << 30); a shorter count is normal and 0 means end of
            // file.
            const ssize_t count = ::read(source->fd, data, static_cast<size_t>(qMin<zip_uint64_t>(length, 1u << 30)));
            if (count >= 0)
                return count;
            // A signal that interrupts the read before any data arrives is no failure, so the read
            // is repeated.
            if (errno != EINTR)
                return fail(source, ZIP_ER_READ);
        }
    case ZIP_SOURCE_CLOSE:
        closeFile(source);
        return 0;
    case ZIP_SOURCE_STAT:
        return length < sizeof(zip_stat_t) ? -1 : statFile(source, static_cast<zip_stat_t*>(data));
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        closeFile(source);
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source_t* createRegularFileZipSource(const QString& path, zip_error_t* error)
{
    auto* source = new FileSource;
    source->path = path;
    zip_error_init(&source->error);
    zip_source_t* zipSource = zip_source_function_create(callback, source, error);
    // Without a source there will be no FREE command, so the state is released here; otherwise it
    // belongs to the source.
    if (!zipSource) {
        zip_error_fini(&source->error);
        delete source;
    }
    return zipSource;
}

} // namespace vorlane::net
