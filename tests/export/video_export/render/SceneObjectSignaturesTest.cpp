#include "export/video_export/render/SceneObjectSignatures.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

TimelineNoteMarker note(const char* kind, double time, double end = -1.0, int lane = 1, int line = 1)
{
    TimelineNoteMarker n;
    n.kind = QLatin1String(kind);
    n.time = time;
    n.endTime = end;
    n.startPosition = lane;
    n.sourceLine = line;
    return n;
}

// Keys of the objects at the time, with positions back on the 540-unit grid of a 540 x 540 output.
QList<SceneObjectKey> at(const QList<TimelineNoteMarker>& notes, double t)
{
    return buildSceneObjectKeys(notes, 540, 540, t, 1.0);
}

} // namespace

TEST(SceneObjectSignatures, GeometryHelpers)
{
    const struct {
        int lane;
        double x, y;
    } lanes[] = { { 1, 0.38268, -0.92388 }, { 3, 0.92388, 0.38268 }, { 5, -0.38268, 0.92388 },
        { 8, -0.38268, -0.92388 }, { 0, 0, 0 }, { 9, 0, 0 } };
    for (const auto& l : lanes) {
        EXPECT_NEAR(laneUnitVector(l.lane).x(), l.x, 1e-5) << l.lane;
        EXPECT_NEAR(laneUnitVector(l.lane).y(), l.y, 1e-5) << l.lane;
    }
    const struct {
        double dt, distance, alpha;
    } approaches[] = { { -0.55, 61.25, 0 }, { -0.4125, 61.25, 0.5 }, { -0.1375, 150.625, 1 }, { 0, 240, 1 },
        { 1, 240, 1 }, { -3, 61.25, 0 } };
    for (const auto& a : approaches) {
        EXPECT_NEAR(noteApproach(a.dt).distance, a.distance, 1e-9) << a.dt;
        EXPECT_NEAR(noteApproach(a.dt).alpha, a.alpha, 1e-9) << a.dt;
    }
    // Angles go the shorter way round and are not wrapped.
    EXPECT_DOUBLE_EQ(interpolatePathAngle({ 350.0, 10.0 }, 0.5), 360.0);
    EXPECT_DOUBLE_EQ(interpolatePathAngle({ 10.0, 350.0 }, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(interpolatePathAngle({}, 0.5), 0.0);
    EXPECT_DOUBLE_EQ(interpolatePathAngle({ 42.0 }, 0.9), 42.0);
    EXPECT_EQ(interpolatePathPoint({ QPointF(0, 0), QPointF(10, 0), QPointF(10, 10) }, 0.75), QPointF(10, 5));
    EXPECT_EQ(interpolatePathPoint({ QPointF(0, 0), QPointF(10, 0) }, 7.0), QPointF(10, 0));
    EXPECT_EQ(interpolatePathPoint({}, 0.5), QPointF());

    const StageSquare square = exportStageSquare(1920, 1080, 0.97);
    EXPECT_DOUBLE_EQ(square.side, 1026.0);
    EXPECT_DOUBLE_EQ(square.left, 447.0);
    EXPECT_DOUBLE_EQ(square.top, 27.0);
    EXPECT_DOUBLE_EQ(exportStageSquare(100, 100, 0.4).side, 50.0);
    EXPECT_DOUBLE_EQ(exportStageSquare(100, 100, 1.2).side, 100.0);
    EXPECT_DOUBLE_EQ(exportStageSquare(0, 0, 1.0).side, 1.0);
}

TEST(SceneObjectSignatures, ExpectedObjects)
{
    // A tap on lane 1 at its time lies on the judge ring.
    QList<SceneObjectKey> keys = at({ note("tap", 10.0) }, 10.0);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_NEAR(keys[0].position.x(), 270 + 240 * 0.382683, 1e-3);
    EXPECT_NEAR(keys[0].position.y(), 270 - 240 * 0.923880, 1e-3);
    EXPECT_EQ(keys[0].detail, u"lane=1"_s);

    const TimelineNoteMarker hold = note("hold", 5.0, 6.0, 3, 7);
    keys = at({ hold }, 4.6);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].key, u"L7C1:spawn"_s);
    EXPECT_EQ(keys[0].detail, u"lane=3,phase=spawn"_s);
    keys = at({ hold }, 5.5);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].key, u"L7C1:head"_s);
    EXPECT_NEAR(keys[0].position.x(), 270 + 240 * 0.923880, 1e-3);
    EXPECT_EQ(keys[1].key, u"L7C1:tail"_s);
    EXPECT_NEAR(keys[1].position.x(), 270 + 61.25 * 0.923880, 1e-3);
    EXPECT_TRUE(at({ hold }, 6.2).isEmpty());

    // A slide: the head on the way in, then the star moving along its segment.
    TimelineNoteMarker slide = note("slide", 2.0, 3.0, 1, 3);
    slide.slideStartTime = 2.5;
    slide.editSlide().segmentStartTimes = { 2.5 };
    slide.editSlide().segmentDurations = { 0.5 };
    slide.editSlide().editShape().segmentSamplePoints = { { QPointF(0, -240), QPointF(0, 240) } };
    slide.editSlide().editShape().segmentSampleAngles = { { 90.0, 90.0 } };
    keys = at({ slide }, 1.9);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].kind, u"slide_head"_s);
    keys = at({ slide }, 2.2);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].key, u"L3C1:star"_s);
    EXPECT_EQ(keys[0].position, QPointF(270, 30)); // waiting at the path's start
    keys = at({ slide }, 2.75);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].position, QPointF(270, 270));
    EXPECT_EQ(keys[0].detail, u"lane=1,angle=90.00"_s);

    // Three fan tracks give three stars, all on the start button's lane.
    TimelineNoteMarker wifi = note("wifi", 1.0, 2.0, 5, 9);
    wifi.slideStartTime = 1.25;
    wifi.editSlide().editShape().laneSamplePoints = { { QPointF(0, 0), QPointF(-100, 0) }, { QPointF(0, 0), QPointF(0, 100) },
        { QPointF(0, 0), QPointF(100, 0) } };
    wifi.editSlide().editShape().laneSampleAngles = { { 180.0 }, { 90.0 }, { 0.0 } };
    keys = at({ wifi }, 1.625);
    ASSERT_EQ(keys.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(keys[k].key, u"L9C1:lane%1"_s.arg(k));
        EXPECT_TRUE(keys[k].detail.startsWith(u"lane=5,angle="_s));
    }
    EXPECT_EQ(keys[0].position, QPointF(220, 270));

    // A touch without a position gives nothing; with one, its grid point.
    TimelineNoteMarker touch = note("touch", 4.0);
    EXPECT_TRUE(at({ touch }, 3.8).isEmpty());
    touch.touchX = 300;
    touch.touchY = 200;
    touch.touchArea = u"B3"_s;
    keys = at({ touch }, 3.8);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].position, QPointF(300, 200));
    EXPECT_EQ(keys[0].detail, u"B3"_s);

    // Keys compare as strings: line 12 before line 4; kinds first.
    keys = at({ note("tap", 1.0, -1, 1, 4), note("tap", 1.0, -1, 2, 12), touch }, 0.9);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0].key, u"L12C1"_s);
    EXPECT_EQ(keys[1].key, u"L4C1"_s);
}

