#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/JudgeSimulation.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteTimingTable.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/TriggerReplay.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

muri::MuriJudgeAction tapAction(double time, const QString& area, const QString& key)
{
    muri::MuriJudgeAction action;
    action.setKind(u"tap"_s);
    action.setKey(key);
    action.setArea(area);
    action.time = time;
    return action;
}

muri::MuriJudgeAction touchAction(double time, const QString& area, const QString& key)
{
    muri::MuriJudgeAction action = tapAction(time, area, key);
    action.setKind(u"touch"_s);
    return action;
}

muri::MuriTriggerEvent trigger(qint64 tick, const QString& area, const QString& key)
{
    muri::MuriTriggerEvent event;
    event.tick = tick;
    event.time = tick / 180.0;
    event.area = area;
    event.noteKey = key;
    return event;
}

QList<muri::MuriJudgeUnit> singleUnits(qsizetype count)
{
    QList<muri::MuriJudgeUnit> order;
    for (qint32 i = 0; i < count; ++i)
        order.append({ i, i, -1 });
    return order;
}

QList<vorlane::runtime::ValidationMarker> markersOf(const QString& text, int kind)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(text).notes;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    QList<vorlane::runtime::ValidationMarker> found;
    for (const auto& marker : result.markers) {
        if (marker.kind == kind)
            found.append(marker);
    }
    return found;
}

} // namespace

TEST(TriggerReplay, OneTapAgainstOneTrigger)
{
    struct Case {
        qint64 triggerTick; // -1: none
        bool missed;
        qint64 judgeTick;
        bool outside;
        bool byTrigger;
    };
    const Case cases[] = {
        { 170, false, 170, true, true }, // 0.9444 s: accepted early, outside the window
        { 178, false, 178, false, true }, // inside 1/60 s
        { 152, true, 208, true, false }, // before the judge range opens: dropped, then timed out
        { 153, false, 153, true, true }, // activated at 0.85 s, it takes a trigger of that same tick
        { -1, true, 208, true, false }, // tick 207 is exactly 1.15 s and fails the time-out test
        { 207, false, 207, true, true }, // a late trigger before the time-out still judges
        { 208, false, 208, true, true }, // triggers of a tick come before its time-outs
    };
    for (const Case& c : cases) {
        QList<muri::MuriJudgeAction> actions { tapAction(1.0, u"A3"_s, u"tap"_s) };
        ASSERT_EQ(actions.at(0).deadlineTick(), 208);
        muri::MuriTriggerTimeline timeline;
        if (c.triggerTick >= 0)
            timeline.events.append(trigger(c.triggerTick, u"A3"_s, u"other"_s));
        const muri::MuriActionJudgement a = muri::replayTriggers(actions, {}, singleUnits(1), timeline).at(0);
        EXPECT_TRUE(a.judged) << c.triggerTick;
        EXPECT_EQ(a.missed, c.missed) << c.triggerTick;
        EXPECT_DOUBLE_EQ(a.judgeTime, c.judgeTick / 180.0) << c.triggerTick;
        EXPECT_EQ(a.outsideWindow, c.outside) << c.triggerTick;
        EXPECT_EQ(a.judgedBy.noteKey, c.byTrigger ? u"other"_s : QString()) << c.triggerTick;
    }
}

// When (time + tolerance) x 180 lies a little more than 1e-6 below a whole
// number, the deadline tick passes the time-out by less than 1 µs and the
// test fails there: the action times out at the next listed tick, and when
// its deadline is the last tick of the replay it stays unjudged.
TEST(TriggerReplay, ADeadlineJustShortOfItsTimeOut)
{
    const double time = (208.0 - 2e-6) / 180.0 - 0.15;
    for (const bool laterTick : { false, true }) {
        QList<muri::MuriJudgeAction> actions { tapAction(time, u"A3"_s, u"tap"_s) };
        ASSERT_EQ(actions.at(0).deadlineTick(), 208);
        ASSERT_FALSE(208 / 180.0 - time > 0.15 + 1e-6);
        muri::MuriTriggerTimeline timeline;
        if (laterTick)
            timeline.events.append(trigger(215, u"B5"_s, u"elsewhere"_s));
        const muri::MuriActionJudgement a = muri::replayTriggers(actions, {}, singleUnits(1), timeline).at(0);
        EXPECT_EQ(a.judged, laterTick);
        EXPECT_EQ(a.missed, laterTick);
        if (laterTick) {
            EXPECT_DOUBLE_EQ(a.judgeTime, 215 / 180.0);
        }
    }
}

// Start times that are fuzzily equal only to their neighbours form one run,
// so the order falls to the ends and areas and no input order changes it.
TEST(TimingRows, SortedByRunsOfFuzzyEqualTimes)
{
    const QList<QString> keys { u"a"_s, u"b"_s, u"c"_s, u"d"_s };
    const muri::MuriTimingRow a { u"A1"_s, 2.0 + 4e-12, 3.0, 0, u"tap"_s };
    const muri::MuriTimingRow b { u"A2"_s, 2.0, 3.0, 1, u"tap"_s };
    const muri::MuriTimingRow c { u"A3"_s, 2.0 + 2e-12, 2.5, 2, u"tap"_s };
    const muri::MuriTimingRow later { u"A1"_s, 2.1, 2.2, 3, u"tap"_s };
    QList<muri::MuriTimingRow> rows { a, b, c, later };
    do {
        QList<muri::MuriTimingRow> sorted = rows;
        muri::sortTimingRows(sorted, keys);
        EXPECT_EQ(sorted, (QList<muri::MuriTimingRow> { c, a, b, later }));
    } while (std::next_permutation(
        rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.note < y.note; }));
}

