#include "../common/CommunityCharts.h"
#include "GeneratedSlideCharts.h"
#include "chart_analysis/LongSlideCharts.h"
#include "chart_parser/GeneratedChart.h"
#include "common/HeapPolicy.h"
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/DifficultyAnalysis.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeSimulation.h"
#include "core/chart/analysis/MultiTouch.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/SlideJudgePaths.h"
#include "core/chart/analysis/StaticChecks.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "task/CancellationScope.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <numeric>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The editor sets this heap policy at start; measure under the same one.
const bool kHeapPolicy = (vorlane::keepFreedHeapForReuse(), true);

vorlane::DifficultyAnalysisRequest generatedRequest(int noteCount, bool withSlides)
{
    vorlane::DifficultyAnalysisRequest request;
    request.chartText = vorlane::bench::generatedChart(noteCount, withSlides);
    const SimaiTimelineNotes notes
        = vorlane::simai::buildTimelineNotes(SimaiParser::parseForTimeline(request.chartText), 0.5);
    request.notes = notes.notes;
    request.noteSignature = notes.signature;
    return request;
}

// Forks its workers, so it runs before any other benchmark starts threads.
void parallelAnalysesInProcesses(benchmark::State& state);
BENCHMARK(parallelAnalysesInProcesses)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void buildTimelineNotes(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), state.range(1) != 0);
    const SimaiParseResult parse = SimaiParser::parseForTimeline(text);
    for (auto _ : state) {
        const SimaiTimelineNotes notes = vorlane::simai::buildTimelineNotes(parse, 0.5);
        benchmark::DoNotOptimize(notes.signature.constData());
    }
    state.counters["notes"] = double(parse.notes.size());
}
BENCHMARK(buildTimelineNotes)->Args({ 2000, 0 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

// The signature alone, without the shifted copy.
void timelineNotesSignature(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), state.range(1) != 0);
    SimaiTimelineNotes notes;
    notes.notes = SimaiParser::parseForTimeline(text).notes;
    for (auto _ : state) {
        const QByteArray signature = vorlane::simai::timelineNotesSignature(notes);
        benchmark::DoNotOptimize(signature.constData());
    }
}
BENCHMARK(timelineNotesSignature)->Args({ 2000, 0 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

void runChartAnalysis(benchmark::State& state)
{
    const vorlane::DifficultyAnalysisRequest request = generatedRequest(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const vorlane::DifficultyAnalysisRecord record = vorlane::muri::runChartAnalysis(request, {});
        benchmark::DoNotOptimize(record.muriResult.markers.constData());
    }
    state.counters["notes"] = double(request.notes.size());
}
BENCHMARK(runChartAnalysis)->Args({ 2000, 0 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

void staticChecks(benchmark::State& state)
{
    const vorlane::DifficultyAnalysisRequest request = generatedRequest(int(state.range(0)), state.range(1) != 0);
    qsizetype pairs = 0;
    for (auto _ : state) {
        const QList<vorlane::muri::MuriStaticReferencePair> found
            = vorlane::muri::runStaticChecks(request.notes, request.tapOnSlideThreshold);
        pairs = found.size();
        benchmark::DoNotOptimize(found.constData());
    }
    state.counters["notes"] = double(request.notes.size());
    state.counters["pairs"] = double(pairs);
}
BENCHMARK(staticChecks)->Args({ 2000, 0 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

// The time includes destroying the result, which the caller pays when it lets
// the result go; callMs is the call alone.
void analyzeChart(benchmark::State& state)
{
    const vorlane::DifficultyAnalysisRequest request = generatedRequest(int(state.range(0)), state.range(1) != 0);
    double callSeconds = 0.0;
    for (auto _ : state) {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        const auto begin = std::chrono::steady_clock::now();
        const vorlane::muri::MuriAnalysisResult result
            = vorlane::muri::analyzeChart(request.notes, request.options, &pairs, request.tapOnSlideThreshold);
        callSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(result.markers.constData());
        benchmark::DoNotOptimize(pairs.constData());
    }
    state.counters["notes"] = double(request.notes.size());
    state.counters["callMs"] = benchmark::Counter(callSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(analyzeChart)->Args({ 2000, 1 })->Args({ 20000, 1 })->Unit(benchmark::kMillisecond);

// The generated difficulty with a pause of hours after every 40 bars.
QString chartWithLongPauses(int noteCount, bool withSlides)
{
    const QStringList lines = vorlane::bench::generatedChart(noteCount, withSlides).split(u'\n');
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        text += lines.at(i);
        text += u'\n';
        if (i > 0 && i % 40 == 0 && i + 2 < lines.size())
            text += u"(0.01){1},(180){8}\n"_s;
    }
    return text;
}

// Hand actions, judge targets and multi-touch detection.
void multiTouch(benchmark::State& state)
{
    const QString text = state.range(2) != 0 ? chartWithLongPauses(int(state.range(0)), state.range(1) != 0)
                                             : vorlane::bench::generatedChart(int(state.range(0)), state.range(1) != 0);
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(text).notes;
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<QString> noteKeys = vorlane::muri::noteIdentityKeys(notes);
        // The star keys once for both passes, as the analysis builds them.
        const vorlane::muri::MuriSlideHeadStarKeys starKeys = vorlane::muri::slideHeadStarKeys(notes);
        const vorlane::muri::MuriHandActionSet set = vorlane::muri::groupHandActions(notes, &noteKeys, &starKeys);
        const auto byKey = vorlane::muri::buildNotesByKey(notes, &noteKeys);
        const auto heads = vorlane::muri::buildHeadStarNoteKeyMap(notes, &noteKeys, &starKeys);
        QList<vorlane::runtime::ValidationMarker> markers;
        QSet<QString> keys;
        vorlane::muri::detectMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction, byKey, heads, {},
            &markers, &keys, &noteKeys);
        found = markers.size();
        benchmark::DoNotOptimize(markers.constData());
    }
    state.counters["notes"] = double(notes.size());
    state.counters["markers"] = double(found);
    state.counters["seconds"] = notes.isEmpty() ? 0.0 : notes.constLast().time;
}
BENCHMARK(multiTouch)
    ->Args({ 2000, 0, 0 })
    ->Args({ 2000, 1, 0 })
    ->Args({ 2000, 1, 1 })
    ->Args({ 20000, 1, 0 })
    ->Unit(benchmark::kMillisecond);

// The whole judge simulation (multi-touch, trigger replay and the findings of
// judged actions) on prepared notes, without the static checks.
void judgeSimulation(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), state.range(1) != 0);
    const QList<TimelineNoteMarker> prepared
        = vorlane::muri::prepareNoteStates(SimaiParser::parseForTimeline(text).notes);
    const QList<QString> keys = vorlane::muri::noteIdentityKeys(prepared);
    qsizetype found = 0;
    for (auto _ : state) {
        vorlane::muri::MuriFindingList findings;
        vorlane::muri::simulateJudging(prepared, {}, findings, {}, &keys);
        found = findings.markers.size();
        benchmark::DoNotOptimize(findings.markers.constData());
    }
    state.counters["notes"] = double(prepared.size());
    state.counters["markers"] = double(found);
}
BENCHMARK(judgeSimulation)->Args({ 2000, 0 })->Args({ 2000, 1 })->Unit(benchmark::kMillisecond);

// The whole analysis of `notes`, with the chart's size and what it found.
void wholeAnalysis(benchmark::State& state, const QList<TimelineNoteMarker>& notes)
{
    qsizetype found = 0;
    for (auto _ : state) {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        const vorlane::muri::MuriAnalysisResult result = vorlane::muri::analyzeChart(notes, {}, &pairs, 0.2);
        found = result.markers.size();
        benchmark::DoNotOptimize(result.markers.constData());
    }
    state.counters["notes"] = double(notes.size());
    state.counters["markers"] = double(found);
}

// The whole analysis, whose judge simulation looks for multi-touch over every
// slide that overlaps another.
void longSlides(benchmark::State& state)
{
    wholeAnalysis(state,
        SimaiParser::parseForTimeline(vorlane::bench::longSlideChart(int(state.range(0)), int(state.range(1)))).notes);
}
BENCHMARK(longSlides)
    ->ArgsProduct({ { 100, 400, 800 }, { 60, 4083 } })
    ->Unit(benchmark::kMillisecond);

// The whole analysis of slides and wifis of many shapes lasting minutes to an
// hour, many at once, among other notes; next to the same chart with slides
// of seconds to a minute.
void tangledLongSlides(benchmark::State& state)
{
    wholeAnalysis(state,
        SimaiParser::parseForTimeline(vorlane::bench::tangledLongSlideChart(
                                          unsigned(state.range(0)), int(state.range(1)), int(state.range(2))))
            .notes);
}
BENCHMARK(tangledLongSlides)->ArgsProduct({ { 1, 2 }, { 300, 1200 }, { 1, 60 } })->Unit(benchmark::kMillisecond);

// Thousands of those slides active at once.
BENCHMARK(longSlides)->Args({ 1600, 4083 })->Args({ 3200, 4083 })->Unit(benchmark::kMillisecond);

// A 6 KB chart of slides lasting 2.5 to 60 seconds, dozens at once, and the
// same body twice.
void minuteSlides(benchmark::State& state)
{
    wholeAnalysis(
        state, SimaiParser::parseForTimeline(vorlane::bench::minuteSlideChart(1, 6000, int(state.range(0)))).notes);
}
BENCHMARK(minuteSlides)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Slides lasting far past the chart, next to the same slides cut to
// seconds: each such chart is timed against its cut one.
void farSlides(benchmark::State& state)
{
    using namespace Qt::StringLiterals;
    const QString slide = vorlane::bench::farSlides().at(state.range(0));
    const QString chart = state.range(1) ? vorlane::bench::cutSlides().at(state.range(0)) : slide;
    wholeAnalysis(state, SimaiParser::parseForTimeline(u"(120){4}"_s + chart + u",E"_s).notes);
    state.SetLabel(chart.toStdString());
}
BENCHMARK(farSlides)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

// Paths near each other by the hundred: groups of arcs lasting far past the
// chart on one track, a beat apart; and wifis or arcs from one head on one
// beat, lasting seconds (0) or far past the chart (1). Each is timed against
// the largest community difficulty.
void farArcGroups(benchmark::State& state)
{
    wholeAnalysis(state, SimaiParser::parseForTimeline(vorlane::bench::farArcGroupChart(int(state.range(0)))).notes);
}
BENCHMARK(farArcGroups)->Arg(6)->Arg(12)->Arg(32)->Unit(benchmark::kMillisecond);

void slidesFromOneHead(benchmark::State& state)
{
    using namespace Qt::StringLiterals;
    const QString chart = vorlane::test::slidesFromOneHead(
        state.range(0) != 0 ? u"1>5"_s : u"1w5"_s, int(state.range(1)), state.range(2) != 0);
    wholeAnalysis(state, SimaiParser::parseForTimeline(chart).notes);
}
BENCHMARK(slidesFromOneHead)
    ->Args({ 0, 25, 1 })
    ->Args({ 0, 60, 1 })
    ->Args({ 0, 60, 0 })
    ->Args({ 1, 60, 0 })
    ->Args({ 1, 60, 1 })
    ->Unit(benchmark::kMillisecond);

// The multi-touch search of the same charts alone.
void longSlidesMultiTouch(benchmark::State& state)
{
    const QList<TimelineNoteMarker> notes = vorlane::muri::prepareNoteStates(
        SimaiParser::parseForTimeline(vorlane::bench::longSlideChart(int(state.range(0)), int(state.range(1)))).notes);
    const QList<QString> noteKeys = vorlane::muri::noteIdentityKeys(notes);
    const vorlane::muri::MuriHandActionSet set = vorlane::muri::groupHandActions(notes, &noteKeys);
    const auto byKey = vorlane::muri::buildNotesByKey(notes, &noteKeys);
    const auto heads = vorlane::muri::buildHeadStarNoteKeyMap(notes, &noteKeys);
    qsizetype found = 0;
    for (auto _ : state) {
        QList<vorlane::runtime::ValidationMarker> markers;
        vorlane::muri::detectMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction, byKey, heads, {},
            &markers, nullptr, &noteKeys);
        found = markers.size();
        benchmark::DoNotOptimize(markers.constData());
    }
    state.counters["markers"] = double(found);
}
BENCHMARK(longSlidesMultiTouch)
    ->ArgsProduct({ { 100, 400, 800 }, { 60, 4083 } })
    ->Unit(benchmark::kMillisecond);

// The community difficulty with the most notes.
void largestCommunityDifficulty(benchmark::State& state)
{
    QList<TimelineNoteMarker> largest;
    QString name;
    vorlane::bench::forEachCommunityDifficulty(
        qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR)),
        [&](const QString& folder, int level, const QString& chart, const auto& timing) {
            QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(chart, timing).notes;
            if (notes.size() > largest.size()) {
                largest = std::move(notes);
                name = folder + u" inote_"_s + QString::number(level);
            }
        });
    if (largest.isEmpty()) {
        state.SkipWithError("community charts not found");
        return;
    }
    for (auto _ : state) {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        const vorlane::muri::MuriAnalysisResult result = vorlane::muri::analyzeChart(largest, {}, &pairs, 0.2);
        benchmark::DoNotOptimize(result.markers.constData());
    }
    state.SetLabel(name.toStdString());
    state.counters["notes"] = double(largest.size());
}
BENCHMARK(largestCommunityDifficulty)->Unit(benchmark::kMillisecond);

