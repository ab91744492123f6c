/*
 * Drives a 48 px wide sidebar bar through real pointer events and compares its geometry, tints,
 * signals and tools menu with fixed expectations. SetUp builds the bar from inline QML whose
 * handlers append each requested id to a property of the bar, so a test acts through the harness
 * and then reads the record back with views() or tools(). Items and menus are looked up by object
 * name below the bar. Menus open and close over time, so the tests wait for a popup's state before
 * they touch its rows or open it again.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QQuickWindow>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::menuEntry;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// The activity bar alone in a harness window; its signals are recorded.
class ActivityBarTest : public QmlTest {
protected:
    // The bar is 600 high, as is the window, which fixes the bottom edge the settings button is
    // measured against. A failed assertion here makes GoogleTest skip the test body, so the tests
    // use the bar without checking it again.
    void SetUp() override
    {
        qml.window().resize(500, 600);
        bar = qml.create("ActivityBar { height: 600\n"
                         "  property var views: []; property var tools: []; property int settingsClicks: 0\n"
                         "  onViewRequested: function(viewId) { views = views.concat([viewId]) }\n"
                         "  onToolRequested: function(toolId) { tools = tools.concat([toolId]) }\n"
                         "  onSettingsRequested: settingsClicks += 1\n"
                         "  Item { objectName: \"otherAnchor\"; x: 200; y: 300; width: 120; height: 36 } }");
        ASSERT_TRUE(bar);
        qml.settle(20);
    }

    QQuickItem* button(const char* name) { return childItem(bar, name); }
    static QQuickItem* icon(QQuickItem* b) { return childItem(b, "activityButtonIcon"); }
    // The search goes through the chrome item first, so an item called "fill" elsewhere in the
    // button cannot be picked up instead.
    static QQuickItem* fill(QQuickItem* b) { return childItem(childItem(b, "activityButtonChrome"), "fill"); }
    // The expression is appended to the prefix, so "text.disabled" is evaluated as
    // Theme.colors.text.disabled.
    QColor role(const char* expression) { return toColor(qml.evaluate(QByteArray("Theme.colors.") + expression)); }
    // A Qt Quick popup is a QObject but not an item, so menus are found through the object tree
    // and not with childItem.
    QObject* menu() { return bar->findChild<QObject*>(u"mediaToolsMenu"_s); }
    QObject* submenu(const char* name) { return bar->findChild<QObject*>(QLatin1String(name)); }
    // The result stays null when the menu has no such row or the call by name fails.
    QQuickItem* menuRow(QObject* m, int index)
    {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(m, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }
    // This turns true once the enter transition has ended, while "visible" stays true until the
    // exit transition has ended. Tests wait for the first before using rows and for the second to
    // go false before moving on.
    bool opened(QObject* popup) { return popup->property("opened").toBool(); }
    QStringList views() const { return bar->property("views").toStringList(); }
    QStringList tools() const { return bar->property("tools").toStringList(); }

    QQuickItem* bar = nullptr;
};

// The order is the order from top to bottom, and both the stacking test and the click test depend
// on it. The settings button is left out because it sits at the bottom edge and has its own
// signal.
const char* const kButtons[] = { "chartActivityButton", "chartLibraryActivityButton", "exportActivityButton",
    "didadeActivityButton", "toolsActivityButton" };

} // namespace

TEST_F(ActivityBarTest, ButtonsStackFromTheTopWithTheChartIconOnTheHeaderLine)
{
    EXPECT_DOUBLE_EQ(bar->width(), 48);
    const QColor surface = toColor(qml.evaluate("Theme.chromeSurfaceColor(Theme.colors.background.activityBar, false)"));
    EXPECT_EQ(toColor(bar->property("color")), surface);
    // The running sum is the expected top of the next button: 0, 38, 86, 134, 182. A gap or an
    // overlap between two buttons shows up at the lower one.
    double y = 0;
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        QQuickItem* b = button(name);
        ASSERT_TRUE(b);
        EXPECT_DOUBLE_EQ(b->mapToItem(bar, QPointF()).y(), y);
        EXPECT_DOUBLE_EQ(b->width(), 48);
        // This compares pointers, not text, which works because name is read from the same array.
        EXPECT_DOUBLE_EQ(b->height(), name == kButtons[0] ? 38 : 48);
        y += b->height();
        // A 22 px icon centred in the button, its highlight a 33 x 32 pill around it.
        QQuickItem* i = icon(b);
        EXPECT_DOUBLE_EQ(i->width(), 22);
        EXPECT_DOUBLE_EQ(i->height(), 22);
        // The point (11, 11) is the middle of the 22 px icon. It has to land at x 24, half of 48,
        // and at y 19 in the first button or 24 in the others.
        const QPointF centre = i->mapToItem(b, QPointF(11, 11));
        EXPECT_DOUBLE_EQ(centre.x(), 24);
        EXPECT_DOUBLE_EQ(centre.y(), b->height() / 2);
        EXPECT_EQ(i->property("sourceSize").toSize(), QSize(22, 22));
        EXPECT_DOUBLE_EQ(fill(b)->width(), 33);
        EXPECT_DOUBLE_EQ(fill(b)->height(), 32);
        EXPECT_EQ(fill(b)->mapToItem(b, QPointF(16.5, 16)), centre);
    }
    EXPECT_DOUBLE_EQ(icon(button("chartActivityButton"))->mapToItem(bar, QPointF(11, 11)).y(), 19);
    QQuickItem* settings = button("settingsActivityButton");
    EXPECT_DOUBLE_EQ(settings->mapToItem(bar, QPointF()).y() + settings->height(), 600);
    EXPECT_EQ(vorlane::test::accessibleName(button("chartActivityButton")), u"Chart"_s);
    EXPECT_EQ(vorlane::test::accessibleName(settings), u"View settings"_s);
    EXPECT_TRUE(button("chartLibraryActivityButton")->property("activeFocusOnTab").toBool());
}

TEST_F(ActivityBarTest, IconsTakeTheFirstTintThatHoldsAndTheFilledFormOnlyWhileSelected)
{
    // No view has been set yet, so the checks that follow also fix the starting state: the chart
    // view is the active one.
    QQuickItem* chart = button("chartActivityButton");
    QQuickItem* library = button("chartLibraryActivityButton");
    QQuickItem* exportButton = button("exportActivityButton");
    EXPECT_TRUE(icon(chart)->property("source").toString().endsWith(u"icons/file-fill.svg"_s));
    EXPECT_EQ(toColor(icon(chart)->property("color")), role("activityIcon.active"));
    EXPECT_EQ(toColor(fill(chart)->property("color")), toColor(qml.evaluate("Theme.chromeStateColors.selected")));
    EXPECT_TRUE(icon(library)->property("source").toString().endsWith(u"icons/chart-library.svg"_s));
    EXPECT_EQ(toColor(icon(library)->property("color")), role("activityIcon.idle"));
    qml.hover(library);
    EXPECT_EQ(toColor(icon(library)->property("color")), role("activityIcon.hover"));
    qml.hover(chart);
    EXPECT_EQ(toColor(icon(chart)->property("color")), role("activityIcon.active")) << "selected before hovered";
    qml.leave();

    // The export view still active while no chart is open: filled, disabled colour, no highlight.
    bar->setProperty("activeView", u"export"_s);
    bar->setProperty("documentAvailable", false);
    qml.settle();
    EXPECT_FALSE(exportButton->isEnabled());
    // The icon's form and its tint are decided separately: the active view keeps the filled form,
    // while the disabled colour wins over the selected one. With the hover check above, the order
    // of the tints is disabled, selected, hovered, idle.
    EXPECT_TRUE(icon(exportButton)->property("source").toString().endsWith(u"icons/export-fill.svg"_s));
    EXPECT_EQ(toColor(icon(exportButton)->property("color")), role("text.disabled"));
    EXPECT_EQ(toColor(fill(exportButton)->property("color")).alpha(), 0);

    // A view no button carries selects none.
    for (const char* view : { "", "settings", "Chart" }) {
        // "Chart" differs from the id "chart" in its case alone, so this also fixes that ids are
        // compared exactly.
        bar->setProperty("activeView", QString::fromLatin1(view));
        qml.settle();
        for (const char* name : kButtons) {
            EXPECT_FALSE(button(name)->property("selected").toBool()) << view << " " << name;
            EXPECT_FALSE(icon(button(name))->property("source").toString().contains(u"-fill"_s)) << view << name;
        }
    }
}

TEST_F(ActivityBarTest, EveryClickAsksForItsViewAndTheToolsButtonOpensNoMenu)
{
    for (const char* name : kButtons)
        qml.click(button(name));
    qml.click(button("chartActivityButton")); // the selected one again
    // Five buttons and one repeated click give six ids. The repeat shows that clicking a button
    // again still sends its request, and the fourth id is "network" although the button's object
    // name says otherwise.
    EXPECT_EQ(views(),
        (QStringList { u"chart"_s, u"library"_s, u"export"_s, u"network"_s, u"tools"_s, u"chart"_s }));
    EXPECT_FALSE(menu()->property("visible").toBool());
    EXPECT_FALSE(bar->property("toolsMenuActive").toBool());
    qml.click(button("settingsActivityButton"));
    EXPECT_EQ(bar->property("settingsClicks").toInt(), 1);
    EXPECT_EQ(views().size(), 6);
}

TEST_F(ActivityBarTest, TheToolsMenuOpensBesideItsAnchorAndSendsPrefixedToolIds)
{
    // Beside the tools button without an anchor, beside the given item with one.
    QQuickItem* toolsButton = button("toolsActivityButton");
    QQuickItem* other = childItem(bar, "otherAnchor");
    // The cast gives both list elements the same type, without which the braced list has no
    // deducible element type.
    for (QQuickItem* anchor : { static_cast<QQuickItem*>(nullptr), other }) {
        QQuickItem* expected = anchor ? anchor : toolsButton;
        QMetaObject::invokeMethod(bar, "showMediaToolsMenu", Q_ARG(QVariant, QVariant::fromValue(anchor)));
        ASSERT_TRUE(vorlane::test::placedPopup(menu()));
        EXPECT_TRUE(bar->property("toolsMenuActive").toBool());
        // The background's parent is the item that the popup places, so its origin is the menu's
        // top-left corner. Both corners are mapped to the scene because the two items need not
        // share a parent.
        QQuickItem* popupItem = menu()->property("background").value<QQuickItem*>()->parentItem();
        const QPointF topLeft = popupItem->mapToScene(QPointF());
        // This is the anchor's top-right corner. For the second anchor it is (320, 300) within the
        // bar, from x 200 plus width 120.
        const QPointF beside = expected->mapToScene(QPointF(expected->width(), 0));
        EXPECT_NEAR(topLeft.x(), beside.x(), 0.5);
        EXPECT_NEAR(topLeft.y(), beside.y(), 0.5);
        QMetaObject::invokeMethod(menu(), "close");
        EXPECT_FALSE(bar->property("toolsMenuActive").toBool()) << "false when the fade starts";
        ASSERT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }, 5000));
    }

    // Each entry, in menu order, through the pointer.
    const struct {
        // The expected ids at the end follow the order of this table, so a new menu entry needs a
        // row here and an id there.
        const char* submenu;
        int index;
    } entries[] = { { "mediaToolsAudioMenu", 0 }, { "mediaToolsAudioMenu", 1 }, { "mediaToolsAudioMenu", 2 },
        { "mediaToolsVideoMenu", 0 }, { "mediaToolsVideoMenu", 1 }, { "mediaToolsVideoMenu", 2 },
        { "mediaToolsVideoMenu", 3 } };
    for (const auto& entry : entries) {
        QMetaObject::invokeMethod(bar, "showMediaToolsMenu", Q_ARG(QVariant, QVariant()));
        ASSERT_TRUE(qml.waitUntil([&] { return opened(menu()); }, 5000));
        QObject* sub = submenu(entry.submenu);
        // The audio submenu hangs on the first row of the main menu and the video submenu on the
        // second.
        QQuickItem* opener = menuEntry(menu(), QByteArray(entry.submenu) == "mediaToolsAudioMenu" ? 0 : 1);
        ASSERT_NE(opener, nullptr) << entry.submenu;
        qml.hover(opener);
        ASSERT_TRUE(qml.waitUntil([&] { return opened(sub); }, 5000)) << entry.submenu;
        QQuickItem* tool = menuEntry(sub, entry.index);
        ASSERT_NE(tool, nullptr) << entry.submenu << " " << entry.index;
        qml.click(tool);
        // Choosing a tool in a submenu has to close the main menu too, and the next pass opens it
        // again from the closed state.
        ASSERT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }, 5000));
    }
    EXPECT_EQ(tools(),
        (QStringList { u"media.prependTrack"_s, u"media.balanceVolume"_s, u"media.convertTrack"_s,
            u"media.prependPv"_s, u"media.alignPvToAudio"_s, u"media.compressVideo"_s, u"media.batchCompress"_s }));
}

TEST_F(ActivityBarTest, WithoutAChartTheEntriesAreDisabledAndWithoutToolsTheMenuIsGone)
{
    bar->setProperty("documentAvailable", false);
    qml.settle();
    QMetaObject::invokeMethod(bar, "showMediaToolsMenu", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(qml.waitUntil([&] { return opened(menu()); }, 5000));
    EXPECT_TRUE(menuRow(menu(), 0)->isEnabled()) << "the submenus can still be browsed";
    EXPECT_TRUE(menuRow(menu(), 1)->isEnabled());
    for (const char* name : { "mediaToolsAudioMenu", "mediaToolsVideoMenu" }) {
        QObject* sub = submenu(name);
        for (int i = 0; i < sub->property("count").toInt(); ++i)
            EXPECT_FALSE(menuRow(sub, i)->isEnabled()) << name << i;
    }

    // Turning the tools off closes the open menu and disables the button and the submenus.
    bar->setProperty("toolsAvailable", false);
    // The flag is read straight after the property is set, without waiting: it drops at once,
    // while the menu itself may still be fading out.
    EXPECT_FALSE(bar->property("toolsMenuActive").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }, 5000));
    EXPECT_FALSE(button("toolsActivityButton")->isEnabled());
    EXPECT_FALSE(submenu("mediaToolsAudioMenu")->property("enabled").toBool());
    EXPECT_FALSE(submenu("mediaToolsVideoMenu")->property("enabled").toBool());
    QMetaObject::invokeMethod(bar, "showMediaToolsMenu", Q_ARG(QVariant, QVariant()));
    // The pause gives a menu that wrongly opened the time to become visible before the check.
    qml.settle(100);
    EXPECT_FALSE(menu()->property("visible").toBool());
    qml.click(button("toolsActivityButton"));
    EXPECT_TRUE(views().isEmpty());
}
