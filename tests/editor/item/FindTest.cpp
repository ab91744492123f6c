/*
 * Tests find and replace in the editor item at three levels: the search and replace calls, the
 * keys and buttons that lead to them, and the panel as it is laid out and drawn. A test opens its
 * own Editor_window, sets up text and selection, acts, and reads back the selection, the text or a
 * grabbed image. Document positions are byte offsets, so expected values can be counted off the
 * literal text. Pixel tests mostly go through Panel_view, whose image stays as it was until grab()
 * runs again.
 */
#include "EditorWindow.h"

#include "editor/item/Find_panel.h"

#include <QFontMetricsF>
#include <QMetaProperty>
#include <QSGNode>
#include <QSGRectangleNode>
#include <QShortcut>
#include <QSignalSpy>
#include <QtQuick/private/qquickitem_p.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using vorlane::test::Editor_window;

namespace {

// One row is a document, a search and a run of steps on the same item. `expected` needs an entry
// for each character of `steps`, since the loop indexes it by step number without a range check.
struct Find_case {
    const char* name;
    const char* text;
    const char* find;
    int options;
    int anchor;
    int caret;
    // Each step: 'n' findNext, 'p' findPrevious; expected result and selection after it.
    const char* steps;
    std::vector<std::tuple<bool, int, int>> expected;
};

// Sends a press without a release straight to the window, which hands it to the item with active
// focus. sendEvent returns after the key is handled, so the next line of a test can check the
// outcome. Typed characters need `text`; keys such as F3 go without.
void press(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
    const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

// An empty match leaves the caret on itself, so a repeated search has to start beyond it or it
// would stay there. In "a\nb\nc" the line starts are 0, 2 and 4: from caret 0 the steps give 0, 2,
// 4 and then wrap to 0. In "abc" the second step has no other line start to go to, returns false
// and leaves the selection.
TEST(FindModel, FindNextAndPreviousWrapAndStepOverEmptyMatches)
{
    // In the first row the selection 6 to 8 is the last "ab", so the search from 8 finds nothing
    // more and goes on from 0. In the row with both options "Ab" at 0 fails on case and "abc" at 6
    // on the whole word, which leaves 3 to 5 as the one match, found again after a wrap.
    const Find_case cases[] = {
        { "next wraps to the first match", "ab ab ab", "ab", 0, 6, 8, "n", { { true, 0, 2 } } },
        { "a single match is found again", "xx ab xx", "ab", 0, 3, 5, "nn", { { true, 3, 5 }, { true, 3, 5 } } },
        { "no match after the start: no second search", "abc", "zz", 0, 0, 0, "n", { { false, 0, 0 } } },
        { "previous wraps to the last match", "ab ab ab", "ab", 0, 0, 2, "p", { { true, 6, 8 } } },
        { "previous in an empty document", "", "a", 0, 0, 0, "p", { { false, 0, 0 } } },
        { "empty regex matches step to the next line start", "a\nb\nc", "^", SCFIND_REGEXP, 0, 0, "nnnn",
            { { true, 0, 0 }, { true, 2, 2 }, { true, 4, 4 }, { true, 0, 0 } } },
        { "a single line start cannot be stepped over", "abc", "^", SCFIND_REGEXP, 0, 0, "nn",
            { { true, 0, 0 }, { false, 0, 0 } } },
        { "empty regex matches step back to the previous line start", "a\nb\nc", "^", SCFIND_REGEXP, 5, 5, "pppp",
            { { true, 4, 4 }, { true, 2, 2 }, { true, 0, 0 }, { true, 4, 4 } } },
        { "a single line start cannot be stepped over backwards", "abc", "^", SCFIND_REGEXP, 3, 3, "pp",
            { { true, 0, 0 }, { false, 0, 0 } } },
        { "case and whole word options reach the core", "Ab ab abc", "ab", SCFIND_MATCHCASE | SCFIND_WHOLEWORD, 0,
            0, "nn", { { true, 3, 5 }, { true, 3, 5 } } },
        { "empty find text", "abc", "", 0, 1, 1, "np", { { false, 1, 1 }, { false, 1, 1 } } },
    };
    for (const Find_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row, so no empty match remembered from the row before can change
        // its first step.
        Editor_window<> w;
        w.set_text(c.text);
        ScintillaQuick_item* item = w.item;
        item->setFindText(QString::fromUtf8(c.find));
        item->setFindOptions(c.options);
        item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        // The terminating zero of `steps` ends the loop. The steps share one item because stepping
        // over an empty match depends on what the step before found.
        for (std::size_t i = 0; c.steps[i]; ++i) {
            const bool result = c.steps[i] == 'n' ? item->findNext() : item->findPrevious();
            const auto& [ok, start, end] = c.expected[i];
            EXPECT_EQ(result, ok) << "step " << i;
            EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), start) << "step " << i;
            EXPECT_EQ(item->send(SCI_GETSELECTIONEND), end) << "step " << i;
        }
    }
}

// Line starts in "a\nb" are 0 and 2. A repeated search moves from one to the other, but after a
// write of the text or options, or an edit, the next search has to return the empty match at the
// caret once more.
TEST(FindModel, WritingTheOptionsOrTextDropsTheEmptyMatchStepOver)
{
    Editor_window<> w;
    w.set_text("a\nb");
    ScintillaQuick_item* item = w.item;
    item->setFindText(QStringLiteral("^"));
    item->setFindOptions(SCFIND_REGEXP);
    item->send(SCI_SETSEL, 2, 2);
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 2) << "the empty match at the caret";
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0) << "stepped over, wrapped";
    // The caret is at 0, just found. Without this write the next search would step over it to 2;
    // with it the answer is 0 again, and the search after that gives 2.
    item->setFindOptions(SCFIND_REGEXP | SCFIND_MATCHCASE);
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0) << "new options: the same empty match again";
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 2);
    // The text goes away from "^" and comes back, so at the next search it equals the one the last
    // match was found with. The writes in between must be enough to forget that match.
    item->setFindText(QStringLiteral("^b"));
    item->setFindText(QStringLiteral("^"));
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 2) << "new text: the same empty match again";
    // An edit drops the step-over as well.
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0);
    // Position 3 is the end of the document, so the insertion moves neither the caret at 0 nor a
    // line start. A result of 0 can then only come from the edit having dropped the step-over.
    item->sends(SCI_INSERTTEXT, 3, "x");
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0);
}

