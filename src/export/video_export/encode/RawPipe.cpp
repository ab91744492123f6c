/*
 * Streams raw frames to ffmpeg through a FIFO, with one writer thread fed from a bounded queue.
 * The calls go in order: plan, create the pipe, start the writer, enqueue frames numbered without
 * gaps, then finalize, or abort at any point. The pump's mutex guards the queue, the counters, the
 * error and the descriptor; itemReady wakes the writer and spaceReady wakes the producer or the
 * finalizer. A full queue holds the producer back, and the owner's stall callback can end that
 * wait. The first failure stays in the pump and makes later enqueues and the finalize fail.
 */
#include "export/video_export/encode/RawPipe.h"

#include "platform/fifo/WriterFifo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// The queue's base budget in pixels, worth eight 3840x2160 frames; planRawPipe divides it by the
// frame size.
constexpr double kBufferedPixels = 3840.0 * 2160.0 * 8.0;
constexpr std::int64_t kMiB = 1048576;
// Upper bound of one wait by the producer or finalizer, so the stall callback is asked regularly
// even when nothing notifies.
constexpr auto kProducerSlice = std::chrono::milliseconds(20);

void say(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString mib(std::int64_t bytes)
{
    return QString::number(double(bytes) / double(kMiB), 'f', 2);
}

QString ms(std::int64_t ns)
{
    return QString::number(double(ns) / 1e6, 'f', 3);
}

std::int64_t elapsedNs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - since).count();
}

// Runs without the pump's lock, since a write can block for as long as ffmpeg does not read. The
// time is filled in only on success.
bool writeItem(RawPipePump* pump, int fd, const RawPipeItem& item, std::int64_t* tookNs, QString* error)
{
    if (pump == nullptr || item.bytes.constData() == nullptr || item.bytes.size() < 0) {
        say(error, u"invalid raw pipe write input"_s);
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!platform::writeFifo(fd, item.bytes.constData(), item.bytes.size(), pump->plan.writeChunkBytes, error))
        return false;
    *tookNs = elapsedNs(start);
    return true;
}

// Body of the writer thread. It connects, writes queued frames in order, and on every way out sets
// writerFinished and wakes all waiters; without that a producer facing a full queue would go on
// waiting.
void runWriter(RawPipePump* pump)
{
    // ffmpeg going away must fail the write, not end the process.
    platform::blockBrokenPipeSignal();
    QElapsedTimer timer;
    timer.start();
    int fd = -1;
    QString failure;
    const platform::FifoConnect connected = platform::connectFifoWriter(
        pump->pipe.path, pump->plan.connectTimeoutMs, pump->plan.connectPollMs, pump->abortRequested, &fd, &failure);
    if (connected != platform::FifoConnect::Connected) {
        const std::lock_guard lock(pump->mutex);
        // An abort that was asked for is not a failure, so it leaves the error as it was.
        if (!pump->abortRequested.load())
            pump->error = connected == platform::FifoConnect::Aborted ? u"raw pipe connection aborted"_s : failure;
        pump->writerFinished = true;
        pump->connectMs = timer.elapsed();
        pump->itemReady.notify_all();
        pump->spaceReady.notify_all();
        return;
    }
    const std::int64_t bufferBytes = platform::setFifoBufferBytes(fd, pump->pipe.requestedBufferBytes);
    {
        // The descriptor is published under the lock because closeOpenPipe and the summary read
        // the pipe from other threads.
        const std::lock_guard lock(pump->mutex);
        pump->connectMs = timer.elapsed();
        pump->pipe.fd = fd;
        pump->pipe.bufferBytes = bufferBytes;
    }
    for (;;) {
        RawPipeItem item;
        {
            std::unique_lock lock(pump->mutex);
            pump->itemReady.wait(
                lock, [pump] { return !pump->queue.empty() || pump->stopRequested || pump->abortRequested.load(); });
            // A stop request alone does not end the loop: queued frames are still written, and the
            // loop ends once the queue is empty. An abort leaves at once and drops what is queued.
            if (pump->abortRequested.load() || pump->queue.empty())
                break;
            // The item is moved out so that the lock is free during the write and the producer can
            // go on queueing.
            item = std::move(pump->queue.front());
            pump->queue.pop_front();
        }
        pump->spaceReady.notify_all();
        std::int64_t tookNs = 0;
        QString writeError;
        const bool written = writeItem(pump, fd, item, &tookNs, &writeError);
        const std::lock_guard lock(pump->mutex);
        if (!written) {
            // A write that fails because of an abort is expected and is not recorded.
            if (!pump->abortRequested.load())
                pump->error = writeError;
            break;
        }
        ++pump->writtenFrames;
        pump->pipeWriteTotalNs += tookNs;
        if (tookNs > pump->pipeWriteMaxNs) {
            pump->pipeWriteMaxNs = tookNs;
            pump->pipeWriteMaxFrame = item.frameIndex;
        }
    }
    // A FIFO cannot drop unread bytes: a normal end and an abort both close it,
    // and ffmpeg reads what is left before it sees the end of the stream.
    {
        const std::lock_guard lock(pump->mutex);
        platform::closeFifo(&pump->pipe.fd);
        pump->writerFinished = true;
    }
    pump->itemReady.notify_all();
    pump->spaceReady.notify_all();
}

