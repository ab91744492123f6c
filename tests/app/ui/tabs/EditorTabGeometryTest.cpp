/*
 * Feeds tables of numbers to the layout functions of an editor tab strip and compares the results,
 * with no window involved. The tables cover preferred widths, shared shrinking, slot positions,
 * the drag target, scrolling during a drag, scrolling a tab into view and the separator lines.
 * Widths and positions are lists indexed by tab, while a separate order list says which tab stands
 * where on screen, and mixing up the two is the easiest mistake here. The tests keep no state
 * between them, so they can run in any order.
 */
#include "app/ui/tabs/EditorTabGeometry.h"

#include <gtest/gtest.h>

using namespace vorlane::editor_tabs;
using namespace Qt::StringLiterals;

namespace {

// Turns a list into text for failure messages, with a space before each value but the first.
// std::to_string writes six decimals, so 80 appears as 80.000000, and an empty list gives an empty
// text.
std::string describe(const QList<double>& values)
{
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

} // namespace

TEST(EditorTabGeometry, PreferredWidthAddsMarginsCloseButtonAndIconAndNeverFallsBelowTheMinimum)
{
    struct Case {
        double advance;
        double icon;
        double width;
    };
    // The expected width is the advance plus 53, plus 6 and the icon's width when there is an
    // icon, rounded up and then held at 80 or more. For an advance of 40.2 and a 15 px icon the
    // sum is 114.2, hence 115.
    const Case cases[] = {
        { 0, 0, 80 }, // a very short title
        { 27, 0, 80 }, // 27 + 53 is exactly the minimum
        { 28, 0, 81 },
        { 40, 12, 111 }, // difficulty swatch: advance + 71
        { 40, 15, 114 }, // page icon: advance + 74
        { 40.2, 15, 115 }, // rounded up
        { 40.2, 0, 94 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferredTabWidth(c.advance, c.icon), c.width) << c.advance << " " << c.icon;
}

TEST(EditorTabGeometry, InactiveTabsShrinkTogetherToTheFloorThenTheStripOverflows)
{
    struct Case {
        const char* name;
        QList<double> preferred;
        int active;
        double stripWidth;
        bool overflow;
        double available;
        double scale;
        QList<double> widths;
    };
    // The active tab keeps its preferred width and the others give up the same share of what they
    // have above 80. At 355 px the active tab takes 150 and leaves 205; two tabs at the floor need
    // 160, so 45 of the 90 px excess stay, the scale is 0.5 and 130 becomes 80 + 25 = 105. On
    // overflow 30 px of the strip are held back, so 309 leaves 279, while 20 leaves 0 and not a
    // negative width.
    const Case cases[] = {
        { "room for every full title", { 150, 130, 120 }, 0, 400, false, 400, 1, { 150, 130, 120 } },
        { "more room than needed", { 150, 130, 120 }, 0, 900, false, 900, 1, { 150, 130, 120 } },
        { "half the excess kept", { 150, 130, 120 }, 0, 355, false, 355, 0.5, { 150, 105, 100 } },
        { "the active one in the middle", { 130, 150, 120 }, 1, 355, false, 355, 0.5, { 105, 150, 100 } },
        { "exactly the floor", { 150, 130, 120 }, 0, 310, false, 310, 0, { 150, 80, 80 } },
        { "one pixel short: overflow", { 150, 130, 120 }, 0, 309, true, 279, 0, { 150, 80, 80 } },
        { "overflowing scroll", { 150, 130, 120 }, 0, 300, true, 270, 0, { 150, 80, 80 } },
        { "an active tab wider than the strip", { 500, 100 }, 0, 300, true, 270, 0, { 500, 80 } },
        { "no active tab: all shrink", { 130, 120 }, -1, 205, false, 205, 0.5, { 105, 100 } },
        { "no active tab at the floor", { 130, 120 }, -1, 160, false, 160, 0, { 80, 80 } },
        { "no active tab overflowing", { 130, 120 }, -1, 159, true, 129, 0, { 80, 80 } },
        { "an active index that is not open", { 130, 120 }, 5, 205, false, 205, 0.5, { 105, 100 } },
        { "short titles keep the minimum", { 80, 80, 80 }, 1, 100, true, 70, 1, { 80, 80, 80 } },
        { "a strip narrower than the button", { 100 }, 0, 20, true, 0, 1, { 100 } },
        { "no tabs", {}, -1, 300, false, 300, 1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabWidthLayout layout = layoutTabWidths(c.preferred, c.active, c.stripWidth);
        EXPECT_EQ(layout.overflow, c.overflow);
        EXPECT_DOUBLE_EQ(layout.availableWidth, c.available);
        EXPECT_DOUBLE_EQ(layout.inactiveScale, c.scale);
        // Exact comparison works here because the halved excesses, 25 and 20, are whole numbers
        // that a double holds without rounding.
        EXPECT_EQ(layout.widths, c.widths) << describe(layout.widths);
        // The sum is taken from the expected widths, so totalWidth is checked independently of the
        // returned list. On overflow it exceeds the available width, as with 150 + 80 + 80 = 310
        // against 279.
        double total = 0;
        for (double width : c.widths)
            total += width;
        EXPECT_DOUBLE_EQ(layout.totalWidth, total);
    }
}

TEST(EditorTabGeometry, SlotsFollowTheOrderAndOpenTheDropSlotDuringADrag)
{
    struct Case {
        const char* name;
        QList<double> widths;
        int start;
        int target;
        double dragWidth;
        QList<int> order;
        QList<double> positions;
    };
    // The order names tabs from left to right, but the positions go by tab index. For the order 1,
    // 2, 0, tab 1 stands at 0, tab 2 at 120 and tab 0 at 120 + 90 = 210, and that 210 comes first
    // in the list. The open slot takes its size from dragWidth and not from the widths: with 140,
    // tab 2 starts at 120 + 140 = 260.
    const Case cases[] = {
        { "no drag", { 100, 120, 90 }, -1, -1, 0, { 0, 1, 2 }, { 0, 100, 220 } },
        { "dragged where it was", { 100, 120, 90 }, 1, 1, 120, { 0, 1, 2 }, { 0, 100, 220 } },
        { "first to the end", { 100, 120, 90 }, 0, 2, 100, { 1, 2, 0 }, { 210, 0, 120 } },
        { "last to the front", { 100, 120, 90 }, 2, 0, 90, { 2, 0, 1 }, { 90, 190, 0 } },
        { "the slot is as wide as the tab was", { 100, 120, 90 }, 0, 1, 140, { 1, 0, 2 }, { 120, 0, 260 } },
        { "a target beyond the end is clamped", { 100, 120, 90 }, 0, 7, 100, { 1, 2, 0 }, { 210, 0, 120 } },
        { "a negative target is clamped", { 100, 120, 90 }, 2, -3, 90, { 2, 0, 1 }, { 90, 190, 0 } },
        { "a start index that is not open is no drag", { 100, 120 }, 4, 0, 50, { 0, 1 }, { 0, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabSlotLayout layout = layoutTabSlots(c.widths, c.start, c.target, c.dragWidth);
        EXPECT_EQ(layout.visualOrder, c.order);
        EXPECT_EQ(layout.positions, c.positions) << describe(layout.positions);
    }
}

TEST(EditorTabGeometry, DragTargetCountsTheMidpointsStrictlyLeftOfTheDraggedEdge)
{
    struct Case {
        QList<double> widths;
        int start;
        double x;
        int target;
    };
    const QList<double> three { 100, 100, 100 };
    // The dragged tab is left out and the others are packed from 0, so with three equal tabs the
    // two midpoints lie at 50 and 150 whichever tab is dragged. The target is the number of
    // midpoints passed, which keeps it within 0 to 2. A start index outside the list comes back
    // unchanged.
    const Case cases[] = {
        { three, 0, 50, 0 }, // on the first midpoint: not passed
        { three, 0, 51, 1 },
        { three, 0, 150, 1 },
        { three, 0, 151, 2 },
        { three, 0, 5000, 2 },
        { three, 0, -40, 0 },
        { three, 1, 49, 0 },
        { three, 1, 120, 1 },
        { three, 2, 151, 2 },
        { { 100, 0, 100 }, 0, 91, 1 }, // a zero width counts as 80: midpoint 40
        { { 100, 0, 100 }, 0, 129, 1 }, // second midpoint at 80 + 50
        { { 100, 0, 100 }, 0, 131, 2 },
        { { 100 }, 0, 300, 0 }, // one tab never moves
        { three, -1, 200, -1 }, // no drag
        { three, 5, 200, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dragTargetIndex(c.widths, c.start, c.x), c.target) << describe(c.widths) << " start " << c.start
                                                                    << " at " << c.x;
}

TEST(EditorTabGeometry, AutoScrollStepGrowsWithTheDepthIntoTheEdgeZoneAndStopsAtTheLimits)
{
    // A negative step scrolls to the left. The edge zone is 32 px deep and the step is a quarter
    // of the depth, rounded and at least 2: a pointer at 10 is 22 px deep, which gives 5.5 and so
    // -6. The depth goes on growing outside the viewport, so at 340 it is 72 px and the step is
    // 18.
    struct Case {
        const char* name;
        double pointer;
        double contentX;
        double step;
    };
    // A 300 px viewport over 800 px of tabs: the scroll range is 0 to 500.
    const Case cases[] = {
        { "10 px from the left end", 10, 200, -6 },
        { "at the left end", 0, 200, -8 },
        { "beyond the left end", -20, 200, -13 },
        { "just inside the left zone", 31, 200, -2 }, // a quarter px, at least 2
        { "on the left zone's edge", 32, 200, 0 },
        { "31 px from the right end", 269, 200, 2 },
        { "at the right end", 300, 200, 8 },
        { "beyond the right end", 340, 200, 18 },
        { "in the middle", 150, 200, 0 },
        { "left at the scroll start", 10, 0, 0 },
        { "left, clamped to the start", 0, 3, -3 },
        { "left, a step below half a pixel", 0, 0.3, 0 },
        { "right at the scroll end", 290, 500, 0 },
        { "right, clamped to the end", 300, 496, 4 },
        { "right, a step below half a pixel", 300, 499.7, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Near a limit the step is cut to the distance left: from 496 to the end at 500 it is 4,
        // not 8. Less than half a pixel left counts as having arrived and gives 0.
        EXPECT_DOUBLE_EQ(autoScrollStep(c.pointer, 300, c.contentX, 800), c.step);
    }
    EXPECT_EQ(autoScrollStep(300, 300, 0, 250), 0) << "content that fits never scrolls";
}

TEST(EditorTabGeometry, RevealScrollsTheLeastThatShowsTheWholeSlot)
{
    // The view runs from contentX to contentX + 270. A slot that starts before it is aligned at
    // the left, and one that ends behind it at the right, as in 300 + 80 - 270 = 110. The largest
    // scroll position is 600 - 270 = 330.
    struct Case {
        const char* name;
        double left;
        double width;
        double contentX;
        double target;
    };
    // A 270 px view over 600 px of tabs.
    const Case cases[] = {
        { "already visible", 100, 80, 50, 50 },
        { "exactly fitting at the right", 240, 80, 50, 50 },
        { "partly left of the view", 30, 80, 50, 30 },
        { "partly right of the view", 300, 80, 50, 110 },
        { "wider than the view, left of it", 20, 400, 50, 20 },
        { "wider than the view, right of it", 100, 400, 50, 230 },
        { "past the scroll range", 520, 80, 0, 330 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(revealScrollTarget(c.left, c.width, c.contentX, 270, 600), c.target);
    }
}

TEST(EditorTabGeometry, SeparatorsStandOnlyBetweenTwoRestingTabs)
{
    const QStringList keys { u"a"_s, u"b"_s, u"c"_s, u"d"_s };
    const QList<int> order { 0, 1, 2, 3 };
    struct Case {
        const char* name;
        QList<int> order;
        int index;
        bool closing;
        QString active;
        QString dragged;
        bool shown;
    };
    // The line stands at a tab's right side, so neither the tab nor its right neighbour may be
    // active or dragged. The index counts in keys, and the neighbour comes from the order: with 1,
    // 2, 0, 3 and "a" dragged, index 2 is "c" with "a" to its right, so there is no line.
    const Case cases[] = {
        { "between two inactive tabs", order, 2, false, u"b"_s, {}, true },
        { "left of the active tab", order, 0, false, u"b"_s, {}, false },
        { "on the active tab", order, 1, false, u"b"_s, {}, false },
        { "the last tab", order, 3, false, u"b"_s, {}, false },
        { "no active tab", order, 0, false, {}, {}, true },
        { "a closing tab", order, 2, true, u"b"_s, {}, false },
        { "a tab that is not open", order, -1, false, u"b"_s, {}, false },
        { "left of the dragged tab", order, 1, false, u"a"_s, u"c"_s, false },
        { "on the dragged tab", order, 2, false, u"a"_s, u"c"_s, false },
        // "a" dragged behind "c": the display order is b, c, a, d.
        { "by display order, before the dragged one", { 1, 2, 0, 3 }, 2, false, {}, u"a"_s, false },
        { "by display order, between resting ones", { 1, 2, 0, 3 }, 1, false, {}, u"a"_s, true },
        { "by display order, after the dragged one", { 0, 2, 1, 3 }, 1, false, {}, u"c"_s, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative index cannot be looked up in keys, so a key outside the list stands in for a
        // tab that is not open.
        const QString key = c.index >= 0 ? keys.at(c.index) : u"x"_s;
        EXPECT_EQ(separatorShown(c.order, keys, c.index, key, c.closing, c.active, c.dragged), c.shown);
    }
}
