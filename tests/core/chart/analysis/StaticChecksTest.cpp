/*
 * Pins down what runStaticChecks and its helpers report by feeding them small note lists and
 * comparing the result with written expectations. Most notes come from the builders at the top,
 * while two tests parse chart text so that the note flags come from real syntax. A pair found is
 * usually turned into one line of text, and the lines stay in the order the checks returned them,
 * so comparing lists tests the order as well as the content. Other tests read the pairs, star-head
 * records or keys directly. The tests share only these helper functions and no state.
 */
#include "core/chart/analysis/StaticChecks.h"
#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StaticReference.h"
#include "core/chart/analysis/TimelineNotes.h"

#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// The hold, touch and touch-hold builders all start from this note and then overwrite fields, so a
// default changed here reaches them too. Line and column matter to the tests that check pair order
// or tell one source note from another.
TimelineNoteMarker tap(double time, int position, int line = 1, int column = 1)
{
    TimelineNoteMarker note;
    note.kind = u"tap"_s;
    note.time = time;
    note.startPosition = position;
    note.endPosition = position;
    note.sourceLine = line;
    note.sourceColumn = column;
    return note;
}

// Takes an absolute end time, not a length: holdNote(1.0, 2.0, 2) covers 1.0 to 2.0 s on button 2.
TimelineNoteMarker holdNote(double time, double end, int position, int line = 1)
{
    TimelineNoteMarker note = tap(time, position, line);
    note.kind = u"hold"_s;
    note.endTime = end;
    return note;
}

TimelineNoteMarker touchNote(double time, const QString& area, int line = 1)
{
    // Position 9 lies off the ring's eight buttons, so a match between touch A3 and button 3 can
    // only come from the area text.
    TimelineNoteMarker note = tap(time, 9, line);
    note.kind = u"touch"_s;
    note.touchArea = area;
    return note;
}

// A one-segment slide whose star moves from `start` for `duration` seconds,
// entering the given outer pads at their proportions.
TimelineNoteMarker slideNote(double head, double start, double duration, int from, int to, double critical,
    QList<SlidePadEnterTime> pads, int line = 9)
{
    // Head, start and end are three separate times: slideNote(1.0, 1.5, 1.0, ...) shows its head
    // at 1.0 s, moves from 1.5 s and ends at 2.5 s.
    TimelineNoteMarker note;
    note.kind = u"slide"_s;
    note.time = head;
    note.headTime = head;
    note.slideStartTime = start;
    note.endTime = start + duration;
    note.startPosition = from;
    note.endPosition = to;
    note.sourceLine = line;
    note.sourceColumn = 1;
    note.editSlide().editShape().shapeKey = u"%1-%2"_s.arg(from).arg(to);
    // Copies the key written just above, so the shape key has to be set first; the segment key
    // list below reads it as well.
    note.editSlide().slideText = note.slide().shapeKey();
    note.editSlide().editShape().segmentShapeKeys = { note.slide().shapeKey() };
    // The segment lists run in parallel and hold one entry each here, because the slide has a
    // single segment. A slide without pads still gets one entry, an empty pad list, which differs
    // from having no segment data at all.
    note.editSlide().segmentStartTimes = { start };
    note.editSlide().segmentDurations = { duration };
    // Critical and pad values are proportions of the segment's duration. With a start of 1.5 s and
    // a duration of 1.0 s, 0.5 means 2.0 s and 1.0 means 2.5 s.
    note.editSlide().editShape().segmentCriticalProportions = { critical };
    note.editSlide().editShape().segmentPadEnterTimes = { pads };
    return note;
}

TimelineNoteMarker wifiNote(double start, double duration, int from, int to, double critical, int line = 9)
{
    TimelineNoteMarker note;
    note.kind = u"wifi"_s;
    // The head is fixed at half a second before the start, so wifiNote(2.5, ...) has its head at
    // 2.0 s and counts as moving after its head.
    note.time = start - 0.5;
    note.slideStartTime = start;
    note.endTime = start + duration;
    note.startPosition = from;
    note.endPosition = to;
    note.sourceLine = line;
    note.editSlide().editShape().shapeKey = u"%1w%2"_s.arg(from).arg(to);
    note.editSlide().slideText = note.slide().shapeKey();
    // A wifi carries one critical proportion for the whole shape, and its segment lists are left
    // unset. Starting at 2.5 s with duration 1.0 and proportion 0.5, it turns critical at 3.0 s.
    note.editSlide().editShape().wifiCriticalProportion = critical;
    return note;
}

