/*
 * Drives the editor bridge with real events and sync controller signals, and checks navigation,
 * touch pad notes, wheel, layout signals, keys, input methods, mouse, appearance, commands and log
 * lines. Each test builds its own BridgeFixture and opens a chart before it acts. Much of the
 * editor's work waits for its next frame, so a test calls frame between a change and the check,
 * and a short wait stands before a check that nothing was published. Some tests go through the
 * sync controller's request method; others emit its signals directly, so that the editor alone
 * decides.
 */
#include "BridgeFixture.h"

#include "common/Logging.h"

#include <QFile>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using vorlane::test::BridgeFixture;
using vorlane::ui::ScintillaEditorBridge;

namespace {

// Builds a chart of short, equally long lines: "1,2," then "2,2," up to "8,2,", and again from 1.
// With the line break each takes 5 characters, so line index n starts at 5 * n.
QString longChart(int lines)
{
    QString body;
    for (int i = 0; i < lines; ++i)
        body += u"%1,2,\n"_s.arg(i % 8 + 1);
    return u"&title=t\n&lv_4=3\n&inote_4="_s + body + u"E\n"_s;
}

void wheel(BridgeFixture& f, QPoint pixel, QPoint angle, Qt::ScrollPhase phase,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Straight to the item: the window hands scroll updates only to the
    // grabber of a gesture a real device started.
    const QPointF at(200, 100);
    // A negative delta scrolls down or to the right. Pixel and angle deltas are passed separately,
    // so a test can leave one of them null.
    QWheelEvent event(at, f.bridge->mapToGlobal(at), pixel, angle, Qt::NoButton, modifiers, phase, false);
    QCoreApplication::sendEvent(f.bridge, &event);
}

// Lets the editor take frames until the sync controller has answered a navigation.
bool framesUntilAnswered(BridgeFixture& f, const QSignalSpy& finished)
{
    // The editor handles a request in its frame pass, so a plain wait would not do: each poll
    // draws a frame first. The spy has to exist before the request is made, and false means no
    // answer within two seconds.
    return QTest::qWaitFor(
        [&] {
            f.frame();
            return finished.count() > 0;
        },
        2000);
}

// Scintilla counts display lines here. They equal the text lines as long as no line is wrapped,
// which holds for the short lines of longChart.
int firstVisibleLine(BridgeFixture& f)
{
    return int(f.sci(SCI_GETFIRSTVISIBLELINE));
}

} // namespace

TEST(BridgeNavigation, AppliedRangeIsSelectedAndCentredWithoutPublishingTheCaret)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(longChart(300), 4));
    f.frame();
    QSignalSpy finished(&f.sync, &vorlane::EditorSyncController::navigationFinished);
    QSignalSpy published(&f.sync, &vorlane::EditorSyncController::caretLocationPublished);
    // Line index 199 starts at 199 * 5 = 995, and its text is "8,2,", so the range of three
    // characters covers "8,2".
    const int lineStart = int(f.sci(SCI_INDEXPOSITIONFROMLINE, 199, SC_LINECHARACTERINDEX_UTF16));
    const qulonglong sequence
        = f.sync.requestNavigation(4, f.harness.model->documentRevision(), lineStart, lineStart + 3, true, true);
    // The tests treat sequence 0 as a request that was not taken, which would never be answered.
    ASSERT_NE(sequence, 0u);
    ASSERT_TRUE(framesUntilAnswered(f, finished));
    EXPECT_EQ(finished.at(0).at(0).toULongLong(), sequence);
    EXPECT_TRUE(finished.at(0).at(1).toBool());
    EXPECT_EQ(f.bridge->selectionStart(), lineStart);
    EXPECT_EQ(f.bridge->selectionEnd(), lineStart + 3);
    // The selection runs backwards: the caret is at the start of the range and the anchor at its
    // end.
    EXPECT_EQ(f.bridge->cursorPosition(), lineStart) << "the caret stands at the range's start";
    const int visible = int(f.sci(SCI_LINESONSCREEN));
    EXPECT_NEAR(firstVisibleLine(f), 199 - visible / 2, 2) << "the range's end is centred";
    // Gives a delayed publication the time to show up. Without the wait the zero below would prove
    // nothing.
    QTest::qWait(20);
    EXPECT_EQ(published.count(), 0) << "the navigation's caret move is not published back";
}

