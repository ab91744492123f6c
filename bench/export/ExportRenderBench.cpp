// Render plus readback of one export frame of a 300-note chart moment through
// the OpenGL export session, with direct and with pixel-pack-buffer readback.
// Run on an X screen with OpenGL (for example under xvfb-run -a); each frame
// moves the playhead on by 1/60 s.
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/render/PreviewQuickExportSession.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <memory>

using vorlane::video_export::PreviewQuickExportSession;

namespace {

// Makes the process's one QGuiApplication on the first call and does nothing on later ones, so a
// benchmark that is run again can call it freely. It must come before the export session, which
// needs a running GUI application.
void ensureApp()
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. The array ends in a null pointer that argc does not count.
    static int argc = 1;
    static char name[] = "vorlane_export_render_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        // The scene graph and graphics API choices have to be made before the first Qt Quick
        // window exists; setting them later has no effect.
        vorlane::app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
    }
}

// 300 notes over 30 s: taps round the stage, every fifth a hold, every seventh a slide.
QString denseChart()
{
    // At 150 BPM a measure of four beats lasts 1.6 s, and {16} splits it into steps of 0.1 s, so
    // 300 steps give the 30 s.
    QString text = QStringLiteral("(150){16}");
    for (int i = 0; i < 300; ++i) {
        const int lane = i % 8 + 1;
        // The slide test comes first and wins where both match: i = 31 fits 31 % 7 == 3 and 31 % 5
        // == 1 and becomes a slide. The end lane lies opposite the start: i = 3 gives lane 4 and
        // writes 4-8[4:1].
        if (i % 7 == 3)
            text += QStringLiteral("%1-%2[4:1],").arg(lane).arg((lane + 3) % 8 + 1);
        else if (i % 5 == 1)
            text += QStringLiteral("%1h[8:1],").arg(lane);
        else
            text += QStringLiteral("%1,").arg(lane);
    }
    return text + QStringLiteral("E");
}

// Builds the frame state from the skin's textures and the parsed notes. The asset directory
// override is set before the skin is loaded.
vorlane::preview::scene::PreviewFrameState chartState()
{
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    const auto skin = vorlane::preview::runtime::PreviewSceneAssetLoader::load(
        QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"), vorlane::preview::runtime::PreviewOutlineVariant::Line, 1,
        QString(), vorlane::preview::runtime::PreviewOutlineImageMode::Plain);
    vorlane::preview::scene::PreviewFrameState state;
    state.noteTextures = skin.noteTextures;
    state.judgeTextTextures = skin.judgeTextTextures;
    state.effectTextures = skin.effectTextures;
    state.notes = SimaiParser::parseForTimeline(denseChart()).notes;
    state.revision = 1;
    return state;
}

// Shared body of the four benchmarks. Setup, chart parsing and skin loading happen before the
// timed loop, so an iteration holds the playhead move, the draw, the readback and the summing of
// timings.
void renderFrames(benchmark::State& bench, QSize size, bool pixelPack)
{
    ensureApp();
    PreviewQuickExportSession session;
    session.setFrameSize(size);
    QString error;
    if (!session.initialize(QSurfaceFormat(), nullptr, &error)) {
        bench.SkipWithError(qPrintable(error));
        return;
    }
    const auto state = chartState();
    session.setFrameState(state);
    session.setFrameRevision(1);
    bench.counters["notes"] = double(state.notes.size());
    // Starts inside the chart, where notes are already on screen. Frame n is drawn at 12 + n/60 s,
    // so frame 60 stands at 13.0 whatever the real frame rate is.
    double playhead = 12.0;
    double renderNs = 0;
    double syncNs = 0;
    double readbackNs = 0;
    for (auto _ : bench) {
        session.setPlayhead(true, false, playhead, std::numeric_limits<double>::quiet_NaN());
        playhead += 1.0 / 60.0;
        QImage image;
        bool ok = false;
        // The two paths report success differently: the pixel-pack step through its return value,
        // the direct one through an image that is not null.
        if (pixelPack) {
            bool ready = false;
            ok = session.renderWithPboReadback(&image, &ready, false, &error);
        } else {
            image = session.readbackDirect(&error);
            ok = !image.isNull();
        }
        if (!ok) {
            bench.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
        // Stage timings are read after every frame and added up, since the counters below show
        // averages over the run.
        renderNs += double(session.stageTimings().renderNs);
        syncNs += double(session.stageTimings().syncNs);
        readbackNs += double(session.stageTimings().readbackNs);
    }
    // The lower bound of 1 keeps the divisions defined when no iteration was counted. A sum of
    // 250,000,000 ns over 50 frames becomes 5 ms.
    const double frames = std::max<double>(1, double(bench.iterations()));
    bench.counters["render_ms"] = renderNs / frames / 1e6;
    bench.counters["sync_ms"] = syncNs / frames / 1e6;
    // Pixel-pack steps time the whole step, the draw included.
    bench.counters["readback_ms"] = readbackNs / frames / 1e6;
    bench.counters["fps"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
}

void BM_Direct1080x1080(benchmark::State& state)
{
    renderFrames(state, QSize(1080, 1080), false);
}
void BM_PixelPack1080x1080(benchmark::State& state)
{
    renderFrames(state, QSize(1080, 1080), true);
}
void BM_Direct1920x1080(benchmark::State& state)
{
    renderFrames(state, QSize(1920, 1080), false);
}
void BM_PixelPack1920x1080(benchmark::State& state)
{
    renderFrames(state, QSize(1920, 1080), true);
}

// Wall time is what counts here, because time spent waiting for the GPU may not show up as CPU
// time. It also makes the fps counter a rate per real second.
BENCHMARK(BM_Direct1080x1080)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PixelPack1080x1080)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Direct1920x1080)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PixelPack1920x1080)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