const QString kConsumerStalled = u"ffmpeg stopped taking frames"_s;

// The owner's verdict, asked without the lock held: the owner may stop ffmpeg.
bool consumerStalled(RawPipePump* pump, std::unique_lock<std::mutex>& lock, bool waitBegins)
{
    if (!pump->consumerStalled)
        return false;
    // The pump can change while the lock is released, so callers must test its state again
    // afterwards. The flag passed on is true only for the first question of a wait, which lets the
    // owner start its timing anew.
    lock.unlock();
    const bool stalled = pump->consumerStalled(waitBegins);
    lock.lock();
    return stalled;
}

// Waits for the writer to write what is queued and end, as long as the owner
// does not find ffmpeg stalled. False on a stall.
bool waitForWriterEnd(RawPipePump* pump)
{
    // Without a callback there is nobody to ask, and the caller's join does the waiting, with no
    // time limit.
    if (!pump->consumerStalled || !pump->writerStarted)
        return true;
    std::unique_lock lock(pump->mutex);
    bool waitBegins = true;
    while (!pump->writerFinished) {
        pump->spaceReady.wait_for(lock, kProducerSlice);
        if (pump->writerFinished)
            break;
        if (consumerStalled(pump, lock, waitBegins))
            return false;
        waitBegins = false;
    }
    return true;
}

// Common path of both enqueue functions. It blocks while the queue is full and takes the frame
// only if its index is the next one expected. On failure nothing is queued and the index does not
// advance.
bool enqueueItem(
    RawPipePump* pump, RawPipeItem item, int frameIndex, std::int64_t* waitNs, int* queuedFrames, QString* error)
{
    if (waitNs)
        *waitNs = 0;
    if (queuedFrames)
        *queuedFrames = 0;
    std::unique_lock lock(pump->mutex);
    // The violation is stored in the pump, not just returned: a gap or a repeat would shift the
    // whole video, so the export cannot continue. An earlier error is kept.
    if (pump->error.isEmpty() && frameIndex != pump->nextFrameIndex)
        pump->error
            = u"raw pipe frame sequence violation: expected=%1 frame=%2"_s.arg(pump->nextFrameIndex).arg(frameIndex);
    if (!pump->error.isEmpty()) {
        say(error, pump->error);
        return false;
    }
    bool waited = false;
    std::chrono::steady_clock::time_point waitStart;
    for (;;) {
        // After an abort or the writer's end nothing drains the queue any more.
        if (pump->writerFinished || pump->abortRequested.load()) {
            say(error, u"raw pipe writer finished before enqueue"_s);
            return false;
        }
        if (std::int64_t(pump->queue.size()) < pump->plan.maxBufferedFrames) {
            item.frameIndex = frameIndex;
            pump->queue.push_back(std::move(item));
            pump->nextFrameIndex = frameIndex + 1;
            ++pump->enqueuedFrames;
            const int length = int(pump->queue.size());
            pump->peakQueuedFrames = std::max(pump->peakQueuedFrames, length);
            // Only a wait that ended in a queued frame enters the statistics; an immediate enqueue
            // leaves the wait at zero.
            if (waited) {
                const std::int64_t took = elapsedNs(waitStart);
                pump->producerWaitTotalNs += took;
                if (took > pump->producerWaitMaxNs) {
                    pump->producerWaitMaxNs = took;
                    pump->producerWaitMaxFrame = frameIndex;
                }
                if (waitNs)
                    *waitNs = took;
            }
            // Unlocking before the notify lets the woken writer take the mutex straight away.
            lock.unlock();
            if (queuedFrames)
                *queuedFrames = length;
            pump->itemReady.notify_one();
            return true;
        }
        const bool waitBegins = !waited;
        if (!waited) {
            waited = true;
            waitStart = std::chrono::steady_clock::now();
        }
        // The wait has no predicate, so a timeout, a wake-up and a spurious wake-up all lead back
        // to the checks at the top of the loop.
        pump->spaceReady.wait_for(lock, kProducerSlice);
        if (!pump->error.isEmpty()) {
            say(error, pump->error);
            return false;
        }
        if (consumerStalled(pump, lock, waitBegins)) {
            say(error, kConsumerStalled);
            return false;
        }
    }
}

