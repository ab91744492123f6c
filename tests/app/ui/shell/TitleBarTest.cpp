// The title bar and its menus in the real main window.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QQmlProperty>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

// Drives the title bar's entries, menus, tips and caption buttons with synthetic mouse and key
// input, then reads the result back through QML properties. Each test calls start() for a window
// and finds its objects by name. Menus, their rows and tips can appear between frames, so the
// tests wait for a state before they look further. The helpers here find rows inside a menu that
// is opening, which a test needs before it can point at them. Popup geometry is compared in scene
// coordinates, so a menu and the button that opened it share one scale.
class TitleBarTest : public MainWindowTest {
protected:
    // The row named `name` below any menu of the title bar.
    QObject* row(const char* name) { return menuObject(name); }
    // The row of an opening `menu` that opens `subMenu`, once it shows there.
    static QQuickItem* subMenuRow(QObject* menu, QObject* subMenu)
    {
        // Matches on the submenu object itself, so neither the row's label nor its position
        // matters. The submenu's name is read whether or not a row matches, so callers assert that
        // it exists first.
        return test::menuEntryWhere(menu,
            [&](QQuickItem* row) { return row->property("subMenu").value<QObject*>() == subMenu; },
            u"the row of "_s + subMenu->objectName());
    }
    // The row named `name` of an opening `menu`, once it shows there.
    static QQuickItem* namedRow(QObject* menu, const QString& name)
    {
        return test::menuEntryWhere(menu, [&](QQuickItem* row) { return row->objectName() == name; }, name);
    }
};

} // namespace

// Reads one table of rows three times: with no chart, with the demo chart open, and while a key is
// being recorded. Key texts are compared in the first pass alone; the later passes look at the
// enabled state.
TEST_F(TitleBarTest, MenuRowsShowTheirKeysAndFollowTheDocumentAndTheCommandGate)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(mainMenu(), nullptr);
    // The first pass expects some rows to be enabled with no chart open, so the gate has to be
    // open before any row is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    // The menus come between frames without being asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainMenu()->property("menusReady").toBool(); }, 5000));

    // Row, key text, enabled without a chart, enabled with the demo chart.
    const struct {
        const char* row;
        // Compared as written, except for the two values that begin with "standard:", which are
        // markers swapped below for the platform's text. An empty text means that the row shows no
        // key.
        const char* keyText;
        bool withoutChart;
        bool withChart;
    } rows[] = {
        { "fileNew", "Ctrl+Shift+N", true, true },
        { "fileOpen", "Ctrl+Shift+O", true, true },
        { "fileCloseDocument", "", false, true },
        { "fileSave", "standard:Save", false, false }, // the chart in front has no changes yet
        { "fileSaveAs", "standard:SaveAs", false, true },
        { "editMetadata", "", false, true },
        { "toolsLatency", "", false, true },
        { "previewSpeedDown", "Ctrl+O", false, true },
        { "previewSpeedUp", "Ctrl+P", false, true },
        { "adjustTransform_transform.mirror_lr", "Ctrl+J", false, true },
        { "adjustTransform_transform.subdivision_up", "Ctrl+=", false, true },
        { "previewAudioSettings", "", true, true },
        { "extrasGuide", "", true, true },
        { "networkDownload", "", true, true },
        { "extrasPet", "", true, true },
    };
    // A row with an action counts as enabled only if both the row and the action are. A row
    // without one is judged by its own property alone.
    auto enabledOf = [&](QObject* r) {
        auto* action = r->property("action").value<QObject*>();
        return r->property("enabled").toBool() && (!action || action->property("enabled").toBool());
    };
    for (const auto& c : rows) {
        QObject* r = row(c.row);
        ASSERT_NE(r, nullptr) << c.row;
        // Standard keys print the platform's own text for them.
        const QString wanted = QString::fromLatin1(c.keyText);
        const ShortcutModel& keys = m_bootstrap->context()->shortcutModel();
        const QString expected = wanted == u"standard:Save"_s ? keys.standardDisplayText(QKeySequence::Save)
            : wanted == u"standard:SaveAs"_s                   ? keys.standardDisplayText(QKeySequence::SaveAs)
                                                               : wanted;
        EXPECT_EQ(r->property("shownShortcutText").toString(), expected) << c.row;
        EXPECT_EQ(enabledOf(r), c.withoutChart) << c.row << " without a chart";
    }

    // The result of this call by name is not looked at; a chart that fails to open shows up as a
    // timeout of the wait below.
    QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(demoChartCopy())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));
    // Keeps the event loop running a little longer, so that updates queued by the opening can
    // reach the rows before they are read.
    QTest::qWait(50);
    // Transforms also need the source editor to be able to apply one now.
    const bool editorTransforms = item("editorPane")->property("canTransform").toBool();
    // The rows are looked up by name again in each pass instead of being kept from the first one,
    // so a row that was rebuilt in between is still found.
    for (const auto& c : rows) {
        ASSERT_NE(row(c.row), nullptr) << c.row;
        // For the two transform rows the withChart column is not used. If the editor reports
        // canTransform as false, both are expected to be disabled although their column says true.
        const bool transform = QByteArray(c.row).startsWith("adjustTransform_");
        EXPECT_EQ(enabledOf(row(c.row)), transform ? editorTransforms : c.withChart) << c.row << " with a chart";
    }

    // While a key is being recorded nothing is enabled, the brand menu included.
    setKeyCapture(true);
    for (const auto& c : rows)
        EXPECT_FALSE(enabledOf(row(c.row))) << c.row << " during capture";
    // The brand menu's rows are not in the table, so they are checked by name here, and again
    // after the capture ends. Their return to enabled shows that the capture was what held them
    // back.
    for (const char* name : { "brandAbout", "brandPreferences", "brandQuit" }) {
        ASSERT_NE(row(name), nullptr) << name;
        EXPECT_FALSE(enabledOf(row(name))) << name;
    }
    m_bootstrap->context()->shortcutModel().setCaptureActive(false);
    for (const char* name : { "brandAbout", "brandPreferences", "brandQuit" })
        EXPECT_TRUE(enabledOf(row(name))) << name;
}

