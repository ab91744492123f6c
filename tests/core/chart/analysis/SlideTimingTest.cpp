#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteTimingTable.h"
#include "core/chart/analysis/SlideTiming.h"
#include "core/chart/parser/SimaiParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// The earliest press by its definition, over every row of each area in turn:
// the first span in start order that ends at or after the floor sets how far
// ahead spans count; of those, rows in row order replace the best only when
// they press more than 1e-6 earlier.
std::pair<qint32, double> earliestByScan(
    const QList<muri::MuriTimingRow>& rows, const QStringList& areas, double floor)
{
    qint32 bestRow = -1;
    double bestTime = -1.0;
    const double g = floor - 1e-6;
    for (const QString& area : areas) {
        qint32 first = -1;
        for (qint32 i = 0; i < rows.size(); ++i) {
            if (rows.at(i).area() != area || rows.at(i).end < g)
                continue;
            if (first < 0 || rows.at(i).start < rows.at(first).start)
                first = i;
        }
        if (first < 0)
            continue;
        const double u = std::max(floor, rows.at(first).start) + 1e-6;
        for (qint32 i = 0; i < rows.size(); ++i) {
            const muri::MuriTimingRow& row = rows.at(i);
            if (row.area() != area || row.start > u || row.end < g || row.end + 1e-6 < floor)
                continue;
            const double press = std::max(floor, row.start);
            if (bestRow < 0 || bestTime > press + 1e-6) {
                bestRow = i;
                bestTime = press;
            }
        }
    }
    return { bestRow, bestTime };
}

} // namespace

// Random presses on a few areas, long holds over short taps and presses within
// 1e-6 of each other included: the indexed search finds what the scan finds.
TEST(SlideTiming, EarliestPadPressMatchesAScanOfAllRows)
{
    const QStringList names { u"A1"_s, u"B3"_s, u"C"_s, u"E8"_s };
    for (const unsigned seed : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u }) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> areaOf(0, int(names.size()) - 1);
        std::uniform_int_distribution<int> tick(0, 400);
        std::uniform_int_distribution<int> length(0, 60);
        QList<muri::MuriTimingRow> rows;
        QList<QString> keys;
        for (int i = 0; i < 120; ++i) {
            const double start = tick(random) * 0.05 + (i % 7 == 0 ? 5e-7 : 0.0);
            const double end = start + (i % 11 == 0 ? 8.0 : length(random) * 0.01);
            rows.append({ names.at(areaOf(random)), start, end, i, u"tap"_s });
            keys.append(QString::number(i));
        }
        muri::sortTimingRows(rows, keys);
        const muri::MuriPadIndex index = muri::buildPadIndex(rows);
        QList<qint32> hits;
        for (int k = 0; k < 200; ++k) {
            const double floor = tick(random) * 0.05 + (k % 3) * 1e-7;
            QStringList areas { names.at(areaOf(random)) };
            if (k % 2 == 0)
                areas.append(names.at(areaOf(random)));
            if (k % 5 == 0)
                areas.append(u"D4"_s); // pressed by no row
            const auto found = muri::earliestPadPress(index, rows, areas, floor, hits);
            const auto expected = earliestByScan(rows, areas, floor);
            ASSERT_EQ(found.first, expected.first) << "seed " << seed << " floor " << floor;
            EXPECT_EQ(found.second, expected.second);
        }
    }
}

// An area with a time that is not a number is searched through its tree; the
// other areas keep their own answers.
TEST(SlideTiming, EarliestPadPressBesideATimeThatIsNotANumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<muri::MuriTimingRow> rows {
        { u"A1"_s, 1.0, 1.5, 0, u"tap"_s },
        { u"A2"_s, nan, 2.0, 1, u"tap"_s },
        { u"A2"_s, 2.0, 3.0, 2, u"tap"_s },
    };
    const muri::MuriPadIndex index = muri::buildPadIndex(rows);
    QList<qint32> hits;
    EXPECT_EQ(muri::earliestPadPress(index, rows, { u"A1"_s }, 1.2, hits), std::make_pair(qint32(0), 1.2));
    EXPECT_EQ(muri::earliestPadPress(index, rows, { u"A2"_s }, 2.5, hits), std::make_pair(qint32(2), 2.5));
    EXPECT_EQ(muri::earliestPadPress(index, rows, { u"A1"_s }, 1.6, hits).first, -1);
}

