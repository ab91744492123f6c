/*
 * Builds the Qt scene graph nodes the timeline is painted with: batches that collect rectangles or
 * textured quads into shared geometry, a clip, transform and content chain for scrolling, and
 * single nodes for lines, labels and triangles. Batches buffer vertices and append a node to their
 * parent on flush, so quads added since the last flush are not in the scene yet. Siblings are
 * painted in child order, which makes the moment of a flush decide what covers what. Nodes own
 * their geometry and material, while textures are borrowed and must outlive the nodes that show
 * them. An atomic counter shared by the builders records how many geometries were created.
 */
#include "timeline/quick/TimelineQuickNodes.h"

#include "compat/TextLineImage.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QMatrix4x4>
#include <QPainter>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGSimpleRectNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTransformNode>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// Counts creations and is not lowered when a node is deleted. Relaxed ordering is enough because
// no other data is published through it.
std::atomic<quint64> g_geometryCount { 0 };

// A horizontal or vertical line as a rectangle at least 1 pixel wide;
// nothing for a slanted one.
std::optional<QRectF> axisLineRect(const SceneLine& line)
{
    // A line from (10, 0) to (10, 50) with width 0.5 gets w = 1 and becomes the rectangle at x
    // 9.5, y 0, 1 wide and 50 high. A line whose ends coincide takes the vertical branch and has
    // zero height, which addRect then drops.
    const double dx = std::abs(line.x2 - line.x1);
    const double dy = std::abs(line.y2 - line.y1);
    const double w = std::max(line.width, 1.0);
    if (dx <= 0.001)
        return QRectF(line.x1 - w / 2.0, std::min(line.y1, line.y2), w, dy);
    if (dy <= 0.001)
        return QRectF(std::min(line.x1, line.x2), line.y1 - w / 2.0, dx, w);
    return std::nullopt;
}

// The vertices are drawn as separate triangles, so their number must be a multiple of three;
// appendQuad adds six at a time.
QSGGeometryNode* texturedNode(
    QSGTexture* texture, const QList<QSGGeometry::TexturedPoint2D>& vertices, QSGTexture::Filtering filtering)
{
    QSGGeometry* geometry = newTimelineGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), int(vertices.size()));
    std::copy(vertices.cbegin(), vertices.cend(), geometry->vertexDataAsTexturedPoint2D());
    geometry->markVertexDataDirty();
    auto* material = new QSGTextureMaterial;
    material->setTexture(texture);
    material->setFiltering(filtering);
    material->setMipmapFiltering(QSGTexture::None);
    // Clamping stops linear filtering at a quad's border from blending in texels of the opposite
    // edge of the texture.
    material->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    material->setVerticalWrapMode(QSGTexture::ClampToEdge);
    return makeOwnedGeometryNode(geometry, material);
}

// Two triangles: (l, t), (r, t), (l, b) and (l, b), (r, t), (r, b).
void appendQuad(QList<QSGGeometry::TexturedPoint2D>& out, const QRectF& target, const QRectF& source)
{
    // The source rectangle goes into the texture coordinates unchanged, so it must already be
    // normalised: (0, 0, 1, 1) is the whole texture.
    const float l = float(target.left()), r = float(target.right()), t = float(target.top()),
                b = float(target.bottom());
    const float sl = float(source.left()), sr = float(source.right()), st = float(source.top()),
                sb = float(source.bottom());
    out.append({ l, t, sl, st });
    out.append({ r, t, sr, st });
    out.append({ l, b, sl, sb });
    out.append({ l, b, sl, sb });
    out.append({ r, t, sr, st });
    out.append({ r, b, sr, sb });
}

// Moves a logical coordinate to the nearest device pixel: 10.3 at ratio 1.5 is 15.45 pixels,
// rounds to 15 and comes back as 10.0. The ratio must not be zero.
double snapped(double v, double ratio)
{
    return qRound(v * ratio) / ratio;
}

// The cache key of a label's picture: everything it is drawn from, the
// theme's colour included, so a theme change drops it with the theme textures.
QString labelKey(const SceneLabel& label, double ratio)
{
    // The strings are passed in one arg call, so a label text that itself contains "%1" is not
    // substituted again. The position is left out, which lets equal labels at different places
    // share one texture.
    return u"label|%1|%2|%3|%4|%5|dpr=%6"_s.arg(label.text, label.font.key(), label.color.name(QColor::HexArgb),
        QString::number(label.size.width(), 'g', 8), QString::number(label.size.height(), 'g', 8),
        QString::number(TimelineQuickTextureCache::dprPercent(ratio)));
}

} // namespace

