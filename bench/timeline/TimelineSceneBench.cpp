/*
 * Measures how long buildSceneState takes on the CPU, with no window and nothing drawn. Each
 * benchmark makes a chart, turns it into a scene input through sceneInput outside the timed loop,
 * and then builds the scene from that same input again and again. The runs vary chart size, zoom
 * and the length of a single slide. The GUI application has to exist before the first scene is
 * built, so ensureApplication comes first in each path.
 */
#include "TimelineBenchCharts.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineSceneBuild.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Fonts need a GUI application; the offscreen platform needs no display.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vorlane_timeline_bench";
    static char* argv[] = { name, nullptr };
    // Only one application object may exist in a process, so a second call does nothing. The
    // object is left alive until the process exits.
    if (QGuiApplication::instance() == nullptr) {
        // Qt reads this variable while the application is constructed, so it has to be set before
        // the next line.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// Indexes the chart and fills the input for a 1600 x 300 view. The scroll position is set last,
// because it comes from the layout of the other fields.
vorlane::timeline::TimelineSceneInput sceneInput(
    const vorlane::bench::BenchChart& chart, double zoom, bool withWaveform = true)
{
    TimelineChartIndex index;
    index.update(chart.text, chart.timing, 0.0);
    vorlane::timeline::TimelineSceneInput input;
    input.renderState = index.snapshot();
    if (withWaveform)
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
    // Lives outside the loop so that the counter below can report the last build. Passing it to
    // DoNotOptimize keeps the build from being dropped as unused work.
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
    // The library may call this function several times while it settles on an iteration count; the
    // static chart is made only once.
    static const vorlane::bench::BenchChart chart = vorlane::bench::communityChartNear(2000);
    // The argument is the zoom in percent: 100 gives 1.0 and 25 gives 0.25.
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

// One slide lasting 1 s, an hour, 55 hours or 31 years, viewed at its start
// and in its middle: the scene holds the viewport's arrows and measures alone.
void BM_SceneBuildLongSlide(benchmark::State& state)
{
    ensureApplication();
    // At 120 beats a minute a whole note lasts 2 seconds, so [1:1800] is 3600 s, an hour, and
    // [1:100000] is 200000 s, about 55 hours. The last entry gives its 1E9 seconds directly.
    static const QString lengths[] = { u"[4:2]"_s, u"[1:1800]"_s, u"[1:100000]"_s, u"[1#1E9]"_s };
    vorlane::bench::BenchChart chart;
    chart.text = u"(120){4}1-5"_s + lengths[state.range(0)] + u",\nE\n"_s;
    chart.notes = 2;
    // No waveform here: it would have to be made for the slide's whole length, up to 31 years.
    vorlane::timeline::TimelineSceneInput input = sceneInput(chart, 1.0, false);
    // The second argument picks the view: 0 goes to the start, 1 keeps the middle position that
    // sceneInput worked out.
    input.scrollX = state.range(1) == 0 ? 0.0 : input.scrollX;
    qsizetype drawn = 0;
    for (auto _ : state) {
        const vorlane::timeline::TimelineSceneState scene = vorlane::timeline::buildSceneState(input);
        drawn = scene.tracks.size() + scene.gridLines.size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["arrows_and_lines"] = double(drawn);
}
// The product of both lists gives eight runs, each of the four lengths at both positions.
BENCHMARK(BM_SceneBuildLongSlide)->ArgsProduct({ { 0, 1, 2, 3 }, { 0, 1 } })->Unit(benchmark::kMillisecond);

} // namespace
