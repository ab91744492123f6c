/*
 * Reads a descriptor ahead of its consumer through a ring of fixed blocks. The thread in run()
 * fills blocks and counts them in m_filled; read() copies out of the current block, and
 * nextBlock() gives a used block back by raising m_taken. The mutex guards the counters and flags
 * but not the block contents, since a block belongs to one side at a time.
 */
#include "app/runtime/media/zip/internal/ReadAhead.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vorlane::media::zipinternal {

ReadAhead::ReadAhead(int fd)
    : m_fd(fd)
{
    // The blocks get their full size before the thread starts, because run() writes straight into
    // them.
    for (Block& block : m_blocks)
        block.bytes.resize(kBlockBytes);
    m_thread = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // The thread looks at m_stop only between blocks, so the join can wait for a block that is
    // still being read.
    m_freedSignal.notify_all();
    m_thread.join();
}

void ReadAhead::run()
{
    for (quint64 index = 0;; ++index) {
        {
            std::unique_lock lock(m_mutex);
            // With blocks 0 to 3 filled and none taken, index 4 waits, as it would overwrite block
            // 0.
            m_freedSignal.wait(lock, [&] { return m_stop || index - m_taken < kDepth; });
            if (m_stop)
                return;
        }
        Block& block = m_blocks[index % kDepth];
        block.size = 0;
        int failure = 0;
        while (block.size < kBlockBytes) {
            const ssize_t count = ::read(m_fd, block.bytes.data() + block.size, size_t(kBlockBytes - block.size));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                failure = errno;
            if (count <= 0)
                break;
            block.size += count;
        }
        // A short block marks the end. A file of exactly 2 MiB needs a third round that reads
        // nothing, and that empty block is not counted in m_filled.
        const bool last = failure != 0 || block.size < kBlockBytes;
        {
            std::lock_guard lock(m_mutex);
            if (block.size > 0)
                ++m_filled;
            m_end = last;
            m_error = failure;
        }
        m_filledSignal.notify_one();
        if (last)
            return;
    }
}

// Moves to the next filled block; false at the end or after an error.
bool ReadAhead::nextBlock()
{
    std::unique_lock lock(m_mutex);
    if (m_current) {
        m_current = nullptr;
        ++m_taken;
        m_freedSignal.notify_one();
    }
    m_filledSignal.wait(lock, [&] { return m_filled > m_taken || m_end; });
    // Blocks filled before an error are still handed out; the end shows only when none is left.
    if (m_filled == m_taken)
        return false;
    m_current = &m_blocks[m_taken % kDepth];
    m_at = 0;
    return true;
}

qint64 ReadAhead::read(char* out, qint64 capacity)
{
    qint64 copied = 0;
    bool ended = false;
    while (copied < capacity) {
        if (!m_current || m_at == m_current->size) {
            ended = !nextBlock();
            if (ended)
                break;
        }
        const qint64 step = qMin(capacity - copied, m_current->size - m_at);
        memcpy(out + copied, m_current->bytes.constData() + m_at, size_t(step));
        m_at += step;
        copied += step;
    }
    // The thread has returned once the end was seen, so its error is settled.
    if (copied == 0 && ended && m_error != 0)
        return -1;
    return copied;
}

} // namespace vorlane::media::zipinternal
