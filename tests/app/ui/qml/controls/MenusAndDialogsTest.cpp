/*
 * Checks the geometry, signals and fades of menus, popups, dialogs and dialog footers by building
 * small QML scenes and driving them in a real window. A scene usually exposes its popup through an
 * alias on a holder item, which popupOf reads; the test then opens the popup, waits for it to
 * settle and compares its properties with worked-out numbers. Most tests are tables whose rows
 * build, check and delete their own scene. Popups are closed with closeAndSettle before the scene
 * goes, so that one row's popup does not overlap the next.
 */
#include "QmlHarness.h"

#include <QEasingCurve>
#include <QSignalSpy>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;

namespace {

class MenusAndDialogsTest : public QmlTest {
protected:
    // A popup is a QObject and not a QQuickItem, so it is reached through a property of the item
    // that holds it. The default name suits scenes with an alias called menu.
    static QObject* popupOf(QObject* holder, const char* name = "menu") { return holder->property(name).value<QObject*>(); }
    // Asks the menu itself for the row, so index counts menu entries from 0. The result stays null
    // if the call does not go through.
    static QQuickItem* rowAt(QObject* menu, int index)
    {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
        return row;
    }
    // Waits until the popup is invisible, not just until close was called, because an exit fade
    // keeps it visible for a while. The wait's result is not checked here.
    void closeAndSettle(QObject* popup)
    {
        QMetaObject::invokeMethod(popup, "close");
        qml.waitUntil([&] { return !popup->property("visible").toBool(); });
    }
};

// --- Menus --------------------------------------------------------------------

TEST_F(MenusAndDialogsTest, MenuWidthFollowsItsRowsItsAnchorAndTheWindow)
{
    // Rows narrower than 180 - 14 give 180; hugging gives the widest row plus
    // the paddings; an anchor widens the menu unless it hugs; the window caps
    // it, 7 inside each of its edges.
    struct Case {
        const char* rows;
        bool hug;
        double anchorWidth;
        int windowWidth;
        double expected;
    };
    // The paddings add 14, so a widest row of 60 gives 74, one of 90 gives 104 and one of 400
    // gives 414. Without hugging 180 is the least width and an anchor of 300 raises it to 300. In
    // a window of 300 the cap is 300 - 2 x 7 = 286, which wins over the row's 414.
    const Case cases[] = {
        { "Item { implicitWidth: 60; implicitHeight: 28 }", false, 0, 640, 180 },
        { "Item { implicitWidth: 60; implicitHeight: 28 }", true, 0, 640, 74 },
        { "Item { implicitWidth: 60; implicitHeight: 28 }\nItem { implicitWidth: 90; implicitHeight: 28 }", true, 0, 640, 104 },
        { "Item { implicitWidth: 60; implicitHeight: 28 }", false, 300, 640, 300 },
        { "Item { implicitWidth: 60; implicitHeight: 28 }", true, 300, 640, 74 },
        { "Item { implicitWidth: 400; implicitHeight: 28 }", false, 0, 640, 414 },
        { "Item { implicitWidth: 400; implicitHeight: 28 }", false, 0, 300, 286 },
    };
    for (const Case& c : cases) {
        const std::string tag = std::string(c.rows) + (c.hug ? " hug" : "") + " anchor " + std::to_string(c.anchorWidth);
        qml.window().resize(c.windowWidth, 480);
        qml.settle();
        // An anchor width of 0 in the table means no anchor. The item then still gets a width of
        // 30, but the menu is opened with plain open and never learns of it.
        QQuickItem* anchor = qml.create(QByteArray("Item { x: 0; y: 300; height: 20; width: ")
            + QByteArray::number(c.anchorWidth > 0 ? c.anchorWidth : 30) + "\nproperty alias menu: menu\nAppMenu { id: menu; hugContent: "
            + (c.hug ? "true" : "false") + "\n" + c.rows + " } }");
        ASSERT_TRUE(anchor) << tag;
        QObject* menu = popupOf(anchor);
        // QML functions with untyped parameters take QVariant arguments when called from C++, so
        // the anchor is wrapped as a QObject pointer in a QVariant.
        if (c.anchorWidth > 0)
            QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
        else
            QMetaObject::invokeMethod(menu, "open");
        qml.settle();
        EXPECT_DOUBLE_EQ(menu->property("width").toDouble(), c.expected) << tag;
        closeAndSettle(menu);
        delete anchor;
    }
}

TEST_F(MenusAndDialogsTest, OpenAtPlacesTheMenuAboveItsAnchorAndIgnoresNoAnchor)
{
    QQuickItem* anchor = qml.create("Item { x: 300; y: 300; width: 40; height: 20\nproperty alias menu: menu\n"
                                    "AppMenu { id: menu; Item { implicitWidth: 60; implicitHeight: 28 } } }");
    ASSERT_TRUE(anchor);
    QObject* menu = popupOf(anchor);
    // A null anchor must leave the menu closed, which the visible check after settling confirms.
    QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(nullptr)));
    qml.settle();
    EXPECT_FALSE(menu->property("visible").toBool());

    for (const bool rightAligned : { false, true }) {
        menu->setProperty("openRightAligned", rightAligned);
        QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
        qml.settle();
        ASSERT_TRUE(menu->property("active").toBool());
        EXPECT_EQ(menu->property("anchorItem").value<QObject*>(), anchor);
        const double width = menu->property("width").toDouble();
        EXPECT_DOUBLE_EQ(width, 180);
        // Its bottom edge on the anchor's top edge; right-aligned, it reaches left.
        EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), -menu->property("implicitHeight").toDouble());
        // Positions are relative to the anchor, which is 40 wide. Right-aligned, a menu of 180
        // starts at 40 - 180 = -140, so that both right edges meet.
        EXPECT_DOUBLE_EQ(menu->property("x").toDouble(), rightAligned ? 40 - width : 0) << rightAligned;
        closeAndSettle(menu);
    }
    delete anchor;
}

