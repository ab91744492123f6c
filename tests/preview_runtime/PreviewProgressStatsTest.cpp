/*
 * Builds small charts by hand, feeds them to a PreviewProgressStatsCache and checks the figures it
 * returns for chosen playhead times. The helpers fill in note markers and cacheOf turns a list of
 * them into a built cache; after that a test only queries, with statsAt for the counts and rates
 * and noteStatisticsAt for the per-kind pairs of judged and total. One build serves queries at
 * many times, because judged values depend on the time asked for while totals do not. The expected
 * scores are written out as sums of note weights, so a changed weight shows up as a changed rate.
 */
#include "preview/runtime/stats/PreviewProgressStats.h"

#include <gtest/gtest.h>

using namespace vorlane::preview;
using namespace vorlane::preview::scene;

namespace {

// The default end of -1 lies before every note time used here, so a note without an explicit end
// is judged at its own time.
TimelineNoteMarker note(const char* kind, double time, double endTime = -1.0)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.endTime = endTime;
    return n;
}

TimelineNoteMarker breakNote(const char* kind, double time, double endTime = -1.0)
{
    TimelineNoteMarker n = note(kind, time, endTime);
    n.isBreak = true;
    return n;
}

// The defaults give slides made at the same time the same position, line, column and group, so
// they share one star head. A test that changes a single argument therefore shows whether that
// field belongs to the shared key.
TimelineNoteMarker slide(double time, double endTime, int startPosition = 1, int line = 3, int column = 1, int group = 0)
{
    TimelineNoteMarker n = note("slide", time, endTime);
    n.startPosition = startPosition;
    n.sourceLine = line;
    n.sourceColumn = column;
    n.groupId = group;
    return n;
}

PreviewProgressStatsCache cacheOf(const QList<TimelineNoteMarker>& notes)
{
    PreviewProgressStatsCache cache;
    cache.build(notes);
    return cache;
}

TEST(PreviewProgressStats, EmptyChartsAndUnknownKindsGiveZeros)
{
    // The second list is not empty but holds no kind that scores, so the rates are also asked for
    // with a total of zero and must come out as plain zeros.
    const QList<TimelineNoteMarker> lists[] = { {}, { note("bpm", 1.0), note("", 2.0) } };
    for (const QList<TimelineNoteMarker>& notes : lists) {
        const PreviewProgressStatsCache cache = cacheOf(notes);
        EXPECT_EQ(cache.statsAt(5.0), PreviewProgressStats {});
        EXPECT_EQ(noteStatisticsAt(cache, 5.0), NoteStatisticsCounts {});
    }
}

TEST(PreviewProgressStats, NotesCountFromTheirJudgeTimeOn)
{
    // Listed out of time order: the samples follow the judge times.
    const PreviewProgressStatsCache cache = cacheOf({
        note("hold", 1.0, 2.0), // judged at its end
        note("TAP", 1.0), // kinds compare without case
        note("touch", 1.5),
        note("touch_hold", 0.5, 0.4), // judged at the later of both times
        note("tap", 1.5),
    });
    struct Case {
        double second;
        int tap, hold, touch, combo;
    };
    // In judge order the chart is touch_hold 0.5, TAP 1.0, touch and tap 1.5, hold 2.0. At 1.5
    // that makes two taps, one hold and one touch, a combo of 4. The rows around 0.5 and 1.0
    // bracket the tolerance: 2 microseconds early is not yet judged, half a microsecond early is.
    const Case cases[] = {
        { 0.4, 0, 0, 0, 0 },
        { 0.5 - 2e-6, 0, 0, 0, 0 },
        { 0.5, 0, 1, 0, 1 }, // at the judge time the note is counted
        { 1.0 - 0.0000005, 1, 1, 0, 2 }, // within the tolerance
        { 1.5, 2, 1, 1, 4 }, // both notes sharing the time
        { 2.0, 2, 2, 1, 5 },
        { 99.0, 2, 2, 1, 5 },
    };
    for (const Case& c : cases) {
        const PreviewProgressStats s = cache.statsAt(c.second);
        EXPECT_EQ(s.judgedTap, c.tap) << c.second;
        EXPECT_EQ(s.judgedHold, c.hold) << c.second;
        EXPECT_EQ(s.judgedTouch, c.touch) << c.second;
        EXPECT_EQ(s.combo, c.combo) << c.second;
        // Each judged note adds 3 to the score, so the five notes end at 15, which is also the
        // maximum expected at every time.
        EXPECT_EQ(s.dxScore, 3 * c.combo) << c.second;
        EXPECT_EQ(s.totalNotes, 5) << c.second;
        EXPECT_EQ(s.dxScoreMax, 15) << c.second;
        const NoteStatisticsCounts counts = noteStatisticsAt(cache, c.second);
        EXPECT_EQ(counts.all.judged, c.combo) << c.second;
        EXPECT_EQ(counts.tap.judged, c.tap) << c.second;
        EXPECT_EQ(counts.hold.total, 2) << c.second;
    }
    // Totals are complete before the first note is judged; only the judged side and the rates
    // start at zero.
    const PreviewProgressStats before = cache.statsAt(0.0);
    EXPECT_EQ(before.totalTap, 2);
    EXPECT_EQ(before.totalHold, 2);
    EXPECT_EQ(before.totalTouch, 1);
    EXPECT_EQ(before.finaleRate, 0.0);
    EXPECT_EQ(before.deluxeRate, 0.0);
}

