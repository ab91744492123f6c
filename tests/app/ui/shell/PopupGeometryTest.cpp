/*
 * Checks the arithmetic that places popups, with plain rectangles and no window. The tables give
 * placePopup a request and compare the whole resulting rectangle: first along the side the popup
 * opens on, then along the other axis. Further cases start one step earlier, where popupRequestAt
 * turns a position relative to a parent into such a request, and two of them run on through
 * placePopup. The last test covers popupRoom and toolkitFarMargin, which supply the room and the
 * far margins at a given zoom.
 */
#include "app/ui/shell/PopupGeometry.h"

#include <gtest/gtest.h>

#include <QDebug>

#include <string>

using namespace vorlane::ui;

namespace {

std::string text(const QRectF& r)
{
    QString out;
    // The stream is a temporary that ends with this statement, so its output is complete in the
    // string before the next line reads it.
    QDebug(&out) << r;
    return out.toStdString();
}

// A 600 × 400 layer (a 1200 × 800 window at 200 %), margin 7.
const QSizeF kRoom(600, 400);

// With the fixed room and margin a popup may cover x from 7 to 593 and y from 7 to 393; the
// expected numbers in the tables come from these bounds.
PopupRequest request(QRectF anchor, QSizeF size, PopupSide side, PopupAlign align = PopupAlign::Start,
    qreal gap = 0)
{
    PopupRequest r;
    r.anchor = anchor;
    r.size = size;
    r.room = kRoom;
    r.side = side;
    r.align = align;
    r.gap = gap;
    r.margin = 7;
    return r;
}

} // namespace

TEST(PopupGeometry, APopupTakesItsSideTheOtherWhereOnlyThatFitsElseTheRoomierOneCut)
{
    struct Case {
        const char* name;
        PopupRequest request;
        QRectF placed;
    };
    const QSizeF list(200, 126);
    // In the second case the popup starts at 130 + 2 = 132 and has 393 - 132 = 261 units below. At
    // 262 neither side fits, as above there are only 100 - 2 - 7 = 91, so it stays below and is
    // cut. The {} passed as alignment is the enum's zero value, not the default argument, and it
    // has to align left edges for the expected x.
    const Case cases[] = {
        { "room below: under the box, 2 apart", request({ 100, 100, 150, 30 }, list, PopupSide::Below, {}, 2),
            { 100, 132, 200, 126 } },
        { "exactly room below", request({ 100, 100, 150, 30 }, { 200, 261 }, PopupSide::Below, {}, 2),
            { 100, 132, 200, 261 } },
        { "one unit short below, less above: cut below", request({ 100, 100, 150, 30 }, { 200, 262 },
              PopupSide::Below, {}, 2), { 100, 132, 200, 261 } },
        { "near the bottom: above the box", request({ 300, 340, 150, 30 }, list, PopupSide::Below, {}, 2),
            { 300, 340 - 2 - 126, 200, 126 } },
        { "room above: over the anchor", request({ 50, 300, 40, 20 }, list, PopupSide::Above), { 50, 174, 200, 126 } },
        { "near the top: under the anchor", request({ 50, 60, 40, 20 }, list, PopupSide::Above), { 50, 80, 200, 126 } },
        { "neither side: below is roomier, cut to it", request({ 10, 150, 40, 20 }, { 200, 300 }, PopupSide::Below),
            { 10, 170, 200, 223 } },
        { "neither side: above is roomier, cut to it", request({ 10, 250, 40, 20 }, { 200, 300 }, PopupSide::Below),
            { 10, 7, 200, 243 } },
        { "after the anchor", request({ 100, 50, 30, 30 }, { 180, 100 }, PopupSide::After), { 130, 50, 180, 100 } },
        { "no room after: before it", request({ 500, 50, 30, 30 }, { 180, 100 }, PopupSide::After),
            { 320, 50, 180, 100 } },
        { "before the anchor", request({ 300, 50, 30, 30 }, { 180, 100 }, PopupSide::Before), { 120, 50, 180, 100 } },
        { "no room before: after it", request({ 100, 50, 30, 30 }, { 180, 100 }, PopupSide::Before),
            { 130, 50, 180, 100 } },
        { "an anchor taller than the room: over it, whole", request({ 10, 0, 40, 400 }, list, PopupSide::Below),
            { 10, 267, 200, 126 } },
        { "taller than the room: cut to the inner height", request({ 10, -100, 40, 20 }, { 200, 900 }, PopupSide::Below),
            { 10, 7, 200, 386 } },
    };
    // The last two rows leave the anchor's edges behind: a list of 126 ends at the lower bound,
    // 393 - 126 = 267, and one of 900 is cut to 400 - 2 * 7 = 386 and starts at 7.
    for (const Case& c : cases) {
        const QRectF placed = placePopup(c.request);
        EXPECT_EQ(placed, c.placed) << c.name << ": " << text(placed);
    }
}

