#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

// Meshes that keep the stage's frame-sized layers to the pixels they change:
// on a software renderer every covered pixel costs, even one left as it was.
namespace vorlane::preview::scene {

// Ascending angles in [0, 2π) (radians, clockwise on screen from +x): `segments`
// even steps plus the directions from `centre` to the frame's four corners, so
// that the rays on these angles projected onto the frame pass every corner.
QList<double> stageRimAngles(const QPointF& centre, const QRectF& frame, int segments);

// The points at `radius` on each angle: the polygon lies within the circle.
QList<QPointF> polygonWithinCircle(const QPointF& centre, double radius, const QList<double>& angles);
// Points on each angle far enough out that the polygon holds the whole circle.
QList<QPointF> polygonAroundCircle(const QPointF& centre, double radius, const QList<double>& angles);
// Where each angle's ray from `centre` (inside the frame) leaves the frame.
QList<QPointF> frameProjection(const QPointF& centre, const QRectF& frame, const QList<double>& angles);

// The cells of a `columns` × `rows` grid over the image that hold a texel of
// non-zero alpha within `margin` texels, as runs along each row in grid units
// (height 1). An image without an alpha channel is one run per row.
QList<QRect> visibleCellRuns(const QImage& image, int columns, int rows, int margin);

} // namespace vorlane::preview::scene
