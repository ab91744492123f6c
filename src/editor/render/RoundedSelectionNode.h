#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSGTransformNode>

class QQuickWindow;
class QSGImageNode;
class QSGNode;

namespace vorlane::ui {

// Rectangles of one line that touch or overlap, united; sorted by top, then left.
QList<QRectF> mergeSelectionRects(QList<QRectF> rects);

// The outline of merged rectangles: each run of lines that overlap enough is
// one closed shape whose corners are rounded by at most 3 pixels.
QPainterPath buildRoundedPath(const QList<QRectF>& merged);

// A selection drawn as one antialiased rounded shape in a texture. It moves by
// its matrix and repaints only when the shape, colour or pixel ratio changed.
class RoundedSelectionNode : public QSGTransformNode {
public:
    RoundedSelectionNode() = default;
    ~RoundedSelectionNode() override = default;

    void update(QQuickWindow* window, const QList<QRectF>& rects, const QColor& colour);

    QSGImageNode* imageNode() const { return m_imageNode; }
    QPointF origin() const { return m_origin; }

private:
    QSGImageNode* m_imageNode = nullptr;
    QPointF m_origin;
    QList<QRectF> m_rects; // relative to m_origin
    QColor m_color;
    double m_devicePixelRatio = 0.0;
};

// Makes the node in `slot` on first use, as the last child of `parent`, then updates it.
void updateRoundedSelection(RoundedSelectionNode*& slot, QSGNode* parent, QQuickWindow* window,
    const QList<QRectF>& rects, const QColor& colour);

} // namespace vorlane::ui
