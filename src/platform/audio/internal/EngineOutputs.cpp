/*
 * Drives a device's mix from one of two clocks, both handing renderDeviceOutput a block of stereo
 * floats to fill. Without sound hardware, a thread works out from a steady clock how many frames
 * are due and renders them into a scratch buffer that goes nowhere. With hardware, a QAudioSink on
 * its own QThread pulls through a QIODevice, which renders on demand and records counters in a
 * shared State. Other threads read those counters to estimate how much audio is still queued. The
 * State is reference counted because the sink's thread may outlive the output object.
 */
#include "platform/audio/internal/EngineOutputs.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <vector>

namespace vorlane::bass::detail {

// Steady rather than wall time, so differences between two readings survive a change of the system
// clock; the value alone has no meaning.
std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Output::~Output() = default;

// --- NoSoundOutput ----------------------------------------------------------

NoSoundOutput::NoSoundOutput(
    std::uint32_t device, std::uint64_t generation, std::uint32_t freq, std::shared_ptr<SteadyClock> clock)
    : m_device(device)
    , m_generation(generation)
    , m_freq(std::max<std::uint32_t>(freq, 1))
    , m_clock(clock ? std::move(clock) : systemSteadyClock())
{
    // Started last, once the fields that run() reads are set.
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

NoSoundOutput::~NoSoundOutput()
{
    stop();
}

void NoSoundOutput::stop()
{
    m_thread.request_stop();
    // The destructor calls stop() again after an explicit stop, when the thread is no longer
    // joinable.
    if (m_thread.joinable())
        m_thread.join();
}

void NoSoundOutput::run(std::stop_token stop)
{
    constexpr std::uint32_t kBlock = 1024;
    std::vector<float> scratch(size_t(kBlock) * 2);
    // At least one frame, since a tick of 0 would put the next deadline at the time already
    // rendered. A 10 ms tick at 48000 Hz would be 480 frames.
    const std::uint64_t tick = std::max<std::uint64_t>(1, std::uint64_t(m_freq) * kTickMs / 1000);
    // Never more than a quarter second is caught up after a stall.
    const std::uint64_t maxBacklog = m_freq / 4;
    const std::int64_t start = m_clock->nowNs();
    std::uint64_t rendered = 0;
    // Deadlines are counted from start and the frames rendered so far, not from the last wake-up,
    // so late wake-ups don't add up to drift.
    while (m_clock->sleepUntil(start + std::int64_t(double(rendered + tick) * 1e9 / double(m_freq)), stop)) {
        const double elapsed = double(m_clock->nowNs() - start) * 1e-9;
        const auto due = std::uint64_t(std::max(0.0, std::floor(elapsed * double(m_freq))));
        // At 48000 Hz the limit is 12000 frames: with 48000 rendered and 72000 due, the backlog is
        // dropped and just one tick is rendered.
        if (due > rendered + maxBacklog)
            rendered = due - tick;
        while (rendered < due) {
            const auto count = std::uint32_t(std::min<std::uint64_t>(due - rendered, kBlock));
            if (!renderDeviceOutput(m_device, m_generation, scratch.data(), count)) {
                rendered = due; // a paused device's clock stands still
                break;
            }
            rendered += count;
        }
    }
}

// --- QtSinkOutput -----------------------------------------------------------

struct QtSinkOutput::State {
    std::uint32_t device = 0;
    std::uint64_t generation = 0;
    std::uint32_t freq = 48000;
    // Atomic because readData() stores these on the sink's side while downstreamFrames() loads
    // them from its caller's thread.
    std::atomic<std::int64_t> writtenFrames { 0 };
    std::atomic<std::int64_t> playedUs { 0 };
    std::atomic<std::int64_t> sampledNs { 0 };
    std::atomic<bool> active { false };
    QThread* thread = nullptr;
    QObject* host = nullptr;
};

namespace {

// The sink's source: mixes what the sink asks for, on the sink's thread.
class PullDevice final : public QIODevice {
public:
    PullDevice(QtSinkOutput::State* state, bool asFloat, QObject* parent)
        : QIODevice(parent)
        , m_state(state)
        , m_float(asFloat)
        , m_scratch(size_t(kBlock) * 2)
    {
    }

    void setSink(QAudioSink* sink) { m_sink = sink; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 bytesPerFrame = m_float ? 8 : 4;
        // Rounds down to whole stereo frames: a request for 4100 bytes of float gives 512 frames,
        // and 4096 is returned.
        const qint64 frames = maxSize / bytesPerFrame;
        if (frames <= 0)
            return 0;
        // Sampled as a pair, so that downstreamFrames() can extrapolate the played time from the
        // moment it was read.
        if (m_sink != nullptr) {
            m_state->playedUs.store(m_sink->processedUSecs(), std::memory_order_relaxed);
            m_state->sampledNs.store(steadyNowNs(), std::memory_order_relaxed);
        }
        qint64 done = 0;
        while (done < frames) {
            const auto count = std::uint32_t(std::min<qint64>(frames - done, kBlock));
            // Silence stands in when nothing was rendered, so the sink still gets the full amount
            // and the written count keeps pace.
            if (!renderDeviceOutput(m_state->device, m_state->generation, m_scratch.data(), count))
                std::fill(m_scratch.begin(), m_scratch.begin() + count * 2, 0.0f);
            if (m_float) {
                auto* out = reinterpret_cast<float*>(data) + done * 2;
                for (std::uint32_t i = 0; i < count * 2; ++i)
                    out[i] = std::clamp(m_scratch[i], -1.0f, 1.0f);
            } else {
                auto* out = reinterpret_cast<std::int16_t*>(data) + done * 2;
                // Clamping comes before scaling, as louder mixes would overflow 16 bits. 0.5
                // becomes 16384 and -1.0 becomes -32767.
                for (std::uint32_t i = 0; i < count * 2; ++i)
                    out[i] = std::int16_t(std::lround(std::clamp(m_scratch[i], -1.0f, 1.0f) * 32767.0f));
            }
            done += count;
        }
        m_state->writtenFrames.fetch_add(frames, std::memory_order_relaxed);
        m_state->active.store(true, std::memory_order_relaxed);
        return frames * bytesPerFrame;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr std::uint32_t kBlock = 1024;
    QtSinkOutput::State* m_state;
    bool m_float;
    QAudioSink* m_sink = nullptr;
    std::vector<float> m_scratch;
};

// Must run on the thread that host lives on. Both the sink and its pull device become children of
// host, so deleting host releases them even when starting fails.
bool openSink(QtSinkOutput::State* state, QObject* host, const QByteArray& id)
{
    QAudioDevice device;
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& candidate : outputs) {
        if (candidate.id() == id)
            device = candidate;
    }
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(int(state->freq));
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    bool asFloat = true;
    // Float is tried first, then 16-bit; rate and channel count stay fixed, so a device that takes
    // neither format is refused.
    if (!device.isFormatSupported(format)) {
        format.setSampleFormat(QAudioFormat::Int16);
        asFloat = false;
        if (!device.isFormatSupported(format))
            return false;
    }
    auto* sink = new QAudioSink(device, format, host);
    auto* pull = new PullDevice(state, asFloat, host);
    pull->setSink(sink);
    // bytesForDuration takes microseconds, hence the factor of 1000. A 100 ms buffer of float
    // stereo at 48000 Hz would be 38400 bytes.
    sink->setBufferSize(qsizetype(format.bytesForDuration(qint64(QtSinkOutput::kBufferMs) * 1000)));
    pull->open(QIODevice::ReadOnly);
    sink->start(pull);
    return sink->error() == QAudio::NoError && sink->state() != QAudio::StoppedState;
}

} // namespace

QtSinkOutput::QtSinkOutput(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

std::unique_ptr<QtSinkOutput> QtSinkOutput::open(
    const QByteArray& id, std::uint32_t device, std::uint64_t generation, std::uint32_t freq)
{
    auto state = std::make_shared<State>();
    state->device = device;
    state->generation = generation;
    state->freq = freq;
    state->thread = new QThread();
    state->thread->setObjectName(QStringLiteral("vorlane-audio-output"));
    state->host = new QObject();
    state->host->moveToThread(state->thread);
    state->thread->start(QThread::TimeCriticalPriority);
    // Shared with the queued call, which may still set the result after this function has given up
    // waiting.
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> result = opened->get_future();
    QMetaObject::invokeMethod(
        state->host, [state, opened, id] { opened->set_value(openSink(state.get(), state->host, id)); },
        Qt::QueuedConnection);
    // get() is reached only when the result is ready, so it can't block beyond the timeout.
    if (result.wait_for(std::chrono::milliseconds(kOutputWaitMs)) != std::future_status::ready || !result.get()) {
        // A server that does not answer keeps this thread; it is left to finish
        // on its own and never joined, so nobody waits for it.
        QThread* thread = state->thread;
        QObject* host = state->host;
        // Queued behind the open request, so host is deleted only after openSink has returned.
        QMetaObject::invokeMethod(
            host,
            [host] {
                delete host;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (thread->wait(QDeadlineTimer(100)))
            delete thread;
        return nullptr;
    }
    return std::unique_ptr<QtSinkOutput>(new QtSinkOutput(std::move(state)));
}

QtSinkOutput::~QtSinkOutput()
{
    stop();
}

void QtSinkOutput::stop()
{
    if (m_state == nullptr || m_state->thread == nullptr)
        return;
    QThread* thread = m_state->thread;
    QObject* host = m_state->host;
    // Cleared first, so a second stop(), such as the destructor's, returns early.
    m_state->thread = nullptr;
    m_state->host = nullptr;
    // The pull device holds a plain pointer to the state, so the queued call keeps it alive until
    // host is gone.
    auto keep = m_state;
    QMetaObject::invokeMethod(
        host,
        [host, keep] {
            delete host; // stops the sink, which the host owns
            keep->active.store(false);
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Deleted only once finished, because destroying a running QThread aborts the program.
    if (thread->wait(QDeadlineTimer(kOutputWaitMs)))
        delete thread;
    // Otherwise the thread is abandoned with the state it shares; it exits once
    // the sound server lets go.
}

// Estimates the frames written but not yet heard. At 48000 Hz, with 9600 written, 100000 us played
// at the last sample and 50 ms since, it gives 9600 - 4800 - 2400 = 2400. Before the first pull
// and after the sink is torn down it is 0.
double QtSinkOutput::downstreamFrames() const
{
    if (!m_state->active.load(std::memory_order_relaxed))
        return 0.0;
    const double written = double(m_state->writtenFrames.load(std::memory_order_relaxed));
    const double sinceSample = double(steadyNowNs() - m_state->sampledNs.load(std::memory_order_relaxed)) * 1e-9;
    const double played = double(m_state->playedUs.load(std::memory_order_relaxed)) * 1e-6 * m_state->freq
        + sinceSample * m_state->freq;
    // Twice the requested buffer length caps the estimate; the lower bound of 0 covers
    // extrapolated time running past what was written.
    const double limit = double(m_state->freq) * kBufferMs / 1000.0 * 2.0;
    return std::clamp(written - played, 0.0, limit);
}

} // namespace vorlane::bass::detail
