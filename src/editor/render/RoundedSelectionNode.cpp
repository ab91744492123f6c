/*
 * Draws a selection as a single rounded shape, rendered into an image and shown through a scene
 * graph image node. update stores the rectangles relative to the first one, so plain movement
 * changes just the node's matrix. When the shape, colour or pixel ratio differs, it merges the
 * rectangles, builds an outline from left and right edge points, and uploads a new texture.
 */
#include "editor/render/RoundedSelectionNode.h"

#include "editor/render/Fuzzy_equal.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorlane::ui {

namespace {

// Places cubic control points so that the curve closely follows a quarter circle: at radius 3 they
// lie about 1.66 from the curve's ends towards the corner.
constexpr double quarter_circle = 0.5522847498307936;
constexpr double max_radius = 3.0;

// Adds a point to one side of the outline, dropping repeats and extending
// straight edges instead of adding collinear points.
void append_point(std::vector<QPointF>& side, const QPointF& point)
{
    // A repeated point would create an edge of length zero, whose corners would get radius 0.
    if (!side.empty() && Scintilla::Internal::fuzzy_equal(side.back(), point))
        return;
    if (side.size() >= 2) {
        const QPointF& a = side[side.size() - 2];
        const QPointF& b = side.back();
        // Extending keeps edges whole, since flush limits the radius to half an edge: an edge of 4
        // split into 2 and 2 would allow radius 1 instead of 2.
        if ((a.x() == b.x() && b.x() == point.x()) || (a.y() == b.y() && b.y() == point.y())) {
            side.back() = point;
            return;
        }
    }
    side.push_back(point);
}

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

// Joins the left points going down and the right points going up into one closed polygon, adds it
// to the path with rounded corners, and empties both sides for the next shape.
void flush(QPainterPath& path, std::vector<QPointF>& left, std::vector<QPointF>& right)
{
    if (left.empty())
        return;
    std::vector<QPointF> polygon = left;
    polygon.insert(polygon.end(), right.rbegin(), right.rend());
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF prev = polygon[(i + n - 1) % n];
        const QPointF cur = polygon[i];
        const QPointF next = polygon[(i + 1) % n];
        const double in = length(cur - prev);
        const double out = length(next - cur);
        // Half of each adjoining edge at most, so neighbouring curves can meet but not overlap.
        // Edges of 20 and 4 give min(10, 2, 3) = 2.
        const double radius = std::min({ in / 2, out / 2, max_radius });
        const QPointF a = in > 0 ? cur - (cur - prev) * (radius / in) : cur;
        const QPointF b = out > 0 ? cur + (next - cur) * (radius / out) : cur;
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        path.cubicTo(a + (cur - a) * quarter_circle, b + (cur - b) * quarter_circle, b);
    }
    path.closeSubpath();
    left.clear();
    right.clear();
}

} // namespace

QList<QRectF> mergeSelectionRects(QList<QRectF> rects)
{
    // Sorting puts rectangles of one line side by side, so comparing with the last merged one is
    // enough.
    std::sort(rects.begin(), rects.end(), [](const QRectF& a, const QRectF& b) {
        return a.top() < b.top() || (a.top() == b.top() && a.left() < b.left());
    });
    QList<QRectF> merged;
    merged.reserve(rects.size());
    for (const QRectF& r : rects) {
        if (!merged.isEmpty()) {
            QRectF& last = merged.back();
            // Top and height must match exactly. Spans 0 to 10 and 10 to 25 touch and become 0 to
            // 25; one starting at 12 would stay separate.
            if (r.top() == last.top() && r.height() == last.height() && r.left() <= last.right()) {
                last = last.united(r);
                continue;
            }
        }
        merged.push_back(r);
    }
    return merged;
}

