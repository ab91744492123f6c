#include "timeline/quick/TimelineQuickLayers.h"

#include "compat/TextNode.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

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

// Textured quads grouped by texture, one node per texture in first-use order.
class SpriteBatch {
public:
    void quad(QSGTexture* texture, const QPointF& centre, const QSizeF& size, double rotation)
    {
        std::array<QPointF, 4> corners { QPointF(-size.width() / 2, -size.height() / 2),
            QPointF(size.width() / 2, -size.height() / 2), QPointF(size.width() / 2, size.height() / 2),
            QPointF(-size.width() / 2, size.height() / 2) };
        if (rotation != 0.0) {
            const double r = rotation * M_PI / 180.0;
            const double c = std::cos(r);
            const double s = std::sin(r);
            for (QPointF& p : corners)
                p = QPointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
        }
        for (QPointF& p : corners)
            p += centre;
        quad(texture, corners, QRectF(0, 0, 1, 1));
    }
    void quad(QSGTexture* texture, const std::array<QPointF, 4>& corners, const QRectF& uv)
    {
        if (texture == nullptr)
            return;
        auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.texture == texture; });
        if (it == m_groups.end()) {
            m_groups.append(Group { texture, {} });
            m_groups.last().vertices.reserve(384);
            it = m_groups.end() - 1;
        }
        const QSGTexture* t = texture;
        const QRectF n = t->normalizedTextureSubRect();
        const auto u = [&](double x) { return float(n.x() + n.width() * x); };
        const auto v = [&](double y) { return float(n.y() + n.height() * y); };
        const QSGGeometry::TexturedPoint2D p0 { float(corners[0].x()), float(corners[0].y()), u(uv.left()), v(uv.top()) };
        const QSGGeometry::TexturedPoint2D p1 { float(corners[1].x()), float(corners[1].y()), u(uv.right()), v(uv.top()) };
        const QSGGeometry::TexturedPoint2D p2 {
            float(corners[2].x()), float(corners[2].y()), u(uv.right()), v(uv.bottom()) };
        const QSGGeometry::TexturedPoint2D p3 {
            float(corners[3].x()), float(corners[3].y()), u(uv.left()), v(uv.bottom()) };
        it->vertices << p0 << p1 << p2 << p0 << p2 << p3;
    }
    void appendTo(LayerRoot& root) const
    {
        for (const Group& group : m_groups) {
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), int(group.vertices.size()));
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            std::copy(group.vertices.cbegin(), group.vertices.cend(), geometry->vertexDataAsTexturedPoint2D());
            auto* material = new QSGTextureMaterial;
            material->setTexture(group.texture);
            material->setFiltering(QSGTexture::Linear);
            auto* node = new QSGGeometryNode;
            node->setGeometry(geometry);
            node->setMaterial(material);
            node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
            root.addContent(node);
        }
    }
    int groupCount() const { return int(m_groups.size()); }

private:
    struct Group {
        QSGTexture* texture = nullptr;
        QList<QSGGeometry::TexturedPoint2D> vertices;
    };
    QList<Group> m_groups;
};

QSize spriteSize(const TimelineTextureCache& textures, const QString& name, double scale)
{
    return textures.skin().displaySize(name, 14, scale);
}

