/*
 * Checks a chart text editor built on Scintilla, first its tokenizer alone on single lines, then
 * the whole editor inside a fixture that joins it to a document model, a controller, a sync
 * controller and a window. In most of these tests a chart is opened through the fixture, the model
 * hands the chosen difficulty's text to the bridge, and keystrokes or edit calls travel back from
 * the core through the bridge into the model. Bridge positions count UTF-16 units while Scintilla
 * messages count bytes unless a line index is asked for, so the two agree in ASCII charts and have
 * to be converted elsewhere. Styling, validation, analysis, follow state and layout may settle
 * later than the call that causes them, which is why many checks first draw a frame or wait on a
 * condition.
 */
#include "BridgeFixture.h"

#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/editor/input/EditorInputContext.h"
#include "editor/core/ScintillaQuick_core.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using vorlane::test::BridgeFixture;
using vorlane::ui::DiagnosticMarker;
using vorlane::ui::SimaiSyntaxStyler;

namespace {

// Many positions below are counted in these two texts. Difficulty 4 shows "(120){4}1,2,3,4,\nE":
// the notes begin at 8, the line break is at 16 and E at 17. Difficulty 5 shows
// "(150){8}5,6,\n7,8,\nE", whose second line begins at 13. The line break after E belongs to the
// file and not to the shown text.
const QString twoDifficulties = u"&title=Song\n&artist=Band\n&des=Me\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n"
                                "&lv_5=12\n&inote_5=(150){8}5,6,\n7,8,\nE\n"_s;

// Turns one style byte per text byte into one digit per byte, so a whole line's styling can be
// compared and printed as a string. This reads properly for styles 0 to 9; the table below uses 0
// to 6.
QString styleString(const QByteArray& styles)
{
    QString out;
    for (char s : styles)
        out.append(QChar(u'0' + s));
    return out;
}

} // namespace

TEST(SimaiSyntaxStyler, TokeniserTable)
{
    // The closers are the closing brackets still awaited: closersIn is what earlier lines left
    // open, closersOut what this line hands to the next.
    struct Case {
        QByteArray line;
        QByteArray closersIn;
        QString styles;
        QByteArray closersOut;
    };
    // An open bracket colours everything up to its closer, even over a line break: "(12\n" is all
    // 1 and leaves ")", so the next line "3)4\n" starts in 1 until that bracket closes. In "({[}"
    // the brace closes past the unmatched "[", leaving just ")". A directive counts only if its
    // ">" comes before the line break, and a bracket after "||" opens nothing. Styles are per
    // byte, so a three-byte character takes three digits. Its literal is split before the "1"
    // because a hex escape would otherwise swallow that digit.
    const QList<Case> cases = {
        { "(120){4}1,2,", "", u"111114445050"_s, "" },
        { "1h[4:1]", "", u"5522222"_s, "" },
        { "1-3[8:1]", "", u"55522222"_s, "" },
        { "<HS*1.5>1,", "", u"6666666650"_s, "" },
        { "<HS*1.5", "", u"5555505"_s, "" },
        { "1,|2", "", u"5005"_s, "" },
        { "1,||x(2", "", u"5033333"_s, "" },
        { "1]2", "", u"525"_s, "" },
        { "(12\n", "", u"1111"_s, ")" },
        { "3)4\n", ")", u"1150"_s, "" },
        { "({[}", "", u"1424"_s, ")" },
        { "1||a\n2", "", u"533305"_s, "" },
        { "\xe3\x80\x81"
          "1",
            "", u"0005"_s, "" },
        { "[\xe3\x80\x81]", "", u"22222"_s, "" },
        { "<HS*2\n>", "", u"5555505"_s, "" },
        { "{(<HS*1>)}", "", u"4166666614"_s, "" },
    };
    for (const Case& c : cases) {
        // tokenizeLine takes the closers by reference and leaves the new state in them, so each
        // case works on a copy.
        QByteArray closers = c.closersIn;
        EXPECT_EQ(styleString(SimaiSyntaxStyler::tokenizeLine(c.line, closers)), c.styles) << c.line.constData();
        EXPECT_EQ(closers, c.closersOut) << c.line.constData();
    }
}

// A line of a hundred thousand openers: the stack of closers it carries, and
// so every state kept along the line, holds only the innermost ones, which
// still style what they enclose.
TEST(SimaiSyntaxStyler, DeepNestingKeepsOnlyTheInnermostClosers)
{
    // The expected stacks are built from the styler's own limit, so the cases still hold when that
    // limit changes.
    constexpr int kept = SimaiSyntaxStyler::keptOpenBrackets;
    // The innermost closer is the last byte of the stack, and when it is full the oldest one falls
    // off the front. So the leading "(" of the first case is gone from its result, and in the
    // second the ")" stands last after kept - 1 brackets "]". The third closes kept - 1 of the
    // kept brackets and still has one "]" to colour the final digit.
    const struct {
        QByteArray line;
        QByteArray closersIn;
        char lastStyle; // of the line's last byte
        QByteArray closersOut;
    } cases[] = {
        { "(" + QByteArray(100000, '[') + "1", "", SimaiSyntaxStyler::Duration, QByteArray(kept, ']') },
        { QByteArray(100000, '[') + "(1", "", SimaiSyntaxStyler::Keyword, QByteArray(kept - 1, ']') + ")" },
        { QByteArray(100000, '[') + QByteArray(kept - 1, ']') + "1", "", SimaiSyntaxStyler::Duration, "]" },
        // Carried in from the lines before, full already.
        { "{1", QByteArray(kept, ')'), SimaiSyntaxStyler::Beat, QByteArray(kept - 1, ')') + "}" },
        { "(1)1", "", SimaiSyntaxStyler::Note, "" },
    };
    for (const auto& c : cases) {
        QByteArray closers = c.closersIn;
        const QByteArray styles = SimaiSyntaxStyler::tokenizeLine(c.line, closers);
        EXPECT_EQ(int(styles.back()), int(c.lastStyle)) << c.line.right(8).constData();
        EXPECT_EQ(closers.size(), c.closersOut.size()) << c.line.right(8).constData();
        // Sizes are compared first and contents as a plain truth value, so a failure prints the
        // last eight bytes instead of two long stacks.
        EXPECT_TRUE(closers == c.closersOut) << c.line.right(8).constData() << " leaves " << closers.right(8).constData();
    }
}

// Follows one keystroke through the whole chain: key, core text, model text, caret and style must
// agree after each step.
TEST(ScintillaEditorBridge, ShowsTheDifficultyColouredAndWritesEachKeystrokeBack)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    EXPECT_EQ(f.bridge->text(), f.harness.model->chartText());
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s);
    // Offsets 0, 5, 8 and 9 are "(", "{", the first "1" and the comma after it, one sample for
    // each of the four styles in this line.
    EXPECT_EQ(f.styleAt(0), SimaiSyntaxStyler::Keyword);
    EXPECT_EQ(f.styleAt(5), SimaiSyntaxStyler::Beat);
    EXPECT_EQ(f.styleAt(8), SimaiSyntaxStyler::Note);
    EXPECT_EQ(f.styleAt(9), SimaiSyntaxStyler::Default);

    // Position 16 is the end of the first line, just before its line break, so typed text extends
    // that line and "E" moves down by as many characters.
    f.bridge->setCursorPosition(16);
    QSignalSpy changed(f.harness.model.get(), &vorlane::ui::DocumentModel::chartTextChanged);
    QSignalSpy texts(f.bridge, &vorlane::ui::ScintillaEditorBridge::textChanged);
    f.type(u"5,"_s);
    // Two characters were typed, so two change signals: a higher count would mean the model's
    // answer to a write came back as another write.
    EXPECT_EQ(changed.count(), 2) << "one write per keystroke";
    EXPECT_EQ(f.harness.model->chartText(), u"(120){4}1,2,3,4,5,\nE"_s);
    EXPECT_EQ(f.bridge->text(), f.harness.model->chartText());
    EXPECT_EQ(f.bridge->cursorPosition(), 18);
    EXPECT_EQ(f.styleAt(16), SimaiSyntaxStyler::Note);
    EXPECT_TRUE(f.harness.model->dirty());

    // A single "[" puts "[]" into the text. The opening bracket lands at 18, right after "5,", and
    // is styled as a duration at once.
    f.type(u"["_s);
    EXPECT_EQ(f.harness.model->chartText(), u"(120){4}1,2,3,4,5,[]\nE"_s) << "brackets pair through the controller";
    EXPECT_TRUE(f.controller.completionActive());
    EXPECT_EQ(f.styleAt(18), SimaiSyntaxStyler::Duration);
}