// The interface zoom scales the popup layer while the toolkit keeps popups
// inside the window's size in pixels: every kind of popup, opened at an edge
// of a zoomed window, stays 7 units inside it and takes the side with room.
TEST_F(MenusAndDialogsTest, EveryPopupAtTheWindowsEdgesStaysInsideAtEveryZoom)
{
    qml.window().resize(600, 400);
    qml.settle();
    // Measures the popup's visible card in scene coordinates, so the zoom is included in the
    // result. A popup without a background gives an empty rectangle, which expectInside reports as
    // a failure.
    const auto cardOf = [](QObject* popup) {
        auto* card = popup->property("background").value<QQuickItem*>();
        return card ? card->mapRectToScene(QRectF(0, 0, card->width(), card->height())) : QRectF();
    };
    const auto sceneOf = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    // One scene holds every kind of popup and is rebuilt for each zoom. Items are placed from the
    // surface's own width and height, so they stay at its edges whatever the scale.
    for (const double zoom : { 1.0, 1.5, 2.0 }) {
        SCOPED_TRACE(zoom);
        QQuickItem* root = qml.create(R"(Item { width: 600; height: 400
  property alias combo: combo
  property alias sticky: sticky
  property alias corner: corner
  property alias menu: menu
  property alias sub: sub
  property alias dialog: dialog
  UiScaleSurface { id: surface; scaleFactor: )" + QByteArray::number(zoom) + R"(
    AppComboBox { id: combo; width: 120; x: surface.width - width - 2; y: surface.height - height - 2
                  model: ["One", "Two", "Three", "Four", "Five", "Six"] }
    Item { id: corner; x: 2; y: 2; width: 40; height: 24
      AppStickyPopup { id: sticky; openAbove: true; Item { implicitWidth: 150; implicitHeight: 90 } } }
    AppMenu { id: menu
      AppMenuItem { text: "Cut" }
      AppMenuItem { text: "Copy" }
      AppMenu { id: sub; title: "More"
        AppMenuItem { text: "First of more" }
        AppMenuItem { text: "Second of more" }
        AppMenuItem { text: "Third of more" }
        AppMenuItem { text: "Fourth of more" } } }
    AppDialog { id: dialog; preferredWidth: 2000; preferredHeight: 2000 }
  } })");
        ASSERT_TRUE(root);
        // The margin of 7 is in the popup's units and grows with the zoom in the scene. At zoom 2
        // it is 14, so a card must lie between 14 and 586 across and between 14 and 386 down.
        const double m = 7 * zoom;
        // The slack of 1e-6 absorbs rounding from mapping through a scale such as 1.5. The empty
        // check comes first because an empty rectangle could otherwise pass some of the bounds.
        const auto expectInside = [&](const QRectF& r, const char* what) {
            EXPECT_FALSE(r.isEmpty()) << what;
            EXPECT_GE(r.left(), m - 1e-6) << what;
            EXPECT_GE(r.top(), m - 1e-6) << what;
            EXPECT_LE(r.right(), 600 - m + 1e-6) << what;
            EXPECT_LE(r.bottom(), 400 - m + 1e-6) << what;
        };

        // A list at the bottom right corner opens above its box, pushed left.
        auto* combo = root->property("combo").value<QQuickItem*>();
        QObject* list = combo->property("popup").value<QObject*>();
        QMetaObject::invokeMethod(list, "open");
        // A Qt Quick popup counts as opened only once its enter transition has ended, so the card
        // is measured at its final size and place.
        ASSERT_TRUE(qml.waitUntil([&] { return list->property("opened").toBool(); }));
        qml.settle(50);
        expectInside(cardOf(list), "combo list");
        // The list keeps a gap of 2 units to its box, which is 4 in the scene at zoom 2.
        EXPECT_NEAR(cardOf(list).bottom(), sceneOf(combo).top() - 2 * zoom, 1e-6) << "above the box";
        closeAndSettle(list);

        // A panel asked for above an anchor at the top left opens below it.
        auto* corner = root->property("corner").value<QQuickItem*>();
        QObject* sticky = popupOf(root, "sticky");
        QMetaObject::invokeMethod(sticky, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(corner)));
        ASSERT_TRUE(qml.waitUntil([&] { return sticky->property("opened").toBool(); }));
        expectInside(cardOf(sticky), "sticky panel");
        // The panel was created with openAbove, yet its anchor starts only 2 units below the top,
        // so it has to flip. It touches the anchor without a gap.
        EXPECT_NEAR(cardOf(sticky).top(), sceneOf(corner).bottom(), 1e-6) << "below the anchor";
        closeAndSettle(sticky);

        // A context menu at the bottom right corner opens above the pointer,
        // pushed left; its submenu, which the toolkit places, stays inside too.
        QObject* menu = popupOf(root);
        auto* surface = corner->parentItem();
        // The point is in the surface's units, 3 from the right edge and 20 from the bottom, so
        // there is no room for the menu to the right of it or below it.
        const QPointF pointer(surface->width() - 3, surface->height() - 20);
        QMetaObject::invokeMethod(menu, "openFrom", Q_ARG(QVariant, QVariant::fromValue<QObject*>(surface)),
            Q_ARG(QVariant, pointer.x()), Q_ARG(QVariant, pointer.y()));
        ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
        expectInside(cardOf(menu), "context menu");
        EXPECT_NEAR(cardOf(menu).bottom(), surface->mapToScene(pointer).y(), 1e-6) << "above the pointer";
        QObject* sub = popupOf(root, "sub");
        // Index 2 is the row for the nested menu, which comes after Cut and Copy. Clicking it
        // opens the submenu.
        qml.click(rowAt(menu, 2));
        ASSERT_TRUE(qml.waitUntil([&] { return sub->property("opened").toBool(); }));
        qml.settle(50);
        expectInside(cardOf(sub), "submenu");
        // The submenu is closed before its parent menu, so each close is waited for on its own.
        closeAndSettle(sub);
        closeAndSettle(menu);

        // A dialog asks for more than the window has.
        QObject* dialog = popupOf(root, "dialog");
        // The dialog prefers 2000 by 2000 in a window of 600 by 400, so the window's limits must
        // decide its size at each zoom.
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
        expectInside(cardOf(dialog), "dialog");
        closeAndSettle(dialog);
        delete root;
    }
}

