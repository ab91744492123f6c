/*
 * Draws an ordered list of sprites with as few scene graph nodes as the order allows.
 * buildSpriteBatchNode groups neighbouring sprites that share a texture into runs, writes their
 * triangles into scratch lists and copies each run into one child node. The root node keeps the
 * scratch lists, atlas, ring meshes, visible boxes and child nodes between frames, so that memory
 * and measurements are reused. Quads are trimmed to the visible part of an image, and the guide
 * layer can use a ring-shaped mesh instead. Position, texture coordinates, opacity and effect
 * travel in the vertices, while the wave values go to the shader through the material.
 */
#include "preview/quick_scene/PreviewSpriteBatch.h"

#include "common/VisiblePixels.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSpriteAtlas.h"

#include <QQuickWindow>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlane::preview::scene {

namespace {

// Sizes grow in blocks of 96 vertices, which is 16 quads of six vertices.
constexpr int kVertexBlock = 96;
constexpr int kShrinkAfterFrames = 60;

// Gives 96 for 0 to 96 and 192 for 97, so a list never starts with less than one block.
int roundUpToBlock(int count)
{
    return std::max(kVertexBlock, (count + kVertexBlock - 1) / kVertexBlock * kVertexBlock);
}

// The attributes are static because QSGGeometry keeps a reference to the set. Their order and
// sizes must match SpriteVertex: two floats of position, two of texture coordinates, then opacity
// and effect.
const QSGGeometry::AttributeSet& spriteAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
    };
    static const QSGGeometry::AttributeSet set = { 4, int(sizeof(SpriteVertex)), attributes };
    return set;
}

// Compares relative to the smaller value: 100 and 100 + 5e-11 are equal, since 50 <= 100. Zero has
// no relative scale, so there an absolute limit applies.
bool fuzzyComponent(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

bool drawable(const SpritePrimitive& sprite)
{
    return sprite.image && !sprite.image->isNull() && sprite.opacity > 0.0 && sprite.width > 0.0 && sprite.height > 0.0;
}

bool hasSourceRect(const SpritePrimitive& sprite)
{
    return sprite.sourceRect.isValid() && !sprite.sourceRect.isEmpty();
}

class PreviewQuickSpriteMaterialShader final : public QSGMaterialShader {
public:
    PreviewQuickSpriteMaterialShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/src/preview/quick_scene/shaders/PreviewSpriteMaterial.vert.qsb"));
        setShaderFileName(
            FragmentStage, QStringLiteral(":/src/preview/quick_scene/shaders/PreviewSpriteMaterial.frag.qsb"));
    }

    // The uniform block is 80 bytes: the matrix at 0, the opacity at 64, then three floats at 68.
    // This layout has to agree with the shader files.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || buffer->size() < 80)
            return false;
        char* data = buffer->data();
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(data, matrix.constData(), 64);
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(data + 64, &opacity, 4);
        }
        // The wave values are written on every call, as the dirty flags of the render state say
        // nothing about them.
        const auto* m = static_cast<PreviewQuickSpriteMaterial*>(newMaterial);
        const float values[] = { float(m->wave), float(m->absWave), 0.0f };
        std::memcpy(data + 68, values, sizeof values);
        return true;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
        QSGMaterial*) override
    {
        if (binding != 1)
            return;
        auto* m = static_cast<PreviewQuickSpriteMaterial*>(newMaterial);
        *texture = m->texture;
        // Queues pending uploads of the texture before it is sampled.
        if (m->texture)
            m->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
    }
};

} // namespace

PreviewQuickSpriteBatchRootNode::~PreviewQuickSpriteBatchRootNode() = default;

PreviewQuickSpriteMaterial::PreviewQuickSpriteMaterial()
{
    // Blending is needed for transparent sprites. RequiresFullMatrix keeps the vertices in item
    // coordinates, so the shader applies the whole matrix, and NoBatching stops the renderer from
    // merging these nodes.
    setFlag(Blending | RequiresFullMatrix | NoBatching);
}

QSGMaterialType* PreviewQuickSpriteMaterial::type() const
{
    // The address of this static identifies the material type, so it must be the same object for
    // every instance.
    static QSGMaterialType kType;
    return &kType;
}

