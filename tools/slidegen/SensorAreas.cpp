/*
 * Tells which sensor areas contain a stage point and packs the answer into one bit per area.
 * areasAt turns the point into a radius and a clock angle, uses gapHalfWidth to choose between gap
 * wedge and button wedge, then tests the radius bands. SensorArea::index and fromIndex must stay
 * exact inverses, since the bit position is all that a set keeps of an area.
 */
#include "SensorAreas.h"

#include "StagePath.h"

#include <QList>
#include <cmath>

namespace vorlane::slidegen {

namespace {

struct WidthNode {
    double radius;
    double halfWidth;
};

// The gap wedges' edges are traced through three points: where the chord
// between two buttons two apart leaves the first button's wedge, where it
// reaches the middle button's wedge (both measured on that chord), and on the
// ring, where a rim arc leaves a button's wedge 13.536 degrees from the button.
QList<WidthNode> widthNodes()
{
    const QPointF from = buttonPoint(1);
    const QPointF to = buttonPoint(3);
    const QPointF leave = from + (to - from) * 0.191789;
    const QPointF reach = from + (to - from) * 0.378;
    // Listed by growing radius, which the search in gapHalfWidth relies on.
    return {
        { std::hypot(reach.x(), reach.y()), clockAngleOf(reach) - 45.0 },
        { std::hypot(leave.x(), leave.y()), 45.0 - clockAngleOf(leave) },
        { kRingRadius, 22.5 - 13.536 },
    };
}

} // namespace

double gapHalfWidth(double r)
{
    static const QList<WidthNode> nodes = widthNodes();
    // Inside the first node the width stays constant, and beyond the last one too; between nodes
    // it is interpolated linearly.
    if (r <= nodes.first().radius)
        return nodes.first().halfWidth;
    for (int i = 1; i < nodes.size(); ++i) {
        if (r <= nodes[i].radius) {
            const WidthNode& a = nodes[i - 1];
            const WidthNode& b = nodes[i];
            return a.halfWidth + (b.halfWidth - a.halfWidth) * (r - a.radius) / (b.radius - a.radius);
        }
    }
    return nodes.last().halfWidth;
}

QString SensorArea::name() const
{
    static const char letters[] = { 'A', 'B', 'C', 'D', 'E' };
    const QChar letter = QLatin1Char(letters[static_cast<int>(ring)]);
    if (ring == AreaRing::C)
        return QString(letter);
    return letter + QString::number(number);
}

QPointF SensorArea::centre() const
{
    switch (ring) {
    case AreaRing::A:
        return clockPoint(buttonClockAngle(number), 200.0);
    case AreaRing::B:
        return clockPoint(buttonClockAngle(number), 120.0);
    case AreaRing::C:
        return {};
    case AreaRing::D:
        return clockPoint((number - 1) * 45.0, 225.0);
    case AreaRing::E:
        return clockPoint((number - 1) * 45.0, 150.0);
    }
    return {};
}

int SensorArea::index() const
{
    // A takes bits 0 to 7, B 8 to 15, C 16, D 17 to 24 and E 25 to 32. B3 is 8 + 3 - 1 = 10, and
    // fromIndex(10) leads back to B3.
    switch (ring) {
    case AreaRing::A:
        return number - 1;
    case AreaRing::B:
        return 8 + number - 1;
    case AreaRing::C:
        return 16;
    case AreaRing::D:
        return 17 + number - 1;
    case AreaRing::E:
        return 25 + number - 1;
    }
    return 16;
}

SensorArea SensorArea::fromIndex(int index)
{
    if (index < 8)
        return { AreaRing::A, index + 1 };
    if (index < 16)
        return { AreaRing::B, index - 8 + 1 };
    if (index == 16)
        return { AreaRing::C, 0 };
    if (index < 25)
        return { AreaRing::D, index - 17 + 1 };
    return { AreaRing::E, index - 25 + 1 };
}

AreaSet areasAt(QPointF p)
{
    using namespace layout;
    const double r = std::hypot(p.x(), p.y());
    AreaSet set = 0;
    auto add = [&set](AreaRing ring, int number) { set |= AreaSet(1) << SensorArea { ring, number }.index(); };
    if (r <= kCentreRadius)
        add(AreaRing::C, 0);
    // The exact centre has no direction, so no wedge can be chosen.
    if (r < 1e-9)
        return set;
    const double clock = clockAngleOf(p);
    const int gap = static_cast<int>(std::floor(clock / 45.0 + 0.5)) % 8; // nearest gap axis
    // Just left of the top the nearest gap wraps to 0: clock 350 gives |350 - 0 - 360| = 10
    // degrees, not 350.
    const double offset = std::abs(clock - gap * 45.0 - (clock > 337.5 ? 360.0 : 0.0));
    if (offset <= gapHalfWidth(r)) {
        if (r >= kGapOuterFrom)
            add(AreaRing::D, gap + 1);
        if (r >= kGapInnerFrom && r <= kGapInnerTo)
            add(AreaRing::E, gap + 1);
    } else {
        const int button = static_cast<int>(std::floor(clock / 45.0)) % 8 + 1;
        // Separate tests, because the bands overlap: radius 170 in a button wedge gives both A and
        // B.
        if (r >= kOuterFrom)
            add(AreaRing::A, button);
        if (r >= kInnerFrom && r <= kInnerTo)
            add(AreaRing::B, button);
    }
    return set;
}

} // namespace vorlane::slidegen