TEST(ScintillaEditorBridge, RestyleStopsWhereTheBracketStateSettles)
{
    BridgeFixture f;
    QString body;
    for (int i = 0; i < 40; ++i)
        body += u"1,2,\n"_s;
    ASSERT_TRUE(f.open(u"&inote_4=(120\n"_s + body + u"E\n"_s, 4));
    f.bridge->syntaxStyler().restyle();
    // The byte looked at is the comma after the first "1" of the second line. On its own it would
    // have the default style, so a keyword style there can only come from the "(" left open on the
    // line before.
    EXPECT_EQ(f.styleAt(int(f.bridge->text().indexOf(u"1,2"_s)) + 1), SimaiSyntaxStyler::Keyword)
        << "an unclosed parenthesis colours the following lines";

    // Closing it restyles every line after it until the state matches the cache.
    auto& styler = f.bridge->syntaxStyler();
    // Position 4 is after "(120" and before the line break, so the bracket closes on the first
    // line.
    f.bridge->setCursorPosition(4);
    // The styler's counters only run upwards over its life, so each step notes the value before it
    // and compares the difference.
    qint64 before = styler.restyledLineTotal();
    f.type(u")"_s);
    EXPECT_EQ(f.bridge->text().left(6), u"(120)\n"_s);
    // The first line and the 40 body lines all had a pending ")" in their kept state and now have
    // none, which makes at least 41 lines. Whether the last line is counted as well is left open.
    EXPECT_GE(styler.restyledLineTotal() - before, 41);
    // With the bracket and line break in front, the second line starts at 6, so 7 is its first
    // comma, now back to the default style.
    EXPECT_EQ(f.styleAt(7), SimaiSyntaxStyler::Default);

    // Typing inside a line restyles that line only.
    f.bridge->setCursorPosition(8);
    before = styler.restyledLineTotal();
    f.type(u"3"_s);
    EXPECT_EQ(styler.restyledLineTotal() - before, 1);
    EXPECT_EQ(f.styleAt(8), SimaiSyntaxStyler::Note);
    before = styler.restyledLineTotal();
    styler.restyle();
    EXPECT_EQ(styler.restyledLineTotal(), before) << "nothing left to style";
}

// An edit inside a long line is styled from the tokenizer's state kept before
// it to where the state meets the one kept for the rest, and the line ends up
// styled exactly as a fresh pass over it styles it.
TEST(ScintillaEditorBridge, EditsInsideALongLineAreStyledFromTheStateBeforeThem)
{
    BridgeFixture f;
    QString body;
    // The repeated piece is 40 ASCII characters and holds every kind of token, so the loop ends at
    // exactly 60000, and character positions in this line are also byte positions.
    while (body.size() < 60000)
        body += u"1,2h[4:1],{8}3-5[8:1],<HS*1.5>4b,(140)5,"_s;
    // A directive left open, closed only by an edit far past it.
    body += u"<HS*2"_s + QString(3 * SimaiSyntaxStyler::checkpointBytes, u'1') + u",6,"_s;
    ASSERT_TRUE(f.open(u"&inote_4="_s + body + u"\nE\n"_s, 4));
    auto& styler = f.bridge->syntaxStyler();
    styler.restyle();
    // Compares the first line byte by byte with one uninterrupted pass that starts with no open
    // brackets, as the first line of a text does. It stops at the first difference, since one
    // wrong state could otherwise report thousands of bytes.
    const auto lineMatchesAFreshPass = [&] {
        // The line break is put back because the tokenizer takes it as part of the line and gives
        // it a style of its own.
        const QByteArray line = f.bridge->text().section(u'\n', 0, 0).toUtf8() + '\n';
        QByteArray closers;
        const QByteArray expected = SimaiSyntaxStyler::tokenizeLine(line, closers);
        for (int i = 0; i < expected.size(); ++i) {
            if (int(f.sci(SCI_GETSTYLEAT, quintptr(i))) != int(expected.at(i))) {
                ADD_FAILURE() << "byte " << i << " styled " << f.sci(SCI_GETSTYLEAT, quintptr(i))
                              << ", a fresh pass gives " << int(expected.at(i));
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(lineMatchesAFreshPass());

    struct Edit {
        const char* name;
        int position;
        QString typed; // empty: one backspace
        // Set where the new state soon meets the old one again. It is off for the edits in and
        // around the open directive and for the comment, which restyles the rest of the line.
        bool bounded;
    };
    // The repeated pieces hold "<HS*1.5>", so this search finds the open directive after them, at
    // 60000.
    const int openDirective = int(body.indexOf(u"<HS*2"_s));
    // The edits build on each other while the positions are those of the original text. The first
    // three change the length by 2 - 1 + 2 = 3, so the two positions in the directive land three
    // digits earlier in its run. Typing ">" there turns everything back to "<" into a directive,
    // so styling has to reach back behind the edit, over states kept before it.
    const QList<Edit> edits {
        { "a note in the middle", 30001, u"7,"_s, true },
        { "a backspace in the middle", 20003, QString(), true },
        { "a note at the start", 0, u"8,"_s, true },
        { "a digit inside the open directive", openDirective + 4 + SimaiSyntaxStyler::checkpointBytes, u"3"_s, false },
        { "a closing directive far past its opening", openDirective + 4 + 2 * SimaiSyntaxStyler::checkpointBytes,
            u">"_s, false },
        { "a comment to the end of the line", 40000, u"||"_s, false },
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        f.bridge->setCursorPosition(edit.position);
        const qint64 before = styler.restyledByteTotal();
        if (edit.typed.isEmpty())
            f.key(Qt::Key_Backspace);
        else
            f.type(edit.typed);
        ASSERT_TRUE(lineMatchesAFreshPass());
        if (edit.bounded) {
            // The limit is three checkpoint intervals per keystroke: six for "7,", and three for
            // the backspace, whose empty text is counted as one.
            EXPECT_LT(styler.restyledByteTotal() - before,
                std::max<qsizetype>(edit.typed.size(), 1) * 3 * SimaiSyntaxStyler::checkpointBytes)
                << "styled near the edit only";
        }
    }
    // Undo walks the edits back; each step is styled as a fresh pass would.
    for (int i = 0; i < 7; ++i) {
        f.key(Qt::Key_Z, QString(), Qt::ControlModifier);
        ASSERT_TRUE(lineMatchesAFreshPass()) << "after undo " << i;
    }
}

// Covers the other direction, from model to editor: the new text has to arrive as an undoable edit
// and must not be sent back to the model.
TEST(ScintillaEditorBridge, ModelChangesAreOneUndoStepAndDoNotEcho)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    QSignalSpy changed(f.harness.model.get(), &vorlane::ui::DocumentModel::chartTextChanged);
    f.harness.model->setChartText(u"1,\n2,\nE"_s);
    EXPECT_EQ(f.bridge->text(), u"1,\n2,\nE"_s);
    // setChartText accounts for the one signal; a write from the bridge would have made a second.
    EXPECT_EQ(changed.count(), 1) << "the bridge writes nothing back for a model change";
    f.bridge->undo();
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s);
    EXPECT_EQ(f.harness.model->chartText(), f.bridge->text()) << "the undo reaches the model";

    // An unchanged model does nothing, not even to an open completion.
    f.bridge->setCursorPosition(0);
    f.type(u"{"_s);
    ASSERT_TRUE(f.controller.completionActive());
    // The signal is sent by hand with the text unchanged, so the bridge has to find out by
    // comparing that there is nothing to take over. Replacing the text anyway would end the
    // completion.
    emit f.harness.model->documentStateChanged();
    EXPECT_TRUE(f.controller.completionActive());
}

// Switching difficulties must bring back the same document with its undo steps, and reopening the
// file must not, even though the difficulty number is the same.
TEST(ScintillaEditorBridge, EachDifficultyKeepsItsHistorySelectionAndScrollUntilReopened)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // Leaves three things to find again after the switch: the added "7,", its undo steps and a
    // selection that is not at the caret's last typing position.
    f.bridge->setCursorPosition(16);
    f.type(u"7,"_s);
    f.bridge->select(8, 10);
    const QString edited = f.bridge->text();

    f.harness.model->selectDifficulty(5);
    EXPECT_EQ(f.bridge->text(), u"(150){8}5,6,\n7,8,\nE"_s);
    EXPECT_FALSE(f.bridge->canUndo());
    f.harness.model->selectDifficulty(4);
    EXPECT_EQ(f.bridge->text(), edited);
    EXPECT_EQ(f.bridge->selectionStart(), 8);
    EXPECT_EQ(f.bridge->selectionEnd(), 10);
    EXPECT_TRUE(f.bridge->canUndo());
    // Two undos are enough to take back both characters of "7,", which shows the steps came from
    // before the switch and not from the switch itself.
    f.bridge->undo();
    f.bridge->undo();
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s);

    // Puts a fresh step into the history, so that there is something to drop when the saved file
    // is opened again.
    f.type(u"9"_s);
    ASSERT_TRUE(f.harness.model->saveToPath(f.harness.path(u"c/maidata.txt"_s)));
    ASSERT_TRUE(f.harness.model->openFile(QUrl::fromLocalFile(f.harness.path(u"c/maidata.txt"_s))));
    f.harness.model->selectDifficulty(4);
    EXPECT_EQ(f.bridge->text(), f.harness.model->chartText());
    EXPECT_FALSE(f.bridge->canUndo()) << "a new open generation drops every history";
    f.harness.model->selectDifficulty(5);
    EXPECT_FALSE(f.bridge->canUndo());
}

