/*
 * Checks chart normalisation from a selected range of text to the replacement text, its measure
 * counts and the reason for a refusal. Outputs are compared as whole strings, and many tests also
 * parse the text before and after with SimaiParser, so a tidy rewrite that moves a note still
 * fails. To put a result back, the chart is cut at the range the result reports, which may be
 * wider than the one asked for, and spliceNormalizedSelection supplies the line breaks around the
 * new text. The timing reached before a selection decides how its first measure is written, and is
 * tested by itself at the end.
 */
#include "core/chart/transform/ChartNormalization.h"
#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;

namespace {

ChartNormalizationOptions compactOptions()
{
    ChartNormalizationOptions options;
    options.syntax = ChartNormalizationSyntax::CompactSingleLine;
    return options;
}

// Keeps the default beat-group syntax and permits rounding, so note times may move under these
// options and must not be compared.
ChartNormalizationOptions alignedOptions()
{
    ChartNormalizationOptions options;
    options.reduceTo384Grid = true;
    return options;
}

// Selects the whole text, so nothing lies before it to set a meter or divisor and nothing after it
// needs the old divisor back.
ChartNormalizationResult normalizeAll(const QString& text, const ChartNormalizationOptions& options = {},
    const vorlane::simai::SimaiTimingMetadata& timing = {})
{
    return normalizeChartSelectionText(text, 0, int(text.size()), timing, options);
}

// Times in the order in which the parser lists the notes. Two texts are taken to play alike when
// these lists agree, whatever their divisors and line breaks.
QList<double> noteTimes(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing = {})
{
    QList<double> times;
    for (const TimelineNoteMarker& note : SimaiParser::parseForTimeline(text, timing).notes)
        times.append(note.time);
    return times;
}

struct MeasureCase {
    const char* name;
    QString in;
    ChartNormalizationOptions options;
    QString out;
};

// Whole texts in, normalised texts out; each output is also checked to be a
// fixed point and, without alignment, to keep every note time.
TEST(ChartNormalization, MeasureTable)
{
    // Rows worth tracing: {4}1,2,{8}3,4,5,6, is 2/4 + 4/8, one measure, and {8} is the coarsest
    // divisor that fits all of it. In the last row eight {12} steps reach 2/3, so the line before
    // the comment needs {48} for its final 1/6. After it, four {48} steps lead back to the beat at
    // 3/4; six {16} steps end at 2/3 + 3/8 = 25/24, so the last 1/24 opens a new measure as two
    // {48} steps.
    const MeasureCase cases[] = {
        { "quarters on the beat grid", u"{4}1,2,3,4,"_s, {}, u"{16}1,,,, 2,,,, 3,,,, 4,,,,"_s },
        { "quarters compact", u"{4}1,2,3,4,"_s, compactOptions(), u"{4}1,2,3,4,"_s },
        { "smallest exact grid", u"(120){4}1,2,{8}3,4,5,6,"_s, compactOptions(), u"(120)\n{8}1,,2,,3,4,5,6,"_s },
        { "divisor change on the beat grid", u"(120){4}1,2,{8}3,4,5,6,"_s, {},
            u"(120)\n{16}1,,,, 2,,,, 3,,4,, 5,,6,,"_s },
        { "one measure of many lines", u"{8}1,2,\n3,4,\n5,6,\n7,8,"_s, compactOptions(), u"{8}1,2,3,4,5,6,7,8,"_s },
        { "bpm changes start measures", u"(120){4}1,2,3,4,(150)5,6,7,8,"_s, compactOptions(),
            u"(120)\n{4}1,2,3,4,\n(150)\n{4}5,6,7,8,"_s },
        { "bpm mark inside a measure", u"(120){4}1,2,(150)3,4,"_s, compactOptions(),
            u"(120)\n{4}1,2,\n(150)\n{4}3,4,"_s },
        { "bpm and meter share a line", u"(180)\n|| 3/4\n{4}1,2,3,4,5,6,"_s, compactOptions(),
            u"(180) || 3/4\n{4}1,2,3,\n{4}4,5,6,"_s },
        { "meter comment is rewritten", u"{4}1,2,3,4,||3/4\n1,2,3,"_s, compactOptions(),
            u"{4}1,2,3,4,\n|| 3/4\n{4}1,2,3,"_s },
        { "comment inside a measure", u"{4}1,2,\n|| chorus\n3,4,"_s, {},
            u"{16}1,,,, 2,,,,\n|| chorus\n{16}3,,,, 4,,,,"_s },
        { "directive inside a measure", u"{4}1,<HS*2.0>2,3,4,"_s, compactOptions(), u"{4}1,\n<HS*2.0>\n{4}2,3,4,"_s },
        { "canonical notes and parts", u"{4}1xb/2, 3`4 ,1-5[8:1]b,5,"_s, compactOptions(),
            u"{4}1bx/2,3`4,1-5b[8:1],5,"_s },
        { "eighth-note triplets", u"{12}1,2,3,4,5,6,7,8,1,2,3,4,"_s, {}, u"{12}1,2,3, 4,5,6, 7,8,1, 2,3,4,"_s },
        { "quintuplets keep their divisor", u"{5}1,2,3,4,5,"_s, {}, u"{5}1,2,3,4,5,"_s },
        { "quintuplets aligned", u"{5}1,2,3,4,5,"_s, alignedOptions(), u"{16}1,,,2, ,,3,, ,,4,, ,5,,,"_s },
        { "tuplet segment off the half beat", u"{10}1,{5}2,2,2,2,{10}3,"_s, {}, u"{10}1,\n{5}2,2,2,2,\n{10}3,"_s },
        { "durations onto divisors of 384", u"{4}1h[5:1],1-5[7:2],2,3,"_s, alignedOptions(),
            u"{16}1h[16:3],,,, 1-5[24:7],,,, 2,,,, 3,,,,"_s },
        { "durations kept without alignment", u"{4}1h[5:1],1-5[7:2],2,3,"_s, compactOptions(),
            u"{4}1h[5:1],1-5[7:2],2,3,"_s },
        { "end marker", u"{4}1,2,3,4,\nE"_s, compactOptions(), u"{4}1,2,3,4,\nE"_s },
        { "end marker after notes on its line", u"{4}1,2,3,4, E"_s, compactOptions(), u"{4}1,2,3,4,\nE"_s },
        { "four-measure sections", u"{1}1,2,3,4,5,"_s, compactOptions(), u"{1}1,\n{1}2,\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { "empty lead-in measure stands alone", u"{1},1,2,3,4,5,"_s, compactOptions(),
            u"{1},\n\n{1}1,\n{1}2,\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { "an e ending a comment is no end marker", u"{4}1,2,3,4, || take care\n5,6,7,8,"_s, compactOptions(),
            u"{4}1,2,3,4,\n|| take care\n{4}5,6,7,8,"_s },
        { "steps after a comment that starts off the beat", u"{12}1,,,,,,,,\n|| c\n{16}2,,3,,,,"_s, {},
            u"{16}1,,,, ,,,, {48},,,,,,,,\n|| c\n{48}2,,,, {24},3,,,,,\n{48},,"_s },
    };
    for (const MeasureCase& c : cases) {
        const ChartNormalizationResult result = normalizeAll(c.in, c.options);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.text, c.out) << c.name;
        EXPECT_TRUE(result.error.isEmpty()) << c.name;
        // The output goes in again under the same options, as a user normalising twice would do.
        const ChartNormalizationResult again = normalizeAll(result.text, c.options);
        EXPECT_EQ(again.text, result.text) << c.name << " is no fixed point";
        // Equal text alone is not enough: the count must also say that nothing changed.
        EXPECT_EQ(again.changedMeasureCount, 0u) << c.name;
        // Alignment rounds notes to 1/384 on purpose, so only the exact modes promise unchanged
        // times.
        if (!c.options.reduceTo384Grid) {
            const QList<double> before = noteTimes(c.in);
            const QList<double> after = noteTimes(result.text);
            // Stops here on a mismatch, because the loop below indexes both lists with the size of
            // the first.
            ASSERT_EQ(before.size(), after.size()) << c.name;
            for (qsizetype i = 0; i < before.size(); ++i)
                EXPECT_NEAR(before[i], after[i], 1e-9) << c.name << " note " << i;
        }
    }
}