TEST_F(MenusAndDialogsTest, RowPrintsItsOwnKeyTextOrItsActionsAndDimsItWhenDisabled)
{
    struct Case {
        const char* row;
        const char* shown;
        double opacity;
    };
    // The row's own key text wins over its action's, so Ctrl+K hides Ctrl+J. A disabled action
    // keeps its text but dims it to 0.55. A plain Action has no shortcutText at all, and the row
    // must then show nothing.
    const Case cases[] = {
        { "AppMenuItem { action: AppMenuAction { text: \"Mirror\"; shortcutText: \"Ctrl+J\" } }", "Ctrl+J", 1 },
        { "AppMenuItem { shortcutText: \"Ctrl+K\"; action: AppMenuAction { text: \"Mirror\"; shortcutText: \"Ctrl+J\" } }",
            "Ctrl+K", 1 },
        { "AppMenuItem { action: AppMenuAction { text: \"Mirror\"; shortcutText: \"Ctrl+J\"; enabled: false } }", "Ctrl+J",
            0.55 },
        { "AppMenuItem { action: Action { text: \"Plain\" } }", "", 1 },
    };
    for (const Case& c : cases) {
        // "AppMenuItem {" is 13 characters long, so the id lands just inside the opening brace.
        // Each row of the table has to begin with exactly that text.
        QQuickItem* holder = qml.create(QByteArray("Column { property alias row: row\n") + QByteArray(c.row).insert(13, " id: row;")
            + " }");
        ASSERT_TRUE(holder) << c.row;
        auto* row = holder->property("row").value<QQuickItem*>();
        ASSERT_TRUE(row) << c.row;
        QQuickItem* key = childItem(row, "menuItemShortcut");
        ASSERT_TRUE(key) << c.row;
        EXPECT_EQ(row->property("shownShortcutText").toString(), QString::fromLatin1(c.shown)) << c.row;
        EXPECT_EQ(key->isVisible(), QByteArray(c.shown).size() > 0) << c.row;
        EXPECT_DOUBLE_EQ(key->opacity(), c.opacity) << c.row;
        // A row without key text reserves no gap for it.
        if (QByteArray(c.shown).isEmpty()) {
            QQuickItem* label = childItem(row, "menuItemLabel");
            ASSERT_TRUE(label);
            // The row may be as wide as its fixed parts and its label, each rounded up, plus 1 for
            // rounding. A gap kept for the missing key text would exceed that.
            EXPECT_LE(row->implicitWidth(), std::ceil(row->property("chromeWidth").toDouble()) + std::ceil(label->implicitWidth()) + 1)
                << c.row;
        }
        delete holder;
    }
}