TEST(ScintillaEditorBridge, UndoPutsBackTheSelectionADeletionRemoved)
{
    struct Case {
        const char* name;
        std::function<void(BridgeFixture&)> remove;
        // Whether the case starts from the selection 12 to 8 or from a bare caret at 12; the last
        // case makes sure undo does not invent a selection.
        bool withSelection;
    };
    const QList<Case> cases = {
        { "backspace", [](BridgeFixture& f) { f.key(Qt::Key_Backspace); }, true },
        { "delete", [](BridgeFixture& f) { f.key(Qt::Key_Delete); }, true },
        { "typing over", [](BridgeFixture& f) { f.type(u"8"_s); }, true },
        { "cut", [](BridgeFixture& f) { f.bridge->cut(); }, true },
        { "backspace without a selection", [](BridgeFixture& f) { f.key(Qt::Key_Backspace); }, false },
    };
    for (const Case& c : cases) {
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficulties, 4));
        // The anchor is 12 and the caret 8, so a restore that merely sorted the two ends would put
        // the caret on the wrong side and be noticed.
        if (c.withSelection)
            f.bridge->select(12, 8); // backwards
        else
            f.bridge->setCursorPosition(12);
        c.remove(f);
        ASSERT_NE(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s) << c.name;
        // The caret is moved away first, so the selection seen after the undo has to come from the
        // undo step and not from where the caret happened to be.
        f.bridge->setCursorPosition(0);
        f.bridge->undo();
        EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s) << c.name;
        if (c.withSelection) {
            // The core gives the anchor in bytes, so it goes through the adapter before it is
            // compared with a bridge position.
            EXPECT_EQ(f.bridge->documentAdapter().toUtf16Position(int(f.sci(SCI_GETANCHOR))), 12) << c.name;
            EXPECT_EQ(f.bridge->cursorPosition(), 8) << c.name;
            // Moved once more so that the redo cannot simply inherit the selection the undo just
            // put back.
            f.bridge->setCursorPosition(3);
            f.bridge->redo();
            EXPECT_EQ(f.bridge->selectionStart(), f.bridge->selectionEnd()) << c.name << ": redo restores no selection";
        } else {
            EXPECT_EQ(f.bridge->selectionStart(), f.bridge->selectionEnd()) << c.name;
        }
    }
}

