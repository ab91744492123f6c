/*
 * Pins down how taps, holds and touches are read from chart text by comparing one-line renderings
 * of notes, errors and warnings with expected strings. Most tests hand rows to expectCases, which
 * parses each row in its strict or lenient mode; the others call the parser or the token helpers
 * directly. No row sets the chart's tempo, so each comma moves time on by half a second, and a
 * [4:1] length lasts as long. Columns start at 1 and run through the whole row, so lengthening one
 * text shifts the expected columns of those after it.
 */
#include "ParserTestSupport.h"

#include "core/chart/parser/NoteTokens.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::describeDiagnostics;
using vorlane::test::describeNotes;

namespace {

// One table row: a chart text, the mode to parse it in and the three renderings expected from it.
// An empty string means that nothing of that sort may come out, so a row cannot leave an
// unexpected warning unnoticed.
struct NoteCase {
    QString text;
    // Strict parsing adds findings on top of the lenient ones. The same "1h[4:1]b," gives one hold
    // in both modes but a warning only in the strict one.
    bool strict;
    QString notes;
    QString errors;
    QString warnings;
};

// Uses EXPECT checks, so a failing row does not hide the rows after it. The renderings are
// compared as whole strings, which makes the order of notes and diagnostics part of the
// expectation.
void expectCases(const QList<NoteCase>& cases)
{
    for (const NoteCase& c : cases) {
        // All rows share the same check lines, so the trace is what tells which text and mode
        // failed.
        SCOPED_TRACE((c.strict ? "strict: " : "lenient: ") + c.text.toStdString());
        const SimaiParseResult result = SimaiParser::parseChart(c.text, c.strict);
        EXPECT_EQ(describeNotes(result), c.notes);
        EXPECT_EQ(describeDiagnostics(result.errors), c.errors);
        EXPECT_EQ(describeDiagnostics(result.warnings), c.warnings);
        // Errors alone clear the ok flag; a row with warnings only must still come out as ok.
        EXPECT_EQ(result.ok, c.errors.isEmpty());
    }
}

TEST(NoteParsing, TapsAndTheirModifiers)
{
    // Two digits side by side are two taps of one moment, each with its own column: "18" gives
    // columns 1 and 2. In "1/E" the second part is refused, and the tap left alone carries no each
    // flag. Refused texts give no note, but the reading goes on with the next text.
    expectCases({
        { u"1,"_s, false, u"tap@1 t=0 1:1"_s, {}, {} },
        { u"18,"_s, false, u"tap@1 t=0 1:1 [each]; tap@8 t=0 1:2 [each]"_s, {}, {} },
        { u"19,"_s, false, {}, u"1:1-1 Invalid hold modifier sequence: 19"_s, {} },
        { u"1b,1x,1bx,1m,1$,1$$,"_s, true,
            u"tap@1 t=0 1:1 [break]; tap@1 t=0.5 1:4 [ex]; tap@1 t=1 1:7 [break,ex]; "
            u"tap@1 t=1.5 1:11 [mine]; tap@1 t=2 1:14 [star]; tap@1 t=2.5 1:17 [star,spin]"_s,
            {}, {} },
        { u"1bb,1B,1$h,1k,1|,"_s, false, {},
            u"1:1-1 Invalid hold modifier sequence: 1bb | 1:5-5 Invalid hold modifier sequence: 1B | "
            u"1:8-8 Invalid hold modifier sequence: 1$h | 1:12-12 Invalid hold modifier sequence: 1k | "
            u"1:15-15 Invalid hold modifier sequence: 1|"_s,
            {} },
        // The star check needs a "$"; holds and bracketed text alone are not stars.
        { u"1$h,"_s, true, {},
            u"1:1-3 Tap-star modifier ($) may only appear within a tap: 1$h | 1:1-1 Invalid hold modifier sequence: 1$h"_s,
            {} },
        { u"1h[4:1],1bh,"_s, true, u"hold@1 t=0 end=0.5 1:1; hold@1 t=0.5 end=0.5 1:9 [break]"_s, {}, {} },
        { u"1hb,"_s, true, u"hold@1 t=0 end=0 1:1 [break]"_s, {},
            u"1:1-3 Short hold must end with 'h' for previewer compatibility: 1hb"_s },
        { u"1ｈ,"_s, false, {}, u"1:1-2 Fullwidth modifier detected, use halfwidth modifiers: 1ｈ"_s, {} },
        { u"１２,"_s, false, {}, u"1:1-2 Fullwidth digit detected, use halfwidth digits: １２"_s, {} },
        { u"1/E,A9,A,c,"_s, false, u"tap@1 t=0 1:1"_s,
            u"1:3-3 Invalid terminal marker placement: E | 1:5-5 Invalid note: A9 | 1:8-8 Invalid note: A | "
            u"1:10-10 Invalid note: c"_s,
            {} },
    });
}

TEST(NoteParsing, HoldDurations)
{
    // At the default tempo a quarter lasts 0.5 s, so [8:3] is three eighths, 0.75 s, and the hold
    // from 1 ends at 1.75. [180#4:1] is a quarter at its own tempo, 60 / 180 = 0.333 s, ending at
    // 2.333. A number without a colon is plain seconds, so [#2.5] and [180#2] last 2.5 s and 2 s.
    // A bare "1h" and [4:0] end where they start. The last text of the faulty row has no comma
    // after it and is still reported.
    expectCases({
        { u"1h,1h[4:1],1h[8:3],1h[#2.5],1h[180#4:1],1h[180#2],1h[4:0],"_s, false,
            u"hold@1 t=0 end=0 1:1; hold@1 t=0.5 end=1 1:4; hold@1 t=1 end=1.75 1:12; hold@1 t=1.5 end=4 1:20; "
            u"hold@1 t=2 end=2.333333333 1:29; hold@1 t=2.5 end=4.5 1:41; hold@1 t=3 end=3 1:51"_s,
            {}, {} },
        // A negative length inside the brackets is a hold of length 0, not a slide shape.
        { u"1h[4:-1],1h[#-2],"_s, false, u"hold@1 t=0 end=0 1:1; hold@1 t=0.5 end=0.5 1:10"_s, {}, {} },
        { u"1h[4:1]b,"_s, true, u"hold@1 t=0 end=0.5 1:1 [break]"_s, {},
            u"1:1-1 Non-canonical hold modifier placement: 1h[4:1]b"_s },
        { u"1h[4:1]b,"_s, false, u"hold@1 t=0 end=0.5 1:1 [break]"_s, {}, {} },
        // Durations must read as finite numbers and give a finite length.
        { u"1[4:1]h,1[4:1],1h[4],1h[0:4],1h[a#b#c],1h[#inf],1h[#nan],1h[inf#4:1],1h[4:1"_s, false, {},
            u"1:1-1 Invalid hold modifier sequence: 1[4:1]h | 1:9-9 Invalid hold duration: 1[4:1] | "
            u"1:16-16 Invalid hold duration: 1h[4] | 1:22-22 Invalid hold duration: 1h[0:4] | "
            u"1:30-30 Invalid hold duration: 1h[a#b#c] | 1:40-40 Invalid hold duration: 1h[#inf] | "
            u"1:49-49 Invalid hold duration: 1h[#nan] | 1:58-58 Invalid hold duration: 1h[inf#4:1] | "
            u"1:70-70 Invalid hold duration: 1h[4:1"_s,
            {} },
    });
}

TEST(NoteParsing, TouchesAndTouchHolds)
{
    // Every touch renders with position 9, whatever its area, so these rows cannot tell areas
    // apart; TouchAreaCentres checks them. In the strict row the bracket errors at columns 29 and
    // 35 come after the token error at column 32: diagnostics are not sorted by column, and the
    // expected string keeps their order. The refused "Bh[4:1]" still takes its beat, which puts
    // the touch hold behind it at 0.5.
    expectCases({
        { u"C,C1,C2,"_s, true, u"touch@9 t=0 1:1; touch@9 t=0.5 1:3; touch@9 t=1 1:6"_s, {},
            u"1:3-3 Non-canonical center touch token (use C): C1 | 1:6-6 Non-canonical center touch token (use C): C2"_s },
        { u"C3,"_s, false, {}, u"1:1-1 Invalid touch modifier: C3"_s, {} },
        { u"Bh[4:1],B1h[4:1]f,B1[4:1],B1]h,B1h[4:1,"_s, true, u"touch_hold@9 t=0.5 end=1 1:9 [firework]"_s,
            u"1:1-1 Invalid note: Bh[4:1] | 1:19-19 Touch duration requires 'h': B1[4:1] | "
            u"1:27-27 Invalid touch token: B1]h | 1:32-32 Invalid touch-hold duration: B1h[4:1 | "
            u"1:29-29 Unmatched closing bracket ']' | 1:35-35 Unclosed bracket '['"_s,
            u"1:9-9 Non-canonical hold modifier placement: B1h[4:1]f"_s },
        { u"Chf,E1bm,D8h[#1],"_s, false,
            u"touch_hold@9 t=0 end=0 1:1 [firework]; touch@9 t=0.5 1:5 [break,mine]; touch_hold@9 t=1 end=2 1:10"_s, {},
            {} },
    });
}

// Brackets in the wrong places, and modifiers or a hold letter after the
// duration, drop the touch with the message of its own fault; the message of
// a C1 or C2 token quotes it as shortened to C.
TEST(NoteParsing, TouchTokenFaults)
{
    // A known modifier behind the bracket is still read, as the m of "B1h[4:1]m" shows. That hold
    // starts at 1 because each of the two refused texts before it takes half a second. In the
    // strict row the warning quotes "C1h[4:1]h" as written, while the error quotes the shortened
    // "Ch[4:1]h".
    expectCases({
        { u"B1h[4:1]],B1h[[4:1],"_s, false, {},
            u"1:1-1 Invalid touch token: B1h[4:1]] | 1:11-11 Invalid touch token: B1h[[4:1]"_s, {} },
        { u"B1h[4:1]h,B1h[4:1]z,B1h[4:1]m,"_s, false, u"touch_hold@9 t=1 end=1.5 1:21 [mine]"_s,
            u"1:1-1 Invalid touch token: B1h[4:1]h | 1:11-11 Invalid touch modifier: B1h[4:1]z"_s, {} },
        { u"B1h[4],B1h[#x],E2h[0:1],"_s, false, {},
            u"1:1-1 Invalid touch-hold duration: B1h[4] | 1:8-8 Invalid touch-hold duration: B1h[#x] | "
            u"1:16-16 Invalid touch-hold duration: E2h[0:1]"_s,
            {} },
        { u"B1ｆ,E2h【4:1】,"_s, false, {},
            u"1:1-3 Fullwidth modifier detected, use halfwidth modifiers: B1ｆ | "
            u"1:5-12 Fullwidth bracket detected, use halfwidth brackets: E2h【4:1】"_s,
            {} },
        { u"C1h[4:1]h,"_s, true, {}, u"1:1-1 Invalid touch token: Ch[4:1]h"_s,
            u"1:1-1 Non-canonical center touch token (use C): C1h[4:1]h"_s },
    });
}

// The strict checks that run before a text is read report over the whole
// text and let it be read on, so a text can carry their error and its own.
TEST(NoteParsing, StrictChecksBeforeTheTextIsRead)
{
    // The two errors differ in range: the strict check spans the text, columns 1 to 9 for
    // "1-?5[8:1]", while the text's own error marks its first column only. The lenient row with
    // the same two texts keeps just the second kind. One "$" on a tap gives star, two give star
    // and spin, and a break letter may follow them.
    expectCases({
        { u"1-?5[8:1],"_s, true, {},
            u"1:1-9 Slide head modifier (?, !, @) may only appear between slide head and shape: 1-?5[8:1] | "
            u"1:1-1 Invalid note: 1-?5[8:1]"_s,
            {} },
        { u"?1,"_s, true, {},
            u"1:1-2 Slide head modifier (?, !, @) may only appear between slide head and shape: ?1 | "
            u"1:1-1 Invalid note: ?1"_s,
            {} },
        { u"1-?5[8:1],?1,"_s, false, {}, u"1:1-1 Invalid note: 1-?5[8:1] | 1:11-11 Invalid note: ?1"_s, {} },
        // The tap-star check: a "$" that is not a tap's own.
        { u"C$,"_s, true, {},
            u"1:1-2 Tap-star modifier ($) may only appear within a tap: C$ | 1:1-1 Invalid touch modifier: C$"_s, {} },
        { u"1$-5[8:1],"_s, true, {},
            u"1:1-9 Tap-star modifier ($) may only appear within a tap: 1$-5[8:1] | 1:1-1 Invalid note: 1$-5[8:1]"_s,
            {} },
        { u"1$[4:1],"_s, true, {},
            u"1:1-7 Tap-star modifier ($) may only appear within a tap: 1$[4:1] | 1:1-1 Invalid hold duration: 1$[4:1]"_s,
            {} },
        { u"1$,1$$b,"_s, true, u"tap@1 t=0 1:1 [star]; tap@1 t=0.5 1:4 [break,star,spin]"_s, {}, {} },
    });
}

// A hold's brackets out of order or doubled are no duration.
TEST(NoteParsing, HoldBracketFaults)
{
    // Which message appears depends on where the text goes wrong. Brackets that do not form one
    // proper pair give the duration message, while letters behind a proper pair give the modifier
    // message. A single b is accepted there in HoldDurations, but "hb" and "X" are not, and a
    // third "$" is one too many for a tap.
    expectCases({
        { u"1h]4:1[,1h[4:1]],1h[[4:1],"_s, false, {},
            u"1:1-1 Invalid hold duration: 1h]4:1[ | 1:9-9 Invalid hold duration: 1h[4:1]] | "
            u"1:18-18 Invalid hold duration: 1h[[4:1]"_s,
            {} },
        { u"1h[4:1]hb,1h[4:1]X,1$$$,"_s, false, {},
            u"1:1-1 Invalid hold modifier sequence: 1h[4:1]hb | 1:11-11 Invalid hold modifier sequence: 1h[4:1]X | "
            u"1:20-20 Invalid hold modifier sequence: 1$$$"_s,
            {} },
    });
}

TEST(NoteParsing, TouchAreaCentres)
{
    struct Centre {
        QString text;
        QString area;
        double x;
        double y;
    };
    // Positions are offsets from the centre at 270, 270. B3 lies 110 away at 22.5 degrees, whose
    // cosine and sine are the two factors, which gives about 371.63 and 312.10. A1 is offset by
    // 76.54 and -184.78, a distance of 200. D1 and E5 differ from the centre in y alone, by -205
    // and +155.
    const QList<Centre> centres = {
        { u"C"_s, u"C"_s, 270.0, 270.0 },
        { u"A1"_s, u"A1"_s, 346.5366864730, 85.2240934977 },
        { u"E5"_s, u"E5"_s, 270.0, 425.0 },
        { u"B3"_s, u"B3"_s, 270.0 + 110.0 * 0.9238795325, 270.0 + 110.0 * 0.3826834324 },
        { u"D1"_s, u"D1"_s, 270.0, 65.0 },
    };
    for (const Centre& c : centres) {
        SCOPED_TRACE(c.text.toStdString());
        const SimaiParseResult result = SimaiParser::parseForTimeline(c.text + u',');
        // Guards the at(0) calls below; on failure it leaves the test, so the remaining areas go
        // unchecked.
        ASSERT_EQ(result.notes.size(), 1);
        EXPECT_EQ(result.notes.at(0).touchArea, c.area);
        // The expected values are decimals cut to a few places, so they are compared within a
        // tolerance.
        EXPECT_NEAR(result.notes.at(0).touchX, c.x, 1e-6);
        EXPECT_NEAR(result.notes.at(0).touchY, c.y, 1e-6);
    }
}

TEST(NoteParsing, DurationTextForInputAssistance)
{
    // The text stands without its brackets. Seconds may follow a tempo, as in "160#1.5", but a
    // tempo of 0 is refused: a quarter lasts 60 divided by the tempo, which has no finite value
    // there.
    const QList<std::pair<QString, bool>> cases = {
        { u"4:1"_s, true },
        { u"#2"_s, true },
        { u"160#4:1"_s, true },
        { u"0#4:1"_s, false },
        { u"160#abc"_s, false },
        { u"4:1#"_s, false },
        { u""_s, false },
        { u"#inf"_s, false },
        { u"inf#4:1"_s, false },
        { u"160#1.5"_s, true },
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(vorlane::simai::isValidDurationText(text), valid) << text.toStdString();
}

// The in-line digit reader must answer exactly what the full conversion does,
// at the edges of its fast path and beyond them.
TEST(NoteParsing, DecimalIntegersReadLikeTheFullConversion)
{
    // Any 18 digits fit into 64 bits, but 19 may not: 9223372036854775807 is the largest value and
    // the next number overflows. The last two entries are a five in other scripts, which a reader
    // testing only for Unicode digits would judge differently from one that wants 0 to 9.
    const QList<QString> cases = { u"0"_s, u"7"_s, u"08"_s, u"123456789012345678"_s, u"1234567890123456789"_s,
        u"9223372036854775807"_s, u"9223372036854775808"_s, u""_s, u"+5"_s, u"-5"_s, u" 5"_s, u"5 "_s, u"5a"_s, u"5:"_s,
        u"\u0665"_s, u"\uff15"_s };
    for (const QString& text : cases) {
        bool fullOk = false;
        // The table holds no expected values; the full conversion supplies both the number and the
        // verdict, for refused texts as well.
        const qint64 full = QStringView(text).toLongLong(&fullOk, 10);
        // Starts as the opposite of the expected verdict, so a reader that forgets to set it fails
        // the check below.
        bool ok = !fullOk;
        EXPECT_EQ(vorlane::simai::readDecimalInteger(text, &ok), full) << text.toStdString();
        EXPECT_EQ(ok, fullOk) << text.toStdString();
    }
    // Durations with a leading zero or sign read as their plain forms.
    const QList<std::pair<QString, QString>> durations
        = { { u"1h[08:3],"_s, u"1h[8:3],"_s }, { u"1-5[+8:1],"_s, u"1-5[8:1],"_s }, { u"Ch[4:+2],"_s, u"Ch[4:2],"_s } };
    for (const auto& [text, plain] : durations) {
        const SimaiParseResult result = SimaiParser::parseForTimeline(text);
        // Checked first because the renderings compared next hold notes only: two refused texts
        // would both render as empty and look equal.
        EXPECT_TRUE(result.errors.isEmpty()) << text.toStdString();
        EXPECT_EQ(describeNotes(result), describeNotes(SimaiParser::parseForTimeline(plain))) << text.toStdString();
    }
}

TEST(NoteParsing, ShortHoldMessage)
{
    EXPECT_EQ(
        vorlane::simai::shortHoldMessage(u"1hb"_s), u"Short hold must end with 'h' for previewer compatibility: 1hb"_s);
    // None of these draws the message: the h comes last, a bracket follows it, the character
    // behind it is "B" or "$", or the hold is a touch.
    for (const QString& quiet : { u"1bh"_s, u"1h[4:1]"_s, u"1hB"_s, u"1h$"_s, u"1h"_s, u"Chb"_s })
        EXPECT_TRUE(vorlane::simai::shortHoldMessage(quiet).isEmpty()) << quiet.toStdString();
}

} // namespace