TEST(SceneObjectSignatures, Counts)
{
    TimelineNoteMarker firework = note("touch", 2.0);
    firework.firework = true;
    TimelineNoteMarker slide = note("slide", 2.0, 3.0);
    slide.slideStartTime = 2.25;
    const QList<TimelineNoteMarker> notes
        = { note("tap", 2.0), note("tap", 2.5), note("hold", 1.0, 3.0), note("touch_hold", 1.5, 2.5), firework, slide };
    const SceneObjectCounts c = countSceneObjects(notes, 2.0);
    EXPECT_EQ(c.judgeTap, 2); // the tap at 2.0 and the slide's head
    EXPECT_EQ(c.tap, 2); // the tap at 2.0 is on the ring; the one at 2.5 is fading in
    EXPECT_EQ(c.parked, 1);
    EXPECT_EQ(c.sustain, 2);
    EXPECT_EQ(c.touchHold, 1);
    EXPECT_EQ(c.judgeTouch, 1);
    EXPECT_EQ(c.judgeFirework, 1);
    EXPECT_EQ(c.slide, 1);
    EXPECT_EQ(c.trackS, 1);
    EXPECT_EQ(c.hold, 0);
    // The judge text lasts 0.71666664 s as a float.
    EXPECT_EQ(countSceneObjects({ note("tap", 0.0) }, double(0.71666664f)).judgeTap, 1);
    EXPECT_EQ(countSceneObjects({ note("tap", 0.0) }, 0.7166667).judgeTap, 0);
}

TEST(SceneObjectSignatures, Hashes)
{
    EXPECT_EQ(hashBytes(nullptr, 4), 0u);
    EXPECT_EQ(hashBytes("a", 0), 0u);
    EXPECT_EQ(hashBytes("a", 1), 0xaf63dc4c8601ec8cull); // FNV-1a of "a"
    QImage image(4, 3, QImage::Format_RGBA8888);
    image.fill(QColor(10, 20, 30, 255));
    QImage other = image;
    other.setPixelColor(2, 1, QColor(10, 20, 90, 255));
    int count = -1;
    EXPECT_EQ(hashImageDifference(image, image, 0, &count), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_NE(hashImageDifference(image, other, 0, &count), 0u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(hashImageDifference(image, other, 1020, &count), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(hashImageDifference(image, image.copy(0, 0, 2, 2), 0, &count), 0u);
    // The bottom rows can be left out; at least row 0 is always hashed.
    EXPECT_NE(hashImageRows(image, 0), hashImageRows(other, 0));
    EXPECT_EQ(hashImageRows(image, 2), hashImageRows(other, 2));
    EXPECT_EQ(hashImageRows(image, 9), hashImageRows(image, 2));
    EXPECT_NE(hashImageRows(image, 1), hashImageRows(image, 2));
    // Another format is read as straight RGBA.
    EXPECT_EQ(hashImageRows(image.convertToFormat(QImage::Format_ARGB32), 0), hashImageRows(image, 0));
    EXPECT_EQ(hashImageSampled(QImage()), 0u);
    EXPECT_NE(hashImageSampled(image), hashImageSampled(image.copy(0, 0, 4, 2)));
}
