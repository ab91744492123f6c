// The wifi entries of the catalogue.
#include "SlideCatalogueTestSupport.h"

#include "core/chart/transform/SlideData.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::test;

namespace {

// Area names of the fan from button 1, turned to the fan from `start`.
QString turned(const QString& name, int start)
{
    // The centre has no number to turn. Without this return, "C" would go through toInt as 0 and
    // come back as "C0" for start 1.
    if (name == QStringLiteral("C"))
        return name;
    // Button numbers run from 1 to 8, so the shift is taken modulo 8 on a zero-based number and
    // then moved back up by one. For start 2, "B8" gives (8 + 2 - 2) % 8 + 1 = 1, so "B1"; for
    // start 1 each name stays as it is.
    const int n = (name.mid(1).toInt() + start - 2) % 8 + 1;
    return name.left(1) + QString::number(n);
}

// Keeps the order of the group, so comparisons built on it fail when the same areas are listed in
// another order.
QStringList names(const QJsonArray& group)
{
    QStringList out;
    for (const QJsonValue& v : group)
        out.append(v.toString());
    return out;
}

} // namespace

TEST(SlideCatalogueWifi, FanFromButtonOne)
{
    // This entry is the reference for the other fans: its areas are spelled out here, and the next
    // test derives the rest from it by turning the names.
    const QJsonObject e = wifiEntry(QStringLiteral("1w5"));
    QStringList pads;
    // Each pad becomes "name time" text. arg() writes a double with six significant digits by
    // default, so times such as 0.823636 are compared at that precision, not bit for bit.
    for (const QJsonValue& v : e.value(QStringLiteral("pad_enter_times")).toArray())
        pads << QStringLiteral("%1 %2").arg(v[QStringLiteral("pad")].toString()).arg(v[QStringLiteral("t")].toDouble());
    EXPECT_EQ(pads.join(QStringLiteral(", ")),
        QStringLiteral("E1 0.191789, B1 0.191789, E2 0.191789, B2 0.31, B8 0.31, C 0.4, B3 0.5, B7 0.5, B4 0.618, "
                       "B6 0.618, B5 0.666, E5 0.75, E6 0.75, A4 0.823636, D5 0.823636, A5 0.823636, D6 0.823636, "
                       "A6 0.823636"));
    const QJsonArray lanes = e.value(QStringLiteral("tri_judge_sequence")).toArray();
    ASSERT_EQ(lanes.size(), 3);
    // One list of steps per lane, each step being a group of areas. All three lanes begin at A1;
    // the middle one runs through C, the outer two through the B areas on either side.
    const QList<QStringList> expected[] = {
        { { QStringLiteral("A1") }, { QStringLiteral("B2") }, { QStringLiteral("B3") },
            { QStringLiteral("D5"), QStringLiteral("A4") } },
        { { QStringLiteral("A1") }, { QStringLiteral("B1") }, { QStringLiteral("C") },
            { QStringLiteral("A5"), QStringLiteral("B5") } },
        { { QStringLiteral("A1") }, { QStringLiteral("B8") }, { QStringLiteral("B7") },
            { QStringLiteral("D6"), QStringLiteral("A6") } },
    };
    for (int lane = 0; lane < 3; ++lane) {
        QList<QStringList> steps;
        for (const QJsonValue& g : lanes[lane].toArray())
            steps.append(names(g.toArray()));
        EXPECT_EQ(steps, expected[lane]) << "lane " << lane;
    }
}

