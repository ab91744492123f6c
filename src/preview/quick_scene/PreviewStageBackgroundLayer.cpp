/*
 * Builds the stage background as a small scene graph subtree that is kept and updated from one
 * build to the next. Each build picks one picture from the frame state, derives how dark the frame
 * is inside and outside the play circle, then sets the fill, the picture nodes and the darkening
 * nodes, painted in that order. Textures come from the texture cache and stay out of the nodes'
 * ownership, and the layer remembers the key of the picture last put in its named cache slot to
 * skip repeated uploads. The darkening is a shader-drawn strip, helped by a flat black disc where
 * the inside is fully dark. Its strips are rewritten only when their shape changes, so the
 * remembered shape has to be cleared whenever the nodes are dropped.
 */
#include "preview/quick_scene/PreviewStageBackgroundLayer.h"

#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewStageMeshes.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace vorlane::preview::scene {

namespace {

// Video frames and background images share this one slot, so a new one replaces the last. Still
// images use the cache's other path and release the slot.
const QString kMediaSlot = QStringLiteral("stage_background_media");

// Steps of the polygons that stand for the play circle.
constexpr int kRimSegments = 128;

// Goes through nanoseconds to keep fractions: 1,500,000 ns gives 1.5, where a whole-millisecond
// reading would give 1.
double elapsedMs(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Carries the values of one build to the shader: build() writes the fields on each pass that dims,
// and updateUniformData() copies them into the uniform buffer.
class StageBackgroundDimMaterial final : public QSGMaterial {
public:
    // The dim lets the picture show through, so it must blend. The other two flags keep the
    // renderer from merging this node with others or pre-transforming its vertices.
    StageBackgroundDimMaterial() { setFlag(Blending | RequiresFullMatrix | NoBatching); }

    QSGMaterialType* type() const override
    {
        // The address of this static is the material's identity for the renderer, so it must be
        // one object shared by every instance.
        static QSGMaterialType kType;
        return &kType;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // Two instances never count as equal, so the renderer does not draw one with the uniforms of
    // the other.
    int compare(const QSGMaterial* other) const override { return other == this ? 0 : 1; }

    QRectF stageRect;
    QSize renderSize;
    // Darkness, not brightness: build() passes 1 minus the brightness, so 0 leaves the picture as
    // it is.
    float outerDarkAlpha = 0.0f;
    float innerDarkAlpha = 0.0f;
    float layoutSquareScale = 1.0f;
    float ringRatio = 1.0f;
    // A switch, 0 or 1, held as a float because it travels in a group of four floats.
    float smoothBrightness = 0.0f;
};

class StageBackgroundDimMaterialShader final : public QSGMaterialShader {
public:
    StageBackgroundDimMaterialShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/src/preview/quick_scene/shaders/PreviewStageDimMaterial.vert.qsb"));
        setShaderFileName(
            FragmentStage, QStringLiteral(":/src/preview/quick_scene/shaders/PreviewStageDimMaterial.frag.qsb"));
    }

    // The byte offsets must match the shaders' uniform block: matrix at 0, four scalars at 64, the
    // frame rectangle at 80, size, scale and ratio at 96, ending at 112. A field added here needs
    // the same change in both shaders.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        if (!buffer || buffer->size() < 112)
            return false;
        auto* m = static_cast<StageBackgroundDimMaterial*>(newMaterial);
        char* data = buffer->data();
        // The buffer keeps its content between calls, so an unchanged matrix need not be copied
        // again.
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(data, matrix.constData(), 64);
        }
        const float opacity = state.opacity();
        const float scalars[] = { opacity, m->outerDarkAlpha, m->innerDarkAlpha, m->smoothBrightness };
        std::memcpy(data + 64, scalars, sizeof scalars);
        const float rect[] = { float(m->stageRect.x()), float(m->stageRect.y()), float(m->stageRect.width()),
            float(m->stageRect.height()) };
        std::memcpy(data + 80, rect, sizeof rect);
        const float params[]
            = { float(m->renderSize.width()), float(m->renderSize.height()), m->layoutSquareScale, m->ringRatio };
        std::memcpy(data + 96, params, sizeof params);
        // Reports a change each time, as the values are not compared with those already in the
        // buffer.
        return true;
    }
};