void closeOpenPipe(RawPipePump* pump)
{
    const std::lock_guard lock(pump->mutex);
    platform::closeFifo(&pump->pipe.fd);
}

} // namespace

// Grows the ring to at least this many slots and never shrinks it. The items are moved out in
// queue order, so the oldest lands in slot 0 and the head starts there again.
void RawPipeQueue::reserve(std::size_t count)
{
    if (count <= m_slots.size())
        return;
    std::vector<RawPipeItem> grown;
    grown.reserve(count);
    for (std::size_t i = 0; i < m_count; ++i)
        grown.push_back(std::move((*this)[i]));
    grown.resize(count);
    m_slots = std::move(grown);
    m_head = 0;
}

void RawPipeQueue::push_back(RawPipeItem item)
{
    // A full ring is unrolled into a larger one, from 0 to at least 8 slots and then to at least
    // double. The unrolling is needed because the wrapped order holds only for the old slot count.
    if (m_count == m_slots.size()) {
        std::vector<RawPipeItem> grown;
        grown.reserve(std::max<std::size_t>(8, m_slots.size() * 2));
        for (std::size_t i = 0; i < m_count; ++i)
            grown.push_back(std::move((*this)[i]));
        grown.resize(grown.capacity());
        m_slots = std::move(grown);
        m_head = 0;
    }
    // The tail wraps around: with 8 slots, head 6 and 3 items, the new one goes into slot (6 + 3)
    // % 8 = 1.
    m_slots[(m_head + m_count) % m_slots.size()] = std::move(item);
    ++m_count;
}

// The queue must not be empty. Overwriting the slot releases its frame memory now rather than when
// the slot is used again.
void RawPipeQueue::pop_front()
{
    m_slots[m_head] = RawPipeItem();
    m_head = (m_head + 1) % m_slots.size();
    --m_count;
}

// Destroying a joinable std::thread ends the process, so a pump dropped without finalize or abort
// is aborted here.
RawPipePump::~RawPipePump()
{
    if (writer.joinable())
        abortRawPipe(this);
}

QString rawPipeTransportName(RawPipeTransport transport)
{
    switch (transport) {
    case RawPipeTransport::named_pipe:
        return u"named_pipe"_s;
    case RawPipeTransport::fifo:
        return u"fifo"_s;
    }
    return u"unknown"_s;
}

// Sizes the pipe and the queue for 4 bytes per pixel. For 1920x1080 a frame has 8294400 bytes, the
// pipe buffer asks for two frames, and the pixel budget gives 32, doubled to 64 queued frames,
// about 506 MiB. The count before doubling is held to 8..128, so 7680x4320 gives 2, raised to 8,
// and ends at 16.
RawPipePlan planRawPipe(const QSize& frameSize)
{
    const std::int64_t width = std::max(1, frameSize.width());
    const std::int64_t height = std::max(1, frameSize.height());
    RawPipePlan plan;
    plan.frameBytes = width * height * 4;
    plan.pipeBufferBytes = 2 * std::max<std::int64_t>(plan.frameBytes, kMiB);
    const double frames = kBufferedPixels / double(width * height);
    const double rounded = std::min(1e9, std::trunc(frames + 0.5));
    plan.maxBufferedFrames = 2 * std::int32_t(std::clamp(rounded, 8.0, 128.0));
    return plan;
}