// Measures the entries first and derives the limits from those widths, so the cases hold for
// whatever font the window uses.
TEST_F(TitleBarTest, EntriesFoldIntoTheMoreButtonAtTheirExactWidths)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    QObject* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<double> widths;
    for (int i = 0; i < 7; ++i) {
        QQuickItem* entry = findItem(window->contentItem(), u"mainMenuEntry_%1"_s.arg(i));
        ASSERT_NE(entry, nullptr);
        widths.push_back(entry->implicitWidth());
    }
    double full = 0;
    for (double w : widths)
        full += w;
    EXPECT_DOUBLE_EQ(menu->property("fullWidth").toDouble(), full);

    // Room, then how many entries stay in the bar.
    const double firstSix = full - widths[6];
    const struct {
        // Below the full width, the entries that stay need 30 more units beside them. With a full
        // width of 400 and a last entry of 50, room 399 keeps six, as 350 + 30 fits; 380 still
        // keeps six, and 379 keeps five. The third and fourth cases rely on the last entry being
        // at least 31 wide, or all seven would fit or the sixth would fold too.
        double room;
        int visible;
    } cases[] = { { full, 7 }, { full + 0.4, 7 }, { full - 1, 6 }, { firstSix + 30, 6 }, { firstSix + 29, 5 },
        { widths[0] + 30, 1 }, { widths[0] + 29, 0 }, { 10, 0 } };
    for (const auto& c : cases) {
        // No wait follows the write, so the count, the More button and the overflow menu all have
        // to follow from the property change itself.
        menu->setProperty("availableWidth", c.room);
        EXPECT_EQ(menu->property("visibleCount").toInt(), c.visible) << c.room;
        QQuickItem* more = findItem(window->contentItem(), u"mainMenuMore"_s);
        EXPECT_EQ(more->isVisible(), c.visible < 7) << c.room;
        QObject* overflow = menuObject("mainMenuOverflow");
        // An entry is either in the bar or in the overflow, never in both or in neither: five
        // visible entries leave two here.
        EXPECT_EQ(overflow->property("count").toInt(), 7 - c.visible) << c.room;
    }
}

