#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MultiTouch.h"
#include "core/chart/analysis/NoteLabels.h"

#include "core/chart/parser/SimaiParser.h"
#include "task/CancellationScope.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;
namespace task = vorlane::task;

namespace {

QList<vorlane::runtime::ValidationMarker> multiTouchMarkers(
    const QString& text, const muri::MuriAnalysisOptions& options = {})
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(text).notes;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, options, nullptr, 0.2);
    QList<vorlane::runtime::ValidationMarker> markers;
    for (const vorlane::runtime::ValidationMarker& marker : result.markers) {
        if (marker.kind == muri::MultiTouch)
            markers.append(marker);
    }
    return markers;
}

} // namespace

TEST(MultiTouch, FindingsOfShortCharts)
{
    struct Case {
        const char16_t* chart;
        bool includeTouches;
        QStringList lists; // noteList per marker
        QList<int> severities;
        QList<double> times;
    };
    const Case cases[] = {
        // Three taps need three hands.
        { u"(120){4}1/3/5,E", false, { u"tap 1, tap 3, tap 5"_s }, { muri::Muri }, { 0.0 } },
        // Two taps under a hold: the hold's target is counted at their tick.
        { u"(120){4}1h[1:1],2/6,E", false, { u"hold 1h, tap 2, tap 6"_s }, { muri::Muri }, { 0.5 } },
        // Two hands are enough.
        { u"(120){4}1/5,E", false, {}, {}, {} },
        // A tap during a hold on its own button is one contact.
        { u"(120){4}1h[1:1],1/5,E", false, {}, {}, {} },
        // Touches are left out by default; counted, they make it a "may".
        { u"(120){4}1/5/B3,E", false, {}, {}, {} },
        { u"(120){4}1/5/B3,E", true, { u"tap 1, tap 5, touch B3"_s }, { muri::Warning }, { 0.0 } },
        // The same three notes later need no second marker; different sets each get one.
        { u"(120){4}1h[2:1],3h[2:1],5h[2:1],,,7/8/2,E", false,
            { u"hold 1h, hold 3h, hold 5h"_s, u"tap 7, tap 8, tap 2"_s }, { muri::Muri, muri::Muri }, { 1.0, 2.5 } },
    };
    for (const Case& c : cases) {
        muri::MuriAnalysisOptions options;
        options.excludeTouchTargets = !c.includeTouches;
        const QString chart = QString::fromUtf16(c.chart);
        const QList<vorlane::runtime::ValidationMarker> markers = multiTouchMarkers(chart, options);
        ASSERT_EQ(markers.size(), c.lists.size()) << chart.toStdString();
        for (qsizetype i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers.at(i).text.noteList(), c.lists.at(i)) << chart.toStdString();
            EXPECT_EQ(markers.at(i).severity, c.severities.at(i)) << chart.toStdString();
            EXPECT_EQ(markers.at(i).text.likelihood, c.severities.at(i));
            EXPECT_NEAR(markers.at(i).time, c.times.at(i), 1e-9) << chart.toStdString();
            EXPECT_EQ(markers.at(i).textCode, muri::MultiTouchFormed);
            EXPECT_EQ(markers.at(i).kind, muri::MultiTouch);
        }
    }
}

TEST(MultiTouch, MarkerTextAndAnchor)
{
    const QList<vorlane::runtime::ValidationMarker> markers = multiTouchMarkers(u"(120){4}\n5/3/1,E"_s);
    ASSERT_EQ(markers.size(), 1);
    const vorlane::runtime::ValidationMarker& m = markers.at(0);
    // Labels in sequence order; the anchor is the note that orders first.
    EXPECT_EQ(m.text.noteList(), u"tap 5, tap 3, tap 1"_s);
    EXPECT_EQ(muri::markerMessage(m), u"Multi-touch formed by tap 5, tap 3, tap 1."_s);
    EXPECT_EQ(m.line, 2);
    EXPECT_EQ(m.column, 1);
    EXPECT_DOUBLE_EQ(m.anchorTime, 0.0);
    EXPECT_TRUE(m.noteKey.startsWith(u"tap|"_s));

    muri::MuriAnalysisOptions options;
    options.excludeTouchTargets = false;
    const QList<vorlane::runtime::ValidationMarker> may = multiTouchMarkers(u"(120){4}1/5/B3,E"_s, options);
    ASSERT_EQ(may.size(), 1);
    EXPECT_EQ(muri::markerMessage(may.at(0)), u"tap 1, tap 5, touch B3 may be considered multi-touch."_s);
}

