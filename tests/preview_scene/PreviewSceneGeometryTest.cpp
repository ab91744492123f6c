/*
 * Checks the free functions that turn chart positions into places on the preview stage, a 540 by
 * 540 square with its centre at (270, 270) and y pointing down. Each case passes literal input and
 * shares no state, so order does not matter. The lane vectors are first proven against the clock
 * angles of the buttons and then serve as expected values for the judgement text. Computed
 * coordinates are compared within a tolerance, while wrapped numbers, labels and failure values
 * must match exactly.
 */
#include "preview/quick_scene/PreviewSceneGeometry.h"

#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::preview::scene;

namespace {

// The four numbers are checked one by one and without aborting, so a failing table row shows which
// part is off and the remaining rows still run.
void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

} // namespace

TEST(StageGeometry, PlayAreaSquareAndPixelMapping)
{
    // The square's side is the shorter frame side times the scale, centred: 600 * 0.95 = 570, so x
    // = (1000 - 570) / 2 = 215 and y = 15. The scale is limited at both ends: 0.3 is raised to 0.5
    // and gives 300, 1.4 is cut to 1 and gives 600.
    const struct {
        QSize size;
        double scale;
        QRectF square;
    } cases[] = {
        { QSize(1000, 600), 0.97, QRectF(215, 15, 570, 570) }, // 0.97 snaps to 0.95
        { QSize(1000, 600), 0.3, QRectF(350, 150, 300, 300) },
        { QSize(1000, 600), 1.4, QRectF(200, 0, 600, 600) },
        { QSize(1920, 1080), 1.0, QRectF(420, 0, 1080, 1080) },
        { QSize(0, 0), 1.0, QRectF(0, 0, 1, 1) },
    };
    for (const auto& c : cases)
        expectRect(layoutSquareRect(frameRectForSize(c.size), c.scale), c.square, "square");

    EXPECT_EQ(frameRectForSize(QSize(0, 0)), QRectF(0, 0, 1, 1));
    // Each side is held to at least 1 on its own, which keeps later divisions by the size defined.
    // A width of 1.5 comes out as 1, not rounded up to 2.
    EXPECT_EQ(frameRectForSize(QSizeF(1.5, 300)), QRectF(0, 0, 1, 300));

    const QRectF square(420, 0, 1080, 1080);
    // The factor is 1080 / 540 = 2. Lengths are only scaled, while points also get the square's
    // offset: 270 * 2 + 420 = 960.
    EXPECT_DOUBLE_EQ(stageLengthToPixels(square, 10), 20.0); // k = 2
    EXPECT_EQ(stagePointToPixels(QPointF(270, 270), square), QPointF(960, 540));
    EXPECT_EQ(stagePointToPixels(QPointF(0, 540), square), QPointF(420, 1080));
}

TEST(StageGeometry, ButtonsAndAngles)
{
    // Buttons run from 1 to 8, so a multiple of 8 becomes 8 and not 0, and negative numbers count
    // backwards: -1 gives 7.
    const struct {
        int n;
        int wrapped;
    } wraps[] = { { 0, 8 }, { -8, 8 }, { 17, 1 }, { 9, 1 }, { -1, 7 }, { 8, 8 }, { 1, 1 } };
    for (const auto& w : wraps)
        EXPECT_EQ(wrapButton(w.n), w.wrapped) << w.n;

    EXPECT_DOUBLE_EQ(buttonAngleDegrees(1), 22.5);
    EXPECT_DOUBLE_EQ(buttonAngleDegrees(8), 337.5);
    // Unlike wrapButton, the angle function does not wrap: 9 gives 0 and not the 22.5 of button 1.
    // Inside the range the angle is (n - 0.5) * 45.
    EXPECT_DOUBLE_EQ(buttonAngleDegrees(9), 0.0);
    EXPECT_DOUBLE_EQ(buttonPositionAngleDegrees(1.5), 45.0);

    // Button 1 lies up and to the right; the vector matches its clock angle.
    for (int b = 1; b <= 8; ++b) {
        const QPointF v = vorlane::preview::laneUnitVector(b);
        // Clock angles start at 12 o'clock and grow clockwise, and y points down, hence sine for x
        // and negated cosine for y.
        const double clock = buttonAngleDegrees(b) * M_PI / 180.0;
        EXPECT_NEAR(v.x(), std::sin(clock), 1e-12) << b;
        EXPECT_NEAR(v.y(), -std::cos(clock), 1e-12) << b;
    }
    EXPECT_EQ(vorlane::preview::laneUnitVector(0), QPointF(0, 0));
    EXPECT_EQ(vorlane::preview::laneUnitVector(9), QPointF(0, 0));
}