// Each row spoils one condition of an otherwise valid request. The caret starts at 5, so a request
// applied by mistake would show as a changed selection.
TEST(BridgeNavigation, RefusedRequestsChangeNothing)
{
    struct Case {
        const char* name;
        int difficulty;
        int revisionOffset;
        int start;
        int end; // -1: past the text
        bool hide;
        bool pressFirst;
    };
    const QList<Case> cases = {
        { "other difficulty", 5, 0, 0, 2, false, false },
        { "older revision", 4, -1, 0, 2, false, false },
        { "end past the text", 4, 0, 0, -1, false, false },
        { "start after end", 4, 0, 3, 2, false, false },
        { "hidden page", 4, 0, 0, 2, true, false },
        { "a press cancels it", 4, 0, 0, 2, false, true },
    };
    for (const Case& c : cases) {
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficultiesChart(), 4)) << c.name;
        f.bridge->setCursorPosition(5);
        f.frame();
        // The offset of -1 is added in unsigned arithmetic, which wraps and so gives the revision
        // just before.
        const qulonglong revision = f.harness.model->documentRevision() + c.revisionOffset;
        const int end = c.end < 0 ? int(f.bridge->text().size()) + 4 : c.end;
        // Emitted directly, so no check in the controller's request method can drop the request
        // before the editor sees it.
        emit f.sync.navigationRequested(77, c.difficulty, revision, c.start, end, true, true);
        // Hiding and pressing come after the request but before the frame that would apply it, so
        // both act on a pending request.
        if (c.hide)
            f.bridge->setNavigationVisible(false);
        if (c.pressFirst)
            QTest::mousePress(
                f.window.get(), Qt::LeftButton, Qt::NoModifier, f.bridge->mapToScene(QPointF(300, 5)).toPoint());
        f.frame();
        f.frame();
        if (c.pressFirst) {
            QTest::mouseRelease(
                f.window.get(), Qt::LeftButton, Qt::NoModifier, f.bridge->mapToScene(QPointF(300, 5)).toPoint());
            // The press itself moves the caret, so 5 cannot be expected here. An applied request
            // would have selected 0 to 2, and an empty selection rules that out.
            EXPECT_EQ(f.bridge->selectionStart(), f.bridge->selectionEnd()) << c.name;
        } else {
            EXPECT_EQ(f.bridge->selectionStart(), 5) << c.name;
            EXPECT_EQ(f.bridge->selectionEnd(), 5) << c.name;
        }
    }
}

// A request that the editor refuses when its pass comes is still answered, as
// not applied, so the sync controller is free to deliver the next one. The
// cases keep the editor's readiness as the request found it, so the answer is
// the editor's own.
TEST(BridgeNavigation, RequestsRefusedAtTheirPassAreAcknowledgedAsNotApplied)
{
    // What happens to the document or the editor around the request; each value stands for a
    // different reason to refuse.
    enum Meanwhile { nothing, composing, reopened };
    struct Case {
        const char* name;
        bool pastTheText;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        { "end past the text", true, nothing },
        { "a composition is open", false, composing },
        { "the chart was reopened at an equal revision", false, reopened },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
        // Input methods are blocked by default, and the composing case needs them to get through.
        f.controller.setImeInputDisabled(false);
        f.frame();
        qulonglong revision = f.harness.model->documentRevision();
        if (c.meanwhile == reopened) {
            // A reopening moves the revision on by a fixed step; the request is
            // made for the revision the next reopening will reach.
            ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
            f.frame();
            // If the first opening gave revision r and the second r + s, the next one will give r
            // + 2s, which is the number the request uses.
            const qulonglong step = f.harness.model->documentRevision() - revision;
            revision = f.harness.model->documentRevision() + step;
        }
        f.bridge->setCursorPosition(5);
        // Reports the editor as ready for a revision that the document has not reached yet, so the
        // request naming it can go out before the reopening.
        if (c.meanwhile == reopened)
            f.sync.setEditorReadiness(4, revision, true);
        if (c.meanwhile == composing) {
            // The composed text is in the chart already: the request names that revision.
            QInputMethodEvent preedit(u"\u3042"_s, {});
            QCoreApplication::sendEvent(f.bridge, &preedit);
            ASSERT_TRUE(f.bridge->imeComposing());
            f.frame();
            revision = f.harness.model->documentRevision();
        }
        // Equal revisions cannot tell two openings apart. The generation can, and the checks below
        // confirm that it has changed.
        const qulonglong generation = f.harness.model->documentOpenGeneration();
        bool perturbed = false;
        // Runs while the request is handed over, so the reopening falls between the request and
        // the frame that would apply it. The flag is set in every case, which also proves that the
        // request reached the signal; exchange keeps a second signal from reopening again.
        QObject::connect(&f.sync, &vorlane::EditorSyncController::navigationRequested, f.bridge, [&] {
            if (!std::exchange(perturbed, true) && c.meanwhile == reopened) {
                ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
            }
        });
        QSignalSpy finished(&f.sync, &vorlane::EditorSyncController::navigationFinished);
        // The range 1 to 3 is valid in itself, so in the other two cases the refusal must come
        // from the composition or the reopening.
        const int end = c.pastTheText ? int(f.bridge->text().size()) + 4 : 3;
        const qulonglong sequence = f.sync.requestNavigation(4, revision, 1, end, true, true);
        ASSERT_NE(sequence, 0u);
        ASSERT_TRUE(framesUntilAnswered(f, finished));
        ASSERT_TRUE(perturbed);
        // Confirms that the revision and the difficulty match the request, so the new opening is
        // the only thing left to refuse it for.
        if (c.meanwhile == reopened) {
            ASSERT_EQ(f.harness.model->documentRevision(), revision) << "the revision the request names";
            ASSERT_EQ(f.harness.model->currentDifficultyId(), 4);
            ASSERT_NE(f.harness.model->documentOpenGeneration(), generation);
        }
        EXPECT_EQ(finished.at(0).at(0).toULongLong(), sequence);
        EXPECT_FALSE(finished.at(0).at(1).toBool());
        EXPECT_EQ(f.bridge->selectionStart(), f.bridge->selectionEnd()) << "nothing is selected";
        // A late second answer would show up during this wait.
        QTest::qWait(10);
        EXPECT_EQ(finished.count(), 1) << "answered once";
    }
}

