/*
 * Repeats the alignment checks at whatever device pixel ratio the process runs with, then reads
 * back pixels from two painters. The DevicePixels tests take the ratio from a real window and pick
 * the matching column of a table of expected rectangles, so one body serves every run. The
 * ShapePainters tests need no window: they draw into images and inspect single pixels.
 */
#include "Render_window.h"

#include "editor/render/Scene_graph_renderer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Scintilla::Internal;
using vorlane::test::Window_with;

namespace {

bool on_grid(double logical, double ratio)
{
    const double device = logical * ratio;
    // The tolerance is needed because thirds are inexact in binary: 2.0 / 3 * 1.5 may miss 1 by a
    // rounding error.
    return std::abs(device - std::round(device)) < 1e-9;
}

} // namespace

// Runs at the ratio of the process: 1 here, 1.5 and 2 in the child runs.
TEST(DevicePixels, ShapesAlignToTheDeviceGridOfTheWindow)
{
    Window_with<QQuickItem> w;
    const double d = w.ratio();
    // At 1.5 a device pixel is 2/3 of a logical one. In the second row the left edge 1 is device
    // 1.5 and goes down to 1, or 2/3, and the right edge 11 is device 16.5 and goes up to 17, or
    // 34/3, which leaves a width of 32/3.
    struct {
        QRectF rect;
        // Expected bounds per ratio 1, 1.5, 2.
        QRectF at_one, at_one_and_a_half, at_two;
    } cases[] = {
        { QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10) },
        { QRectF(1, 1, 10, 10), QRectF(1, 1, 10, 10), QRectF(2.0 / 3, 2.0 / 3, 32.0 / 3, 32.0 / 3),
            QRectF(1, 1, 10, 10) },
        { QRectF(1.2, 2.7, 3.1, 0.2), QRectF(1, 2, 4, 1), QRectF(2.0 / 3, 8.0 / 3, 4, 2.0 / 3),
            QRectF(1, 2.5, 3.5, 0.5) },
    };
    for (const auto& c : cases) {
        const QRectF bounds = device_pixel_bounds(c.rect, w.window.get());
        // A ratio other than 1 or 1.5 is taken to be 2, so running at a further ratio needs a new
        // column.
        const QRectF expected = d == 1.0 ? c.at_one : d == 1.5 ? c.at_one_and_a_half : c.at_two;
        EXPECT_NEAR(bounds.left(), expected.left(), 1e-9);
        EXPECT_NEAR(bounds.top(), expected.top(), 1e-9);
        EXPECT_NEAR(bounds.width(), expected.width(), 1e-9);
        EXPECT_NEAR(bounds.height(), expected.height(), 1e-9);
        EXPECT_TRUE(on_grid(bounds.left(), d) && on_grid(bounds.right(), d));
        // The source is shrunk by the tolerance first, so that an edge lying exactly on the bounds
        // cannot fail through rounding.
        EXPECT_TRUE(bounds.contains(c.rect.adjusted(1e-9, 1e-9, -1e-9, -1e-9)));
    }
    // Outlines, hairlines and blob corners are one device pixel thick.
    std::vector<Colored_rect> list;
    // The origin is off the grid at all three ratios, so the strips have to be snapped and not
    // merely sized. Entry 0 is a horizontal strip and entry 2 a vertical one, hence height for one
    // and width for the other.
    append_outline_rects(list, QRectF(10.2, 20.4, 30, 10), Qt::red, w.window.get());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NEAR(list[0].rect.height(), 1 / d, 1e-9);
    EXPECT_NEAR(list[2].rect.width(), 1 / d, 1e-9);
    for (const Colored_rect& r : list)
        EXPECT_TRUE(on_grid(r.rect.left(), d) && on_grid(r.rect.top(), d) && on_grid(r.rect.right(), d));
    const auto line = hairline_rect({ QRectF(4.2, 10.4, 12.5, 1), Qt::black, 1 }, w.window.get());
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->rect.height(), 1 / d, 1e-9);
    EXPECT_TRUE(on_grid(line->rect.top(), d) && on_grid(line->rect.left(), d) && on_grid(line->rect.right(), d));
    list.clear();
    append_blob_corners(list, QRectF(0, 0, 6, 8), Qt::blue, w.window.get());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NEAR(list[3].rect.width(), 1 / d, 1e-9);
}

TEST(ShapePainters, IndentGuidesAreFaintDotsFourDevicePixelsApart)
{
    for (const double ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        for (const bool highlight : { false, true }) {
            QImage image(
                static_cast<int>(4 * ratio), static_cast<int>(20 * ratio), QImage::Format_ARGB32_Premultiplied);
            // Lets the painter work in logical units while the pixel reads below use device units:
            // the guide at x = 1 lands in column 1 at ratio 1 and in column 2 at ratio 2.
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the pixels are read.
                QPainter painter(&image);
                paint_indent_guide(painter, { 1.0, 0.0, 20.0, QColor(255, 0, 0, 200), highlight });
            }
            std::vector<int> rows;
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(static_cast<int>(ratio), y);
                if (c.alpha() != 0) {
                    rows.push_back(y);
                    // Both values lie below the colour's own alpha of 200, and the highlighted
                    // guide is the denser of the two.
                    EXPECT_EQ(c.alpha(), highlight ? 80 : 42);
                }
                EXPECT_EQ(image.pixelColor(static_cast<int>(ratio) + 1, y).alpha(), 0) << "one device pixel wide";
            }
            // Guards the spacing loop, which would pass without checking anything if fewer than
            // two dots were found.
            ASSERT_GE(rows.size(), 4u);
            // Rows are counted in device pixels, so the step is 4 at both ratios and the dots move
            // closer together in logical units as the ratio grows.
            for (std::size_t i = 1; i < rows.size(); ++i)
                EXPECT_EQ(rows[i] - rows[i - 1], 4);
        }
    }
}

