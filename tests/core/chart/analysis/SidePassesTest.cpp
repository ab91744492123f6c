#include "core/chart/analysis/internal/SidePasses.h"

#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace internal = vorlane::muri::internal;
namespace task = vorlane::task;
using namespace std::chrono_literals;

TEST(SidePasses, PassesRunBesideTheCallerAndHandBackWhatTheyThrow)
{
    internal::SidePasses side;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    const int good = side.start([&] { ranOn = std::this_thread::get_id(); });
    const int bad = side.start([] { throw std::runtime_error("pass failed"); });
    side.wait(good);
    EXPECT_NE(ranOn, caller);
    EXPECT_THROW(side.wait(bad), std::runtime_error);
}

TEST(SidePasses, ACancelReachesThePassesAndEndsTheCallersWaitAtOnce)
{
    auto flag = task::makeCancelFlag();
    task::CancellationScope scope(flag);
    std::atomic_bool passSawCancel = false;
    std::atomic_bool release = false;
    std::atomic_bool passEnded = false;
    {
        internal::SidePasses side;
        // A pass that polls as the analysis does, and one that never looks.
        const int polling = side.start([&] {
            try {
                for (;;)
                    task::pollCancellation();
            } catch (const task::Cancelled&) {
                passSawCancel = true;
                throw;
            }
        });
        const int blind = side.start([&] {
            while (!release)
                std::this_thread::sleep_for(1ms);
            passEnded = true;
        });
        flag->store(true);
        // The caller's wait may end before the pass has even begun.
        EXPECT_THROW(side.wait(polling), task::Cancelled);
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_THROW(side.wait(blind), task::Cancelled);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
        EXPECT_TRUE(scope.observed);
        EXPECT_FALSE(passEnded);
        release = true;
    }
    // Gone only once every pass has ended, and the polling one by the cancel.
    EXPECT_TRUE(passEnded);
    EXPECT_TRUE(passSawCancel);
}

TEST(SidePasses, SpreadCallsEachIndexOnceAndReturnsWhenAllHaveEnded)
{
    constexpr int count = 8;
    std::array<std::atomic_int, count> calls {};
    std::atomic_int running = 0;
    internal::spreadOverThreads(count, [&](int index) {
        ++running;
        std::this_thread::sleep_for(2ms);
        ++calls[std::size_t(index)];
        --running;
    });
    EXPECT_EQ(running, 0);
    for (const std::atomic_int& c : calls)
        EXPECT_EQ(c, 1);

    // A failing call is handed back once every call under way has ended;
    // calls not begun by then are left out. The first call to begin fails at
    // once, so a loaded machine would have to stall its thread for the whole
    // of the other calls' time to see them all run.
    std::atomic_int begun = 0;
    std::atomic_int ended = 0;
    EXPECT_THROW(internal::spreadOverThreads(64,
                     [&](int) {
                         if (begun++ == 0)
                             throw std::runtime_error("band failed");
                         std::this_thread::sleep_for(5ms);
                         ++ended;
                     }),
        std::runtime_error);
    const int endedAtReturn = ended;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ended, endedAtReturn);
    EXPECT_LT(endedAtReturn, 63);
}
