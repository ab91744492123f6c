#pragma once

#include "preview/quick_scene/PreviewSceneGeometry.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGNode>

#include <cmath>
#include <memory>

class QQuickWindow;
class QSGTexture;

namespace vorlane::preview::scene {

class PreviewSceneTextureCache;

// One sprite of a layer's draw list, in item pixels; rotation clockwise on screen.
struct SpritePrimitive {
    const QImage* image = nullptr; // not owned; lives until the batch build returns
    double centerX = 0.0;
    double centerY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotationDegrees = 0.0;
    double opacity = 1.0;
    QRectF sourceRect; // image pixels; invalid or empty: the whole image
    int effect = 0; // 0 none, 1 pulse, 2 wave
    bool cacheable = true; // long-lived image: cached texture, ring mesh on the guide layer
};

struct SpriteVertex {
    float x;
    float y;
    float u;
    float v;
    float opacity;
    float effect;
};
static_assert(sizeof(SpriteVertex) == 24);

// Consecutive sprites drawn with one texture.
struct OrderedRun {
    QSGTexture* texture = nullptr;
    QSGTexture* materialTexture = nullptr;
    QList<SpriteVertex> vertices;
    int spriteCount = 0;
};

struct OrderedRunScratch {
    QList<OrderedRun> runs;
    QHash<QSGTexture*, int> vertexHighWater;
};

struct RingMeshKey {
    qint64 cacheKey = 0;
    int margin = 0;
    friend bool operator==(const RingMeshKey& a, const RingMeshKey& b)
    {
        return a.cacheKey == b.cacheKey && a.margin == b.margin;
    }
};
inline size_t qHash(const RingMeshKey& key, size_t seed = 0)
{
    return ::qHash(key.cacheKey, seed) ^ ::qHash(key.margin, seed + 1);
}

// A layer's sprites: one child batch node per run, reused from build to build.
class PreviewQuickSpriteBatchRootNode final : public QSGNode {
public:
    ~PreviewQuickSpriteBatchRootNode() override;

    OrderedRunScratch scratch;
    QList<QSGNode*> childNodes;
    QHash<RingMeshKey, QList<QPointF>> ringMeshes;
    QImage atlasImage; // null until a large list calls for one
    QHash<qint64, QRect> atlasRects; // image cache key to its pixels in the atlas
    QHash<qint64, QRect> visibleBoxes; // cached image's cache key to the box of its visible texels
};

class PreviewQuickSpriteMaterial final : public QSGMaterial {
public:
    PreviewQuickSpriteMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override;

    QSGTexture* texture = nullptr;
    double wave = 0.0;
    double absWave = 0.0;
};

class PreviewQuickSpriteBatchNode final : public QSGGeometryNode {
public:
    PreviewQuickSpriteBatchNode();
    ~PreviewQuickSpriteBatchNode() override;

    QSGGeometry* spriteGeometry = nullptr;
    PreviewQuickSpriteMaterial* spriteMaterial = nullptr;
    int allocatedVertices = 0;
    int oversizedFrames = 0;
    int usedVertices = 0; // vertices written by the last build; the rest are zero
    QSGTexture* lastTexture = nullptr;
};

// Turns a draw list into batch nodes, reusing `existing` when it is a batch
// root. Null (and `existing` deleted) when nothing is drawable. Statistics go
// to the cache under the layer's name; "guide" draws large rings as meshes.
PreviewQuickSpriteBatchRootNode* buildSpriteBatchNode(QSGNode* existing, const QList<SpritePrimitive>& sprites,
    QQuickWindow* window, PreviewSceneTextureCache* cache, const char* layerName, double playheadSeconds);

// A sprite placed in stage units (centre, width, counter-clockwise rotation),
// scaled; empty (null image) when nothing shows.
SpritePrimitive makeSpritePrimitive(const QImage* image, const QRectF& sourceRect, double x, double y, double width,
    double rotationDegrees, const QRectF& stageRect, double alpha, double scale);

// The same from any placement record with x, y, width and rotationDegrees.
template <typename Placement>
SpritePrimitive makeSpritePrimitive(const QImage* image, const QRectF& sourceRect, const Placement& placement,
    const QRectF& stageRect, double alpha, double scale)
{
    return makeSpritePrimitive(image, sourceRect, placement.x, placement.y, placement.width, placement.rotationDegrees,
        stageRect, alpha, scale);
}

// The six vertices of one quad from `first` on; `part` (fractions of the
// sprite, x and y from its top-left) keeps a piece of the quad, with its
// texture coordinates where the whole quad has them.
void appendSpriteQuad(SpriteVertex* vertices, int first, const SpritePrimitive& sprite, const QRectF& textureRect,
    const QRectF& part = QRectF(0.0, 0.0, 1.0, 1.0));

// The box of an image's texels with non-zero alpha (the whole image without an
// alpha channel, null with none visible); cached in the root by cache key.
QRect visibleTexelBox(PreviewQuickSpriteBatchRootNode* root, const QImage& image);

// The part of a sprite outside which no pixel changes: the box of its visible
// texels widened by the reach of its footprint's four bilinear taps, as
// fractions of the sprite; the whole sprite where the box comes near an edge.
QRectF spriteVisiblePart(const SpritePrimitive& sprite, const QRect& visibleBox);

// The trimmed ring mesh of a guide image at a margin, in unit-square points; cached in the root.
const QList<QPointF>& buildRingMesh(PreviewQuickSpriteBatchRootNode* root, const QImage& image, int margin);

bool spritesEqual(const SpritePrimitive& a, const SpritePrimitive& b);

// The brightness wave of the sprite effects: sin(12.5 x).
inline double pulseWave(double seconds)
{
    return std::sin(12.5 * seconds);
}

} // namespace vorlane::preview::scene
