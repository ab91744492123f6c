/*
 * Sends keys, mouse clicks, touches and direct core messages to a live editor item and checks
 * which signals come out, how often and with what arguments. Input goes through the window, so it
 * takes the usual route to the focused or touched item, while a few notifications are emitted on
 * the core adapter itself. Spies are connected after the starting text is set and cleared between
 * steps, so that a count covers one action. The call tip tests look at pixels of the grabbed
 * window instead. One test replaces Qt's message handler for a short time and collects warnings in
 * a list shared by the whole process.
 */
#include "EditorWindow.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/Call_tip_item.h"

#include <QPointingDevice>
#include <QQuickWindow>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <vector>

using vorlane::test::Editor_window;

namespace {

// Sends one key press for each character, without a release. The key code is unknown, so the item
// can only take the character from the event's text. The window hands the event to the item with
// active focus, which must be the editor.
void type(QQuickWindow* window, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &event);
    }
}

} // namespace

TEST(Notifications, SignalsCarryTheirCorrectionsAndCopies)
{
    // lines_added lists the value of each linesAdded emission in order; an empty list means that
    // the signal must not come at all.
    struct Case {
        const char* name;
        const char* start;
        std::function<void(ScintillaQuick_item*, QQuickWindow*)> act;
        std::vector<qint64> lines_added;
    };
    // The first and third rows show the correction: the line count stays at one, yet the first
    // character into an empty document reports 1 and removing the only character reports -1. Three
    // characters in one step report nothing.
    const Case cases[] = {
        { "one character into an empty document", "",
            [](ScintillaQuick_item*, QQuickWindow* window) { type(window, QStringLiteral("a")); }, { 1 } },
        { "three characters at once into an empty document", "",
            [](ScintillaQuick_item* item, QQuickWindow*) { item->sends(SCI_ADDTEXT, 3, "abc"); }, {} },
        { "deleting the only character", "x",
            [](ScintillaQuick_item* item, QQuickWindow*) { item->send(SCI_DELETERANGE, 0, 1); }, { -1 } },
        { "a new line", "ab",
            [](ScintillaQuick_item* item, QQuickWindow*) { item->sends(SCI_INSERTTEXT, 1, "\n"); }, { 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        w.set_text(c.start);
        // Connected after set_text, so the starting text is not counted.
        QSignalSpy added(w.item, &ScintillaQuick_item::linesAdded);
        c.act(w.item, w.window.get());
        std::vector<qint64> seen;
        for (const auto& args : added)
            seen.push_back(args.at(0).value<Scintilla::Position>());
        EXPECT_EQ(seen, c.lines_added);
    }

    // The notification value is built only for listeners; text is copied before emission.
    Editor_window<> w;
    QSignalSpy modified(w.item, &ScintillaQuick_item::modified);
    QSignalSpy chars(w.item, &ScintillaQuick_item::charAdded);
    QSignalSpy ui(w.item, &ScintillaQuick_item::updateUi);
    // The three spies above watch this one key: charAdded comes during the call, updateUi is
    // counted only after the next frame.
    type(w.window.get(), QStringLiteral("q"));
    EXPECT_EQ(chars.count(), 1);
    EXPECT_EQ(chars.at(0).at(0).toInt(), 'q');
    w.frame();
    EXPECT_EQ(ui.count(), 1) << "one update notification per event, at the next polish";
    ASSERT_GE(modified.count(), 1);
    // Argument 4 of modified is the text as a byte array.
    EXPECT_EQ(modified.last().at(4).toByteArray(), QByteArray("q"));

    std::vector<ScintillaQuick_notification> received;
    // Keeps a copy of every notification value, because the reference is only given for the length
    // of the call.
    QObject::connect(w.item, &ScintillaQuick_item::notificationReceived, w.item,
        [&](const ScintillaQuick_notification& n) { received.push_back(n); });
    // Static, so the slot can use it without capturing it and the pointer stays valid after the
    // slot returns.
    static const char replacement[] = "changed";
    QObject::connect(w.item, &ScintillaQuick_item::notify, w.item, [](Scintilla::NotificationData* scn) {
        if (scn->nmhdr.code == Scintilla::Notification::Modified)
            scn->text = replacement;
    });
    modified.clear();
    // Nothing is selected, so replacing the selection inserts "zz" at the caret. The slot above
    // swaps the pointer in the meantime, and modified must still carry "zz".
    w.item->sends(SCI_REPLACESEL, 0, "zz");
    ASSERT_GE(modified.count(), 1);
    EXPECT_EQ(modified.last().at(4).toByteArray(), QByteArray("zz")) << "the copy made before the emission";
    EXPECT_FALSE(received.empty());

    // A macro record of a replacement carries its text, one of a selection its position.
    received.clear();
    w.item->send(SCI_STARTRECORD);
    w.item->sends(SCI_REPLACESEL, 0, "rec");
    // Recorded after the replacement, so the list holds several records; the search below picks by
    // message, not by place.
    w.item->send(SCI_SETSEL, 0, 2);
    w.item->send(SCI_STOPRECORD);
    const auto macro = std::find_if(received.begin(), received.end(),
        [](const ScintillaQuick_notification& n) { return n.code == SCN_MACRORECORD && n.message == SCI_REPLACESEL; });
    // Ends the test before the next line would read through the end iterator.
    ASSERT_NE(macro, received.end());
    EXPECT_EQ(macro->lParamText, QByteArray("rec"));

    // What each recorded message carries as its lParam.
    struct Recorded {
        const char* name;
        std::function<void()> act;
        int message;
        // 0 means no lParam, 1 a number and 2 a text. The checks in the loop tie the other fields
        // to this: lParam is 0 unless the kind is 1, and hasLParamText is set for kind 2 alone.
        int kind;
        Scintilla::sptr_t number;
        QByteArray text;
    };
    // The first two messages give their length in wParam: 3 of the 6 bytes "xyz123" are recorded
    // as "xyz". For SCI_INSERTTEXT wParam is a position, so its text runs to the terminating zero.
    const Recorded recorded[] = {
        { "added text: as many bytes as it says", [&w] { w.item->sends(SCI_ADDTEXT, 3, "xyz123"); }, SCI_ADDTEXT, 2, 0,
            QByteArray("xyz") },
        { "appended text", [&w] { w.item->sends(SCI_APPENDTEXT, 2, "pq"); }, SCI_APPENDTEXT, 2, 0, QByteArray("pq") },
        { "inserted text up to its end", [&w] { w.item->sends(SCI_INSERTTEXT, 0, "ins"); }, SCI_INSERTTEXT, 2, 0,
            QByteArray("ins") },
        { "a caret step: nothing", [&w] { w.item->send(SCI_CHARRIGHT); }, SCI_CHARRIGHT, 0, 0, {} },
    };
    for (const Recorded& r : recorded) {
        SCOPED_TRACE(r.name);
        // Drops the records of the row before; the search takes the first match and might
        // otherwise find an older one.
        received.clear();
        w.item->send(SCI_STARTRECORD);
        r.act();
        w.item->send(SCI_STOPRECORD);
        const auto record = std::find_if(received.begin(), received.end(), [&r](const ScintillaQuick_notification& n) {
            return n.code == SCN_MACRORECORD && n.message == r.message;
        });
        ASSERT_NE(record, received.end());
        EXPECT_EQ(record->lParamKind, r.kind);
        EXPECT_EQ(record->lParam, r.kind == 1 ? r.number : 0);
        EXPECT_EQ(record->lParamText, r.text);
        EXPECT_EQ(record->hasLParamText, r.kind == 2);
    }
}

// A hot spot answers a click and a double click with its position and the
// keys held; the core's modifier bits, Ctrl 2.
TEST(Notifications, HotSpotClicksCarryThePositionAndModifiers)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("see this link here");
    item->send(SCI_STYLESETHOTSPOT, 1, 1);
    // "link" takes positions 9 to 12, so styling 4 bytes from 9 with style 1 makes just that word
    // the hot spot.
    item->send(SCI_STARTSTYLING, 9);
    item->send(SCI_SETSTYLING, 4, 1);
    w.frame();
    QSignalSpy clicked(item, &ScintillaQuick_item::hotSpotClick);
    QSignalSpy doubled(item, &ScintillaQuick_item::hotSpotDoubleClick);
    const int y = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0)) / 2;
    // Position 10 is the "i" of "link". One pixel past its left edge lies inside the letter, so
    // rounding cannot move the click to the letter before.
    const QPoint on_link
        = item->mapToScene(QPointF(static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 10)) + 1, y)).toPoint();
    QTest::mouseClick(w.window.get(), Qt::LeftButton, Qt::ControlModifier, on_link);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<Scintilla::Position>(), 10);
    EXPECT_EQ(static_cast<int>(clicked.at(0).at(1).value<Scintilla::KeyMod>()), SCMOD_CTRL);
    // Follows at once on the same spot, so the core takes it as the second press of a double
    // click. Ctrl is no longer held, and the expected modifiers are 0.
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, on_link);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).value<Scintilla::Position>(), 10);
    EXPECT_EQ(static_cast<int>(doubled.at(0).at(1).value<Scintilla::KeyMod>()), 0);
}