// Walks the pointer over File, Edit and the brand button, first with nothing open and then with a
// menu up. The same move must do nothing in the first case and switch menus in the second.
TEST_F(TitleBarTest, HoverSwitchesOnlyWhileAMenuIsOpen)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    // Gives the bar room for its entries; one folded into the More button could not be hovered or
    // clicked in the bar.
    ASSERT_TRUE(resizeWindow(1600, 800));
    QObject* menu = mainMenu();
    QObject* file = menuObject("fileMenu");
    QObject* edit = menuObject("editMenu");
    QQuickItem* fileEntry = findItem(window->contentItem(), u"mainMenuEntry_0"_s);
    QQuickItem* editEntry = findItem(window->contentItem(), u"mainMenuEntry_1"_s);
    ASSERT_TRUE(file && edit && fileEntry && editEntry);

    // Hovering with nothing open opens nothing.
    QTest::mouseMove(window, centre(editEntry));
    // A menu that stays closed gives no event to wait for, so the check comes after a fixed pause.
    QTest::qWait(50);
    EXPECT_FALSE(edit->property("visible").toBool());

    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    // A popup's "opened" turns true once its enter transition is over, while "visible" stays true
    // until its exit transition ends. Waiting for the first and checking the second for closing
    // leaves no half-open state unnoticed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, 2000));
    QTest::mouseMove(window, centre(editEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->property("opened").toBool(); }, 2000));
    EXPECT_FALSE(file->property("visible").toBool()); // closed without its fade
    EXPECT_EQ(menu->property("_activeMenu").value<QObject*>(), edit);
    // A click on the entry of the open menu closes it and clears _activeMenu. That brings the bar
    // back to the state in which hovering opens nothing, which the brand button's first hover
    // below relies on.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(editEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->property("visible").toBool(); }, 2000));
    EXPECT_EQ(menu->property("_activeMenu").value<QObject*>(), nullptr);

    // From an open menu of the bar onto the brand button and back: the brand
    // menu takes over without a click, then File again.
    QQuickItem* brand = findItem(window->contentItem(), u"titleBarBrand"_s);
    ASSERT_TRUE(brand);
    QTest::mouseMove(window, centre(brand));
    QTest::qWait(50);
    // The brand menu may not have been created yet, so a missing menu counts as closed here, and
    // the wait further down searches for it anew on every turn.
    QObject* brandMenu = titleBar()->findChild<QObject*>(u"brandMenu"_s);
    EXPECT_TRUE(!brandMenu || !brandMenu->property("visible").toBool()) << "hovering with nothing open opens nothing";
    QTest::mouseMove(window, centre(fileEntry));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, 2000));
    QTest::mouseMove(window, centre(brand));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        brandMenu = titleBar()->findChild<QObject*>(u"brandMenu"_s);
        return brandMenu && brandMenu->property("opened").toBool();
    }, 2000));
    EXPECT_FALSE(file->property("visible").toBool());
    // The brand menu is recorded in the same _activeMenu as the bar's own menus. That shared
    // record is what the switch in both directions is checked against.
    EXPECT_EQ(menu->property("_activeMenu").value<QObject*>(), brandMenu);
    QTest::mouseMove(window, centre(fileEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, 2000));
    EXPECT_FALSE(brandMenu->property("visible").toBool());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->property("visible").toBool(); }, 2000));
}

// Opens a copy of the demo chart from a folder whose name holds an ampersand and a tag, the two
// things that menu text and rich text would otherwise interpret.
TEST_F(TitleBarTest, RecentChartsShowAmpersandsAsWrittenAndTheTitleAsPlainText)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    const QString folder = m_charts.filePath(u"R&B <i>mix"_s);
    QDir().mkpath(folder);
    test::writeFileBytes(folder + u"/maidata.txt"_s,
        test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
    QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(folder + u"/maidata.txt"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));

    QObject* recent = menuObject("recentMenu");
    ASSERT_NE(recent, nullptr);
    // Invoking the signal by name emits it, so the rows are filled in without the menu being
    // opened on screen.
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QObject* first = nullptr;
    // The predicate also stores the row it finds, so the same object is used for the checks after
    // the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = row("recentDocument")) != nullptr; }, test::loadScaledMs(5000)))
        << "the recent charts' rows are made between frames";
    // The row carries the name of the chart's folder. A single ampersand in menu text marks a
    // mnemonic and is not drawn, so "R&B" has to be held as "R&&B" to be read as written; the tag
    // is left as it is.
    EXPECT_EQ(first->property("text").toString(), u"R&&B <i>mix"_s);
    EXPECT_TRUE(first->property("enabled").toBool());

    QQuickItem* title = findItem(window->contentItem(), u"titleBarTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textFormat").toInt(), 0); // Text.PlainText
}

