/*
 * Does the arithmetic of the cover canvas in pixels, with y pointing down, so positive degrees
 * turn clockwise. Boxes come from boxSize; toLayerAxes and fromLayerAxes are inverse turns that
 * let hit tests and handle places work on an upright box. Moving a layer chains rotatedExtent,
 * snapAxis and keepOnCanvas, in that order. No state is kept, so each result depends on the
 * arguments alone.
 */
#include "intro/CoverCanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export::canvas {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The fallback covers a missing outer map, a missing key, a value that does not convert to a
// number, and infinity or NaN.
double number(const QVariantMap& map, const QString& outer, const QString& inner, double fallback)
{
    const QVariant value = map.value(outer).toMap().value(inner);
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? result : fallback;
}

} // namespace

double cardAspect(const QVariantMap& bannerTemplate)
{
    double width = number(bannerTemplate, u"card"_s, u"nativeWidth"_s, 420.0);
    double height = number(bannerTemplate, u"card"_s, u"nativeHeight"_s, 636.0);
    // Zero converts without an error, so number() lets it through; it is replaced here as if the
    // size were missing.
    if (width == 0.0)
        width = 420.0;
    if (height == 0.0)
        height = 636.0;
    const QVariantMap layout = bannerTemplate.value(u"layout"_s).toMap();
    const double tabY = number(layout, u"mbaseTab"_s, u"y"_s, -54.0);
    // A negative tab y lies above the card's top edge and adds to the height: with the defaults
    // 636 - (-54) = 690, and the aspect is 420 / 690, about 0.609.
    const double denominator = height - tabY;
    return denominator > 0.0 ? width / denominator : kDefaultCardAspect;
}

QSizeF boxSize(const QString& kind, double sizeFraction, double contentAspect, double canvasHeight, double cardAspect)
{
    const double height = sizeFraction * canvasHeight;
    if (kind == u"card"_s)
        return { height * cardAspect, height };
    if (kind == u"image"_s || kind == u"text"_s)
        return { height * (contentAspect > 0.0 ? contentAspect : 1.0), height };
    return { height, height };
}

// Turns the offset back by the layer's rotation. At 90 degrees a point 10 to the right of the
// centre becomes (0, -10): the layer's top edge now faces right.
QPointF toLayerAxes(const QPointF& point, const QPointF& centre, double degrees)
{
    const double a = radians(degrees);
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    return { dx * std::cos(a) + dy * std::sin(a), dy * std::cos(a) - dx * std::sin(a) };
}

QPointF fromLayerAxes(const QPointF& offset, const QPointF& centre, double degrees)
{
    const double a = radians(degrees);
    return { centre.x() + offset.x() * std::cos(a) - offset.y() * std::sin(a),
        centre.y() + offset.x() * std::sin(a) + offset.y() * std::cos(a) };
}

QSizeF rotatedExtent(const QSizeF& box, double degrees)
{
    const double a = radians(degrees);
    // Absolute values keep the extent positive in every quadrant; a 200 x 100 box at 90 degrees
    // gives 100 x 200.
    const double c = std::abs(std::cos(a));
    const double s = std::abs(std::sin(a));
    return { box.width() * c + box.height() * s, box.width() * s + box.height() * c };
}

bool boxContains(const QString& kind, const QSizeF& box, const QPointF& centre, double degrees, const QPointF& point)
{
    const QPointF local = toLayerAxes(point, centre, degrees);
    if (std::abs(local.x()) > box.width() / 2 || std::abs(local.y()) > box.height() / 2)
        return false;
    if (kind != u"chartFrame"_s)
        return true;
    // In a 100 x 100 frame the local point (45, 45) passes the box test but fails here, as 4050
    // exceeds 2500.
    const double radius = box.width() / 2;
    return local.x() * local.x() + local.y() * local.y() <= radius * radius;
}

double snapThreshold(double canvasWidth) { return std::max(6.0, 0.012 * canvasWidth); }

AxisSnap snapAxis(double centre, double extent, double size, double threshold)
{
    // The centre is tested first, so a box as large as the canvas, for which all three places
    // coincide, gets the middle guide. With size 1000, extent 200 and threshold 12, a centre of
    // 108 becomes 100 with the guide at 0.
    if (std::abs(centre - size / 2) < threshold)
        return { size / 2, size / 2 };
    if (std::abs(centre - extent / 2) < threshold)
        return { extent / 2, 0.0 };
    if (std::abs(centre + extent / 2 - size) < threshold)
        return { size - extent / 2, size };
    return { centre, -1.0 };
}

double keepOnCanvas(double centre, double extent, double size)
{
    // For extent 200 and size 1000 the range is -50 to 1050; at -50 the box spans -150 to 50,
    // which leaves 50 on the canvas.
    return std::clamp(centre, -kKeptShare * extent, size + kKeptShare * extent);
}

double snapRotation(double degrees)
{
    // 92 becomes 90 and 94 stays; 358 becomes 360, not 0, so a drag does not jump by a full turn.
    const double nearest = std::round(degrees / kRotationSnapStep) * kRotationSnapStep;
    return std::abs(degrees - nearest) <= kRotationSnapWindow ? nearest : degrees;
}

double scaledBoxHeight(double startHeight, const QPointF& delta, double degrees, double canvasHeight)
{
    const double a = radians(degrees);
    // The motion is doubled because the box grows about its centre, and its edge moves by only
    // half the gain. From 200, a drag of 15 down gives 230; at 90 degrees, 15 to the left does the
    // same.
    const double along = delta.y() * std::cos(a) - delta.x() * std::sin(a);
    return std::max(kMinimumBoxShare * canvasHeight, startHeight + 2.0 * along);
}

double bearing(const QPointF& centre, const QPointF& pointer)
{
    // 0 points right and 90 down. The result lies within -180 to 180, so it jumps by 360 when the
    // pointer crosses the left side.
    return std::atan2(pointer.y() - centre.y(), pointer.x() - centre.x()) * 180.0 / std::numbers::pi;
}

RotateHandle rotateHandle(const QSizeF& box, const QPointF& centre, double degrees, const QSizeF& canvas)
{
    const QPointF outsideLocal(0.0, -box.height() / 2 - kRotateHandleReach);
    // The place must be turned into canvas pixels before it can be compared with the canvas edges.
    // A 200 high upright box centred at y = 120 would put the handle at y = -10, so it moves
    // inside, to local y -70, which is y = 50.
    const QPointF place = fromLayerAxes(outsideLocal, centre, degrees);
    if (place.x() >= 0.0 && place.y() >= 0.0 && place.x() <= canvas.width() && place.y() <= canvas.height())
        return { outsideLocal, true };
    return { QPointF(0.0, -box.height() / 2 + kRotateHandleReach), false };
}

double scaleHandleHit(double canvasHeight) { return std::max(44.0, 0.04 * canvasHeight); }

} // namespace vorlane::cover_export::canvas