// The judge clock's ticks around a whole second, and the kinds a multi-touch
// counts as touches however they are written.
TEST(MultiTouch, JudgeClockAndTouchKinds)
{
    EXPECT_EQ(muri::lastTickBefore(1.0), 179);
    EXPECT_EQ(muri::lastTickBefore(1.0 + 1e-9), 179);
    EXPECT_EQ(muri::lastTickBefore(1.0 + 1e-5), 180);
    EXPECT_EQ(muri::tickAtOrAfter(1.0 - 1e-7), 180);
    EXPECT_DOUBLE_EQ(muri::tickToSeconds(179), 179.0 / 180.0);
    struct Kind {
        const char16_t* text;
        bool touch;
    };
    const Kind kinds[] = { { u" Touch_Hold ", true }, { u"touch", true }, { u"TOUCH_GROUP", true }, { u"tap", false },
        { u"touch-hold", false }, { u"", false } };
    for (const Kind& k : kinds)
        EXPECT_EQ(muri::isTouchKind(QString::fromUtf16(k.text)), k.touch) << QString::fromUtf16(k.text).toStdString();
}

TEST(MultiTouch, HandRadiusIsClamped)
{
    // A radius beyond 60 px counts as 60: the markers equal those at 60.
    const QString chart = u"(120){4}1/3/5,2h[1:1]/4/6,E"_s;
    for (int px : { 75, -5 }) {
        muri::MuriAnalysisOptions options;
        options.handRadiusPx = px;
        muri::MuriAnalysisOptions bounded;
        bounded.handRadiusPx = px < 0 ? 0 : 60;
        EXPECT_EQ(multiTouchMarkers(chart, options), multiTouchMarkers(chart, bounded)) << px;
    }
}

TEST(MultiTouch, SameHeadSlidesAndAWarningUpgradedInPlace)
{
    // Two arcs leave one star head in the same direction while a hold is down:
    // two hands, but the pair exception makes it a "may". When the arcs part,
    // the same three notes need three hands and the marker becomes a Muri one,
    // re-dated, in place.
    const QList<vorlane::runtime::ValidationMarker> markers
        = multiTouchMarkers(u"(120){4}1h[1:1]/3>5[4:1]*>7[4:1],E"_s);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_EQ(markers.at(0).severity, muri::Muri);
    EXPECT_EQ(markers.at(0).text.noteList(), u"hold 1h, slide 3>5, slide 3>7"_s);
    EXPECT_GT(markers.at(0).time, 0.5);
    EXPECT_LT(markers.at(0).time, 1.0);

    // Without the hold, the arcs alone never need more than two hands.
    EXPECT_TRUE(multiTouchMarkers(u"(120){4}3>5[4:1]*>7[4:1],E"_s).isEmpty());

    // No marker list: nothing happens and no key is collected.
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1/3/5,E"_s).notes;
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    QSet<QString> keys;
    muri::detectMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction, muri::buildNotesByKey(notes),
        muri::buildHeadStarNoteKeyMap(notes), {}, nullptr, &keys);
    EXPECT_TRUE(keys.isEmpty());
}

TEST(MultiTouch, FindingsAreWrittenOnceBehindTheListedMarkers)
{
    // The walk's findings are written as markers only when asked, behind
    // what the list holds already, and only once. Here a "may" finding is
    // raised later, so its entries are not the walk's last.
    const QList<TimelineNoteMarker> notes
        = SimaiParser::parseForTimeline(u"(120){4}1h[1:1]/3>5[4:1]*>7[4:1],,,,1/3/5,2/4/6,E"_s).notes;
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    const muri::MuriNotesByKey byKey = muri::buildNotesByKey(notes);
    const muri::MuriHeadStarKeys heads = muri::buildHeadStarNoteKeyMap(notes);
    QList<vorlane::runtime::ValidationMarker> alone;
    QSet<QString> aloneKeys;
    muri::detectMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction, byKey, heads, {}, &alone, &aloneKeys);
    ASSERT_EQ(alone.size(), 3);

    QSet<QString> keys;
    muri::MuriMultiTouchFindings found
        = muri::findMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction, byKey, heads, {}, &keys);
    EXPECT_EQ(keys, aloneKeys);
    EXPECT_EQ(found.size(), alone.size());
    QList<vorlane::runtime::ValidationMarker> markers(2);
    markers[0].text.setMessage(u"first"_s);
    markers[1].text.setMessage(u"second"_s);
    const QList<vorlane::runtime::ValidationMarker> listed = markers;
    found.appendMarkersTo(markers);
    EXPECT_EQ(markers.first(2), listed);
    EXPECT_EQ(markers.sliced(2), alone);
    EXPECT_EQ(found.size(), 0);
    found.appendMarkersTo(markers);
    EXPECT_EQ(markers.size(), 2 + alone.size());
    // The findings tell the keys they named, also once written: every key of
    // the set, no other note's or star head's, nor a text no note has.
    ASSERT_FALSE(keys.isEmpty());
    int others = 0;
    for (const muri::MuriJudgeAction& action : set.actions) {
        EXPECT_EQ(found.namesKey(action.key()), keys.contains(action.key())) << action.key().toStdString();
        others += keys.contains(action.key()) ? 0 : 1;
    }
    EXPECT_GT(others, 0);
    for (const QString& key : std::as_const(keys))
        EXPECT_TRUE(found.namesKey(key)) << key.toStdString();
    EXPECT_FALSE(found.namesKey(u"no such key"_s));
    EXPECT_FALSE(muri::MuriMultiTouchFindings().namesKey(u"no such key"_s));
}

