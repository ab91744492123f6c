#include "timeline/quick/TimelineQuickLayers.h"

#include "compat/TextNode.h"

#include <QQuickItem>
#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

std::atomic<quint64> g_geometryCount { 0 };

QColor premultiplied(const QColor& color)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a, color.greenF() * a, color.blueF() * a, a);
}

// A layer's root: a rectangular clip holding the layer's nodes, and the
// stamps its content was built from.
class LayerRoot : public QSGClipNode {
public:
    explicit LayerRoot(TimelineLayer kind)
        : m_kind(kind)
        , m_geometry(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        setIsRectangular(true);
        setGeometry(&m_geometry);
        transform = new QSGTransformNode;
        transform->setFlag(QSGNode::OwnedByParent);
        appendChildNode(transform);
    }

    TimelineLayer kind() const { return m_kind; }
    void setClip(const QRectF& rect)
    {
        if (rect == clipRect())
            return;
        setClipRect(rect);
        QSGGeometry::updateRectGeometry(&m_geometry, rect);
        markDirty(QSGNode::DirtyGeometry);
    }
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
    void addContent(QSGNode* node)
    {
        if (node)
            transform->appendChildNode(node);
    }
    void addViewContent(QSGNode* node)
    {
        if (!node)
            return;
        insertChildNodeBefore(node, transform);
        viewNodes.append(node);
    }

    std::array<quint64, 4> stamps {};
    QSGTransformNode* transform = nullptr;
    QList<QSGNode*> viewNodes;
    // Overlay only: the per-frame marks and what they were made from.
    QSGNode* dynamicNode = nullptr;
    std::array<double, 4> dynamicStamp { -1.0, -1.0, -1.0, -1.0 };

private:
    TimelineLayer m_kind;
    QSGGeometry m_geometry;
};

QSGNode* labelsNode(QQuickItem* owner, const QList<SceneLabel>& labels)
{
    if (labels.isEmpty() || owner == nullptr)
        return nullptr;
    QSGNode* node = compat::createTextNode(owner);
    if (node == nullptr)
        return nullptr;
    for (const SceneLabel& label : labels) {
        QTextLayout layout(label.text, label.font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(label.size.width());
        layout.endLayout();
        compat::addTextLayout(node, label.position + QPointF(2.0, 1.0), &layout, label.color);
    }
    return node;
}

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
    explicit TextureBatch(LayerRoot& root)
        : m_root(root)
    {
        m_order.reserve(32);
        m_vertices.reserve(32);
    }
    void addQuad(QSGTexture* texture, const QRectF& target, const QRectF& source = QRectF(0, 0, 1, 1))
    {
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
    void flush()
    {
        for (QSGTexture* texture : std::as_const(m_order)) {
            const auto& vertices = m_vertices[texture];
            if (!vertices.isEmpty())
                m_root.addContent(texturedNode(texture, vertices, QSGTexture::Linear));
        }
        m_order.clear();
        m_vertices.clear();
    }

private:
    LayerRoot& m_root;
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
        if (m_texture != nullptr && m_texture != texture)
            flush();
        m_texture = texture;
        appendQuad(m_vertices, target, source);
    }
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

double snapped(double v, double ratio)
{
    return qRound(v * ratio) / ratio;
}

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
    if (std::abs(sprite.rotation) > 1e-12)
        drawn = QTransform().rotate(sprite.rotation).mapRect(QRectF(QPointF(0, 0), QSizeF(size))).size();
    const double cx = snapped(sprite.center.x(), ratio);
    const double cy = snapped(sprite.center.y(), ratio);
    batch.addQuad(texture, QRectF(cx - drawn.width() / 2.0, cy - drawn.height() / 2.0, drawn.width(), drawn.height()));
}

