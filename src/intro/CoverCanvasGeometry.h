#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

// The cover canvas's geometry: layer boxes normalised to the canvas, rotation
// clockwise about the box centre, the snapping and clamping of a moved box and
// the handles' places. Pure functions; the composer scene calls them through
// the CoverCanvas singleton.
namespace vorlane::cover_export::canvas {

inline constexpr double kDefaultCardAspect = 420.0 / 690.0;
inline constexpr double kRotationSnapStep = 45.0;
inline constexpr double kRotationSnapWindow = 3.0;
inline constexpr double kMinimumBoxShare = 0.05;
inline constexpr double kKeptShare = 0.25;
inline constexpr double kRotateHandleReach = 30.0;
inline constexpr double kRotateHandleHit = 32.0;

// nativeWidth / (nativeHeight - tab top) of the template's card; 420/690 when
// the denominator is not positive.
double cardAspect(const QVariantMap& bannerTemplate);

// Box of a layer of `kind` on a canvas `canvasHeight` high: height sizeFraction x H;
// width by the card aspect, the content aspect (images, texts; 1 when not
// positive) or the height (chart frames and anything else).
QSizeF boxSize(const QString& kind, double sizeFraction, double contentAspect, double canvasHeight, double cardAspect);

// Offset from the centre turned into the layer's own axes, and back.
QPointF toLayerAxes(const QPointF& point, const QPointF& centre, double degrees);
QPointF fromLayerAxes(const QPointF& offset, const QPointF& centre, double degrees);

// The axis-aligned extent of the rotated box.
QSizeF rotatedExtent(const QSizeF& box, double degrees);

// The box contains the point (in the layer's axes); a chart frame only within
// the circle of the box width.
bool boxContains(const QString& kind, const QSizeF& box, const QPointF& centre, double degrees, const QPointF& point);

// max(6, 1.2 % of the canvas width).
double snapThreshold(double canvasWidth);

struct AxisSnap {
    double centre = 0.0;
    // The guide's coordinate, -1 for none.
    double guide = -1.0;
};
// The first of: the canvas centre, the low edge flush with 0, the high edge
// flush with `size`, within the threshold; else unchanged without a guide.
AxisSnap snapAxis(double centre, double extent, double size, double threshold);
// At least a quarter of the extent stays on the canvas.
double keepOnCanvas(double centre, double extent, double size);

// To the nearest multiple of 45 degrees when within 3 of it; never wrapped.
double snapRotation(double degrees);

// The box height after the scale handle moved by `delta` (canvas pixels): twice
// the motion along the layer's downward axis, at least 5 % of the canvas height.
double scaledBoxHeight(double startHeight, const QPointF& delta, double degrees, double canvasHeight);

// Pointer bearing about the centre in degrees, clockwise.
double bearing(const QPointF& centre, const QPointF& pointer);

struct RotateHandle {
    // The handle's centre in the layer's axes (offset from the box centre).
    QPointF local;
    // Beyond the top edge (the stem shows), or moved inside because the outside
    // place is off the canvas.
    bool outside = true;
};
RotateHandle rotateHandle(const QSizeF& box, const QPointF& centre, double degrees, const QSizeF& canvas);

// The scale handle's hit square side: max(44, 4 % of the canvas height).
double scaleHandleHit(double canvasHeight);

} // namespace vorlane::cover_export::canvas
