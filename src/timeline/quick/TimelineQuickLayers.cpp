/*
 * Turns a scene state into scene graph nodes, one clipped root per layer kind. The caller hands
 * the old root back to updateTimelineLayer, which sets clip and scroll on each call but rebuilds
 * the content only when the layer's revision stamps changed. Content is gathered in batches that
 * merge quads, rectangles or triangles into few geometry nodes, and a batch draws nothing until it
 * is flushed. Scrolled content keeps its content x under a transform node, while the overlay's
 * frame, lane labels and moving marks sit beside it in view x. Nodes point to cached textures
 * without owning them.
 */
#include "timeline/quick/TimelineQuickLayers.h"

#include "compat/TextLineImage.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGOpacityNode>
#include <QSGSimpleRectNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// Counts the geometry nodes built by the batches, the meshes and the waveform, process-wide.
// Relaxed order is enough because no other data is published through it. The overlay's moving
// marks are left out.
std::atomic<quint64> g_geometryCount { 0 };

// Blending of vertex colours expects red, green and blue already multiplied by alpha: red 1.0 at
// alpha 0.5 becomes (0.5, 0, 0, 0.5). Flat-colour nodes take the plain colour instead.
QColor premultiplied(const QColor& color)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a, color.greenF() * a, color.blueF() * a, a);
}

QRectF laneArea(const TimelineSceneState& scene);

// A rectangular clip that keeps its geometry in step with its rectangle, for
// renderers that clip through the geometry.
class RectClip : public QSGClipNode {
public:
    RectClip()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        setIsRectangular(true);
        // The geometry is a member and OwnsGeometry stays unset, so the node does not try to
        // delete it.
        setGeometry(&m_geometry);
    }
    void setClip(const QRectF& rect)
    {
        // An unchanged rectangle leaves the node untouched, so a still view causes no geometry
        // update.
        if (rect == clipRect())
            return;
        setClipRect(rect);
        QSGGeometry::updateRectGeometry(&m_geometry, rect);
        markDirty(QSGNode::DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
};

// Writes only what differs, so marks that did not move since the last frame cause no node update.
void setRectNode(QSGSimpleRectNode* node, const QRectF& rect, const QColor& color)
{
    if (node->rect() != rect)
        node->setRect(rect);
    if (node->color() != color)
        node->setColor(color);
}

// The overlay's per-frame marks: three line rectangles clipped to the lanes
// and the cursor triangle clipped to the header's marker band, all in view
// x. The nodes live as long as the layer; a frame only rewrites them.
class DynamicMarks {
public:
    // Appends the line clip and then the triangle clip, so the triangle is drawn over the lines.
    // The tree owns the nodes from then on; this object keeps plain pointers and must not be used
    // after the parent's children are gone.
    explicit DynamicMarks(QSGNode& parent)
    {
        lineClip = new RectClip;
        for (auto& rect : lines) {
            rect = new QSGSimpleRectNode(QRectF(), Qt::transparent);
            lineClip->appendChildNode(rect);
        }
        parent.appendChildNode(lineClip);
        markClip = new RectClip;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 3);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        mark = new QSGGeometryNode;
        mark->setGeometry(geometry);
        mark->setMaterial(new QSGFlatColorMaterial);
        mark->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
        markClip->appendChildNode(mark);
        parent.appendChildNode(markClip);
    }

    void update(const TimelineSceneState& scene)
    {
        lineClip->setClip(laneArea(scene));
        // A hidden line gets an empty rectangle and keeps its colour, so its node can stay in the
        // tree. A visible one is centred on x and at least 1 unit wide: x 300 and width 2 give 299
        // to 301.
        const auto place = [](QSGSimpleRectNode* node, const SceneMarkerLine& line, double x) {
            if (!line.visible) {
                setRectNode(node, QRectF(), node->color());
                return;
            }
            const double w = std::max(1.0, line.width);
            setRectNode(node, QRectF(x - w / 2.0, std::min(line.y1, line.y2), w, std::abs(line.y2 - line.y1)),
                line.color);
        };
        // Playhead and cursor are stored in content x and lose the scroll here: 1500 at scroll
        // 1200 lands at 300. The centre line is already in view x; subtracting the scroll there
        // would make it drift.
        place(lines[0], scene.playheadLine, scene.playheadLine.x1 - scene.scrollX);
        place(lines[1], scene.cursorLine, scene.cursorLine.x1 - scene.scrollX);
        place(lines[2], scene.centerLine, scene.centerLine.x1);

        // The marker band is the overlap of the timeline, the viewport and the two marker limits.
        // If the limits cross, the width stops at 0 instead of going negative.
        const int left = std::max(scene.timelineLeft, scene.headerMarkerLeft);
        const int right = std::min(scene.viewportSize.width(), scene.headerMarkerRight);
        markClip->setClip(QRectF(left, 0, std::max(0, right - left), scene.headerHeight));
        const SceneMarkerTriangle& t = scene.cursorMark;
        const double shift = -scene.scrollX;
        // A hidden triangle collapses to three corners at the origin, which covers no pixel.
        const std::array<QPointF, 3> corners = t.visible
            ? std::array<QPointF, 3> { t.topLeft + QPointF(shift, 0), t.topRight + QPointF(shift, 0),
                  t.apex + QPointF(shift, 0) }
            : std::array<QPointF, 3> {};
        QSGGeometry::Point2D* v = mark->geometry()->vertexDataAsPoint2D();
        bool moved = false;
        for (int i = 0; i < 3; ++i) {
            // The comparison is made after rounding to float, the type the vertices are stored in;
            // compared as doubles, a still triangle could look moved on each frame.
            const float x = float(corners[size_t(i)].x()), y = float(corners[size_t(i)].y());
            moved = moved || v[i].x != x || v[i].y != y;
            v[i].set(x, y);
        }
        if (moved)
            mark->markDirty(QSGNode::DirtyGeometry);
        auto* material = static_cast<QSGFlatColorMaterial*>(mark->material());
        // The node has to be marked dirty by hand, because it does not notice a change inside its
        // material.
        if (t.visible && material->color() != t.color) {
            material->setColor(t.color);
            mark->markDirty(QSGNode::DirtyMaterial);
        }
    }

    RectClip* lineClip = nullptr;
    std::array<QSGSimpleRectNode*, 3> lines {}; // playhead, cursor, centre
    RectClip* markClip = nullptr;
    QSGGeometryNode* mark = nullptr;
};