bool createRawVideoPipe(RawPipePump* pump, const QString& directory, const RawPipePlan& plan, QString* error)
{
    if (pump == nullptr) {
        say(error, u"invalid raw video pipe"_s);
        return false;
    }
    pump->plan = plan;
    {
        const std::lock_guard lock(pump->mutex);
        // Reserving the full limit up front means the ring does not have to grow while frames are
        // flowing.
        pump->queue.reserve(std::size_t(std::max(1, plan.maxBufferedFrames)));
    }
    pump->pipe.kind = RawPipeTransport::fifo;
    pump->pipe.requestedBufferBytes = plan.pipeBufferBytes;
    pump->pipe.bufferBytes = 0;
    const QString path = directory.isEmpty()
        ? QString()
        : QDir(directory).filePath(u"vorlane-export-%1.fifo"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!platform::createFifoNode(path, error))
        return false;
    // The path is stored only once the node exists.
    pump->pipe.path = path;
    return true;
}

// Must follow createRawVideoPipe, because the thread reads the path and the plan without the lock.
// The thread keeps the bare pointer, so the pump must stay at its address until the writer is
// joined.
bool startRawPipeWriter(RawPipePump* pump, QString* error)
{
    if (pump == nullptr) {
        say(error, u"invalid raw pipe pump"_s);
        return false;
    }
    if (pump->writerStarted) {
        say(error, u"raw pipe writer already started"_s);
        return false;
    }
    pump->writer = std::thread(runWriter, pump); // std::system_error when no thread can be made
    // Set after the thread exists: if its construction throws, the pump still counts as not
    // started.
    pump->writerStarted = true;
    return true;
}

bool enqueueRawPipeBytes(
    RawPipePump* pump, const QByteArray& bytes, int frameIndex, std::int64_t* waitNs, int* queuedFrames, QString* error)
{
    if (pump == nullptr) {
        say(error, u"invalid raw pipe pump enqueue"_s);
        return false;
    }
    RawPipeItem item;
    // QByteArray shares its data, so this adds a reference instead of copying the frame.
    item.bytes = bytes;
    return enqueueItem(pump, std::move(item), frameIndex, waitNs, queuedFrames, error);
}

bool enqueueRawPipeImage(
    RawPipePump* pump, const QImage& image, int frameIndex, std::int64_t* waitNs, int* queuedFrames, QString* error)
{
    if (pump == nullptr) {
        say(error, u"invalid raw pipe pump enqueue"_s);
        return false;
    }
    if (image.isNull()) {
        say(error, u"zero-copy enqueue received a null frame"_s);
        return false;
    }
    // The frame is written as one block, so padding at the end of a row would shift all later
    // pixels. A 1920 pixel wide image must have exactly 7680 bytes per line.
    const qsizetype expected = qsizetype(image.width()) * 4;
    if (image.bytesPerLine() != expected) {
        say(error,
            u"zero-copy enqueue received non-packed stride (bytesPerLine=%1 expected=%2)"_s.arg(image.bytesPerLine())
                .arg(expected));
        return false;
    }
    RawPipeItem item;
    // fromRawData does not copy, so the item carries the image to keep the pixels alive until they
    // are written. The pointer is taken from the item's own image through constBits, which does
    // not detach, and it stays valid when the item is moved.
    item.image = image;
    item.bytes = QByteArray::fromRawData(
        reinterpret_cast<const char*>(item.image.constBits()), expected * qsizetype(image.height()));
    return enqueueItem(pump, std::move(item), frameIndex, waitNs, queuedFrames, error);
}

