/*
 * Checks that the typed slide catalogue says the same as the JSON it mirrors, and that its reading
 * and writing follow fixed rules. The first test walks both JSON sections, looks up each typed
 * entry by key and section and hands the pair to expectSameEntry(). The others need no shipped
 * data: they build small catalogues or JSON objects by hand and pass them through the compact form
 * or catalogueFromJson(). Numbers are compared exactly throughout, so a value that lost a bit on
 * the way would fail.
 */
#include "core/chart/transform/SlideData.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;
using vorlane::simai::SlideCatalogue;
using vorlane::simai::slideCatalogue;
using vorlane::simai::SlideCatalogueEntry;
using vorlane::simai::slideDataJson;

namespace {

// Anything that is no array reads as an empty list, so a field missing from the JSON matches only
// an empty typed list.
QList<double> numbers(const QJsonValue& value)
{
    QList<double> list;
    for (const QJsonValue& number : value.toArray())
        list.append(number.toDouble());
    return list;
}

QList<QList<double>> numberLists(const QJsonValue& value)
{
    QList<QList<double>> lists;
    for (const QJsonValue& inner : value.toArray())
        lists.append(numbers(inner));
    return lists;
}

// Every area name of every step, empty names and empty steps included.
QList<QList<QString>> judgeSteps(const QJsonValue& value)
{
    QList<QList<QString>> steps;
    for (const QJsonValue& step : value.toArray()) {
        QList<QString> names;
        for (const QJsonValue& name : step.toArray())
            names.append(name.toString());
        steps.append(names);
    }
    return steps;
}

QList<QPointF> points(const QJsonValue& value)
{
    QList<QPointF> list;
    // Indexing a value that is no object gives an undefined value, which reads as 0, so a
    // malformed point becomes (0, 0) and still keeps its place in the list.
    for (const QJsonValue& point : value.toArray())
        list.append(QPointF(point[u"x"_s].toDouble(), point[u"y"_s].toDouble()));
    return list;
}

// The section is part of the lookup, because the slides and wifi entries share one list. Returns
// null if no entry matches both key and section, so callers have to check before use.
const SlideCatalogueEntry* typedEntry(const QString& key, bool wifi)
{
    for (const SlideCatalogueEntry& entry : slideCatalogue().entries) {
        if (entry.key == key && entry.wifi == wifi)
            return &entry;
    }
    return nullptr;
}

// Compares one typed entry with its JSON object field by field.
void expectSameEntry(const QString& key, const QJsonObject& json, const SlideCatalogueEntry& typed, bool wifi)
{
    SCOPED_TRACE(key.toStdString());
    EXPECT_EQ(typed.end, json.value(u"end"_s).toInt());
    EXPECT_EQ(typed.criticalProportion, json.value(u"critical_proportion"_s).toDouble());
    const QJsonArray pads = json.value(u"pad_enter_times"_s).toArray();
    // A failed ASSERT leaves only this function, not the test, so the remaining fields of this
    // entry are skipped and the caller goes on with the next key.
    ASSERT_EQ(typed.padAreas.size(), pads.size());
    for (qsizetype i = 0; i < pads.size(); ++i) {
        EXPECT_EQ(typed.padAreas.at(i), pads.at(i)[u"pad"_s].toString());
        EXPECT_EQ(typed.padTimes.at(i), pads.at(i)[u"t"_s].toDouble());
    }
    // An ASSERT in here leaves only the lambda. The checks that follow the call still run.
    const auto expectSamples
        = [](const QJsonArray& samples, const QList<QPointF>& points, const QList<double>& angles) {
              ASSERT_EQ(points.size(), samples.size());
              ASSERT_EQ(angles.size(), samples.size());
              for (qsizetype i = 0; i < samples.size(); ++i) {
                  EXPECT_EQ(points.at(i).x(), samples.at(i)[u"x"_s].toDouble());
                  EXPECT_EQ(points.at(i).y(), samples.at(i)[u"y"_s].toDouble());
                  EXPECT_EQ(angles.at(i), samples.at(i)[u"angle"_s].toDouble());
              }
          };
    if (wifi) {
        const QJsonArray lanes = json.value(u"lane_samples"_s).toArray();
        ASSERT_EQ(typed.lanePoints.size(), lanes.size());
        for (qsizetype lane = 0; lane < lanes.size(); ++lane)
            expectSamples(lanes.at(lane).toArray(), typed.lanePoints.at(lane), typed.laneAngles.at(lane));
    } else {
        expectSamples(json.value(u"samples"_s).toArray(), typed.samplePoints, typed.sampleAngles);
        // The count starts at 1 and adds the areas of every step. The steps A1, then B2 and A2,
        // then A3 give 1 + 1 + 2 + 1 = 5.
        qint32 areas = 1;
        for (const QJsonValue& step : json.value(u"judge_sequence"_s).toArray())
            areas += qint32(step.toArray().size());
        EXPECT_EQ(typed.judgeAreas, areas);
        // The indices are rebuilt as nested integer lists, so one comparison covers the number of
        // steps, the length of each list and each value.
        QList<QList<qint32>> cuts;
        for (const QJsonValue& inner : json.value(u"track_cut_indices"_s).toArray()) {
            QList<qint32> list;
            for (const QJsonValue& index : inner.toArray())
                list.append(index.toInt());
            cuts.append(list);
        }
        EXPECT_EQ(typed.trackCutIndices, cuts);
    }
    const QJsonArray groups = json.value(u"track_arrows"_s).toArray();
    // The outer and inner point counts are both asserted before any arrow is read by index.
    ASSERT_EQ(typed.arrowPoints.size(), groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QJsonArray arrows = groups.at(g).toArray();
        ASSERT_EQ(typed.arrowPoints.at(g).size(), arrows.size());
        for (qsizetype a = 0; a < arrows.size(); ++a) {
            EXPECT_EQ(typed.arrowPoints.at(g).at(a),
                QPointF(arrows.at(a)[u"x"_s].toDouble(), arrows.at(a)[u"y"_s].toDouble()));
            EXPECT_EQ(typed.arrowRotations.at(g).at(a), arrows.at(a)[u"rotation"_s].toDouble());
            EXPECT_EQ(typed.arrowImageIndices.at(g).at(a), arrows.at(a)[u"image_index"_s].toInt());
        }
    }
    EXPECT_EQ(typed.trackThresholds, numbers(json.value(u"track_thresholds"_s)));
    EXPECT_EQ(typed.trackCheckpoints, numberLists(json.value(u"track_checkpoints"_s)));
    if (wifi) {
        // The outer list is by lane, and each lane has its own list of steps with their area
        // names.
        QList<QList<QList<QString>>> lanes;
        for (const QJsonValue& lane : json.value(u"tri_judge_sequence"_s).toArray())
            lanes.append(judgeSteps(lane));
        EXPECT_EQ(typed.laneJudgeSteps, lanes);
        QList<QList<QPointF>> realLanes;
        for (const QJsonValue& lane : json.value(u"di_real_path_samples"_s).toArray())
            realLanes.append(points(lane));
        EXPECT_EQ(typed.realLanePoints, realLanes);
    } else {
        // judgeSteps() keeps empty names and empty steps. If the typed side had dropped something
        // from this entry, the two lists would differ here.
        EXPECT_EQ(typed.judgeSteps, judgeSteps(json.value(u"judge_sequence"_s)));
        EXPECT_EQ(typed.isL, json.value(u"is_l"_s).toBool());
        EXPECT_EQ(typed.isSpecialL, json.value(u"is_special_l"_s).toBool());
        EXPECT_EQ(typed.realPathPoints, points(json.value(u"real_path_samples"_s)));
    }
    // "start" is the key's own first digit, so the typed entry does not repeat it.
    EXPECT_EQ(json.value(u"start"_s).toInt(), key.at(0).digitValue());
    // A field the typed entry does not read would silently go missing from parses.
    static const QSet<QString> slideFields = { u"critical_proportion"_s, u"end"_s, u"is_l"_s, u"is_special_l"_s,
        u"judge_sequence"_s, u"pad_enter_times"_s, u"real_path_samples"_s, u"samples"_s, u"start"_s, u"track_arrows"_s,
        u"track_checkpoints"_s, u"track_cut_indices"_s, u"track_thresholds"_s };
    static const QSet<QString> wifiFields
        = { u"critical_proportion"_s, u"di_real_path_samples"_s, u"end"_s, u"lane_samples"_s, u"pad_enter_times"_s,
              u"start"_s, u"track_arrows"_s, u"track_checkpoints"_s, u"track_thresholds"_s, u"tri_judge_sequence"_s };
    // This catches only fields that are in the JSON but not in the list. When a new field is added
    // to the JSON, it has to be added both to the comparisons above and to the matching set.
    for (const QString& field : json.keys())
        EXPECT_TRUE((wifi ? wifiFields : slideFields).contains(field)) << field.toStdString();
}

} // namespace