// With no recent chart, File > Open recent holds one row that says so, and
// that row is disabled.
TEST_F(TitleBarTest, AnEmptyRecentListShowsOneDisabledRow)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 800));
    // Charts opened by earlier runs of this profile are forgotten first.
    QVariantList recents;
    // The list is received by value, so removing entries from the document does not disturb the
    // loop that walks it.
    QMetaObject::invokeMethod(document(), "recentDocuments", Q_RETURN_ARG(QVariantList, recents));
    for (const QVariant& recent : std::as_const(recents))
        QMetaObject::invokeMethod(
            document(), "removeRecentDocument", Q_ARG(QString, recent.toMap().value(u"path"_s).toString()));
    QObject* file = menuObject("fileMenu");
    QObject* recent = menuObject("recentMenu");
    QQuickItem* fileEntry = findItem(window->contentItem(), u"mainMenuEntry_0"_s);
    ASSERT_TRUE(file && recent && fileEntry);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, 2000));
    QQuickItem* recentRow = subMenuRow(file, recent);
    ASSERT_NE(recentRow, nullptr);
    // The submenu is opened by hovering its row, so the File menu has to be open and the row in
    // place before the pointer moves.
    QTest::mouseMove(window, centre(recentRow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->property("opened").toBool(); }, 3000));
    // The count is one and not zero: the notice takes the place of the charts as a row of its own,
    // which is why it can be fetched by index 0.
    ASSERT_EQ(recent->property("count").toInt(), 1);
    QQuickItem* only = test::menuEntry(recent, 0);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->property("text").toString(), u"No recent documents"_s);
    EXPECT_FALSE(only->isEnabled());
    // One click on the File entry has to take down the File menu with its submenu still open.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !file->property("visible").toBool(); }, 2000));
}

// A click on the brand button opens its menu below the button's left edge;
// a second click closes it.
TEST_F(TitleBarTest, TheBrandButtonOpensItsMenuBelowItAndASecondClickClosesIt)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 800));
    QQuickItem* brand = findItem(window->contentItem(), u"titleBarBrand"_s);
    ASSERT_NE(brand, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(brand));
    QObject* menu = nullptr;
    // The menu is searched for on every turn, as it may only come into being with the click.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        menu = titleBar()->findChild<QObject*>(u"brandMenu"_s);
        return menu && menu->property("opened").toBool();
    }, 3000));
    // The geometry below means something only after the popup has been given its place, so this
    // comes before any measuring.
    ASSERT_TRUE(test::placedPopup(menu));
    // A popup is not an item and has no scene position of its own. The parent of its content item
    // is the item that is drawn, padding and background included, so that one is measured.
    auto* popupItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
    const QRectF shown = popupItem->mapRectToScene(QRectF(0, 0, popupItem->width(), popupItem->height()));
    const QRectF button = brand->mapRectToScene(QRectF(0, 0, brand->width(), brand->height()));
    // The tolerance of one unit leaves room for positions that are rounded to whole pixels.
    EXPECT_NEAR(shown.top(), button.bottom(), 1.0);
    EXPECT_NEAR(shown.left(), button.left(), 1.0);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(brand));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 3000)) << "the second click";
    EXPECT_EQ(mainMenu()->property("_activeMenu").value<QObject*>(), nullptr);
}

// The middle caption button is one object that changes its type and its accessible name with the
// window's state, so the same pointer is checked before and after.
TEST_F(TitleBarTest, CaptionButtonsFollowTheWindowState)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    QQuickItem* buttons = findItem(window->contentItem(), u"captionButtons"_s);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->width(), 138.0);
    EXPECT_EQ(buttons->height(), 30.0);
    QQuickItem* middle = findItem(buttons, u"captionMaximize"_s);
    EXPECT_EQ(middle->property("buttonType").toString(), u"maximize"_s);
    EXPECT_EQ(middle->property("accessibleName").toString(), u"Maximize"_s);
    window->showMaximized();
    // The window system may maximize the window some time after the request, so the test waits
    // until the buttons themselves have noticed it. On a timeout the window's actual visibility is
    // printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons->property("maximized").toBool(); }, 2000))
        << int(window->visibility());
    EXPECT_EQ(middle->property("buttonType").toString(), u"restore"_s);
    EXPECT_EQ(middle->property("accessibleName").toString(), u"Restore"_s);
    // Maximizing must not bring back the system's own frame around the window.
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
}