// Both requests arrive before a frame is drawn, so the editor holds the first while the second
// comes in. The selection has to be that of the later one, 3 to 6.
TEST(BridgeNavigation, ANewerRequestReplacesAPendingOne)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    f.frame();
    const qulonglong revision = f.harness.model->documentRevision();
    emit f.sync.navigationRequested(5, 4, revision, 0, 2, false, false);
    emit f.sync.navigationRequested(6, 4, revision, 3, 6, false, false);
    f.frame();
    EXPECT_EQ(f.bridge->selectionStart(), 3);
    EXPECT_EQ(f.bridge->selectionEnd(), 6);
}

// In "(120){4}1,2,3,4," the note 2 stands at position 10, so joining E4 to that beat gives "2/E4".
TEST(BridgeTouchPad, WrittenNotesFocusAndPublishTheirAnchor)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    QSignalSpy anchors(&f.sync, &vorlane::EditorSyncController::touchPadPreviewAnchorPublished);
    const QString before = f.bridge->text();
    const qulonglong revision = f.harness.model->documentRevision();
    // One request names an older revision and the other another difficulty. Either mismatch is
    // enough to ignore it, since its positions belong to a different text.
    emit f.sync.touchPadAuthoringRequested(u"e4"_s, u'/', 4, revision - 1, 10, 10);
    emit f.sync.touchPadAuthoringRequested(u"e4"_s, u'/', 5, revision, 10, 10);
    EXPECT_EQ(f.bridge->text(), before) << "stale requests are ignored";

    // Takes the focus away first, so the later check shows that writing a note gives it back to
    // the editor.
    f.bridge->setFocus(false);
    emit f.sync.touchPadAuthoringRequested(u"e4"_s, u'/', 4, revision, 10, 10);
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2/E4,3,4,\nE"_s);
    EXPECT_EQ(f.harness.model->chartText(), f.bridge->text());
    EXPECT_TRUE(f.bridge->hasActiveFocus());
    // The text changes at once, but the anchor is published later, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return anchors.count() > 0; }, 1000));
    EXPECT_EQ(anchors.last().at(0).toInt(), 4);
    EXPECT_EQ(anchors.last().at(1).toInt(), 1);
    // Offset 10 in the first line is column 11 when counted from 1.
    EXPECT_EQ(anchors.last().at(2).toInt(), 11) << "the beat's start, counted from 1";

    // Undoing the note publishes the same anchor again.
    anchors.clear();
    f.bridge->undo();
    EXPECT_EQ(f.bridge->text(), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return anchors.count() > 0; }, 1000));
    EXPECT_EQ(anchors.last().at(2).toInt(), 11);
}

// While an input method composes, a pad request for the text shown is refused
// by the editor itself: nothing is written and no anchor is published.
TEST(BridgeTouchPad, ARequestDuringACompositionChangesNothing)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    f.controller.setImeInputDisabled(false);
    // The caret, the difficulty and the revision all fit the request sent below, which leaves the
    // open composition as the only reason to refuse it.
    f.bridge->setCursorPosition(10);
    f.frame();
    QInputMethodEvent preedit(u"\u3042"_s, {});
    QCoreApplication::sendEvent(f.bridge, &preedit);
    ASSERT_TRUE(f.bridge->imeComposing());
    f.frame();
    QSignalSpy anchors(&f.sync, &vorlane::EditorSyncController::touchPadPreviewAnchorPublished);
    // Taken after the composition has begun, so the comparison does not mistake the composed
    // character for a change made by the pad.
    const QString before = f.bridge->text();
    emit f.sync.touchPadAuthoringRequested(u"e4"_s, u'/', 4, f.harness.model->documentRevision(), 10, 10);
    QTest::qWait(20);
    EXPECT_EQ(f.bridge->text(), before);
    EXPECT_EQ(f.harness.model->chartText(), before);
    EXPECT_EQ(anchors.count(), 0);
}