quint64 timelineGeometryCount()
{
    return g_geometryCount.load(std::memory_order_relaxed);
}

// The drawing mode is set because QSGGeometry defaults to a triangle strip, which would join
// unrelated quads. The caller still has to fill the vertex data.
QSGGeometry* newTimelineGeometry(
    const QSGGeometry::AttributeSet& attributes, int vertexCount, int indexCount, int indexType)
{
    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    auto* geometry = new QSGGeometry(attributes, vertexCount, indexCount, indexType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    return geometry;
}

// Hands both objects to the node, which deletes them with itself. Neither may therefore be shared
// with a second node made here.
QSGGeometryNode* makeOwnedGeometryNode(QSGGeometry* geometry, QSGMaterial* material)
{
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setMaterial(material);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

void deleteChildNodes(QSGNode* node)
{
    if (node == nullptr)
        return;
    // firstChild is read again on every round because the removal changes the list; the child is
    // detached before it is deleted.
    while (QSGNode* child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }
}

// Checks the exact shape that scrolledContentAt relies on for its unchecked casts. A null node
// fails the dynamic_cast and gives false, so a parent without children needs no test of its own.
bool isScrolledContent(QSGNode* node)
{
    if (dynamic_cast<TimelineRectClipNode*>(node) == nullptr)
        return false;
    QSGNode* transform = node->firstChild();
    return transform != nullptr && transform->type() == QSGNode::TransformNodeType
        && transform->firstChild() != nullptr;
}

// Call this only on a chain that isScrolledContent accepted or appendScrolledContent built; other
// nodes would be cast to the wrong type.
TimelineScrolledContent scrolledContentAt(QSGNode* clip)
{
    TimelineScrolledContent chain;
    chain.clip = static_cast<TimelineRectClipNode*>(clip);
    chain.transform = static_cast<QSGTransformNode*>(clip->firstChild());
    chain.content = chain.transform->firstChild();
    return chain;
}

// The clip sits above the transform, so the clip rectangle stays in the parent's coordinates while
// the content scrolls beneath it.
TimelineScrolledContent appendScrolledContent(QSGNode* parent)
{
    auto* clip = new TimelineRectClipNode;
    auto* transform = new QSGTransformNode;
    transform->appendChildNode(new QSGNode);
    clip->appendChildNode(transform);
    parent->appendChildNode(clip);
    return scrolledContentAt(clip);
}

// Looks at the first child alone. If that is not a scroll chain, all children of the parent are
// deleted, so pointers kept to them become invalid.
TimelineScrolledContent ensureScrolledContent(QSGNode* parent)
{
    if (isScrolledContent(parent->firstChild()))
        return scrolledContentAt(parent->firstChild());
    deleteChildNodes(parent);
    return appendScrolledContent(parent);
}

void setScrollTranslation(QSGTransformNode* transform, double scroll)
{
    QMatrix4x4 matrix;
    // The sign is reversed because scrolling right moves the content left: with scroll 120,
    // content at x 150 appears at 30. An unchanged matrix is not set again, which spares the
    // renderer a needless update.
    matrix.translate(float(-scroll), 0.0f);
    if (matrix != transform->matrix())
        transform->setMatrix(matrix);
}

// Clip ---------------------------------------------------------------------------------

TimelineRectClipNode::TimelineRectClipNode()
    : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
{
    setIsRectangular(true);
    // The geometry is a member of the node, so the node must not be flagged as its owner, or it
    // would be freed twice.
    setGeometry(&m_geometry);
}

void TimelineRectClipNode::setClip(const QRectF& rect)
{
    if (rect == clipRect())
        return;
    // The clip rectangle and the geometry describe the same area to the renderer and must change
    // together. The vertices are rewritten in place, so the node has to be marked dirty by hand.
    setClipRect(rect);
    QSGGeometry::updateRectGeometry(&m_geometry, rect);
    markDirty(QSGNode::DirtyGeometry);
}

// Flat colour ------------------------------------------------------------------------------

TimelineFlatColorBatch::TimelineFlatColorBatch(QSGNode* parent)
    : m_parent(parent)
{
    m_vertices.reserve(4096);
}

void TimelineFlatColorBatch::addRect(const QColor& colour, const QRectF& rect)
{
    // The comparisons are written as negations so that a NaN width or height is rejected too.
    if (m_parent == nullptr || !rect.isValid() || !(rect.width() > 0.0) || !(rect.height() > 0.0))
        return;
    // This must run before m_colour is overwritten, since flush paints the buffered vertices with
    // it. Red, red, blue, red gives three nodes, which keeps the order of painting.
    if (m_hasColour && m_colour.rgba() != colour.rgba())
        flush();
    m_colour = colour;
    m_hasColour = true;
    const float l = float(rect.left()), r = float(rect.right()), t = float(rect.top()), b = float(rect.bottom());
    for (const auto& [x, y] : { std::pair { l, t }, { r, t }, { l, b }, { l, b }, { r, t }, { r, b } }) {
        QSGGeometry::Point2D p;
        p.set(x, y);
        m_vertices.append(p);
    }
    ++m_rects;
}

// False means the line is slanted and the caller has to draw it another way. True means it was
// handled, even if addRect dropped it for having no length.
bool TimelineFlatColorBatch::addAxisLine(const SceneLine& line)
{
    const std::optional<QRectF> rect = axisLineRect(line);
    if (!rect)
        return false;
    addRect(line.color, *rect);
    return true;
}

void TimelineFlatColorBatch::flush()
{
    if (m_parent != nullptr && m_hasColour && !m_vertices.isEmpty()) {
        QSGGeometry* geometry = newTimelineGeometry(QSGGeometry::defaultAttributes_Point2D(), int(m_vertices.size()));
        std::copy(m_vertices.cbegin(), m_vertices.cend(), geometry->vertexDataAsPoint2D());
        auto* material = new QSGFlatColorMaterial;
        material->setColor(m_colour);
        // Comes after setColor, which chooses the flag from the colour's alpha; here blending
        // stays on for opaque colours as well.
        material->setFlag(QSGMaterial::Blending);
        m_parent->appendChildNode(makeOwnedGeometryNode(geometry, material));
        ++m_nodes;
    }
    // Runs even when no node was made, so a second flush in a row adds nothing.
    m_vertices.clear();
    m_hasColour = false;
}

// Textures ----------------------------------------------------------------------------------

TimelineTextureBatch::TimelineTextureBatch(QSGNode* parent)
    : m_parent(parent)
{
    // Keeps the textures in the order of their first use, so the nodes do not depend on the
    // iteration order of m_vertices.
    m_order.reserve(32);
    m_vertices.reserve(32);
}

void TimelineTextureBatch::addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source)
{
    if (m_parent == nullptr || texture == nullptr || !target.isValid())
        return;
    // Quads are grouped by texture, not kept in call order: A, B, A gives one node with both A
    // quads and then one for B, so B covers the second A where they overlap.
    auto it = m_vertices.find(texture);
    if (it == m_vertices.end()) {
        m_order.append(texture);
        it = m_vertices.insert(texture, {});
        it->reserve(384);
    }
    appendQuad(*it, target, source);
    ++m_quads;
}

void TimelineTextureBatch::flush()
{
    // m_parent needs no test here: addQuad refuses quads without a parent, so the list is then
    // empty.
    for (QSGTexture* texture : std::as_const(m_order)) {
        const auto& vertices = m_vertices[texture];
        if (vertices.isEmpty())
            continue;
        m_parent->appendChildNode(texturedNode(texture, vertices, QSGTexture::Linear));
        ++m_nodes;
    }
    m_order.clear();
    m_vertices.clear();
}

TimelineSingleTextureBatch::TimelineSingleTextureBatch(QSGNode* parent, bool smooth)
    : m_parent(parent)
    , m_smooth(smooth)
{
    m_vertices.reserve(4096);
}

void TimelineSingleTextureBatch::addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source)
{
    if (m_parent == nullptr || texture == nullptr || !target.isValid())
        return;
    // Unlike TimelineTextureBatch, a change of texture closes the current node, so A, B, A becomes
    // three nodes and call order is kept. The flush must precede the assignment below, because it
    // draws with m_texture.
    if (m_texture != nullptr && m_texture != texture)
        flush();
    m_texture = texture;
    appendQuad(m_vertices, target, source);
    ++m_quads;
}

