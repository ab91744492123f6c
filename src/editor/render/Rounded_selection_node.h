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

namespace Scintilla::Internal {

// Rectangles of one line that touch or overlap, united; sorted by top, then left.
QList<QRectF> merge_selection_rects(QList<QRectF> rects);

// The outline of merged rectangles: each run of lines that overlap enough is
// one closed shape whose corners are rounded by at most 3 pixels.
QPainterPath build_rounded_path(const QList<QRectF>& merged);

// A selection drawn as one antialiased rounded shape in a texture. It moves by
// its matrix and repaints only when the shape, colour or pixel ratio changed.
class Rounded_selection_node : public QSGTransformNode {
public:
    Rounded_selection_node() = default;
    ~Rounded_selection_node() override = default;

    void update(QQuickWindow* window, const QList<QRectF>& rects, const QColor& colour);

    QSGImageNode* image_node() const { return image; }
    QPointF origin() const { return top_left; }

private:
    QSGImageNode* image = nullptr;
    QPointF top_left;
    QList<QRectF> local_rects;
    QColor colour;
    double device_pixel_ratio = 0.0;
};

// Makes the node in `slot` on first use, as the last child of `parent`, then updates it.
void update_rounded_selection(Rounded_selection_node*& slot, QSGNode* parent, QQuickWindow* window,
    const QList<QRectF>& rects, const QColor& colour);

} // namespace Scintilla::Internal
