// Wrapping and re-checking of long lines: sub-lines break only between
// characters, and a change deep inside a long line is laid out again.
#include "Recording_collector.h"

#include <ScintillaTypes.h>
#include <ILoader.h>
#include <ILexer.h>
#include <Debugging.h>
#include <CharacterCategoryMap.h>
#include <Position.h>
#include <SplitVector.h>
#include <Partitioning.h>
#include <RunStyles.h>
#include <CellBuffer.h>
#include <CharClassify.h>
#include <Decoration.h>
#include <CaseFolder.h>
#include <Document.h>
#include <Geometry.h>
#include <Platform.h>
#include <UniConversion.h>
#include <Selection.h>
#include <PositionCache.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using vorlane::test::Painting_editor;
using vorlane::test::Recording_collector;
using vorlane::test::Report;

namespace {

bool validUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += n;
    }
    return true;
}

std::string repeated(const std::string& piece, std::size_t bytes)
{
    std::string s;
    while (s.size() < bytes)
        s += piece;
    return s;
}

} // namespace

TEST(LongLineLayout, WrappedSubLinesBreakOnlyBetweenCharacters)
{
    struct Case {
        const char* name;
        std::string line;
        int wrap;
        double width = 260;
        int size = 0;
    };
    const std::vector<Case> cases {
        { "ascii without spaces", repeated("x", 1500), SC_WRAP_WORD },
        { "two-byte letters among ascii", repeated("ab\xC3\xA9", 1500), SC_WRAP_WORD },
        { "three-byte letters", repeated("\xE6\xBC\xA2" "1,", 1500), SC_WRAP_WORD },
        { "four-byte letters", repeated("q\xF0\x9F\x98\x80", 1500), SC_WRAP_WORD },
        { "words", repeated("1,2 3/4 (120){8}", 1500), SC_WRAP_WORD },
        { "by character", repeated("c\xC3\xA9" "d", 1500), SC_WRAP_CHAR },
        // Each character is wider than the wrap width: one a sub-line.
        { "wider than the view", repeated("\xE6\xBC\xA2" "a\xC3\xA9", 60), SC_WRAP_WORD, 30, 40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Painting_editor editor(QSizeF(c.width, 6000));
        editor.item.send(SCI_SETCODEPAGE, SC_CP_UTF8);
        if (c.size > 0) {
            editor.item.send(SCI_STYLESETSIZE, STYLE_DEFAULT, c.size);
            editor.item.send(SCI_STYLECLEARALL);
        }
        editor.item.send(SCI_SETWRAPMODE, c.wrap);
        editor.item.send(SCI_SETEOLMODE, SC_EOL_CRLF);
        const std::string text = c.line + "\r\n" + c.line + "\r\nend";
        editor.set_text(text.c_str());
        const Recording_collector r = editor.paint();
        std::string shown;
        std::size_t subLines = 0;
        for (const Report& report : r.reports) {
            if (report.op == "line" && report.line == 0)
                ++subLines;
            if (report.op == "run" && report.sub == 0 && report.flag == 0) {
                EXPECT_TRUE(validUtf8(report.text)) << "a run that splits a character: " << report.text;
                shown += report.text;
            }
        }
        EXPECT_GT(subLines, 10u) << "the line wraps";
        EXPECT_EQ(shown.substr(0, c.line.size()), c.line) << "every byte is shown once, in order";
    }
}

// The core re-checks a laid-out line against the document after a style
// change; a change far past the start of a long line must still be seen.
TEST(LongLineLayout, AStyleChangeDeepInALongLineIsLaidOutAgain)
{
    Painting_editor editor(QSizeF(400, 300));
    editor.item.send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    editor.item.send(SCI_STYLESETSIZE, 1, 30);
    const std::string line(60000, 'x');
    editor.set_text(line.c_str());
    editor.item.send(SCI_GOTOPOS, 50000);
    ASSERT_GT(editor.paint().count("run"), 0u);
    editor.item.send(SCI_STARTSTYLING, 50000);
    editor.item.send(SCI_SETSTYLING, 4, 1);
    editor.item.send(SCI_GOTOPOS, 50000);
    const Recording_collector r = editor.paint();
    bool restyled = false;
    for (const Report& report : r.of("run"))
        restyled = restyled || (report.style == 1 && report.text == "xxxx");
    EXPECT_TRUE(restyled) << "the four restyled characters are drawn in their new style";
}

// Inside a long run of plain letters the runs still end at a shown control
// character, a style change and the edges of the selection.
TEST(LongLineLayout, ALongPlainRunBreaksWhereItsDrawingChanges)
{
    Painting_editor editor(QSizeF(400, 6000));
    editor.item.send(SCI_SETWRAPMODE, SC_WRAP_CHAR);
    editor.item.send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_TEXT, 0xFF0000FF);
    std::string line(3000, 'x');
    line[700] = '\x01';
    editor.set_text(line.c_str());
    editor.item.send(SCI_STARTSTYLING, 1500);
    editor.item.send(SCI_SETSTYLING, 4, 1);
    editor.item.send(SCI_SETSEL, 2000, 2010);
    const Recording_collector r = editor.paint();
    // Where each drawn run starts, counting a shown character as its one byte.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    bool shownControl = false;
    for (const Report& report : r.of("run")) {
        starts.push_back(at);
        const bool blob = report.flag > 0;
        shownControl = shownControl || (blob && at == 700);
        at += blob ? 1 : report.text.size();
    }
    EXPECT_TRUE(shownControl) << "the control character is drawn as its own blob";
    for (const std::size_t edge : { 700, 701, 1500, 1504, 2000, 2010 })
        EXPECT_NE(std::find(starts.begin(), starts.end(), edge), starts.end()) << "no run starts at " << edge;
}