void TimelineSingleTextureBatch::flush()
{
    if (m_parent != nullptr && m_texture != nullptr && !m_vertices.isEmpty()) {
        m_parent->appendChildNode(
            texturedNode(m_texture, m_vertices, m_smooth ? QSGTexture::Linear : QSGTexture::Nearest));
        ++m_nodes;
    }
    m_vertices.clear();
    m_texture = nullptr;
}

// Single nodes ----------------------------------------------------------------------------

QSGNode* makeRectNode(const SceneRect& rect)
{
    // QSGSimpleRectNode brings its own geometry and bypasses newTimelineGeometry, so it is counted
    // here.
    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    return new QSGSimpleRectNode(rect.rect, rect.color);
}

QSGNode* makeLineNode(const SceneLine& line)
{
    const double dx = line.x2 - line.x1;
    const double dy = line.y2 - line.y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line without length, or with NaN coordinates, yields an empty node instead of null, so
    // callers can append the result unchecked.
    if (!(length > 0.0))
        return new QSGNode;
    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    if (const std::optional<QRectF> rect = axisLineRect(line))
        return new QSGSimpleRectNode(*rect, line.color);
    const double w = std::max(line.width, 1.0);
    auto* turned = new QSGTransformNode;
    QMatrix4x4 matrix;
    matrix.translate(float(line.x1), float(line.y1));
    // The factor turns radians into degrees, which rotate expects. Points are rotated first and
    // then moved to the line's start: from (0, 0) to (30, 40), a bar 50 long is turned by about
    // 53.13 degrees.
    matrix.rotate(float(std::atan2(dy, dx) * 57.29577951308232), 0.0f, 0.0f, 1.0f);
    turned->setMatrix(matrix);
    turned->appendChildNode(new QSGSimpleRectNode(QRectF(0.0, -w / 2.0, length, w), line.color));
    return turned;
}

