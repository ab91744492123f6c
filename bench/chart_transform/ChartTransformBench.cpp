/*
 * Times chart normalisation under several options, a mirror and a subdivision of the whole chart,
 * and the refusal of an extreme meter. All but the last work on the shared largest community
 * chart, fetched before the loop so that loading it is not timed. Normalisation takes a character
 * range and starting timing, and reports success, an error or a measure count beside its text.
 */
#include "chart_parser/LargestCommunityChart.h"
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartNormalization.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;

namespace {

ChartNormalizationOptions optionsFor(bool aligned, ChartNormalizationSyntax syntax)
{
    ChartNormalizationOptions options;
    options.reduceTo384Grid = aligned;
    options.syntax = syntax;
    return options;
}

// Normalising the whole of the largest community difficulty, as the
// normalise command does on a chart without a selection.
void normaliseLargest(benchmark::State& state, ChartNormalizationOptions options)
{
    const vorlane::bench::CommunityDifficultyText& d = vorlane::bench::largestCommunityDifficulty();
    // Returning here also keeps the label and counters off a run that has no chart.
    if (d.chart.isEmpty()) {
        state.SkipWithError("community charts not found");
        return;
    }
    quint32 measures = 0;
    for (auto _ : state) {
        const ChartNormalizationResult result
            = normalizeChartSelectionText(d.chart, 0, int(d.chart.size()), d.timing, options);
        if (!result.ok) {
            // Leaving the loop early is allowed only after SkipWithError has marked the run.
            state.SkipWithError(result.error.toUtf8().constData());
            return;
        }
        measures = result.measureCount;
        benchmark::DoNotOptimize(result.text.constData());
    }
    state.SetLabel(d.name.toStdString());
    state.counters["chars"] = double(d.chart.size());
    state.counters["measures"] = double(measures);
}

// The last tenth of the same chart: the timing before it is read first.
void normaliseLastTenth(benchmark::State& state)
{
    const vorlane::bench::CommunityDifficultyText& d = vorlane::bench::largestCommunityDifficulty();
    if (d.chart.isEmpty()) {
        state.SkipWithError("community charts not found");
        return;
    }
    // Moves the start to just after the first line break in the last tenth, so the selection
    // begins on a whole line. With 10000 characters the search starts at 9000, and a break at 9012
    // gives 9013. With no break there, indexOf returns -1 and the whole chart is selected.
    const int start = int(d.chart.indexOf(u'\n', d.chart.size() * 9 / 10)) + 1;
    for (auto _ : state) {
        const ChartNormalizationResult result
            = normalizeChartSelectionText(d.chart, start, int(d.chart.size()), d.timing, {});
        benchmark::DoNotOptimize(result.text.constData());
    }
}

// Whole-chart position transform and subdivision, for scale.
void mirrorLargest(benchmark::State& state)
{
    const QString& chart = vorlane::bench::largestCommunityDifficulty().chart;
    for (auto _ : state)
        benchmark::DoNotOptimize(transformChartSelectionText(chart, ChartTransformOp::MirrorLr).constData());
}

void subdivideLargest(benchmark::State& state)
{
    const QString& chart = vorlane::bench::largestCommunityDifficulty().chart;
    for (auto _ : state)
        benchmark::DoNotOptimize(transformSubdivisionSelection(chart, {}, SubdivisionStep::Up).text.constData());
}

// Timing beyond the bounds is refused before any measure is built.
void refuseExtremeMeter(benchmark::State& state)
{
    const QString chart = u"||1/100000000\n1,\n2,"_s;
    for (auto _ : state) {
        // The starting timing is left at its default, so the extreme meter comes from the text
        // alone.
        const ChartNormalizationResult result = normalizeChartSelectionText(chart, 0, int(chart.size()), {}, {});
        benchmark::DoNotOptimize(result.ok);
    }
}

} // namespace

// The second argument is only a label that sets the three variants apart in the output; the
// options are passed on to normaliseLargest.
BENCHMARK_CAPTURE(normaliseLargest, segment_preserving, optionsFor(false, ChartNormalizationSyntax::SegmentPreserving))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normaliseLargest, aligned_384, optionsFor(true, ChartNormalizationSyntax::SegmentPreserving))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normaliseLargest, compact, optionsFor(false, ChartNormalizationSyntax::CompactSingleLine))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(normaliseLastTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(mirrorLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(subdivideLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(refuseExtremeMeter)->Unit(benchmark::kMicrosecond);