// Expects the order mergeSelectionRects produces, because each rectangle is compared with its
// predecessor alone.
QPainterPath buildRoundedPath(const QList<QRectF>& merged)
{
    QPainterPath path;
    std::vector<QPointF> left;
    std::vector<QPointF> right;
    const QRectF* prev = nullptr;
    for (const QRectF& c : merged) {
        if (prev) {
            // An eighth of the height, but at least 0.5: height 20 allows a gap or overlap of up
            // to 2.5 between lines, and demands more than 2.5 of shared width.
            const double tolerance = std::max(c.height() * 0.125, 0.5);
            const double a = std::max(prev->left(), c.left());
            const double b = std::min(prev->right(), c.right());
            if (std::abs(c.top() - prev->bottom()) <= tolerance && b - a > tolerance) {
                // Leads both sides through the shared span. For 50 to 200 above 0 to 80, the span
                // is 50 to 80, so the outline steps left to 0 and in from 200 to 80. Repeated
                // points are dropped by append_point.
                append_point(left, QPointF(a, prev->bottom()));
                append_point(left, QPointF(a, c.top()));
                append_point(right, QPointF(b, prev->bottom()));
                append_point(right, QPointF(b, c.top()));
            } else {
                flush(path, left, right);
            }
        }
        append_point(left, c.topLeft());
        append_point(left, c.bottomLeft());
        append_point(right, c.topRight());
        append_point(right, c.bottomRight());
        prev = &c;
    }
    // Emits the last shape; with no rectangles the path stays empty.
    flush(path, left, right);
    return path;
}

void RoundedSelectionNode::update(QQuickWindow* window, const QList<QRectF>& given, const QColor& colour)
{
    using Scintilla::Internal::fuzzy_equal;
    const QList<QRectF> rects = given;
    const QPointF origin = rects.isEmpty() ? QPointF(0, 0) : rects.front().topLeft();
    // On a tiny shift the old origin stays, and the local rectangles below are taken from that
    // same origin, so matrix and shape still agree.
    if (!fuzzy_equal(origin, m_origin)) {
        m_origin = origin;
        QMatrix4x4 m;
        m.translate(static_cast<float>(m_origin.x()), static_cast<float>(m_origin.y()));
        setMatrix(m);
    }
    QList<QRectF> local;
    local.reserve(rects.size());
    for (const QRectF& r : rects)
        local.push_back(r.translated(-m_origin));

    const double ratio = window ? window->effectiveDevicePixelRatio() : 1.0;
    bool same = local.size() == m_rects.size();
    for (qsizetype i = 0; same && i < local.size(); ++i)
        same = fuzzy_equal(local[i], m_rects[i]);
    if (same && colour == m_color && ratio == m_devicePixelRatio)
        return;
    m_rects = local;
    m_color = colour;
    m_devicePixelRatio = ratio;

    if (local.isEmpty()) {
        // The image node owns its texture, so deleting it frees both. Clearing the pointer lets a
        // later selection create a new node.
        if (m_imageNode) {
            removeChildNode(m_imageNode);
            delete m_imageNode;
            m_imageNode = nullptr;
        }
        return;
    }
    if (!window)
        return;
    const QPainterPath path = buildRoundedPath(mergeSelectionRects(local));
    // The extra pixel on each side leaves room for antialiased edges.
    const QRectF bounds = path.boundingRect().adjusted(-1, -1, 1, 1);
    // Sized in device pixels and rounded up: a width of 100.4 at ratio 1.5 gives 151.
    QImage picture(std::max(1, static_cast<int>(std::ceil(bounds.width() * ratio))),
        std::max(1, static_cast<int>(std::ceil(bounds.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in logical units while filling the full-resolution image.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is turned into a texture.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(-bounds.topLeft());
        painter.fillPath(path, QBrush(m_color));
    }
    const bool created = !m_imageNode;
    if (created) {
        m_imageNode = window->createImageNode();
        // With ownership set, a replaced texture is released by the node.
        m_imageNode->setOwnsTexture(true);
        m_imageNode->setFiltering(QSGTexture::Linear);
    }
    m_imageNode->setTexture(window->createTextureFromImage(picture));
    m_imageNode->setRect(bounds);
    // A new node joins the tree after it has a texture, which image nodes need before they are
    // rendered.
    if (created)
        appendChildNode(m_imageNode);
}

void updateRoundedSelection(RoundedSelectionNode*& slot, QSGNode* parent, QQuickWindow* window,
    const QList<QRectF>& rects, const QColor& colour)
{
    if (!slot) {
        // The parent owns the node by the scene graph's default, so `slot` must not be used after
        // the parent has deleted its children.
        slot = new RoundedSelectionNode();
        parent->appendChildNode(slot);
    }
    slot->update(window, rects, colour);
}

} // namespace vorlane::ui