// Pixel deltas add up until a whole line is reached, while an angle delta of 120, one notch,
// scrolls by the system's number of wheel lines.
TEST(BridgeWheel, FractionsAddUpAndNotchesScrollTheWheelLines)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(longChart(300), 4));
    f.frame();
    // A line height divisible by four, so quarter lines are exact fractions.
    f.bridge->setBlockSpacing((4 - int(f.sci(SCI_TEXTHEIGHT, 0)) % 4 + 4) % 4);
    // For a line height of 18 the spacing set above is (4 - 2 + 4) % 4 = 2, which makes it 20; a
    // height of 20 gets 0 and stays as it is.
    f.frame();
    const int h = int(f.sci(SCI_TEXTHEIGHT, 0));
    ASSERT_EQ(h % 4, 0);
    const int first = firstVisibleLine(f);
    // The delta of the begin event counts as well: this is the first quarter, and the three
    // updates below bring the sum to a full line.
    wheel(f, QPoint(0, -h / 4), QPoint(), Qt::ScrollBegin);
    EXPECT_EQ(firstVisibleLine(f), first);
    wheel(f, QPoint(0, -h / 4), QPoint(), Qt::ScrollUpdate);
    wheel(f, QPoint(0, -h / 4), QPoint(), Qt::ScrollUpdate);
    EXPECT_EQ(firstVisibleLine(f), first);
    wheel(f, QPoint(0, -h / 4), QPoint(), Qt::ScrollUpdate);
    EXPECT_EQ(firstVisibleLine(f), first + 1) << "four pixel steps make one line";

    // With a height of 20 this leaves 10 pixels over. The begin phase drops them, and 9 + 9 = 18
    // stays below a line; had they been kept, the sum of 28 would have scrolled.
    wheel(f, QPoint(0, -h / 2), QPoint(), Qt::ScrollUpdate);
    wheel(f, QPoint(0, -h / 2 + 1), QPoint(), Qt::ScrollBegin);
    wheel(f, QPoint(0, -h / 2 + 1), QPoint(), Qt::ScrollUpdate);
    EXPECT_EQ(firstVisibleLine(f), first + 1) << "a begin phase drops the leftover fraction";
    wheel(f, QPoint(), QPoint(), Qt::ScrollEnd);

    // Read from the platform, because the number of lines per notch is a user setting.
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    wheel(f, QPoint(), QPoint(0, -120), Qt::NoScrollPhase);
    EXPECT_EQ(firstVisibleLine(f), first + 1 + lines);

    // Shift scrolls sideways only without wrapping.
    wheel(f, QPoint(), QPoint(0, 120), Qt::NoScrollPhase, Qt::ShiftModifier);
    // One notch up cancels the notch down before it, which brings the view back to the same line.
    EXPECT_EQ(firstVisibleLine(f), first + 1) << "with wrapping Shift scrolls vertically";
}

// Without wrapping a wheel turns sideways with Shift (taking the vertical
// delta), or when its pixel or angle delta is mostly horizontal; an angle
// scrolls by the width of "M" per wheel line and notch.
TEST(BridgeWheel, SidewaysByShiftOrByAMostlyHorizontalDelta)
{
    BridgeFixture f;
    // Each line has 320 characters, far wider than the view, and there are 100 of them, so there
    // is room to scroll both ways.
    ASSERT_TRUE(f.open(u"&lv_4=3\n&inote_4="_s + (u"1,2,3,4,5,6,7,8,"_s.repeated(20) + u'\n').repeated(100) + u"E\n"_s, 4));
    f.bridge->setAutoWrap(false);
    f.frame();
    // The text pointer travels in the message's integer parameter, as Scintilla's interface
    // requires.
    const int m = int(f.bridge->send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<Scintilla::sptr_t>("M")));
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    struct Case {
        const char* name;
        QPoint pixel;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        int dx; // change of the horizontal offset
        int dy; // change of the first visible line
    };
    // A negative delta raises the offset: with Shift a y of -10 moves it from 200 to 210. In the
    // sideways rows the other axis is ignored, so the first visible line stays at 20.
    const Case cases[] = {
        { "Shift takes the pixel delta's y", QPoint(3, -10), QPoint(), Qt::ShiftModifier, 10, 0 },
        { "a mostly horizontal pixel delta", QPoint(-12, 5), QPoint(), Qt::NoModifier, 12, 0 },
        { "a mostly horizontal angle delta", QPoint(), QPoint(-120, 30), Qt::NoModifier, m * lines, 0 },
        { "Shift takes the angle delta's y", QPoint(), QPoint(0, 120), Qt::ShiftModifier, -m * lines, 0 },
        { "a vertical notch", QPoint(), QPoint(0, -120), Qt::NoModifier, 0, lines },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.bridge->scrollHorizontal(200);
        f.bridge->scrollVertical(20);
        f.frame();
        ASSERT_EQ(f.sci(SCI_GETXOFFSET), 200);
        wheel(f, c.pixel, c.angle, Qt::NoScrollPhase, c.modifiers);
        EXPECT_EQ(f.sci(SCI_GETXOFFSET), 200 + c.dx);
        EXPECT_EQ(firstVisibleLine(f), 20 + c.dy);
    }
}

