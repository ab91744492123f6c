// The catalogue's keys and the paths of its shapes.
#include "SlideCatalogueTestSupport.h"

#include "core/chart/transform/SlideData.h"

#include <QMap>
#include <QSet>
#include <QtMath>
#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::test;

namespace {

QJsonObject slides()
{
    return vorlane::simai::slideDataJson().value(QStringLiteral("slides")).toObject();
}

// Clockwise steps from one button to another, 0 to 7. From 7 to 2 the difference is -5, which the
// added 8 turns into 3.
int step(int from, int to)
{
    return ((to - from) % 8 + 8) % 8;
}

QList<QPointF> samplesOf(const QString& key)
{
    return pointsOf(slideEntry(key).value(QStringLiteral("samples")).toArray());
}

// Looks at the points only, not at the lines between them, so a path reaches radius 0 only if a
// sample lies on the centre. An empty list returns 1e9.
double minRadius(const QList<QPointF>& points)
{
    double r = 1e9;
    for (QPointF p : points)
        r = std::min(r, std::hypot(p.x(), p.y()));
    return r;
}

// Signed turn of the path around a centre, in degrees (clockwise positive).
double turnAround(const QList<QPointF>& points, QPointF centre)
{
    double total = 0;
    // Each difference is folded into -180 to 180, so crossing the top does not count as a jump:
    // from 350 to 10 is -340, which becomes 20. Adding the differences lets a full circle come out
    // as 360 and not 0. This needs steps that turn less than half a circle around the centre.
    for (int i = 1; i < points.size(); ++i) {
        double d = clockAngleOf(points[i], centre) - clockAngleOf(points[i - 1], centre);
        if (d > 180)
            d -= 360;
        if (d < -180)
            d += 360;
        total += d;
    }
    return total;
}

// The samples run straight through the given corners: each corner
// lies within half a sample step of the path, and the path is no longer than
// the legs (sampling cuts each corner by less than a step).
void expectCorners(const QList<QPointF>& path, const QList<QPointF>& corners)
{
    double legs = 0;
    for (int i = 1; i < corners.size(); ++i)
        legs += distance(corners[i - 1], corners[i]);
    const double length = polylineLength(path);
    // The corners include both ends, so corners.size() - 2 of them are bends and each may cost up
    // to one step of length. The lower bound is strict and needs at least one bend to leave room.
    const double step = legs / (path.size() - 1);
    EXPECT_LE(length, legs + 1e-3);
    EXPECT_GT(length, legs - step * (corners.size() - 2));
    const double halfStep = step / 2 + 1e-3;
    for (QPointF corner : corners) {
        double nearest = 1e9;
        for (QPointF p : path)
            nearest = std::min(nearest, distance(p, corner));
        EXPECT_LE(nearest, halfStep);
    }
}

} // namespace

TEST(SlideCatalogueShapes, TopLevelHoldsSlidesWifiAndConfig)
{
    const QJsonObject& doc = vorlane::simai::slideDataJson();
    // QJsonObject returns its keys sorted, so the expected lists are in sorted order as well.
    EXPECT_EQ(doc.keys(), (QStringList { QStringLiteral("config"), QStringLiteral("slides"), QStringLiteral("wifi") }));
    EXPECT_EQ(
        doc.value(QStringLiteral("config")).toObject(), (QJsonObject { { QStringLiteral("wifi_need_c"), false } }));
    EXPECT_EQ(slides().size(), 608);
    QStringList wifiKeys = doc.value(QStringLiteral("wifi")).toObject().keys();
    EXPECT_EQ(wifiKeys,
        (QStringList { QStringLiteral("1w5"), QStringLiteral("2w6"), QStringLiteral("3w7"), QStringLiteral("4w8"),
            QStringLiteral("5w1"), QStringLiteral("6w2"), QStringLiteral("7w3"), QStringLiteral("8w4") }));
}