TEST_F(MenusAndDialogsTest, NetworkMenuKeepsOneUploadEntryDirectlyBelowDownload)
{
    QQuickItem* holder = qml.create("Item { property alias menu: menu\nDidadeActionsMenu { id: menu } }");
    ASSERT_TRUE(holder);
    QObject* menu = popupOf(holder);
    // The signal is declared in QML and has no C++ member to point at, so the spy finds it by its
    // signature string.
    QSignalSpy uploads(menu, SIGNAL(uploadRequested()));
    EXPECT_EQ(menu->property("count").toInt(), 1);
    // Switching on, off and on again shows that the entry is removed and comes back once, without
    // a second copy and without moving above the download entry.
    for (const bool enabled : { true, false, true }) {
        menu->setProperty("uploadEnabled", enabled);
        qml.settle();
        ASSERT_EQ(menu->property("count").toInt(), enabled ? 2 : 1) << enabled;
        EXPECT_EQ(rowAt(menu, 0)->objectName(), QStringLiteral("networkDownload"));
        if (enabled) {
            EXPECT_EQ(rowAt(menu, 1)->objectName(), QStringLiteral("networkUpload"));
        }
    }
    // The upload entry is an action of the menu's own kind, and choosing it asks for the upload.
    QObject* action = rowAt(menu, 1)->property("action").value<QObject*>();
    ASSERT_TRUE(action);
    // Reading a property that does not exist gives an invalid QVariant, so a valid one shows that
    // the action has shortcutText, which a plain Action lacks.
    EXPECT_TRUE(action->property("shortcutText").isValid());
    // Triggers the action directly, without opening the menu or clicking a row.
    QMetaObject::invokeMethod(action, "trigger");
    EXPECT_EQ(uploads.count(), 1);
    delete holder;
}