// With the caret off screen the top text line is the one kept in place
// across an appearance change.
TEST(BridgeAppearance, WithTheCaretOffScreenTheTopLineStaysAcrossAppearanceChanges)
{
    // Three settings that change the layout in different ways; each runs on a fixture of its own.
    const struct {
        const char* name;
        std::function<void(ScintillaEditorBridge&)> change;
    } cases[] = {
        { "block spacing", [](ScintillaEditorBridge& b) { b.setBlockSpacing(6); } },
        { "wrapping off", [](ScintillaEditorBridge& b) { b.setAutoWrap(false); } },
        { "no scrolling past the end", [](ScintillaEditorBridge& b) { b.setScrollPastEnd(false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeFixture f;
        ASSERT_TRUE(f.open(longChart(300), 4));
        f.bridge->setCursorPosition(0);
        f.frame();
        f.bridge->scrollVertical(100);
        f.frame();
        // Confirms the precondition. With the caret in view its own line would be the one kept in
        // place.
        ASSERT_LT(f.bridge->cursorRectangle().bottom(), 0.0) << "the caret is above the view";
        c.change(*f.bridge);
        f.frame();
        f.frame();
        EXPECT_EQ(firstVisibleLine(f), 100);
    }
}

// Boxes that did not move announce nothing; a move of the anchor alone
// announces no box but tells the input method of both rectangles.
TEST(BridgeLayout, UnmovedBoxesAreSilentAndAnAnchorMoveOnlyTellsTheInputMethod)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    f.bridge->setCursorPosition(10);
    f.frame();
    ASSERT_TRUE(f.bridge->hasActiveFocus());
    QInputMethod* method = QGuiApplication::inputMethod();
    // The spies start only after the first layout has settled; the signals from setting up the
    // window would spoil the zero counts.
    QSignalSpy cursor(f.bridge, &ScintillaEditorBridge::cursorRectangleChanged);
    QSignalSpy line(f.bridge, &ScintillaEditorBridge::currentLineRectangleChanged);
    QSignalSpy followBox(f.bridge, &ScintillaEditorBridge::followVisualChanged);
    QSignalSpy layout(f.bridge, &ScintillaEditorBridge::layoutChanged);
    QSignalSpy methodCursor(method, &QInputMethod::cursorRectangleChanged);
    QSignalSpy methodAnchor(method, &QInputMethod::anchorRectangleChanged);

    // Requests a layout pass although nothing has changed.
    f.bridge->polish();
    f.frame();
    EXPECT_EQ(cursor.count() + line.count() + followBox.count() + layout.count(), 0) << "a pass that moves nothing";
    EXPECT_EQ(methodCursor.count() + methodAnchor.count(), 0);

    // select takes the anchor first and the caret second. The caret was at 10 already, so this
    // moves only the anchor, from 10 to 4.
    f.bridge->select(4, 10);
    f.frame();
    EXPECT_EQ(cursor.count(), 0) << "the caret stayed";
    EXPECT_EQ(line.count(), 0);
    EXPECT_GE(methodAnchor.count(), 1) << "the input method hears of the anchor";
    EXPECT_GE(methodCursor.count(), 1);

    // The spy was not cleared, so a count of 1 also confirms that the anchor move before it sent
    // nothing.
    f.bridge->select(4, 12);
    f.frame();
    EXPECT_EQ(cursor.count(), 1) << "a caret move is told once";
}

// A move, turn, scale or new transform origin of the item or of any ancestor
// is announced, also for an ancestor gained by reparenting; one that is no
// longer an ancestor is not followed.
TEST(BridgeLayout, ScenePositionFollowsTheItemAndEveryAncestor)
{
    BridgeFixture f;
    auto* outer = new QQuickItem(f.window->contentItem());
    auto* inner = new QQuickItem(outer);
    // Reparented before the spy is made, so the signals counted below come from the changes in the
    // table.
    f.bridge->setParentItem(inner);
    QSignalSpy moved(f.bridge, &ScintillaEditorBridge::scenePositionChanged);
    // The changes pile up from row to row. The new transform origin matters because the
    // grandparent is turned and scaled by then.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "the item moves", [&] { f.bridge->setY(3); } },
        { "its parent moves", [&] { inner->setX(7); } },
        { "a grandparent moves down", [&] { outer->setY(5); } },
        { "a grandparent turns", [&] { outer->setRotation(2); } },
        { "a grandparent scales", [&] { outer->setScale(1.5); } },
        { "a grandparent changes its origin", [&] { outer->setTransformOrigin(QQuickItem::TopLeft); } },
        { "the root moves", [&] { f.window->contentItem()->setX(1); } },
    };
    for (const auto& c : cases) {
        moved.clear();
        c.change();
        EXPECT_GE(moved.count(), 1) << c.name;
    }
    auto* other = new QQuickItem(f.window->contentItem());
    moved.clear();
    // Moves the inner item together with the editor, so outer drops out of the chain and other
    // comes in, although the editor's direct parent is the same.
    inner->setParentItem(other);
    EXPECT_GE(moved.count(), 1) << "a new chain of ancestors";
    moved.clear();
    other->setX(9);
    EXPECT_GE(moved.count(), 1) << "the new ancestor is followed";
    moved.clear();
    outer->setX(20);
    EXPECT_EQ(moved.count(), 0) << "the old one is not";
}

TEST(BridgeKeys, RoutingOfFindSwallowedAndMenuKeys)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    QSignalSpy find(f.bridge, &ScintillaEditorBridge::findRequested);
    QSignalSpy menu(f.bridge, &ScintillaEditorBridge::contextMenuRequested);
    // Ctrl+F arrives with a control character as its text, as from a real keyboard; it must open
    // the search and not be typed.
    f.key(Qt::Key_F, u"\x06"_s, Qt::ControlModifier);
    f.key(Qt::Key_F, u"\x06"_s, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(find.count(), 2);
    f.bridge->setCursorPosition(0);
    // With Alt added it is no shortcut any more. Some keyboard layouts produce characters with
    // this combination, so the text has to be inserted.
    f.key(Qt::Key_F, u"f"_s, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(find.count(), 2);
    EXPECT_TRUE(f.bridge->text().startsWith(u"f(120)"_s)) << "Ctrl+Alt+F types its text";

    // The f typed before has shifted the text by one, so 10 is now the position right behind the
    // note 1.
    f.bridge->setCursorPosition(10);
    const QString before = f.bridge->text();
    f.key(Qt::Key_H, u"h"_s, Qt::ControlModifier);
    EXPECT_EQ(f.bridge->text(), before) << "Ctrl+H types nothing";
    EXPECT_EQ(find.count(), 3) << "Ctrl+H opens the find bar with its replace row";
    f.key(Qt::Key_H, u"h"_s, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f.bridge->text(), u"f(120){4}1h,2,3,4,\nE"_s) << "Ctrl+Alt+H types like any key";

    f.frame();
    f.key(Qt::Key_Menu);
    f.key(Qt::Key_F10, QString(), Qt::ShiftModifier);
    ASSERT_EQ(menu.count(), 2);
    // The menu opens at the caret's lower left corner, in the editor's coordinates. The frame
    // drawn before the keys brings the caret's box up to date.
    const QRectF caret = f.bridge->cursorRectangle();
    EXPECT_DOUBLE_EQ(menu.at(0).at(0).toDouble(), caret.x());
    EXPECT_DOUBLE_EQ(menu.at(0).at(1).toDouble(), caret.bottom());

    // Undo and redo through their standard keys.
    const QKeySequence undoKey = QKeySequence::keyBindings(QKeySequence::Undo).value(0);
    // Takes the first binding the platform has for undo, rather than assuming Ctrl+Z.
    const QKeyCombination combination = undoKey[0];
    f.key(combination.key(), QString(), combination.keyboardModifiers());
    // Only the h is undone. The f was typed earlier and is part of the text being compared.
    EXPECT_EQ(f.bridge->text(), before);
}

TEST(BridgeInputMethod, CommitsAreCorrectedPairedAndUndoneInOneStep)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    // Position 16 is behind the last comma of the first line, just before the line break.
    f.bridge->setCursorPosition(16);
    auto commit = [&](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(f.bridge, &event);
    };
    commit(u"("_s);
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s) << "input methods are blocked by default";

    f.controller.setImeInputDisabled(false);
    // A full-width parenthesis is turned into the plain one and gets its closer. The caret stays
    // between the two, at 17.
    commit(u"\uFF08"_s);
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,()\nE"_s);
    EXPECT_EQ(f.bridge->cursorPosition(), 17);
    EXPECT_EQ(f.harness.model->chartText(), f.bridge->text());
    EXPECT_TRUE(f.controller.completionActive()) << "the whole BPM and the text's BPMs are offered";
    f.bridge->undo();
    EXPECT_EQ(f.bridge->text(), u"(120){4}1,2,3,4,\nE"_s) << "commit and closer are one undo step";

    QInputMethodEvent preedit(u"\u3042"_s, {});
    QCoreApplication::sendEvent(f.bridge, &preedit);
    EXPECT_TRUE(f.bridge->imeComposing());
    // A commit ends the open composition, so the composing flag has to fall with it.
    commit(u"1"_s);
    EXPECT_FALSE(f.bridge->imeComposing());
}

