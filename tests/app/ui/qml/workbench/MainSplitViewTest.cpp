#include "QmlHarness.h"
#include "WorkbenchStandIns.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QJsonObject>
#include <QQmlContext>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>
#include <limits>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// A window that stages its start, as the editor's does.
const QByteArray kStagedWindow = "Window { visible: true; property bool workbenchSettled: false; width: 1400; height: 800";

// The real split view over the real workbench settings (stored in the test's
// private configuration folder) and a real view state; the page host, the
// timeline and the preferences model are plain objects the test drives.
class MainSplitViewTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(1400, 800);
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        qml.settle();
    }

    QQuickItem* createSplit(const QByteArray& extra = "")
    {
        holder = qml.create(vorlane::test::splitViewScene("Item { width: 1400; height: 800", extra));
        if (!holder)
            return nullptr;
        qml.settle(50);
        return holder->property("split").value<QQuickItem*>();
    }

    QObject* member(const char* name) { return holder->property(name).value<QObject*>(); }
    static QQuickItem* item(QQuickItem* split, const char* name) { return split->property(name).value<QQuickItem*>(); }
    static void call(QObject* target, const char* method, QVariant a = {}, QVariant b = {})
    {
        if (!b.isValid())
            QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, a));
        else
            QMetaObject::invokeMethod(target, method, Q_ARG(QVariant, a), Q_ARG(QVariant, b));
    }
    // Puts a difficulty editor in front, so that the bottom panel takes part.
    void openDifficulty(int id)
    {
        QMetaObject::invokeMethod(member("viewState"), "openDifficultyEditor", Q_ARG(QVariant, id));
        qml.settle(50);
    }
    static double stored(const char* key)
    {
        return vorlane::app_preferences::readPreferencesDocument().value("ui"_L1).toObject().value(
            QLatin1String(key)).toDouble(-1);
    }

    vorlane::ui::WorkbenchSettings settings;
    QQuickItem* holder = nullptr;
};

TEST_F(MainSplitViewTest, PreviewTakesItsStoredShareOfTheWidthOnTheConfiguredSide)
{
    settings.setPreviewWidthRatio(0.5);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QQuickItem* workspace = item(split, "workspaceSplit");
    QQuickItem* previewHost = item(split, "previewHost");
    QQuickItem* column = item(split, "centerSplit");
    const double available = split->property("previewEditorAvailableWidth").toDouble();
    EXPECT_DOUBLE_EQ(available, workspace->width() - 1);
    EXPECT_NEAR(previewHost->width(), available * 0.5, 1);
    EXPECT_GT(previewHost->x(), column->x()) << "the preview starts on the right";

    holder->setWidth(1800);
    qml.settle(50);
    const double wider = split->property("previewEditorAvailableWidth").toDouble();
    EXPECT_GT(wider, available);
    EXPECT_NEAR(previewHost->width(), wider * 0.5, 1) << "the ratio, not the width, is kept";

    member("layoutPreferences")->setProperty("previewOnLeft", true);
    qml.settle(50);
    EXPECT_LT(previewHost->x(), column->x());
    EXPECT_NEAR(previewHost->width(), wider * 0.5, 1);
    member("layoutPreferences")->setProperty("previewOnLeft", false);
    qml.settle(50);
    EXPECT_GT(previewHost->x(), column->x());
}

TEST_F(MainSplitViewTest, PreviewOnTheLeftFromTheStart)
{
    QQuickItem* split = createSplit("Component.onCompleted: {}");
    ASSERT_TRUE(split);
    delete holder;
    // A split view created while the preference already says left.
    holder = qml.create("Item { width: 1400; height: 800\n"
                        "property alias split: split\n"
                        "ViewState { id: viewState }\n"
                        + QByteArray(vorlane::test::kWorkbenchStandIns) +
                        "QtObject { id: prefs; property bool previewOnLeft: true }\n"
                        "Item { id: host }\n"
                        "MainSplitView { id: split; anchors.fill: parent\n"
                        "  backgroundSource: host; compactLibraryHost: host; backgroundOffset: Qt.point(0, 0)\n"
                        "  viewState: viewState; documentSession: null; analysisSession: standInAnalysis\n"
                        "  preferences: testSettings; previewSession: standInPreview; previewSettings: null; commands: null\n"
                        "  timelineSession: timeline; preferencesModel: prefs\n"
                        "  pages: ({ activePageId: \"\", overlayActive: false, exportSession: standInExport }); editorController: null\n"
                        "  editorSync: null; latency: null; net: null; netUpload: null } }");
    ASSERT_TRUE(holder);
    qml.settle(50);
    split = holder->property("split").value<QQuickItem*>();
    EXPECT_LT(item(split, "previewHost")->x(), item(split, "centerSplit")->x());
}

