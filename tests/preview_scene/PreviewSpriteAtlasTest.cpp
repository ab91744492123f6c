// Atlas packing of switch-heavy lists and the search for long repetitions.
#include "preview/quick_scene/PreviewSpriteAtlas.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane::preview::scene;

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Each sprite built with the default x has the same place and size, so two of them differ in
// nothing but their image. The pointer is stored as given, so the image must outlive the list.
SpritePrimitive at(const QImage* image, double x = 10)
{
    SpritePrimitive s;
    s.image = image;
    s.centerX = x;
    s.centerY = 10;
    s.width = 4;
    s.height = 4;
    return s;
}

// Deals the images out in turn. With two or more, neighbouring sprites always differ in image, so
// 512 sprites over two images change image 511 times. An empty image list would make the modulo
// divide by zero.
QList<SpritePrimitive> alternating(const QList<const QImage*>& images, int count)
{
    QList<SpritePrimitive> list;
    for (int i = 0; i < count; ++i)
        list.append(at(images.at(i % images.size())));
    return list;
}

} // namespace

TEST(SpriteAtlas, ThresholdsDecideWhetherToPack)
{
    const QImage a = filled(30, 20, 0xffff0000);
    const QImage b = filled(40, 20, 0xff00ff00);
    PreviewQuickSpriteBatchRootNode root;
    // Two images that change at each step, so the sprite count alone stands in the way: the same
    // pattern with 512 packs further down.
    updateSpriteAtlas(&root, alternating({ &a, &b }, 511));
    EXPECT_TRUE(root.atlasImage.isNull()) << "511 sprites are too few";
    updateSpriteAtlas(&root, alternating({ &a }, 600));
    EXPECT_TRUE(root.atlasImage.isNull()) << "one image";
    // Enough sprites and enough images, but 300 of one followed by 300 of the other hardly ever
    // change texture, so an atlas would gain nothing.
    QList<SpritePrimitive> calm = alternating({ &a }, 300) + alternating({ &b }, 300);
    updateSpriteAtlas(&root, calm);
    EXPECT_TRUE(root.atlasImage.isNull()) << "two switches";
    QList<const QImage*> many;
    QList<QImage> store;
    for (int i = 0; i < 65; ++i)
        store.append(filled(4, 4, qRgb(i, 0, 0)));
    // Addresses are taken after the store is full, since a later append could move the elements.
    // The const view keeps the loop from detaching the list.
    for (const QImage& image : std::as_const(store))
        many.append(&image);
    updateSpriteAtlas(&root, alternating(many, 650));
    EXPECT_TRUE(root.atlasImage.isNull()) << "65 distinct images";

    updateSpriteAtlas(&root, alternating({ &a, &b }, 512));
    ASSERT_FALSE(root.atlasImage.isNull());
    // The two cells take 46 + 56 = 102 columns, yet the atlas keeps its full width of 2048; only
    // the height follows the content.
    EXPECT_EQ(root.atlasImage.size(), QSize(2048, 36)) << "one shelf of height 20 + 16";
    EXPECT_EQ(root.atlasRects.value(a.cacheKey()).size(), QSize(30, 20));
    EXPECT_EQ(root.atlasRects.size(), 2);

    // Packed images are used as they are; one new image rebuilds the whole atlas.
    const qint64 before = root.atlasImage.cacheKey();
    // QImage's cache key changes when its pixels are modified, so an equal key shows that the
    // atlas was neither replaced nor drawn into.
    updateSpriteAtlas(&root, alternating({ &a, &b }, 900));
    EXPECT_EQ(root.atlasImage.cacheKey(), before);
    const QImage c = filled(10, 50, 0xff0000ff);
    updateSpriteAtlas(&root, alternating({ &a, &b, &c }, 900));
    EXPECT_NE(root.atlasImage.cacheKey(), before);
    EXPECT_EQ(root.atlasRects.size(), 3);
    // All three cells fit on one shelf (46 + 56 + 26 columns), whose height comes from the tallest
    // image: 50 + 16.
    EXPECT_EQ(root.atlasImage.height(), 66);

    // Sprites that are not cacheable take no part.
    QList<SpritePrimitive> transient = alternating({ &a, &b }, 600);
    for (SpritePrimitive& s : transient)
        s.cacheable = false;
    // A fresh root is needed here: the first one already holds an atlas, so it could not show that
    // nothing was packed.
    PreviewQuickSpriteBatchRootNode other;
    updateSpriteAtlas(&other, transient);
    EXPECT_TRUE(other.atlasImage.isNull());
}

