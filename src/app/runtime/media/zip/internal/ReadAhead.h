#pragma once

#include <QByteArray>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorlane::media::zipinternal {

// Reads a file descriptor from its current position to its end on a thread of
// its own, in large blocks kept a few ahead of the consumer, so the consumer
// only copies bytes. The descriptor stays the caller's.
class ReadAhead {
public:
    explicit ReadAhead(int fd);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Copies up to `capacity` bytes: the count, 0 at the end, -1 after a read
    // error (its errno in error()).
    qint64 read(char* out, qint64 capacity);
    int error() const { return m_error; }

private:
    static constexpr int kDepth = 4;
    static constexpr qint64 kBlockBytes = qint64(1) << 20;

    struct Block {
        QByteArray bytes;
        qint64 size = 0;
    };

    void run();
    bool nextBlock();

    const int m_fd;
    std::array<Block, kDepth> m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_filledSignal;
    std::condition_variable m_freedSignal;
    quint64 m_filled = 0; // blocks the thread has filled
    quint64 m_taken = 0; // blocks the consumer has finished
    bool m_end = false; // the thread reached the end (or an error) after m_filled blocks
    bool m_stop = false;
    int m_error = 0;
    // The consumer's block, read without the lock: the thread never touches it.
    const Block* m_current = nullptr;
    qint64 m_at = 0;
    std::thread m_thread;
};

} // namespace vorlane::media::zipinternal
