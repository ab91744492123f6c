#pragma once

#include <QList>
#include <QPointF>

namespace vorlane::slidegen {

// Stage units: origin at the stage centre, x to the right, y downwards, the
// button ring at radius 240. Angles named "clock" are degrees clockwise from
// straight up.
constexpr double kRingRadius = 240.0;

// Clock angle of button 1..8 (button 1 sits half a step right of straight up).
double buttonClockAngle(int button);
// Point at a clock angle and radius around a centre.
QPointF clockPoint(double clockDegrees, double radius, QPointF centre = {});
QPointF buttonPoint(int button);
// Clock angle of p seen from the centre, in [0, 360).
double clockAngleOf(QPointF p, QPointF centre = {});
// Buttons counted modulo 8 into 1..8.
int wrapButton(int button);

// A path made of straight legs and circular arcs, walked by length.
class StagePath {
public:
    void addLine(QPointF from, QPointF to);
    // sweepDegrees > 0 runs clockwise on screen, < 0 counter-clockwise.
    void addArc(QPointF centre, double radius, double startClock, double sweepDegrees);

    double length() const { return m_length; }
    QPointF pointAt(double distance) const;
    // Unit direction of travel; at a joint the leg that leaves it counts.
    QPointF directionAt(double distance) const;

private:
    struct Leg {
        bool arc = false;
        QPointF from;
        QPointF to;
        QPointF centre;
        double radius = 0;
        double startClock = 0;
        double sweep = 0;
        double start = 0; // distance of the leg's start along the path
        double length = 0;
    };
    const Leg& legAt(double distance, double* local) const;

    QList<Leg> m_legs;
    double m_length = 0;
};

// Equal path-length steps: count points from the start to the end.
QList<double> equalSteps(double length, int count);

} // namespace vorlane::slidegen