TEST(TriggerReplay, OrderAreasAndTouchGroups)
{
    // Two units on one area: the first in judge order takes the trigger.
    {
        QList<muri::MuriJudgeAction> actions { tapAction(1.0, u"A3"_s, u"first"_s),
            tapAction(1.02, u"A3"_s, u"second"_s) };
        muri::MuriTriggerTimeline timeline;
        timeline.events = { trigger(180, u"A3"_s, u"p"_s), trigger(181, u"B2"_s, u"q"_s) };
        const QList<muri::MuriActionJudgement> judged = muri::replayTriggers(actions, {}, singleUnits(2), timeline);
        EXPECT_EQ(judged.at(0).judgeTime, 1.0);
        EXPECT_EQ(judged.at(0).judgedBy.noteKey, u"p"_s);
        EXPECT_TRUE(judged.at(1).missed);
    }
    // Touch groups complete at count x 0.51: two of three members judged by
    // triggers judge the third by itself; one of two is not enough.
    struct Case {
        int members;
        int triggered;
        bool restJudgedBySelf;
    };
    const Case cases[] = { { 3, 2, true }, { 2, 1, false }, { 4, 2, false }, { 4, 3, true } };
    const QStringList areas { u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s };
    for (const Case& c : cases) {
        QList<muri::MuriJudgeAction> actions;
        muri::MuriKeyedIndexes group;
        for (int m = 0; m < c.members; ++m) {
            actions.append(touchAction(1.0, areas.at(m), areas.at(m)));
            group.indexes.append(m);
        }
        group.threshold = c.members * 0.51;
        muri::MuriTriggerTimeline timeline;
        for (int m = 0; m < c.triggered; ++m)
            timeline.events.append(trigger(180, areas.at(m), u"pad"_s));
        const QList<muri::MuriActionJudgement> judged
            = muri::replayTriggers(actions, { group }, { { 0, -1, 0 } }, timeline);
        for (int m = c.triggered; m < c.members; ++m) {
            const muri::MuriActionJudgement& a = judged.at(m);
            if (c.restJudgedBySelf) {
                EXPECT_FALSE(a.missed) << c.members << "/" << c.triggered;
                EXPECT_DOUBLE_EQ(a.judgeTime, 1.0);
                EXPECT_EQ(a.judgedBy.noteKey, actions.at(m).key());
            } else {
                EXPECT_TRUE(a.missed) << c.members << "/" << c.triggered;
            }
        }
    }
}

namespace {

// A slide from button 3 to 7 whose star starts at 1.0 s, over A3 then A7.
TimelineNoteMarker slideFrom3To7()
{
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.time = 0.5;
    slide.slideStartTime = 1.0;
    slide.endTime = 1.3;
    slide.startPosition = 3;
    slide.endPosition = 7;
    slide.editSlide().segmentDurations = { 0.3 };
    slide.editSlide().editShape().segmentPadEnterTimes = { { { u"A3"_s, 0.1 }, { u"A7"_s, 1.0 } } };
    return slide;
}

} // namespace

TEST(TriggerTimeline, HeadStartAndPadTriggers)
{
    TimelineNoteMarker slide = slideFrom3To7();
    EXPECT_NEAR(muri::slideHeadTriggerTime(slide), 1.03, 1e-12);
    const QList<TimelineNoteMarker> notes { slide };
    muri::MuriTriggerTimeline timeline = muri::buildTriggerTimeline(notes, {}, muri::buildNoteRefs(notes));
    ASSERT_EQ(timeline.events.size(), 2);
    EXPECT_EQ(timeline.events.at(0).tick, 180);
    EXPECT_FALSE(timeline.events.at(0).fromSlideHead);
    EXPECT_EQ(timeline.events.at(1).tick, 186);
    EXPECT_TRUE(timeline.events.at(1).fromSlideHead);
    slide.editSlide().segmentDurations = { 2.0 };
    EXPECT_NEAR(muri::slideHeadTriggerTime(slide), 1.05, 1e-12);
    slide.startAtSlideEnd = true;
    EXPECT_TRUE(std::isnan(muri::slideHeadTriggerTime(slide)));

    // A pad triggers once per change from free to pressed.
    QList<TimelineNoteMarker> pressing(5);
    for (qsizetype k = 0; k < pressing.size(); ++k)
        pressing[k].kind = k < 2 ? u"hold"_s : u"tap"_s;
    const QList<QString> pressingKeys { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s };
    const QList<muri::MuriJudgeAction> noActions;
    muri::MuriJudgeTimingRows rows(pressing, noActions, &pressingKeys);
    rows.appendNoteRow(0, u"A1"_s, 1.0, 1.2);
    rows.appendNoteRow(1, u"A1"_s, 1.1, 1.5);
    rows.appendNoteRow(2, u"A1"_s, 2.0, 2.0);
    rows.appendNoteRow(3, u"A1"_s, 2.0 + 1.0 / 180.0, 2.1);
    rows.appendNoteRow(4, QString(), 3.0, 3.1); // no area: no row
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.noteKey(3), u"d"_s);
    EXPECT_EQ(rows.kind(3), u"tap"_s);
    const QList<muri::MuriPadOccupancy> occupancy = muri::buildPadOccupancies(rows, {});
    ASSERT_EQ(occupancy.size(), 4);
    EXPECT_EQ(occupancy.at(0).startTick, 180);
    EXPECT_EQ(occupancy.at(0).endTick, 215);
    EXPECT_EQ(occupancy.at(2).endTick, 360); // a zero-length row occupies its start tick
    timeline = muri::buildTriggerTimeline({}, rows, {});
    QList<qint64> ticks;
    for (const muri::MuriTriggerEvent& e : std::as_const(timeline.events))
        ticks.append(e.tick);
    EXPECT_EQ(ticks, (QList<qint64> { 180, 360 })); // back to back at 361 stays pressed
    EXPECT_EQ(timeline.at(360).size(), 1);
    EXPECT_EQ(timeline.at(360).at(0).noteKey, u"c"_s);
}