// Every row of every menu shows its whole label and key text: a menu is as
// wide as its widest row, within the window.
TEST_F(TitleBarTest, MenusAreAsWideAsTheirWidestRow)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    QObject* bar = mainMenu();
    // The order matters: the menu at index i is the one that the entry mainMenuEntry_i opens, so
    // "adjustMenu" at index 2 belongs to mainMenuEntry_2, which is also clicked further down.
    const char* menus[] = { "fileMenu", "editMenu", "adjustMenu", "toolsMenu", "previewMenu", "networkMenu", "extrasMenu" };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(menus[i]);
        QObject* menu = menuObject(menus[i]);
        ASSERT_NE(menu, nullptr);
        QQuickItem* entry = findItem(window->contentItem(), u"mainMenuEntry_%1"_s.arg(i));
        QTest::mouseClick(window, Qt::LeftButton, {}, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        ASSERT_TRUE(test::placedPopup(menu));
        const int count = menu->property("count").toInt();
        for (int r = 0; r < count; ++r) {
            QQuickItem* row = nullptr;
            // itemAt is called by name, which needs no C++ type for the menu. It can give null,
            // and hidden rows have no width to judge, so both are passed over, as are rows without
            // a label such as separators.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, r));
            if (!row || !row->isVisible())
                continue;
            QQuickItem* label = findItem(row, u"menuItemLabel"_s);
            if (!label)
                continue;
            // A label reports itself as truncated when its text was cut to fit. The widths of row,
            // label and menu in the message tell which of them was too narrow.
            EXPECT_FALSE(label->property("truncated").toBool())
                << label->property("text").toString().toStdString() << " row " << row->width() << " implicit "
                << row->implicitWidth() << " label " << label->width() << "/" << label->implicitWidth() << " menu "
                << menu->property("width").toDouble() << " implicit " << menu->property("implicitWidth").toDouble();
        }
        // Each round has to begin with nothing open, since a click on an entry behaves differently
        // while a menu is up: it may close that menu instead of opening one.
        QMetaObject::invokeMethod(bar, "closeActiveMenu");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 2000));
    }

    // The Modify menu's More submenu ("Toggle Firework"…), enabled by a selection.
    QQuickItem* area = findItem(window->contentItem(), u"sourceArea"_s);
    ASSERT_NE(area, nullptr);
    // The submenu's row is enabled by a selection in the source text, so the whole text is
    // selected before the menu is opened.
    area->forceActiveFocus();
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, 0), Q_ARG(int, int(area->property("text").toString().size())));
    QObject* modify = menuObject("adjustMenu");
    QObject* more = menuObject("adjustMoreMenu");
    ASSERT_TRUE(modify && more);
    QQuickItem* entry = findItem(window->contentItem(), u"mainMenuEntry_2"_s);
    QTest::mouseClick(window, Qt::LeftButton, {}, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return modify->property("opened").toBool(); }, 2000));
    QQuickItem* moreRow = subMenuRow(modify, more);
    ASSERT_NE(moreRow, nullptr);
    ASSERT_TRUE(moreRow->isEnabled());
    QTest::mouseMove(window, moreRow->mapToScene(QPointF(moreRow->width() / 2, moreRow->height() / 2)).toPoint());
    ASSERT_TRUE(test::placedPopup(more));
    // Counts the labels that were really looked at. Without it the loop would also pass if the
    // submenu were empty or its rows had no label.
    int checked = 0;
    for (int r = 0; r < more->property("count").toInt(); ++r) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(more, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, r));
        QQuickItem* label = row ? findItem(row, u"menuItemLabel"_s) : nullptr;
        if (!label || !row->isVisible())
            continue;
        ++checked;
        EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
    }
    EXPECT_GT(checked, 0);
}

