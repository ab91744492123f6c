/*
 * Checks what the margins report while a view is painted: line numbers, fold levels and marker
 * symbols. A test sets up margins and markers through Scintilla messages, paints into a collector
 * and inspects the recorded "number" or "marker" entries in paint order. `Painting_editor` closes
 * margin 1 when it is built, so a test that needs that margin gives it a width again.
 */
#include "Recording_collector.h"

#include <gtest/gtest.h>

using vorlane::test::Painting_editor;
using vorlane::test::Recording_collector;

TEST(MarginReports, LineNumbersOncePerDocumentLine)
{
    Painting_editor editor(QSizeF(200, 300));
    editor.item.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    editor.item.send(SCI_SETMARGINWIDTHN, 0, 30);
    editor.set_text("short\nword word word word word word word word word word word\nend");
    editor.item.send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    const Recording_collector r = editor.paint();
    ASSERT_GT(r.count("line"), 3u) << "the second line wraps";
    // Continuation rows of the wrapped line emit a "line" each but no "number", so more than three
    // rows still give exactly three numbers.
    const auto numbers = r.of("number");
    ASSERT_EQ(numbers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].text, std::to_string(i + 1));
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].line, i);
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].style, STYLE_LINENUMBER);
        EXPECT_EQ(numbers[static_cast<std::size_t>(i)].rect.right, 30.0f) << "right-justified in the column";
    }
    // Numbers count as content: a collector that answers false to `collects_content` gets none.
    EXPECT_EQ(editor.paint(false).count("number"), 0u);
}

TEST(MarginReports, FoldLevelNumbersReplaceLineNumbers)
{
    Painting_editor editor;
    editor.item.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    editor.item.send(SCI_SETMARGINWIDTHN, 0, 80);
    editor.set_text("a\nb");
    editor.item.send(SCI_SETFOLDLEVEL, 0, 0x400 | SC_FOLDLEVELHEADERFLAG);
    editor.item.send(SCI_SETFOLDFLAGS, SC_FOLDFLAG_LEVELNUMBERS);
    const auto numbers = editor.paint().of("number");
    ASSERT_FALSE(numbers.empty());
    // `H` stands for the header flag and `_` for the absent white flag; 400 is the level in hex
    // and 000 the upper 16 bits of the value.
    EXPECT_EQ(numbers[0].text, "H_ 400 000");
}

TEST(MarginReports, BarMarkersKnowTheirPartsAndMasksHoldOthersBack)
{
    Painting_editor editor;
    editor.item.send(SCI_SETMARGINTYPEN, 1, SC_MARGIN_SYMBOL);
    editor.item.send(SCI_SETMARGINWIDTHN, 1, 16);
    editor.item.send(SCI_SETMARGINMASKN, 1, (1 << 2) | (1 << 3));
    editor.item.send(SCI_MARKERDEFINE, 2, SC_MARK_BAR);
    editor.item.send(SCI_MARKERDEFINE, 3, SC_MARK_CIRCLE);
    editor.item.send(SCI_MARKERDEFINE, 1, SC_MARK_BOOKMARK);
    editor.set_text("a\nb\nc\nd");
    for (int line = 0; line < 3; ++line)
        editor.item.send(SCI_MARKERADD, static_cast<Scintilla::uptr_t>(line), 2);
    editor.item.send(SCI_MARKERADD, 1, 3);
    editor.item.send(SCI_MARKERADD, 3, 1); // outside the mask
    const Recording_collector r = editor.paint();
    const auto markers = r.of("marker");
    ASSERT_EQ(markers.size(), 4u);
    // Line 1 reports the bar before the circle.
    EXPECT_EQ(markers[0].flag, 2);
    EXPECT_EQ(markers[0].sub, 1) << "head";
    EXPECT_EQ(markers[1].flag, 2);
    EXPECT_EQ(markers[1].sub, 2) << "body";
    EXPECT_EQ(markers[2].flag, 3);
    EXPECT_EQ(markers[2].line, 1);
    EXPECT_EQ(markers[2].sub, 0);
    EXPECT_EQ(markers[3].sub, 3) << "tail";
    for (const auto& m : markers) {
        EXPECT_EQ(m.kind, SC_MARGIN_SYMBOL);
        EXPECT_NE(m.flag, 1) << "marker 1 is not in the margin's mask";
    }

    // With the mask including it, the bookmark is reported as a plain marker.
    editor.item.send(SCI_SETMARGINMASKN, 1, 1 << 1);
    const auto bookmark = editor.paint().of("marker");
    ASSERT_EQ(bookmark.size(), 1u);
    EXPECT_EQ(bookmark[0].flag, 1);
    EXPECT_EQ(bookmark[0].style, SC_MARK_BOOKMARK);
    EXPECT_EQ(bookmark[0].sub, 0);
    EXPECT_EQ(bookmark[0].line, 3);
}

TEST(MarginReports, AMarginOfWidthZeroReportsNothing)
{
    Painting_editor editor;
    editor.item.send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    editor.item.send(SCI_SETMARGINWIDTHN, 0, 0);
    editor.set_text("a\nb");
    // Content collecting is on by default, so the zero comes from the width alone.
    EXPECT_EQ(editor.paint().count("number"), 0u);
}