TimelineNoteMarker touchHoldNote(double time, double end, const QString& area, int line = 1)
{
    // Goes through touchNote, and so through tap; the kind must be replaced afterwards or the note
    // would stay a plain touch.
    TimelineNoteMarker note = touchNote(time, area, line);
    note.kind = u"touch_hold"_s;
    note.endTime = end;
    return note;
}

// Works on its own copy, so the note passed in keeps its flag and a case can wrap a builder call
// in place.
TimelineNoteMarker exAt(TimelineNoteMarker note)
{
    note.isEx = true;
    return note;
}

// Gives one line per pair: kind, optional gap, "may" and "matched" marks, then both notes. Only
// the first note's time is printed and no source lines, so two different pairs can read the same.
// The expected strings in the tests depend on this exact layout.
QString describe(const muri::MuriStaticReferencePair& pair)
{
    // The names are looked up by the numeric value of pair.kind, so their order has to follow that
    // numbering. The clamp below keeps an unexpected kind inside the table, where it would print
    // as the nearest name.
    static const char* kinds[] = { "inner", "head", "trajectory", "overlap", "multi" };
    QString text = QString::fromLatin1(kinds[qBound(0, pair.kind, 4)]);
    // The gap is held in seconds and printed in milliseconds. It is the star's time minus the
    // note's, hence negative when the note comes later: a star starting at 1.5 s and a tap at
    // 1.506 s give -6.0ms.
    if (pair.hasGap)
        text += u" %1ms"_s.arg(pair.gap * 1000.0, 0, 'f', 1);
    if (pair.likelihood)
        text += u" may"_s;
    if (pair.startMatched)
        text += u" matched"_s;
    // Times use the default number format, which drops trailing zeros, so 1.0 s prints as "@1" and
    // 1.96 s as "@1.96".
    text += u" / %1@%2 / %3"_s.arg(muri::staticNoteLabel(*pair.noteA))
                .arg(pair.noteA->time)
                .arg(muri::staticNoteLabel(*pair.noteB));
    return text;
}

// Keeps the order of the result and does not sort, so tests comparing whole lists also fix the
// order in which pairs are reported.
QStringList describeAll(const QList<TimelineNoteMarker>& notes, double threshold = 0.2)
{
    QStringList out;
    for (const muri::MuriStaticReferencePair& pair : muri::runStaticChecks(notes, threshold))
        out.append(describe(pair));
    return out;
}

} // namespace

