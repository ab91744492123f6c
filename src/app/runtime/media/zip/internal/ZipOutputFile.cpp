/*
 * Takes the archive libzip produces and writes it to a temporary file, which a rename then puts at
 * the output path. The order is create(), makeSource(), then libzip's write commands, which reach
 * append(), seek() and commit() through callback(). Bytes gather in m_block, flushBlock() queues
 * them, and writeLoop() writes them on its own thread. The mutex guards the queue, the spare
 * buffers and the flags shared with that thread; the block and the positions belong to the calling
 * side. A failed write therefore shows up at a later command.
 */
#include "app/runtime/media/zip/internal/ZipOutputFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media::zipinternal {
namespace {

constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
constexpr size_t kMaxPending = 4;

// The number of bytes written; fewer than `size` on a failure, with errno set.
qint64 writeFullyAt(int fd, const char* data, qint64 size, quint64 offset)
{
    // Each write names its offset, so blocks queued after a seek land in the right place without
    // moving the descriptor's file position.
    qint64 written = 0;
    while (written < size) {
        const ssize_t step = ::pwrite(fd, data + written, size_t(size - written), off_t(offset + quint64(written)));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            // A write of 0 bytes sets no errno, yet the caller takes its cause from there.
            if (step == 0)
                errno = EIO;
            break;
        }
        written += step;
    }
    return written;
}

} // namespace

ZipOutputFile::~ZipOutputFile()
{
    remove();
    if (m_errorReady)
        zip_error_fini(&m_error);
}

bool ZipOutputFile::create(const QString& outputPath)
{
    // Drops what an earlier run left, including its thread. The state below can then be reset
    // without the lock, before the new thread starts.
    remove();
    if (!m_errorReady) {
        zip_error_init(&m_error);
        m_errorReady = true;
    }
    m_outputPath = outputPath;
    m_committed = false;
    // A file cannot be renamed over a directory, so this is refused before anything is written.
    if (QFileInfo(outputPath).isDir())
        return false;
    // The temporary file lies in the output's own directory because rename() does not work across
    // file systems.
    m_temporaryPath = QFile::encodeName(QFileInfo(outputPath).absolutePath() + QStringLiteral("/.vorlane-zip-XXXXXX"));
    // Replaces the X characters in m_temporaryPath with the name really used, which commit() and
    // remove() need later.
    m_fd = ::mkostemp(m_temporaryPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temporaryPath.clear();
        return false;
    }
    // The archive gets the earlier archive's permissions, or the usual ones.
    struct stat earlier {};
    const QByteArray output = QFile::encodeName(outputPath);
    ::fchmod(m_fd, ::stat(output.constData(), &earlier) == 0 ? (earlier.st_mode & 0777) : 0644);
    m_stop = false;
    m_writeError = 0;
    m_failedOffset = -1;
    m_writer = std::thread([this] { writeLoop(); });
    return true;
}

void ZipOutputFile::writeLoop()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_queued.wait(lock, [&] { return m_stop || !m_pending.empty(); });
        // A stop alone does not end the thread: blocks still queued are written first. To drop
        // them, remove() clears the queue before it joins.
        if (m_pending.empty())
            return;
        PendingWrite write = std::move(m_pending.front());
        m_pending.pop_front();
        // Tells finishWrites() that an empty queue does not yet mean the last block is on its way
        // out of here.
        m_writing = true;
        // After a first error the remaining blocks are taken off the queue unwritten and counted
        // as done, so that waiting callers are released.
        const bool skip = m_writeError != 0;
        lock.unlock();
        const qint64 written = skip ? write.bytes.size() : writeFullyAt(m_fd, write.bytes.constData(), write.bytes.size(), write.offset);
        const int cause = written == write.bytes.size() ? 0 : errno;
        lock.lock();
        if (cause != 0 && m_writeError == 0) {
            m_writeError = cause;
            // If a block at offset 1048576 fails after 4096 bytes, the failed offset is 1052672.
            m_failedOffset = qint64(write.offset) + written;
        }
        m_writing = false;
        write.bytes.resize(0); // keeps its memory for the next block
        m_spare.push_back(std::move(write.bytes));
        m_drained.notify_all();
    }
}

// Queues the gathered block and leaves m_block empty, which append() relies on to set the next
// offset. An empty block returns true even after a write error, so finishWrites() checks for that
// itself.
bool ZipOutputFile::flushBlock()
{
    if (m_block.isEmpty())
        return true;
    std::unique_lock lock(m_mutex);
    // Holds libzip back while four blocks are queued, which limits memory when the disk is slower.
    // An error also ends the wait.
    m_drained.wait(lock, [&] { return m_pending.size() < kMaxPending || m_writeError != 0; });
    if (m_writeError != 0)
        return false;
    m_pending.push_back({ std::move(m_block), m_blockOffset });
    if (!m_spare.empty()) {
        m_block = std::move(m_spare.front());
        m_spare.pop_front();
    }
    lock.unlock();
    m_queued.notify_one();
    return true;
}

