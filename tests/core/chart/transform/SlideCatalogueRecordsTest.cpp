// The judge, arrow and pad records of the slide entries.
#include "SlideCatalogueTestSupport.h"

#include "core/chart/transform/SlideData.h"

#include <QRegularExpression>
#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::test;

namespace {

// One spacing is 1/32 of a half circle of radius 240, about 23.562 units, so the 45 degree arc
// between neighbouring buttons holds exactly eight spacings.
const double kArrowSpacing = 240.0 * M_PI / 32.0;

// A value that is no array yields an empty list and an element that is no number yields 0, so a
// missing field shows up in the callers as a wrong size.
QList<double> numbers(const QJsonValue& v)
{
    QList<double> out;
    for (const QJsonValue& n : v.toArray())
        out.append(n.toDouble());
    return out;
}

// Empty inner lists keep their place, because callers index the result by judge step.
QList<QList<double>> numberLists(const QJsonValue& v)
{
    QList<QList<double>> out;
    for (const QJsonValue& list : v.toArray())
        out.append(numbers(list));
    return out;
}

// Names stay in the order of the JSON, so comparing with an expected list checks that order too:
// the second step of 1-3 has to read B2, A2.
QList<QStringList> groupsOf(const QJsonObject& entry)
{
    QList<QStringList> out;
    for (const QJsonValue& g : entry.value(QStringLiteral("judge_sequence")).toArray()) {
        QStringList names;
        for (const QJsonValue& n : g.toArray())
            names.append(n.toString());
        out.append(names);
    }
    return out;
}

struct Pad {
    QString area;
    double t;
};

QList<Pad> padsOf(const QJsonObject& entry)
{
    QList<Pad> out;
    for (const QJsonValue& v : entry.value(QStringLiteral("pad_enter_times")).toArray())
        out.append({ v.toObject().value(QStringLiteral("pad")).toString(),
            v.toObject().value(QStringLiteral("t")).toDouble() });
    return out;
}

int countArrows(const QJsonObject& entry)
{
    int n = 0;
    for (const QJsonValue& segment : entry.value(QStringLiteral("track_arrows")).toArray())
        n += segment.toArray().size();
    return n;
}

// Turns a step into the angle convention of the samples, where y grows downwards. atan2 can return
// -180 when the y difference is a negative zero; folding that to 180 keeps the result in 90 up to
// but not including 450. For 1-3 theta is 67.5, which gives 202.5.
double heading(QPointF from, QPointF to)
{
    double theta = qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x()));
    if (theta <= -180)
        theta += 360;
    return 270.0 - theta;
}

// Smallest difference of two angles in degrees.
double angleGap(double a, double b)
{
    // Headings that differ by a full turn count as equal, and the long way round is folded back:
    // 359 and 1 differ by 358, which becomes 2.
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Length of the straight legs of a cornered shape.
double legLength(const QString& key)
{
    // Measures along the true corner points, which the sampled path may step over. V bends at the
    // button named by its third character, v at the centre, and s and z at two opposite points of
    // radius 98.2. Any other notation would fall into the last branch as if it were z, so call
    // this for cornered shapes only.
    const int start = key.left(1).toInt();
    const int end = key.right(1).toInt();
    const QString notation = notationOf(key);
    QList<QPointF> corners { buttonPosition(start) };
    if (notation == QStringLiteral("V")) {
        corners.append(buttonPosition(key.mid(2, 1).toInt()));
    } else if (notation == QStringLiteral("v")) {
        corners.append(QPointF());
    } else {
        const double first = (start - 1) * 45.0 + 22.5 + (notation == QStringLiteral("s") ? -90.0 : 90.0);
        corners << clockPosition(first, 98.2) << clockPosition(first + 180.0, 98.2);
    }
    corners.append(buttonPosition(end));
    return polylineLength(corners);
}

} // namespace

