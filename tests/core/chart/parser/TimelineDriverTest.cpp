/*
 * Feeds short simai chart texts to the parser and checks what comes back: notes, bar times, beat
 * marks, end time, errors and warnings. Notes, marks and diagnostics are flattened to compact
 * strings, so one comparison covers content and source position together. Timing tests mostly go
 * through parseForTimeline, while the tests of strict rules use parseChart, whose second argument
 * picks strict or lenient mode. Two settings reach the parser from outside its arguments, the
 * negative hi-speed switch and the cancel flag held by a scope, so the tests that touch them must
 * mind how long they last.
 */
#include "ParserTestSupport.h"

#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>

#include <limits>

using namespace Qt::StringLiterals;
using vorlane::test::describeDiagnostics;
using vorlane::test::describeNotes;

namespace {

// Writes a mark as time@line:column, with spaces between marks. Line and column count from 1 and
// point at the comma. The mark carries the time of the beat its comma closes, not of the next one,
// so "1,2," starts with 0@1:2.
QString describeBeatMarks(const SimaiParseResult& result)
{
    QStringList parts;
    for (const SimaiBeatMark& mark : result.beatMarks)
        parts.append(
            QString::number(mark.time) + u'@' + QString::number(mark.line) + u':' + QString::number(mark.column));
    return parts.join(u' ');
}

TEST(TimelineDriver, EmptyAndEndMarkerOnlyTexts)
{
    const SimaiParseResult empty = SimaiParser::parseForTimeline(QString());
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.notes.isEmpty());
    EXPECT_EQ(empty.barTimes, QList<double> { 0.0 });
    EXPECT_TRUE(empty.beatMarks.isEmpty());
    EXPECT_EQ(empty.endTime, 0.0);

    // Text with nothing but end markers gives no bars at all, whereas empty text still gives one
    // at 0. The marker is taken in upper or lower case, with spaces around it.
    EXPECT_TRUE(SimaiParser::parseForTimeline(u"E\n e \r\nE"_s).barTimes.isEmpty());
}

TEST(TimelineDriver, BeatsBarsAndMarks)
{
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"1,2,3,4,"_s);
    // With no directives a comma advances the cursor by 0.5 s, a quarter note at 120 BPM: 60 / 120
    // * 4 / 4.
    EXPECT_EQ(describeNotes(result), u"tap@1 t=0 1:1; tap@2 t=0.5 1:3; tap@3 t=1 1:5; tap@4 t=1.5 1:7"_s);
    EXPECT_EQ(describeBeatMarks(result), u"0@1:2 0.5@1:4 1@1:6 1.5@1:8"_s);
    // Four commas leave the cursor at 2.0, and a bar line that falls exactly there is kept. The
    // end time is that of the last note, 1.5, not the cursor.
    EXPECT_EQ(result.barTimes, (QList<double> { 0.0, 2.0 }));
    EXPECT_EQ(result.endTime, 1.5);

    // CR LF line ends change nothing.
    const SimaiParseResult crlf = SimaiParser::parseForTimeline(u"1,2,\r\n3,4,\r\n"_s);
    EXPECT_EQ(describeNotes(crlf), u"tap@1 t=0 1:1; tap@2 t=0.5 1:3; tap@3 t=1 2:1; tap@4 t=1.5 2:3"_s);
}

