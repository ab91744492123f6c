/*
 * Checks the property layer below the document: splitting text into key and value pairs, filtering
 * and checking them, and writing them back, plus the names of the difficulties. The functions work
 * on plain lists and strings and share no state. Splitting is lenient and folds stray lines into
 * the value before them, while the line check reports those same lines. Which keys count as
 * reserved decides what is left over as an extra property.
 */
#include "DocumentTestSupport.h"

#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiProperties.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::simai::PropertyList;

namespace {

TEST(SimaiProperties, SplitsPropertiesAsTheFileGrammarSays)
{
    // With keepLeadingText set, text before the first property is returned under the key dummy;
    // otherwise it is dropped.
    struct Case {
        const char* name;
        QString text;
        bool keepLeadingText;
        PropertyList expected;
    };
    const QString bom(QChar(0xFEFF));
    // Only white space at the end of a value is trimmed: in the fifth case the final tab and line
    // break go, while the blank line and the indentation of y stay. Blanks or a byte-order mark
    // before the first property do not count as leading text, so they give no dummy entry even
    // when it is kept.
    const QList<Case> cases {
        { "blank text", u" \n\t"_s, true, {} },
        { "leading text kept", u"note\n&k=v"_s, true, { { u"dummy"_s, u"note"_s }, { u"k"_s, u"v"_s } } },
        { "leading text dropped", u"note\n&k=v"_s, false, { { u"k"_s, u"v"_s } } },
        { "blank lines before the first property", u"\n  \n &k=v"_s, true, { { u"k"_s, u"v"_s } } },
        { "values keep inner and leading white space", u"&a= x \n\n  y\t\n&b=2\n"_s, false,
            { { u"a"_s, u" x \n\n  y"_s }, { u"b"_s, u"2"_s } } },
        { "a lone CR starts no line", u"&a=1\r&b=2"_s, false, { { u"a"_s, u"1\r&b=2"_s } } },
        { "key taken as written up to the first =", u"& k =v=w"_s, false, { { u" k "_s, u"v=w"_s } } },
        { "no key or no = is no property line", u"&a=1\n&E\n&=3\nx &b=2"_s, false,
            { { u"a"_s, u"1\n&E\n&=3\nx &b=2"_s } } },
        { "vertical tab and form feed are blanks", u"\v\f&a=1"_s, false, { { u"a"_s, u"1"_s } } },
        { "byte-order mark before the first key", bom + u"&k=v"_s, true, { { u"k"_s, u"v"_s } } },
        // Text that is not valid UTF-16 is matched with full checking.
        { "lone surrogate in a value", u"&a=x"_s + QChar(0xD800) + u"\n&b=2"_s, false,
            { { u"a"_s, u"x"_s + QChar(0xD800) }, { u"b"_s, u"2"_s } } },
        { "lone surrogate in leading text, a pair beside it", u"\U0001F600x"_s + QChar(0xDC00) + u"\n&k=v"_s, true,
            { { u"dummy"_s, u"\U0001F600x"_s + QChar(0xDC00) }, { u"k"_s, u"v"_s } } },
        { "lone surrogate after the first key", u"&k=v"_s + QChar(0xDC00), true,
            { { u"k"_s, u"v"_s + QChar(0xDC00) } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vorlane::simai::splitProperties(c.text, c.keepLeadingText), c.expected);
    }
}

// Only clock_count is matched in any letter case. Hence Clock_Count is left out while TITLE stays,
// and des_8 stays because its index is beyond 7.
TEST(SimaiProperties, ExtraFieldsLeaveOutReservedKeys)
{
    const QString text = u"note\n&title=x\n&k=v\n&lv_3=1\n&Clock_Count=4\n&des_8=y\n&vorlane_bookmarks=1\n&TITLE=z"_s;
    EXPECT_EQ(vorlane::simai::extraPropertiesFromText(text, true),
        (PropertyList {
            { u"dummy"_s, u"note"_s }, { u"k"_s, u"v"_s }, { u"des_8"_s, u"y"_s }, { u"TITLE"_s, u"z"_s } }));

    struct Case {
        QString key;
        bool reserved;
    };
    // The part after lv_, des_ or inote_ must be digits only, without sign or blank, and give 1 to
    // 7. Leading zeros are fine, so inote_07 counts as 7, and a number too large for an integer
    // must be refused, not wrapped into the range.
    const QList<Case> keys {
        { u"clock_count"_s, true },
        { u"CLOCK_COUNT"_s, true },
        { u"title"_s, true },
        { u"Title"_s, false },
        { u"des"_s, true },
        { u"video"_s, true },
        { u"first"_s, true },
        { u"artist"_s, true },
        { u"vorlane_bookmarks"_s, true },
        { u"lv_1"_s, true },
        { u"inote_07"_s, true },
        { u"des_7"_s, true },
        { u"lv_0"_s, false },
        { u"lv_8"_s, false },
        { u"lv_"_s, false },
        { u"_5"_s, false },
        { u"LV_5"_s, false },
        { u"lv_ 5"_s, false },
        { u"lv_+5"_s, false },
        { u"x_lv_5"_s, false },
        { u"lv_99999999999999999995"_s, false },
        { u"wholebpm"_s, false },
    };
    for (const Case& c : keys)
        EXPECT_EQ(vorlane::simai::isReservedPropertyKey(c.key), c.reserved) << c.key.toStdString();
}

// The entry that survives is the first one, with its own spelling and value: 2 is kept and the
// later 4 removed. The default 4 is appended only when no entry exists.
TEST(SimaiProperties, KeepsExactlyOneClockCount)
{
    struct Case {
        const char* name;
        PropertyList input;
        PropertyList expected;
        bool changed;
    };
    const QList<Case> cases {
        { "missing", { { u"a"_s, u"1"_s } }, { { u"a"_s, u"1"_s }, { u"clock_count"_s, u"4"_s } }, true },
        { "single, any case", { { u"Clock_Count"_s, u"3"_s } }, { { u"Clock_Count"_s, u"3"_s } }, false },
        { "first of several survives",
            { { u"clock_count"_s, u"2"_s }, { u"a"_s, u"1"_s }, { u"CLOCK_COUNT"_s, u"4"_s } },
            { { u"clock_count"_s, u"2"_s }, { u"a"_s, u"1"_s } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function edits the list in place, so it gets a copy of the input; its result tells
        // whether anything changed.
        PropertyList list = c.input;
        EXPECT_EQ(vorlane::simai::ensureSingleClockCount(list), c.changed);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(SimaiProperties, ChecksExtraFieldLines)
{
    struct Case {
        const char* name;
        QString text;
        QList<SimaiParseDiagnostic> expected;
    };
    // Lines and columns count from 1, and the end column is the last character of the reported
    // text, not the one after it.
    auto bad = [](int line, int column, int endColumn) {
        return SimaiParseDiagnostic { line, column, endColumn, u"invalid_property"_s };
    };
    // The reported range leaves out blanks on both sides: two spaces and then more give columns 3
    // to 6, and the CR adds nothing. A tab counts as one column, so y after it is at 2. Blank
    // lines are skipped but still counted.
    const QList<Case> cases {
        { "valid lines and blank lines", u"&a=1\r\n\n  \t\n &b = 2"_s, {} },
        { "no ampersand", u"b=2"_s, { bad(1, 1, 3) } },
        { "blank key", u"  & =1"_s, { bad(1, 3, 6) } },
        { "no equals sign", u"&x"_s, { bad(1, 1, 2) } },
        { "nothing between & and =", u"&=1"_s, { bad(1, 1, 3) } },
        { "continuation lines are reported, CR not counted", u"&k=v\r\n\r\n  more\r\n&z=1"_s, { bad(3, 3, 6) } },
        { "several in line order", u"x\n&ok=1\n\ty"_s, { bad(1, 1, 1), bad(3, 2, 2) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SimaiParseDiagnostic> actual = vorlane::simai::checkPropertyLines(c.text);
        // Ends the test on a different count, because the loop below reads both lists by the same
        // position.
        ASSERT_EQ(actual.size(), c.expected.size());
        for (qsizetype i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual.at(i).line, c.expected.at(i).line);
            EXPECT_EQ(actual.at(i).column, c.expected.at(i).column);
            EXPECT_EQ(actual.at(i).endColumn, c.expected.at(i).endColumn);
            EXPECT_EQ(actual.at(i).message, c.expected.at(i).message);
        }
    }
}

TEST(SimaiProperties, FormatsLinesAndLists)
{
    // Percent signs in the key and value must come through unchanged. Filling placeholders one
    // after another could take the %2 in the key for a placeholder.
    EXPECT_EQ(vorlane::simai::formatPropertyLine(u"a%2b"_s, u"%1"_s), u"&a%2b=%1"_s);
    // The entry without a key is skipped together with its line break, and no break follows the
    // last property.
    EXPECT_EQ(vorlane::simai::propertiesToText({ { u"a"_s, u"1"_s }, { QString(), u"lost"_s }, { u"b"_s, u"x\ny"_s } }),
        u"&a=1\n&b=x\ny"_s);
    EXPECT_EQ(vorlane::simai::propertiesToText({}), QString());
}

TEST(DifficultyNames, NamesEveryIndex)
{
    // Indexes outside 1 to 7 give the same numbered text for both names, so callers get a
    // printable name for any of them, including 0 and -1.
    struct Case {
        int index;
        const char* display;
        const char* shortName;
    };
    const QList<Case> cases {
        { 1, "Easy", "ESY" },
        { 2, "Basic", "BAS" },
        { 3, "Advanced", "ADV" },
        { 4, "Expert", "EXP" },
        { 5, "Master", "MAS" },
        { 6, "Re:Master", "REM" },
        { 7, "Utage", "UTG" },
        { 0, "Difficulty 0", "Difficulty 0" },
        { 8, "Difficulty 8", "Difficulty 8" },
        { -1, "Difficulty -1", "Difficulty -1" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorlane::simai::difficultyDisplayName(c.index), QString::fromUtf8(c.display));
        EXPECT_EQ(vorlane::simai::difficultyShortName(c.index), QString::fromUtf8(c.shortName));
        EXPECT_EQ(vorlane::simai::isValidDifficultyIndex(c.index), c.index >= 1 && c.index <= 7);
    }
}

} // namespace
