#pragma once

#include "timeline/TimelineSceneState.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSGClipNode>
#include <QSGGeometry>
#include <QSGNode>

class QQuickWindow;
class QSGGeometryNode;
class QSGMaterial;
class QSGTexture;
class QSGTransformNode;

namespace vorlane::timeline {

class TimelineQuickTextureCache;

// Builders the six timeline layers share. Every node made here owns its
// geometry and material and goes to a parent the caller gives; the scene
// graph deletes it with that parent.

// Geometries these builders have created in this process.
quint64 timelineGeometryCount();
// A counted geometry drawn as triangles.
QSGGeometry* newTimelineGeometry(const QSGGeometry::AttributeSet& attributes, int vertexCount, int indexCount = 0,
    int indexType = QSGGeometry::UnsignedShortType);

// What the six layer roots share: how often the layer rebuilt the content
// it keeps by revision (the overlay's per-frame lines and marks not counted).
class TimelineQuickLayerRootNode : public QSGNode {
public:
    quint64 builds = 0;
};

// A rectangular clip whose geometry follows its rectangle, for renderers
// that clip through the geometry rather than a scissor.
class TimelineRectClipNode : public QSGClipNode {
public:
    TimelineRectClipNode();
    void setClip(const QRectF& rect);

private:
    QSGGeometry m_geometry;
};

// Flat-coloured rectangles in runs of one RGBA value: each run becomes one
// geometry node, so lines and bands of a few colours cost a few nodes.
class TimelineFlatColorBatch {
public:
    explicit TimelineFlatColorBatch(QSGNode* parent);
    // Ignores an invalid rectangle or one without a positive width and height.
    void addRect(const QColor& colour, const QRectF& rect);
    // A horizontal or vertical line as a rectangle at least 1 pixel wide;
    // false for a slanted one, which the batch leaves to the caller.
    bool addAxisLine(const SceneLine& line);
    // The pending rectangles as one node; the batch can be used again.
    void flush();
    int rectCount() const { return m_rects; }
    int nodeCount() const { return m_nodes; }

private:
    QSGNode* m_parent = nullptr;
    QColor m_colour;
    bool m_hasColour = false;
    QList<QSGGeometry::Point2D> m_vertices;
    int m_rects = 0;
    int m_nodes = 0;
};

// Textured quads grouped by texture: one node per texture, in the order the
// textures were first used.
class TimelineTextureBatch {
public:
    explicit TimelineTextureBatch(QSGNode* parent);
    void addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source);
    void addFullQuad(QSGTexture* texture, const QRectF& target) { addQuad(texture, target, QRectF(0, 0, 1, 1)); }
    void flush();
    int quadCount() const { return m_quads; }
    int nodeCount() const { return m_nodes; }

private:
    QSGNode* m_parent = nullptr;
    QList<QSGTexture*> m_order;
    QHash<QSGTexture*, QList<QSGGeometry::TexturedPoint2D>> m_vertices;
    int m_quads = 0;
    int m_nodes = 0;
};

// Textured quads in order: a new node whenever the texture changes.
class TimelineSingleTextureBatch {
public:
    // Smooth: linear filtering; otherwise nearest.
    TimelineSingleTextureBatch(QSGNode* parent, bool smooth);
    void addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source);
    void addFullQuad(QSGTexture* texture, const QRectF& target) { addQuad(texture, target, QRectF(0, 0, 1, 1)); }
    void flush();
    int quadCount() const { return m_quads; }
    int nodeCount() const { return m_nodes; }

private:
    QSGNode* m_parent = nullptr;
    bool m_smooth = true;
    QSGTexture* m_texture = nullptr;
    QList<QSGGeometry::TexturedPoint2D> m_vertices;
    int m_quads = 0;
    int m_nodes = 0;
};

QSGNode* makeRectNode(const SceneRect& rect);
// A rectangle for a horizontal or vertical line, a turned rectangle for a
// slanted one, an empty node for a line of no length; at least 1 pixel wide.
QSGNode* makeLineNode(const SceneLine& line);
// A label of one laid-out line. Qt 6.4 has no public text node, so the text
// is a picture from the texture cache drawn at the label's device-pixel
// snapped position; null for an empty text, without a cache or when the
// picture cannot be made.
QSGNode* makeTextNode(QQuickWindow* window, const SceneLabel& label, TimelineQuickTextureCache* textures);
QSGNode* makeTriangleNode(const SceneTriangle& triangle);

// One hold bar: with a complete atlas three quads (body, head cap, tail cap)
// into `batch`; otherwise a line through the lane with the note picture at
// both ends.
void drawHoldBar(QSGNode* parent, TimelineSingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache* textures, double devicePixelRatio);
// The hold bar drawn without an atlas: the batch flushed, a line through the
// lane's middle, and the note picture (at the hold scale) centred on both ends.
void drawHoldBarFallback(QSGNode* parent, TimelineSingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache& textures, double holdScale, double devicePixelRatio);

// The picture of one marker dot (ellipse, diamond or rounded rectangle) at
// its logical size rounded up; the caller makes the texture.
QImage renderMarkerShapeImage(const SceneShape& shape);

// A geometry node that owns `geometry` and `material`.
QSGGeometryNode* makeOwnedGeometryNode(QSGGeometry* geometry, QSGMaterial* material);

// Deletes every child of `node`.
void deleteChildNodes(QSGNode* node);

// A layer's root of type `Root`: `existing` when it is one, else a new root
// with zero stamps (a foreign `existing` is deleted, which detaches it).
template <class Root> Root* takeLayerRoot(QSGNode* existing)
{
    if (auto* root = dynamic_cast<Root*>(existing))
        return root;
    delete existing;
    return new Root;
}

// Content that scrolls inside a clip: clip -> transform -> container.
struct TimelineScrolledContent {
    TimelineRectClipNode* clip = nullptr;
    QSGTransformNode* transform = nullptr;
    QSGNode* content = nullptr;
};

// The chain as `parent`'s first child; when the first child is not such a
// chain, every child of `parent` is deleted and a new chain appended.
TimelineScrolledContent ensureScrolledContent(QSGNode* parent);
// A new empty chain appended to `parent`.
TimelineScrolledContent appendScrolledContent(QSGNode* parent);
// A rectangular clip whose first child is a transform holding a child.
bool isScrolledContent(QSGNode* node);
// The chain that starts at `clip`, which must pass `isScrolledContent`.
TimelineScrolledContent scrolledContentAt(QSGNode* clip);
// Sets the transform to a translation by (-scroll, 0); no change, no dirty mark.
void setScrollTranslation(QSGTransformNode* transform, double scroll);

} // namespace vorlane::timeline
