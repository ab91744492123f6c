/*
 * Drives an editor item with key, input-method, wheel and mouse events and compares the text,
 * caret, selection, indicators and view state that follow. Each test builds its own Editor_window,
 * fills or configures it, delivers events synchronously and reads the outcome back, mostly as core
 * messages through send(). Keys usually go to the window, which passes them to the focused item,
 * while input-method and wheel events go straight to the item. Core positions count UTF-8 bytes
 * and Qt's input-method values count UTF-16 units from the caret's line start, so many expected
 * numbers are conversions between the two.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"

#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTextCharFormat>

using vorlane::test::Editor_window;

namespace {

// Sends a press to the window rather than to the item, so the item gets it only while it holds the
// focus. sendEvent returns after delivery, so callers can check the result at once. No release
// follows.
void press(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
    const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

TEST(KeyInput, KeysGoThroughTheCoresKeyMapOrInsertTheirText)
{
    // Both caret fields are byte positions in the document. The character outside the BMP
    // therefore leaves the caret at 4, although it is one character and two UTF-16 units.
    struct Case {
        const char* name;
        const char* start;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString expected;
        int expected_caret;
    };
    // Ctrl with Alt lets the text through, as AltGr arrives that way, while Alt alone blocks it.
    // For "down", caret 1 is column 1 of the first line; the second line starts at 3, so the caret
    // lands on 3 + 1 = 4. Page down stops at the text's length, 5. Return carries "\r" as its
    // text, yet a "\n" is what ends up in the document.
    const Case cases[] = {
        { "letter", "ab", 1, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), QStringLiteral("axb"), 2 },
        { "backspace", "abc", 2, Qt::Key_Backspace, Qt::NoModifier, QString(), QStringLiteral("ac"), 1 },
        { "delete", "abc", 0, Qt::Key_Delete, Qt::NoModifier, QString(), QStringLiteral("bc"), 0 },
        { "end", "abc\nd", 0, Qt::Key_End, Qt::NoModifier, QString(), QStringLiteral("abc\nd"), 3 },
        { "right", "abc", 0, Qt::Key_Right, Qt::NoModifier, QString(), QStringLiteral("abc"), 1 },
        { "AltGr text", "ab", 2, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"),
            QStringLiteral("ab@"), 3 },
        { "Alt letter inserts nothing", "ab", 2, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"), QStringLiteral("ab"),
            2 },
        { "outside the BMP", "", 0, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x8E\xB5"),
            QString::fromUtf8("\xF0\x9F\x8E\xB5"), 4 },
        { "down", "ab\ncd", 1, Qt::Key_Down, Qt::NoModifier, QString(), QStringLiteral("ab\ncd"), 4 },
        { "up", "ab\ncd", 4, Qt::Key_Up, Qt::NoModifier, QString(), QStringLiteral("ab\ncd"), 1 },
        { "left", "abc", 2, Qt::Key_Left, Qt::NoModifier, QString(), QStringLiteral("abc"), 1 },
        { "home", "abc", 2, Qt::Key_Home, Qt::NoModifier, QString(), QStringLiteral("abc"), 0 },
        { "page down past a short text's end", "a\nb\nc", 0, Qt::Key_PageDown, Qt::NoModifier, QString(),
            QStringLiteral("a\nb\nc"), 5 },
        { "page up", "a\nb\nc", 4, Qt::Key_PageUp, Qt::NoModifier, QString(), QStringLiteral("a\nb\nc"), 0 },
        { "tab", "ab", 1, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), QStringLiteral("a\tb"), 2 },
        { "back tab", "\tab", 1, Qt::Key_Backtab, Qt::ShiftModifier, QString(), QStringLiteral("ab"), 0 },
        { "return", "ab", 1, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), QStringLiteral("a\nb"), 2 },
        { "keypad enter", "ab", 1, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), QStringLiteral("a\nb"),
            2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each row keeps the caret, selection and undo history of one case out
        // of the next.
        Editor_window<> w;
        w.set_text(c.start);
        w.item->send(SCI_GOTOPOS, static_cast<Scintilla::uptr_t>(c.caret));
        w.item->send(SCI_CHOOSECARETX); // the column that up and down keep
        press(w.window.get(), c.key, c.modifiers, c.text);
        EXPECT_EQ(w.item->text(), c.expected);
        EXPECT_EQ(w.item->send(SCI_GETCURRENTPOS), c.expected_caret);
    }
}

// Keys whose core command changes the view rather than the text.
TEST(KeyInput, InsertPlusAndMinusMapToTheirCommandsAndSlashToNone)
{
    Editor_window<> w;
    w.set_text("ab");
    ScintillaQuick_item* item = w.item;
    press(w.window.get(), Qt::Key_Insert);
    EXPECT_EQ(item->send(SCI_GETOVERTYPE), 1);
    // Overtype is on here, so the x takes the place of the a instead of pushing it right: "ab"
    // becomes "xb", not "xab".
    press(w.window.get(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(item->text(), QStringLiteral("xb")) << "overtype replaces";
    press(w.window.get(), Qt::Key_Insert);
    EXPECT_EQ(item->send(SCI_GETOVERTYPE), 0);

    // Two steps up and one down leave the zoom at 1 rather than 0. The slash check below needs
    // that, since a reset to 0 would otherwise go unnoticed.
    press(w.window.get(), Qt::Key_Plus, Qt::ControlModifier, QStringLiteral("+"));
    press(w.window.get(), Qt::Key_Plus, Qt::ControlModifier, QStringLiteral("+"));
    EXPECT_EQ(item->send(SCI_GETZOOM), 2);
    press(w.window.get(), Qt::Key_Minus, Qt::ControlModifier, QStringLiteral("-"));
    EXPECT_EQ(item->send(SCI_GETZOOM), 1);
    // The slash stays its own key code, so it never reaches the keypad divide's zoom reset.
    press(w.window.get(), Qt::Key_Slash, Qt::ControlModifier, QStringLiteral("/"));
    EXPECT_EQ(item->send(SCI_GETZOOM), 1);
    // The "+", "-" and "/" that came as event text with Ctrl held were not typed.
    EXPECT_EQ(item->text(), QStringLiteral("xb"));
}

TEST(KeyInput, SelectAllUndoAndRedoAreKeyBindings)
{
    Editor_window<> w;
    w.set_text("hello");
    // Drops the history of filling the document, so the undo below has only the typed x to take
    // back.
    w.item->send(SCI_EMPTYUNDOBUFFER);
    press(w.window.get(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONEND) - w.item->send(SCI_GETSELECTIONSTART), 5);
    // Typing over the selection removes five characters and inserts one. A single Ctrl+Z must
    // bring back "hello", so both edits have to form one undo step.
    press(w.window.get(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(w.item->text(), QStringLiteral("x"));
    // No text is passed here, so the binding has to be found from the key and modifier alone.
    press(w.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.item->text(), QStringLiteral("hello"));
    press(w.window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.item->text(), QStringLiteral("x"));
}

TEST(InputMethod, CompositionIsShownTentativelyAndCommittedOnce)
{
    Editor_window<> w;
    w.set_text("ab");
    w.item->send(SCI_GOTOPOS, 1);
    // With the history empty, the single undo after the commit shows whether the preedit left
    // steps of its own: if it did, the text would not be back at "ab".
    w.item->send(SCI_EMPTYUNDOBUFFER);
    QSignalSpy text(w.item, &ScintillaQuick_item::textChanged);

    QInputMethodEvent preedit(QString::fromUtf8("\xE4\xBD\xA0"), {});
    QCoreApplication::sendEvent(w.item, &preedit);
    EXPECT_EQ(w.item->text(),
        QString::fromUtf8("a\xE4\xBD\xA0"
                          "b"));
    // Position 1 is the first byte of the preedit, right after the a. The same position is asked
    // again after the commit, when the committed character stands there without the indicator.
    EXPECT_EQ(w.item->send(SCI_INDICATORVALUEAT, 35, 1), 1) << "the preedit carries its indicator";

    // The commit event has an empty preedit, so the tentative character must disappear before the
    // committed one goes in at the same place.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE5\xA5\xBD"));
    QCoreApplication::sendEvent(w.item, &commit);
    EXPECT_EQ(w.item->text(),
        QString::fromUtf8("a\xE5\xA5\xBD"
                          "b"));
    EXPECT_EQ(w.item->send(SCI_INDICATORVALUEAT, 35, 1), 0);
    w.item->send(SCI_UNDO);
    EXPECT_EQ(w.item->text(), QStringLiteral("ab")) << "the commit is one undo step";

    // A composition cancelled with an empty preedit leaves nothing.
    QInputMethodEvent start(QStringLiteral("x"), {});
    QCoreApplication::sendEvent(w.item, &start);
    QInputMethodEvent cancel(QString(), {});
    QCoreApplication::sendEvent(w.item, &cancel);
    EXPECT_EQ(w.item->text(), QStringLiteral("ab"));
    // Only a lower bound is checked, so the number of change signals a composition causes is left
    // open.
    EXPECT_GT(text.count(), 0);

    // Read-only documents change nothing.
    w.item->setReadonly(true);
    // The commit is sent while the document is read-only; the z must not appear.
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("z"));
    QCoreApplication::sendEvent(w.item, &refused);
    EXPECT_EQ(w.item->text(), QStringLiteral("ab"));
}

TEST(InputMethod, QueriesAnswerInUtf16OnTheCaretsLine)
{
    Editor_window<> w;
    w.set_text("first\n\xF0\x9F\x8E\xB5x\xC3\xA9y\nlast");
    const auto line_start = w.item->send(SCI_POSITIONFROMLINE, 1);
    w.item->send(SCI_SETSEL, w.item->send(SCI_POSITIONFROMLINE, 0), line_start + 5); // after the x
    EXPECT_EQ(w.item->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3) << "the note outside the BMP is two units";
    EXPECT_EQ(w.item->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 6 + 3);
    EXPECT_EQ(
        w.item->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromUtf8("\xF0\x9F\x8E\xB5x\xC3\xA9y"));
    EXPECT_EQ(w.item->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QString::fromUtf8("\xF0\x9F\x8E\xB5x"));
    // The anchor is given relative to the caret's line start as well, so an anchor on an earlier
    // line comes out negative.
    EXPECT_LT(w.item->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0) << "the anchor is a line above";
    EXPECT_TRUE(w.item->inputMethodQuery(Qt::ImHints).toInt() & Qt::ImhMultiLine);
    // Hints set from outside are added to the multi-line hint; replacing the whole set would lose
    // it.
    w.item->setInputMethodHints(Qt::ImhDigitsOnly);
    EXPECT_TRUE(w.item->inputMethodHints() & Qt::ImhMultiLine);
    EXPECT_TRUE(w.item->inputMethodHints() & Qt::ImhDigitsOnly);
}

TEST(InputMethod, FontSelectionAnchorAndStateQueries)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("first\nab\xC3\xA9" "cd\nlast");
    // Style 1 gets a family, weight and underline of its own, so the font query below can tell the
    // style at the caret from the default one.
    item->send(SCI_STYLESETFONT, 1, reinterpret_cast<Scintilla::sptr_t>("DejaVu Serif"));
    item->send(SCI_STYLESETBOLD, 1, 1);
    item->send(SCI_STYLESETUNDERLINE, 1, 1);
    const auto line_start = item->send(SCI_POSITIONFROMLINE, 1);
    item->send(SCI_STARTSTYLING, static_cast<Scintilla::uptr_t>(line_start));
    // Styling counts bytes from the line start. The caret, one byte in, lies inside the styled
    // run.
    item->send(SCI_SETSTYLING, 3, 1);
    item->send(SCI_SETSEL, line_start + 4, line_start + 1); // anchor after the e acute, caret after the a

    const QFont font = item->inputMethodQuery(Qt::ImFont).value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.underline()) << "from the style at the caret";
    // The selection runs from byte 1 to byte 4 of the line: one byte for the b and two for the e
    // acute, which is two characters.
    EXPECT_EQ(item->inputMethodQuery(Qt::ImCurrentSelection).toString(), QString::fromUtf8("b\xC3\xA9"));
    EXPECT_EQ(item->inputMethodQuery(Qt::ImTextAfterCursor).toString(), QString::fromUtf8("b\xC3\xA9" "cd"));
    // Byte 4 of the line is unit 3, because the e acute takes two bytes but one UTF-16 unit.
    EXPECT_EQ(item->inputMethodQuery(Qt::ImAnchorPosition).toInt(), 3) << "UTF-16 units from the line start";

    const QRect anchor = item->inputMethodQuery(Qt::ImAnchorRectangle).toRect();
    const QRect cursor = item->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The rectangles are compared with the core's own geometry, so the check does not depend on
    // the width of the font's characters.
    EXPECT_EQ(anchor.x(), item->send(SCI_POINTXFROMPOSITION, 0, line_start + 4));
    EXPECT_EQ(anchor.y(), cursor.y()) << "both on the caret's line";
    EXPECT_GT(anchor.x(), cursor.x());
    EXPECT_EQ(anchor.width(), item->send(SCI_GETCARETWIDTH));
    EXPECT_EQ(anchor.height(), item->send(SCI_TEXTHEIGHT, 1));

    EXPECT_FALSE(item->inputMethodQuery(Qt::ImReadOnly).toBool());
    item->setReadonly(true);
    EXPECT_TRUE(item->inputMethodQuery(Qt::ImReadOnly).toBool());
    EXPECT_EQ(item->inputMethodQuery(Qt::ImInputItemClipRectangle).toRectF(), QRectF(0, 0, item->width(), item->height()));
    for (const Qt::InputMethodQuery other : { Qt::ImMaximumTextLength, Qt::ImPreferredLanguage, Qt::ImEnterKeyType })
        EXPECT_FALSE(item->inputMethodQuery(other).isValid()) << other;
}

// A Selection attribute selects within the caret's line, ordered and clamped,
// with the caret at its lower end.
TEST(InputMethod, SelectionAttributesSelectOnTheCaretsLine)
{
    // start and length are what the input method sends, in UTF-16 units of the caret's line. low
    // and high are the expected ends in the same units, before byte_of turns them into document
    // positions.
    struct Case {
        const char* name;
        int start;
        int length;
        int low;
        int high;
    };
    // The line holds six units: a, b, two for the note, c and d. A start of 4 with length -3
    // reaches back to 1, giving 1 to 4. A start of -2 with length 100 runs to 98 and is cut to 0
    // to 6.
    const Case cases[] = {
        { "forwards", 1, 3, 1, 4 },
        { "a negative length", 4, -3, 1, 4 },
        { "clamped to the line", -2, 100, 0, 6 },
        { "after a character of two units", 4, 2, 4, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        ScintillaQuick_item* item = w.item;
        w.set_text("top\nab\xF0\x9F\x8E\xB5" "cd\nend");
        const auto line_start = item->send(SCI_POSITIONFROMLINE, 1);
        item->send(SCI_GOTOPOS, static_cast<Scintilla::uptr_t>(line_start + 1));
        // UTF-16 units 2 and 3 are the note outside the BMP, four bytes.
        const auto byte_of = [line_start](int unit) { return line_start + (unit <= 2 ? unit : unit + 2); };
        QInputMethodEvent event(QString(), { { QInputMethodEvent::Selection, c.start, c.length, QVariant() } });
        QCoreApplication::sendEvent(item, &event);
        // For "forwards", unit 1 is byte 1 and unit 4 is byte 4 + 2 = 6 of the line. The caret is
        // at the lower end and the anchor at the upper one, also when the length was positive.
        EXPECT_EQ(item->send(SCI_GETCURRENTPOS), byte_of(c.low));
        EXPECT_EQ(item->send(SCI_GETANCHOR), byte_of(c.high));
        EXPECT_EQ(item->text(), QString::fromUtf8("top\nab\xF0\x9F\x8E\xB5" "cd\nend")) << "nothing typed";
    }
}

TEST(InputMethod, HangulPreeditsComposeWithABlockCaret)
{
    const struct {
        const char* preedit;
        bool block;
    } cases[] = {
        { "\xED\x95\x9C", true }, // a precomposed syllable
        { "\xE3\x85\x8E", true }, // a compatibility jamo
        { "\xE1\x84\x80", true }, // a leading jamo
        { "\xEA\xA5\xA0", true }, // extended-A
        { "\xED\x9E\xB0", true }, // extended-B
        { "\xE4\xBD\xA0", false },
        { "ni", false },
        { "a\xED\x95\x9C", false }, // only the first character counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preedit);
        Editor_window<> w;
        // The view belongs to the item of this iteration's window, so the reference must not
        // outlive w.
        auto& view = w.item->core_adapter()->edit_view();
        QInputMethodEvent preedit(QString::fromUtf8(c.preedit), {});
        QCoreApplication::sendEvent(w.item, &preedit);
        EXPECT_EQ(view.imeCaretBlockOverride, c.block);
        // For the Hangul rows the commit string is Hangul too, yet the override must be off
        // afterwards: only a preedit switches it on.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(c.preedit));
        QCoreApplication::sendEvent(w.item, &commit);
        EXPECT_FALSE(view.imeCaretBlockOverride) << "every event starts without the override";
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.preedit));
    }
}

TEST(InputMethod, APreeditIsTypedAtEveryCaretAndTheCaretsFollowTheInputMethod)
{
    Editor_window<> w;
    w.set_text("ab\ncd");
    // Both settings are needed: the first allows more than one selection, the second makes typed
    // text go to all of them and not just the main one.
    w.item->send(SCI_SETMULTIPLESELECTION, 1);
    w.item->send(SCI_SETADDITIONALSELECTIONTYPING, 1);
    w.item->send(SCI_SETSELECTION, 1, 1);
    // Byte 4 is between the c and the d. The first caret, at 1, is between the a and the b.
    w.item->send(SCI_ADDSELECTION, 4, 4);

    // The input method's caret stands after the first of the three characters.
    QInputMethodEvent preedit(QStringLiteral("xyz"), { { QInputMethodEvent::Cursor, 1, 1, QVariant() } });
    QCoreApplication::sendEvent(w.item, &preedit);
    EXPECT_EQ(w.item->text(), QStringLiteral("axyzb\ncxyzd"));
    ASSERT_EQ(w.item->send(SCI_GETSELECTIONS), 2);
    for (int r = 0; r < 2; ++r) {
        // The first preedit starts at 1, so its caret is at 1 + 1 = 2. The second was at 4, moves
        // to 7 because three characters went in before it, and ends at 7 + 1 = 8.
        const auto caret = w.item->send(SCI_GETSELECTIONNCARET, r);
        EXPECT_EQ(caret, r == 0 ? 2 : 8) << "selection " << r;
        EXPECT_EQ(w.item->send(SCI_GETSELECTIONNANCHOR, r), caret) << "selection " << r;
    }
    for (const int position : { 1, 2, 3, 7, 8, 9 })
        EXPECT_EQ(w.item->send(SCI_INDICATORVALUEAT, 35, position), 1) << position;
    // Position 4 is the b right after the first preedit, so the indicator must end with the
    // composed text.
    EXPECT_EQ(w.item->send(SCI_INDICATORVALUEAT, 35, 4), 0);

    // One commit has to replace the preedit at both carets, not only at the main one.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("q"));
    QCoreApplication::sendEvent(w.item, &commit);
    EXPECT_EQ(w.item->text(), QStringLiteral("aqb\ncqd"));
}

TEST(InputMethod, ACursorPositionQueryWithAPointAnswersForThatPoint)
{
    Editor_window<> w;
    w.set_text("first\n\xF0\x9F\x8E\xB5second\nlast");
    const auto line_start = w.item->send(SCI_POSITIONFROMLINE, 1);
    w.item->send(SCI_GOTOPOS, line_start + 4 + 3); // after "sec"
    // The small offsets put the point inside the character's cell rather than on its edge, so the
    // hit test finds the wanted position.
    const auto point_of = [&](Scintilla::sptr_t position) {
        return QPointF(static_cast<double>(w.item->send(SCI_POINTXFROMPOSITION, 0, position)) + 1,
            static_cast<double>(w.item->send(SCI_POINTYFROMPOSITION, 0, position)) + 2);
    };
    // Calls the two-argument form by name through the meta-object, since the plain
    // inputMethodQuery used in the other tests has no place for the point.
    const auto query = [&](const QVariant& argument) {
        QVariant answer;
        EXPECT_TRUE(QMetaObject::invokeMethod(w.item, "inputMethodQuery", Q_RETURN_ARG(QVariant, answer),
            Q_ARG(Qt::InputMethodQuery, Qt::ImCursorPosition), Q_ARG(QVariant, argument)));
        return answer.toInt();
    };
    EXPECT_EQ(query(point_of(line_start + 4 + 5)), 2 + 5) << "the note outside the BMP is two units";
    EXPECT_EQ(query(point_of(line_start + 4 + 5).toPoint()), 2 + 5) << "a whole-pixel point";
    // Byte 2 is on the first line and the caret's line starts at 6, so the answer is 2 - 6 = -4.
    EXPECT_EQ(query(point_of(2)), 2 - 6) << "a line above lies before the line start";
    // From the caret's line start: two units for the note, six for "second", one for the line end
    // and one character of "last", 10 in all.
    EXPECT_EQ(query(point_of(w.item->send(SCI_POSITIONFROMLINE, 2) + 1)), 2 + 6 + 1 + 1);
    // A null point counts as no argument, and the answer falls back to the caret: 2 units for the
    // note plus 3 for "sec".
    EXPECT_EQ(query(QPointF()), 2 + 3) << "no point: the caret";
    EXPECT_EQ(query(QVariant()), 2 + 3);
    EXPECT_EQ(query(QVariant(7)), 2 + 3) << "not a point";

    QVariant surrounding;
    ASSERT_TRUE(QMetaObject::invokeMethod(w.item, "inputMethodQuery", Q_RETURN_ARG(QVariant, surrounding),
        Q_ARG(Qt::InputMethodQuery, Qt::ImSurroundingText), Q_ARG(QVariant, point_of(2))));
    EXPECT_EQ(surrounding.toString(), QString::fromUtf8("\xF0\x9F\x8E\xB5second")) << "other queries ignore the point";
}

TEST(PointerInput, WheelStepsScrollThreeLinesAndCtrlZooms)
{
    Editor_window<> w(QSizeF(300, 100));
    QByteArray text;
    // Sixty lines are far more than a view 100 high can show, so scrolling down is not stopped by
    // the end of the text.
    for (int i = 0; i < 60; ++i)
        text += "line\n";
    w.set_text(text.constData());
    w.frame();
    // The second delta is an eighth of the first, yet it scrolls three lines too: 3 + 3 = 6.
    for (int delta : { -120, -15 }) {
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.item, &wheel);
    }
    EXPECT_EQ(w.item->send(SCI_GETFIRSTVISIBLELINE), 6);
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendEvent(w.item, &up);
    EXPECT_EQ(w.item->send(SCI_GETFIRSTVISIBLELINE), 0);

    const int height = w.item->charHeight();
    QWheelEvent zoom(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.item, &zoom);
    EXPECT_EQ(w.item->send(SCI_GETZOOM), 1);
    EXPECT_GT(w.item->charHeight(), height);

    QWheelEvent sideways(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // The flag is raised before sending, so finding it lowered shows that the item itself ignored
    // the event.
    sideways.setAccepted(true);
    QCoreApplication::sendEvent(w.item, &sideways);
    EXPECT_FALSE(sideways.isAccepted()) << "horizontal-only wheels go to the parent";
}

TEST(PointerInput, ClicksPlaceTheCaretAndReportTheLine)
{
    Editor_window<> w;
    w.set_text("first line\nsecond line");
    w.frame();
    QSignalSpy clicked(w.item, &ScintillaQuick_item::textAreaClicked);
    const int line_height = static_cast<int>(w.item->send(SCI_TEXTHEIGHT, 0));
    // x is measured on the first line but used on the second. The check therefore needs a font in
    // which the first three characters of both lines are about equally wide.
    const int x = static_cast<int>(w.item->send(SCI_POINTXFROMPOSITION, 0, 3));
    const QPoint at(x + 1, line_height + line_height / 2);
    QTest::mouseClick(w.window.get(), Qt::LeftButton, Qt::NoModifier, w.item->mapToScene(at).toPoint());
    EXPECT_EQ(w.item->send(SCI_GETCURRENTPOS), w.item->send(SCI_POSITIONFROMLINE, 1) + 3);
    ASSERT_EQ(clicked.count(), 1);
    // The signal carries the line number, 1 for the second line, not the byte position.
    EXPECT_EQ(clicked.at(0).at(0).value<Scintilla::Position>(), 1);
    EXPECT_TRUE(w.item->hasActiveFocus());
}

TEST(FocusInput, CaretsShowOnlyWithActiveFocus)
{
    Editor_window<> w;
    w.set_text("abc");
    w.item->forceActiveFocus();
    w.frame();
    EXPECT_EQ(w.item->render_state_for_tests()->frame.carets.size(), 1u);
    // The item gives up its focus and the content item takes it, so the window keeps an active
    // focus item that is not the editor.
    w.item->setFocus(false);
    w.window->contentItem()->forceActiveFocus();
    w.frame();
    EXPECT_FALSE(w.item->hasActiveFocus());
    EXPECT_TRUE(w.item->render_state_for_tests()->frame.carets.empty());
}

namespace {

// The input-method indicator (32 to 35) at every position of the document, "-" where none is set.
QString indicators_of(ScintillaQuick_item* item)
{
    // Builds one mark per byte position, which equals one per character only for ASCII text such
    // as the "abcd" used below.
    QString out;
    const auto length = item->send(SCI_GETLENGTH);
    for (Scintilla::sptr_t position = 0; position < length; ++position) {
        QChar mark = u'-';
        // The loop runs upwards, so where several indicators are set the highest number gives the
        // mark. For 35 it is '0' + 35 - 30, the digit 5.
        for (int indicator = 32; indicator <= 35; ++indicator) {
            if (item->send(SCI_INDICATORVALUEAT, static_cast<Scintilla::uptr_t>(indicator), position) != 0)
                mark = QChar(u'0' + indicator - 30); // 2, 3, 4 or 5
        }
        out += mark;
    }
    return out;
}

QTextCharFormat underlined(QTextCharFormat::UnderlineStyle style)
{
    QTextCharFormat format;
    format.setUnderlineStyle(style);
    return format;
}

} // namespace

TEST(InputMethod, PreeditAttributesPickTheIndicators)
{
    // Has a single underline and a background at once. The underline alone would give 2, so a 3
    // shows that the background decides.
    QTextCharFormat shaded = underlined(QTextCharFormat::SingleUnderline);
    shaded.setBackground(Qt::yellow);
    struct Case {
        const char* name;
        QTextCharFormat format;
        int start;
        int length;
        const char* expected; // per character of the preedit "abcd", the indicator's last digit
    };
    // Characters no attribute covers keep 5. A start of 1 with length 2 covers b and c, hence
    // "5225"; a start of 3 with length -2 covers the same two. A start of -3 with length 40 is cut
    // to all four. "dash dot dot" also yields 5, so that style looks the same as no attribute.
    const Case cases[] = {
        { "single underline", underlined(QTextCharFormat::SingleUnderline), 1, 2, "5225" },
        { "dashes", underlined(QTextCharFormat::DashUnderline), 0, 4, "2222" },
        { "no underline is the target", underlined(QTextCharFormat::NoUnderline), 2, 2, "5533" },
        { "dots", underlined(QTextCharFormat::DotLine), 0, 1, "4555" },
        { "wave", underlined(QTextCharFormat::WaveUnderline), 3, 1, "5554" },
        { "spell check", underlined(QTextCharFormat::SpellCheckUnderline), 0, 2, "4455" },
        { "dash dot dot", underlined(QTextCharFormat::DashDotDotLine), 0, 4, "5555" },
        { "a background wins over the underline", shaded, 0, 2, "3355" },
        { "a negative length counts backwards", underlined(QTextCharFormat::SingleUnderline), 3, -2, "5225" },
        { "ends are clamped to the preedit", underlined(QTextCharFormat::DotLine), -3, 40, "4444" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        QList<QInputMethodEvent::Attribute> attributes {
            { QInputMethodEvent::TextFormat, c.start, c.length, c.format },
        };
        QInputMethodEvent preedit(QStringLiteral("abcd"), attributes);
        QCoreApplication::sendEvent(w.item, &preedit);
        EXPECT_EQ(w.item->text(), QStringLiteral("abcd"));
        EXPECT_EQ(indicators_of(w.item), QString::fromLatin1(c.expected));
        // An empty preedit must take the composed text away again, whatever its format was.
        QInputMethodEvent cancel(QString(), {});
        QCoreApplication::sendEvent(w.item, &cancel);
        EXPECT_EQ(w.item->text(), QString());
    }
}

TEST(KeyInput, KeysNeitherBoundNorInsertableReachTheParent)
{
    Editor_window<> w;
    w.set_text("abc");
    QSignalSpy pressed(w.item, &ScintillaQuick_item::keyPressed);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    } keys[] = {
        { Qt::Key_F5, Qt::NoModifier, QString() },
        { Qt::Key_Q, Qt::ControlModifier, QStringLiteral("\x11") }, // no binding, control text
        { Qt::Key_Q, Qt::AltModifier, QStringLiteral("q") },
        // With Meta held the core sees nothing, not even a bound key.
        { Qt::Key_A, Qt::MetaModifier, QStringLiteral("a") },
        { Qt::Key_Right, Qt::MetaModifier, QString() },
        // A modifier pressed alone is no key of the core.
        { Qt::Key_Shift, Qt::ShiftModifier, QString() },
        { Qt::Key_Alt, Qt::AltModifier, QString() },
    };
    for (const auto& k : keys) {
        // This goes directly to the item, not through press(), because the test needs the event
        // object afterwards to read its accepted flag.
        QKeyEvent event(QEvent::KeyPress, k.key, k.modifiers, k.text);
        // Starts as accepted, so only an explicit ignore by the item can make the check below
        // pass.
        event.setAccepted(true);
        QCoreApplication::sendEvent(w.item, &event);
        EXPECT_FALSE(event.isAccepted()) << k.key;
    }
    // One signal for each row of the table, so keyPressed is emitted even for keys the item passes
    // on. Adding a row changes this number.
    EXPECT_EQ(pressed.count(), 7);
    EXPECT_EQ(w.item->text(), QStringLiteral("abc"));
    // The caret has not moved, so the Right key with Meta held did nothing either.
    EXPECT_EQ(w.item->send(SCI_GETCURRENTPOS), 0);
}

TEST(PointerInput, ClickCountsDragsAndAltRectangles)
{
    Editor_window<> w(QSizeF(400, 200));
    w.set_text("alpha beta gamma\nsecond line here\nthird");
    w.frame();
    const int line_height = static_cast<int>(w.item->send(SCI_TEXTHEIGHT, 0));
    // Turns a line and column into a window point, which QTest's mouse functions expect. The
    // height is computed from the line number alone, so it holds only while the text is not
    // scrolled.
    const auto at = [&](int line, int column) {
        const auto position = w.item->send(SCI_POSITIONFROMLINE, static_cast<Scintilla::uptr_t>(line)) + column;
        const QPointF point(static_cast<double>(w.item->send(SCI_POINTXFROMPOSITION, 0, position)) + 1,
            line * line_height + line_height / 2);
        return w.item->mapToScene(point).toPoint();
    };
    const auto selection = [&] {
        return QStringLiteral("%1-%2").arg(w.item->send(SCI_GETSELECTIONSTART)).arg(w.item->send(SCI_GETSELECTIONEND));
    };

    // Two presses in quick succession select the word, three the line.
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, at(0, 7));
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, at(0, 7));
    // Column 7 is inside "beta", which occupies bytes 6 to 10.
    EXPECT_EQ(selection(), QStringLiteral("6-10"));
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, at(0, 7));
    // The line has 16 characters, and selecting it includes the line end, hence 17.
    EXPECT_EQ(selection(), QStringLiteral("0-17"));
    QTest::qWait(700); // past the double-click time

    // A drag selects from the press to the release.
    // (A press inside a selection would start dragging the text instead.)
    w.item->send(SCI_SETEMPTYSELECTION, 0);
    QTest::mousePress(w.window.get(), Qt::LeftButton, {}, at(0, 2));
    for (int step = 0; step < 3; ++step)
        QTest::mouseMove(w.window.get(), at(1, 3) + QPoint(step, 0));
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, {}, at(1, 3));
    // The second line starts at byte 17, so column 3 is 20. The press at column 2 gives the other
    // end.
    EXPECT_EQ(selection(), QStringLiteral("2-20"));
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONMODE), SC_SEL_STREAM);
    // Without the pause the next press could still count as part of a multiple click.
    QTest::qWait(700);
    w.item->send(SCI_SETEMPTYSELECTION, 0);

    // With Alt the same drag makes a rectangle: one range per line.
    QTest::mousePress(w.window.get(), Qt::LeftButton, Qt::AltModifier, at(0, 2));
    for (int step = 0; step < 3; ++step) // the core takes a move only every few ticks
        QTest::mouseMove(w.window.get(), at(1, 5) + QPoint(step, 0));
    QTest::mouseRelease(w.window.get(), Qt::LeftButton, Qt::AltModifier, at(1, 5));
    EXPECT_TRUE(w.item->send(SCI_SELECTIONISRECTANGLE));
    EXPECT_EQ(w.item->send(SCI_GETSELECTIONS), 2);
}