// A pointer that rests while a button is held, with captures off, dwells after
// the dwell time; the next key ends the dwell.
TEST(Notifications, DwellingStartsAfterTheDwellTimeAndEndsAtAKey)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("dwell over this text");
    w.frame();
    item->send(SCI_SETMOUSEDOWNCAPTURES, 0);
    // 30 ms of rest are enough to start a dwell; the 5 seconds in the wait below are only the
    // limit.
    item->send(SCI_SETMOUSEDWELLTIME, 30);
    QSignalSpy started(item, &ScintillaQuick_item::dwellStart);
    QSignalSpy ended(item, &ScintillaQuick_item::dwellEnd);
    QQuickWindow* window = w.window.get();
    const QPointF point(40, 6);
    const QPoint at = item->mapToScene(point).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // The pointer comes to rest 3 pixels to the right of the press, so the dwell must report x 43
    // and y 6, the place of the last move and not of the press.
    const QPoint rest = at + QPoint(3, 0);
    // Built by hand so that the left button counts as held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(rest), QPointF(rest), QPointF(window->mapToGlobal(rest)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).toInt(), static_cast<int>(point.x()) + 3);
    EXPECT_EQ(started.at(0).at(1).toInt(), static_cast<int>(point.y()));
    // The pointer still rests, so there is no end yet; it is checked before the release and the
    // key.
    EXPECT_EQ(ended.count(), 0);
    QTest::mouseRelease(window, Qt::LeftButton, {}, rest);
    type(window, QStringLiteral("k"));
    ASSERT_EQ(ended.count(), 1);
    // The end names the same x at which the dwell started.
    EXPECT_EQ(ended.at(0).at(0).toInt(), started.at(0).at(0).toInt());
}

