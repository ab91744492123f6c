#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>

namespace vorlane {

// A monotonic clock that background threads read and sleep on. Timed work
// takes one, so that it can run on a clock other than the process's own.
class SteadyClock {
public:
    virtual ~SteadyClock() = default;
    virtual std::int64_t nowNs() const = 0;
    // Sleeps until the clock reads at least `deadlineNs`, or until a stop is
    // requested through `stop`. False when it returns because of the stop.
    virtual bool sleepUntil(std::int64_t deadlineNs, std::stop_token stop) = 0;

    std::int64_t nowMs() const { return nowNs() / 1'000'000; }
};

// std::chrono::steady_clock.
class SystemSteadyClock final : public SteadyClock {
public:
    std::int64_t nowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    bool sleepUntil(std::int64_t deadlineNs, std::stop_token stop) override
    {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_until(lock, stop, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)),
            [] { return false; });
        return !stop.stop_requested();
    }
};

// The process-wide steady clock.
inline std::shared_ptr<SteadyClock> systemSteadyClock()
{
    static const std::shared_ptr<SteadyClock> clock = std::make_shared<SystemSteadyClock>();
    return clock;
}

} // namespace vorlane