// The adapter keeps a UTF-16 copy of the core's UTF-8 text and conversion points along it; this
// test compares both with a plain count from the start after each kind of change.
TEST(ScintillaEditorBridge, PositionConversionsAcrossSurrogatesAndCheckpoints)
{
    BridgeFixture f;
    // Holds characters of one, two, three and four bytes: 9 UTF-16 units make 14 bytes, so the two
    // counts drift apart by five on each line.
    QString line = u"1,\U0001F600,\u00e9,\u4e66,"_s;
    // Every fourth line also has a run of ASCII longer than two conversion spacings.
    QString body;
    // Each group of four lines adds 610 + 3 * 10 = 640 units, so the loop ends after 17 lines with
    // 3170 units, five of them starting with the long ASCII run.
    for (int n = 0; body.size() < 3000; ++n)
        body += (n % 4 == 0 ? u"1,"_s.repeated(300) : QString()) + line + u'\n';
    ASSERT_TRUE(f.open(u"&inote_4="_s + body + u"E\n"_s, 4));
    auto& adapter = f.bridge->documentAdapter();
    ASSERT_EQ(adapter.text(), f.harness.model->chartText());
    // Qt shares string data until one side is written to, so this compares the storage and not
    // just the contents.
    EXPECT_TRUE(adapter.text().isSharedWith(f.harness.model->chartText()))
        << "the mirror of a bound text is the model's own, not a second copy";
    EXPECT_FALSE(f.bridge->canUndo()) << "the bound text is no step to undo";
    EXPECT_GE(adapter.checkpointCount(), 4);
    // Walks every character boundary: the byte position of a prefix is its UTF-8 length.
    const auto conversionsHold = [&](const char* step) {
        const QString& text = adapter.text();
        ASSERT_EQ(text, f.harness.model->chartText()) << step;
        int bytes = 0;
        for (int u = 0; u <= text.size(); ++u) {
            // The place between the two halves of a surrogate pair has no byte position of its
            // own, so it is passed over. Its four bytes were already added at the high half.
            if (u > 0 && text.at(u - 1).isHighSurrogate())
                continue;
            ASSERT_EQ(adapter.toBytePosition(u), bytes) << step << " at " << u;
            ASSERT_EQ(adapter.toUtf16Position(bytes), u) << step << " at " << u;
            if (u < text.size())
                bytes += text.at(u).isHighSurrogate() ? 4 : int(QString(text.at(u)).toUtf8().size());
        }
        EXPECT_EQ(adapter.toBytePosition(-5), 0) << step;
        EXPECT_EQ(adapter.toBytePosition(int(text.size()) + 9), bytes) << step;
    };
    conversionsHold("opened");

    // The mirror and its conversion points follow edits before, across and after
    // the points: insertions of every width, a deletion over several points, a
    // paste long enough to lay the points out again, the whole text replaced,
    // and their undos.
    struct Edit {
        const char* name;
        int anchor;
        int caret;
        QString typed;
    };
    // The caret of the last edit, 1'000'000, lies far past the end, so it also tries an edit range
    // that has to be cut to the text.
    const QList<Edit> edits = {
        { "a letter past several points", 600, 600, u"x"_s },
        { "a backspace before the first point", 3, 3, QString() },
        { "letters of two, three and four bytes", 300, 300, u"\u00e9\u4e66\U0001F600"_s },
        { "a deletion over several points", 200, 900, QString() },
        { "a selection replaced by a wide letter", 40, 700, u"\U0001F600"_s },
        { "a long paste", 100, 100, QString(3000, u'\u00e9') },
        { "the whole text replaced", 0, 1'000'000, u"1,\u4e66,\n"_s.repeated(500) },
    };
    for (const Edit& edit : edits) {
        f.bridge->select(edit.anchor, edit.caret);
        if (edit.typed.isEmpty()) {
            f.key(Qt::Key_Backspace);
        } else {
            // Goes in as one edit result instead of keystrokes, so even a long replacement is a
            // single undo step and the loop further down can undo once per edit.
            vorlane::ui::SelectionEditResult replace;
            replace.applied = true;
            replace.hasReplacement = true;
            // The start has to be the smaller end, while anchor and caret can come in either
            // order.
            replace.replaceStart = std::min(edit.anchor, edit.caret);
            replace.replaceEnd = std::max(edit.anchor, edit.caret);
            replace.replacement = edit.typed;
            replace.anchor = replace.caret = replace.replaceStart + int(edit.typed.size());
            ASSERT_TRUE(f.bridge->applyEditResult(replace)) << edit.name;
        }
        conversionsHold(edit.name);
        // A failed ASSERT inside the lambda returns from the lambda alone, so the test has to ask
        // for it here, or it would go on with a mirror already known to be wrong.
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (int i = 0; i < edits.size(); ++i) {
        f.bridge->undo();
        conversionsHold("an undo");
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Reads the whole text from the core again; the result must match what following the edits
    // step by step had arrived at.
    adapter.reloadText();
    conversionsHold("reloaded");
    EXPECT_EQ(f.harness.model->chartText(), adapter.text()) << "the edits never reached into the model's text";
}

TEST(ScintillaEditorBridge, AMirrorIsTheCoresTextWhenTheModelsTextHasALoneSurrogate)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // QChar(0xD800) is a high surrogate with nothing after it, which UTF-8 cannot express, so the
    // model's text and the core's cannot be equal.
    f.harness.model->setChartText(u"1,"_s + QChar(0xD800) + u",\n2,\nE"_s);
    // Bound again from the model: the core holds the text's UTF-8, where the
    // lone surrogate became a replacement character.
    f.harness.model->selectDifficulty(5);
    f.harness.model->selectDifficulty(4);
    auto& adapter = f.bridge->documentAdapter();
    const QString core = QString::fromUtf8(f.harness.model->chartText().toUtf8());
    // Makes sure the round trip through UTF-8 really changed the text; otherwise the next check
    // could not tell the two sources apart.
    ASSERT_NE(core, f.harness.model->chartText());
    EXPECT_EQ(adapter.text(), core);
    // The ends of both texts have to meet in either direction, which fails if the mirror has
    // another length than the core's text.
    EXPECT_EQ(adapter.toBytePosition(int(core.size())), int(f.sci(SCI_GETLENGTH)));
    EXPECT_EQ(adapter.toUtf16Position(int(f.sci(SCI_GETLENGTH))), int(core.size()));
}

TEST(ScintillaEditorBridge, BookmarksFollowLineEditsAndReachTheModel)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(u"&inote_4=1, || [Intro]\n2,\n3, || 3/4\n4, || verse two\nE\n"_s, 4));
    // Reduces the bookmarks to their line numbers, counted from 1.
    auto lines = [&] {
        QList<int> out;
        for (const QVariant& v : f.bridge->bookmarks())
            out.append(v.toMap().value(u"line"_s).toInt());
        return out;
    };
    EXPECT_EQ(lines(), (QList<int> { 1, 4 }));
    // A title in square brackets is taken from between them, while a bare comment gives its first
    // word.
    EXPECT_EQ(f.bridge->bookmarks().at(1).toMap().value(u"title"_s), u"verse"_s);
    // The core answers with a bit mask for a line counted from 0. The value 2 is the bit of marker
    // number 1.
    EXPECT_EQ(f.sci(SCI_MARKERGET, 0) & 2, 2);
    EXPECT_EQ(f.sci(SCI_MARKERGET, 2) & 2, 0) << "a time signature is no bookmark";

    f.bridge->setCursorPosition(int(f.bridge->text().indexOf(u"2,"_s)));
    f.key(Qt::Key_Return, u"\r"_s);
    EXPECT_EQ(lines(), (QList<int> { 1, 5 }));
    EXPECT_EQ(f.harness.model->bookmarksForDifficulty(4).size(), 2);

    const int start = int(f.bridge->text().indexOf(u"2,"_s));
    // Takes away two line breaks in one deletion, so the bookmark goes from 5 to 3 and the first
    // one stays.
    f.bridge->select(start - 1, start + 3); // the blank line and "2,\n"
    f.key(Qt::Key_Delete);
    EXPECT_EQ(lines(), (QList<int> { 1, 3 }));

    EXPECT_FALSE(f.bridge->createBookmarkAtLine(2, u"Drop"_s)) << "a line with a comment keeps it";
    EXPECT_TRUE(f.bridge->createBookmarkAtLine(4, u"Drop"_s));
    EXPECT_EQ(lines(), (QList<int> { 1, 3, 4 }));
    EXPECT_TRUE(f.bridge->renameBookmarkAtLine(1, u"Start"_s));
    EXPECT_TRUE(f.bridge->text().startsWith(u"1, || [Start]\n"_s));
    EXPECT_TRUE(f.bridge->deleteBookmarkAtLine(3));
    EXPECT_EQ(lines(), (QList<int> { 1, 4 }));
    // Lines count from 1 to the number of lines; a number on either side is refused and not moved
    // to the nearest line.
    EXPECT_FALSE(f.bridge->createBookmarkAtLine(99, u"x"_s));
    EXPECT_FALSE(f.bridge->createBookmarkAtLine(0, u"x"_s));
}

TEST(ScintillaEditorBridge, DiagnosticRangesAndOverviewMarks)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(u"&inote_4=abcdef,\nxyz,\n12,\nE\n"_s, 4));
    struct Case {
        DiagnosticMarker marker;
        // The first marked position and the one after the last. With -1 for both, no position
        // counts as inside.
        int from; // UTF-16, -1 for nothing
        int to;
    };
    const QList<Case> cases = {
        { { 1, 1, 1, false }, 0, 1 },
        { { 1, 0, 0, false }, -1, -1 }, // zero columns mark nothing
        { { 1, 5, 2, false }, 4, 5 },
        { { 2, 2, 99, true }, 9, 12 },
        { { 9, 1, 1, false }, -1, -1 },
    };
    for (const Case& c : cases) {
        // Each call replaces the markers of the one before, which the second case relies on: it
        // expects nothing where the first had marked offset 0.
        f.bridge->syntaxStyler().applyDiagnosticMarkers({ c.marker }, false);
        const int indicator
            = c.marker.warning ? SimaiSyntaxStyler::warningIndicator : SimaiSyntaxStyler::errorIndicator;
        const QString& text = f.bridge->text();
        // Goes over the whole text, so a mark that is too long is noticed as well as one that is
        // missing.
        for (int u = 0; u < text.size(); ++u) {
            const bool inside = u >= c.from && u < c.to;
            EXPECT_EQ(f.indicatorAt(indicator, u) != 0, inside)
                << c.marker.line << ":" << c.marker.column << " at " << u;
        }
    }
}

TEST(ScintillaEditorBridge, InvalidNoteGetsItsSquiggleOnceTheAnalysisPublishes)
{
    BridgeFixture f(true);
    ASSERT_TRUE(f.open(u"&title=t\n&artist=a\n&des=d\n&lv_4=3\n&inote_4=(120){4}1,2,\nE\n"_s, 4));
    // Waits for a first result on the valid chart, so the squiggle later can be put down to the
    // edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.harness.model->validationAvailable(); }, 5000));
    // "(120){4}1,2," is 12 characters long, so the typed "zz" covers 12 to 14, the range replaced
    // further down.
    f.bridge->setCursorPosition(12);
    f.type(u"zz,"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.indicatorAt(SimaiSyntaxStyler::errorIndicator, 12) != 0; }, 2000))
        << "squiggle under the typed note";
    EXPECT_FALSE(f.bridge->syntaxMarkers().isEmpty());
    f.bridge->select(12, 14);
    f.type(u"3"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.indicatorAt(SimaiSyntaxStyler::errorIndicator, 12) == 0; }, 2000))
        << "the fix removes it";
}