// Runs one table of small charts through all the pairing rules. Many cases sit just inside or just
// outside a limit, so a shifted bound changes at least one expected list.
TEST(StaticChecks, PairsOfSlidesWifisAndSamePositions)
{
    const QList<SlidePadEnterTime> viaA3 { { u"B2"_s, 0.25 }, { u"A3"_s, 0.5 }, { u"A5"_s, 1.0 } };
    // Slide 1-5: moves 1.5..2.5 s, enters A3 at 2.0 s, critical time 2.5 s (late) or 2.0 s (early).
    const TimelineNoteMarker late = slideNote(1.0, 1.5, 1.0, 1, 5, 1.0, viaA3);
    const TimelineNoteMarker early = slideNote(1.0, 1.5, 1.0, 1, 5, 0.5, viaA3);
    // Same times and buttons as `early`, but with every segment list emptied. A tap on the end
    // button at 2.4 s then finds nothing, while `padless`, whose segment merely enters no pad,
    // still gives the overlap.
    TimelineNoteMarker bare = early;
    bare.editSlide().segmentStartTimes.clear();
    bare.editSlide().segmentDurations.clear();
    bare.editSlide().editShape().segmentCriticalProportions.clear();
    bare.editSlide().editShape().segmentPadEnterTimes.clear();
    const TimelineNoteMarker padless = slideNote(1.0, 1.5, 1.0, 1, 5, 0.5, {});
    TimelineNoteMarker exTap = tap(1.53, 1, 3);
    exTap.isEx = true;
    // Its star head sits on button 2 at 1.1 s, and `mover` leaves that same button at 1.0 s, so
    // the head falls 100 ms after the other slide's start. `headless` differs only in having no
    // star head, which removes the pair.
    TimelineNoteMarker other = slideNote(1.1, 1.6, 0.5, 2, 6, 1.0, {}, 12);
    TimelineNoteMarker mover = slideNote(0.5, 1.0, 0.5, 2, 4, 1.0, {}, 11);
    TimelineNoteMarker headless = other;
    headless.hasStarHead = false;
    TimelineNoteMarker mineTap = tap(1.53, 1, 3);
    mineTap.mine = true;
    // The note time of 1.55 s is later than the start of motion at 1.5 s, while `stopped` ends at
    // 1.4 s, before moving. The taps used with both, at 1.6 s on button 1 and 1.96 s on button 3,
    // would each pair with the unchanged `late`.
    TimelineNoteMarker backwards = late;
    backwards.time = 1.55;
    TimelineNoteMarker stopped = late;
    stopped.endTime = 1.4;

    struct Case {
        const char* name;
        QList<TimelineNoteMarker> notes;
        QStringList pairs;
        // Cases that leave this out run at 0.2 s. The last ones pass other values to show how the
        // input is adjusted: 0.3 is read as 0.25, so a tap 250 ms after the start still pairs.
        double threshold = 0.2;
    };
    // For `late`, pad A3 is entered at 1.5 + 0.5 × 1.0 = 2.0 s. A tap there at 1.94 s is 60 ms
    // early and finds nothing, while 1.96 s is 40 ms early and pairs. On the other side 2.18 s
    // still pairs, marked "may", and 2.21 s is past the 0.2 s threshold.
    const QList<Case> cases {
        { "head below one tick", { late, tap(1.501, 1, 3) }, {} },
        { "head just past one tick", { late, tap(1.506, 1, 3) }, { u"head -6.0ms may / tap 1@1.506 / slide 1-5"_s } },
        { "head at the threshold", { late, tap(1.7, 1, 3) }, { u"head -200.0ms may / tap 1@1.7 / slide 1-5"_s } },
        { "head past the threshold", { late, tap(1.701, 1, 3) }, {} },
        { "head, short gap may", { late, tap(1.53, 1, 3) }, { u"head -30.0ms may / tap 1@1.53 / slide 1-5"_s } },
        { "head, middle gap will", { late, tap(1.6, 1, 3) }, { u"head -100.0ms / tap 1@1.6 / slide 1-5"_s } },
        { "ex tap always may", { late, exTap }, { u"head -30.0ms may / protected tap 1x@1.53 / slide 1-5"_s } },
        { "a tap written with m is left out", { late, mineTap }, {} },
        { "trajectory before the lead", { late, tap(1.94, 3, 3) }, {} },
        { "trajectory inside the lead", { late, tap(1.96, 3, 3) },
            { u"trajectory 40.0ms / tap 3@1.96 / slide 1-5"_s } },
        { "trajectory late may", { late, tap(2.18, 3, 3) }, { u"trajectory -180.0ms may / tap 3@2.18 / slide 1-5"_s } },
        { "trajectory too late", { late, tap(2.21, 3, 3) }, {} },
        { "inner pads never collide", { late, touchNote(1.875, u"B2"_s, 3) }, {} },
        { "tail on the end button", { early, tap(2.4, 5, 3) }, { u"overlap / tap 5@2.4 / slide 1-5"_s } },
        { "no tail without segment data", { bare, tap(2.4, 5, 3) }, {} },
        { "tail on an end button no pad enters", { padless, tap(2.4, 5, 3), tap(2.4, 7, 4) },
            { u"overlap / tap 5@2.4 / slide 1-5"_s } },
        { "wifi end fan", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(3.1, 4, 3), tap(3.1, 3, 4) },
            { u"trajectory -100.0ms / tap 4@3.1 / wifi 1w5"_s } },
        { "wifi end fan, far side", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(3.1, 6, 3) },
            { u"trajectory -100.0ms / tap 6@3.1 / wifi 1w5"_s } },
        { "a star head judged by another slide's start", { mover, other },
            { u"head -100.0ms / star 2@1.1 / slide 2-4"_s } },
        { "a headless slide has no star head", { mover, headless }, {} },
        { "taps 30 ms apart", { tap(1.0, 2, 1), tap(1.03, 2, 2) }, { u"overlap / tap 2@1 / tap 2"_s } },
        { "taps 34 ms apart", { tap(1.0, 2, 1), tap(1.034, 2, 2) }, {} },
        { "tap inside a hold", { holdNote(1.0, 2.0, 2, 1), tap(1.5, 2, 2) }, { u"overlap / tap 2@1.5 / hold 2h"_s } },
        { "tap just after a hold", { holdNote(1.0, 2.0, 2, 1), tap(2.03, 2, 2) },
            { u"overlap / tap 2@2.03 / hold 2h"_s } },
        { "tap after a hold", { holdNote(1.0, 2.0, 2, 1), tap(2.04, 2, 2) }, {} },
        { "holds meeting", { holdNote(1.0, 2.0, 4, 1), holdNote(2.02, 3.0, 4, 2) },
            { u"overlap / hold 4h@1 / hold 4h"_s } },
        { "holds apart", { holdNote(1.0, 2.0, 4, 1), holdNote(2.04, 3.0, 4, 2) }, {} },
        { "touch A3 and button 3", { touchNote(1.0, u" a3"_s, 1), tap(1.0, 3, 2) },
            { u"overlap / touch A3@1 / tap 3"_s } },
        { "touch B3 and button 3", { touchNote(1.0, u"B3"_s, 1), tap(1.0, 3, 2) }, {} },
        { "a star head and a tap", { slideNote(2.0, 2.5, 0.5, 1, 3, 1.0, {}, 4), tap(2.0, 1, 5) },
            { u"overlap / tap 1@2 / star 1"_s } },
        { "three taps at once thin to one", { tap(1.0, 2, 1), tap(1.0, 2, 2), tap(1.0, 2, 3) },
            { u"overlap / tap 2@1 / tap 2"_s } },
        { "tap just before a hold", { holdNote(1.0, 2.0, 2, 1), tap(0.97, 2, 2) },
            { u"overlap / tap 2@0.97 / hold 2h"_s } },
        { "touches on C 20 ms apart", { touchNote(1.0, u"C"_s, 1), touchNote(1.02, u"C"_s, 2) },
            { u"overlap / touch C@1 / touch C"_s } },
        { "a touch inside a touch hold names the touch first",
            { touchHoldNote(1.0, 2.0, u"C"_s, 1), touchNote(1.5, u"C"_s, 2) },
            { u"overlap / touch C@1.5 / touch-hold C"_s } },
        { "ex tap on a pad always may", { late, exAt(tap(1.96, 3, 3)) },
            { u"trajectory 40.0ms may / protected tap 3x@1.96 / slide 1-5"_s } },
        // Wifi 1w5 moving 2.5..3.5 s, critical time 3.0 s: its window is 2.95..3.2 s.
        { "wifi window opens", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(2.95, 5, 3) },
            { u"trajectory 50.0ms / tap 5@2.95 / wifi 1w5"_s } },
        { "wifi window not yet open", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(2.94, 5, 3) }, {} },
        { "wifi window closes", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(3.2, 4, 3) },
            { u"trajectory -200.0ms may / tap 4@3.2 / wifi 1w5"_s } },
        { "wifi tail", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(3.201, 6, 3) }, { u"overlap / tap 6@3.201 / wifi 1w5"_s } },
        { "wifi tail ends with its lead", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(3.56, 5, 3) }, {} },
        { "wifi head", { wifiNote(2.5, 1.0, 1, 5, 0.5), tap(2.6, 1, 3) },
            { u"head -100.0ms / tap 1@2.6 / wifi 1w5"_s } },
        // Star heads of other slides are candidates of the wifi's three rules alike.
        { "wifi head, a star head", { wifiNote(2.5, 1.0, 1, 5, 0.5), slideNote(2.6, 3.0, 0.5, 1, 3, 1.0, {}, 12) },
            { u"head -100.0ms / star 1@2.6 / wifi 1w5"_s } },
        { "wifi end fan, star heads", { wifiNote(2.5, 1.0, 1, 5, 0.5), slideNote(3.1, 3.6, 0.5, 4, 8, 1.0, {}, 12),
            slideNote(3.1, 3.6, 0.5, 3, 7, 1.0, {}, 13) },
            { u"trajectory -100.0ms / star 4@3.1 / wifi 1w5"_s } },
        { "wifi tail, a star head", { wifiNote(2.5, 1.0, 1, 5, 0.5), slideNote(3.3, 3.8, 0.5, 6, 2, 1.0, {}, 12) },
            { u"overlap / star 6@3.3 / wifi 1w5"_s } },
        { "a slide moving before its head takes part in nothing", { backwards, tap(1.6, 1, 3), tap(1.96, 3, 4) }, {} },
        { "a slide ending before it moves takes part in nothing", { stopped, tap(1.6, 1, 3), tap(1.96, 3, 4) }, {} },
        { "the threshold is clamped", { late, tap(1.76, 1, 3) }, {}, 0.1 },
        { "not a number reads as 0.15", { late, tap(1.66, 1, 3) }, {}, std::numeric_limits<double>::quiet_NaN() },
        { "0.3 reads as 0.25", { late, tap(1.75, 1, 3) }, { u"head -250.0ms may / tap 1@1.75 / slide 1-5"_s }, 0.3 },
    };
    // A note at no time sends the search through its tree form; it pairs with
    // nothing and the pairs found stay the same.
    const TimelineNoteMarker timeless = tap(std::numeric_limits<double>::quiet_NaN(), 1, 99);
    for (const Case& c : cases) {
        EXPECT_EQ(describeAll(c.notes, c.threshold), c.pairs) << c.name;
        // The added note lies on button 1, which many cases use. Its time is not a number, so it
        // compares false with every time; if it slipped into a pair, an extra line would show up.
        QList<TimelineNoteMarker> withTimeless = c.notes;
        withTimeless.append(timeless);
        EXPECT_EQ(describeAll(withTimeless, c.threshold), c.pairs) << c.name << ", with a note at no time";
    }
}