namespace {

// A safe break searched for one byte at a time: after the last break space
// (index 0 aside), else after the last change between punctuation and the rest,
// else before the last character.
std::size_t byteByByteSafeSegment(std::string_view text, bool utf8)
{
    const auto breakSpace = [](char ch) { return ch >= 0 && ch <= ' '; };
    const auto punctuation = [](char ch) {
        return (ch >= 0x21 && ch <= 0x2F) || (ch >= 0x3A && ch <= 0x40) || (ch >= 0x5B && ch <= 0x60)
            || (ch >= 0x7B && ch <= 0x7E);
    };
    for (std::size_t i = text.size() - 1; i > 0; --i)
        if (breakSpace(text[i]))
            return i;
    const bool last = punctuation(text.back());
    for (std::size_t i = text.size() - 1; i-- > 0;)
        if (punctuation(text[i]) != last)
            return i + 1;
    std::size_t end = text.size() - 1;
    for (int trail = 0; utf8 && trail < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++trail)
        --end;
    return end;
}

} // namespace

// The search for a safe break in a long run tests eight bytes at once and
// finds the break the one-byte search finds: every byte at each range's edge,
// at every place in a subdivision, alone or among others.
TEST(LongLineLayout, SafeBreaksAreFoundAsByOneByteSearch)
{
    const std::string edges { '\x00', '\x09', '\x1F', ' ', '!', '/', '0', '9', ':', '@', 'A', 'Z', '[', '`', 'a',
        'z', '{', '~', '\x7F', '\x80', '\xA9', '\xBF', '\xC3', '\xFF' };
    std::vector<std::string> texts;
    for (const char filler : { 'x', '.', '\xA9' }) {
        for (std::size_t length : { 2, 7, 8, 9, 17, 100 }) {
            texts.push_back(std::string(length, filler));
            for (std::size_t at = 0; at < length; ++at)
                for (const char edge : edges) {
                    std::string text(length, filler);
                    text[at] = edge;
                    texts.push_back(text);
                }
        }
    }
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        std::string text(100, 'x');
        for (char& ch : text) {
            seed = seed * 1664525u + 1013904223u;
            if ((seed >> 24) < 24)
                ch = edges[(seed >> 8) % edges.size()];
        }
        texts.push_back(text);
    }
    for (const int codePage : { 0, SC_CP_UTF8 }) {
        Scintilla::Internal::Document document(Scintilla::DocumentOption::Default);
        document.SetDBCSCodePage(codePage);
        for (const std::string& text : texts) {
            ASSERT_EQ(document.SafeSegment(text), byteByByteSafeSegment(text, codePage == SC_CP_UTF8))
                << "code page " << codePage << ", text of " << text.size() << " bytes: " << ::testing::PrintToString(text);
        }
    }
}