TEST_F(MainSplitViewTest, PersistFunctionsStoreOnlyWhatADragMayStore)
{
    settings.setPreviewWidthRatio(0.5);
    settings.setBottomPanelHeightRatio(0.25);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    openDifficulty(4);
    ASSERT_TRUE(split->property("bottomPanelEffectivelyVisible").toBool());
    const double available = split->property("previewEditorAvailableWidth").toDouble();
    const double column = item(split, "centerSplit")->height();
    QObject* bottomSnap = item(split, "bottomPanelSnap");
    const double minimum = bottomSnap->property("minimumSize").toDouble();
    const double maximum = bottomSnap->property("maximumSize").toDouble();
    ASSERT_GT(maximum, minimum + 40);

    struct Case {
        const char* name;
        const char* function;
        double size;
        double sizeAtPress;
        const char* key;
        double expected; // -1: the stored value stays as it was
    };
    const double mid = minimum + 20;
    const Case cases[] = {
        { "preview inside the bounds", "persistPreviewWidthRatio", available * 0.6, 0, "preview_width_ratio", 0.6 },
        { "preview past the maximum", "persistPreviewWidthRatio", available * 0.95, 0, "preview_width_ratio", 0.7 },
        { "preview with no finite size", "persistPreviewWidthRatio", std::numeric_limits<double>::quiet_NaN(), 0,
            "preview_width_ratio", -1 },
        { "bottom panel inside the bounds", "persistBottomPanelHeightRatio", mid, mid + 5, "bottom_panel_height_ratio",
            mid / column },
        { "bottom panel back where it was", "persistBottomPanelHeightRatio", mid + 5, mid + 5,
            "bottom_panel_height_ratio", -1 },
        { "bottom panel at its lower limit", "persistBottomPanelHeightRatio", minimum - 30, mid,
            "bottom_panel_height_ratio", 0.15 },
        { "bottom panel at its upper limit", "persistBottomPanelHeightRatio", maximum + 30, mid,
            "bottom_panel_height_ratio", 0.65 },
    };
    for (const Case& c : cases) {
        // A known value first, so that "nothing stored" is visible.
        settings.setPreviewWidthRatio(0.45);
        settings.setBottomPanelHeightRatio(0.3);
        const double before = stored(c.key);
        if (QByteArray(c.function) == "persistPreviewWidthRatio")
            call(split, c.function, c.size);
        else
            call(split, c.function, c.size, c.sizeAtPress);
        const double after = stored(c.key);
        if (c.expected < 0)
            EXPECT_DOUBLE_EQ(after, before) << c.name;
        else
            EXPECT_NEAR(after, c.expected, 1e-6) << c.name;
    }

    // Hidden or moving panes store nothing.
    settings.setPreviewWidthRatio(0.45);
    split->setProperty("previewSurfaceMoving", true);
    call(split, "persistPreviewWidthRatio", available * 0.6);
    EXPECT_DOUBLE_EQ(stored("preview_width_ratio"), 0.45) << "moving preview";
    split->setProperty("previewSurfaceMoving", false);
    QMetaObject::invokeMethod(member("viewState"), "openMetadataEditor");
    qml.settle(50);
    EXPECT_FALSE(split->property("bottomPanelEffectivelyVisible").toBool());
    EXPECT_FALSE(item(split, "bottomPanel")->isVisible());
    EXPECT_DOUBLE_EQ(item(split, "editorPane")->height(), item(split, "centerSplit")->height())
        << "the editor takes the whole column";
    settings.setBottomPanelHeightRatio(0.3);
    call(split, "persistBottomPanelHeightRatio", mid, mid + 5);
    EXPECT_DOUBLE_EQ(stored("bottom_panel_height_ratio"), 0.3) << "hidden bottom panel";
}