// No tip covers a menu: a button's tip stays hidden while the menu it opened
// is up, and a menu row's tip stands beside the menu, clear of its rows.
TEST_F(TitleBarTest, TipsNeverCoverAnOpenMenu)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1600, 900));
    // Gives the drawn rectangle of a popup in scene coordinates, or an empty one if the popup has
    // no content item or that item has no parent.
    auto popupRect = [](QObject* popup) {
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        QQuickItem* frame = content ? content->parentItem() : nullptr;
        return frame ? frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())) : QRectF();
    };

    // The More button, hovered while the overflow it opened is up.
    QObject* bar = mainMenu();
    // With so little room every entry folds away, which brings up the More button.
    bar->setProperty("availableWidth", 10.0);
    QQuickItem* more = findItem(window->contentItem(), u"mainMenuMore"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }, test::loadScaledMs(2000)));
    // The bar's row places the button at its next polish; until then the
    // button stands where it last showed, maybe while the window was narrow.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(more->parentItem(), test::loadScaledMs(2000)));
    QObject* moreTip = more->findChild<QObject*>(u"tooltip"_s);
    ASSERT_NE(moreTip, nullptr);
    // Moves the pointer well away first, so that the next move enters the button and counts as a
    // fresh hover.
    QTest::mouseMove(window, QPoint(5, 400));
    QTest::mouseMove(window, centre(more));
    // Shows that the tip does come up while no menu is open. Without this, the checks for a hidden
    // tip below would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moreTip->property("opened").toBool(); }, test::loadScaledMs(2000)))
        << "no tip at all; hovered " << more->property("hovered").toBool() << " at " << centre(more).x() << ","
        << centre(more).y();
    QObject* overflow = menuObject("mainMenuOverflow");
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(more));
    ASSERT_TRUE(QTest::qWaitFor([&] { return overflow->property("opened").toBool(); }, test::loadScaledMs(2000)));
    // A tip that stays hidden gives no event to wait for, so it is given time to come back before
    // the check.
    QTest::qWait(test::loadScaledMs(800));
    EXPECT_FALSE(moreTip->property("visible").toBool()) << "the tip covers the overflow menu";
    // Over the menu and back onto the button, which the click no longer holds
    // back: the menu being up keeps the tip hidden.
    QTest::mouseMove(window, popupRect(overflow).center().toPoint());
    QTest::mouseMove(window, centre(more));
    QTest::qWait(test::loadScaledMs(800));
    // If crossing the menu had closed it, a hidden tip would say nothing about the rule under
    // test.
    ASSERT_TRUE(overflow->property("opened").toBool());
    EXPECT_FALSE(moreTip->property("visible").toBool()) << "back on the button, the tip covers the overflow menu";
    QMetaObject::invokeMethod(bar, "closeActiveMenu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overflow->property("visible").toBool(); }, test::loadScaledMs(2000)));
    // Brings the entries back into the bar, as the File entry is clicked there next.
    bar->setProperty("availableWidth", 1600.0);

    // A recent chart's row: its tip (the chart's path) stands beside the menu.
    QObject* recent = menuObject("recentMenu");
    ASSERT_NE(recent, nullptr);
    QObject* file = menuObject("fileMenu");
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(findItem(window->contentItem(), u"mainMenuEntry_0"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, test::loadScaledMs(2000)));
    QQuickItem* recentRow = subMenuRow(file, recent);
    ASSERT_NE(recentRow, nullptr);
    QTest::mouseMove(window, centre(recentRow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->property("opened").toBool(); }, test::loadScaledMs(2000)));
    QQuickItem* first = namedRow(recent, u"recentDocument"_s);
    ASSERT_NE(first, nullptr);
    // The row makes its tip when first hovered.
    QTest::mouseMove(window, centre(first));
    QObject* rowTip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        rowTip = first->findChild<QObject*>(u"menuItemTooltip"_s);
        return rowTip && rowTip->property("opened").toBool();
    }, test::loadScaledMs(2000)));
    ASSERT_TRUE(test::placedPopup(rowTip));
    const QRectF tip = popupRect(rowTip);
    const QRectF menu = popupRect(recent);
    // An empty rectangle intersects nothing, so a tip without a size would pass the next check
    // unseen.
    ASSERT_FALSE(tip.isEmpty());
    EXPECT_FALSE(tip.intersects(menu)) << "tip " << tip.x() << "," << tip.y() << " " << tip.width() << "x"
                                       << tip.height() << " menu " << menu.x() << "," << menu.y() << " "
                                       << menu.width() << "x" << menu.height();
}

