/*
 * Drives the whole sidebar, docked and as a drawer, in the standard and the classic mode, and
 * checks where each request leads. Requests enter through activateView, the header tabs or
 * showMediaToolsMenu. Their effects show up in the view state, the stored settings and the page
 * host's call list. Leaving the export page may be answered inside the call or later, so the
 * sidebar keeps a pending target until the host announces the result. Settings that choose the
 * mode are set before the sidebar is created, and a test that builds several sidebars deletes each
 * one before the next.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"
#include "sidebar/RecordingPageHost.h"

#include "ChartSession.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickWindow>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Difficulties 2 and 5 exist in this chart, and they are the numbers the tests open as
// "difficulty:2" and "difficulty:5".
const QString chart = u"&title=Song\n&lv_2=4\n&inote_2=1,\nE\n&lv_5=12\n&inote_5=2,\nE\n"_s;

// The sidebar over the real document model, command service, view state and
// workbench settings (stored in the test's private configuration folder), with
// a page host that answers a departure inside the call, later, or not at all.
class SidebarNavigationTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(420, 700);
        // The snippet in create refers to testSettings by name, so the context property must exist
        // before a sidebar is created.
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        // The tests start from the standard mode, unfolded and 240 wide. A test that needs the
        // classic mode or a folded sidebar changes the setting before it calls create.
        settings.setEfficientSidebarEnabled(false);
        settings.setSidebarWidth(240);
        settings.setSidebarVisible(true);
        path = document.writeChart(u"song/maidata.txt"_s, chart);
        ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
    }

    // The docked sidebar is 288 wide, which is the 48 of the activity bar plus an expanded content
    // width of 240. The drawer variant passes 0 as its expanded width.
    void create(bool compact)
    {
        holder = qml.create("Item { width: 400; height: 680\n"
                            "  property alias state: state\n"
                            "  property alias pages: pages\n"
                            "  property alias sidebar: sidebar\n"
                            "  ViewState { id: state }\n"
            + QByteArray(vorlane::test::kRecordingPageHost)
            + "Sidebar { id: sidebar; width: 288; height: 680; viewState: state; documentSession: testDocument\n"
              "  preferences: testSettings; commands: testCommands; pages: pages; compact: "
            + QByteArray(compact ? "true" : "false") + "\n  expandedContentWidth: " + QByteArray(compact ? "0" : "240")
            + " } }");
        ASSERT_TRUE(holder);
        state = holder->property("state").value<QObject*>();
        pages = holder->property("pages").value<QObject*>();
        sidebar = holder->property("sidebar").value<QQuickItem*>();
        // The stored visibility is copied into the fresh view state by hand, so a sidebar created
        // after setSidebarVisible(false) starts folded.
        state->setProperty("sidebarVisible", settings.sidebarVisible());
        qml.settle(20);
    }

    void request(const char* view)
    {
        // Untyped parameters of a QML function are QVariant to the meta-object system, so the
        // argument has to be wrapped as one for the method to be found.
        QMetaObject::invokeMethod(sidebar, "activateView", Q_ARG(QVariant, QString::fromLatin1(view)));
    }
    QStringList calls() const { return pages->property("calls").toStringList(); }
    void clearCalls() { pages->setProperty("calls", QVariantList()); }
    QString view() const { return state->property("activeSidebarView").toString(); }
    QString activeKey() const { return state->property("activeEditorKey").toString(); }
    // Reads the preferences document instead of asking the settings object, so it shows what was
    // really stored. A missing section or key reads as false.
    static bool storedVisible()
    {
        return vorlane::app_preferences::readPreferencesDocument()
            .value("ui"_L1)
            .toObject()
            .value("sidebar_visible"_L1)
            .toBool();
    }

    // The order of these members matters: the reference below binds to a member of the session,
    // which must be constructed first.
    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    vorlane::ui::WorkbenchSettings settings;
    QString path;
    // Owns the objects the three pointers below refer to. Deleting it leaves them dangling until
    // the next create sets them again.
    QQuickItem* holder = nullptr;
    QObject* state = nullptr;
    QObject* pages = nullptr;
    QQuickItem* sidebar = nullptr;
};

} // namespace

TEST_F(SidebarNavigationTest, TheActiveViewAgainFoldsTheDockedSidebarAndOnlyClosesTheDrawer)
{
    create(false);
    ASSERT_EQ(view(), u"chart"_s);
    // The view is already "chart", so this counts as a repeated request and folds. The next one
    // finds the sidebar folded and unfolds it, with the view unchanged.
    request("chart");
    EXPECT_FALSE(state->property("sidebarVisible").toBool());
    EXPECT_FALSE(settings.sidebarVisible());
    EXPECT_FALSE(storedVisible()) << "stored as ui.sidebar_visible";
    EXPECT_TRUE(childItem(sidebar, "sidebarActivityBar")->isVisible()) << "the bar stays while folded";
    request("chart");
    EXPECT_TRUE(state->property("sidebarVisible").toBool());
    EXPECT_TRUE(storedVisible());

    // A request for another view unfolds a folded sidebar.
    request("chart");
    ASSERT_FALSE(settings.sidebarVisible());
    request("network");
    EXPECT_EQ(view(), u"network"_s);
    EXPECT_TRUE(settings.sidebarVisible());
    delete holder;

    // In the drawer the same request closes the drawer and stores nothing.
    create(true);
    const QString file = vorlane::app_preferences::preferencesFilePath();
    // The file time is the witness that nothing was written. The short sleep that follows makes
    // sure a later write would get a different time.
    const QDateTime before = QFileInfo(file).lastModified();
    QThread::msleep(20);
    state->setProperty("compactPanel", u"sidebar"_s);
    // The new view state starts at "chart" again, so this first request only switches the view.
    // The second one is the repeat that closes the drawer.
    request("network");
    EXPECT_EQ(view(), u"network"_s);
    request("network");
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
    EXPECT_EQ(view(), u"network"_s);
    // Only compactPanel was cleared. The visibility flag still has the value true that the docked
    // part stored with its last request.
    EXPECT_TRUE(state->property("sidebarVisible").toBool());
    EXPECT_EQ(QFileInfo(file).lastModified(), before) << "the drawer sidebar writes no visibility";
}

TEST_F(SidebarNavigationTest, ChartAndLibraryRequestsLeaveTheExportPageFirst)
{
    create(false);
    // Makes difficulty 5 the last chart editor, which is the one a chart request has to bring back
    // in each round below.
    QMetaObject::invokeMethod(state, "openDifficultyEditor", Q_ARG(QVariant, 5));
    ASSERT_EQ(activeKey(), u"difficulty:5"_s);

    // The answer is handed to the host as leaveAnswer. leftInsideTheCall expects the editor to be
    // active on return, and rejectLater chooses how a delayed answer turns out.
    struct Case {
        const char* answer;
        bool leftInsideTheCall;
        bool rejectLater;
    };
    for (const Case c : { Case { "left", true, false }, Case { "later", false, false }, Case { "later", false, true },
             Case { "refuse", false, false } }) {
        SCOPED_TRACE(std::string(c.answer) + (c.rejectLater ? " rejected" : ""));
        // The export page in front, opened from the export view.
        request("export");
        ASSERT_EQ(pages->property("activePageId").toString(), u"export"_s);
        EXPECT_EQ(calls(), (QStringList { u"rememberEditorReturnTarget difficulty:5"_s, u"openVideoExportPage"_s }));
        // A chart-sharing page is the active editor; the difficulty was the last chart editor.
        QMetaObject::invokeMethod(state, "confirmApplicationEditor", Q_ARG(QVariant, u"net-download"_s));
        ASSERT_EQ(activeKey(), u"net-download"_s);
        pages->setProperty("leaveAnswer", QString::fromLatin1(c.answer));
        clearCalls();

        request("chart");
        // The remembered key is difficulty:5 and not net-download, so the sidebar records the last
        // chart editor rather than the active one, and does so before it asks to leave.
        EXPECT_EQ(calls(), (QStringList { u"rememberEditorReturnTarget difficulty:5"_s, u"leaveOverlayPage"_s }));
        EXPECT_EQ(view(), u"chart"_s) << "the view is set at once";
        if (c.leftInsideTheCall) {
            EXPECT_EQ(activeKey(), u"difficulty:5"_s) << "active when the call returns";
        } else if (QByteArray(c.answer) == "later") {
            // The target waits here until the host emits overlayPageLeft, which activates it, or
            // navigationRejected, which drops it.
            EXPECT_EQ(sidebar->property("pendingChartEditor").toString(), u"difficulty:5"_s);
            EXPECT_EQ(activeKey(), u"net-download"_s);
            // A library request while the departure is still waiting changes nothing.
            clearCalls();
            request("library");
            // The host records a leave request even when it turns it down because of
            // navigationPending. An empty list therefore means that the sidebar held the library
            // request back itself.
            EXPECT_TRUE(calls().isEmpty());
            EXPECT_EQ(view(), u"chart"_s);
            EXPECT_FALSE(sidebar->property("pendingLibrary").toBool());
            // The argument says whether the page was left. With rejectLater false the host gets
            // true, clears activePageId and emits overlayPageLeft. With true it gets false and
            // emits navigationRejected.
            QMetaObject::invokeMethod(pages, "answerLater", Q_ARG(QVariant, !c.rejectLater));
            EXPECT_EQ(activeKey(), c.rejectLater ? u"net-download"_s : u"difficulty:5"_s);
        } else {
            EXPECT_EQ(activeKey(), u"net-download"_s) << "refused: nothing is activated";
            // A refused departure leaves the export page standing, so it is taken away by hand
            // before the library part below.
            pages->setProperty("activePageId", QString());
        }
        // Whatever the answer was, no target may survive the round, or a later departure would
        // activate an outdated one.
        EXPECT_EQ(sidebar->property("pendingChartEditor").toString(), QString());
        EXPECT_FALSE(sidebar->property("pendingLibrary").toBool());
        // Two outcomes leave net-download active. Opening the difficulty again gives the next
        // round the same starting point and the same remembered key.
        QMetaObject::invokeMethod(state, "openDifficultyEditor", Q_ARG(QVariant, 5));
        clearCalls();
    }

    // The library follows only once the page was left.
    pages->setProperty("leaveAnswer", u"later"_s);
    request("export");
    clearCalls();
    request("library");
    EXPECT_EQ(calls(), QStringList { u"leaveOverlayPage"_s });
    EXPECT_TRUE(sidebar->property("pendingLibrary").toBool());
    // Unlike a chart request, which sets its view at once, a library request keeps the old view
    // until the host confirms the departure.
    EXPECT_EQ(view(), u"export"_s);
    QMetaObject::invokeMethod(pages, "answerLater", Q_ARG(QVariant, true));
    EXPECT_EQ(view(), u"library"_s);
    EXPECT_FALSE(sidebar->property("pendingLibrary").toBool());
    EXPECT_EQ(activeKey(), u"difficulty:5"_s) << "an active difficulty editor stays";

    // A stray announcement with nothing pending does nothing.
    QMetaObject::invokeMethod(state, "openMetadataEditor");
    QMetaObject::invokeMethod(pages, "overlayPageLeft");
    EXPECT_EQ(view(), u"library"_s);
    EXPECT_EQ(activeKey(), u"metadata"_s);
}

TEST_F(SidebarNavigationTest, RepeatedRequestsFollowThePageInFront)
{
    create(false);
    QMetaObject::invokeMethod(state, "openDifficultyEditor", Q_ARG(QVariant, 2));
    // "export" with the view already "export" but the page not in front opens it again.
    state->setProperty("activeSidebarView", u"export"_s);
    request("export");
    EXPECT_TRUE(settings.sidebarVisible());
    EXPECT_EQ(calls(), (QStringList { u"rememberEditorReturnTarget difficulty:2"_s, u"openVideoExportPage"_s }));
    // Now it is in front: the same request folds, and the page stays.
    request("export");
    // Folding depends on both the view and the page in front. Only the sidebar is hidden, and the
    // host's page id stays as it was.
    EXPECT_FALSE(settings.sidebarVisible());
    EXPECT_EQ(pages->property("activePageId").toString(), u"export"_s);
    request("export");
    ASSERT_TRUE(settings.sidebarVisible());

    // A chart-sharing editor in front: "chart" brings back the last chart editor instead of folding.
    pages->setProperty("activePageId", QString());
    state->setProperty("activeSidebarView", u"chart"_s);
    QMetaObject::invokeMethod(state, "confirmApplicationEditor", Q_ARG(QVariant, u"net-download"_s));
    ASSERT_TRUE(state->property("netEditorActive").toBool());
    // The view is already "chart", which would normally fold the sidebar. The active net editor
    // takes precedence, and the last chart editor, difficulty:2, comes back.
    request("chart");
    EXPECT_TRUE(settings.sidebarVisible());
    EXPECT_EQ(activeKey(), u"difficulty:2"_s);

    // Without a chart "export" only switches the view.
    document.model->closeDocument();
    qml.settle();
    clearCalls();
    request("export");
    request("tools");
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(view(), u"tools"_s);
}

TEST_F(SidebarNavigationTest, PagesSlideInsteadOfSqueezingAndAnUnknownViewShowsAnEmptyPanel)
{
    create(false);
    QQuickItem* pageHost = childItem(sidebar, "sidebarPageHost");
    QQuickItem* panel = childItem(sidebar, "sidebarPanel");
    EXPECT_DOUBLE_EQ(panel->width(), 240);
    EXPECT_DOUBLE_EQ(pageHost->width(), 240);
    // With 48 for the activity bar the panel is 100 wide. The pages stay 240 wide, so the right
    // alignment puts their x at 100 - 240 = -140 and the panel shows their right part.
    sidebar->setWidth(48 + 100); // half way through the fold
    qml.settle();
    EXPECT_DOUBLE_EQ(pageHost->width(), 240) << "the pages keep their expanded width";
    EXPECT_DOUBLE_EQ(pageHost->x() + pageHost->width(), panel->width()) << "aligned to the panel's right edge";
    // Leaves a panel of 0.4 pixels, which is under the limit of half a pixel.
    sidebar->setWidth(48.4);
    qml.settle();
    EXPECT_FALSE(panel->isVisible()) << "a panel of half a pixel or less is hidden";
    // The panel is now 300 wide, more than the expanded width of 240, so the pages grow with it
    // instead of leaving a gap.
    sidebar->setWidth(48 + 300);
    qml.settle();
    EXPECT_DOUBLE_EQ(pageHost->width(), 300);

    state->setProperty("activeSidebarView", u"elsewhere"_s);
    qml.settle();
    for (const char* page : { "chartSidebar", "exportSidebar", "networkSidebar", "toolsSidebar", "efficientSidebar",
             "sidebarLibraryHost" })
        EXPECT_FALSE(childItem(sidebar, page)->isVisible()) << page;
    // With no page to show, the corner source falls back to that of the chart page.
    EXPECT_EQ(sidebar->property("cornerSourceItem").value<QQuickItem*>(),
        childItem(sidebar, "chartSidebar")->property("cornerSourceItem").value<QQuickItem*>());
}

TEST_F(SidebarNavigationTest, ClassicModeShowsOneColumnUnderTheMenuAndLibrarySwitch)
{
    // Set before create, so the sidebar comes up in the classic mode rather than switching to it.
    settings.setEfficientSidebarEnabled(true);
    create(false);
    QQuickItem* column = childItem(sidebar, "efficientSidebar");
    QQuickItem* header = childItem(sidebar, "efficientHeader");
    EXPECT_DOUBLE_EQ(sidebar->property("activityBarWidth").toDouble(), 0);
    EXPECT_FALSE(childItem(sidebar, "sidebarActivityBar")->isVisible());
    EXPECT_DOUBLE_EQ(header->height(), 42);
    EXPECT_TRUE(column->isVisible());
    // The column starts exactly where the 42 pixel header ends.
    EXPECT_DOUBLE_EQ(column->mapToItem(sidebar, QPointF()).y(), 42);
    EXPECT_EQ(sidebar->property("cornerSourceItem").value<QQuickItem*>(), header);
    EXPECT_EQ(sidebar->property("navigationItem").value<QQuickItem*>(), column);
    // One column stands in for the export, network and tools views in this mode, so changing
    // between them must not hide it.
    for (const char* view : { "export", "network", "tools" }) {
        state->setProperty("activeSidebarView", QString::fromLatin1(view));
        EXPECT_TRUE(column->isVisible()) << view;
    }

    QQuickItem* libraryTab = childItem(header, "efficientLibraryTab");
    QQuickItem* menuTab = childItem(header, "efficientMenuTab");
    ASSERT_TRUE(libraryTab && menuTab);
    EXPECT_EQ(menuTab->property("text").toString(), u"Menu"_s);
    qml.click(libraryTab);
    EXPECT_EQ(view(), u"library"_s);
    EXPECT_FALSE(column->isVisible());
    EXPECT_TRUE(childItem(sidebar, "sidebarLibraryHost")->isVisible());
    // Through activateView a repeated view would fold the docked sidebar. The tab must not do
    // that, which the visibility check below confirms.
    qml.click(libraryTab);
    EXPECT_EQ(view(), u"library"_s) << "never a repeated request in the classic mode";
    EXPECT_TRUE(settings.sidebarVisible());

    // The menu tab goes straight to the column: no departure, no editor change.
    pages->setProperty("activePageId", u"export"_s);
    QMetaObject::invokeMethod(state, "openMetadataEditor");
    clearCalls();
    qml.click(menuTab);
    EXPECT_EQ(view(), u"chart"_s);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(activeKey(), u"metadata"_s);
}

TEST_F(SidebarNavigationTest, MediaToolsOpenBesideTheToolsRowInTheClassicModeAndAsThePageOtherwise)
{
    qml.window().resize(1000, 700); // room for the menu right of the row
    settings.setEfficientSidebarEnabled(true);
    create(false);
    // The column with the Tools row is hidden in the library view, so the method has to bring the
    // column back before it has a row to place the menu at.
    state->setProperty("activeSidebarView", u"library"_s);
    qml.settle();
    QQuickItem* bar = childItem(sidebar, "sidebarActivityBar");
    // A Qt Quick popup is a QObject and not an item, so it is looked up through the object tree
    // instead of the item tree.
    QObject* menu = bar->findChild<QObject*>(u"mediaToolsMenu"_s);
    QMetaObject::invokeMethod(sidebar, "showMediaToolsMenu");
    EXPECT_EQ(view(), u"chart"_s);
    EXPECT_FALSE(menu->property("visible").toBool()) << "the menu waits for the next turn";
    ASSERT_TRUE(vorlane::test::placedPopup(menu));
    QQuickItem* toolsRow = childItem(sidebar, "efficientToolsRow");
    // The top right corner of the row in scene coordinates, where the menu's top left corner has
    // to be, within one pixel.
    const QPointF rowCorner = toolsRow->mapToScene(QPointF(toolsRow->width(), 0));
    // The popup itself has no scene position. The parent of its content item is the item that is
    // actually placed in the window.
    QQuickItem* popupItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
    EXPECT_NEAR(popupItem->mapToScene(QPointF()).x(), rowCorner.x(), 1);
    EXPECT_NEAR(popupItem->mapToScene(QPointF()).y(), rowCorner.y(), 1);
    EXPECT_TRUE(sidebar->property("popupActive").toBool());
    EXPECT_TRUE(toolsRow->property("selected").toBool()) << "the row shows the open menu";
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(sidebar->property("popupActive").toBool());
    EXPECT_FALSE(toolsRow->property("selected").toBool());
    delete holder;

    // Standard mode: the tools page, unfolded, and no menu.
    settings.setEfficientSidebarEnabled(false);
    // Starts folded, so the check for visibility below proves that the method unfolds the sidebar
    // and does not merely find it open.
    settings.setSidebarVisible(false);
    create(false);
    QMetaObject::invokeMethod(sidebar, "showMediaToolsMenu");
    // The classic mode opens its menu a turn later, so the test waits before it concludes that no
    // menu appears here.
    qml.settle(50);
    EXPECT_EQ(view(), u"tools"_s);
    EXPECT_TRUE(settings.sidebarVisible());
    EXPECT_TRUE(childItem(sidebar, "toolsSidebar")->isVisible());
    EXPECT_FALSE(childItem(sidebar, "sidebarActivityBar")
                     ->findChild<QObject*>(u"mediaToolsMenu"_s)
                     ->property("visible")
                     .toBool());
}

TEST_F(SidebarNavigationTest, HiddenPagesWaitForTheSettledWorkbenchWhileAShownPageIsMadeAtOnce)
{
    // A window that stages its start, as the editor's does.
    std::unique_ptr<QObject> window(qml.createObject(
        "Window { width: 420; height: 700; visible: true\n"
        "  property bool workbenchSettled: false\n"
        "  property alias state: state\n  property alias sidebar: sidebar\n  property alias layer: layer\n"
        "  ViewState { id: state }\n"
        + QByteArray(vorlane::test::kRecordingPageHost)
        + "Sidebar { id: sidebar; width: 288; height: 680; viewState: state; documentSession: testDocument\n"
          "  preferences: testSettings; commands: testCommands; pages: pages; expandedContentWidth: 240 }\n"
          "CompactPanelLayer { id: layer; anchors.fill: parent; viewState: state; documentSession: testDocument\n"
          "  preferences: testSettings; commands: testCommands; pages: pages; peekEnabled: true } }"));
    ASSERT_TRUE(window);
    QObject* viewState = window->property("state").value<QObject*>();
    auto* bar = window->property("sidebar").value<QQuickItem*>();
    auto* layer = window->property("layer").value<QQuickItem*>();
    const char* const pageNames[] = { "chartSidebar", "efficientSidebar", "networkSidebar", "toolsSidebar",
        "exportSidebar" };
    // Reads the sidebar's property of that name, which is null as long as the page has not been
    // made. That makes it a test for existence as well as access.
    auto page = [&](const char* name) { return bar->property(name).value<QQuickItem*>(); };
    // The names come in the order of pageNames and not in the order of creation, so the expected
    // lists below follow the array.
    auto made = [&] {
        QStringList names;
        for (const char* name : pageNames) {
            if (page(name))
                names << QString::fromLatin1(name);
        }
        return names;
    };
    // Gives pages that do not wait for workbenchSettled the time to appear, which would make the
    // check below fail.
    qml.settle(100);
    EXPECT_EQ(made(), QStringList { u"chartSidebar"_s }) << "only the page in front";
    ASSERT_TRUE(page("chartSidebar")->isVisible());
    EXPECT_EQ(bar->property("cornerSourceItem").value<QQuickItem*>(),
        page("chartSidebar")->property("cornerSourceItem").value<QQuickItem*>());
    // The drawer layer holds back too: neither its sidebar nor a library host exists before the
    // drawer is first opened.
    EXPECT_EQ(layer->property("compactSidebar").value<QQuickItem*>(), nullptr);
    EXPECT_EQ(layer->property("libraryHost").value<QQuickItem*>(), nullptr);
    EXPECT_FALSE(layer->property("hasBlockingPopup").toBool());

    // Asked for, a page is there within the same call.
    viewState->setProperty("activeSidebarView", u"tools"_s);
    ASSERT_TRUE(page("toolsSidebar"));
    EXPECT_TRUE(page("toolsSidebar")->isVisible());
    EXPECT_FALSE(page("chartSidebar")->isVisible());
    EXPECT_EQ(bar->property("cornerSourceItem").value<QQuickItem*>(),
        page("toolsSidebar")->property("cornerSourceItem").value<QQuickItem*>());
    QMetaObject::invokeMethod(layer, "openPeek", Q_ARG(QVariant, false));
    auto* drawerSidebar = layer->property("compactSidebar").value<QQuickItem*>();
    ASSERT_TRUE(drawerSidebar) << "the drawer's sidebar comes with the drawer";
    EXPECT_EQ(drawerSidebar->parentItem()->objectName(), u"compactDrawerContent"_s);
    // The layer hands out the library host of its own sidebar, which is why it was null before the
    // drawer existed.
    EXPECT_EQ(layer->property("libraryHost").value<QQuickItem*>(),
        drawerSidebar->property("libraryHost").value<QQuickItem*>());
    EXPECT_TRUE(qml.waitUntil([&] { return layer->findChild<QObject*>(u"compactDrawer"_s)->property("opened").toBool(); }));
    // Opening the drawer must not make further pages in the docked sidebar, and the chart page
    // stays made although it is hidden.
    EXPECT_EQ(made(), (QStringList { u"chartSidebar"_s, u"toolsSidebar"_s }));

    // Once the workbench has settled the rest comes between frames, hidden.
    window->setProperty("workbenchSettled", true);
    // Five is the number of entries in pageNames. On a timeout the message lists the pages that
    // were made so far.
    ASSERT_TRUE(qml.waitUntil([&] { return made().size() == 5; }, 10000)) << made().join(u' ').toStdString();
    for (const char* name : { "efficientSidebar", "networkSidebar", "exportSidebar", "chartSidebar" })
        EXPECT_FALSE(page(name)->isVisible()) << name;
    // Making the remaining pages must not change which one is shown.
    EXPECT_TRUE(page("toolsSidebar")->isVisible());
}

TEST_F(SidebarNavigationTest, DockedSurfacesTakeTheWindowMaterialAndTheDrawerShowsItsCard)
{
    // A window whose native material is in use, so chrome surfaces differ from plain ones.
    QObject* chrome = qml.createObject("QtObject { property bool nativeMaterialAvailable: true }");
    qml.theme()->setProperty("windowChrome", QVariant::fromValue(chrome));
    ASSERT_TRUE(qml.theme()->property("nativeMaterialActive").toBool());

    // Compares a property with a QML expression according to what the property holds: a flag, a
    // map of state colours or a single colour. For a map the key is appended to the expression, as
    // in "Theme.colors.popupState.hover".
    const auto same = [&](const QVariant& shown, const QByteArray& expected) {
        if (shown.metaType().id() == QMetaType::Bool)
            return shown.toBool() == qml.evaluate(expected).toBool();
        // A value that is not a map converts to an empty one, and it then falls through to the
        // plain colour comparison at the end.
        const QVariantMap states = shown.toMap();
        if (!states.isEmpty()) {
            for (const char* key : { "hover", "pressed", "selected" }) {
                if (toColor(states.value(QLatin1String(key))) != toColor(qml.evaluate(expected + "." + key)))
                    return false;
            }
            return true;
        }
        return toColor(shown) == toColor(qml.evaluate(expected));
    };
    const QByteArray panelChrome = "Theme.chromeSurfaceColor(Theme.colors.background.panel, true)";
    const QByteArray panelSurface = "Theme.surfaceColor(Theme.colors.background.panel)";
    // The docked and drawer columns hold QML expressions that are evaluated at the time of the
    // check. A literal colour name therefore needs its own quotes inside the string.
    const struct {
        bool efficient;
        const char* item;
        const char* property;
        QByteArray docked;
        QByteArray drawer;
    } cases[] = {
        { false, "sidebarActivityBar", "color",
            "Theme.chromeSurfaceColor(Theme.colors.background.activityBar, true)", "\"transparent\"" },
        { false, "sidebarActivityBar", "buttonStateColors", "Theme.chromeStateColors", "Theme.colors.popupState" },
        { false, "sidebarLibraryHost", "color", panelSurface, "\"transparent\"" },
        { false, "chartSidebar", "color", panelSurface, "\"transparent\"" },
        { false, "chartSidebar", "rowStateColors", "Theme.colors.listState", "Theme.colors.popupState" },
        { true, "efficientHeader", "color", panelChrome, "\"transparent\"" },
        { true, "efficientModeSwitch", "nativeMaterialActive", "true", "false" },
        { true, "sidebarLibraryHost", "color", panelChrome, "\"transparent\"" },
        { true, "efficientSidebar", "color", panelChrome, "\"transparent\"" },
        { true, "efficientSidebar", "nativeMaterialActive", "true", "false" },
    };
    for (bool efficient : { false, true }) {
        // The mode has to be set before create. Each of the four combinations gets a new sidebar,
        // and the rows of the other mode are skipped, which leaves five checks per combination.
        settings.setEfficientSidebarEnabled(efficient);
        for (bool compact : { false, true }) {
            create(compact);
            for (const auto& c : cases) {
                if (c.efficient != efficient)
                    continue;
                SCOPED_TRACE(std::string(c.item) + "." + c.property + (efficient ? " classic" : " standard")
                    + (compact ? " drawer" : " docked"));
                QQuickItem* item = childItem(sidebar, c.item);
                ASSERT_TRUE(item);
                EXPECT_TRUE(same(item->property(c.property), compact ? c.drawer : c.docked));
            }
            delete holder;
            // Cleared after the delete so that the fixture does not keep a pointer to a destroyed
            // item once the loops are done.
            holder = nullptr;
        }
    }
    // Detaches the theme from the object made for this test, which ends the native material state.
    qml.theme()->setProperty("windowChrome", QVariant());
}