TEST(StageGeometry, SensorsAndHitTest)
{
    // A1 sits 200 units from the centre at 22.5 degrees: 270 + 200 * sin(22.5) = 346.54. D and E
    // pads lie half a button step earlier, so D1 is straight up at distance 205 and E5 straight
    // down at 155.
    const QPointF a1 = sensorCenter(u'A', 1);
    EXPECT_NEAR(a1.x(), 346.5367, 1e-3);
    EXPECT_NEAR(a1.y(), 85.2241, 1e-3);
    EXPECT_NEAR(sensorCenter(u'D', 1).x(), 270.0, 1e-9);
    EXPECT_NEAR(sensorCenter(u'D', 1).y(), 65.0, 1e-9);
    EXPECT_NEAR(sensorCenter(u'e', 5).x(), 270.0, 1e-9);
    EXPECT_NEAR(sensorCenter(u'E', 5).y(), 425.0, 1e-9);
    EXPECT_EQ(sensorCenter(u'C', 42), QPointF(270, 270));
    // (0, 0) stands for no such pad. A number of 9 is refused here, whereas sensorLabel below
    // wraps 11 to 3.
    EXPECT_EQ(sensorCenter(u'F', 1), QPointF(0, 0));
    EXPECT_EQ(sensorCenter(u'A', 9), QPointF(0, 0));
    EXPECT_EQ(sensorLabel(u'E', 11), QStringLiteral("E3"));

    // Pad names are read without regard to case or surrounding blanks, and C is accepted with or
    // without a digit.
    EXPECT_EQ(touchPadCenter(QStringLiteral("b3 ")), sensorCenter(u'B', 3));
    EXPECT_EQ(touchPadCenter(QStringLiteral("C1")), QPointF(270, 270));
    for (const char* invalid : { "B9", "B", "BB", "", "X1" })
        EXPECT_EQ(touchPadCenter(QString::fromLatin1(invalid)), QPointF(0, 0)) << invalid;
    EXPECT_EQ(touchPadCenter(QStringLiteral("c")), QPointF(270, 270));

    const struct {
        QPointF point;
        const char* pad;
    } hits[] = {
        { QPointF(270, 300), "C" },
        { QPointF(270, 65), "D1" },
        { QPointF(20, 20), "" },
        { sensorCenter(u'B', 6) + QPointF(37, 0), "B6" }, // just inside 38
        { sensorCenter(u'A', 2) + QPointF(0.5, 0.5), "A2" },
        { sensorCenter(u'E', 4), "E4" },
    };
    for (const auto& h : hits)
        EXPECT_EQ(touchPadAtPoint(h.point), QString::fromLatin1(h.pad)) << h.point.x() << "," << h.point.y();
    // Each sensor centre finds itself, so the nearest sensor wins over the earlier letters.
    for (const QChar letter : { u'A', u'B', u'D', u'E' }) {
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(touchPadAtPoint(sensorCenter(letter, n)), sensorLabel(letter, n));
    }
}

TEST(StageGeometry, PositionKeys)
{
    // Coordinates are rounded to thousandths, x in the upper 32 bits and y in the lower: -0.4
    // becomes 0 and 1234.5 becomes 1235. Points closer than that share a key.
    EXPECT_EQ(pointKey(QPointF(-0.0004, 1.2345)), std::uint64_t(1235));
    // The negative y goes through a 32-bit unsigned value first; widened directly, its sign bits
    // would overwrite the x half.
    EXPECT_EQ(pointKey(QPointF(1.0, -1.0)), (std::uint64_t(1000) << 32) | std::uint64_t(std::uint32_t(-1000)));
    EXPECT_NE(pointKey(QPointF(1, 2)), pointKey(QPointF(2, 1)));

    TimelineNoteMarker byPoint;
    byPoint.touchX = 100.0;
    byPoint.touchY = 200.0;
    EXPECT_EQ(touchPlacementKey(byPoint), pointKey(QPointF(100, 200)));
    TimelineNoteMarker lower;
    lower.touchArea = QStringLiteral("b3");
    TimelineNoteMarker upper;
    upper.touchArea = QStringLiteral("B3");
    EXPECT_EQ(touchPlacementKey(lower), touchPlacementKey(upper));
    // The top bit marks a key made from a pad name. The point (100, 200) leaves it clear, since
    // 100000 is far below 2^31.
    EXPECT_TRUE(touchPlacementKey(upper) >> 63);
    EXPECT_FALSE(touchPlacementKey(byPoint) >> 63);
}

