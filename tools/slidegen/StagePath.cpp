/*
 * Holds the stage's clock geometry and the path that slides are measured along. addLine and addArc
 * append legs, each storing the path length before it, and pointAt and directionAt use legAt to
 * turn a distance into a leg and a local offset. Legs must be added in travel order, and nothing
 * checks that one begins where the last ended.
 */
#include "StagePath.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vorlane::slidegen {

double buttonClockAngle(int button)
{
    return (wrapButton(button) - 1) * 45.0 + 22.5;
}

QPointF clockPoint(double clockDegrees, double radius, QPointF centre)
{
    const double a = qDegreesToRadians(clockDegrees);
    return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

QPointF buttonPoint(int button)
{
    return clockPoint(buttonClockAngle(button), kRingRadius);
}

double clockAngleOf(QPointF p, QPointF centre)
{
    const QPointF d = p - centre;
    double a = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    if (a < 0)
        a += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360, which has to become 0.
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

int wrapButton(int button)
{
    // Also takes zero and negative numbers: 9 becomes 1, 0 becomes 8 and -1 becomes 7.
    return ((button - 1) % 8 + 8) % 8 + 1;
}

void StagePath::addLine(QPointF from, QPointF to)
{
    Leg p;
    p.from = from;
    p.to = to;
    p.start = m_length;
    p.length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // Empty legs are dropped because pointAt and directionAt divide by the length.
    if (p.length <= 0)
        return;
    m_legs.append(p);
    m_length += p.length;
}

void StagePath::addArc(QPointF centre, double radius, double startClock, double sweepDegrees)
{
    Leg p;
    p.arc = true;
    p.centre = centre;
    p.radius = radius;
    p.startClock = startClock;
    p.sweep = sweepDegrees;
    p.start = m_length;
    p.length = radius * qDegreesToRadians(std::abs(sweepDegrees));
    if (p.length <= 0)
        return;
    m_legs.append(p);
    m_length += p.length;
}

const StagePath::Leg& StagePath::legAt(double distance, double* local) const
{
    // The last leg whose start is not after the distance, so a joint belongs to
    // the leg that leaves it.
    int index = 0;
    for (int i = 0; i < m_legs.size(); ++i) {
        if (m_legs[i].start <= distance)
            index = i;
    }
    // The path needs at least one leg. Distances before the start or past the end are clamped to
    // the path's ends.
    const Leg& p = m_legs[index];
    *local = std::clamp(distance - p.start, 0.0, p.length);
    return p;
}

QPointF StagePath::pointAt(double distance) const
{
    double local = 0;
    const Leg& p = legAt(distance, &local);
    if (!p.arc) {
        if (local >= p.length)
            return p.to;
        return p.from + (p.to - p.from) * (local / p.length);
    }
    // Arc length over radius is the angle in radians; the sign of the sweep gives its direction.
    const double swept = (p.sweep > 0 ? 1.0 : -1.0) * qRadiansToDegrees(local / p.radius);
    return clockPoint(p.startClock + swept, p.radius, p.centre);
}

QPointF StagePath::directionAt(double distance) const
{
    double local = 0;
    const Leg& p = legAt(distance, &local);
    if (!p.arc)
        return (p.to - p.from) / p.length;
    const double sign = p.sweep > 0 ? 1.0 : -1.0;
    const double a = qDegreesToRadians(p.startClock + sign * qRadiansToDegrees(local / p.radius));
    // d/dclock of (sin a, -cos a) is (cos a, sin a): the clockwise tangent.
    return QPointF(std::cos(a), std::sin(a)) * sign;
}

QList<double> equalSteps(double length, int count)
{
    QList<double> steps;
    steps.reserve(count);
    // The last step is the length itself, free of rounding, and a count of 1 yields just the end
    // without dividing by zero. Length 100 with 5 points gives 0, 25, 50, 75, 100.
    for (int i = 0; i < count; ++i)
        steps.append(i == count - 1 ? length : length * i / (count - 1));
    return steps;
}

} // namespace vorlane::slidegen