TEST(FindModel, ReplaceOperationsAndTheirFailures)
{
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        const char* replacement;
        int options;
        bool read_only;
        int anchor;
        int caret;
        char operation; // s replaceSelection, f replaceAndFind, a replaceAll
        // For 's' and 'f' this is the returned bool as 0 or 1, for 'a' the number of replacements.
        int result;
        const char* expected;
        // Compared for 's' and 'f' only; the 'a' rows fill in zeros that are not read.
        int selection_start;
        int selection_end;
    };
    // A replacement needs a selection that is exactly a match: 0 to 3 is "one", while 0 to 4 takes
    // in the space and is left alone. Replacing "one" by "1" shortens the text by two bytes, so
    // the second "one" moves from 8 to 6. Replacing "a" by "aa" in "aaa" has to go on after the
    // inserted text: three replacements and six letters, where searching the inserted text again
    // would never end.
    const Case cases[] = {
        { "selection that is a match", "one two one", "one", "1", 0, false, 0, 3, 's', 1, "1 two one", 0, 1 },
        { "match plus one character", "one two one", "one", "1", 0, false, 0, 4, 's', 0, "one two one", 0, 4 },
        { "no selection: replace and find only finds", "one two one", "one", "1", 0, false, 4, 4, 'f', 1,
            "one two one", 8, 11 },
        { "replace and find moves past the inserted text", "one two one", "one", "1", 0, false, 0, 3, 'f', 1,
            "1 two one", 6, 9 },
        { "read-only document", "one", "one", "1", 0, true, 0, 3, 's', 0, "one", 0, 3 },
        { "replace all continues after the inserted text", "aaa", "a", "aa", 0, false, 0, 0, 'a', 3, "aaaaaa", 0, 0 },
        { "replace all with groups", "k1 k22", "k\\([0-9]+\\)", "<\\1>", SCFIND_REGEXP, false, 0, 0, 'a', 2,
            "<1> <22>", 0, 0 },
        { "replace all of empty matches", "a\nb", "^", "> ", SCFIND_REGEXP, false, 0, 0, 'a', 2, "> a\n> b", 0, 0 },
        { "replace all on a read-only document", "aaa", "a", "b", 0, true, 0, 0, 'a', 0, "aaa", 0, 0 },
        { "replace all with an empty find text", "aaa", "", "b", 0, false, 0, 0, 'a', 0, "aaa", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        ScintillaQuick_item* item = w.item;
        w.set_text(c.text);
        // SCI_SETTEXT is an undoable edit too. With the history cleared here, the one SCI_UNDO
        // further down has just the replace all to take back.
        item->send(SCI_EMPTYUNDOBUFFER);
        item->setFindText(QString::fromUtf8(c.find));
        item->setReplacementText(QString::fromUtf8(c.replacement));
        item->setFindOptions(c.options);
        item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        // Comes after the text is set, because a read-only Scintilla document does not accept new
        // text.
        item->setReadonly(c.read_only);
        // Created after the setup, so it counts only what the operation emits. The bound is one
        // and not an exact count because the failing rows change nothing, while "aaa" with three
        // replacements still has to announce itself once.
        QSignalSpy changed(item, &ScintillaQuick_item::textChanged);
        int result = 0;
        if (c.operation == 's')
            result = item->replaceSelection() ? 1 : 0;
        else if (c.operation == 'f')
            result = item->replaceAndFind() ? 1 : 0;
        else
            result = item->replaceAll();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.expected));
        EXPECT_LE(changed.count(), 1) << "one text change per operation";
        if (c.operation != 'a') {
            EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), c.selection_start);
            EXPECT_EQ(item->send(SCI_GETSELECTIONEND), c.selection_end);
        } else if (result > 0) {
            // Reached only when something was replaced; the history is empty otherwise and there
            // would be no step to undo.
            item->send(SCI_UNDO);
            EXPECT_EQ(item->text(), QString::fromUtf8(c.text)) << "replace all is one undo step";
        }
    }
}

TEST(FindModel, SelectAllRevealAndSeeding)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    // The matches are 0 to 2, 5 to 7 and, after the line break at 7, 8 to 10. Selecting them all
    // makes the first one the main selection, and the caret of the last stands at its end, 10.
    w.set_text("ab x ab\nab");
    item->setFindText(QStringLiteral("ab"));
    EXPECT_EQ(item->selectAllFindMatches(), 3);
    EXPECT_EQ(item->send(SCI_GETSELECTIONS), 3);
    EXPECT_EQ(item->send(SCI_GETMAINSELECTION), 0);
    EXPECT_EQ(item->send(SCI_GETSELECTIONNSTART, 0), 0);
    EXPECT_EQ(item->send(SCI_GETSELECTIONNCARET, 2), 10);
    item->setFindText(QStringLiteral("zz"));
    EXPECT_EQ(item->selectAllFindMatches(), 0);
    EXPECT_EQ(item->send(SCI_GETSELECTIONS), 3) << "no match leaves the selection";

    struct {
        int line, column, length;
        bool ok;
        int start, end;
    } reveals[] = { { 2, 0, 2, true, 8, 10 }, { 1, 5, 2, true, 5, 7 }, { 1, 7, 0, true, 7, 7 }, { 0, 0, 0, false, 0, 0 },
        { 3, 0, 0, false, 0, 0 }, { 2, 1, 2, false, 0, 0 }, { 1, -1, 1, false, 0, 0 } };
    for (const auto& r : reveals) {
        // Collapses what the row before selected, so that a successful reveal has to set its own
        // selection.
        item->send(SCI_SETSEL, 0, 0);
        EXPECT_EQ(item->reveal_match(r.line, r.column, r.length), r.ok) << r.line << ":" << r.column;
        if (r.ok) {
            EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), r.start);
            EXPECT_EQ(item->send(SCI_GETSELECTIONEND), r.end);
        }
    }
    Editor_window<> empty;
    EXPECT_TRUE(empty.item->reveal_match(1, 0, 0));

    // A one-line selection seeds the find text; one over two lines does not.
    item->setFindText(QStringLiteral("kept"));
    // 3 to 9 crosses the line break at 7; 3 to 4 below is the single letter "x".
    item->send(SCI_SETSEL, 3, 9);
    item->showFind();
    EXPECT_EQ(item->findText(), QStringLiteral("kept"));
    item->send(SCI_SETSEL, 3, 4);
    item->showFind();
    EXPECT_EQ(item->findText(), QStringLiteral("x"));
}