// Returns null without a cache, for an empty text or when no texture could be had, so the caller
// must check before appending. The picture is rendered only when the cache has none under the key.
QSGNode* makeTextNode(QQuickWindow* window, const SceneLabel& label, TimelineQuickTextureCache* textures)
{
    if (textures == nullptr || label.text.isEmpty())
        return nullptr;
    const double ratio = TimelineQuickTextureCache::devicePixelRatio(window);
    const QString key = labelKey(label, ratio);
    QSGTexture* texture = textures->cachedTexture(key);
    if (texture == nullptr)
        texture = textures->textureForImage(
            key, compat::renderTextLineImage(label.text, label.font, label.color, label.size, ratio));
    if (texture == nullptr)
        return nullptr;
    // The picture already holds the 2-pixel and 1-pixel offset of the text.
    const QRectF target(QPointF(snapped(label.position.x(), ratio), snapped(label.position.y(), ratio)),
        QSizeF(texture->textureSize()) / ratio);
    // The target takes its size from the texture's real pixels: 150 pixels at ratio 1.5 are drawn
    // 100 units wide, one texel per device pixel, which together with the snapped position keeps
    // the text sharp.
    QList<QSGGeometry::TexturedPoint2D> vertices;
    vertices.reserve(6);
    appendQuad(vertices, target, QRectF(0, 0, 1, 1));
    return texturedNode(texture, vertices, QSGTexture::Linear);
}

QSGNode* makeTriangleNode(const SceneTriangle& triangle)
{
    QSGGeometry* geometry = newTimelineGeometry(QSGGeometry::defaultAttributes_Point2D(), 3);
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    v[0].set(float(triangle.topLeft.x()), float(triangle.topLeft.y()));
    v[1].set(float(triangle.topRight.x()), float(triangle.topRight.y()));
    v[2].set(float(triangle.apex.x()), float(triangle.apex.y()));
    // The material turns blending on by itself for a translucent colour.
    auto* material = new QSGFlatColorMaterial;
    material->setColor(triangle.color);
    return makeOwnedGeometryNode(geometry, material);
}

// Holds ----------------------------------------------------------------------------------------