// Codes the core sends only on other platforms, or for a window this item
// never takes clicks in, still have their signals.
TEST(Notifications, KeyCallTipClickAndCompletedCodesReachTheirListeners)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    QSignalSpy keys(item, &ScintillaQuick_item::key);
    QSignalSpy tips(item, &ScintillaQuick_item::callTipClick);
    QSignalSpy selections(item, &ScintillaQuick_item::autoCompleteSelection);
    QSignalSpy cancelled(item, &ScintillaQuick_item::autoCompleteCancelled);
    std::vector<ScintillaQuick_notification> received;
    QObject::connect(item, &ScintillaQuick_item::notificationReceived, item,
        [&](const ScintillaQuick_notification& n) { received.push_back(n); });
    // Counts the emissions of notify, which passes on the live structure, next to the copies
    // collected in received.
    int live = 0;
    QObject::connect(item, &ScintillaQuick_item::notify, item, [&live](Scintilla::NotificationData*) { ++live; });
    // Fills a notification and emits it on the core adapter, so the item handles it as one coming
    // from the core. Fields that are not given stay zero through the empty braces.
    const auto post = [item](Scintilla::Notification code, int ch, const char* text, Scintilla::sptr_t lParam,
                          int message = 0, Scintilla::uptr_t wParam = 0) {
        Scintilla::NotificationData scn {};
        scn.nmhdr.code = code;
        scn.ch = ch;
        scn.text = text;
        scn.lParam = lParam;
        scn.message = static_cast<Scintilla::Message>(message);
        scn.wParam = wParam;
        emit item->core_adapter()->notifyParent(scn);
    };
    post(Scintilla::Notification::Key, 'q', nullptr, 0);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 'q');
    post(Scintilla::Notification::CallTipClick, 0, nullptr, 0);
    EXPECT_EQ(tips.count(), 1);
    // A completed completion has neither a selection nor a cancel signal here; it is seen only
    // through notify and notificationReceived.
    post(Scintilla::Notification::AutoCCompleted, 0, "alpha", 7);
    EXPECT_EQ(selections.count(), 0);
    EXPECT_EQ(cancelled.count(), 0);
    // One for each of the three posts so far: key, call tip click and completion. received[2]
    // below is therefore the completion.
    EXPECT_EQ(live, 3);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2].code, static_cast<unsigned>(SCN_AUTOCCOMPLETED));
    EXPECT_EQ(received[2].text, QByteArray("alpha"));
    EXPECT_TRUE(received[2].hasText);
    // The plain value 7 counts as a number, kind 1; the "alpha" is in the separate text field.
    EXPECT_EQ(received[2].lParamKind, 1);
    EXPECT_EQ(received[2].lParam, 7);
    EXPECT_EQ(received[0].ch, 'q');
    EXPECT_FALSE(received[0].hasText);

    // Recorded messages this core never records still carry their lParam by the rules.
    static const char added[] = "abc";
    // Starts the list again, so the two records below stand at 0 and 1.
    received.clear();
    post(Scintilla::Notification::MacroRecord, 0, nullptr, 2, SCI_SETSEL);
    // For SCI_ADDTEXT wParam is the length. The -1 becomes the largest unsigned value, and the
    // item must not take it as a byte count: the record says that it has a text, and the text is
    // empty.
    post(Scintilla::Notification::MacroRecord, 0, nullptr, reinterpret_cast<Scintilla::sptr_t>(added), SCI_ADDTEXT,
        static_cast<Scintilla::uptr_t>(-1));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].lParamKind, 1);
    EXPECT_EQ(received[0].lParam, 2) << "a selection's caret position";
    EXPECT_EQ(received[1].lParamKind, 2);
    EXPECT_TRUE(received[1].hasLParamText);
    EXPECT_TRUE(received[1].lParamText.isEmpty()) << "a negative length gives no text";
}