// The controller's overwrite and input-method switches reach the editor when
// it is bound and on every later change of its settings.
TEST(BridgeInputMethod, OverwriteAndTheInputMethodSwitchFollowTheController)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(u"&title=t\n&lv_4=1\n&inote_4=ab\n"_s, 4));
    ASSERT_EQ(f.bridge->text(), u"ab"_s);
    f.controller.setImeInputDisabled(false);
    EXPECT_TRUE(f.bridge->flags() & QQuickItem::ItemAcceptsInputMethod);

    f.controller.setOverwriteMode(true);
    EXPECT_EQ(f.sci(SCI_GETOVERTYPE), 1);
    f.bridge->setCursorPosition(0);
    // In overwrite mode x replaces a, which gives "xb" with the caret at 1. After the switch back
    // y is inserted there, which gives "xyb".
    f.type(u"x"_s);
    EXPECT_EQ(f.bridge->text(), u"xb"_s);
    f.controller.setOverwriteMode(false);
    EXPECT_EQ(f.sci(SCI_GETOVERTYPE), 0);
    f.type(u"y"_s);
    EXPECT_EQ(f.bridge->text(), u"xyb"_s);

    f.controller.setImeInputDisabled(true);
    EXPECT_FALSE(f.bridge->flags() & QQuickItem::ItemAcceptsInputMethod);

    // Modes set while unbound are taken at the next binding.
    f.bridge->setController(nullptr);
    f.controller.setOverwriteMode(true);
    f.controller.setImeInputDisabled(false);
    // The unbound editor keeps its old mode although the controller has changed; binding it again
    // takes over both settings.
    EXPECT_EQ(f.sci(SCI_GETOVERTYPE), 0);
    f.bridge->setController(&f.controller);
    EXPECT_EQ(f.sci(SCI_GETOVERTYPE), 1);
    EXPECT_TRUE(f.bridge->flags() & QQuickItem::ItemAcceptsInputMethod);
}