TEST(MultiTouch, TargetsTellNotesBySlotOrByKeyAlike)
{
    // Targets built from the note list find their notes by position; targets
    // without that (built by hand) find them by key text. Both must give the
    // same markers and keys, with shared star heads, touches and wifis.
    const char16_t* charts[] = {
        u"(120){4}1h[1:1]/3>5[4:1]*>7[4:1],E",
        u"(120){4}1-5[4:1]*-3[4:1]/2/8,4/6/C,E",
        u"(120){4}1w5[4:1]/3/7,B2/B3/E5,2h[2:1]/6h[2:1]/4,E",
    };
    for (const char16_t* chart : charts) {
        SCOPED_TRACE(QString::fromUtf16(chart).toStdString());
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(QString::fromUtf16(chart)).notes;
        const muri::MuriHandActionSet set = muri::groupHandActions(notes);
        muri::MuriAnalysisOptions options;
        options.excludeTouchTargets = false;
        const QList<muri::MuriNoteTarget> bySlot = muri::buildNoteTargets(notes, set.actions, set.touchGroups,
            set.groupByAction, true, muri::handRadiusFromOptions(options));
        QList<muri::MuriNoteTarget> byKey = bySlot;
        for (muri::MuriNoteTarget& target : byKey)
            target.keySlot = -1;
        const auto run = [&](const QList<muri::MuriNoteTarget>& targets, QSet<QString>& keys) {
            QList<vorlane::runtime::ValidationMarker> markers;
            muri::detectMultiTouch(notes, set.actions, set.touchGroups, set.groupByAction,
                muri::buildNotesByKey(notes), muri::buildHeadStarNoteKeyMap(notes), options, &markers, &keys,
                nullptr, &targets);
            return markers;
        };
        QSet<QString> slotKeys;
        QSet<QString> textKeys;
        const QList<vorlane::runtime::ValidationMarker> markers = run(bySlot, slotKeys);
        EXPECT_FALSE(markers.isEmpty());
        EXPECT_EQ(markers, run(byKey, textKeys));
        EXPECT_EQ(slotKeys, textKeys);
    }
}

TEST(MultiTouch, FindingsNamedAlikeShareOneMarker)
{
    // A finding is named by its notes' keys joined with "|": two sets of
    // notes whose names read the same are one finding, however the keys
    // split the text.
    struct Case {
        QStringList first;
        QStringList second;
        qsizetype markers;
    };
    const Case cases[] = {
        { { u"k"_s, u"1"_s, u"x"_s }, { u"k"_s, u"1"_s, u"x"_s }, 1 },
        { { u"k|1"_s, u"2"_s, u"x"_s }, { u"k"_s, u"1|2"_s, u"x"_s }, 1 },
        { { u"k|1"_s, u"2"_s, u"x"_s }, { u"k"_s, u"1|3"_s, u"x"_s }, 2 },
        { { u"k"_s, u"1"_s, u"x"_s }, { u"k"_s, u"x"_s, u"1"_s }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.join(u' ').toStdString());
        QList<muri::MuriNoteTarget> targets;
        for (int set = 0; set < 2; ++set) {
            const QStringList& keys = set == 0 ? c.first : c.second;
            for (int k = 0; k < 3; ++k)
                muri::addPointTarget(targets, keys.at(k), u"tap"_s, set * 3 + k, 1, 1, { 100.0 * k, 0.0 },
                    set * 2.0, set * 2.0 + 0.5, 10.0);
        }
        QList<vorlane::runtime::ValidationMarker> markers;
        QSet<QString> keys;
        muri::detectMultiTouch({}, {}, {}, {}, {}, {}, {}, &markers, &keys, nullptr, &targets);
        EXPECT_EQ(markers.size(), c.markers);
        // Without a note list every key is told by its text.
        const muri::MuriMultiTouchFindings found
            = muri::findMultiTouch({}, {}, {}, {}, {}, {}, {}, nullptr, nullptr, &targets);
        for (const muri::MuriNoteTarget& target : std::as_const(targets))
            EXPECT_EQ(found.namesKey(target.key()), keys.contains(target.key())) << target.key().toStdString();
    }
}

