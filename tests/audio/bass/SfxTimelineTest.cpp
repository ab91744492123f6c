/*
 * Tests how chart notes become sounds: buildSfxEvents turns markers into a sorted list of timed
 * events plus the touch-hold spans, and buildSfxGroups folds that list into groups that play
 * together. The helpers write events as short strings, so the first tests compare whole lists and
 * fail on a wrong sound, time or order alike. Later tests look at list capacity, the ordering used
 * by the sort and the volume given to a key. No audio is played, and the tests share no state.
 */
#include "audio/bass/SfxTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorlane::preview_audio;
using namespace Qt::StringLiterals;

namespace {

// With no offsets set, answer and judge sounds are expected this much before the note: 1.0 - 1/60
// = 0.9833. The slide, touchhold_start and touchhold_stop sounds stay on the raw time.
constexpr double F = 1.0 / 60.0;

TimelineNoteMarker note(const char* kind, double time, double end = -1.0)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.endTime = end;
    return n;
}

// "key@second" for every event, in sorted order.
QStringList describe(const QList<SfxEvent>& events)
{
    // Four decimals hide rounding noise in the sums, yet a shift of one sixtieth, 0.0167, still
    // shows.
    QStringList out;
    for (const SfxEvent& e : events)
        out.append(QStringLiteral("%1@%2").arg(e.key, QString::number(e.time, 'f', 4)));
    return out;
}

QStringList eventsOf(const QList<TimelineNoteMarker>& notes, PreviewTimingSettings timing = {}, bool mines = true)
{
    QList<SfxEvent> events;
    QList<TouchHoldSpan> spans;
    buildSfxEvents(notes, timing, &events, &spans, mines);
    return describe(events);
}

QString at(double second)
{
    return QString::number(second, 'f', 4);
}

