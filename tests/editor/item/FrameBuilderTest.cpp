#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/render/Render_frame_builder.h"

#include <QSignalSpy>

using namespace Scintilla::Internal;
using vorlane::test::Editor_window;

TEST(FrameBuilder, AnItemWithoutSizeGivesAnEmptyFrame)
{
    Editor_window<> w(QSizeF(0, 0));
    w.set_text("abc\ndef\n");
    Render_frame frame;
    frame.lines.resize(3);
    build_render_frame(*w.item->core_adapter(), frame, true, true, false);
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.carets.empty());
    EXPECT_TRUE(frame.text_area.isNull());
    EXPECT_TRUE(frame.margin_area.isNull());
}

TEST(FrameBuilder, AreasSplitTheClientAtTheMargins)
{
    Editor_window<> w(QSizeF(400, 300));
    w.item->send(SCI_SETMARGINWIDTHN, 0, 30);
    w.item->send(SCI_SETMARGINWIDTHN, 1, 16);
    Render_frame frame;
    build_render_frame(*w.item->core_adapter(), frame, true, false, false);
    w.frame();
    build_render_frame(*w.item->core_adapter(), frame, true, false, false);
    const double text_left = 46 + w.item->send(SCI_GETMARGINLEFT);
    EXPECT_EQ(frame.text_area.left(), text_left);
    EXPECT_EQ(frame.margin_area, QRectF(0, 0, text_left, 300));
    EXPECT_EQ(frame.text_area.bottom(), 300);
}

TEST(FrameBuilder, StylesAreResolvedOnceAndClamped)
{
    Editor_window<> w;
    auto* item = w.item;
    item->send(SCI_STYLESETFORE, 0, 0x0000FF);
    item->send(SCI_STYLESETFORE, 255, 0x00FF00);
    item->send(SCI_STYLESETUNDERLINE, 255, 1);
    item->send(SCI_STYLESETBOLD, 255, 1);
    item->sends(SCI_STYLESETFONT, 255, "DejaVu Sans Mono");
    w.frame();
    Render_frame frame;
    Render_frame_builder builder(frame, true, item->core_adapter()->view_style());
    EXPECT_EQ(builder.style(-7).fore, QColor(255, 0, 0));
    EXPECT_EQ(builder.style(300).fore, QColor(0, 255, 0));
    EXPECT_EQ(&builder.style(300), &builder.style(255));
    EXPECT_FALSE(builder.style(255).font.underline()) << "fonts come without underline";
    EXPECT_EQ(builder.style(255).font.weight(), QFont::Bold);

    // Runs belong to an open line; without one they are dropped.
    Text_run_report run;
    run.text = "ab";
    run.style = 300;
    builder.add_text_run(run);
    EXPECT_TRUE(frame.lines.empty());
    Line_report line;
    line.line = 4;
    line.rect = { 10, 20, 5, 40 };
    builder.begin_line(line);
    run.fore = ColourRGBA(1, 2, 3, 4);
    builder.add_text_run(run);
    builder.end_line();
    builder.add_text_run(run);
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.lines[0].rect, QRectF(5, 20, 5, 20)) << "rectangles are normalised";
    ASSERT_EQ(frame.lines[0].runs.size(), 1u);
    EXPECT_EQ(frame.lines[0].runs[0].text, QStringLiteral("ab"));
    EXPECT_EQ(frame.lines[0].runs[0].fore, QColor(1, 2, 3, 4));
    EXPECT_EQ(frame.lines[0].runs[0].style, 300);
    EXPECT_EQ(frame.lines[0].runs[0].font.weight(), QFont::Bold);
}

TEST(FrameBuilder, TheScrollWidthFollowsTheWidestLineAndPullsTheViewBack)
{
    Editor_window<> w(QSizeF(300, 200));
    auto* item = w.item;
    auto& core = *item->core_adapter();
    const QByteArray long_line(400, 'W');
    item->sends(SCI_SETTEXT, 0, ("short\n" + long_line + "\nend").constData());
    w.frame();
    const int widest = static_cast<int>(item->sends(SCI_TEXTWIDTH, 0, long_line.constData()));
    EXPECT_GE(item->send(SCI_GETSCROLLWIDTH), widest - 1);

    item->send(SCI_SETXOFFSET, static_cast<Scintilla::uptr_t>(item->horizontalScrollMax()));
    w.frame();
    ASSERT_GT(item->send(SCI_GETXOFFSET), 0);

    // Deleting the long line shrinks the width to the text area and pulls back.
    QSignalSpy scrolled(item, &ScintillaQuick_item::horizontalScrolled);
    const auto start = item->send(SCI_POSITIONFROMLINE, 1);
    item->send(SCI_DELETERANGE, static_cast<Scintilla::uptr_t>(start), long_line.size() + 1);
    Render_frame frame;
    build_render_frame(core, frame, true, false, false);
    const int text_width = static_cast<int>(core.text_rectangle().Width());
    EXPECT_EQ(item->send(SCI_GETSCROLLWIDTH), text_width);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 0);
    EXPECT_EQ(scrolled.count(), 1);
}

TEST(FrameBuilder, OverlayBuildsLeaveTheContentListsEmpty)
{
    Editor_window<> w(QSizeF(400, 200));
    auto* item = w.item;
    item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    item->send(SCI_SETMARGINWIDTHN, 0, 30);
    item->sends(SCI_SETTEXT, 0, "alpha beta\n\tgamma\ndelta");
    item->send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FFFF);
    item->send(SCI_SETSEL, 2, 8);
    item->send(SCI_SETINDICATORCURRENT, 8);
    item->send(SCI_INDICATORFILLRANGE, 0, 4);
    item->send(SCI_SETFOCUS, 1);
    w.frame();
    auto& core = *item->core_adapter();

    Render_frame full;
    build_render_frame(core, full, true, false, false);
    EXPECT_EQ(full.lines.size(), 3u);
    EXPECT_EQ(full.margin_texts.size(), 3u);
    EXPECT_FALSE(full.whitespace_marks.empty());
    ASSERT_FALSE(full.lines[0].runs.empty());
    EXPECT_EQ(full.lines[0].runs[0].font.family(), QFont(fixed_font_family()).family());

    Render_frame overlay;
    build_render_frame(core, overlay, false, false, false);
    EXPECT_TRUE(overlay.lines.empty());
    EXPECT_TRUE(overlay.margin_texts.empty());
    EXPECT_TRUE(overlay.whitespace_marks.empty());
    EXPECT_TRUE(overlay.markers.empty());
    EXPECT_EQ(overlay.carets.size(), full.carets.size());
    EXPECT_EQ(overlay.selection_fills.size(), full.selection_fills.size());
    EXPECT_EQ(overlay.indicators.size(), full.indicators.size());
    EXPECT_EQ(overlay.bands.size(), full.bands.size());
    EXPECT_EQ(overlay.fills.size(), full.fills.size());
    EXPECT_EQ(overlay.carets.size(), 1u);
    EXPECT_EQ(overlay.bands.size(), 1u);
    EXPECT_FALSE(overlay.selection_fills.empty());
}