TEST(ChartNormalization, SectionSizesFromTheOptions)
{
    // Each {1} step fills a 4/4 measure, so five notes make five measures, one more than a default
    // section.
    const QString five = u"{1}1,2,3,4,5,"_s;
    struct Case {
        qint32 count;
        bool splitByFour;
        QString out;
    };
    // A count of 2 holds whatever the flag says. The flag matters for 0 and 4: set, both give
    // sections of four; not set, both give no blank lines at all.
    const Case cases[] = {
        { 4, true, u"{1}1,\n{1}2,\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { 2, true, u"{1}1,\n{1}2,\n\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { 2, false, u"{1}1,\n{1}2,\n\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { 0, true, u"{1}1,\n{1}2,\n{1}3,\n{1}4,\n\n{1}5,"_s },
        { 0, false, u"{1}1,\n{1}2,\n{1}3,\n{1}4,\n{1}5,"_s },
        { 4, false, u"{1}1,\n{1}2,\n{1}3,\n{1}4,\n{1}5,"_s },
    };
    for (const Case& c : cases) {
        ChartNormalizationOptions options = compactOptions();
        options.sectionMeasureCount = c.count;
        options.splitEveryFourMeasures = c.splitByFour;
        const ChartNormalizationResult result = normalizeAll(five, options);
        ASSERT_TRUE(result.ok) << c.count;
        EXPECT_EQ(result.text, c.out) << c.count << " " << c.splitByFour;
        // Blank lines between sections do not count as measures.
        EXPECT_EQ(result.measureCount, 5u);
    }
}

TEST(ChartNormalization, SelectionStartingInsideAMeasure)
{
    const QString text = u"(120){4}1,2,3,4,5,6,7,8,"_s;
    // Note 3 lies halfway through the first measure, after the BPM mark and the {4}, so meter,
    // position and divisor have to be worked out from the text in front.
    const int start = int(text.indexOf(u"3,"_s));

    // By default the selection opens a new measure. 3 becomes its first beat, 3 to 6 fill one
    // measure, and the "|| 4/4" line is written because a meter comment restarts the count at that
    // point.
    ChartNormalizationOptions restart = compactOptions();
    ChartNormalizationResult result = normalizeChartSelectionText(text, start, int(text.size()), {}, restart);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.text, u"|| 4/4\n{4}3,4,5,6,\n{4}7,8,"_s);

    ChartNormalizationOptions inPlace = compactOptions();
    // Now the bar lines of the chart stay: 3 and 4 complete the measure begun before the
    // selection, and no meter line is needed.
    inPlace.startAtNewMeasure = false;
    result = normalizeChartSelectionText(text, start, int(text.size()), {}, inPlace);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.text, u"{4}3,4,\n{4}5,6,7,8,"_s);
    // On the beat grid the piece keeps the beats of its measure.
    inPlace.syntax = ChartNormalizationSyntax::SegmentPreserving;
    result = normalizeChartSelectionText(text, start, int(text.size()), {}, inPlace);
    EXPECT_EQ(result.text, u"{16}3,,,, 4,,,,\n{16}5,,,, 6,,,, 7,,,, 8,,,,"_s);

    // The BPM mark that begins the selection goes first on the meter line.
    const QString shifted = u"{4}1,2,(120)3,4,"_s;
    result
        = normalizeChartSelectionText(shifted, int(shifted.indexOf(u'(')), int(shifted.size()), {}, compactOptions());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.text, u"(120) || 4/4\n{4}3,4,"_s);

    // The meter reached before the selection: the chart's, then a comment's.
    vorlane::simai::SimaiTimingMetadata threeFour;
    // The meter of the metadata is used for a chart that has it present; the calls above pass none
    // and are counted in 4/4.
    threeFour.present = true;
    threeFour.numerator = 3;
    threeFour.denominator = 4;
    const QString waltz = u"{4}1,2,3,4,5,6,7,"_s;
    // Note 5 comes after four quarters, which is 1/4 into the second 3/4 measure, so the selection
    // starts off the bar line and gets its meter line.
    result
        = normalizeChartSelectionText(waltz, int(waltz.indexOf(u'5')), int(waltz.size()), threeFour, compactOptions());
    EXPECT_EQ(result.text, u"|| 3/4\n{4}5,6,7,"_s);
    const QString commented = u"{4}1,2,3,4,\n|| 2/4\n1,2,3,"_s;
    // lastIndexOf picks the note 2 of the last line and not the 2 of the meter comment. That
    // comment replaces the default 4/4 for what follows it.
    result = normalizeChartSelectionText(
        commented, int(commented.lastIndexOf(u'2')), int(commented.size()), {}, compactOptions());
    EXPECT_EQ(result.text, u"|| 2/4\n{4}2,3,"_s);
}