// Each case gives one note alone, so its list shows all the sounds of that kind and flag. Order
// counts too: at 2.0 the firework has to come before touchhold_stop.
TEST(SfxTimeline, NotesMakeTheirSoundsAtAnswerJudgeAndRawTimes)
{
    TimelineNoteMarker breakTap = note("tap", 1.0);
    breakTap.isBreak = true;
    TimelineNoteMarker exTap = note("tap", 1.0);
    exTap.isEx = true;
    TimelineNoteMarker breakTouch = note("touch", 1.0);
    breakTouch.isBreak = true;
    TimelineNoteMarker exHold = note("hold", 1.0, 2.0);
    exHold.isEx = true;
    TimelineNoteMarker slide = note("slide", 1.0, 2.5);
    slide.slideStartTime = 1.5;
    TimelineNoteMarker headless = note("slide", 1.0, 2.5);
    headless.hasStarHead = false;
    TimelineNoteMarker breakSlide = note("wifi", 1.0, 2.5);
    breakSlide.slideStartTime = 1.5;
    breakSlide.breakBody = true;
    TimelineNoteMarker firework = note("touch", 1.0);
    firework.firework = true;
    TimelineNoteMarker breakHold = note("hold", 1.0, 2.0);
    breakHold.isBreak = true;
    TimelineNoteMarker fireworkTouchHold = note("touch_hold", 1.0, 2.0);
    fireworkTouchHold.firework = true;
    TimelineNoteMarker breakTouchHold = note("touch_hold", 1.0, 2.0);
    breakTouchHold.isBreak = true;
    const QString j = at(1.0 - F);
    const QString release = at(2.0 - F);
    // A break replaces judge with judge_break. Taps and holds gain a break sound as well, but for
    // a touch judge_break takes the place of the touch sound. A hold whose end equals its start
    // gets no second answer.
    const struct {
        const char* name;
        TimelineNoteMarker note;
        QStringList expected;
    } cases[] = {
        { "tap", note("tap", 1.0), { u"answer@"_s + j, u"judge@"_s + j } },
        { "break tap", breakTap, { u"answer@"_s + j, u"break@"_s + j, u"judge_break@"_s + j } },
        { "ex tap", exTap, { u"answer@"_s + j, u"ex@"_s + j, u"judge@"_s + j } },
        { "break touch", breakTouch, { u"answer@"_s + j, u"judge_break@"_s + j } },
        { "firework touch", firework, { u"answer@"_s + j, u"touch@"_s + j, u"firework@"_s + at(1.0) } },
        { "ex hold", exHold, { u"answer@"_s + j, u"ex@"_s + j, u"answer@"_s + at(2.0 - F) } },
        { "hold without length", note("hold", 1.0, 1.0), { u"answer@"_s + j, u"judge@"_s + j } },
        { "break hold", breakHold,
            { u"answer@"_s + j, u"break@"_s + j, u"judge_break@"_s + j, u"answer@"_s + release } },
        { "touch hold", note("touch_hold", 1.0, 2.0),
            { u"answer@"_s + j, u"touch@"_s + j, u"touchhold_start@"_s + at(1.0), u"answer@"_s + release,
                u"touchhold_stop@"_s + at(2.0) } },
        { "firework touch hold", fireworkTouchHold,
            { u"answer@"_s + j, u"touch@"_s + j, u"touchhold_start@"_s + at(1.0), u"answer@"_s + release,
                u"firework@"_s + at(2.0), u"touchhold_stop@"_s + at(2.0) } },
        { "break touch hold", breakTouchHold,
            { u"answer@"_s + j, u"judge_break@"_s + j, u"touchhold_start@"_s + at(1.0), u"answer@"_s + release,
                u"touchhold_stop@"_s + at(2.0) } },
        { "slide", slide, { u"answer@"_s + j, u"judge@"_s + j, u"slide@"_s + at(1.5) } },
        { "headless slide", headless, { u"slide@"_s + at(1.0) } },
        { "break slide", breakSlide,
            { u"answer@"_s + j, u"judge@"_s + j, u"break_slide_start@"_s + at(1.5), u"break@"_s + at(2.5),
                u"judge_break_slide@"_s + at(2.5) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventsOf({ c.note }), c.expected);
    }
}

TEST(SfxTimeline, OffsetsMoveJudgedSoundsButNotTheSlideAndClampAtZero)
{
    PreviewTimingSettings timing;
    timing.audioOffsetSeconds = 0.05;
    timing.judgeOffsetSeconds = -0.03;
    TimelineNoteMarker slide = note("slide", 1.0, 2.0);
    slide.slideStartTime = 1.5;
    slide.hasStarHead = false;
    EXPECT_EQ(eventsOf({ note("tap", 1.0), slide }, timing),
        (QStringList { u"judge@"_s + at(1.02 - F), u"answer@"_s + at(1.05 - F), u"slide@"_s + at(1.55) }));

    // For the note at 0.005 the answer would fall at 0.005 - 0.1 - F = -0.1117 and the judge at
    // 0.005 - F = -0.0117, so both reach the clamp.
    PreviewTimingSettings early;
    early.answerOffsetSeconds = -0.1;
    early.judgeOffsetSeconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(eventsOf({ note("tap", 0.005) }, early), (QStringList { u"answer@"_s + at(0.0), u"judge@"_s + at(0.0) }))
        << "moved before the start, a sound plays at 0; a NaN offset counts as 0";
}

// With mine sounds off, mine silences the whole tap, mineHead only the answer and judge of its
// slide, and mineBody only the slide sound. What is left is 2.5 from the one slide and 4.0 - F
// from the other.
TEST(SfxTimeline, MineRulesKeepTheOtherHalfOfASlide)
{
    TimelineNoteMarker mineTap = note("tap", 1.0);
    mineTap.mine = true;
    TimelineNoteMarker mineHead = note("slide", 2.0, 3.0);
    mineHead.mineHead = true;
    mineHead.slideStartTime = 2.5;
    TimelineNoteMarker mineBody = note("slide", 4.0, 5.0);
    mineBody.mineBody = true;
    mineBody.slideStartTime = 4.5;
    EXPECT_EQ(eventsOf({ mineTap, mineHead, mineBody }, {}, false),
        (QStringList { u"slide@"_s + at(2.5), u"answer@"_s + at(4.0 - F), u"judge@"_s + at(4.0 - F) }));
    EXPECT_EQ(eventsOf({ mineTap }, {}, true).size(), 2);
}

// The lists hold what the notes make and no more: for a chart of a million
// notes, room kept for the most sounds a note can make doubled the list.
TEST(SfxTimeline, TheListsAreFilledToTheirExactSize)
{
    QList<TimelineNoteMarker> notes;
    for (int i = 0; i < 100; ++i) {
        notes.append(note("tap", i));
        notes.append(note("touch_hold", i + 0.5, i + 0.75));
    }
    QList<SfxEvent> events;
    QList<TouchHoldSpan> spans;
    buildSfxEvents(notes, {}, &events, &spans, true);
    EXPECT_EQ(events.size(), 100 * (2 + 5)) << "a tap makes two sounds, a touch hold five";
    // A list that grew by appending would normally keep spare room, so equality shows that the
    // room was fitted to the number of sounds.
    EXPECT_EQ(events.capacity(), events.size());
    EXPECT_EQ(spans.size(), 100);
    EXPECT_EQ(spans.capacity(), spans.size());
}

// The four groups are the two note heads at 0.5 - F, the hold's end at 0.8 - F, the slide start at
// 1.5 and its tail at 2.5.
TEST(SfxTimeline, GroupsFoldSoundsWithinAMicrosecondAndMuteTheTailCheer)
{
    QList<SfxEvent> events;
    QList<TouchHoldSpan> spans;
    TimelineNoteMarker breakSlide = note("slide", 1.0, 2.5);
    breakSlide.slideStartTime = 1.5;
    breakSlide.breakBody = true;
    breakSlide.hasStarHead = false;
    buildSfxEvents({ note("tap", 0.5), note("hold", 0.5 + 0.5e-6, 0.8), breakSlide }, {}, &events, &spans, true);
    const QList<SfxEventGroup> groups = buildSfxGroups(events, false);
    ASSERT_EQ(groups.size(), 4);
    ASSERT_EQ(groups[0].hits.size(), 2);
    EXPECT_EQ(groups[0].hits[0].key, QStringLiteral("answer"));
    EXPECT_EQ(groups[0].hits[0].count, 2) << "a tap and a hold head half a microsecond apart share a group";
    // The cheer at a break slide's end, listed as break among the events in the first test, has a
    // key of its own in the groups. It is what the second argument of buildSfxGroups leaves out.
    const SfxEventGroup& tail = groups.back();
    ASSERT_EQ(tail.hits.size(), 2);
    EXPECT_EQ(tail.hits[0].key, QStringLiteral("break_slide_tail_break"));
    EXPECT_EQ(tail.hits[1].key, QStringLiteral("judge_break_slide"));
    const QList<SfxEventGroup> muted = buildSfxGroups(events, true);
    ASSERT_EQ(muted.back().hits.size(), 1);
    EXPECT_EQ(muted.back().hits[0].key, QStringLiteral("judge_break_slide"));
}

// A tap's sounds come one sixtieth early, so taps at 2.0 + F and 3.0 + F put answer and judge
// right on the span's start and stop.
TEST(SfxTimeline, TouchHoldSpansOrderTheirStartBeforeAndTheirStopAfterOneShots)
{
    QList<SfxEvent> events;
    QList<TouchHoldSpan> spans;
    buildSfxEvents({ note("touch_hold", 2.0, 3.0), note("tap", 2.0 + F), note("tap", 3.0 + F) }, {}, &events, &spans,
        true);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_DOUBLE_EQ(spans[0].start, 2.0);
    EXPECT_DOUBLE_EQ(spans[0].stop, 3.0);
    const QList<SfxEventGroup> groups = buildSfxGroups(events, false);
    // Compares with a tolerance, as 2.0 + F - F need not give exactly 2.0. The pointer looks into
    // groups, so that list has to stay alive and unchanged.
    const auto groupAt = [&groups](double t) -> const SfxEventGroup* {
        for (const SfxEventGroup& g : groups)
            if (std::abs(g.time - t) <= 1e-6)
                return &g;
        return nullptr;
    };
    const SfxEventGroup* start = groupAt(2.0);
    ASSERT_NE(start, nullptr);
    // Span starts and stops stay single events in a group, tied to their span through spanIndex;
    // one-shots are folded into hits.
    ASSERT_EQ(start->events.size(), 1);
    EXPECT_EQ(start->events[0].key, QStringLiteral("touchhold_start"));
    EXPECT_EQ(start->events[0].spanIndex, 0);
    EXPECT_EQ(start->hits.size(), 2) << "the tap's answer and judge fall on the span start";
    const SfxEventGroup* stop = groupAt(3.0);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->events[0].key, QStringLiteral("touchhold_stop"));
    int stopIndex = -1;
    for (int i = 0; i < events.size(); ++i)
        if (events[i].key == QStringLiteral("touchhold_stop"))
            stopIndex = i;
    EXPECT_EQ(stopIndex, events.size() - 1) << "the stop sorts after the one-shots at its time";
}

