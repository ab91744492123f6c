#pragma once

#include "common/SteadyClock.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace vorlane::bass::detail {

// Mixes the output of device `device` (generation `generation`) into `out`
// (stereo float). False when the device is paused or gone: nothing was mixed.
bool renderDeviceOutput(std::uint32_t device, std::uint64_t generation, float* out, std::uint32_t frames);

std::int64_t steadyNowNs();

// Where a device's mixed audio goes.
class Output {
public:
    virtual ~Output();
    // Stops the output; waits at most the stop limit for its thread.
    virtual void stop() = 0;
    // Mixed frames that have not been heard yet.
    virtual double downstreamFrames() const = 0;
    virtual std::uint32_t bufferMs() const = 0;
    virtual std::uint32_t periodMs() const = 0;
    virtual std::uint32_t latencyMs() const = 0;
};

// Start and stop of a sound output wait this long at most, so a stalled sound
// server hangs neither the caller nor the exit.
inline constexpr int kOutputWaitMs = 2000;

// The no-sound device's ticker: mixes what is due by `clock` every tick and
// discards it, so the device's clock moves as it would with sound.
class NoSoundOutput final : public Output {
public:
    NoSoundOutput(
        std::uint32_t device, std::uint64_t generation, std::uint32_t freq, std::shared_ptr<SteadyClock> clock);
    ~NoSoundOutput() override;

    void stop() override;
    double downstreamFrames() const override { return 0.0; }
    std::uint32_t bufferMs() const override { return kTickMs; }
    std::uint32_t periodMs() const override { return kTickMs; }
    std::uint32_t latencyMs() const override { return 0; }

    static constexpr std::uint32_t kTickMs = 5;

private:
    void run(std::stop_token stop);

    std::uint32_t m_device;
    std::uint64_t m_generation;
    std::uint32_t m_freq;
    std::shared_ptr<SteadyClock> m_clock;
    std::jthread m_thread;
};

// Qt Multimedia output: a QAudioSink in pull mode on a thread of its own,
// float stereo (16-bit when the output refuses float) with a 40 ms buffer.
class QtSinkOutput final : public Output {
public:
    // Opens the output; null when it did not start within the wait limit.
    static std::unique_ptr<QtSinkOutput> open(
        const QByteArray& id, std::uint32_t device, std::uint64_t generation, std::uint32_t freq);
    ~QtSinkOutput() override;

    void stop() override;
    double downstreamFrames() const override;
    std::uint32_t bufferMs() const override { return kBufferMs; }
    std::uint32_t periodMs() const override { return 10; }
    std::uint32_t latencyMs() const override { return kBufferMs; }

    static constexpr std::uint32_t kBufferMs = 40;

    struct State;

private:
    explicit QtSinkOutput(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};

} // namespace vorlane::bass::detail
