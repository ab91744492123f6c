/*
 * Times the lenient timeline parse and the validation report, next to a plain comma count over the
 * same text as a floor. Three drivers hold the timed loops, and a thin wrapper binds a driver to
 * one text so that it can be registered by name. Texts are ready before a loop starts: the fixed
 * ones are made on first use and then shared, while the sized ones are made from the range
 * argument at each call. Each driver also stores a counter, so a time can be set against the
 * amount of work behind it.
 */
#include "chart_parser/GeneratedChart.h"
#include "chart_parser/LargestCommunityChart.h"
#include "core/chart/parser/SimaiParser.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace {

// The reference of every figure: one plain pass over the same text that
// counts its commas.
void countCommas(benchmark::State& state, const QString& text)
{
    qsizetype commas = 0;
    for (auto _ : state) {
        // Restarts the count in each iteration, so the counter shows the commas of one pass and
        // not a sum over all passes.
        commas = 0;
        for (const QChar c : text)
            commas += c == u',' ? 1 : 0;
        benchmark::DoNotOptimize(commas);
    }
    state.counters["commas"] = double(commas);
}

void parseLenient(benchmark::State& state, const QString& text)
{
    SimaiParser::parseForTimeline(text); // the catalogue and the geometry cache are warm
    qsizetype notes = 0;
    for (auto _ : state) {
        // The result is destroyed at the end of the iteration, so the figure includes freeing the
        // notes as well as making them.
        const SimaiParseResult result = SimaiParser::parseForTimeline(text);
        notes = result.notes.size();
        benchmark::DoNotOptimize(result.notes.constData());
    }
    state.counters["notes"] = double(notes);
}

void buildReport(benchmark::State& state, const QString& text)
{
    SimaiParser::parseForTimeline(text);
    qint32 notes = 0;
    for (auto _ : state) {
        const SimaiValidationReport report = SimaiParser::buildValidationReport(text, SimaiValidationLocale::Chinese);
        notes = report.noteCount;
        benchmark::DoNotOptimize(report.issues.constData());
    }
    state.counters["notes"] = double(notes);
}

// The reference points into a static and stays valid for the whole run. Without charts the text is
// empty and the benchmarks still run, which a commas counter of 0 reveals.
const QString& largestCommunityDifficulty()
{
    return vorlane::bench::largestCommunityDifficulty().chart;
}

// A local static, so a filtered run builds only the texts it uses. The note count may pass the
// target by one: at 1999 notes a pair such as "2/7" ends the text at 2001.
const QString& mixed2000()
{
    static const QString text = vorlane::bench::mixedDifficulty(2000);
    return text;
}

// Ten times the notes of mixed2000, so a linear parse should take about ten times as long.
const QString& mixed20000()
{
    static const QString text = vorlane::bench::mixedDifficulty(20000);
    return text;
}

// The sixteen shape tokens repeat in turn, so each occurs 125 times, and the text has exactly 2000
// commas.
const QString& slides2000()
{
    static const QString text = vorlane::bench::slideDifficulty(2000);
    return text;
}

void commasMixed2000(benchmark::State& state)
{
    countCommas(state, mixed2000());
}
void parseMixed2000(benchmark::State& state)
{
    parseLenient(state, mixed2000());
}
void reportMixed2000(benchmark::State& state)
{
    buildReport(state, mixed2000());
}
void commasMixed20000(benchmark::State& state)
{
    countCommas(state, mixed20000());
}
void parseMixed20000(benchmark::State& state)
{
    parseLenient(state, mixed20000());
}
void commasSlides2000(benchmark::State& state)
{
    countCommas(state, slides2000());
}
void parseSlides2000(benchmark::State& state)
{
    parseLenient(state, slides2000());
}
// Building this text already walks the slide catalogue, outside the timed loop. Several paths can
// share one comma, so it has fewer commas than notes, and a last group of three can end it at 2002
// notes.
const QString& chainedSlides2000()
{
    static const QString text = vorlane::bench::chainedSlideDifficulty(2000);
    return text;
}
void commasChainedSlides2000(benchmark::State& state)
{
    countCommas(state, chainedSlides2000());
}
void parseChainedSlides2000(benchmark::State& state)
{
    parseLenient(state, chainedSlides2000());
}
void commasLargestCommunity(benchmark::State& state)
{
    countCommas(state, largestCommunityDifficulty());
}
void parseLargestCommunity(benchmark::State& state)
{
    parseLenient(state, largestCommunityDifficulty());
}
void reportLargestCommunity(benchmark::State& state)
{
    buildReport(state, largestCommunityDifficulty());
}

BENCHMARK(commasMixed2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseMixed2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(reportMixed2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(commasMixed20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseMixed20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(commasSlides2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseSlides2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(commasChainedSlides2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseChainedSlides2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(commasLargestCommunity)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseLargestCommunity)->Unit(benchmark::kMicrosecond);
BENCHMARK(reportLargestCommunity)->Unit(benchmark::kMicrosecond);

// The mixed difficulty from 2,500 to 40,000 notes: a linear parse keeps its
// time per note, which the fitted O(N) line and its RMS show.
void parseMixedScaling(benchmark::State& state)
{
    // Not a static: the library may call this function several times while it settles the
    // iteration count, and the text is built again each time, untimed.
    const QString text = vorlane::bench::mixedDifficulty(int(state.range(0)));
    parseLenient(state, text);
    state.SetComplexityN(state.range(0));
}
// Range adds powers of the multiplier between its two ends, not doublings of the first one: the
// sizes are 2500, 4096, 8192, 16384, 32768 and 40000.
BENCHMARK(parseMixedScaling)
    ->RangeMultiplier(2)
    ->Range(2500, 40000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The older generated difficulties, kept for comparison with earlier figures.
void lenientParse(benchmark::State& state)
{
    // The temporary text lives until parseLenient returns, so the reference stays valid through
    // the loop.
    parseLenient(state, vorlane::bench::generatedChart(int(state.range(0)), false));
}
BENCHMARK(lenientParse)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// With slides on, every third group is a slide token.
void strictReportWithSlides(benchmark::State& state)
{
    buildReport(state, vorlane::bench::generatedChart(int(state.range(0)), true));
}
BENCHMARK(strictReportWithSlides)->Arg(2000)->Unit(benchmark::kMillisecond);

void lenientParseWithSlides(benchmark::State& state)
{
    parseLenient(state, vorlane::bench::generatedChart(int(state.range(0)), true));
}
BENCHMARK(lenientParseWithSlides)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