// --- Dialog frame -------------------------------------------------------------

TEST_F(MenusAndDialogsTest, DialogSizeFollowsTheWindowLessItsMargins)
{
    struct Case {
        int width;
        int height;
        double dialogWidth;
        double dialogHeight;
    };
    // The preferred size is 460 by 280, and the window's margins take 48 from each dimension. A
    // width of 400 leaves 352 and a height of 300 leaves 252. At 40 the result would be -8 and
    // must stop at 0.
    const Case cases[] = {
        { 900, 500, 460, 280 },
        { 400, 500, 352, 280 },
        { 900, 300, 460, 252 },
        { 40, 40, 0, 0 },
    };
    QQuickItem* holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                    "AppDialog { id: dialog; title: \"Frame\" } }");
    ASSERT_TRUE(holder);
    QObject* dialog = popupOf(holder, "dialog");
    // The dialog is never opened here: its size follows the window while it is closed, and one
    // dialog serves all rows.
    for (const Case& c : cases) {
        qml.window().resize(c.width, c.height);
        qml.settle();
        EXPECT_DOUBLE_EQ(dialog->property("width").toDouble(), c.dialogWidth) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(dialog->property("height").toDouble(), c.dialogHeight) << c.width << "x" << c.height;
    }
    delete holder;
}

