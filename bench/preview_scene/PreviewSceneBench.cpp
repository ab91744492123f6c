// Update-pass CPU time of the preview stage in a real window, one frame every
// 1/60 s. Run on an X screen with OpenGL (for example under xvfb-run -a); the
// figure is the render thread's CPU time inside the scene root's update pass.
#include "app/services/analysis/AnalysisOverlayFill.h"
#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

using vorlane::preview::scene::PreviewFrameState;

namespace {

double threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

void ensureApp()
{
    static int argc = 1;
    static char name[] = "vorlane_preview_scene_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
    }
}

// CPU time of the synchronisation step (where updatePaintNode runs) per frame.
struct SyncTimer {
    std::mutex mutex;
    std::vector<double> samplesNs;
    std::vector<double> frameSamplesNs; // one synchronisation start to the next, on the render thread
    std::vector<double> swapSamplesNs; // CPU of the stage's own swap handlers
    double startNs = 0.0;
    double cycleNs = 0.0;
    double renderedNs = 0.0;
};

// A generated difficulty: 16 notes a second, taps, each pairs, holds, stars,
// breaks, ex notes, slides with star heads, touches and touch holds.
QList<TimelineNoteMarker> denseChart(int count, bool fireworks = true)
{
    QList<TimelineNoteMarker> notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i) {
        TimelineNoteMarker n;
        n.time = 2.0 + i / 16.0;
        n.insertionIndex = i;
        n.sourceLine = 1 + i / 8;
        n.sourceColumn = 1 + i % 8;
        n.startPosition = 1 + (i * 3) % 8;
        n.endPosition = n.startPosition;
        switch (i % 10) {
        case 0:
        case 1:
            n.kind = QStringLiteral("tap");
            n.each = true;
            n.groupId = i / 2;
            break;
        case 2:
            n.kind = QStringLiteral("hold");
            n.endTime = n.time + 0.5;
            break;
        case 3:
            n.kind = QStringLiteral("tap");
            n.tapStar = true;
            n.isBreak = true;
            break;
        case 4:
            n.kind = QStringLiteral("tap");
            n.isEx = true;
            break;
        case 5: {
            // A straight slide across the stage: 24 path samples, 12 arrows in 6 groups.
            n.kind = QStringLiteral("slide");
            n.slideStartTime = n.time + 0.25;
            n.endTime = n.time + 1.0;
            n.editSlide().segmentStartTimes = { n.slideStartTime };
            n.editSlide().segmentDurations = { 0.75 };
            n.editSlide().editShape().arrowCount = 12;
            QList<QPointF> samples;
            QList<double> angles;
            for (int k = 0; k < 24; ++k) {
                samples.append(QPointF(-200.0 + 400.0 * k / 23.0, 40.0 * ((i / 10) % 3 - 1)));
                angles.append(90.0);
            }
            QList<QList<QPointF>> groups;
            QList<QList<double>> rotations;
            for (int g = 0; g < 6; ++g) {
                groups.append({ QPointF(-180.0 + 60.0 * g, samples.first().y()),
                    QPointF(-150.0 + 60.0 * g, samples.first().y()) });
                rotations.append({ 90.0, 90.0 });
            }
            n.editSlide().editShape().segmentSamplePoints = { samples };
            n.editSlide().editShape().segmentSampleAngles = { angles };
            n.editSlide().editShape().segmentArrowPoints = { groups };
            n.editSlide().editShape().segmentArrowRotations = { rotations };
            break;
        }
        case 6:
            n.kind = QStringLiteral("touch");
            n.touchArea = QStringLiteral("B3");
            n.touchX = vorlane::preview::scene::touchPadCenter(n.touchArea).x();
            n.touchY = vorlane::preview::scene::touchPadCenter(n.touchArea).y();
            n.firework = fireworks && (i / 10) % 4 == 0;
            break;
        case 7:
            n.kind = QStringLiteral("touch_hold");
            n.endTime = n.time + 0.75;
            n.touchArea = QStringLiteral("C");
            n.touchX = 270.0;
            n.touchY = 270.0;
            n.firework = fireworks;
            break;
        default:
            n.kind = QStringLiteral("tap");
            break;
        }
        notes.append(n);
    }
    return notes;
}

