#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

namespace vorlane::test {

// Button n (1..8) on the ring of radius 240, clockwise from half a step right of up.
QPointF buttonPosition(int n);
// Clock angle (degrees clockwise from up) and radius to a point.
QPointF clockPosition(double clockDegrees, double radius, QPointF centre = {});
double clockAngleOf(QPointF p, QPointF centre = {});
double distance(QPointF a, QPointF b);

QJsonObject slideEntry(const QString& key);
QJsonObject wifiEntry(const QString& key);
QList<QPointF> pointsOf(const QJsonArray& samples);
double polylineLength(const QList<QPointF>& points);
// Distance along the polyline to the point of it nearest p, searched from
// `from` on so that loops crossing themselves keep their order.
double distanceAlong(const QList<QPointF>& polyline, QPointF p, double from = 0);

// Shape notation of a slide key ("1pp4" -> "pp", "1V35" -> "V").
QString notationOf(const QString& key);

} // namespace vorlane::test