TEST(ScintillaEditorBridge, CaretLineOnlyWithoutSelectionAndMarginClicks)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // The caret line may follow a selection change with the next frame, so this draws and asks
    // again until it matches or two seconds are over.
    auto caretLineShown = [&](bool shown) {
        return QTest::qWaitFor(
            [&] {
                f.frame();
                return (f.sci(SCI_GETCARETLINEVISIBLE) != 0) == shown;
            },
            2000);
    };
    f.bridge->setCursorPosition(3);
    EXPECT_TRUE(caretLineShown(true));
    f.bridge->select(1, 5);
    EXPECT_TRUE(caretLineShown(false));
    f.bridge->setCursorPosition(2);
    EXPECT_TRUE(caretLineShown(true));

    QSignalSpy menu(f.bridge, &vorlane::ui::ScintillaEditorBridge::bookmarkMenuRequested);
    // Margin 0 shows the line numbers, so its width is where the next margin begins. An x of that
    // width plus 3 falls into the bookmark margin, an x of 3 into the line numbers.
    const int lineNumbers = int(f.sci(SCI_GETMARGINWIDTHN, 0));
    const double y = f.bridge->lineRectangle(2).center().y();
    QTest::mouseClick(
        f.window.get(), Qt::LeftButton, Qt::NoModifier, f.bridge->mapToScene(QPointF(lineNumbers + 3, y)).toPoint());
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(menu.at(0).at(1).toDouble(), 16.0);
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, f.bridge->mapToScene(QPointF(3, y)).toPoint());
    EXPECT_EQ(menu.count(), 1) << "the line-number margin does not open the menu on a left click";
}

// "Select current line" takes the caret's line without its line break, in the
// text's own character positions, with the caret at the line's end.
TEST(ScintillaEditorBridge, SelectCurrentLineTakesTheCaretsLine)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 5));
    ASSERT_EQ(f.bridge->text(), u"(150){8}5,6,\n7,8,\nE"_s);
    f.bridge->setCursorPosition(13);
    // The letter takes two bytes, so from here on byte and character positions differ by one, and
    // a selection given in bytes would miss the expected numbers.
    f.type(u"\u00FC"_s);
    ASSERT_EQ(f.bridge->text(), u"(150){8}5,6,\n\u00FC7,8,\nE"_s);
    // The second line runs from 13 to 18 and its break is at 18, so "E" begins at 19. That last
    // case has no line break behind it and ends with the text.
    const struct {
        int caret;
        int start;
        int end;
        QString text;
    } cases[] = {
        { 3, 0, 12, u"(150){8}5,6,"_s },
        { 15, 13, 18, u"\u00FC7,8,"_s },
        { 19, 19, 20, u"E"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caret);
        f.bridge->setCursorPosition(c.caret);
        // Created after the caret is placed, so signals sent by that move are not counted for the
        // selection.
        QSignalSpy selection(f.bridge, &vorlane::ui::ScintillaEditorBridge::selectionChanged);
        f.bridge->selectCurrentLine();
        EXPECT_GE(selection.count(), 1);
        EXPECT_EQ(f.bridge->selectionStart(), c.start);
        EXPECT_EQ(f.bridge->selectionEnd(), c.end);
        EXPECT_EQ(f.bridge->cursorPosition(), c.end);
        EXPECT_EQ(f.bridge->selectedText(), c.text);
    }
}

TEST(ScintillaEditorBridge, DroppingDocuments)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // Visiting the second difficulty once creates its document, and the first becomes current
    // again, which gives two scopes.
    f.harness.model->selectDifficulty(5);
    f.harness.model->selectDifficulty(4);
    ASSERT_EQ(f.bridge->documentAdapter().scopeCount(), 2);
    f.bridge->dropDocument(u"difficulty:5"_s);
    EXPECT_EQ(f.bridge->documentAdapter().scopeCount(), 1);
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s) << "dropping another scope leaves the view";
    QSignalSpy bookmarks(f.bridge, &vorlane::ui::ScintillaEditorBridge::bookmarksChanged);
    // Dropping the shown document leaves the editor with no scope at all: the text empties and
    // bookmark listeners are told once.
    f.bridge->dropDocument(u"difficulty:4"_s);
    EXPECT_TRUE(f.bridge->text().isEmpty());
    EXPECT_EQ(bookmarks.count(), 1);
    EXPECT_TRUE(f.bridge->documentAdapter().currentScope().isEmpty());
}

TEST(ScintillaEditorBridge, FollowRangeKeepsAStaleStateAndDropsAForeignOne)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // Sends a follow state and then lets the event loop run, so an update queued for later has
    // been applied before the checks.
    auto follow = [&](int difficulty, quint64 revision, int start, int end, bool playing) {
        vorlane::EditorFollowState state;
        state.difficultyId = difficulty;
        state.revision = revision;
        state.start = start;
        state.end = end;
        state.caret = start;
        state.active = true;
        state.playbackActive = playing;
        f.sync.setFollowState(state);
        QTest::qWait(10);
        QCoreApplication::processEvents();
    };
    // Taken before the edit below, so that the same number can be sent again later as an outdated
    // revision.
    const quint64 revision = f.harness.model->documentRevision();
    follow(4, revision, 8, 10, true);
    EXPECT_NE(f.indicatorAt(SimaiSyntaxStyler::followIndicator, 8), 0);
    EXPECT_EQ(f.indicatorAt(SimaiSyntaxStyler::followIndicator, 11), 0);
    EXPECT_EQ(f.sci(SCI_GETCARETSTYLE), CARETSTYLE_INVISIBLE) << "playback hides the caret";
    EXPECT_TRUE(f.bridge->followCaretVisible()) << "shown while playback follows, focus or not";

    // One character in front of the range moves it from 8 to 9. The state sent next speaks of 12
    // to 14 in the old text; taking it over would clear the mark at 9.
    f.bridge->setCursorPosition(0);
    f.type(u"1"_s); // the revision moves on; the played range follows the edit
    follow(4, revision, 12, 14, true);
    EXPECT_NE(f.indicatorAt(SimaiSyntaxStyler::followIndicator, 9), 0) << "a stale state keeps the highlight";

    follow(5, f.harness.model->documentRevision(), 0, 2, false);
    EXPECT_EQ(f.indicatorAt(SimaiSyntaxStyler::followIndicator, 9), 0) << "another difficulty's state removes it";
    EXPECT_EQ(f.sci(SCI_GETCARETSTYLE), CARETSTYLE_LINE);
    EXPECT_FALSE(f.bridge->followCaretVisible());
}

// While a composition is open the model's own changes of the shown difficulty
// wait; the next edit in the editor writes the editor's text over them.
TEST(ScintillaEditorBridge, AnOpenCompositionHoldsOffModelChangesUntilTheNextEdit)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // The input method has to be admitted by the controller for the composition below to open.
    f.controller.setImeInputDisabled(false);
    f.bridge->setCursorPosition(16);
    QInputMethodEvent preedit(u"\u3042"_s, {});
    QCoreApplication::sendEvent(f.bridge, &preedit);
    ASSERT_TRUE(f.bridge->imeComposing());
    const QString shown = f.bridge->text();

    f.harness.model->setChartText(u"1,\nE"_s);
    EXPECT_EQ(f.bridge->text(), shown) << "the model's change is not shown";
    EXPECT_TRUE(f.bridge->imeComposing()) << "and the composition stays open";

    // An event with a commit string and no preedit text ends the composition and inserts the "5"
    // at 16.
    QInputMethodEvent commit;
    commit.setCommitString(u"5"_s);
    QCoreApplication::sendEvent(f.bridge, &commit);
    EXPECT_FALSE(f.bridge->imeComposing());
    // The "1,\nE" set in between is gone: what the editor showed, together with the committed
    // character, wins over it.
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,5\nE"_s);
    EXPECT_EQ(f.harness.model->chartText(), f.bridge->text()) << "the edit writes the editor's text back";
}