TEST(PointerInput, RightClicksMoveTheCaretOutsideTheSelectionThenOfferTheMenu)
{
    Editor_window<> w;
    w.set_text("alpha beta gamma");
    w.frame();
    ScintillaQuick_item* item = w.item;
    QSignalSpy shown(item, &ScintillaQuick_item::showContextMenu);
    const auto x_of = [&](int position) { return static_cast<int>(item->send(SCI_POINTXFROMPOSITION, 0, position)); };
    const int y = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0)) / 2;
    // Selects "alpha", positions 0 to 5. The click at 2 falls inside it, the one at 12, the first
    // "a" of "gamma", outside.
    item->send(SCI_SETSEL, 0, 5);
    QTest::mouseClick(w.window.get(), Qt::RightButton, {}, item->mapToScene(QPointF(x_of(2), y)).toPoint());
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 0) << "inside the selection it stays";
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 5);
    EXPECT_EQ(shown.count(), 1);
    QTest::mouseClick(w.window.get(), Qt::RightButton, {}, item->mapToScene(QPointF(x_of(12) + 1, y)).toPoint());
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 12) << "outside it the caret moves there";
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 12);
    EXPECT_EQ(shown.count(), 2);
    // With the pop-up switched off the third click must leave the count at 2.
    item->send(SCI_USEPOPUP, SC_POPUP_NEVER);
    QTest::mouseClick(w.window.get(), Qt::RightButton, {}, item->mapToScene(QPointF(x_of(1), y)).toPoint());
    EXPECT_EQ(shown.count(), 2) << "no menu when the pop-up is off";
}

// The core tells a double click from the times of two presses; the item's
// double-click event itself is taken and changes nothing.
TEST(PointerInput, TwoQuickPressesSelectAWordAndTheDoubleClickEventIsTaken)
{
    Editor_window<> w;
    w.set_text("alpha beta gamma");
    w.frame();
    ScintillaQuick_item* item = w.item;
    QSignalSpy doubled(item, &ScintillaQuick_item::doubleClick);
    const int y = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0)) / 2;
    // Position 8 is the "t" of "beta", a word that runs from 6 to 10. These are the ends of the
    // selection expected after the double click.
    const QPointF on_beta(static_cast<double>(item->send(SCI_POINTXFROMPOSITION, 0, 8)), y);
    QTest::mouseDClick(w.window.get(), Qt::LeftButton, {}, item->mapToScene(on_beta).toPoint());
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 6);
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 10);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(1).value<Scintilla::Position>(), 0) << "on the first line";

    // A selection that no click would produce. If it is still 1 to 3 after the event, the handler
    // has changed nothing.
    item->send(SCI_SETSEL, 1, 3);
    // Sent straight to the item and without presses, so it tests the double-click handler alone;
    // the signal count must stay at 1.
    QMouseEvent event(QEvent::MouseButtonDblClick, on_beta, item->mapToScene(on_beta), item->mapToGlobal(on_beta),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(true); // as delivered; the default handler would ignore it
    QCoreApplication::sendEvent(item, &event);
    EXPECT_TRUE(event.isAccepted()) << "it does not reach the parent";
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), 1);
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), 3);
    EXPECT_EQ(doubled.count(), 1);
}