TEST(StageGeometry, BackgroundImageRects)
{
    const QRectF frame(0, 0, 200, 200);
    // The image is twice as wide as high. Fitting scales by 0.2 to 200 by 100; filling scales by
    // 0.4 to 400 by 200 and lets 100 units hang over on each side. The source stays the whole
    // image in all modes.
    const struct {
        int mode;
        QRectF target;
    } cases[] = {
        { 1, QRectF(0, 50, 200, 100) },
        { 0, QRectF(-100, 0, 400, 200) },
        { 3, QRectF(-100, 0, 400, 200) },
        { 2, QRectF(0, 50, 200, 100) },
    };
    for (const auto& c : cases) {
        const auto [target, source] = backgroundImageRects(QSize(1000, 500), frame, c.mode);
        expectRect(target, c.target, "target");
        EXPECT_EQ(source, QRectF(0, 0, 1000, 500));
    }
    // Square fit inside a wide frame keeps to the centred square.
    const auto wide = backgroundImageRects(QSize(1000, 500), QRectF(0, 0, 400, 200), 2).first;
    expectRect(wide, QRectF(100, 50, 200, 100), "square fit");
    const auto empty = backgroundImageRects(QSize(), frame, 1);
    EXPECT_TRUE(empty.first.isNull());
    EXPECT_TRUE(empty.second.isNull());
}

TEST(StageGeometry, JudgeTextPlacements)
{
    JudgeTextPlacement p;
    ASSERT_TRUE(touchJudgePlacement(QStringLiteral("C"), 1, &p));
    EXPECT_DOUBLE_EQ(p.x, 270.0);
    EXPECT_DOUBLE_EQ(p.y, 270.0);
    EXPECT_DOUBLE_EQ(p.rotationDegrees, 0.0);
    EXPECT_DOUBLE_EQ(p.width, 112.0);
    // The text turns against the pad's clock angle, kept within half a turn: A1 at 22.5 gives
    // -22.5, while A8 at 337.5 gives -337.5 + 360 = 22.5.
    const struct {
        const char* area;
        double rotation;
    } rotations[] = { { "A1", -22.5 }, { "A8", 22.5 }, { "E2", -45.0 }, { "d8", 45.0 }, { "b4", -157.5 } };
    for (const auto& r : rotations) {
        ASSERT_TRUE(touchJudgePlacement(QString::fromLatin1(r.area), 0, &p)) << r.area;
        EXPECT_DOUBLE_EQ(p.rotationDegrees, r.rotation) << r.area;
    }
    // Pulled toward the centre by the size class.
    const QPointF a1(vorlane::simai::touchAreaCenter(QStringLiteral("A1")));
    for (const auto& [k, pull] : { std::pair { 0, 18.0 }, { 1, 28.8 }, { 5, 40.0 } }) {
        ASSERT_TRUE(touchJudgePlacement(QStringLiteral("A1"), k, &p));
        EXPECT_NEAR(std::hypot(p.x - a1.x(), p.y - a1.y()), pull, 1e-9) << k;
        // The distance alone would also hold for a shift outwards, so this checks the direction.
        EXPECT_LT(std::hypot(p.x - 270, p.y - 270), std::hypot(a1.x() - 270, a1.y() - 270));
    }
    // On failure the output must keep its old values; four different numbers make any write to a
    // checked field visible.
    JudgeTextPlacement untouched { 1, 2, 3, 4 };
    EXPECT_FALSE(touchJudgePlacement(QStringLiteral("A9"), 0, &untouched));
    EXPECT_EQ(untouched.x, 1.0);
    EXPECT_EQ(untouched.rotationDegrees, 4.0);

    const JudgeTextPlacement at = edgeJudgePlacementAt(1);
    EXPECT_NEAR(at.x, 270.0, 1e-9); // E1 is straight up
    EXPECT_NEAR(at.y, 270.0 - 231.5, 1e-9);
    EXPECT_DOUBLE_EQ(at.rotationDegrees, 0.0);
    const JudgeTextPlacement after = edgeJudgePlacementAfter(8);
    EXPECT_NEAR(after.x, at.x, 1e-9); // E9 wraps to E1
    EXPECT_NEAR(after.y, at.y, 1e-9);
    EXPECT_DOUBLE_EQ(after.rotationDegrees, 0.0);
    EXPECT_DOUBLE_EQ(edgeJudgePlacementAt(3).rotationDegrees, -90.0);

    const JudgeTextPlacement wifi = wifiJudgePlacement(1, true);
    const QPointF v1 = vorlane::preview::laneUnitVector(1);
    EXPECT_NEAR(wifi.x, 270 + v1.x() * 203, 1e-9);
    EXPECT_DOUBLE_EQ(wifi.rotationDegrees, -22.5);
    // Button 9 wraps to 1, and the false flag turns the text by half a turn: -22.5 + 180 = 157.5.
    EXPECT_DOUBLE_EQ(wifiJudgePlacement(9, false).rotationDegrees, 157.5);
    EXPECT_DOUBLE_EQ(wifi.width, 334.0);
}