// A found match stands on the middle line of the view, counted in display
// lines, or the view stays at the top when the match is in the first half page.
TEST(FindModel, AFoundMatchIsRevealedOnTheMiddleLine)
{
    struct Case {
        const char* name;
        bool wrap;
        char step; // 'n' findNext, 'p' findPrevious, 'r' reveal_match
        int line; // 0-based document line of the match
        int from_line; // the caret before the step
    };
    const Case cases[] = {
        { "next, far below", false, 'n', 60, 0 },
        { "next, in the first half page", false, 'n', 3, 0 },
        { "previous, far above", false, 'p', 40, 99 },
        { "reveal", false, 'r', 75, 0 },
        { "next, below a wrapped line", true, 'n', 50, 1 },
    };
    // Line 0 is long enough to wrap over several display lines.
    std::string text(1201, 'w');
    // Splits the 1201 characters into two words of 600, which gives word wrap a place to break.
    text[600] = ' ';
    text += '\n';
    for (int i = 1; i < 100; ++i)
        text += "line " + std::to_string(i) + '\n';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w(QSizeF(400, 300));
        ScintillaQuick_item* item = w.item;
        item->send(SCI_SETWRAPMODE, c.wrap ? SC_WRAP_WORD : SC_WRAP_NONE);
        w.set_text(text.c_str());
        // The expected position depends on wrapping and on the number of lines in view, so the
        // view is drawn once before the search.
        w.frame();
        const std::string target = "line " + std::to_string(c.line);
        item->setFindText(QString::fromStdString(target + "\n"));
        item->send(SCI_GOTOPOS, static_cast<Scintilla::uptr_t>(item->send(SCI_POSITIONFROMLINE, c.from_line)));
        bool found = false;
        if (c.step == 'n')
            found = item->findNext();
        else if (c.step == 'p')
            found = item->findPrevious();
        else
            found = item->reveal_match(c.line + 1, 0, 4);
        ASSERT_TRUE(found);
        ASSERT_EQ(item->send(SCI_LINEFROMPOSITION, static_cast<Scintilla::uptr_t>(item->send(SCI_GETSELECTIONSTART))),
            c.line);
        const int display = static_cast<int>(item->send(SCI_VISIBLEFROMDOCLINE, c.line));
        const int on_screen = static_cast<int>(item->send(SCI_LINESONSCREEN));
        ASSERT_GT(on_screen, 4);
        if (c.wrap) {
            ASSERT_GT(display, c.line) << "the first line wraps";
        }
        EXPECT_EQ(item->send(SCI_GETFIRSTVISIBLELINE), std::max(0, display - on_screen / 2));
    }
}

