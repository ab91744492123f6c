/*
 * Checks the pixel geometry that computeLayout derives from a scene input, and the conversions
 * between seconds and x positions built on it. The tests fill an input through one helper, compute
 * a layout, and compare it with numbers worked out by hand. The last test also passes input and
 * layout to sceneFrame, then converts through the resulting scene, whose scroll position enters
 * each view-to-second result.
 */
#include "timeline/TimelineLayout.h"
#include "timeline/TimelineSceneState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorlane::timeline;

namespace {

// Chart, duration, waveform and scroll keep their defaults, so a test sets only what it examines.
TimelineSceneInput input(QSize viewport, double zoom = 1.0)
{
    TimelineSceneInput in;
    in.viewportSize = viewport;
    in.zoomScale = zoom;
    return in;
}

TEST(TimelineLayoutTest, LanesFillTheHeightBelowTheHeader)
{
    // Nine lanes share what the 36 px header leaves: at 126 that is 90 px, so 10 px a lane.
    // Heights 20 and 1 are smaller than the header and must give 0, not a negative area, while the
    // scale stays at 0.25.
    const struct {
        int height;
        double laneArea;
        double lane;
        double scale;
    } cases[] = {
        { 81, 45.0, 5.0, 0.25 },
        { 300, 264.0, 264.0 / 9.0, 1.0 },
        { 126, 90.0, 10.0, 0.5 },
        { 20, 0.0, 0.0, 0.25 },
        { 1, 0.0, 0.0, 0.25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const TimelineLayout layout = computeLayout(input(QSize(800, c.height)));
        EXPECT_EQ(layout.timelineLeft, 32);
        EXPECT_EQ(layout.headerHeight, 36);
        EXPECT_EQ(layout.laneCount, 9);
        EXPECT_DOUBLE_EQ(layout.laneAreaHeight, c.laneArea);
        EXPECT_DOUBLE_EQ(layout.laneHeight, c.lane);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
    }
    // 36 px of header plus nine lanes of 5 px, the first case above.
    EXPECT_EQ(minimumViewportHeight(), 81);
}

TEST(TimelineLayoutTest, ZoomAndDurationSetTheScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Pixels per second are 120 times the zoom, but at least 30: zoom 0.1 would give 12 and yields
    // 30. NaN has to land on that minimum too, or it would spread into every coordinate.
    const struct {
        double zoom;
        double pps;
    } zooms[] = { { 1.0, 120.0 }, { 0.1, 30.0 }, { 0.25, 30.0 }, { 2.0, 240.0 }, { nan, 30.0 } };
    for (const auto& z : zooms)
        EXPECT_DOUBLE_EQ(computeLayout(input(QSize(800, 300), z.zoom)).pps, z.pps) << z.zoom;

    // An empty chart: the render state's empty values.
    TimelineSceneInput empty = input(QSize(800, 300));
    TimelineLayout layout = computeLayout(empty);
    // The default chart end is 0, yet the duration is 1. The default content start of -0.5 gets
    // another half second of margin, hence -1.
    EXPECT_DOUBLE_EQ(layout.duration, 1.0);
    EXPECT_DOUBLE_EQ(layout.displayStart, -1.0);
    EXPECT_DOUBLE_EQ(layout.displayEnd, 2.0);

    const auto waveOf = [](double seconds) {
        auto wave = std::make_shared<vorlane::waveform::WaveformData>();
        wave->durationSeconds = seconds;
        return std::shared_ptr<const vorlane::waveform::WaveformData>(wave);
    };
    const struct {
        const char* name;
        double chartEnd;
        double durationSeconds;
        double waveSeconds;
        double duration;
    } durations[] = {
        { "chart only", 12.0, -1.0, -1.0, 12.0 },
        { "no duration set", 12.0, 0.0, -1.0, 12.0 },
        { "track longer", 12.0, 30.0, -1.0, 30.0 },
        { "track shorter", 12.0, 5.0, -1.0, 12.0 },
        { "waveform longer", 12.0, 30.0, 31.5, 31.5 },
        { "empty waveform", 12.0, -1.0, 0.0, 12.0 },
    };
    for (const auto& d : durations) {
        SCOPED_TRACE(d.name);
        TimelineSceneInput in = input(QSize(800, 300));
        in.renderState.chartEndSecond = d.chartEnd;
        // Kept a second below the chart end, so the expected duration can't come from the content
        // end.
        in.renderState.contentEndSecond = d.chartEnd - 1.0;
        in.renderState.contentStartSecond = 0.0;
        in.durationSeconds = d.durationSeconds;
        // A negative length leaves the pointer null; 0.0 still attaches a waveform, which must not
        // shorten the 12 s chart.
        if (d.waveSeconds >= 0.0)
            in.waveform = waveOf(d.waveSeconds);
        layout = computeLayout(in);
        EXPECT_DOUBLE_EQ(layout.duration, d.duration);
        EXPECT_DOUBLE_EQ(layout.displayStart, -0.5);
        EXPECT_DOUBLE_EQ(layout.displayEnd, d.duration + 1.0);
    }
}

// At scroll 0 second 0 lies at the view's centre, and at the end of the scroll
// range the last second does (within a pixel of rounding).
TEST(TimelineLayoutTest, PaddingsBringEverySecondToTheCentre)
{
    // Second row: zoom 0.5 gives 60 px per second, so second 0 lies 32 + 30 = 62 px after the
    // leading pad and the span is 11.5 * 60 = 690. In the third, half the width is 50, less than
    // the 92 px before second 0, so the pad stops at 0.
    const struct {
        int width;
        double zoom;
        double duration;
        int leadingPad;
        int trailingPad;
        int contentWidth;
    } cases[] = {
        // half 400, 32 + 60 to second 0; span (20.5 - -0.5) * 120 = 2520
        { 800, 1.0, 19.5, 308, 400 + 2400 - 2520 - 24, 308 + 2520 + 32 + (400 + 2400 - 2520 - 24) + 24 },
        { 1201, 0.5, 10.0, 600 - 62, 600 + 630 - 690 - 24, (600 - 62) + 690 + 32 + (600 + 630 - 690 - 24) + 24 },
        // narrower than the pads need: the leading pad is 0
        { 100, 1.0, 19.5, 0, 0, 0 + 2520 + 32 + 0 + 24 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TimelineSceneInput in = input(QSize(c.width, 200), c.zoom);
        in.renderState.chartEndSecond = c.duration;
        in.renderState.contentEndSecond = c.duration;
        in.renderState.contentStartSecond = 0.0;
        const TimelineLayout layout = computeLayout(in);
        EXPECT_EQ(layout.leadingPad, c.leadingPad);
        EXPECT_EQ(layout.trailingPad, c.trailingPad);
        EXPECT_EQ(layout.contentWidth, c.contentWidth);
        EXPECT_GE(maxScroll(layout), 0);
        // Centring holds only while neither pad was cut off at 0, which leaves out the 100 px
        // view.
        if (layout.leadingPad > 0 && layout.trailingPad > 0) {
            EXPECT_NEAR(layoutSecondToContentX(layout, 0.0), c.width / 2, 1.0);
            // First row: second 19.5 is at content x 308 + 32 + 20 * 120 = 2740, the scroll range
            // is 3140 - 800 = 2340, and the difference is 400.
            EXPECT_NEAR(layoutSecondToContentX(layout, c.duration) - maxScroll(layout), c.width / 2, 1.0);
        }
    }
    // An empty chart scrolls over its one second; content narrower than the view not at all.
    EXPECT_EQ(maxScroll(computeLayout(input(QSize(4000, 200)))), 120);
    // Filled by hand, so the subtraction 300 - 500 is tested without the pads computeLayout would
    // add.
    TimelineLayout narrow;
    narrow.viewportSize = QSize(500, 100);
    narrow.contentWidth = 300;
    EXPECT_EQ(maxScroll(narrow), 0) << "never negative";
}

TEST(TimelineSceneStateTest, FrameAndCoordinates)
{
    const TimelineSceneState blank;
    EXPECT_FALSE(blank.viewportSize.isValid());
    EXPECT_DOUBLE_EQ(blank.scale, 1.0);
    EXPECT_FALSE(blank.playheadLine.visible);
    EXPECT_FALSE(blank.cursorMark.color.isValid());
    EXPECT_DOUBLE_EQ(blank.centerLine.width, 1.0);
    EXPECT_DOUBLE_EQ(TimelineLayout().scale, 1.0);
    EXPECT_FALSE(TimelineLayout().viewportSize.isValid());

    TimelineSceneInput in = input(QSize(800, 300));
    in.renderState.chartEndSecond = 19.5;
    in.renderState.contentStartSecond = 0.0;
    // Out-of-range values on purpose: the negative scroll and left limit become 0, and a right
    // limit of 0 means the full viewport width. The marker limits are in range and pass through.
    in.scrollX = -5.0;
    in.headerLeftLimit = -3;
    in.headerRightLimit = 0;
    in.headerMarkerLeftLimit = 10;
    in.headerMarkerRightLimit = 700;
    // Outer spaces, the doubled slash, the parent step and the trailing slash all have to go.
    in.skinDirectory = QStringLiteral("  /skins//dx/../sd/ ");
    in.revisions = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const TimelineLayout layout = computeLayout(in);
    TimelineSceneState scene = sceneFrame(in, layout);
    EXPECT_DOUBLE_EQ(scene.scrollX, 0.0);
    EXPECT_EQ(scene.headerLeft, 0);
    EXPECT_EQ(scene.headerRight, 800);
    EXPECT_EQ(scene.headerMarkerLeft, 10);
    EXPECT_EQ(scene.headerMarkerRight, 700);
    EXPECT_EQ(scene.skinDirectory, QStringLiteral("/skins/sd"));
    EXPECT_EQ(scene.revisions, in.revisions);
    EXPECT_EQ(scene.contentWidth, layout.contentWidth);

    // Second 0 at the centre (x 400) at scroll 0; nothing before 0.
    EXPECT_DOUBLE_EQ(secondToContentX(scene, 0.0), 400.0);
    EXPECT_DOUBLE_EQ(viewXToSecond(scene, 400.0), 0.0);
    EXPECT_DOUBLE_EQ(viewXToSecond(scene, 520.0), 1.0);
    // Unclamped, x 0 would be 400 px before second 0, about -3.33 s.
    EXPECT_DOUBLE_EQ(viewXToSecond(scene, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(scene.visibleStart, 0.0);
    EXPECT_DOUBLE_EQ(scene.visibleEnd, 400.0 / 120.0);
    // 1/240 s is half a pixel, so the exact position is 400.5; rounding to even would give 400.
    EXPECT_EQ(secondToContentXRounded(scene, 1.0 / 240.0), 401) << "halves away from zero";
    // Changed on the finished scene: the conversion must read the current scroll, making view x
    // 400 content x 520.
    scene.scrollX = 120.0;
    EXPECT_DOUBLE_EQ(viewXToSecond(scene, 400.0), 1.0);
    EXPECT_EQ(sceneFrame(TimelineSceneInput {}, TimelineLayout {}).skinDirectory, QString());
}

} // namespace
