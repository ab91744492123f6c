#include "core/chart/analysis/internal/SidePasses.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace vorlane::muri::internal {
namespace {

// Threads of their own for side passes, apart from the pool the analyses run
// on, so a waiting analysis never holds a thread its own passes need. Threads
// start when work is waiting and none is idle, up to one per core, and stay.
class SidePassPool {
public:
    static SidePassPool& instance()
    {
        // Never destroyed: a pass may still be ending while the process exits.
        static SidePassPool* const pool = new SidePassPool;
        return *pool;
    }

    void post(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_jobs.size() > m_idle && m_threads < m_maxThreads) {
            try {
                std::thread([this] { run(); }).detach();
                ++m_threads;
            } catch (const std::system_error&) {
                // No thread to spare and none running: the caller does the job.
                if (m_threads == 0) {
                    std::function<void()> own = std::move(m_jobs.back());
                    m_jobs.pop_back();
                    lock.unlock();
                    own();
                    return;
                }
            }
        }
        lock.unlock();
        m_wake.notify_one();
    }

private:
    SidePassPool()
        : m_maxThreads(std::max(2, int(std::thread::hardware_concurrency())))
    {
    }

    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                ++m_idle;
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                --m_idle;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_idle = 0;
    int m_threads = 0;
    const int m_maxThreads;
};

} // namespace

SidePasses::~SidePasses()
{
    for (std::future<void>& done : m_done) {
        if (done.valid())
            done.wait();
    }
}

int SidePasses::start(std::function<void()> pass)
{
    auto promise = std::make_shared<std::promise<void>>();
    m_done.push_back(promise->get_future());
    std::shared_ptr<task::CancelFlag> flag;
    if (const task::CancellationScope* scope = task::currentScope())
        flag = scope->owner;
    SidePassPool::instance().post([promise, flag = std::move(flag), pass = std::move(pass)] {
        try {
            std::optional<task::CancellationScope> scope;
            if (flag)
                scope.emplace(flag);
            pass();
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return int(m_done.size()) - 1;
}

void SidePasses::wait(int pass)
{
    std::future<void>& done = m_done.at(std::size_t(pass));
    // A cancel returns at once; the pass ends on its own, and the state it
    // uses outlives it (see the destructor).
    if (const task::CancellationScope* scope = task::currentScope(); scope && scope->flag) {
        while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            task::throwIfCancelled();
    }
    try {
        done.get();
    } catch (const task::Cancelled&) {
        if (task::CancellationScope* scope = task::currentScope())
            scope->observed = true;
        throw;
    }
}

} // namespace vorlane::muri::internal