// A layer's root: a rectangular clip holding the layer's nodes, and the
// stamps its content was built from.
class LayerRoot : public RectClip {
public:
    explicit LayerRoot(TimelineLayer kind)
        : m_kind(kind)
    {
        transform = new QSGTransformNode;
        appendChildNode(transform);
    }

    TimelineLayer kind() const { return m_kind; }
    // Scrolling changes only this matrix, so the content below keeps its vertices and need not be
    // rebuilt. A scroll of 250 moves content x 300 to view x 50.
    void setScroll(double scroll)
    {
        QMatrix4x4 matrix;
        matrix.translate(float(-scroll), 0.0f);
        if (matrix != transform->matrix())
            transform->setMatrix(matrix);
    }
    // Replaces the content nodes below the transform (and beside it, for view-space content).
    void clearContent()
    {
        // The overlay's moving marks are neither under the transform nor in viewNodes, so they
        // survive a rebuild. viewNodes is emptied at the end so that no pointer to a deleted node
        // stays behind.
        while (QSGNode* child = transform->firstChild()) {
            transform->removeChildNode(child);
            delete child;
        }
        for (QSGNode* node : std::as_const(viewNodes)) {
            removeChildNode(node);
            delete node;
        }
        viewNodes.clear();
    }
    // The tree takes ownership of the node. Null is accepted because an empty mesh yields no node.
    void addContent(QSGNode* node)
    {
        if (node)
            transform->appendChildNode(node);
    }
    void addViewContent(QSGNode* node)
    {
        if (!node)
            return;
        // Inserted in front of the transform, so view content is drawn beneath the scrolled
        // content; several nodes keep the order in which they were added.
        insertChildNodeBefore(node, transform);
        viewNodes.append(node);
    }

    // All zero on a new root, so the first content is built as soon as one incoming stamp is not
    // zero.
    std::array<quint64, 4> stamps {};
    QSGTransformNode* transform = nullptr;
    QList<QSGNode*> viewNodes;
    // Overlay only: the per-frame marks, over everything else of the layer.
    std::unique_ptr<DynamicMarks> dynamic;

private:
    TimelineLayer m_kind;
};

// Copies the vertices into a triangle node that owns its geometry and material but not the
// texture, which has to stay alive as long as the node does. Clamped wrapping keeps linear
// filtering from pulling in the opposite edge at a picture's border.
QSGGeometryNode* texturedNode(
    QSGTexture* texture, const QList<QSGGeometry::TexturedPoint2D>& vertices, QSGTexture::Filtering filtering)
{
    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), int(vertices.size()));
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    std::copy(vertices.cbegin(), vertices.cend(), geometry->vertexDataAsTexturedPoint2D());
    geometry->markVertexDataDirty();
    auto* material = new QSGTextureMaterial;
    material->setTexture(texture);
    material->setFiltering(filtering);
    material->setMipmapFiltering(QSGTexture::None);
    material->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    material->setVerticalWrapMode(QSGTexture::ClampToEdge);
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setMaterial(material);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

// Two triangles, six vertices, sharing the diagonal from bottom left to top right. The source is
// in texture coordinates, where 0 to 1 spans the whole texture.
void appendQuad(QList<QSGGeometry::TexturedPoint2D>& out, const QRectF& target, const QRectF& source)
{
    const float l = float(target.left()), r = float(target.right()), t = float(target.top()), b = float(target.bottom());
    const float sl = float(source.left()), sr = float(source.right()), st = float(source.top()),
                sb = float(source.bottom());
    out.append({ l, t, sl, st });
    out.append({ r, t, sr, st });
    out.append({ l, b, sl, sb });
    out.append({ l, b, sl, sb });
    out.append({ r, t, sr, st });
    out.append({ r, b, sr, sb });
}

// Textured quads grouped by texture, one node per texture in first-use order.
class TextureBatch {
public:
    // View-space batches go beside the scroll transform instead of under it.
    explicit TextureBatch(LayerRoot& root, bool viewSpace = false)
        : m_root(root)
        , m_viewSpace(viewSpace)
    {
        m_order.reserve(32);
        m_vertices.reserve(32);
    }
    // Grouping gives up the order between textures: quads added as A, B, A come out as both A
    // quads and then B. Where overlapping pictures must keep their order, SingleTextureBatch is
    // the one to use.
    void addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source = QRectF(0, 0, 1, 1))
    {
        // A missing texture or an empty target is skipped, so a failed lookup can be passed
        // straight in.
        if (texture == nullptr || !target.isValid())
            return;
        auto it = m_vertices.find(texture);
        if (it == m_vertices.end()) {
            m_order.append(texture);
            it = m_vertices.insert(texture, {});
            it->reserve(384);
        }
        appendQuad(*it, target, source);
    }
    // The destructor does not call this, so quads that were not flushed are lost. Afterwards the
    // batch is empty and can be filled again; the finished nodes belong to the root.
    void flush()
    {
        for (QSGTexture* texture : std::as_const(m_order)) {
            const auto& vertices = m_vertices[texture];
            if (vertices.isEmpty())
                continue;
            QSGGeometryNode* node = texturedNode(texture, vertices, QSGTexture::Linear);
            if (m_viewSpace)
                m_root.addViewContent(node);
            else
                m_root.addContent(node);
        }
        m_order.clear();
        m_vertices.clear();
    }

