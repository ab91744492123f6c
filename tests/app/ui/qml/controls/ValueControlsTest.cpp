/*
 * Drives the QML value controls (popups, editable values, sliders, colour field, combo, form
 * pieces) in a harness window and checks their geometry, their state and what they report. A test
 * builds its item from a QML string, sends input or writes properties as an owner would, lets the
 * scene settle, then reads properties back by name. Reports are collected on the QML side: a
 * signal handler appends to a list property or raises a counter, and the C++ side reads that
 * afterwards. Many tests deliberately leave a reported value unanswered, because the controls are
 * meant to fall back to the value their owner holds. Order matters throughout: focus before keys,
 * a settled layout before positions are mapped, and a finished closing before an item is deleted.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Fixture shared by the tests below. The harness object `qml` comes from the base class; the
// helpers here only shorten reading colours and logs and sending raw key events.
class ValueControlsTest : public QmlTest {
protected:
    // The path is the tail of a QML expression, so "scroll.handle" evaluates
    // Theme.colors.scroll.handle at the moment of the call. After a theme switch it has to be
    // called again to get the new colour.
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }
    // Returns a snapshot, so the log has to be read again after more input. A property that does
    // not exist yields an empty list too, which means a check for emptiness proves something only
    // if the QML declares that property.
    static QVariantList values(QObject* object, const char* property = "log")
    {
        return object->property(property).toList();
    }
    // Sends the key to the window synchronously, so it reaches whatever item holds the focus; give
    // the control focus first. With autoRepeat set, only a press carrying the repeat flag goes out
    // and no release follows, which is how a run of calls imitates a held key.
    void sendKey(int key, bool autoRepeat, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QGuiApplication::sendEvent(&qml.window(), &press);
        if (!autoRepeat) {
            QKeyEvent release(QEvent::KeyRelease, key, modifiers);
            QGuiApplication::sendEvent(&qml.window(), &release);
        }
        // Settling after each key lets the owner's write-back and the bindings finish, so the next
        // key starts from the updated value.
        qml.settle();
    }
};

// --- Sticky popup -----------------------------------------------------------

TEST_F(ValueControlsTest, StickyPopupWidthFollowsItsWidestRow)
{
    // One popup content with the limits around it and the outer width they must produce.
    struct Case {
        const char* content;
        double minimumWidth;
        int windowWidth;
        double expected;
    };
    // The popup is 14 wider than its widest row, at least minimumWidth, and at most the window
    // width less 14. 120 gives 134, so the minimum of 180 wins; 200 gives 214; in a window of 150
    // the same row is cut to 136. In the fourth case the padded column (124) beats the item of 90,
    // giving 138.
    const Case cases[] = {
        { "Item { implicitWidth: 120 }", 180, 640, 180 },
        { "Item { implicitWidth: 200 }", 0, 640, 214 },
        { "Item { implicitWidth: 200 }", 0, 150, 150 - 2 * 7 }, // 7 inside the window's edges
        // A column with its side paddings, beside a button: 100 + 2 x 12.
        { "Column { leftPadding: 12; rightPadding: 12; Item { implicitWidth: 100 } }\n"
          "Item { implicitWidth: 90 }",
            0, 640, 124 + 14 },
        // A hidden row still counts.
        { "Item { implicitWidth: 250; visible: false }\nItem { implicitWidth: 80 }", 0, 640, 264 },
    };
    for (const Case& c : cases) {
        // The window is resized before the popup exists, since its width enters the result. The
        // size stays in force afterwards, so each case sets its own.
        qml.window().resize(c.windowWidth, 480);
        qml.settle();
        // The alias on the anchor is what makes the popup reachable from C++. The content is
        // pasted in as QML source, and the closing text ends both the popup and the anchor.
        QQuickItem* anchor = qml.create(QByteArray("Item { x: 0; y: 40; width: 30; height: 20\nproperty alias popup: popup\n"
                                                   "AppStickyPopup { id: popup; minimumWidth: ")
            + QByteArray::number(c.minimumWidth) + "\n" + c.content + " } }");
        ASSERT_TRUE(anchor);
        auto* popup = anchor->property("popup").value<QObject*>();
        // A QML function with untyped parameters takes QVariant arguments, so the anchor has to be
        // wrapped; a bare pointer argument would not match the method's signature.
        QMetaObject::invokeMethod(popup, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
        qml.settle();
        EXPECT_DOUBLE_EQ(popup->property("width").toDouble(), c.expected) << c.content;
        QMetaObject::invokeMethod(popup, "close");
        // The longer wait lets the closing finish before the anchor, which declares the popup, is
        // deleted.
        qml.settle(150);
        delete anchor;
    }
}

TEST_F(ValueControlsTest, StickyPopupHangsRightAlignedBelowOrAboveItsAnchor)
{
    // The anchor sits well inside the window, so no edge interferes: with a width of 114 the popup
    // starts at 300 + 40 - 114 = 226.
    QQuickItem* anchor = qml.create("Item { x: 300; y: 200; width: 40; height: 20\nproperty alias popup: popup\n"
                                    "AppStickyPopup { id: popup; Item { implicitWidth: 100; implicitHeight: 50 } } }");
    ASSERT_TRUE(anchor);
    auto* popup = anchor->property("popup").value<QObject*>();
    // One popup serves both directions. openAbove is changed while it is closed, and the second
    // opening has to work out the position afresh.
    for (const bool above : { false, true }) {
        popup->setProperty("openAbove", above);
        QMetaObject::invokeMethod(popup, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
        qml.settle();
        const double width = popup->property("width").toDouble();
        const double height = popup->property("height").toDouble();
        EXPECT_DOUBLE_EQ(width, 114);
        // Positions are relative to the anchor. Right edges align, so x is 40 - 114 = -74; y is
        // the anchor's height of 20 when below, and minus the popup's own height when above.
        EXPECT_DOUBLE_EQ(popup->property("x").toDouble(), 40 - width);
        EXPECT_DOUBLE_EQ(popup->property("y").toDouble(), above ? -height : 20);
        EXPECT_EQ(popup->property("anchorItem").value<QObject*>(), anchor);
        QMetaObject::invokeMethod(popup, "close");
        qml.settle(150);
    }
}

TEST_F(ValueControlsTest, StickyPopupStaysOpenForPressesInsideAndClosesOutside)
{
    // The button is a toggle written the way an owner would write it: it decides by `active` and
    // counts its openings in `opens`. That count exposes a popup that closes on the press and is
    // opened again by the click of the same button.
    QQuickItem* page = qml.create(R"(
Item {
    width: 640; height: 480
    property alias popup: popup
    property alias anchorButton: anchorButton
    property alias row: row
    property int opens: 0
    AppButton {
        id: anchorButton
        x: 400; y: 40
        text: "Options"
        onClicked: {
            if (popup.active) {
                popup.close()
            } else {
                parent.opens++
                popup.openAt(anchorButton)
            }
        }
    }
    AppStickyPopup {
        id: popup
        Column {
            AppSwitch { id: row; width: 200; text: "Follow code" }
            AppSlider { width: 200 }
        }
    }
})");
    ASSERT_TRUE(page);
    auto* popup = page->property("popup").value<QObject*>();
    auto* anchor = page->property("anchorButton").value<QQuickItem*>();
    auto* row = page->property("row").value<QQuickItem*>();
    // Presses and checks wait for the popup's enter and exit transitions,
    // which a loaded machine may stretch past any fixed delay.
    const auto openPopup = [&] {
        // `active` must be true straight after the click, because the button's handler relies on
        // it; `opened` turns true only once the enter transition is over, hence the wait.
        qml.click(anchor);
        return popup->property("active").toBool()
            && qml.waitUntil([&] { return popup->property("opened").toBool(); }, 5000);
    };
    const auto closedPopup = [&] {
        // `visible` stays true while the exit transition runs, so this waits for the real end of
        // the closing and not merely for its start.
        return qml.waitUntil([&] { return !popup->property("visible").toBool(); }, 5000);
    };
    ASSERT_TRUE(openPopup());
    qml.click(row);
    // The pause gives a close wrongly triggered by the press time to show up before the popup is
    // checked.
    qml.settle(150);
    EXPECT_TRUE(row->property("checked").toBool());
    EXPECT_TRUE(popup->property("active").toBool());
    // The second click shows that the popup still passes input to its content after the first one.
    qml.click(row);
    EXPECT_FALSE(row->property("checked").toBool());
    EXPECT_TRUE(popup->property("active").toBool());

    // The anchor closes it once, with no reopening.
    qml.click(anchor);
    EXPECT_FALSE(popup->property("active").toBool());
    EXPECT_TRUE(closedPopup());
    // Still 1: the click closed the popup and did not run the opening branch again. A popup that
    // dismissed itself on the press would have `active` false by the time of the click, and the
    // count would be 2.
    EXPECT_EQ(page->property("opens").toInt(), 1);

    // A press elsewhere closes it; Escape too.
    ASSERT_TRUE(openPopup());
    // This point lies far to the left of the popup and below the button, so it hits neither.
    QTest::mouseClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 400));
    EXPECT_TRUE(closedPopup());
    ASSERT_TRUE(openPopup());
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(closedPopup());
}

// --- Editable value ---------------------------------------------------------

TEST_F(ValueControlsTest, EditableValueCommitsClampedAndSnappedToTheGrid)
{
    // Range, step and typed text, with the value the control has to report for them.
    struct Case {
        double from, to, step;
        const char* typed;
        double expected; // NaN: nothing committed
    };
    // The grid starts at `from`, not at zero, and halves round up: 22 in 5 to 100 by 10 is 1.7
    // steps, so 2 steps and 25. The clamp has the last word: 10 in 0 to 10 by 4 is 2.5 steps,
    // which would give 12 and is held to 10, although 10 is not on the grid.
    const Case cases[] = {
        { 0, 10, 3, "10", 9 }, { 0, 10, 3, "1.4", 0 }, { 0, 10, 3, "1.5", 3 },
        { 0, 10, 4, "10", 10 }, { 0, 10, 4, "9", 8 },
        { 5, 100, 10, "22", 25 }, { 5, 100, 10, "100", 100 },
        { 0, 10, 1, "7", 7 },
    };
    for (const Case& c : cases) {
        // The displayed text "5%" deliberately differs from what the editor should offer. The
        // editor has to format `value` with `decimals`, giving "5.0", and not copy the readout.
        QQuickItem* value = qml.create(QByteArray("EditableValue { x: 50; y: 50; width: 48; height: 22; text: \"5%\"\n"
                                                  "property var log: []\nonCommitted: v => log = log.concat([v])\n"
                                                  "value: 5; from: ")
            + QByteArray::number(c.from) + "; to: " + QByteArray::number(c.to) + "; stepSize: "
            + QByteArray::number(c.step) + "; decimals: 1 }");
        ASSERT_TRUE(value);
        // A double click is what starts editing here; the point is mapped to the scene because
        // QTest wants window coordinates.
        QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, value->mapToScene(QPointF(20, 11)).toPoint());
        qml.settle();
        ASSERT_TRUE(value->property("editing").toBool()) << c.typed;
        QQuickItem* editor = childItem(value, "valueEditor");
        EXPECT_EQ(editor->property("text").toString(), QStringLiteral("5.0"));
        // The whole text is selected on opening, so the typed characters replace it. Without the
        // selection, typing "10" would add to "5.0".
        EXPECT_EQ(editor->property("selectedText").toString(), QStringLiteral("5.0"));
        // The editor covers the control exactly, so switching between readout and editor shifts
        // nothing around it.
        EXPECT_EQ(editor->mapRectToItem(value, QRectF(0, 0, editor->width(), editor->height())), QRectF(0, 0, 48, 22));
        qml.typeText(QString::fromLatin1(c.typed));
        qml.key(Qt::Key_Return);
        EXPECT_FALSE(value->property("editing").toBool()) << c.typed;
        const QVariantList log = values(value);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            // Exactly one report: the focus change that goes with closing the editor must not
            // commit a second time after Return.
            ASSERT_EQ(log.size(), 1) << c.typed;
            EXPECT_DOUBLE_EQ(log[0].toDouble(), c.expected) << c.typed;
        }
        delete value;
    }
}

TEST_F(ValueControlsTest, EditableValueKeepsOutOfRangeOpenAndClosesQuietlyOnEscapeOrNoNumber)
{
    // `other` is there only to take the focus away, since leaving the field is one of the ways to
    // end an edit.
    QQuickItem* page = qml.create("Item { width: 300; height: 100\nproperty alias value: value\nproperty alias other: other\n"
                                  "EditableValue { id: value; x: 10; y: 10; width: 48; height: 22; text: \"50%\"; value: 50\n"
                                  "property var log: []\nonCommitted: v => log = log.concat([v]) }\n"
                                  "AppTextField { id: other; x: 100; width: 100 } }");
    ASSERT_TRUE(page);
    auto* value = page->property("value").value<QQuickItem*>();
    auto* other = page->property("other").value<QQuickItem*>();
    // Starts an edit through the method instead of a double click. A failed ASSERT inside the
    // lambda returns from the lambda alone, so the test would carry on after it.
    auto open = [&] {
        QMetaObject::invokeMethod(value, "beginEdit");
        qml.settle();
        ASSERT_TRUE(value->property("editing").toBool());
    };
    open();
    // 150 lies above the range, so the two ways of ending the edit differ: Return leaves the
    // editor open, while moving the focus away closes it and reports 100.
    qml.typeText(QStringLiteral("150"));
    qml.key(Qt::Key_Return);
    EXPECT_TRUE(value->property("editing").toBool()); // Return on an out-of-range value does nothing
    other->forceActiveFocus();
    qml.settle();
    EXPECT_FALSE(value->property("editing").toBool());
    EXPECT_EQ(values(value), (QVariantList{ 100.0 })); // leaving commits the clamped value

    // Text that begins with no number ("-" cannot be typed into a range
    // from 0, so it is put there directly).
    for (const char* text : { "-", "" }) {
        // Both rounds reuse the same control, whose log already holds the 100 from above.
        open();
        if (*text)
            childItem(value, "valueEditor")->setProperty("text", QString::fromLatin1(text));
        else
            qml.key(Qt::Key_Backspace);
        // Losing the focus would normally commit, so this is the step where text without a number
        // has to be dropped instead.
        other->forceActiveFocus();
        qml.settle();
        EXPECT_FALSE(value->property("editing").toBool());
        // The size stays at 1, which is the earlier commit; neither text may be reported as 0 or
        // as the old value.
        EXPECT_EQ(values(value).size(), 1) << "'" << text << "'";
    }

    // Escape closes without a signal and does not reach an enclosing handler.
    QQuickItem* dialog = qml.create("FocusScope { width: 300; height: 100; property int escapes: 0\n"
                                    "property alias value: inner\nKeys.onEscapePressed: escapes++\n"
                                    "EditableValue { id: inner; width: 48; height: 22; text: \"1\"\n"
                                    "property int commits: 0\nonCommitted: commits++ } }");
    // The enclosing FocusScope plays the part of a dialog: its `escapes` counter rises if the
    // editor lets the Escape key through to its parents.
    auto* inner = dialog->property("value").value<QQuickItem*>();
    QMetaObject::invokeMethod(inner, "beginEdit");
    qml.settle();
    qml.typeText(QStringLiteral("7"));
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(inner->property("editing").toBool());
    EXPECT_EQ(inner->property("commits").toInt(), 0);
    // Zero shows that the editor accepted the key itself. Otherwise one Escape would both cancel
    // the edit and trigger the enclosing handler.
    EXPECT_EQ(dialog->property("escapes").toInt(), 0);
    EXPECT_TRUE(childItem(inner, "readout")->isVisible());
}

// --- Sliders ----------------------------------------------------------------

TEST_F(ValueControlsTest, SliderRangeGeometry)
{
    // A width of 212 leaves 200 of travel between insets of 6, so a value v between 0 and 100 sits
    // at 6 + 2v. The pixel numbers below follow from that.
    QQuickItem* slider = qml.create("AppSlider { width: 212; from: 0; to: 100; value: 10\n"
                                    "rangeMarkersVisible: true; rangeHighlightVisible: true\n"
                                    "rangeStartValue: 20; rangeEndValue: 70 }");
    ASSERT_TRUE(slider);
    // Asks the control for its own mapping, so the range parts can be compared with the function
    // that should place them.
    auto position = [&](double v) {
        QVariant result;
        QMetaObject::invokeMethod(slider, "positionForValue", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, v));
        return result.toDouble();
    };
    EXPECT_DOUBLE_EQ(position(0), 6);
    EXPECT_DOUBLE_EQ(position(50), 106);
    EXPECT_DOUBLE_EQ(position(100), 206);
    // A value past `to` stays at the last position, 206, and does not run off the rail.
    EXPECT_DOUBLE_EQ(position(150), 206);
    QQuickItem* band = childItem(slider, "rangeBand");
    QQuickItem* progress = childItem(slider, "rangeProgress");
    // 20 and 70 map to 46 and 146, so the band starts at 46 and is 100 wide.
    EXPECT_DOUBLE_EQ(band->x(), position(20));
    EXPECT_DOUBLE_EQ(band->width(), position(70) - position(20));
    // The progress part is the stretch of the range already passed, limited at both ends: 0 at
    // value 10, 106 - 46 = 60 at value 50, and the full 100 at value 90, which lies beyond the
    // range.
    EXPECT_DOUBLE_EQ(progress->width(), 0); // the value is before the range
    slider->setProperty("value", 50);
    EXPECT_DOUBLE_EQ(progress->width(), position(50) - position(20));
    slider->setProperty("value", 90);
    EXPECT_DOUBLE_EQ(progress->width(), band->width());
    // The ordinary fill from the rail's start gives way while the range highlight is on.
    EXPECT_FALSE(childItem(slider, "fill")->isVisible());
    // The marker's x is one less than the position it marks, so its centre line and not its edge
    // falls on the value.
    EXPECT_DOUBLE_EQ(childItem(slider, "rangeStartMarker")->x() + 1, position(20));

    // A range from the start to past the end covers the whole rail; a
    // marker at `from` stands under the handle's centre.
    slider->setProperty("rangeStartValue", 0);
    slider->setProperty("rangeEndValue", 120);
    // At the ends the band does not use the plain mapping, which would give 6 and 206: it runs
    // from 0 to 212 so that no uncoloured stub is left at either side. The end value of 120 counts
    // as the end of the rail.
    EXPECT_DOUBLE_EQ(band->x(), 0);
    EXPECT_DOUBLE_EQ(band->width(), 212);
    EXPECT_DOUBLE_EQ(childItem(slider, "rangeStartMarker")->x() + 1, 6);

    // Now `from` equals `to`, so the mapping has no span to divide by. Positions have to fall back
    // to the start, 6, and the range parts disappear because they have no meaningful extent.
    slider->setProperty("to", 0);
    EXPECT_DOUBLE_EQ(position(42), 6);
    EXPECT_FALSE(band->isVisible());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(childItem(slider, "rangeStartMarker")->isVisible());
}

TEST_F(ValueControlsTest, SliderHaloAndHandle)
{
    // The value 0.5 puts the handle's centre at 106, halfway along the 212; its left edge is 100,
    // so half a handle is 6 wide. The pointer is aimed at (106, 15), that centre.
    QQuickItem* slider = qml.create("AppSlider { y: 100; width: 212; value: 0.5 }");
    ASSERT_TRUE(slider);
    QQuickItem* handle = childItem(slider, "handle");
    QQuickItem* halo = childItem(slider, "halo");
    EXPECT_DOUBLE_EQ(handle->x(), 100);
    EXPECT_DOUBLE_EQ(handle->y(), 9);
    EXPECT_FALSE(halo->isVisible());
    qml.hover(slider, QPointF(106, 15));
    EXPECT_TRUE(halo->isVisible());
    // The tolerance is needed because colour channels can be stored in 8 bits: 0.12 becomes
    // 31/255, about 0.1216.
    EXPECT_NEAR(toColor(halo->property("color")).alphaF(), 0.12, 0.005);
    // Pressing where the pointer already hovers deepens the same halo from 0.12 to 0.20.
    qml.press(slider, QPointF(106, 15));
    EXPECT_NEAR(toColor(halo->property("color")).alphaF(), 0.20, 0.005);
    qml.release(slider, QPointF(106, 15));
    // The pointer has not moved away, so being disabled has to win over hovering.
    slider->setEnabled(false);
    EXPECT_FALSE(halo->isVisible());
    // The size is kept while hidden; visibility alone switches the halo.
    EXPECT_DOUBLE_EQ(halo->width(), 20);
}

TEST_F(ValueControlsTest, FocusedSliderClaimsBareLeftAndRightBeforeShortcuts)
{
    // The window asks the focused item with a shortcut-override event before
    // it tries its shortcuts; an accepted query keeps the key for the item.
    QQuickItem* slider = qml.create("AppSlider { width: 200; from: 0; to: 10; stepSize: 1; value: 5 }");
    ASSERT_TRUE(slider);
    // One key query with the slider's direction and whether the slider should keep the key.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool vertical;
        bool claimed;
    };
    // Only the bare arrows along a horizontal slider are claimed. With a modifier, across the
    // slider's direction, or on a vertical slider, the key stays free for shortcuts.
    const Case cases[] = {
        { Qt::Key_Left, Qt::NoModifier, false, true },
        { Qt::Key_Right, Qt::NoModifier, false, true },
        { Qt::Key_Left, Qt::ShiftModifier, false, false },
        { Qt::Key_Right, Qt::ControlModifier, false, false },
        { Qt::Key_Up, Qt::NoModifier, false, false },
        { Qt::Key_Left, Qt::NoModifier, true, false },
    };
    for (const Case& c : cases) {
        slider->setProperty("orientation", c.vertical ? Qt::Vertical : Qt::Horizontal);
        // The event goes straight to the slider, so this part does not depend on which item has
        // the focus.
        QKeyEvent query(QEvent::ShortcutOverride, c.key, c.modifiers);
        // A new event starts out accepted. Without this line an event the slider never touched
        // would look claimed, and the negative cases would fail.
        query.ignore();
        QCoreApplication::sendEvent(slider, &query);
        EXPECT_EQ(query.isAccepted(), c.claimed) << c.key << " " << int(c.modifiers) << " vertical=" << c.vertical;
    }
    // The last case left the slider vertical; it has to be horizontal again for the arrow keys
    // below.
    slider->setProperty("orientation", Qt::Horizontal);
    slider->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Right);
    qml.key(Qt::Key_Right);
    qml.key(Qt::Key_Left);
    // From 5, two steps right and one left: 6, 7, 6.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 6);
}

TEST_F(ValueControlsTest, LabeledSliderIsControlledByItsOwner)
{
    // Moves and releases go into one log, so their order can be checked as well as their number; a
    // release is entered as "r".
    QQuickItem* row = qml.create("LabeledSlider { y: 100; width: 400; label: \"Brightness\"; from: 0; to: 100; value: 50\n"
                                 "property var log: []\nproperty int releases: 0\n"
                                 "onMoved: v => log = log.concat([v])\nonReleased: { releases++; log = log.concat([\"r\"]) } }");
    ASSERT_TRUE(row);
    auto* slider = row->property("slider").value<QQuickItem*>();
    EXPECT_EQ(row->property("readout").toString(), QStringLiteral("50%"));
    // The owner's writes emit nothing.
    row->setProperty("value", 30);
    // The new value reaches the inner slider, yet the log stays empty: if an owner's write were
    // reported back, it could set off a loop between the two.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 30);
    EXPECT_TRUE(values(row).isEmpty());

    // A drag the owner ignores: the handle follows the pointer, then returns.
    const QPointF start = slider->mapToScene(QPointF(childItem(slider, "handle")->x() + 6, 15));
    QTest::mouseMove(&qml.window(), start.toPoint());
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
    qml.settle();
    // Moving in small settled steps acts like a real drag, so the slider has the chance to report
    // along the way and not only at the end.
    for (int dx = 5; dx <= 60; dx += 5) {
        QTest::mouseMove(&qml.window(), (start + QPointF(dx, 0)).toPoint());
        qml.settle();
    }
    // During the drag the inner slider's value runs ahead of the owner's 30, because this owner
    // records the moves without storing them.
    EXPECT_GT(slider->property("value").toDouble(), 30);
    EXPECT_TRUE(row->property("pressed").toBool());
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, (start + QPointF(60, 0)).toPoint());
    qml.settle();
    const QVariantList dragged = values(row);
    // At least one move plus the release.
    ASSERT_GE(dragged.size(), 2);
    // The release comes last, so an owner that saves on release has already received the final
    // move.
    EXPECT_EQ(dragged.last().toString(), QStringLiteral("r"));
    EXPECT_EQ(row->property("releases").toInt(), 1);
    // The owner never changed its value, so the handle must return to 30 once the pointer lets go.
    // This fails if dragging breaks the link between the slider and the row's value.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 30);

    // A typed commit: moved, then released, once each.
    row->setProperty("log", QVariantList());
    // The row exposes its inner value editor, so the typed path can be tested without a double
    // click.
    QQuickItem* editor = row->property("valueEditor").value<QQuickItem*>();
    QMetaObject::invokeMethod(editor, "beginEdit");
    qml.settle();
    EXPECT_TRUE(row->property("valueEditing").toBool());
    qml.typeText(QStringLiteral("42"));
    qml.key(Qt::Key_Return);
    qml.settle();
    // Typing ends in the same pair of signals as a drag, so an owner needs one way of handling
    // both. QVariant compares numbers by value, so 42.0 matches even if the script engine hands
    // back an integer.
    EXPECT_EQ(values(row), (QVariantList{ 42.0, QStringLiteral("r") }));
    // Escape emits neither.
    QMetaObject::invokeMethod(editor, "beginEdit");
    qml.settle();
    qml.typeText(QStringLiteral("7"));
    qml.key(Qt::Key_Escape);
    // Still the two entries of the commit before: a cancelled edit adds neither a move nor a
    // release.
    EXPECT_EQ(values(row).size(), 2);
}

TEST_F(ValueControlsTest, FocusSliderMapsTheFocusRangeOntoTheMiddleOfTheTrack)
{
    QQuickItem* row = qml.create("LabeledFocusSlider { width: 500; label: \"Size limit\"; from: 5; to: 1000\n"
                                 "focusFrom: 20; focusTo: 200; value: 100; unit: \"MB\" }");
    ASSERT_TRUE(row);
    // A track position from 0 to 1 paired with the value it stands for.
    struct Point {
        double position, value;
    };
    // The track has three linear parts: the first fifth covers 5 to 20, the middle three fifths 20
    // to 200, the last fifth 200 to 1000. So 0.1 is halfway through the first part, 12.5; 0.5
    // gives 20 + 180 / 2 = 110; 0.9 gives 200 + 800 / 2 = 600. The points 0.2 and 0.8 check that
    // the parts meet.
    const Point points[] = { { 0, 5 }, { 0.1, 12.5 }, { 0.2, 20 }, { 0.5, 110 }, { 0.8, 200 }, { 0.9, 600 }, { 1, 1000 } };
    for (const Point& p : points) {
        QVariant v;
        QMetaObject::invokeMethod(row, "valueAt", Q_RETURN_ARG(QVariant, v), Q_ARG(QVariant, p.position));
        EXPECT_NEAR(v.toDouble(), p.value, 1e-9) << p.position;
        // The same pairs are checked backwards, so the two functions stay exact inverses;
        // otherwise the handle would drift when a reported value is written back.
        QMetaObject::invokeMethod(row, "positionOf", Q_RETURN_ARG(QVariant, v), Q_ARG(QVariant, p.value));
        EXPECT_NEAR(v.toDouble(), p.position, 1e-9) << p.value;
    }
    // Values outside the range sit at the ends.
    QVariant v;
    QMetaObject::invokeMethod(row, "positionOf", Q_RETURN_ARG(QVariant, v), Q_ARG(QVariant, 5000.0));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1);

    // With the focus range starting at `from`, the whole left share reports `from`.
    row->setProperty("focusFrom", 5);
    // The left part now spans 5 to 5, so it has no width in values. The fifth of the track
    // remains, however, and positions in it must not divide by that empty span.
    for (double p : { 0.0, 0.1, 0.2 }) {
        QMetaObject::invokeMethod(row, "valueAt", Q_RETURN_ARG(QVariant, v), Q_ARG(QVariant, p));
        EXPECT_DOUBLE_EQ(v.toDouble(), 5) << p;
    }
    // The inner slider works on track positions, not values. For 100 with a focus range of 5 to
    // 200 that is 0.2 + 0.6 * 95 / 195, about 0.492; it also shows that changing focusFrom moves
    // the handle at once.
    EXPECT_DOUBLE_EQ(row->property("slider").value<QObject*>()->property("value").toDouble(), 0.2 + 0.6 * 95 / 195);
}

TEST_F(ValueControlsTest, FocusSliderKeysStepByTheShownUnitAndSpeedUpWhileHeld)
{
    // This owner writes each reported value back, so every key press starts from the last result.
    QQuickItem* rate = qml.create("LabeledFocusSlider { width: 500; label: \"Bit rate\"; from: 0.1; to: 100\n"
                                  "focusFrom: 1; focusTo: 20; decimals: -1; value: 9.9\n"
                                  "property var log: []\nonMoved: v => { log = log.concat([v]); value = v } }");
    ASSERT_TRUE(rate);
    auto* slider = rate->property("slider").value<QQuickItem*>();
    // sendKey delivers to the focused item, so the focus goes to the inner slider, not to the row.
    slider->forceActiveFocus(Qt::TabFocusReason);
    sendKey(Qt::Key_Right, false);
    sendKey(Qt::Key_Left, false);
    sendKey(Qt::Key_Left, false);
    // With decimals at -1 the precision follows the value: tenths below 10, whole numbers from 10
    // up. So 9.9 goes up by 0.1 to 10, the next step down from 10 is a whole 1 to 9, and from 9 it
    // is a tenth again, 8.9.
    EXPECT_EQ(values(rate), (QVariantList{ 10.0, 9.0, 8.9 }));

    // Held on the size limit (no decimals): 1 for the press and five repeats,
    // 10 at the 30th repeat, 50 from the 51st, never more.
    QQuickItem* size = qml.create("LabeledFocusSlider { y: 50; width: 500; label: \"Size\"; from: 5; to: 1000\n"
                                  "focusFrom: 20; focusTo: 200; value: 5\nproperty var steps: []\n"
                                  "onMoved: v => { steps = steps.concat([v - value]); value = v } }");
    ASSERT_TRUE(size);
    // The focus moves to the second slider; without this the keys would go on changing the bit
    // rate.
    size->property("slider").value<QQuickItem*>()->forceActiveFocus(Qt::TabFocusReason);
    sendKey(Qt::Key_Right, false);
    // Index 0 of `steps` is the first press and index n the n-th repeat. The handler works out the
    // difference before it stores the new value, so an entry is the size of that one step.
    for (int repeat = 1; repeat <= 55; ++repeat)
        sendKey(Qt::Key_Right, true);
    const QVariantList steps = size->property("steps").toList();
    // 56 entries also prove that the run ended short of the upper bound, because at the bound
    // nothing is reported and the list would be shorter.
    ASSERT_EQ(steps.size(), 56);
    for (int i = 0; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(steps[i].toDouble(), 1) << i;
    // The speed-up begins at the sixth repeat with 2 and grows from there to the 10 and 50 checked
    // below.
    EXPECT_DOUBLE_EQ(steps[6].toDouble(), 2);
    EXPECT_DOUBLE_EQ(steps[30].toDouble(), 10);
    EXPECT_DOUBLE_EQ(steps[51].toDouble(), 50);
    EXPECT_DOUBLE_EQ(steps[55].toDouble(), 50);

    // At the bound nothing more is emitted.
    size->setProperty("value", 1000);
    // The list is emptied after the value is written, so it holds nothing but what the two keys
    // cause.
    size->setProperty("steps", QVariantList());
    sendKey(Qt::Key_Right, false);
    // Both a fresh press and a repeat are tried, because an owner should not be told of a change
    // that did not happen.
    sendKey(Qt::Key_Right, true);
    EXPECT_TRUE(size->property("steps").toList().isEmpty());
}

// A drag reports values on the focus scale, rounded to the shown decimals, not
// the track's position; past the ends of the track it reports the range's ends.
TEST_F(ValueControlsTest, FocusSliderDragReportsRoundedValuesOfTheFocusScale)
{
    // Each log entry is a pair: the track position at the time of the report and the reported
    // value. This lets the test check the relation between them without knowing how wide the track
    // is.
    QQuickItem* row = qml.create("LabeledFocusSlider { width: 500; label: \"Size limit\"; from: 5; to: 1000\n"
                                 "focusFrom: 20; focusTo: 200; value: 100; unit: \"MB\"\n"
                                 "property var log: []\nonMoved: v => log = log.concat([[slider.value, v]]) }");
    ASSERT_TRUE(row);
    auto* slider = row->property("slider").value<QQuickItem*>();
    QQuickItem* handle = childItem(slider, "handle");
    ASSERT_TRUE(slider && handle);
    // The scale the row shows: a fifth of the track for 5-20, three fifths for
    // 20-200, the last fifth for 200-1000; whole numbers.
    const auto onScale = [](double position) {
        // Computes the expected value independently of the control's own valueAt, so a mistake
        // there cannot cancel itself out. For example 0.5 gives 20 + 0.3 / 0.6 * 180 = 110.
        const double value = position <= 0.2 ? 5 + position / 0.2 * 15
            : position <= 0.8                ? 20 + (position - 0.2) / 0.6 * 180
                                             : 200 + (position - 0.8) / 0.2 * 800;
        // Rounds halves up, as the script engine's Math.round does.
        return std::floor(value + 0.5);
    };
    // Grabbing the handle at its centre keeps the press itself from shifting the value.
    const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    QTest::mouseMove(&qml.window(), start.toPoint());
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
    qml.settle();
    // The stops first go right through the focus range into the last fifth, then turn back and end
    // beyond the left end. The flags below depend on these distances and on the row's width of
    // 500, so changing one may need the others changed too.
    for (const double dx : { 7.0, 31.0, 90.0, 160.0, -250.0, -400.0 }) {
        QTest::mouseMove(&qml.window(), (start + QPointF(dx, 0)).toPoint());
        qml.settle();
    }
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, (start + QPointF(-400, 0)).toPoint());
    qml.settle();

    const QVariantList log = values(row);
    // Six moves are made, and at least four have to be reported, so the loop below cannot pass on
    // a nearly empty log.
    ASSERT_GE(log.size(), 4);
    // These two flags make sure that the drag really crossed the middle part and the last fifth.
    // If the layout changed and the pointer stayed in one part, the comparison would still hold
    // but prove much less.
    bool sawTheFocusRange = false;
    bool sawTheUpperEdge = false;
    for (const QVariant& entry : log) {
        const double position = entry.toList().value(0).toDouble();
        const double reported = entry.toList().value(1).toDouble();
        EXPECT_DOUBLE_EQ(reported, onScale(position)) << "at " << position;
        EXPECT_DOUBLE_EQ(reported, std::floor(reported)) << "no decimals shown";
        sawTheFocusRange = sawTheFocusRange || (position > 0.2 && position < 0.8);
        sawTheUpperEdge = sawTheUpperEdge || position > 0.8;
    }
    EXPECT_TRUE(sawTheFocusRange && sawTheUpperEdge);
    // Beyond the left end the position stops at 0, which is the value 5.
    EXPECT_DOUBLE_EQ(log.last().toList().value(1).toDouble(), 5) << "dragged past the left end";
    // The owner kept its value: the handle goes back to it.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 0.2 + 0.6 * 80 / 180);
}

TEST_F(ValueControlsTest, FocusSliderFieldCommitsRoundedValuesOnly)
{
    // The owner logs the reports but keeps its value of 8, so after each case the field has
    // something definite to return to.
    QQuickItem* page = qml.create("Item { width: 600; height: 200\nproperty alias row: row\nproperty alias other: other\n"
                                  "LabeledFocusSlider { id: row; width: 500; label: \"Bit rate\"; from: 0.1; to: 100\n"
                                  "focusFrom: 1; focusTo: 20; decimals: -1; value: 8\n"
                                  "property var log: []\nonMoved: v => log = log.concat([v]) }\n"
                                  "AppTextField { id: other; y: 100 } }");
    ASSERT_TRUE(page);
    auto* row = page->property("row").value<QQuickItem*>();
    auto* other = page->property("other").value<QQuickItem*>();
    auto* field = row->property("field").value<QQuickItem*>();
    // One decimal at 8, because decimals: -1 picks the precision by size.
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("8.0"));
    struct Case {
        const char* typed;
        QVariantList expected;
    };
    // 0.05 lies below the range and is raised to 0.1, while 150 above it reports nothing at all.
    // 12.34 loses its decimals because numbers from 10 up are whole, and 5.55 rounds to one
    // decimal, 5.6.
    const Case cases[] = { { "0.05", { 0.1 } }, { "150", {} }, { "12.34", { 12.0 } }, { "5.55", { 5.6 } } };
    for (const Case& c : cases) {
        row->setProperty("log", QVariantList());
        field->forceActiveFocus();
        // Selecting comes after focusing, so that the typed text replaces the shown "8.0" instead
        // of being added to it.
        QMetaObject::invokeMethod(field, "selectAll");
        qml.typeText(QString::fromLatin1(c.typed));
        // Leaving the field is what commits here; no Return is sent.
        other->forceActiveFocus();
        qml.settle();
        EXPECT_EQ(values(row), c.expected) << c.typed;
        // The owner kept its value: the field shows it again.
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("8.0")) << c.typed;
    }
    // The owner's writes move nothing but the display.
    row->setProperty("log", QVariantList());
    row->setProperty("value", 0.5);
    // Below 1 two decimals are shown, so the same field goes from "8.0" to "0.50".
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("0.50"));
    EXPECT_TRUE(values(row).isEmpty());
}

// --- Colour field -----------------------------------------------------------

TEST_F(ValueControlsTest, ColourPickerReportsPicksAtTheSquaresCornersAndTheStripsEnds)
{
    // The owner never takes over a reported colour, so the picker has to keep its own state from
    // one pick to the next.
    QQuickItem* field = qml.create("AppColorField { y: 20; width: 300; color: \"#3D7BFF\"\n"
                                   "property var log: []\nonEdited: c => log = log.concat([c]) }");
    ASSERT_TRUE(field);
    QQuickItem* swatch = childItem(field, "colorFieldSwatch");
    qml.click(swatch);
    auto* picker = field->property("picker").value<QObject*>();
    ASSERT_TRUE(picker->property("visible").toBool());
    // The layout needs to be in place before positions inside the picker are mapped to the window.
    qml.settle(50);
    auto* content = picker->property("contentItem").value<QQuickItem*>();
    QQuickItem* square = childItem(content, "svArea");
    QQuickItem* strip = childItem(content, "hueStrip");
    ASSERT_TRUE(square && strip);
    // The expected colour is built from the picker's own hue at full saturation and value, so it
    // cannot differ by a rounding of the starting colour. QColor::name writes lower case, while
    // the field reports upper case.
    const QString pureHue = toColor(QVariant(QColor::fromHsvF(float(picker->property("hue").toDouble()), 1, 1)))
                                .name()
                                .toUpper();
    // Which area to drag in, the end point in that area's own coordinates, and the last colour
    // reported.
    struct Pick {
        QQuickItem* item;
        QPointF at;
        QString expected;
    };
    // Each pick starts inside and is dragged beyond a corner: the positions
    // clamp to the square, and the last report is the corner's colour.
    const Pick picks[] = {
        { square, QPointF(220, -20), pureHue },
        { square, QPointF(-20, -20), QStringLiteral("#FFFFFF") },
        { square, QPointF(100, 160), QStringLiteral("#000000") },
        { square, QPointF(-20, 160), QStringLiteral("#000000") },
    };
    // Saturation grows to the right and brightness towards the top: top right is the pure hue, top
    // left is white, and the whole bottom edge is black at any saturation, which is why two
    // different end points expect #000000.
    for (const Pick& p : picks) {
        field->setProperty("log", QVariantList());
        const QPoint start = p.item->mapToScene(QPointF(p.item->width() / 2, p.item->height() / 2)).toPoint();
        const QPoint end = p.item->mapToScene(p.at).toPoint();
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
        // The fourth step lands exactly on the end point, so the last move and the release agree.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(&qml.window(), start + (end - start) * step / 4);
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
        qml.settle();
        // At least two reports show that the colour is sent while dragging and not just once at
        // the end.
        ASSERT_GE(values(field).size(), 2) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(values(field).last().toString(), p.expected) << p.at.x() << "," << p.at.y();
        EXPECT_TRUE(picker->property("visible").toBool()); // picking keeps the picker open
    }

    // A drag beyond the square keeps reporting its nearest edge.
    field->setProperty("log", QVariantList());
    // Starts inside the square and goes straight down in 15 moves of 10. The square has to keep
    // hold of the pointer after it leaves, or the reports would stop at the edge.
    const QPoint from = square->mapToScene(QPointF(100, 70)).toPoint();
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, from);
    for (int dy = 10; dy <= 150; dy += 10)
        QTest::mouseMove(&qml.window(), from + QPoint(0, dy));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 150));
    qml.settle();
    EXPECT_GT(values(field).size(), 5);
    EXPECT_EQ(values(field).last().toString(), QStringLiteral("#000000"));
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(qml.waitUntil([&] { return !picker->property("visible").toBool(); }));
}

TEST_F(ValueControlsTest, HueStripLiftsGreysAndKeepsTheHueForGreys)
{
    // A starting colour without a hue, where on the strip the drag ends, and the colour this
    // should report.
    struct Case {
        const char* colour;
        double x; // fraction of the strip
        const char* expected;
    };
    // On a grey, changing the hue alone would leave the colour as it is, so the pick is raised to
    // full saturation and brightness. The middle of the strip is hue 0.5, which is cyan; both ends
    // are red, since the hue circle closes there.
    const Case cases[] = {
        { "#FFFFFF", 0.5, "#00FFFF" },
        { "#000000", 0.0, "#FF0000" },
        { "#000000", 1.0, "#FF0000" }, // the right end stays red
    };
    for (const Case& c : cases) {
        QQuickItem* field = qml.create(QByteArray("AppColorField { y: 20; width: 300; color: \"") + c.colour
            + "\"\nproperty var log: []\nonEdited: v => log = log.concat([v]) }");
        ASSERT_TRUE(field);
        qml.click(childItem(field, "colorFieldSwatch"));
        auto* picker = field->property("picker").value<QObject*>();
        qml.settle(50);
        QQuickItem* strip = childItem(picker->property("contentItem").value<QQuickItem*>(), "hueStrip");
        // A press inside, then a drag to the point (beyond the strip for its ends).
        const double x = c.x <= 0 ? -20 : c.x >= 1 ? strip->width() + 20 : c.x * strip->width();
        const QPoint at = strip->mapToScene(QPointF(x, 6)).toPoint();
        const QPoint start = strip->mapToScene(QPointF(strip->width() / 2, 6)).toPoint();
        // For the middle the press already hits the target; for the ends it starts in the middle,
        // because a press outside the strip would not belong to it.
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, c.x == 0.5 ? at : start);
        QTest::mouseMove(&qml.window(), at);
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
        qml.settle();
        ASSERT_FALSE(values(field).isEmpty()) << c.colour;
        EXPECT_EQ(values(field).last().toString(), QString::fromLatin1(c.expected)) << c.colour << " " << c.x;
        // The right end must stay below 1.0, since a full turn is the same hue as 0 and would put
        // the marker back at the left end.
        EXPECT_LT(picker->property("hue").toDouble(), 1.0);
        qml.key(Qt::Key_Escape);
        // The picker has to finish closing before the field that owns it is deleted.
        qml.settle(150);
        delete field;
    }

    // Opening on a grey keeps the last hue; a grey preset keeps it too.
    QQuickItem* field = qml.create("AppColorField { y: 20; width: 300; color: \"#2EC4F0\"\n"
                                   "property var log: []\nonEdited: v => log = log.concat([v]) }");
    auto* picker = field->property("picker").value<QObject*>();
    qml.click(childItem(field, "colorFieldSwatch"));
    // The hue of #2EC4F0 is about 0.54. The lower bound makes sure it is clearly not 0, the value
    // a forgotten hue might fall back to, so the comparisons below mean something.
    const double hue = picker->property("hue").toDouble();
    EXPECT_GT(hue, 0.4);
    qml.click(childItem(field, "colorFieldSwatch")); // the swatch closes it
    EXPECT_TRUE(qml.waitUntil([&] { return !picker->property("visible").toBool(); }));
    // The owner changes to a grey while the picker is closed, so the next opening has to read a
    // colour that carries no hue.
    field->setProperty("color", QStringLiteral("#808080"));
    qml.click(childItem(field, "colorFieldSwatch"));
    qml.settle(50);
    // The hue survives although the saturation is now 0. If it were reset, a user who passes
    // through grey would lose the chosen hue.
    EXPECT_DOUBLE_EQ(picker->property("hue").toDouble(), hue);
    EXPECT_DOUBLE_EQ(picker->property("saturation").toDouble(), 0);
    // Presets are found by an object name that contains their colour.
    QQuickItem* grey = childItem(picker->property("contentItem").value<QQuickItem*>(), "preset-#808080");
    ASSERT_TRUE(grey);
    field->setProperty("log", QVariantList());
    qml.click(grey);
    // One click gives exactly one report, even though the preset equals the current colour.
    EXPECT_EQ(values(field), (QVariantList{ QStringLiteral("#808080") }));
    EXPECT_DOUBLE_EQ(picker->property("hue").toDouble(), hue);
    qml.key(Qt::Key_Escape);
    qml.settle(150);
}

TEST_F(ValueControlsTest, ColourTextIsReportedAsTypedAndThePickerOpensAboveWithoutRoomBelow)
{
    // The log takes the text as it arrives, so it shows that the field passes on what was typed
    // without turning it into a colour.
    QQuickItem* page = qml.create("Item { width: 640; height: 480\nproperty alias field: field\nproperty alias other: other\n"
                                  "AppColorField { id: field; y: 20; width: 300; color: \"#FFFFFF\"\n"
                                  "property var log: []\nonEdited: v => log = log.concat([v]) }\n"
                                  "AppTextField { id: other; y: 100 } }");
    ASSERT_TRUE(page);
    auto* field = page->property("field").value<QQuickItem*>();
    auto* other = page->property("other").value<QQuickItem*>();
    QQuickItem* text = childItem(field, "colorFieldText");
    // Enters and leaves the field without typing: leaving reports the unchanged text too, so an
    // owner must be able to take the same colour again.
    text->forceActiveFocus();
    other->forceActiveFocus();
    qml.settle();
    EXPECT_EQ(values(field), (QVariantList{ QStringLiteral("#FFFFFF") }));
    text->forceActiveFocus();
    QMetaObject::invokeMethod(text, "selectAll");
    qml.typeText(QStringLiteral("red"));
    qml.key(Qt::Key_Return);
    // "red" is reported as written; making a colour of it is the owner's part.
    EXPECT_EQ(values(field).last().toString(), QStringLiteral("red"));
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("red")); // stays until the owner changes the colour
    // The owner's answer replaces the typed word, even though it names the same colour.
    field->setProperty("color", QStringLiteral("#FF0000"));
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("#FF0000"));

    auto* picker = field->property("picker").value<QObject*>();
    QQuickItem* swatch = childItem(field, "colorFieldSwatch");
    qml.click(swatch);
    EXPECT_FALSE(picker->property("openAbove").toBool());
    // The picker's y is relative to the swatch, so the swatch's height means directly below it.
    EXPECT_DOUBLE_EQ(picker->property("y").toDouble(), swatch->height());
    qml.key(Qt::Key_Escape);
    qml.settle(150);
    // At y 400 of a page 480 high, fewer than 80 remain below the field, too little for the
    // picker. The side is chosen at each opening, so the same picker now goes above.
    field->setY(400);
    qml.settle();
    qml.click(swatch);
    EXPECT_TRUE(picker->property("openAbove").toBool());
    // Minus its own height puts the picker's lower edge on the swatch's upper edge.
    EXPECT_DOUBLE_EQ(picker->property("y").toDouble(), -picker->property("height").toDouble());
    EXPECT_DOUBLE_EQ(picker->property("width").toDouble(), 220);
    qml.key(Qt::Key_Escape);
    qml.settle(150);
}

} // namespace

// --- Labeled combo ------------------------------------------------------------

TEST_F(ValueControlsTest, LabeledComboShowsTheOwnersValueAndReportsOnlyTheUsersPicks)
{
    // The row starts without a currentValue, and its owner only logs picks, so what the box shows
    // can be traced to one side or the other.
    QQuickItem* row = qml.create(
        "LabeledCombo { y: 20; width: 400; label: \"Line Spacing\"; comboObjectName: \"spacingCombo\"\n"
        "  options: [{ value: 1, label: \"Single\" }, { value: 1.5, label: \"One and a half\" },\n"
        "            { value: 2, label: \"Double\" }]\n"
        "  property var log: []\n  onPicked: v => log = log.concat([v]) }");
    ASSERT_TRUE(row);
    auto* combo = row->property("combo").value<QQuickItem*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->objectName(), QStringLiteral("spacingCombo"));
    EXPECT_EQ(childProperty(row, "comboLabel", "text").toString(), QStringLiteral("Line Spacing"));

    // The owner's value picks the shown option, strictly by value; none shown
    // means the first. Nothing is reported for the owner's own changes.
    struct Case {
        // The value is script source, not data: "2" is a number, "\"2\"" a string.
        const char* name;
        QByteArray value;
        int index;
        const char* text;
    };
    // No option matches the last three values, and they fall back to index 0. The text "2" is
    // among them because the comparison does not convert types; with a loose comparison it would
    // show "Double".
    const Case cases[] = {
        { "a held value", "2", 2, "Double" },
        { "a fraction", "1.5", 1, "One and a half" },
        { "no option holds it", "3", 0, "Single" },
        { "a number given as text", "\"2\"", 0, "Single" },
        { "undefined", "undefined", 0, "Single" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The assignment runs as script in the row's own context, so the number, the string and
        // `undefined` arrive as exactly those script values.
        QQmlExpression(qml.engine().contextForObject(row), row, QString::fromUtf8("currentValue = " + c.value))
            .evaluate();
        qml.settle();
        EXPECT_EQ(combo->property("currentIndex").toInt(), c.index);
        EXPECT_EQ(combo->property("displayText").toString(), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(values(row).isEmpty());

    // Picking the first option, which is already shown for an unknown value, still reports it.
    const auto pick = [&](int index) {
        // Opens the box, clicks an entry and waits until the list is gone, so that the next pick
        // starts with a closed box.
        qml.click(combo);
        QObject* popup = combo->property("popup").value<QObject*>();
        QQuickItem* option = vorlane::test::comboEntry(combo, index);
        EXPECT_TRUE(option) << index;
        if (option)
            qml.click(option);
        EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
    };
    // The last case left the value undefined, so the first option is shown only as a fallback. Its
    // pick must count as a choice, although the index does not change.
    pick(0);
    EXPECT_EQ(values(row), QVariantList { 1.0 });
    pick(2);
    EXPECT_EQ(values(row), (QVariantList { 1.0, 2.0 }));
    EXPECT_EQ(combo->property("currentIndex").toInt(), 2) << "the box shows the pick until the owner answers";
    // The owner keeps its value: its next change wins again.
    row->setProperty("currentValue", 1.5);
    qml.settle();
    // The pick had moved the index to 2 on its own; the owner's later value must still take
    // effect, which it would not if the pick had cut the link to currentValue.
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    EXPECT_EQ(values(row).size(), 2);

    // Another value role: the record field named by it is reported.
    row->setProperty("valueRole", QStringLiteral("label"));
    // With the role switched, currentValue is compared with the labels, so "Double" finds index 2,
    // and a pick reports the label instead of the number.
    row->setProperty("currentValue", QStringLiteral("Double"));
    qml.settle();
    EXPECT_EQ(combo->property("currentIndex").toInt(), 2);
    pick(1);
    EXPECT_EQ(values(row).last().toString(), QStringLiteral("One and a half"));

    QVariant none;
    // An invalid QVariant reaches the script as undefined. The result is 0, the same fallback as
    // for an unknown value, and not -1.
    QMetaObject::invokeMethod(row, "indexOfValue", Q_RETURN_ARG(QVariant, none), Q_ARG(QVariant, QVariant()));
    EXPECT_EQ(none.toInt(), 0);
    row->setProperty("options", QVariantList());
    QMetaObject::invokeMethod(row, "indexOfValue", Q_RETURN_ARG(QVariant, none), Q_ARG(QVariant, QStringLiteral("x")));
    // Even an empty list answers 0, so callers of indexOfValue have to check for options
    // themselves before using the index.
    EXPECT_EQ(none.toInt(), 0) << "no options";
}

// --- Form pieces ------------------------------------------------------------

TEST_F(ValueControlsTest, SettingsSectionHeaderFollowsItsCaptionBadgeAndDivider)
{
    // Section settings with the expected top of the header and whether the caption shows.
    struct Case {
        const char* settings;
        double headerTop;
        bool caption;
    };
    // The gap of 8 above the header belongs to a divider that separates it from something before
    // it. It vanishes when the section is first or has no divider, and with both settings it is
    // still 0, not negative.
    const Case cases[] = {
        // An empty title and no badge: a bare line across the whole width.
        { "title: \"\"", 8, false },
        { "title: \"Audio\"", 8, true },
        { "title: \"Audio\"; first: true", 0, true },
        { "title: \"Audio\"; showDivider: false", 0, true },
        { "title: \"Audio\"; first: true; showDivider: false", 0, true },
    };
    for (const Case& c : cases) {
        QQuickItem* section = qml.create(QByteArray("SettingsSection { width: 300; ") + c.settings
            + "\nItem { implicitHeight: 20 } }");
        ASSERT_TRUE(section) << c.settings;
        qml.settle();
        QQuickItem* header = childItem(section, "settingsSectionHeader");
        QQuickItem* divider = childItem(section, "settingsSectionDivider");
        ASSERT_TRUE(header && divider) << c.settings;
        EXPECT_DOUBLE_EQ(header->y(), c.headerTop) << c.settings;
        EXPECT_EQ(childItem(section, "settingsSectionCaption")->isVisible(), c.caption) << c.settings;
        // Only without a caption does the line have the full 300 to itself; beside a caption its
        // width depends on the text, so it is not checked.
        if (!c.caption) {
            EXPECT_DOUBLE_EQ(divider->width(), 300) << c.settings;
        }
        delete section;
    }

    // The badge pill: never narrower than its height, else 12 wider than its text.
    QQuickItem* section = qml.create("SettingsSection { width: 300; title: \"Files\"; badge: \"3\" }");
    ASSERT_TRUE(section);
    QQuickItem* badge = childItem(section, "settingsSectionBadge");
    QQuickItem* text = childItem(section, "badgeText");
    ASSERT_TRUE(badge && text);
    // One digit is narrow enough for the minimum width, seven digits are not, so both sides of the
    // rule are covered.
    for (const char* count : { "3", "1234567" }) {
        section->setProperty("badge", QString::fromLatin1(count));
        qml.settle();
        EXPECT_TRUE(badge->isVisible()) << count;
        EXPECT_DOUBLE_EQ(badge->height(), 18) << count;
        // The expected width uses the measured text, because font metrics differ between machines:
        // a text 40 wide gives 52, one of 6 or less gives 18.
        EXPECT_DOUBLE_EQ(badge->width(), std::max(18.0, text->implicitWidth() + 12)) << count;
        // Half the height of 18, so the ends stay round however wide the pill grows, and at the
        // minimum width it is a circle.
        EXPECT_DOUBLE_EQ(badge->property("radius").toDouble(), 9) << count;
    }
    section->setProperty("badge", QString());
    qml.settle();
    EXPECT_FALSE(badge->isVisible());
    delete section;
}

TEST_F(ValueControlsTest, FontSamplePaneAndScrollBarTakeTheirLookFromTheTheme)
{
    // One sample of 20: 8 above and 8 below.
    QQuickItem* pane = qml.create("FontSamplePane { width: 200; Item { implicitHeight: 20 } }");
    ASSERT_TRUE(pane);
    EXPECT_DOUBLE_EQ(pane->implicitHeight(), 36);
    delete pane;

    // A plain object takes the place of the preferences, so the test can switch the theme by
    // setting properties.
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: true\nproperty string activeThemeToken: \"dark\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    // The preferences are in place before the bar is created, so its colours come from them from
    // the start.
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    QQuickItem* bar = qml.create("AppScrollBar { width: 10; height: 100; size: 0.5; orientation: Qt.Vertical }");
    ASSERT_TRUE(bar);
    auto* handle = bar->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(handle);
    QColor darkHandle;
    // Dark has to come first: its handle colour is stored and then compared in the light round.
    for (const auto& [token, dark] : { std::pair { "dark", true }, std::pair { "light", false } }) {
        SCOPED_TRACE(token);
        // Token and dark flag are changed together before settling, so the colours are not read
        // with the two disagreeing.
        prefs->setProperty("activeThemeToken", QString::fromLatin1(token));
        prefs->setProperty("darkTheme", dark);
        qml.settle();
        // The Basic style paints the handle in the palette's mid colour, pressed in its dark one.
        EXPECT_EQ(toColor(handle->property("color")), themeColor("scroll.handle"));
        QObject* palette = bar->property("palette").value<QObject*>();
        ASSERT_TRUE(palette);
        // The pressed colour is read from the palette, which avoids having to press the bar.
        EXPECT_EQ(toColor(palette->property("dark")), themeColor("scroll.handleHover"));
        if (dark) {
            darkHandle = themeColor("scroll.handle");
        } else {
            // Guards the comparison above: if switching had no effect on the theme, handle and
            // theme would still agree, and only this check would notice.
            EXPECT_NE(themeColor("scroll.handle"), darkHandle) << "the light theme recolours the handle";
        }
    }
    delete bar;
}
