/*
 * Turns clock angles and button numbers into points and measures sampled paths, for the tests of
 * the slide catalogue. Entries are read from slideDataJson() on each call, and pointsOf() makes
 * the point lists that the length and distance functions work on. Nothing is kept between calls.
 */
#include "SlideCatalogueTestSupport.h"

#include "core/chart/transform/SlideData.h"

#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::test {

QPointF clockPosition(double clockDegrees, double radius, QPointF centre)
{
    const double a = qDegreesToRadians(clockDegrees);
    // Angle 0 points up, and y grows downwards, hence the minus sign.
    return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

QPointF buttonPosition(int n)
{
    // Numbers outside 1 to 8 wrap round: 9 is button 1 and 0 is button 8.
    return clockPosition((((n - 1) % 8 + 8) % 8) * 45.0 + 22.5, 240.0);
}

double clockAngleOf(QPointF p, QPointF centre)
{
    const QPointF d = p - centre;
    double a = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    return a < 0 ? a + 360.0 : a;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QJsonObject slideEntry(const QString& key)
{
    // An unknown key gives an empty object, not an error.
    return simai::slideDataJson().value(QStringLiteral("slides")).toObject().value(key).toObject();
}

QJsonObject wifiEntry(const QString& key)
{
    return simai::slideDataJson().value(QStringLiteral("wifi")).toObject().value(key).toObject();
}

QList<QPointF> pointsOf(const QJsonArray& samples)
{
    QList<QPointF> points;
    for (const QJsonValue& v : samples) {
        const QJsonObject o = v.toObject();
        points.append(QPointF(o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble()));
    }
    return points;
}

double polylineLength(const QList<QPointF>& points)
{
    double length = 0;
    for (int i = 1; i < points.size(); ++i)
        length += distance(points[i - 1], points[i]);
    return length;
}

double distanceAlong(const QList<QPointF>& polyline, QPointF p, double from)
{
    double walked = 0;
    double best = std::numeric_limits<double>::max();
    double bestAt = from;
    for (int i = 1; i < polyline.size(); ++i) {
        const QPointF a = polyline[i - 1];
        const QPointF b = polyline[i];
        const double leg = distance(a, b);
        if (walked + leg >= from - 1e-9 && leg > 0) {
            const QPointF d = (b - a) / leg;
            const double along = std::clamp((p - a).x() * d.x() + (p - a).y() * d.y(), 0.0, leg);
            const double off = distance(a + d * along, p);
            // Only the stretch right after `from` counts, so a later pass of a
            // loop over the same spot is not taken for this one.
            if (off < best - 1e-9 && walked + along <= from + 60.0) {
                best = off;
                bestAt = walked + along;
            }
        }
        walked += leg;
    }
    return bestAt;
}

QString notationOf(const QString& key)
{
    // Without this case "1V35" would give "V3", as its turn button stands before the end button.
    if (key.size() > 2 && key.at(1) == QLatin1Char('V'))
        return QStringLiteral("V");
    return key.mid(1, key.size() - 2);
}

} // namespace vorlane::test