TEST(TouchInput, ATapMovesTheCaretALongPressDoesNot)
{
    Editor_window<> w;
    w.set_text("touch me here");
    w.frame();
    ScintillaQuick_item* item = w.item;
    // Static, so the touch device is created once and is not tied to the length of the test.
    static QPointingDevice* device = QTest::createTouchDevice();
    const int y = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0)) / 2;
    // Position 6 is the start of "me". The second point below, position 9, is the start of "here",
    // so a caret moved by mistake would show 9.
    const QPoint at = item->mapToScene(QPointF(item->send(SCI_POINTXFROMPOSITION, 0, 6), y)).toPoint();
    // The sequence is a temporary that delivers its event when it is destroyed, at the end of the
    // statement. Press and release in two statements therefore reach the window as two events.
    QTest::touchEvent(w.window.get(), device).press(0, at, w.window.get());
    QTest::touchEvent(w.window.get(), device).release(0, at, w.window.get());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 6);

    const QPoint later = item->mapToScene(QPointF(item->send(SCI_POINTXFROMPOSITION, 0, 9), y)).toPoint();
    QTest::touchEvent(w.window.get(), device).press(0, later, w.window.get());
    // Longer than the 100 ms a tap may last, so the release no longer counts as one and the caret
    // stays at 6.
    QTest::qWait(150);
    QTest::touchEvent(w.window.get(), device).release(0, later, w.window.get());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 6) << "held past 100 ms";

    item->setReadonly(true);
    // As quick as the first tap, so only the read-only state can be what keeps the caret in place.
    QTest::touchEvent(w.window.get(), device).press(0, later, w.window.get());
    QTest::touchEvent(w.window.get(), device).release(0, later, w.window.get());
    EXPECT_EQ(item->send(SCI_GETCURRENTPOS), 6) << "read-only documents ignore taps";
}

TEST(CallTip, ShownAboveTheEditorAndRemovedAfterACancel)
{
    Editor_window<> w(QSizeF(400, 200));
    ScintillaQuick_item* item = w.item;
    // White fails the test for red further down, so the bare window adds no hits.
    w.window->setColor(Qt::white);
    w.set_text("call(\n");
    // 0x0000FF is red, as the lowest byte holds the red part. Red pixels in the grabbed image then
    // show the tip's background.
    item->send(SCI_CALLTIPSETBACK, 0x0000FF);
    // Position 4 is the opening bracket of "call(".
    item->sends(SCI_CALLTIPSHOW, 4, "call(first, second) shows its tip");
    w.frame();
    w.frame();
    auto* tip = item->core_adapter()->call_tip_item();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->parentItem(), w.window->contentItem()) << "above the editor, able to pass its edges";
    // An item that accepts no buttons gets no presses, so a click on the tip goes on to what lies
    // beneath it.
    EXPECT_EQ(tip->acceptedMouseButtons(), Qt::NoButton);
    ASSERT_TRUE(tip->isVisible());
    // Taken while the tip is shown, because the same area is searched again after the cancel.
    const QRectF area = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
    QImage image = w.window->grabWindow();
    const double d = w.window->effectiveDevicePixelRatio();
    // Leaves some room around pure red, so blended pixels still count while white and black do
    // not.
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    int hits = 0;
    // Walks along the middle row, one sample for each logical pixel, and stays 2 pixels away from
    // the sides. Each sample is multiplied by the pixel ratio, since the image is in device
    // pixels.
    for (int x = int(area.left()) + 2; x < int(area.right()) - 2; ++x)
        if (red(image.pixelColor(int(x * d), int(area.center().y() * d))))
            ++hits;
    EXPECT_GT(hits, 10) << "the core's own call tip painting";

    item->send(SCI_CALLTIPCANCEL);
    w.frame();
    w.frame();
    image = w.window->grabWindow();
    // The same count over the same row; now a single red pixel is one too many.
    hits = 0;
    for (int x = int(area.left()) + 2; x < int(area.right()) - 2; ++x)
        if (red(image.pixelColor(int(x * d), int(area.center().y() * d))))
            ++hits;
    EXPECT_EQ(hits, 0) << "gone after a cancel";
}