TEST(SpriteAtlas, ShelvesAndBorders)
{
    QImage small(100, 50, QImage::Format_ARGB32_Premultiplied);
    small.fill(0xff202020);
    // Two different colours at the top of the first column let the border checks tell whether each
    // border row copies its own image row.
    small.setPixel(0, 0, 0xffff0000);
    small.setPixel(0, 1, 0xff00ff00);
    const QImage tall = filled(300, 120, 0xff404040);
    const QImage wide = filled(2000, 40, 0xff606060);
    PreviewQuickSpriteBatchRootNode root;
    // Placement goes by height, not list order. The tall image comes first in a cell 316 columns
    // wide, so the small one starts at 316 + 8 = 324 and its cell ends at 432. The wide one needs
    // 2016 more columns, which do not fit, so it opens a shelf at row 136 and its pixels start at
    // 144. The total is 136 + 56 = 192 rows.
    updateSpriteAtlas(&root, alternating({ &small, &tall, &wide }, 600));
    ASSERT_FALSE(root.atlasImage.isNull());
    EXPECT_EQ(root.atlasRects.value(tall.cacheKey()), QRect(8, 8, 300, 120));
    EXPECT_EQ(root.atlasRects.value(small.cacheKey()), QRect(324, 8, 100, 50));
    EXPECT_EQ(root.atlasRects.value(wide.cacheKey()), QRect(8, 144, 2000, 40));
    EXPECT_EQ(root.atlasImage.height(), 192);

    // The 8 columns left of an image repeat its first column, the rows above its first row.
    const QImage& atlas = root.atlasImage;
    for (int j = 1; j <= 8; ++j) {
        EXPECT_EQ(atlas.pixel(324 - j, 8), 0xffff0000u) << j;
        EXPECT_EQ(atlas.pixel(324 - j, 9), 0xff00ff00u) << j;
        EXPECT_EQ(atlas.pixel(324 - j, 8 - j), 0xffff0000u) << "corner " << j;
        EXPECT_EQ(atlas.pixel(330, 8 - j), 0xff202020u) << j;
    }
    EXPECT_EQ(atlas.pixel(4, 4), 0xff404040u) << "the tall image's own border";
    // Column 1000 lies right of the small image's cell and row 100 is still within the first
    // shelf, so no image or border reaches this pixel.
    EXPECT_EQ(qAlpha(atlas.pixel(1000, 100)), 0) << "unused space stays transparent";

    // Too wide for a cell: nothing changes; 2032 fits alone.
    const QImage tooWide = filled(2033, 4, 0xff000000);
    // The border counts towards the width: 2033 + 16 is one column over 2048, while 2032 + 16
    // fills a shelf exactly.
    PreviewQuickSpriteBatchRootNode refused;
    updateSpriteAtlas(&refused, alternating({ &small, &tooWide }, 600));
    EXPECT_TRUE(refused.atlasImage.isNull());
    const QImage widest = filled(2032, 4, 0xff000000);
    // The root still has no atlas after the refusal, so this packs from nothing. The small image
    // is taller and goes first; its shelf takes 66 rows, which puts the wide one at 66 + 8 = 74.
    updateSpriteAtlas(&refused, alternating({ &small, &widest }, 600));
    EXPECT_EQ(refused.atlasRects.value(small.cacheKey()).topLeft(), QPoint(8, 8));
    EXPECT_EQ(refused.atlasRects.value(widest.cacheKey()), QRect(8, 74, 2032, 4)) << "a shelf of its own";
}