// Defined down here because the shader class has to be complete before it can be created.
QSGMaterialShader* StageBackgroundDimMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new StageBackgroundDimMaterialShader;
}

// Geometry and material are members, so the node sets no ownership flags for them; with such flags
// the base class would delete them a second time. The strip holds either a four-vertex quad or a
// longer band.
class StageBackgroundDimNode final : public QSGGeometryNode {
public:
    StageBackgroundDimNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        m_geometry.setVertexDataPattern(QSGGeometry::DynamicPattern);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    StageBackgroundDimMaterial* dimMaterial() { return &m_material; }
    QSGGeometry* strip() { return &m_geometry; }

private:
    QSGGeometry m_geometry;
    StageBackgroundDimMaterial m_material;
};

// The opaque black inside of the play circle, drawn flat where the dim would be
// full darkness; over it the renderer skips what lies below.
class StageBackgroundDiscNode final : public QSGGeometryNode {
public:
    // Starts without vertices; writeConvexStrip() allocates them once the polygon is known.
    StageBackgroundDiscNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        m_material.setColor(QColor(0, 0, 0));
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }

    QSGGeometry* strip() { return &m_geometry; }

private:
    QSGGeometry m_geometry;
    QSGFlatColorMaterial m_material;
};

// Narrows to float, the type the vertex buffer holds; the callers compute in double.
void setVertex(QSGGeometry::Point2D& vertex, const QPointF& p)
{
    vertex.set(float(p.x()), float(p.y()));
}

// A convex polygon as one triangle strip: 0, 1, n-1, 2, n-2, ...
void writeConvexStrip(QSGGeometry* geometry, const QList<QPointF>& polygon)
{
    // Takes points alternately from both ends until they meet, which uses each exactly once. With
    // n = 5 the order is 0, 1, 4, 2, 3.
    const int n = int(polygon.size());
    if (geometry->vertexCount() != n)
        geometry->allocate(n);
    // Fetched after allocate(), which replaces the vertex storage and would leave an earlier
    // pointer dangling.
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    if (n == 0)
        return;
    int k = 0;
    setVertex(v[k++], polygon[0]);
    int low = 1;
    int high = n - 1;
    for (bool fromLow = true; low <= high; fromLow = !fromLow)
        setVertex(v[k++], polygon[fromLow ? low++ : high--]);
    geometry->markVertexDataDirty();
}

// The band between two polygons on the same angles as one closed strip.
void writeBandStrip(QSGGeometry* geometry, const QList<QPointF>& inner, const QList<QPointF>& outer)
{
    // Points pair up by index, so both polygons must come from the same angle list. The extra pair
    // at i = n wraps to index 0 and closes the band: 4 points give 10 vertices.
    const int n = int(std::min(inner.size(), outer.size()));
    if (geometry->vertexCount() != 2 * (n + 1))
        geometry->allocate(2 * (n + 1));
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    for (int i = 0; i <= n; ++i) {
        setVertex(v[2 * i], inner[i % n]);
        setVertex(v[2 * i + 1], outer[i % n]);
    }
    geometry->markVertexDataDirty();
}

// Corners go top left, top right, bottom left, bottom right, which covers the rectangle only when
// drawn as a triangle strip.
void writeQuad(QSGGeometry* geometry, const QRectF& area)
{
    if (geometry->vertexCount() != 4)
        geometry->allocate(4);
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    v[0].set(float(area.left()), float(area.top()));
    v[1].set(float(area.right()), float(area.top()));
    v[2].set(float(area.left()), float(area.bottom()));
    v[3].set(float(area.right()), float(area.bottom()));
    geometry->markVertexDataDirty();
}