// Changing the highlighted part of a shown call tip invalidates its window,
// which paints the tip again.
TEST(CallTip, AHighlightChangeRepaintsTheShownTip)
{
    Editor_window<> w(QSizeF(400, 200));
    ScintillaQuick_item* item = w.item;
    w.set_text("call(\n");
    // White background and black text leave no green in the tip, so a green pixel has to come from
    // the highlight colour set two lines below.
    item->send(SCI_CALLTIPSETBACK, 0xFFFFFF);
    item->send(SCI_CALLTIPSETFORE, 0x000000);
    item->send(SCI_CALLTIPSETFOREHLT, 0x00FF00);
    item->sends(SCI_CALLTIPSHOW, 4, "call(first, second)");
    w.frame();
    w.frame();
    auto* tip = item->core_adapter()->call_tip_item();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible());
    const QRectF area = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
    const double d = w.window->effectiveDevicePixelRatio();
    // Grabs the window anew on each call, so it can be used before and after the change. It checks
    // every device pixel of the tip's area, because the strokes of letters are thin and a single
    // row might miss them.
    const auto green_pixels = [&] {
        const QImage image = w.window->grabWindow();
        int count = 0;
        for (int y = int(area.top() * d); y < int(area.bottom() * d); ++y)
            for (int x = int(area.left() * d); x < int(area.right() * d); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.green() > 150 && c.red() < 100 && c.blue() < 100)
                    ++count;
            }
        return count;
    };
    EXPECT_EQ(green_pixels(), 0);
    // Marks characters 5 up to but not including 10 of "call(first, second)", the word "first".
    // The tip stays up; nothing else asks for a repaint.
    item->send(SCI_CALLTIPSETHLT, 5, 10);
    w.frame();
    w.frame();
    EXPECT_GT(green_pixels(), 10) << "the highlighted word in its colour";
}

namespace {

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList g_logged;

// Keeps warnings and drops every other message while it is installed. It serves the whole process,
// so the previous handler has to be put back after use.
void record_warning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_logged.append(text);
}

} // namespace

TEST(Notifications, ReplacingTheTextPointerIsWarnedOnceAndTheOfferedWayIsQuiet)
{
    Editor_window<> w;
    w.set_text("ab");
    QSignalSpy modified(w.item, &ScintillaQuick_item::modified);
    static const char replacement[] = "changed";
    // Counts the modifications with text that arrive while the offered way is off. Only the first
    // of them gets its pointer replaced, so the later ones must cause no warning.
    int modifications = 0;
    bool use_offered_way = false;
    QObject::connect(w.item, &ScintillaQuick_item::notify, w.item, [&](Scintilla::NotificationData* scn) {
        // Not every notification reports a modification, and not every modification has a text;
        // the rest are left alone and not counted.
        if (scn->nmhdr.code != Scintilla::Notification::Modified || !scn->text)
            return;
        if (use_offered_way)
            w.item->replace_notification_text(QByteArrayLiteral("offered"));
        else if (++modifications == 1)
            scn->text = replacement;
    });
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record_warning);
    // Together with the next insertion this makes "axb" and then "yaxb", the length of 4 checked
    // below. The replaced pointer changes neither.
    w.item->sends(SCI_INSERTTEXT, 1, "x");
    w.item->sends(SCI_INSERTTEXT, 0, "y");
    // Restored before the checks, so that messages from here on go their usual way again.
    qInstallMessageHandler(previous);
    // At least two notifications are needed, or the single warning would not show that an
    // untouched one stays quiet.
    ASSERT_GE(modifications, 2) << "a slot that replaced nothing later";
    EXPECT_EQ(g_logged,
        QStringList { QStringLiteral("ScintillaQuick: assigning NotificationData::text from a notify() slot has no "
                                     "effect; call ScintillaQuick_item::replace_notification_text() instead") })
        << "one line for the one notification whose pointer was replaced";
    ASSERT_GE(modified.count(), 2);
    EXPECT_EQ(modified.at(0).at(4).toByteArray(), QByteArray("x")) << "the copy made before the emission";
    EXPECT_EQ(w.item->send(SCI_GETLENGTH), 4) << "the document took the insertions";

    // Through replace_notification_text the dedicated signal carries the new text, without a warning.
    use_offered_way = true;
    // Both lists still hold the first part of the test and are emptied before the new insertion.
    modified.clear();
    g_logged.clear();
    qInstallMessageHandler(record_warning);
    w.item->sends(SCI_INSERTTEXT, 0, "z");
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
    ASSERT_GE(modified.count(), 1);
    // Applies to each emission, since the slot offers its text for each modification that has one.
    for (const auto& args : modified)
        EXPECT_EQ(args.at(4).toByteArray(), QByteArray("offered"));
}