TEST(StaticChecks, MatchedStartsAndPairOrder)
{
    const TimelineNoteMarker slide = slideNote(1.0, 1.5, 1.0, 1, 5, 1.0, {});
    // In whole microseconds 1.5000004 s rounds to 1500000, the same as the slide's start, whereas
    // 1.500001 s gives 1500001. Both taps carry the flag, so the time alone decides the match.
    TimelineNoteMarker flagged = tap(1.5000004, 1, 2);
    flagged.atSlideStart = true;
    TimelineNoteMarker near = tap(1.500001, 1, 2);
    near.atSlideStart = true;
    EXPECT_EQ(muri::collectMatchedSlideStarts({ slide, flagged }).size(), 1);
    EXPECT_TRUE(muri::collectMatchedSlideStarts({ slide, near }).isEmpty());
    // A matched slide: 0.1 s will, 0.16 s may.
    EXPECT_EQ(describeAll({ slide, flagged, tap(1.6, 1, 3) }),
        (QStringList { u"head -100.0ms matched / tap 1@1.6 / slide 1-5"_s }));
    EXPECT_EQ(describeAll({ slide, flagged, tap(1.66, 1, 3) }),
        (QStringList { u"head -160.0ms may matched / tap 1@1.66 / slide 1-5"_s }));

    // Pairs follow the time of their first note; 1e-14 s apart counts as one time.
    const QList<TimelineNoteMarker> notes { tap(2.0, 4, 8), tap(2.0, 4, 9), tap(1.0 + 1e-14, 6, 5), tap(1.0, 6, 4),
        tap(1.0, 7, 6), tap(1.0, 7, 7) };
    const QList<muri::MuriStaticReferencePair> pairs = muri::runStaticChecks(notes, 0.2);
    // Has to stop the test on failure, because the checks below read entries 0 and 1.
    ASSERT_EQ(pairs.size(), 2) << "one overlap per microsecond";
    EXPECT_EQ(pairs.at(0).noteA->sourceLine, 5) << "1 + 1e-14 s and 1 s are one time, ordered by line";
    EXPECT_EQ(pairs.at(1).noteA->sourceLine, 8);
}