// Frames of the runtime-driven stage: `changing` publishes a new playhead each
// frame (every layer runs); otherwise the snapshot stays (the pass is skipped).
// The simulated player's records for the dense chart: a judge event, a pad
// press and a hand trail per note, the events of slides at their ends.
vorlane::AnalysisOverlayData denseOverlay(const QList<TimelineNoteMarker>& notes)
{
    vorlane::AnalysisOverlayData overlay;
    overlay.revision = 1;
    for (const TimelineNoteMarker& n : notes) {
        const bool touchLike = n.kind.text().startsWith(QStringLiteral("touch"));
        const QString area = touchLike ? n.touchArea : QStringLiteral("A%1").arg(n.startPosition);
        const double end = std::max(n.time + 0.05, n.endTime);
        overlay.padPresses.append({ area, n.time, end, {}, n.kind });
        const QPointF at = touchLike ? QPointF(n.touchX, n.touchY)
                                     : QPointF(270, 270) + 240 * vorlane::preview::laneUnitVector(n.startPosition);
        overlay.touchTrails.append(
            { {}, n.kind, n.time - 0.1, end, vorlane::muri::MuriHandPathPoints({ at, QPointF(270, 270) }, 30.0) });
        vorlane::DxJudgeEvent event;
        event.type = n.kind == u"slide" ? 1 : 0;
        event.grade = (int(n.time * 16) % 3) == 0 ? 2 : 1;
        event.startSeconds = n.kind == u"slide" ? n.endTime : n.time;
        event.visibleFromSeconds = event.startSeconds;
        event.noteKey = vorlane::muri::noteIdentityKey(n);
        event.areaName = area;
        overlay.judgeEvents.append(event);
    }
    return overlay;
}

// What the overlay benchmarks switch on.
struct Overlays {
    bool on = false;
    int muriRenderMode = 0;
};

// A real difficulty, its playability analysis as the validation host hands it
// on, and where its densest five seconds begin.
struct RealChart {
    QList<TimelineNoteMarker> notes;
    vorlane::AnalysisOverlayData overlay;
    double densestStart = 0.0;
    std::string name;
};

// The community difficulty with the most notes a second.
const RealChart& densestCommunityDifficulty()
{
    static const RealChart chart = [] {
        RealChart best;
        double bestRate = 0.0;
        const QDir root(QStringLiteral(VORLANE_CHARTS_DIR));
        for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            QFile file(root.filePath(folder + QStringLiteral("/maidata.txt")));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const auto document = vorlane::simai::SimaiDocument::parse(QString::fromUtf8(file.readAll()));
            const auto timing = vorlane::simai::timingMetadataFromDocument(document);
            for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
                QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(it.value().chart, timing).notes;
                if (notes.size() < 100)
                    continue;
                const double span = std::max(notes.constLast().time - notes.constFirst().time, 1.0);
                const double rate = double(notes.size()) / span;
                if (rate > bestRate) {
                    bestRate = rate;
                    best.notes = std::move(notes);
                    best.name = (folder + QStringLiteral(" inote_") + QString::number(it.key())).toStdString();
                }
            }
        }
        if (best.notes.isEmpty())
            return best;
        vorlane::fillAnalysisOverlay(vorlane::muri::analyzeChart(best.notes, {}, nullptr, 0.2), best.overlay);
        best.overlay.revision = 1; // the runtime takes an overlay by its revision
        std::vector<double> times;
        for (const TimelineNoteMarker& note : best.notes)
            times.push_back(note.time);
        std::sort(times.begin(), times.end());
        size_t most = 0;
        for (size_t i = 0, j = 0; i < times.size(); ++i) {
            while (j < times.size() && times[j] < times[i] + 5.0)
                ++j;
            if (j - i > most) {
                most = j - i;
                best.densestStart = times[i];
            }
        }
        return best;
    }();
    return chart;
}

