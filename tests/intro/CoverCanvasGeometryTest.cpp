/*
 * Checks the arithmetic behind editing a cover on a canvas, first through free functions, then
 * through hit tests and moves on real layers. The plain tests pass numbers in and compare numbers
 * out, often from tables. The fixture further down stacks a chart frame over an image and asks the
 * surface which layer or handle lies under a point. Box heights are fractions of the canvas
 * height, centres are fractions of its width and height, and y grows downwards, so positive angles
 * turn clockwise.
 */
#include "export/cover/CoverLayoutModel.h"
#include "intro/CoverCanvas.h"
#include "intro/CoverCanvasGeometry.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

constexpr double kEps = 1e-9;

// The aspect is the card's width over its height plus the part of the tab that sticks out above
// it: 420 / (636 + 54). A tab at y = 100 shortens the height instead, 500 - 100 = 400. When the
// sum is not positive, as in 50 - 80 = -30, the whole result falls back to 420 / 690 rather than
// giving a negative aspect.
TEST(CoverCanvasGeometry, CardAspectComesFromTheTemplateWithItsFallbacks)
{
    struct Case {
        const char* name;
        QVariantMap bannerTemplate;
        double aspect;
    };
    const QVariantMap shipped{ { u"card"_s, QVariantMap{ { u"nativeWidth"_s, 420 }, { u"nativeHeight"_s, 636 } } },
        { u"layout"_s, QVariantMap{ { u"mbaseTab"_s, QVariantMap{ { u"y"_s, -54 } } } } } };
    const Case cases[] = {
        { "shipped card", shipped, 420.0 / 690.0 },
        { "no card or tab", {}, 420.0 / 690.0 },
        { "zero sizes", { { u"card"_s, QVariantMap{ { u"nativeWidth"_s, 0 }, { u"nativeHeight"_s, 0 } } } },
            420.0 / 690.0 },
        { "tab below the top",
            { { u"card"_s, QVariantMap{ { u"nativeWidth"_s, 300 }, { u"nativeHeight"_s, 500 } } },
                { u"layout"_s, QVariantMap{ { u"mbaseTab"_s, QVariantMap{ { u"y"_s, 100 } } } } } },
            300.0 / 400.0 },
        { "denominator not positive",
            { { u"card"_s, QVariantMap{ { u"nativeHeight"_s, 50 } } },
                { u"layout"_s, QVariantMap{ { u"mbaseTab"_s, QVariantMap{ { u"y"_s, 80 } } } } } },
            420.0 / 690.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(canvas::cardAspect(c.bannerTemplate), c.aspect, kEps) << c.name;
}

// The height is the size fraction times the canvas height, and the kind decides the width. A card
// takes the card aspect and ignores its content aspect, so 3.0 has no effect. An image of 0.5 is
// 540 high and 540 × 1.5 = 810 wide. An aspect of zero or below counts as 1, and chart frames and
// unknown kinds such as "sticker" stay square whatever their aspect.
TEST(CoverCanvasGeometry, BoxesFollowKindSizeAndAspect)
{
    struct Case {
        const char* kind;
        double sizeFraction, contentAspect;
        QSizeF box;
    };
    const double card = 420.0 / 690.0;
    const Case cases[] = {
        { "card", 0.85, 3.0, { 0.85 * 1080 * card, 0.85 * 1080 } },
        { "image", 0.5, 1.5, { 810, 540 } },
        { "text", 0.1, 4.0, { 432, 108 } },
        { "text", 0.1, 0.0, { 108, 108 } },
        { "image", 0.1, -2.0, { 108, 108 } },
        { "chartFrame", 0.8, 2.0, { 864, 864 } },
        { "sticker", 0.2, 2.0, { 216, 216 } },
    };
    for (const Case& c : cases) {
        const QSizeF box = canvas::boxSize(QString::fromLatin1(c.kind), c.sizeFraction, c.contentAspect, 1080, card);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-6) << c.kind << " " << c.contentAspect;
        EXPECT_NEAR(box.height(), c.box.height(), 1e-6) << c.kind << " " << c.contentAspect;
    }
}

TEST(CoverCanvasGeometry, LayerAxesRoundTripAndTurnClockwise)
{
    const QPointF centre(400, 300);
    // 90° clockwise: the layer's own right (+x) points down the canvas.
    const QPointF right = canvas::fromLayerAxes(QPointF(100, 0), centre, 90);
    EXPECT_NEAR(right.x(), 400, 1e-9);
    EXPECT_NEAR(right.y(), 400, 1e-9);
    // The two conversions must undo each other at any angle, negative ones and those past 180
    // included, because a drag goes through layer axes and back.
    for (double degrees : { 0.0, 33.0, -120.0, 270.0 }) {
        const QPointF point(517.5, 121.25);
        const QPointF back = canvas::fromLayerAxes(canvas::toLayerAxes(point, centre, degrees), centre, degrees);
        EXPECT_NEAR(back.x(), point.x(), 1e-9) << degrees;
        EXPECT_NEAR(back.y(), point.y(), 1e-9) << degrees;
    }
    // The extent is the upright box around the turned one: a quarter turn swaps the sides, and a
    // square of 100 at 45° needs its diagonal, about 141.4.
    const QSizeF extent = canvas::rotatedExtent(QSizeF(200, 100), 90);
    EXPECT_NEAR(extent.width(), 100, 1e-9);
    EXPECT_NEAR(extent.height(), 200, 1e-9);
    const QSizeF diagonal = canvas::rotatedExtent(QSizeF(100, 100), 45);
    EXPECT_NEAR(diagonal.width(), 100 * std::sqrt(2.0), 1e-9);
}

TEST(CoverCanvasGeometry, SnapsToCentreThenEdgesWithinTheThreshold)
{
    // 1000 wide: threshold max(6, 12) = 12.
    EXPECT_DOUBLE_EQ(canvas::snapThreshold(1000), 12);
    // On a small canvas 1.2 % would be 2.4, too little to hit, so the floor of 6 applies.
    EXPECT_DOUBLE_EQ(canvas::snapThreshold(200), 6);
    struct Case {
        const char* name;
        double centre, extent, snapped, guide;
    };
    // A guide of -1 means that nothing snapped. The limit itself is outside: 512 is exactly 12
    // from the centre and stays. With a half width of 100, a centre of 108 puts the left edge at
    // 8, so the box moves to 100 with its guide at 0; a centre of 895 puts the right edge at 995,
    // so it moves to 900 with its guide at 1000.
    const Case cases[] = {
        { "centre", 509, 200, 500, 500 },
        { "just outside the centre", 512, 200, 512, -1 },
        { "left edge", 108, 200, 100, 0 },
        { "right edge", 895, 200, 900, 1000 },
        { "none", 300, 200, 300, -1 },
        // A box as wide as the canvas is centred before its edges count.
        { "centre wins over edges", 505, 1000, 500, 500 },
    };
    for (const Case& c : cases) {
        const canvas::AxisSnap snap = canvas::snapAxis(c.centre, c.extent, 1000, 12);
        EXPECT_DOUBLE_EQ(snap.centre, c.snapped) << c.name;
        EXPECT_DOUBLE_EQ(snap.guide, c.guide) << c.name;
    }
}

TEST(CoverCanvasGeometry, AQuarterStaysOnTheCanvasAndRotationSnapsNear45)
{
    // A quarter of 200 is 50, so at a centre of -50 the box spans -150 to 50 and 50 stay visible.
    // On the far side 1050 leaves the same strip, from 950 to 1000.
    EXPECT_DOUBLE_EQ(canvas::keepOnCanvas(-500, 200, 1000), -50);
    EXPECT_DOUBLE_EQ(canvas::keepOnCanvas(2000, 200, 1000), 1050);
    EXPECT_DOUBLE_EQ(canvas::keepOnCanvas(700, 200, 1000), 700);

    struct Case {
        double in, out;
    };
    // Angles within 3° of a multiple of 45 snap to it and 4° is too far: 723 becomes 720 while 86
    // stays. Full turns are kept, so 361 becomes 360 and not 0; otherwise a layer turned more than
    // once would jump back.
    const Case cases[] = { { 88, 90 }, { 92, 90 }, { 86, 86 }, { 44, 45 }, { -2.5, 0 }, { 361, 360 }, { 400, 400 },
        { 723, 720 } };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(canvas::snapRotation(c.in), c.out) << c.in;
}

TEST(CoverCanvasGeometry, ScalingFollowsTheDownwardAxisAndNeverGoesBelowFivePercent)
{
    // Unrotated: 10 px down grows the box by 20 (it grows about its centre).
    EXPECT_DOUBLE_EQ(canvas::scaledBoxHeight(200, QPointF(0, 10), 0, 1000), 220);
    // Turned 90° clockwise the layer's downward axis points left.
    EXPECT_NEAR(canvas::scaledBoxHeight(200, QPointF(-10, 0), 90, 1000), 220, 1e-9);
    // Movement across the layer's downward axis adds nothing to the height.
    EXPECT_NEAR(canvas::scaledBoxHeight(200, QPointF(0, 10), 90, 1000), 200, 1e-9);
    // Past the centre the box shrinks instead of growing again, down to 5 % of H.
    EXPECT_DOUBLE_EQ(canvas::scaledBoxHeight(200, QPointF(0, -120), 0, 1000), 50);
    // 200 - 2 × 90 = 20 is raised to the minimum of 50, whereas 200 - 2 × 60 = 80 on the next line
    // is above it and kept.
    EXPECT_DOUBLE_EQ(canvas::scaledBoxHeight(200, QPointF(0, -90), 0, 1000), 50);
    EXPECT_DOUBLE_EQ(canvas::scaledBoxHeight(200, QPointF(0, -60), 0, 1000), 80);
    // The area that takes the press grows more slowly than the canvas: from 360 to 2000 it does
    // not even double, so the handle can still be hit on a small canvas.
    EXPECT_DOUBLE_EQ(canvas::scaleHandleHit(360), 44);
    EXPECT_DOUBLE_EQ(canvas::scaleHandleHit(2000), 80);
}

TEST(CoverCanvasGeometry, RotateHandleMovesInsideAtTheTopBorder)
{
    const QSizeF canvasSize(1000, 1000);
    // The handle sits 30 beyond the top edge, at -(100 + 30) in the layer's own axes, which is y =
    // 370 on the canvas.
    const canvas::RotateHandle free = canvas::rotateHandle(QSizeF(200, 200), QPointF(500, 500), 0, canvasSize);
    EXPECT_TRUE(free.outside);
    EXPECT_DOUBLE_EQ(free.local.y(), -130);
    // Outside it would lie at y = 110 - 130 = -20, off the canvas and out of reach. It moves to 30
    // inside the top edge instead, local -70, which is y = 40.
    const canvas::RotateHandle top = canvas::rotateHandle(QSizeF(200, 200), QPointF(500, 110), 0, canvasSize);
    EXPECT_FALSE(top.outside);
    EXPECT_DOUBLE_EQ(top.local.y(), -70);
    // Turned 180° the handle points down, so a layer at the top keeps it outside.
    EXPECT_TRUE(canvas::rotateHandle(QSizeF(200, 200), QPointF(500, 110), 180, canvasSize).outside);
    // Bearings are measured from the positive x axis, and straight down is 90.
    EXPECT_NEAR(canvas::bearing(QPointF(0, 0), QPointF(0, 10)), 90, 1e-9);
}

// Hit tests on the real layout model: a 1000 × 1000 canvas.
class CoverCanvasHits : public ::testing::Test {
protected:
    // Puts the frame (z 10) exactly over the image (z 5), both 400 × 400 around (500, 500), so a
    // test can tell from the key alone which one took the hit. The card is hidden because it would
    // otherwise compete for the same points.
    CoverCanvasHits()
    {
        card = model.layerByKey(u"card"_s);
        image = model.addImageLayer(QString());
        frame = model.addChartFrameLayer(1.0);
        frame->setVisible(true);
        frame->setZ(10);
        frame->setSizeFraction(0.4);
        frame->setNx(0.5);
        frame->setNy(0.5);
        image->setSizeFraction(0.4);
        image->setContentAspect(1.0);
        image->setNx(0.5);
        image->setNy(0.5);
        image->setZ(5);
        card->setVisible(false);
    }
    // The result holds "top", the key of the layer hit, "drag", the layer a drag would move, and
    // "handle". With no selection given, no handle can win.
    QVariantMap hit(QPointF point, const QString& selected = QString(), bool editable = true)
    {
        return surface.hitTest(model.layers(), point, QSizeF(1000, 1000), 420.0 / 690.0, selected, editable);
    }
    // A missing or null "drag" entry gives an empty key, so tests can compare for "nothing to
    // drag" without handling a null pointer.
    static QString dragKey(const QVariantMap& result)
    {
        auto* layer = qobject_cast<CoverLayer*>(result.value(u"drag"_s).value<QObject*>());
        return layer != nullptr ? layer->key() : QString();
    }

    CoverLayoutModel model;
    CoverCanvas surface;
    CoverLayer* card = nullptr;
    CoverLayer* image = nullptr;
    CoverLayer* frame = nullptr;
};

TEST_F(CoverCanvasHits, ChartFrameCornersReachTheLayerBeneath)
{
    // Box 400 × 400 at the centre; (320, 320) lies in its square but outside the circle.
    EXPECT_EQ(hit(QPointF(500, 500)).value(u"top"_s).toString(), frame->key());
    // The point is 180 from the centre on both axes, about 255 away, beyond the circle's radius of
    // 200 but within the image's half side of 200.
    const QVariantMap corner = hit(QPointF(320, 320));
    EXPECT_EQ(corner.value(u"top"_s).toString(), image->key());
    EXPECT_EQ(dragKey(corner), image->key());
    EXPECT_EQ(hit(QPointF(100, 100)).value(u"top"_s).toString(), QString());
}

TEST_F(CoverCanvasHits, LockedTopLayerTakesTheHitButNoDragAndEqualZPicksTheFirstListed)
{
    // Locking does not let the press fall through: the frame is still reported on top, and the
    // image beneath must not become the thing dragged.
    frame->setLocked(true);
    const QVariantMap locked = hit(QPointF(500, 500));
    EXPECT_EQ(locked.value(u"top"_s).toString(), frame->key());
    EXPECT_EQ(dragKey(locked), QString());

    frame->setLocked(false);
    frame->setZ(5);
    // The image comes first in the stored list.
    EXPECT_EQ(hit(QPointF(500, 500)).value(u"top"_s).toString(), image->key());
    // Hiding the image shows that the draw was settled by list order alone, since the frame at the
    // same z now takes the hit.
    image->setVisible(false);
    EXPECT_EQ(hit(QPointF(500, 500)).value(u"top"_s).toString(), frame->key());
}

TEST_F(CoverCanvasHits, TheSelectionsHandlesWinOnlyWhenEditableVisibleAndUnlocked)
{
    // Raises the image above the frame so that its handles belong to the topmost layer.
    image->setZ(20);
    // The image's lower-right corner at (700, 700), under the frame's square corner; the rotate handle 30 above (500, 300).
    struct Case {
        const char* name;
        QPointF point;
        bool editable, locked;
        QString handle;
    };
    // The scale point lies 15 and 12 outside the corner, beyond both boxes, so it can only hit
    // through the handle's larger area. The rotate point is 5 and 2 away from the handle at (500,
    // 270).
    const Case cases[] = {
        { "scale", { 715, 712 }, true, false, u"scale"_s },
        { "rotate", { 505, 268 }, true, false, u"rotate"_s },
        { "locked", { 715, 712 }, true, true, QString() },
        { "not editable", { 505, 268 }, false, false, QString() },
    };
    for (const Case& c : cases) {
        image->setLocked(c.locked);
        const QVariantMap result = hit(c.point, image->key(), c.editable);
        EXPECT_EQ(result.value(u"handle"_s).toString(), c.handle) << c.name;
        // A handle takes the press for itself: the selection is reported on top, and there is no
        // layer to drag, or scaling would move the layer too.
        if (!c.handle.isEmpty()) {
            EXPECT_EQ(result.value(u"top"_s).toString(), image->key()) << c.name;
            EXPECT_EQ(dragKey(result), QString()) << c.name;
        }
    }
}

TEST_F(CoverCanvasHits, MovedCentreSnapsByTheRotatedExtent)
{
    // A 400 × 100 text turned 90°: 100 wide on the canvas, so its left edge snaps at x = 50.
    CoverLayer* text = model.addTextLayer(u"Title"_s);
    text->setSizeFraction(0.1);
    text->setContentAspect(4.0);
    text->setRotation(90);
    // The left edge would be at 58 - 50 = 8, within the threshold of 12, so the centre moves to
    // 50. Vertically the box spans 100 to 500, near no line, hence -1.
    QVariantMap moved = surface.moveCentre(text, QPointF(58, 300), QSizeF(1000, 1000), 1.0);
    EXPECT_DOUBLE_EQ(moved.value(u"x"_s).toDouble(), 50);
    EXPECT_DOUBLE_EQ(moved.value(u"guideX"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(moved.value(u"guideY"_s).toDouble(), -1);
    text->setRotation(0);
    // Unturned the text is 400 wide, its left edge is at -142, and the same centre stays.
    moved = surface.moveCentre(text, QPointF(58, 300), QSizeF(1000, 1000), 1.0);
    EXPECT_DOUBLE_EQ(moved.value(u"x"_s).toDouble(), 58);
    // Far off the canvas a quarter stays: extent 400 keeps the centre at -100.
    moved = surface.moveCentre(text, QPointF(-900, 2000), QSizeF(1000, 1000), 1.0);
    EXPECT_DOUBLE_EQ(moved.value(u"x"_s).toDouble(), -100);
    // The height is 100, so 25 must stay above the bottom: 1000 + 50 - 25.
    EXPECT_DOUBLE_EQ(moved.value(u"y"_s).toDouble(), 1025);
}

} // namespace