TEST(PreviewProgressStats, StarHeadsCountOncePerSharedKey)
{
    struct Case {
        const char* name;
        QList<TimelineNoteMarker> notes;
        int taps;
        int slides;
    };
    TimelineNoteMarker headless = slide(1.0, 2.0);
    headless.hasStarHead = false;
    // The end of 0.5 lies before the note's time of 1.0, so it cannot serve as the judge time and
    // the separate movement start of 1.25 has to.
    TimelineNoteMarker noEnd = slide(1.0, 0.5);
    noEnd.slideStartTime = 1.25;
    const Case cases[] = {
        { "three slides on one head", { slide(1.0, 2.0), slide(1.0, 2.5), slide(1.0, 3.0) }, 1, 3 },
        { "other time", { slide(1.0, 2.0), slide(1.1, 2.0) }, 2, 2 },
        { "other position", { slide(1.0, 2.0), slide(1.0, 2.0, 2) }, 2, 2 },
        { "other line", { slide(1.0, 2.0), slide(1.0, 2.0, 1, 4) }, 2, 2 },
        { "other column", { slide(1.0, 2.0), slide(1.0, 2.0, 1, 3, 5) }, 2, 2 },
        { "other group", { slide(1.0, 2.0), slide(1.0, 2.0, 1, 3, 1, 1) }, 2, 2 },
        { "headless slide", { headless }, 0, 1 },
        { "wifi", { [] {
                       TimelineNoteMarker w = slide(1.0, 2.0);
                       w.kind = QStringLiteral("wifi");
                       return w;
                   }() },
            1, 1 },
    };
    for (const Case& c : cases) {
        // Second 10 is past each slide's end, so the judged slides must equal the total.
        const PreviewProgressStats s = cacheOf(c.notes).statsAt(10.0);
        EXPECT_EQ(s.totalTap, c.taps) << c.name;
        EXPECT_EQ(s.totalSlide, c.slides) << c.name;
        EXPECT_EQ(s.judgedSlide, c.slides) << c.name;
    }
    // A body without a later end time is judged at the movement start.
    const PreviewProgressStatsCache cache = cacheOf({ noEnd });
    // The head and the body of one slide are judged apart: at 1.2 the head from 1.0 already counts
    // as a tap while the body still waits for 1.25.
    EXPECT_EQ(cache.statsAt(1.2).judgedSlide, 0);
    EXPECT_EQ(cache.statsAt(1.2).judgedTap, 1);
    EXPECT_EQ(cache.statsAt(1.25).judgedSlide, 1);
}

TEST(PreviewProgressStats, BreaksCountOnlyAsBreaksAndAddTheBonus)
{
    // With both flags set this one marker yields two breaks, the head at 1.0 and the body at 3.0.
    // Together with the hold and the touch that makes the four breaks expected below.
    TimelineNoteMarker breakSlide = slide(1.0, 3.0);
    breakSlide.breakHead = true;
    breakSlide.breakBody = true;
    const PreviewProgressStatsCache cache
        = cacheOf({ breakNote("hold", 1.0, 2.0), breakSlide, breakNote("touch", 0.5), note("tap", 0.25) });
    const PreviewProgressStats end = cache.statsAt(5.0);
    EXPECT_EQ(end.totalBreak, 4);
    EXPECT_EQ(end.totalHold, 0) << "a break hold is no hold";
    EXPECT_EQ(end.totalSlide, 0);
    EXPECT_EQ(end.totalTouch, 0);
    EXPECT_EQ(end.totalTap, 1);
    EXPECT_EQ(end.breakTotal, 4);
    EXPECT_EQ(end.breaksJudged, 4);
    // Judge times of the breaks are 0.5 for the touch, 1.0 for the star head, 2.0 for the hold and
    // 3.0 for the slide body.
    EXPECT_EQ(cache.statsAt(1.5).judgedBreak, 2) << "touch and star head; the hold is judged at its end";
    EXPECT_EQ(cache.statsAt(2.0).judgedBreak, 3);
    EXPECT_NEAR(end.deluxeRate, 101.0, 1e-9);
}