TEST(BridgeMouse, RightClicksAndModifierClicks)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
    f.frame();
    QSignalSpy menu(f.bridge, &ScintillaEditorBridge::contextMenuRequested);
    QSignalSpy bookmark(f.bridge, &ScintillaEditorBridge::bookmarkMenuRequested);
    QSignalSpy seeks(&f.sync, &vorlane::EditorSyncController::previewSeekPublished);
    const QRectF line2 = f.bridge->lineRectangle(2);
    // Position 3 lies inside the range 1 to 6 selected next, so a click at its centre hits the
    // selection.
    const QRectF at3 = f.bridge->textPositionRectangle(3);

    f.bridge->select(1, 6);
    QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier, f.bridge->mapToScene(at3.center()).toPoint());
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(f.bridge->selectionStart(), 1) << "a right click on a selection keeps it";
    EXPECT_EQ(f.bridge->selectionEnd(), 6);

    f.bridge->setCursorPosition(0);
    // One pixel right of the line's left edge is still text, while x = 4 in the later click falls
    // into the margins.
    QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier,
        f.bridge->mapToScene(QPointF(line2.x() + 1, line2.center().y())).toPoint());
    ASSERT_EQ(menu.count(), 2);
    EXPECT_EQ(f.bridge->cursorLine(), 2) << "without a selection the caret moves to the click";

    QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier,
        f.bridge->mapToScene(QPointF(4, line2.center().y())).toPoint());
    EXPECT_EQ(menu.count(), 2) << "the margins raise the bookmark menu only";
    ASSERT_EQ(bookmark.count(), 1);
    EXPECT_EQ(bookmark.at(0).at(0).toInt(), 2);

    f.bridge->select(1, 6);
    f.frame();
    QTest::mouseClick(
        f.window.get(), Qt::LeftButton, Qt::ControlModifier, f.bridge->mapToScene(at3.center()).toPoint());
    QTest::qWait(20);
    // The click may or may not clear the selection. The test accepts both and checks only that a
    // seek is published exactly when no selection is left.
    const bool collapsed = f.bridge->selectionStart() == f.bridge->selectionEnd();
    EXPECT_EQ(seeks.count() > 0, collapsed) << "a modifier click seeks only without a selection";
}

TEST(BridgeAppearance, SettersSendTheirMessagesAndKeepTheCaretsLineInPlace)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(longChart(300), 4));
    f.frame();
    // Far enough down that a change of line height would visibly shift the caret's line if nothing
    // made up for it.
    f.bridge->jumpToLine(150);
    f.frame();
    QSignalSpy appearance(f.bridge, &ScintillaEditorBridge::appearanceChanged);
    f.bridge->setBlockSpacing(-3);
    EXPECT_EQ(appearance.count(), 0) << "-3 is 0, the value it had";
    EXPECT_EQ(f.bridge->blockSpacing(), 0);

    const double before = f.bridge->cursorRectangle().y();
    ASSERT_TRUE(before >= 0 && before < f.bridge->height()) << "the caret is on screen";
    f.bridge->setBlockSpacing(5);
    f.frame();
    EXPECT_EQ(appearance.count(), 1);
    // The spacing of 5 is split into 5 / 2 = 2 pixels above and the remaining 3 below.
    EXPECT_EQ(f.sci(SCI_GETEXTRAASCENT), 2);
    EXPECT_EQ(f.sci(SCI_GETEXTRADESCENT), 3) << "the odd pixel goes below the line";
    // The view scrolls by whole lines, so the caret's line can be kept in place only to within
    // half a line.
    EXPECT_NEAR(f.bridge->cursorRectangle().y(), before, f.sci(SCI_TEXTHEIGHT, 0) / 2.0)
        << "the caret's line stays where it was";

    f.bridge->setAutoWrap(true);
    EXPECT_EQ(appearance.count(), 1) << "an equal value changes nothing";
    f.bridge->setAutoWrap(false);
    EXPECT_EQ(appearance.count(), 2);
    EXPECT_EQ(f.sci(SCI_GETWRAPMODE), SC_WRAP_NONE);
    // Without wrapping the horizontal bar is on and the scroll width follows the longest line.
    // Turning wrapping on hides the bar and returns the offset to 0, as there is nothing left to
    // scroll sideways.
    EXPECT_EQ(f.sci(SCI_GETHSCROLLBAR), 1);
    EXPECT_EQ(f.sci(SCI_GETSCROLLWIDTHTRACKING), 1);
    f.bridge->setAutoWrap(true);
    EXPECT_EQ(f.sci(SCI_GETWRAPMODE), SC_WRAP_WORD);
    EXPECT_EQ(f.sci(SCI_GETHSCROLLBAR), 0);
    EXPECT_EQ(f.sci(SCI_GETXOFFSET), 0);

    const int count = int(appearance.count());
    f.bridge->setScrollPastEnd(f.bridge->scrollPastEnd());
    EXPECT_EQ(appearance.count(), count + 1) << "scrollPastEnd sends and tells on every write";
    // The message has the opposite sense of the property: 0 lets the view scroll past the last
    // line, 1 stops it there.
    EXPECT_EQ(f.sci(SCI_GETENDATLASTLINE), 0);
    f.bridge->setScrollPastEnd(false);
    EXPECT_EQ(f.sci(SCI_GETENDATLASTLINE), 1);
}

