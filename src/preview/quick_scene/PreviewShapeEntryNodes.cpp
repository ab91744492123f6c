/*
 * Builds and updates the scene graph nodes for filled or outlined ellipses and for images cut to
 * an arc. The two build functions drop primitives that would draw nothing, then syncEntries
 * matches the rest to the container's children by position, and each entry rewrites its vertices
 * in place. Textures come from the cache, which keeps ownership, so arc nodes must not outlive
 * them. A null result means nothing to draw and leaves the existing container undeleted.
 */
#include "preview/quick_scene/PreviewShapeEntryNodes.h"

#include "preview/quick_scene/PreviewSceneTextureCache.h"

#include <QImage>
#include <QSGClipNode>
#include <QSGFlatColorMaterial>
#include <QSGGeometry>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <cmath>
#include <numbers>

namespace vorlane::preview::scene {

namespace {

// Each segment covers 7.5 degrees. Buffers are sized from this count when a node is built and the
// update loops fill them to the same count, so both must keep using it.
constexpr int kSegments = 48;
constexpr double kMinRadius = 0.001;

QSGGeometry* newTriangleGeometry(int vertexCount)
{
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), vertexCount);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    // Vertices are rewritten on each update, hence the dynamic usage hint.
    geometry->setVertexDataPattern(QSGGeometry::DynamicPattern);
    return geometry;
}

void initShapeNode(QSGGeometryNode* node, int vertexCount)
{
    node->setGeometry(newTriangleGeometry(vertexCount));
    node->setMaterial(new QSGFlatColorMaterial);
    // With these flags the node deletes its geometry and material itself, so nobody else may free
    // them.
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
}

// Positive degrees turn clockwise on screen because y points down; callers negate the angle to go
// the other way.
QPointF rim(const QPointF& c, double rx, double ry, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return { c.x() + std::cos(a) * rx, c.y() + std::sin(a) * ry };
}

void setPoint(QSGGeometry::Point2D& vertex, const QPointF& p)
{
    vertex.set(float(p.x()), float(p.y()));
}

void finishShapeNode(QSGGeometryNode* node, const QColor& colour)
{
    node->geometry()->markVertexDataDirty();
    // The cast holds only for nodes set up by initShapeNode, which gives them a flat colour
    // material.
    static_cast<QSGFlatColorMaterial*>(node->material())->setColor(colour);
    // Writing through the vertex pointer goes unnoticed by the scene graph, so without this call
    // the old shape could stay on screen.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
}

// Entries of class Entry under `container`, one per item, reused by position.
template <typename Entry, typename Items, typename Update>
void syncEntries(QSGNode* container, const Items& items, Update update)
{
    // The children are listed up front because the loop below inserts and removes siblings, which
    // would upset a walk along the live chain.
    QList<QSGNode*> children;
    for (QSGNode* child = container->firstChild(); child; child = child->nextSibling())
        children.append(child);
    int k = 0;
    for (const auto& item : items) {
        QSGNode* current = k < children.size() ? children.at(k) : nullptr;
        // Casting a null pointer yields null, so one test covers both a missing child and a child
        // of another class.
        Entry* entry = dynamic_cast<Entry*>(current);
        if (!entry) {
            entry = new Entry;
            if (current) {
                // The replacement goes in before the old child is removed, which keeps its place
                // in the drawing order.
                container->insertChildNodeBefore(entry, current);
                container->removeChildNode(current);
                delete current;
                children[k] = entry;
            } else {
                container->appendChildNode(entry);
                children.append(entry);
            }
        }
        update(entry, item);
        ++k;
    }
    // Surplus children go from the back: with five children and three items, indexes 4 and 3 are
    // deleted.
    for (qsizetype i = children.size() - 1; i >= k; --i) {
        container->removeChildNode(children.at(i));
        delete children.at(i);
    }
}

} // namespace

// Uses the same thresholds as PreviewQuickCircleEntryNode::update, so a shape that passes gets at
// least one child node there. A transparent fill still passes if it has a visible outline.
bool shapePrimitiveVisible(const ShapePrimitive& shape)
{
    if (shape.radiusX <= kMinRadius || shape.radiusY <= kMinRadius)
        return false;
    return shape.fillColor.alpha() > 0 || (shape.strokeWidth > kMinRadius && shape.strokeColor.alpha() > 0);
}