// Slides that give no head or no start trigger, and which of two triggers on
// one tick and area stays.
TEST(TriggerTimeline, TriggersLeftOutOrReplaced)
{
    TimelineNoteMarker slide = slideFrom3To7();
    const auto ticksOf = [](const QList<TimelineNoteMarker>& notes, const muri::MuriJudgeTimingRows& rows) {
        QStringList out;
        const muri::MuriTriggerTimeline timeline = muri::buildTriggerTimeline(notes, rows, muri::buildNoteRefs(notes));
        for (const muri::MuriTriggerEvent& e : timeline.events)
            out.append(u"%1 %2 %3 %4"_s.arg(e.tick).arg(e.area, e.fromSlideHead ? u"head"_s : u"start"_s).arg(e.seq));
        return out;
    };
    const muri::MuriJudgeTimingRows none;
    struct Case {
        const char* what;
        void (*change)(TimelineNoteMarker&);
        QStringList triggers;
    };
    const Case cases[] = {
        { "as written", [](TimelineNoteMarker&) {}, { u"180 A3 start 0"_s, u"186 A3 head 0"_s } },
        { "moving before its head", [](TimelineNoteMarker& n) { n.time = 1.000002; }, {} },
        { "moving after its end", [](TimelineNoteMarker& n) { n.endTime = 0.999998; }, {} },
        { "starting where another slide ends", [](TimelineNoteMarker& n) { n.startAtSlideEnd = true; },
            { u"180 A3 start 0"_s } },
        { "on no button", [](TimelineNoteMarker& n) { n.startPosition = 9; }, {} },
        { "written with m", [](TimelineNoteMarker& n) { n.mine = true; }, {} },
        { "its track written with m", [](TimelineNoteMarker& n) { n.mineBody = true; }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineNoteMarker note = slide;
        c.change(note);
        EXPECT_EQ(ticksOf({ note }, none), c.triggers);
    }

    // A slide starting on the tick of the other's head: the start stays only
    // when its seq is not smaller than the head's.
    TimelineNoteMarker starting = slide;
    starting.slideStartTime = 186.0 / 180.0;
    starting.time = starting.slideStartTime;
    starting.endTime = 2.0;
    starting.editSlide().segmentDurations = { 1.0 };
    starting.editSlide().editShape().segmentPadEnterTimes = { { { u"A3"_s, 0.5 }, { u"A7"_s, 1.0 } } };
    EXPECT_EQ(ticksOf({ starting, slide }, none),
        (QStringList { u"180 A3 start 1"_s, u"186 A3 head 1"_s, u"196 A3 head 0"_s }));
    EXPECT_EQ(ticksOf({ slide, starting }, none),
        (QStringList { u"180 A3 start 0"_s, u"186 A3 start 1"_s, u"196 A3 head 1"_s }));

    // A pad pressed on that tick replaces either, whatever its seq.
    TimelineNoteMarker tap;
    tap.kind = u"tap"_s;
    tap.time = 186.0 / 180.0;
    tap.startPosition = 3;
    tap.endPosition = 3;
    tap.insertionIndex = 0;
    starting.insertionIndex = 2;
    slide.insertionIndex = 1;
    const QList<TimelineNoteMarker> notes { tap, slide, starting };
    const QList<muri::MuriJudgeAction> noActions;
    muri::MuriJudgeTimingRows rows(notes, noActions);
    rows.appendNoteRow(0, u"A3"_s, tap.time, tap.time + 1.0 / 60.0);
    const QList<muri::MuriTriggerEvent> events
        = muri::buildTriggerTimeline(notes, rows, muri::buildNoteRefs(notes)).events;
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(1).tick, 186);
    EXPECT_EQ(events.at(1).seq, 0);
    EXPECT_EQ(events.at(1).kind, u"tap"_s);
    EXPECT_FALSE(events.at(1).fromSlideHead);
}