// A sync controller the editor lets go of, replaced or at the editor's end,
// no longer takes the editor as ready.
TEST(ScintillaEditorBridge, ASyncControllerLetGoOfNoLongerTakesTheEditorAsReady)
{
    for (const bool destroyed : { false, true }) {
        SCOPED_TRACE(destroyed ? "the editor is destroyed" : "the controller is replaced");
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficulties, 4));
        f.frame();
        ASSERT_TRUE(f.sync.isEditorReady());
        // Declared after the fixture, so it is destroyed first; the editor is therefore taken off
        // it at the end of each round.
        vorlane::EditorSyncController other;
        if (destroyed) {
            delete f.bridge;
            // The pointer is cleared so that the check at the end of the round does not reach the
            // deleted editor.
            f.bridge = nullptr;
        } else {
            f.bridge->setSyncController(&other);
            EXPECT_TRUE(other.isEditorReady()) << "the new one takes it";
        }
        EXPECT_FALSE(f.sync.isEditorReady());
        if (f.bridge)
            f.bridge->setSyncController(nullptr);
    }
}

// Each difficulty comes back at the line and the sideways offset it was left
// at, also when the page was hidden over the switch and the editor meanwhile
// kept the other difficulty's place to go back to.
TEST(ScintillaEditorBridge, EachDifficultyComesBackAtItsOwnScrollPosition)
{
    QString body;
    // 200 lines of 192 characters leave room to scroll in both directions. Both difficulties have
    // the same text, so the place they come back to can only be what was kept for each.
    for (int i = 0; i < 200; ++i)
        body += u"1,2,3,4,5,6,7,8,"_s.repeated(12) + u'\n';
    const QString chart = u"&lv_4=10\n&inote_4="_s + body + u"E\n&lv_5=12\n&inote_5="_s + body + u"E\n"_s;
    for (const bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "switched while hidden" : "switched in view");
        BridgeFixture f;
        ASSERT_TRUE(f.open(chart, 4));
        // Without wrapping, a visible line is the same as a text line and a sideways offset can
        // exist.
        f.bridge->setAutoWrap(false);
        f.frame();
        f.bridge->scrollVertical(40);
        f.bridge->scrollHorizontal(30);
        f.frame();
        ASSERT_EQ(f.sci(SCI_GETFIRSTVISIBLELINE), 40);
        ASSERT_EQ(f.sci(SCI_GETXOFFSET), 30);

        f.harness.model->selectDifficulty(5);
        f.frame();
        EXPECT_EQ(f.sci(SCI_GETFIRSTVISIBLELINE), 0) << "a new difficulty starts at the top";
        EXPECT_EQ(f.sci(SCI_GETXOFFSET), 0);
        f.bridge->scrollVertical(10);
        f.frame();

        // The page is hidden only after difficulty 5 was scrolled to 10, so the place kept on
        // hiding is the wrong one for the difficulty that is then shown.
        if (hidden)
            f.bridge->setNavigationVisible(false);
        f.harness.model->selectDifficulty(4);
        if (hidden)
            f.bridge->setNavigationVisible(true);
        // Gives a restore that is put off until the layout is done time to happen, and a late
        // second one the chance to spoil it.
        for (int i = 0; i < 3; ++i)
            f.frame();
        EXPECT_EQ(f.sci(SCI_GETFIRSTVISIBLELINE), 40);
        EXPECT_EQ(f.sci(SCI_GETXOFFSET), 30);
        f.harness.model->selectDifficulty(5);
        f.frame();
        EXPECT_EQ(f.sci(SCI_GETFIRSTVISIBLELINE), 10);
    }
}

// The colour map and the font reach the core's styles, elements, marker and
// indicators; beat, note, directive and bookmark fall back to other keys.
TEST(SimaiSyntaxStyler, ThemeColoursAndFontReachTheCore)
{
    // Scintilla keeps red in the lowest byte: (255, 128, 0) becomes 0x0080FF. Element colours also
    // carry alpha on top, so the selection (40, 90, 160, 100) becomes 0x64A05A28.
    const auto bgr = [](const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; };
    const auto abgr = [&](const QColor& c) { return quint32(bgr(c)) | quint32(c.alpha()) << 24; };
    const QColor text(240, 240, 240), background(20, 22, 24), keyword(255, 128, 0), duration(0, 200, 255),
        comment(120, 120, 120), beat(200, 0, 200), note(255, 255, 0), directive(0, 255, 128), lineNumber(90, 90, 90),
        accent(0, 120, 255), bookmark(255, 60, 60), error(255, 0, 0), warning(0xaa, 0xbb, 0xcc), follow(0, 160, 80),
        currentLine(60, 60, 60, 128), selection(40, 90, 160, 100);
    // The values are colours apart from the warning, which is given as text to check that
    // "#aabbcc" is understood too, and the opacity, a number from 0 to 1.
    const QVariantMap full { { u"text"_s, text }, { u"background"_s, background }, { u"keyword"_s, keyword },
        { u"duration"_s, duration }, { u"comment"_s, comment }, { u"beat"_s, beat }, { u"note"_s, note },
        { u"directive"_s, directive }, { u"lineNumber"_s, lineNumber }, { u"accent"_s, accent },
        { u"bookmark"_s, bookmark }, { u"error"_s, error }, { u"warning"_s, u"#aabbcc"_s }, { u"follow"_s, follow },
        { u"currentLine"_s, currentLine }, { u"selection"_s, selection }, { u"followOpacity"_s, 0.3 } };
    QVariantMap partial = full;
    for (const QString& key : { u"beat"_s, u"note"_s, u"directive"_s, u"bookmark"_s })
        partial.remove(key);

    struct Case {
        const char* name;
        QVariantMap colours;
        QColor beat, note, directive, bookmark;
    };
    // The second round runs on the same editor without the four keys, so a colour left over from
    // the first round would show up as a wrong fallback: beat and directive take the keyword
    // colour, note the text colour, bookmark the accent.
    const Case cases[] = {
        { "every key", full, beat, note, directive, bookmark },
        { "the fallbacks", partial, keyword, text, keyword, accent },
    };
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    QFont font(u"DejaVu Sans Mono"_s);
    font.setPointSizeF(11.5);
    font.setWeight(QFont::DemiBold);
    font.setItalic(true);
    f.bridge->setFont(font);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.bridge->setEditorColors(c.colours);
        const struct {
            int style;
            QColor fore;
        } styles[] = { { STYLE_DEFAULT, text }, { 0, text }, { SimaiSyntaxStyler::Keyword, keyword },
            { SimaiSyntaxStyler::Duration, duration }, { SimaiSyntaxStyler::Comment, comment },
            { SimaiSyntaxStyler::Beat, c.beat }, { SimaiSyntaxStyler::Note, c.note },
            { SimaiSyntaxStyler::Directive, c.directive }, { STYLE_LINENUMBER, lineNumber } };
        for (const auto& s : styles)
            EXPECT_EQ(f.sci(SCI_STYLEGETFORE, quintptr(s.style)), bgr(s.fore)) << "style " << s.style;
        EXPECT_EQ(f.sci(SCI_STYLEGETBACK, STYLE_DEFAULT), bgr(background));
        EXPECT_EQ(f.sci(SCI_STYLEGETBACK, STYLE_LINENUMBER), bgr(background));
        EXPECT_EQ(f.sci(SCI_GETCARETFORE), bgr(text));
        EXPECT_EQ(quint32(f.sci(SCI_GETELEMENTCOLOUR, SC_ELEMENT_SELECTION_BACK)), abgr(selection));
        EXPECT_EQ(quint32(f.sci(SCI_GETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_BACK)), abgr(selection));
        EXPECT_EQ(f.sci(SCI_GETELEMENTISSET, SC_ELEMENT_SELECTION_TEXT), 0) << "selected text keeps its colours";
        EXPECT_EQ(quint32(f.sci(SCI_GETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK)), abgr(currentLine));
        // Scintilla has messages to set a marker's colours but none to read them, so they are
        // taken from the core's view style.
        const auto& marker = f.bridge->core_adapter()->view_style().markers[SimaiSyntaxStyler::bookmarkMarker];
        EXPECT_EQ(int(marker.fore.OpaqueRGB()), bgr(c.bookmark));
        EXPECT_EQ(int(marker.back.OpaqueRGB()), bgr(c.bookmark));
        EXPECT_EQ(f.sci(SCI_INDICGETFORE, SimaiSyntaxStyler::errorIndicator), bgr(error));
        EXPECT_EQ(f.sci(SCI_INDICGETFORE, SimaiSyntaxStyler::warningIndicator), bgr(warning));
        EXPECT_EQ(f.sci(SCI_INDICGETFORE, SimaiSyntaxStyler::analysisIndicator), bgr(error));
        EXPECT_EQ(f.sci(SCI_INDICGETFORE, SimaiSyntaxStyler::followIndicator), bgr(follow));
        EXPECT_EQ(f.sci(SCI_INDICGETALPHA, SimaiSyntaxStyler::followIndicator), 77) << "0.3 of 255, rounded";
        // The size is kept in hundredths of a point, so 11.5 becomes 1150 and no fraction is lost.
        EXPECT_EQ(f.sci(SCI_STYLEGETSIZEFRACTIONAL, STYLE_DEFAULT), 1150);
        EXPECT_EQ(f.sci(SCI_STYLEGETWEIGHT, STYLE_DEFAULT), int(QFont::DemiBold));
        EXPECT_EQ(f.sci(SCI_STYLEGETITALIC, STYLE_DEFAULT), 1);
        char family[64] = {};
        f.sci(SCI_STYLEGETFONT, STYLE_DEFAULT, qintptr(family));
        EXPECT_STREQ(family, "DejaVu Sans Mono");
    }

    // A font given in pixels takes its size in points on the item's screen.
    QFont pixels(u"DejaVu Sans Mono"_s);
    pixels.setPixelSize(20);
    f.bridge->setFont(pixels);
    const double dpi = f.window->screen()->logicalDotsPerInchY();
    // A point is 1/72 inch: at 96 dots per inch, 20 pixels are 15 points, which the core holds as
    // 1500.
    EXPECT_EQ(f.sci(SCI_STYLEGETSIZEFRACTIONAL, STYLE_DEFAULT), std::lround(20 * 72.0 / dpi * 100.0));
}

