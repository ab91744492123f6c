#include "chart_parser/GeneratedChart.h"
#include "core/chart/parser/SimaiParser.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace Qt::StringLiterals;

namespace {

void lenientParse(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), false);
    qsizetype notes = 0;
    for (auto _ : state) {
        const SimaiParseResult result = SimaiParser::parseForTimeline(text);
        notes = result.notes.size();
        benchmark::DoNotOptimize(result.notes.constData());
    }
    state.counters["notes"] = double(notes);
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(lenientParse)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void strictParse(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), false);
    for (auto _ : state) {
        const SimaiParseResult result = SimaiParser::parseChart(text, true);
        benchmark::DoNotOptimize(result.notes.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(strictParse)->Arg(2000)->Unit(benchmark::kMillisecond);

void strictReportWithSlides(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), true);
    SimaiParser::parseForTimeline(text); // loads the slide catalogue and fills the geometry cache
    qint32 notes = 0;
    for (auto _ : state) {
        const SimaiValidationReport report = SimaiParser::buildValidationReport(text, SimaiValidationLocale::Chinese);
        notes = report.noteCount;
        benchmark::DoNotOptimize(report.issues.constData());
    }
    state.counters["notes"] = double(notes);
}
BENCHMARK(strictReportWithSlides)->Arg(2000)->Unit(benchmark::kMillisecond);

void lenientParseWithSlides(benchmark::State& state)
{
    const QString text = vorlane::bench::generatedChart(int(state.range(0)), true);
    SimaiParser::parseForTimeline(text);
    for (auto _ : state) {
        const SimaiParseResult result = SimaiParser::parseForTimeline(text);
        benchmark::DoNotOptimize(result.notes.constData());
    }
}
BENCHMARK(lenientParseWithSlides)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