// Normal end of the stream: lets the writer drain the queue, joins it, closes the pipe and checks
// the outcome. A stall is reported before any stored error. True means that the planned, queued
// and written frame counts all agree.
bool finalizeRawPipe(RawPipePump* pump, int plannedFrames, QString* error)
{
    if (pump == nullptr) {
        say(error, u"invalid raw pipe pump finalize"_s);
        return false;
    }
    {
        // Setting the flag under the lock keeps the writer from missing it between testing its
        // condition and going to sleep.
        const std::lock_guard lock(pump->mutex);
        pump->stopRequested = true;
    }
    pump->itemReady.notify_all();
    pump->spaceReady.notify_all();
    const bool drained = waitForWriterEnd(pump);
    if (pump->writerStarted && pump->writer.joinable()) {
        // The join also happens after a stall, so no thread uses the descriptor when it is closed
        // below.
        pump->writer.join(); // std::system_error from the writer itself
        pump->writer = std::thread();
    }
    closeOpenPipe(pump);
    const std::lock_guard lock(pump->mutex);
    if (!drained) {
        say(error, kConsumerStalled);
        return false;
    }
    if (!pump->error.isEmpty()) {
        say(error, pump->error);
        return false;
    }
    if (plannedFrames != pump->enqueuedFrames || plannedFrames != pump->writtenFrames) {
        say(error,
            u"raw pipe frame conservation failed: planned=%1 enqueued=%2 written=%3"_s.arg(plannedFrames)
                .arg(pump->enqueuedFrames)
                .arg(pump->writtenFrames));
        return false;
    }
    return true;
}

// Ends the stream without draining it. It can be called again, or before the writer has started,
// since it joins only a running thread.
void abortRawPipe(RawPipePump* pump)
{
    if (pump == nullptr)
        return;
    // The flag is atomic and set first because the connect step watches it without holding the
    // mutex.
    pump->abortRequested.store(true);
    {
        const std::lock_guard lock(pump->mutex);
        pump->stopRequested = true;
    }
    pump->itemReady.notify_all();
    pump->spaceReady.notify_all();
    if (pump->writerStarted && pump->writer.joinable()) {
        pump->writer.join();
        pump->writer = std::thread();
    }
    closeOpenPipe(pump);
}

QString rawPipePlanDetail(RawPipePump& pump)
{
    return u"transport=%1 frameMiB=%2 bufferMiB=%3 maxBufferedFrames=%4 connectTimeoutMs=%5"_s
        .arg(rawPipeTransportName(pump.pipe.kind), mib(pump.plan.frameBytes), mib(pump.plan.pipeBufferBytes))
        .arg(pump.plan.maxBufferedFrames)
        .arg(pump.plan.connectTimeoutMs);
}

QString rawPipeStartedDetail(RawPipePump& pump)
{
    return u"transport=%1 input=%2"_s.arg(rawPipeTransportName(pump.pipe.kind), pump.pipe.path);
}

QString rawPipeSummaryDetail(RawPipePump& pump, int plannedFrames)
{
    const std::lock_guard lock(pump.mutex);
    // The real buffer size is known only after the writer has connected; until then the planned
    // one is shown.
    const std::int64_t buffer = pump.pipe.bufferBytes > 0 ? pump.pipe.bufferBytes : pump.plan.pipeBufferBytes;
    // Averages over the planned frames, not the written ones, so after an early end the figure is
    // too low for the frames that were sent. 3000000 ns over 2 frames prints "1.500", and a count
    // below 1 prints "0.000".
    const auto average
        = [plannedFrames](std::int64_t total) { return plannedFrames < 1 ? ms(0) : ms(total / plannedFrames); };
    return u"transport=%1 frameMiB=%2 bufferMiB=%3 maxBufferedFrames=%4 peakQueuedFrames=%5 connectMs=%6 "
           u"totalProducerWaitMs=%7 avgProducerWaitMs=%8 maxProducerWaitMs=%9@%10 totalPipeWriteMs=%11 "
           u"avgPipeWriteMs=%12 maxPipeWriteMs=%13@%14"_s
               .arg(rawPipeTransportName(pump.pipe.kind), mib(pump.plan.frameBytes), mib(buffer))
               .arg(pump.plan.maxBufferedFrames)
               .arg(pump.peakQueuedFrames)
               .arg(pump.connectMs)
               .arg(ms(pump.producerWaitTotalNs), average(pump.producerWaitTotalNs), ms(pump.producerWaitMaxNs))
               .arg(pump.producerWaitMaxFrame)
               .arg(ms(pump.pipeWriteTotalNs), average(pump.pipeWriteTotalNs), ms(pump.pipeWriteMaxNs))
               .arg(pump.pipeWriteMaxFrame);
}

QString rawPipeConservationDetail(RawPipePump& pump, int plannedFrames)
{
    const std::lock_guard lock(pump.mutex);
    return u"planned=%1 enqueued=%2 written=%3"_s.arg(plannedFrames).arg(pump.enqueuedFrames).arg(pump.writtenFrames);
}

} // namespace vorlane::video_export