// The typed catalogue is generated from the JSON at build time; both must give
// the chart core the same keys and the same numbers.
TEST(SlideCatalogueTyped, AgreesWithTheJsonOnEveryKeyAndField)
{
    const SlideCatalogue& catalogue = slideCatalogue();
    const QJsonObject slides = slideDataJson().value(u"slides"_s).toObject();
    const QJsonObject wifi = slideDataJson().value(u"wifi"_s).toObject();
    // Equal counts, together with a successful lookup for each JSON key below, leave no room for
    // typed entries that the JSON does not have.
    ASSERT_EQ(catalogue.entries.size(), slides.size() + wifi.size());
    for (const bool isWifi : { false, true }) {
        const QJsonObject& section = isWifi ? wifi : slides;
        for (auto it = section.begin(); it != section.end(); ++it) {
            const SlideCatalogueEntry* typed = typedEntry(it.key(), isWifi);
            // A missing entry ends the whole test, since the lines below dereference the pointer.
            ASSERT_NE(typed, nullptr) << it.key().toStdString();
            EXPECT_TRUE(typed->hasGeometry);
            expectSameEntry(it.key(), it.value().toObject(), *typed, isWifi);
            // A "^" key names the arc key whose entry is the same object.
            if (!isWifi && typed->canonicalKey != it.key()) {
                EXPECT_EQ(slides.value(typed->canonicalKey), it.value()) << it.key().toStdString();
            }
        }
    }
    // Every quarter arc "^" is one of the two arcs; the half circle has no "^".
    EXPECT_EQ(typedEntry(u"1^3"_s, false)->canonicalKey, u"1>3"_s);
    EXPECT_EQ(typedEntry(u"1^7"_s, false)->canonicalKey, u"1<7"_s);
    // A straight line is no copy of another shape, so its canonical key is its own.
    EXPECT_EQ(typedEntry(u"1-5"_s, false)->canonicalKey, u"1-5"_s);
}

