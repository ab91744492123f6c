/*
 * Checks the helpers that cut a selected text into head, body and tail, and those that find the
 * note tokens in a text. The cut takes partial bracket groups and the end marker off, so that a
 * mapper only sees the body between them. The scan passes over marks, comments and separators and
 * hands each note to a callback. Tables of cases drive both and also check that no character is
 * lost, while the plain tests cover applying a mapper and classifying characters.
 */
#include "core/chart/transform/SelectionTokenScan.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vorlane::chart_transform::detail;
using namespace Qt::StringLiterals;

namespace {

// A text and the three parts expected from it, which joined together must give the text again. The
// strings are read up to their terminating zero.
struct SplitCase {
    const char16_t* text;
    const char16_t* head;
    const char16_t* body;
    const char16_t* tail;
};

class SelectionSplitTest : public testing::TestWithParam<SplitCase> { };

TEST_P(SelectionSplitTest, CutsPartialGroupsOff)
{
    const SplitCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const SelectionSplit split = splitSelectionText(text);
    EXPECT_EQ(split.head, QString::fromUtf16(c.head)) << text.toStdString();
    EXPECT_EQ(split.body, QString::fromUtf16(c.body)) << text.toStdString();
    EXPECT_EQ(split.tail, QString::fromUtf16(c.tail)) << text.toStdString();
    // Holds for any input: transforms put the parts back together, so a lost or doubled character
    // would damage the chart.
    EXPECT_EQ(split.head + split.body + split.tail, text);
}

// In "4:1],2,3" the first bracket has no opener, so the head ends with it and the comma already
// belongs to the body. When nothing is left between the two cuts, as in "4:1](", the whole text is
// expected as the head. A "\r\n" stays in the body unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionSplitTest,
    testing::Values(SplitCase { u"", u"", u"", u"" }, SplitCase { u"1,2,3", u"", u"1,2,3", u"" },
        // starts inside a duration
        SplitCase { u"4:1],2,3", u"4:1]", u",2,3", u"" },
        // ends inside a BPM mark, before the end marker, or on a word that only ends in E
        SplitCase { u"1,2,(12", u"", u"1,2,", u"(12" }, SplitCase { u"1,\n3, E", u"", u"1,\n3, ", u"E" },
        SplitCase { u"1,\n3, e  || end", u"", u"1,\n3, ", u"e  || end" }, SplitCase { u"1,2,3E", u"", u"1,2,3E", u"" },
        SplitCase { u"]", u"]", u"", u"" }, SplitCase { u"4:1](", u"4:1](", u"", u"" },
        // matched groups on either end are not cut
        SplitCase { u"(120){8}1h[4:1],", u"", u"(120){8}1h[4:1],", u"" },
        // only the unmatched opener furthest left counts
        SplitCase { u"1,2,{8(1", u"", u"1,2,", u"{8(1" }, SplitCase { u"1,[2:1],(3", u"", u"1,[2:1],", u"(3" },
        // brackets inside comments are not seen
        SplitCase { u"1,|| ]\n2,", u"", u"1,|| ]\n2,", u"" }, SplitCase { u"1,\n2,|| (", u"", u"1,\n2,|| (", u"" },
        // the head only looks at the first line, the tail only at the last
        SplitCase { u"1,\n2]\n3,", u"", u"1,\n2]\n3,", u"" },
        SplitCase { u"8:1],\r\n2,(1", u"8:1]", u",\r\n2,", u"(1" },
        SplitCase { u"1,\u20282,(1", u"", u"1,\u20282,", u"(1" }));

// Keeps the tokens in the order they are reported, so the cases check order as well as content.
QStringList tokensOf(const QString& text)
{
    QStringList tokens;
    forEachNoteToken(text, [&](const QString& token) { tokens.append(token); });
    return tokens;
}

struct ScanCase {
    const char16_t* text;
    QStringList tokens;
};

class NoteTokenScanTest : public testing::TestWithParam<ScanCase> { };

TEST_P(NoteTokenScanTest, FindsTokensAndCopiesTheRest)
{
    const ScanCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(tokensOf(text), c.tokens) << text.toStdString();

    // Wrapping every token shows exactly what was taken as a token and that
    // everything else is copied in place.
    QString expected = text;
    // The mapping has to visit the same tokens in the same order as forEachNoteToken().
    QStringList seen;
    const QString mapped = mapNoteTokens(text, [&](const QString& token) {
        seen.append(token);
        return QStringLiteral("<") + token + QStringLiteral(">");
    });
    EXPECT_EQ(seen, c.tokens);
    // "1/2`3,4" becomes "<1>/<2>`<3>,<4>", and taking the added brackets away must restore it. In
    // "<HS*1.5>1" the brackets of the mark stay, because the mark is not in the list of tokens.
    QString unwrapped = mapped;
    for (const QString& token : c.tokens)
        unwrapped.replace(QStringLiteral("<") + token + QStringLiteral(">"), token);
    EXPECT_EQ(unwrapped, text);
    EXPECT_EQ(mapNoteTokens(text, [](const QString& t) { return t; }), text);
}