void runFrames(benchmark::State& state, bool changing, int centreMode, int scaleMode, int noteCount = 0,
    double flowSpeed = 7.5, bool fireworks = true, int fireworkStyle = 0, Overlays overlays = {},
    const RealChart* real = nullptr)
{
    ensureApp();
    QQuickWindow window;
    window.resize(720, 720);
    auto* stage = new PreviewQuickSceneRoot(window.contentItem());
    stage->setSize(QSizeF(720, 720));
    PreviewRuntime runtime;
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    runtime.setSkinDirectory(QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"));
    QElapsedTimer loading;
    loading.start();
    while (runtime.frameState()->outlineImage.isNull() && loading.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    runtime.setCenterDisplayMode(centreMode);
    runtime.setScaleMode(scaleMode);
    runtime.setTapFlowSpeed(flowSpeed);
    runtime.setFireworkStyle(fireworkStyle);
    if (real)
        runtime.setTimelineNotes(real->notes);
    else if (noteCount > 0)
        runtime.setTimelineNotes(denseChart(noteCount, fireworks));
    if (overlays.on) {
        vorlane::runtime::ValidationOverlayOptions options;
        options.muriRenderMode = overlays.muriRenderMode;
        options.showJudgeMarkers = true;
        options.showTouchTrail = true;
        options.chartReviewSlideJudgeOverlay = true;
        options.chartReviewTapJudgeOverlay = true;
        options.chartReviewBreakJudgeOverlay = true;
        options.chartReviewTouchJudgeOverlay = true;
        runtime.setValidationOverlayOptions(options);
        runtime.setValidationMarkers(real ? real->overlay : denseOverlay(runtime.frameState()->notes));
    }
    stage->setRuntime(&runtime);

    SyncTimer timer;
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&] {
            timer.startNs = threadCpuNs();
            std::lock_guard lock(timer.mutex);
            if (timer.cycleNs > 0.0)
                timer.frameSamplesNs.push_back(timer.startNs - timer.cycleNs);
            timer.cycleNs = timer.startNs;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::afterSynchronizing, &window,
        [&] {
            const double spent = threadCpuNs() - timer.startNs;
            std::lock_guard lock(timer.mutex);
            timer.samplesNs.push_back(spent);
        },
        Qt::DirectConnection);
    // The stage connects its swap handlers when the shown window binds it, so
    // these two enclose them: their difference is the stage's own swap work.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { timer.renderedNs = threadCpuNs(); }, Qt::DirectConnection);
    window.show();
    QCoreApplication::processEvents();
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [&] {
            const double spent = threadCpuNs() - timer.renderedNs;
            std::lock_guard lock(timer.mutex);
            timer.swapSamplesNs.push_back(spent);
        },
        Qt::DirectConnection);
    if (overlays.on) {
        // The pointer rests over B3: the window's frame-synchronous hover keeps
        // the stage's hover handler, and so the hover disc, busy every frame.
        runtime.setTouchPadAuthoringEnabled(true);
        const QRectF square = vorlane::preview::scene::layoutSquareRect(
            vorlane::preview::scene::frameRectForSize(QSize(720, 720)), runtime.frameState()->layoutSquareScale);
        const QPointF b3 = vorlane::preview::scene::stagePointToPixels(
            vorlane::preview::scene::touchPadCenter(QStringLiteral("B3")), square);
        QCursor::setPos(window.mapToGlobal(b3.toPoint()));
        QCoreApplication::processEvents();
    }

    double playhead = real ? real->densestStart : noteCount > 0 ? 20.0 : 0.0;
    const auto oneFrame = [&] {
        if (changing) {
            playhead += 1.0 / 60.0;
            runtime.setPlayheadSeconds(playhead, true);
        }
        window.update();
        QEventLoop loop;
        QTimer::singleShot(16, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (int i = 0; i < 30; ++i)
        oneFrame();
    {
        std::lock_guard lock(timer.mutex);
        timer.samplesNs.clear();
        timer.frameSamplesNs.clear();
        timer.swapSamplesNs.clear();
    }
    // Per-layer build times from the stage's own profile of each pass.
    QHash<QString, double> layerMs;
    qint64 profiled = 0;
    vorlane::logging::LogSwitches::previewProfileOutput.store(true);
    for (auto _ : state) {
        oneFrame();
        const auto stats = stage->latestFrameStats();
        for (const auto& layer : stats.layers)
            layerMs[layer.name] += layer.buildMilliseconds;
        ++profiled;
    }
    vorlane::logging::LogSwitches::previewProfileOutput.store(false);
    for (auto it = layerMs.constBegin(); it != layerMs.constEnd(); ++it) {
        if (it.value() / double(profiled) >= 0.001)
            state.counters["ms_" + it.key().toStdString()] = it.value() / double(profiled);
    }

    std::vector<double> samples;
    std::vector<double> frames;
    {
        std::lock_guard lock(timer.mutex);
        samples = timer.samplesNs;
        frames = timer.frameSamplesNs;
        if (!timer.swapSamplesNs.empty()) {
            double swapSum = 0.0;
            for (double v : timer.swapSamplesNs)
                swapSum += v;
            state.counters["swap_handlers_ms"] = swapSum / double(timer.swapSamplesNs.size()) / 1e6;
        }
    }
    if (!frames.empty()) {
        double frameSum = 0.0;
        for (double f : frames)
            frameSum += f;
        state.counters["frame_cpu_mean_ms"] = frameSum / double(frames.size()) / 1e6;
    }
    if (samples.empty()) {
        state.SkipWithError("no frames were synchronised");
        return;
    }
    std::sort(samples.begin(), samples.end());
    double sum = 0.0;
    for (double s : samples)
        sum += s;
    state.counters["pass_mean_ms"] = sum / double(samples.size()) / 1e6;
    state.counters["pass_p99_ms"] = samples[std::min(samples.size() - 1, size_t(double(samples.size()) * 0.99))] / 1e6;
    state.counters["frames"] = double(samples.size());
    state.counters["full_passes"] = double(stage->fullPassCount());
    state.counters["outline"] = runtime.frameState()->outlineImage.isNull() ? 0.0 : 1.0;
    const auto presence = stage->layerPresence();
    state.counters["guides"] = presence[6] ? 1.0 : 0.0;
    state.counters["heads"] = presence[13] ? 1.0 : 0.0;
    state.counters["notes"] = double(runtime.frameState()->notes.size());
    if (overlays.on) {
        for (int position : { 4, 5, 7, 16, 17 })
            state.counters["drawn_" + std::string(PreviewQuickSceneRoot::layerName(position))] = presence[position];
        state.counters["drawn_dx_judge"] = presence[18];
    }
}

void BM_UnchangedFrame(benchmark::State& state)
{
    runFrames(state, false, 0, 0);
}
BENCHMARK(BM_UnchangedFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// Background, dim and centre readout rebuilt every frame.
void BM_BackgroundAndCentre(benchmark::State& state)
{
    runFrames(state, true, 6, 3);
}
BENCHMARK(BM_BackgroundAndCentre)->Iterations(300)->Unit(benchmark::kMillisecond);

// The dense chart: about 100 notes on the stage; only the visible ones cost.
void BM_DenseChart(benchmark::State& state)
{
    runFrames(state, true, 0, 0, int(state.range(0)));
}
BENCHMARK(BM_DenseChart)->Arg(3000)->Arg(30000)->Iterations(300)->Unit(benchmark::kMillisecond);

// The slowest flow speed keeps four seconds of notes (about 64) on the stage.
void BM_DenseChartSlowFlow(benchmark::State& state)
{
    runFrames(state, true, 0, 0, int(state.range(0)), 1.0);
}
BENCHMARK(BM_DenseChartSlowFlow)->Arg(3000)->Arg(30000)->Iterations(300)->Unit(benchmark::kMillisecond);

// The dense chart without fireworks, to see what a firework adds.
void BM_DenseChartNoFireworks(benchmark::State& state)
{
    runFrames(state, true, 0, 0, int(state.range(0)), 7.5, false);
}
BENCHMARK(BM_DenseChartNoFireworks)->Arg(3000)->Iterations(300)->Unit(benchmark::kMillisecond);

// Every overlay on over the dense chart: chart review marks, judge effects,
// pad presses, hand trails and the hover disc; mode 1 is the DX style with its
// judge marks and tick trails.
void BM_DenseChartOverlays(benchmark::State& state)
{
    runFrames(state, true, 0, 0, 3000, 7.5, true, 0, Overlays { true, int(state.range(0)) });
}
BENCHMARK(BM_DenseChartOverlays)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// The densest community difficulty over its densest seconds, plain and with
// every overlay from its real analysis (mode 2: the DX style).
void BM_CommunityChart(benchmark::State& state)
{
    const RealChart& chart = densestCommunityDifficulty();
    if (chart.notes.isEmpty()) {
        state.SkipWithError("community charts not found");
        return;
    }
    const int mode = int(state.range(0));
    runFrames(state, true, 0, 0, 0, 7.5, true, 0, Overlays { mode > 0, mode - 1 }, &chart);
    state.SetLabel(chart.name);
    state.counters["pad_presses"] = double(chart.overlay.padPresses.size());
    state.counters["judge_events"] = double(chart.overlay.judgeEvents.size());
    state.counters["start_s"] = chart.densestStart;
    state.counters["chart_end_s"] = chart.notes.constLast().time;
}
BENCHMARK(BM_CommunityChart)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

// The dense chart with the frame pacing switch on: probes, stamps and a profile line a frame.
void BM_DenseChartPacing(benchmark::State& state)
{
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG", "1");
    runFrames(state, true, 0, 0, 3000);
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG");
}
BENCHMARK(BM_DenseChartPacing)->Iterations(300)->Unit(benchmark::kMillisecond);

// A rebuild of the prepared note windows of the dense chart.
void BM_PreparedSceneRebuild(benchmark::State& state)
{
    ensureApp();
    PreviewFrameState frame;
    frame.notes = denseChart(int(state.range(0)));
    if (state.range(1)) {
        frame.analysisOverlay = denseOverlay(frame.notes);
        frame.validationOverlayOptions.showJudgeMarkers = true;
        frame.validationOverlayOptions.showTouchTrail = true;
        frame.validationOverlayOptions.chartReviewTapJudgeOverlay = true;
        frame.validationOverlayOptions.chartReviewBreakJudgeOverlay = true;
        frame.validationOverlayOptions.chartReviewTouchJudgeOverlay = true;
    }
    vorlane::preview::scene::PreparedScene scene;
    for (auto _ : state) {
        ++frame.revision;
        benchmark::DoNotOptimize(scene.sync(frame));
    }
}
BENCHMARK(BM_PreparedSceneRebuild)->Args({ 3000, 0 })->Args({ 3000, 1 })->Unit(benchmark::kMillisecond);

} // namespace