// The index over the areas the slides' pads name answers every question
// about those areas as the index over every area does; the areas only other
// notes press are left out.
TEST(SlideTiming, PadIndexOfTheSlidesAreasAnswersAsTheFullOne)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(
        u"(120){4}1-5[4:1],3h[2:1],E1,8,{8}7>3[4:1],B4/6,C,D2,{4}2V64[4:1],5,E3,1-4[4:1],E"_s)
                                                .notes;
    QList<muri::MuriTimingRow> rows;
    QList<muri::MuriHandPathRow> paths;
    muri::buildNoteTimingTable(notes, &rows, &paths, 40.0);
    muri::sortTimingRows(rows, muri::noteIdentityKeys(notes));
    const muri::MuriPadIndex full = muri::buildPadIndex(rows);
    const muri::MuriPadIndex slides = muri::buildPadIndex(rows, notes);
    QStringList named;
    for (const TimelineNoteMarker& note : notes) {
        if (note.kind != u"slide"_s)
            continue;
        for (const QList<SlidePadEnterTime>& pads : note.slide().segmentPadEnterTimes()) {
            for (const SlidePadEnterTime& pad : pads) {
                if (!named.contains(pad.area))
                    named.append(pad.area);
            }
        }
    }
    ASSERT_FALSE(named.isEmpty());
    QList<qint32> hits;
    qsizetype byOtherNotes = 0;
    for (const QString& area : std::as_const(named)) {
        for (int step = -20; step <= 200; ++step) {
            const double floor = step * 0.05;
            const auto found = muri::earliestPadPress(slides, rows, { area }, floor, hits);
            ASSERT_EQ(found, muri::earliestPadPress(full, rows, { area }, floor, hits))
                << area.toStdString() << " at " << floor;
            if (found.first >= 0 && rows.at(found.first).kind() != u"slide"_s)
                ++byOtherNotes;
        }
    }
    EXPECT_GT(byOtherNotes, 0) << "taps and holds on the slides' areas count too";
    qsizetype leftOut = 0;
    for (const muri::MuriTimingRow& row : std::as_const(rows)) {
        if (named.contains(row.area()))
            continue;
        ++leftOut;
        EXPECT_EQ(muri::earliestPadPress(slides, rows, { row.area() }, row.start, hits).first, -1);
        EXPECT_GE(muri::earliestPadPress(full, rows, { row.area() }, row.start, hits).first, 0);
    }
    EXPECT_GT(leftOut, 0) << "the chart must press an area no slide passes";
}

// Hand paths on one area or one sample list share a block with their radius:
// every row still reads the radius it was made with, a wifi's its own.
TEST(TimingRows, HandPathsKeepTheRadiusTheyWereMadeWith)
{
    const QList<TimelineNoteMarker> notes
        = SimaiParser::parseForTimeline(u"(120){4}1,1,1w5[4:1],1-5[4:1],1-5[4:1],E1,E1,E"_s).notes;
    for (const double radius : { 40.0, 25.5 }) {
        QList<muri::MuriTimingRow> rows;
        QList<muri::MuriHandPathRow> paths;
        muri::buildNoteTimingTable(notes, &rows, &paths, radius);
        QStringList kinds;
        for (const muri::MuriHandPathRow& path : std::as_const(paths)) {
            EXPECT_EQ(path.radius(), path.kind() == u"wifi"_s ? 50.0 : radius) << path.kind().toStdString();
            if (!kinds.contains(path.kind()))
                kinds.append(path.kind());
        }
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList { u"slide"_s, u"tap"_s, u"touch"_s, u"wifi"_s }));
    }
}