TEST(ChartNormalization, DivisorRestoredForTheTextAfterTheSelection)
{
    struct Case {
        const char* name;
        QString text;
        QString selected; // a prefix of text
        ChartNormalizationOptions options;
        QString out;
    };
    // Text after the selection is read under the last divisor written before it. Once {4} has
    // turned into {16}, the notes 5,6, would run four times too fast, so a closing {4} is added on
    // its own line. It is left out when the divisor has not changed, when the following text sets
    // one before its first step, or when no step follows. A comment in between does not hide the
    // notes behind it.
    const Case cases[] = {
        { "other divisor written", u"{4}1,2,3,4,5,6,"_s, u"{4}1,2,3,4,"_s, {}, u"{16}1,,,, 2,,,, 3,,,, 4,,,,\n{4}"_s },
        { "same divisor written", u"{4}1,2,3,4,5,6,"_s, u"{4}1,2,3,4,"_s, compactOptions(), u"{4}1,2,3,4,"_s },
        { "text after sets its own", u"{4}1,2,3,4,\n{8}5,6,"_s, u"{4}1,2,3,4,\n"_s, {},
            u"{16}1,,,, 2,,,, 3,,,, 4,,,,"_s },
        { "only a comment after", u"{4}1,2,3,4,\n|| end"_s, u"{4}1,2,3,4,\n"_s, {}, u"{16}1,,,, 2,,,, 3,,,, 4,,,,"_s },
        { "only the end marker after", u"{4}1,2,3,4,\nE\n"_s, u"{4}1,2,3,4,\n"_s, {},
            u"{16}1,,,, 2,,,, 3,,,, 4,,,,"_s },
        { "a comment, then notes after", u"{4}1,2,3,4, || c\n5,6,"_s, u"{4}1,2,3,4,"_s, {},
            u"{16}1,,,, 2,,,, 3,,,, 4,,,,\n{4}"_s },
    };
    for (const Case& c : cases) {
        // Only the length of the selected text is passed on, so a row whose text is not a true
        // prefix would silently test another range.
        ASSERT_TRUE(c.text.startsWith(c.selected)) << c.name;
        const ChartNormalizationResult result
            = normalizeChartSelectionText(c.text, 0, int(c.selected.size()), {}, c.options);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.text, c.out) << c.name;
        // Spliced back, the chart keeps every note time.
        const QString spliced
            = spliceNormalizedSelection(c.text, 0, int(c.selected.size()), result.text) + c.text.mid(c.selected.size());
        // Covers the notes after the selection as well, which are the ones a missing closing
        // divisor would shift.
        EXPECT_EQ(noteTimes(spliced), noteTimes(c.text)) << c.name;
    }
}