// Starts with the keys pressed in the editor and goes on with those pressed in the panel's fields.
// The matches are at 0, 3 and 6, so F3 from the first goes to 3 and Shift+F3 back to 0.
TEST(FindKeys, BuiltInKeysReachTheFindModel)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("ab ab ab");
    item->setFindText(QStringLiteral("ab"));
    item->send(SCI_SETSEL, 0, 2);
    press(w.window.get(), Qt::Key_F3);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 3);
    press(w.window.get(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0);
    press(w.window.get(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0) << "Ctrl+F3 is not a find key";

    press(w.window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(item->findPanelVisible());
    EXPECT_FALSE(item->findReplaceMode());
    // Read again after the panel was closed and reopened below, so closing has to hide the panel
    // and keep the object and its fields alive.
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->find_field->hasActiveFocus());
    // Focus is in the find field by now, so this key has to work from there and not just from the
    // editor.
    press(w.window.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(item->findReplaceMode());
    // Tab moves between the fields in replace mode only.
    press(w.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(panel->replace_field->hasActiveFocus());
    press(w.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(panel->find_field->hasActiveFocus());
    press(w.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(item->findPanelVisible());
    EXPECT_TRUE(item->hasActiveFocus());
    item->send(SCI_GOTOPOS, 0);
    // Key_unknown leaves the text as the only thing the event says, so the "z" is entered as a
    // typed character. With the caret moved to 0 it lands in front of the document.
    press(w.window.get(), Qt::Key_unknown, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(item->text(), QStringLiteral("zab ab ab")) << "keys reach the editor again";
    press(w.window.get(), Qt::Key_F, Qt::ControlModifier);
    press(w.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(panel->find_field->hasActiveFocus()) << "find mode keeps the focus in the find field";
}

// The same keys pressed in the editor itself, with the panel open or not.
TEST(FindKeys, CtrlHAndEscapeInTheEditorOpenAndCloseThePanel)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("ab ab");
    item->send(SCI_SETSEL, 3, 5);
    press(w.window.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(item->findPanelVisible());
    EXPECT_TRUE(item->findReplaceMode());
    EXPECT_EQ(item->findText(), QStringLiteral("ab")) << "seeded from the selection";
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->find_field->hasActiveFocus());

    // Takes focus out of the find field but leaves the panel open, so Escape now arrives at the
    // editor and not at a field.
    item->forceActiveFocus();
    ASSERT_TRUE(item->hasActiveFocus());
    press(w.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(item->findPanelVisible()) << "Escape in the editor closes the open panel";
    EXPECT_TRUE(item->hasActiveFocus());

    // With the panel closed Escape is the editor's own key again: it cancels the selection's extension mode.
    item->send(SCI_SETSELECTIONMODE, SC_SEL_STREAM);
    // Makes sure the mode is on; otherwise the check after Escape would hold without Escape having
    // done anything.
    ASSERT_TRUE(item->send(SCI_GETMOVEEXTENDSSELECTION));
    press(w.window.get(), Qt::Key_Escape);
    EXPECT_FALSE(item->findPanelVisible());
    EXPECT_FALSE(item->send(SCI_GETMOVEEXTENDSSELECTION));
}

TEST(FindPanel, LayoutFollowsTheFontAndTheOwner)
{
    Editor_window<> w(QSizeF(700, 300));
    ScintillaQuick_item* item = w.item;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    item->setFindPanelFont(font);
    item->showFind();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    // One row is 28 pixels high with this font, which puts the panel's top at 300 - 28 = 272.
    // Replace mode adds a second row of the same height and moves the top up to 244, so the bottom
    // edge stays on the item's.
    EXPECT_EQ(panel->height(), 28);
    EXPECT_EQ(panel->y(), 300 - 28);
    EXPECT_EQ(panel->width(), 700);
    item->setFindReplaceMode(true);
    EXPECT_EQ(panel->height(), 56);
    EXPECT_EQ(panel->y(), 300 - 56);
    EXPECT_TRUE(panel->replace_field->isVisible());
    // Buttons 0 to 2 stand in the find row and 3 to 5 in the replacement row. Both rows begin and
    // end at the same x, and the find field stops at least 3 pixels before them; the 1e-9 only
    // absorbs floating-point rounding.
    EXPECT_EQ(panel->button_rects[2].right(), 700) << "the last button runs to the right edge";
    EXPECT_EQ(panel->button_rects[5].right(), 700);
    EXPECT_DOUBLE_EQ(panel->button_rects[0].left(), panel->button_rects[3].left());
    EXPECT_LE(panel->find_field->x() + panel->find_field->width(), panel->button_rects[0].left() - 3 + 1e-9);

    font.setPixelSize(30);
    item->setFindPanelFont(font);
    // With a large font the row grows to the font's height, rounded up to whole pixels, plus 10. A
    // height of 34.9 would give 35 + 10 = 45 for a row and 90 for the panel in replace mode.
    const double tall = std::ceil(QFontMetricsF(font).height()) + 10;
    EXPECT_DOUBLE_EQ(panel->row_height, tall);
    EXPECT_DOUBLE_EQ(panel->height(), 2 * tall);

    // Narrow: buttons clipped on the left, fields kept 21 pixels wide.
    item->setWidth(200);
    EXPECT_EQ(panel->width(), 200);
    EXPECT_LT(panel->button_rects[0].left(), 0);
    EXPECT_EQ(panel->find_field->width(), 21);
    item->setHeight(400);
    EXPECT_DOUBLE_EQ(panel->y(), 400 - 2 * tall);
}

TEST(FindPanel, FieldsButtonsAndAReadOnlyOwner)
{
    Editor_window<> w(QSizeF(700, 300));
    ScintillaQuick_item* item = w.item;
    w.set_text("cat cat cat");
    item->showFindReplace();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    // The rectangles are in panel coordinates and the mouse event goes to the window, so the
    // centre is mapped to the scene first.
    const auto click = [&](int index) {
        const QPointF centre = panel->mapToScene(panel->button_rects[static_cast<std::size_t>(index)].center());
        QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, centre.toPoint());
    };
    click(1);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), item->send(SCI_GETSELECTIONEND))
        << "an empty find field disables the buttons";

    // Typing into the field writes the find text.
    for (QChar c : QStringLiteral("cat"))
        press(w.window.get(), Qt::Key_unknown, Qt::NoModifier, QString(c));
    EXPECT_EQ(item->findText(), QStringLiteral("cat"));
    item->setReplacementText(QStringLiteral("dog"));
    EXPECT_EQ(panel->replace_field->text(), QStringLiteral("dog"));
    click(1);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 3);

    item->setReadonly(true);
    // The find text is set and the document has three matches, so read-only is the one thing that
    // keeps this click from replacing them. The same click after the reset below changes all
    // three.
    click(5);
    EXPECT_EQ(item->text(), QStringLiteral("cat cat cat")) << "replace buttons off on a read-only owner";
    EXPECT_FALSE(panel->button_enabled(5));
    item->setReadonly(false);
    EXPECT_TRUE(panel->button_enabled(5));
    click(5);
    EXPECT_EQ(item->text(), QStringLiteral("dog dog dog"));

    // Return in the find field finds; in the replacement field it replaces and finds.
    item->setFindText(QStringLiteral("dog"));
    item->send(SCI_SETSEL, 0, 0);
    panel->find_field->forceActiveFocus();
    press(w.window.get(), Qt::Key_Return);
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(panel->find_field->text(), QStringLiteral("dog")) << "no line break goes in";
    item->setReplacementText(QStringLiteral("cow"));
    // The Return before this left the first "dog" selected, 0 to 3. Return here replaces that
    // match with "cow" and goes on to the next "dog", at 4.
    panel->replace_field->forceActiveFocus();
    press(w.window.get(), Qt::Key_Return);
    EXPECT_EQ(item->text(), QStringLiteral("cow dog dog"));
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 4);
}

TEST(FindPanel, SpaceInAFieldDoesNotFireAWindowShortcut)
{
    Editor_window<> w;
    // The shortcut below belongs to the window and fires only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    int fired = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_Space), w.window.get());
    QObject::connect(&shortcut, &QShortcut::activated, [&fired] { ++fired; });
    w.item->showFind();
    auto* panel = w.item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    // keyClick takes a key through Qt's shortcut handling before it is delivered, as real typing
    // does. The press() helper sends its event straight to the window and would never try the
    // shortcut, so it cannot serve here.
    QTest::keyClick(w.window.get(), Qt::Key_A);
    QTest::keyClick(w.window.get(), Qt::Key_Space, Qt::NoModifier);
    QTest::keyClick(w.window.get(), Qt::Key_B);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(w.item->findText(), QStringLiteral("a b"));
    // Outside the field the shortcut works.
    w.item->hideFindPanel();
    QTest::keyClick(w.window.get(), Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.item->findText(), QStringLiteral("a b")) << "the hidden field takes no keys";
}

TEST(FindPanel, DrawsItsRowsFieldsAndButtons)
{
    Editor_window<> w(QSizeF(700, 200));
    ScintillaQuick_item* item = w.item;
    w.set_text("needle in a haystack");
    item->setFindText(QStringLiteral("needle"));
    item->showFindReplace();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    w.frame();
    w.frame();
    const QImage image = w.window->grabWindow();
    const double d = w.window->effectiveDevicePixelRatio();
    const QPointF origin = panel->mapToScene(QPointF(0, 0));
    // Turns panel coordinates into pixels of the grab, which is in device pixels: the panel's
    // scene position is added first and the sum is scaled. At a ratio of 2 and an origin of (0,
    // 144), point (2, 14) is read at (4, 316).
    const auto at = [&](double x, double y) {
        return image.pixelColor(static_cast<int>((origin.x() + x) * d), static_cast<int>((origin.y() + y) * d));
    };
    EXPECT_EQ(at(2, 14), QColor(0x2D, 0x2D, 0x30)) << "panel background";
    EXPECT_EQ(at(100, 0), QColor(0x3F, 0x3F, 0x46)) << "top edge";
    // The separator takes the last pixel line of the find row, hence row_height - 1.
    EXPECT_EQ(at(100, panel->row_height - 1), QColor(0x3F, 0x3F, 0x46)) << "row separator";
    const QRectF field = panel->find_field_state.rect;
    // The selected find text: selection band in the field.
    int band = 0;
    for (int x = int(field.left()) + 3; x < int(field.left()) + 30; ++x)
        if (at(x, field.center().y()) == QColor(0x26, 0x4F, 0x78))
            ++band;
    // The samples run through the middle of the text, where glyphs cover part of the band, so a
    // few columns in the exact colour are enough.
    EXPECT_GT(band, 3);
    EXPECT_EQ(at(field.right() - 3, field.top() + 2), QColor(0x25, 0x25, 0x26)) << "field background";
    // Button labels in the foreground colour somewhere in "Find Next".
    const QRectF next = panel->button_rects[1];
    // Counts bright pixels and does not compare colours, because smoothed glyph edges mix text and
    // background. The 4 pixels left out at the top and bottom keep the button's edges out of the
    // count.
    int light = 0;
    for (int x = int(next.left()); x < int(next.right()); ++x)
        for (int y = int(next.top()) + 4; y < int(next.bottom()) - 4; ++y)
            if (at(x, y).lightness() > 150)
                ++light;
    EXPECT_GT(light, 10);
}

TEST(FindPanel, FieldSelectionsStandOnTheirCharacters)
{
    Editor_window<> w(QSizeF(700, 200));
    ScintillaQuick_item* item = w.item;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    item->setFindPanelFont(font);
    const QString text = QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC");
    item->setFindText(text);
    item->showFind();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    // Select the last two characters (six bytes): the band covers exactly them.
    const auto length = panel->find_field->send(SCI_GETLENGTH);
    panel->find_field->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(length - 6), length);
    w.frame();
    w.frame();
    const QImage image = w.window->grabWindow();
    const double d = w.window->effectiveDevicePixelRatio();
    const QRectF field = panel->find_field_state.rect;
    const QPointF origin = panel->mapToScene(field.topLeft());
    const QColor band(0x26, 0x4F, 0x78);
    int first = -1, last = -1;
    // Reads near the top of the field, where the band is not broken up by glyphs, so its first and
    // last column give its true extent.
    const int row = static_cast<int>((origin.y() + 2.5) * d);
    for (int x = static_cast<int>(origin.x() * d); x < static_cast<int>((origin.x() + field.width()) * d); ++x) {
        if (image.pixelColor(x, row) == band) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    const QFontMetricsF metrics(font);
    // Text starts 3 pixels inside the field, so the band should begin after that inset and the
    // advance of the characters before it. Columns found in the grab are divided by the device
    // ratio to compare in the same unit.
    const double expected_left = origin.x() + 3 + metrics.horizontalAdvance(text.left(text.size() - 2));
    const double expected_width = metrics.horizontalAdvance(text.right(2));
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first / d, expected_left, 1.5);
    EXPECT_NEAR((last - first + 1) / d, expected_width, 2.0);
}

namespace {

// The panel's drawing in a real window: grabs read in panel coordinates.
struct Panel_view {
    // Takes the panel pointer once, so call showFind() or showFindReplace() before building a
    // view. Nothing is owned: the Editor_window must outlive it.
    explicit Panel_view(ScintillaQuick_item* item_, QQuickWindow* window_)
        : item(item_)
        , window(window_)
        , panel(item_->find_panel_for_tests())
    {
    }
    void grab()
    {
        // Two rounds, so that a change made while the first frame is prepared still gets drawn;
        // the image kept is from the second.
        for (int i = 0; i < 2; ++i) {
            panel->update();
            window->update();
            QTest::qWait(0);
            QCoreApplication::processEvents();
            image = window->grabWindow();
        }
    }
    // Reads the last grab and does not draw, so call grab() after a change. Tests add 0.5 to whole
    // coordinates to hit the middle of a pixel, where truncation cannot slip to its neighbour.
    QColor at(double x, double y) const
    {
        const QPointF p = panel->mapToScene(QPointF(x, y)) * window->effectiveDevicePixelRatio();
        return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }
    // Columns of the row at `y` between `from` and `to` whose colour passes the test.
    std::vector<int> columns(double y, int from, int to, const std::function<bool(QColor)>& test) const
    {
        // Samples one point per panel column, whatever the device ratio, and leaves `to` itself
        // out. The columns come back in ascending order, so front() and back() are the edges of
        // what was found.
        std::vector<int> found;
        for (int x = from; x < to; ++x)
            if (test(at(x + 0.5, y)))
                found.push_back(x);
        return found;
    }
    // The node the panel gave the scene graph last.
    QSGNode* node() const { return QQuickItemPrivate::get(panel)->paintNode; }
    QSGNode* field_node(int index) const
    {
        // The first child of the panel's node is not a field, so index 0 is the second child, the
        // find field, and index 1 the third, the replacement field. Null comes back if the panel
        // has no node or too few children.
        QSGNode* child = node() ? node()->firstChild() : nullptr;
        for (int i = 0; child && i < index + 1; ++i)
            child = child->nextSibling();
        return child;
    }

    ScintillaQuick_item* item;
    QQuickWindow* window;
    ScintillaQuick_item::Find_panel* panel;
    QImage image;
};

// Calls a panel's scene-graph update the way the scene graph does.
struct Paint_access : QQuickItem {
    using QQuickItem::updatePaintNode;
};

// Moves the pointer from elsewhere onto the point: the first move enters the
// item under it, the next one moves over it.
void hover(QQuickWindow* window, QPoint point)
{
    // (5, 5) must lie outside the item under test, and the point one pixel to the right of the
    // target still inside it.
    QTest::mouseMove(window, QPoint(5, 5));
    QTest::mouseMove(window, point);
    QTest::mouseMove(window, point + QPoint(1, 0));
}

QSGNode* update_paint_node(QQuickItem* item, QSGNode* old)
{
    // updatePaintNode is protected in QQuickItem, and the using declaration makes its name
    // reachable. The member pointer still has QQuickItem's type, so it applies to any item, and
    // the virtual call lands in the item's own override. The update data passed is null, so use
    // this only on paths that do not read it.
    return (item->*(&Paint_access::updatePaintNode))(old, nullptr);
}

} // namespace

TEST(FindPanel, AFocusedEmptyFieldShowsItsCaretThreePixelsInside)
{
    Editor_window<> w(QSizeF(700, 200));
    w.item->showFind();
    Panel_view v(w.item, w.window.get());
    ASSERT_TRUE(v.panel->find_field->hasActiveFocus());
    v.grab();
    const QRectF field = v.panel->find_field_state.rect;
    const QColor background = w.item->findPanelFieldBackgroundColor();
    const auto not_background = [&](QColor c) { return c != background; };
    const int left = static_cast<int>(field.left());
    // Searches the first 12 columns for anything that is not background. A column covers one whole
    // pixel, so for a field starting at 100 the checks below accept columns 102 to 104, which
    // allows for a field that starts between two pixels.
    const std::vector<int> caret = v.columns(field.center().y(), left, left + 12, not_background);
    ASSERT_FALSE(caret.empty()) << "a caret";
    EXPECT_GE(caret.front() + 1, field.left() + 3);
    EXPECT_LE(caret.back(), field.left() + 4);
    EXPECT_EQ(v.at(caret.front() + 0.5, field.center().y()), w.item->findPanelFieldForegroundColor());
    EXPECT_EQ(v.at(caret.front() + 0.5, field.top() + 1.5), background) << "it starts 3 pixels down";

    // Exists only to take the focus away from the field. It is declared after the window's holder
    // and is therefore destroyed before the window it is parented to.
    QQuickItem other(w.window->contentItem());
    other.forceActiveFocus();
    ASSERT_FALSE(v.panel->find_field_state.has_focus);
    v.grab();
    EXPECT_TRUE(v.columns(field.center().y(), left, left + 12, not_background).empty()) << "no focus, no caret";
}

TEST(FindPanel, OnlyAnEnabledButtonLightsUpUnderThePointer)
{
    for (const bool enabled : { false, true }) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        Editor_window<> w(QSizeF(700, 200));
        // An empty find text is what disables the button in the other round.
        if (enabled)
            w.item->setFindText(QStringLiteral("x"));
        w.item->showFind();
        Panel_view v(w.item, w.window.get());
        ASSERT_EQ(v.panel->button_enabled(1), enabled);
        const QRectF button = v.panel->button_rects[1];
        hover(w.window.get(), v.panel->mapToScene(button.center()).toPoint());
        // The pointer is tracked over a disabled button as well; only the drawing differs, which
        // is what the pixels below check.
        ASSERT_EQ(v.panel->hovered_button, 1);
        v.grab();
        // A point close to the button's corner, clear of the label, so it shows the fill alone.
        EXPECT_EQ(v.at(button.left() + 2.5, button.top() + 3.5),
            enabled ? w.item->findPanelButtonHoverColor() : w.item->findPanelBackgroundColor());
        // The label's brightest pixel is the colour of its state.
        int brightest = 0;
        for (int x = static_cast<int>(button.left()); x < static_cast<int>(button.right()); ++x)
            for (int y = static_cast<int>(button.top()) + 2; y < static_cast<int>(button.bottom()) - 2; ++y)
                brightest = std::max(brightest, v.at(x + 0.5, y + 0.5).lightness());
        const QColor text = enabled ? w.item->findPanelForegroundColor() : w.item->findPanelDisabledForegroundColor();
        // Smoothed glyphs may have no pixel in the full text colour, hence the tolerance. Taking
        // the brightest pixel works as long as the text is lighter than what is behind it.
        EXPECT_NEAR(brightest, text.lightness(), 12);
    }
}

