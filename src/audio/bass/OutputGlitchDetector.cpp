/*
 * Scans output blocks for sample jumps, clipped runs and late callbacks, and passes the findings
 * to a consumer through a fixed ring. The DSP callback stamps a block with the steady clock and
 * calls process, which queues events through push; pop takes them out, and outputGlitchLine turns
 * one into text. Sample history, open clip runs and the frame count carry over from block to
 * block, so reset has to set the format before the first one.
 */
#include "audio/bass/OutputGlitchDetector.h"

#include "audio/bass/PreviewAudioCommand.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview_audio {

namespace {

constexpr float kStepThreshold = 0.25f;
constexpr float kClipLevel = 0.999f;
constexpr qint64 kLateThresholdMs = 2;

} // namespace

// Writes the plain fields and both ring indexes without synchronisation, so it must not overlap
// process or pop. With the default channel count of 0, process ignores its input.
void OutputGlitchDetector::reset(quint32 rate, qint32 channelCount)
{
    lastSample = {};
    clipRun = {};
    framesProcessed = 0;
    lastCallbackNs = -1;
    lastBlockFrames = 0;
    sampleRate = rate;
    channels = channelCount;
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_relaxed);
    dropped.store(0, std::memory_order_relaxed);
}

void OutputGlitchDetector::push(const OutputGlitchEvent& event)
{
    const quint64 write = writeIndex.load(std::memory_order_relaxed);
    // One slot stays empty to tell a full ring from an empty one, so 512 slots hold 511 events.
    // When full, the new event is dropped and counted, because the producer must not move
    // readIndex.
    const quint64 next = write + 1 >= quint64(kSlots) ? 0 : write + 1;
    if (next == readIndex.load(std::memory_order_acquire)) {
        dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    events[size_t(write)] = event;
    // The release store follows the copy, so pop's acquire load sees a completely written event.
    writeIndex.store(next, std::memory_order_release);
}

void OutputGlitchDetector::process(const float* samples, std::uint32_t bytes, qint64 nowNs)
{
    if (samples == nullptr || bytes == 0 || channels <= 0)
        return;
    // Integer division drops a trailing partial frame; 3840 bytes in stereo give 480 frames.
    const std::uint32_t frames = bytes / (4u * std::uint32_t(channels));
    const int watched = std::min(channels, 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const quint64 position = framesProcessed + i;
        for (int j = 0; j < watched; ++j) {
            const float x = samples[size_t(i) * size_t(channels) + size_t(j)];
            LastSample& last = lastSample[size_t(j)];
            // The history outlives the block, so a jump across a block seam is caught too. The
            // first sample after a reset has no predecessor.
            if (last.valid) {
                const float step = std::abs(x - last.value);
                if (step > kStepThreshold)
                    push({ OutputGlitchEvent::Step, quint8(j), position, double(step), 0 });
            }
            last.value = x;
            last.valid = true;
            ClipRun& run = clipRun[size_t(j)];
            if (std::abs(x) >= kClipLevel) {
                if (!run.open) {
                    run.open = true;
                    run.start = position;
                    run.length = 0;
                }
                ++run.length;
            } else if (run.open) {
                // A run is reported when it ends, with its start position: 1.0, 1.0, 0.5 at frames
                // 10 to 12 give start 10 and count 2.
                run.open = false;
                push({ OutputGlitchEvent::Clip, quint8(j), run.start, 0.0, quint32(run.length) });
            }
        }
    }
    framesProcessed += frames;
    if (lastCallbackNs >= 0 && sampleRate != 0 && lastBlockFrames != 0) {
        // The gap is measured against the previous block's duration: 480 frames at 48000 Hz allow
        // 10 ms. A gap of 12.9 ms truncates to 2 ms late and passes; 13 ms gives 3 and is
        // reported.
        const qint64 expectedNs = qint64(lastBlockFrames) * 1000000000LL / qint64(sampleRate);
        const qint64 lateMs = (nowNs - expectedNs - lastCallbackNs) / 1000000LL;
        if (lateMs > kLateThresholdMs)
            push({ OutputGlitchEvent::LateCallback, 0, framesProcessed, double(lateMs), frames });
    }
    lastCallbackNs = nowNs;
    lastBlockFrames = frames;
}

bool OutputGlitchDetector::pop(OutputGlitchEvent* event)
{
    const quint64 read = readIndex.load(std::memory_order_relaxed);
    if (read == writeIndex.load(std::memory_order_acquire))
        return false;
    *event = events[size_t(read)];
    readIndex.store(read + 1 >= quint64(kSlots) ? 0 : read + 1, std::memory_order_release);
    return true;
}

quint64 OutputGlitchDetector::takeDropped()
{
    // Reading and zeroing are one atomic step, so a drop counted meanwhile isn't lost.
    return dropped.exchange(0, std::memory_order_acq_rel);
}

void outputGlitchDsp(std::uint32_t, std::uint32_t, void* buffer, std::uint32_t length, void* user)
{
    if (user == nullptr || buffer == nullptr)
        return;
    static_cast<OutputGlitchDetector*>(user)->process(
        static_cast<const float*>(buffer), length, detail::steadyClockNowNs());
}

QString outputGlitchLine(const OutputGlitchEvent& event, quint64 transactionId, quint32 sampleRate)
{
    // Frames become seconds, so 72000 at 48000 Hz prints 1.5000; a zero rate prints -1.0000.
    const QString position
        = QString::number(sampleRate != 0 ? double(event.mixerPosition) / double(sampleRate) : -1.0, 'f', 4);
    switch (event.kind) {
    case OutputGlitchEvent::Step:
        return u"bass_output_glitch kind=step txn=%1 mixer_pos=%2 channel=%3 magnitude=%4"_s.arg(transactionId)
            .arg(position)
            .arg(event.channel)
            .arg(QString::number(event.value, 'f', 4));
    case OutputGlitchEvent::Clip:
        return u"bass_output_glitch kind=clip txn=%1 mixer_pos=%2 channel=%3 samples=%4"_s.arg(transactionId)
            .arg(position)
            .arg(event.channel)
            .arg(event.count);
    default:
        return u"bass_output_glitch kind=late_callback txn=%1 mixer_pos=%2 late_ms=%3 block_frames=%4"_s
            .arg(transactionId)
            .arg(position)
            .arg(qint64(event.value))
            .arg(event.count);
    }
}

} // namespace vorlane::preview_audio
