/*
 * Checks the outline of the active tab, an arch that rises from the line at the strip's bottom,
 * both as numbers and as SVG path text. The contour tests start from one full arch, change a few
 * inputs and read back the geometry and the paths. The expected fill, band and separator are
 * composed from the contour, so a change in its text reaches the other three. The last test pins
 * the number format by itself.
 */
#include "app/ui/tabs/TabContour.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::editor_tabs;
using namespace Qt::StringLiterals;

namespace {

// The edge flags are left at their defaults, so a case at an end of the strip has to set its flag
// and clear the curve on that side.
TabContourInput fullArch(double left, double right)
{
    TabContourInput in;
    in.activeLeft = left;
    in.activeRight = right;
    in.presence = 1;
    in.leftCurve = 8;
    in.rightCurve = 8;
    in.outlineWidth = 1;
    in.barHeight = 34;
    in.stripWidth = 600;
    return in;
}

} // namespace

TEST(TabContour, FullArchAtRatioOneIsWrittenAsTheExpectedPathText)
{
    const TabContourShape shape = tabContourShape(fullArch(100, 220));
    // The baseline is 34 - 0.5 = 33.5, half an outline above the bottom. A foot starts one curve
    // outside its edge, at 100 - 8 = 92, and the handles are about 0.5523 of the curve, 4.418 px,
    // which approximates a quarter circle.
    const QString contour = u"M 92 33.5 C 96.418278 33.5 100 29.918278 100 25.5 V 7.5 "
                            "C 100 3.081722 103.581722 -0.5 108 -0.5 H 212 "
                            "C 216.418278 -0.5 220 3.081722 220 7.5 V 25.5 "
                            "C 220 29.918278 223.581722 33.5 228 33.5"_s;
    EXPECT_TRUE(shape.visible);
    EXPECT_EQ(shape.contour, contour);
    EXPECT_EQ(shape.fill, contour + u" V 34 H 92 Z"_s) << "closed down to the strip's bottom";
    // Rectangle and arch both run clockwise, so the arch is a hole only under the even-odd fill
    // rule.
    EXPECT_EQ(shape.band, u"M 0 0 H 600 V 34 H 0 Z "_s + shape.fill) << "the fill is the band's hole";
    // Dropping the leading M and writing L joins the straight line to the arch; a second M would
    // start a new subpath.
    EXPECT_EQ(shape.separator, u"M 0 33.5 H 92 L"_s + contour.mid(1) + u" H 600"_s)
        << "one unbroken line along the arch";
}

TEST(TabContour, VerticalGeometryFollowsTheDevicePixelAndThePresence)
{
    struct Case {
        const char* name;
        double outline;
        double presence;
        double separatorY;
        double top;
        double available;
    };
    // The top sinks by the missing presence times the bar height: at 0.5 it is -0.5 + 17 = 16.5,
    // which leaves 33.5 - 16.5 = 17 px.
    const Case cases[] = {
        { "ratio 1, full", 1, 1, 33.5, -0.5, 34 },
        { "ratio 2, full", 0.5, 1, 33.75, -0.25, 34 },
        { "ratio 1, half risen", 1, 0.5, 33.5, 16.5, 17 },
        { "ratio 1, sunk", 1, 0, 33.5, 33.5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabContourInput in = fullArch(100, 220);
        in.outlineWidth = c.outline;
        in.presence = c.presence;
        const TabContourShape shape = tabContourShape(in);
        EXPECT_DOUBLE_EQ(shape.separatorY, c.separatorY);
        EXPECT_DOUBLE_EQ(shape.topY, c.top);
        EXPECT_DOUBLE_EQ(shape.availableHeight, c.available);
    }
}

TEST(TabContour, FeetAreLimitedByHeightAndWidthAndDropAtTheStripEnds)
{
    struct Case {
        const char* name;
        TabContourInput in;
        bool visible;
        double leftEdge;
        double rightEdge;
        double leftCurve;
        double rightCurve;
    };
    TabContourInput low = fullArch(100, 220);
    low.presence = 0.01; // top at -0.5 + 0.99 * 34 = 33.16: 0.34 px of height
    TabContourInput gone = fullArch(100, 220);
    gone.presence = 0.005;
    TabContourInput narrow = fullArch(100, 106);
    TabContourInput left = fullArch(0, 120);
    left.atLeftEdge = true;
    left.leftCurve = 0;
    TabContourInput right = fullArch(480, 600);
    right.atRightEdge = true;
    right.rightCurve = 0;
    TabContourInput empty = fullArch(100, 100);
    // A curve gets at most half the available height and half the width: 0.34 px of height allows
    // 0.17, and a 6 px arch allows 3. At the strip's ends the side moves 1 px outside, to -1 or
    // 601.
    const Case cases[] = {
        { "a low arch", low, true, 100, 220, 0.17, 0.17 },
        { "presence 0.005 draws nothing", gone, false, 100, 220, 0.085, 0.085 },
        { "a narrow arch", narrow, true, 100, 106, 3, 3 },
        { "at the left end", left, true, -1, 120, 0, 8 },
        { "at the right end", right, true, 480, 601, 8, 0 },
        { "no width", empty, false, 100, 100, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TabContourShape shape = tabContourShape(c.in);
        EXPECT_EQ(shape.visible, c.visible);
        EXPECT_DOUBLE_EQ(shape.leftEdge, c.leftEdge);
        EXPECT_DOUBLE_EQ(shape.rightEdge, c.rightEdge);
        // The limited curves come from products such as 0.99 * 34, which doubles round, hence a
        // tolerance.
        EXPECT_NEAR(shape.leftCurve, c.leftCurve, 1e-9);
        EXPECT_NEAR(shape.rightCurve, c.rightCurve, 1e-9);
        if (!c.visible) {
            EXPECT_TRUE(shape.fill.isEmpty());
            EXPECT_EQ(shape.separator, u"M 0 33.5 H 600"_s) << "a straight line across the strip";
            EXPECT_EQ(shape.band, u"M 0 0 H 600 V 34 H 0 Z "_s);
        }
    }
    EXPECT_TRUE(tabContourShape(left).contour.startsWith(u"M -1 33.5 C -1 33.5 -1 33.5 -1 33.5 V -0.5"_s))
        << "no foot and no side inside the strip";
}

TEST(TabContour, NumbersAreWrittenInTheirShortestForm)
{
    struct Case {
        double value;
        const char* text;
    };
    // Negative zero loses its sign, 1e-7 is written without an exponent, and a third gets 16
    // digits, enough to read back the same double.
    const Case cases[] = { { 0, "0" }, { -0.0, "0" }, { 34, "34" }, { -0.25, "-0.25" }, { 33.75, "33.75" },
        { 1.0 / 3, "0.3333333333333333" }, { 1e-7, "0.0000001" }, { 123456789, "123456789" } };
    for (const Case& c : cases)
        EXPECT_EQ(svgNumber(c.value), QString::fromLatin1(c.text));
}
