/*
 * Builds the slide shapes that leave each of the eight buttons, each as a key with a StagePath.
 * allSlideShapes goes through the starts and hands each notation to one of three builders:
 * polyline for straight and cornered shapes, ringArc for arcs on the button ring, loopPath for
 * shapes that wind around an inner circle. make joins path and key, and the L flags and sameAs are
 * set on its result afterwards. Nothing is kept between calls: the geometry follows from button
 * numbers and a few fixed radii.
 */
#include "SlideShapes.h"

#include <QtMath>
#include <cmath>

namespace vorlane::slidegen {

namespace shape_sizes {
double centreLoopRadius()
{
    // About 91.84, the distance from the stage centre to a straight line between buttons three
    // apart, so that such a line just touches the circle.
    return kRingRadius * std::sin(qDegreesToRadians(22.5));
}
double sideLoopRadius()
{
    // About 110.87. With its centre this far from the stage centre, the circle reaches out to
    // 221.7, the distance of a line between neighbouring buttons.
    return 120.0 * std::cos(qDegreesToRadians(22.5));
}
} // namespace shape_sizes

bool arcRunsClockwise(int start)
{
    // These four starts form the upper half of the ring. Clockwise there and counter-clockwise
    // below means that ">" always sets off towards the right of the screen.
    return start == 1 || start == 2 || start == 7 || start == 8;
}

namespace {

QString keyOf(int start, const QString& notation, int end)
{
    return QString::number(start) + notation + QString::number(end);
}

// Travel direction at clock angle a on a circle.
QPointF circleTangent(double clock, bool clockwise)
{
    const double a = qDegreesToRadians(clock);
    const QPointF cw(std::cos(a), std::sin(a));
    return clockwise ? cw : -cw;
}

QPointF unit(QPointF v)
{
    return v / std::hypot(v.x(), v.y());
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Clock angle of the tangent point on the circle for a line from `outside`;
// `arriving` picks the point where a line from outside runs on along the
// circle, otherwise the point where the circle is left towards outside.
double tangentClock(QPointF outside, QPointF centre, double radius, bool clockwise, bool arriving)
{
    const QPointF d = outside - centre;
    const double distance = std::hypot(d.x(), d.y());
    // Needs a point no nearer than the radius, or acos gives NaN. From button 1 to the centre loop
    // the spread is 67.5, so the candidates are 90 and -45.
    const double spread = qRadiansToDegrees(std::acos(radius / distance));
    const double base = clockAngleOf(outside, centre);
    double best = base;
    double bestScore = -2;
    for (double candidate : { base + spread, base - spread }) {
        const QPointF touch = clockPoint(candidate, radius, centre);
        const QPointF line = arriving ? unit(touch - outside) : unit(outside - touch);
        // Both lines touch the circle, so the score is near 1 where the line runs with the travel
        // and near -1 where it runs against it.
        const double score = dot(line, circleTangent(candidate, clockwise));
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// Start button, tangent onto a circle, around it, tangent off to the end
// button. A loop never turns less than a sixteenth of the circle: where the
// two tangent points (nearly) meet, it goes once more all the way round, so
// that the shape keeps its loop instead of passing the circle in a line.
StagePath loopPath(int start, int end, QPointF centre, double radius, bool clockwise)
{
    const QPointF from = buttonPoint(start);
    const QPointF to = buttonPoint(end);
    const double in = tangentClock(from, centre, radius, clockwise, true);
    const double out = tangentClock(to, centre, radius, clockwise, false);
    // Tangent angles can lie below 0 or above 360; adding 720 keeps the fmod argument positive.
    // For "1q1", in is 90 and out is -45, which gives a sweep of 225.
    double sweep = std::fmod((clockwise ? out - in : in - out) + 720.0, 360.0);
    // Rounding can turn a zero sweep into almost 360. Both cases must end as one full turn.
    if (sweep > 360.0 - 1e-6)
        sweep = 0;
    if (sweep <= 22.5)
        sweep += 360.0;
    StagePath path;
    path.addLine(from, clockPoint(in, radius, centre));
    path.addArc(centre, radius, in, clockwise ? sweep : -sweep);
    path.addLine(clockPoint(out, radius, centre), to);
    return path;
}

StagePath ringArc(int start, int end, bool clockwise)
{
    int steps = clockwise ? end - start : start - end;
    // The remainder of a negative number is negative in C++, hence the second step. From 1 to 7 is
    // 6 steps clockwise, but -6 becomes 2 counter-clockwise.
    steps = ((steps % 8) + 8) % 8;
    if (steps == 0)
        steps = 8;
    StagePath path;
    path.addArc({}, kRingRadius, buttonClockAngle(start), (clockwise ? 45.0 : -45.0) * steps);
    return path;
}

StagePath polyline(const QList<QPointF>& points)
{
    StagePath path;
    for (int i = 1; i < points.size(); ++i)
        path.addLine(points[i - 1], points[i]);
    return path;
}

SlideShape make(int start, const QString& notation, int end, StagePath path)
{
    SlideShape shape;
    shape.key = keyOf(start, notation, end);
    shape.start = start;
    shape.end = end;
    shape.path = std::move(path);
    return shape;
}

} // namespace

QList<SlideShape> allSlideShapes()
{
    using namespace shape_sizes;
    QList<SlideShape> shapes;
    for (int s = 1; s <= 8; ++s) {
        const double phi = buttonClockAngle(s);
        for (int step = 2; step <= 6; ++step) {
            const int e = wrapButton(s + step);
            shapes.append(make(s, QStringLiteral("-"), e, polyline({ buttonPoint(s), buttonPoint(e) })));
        }
        for (int e = 1; e <= 8; ++e) {
            shapes.append(make(s, QStringLiteral(">"), e, ringArc(s, e, arcRunsClockwise(s))));
            shapes.append(make(s, QStringLiteral("<"), e, ringArc(s, e, !arcRunsClockwise(s))));
        }
        // Steps 0 and 4 are left out because neither direction is shorter there.
        for (int step : { 1, 2, 3, 5, 6, 7 }) {
            const int e = wrapButton(s + step);
            const bool shorterClockwise = step <= 3;
            SlideShape shape = make(s, QStringLiteral("^"), e, ringArc(s, e, shorterClockwise));
            // The arc symbol depends on the start's half of the ring: "1^3" copies "1>3", while
            // "3^4" copies "3<4", which also runs clockwise.
            shape.sameAs
                = keyOf(s, shorterClockwise == arcRunsClockwise(s) ? QStringLiteral(">") : QStringLiteral("<"), e);
            shapes.append(shape);
        }
        for (int e = 1; e <= 8; ++e) {
            // The opposite button would give a straight line through the centre, which "-" already
            // covers.
            if (wrapButton(s + 4) == e)
                continue;
            shapes.append(make(s, QStringLiteral("v"), e, polyline({ buttonPoint(s), QPointF(), buttonPoint(e) })));
        }
        for (int e = 1; e <= 8; ++e) {
            shapes.append(make(s, QStringLiteral("p"), e, loopPath(s, e, {}, centreLoopRadius(), false)));
            shapes.append(make(s, QStringLiteral("q"), e, loopPath(s, e, {}, centreLoopRadius(), true)));
            const double side = sideLoopRadius();
            shapes.append(make(s, QStringLiteral("pp"), e, loopPath(s, e, clockPoint(phi + 67.5, side), side, false)));
            shapes.append(make(s, QStringLiteral("qq"), e, loopPath(s, e, clockPoint(phi - 67.5, side), side, true)));
        }
        {
            const int e = wrapButton(s + 4);
            const QPointF before = clockPoint(phi - 90.0, kZigzagCorner);
            const QPointF after = clockPoint(phi + 90.0, kZigzagCorner);
            shapes.append(make(s, QStringLiteral("s"), e, polyline({ buttonPoint(s), before, after, buttonPoint(e) })));
            shapes.append(make(s, QStringLiteral("z"), e, polyline({ buttonPoint(s), after, before, buttonPoint(e) })));
        }
        auto addL = [&](int turnStep, int endStep) {
            const int turn = wrapButton(s + turnStep);
            const int e = wrapButton(s + endStep);
            SlideShape shape = make(s, QStringLiteral("V") + QString::number(turn), e,
                polyline({ buttonPoint(s), buttonPoint(turn), buttonPoint(e) }));
            // The turn is two buttons to either side of the start, and its number is part of the
            // key: turn step 2 with end step 4 from button 1 gives "1V35".
            shape.isL = true;
            shape.isSpecialL = endStep == 4;
            shapes.append(shape);
        };
        for (int endStep = 4; endStep <= 7; ++endStep)
            addL(2, endStep);
        for (int endStep = 1; endStep <= 4; ++endStep)
            addL(-2, endStep);
    }
    return shapes;
}

} // namespace vorlane::slidegen
