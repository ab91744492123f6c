/*
 * Builds render frames from a real editor item in a window and checks the primitive lists that
 * come out. Most tests set the item up through Scintilla messages, run the window's frame, then
 * call build_render_frame on the core adapter and inspect the Render_frame it filled. One test
 * drives Render_frame_builder by hand, feeding it reports in the order begin_line, add_text_run,
 * end_line. The third argument of build_render_frame decides whether content such as lines and
 * margin texts is built, or just the overlays.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/platform/Font_and_character_set.h"
#include "editor/render/Render_frame_builder.h"

#include <QFontInfo>
#include <QSignalSpy>

#include <algorithm>

using namespace Scintilla::Internal;
using vorlane::test::Editor_window;

// A build for an item of zero size still has to reset the frame it is given, since the same frame
// object can be passed in again with old contents.
TEST(FrameBuilder, AnItemWithoutSizeGivesAnEmptyFrame)
{
    Editor_window<> w(QSizeF(0, 0));
    w.set_text("abc\ndef\n");
    Render_frame frame;
    // Three stale lines go in first. With a fresh frame the emptiness checks below would pass even
    // if the build returned without touching it.
    frame.lines.resize(3);
    build_render_frame(*w.item->core_adapter(), frame, true, true, false);
    EXPECT_TRUE(frame.lines.empty());
    EXPECT_TRUE(frame.carets.empty());
    EXPECT_TRUE(frame.text_area.isNull());
    EXPECT_TRUE(frame.margin_area.isNull());
}

// The text area begins after the margins plus the left text padding, and that padding counts as
// part of the margin area.
TEST(FrameBuilder, AreasSplitTheClientAtTheMargins)
{
    Editor_window<> w(QSizeF(400, 300));
    w.item->send(SCI_SETMARGINWIDTHN, 0, 30);
    w.item->send(SCI_SETMARGINWIDTHN, 1, 16);
    Render_frame frame;
    build_render_frame(*w.item->core_adapter(), frame, true, false, false);
    w.frame();
    // The same frame object is filled a second time after the window has run a frame, so the
    // checks below read the result of a refill.
    build_render_frame(*w.item->core_adapter(), frame, true, false, false);
    // 46 is the sum of the two margin widths set above, 30 + 16. The padding is asked from the
    // item, so a change of its default does not break the test.
    const double text_left = 46 + w.item->send(SCI_GETMARGINLEFT);
    EXPECT_EQ(frame.text_area.left(), text_left);
    EXPECT_EQ(frame.margin_area, QRectF(0, 0, text_left, 300));
    EXPECT_EQ(frame.text_area.bottom(), 300);
}

TEST(FrameBuilder, StylesAreResolvedOnceAndClamped)
{
    Editor_window<> w;
    auto* item = w.item;
    // Scintilla colours are written as 0xBBGGRR: 0x0000FF is red and comes back as QColor(255, 0,
    // 0). Styles 0 and 255 are given different colours because they are the two ends that
    // out-of-range numbers are clamped to.
    item->send(SCI_STYLESETFORE, 0, 0x0000FF);
    item->send(SCI_STYLESETFORE, 255, 0x00FF00);
    item->send(SCI_STYLESETUNDERLINE, 255, 1);
    item->send(SCI_STYLESETBOLD, 255, 1);
    item->sends(SCI_STYLESETFONT, 255, "DejaVu Sans Mono");
    w.frame();
    Render_frame frame;
    Render_frame_builder builder(frame, true, item->core_adapter()->view_style());
    // -7 is clamped up to style 0, which is red, and 300 down to style 255, which is green.
    EXPECT_EQ(builder.style(-7).fore, QColor(255, 0, 0));
    EXPECT_EQ(builder.style(300).fore, QColor(0, 255, 0));
    // Comparing addresses, not values, shows that both numbers lead to one stored entry instead of
    // two equal copies.
    EXPECT_EQ(&builder.style(300), &builder.style(255));
    EXPECT_FALSE(builder.style(255).font.underline()) << "fonts come without underline";
    EXPECT_EQ(builder.style(255).font.weight(), QFont::Bold);

    // Runs belong to an open line; without one they are dropped.
    Text_run_report run;
    run.text = "ab";
    // 300 lies beyond the last style on purpose. The run keeps this number as reported, while its
    // font is looked up through the clamped style, which is why the last checks expect both 300
    // and the bold font of style 255.
    run.style = 300;
    builder.add_text_run(run);
    EXPECT_TRUE(frame.lines.empty());
    Line_report line;
    line.line = 4;
    // The edges are left 10, top 20, right 5, bottom 40, so left and right are swapped.
    // Normalising gives x 5, y 20, width 10 - 5 = 5 and height 40 - 20 = 20.
    line.rect = { 10, 20, 5, 40 };
    builder.begin_line(line);
    run.fore = ColourRGBA(1, 2, 3, 4);
    builder.add_text_run(run);
    builder.end_line();
    // This third attempt comes after the line was closed, so the single run counted below is the
    // one added between begin_line and end_line.
    builder.add_text_run(run);
    ASSERT_EQ(frame.lines.size(), 1u);
    EXPECT_EQ(frame.lines[0].rect, QRectF(5, 20, 5, 20)) << "rectangles are normalised";
    ASSERT_EQ(frame.lines[0].runs.size(), 1u);
    EXPECT_EQ(frame.lines[0].runs[0].text, QStringLiteral("ab"));
    EXPECT_EQ(frame.lines[0].runs[0].fore, QColor(1, 2, 3, 4));
    EXPECT_EQ(frame.lines[0].runs[0].style, 300);
    EXPECT_EQ(frame.lines[0].runs[0].font.weight(), QFont::Bold);
}

// A frame build also maintains the scroll range: when the widest line disappears, the scroll width
// drops and an offset that has become too large is brought back, with a signal.
TEST(FrameBuilder, TheScrollWidthFollowsTheWidestLineAndPullsTheViewBack)
{
    Editor_window<> w(QSizeF(300, 200));
    auto* item = w.item;
    auto& core = *item->core_adapter();
    // 400 wide letters make the line far wider than the 300 pixel window, so there is something to
    // scroll.
    const QByteArray long_line(400, 'W');
    item->sends(SCI_SETTEXT, 0, ("short\n" + long_line + "\nend").constData());
    w.frame();
    const int widest = static_cast<int>(item->sends(SCI_TEXTWIDTH, 0, long_line.constData()));
    // One pixel of slack is left because the measured width is a whole number and the scroll width
    // need not be rounded the same way.
    EXPECT_GE(item->send(SCI_GETSCROLLWIDTH), widest - 1);

    item->send(SCI_SETXOFFSET, static_cast<Scintilla::uptr_t>(item->horizontalScrollMax()));
    w.frame();
    // Without a real offset at this point, the later check for offset 0 would prove nothing.
    ASSERT_GT(item->send(SCI_GETXOFFSET), 0);

    // Deleting the long line shrinks the width to the text area and pulls back.
    QSignalSpy scrolled(item, &ScintillaQuick_item::horizontalScrolled);
    const auto start = item->send(SCI_POSITIONFROMLINE, 1);
    // The extra byte removes the newline as well, 401 bytes in total, which leaves "short\nend".
    item->send(SCI_DELETERANGE, static_cast<Scintilla::uptr_t>(start), long_line.size() + 1);
    Render_frame frame;
    // The build is called directly, without running the window's frame first. Width, offset and
    // signal must all be up to date once it returns.
    build_render_frame(core, frame, true, false, false);
    const int text_width = static_cast<int>(core.text_rectangle().Width());
    EXPECT_EQ(item->send(SCI_GETSCROLLWIDTH), text_width);
    EXPECT_EQ(item->send(SCI_GETXOFFSET), 0);
    EXPECT_EQ(scrolled.count(), 1);
}

// The document is given something for many kinds of primitive, then built twice from the same
// state: once in full and once as overlays. The overlay build must skip the content lists and
// still yield as many overlay primitives as the full one.
TEST(FrameBuilder, OverlayBuildsLeaveTheContentListsEmpty)
{
    Editor_window<> w(QSizeF(400, 200));
    auto* item = w.item;
    item->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    item->send(SCI_SETMARGINWIDTHN, 0, 30);
    item->sends(SCI_SETTEXT, 0, "alpha beta\n\tgamma\ndelta");
    item->send(SCI_SETVIEWWS, SCWS_VISIBLEALWAYS);
    item->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFF00FFFF);
    // Positions 2 to 8 cover "pha be" on the first line, and the indicator below covers "alph".
    // Selection and indicator therefore both fall on the line that carries the caret.
    item->send(SCI_SETSEL, 2, 8);
    item->send(SCI_SETINDICATORCURRENT, 8);
    item->send(SCI_INDICATORFILLRANGE, 0, 4);
    // Focus is set by message, so the single caret expected below does not depend on the window
    // system activating the test window.
    item->send(SCI_SETFOCUS, 1);
    w.frame();
    auto& core = *item->core_adapter();

    Render_frame full;
    build_render_frame(core, full, true, false, false);
    EXPECT_EQ(full.lines.size(), 3u);
    EXPECT_EQ(full.margin_texts.size(), 3u);
    EXPECT_FALSE(full.whitespace_marks.empty());
    // A fatal check is used wherever the next statement indexes into the list, since a plain
    // expectation would go on and read past its end.
    ASSERT_FALSE(full.lines[0].runs.empty());
    EXPECT_EQ(full.lines[0].runs[0].font.family(), QFont(fixed_font_family()).family());

    Render_frame overlay;
    build_render_frame(core, overlay, false, false, false);
    EXPECT_TRUE(overlay.lines.empty());
    EXPECT_TRUE(overlay.margin_texts.empty());
    EXPECT_TRUE(overlay.whitespace_marks.empty());
    EXPECT_TRUE(overlay.markers.empty());
    // Equal sizes alone would also hold for two empty lists, so the checks at the end add absolute
    // values for the carets, the bands and the selection.
    EXPECT_EQ(overlay.carets.size(), full.carets.size());
    EXPECT_EQ(overlay.selection_fills.size(), full.selection_fills.size());
    EXPECT_EQ(overlay.indicators.size(), full.indicators.size());
    EXPECT_EQ(overlay.bands.size(), full.bands.size());
    EXPECT_EQ(overlay.fills.size(), full.fills.size());
    EXPECT_EQ(overlay.carets.size(), 1u);
    EXPECT_EQ(overlay.bands.size(), 1u);
    EXPECT_FALSE(overlay.selection_fills.empty());
}

// Fold display texts, end-of-line annotations, annotation lines, style
// underlines and indentation guides of a real paint become their primitives,
// with the fonts and colours of their styles.
TEST(FrameBuilder, BoxedTextsUnderlinesAndGuidesKeepTheirStylesAndPlaces)
{
    Editor_window<> w(QSizeF(500, 300));
    ScintillaQuick_item* item = w.item;
    w.set_text("header\nbody\nafter\n\t\tindented");
    // Sets up one style with its own foreground, which later ties a primitive to the style it came
    // from. The underline is switched on each time, so the checks that fonts carry none have
    // something to disprove.
    const auto style = [item](int number, int fore, int back, const char* family) {
        item->send(SCI_STYLESETFORE, static_cast<Scintilla::uptr_t>(number), fore);
        item->send(SCI_STYLESETBACK, static_cast<Scintilla::uptr_t>(number), back);
        item->sends(SCI_STYLESETFONT, static_cast<Scintilla::uptr_t>(number), family);
        item->send(SCI_STYLESETUNDERLINE, static_cast<Scintilla::uptr_t>(number), 1);
    };
    style(STYLE_FOLDDISPLAYTEXT, 0x0000FF, 0xFFFF00, "DejaVu Serif");
    style(40, 0x00FF00, 0x202020, "DejaVu Sans");
    style(41, 0xFF0000, 0xE0E0E0, "DejaVu Serif");
    // In 0xBBGGRR order 0x008080 has red 0x80, green 0x80 and blue 0, which is the QColor(128,
    // 128, 0) searched for among the underlines.
    style(1, 0x008080, 0xFFFFFF, "DejaVu Sans Mono");
    item->send(SCI_SETFOLDLEVEL, 0, SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG);
    item->send(SCI_SETFOLDLEVEL, 1, SC_FOLDLEVELBASE + 1);
    item->send(SCI_SETFOLDLEVEL, 2, SC_FOLDLEVELBASE);
    item->send(SCI_SETFOLDLEVEL, 3, SC_FOLDLEVELBASE);
    item->send(SCI_FOLDDISPLAYTEXTSETSTYLE, SC_FOLDDISPLAYTEXT_BOXED);
    item->sends(SCI_TOGGLEFOLDSHOWTEXT, 0, "...");
    item->sends(SCI_EOLANNOTATIONSETTEXT, 0, "note");
    item->send(SCI_EOLANNOTATIONSETSTYLE, 0, 40);
    item->send(SCI_EOLANNOTATIONSETVISIBLE, EOLANNOTATION_BOXED);
    item->sends(SCI_ANNOTATIONSETTEXT, 2, "first\nsecond");
    item->send(SCI_ANNOTATIONSETSTYLE, 2, 41);
    item->send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_BOXED);
    item->send(SCI_STARTSTYLING, static_cast<Scintilla::uptr_t>(item->send(SCI_POSITIONFROMLINE, 2)));
    item->send(SCI_SETSTYLING, 5, 1);
    item->send(SCI_SETINDENTATIONGUIDES, SC_IV_REAL);
    // With tabs and indents of 4 columns, the two tabs of the last line reach column 8. Column 4
    // then lies inside real indentation, where a guide can be drawn and highlighted.
    item->send(SCI_SETTABWIDTH, 4);
    item->send(SCI_SETINDENT, 4);
    item->send(SCI_SETHIGHLIGHTGUIDE, 4);
    // A brace pair around the indented line lets its guide show highlighted.
    item->send(SCI_BRACEHIGHLIGHT, static_cast<Scintilla::uptr_t>(item->send(SCI_GETLINEENDPOSITION, 2)),
        item->send(SCI_POSITIONFROMLINE, 3) + 2);
    w.frame();
    Render_frame frame;
    build_render_frame(*item->core_adapter(), frame, true, false, false);
    // QFontInfo reports the family that was really chosen, not the one asked for. The family
    // checks thus need the DejaVu fonts to be installed where the test runs.
    const auto family_of = [](const QFont& font) { return QFontInfo(font).family(); };

    ASSERT_EQ(frame.fold_texts.size(), 1u);
    const Fold_text_primitive& fold = frame.fold_texts[0];
    EXPECT_EQ(fold.text, QStringLiteral("..."));
    EXPECT_EQ(fold.line, 0);
    EXPECT_EQ(fold.style, STYLE_FOLDDISPLAYTEXT);
    EXPECT_NE(fold.display_style, 0) << "boxed";
    EXPECT_EQ(fold.fore, QColor(255, 0, 0));
    EXPECT_EQ(fold.x, fold.rect.left());
    EXPECT_EQ(fold.top, fold.rect.top());
    EXPECT_EQ(family_of(fold.font), QStringLiteral("DejaVu Serif"));
    EXPECT_FALSE(fold.font.underline());

    ASSERT_EQ(frame.eol_annotations.size(), 1u);
    const Eol_annotation_primitive& eol = frame.eol_annotations[0];
    EXPECT_EQ(eol.text, QStringLiteral("note"));
    EXPECT_EQ(eol.line, 0);
    EXPECT_EQ(eol.style, 40);
    EXPECT_EQ(eol.visible_mode, EOLANNOTATION_BOXED);
    EXPECT_EQ(eol.fore, QColor(0, 255, 0));
    EXPECT_EQ(eol.back, QColor(0x20, 0x20, 0x20));
    // The text may start at the box's left edge or further in, but must start before its right
    // edge.
    EXPECT_GE(eol.x, eol.rect.left());
    EXPECT_LT(eol.x, eol.rect.right());
    EXPECT_GT(eol.rect.left(), fold.rect.right()) << "after the fold text";
    EXPECT_EQ(family_of(eol.font), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(eol.font.underline());

    ASSERT_EQ(frame.annotations.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Annotation_primitive& a = frame.annotations[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.text, i == 0 ? QStringLiteral("first") : QStringLiteral("second"));
        EXPECT_EQ(a.line, 2);
        EXPECT_EQ(a.annotation_line, i);
        EXPECT_EQ(a.style, 41);
        EXPECT_NE(a.boxed, 0);
        EXPECT_EQ(a.fore, QColor(0, 0, 255));
        EXPECT_EQ(a.back, QColor(0xE0, 0xE0, 0xE0));
        EXPECT_EQ(family_of(a.font), QStringLiteral("DejaVu Serif"));
    }
    EXPECT_LT(frame.annotations[0].rect.bottom(), frame.annotations[1].rect.bottom());

    // The underlined style's run has its underline; other texts' underlines are drawn as boxes instead.
    const auto underline = std::find_if(frame.underlines.begin(), frame.underlines.end(),
        [](const Underline_primitive& u) { return u.colour == QColor(128, 128, 0); });
    // The iterator is dereferenced next, so a failed search has to stop the test here.
    ASSERT_NE(underline, frame.underlines.end());
    EXPECT_EQ(underline->kind, 1) << "a style underline";
    EXPECT_GT(underline->rect.width(), 0);

    ASSERT_FALSE(frame.indent_guides.empty());
    // Four spaces in the default style measure one tab stop, which gives the expected distance of
    // column 4 from the left edge of the text.
    const double tab = static_cast<double>(item->send(SCI_TEXTWIDTH, STYLE_DEFAULT,
        reinterpret_cast<Scintilla::sptr_t>("    ")));
    // The position check in the loop runs just for highlighted guides. This flag makes the test
    // fail when there is none, where the loop alone would pass.
    bool highlighted = false;
    for (const Indent_guide_primitive& guide : frame.indent_guides) {
        EXPECT_GE(guide.x, frame.text_area.left());
        EXPECT_LT(guide.top, guide.bottom);
        if (guide.highlight) {
            highlighted = true;
            EXPECT_NEAR(guide.x, frame.text_area.left() + tab, 1.5) << "the highlighted column";
        }
    }
    EXPECT_TRUE(highlighted);
}

// A control character of a real paint becomes a boxed run: its mnemonic in a
// box of the style's foreground inside a segment of its background. A plain
// representation is replaced text, unboxed.
TEST(FrameBuilder, ControlCharactersBecomeBoxedRunsAndPlainRepresentationsDoNot)
{
    Editor_window<> w(QSizeF(400, 100));
    ScintillaQuick_item* item = w.item;
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "b" is one: unsplit it would read as \x01b.
    w.set_text("a\x01" "b\x02");
    item->send(SCI_STYLESETFORE, STYLE_DEFAULT, 0x0000FF);
    item->send(SCI_STYLESETBACK, STYLE_DEFAULT, 0xFFFFFF);
    // This copies the default style to the others, so it has to follow the two colour settings or
    // the text would keep its former colours.
    item->send(SCI_STYLECLEARALL);
    item->sends(SCI_SETREPRESENTATION, reinterpret_cast<Scintilla::uptr_t>("\x02"), "#");
    // The plain appearance is given to \x02 alone. \x01 keeps its built-in look, so both forms
    // occur in one line and can be compared.
    item->send(SCI_SETREPRESENTATIONAPPEARANCE, reinterpret_cast<Scintilla::uptr_t>("\x02"),
        SC_REPRESENTATION_PLAIN);
    w.frame();
    Render_frame frame;
    build_render_frame(*item->core_adapter(), frame, true, false, false);
    ASSERT_FALSE(frame.lines.empty());
    const std::vector<Text_run>& runs = frame.lines[0].runs;
    // Finds a run by its shown text and returns the end iterator if there is none, so callers must
    // check the result before using it.
    const auto run_of = [&runs](const QString& text) {
        return std::find_if(runs.begin(), runs.end(), [&text](const Text_run& r) { return r.text == text; });
    };
    const auto blob = run_of(QStringLiteral("SOH"));
    ASSERT_NE(blob, runs.end());
    EXPECT_TRUE(blob->boxed);
    EXPECT_FALSE(blob->inner_box_rect.isEmpty());
    EXPECT_TRUE(blob->segment_rect.contains(blob->inner_box_rect));
    EXPECT_FALSE(blob->box_rect.isEmpty());
    EXPECT_EQ(blob->box, QColor(255, 0, 0)) << "the box in the style's foreground";
    EXPECT_EQ(blob->back, QColor(255, 255, 255)) << "the segment in its background";
    const auto letter = run_of(QStringLiteral("a"));
    ASSERT_NE(letter, runs.end());
    EXPECT_FALSE(letter->boxed);
    // Half a pixel of overlap is allowed for fractional text positions.
    EXPECT_LE(letter->x + letter->width, blob->segment_rect.left() + 0.5) << "the box follows the letter";

    const auto plain = run_of(QStringLiteral("#"));
    ASSERT_NE(plain, runs.end());
    EXPECT_FALSE(plain->boxed);
    // The flag tells that "#" stands in for another character, although the run is drawn like
    // ordinary text.
    EXPECT_TRUE(plain->replaced);
    EXPECT_TRUE(plain->inner_box_rect.isNull());
}