// Dozens of notes inside one microsecond, with touch-hold starts, one-shots and
// stops interleaved: the sort must still see a strict ordering, so the result
// is ordered pair by pair and does not depend on the order of the notes.
TEST(SfxTimeline, SortIsAStrictOrderingForSoundsUnderAMicrosecondApart)
{
    // All 48 start times lie within 47 * 2e-8 s = 0.94 microseconds. Treating times under a
    // microsecond apart as equal is not transitive: 0 and 0.8 match, 0.8 and 1.6 match, but 0 and
    // 1.6 do not, and a sort given such an ordering has no reliable result.
    QList<TimelineNoteMarker> notes;
    for (int k = 0; k < 48; ++k) {
        const double t = 1.0 + k * 2e-8;
        if (k % 3 == 0) {
            TimelineNoteMarker hold = note("touch_hold", t, t + 3e-8);
            hold.firework = true;
            notes.append(hold);
        } else {
            notes.append(note(k % 3 == 1 ? "touch" : "tap", t + F));
        }
    }
    const auto sorted = [](const QList<TimelineNoteMarker>& input) {
        QList<SfxEvent> events;
        QList<TouchHoldSpan> spans;
        buildSfxEvents(input, {}, &events, &spans, true);
        return events;
    };
    const QList<SfxEvent> events = sorted(notes);
    ASSERT_GT(events.size(), 100);
    // Checks every pair, not just neighbours, because sorted neighbours prove the whole order only
    // if the ordering is transitive.
    for (qsizetype i = 0; i < events.size(); ++i)
        for (qsizetype j = i + 1; j < events.size(); ++j)
            ASSERT_FALSE(sfxEventLess(events[j], events[i])) << "events " << i << " and " << j << " out of order";
    QList<TimelineNoteMarker> reversed(notes.crbegin(), notes.crend());
    const auto signature = [](const QList<SfxEvent>& list) {
        QStringList out;
        for (const SfxEvent& e : list)
            out.append(QStringLiteral("%1/%2/%3").arg(e.key).arg(e.order).arg(std::llround(e.time * 1e6)));
        return out;
    };
    EXPECT_EQ(signature(sorted(reversed)), signature(events));
    const QList<SfxEventGroup> groups = buildSfxGroups(events, false);
    // A hit stands for count events and the rest are kept singly, so both sums together must give
    // the whole list: an event lost or put in two groups changes the total.
    qsizetype folded = 0;
    for (const SfxEventGroup& group : groups) {
        folded += group.events.size();
        for (const SfxGroupHit& hit : group.hits)
            folded += hit.count;
    }
    EXPECT_EQ(folded, events.size()) << "every event lands in one group";
}

