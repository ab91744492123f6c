/*
 * Drives the QML text controls AppTextField, AppTextArea, AppComboBox and AppDropdownPanel in a
 * window and checks their geometry, colours, menus and popups. The tests create items from inline
 * QML through the harness object qml, send mouse and keyboard input through it, and read the
 * outcome back as properties by name. Expected colours and fonts come from Theme at run time,
 * while sizes are written out as numbers. Menus and popups close over time, so a test sends Escape
 * and then waits or settles before it deletes or reuses the item. Table-driven tests build one
 * item per case and mostly print the case when a check fails.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <cmath>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Keeps the given order, which matters because the lists built here are compared element by
// element with the menu's entries from top to bottom.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* n : list)
        result.append(QString::fromLatin1(n));
    return result;
}

// Helpers shared by the tests below. They look properties up by name, so a renamed QML property
// shows up as a null or default value at run time and not as a build error.
class TextFieldsTest : public QmlTest {
protected:
    // The path is spliced into a QML expression: "text.secondary" is evaluated as
    // Theme.colors.text.secondary. It is read on each call, so it gives the theme in force at that
    // moment.
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }
    // Gives null when the control has no background item. The tests read properties from the
    // result without a check, so call it only for controls whose background has a border.
    static QObject* border(QQuickItem* control)
    {
        auto* background = qobject_cast<QQuickItem*>(control->property("background").value<QObject*>());
        return background ? background->property("border").value<QObject*>() : nullptr;
    }
    // Null when the property is empty or holds something that is not a QQuickItem.
    static QQuickItem* background(QQuickItem* control)
    {
        return qobject_cast<QQuickItem*>(control->property("background").value<QObject*>());
    }
    // The field's menu, made now if it was never opened.
    static QObject* menuOf(QQuickItem* field)
    {
        // An untyped QML function returns its value as a QVariant, so the result has to be
        // received as one and unpacked afterwards.
        QVariant menu;
        QMetaObject::invokeMethod(field, "ensureContextMenu", Q_RETURN_ARG(QVariant, menu));
        // The function and the property must name the same menu. Otherwise tests that use one and
        // tests that use the other would look at different objects.
        EXPECT_EQ(menu.value<QObject*>(), field->property("contextMenu").value<QObject*>());
        return menu.value<QObject*>();
    }
    // Object names of the visible entries of a field's menu, top to bottom.
    QStringList visibleEntries(QQuickItem* field)
    {
        // Call this only while the menu is open. isVisible() also takes the parents into account,
        // so in a closed menu no entry counts as visible.
        QObject* menu = menuOf(field);
        QStringList names;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            // Stays null if the call fails or there is no item at this index, and the loop then
            // skips the index.
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item && item->isVisible()) {
                names.append(item->objectName());
                // A visible entry must take up room and a hidden one, checked below, must have no
                // height. A hidden entry that kept its height would leave a gap in the menu.
                EXPECT_GT(item->height(), 0) << item->objectName().toStdString();
            } else if (item) {
                EXPECT_EQ(item->height(), 0) << item->objectName().toStdString();
            }
        }
        return names;
    }
    // Searches the menu's QObject children at all depths, so it also finds entries while the menu
    // is closed. Returns null when no child has that name.
    static QQuickItem* entry(QObject* menu, const char* name)
    {
        return menu->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
};

// --- Text field -------------------------------------------------------------

TEST_F(TextFieldsTest, FieldGeometryWithAndWithoutLeadingIcon)
{
    QQuickItem* plain = qml.create("AppTextField { width: 200 }");
    QQuickItem* search = qml.create("AppTextField { width: 200; leadingIcon: \"qrc:/Vorlane/UI/icons/close.svg\" }");
    ASSERT_TRUE(plain && search);
    EXPECT_DOUBLE_EQ(plain->height(), 30);
    // The fill is inset by 2 at the top and bottom: 2 + 26 + 2 gives the field's height of 30.
    EXPECT_DOUBLE_EQ(background(plain)->y(), 2);
    EXPECT_DOUBLE_EQ(background(plain)->height(), 26);
    EXPECT_DOUBLE_EQ(background(plain)->width(), 200);
    EXPECT_DOUBLE_EQ(plain->property("leftPadding").toDouble(), 10);
    EXPECT_FALSE(childItem(plain, "leadingIcon")->isVisible());
    // With an icon the text starts at 29 instead of 10. The icon starts at 9, which leaves 20 for
    // the icon and the gap after it.
    EXPECT_DOUBLE_EQ(search->property("leftPadding").toDouble(), 29);
    QQuickItem* icon = childItem(search, "leadingIcon");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_DOUBLE_EQ(icon->x(), 9);
    EXPECT_DOUBLE_EQ(icon->y(), 8);
    EXPECT_EQ(toColor(icon->property("color")), themeColor("text.secondary"));
    // The states are applied one after the other to the same field: secondary at rest, primary
    // with focus, and then the disabled colour, which must win.
    search->forceActiveFocus();
    EXPECT_EQ(toColor(icon->property("color")), themeColor("text.primary"));
    search->setEnabled(false);
    EXPECT_EQ(toColor(icon->property("color")), themeColor("text.disabled"));

    // A layout that stretches its items leaves the field 30 high.
    QQuickItem* column = qml.create("ColumnLayout { width: 200; height: 300\nproperty alias field: field\n"
                                    "AppTextField { id: field; Layout.fillWidth: true; Layout.fillHeight: true } }");
    ASSERT_TRUE(column);
    // Gives the layout time to size its item. The column offers a height of 300, and the field
    // must still keep its own 30.
    qml.settle();
    EXPECT_DOUBLE_EQ(column->property("field").value<QQuickItem*>()->height(), 30);
}

TEST_F(TextFieldsTest, OutlineFollowsFocusHoverAndOutlined)
{
    struct Case {
        bool enabled, focused, hovered, outlined;
        double width; // 0.5 stands for the hairline
        // Null where the width is 0. There is no outline to see then, so its colour is not
        // checked.
        const char* colour;
    };
    // The rows spell out the precedence. Focus gives the full accent outline whatever hover and
    // outlined say. Without focus, hover gives the accent only to a field that is not outlined,
    // while an outlined one keeps its hairline and changes to border.control. A disabled field
    // ignores hover: it has the normal hairline if outlined and nothing otherwise.
    const Case cases[] = {
        { true, true, false, false, 1, "accent.primary" },
        { true, true, true, true, 1, "accent.primary" },
        { true, false, true, false, 1, "accent.primary" },
        { true, false, true, true, 0.5, "border.control" },
        { true, false, false, true, 0.5, "border.normal" },
        { true, false, false, false, 0, nullptr },
        { false, false, true, true, 0.5, "border.normal" },
        { false, false, true, false, 0, nullptr },
    };
    // One physical pixel in logical units: 1.0 at a ratio of 1 and 0.5 at a ratio of 2. It depends
    // on the screen, which is why the table holds a marker instead of the number.
    const double hairline = 1.0 / qml.window().devicePixelRatio();
    for (const char* type : { "AppTextField", "AppTextArea" }) {
        for (const Case& c : cases) {
            // create() hands back the root item, so the field inside it is reached through the
            // alias. The type name is spliced in to run the same cases for both controls.
            QQuickItem* holder = qml.create(QByteArray("Item { y: 100; width: 300; height: 100\n"
                                                       "property alias field: field\n"
                                                       "AppButton { id: other; x: 220; text: \"Other\" }\n")
                + type + " { id: field; width: 200; height: 60; outlined: " + (c.outlined ? "true" : "false")
                + "; enabled: " + (c.enabled ? "true" : "false") + " } }");
            ASSERT_TRUE(holder);
            auto* field = holder->property("field").value<QQuickItem*>();
            if (c.focused)
                field->forceActiveFocus();
            // The pointer may still lie where the previous case left it, so a case without hover
            // has to move it away explicitly.
            if (c.hovered)
                qml.hover(field);
            else
                qml.leave();
            // The exact comparison with 0.5 is sound, because 0.5 has an exact binary form and the
            // value comes straight from the table.
            const double expectedWidth = c.width == 0.5 ? hairline : c.width;
            EXPECT_DOUBLE_EQ(border(field)->property("width").toDouble(), expectedWidth)
                << type << " enabled=" << c.enabled << " focus=" << c.focused << " hover=" << c.hovered
                << " outlined=" << c.outlined;
            if (c.colour) {
                EXPECT_EQ(toColor(border(field)->property("color")), themeColor(c.colour)) << type << " " << c.colour;
            }
            // The fill depends on the enabled state alone. Focus, hover and outlined must not
            // change it.
            EXPECT_EQ(toColor(background(field)->property("color")),
                themeColor(c.enabled ? "background.control" : "background.controlDisabled"));
            // Every holder sits at the same place, so the old one is removed before the next case
            // makes its own and hovers over it.
            delete holder;
        }
    }
}

// Both entries draw one shared background, so their outline rules cannot drift apart.
TEST_F(TextFieldsTest, FieldAndAreaShareOneBackgroundComponent)
{
    for (const char* type : { "AppTextField", "AppTextArea" }) {
        QQuickItem* field = qml.create(QByteArray(type) + " { width: 200; height: 60 }");
        ASSERT_TRUE(field);
        QQuickItem* fill = background(field);
        ASSERT_TRUE(fill) << type;
        // The QML engine appends a generated suffix to the name of a type defined in a QML file,
        // so only the start of the class name can be compared.
        EXPECT_TRUE(QString::fromLatin1(fill->metaObject()->className()).startsWith(u"TextFieldBackground"))
            << type << " draws " << fill->metaObject()->className();
        // The background reads its state through this back reference, so it has to point at the
        // very control that owns it.
        EXPECT_EQ(fill->property("control").value<QQuickItem*>(), field) << type;
    }
}

TEST_F(TextFieldsTest, TextAreaUsesTheCodeFontAndFillsItsBounds)
{
    QQuickItem* area = qml.create("AppTextArea { width: 300; height: 150; placeholderText: \"&field=value\" }");
    ASSERT_TRUE(area);
    EXPECT_EQ(area->property("font").value<QFont>(), qml.evaluate("Theme.codeFont").value<QFont>());
    EXPECT_EQ(toColor(area->property("color")), themeColor("text.editor"));
    // 0 is TextEdit.NoWrap: long lines are not broken.
    EXPECT_EQ(area->property("wrapMode").toInt(), 0);
    // Unlike the single-line field, the area has no inset: its fill starts at 0 and covers the
    // full height of 150.
    EXPECT_DOUBLE_EQ(background(area)->height(), 150);
    EXPECT_DOUBLE_EQ(background(area)->y(), 0);
    EXPECT_DOUBLE_EQ(area->property("topPadding").toDouble(), 8);
    EXPECT_DOUBLE_EQ(area->property("leftPadding").toDouble(), 10);
    EXPECT_TRUE(area->property("reservesPlainSpace").toBool());
}

TEST_F(TextFieldsTest, CommitPendingEditEmitsOnlyForAcceptableText)
{
    QQuickItem* field = qml.create("AppTextField { width: 200; validator: IntValidator { bottom: 1; top: 99 } }");
    ASSERT_TRUE(field);
    // The old string form of SIGNAL finds the signal by name at run time, so no C++ header for the
    // control's class is needed.
    QSignalSpy finished(field, SIGNAL(editingFinished()));
    // Setting the property puts in text that the validator does not accept: 150 lies outside 1 to
    // 99. Committing it must stay silent, whereas 42 is in range and is announced.
    field->setProperty("text", QStringLiteral("150"));
    QMetaObject::invokeMethod(field, "commitPendingEdit");
    EXPECT_EQ(finished.count(), 0);
    field->setProperty("text", QStringLiteral("42"));
    QMetaObject::invokeMethod(field, "commitPendingEdit");
    QMetaObject::invokeMethod(field, "commitPendingEdit"); // unchanged text commits again
    // Two commits of 42 and none of 150. A commit does not compare the text with the last one
    // committed, so listeners must cope with a repeated value.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(field->property("reservesPlainSpace").toBool());
}

// --- Context menu -----------------------------------------------------------

TEST_F(TextFieldsTest, MenuEntriesFollowTheKindOfField)
{
    struct Case {
        const char* props;
        QStringList entries;
    };
    // The full menu from top to bottom. Separators are listed too, because they have to disappear
    // along with the groups they divide.
    const QStringList all = names({ "undoItem", "redoItem", "editSeparator", "cutItem", "copyItem", "pasteItem",
        "selectSeparator", "selectAllItem" });
    // Read-only removes the entries that change the text: undo, redo, cut and paste. A password
    // field removes those that would reveal it: cut and copy. With both, only Select all is left,
    // and no separator may remain beside it.
    const Case cases[] = {
        { "text: \"abc\"", all },
        { "text: \"abc\"; readOnly: true", names({ "copyItem", "selectSeparator", "selectAllItem" }) },
        { "text: \"secret\"; echoMode: TextInput.Password",
            names({ "undoItem", "redoItem", "editSeparator", "pasteItem", "selectSeparator", "selectAllItem" }) },
        { "text: \"secret\"; echoMode: TextInput.Password; readOnly: true", names({ "selectAllItem" }) },
    };
    for (const Case& c : cases) {
        QQuickItem* field = qml.create(QByteArray("AppTextField { width: 200; ") + c.props + " }");
        ASSERT_TRUE(field);
        qml.click(field, QPointF(20, 15), Qt::RightButton);
        // The click has already made the menu, so this only fetches it. Had the click failed to
        // open it, the visible check below would stop the test.
        QObject* menu = menuOf(field);
        ASSERT_TRUE(menu->property("visible").toBool()) << c.props;
        EXPECT_EQ(visibleEntries(field), c.entries) << c.props;
        qml.key(Qt::Key_Escape);
        // Wait for the menu to close before the field is deleted, because the menu is a child of
        // the field and goes with it.
        EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
        delete field;
    }

    // A text area is never sensitive.
    QQuickItem* area = qml.create("AppTextArea { width: 200; height: 80; text: \"abc\" }");
    ASSERT_TRUE(area);
    EXPECT_FALSE(menuOf(area)->property("sensitive").toBool());
    qml.click(area, QPointF(20, 15), Qt::RightButton);
    EXPECT_EQ(visibleEntries(area), all);
    qml.key(Qt::Key_Escape);
    qml.settle(200);
}

// The menu is made by its first opening, whichever way it opens, and kept.
TEST_F(TextFieldsTest, MenuIsMadeOnItsFirstOpeningAndKept)
{
    struct Case {
        const char* type;
        const char* how;
    };
    const Case cases[] = {
        { "AppTextField", "right click" },
        { "AppTextField", "Menu key" },
        { "AppTextField", "Shift+F10" },
        { "AppTextArea", "right click" },
        { "AppTextArea", "Menu key" },
    };
    for (const Case& c : cases) {
        QQuickItem* field = qml.create(QByteArray(c.type) + " { width: 200; height: 60; text: \"abc\" }");
        ASSERT_TRUE(field);
        // A new field must not carry a menu yet. This is read from the property, since menuOf()
        // would make one.
        EXPECT_EQ(field->property("contextMenu").value<QObject*>(), nullptr) << c.type << " " << c.how;
        field->forceActiveFocus();
        // Any text other than the first two falls through to Shift+F10, so a new way of opening
        // needs a branch of its own here.
        auto open = [&] {
            const QByteArray how(c.how);
            if (how == "right click")
                qml.click(field, QPointF(20, 15), Qt::RightButton);
            else if (how == "Menu key")
                qml.key(Qt::Key_Menu);
            else
                qml.key(Qt::Key_F10, Qt::ShiftModifier);
        };
        open();
        // Read directly again: with menuOf() a menu would exist even if the input had not produced
        // one.
        QObject* menu = field->property("contextMenu").value<QObject*>();
        ASSERT_TRUE(menu) << c.type << " " << c.how;
        EXPECT_TRUE(menu->property("visible").toBool()) << c.type << " " << c.how;
        EXPECT_EQ(menu->property("editor").value<QQuickItem*>(), field);
        // As a child of the field, the menu is destroyed together with it.
        EXPECT_EQ(menu->parent(), field);
        qml.key(Qt::Key_Escape);
        EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
        // The key cases reach the field only while it has active focus, so focus is set again
        // before the second opening.
        field->forceActiveFocus();
        open();
        // The same pointer as before shows that the second opening reused the menu.
        EXPECT_EQ(field->property("contextMenu").value<QObject*>(), menu) << c.type << " " << c.how;
        EXPECT_TRUE(menu->property("visible").toBool()) << c.type << " " << c.how;
        qml.key(Qt::Key_Escape);
        qml.settle(200);
        delete field;
    }
}

TEST_F(TextFieldsTest, MenuEntriesEnableWithSelectionAndText)
{
    QQuickItem* field = qml.create("AppTextField { width: 200 }");
    ASSERT_TRUE(field);
    // The menu is made but never opened in this test, so the checks show that its entries follow
    // the field even while it is closed.
    QObject* menu = menuOf(field);
    EXPECT_FALSE(entry(menu, "selectAllItem")->isEnabled());
    EXPECT_FALSE(entry(menu, "cutItem")->isEnabled());
    EXPECT_FALSE(entry(menu, "undoItem")->isEnabled());
    field->forceActiveFocus();
    // Typed as key input so that there is an edit to undo. Setting the text property would not
    // stand for a user's edit.
    qml.typeText(QStringLiteral("a"));
    EXPECT_TRUE(entry(menu, "selectAllItem")->isEnabled());
    EXPECT_TRUE(entry(menu, "undoItem")->isEnabled());
    // There is text but no selection, so Select all is on while copy is still off. selectAll then
    // switches copy and cut on.
    EXPECT_FALSE(entry(menu, "copyItem")->isEnabled());
    QMetaObject::invokeMethod(field, "selectAll");
    EXPECT_TRUE(entry(menu, "copyItem")->isEnabled());
    EXPECT_TRUE(entry(menu, "cutItem")->isEnabled());
    // The text is still there, yet every entry checked here has to switch off with the field.
    field->setEnabled(false);
    EXPECT_FALSE(entry(menu, "copyItem")->isEnabled());
    EXPECT_FALSE(entry(menu, "selectAllItem")->isEnabled());
}

TEST_F(TextFieldsTest, MenuKeyOpensTheMenuAndEscapeRestoresPersistentSelection)
{
    // Both start values are needed. With false, the menu has to turn the property on while open
    // and off again. With true, it must not leave it switched off.
    for (const bool previous : { false, true }) {
        QQuickItem* field = qml.create(QByteArray("AppTextField { width: 200; text: \"hello world\"; "
                                                  "persistentSelection: ")
            + (previous ? "true" : "false") + " }");
        ASSERT_TRUE(field);
        field->forceActiveFocus();
        // The end position is exclusive: 0 to 5 of "hello world" selects "hello".
        QMetaObject::invokeMethod(field, "select", Q_ARG(int, 0), Q_ARG(int, 5));
        QObject* menu = menuOf(field);
        qml.key(Qt::Key_Menu);
        ASSERT_TRUE(menu->property("visible").toBool());
        // Open: the selection stays drawn.
        EXPECT_TRUE(field->property("persistentSelection").toBool());
        // The open menu takes the focus, and a text input without persistentSelection drops its
        // selection when it loses focus.
        EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("hello"));
        qml.key(Qt::Key_Escape);
        // The old value is restored on closing, so it can only be checked once the menu is gone.
        EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_EQ(field->property("persistentSelection").toBool(), previous);
        EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("hello"));
        delete field;
    }
    // Shift+F10 too.
    QQuickItem* field = qml.create("AppTextField { width: 200; text: \"x\" }");
    field->forceActiveFocus();
    qml.key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menuOf(field)->property("visible").toBool());
    qml.key(Qt::Key_Escape);
    qml.settle(200);
}

TEST_F(TextFieldsTest, MenuEntriesActOnTheFieldAndGiveItFocus)
{
    QQuickItem* holder = qml.create("Item { width: 400; height: 100\nproperty alias field: field\n"
                                    "property alias other: other\n"
                                    "AppTextField { id: field; width: 200; text: \"copy me\" }\n"
                                    "AppTextField { id: other; x: 210; width: 150 } }");
    ASSERT_TRUE(holder);
    auto* field = holder->property("field").value<QQuickItem*>();
    auto* other = holder->property("other").value<QQuickItem*>();
    // Focus starts in the other field, so the check after the click proves that choosing an entry
    // moves it to the menu's own field.
    other->forceActiveFocus();
    qml.click(field, QPointF(30, 15), Qt::RightButton);
    QObject* menu = menuOf(field);
    ASSERT_TRUE(menu->property("visible").toBool());
    QQuickItem* selectAll = vorlane::test::popupPart(menu, "selectAllItem");
    ASSERT_TRUE(selectAll);
    qml.click(selectAll);
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("copy me"));

    // Emptied first, so that text left over from earlier cannot satisfy the check below.
    QGuiApplication::clipboard()->clear();
    // Runs the operation without opening the menu. It copies the selection made by Select all
    // above, so these steps depend on their order.
    QMetaObject::invokeMethod(menu, "perform", Q_ARG(QVariant, QStringLiteral("copy")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copy me"));
    other->forceActiveFocus();
    QMetaObject::invokeMethod(menuOf(other), "perform", Q_ARG(QVariant, QStringLiteral("paste")));
    EXPECT_TRUE(other->hasActiveFocus());
    EXPECT_EQ(other->property("text").toString(), QStringLiteral("copy me"));
    // The paste is a single undo step, so one undo takes the field back to empty.
    QMetaObject::invokeMethod(menuOf(other), "perform", Q_ARG(QVariant, QStringLiteral("undo")));
    EXPECT_EQ(other->property("text").toString(), QString());
    // An unknown operation only focuses.
    QMetaObject::invokeMethod(menu, "perform", Q_ARG(QVariant, QStringLiteral("frobnicate")));
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("copy me"));
    EXPECT_TRUE(menu->property("preservesEditTarget").toBool());
}

// --- Combo box --------------------------------------------------------------

TEST_F(TextFieldsTest, ComboBoxFillAndOutlineByState)
{
    QQuickItem* box = qml.create("AppComboBox { y: 100; width: 160; model: [\"One\", \"Two\", \"Three\"] }");
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->height(), 30);
    EXPECT_DOUBLE_EQ(background(box)->height(), 26);
    const double hairline = 1.0 / qml.window().devicePixelRatio();
    // A combo box at rest shows a hairline even though outlined was not set, unlike a text field,
    // which then has no outline.
    EXPECT_DOUBLE_EQ(border(box)->property("width").toDouble(), hairline);
    EXPECT_EQ(toColor(background(box)->property("color")), themeColor("background.elevated"));
    EXPECT_EQ(toColor(border(box)->property("color")), toColor(qml.evaluate("Theme.floatingBorderColor")));
    QQuickItem* chevron = childItem(box, "chevron");
    // 160 - 12 - 8 = 140, so the chevron starts 20 before the right edge.
    EXPECT_DOUBLE_EQ(chevron->x(), 160 - 12 - 8);
    EXPECT_EQ(toColor(chevron->property("color")), themeColor("text.secondary"));

    qml.hover(box);
    EXPECT_EQ(toColor(background(box)->property("color")), themeColor("buttonState.hover"));
    qml.click(box);
    auto* popup = box->property("popup").value<QObject*>();
    ASSERT_TRUE(popup->property("visible").toBool());
    EXPECT_EQ(toColor(border(box)->property("color")), themeColor("accent.primary"));
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
    // The click left the pointer on the box, so it has to move away before the resting look can be
    // checked.
    qml.leave();
    EXPECT_EQ(toColor(border(box)->property("color")), toColor(qml.evaluate("Theme.floatingBorderColor")));
    // Keyboard focus shows the open look.
    QQuickItem* focused = qml.create("AppComboBox { y: 200; width: 160; model: [\"One\"] }");
    // The focus reason matters: Qt Quick Controls treat focus gained by Tab as keyboard focus,
    // which is shown differently from focus gained by a click.
    focused->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(toColor(background(focused)->property("color")), themeColor("buttonState.selected"));
    EXPECT_EQ(toColor(border(focused)->property("color")), themeColor("accent.primary"));

    // Outlined and disabled together: the disabled colours must reach the fill, text and chevron,
    // and the outline falls back to border.normal.
    box->setProperty("outlined", true);
    box->setEnabled(false);
    EXPECT_EQ(toColor(background(box)->property("color")), themeColor("background.controlDisabled"));
    EXPECT_EQ(toColor(border(box)->property("color")), themeColor("border.normal"));
    EXPECT_EQ(toColor(childItem(box, "comboText")->property("color")), themeColor("text.disabled"));
    EXPECT_EQ(toColor(chevron->property("color")), themeColor("text.disabled"));

    QQuickItem* compact = qml.create("AppComboBox { compact: true; model: [\"A\"] }");
    // Compact only makes the text smaller. The height stays 30, so compact and normal boxes line
    // up in a row.
    EXPECT_EQ(compact->property("font").value<QFont>().pixelSize(), qml.evaluate("Theme.secondaryFontSize").toInt());
    EXPECT_DOUBLE_EQ(compact->height(), 30);
}

TEST_F(TextFieldsTest, ComboBoxListWidthAndHeight)
{
    struct Case {
        const char* model;
        double boxWidth;
        const char* widestText; // "" when the minimum widths win
        double expectedHeight;  // -1: rows + padding
    };
    // A row is 28 high and the padding adds 14 in all. No rows give 14, two give 70, and thirty
    // would need 854 but are capped at 260, beyond which the list has to scroll.
    const Case cases[] = {
        { "[]", 160, "", 14 },
        { "[\"a\", \"b\"]", 80, "", 2 * 28 + 14 },
        { "[\"a\", \"Quite a long option that needs room\"]", 80, "Quite a long option that needs room", 2 * 28 + 14 },
        { "Array.from({ length: 30 }, (v, i) => \"Option \" + i)", 160, "", 260 },
    };
    for (const Case& c : cases) {
        QQuickItem* box = qml.create(QByteArray("AppComboBox { y: 10; width: ") + QByteArray::number(c.boxWidth)
            + "; model: " + c.model + " }");
        ASSERT_TRUE(box);
        auto* popup = box->property("popup").value<QObject*>();
        qml.click(box);
        qml.settle(50);
        ASSERT_TRUE(popup->property("visible").toBool()) << c.model;
        // The list is at least as wide as its box and never below 100: a box of 80 gives 100, a
        // box of 160 gives 160.
        double expectedWidth = std::max(c.boxWidth, 100.0);
        // Tests the first character, so the empty string skips the measurement.
        if (*c.widestText) {
            // Measures the text in the running theme's font, because its width depends on the
            // fonts of the machine and cannot be written down as a number.
            QQuickItem* probe = qml.create(QByteArray("Item { property real advance: m.advanceWidth(\"") + c.widestText
                + "\")\nFontMetrics { id: m; font.family: Theme.uiFont; font.pixelSize: Theme.uiFontSize } }");
            // The advance is rounded up to whole pixels before the 20 and 14 are added: 210.3
            // would become 211 and give a width of 245.
            expectedWidth = std::max(expectedWidth, std::ceil(probe->property("advance").toDouble()) + 20 + 14);
            // If the text did not exceed the minimum of 100, the case would pass without testing
            // the text's width at all.
            ASSERT_GT(expectedWidth, 100);
        }
        EXPECT_DOUBLE_EQ(popup->property("width").toDouble(), expectedWidth) << c.model;
        EXPECT_DOUBLE_EQ(popup->property("height").toDouble(), c.expectedHeight) << c.model;
        // The list opens 2 below the box, which is 30 high.
        EXPECT_DOUBLE_EQ(popup->property("y").toDouble(), 32);
        qml.key(Qt::Key_Escape);
        qml.settle(200);
        delete box;
    }
}

TEST_F(TextFieldsTest, ComboBoxListIsMadeOnItsFirstOpeningAndKept)
{
    QQuickItem* box = qml.create("AppComboBox { y: 10; width: 160; model: [\"One\", \"Two\"] }");
    ASSERT_TRUE(box);
    auto* popup = box->property("popup").value<QObject*>();
    // Looks the list up anew on each call, since it does not exist until the first opening. Null
    // means it has not been made.
    auto list = [&] { return childItem(popup->property("contentItem").value<QQuickItem*>(), "comboList"); };
    EXPECT_EQ(list(), nullptr);
    // The count and the current text have to be right before any list exists, so they must not
    // depend on it.
    EXPECT_EQ(box->property("count").toInt(), 2);
    EXPECT_EQ(box->property("currentText").toString(), QStringLiteral("One"));

    qml.click(box);
    ASSERT_TRUE(vorlane::test::placedPopup(popup)) << "the list is made and the popup follows its height";
    QQuickItem* made = list();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->property("count").toInt(), 2);
    EXPECT_DOUBLE_EQ(popup->property("height").toDouble(), 2 * 28 + 14);
    qml.key(Qt::Key_Escape);
    qml.settle(200);
    qml.click(box);
    // Unlike visible, opened becomes true only when the opening transition has finished.
    ASSERT_TRUE(qml.waitUntil([&] { return popup->property("opened").toBool(); }, 2000));
    EXPECT_EQ(list(), made);
    qml.key(Qt::Key_Escape);
    qml.settle(200);
}

TEST_F(TextFieldsTest, ComboBoxListNeverWiderThanTheWindow)
{
    qml.window().resize(300, 400);
    qml.settle();
    // Eighty wide letters in a box of 80: the text alone would ask for far more than the window's
    // width of 300.
    QQuickItem* box = qml.create("AppComboBox { width: 80; model: [\"" + QByteArray(80, 'W') + "\"] }");
    ASSERT_TRUE(box);
    qml.click(box);
    auto* popup = box->property("popup").value<QObject*>();
    ASSERT_TRUE(vorlane::test::placedPopup(popup));
    // The width stops at the window's width less 14, here 286.
    EXPECT_DOUBLE_EQ(popup->property("width").toDouble(), 300 - 14);
    qml.key(Qt::Key_Escape);
    qml.settle(200);
}

TEST_F(TextFieldsTest, ComboBoxOptionsInTheirOwnFonts)
{
    // The three options cover a named family, a missing one and an empty one. With the index at
    // -1, no option is chosen at first.
    QQuickItem* box = qml.create("AppComboBox { width: 200; textRole: \"label\"; fontFamilyRole: \"family\"\n"
                                 "currentIndex: -1\n"
                                 "model: [{ label: \"Serif\", family: \"DejaVu Serif\" }, { label: \"None\" },"
                                 " { label: \"Empty\", family: \"\" }] }");
    ASSERT_TRUE(box);
    const QString uiFont = qml.evaluate("Theme.uiFont").toString();
    EXPECT_EQ(box->property("font").value<QFont>().family(), uiFont);
    EXPECT_EQ(box->property("optionRenderType").toInt(), 1); // Text.NativeRendering
    QVariant family;
    QMetaObject::invokeMethod(box, "optionFamily", Q_RETURN_ARG(QVariant, family), Q_ARG(QVariant, 0));
    EXPECT_EQ(family.toString(), QStringLiteral("DejaVu Serif"));
    // Every index without a usable family falls back to the UI font: 1 has none, 2 has an empty
    // one, 3 is past the last option and -1 means no choice.
    for (int i : { 1, 2, 3, -1 }) {
        QMetaObject::invokeMethod(box, "optionFamily", Q_RETURN_ARG(QVariant, family), Q_ARG(QVariant, i));
        EXPECT_EQ(family.toString(), uiFont) << i;
    }
    box->setProperty("currentIndex", 0);
    // QFont::family() gives the family that was asked for, so this holds even where the font is
    // not installed.
    EXPECT_EQ(box->property("font").value<QFont>().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(childItem(box, "comboText")->property("renderType").toInt(), 1);

    qml.click(box);
    QQuickItem* first = vorlane::test::comboEntry(box, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->property("labelFont").value<QFont>().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(first->property("labelRenderType").toInt(), 1);
    // The row keeps its 28 whatever font it shows, so the height sums used for the list still
    // hold.
    EXPECT_DOUBLE_EQ(first->height(), 28);
    qml.key(Qt::Key_Escape);
    qml.settle(200);

    QQuickItem* plain = qml.create("AppComboBox { model: [\"a\"] }");
    EXPECT_EQ(plain->property("optionRenderType").toInt(), 0); // Text.QtRendering
}

TEST_F(TextFieldsTest, ComboBoxActivatedOnlyForTheUsersPick)
{
    QQuickItem* box = qml.create("AppComboBox { y: 10; width: 160; model: [\"One\", \"Two\", \"Three\"] }");
    ASSERT_TRUE(box);
    QSignalSpy activated(box, SIGNAL(activated(int)));
    // Changing the index from code must stay silent, so that handlers of activated run only for a
    // choice made by the user.
    box->setProperty("currentIndex", 2);
    EXPECT_EQ(activated.count(), 0);

    qml.click(box);
    auto* popup = box->property("popup").value<QObject*>();
    QQuickItem* second = vorlane::test::comboEntry(box, 1);
    ASSERT_TRUE(second);
    qml.click(second);
    // Fatal on purpose: the next line reads the first record of the spy, which has to exist.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));

    // Keyboard: open with Space, move down, choose with Return.
    box->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Space);
    ASSERT_TRUE(popup->property("visible").toBool());
    // The click above left index 1 current, so one step down reaches index 2, and that is what
    // Return has to report.
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 2);
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
}

TEST_F(TextFieldsTest, DropdownPanelIsActiveUntilItsFadeStarts)
{
    QQuickItem* holder = qml.create("Item { width: 300; height: 300\nproperty alias panel: panel\n"
                                    "AppDropdownPanel { id: panel; width: 120; height: 80 } }");
    ASSERT_TRUE(holder);
    // A popup is a QObject but not a QQuickItem, so it is held as a plain QObject.
    auto* panel = holder->property("panel").value<QObject*>();
    QMetaObject::invokeMethod(panel, "open");
    qml.settle();
    EXPECT_TRUE(panel->property("active").toBool());
    EXPECT_DOUBLE_EQ(panel->property("opacity").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(panel->property("padding").toDouble(), 7);
    // Nothing settles between this call and the two checks. They look at the very start of the
    // fade, when the panel is still visible but no longer counts as active.
    QMetaObject::invokeMethod(panel, "close");
    EXPECT_TRUE(panel->property("visible").toBool());
    EXPECT_FALSE(panel->property("active").toBool());
    // Re-opened during the fade: full opacity at once.
    QMetaObject::invokeMethod(panel, "open");
    qml.settle();
    EXPECT_TRUE(panel->property("active").toBool());
    EXPECT_DOUBLE_EQ(panel->property("opacity").toDouble(), 1.0);
    QMetaObject::invokeMethod(panel, "close");
    // Waits in up to 100 short steps and stops as soon as the panel is hidden. If it never hides,
    // the loop still ends and the check below fails.
    for (int i = 0; i < 100 && panel->property("visible").toBool(); ++i)
        qml.settle(10);
    EXPECT_FALSE(panel->property("visible").toBool());
    // The flag has to be cleared once the fade is over, or the next opening would start out marked
    // as closing.
    EXPECT_FALSE(panel->property("closing").toBool());
}

} // namespace
