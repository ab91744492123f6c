#include "preview/runtime/PreviewRuntime.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vorlane_preview_runtime_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// A chart of 3,000 notes: taps, holds and slides in turn, 0.1 s apart.
QList<TimelineNoteMarker> chartOf(int count)
{
    QList<TimelineNoteMarker> notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i) {
        TimelineNoteMarker note;
        note.time = 0.1 * i;
        note.kind = i % 3 == 0 ? QStringLiteral("tap") : (i % 3 == 1 ? QStringLiteral("hold") : QStringLiteral("slide"));
        note.endTime = i % 3 == 0 ? -1.0 : note.time + 0.5;
        note.startPosition = 1 + i % 8;
        note.sourceLine = 1 + i / 8;
        note.isBreak = i % 17 == 0;
        notes.append(note);
    }
    return notes;
}

// One playhead step as the frame loop makes it: store, publish both snapshots
// with the statistics of the new second.
void BM_PlayheadStepWithPublication(benchmark::State& state)
{
    ensureApplication();
    PreviewRuntime runtime;
    const QList<TimelineNoteMarker> notes = chartOf(3000);
    auto cache = std::make_shared<vorlane::preview::scene::PreviewProgressStatsCache>();
    cache->build(notes);
    runtime.setTimelineNotes(notes);
    runtime.setProgressStatsCache(cache);
    double second = 0.0;
    for (auto _ : state) {
        second += 1.0 / 120.0;
        if (second > 300.0)
            second = 0.0;
        runtime.setPlayheadSeconds(second, false);
        benchmark::DoNotOptimize(runtime.frameState().get());
    }
}
BENCHMARK(BM_PlayheadStepWithPublication)->Unit(benchmark::kMicrosecond);

// A chart change: the statistics rebuilt and the notes and cache handed over.
void BM_ChartChangeWithStatisticsRebuild(benchmark::State& state)
{
    ensureApplication();
    PreviewRuntime runtime;
    const QList<TimelineNoteMarker> notes = chartOf(3000);
    for (auto _ : state) {
        auto cache = std::make_shared<vorlane::preview::scene::PreviewProgressStatsCache>();
        cache->build(notes);
        runtime.setTimelineNotes(notes);
        runtime.setProgressStatsCache(std::move(cache));
    }
}
BENCHMARK(BM_ChartChangeWithStatisticsRebuild)->Unit(benchmark::kMillisecond);

} // namespace
