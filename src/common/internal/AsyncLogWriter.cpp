/*
 * Moves log lines from the calling threads to one worker thread that owns the open files. enqueue
 * puts a line into a bounded queue under `mutex_`; run takes the whole queue at once, releases the
 * mutex and writes the batch, so callers don't wait for the worker's disk writes. stop joins the
 * worker, writes what is left itself and can switch the writer to synchronous mode for good. The
 * queue and the plain state flags belong to `mutex_`, while the counters are atomics so that stats
 * can read them without it.
 */
#include "common/internal/AsyncLogWriter.h"

#include "common/internal/LogState.h"
#include "common/internal/RawFile.h"

#include <QFile>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace vorlane::logging {

namespace {

// The steady clock keeps measured durations free of jumps in the wall clock.
std::uint64_t steadyNs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void stopProcessWriterAtExit()
{
    AsyncLogWriter::instance().stop(true);
}

} // namespace

// One channel's file as the worker holds it. Bytes of a batch collect in `pending`
// and reach the file in one write per batch (or before a rotation check).
struct AsyncLogWriter::ChannelFile {
    int fd = -1;
    // Lines taken since the file was opened or last checked for rotation; it is not a count of
    // write calls.
    std::uint64_t writeCount = 0;
    QString path;
    QByteArray pending;
    std::uint64_t pendingLines = 0;
};

struct AsyncLogWriter::WorkerFiles {
    std::array<ChannelFile, kLogChannelCount> channels;

    // Writes the pending bytes; returns {written, dropped} line counts.
    std::pair<std::uint64_t, std::uint64_t> flush(ChannelFile& file)
    {
        std::pair<std::uint64_t, std::uint64_t> counts { 0, 0 };
        if (file.pending.isEmpty())
            return counts;
        // The batch shares one fate: if the write of 3 pending lines fails, all 3 count as
        // dropped, even when some bytes reached the file.
        const bool ok = file.fd >= 0
            && raw::writeAll(file.fd, file.pending.constData(), static_cast<std::size_t>(file.pending.size()));
        (ok ? counts.first : counts.second) = file.pendingLines;
        // Cleared after a failure as well, so lost lines are not retried and can't pile up in
        // memory.
        file.pending.clear();
        file.pendingLines = 0;
        return counts;
    }

    // Discards pending bytes without writing them. That loses nothing in run, which flushes every
    // channel at the end of each batch before it can get here.
    void closeAll()
    {
        for (ChannelFile& file : channels) {
            if (file.fd >= 0)
                ::close(file.fd);
            file.fd = -1;
            file.writeCount = 0;
            file.path.clear();
            file.pending.clear();
            file.pendingLines = 0;
        }
    }
};

AsyncLogWriter& AsyncLogWriter::instance()
{
    // Never destroyed: lines logged by late static destructors still find a writer,
    // which the exit hook has switched to synchronous writing by then.
    static AsyncLogWriter* writer = [] {
        auto* created = new AsyncLogWriter();
        std::atexit(stopProcessWriterAtExit);
        return created;
    }();
    return *writer;
}

AsyncLogWriter::AsyncLogWriter() = default;

AsyncLogWriter::~AsyncLogWriter()
{
    // Joins the worker first, because destroying a std::thread that is still joinable ends the
    // process.
    stop(false);
}

void AsyncLogWriter::setBatchHookForTesting(std::function<void()> hook)
{
    std::lock_guard lock(mutex_);
    batchHook_ = std::move(hook);
}

void AsyncLogWriter::raiseMax(std::atomic<std::uint64_t>& target, std::uint64_t value)
{
    std::uint64_t current = target.load(std::memory_order_relaxed);
    // A failed exchange reloads `current`, so the loop ends once another thread has stored a value
    // at least as large.
    while (value > current && !target.compare_exchange_weak(current, value, std::memory_order_relaxed)) { }
}