// Which slides give a star head, the star-head list keeping one per shared
// head, and the overlap rule's own candidates, which count a head per line,
// column and button.
TEST(StaticChecks, StarHeadsOfWrittenSlides)
{
    struct Case {
        const char* chart;
        // Size of the collectStarHeads list, whereas the next field counts reported overlaps
        // between two star heads. The two can differ: same-head slides joined by "/" give one
        // listed head yet one overlap.
        qsizetype heads;
        qsizetype headOverlaps;
    };
    const Case cases[] = {
        { "(120){4}1-3[4:1]*-5[4:1],E", 1, 0 }, // one head shared through '*'
        { "(120){4}1-3[4:1]/1-5[4:1],E", 1, 1 }, // same-head slides: one star head, two overlapping candidates
        { "(120){4}1b-3[4:1]/1-5[4:1],E", 2, 1 }, // head flags differ: two star heads
        { "(120){4}1?-3[4:1],E", 0, 0 },
        { "(120){4}1!-3[4:1],E", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart);
        const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(QString::fromLatin1(c.chart)).notes;
        EXPECT_EQ(muri::collectStarHeads(notes).size(), c.heads);
        qsizetype headOverlaps = 0;
        for (const muri::MuriStaticReferencePair& pair : muri::runStaticChecks(notes, 0.2)) {
            // Both notes must be star heads, so an overlap between a head and an ordinary note
            // would not be counted.
            if (pair.kind == muri::Overlap && pair.noteA->isSlideHeadStar && pair.noteB->isSlideHeadStar)
                ++headOverlaps;
        }
        EXPECT_EQ(headOverlaps, c.headOverlaps);
    }

    // The record of a star head reads as a tap on the slide's start button,
    // one column right of the slide.
    TimelineNoteMarker slide = slideNote(1.25, 1.5, 1.0, 6, 2, 1.0, {}, 4);
    slide.sourceColumn = 7;
    // This flag belongs to the head alone: the star-head record reads as ex, while the record of
    // the slide itself, made further down from the same note, does not.
    slide.exHead = true;
    const muri::MuriStaticReferenceNotePtr head = muri::makeSlideHeadStarReference(slide);
    EXPECT_EQ(head->noteKey, muri::slideHeadStarKey(slide));
    EXPECT_EQ(head->kind(), u"tap"_s);
    EXPECT_EQ(head->positionLabel(), u"A6"_s);
    EXPECT_EQ(head->sourceLine, 4);
    EXPECT_EQ(head->sourceColumn, 8);
    EXPECT_EQ(head->startPosition, 6);
    EXPECT_EQ(head->endPosition, 6);
    EXPECT_DOUBLE_EQ(head->time, 1.25);
    // A star head has no duration and no motion of its own, so both the end time and the slide
    // start read -1, although the slide has real values for each.
    EXPECT_DOUBLE_EQ(head->endTime, -1.0);
    EXPECT_DOUBLE_EQ(head->slideStart, -1.0);
    EXPECT_TRUE(head->slideText.isEmpty());
    EXPECT_TRUE(head->shapeKey.isEmpty());
    EXPECT_TRUE(head->isEx);
    EXPECT_TRUE(head->isSlideHeadStar);
    // A start off the ring's eight buttons gives no pad to name.
    for (const int position : { 0, 9, -1 }) {
        TimelineNoteMarker off = slide;
        off.startPosition = position;
        EXPECT_TRUE(muri::makeSlideHeadStarReference(off)->positionLabel().isEmpty()) << position;
    }
    // The same slide as an ordinary record keeps its own column 7 and start time of 1.5 s, and its
    // key comes from noteIdentityKey instead of slideHeadStarKey.
    const muri::MuriStaticReferenceNotePtr own = muri::makeStaticReferenceNote(slide);
    EXPECT_EQ(own->noteKey, muri::noteIdentityKey(slide));
    EXPECT_EQ(own->kind(), u"slide"_s);
    EXPECT_TRUE(own->positionLabel().isEmpty());
    EXPECT_EQ(own->sourceColumn, 7);
    EXPECT_DOUBLE_EQ(own->slideStart, 1.5);
    EXPECT_FALSE(own->isEx);
    EXPECT_FALSE(own->isSlideHeadStar);

    // A slide moving before its head or after its end is never a matched start.
    TimelineNoteMarker flagged = tap(1.5, 6, 2);
    flagged.atSlideStart = true;
    // Shows first that the unaltered slide does match this tap, so the two empty results below can
    // only come from the changed times.
    EXPECT_EQ(muri::collectMatchedSlideStarts({ slide, flagged }).size(), 1);
    TimelineNoteMarker backwards = slide;
    backwards.time = 1.6;
    TimelineNoteMarker stopped = slide;
    stopped.endTime = 1.4;
    EXPECT_TRUE(muri::collectMatchedSlideStarts({ backwards, flagged }).isEmpty());
    EXPECT_TRUE(muri::collectMatchedSlideStarts({ stopped, flagged }).isEmpty());
    EXPECT_TRUE(muri::runStaticChecks({}, 0.2).isEmpty());
}