// A range that cuts a step, mark or comment grows to take it whole, so that
// the normalised text never parts a note from its comma.
TEST(ChartNormalization, RangesThatCutAStepGrowToWholeSteps)
{
    struct Case {
        const char* name;
        QString chart;
        int start;
        int end;
        int grownStart;
        int grownEnd;
    };
    // Offsets are half-open. In "(120){4}1,2,3,4," note 3 is at 12 and its comma at 13, so an end
    // of 13 grows to 14. In "1,2,3\n4," the end at 4 already follows a comma, yet 3 has none on
    // its line: its step runs on to the comma after 4, and the end moves to 8. A step closed by
    // the end marker takes the line break but not the E. An empty range is not widened.
    const Case cases[] = {
        { "start between a note and its comma", u"1,2,\n3,4,"_s, 1, 4, 0, 4 },
        { "end between a note and its comma", u"(120){4}1,2,3,4,"_s, 0, 13, 0, 14 },
        { "end inside a duration", u"(120){4}1h[4:1],2,"_s, 0, 12, 0, 16 },
        { "start inside a BPM mark", u"1,(150)2,"_s, 4, 9, 2, 9 },
        { "start inside a comment", u"1,|| take\n2,"_s, 5, 12, 2, 12 },
        { "rest of the line without a comma", u"1,2,3\n4,"_s, 0, 4, 0, 8 },
        { "step without a comma at the end", u"5,6,7,8"_s, 2, 5, 2, 7 },
        { "step ended by the end marker", u"1,2\nE"_s, 0, 3, 0, 4 },
        { "whole steps stay", u"1,2,3,4,"_s, 2, 6, 2, 6 },
        { "empty range stays", u"1,2,3,"_s, 3, 3, 3, 3 },
    };
    for (const Case& c : cases) {
        const detail::SelectionRange range = detail::wholeStepRange(c.chart, c.start, c.end);
        EXPECT_EQ(range.start, c.grownStart) << c.name;
        EXPECT_EQ(range.end, c.grownEnd) << c.name;
    }

    // The range [1, 4) of "1,2,\n3,4," once cut note 1 from its comma.
    const QString chart = u"1,2,\n3,4,"_s;
    // The start at 1 falls on the comma of note 1, so the result has to report 0 as its start.
    const ChartNormalizationResult result = normalizeChartSelectionText(chart, 1, 4, {}, {});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.start, 0);
    EXPECT_EQ(result.end, 4);
    // The chart contains no divisor and its steps count as quarters. The second line still relies
    // on that, hence the closing {4} after the {16}.
    EXPECT_EQ(result.text, u"{16}1,,,, 2,,,,\n{4}"_s);
    // The chart is cut at result.start and result.end. Cutting at the 1 and 4 passed in would
    // leave the old note 1 in front of the new text and double it.
    const QString replaced = chart.left(result.start)
        + spliceNormalizedSelection(chart, result.start, result.end, result.text) + chart.mid(result.end);
    EXPECT_EQ(SimaiParser::buildValidationReport(replaced, SimaiValidationLocale::English).errorCount, 0);
    EXPECT_EQ(noteTimes(replaced), noteTimes(chart));
}