// Each core notification a user action causes arrives as its own signal, once.
TEST(Notifications, CoreNotificationsArriveAsTheirSignals)
{
    using Act = std::function<void(Editor_window<>&)>;
    struct Case {
        const char* name;
        const char* signal; // SIGNAL() form
        Act act;
        // The exact number of emissions; 0 means that the signal must not come.
        int expected;
    };
    // Each action starts from the same document, "text" and an empty second line, unmodified and
    // at its save point. Typing "ab" therefore leaves the save point once, not twice.
    const Case cases[] = {
        { "leaving the save point", SIGNAL(savePointChanged(bool)),
            [](Editor_window<>& w) { type(w.window.get(), QStringLiteral("ab")); }, 1 },
        { "returning to it by undo", SIGNAL(savePointChanged(bool)),
            [](Editor_window<>& w) {
                // Typing leaves the save point and the undo returns to it, which makes two
                // emissions.
                type(w.window.get(), QStringLiteral("a"));
                w.item->send(SCI_UNDO);
            },
            2 },
        { "typing into a read-only document", SIGNAL(modifyAttemptReadOnly()),
            [](Editor_window<>& w) {
                w.item->setReadonly(true);
                type(w.window.get(), QStringLiteral("a"));
            },
            1 },
        { "zooming in twice", SIGNAL(zoom(int)),
            [](Editor_window<>& w) {
                w.item->send(SCI_ZOOMIN);
                w.item->send(SCI_ZOOMIN);
            },
            2 },
        { "losing and taking focus", SIGNAL(focusChanged(bool)),
            [](Editor_window<>& w) {
                w.item->setFocus(false);
                // Taking active focus here makes the editor lose it, the first emission; the next
                // line gives it back, the second.
                w.window->contentItem()->forceActiveFocus();
                w.item->forceActiveFocus();
            },
            2 },
        { "picking a completion", SIGNAL(autoCompleteSelection(Scintilla::Position, QString)),
            [](Editor_window<>& w) {
                w.item->sends(SCI_AUTOCSHOW, 0, "alpha beta");
                // Accepts the entry that the open list has selected. The user list further down is
                // accepted by the same message but must answer with userListSelection.
                w.item->send(SCI_AUTOCCOMPLETE);
            },
            1 },
        { "cancelling a completion with Escape", SIGNAL(autoCompleteCancelled()),
            [](Editor_window<>& w) {
                w.item->sends(SCI_AUTOCSHOW, 0, "alpha beta");
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(w.window.get(), &escape);
            },
            1 },
        { "picking from a user list", SIGNAL(userListSelection()),
            [](Editor_window<>& w) {
                w.item->sends(SCI_USERLISTSHOW, 1, "one two");
                w.item->send(SCI_AUTOCCOMPLETE);
            },
            1 },
        { "a container lexer asks for styles when painting", SIGNAL(styleNeeded(Scintilla::Position)),
            [](Editor_window<>& w) {
                // With no lexer set, the request to colour the whole document, 0 to -1, is passed
                // to the container as styleNeeded.
                w.item->send(SCI_SETILEXER, 0, 0);
                w.item->send(SCI_COLOURISE, 0, -1);
            },
            1 },
        { "an insertion into a hidden line", SIGNAL(needShown(Scintilla::Position, Scintilla::Position)),
            [](Editor_window<>& w) {
                // Hides the empty last line; the appended "x" lands in it, so the core asks for it
                // to be shown. The next row makes the same insertion with nothing hidden.
                w.item->send(SCI_HIDELINES, 1, 1);
                w.item->sends(SCI_APPENDTEXT, 1, "x");
            },
            1 },
        { "an insertion while every line shows", SIGNAL(needShown(Scintilla::Position, Scintilla::Position)),
            [](Editor_window<>& w) { w.item->sends(SCI_APPENDTEXT, 1, "x"); }, 0 },
        { "a macro records a typed key", SIGNAL(macroRecord(Scintilla::Message, Scintilla::uptr_t, Scintilla::sptr_t)),
            [](Editor_window<>& w) {
                w.item->send(SCI_STARTRECORD);
                type(w.window.get(), QStringLiteral("m"));
                w.item->send(SCI_STOPRECORD);
            },
            1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor_window<> w;
        w.set_text("text\n");
        // The starting text would count as a change. Clearing the history and setting the save
        // point make the document look freshly loaded.
        w.item->send(SCI_EMPTYUNDOBUFFER);
        w.item->send(SCI_SETSAVEPOINT);
        // Lets the notifications of the preparation go out before the spy is connected.
        w.frame();
        QSignalSpy spy(w.item, c.signal);
        // A signature the item does not have gives an invalid spy that counts nothing, and the row
        // that expects 0 would pass by mistake.
        ASSERT_TRUE(spy.isValid());
        c.act(w);
        EXPECT_EQ(spy.count(), c.expected);
    }
}

// A click in a sensitive margin is announced with the line's start, the keys
// held (the core's bits) and the margin; a click in another margin is not.
TEST(Notifications, MarginClicksOnSensitiveMarginsOnly)
{
    Editor_window<> w;
    ScintillaQuick_item* item = w.item;
    w.set_text("one\ntwo\nthree");
    // Margin 0 covers x 0 to 20 and margin 1 covers 20 to 36, so the click at x 28 is in the
    // sensitive margin and the one at x 5 is not.
    item->send(SCI_SETMARGINWIDTHN, 0, 20);
    item->send(SCI_SETMARGINWIDTHN, 1, 16);
    item->send(SCI_SETMARGINSENSITIVEN, 1, 1);
    w.frame();
    QSignalSpy clicked(item, &ScintillaQuick_item::marginClicked);
    const int line_height = static_cast<int>(item->send(SCI_TEXTHEIGHT, 0));
    const auto at = [&](double x, int line) {
        return item->mapToScene(QPointF(x, line * line_height + line_height / 2)).toPoint();
    };
    QTest::mouseClick(w.window.get(), Qt::LeftButton, Qt::ShiftModifier, at(28, 1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<Scintilla::Position>(), item->send(SCI_POSITIONFROMLINE, 1));
    EXPECT_EQ(static_cast<int>(clicked.at(0).at(1).value<Scintilla::KeyMod>()), SCMOD_SHIFT);
    // Argument 2 is the index of the margin, not its x position.
    EXPECT_EQ(clicked.at(0).at(2).toInt(), 1);

    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, at(5, 2));
    EXPECT_EQ(clicked.count(), 1) << "the line-number margin is not sensitive";
    EXPECT_EQ(item->send(SCI_GETSELECTIONSTART), item->send(SCI_POSITIONFROMLINE, 2)) << "it selects the line instead";
    EXPECT_EQ(item->send(SCI_GETSELECTIONEND), item->send(SCI_GETLENGTH));
}

// Styles set for a range that crosses the buffer's gap change exactly the
// bytes that differ, and the one style notification spans just those.
TEST(Notifications, SetStylesReportsTheChangedSpanAcrossTheGap)
{
    Editor_window<> w;
    const std::string text(20000, 'x');
    w.set_text(text.c_str());
    // An insertion in the middle leaves the gap there.
    w.item->sends(SCI_INSERTTEXT, 10000, "y");
    const std::size_t length = text.size() + 1;
    std::string styles(length, '\0');
    // Style 3 fills 9000 to 10999, on both sides of the insertion at 10000. Together with the
    // single 4 at 15000 these are the only bytes that differ from style 0.
    for (std::size_t i = 9000; i < 11000; ++i)
        styles[i] = 3;
    styles[15000] = 4;
    QSignalSpy modified(w.item, &ScintillaQuick_item::modified);
    // Picks out the style changes and returns each as position and length, arguments 1 and 2 of
    // modified; other modifications are left out.
    const auto styleChanges = [&] {
        std::vector<std::pair<qint64, qint64>> spans;
        for (const auto& args : modified) {
            if (Scintilla::FlagSet(args.at(0).value<Scintilla::ModificationFlags>(),
                    Scintilla::ModificationFlags::ChangeStyle))
                spans.emplace_back(args.at(1).value<Scintilla::Position>(), args.at(2).value<Scintilla::Position>());
        }
        return spans;
    };
    w.item->send(SCI_STARTSTYLING, 0);
    w.item->send(SCI_SETSTYLINGEX, length, reinterpret_cast<sptr_t>(styles.data()));
    // One span from the first changed byte to the last: 15000 - 9000 + 1 = 6001. The unchanged
    // bytes between 11000 and 14999 lie inside it.
    EXPECT_EQ(styleChanges(), (std::vector<std::pair<qint64, qint64>> { { 9000, 6001 } }));
    // Probes both sides of each edge, the insertion point, and the first and last byte, where an
    // error of one position would show.
    for (const std::size_t at : { 0, 8999, 9000, 9999, 10000, 10999, 11000, 14999, 15000, 15001, 20000 })
        EXPECT_EQ(w.item->send(SCI_GETSTYLEAT, at), styles[at]) << "style at " << at;
    EXPECT_EQ(w.item->send(SCI_GETENDSTYLED), qint64(length));

    // The same styles again change nothing and say so.
    modified.clear();
    // Styling goes on from where it ended, which is the end of the document by now, so the start
    // has to be set back to 0.
    w.item->send(SCI_STARTSTYLING, 0);
    w.item->send(SCI_SETSTYLINGEX, length, reinterpret_cast<sptr_t>(styles.data()));
    EXPECT_TRUE(styleChanges().empty());
}