TEST(MultiTouch, LongSilenceChangesNeitherResultsNorWork)
{
    // The same two three-hand moments, once close together and once with a
    // tempo that puts hours between them. The work is counted by the
    // cancellation polls, which every stepped tick makes.
    const QString near = u"(120){4}1/3/5,1h[1:1]/4/6,E"_s;
    const QString far = u"(120){4}1/3/5,(0.01){1},(120){4}1h[1:1]/4/6,E"_s;
    const auto run = [](const QString& text, std::uint32_t* polls) {
        task::CancellationScope scope(task::makeCancelFlag());
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(text).notes;
        const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
        *polls = scope.pollCounter;
        return result.markers;
    };
    std::uint32_t nearPolls = 0;
    std::uint32_t farPolls = 0;
    const QList<vorlane::runtime::ValidationMarker> a = run(near, &nearPolls);
    const QList<vorlane::runtime::ValidationMarker> b = run(far, &farPolls);
    ASSERT_EQ(a.size(), 2);
    ASSERT_EQ(b.size(), 2);
    EXPECT_GT(b.at(1).time, 3600.0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.at(i).text, b.at(i).text);
        EXPECT_EQ(a.at(i).severity, b.at(i).severity);
    }
    EXPECT_LT(farPolls, nearPolls + 200);
}

TEST(MultiTouch, PathsClosingInMergeOnTheirFirstTickTogether)
{
    // A slow and a fast slide along one line arrive at button 7 together
    // while a hold is down; the fast one closes in within the last ticks.
    // Merged on arrival, they stay one hand through their end frame, so the
    // tap landing then makes three hands, not four.
    const QList<vorlane::runtime::ValidationMarker> markers
        = multiTouchMarkers(u"(60){8}1h[1:1]/3-7[2:1],,,3-7[8:1],,,5,E"_s);
    QStringList lists;
    for (const vorlane::runtime::ValidationMarker& marker : markers)
        lists.append(marker.text.noteList());
    EXPECT_EQ(lists,
        QStringList(
            { u"hold 1h, slide 3-7, star 3"_s, u"hold 1h, slide 3-7, slide 3-7"_s, u"hold 1h, slide 3-7, tap 5"_s }));
}

TEST(MultiTouch, TicksBeyondTheClockAreLeftOut)
{
    // Notes so far out that their ticks would not fit the judge clock take no
    // part, and a hold ending there is cut: no overflow, no endless stepping,
    // only the three taps at 0 s, and no finding for the far notes.
    QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1/3/5,E"_s).notes;
    for (double far : { 1e20, std::numeric_limits<double>::infinity() }) {
        for (int position : { 2, 4, 6 }) {
            TimelineNoteMarker note = notes.at(0);
            note.time = far;
            note.startPosition = note.endPosition = position;
            note.sourceLine = 3;
            notes.append(note);
        }
    }
    TimelineNoteMarker hold = notes.at(0);
    hold.kind = u"hold"_s;
    hold.startPosition = hold.endPosition = 8;
    hold.time = 0.5;
    hold.endTime = 1e300;
    notes.append(hold);
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    ASSERT_EQ(result.markers.size(), 1);
    EXPECT_EQ(result.markers.at(0).text.noteList(), u"tap 1, tap 3, tap 5"_s);
}

