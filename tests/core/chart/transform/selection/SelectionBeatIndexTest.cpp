/*
 * Tests the text helpers behind a beat selection: cutting out comments, counting commas per
 * divisor, and fitting a replacement into the lines around it. Positions are indexes into the
 * string, and ranges include their start but not their end. A comment runs from "||" up to the
 * line break, which itself counts as code. The index is given a text with setText and then asked
 * for summaries; the other helpers take the text with each call.
 */
#include "core/chart/transform/selection/SelectionBeatIndex.h"
#include "core/chart/transform/selection/CommentRanges.h"
#include "core/chart/transform/selection/FitReplacement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;

namespace vorlane::chart_transform {
// GoogleTest finds PrintTo through the argument's namespace, so these overloads must stay in the
// type's own namespace. They affect only the text of failure messages.
void PrintTo(const TextRange& r, std::ostream* os)
{
    *os << "[" << r.start << ", " << r.end << ")";
}
void PrintTo(const SelectionBeatPart& p, std::ostream* os)
{
    *os << "{" << p.count << "/" << p.denominator << "}";
}
} // namespace vorlane::chart_transform

namespace {

TEST(CommentRanges, CutsCommentsOutOfCode)
{
    struct Case {
        QString text;
        int begin;
        int end;
        QList<TextRange> expected;
    };
    // In the first text the comment covers 4 to 8 and the line break is at 9, so code resumes at
    // 9, and the end 100 is cut to the length 12. A negative start is raised to 0, and a range
    // whose end lies before its start gives nothing.
    const QList<Case> cases = {
        { u"1,2,||3,4\n5,"_s, 0, 100, { { 0, 4 }, { 9, 12 } } },
        { u"||only"_s, 0, 6, {} },
        { u"1,||x"_s, 0, 5, { { 0, 2 } } },
        // The comment mark's second bar may lie past the range end.
        { u"1,||x\n2"_s, 0, 3, { { 0, 2 } } },
        { u"ab\n||c\nd"_s, 1, 8, { { 1, 3 }, { 6, 8 } } },
        { u"abc"_s, -5, 2, { { 0, 2 } } },
        { u"abc"_s, 3, 1, {} },
        { u"a|b|c"_s, 0, 5, { { 0, 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(collectNonCommentRanges(c.text, c.begin, c.end), c.expected);
    }
}

TEST(CommentRanges, CommaSearchesSkipComments)
{
    EXPECT_EQ(nextCodeComma(u"||a,\n1,"_s, 0), 6);
    EXPECT_EQ(nextCodeComma(u"1,2"_s, 2), -1);
    EXPECT_EQ(nextCodeComma(u"1,2"_s, -3), 1);
    EXPECT_EQ(nextCodeComma(u"||a,b,"_s, 0), -1);
    EXPECT_EQ(previousCodeComma(u"1,2||,3"_s, 7), 1);
    // The backward search begins before the given position: the comma at 3 is not found from 3,
    // only the one at 1.
    EXPECT_EQ(previousCodeComma(u"1,2,"_s, 3), 1);
    EXPECT_EQ(previousCodeComma(u"1,2,"_s, 0), -1);
    EXPECT_EQ(previousCodeComma(u"1,\n||,,"_s, 99), 1);
    EXPECT_EQ(commentStartInLine(u"ab||cd\nef"_s, 5), 2);
    // A mark that begins exactly at the position does not count as a comment start before it.
    EXPECT_EQ(commentStartInLine(u"ab||cd\nef"_s, 2), -1);
    EXPECT_EQ(commentStartInLine(u"ab||cd\nef"_s, 8), -1);
}

struct SummaryCase {
    QString text;
    // The anchor may lie after the position, as in a selection dragged backwards; the summary must
    // be the same either way.
    int anchor;
    int position;
    int total;
    QList<SelectionBeatPart> parts;
    // False when the selection starts inside a note, as with "1-3," from index 1. The note's comma
    // is still counted then.
    bool exact;
};

TEST(SelectionBeatIndex, SummarisesCommasPerDivisor)
{
    // Commas with no divisor before them count as quarters, and so do those after {0}, {} or {#8}.
    // A divisor too large for an int is capped at 2147483647, and an unclosed "{16" adds nothing.
    // Parts follow the order of the text, and the default 4 gets its own part before an {8}.
    const QList<SummaryCase> cases = {
        { u"{8}1,2,{4}3,"_s, 0, 12, 3, { { 2, 8 }, { 1, 4 } }, true },
        { u"1,2,{8}3,4,"_s, 0, 11, 4, { { 2, 4 }, { 2, 8 } }, true },
        { u"1,2,{8}3,4,"_s, 11, 0, 4, { { 2, 4 }, { 2, 8 } }, true },
        { u"{0}1,"_s, 0, 5, 1, { { 1, 4 } }, true },
        { u"{8}1,{16"_s, 0, 8, 1, { { 1, 8 } }, true },
        { u"{#8}1,"_s, 0, 6, 1, { { 1, 4 } }, true },
        { u"{}1,"_s, 0, 4, 1, { { 1, 4 } }, true },
        { u"{99999999999}1,"_s, 0, 15, 1, { { 1, 2147483647 } }, true },
        { u"1,2,||3,4\n5,"_s, 0, 12, 3, { { 3, 4 } }, true },
        // A divisor inside a comment changes nothing.
        { u"1,||{8}\n2,"_s, 0, 10, 2, { { 2, 4 } }, true },
        { u"1-3,2,"_s, 1, 6, 2, { { 2, 4 } }, false },
        { u"1-3,2,"_s, 4, 6, 1, { { 1, 4 } }, true },
        { u"1h[4:1],"_s, 1, 8, 1, { { 1, 4 } }, false },
        { u"1,2,"_s, 2, 2, 0, {}, true },
        { u"1,2,"_s, -10, 100, 2, { { 2, 4 } }, true },
        { u"abc"_s, 0, 3, 0, {}, true },
    };
    // One index serves all cases, so each setText must drop what the previous text left behind.
    SelectionBeatIndex index;
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        index.setText(c.text);
        const SelectionBeatSummary s = index.summarize(c.anchor, c.position);
        EXPECT_EQ(s.totalCommaCount, c.total);
        EXPECT_EQ(s.parts, c.parts);
        EXPECT_EQ(s.exact, c.exact);
    }
}

TEST(SelectionBeatIndex, KeepsItsIndexForTheSameTextAndRebuildsForAnother)
{
    SelectionBeatIndex index;
    // Before any text is set, the index answers as for an empty one.
    EXPECT_EQ(index.summarize(0, 10).totalCommaCount, 0);
    index.setText(u"1,2,3,"_s);
    ASSERT_EQ(index.commas().size(), 3);
    EXPECT_EQ(index.commas()[2].position, 5);
    index.setText(u"1,2,3,"_s);
    EXPECT_EQ(index.commas().size(), 3);
    index.setText(u"{16}1,"_s);
    ASSERT_EQ(index.commas().size(), 1);
    EXPECT_EQ(index.commas()[0].divisor, 16);
    // In "{16}1," the brace at 0 is not part of a note, while the 1 at index 4 is. Positions
    // outside the text, here -1 and the length 6, must give false.
    EXPECT_FALSE(index.isTokenCharAt(0));
    EXPECT_TRUE(index.isTokenCharAt(4));
    EXPECT_FALSE(index.isTokenCharAt(-1));
    EXPECT_FALSE(index.isTokenCharAt(6));
}

TEST(FitReplacement, AddsLineBreaksWhereTheRangeCutsLines)
{
    struct Case {
        QString text;
        int start;
        int end;
        QString expected;
    };
    // A range starting mid-line gets two breaks before R, and one ending mid-line gets one after
    // it: replacing 2 to 4 in "abcdef" leaves "ab", an empty line, "R" and "ef". Where the range
    // took a line break but another one follows directly, none is added.
    const QList<Case> cases = {
        { u"abcdef"_s, 0, 6, u"R"_s },
        { u"abcdef"_s, 2, 4, u"\n\nR\n"_s },
        { u"ab\ncd\nef"_s, 3, 5, u"R"_s }, // whole line: the break after it stays
        // the range ends just after a line break, which it replaces: one follows R again
        { u"ab\ncd\nef"_s, 3, 6, u"R\n"_s },
        { u"ab\ncd\n\nef"_s, 3, 6, u"R"_s },
        { u"ab\ncdef"_s, 3, 5, u"R\n"_s }, // ends mid-line
        { u"abcd"_s, 2, 4, u"\n\nR"_s }, // ends at the end of the text
        { u"ab\r\ncd"_s, 4, 6, u"R"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(fitReplacementIntoSurroundings(c.text, c.start, c.end, u"R"_s), c.expected);
    }
}

} // namespace