private:
    LayerRoot& m_root;
    bool m_viewSpace = false;
    QList<QSGTexture*> m_order;
    QHash<QSGTexture*, QList<QSGGeometry::TexturedPoint2D>> m_vertices;
};

// Quads in order; a new node whenever the texture changes.
class SingleTextureBatch {
public:
    SingleTextureBatch(LayerRoot& root, bool smooth)
        : m_root(root)
        , m_filtering(smooth ? QSGTexture::Linear : QSGTexture::Nearest)
    {
        m_vertices.reserve(4096);
    }
    void addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source = QRectF(0, 0, 1, 1))
    {
        if (texture == nullptr || !target.isValid())
            return;
        // A change of texture closes the current run, which keeps the drawing order exact: A, A,
        // B, A makes three nodes.
        if (m_texture != nullptr && m_texture != texture)
            flush();
        m_texture = texture;
        appendQuad(m_vertices, target, source);
    }
    // Can also be called in the middle of a batch, as drawHoldBar does to get a line in between.
    // With no quads pending it adds no node.
    void flush()
    {
        if (m_texture != nullptr && !m_vertices.isEmpty())
            m_root.addContent(texturedNode(m_texture, m_vertices, m_filtering));
        m_vertices.clear();
        m_texture = nullptr;
    }

private:
    LayerRoot& m_root;
    QSGTexture::Filtering m_filtering;
    QSGTexture* m_texture = nullptr;
    QList<QSGGeometry::TexturedPoint2D> m_vertices;
};

// Rounds a logical coordinate to the nearest device pixel, so that pictures are not blurred by
// landing between two. At ratio 1.25, 10.3 becomes 12.875, then 13, then 10.4.
double snapped(double v, double ratio)
{
    return qRound(v * ratio) / ratio;
}

// The cache key of a label's picture: everything it is drawn from, the
// theme's colour included, so a theme change drops it with the theme textures.
QString labelKey(const SceneLabel& label, double ratio)
{
    // One call with all arguments fills the places in a single pass, so a label text that itself
    // contains %2 is not filled in again.
    return u"label|%1|%2|%3|%4|%5|dpr=%6"_s.arg(label.text, label.font.key(), label.color.name(QColor::HexArgb),
        QString::number(label.size.width(), 'g', 8), QString::number(label.size.height(), 'g', 8),
        QString::number(TimelineQuickTextureCache::dprPercent(ratio)));
}

// Labels as textured quads from the cache, each at its device-pixel-snapped
// position; labels with an empty text or size draw nothing.
void addLabels(TextureBatch& batch, TimelineQuickTextureCache* textures, const QList<SceneLabel>& labels, double ratio)
{
    if (textures == nullptr)
        return;
    for (const SceneLabel& label : labels) {
        if (label.text.isEmpty())
            continue;
        const QString key = labelKey(label, ratio);
        // Looked up before drawing, so the text is rendered only on a miss. The position is not
        // part of the key, hence equal labels at different places share one texture.
        QSGTexture* texture = textures->cachedTexture(key);
        if (texture == nullptr) {
            const QImage image = compat::renderTextLineImage(label.text, label.font, label.color, label.size, ratio);
            texture = textures->textureForImage(key, image);
        }
        if (texture == nullptr)
            continue;
        // The texture is measured in device pixels and the quad in logical units: 30 pixels at
        // ratio 1.5 are drawn 20 wide, one texel per device pixel.
        const QSizeF size = QSizeF(texture->textureSize()) / ratio;
        batch.addQuad(texture, QRectF(QPointF(snapped(label.position.x(), ratio), snapped(label.position.y(), ratio)), size));
    }
}