TEST_F(MainSplitViewTest, SidebarDragSnapsCollapsesAndStoresOnRelease)
{
    settings.setSidebarWidth(200);
    settings.setSidebarVisible(true);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QObject* viewState = member("viewState");
    struct Step {
        double raw;
        double width;
        bool visible;
        bool snapped;
    };
    const Step steps[] = {
        { 230, 230, true, false },
        { 233, 240, true, true },  // within 8 of 240
        { 253, 240, true, true },  // held up to 14 away
        { 255, 255, true, false }, // let go beyond 14
        { 100, 120, true, false }, // held at the minimum
        { 59, 120, false, false }, // below half the minimum: collapsed
        { 61, 120, true, false },  // back out within the same drag
    };
    QMetaObject::invokeMethod(split, "beginSidebarResize", Q_ARG(QVariant, 200));
    for (const Step& s : steps) {
        call(split, "resizeSidebar", s.raw);
        EXPECT_DOUBLE_EQ(split->property("sidebarDragWidth").toDouble(), s.width) << s.raw;
        EXPECT_EQ(viewState->property("sidebarVisible").toBool(), s.visible) << s.raw;
        EXPECT_EQ(split->property("sidebarSnap").value<QObject*>()->property("snapped").toBool(), s.snapped) << s.raw;
    }
    EXPECT_EQ(settings.sidebarWidth(), 200) << "nothing is stored during the drag";
    call(split, "resizeSidebar", 59);
    QMetaObject::invokeMethod(split, "endSidebarResize");
    EXPECT_EQ(settings.sidebarWidth(), 200) << "a collapsed sidebar keeps its width";
    EXPECT_FALSE(settings.sidebarVisible());

    QMetaObject::invokeMethod(split, "beginSidebarResize", Q_ARG(QVariant, 0));
    call(split, "resizeSidebar", 236.4);
    QMetaObject::invokeMethod(split, "endSidebarResize");
    EXPECT_EQ(settings.sidebarWidth(), 240);
    EXPECT_TRUE(settings.sidebarVisible());
    EXPECT_FALSE(split->property("sidebarResizing").toBool());
}

TEST_F(MainSplitViewTest, CompactModeDropsTheSidebarAtOnceAndMovesTheLibraryKeepingItsState)
{
    settings.setSidebarVisible(true);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    member("viewState")->setProperty("activeSidebarView", u"library"_s);
    qml.settle(50);
    QQuickItem* library = item(split, "libraryPage");
    ASSERT_TRUE(library->isVisible());
    // State the page holds itself: the same instance must arrive at the new host.
    library->setProperty("keptState", 42);
    QQuickItem* dockedHost = library->parentItem();
    EXPECT_EQ(dockedHost->objectName(), u"sidebarLibraryHost"_s);

    split->setProperty("compact", true);
    EXPECT_DOUBLE_EQ(split->property("animatedSidebarContentWidth").toDouble(), 0) << "no slide into compact mode";
    qml.settle(50);
    EXPECT_EQ(item(split, "workspaceSplit")->x(), 0);
    EXPECT_NE(library->parentItem(), dockedHost);
    EXPECT_TRUE(library->property("compact").toBool());
    EXPECT_EQ(item(split, "libraryPage"), library);
    EXPECT_EQ(library->property("keptState").toInt(), 42);

    split->setProperty("compact", false);
    qml.settle(300);
    EXPECT_EQ(library->parentItem(), dockedHost);
    EXPECT_FALSE(library->property("compact").toBool());
    EXPECT_GT(item(split, "workspaceSplit")->x(), 48);
}

