#pragma once

#include "common/Logging.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vorlane::logging {

// The process-wide background writer: a bounded queue of encoded lines and one
// worker thread that keeps the channel files open and writes in batches.
// States: idle (no worker), running (after the first enqueue), synchronous
// (after stop(true); final).
class AsyncLogWriter {
public:
    static constexpr std::size_t kQueueCapacity = 4096;
    static constexpr std::uint64_t kRotationCheckInterval = 200;

    // The process-wide instance; it lives until exit, when it is stopped for good.
    static AsyncLogWriter& instance();

    AsyncLogWriter();
    ~AsyncLogWriter();
    AsyncLogWriter(const AsyncLogWriter&) = delete;
    AsyncLogWriter& operator=(const AsyncLogWriter&) = delete;

    // Queues one encoded line (channel 0..8); starts the worker when idle.
    // False when an older line had to be dropped to make room, or the channel is invalid.
    bool enqueue(int channel, QByteArray bytes);

    // Waits until the queue is empty and no batch is being written. True when that
    // holds (or no worker runs); a negative timeout waits without limit.
    bool waitForDrain(int timeoutMs);

    // Ends the worker after it wrote what was queued, writes any leftovers and pending
    // drop reports itself and closes the files. After stop(true) every later line is
    // written synchronously by enqueue. Must not run on the worker thread.
    bool stop(bool synchronousAfter);

    AsyncLogStats stats() const;

    // A line lost outside the queue (a synchronous write that failed).
    void noteDroppedLine();

    // Called by the worker before it writes each batch; lets tests stall the worker.
    void setBatchHookForTesting(std::function<void()> hook);

private:
    struct Entry {
        int channel = 0;
        QByteArray bytes;
    };
    struct ChannelFile;
    struct WorkerFiles;

    void run();
    bool startWorkerLocked();
    void writeSynchronously(int channel, const QByteArray& bytes, bool countsAsLine);
    static void raiseMax(std::atomic<std::uint64_t>& target, std::uint64_t value);

    mutable std::mutex mutex_;
    std::condition_variable workCondition_;
    std::condition_variable drainCondition_;
    std::deque<Entry> queue_;
    std::array<std::uint64_t, kLogChannelCount> droppedSinceReport_ {};
    std::thread worker_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool stopping_ = false;
    std::atomic<bool> synchronousMode_ { false };
    bool busy_ = false;
    bool workerWaiting_ = false;
    std::atomic<bool> started_ { false };
    std::function<void()> batchHook_;

    std::atomic<std::uint64_t> enqueuedTotal_ { 0 };
    std::atomic<std::uint64_t> droppedTotal_ { 0 };
    std::atomic<std::uint64_t> writtenTotal_ { 0 };
    std::atomic<std::uint64_t> workerTotalIoNs_ { 0 };
    std::atomic<std::uint64_t> workerMaxBatchNs_ { 0 };
    std::atomic<std::uint64_t> maxEnqueueNs_ { 0 };
    std::atomic<std::int32_t> queueSizeCurrent_ { 0 };
    std::atomic<std::int32_t> queueSizePeak_ { 0 };
};

// "<utc> WARN  pid=<pid> tid=<tid> [<channel>/asynclog] dropped=<count> reason=queue_overflow" + LF.
QByteArray buildDropReportLine(int channel, std::uint64_t count);

} // namespace vorlane::logging