TEST(BridgeCommands, LinesClampSearchOptionsCombineAndOnlyASelectionIsExported)
{
    BridgeFixture f;
    ASSERT_TRUE(f.open(longChart(300), 4));
    const int lines = int(f.sci(SCI_GETLINECOUNT));
    // Jumps are clamped to the first and last line: 0 and -5 go to 1, and a number past the end
    // goes to the last line.
    struct {
        int line;
        int expected;
    } jumps[] = { { 0, 1 }, { -5, 1 }, { 40, 40 }, { lines + 100, lines } };
    for (const auto& jump : jumps) {
        f.bridge->jumpToLine(jump.line);
        EXPECT_EQ(f.bridge->cursorLine(), jump.expected) << jump.line;
        EXPECT_EQ(f.bridge->cursorColumn(), 1) << jump.line;
    }
    // Bookmarks are not clamped. A line outside the text is refused, so none ends up on a line the
    // caller did not name.
    EXPECT_FALSE(f.bridge->createBookmarkAtLine(lines + 1, u"past"_s));
    EXPECT_FALSE(f.bridge->createBookmarkAtLine(0, u"none"_s));
    EXPECT_TRUE(f.bridge->createBookmarkAtLine(lines, u"end"_s));

    // The options are Scintilla's search flags: 4 for matching case and 2 for whole words, so both
    // together give 6.
    struct {
        bool matchCase;
        bool wholeWord;
        int options;
    } searches[] = { { true, false, 4 }, { true, true, 6 }, { false, true, 2 }, { false, false, 0 } };
    for (const auto& search : searches) {
        f.bridge->configureSearch(u"1,"_s, u"2,"_s, search.matchCase, search.wholeWord);
        EXPECT_EQ(f.bridge->property("findOptions").toInt(), search.options);
        EXPECT_EQ(f.bridge->property("findText").toString(), u"1,"_s);
        EXPECT_EQ(f.bridge->property("replacementText").toString(), u"2,"_s);
    }

    QSignalSpy gif(&f.sync, &vorlane::EditorSyncController::selectionRangeGifExportRequested);
    QSignalSpy range(&f.sync, &vorlane::EditorSyncController::selectionRangeExportRequested);
    f.bridge->select(6, 6);
    f.bridge->exportSelectionGif();
    f.bridge->exportSelectionRange();
    QCoreApplication::processEvents();
    EXPECT_EQ(gif.count() + range.count(), 0) << "an empty selection exports nothing";
    // Selected backwards, from 12 to 6; the export still gets the lower position first.
    f.bridge->select(12, 6);
    f.bridge->exportSelectionGif();
    QCoreApplication::processEvents();
    ASSERT_EQ(gif.count(), 1);
    EXPECT_EQ(gif.at(0).at(0).toInt(), 4);
    EXPECT_EQ(gif.at(0).at(1).toInt(), 6);
    EXPECT_EQ(gif.at(0).at(2).toInt(), 12);
    EXPECT_EQ(range.count(), 0);
}

// With runtime debug output on, a full reload and a layout change each leave
// their line in the runtime log; with it off the editor writes neither.
TEST(BridgeLog, BindingAndLayoutLinesOnlyWithRuntimeDebugOutput)
{
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    const QByteArray previousDirectory = qgetenv("VORLANE_LOG_DIR");
    // Points the log at a temporary directory, so lines from other runs cannot satisfy or spoil
    // the checks.
    qputenv("VORLANE_LOG_DIR", QFile::encodeName(logs.path()));
    const bool previousSwitch = vorlane::logging::LogSwitches::runtimeDebugOutput.load();
    // The log is written asynchronously, so it is flushed before the file is read. Each line is
    // cut down to start at its tag, which lets the checks compare from the front.
    const auto editorLines = [] {
        vorlane::logging::flushAsyncLog(5000);
        QFile log(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime));
        QStringList lines;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.contains("[runtime/editor/"))
                    lines << QString::fromUtf8(line.mid(line.indexOf("[runtime/editor/")));
        }
        return lines;
    };
    {
        vorlane::logging::LogSwitches::runtimeDebugOutput = false;
        BridgeFixture f;
        ASSERT_TRUE(f.open(twoDifficultiesChart(), 4));
        f.frame();
        EXPECT_TRUE(editorLines().isEmpty());

        vorlane::logging::LogSwitches::runtimeDebugOutput = true;
        ASSERT_TRUE(f.open(twoDifficultiesChart(), 5));
        f.bridge->setSize(QSizeF(500, 400));
        f.frame();
        const QStringList lines = editorLines();
        const auto bound = std::find_if(lines.cbegin(), lines.cend(),
            [](const QString& l) { return l.startsWith(u"[runtime/editor/document_bound] scope=difficulty:5 "_s); });
        ASSERT_NE(bound, lines.cend()) << lines.join(u'\n').toStdString();
        // "(150){8}5,6,", "7,8," and "E" with their two line breaks make 12 + 1 + 4 + 1 + 1 = 19
        // characters, and as they are all ASCII the byte count is the same.
        EXPECT_TRUE(
            bound->contains(u" model_chars=19 adapter_chars=19 native_bytes=19 readonly=0 width=600 height=440"_s))
            << bound->toStdString();
        const auto layout = std::find_if(lines.cbegin(), lines.cend(), [](const QString& l) {
            return l.startsWith(u"[runtime/editor/layout] scope=difficulty:5 width=500 height=400 line_height="_s);
        });
        ASSERT_NE(layout, lines.cend()) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(layout->contains(u" native_bytes=19 visible=1 enabled=1 font="_s)) << layout->toStdString();
        EXPECT_TRUE(layout->contains(u" rail_x=-1 rail_width=-1 rail_parent_width=-1 graphics_api="_s))
            << layout->toStdString();
    }
    // The switch and the environment variable belong to the whole process, so both get their
    // earlier values back for the tests that follow.
    vorlane::logging::LogSwitches::runtimeDebugOutput = previousSwitch;
    if (previousDirectory.isNull())
        qunsetenv("VORLANE_LOG_DIR");
    else
        qputenv("VORLANE_LOG_DIR", previousDirectory);
}
