/*
 * Builds the slide catalogue as JSON. buildCatalogueJson takes the shapes in order, has
 * buildSlideRecord work out each one's timing and lets slideEntryJson write it; a shape that names
 * another in sameAs reuses the bytes already written for that one. Within a record the order is
 * fixed: area entries give the judge steps, these give the thresholds and checkpoints, and those
 * divide the arrows. The wifi fans bypass all this and come from fixed tables turned to each start
 * button. A shape that breaks a rule stops the whole catalogue with an error text.
 */
#include "SlideCatalogue.h"

#include "JsonText.h"

#include <QHash>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace vorlane::slidegen {

namespace {

constexpr int kSampleCount = 193;
constexpr int kRealSampleCount = 257;
// Distance along the path between two scan points. It sets what the scans can notice, not their
// precision, which comes from the bisection that follows.
constexpr double kScanStep = 0.05;
constexpr int kMinArrowsPerGroup = 3;
constexpr int kMaxJudgeSteps = 12;
// A touch passing through an area for less than half an arrow spacing does not
// register on its sensor.
constexpr double kMinDwell = 12.0;

double round6(double v)
{
    // Adding 0.0 turns a negative zero into a plain one. Without it -0.0000001 would round to -0
    // and JsonText would write the sign.
    return std::round(v * 1e6) / 1e6 + 0.0;
}

// Heading counted counter-clockwise from screen-up: travel up 360, right 270,
// down 180, left 90; kept in [90, 450).
double headingOf(QPointF direction)
{
    double theta = qRadiansToDegrees(std::atan2(direction.y(), direction.x()));
    if (theta <= -180.0)
        theta += 360.0;
    // Rounding comes before the fold: a direction a hair off straight left can give 449.9999999,
    // which rounds to 450 and must still become 90.
    double heading = round6(270.0 - theta);
    if (heading >= 450.0)
        heading -= 360.0;
    return heading;
}

// Turns the heading into a rotation above -180 and up to 180, with travel to the left as 0. Down
// gives 90, right 180, and up 360 - 90 = 270, folded to -90.
double rotationOf(QPointF direction)
{
    double rotation = headingOf(direction) - 90.0;
    if (rotation > 180.0)
        rotation -= 360.0;
    return round6(rotation);
}

QString areaName(const SensorArea& area)
{
    return area.name();
}

// The A area of a button. judgeGroupsOf uses it for the start button as well.
SensorArea endArea(int button)
{
    return { AreaRing::A, button };
}

// Every area the path enters, with the proportion at which it does; areas it
// starts in are not entries, nor are areas it only grazes (leaves again within
// kMinDwell). Entries at one moment are listed by name, except that the end
// button's A area closes the list.
QList<PadEntry> scanPadEntries(const StagePath& path, int end)
{
    const double length = path.length();
    // Rounded up, so the real step never exceeds kScanStep: a length of 100.02 is scanned in 2001
    // steps.
    const int steps = static_cast<int>(std::ceil(length / kScanStep));
    QList<PadEntry> entries;
    // Where the path entered each area it is in, and which entry that was.
    double enteredAt[kSensorAreaCount];
    qsizetype entryIndex[kSensorAreaCount];
    // -1 means not entered so far. It keeps enteredAt from being read before it is set, and it
    // keeps areas the path starts in from counting as grazed when they are left.
    std::fill(std::begin(entryIndex), std::end(entryIndex), -1);
    QList<bool> grazed;
    AreaSet previous = areasAt(path.pointAt(0));
    double previousAt = 0;
    for (int i = 1; i <= steps; ++i) {
        const double at = length * i / steps;
        const AreaSet current = areasAt(path.pointAt(at));
        // Bits that are new since the last scan point are entries; bits that vanished are exits.
        // An area entered again later gets a second entry of its own.
        const AreaSet entered = current & ~previous;
        const AreaSet left = previous & ~current;
        for (int bit = 0; bit < kSensorAreaCount; ++bit) {
            // An area entered at 40 and found left at 51 was held for 11, under kMinDwell, and is
            // dropped. It is just marked here, because entryIndex holds positions in entries that
            // a removal would shift.
            if ((left & (AreaSet(1) << bit)) && entryIndex[bit] >= 0 && at - enteredAt[bit] < kMinDwell)
                grazed[entryIndex[bit]] = true;
            if (!(entered & (AreaSet(1) << bit)))
                continue;
            double lo = previousAt;
            double hi = at;
            // lo stays outside the area and hi inside it. Sixty halvings of a step this small
            // reach the limit of a double, so hi ends on the crossing.
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                if (areasAt(path.pointAt(mid)) & (AreaSet(1) << bit))
                    hi = mid;
                else
                    lo = mid;
            }
            enteredAt[bit] = hi;
            entryIndex[bit] = entries.size();
            // Rounding lets areas entered across a shared edge get equal times, which
            // judgeGroupsOf compares exactly.
            entries.append({ SensorArea::fromIndex(bit), round6(hi / length) });
            grazed.append(false);
        }
        previous = current;
        previousAt = at;
    }
    // Runs backwards so that a removal does not move the entries still to be checked away from
    // their marks in grazed.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (grazed[i])
            entries.removeAt(i);
    }
    const SensorArea last = endArea(end);
    // For end button 5, the areas E5, A5 and D5 entered at one moment come out as D5, E5, A5.
    // buildSlideRecord depends on this when it expects the end area last.
    std::stable_sort(entries.begin(), entries.end(), [&last](const PadEntry& a, const PadEntry& b) {
        if (a.t != b.t)
            return a.t < b.t;
        const bool aLast = a.area == last;
        const bool bLast = b.area == last;
        if (aLast != bLast)
            return bLast;
        return areaName(a.area) < areaName(b.area);
    });
    return entries;
}