TEST(PreviewProgressStats, RatesFollowTheAwardedScoresAndWeights)
{
    const PreviewProgressStatsCache cache = cacheOf({ note("tap", 1.0), note("tap", 2.0), breakNote("tap", 3.0) });
    struct Case {
        double second;
        double finale;
        double deluxe;
    };
    // For finale a tap weighs 500 and a break 2500, so the base is 500 + 500 + 2500 = 3500, but a
    // judged break is awarded 2600 and the rate can pass 100. For deluxe the weights are 1, 1 and
    // 5, so one tap gives 100 / 7, and the judged break adds a bonus of 1 on top of 100.
    const Case cases[] = {
        { 0.5, 0.0, 0.0 },
        { 1.0, 500.0 / 3500.0 * 100.0, 100.0 / 7.0 },
        { 2.0, 1000.0 / 3500.0 * 100.0, 200.0 / 7.0 },
        { 3.0, 3600.0 / 3500.0 * 100.0, 101.0 },
    };
    for (const Case& c : cases) {
        const PreviewProgressStats s = cache.statsAt(c.second);
        EXPECT_NEAR(s.finaleRate, c.finale, 0.00005) << c.second;
        EXPECT_NEAR(s.deluxeRate, c.deluxe, 0.00005) << c.second;
    }
    EXPECT_NEAR(cache.statsAt(3.0).finaleRate, 102.8571, 0.00005);
}

TEST(PreviewProgressStats, LongChartsReadTheSameAtEveryJudgedNote)
{
    // 200 notes, listed in time order, kinds in turn: the counts and the score
    // after every judged note, and just before it, are those of the notes so
    // far, across the stored steps of the running values.
    QList<TimelineNoteMarker> notes;
    for (int i = 0; i < 200; ++i) {
        // Steps of 0.125 are exact in binary, so no rounding builds up over 200 notes, and the
        // query 0.01 earlier falls clearly between two neighbours.
        const double t = 1.0 + 0.125 * i;
        // The break test comes first, so index 15 is a break and not a touch. That leaves 40
        // breaks and 160 other notes.
        notes.append(i % 5 == 0 ? breakNote("tap", t) : i % 3 == 0 ? note("touch", t) : note("tap", t));
    }
    const PreviewProgressStatsCache cache = cacheOf(notes);
    ASSERT_EQ(cache.judgedCount(), 200);
    double score = 0.0;
    qint32 breaks = 0;
    for (int i = 0; i < notes.size(); ++i) {
        const double t = notes.at(i).time;
        EXPECT_EQ(cache.statsAt(t - 0.01).combo, i) << i;
        const bool isBreak = notes.at(i).isBreak;
        // The award is added up here independently of the cache; the divisor below uses 2500 per
        // break, which gives 180000 for the whole chart.
        score += isBreak ? 2600.0 : 500.0;
        breaks += isBreak ? 1 : 0;
        const PreviewProgressStats s = cache.statsAt(t);
        ASSERT_EQ(s.combo, i + 1) << i;
        EXPECT_EQ(s.judgedBreak, breaks) << i;
        EXPECT_EQ(s.judgedTap + s.judgedTouch, i + 1 - breaks) << i;
        EXPECT_NEAR(s.finaleRate, score / (40 * 2500.0 + 160 * 500.0) * 100.0, 1e-9) << i;
        EXPECT_EQ(noteStatisticsAt(cache, t).all.judged, i + 1) << i;
    }
}

TEST(PreviewProgressStats, RebuildReplacesTheContent)
{
    PreviewProgressStatsCache cache;
    cache.build({ note("tap", 1.0), breakNote("tap", 2.0) });
    // Nothing of the first chart may remain: a leftover break would show in breakTotal and would
    // also lift the deluxe rate above 100.
    cache.build({ note("hold", 1.0, 1.5) });
    const PreviewProgressStats s = cache.statsAt(9.0);
    EXPECT_EQ(s.totalNotes, 1);
    EXPECT_EQ(s.totalTap, 0);
    EXPECT_EQ(s.breakTotal, 0);
    EXPECT_NEAR(s.finaleRate, 100.0, 1e-9);
    EXPECT_NEAR(s.deluxeRate, 100.0, 1e-9);
}

} // namespace
