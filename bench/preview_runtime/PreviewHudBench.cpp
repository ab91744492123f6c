/*
 * Times the preview's HUD text painting into an off-screen image, without a window or scene graph.
 * One frame state and one layout cache serve the whole run, and only the playhead changes between
 * paints.
 */
#include "preview/quick_scene/PreviewQuickHudLayer.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// One HUD paint at 1920 x 1080 with every group shown, layouts cached as in the item.
void BM_HudPaint1920x1080(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "vorlane_preview_hud_bench";
    static char* argv[] = { name, nullptr };
    // The platform variable must be set before the application is constructed, which is when Qt
    // reads it.
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    vorlane::preview::scene::PreviewFrameState frame;
    frame.showDebugInfo = frame.showObjectStatsHud = frame.showChartInfoHud = true;
    frame.chartTitle = QStringLiteral("A song title of some length");
    frame.chartArtist = QStringLiteral("Artist");
    frame.chartDifficulty = QStringLiteral("Master 13+");
    frame.chartDesigner = QStringLiteral("Designer name");
    frame.progressStats.totalNotes = 1200;
    frame.progressStats.combo = 640;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    vorlane::preview::HudLayoutCache cache;
    double second = 0.0;
    for (auto _ : state) {
        // Clears the previous text, which would otherwise build up under the new; this fill is
        // part of the measured time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Moves on by a sixtieth of a second per paint, so the cache meets a new time each round.
        frame.playheadSeconds = (second += 1.0 / 60.0);
        PreviewQuickHudLayer::paintHudText(
            &painter, frame, image.size(), {}, { 0xFFFF, Qt::white, QColor(0, 0, 0, 190) }, cache);
    }
}
BENCHMARK(BM_HudPaint1920x1080)->Unit(benchmark::kMillisecond);

} // namespace