// Rows of several notes starting on one tick of a free area give one pad
// trigger, named after the note with the greatest seq, the first of them on
// a tie; how long each row lasts plays no part.
TEST(TriggerTimeline, RowsStartingTogetherNameTheGreatestSeq)
{
    const struct {
        const char* what;
        QList<qint32> seqs; // in row order
        qsizetype named;
    } cases[] = {
        { "the greatest between smaller ones", { 3, 8, 5 }, 1 },
        { "the first of two greatest", { 8, 3, 8 }, 0 },
        { "the first of two greatest after a smaller one", { 2, 5, 5 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TimelineNoteMarker> notes;
        for (qsizetype k = 0; k < c.seqs.size(); ++k) {
            TimelineNoteMarker tap;
            tap.kind = u"tap"_s;
            tap.time = 1.0;
            tap.startPosition = 1;
            tap.endPosition = 1;
            tap.sourceColumn = qint32(1 + 2 * k);
            tap.insertionIndex = c.seqs.at(k);
            notes.append(tap);
        }
        const muri::MuriNoteRefs refs = muri::buildNoteRefs(notes);
        const QList<muri::MuriJudgeAction> noActions;
        muri::MuriJudgeTimingRows rows(notes, noActions);
        rows.appendNoteRow(0, u"A1"_s, 0.5, 0.6); // pressed before, free again by 1.0
        for (qsizetype k = 0; k < notes.size(); ++k)
            rows.appendNoteRow(qint32(k), u"A1"_s, 1.0, 1.0 + 0.05 * double(notes.size() - k));
        const QList<muri::MuriTriggerEvent> events = muri::buildTriggerTimeline(notes, rows, refs).events;
        ASSERT_EQ(events.size(), 2);
        const muri::MuriTriggerEvent& trigger = events.at(1);
        EXPECT_EQ(trigger.tick, 180);
        EXPECT_EQ(trigger.area, u"A1"_s);
        EXPECT_EQ(trigger.noteKey, muri::noteIdentityKey(notes.at(c.named)));
        EXPECT_EQ(trigger.seq, c.seqs.at(c.named));
        EXPECT_EQ(trigger.column, notes.at(c.named).sourceColumn);
        EXPECT_FALSE(trigger.fromSlideHead);
    }
}

// The replay that builds a trigger's texts only when it judges an action
// judges every action as the replay over the whole timeline does.
TEST(TriggerReplay, ChartReplayMatchesTheTimelineReplay)
{
    const QStringList charts { u"(120){4}1-5[4:1],{16},1,1h[4:1],2,3/7,E"_s,
        u"(150){8}1w5[8:1],B1/B2/B3,C,5h[2:1],5,4>8[8:3],1,E1/E2,,8,1-5[8:1]*-3[8:1],E"_s,
        u"(90){16}1,1,1,2/8,2/8,3h[16:1],3,3,E"_s };
    for (const QString& chart : charts) {
        SCOPED_TRACE(chart.toStdString());
        const QList<TimelineNoteMarker> notes
            = muri::prepareNoteStates(SimaiParser::parseForTimeline(chart).notes);
        const QList<QString> keys = muri::noteIdentityKeys(notes);
        const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
        ASSERT_FALSE(set.actions.isEmpty());
        const QList<muri::MuriJudgeUnit> order = muri::buildJudgeOrder(set.actions, set.touchGroups, &set.groupByAction);
        const muri::MuriJudgeTimingRows rows = muri::buildJudgeTimingRows(
            notes, set.actions, &set.actionIndexByKey, set.touchGroups, &set.groupByAction, &keys);
        const QList<muri::MuriActionJudgement> viaTimeline = muri::replayTriggers(
            set.actions, set.touchGroups, order, muri::buildTriggerTimeline(notes, rows, set.noteRefs, &keys));
        const QList<muri::MuriActionJudgement> direct
            = muri::replayChartTriggers(set.actions, set.touchGroups, order, notes, rows, set.noteRefs, &keys);
        ASSERT_EQ(direct.size(), set.actions.size());
        ASSERT_EQ(viaTimeline.size(), set.actions.size());
        int byTrigger = 0;
        for (qsizetype i = 0; i < direct.size(); ++i) {
            const muri::MuriActionJudgement& a = direct.at(i);
            const muri::MuriActionJudgement& b = viaTimeline.at(i);
            const std::string key = set.actions.at(i).key().toStdString();
            EXPECT_EQ(a.judged, b.judged) << key;
            EXPECT_EQ(a.missed, b.missed) << key;
            EXPECT_EQ(a.outsideWindow, b.outsideWindow) << key;
            EXPECT_EQ(a.judgeTime, b.judgeTime) << key;
            EXPECT_TRUE(a.judgedBy == b.judgedBy) << key;
            byTrigger += a.judgedBy.noteKey.isEmpty() ? 0 : 1;
        }
        EXPECT_GT(byTrigger, 0);
    }
}

// The judge rows of a touch group's members, a star head and a slide name the
// action or note they come from: key, kind and area.
TEST(JudgeTimingRows, RowsNameTheirActionOrNote)
{
    const QList<TimelineNoteMarker> notes
        = muri::prepareNoteStates(SimaiParser::parseForTimeline(u"(120){4}B1/B2/B3,1-5[4:1],3h[4:1],E"_s).notes);
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
    ASSERT_FALSE(set.touchGroups.isEmpty());
    const muri::MuriJudgeTimingRows rows = muri::buildJudgeTimingRows(
        notes, set.actions, &set.actionIndexByKey, set.touchGroups, &set.groupByAction, &keys);
    // Every member once, at its group's time, then the slide's pads, the hold, the star head.
    QSet<QString> memberKeys;
    for (qint32 member : set.touchGroups.constFirst().indexes)
        memberKeys.insert(set.actions.at(member).key());
    int members = 0;
    int pads = 0;
    int heads = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString key = rows.noteKey(r);
        SCOPED_TRACE(key.toStdString());
        if (memberKeys.contains(key)) {
            ++members;
            EXPECT_EQ(rows.kind(r), u"touch"_s);
            EXPECT_EQ(rows.start(r), set.touchGroups.constFirst().time);
            EXPECT_TRUE(rows.area(r).startsWith(u'B'));
        } else if (key.startsWith(u"slide_head_star|"_s)) {
            ++heads;
            EXPECT_EQ(rows.kind(r), u"tap"_s);
            EXPECT_EQ(rows.area(r), u"A1"_s);
        } else if (rows.kind(r) == u"slide"_s) {
            ++pads;
            EXPECT_TRUE(keys.contains(key));
        } else {
            EXPECT_EQ(rows.kind(r), u"hold"_s);
            EXPECT_EQ(rows.area(r), u"A3"_s);
        }
    }
    EXPECT_EQ(members, memberKeys.size());
    EXPECT_GT(pads, 1);
    EXPECT_EQ(heads, 1);
}

// A tap where the star starts moving and a touch on the area the star has
// just left are the slide's to judge: neither table gives them a row, so
// neither presses its area for a later tap on it.
TEST(TimingRows, NotesTheSlideTakesOverPressNothing)
{
    // 1-5 moves off button 1 at 0.5 s: a tap there, touch A1 at 0.625 s, tap 1 at 0.75 s.
    const QList<TimelineNoteMarker> parsed = SimaiParser::parseForTimeline(u"(120){4}1-5[4:1],{16}1,A1,1,E"_s).notes;
    const QList<TimelineNoteMarker> notes = muri::prepareNoteStates(parsed);
    ASSERT_EQ(notes.size(), 4);
    ASSERT_TRUE(notes.at(1).atSlideStart);
    ASSERT_TRUE(notes.at(2).nearSlidePath);
    ASSERT_FALSE(notes.at(3).atSlideStart);
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    const QSet<QString> flagged { keys.at(1), keys.at(2) };

    QList<muri::MuriTimingRow> rows;
    QList<muri::MuriHandPathRow> paths;
    muri::buildNoteTimingTable(notes, &rows, &paths, 40.0);
    QSet<qint32> rowNotes;
    for (const muri::MuriTimingRow& row : std::as_const(rows))
        rowNotes.insert(row.note);
    QSet<qint32> pathNotes;
    for (const muri::MuriHandPathRow& path : std::as_const(paths))
        pathNotes.insert(path.note);
    EXPECT_EQ(rowNotes, (QSet<qint32> { 0, 3 }));
    EXPECT_EQ(pathNotes, (QSet<qint32> { 0, 3 }));

    const muri::MuriHandActionSet set = muri::groupHandActions(notes, &keys);
    const muri::MuriJudgeTimingRows judgeRows = muri::buildJudgeTimingRows(
        notes, set.actions, &set.actionIndexByKey, set.touchGroups, &set.groupByAction, &keys);
    int laterTapRows = 0;
    for (qsizetype r = 0; r < judgeRows.size(); ++r) {
        EXPECT_FALSE(flagged.contains(judgeRows.noteKey(r))) << judgeRows.noteKey(r).toStdString();
        laterTapRows += judgeRows.noteKey(r) == keys.at(3) ? 1 : 0;
    }
    EXPECT_EQ(laterTapRows, 1);

    const muri::MuriAnalysisResult result = muri::analyzeChart(parsed, {}, nullptr, 0.2);
    QStringList messages;
    for (const vorlane::runtime::ValidationMarker& marker : result.markers)
        messages.append(muri::markerMessage(marker));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" | ").toStdString();
    EXPECT_TRUE(result.actionRows.isEmpty());
}

// Actions coincide when they press one area (as trimmed upper case) in one
// microsecond; an empty area never does.
TEST(CoincidentActions, SameAreaInOneMicrosecond)
{
    struct Press {
        const char16_t* area;
        double time;
    };
    struct Case {
        QList<Press> presses;
        QSet<QString> keys; // "k<index>"
    };
    const Case cases[] = {
        { { { u"A1", 1.0 }, { u"A1", 1.0000004 } }, { u"k0"_s, u"k1"_s } },
        { { { u"A1", 1.0 }, { u"A1", 1.000001 } }, {} },
        { { { u"A1", 1.0 }, { u"A2", 1.0 } }, {} },
        { { { u" a1", 2.0 }, { u"A1", 2.0 }, { u"B1", 2.0 } }, { u"k0"_s, u"k1"_s } },
        { { { u"", 1.0 }, { u" ", 1.0 } }, {} },
        // Out of time order, with another press between the coinciding ones.
        { { { u"C", 3.0 }, { u"A5", 1.0 }, { u"C", 3.0 } }, { u"k0"_s, u"k2"_s } },
    };
    for (const Case& c : cases) {
        QList<muri::MuriJudgeAction> actions;
        for (const Press& press : c.presses)
            actions.append(tapAction(press.time, QString::fromUtf16(press.area), u"k%1"_s.arg(actions.size())));
        EXPECT_EQ(muri::collectCoincidentActionKeys(actions), c.keys) << c.presses.size();
    }
}