TEST(StageGeometry, SlideEndJudgePlacement)
{
    EXPECT_FALSE(slideEndJudgePlacement(TimelineNoteMarker(), nullptr));

    TimelineNoteMarker noSamples;
    noSamples.endPosition = 3; // lane 3 points right and slightly down
    JudgeTextPlacement p;
    bool upright = false;
    ASSERT_TRUE(slideEndJudgePlacement(noSamples, &p, &upright));
    const QPointF v3 = vorlane::preview::laneUnitVector(3);
    EXPECT_TRUE(upright);
    // The text starts 240 units out on the end lane and is moved back 110 against the direction of
    // travel. Without samples that direction is the lane itself.
    EXPECT_NEAR(p.x, 270 + v3.x() * 240 - v3.x() * 110, 1e-9);
    EXPECT_NEAR(p.rotationDegrees, -22.5, 1e-9);
    EXPECT_DOUBLE_EQ(p.width, 214.0);

    TimelineNoteMarker single;
    single.endPosition = 1;
    // A lone sample is read as a direction from the origin, here 180 degrees. Text that would be
    // upside down is turned by half a turn, so the rotation is 180 minus the angle instead of its
    // negative.
    single.editSlide().editShape().segmentSamplePoints = { { QPointF(-10, 0) } }; // moving left: not upright
    ASSERT_TRUE(slideEndJudgePlacement(single, &p, &upright));
    EXPECT_FALSE(upright);
    EXPECT_NEAR(p.rotationDegrees, 0.0, 1e-9); // 180 - 180

    TimelineNoteMarker path;
    path.endPosition = 5;
    // Only the last segment decides the direction. The range for upright text is half open, so
    // exactly 90 degrees already counts as turned over: 180 - 90 = 90.
    path.editSlide().editShape().segmentSamplePoints = { { QPointF(0, 0) }, { QPointF(0, 0), QPointF(0, 50), QPointF(0, 100) } };
    ASSERT_TRUE(slideEndJudgePlacement(path, &p, &upright));
    EXPECT_FALSE(upright); // straight down, 90 degrees: outside [-90, 90)
    EXPECT_NEAR(p.rotationDegrees, 90.0, 1e-9);
    const QPointF v5 = vorlane::preview::laneUnitVector(5);
    EXPECT_NEAR(p.y, 270 + v5.y() * 240 - 110, 1e-9);
}

TEST(StageGeometry, LatestSecondsAndArcShapes)
{
    TimelineNoteMarker hold;
    hold.time = 1.0;
    hold.endTime = 2.5;
    // The latest of the marker's times wins, and fields left at their defaults must not affect it,
    // as the plain tap shows.
    EXPECT_DOUBLE_EQ(noteLatestSeconds(hold), 2.5);
    TimelineNoteMarker slide;
    slide.time = 1.0;
    slide.slideStartTime = 1.25;
    EXPECT_DOUBLE_EQ(noteLatestSeconds(slide), 1.25);
    TimelineNoteMarker tap;
    tap.time = 3.0;
    EXPECT_DOUBLE_EQ(noteLatestSeconds(tap), 3.0);

    // The sign tells left from right, so the sense of rotation depends on the start button:
    // leftwards is counter-clockwise from 1 in the upper half but clockwise from 4 in the lower
    // half.
    const struct {
        const char* shape;
        bool ccw;
        bool cw;
    } arcs[] = {
        { "1<5", true, false },
        { "4<8", false, true },
        { "1>5", false, true },
        { "4>8", true, false },
        { "1-5", false, false },
        { "", false, false },
        { "7>3", false, true },
    };
    for (const auto& a : arcs) {
        EXPECT_EQ(isCounterClockwiseArcShape(QString::fromLatin1(a.shape)), a.ccw) << a.shape;
        EXPECT_EQ(isClockwiseArcShape(QString::fromLatin1(a.shape)), a.cw) << a.shape;
    }
}