namespace {

using Scintilla::Internal::LineLayout;
using Scintilla::Internal::Point;
using Scintilla::Internal::PointEnd;

// The point of a position found by walking every sub-line from the first.
Point pointByWalkingEverySubLine(const LineLayout& ll, int posInLine, int lineHeight, PointEnd pe)
{
    Point pt;
    if (posInLine > ll.maxLineLength)
        pt.x = ll.positions[ll.maxLineLength] - ll.positions[ll.LineStart(ll.lines)];
    for (int subLine = 0; subLine < ll.lines; subLine++) {
        const auto range = ll.SubLineRange(subLine, LineLayout::Scope::visibleOnly);
        if (posInLine < range.start)
            break;
        pt.y = static_cast<double>(subLine * lineHeight);
        if (posInLine <= range.end) {
            pt.x = ll.positions[posInLine] - ll.positions[range.start] + (range.start != 0 ? ll.wrapIndent : 0);
            if (pe == PointEnd::subLineEnd || pe == PointEnd::endEither)
                break;
        } else if ((pe == PointEnd::lineEnd || pe == PointEnd::endEither) && subLine == ll.lines - 1) {
            pt.x = ll.positions[ll.numCharsInLine] - ll.positions[range.start]
                + (range.start != 0 ? ll.wrapIndent : 0);
        }
    }
    return pt;
}

} // namespace

// A point in a line wrapped into many sub-lines is looked up by halving, and
// lands where the walk over every sub-line lands: at each sub-line's edges,
// past the line's visible end and past its end, for each kind of end.
TEST(LongLineLayout, APointInAWrappedLineIsWhereTheWalkFindsIt)
{
    std::uint32_t seed = 99;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int round = 0; round < 40; ++round) {
        const int length = 1 + static_cast<int>(next(400));
        LineLayout ll(0, length + 4);
        ll.numCharsInLine = length;
        ll.numCharsBeforeEOL = length - static_cast<int>(next(3) % std::uint32_t(length));
        ll.wrapIndent = next(2) * 13.0;
        ll.positions[0] = 0;
        for (int i = 1; i <= length + 4; ++i)
            ll.positions[i] = ll.positions[i - 1] + 5.0 + next(4);
        // Sub-line starts rising, now and then twice the same.
        ll.lines = 0;
        for (int start = static_cast<int>(next(6)) + 1; start < length; start += static_cast<int>(next(12)))
            ll.AddLineStart(start);
        ll.lines++;
        for (int pos = 0; pos <= length + 3; ++pos) {
            for (const PointEnd pe : { PointEnd::start, PointEnd::lineEnd, PointEnd::subLineEnd, PointEnd::endEither }) {
                const Point expected = pointByWalkingEverySubLine(ll, pos, 17, pe);
                const Point found = ll.PointFromPosition(pos, 17, pe);
                ASSERT_TRUE(found.x == expected.x && found.y == expected.y)
                    << "round " << round << ", " << ll.lines << " sub-lines, position " << pos << ", end kind "
                    << static_cast<int>(pe) << ": found (" << found.x << ", " << found.y << "), walked to ("
                    << expected.x << ", " << expected.y << ")";
            }
        }
    }
}

// An editor not laid out yet has no room for text and wraps nothing at a
// made-up width; the size it gets then wraps the line to that width, and a
// view shrunk to nothing keeps its lines until it has room again.
TEST(LongLineLayout, AViewWithoutRoomWrapsOnlyOnceItHasIt)
{
    Painting_editor editor(QSizeF(0, 0));
    editor.item.send(SCI_SETWRAPMODE, SC_WRAP_CHAR);
    const std::string text = std::string(3000, 'x') + "\nend";
    editor.set_text(text.c_str());
    // The display lines the long line takes: where the next line shows.
    const auto wrappedInto = [&editor] {
        editor.item.send(SCI_ENSUREVISIBLE, 1);
        QCoreApplication::processEvents();
        return editor.item.send(SCI_VISIBLEFROMDOCLINE, 1);
    };
    EXPECT_EQ(wrappedInto(), 1) << "wrapped without room";

    editor.item.setSize(QSizeF(400, 600));
    const auto wide = wrappedInto();
    const double perSubLine = 400.0 / editor.item.send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<sptr_t>("x"));
    EXPECT_NEAR(double(wide), 3000.0 / perSubLine, 0.1 * 3000.0 / perSubLine) << "about a 400-pixel width";

    editor.item.setSize(QSizeF(200, 600));
    const auto narrow = wrappedInto();
    EXPECT_NEAR(double(narrow), 2.0 * double(wide), 0.1 * double(wide)) << "about a 200-pixel width";

    editor.item.setSize(QSizeF(0, 600));
    EXPECT_EQ(wrappedInto(), narrow) << "no room: kept as it was";
    editor.item.setSize(QSizeF(400, 600));
    EXPECT_EQ(wrappedInto(), wide) << "room again: wrapped to it";
}