TEST(JudgeOrder, SlotsInOrderOfTheirFirstNote)
{
    const auto action = [](const char16_t* kind, qint32 group, qint32 index) {
        muri::MuriJudgeAction a;
        a.setKind(QString::fromUtf16(kind));
        a.groupIndex = group;
        a.noteIndex = index;
        a.seq = index;
        return a;
    };
    // Slot 0: a tap (5) and a touch (4); slot 1: a hold (2); an unslotted tap (1)
    // and touch hold (0) come last by note index.
    const QList<muri::MuriJudgeAction> actions { action(u"tap", 0, 5), action(u"touch", 0, 4),
        action(u"hold", 1, 2), action(u"tap", -1, 1), action(u"touch_hold", 1, 3), action(u"touch_hold", -1, 0) };
    const QList<muri::MuriJudgeUnit> order = muri::buildJudgeOrder(actions, {}, nullptr);
    QList<qint32> sequence;
    for (const muri::MuriJudgeUnit& unit : order) {
        EXPECT_EQ(unit.position, sequence.size());
        sequence.append(unit.actionIndex);
    }
    EXPECT_EQ(sequence, (QList<qint32> { 2, 4, 0, 1, 5, 3 }));

    // A touch group is one unit, ordered with the single touches by sequence.
    QList<muri::MuriJudgeAction> touches { action(u"touch", 0, 3), action(u"touch", 0, 1), action(u"touch", 0, 2),
        action(u"touch", 0, 0) };
    muri::MuriKeyedIndexes group;
    group.groupIndex = 0;
    group.seq = 1;
    group.indexes = { 1, 2, 0 };
    const QHash<qint32, qint32> byAction { { 0, 0 }, { 1, 0 }, { 2, 0 } };
    const QList<muri::MuriJudgeUnit> grouped = muri::buildJudgeOrder(touches, { group }, &byAction);
    ASSERT_EQ(grouped.size(), 2);
    EXPECT_EQ(grouped.at(0).actionIndex, 3);
    EXPECT_EQ(grouped.at(1).touchGroupIndex, 0);

    // Without the map every touch is a unit of its own besides its group.
    const QList<muri::MuriJudgeUnit> unmapped = muri::buildJudgeOrder(touches, { group }, nullptr);
    ASSERT_EQ(unmapped.size(), 5);
    QList<qint32> singles;
    for (const muri::MuriJudgeUnit& unit : unmapped) {
        if (unit.touchGroupIndex < 0)
            singles.append(unit.actionIndex);
    }
    std::sort(singles.begin(), singles.end());
    EXPECT_EQ(singles, (QList<qint32> { 0, 1, 2, 3 }));
    EXPECT_EQ(unmapped.at(0).actionIndex, 3);
    EXPECT_EQ(unmapped.at(4).actionIndex, 0);

    // A slide's star head is ordered with the taps and holds of its slot,
    // before its touches.
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}B1/2-6[4:1]/3,E"_s).notes;
    const muri::MuriHandActionSet set = muri::groupHandActions(notes);
    const QList<muri::MuriJudgeUnit> slot = muri::buildJudgeOrder(set.actions, set.touchGroups, &set.groupByAction);
    QStringList kinds;
    for (const muri::MuriJudgeUnit& unit : slot) {
        const muri::MuriJudgeAction& a = set.actions.at(unit.actionIndex);
        kinds.append(a.starHead ? u"star"_s : a.kind());
    }
    EXPECT_EQ(kinds, (QStringList { u"star"_s, u"tap"_s, u"touch"_s }));
}

TEST(PreparedNotes, ShortHoldOnASlideStart)
{
    struct Case {
        double holdLength;
        double slideStart;
        int slidePosition;
        bool flagged;
    };
    const Case cases[] = { { 0.0, 1.004, 3, true }, { 1.0 / 60.0, 1.004, 3, true },
        { 1.0 / 60.0 + 2e-9, 1.004, 3, false }, { 0.0, 1.0056, 3, false }, { 0.0, 1.004, 4, false } };
    for (const Case& c : cases) {
        TimelineNoteMarker hold;
        hold.kind = u"hold"_s;
        hold.time = 1.0;
        hold.endTime = 1.0 + c.holdLength;
        hold.startPosition = hold.endPosition = 3;
        TimelineNoteMarker slide;
        slide.kind = u"wifi"_s;
        slide.time = 0.5;
        slide.slideStartTime = c.slideStart;
        slide.endTime = 2.0;
        slide.startPosition = c.slidePosition;
        const QList<TimelineNoteMarker> notes { hold, slide };
        const QList<TimelineNoteMarker> prepared = muri::prepareNoteStates(notes);
        EXPECT_EQ(prepared.at(0).atSlideStart, c.flagged) << c.holdLength << " " << c.slideStart;
        // Nothing raised: the input's storage is shared, not copied.
        EXPECT_EQ(prepared.constData() == notes.constData(), !c.flagged);
    }
}

// A one-segment slide along a straight line from `from` over `length` stage
// units at `degrees` (0 along +x), moving from `start` for `duration` seconds.
TimelineNoteMarker straightSlide(QPointF from, double degrees, double length, double start, double duration)
{
    const double a = degrees * std::numbers::pi / 180.0;
    TimelineNoteMarker slide;
    slide.kind = u"slide"_s;
    slide.time = start;
    slide.slideStartTime = start;
    slide.endTime = start + duration;
    slide.startPosition = slide.endPosition = 1;
    TimelineSlidePath& path = slide.editSlide();
    path.segmentStartTimes = { start };
    path.segmentDurations = { duration };
    TimelineSlideShape& shape = path.editShape();
    shape.segmentSamplePoints = { { from, from + QPointF(std::cos(a), std::sin(a)) * length } };
    shape.segmentPadEnterTimes = { { SlidePadEnterTime { u"A1"_s, 0.0 } } };
    shape.segmentCriticalProportions = { 1.0 };
    return slide;
}