// Notes after the last comma (of the chart, or before a mark that cuts their
// step) keep their time and never stand alone on a line, which is an error.
TEST(ChartNormalization, NotesAfterTheLastCommaKeepTheirLine)
{
    struct Case {
        const char* name;
        QString chart;
        ChartNormalizationOptions options;
        QString out; // empty: only checked against the parser
    };
    // A last note without a comma stays attached to the step before it, as in 7,,,,8, and gets no
    // comma of its own. After a directive it would stand alone on its line, so a comma is added
    // there, which does no harm as nothing timed follows.
    const Case cases[] = {
        { "last line without its comma", u"(120){4}1,2,3,4,\n5,6,7,8"_s, {},
            u"(120)\n{16}1,,,, 2,,,, 3,,,, 4,,,,\n{16}5,,,, 6,,,, 7,,,,8"_s },
        { "compact", u"(120){4}1,2,3,4,\n5,6,7,8"_s, compactOptions(), u"(120)\n{4}1,2,3,4,\n{4}5,6,7,8"_s },
        { "two notes", u"1,2"_s, {}, u"{16}1,,,,2"_s },
        { "after a directive, nothing timed after", u"{4}1,<HS*1.5>8"_s, {}, u"{16}1,,,,\n<HS*1.5>\n8,"_s },
        { "after a directive, before a meter", u"{4}1,<HS*1.5>8\n|| 3/4\n5,6,"_s, {}, {} },
        { "before a comment inside the step", u"{4}1,2|| c\n,3,"_s, {}, {} },
    };
    for (const Case& c : cases) {
        const ChartNormalizationResult result = normalizeAll(c.chart, c.options);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error.toStdString();
        // Rows with an empty out leave the exact layout open; their errors and note times are
        // still compared below.
        if (!c.out.isEmpty()) {
            EXPECT_EQ(result.text, c.out) << c.name;
        }
        // The source may have errors of its own, so the rule is that normalising adds none.
        EXPECT_LE(SimaiParser::buildValidationReport(result.text, SimaiValidationLocale::English).errorCount,
            SimaiParser::buildValidationReport(c.chart, SimaiValidationLocale::English).errorCount)
            << c.name << ": " << result.text.toStdString();
        EXPECT_EQ(noteTimes(result.text), noteTimes(c.chart)) << c.name;
    }
    // A BPM mark or hi-speed change between them and the rest of their step
    // would change their duration or speed: refused with the reason.
    const ChartNormalizationResult refused = normalizeAll(u"{4}1,<HS*1.5>8h[4:1]\n(150)5,6,"_s);
    // The hold 8h[4:1] has no comma before (150), so its step is cut by the mark, and the text is
    // refused rather than rewritten.
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error,
        u"Add the missing ',' after the note before the BPM mark or hi-speed change, then normalize again."_s);
}

