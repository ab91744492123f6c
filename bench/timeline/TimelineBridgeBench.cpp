/*
 * Checks that moving the playhead allocates nothing. The global operator new is replaced by one
 * that bumps a counter, and the benchmark compares that counter before and after its loop over
 * TimelineQuickStateBridge. One allocation on any thread during the loop is enough to fail the
 * run.
 */
#include "TimelineBenchCharts.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineQuickStateBridge.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_allocations { 0 };

} // namespace

// Counts every allocation of the process, so a loop can show it makes none.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// One playing frame: the playhead moves and the view follows it.
void BM_BridgePlayheadFollow(benchmark::State& state)
{
    const vorlane::bench::BenchChart& chart = vorlane::bench::communityChartNear(2000);
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    vorlane::timeline::TimelineQuickStateBridge bridge;
    bridge.setViewportSize(QSize(1600, 300));
    bridge.setTimelineSnapshot(index.snapshot());
    const double end = std::max(bridge.chartEndSecond(), 10.0);
    double second = 0.0;
    // Read after the setup, whose allocations are not counted.
    const long long before = g_allocations.load();
    for (auto _ : state) {
        second += 1.0 / 240.0;
        if (second > end)
            second = 0.0;
        bridge.setPlayheadSecond(second, false);
        bridge.recenterOnPlayhead(true);
        benchmark::DoNotOptimize(bridge.horizontalScrollValue());
    }
    // Taken before the counters are touched, since adding a counter allocates too.
    const long long allocations = g_allocations.load() - before;
    state.counters["allocations"] = double(allocations);
    if (allocations != 0)
        state.SkipWithError("the playhead path allocated");
}
BENCHMARK(BM_BridgePlayheadFollow);

} // namespace