TEST(PreparedNotes, ASlideEndingOnAnotherSlidesPathInItsDirection)
{
    // The examined slide runs along +x and ends at 1 s; it is sampled at 1 - 1/360 s.
    // The candidate is placed so that it stands `offset` units beside that sample then.
    const double t = 1.0 - 1.0 / 360.0;
    const QPointF own(100.0 * t, 0.0);
    struct Case {
        const char* what = "";
        double offset = 9.9;
        double degrees = 2.9;
        double candidateStart = 0.0; // its movement start; its span runs to start + 2
        double candidatePadT = 0.0; // its first pad, as a fraction of its 2 s segment
        double candidateDuration = 2.0;
        bool wifi = false;
        bool ownPadData = true;
        bool candidatePadData = true;
        bool singlePoint = false;
        bool candidateFlagged = false;
        bool candidateMine = false;
        bool flagged = true;
    };
    const Case cases[] = {
        { .what = "9.9 units apart, 2.9 degrees" },
        { .what = "3.1 degrees", .degrees = 3.1, .flagged = false },
        { .what = "10.1 units apart", .offset = 10.1, .degrees = 0.0, .flagged = false },
        { .what = "a wifi is never flagged", .wifi = true, .flagged = false },
        { .what = "no pad data: no span", .ownPadData = false, .flagged = false },
        { .what = "a candidate without pad data", .candidatePadData = false, .flagged = false },
        { .what = "the candidate's span ends at the end", .candidateDuration = 1.0, .flagged = false },
        { .what = "the candidate's span starts at the end", .candidateStart = 0.5, .candidatePadT = 0.25, .flagged = false },
        { .what = "a single sample point never moves", .singlePoint = true, .flagged = false },
        { .what = "a flagged slide still serves as the candidate", .candidateFlagged = true },
        { .what = "a mine slide serves as no candidate", .candidateMine = true, .flagged = false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineNoteMarker examined = straightSlide(QPointF(0, 0), 0.0, 100.0, 0.0, 1.0);
        if (c.wifi)
            examined.kind = u"wifi"_s;
        if (!c.ownPadData)
            examined.editSlide().editShape().segmentPadEnterTimes.clear();
        if (c.singlePoint)
            examined.editSlide().editShape().segmentSamplePoints = { { own } };
        // Back from the point where the candidate must stand at t along its direction.
        const double length = 200.0;
        const double f = (t - c.candidateStart) / c.candidateDuration;
        const double a = c.degrees * std::numbers::pi / 180.0;
        const QPointF at = own + QPointF(0.0, c.offset);
        TimelineNoteMarker candidate = straightSlide(at - QPointF(std::cos(a), std::sin(a)) * length * f, c.degrees,
            length, c.candidateStart, c.candidateDuration);
        candidate.editSlide().editShape().segmentPadEnterTimes = { { SlidePadEnterTime { u"A1"_s, c.candidatePadT } } };
        if (!c.candidatePadData)
            candidate.editSlide().editShape().segmentPadEnterTimes = { {} };
        candidate.endAtSlideStart = c.candidateFlagged;
        candidate.mineBody = c.candidateMine;
        const QList<TimelineNoteMarker> prepared = muri::prepareNoteStates({ examined, candidate });
        ASSERT_EQ(prepared.size(), 2);
        EXPECT_EQ(prepared.at(0).endAtSlideStart, c.flagged);
        EXPECT_EQ(prepared.at(1).endAtSlideStart, c.candidateFlagged) << "the candidate keeps its own flag";
    }
}

// The note an action that timed out overlaps: of the rows covering its area
// and time, a slide's or wifi's first, then the earliest start, then the
// greatest seq; never the action's own row.
TEST(JudgeFindings, HoldingNoteOfATimedOutAction)
{
    struct Row {
        const char16_t* kind;
        double start;
        double end;
    };
    struct Case {
        const char* what;
        QList<Row> rows;
        int best; // row index, -1 for none
        bool ownFirst = false; // the first row is the action's own
        const char16_t* area = u"a1";
    };
    const Case cases[] = {
        { "the earlier hold", { { u"hold", 1.0, 2.0 }, { u"hold", 0.5, 2.0 } }, 1 },
        { "a slide over earlier holds", { { u"hold", 0.5, 2.0 }, { u"slide", 1.2, 2.0 }, { u"hold", 0.4, 2.0 } }, 1 },
        { "equal starts: the greater seq", { { u"hold", 1.0, 2.0 }, { u"hold", 1.0, 2.0 } }, 1 },
        { "not its own row", { { u"hold", 0.5, 2.0 }, { u"hold", 1.0, 2.0 } }, 1, true },
        { "rows ending before it", { { u"hold", 0.5, 1.4 } }, -1 },
        { "rows starting after it", { { u"hold", 1.6, 2.0 } }, -1 },
        { "no area", { { u"hold", 0.5, 2.0 } }, -1, false, u"" },
    };
    const double t = 1.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TimelineNoteMarker> notes;
        for (qsizetype i = 0; i < c.rows.size(); ++i) {
            TimelineNoteMarker note;
            note.kind = QString::fromUtf16(c.rows.at(i).kind);
            note.time = c.rows.at(i).start;
            note.endTime = c.rows.at(i).end;
            note.insertionIndex = qint32(i);
            note.sourceLine = qint32(i + 1);
            notes.append(note);
        }
        QList<QString> keys;
        for (const TimelineNoteMarker& note : std::as_const(notes))
            keys.append(muri::noteIdentityKey(note));
        const QList<muri::MuriJudgeAction> noActions;
        muri::MuriJudgeTimingRows rows(notes, noActions, &keys);
        QHash<QString, QList<muri::MuriInterval>> spans;
        for (qsizetype i = 0; i < c.rows.size(); ++i) {
            rows.appendNoteRow(qint32(i), u"A1"_s, c.rows.at(i).start, c.rows.at(i).end);
            spans[u"A1"_s].append({ c.rows.at(i).start, c.rows.at(i).end, qint32(i), 0.0 });
        }
        QHash<QString, muri::MuriIntervalIndex> areaIntervals;
        for (auto it = spans.begin(); it != spans.end(); ++it)
            areaIntervals.insert(it.key(), muri::buildIntervalIndex(std::move(it.value())));
        muri::MuriTriggerEvent source;
        source.fromSlideHead = true;
        muri::findHoldingNoteSource(rows, areaIntervals, muri::buildNoteRefs(notes, &keys),
            QString::fromUtf16(c.area), c.ownFirst ? keys.at(0) : u"action"_s, source, t);
        if (c.best < 0) {
            EXPECT_TRUE(source.noteKey.isEmpty());
            EXPECT_TRUE(source.fromSlideHead) << "the source is left as it was";
            continue;
        }
        EXPECT_EQ(source.noteKey, keys.at(c.best));
        EXPECT_EQ(source.kind, QString::fromUtf16(c.rows.at(c.best).kind));
        EXPECT_EQ(source.area, u"A1"_s);
        EXPECT_DOUBLE_EQ(source.time, c.rows.at(c.best).start);
        EXPECT_EQ(source.seq, c.best);
        EXPECT_EQ(source.line, c.best + 1);
        EXPECT_FALSE(source.fromSlideHead);
    }
}