// Flat-coloured rectangles in runs of one RGBA value: each run becomes one
// geometry node with a flat-colour material, so lines and bands of a few
// colours cost a few nodes whatever order they come in.
class FlatColorBatch {
public:
    explicit FlatColorBatch(QSGNode* parent)
        : m_parent(parent)
    {
        m_vertices.reserve(4096);
    }
    void addRect(const QColor& color, const QRectF& rect)
    {
        if (m_parent == nullptr || !rect.isValid() || !(rect.width() > 0.0) || !(rect.height() > 0.0))
            return;
        // Colours are compared as 8-bit RGBA, and a new one closes the run. The order of the
        // rectangles is thereby kept, so later ones still cover earlier ones.
        if (m_hasColor && m_color.rgba() != color.rgba())
            flush();
        m_color = color;
        m_hasColor = true;
        const float l = float(rect.left()), r = float(rect.right()), t = float(rect.top()), b = float(rect.bottom());
        for (const auto& [x, y] : { std::pair { l, t }, { r, t }, { l, b }, { l, b }, { r, t }, { r, b } }) {
            QSGGeometry::Point2D p;
            p.set(x, y);
            m_vertices.append(p);
        }
    }
    // A horizontal or vertical line as a rectangle at least 1 pixel wide; false for a slanted one.
    bool addAxisLine(const SceneLine& line)
    {
        const double dx = std::abs(line.x2 - line.x1);
        const double dy = std::abs(line.y2 - line.y1);
        // Both extents above the tolerance mean a slanted line; nothing is added, and the caller
        // has to draw it another way.
        if (dx > 0.001 && dy > 0.001)
            return false;
        const double w = std::max(line.width, 1.0);
        // The thickness is split around the line: a horizontal one from x 10 to 50 at y 100 with
        // width 2 becomes 40 by 2 starting at (10, 99). A line of no length counts as handled
        // although addRect drops it.
        if (dx > 0.001)
            addRect(line.color, QRectF(std::min(line.x1, line.x2), line.y1 - w / 2.0, dx, w));
        else
            addRect(line.color, QRectF(line.x1 - w / 2.0, std::min(line.y1, line.y2), w, dy));
        return true;
    }
    void flush()
    {
        if (m_parent != nullptr && m_hasColor && !m_vertices.isEmpty()) {
            g_geometryCount.fetch_add(1, std::memory_order_relaxed);
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), int(m_vertices.size()));
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            std::copy(m_vertices.cbegin(), m_vertices.cend(), geometry->vertexDataAsPoint2D());
            auto* material = new QSGFlatColorMaterial;
            material->setColor(m_color);
            material->setFlag(QSGMaterial::Blending);
            auto* node = new QSGGeometryNode;
            node->setGeometry(geometry);
            node->setMaterial(material);
            node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
            m_parent->appendChildNode(node);
        }
        m_vertices.clear();
        m_hasColor = false;
    }

private:
    QSGNode* m_parent = nullptr;
    QColor m_color;
    bool m_hasColor = false;
    QList<QSGGeometry::Point2D> m_vertices;
};

// A sprite's quad: the turned bounding box of its logical size, centred on
// its device-pixel-snapped centre.
void addSprite(TextureBatch& batch, TimelineQuickTextureCache& textures, const SceneSprite& sprite, double ratio)
{
    const QSize size = textures.noteLogicalSize(sprite.sprite, sprite.scale);
    if (!size.isValid())
        return;
    const quint8 variant = sprite.mirrored ? 1 : 0;
    QSGTexture* texture = textures.noteTexture(sprite.sprite, size, variant, sprite.rotation);
    if (texture == nullptr)
        return;
    QSizeF drawn(size);
    // The quad takes the bounding box of the turned sprite: 40 by 20 at 90 degrees becomes 20 by
    // 40, at 45 degrees about 42.4 square. Angles next to zero keep the plain size and skip the
    // transform.
    if (std::abs(sprite.rotation) > 1e-12)
        drawn = QTransform().rotate(sprite.rotation).mapRect(QRectF(QPointF(0, 0), QSizeF(size))).size();
    const double cx = snapped(sprite.center.x(), ratio);
    const double cy = snapped(sprite.center.y(), ratio);
    batch.addQuad(texture, QRectF(cx - drawn.width() / 2.0, cy - drawn.height() / 2.0, drawn.width(), drawn.height()));
}

// Draws one hold as a body with two caps from an atlas, or as a plain line with note pictures if
// the atlas is incomplete. Quads stay pending in the shared batch, so the caller has to flush it
// after the last hold.
void drawHoldBar(LayerRoot& root, SingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache& textures, double ratio)
{
    const double s = textures.holdScale(hold.sprite, hold.scale);
    const HoldAtlas atlas = textures.holdAtlas(hold.sprite, s);
    if (atlas.isComplete()) {
        // Centres the bar in its lane by the head cap's height: lane top 100, lane height 40 and
        // cap height 30 give y 105. The three pieces share this y, so their tops line up.
        const double y = snapped((hold.laneHeight - atlas.headCap.logicalSize.height()) / 2.0 + hold.laneTop, ratio);
        // The caps lie outside the span, the head ending at startX and the tail beginning at endX.
        // A hold with equal ends thus shows two touching caps and needs no body.
        if (hold.endX - hold.startX > 0)
            batch.addQuad(atlas.body.texture,
                QRectF(hold.startX, y, hold.endX - hold.startX, atlas.body.logicalSize.height()), atlas.body.sourceRect);
        batch.addQuad(atlas.headCap.texture,
            QRectF(QPointF(hold.startX - atlas.headCap.logicalSize.width(), y), atlas.headCap.logicalSize),
            atlas.headCap.sourceRect);
        batch.addQuad(atlas.tailCap.texture, QRectF(QPointF(hold.endX, y), atlas.tailCap.logicalSize),
            atlas.tailCap.sourceRect);
        return;
    }
    // No atlas: a line through the lane with the note picture at both ends.
    batch.flush();
    // This line goes to the root directly, past the batch, so the pending quads had to be flushed
    // first to stay beneath it. The end pictures are batched afterwards and cover the line.
    ColorMesh line;
    const double middle = hold.laneTop + hold.laneHeight / 2.0;
    line.line(hold.startX, middle, hold.endX, middle, std::max(hold.fallbackWidth, 1.0), hold.fallbackColor);
    root.addContent(line.toNode());
    const QSize p = textures.noteLogicalSize(hold.sprite, s);
    // An invalid size skips the lookup and leaves the bare line as the result.
    QSGTexture* texture = p.isValid() ? textures.noteTexture(hold.sprite, p, 0, 0.0) : nullptr;
    if (texture == nullptr)
        return;
    const double y = snapped((hold.laneHeight - p.height()) / 2.0 + hold.laneTop, ratio);
    for (const int x : { hold.startX, hold.endX })
        batch.addQuad(texture, QRectF(x - p.width() / 2, y, p.width(), p.height()));
}