// Scrolled text moves left by the field's offset and is cut 2 pixels inside
// its left and right edges.
TEST(FindPanel, AScrolledFieldShiftsItsTextAndClipsItInsideTheField)
{
    Editor_window<> w(QSizeF(700, 200));
    w.item->setFindText(QString(60, QLatin1Char('W')));
    w.item->showFind();
    Panel_view v(w.item, w.window.get());
    auto* field_item = v.panel->find_field;
    const QRectF field = v.panel->find_field_state.rect;
    const QColor band = w.item->findPanelSelectionBackgroundColor();
    const QColor background = w.item->findPanelFieldBackgroundColor();
    const auto is_band = [&](QColor c) { return c == band; };
    const double row = field.top() + 2.5; // the band's first row, above the glyphs
    // The scan begins 2 pixels outside the field and ends 2 pixels beyond it, so a band that
    // spilled over the edge would be found too.
    const int left = static_cast<int>(field.left()) - 2;
    const int right = static_cast<int>(field.right()) + 2;

    // Characters 10 to 13 selected, unscrolled, then scrolled by 40 pixels.
    field_item->send(SCI_SETSEL, 13, 10);
    // The offset is set after the selection because SCI_SETSEL scrolls the caret into view and may
    // change it.
    field_item->send(SCI_SETXOFFSET, 0);
    v.grab();
    ASSERT_EQ(v.panel->find_field_state.x_offset, 0);
    const std::vector<int> unscrolled = v.columns(row, left, right, is_band);
    ASSERT_FALSE(unscrolled.empty());
    field_item->send(SCI_SETXOFFSET, 40);
    v.grab();
    ASSERT_EQ(v.panel->find_field_state.x_offset, 40);
    const std::vector<int> scrolled = v.columns(row, left, right, is_band);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_NEAR(scrolled.front(), unscrolled.front() - 40, 1);
    EXPECT_NEAR(double(scrolled.size()), double(unscrolled.size()), 1.0);

    // All selected and scrolled into the middle: the band fills the clip only.
    field_item->send(SCI_SETSEL, 60, 0);
    // The text now begins 100 pixels further left, well outside the field, and 60 wide letters
    // still reach past its right end. The band is thus cut on both sides and must run from 2
    // pixels inside the left edge to 2 pixels inside the right one.
    field_item->send(SCI_SETXOFFSET, 100);
    v.grab();
    ASSERT_EQ(v.panel->find_field_state.x_offset, 100);
    const std::vector<int> whole = v.columns(row, left, right, is_band);
    ASSERT_FALSE(whole.empty());
    EXPECT_NEAR(whole.front(), field.left() + 2, 1);
    EXPECT_NEAR(whole.back() + 1, field.right() - 2, 1);
    EXPECT_EQ(v.at(field.left() + 0.5, row), background);
    EXPECT_EQ(v.at(field.right() - 0.5, row), background);
}