TEST(SlideCatalogueRecords, OneToThreeIsTheTellingRow)
{
    const QJsonObject e = slideEntry(QStringLiteral("1-3"));
    const QJsonArray samples = e.value(QStringLiteral("samples")).toArray();
    ASSERT_EQ(samples.size(), 193);
    // A straight line has one heading from end to end, here the 202.5 degrees that heading() gives
    // for the line from button 1 to button 3.
    for (const QJsonValue& s : samples)
        EXPECT_EQ(s.toObject().value(QStringLiteral("angle")).toDouble(), 202.5);
    EXPECT_EQ(groupsOf(e),
        (QList<QStringList> {
            { QStringLiteral("A1") }, { QStringLiteral("B2"), QStringLiteral("A2") }, { QStringLiteral("A3") } }));
    QStringList pads;
    for (const Pad& p : padsOf(e))
        pads << QStringLiteral("%1 %2").arg(p.area).arg(p.t);
    EXPECT_EQ(pads.join(QStringLiteral(", ")),
        QStringLiteral("D2 0.191789, E2 0.191789, A2 0.378, B2 0.378, D3 0.622, E3 0.622, A3 0.808211"));
    // A step's threshold is the first entry into one of its areas after the previous threshold: B2
    // or A2 at 0.378, then A3 at 0.808211. The first step starts at 0.
    EXPECT_EQ(numbers(e.value(QStringLiteral("track_thresholds"))), (QList<double> { 0.0, 0.378, 0.808211 }));
    // The entries are split at the thresholds. The four up to and including 0.378 belong to step 0
    // and the three up to 0.808211 to step 1, which leaves none for the last step.
    EXPECT_EQ(numberLists(e.value(QStringLiteral("track_checkpoints"))),
        (QList<QList<double>> { { 0.191789, 0.191789, 0.378, 0.378 }, { 0.622, 0.622, 0.808211 }, {} }));
    // Each cut index counts the arrows of its own segment that lie before the checkpoint. 0.191789
    // of 339.411 is 65.1 units, or 2.76 spacings, hence 2. At 0.622 there are 8 arrows behind, of
    // which 3 belong to the first segment, hence 5.
    EXPECT_EQ(numberLists(e.value(QStringLiteral("track_cut_indices"))),
        (QList<QList<double>> { { 2, 2, 3, 3 }, { 5, 5, 5 }, {} }));
    const QJsonArray arrows = e.value(QStringLiteral("track_arrows")).toArray();
    ASSERT_EQ(arrows.size(), 3);
    EXPECT_EQ(arrows[0].toArray().size(), 3);
    EXPECT_EQ(arrows[1].toArray().size(), 5);
    EXPECT_EQ(arrows[2].toArray().size(), 5);
    // Arrow rotation is the path heading less 90 degrees: 202.5 - 90 = 112.5.
    for (const QJsonValue& segment : arrows) {
        for (const QJsonValue& a : segment.toArray())
            EXPECT_EQ(a.toObject().value(QStringLiteral("rotation")).toDouble(), 112.5);
    }
    EXPECT_EQ(e.value(QStringLiteral("critical_proportion")).toDouble(), 0.808047);
    EXPECT_FALSE(e.value(QStringLiteral("is_l")).toBool());
    EXPECT_FALSE(e.value(QStringLiteral("is_special_l")).toBool());
}

TEST(SlideCatalogueRecords, StatedFiguresOfOtherEntries)
{
    const QJsonObject oneFive = slideEntry(QStringLiteral("1-5"));
    QList<int> groups;
    for (const QJsonValue& segment : oneFive.value(QStringLiteral("track_arrows")).toArray())
        groups.append(segment.toArray().size());
    // These are 19 arrows in all. They reach 447.7 of the 480 units, so the last one stays more
    // than one spacing short of the end button.
    EXPECT_EQ(groups, (QList<int> { 3, 4, 5, 3, 4 }));
    EXPECT_NEAR(polylineLength(pointsOf(oneFive.value(QStringLiteral("samples")).toArray())), 480.0, 1e-4);
    EXPECT_NEAR(polylineLength(pointsOf(slideEntry(QStringLiteral("5-7")).value(QStringLiteral("samples")).toArray())),
        339.411, 1e-3);

    EXPECT_EQ(groupsOf(slideEntry(QStringLiteral("3-5"))),
        (QList<QStringList> {
            { QStringLiteral("A3") }, { QStringLiteral("A4"), QStringLiteral("B4") }, { QStringLiteral("A5") } }));
    // The path turns at button 3 and ends at button 5, four steps from its start, and that end is
    // what sets the special flag beside the plain one.
    const QJsonObject special = slideEntry(QStringLiteral("1V35"));
    EXPECT_EQ(groupsOf(special).size(), 5);
    EXPECT_TRUE(special.value(QStringLiteral("is_l")).toBool());
    EXPECT_TRUE(special.value(QStringLiteral("is_special_l")).toBool());
    EXPECT_FALSE(slideEntry(QStringLiteral("1-4")).value(QStringLiteral("is_l")).toBool());
    EXPECT_EQ(
        pointsOf(slideEntry(QStringLiteral("1-3")).value(QStringLiteral("real_path_samples")).toArray()).size(), 257);
}