// The judge-path evaluation alone, on prepared notes with their hand actions.
void slideJudgePaths(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), true);
    const QList<TimelineNoteMarker> prepared
        = vorlane::muri::prepareNoteStates(SimaiParser::parseForTimeline(text).notes);
    const QList<QString> keys = vorlane::muri::noteIdentityKeys(prepared);
    const vorlane::muri::MuriHandActionSet set = vorlane::muri::groupHandActions(prepared, &keys);
    qsizetype runs = 0;
    for (auto _ : state) {
        const std::vector<vorlane::muri::MuriSlidePathState> states = vorlane::muri::evaluateSlideJudgePaths(
            prepared, set.actions, set.touchGroups, set.groupByAction, {}, &keys);
        runs = states.size();
        benchmark::DoNotOptimize(states.data());
    }
    state.counters["notes"] = double(prepared.size());
    state.counters["runs"] = double(runs);
}
BENCHMARK(slideJudgePaths)->Arg(2000)->Unit(benchmark::kMillisecond);

// From setting the cancel flag to the analysis giving up, at several depths
// into a 20,000-note run.
void cancelLatency(benchmark::State& state)
{
    const vorlane::DifficultyAnalysisRequest request = generatedRequest(20000, true);
    int finished = 0;
    std::vector<double> cancelled; // milliseconds from the cancel to the unwound analysis
    for (auto _ : state) {
        const std::shared_ptr<vorlane::task::CancelFlag> flag = vorlane::task::makeCancelFlag();
        std::atomic_bool started { false };
        std::chrono::steady_clock::time_point ended;
        bool completed = false;
        std::thread worker([&] {
            vorlane::task::CancellationScope scope(flag);
            started = true;
            try {
                QList<vorlane::muri::MuriStaticReferencePair> pairs;
                const vorlane::muri::MuriAnalysisResult result
                    = vorlane::muri::analyzeChart(request.notes, request.options, &pairs, 0.2);
                benchmark::DoNotOptimize(result.markers.constData());
                completed = true;
            } catch (const vorlane::task::Cancelled&) {
            }
            ended = std::chrono::steady_clock::now();
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto set = std::chrono::steady_clock::now();
        flag->store(true);
        worker.join();
        finished += completed;
        const double seconds = std::max(0.0, std::chrono::duration<double>(ended - set).count());
        if (!completed)
            cancelled.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
    }
    state.counters["finished"] = double(finished);
    // A run that ends before the cancel reaches it says nothing of the latency.
    if (!cancelled.empty()) {
        std::sort(cancelled.begin(), cancelled.end());
        state.counters["cancelledMedianMs"] = cancelled[cancelled.size() / 2];
        state.counters["cancelledWorstMs"] = cancelled.back();
        state.counters["cancelled"] = double(cancelled.size());
    }
}
// A fixed count of runs: a run that finishes first measures no time, which
// would let the benchmark library go on repeating it.
BENCHMARK(cancelLatency)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What the driver and its workers share for rounds of work at once. It lives
// in a shared mapping, so that forked workers share it too.
struct AtOnceRounds {
    static constexpr int mostWorkers = 8;
    pthread_barrier_t start;
    pthread_barrier_t done;
    std::atomic_bool alone { false }; // this round only the first worker works
    std::atomic_bool stop { false };
    double seconds[mostWorkers] {};
    double cpu[mostWorkers] {};
};

using AtOnceWork = std::function<std::function<void()>()>;

void workRounds(AtOnceRounds& rounds, int worker, const AtOnceWork& makeWork)
{
    const std::function<void()> work = makeWork();
    work(); // warm the caches and the heap before the first round
    for (;;) {
        pthread_barrier_wait(&rounds.start);
        if (rounds.stop)
            return;
        if (!rounds.alone || worker == 0) {
            const auto begin = std::chrono::steady_clock::now();
            const double cpuBegin = threadCpuSeconds();
            work();
            rounds.cpu[worker] = threadCpuSeconds() - cpuBegin;
            rounds.seconds[worker] = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        pthread_barrier_wait(&rounds.done);
    }
}

// The slowest of n workers doing the same work at once, each on its own data
// made by `makeWork` in the worker. The workers stay for the whole run and are
// woken for each round, as the editor's thread pool keeps its threads between
// analyses. Besides the slowest wall time it counts the mean over the workers
// (meanMs), and the slowest and the mean worker's own processor time (cpuMs,
// cpuMeanMs), which leave out the time a worker waited for a core or for its
// side passes. With several workers every round also runs the first one alone
// just before (aloneMs, not in the time), so that one alone and n at once are
// compared under the same load of the machine (overAlonePct: the mean of n at
// once over one alone).
//
// Workers are threads, or forked processes where `inProcesses`. A forked
// worker has none of its parent's threads, so a benchmark that forks is
// registered first, before any analysis has started the side-pass threads.
void runAtOnce(benchmark::State& state, int workers, bool inProcesses, const AtOnceWork& makeWork)
{
    workers = std::clamp(workers, 1, AtOnceRounds::mostWorkers);
    void* mapping = mmap(nullptr, sizeof(AtOnceRounds), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        state.SkipWithError("no shared mapping for the rounds");
        return;
    }
    AtOnceRounds& rounds = *new (mapping) AtOnceRounds;
    pthread_barrierattr_t shared;
    pthread_barrierattr_init(&shared);
    pthread_barrierattr_setpshared(&shared, PTHREAD_PROCESS_SHARED);
    pthread_barrier_init(&rounds.start, &shared, unsigned(workers + 1));
    pthread_barrier_init(&rounds.done, &shared, unsigned(workers + 1));
    pthread_barrierattr_destroy(&shared);

    std::vector<std::thread> threads;
    std::vector<pid_t> children;
    for (int t = 0; t < workers; ++t) {
        if (!inProcesses) {
            threads.emplace_back([&, t] { workRounds(rounds, t, makeWork); });
            continue;
        }
        const pid_t child = fork();
        if (child == 0) {
            workRounds(rounds, t, makeWork);
            _exit(0);
        }
        children.push_back(child);
    }
    const auto round = [&](bool alone) {
        rounds.alone = alone;
        pthread_barrier_wait(&rounds.start);
        pthread_barrier_wait(&rounds.done);
    };
    double cpuSeconds = 0.0;
    double cpuMeanSeconds = 0.0;
    double meanSeconds = 0.0;
    double aloneSeconds = 0.0;
    for (auto _ : state) {
        if (workers > 1) {
            round(true);
            aloneSeconds += rounds.seconds[0];
        }
        round(false);
        state.SetIterationTime(*std::max_element(rounds.seconds, rounds.seconds + workers));
        cpuSeconds += *std::max_element(rounds.cpu, rounds.cpu + workers);
        cpuMeanSeconds += std::accumulate(rounds.cpu, rounds.cpu + workers, 0.0) / workers;
        meanSeconds += std::accumulate(rounds.seconds, rounds.seconds + workers, 0.0) / workers;
    }
    rounds.stop = true;
    pthread_barrier_wait(&rounds.start);
    for (std::thread& thread : threads)
        thread.join();
    for (const pid_t child : children)
        waitpid(child, nullptr, 0);
    pthread_barrier_destroy(&rounds.start);
    pthread_barrier_destroy(&rounds.done);
    rounds.~AtOnceRounds();
    munmap(mapping, sizeof(AtOnceRounds));

    state.counters["cpuMs"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["cpuMeanMs"] = benchmark::Counter(cpuMeanSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["meanMs"] = benchmark::Counter(meanSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    if (workers > 1 && aloneSeconds > 0.0) {
        state.counters["aloneMs"] = benchmark::Counter(aloneSeconds * 1000.0, benchmark::Counter::kAvgIterations);
        state.counters["overAlonePct"] = (meanSeconds / aloneSeconds - 1.0) * 100.0;
    }
}

// Each worker parses the chart for itself, as analyses of different
// difficulties share none of their notes' storage.
std::function<void()> analysisWork()
{
    auto request = std::make_shared<const vorlane::DifficultyAnalysisRequest>(generatedRequest(2000, true));
    return [request] {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        const vorlane::muri::MuriAnalysisResult result
            = vorlane::muri::analyzeChart(request->notes, request->options, &pairs, 0.2);
        benchmark::DoNotOptimize(result.markers.constData());
    };
}

// The 2,000-note difficulty with slides analysed on n threads at once;
// compare n = 4 with n = 1.
void parallelAnalyses(benchmark::State& state)
{
    runAtOnce(state, int(state.range(0)), false, analysisWork);
}
BENCHMARK(parallelAnalyses)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same analyses in n separate processes at once: what running them at
// once costs when they share no process.
void parallelAnalysesInProcesses(benchmark::State& state)
{
    runAtOnce(state, int(state.range(0)), true, analysisWork);
}

// Plain C++ work of the same kind, shaped like the analysis (small nodes,
// short strings, a few thousand allocations) and sharing nothing between
// the threads: what running four at once costs on this machine, whatever the
// program does.
void parallelPlainContainers(benchmark::State& state)
{
    runAtOnce(state, int(state.range(0)), false, [] {
        return std::function<void()>([] {
            std::size_t total = 0;
            for (int repeat = 0; repeat < 20; ++repeat) {
                std::map<std::string, std::vector<int>> byName;
                for (int i = 0; i < 3000; ++i)
                    byName[std::to_string(i * 7919 % 100003)].push_back(i);
                total += byName.size();
            }
            benchmark::DoNotOptimize(total);
        });
    });
}
BENCHMARK(parallelPlainContainers)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