// A field of 4 pixels or less in either direction shows its background only.
TEST(FindPanel, AFieldOfFourPixelsShowsOnlyItsBackground)
{
    struct Case {
        double width;
        double height;
        bool content;
    };
    // Content is cut 2 pixels inside each edge, so a side of 4 leaves 4 - 2 - 2 = 0 and nothing
    // but background. A height of 5 leaves a single row, enough for the selection band to show.
    for (const Case c : { Case { 200, 4, false }, Case { 4, 20, false }, Case { 200, 5, true } }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Editor_window<> w(QSizeF(700, 200));
        w.item->setFindText(QStringLiteral("WWWW"));
        w.item->showFind();
        Panel_view v(w.item, w.window.get());
        auto& state = v.panel->find_field_state;
        ASSERT_TRUE(state.has_focus);
        // With text selected and the field focused there is a band to draw, so a plain background
        // in the small cases is due to the size and not to a lack of content.
        ASSERT_EQ(state.selection_end - state.selection_start, 4) << "all selected";
        // Replaces the captured rectangle directly, since the layout would not produce such sizes.
        // The left edge is floored so that the samples below fall in the middle of pixels.
        state.rect = QRectF(std::floor(state.rect.left()), 2, c.width, c.height);
        // The field's own signals would capture its real rectangle again.
        const QSignalBlocker blocker(v.panel->find_field);
        v.grab();
        const QColor background = w.item->findPanelFieldBackgroundColor();
        int other = 0;
        for (int x = 0; x < static_cast<int>(c.width); ++x)
            for (int y = 0; y < static_cast<int>(c.height); ++y)
                if (v.at(state.rect.left() + x + 0.5, state.rect.top() + y + 0.5) != background)
                    ++other;
        if (c.content)
            EXPECT_GT(other, 0) << "the selection band shows";
        else
            EXPECT_EQ(other, 0);
    }
}