TEST(SlideCatalogueRecords, LFlagsMarkTheVShapes)
{
    const QJsonObject all = vorlane::simai::slideDataJson().value(QStringLiteral("slides")).toObject();
    int l = 0;
    int special = 0;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        const bool isV = notationOf(it.key()) == QStringLiteral("V");
        EXPECT_EQ(e.value(QStringLiteral("is_l")).toBool(), isV) << qPrintable(it.key());
        // Adding 8 before the second modulo keeps the result in 0 to 7, since % keeps the sign in
        // C++: from 8 to 4 gives -4 and then 4.
        const int startToEnd = ((it.key().right(1).toInt() - it.key().left(1).toInt()) % 8 + 8) % 8;
        EXPECT_EQ(e.value(QStringLiteral("is_special_l")).toBool(), isV && startToEnd == 4) << qPrintable(it.key());
        l += e.value(QStringLiteral("is_l")).toBool();
        special += e.value(QStringLiteral("is_special_l")).toBool();
    }
    // Eight pairs of turn and end for each of eight start buttons make 64. Two of those pairs end
    // opposite the start, which makes 16.
    EXPECT_EQ(l, 64);
    EXPECT_EQ(special, 16);
}

// The rules every slide entry follows, and how its records hang together.
TEST(SlideCatalogueRecords, EveryEntryKeepsTheRules)
{
    // Judge steps use A, B and C areas only, while pad entries may also name D and E. The entries
    // of D2 and E2 on 1-3 therefore make checkpoints but can never set a threshold.
    const QRegularExpression judgeName(QStringLiteral("^(A[1-8]|B[1-8]|C)$"));
    const QRegularExpression padName(QStringLiteral("^([ABDE][1-8]|C)$"));
    const QJsonObject all = vorlane::simai::slideDataJson().value(QStringLiteral("slides")).toObject();
    ASSERT_EQ(all.size(), 608);
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString key = it.key();
        SCOPED_TRACE(qPrintable(key));
        const QJsonObject e = it.value().toObject();
        const int start = key.left(1).toInt();
        const int end = key.right(1).toInt();
        EXPECT_EQ(e.size(), 13);

        // Paths: equal steps from button to button, headings along the path.
        const QJsonArray sampleArray = e.value(QStringLiteral("samples")).toArray();
        const QList<QPointF> samples = pointsOf(sampleArray);
        const QList<QPointF> real = pointsOf(e.value(QStringLiteral("real_path_samples")).toArray());
        // These sizes are asserted because the code below indexes into both paths. A failed ASSERT
        // leaves the whole test, so the keys after it go unchecked.
        ASSERT_EQ(samples.size(), 193);
        ASSERT_EQ(real.size(), 257);
        for (const QList<QPointF>& path : { samples, real }) {
            EXPECT_LT(distance(path.first(), buttonPosition(start)), 1e-5);
            EXPECT_LT(distance(path.last(), buttonPosition(end)), 1e-5);
        }
        const double length = polylineLength(real);
        // The coarser path of 192 steps cuts corners and curves more than the one of 256 steps, so
        // the two lengths agree only roughly.
        EXPECT_NEAR(polylineLength(samples), length, 2.5);
        const double stepLength = distance(real[0], real[1]);
        // Only an upper bound holds here, because the step that spans a corner is a chord and
        // comes out shorter than the first step.
        for (int i = 1; i < real.size(); ++i)
            EXPECT_LE(distance(real[i - 1], real[i]), stepLength + 1e-4);
        for (int i = 0; i < samples.size(); ++i) {
            const double angle = sampleArray[i].toObject().value(QStringLiteral("angle")).toDouble();
            EXPECT_GE(angle, 90.0);
            EXPECT_LT(angle, 450.0);
            // At a corner the heading is that of one of the two legs.
            const double before = i > 0 ? heading(samples[i - 1], samples[i]) : heading(samples[0], samples[1]);
            const double after = i + 1 < samples.size() ? heading(samples[i], samples[i + 1]) : before;
            EXPECT_LT(std::min(angleGap(angle, before), angleGap(angle, after)), 2.0) << "sample " << i;
        }

        // Judge steps.
        const QList<QStringList> groups = groupsOf(e);
        ASSERT_GE(groups.size(), 2);
        EXPECT_LE(groups.size(), 12);
        EXPECT_EQ(groups.first(), QStringList { QStringLiteral("A%1").arg(start) });
        EXPECT_EQ(groups.last(), QStringList { QStringLiteral("A%1").arg(end) });
        for (const QStringList& g : groups) {
            EXPECT_TRUE(g.size() == 1 || g.size() == 2);
            for (const QString& name : g)
                EXPECT_TRUE(judgeName.match(name).hasMatch()) << qPrintable(name);
        }

        // Pad entries: ascending, closing on the end button.
        const QList<Pad> pads = padsOf(e);
        ASSERT_GE(pads.size(), 2);
        EXPECT_LE(pads.size(), 16);
        EXPECT_EQ(pads.last().area, QStringLiteral("A%1").arg(end));
        for (int i = 0; i < pads.size(); ++i) {
            EXPECT_TRUE(padName.match(pads[i].area).hasMatch()) << qPrintable(pads[i].area);
            EXPECT_GE(pads[i].t, 0.0376);
            EXPECT_LE(pads[i].t, 0.9624);
            // Equal times are allowed, since a path can enter two pads at once, as with D2 and E2
            // on 1-3.
            if (i > 0) {
                EXPECT_LE(pads[i - 1].t, pads[i].t);
            }
        }

        // Thresholds and checkpoints follow from the steps and the entries.
        const QList<double> thresholds = numbers(e.value(QStringLiteral("track_thresholds")));
        ASSERT_EQ(thresholds.size(), groups.size());
        EXPECT_EQ(thresholds.first(), 0.0);
        // Rebuilds each threshold by a forward scan of the entries. The comparison is strict, so
        // an entry made at the previous threshold cannot serve two steps. If no entry fits, first
        // stays -1 and the comparison fails.
        for (int i = 1; i < groups.size(); ++i) {
            double first = -1;
            for (const Pad& p : pads) {
                if (p.t > thresholds[i - 1] && groups[i].contains(p.area)) {
                    first = p.t;
                    break;
                }
            }
            EXPECT_EQ(thresholds[i], first) << "step " << i;
        }
        const QList<QList<double>> checkpoints = numberLists(e.value(QStringLiteral("track_checkpoints")));
        ASSERT_EQ(checkpoints.size(), groups.size());
        // Each step owns the entries after its threshold up to and including the next one. The
        // last step has no upper limit and would collect whatever is left.
        for (int i = 0; i < groups.size(); ++i) {
            QList<double> expected;
            for (const Pad& p : pads) {
                if (p.t > thresholds[i] && (i + 1 == groups.size() || p.t <= thresholds[i + 1]))
                    expected.append(p.t);
            }
            EXPECT_EQ(checkpoints[i], expected) << "step " << i;
        }
        // The final threshold is the entry into the end button, and nothing may be entered after
        // it.
        EXPECT_TRUE(checkpoints.last().isEmpty());

        // Arrows: one segment per step, each listed from its far end back,
        // every spacing along the path from the start; the rotation follows
        // the path.
        const QJsonArray segments = e.value(QStringLiteral("track_arrows")).toArray();
        ASSERT_EQ(segments.size(), groups.size());
        const int arrowCount = countArrows(e);
        // The shortest arc, such as 1>2, is 8 spacings long and holds 7 arrows before its end. A
        // full circle is 64 spacings long and holds at most 63.
        EXPECT_GE(arrowCount, 7);
        EXPECT_LE(arrowCount, 63);
        const QList<QList<double>> cuts = numberLists(e.value(QStringLiteral("track_cut_indices")));
        ASSERT_EQ(cuts.size(), groups.size());
        int index = 0;
        double along = 0;
        // The polyline of the real path cuts corners, so distances measured on
        // it fall short by up to a step at the corners of v, V, s and z.
        const QString notation = notationOf(key);
        const bool cornered = notation == QStringLiteral("V") || notation == QStringLiteral("s")
            || notation == QStringLiteral("z") || notation == QStringLiteral("v");
        const double cornerAllowance = cornered ? 2 * stepLength : 0.1;
        // Pad times are fractions of the true length, so cornered shapes need the sum of their
        // legs instead of the shortened polyline.
        const double trueLength = cornered ? legLength(key) : length;
        for (int s = 0; s < segments.size(); ++s) {
            const QJsonArray segment = segments[s].toArray();
            EXPECT_GE(segment.size(), 3);
            EXPECT_LE(segment.size(), 9);
            QList<double> positions;
            // Walking a segment backwards visits its arrows in path order. index and along run on
            // across segments and are not reset.
            for (int k = segment.size() - 1; k >= 0; --k) {
                const QJsonObject arrow = segment[k].toObject();
                const QPointF p(
                    arrow.value(QStringLiteral("x")).toDouble(), arrow.value(QStringLiteral("y")).toDouble());
                // The search starts at the previous arrow, so on a path that crosses itself the
                // position can only move forward.
                along = distanceAlong(real, p, along);
                ++index;
                EXPECT_NEAR(along, index * kArrowSpacing, cornerAllowance) << "arrow " << index;
                // The position comes from the arrow's number, not from the measured distance,
                // which keeps the corner error out of the cut counts below.
                positions.append(index * kArrowSpacing / trueLength);
                const double rotation = arrow.value(QStringLiteral("rotation")).toDouble();
                EXPECT_GE(rotation, -180.0);
                EXPECT_LE(rotation, 180.0);
                // Next to a corner the arrow may take the heading of either leg.
                const int i = std::clamp(static_cast<int>(along / stepLength), 1, static_cast<int>(real.size()) - 3);
                // The clamp above keeps i between 1 and 254 for 257 points, so real[j + 1] stays
                // within the path for all three steps tried.
                double gap = 360;
                for (int j = i - 1; j <= i + 1; ++j)
                    gap = std::min(gap, angleGap(rotation + 90.0, heading(real[j], real[j + 1])));
                EXPECT_LT(gap, 2.0) << "arrow " << index;
            }
            // positions holds this segment's arrows only, so the counts start again at 0 with
            // every step.
            ASSERT_EQ(cuts[s].size(), checkpoints[s].size());
            for (int j = 0; j < checkpoints[s].size(); ++j) {
                // Measured positions are good to about 1e-4 of the path, so
                // an arrow that close to the checkpoint may count either way.
                auto before = [&](double margin) {
                    return static_cast<int>(std::count_if(positions.cbegin(), positions.cend(),
                        [&](double t) { return t < checkpoints[s][j] + margin; }));
                };
                EXPECT_GE(cuts[s][j], before(-1e-4)) << "step " << s << " checkpoint " << j;
                EXPECT_LE(cuts[s][j], before(1e-4)) << "step " << s << " checkpoint " << j;
                EXPECT_GE(cuts[s][j], 2);
                EXPECT_LE(cuts[s][j], 9);
            }
        }
        // Between one and two spacings stay free before the end button: 1-3 has 13 arrows and
        // 339.411 - 306.305 = 33.1 units left. The lower bound gives way by the corner allowance
        // because length itself is measured short there.
        EXPECT_GT(length - index * kArrowSpacing, kArrowSpacing - cornerAllowance);
        EXPECT_LT(length - index * kArrowSpacing, 2 * kArrowSpacing + 0.1);

        const double critical = e.value(QStringLiteral("critical_proportion")).toDouble();
        // The limits have four decimals, so the value is rounded to four before comparing; 0.53466
        // would still pass as 0.5347.
        EXPECT_GE(std::round(critical * 1e4) / 1e4, 0.5347);
        EXPECT_LE(std::round(critical * 1e4) / 1e4, 0.9418);
    }
}
