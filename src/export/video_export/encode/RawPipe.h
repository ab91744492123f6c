#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The rendered frames' way into ffmpeg without touching the disk: a bounded
// queue between the frame loop and a writer thread that streams the frames, in
// order, into a FIFO that ffmpeg reads as raw RGBA video. Every operation takes
// the pump by pointer and refuses a null one.
namespace vorlane::video_export {

struct RawPipePlan {
    std::int64_t frameBytes = 0;
    std::int64_t pipeBufferBytes = 0;
    std::int32_t maxBufferedFrames = 32;
    std::int64_t writeChunkBytes = 1048576;
    std::int32_t connectTimeoutMs = 10000;
    std::int32_t connectPollMs = 20;

    friend bool operator==(const RawPipePlan&, const RawPipePlan&) = default;
};

enum class RawPipeTransport : int {
    named_pipe = 0,
    fifo = 1,
};

// "named_pipe", "fifo", else "unknown".
QString rawPipeTransportName(RawPipeTransport transport);

// The worker's end: a FIFO node in the run's private folder.
struct RawVideoPipe {
    RawPipeTransport kind = RawPipeTransport::fifo;
    QString path; // "<folder>/vorlane-export-<uuid>.fifo"
    std::int64_t requestedBufferBytes = 0;
    std::int64_t bufferBytes = 0; // what the system gave; 0 until connected
    int fd = -1;
};

struct RawPipeItem {
    QByteArray bytes; // W x H x 4, shared or a view on the image's pixels
    QImage image; // keeps the viewed pixels alive; null for owned bytes
    std::int32_t frameIndex = -1;
};

// First in, first out, in slots kept from frame to frame, so that a steady
// stream of frames allocates nothing.
class RawPipeQueue {
public:
    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    RawPipeItem& operator[](std::size_t i) { return m_slots[(m_head + i) % m_slots.size()]; }
    RawPipeItem& front() { return m_slots[m_head]; }
    void push_back(RawPipeItem item);
    // Makes room for `count` items at once.
    void reserve(std::size_t count);
    void pop_front();

private:
    std::vector<RawPipeItem> m_slots;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};

struct RawPipePump {
    RawPipePump() = default;
    ~RawPipePump(); // aborts a writer that was never joined
    RawPipePump(const RawPipePump&) = delete;
    RawPipePump& operator=(const RawPipePump&) = delete;

    RawVideoPipe pipe;
    RawPipePlan plan;

    std::mutex mutex;
    std::condition_variable itemReady;
    std::condition_variable spaceReady;
    RawPipeQueue queue;
    std::thread writer;
    bool writerStarted = false;
    bool stopRequested = false;
    bool writerFinished = false;
    std::atomic<bool> abortRequested { false };
    QString error;
    // Asked on the producer's thread, about every 20 ms, while it waits for
    // ffmpeg to take frames (for room in the queue, or for the writer's end); the
    // argument is true at the first ask of each wait. True ends the wait as a
    // failure: its owner has then stopped ffmpeg, so a blocked write fails and
    // the writer ends. Empty: the waits last as long as ffmpeg lives.
    std::function<bool(bool waitBegins)> consumerStalled;

    std::int32_t peakQueuedFrames = 0;
    std::int64_t producerWaitTotalNs = 0;
    std::int64_t producerWaitMaxNs = 0;
    std::int32_t producerWaitMaxFrame = -1;
    std::int64_t pipeWriteTotalNs = 0;
    std::int64_t pipeWriteMaxNs = 0;
    std::int32_t pipeWriteMaxFrame = -1;
    std::int64_t connectMs = 0;
    std::int32_t nextFrameIndex = 0;
    std::int32_t enqueuedFrames = 0;
    std::int32_t writtenFrames = 0;
};

// Sizes of a pipe for frames of the given size (each side at least 1).
RawPipePlan planRawPipe(const QSize& frameSize);

// Makes the FIFO node in `directory` (the run's private folder).
bool createRawVideoPipe(RawPipePump* pump, const QString& directory, const RawPipePlan& plan, QString* error);
// Starts the writer, which first waits for ffmpeg to open the FIFO. At most once.
bool startRawPipeWriter(RawPipePump* pump, QString* error);
// Queues a frame held as bytes (shared, not copied). Waits while the queue is
// full, and fails with "ffmpeg stopped taking frames" when consumerStalled says so.
bool enqueueRawPipeBytes(RawPipePump* pump, const QByteArray& bytes, int frameIndex, std::int64_t* waitNs,
    int* queuedFrames, QString* error);
// Queues a view on a packed image's pixels, keeping the image alive.
bool enqueueRawPipeImage(
    RawPipePump* pump, const QImage& image, int frameIndex, std::int64_t* waitNs, int* queuedFrames, QString* error);
// Drains, joins the writer and checks that every planned frame was queued and
// written. The drain is bounded by consumerStalled as the enqueue's wait is.
bool finalizeRawPipe(RawPipePump* pump, int plannedFrames, QString* error);
// Stops at once and joins the writer; harmless when repeated or after finalisation.
void abortRawPipe(RawPipePump* pump);

// The "raw_pipe_plan", "raw_pipe_started", "raw_pipe_summary" and
// "frame_conservation" details of a pump.
QString rawPipePlanDetail(RawPipePump& pump);
QString rawPipeStartedDetail(RawPipePump& pump);
QString rawPipeSummaryDetail(RawPipePump& pump, int plannedFrames);
QString rawPipeConservationDetail(RawPipePump& pump, int plannedFrames);

} // namespace vorlane::video_export