TEST(FindingList, MarkerOrderAndOverlapThinning)
{
    const auto marker = [](int kind, double time, int line) {
        vorlane::runtime::ValidationMarker m;
        m.kind = kind;
        m.time = time;
        m.line = line;
        return m;
    };
    muri::MuriFindingList list;
    list.markers = { marker(muri::Overlap, 1.0000004, 5), marker(muri::Overlap, 1.0000001, 9),
        marker(muri::Overlap, 3.0, 7), marker(muri::Overlap, 3.0, 3), marker(muri::MultiTouch, 3.0, 8),
        marker(muri::MultiTouch, 2.0 + 1e-13, 2), marker(muri::MultiTouch, 2.0, 4) };
    muri::finalizeFindingList(list);
    QList<std::pair<double, int>> got;
    for (const auto& m : std::as_const(list.markers))
        got.append({ m.time, m.line });
    const QList<std::pair<double, int>> expected
        = { { 1.0000001, 9 }, { 2.0 + 1e-13, 2 }, { 2.0, 4 }, { 3.0, 3 }, { 3.0, 8 } };
    EXPECT_EQ(got, expected);
}

// Touches on A1 while hold 1h keeps A1 pressed time out unreported (they are
// judged with their touch group) and are counted into a multi-touch. One such
// touch gets no action row; two on A1 at one time keep theirs.
TEST(FindingList, ActionRowsOfTouchesAMultiTouchNamed)
{
    const struct {
        const char* what;
        const char16_t* chart;
        int rows;
    } cases[] = {
        { "one touch on the held area", u"(120){4}1h[2:1],A1/E1,E", 0 },
        { "two touches on the held area at one time", u"(120){4}1h[2:1],A1/A1/E1,E", 2 },
    };
    muri::MuriAnalysisOptions options;
    options.excludeTouchTargets = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(QString::fromUtf16(c.chart)).notes;
        const muri::MuriAnalysisResult result = muri::analyzeChart(notes, options, nullptr, 0.2);
        QStringList messages;
        for (const vorlane::runtime::ValidationMarker& marker : result.markers)
            messages.append(muri::markerMessage(marker));
        ASSERT_EQ(messages, QStringList { u"hold 1h, touch A1, touch E1 may be considered multi-touch."_s });
        ASSERT_EQ(result.actionRows.size(), c.rows);
        for (const muri::MuriActionRow& row : result.actionRows) {
            EXPECT_EQ(row.area(), u"A1"_s);
            EXPECT_TRUE(row.noteKey.startsWith(u"touch|0.500000|"_s)) << row.noteKey.toStdString();
            EXPECT_NEAR(row.start, 0.5 + 0.15 + 1.0 / 180.0, 1e-9) << "timed out on the tick after its tolerance";
        }
    }
}

TEST(FindingList, ActionRows)
{
    TimelineNoteMarker hold;
    hold.kind = u"hold"_s;
    hold.time = 1.0;
    hold.endTime = 2.0;
    muri::MuriJudgeAction action;
    action.note = &hold;
    action.setKind(u"hold"_s);
    action.setArea(u"A1"_s);
    action.setKey(u"h"_s);
    muri::MuriJudgeOutcome outcome;
    outcome.judged = true;
    outcome.outsideWindow = true;
    outcome.judgeTime = 0.9;
    muri::MuriFindingList list;
    muri::appendActionRow(list, action, outcome, 1);
    hold.endTime = -1.0;
    muri::appendActionRow(list, action, outcome, 0);
    outcome.outsideWindow = false;
    muri::appendActionRow(list, action, outcome, 0);
    ASSERT_EQ(list.actionRows.size(), 2);
    EXPECT_DOUBLE_EQ(list.actionRows.at(0).end, 2.0);
    EXPECT_EQ(list.actionRows.at(0).uncertain, 1);
    EXPECT_DOUBLE_EQ(list.actionRows.at(1).end, 0.9);

    struct Case {
        const char16_t* kind;
        const char16_t* shape;
        int end;
        int expected;
    };
    const Case cases[] = { { u"slide", u"3<7", 7, 3 }, { u"slide", u"8<4", 4, 2 }, { u"slide", u"1-5", 5, 1 },
        { u"slide", u"1>5", 5, 3 }, { u"slide", u"4>8", 8, 2 }, { u"slide", u"", 5, 1 },
        { u"wifi", u"1w5", 8, 4 }, { u"wifi", u"1w5", 5, 5 } };
    for (const Case& c : cases) {
        TimelineNoteMarker note;
        note.kind = QString::fromUtf16(c.kind);
        note.editSlide().editShape().shapeKey = QString::fromUtf16(c.shape);
        note.endPosition = c.end;
        muri::MuriFindingList rows;
        muri::appendSlideActionRow(rows, note, 1.5);
        ASSERT_EQ(rows.actionRows.size(), 1);
        EXPECT_EQ(rows.actionRows.at(0).shape, c.expected) << note.slide().shapeKey().toStdString();
        EXPECT_EQ(rows.actionRows.at(0).button, c.end);
    }
}