TEST(ChartNormalization, RefusalsLeaveNoText)
{
    const QString text = u"{4}1,2,3,4,"_s;
    // The expected message is read from the parser's own report, so this row follows a change of
    // its wording.
    const SimaiValidationReport empty = SimaiParser::buildValidationReport({}, SimaiValidationLocale::English);
    // first() on an empty list is invalid, so the test has to stop here if there is no issue.
    ASSERT_FALSE(empty.issues.isEmpty());
    const QString emptyError = empty.issues.first().displayText;
    const QString tooFine = u"This chart's timing is too fine to normalise"_s;

    struct Case {
        const char* name;
        QString text;
        int start;
        int end;
        ChartNormalizationOptions options;
        QString error;
    };
    // Each {1} step spans 4096 measures of 1/4096, so a short row of commas asks for tens of
    // thousands of measures. 4093, 4091 and 4079 are primes below 4096, so their common grid is
    // their product, about 6.8 * 10^10, although each divisor alone would pass. The last row
    // selects only "2,": the meter in front of a selection is held to the same bound.
    const Case cases[] = {
        { "end past the text", text, 0, int(text.size()) + 1, {}, u"Invalid selection range."_s },
        { "negative start", text, -1, 3, {}, u"Invalid selection range."_s },
        { "end before start", text, 5, 4, {}, u"Invalid selection range."_s },
        { "empty selection", text, 0, 0, {}, emptyError },
        { "syntax error", u"{4}1,2,b,4,"_s, 0, 11, {}, u"[ERROR] Invalid note: b"_s },
        { "grid finer than 4096", u"{5000}1,2,"_s, 0, 10, compactOptions(),
            u"A measure needs a subdivision finer than {4096}; normalization skipped."_s },
        { "exact chunks finer than 4096", u"{5000}1,2,"_s, 0, 10, {},
            u"A measure needs a subdivision finer than {4096}; normalization skipped."_s },
        // timing beyond what any chart uses is refused before any work
        { "meter with a huge denominator", u"||1/100000000\n1,\n2,"_s, 0, 19, {}, tooFine },
        { "meter with a huge numerator", u"||100000000/4\n1,\n2,"_s, 0, 19, {}, tooFine },
        { "measures beyond the bound", u"||1/4096\n{1}"_s + QString(20, u','), 0, 31, {}, tooFine },
        { "divisor beyond the common grid", u"{100000000}1,2,"_s, 0, 15, {}, tooFine },
        // divisors each within the bound whose common grid is not
        { "steps whose common grid grows past the bound", u"{4093}1,{4091}2,{4079}3,"_s, 0, 24, {}, tooFine },
        { "huge meter before the selection", u"||1/100000000\n1,\n2,"_s, 17, 19, {}, tooFine },
    };
    // A refusal must look the same whatever its reason: ok is false, the message is set, and text
    // and counts stay empty, so no partial result can be pasted into a chart.
    for (const Case& c : cases) {
        const ChartNormalizationResult result = normalizeChartSelectionText(c.text, c.start, c.end, {}, c.options);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.text.isEmpty()) << c.name;
        EXPECT_EQ(result.measureCount, 0u) << c.name;
        EXPECT_EQ(result.changedMeasureCount, 0u) << c.name;
    }
    // The bound costs the refusal no time: the meter once took 15 s and 4.5 GB.
    QElapsedTimer clock;
    // The clock spans all three option sets and the metadata case, since each of them has to reach
    // the refusal early.
    clock.start();
    for (const ChartNormalizationOptions& options : { ChartNormalizationOptions(), compactOptions(), alignedOptions() })
        EXPECT_FALSE(normalizeAll(u"||1/100000000\n1,\n2,"_s, options).ok);
    // The meter can also come from the chart's metadata instead of a comment, and that way in
    // needs the same bound.
    vorlane::simai::SimaiTimingMetadata fine;
    fine.present = true;
    fine.numerator = 1;
    fine.denominator = 100000000;
    EXPECT_EQ(normalizeAll(u"1,\n2,"_s, {}, fine).error, tooFine);
    // elapsed() counts milliseconds, so the four refusals together have one second.
    EXPECT_LT(clock.elapsed(), 1000);
    // The bound must not catch an unusual but modest meter.
    EXPECT_TRUE(normalizeAll(u"||1/2\n1,\n2,"_s).ok);

    // Aligned to 1/384 the fine steps are rounded instead of refused; two
    // rounding onto one slot follow each other there.
    const ChartNormalizationResult aligned = normalizeAll(u"{5000}1,2,"_s, alignedOptions());
    ASSERT_TRUE(aligned.ok) << aligned.error.toStdString();
    // The notes lie at 0 and 1/5000 of a measure, the second only 0.08 of a 1/384 slot in, so both
    // land on slot 0. The backtick keeps their order within the slot, and the selection still gets
    // one whole step.
    EXPECT_EQ(aligned.text, u"{384}1`2,"_s);
}