// Which end buttons (as clockwise steps from the start) each notation has, for
// every start button; "V" is counted by turn and end steps.
TEST(SlideCatalogueShapes, EveryNotationHasExactlyItsButtonPairs)
{
    const QMap<QString, QSet<int>> endSteps {
        { QStringLiteral("-"), { 2, 3, 4, 5, 6 } },
        { QStringLiteral("^"), { 1, 2, 3, 5, 6, 7 } },
        { QStringLiteral(">"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("<"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("v"), { 0, 1, 2, 3, 5, 6, 7 } },
        { QStringLiteral("p"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("q"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("pp"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("qq"), { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { QStringLiteral("s"), { 4 } },
        { QStringLiteral("z"), { 4 } },
    };
    // Each pair holds the steps from the start to the turn and from the start to the end. A turn 2
    // steps on is mirrored by one 6 steps on: 2 and 5 becomes 6 and 3.
    const QSet<QPair<int, int>> lSteps { { 2, 4 }, { 2, 5 }, { 2, 6 }, { 2, 7 }, { 6, 1 }, { 6, 2 }, { 6, 3 },
        { 6, 4 } };
    QMap<QString, int> perNotation;
    const QJsonObject all = slides();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString key = it.key();
        const QString notation = notationOf(key);
        ++perNotation[notation];
        const int start = key.left(1).toInt();
        const int end = key.right(1).toInt();
        const QJsonObject entry = it.value().toObject();
        EXPECT_EQ(entry.value(QStringLiteral("start")).toInt(), start) << qPrintable(key);
        EXPECT_EQ(entry.value(QStringLiteral("end")).toInt(), end) << qPrintable(key);
        if (notation == QStringLiteral("V")) {
            const int turn = key.mid(2, 1).toInt();
            EXPECT_TRUE(lSteps.contains({ step(start, turn), step(start, end) })) << qPrintable(key);
        } else {
            // Looking up an unknown notation in the constant map would give an empty set, so the
            // ASSERT stops here and names the key instead.
            ASSERT_TRUE(endSteps.contains(notation)) << qPrintable(key);
            EXPECT_TRUE(endSteps[notation].contains(step(start, end))) << qPrintable(key);
        }
    }
    // Together with the membership checks above, the counts show that no pair is left out: "-" has
    // 5 end steps for 8 starts, which makes 40 distinct keys.
    const QMap<QString, int> expected { { QStringLiteral("-"), 40 }, { QStringLiteral("^"), 48 },
        { QStringLiteral(">"), 64 }, { QStringLiteral("<"), 64 }, { QStringLiteral("v"), 56 },
        { QStringLiteral("p"), 64 }, { QStringLiteral("q"), 64 }, { QStringLiteral("pp"), 64 },
        { QStringLiteral("qq"), 64 }, { QStringLiteral("s"), 8 }, { QStringLiteral("z"), 8 },
        { QStringLiteral("V"), 64 } };
    EXPECT_EQ(perNotation, expected);

    for (const char* present : { "1>1", "1<1", "1p1", "1q1", "1pp1", "1qq1", "1v1", "1V35", "1V75", "8V64" })
        EXPECT_TRUE(all.contains(QString::fromLatin1(present))) << present;
    // 1V32 and 1V76 turn at permitted buttons but end at steps 1 and 5, which do not go with those
    // turns. 1w5 does exist, but in the wifi section.
    for (const char* absent : { "1-1", "1^1", "1-2", "1v5", "1^5", "1s4", "1V32", "1V76", "1w5" })
        EXPECT_FALSE(all.contains(QString::fromLatin1(absent))) << absent;
}

TEST(SlideCatalogueShapes, CaretCopiesTheShorterArc)
{
    int asLeft = 0;
    int asRight = 0;
    for (int start = 1; start <= 8; ++start) {
        for (int s : { 1, 2, 3, 5, 6, 7 }) {
            // Wraps the end button into 1 to 8: start 7 and 3 steps give 9 % 8 + 1 = 2.
            const int end = (start + s - 1) % 8 + 1;
            const QString tail = QString::number(end);
            const QJsonObject caret = slideEntry(QString::number(start) + QStringLiteral("^") + tail);
            const QJsonObject right = slideEntry(QString::number(start) + QStringLiteral(">") + tail);
            const QJsonObject left = slideEntry(QString::number(start) + QStringLiteral("<") + tail);
            // Arc length on the ring the shorter way round. For s = 6 that is 2 steps, or 90
            // degrees, about 377 units.
            const double shorter = 240.0 * qDegreesToRadians(45.0 * std::min(s, 8 - s));
            // If the caret equals neither arc, this picks the left one and the ASSERT below fails.
            const QJsonObject& same = caret == right ? right : left;
            ASSERT_EQ(caret, same) << start << "^" << end;
            ++(caret == right ? asRight : asLeft);
            EXPECT_NEAR(polylineLength(pointsOf(same.value(QStringLiteral("samples")).toArray())), shorter, 0.01);
        }
    }
    // ">" runs clockwise from buttons 7, 8, 1 and 2 and the other way from 3 to 6. The shorter arc
    // is therefore ">" for 4 starts in each direction, with 3 end steps each, which makes 24.
    EXPECT_EQ(asLeft, 24);
    EXPECT_EQ(asRight, 24);
    EXPECT_EQ(slideEntry(QStringLiteral("1^3")), slideEntry(QStringLiteral("1>3")));
    EXPECT_EQ(slideEntry(QStringLiteral("1^7")), slideEntry(QStringLiteral("1<7")));
}

TEST(SlideCatalogueShapes, ButtonsSitOnTheRing)
{
    const QList<QPointF> oneThree = samplesOf(QStringLiteral("1-3"));
    // Button 1 stands 22.5 degrees right of the top: x is 240 times the sine and y is minus 240
    // times the cosine, because y grows downwards.
    EXPECT_NEAR(oneThree.first().x(), 91.844, 5e-4);
    EXPECT_NEAR(oneThree.first().y(), -221.731, 5e-4);
    EXPECT_NEAR(oneThree.last().x(), 221.731, 5e-4);
    EXPECT_NEAR(oneThree.last().y(), 91.844, 5e-4);
    const QList<QPointF> toFive = samplesOf(QStringLiteral("3-5"));
    EXPECT_NEAR(toFive.last().x(), -91.844, 5e-4);
    EXPECT_NEAR(toFive.last().y(), 221.731, 5e-4);
}

// What each notation's path is, checked on every start button.
TEST(SlideCatalogueShapes, PathsFollowTheirNotation)
{
    // The centre circle has radius 91.84, which is also the distance from the centre of a straight
    // line between buttons three steps apart. The side circles have radius 110.87.
    const double centreLoop = 240.0 * std::sin(qDegreesToRadians(22.5));
    const double sideLoop = 120.0 * std::cos(qDegreesToRadians(22.5));
    const QJsonObject all = slides();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QString key = it.key();
        const QString notation = notationOf(key);
        const int start = key.left(1).toInt();
        const int end = key.right(1).toInt();
        const QList<QPointF> path = pointsOf(it.value().toObject().value(QStringLiteral("samples")).toArray());
        const double startClock = (start - 1) * 45.0 + 22.5;
        SCOPED_TRACE(qPrintable(key));
        if (notation == QStringLiteral("-")) {
            EXPECT_NEAR(polylineLength(path), distance(buttonPosition(start), buttonPosition(end)), 1e-3);
        } else if (notation == QStringLiteral(">") || notation == QStringLiteral("<")) {
            // The direction of ">" and "<" depends on the half of the ring the start lies in. 3>5
            // starts in the lower half and so runs counter-clockwise for 6 steps, a turn of -270
            // degrees.
            const bool clockwiseStart = start == 1 || start == 2 || start == 7 || start == 8;
            const bool clockwise = (notation == QStringLiteral(">")) == clockwiseStart;
            EXPECT_NEAR(minRadius(path), 240.0, 1e-3);
            int steps = clockwise ? step(start, end) : step(end, start);
            // Equal start and end buttons mean a full circle, not a path of no length.
            steps = steps == 0 ? 8 : steps;
            EXPECT_NEAR(turnAround(path, {}), (clockwise ? 45.0 : -45.0) * steps, 1e-3);
        } else if (notation == QStringLiteral("v")) {
            // The bend at the centre is itself a sample, so nothing is cut off and the length is
            // exactly two radii.
            EXPECT_NEAR(minRadius(path), 0.0, 1e-6);
            EXPECT_NEAR(polylineLength(path), 480.0, 1e-3);
        } else if (notation == QStringLiteral("p") || notation == QStringLiteral("q")) {
            // Winds round the centre circle, counter-clockwise for p.
            EXPECT_NEAR(minRadius(path), centreLoop, 0.01);
            const double turn = turnAround(path, {});
            EXPECT_EQ(turn < 0, notation == QStringLiteral("p")) << turn;
        } else if (notation == QStringLiteral("pp") || notation == QStringLiteral("qq")) {
            const bool pp = notation == QStringLiteral("pp");
            // The side circle's centre lies as far from the middle of the ring as the circle's own
            // radius, so the circle passes through that middle. The turn is therefore taken around
            // the side circle's centre.
            const QPointF centre = clockPosition(startClock + (pp ? 67.5 : -67.5), sideLoop);
            double nearest = 1e9;
            for (QPointF p : path)
                nearest = std::min(nearest, distance(p, centre));
            EXPECT_NEAR(nearest, sideLoop, 0.01);
            EXPECT_EQ(turnAround(path, centre) < 0, pp);
        } else if (notation == QStringLiteral("s") || notation == QStringLiteral("z")) {
            // From button 1, at 22.5 degrees, "s" bends at -67.5 and then at 112.5, while "z"
            // takes the same two points in the other order.
            const double first = startClock + (notation == QStringLiteral("s") ? -90.0 : 90.0);
            expectCorners(path,
                { buttonPosition(start), clockPosition(first, 98.2), clockPosition(first + 180.0, 98.2),
                    buttonPosition(end) });
        } else if (notation == QStringLiteral("V")) {
            const int turn = key.mid(2, 1).toInt();
            expectCorners(path, { buttonPosition(start), buttonPosition(turn), buttonPosition(end) });
        }
    }
}
