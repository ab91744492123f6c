#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdint>

namespace vorlane::preview_audio {

// One audible fault the detector saw on the mixer's output.
struct OutputGlitchEvent {
    enum Kind : quint8 { Step = 0, Clip = 1, LateCallback = 2 };
    quint8 kind = Step;
    quint8 channel = 0;
    quint64 mixerPosition = 0; // frames since the detector was attached
    double value = 0.0; // step size, or lateness in ms
    quint32 count = 0; // clip length in samples, or the frames of the late block
};

// Watches the master mixer's float output for steps, clipped runs and late
// blocks. `process` runs on the mixing thread: no allocation, no lock, no
// logging; the events go into a one-producer, one-consumer ring that the
// worker drains.
struct OutputGlitchDetector {
    static constexpr int kSlots = 512;

    struct LastSample {
        float value = 0.0f;
        bool valid = false;
    };
    struct ClipRun {
        bool open = false;
        quint64 start = 0;
        qint32 length = 0;
    };

    std::array<LastSample, 2> lastSample {};
    std::array<ClipRun, 2> clipRun {};
    quint64 framesProcessed = 0;
    qint64 lastCallbackNs = -1;
    quint32 lastBlockFrames = 0;
    quint32 sampleRate = 0;
    qint32 channels = 0;
    std::array<OutputGlitchEvent, kSlots> events {};
    std::atomic<quint64> writeIndex { 0 };
    std::atomic<quint64> readIndex { 0 };
    std::atomic<quint64> dropped { 0 };

    // All zero, no previous callback, the ring empty; then the mixer's format.
    void reset(quint32 rate = 0, qint32 channelCount = 0);
    // One block of interleaved float samples, `bytes` long, seen at `nowNs`.
    void process(const float* samples, std::uint32_t bytes, qint64 nowNs);
    // Consumer side: the oldest event, false when the ring is empty.
    bool pop(OutputGlitchEvent* event);
    // The number of events lost to a full ring since the last call; resets it.
    quint64 takeDropped();

private:
    void push(const OutputGlitchEvent& event);
};

// The DSP procedure of the engine; `user` is the detector. Reads the steady clock.
void outputGlitchDsp(std::uint32_t dsp, std::uint32_t channel, void* buffer, std::uint32_t length, void* user);

// The log line of one event, attributed to the transaction current at the drain.
QString outputGlitchLine(const OutputGlitchEvent& event, quint64 transactionId, quint32 sampleRate);

} // namespace vorlane::preview_audio