// D and E areas make no judge steps. They remain in the pad entries and so still count as
// checkpoints.
bool judged(const SensorArea& area)
{
    return area.ring == AreaRing::A || area.ring == AreaRing::B || area.ring == AreaRing::C;
}

// Areas entered together are listed lowest on the screen first.
void orderGroup(QList<SensorArea>* group)
{
    std::sort(group->begin(), group->end(), [](const SensorArea& a, const SensorArea& b) {
        const QPointF pa = a.centre();
        const QPointF pb = b.centre();
        // Screen y grows downwards, so the larger y comes first; at equal height the area further
        // left does.
        if (pa.y() != pb.y())
            return pa.y() > pb.y();
        return pa.x() < pb.x();
    });
}

QList<QList<SensorArea>> judgeGroupsOf(const QList<PadEntry>& entries, int start, int end)
{
    // The first step is put in by hand, since the scan does not report areas the path starts in.
    QList<QList<SensorArea>> groups { { endArea(start) } };
    auto push = [&groups](QList<SensorArea> group) {
        // A step equal to the one before it is dropped, as when a path leaves an area and enters
        // it again with no other judged area between.
        if (group.isEmpty() || group == groups.last())
            return;
        groups.append(group);
    };
    QList<QList<SensorArea>> clusters;
    double clusterT = -1;
    for (const PadEntry& entry : entries) {
        if (!judged(entry.area))
            continue;
        // Entries with exactly the same time share a cluster. The list must already be sorted by
        // time, because just the latest cluster is extended.
        if (clusters.isEmpty() || entry.t != clusterT)
            clusters.append(QList<SensorArea>());
        clusterT = entry.t;
        if (!clusters.last().contains(entry.area))
            clusters.last().append(entry.area);
    }
    for (int c = 0; c < clusters.size(); ++c) {
        QList<SensorArea> cluster = clusters[c];
        // The end button's area is a step of its own; what is entered together
        // with it adds no step.
        if (c == clusters.size() - 1 && cluster.contains(endArea(end)))
            cluster = { endArea(end) };
        // Ordering comes before push, whose comparison with the previous step would otherwise miss
        // the same areas in another order.
        orderGroup(&cluster);
        push(cluster);
    }
    return groups;
}

