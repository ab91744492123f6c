/*
 * Packs many small images into one shared atlas image, so that sprites which alternate between
 * images can be drawn from a single texture. updateSpriteAtlas first measures whether a list is
 * long and mixed enough, then places the images on shelves and paints them with repeated borders.
 * The result is stored in the root node as an image and a map from image cacheKey to rectangle,
 * and both are replaced together. findSpriteRepetition separately looks for long periodic
 * stretches in a sprite list.
 */
#include "preview/quick_scene/PreviewSpriteAtlas.h"

#include "preview/quick_scene/PreviewSpriteBatch.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

namespace vorlane::preview::scene {

namespace {

constexpr int kMinAtlasSprites = 512;
constexpr int kMinAtlasSwitches = 256;
constexpr int kMaxAtlasImages = 64;
constexpr int kMinRepetitions = 1024;
constexpr int kMaxPeriod = 32;

// Only sprites marked cacheable qualify, since the atlas pays off only when its images come back
// in later frames.
bool atlasCandidate(const SpritePrimitive& sprite)
{
    return sprite.cacheable && sprite.image && !sprite.image->isNull();
}

} // namespace

void updateSpriteAtlas(PreviewQuickSpriteBatchRootNode* root, const QList<SpritePrimitive>& sprites)
{
    if (!root || sprites.size() < kMinAtlasSprites)
        return;
    bool allPresent = !root->atlasImage.isNull();
    QHash<qint64, const QImage*> working;
    int switches = 0;
    qint64 previous = 0;
    bool first = true;
    for (const SpritePrimitive& sprite : sprites) {
        if (!atlasCandidate(sprite))
            continue;
        const qint64 key = sprite.image->cacheKey();
        // Counts changes of image between neighbouring candidates: A A B A has three, the first
        // one included. Without an atlas each such change can start a new batch.
        if (first || key != previous)
            ++switches;
        first = false;
        previous = key;
        if (!root->atlasRects.contains(key))
            allPresent = false;
        working.insert(key, sprite.image);
        // Returning in the middle is harmless, because the root is not written before the new
        // atlas is complete.
        if (working.size() > kMaxAtlasImages)
            return;
    }
    // An atlas that already holds every image of the list is kept, even if it also holds unused
    // ones. A rebuild packs just the current list.
    if (switches < kMinAtlasSwitches || allPresent || working.size() < 2)
        return;

    QList<const QImage*> images = working.values();
    // With the tallest images first, the first image on a shelf sets its height and the later ones
    // fit below it.
    std::sort(images.begin(), images.end(), [](const QImage* a, const QImage* b) { return a->height() > b->height(); });
    const int cell = 2 * kAtlasBorder;
    QHash<qint64, QRect> rects;
    int x = 0;
    int shelfTop = 0;
    int shelfHeight = 0;
    for (const QImage* image : std::as_const(images)) {
        const int w = image->width();
        const int h = image->height();
        if (w + cell > kAtlasWidth || h + cell > kAtlasWidth)
            return;
        // A 100 pixel wide image takes 116 with its borders, so 17 of them fill 1972 of the 2048
        // pixels and the 18th opens a new shelf.
        if (x + w + cell > kAtlasWidth) {
            shelfTop += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        if (shelfTop + h + cell > kAtlasWidth)
            return;
        rects.insert(image->cacheKey(), QRect(x + kAtlasBorder, shelfTop + kAtlasBorder, w, h));
        x += w + cell;
        shelfHeight = std::max(shelfHeight, h + cell);
    }

    QImage atlas(kAtlasWidth, shelfTop + shelfHeight, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    {
        QPainter painter(&atlas);
        // Source mode copies colour and alpha as they are instead of blending them with what is
        // there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QImage* image : std::as_const(images)) {
            const QRect r = rects.value(image->cacheKey());
            const int w = image->width();
            const int h = image->height();
            painter.drawImage(r.topLeft(), *image);
            // Edge pixels repeated into the border, so filtering never reaches a neighbour.
            for (int j = 1; j <= kAtlasBorder; ++j) {
                painter.drawImage(QPoint(r.left() - j, r.top()), *image, QRect(0, 0, 1, h));
                painter.drawImage(QPoint(r.right() + j, r.top()), *image, QRect(w - 1, 0, 1, h));
            }
            // Painting ends here so that the copied rows contain the finished side borders, which
            // fills the corners too. Beginning again resets the painter, so the composition mode
            // must be set once more.
            painter.end();
            const QImage top = atlas.copy(r.left() - kAtlasBorder, r.top(), r.width() + cell, 1);
            const QImage bottom = atlas.copy(r.left() - kAtlasBorder, r.bottom(), r.width() + cell, 1);
            painter.begin(&atlas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (int j = 1; j <= kAtlasBorder; ++j) {
                painter.drawImage(QPoint(r.left() - kAtlasBorder, r.top() - j), top);
                painter.drawImage(QPoint(r.left() - kAtlasBorder, r.bottom() + j), bottom);
            }
        }
    }
    root->atlasImage = atlas;
    root->atlasRects = rects;
}

// Tries the shortest period first. With 5000 sprites left, periods up to 5000 / 1024 = 4 are
// possible.
SpriteRepetition findSpriteRepetition(const QList<SpritePrimitive>& sprites, int start)
{
    const int n = int(sprites.size());
    if (start < 0 || n - start < kMinRepetitions)
        return {};
    const int maxPeriod = std::min((n - start) / kMinRepetitions, kMaxPeriod);
    for (int p = 1; p <= maxPeriod; ++p) {
        // A cheap test of the second and the 1024th repetition rejects most periods before the
        // full walk. The far index stays inside the list because maxPeriod leaves room for 1024
        // repetitions.
        if (!spritesEqual(sprites.at(start + p), sprites.at(start))
            || !spritesEqual(sprites.at(start + (kMinRepetitions - 1) * p), sprites.at(start)))
            continue;
        int j = start + p;
        while (j < n && spritesEqual(sprites.at(j), sprites.at(start + (j - start) % p)))
            ++j;
        // An incomplete repetition at the end is dropped: 2101 matching sprites of period 2 count
        // as 1050.
        const int r = (j - start) / p;
        if (r >= kMinRepetitions)
            return { p, r };
    }
    return {};
}

bool buildRepeatRun(const QList<SpritePrimitive>&, int, const SpriteRepetition&)
{
    return false;
}

} // namespace vorlane::preview::scene