bool ZipOutputFile::append(const char* data, qint64 size)
{
    // A block holding 1000000 bytes is flushed before 65536 more arrive, as the sum passes
    // 1048576. A single write above that limit is kept whole in a block of its own.
    if (!m_block.isEmpty() && m_block.size() + size > kBlockBytes && !flushBlock())
        return false;
    if (m_block.isEmpty()) {
        m_blockOffset = m_position;
        m_block.reserve(kBlockBytes);
    }
    m_block.append(data, size);
    m_position += quint64(size);
    // Going back to rewrite earlier bytes does not shorten the archive, so the furthest point is
    // kept.
    m_end = qMax(m_end, m_position);
    return true;
}

bool ZipOutputFile::seek(const zip_source_args_seek_t& args)
{
    qint64 base = 0;
    switch (args.whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = qint64(m_position);
        break;
    case SEEK_END:
        base = qint64(m_end);
        break;
    default:
        return false;
    }
    const qint64 target = base + args.offset;
    if (target < 0)
        return false;
    // Bytes after a seek start a new block; the writes stay in their order.
    if (quint64(target) != m_blockOffset + quint64(m_block.size()) && !flushBlock())
        return false;
    m_position = quint64(target);
    return true;
}

bool ZipOutputFile::finishWrites()
{
    const bool flushed = flushBlock();
    std::unique_lock lock(m_mutex);
    // Waits even when the flush failed, so the thread is idle once this returns.
    m_drained.wait(lock, [&] { return m_pending.empty() && !m_writing; });
    return flushed && m_writeError == 0;
}

bool ZipOutputFile::commit()
{
    if (m_fd < 0)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_queued.notify_one();
    m_writer.join();
    const int fd = m_fd;
    // Cleared before the close, so remove() cannot close the same number twice. If the close or
    // rename fails, m_temporaryPath stays set and remove() deletes the file.
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporaryPath.constData(), QFile::encodeName(m_outputPath).constData()) != 0)
        return false;
    m_temporaryPath.clear();
    m_committed = true;
    return true;
}

// Can be called at any stage and more than once. After a commit the descriptor and the temporary
// path are already cleared, so the finished archive stays; length() goes back to 0.
void ZipOutputFile::remove()
{
    if (m_writer.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_pending.clear();
        }
        m_queued.notify_one();
        m_writer.join();
    }
    m_pending.clear();
    m_block.clear();
    m_blockOffset = m_position = m_end = 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryPath.isEmpty()) {
        ::unlink(m_temporaryPath.constData());
        m_temporaryPath.clear();
    }
}

qint64 ZipOutputFile::failedOffset() const
{
    std::lock_guard lock(m_mutex);
    return m_failedOffset;
}

zip_int64_t ZipOutputFile::fail(int zipError, int systemError)
{
    zip_error_set(&m_error, zipError, systemError);
    return -1;
}

// The source keeps a plain pointer to this object, which must outlive it.
zip_source_t* ZipOutputFile::makeSource(zip_error_t* error)
{
    return zip_source_function_create(&ZipOutputFile::callback, this, error);
}

zip_int64_t ZipOutputFile::callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* self = static_cast<ZipOutputFile*>(state);
    switch (command) {
    // This pair of codes is how libzip recognises an archive that does not exist yet.
    case ZIP_SOURCE_STAT:
        // No earlier archive is ever read: libzip starts a new one.
        return self->fail(ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_BEGIN_WRITE:
        if (self->m_fd < 0)
            return self->fail(ZIP_ER_TMPOPEN, EBADF);
        self->m_position = self->m_end = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        // Success means the bytes were copied into the block, not that they are on disk.
        if (!self->append(static_cast<const char*>(data), qint64(length)))
            return self->fail(ZIP_ER_WRITE, self->m_writeError);
        return zip_int64_t(length);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &self->m_error);
        if (!args)
            return -1;
        return self->seek(*args) ? 0 : self->fail(ZIP_ER_SEEK, self->m_writeError != 0 ? self->m_writeError.load() : EINVAL);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(self->m_position);
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!self->finishWrites())
            return self->fail(ZIP_ER_WRITE, self->m_writeError);
        return self->commit() ? 0 : self->fail(ZIP_ER_RENAME, errno);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        self->remove();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // An archive without entries is simply not written.
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->m_error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // What libzip expects of a writable source includes opening, reading and seeking, so these
        // are listed although the default case turns them down.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
            ZIP_SOURCE_TELL, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, -1);
    default:
        // Reading the archive back is never needed: it is always new.
        return self->fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

} // namespace vorlane::media::zipinternal
