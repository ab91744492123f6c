#include "Render_window.h"

#include "editor/render/Scene_graph_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Scintilla::Internal;
using vorlane::test::Window_with;

namespace {

bool on_grid(double logical, double ratio)
{
    const double device = logical * ratio;
    return std::abs(device - std::round(device)) < 1e-9;
}

} // namespace

// Runs at the ratio of the process: 1 here, 1.5 and 2 in the child runs.
TEST(DevicePixels, ShapesAlignToTheDeviceGridOfTheWindow)
{
    Window_with<QQuickItem> w;
    const double d = w.ratio();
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
        const QRectF expected = d == 1.0 ? c.at_one : d == 1.5 ? c.at_one_and_a_half : c.at_two;
        EXPECT_NEAR(bounds.left(), expected.left(), 1e-9);
        EXPECT_NEAR(bounds.top(), expected.top(), 1e-9);
        EXPECT_NEAR(bounds.width(), expected.width(), 1e-9);
        EXPECT_NEAR(bounds.height(), expected.height(), 1e-9);
        EXPECT_TRUE(on_grid(bounds.left(), d) && on_grid(bounds.right(), d));
        EXPECT_TRUE(bounds.contains(c.rect.adjusted(1e-9, 1e-9, -1e-9, -1e-9)));
    }
    // Outlines, hairlines and blob corners are one device pixel thick.
    std::vector<Colored_rect> list;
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
