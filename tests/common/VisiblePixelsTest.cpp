/*
 * Checks that visiblePixelBox() gives the smallest rectangle around all pixels with nonzero alpha,
 * the whole image where the format has no alpha, and an empty box for a null image.
 */
#include "common/VisiblePixels.h"

#include <QColor>

#include <gtest/gtest.h>

using vorlane::visiblePixelBox;

namespace {

QImage clearImage(QImage::Format format, int width = 8, int height = 6)
{
    QImage image(width, height, format);
    // QImage leaves new pixel memory uninitialised, so without this fill stray alpha values could
    // widen the box.
    image.fill(Qt::transparent);
    return image;
}

TEST(VisiblePixels, BoxesThePixelsWithAnyAlphaInEveryFormat)
{
    for (const QImage::Format format :
         { QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888 }) {
        SCOPED_TRACE(int(format));
        QImage image = clearImage(format);
        EXPECT_TRUE(visiblePixelBox(image).isEmpty()) << "all transparent";

        image.setPixelColor(5, 1, QColor(255, 0, 0, 1));
        EXPECT_EQ(visiblePixelBox(image), QRect(5, 1, 1, 1)) << "one faint pixel";

        // The widest row and the tallest column need not be the same pixels.
        image.setPixelColor(2, 4, QColor(0, 0, 255, 200));
        image.setPixelColor(7, 3, QColor(0, 255, 0, 255));
        // Left 2 and bottom 4 come from the blue pixel, top 1 from the faint one and right 7 from
        // the green one; both corners are inclusive.
        EXPECT_EQ(visiblePixelBox(image), QRect(QPoint(2, 1), QPoint(7, 4)));

        image.fill(QColor(10, 20, 30, 40));
        EXPECT_EQ(visiblePixelBox(image), image.rect()) << "nothing transparent";
    }
}

TEST(VisiblePixels, AnImageWithoutAlphaIsVisibleWholeAndANullOneNowhere)
{
    QImage opaque(5, 3, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(visiblePixelBox(opaque), QRect(0, 0, 5, 3));
    EXPECT_TRUE(visiblePixelBox(QImage()).isEmpty());
}

} // namespace