// Builds from back to front: firework bars, tracks, holds, touch lines, notes. Each batch is
// flushed before the next group begins, because nodes are drawn in the order in which they reach
// the root.
void buildNotes(LayerRoot& root, const TimelineSceneState& scene, TimelineLayerContext& context)
{
    if (!scene.noteRects.isEmpty()) {
        // Firework bars at 55 % opacity, one node per colour in order of first use.
        auto* faded = new QSGOpacityNode;
        faded->setOpacity(0.55f);
        root.addContent(faded);
        FlatColorBatch bars(faded);
        QList<QRgb> colors;
        for (const SceneRect& rect : scene.noteRects)
            if (!colors.contains(rect.color.rgba()))
                colors.append(rect.color.rgba());
        // Rectangles are picked colour by colour, because in list order alternating colours would
        // start a new node at each change. The price is one walk over the list per colour.
        for (const QRgb color : std::as_const(colors)) {
            for (const SceneRect& rect : scene.noteRects)
                if (rect.color.rgba() == color)
                    bars.addRect(rect.color, rect.rect);
            bars.flush();
        }
    }

    TimelineQuickTextureCache* textures = context.textures;
    const double ratio = TimelineQuickTextureCache::devicePixelRatio(context.window);
    if (textures != nullptr) {
        TextureBatch tracks(root);
        for (const SceneSprite& sprite : scene.tracks)
            addSprite(tracks, *textures, sprite, ratio);
        tracks.flush();

        // Holds go through the order-keeping batch, so a later hold covers an earlier one as a
        // whole, caps and body alike.
        SingleTextureBatch holds(root, true);
        for (const SceneHoldBar& hold : scene.holds)
            drawHoldBar(root, holds, hold, *textures, ratio);
        holds.flush();
    }
    // Without a texture cache only the firework bars and the touch lines are drawn.

    ColorMesh touch;
    for (const SceneLine& line : scene.touch)
        touch.line(line.x1, line.y1, line.x2, line.y2, line.width, line.color);
    root.addContent(touch.toNode());

    if (textures != nullptr) {
        TextureBatch notes(root);
        for (const SceneSprite& sprite : scene.notes)
            addSprite(notes, *textures, sprite, ratio);
        notes.flush();
    }
}

// Marker dots from the cache, one picture per size and fill colour.
void buildMuri(LayerRoot& root, const TimelineSceneState& scene, TimelineQuickTextureCache* textures)
{
    if (textures == nullptr || scene.muri.isEmpty())
        return;
    SingleTextureBatch batch(root, false);
    // The image is painted before textureForImage is called, so this map keeps equal dots from
    // being painted again within one build. A null result is remembered too, and addQuad skips it.
    QHash<QString, QSGTexture*> made;
    for (const SceneShape& shape : scene.muri) {
        const QString key = u"muri_dot|%1|%2|%3"_s.arg(qRound(shape.rect.width()))
                                .arg(qRound(shape.rect.height()))
                                .arg(shape.fill.name(QColor::HexArgb));
        auto it = made.find(key);
        if (it == made.end())
            it = made.insert(key, textures->textureForImage(key, renderMarkerShapeImage(shape)));
        batch.addQuad(*it, shape.rect);
    }
    batch.flush();
}

// The lanes in view coordinates, below the header and right of timelineLeft: an 800 wide viewport
// with timelineLeft 60 gives a width of 740. A viewport narrower than timelineLeft gives 0, not a
// negative width.
QRectF laneArea(const TimelineSceneState& scene)
{
    const int w = std::max(0, scene.viewportSize.width() - scene.timelineLeft);
    return QRectF(scene.timelineLeft, scene.headerHeight, w, scene.laneAreaHeight);
}

} // namespace

// ColorMesh ------------------------------------------------------------------------

void ColorMesh::vertex(const QPointF& p, const QColor& c)
{
    // The colour has to arrive premultiplied, as line and triangle pass it; here it is only stored
    // as bytes.
    m_vertices.append(QSGGeometry::ColoredPoint2D { float(p.x()), float(p.y()), uchar(c.red()), uchar(c.green()),
        uchar(c.blue()), uchar(c.alpha()) });
}

// Widens the segment into two triangles, half the width to each side along its normal. From (0,
// 10) to (100, 10) with width 4 the offset is (0, 2), so the corners lie at y 12 and y 8.
void ColorMesh::line(double x1, double y1, double x2, double y2, double width, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // Rejects a segment of no length, whose normal would need a division by zero, and a NaN length
    // as well.
    if (!(length > 0.0))
        return;
    const double nx = -dy / length * width / 2.0;
    const double ny = dx / length * width / 2.0;
    const QColor c = premultiplied(color);
    const QPointF a(x1 + nx, y1 + ny), b(x2 + nx, y2 + ny), d(x2 - nx, y2 - ny), e(x1 - nx, y1 - ny);
    vertex(a, c);
    vertex(b, c);
    vertex(d, c);
    vertex(a, c);
    vertex(d, c);
    vertex(e, c);
}

void ColorMesh::triangle(const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    const QColor p = premultiplied(color);
    vertex(a, p);
    vertex(b, p);
    vertex(c, p);
}

// Copies the vertices, so the mesh stays as it is and could give another node. The caller owns the
// result until it is added to a tree; an empty mesh gives null.
QSGGeometryNode* ColorMesh::toNode() const
{
    if (m_vertices.isEmpty())
        return nullptr;
    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(m_vertices.size()));
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    std::copy(m_vertices.cbegin(), m_vertices.cend(), geometry->vertexDataAsColoredPoint2D());
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