// A packing taller than 2048 pixels gives up: the atlas in use and its table
// stay as they were; one of exactly 2048 rows, or fewer, packs.
TEST(SpriteAtlas, APackingTallerThanTheAtlasKeepsTheCurrentAtlasAndItsTable)
{
    const QImage a = filled(30, 20, 0xffff0000);
    const QImage b = filled(40, 20, 0xff00ff00);
    const struct {
        int heights[3];
        bool packs;
    } cases[] = {
        // Three shelves of height + 16: 2049, 2048 or 2046 rows.
        { { 667, 667, 667 }, false },
        { { 668, 666, 666 }, true },
        { { 666, 666, 666 }, true },
    };
    for (const auto& c : cases) {
        const int rows = c.heights[0] + c.heights[1] + c.heights[2] + 3 * 16;
        SCOPED_TRACE(rows);
        PreviewQuickSpriteBatchRootNode root;
        // Starts from a working atlas, so that a refused packing has something to leave untouched.
        updateSpriteAtlas(&root, alternating({ &a, &b }, 512));
        ASSERT_FALSE(root.atlasImage.isNull());
        const qint64 atlas = root.atlasImage.cacheKey();
        const QHash<qint64, QRect> table = root.atlasRects;

        // Each 1100 pixels wide, so no two share a shelf.
        const QImage tall[3] = { filled(1100, c.heights[0], 0xff101010), filled(1100, c.heights[1], 0xff202020),
            filled(1100, c.heights[2], 0xff303030) };
        // The two small images add no rows: a tall cell takes 1116 columns, and 46 + 56 more still
        // fit beside it. The height therefore depends on the three tall images alone.
        updateSpriteAtlas(&root, alternating({ &a, &tall[0], &b, &tall[1], &tall[2] }, 600));
        if (c.packs) {
            EXPECT_NE(root.atlasImage.cacheKey(), atlas);
            EXPECT_EQ(root.atlasImage.height(), rows);
            EXPECT_EQ(root.atlasRects.size(), 5);
        } else {
            EXPECT_EQ(root.atlasImage.cacheKey(), atlas) << "the atlas in use stays";
            EXPECT_EQ(root.atlasRects, table) << "and so does its table";
            EXPECT_FALSE(root.atlasRects.contains(tall[0].cacheKey()));
        }
    }
}

TEST(SpriteAtlas, RepetitionSearch)
{
    const QImage a = filled(4, 4, 0xffff0000);
    const QImage b = filled(4, 4, 0xff00ff00);
    EXPECT_EQ(findSpriteRepetition(alternating({ &a }, 1023), 0).repetitions, 0);
    const SpriteRepetition single = findSpriteRepetition(alternating({ &a }, 1024), 0);
    EXPECT_EQ(single.period, 1);
    EXPECT_EQ(single.repetitions, 1024);

    // The count is of whole periods, not sprites: 2048 sprites make 1024 pairs, which just reaches
    // the minimum.
    const SpriteRepetition pair = findSpriteRepetition(alternating({ &a, &b }, 2048), 0);
    EXPECT_EQ(pair.period, 2);
    EXPECT_EQ(pair.repetitions, 1024);
    EXPECT_EQ(findSpriteRepetition(alternating({ &a, &b }, 2047), 0).repetitions, 0) << "1023 pairs and an A";

    // A repetition found further in, and the same sprite at another place breaks it.
    QList<SpritePrimitive> list = alternating({ &b }, 3) + alternating({ &a }, 1500);
    // From index 0 the three leading sprites break any period, although a long run follows. The
    // search tests the given start and does not skip ahead.
    EXPECT_EQ(findSpriteRepetition(list, 0).repetitions, 0);
    EXPECT_EQ(findSpriteRepetition(list, 3).repetitions, 1500);
    // The image stays the same and only the position changes. That leaves 797 equal sprites before
    // index 800 and 702 after it, both short of 1024.
    list[800].centerX = 11;
    EXPECT_EQ(findSpriteRepetition(list, 3).repetitions, 0);

    // Periods beyond 32 are refused.
    QList<QImage> store;
    for (int i = 0; i < 33; ++i)
        store.append(filled(4, 4, qRgb(i, 1, 1)));
    QList<const QImage*> period;
    for (const QImage& image : std::as_const(store))
        period.append(&image);
    // With 1024 full repetitions the count would be enough, so the period of 33 is the sole reason
    // for the refusal.
    EXPECT_EQ(findSpriteRepetition(alternating(period, 33 * 1024), 0).repetitions, 0);
    EXPECT_FALSE(buildRepeatRun(alternating({ &a }, 1024), 0, single)) << "drawn sprite by sprite on this Qt";
}
