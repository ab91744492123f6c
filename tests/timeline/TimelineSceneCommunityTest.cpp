/*
 * Builds each community chart's scene twice from the same input, once with overscan 0 as the
 * reference and once with an overscan of one viewport width, and checks that both draw the same
 * slide arrows and grid lines inside the covered band. drawnBetween cuts each scene down to that
 * band and sorts what is left, so the order in which the scenes list their sprites has no effect.
 * Each chart is tried at two zooms and three scroll positions, and running totals show at the end
 * that enough content was compared.
 */
#include "support/CommunityDifficulties.h"
#include "support/TestSupport.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineSceneBuild.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

using namespace vorlane::timeline;

namespace {

using Arrow = std::tuple<double, double, double, QString>;

// The arrows and grid lines a scene draws between content x `low` and `high`, sorted.
std::pair<QList<Arrow>, QList<SceneLine>> drawnBetween(const TimelineSceneState& scene, double low, double high)
{
    QList<Arrow> arrows;
    for (const SceneSprite& arrow : scene.tracks)
        if (arrow.center.x() >= low && arrow.center.x() <= high)
            arrows.append({ arrow.center.x(), arrow.center.y(), arrow.rotation, arrow.sprite });
    // Tuples compare element by element: arrows at the same x are ordered by y, then rotation,
    // then sprite.
    std::sort(arrows.begin(), arrows.end());
    QList<SceneLine> lines;
    for (const SceneLine& line : scene.gridLines)
        if (line.x1 >= low && line.x1 <= high)
            lines.append(line);
    std::sort(lines.begin(), lines.end(), [](const SceneLine& a, const SceneLine& b) { return a.x1 < b.x1; });
    return { arrows, lines };
}

} // namespace

// A scene keeps only what its viewport and overscan can show; there it draws
// every slide arrow and grid line of the whole chart's scene, at the same places.
TEST(TimelineSceneCommunityTest, TheCoveredBandDrawsWhatTheWholeSceneDrawsThere)
{
    VORLANE_REQUIRE_CHARTS();
    constexpr int width = 1200;
    // A skin of one picture: every sprite, slide arrows too, falls back to it.
    QTemporaryDir skin;
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is filled before saving.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(skin.filePath(QStringLiteral("tap.png"))));
    qsizetype arrowsSeen = 0;
    qsizetype linesSeen = 0;
    for (const vorlane::test::CommunityDifficulty& difficulty : vorlane::test::communityDifficulties()) {
        SCOPED_TRACE(difficulty.where);
        TimelineChartIndex index;
        index.rebuild(difficulty.chart, difficulty.timing, 0.0);
        TimelineSceneInput input;
        input.renderState = index.snapshot();
        input.viewportSize = QSize(width, 300);
        input.showSlideTracks = true;
        input.skinDirectory = skin.path();
        input.measureLineBrightness = 1.0;
        for (const double zoom : { 1.0, 0.25 }) {
            input.zoomScale = zoom;
            // Taken after zoomScale is set, because the reachable scroll range belongs to one
            // zoom.
            const int last = maxScroll(computeLayout(input));
            for (const double scroll : { 0.0, last * 0.37, double(last) }) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " scroll " << scroll);
                input.scrollX = scroll;
                input.overscan = 0;
                const TimelineSceneState whole = buildSceneState(input);
                input.overscan = width;
                const TimelineSceneState band = buildSceneState(input);
                // One width of overscan on either side of the view: at scroll 1000 the band runs
                // from timelineLeft - 200 to 3400.
                const double low = scroll + band.timelineLeft - width;
                const double high = scroll + 2.0 * width;
                const auto [wholeArrows, wholeLines] = drawnBetween(whole, low, high);
                const auto [bandArrows, bandLines] = drawnBetween(band, low, high);
                EXPECT_EQ(bandArrows, wholeArrows);
                arrowsSeen += wholeArrows.size();
                linesSeen += wholeLines.size();
                // The loop below indexes both lists by the same i, so a length mismatch has to end
                // the test here.
                ASSERT_EQ(bandLines.size(), wholeLines.size());
                for (qsizetype i = 0; i < wholeLines.size(); ++i) {
                    EXPECT_NEAR(bandLines.at(i).x1, wholeLines.at(i).x1, 1e-6) << i;
                    EXPECT_EQ(bandLines.at(i).color, wholeLines.at(i).color) << i;
                    EXPECT_EQ(bandLines.at(i).y2, wholeLines.at(i).y2) << i;
                }
            }
        }
    }
    // Two empty scenes would also compare equal; these floors keep the test from passing on
    // nothing.
    EXPECT_GT(arrowsSeen, 10000);
    EXPECT_GT(linesSeen, 10000);
}