void drawHoldBar(LayerRoot& root, SingleTextureBatch& batch, const SceneHoldBar& hold,
    TimelineQuickTextureCache& textures, double ratio)
{
    const double s = textures.holdScale(hold.sprite, hold.scale);
    const HoldAtlas atlas = textures.holdAtlas(hold.sprite, s);
    if (atlas.isComplete()) {
        const double y = snapped((hold.laneHeight - atlas.headCap.logicalSize.height()) / 2.0 + hold.laneTop, ratio);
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
    ColorMesh line;
    const double middle = hold.laneTop + hold.laneHeight / 2.0;
    line.line(hold.startX, middle, hold.endX, middle, std::max(hold.fallbackWidth, 1.0), hold.fallbackColor);
    root.addContent(line.toNode());
    const QSize p = textures.noteLogicalSize(hold.sprite, s);
    QSGTexture* texture = p.isValid() ? textures.noteTexture(hold.sprite, p, 0, 0.0) : nullptr;
    if (texture == nullptr)
        return;
    const double y = snapped((hold.laneHeight - p.height()) / 2.0 + hold.laneTop, ratio);
    for (const int x : { hold.startX, hold.endX })
        batch.addQuad(texture, QRectF(x - p.width() / 2, y, p.width(), p.height()));
}

void buildNotes(LayerRoot& root, const TimelineSceneState& scene, TimelineLayerContext& context)
{
    ColorMesh under;
    for (const SceneRect& rect : scene.noteRects)
        under.rect(rect.rect, rect.color);
    root.addContent(under.toNode());

    TimelineQuickTextureCache* textures = context.textures;
    const double ratio = TimelineQuickTextureCache::devicePixelRatio(context.window);
    if (textures != nullptr) {
        TextureBatch tracks(root);
        for (const SceneSprite& sprite : scene.tracks)
            addSprite(tracks, *textures, sprite, ratio);
        tracks.flush();

        SingleTextureBatch holds(root, true);
        for (const SceneHoldBar& hold : scene.holds)
            drawHoldBar(root, holds, hold, *textures, ratio);
        holds.flush();
    } else {
        ColorMesh fallback;
        for (const SceneHoldBar& hold : scene.holds) {
            const double middle = hold.laneTop + hold.laneHeight / 2.0;
            fallback.line(hold.startX, middle, hold.endX, middle, std::max(hold.fallbackWidth, 1.0), hold.fallbackColor);
        }
        root.addContent(fallback.toNode());
    }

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

void buildDynamicMarks(LayerRoot& root, const TimelineSceneState& scene)
{
    if (root.dynamicNode) {
        root.transform->removeChildNode(root.dynamicNode);
        delete root.dynamicNode;
        root.dynamicNode = nullptr;
    }
    ColorMesh marks(32); // three lines and a triangle
    const auto line = [&](const SceneMarkerLine& l, double shift) {
        if (l.visible)
            marks.line(l.x1 + shift, l.y1, l.x2 + shift, l.y2, l.width, l.color);
    };
    line(scene.cursorLine, 0.0);
    line(scene.playheadLine, 0.0);
    line(scene.centerLine, scene.scrollX); // in view x
    if (scene.cursorMark.visible)
        marks.triangle(scene.cursorMark.topLeft, scene.cursorMark.topRight, scene.cursorMark.apex, scene.cursorMark.color);
    root.dynamicNode = marks.toNode();
    if (root.dynamicNode)
        root.transform->appendChildNode(root.dynamicNode);
}

QRectF laneArea(const TimelineSceneState& scene)
{
    const int w = std::max(0, scene.viewportSize.width() - scene.timelineLeft);
    return QRectF(scene.timelineLeft, scene.headerHeight, w, scene.laneAreaHeight);
}

} // namespace

// ColorMesh ------------------------------------------------------------------------

void ColorMesh::vertex(const QPointF& p, const QColor& c)
{
    m_vertices.append(QSGGeometry::ColoredPoint2D { float(p.x()), float(p.y()), uchar(c.red()), uchar(c.green()),
        uchar(c.blue()), uchar(c.alpha()) });
}

void ColorMesh::rect(const QRectF& rect, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0 || rect.isEmpty())
        return;
    const QColor c = premultiplied(color);
    vertex(rect.topLeft(), c);
    vertex(rect.topRight(), c);
    vertex(rect.bottomRight(), c);
    vertex(rect.topLeft(), c);
    vertex(rect.bottomRight(), c);
    vertex(rect.bottomLeft(), c);
}

