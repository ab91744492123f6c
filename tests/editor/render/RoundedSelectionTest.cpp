/*
 * Checks how selection rectangles turn into rounded outlines: first as geometry, then as a scene
 * graph node, then as pixels of a whole frame. The geometry test chains mergeSelectionRects into
 * buildRoundedPath and probes the path at points. The node test calls updateRoundedSelection from
 * a paint callback and compares the textures of successive updates. The frame tests put selection
 * fills and indicator records into a Render_state, grab the window and read colours. The state has
 * to be filled before the grab that is meant to show it.
 */
#include "Render_window.h"

#include "editor/render/RoundedSelectionNode.h"
#include "editor/render/Scene_graph_renderer.h"

#include <QSGImageNode>
#include <QSGTexture>

#include <gtest/gtest.h>

#include <cmath>

using namespace Scintilla::Internal;
using vorlane::test::count_pixels;
using vorlane::test::first_frame;
using vorlane::test::Frame_item;
using vorlane::test::pixel_at;
using vorlane::test::Probe_item;
using vorlane::test::Window_with;

namespace {

// Each subpath of a QPainterPath starts with one move element, so counting those counts the
// separate outlines. Lines and curves add elements but no shapes.
int shape_count(const QPainterPath& path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            ++count;
    return count;
}

// One row of the merge table. An empty point list skips that check, as in rows where the number of
// outlines alone decides.
struct Path_case {
    const char* name;
    QList<QRectF> rects;
    int shapes;
    QList<QPointF> inside;
    QList<QPointF> outside;
};

} // namespace

TEST(RoundedSelection, MergesAndTracesOutlinesAsTheTableSays)
{
    // The rows sit on both sides of the limits. Corner: with radius 3 the arc's centre is (3, 3),
    // and (0.3, 0.3) is about 3.8 away from it, so it is cut off. Overlap: 17.5 to 20 is 2.5 wide
    // and does not join, 17 to 20 is 3 wide and does. Gap: 20 to 22 joins, 20 to 23 splits.
    // Another radius or tolerance needs new numbers here.
    const Path_case cases[] = {
        { "one line: corners cut by radius 3", { QRectF(0, 0, 50, 20) }, 1, { QPointF(25, 10), QPointF(1.5, 10) },
            { QPointF(0.3, 0.3), QPointF(49.7, 19.7) } },
        { "narrow line: radius half the short side", { QRectF(0, 0, 4, 20) }, 1, { QPointF(2, 10) },
            { QPointF(0.25, 0.25), QPointF(3.75, 0.25) } },
        { "longer middle line: one stepped shape",
            { QRectF(10, 0, 40, 20), QRectF(0, 20, 80, 20), QRectF(10, 40, 40, 20) }, 1,
            { QPointF(5, 30), QPointF(75, 30), QPointF(30, 20), QPointF(30, 40) },
            { QPointF(5, 10), QPointF(5, 50), QPointF(70, 10), QPointF(0.3, 20.3) } },
        { "touching on one line merge", { QRectF(0, 0, 20, 20), QRectF(20, 0, 20, 20) }, 1, { QPointF(20, 10) }, {} },
        { "a gap on one line gives two shapes", { QRectF(0, 0, 20, 20), QRectF(30, 0, 20, 20) }, 2, {},
            { QPointF(25, 10) } },
        { "no horizontal overlap: two shapes", { QRectF(0, 0, 20, 20), QRectF(20, 20, 20, 20) }, 2, {}, {} },
        { "overlap equal to the tolerance: two shapes", { QRectF(0, 0, 20, 20), QRectF(17.5, 20, 20, 20) }, 2, {}, {} },
        { "overlap above the tolerance: one shape", { QRectF(0, 0, 20, 20), QRectF(17, 20, 20, 20) }, 1, {}, {} },
        { "vertical gap within the tolerance joins", { QRectF(0, 0, 40, 20), QRectF(0, 22, 40, 20) }, 1,
            { QPointF(20, 21) }, {} },
        { "vertical gap above the tolerance splits", { QRectF(0, 0, 40, 20), QRectF(0, 23, 40, 20) }, 2, {},
            { QPointF(20, 21.5) } },
        { "out of order input is sorted", { QRectF(0, 40, 40, 20), QRectF(0, 0, 40, 20), QRectF(0, 20, 40, 20) }, 1,
            { QPointF(20, 30) }, {} },
    };
    for (const Path_case& c : cases) {
        const QPainterPath path = vorlane::ui::buildRoundedPath(vorlane::ui::mergeSelectionRects(c.rects));
        EXPECT_EQ(shape_count(path), c.shapes) << c.name;
        for (const QPointF& p : c.inside)
            EXPECT_TRUE(path.contains(p)) << c.name << " at " << p.x() << "," << p.y();
        for (const QPointF& p : c.outside)
            EXPECT_FALSE(path.contains(p)) << c.name << " at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(vorlane::ui::mergeSelectionRects({ QRectF(0, 0, 20, 20), QRectF(20, 0, 20, 20) }),
        QList<QRectF>({ QRectF(0, 0, 40, 20) }));
    EXPECT_EQ(vorlane::ui::mergeSelectionRects({ QRectF(0, 0, 20, 20), QRectF(10, 0, 20, 10) }).size(), 2)
        << "different heights stay apart";
}

