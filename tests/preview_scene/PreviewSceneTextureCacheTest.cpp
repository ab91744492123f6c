/*
 * Exercises the texture cache against a real window, since textures can only be made once its
 * scene graph is running. Cached textures are shared by content and stay, transient ones last for
 * a limited number of frame starts, and named slots hold one replaceable texture each. beginFrame
 * drives the lifetimes: it retires transients, deletes what was retired earlier and zeroes the
 * frame's counters. When a limit raises needsReset, clear drops everything including the window,
 * so setWindow must follow before new textures can be made.
 */
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSignalSpy>

#include <memory>

using vorlane::preview::scene::PreviewSceneTextureCache;
using vorlane::preview::scene::SpriteBatchStats;

namespace {

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A shown window on the null graphics backend, rendering on this thread, so
// textures can be made here as the render thread would.
class TextureCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loop and backend are read when the scene graph starts, so they are set before any window
        // exists.
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    }

    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(64, 64);
        // The spy must be connected before show(), because the basic loop may swap the first frame
        // before the wait below begins. That is also why the count is tested first.
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->show();
        ASSERT_TRUE(swapped.count() > 0 || swapped.wait(vorlane::test::loadScaledMs(10000)));
        ASSERT_TRUE(window->isSceneGraphInitialized());
    }

    std::unique_ptr<QQuickWindow> window;
};

// Watches whether a texture has been deleted.
QPointer<QSGTexture> watch(QSGTexture* texture)
{
    // A QSGTexture is a QObject, so the pointer turns null on deletion and can be tested without
    // touching freed memory.
    return QPointer<QSGTexture>(texture);
}

} // namespace

TEST_F(TextureCacheTest, CachedTexturesAreSharedByContent)
{
    PreviewSceneTextureCache cache(window.get());
    const QImage red = filled(8, 8, 0xffff0000);
    QSGTexture* first = cache.textureForImage(red, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.textureForImage(red, true), first);
    // Another image object with the same pixels shares the texture.
    const QImage sameRed = filled(8, 8, 0xffff0000);
    // Separately filled images have different cache keys, so the next lookup can only succeed by
    // comparing content.
    ASSERT_NE(sameRed.cacheKey(), red.cacheKey());
    EXPECT_EQ(cache.textureForImage(sameRed, true), first);
    // Different pixels, size or format make their own.
    EXPECT_NE(cache.textureForImage(filled(8, 8, 0xff00ff00), true), first);
    EXPECT_NE(cache.textureForImage(filled(8, 4, 0xffff0000), true), first);
    EXPECT_NE(cache.textureForImage(red.convertToFormat(QImage::Format_RGBA8888), true), first);

    const auto stats = cache.statsSnapshot();
    // Red, green, the 8 by 4 image and the RGBA copy are creates; the two repeated lookups of red
    // are hits.
    EXPECT_EQ(stats.cachedCreates, 4);
    EXPECT_EQ(stats.cachedHits, 2);
    EXPECT_EQ(stats.cachedTextureCount, 4);
    // Four bytes per pixel: three images of 8 * 8 * 4 = 256 bytes and one of 8 * 4 * 4 = 128.
    EXPECT_EQ(stats.cachedTextureBytes, 3 * 256 + 128);
    EXPECT_FALSE(cache.needsReset());

    // Cached textures survive frames.
    cache.beginFrame();
    // Two frame starts are enough to delete a transient texture, so surviving both sets the cached
    // kind apart. They also reset the create counter read below.
    cache.beginFrame();
    EXPECT_EQ(cache.textureForImage(red, true), first);
    EXPECT_EQ(cache.statsSnapshot().cachedCreates, 0);

    EXPECT_EQ(cache.textureForImage(QImage(), true), nullptr);
}

TEST_F(TextureCacheTest, TransientTexturesLiveTwoFrameStarts)
{
    PreviewSceneTextureCache cache(window.get());
    const QImage frame1 = filled(4, 4, 0xff0000ff);
    QSGTexture* made = cache.textureForImage(frame1, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.textureForImage(frame1, false), made);
    EXPECT_EQ(cache.statsSnapshot().transientHits, 1);
    EXPECT_EQ(cache.statsSnapshot().transientTextureCount, 1);
    const auto alive = watch(made);

    cache.beginFrame(); // retired, still alive for nodes built in frame 1
    ASSERT_FALSE(alive.isNull());
    // A retired texture is no longer found by lookup, even though it still exists, so the same
    // image makes a second one. That one then outlives the first by one frame start.
    QSGTexture* again = cache.textureForImage(frame1, false);
    EXPECT_EQ(cache.statsSnapshot().transientCreates, 1);
    EXPECT_EQ(cache.statsSnapshot().transientHits, 0);
    const auto second = watch(again);

    cache.beginFrame(); // the first one goes now
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(second.isNull());
    cache.beginFrame();
    EXPECT_TRUE(second.isNull());
}