// Start times below zero, of either zero, infinite or not a number order as
// numbers do, NaN last; a start a hair from zero joins the zeros' run, which
// then orders by end.
TEST(SlideTiming, TimingRowsOrderAcrossSignsInfinitiesAndNaN)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<std::pair<double, double>> spans {
        { -2.5, 1.0 }, { -0.0, 3.0 }, { 0.0, 2.0 }, { 1e9, 1e9 }, { -inf, 0.0 },
        { inf, inf }, { nan, 1.0 }, { -1e-300, 5.0 }, { -3.0, -1.0 },
    };
    QList<muri::MuriTimingRow> rows;
    QList<QString> keys;
    for (qint32 i = 0; i < qint32(spans.size()); ++i) {
        rows.append({ u"A1"_s, spans.at(i).first, spans.at(i).second, i, u"tap"_s });
        keys.append(u"k%1"_s.arg(i));
    }
    muri::sortTimingRows(rows, keys);
    QStringList order;
    for (const muri::MuriTimingRow& row : std::as_const(rows))
        order.append(keys.at(row.note));
    EXPECT_EQ(order, (QStringList { u"k4"_s, u"k8"_s, u"k0"_s, u"k2"_s, u"k1"_s, u"k7"_s, u"k3"_s, u"k5"_s, u"k6"_s }));
}

// Rows of one start and end run order by area name, then by note key; rows
// equal in all four keep all their fields, next to each other.
TEST(SlideTiming, TimingRowsInOneRunOrderByAreaThenKeyAndKeepTies)
{
    // Note i has key "k<i>"; k5 names two notes, so its twins tie on the key too.
    const QList<QString> keys { u"k0"_s, u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s, u"k7"_s, u"k8"_s,
        u"k9"_s, u"k5"_s };
    const muri::MuriTimingRow c { u"C"_s, 1.0, 2.0, 1, u"touch"_s };
    const muri::MuriTimingRow b1 { u"B1"_s, 1.0, 2.0, 2, u"touch"_s };
    const muri::MuriTimingRow b1Early { u"B1"_s, 1.0, 2.0, 0, u"touch"_s };
    const muri::MuriTimingRow odd { u"X"_s, 1.0, 2.0, 0, u"touch"_s };
    const muri::MuriTimingRow twinA { u"A1"_s, 1.0, 2.0, 5, u"tap"_s };
    const muri::MuriTimingRow twinB { u"A1"_s, 1.0 + 1e-13, 2.0, 10, u"hold"_s };
    const muri::MuriTimingRow shorter { u"E2"_s, 1.0, 1.5, 9, u"tap"_s };
    QList<muri::MuriTimingRow> rows { c, b1, twinA, odd, b1Early, twinB, shorter };
    muri::sortTimingRows(rows, keys);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows.at(0), shorter);
    EXPECT_TRUE((rows.at(1) == twinA && rows.at(2) == twinB) || (rows.at(1) == twinB && rows.at(2) == twinA));
    EXPECT_EQ(rows.mid(3), (QList<muri::MuriTimingRow> { b1Early, b1, c, odd }));
}