// The analysis findings of the shown revision are marked as indicator 10; a
// pending analysis keeps the marks, one that is not available clears them.
TEST(ScintillaEditorBridge, AnalysisFindingsAreMarkedKeptWhilePendingAndClearedWhenUnavailable)
{
    BridgeFixture f(true);
    vorlane::ui::AnalysisModel analysis(&f.harness.workspace, &f.harness.analysis);
    f.bridge->setAnalysisSession(&analysis);
    ASSERT_TRUE(f.open(u"&title=t\n&artist=a\n&des=d\n&lv_4=3\n&inote_4=(120){4}2h[1:1],2,\n1,\nE\n"_s, 4));
    // Asks for the revision as well, since an available result may still be the one for the text
    // before the last edit.
    const auto settled = [&] {
        return QTest::qWaitFor(
            [&] {
                return analysis.available() && !analysis.pending()
                    && analysis.revision() == f.harness.model->documentRevision();
            },
            10000);
    };
    ASSERT_TRUE(settled());
    ASSERT_FALSE(analysis.issueMarkers().isEmpty()) << "the tap inside the hold is a finding";
    // A copy, because the analysis replaces its list when a new result comes in and the place is
    // still needed after that.
    const vorlane::ui::MuriIssueMarker finding = analysis.issueMarkers().first();
    // The core is asked for the line's start in UTF-16 units. Its lines count from 0 while the
    // finding's line and column count from 1, hence the two subtractions.
    const int at = int(f.sci(SCI_INDEXPOSITIONFROMLINE, quintptr(finding.line - 1), SC_LINECHARACTERINDEX_UTF16))
        + finding.column - 1;
    EXPECT_NE(f.indicatorAt(SimaiSyntaxStyler::analysisIndicator, at), 0) << finding.line << ":" << finding.column;

    // An edit after the finding: while its analysis is pending the mark stays.
    f.bridge->setCursorPosition(int(f.bridge->text().indexOf(u"1,"_s)));
    f.type(u"3,"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis.pending(); }, 5000));
    EXPECT_NE(f.indicatorAt(SimaiSyntaxStyler::analysisIndicator, at), 0) << "kept while pending";
    ASSERT_TRUE(settled());
    EXPECT_NE(f.indicatorAt(SimaiSyntaxStyler::analysisIndicator, at), 0);

    // Built on nothing, so it is neither available nor pending, and the missing result has to be
    // read as no findings instead of as one still to come.
    vorlane::ui::AnalysisModel unavailable(nullptr, nullptr);
    ASSERT_FALSE(unavailable.available() || unavailable.pending());
    f.bridge->setAnalysisSession(&unavailable);
    EXPECT_EQ(f.indicatorAt(SimaiSyntaxStyler::analysisIndicator, at), 0) << "cleared";
    // Both analysis models are destroyed before the fixture, so the bridge must let go of them
    // first.
    f.bridge->setAnalysisSession(nullptr);
}

// Errors and warnings take their own lanes of the overview: neighbouring
// errors join into one run, a warning on the same line stays in its lane.
TEST(ScintillaEditorBridge, ErrorsAndWarningsTakeTheirOwnOverviewLanes)
{
    BridgeFixture f(true);
    QString body;
    for (int i = 0; i < 10; ++i)
        body += u"1,\n"_s;
    ASSERT_TRUE(f.open(u"&title=t\n&artist=a\n&des=d\n&lv_4=3\n&inote_4="_s + body + u"zz,\nyy,3\n"_s + body + u"E\n"_s, 4));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !f.harness.model->validationPending()
                && f.harness.model->validationRevision() == f.harness.model->documentRevision();
        },
        5000));
    // Collected only for the failure message, so that a wrong mark can be held against the issues
    // behind it.
    QStringList issues;
    for (const QVariant& issue : f.harness.model->syntaxIssues()) {
        const QVariantMap map = issue.toMap();
        issues.append(u"%1 %2:%3"_s.arg(map.value(u"severity"_s).toString()).arg(map.value(u"line"_s).toInt())
                .arg(map.value(u"column"_s).toInt()));
    }
    f.frame();
    // Lane, first and last display line of each mark.
    const QList<int> flat = f.bridge->overviewMarkers();
    QStringList marks;
    for (qsizetype i = 0; i + 2 < flat.size(); i += 3)
        marks.append(u"lane %1: %2-%3"_s.arg(flat[i]).arg(flat[i + 1]).arg(flat[i + 2]));
    EXPECT_EQ(marks, (QStringList { u"lane 0: 11-11"_s, u"lane 2: 10-11"_s })) << issues.join(u", "_s).toStdString();
}

