// The cover session on the GUI thread: applying a layout of four chart frames
// beside one still at the editing size, and one scrub move of the live chart
// frame bound to a shown stage item. Run on an X screen with OpenGL (for
// example under xvfb-run -a).
#include "app/entry/WindowlessMode.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/cover/CoverExportSession.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/SceneFrameRenderer.h"
#include "export/video_export/VideoExportTask.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "support/ScriptedExportEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

// Drives a CoverExportSession as a cover page would, with a scripted engine that offers one
// generated chart. Both benchmarks create the application, then the engine, the request service
// and the playback slot, then the session that points to them, and activate difficulty 5 before
// anything else. One then applies a whole JSON layout and compares it with a single still; the
// other binds a live stage in a shown window and moves its time step by step.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane;

namespace {

// Safe to call from each benchmark, since an existing application is left as it is. The graphics
// choices must precede the first QQuickWindow, and the static argc and argv must last as long as
// the application that refers to them.
void ensureApp()
{
    static int argc = 1;
    static char name[] = "vorlane_cover_session_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
    }
}

// 300 notes over 30 s.
video_export::VideoExportTask denseTask()
{
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    QString text = u"(150){16}"_s;
    for (int i = 0; i < 300; ++i) {
        const int lane = i % 8 + 1;
        // Slides at i = 3, 10, 17 and so on, taps elsewhere. The slide's end is the opposite lane:
        // lane 6 gives (6 + 3) % 8 + 1 = 2.
        text += i % 7 == 3 ? u"%1-%2[4:1],"_s.arg(lane).arg((lane + 3) % 8 + 1) : u"%1,"_s.arg(lane);
    }
    video_export::VideoExportTask task;
    // Just a path for the task; the notes come from the text above, and nothing is written there.
    task.chartPath = QDir::temp().filePath(u"vorlane-cover-bench/maidata.txt"_s);
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    task.notes = SimaiParser::parseForTimeline(text + u"E"_s).notes;
    task.durationSeconds = 30;
    return task;
}

// The one chart of the benchmark, as difficulty 5.
struct OneChartEngine : test::ScriptedExportEngine {
    // The key has to equal the difficulty passed to activatePageSession(), or the session would
    // ask for a chart that this engine does not hold.
    OneChartEngine() { tasks.insert(5, denseTask()); }
};

// Places four visible frames in a two by two grid beside a hidden card. The column comes from i %
// 2 and the row from the integer division i / 2, so i = 2 lands at nx 0.25, ny 0.75 and shows
// second 11. The last frame, at 15 s, is still inside the 30 s chart.
QJsonObject fourFrameLayout()
{
    QJsonArray layers { QJsonObject { { u"key"_s, u"card"_s }, { u"kind"_s, u"card"_s }, { u"visible"_s, false } } };
    for (int i = 0; i < 4; ++i)
        layers.append(QJsonObject { { u"key"_s, u"f%1"_s.arg(i) }, { u"kind"_s, u"chartFrame"_s },
            { u"nx"_s, 0.25 + 0.5 * (i % 2) }, { u"ny"_s, 0.25 + 0.5 * (i / 2) }, { u"sizeFraction"_s, 0.45 },
            { u"visible"_s, true }, { u"frameSeconds"_s, 3.0 + 4 * i } });
    return QJsonObject { { u"kind"_s, u"vorlane-cover-composition"_s }, { u"version"_s, 3 },
        { u"size"_s, QJsonObject { { u"w"_s, 1080 }, { u"h"_s, 1080 } } },
        { u"layout"_s, QJsonObject { { u"layers"_s, layers } } } };
}

// Applying the layout against one still of the same size; the limit is 4 stills + 50 ms.
void BM_ApplyFourChartFrameLayout(benchmark::State& state)
{
    ensureApp();
    OneChartEngine engine;
    UiRequestService requests;
    // Declared before the session, which holds its address, so that it is destroyed after it.
    PlaybackControl* slot = nullptr;
    ui::CoverExportSession session(&engine, &requests, &slot);
    session.activatePageSession(5);
    if (!session.chartFrameAvailable()) {
        state.SkipWithError("no chart frames");
        return;
    }
    const QJsonObject layout = fourFrameLayout();
    // One application outside the timer, so the timed ones replace a layout that is already in
    // place and leave out first-time work.
    session.applyComposition(layout, false);
    double applyMs = 0;
    double stillMs = 0;
    QString error;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        session.applyComposition(layout, false);
        applyMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        // Uses the session's own renderer and the 1080 of the layout's canvas, so both figures
        // come from the same set-up.
        const QImage still = session.frameRenderer()->renderFrame(1080, &error, 5.0);
        stillMs += timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(still.constBits());
    }
    const double n = std::max<double>(1, double(state.iterations()));
    state.counters["apply_ms"] = applyMs / n;
    state.counters["one_still_ms"] = stillMs / n;
    // Reported for comparison and not enforced: an average still of 20 ms gives a limit of 4 * 20
    // + 50 = 130 ms.
    state.counters["limit_ms"] = 4 * stillMs / n + 50;
}
BENCHMARK(BM_ApplyFourChartFrameLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One scrub move: the session call and the event pass it causes on the GUI
// thread, with the live stage shown in a window.
void BM_ScrubMove(benchmark::State& state)
{
    ensureApp();
    OneChartEngine engine;
    UiRequestService requests;
    PlaybackControl* slot = nullptr;
    ui::CoverExportSession session(&engine, &requests, &slot);
    session.activatePageSession(5);
    session.addChartFrameLayer();
    QQuickWindow window;
    window.resize(540, 540);
    // The window's content item is its parent and deletes it with the window, so the code here
    // never does.
    auto* stage = new PreviewQuickSceneRoot(window.contentItem());
    stage->setSize(QSizeF(540, 540));
    window.show();
    session.bindLiveChartScene(stage);
    if (!session.liveChartSceneBound()) {
        state.SkipWithError("the live stage is not bound");
        return;
    }
    // Up to 20 short event passes let the window appear and draw its first frames before timing
    // starts.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    double seconds = 4.0;
    session.cancelActiveLayerInput();
    for (auto _ : state) {
        // Moves by 0.05 s and returns to 4 s once past 25 s, after about 420 moves, so the time
        // stays within the 30 s chart however long the run is.
        seconds = seconds > 25 ? 4.0 : seconds + 0.05;
        session.previewActiveLayerFrameSeconds(seconds);
        // Inside the loop on purpose: the call above may leave work in the event queue, and that
        // belongs to the cost of a move.
        QCoreApplication::processEvents();
    }
    session.commitActiveLayerFrameSeconds();
    // Unbound while both still exist. The window was declared after the session, so it and its
    // stage are destroyed first, and a binding left in place would point to a deleted stage.
    session.unbindLiveChartScene(stage);
}
// The iteration count is left to the library, with at least 2 s of running to even out single slow
// moves.
BENCHMARK(BM_ScrubMove)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);

} // namespace