// The slides whose star starts moving on the button and judge tick of a tap
// or star head that the parser marked as at a slide start.
TEST(JudgeFindings, SlideStartPartners)
{
    struct Case {
        const char* what;
        const char16_t* flaggedKind = u"tap";
        bool flagged = true;
        bool starHead = true;
        int flaggedButton = 1;
        double slideStart = 0.5; // the flagged note is at 0.5 s, the slide's head at 0.25 s
        double slideTime = 0.25;
        bool partner = true;
    };
    const Case cases[] = {
        { .what = "a flagged tap at the start" },
        { .what = "5 ms earlier, the same tick", .slideStart = 0.4975 },
        { .what = "2 ms later, the next tick", .slideStart = 0.502, .partner = false },
        { .what = "not flagged", .flagged = false, .partner = false },
        { .what = "another button", .flaggedButton = 2, .partner = false },
        { .what = "a flagged hold", .flaggedKind = u"hold", .partner = false },
        { .what = "a flagged star head", .flaggedKind = u"slide" },
        { .what = "a flagged slide without a star head", .flaggedKind = u"slide", .starHead = false, .partner = false },
        { .what = "a start before the slide's head", .slideTime = 0.6, .partner = false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineNoteMarker slide;
        slide.kind = u"slide"_s;
        slide.time = c.slideTime;
        slide.slideStartTime = c.slideStart;
        slide.endTime = 1.0;
        slide.startPosition = 1;
        slide.endPosition = 5;
        slide.sourceLine = 1;
        TimelineNoteMarker flagged;
        flagged.kind = QString::fromUtf16(c.flaggedKind);
        flagged.time = 0.5;
        flagged.endTime = flagged.kind == u"tap"_s ? -1.0 : 1.5;
        flagged.slideStartTime = flagged.kind == u"slide"_s ? 0.75 : -1.0;
        flagged.startPosition = c.flaggedButton;
        flagged.atSlideStart = c.flagged;
        flagged.hasStarHead = c.starHead;
        flagged.sourceLine = 2;
        const QSet<QString> partners = muri::collectSlideStartPartners({ slide, flagged });
        EXPECT_EQ(partners.contains(muri::noteIdentityKey(slide)), c.partner);
        EXPECT_EQ(partners.size(), c.partner ? 1 : 0);
    }
}

// The early judges and overlaps the judge simulation finds on its own,
// before the static findings join them: a trigger that is no slide head
// judging a tap early is a trajectory collision, sure at any gap its window
// allows unless the tap is ex; a slide head's early judge may happen from
// 0.15 s after the movement start on; a tap at a slide's start that times
// out says nothing.
TEST(JudgeFindings, EarlyJudgesAndOverlapsOfTheSimulation)
{
    struct Finding {
        int kind;
        int severity;
        int code;
        double time;
        QString message;
    };
    const struct {
        const char* what;
        QString chart;
        QList<Finding> findings;
    } cases[] = {
        // 1>5 passes A3 on tick 110 (0.6111 s).
        { "a star passing a tap's pad", u"(120){4}1>5[8:1],{20},,3,E"_s,
            { { muri::TapOnSlide, muri::Muri, muri::TrajectoryCollides, 110 / 180.0,
                u"slide 1>5 trajectory will collide with tap 3, gap 88.9 ms."_s } } },
        { "the whole window before the tap", u"(120){4}1>5[8:1],{360}"_s + u","_s.repeated(47) + u"3,E"_s,
            { { muri::TapOnSlide, muri::Muri, muri::TrajectoryCollides, 110 / 180.0,
                u"slide 1>5 trajectory will collide with tap 3, gap 150.0 ms."_s } } },
        { "an ex tap", u"(120){4}1>5[8:1],{20},,3x,E"_s,
            { { muri::TapOnSlide, muri::Warning, muri::TrajectoryCollides, 110 / 180.0,
                u"slide 1>5 trajectory may collide with protected tap 3x, gap 88.9 ms."_s } } },
        // 1-5 starts moving at 0.6 s.
        { "a jump-start 150 ms before the tap", u"(100){4}1-5[4:1],{16},1,E"_s,
            { { muri::SlideHeadTap, muri::Warning, muri::JumpStartEarlyJudgesNote, 0.6,
                u"slide 1-5 jump-start may early-judge tap 1, gap 150.0 ms."_s } } },
        { "a jump-start 180 ms before the tap, judged 50 ms after it", u"(100){4}1-5[4:1],{40},,,1,E"_s,
            { { muri::SlideHeadTap, muri::Warning, muri::JumpStartEarlyJudgesNote, 118 / 180.0,
                u"slide 1-5 jump-start may early-judge tap 1, gap 180.0 ms."_s } } },
        { "two taps where a slide starts", u"(120){4}1-5[4:1],{16}1/1,E"_s, {} },
        { "two taps elsewhere", u"(120){4}1/1,E"_s,
            { { muri::Overlap, muri::Muri, muri::OverlapAtSamePosition, 28 / 180.0,
                u"tap 1 formed overlap at the same position."_s } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(c.chart).notes;
        muri::MuriFindingList findings;
        muri::simulateJudging(notes, {}, findings, {});
        ASSERT_EQ(findings.markers.size(), c.findings.size());
        for (qsizetype i = 0; i < c.findings.size(); ++i) {
            const vorlane::runtime::ValidationMarker& marker = findings.markers.at(i);
            const Finding& expected = c.findings.at(i);
            EXPECT_EQ(marker.kind, expected.kind);
            EXPECT_EQ(marker.severity, expected.severity);
            EXPECT_EQ(marker.textCode, expected.code);
            EXPECT_NEAR(marker.time, expected.time, 1e-9);
            EXPECT_EQ(muri::markerMessage(marker), expected.message);
        }
    }
}

// A same-position overlap points at whichever of the late action and the
// note it overlaps comes first: by time, then by the order of the chart.
TEST(JudgeFindings, OverlapsPointAtTheEarlierOfTheActionAndItsSource)
{
    const struct {
        const char* what;
        QString chart;
        qint32 column;
        double anchorTime;
        bool holdWrittenLast = false;
    } cases[] = {
        // The tap at 0.5 s (column 17) times out under the hold from 0 s.
        { "a tap inside a hold", u"(120){4}1h[1:1],1,E"_s, 9, 0.0 },
        // Two taps at once: the one written second is left over, and the
        // finding names the one written first.
        { "two taps at once", u"(120){4}1/1,E"_s, 9, 0.0 },
        // A tap under a slide's last pad, long after the slide's head.
        { "a tap under a slide", u"(120){4}1-5[1:1],,,,{8},5,E"_s, 9, 0.0 },
        // The same hold and tap with the hold standing after the tap in the
        // order of the notes (sequence and column): the hold is still the
        // earlier one, by its time.
        { "a tap inside a hold written after it", u"(120){4}1h[1:1],1,E"_s, 30, 0.0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(c.chart).notes;
        if (c.holdWrittenLast) {
            ASSERT_EQ(notes.size(), 2);
            ASSERT_EQ(notes.at(0).kind, u"hold"_s);
            std::swap(notes[0].insertionIndex, notes[1].insertionIndex);
            notes[0].sourceColumn = 30;
        }
        muri::MuriFindingList findings;
        muri::simulateJudging(notes, {}, findings, {});
        ASSERT_EQ(findings.markers.size(), 1);
        const vorlane::runtime::ValidationMarker& marker = findings.markers.at(0);
        EXPECT_EQ(marker.kind, muri::Overlap);
        EXPECT_EQ(marker.line, 1);
        EXPECT_EQ(marker.column, c.column);
        EXPECT_DOUBLE_EQ(marker.anchorTime, c.anchorTime);
        EXPECT_GT(marker.time, c.anchorTime) << "the time stays the late judge's";
    }
}

// The report passes over the units of keyed touch groups, whose members are
// judged together, even for an action judged outside its window.
TEST(JudgeFindings, TouchGroupUnitsGiveNoFindings)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1>5[8:1],{20},,3,E"_s).notes;
    const QList<QString> keys = muri::noteIdentityKeys(notes);
    const muri::MuriJudgeGroundwork groundwork = muri::buildJudgeGroundwork(notes, {}, &keys);
    muri::MuriJudgeState state;
    state.noteRefs = groundwork.grouping.noteRefs;
    state.noteLabels = groundwork.noteLabels;
    state.headStarNoteKeys = groundwork.headStarNoteKeys;
    state.notesByKey = muri::MuriNotesByKey(groundwork.grouping.noteRefs.index());
    state.actions = groundwork.grouping.actions;
    state.slideStartPartners = muri::collectSlideStartPartners(notes, &keys);
    state.judgeOrder = muri::buildJudgeOrder(state.actions, state.touchGroups, &state.groupByAction);
    state.timingRows = muri::buildJudgeTimingRows(
        notes, state.actions, &groundwork.grouping.actionIndexByKey, state.touchGroups, &state.groupByAction, &keys);
    state.replay = std::make_unique<muri::MuriChartReplay>(
        state.actions, state.touchGroups, state.judgeOrder, notes, state.timingRows, state.noteRefs, &keys);

    muri::MuriFindingList single;
    muri::reportJudgedActions(state, single);
    ASSERT_EQ(single.markers.size(), 1);
    EXPECT_EQ(single.markers.at(0).kind, muri::TapOnSlide);
    state.reportedActionKeys.clear();

    for (muri::MuriJudgeUnit& unit : state.judgeOrder)
        unit.touchGroupIndex = 0;
    muri::MuriFindingList grouped;
    muri::reportJudgedActions(state, grouped);
    EXPECT_TRUE(grouped.markers.isEmpty());
    EXPECT_TRUE(state.reportedActionKeys.isEmpty());
}

TEST(JudgeFindings, ChartsAsTheUserSeesThem)
{
    struct Case {
        const char16_t* chart;
        int kind;
        QStringList messages;
    };
    const Case cases[] = {
        // A tap two sixteenths after a slide starts moving from its button.
        { u"(120){4}1-5[4:1],{16},1,E", muri::SlideHeadTap,
            { u"slide 1-5 jump-start will early-judge tap 1, gap 125.0 ms."_s } },
        // An ex tap always gets the may-phrasing.
        { u"(120){4}1-5[4:1],{16},1x,E", muri::SlideHeadTap,
            { u"slide 1-5 jump-start may early-judge protected tap 1x, gap 125.0 ms."_s } },
        // A jump-start 30 ms before the tap may judge it; 100 ms before it will.
        { u"(250){4}1-5[4:1],{32},1,E", muri::SlideHeadTap,
            { u"slide 1-5 jump-start may early-judge tap 1, gap 30.0 ms."_s } },
        { u"(150){4}1-5[4:1],{16},1,E", muri::SlideHeadTap,
            { u"slide 1-5 jump-start will early-judge tap 1, gap 100.0 ms."_s } },
        // A tap where the slide starts moving takes the start and makes the
        // slide a partner: the star head then judges the next tap as a start.
        { u"(120){4}1-5[4:1],{16}1,1,E", muri::SlideHeadTap,
            { u"slide 1-5 start will early-judge tap 1, gap 125.0 ms."_s } },
        { u"(120){4}1-5[4:1],{16}1,1x,E", muri::SlideHeadTap,
            { u"slide 1-5 start may early-judge protected tap 1x, gap 125.0 ms."_s } },
        // 50 ms after a partner's start is a sure early judge, where a
        // jump-start only may judge it.
        { u"(100){4}1-5[16:1],{48}1,1,E", muri::SlideHeadTap,
            { u"slide 1-5 start will early-judge tap 1, gap 50.0 ms."_s } },
        { u"(100){4}1-5[16:1],{48},1,E", muri::SlideHeadTap,
            { u"slide 1-5 jump-start may early-judge tap 1, gap 50.0 ms."_s } },
        // A tap inside a hold on its button is never judged by a press of its own.
        { u"(120){4}1h[1:1],1,E", muri::Overlap, { u"tap 1 and same-position hold 1h formed overlap."_s } },
        // Two taps on one button at once: the one left over times out under the
        // other's press, whose label is its own.
        { u"(120){4}1/1,E", muri::Overlap, { u"tap 1 formed overlap at the same position."_s } },
        // A tap timed out under a slide's last pad at 2.25 s is reported here; at
        // the slide's end, 2.5 s, the static checks have paired the two already.
        { u"(120){4}1-5[1:1],,,,{8},5,E", muri::Overlap,
            { u"tap 5 and same-position slide 1-5 formed overlap."_s } },
        { u"(120){4}1-5[1:1],,,,,5,E", muri::Overlap, {} },
        // Taps on their own buttons at their own time: nothing.
        { u"(120){4}1,2,3/5,E", muri::Overlap, {} },
    };
    for (const Case& c : cases) {
        const QString chart = QString::fromUtf16(c.chart);
        QStringList messages;
        for (const auto& marker : markersOf(chart, c.kind))
            messages.append(muri::markerMessage(marker));
        EXPECT_EQ(messages, c.messages) << chart.toStdString();
    }
}