namespace {

// Opens difficulty 4 as "1,", a line of "1,2,3,4," runs that word wrap breaks
// into three sub-lines, "zz," (a syntax error) and "E". The long line's
// UTF-16 start and end, or -1 each when the wrap did not come out at three.
std::pair<int, int> openWithAThreeLineWrap(BridgeFixture& f)
{
    const QString chunk = u"1,2,3,4,"_s;
    const auto chart = [&](int runs) {
        return u"&title=t\n&artist=a\n&des=d\n&lv_4=3\n&inote_4=1,\n"_s + chunk.repeated(runs) + u"\nzz,\nE\n"_s;
    };
    if (!f.open(chart(1), 4))
        return { -1, -1 };
    // The measurements below need a finished layout, so a frame is drawn first.
    f.frame();
    const int start = int(f.sci(SCI_INDEXPOSITIONFROMLINE, 1, SC_LINECHARACTERINDEX_UTF16));
    const double left = f.bridge->textPositionRectangle(start).x();
    // One run is measured on screen, so the result does not depend on the font or the window's
    // size.
    const double chunkWidth = f.bridge->textPositionRectangle(start + int(chunk.size())).x() - left;
    // Aims at two and a half rows, as far as possible from both two and three full ones. With 800
    // pixels of room and runs of 80 that gives 25 runs, or 2000 pixels.
    const int runs = int(2.5 * (f.bridge->width() - left) / chunkWidth);
    if (!f.open(chart(runs), 4))
        return { -1, -1 };
    f.frame();
    if (f.sci(SCI_WRAPCOUNT, 1) != 3)
        return { -1, -1 };
    // The first line is the same in both charts, so the start measured in the short one still
    // holds.
    return { start, start + runs * int(chunk.size()) };
}

} // namespace

// The caret-line box begins at the first sub-line of a wrapped caret line and
// covers all of them, wherever on the line the caret stands.
TEST(ScintillaEditorBridge, TheCaretLineBoxCoversEverySubLineOfAWrappedLine)
{
    BridgeFixture f;
    ASSERT_TRUE(f.bridge->autoWrap());
    const auto [start, end] = openWithAThreeLineWrap(f);
    ASSERT_GE(start, 0) << "the line wraps into three sub-lines";
    const double top = f.bridge->textPositionRectangle(start).y();
    const double h = f.bridge->lineHeight();
    // The start, the middle and the end of the line stand on its first, second and third sub-line.
    for (const int caret : { start, (start + end) / 2, end }) {
        f.bridge->setCursorPosition(caret);
        f.frame();
        const QRectF box = f.bridge->currentLineRectangle();
        EXPECT_DOUBLE_EQ(box.y(), top) << "caret " << caret;
        EXPECT_DOUBLE_EQ(box.height(), 3 * h) << "caret " << caret;
    }
    // The loop leaves the caret at the end of the line, so the box and the caret now have
    // different tops.
    EXPECT_DOUBLE_EQ(f.bridge->cursorRectangle().y(), top + 2 * h) << "the caret itself is on the third sub-line";
}

// Overview marks count display lines: the sub-lines of a wrapped line each
// have their own, and a fault after it stands below all of them.
TEST(ScintillaEditorBridge, OverviewDisplayLinesCountTheSubLinesOfAWrappedLine)
{
    BridgeFixture f(true);
    const auto [start, end] = openWithAThreeLineWrap(f);
    ASSERT_GE(start, 0) << "the line wraps into three sub-lines";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !f.harness.model->validationPending()
                && f.harness.model->validationRevision() == f.harness.model->documentRevision();
        },
        5000));
    f.frame();
    // The first position whose box is on each sub-line.
    const double top = f.bridge->textPositionRectangle(start).y();
    const double h = f.bridge->lineHeight();
    for (int sub = 0; sub < 3; ++sub) {
        int position = start;
        // Half a pixel is taken off so that rounding in the line height cannot push the search
        // past the first position of a sub-line.
        while (position < end && f.bridge->textPositionRectangle(position).y() < top + sub * h - 0.5)
            ++position;
        EXPECT_EQ(f.bridge->overviewDisplayLineForPosition(position), 1 + sub) << "sub-line " << sub;
    }
    EXPECT_EQ(f.bridge->overviewDisplayLineForPosition(0), 0);
    // Wrapping adds two display lines to the four text lines, which makes six.
    EXPECT_EQ(f.bridge->overviewDisplayLineCount(), int(f.sci(SCI_GETLINECOUNT)) + 2);
    const QList<int> flat = f.bridge->overviewMarkers();
    ASSERT_EQ(flat.size(), 3) << "one mark, for \"zz,\"";
    EXPECT_EQ(flat[0], 2) << "an error's lane";
    EXPECT_EQ(flat[1], 4);
    EXPECT_EQ(flat[2], 4);
}

namespace {

// Sends a follow state for the difficulty and revision just shown, so the editor has no reason to
// treat it as outdated or foreign. The caret is put at the end of the range.
void follow(BridgeFixture& f, int start, int end, bool playing)
{
    vorlane::EditorFollowState state;
    state.difficultyId = f.harness.model->currentDifficultyId();
    state.revision = f.harness.model->documentRevision();
    state.start = start;
    state.end = end;
    state.caret = end;
    state.active = true;
    state.playbackActive = playing;
    f.sync.setFollowState(state);
    QTest::qWait(10);
    QCoreApplication::processEvents();
}

} // namespace

// Without follow playback, the editor's focus hides the follow caret and
// losing it shows the caret again; while playback follows it always shows.
TEST(ScintillaEditorBridge, FocusHidesTheFollowCaretOnlyWithoutFollowPlayback)
{
    for (const bool playing : { false, true }) {
        SCOPED_TRACE(playing ? "playback follows" : "no follow playback");
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficulties, 4));
        follow(f, 8, 10, playing);
        QQuickItem other(f.window->contentItem());
        // Lets the bare item take the active focus away from the editor.
        other.setFlag(QQuickItem::ItemIsFocusScope);
        f.bridge->forceActiveFocus();
        ASSERT_TRUE(f.bridge->hasActiveFocus());
        EXPECT_EQ(f.bridge->followCaretVisible(), playing) << "focus in";
        // Created after the editor got the focus, so it counts from the first loss of focus on.
        QSignalSpy visual(f.bridge, &vorlane::ui::ScintillaEditorBridge::followVisualChanged);
        other.forceActiveFocus();
        ASSERT_FALSE(f.bridge->hasActiveFocus());
        EXPECT_TRUE(f.bridge->followCaretVisible()) << "focus out";
        // The signal comes with each focus change, also during playback, where the follow caret
        // stays visible throughout.
        EXPECT_EQ(visual.count(), 1) << "the change is told";
        f.bridge->forceActiveFocus();
        EXPECT_EQ(f.bridge->followCaretVisible(), playing) << "focus in again";
        EXPECT_EQ(visual.count(), 2);
    }
}

// Typing while another item of the window has the focus and the follow caret
// shows goes on at the followed position, not at the editor's old caret.
TEST(ScintillaEditorBridge, TypingRedirectedToTheEditorGoesOnAtTheFollowCaret)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficulties, 4));
    // The old caret is put far from the followed position 10, so the place of the typed digit
    // shows which of the two was used.
    f.bridge->setCursorPosition(0);
    follow(f, 8, 10, false);
    QQuickItem other(f.window->contentItem());
    other.setFocus(true);
    other.forceActiveFocus();
    ASSERT_FALSE(f.bridge->hasActiveFocus());
    ASSERT_TRUE(f.bridge->followCaretVisible());
    vorlane::ui::EditorInputContext context;
    context.setWindow(f.window.get());
    context.setTypingTarget(f.bridge);
    // The key arrives while the other item has the focus, so the context has to bring the editor
    // forward and set its caret before the digit is inserted.
    f.key(Qt::Key_5, u"5"_s);
    EXPECT_TRUE(f.bridge->hasActiveFocus()) << "the typing took the editor";
    EXPECT_TRUE(f.bridge->text().startsWith(u"(120){4}1,5"_s)) << f.bridge->text().toStdString();
    // The digit went in at 10, which leaves the caret at 11; from the old caret it would have been
    // 1.
    EXPECT_EQ(f.bridge->cursorPosition(), 11);
    EXPECT_EQ(f.harness.model->chartText(), f.bridge->text());
}
