// Cost of logging for the caller and throughput of the background writer.

#include "common/Logging.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vorlane::logging;

namespace {

QTemporaryDir& benchFolder()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("VORLANE_LOG_DIR", dir.path().toUtf8());
        return true;
    }();
    (void)set;
    return dir;
}

const QString kTag = QStringLiteral("bench/line");
const QString kMessage = QStringLiteral("action=tick frame=12345 elapsed_ms=16.7 path=\"/charts/song/maidata.txt\"");

// The calling thread's cost per line: format, one short critical section, one wake-up.
// The queue may overflow here (the oldest lines are dropped); the caller never blocks.
void BM_WriteLogLine_CallerCost(benchmark::State& state)
{
    benchFolder();
    const AsyncLogStats before = asyncLogStats();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeLogLine(LogChannel::Runtime, kTag, kMessage, LogFlag::Force));
    if (state.thread_index() == 0) {
        flushAsyncLog(-1);
        const AsyncLogStats after = asyncLogStats();
        state.counters["dropped"] = double(after.droppedTotal - before.droppedTotal);
        state.counters["max_enqueue_us"] = double(after.maxEnqueueNs) / 1000.0;
    }
}
BENCHMARK(BM_WriteLogLine_CallerCost)->Threads(1)->Threads(4)->UseRealTime();

// End to end: lines per second until they are in the file, in bursts below the queue size.
void BM_WriteLogLine_Throughput(benchmark::State& state)
{
    benchFolder();
    const int burst = int(state.range(0));
    const AsyncLogStats before = asyncLogStats();
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i)
            writeLogLine(LogChannel::Runtime, kTag, kMessage, LogFlag::Force);
        flushAsyncLog(-1);
    }
    const AsyncLogStats after = asyncLogStats();
    state.SetItemsProcessed(state.iterations() * burst);
    state.counters["dropped"] = double(after.droppedTotal - before.droppedTotal);
}
BENCHMARK(BM_WriteLogLine_Throughput)->Arg(1000)->Arg(4000)->UseRealTime();

// A line whose channel switch is off costs only the switch test.
void BM_WriteLogLine_SwitchedOff(benchmark::State& state)
{
    benchFolder();
    LogSwitches::runtimeDebugOutput = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(writeLogLine(LogChannel::Runtime, kTag, kMessage));
}
BENCHMARK(BM_WriteLogLine_SwitchedOff);

} // namespace

#include "common/internal/LogState.h"

namespace {
// Formatting alone, without the queue.
void BM_BuildLine(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(vorlane::logging::internal::buildLogLineBytes(0, kTag, kMessage, 2));
}
BENCHMARK(BM_BuildLine);
} // namespace
