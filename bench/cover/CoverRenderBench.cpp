// Chart-frame stills of the stage at 1024, 2048 and 4096 beside one frame of
// the video export's offscreen session at 2048; a 2560 x 1440 cover with two
// chart frames rendered and saved beside its two stills and the save alone.
// Run on an X screen with OpenGL (for example under xvfb-run -a).
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverRenderer.h"
#include "export/cover/SceneFrameRenderer.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/render/PreviewQuickExportSession.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

// Times cover rendering inside one process-wide GUI application that the first benchmark creates.
// Each benchmark calls ensureApp(), bootstraps a SceneFrameRenderer with the chart of denseTask()
// and then goes its own way: it renders stills, hands the renderer's frame state to a video export
// session, or fills the layers of a cover layout and composes it. The plugin imports link the QML
// modules statically, so they have to be present before any scene is loaded.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

// Creates the application on the first call and does nothing on later ones, so every benchmark can
// call it first whatever filter or order is used.
void ensureApp()
{
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "vorlane_cover_render_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        // Both graphics choices come before the first window, since Qt Quick fixes its backend
        // when the scene graph starts.
        vorlane::app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
    }
}

// 300 notes over 30 s: taps round the stage, every fifth a hold, every seventh a slide.
vorlane::video_export::VideoExportTask denseTask()
{
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    // At 150 beats a minute a beat is 0.4 s and a sixteenth is 0.1 s, so 300 steps fill the 30 s
    // set as the duration below. Change the count, the tempo or the duration together.
    QString text = u"(150){16}"_s;
    for (int i = 0; i < 300; ++i) {
        const int lane = i % 8 + 1;
        // The slide test comes first and wins where both match: i = 31 gives 31 % 7 = 3 and 31 % 5
        // = 1 and becomes a slide. A slide ends on the opposite lane, 1 to 5 or 8 to 4.
        if (i % 7 == 3)
            text += u"%1-%2[4:1],"_s.arg(lane).arg((lane + 3) % 8 + 1);
        else if (i % 5 == 1)
            text += u"%1h[8:1],"_s.arg(lane);
        else
            text += u"%1,"_s.arg(lane);
    }
    vorlane::video_export::VideoExportTask task;
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    task.notes = SimaiParser::parseForTimeline(text + u"E"_s).notes;
    task.durationSeconds = 30;
    return task;
}

void BM_Still(benchmark::State& state)
{
    ensureApp();
    SceneFrameRenderer renderer;
    QString error;
    if (!renderer.bootstrap(denseTask(), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Starts well inside the chart and moves on by one 60 fps frame per iteration, so no still
    // repeats the moment before it.
    double seconds = 12.0;
    for (auto _ : state) {
        const QImage still = renderer.renderFrame(int(state.range(0)), &error, seconds);
        seconds += 1.0 / 60.0;
        if (still.isNull()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(still.constBits());
    }
}
// Wall time, so that waiting for the graphics side counts as well as the CPU work of this thread.
BENCHMARK(BM_Still)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSessionFrame2048(benchmark::State& state)
{
    ensureApp();
    // Draws nothing here; it supplies the frame state for the session. Declared first, it also
    // outlives the session.
    SceneFrameRenderer source;
    QString error;
    source.bootstrap(denseTask(), &error);
    vorlane::video_export::PreviewQuickExportSession session;
    session.setFrameSize(QSize(2048, 2048));
    if (!session.initialize(QSurfaceFormat(), nullptr, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // State and revision are set once, and the loop then moves the playhead alone, so an iteration
    // holds no chart preparation.
    session.setFrameState(source.frameStateValue());
    session.setFrameRevision(1);
    double seconds = 12.0;
    for (auto _ : state) {
        session.setPlayhead(false, false, seconds, std::numeric_limits<double>::quiet_NaN());
        seconds += 1.0 / 60.0;
        const QImage frame = session.readbackDirect(&error);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ExportSessionFrame2048)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cover's parts: two 1024 stills, the render with the settle counted
// apart, and the PNG save.
void BM_CoverWithTwoChartFrames(benchmark::State& state)
{
    ensureApp();
    SceneFrameRenderer renderer;
    QString error;
    renderer.bootstrap(denseTask(), &error);
    CoverLayoutModel model;
    CoverLayer* left = model.addChartFrameLayer(5.0);
    CoverLayer* right = model.addChartFrameLayer(9.0);
    for (CoverLayer* layer : { left, right }) {
        layer->setVisible(true);
        layer->setSizeFraction(0.6);
    }
    left->setNx(0.3);
    right->setNx(0.7);
    CoverComposerInputs inputs;
    inputs.coverTemplate = { { u"card"_s, QVariantMap{} } };
    double stillsMs = 0;
    double renderMs = 0;
    double saveMs = 0;
    for (auto _ : state) {
        // One timer is restarted between the parts, so the three sums do not overlap; the
        // benchmark's own time covers all of them together.
        QElapsedTimer timer;
        timer.start();
        // The stills go into the model before the composition, which takes its layers from there.
        // The times match those the layers were created with, 5 s and 9 s.
        model.setLayerImage(left->key(), renderer.renderFrame(1024, &error, 5.0));
        model.setLayerImage(right->key(), renderer.renderFrame(1024, &error, 9.0));
        stillsMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QImage cover = renderCoverComposition(&model, inputs, QSize(2560, 1440), &error);
        renderMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        // A new memory buffer per iteration keeps the disk out of the save time and stops one PNG
        // from being appended to another.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "PNG");
        saveMs += timer.nsecsElapsed() / 1e6;
    }
    // At least 1, so a run without iterations divides by 1 and not by 0. With 5 iterations and 200
    // ms of stills in total, stills_ms is 40.
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["stills_ms"] = stillsMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["save_ms"] = saveMs / n;
}
BENCHMARK(BM_CoverWithTwoChartFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
