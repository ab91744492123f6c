/*
 * Pins the direction classifier's result on raw UTF-8 bytes: 0 when no right-to-left letter is
 * found, 1 for right-to-left letters alone, 2 when left-to-right letters occur as well, with
 * malformed bytes counting for neither side.
 */
#include "editor/render/Render_collector.h"

#include <gtest/gtest.h>

#include <string>

using Scintilla::Internal::classify_text_direction;

TEST(TextDirection, ClassifiesRunsByTheirLetters)
{
    // The text is built from a literal, so a case with a zero byte inside would be cut short
    // there.
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    // Latin alone gives 0, as digits do, so 0 does not mean the text has no letters.
    const Case cases[] = {
        { "empty", "", 0 },
        { "digits", "0123 456", 0 },
        { "CJK only", "\xE6\xBC\xA2\xE5\xAD\x97", 0 },
        { "Latin", "tap", 0 },
        { "Hebrew with digits and space", "\xD7\xA9\xD7\x9C 12", 1 },
        { "Arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 1 },
        { "Latin then Hebrew", "abc\xD7\x90", 2 },
        { "Hebrew then Latin", "\xD7\x90z", 2 },
        { "stray continuation before Arabic", "\x80\xD8\xB3", 1 },
        { "truncated three-byte lead at the end", "\xD7\x90\xE0\xA4", 1 },
        { "multiplication sign counts as a letter", "\xC3\x97\xD7\x90", 2 },
        { "division sign counts as a letter", "\xC3\xB7\xD7\x90", 2 },
        { "Arabic presentation forms", "\xEF\xBB\xB7", 1 },
        { "Greek and Syriac", "\xCE\xB1\xDC\x90", 2 },
        { "lead bytes F8 to FF are skipped", "\xF8\xFF\xD7\x90", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_text_direction(c.text.data(), c.text.size()), c.expected) << c.name;
    // The length is 3, not 0, so the null pointer itself has to be caught before a byte is read.
    EXPECT_EQ(classify_text_direction(nullptr, 3), 0);
}

TEST(TextDirection, StopsAtTheFirstMixture)
{
    // A truncated sequence after the mixture would stop the scan anyway; the
    // answer is given at the Hebrew letter.
    const std::string text = "ab\xD7\x90\xF0";
    // The lone F0 lacks its three continuation bytes and must not undo the 2 settled by "ab" and
    // D7 90.
    EXPECT_EQ(classify_text_direction(text.data(), text.size()), 2);
}
