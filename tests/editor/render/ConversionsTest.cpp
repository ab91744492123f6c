/*
 * Checks the arithmetic that turns logical rectangles into pixel-aligned ones, by calling the
 * conversion helpers directly and comparing numbers; nothing is rendered. The append helpers add
 * to a caller's list and may add nothing, while the clip helpers return the area a shape may paint
 * in. A window is passed where the helper needs a device pixel ratio, and the whole-number results
 * hold at ratio 1.
 */
#include "editor/render/Scene_graph_renderer.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace Scintilla::Internal;

TEST(SceneGraphConversions, RectanglesAlignOutwardToDevicePixels)
{
    QQuickWindow window;
    ASSERT_EQ(window.effectiveDevicePixelRatio(), 1.0);
    // Edges move outward separately: x runs from 1.2 to 4.3 and becomes 1 to 5, y runs from 2.7 to
    // 2.9 and becomes 2 to 3. The second case has a negative size, is normalised to 3 to 5, and
    // shows that a null window is accepted.
    EXPECT_EQ(device_pixel_bounds(QRectF(1.2, 2.7, 3.1, 0.2), &window), QRectF(1, 2, 4, 1));
    EXPECT_EQ(device_pixel_bounds(QRectF(5, 5, -2, -2), nullptr), QRectF(3, 3, 2, 2));
}

TEST(SceneGraphConversions, OutlinesAreOneDevicePixelWide)
{
    QQuickWindow window;
    std::vector<Colored_rect> list;
    append_outline_rects(list, QRectF(10, 20, 30, 10), Qt::red, &window);
    ASSERT_EQ(list.size(), 4u);
    // The order is top, bottom, left, right, and later checks index by it. The strips lie inside
    // the rectangle, so the bottom one starts at 20 + 10 - 1 = 29 and the right one at 39.
    EXPECT_EQ(list[0].rect, QRectF(10, 20, 30, 1));
    EXPECT_EQ(list[1].rect, QRectF(10, 29, 30, 1));
    EXPECT_EQ(list[2].rect, QRectF(10, 20, 1, 10));
    EXPECT_EQ(list[3].rect, QRectF(39, 20, 1, 10));
    append_outline_rects(list, QRectF(0, 0, 5, 5), QColor(0, 0, 0, 0), &window);
    append_outline_rects(list, QRectF(), Qt::red, &window);
    EXPECT_EQ(list.size(), 4u) << "transparent colours and empty rectangles add nothing";
}

TEST(SceneGraphConversions, BlobCornersNeedARoomyBody)
{
    QQuickWindow window;
    std::vector<Colored_rect> list;
    // A body 2 wide has no room for separate corners and adds nothing; at 6 by 8 the last corner
    // is the bottom right pixel, at (5, 7).
    append_blob_corners(list, QRectF(0, 0, 2, 8), Qt::blue, &window);
    EXPECT_TRUE(list.empty());
    append_blob_corners(list, QRectF(0, 0, 6, 8), Qt::blue, &window);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3].rect, QRectF(5, 7, 1, 1));
}

TEST(SceneGraphConversions, HairlinesAreOneDevicePixelHigh)
{
    QQuickWindow window;
    EXPECT_FALSE(hairline_rect({ QRectF(4, 10.4, 0, 1), Qt::black, 1 }, &window));
    // The ends go outward and the height goes to the nearest pixel: 4.2 to 4.5 becomes 4 to 5,
    // while y = 10.4 becomes 10. In the wide case 10.6 becomes 11 and the right end 16.5 becomes
    // 17.
    const auto thin = hairline_rect({ QRectF(4.2, 10.4, 0.3, 1), Qt::black, 1 }, &window);
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->rect, QRectF(4, 10, 1, 1));
    const auto wide = hairline_rect({ QRectF(4, 10.6, 12.5, 1), Qt::black, 1 }, &window);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->rect, QRectF(4, 11, 13, 1));
}

TEST(SceneGraphConversions, TabArrowsBecomePixelRuns)
{
    QQuickWindow window;
    std::vector<Colored_rect> list;
    append_tab_arrow_rects(list, { QRectF(10, 0, 30, 12), 0.0, Qt::black, 1 }, &window);
    ASSERT_FALSE(list.empty());
    // Starts inverted so that the first run replaces each value; the loop then gathers the bounds
    // of the whole arrow.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const Colored_rect& r : list) {
        EXPECT_EQ(r.rect.height(), 1.0);
        left = std::min(left, r.rect.left());
        right = std::max(right, r.rect.right());
        top = std::min(top, r.rect.top());
        bottom = std::max(bottom, r.rect.bottom());
    }
    EXPECT_GE(left, 10.0);
    EXPECT_LE(right, 40.0);
    EXPECT_EQ(top, 0.0) << "the head spans the rectangle's height";
    // A rectangle narrower than the head keeps the head inside it.
    list.clear();
    append_tab_arrow_rects(list, { QRectF(10, 0, 4, 12), 6.0, Qt::black, 1 }, &window);
    ASSERT_FALSE(list.empty());
    for (const Colored_rect& r : list)
        EXPECT_GE(r.rect.left(), 10.0);
    list.clear();
    append_tab_arrow_rects(list, { QRectF(10, 0, 30, 12), 0.0, Qt::black, 1 }, nullptr);
    EXPECT_TRUE(list.empty()) << "nothing without a window";
}

TEST(SceneGraphConversions, ShapeNodesPaintOnlyInsideTheirClipRectangles)
{
    const QSizeF item(320, 200);
    EXPECT_EQ(gutter_band_clip_rect({ QRectF(0, -5, 10, 300), Qt::gray, QColor(), 0 }, item), QRectF(0, 0, 10, 200));

    Marker_primitive marker;
    marker.rect = QRectF(2, 10, 12, 12);
    marker.stroke_width = 1;
    // Growing by 1 + 2 = 3 gives x from -1 to 17 and y from 7 to 25; the margin then cuts the left
    // side at 0.
    EXPECT_EQ(marker_clip_rect(marker, QRectF(0, 0, 20, 200)), QRectF(0, 7, 17, 18))
        << "grown by stroke width and 2, cut at the margin";

    Indicator_primitive squiggle;
    squiggle.rect = QRectF(10, 20, 30, 3);
    squiggle.line_rect = QRectF(10, 10, 30, 16);
    squiggle.character_rect = QRectF(10, 20, 5, 6);
    squiggle.stroke_width = 1;
    const QRectF text_area(40, 0, 280, 200);
    // The three rectangles together cover x 10 to 40 and y 10 to 26. The growth is max(3, 2 * 1) +
    // 2 = 5, and with a stroke of 4 it is 8 + 2 = 10. The result still reaches left of the text
    // area at 40, so that area does not trim it.
    EXPECT_EQ(indicator_clip_rect(squiggle, text_area, item), QRectF(5, 5, 40, 26))
        << "grown by the larger of its height and twice its stroke, plus 2";
    squiggle.stroke_width = 4;
    EXPECT_EQ(indicator_clip_rect(squiggle, text_area, item), QRectF(0, 0, 50, 36)) << "cut at the item";
    squiggle.rect.translate(0, 300);
    squiggle.line_rect.translate(0, 300);
    squiggle.character_rect.translate(0, 300);
    // The item is 600 high here so that it cannot be what empties the result: the shapes start at
    // y = 310, below the text area's end at 200.
    EXPECT_TRUE(indicator_clip_rect(squiggle, text_area, QSizeF(320, 600)).isEmpty())
        << "an indicator wholly outside the text area paints nothing";
}