// Thresholds: 0, then for each later step the first entry of one of its
// areas after the previous step's threshold. Shorter than the steps when a
// step is never reached.
QList<double> thresholdsOf(const QList<QList<SensorArea>>& groups, const QList<PadEntry>& entries)
{
    QList<double> thresholds { 0.0 };
    for (int i = 1; i < groups.size(); ++i) {
        // The time must be strictly later. With the last threshold at 0.3 and a step of B3 or C,
        // an entry of B3 at 0.2 is passed over and C at 0.45 is taken.
        const auto next = std::find_if(entries.cbegin(), entries.cend(),
            [&](const PadEntry& e) { return e.t > thresholds.last() && groups[i].contains(e.area); });
        if (next == entries.cend())
            break;
        thresholds.append(next->t);
    }
    return thresholds;
}

bool mergeable(const QList<SensorArea>& a, const QList<SensorArea>& b)
{
    // Steps with two areas are never joined again, so joining cannot make a step of three, which
    // buildSlideRecord would refuse.
    if (a.size() != 1 || b.size() != 1)
        return false;
    const SensorArea x = a.first();
    const SensorArea y = b.first();
    // Checked in both directions with wrapButton, so that B8 and B1 count as neighbours.
    if (x.ring == AreaRing::B && y.ring == AreaRing::B)
        return wrapButton(x.number + 1) == y.number || wrapButton(y.number + 1) == x.number;
    return (x.ring == AreaRing::B && y.ring == AreaRing::C) || (x.ring == AreaRing::C && y.ring == AreaRing::B);
}