TEST_F(TextureCacheTest, NamedSlots)
{
    PreviewSceneTextureCache cache(window.get());
    const QString name = QStringLiteral("stage_background_media");
    const QImage a = filled(4, 4, 0xff101010);
    QSGTexture* ta = cache.textureForNamedImage(name, a, false);
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(cache.textureForNamedImage(name, a, false), ta);
    EXPECT_EQ(cache.namedTexture(name), ta);
    EXPECT_EQ(cache.textureForNamedImage(QString(), a, false), nullptr);

    const auto oldOne = watch(ta);
    const QImage b = filled(4, 4, 0xff202020);
    QSGTexture* tb = cache.textureForNamedImage(name, b, true);
    ASSERT_NE(tb, nullptr);
    EXPECT_NE(tb, ta);
    // Nodes built in the previous frame may still point at the replaced texture, so deleting it at
    // once would leave them dangling.
    EXPECT_FALSE(oldOne.isNull()) << "retired until the next frame start";
    cache.beginFrame();
    EXPECT_TRUE(oldOne.isNull());

    const auto released = watch(tb);
    // The slot is empty immediately; the texture itself is gone by the next frame start.
    cache.releaseNamedTexture(name);
    EXPECT_EQ(cache.namedTexture(name), nullptr);
    EXPECT_EQ(cache.statsSnapshot().namedTextureCount, 0);
    cache.beginFrame();
    EXPECT_TRUE(released.isNull());
}

TEST_F(TextureCacheTest, LimitsAndGenerationClear)
{
    PreviewSceneTextureCache cache(window.get());
    // Each image gets another colour, as equal content would share one texture and never reach the
    // limit of 96.
    for (int i = 0; i < 96; ++i)
        ASSERT_NE(cache.textureForImage(filled(2, 2, 0xff000000u | quint32(i)), true), nullptr);
    EXPECT_FALSE(cache.needsReset());
    QSGTexture* last = cache.textureForImage(filled(2, 2, 0xffabcdef), true);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(cache.needsReset()) << "the 97th cached texture";
    const auto gone = watch(last);
    // clear deletes at once instead of retiring, so no scene graph node may still use a texture of
    // this cache when it is called.
    cache.clear();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(cache.needsReset());
    EXPECT_EQ(cache.window(), nullptr);
    EXPECT_EQ(cache.textureForImage(filled(2, 2, 0xff000001), true), nullptr) << "no window after clear";
    cache.setWindow(window.get());
    EXPECT_NE(cache.textureForImage(filled(2, 2, 0xff000001), true), nullptr);
    cache.clear();

    // Bytes: 96 MiB exactly is within the limit, one byte more is not.
    cache.setWindow(window.get());
    // One image takes 2048 * 2048 * 4 bytes = 16 MiB, so six make 96 MiB, or 0x6000000. Only seven
    // textures are made in this part, so the count limit cannot be what raises the flag.
    const int side = 2048;
    for (int i = 0; i < 6; ++i) // 6 x 16 MiB
        ASSERT_NE(cache.textureForImage(filled(side, side, 0xff000000u | quint32(i)), true), nullptr);
    EXPECT_EQ(cache.statsSnapshot().cachedTextureBytes, qint64(0x6000000));
    EXPECT_FALSE(cache.needsReset());
    QImage tiny(1, 1, QImage::Format_Grayscale8);
    tiny.fill(7);
    ASSERT_NE(cache.textureForImage(tiny, true), nullptr);
    EXPECT_TRUE(cache.needsReset());
    cache.clear();

    // Many image objects sharing one content: too many keys, no limit flag.
    cache.setWindow(window.get());
    const QImage base = filled(2, 2, 0xff445566);
    for (int i = 0; i < 8193; ++i) {
        // copy() makes a new image with its own cache key but equal pixels. Every lookup adds a
        // key for the one texture, and without a limit that table would keep growing for images
        // rebuilt each frame.
        QImage copy = base.copy();
        ASSERT_NE(cache.textureForImage(copy, true), nullptr);
    }
    EXPECT_EQ(cache.statsSnapshot().cachedTextureCount, 1);
    EXPECT_TRUE(cache.needsReset());
}

TEST_F(TextureCacheTest, BatchAndBackgroundStatistics)
{
    PreviewSceneTextureCache cache(window.get());
    SpriteBatchStats batch;
    batch.sprites = 5;
    batch.batches = 2;
    batch.vertices = 20;
    // Batches without a layer name still count towards the totals, 5 + 5 sprites and 2 + 2
    // batches, but make no layer entry.
    cache.addLayerBatchStats("", batch);
    cache.addLayerBatchStats(nullptr, batch);
    auto stats = cache.statsSnapshot();
    EXPECT_EQ(stats.spritesDrawn, 10);
    EXPECT_EQ(stats.spriteBatches, 4);
    EXPECT_TRUE(stats.layers.isEmpty());

    cache.addLayerBatchStats("head", batch);
    cache.addLayerBatchStats("guide", batch);
    cache.addLayerBatchStats("head", batch);
    stats = cache.statsSnapshot();
    ASSERT_EQ(stats.layers.size(), 2);
    // Entries are merged by name and keep the order of first use: the second head batch joins
    // entry 0, giving 10 sprites and 20 + 20 = 40 vertices.
    EXPECT_EQ(stats.layers[0].name, QStringLiteral("head"));
    EXPECT_EQ(stats.layers[0].sprites, 10);
    EXPECT_EQ(stats.layers[0].vertices, 40);
    EXPECT_EQ(stats.layers[1].name, QStringLiteral("guide"));

    vorlane::preview::scene::StageBackgroundStats background;
    background.dimFrames = 1;
    cache.setStageBackgroundStats(background);
    EXPECT_EQ(cache.statsSnapshot().stageBackground.dimFrames, 1);
    // Batch and background statistics belong to one frame, so they have to be added after
    // beginFrame, which zeroes them.
    cache.beginFrame();
    stats = cache.statsSnapshot();
    EXPECT_EQ(stats.spritesDrawn, 0);
    EXPECT_TRUE(stats.layers.isEmpty());
    EXPECT_EQ(stats.stageBackground.dimFrames, 0);
}