TEST_F(MenusAndDialogsTest, DialogBodyScrollsVerticallyAndFillsTheViewportOnlyWhenAsked)
{
    // Bodies of 1000 and 40 against a viewport of 300 - 2 x 8 with no title.
    struct Case {
        const char* body;
        bool fill;
        const char* title;
        double bodyHeight; // -1: the viewport's height
        bool scrolls;
    };
    // A preferred height of 300 without a title leaves a viewport of 284, so the body of 1000
    // scrolls and the body of 40 does not. With fillBody the small body is stretched to the
    // viewport's height, which still gives nothing to scroll.
    const Case cases[] = {
        { "Item { implicitHeight: 1000 }", false, "", 1000, true },
        { "Item { implicitHeight: 40 }", false, "", 40, false },
        { "Item { implicitHeight: 40 }", true, "", -1, false },
        { "Item { implicitHeight: 40 }", false, "Titled", 40, false },
    };
    for (const Case& c : cases) {
        const std::string tag = std::string(c.body) + (c.fill ? " fill" : "") + " title '" + c.title + "'";
        QQuickItem* holder = qml.create(QByteArray("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                                   "AppDialog { id: dialog; preferredHeight: 300; title: \"")
            + c.title + "\"; fillBody: " + (c.fill ? "true" : "false") + "\nbody: " + c.body + " } }");
        ASSERT_TRUE(holder) << tag;
        QObject* dialog = popupOf(holder, "dialog");
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); })) << tag;
        auto* viewport = dialog->property("contentItem").value<QQuickItem*>();
        auto* body = dialog->property("body").value<QQuickItem*>();
        ASSERT_TRUE(viewport && body) << tag;
        // Without a title the body starts 8 below the dialog's top edge.
        QQuickItem* header = childItem(viewport->parentItem(), "dialogTitle");
        ASSERT_TRUE(header) << tag;
        EXPECT_EQ(header->isVisible(), QByteArray(c.title).size() > 0) << tag;
        EXPECT_DOUBLE_EQ(viewport->y(), (header->isVisible() ? header->height() : 0) + 8) << tag;
        // The body takes exactly the viewport's width and never scrolls sideways.
        EXPECT_DOUBLE_EQ(body->width(), viewport->width()) << tag;
        // A content width equal to the viewport's leaves no distance to scroll sideways.
        EXPECT_DOUBLE_EQ(viewport->property("contentWidth").toDouble(), viewport->width()) << tag;
        EXPECT_DOUBLE_EQ(body->height(), c.bodyHeight < 0 ? viewport->height() : c.bodyHeight) << tag;
        QObject* bar = childObject(viewport, "dialogScrollBar");
        ASSERT_TRUE(bar) << tag;
        EXPECT_EQ(bar->property("policy").toInt(), c.scrolls ? 0 /* AsNeeded */ : 1 /* AlwaysOff */) << tag;
        closeAndSettle(dialog);
        delete holder;
    }

    // No body: an empty viewport of no height.
    QQuickItem* bare = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\nAppDialog { id: dialog } }");
    ASSERT_TRUE(bare);
    // This dialog stays closed, as the implicit height of its content can be read without showing
    // it.
    auto* viewport = popupOf(bare, "dialog")->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(viewport);
    EXPECT_DOUBLE_EQ(viewport->implicitHeight(), 0);
    delete bare;
}

TEST_F(MenusAndDialogsTest, DialogStaysOpenOnTheScrimClosesOnEscapeAndReopensFromItsFade)
{
    QQuickItem* holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                    "AppDialog { id: dialog; title: \"Frame\" } }");
    ASSERT_TRUE(holder);
    QObject* dialog = popupOf(holder, "dialog");
    QSignalSpy rejected(dialog, SIGNAL(rejected()));
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));

    // A press on the scrim, outside the dialog, leaves it open.
    QTest::mouseClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The wait gives a dialog that reacted to the press time to begin closing, so the checks after
    // it would notice.
    qml.settle(150);
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_EQ(rejected.count(), 0);

    // Escape rejects it; a reopening while it fades out goes on from the
    // opacity reached instead of starting from nothing.
    qml.key(Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    double reached = 1;
    // Catches the dialog in the middle of its fade: it must still be visible but already below
    // 0.9. The lambda stores the opacity it read last, which the check after reopening uses as its
    // starting point.
    ASSERT_TRUE(qml.waitUntil([&] {
        reached = dialog->property("opacity").toDouble();
        return dialog->property("visible").toBool() && reached < 0.9;
    }, 5000));
    EXPECT_TRUE(dialog->property("closing").toBool());
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_FALSE(dialog->property("closing").toBool());
    // Allows the opacity to lie up to 0.2 under the sampled value, as the fade runs on between
    // sampling and reopening. With 0.85 reached it must be at least 0.65. With less than 0.2
    // reached this bound falls below zero, so the next check still demands a visible dialog.
    EXPECT_GE(dialog->property("opacity").toDouble(), reached - 0.2);
    EXPECT_GT(dialog->property("opacity").toDouble(), 0.0);
    // The resumed fade has to finish at full opacity, not stop where it was picked up.
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opacity").toDouble() == 1.0; }));
    closeAndSettle(dialog);
    delete holder;
}