TEST(SlideCatalogueTyped, CompactFormRoundTripsAndRejectsBrokenFiles)
{
    SlideCatalogue small;
    SlideCatalogueEntry entry;
    entry.key = u"1-3"_s;
    entry.canonicalKey = entry.key;
    entry.hasGeometry = true;
    entry.end = 3;
    // The values are picked to show up small losses: a negative zero, the next double above 0.5,
    // which differs in its last bit only, and 3e-300, which is too small for a float.
    entry.criticalProportion = -0.0;
    entry.padAreas = { u"A1"_s, u"B2"_s };
    entry.padTimes = { 0.0, std::nextafter(0.5, 1.0) };
    entry.samplePoints = { QPointF(1.5, -2.25), QPointF(3e-300, 7.0) };
    entry.sampleAngles = { 90.0, -45.5 };
    // Empty inner lists stand beside filled ones, so the written form has to keep their place and
    // not just the points they hold.
    entry.arrowPoints = { { QPointF(4, 5) }, {} };
    entry.arrowRotations = { { 12.0 }, {} };
    entry.arrowImageIndices = { { 2 }, {} };
    entry.trackCheckpoints = { { 0.25, 0.5 }, {} };
    // One list here against two in the checkpoints above, so the lengths of the two fields cannot
    // be taken from each other.
    entry.trackCutIndices = { { 1, 2, 3 } };
    entry.judgeSteps = { { u"A1"_s }, { u"B2"_s, u"A2"_s } };
    entry.isL = true;
    entry.realPathPoints = { QPointF(-1.25, 0.5) };
    small.entries = { entry };
    // The list already holds its own copy of the first entry, so the same variable can be changed
    // into the second. It keeps the slide fields and adds the lane fields, so both kinds go
    // through one wifi record.
    entry.key = u"1w5"_s;
    entry.wifi = true;
    entry.isL = false;
    entry.isSpecialL = true;
    entry.lanePoints = { { QPointF(1, 1) }, { QPointF(2, 2), QPointF(3, 3) } };
    entry.laneAngles = { { 1.0 }, { 2.0, 3.0 } };
    // The middle lane has no steps, and the lane after it must not move up into its place.
    entry.laneJudgeSteps = { { { u"A1"_s } }, {}, { { u"C"_s }, { u"A5"_s, u"B5"_s } } };
    entry.realLanePoints = { { QPointF(4, 4) }, {} };
    small.entries.append(entry);

    const QByteArray bytes = vorlane::simai::detail::writeCompactCatalogue(small);
    const SlideCatalogue read = vorlane::simai::detail::readCompactCatalogue(bytes);
    ASSERT_EQ(read.entries.size(), 2);
    EXPECT_EQ(read.entries, small.entries);
    // -0.0 == 0.0 is true, so the comparison above cannot tell whether the sign survived. The sign
    // bit is checked on its own.
    EXPECT_TRUE(std::signbit(read.entries.at(0).criticalProportion));

    QByteArray wrongMagic = bytes;
    // Exclusive or with a value other than zero changes the byte whatever it held before.
    wrongMagic[0] = char(wrongMagic[0] ^ 0x5a);
    QByteArray hugeCount = bytes;
    hugeCount[8] = char(0xff);
    hugeCount[9] = char(0xff);
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        { "empty", QByteArray() },
        { "truncated header", bytes.first(6) },
        { "truncated entry", bytes.first(bytes.size() - 3) },
        { "trailing bytes", bytes + QByteArray("x") },
        { "wrong magic", wrongMagic },
        { "count beyond the data", hugeCount },
    };
    // Each broken input has to give a catalogue without entries, with nothing kept from the part
    // that was still readable.
    for (const auto& c : broken)
        EXPECT_TRUE(vorlane::simai::detail::readCompactCatalogue(c.bytes).isEmpty()) << c.name;
}

