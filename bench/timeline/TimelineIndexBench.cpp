/*
 * Measures how long TimelineChartIndex takes to follow text changes, from a one-letter edit to a
 * full rebuild. Each benchmark fills or creates an index outside the timed loop, takes one
 * QElapsedTimer sample per iteration and hands the samples to reportPercentiles, so the counters
 * show the spread and not just the mean. The charts are shared function-local statics, and the 20k
 * chart is built from the 2k one.
 */
#include "TimelineBenchCharts.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineLineScanner.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::bench::BenchChart;

namespace {

const BenchChart& chart2k()
{
    // Built on first use and then shared, so searching the chart folders is paid for once and
    // every benchmark sees the same text.
    static const BenchChart chart = vorlane::bench::communityChartNear(2000);
    return chart;
}

const BenchChart& chart20k()
{
    static const BenchChart chart = vorlane::bench::repeatedChart(chart2k(), 20000);
    return chart;
}

// Offset of a button digit that starts a tap in the middle of the text.
qsizetype middleTapOffset(const QString& text)
{
    // Starting at the middle keeps at(i - 1) in range: the loop needs i + 1 < size, so the
    // shortest text that enters it has three characters and i = 1. Only a lone digit between
    // separators matches, as the 3 in ",3/"; without one the midpoint is returned.
    for (qsizetype i = text.size() / 2; i + 1 < text.size(); ++i) {
        if (text.at(i) >= u'1' && text.at(i) <= u'8' && (text.at(i - 1) == u',' || text.at(i - 1) == u'/')
            && (text.at(i + 1) == u',' || text.at(i + 1) == u'/'))
            return i;
    }
    return text.size() / 2;
}

void reportPercentiles(benchmark::State& state, std::vector<qint64>& samples)
{
    if (samples.empty())
        return;
    // Sorts the caller's samples in place, so their time order is gone afterwards.
    std::sort(samples.begin(), samples.end());
    // Picks the sample at rank q * size, capped at the last one, and turns nanoseconds into
    // microseconds. With 400 samples the p99 is element 396.
    const auto at = [&samples](double q) {
        return double(samples.at(std::min(samples.size() - 1, size_t(q * double(samples.size()))))) / 1000.0;
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}

// Typing one letter into a tap and deleting it again, alternately.
void oneCharacterEdit(benchmark::State& state, const BenchChart& chart)
{
    const qsizetype at = middleTapOffset(chart.text);
    // The letter goes right behind the digit, turning ",3," into ",3b,".
    const QString edited = QString(chart.text).insert(at + 1, u'b');
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    std::vector<qint64> samples;
    bool flip = false;
    QElapsedTimer timer;
    for (auto _ : state) {
        // Flipping first makes the opening iteration apply the edit, since the index already holds
        // the plain text. From then on each update gets a text that differs from the last, and the
        // samples mix insertions and deletions.
        flip = !flip;
        timer.start();
        index.update(flip ? edited : chart.text, chart.timing, 0.0);
        samples.push_back(timer.nsecsElapsed());
    }
    reportPercentiles(state, samples);
    state.counters["notes"] = chart.notes;
    state.counters["lines"] = double(index.lines().size());
    state.SetLabel(chart.name.toStdString());
}

void BM_OneCharacterEdit2k(benchmark::State& state)
{
    oneCharacterEdit(state, chart2k());
}
BENCHMARK(BM_OneCharacterEdit2k)->Iterations(4000);

void BM_OneCharacterEdit20k(benchmark::State& state)
{
    oneCharacterEdit(state, chart20k());
}
BENCHMARK(BM_OneCharacterEdit20k)->Iterations(400);

// The rescan of the edited line alone, without the passes over the whole index.
void BM_ScanEditedLine2k(benchmark::State& state)
{
    const BenchChart& chart = chart2k();
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    const qsizetype at = middleTapOffset(chart.text);
    // The newlines before the offset give the zero-based line number.
    const int lineIndex = int(chart.text.first(at).count(u'\n'));
    vorlane::timeline::TimelineIndexLine line = index.lines().at(lineIndex);
    vorlane::timeline::TimelineRenderLine render = index.renderLine(lineIndex);
    // A separate copy, so each pass starts from the same state whatever the scan writes into line.
    const vorlane::timeline::TimelineScanState carryIn = line.carryIn;
    const QStringView text = index.lineText(line);
    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        vorlane::timeline::scanLine(&index, &line, &render, text, &carryIn);
        samples.push_back(timer.nsecsElapsed());
    }
    reportPercentiles(state, samples);
    state.counters["line_chars"] = double(text.size());
}
BENCHMARK(BM_ScanEditedLine2k)->Iterations(4000);

// Pasting 100 lines from the chart into its middle, and taking them out again.
void BM_Paste100Lines2k(benchmark::State& state)
{
    const BenchChart& chart = chart2k();
    const QStringList lines = chart.text.split(u'\n');
    const qsizetype middle = lines.size() / 2;
    QStringList pastedLines = lines;
    for (int i = 0; i < 100; ++i)
        pastedLines.insert(middle, lines.at((middle / 2 + i) % lines.size()));
    const QString pasted = pastedLines.join(u'\n');
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    std::vector<qint64> samples;
    bool flip = false;
    QElapsedTimer timer;
    for (auto _ : state) {
        flip = !flip;
        timer.start();
        index.update(flip ? pasted : chart.text, chart.timing, 0.0);
        samples.push_back(timer.nsecsElapsed());
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_Paste100Lines2k)->Iterations(1000);

void BM_FullRebuild2k(benchmark::State& state)
{
    const BenchChart& chart = chart2k();
    TimelineChartIndex index;
    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        index.rebuild(chart.text, chart.timing, 0.0);
        samples.push_back(timer.nsecsElapsed());
    }
    reportPercentiles(state, samples);
    state.counters["notes"] = chart.notes;
}
BENCHMARK(BM_FullRebuild2k)->Iterations(300);

} // namespace