// Waveform mesh -----------------------------------------------------------------------

namespace {

// A colour as vertex bytes, premultiplied by its alpha times `factor`.
std::array<uchar, 4> premultipliedVertexColor(const QColor& color, double factor)
{
    // An invalid colour becomes fully transparent here, whereas reading its components would give
    // opaque black.
    if (!color.isValid())
        return { 0, 0, 0, 0 };
    const double a = std::clamp(color.alphaF() * factor, 0.0, 1.0);
    // Rounds to the nearest byte: pure red with alpha 128 and factor 1 gives 128, 0, 0, 128.
    const auto byte = [](double v) { return uchar(std::clamp(std::round(v * 255.0), 0.0, 255.0)); };
    return { byte(color.redF() * a), byte(color.greenF() * a), byte(color.blueF() * a), byte(a) };
}

// One x position of the waveform outline with its upper and lower edge. `set` tells whether a bar
// covers it; an unset point lies on the centre line and is drawn transparent.
struct WavePoint {
    double x = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    QColor color;
    bool set = false;
};

// 18 indices per pixel column must stay within a 32-bit int.
constexpr double kMaxWaveColumns = 119304647.0;

} // namespace

// Turns the bars into one mesh: it picks points along x, then joins neighbours by a solid body
// with a soft edge above and below. Bars are expected from left to right, as gaps are looked for
// between neighbours in the list and span mode joins them in that order. Returns null when there
// is nothing to draw; otherwise the caller owns the node.
QSGGeometryNode* buildWaveformGeometryNode(const QList<SceneRect>& bars, double centreY, double devicePixelRatio)
{
    if (bars.isEmpty())
        return nullptr;
    // The range is checked in double before anything becomes an int: a
    // non-finite or huge edge gives no mesh.
    double left = bars.front().rect.left();
    double right = bars.front().rect.right();
    for (const SceneRect& bar : bars) {
        const QRectF& r = bar.rect;
        if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top())
            || !std::isfinite(r.bottom()))
            return nullptr;
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    // Whole pixel columns around the bars: outer edges 10.2 and 14.6 give first 10 and 15 - 10 = 5
    // columns.
    const double first = std::floor(left);
    const double columns = std::ceil(right) - first;
    // At the upper limit the index count is 119304647 * 18 = 2147483646, one below the largest
    // int. Bars without any width on a whole pixel give 0 columns and end here too.
    if (!(columns >= 1.0 && columns <= kMaxWaveColumns) || !std::isfinite(centreY))
        return nullptr;
    const int n = int(columns);
    const int f = int(first);
    const double ratio = devicePixelRatio > 1.0 ? devicePixelRatio : 1.0;

    // A gap wider than one pixel rules out span mode, which would draw the waveform straight
    // across it.
    bool gaps = false;
    for (qsizetype i = 1; i < bars.size() && !gaps; ++i)
        gaps = bars[i].rect.left() > bars[i - 1].rect.right() + 1.0;

    QList<WavePoint> points;
    // Span mode needs bars.size() + 2 points, so it pays only when that is fewer than the columns:
    // 10 joined bars over 200 columns take 12 points, while 5 bars over 6 columns go by column.
    if (gaps || bars.size() + 2 >= n) {
        // Column mode: one point per pixel column, widened by every bar over it.
        points.resize(n);
        // Points start on the centre line without a colour, so next to a column that no bar covers
        // the waveform tapers off to that line.
        for (int i = 0; i < n; ++i)
            points[i] = WavePoint { f + i + 0.5, centreY, centreY, QColor(), false };
        for (const SceneRect& bar : bars) {
            // The columns this bar touches, counted from the first: with f 10, a bar from 12.3 to
            // 14.0 covers indices 2 and 3. Both ends are clamped to the array.
            const int from = std::max(int(std::floor(bar.rect.left())) - f, 0);
            const int to = std::min(int(std::ceil(bar.rect.right())) - f - 1, n - 1);
            for (int i = from; i <= to; ++i) {
                WavePoint& p = points[i];
                // The first bar to reach a column sets its colour; later ones only stretch its
                // edges outward.
                if (!p.set) {
                    p = WavePoint { p.x, bar.rect.top(), bar.rect.bottom(), bar.color, true };
                } else {
                    p.top = std::min(p.top, bar.rect.top());
                    p.bottom = std::max(p.bottom, bar.rect.bottom());
                }
            }
        }
    } else {
        // Span mode: bars wider than a pixel, joined through their centres.
        points.reserve(bars.size() + 2);
        // The outer edges get points of their own, otherwise the mesh would begin and end at the
        // centres of the first and last bar.
        const SceneRect& a = bars.front();
        points.append(WavePoint { a.rect.left(), a.rect.top(), a.rect.bottom(), a.color, true });
        for (const SceneRect& bar : bars)
            points.append(WavePoint { bar.rect.center().x(), bar.rect.top(), bar.rect.bottom(), bar.color, true });
        const SceneRect& z = bars.back();
        points.append(WavePoint { z.rect.right(), z.rect.top(), z.rect.bottom(), z.color, true });
    }
    // One column alone has no segment to draw, so it is split into its two sides: x 10.5 becomes
    // 10.0 and 11.0.
    if (points.size() == 1) {
        points[0].x -= 0.5;
        WavePoint copy = points[0];
        copy.x += 1.0;
        points.append(copy);
    }

    // A segment counts if either end is covered, so the fade towards a bare column is drawn too.
    // The index loop below must skip exactly the same segments, since the index buffer is sized
    // from this count.
    int segments = 0;
    for (qsizetype k = 0; k + 1 < points.size(); ++k)
        segments += (points[k].set || points[k + 1].set) ? 1 : 0;
    if (segments == 0)
        return nullptr;

    g_geometryCount.fetch_add(1, std::memory_order_relaxed);
    // Each point has four vertices, so 16-bit indices would run out beyond 16384 points; hence the
    // 32-bit type.
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(points.size()) * 4,
        segments * 18, QSGGeometry::UnsignedIntType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    geometry->setVertexDataPattern(QSGGeometry::StaticPattern);
    geometry->setIndexDataPattern(QSGGeometry::StaticPattern);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    // Half a device pixel in logical units, 0.25 at ratio 2. Reaching this far to both sides, the
    // soft edge is one device pixel high.
    const float h = float(0.5 / ratio);
    const std::array<uchar, 4> edge { 0, 0, 0, 0 };
    for (qsizetype k = 0; k < points.size(); ++k) {
        const WavePoint& p = points[k];
        QColor color = p.color;
        // A covered point without a valid colour borrows its left neighbour's, else its right
        // neighbour's. For an uncovered point the result does not matter, as it is drawn
        // transparent.
        if (!color.isValid()) {
            if (k > 0 && points[k - 1].color.isValid())
                color = points[k - 1].color;
            else if (k + 1 < points.size() && points[k + 1].color.isValid())
                color = points[k + 1].color;
        }
        const std::array<uchar, 4> inner = p.set ? premultipliedVertexColor(color, 1.0) : edge;
        const float x = float(p.x), top = float(p.top), bottom = float(p.bottom);
        const float mid = float((p.top + p.bottom) * 0.5);
        // The inner pair is held at the middle, so a bar thinner than the soft edge does not fold
        // over itself. Edges 20 and 40 at ratio 1 give y 19.5, 20.5, 39.5 and 40.5; both edges at
        // 30 give 29.5, 30, 30 and 30.5.
        const auto put = [&](int i, float y, const std::array<uchar, 4>& c) {
            v[4 * k + i].set(x, y, c[0], c[1], c[2], c[3]);
        };
        put(0, top - h, edge);
        put(1, std::min(top + h, mid), inner);
        put(2, std::max(mid, bottom - h), inner);
        put(3, bottom + h, edge);
    }
    quint32* index = geometry->indexDataAsUInt();
    for (qsizetype k = 0; k + 1 < points.size(); ++k) {
        if (!points[k].set && !points[k + 1].set)
            continue;
        // Vertices b to b + 3 are the left point from top to bottom, b + 4 to b + 7 the right one.
        // For k = 1, b is 4 and the first triangle is 4, 8, 5.
        const quint32 b = quint32(4 * k);
        // Upper feather, solid body and lower feather between the two points.
        const quint32 pattern[18] = { b, b + 4, b + 1, b + 4, b + 5, b + 1, b + 1, b + 5, b + 2, b + 5, b + 6, b + 2,
            b + 2, b + 6, b + 3, b + 6, b + 7, b + 3 };
        index = std::copy(std::begin(pattern), std::end(pattern), index);
    }
    auto* material = new QSGVertexColorMaterial;
    // The soft edges are partly transparent, so the node must blend even if the waveform's colour
    // is opaque.
    material->setFlag(QSGMaterial::Blending);
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setMaterial(material);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