// "end" is a button: an integral number clamped to 1..8, anything else 1;
// "critical_proportion" is 1 unless it is a number.
TEST(SlideCatalogueTyped, ReadsEndAndCriticalProportionByTheirRules)
{
    // Each row gives the two JSON values and what they must read as. The end 12 is clamped to 8,
    // and 0 and -3 to 1, but 3.5 and the string "7" are not clamped or converted and fall back to
    // 1. The proportion has no such range: 0.0 and 2.0 stay as they are, while the string "0.5"
    // becomes 1.
    const struct {
        const char* key;
        QJsonValue end;
        qint32 expectedEnd;
        QJsonValue proportion;
        double expectedProportion;
    } cases[] = {
        { "1-5", 5, 5, 0.25, 0.25 },
        { "1-2", 0, 1, QJsonValue(), 1.0 },
        { "1-3", 12, 8, u"0.5"_s, 1.0 },
        { "1-4", -3, 1, 0.0, 0.0 },
        { "1-6", 3.5, 1, QJsonValue(true), 1.0 },
        { "1-7", u"7"_s, 1, 2.0, 2.0 },
        { "1-8", QJsonValue(), 1, QJsonValue(), 1.0 },
    };
    QJsonObject slides;
    QJsonObject wifi;
    for (const auto& c : cases) {
        QJsonObject entry { { u"samples"_s, QJsonArray { QJsonObject { { u"x"_s, 1.0 } } } } };
        // A QJsonValue built without arguments is null, not undefined, so those rows do insert
        // their field and check that null falls back to 1.
        if (!c.end.isUndefined())
            entry.insert(u"end"_s, c.end);
        if (!c.proportion.isUndefined())
            entry.insert(u"critical_proportion"_s, c.proportion);
        slides.insert(QString::fromLatin1(c.key), entry);
        // The same entry goes into the wifi section under a key with "w", so both sections are
        // held to the same rules.
        wifi.insert(QString::fromLatin1(c.key).replace(u'-', u'w'), entry);
    }
    const SlideCatalogue catalogue
        = vorlane::simai::detail::catalogueFromJson(QJsonObject { { u"slides"_s, slides }, { u"wifi"_s, wifi } });
    // Seven rows in two sections make 14 entries, so a malformed end or proportion does not cause
    // an entry to be dropped.
    ASSERT_EQ(catalogue.entries.size(), 2 * qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        for (const bool isWifi : { false, true }) {
            QString key = QString::fromLatin1(c.key);
            if (isWifi)
                key.replace(u'-', u'w');
            const auto found = std::find_if(catalogue.entries.cbegin(), catalogue.entries.cend(),
                [&](const SlideCatalogueEntry& e) { return e.key == key && e.wifi == isWifi; });
            // The iterator is dereferenced below, so a key that was not found has to stop the test
            // here.
            ASSERT_NE(found, catalogue.entries.cend()) << key.toStdString();
            EXPECT_EQ(found->end, c.expectedEnd) << key.toStdString();
            EXPECT_EQ(found->criticalProportion, c.expectedProportion) << key.toStdString();
        }
    }
}