// A row keeps its area and kind as codes: every name reads back as given,
// the stage's own and any other, and a name made on several threads at once
// gets one code.
TEST(TimingRows, AreaAndKindNamesReadBackAsGiven)
{
    QStringList names { QString(), u"C"_s, u"tap"_s, u"hold"_s, u"touch"_s, u"touch_hold"_s, u"slide"_s, u"wifi"_s,
        u"normal"_s, u"X"_s, u"A0"_s, u"A9"_s, u"F1"_s, u"a1"_s, u"CC"_s, u"C "_s, u"Tap"_s, u"touch hold"_s,
        QString(300, u'x') };
    for (const QChar letter : u"ABCDE"_s) {
        for (const QChar digit : u"12345678"_s)
            names.append(QString(letter) + digit);
    }
    for (const QString& name : std::as_const(names)) {
        const muri::MuriTimingRow row { name, 1.0, 2.0, 0, name };
        EXPECT_EQ(row.area(), name);
        EXPECT_EQ(row.kind(), name);
        const muri::MuriHandPathRow path { 0, name, 1.0, 2.0, muri::MuriHandPathPoints({ QPointF(1, 2) }, 3.0) };
        EXPECT_EQ(path.kind(), name);
        EXPECT_EQ(path.radius(), 3.0);
        for (const QString& other : std::as_const(names))
            EXPECT_EQ(row == muri::MuriTimingRow(other, 1.0, 2.0, 0, name), other == name)
                << name.toStdString() << " vs " << other.toStdString();
    }

    std::vector<std::vector<quint16>> codes(4);
    std::vector<std::thread> threads;
    for (std::vector<quint16>& made : codes) {
        threads.emplace_back([&made] {
            for (int i = 0; i < 200; ++i)
                made.push_back(muri::rowNameCode(u"area-%1"_s.arg(i)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<quint16>& made : codes)
        EXPECT_EQ(made, codes.front());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(muri::rowName(codes.front()[std::size_t(i)]), u"area-%1"_s.arg(i));
}

// A judge keeps its areas as a code and its texts as indexes into a table
// shared with other slides: every list reads back as it went in, also those
// the code cannot hold (more than ten areas, a name that is no judge area),
// and texts added while earlier judges already read the table.
TEST(SlideTiming, CheckpointJudgesReadBackTheirAreasAndTexts)
{
    QStringList eleven;
    for (int n = 1; n <= 8; ++n)
        eleven.append(u"A%1"_s.arg(n));
    eleven << u"B1"_s << u"C"_s << u"E8"_s;
    const QList<QStringList> areaLists = {
        {},
        { u"C"_s },
        { u"E8"_s, u"A1"_s, u"D4"_s },
        eleven.mid(0, 10),
        eleven,
        { u"A1"_s, u"A9"_s },
        { u"a1"_s },
        { u"B2"_s, u"B2"_s },
    };
    struct Row {
        QStringList pads;
        QString key;
        QString kind;
    };
    QList<Row> rows;
    for (int i = 0; i < 40; ++i) {
        // Keys made apart from each other, so that equal ones share no data.
        const QString key = u"tap|%1|1"_s.arg(i % 7);
        rows.append({ areaLists.at(i % areaLists.size()), i % 5 == 0 ? QString() : key,
            i % 3 == 0 ? u"slide"_s : u"hold"_s });
    }
    muri::MuriCheckpointTexts texts;
    muri::MuriCheckpointGroups groups;
    for (const Row& row : rows) {
        groups.startGroup();
        muri::MuriCheckpointJudge judge;
        judge.padsCode = texts.padsCode(row.pads);
        judge.sourceKeyText = texts.add(row.key);
        judge.sourceKindText = texts.add(row.kind);
        groups.append(judge);
        groups.setTexts(texts.table());
    }
    ASSERT_EQ(groups.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const muri::MuriCheckpointJudge& judge = groups.at(i).at(0);
        EXPECT_EQ(groups.pads(judge), rows.at(i).pads) << i;
        EXPECT_EQ(groups.sourceKey(judge), rows.at(i).key) << i;
        EXPECT_EQ(groups.sourceKind(judge), rows.at(i).kind) << i;
    }
    // Groups without texts read every judge as naming none.
    muri::MuriCheckpointGroups bare;
    bare.startGroup();
    muri::MuriCheckpointJudge named;
    named.sourceKeyText = 3;
    bare.append(named);
    EXPECT_TRUE(bare.sourceKey(bare.at(0).at(0)).isEmpty());
}

// Groups keep their ends in their judges, an empty group as a placeholder:
// every shape of group sizes reads back group by group, by index and in
// order, the flat judge list leaves the placeholders out, a group's own
// judges carry no marks into another, and groups equal only in their judges
// but not in where a group ends differ.
TEST(SlideTiming, CheckpointGroupsReadBackTheirShape)
{
    const QList<QList<int>> shapes = {
        {},
        { 0 },
        { 0, 0 },
        { 1 },
        { 3 },
        { 2, 0, 1 },
        { 0, 2, 0 },
        { 1, 3, 0, 0, 2 },
        { 1, 1, 1, 1 },
    };
    const auto build = [](const QList<int>& shape) {
        muri::MuriCheckpointGroups groups;
        groups.reserve(shape.size(), 4);
        int n = 0;
        for (int size : shape) {
            groups.startGroup();
            for (int k = 0; k < size; ++k) {
                muri::MuriCheckpointJudge judge;
                judge.judgedAt = double(n++);
                // Marks copied along with a judge from other groups are not its own.
                judge.groupStart = 1;
                judge.placeholder = k % 2;
                groups.append(judge);
            }
        }
        return groups;
    };
    for (const QList<int>& shape : shapes) {
        const muri::MuriCheckpointGroups groups = build(shape);
        const QString where = u"shape of %1 groups, first %2"_s.arg(shape.size()).arg(shape.value(0, -1));
        ASSERT_EQ(groups.size(), shape.size()) << qPrintable(where);
        EXPECT_EQ(groups.isEmpty(), shape.isEmpty()) << qPrintable(where);
        int n = 0;
        qsizetype g = 0;
        for (const muri::MuriCheckpointGroups::Group group : groups) {
            ASSERT_LT(g, shape.size()) << qPrintable(where);
            ASSERT_EQ(group.size(), shape.at(g)) << qPrintable(where) << g;
            ASSERT_EQ(groups.at(g).size(), shape.at(g)) << qPrintable(where) << g;
            for (qsizetype k = 0; k < group.size(); ++k) {
                EXPECT_EQ(group.at(k).judgedAt, double(n)) << qPrintable(where) << g;
                EXPECT_EQ(groups[g][k].judgedAt, double(n)) << qPrintable(where) << g;
                ++n;
            }
            ++g;
        }
        EXPECT_EQ(g, shape.size()) << qPrintable(where);
        const muri::MuriCheckpointGroups::Judges judges = groups.judges();
        EXPECT_EQ(judges.size(), n) << qPrintable(where);
        int m = 0;
        for (const muri::MuriCheckpointJudge& judge : judges)
            EXPECT_EQ(judge.judgedAt, double(m++)) << qPrintable(where);
        EXPECT_EQ(m, n) << qPrintable(where);
        EXPECT_TRUE(groups == build(shape)) << qPrintable(where);
    }
    EXPECT_FALSE(build({ 1, 0, 1 }) == build({ 1, 1, 0 }));
    EXPECT_FALSE(build({ 2 }) == build({ 1, 1 }));
    EXPECT_FALSE(build({ 0 }) == build({}));
}

// Path values kept in one list read back list by list, empty lists included.
TEST(SlideTiming, PathValuesReadBackListByList)
{
    const QList<QList<QList<qint64>>> cases = {
        {},
        { {} },
        { { 1, -1, 5 } },
        { {}, { 7 }, {} },
        { { 0, 0 }, { 2 }, { 3, 4, 5, 6 } },
    };
    for (const QList<QList<qint64>>& lists : cases) {
        muri::MuriPathValues values;
        values.reserve(lists.size(), 0);
        for (const QList<qint64>& list : lists)
            values.append(list);
        EXPECT_EQ(values.size(), lists.size());
        QList<QList<qint64>> read;
        for (const muri::MuriPathValues::Values list : values)
            read.append(QList<qint64>(list.begin(), list.end()));
        EXPECT_EQ(read, lists);
    }
}

// A table made with the note keys names a note's key by the note's index;
// without them, or for an index they do not hold, the key is kept as a text.
// Either way every judge reads its key back.
TEST(SlideTiming, CheckpointJudgesNameNoteKeysByIndex)
{
    const QStringList keyTexts = { u"slide|1|1"_s, u"tap|2|5"_s, u"hold|3|9"_s };
    muri::MuriNoteKeys::Writer writer(keyTexts.size(), 32);
    for (const QString& key : keyTexts)
        std::copy(key.cbegin(), key.cend(), writer.append(key.size()));
    const muri::MuriNoteKeys noteKeys = writer.finish();
    ASSERT_EQ(noteKeys.size(), keyTexts.size());

    struct Named {
        qint32 note;
        QString key;
        bool byIndex;
    };
    const QList<Named> named = {
        { 0, keyTexts.at(0), true },
        { 2, keyTexts.at(2), true },
        { 1, keyTexts.at(1), true },
        { 3, u"wifi|4|1"_s, false }, // past the keys
        { -1, u"touch|5|1"_s, false }, // no note
        { 1, QString(), false }, // no key
    };
    for (const bool withKeys : { true, false }) {
        muri::MuriCheckpointTexts texts = withKeys ? muri::MuriCheckpointTexts(noteKeys) : muri::MuriCheckpointTexts();
        muri::MuriCheckpointGroups groups;
        for (const Named& n : named) {
            groups.startGroup();
            muri::MuriCheckpointJudge judge;
            judge.sourceKeyText = texts.addNote(n.note, n.key);
            EXPECT_EQ((judge.sourceKeyText & 0x80000000u) != 0, withKeys && n.byIndex) << n.note;
            groups.append(judge);
        }
        groups.setTexts(texts.table());
        ASSERT_EQ(groups.size(), named.size());
        for (qsizetype i = 0; i < named.size(); ++i)
            EXPECT_EQ(groups.sourceKey(groups.at(i).at(0)), named.at(i).key) << i << withKeys;
    }
}

// One segment from 1 s to 2 s entering A1, A2 and A3 at 0, 0.5 and 1, one
// arrow group with checkpoints at A2 and A3, critical at its end; the rows
// of other notes decide who clears each checkpoint and when.
TEST(SlideTiming, CheckpointsClearedByTheSlideOrByOtherNotes)
{
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.time = 0.5;
    slide.slideStartTime = 1.0;
    slide.endTime = 2.0;
    slide.startPosition = 1;
    slide.endPosition = 3;
    slide.editSlide().segmentStartTimes = { 1.0 };
    slide.editSlide().segmentDurations = { 1.0 };
    TimelineSlideShape& shape = slide.editSlide().editShape();
    shape.segmentPadEnterTimes = { { { u"A1"_s, 0.0 }, { u"A2"_s, 0.5 }, { u"A3"_s, 1.0 } } };
    shape.segmentCriticalProportions = { 1.0 };
    shape.segmentTrackCheckpoints = { { { 0.5, 1.0 } } };
    TimelineNoteMarker other;
    other.kind = u"hold"_s;
    other.sourceLine = 2;
    TimelineNoteMarker another = other;
    another.sourceLine = 3;
    const QList<TimelineNoteMarker> notes { slide, other, another };
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    const QList<muri::MuriTimingRow> slideRows {
        { u"A2"_s, 1.5, 2.0, 0, u"slide"_s },
        { u"A3"_s, 2.0, 2.0 + 1.0 / 60.0, 0, u"slide"_s },
    };
    struct Judge {
        double at;
        int resolution;
        qint32 source; // note index
    };
    struct Case {
        const char* what;
        QList<muri::MuriTimingRow> rows;
        Judge first;
        Judge second;
        bool outside;
    };
    const Case cases[] = {
        { "the star alone: each at its nominal time", {}, { 1.5, 0, 0 }, { 2.0, 0, 0 }, false },
        { "a hold on A2 since before the floor clears it at the floor",
            { { u"A2"_s, 0.2, 3.0, 1, u"hold"_s } }, { 0.5, 1, 1 }, { 2.0, 0, 0 }, false },
        { "a hold on A3 is pressed earlier, but no judge comes before the one before it",
            { { u"A3"_s, 0.2, 3.0, 1, u"hold"_s } }, { 1.5, 0, 0 }, { 1.5, 1, 1 }, true },
        { "a press less than 1e-6 earlier does not replace the row met first",
            { { u"A2"_s, 1.2, 1.3, 2, u"hold"_s }, { u"A2"_s, 1.2 - 5e-7, 1.3, 1, u"hold"_s } }, { 1.2, 1, 2 },
            { 2.0, 0, 0 }, false },
        { "a press ending before the floor does not count", { { u"A2"_s, 0.1, 0.3, 1, u"hold"_s } }, { 1.5, 0, 0 },
            { 2.0, 0, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<muri::MuriTimingRow> rows = c.rows + slideRows;
        const muri::MuriPadIndex index = muri::buildPadIndex(rows);
        const muri::MuriSlideTiming timing = muri::computeSlideTiming(notes.at(0), index, rows, keys, &keys.at(0));
        ASSERT_EQ(timing.segments.size(), 1);
        const muri::MuriSegmentTiming& segment = timing.segments.at(0);
        ASSERT_EQ(segment.checkpointGroups.size(), 1);
        const auto group = segment.checkpointGroups.at(0);
        ASSERT_EQ(group.size(), 2);
        const Judge expected[] = { c.first, c.second };
        for (qsizetype j = 0; j < 2; ++j) {
            const muri::MuriCheckpointJudge& judge = group.at(j);
            EXPECT_NEAR(judge.judgedAt, expected[j].at, 1e-9) << j;
            EXPECT_EQ(int(judge.resolution), expected[j].resolution) << j;
            EXPECT_EQ(segment.checkpointGroups.sourceKey(judge), keys.at(expected[j].source)) << j;
            EXPECT_EQ(segment.checkpointGroups.sourceKind(judge), expected[j].source == 0 ? u"slide"_s : u"hold"_s);
        }
        EXPECT_NEAR(segment.judgedAt, std::max(c.first.at, c.second.at), 1e-9);
        EXPECT_DOUBLE_EQ(segment.nominalEnd, 2.0);
        EXPECT_DOUBLE_EQ(segment.criticalTime, 2.0);
        // 14/60 s of window around the critical time, and 0.05 s more early.
        EXPECT_EQ(timing.outsideCriticalWindow, c.outside);
        EXPECT_DOUBLE_EQ(timing.tailJudgedAt, c.outside ? segment.judgedAt : -1.0);
    }

    // A segment without checkpoints is judged when the star enters its last pad.
    TimelineNoteMarker bare = slide;
    bare.editSlide().editShape().segmentTrackCheckpoints = { {} };
    const QList<muri::MuriTimingRow> none;
    const muri::MuriSlideTiming plain = muri::computeSlideTiming(bare, muri::buildPadIndex(none), none, keys);
    ASSERT_EQ(plain.segments.size(), 1);
    EXPECT_DOUBLE_EQ(plain.segments.at(0).judgedAt, 2.0);
    EXPECT_FALSE(plain.outsideCriticalWindow);
}

// A wifi is judged when its star enters its last pad, at its movement start
// when it lists none; only an early judge is outside its window.
TEST(SlideTiming, WifiJudgedAtItsLastPad)
{
    TimelineNoteMarker wifi;
    wifi.kind = u"wifi"_s;
    wifi.time = 0.5;
    wifi.slideStartTime = 1.0;
    wifi.endTime = 2.0;
    const muri::MuriSlideTiming early = muri::computeWifiTiming(wifi);
    EXPECT_DOUBLE_EQ(early.wifiJudgedAt, 1.0);
    EXPECT_DOUBLE_EQ(early.wifiNominalEnd, 1.0);
    EXPECT_DOUBLE_EQ(early.wifiCriticalTime, 2.0);
    EXPECT_TRUE(early.outsideCriticalWindow);
    EXPECT_DOUBLE_EQ(early.tailJudgedAt, 1.0);

    wifi.editSlide().editShape().wifiPadEnterTimes = { { u"A5"_s, 0.9 }, { u"A4"_s, 0.8 } };
    const muri::MuriSlideTiming near = muri::computeWifiTiming(wifi);
    EXPECT_DOUBLE_EQ(near.wifiJudgedAt, 1.9);
    EXPECT_FALSE(near.outsideCriticalWindow);
    EXPECT_DOUBLE_EQ(near.tailJudgedAt, -1.0);
}

// What the timing table gives the notes it cannot place on an area, a
// slide's last and coinciding pads, and a wifi's lanes.
TEST(TimingRows, EdgesOfTheNoteTimingTable)
{
    constexpr double frame = 1.0 / 60.0;
    TimelineNoteMarker touch;
    touch.kind = u"touch"_s;
    touch.time = 0.5;
    touch.touchX = 120.0;
    touch.touchY = 200.0;
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.time = 0.5;
    slide.slideStartTime = 1.0;
    slide.endTime = 2.0;
    slide.sourceLine = 2;
    slide.editSlide().segmentStartTimes = { 1.0 };
    slide.editSlide().segmentDurations = { 1.0 };
    slide.editSlide().editShape().segmentPadEnterTimes
        = { { { u"A1"_s, 0.0 }, { u"B2"_s, 0.5 }, { u"A2"_s, 0.5 }, { u"A3"_s, 1.0 } } };
    slide.editSlide().editShape().segmentSamplePoints = { { QPointF(0.0, -240.0), QPointF(170.0, -170.0) } };
    TimelineNoteMarker wifi;
    wifi.kind = u"wifi"_s;
    wifi.time = 2.5;
    wifi.slideStartTime = 3.0;
    wifi.endTime = 4.0;
    wifi.sourceLine = 3;
    const QList<QPointF> lane { QPointF(0.0, -240.0), QPointF(0.0, 240.0) };

    struct Case {
        const char* what;
        int lanes;
        int wifiPaths;
    };
    for (const Case& c : { Case { "one lane", 1, 1 }, Case { "three lanes: the first and the last", 3, 2 } }) {
        SCOPED_TRACE(c.what);
        wifi.editSlide().editShape().laneSamplePoints = QList<QList<QPointF>>(c.lanes, lane);
        const QList<TimelineNoteMarker> notes { touch, slide, wifi };
        QList<muri::MuriTimingRow> rows;
        QList<muri::MuriHandPathRow> paths;
        muri::buildNoteTimingTable(notes, &rows, &paths, 30.0);

        // The touch without an area presses nothing but still needs a hand.
        QList<muri::MuriTimingRow> slideRows;
        for (const muri::MuriTimingRow& row : std::as_const(rows)) {
            EXPECT_NE(row.note, 0) << "an empty touch area gives no row";
            if (row.note == 1)
                slideRows.append(row);
        }
        ASSERT_EQ(slideRows.size(), 4);
        // Each pad until the next one's entry: B2 entered with A2 holds for no time.
        EXPECT_EQ(slideRows.at(1).area(), u"B2"_s);
        EXPECT_DOUBLE_EQ(slideRows.at(1).start, 1.5);
        EXPECT_DOUBLE_EQ(slideRows.at(1).end, 1.5);
        // The last pad, entered at the very end, for one frame.
        EXPECT_EQ(slideRows.at(3).area(), u"A3"_s);
        EXPECT_DOUBLE_EQ(slideRows.at(3).start, 2.0);
        EXPECT_DOUBLE_EQ(slideRows.at(3).end, 2.0 + frame);

        int touchPaths = 0;
        int wifiPaths = 0;
        for (const muri::MuriHandPathRow& path : std::as_const(paths)) {
            if (path.note == 0) {
                ++touchPaths;
                EXPECT_EQ(path.points(), QList<QPointF> { QPointF(120.0, 200.0) });
                EXPECT_DOUBLE_EQ(path.end, 0.5 + frame);
            } else if (path.note == 2) {
                ++wifiPaths;
                EXPECT_DOUBLE_EQ(path.radius(), 50.0);
                EXPECT_DOUBLE_EQ(path.start, 3.0);
                EXPECT_DOUBLE_EQ(path.end, 4.0 + frame);
            }
        }
        EXPECT_EQ(touchPaths, 1);
        EXPECT_EQ(wifiPaths, c.wifiPaths);
    }
}

// The pads a segment enters at each checkpoint of an arrow group: within a
// millionth of the proportion, named, in record order, each once; the same
// with or without a scratch to share the lists in.
TEST(SlideTiming, PadsAtCheckpoints)
{
    const QList<SlidePadEnterTime> pads = { { u"A1"_s, 0.25 }, { u"B1"_s, 0.2500005 }, { u"A1"_s, 0.25 },
        { QString(), 0.5 }, { u"C"_s, 0.5 }, { u"B8"_s, 0.2500011 } };
    const QList<double> checkpoints = { 0.25, 0.5, 0.75, 0.25 };
    const QList<QStringList> expected
        = { { u"A1"_s, u"B1"_s }, { u"C"_s }, {}, { u"A1"_s, u"B1"_s } };
    EXPECT_EQ(muri::padsAtCheckpoints(pads, checkpoints), expected);
    muri::MuriSlideTimingScratch scratch;
    EXPECT_EQ(muri::padsAtCheckpoints(pads, checkpoints, &scratch), expected);
    EXPECT_TRUE(muri::padsAtCheckpoints(pads, {}).isEmpty());

    // More areas at one checkpoint than a shared list is keyed by: all of them all the same.
    QList<SlidePadEnterTime> crowded;
    QStringList eight;
    for (int i = 1; i <= 8; ++i) {
        eight << u"A%1"_s.arg(i);
        crowded.append({ eight.last(), 0.9 });
    }
    crowded.append({ u"A3"_s, 0.9 });
    for (muri::MuriSlideTimingScratch* shared : { static_cast<muri::MuriSlideTimingScratch*>(nullptr), &scratch })
        EXPECT_EQ(muri::padsAtCheckpoints(crowded, { 0.9, 0.25 }, shared), (QList<QStringList> { eight, {} }));
}