TEST(RoundedSelection, ScrollMovesTheMatrixAndKeepsTheTexture)
{
    Window_with<Probe_item> w;
    vorlane::ui::RoundedSelectionNode* node = nullptr;
    QList<QRectF> rects { QRectF(10, 20, 100, 20), QRectF(10, 40, 60, 20) };
    QColor colour(0, 200, 0);
    QSGTexture* texture = nullptr;
    QSGTexture* previous = nullptr;
    w.item->paint = [&](QSGNode* old, QQuickWindow* window) {
        QSGNode* root = old ? old : new QSGNode();
        vorlane::ui::updateRoundedSelection(node, root, window, rects, colour);
        // Shifting the last texture into previous before reading the new one lets the checks after
        // a grab compare two successive updates. An empty selection has no image node, so its
        // texture counts as null.
        previous = texture;
        texture = node->imageNode() ? node->imageNode()->texture() : nullptr;
        return root;
    };
    w.grab();
    ASSERT_NE(texture, nullptr);
    // The two lines together span 100 by 40, and 1 more on each side makes 102 by 42. At ratio 1.5
    // that is a texture of 153 by 63 pixels.
    const double ratio = w.ratio();
    // The texture covers the outline's bounds (grown by 1) at the device pixel ratio.
    EXPECT_EQ(texture->textureSize(),
        QSize(static_cast<int>(std::ceil(102 * ratio)), static_cast<int>(std::ceil(42 * ratio))));
    EXPECT_EQ(node->origin(), QPointF(10, 20));

    for (QRectF& r : rects)
        r.translate(0, -20);
    w.grab();
    EXPECT_EQ(texture, previous) << "a pure move keeps the texture";
    EXPECT_EQ(node->origin(), QPointF(10, 0));
    EXPECT_EQ(node->matrix().map(QPointF(0, 0)), QPointF(10, 0));

    colour = QColor(200, 0, 0);
    w.grab();
    // Without this check a lost texture would also differ from the previous one and pass as a
    // repaint.
    EXPECT_NE(texture, nullptr);
    EXPECT_NE(texture, previous) << "a new colour repaints";

    // The first line is still the wider one, so the bounds stay 100 by 40. Neither the origin nor
    // the texture size shows this change; the repaint must come from the shape itself.
    rects[1].setWidth(80);
    w.grab();
    EXPECT_NE(texture, previous) << "a new shape repaints";

    rects.clear();
    w.grab();
    EXPECT_EQ(node->imageNode(), nullptr);
    w.grab();
    EXPECT_EQ(node->imageNode(), nullptr) << "the same empty list changes nothing";
    rects = { QRectF(0, 0, 30, 20) };
    w.grab();
    EXPECT_NE(node->imageNode(), nullptr);
}

