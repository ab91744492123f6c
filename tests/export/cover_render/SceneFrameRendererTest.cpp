/*
 * Drives a SceneFrameRenderer through refusal, bootstrap and still rendering, then checks how a
 * cover layout becomes a chart frame snapshot. demoTask builds the input from the demo chart, and
 * the tests hand it to bootstrap before they ask for pictures. bootstrap fills a frame state whose
 * address stays the same, and renderFrame moves the playhead in it, so results are read through
 * frameState as well as from the returned image. The snapshot test needs no renderer, just a
 * CoverLayoutModel.
 */
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/SceneFrameRenderer.h"

#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/VideoExportTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;
using vorlane::video_export::VideoExportTask;

namespace {

// The demo chart's notes with the built-in skin the build draws.
VideoExportTask demoTask()
{
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    VideoExportTask task;
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    QFile chart(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt"));
    EXPECT_TRUE(chart.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(chart.readAll());
    // The 9 is the length of "&inote_2=", so start lands on the first character after the equals
    // sign. The slice then ends right before "&lv_4", and the parser sees just the text between
    // the two markers.
    const qsizetype start = text.indexOf(u"&inote_2="_s) + 9;
    task.notes = SimaiParser::parseForTimeline(text.mid(start, text.indexOf(u"&lv_4"_s) - start)).notes;
    EXPECT_FALSE(task.notes.isEmpty());
    task.durationSeconds = 30.0;
    // These three lie outside the ranges the frame state takes: 40 comes back as 10, -3 as 1 and
    // 0.33 as 0.5. The bootstrap test relies on that, so in-range values here would break its
    // expectations.
    task.tapFlowSpeed = 40;
    task.touchFlowSpeed = -3;
    task.layoutSquareScale = 0.33;
    return task;
}

// Counts pixels with alpha above 0: a fully transparent picture gives 0, and faint edge pixels
// count as much as solid ones.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(SceneFrameRenderer, RefusesStillsUntilASkinLoads)
{
    SceneFrameRenderer renderer;
    QString error;
    EXPECT_FALSE(renderer.prepareFrame(256, &error, 1.0));
    EXPECT_EQ(error, u"scene frame renderer not bootstrapped"_s);
    EXPECT_TRUE(renderer.renderFrame(256, &error, 1.0).isNull());
    EXPECT_EQ(renderer.captureReadinessError(), u"capture window has not been created"_s);

    VideoExportTask broken = demoTask();
    QTemporaryDir empty;
    // The folder exists but holds no images, and the notes stay valid, so the refusal comes from
    // the skin alone.
    broken.skinDirectory = empty.path();
    EXPECT_FALSE(renderer.bootstrap(broken, &error));
    EXPECT_EQ(error, u"failed to load chart skin assets"_s);
    EXPECT_EQ(renderer.bootstrapCount(), 0u);
}

TEST(SceneFrameRenderer, BootstrapFillsOneFrameStateAndCountsItself)
{
    SceneFrameRenderer renderer;
    // Taken before the first bootstrap and read through to the end, so the renderer must refill
    // this object and not replace it.
    vorlane::preview::scene::PreviewFrameState* state = renderer.frameState();
    VideoExportTask task = demoTask();
    QString error;
    ASSERT_TRUE(renderer.bootstrap(task, &error)) << qPrintable(error);
    const auto firstCache = state->progressStatsCache;
    EXPECT_NE(firstCache, nullptr);
    EXPECT_EQ(state->notesGeneration, 1u);
    EXPECT_EQ(state->notes.size(), task.notes.size());
    EXPECT_DOUBLE_EQ(state->tapFlowSpeed, 10);
    EXPECT_DOUBLE_EQ(state->touchFlowSpeed, 1);
    EXPECT_DOUBLE_EQ(state->layoutSquareScale, 0.5);
    EXPECT_FALSE(state->showTimestamp);
    EXPECT_FALSE(state->externalStageMediaActive);
    EXPECT_FALSE(state->noteTextures.tap.isNull());
    EXPECT_DOUBLE_EQ(renderer.durationSeconds(), 30);

    // Bad durations count as none; a second bootstrap keeps the address and
    // installs a fresh statistics cache one generation on.
    for (const double duration : { -4.0, std::numeric_limits<double>::quiet_NaN() }) {
        task.durationSeconds = duration;
        ASSERT_TRUE(renderer.bootstrap(task, &error));
        EXPECT_DOUBLE_EQ(renderer.durationSeconds(), 0) << duration;
    }
    EXPECT_EQ(renderer.frameState(), state);
    // One bootstrap above and two in the loop: 1 + 2 = 3.
    EXPECT_EQ(state->notesGeneration, 3u);
    EXPECT_NE(state->progressStatsCache, firstCache);

    // A later skin failure refuses stills and leaves the frame state for the live stage.
    QTemporaryDir empty;
    task.skinDirectory = empty.path();
    EXPECT_FALSE(renderer.bootstrap(task, &error));
    EXPECT_FALSE(renderer.isBootstrapped());
    EXPECT_EQ(state->notes.size(), demoTask().notes.size());
}

TEST(SceneFrameRenderer, StillsAreSquareClampedAndShowTheNotesWithoutAWindow)
{
    SceneFrameRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.bootstrap(demoTask(), &error)) << qPrintable(error);
    // Right after the first bootstrap: no exposure to wait for.
    const QImage first = renderer.renderFrame(512, &error, 0.0);
    ASSERT_EQ(first.size(), QSize(512, 512)) << qPrintable(error);
    EXPECT_EQ(first.format(), QImage::Format_ARGB32);
    EXPECT_TRUE(renderer.isCaptureReady()) << qPrintable(renderer.captureReadinessError());
    EXPECT_EQ(renderer.frameState()->playheadSeconds, 0.0);

    // Notes on their way at 2.3 s differ from the picture at 0.
    const QImage later = renderer.renderFrame(512, &error, 2.3);
    ASSERT_EQ(later.size(), QSize(512, 512)) << qPrintable(error);
    EXPECT_DOUBLE_EQ(renderer.frameState()->playheadSeconds, 2.3);
    EXPECT_GT(opaquePixels(later), 0);
    // QImage compares pixels, so this fails if the playhead moved in the state but the picture was
    // not drawn again.
    EXPECT_NE(later, first);
    later.save(QCoreApplication::applicationDirPath() + u"/cover_render_pictures/chart_frame_2300ms.png"_s);

    struct Case {
        int asked, side;
    };
    for (const Case& c : { Case{ 0, 16 }, Case{ -5, 16 }, Case{ 5000, 4096 } }) {
        const QImage image = renderer.renderFrame(c.asked, &error, 1.0);
        EXPECT_EQ(image.size(), QSize(c.side, c.side)) << c.asked << " " << qPrintable(error);
    }
    // A QWindow has no handle until its platform window is created, so window objects may exist
    // here but none may have reached the windowing system.
    for (QWindow* window : QGuiApplication::allWindows())
        EXPECT_EQ(window->handle(), nullptr);
}

TEST(SceneFrameRenderer, SnapshotListsVisibleChartFramesInStoredOrder)
{
    CoverLayoutModel model;
    EXPECT_TRUE(captureChartFrameSnapshot(model, u"card"_s, -2).layers.isEmpty());
    CoverLayer* a = model.addChartFrameLayer(3.5);
    // Stored between the two visible layers, so the snapshot has to skip it without disturbing
    // their order.
    CoverLayer* hidden = model.addChartFrameLayer(1.0);
    // Asked for a time before the chart: listed at 0.
    CoverLayer* b = model.addChartFrameLayer(-4.0);
    a->setVisible(true);
    b->setVisible(true);
    hidden->setVisible(false);
    b->setZ(50);
    const CoverChartFrameSnapshot snapshot = captureChartFrameSnapshot(model, b->key(), -2);
    const QList<QPair<QString, double>> expected{ { a->key(), 3.5 }, { b->key(), 0.0 } };
    EXPECT_EQ(snapshot.layers, expected);
    EXPECT_EQ(snapshot.activeLayerKey, b->key());
    // The -2 passed in does not come through: the active time is 0, like the time listed for b.
    EXPECT_DOUBLE_EQ(snapshot.activeSeconds, 0);
}

} // namespace
