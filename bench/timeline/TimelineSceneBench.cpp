#include "TimelineBenchCharts.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineSceneBuild.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>

namespace {

// Fonts need a GUI application; the offscreen platform needs no display.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vorlane_timeline_bench";
    static char* argv[] = { name, nullptr };
    if (QGuiApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

vorlane::timeline::TimelineSceneInput sceneInput(const vorlane::bench::BenchChart& chart, double zoom)
{
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    vorlane::timeline::TimelineSceneInput input;
    input.renderState = index.snapshot();
    input.waveform = vorlane::bench::syntheticWaveform(std::max(1.0, input.renderState.contentEndSecond));
    input.durationSeconds = std::max(1.0, input.renderState.contentEndSecond);
    input.viewportSize = QSize(1600, 300);
    input.overscan = 1600;
    input.zoomScale = zoom;
    input.measureLineBrightness = 1.0;
    input.skinDirectory = vorlane::bench::paintedBenchSkin();
    // The middle of the chart.
    const vorlane::timeline::TimelineLayout layout = vorlane::timeline::computeLayout(input);
    input.scrollX = std::max(0, vorlane::timeline::maxScroll(layout) / 2);
    return input;
}

void buildScene(benchmark::State& state, const vorlane::bench::BenchChart& chart, double zoom)
{
    ensureApplication();
    const vorlane::timeline::TimelineSceneInput input = sceneInput(chart, zoom);
    qsizetype notes = 0;
    for (auto _ : state) {
        const vorlane::timeline::TimelineSceneState scene = vorlane::timeline::buildSceneState(input);
        notes = scene.notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["chart_notes"] = chart.notes;
    state.counters["sprites"] = double(notes);
}

void BM_SceneBuild2k(benchmark::State& state)
{
    static const vorlane::bench::BenchChart chart = vorlane::bench::communityChartNear(2000);
    buildScene(state, chart, state.range(0) / 100.0);
}
BENCHMARK(BM_SceneBuild2k)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_SceneBuild20k(benchmark::State& state)
{
    static const vorlane::bench::BenchChart chart
        = vorlane::bench::repeatedChart(vorlane::bench::communityChartNear(2000), 20000);
    buildScene(state, chart, 1.0);
}
BENCHMARK(BM_SceneBuild20k)->Unit(benchmark::kMillisecond);

} // namespace
