#pragma once

#include "common/SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace vorlane::test {

// A steady clock that moves only when the test advances it. Threads asleep on
// it wake when it passes their deadline; `waitForSleepers` tells when they
// have done the work that was due and gone back to sleep.
class ManualSteadyClock final : public SteadyClock {
public:
    explicit ManualSteadyClock(std::int64_t startNs = 1'000'000'000)
        : m_now(startNs)
    {
    }

    std::int64_t nowNs() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_now;
    }

    bool sleepUntil(std::int64_t deadlineNs, std::stop_token stop) override
    {
        std::unique_lock lock(m_mutex);
        m_deadlines.push_back(deadlineNs);
        m_changed.notify_all();
        m_changed.wait(lock, stop, [&] { return m_now >= deadlineNs; });
        m_deadlines.erase(std::find(m_deadlines.begin(), m_deadlines.end(), deadlineNs));
        m_changed.notify_all();
        return !stop.stop_requested();
    }

    void advanceNs(std::int64_t ns)
    {
        const std::lock_guard lock(m_mutex);
        m_now += ns;
        m_changed.notify_all();
    }
    void advanceMs(std::int64_t ms) { advanceNs(ms * 1'000'000); }

    // Waits (at most `timeout` of real time) until at least `count` threads
    // sleep on this clock with deadlines still ahead of it.
    bool waitForSleepers(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::count_if(m_deadlines.begin(), m_deadlines.end(), [&](std::int64_t d) { return d > m_now; })
                >= count;
        });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::int64_t m_now;
    std::vector<std::int64_t> m_deadlines;
};

} // namespace vorlane::test