TEST_F(MenusAndDialogsTest, FooterRaisesAcceptedAndRejectedOnlyForTheirOwnIds)
{
    struct Case {
        const char* footer;
        const char* button;
        const char* chosen;
        int accepted;
        int rejected;
        bool emphasized;
    };
    // acceptText and cancelText create buttons whose ids are accept and reject, and these ids
    // raise the matching signal besides chosen. The last row has the id cancel with the role
    // reject and must raise chosen alone, which shows that the id decides and not the role.
    const Case cases[] = {
        { "acceptText: \"OK\"; cancelText: \"Cancel\"", "dialogFooterAccept", "accept", 1, 0, true },
        { "acceptText: \"OK\"; cancelText: \"Cancel\"", "dialogFooterCancel", "reject", 0, 1, false },
        // A plain accept button still accepts.
        { "acceptText: \"OK\"; acceptEmphasized: false", "dialogFooterAccept", "accept", 1, 0, false },
        // An id of its own raises only its choice, whatever its role.
        { "choices: [{ id: \"cancel\", label: \"Stop\", role: \"reject\" }]", "choiceDialogButton_cancel", "cancel", 0, 0,
            false },
    };
    for (const Case& c : cases) {
        QQuickItem* footer = qml.create(QByteArray("DialogFooter { width: 460; ") + c.footer + " }");
        ASSERT_TRUE(footer) << c.footer;
        qml.settle();
        // The spies are attached before the click, since a spy records only what is emitted after
        // its creation.
        QSignalSpy chosen(footer, SIGNAL(chosen(QString)));
        QSignalSpy accepted(footer, SIGNAL(accepted()));
        QSignalSpy rejected(footer, SIGNAL(rejected()));
        QQuickItem* button = childItem(footer, c.button);
        ASSERT_TRUE(button) << c.footer;
        EXPECT_EQ(button->property("emphasized").toBool(), c.emphasized) << c.footer;
        qml.click(button);
        // This has to be an ASSERT, because the next line reads the first recorded signal and
        // there would be none to read.
        ASSERT_EQ(chosen.count(), 1) << c.footer;
        EXPECT_EQ(chosen.at(0).at(0).toString(), QString::fromLatin1(c.chosen)) << c.footer;
        EXPECT_EQ(accepted.count(), c.accepted) << c.footer;
        EXPECT_EQ(rejected.count(), c.rejected) << c.footer;
        delete footer;
    }
}