// Thinning to one per microsecond applies to overlaps and not to head pairs: both taps at 1.6 s
// keep their pair with the slide, and the overlap between them is reported too. The first and last
// expected lines are equal because the text leaves out source lines.
TEST(StaticChecks, SlideHeadAndOverlapKeepTheirOwnPairs)
{
    const TimelineNoteMarker slide = slideNote(1.0, 1.5, 1.0, 1, 5, 1.0, {});
    const QStringList pairs = describeAll({ slide, tap(1.6, 1, 3), tap(1.6, 1, 4) });
    EXPECT_EQ(pairs,
        (QStringList { u"head -100.0ms / tap 1@1.6 / slide 1-5"_s, u"overlap / tap 1@1.6 / tap 1"_s,
            u"head -100.0ms / tap 1@1.6 / slide 1-5"_s }));
}

TEST(StaticChecks, MNotesBehaveAsDeleted)
{
    // The star starts at 0.5 s; the taps on its start button follow 62.5 and 125 ms later.
    const QString with = u"(120){32}1-5[4:1],,,,,,,,,1m,1,E"_s;
    const QString without = u"(120){32}1-5[4:1],,,,,,,,,,1,E"_s;
    const auto run = [](const QString& text) {
        QStringList out;
        for (const auto& pair : muri::runStaticChecks(SimaiParser::parseForTimeline(text).notes, 0.2))
            out.append(describe(pair));
        return out;
    };
    // Fixes the actual result first; the comparison below would otherwise also hold if both runs
    // found nothing.
    EXPECT_EQ(run(without), (QStringList { u"head -125.0ms / tap 1@0.625 / slide 1-5"_s }));
    EXPECT_EQ(run(with), run(without));
}