QSGMaterialShader* PreviewQuickSpriteMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new PreviewQuickSpriteMaterialShader;
}

// The renderer calls this for materials of the same type, which makes the cast valid. The texture
// address gives the order.
int PreviewQuickSpriteMaterial::compare(const QSGMaterial* other) const
{
    const auto* o = static_cast<const PreviewQuickSpriteMaterial*>(other);
    if (texture == o->texture)
        return 0;
    return texture < o->texture ? -1 : 1;
}

PreviewQuickSpriteBatchNode::PreviewQuickSpriteBatchNode()
{
    spriteGeometry = new QSGGeometry(spriteAttributes(), 0);
    spriteGeometry->setDrawingMode(QSGGeometry::DrawTriangles);
    // The vertices are rewritten whenever the layer is built, hence the dynamic pattern.
    spriteGeometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
    spriteMaterial = new PreviewQuickSpriteMaterial;
    setGeometry(spriteGeometry);
    setMaterial(spriteMaterial);
    // The node deletes its geometry and material, so the two member pointers must not be used or
    // deleted after it is gone.
    setFlags(OwnsGeometry | OwnsMaterial);
}

PreviewQuickSpriteBatchNode::~PreviewQuickSpriteBatchNode() = default;

// Equal sprites may share copied vertices, so every field that affects the vertices must be
// compared here. A new field in SpritePrimitive that changes the drawing belongs here too.
bool spritesEqual(const SpritePrimitive& a, const SpritePrimitive& b)
{
    return a.image == b.image && fuzzyComponent(a.centerX, b.centerX) && fuzzyComponent(a.centerY, b.centerY)
        && a.width == b.width && a.height == b.height && a.rotationDegrees == b.rotationDegrees
        && a.opacity == b.opacity && fuzzyComponent(a.sourceRect.x(), b.sourceRect.x())
        && fuzzyComponent(a.sourceRect.y(), b.sourceRect.y())
        && fuzzyComponent(a.sourceRect.width(), b.sourceRect.width())
        && fuzzyComponent(a.sourceRect.height(), b.sourceRect.height()) && a.effect == b.effect
        && a.cacheable == b.cacheable;
}

// The width is in stage units and the height follows the source's aspect ratio: a 40 x 20 source
// drawn 100 pixels wide becomes 50 high. Unusable input gives a primitive without an image, which
// drawable later rejects.
SpritePrimitive makeSpritePrimitive(const QImage* image, const QRectF& sourceRect, double x, double y, double width,
    double rotationDegrees, const QRectF& stageRect, double alpha, double scale)
{
    SpritePrimitive sprite;
    if (!image || image->isNull() || width <= 0.0 || alpha <= 0.001)
        return sprite;
    // A scale of zero or less counts as 1, while a width of zero or less yields nothing.
    const double s = scale <= 0.0 ? 1.0 : scale;
    const bool validSource = sourceRect.isValid() && !sourceRect.isEmpty();
    const double sourceWidth = validSource ? sourceRect.width() : image->width();
    const double sourceHeight = validSource ? sourceRect.height() : image->height();
    if (sourceWidth <= 0.0 || sourceHeight <= 0.0)
        return sprite;
    const double pixelWidth = std::max(1.0, std::round(stageLengthToPixels(stageRect, width) * s));
    const double pixelHeight = std::max(1.0, std::round(sourceHeight / sourceWidth * pixelWidth));
    const QPointF centre = stagePointToPixels(QPointF(x, y), stageRect);
    sprite.image = image;
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    sprite.width = pixelWidth;
    sprite.height = pixelHeight;
    // The sign flips because positive sprite rotation turns clockwise on a screen whose y axis
    // points down.
    sprite.rotationDegrees = -rotationDegrees;
    sprite.opacity = alpha;
    sprite.sourceRect = sourceRect;
    return sprite;
}