// Every sound key with the level that governs it, whatever blanks and
// capitals it is written with; the intro level counts at most 1.
TEST(SfxTimeline, EachKeyFollowsItsLevel)
{
    // Each level has a different value, so a key tied to the wrong one fails. All are scaled by
    // the global 0.5: answer gives 0.5 * 0.11 = 0.055, and track_start 0.5 * 1.0 because 1.5 is
    // cut to 1.
    PreviewAudioSettings levels;
    levels.global_volume = 0.5;
    levels.answer_volume = 0.11;
    levels.tap_volume = 0.12;
    levels.ex_volume = 0.13;
    levels.break_volume = 0.14;
    levels.break_slide_volume = 0.15;
    levels.slide_volume = 0.16;
    levels.touch_volume = 0.17;
    levels.firework_volume = 0.18;
    levels.intro_volume = 1.5;
    const struct {
        const char* key;
        double level;
    } cases[] = {
        { "answer", 0.11 },
        { " Clock ", 0.11 },
        { "judge", 0.12 },
        { "JUDGE_BREAK", 0.14 },
        { " break_touch", 0.14 },
        { "Break", 0.14 },
        { "break_slide", 0.15 },
        { "break_slide_start ", 0.15 },
        { "Break_Slide_Finish", 0.15 },
        { "break_slide_tail_break", 0.15 },
        { "judge_break_slide", 0.15 },
        { "Slide", 0.16 },
        { "eX", 0.13 },
        { "touch", 0.17 },
        { " TouchHold ", 0.17 },
        { "firework", 0.18 },
        { "track_start", 1.0 },
        { "hold", 0.0 },
        { "touchhold_start", 0.0 },
        { "", 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(volumeForSfxKey(levels, QString::fromLatin1(c.key)), 0.5 * c.level);
    }
}

// break_touch and touchhold have a level in the table above but do not count as event keys, so the
// two functions accept different sets.
TEST(SfxTimeline, KeysAndLevels)
{
    EXPECT_TRUE(isEventSfxKey(QStringLiteral("  Answer ")));
    EXPECT_FALSE(isEventSfxKey(QStringLiteral("break_touch")));
    EXPECT_FALSE(isEventSfxKey(QStringLiteral("touchhold")));
    PreviewAudioSettings levels;
    levels.global_volume = 0.5;
    levels.tap_volume = 0.4;
    levels.intro_volume = 1.0;
    EXPECT_DOUBLE_EQ(volumeForSfxKey(levels, QStringLiteral("judge")), 0.2);
    EXPECT_DOUBLE_EQ(volumeForSfxKey(levels, QStringLiteral("track_start")), 0.5);
    EXPECT_DOUBLE_EQ(volumeForSfxKey(levels, QStringLiteral("nothing")), 0.0);
    // Merging the same key twice gives one hit: count goes to 2, gain stays 0.5 against -1.0, and
    // lead becomes 0.2 over 0.0.
    QList<SfxGroupHit> hits;
    mergeSfxHit(&hits, QStringLiteral("judge"), 0.5, 0.0);
    mergeSfxHit(&hits, QStringLiteral("judge"), -1.0, 0.2);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].count, 2);
    EXPECT_DOUBLE_EQ(hits[0].gain, 0.5);
    EXPECT_DOUBLE_EQ(hits[0].lead, 0.2);
}

} // namespace