// A field whose drawing would not change keeps its nodes; the replacement
// field's drawing goes when replace mode ends and is made again when it returns.
TEST(FindPanel, FieldDrawingsAreKeptWhileUnchangedAndTheReplacementGoesWithReplaceMode)
{
    Editor_window<> w(QSizeF(700, 200));
    w.item->setFindText(QStringLiteral("needle"));
    w.item->setReplacementText(QStringLiteral("thread"));
    w.item->showFindReplace();
    Panel_view v(w.item, w.window.get());
    v.grab();
    ASSERT_NE(v.node(), nullptr);
    QSGNode* find_node = v.field_node(0);
    QSGNode* replace_node = v.field_node(1);
    ASSERT_TRUE(find_node && replace_node);
    ASSERT_GT(replace_node->childCount(), 0);

    // Mark the find field's background node: a rebuild would paint it anew.
    auto* background = dynamic_cast<QSGRectangleNode*>(find_node->firstChild());
    ASSERT_NE(background, nullptr);
    const QColor mark(1, 2, 3);
    background->setColor(mark);
    const QRectF field = v.panel->find_field_state.rect;
    // Lies in the outermost 2 pixels of the field, where text and selection are cut off, so the
    // background node's colour shows there.
    const QPointF corner(field.right() - 1.5, field.top() + 0.5);
    // Hovering an enabled button forces the panel to draw again without touching either field. The
    // mark has to survive that.
    hover(w.window.get(), v.panel->mapToScene(v.panel->button_rects[4].center()).toPoint());
    ASSERT_EQ(v.panel->hovered_button, 4);
    v.grab();
    EXPECT_EQ(v.at(corner.x(), corner.y()), mark) << "the chrome changed, the field did not";
    // Drops the selection, which changes what the field draws, so its nodes are rebuilt and the
    // marked colour disappears.
    v.panel->find_field->send(SCI_SETSEL, 0, 0);
    v.grab();
    EXPECT_EQ(v.at(corner.x(), corner.y()), w.item->findPanelFieldBackgroundColor()) << "a caret move redraws it";

    w.item->setFindReplaceMode(false);
    v.grab();
    // The replacement field's own node stays in place as an empty holder, so field_node(1) is
    // still valid here and gets children again when replace mode returns.
    EXPECT_EQ(v.field_node(1)->childCount(), 0) << "the replacement field's drawing is gone";
    EXPECT_EQ(v.at(2, 14), w.item->findPanelBackgroundColor()) << "the one row drawn where the panel now stands";
    w.item->setFindReplaceMode(true);
    v.grab();
    EXPECT_GT(v.field_node(1)->childCount(), 0);
}