// An unclosed mark ends at the line break, so "(120\n2,{8\n3" still yields 2 and 3. "<H1" does not
// start a hi-speed mark and is a token itself. A single | or a stray closing bracket does not
// split a token.
INSTANTIATE_TEST_SUITE_P(Cases, NoteTokenScanTest,
    testing::Values(ScanCase { u"1,||2 3", { u"1"_s } }, ScanCase { u"(120){8}1-3[8:1]", { u"1-3[8:1]"_s } },
        ScanCase { u"<HS*1.5>1", { u"1"_s } }, ScanCase { u"<H1", { u"<H1"_s } },
        ScanCase { u"1/2`3,4", { u"1"_s, u"2"_s, u"3"_s, u"4"_s } }, ScanCase { u"(120\n2,{8\n3", { u"2"_s, u"3"_s } },
        ScanCase { u"18,2h[4:1] Ch[2:1]\r\n1-5[8:1]*-3[8:1],",
            { u"18"_s, u"2h[4:1]"_s, u"Ch[2:1]"_s, u"1-5[8:1]*-3[8:1]"_s } },
        ScanCase { u"1|2,\n\n3", { u"1|2"_s, u"3"_s } }, ScanCase { u"1)2,B3f}", { u"1)2"_s, u"B3f}"_s } }));

// Runs as a suite of its own, since the instantiated cases are registered under
// Cases/NoteTokenScanTest.
TEST(NoteTokenScanTest, ReplacesTokensInPlace)
{
    // The duration belongs to the token, so the x lands after "5h[4:1]". The 4 in the comment is
    // left alone.
    const QString text = QStringLiteral("(120){4}1,2/3,|| 4\n5h[4:1],\n");
    const QString mapped = mapNoteTokens(text, [](const QString& token) { return token + QStringLiteral("x"); });
    EXPECT_EQ(mapped, QStringLiteral("(120){4}1x,2x/3x,|| 4\n5h[4:1]x,\n"));
}

TEST(SelectionApplyTest, MapsOnlyTheBodyAndAlwaysCallsTheMapperOnce)
{
    int calls = 0;
    const auto upper = [&](const QString& body) {
        ++calls;
        return body.toUpper();
    };
    // Head "4:1]" and tail "(1" are cut off, and the mapper gets ",1b,2x,".
    EXPECT_EQ(applyToSelection(QStringLiteral("4:1],1b,2x,(1"), upper), QStringLiteral("4:1],1B,2X,(1"));
    EXPECT_EQ(calls, 1);
    // The body is empty here, yet the mapper is still called once, so a mapper must cope with an
    // empty text.
    EXPECT_EQ(applyToSelection(QStringLiteral("]"), upper), QStringLiteral("]"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(applyToSelection(QStringLiteral("1b"), TokenMapper()), QStringLiteral("1b"));
    // A ready-made split is used as it is. Only the b turns into a capital, which shows that head
    // and tail bypass the mapper.
    const SelectionSplit split { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    EXPECT_EQ(applyToSplit(split, upper), QStringLiteral("aBc"));
}

TEST(NoteTokenPredicateTest, DigitGroupsAndShapes)
{
    // A group needs at least two digits, each from 1 to 8: "1" is too short, "19" has a digit out
    // of range and "1b" has a letter.
    EXPECT_TRUE(isButtonDigitGroup(QStringLiteral("18")));
    EXPECT_TRUE(isButtonDigitGroup(QStringLiteral("12345678")));
    EXPECT_FALSE(isButtonDigitGroup(QStringLiteral("1")));
    EXPECT_FALSE(isButtonDigitGroup(QStringLiteral("19")));
    EXPECT_FALSE(isButtonDigitGroup(QStringLiteral("1b")));
    // Case matters: V counts as a shape in both cases, while w, p, q, s and z count only as small
    // letters.
    for (const QChar c : QStringLiteral("-^v<>Vpqszw"))
        EXPECT_TRUE(isSlideShapeChar(c)) << c.toLatin1();
    for (const QChar c : QStringLiteral("WPQSZbx[:1"))
        EXPECT_FALSE(isSlideShapeChar(c)) << c.toLatin1();
    EXPECT_TRUE(containsSlideShape(QStringLiteral("1-5[8:1]")));
    EXPECT_FALSE(containsSlideShape(QStringLiteral("1bx")));
}

} // namespace