void buildNotes(LayerRoot& root, const TimelineSceneState& scene, TimelineLayerContext& context)
{
    TimelineTextureCache* textures = context.textures;
    ColorMesh under;
    for (const SceneRect& rect : scene.noteRects)
        under.rect(rect.rect, rect.color);
    root.addContent(under.toNode());

    SpriteBatch tracks;
    if (textures != nullptr)
        for (const SceneSprite& sprite : scene.tracks) {
            const QSize size = spriteSize(*textures, sprite.sprite, sprite.scale);
            if (size.isValid())
                tracks.quad(textures->sprite(sprite.sprite, size, sprite.mirrored), sprite.center, size, sprite.rotation);
        }
    tracks.appendTo(root);

    SpriteBatch holds;
    ColorMesh fallback;
    for (const SceneHoldBar& hold : scene.holds) {
        const double centre = hold.laneTop + hold.laneHeight / 2.0;
        const QSize size = textures ? spriteSize(*textures, hold.sprite, hold.scale) : QSize();
        TimelineTextureCache::HoldTextures slices;
        if (size.isValid())
            slices = textures->hold(hold.sprite, size);
        if (slices.head == nullptr || slices.body == nullptr || slices.tail == nullptr) {
            fallback.rect(QRectF(hold.startX, centre - hold.fallbackWidth / 2.0, std::max(1, hold.endX - hold.startX),
                              hold.fallbackWidth),
                hold.fallbackColor);
            continue;
        }
        // The turned hold picture: its caps at both ends, its middle column stretched between.
        const double h = slices.headSize.height();
        const double top = centre - h / 2.0;
        const double left = hold.startX - slices.headSize.width();
        const double right = hold.endX + slices.tailSize.width();
        const auto quad = [](double x0, double y0, double x1, double y1) {
            return std::array<QPointF, 4> { QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1) };
        };
        holds.quad(slices.head, quad(left, top, hold.startX, top + h), QRectF(0, 0, 1, 1));
        if (hold.endX > hold.startX)
            holds.quad(slices.body, quad(hold.startX, top, hold.endX, top + h), QRectF(0, 0, 1, 1));
        holds.quad(slices.tail, quad(hold.endX, top, right, top + h), QRectF(0, 0, 1, 1));
    }
    root.addContent(fallback.toNode());
    holds.appendTo(root);

    ColorMesh touch;
    for (const SceneLine& line : scene.touch)
        touch.line(line.x1, line.y1, line.x2, line.y2, line.width, line.color);
    root.addContent(touch.toNode());

    SpriteBatch notes;
    if (textures != nullptr)
        for (const SceneSprite& sprite : scene.notes) {
            const QSize size = spriteSize(*textures, sprite.sprite, sprite.scale);
            if (size.isValid())
                notes.quad(textures->sprite(sprite.sprite, size, sprite.mirrored), sprite.center, size, sprite.rotation);
        }
    notes.appendTo(root);
}

void buildDynamicMarks(LayerRoot& root, const TimelineSceneState& scene)
{
    if (root.dynamicNode) {
        root.transform->removeChildNode(root.dynamicNode);
        delete root.dynamicNode;
        root.dynamicNode = nullptr;
    }
    ColorMesh marks;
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

void ColorMesh::ellipse(const QRectF& rect, const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0 || rect.isEmpty())
        return;
    const QColor p = premultiplied(color);
    const QPointF centre = rect.center();
    constexpr int segments = 16;
    for (int i = 0; i < segments; ++i) {
        const double a0 = 2.0 * M_PI * i / segments;
        const double a1 = 2.0 * M_PI * (i + 1) / segments;
        vertex(centre, p);
        vertex(centre + QPointF(std::cos(a0) * rect.width() / 2, std::sin(a0) * rect.height() / 2), p);
        vertex(centre + QPointF(std::cos(a1) * rect.width() / 2, std::sin(a1) * rect.height() / 2), p);
    }
}