TEST(StaticChecks, CandidatesMatchABruteForceScan)
{
    // The index-based search of the same-position rule against every pair.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        QList<TimelineNoteMarker> notes;
        for (int i = 0; i < 120; ++i) {
            // Times fall on a 10 ms grid over 4 s and on three buttons, so 120 notes collide
            // often. Hold lengths run from 0 to 0.29 s, which includes holds of no length.
            const double time = double(random() % 400) / 100.0;
            const int position = int(random() % 3) + 1;
            if (random() % 4 == 0)
                notes.append(holdNote(time, time + double(random() % 30) / 100.0, position, i + 1));
            else
                notes.append(tap(time, position, i + 1));
        }
        int expected = 0;
        for (int i = 0; i < notes.size(); ++i) {
            // Visits both orders of every pair. Pairs of one kind count only when i < j, and a tap
            // with a hold counts only when the tap is `a`, so each pair is counted once whichever
            // note comes first in the list.
            for (int j = 0; j < notes.size(); ++j) {
                if (i == j || notes[i].startPosition != notes[j].startPosition)
                    continue;
                const TimelineNoteMarker& a = notes[i];
                const TimelineNoteMarker& b = notes[j];
                const bool aTap = a.kind == u"tap";
                const bool bTap = b.kind == u"tap";
                const double third = 0.03333333333333333;
                // The tap limit is a thirtieth of a second plus 1e-9, the same slack the hold
                // checks add. On the 10 ms grid, taps 30 ms apart count and taps 40 ms apart do
                // not. Each comparison adds 0 or 1.
                if (aTap && bTap)
                    expected += i < j && std::abs(a.time - b.time) <= 0.03333333433333333;
                else if (aTap && !bTap)
                    expected += a.time + 1e-9 >= b.time - third && a.time <= b.endTime + third + 1e-9;
                else if (!aTap && !bTap && i < j)
                    expected += (a.time + 1e-9 >= b.time - third && a.time <= b.endTime + third + 1e-9)
                        || (b.time + 1e-9 >= a.time - third && b.time <= a.endTime + third + 1e-9);
            }
        }
        // Count before thinning: thinning keeps one overlap per microsecond.
        QSet<qint64> micros;
        // These charts hold no slides, so every pair found is an overlap and there should be
        // exactly one for each distinct microsecond. The brute-force count is therefore an upper
        // limit, and the two must agree on whether there is any overlap at all.
        int found = 0;
        for (const auto& pair : muri::runStaticChecks(notes, 0.2)) {
            ++found;
            micros.insert(muri::wholeMicroseconds(pair.noteA->time));
        }
        EXPECT_EQ(found, micros.size()) << "round " << round;
        EXPECT_LE(found, expected) << "round " << round;
        EXPECT_EQ(expected == 0, found == 0) << "round " << round;
    }
}