TEST(ChartNormalization, CountsAndSelectionsAgainstTheWholeChart)
{
    const QString chart = u"(120){4}1,2,3,4,\n{8}1,2,3,4,5,6,7,8,\n{4}1,2,3,4,\nE"_s;
    const ChartNormalizationResult whole = normalizeAll(chart, compactOptions());
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.text, u"(120)\n{4}1,2,3,4,\n{8}1,2,3,4,5,6,7,8,\n{4}1,2,3,4,\nE"_s);
    EXPECT_EQ(whole.measureCount, 3u);
    EXPECT_EQ(whole.changedMeasureCount, 3u);

    // The middle line alone, cut after its divisor; the next line sets its own.
    const int start = int(chart.indexOf(u"{8}"_s)) + 3;
    const int end = int(chart.indexOf(u"8,"_s)) + 2;
    const ChartNormalizationResult middle = normalizeChartSelectionText(chart, start, end, {}, compactOptions());
    ASSERT_TRUE(middle.ok) << middle.error.toStdString();
    // The {8} is written anew because the text must stand by itself. The selection begins exactly
    // on a bar line, so there is no meter line, and the next line sets {4} itself, so no closing
    // divisor either.
    EXPECT_EQ(middle.text, u"{8}1,2,3,4,5,6,7,8,"_s);
    EXPECT_EQ(middle.measureCount, 1u);
    const QString spliced = spliceNormalizedSelection(chart, start, end, middle.text);
    // The {8} left behind shares the line with the start of the selection, so the new text is set
    // off from it by an empty line.
    EXPECT_TRUE(spliced.startsWith(u"\n\n"_s));
    EXPECT_FALSE(spliced.endsWith(u'\n')); // a line break follows already
    const QString replaced = chart.left(start) + spliced + chart.mid(end);
    EXPECT_EQ(noteTimes(replaced), noteTimes(chart));

    const QString line = u"{4}1,2,3,4,5,6,7,8,"_s;
    // The range is taken as given here and not widened. With text on both sides of it on the same
    // line, breaks are added in front and behind.
    const QString midLine = spliceNormalizedSelection(line, 4, 8, u"X"_s);
    EXPECT_EQ(midLine, u"\n\nX\n"_s);

    // A selection already in normal form changes nothing.
    const QString normal = u"{4}1,2,3,4,"_s;
    // The measure is still counted, only not as a changed one.
    const ChartNormalizationResult same = normalizeAll(normal, compactOptions());
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.text, normal);
    EXPECT_EQ(same.changedMeasureCount, 0u);
    EXPECT_EQ(same.measureCount, 1u);
}