TEST(RoundedSelection, TheEditorFrameShowsARoundedSelectionAndFollowOutline)
{
    Window_with<Frame_item> w;
    Render_state& s = w.item->state;
    s.size = QSizeF(320, 200);
    s.generation = 1;
    s.frame.text_area = QRectF(0, 0, 320, 200);
    s.frame.selection_fills.push_back({ QRectF(20, 20, 100, 20), QColor(0, 255, 0), true, 1 });
    Indicator_primitive follow;
    follow.indicator = 11;
    follow.rect = QRectF(20, 100, 100, 20);
    follow.line_rect = QRectF(20, 100, 100, 20);
    follow.colour = QColor(0, 0, 255);
    follow.fill_alpha = 255;
    s.frame.indicators.push_back(follow);
    const QImage image = w.grab();
    const double d = w.ratio();
    const auto at
        = [&](double x, double y) { return image.pixelColor(static_cast<int>(x * d), static_cast<int>(y * d)); };
    EXPECT_EQ(at(70, 30), QColor(0, 255, 0));
    EXPECT_EQ(at(70, 110), QColor(0, 0, 255)) << "indicator 11 is the follow outline";
    // The outermost corner pixels lie outside the rounded shape.
    const auto mostly_white = [](QColor c) { return c.red() > 160 && c.blue() > 160; };
    // Antialiasing may leave a trace of the fill here, so the test asks for high red and blue
    // instead of pure white. A green fill would lower both, a blue one would lower red.
    EXPECT_TRUE(mostly_white(at(20, 20)));
    EXPECT_TRUE(mostly_white(at(119.5, 39.5)));
    EXPECT_TRUE(mostly_white(at(20, 100)));
    // Radius 3 ends the corners at y 23 and 37, so the column from 24 to 36 is straight edge. At
    // ratio 1 it has 12 pixels and more than 11 must be green, which means all of them.
    const auto green = [](QColor c) { return c.green() > 240 && c.red() < 30; };
    // Straight edges stay whole: next to the left edge it is green right below the corner.
    EXPECT_GT(count_pixels(image, QRect(int(21 * d), int(24 * d), 1, int(12 * d)), green), int(11 * d));
}

// The follow range is a tint of the text below it: its colour at the record's fill alpha.
TEST(RoundedSelection, TheFollowOutlineTakesTheFillAlphaOfItsRecord)
{
    for (const int alpha : { 77, 255 }) {
        Window_with<Frame_item> w;
        Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(0, 0, 320, 200));
        Indicator_primitive follow;
        follow.indicator = 11;
        follow.rect = follow.line_rect = QRectF(20, 100, 100, 20);
        follow.colour = QColor(0, 0, 255);
        follow.fill_alpha = alpha;
        s.frame.indicators.push_back(follow);
        const QImage image = w.grab();
        const QColor inside = image.pixelColor(int(70 * w.ratio()), int(110 * w.ratio()));
        // At alpha 77 red and green come to 255 - 77 = 178, at alpha 255 to 0, give or take 2 for
        // rounding. Blue is 255 in the white page and in the tint, so it must not move.
        const int blended = 255 - alpha; // blue over white at alpha/255
        EXPECT_NEAR(inside.red(), blended, 2) << "alpha " << alpha;
        EXPECT_NEAR(inside.green(), blended, 2) << "alpha " << alpha;
        EXPECT_EQ(inside.blue(), 255) << "alpha " << alpha;
    }
}

TEST(RoundedSelection, EachOutlineTakesTheColourOfItsLastRecord)
{
    Window_with<Frame_item> w;
    Render_state& s = first_frame(*w.item, QSizeF(320, 200), QRectF(0, 0, 320, 200));
    // The two fills touch at y 40 and are equally wide, so they form one outline in the colour of
    // the green record pushed last. The sample at y 30 lies in the red record's rectangle and must
    // be green too.
    s.frame.selection_fills.push_back({ QRectF(20, 20, 100, 20), QColor(255, 0, 0), true, 1 });
    s.frame.selection_fills.push_back({ QRectF(20, 40, 100, 20), QColor(0, 255, 0), false, 1 });
    for (const QColor& colour : { QColor(255, 0, 255), QColor(0, 0, 255) }) {
        Indicator_primitive follow;
        follow.indicator = 11;
        follow.line_rect = QRectF(20, 100 + (colour.red() ? 0 : 20), 100, 20);
        follow.rect = follow.line_rect;
        follow.colour = colour;
        follow.fill_alpha = 255;
        s.frame.indicators.push_back(follow);
    }
    const QImage image = w.grab();
    for (const double y : { 30.0, 50.0 })
        EXPECT_EQ(pixel_at(image, 70, y, w.ratio()), QColor(0, 255, 0)) << y;
    for (const double y : { 110.0, 130.0 })
        EXPECT_EQ(pixel_at(image, 70, y, w.ratio()), QColor(0, 0, 255)) << y;
}