PreviewQuickFilledEllipseNode::PreviewQuickFilledEllipseNode()
{
    initShapeNode(this, kSegments * 3);
}

PreviewQuickFilledEllipseNode::~PreviewQuickFilledEllipseNode() = default;

PreviewQuickStrokeEllipseNode::PreviewQuickStrokeEllipseNode()
{
    // Each segment of the ring is a four-sided piece made of two triangles, hence six vertices.
    initShapeNode(this, kSegments * 6);
}

PreviewQuickStrokeEllipseNode::~PreviewQuickStrokeEllipseNode() = default;

PreviewQuickCircleEntryNode::~PreviewQuickCircleEntryNode() = default;

void PreviewQuickCircleEntryNode::update(const ShapePrimitive& shape)
{
    const bool sized = shape.radiusX > kMinRadius && shape.radiusY > kMinRadius;
    const QPointF c = shape.center;
    if (sized && shape.fillColor.alpha() > 0) {
        if (!fillNode) {
            fillNode = new PreviewQuickFilledEllipseNode;
            // Children draw in order, so a fill that appears after the outline must be inserted
            // before it or it would cover the outline's inner half.
            if (strokeNode)
                insertChildNodeBefore(fillNode, strokeNode);
            else
                appendChildNode(fillNode);
        }
        QSGGeometry::Point2D* v = fillNode->geometry()->vertexDataAsPoint2D();
        for (int k = 0; k < kSegments; ++k) {
            setPoint(v[3 * k], c);
            setPoint(v[3 * k + 1], rim(c, shape.radiusX, shape.radiusY, -360.0 * k / kSegments));
            // The last wedge ends at -360 degrees, where the first began, which closes the
            // ellipse.
            setPoint(v[3 * k + 2], rim(c, shape.radiusX, shape.radiusY, -360.0 * (k + 1) / kSegments));
        }
        finishShapeNode(fillNode, shape.fillColor);
    } else if (fillNode) {
        // An unused node is removed, not just skipped, since its old vertices would go on being
        // drawn.
        removeChildNode(fillNode);
        delete fillNode;
        fillNode = nullptr;
    }
    if (sized && shape.strokeWidth > kMinRadius && shape.strokeColor.alpha() > 0) {
        if (!strokeNode) {
            strokeNode = new PreviewQuickStrokeEllipseNode;
            appendChildNode(strokeNode);
        }
        // The outline straddles the radius: radius 10 with width 4 runs from 8 to 12. If half the
        // width exceeds the radius, the inner edge stops at 0 and the ring becomes a full disc.
        const double h = shape.strokeWidth / 2.0;
        const double ox = shape.radiusX + h;
        const double oy = shape.radiusY + h;
        const double ix = std::max(shape.radiusX - h, 0.0);
        const double iy = std::max(shape.radiusY - h, 0.0);
        QSGGeometry::Point2D* v = strokeNode->geometry()->vertexDataAsPoint2D();
        for (int k = 0; k < kSegments; ++k) {
            const double a0 = -360.0 * k / kSegments;
            const double a1 = -360.0 * (k + 1) / kSegments;
            const QPointF o0 = rim(c, ox, oy, a0);
            const QPointF o1 = rim(c, ox, oy, a1);
            const QPointF i0 = rim(c, ix, iy, a0);
            const QPointF i1 = rim(c, ix, iy, a1);
            // Both triangles share the edge from o1 to i0, so the piece has no gap.
            setPoint(v[6 * k], o0);
            setPoint(v[6 * k + 1], o1);
            setPoint(v[6 * k + 2], i0);
            setPoint(v[6 * k + 3], o1);
            setPoint(v[6 * k + 4], i1);
            setPoint(v[6 * k + 5], i0);
        }
        finishShapeNode(strokeNode, shape.strokeColor);
    } else if (strokeNode) {
        removeChildNode(strokeNode);
        delete strokeNode;
        strokeNode = nullptr;
    }
}

PreviewQuickArcEntryNode::PreviewQuickArcEntryNode()
{
    clipGeometry = newTriangleGeometry(kSegments * 3);
    clipNode = new QSGClipNode;
    clipNode->setGeometry(clipGeometry);
    clipNode->setFlag(QSGNode::OwnsGeometry);
    clipNode->setIsRectangular(false);
    textureNode = new QSGSimpleTextureNode;
    // The cache owns the texture and may share it between entries; a node that deleted it would
    // leave the others with a dangling pointer.
    textureNode->setOwnsTexture(false);
    clipNode->appendChildNode(textureNode);
    appendChildNode(clipNode);
}