TEST(ChartNormalization, TimingReachedBeforeTheSelection)
{
    using vorlane::chart_transform::detail::Fraction;
    using vorlane::chart_transform::detail::NormalizationTimingState;
    using vorlane::chart_transform::detail::timingStateBefore;
    struct Case {
        const char* name;
        QString text;
        qint32 numerator, denominator;
        Fraction position;
        qint32 divisor;
    };
    // Every comma adds one step of the current divisor: 1/4 + 1/4 + 1/8 = 5/8. Full measures are
    // taken off, so five quarters leave 1/4, and a BPM mark or meter comment starts again from 0.
    // Commas inside a comment or a directive such as <HS*2,0> are no steps, and "|| 3/4 swing"
    // sets no meter because of the text after it. {0} and {x} leave {4} in force. An E ends the
    // count only if nothing but a comment follows on its line.
    const Case cases[] = {
        { "commas under divisors", u"{4}1,2,{8}3,"_s, 4, 4, Fraction::of(5, 8), 8 },
        { "full measures wrap", u"{4}1,2,3,4,5,"_s, 4, 4, Fraction::of(1, 4), 4 },
        { "bpm mark restarts the measure", u"{8}1,2,3,(150)4,"_s, 4, 4, Fraction::of(1, 8), 8 },
        { "meter comment", u"{4}1,\n|| 3/4\n1,2,3,4,"_s, 3, 4, Fraction::of(1, 4), 4 },
        { "other comment", u"{4}1, || 3/4 swing, ,\n2,"_s, 4, 4, Fraction::of(1, 2), 4 },
        { "directive skipped", u"{4}1,<HS*2,0>2,"_s, 4, 4, Fraction::of(1, 2), 4 },
        { "bad divisors ignored", u"{4}1,{0}2,{x}3,"_s, 4, 4, Fraction::of(3, 4), 4 },
        { "end marker line stops", u"{4}1,2,3,\nE\n1,"_s, 4, 4, Fraction::of(3, 4), 4 },
        { "end marker on a line", u"{4}1,2, E || end\n3,"_s, 4, 4, Fraction::of(3, 4), 4 },
        { "an E before more text is no end marker", u"{4}1,2, E ,,\n3,"_s, 4, 4, Fraction::of(1, 4), 4 },
        { "crlf lines", u"{4}1,\r\n||2/4\r\n1,"_s, 2, 4, Fraction::of(1, 4), 4 },
    };
    for (const Case& c : cases) {
        const NormalizationTimingState state = timingStateBefore(c.text, {});
        EXPECT_EQ(state.meterNumerator, c.numerator) << c.name;
        EXPECT_EQ(state.meterDenominator, c.denominator) << c.name;
        // Written as a plain truth check with its own message, which shows the fraction as num/den
        // on failure.
        EXPECT_TRUE(state.position == c.position) << c.name << ": " << state.position.num << "/" << state.position.den;
        EXPECT_EQ(state.divisor, c.divisor) << c.name;
    }
    vorlane::simai::SimaiTimingMetadata sixEight;
    sixEight.present = true;
    sixEight.numerator = 6;
    sixEight.denominator = 8;
    // Seven eighths in 6/8 are one full measure and 1/8 more; read as 4/4 the position would be
    // 7/8.
    const NormalizationTimingState state = timingStateBefore(u"{8}1,2,3,4,5,6,7,"_s, sixEight);
    EXPECT_EQ(state.meterNumerator, 6);
    EXPECT_TRUE(state.position == Fraction::of(1, 8));
}

} // namespace