TEST_F(MainSplitViewTest, DetachAndDockMoveThePreviewThroughOneTurnWithoutAnOwner)
{
    settings.setPreviewDetached(false);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    auto* window = split->property("detachedWindow").value<QWindow*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), u"detachedPreviewWindow"_s);
    EXPECT_EQ(window->transientParent(), nullptr);
    EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(qml.window().findChild<QWindow*>(u"detachedPreviewWindow"_s), window)
        << "found by name below the main window";

    QQuickItem* docked = item(split, "workspacePreview");
    QQuickItem* detached = item(split, "detachedPreview");
    EXPECT_TRUE(docked->property("surfaceActive").toBool());
    EXPECT_FALSE(detached->property("surfaceActive").toBool());
    const double minimumWithPreview = split->property("minimumWorkspaceWidth").toDouble();

    QMetaObject::invokeMethod(split, "detachPreview");
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    EXPECT_FALSE(detached->property("surfaceActive").toBool()) << "neither owns it during the move";
    EXPECT_TRUE(settings.previewDetached());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(item(split, "previewHost")->isVisible());
    EXPECT_LT(split->property("minimumWorkspaceWidth").toDouble(), minimumWithPreview);
    qml.settle(20);
    EXPECT_TRUE(detached->property("surfaceActive").toBool());
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    EXPECT_EQ(split->property("preview").value<QQuickItem*>(), detached);
    EXPECT_EQ(window->title(), u"Preview"_s);

    // Closing the window docks the preview and stores that.
    window->close();
    EXPECT_FALSE(settings.previewDetached());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    qml.settle(20);
    EXPECT_TRUE(docked->property("surfaceActive").toBool());
    EXPECT_TRUE(item(split, "previewHost")->isVisible());
    EXPECT_EQ(vorlane::app_preferences::readPreferencesDocument().value("ui"_L1).toObject().value("preview_detached"_L1),
        QJsonValue(false));

    // The pane's own buttons take the same ways.
    QMetaObject::invokeMethod(docked, "detachRequested");
    qml.settle(20);
    EXPECT_TRUE(window->isVisible());
    QMetaObject::invokeMethod(detached, "dockRequested");
    qml.settle(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(settings.previewDetached());
}

TEST_F(MainSplitViewTest, DeferredPagesAndTheDetachedPaneWaitForTheSettledWorkbenchUnlessShownFirst)
{
    settings.setSidebarVisible(true);
    std::unique_ptr<QObject> window(qml.createObject(vorlane::test::splitViewScene(kStagedWindow)));
    ASSERT_TRUE(window);
    auto* split = window->property("split").value<QQuickItem*>();
    QObject* viewState = window->property("viewState").value<QObject*>();
    QObject* pages = window->property("pages").value<QObject*>();
    qml.settle(100);
    EXPECT_EQ(item(split, "libraryPage"), nullptr);
    EXPECT_EQ(item(split, "exportVideoPage"), nullptr);
    EXPECT_FALSE(split->property("libraryPopupActive").toBool());

    // Shown before the workbench has settled, a page is made within the same change.
    viewState->setProperty("activeSidebarView", u"library"_s);
    QQuickItem* library = item(split, "libraryPage");
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(library->parentItem()->objectName(), u"sidebarLibraryHost"_s);
    pages->setProperty("activePageId", u"export"_s);
    QQuickItem* exportPage = item(split, "exportVideoPage");
    ASSERT_TRUE(exportPage);
    EXPECT_TRUE(exportPage->isVisible());
    EXPECT_FALSE(item(split, "editorPane")->isVisible());
    qml.settle(50);
    EXPECT_EQ(exportPage->size(), item(split, "editorPane")->size()) << "in the editor's place";
    EXPECT_EQ(childItem(exportPage, "exportSettingsTabs")->property("currentIndex").toInt(), 0);
    window.reset();

    // Otherwise both come between frames once it has, hidden; so does the
    // pane of the hidden preview window, whose window does not settle itself.
    window.reset(qml.createObject(vorlane::test::splitViewScene(kStagedWindow)));
    ASSERT_TRUE(window);
    split = window->property("split").value<QQuickItem*>();
    qml.settle(100);
    EXPECT_EQ(item(split, "exportVideoPage"), nullptr);
    EXPECT_EQ(item(split, "detachedPreview"), nullptr);
    window->setProperty("workbenchSettled", true);
    ASSERT_TRUE(qml.waitUntil([&] { return item(split, "libraryPage") && item(split, "exportVideoPage"); }, 10000));
    ASSERT_TRUE(qml.waitUntil([&] { return item(split, "detachedPreview"); }, 10000));
    EXPECT_FALSE(item(split, "libraryPage")->isVisible());
    EXPECT_FALSE(item(split, "exportVideoPage")->isVisible());
    EXPECT_EQ(childItem(item(split, "exportVideoPage"), "exportSettingsTabs")->property("currentIndex").toInt(), 0)
        << "the session's tab, whatever order the tab buttons were made in";
}

} // namespace