TEST(StaticChecks, TapsAtTheEdgesOfShortAndLongHolds)
{
    // A tap overlaps a hold on its button from a thirtieth before its start
    // to a thirtieth after its end, however long the hold.
    struct Case {
        double offset; // of the tap from the hold's start, or from its end when `fromEnd`
        bool fromEnd;
        bool overlap;
    };
    const Case cases[] = {
        { -0.03, false, true }, { -0.04, false, false }, { 0.5, false, true },
        { 0.03, true, true }, { 0.04, true, false }, { -0.5, true, true },
    };
    // The lengths run from one second to a minute, so a search that looks back only a limited time
    // from the tap would miss the hold in the longer rounds.
    for (const double length : { 1.0, 3.9, 4.5, 60.0 }) {
        for (const Case& c : cases) {
            // With length 60 and offset 0.04 from the end, the tap is at 61.04 s, just beyond the
            // thirtieth allowed after 61 s.
            const double time = (c.fromEnd ? 1.0 + length : 1.0) + c.offset;
            // The second tap has the same time on button 3 and must add nothing, which shows that
            // the overlap depends on the button as well.
            const QList<TimelineNoteMarker> notes { holdNote(1.0, 1.0 + length, 2, 1), tap(time, 2, 2),
                tap(time, 3, 3) };
            const QStringList pairs = describeAll(notes);
            // Relies on describe putting the kind first in the line; pairs of other kinds would be
            // ignored.
            const qsizetype overlaps
                = std::count_if(pairs.cbegin(), pairs.cend(), [](const QString& p) { return p.startsWith(u"overlap"); });
            EXPECT_EQ(overlaps, c.overlap ? 1 : 0) << length << " " << c.offset << " " << c.fromEnd;
        }
    }
}

// A button and a time in whole microseconds, rounded half away from zero.
TEST(StaticChecks, PositionTimeKeys)
{
    // 2.5 microseconds becomes 3 and -2.5 becomes -3, while 2000000.4 drops to 2000000. Position 0
    // is not a button, yet it is written into the key as it stands.
    const struct {
        int position;
        double seconds;
        const char16_t* key;
    } cases[] = {
        { 3, 1.5, u"3|1500000" },
        { 1, 0.0000025, u"1|3" },
        { 1, -0.0000025, u"1|-3" },
        { 8, 2.0000004, u"8|2000000" },
        { 0, 0.0, u"0|0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(muri::positionTimeKey(c.position, c.seconds), QString::fromUtf16(c.key)) << c.seconds;
}