TEST(PopupGeometry, AlongTheOtherAxisThePopupMeetsTheAlignedEdgeAndIsPushedInside)
{
    struct Case {
        const char* name;
        QRectF anchor;
        QSizeF size;
        PopupSide side;
        PopupAlign align;
        QRectF placed;
    };
    // End puts the far edges together: 300 + 40 - 180 = 160. A start at 500 would end at 680, past
    // 593, so it moves to 593 - 180 = 413; an end-aligned one at 42 - 180 = -138 moves to 7.
    // Beside an anchor the same holds vertically: 393 - 120 = 273.
    const Case cases[] = {
        { "left edges meet", { 100, 100, 40, 20 }, { 180, 50 }, PopupSide::Below, PopupAlign::Start,
            { 100, 120, 180, 50 } },
        { "right edges meet", { 300, 100, 40, 20 }, { 180, 50 }, PopupSide::Below, PopupAlign::End,
            { 160, 120, 180, 50 } },
        { "at the right edge: pushed left to the margin", { 500, 100, 90, 20 }, { 180, 50 }, PopupSide::Below,
            PopupAlign::Start, { 413, 120, 180, 50 } },
        { "at the left edge: pushed right to the margin", { 2, 100, 40, 20 }, { 180, 50 }, PopupSide::Below,
            PopupAlign::End, { 7, 120, 180, 50 } },
        { "wider than the room: as wide as the margins leave", { 100, 100, 40, 20 }, { 900, 50 }, PopupSide::Above,
            PopupAlign::Start, { 7, 50, 586, 50 } },
        { "beside, near the bottom: pushed up", { 100, 380, 20, 20 }, { 150, 120 }, PopupSide::After,
            PopupAlign::Start, { 120, 273, 150, 120 } },
        { "beside, bottoms meet", { 300, 200, 20, 20 }, { 150, 120 }, PopupSide::Before, PopupAlign::End,
            { 150, 100, 150, 120 } },
    };
    for (const Case& c : cases) {
        // The gap keeps its default of 0, so the popup touches its anchor on the chosen side.
        const QRectF placed = placePopup(request(c.anchor, c.size, c.side, c.align));
        EXPECT_EQ(placed, c.placed) << c.name << ": " << text(placed);
    }
}