// Every row of the title bar's menus that shows a key: pressed in the window,
// that key runs the row's own command (its action, or the window binding of
// the same registry entry) and nothing else. A row whose key runs something
// else, as the Close key once did for Close document, fails here.
TEST_F(TitleBarTest, EveryKeyAMenuRowShowsRunsThatRow)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));

    // The rows, the brand menu's last: its Quit asks before anything closes.
    QList<QQuickItem*> rows;
    // Goes down into submenus and keeps only the end rows that show a key; a row that opens a
    // submenu is not kept itself. It is a std::function because it has to call itself.
    std::function<void(QObject*)> collect = [&](QObject* menu) {
        for (int r = 0; menu && r < menu->property("count").toInt(); ++r) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, r));
            if (!entry)
                continue;
            if (auto* sub = entry->property("subMenu").value<QObject*>())
                collect(sub);
            else if (!entry->property("shownShortcutText").toString().isEmpty())
                rows.append(entry);
        }
    };
    for (const char* name :
        { "fileMenu", "editMenu", "adjustMenu", "toolsMenu", "previewMenu", "networkMenu", "extrasMenu", "brandMenu" }) {
        QObject* menu = menuObject(name);
        ASSERT_NE(menu, nullptr) << name;
        collect(menu);
    }
    // Guards against a test that passes because hardly any rows were collected.
    ASSERT_GT(rows.size(), 20);

    // What a key can run: every action and every shortcut of the window, also
    // those owned by loaded items and menus outside the window's object tree.
    // A key may close the difficulty's tab and take its editor's objects along.
    QSet<QObject*> found { window };
    // Follows the visual children, which can differ from the QObject children: an item may be
    // shown in one place and owned in another. Each item found becomes a starting point for
    // findChildren below.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* at) {
        found.insert(at);
        for (QQuickItem* child : at->childItems())
            walk(child);
    };
    walk(window->contentItem());
    // The actions of the rows are added directly, as a menu that is not shown need not hang in the
    // window's item tree. Rows without an action add a null, which is taken out afterwards.
    for (QQuickItem* row : std::as_const(rows))
        found.insert(row->property("action").value<QObject*>());
    found.remove(nullptr);
    QList<QPointer<QObject>> owners;
    QList<QPointer<QObject>> runners;
    for (QObject* owner : std::as_const(found)) {
        owners.append(owner);
        QList<QObject*> owned = owner->findChildren<QObject*>();
        owned.append(owner);
        for (QObject* object : std::as_const(owned)) {
            // The types are matched by class name, so no private Qt headers are needed. The same
            // object can be reached through several owners, and listing it twice would report one
            // run twice.
            if ((object->inherits("QQuickAction") || object->inherits("QQuickShortcut")) && !runners.contains(object))
                runners.append(object);
        }
    }
    // The window binding that stands in for a row whose action carries no key here.
    const auto bindingOf = [&](const QString& row) -> QString {
        // The prefix "adjustTransform_" is 16 characters long, so
        // "adjustTransform_transform.mirror_lr" becomes "transformShortcut:transform.mirror_lr".
        // The speed rows add a suffix instead, as in "previewSpeedUpShortcut". For other rows the
        // empty result means that only their own action may answer.
        if (row.startsWith(u"adjustTransform_"_s))
            return u"transformShortcut:"_s + row.mid(16);
        if (row == u"previewSpeedDown"_s || row == u"previewSpeedUp"_s)
            return row + u"Shortcut"_s;
        return QString();
    };
    const auto name = [](QObject* object) {
        return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName() + u' '
            + object->property("text").toString();
    };

    for (QQuickItem* row : std::as_const(rows)) {
        const QString key = row->property("shownShortcutText").toString();
        SCOPED_TRACE(row->objectName().toStdString() + " " + key.toStdString());
        // The chart open, no dialog, a row of notes picked, the focus outside text.
        const auto shownPopups = [&] {
            QList<QObject*> shown;
            for (const QPointer<QObject>& owner : std::as_const(owners)) {
                QList<QObject*> owned = owner ? owner->findChildren<QObject*>() : QList<QObject*>();
                for (QObject* popup : std::as_const(owned)) {
                    if (popup->inherits("QQuickPopup") && popup->property("visible").toBool() && !shown.contains(popup))
                        shown.append(popup);
                }
            }
            return shown;
        };
        // Whatever the previous key opened, such as a dialog, would take the next key for itself,
        // so it is closed and waited out first.
        for (QObject* popup : shownPopups())
            QMetaObject::invokeMethod(popup, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownPopups().isEmpty(); }, 5000));
        // An earlier key may have closed the chart or put another document in its place, so the
        // chart is opened again only when it is not the current one.
        if (!document()->property("hasDocument").toBool()
            || document()->property("currentFilePath").toString() != QFileInfo(chart).absoluteFilePath()) {
            QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument",
                Q_ARG(QUrl, QUrl::fromLocalFile(chart)));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));
        // A key that closed the difficulty's tab took its editor along.
        QQuickItem* area = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (area = item("sourceArea")) && area->isVisible(); }, 10000));
        QQuickItem* preview = item("workspacePreviewPane");
        ASSERT_NE(preview, nullptr);
        area->forceActiveFocus();
        const QString text = area->property("text").toString();
        const int line = int(text.indexOf(u"1,2"_s));
        // Selects the three characters of the first "1,2": found at 120, the range is 120 to 123.
        // If it is missing, indexOf gives -1 and the range falls back to 0 to 3.
        QMetaObject::invokeMethod(area, "select", Q_ARG(int, std::max(line, 0)), Q_ARG(int, std::max(line, 0) + 3));
        // The focus leaves the text only after the selection is made, so that the key reaches the
        // window's shortcuts instead of being taken by the editor.
        preview->forceActiveFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 10000))
            << (window->activeFocusItem() ? window->activeFocusItem()->objectName().toStdString() : "none");

        auto* action = row->property("action").value<QObject*>();
        // Read after the chart, the selection and the focus are in place, as the row's state can
        // depend on them, and before the key is pressed, which may change it.
        const bool enabled = row->property("enabled").toBool() && (!action || action->property("enabled").toBool());
        const QString binding = bindingOf(row->objectName());
        // Who each runner is, noted before the key: it may destroy its sender.
        struct Listener {
            // A spy can be neither copied nor moved, so it is held by pointer to let the vector
            // grow.
            std::unique_ptr<QSignalSpy> spy;
            bool own;
            QString who;
        };
        std::vector<Listener> listeners;
        for (const QPointer<QObject>& runner : std::as_const(runners)) {
            if (!runner)
                continue;
            // Actions and shortcuts announce a run through different signals. The test for an
            // empty binding matters: without it, every runner without a name would equal the empty
            // binding and pass as the row's own.
            listeners.push_back({ std::make_unique<QSignalSpy>(runner.data(),
                                      runner->inherits("QQuickAction") ? SIGNAL(triggered(QObject*)) : SIGNAL(activated())),
                runner == action || (!binding.isEmpty() && runner->objectName() == binding), name(runner) });
        }
        // The key is parsed as native text because it is taken from what the row displays, which
        // is the platform's spelling.
        QTest::keySequence(window, QKeySequence::fromString(key, QKeySequence::NativeText));
        QCoreApplication::processEvents();

        bool ran = false;
        for (const Listener& listener : listeners) {
            // A spy that failed to connect would stay empty and look like a runner that kept
            // quiet, so this is ruled out before the count is used.
            ASSERT_TRUE(listener.spy->isValid()) << listener.who.toStdString();
            if (listener.spy->isEmpty())
                continue;
            ran = true;
            // Reported for disabled rows too: a key shown on a disabled row must not set off
            // something else.
            if (!listener.own)
                ADD_FAILURE() << "the key ran " << listener.who.toStdString();
        }
        // A disabled row is allowed to run nothing, so an answer is demanded only when the row was
        // enabled before the key.
        if (enabled) {
            EXPECT_TRUE(ran) << "the key ran nothing of the row";
        }
    }
}
