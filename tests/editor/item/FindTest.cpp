#include "EditorWindow.h"

#include "editor/item/Find_panel.h"

#include <QFontMetricsF>
#include <QShortcut>
#include <QSignalSpy>

using vorlane::test::Editor_window;

namespace {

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

void press(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
    const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

TEST(FindModel, FindNextAndPreviousWrapAndStepOverEmptyMatches)
{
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
        { "case and whole word options reach the core", "Ab ab abc", "ab", SCFIND_MATCHCASE | SCFIND_WHOLEWORD, 0,
            0, "nn", { { true, 3, 5 }, { true, 3, 5 } } },
        { "empty find text", "abc", "", 0, 1, 1, "np", { { false, 1, 1 }, { false, 1, 1 } } },
    };
    for (const Find_case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        w.set_text(c.text);
        ScintillaQuick_item* item = w.item;
        item->setFindText(QString::fromUtf8(c.find));
        item->setFindOptions(c.options);
        item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        for (std::size_t i = 0; c.steps[i]; ++i) {
            const bool result = c.steps[i] == 'n' ? item->findNext() : item->findPrevious();
            const auto& [ok, start, end] = c.expected[i];
            EXPECT_EQ(result, ok) << "step " << i;
            EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), start) << "step " << i;
            EXPECT_EQ(item->send(SCI_GETSELECTIONEND), end) << "step " << i;
        }
    }
}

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
    item->setFindOptions(SCFIND_REGEXP | SCFIND_MATCHCASE);
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0) << "new options: the same empty match again";
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 2);
    item->setFindText(QStringLiteral("^b"));
    item->setFindText(QStringLiteral("^"));
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 2) << "new text: the same empty match again";
    // An edit drops the step-over as well.
    ASSERT_TRUE(item->findNext());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 0);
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
        int result;
        const char* expected;
        int selection_start;
        int selection_end;
    };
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
        item->send(SCI_EMPTYUNDOBUFFER);
        item->setFindText(QString::fromUtf8(c.find));
        item->setReplacementText(QString::fromUtf8(c.replacement));
        item->setFindOptions(c.options);
        item->send(SCI_SETSEL, static_cast<Scintilla::uptr_t>(c.anchor), c.caret);
        item->setReadonly(c.read_only);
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
            item->send(SCI_UNDO);
            EXPECT_EQ(item->text(), QString::fromUtf8(c.text)) << "replace all is one undo step";
        }
    }
}

TEST(FindModel, SelectAllRevealAndSeeding)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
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
    item->send(SCI_SETSEL, 3, 9);
    item->showFind();
    EXPECT_EQ(item->findText(), QStringLiteral("kept"));
    item->send(SCI_SETSEL, 3, 4);
    item->showFind();
    EXPECT_EQ(item->findText(), QStringLiteral("x"));
}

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
    auto* panel = item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->find_field->hasActiveFocus());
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
    press(w.window.get(), Qt::Key_unknown, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(item->text(), QStringLiteral("zab ab ab")) << "keys reach the editor again";
    press(w.window.get(), Qt::Key_F, Qt::ControlModifier);
    press(w.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(panel->find_field->hasActiveFocus()) << "find mode keeps the focus in the find field";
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
    EXPECT_EQ(panel->height(), 28);
    EXPECT_EQ(panel->y(), 300 - 28);
    EXPECT_EQ(panel->width(), 700);
    item->setFindReplaceMode(true);
    EXPECT_EQ(panel->height(), 56);
    EXPECT_EQ(panel->y(), 300 - 56);
    EXPECT_TRUE(panel->replace_field->isVisible());
    EXPECT_EQ(panel->button_rects[2].right(), 700) << "the last button runs to the right edge";
    EXPECT_EQ(panel->button_rects[5].right(), 700);
    EXPECT_DOUBLE_EQ(panel->button_rects[0].left(), panel->button_rects[3].left());
    EXPECT_LE(panel->find_field->x() + panel->find_field->width(), panel->button_rects[0].left() - 3 + 1e-9);

    font.setPixelSize(30);
    item->setFindPanelFont(font);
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
    panel->replace_field->forceActiveFocus();
    press(w.window.get(), Qt::Key_Return);
    EXPECT_EQ(item->text(), QStringLiteral("cow dog dog"));
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 4);
}

TEST(FindPanel, SpaceInAFieldDoesNotFireAWindowShortcut)
{
    Editor_window<> w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    int fired = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_Space), w.window.get());
    QObject::connect(&shortcut, &QShortcut::activated, [&fired] { ++fired; });
    w.item->showFind();
    auto* panel = w.item->find_panel_for_tests();
    ASSERT_NE(panel, nullptr);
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
    const auto at = [&](double x, double y) {
        return image.pixelColor(static_cast<int>((origin.x() + x) * d), static_cast<int>((origin.y() + y) * d));
    };
    EXPECT_EQ(at(2, 14), QColor(0x2D, 0x2D, 0x30)) << "panel background";
    EXPECT_EQ(at(100, 0), QColor(0x3F, 0x3F, 0x46)) << "top edge";
    EXPECT_EQ(at(100, panel->row_height - 1), QColor(0x3F, 0x3F, 0x46)) << "row separator";
    const QRectF field = panel->find_field_state.rect;
    // The selected find text: selection band in the field.
    int band = 0;
    for (int x = int(field.left()) + 3; x < int(field.left()) + 30; ++x)
        if (at(x, field.center().y()) == QColor(0x26, 0x4F, 0x78))
            ++band;
    EXPECT_GT(band, 3);
    EXPECT_EQ(at(field.right() - 3, field.top() + 2), QColor(0x25, 0x25, 0x26)) << "field background";
    // Button labels in the foreground colour somewhere in "Find Next".
    const QRectF next = panel->button_rects[1];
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
    const int row = static_cast<int>((origin.y() + 2.5) * d);
    for (int x = static_cast<int>(origin.x() * d); x < static_cast<int>((origin.x() + field.width()) * d); ++x) {
        if (image.pixelColor(x, row) == band) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    const QFontMetricsF metrics(font);
    const double expected_left = origin.x() + 3 + metrics.horizontalAdvance(text.left(text.size() - 2));
    const double expected_width = metrics.horizontalAdvance(text.right(2));
    ASSERT_GE(first, 0);
    EXPECT_NEAR(first / d, expected_left, 1.5);
    EXPECT_NEAR((last - first + 1) / d, expected_width, 2.0);
}