// What the toolkit's popup(parent, x, y) asks for, read as a side of the parent.
TEST(PopupGeometry, AToolkitPositionAsksForASideOfItsParentOrForAPoint)
{
    struct Case {
        const char* name;
        QPointF position;
        QSizeF size;
        PopupSide side;
        qreal gap;
        QRectF anchor;
    };
    const QRectF parent(200, 100, 80, 24);
    // The parent covers x 200 to 280 and y 100 to 124. A y of 28 lies 4 past its height of 24,
    // hence Below with gap 4; a y of -90 with a height of 90 ends exactly at the parent's top,
    // hence Above. The anchor keeps the parent's extent on the opening axis and has none on the
    // other, where it stands at the requested offset: 200 + 80 - 180 = 100.
    const Case cases[] = {
        { "under the parent (a menu bar entry)", { 0, 24 }, { 180, 90 }, PopupSide::Below, 0, { 200, 100, 0, 24 } },
        { "under it, right edges meet", { 80 - 180, 24 }, { 180, 90 }, PopupSide::Below, 0, { 100, 100, 0, 24 } },
        { "under it with a gap", { 0, 28 }, { 180, 90 }, PopupSide::Below, 4, { 200, 100, 0, 24 } },
        { "over it", { 0, -90 }, { 180, 90 }, PopupSide::Above, 0, { 200, 100, 0, 24 } },
        { "after it, tops aligned (a side bar's tools)", { 80, 0 }, { 180, 90 }, PopupSide::After, 0,
            { 200, 100, 80, 0 } },
        { "before it", { -180, 0 }, { 180, 90 }, PopupSide::Before, 0, { 200, 100, 80, 0 } },
        { "a point inside (a context menu)", { 30, 10 }, { 180, 90 }, PopupSide::Below, 0, { 230, 110, 0, 0 } },
    };
    for (const Case& c : cases) {
        const PopupRequest r = popupRequestAt(parent, c.position, c.size, kRoom, 7);
        EXPECT_EQ(r.side, c.side) << c.name;
        EXPECT_EQ(r.gap, c.gap) << c.name;
        EXPECT_EQ(r.anchor, c.anchor) << c.name << ": " << text(r.anchor);
        // The requested offset is already in the anchor's position, so Start is right even where
        // right edges are to meet.
        EXPECT_EQ(r.align, PopupAlign::Start) << c.name;
        EXPECT_EQ(r.size, c.size) << c.name;
    }

    // A context menu at a point near the window's bottom right opens over the
    // point, pushed left; one under a parent at the bottom opens over the parent.
    EXPECT_EQ(placePopup(popupRequestAt(QRectF(0, 0, 600, 400), { 560, 380 }, { 180, 90 }, kRoom, 7)),
        QRectF(413, 290, 180, 90));
    // The parent ends at 384, which leaves 9 units below for a popup of 90, so it opens above at
    // 360 - 90 = 270. Its x of 20 needs no push.
    EXPECT_EQ(placePopup(popupRequestAt(QRectF(20, 360, 80, 24), { 0, 24 }, { 180, 90 }, kRoom, 7)),
        QRectF(20, 270, 180, 90));
}

// The zoom scales the layer: at 200 % a 1200 × 800 window holds a 600 × 400
// layer, at 75 % a 1600 × 1066.67 one, of which the toolkit lets popups reach
// only the window's 1200 × 800 units from the top left.
TEST(PopupGeometry, TheRoomAndTheToolkitsMarginsFollowTheZoom)
{
    struct Case {
        double zoom;
        QSizeF room;
        qreal right;
        qreal bottom;
    };
    const QSizeF window(1200, 800);
    // The far margin is the window's size less the room's, plus 7: at 200 % that is 1200 - 600 + 7
    // = 607 across and 800 - 400 + 7 = 407 down. At 75 % the layer is larger than the window, so
    // the room stops at 1200 × 800 and plain 7 remains.
    const Case cases[] = {
        { 1.0, { 1200, 800 }, 7, 7 },
        { 1.5, { 800, 800.0 / 1.5 }, 407, 800 - 800.0 / 1.5 + 7 },
        { 2.0, { 600, 400 }, 607, 407 },
        { 0.75, { 1200, 800 }, 7, 7 },
    };
    for (const Case& c : cases) {
        const QSizeF layer = window / c.zoom;
        const QSizeF room = popupRoom(window, layer);
        EXPECT_EQ(room, c.room) << c.zoom;
        const qreal right = toolkitFarMargin(window.width(), room.width(), 7);
        const qreal bottom = toolkitFarMargin(window.height(), room.height(), 7);
        // 800 / 1.5 has no exact binary value, so the margins are compared with a tolerance of a
        // few rounding steps.
        EXPECT_DOUBLE_EQ(right, c.right) << c.zoom;
        EXPECT_DOUBLE_EQ(bottom, c.bottom) << c.zoom;
        // The toolkit's bounds, the window's pixels less these margins, are the room less 7.
        EXPECT_DOUBLE_EQ(window.width() - right, room.width() - 7) << c.zoom;
        EXPECT_DOUBLE_EQ(window.height() - bottom, room.height() - 7) << c.zoom;
    }
    // A negative layer width gives a room of 0, not a negative size.
    EXPECT_EQ(popupRoom(QSizeF(0, 0), QSizeF(-5, 10)), QSizeF(0, 0));
}