TEST(ShapePainters, GutterBandsFillPlainlyUnlessTheirColoursDiffer)
{
    const auto paint = [](const QColor& stripe) {
        QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint_gutter_band(painter, { QRectF(0, 0, 8, 4), QColor(Qt::white), stripe, 1 });
        // The painter is declared after the image and would still be active on it when the image
        // is returned, so it is ended by hand.
        painter.end();
        return image;
    };
    const QImage plain = paint(QColor(Qt::white));
    const QImage board = paint(QColor(Qt::black));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(plain.pixelColor(x, y), QColor(Qt::white));
            // Neighbouring pixels alternate in both directions, starting with the stripe colour:
            // (0, 0) is black, (1, 0) and (0, 1) are white.
            EXPECT_EQ(board.pixelColor(x, y), (x + y + 1) % 2 == 0 ? QColor(Qt::white) : QColor(Qt::black));
        }
    }
}

// Background fills, underline markers and carets: the core's alignment first,
// then each edge to its nearest device pixel.
TEST(DevicePixels, FillsAndCaretsAlignAsTheCoreDoesThenToTheGrid)
{
    Window_with<QQuickItem> w;
    const double d = w.ratio();
    // Half a device pixel at ratio 1.5, so an even multiple of t lies on that grid: 4 * t is
    // device pixel 2 and 10 * t is device pixel 5.
    const double t = 1.0 / 3;
    // Two roundings follow each other. In the first row x runs from 1.2 to 4.8 and is rounded to 1
    // and 5, y from 2.7 to 3.6 and is floored to 2 and 3. At 1.5 those edges are device 1.5, 7.5,
    // 3 and 4.5, which become 2, 8, 3 and 5. The last row shows that the steps treat halves
    // differently: -0.5 first goes away from zero to -1, but device -1.5 then goes up to -1, which
    // is -2 * t.
    struct {
        QRectF rect;
        QRectF at_one, at_one_and_a_half, at_two;
    } cases[] = {
        { QRectF(1.2, 2.7, 3.6, 0.9), QRectF(1, 2, 4, 1), QRectF(QPointF(4 * t, 2), QPointF(16 * t, 10 * t)),
            QRectF(1, 2, 4, 1) },
        // An edge at 3 is 4.5 device pixels at 1.5 and moves to device pixel 5.
        { QRectF(3, 3, 2, 2), QRectF(3, 3, 2, 2), QRectF(10 * t, 10 * t, 2, 2), QRectF(3, 3, 2, 2) },
        // Halves round away from zero, top and bottom go down.
        { QRectF(0.5, 0.5, 1, 1), QRectF(1, 0, 1, 1), QRectF(QPointF(4 * t, 0), QPointF(2, 4 * t)),
            QRectF(1, 0, 1, 1) },
        { QRectF(-0.5, 0, 2, 1), QRectF(-1, 0, 3, 1), QRectF(QPointF(-2 * t, 0), QPointF(2, 4 * t)),
            QRectF(-1, 0, 3, 1) },
    };
    for (const auto& c : cases) {
        const QRectF aligned = pixel_aligned_rect(c.rect, w.window.get());
        const QRectF expected = d == 1.0 ? c.at_one : d == 1.5 ? c.at_one_and_a_half : c.at_two;
        // Compares edges instead of sizes, since each edge is rounded by itself and a width can
        // change with the position.
        EXPECT_NEAR(aligned.left(), expected.left(), 1e-9) << c.rect.x() << "," << c.rect.y();
        EXPECT_NEAR(aligned.top(), expected.top(), 1e-9) << c.rect.x() << "," << c.rect.y();
        EXPECT_NEAR(aligned.right(), expected.right(), 1e-9) << c.rect.x() << "," << c.rect.y();
        EXPECT_NEAR(aligned.bottom(), expected.bottom(), 1e-9) << c.rect.x() << "," << c.rect.y();
    }
    // An indent guide may paint a column three device pixels wide around it,
    // one device pixel further down, inside the text area.
    const QRectF guide = indent_guide_clip_rect({ 20, 10, 30, Qt::gray, false }, QRectF(0, 0, 320, 28), w.window.get());
    EXPECT_NEAR(guide.left(), 20 - 1 / d, 1e-9);
    EXPECT_NEAR(guide.width(), 3 / d, 1e-9);
    EXPECT_NEAR(guide.top(), 10, 1e-9);
    EXPECT_NEAR(guide.bottom(), 28, 1e-9) << "cut at the text area";
    EXPECT_NEAR(
        indent_guide_clip_rect({ 20, 10, 20, Qt::gray, false }, QRectF(0, 0, 320, 200), w.window.get()).bottom(),
        20 + 1 / d, 1e-9);
}