TEST(SlideCatalogueWifi, EveryFanKeepsTheRules)
{
    // Indexed by start - 1, falling by 45 degrees per start. After -90 the next value is written
    // 225 rather than -135, and since the comparison below is exact, an equivalent angle would not
    // pass.
    const double rotations[] = { -45, -90, 225, 180, 135, 90, 45, 0 };
    const QJsonObject one = wifiEntry(QStringLiteral("1w5"));
    for (int start = 1; start <= 8; ++start) {
        // The end is the opposite button, wrapped to 1 to 8: start 1 gives 5, start 5 gives 8 % 8
        // + 1 = 1, and start 8 gives 4, hence the key "8w4".
        const int end = (start + 3) % 8 + 1;
        const QString key = QStringLiteral("%1w%2").arg(start).arg(end);
        SCOPED_TRACE(qPrintable(key));
        const QJsonObject e = wifiEntry(key);
        // QJsonObject::keys() returns the keys sorted, so this list has to stay in alphabetical
        // order. A key added to the entries must be added here as well.
        EXPECT_EQ(e.keys(),
            (QStringList { QStringLiteral("critical_proportion"), QStringLiteral("di_real_path_samples"),
                QStringLiteral("end"), QStringLiteral("lane_samples"), QStringLiteral("pad_enter_times"),
                QStringLiteral("start"), QStringLiteral("track_arrows"), QStringLiteral("track_checkpoints"),
                QStringLiteral("track_thresholds"), QStringLiteral("tri_judge_sequence") }));
        EXPECT_EQ(e.value(QStringLiteral("start")).toInt(), start);
        EXPECT_EQ(e.value(QStringLiteral("end")).toInt(), end);

        // Three straight lanes to the buttons around the end, one heading each.
        const QJsonArray lanes = e.value(QStringLiteral("lane_samples")).toArray();
        // The size checks use ASSERT because the code after them indexes the arrays. A failure
        // leaves the whole test, so the fans of later starts are not looked at in that run.
        ASSERT_EQ(lanes.size(), 3);
        for (int lane = 0; lane < 3; ++lane) {
            const QJsonArray samples = lanes[lane].toArray();
            const QList<QPointF> points = pointsOf(samples);
            ASSERT_EQ(points.size(), 193);
            // The lanes aim at end - 1, end and end + 1 without wrapping: end 1 asks for button 0
            // and end 8 for button 9. The helper therefore has to take 0 as button 8 and 9 as
            // button 1.
            const QPointF target = buttonPosition(end - 1 + lane);
            EXPECT_LT(distance(points.first(), buttonPosition(start)), 1e-5);
            EXPECT_LT(distance(points.last(), target), 1e-5);
            // A polyline is as long as the direct distance between its ends only if it neither
            // bends nor doubles back, so this one comparison shows that the lane is straight.
            EXPECT_NEAR(polylineLength(points), distance(buttonPosition(start), target), 1e-3);
            const double angle = samples[0].toObject().value(QStringLiteral("angle")).toDouble();
            for (const QJsonValue& s : samples)
                EXPECT_EQ(s.toObject().value(QStringLiteral("angle")).toDouble(), angle);
        }

        // Eleven arrows on the middle lane, listed from the start side.
        const QJsonArray segments = e.value(QStringLiteral("track_arrows")).toArray();
        ASSERT_EQ(segments.size(), 4);
        const int sizes[] = { 2, 3, 3, 3 };
        const QList<QPointF> middle = pointsOf(lanes[1].toArray());
        // Both counters live outside the segment loop on purpose: image indexes run on from 0 to
        // 10 across the four segments, and each arrow must lie farther along than the one before
        // it, even when that one closed the previous segment.
        int image = 0;
        double along = 0;
        for (int s = 0; s < 4; ++s) {
            const QJsonArray segment = segments[s].toArray();
            ASSERT_EQ(segment.size(), sizes[s]);
            for (const QJsonValue& v : segment) {
                const QJsonObject arrow = v.toObject();
                EXPECT_EQ(arrow.value(QStringLiteral("image_index")).toInt(), image++);
                EXPECT_EQ(arrow.value(QStringLiteral("rotation")).toDouble(), rotations[start - 1]);
                const QPointF p(
                    arrow.value(QStringLiteral("x")).toDouble(), arrow.value(QStringLiteral("y")).toDouble());
                const double at = distanceAlong(middle, p, along);
                EXPECT_GT(at, along);
                // The middle lane joins opposite buttons, and 480 has to be its full length for
                // this fraction to hold. An arrow found at 120 must sit a quarter of the way from
                // the first point to the last, which also rules out arrows lying beside the lane.
                EXPECT_LT(distance(middle.first() + (middle.last() - middle.first()) * (at / 480.0), p), 1e-4);
                along = at;
            }
        }

        // These values do not depend on the start button, so all eight fans must carry the same
        // numbers.
        EXPECT_EQ(e.value(QStringLiteral("track_thresholds")).toArray(), (QJsonArray { 1.0, 0.191789, 0.5, 0.666 }));
        EXPECT_EQ(e.value(QStringLiteral("critical_proportion")).toDouble(), 0.8371296141712933);
        const QJsonArray pads = e.value(QStringLiteral("pad_enter_times")).toArray();
        ASSERT_EQ(pads.size(), 18);
        const QJsonArray checkpoints = e.value(QStringLiteral("track_checkpoints")).toArray();
        ASSERT_EQ(checkpoints.size(), 4);
        for (int i = 0; i < 18; ++i) {
            const QJsonObject pad = pads[i].toObject();
            // Turning the fan renames the areas but changes neither their order nor their times,
            // so pads are matched by index. The pass for start 1 has already asserted 18 pads on
            // this same reference entry.
            const QJsonObject fromOne = one.value(QStringLiteral("pad_enter_times")).toArray()[i].toObject();
            EXPECT_EQ(pad.value(QStringLiteral("pad")).toString(),
                turned(fromOne.value(QStringLiteral("pad")).toString(), start));
            EXPECT_EQ(pad.value(QStringLiteral("t")), fromOne.value(QStringLiteral("t")));
            EXPECT_EQ(checkpoints[0].toArray()[i], pad.value(QStringLiteral("t")));
        }
        // The first segment holds all the pad times; the other three keep an empty array, so that
        // there are still four checkpoint lists beside the four arrow segments.
        for (int i = 1; i < 4; ++i)
            EXPECT_TRUE(checkpoints[i].toArray().isEmpty());

        const QJsonArray lanesJudged = e.value(QStringLiteral("tri_judge_sequence")).toArray();
        ASSERT_EQ(lanesJudged.size(), 3);
        for (int lane = 0; lane < 3; ++lane) {
            const QJsonArray steps = lanesJudged[lane].toArray();
            const QJsonArray oneSteps = one.value(QStringLiteral("tri_judge_sequence")).toArray()[lane].toArray();
            ASSERT_EQ(steps.size(), 4);
            for (int s = 0; s < 4; ++s) {
                QStringList expected;
                // The areas are turned one by one in their listed order, so the order inside a
                // step must match the reference too.
                for (const QString& n : names(oneSteps[s].toArray()))
                    expected.append(turned(n, start));
                EXPECT_EQ(names(steps[s].toArray()), expected);
            }
        }

        // Two judge paths to the ring either side of the end, left one first.
        const QJsonArray judgePaths = e.value(QStringLiteral("di_real_path_samples")).toArray();
        ASSERT_EQ(judgePaths.size(), 2);
        // Buttons sit halfway between multiples of 45 degrees. End 5 gives 4 * 45 + 22.5 = 202.5,
        // so the two targets lie at 180 and 225.
        const double endClock = (end - 1) * 45.0 + 22.5;
        QList<QPointF> targets { clockPosition(endClock - 22.5, 240), clockPosition(endClock + 22.5, 240) };
        // The catalogue orders the paths by x, not by clock angle. Going clockwise, x grows in one
        // half of the ring and shrinks in the other, so the pair needs swapping for some ends
        // only.
        if (targets[1].x() < targets[0].x())
            std::swap(targets[0], targets[1]);
        for (int i = 0; i < 2; ++i) {
            const QList<QPointF> path = pointsOf(judgePaths[i].toArray());
            ASSERT_EQ(path.size(), 257);
            EXPECT_LT(distance(path.first(), buttonPosition(start)), 1e-5);
            EXPECT_LT(distance(path.last(), targets[i]), 1e-5);
            EXPECT_NEAR(polylineLength(path), distance(path.first(), path.last()), 1e-3);
        }
    }
}

// The parsed document cannot tell -0 from 0, so the sign of the last fan's
// rotation is checked in the resource text.
TEST(SlideCatalogueWifi, LastFanRotationIsNegativeZero)
{
    QFile file(QStringLiteral(":/data/slide_data.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The search works on raw text and expects no space around the colon. Writing the resource
    // with other spacing would break this test although the parsed data stayed the same.
    const qsizetype at = text.indexOf("\"8w4\":");
    ASSERT_GE(at, 0);
    // Starting from the key's position skips the arrows of earlier entries.
    const qsizetype arrows = text.indexOf("\"track_arrows\":", at);
    ASSERT_GE(arrows, 0);
    // Cuts the text at the first closing brace, which leaves just the first arrow's object to look
    // at.
    const QByteArray firstArrow = text.mid(arrows, text.indexOf('}', arrows) - arrows);
    // The trailing comma makes the number end there, so -0.5 would not match. It also means that
    // another key has to follow the rotation.
    EXPECT_TRUE(firstArrow.contains("\"rotation\":-0,")) << firstArrow.constData();
}
