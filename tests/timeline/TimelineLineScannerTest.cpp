/*
 * Runs the chart line scanner over lines of text and compares what it produces with tables of
 * expected results. Most tests pass a line through scanSingleLine and read three things from it:
 * the render line with its notes, ticks and bars, the state carried out to the next line, and the
 * end marker. Notes and ticks are compared as the strings that describeNotes and describeTicks
 * make of them, so one table row holds a full expectation. Later tests rebuild a whole index from
 * extreme signatures and tempos, and time the scan of very long lines to check that its cost grows
 * linearly.
 */
#include "IndexTestSupport.h"

#include "timeline/TimelineLineScanner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;
using vorlane::test::describeNotes;
using vorlane::test::describeTicks;
using vorlane::test::scanSingleLine;

namespace {

// In an expected string b is the button and c the 1-based column of the note; an empty string
// means that nothing was read as a note. Slide times follow from the tempo: in 1-5[8:1] the move
// waits one beat, 0.5 s, and lasts an eighth, 0.25 s, so the slide ends at 0.75. With [160#8:1]
// both parts are taken at 160 BPM: 0.375 + 0.1875 = 0.5625.
struct NoteCase {
    const char16_t* line;
    const char16_t* notes; // describeNotes of the scanned line
};

// At the chart start: 120 BPM, so one beat is 0.5 s and a 1/4 comma 0.5 s.
const NoteCase kNoteCases[] = {
    { u"12,", u"Tap@0 b1 c1 Each; Tap@0 b2 c2 Each" },
    { u"1,", u"Tap@0 b1 c1" },
    { u"1/2,", u"Tap@0 b1 c1 Each; Tap@0 b2 c3 Each" },
    { u"1`2,", u"Tap@0 b1 c1; Tap@0 b2 c3" },
    { u"1bx,", u"Tap@0 b1 c1 Break|Ex" },
    { u"1B,", u"" },
    { u"1bb,", u"" },
    { u"1$,", u"Tap@0 b1 c1 StarTap" },
    { u"1$$,", u"Tap@0 b1 c1 StarTap|DoubleStarTap" },
    { u"1$h,", u"" },
    { u"1m/2,", u"Tap@0 b1 c1 Mine nogroup; Tap@0 b2 c4" },
    { u"9,", u"" },
    { u"1h,", u"Hold@0-0 b1 c1" },
    { u"1h[4:1],", u"Hold@0-0.5 b1 c1" },
    { u"1h[#1.5],", u"Hold@0-1.5 b1 c1" },
    { u"1h[1.5],", u"" },
    { u"1h[160#4:1],", u"Hold@0-0.375 b1 c1" },
    { u"1h[160#2.5],", u"Hold@0-2.5 b1 c1" },
    { u"1h[x#4:1],", u"" },
    { u"1h[#1#2],", u"" },
    { u"1[4:1]h,", u"" },
    { u"1bh[2:1]x,", u"Hold@0-1 b1 c1 Break|Ex" },
    { u"1-5,", u"" },
    { u"1-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 StarHead" },
    { u"1w5[8:1],", u"Wifi@0-0.75 move=0.5 b1>5 c1 StarHead" },
    { u"1-5[160#8:1],", u"Slide@0-0.5625 move=0.375 b1>5 c1 StarHead" },
    { u"1-5[160#1.5],", u"Slide@0-1.875 move=0.375 b1>5 c1 StarHead" },
    { u"1-5[0.25##1.5],", u"Slide@0-1.75 move=0.25 b1>5 c1 StarHead" },
    { u"1-5[0.25##8:1],", u"Slide@0-0.5 move=0.25 b1>5 c1 StarHead" },
    { u"1-5[0.25##160#8:1],", u"Slide@0-0.4375 move=0.25 b1>5 c1 StarHead" },
    { u"1-5[###1],", u"" },
    { u"1-5[8:],", u"" },
    { u"1-5[8:1]-3[4:1],", u"Slide@0-1.25 move=0.5 b1>3 c1 StarHead" },
    { u"1-5[8:1,", u"" },
    { u"1b-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 Break|BreakHead|StarHead" },
    { u"1x-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 ExHead|StarHead" },
    { u"1?-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1" },
    { u"1!-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 BangHead" },
    { u"1@-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 StarHead|AtHead" },
    { u"1@?-5[8:1],", u"" },
    { u"1?!-5[8:1],", u"" },
    { u"1h-5[8:1],", u"" },
    { u"1-5b[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 Break|BreakSlideBody|StarHead" },
    { u"1-5m[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 StarHead|MineSlideBody nogroup" },
    { u"1m-5[8:1],", u"Slide@0-0.75 move=0.5 b1>5 c1 StarHead|Mine nogroup" },
    { u"1-5x[8:1],", u"" },
    { u"1-5M[8:1],", u"" },
    // Same head: two slides, one star start, so one member and no each flags.
    { u"1-3[8:1]*-5[8:1],",
        u"Slide@0-0.75 move=0.5 b1>3 c1 SharedSlideStart|StarHead; "
        u"Slide@0-0.75 move=0.5 b1>5 c1 SharedSlideStart|StarHead" },
    { u"1b-3[8:1]*-5[8:1],",
        u"Slide@0-0.75 move=0.5 b1>3 c1 Break|SharedSlideStart|BreakHead|StarHead; "
        u"Slide@0-0.75 move=0.5 b1>5 c1 Break|SharedSlideStart|BreakHead|StarHead" },
    // A rejected part stops the reading; what was read stays.
    { u"1-3[8:1]*-5*-7[8:1],", u"Slide@0-0.75 move=0.5 b1>3 c1 StarHead" },
    { u"1-3[8:1]/5-7[8:1],",
        u"Slide@0-0.75 move=0.5 b1>3 c1 MultiSlideGroup|EachSlide|StarHead; "
        u"Slide@0-0.75 move=0.5 b5>7 c10 MultiSlideGroup|EachSlide|StarHead" },
    { u"1-3[8:1]/2,", u"Slide@0-0.75 move=0.5 b1>3 c1 EachSlide|StarHead; Tap@0 b2 c10 Each" },
    { u"1?-3[8:1]/1?-5[8:1],",
        u"Slide@0-0.75 move=0.5 b1>3 c1 MultiSlideGroup|SharedSlideStart|EachSlide; "
        u"Slide@0-0.75 move=0.5 b1>5 c11 MultiSlideGroup|SharedSlideStart|EachSlide" },
    { u"C,", u"Touch@0 b9 c1" },
    { u"C1,", u"Touch@0 b9 c1" },
    { u"C3,", u"" },
    { u"c,", u"" },
    { u"B3bf,", u"Touch@0 b9 c1 Break|Firework" },
    { u"E1,", u"Touch@0 b9 c1" },
    { u"A9,", u"" },
    { u"C1h[4:1],", u"TouchHold@0-0.5 b9 c1" },
    { u"Chf,", u"TouchHold@0-0 b9 c1 Firework" },
    { u"C[4:1],", u"" },
    { u"Ch],", u"" },
    { u"Ch[4:1][4:1],", u"" },
    { u"C/1,", u"Touch@0 b9 c1 Each; Tap@0 b1 c3 Each" },
    { u"1,2,", u"Tap@0 b1 c1; Tap@0.5 b2 c3" },
    { u"<HS*2>1,", u"Tap@0 b1 c7" },
};

TEST(TimelineLineScannerTest, ReadsNoteTokensAsTheTableSays)
{
    for (const NoteCase& c : kNoteCases) {
        const vorlane::test::ScannedLine line = scanSingleLine(QString::fromUtf16(c.line));
        EXPECT_EQ(describeNotes(line.renderLine.notes), QString::fromUtf16(c.notes))
            << QString::fromUtf16(c.line).toStdString();
        // The flag has to agree with the list for rejected tokens too: "9," yields no note, so
        // hasNotes must be false.
        EXPECT_EQ(line.hasNotes, !line.renderLine.notes.isEmpty());
    }
}

// A comma advances time by 240 / (bpm * divisor) seconds. For "(180){8}1,2," that is 240 / 1440 =
// 1/6 s, which puts the second tick at 0.166667 and the end of the line at 1/3 s.
struct TimingCase {
    const char16_t* line;
    // Each tick reads as column, second, divisor and index. The index wraps at the divisor: the
    // fifth comma under {4} is #0 again, at 2 s, where the second bar line falls as well.
    const char16_t* ticks;
    QList<double> barSeconds; // relative to the line start
    double endSecond; // the carried-out time
    // From here on the fields are the state that the next line would inherit. Zero values such as
    // (0){0} are ignored, so that row still ends with 120 BPM and divisor 4.
    double bpm;
    int divisor;
    int numerator;
};

const TimingCase kTimingCases[] = {
    { u"1,2,", u"c2@0 1/4 #0; c4@0.5 1/4 #1", { 0.0 }, 1.0, 120.0, 4, 4 },
    // Decorations at the line start change the state without a tick; the
    // tempo's bar line falls on the grid's first one.
    { u"(180){8}1,2,", u"c10@0 1/8 #0; c12@0.166667 1/8 #1", { 0.0 }, 1.0 / 3.0, 180.0, 8, 4 },
    { u"(0){0}1,", u"c8@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
    { u"{4},,,,,", u"c4@0 1/4 #0; c5@0.5 1/4 #1; c6@1 1/4 #2; c7@1.5 1/4 #3; c8@2 1/4 #0", { 0.0, 2.0 }, 2.5, 120.0, 4,
        4 },
    // "||" with a signature starts a bar at the current time and ends the line.
    { u",||3/4", u"c1@0 1/4 #0", { 0.0, 0.5 }, 0.5, 120.0, 4, 3 },
    { u",|| || 3 / 4", u"c1@0 1/4 #0", { 0.0, 0.5 }, 0.5, 120.0, 4, 3 },
    { u",|| swing 1,", u"c1@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
    // An unclosed decoration ends the walk.
    { u"1,(120 2,", u"c2@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
    { u"1,{8 2,", u"c2@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
    { u"1,<HS*2 2,", u"c2@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
    // A tempo in the middle of a bar restarts the grid there.
    { u"1,1,(60)1,1,", u"c2@0 1/4 #0; c4@0.5 1/4 #1; c10@1 1/4 #2; c12@2 1/4 #3", { 0.0, 1.0 }, 3.0, 60.0, 4, 4 },
    { u"1,E", u"c2@0 1/4 #0", { 0.0 }, 0.5, 120.0, 4, 4 },
};

TEST(TimelineLineScannerTest, AdvancesTimeTicksAndBarLines)
{
    for (const TimingCase& c : kTimingCases) {
        const QString text = QString::fromUtf16(c.line);
        SCOPED_TRACE(text.toStdString());
        const vorlane::test::ScannedLine line = scanSingleLine(text);
        EXPECT_EQ(describeTicks(line.renderLine.ticks), QString::fromUtf16(c.ticks));
        // A differing count has to end the test here, because the loop below indexes both lists by
        // the same position.
        ASSERT_EQ(line.renderLine.bars.size(), c.barSeconds.size());
        for (qsizetype i = 0; i < c.barSeconds.size(); ++i)
            EXPECT_NEAR(line.renderLine.bars.at(i).second, c.barSeconds.at(i), 1e-9);
        // The end time is held twice, in the carried state and in the render line, and both must
        // agree with the table.
        EXPECT_NEAR(line.carryOut.second, c.endSecond, 1e-9);
        EXPECT_NEAR(line.renderLine.endSecond, c.endSecond, 1e-9);
        // Tempo and signature are taken over from the text or kept from before, not accumulated,
        // so they are compared exactly, while the summed times above get a tolerance.
        EXPECT_EQ(line.carryOut.bpm, c.bpm);
        EXPECT_EQ(line.carryOut.divisor, c.divisor);
        EXPECT_EQ(line.carryOut.numerator, c.numerator);
        EXPECT_TRUE(line.carryOut.gridStarted);
    }
}

// A zero or unreadable factor leaves the speed at 1.0, a negative one is accepted, and blanks
// around the number are ignored. The speed has to reach both the note that follows and the state
// carried to the next line.
TEST(TimelineLineScannerTest, HiSpeedMarkers)
{
    const struct {
        const char16_t* line;
        double hiSpeed;
    } cases[] = {
        { u"<HS*2>1,", 2.0 },
        { u"<HS*0>1,", 1.0 },
        { u"<HS*-1>1,", -1.0 },
        { u"<HS*x>1,", 1.0 },
        { u"<HS* 0.5 >1,", 0.5 },
    };
    for (const auto& c : cases) {
        const vorlane::test::ScannedLine line = scanSingleLine(QString::fromUtf16(c.line));
        ASSERT_EQ(line.renderLine.notes.size(), 1) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(line.renderLine.notes.at(0).hiSpeed, c.hiSpeed) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(line.carryOut.hiSpeed, c.hiSpeed);
    }
}

// An end marker is an e of either case standing alone in the last cell, with blanks and a comment
// allowed around it. Any further character in the cell makes it ordinary text, and so does a comma
// after it, as in "1,E,".
TEST(TimelineLineScannerTest, EndMarkers)
{
    const struct {
        const char16_t* line;
        bool marker;
        // The expected cellCount: one more than the commas, so "1,E" has 2 and "1,E," has 3. A
        // line holding only the marker counts 0.
        int anchors;
    } cases[] = {
        { u"E", true, 0 },
        { u"  e  || the end", true, 0 },
        { u"E1", false, 1 },
        { u"Ex", false, 1 },
        { u"1,E", true, 2 },
        { u"1, e ||x", true, 2 },
        { u"1,E,", false, 3 },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.line);
        const vorlane::test::ScannedLine line = scanSingleLine(text);
        EXPECT_EQ(line.hasEndMarker, c.marker) << text.toStdString();
        EXPECT_EQ(vorlane::timeline::cellCount(line, line.renderLine), c.anchors) << text.toStdString();
        // Without a marker the second is exactly -1.0, a value that no marker time of zero or
        // later can be confused with.
        if (c.marker)
            EXPECT_EQ(line.endMarkerSecond, line.carryOut.second) << text.toStdString();
        else
            EXPECT_EQ(line.endMarkerSecond, -1.0);
    }
    // A line that is only an end marker keeps its incoming state and draws nothing.
    TimelineChartIndex index;
    TimelineIndexLine line;
    TimelineRenderLine render;
    // The incoming state differs from a chart start on purpose: a scan that reset the time to zero
    // or started the grid would show up in the checks below.
    TimelineScanState in;
    in.second = 3.0;
    in.gridStarted = false;
    ASSERT_TRUE(vorlane::timeline::scanLine(&index, &line, &render, u"E", &in));
    EXPECT_TRUE(render.bars.isEmpty());
    EXPECT_FALSE(line.carryOut.gridStarted);
    EXPECT_EQ(render.endSecond, 3.0);
    // Each of the three pointers is left out once while the other two are valid, so each null
    // check is exercised by itself.
    EXPECT_FALSE(vorlane::timeline::scanLine(&index, nullptr, &render, u"E", &in));
    EXPECT_FALSE(vorlane::timeline::scanLine(&index, &line, nullptr, u"E", &in));
    EXPECT_FALSE(vorlane::timeline::scanLine(nullptr, &line, &render, u"E", &in));
}

// Columns are 1-based and both ends of a span are inclusive. In "  (120){4} 1h[4:1] ," the
// decorations and blanks fill columns 1 to 11, so the cell spans 12 to 18. "(abc)" is no valid
// tempo and stays part of its cell. Columns outside the text are clamped: 9 in "1," becomes 3, one
// past the end, and -4 becomes 1.
TEST(TimelineLineScannerTest, CellSpansLeaveOutBlanksDecorationsAndComments)
{
    const struct {
        const char16_t* text;
        int column;
        int first;
        int last;
    } cases[] = {
        { u"1,2,", 1, 1, 1 },
        { u"1,2,", 3, 3, 3 },
        { u"  (120){4} 1h[4:1] ,", 1, 12, 18 },
        { u"1/2 (140)", 1, 1, 3 },
        { u"1/2 {8}<HS*2>", 1, 1, 3 },
        { u"(120){4},", 1, 1, 1 },
        { u"1 || 2,3", 1, 1, 1 },
        { u"(abc)1,", 1, 1, 6 },
        { u"1,,", 3, 3, 3 },
        { u"1,", 9, 3, 3 },
        { u"1,", -4, 1, 1 },
    };
    for (const auto& c : cases) {
        const TimelineCellSpan span = cellSpanAt(QString::fromUtf16(c.text), c.column);
        EXPECT_EQ(span.firstColumn, c.first) << QString::fromUtf16(c.text).toStdString() << " @" << c.column;
        EXPECT_EQ(span.lastColumn, c.last) << QString::fromUtf16(c.text).toStdString() << " @" << c.column;
    }
}

TEST(TimelineLineScannerTest, DegenerateTimingStaysBounded)
{
    // Bars of a few microseconds (huge denominators), a tempo that stops time,
    // and bars of 0.8 ms of which one whole-note comma passes 2500: none may
    // stall the scan or flood the bar lines.
    const QString heads[] = {
        u"||4/2000000000"_s,
        u"(1e300)"_s,
        u"||4/100000"_s,
        u"||4/10000"_s,
        u"||2147483647/1"_s,
    };
    constexpr int kCommas = 2000;
    for (const QString& head : heads) {
        SCOPED_TRACE(head.toStdString());
        QString chart = head + u"\n"_s;
        // At 120 BPM a {1} comma lasts 2 s, so the 2000 commas cover 4000 s. With bars of 0.8 ms
        // that would be five million bar lines if each one were kept.
        for (int i = 0; i < kCommas; ++i)
            chart += u"{1}1,"_s;
        TimelineChartIndex index;
        QElapsedTimer timer;
        timer.start();
        index.rebuild(chart, {}, 0.0);
        EXPECT_LT(timer.elapsed(), 2000);
        // The bound depends on the number of commas alone, 2 * 2000 + 4 = 4004, whatever the
        // length of a bar.
        EXPECT_LE(index.snapshot().measureSeconds.size(), 2 * kCommas + 4);
    }
    // A jump over many bars still lands the grid where it would be: with bars
    // of 0.8 ms, one at 2 s and one at 4 s, then the tail bar.
    TimelineChartIndex index;
    index.rebuild(u"||4/10000\n{1}1,1,"_s, {}, 0.0);
    const QList<double>& bars = index.snapshot().measureSeconds;
    // The count already shows that the skipped bars are gone; it must hold before the entries are
    // read by index. The last entry lies one bar of 0.0008 s after 4 s.
    ASSERT_EQ(bars.size(), 4);
    EXPECT_NEAR(bars.at(1), 2.0, 1e-6);
    EXPECT_NEAR(bars.at(2), 4.0, 1e-6);
    EXPECT_NEAR(bars.at(3), 4.0008, 1e-6);
}

// Counts only the processor time of the calling thread, so time spent waiting while other
// processes run does not enter the measurements.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The seconds are widened to 64 bits before the multiplication, which would overflow a 32-bit
    // integer from the third second on.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TEST(TimelineLineScannerTest, HostileLinesScanInLinearTime)
{
    // Each piece is repeated to fill a line, so whatever work it triggers occurs at every
    // repetition: brackets that never close, chained slides, candidate end markers, comment
    // starts. The two QChar entries are unpaired surrogate halves, which are not valid text by
    // themselves.
    const QString unit[] = {
        u"1"_s,
        u"12345678"_s,
        u"(1)"_s,
        u"E "_s,
        u"((("_s,
        u"1-3[8:1]*"_s,
        u"\r"_s,
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + u"x"_s,
        u"[]<"_s,
        u"1h[#"_s,
        u"||"_s,
    };
    for (const QString& piece : unit) {
        const auto scanTime = [&piece](int characters) {
            QString text;
            text.reserve(characters + 8);
            while (text.size() < characters)
                text += piece;
            text += u",1,"_s;
            // The smallest of three runs is kept, since disturbances can only add time to a run.
            qint64 best = std::numeric_limits<qint64>::max();
            for (int run = 0; run < 3; ++run) {
                const qint64 start = threadCpuNanoseconds();
                const vorlane::test::ScannedLine line = scanSingleLine(text);
                (void)line;
                best = std::min(best, threadCpuNanoseconds() - start);
            }
            return best;
        };
        // Eight times the text may take about eight times as long (with
        // slack for allocation), never the 64 times a quadratic scan takes.
        // Sizes stay small enough that the notes' memory is reused between
        // runs rather than faulted in afresh.
        const qint64 small = std::max<qint64>(scanTime(1 << 15), 1);
        const qint64 large = scanTime(1 << 18);
        // The fixed 20 ms absorbs noise when the small run is very short. If the small run takes 1
        // ms, linear growth needs about 8 ms, the limit is 44 ms, and quadratic growth would need
        // 64 ms.
        EXPECT_LT(large, small * 24 + 20'000'000) << piece.toStdString();
        // A whole megabyte (half a million characters) still scans in well under a second or two.
        EXPECT_LT(scanTime(1 << 19), 3'000'000'000) << piece.toStdString();
    }
}

} // namespace