TEST(FindPanel, NoNodeWithoutAWindowOrAnArea)
{
    // No window.
    ScintillaQuick_item loose;
    loose.setSize(QSizeF(400, 200));
    loose.showFind();
    auto* panel = loose.find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->window(), nullptr);
    // Stands in for the node of an earlier frame and reports its own deletion through the flag.
    struct Old_node : QSGNode {
        explicit Old_node(bool* gone_)
            : gone(gone_)
        {
        }
        ~Old_node() override { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    // The scene graph overwrites its pointer with whatever is returned. Returning null must
    // therefore go with deleting the old node, or that node would leak.
    EXPECT_EQ(update_paint_node(panel, new Old_node(&gone)), nullptr);
    EXPECT_TRUE(gone) << "the old node is deleted";

    // No width.
    Editor_window<> w(QSizeF(700, 200));
    w.item->showFind();
    Panel_view v(w.item, w.window.get());
    v.grab();
    ASSERT_NE(v.node(), nullptr);
    // The panel takes its width from the item, so this empties its area while the window stays.
    // The node drawn just before has to go as well.
    w.item->setWidth(0);
    ASSERT_EQ(v.panel->width(), 0);
    v.grab();
    EXPECT_EQ(v.node(), nullptr);
}

TEST(FindPanel, EveryButtonAndFieldKeyRunsItsOperation)
{
    using Panel = ScintillaQuick_item::Find_panel;
    struct Case {
        const char* name;
        int anchor;
        int caret;
        // A button index, or a key sent to the find field (-1) or the replacement field (-2).
        int button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int start;
        int end;
        int selections;
    };
    // The matches are 0 to 3, 4 to 7 and 8 to 11, and "dog" is as long as "cat", so replacing
    // moves no position. Replace leaves the new text selected; Replace & Find goes on to the next
    // match. Shift turns Return around in the find field only: in the replacement field it still
    // replaces and searches forward.
    const Case cases[] = {
        { "Find Previous", 4, 7, 0, Qt::Key_unknown, {}, "cat cat cat", 0, 3, 1 },
        { "Select All", 4, 4, 2, Qt::Key_unknown, {}, "cat cat cat", 0, 3, 3 },
        { "Replace on a match", 4, 7, 3, Qt::Key_unknown, {}, "cat dog cat", 4, 7, 1 },
        { "Replace on a selection that is no match", 0, 2, 3, Qt::Key_unknown, {}, "cat cat cat", 0, 2, 1 },
        { "Replace & Find", 0, 3, 4, Qt::Key_unknown, {}, "dog cat cat", 4, 7, 1 },
        { "F3 in the find field", 0, 3, -1, Qt::Key_F3, {}, "cat cat cat", 4, 7, 1 },
        { "Shift+F3 in the find field", 4, 7, -1, Qt::Key_F3, Qt::ShiftModifier, "cat cat cat", 0, 3, 1 },
        { "F3 in the replacement field", 0, 3, -2, Qt::Key_F3, {}, "cat cat cat", 4, 7, 1 },
        { "Ctrl+F3 in a field is no find key", 0, 3, -1, Qt::Key_F3, Qt::ControlModifier, "cat cat cat", 0, 3, 1 },
        { "Enter in the find field", 0, 3, -1, Qt::Key_Enter, Qt::KeypadModifier, "cat cat cat", 4, 7, 1 },
        { "Shift+Return in the find field", 4, 7, -1, Qt::Key_Return, Qt::ShiftModifier, "cat cat cat", 0, 3, 1 },
        { "Shift+Return in the replacement field", 0, 3, -2, Qt::Key_Return, Qt::ShiftModifier, "dog cat cat", 4, 7,
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w(QSizeF(700, 300));
        ScintillaQuick_item* item = w.item;
        w.set_text("cat cat cat");
        item->setFindText(QStringLiteral("cat"));
        item->setReplacementText(QStringLiteral("dog"));
        item->showFindReplace();
        Panel* panel = item->find_panel_for_tests();
        ASSERT_NE(panel, nullptr);
        // Selected after the panel is open, because showing it with a selection can seed the find
        // text: with 0 to 2 selected that would be "ca" in place of "cat".
        item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        if (c.button >= 0) {
            const QPointF centre = panel->mapToScene(panel->button_rects[static_cast<std::size_t>(c.button)].center());
            QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, centre.toPoint());
        } else {
            (c.button == -1 ? panel->find_field : panel->replace_field)->forceActiveFocus();
            press(w.window.get(), c.key, c.modifiers);
        }
        EXPECT_EQ(item->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(item->send(SCI_GETSELECTIONS), c.selections);
        EXPECT_EQ(item->send(SCI_GETSELECTIONNSTART, 0), c.start);
        EXPECT_EQ(item->send(SCI_GETSELECTIONNEND, 0), c.end);
        EXPECT_EQ(panel->find_field->text(), QStringLiteral("cat")) << "no key reaches the field's text";
        EXPECT_EQ(panel->replace_field->text(), QStringLiteral("dog"));
    }
}

TEST(FindPanel, CtrlFAndCtrlHInAFieldSeedFromTheOwnerAndPressesBesideTheButtonsGoOn)
{
    Editor_window<> w(QSizeF(700, 300));
    ScintillaQuick_item* item = w.item;
    w.set_text("alpha beta");
    item->setFindText(QStringLiteral("zz"));
    item->showFindReplace();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    // Focus goes to a field and the selection is then changed by message, which leaves the focus
    // alone. The keys below are thus handled in the panel while the text they seed from is the
    // owner's.
    panel->replace_field->forceActiveFocus();
    item->send(SCI_SETSEL, 6, 10);
    press(w.window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(item->findReplaceMode()) << "Ctrl+F leaves replace mode";
    EXPECT_EQ(item->findText(), QStringLiteral("beta")) << "seeded from the owner's selection";
    EXPECT_TRUE(panel->find_field->hasActiveFocus());
    EXPECT_EQ(panel->find_field->send(SCI_GETSELECTIONEND) - panel->find_field->send(SCI_GETSELECTIONSTART), 4)
        << "with its text selected";
    item->send(SCI_SETSEL, 0, 5);
    // Shift held along with Ctrl+H does not stop the key from working.
    press(w.window.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(item->findReplaceMode());
    EXPECT_EQ(item->findText(), QStringLiteral("alpha"));
    EXPECT_TRUE(panel->find_field->hasActiveFocus());

    // The labels and the gap left of the buttons take no press.
    for (const QPointF point : { QPointF(5, 14), QPointF(5, panel->row_height + 14),
             QPointF(panel->button_rects[0].left() - 1, 14) }) {
        QMouseEvent event(QEvent::MouseButtonPress, point, panel->mapToScene(point), panel->mapToGlobal(point),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The event starts out accepted, so the check passes only if the panel itself ignores the
        // press. Ignoring it is what lets Qt offer the press to the items beneath.
        event.setAccepted(true);
        QCoreApplication::sendEvent(panel, &event);
        EXPECT_FALSE(event.isAccepted()) << point.x() << "," << point.y();
    }
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 5);
}

// The panel's nine colours are properties: each write of a new value reaches
// the panel and its fields and announces itself once; an equal value does nothing.
TEST(FindPanel, ColourPropertiesReachThePanelAndAnnounceOnlyChanges)
{
    // The order matters: the index into this list is also used as the index into the panel's own
    // colours.
    const char* names[] = { "findPanelBackgroundColor", "findPanelForegroundColor", "findPanelFieldBackgroundColor",
        "findPanelFieldForegroundColor", "findPanelBorderColor", "findPanelButtonHoverColor",
        "findPanelDisabledForegroundColor", "findPanelSelectionBackgroundColor",
        "findPanelSelectionForegroundColor" };
    Editor_window<> w(QSizeF(700, 200));
    ScintillaQuick_item* item = w.item;
    item->setFindText(QStringLiteral("needle"));
    item->showFind();
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    const QMetaObject* meta = item->metaObject();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const QMetaProperty property = meta->property(meta->indexOfProperty(names[i]));
        ASSERT_TRUE(property.isValid());
        // Nine new spies for each property, so that the counts start at 0 and a write that also
        // announced another colour would show up.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const char* other : names) {
            const QMetaProperty p = meta->property(meta->indexOfProperty(other));
            spies.push_back(std::make_unique<QSignalSpy>(item, p.notifySignal()));
        }
        // Differs for each index, so a colour that ends up in the wrong place is noticed: index 0
        // gives (10, 200, 30) and index 4 gives (90, 200, 34).
        const QColor colour(10 + static_cast<int>(i) * 20, 200, 30 + static_cast<int>(i));
        EXPECT_TRUE(property.write(item, colour));
        EXPECT_TRUE(property.write(item, colour));
        EXPECT_EQ(property.read(item).value<QColor>(), colour);
        EXPECT_EQ(panel->colours[i], colour) << "the panel draws with the new colour";
        for (std::size_t j = 0; j < std::size(names); ++j)
            EXPECT_EQ(spies[j]->count(), i == j ? 1 : 0) << names[j];
    }
    // The fields take theirs in the core's colour order.
    auto* field = panel->find_field;
    // Scintilla keeps colours with blue in the high byte and red in the low one. The field
    // background has index 2, so it is (50, 200, 32), in hex 32, C8, 20, and reads back as
    // 0x20C832. The foreground at index 3 is (70, 200, 33) and gives 0x21C846.
    EXPECT_EQ(field->send(SCI_STYLEGETBACK, STYLE_DEFAULT), 0x20'C8'32);
    EXPECT_EQ(field->send(SCI_STYLEGETFORE, STYLE_DEFAULT), 0x21'C8'46);

    Panel_view v(item, w.window.get());
    v.grab();
    EXPECT_EQ(v.at(2.5, 14.5), QColor(10, 200, 30)) << "panel background";
    EXPECT_EQ(v.at(100.5, 0.5), QColor(90, 200, 34)) << "top edge in the border colour";
}