// Writes six vertices from first on, for which the caller must have made room. part is in
// fractions of the sprite: 0.1 to 0.9 of a 100 pixel wide sprite spans -40 to 40 around the
// centre.
void appendSpriteQuad(
    SpriteVertex* vertices, int first, const SpritePrimitive& sprite, const QRectF& textureRect, const QRectF& part)
{
    if (!vertices || first < 0)
        return;
    const double hw = sprite.width / 2.0;
    const double hh = sprite.height / 2.0;
    const double x0 = -hw + sprite.width * part.left();
    const double x1 = -hw + sprite.width * part.right();
    const double y0 = -hh + sprite.height * part.top();
    const double y1 = -hh + sprite.height * part.bottom();
    QPointF corners[4] = { { x0, y0 }, { x1, y0 }, { x0, y1 }, { x1, y1 } };
    // The trimmed corners turn about the centre of the whole sprite, so trimming does not move the
    // picture.
    if (std::abs(sprite.rotationDegrees) > 1e-12) {
        const double a = sprite.rotationDegrees * M_PI / 180.0;
        const double c = std::cos(a);
        const double s = std::sin(a);
        for (QPointF& p : corners)
            p = QPointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
    }
    const float opacity = float(sprite.opacity);
    const float effect = float(sprite.effect);
    const auto vertex = [&](const QPointF& corner, double u, double v) {
        return SpriteVertex { float(sprite.centerX + corner.x()), float(sprite.centerY + corner.y()), float(u),
            float(v), opacity, effect };
    };
    // The texture rectangle is cut by the same fractions as the corners, which keeps each visible
    // texel where the full quad would put it.
    const double l = textureRect.left() + textureRect.width() * part.left();
    const double r = textureRect.left() + textureRect.width() * part.right();
    const double t = textureRect.top() + textureRect.height() * part.top();
    const double b = textureRect.top() + textureRect.height() * part.bottom();
    SpriteVertex* out = vertices + first;
    out[0] = vertex(corners[0], l, t);
    out[1] = vertex(corners[1], r, t);
    out[2] = vertex(corners[2], l, b);
    out[3] = vertex(corners[1], r, t);
    out[4] = vertex(corners[3], r, b);
    out[5] = vertex(corners[2], l, b);
}

// Measuring means looking at the pixels, so the result is kept per cacheKey. A changed image has a
// new key and is measured again.
QRect visibleTexelBox(PreviewQuickSpriteBatchRootNode* root, const QImage& image)
{
    const auto found = root->visibleBoxes.constFind(image.cacheKey());
    if (found != root->visibleBoxes.constEnd())
        return found.value();
    const QRect box = visiblePixelBox(image);
    root->visibleBoxes.insert(image.cacheKey(), box);
    return box;
}

