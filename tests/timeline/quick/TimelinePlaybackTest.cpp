#include "../../app/runtime/playback/coordinator/CoordinatorFixture.h"

#include "common/ResourceGauge.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/quick/TimelineQuickItem.h"

#include <QFile>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::timeline::TimelineQuickItem;
using vorlane::timeline::TimelineQuickStateBridge;

namespace {

QString demoChart()
{
    QFile file(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The session's coordinator drives the timeline item in a real window; the
// transport clock is stepped by the test one display frame at a time, so
// the figures do not depend on how busy the machine is.
struct TimelinePlaybackTest : CoordinatorFixture {
    QQuickWindow window;
    std::unique_ptr<TimelineQuickItem> item;

    TimelineQuickStateBridge* bridge() { return dynamic_cast<TimelineQuickStateBridge*>(runtime().timeline.bridge); }

    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        ASSERT_NE(bridge(), nullptr);
        const QString text = demoChart();
        ASSERT_FALSE(text.isEmpty());
        services.workspace.loadDocument(text, QString(), 4, vorlane::ChartDocumentOrigin::LocalFile);
        runtime().currentDifficulty = 4;
        coordinator->refreshTimelineFromChart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(runtime().timeline.appliedValid); }, 5000));
        session->setBottomPanelTabAvailable(0, true);
        coordinator->selectBottomPanelTab(0);

        window.resize(400, 240);
        window.setColor(Qt::black);
        item = std::make_unique<TimelineQuickItem>();
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(400, 240));
        item->setStateBridge(bridge());
        bridge()->applyZoomScale(2.0); // the widest zoom crosses the most buckets
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->ready(); }, 5000));
    }
    void TearDown() override
    {
        item.reset();
        CoordinatorFixture::TearDown();
    }

    // One display frame at `second`. The clock then stands there: a tick of the
    // program's own timer while the frame is drawn, late on a busy machine,
    // shows the same second instead of running ahead of the next step.
    void stepTo(double second)
    {
        tickAt(second);
        clock().elapsed.invalidate();
    }

    // Draws one frame and waits for its paint pass.
    void drawFrame()
    {
        const quint64 passes = item->paintPassCount();
        item->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->paintPassCount() > passes; }, 5000));
    }
    int bucket() const
    {
        const double width = item->width();
        return int(std::floor(item->stateBridge()->horizontalScrollValue() / width));
    }
};

TEST_F(TimelinePlaybackTest, TenSecondsOfPlaybackRebuildTheLayersOncePerBucketCrossed)
{
    playFrom(2.0);
    stepTo(2.0);
    coordinator->syncTimelinePlayhead(true);
    drawFrame();
    const quint64 scenes = item->rebuildCount();
    const quint64 layers = item->layerRebuildCount();
    int crossed = 0;
    int last = bucket();
    double lastScroll = bridge()->horizontalScrollValue();
    int moves = 0;
    vorlane::diag::markPresentBaseline();
    for (int frame = 1; frame <= 600; ++frame) {
        stepTo(2.0 + frame / 60.0);
        coordinator->syncTimelinePlayhead(true);
        drawFrame();
        const int now = bucket();
        crossed += now != last ? 1 : 0;
        last = now;
        moves += bridge()->horizontalScrollValue() != lastScroll ? 1 : 0;
        lastScroll = bridge()->horizontalScrollValue();
    }
    EXPECT_GT(moves, 500) << "the view followed the playhead";
    EXPECT_GE(vorlane::diag::presentsSinceBaseline(), 600u) << "every drawn frame counts as a present";
    ASSERT_GE(crossed, 3) << "ten seconds at zoom 2 cross several buckets";
    const qint64 sceneRebuilds = qint64(item->rebuildCount() - scenes);
    RecordProperty("buckets_crossed", crossed);
    EXPECT_LE(std::abs(sceneRebuilds - crossed), 1) << sceneRebuilds << " scene rebuilds, " << crossed << " crossings";
    // Each crossing raises the grid, wave, header and notes revisions, which
    // every one of the six layers draws: six rebuilds a crossing, no more.
    const qint64 layerRebuilds = qint64(item->layerRebuildCount() - layers);
    EXPECT_LE(std::abs(layerRebuilds - 6 * crossed), 6) << layerRebuilds << " layer rebuilds";

    // Paused: the grabbed playhead line lies within a pixel of the bridge's second.
    coordinator->togglePlayback();
    ASSERT_FALSE(clock().playing);
    const auto scene = item->currentSceneState();
    ASSERT_TRUE(scene.playheadLine.visible);
    const double x = scene.playheadLine.x1 - scene.scrollX;
    item->update();
    const QImage image = window.grabWindow();
    const double ratio = window.effectiveDevicePixelRatio();
    double sum = 0.0;
    double weight = 0.0;
    for (int px = int((x - 4) * ratio); px <= int((x + 4) * ratio); ++px) {
        const QColor c = image.pixelColor(QPoint(px, int(200 * ratio)));
        // The playhead colour is warm; weigh each column by how much of it shows.
        const double w = std::max(0, c.red() - c.blue());
        sum += w * (px + 0.5) / ratio;
        weight += w;
    }
    ASSERT_GT(weight, 0.0) << "no playhead near x " << x;
    EXPECT_LE(std::abs(sum / weight - x), 1.0) << "drawn at " << sum / weight << ", scene x " << x;
}

} // namespace