// Judge steps keep their non-empty names and drop steps left empty, lanes stay
// even when empty; a point that is no object reads as (0, 0) and a wifi hand
// path without points is left out, since it could place no contact.
TEST(SlideCatalogueTyped, JudgeStepsAndHandPathsOfMalformedEntries)
{
    // The four steps cover the cases: an empty name beside a real one leaves A2, a lone empty name
    // leaves nothing, the number 5 is no name and leaves A3, and an empty step stays out. What
    // remains is A2, then A3.
    const QJsonArray steps { QJsonArray { u""_s, u"A2"_s }, QJsonArray { u""_s }, QJsonArray { u"A3"_s, 5 },
        QJsonArray {} };
    // The number 7 is no object and becomes (0, 0), while an object without x keeps its y and
    // becomes (0, 3).
    const QJsonArray path { QJsonObject { { u"x"_s, 1.5 }, { u"y"_s, -2.0 } }, 7, QJsonObject { { u"y"_s, 3.0 } } };
    const QJsonObject slide { { u"judge_sequence"_s, steps }, { u"real_path_samples"_s, path } };
    // The second lane is empty and the third becomes empty once its blank name is gone, yet both
    // stay as lanes. Of the three hand paths only the middle one has points: the first is an empty
    // array and the last is a string.
    const QJsonObject wifi { { u"tri_judge_sequence"_s, QJsonArray { steps, QJsonArray {}, QJsonArray { QJsonArray { u""_s } } } },
        { u"di_real_path_samples"_s, QJsonArray { QJsonArray {}, path, u"lane"_s } } };
    const SlideCatalogue catalogue = vorlane::simai::detail::catalogueFromJson(
        QJsonObject { { u"slides"_s, QJsonObject { { u"1-3"_s, slide } } },
            { u"wifi"_s, QJsonObject { { u"1w5"_s, wifi } } } });
    // Neither entry has samples, an end or arrows, and both are still read.
    ASSERT_EQ(catalogue.entries.size(), 2);
    const QList<QList<QString>> kept { { u"A2"_s }, { u"A3"_s } };
    const QList<QPointF> points { QPointF(1.5, -2.0), QPointF(0, 0), QPointF(0, 3.0) };
    for (const SlideCatalogueEntry& entry : catalogue.entries) {
        if (entry.wifi) {
            EXPECT_EQ(entry.laneJudgeSteps, (QList<QList<QList<QString>>> { kept, {}, {} }));
            // One path is left of three, so its index in the result is no longer its index in the
            // JSON.
            EXPECT_EQ(entry.realLanePoints, QList<QList<QPointF>> { points });
        } else {
            EXPECT_EQ(entry.judgeSteps, kept);
            EXPECT_EQ(entry.realPathPoints, points);
        }
    }
}