PreviewQuickArcEntryNode::~PreviewQuickArcEntryNode() = default;

void PreviewQuickArcEntryNode::update(const ArcImagePrimitive& arc, QSGTexture* texture)
{
    const QPointF c = arc.center;
    const double rx = arc.width / 2.0;
    const double ry = arc.height / 2.0;
    const auto fan = [&](int k) {
        // Angles run counter-clockwise from the right, which the negated a below produces with y
        // down. Start 90 and span 180 go from the top (k = 0) through the left (k = 24) to the
        // bottom (k = 48); a negative span goes clockwise.
        const double a = (double(k) / kSegments * arc.spanAngleDegrees + arc.startAngleDegrees) * std::numbers::pi
            / 180.0;
        return QPointF(c.x() + std::cos(-a) * rx, c.y() + std::sin(-a) * ry);
    };
    QSGGeometry::Point2D* v = clipGeometry->vertexDataAsPoint2D();
    for (int k = 0; k < kSegments; ++k) {
        setPoint(v[3 * k], c);
        setPoint(v[3 * k + 1], fan(k));
        setPoint(v[3 * k + 2], fan(k + 1));
    }
    clipGeometry->markVertexDataDirty();
    clipNode->markDirty(QSGNode::DirtyGeometry);
    // The image always fills the box of the whole ellipse and the wedges only uncover part of it,
    // so changing the span does not stretch or shift the picture.
    const QRectF rect(c.x() - rx, c.y() - ry, arc.width, arc.height);
    clipNode->setClipRect(rect);
    setOpacity(arc.opacity);
    textureNode->setTexture(texture);
    textureNode->setFiltering(QSGTexture::Linear);
    textureNode->setRect(rect);
}

QSGNode* buildCircleEntryNodes(QSGNode* existing, const QList<ShapePrimitive>& shapes)
{
    if (shapes.isEmpty())
        return nullptr;
    // Pointers into the caller's list are enough because the entries read the shapes during this
    // call and do not keep them.
    QList<const ShapePrimitive*> visible;
    visible.reserve(shapes.size());
    for (const ShapePrimitive& shape : shapes) {
        if (shapePrimitiveVisible(shape))
            visible.append(&shape);
    }
    if (visible.isEmpty()) {
        // An existing container is dropped by the layer's updater.
        return nullptr;
    }
    QSGNode* container = existing ? existing : new QSGNode;
    syncEntries<PreviewQuickCircleEntryNode>(
        container, visible, [](PreviewQuickCircleEntryNode* entry, const ShapePrimitive* shape) { entry->update(*shape); });
    return container;
}

QSGNode* buildArcEntryNodes(
    QSGNode* existing, const QList<ArcImagePrimitive>& arcs, QQuickWindow*, PreviewSceneTextureCache* cache)
{
    if (!cache || arcs.isEmpty())
        return nullptr;
    struct Working {
        const ArcImagePrimitive* arc;
        QSGTexture* texture;
    };
    QList<Working> working;
    working.reserve(arcs.size());
    for (const ArcImagePrimitive& arc : arcs) {
        // These checks come before the cache is asked, so an arc that would not show creates no
        // texture. Zero span is left out because its wedges have no area.
        if (!arc.image || arc.image->isNull() || arc.opacity <= 0.0 || arc.width <= 0.0 || arc.height <= 0.0
            || qFuzzyIsNull(arc.spanAngleDegrees))
            continue;
        QSGTexture* texture = cache->textureForImage(*arc.image, arc.cacheTexture);
        if (!texture)
            continue;
        texture->setFiltering(QSGTexture::Linear);
        working.append({ &arc, texture });
    }
    if (working.isEmpty())
        return nullptr;
    QSGNode* container = existing ? existing : new QSGNode;
    // Only arcs that got a texture take a position, so when one drops out, those after it move to
    // the preceding node and update() has to set every property again.
    syncEntries<PreviewQuickArcEntryNode>(container, working,
        [](PreviewQuickArcEntryNode* entry, const Working& item) { entry->update(*item.arc, item.texture); });
    return container;
}

} // namespace vorlane::preview::scene