// The caller holds `mutex_`. Returns whether a worker runs afterwards; false also covers
// synchronous mode and a stop in progress, which enqueue tells apart from a failed thread start.
bool AsyncLogWriter::startWorkerLocked()
{
    if (running_ || synchronousMode_ || stopping_)
        return running_;
    stopRequested_ = false;
    try {
        // The new thread blocks on `mutex_` at the top of its loop, so it can't look at the state
        // before the lines below have set it.
        worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = true;
    started_.store(true, std::memory_order_release);
    return true;
}

// Both callers hold `mutex_`, which keeps these lines in order. Drop reports pass false for
// `countsAsLine`, so the totals cover only lines that callers logged.
void AsyncLogWriter::writeSynchronously(int channel, const QByteArray& bytes, bool countsAsLine)
{
    const QString path = channelLogPath(static_cast<LogChannel>(channel));
    ensureParentDirectory(path);
    const bool ok = appendBytesToFile(path, bytes);
    if (!countsAsLine)
        return;
    if (ok)
        writtenTotal_.fetch_add(1, std::memory_order_relaxed);
    else
        droppedTotal_.fetch_add(1, std::memory_order_relaxed);
}

bool AsyncLogWriter::enqueue(int channel, QByteArray bytes)
{
    if (channel < 0 || channel >= kLogChannelCount)
        return false;
    // Once the worker runs, this check spares callers an extra lock. startWorkerLocked tests again
    // under the mutex, so two first callers still create one thread.
    if (!started_.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex_);
        // In synchronous mode or during a stop the line goes on to the block below, which writes
        // it or queues it for stop to pick up.
        if (!startWorkerLocked() && !synchronousMode_ && !stopping_) {
            // No thread could be created: this line is written right here.
            writeSynchronously(channel, bytes, true);
            return true;
        }
    }

    // Starts before the lock is taken, so the recorded maximum includes the wait for the mutex.
    const std::uint64_t begin = steadyNs();
    bool dropped = false;
    bool wake = false;
    std::int32_t depth = 0;
    {
        std::unique_lock lock(mutex_);
        if (synchronousMode_) {
            writeSynchronously(channel, bytes, true);
            return true;
        }
        // The oldest line gives way to the newest. With 4096 lines waiting, the front one is
        // removed, its own channel is charged with the loss, and the depth stays at 4096.
        if (queue_.size() >= kQueueCapacity) {
            ++droppedSinceReport_[static_cast<std::size_t>(queue_.front().channel)];
            queue_.pop_front();
            dropped = true;
        }
        queue_.push_back(Entry { channel, std::move(bytes) });
        depth = static_cast<std::int32_t>(queue_.size());
        wake = workerWaiting_;
    }
    // A worker that is writing a batch picks the line up without a wake-up call.
    if (wake)
        workCondition_.notify_one();

    raiseMax(maxEnqueueNs_, steadyNs() - begin);
    enqueuedTotal_.fetch_add(1, std::memory_order_relaxed);
    if (dropped)
        droppedTotal_.fetch_add(1, std::memory_order_relaxed);
    queueSizeCurrent_.store(depth, std::memory_order_relaxed);
    std::int32_t peak = queueSizePeak_.load(std::memory_order_relaxed);
    while (depth > peak && !queueSizePeak_.compare_exchange_weak(peak, depth, std::memory_order_relaxed)) { }
    return !dropped;
}

void AsyncLogWriter::run()
{
    // Local to the worker thread, so the files and their buffers need no lock.
    WorkerFiles files;

    auto openChannel = [](ChannelFile& file) {
        ensureParentDirectory(file.path);
        file.fd = raw::openForAppend(QFile::encodeName(toLongPath(file.path)).constData());
        file.writeCount = 0;
    };

    // Appends one line to the channel's pending bytes; lines whose file cannot be
    // opened are lost and counted as dropped.
    auto writeLine = [&](int channel, const QByteArray& bytes, bool countsAsLine) {
        ChannelFile& file = files.channels[static_cast<std::size_t>(channel)];
        // Resolved once and kept until the worker ends; a changed log location takes effect for a
        // channel only with a new worker.
        if (file.path.isEmpty())
            file.path = channelLogPath(static_cast<LogChannel>(channel));
        // A failed open is tried again with the next line, so logging resumes by itself once the
        // file can be opened.
        if (file.fd < 0) {
            openChannel(file);
            if (file.fd < 0) {
                if (countsAsLine)
                    droppedTotal_.fetch_add(1, std::memory_order_relaxed);
                return;
            }
        }
        file.pending.append(bytes);
        if (countsAsLine)
            ++file.pendingLines;
        // With the count starting at 0, the 200th line gets here with 199 and triggers the check.
        // While debug mode is off the count just grows, so the first line after switching it on
        // checks at once.
        if (file.writeCount + 1 >= kRotationCheckInterval && LogSwitches::debugMode.load(std::memory_order_relaxed)) {
            // The pending bytes go out first, so the size check sees them and they stay in the
            // file they were meant for.
            const auto [written, lost] = files.flush(file);
            writtenTotal_.fetch_add(written, std::memory_order_relaxed);
            droppedTotal_.fetch_add(lost, std::memory_order_relaxed);
            ::close(file.fd);
            file.fd = -1;
            rotateLogIfLarger(file.path, kRotateMaxBytes, kRotateKeep);
            openChannel(file);
            file.writeCount = 0;
        } else {
            ++file.writeCount;
        }
    };

    std::unique_lock lock(mutex_);
    for (;;) {
        while (queue_.empty()) {
            // Looked at only when the queue is empty, so everything queued before the stop is
            // written first.
            if (stopRequested_) {
                lock.unlock();
                files.closeAll();
                return;
            }
            // Set and cleared under the mutex, which lets enqueue trust it when it decides whether
            // to notify.
            workerWaiting_ = true;
            workCondition_.wait(lock);
            workerWaiting_ = false;
        }
        std::deque<Entry> batch;
        batch.swap(queue_);
        std::array<std::uint64_t, kLogChannelCount> drops = droppedSinceReport_;
        droppedSinceReport_.fill(0);
        queueSizeCurrent_.store(0, std::memory_order_relaxed);
        // Set under the same lock that emptied the queue; otherwise waitForDrain could see an
        // empty queue and return while the batch is still unwritten.
        busy_ = true;
        // Copied under the lock and called without it, so a stalling hook doesn't block enqueue.
        std::function<void()> hook = batchHook_;
        lock.unlock();

        if (hook)
            hook();
        // The dropped lines were older than anything in this batch, so their report goes in front.
        for (int c = 0; c < kLogChannelCount; ++c) {
            if (drops[static_cast<std::size_t>(c)] != 0)
                writeLine(c, buildDropReportLine(c, drops[static_cast<std::size_t>(c)]), false);
        }
        const std::uint64_t begin = steadyNs();
        for (const Entry& entry : batch)
            writeLine(entry.channel, entry.bytes, true);
        for (ChannelFile& file : files.channels) {
            const auto [written, lost] = files.flush(file);
            writtenTotal_.fetch_add(written, std::memory_order_relaxed);
            droppedTotal_.fetch_add(lost, std::memory_order_relaxed);
        }
        const std::uint64_t spent = steadyNs() - begin;
        workerTotalIoNs_.fetch_add(spent, std::memory_order_relaxed);
        raiseMax(workerMaxBatchNs_, spent);
        batch.clear();

        lock.lock();
        busy_ = false;
        lock.unlock();
        drainCondition_.notify_all();
        lock.lock();
    }
}