TEST_F(MenusAndDialogsTest, ChoiceDialogWithoutADismissalReportsAnEmptyChoiceOnEscape)
{
    QQuickItem* holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                    "ChoiceDialog { id: dialog; message: \"Go on?\"\n"
                                    "choices: [{ id: \"yes\", label: \"Yes\", role: \"accept\" }] } }");
    ASSERT_TRUE(holder);
    QObject* dialog = popupOf(holder, "dialog");
    QSignalSpy chosen(dialog, SIGNAL(chosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
    qml.key(Qt::Key_Escape);
    // The choice is counted after the dialog has gone, so a second report made during closing
    // would be caught too.
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
    ASSERT_EQ(chosen.count(), 1);
    // The dialog names no dismissChoiceId and its one choice has the accept role, so Escape has no
    // id to report and must not pass for a yes.
    EXPECT_EQ(chosen.at(0).at(0).toString(), QString());
    delete holder;
}

TEST_F(MenusAndDialogsTest, FooterShowsChoicesInOrderAndWrapsEarlierOnesBelow)
{
    QQuickItem* footer = qml.create(R"(
DialogFooter {
    width: 460
    choices: [{ id: "download", label: "Download", role: "accept" },
              { id: "later", label: "Later", role: "reject" },
              { id: "skip", label: "Skip", enabled: false }]
})");
    ASSERT_TRUE(footer);
    qml.settle();
    QQuickItem* download = childItem(footer, "choiceDialogButton_download");
    QQuickItem* later = childItem(footer, "choiceDialogButton_later");
    QQuickItem* skip = childItem(footer, "choiceDialogButton_skip");
    // All three buttons must exist before their positions are compared, as the checks below
    // dereference them.
    ASSERT_TRUE(download && later && skip);
    EXPECT_LT(download->x(), later->x());
    EXPECT_LT(later->x(), skip->x());
    // The row ends 32 short of the footer's right edge, so the last button's right side lies at
    // 428.
    EXPECT_DOUBLE_EQ(skip->x() + skip->width(), 460 - 32);
    EXPECT_DOUBLE_EQ(download->y(), later->y());
    EXPECT_TRUE(download->property("emphasized").toBool());
    EXPECT_FALSE(later->property("emphasized").toBool());
    EXPECT_FALSE(skip->isEnabled());

    // Room for two buttons only: skip and later stay on top, download wraps
    // below, right-aligned.
    footer->setWidth(32 + later->width() + skip->width() + 8 + 4);
    qml.settle();
    EXPECT_DOUBLE_EQ(later->y(), skip->y());
    EXPECT_GT(download->y(), later->y());
    EXPECT_DOUBLE_EQ(download->x() + download->width(), footer->width() - 32);

    // No texts and no choices: no button, still 32 high.
    QQuickItem* empty = qml.create("DialogFooter { width: 300 }");
    ASSERT_TRUE(empty);
    // The fixed height keeps the space under a dialog's body even when the footer has nothing to
    // show.
    EXPECT_DOUBLE_EQ(empty->implicitHeight(), 32);
    delete empty;
    delete footer;
}

TEST_F(MenusAndDialogsTest, ChoiceDialogClosedFromOutsideReportsNothing)
{
    QQuickItem* holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                    "ChoiceDialog { id: dialog; message: \"Go on?\"; dismissChoiceId: \"no\"\n"
                                    "choices: [{ id: \"no\", label: \"No\" }, { id: \"yes\", label: \"Yes\", role: \"accept\" }] } }");
    ASSERT_TRUE(holder);
    QObject* dialog = popupOf(holder, "dialog");
    QSignalSpy chosen(dialog, SIGNAL(chosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
    // Closing by a call is not a choice by the user. Although dismissChoiceId names "no", chosen
    // must stay silent here.
    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(chosen.count(), 0);
    delete holder;
}

TEST_F(MenusAndDialogsTest, ScrimRisesWithTheEnterFadeAndFallsWithTheExitFade)
{
    QQuickItem* holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                                    "AppDialog { id: dialog; title: \"Frame\" } }");
    ASSERT_TRUE(holder);
    QObject* dialog = popupOf(holder, "dialog");
    // The scrim's fade, as it runs towards the value the dialog last gave it.
    const auto fade = [&]() -> QObject* {
        for (QQuickItem* layer : qml.window().contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem* item : layer->childItems()) {
                for (QObject* child : item->children()) {
                    if (child->inherits("QQuickBehavior"))
                        return child->property("animation").value<QObject*>();
                }
            }
        }
        return nullptr;
    };
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
    QObject* animation = fade();
    ASSERT_TRUE(animation);
    // Only the settings of the animation are checked, not the scrim's opacity over time, so the
    // result does not depend on how fast frames are drawn.
    EXPECT_EQ(animation->property("duration").toInt(), 120);
    EXPECT_EQ(animation->property("easing").value<QEasingCurve>().type(), QEasingCurve::OutCubic);
    // The same animation object must now carry the exit settings, going from 120 and OutCubic to
    // 90 and InCubic. It is read before waiting for the dialog to vanish, as the scrim and its
    // animation need not outlive the popup.
    QMetaObject::invokeMethod(dialog, "close");
    qml.settle();
    EXPECT_EQ(animation->property("duration").toInt(), 90);
    EXPECT_EQ(animation->property("easing").value<QEasingCurve>().type(), QEasingCurve::InCubic);
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
    delete holder;
}

} // namespace