QSGGeometryNode* ColorMesh::toNode() const
{
    if (m_vertices.isEmpty())
        return nullptr;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(m_vertices.size()));
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    std::copy(m_vertices.cbegin(), m_vertices.cend(), geometry->vertexDataAsColoredPoint2D());
    auto* node = new QSGGeometryNode;
    node->setGeometry(geometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

// Texture cache ------------------------------------------------------------------------

TimelineTextureCache::~TimelineTextureCache()
{
    clear();
}

void TimelineTextureCache::clear()
{
    qDeleteAll(m_textures);
    m_textures.clear();
    m_holds.clear();
    m_bytes = 0;
}

bool TimelineTextureCache::reset(QQuickWindow* window, const QString& skinDirectory, double devicePixelRatio)
{
    if (m_skinLoaded && window == m_window && skinDirectory == m_skinDirectory
        && qFuzzyCompare(devicePixelRatio, m_devicePixelRatio))
        return false;
    clear();
    if (!m_skinLoaded || skinDirectory != m_skinDirectory)
        m_skin = NoteSkinPixmapSet(skinDirectory);
    m_skinLoaded = true;
    m_window = window;
    m_skinDirectory = skinDirectory;
    m_devicePixelRatio = devicePixelRatio;
    return true;
}

QSGTexture* TimelineTextureCache::store(const QString& key, const QImage& image)
{
    if (m_window == nullptr || image.isNull())
        return nullptr;
    const qint64 bytes = image.sizeInBytes();
    if (m_textures.size() + 1 > kMaxTextures || m_bytes + bytes > kMaxBytes) {
        clear();
        ++m_flushes;
    }
    QSGTexture* texture = m_window->createTextureFromImage(image);
    if (texture == nullptr)
        return nullptr;
    texture->setFiltering(QSGTexture::Linear);
    m_textures.insert(key, texture);
    m_bytes += bytes;
    return texture;
}

QSGTexture* TimelineTextureCache::sprite(const QString& name, const QSize& size, bool mirrored)
{
    const QString key = u"note|"_s + NoteSkinPixmapSet::renderKey(name, size, mirrored ? 1 : 0, 0.0);
    if (QSGTexture* texture = m_textures.value(key))
        return texture;
    const double dpr = m_devicePixelRatio > 0.0 ? m_devicePixelRatio : 1.0;
    const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))), std::max(1, int(std::lround(size.height() * dpr))));
    const QPixmap pixmap = m_skin.render(name, pixels, mirrored ? 1 : 0, 0.0);
    return store(key, pixmap.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied));
}

TimelineTextureCache::HoldTextures TimelineTextureCache::hold(const QString& name, const QSize& size)
{
    const QString key = NoteSkinPixmapSet::renderKey(name, size, 0, 0.0);
    const auto found = m_holds.constFind(key);
    // A flush since the slices were made leaves their textures gone.
    if (found != m_holds.cend() && m_textures.contains(u"hold-head|"_s + key))
        return *found;
    const double dpr = m_devicePixelRatio > 0.0 ? m_devicePixelRatio : 1.0;
    const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))), std::max(1, int(std::lround(size.height() * dpr))));
    const HoldPixmapSlices slices = m_skin.holdSlices(name, pixels);
    HoldTextures out;
    if (slices.headCap.isNull() || slices.tailCap.isNull() || slices.bodyColumn.isNull())
        return out;
    out.head = store(u"hold-head|"_s + key, slices.headCap.toImage());
    out.tail = store(u"hold-tail|"_s + key, slices.tailCap.toImage());
    out.body = store(u"hold-body|"_s + key, slices.bodyColumn);
    out.headSize = QSizeF(slices.headCap.width() / dpr, slices.headCap.height() / dpr);
    out.tailSize = QSizeF(slices.tailCap.width() / dpr, slices.tailCap.height() / dpr);
    m_holds.insert(key, out);
    return out;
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
            ColorMesh muri;
            for (const SceneShape& shape : scene.muri)
                muri.ellipse(shape.rect, shape.fill);
            root->addContent(muri.toNode());
            break;
        }
        }
    }
    if (kind == TimelineLayer::Overlay) {
        const std::array<double, 4> dynamic { double(scene.revisions[RevisionDynamicSlot]), scene.scrollX,
            double(scene.viewportSize.width()), double(scene.viewportSize.height()) };
        if (dynamic != root->dynamicStamp) {
            root->dynamicStamp = dynamic;
            buildDynamicMarks(*root, scene);
        }
    }
    return root;
}

} // namespace vorlane::timeline
