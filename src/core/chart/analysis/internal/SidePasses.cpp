#include "core/chart/analysis/internal/SidePasses.h"

#include <algorithm>
#include <atomic>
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

// Runs `body` under the flag's scope when there is a flag.
template <typename Body> void underFlag(const std::shared_ptr<task::CancelFlag>& flag, Body&& body)
{
    std::optional<task::CancellationScope> scope;
    if (flag)
        scope.emplace(flag);
    body();
}

std::shared_ptr<task::CancelFlag> callerFlag()
{
    const task::CancellationScope* scope = task::currentScope();
    return scope ? scope->owner : nullptr;
}

std::atomic<Spread> g_spread { Spread::Normal };

} // namespace

void setSpread(Spread spread)
{
    g_spread = spread;
}

bool besideFor(long long notes)
{
    const Spread spread = g_spread;
    return spread == Spread::Always || (spread == Spread::Normal && notes >= 4000);
}

int bandsFor(std::size_t items, std::size_t perBand)
{
    constexpr std::size_t most = 4;
    switch (g_spread.load()) {
    case Spread::Never:
        return 1;
    case Spread::Always:
        return int(std::clamp<std::size_t>(items, 1, most));
    case Spread::Normal:
        break;
    }
    return int(std::clamp<std::size_t>(items / std::max<std::size_t>(perBand, 1), 1, most));
}

SidePasses::~SidePasses()
{
    for (std::future<void>& done : m_done) {
        if (done.valid())
            done.wait();
    }
}

int SidePasses::start(std::function<void()> pass, bool beside)
{
    auto promise = std::make_shared<std::promise<void>>();
    m_done.push_back(promise->get_future());
    if (!beside || g_spread == Spread::Never) {
        try {
            pass();
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
        return int(m_done.size()) - 1;
    }
    SidePassPool::instance().post([promise, flag = callerFlag(), pass = std::move(pass)] {
        try {
            underFlag(flag, pass);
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

void runAside(std::function<void()> job)
{
    SidePassPool::instance().post(std::move(job));
}

void spreadOverThreads(int count, const std::function<void(int)>& body)
{
    if (count <= 1 || g_spread == Spread::Never) {
        for (int i = 0; i < count; ++i)
            body(i);
        return;
    }
    // Shared with the side threads, which may start after the caller returned:
    // they then find no call left and never touch `body`.
    struct Calls {
        std::mutex mutex;
        std::condition_variable ended;
        int next = 0;
        int count = 0;
        int running = 0;
        const std::function<void(int)>* body = nullptr;
        std::exception_ptr error;
    };
    const auto calls = std::make_shared<Calls>();
    calls->count = count;
    calls->body = &body;
    const auto take = [](Calls& c) {
        for (;;) {
            int index = 0;
            {
                std::lock_guard lock(c.mutex);
                if (c.next >= c.count)
                    return;
                index = c.next++;
                ++c.running;
            }
            std::exception_ptr error;
            try {
                (*c.body)(index);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(c.mutex);
            if (error && !c.error) {
                c.error = error;
                c.next = c.count;
            }
            if (--c.running == 0 && c.next >= c.count)
                c.ended.notify_all();
        }
    };
    const std::shared_ptr<task::CancelFlag> flag = callerFlag();
    for (int i = 1; i < count; ++i)
        SidePassPool::instance().post([calls, flag, take] { underFlag(flag, [&] { take(*calls); }); });
    take(*calls);
    std::unique_lock lock(calls->mutex);
    calls->ended.wait(lock, [&] { return calls->running == 0; });
    if (!calls->error)
        return;
    try {
        std::rethrow_exception(calls->error);
    } catch (const task::Cancelled&) {
        if (task::CancellationScope* scope = task::currentScope())
            scope->observed = true;
        throw;
    }
}

} // namespace vorlane::muri::internal