// Clips its texture child to the play circle, so a second placement of the picture shows only
// there. The 288 vertices are 96 triangles of three.
class StageBackgroundCircleMediaNode final : public QSGClipNode {
public:
    StageBackgroundCircleMediaNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 288)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        m_geometry.setVertexDataPattern(QSGGeometry::DynamicPattern);
        setGeometry(&m_geometry);
        // Makes the renderer clip by the triangles; a rectangular clip would let the corners of
        // the square show.
        setIsRectangular(false);
        textureNode = new QSGSimpleTextureNode;
        // The texture belongs to the cache and is also used by the full-frame media node, so
        // neither node may delete it.
        textureNode->setOwnsTexture(false);
        appendChildNode(textureNode);
    }

    void setCircle(const QRectF& square)
    {
        const QPointF c = square.center();
        // At least 1, so an empty square still gives triangles with an area.
        const double r = std::max(1.0, std::min(square.width(), square.height()) / 2.0);
        QSGGeometry::Point2D* v = m_geometry.vertexDataAsPoint2D();
        const auto rim = [&](int j) {
            // Degrees to radians, negative so the points run counter-clockwise on screen: j = 24
            // gives -90 degrees, the top of the circle. j = 96 comes back to the start and closes
            // it. The chords lie slightly inside the true circle, about 0.3 pixels at a radius of
            // 540.
            const double a = (double(j) / 96.0) * -360.0 * 0.017453292519943295;
            return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        };
        for (int i = 0; i < 96; ++i) {
            const QPointF p0 = rim(i);
            const QPointF p1 = rim(i + 1);
            v[i * 3 + 0].set(float(c.x()), float(c.y()));
            v[i * 3 + 1].set(float(p0.x()), float(p0.y()));
            v[i * 3 + 2].set(float(p1.x()), float(p1.y()));
        }
        setClipRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
        markDirty(DirtyGeometry);
    }

    QSGSimpleTextureNode* textureNode = nullptr;

private:
    QSGGeometry m_geometry;
};

// Child order is paint order: fill, full-frame media, circle media, disc, dim. The fill exists
// from the start; the other pointers are null while their node is absent, and build() relies on
// that to decide what to create.
class StageBackgroundRootNode final : public QSGNode {
public:
    StageBackgroundRootNode()
    {
        rectNode = new QSGSimpleRectNode;
        appendChildNode(rectNode);
    }

    // Media nodes go below the disc and the dim node.
    void insertMedia(QSGNode* node)
    {
        // The disc, when present, lies directly below the dim, so it is the lowest node the media
        // must stay under. A node inserted later lands above media inserted earlier.
        if (QSGNode* above = discNode ? static_cast<QSGNode*>(discNode) : dimNode)
            insertChildNodeBefore(node, above);
        else
            appendChildNode(node);
    }

    // Takes the pointer by reference to null it after the delete, so a later build creates the
    // node anew. An absent node is left alone.
    template <typename Node>
    void drop(Node*& node)
    {
        if (!node)
            return;
        removeChildNode(node);
        delete node;
        node = nullptr;
    }

    QSGSimpleRectNode* rectNode = nullptr;
    QSGSimpleTextureNode* mediaTextureNode = nullptr;
    StageBackgroundCircleMediaNode* circleMediaNode = nullptr;
    StageBackgroundDiscNode* discNode = nullptr;
    StageBackgroundDimNode* dimNode = nullptr;
    // What the dim and disc strips were last written for.
    struct DimShape {
        QRectF area;
        QRectF frame;
        QRectF square;
        double solidRadius = 0.0;
        bool disc = false;
        // Only whether there is outer darkness, not how much: a fade from 0.3 to 0.6 keeps the
        // strips and changes just the material.
        bool outerDark = false;
        friend bool operator==(const DimShape&, const DimShape&) = default;
    };
    // Empty means nothing valid is written yet; it differs from any shape, so the next dim pass
    // writes the strips.
    std::optional<DimShape> dimShape;
};

enum class MediaSource { None, VideoFrame, StillImage, BackgroundImage };

} // namespace

