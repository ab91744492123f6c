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
#include <barrier>
#include <numeric>
#include <memory>
#include <thread>
#include <vector>

#include <time.h>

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

void analyzeChart(benchmark::State& state)
{
    const vorlane::DifficultyAnalysisRequest request = generatedRequest(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        const vorlane::muri::MuriAnalysisResult result
            = vorlane::muri::analyzeChart(request.notes, request.options, &pairs, request.tapOnSlideThreshold);
        benchmark::DoNotOptimize(result.markers.constData());
        benchmark::DoNotOptimize(pairs.constData());
    }
    state.counters["notes"] = double(request.notes.size());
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
        const QList<QString> starKeys = vorlane::muri::slideHeadStarKeys(notes);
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

// The community difficulty with the most notes.
void largestCommunityDifficulty(benchmark::State& state)
{
    QList<TimelineNoteMarker> largest;
    QString name;
    const QDir root(QStringLiteral(VORLANE_CHARTS_DIR));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(root.filePath(folder + u"/maidata.txt"_s));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto document = vorlane::simai::SimaiDocument::parse(QString::fromUtf8(file.readAll()));
        const auto timing = vorlane::simai::timingMetadataFromDocument(document);
        for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
            QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(it.value().chart, timing).notes;
            if (notes.size() > largest.size()) {
                largest = std::move(notes);
                name = folder + u" inote_"_s + QString::number(it.key());
            }
        }
    }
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
    const QHash<QString, QString> labels = vorlane::muri::buildNoteLabelMap(prepared, &keys);
    const vorlane::muri::MuriHandActionSet set = vorlane::muri::groupHandActions(prepared, &keys);
    qsizetype runs = 0;
    for (auto _ : state) {
        const QHash<QString, vorlane::muri::MuriSlidePathState> states = vorlane::muri::evaluateSlideJudgePaths(
            prepared, set.actions, set.touchGroups, set.groupByAction, {}, &labels, &keys);
        runs = states.size();
        benchmark::DoNotOptimize(states.constBegin());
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

// The slowest of n analyses of the 2,000-note difficulty with slides running
// at once on n threads; compare n = 4 with n = 1. The threads stay for the
// whole run and are woken for each round, as the editor's thread pool keeps
// its threads between analyses. Besides the slowest wall time it counts the
// mean over the threads (meanMs) and the slowest thread's own processor time
// (cpuMs), which leaves out the time a thread waited for a core that other
// programs held. With several threads every round also runs one analysis
// alone just before (aloneMs, not in the time), so that one alone and n at
// once are compared under the same load of the machine (overAlonePct: the
// mean of n at once over one alone).
void parallelAnalyses(benchmark::State& state)
{
    const int threads = int(state.range(0));
    // Each thread parses the chart for itself, as analyses of different
    // difficulties share none of their notes' storage.
    std::vector<vorlane::DifficultyAnalysisRequest> requests;
    for (int t = 0; t < threads; ++t)
        requests.push_back(generatedRequest(2000, true));
    {
        QList<vorlane::muri::MuriStaticReferencePair> pairs;
        benchmark::DoNotOptimize(vorlane::muri::analyzeChart(requests[0].notes, requests[0].options, &pairs, 0.2));
    }
    std::vector<double> seconds(std::size_t(threads), 0.0);
    std::vector<double> cpu(std::size_t(threads), 0.0);
    std::barrier start(threads + 1);
    std::barrier done(threads + 1);
    bool stop = false;
    bool alone = false; // this round only the first thread analyses
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (;;) {
                start.arrive_and_wait();
                if (stop)
                    return;
                if (alone && t > 0) {
                    done.arrive_and_wait();
                    continue;
                }
                const auto begin = std::chrono::steady_clock::now();
                const double cpuBegin = threadCpuSeconds();
                {
                    QList<vorlane::muri::MuriStaticReferencePair> pairs;
                    const vorlane::DifficultyAnalysisRequest& request = requests[std::size_t(t)];
                    const vorlane::muri::MuriAnalysisResult result
                        = vorlane::muri::analyzeChart(request.notes, request.options, &pairs, 0.2);
                    benchmark::DoNotOptimize(result.markers.constData());
                }
                cpu[std::size_t(t)] = threadCpuSeconds() - cpuBegin;
                seconds[std::size_t(t)]
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                done.arrive_and_wait();
            }
        });
    }
    double cpuSeconds = 0.0;
    double meanSeconds = 0.0;
    double aloneSeconds = 0.0;
    for (auto _ : state) {
        if (threads > 1) {
            alone = true;
            start.arrive_and_wait();
            done.arrive_and_wait();
            alone = false;
            aloneSeconds += seconds[0];
        }
        start.arrive_and_wait();
        done.arrive_and_wait();
        state.SetIterationTime(*std::max_element(seconds.begin(), seconds.end()));
        cpuSeconds += *std::max_element(cpu.begin(), cpu.end());
        meanSeconds += std::accumulate(seconds.begin(), seconds.end(), 0.0) / threads;
    }
    stop = true;
    start.arrive_and_wait();
    for (std::thread& worker : workers)
        worker.join();
    state.counters["cpuMs"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["meanMs"] = benchmark::Counter(meanSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    if (threads > 1 && aloneSeconds > 0.0) {
        state.counters["aloneMs"] = benchmark::Counter(aloneSeconds * 1000.0, benchmark::Counter::kAvgIterations);
        state.counters["overAlonePct"] = (meanSeconds / aloneSeconds - 1.0) * 100.0;
    }
}
BENCHMARK(parallelAnalyses)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