TEST(TimelineDriver, TempoDivisorAndSignature)
{
    struct Case {
        QString text;
        QString notes;
        QList<double> bars;
    };
    // A comma lasts 60 / BPM * 4 / divisor seconds, so (60){1} steps by 4 s and two commas give
    // bars at 0, 4 and 8. Under ||3/4 a bar is three quarters of 0.5 s, or 1.5 s. In the last case
    // a word precedes the fraction, so the line stays a plain comment; taken as a signature it
    // would add a second bar line.
    const QList<Case> cases = {
        { u"(120){8}1,1,"_s, u"tap@1 t=0 1:9; tap@1 t=0.25 1:11"_s, { 0.0 } },
        { u"(60){1}1,1,"_s, u"tap@1 t=0 1:8; tap@1 t=4 1:10"_s, { 0.0, 4.0, 8.0 } },
        { u"||3/4\n1,1,1,1,1,1,"_s,
            u"tap@1 t=0 2:1; tap@1 t=0.5 2:3; tap@1 t=1 2:5; tap@1 t=1.5 2:7; "
            u"tap@1 t=2 2:9; tap@1 t=2.5 2:11"_s,
            { 0.0, 1.5, 3.0 } },
        // A tempo change restarts the bar grid at the cursor.
        { u"1,(60)1,"_s, u"tap@1 t=0 1:1; tap@1 t=0.5 1:7"_s, { 0.0, 0.5 } },
        { u"1,2,|| swing 3/4\n3,"_s, u"tap@1 t=0 1:1; tap@2 t=0.5 1:3; tap@3 t=1 2:1"_s, { 0.0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const SimaiParseResult result = SimaiParser::parseForTimeline(c.text);
        EXPECT_EQ(describeNotes(result), c.notes);
        EXPECT_EQ(result.barTimes, c.bars);
        EXPECT_TRUE(result.ok) << describeDiagnostics(result.errors).toStdString();
    }

    // The signature can also be passed beside the text, with the same bars as a ||3/4 line. It
    // counts only while present is true: with the flag off, the 3 and 4 are ignored and bars are
    // 2.0 s long again.
    vorlane::simai::SimaiTimingMetadata threeFour;
    threeFour.numerator = 3;
    threeFour.denominator = 4;
    threeFour.present = true;
    EXPECT_EQ(SimaiParser::parseForTimeline(u"1,1,1,1,1,1,"_s, threeFour).barTimes, (QList<double> { 0.0, 1.5, 3.0 }));
    threeFour.present = false;
    EXPECT_EQ(SimaiParser::parseForTimeline(u"1,1,1,1,1,1,"_s, threeFour).barTimes, (QList<double> { 0.0, 2.0 }));
}

// One text parsed in one mode, with the full diagnostics expected. Both lists are compared whole,
// so {} asserts that there are none. An entry reads line:first-last message, and " | " separates
// entries.
struct DiagnosticCase {
    QString text;
    bool strict;
    QString errors;
    QString warnings;
};

void expectDiagnostics(const QList<DiagnosticCase>& cases)
{
    for (const DiagnosticCase& c : cases) {
        // The mode is part of the trace because the same text, such as (150)1, can appear once
        // strict and once lenient.
        SCOPED_TRACE((c.strict ? "strict: " : "lenient: ") + c.text.toStdString());
        const SimaiParseResult result = SimaiParser::parseChart(c.text, c.strict);
        EXPECT_EQ(describeDiagnostics(result.errors), c.errors);
        EXPECT_EQ(describeDiagnostics(result.warnings), c.warnings);
    }
}

TEST(TimelineDriver, DirectiveDiagnostics)
{
    // Expected entries follow the order of reporting, not of position: for "1[,\n2(," the unclosed
    // bracket at 1:2 comes last. Strict mode accepts a divisor silently only if it divides 384, so
    // {7} warns, and {500} gets its own warning for being above 384. A line with a note but no
    // comma, "1", is an error; "1,2" has a comma and only lacks the last one, so it is a warning.
    // Where a directive follows such a note, even after blank and comment lines, the warning names
    // the directive but points at the note.
    expectDiagnostics({
        { u"(150)1,"_s, true, {}, u"1:1-5 Note subdivision is unspecified"_s },
        { u"(150){4}1,"_s, true, {}, {} },
        { u"(150)(160){4}1,"_s, true, {}, u"1:1-5 Note subdivision is unspecified"_s },
        { u"(150)1,"_s, false, {}, {} },
        { u"{7}"_s, false, {}, {} },
        { u"{7}"_s, true, {}, u"1:1-1 Invalid beat value for strict mode: 7 (must be a positive divisor of 384)"_s },
        { u"{500},,"_s, true, {}, u"1:1-7 Beat value above 384 may cause transfer issues: 500"_s },
        { u"(0)(abc){0}{8.5}{#2}<HS*0>"_s, false,
            u"1:1-1 Invalid BPM value | 1:4-4 Invalid BPM value | 1:9-9 Invalid beat value | "
            u"1:12-12 Invalid beat value | 1:17-17 Invalid beat value | 1:21-21 Invalid <HS*N> value"_s,
            {} },
        // Tempos that cannot give a usable time line are refused.
        { u"(inf)(nan)(1e300)(1e-9)"_s, false,
            u"1:1-1 Invalid BPM value | 1:6-6 Invalid BPM value | 1:11-11 Invalid BPM value | "
            u"1:18-18 Invalid BPM value"_s,
            {} },
        { u"<HS*inf>"_s, false, u"1:1-1 Invalid <HS*N> value"_s, {} },
        { u"1,(120,\n{4,\n<HS*2,"_s, false,
            u"1:3-3 Unterminated BPM block | 2:1-1 Unterminated beat block | 3:1-1 Unterminated <HS*> bracket"_s, {} },
        { u"/1,"_s, true, u"1:1-1 Separator '/' or '`' is missing an adjacent note"_s, {} },
        { u"1/,"_s, true, u"1:2-2 Separator '/' or '`' is missing an adjacent note"_s, {} },
        { u"1//2,"_s, true, u"1:2-3 Repeated separator '//' is not allowed"_s, {} },
        { u"`1,"_s, true, u"1:1-1 Separator '/' or '`' is missing an adjacent note"_s, {} },
        { u"/1,1//2,"_s, false, {}, {} },
        { u"1,2"_s, true, {}, u"1:3-3 Line-end note is missing trailing ','"_s },
        { u"1,2\n\n||c\n(180){4}3,"_s, true, {}, u"1:3-3 Missing ',' between note and directive: (180)"_s },
        { u"1(180){4}2,"_s, true, {}, u"1:1-1 Missing ',' between note and directive: (180)"_s },
        { u"1"_s, true, u"1:1-1 Missing beat separator ','"_s, {} },
        { u"1,)"_s, true, u"1:3-3 Invalid note: ) | 1:3-3 Unmatched closing bracket ')'"_s, {} },
        { u"1[,\n2(,"_s, true,
            u"1:1-1 Invalid hold duration: 1[ | 2:2-2 Unterminated BPM block | 2:1-1 Missing beat separator ',' | "
            u"2:2-2 Unclosed bracket '(' | 1:2-2 Unclosed bracket '['"_s,
            {} },
        { u"1,E 3,"_s, false, u"1:3-3 Invalid terminal marker placement: E"_s, {} },
    });
}

// A refused directive changes nothing: later notes keep the tempo, divisor,
// bar grid and hi-speed in force before it, in both modes.
TEST(TimelineDriver, RefusedDirectivesKeepTheEarlierTiming)
{
    struct Case {
        QString text;
        QList<double> times;
        QList<double> bars;
        double hiSpeed;
    };
    // The third case shows the bar grid surviving: an accepted tempo would restart it at 0.5, but
    // the bars stay at 0 and 2.0. In the {8} cases the step stays 60 / 120 * 4 / 8 = 0.25 s. In
    // the last one the second note keeps hi-speed 2.
    const QList<Case> cases = {
        { u"(60)(0)1,1,"_s, { 0.0, 1.0 }, { 0.0 }, 1.0 },
        { u"(60)(1e300)1,1,"_s, { 0.0, 1.0 }, { 0.0 }, 1.0 },
        { u"1,(1e300)1,1,1,1,"_s, { 0.0, 0.5, 1.0, 1.5, 2.0 }, { 0.0, 2.0 }, 1.0 },
        { u"{0}1,1,"_s, { 0.0, 0.5 }, { 0.0 }, 1.0 },
        { u"{8}{0}1,1,"_s, { 0.0, 0.25 }, { 0.0 }, 1.0 },
        { u"{8}{8.5}1,1,"_s, { 0.0, 0.25 }, { 0.0 }, 1.0 },
        { u"{8}{#2}1,1,"_s, { 0.0, 0.25 }, { 0.0 }, 1.0 },
        { u"<HS*2>1,<HS*0>1,"_s, { 0.0, 0.5 }, { 0.0 }, 2.0 },
    };
    for (const Case& c : cases) {
        for (const bool strict : { false, true }) {
            SCOPED_TRACE((strict ? "strict: " : "lenient: ") + c.text.toStdString());
            const SimaiParseResult result = SimaiParser::parseChart(c.text, strict);
            // Only errors are counted, since strict mode may add warnings to the same text.
            EXPECT_EQ(result.errors.size(), 1) << describeDiagnostics(result.errors).toStdString();
            QList<double> times;
            for (const TimelineNoteMarker& note : result.notes)
                times.append(note.time);
            EXPECT_EQ(times, c.times);
            EXPECT_EQ(result.barTimes, c.bars);
            // Stops the test before constLast, which must not be called on an empty list.
            ASSERT_FALSE(result.notes.isEmpty());
            EXPECT_EQ(result.notes.constLast().hiSpeed, c.hiSpeed);
        }
    }
}

// The strict checks at a line's end and before directives: a separator
// left waiting at the end of a line, the directive the next line starts
// with in each of its forms, and a group that gave no note.
TEST(TimelineDriver, LineEndAndDirectiveChecks)
{
    // A complete directive at the start of the next line replaces the line-end warning with the
    // one about a missing comma before a directive. An unterminated one, as in "1,2\n(180\n", does
    // not, so the line-end warning comes back beside the errors for the bracket.
    expectDiagnostics({
        { u"1/\n2,"_s, true,
            u"1:2-2 Separator '/' or '`' is missing an adjacent note | 1:1-1 Missing beat separator ','"_s, {} },
        // A back-quote ends the group, so no line-end warning follows.
        { u"1,2`\n3,"_s, true, u"1:4-4 Separator '/' or '`' is missing an adjacent note"_s, {} },
        { u"1,2\n{8}3,"_s, true, {}, u"1:3-3 Missing ',' between note and directive: {8}"_s },
        { u"1,2\n  <HS*2>3,"_s, true, {}, u"1:3-3 Missing ',' between note and directive: <HS*2>"_s },
        { u"1,2\n(180\n"_s, true, u"2:1-1 Unterminated BPM block | 2:1-1 Unclosed bracket '('"_s,
            u"1:3-3 Line-end note is missing trailing ','"_s },
        { u"1<HS*2>2,"_s, true, {}, u"1:1-1 Missing ',' between note and directive: <HS*2>"_s },
        { u"1{8}2,"_s, true, {}, u"1:1-1 Missing ',' between note and directive: {8}"_s },
        // A group that gave no note: the warning spans the directive.
        { u"x(180){4}1,"_s, true, u"1:1-1 Invalid note: x"_s,
            u"1:2-6 Missing ',' between note and directive: (180)"_s },
    });
}

// An end marker within a line may carry a comment; a touch on E is no end
// marker; parsing goes on on the next line.
TEST(TimelineDriver, EndMarkersWithinALine)
{
    // The E is followed only by a comment, so it is accepted, unlike "1,E 3,", which is an error.
    // Time runs on across the marker: the next note is at 0.5. In E2 the digit makes it a touch.
    const SimaiParseResult ended = SimaiParser::parseForTimeline(u"<HS*2>1,E || the end\n2,E2,\n"_s);
    EXPECT_TRUE(ended.errors.isEmpty()) << describeDiagnostics(ended.errors).toStdString();
    EXPECT_EQ(describeNotes(ended), u"tap@1 t=0 1:7; tap@2 t=0.5 2:1; touch@9 t=1 2:3"_s);
    // The end marker also drops the hi-speed of 2 back to 1.
    EXPECT_EQ(ended.notes.at(1).hiSpeed, 1.0);
    EXPECT_EQ(ended.notes.at(2).touchArea, u"E2"_s);
}

TEST(TimelineDriver, GroupsSeparatorsAndEndMarkers)
{
    const SimaiParseResult each = SimaiParser::parseForTimeline(u"1/2,"_s);
    // An ASSERT, because at() below needs both notes to exist.
    ASSERT_EQ(each.notes.size(), 2);
    EXPECT_EQ(each.notes.at(0).groupId, each.notes.at(1).groupId);
    EXPECT_TRUE(each.notes.at(0).each && each.notes.at(1).each);

    // Back-quotes split the notes into separate groups that are not marked as each, yet both keep
    // the same time in the result.
    const SimaiParseResult pseudo = SimaiParser::parseForTimeline(u"1``2,"_s);
    ASSERT_EQ(pseudo.notes.size(), 2);
    EXPECT_EQ(pseudo.notes.at(0).time, pseudo.notes.at(1).time);
    EXPECT_NE(pseudo.notes.at(0).groupId, pseudo.notes.at(1).groupId);
    EXPECT_FALSE(pseudo.notes.at(0).each || pseudo.notes.at(1).each);

    // A hi-speed lasts until the end marker: 2 and 3 each apply to their own line, and the third
    // note, with no directive, gets 1.
    const SimaiParseResult ended = SimaiParser::parseForTimeline(u"<HS*2>1,E\n<HS*3>2,e\n3,"_s);
    EXPECT_EQ(describeNotes(ended), u"tap@1 t=0 1:7; tap@2 t=0.5 2:7; tap@3 t=1 3:1"_s);
    EXPECT_EQ(ended.notes.at(0).hiSpeed, 2.0);
    EXPECT_EQ(ended.notes.at(1).hiSpeed, 3.0);
    EXPECT_EQ(ended.notes.at(2).hiSpeed, 1.0);
}

TEST(TimelineDriver, NegativeHiSpeedSwitch)
{
    EXPECT_EQ(SimaiParser::parseForTimeline(u"<HS*-1.5>1,"_s).notes.value(0).hiSpeed, -1.5);
    // The switch is not an argument of the parse and stays set after it, so it is turned back on
    // before anything else parses. A refused negative value leaves the default of 1.
    vorlane::simai::setNegativeHiSpeedAllowed(false);
    const SimaiParseResult refused = SimaiParser::parseForTimeline(u"<HS*-1.5>1,"_s);
    vorlane::simai::setNegativeHiSpeedAllowed(true);
    EXPECT_EQ(describeDiagnostics(refused.errors), u"1:1-1 Invalid <HS*N> value"_s);
    EXPECT_EQ(refused.notes.value(0).hiSpeed, 1.0);
}

TEST(TimelineDriver, NotesSortedByTimeButtonAndLine)
{
    // At time 0 the text order 8, 1, 5 becomes 1, 5, 8. Only 8 and 1, joined by '/', are marked as
    // each.
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"8/1`5,\n3,"_s);
    EXPECT_EQ(describeNotes(result), u"tap@1 t=0 1:3 [each]; tap@5 t=0 1:5; tap@8 t=0 1:1 [each]; tap@3 t=0.5 2:1"_s);
    // insertionIndex keeps the place in the text through the sort: 1 was written second and 8
    // first.
    EXPECT_EQ(result.notes.at(0).insertionIndex, 1);
    EXPECT_EQ(result.notes.at(2).insertionIndex, 0);
    EXPECT_EQ(result.endTime, 0.5);
}

// The order of the final sort: fuzzily equal times compare by button, then by
// line; the parse's notes come out in it.
TEST(TimelineDriver, NoteOrderCompareFunction)
{
    // Sets just the three keys the order looks at; the other fields keep their defaults.
    const auto note = [](double time, int position, int line) {
        TimelineNoteMarker marker;
        marker.time = time;
        marker.startPosition = position;
        marker.sourceLine = line;
        return marker;
    };
    // Both directions are checked, since a sort needs entries with equal keys to be less in
    // neither. Near 1.0 the tolerance is 1e-12: with times 1e-13 apart button 8 sorts after button
    // 1, but at 1e-11 the earlier time wins despite its higher button.
    const struct {
        const char* what;
        TimelineNoteMarker a;
        TimelineNoteMarker b;
        bool less;
        bool greater;
    } cases[] = {
        { "earlier time", note(0.5, 8, 9), note(1.0, 1, 1), true, false },
        { "times a tenth of the tolerance apart are equal", note(1.0, 8, 1), note(1.0 + 1e-13, 1, 1), false, true },
        { "times ten tolerances apart are not", note(1.0, 8, 1), note(1.0 + 1e-11, 1, 1), true, false },
        { "same time and button", note(2.0, 3, 4), note(2.0, 3, 2), false, true },
        { "equal in every key", note(2.0, 3, 4), note(2.0, 3, 4), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vorlane::simai::noteTimeLess(c.a, c.b), c.less);
        EXPECT_EQ(vorlane::simai::noteTimeLess(c.b, c.a), c.greater);
    }
    // Divisors 3 and 6 give steps of 2/3 s and 1/3 s, which doubles cannot hold exactly, so the
    // sort meets rounded sums. The slide counts as one note, which makes nine.
    const SimaiParseResult result = SimaiParser::parseForTimeline(u"{3}8/1`5,3,\n2/7,{6}4,,1-5[8:1]/6,\n"_s);
    ASSERT_EQ(result.notes.size(), 9);
    EXPECT_TRUE(std::is_sorted(result.notes.cbegin(), result.notes.cend(), vorlane::simai::noteTimeLess));
}

// Inputs that would keep a naive bar loop running must finish promptly.
TEST(TimelineDriver, BarLoopEndsForDegenerateTiming)
{
    QString manyCommas(2000, u',');
    // At the default tempo a bar of 1/1000000000 would last 2 ns, so the 1.5 s of that text would
    // need 750 million bars. The long runs of commas give the other texts many steps at extreme
    // tempos, divisors or signatures.
    const QList<QString> texts = {
        u"(inf)1,1,1,"_s,
        u"(1000000){1}"_s + manyCommas,
        u"||1/1000000000\n1,1,1,"_s,
        u"||1/2147483647\n"_s + manyCommas,
        u"||2147483647/1\n"_s + manyCommas,
        u"(0.001){2147483647}"_s + manyCommas,
        u"(1000000)||1/2147483647\n"_s + manyCommas,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        QElapsedTimer timer;
        timer.start();
        const SimaiParseResult result = SimaiParser::parseForTimeline(text);
        EXPECT_LT(timer.elapsed(), 2000);
        // Besides the time limit of 2000 ms, the number of bars is bounded and neighbours must lie
        // more than 1e-6 s apart, so bars too close together cannot pile up.
        EXPECT_LE(result.barTimes.size(), 100001);
        for (qsizetype i = 1; i < result.barTimes.size(); ++i)
            ASSERT_GT(result.barTimes.at(i), result.barTimes.at(i - 1) + 1e-6);
    }
    // The same kind of extreme signature, this time through the metadata, must not get round the
    // limits on bars.
    vorlane::simai::SimaiTimingMetadata tiny;
    tiny.numerator = 1;
    tiny.denominator = std::numeric_limits<qint32>::max();
    tiny.present = true;
    EXPECT_LE(SimaiParser::parseForTimeline(manyCommas, tiny).barTimes.size(), 1);
}

TEST(TimelineDriver, CancellationThrowsWithoutResult)
{
    // The text is long so that the parse has plenty of work in which to notice the flag, which is
    // already set before it starts.
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += u"1/2,3h[4:1],"_s;
    auto flag = vorlane::task::makeCancelFlag();
    flag->store(true);
    // The parse calls take no flag; the scope is what makes it visible to them, so it has to stay
    // alive across both. The flag is never cleared, so the second call must throw as well.
    vorlane::task::CancellationScope scope(flag);
    EXPECT_THROW(SimaiParser::parseForTimeline(text), vorlane::task::Cancelled);
    EXPECT_THROW(SimaiParser::parseChart(text, true), vorlane::task::Cancelled);
}

} // namespace