QRectF spriteVisiblePart(const SpritePrimitive& sprite, const QRect& visibleBox)
{
    const QRectF whole(0.0, 0.0, 1.0, 1.0);
    if (!sprite.image || sprite.width <= 0.0 || sprite.height <= 0.0)
        return whole;
    const QRectF source = hasSourceRect(sprite) ? sprite.sourceRect : QRectF(QPointF(), sprite.image->size());
    // An image without visible pixels gets a quad without area, at the sprite's centre.
    if (visibleBox.isNull())
        return QRectF(0.5, 0.5, 0.0, 0.0);
    // The shader averages four bilinear taps a quarter of the pixel's footprint
    // (|du/dx| + |du/dy|, at most √2 texels per pixel of scale) from its centre;
    // each tap reads the texels within 1.5 of it. One more texel for rounding.
    const double texelsPerPixel = std::max(source.width() / sprite.width, source.height() / sprite.height);
    // At one texel per pixel the reach is about 2.85. For a 100 texel wide image whose visible box
    // starts at 20 and is 60 wide, the kept part runs from 0.171 to 0.829.
    const double reach = 2.5 + 0.25 * std::sqrt(2.0) * texelsPerPixel;
    const auto fraction = [](double texel, double from, double size) { return (texel - from) / size; };
    double left = fraction(visibleBox.left() - reach, source.left(), source.width());
    // Uses left plus width because QRect::right() is one less than the true edge.
    double right = fraction(visibleBox.left() + visibleBox.width() + reach, source.left(), source.width());
    double top = fraction(visibleBox.top() - reach, source.top(), source.height());
    double bottom = fraction(visibleBox.top() + visibleBox.height() + reach, source.top(), source.height());
    // Past an edge the taps read the edge texels again, inside the box when visible.
    left = left <= 0.0 ? 0.0 : left;
    top = top <= 0.0 ? 0.0 : top;
    right = right >= 1.0 ? 1.0 : right;
    bottom = bottom >= 1.0 ? 1.0 : bottom;
    // This happens when the visible pixels lie outside the sprite's source rectangle, reach
    // included.
    if (left >= right || top >= bottom)
        return QRectF(0.5, 0.5, 0.0, 0.0);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Builds triangles that cover a ring-shaped image without its empty middle, as points in 0..1 of
// the image. The image is split into 32 sectors, and each gets a quad between its nearest and
// farthest visible pixel, widened by margin texels. The reference points into the root's
// ringMeshes, so use it before the next call can add a mesh.
const QList<QPointF>& buildRingMesh(PreviewQuickSpriteBatchRootNode* root, const QImage& image, int margin)
{
    const RingMeshKey key { image.cacheKey(), margin };
    const auto found = root->ringMeshes.constFind(key);
    if (found != root->ringMeshes.constEnd())
        return found.value();

    const QList<QPointF> quad = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    // The entry is created first and filled below, so the fallback quad and the empty mesh are
    // remembered as well.
    QList<QPointF>& mesh = root->ringMeshes[key];
    if (!image.hasAlphaChannel()) {
        mesh = quad;
        return mesh;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    constexpr int kSectors = 32;
    double sectorMin[kSectors];
    double sectorMax[kSectors];
    bool sectorUsed[kSectors] = {};
    double dMin = std::numeric_limits<double>::infinity();
    double dMax = 0.0;
    bool any = false;
    for (int row = 0; row < h; ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
        for (int column = 0; column < w; ++column) {
            if (qAlpha(line[column]) == 0)
                continue;
            const double x = column + 0.5 - w / 2.0;
            const double y = row + 0.5 - h / 2.0;
            // Distances stay squared in the pixel loop, and the roots are taken once per sector
            // afterwards.
            const double d = x * x + y * y;
            // An angle of exactly pi would give sector 32, so it is held to 31.
            const int k = std::min(kSectors - 1, int(std::floor((std::atan2(y, x) + M_PI) * kSectors / (2 * M_PI))));
            if (!sectorUsed[k]) {
                sectorUsed[k] = true;
                sectorMin[k] = d;
                sectorMax[k] = d;
            } else {
                sectorMin[k] = std::min(sectorMin[k], d);
                sectorMax[k] = std::max(sectorMax[k], d);
            }
            dMin = std::min(dMin, d);
            dMax = std::max(dMax, d);
            any = true;
        }
    }
    if (!any) {
        mesh = {};
        return mesh;
    }
    const double cosStep = std::cos(M_PI / kSectors);
    // Falls back to the quad when the hole is too small to be worth cutting out, or when the
    // widened outer edge would reach the image border and sample outside it.
    if (std::sqrt(dMin) <= 4.0 * margin || (margin + std::sqrt(dMax)) / cosStep >= std::min(w / 2.0, h / 2.0)) {
        mesh = quad;
        return mesh;
    }
    // The angle that the margin covers as seen from the centre, at the innermost pixel where it is
    // widest. With margin 2 and an inner radius of 100 it is about 0.03 radians, so spread is 1.
    // The check above keeps the quotient at 0.5 or less for a margin of 1 or more.
    const double halfAngle = std::asin(std::min(1.0, (margin + 1) / std::sqrt(dMin)));
    const int spread = int(std::ceil(halfAngle * kSectors / (2 * M_PI)));
    mesh.clear();
    mesh.reserve(192);
    const auto point = [&](double a, double r) {
        return QPointF((std::cos(a) * r + w / 2.0) / w, (std::sin(a) * r + h / 2.0) / h);
    };
    for (int s = 0; s < kSectors; ++s) {
        bool found = false;
        double combinedMin = 0.0;
        double combinedMax = 0.0;
        // Neighbouring sectors count too, since filtering near a sector border reads pixels on its
        // other side. The modulo wraps around the circle, also for negative j.
        for (int j = s - spread - 1; j <= s + spread + 1; ++j) {
            const int k = ((j % kSectors) + kSectors) % kSectors;
            if (!sectorUsed[k])
                continue;
            if (!found) {
                combinedMin = sectorMin[k];
                combinedMax = sectorMax[k];
                found = true;
            } else {
                combinedMin = std::min(combinedMin, sectorMin[k]);
                combinedMax = std::max(combinedMax, sectorMax[k]);
            }
        }
        // A gap in the ring gets no triangles at all.
        if (!found)
            continue;
        const double inner = std::max(std::sqrt(combinedMin) - margin, 0.0);
        // A straight edge between two points on a circle runs inside it, by a factor of cos(pi /
        // 32) at its middle. Dividing by that keeps the outer pixels covered; the inner edge needs
        // no correction, because there the error only covers more.
        const double outer = (std::sqrt(combinedMax) + margin) / cosStep;
        const double a0 = s * 2 * M_PI / kSectors - M_PI;
        const double a1 = (s + 1) * 2 * M_PI / kSectors - M_PI;
        mesh << point(a0, inner) << point(a0, outer) << point(a1, inner) << point(a1, inner) << point(a0, outer)
             << point(a1, outer);
    }
    return mesh;
}

// Takes ownership of existing, which is reused, replaced or deleted, and returns the node to keep
// or null. The sprite order is kept, so a texture that returns after another one opens a new run.
PreviewQuickSpriteBatchRootNode* buildSpriteBatchNode(QSGNode* existing, const QList<SpritePrimitive>& sprites,
    QQuickWindow* window, PreviewSceneTextureCache* cache, const char* layerName, double playheadSeconds)
{
    if (!window || !cache) {
        delete existing;
        return nullptr;
    }
    if (sprites.isEmpty()) {
        cache->addLayerBatchStats(layerName, SpriteBatchStats());
        delete existing;
        return nullptr;
    }
    auto* root = dynamic_cast<PreviewQuickSpriteBatchRootNode*>(existing);
    if (!root) {
        delete existing;
        root = new PreviewQuickSpriteBatchRootNode;
    }
    const bool guide = layerName && std::strcmp(layerName, "guide") == 0;
    const double dprFactor = std::max(window->effectiveDevicePixelRatio(), 1.0);

    // The atlas is updated before its texture is fetched, so that the texture and the rectangles
    // read below belong to the same image.
    updateSpriteAtlas(root, sprites);
    QSGTexture* atlasTexture = root->atlasImage.isNull() ? nullptr : cache->textureForImage(root->atlasImage, true);

    OrderedRunScratch& scratch = root->scratch;
    int n = 0;
    qint64 drawn = 0;
    qint64 growths = 0;
    int nextRepeatCheck = 0;
    for (int i = 0; i < sprites.size(); ++i) {
        const SpritePrimitive& sprite = sprites.at(i);
        if (!drawable(sprite))
            continue;
        // A detected stretch is still drawn sprite by sprite. Moving the next check behind it
        // avoids scanning the same stretch again for each sprite in it.
        if (i >= nextRepeatCheck) {
            const SpriteRepetition repetition = findSpriteRepetition(sprites, i);
            if (repetition.repetitions > 0 && !buildRepeatRun(sprites, i, repetition))
                nextRepeatCheck = i + repetition.period * repetition.repetitions;
        }
        QSGTexture* texture = nullptr;
        QRect atlasRect;
        // Sprites found in the atlas take its texture, so neighbours with different images can
        // stay in one run.
        if (atlasTexture && sprite.cacheable) {
            const auto it = root->atlasRects.constFind(sprite.image->cacheKey());
            if (it != root->atlasRects.constEnd()) {
                texture = atlasTexture;
                atlasRect = it.value();
            }
        }
        if (!texture)
            texture = cache->textureForImage(*sprite.image, sprite.cacheable);
        if (!texture)
            continue;
        texture->setFiltering(QSGTexture::Linear);
        if (n == 0 || scratch.runs[n - 1].texture != texture) {
            // Runs left from earlier frames are reused with the capacity of their vertex lists.
            // Entries from n on are old and must not be read.
            if (scratch.runs.size() <= n)
                scratch.runs.append(OrderedRun());
            OrderedRun& run = scratch.runs[n];
            run.texture = texture;
            run.materialTexture = texture;
            run.vertices.clear();
            run.spriteCount = 0;
            // Reserves what this texture needed at its largest so far, which avoids growing step
            // by step.
            const int wanted = std::max(scratch.vertexHighWater.value(texture, 0), kVertexBlock);
            if (run.vertices.capacity() < wanted) {
                run.vertices.reserve(wanted);
                ++growths;
            }
            ++n;
        }
        // Fetched again rather than kept across sprites, because appending to runs may move the
        // entries.
        OrderedRun& run = scratch.runs[n - 1];

        const QList<QPointF>* mesh = nullptr;
        if (guide && sprite.cacheable && !hasSourceRect(sprite)) {
            const double s
                = std::min(sprite.width / sprite.image->width(), sprite.height / sprite.image->height()) * dprFactor;
            // s is the number of device pixels per texel. Images shrunk below a quarter keep the
            // plain quad.
            if (s >= 0.25) {
                // The margin is in texels: a texel's diagonal plus half a device pixel. At s = 1
                // this is 1.91, rounded up to 2, and at s = 0.25 it is 3.41, rounded up to 4, so
                // few different meshes arise per image.
                const int margin = int(std::ceil(std::sqrt(2.0) + 0.5 / std::max(s, 0.25)));
                mesh = &buildRingMesh(root, *sprite.image, margin);
            }
        }
        // An empty mesh gives g = 0: the sprite is counted but adds no vertices.
        const int g = mesh ? int(mesh->size()) : 6;
        const qsizetype start = run.vertices.size();
        if (start + g > run.vertices.capacity()) {
            run.vertices.reserve(roundUpToBlock(int(std::max<qsizetype>(start + g, 2 * run.vertices.capacity()))));
            ++growths;
        }
        run.vertices.resize(start + g);
        SpriteVertex* out = run.vertices.data();
        // A sprite equal to the one before it has the same vertices, which are the last g in this
        // run, so they are copied instead of computed.
        if (run.spriteCount > 0 && i > 0 && spritesEqual(sprite, sprites.at(i - 1)) && start >= g) {
            std::memcpy(out + start, out + start - g, size_t(g) * sizeof(SpriteVertex));
        } else if (g > 0) {
            QRectF rect;
            if (!atlasRect.isNull()) {
                const QRectF part = hasSourceRect(sprite) ? sprite.sourceRect : QRectF(QPointF(), sprite.image->size());
                // The source rectangle is in image pixels and has to be moved to the image's place
                // in the atlas before it is normalized.
                rect = texture->convertToNormalizedSourceRect(part.translated(atlasRect.topLeft()));
            } else {
                // Without a source rectangle the texture's own sub-rectangle is used, since a
                // texture may itself be part of a larger one.
                rect = hasSourceRect(sprite) ? texture->convertToNormalizedSourceRect(sprite.sourceRect)
                                             : texture->normalizedTextureSubRect();
            }
            if (mesh) {
                const double a = sprite.rotationDegrees * M_PI / 180.0;
                const double c = std::cos(a);
                const double sn = std::sin(a);
                for (int k = 0; k < g; ++k) {
                    const QPointF p = mesh->at(k);
                    const double dx = (p.x() - 0.5) * sprite.width;
                    const double dy = (p.y() - 0.5) * sprite.height;
                    out[start + k] = SpriteVertex { float(sprite.centerX + dx * c - dy * sn),
                        float(sprite.centerY + dx * sn + dy * c), float(rect.x() + rect.width() * p.x()),
                        float(rect.y() + rect.height() * p.y()), float(sprite.opacity), float(sprite.effect) };
                }
            } else {
                // A cached image's transparent margins are left out of its quad.
                const QRectF part = sprite.cacheable ? spriteVisiblePart(sprite, visibleTexelBox(root, *sprite.image))
                                                     : QRectF(0.0, 0.0, 1.0, 1.0);
                appendSpriteQuad(out, int(start), sprite, rect, part);
            }
        }
        ++run.spriteCount;
        ++drawn;
    }

    SpriteBatchStats stats;
    stats.sprites = drawn;
    stats.batches = n;
    stats.batchNodes = n;
    stats.vertexListGrowths = growths;
    for (int k = 0; k < n; ++k)
        stats.vertices += scratch.runs[k].vertices.size();
    // Every sprite was skipped, so the node goes away, but the layer still reports its statistics.
    if (n == 0) {
        cache->addLayerBatchStats(layerName, stats);
        delete root;
        return nullptr;
    }

    const double wave = pulseWave(playheadSeconds);
    const double absWave = std::abs(wave);
    root->childNodes.clear();
    // Collects the children into a list so that run k can be matched to child k by index. The list
    // must follow each insertion and removal below.
    for (QSGNode* child = root->firstChild(); child; child = child->nextSibling())
        root->childNodes.append(child);

    for (int k = 0; k < n; ++k) {
        const OrderedRun& run = scratch.runs[k];
        PreviewQuickSpriteBatchNode* node = nullptr;
        if (k < root->childNodes.size()) {
            node = dynamic_cast<PreviewQuickSpriteBatchNode*>(root->childNodes[k]);
            if (!node) {
                node = new PreviewQuickSpriteBatchNode;
                QSGNode* old = root->childNodes[k];
                // The new node goes in before the old one is removed, which keeps its place and so
                // the drawing order.
                root->insertChildNodeBefore(node, old);
                root->removeChildNode(old);
                delete old;
                root->childNodes[k] = node;
            }
        } else {
            node = new PreviewQuickSpriteBatchNode;
            root->appendChildNode(node);
            root->childNodes.append(node);
        }

        const int need = int(run.vertices.size());
        int cap = node->allocatedVertices;
        bool reallocated = false;
        if (need > cap) {
            // Grows by at least half: a capacity of 96 with a need of 100 gives 144, rounded up to
            // 192.
            cap = roundUpToBlock(std::max(need, cap + cap / 2));
            node->spriteGeometry->allocate(cap, 0);
            node->allocatedVertices = cap;
            node->usedVertices = cap;
            node->oversizedFrames = 0;
            reallocated = true;
        } else if (need > 0 && cap > 0) {
            // Counts consecutive builds in which at least half the capacity is unused. With a
            // capacity of 192 and a need of 90, the 60th such build shrinks it to 96; one fuller
            // build starts the count again.
            node->oversizedFrames = cap < 2 * need ? 0 : node->oversizedFrames + 1;
            if (node->oversizedFrames >= kShrinkAfterFrames) {
                const int smaller = roundUpToBlock(need);
                if (smaller < cap) {
                    node->spriteGeometry->allocate(smaller, 0);
                    node->allocatedVertices = smaller;
                    node->usedVertices = smaller;
                    cap = smaller;
                    reallocated = true;
                }
                node->oversizedFrames = 0;
            }
        } else {
            node->oversizedFrames = 0;
        }
        // The geometry draws all its vertices: past the need they are zero, so
        // their triangles have no area.
        auto* vertexData = static_cast<SpriteVertex*>(node->spriteGeometry->vertexData());
        std::memcpy(vertexData, run.vertices.constData(), size_t(need) * sizeof(SpriteVertex));
        // Fresh memory has undefined content, so everything past the need is cleared. Otherwise
        // just the rest of the previous build is: 60 vertices before and 48 now leave 12 to clear.
        const int stale = reallocated ? cap : std::min(node->usedVertices, node->allocatedVertices);
        if (stale > need)
            std::memset(vertexData + need, 0, size_t(stale - need) * sizeof(SpriteVertex));
        node->usedVertices = need;
        node->spriteGeometry->markVertexDataDirty();

        node->spriteMaterial->texture = run.materialTexture;
        node->spriteMaterial->wave = wave;
        node->spriteMaterial->absWave = absWave;
        QSGNode::DirtyState dirty = QSGNode::DirtyGeometry;
        // The geometry is dirty on every build, while the material is marked when the node changes
        // its texture.
        if (run.materialTexture != node->lastTexture)
            dirty |= QSGNode::DirtyMaterial;
        node->markDirty(dirty);
        node->lastTexture = run.materialTexture;

        if (reallocated)
            ++stats.geometryReallocations;
        stats.vertexCapacity += node->allocatedVertices;
        if (need > scratch.vertexHighWater.value(run.texture, -1))
            scratch.vertexHighWater.insert(run.texture, need);
    }
    cache->addLayerBatchStats(layerName, stats);

    // Fewer runs than last time leave children at the end, which would go on drawing old sprites.
    while (root->childNodes.size() > n) {
        QSGNode* extra = root->childNodes.takeLast();
        root->removeChildNode(extra);
        delete extra;
    }
    return root;
}

} // namespace vorlane::preview::scene