QSGNode* PreviewStageBackgroundLayer::build(QSGNode* oldNode, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow* window, PreviewSceneTextureCache* cache, const QColor& backgroundColor)
{
    QElapsedTimer nodeTimer;
    nodeTimer.start();
    StageBackgroundStats stats;

    auto* root = dynamic_cast<StageBackgroundRootNode*>(oldNode);
    if (!root)
        root = new StageBackgroundRootNode;
    const QRectF frame = frameRectForSize(renderSize);

    QImage image;
    qint64 key = 0;
    MediaSource source = MediaSource::None;
    // The first picture present wins: video frame, then still image, then background image.
    if (!state.stageVideoFrame.isNull()) {
        image = state.stageVideoFrame;
        // A frame key of 0 means none was given, and the image's own cache key stands in. Still
        // images keep key 0 because their path does not use the named slot.
        key = state.stageVideoFrameKey != 0 ? qint64(state.stageVideoFrameKey) : image.cacheKey();
        source = MediaSource::VideoFrame;
    } else if (!state.stageStillImage.isNull()) {
        image = state.stageStillImage;
        source = MediaSource::StillImage;
    } else if (!state.stageBackgroundImage.isNull()) {
        image = state.stageBackgroundImage;
        key = image.cacheKey();
        source = MediaSource::BackgroundImage;
    }
    // With source 1 the stage media is not drawn by this layer, so an image in the state is
    // ignored even if present.
    const bool externalSurface = state.stageBackgroundSource == 1;
    const bool hasImage = !externalSurface && !image.isNull();

    // Without media the outside stays undimmed and the circle is fully dark. With media, darkness
    // is 1 minus brightness: 0.3 gives 0.7, and 1.2 is clamped to 0.
    double outer = 0.0;
    double inner = 1.0;
    if (hasImage || (externalSurface && state.externalStageMediaActive)) {
        outer = std::clamp(1.0 - state.brightnessOuter, 0.0, 1.0);
        inner = std::clamp(1.0 - state.brightnessInner, 0.0, 1.0);
    }

    stats.mediaFrames = hasImage ? 1 : 0;
    if (!externalSurface) {
        // The conversion time is reported once per frame key, so a frame shown over several builds
        // is not counted again.
        if (source == MediaSource::VideoFrame && state.stageVideoFrameKey != 0
            && qint64(state.stageVideoFrameKey) != m_lastMediaFrameKey) {
            stats.mediaToImageMs = state.stageVideoFrameConvertMs;
            m_lastMediaFrameKey = qint64(state.stageVideoFrameKey);
        }
        stats.videoFrames = state.stageVideoFrameSource ? 1 : 0;
        stats.staticImageFrames = source == MediaSource::StillImage ? 1 : 0;
    }

    QColor fill = backgroundColor;
    // Active external media must not be covered by the fill. A picture gets black behind it
    // instead, for the parts of the frame it leaves free.
    if (externalSurface && state.externalStageMediaActive)
        fill = Qt::transparent;
    else if (hasImage)
        fill = QColor(0, 0, 0);
    // A transparent fill changes no pixel: its rectangle is left empty, which
    // the renderer skips, instead of blending nothing over the whole frame.
    root->rectNode->setRect(fill.alpha() == 0 ? QRectF() : frame);
    root->rectNode->setColor(fill);

    const QRectF square = layoutSquareRect(frame, state.layoutSquareScale);
    const double shortSide = std::max(1.0, std::min(frame.width(), frame.height()));
    // Measured back from the finished rectangle, so the shader gets the scale actually laid out: a
    // square 864 wide in a frame with a short side of 1080 gives 0.8. The lower limit of 1 above
    // prevents a division by zero.
    const double squareScale = square.width() / shortSide;

    if (!hasImage) {
        if (cache) {
            // Slot, key and both nodes go in the same build, so no node goes on showing the
            // released picture and the same picture is uploaded afresh when it returns.
            cache->releaseNamedTexture(kMediaSlot);
            m_cachedMediaKey = 0;
        }
        root->drop(root->mediaTextureNode);
        root->drop(root->circleMediaNode);
    } else if (!window || !cache) {
        // No texture can be had here, but hasImage stays true, so the black fill and the dimming
        // for a picture still apply.
        root->drop(root->mediaTextureNode);
        root->drop(root->circleMediaNode);
    } else {
        QElapsedTimer uploadTimer;
        uploadTimer.start();
        // Created before the circle node and dropped together with it, which keeps the circle's
        // picture above the full-frame one.
        if (!root->mediaTextureNode) {
            root->mediaTextureNode = new QSGSimpleTextureNode;
            root->mediaTextureNode->setOwnsTexture(false);
            root->insertMedia(root->mediaTextureNode);
        }
        QSGTexture* texture = nullptr;
        if (source == MediaSource::StillImage) {
            cache->releaseNamedTexture(kMediaSlot);
            m_cachedMediaKey = 0;
            texture = cache->textureForImage(image, true);
        } else {
            // An unchanged key takes the texture already in the slot; if the cache no longer has
            // it, the upload below runs anyway.
            if (m_cachedMediaKey == key)
                texture = cache->namedTexture(kMediaSlot);
            if (!texture)
                texture = cache->textureForNamedImage(kMediaSlot, image, false);
            // The key is stored only on success, so a failed upload is tried again by the next
            // build.
            if (texture)
                m_cachedMediaKey = key;
        }
        stats.mediaTextureMs = elapsedMs(uploadTimer);
        if (!texture) {
            root->drop(root->mediaTextureNode);
            root->drop(root->circleMediaNode);
        } else {
            texture->setFiltering(QSGTexture::Linear);
            // Mode 3 shows the picture twice: placed by mode 0 over the frame, and by mode 1 in
            // the play square, clipped to the circle. Both use the same texture.
            const int placementMode = state.scaleMode == 3 ? 0 : state.scaleMode;
            const auto [target, sourceRect] = backgroundImageRects(image.size(), frame, placementMode);
            root->mediaTextureNode->setTexture(texture);
            root->mediaTextureNode->setRect(target);
            root->mediaTextureNode->setSourceRect(sourceRect);
            root->mediaTextureNode->setFiltering(QSGTexture::Linear);
            if (state.scaleMode == 3) {
                const auto [innerTarget, innerSource] = backgroundImageRects(image.size(), square, 1);
                if (!root->circleMediaNode) {
                    root->circleMediaNode = new StageBackgroundCircleMediaNode;
                    root->insertMedia(root->circleMediaNode);
                }
                root->circleMediaNode->setCircle(square);
                root->circleMediaNode->textureNode->setTexture(texture);
                root->circleMediaNode->textureNode->setRect(innerTarget);
                root->circleMediaNode->textureNode->setSourceRect(innerSource);
                root->circleMediaNode->textureNode->setFiltering(QSGTexture::Linear);
            } else {
                root->drop(root->circleMediaNode);
            }
        }
    }

    // Brightness 1 on both sides leaves nothing to darken, and the nodes are dropped. Without
    // media the inner darkness is 1, so this branch runs.
    if (outer > 1e-6 || inner > 1e-6) {
        QElapsedTimer dimTimer;
        dimTimer.start();
        if (!root->dimNode) {
            root->dimNode = new StageBackgroundDimNode;
            root->appendChildNode(root->dimNode);
        }
        const double w = std::max(1, renderSize.width());
        const double h = std::max(1, renderSize.height());
        const QRectF area(0.0, 0.0, w, h);
        const QPointF centre = frame.center();
        const double radius = square.width() / 2.0;
        // Within this radius the dim is full darkness: a flat disc draws it and
        // the shader runs only on the band outside, where the rim's soft edge
        // (under a pixel wide) and the optional blend towards the outer darkness lie.
        double solidRadius = radius - 2.0;
        // Smooth blending starts further in, so the disc ends halfway between the ring's inner
        // edge and the rim, less a pixel. Radius 400 and ratio 0.9 give 400 * 1.9 / 2 - 1 = 379
        // instead of 398.
        if (state.smoothBrightness)
            solidRadius = std::min(solidRadius, radius * (1.0 + std::clamp(state.outlineInnerRatio, 0.82, 0.98)) / 2.0 - 1.0);
        // Compared as float, the precision the shader receives. The disc is opaque, so anything
        // short of full darkness has to go through the shader. The size limit keeps the band's
        // inner radius, 1.5 smaller, above zero.
        const bool disc = float(inner) >= 1.0f && solidRadius > 4.0;
        const StageBackgroundRootNode::DimShape shape { area, frame, square, solidRadius, disc, outer > 1e-6 };
        // Also true for a new dim node, as the remembered shape is empty then.
        const bool reshape = root->dimShape != shape;
        root->dimShape = shape;
        if (!reshape) {
            // Same strips as the last frame: only the material changes.
        } else if (disc) {
            if (!root->discNode) {
                root->discNode = new StageBackgroundDiscNode;
                // Below the dim, whose band overlaps its edge, and above the media it hides.
                root->insertChildNodeBefore(root->discNode, root->dimNode);
            }
            // One angle list serves the disc and both edges of the band, so that their points line
            // up.
            const QList<double> angles = stageRimAngles(centre, area, kRimSegments);
            writeConvexStrip(root->discNode->strip(), polygonWithinCircle(centre, solidRadius, angles));
            root->discNode->markDirty(QSGNode::DirtyGeometry);
            // The band overlaps the disc a little, so no pixel falls between the two.
            // Without outer darkness nothing changes outside the circle.
            writeBandStrip(root->dimNode->strip(), polygonWithinCircle(centre, solidRadius - 1.5, angles),
                outer <= 1e-6 ? polygonAroundCircle(centre, radius + 2.0, angles)
                              : frameProjection(centre, area, angles));
        } else {
            // The disc would hide a picture that is now meant to show through the circle.
            root->drop(root->discNode);
            // Without outer darkness nothing outside the play circle changes: the
            // quad then covers the circle's square, with room for its soft rim.
            QRectF quad = area;
            if (outer <= 1e-6)
                quad = area.intersected(square.adjusted(-2.0, -2.0, 2.0, 2.0));
            // Rounded outwards to whole pixels, so no partly covered edge is lost: 98.4 to 902.3
            // becomes 98 to 903.
            writeQuad(root->dimNode->strip(), QRectF(QPointF(std::floor(quad.left()), std::floor(quad.top())),
                                                  QPointF(std::ceil(quad.right()), std::ceil(quad.bottom()))));
        }
        // Written on each pass, even when the strips are kept, since darkness can change without
        // the shape.
        StageBackgroundDimMaterial* m = root->dimNode->dimMaterial();
        m->stageRect = frame;
        m->renderSize = renderSize;
        m->outerDarkAlpha = float(outer);
        m->innerDarkAlpha = float(inner);
        m->layoutSquareScale = float(squareScale);
        // Clamped to the same range as for solidRadius above; different limits would let the disc
        // reach into the shader's blend.
        m->ringRatio = float(std::clamp(state.outlineInnerRatio, 0.82, 0.98));
        m->smoothBrightness = state.smoothBrightness ? 1.0f : 0.0f;
        root->dimNode->markDirty(reshape ? QSGNode::DirtyGeometry | QSGNode::DirtyMaterial : QSGNode::DirtyMaterial);
        stats.dimUniformUpdateMs = elapsedMs(dimTimer);
        stats.dimFrames = 1;
        stats.dimUniformUpdates = 1;
    } else {
        root->drop(root->discNode);
        root->drop(root->dimNode);
        // A new dim node starts with unwritten vertices. If the old shape were kept, an equal
        // shape later would skip writing them.
        root->dimShape.reset();
    }

    stats.nodeUpdateMs = elapsedMs(nodeTimer);
    if (cache)
        cache->setStageBackgroundStats(stats);
    return root;
}

} // namespace vorlane::preview::scene