bool AsyncLogWriter::waitForDrain(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    if (!running_)
        return true;
    // The `running_` test also releases waiters when the writer is stopped.
    auto drained = [this] { return !running_ || (queue_.empty() && !busy_); };
    if (timeoutMs < 0) {
        drainCondition_.wait(lock, drained);
        return true;
    }
    return drainCondition_.wait_for(lock, std::chrono::milliseconds(timeoutMs), drained);
}

bool AsyncLogWriter::stop(bool synchronousAfter)
{
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        if (!running_) {
            if (synchronousAfter)
                synchronousMode_ = true;
            return synchronousMode_;
        }
        stopRequested_ = true;
        stopping_ = true;
        // Taken out so that the join happens without the mutex, which the worker needs in order to
        // finish.
        worker = std::move(worker_);
        running_ = false;
        started_.store(false, std::memory_order_release);
    }
    workCondition_.notify_all();
    if (worker.joinable())
        worker.join();

    {
        // Lines queued while the worker wound down are written here, in order, before
        // a new worker may start; the drop reports go first as in a batch.
        std::lock_guard lock(mutex_);
        std::deque<Entry> leftovers;
        leftovers.swap(queue_);
        std::array<std::uint64_t, kLogChannelCount> drops = droppedSinceReport_;
        droppedSinceReport_.fill(0);
        queueSizeCurrent_.store(0, std::memory_order_relaxed);
        for (int c = 0; c < kLogChannelCount; ++c) {
            if (drops[static_cast<std::size_t>(c)] != 0)
                writeSynchronously(c, buildDropReportLine(c, drops[static_cast<std::size_t>(c)]), false);
        }
        for (const Entry& entry : leftovers)
            writeSynchronously(entry.channel, entry.bytes, true);
        // Set under the same lock as the leftovers, so a line written synchronously afterwards
        // can't overtake them.
        if (synchronousAfter)
            synchronousMode_ = true;
        stopRequested_ = false;
        stopping_ = false;
        busy_ = false;
    }
    drainCondition_.notify_all();
    return synchronousAfter;
}

void AsyncLogWriter::noteDroppedLine()
{
    droppedTotal_.fetch_add(1, std::memory_order_relaxed);
}

// Each counter is read on its own, so the values may come from slightly different moments and need
// not add up.
AsyncLogStats AsyncLogWriter::stats() const
{
    AsyncLogStats s;
    s.enqueuedTotal = enqueuedTotal_.load(std::memory_order_relaxed);
    s.droppedTotal = droppedTotal_.load(std::memory_order_relaxed);
    s.writtenTotal = writtenTotal_.load(std::memory_order_relaxed);
    s.workerTotalIoNs = workerTotalIoNs_.load(std::memory_order_relaxed);
    s.workerMaxBatchNs = workerMaxBatchNs_.load(std::memory_order_relaxed);
    s.maxEnqueueNs = maxEnqueueNs_.load(std::memory_order_relaxed);
    s.queueSizeCurrent = queueSizeCurrent_.load(std::memory_order_relaxed);
    s.queueSizePeak = queueSizePeak_.load(std::memory_order_relaxed);
    s.workerRunning = started_.load(std::memory_order_acquire) && !synchronousMode_.load();
    s.asyncEnabled = true;
    return s;
}

QByteArray buildDropReportLine(int channel, std::uint64_t count)
{
    QByteArray line = internal::utcTimestamp();
    line += " WARN  pid=";
    line += QByteArray::number(cachedProcessId());
    line += " tid=";
    // The id of the thread that builds the report, either the worker or the one that called stop,
    // not of a thread whose line was lost.
    line += QByteArray::number(static_cast<qulonglong>(raw::currentThreadId()));
    line += " [";
    line += channelName(static_cast<LogChannel>(channel)).toUtf8();
    line += "/asynclog] dropped=";
    line += QByteArray::number(static_cast<qulonglong>(count));
    line += " reason=queue_overflow\n";
    return line;
}

} // namespace vorlane::logging