// A long loop would ask for more steps than a player can follow: beyond
// kMaxJudgeSteps, neighbouring B steps (or a B step and C) that come closest
// together become one step that either area satisfies.
void capJudgeGroups(QList<QList<SensorArea>>* groups, const QList<PadEntry>& entries)
{
    // Each pass removes one step, so the loop ends. When nothing can be joined it stops early and
    // leaves more than kMaxJudgeSteps.
    while (groups->size() > kMaxJudgeSteps) {
        // Worked out anew on each pass, because a joined step can be reached earlier and shift the
        // thresholds after it.
        const QList<double> thresholds = thresholdsOf(*groups, entries);
        int best = -1;
        // Larger than any difference between two proportions, so the first pair that fits is
        // taken.
        double bestGap = 2;
        // The first and last steps are left alone. With 13 steps i runs from 1 to 10, and the last
        // pair tried is 10 and 11.
        for (int i = 1; i + 2 < groups->size() && i + 1 < thresholds.size(); ++i) {
            if (!mergeable((*groups)[i], (*groups)[i + 1]))
                continue;
            const double gap = thresholds[i + 1] - thresholds[i];
            // On equal gaps the earlier pair wins, which keeps the result repeatable.
            if (gap < bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        if (best < 0)
            return;
        QList<SensorArea> joined = (*groups)[best] + (*groups)[best + 1];
        orderGroup(&joined);
        (*groups)[best] = joined;
        groups->removeAt(best + 1);
    }
}

// The critical judge point lies where the path last enters a wedge that
// opens outwards around the end button. Its edge runs from the ring, 20.94
// degrees from the button, inwards to the point 0.808047 along the chord
// that arrives from two buttons away.
bool inCriticalWedge(QPointF p, int end)
{
    // Two points on the wedge's edge, with u measured along the line from the centre to the button
    // and v sideways from it.
    struct Edge {
        double u1, v1, u2, v2;
    };
    // Worked out once for button 3. Coordinates relative to the button's own axis make the same
    // edge valid for all end buttons.
    static const Edge edge = [] {
        const QPointF from = buttonPoint(1);
        const QPointF to = buttonPoint(3);
        const QPointF chordPoint = from + (to - from) * 0.808047;
        const double offAxis = qDegreesToRadians(buttonClockAngle(3) - clockAngleOf(chordPoint));
        const double r = std::hypot(chordPoint.x(), chordPoint.y());
        const double rim = qDegreesToRadians(20.94);
        return Edge { r * std::cos(offAxis), r * std::sin(offAxis), kRingRadius * std::cos(rim),
            kRingRadius * std::sin(rim) };
    }();
    const double axisAngle = qDegreesToRadians(buttonClockAngle(end));
    const QPointF axis(std::sin(axisAngle), -std::cos(axisAngle));
    const double u = p.x() * axis.x() + p.y() * axis.y();
    // The absolute value folds both halves of the wedge onto one, so a single edge is enough.
    const double v = std::abs(p.x() * axis.y() - p.y() * axis.x());
    auto side
        = [](double u, double v) { return (v - edge.v1) * (edge.u2 - edge.u1) - (u - edge.u1) * (edge.v2 - edge.v1); };
    // The button itself is inside by definition. A point whose side value has the same sign is
    // inside too, and a point on the edge counts as inside.
    const double buttonSide = side(kRingRadius, 0);
    return side(u, v) * buttonSide >= 0;
}

double criticalProportionOf(const StagePath& path, int end)
{
    const double length = path.length();
    const int steps = static_cast<int>(std::ceil(length / kScanStep));
    double inside = length;
    double outside = -1;
    // Walks back from the end, which is taken as inside, to the nearest point outside. Earlier
    // passes through the wedge therefore play no part.
    for (int i = steps - 1; i >= 0; --i) {
        const double at = length * i / steps;
        if (!inCriticalWedge(path.pointAt(at), end)) {
            outside = at;
            break;
        }
        inside = at;
    }
    // The path never left the wedge, so there is no crossing to search for and the proportion is
    // 0.
    if (outside < 0)
        return 0;
    for (int k = 0; k < 60; ++k) {
        const double mid = (outside + inside) / 2;
        if (inCriticalWedge(path.pointAt(mid), end))
            inside = mid;
        else
            outside = mid;
    }
    return round6(inside / length);
}

void writePoints(JsonText& json, const StagePath& path, int count, bool withHeading)
{
    json.beginArray();
    for (double at : equalSteps(path.length(), count)) {
        const QPointF p = path.pointAt(at);
        json.beginObject().key(QStringLiteral("x")).value(round6(p.x())).key(QStringLiteral("y")).value(round6(p.y()));
        if (withHeading)
            json.key(QStringLiteral("angle")).value(headingOf(path.directionAt(at)));
        json.endObject();
    }
    json.endArray();
}

void writeAreaList(JsonText& json, const QList<SensorArea>& areas)
{
    json.beginArray();
    for (const SensorArea& area : areas)
        json.value(area.name());
    json.endArray();
}

void writePadEntries(JsonText& json, const QList<PadEntry>& entries)
{
    json.beginArray();
    for (const PadEntry& entry : entries)
        json.beginObject()
            .key(QStringLiteral("pad"))
            .value(entry.area.name())
            .key(QStringLiteral("t"))
            .value(entry.t)
            .endObject();
    json.endArray();
}

void writeNumbers(JsonText& json, const QList<double>& numbers)
{
    json.beginArray();
    for (double n : numbers)
        json.value(n);
    json.endArray();
}

// The record must come from this same shape, because the arrows are stored as distances and turned
// into points on shape.path here.
QByteArray slideEntryJson(const SlideShape& shape, const SlideRecord& record)
{
    JsonText json;
    json.beginObject();
    json.key(QStringLiteral("start")).value(shape.start);
    json.key(QStringLiteral("end")).value(shape.end);
    json.key(QStringLiteral("samples"));
    writePoints(json, shape.path, kSampleCount, true);
    json.key(QStringLiteral("real_path_samples"));
    writePoints(json, shape.path, kRealSampleCount, false);
    json.key(QStringLiteral("judge_sequence")).beginArray();
    for (const QList<SensorArea>& group : record.judgeGroups)
        writeAreaList(json, group);
    json.endArray();
    json.key(QStringLiteral("track_arrows")).beginArray();
    for (const QList<double>& group : record.arrowGroups) {
        json.beginArray();
        // Arrows are stored in travel order and written in reverse, so the one furthest along
        // comes first in its group.
        for (auto it = group.crbegin(); it != group.crend(); ++it) {
            const QPointF p = shape.path.pointAt(*it);
            json.beginObject()
                .key(QStringLiteral("x"))
                .value(round6(p.x()))
                .key(QStringLiteral("y"))
                .value(round6(p.y()))
                .key(QStringLiteral("rotation"))
                .value(rotationOf(shape.path.directionAt(*it)))
                .endObject();
        }
        json.endArray();
    }
    json.endArray();
    json.key(QStringLiteral("track_thresholds"));
    writeNumbers(json, record.thresholds);
    // Thresholds, checkpoints, cut indices and arrow groups run in parallel with the judge steps;
    // entry i of each belongs to step i.
    json.key(QStringLiteral("track_checkpoints")).beginArray();
    for (const QList<double>& list : record.checkpoints)
        writeNumbers(json, list);
    json.endArray();
    json.key(QStringLiteral("track_cut_indices")).beginArray();
    for (const QList<int>& list : record.cutIndices) {
        json.beginArray();
        for (int n : list)
            json.value(n);
        json.endArray();
    }
    json.endArray();
    json.key(QStringLiteral("critical_proportion")).value(record.criticalProportion);
    json.key(QStringLiteral("pad_enter_times"));
    writePadEntries(json, record.padEntries);
    json.key(QStringLiteral("is_l")).value(shape.isL);
    json.key(QStringLiteral("is_special_l")).value(shape.isSpecialL);
    json.endObject();
    return json.bytes();
}

// The wifi fan's timing: which areas its three lanes enter and when, for the
// fan from button 1; other starts turn the area numbers with the fan.
struct FanEntry {
    AreaRing ring;
    int number;
    double t;
};
// Written in table order without sorting, so new rows must keep the times rising.
const FanEntry kFanEntries[] = {
    { AreaRing::E, 1, 0.191789 },
    { AreaRing::B, 1, 0.191789 },
    { AreaRing::E, 2, 0.191789 },
    { AreaRing::B, 2, 0.31 },
    { AreaRing::B, 8, 0.31 },
    { AreaRing::C, 0, 0.4 },
    { AreaRing::B, 3, 0.5 },
    { AreaRing::B, 7, 0.5 },
    { AreaRing::B, 4, 0.618 },
    { AreaRing::B, 6, 0.618 },
    { AreaRing::B, 5, 0.666 },
    { AreaRing::E, 5, 0.75 },
    { AreaRing::E, 6, 0.75 },
    { AreaRing::A, 4, 0.823636 },
    { AreaRing::D, 5, 0.823636 },
    { AreaRing::A, 5, 0.823636 },
    { AreaRing::D, 6, 0.823636 },
    { AreaRing::A, 6, 0.823636 },
};
// Lane judge steps of the fan from button 1, lanes towards buttons 4, 5, 6.
const QList<QList<QList<SensorArea>>> kFanLanes = {
    { { { AreaRing::A, 1 } }, { { AreaRing::B, 2 } }, { { AreaRing::B, 3 } },
        { { AreaRing::D, 5 }, { AreaRing::A, 4 } } },
    { { { AreaRing::A, 1 } }, { { AreaRing::B, 1 } }, { { AreaRing::C, 0 } },
        { { AreaRing::A, 5 }, { AreaRing::B, 5 } } },
    { { { AreaRing::A, 1 } }, { { AreaRing::B, 8 } }, { { AreaRing::B, 7 } },
        { { AreaRing::D, 6 }, { AreaRing::A, 6 } } },
};
// Its size also sets how many checkpoint lists wifiEntryJson writes.
const QList<double> kFanThresholds = { 1.0, 0.191789, 0.5, 0.666 };
constexpr double kFanCriticalProportion = 0.8371296141712933;
// The counts add up to 11. The divisor 12 in wifiEntryJson and the wifi frame numbers 0 to 10
// depend on that total.
const int kFanArrowGroups[] = { 2, 3, 3, 3 };

SensorArea turned(SensorArea area, int start)
{
    // C has no number to turn. For start 3, A5 becomes 5 + 3 - 1 = A7, and B8 becomes 10, wrapped
    // to B2.
    if (area.ring != AreaRing::C)
        area.number = wrapButton(area.number + start - 1);
    return area;
}

// The wifi arrows are drawn turned by -45 degrees per start button, kept
// between -90 and 270; start 8 comes out as a negative zero.
double fanRotation(int start)
{
    // Start 2 gives -90 and start 3 gives -(135 - 360) = 225. The result is written without
    // round6, which would remove the sign of start 8's zero.
    return start <= 2 ? -45.0 * start : -(45.0 * start - 360.0);
}

// Writes the fan of one start button. Its middle lane supplies the arrows, while the times come
// unchanged from the tables and just the area numbers are turned.
QByteArray wifiEntryJson(int start)
{
    const int end = wrapButton(start + 4);
    JsonText json;
    json.beginObject();
    json.key(QStringLiteral("start")).value(start);
    json.key(QStringLiteral("end")).value(end);
    json.key(QStringLiteral("lane_samples")).beginArray();
    for (int lane = -1; lane <= 1; ++lane) {
        StagePath path;
        path.addLine(buttonPoint(start), buttonPoint(end + lane));
        writePoints(json, path, kSampleCount, true);
    }
    json.endArray();

    StagePath middle;
    middle.addLine(buttonPoint(start), buttonPoint(end));
    json.key(QStringLiteral("track_arrows")).beginArray();
    // Counts on across the groups while i starts again in each, so the image_index values run from
    // 0 to 10.
    int image = 0;
    for (int count : kFanArrowGroups) {
        json.beginArray();
        // Within a group these arrows are written in travel order, unlike those of slideEntryJson.
        for (int i = 0; i < count; ++i, ++image) {
            // Eleven arrows at equal steps, the twelfth step ending on the button.
            const QPointF p = middle.pointAt(middle.length() * (image + 1) / 12.0);
            json.beginObject()
                .key(QStringLiteral("x"))
                .value(round6(p.x()))
                .key(QStringLiteral("y"))
                .value(round6(p.y()))
                .key(QStringLiteral("rotation"))
                .value(fanRotation(start))
                .key(QStringLiteral("image_index"))
                .value(image)
                .endObject();
        }
        json.endArray();
    }
    json.endArray();

    json.key(QStringLiteral("track_thresholds"));
    writeNumbers(json, kFanThresholds);
    QList<PadEntry> entries;
    for (const FanEntry& e : kFanEntries)
        entries.append({ turned({ e.ring, e.number }, start), e.t });
    json.key(QStringLiteral("track_checkpoints")).beginArray();
    {
        // All entry times go into the first step's list. The other steps get empty lists, so there
        // are still as many lists as thresholds.
        QList<double> all;
        for (const PadEntry& e : entries)
            all.append(e.t);
        writeNumbers(json, all);
        for (int i = 1; i < kFanThresholds.size(); ++i)
            writeNumbers(json, {});
    }
    json.endArray();
    json.key(QStringLiteral("critical_proportion")).value(kFanCriticalProportion);
    json.key(QStringLiteral("pad_enter_times"));
    writePadEntries(json, entries);
    json.key(QStringLiteral("tri_judge_sequence")).beginArray();
    for (const auto& lane : kFanLanes) {
        json.beginArray();
        for (const auto& group : lane) {
            QList<SensorArea> areas;
            for (const SensorArea& a : group)
                areas.append(turned(a, start));
            writeAreaList(json, areas);
        }
        json.endArray();
    }
    json.endArray();
    // Two judge paths to the ring half a button either side of the end, the
    // one further left on the screen first.
    QList<QPointF> targets { clockPoint(buttonClockAngle(end) - 22.5, kRingRadius),
        clockPoint(buttonClockAngle(end) + 22.5, kRingRadius) };
    // Which side is further left depends on where the end button lies, so the order is settled by
    // x and not by angle.
    if (targets[1].x() < targets[0].x())
        std::swap(targets[0], targets[1]);
    json.key(QStringLiteral("di_real_path_samples")).beginArray();
    for (QPointF target : targets) {
        StagePath path;
        path.addLine(buttonPoint(start), target);
        writePoints(json, path, kRealSampleCount, false);
    }
    json.endArray();
    json.endObject();
    return json.bytes();
}

} // namespace

double arrowSpacing()
{
    // One 64th of the ring's circumference, which makes eight arrows along the rim for 45 degrees.
    return kRingRadius * M_PI / 32.0;
}

// Fills a local record and hands it over at the end. On failure it returns false and sets both
// error and record, the latter with the parts finished so far, so neither pointer may be null.
bool buildSlideRecord(const SlideShape& shape, SlideRecord* record, QString* error)
{
    SlideRecord r;
    auto fail = [&](const QString& why) {
        *error = shape.key + QStringLiteral(": ") + why;
        *record = r; // what was worked out, for a look at the failure
        return false;
    };
    const StagePath& path = shape.path;
    const double length = path.length();
    r.padEntries = scanPadEntries(path, shape.end);
    // A path can fail here although it ends on the button, if it enters another area after the end
    // button's A area.
    if (r.padEntries.isEmpty() || !(r.padEntries.last().area == endArea(shape.end)))
        return fail(QStringLiteral("the last area entered is not the end button's"));
    r.judgeGroups = judgeGroupsOf(r.padEntries, shape.start, shape.end);
    capJudgeGroups(&r.judgeGroups, r.padEntries);
    const int groups = r.judgeGroups.size();
    if (groups < 2 || !(r.judgeGroups.last() == QList<SensorArea> { endArea(shape.end) }))
        return fail(QStringLiteral("judge steps do not close on the end button"));
    for (const QList<SensorArea>& group : r.judgeGroups) {
        if (group.size() > 2)
            return fail(QStringLiteral("more than two areas are entered at once"));
    }

    r.thresholds = thresholdsOf(r.judgeGroups, r.padEntries);
    // The list stops at the first step not reached, so its size is that step's index counted from
    // 0.
    if (r.thresholds.size() != groups)
        return fail(QStringLiteral("judge step %1 is never entered").arg(r.thresholds.size()));
    for (int i = 0; i < groups; ++i) {
        QList<double> list;
        if (i + 1 < groups) {
            for (const PadEntry& e : r.padEntries) {
                // The upper bound is included. With thresholds 0 and 0.25 and entries at 0.1, 0.25
                // and 0.4, step 0 gets 0.1 and 0.25. Every list but the last thus holds at least
                // the next threshold, which the calls to first() below need.
                if (e.t > r.thresholds[i] && e.t <= r.thresholds[i + 1])
                    list.append(e.t);
            }
        } else {
            for (const PadEntry& e : r.padEntries) {
                if (e.t > r.thresholds[i])
                    list.append(e.t);
            }
            if (!list.isEmpty())
                return fail(QStringLiteral("areas are entered after the end step"));
        }
        r.checkpoints.append(list);
    }

    // Arrows every spacing from the start, the last one at least a spacing
    // short of the end button.
    const double spacing = arrowSpacing();
    QList<double> arrows;
    // The small allowance keeps the last arrow when rounding error would drop it. With a spacing
    // of 10 and a length of 50, arrows stand at 10, 20, 30 and 40.
    for (int k = 1; k * spacing <= length - spacing + 1e-9; ++k)
        arrows.append(k * spacing);
    // A judge step's arrows run up to the first area entered after the step
    // is reached. Every step keeps at least three arrows, and at least two of
    // them lie before each of its checkpoints.
    auto arrowsBefore = [&](double proportion) {
        return static_cast<int>(
            std::count_if(arrows.cbegin(), arrows.cend(), [&](double at) { return at / length < proportion; }));
    };
    // firstArrow[i] is the index of step i's first arrow. The extra element holds the total, so
    // each step ends where the next begins.
    QList<int> firstArrow(groups + 1, 0);
    firstArrow[groups] = arrows.size();
    // The forward pass pushes starts later where needed: if just 2 arrows lie before the
    // checkpoint, step 1 still starts at arrow 3.
    for (int i = 1; i < groups; ++i)
        firstArrow[i] = std::max(arrowsBefore(r.checkpoints[i - 1].first()), firstArrow[i - 1] + kMinArrowsPerGroup);
    // The backward pass pulls starts earlier, from the last step down, so each limit uses a
    // neighbour that is already settled. If the next step starts at 9 the limit is 6; with 7
    // arrows before this step's first checkpoint it drops to 5.
    for (int i = groups - 1; i >= 1; --i) {
        int limit = firstArrow[i + 1] - kMinArrowsPerGroup;
        // The last step has no checkpoints, so first() must not be called on its list.
        if (i + 1 < groups)
            limit = std::min(limit, arrowsBefore(r.checkpoints[i].first()) - 2);
        firstArrow[i] = std::min(firstArrow[i], limit);
    }
    // The two passes can pull against each other on a short path. This test finds steps left with
    // fewer than three arrows.
    for (int i = 1; i <= groups; ++i) {
        if (firstArrow[i] - firstArrow[i - 1] < kMinArrowsPerGroup)
            return fail(QStringLiteral("too few arrows for its judge steps"));
    }
    for (int i = 0; i < groups; ++i) {
        const QList<double> group = arrows.mid(firstArrow[i], firstArrow[i + 1] - firstArrow[i]);
        r.arrowGroups.append(group);
        QList<int> cuts;
        // Counts the group's own arrows before each checkpoint: at 0.1, 0.2 and 0.3 a checkpoint
        // of 0.25 gives 2. As the group is written in reverse, these are the last two in the JSON.
        for (double checkpoint : r.checkpoints[i]) {
            cuts.append(static_cast<int>(
                std::count_if(group.cbegin(), group.cend(), [&](double at) { return at / length < checkpoint; })));
        }
        r.cutIndices.append(cuts);
    }
    r.criticalProportion = criticalProportionOf(path, shape.end);
    *record = r;
    return true;
}

// Returns empty bytes and sets error at the first failure. error must point to a string; summary
// may be null.
QByteArray buildCatalogueJson(QString* error, QStringList* summary)
{
    const QList<SlideShape> shapes = allSlideShapes();
    QHash<QString, QByteArray> written;
    struct Range {
        // Starts inverted, so the first value taken becomes both low and high.
        double low = 1e300;
        double high = -1e300;
        void take(double v)
        {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        QString text() const { return QStringLiteral("%1..%2").arg(low).arg(high); }
    };
    Range groups, entries, entryT, critical, perGroup, perSlide, cuts;

    JsonText json;
    json.beginObject().key(QStringLiteral("slides")).beginObject();
    for (const SlideShape& shape : shapes) {
        QByteArray entry;
        if (!shape.sameAs.isEmpty()) {
            // The shape named in sameAs must come earlier in allSlideShapes. Its bytes are
            // repeated whole, including its start and end, and such copies do not enter the ranges
            // of the summary.
            entry = written.value(shape.sameAs);
            if (entry.isEmpty()) {
                *error = shape.key + QStringLiteral(": its arc was not written before it");
                return {};
            }
        } else {
            SlideRecord record;
            if (!buildSlideRecord(shape, &record, error))
                return {};
            entry = slideEntryJson(shape, record);
            groups.take(record.judgeGroups.size());
            entries.take(record.padEntries.size());
            for (const PadEntry& e : record.padEntries)
                entryT.take(e.t);
            critical.take(record.criticalProportion);
            int arrows = 0;
            for (const QList<double>& g : record.arrowGroups) {
                perGroup.take(g.size());
                arrows += g.size();
            }
            perSlide.take(arrows);
            for (const QList<int>& list : record.cutIndices) {
                for (int c : list)
                    cuts.take(c);
            }
        }
        // Copies are stored under their own key too, so a later shape may refer to one of them.
        written.insert(shape.key, entry);
        json.key(shape.key).raw(entry);
    }
    json.endObject();
    json.key(QStringLiteral("wifi")).beginObject();
    // The keys run from 1w5 to 8w4, the end being four buttons on from the start.
    for (int start = 1; start <= 8; ++start)
        json.key(QString::number(start) + QStringLiteral("w") + QString::number(wrapButton(start + 4)))
            .raw(wifiEntryJson(start));
    json.endObject();
    json.key(QStringLiteral("config")).beginObject().key(QStringLiteral("wifi_need_c")).value(false).endObject();
    json.endObject();
    if (summary) {
        *summary << QStringLiteral("slides %1").arg(shapes.size())
                 << QStringLiteral("judge steps %1").arg(groups.text())
                 << QStringLiteral("pad entries %1").arg(entries.text())
                 << QStringLiteral("pad entry t %1").arg(entryT.text())
                 << QStringLiteral("critical proportion %1").arg(critical.text())
                 << QStringLiteral("arrows per step %1").arg(perGroup.text())
                 << QStringLiteral("arrows per slide %1").arg(perSlide.text())
                 << QStringLiteral("cut indices %1").arg(cuts.text());
    }
    return json.bytes();
}

} // namespace vorlane::slidegen