void drawHoldBar(QSGNode* parent, TimelineSingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache* textures, double ratio)
{
    if (textures == nullptr)
        return;
    // The same scale is used for the atlas and for the fallback, so both draw the hold at one
    // size.
    const double s = textures->holdScale(hold.sprite, hold.scale);
    const HoldAtlas atlas = textures->holdAtlas(hold.sprite, s);
    if (atlas.isComplete()) {
        // Centres the caps in the lane: height 40, top 100 and a cap 24 high give y = 108 before
        // snapping. All three pieces share this y so that they line up.
        const double y = snapped((hold.laneHeight - atlas.headCap.logicalSize.height()) / 2.0 + hold.laneTop, ratio);
        // With an end at or before the start there is no body, but both caps are still drawn.
        if (hold.endX - hold.startX > 0)
            batch.addQuad(atlas.body.texture,
                QRectF(hold.startX, y, hold.endX - hold.startX, atlas.body.logicalSize.height()),
                atlas.body.sourceRect);
        // The caps lie outside the body: for a hold from 100 to 180 with a head 12 wide, the head
        // covers 88 to 100 and the tail starts at 180.
        batch.addQuad(atlas.headCap.texture,
            QRectF(QPointF(hold.startX - atlas.headCap.logicalSize.width(), y), atlas.headCap.logicalSize),
            atlas.headCap.sourceRect);
        batch.addQuad(
            atlas.tailCap.texture, QRectF(QPointF(hold.endX, y), atlas.tailCap.logicalSize), atlas.tailCap.sourceRect);
        return;
    }
    drawHoldBarFallback(parent, batch, hold, *textures, s, ratio);
}

void drawHoldBarFallback(QSGNode* parent, TimelineSingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache& textures, double s, double ratio)
{
    // The line below is appended to the parent at once, so quads still waiting in the batch must
    // go in first, or they would later be painted over it.
    batch.flush();
    const double middle = hold.laneTop + hold.laneHeight / 2.0;
    parent->appendChildNode(makeLineNode(
        SceneLine { double(hold.startX), middle, double(hold.endX), middle, hold.fallbackColor, hold.fallbackWidth }));
    const QSize p = textures.noteLogicalSize(hold.sprite, s);
    // Without a valid size or a texture, the hold is shown by its line alone.
    QSGTexture* texture = p.isValid() ? textures.noteTexture(hold.sprite, p, 0, 0.0) : nullptr;
    if (texture == nullptr)
        return;
    const double y = snapped((hold.laneHeight - p.height()) / 2.0 + hold.laneTop, ratio);
    // Here the sprite is centred on each end: at x 100 and 24 wide it covers 88 to 112. It stays
    // in the batch until a later flush, which puts it above the line.
    for (const int x : { hold.startX, hold.endX })
        batch.addFullQuad(texture, QRectF(x - p.width() / 2.0, y, p.width(), p.height()));
}

// Marker dots --------------------------------------------------------------------------

QImage renderMarkerShapeImage(const SceneShape& shape)
{
    // Rounds up and never goes below 1, as an image without pixels could not be painted on: 7.2
    // becomes 8, while 0.3 and 0 become 1.
    const auto side = [](double v) {
        const int n = int(std::ceil(v));
        return n < 2 ? 1 : n;
    };
    QImage image(side(shape.rect.width()), side(shape.rect.height()), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the area around the shape has to be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(shape.fill);
    if (shape.strokeWidth > 0.0)
        painter.setPen(QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    else
        painter.setPen(Qt::NoPen);
    // The half-pixel inset leaves room for the outline: in an image 8 wide, r runs from 0.5 to
    // 7.5, and a stroke 1 wide centred on it fills exactly 0 to 8.
    const QRectF r(0.5, 0.5, image.width() - 1, image.height() - 1);
    switch (shape.shape) {
    case 0:
        painter.drawEllipse(r);
        break;
    case 1: {
        const QPointF points[4] = { QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
            QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y()) };
        painter.drawPolygon(points, 4);
        break;
    }
    case 2:
        painter.drawRoundedRect(r, shape.cornerRadius, shape.cornerRadius, Qt::AbsoluteSize);
        break;
    // An unknown shape number leaves the picture fully transparent.
    default:
        break;
    }
    return image;
}

} // namespace vorlane::timeline
