#pragma once

#include "platform/mediakit/QAVPlayer.h"

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace vorlane::testclips {

// A steady clock the test moves in visual ticks. The player's waits block until the
// test's time reaches them, so every tick sees the player having shown exactly the
// frames due by then, however slow the machine is. Release it before the player goes:
// a player waiting on it cannot stop otherwise.
class StepClock {
public:
    QAVPlayer::Clock clock()
    {
        return { [this] {
                    std::lock_guard lock(m_mutex);
                    return m_now;
                },
            [this](qint64 until) {
                std::unique_lock lock(m_mutex);
                m_waitingUntil = until;
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_now >= until || m_released; });
                m_waitingUntil = -1;
            } };
    }
    qint64 now()
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }
    void advanceTo(qint64 ns)
    {
        std::lock_guard lock(m_mutex);
        m_now = ns;
        m_changed.notify_all();
    }
    // Until the player waits for a later frame, or `done` holds; false after 20 s of neither.
    bool waitForIdle(const std::function<bool()>& done)
    {
        std::unique_lock lock(m_mutex);
        for (int i = 0; i < 2000; ++i) {
            if (m_waitingUntil > m_now || done())
                return true;
            m_changed.wait_for(lock, std::chrono::milliseconds(10));
        }
        return false;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_now = 1'000'000'000;
    qint64 m_waitingUntil = -1;
    bool m_released = false;
};

} // namespace vorlane::testclips
