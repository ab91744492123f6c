#pragma once

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vorlane::media::zipinternal {

// The archive's output for libzip: a hidden temporary file beside the output
// path, moved over it on commit and removed on rollback or destruction.
// libzip's small writes are gathered into large blocks that a thread of their
// own writes in order, so the thread closing the archive only copies bytes.
// Nothing at the output path is ever read or removed: the source reports no
// earlier archive, and a request to remove the archive does nothing.
class ZipOutputFile {
public:
    ZipOutputFile() = default;
    ~ZipOutputFile();
    ZipOutputFile(const ZipOutputFile&) = delete;
    ZipOutputFile& operator=(const ZipOutputFile&) = delete;

    bool create(const QString& outputPath);
    // A libzip source over this file; it does not own the file.
    zip_source_t* makeSource(zip_error_t* error);
    bool committed() const { return m_committed; }
    // Bytes libzip has written so far (its write position's furthest point).
    quint64 length() const { return m_end; }
    // Where the first failed write failed, or -1.
    qint64 failedOffset() const;
    void remove();

private:
    struct PendingWrite {
        QByteArray bytes;
        quint64 offset = 0;
    };

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t fail(int zipError, int systemError);
    bool append(const char* data, qint64 size);
    bool flushBlock();
    bool seek(const zip_source_args_seek_t& args);
    bool finishWrites();
    bool commit();
    void writeLoop();

    QString m_outputPath;
    QByteArray m_temporaryPath;
    int m_fd = -1;
    bool m_committed = false;
    zip_error_t m_error {};
    bool m_errorReady = false;

    QByteArray m_block; // bytes for m_blockOffset onwards, not queued yet
    quint64 m_blockOffset = 0;
    quint64 m_position = 0;
    quint64 m_end = 0;

    std::thread m_writer;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_drained;
    std::deque<PendingWrite> m_pending;
    std::deque<QByteArray> m_spare;
    bool m_writing = false; // the thread holds a write that is not done
    bool m_stop = false;
    std::atomic<int> m_writeError { 0 };
    qint64 m_failedOffset = -1;
};

} // namespace vorlane::media::zipinternal