quint64 timelineGeometryCount()
{
    // The count is never reset, so the nodes built during some step are the difference of two
    // readings.
    return g_geometryCount.load(std::memory_order_relaxed);
}

// Marker dots --------------------------------------------------------------------------

QImage renderMarkerShapeImage(const SceneShape& shape)
{
    // Rounds up so that the shape fits: 12.2 becomes 13. An empty rectangle still gives a 1 pixel
    // side, because a QImage of size zero is null and cannot be painted on.
    const auto side = [](double v) {
        const int n = int(std::ceil(v));
        return n < 2 ? 1 : n;
    };
    QImage image(side(shape.rect.width()), side(shape.rect.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(shape.fill);
    if (shape.strokeWidth > 0.0)
        painter.setPen(QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    else
        painter.setPen(Qt::NoPen);
    // Moved in by half a pixel, so a 1 pixel outline along the edge stays inside the image: 13
    // pixels give a rectangle from 0.5 to 12.5.
    const QRectF r(0.5, 0.5, image.width() - 1, image.height() - 1);
    // 0 is an ellipse, 1 a diamond through the middles of the sides, 2 a rounded box; another
    // value leaves the image transparent.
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
    default:
        break;
    }
    return image;
}

// Layers ------------------------------------------------------------------------------

std::array<quint64, 4> timelineLayerStamps(const QSGNode* root)
{
    // The cast also fails for null and for other node types, which then report four zeros, the
    // same as a root not built yet.
    if (const auto* layer = dynamic_cast<const LayerRoot*>(root))
        return layer->stamps;
    return {};
}

// Brings one layer up to date and returns its root, a new node if the old one is missing or of
// another kind. A replaced root is already unlinked and deleted, so the caller must drop its old
// pointer and put the returned root into the tree.
QSGNode* updateTimelineLayer(
    TimelineLayer kind, QSGNode* oldRoot, const TimelineSceneState& scene, TimelineLayerContext& context)
{
    auto* root = dynamic_cast<LayerRoot*>(oldRoot);
    if (root == nullptr || root->kind() != kind) {
        if (oldRoot != nullptr && oldRoot->parent() != nullptr)
            oldRoot->parent()->removeChildNode(oldRoot);
        delete oldRoot;
        root = new LayerRoot(kind);
    }
    const SceneRevisions& r = scene.revisions;
    const int w = scene.viewportSize.width();
    const int h = scene.viewportSize.height();
    std::array<quint64, 4> stamps {};
    QRectF clip(0, 0, w, h);
    bool scrolled = true;
    // Each layer watches the item and viewport revisions, its own revision and, if it scrolls, the
    // bucket stamp. A change of the notes revision alone therefore leaves the waveform's nodes as
    // they are.
    switch (kind) {
    case TimelineLayer::Grid:
        // The grid stays in place while the view scrolls, so it leaves out the bucket, which would
        // only cause needless rebuilds.
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionGridSlot], 0 };
        scrolled = false;
        break;
    case TimelineLayer::Waveform:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionWaveSlot], context.bucketStamp };
        clip = laneArea(scene);
        break;
    case TimelineLayer::Header: {
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionHeaderSlot], context.bucketStamp };
        // The band the header controls leave free: labels crossing its ends are cut there.
        const int left = std::max(scene.timelineLeft, scene.headerLeft);
        // With timelineLeft 60, headerLeft 120, headerRight 700 and a width of 800 the clip runs
        // from 120 to 700. Crossed limits give width 0.
        clip = QRectF(left, 0, std::max(std::min(w, scene.headerRight) - left, 0), scene.headerHeight);
        break;
    }
    case TimelineLayer::GridLines:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionGridSlot], context.bucketStamp };
        clip = laneArea(scene);
        break;
    case TimelineLayer::Notes:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionNotesSlot], context.bucketStamp };
        clip = laneArea(scene);
        break;
    case TimelineLayer::Overlay:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionOverlaySlot], context.bucketStamp };
        break;
    }
    root->setClip(clip);
    root->setScroll(scrolled ? scene.scrollX : 0.0);

    // Any difference counts, not just an increase. Since the nodes hold bare texture pointers,
    // textures may be dropped only together with a stamp change, which throws the old nodes away
    // here.
    if (stamps != root->stamps) {
        ++context.rebuilds;
        root->stamps = stamps;
        root->clearContent();
        switch (kind) {
        case TimelineLayer::Grid: {
            // Backgrounds come before the lane bands, because the batch keeps the order and the
            // bands would otherwise be covered.
            FlatColorBatch batch(root->transform);
            for (const SceneRect& rect : scene.backgrounds)
                batch.addRect(rect.color, rect.rect);
            for (const SceneRect& rect : scene.laneBands)
                batch.addRect(rect.color, rect.rect);
            batch.flush();
            break;
        }
        case TimelineLayer::Waveform:
            // The centre line is the middle of the lane area: a header of 30 and lanes 200 high
            // give y 130.
            root->addContent(buildWaveformGeometryNode(scene.waveColumns,
                scene.headerHeight + scene.laneAreaHeight * 0.5,
                TimelineQuickTextureCache::devicePixelRatio(context.window)));
            break;
        case TimelineLayer::Header: {
            // The playback start mark joins the mesh last and so covers the other triangles; the
            // labels, added after the mesh, cover both.
            ColorMesh mesh;
            for (const SceneTriangle& t : scene.headerTriangles)
                mesh.triangle(t.topLeft, t.topRight, t.apex, t.color);
            if (scene.playbackStartMark.visible)
                mesh.triangle(scene.playbackStartMark.topLeft, scene.playbackStartMark.topRight,
                    scene.playbackStartMark.apex, scene.playbackStartMark.color);
            root->addContent(mesh.toNode());
            TextureBatch labels(*root);
            addLabels(labels, context.textures, scene.headerLabels,
                TimelineQuickTextureCache::devicePixelRatio(context.window));
            labels.flush();
            break;
        }
        case TimelineLayer::GridLines: {
            FlatColorBatch batch(root->transform);
            for (const SceneLine& line : scene.gridLines) {
                if (batch.addAxisLine(line))
                    continue;
                // A slanted line ends the run and is drawn on its own.
                batch.flush();
                // With the run before it flushed, this line lies above the earlier lines and below
                // the later ones, as in the list.
                ColorMesh slanted(6);
                slanted.line(line.x1, line.y1, line.x2, line.y2, std::max(line.width, 1.0), line.color);
                root->addContent(slanted.toNode());
            }
            batch.flush();
            break;
        }
        case TimelineLayer::Notes:
            buildNotes(*root, scene, context);
            break;
        case TimelineLayer::Overlay: {
            // Frame lines and lane labels do not scroll, so they are view content in front of the
            // transform. The marker dots go under the transform, scroll with the chart and are
            // drawn above them.
            ColorMesh frame;
            for (const SceneLine& line : scene.frameLines)
                frame.line(line.x1, line.y1, line.x2, line.y2, line.width, line.color);
            root->addViewContent(frame.toNode());
            TextureBatch labels(*root, true);
            addLabels(labels, context.textures, scene.laneLabels,
                TimelineQuickTextureCache::devicePixelRatio(context.window));
            labels.flush();
            buildMuri(*root, scene, context.textures);
            break;
        }
        }
    }
    if (kind == TimelineLayer::Overlay) {
        // Created once, behind the transform, so the marks stay the root's last children. View
        // content of a later rebuild is inserted before the transform and remains beneath them.
        if (!root->dynamic)
            root->dynamic = std::make_unique<DynamicMarks>(*root);
        root->dynamic->update(scene);
    }
    return root;
}

} // namespace vorlane::timeline