void ColorMesh::line(double x1, double y1, double x2, double y2, double width, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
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

quint64 timelineGeometryCount()
{
    return g_geometryCount.load(std::memory_order_relaxed);
}

// Marker dots --------------------------------------------------------------------------

QImage renderMarkerShapeImage(const SceneShape& shape)
{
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
    default:
        break;
    }
    return image;
}

// Layers ------------------------------------------------------------------------------

std::array<quint64, 4> timelineLayerStamps(const QSGNode* root)
{
    if (const auto* layer = dynamic_cast<const LayerRoot*>(root))
        return layer->stamps;
    return {};
}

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
    switch (kind) {
    case TimelineLayer::Grid:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionGridSlot], 0 };
        scrolled = false;
        break;
    case TimelineLayer::Waveform:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionWaveSlot], context.bucketStamp };
        clip = laneArea(scene);
        break;
    case TimelineLayer::Header:
        stamps = { r[RevisionItemSlot], r[RevisionViewportSlot], r[RevisionHeaderSlot], context.bucketStamp };
        clip = QRectF(scene.timelineLeft, 0, std::max(0, w - scene.timelineLeft), scene.headerHeight);
        break;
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

    if (stamps != root->stamps) {
        ++context.rebuilds;
        root->stamps = stamps;
        if (root->dynamicNode) {
            root->transform->removeChildNode(root->dynamicNode);
            delete root->dynamicNode;
            root->dynamicNode = nullptr;
            root->dynamicStamp = { -1.0, -1.0, -1.0, -1.0 };
        }
        root->clearContent();
        switch (kind) {
        case TimelineLayer::Grid: {
            ColorMesh mesh;
            for (const SceneRect& rect : scene.backgrounds)
                mesh.rect(rect.rect, rect.color);
            for (const SceneRect& rect : scene.laneBands)
                mesh.rect(rect.rect, rect.color);
            root->addContent(mesh.toNode());
            break;
        }
        case TimelineLayer::Waveform: {
            ColorMesh mesh;
            for (const SceneRect& rect : scene.waveColumns)
                mesh.rect(rect.rect, rect.color);
            root->addContent(mesh.toNode());
            break;
        }
        case TimelineLayer::Header: {
            ColorMesh mesh;
            for (const SceneTriangle& t : scene.headerTriangles)
                mesh.triangle(t.topLeft, t.topRight, t.apex, t.color);
            if (scene.playbackStartMark.visible)
                mesh.triangle(scene.playbackStartMark.topLeft, scene.playbackStartMark.topRight,
                    scene.playbackStartMark.apex, scene.playbackStartMark.color);
            root->addContent(mesh.toNode());
            root->addContent(labelsNode(context.owner, scene.headerLabels));
            break;
        }
        case TimelineLayer::GridLines: {
            ColorMesh mesh;
            for (const SceneLine& line : scene.gridLines)
                mesh.line(line.x1, line.y1, line.x2, line.y2, line.width, line.color);
            root->addContent(mesh.toNode());
            break;
        }
        case TimelineLayer::Notes:
            buildNotes(*root, scene, context);
            break;
        case TimelineLayer::Overlay: {
            ColorMesh frame;
            for (const SceneLine& line : scene.frameLines)
                frame.line(line.x1, line.y1, line.x2, line.y2, line.width, line.color);
            root->addViewContent(frame.toNode());
            root->addViewContent(labelsNode(context.owner, scene.laneLabels));
            buildMuri(*root, scene, context.textures);
            break;
        }
        }
    }
    if (kind == TimelineLayer::Overlay) {
        // The centre line alone is placed in view x; the others move with the transform.
        const double scroll = scene.centerLine.visible ? scene.scrollX : 0.0;
        const std::array<double, 4> dynamic { double(scene.revisions[RevisionDynamicSlot]), scroll,
            double(scene.viewportSize.width()), double(scene.viewportSize.height()) };
        if (dynamic != root->dynamicStamp) {
            root->dynamicStamp = dynamic;
            buildDynamicMarks(*root, scene);
        }
    }
    return root;
}

} // namespace vorlane::timeline
