/*
 * Tests the main split view in a QML scene: how panes share the space, what divider drags snap to
 * and store, how the preview moves between main window and its own window, and when pages get
 * created. A test sets the shared settings first, builds the scene, then changes properties, calls
 * QML functions or sends mouse events. It then reads back geometry, QML properties, the settings
 * object and the preferences document. Many checks come after the event loop has settled, because
 * layout and animation need turns of it; checks placed directly after a change demand that the
 * effect is immediate.
 */
#include "QmlHarness.h"
#include "WorkbenchStandIns.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QJsonObject>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// A window that stages its start, as the editor's does.
const QByteArray kStagedWindow = "Window { visible: true; property bool workbenchSettled: false; width: 1400; height: 800";

// The real split view over the real workbench settings (stored in the test's
// private configuration folder) and a real view state; the page host, the
// timeline and the preferences model are plain objects the test drives.
class MainSplitViewTest : public QmlTest {
protected:
    // Runs before any scene exists, because scenes refer to `testSettings` by name when their
    // bindings are first evaluated. The window gets the same 1400 by 800 as the scene roots, so
    // scene positions used for mouse events lie inside it.
    void SetUp() override
    {
        qml.window().resize(1400, 800);
        // The engine gets a pointer and no ownership, so a setter called on `settings` in a test
        // acts on the very object the scene is bound to.
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        qml.settle();
    }

    // Builds the scene, lets its layout finish and returns the split view, or null when the scene
    // could not be created, which is why callers assert the result. `extra` is handed on as QML
    // text for the scene. The root stays in `holder`, where member() looks things up.
    QQuickItem* createSplit(const QByteArray& extra = "")
    {
        holder = qml.create(vorlane::test::splitViewScene("Item { width: 1400; height: 800", extra));
        if (!holder)
            return nullptr;
        qml.settle(50);
        return holder->property("split").value<QQuickItem*>();
    }

    // Finds an object the scene root exposes under a property name. It dereferences `holder`, so a
    // scene must have been created first; an unknown name gives null.
    QObject* member(const char* name) { return holder->property(name).value<QObject*>(); }
    // Gives null when the property holds no item. The test of the deferred pages relies on this to
    // tell a page that has not been made from one that is merely hidden.
    static QQuickItem* item(QQuickItem* split, const char* name) { return split->property(name).value<QQuickItem*>(); }
    // Functions written in QML take their untyped parameters as QVariant, so the numbers must be
    // wrapped that way for invokeMethod to find a match. An invalid `b` means the function takes
    // one argument.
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
    // Reads from the preferences document rather than from the settings object, so a check sees
    // what was really persisted. A missing key or a value that is no number gives -1, which no
    // valid ratio can be.
    static double stored(const char* key)
    {
        return vorlane::app_preferences::readPreferencesDocument().value("ui"_L1).toObject().value(
            QLatin1String(key)).toDouble(-1);
    }

    vorlane::ui::WorkbenchSettings settings;
    // Root of the current scene, set by createSplit or by a test that writes its own scene. Null
    // until then.
    QQuickItem* holder = nullptr;
};

// Checks the width as a share: when the available width changes, the preview's width must change
// with it, and swapping sides must leave the share alone.
TEST_F(MainSplitViewTest, PreviewTakesItsStoredShareOfTheWidthOnTheConfiguredSide)
{
    settings.setPreviewWidthRatio(0.5);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QQuickItem* workspace = item(split, "workspaceSplit");
    QQuickItem* previewHost = item(split, "previewHost");
    QQuickItem* column = item(split, "centerSplit");
    const double available = split->property("previewEditorAvailableWidth").toDouble();
    // The divider between preview and editor takes one unit, so the two panes share the workspace
    // width less 1. With a workspace of 1201 and a ratio of 0.5, the preview would get 600.
    EXPECT_DOUBLE_EQ(available, workspace->width() - 1);
    EXPECT_NEAR(previewHost->width(), available * 0.5, 1);
    EXPECT_GT(previewHost->x(), column->x()) << "the preview starts on the right";

    // Only the scene root grows; the stored ratio is not touched, so any change in the preview's
    // width must come from the layout.
    holder->setWidth(1800);
    qml.settle(50);
    // Read again because the available width follows the root's. Comparing with the old value
    // would test a fixed width instead of a fixed ratio.
    const double wider = split->property("previewEditorAvailableWidth").toDouble();
    EXPECT_GT(wider, available);
    EXPECT_NEAR(previewHost->width(), wider * 0.5, 1) << "the ratio, not the width, is kept";

    // Changed on a living view, unlike the next test, which has the preference set before the view
    // is created.
    member("layoutPreferences")->setProperty("previewOnLeft", true);
    qml.settle(50);
    EXPECT_LT(previewHost->x(), column->x());
    EXPECT_NEAR(previewHost->width(), wider * 0.5, 1);
    member("layoutPreferences")->setProperty("previewOnLeft", false);
    qml.settle(50);
    EXPECT_GT(previewHost->x(), column->x());
}

// Covers the initial order of the panes, which a test that flips the preference later cannot see.
TEST_F(MainSplitViewTest, PreviewOnTheLeftFromTheStart)
{
    QQuickItem* split = createSplit("Component.onCompleted: {}");
    ASSERT_TRUE(split);
    // The old split view goes with its scene, so `split` and `holder` must not be used again until
    // both are assigned from the new scene below.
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
    // Taken from the new root, since the earlier pointer refers to a deleted item.
    split = holder->property("split").value<QQuickItem*>();
    EXPECT_LT(item(split, "previewHost")->x(), item(split, "centerSplit")->x());
}

// Calls the persist functions directly with chosen sizes, so that limits and refusals can be
// checked exactly, without the rounding of mouse positions. The preview's function takes the size
// alone; the bottom panel's also takes the size at the press, so that a drag ending where it began
// can be recognised.
TEST_F(MainSplitViewTest, PersistFunctionsStoreOnlyWhatADragMayStore)
{
    settings.setPreviewWidthRatio(0.5);
    settings.setBottomPanelHeightRatio(0.25);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    // Without a difficulty editor in front the bottom panel is hidden, and its persist function
    // would store nothing.
    openDifficulty(4);
    ASSERT_TRUE(split->property("bottomPanelEffectivelyVisible").toBool());
    const double available = split->property("previewEditorAvailableWidth").toDouble();
    const double column = item(split, "centerSplit")->height();
    QObject* bottomSnap = item(split, "bottomPanelSnap");
    const double minimum = bottomSnap->property("minimumSize").toDouble();
    const double maximum = bottomSnap->property("maximumSize").toDouble();
    // The cases use minimum + 20 and minimum + 25 as sizes inside the bounds, so the range must be
    // wide enough that neither touches the upper limit.
    ASSERT_GT(maximum, minimum + 40);

    struct Case {
        const char* name;
        const char* function;
        double size;
        // Second argument of the bottom panel's function. The preview rows leave it at 0 and it is
        // not passed for them.
        double sizeAtPress;
        const char* key;
        double expected; // -1: the stored value stays as it was
    };
    const double mid = minimum + 20;
    // Sizes beyond a bound store the limit and not the size: 0.95 of the available width becomes
    // 0.7, and a bottom panel 30 units outside its range becomes 0.15 or 0.65. NaN needs its own
    // row because every ordered comparison with it is false, so bounds checks alone need not catch
    // it.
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
        // Read after the reset, so it is 0.45 or 0.3 depending on the key. Rows that expect no
        // store compare against this, and rows left over from an earlier pass cannot influence
        // them.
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
    // The size passed next is the one that stored 0.6 in the table above, so the moving flag is
    // the one thing that can hold it back.
    split->setProperty("previewSurfaceMoving", true);
    call(split, "persistPreviewWidthRatio", available * 0.6);
    EXPECT_DOUBLE_EQ(stored("preview_width_ratio"), 0.45) << "moving preview";
    split->setProperty("previewSurfaceMoving", false);
    // Bringing the metadata editor to the front takes the bottom panel out of the column. The
    // ratio must then survive, because a hidden panel's height says nothing about what the user
    // chose.
    QMetaObject::invokeMethod(member("viewState"), "openMetadataEditor");
    qml.settle(50);
    EXPECT_FALSE(split->property("bottomPanelEffectivelyVisible").toBool());
    EXPECT_FALSE(item(split, "bottomPanel")->isVisible());
    EXPECT_DOUBLE_EQ(item(split, "editorPane")->height(), item(split, "centerSplit")->height())
        << "the editor takes the whole column";
    // The last row of the table left 0.65 behind. The call that follows uses the sizes of the row
    // that did store, so the hidden panel is what makes the difference.
    settings.setBottomPanelHeightRatio(0.3);
    call(split, "persistBottomPanelHeightRatio", mid, mid + 5);
    EXPECT_DOUBLE_EQ(stored("bottom_panel_height_ratio"), 0.3) << "hidden bottom panel";
}

// Plays one drag through its whole range. Widths below the minimum are held at it, widths below
// half of it collapse the sidebar, and settings are written when the drag ends.
TEST_F(MainSplitViewTest, SidebarDragSnapsCollapsesAndStoresOnRelease)
{
    settings.setSidebarWidth(200);
    settings.setSidebarVisible(true);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QObject* viewState = member("viewState");
    struct Step {
        // The width the pointer asks for, before the minimum, the snap and the collapse are
        // applied.
        double raw;
        double width;
        bool visible;
        bool snapped;
    };
    // The order of the rows matters, because the snap remembers whether it is engaged. 253 is 13
    // away from 240, too far to enter the snap with its reach of 8, but it stays held because the
    // row before engaged it. Likewise 61 shows that a collapse can be undone before the release.
    const Step steps[] = {
        { 230, 230, true, false },
        { 233, 240, true, true },  // within 8 of 240
        { 253, 240, true, true },  // held up to 14 away
        { 255, 255, true, false }, // let go beyond 14
        { 100, 120, true, false }, // held at the minimum
        { 59, 120, false, false }, // below half the minimum: collapsed
        { 61, 120, true, false },  // back out within the same drag
    };
    // The argument is the width the drag starts from. It must come before the first resizeSidebar
    // call, just as endSidebarResize must come last for anything to be stored.
    QMetaObject::invokeMethod(split, "beginSidebarResize", Q_ARG(QVariant, 200));
    for (const Step& s : steps) {
        call(split, "resizeSidebar", s.raw);
        EXPECT_DOUBLE_EQ(split->property("sidebarDragWidth").toDouble(), s.width) << s.raw;
        EXPECT_EQ(viewState->property("sidebarVisible").toBool(), s.visible) << s.raw;
        EXPECT_EQ(split->property("sidebarSnap").value<QObject*>()->property("snapped").toBool(), s.snapped) << s.raw;
    }
    EXPECT_EQ(settings.sidebarWidth(), 200) << "nothing is stored during the drag";
    // The loop ended at 61 with the sidebar visible, so it has to be collapsed again before the
    // release. What is stored then is the hidden state; the width of 200 remains for the next time
    // it opens.
    call(split, "resizeSidebar", 59);
    QMetaObject::invokeMethod(split, "endSidebarResize");
    EXPECT_EQ(settings.sidebarWidth(), 200) << "a collapsed sidebar keeps its width";
    EXPECT_FALSE(settings.sidebarVisible());

    // Starts from 0, as for a collapsed sidebar. 236.4 lies 3.6 from the snap target, within its
    // reach of 8, so the release stores 240 and not a rounded 236, and the sidebar becomes visible
    // again.
    QMetaObject::invokeMethod(split, "beginSidebarResize", Q_ARG(QVariant, 0));
    call(split, "resizeSidebar", 236.4);
    QMetaObject::invokeMethod(split, "endSidebarResize");
    EXPECT_EQ(settings.sidebarWidth(), 240);
    EXPECT_TRUE(settings.sidebarVisible());
    EXPECT_FALSE(split->property("sidebarResizing").toBool());
}

// Guards against the library being rebuilt on a change of layout: the item must be moved between
// hosts, or whatever the page holds itself would be lost.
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
    // Remembered so that the return to the docked layout can be checked against the very same
    // host.
    QQuickItem* dockedHost = library->parentItem();
    EXPECT_EQ(dockedHost->objectName(), u"sidebarLibraryHost"_s);

    split->setProperty("compact", true);
    // Read before the event loop runs again, so a width that was still animating towards 0 would
    // be caught here.
    EXPECT_DOUBLE_EQ(split->property("animatedSidebarContentWidth").toDouble(), 0) << "no slide into compact mode";
    qml.settle(50);
    EXPECT_EQ(item(split, "workspaceSplit")->x(), 0);
    EXPECT_NE(library->parentItem(), dockedHost);
    EXPECT_TRUE(library->property("compact").toBool());
    // The same pointer and the value written before the move together show that no second page was
    // created.
    EXPECT_EQ(item(split, "libraryPage"), library);
    EXPECT_EQ(library->property("keptState").toInt(), 42);

    split->setProperty("compact", false);
    // Only the way into compact mode has to be immediate. The way back gets a longer wait before
    // its geometry is read.
    qml.settle(300);
    EXPECT_EQ(library->parentItem(), dockedHost);
    EXPECT_FALSE(library->property("compact").toBool());
    EXPECT_GT(item(split, "workspaceSplit")->x(), 48);
}

// Follows the preview surface as it passes between the docked and the detached pane. Between
// giving it up and taking it over there is one turn of the event loop in which neither pane is
// active, so both can never own it together.
TEST_F(MainSplitViewTest, DetachAndDockMoveThePreviewThroughOneTurnWithoutAnOwner)
{
    settings.setPreviewDetached(false);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    auto* window = split->property("detachedWindow").value<QWindow*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), u"detachedPreviewWindow"_s);
    // No transient parent, so the window system does not tie this window to the main one, for
    // example by minimising them together. The findChild check below is a separate matter: it
    // follows QObject parents, and through those the window does belong to the main window.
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
    // Kept for the comparison after detaching, when the workspace no longer has to leave room for
    // the preview.
    const double minimumWithPreview = split->property("minimumWorkspaceWidth").toDouble();

    QMetaObject::invokeMethod(split, "detachPreview");
    // These checks must stay ahead of the settle below, since they look at the turn in between.
    // The setting, the window and the docked host change at once; just the ownership of the
    // surface is delayed.
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    EXPECT_FALSE(detached->property("surfaceActive").toBool()) << "neither owns it during the move";
    EXPECT_TRUE(settings.previewDetached());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(item(split, "previewHost")->isVisible());
    EXPECT_LT(split->property("minimumWorkspaceWidth").toDouble(), minimumWithPreview);
    qml.settle(20);
    EXPECT_TRUE(detached->property("surfaceActive").toBool());
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    // `preview` names the pane currently in use, so it must have followed the surface to the
    // window.
    EXPECT_EQ(split->property("preview").value<QQuickItem*>(), detached);
    EXPECT_EQ(window->title(), u"Preview"_s);

    // Closing the window docks the preview and stores that.
    window->close();
    EXPECT_FALSE(settings.previewDetached());
    EXPECT_FALSE(window->isVisible());
    // Docking goes through the same empty turn as detaching, so the docked pane may not be active
    // yet.
    EXPECT_FALSE(docked->property("surfaceActive").toBool());
    qml.settle(20);
    EXPECT_TRUE(docked->property("surfaceActive").toBool());
    EXPECT_TRUE(item(split, "previewHost")->isVisible());
    // Compared as a JSON value and not through toBool, because a missing key would read as false
    // as well and hide that nothing had been stored.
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

// Uses a window of its own as root because deferred creation waits for the root's
// `workbenchSettled`. The first half shows pages being demanded before that, the second half shows
// them arriving unasked afterwards.
TEST_F(MainSplitViewTest, DeferredPagesAndTheDetachedPaneWaitForTheSettledWorkbenchUnlessShownFirst)
{
    settings.setSidebarVisible(true);
    // Owned by the test and not kept in `holder`, because the window has to be destroyed halfway
    // through. The member() helper therefore does not apply, and objects are read from the window
    // directly.
    std::unique_ptr<QObject> window(qml.createObject(vorlane::test::splitViewScene(kStagedWindow)));
    ASSERT_TRUE(window);
    auto* split = window->property("split").value<QQuickItem*>();
    QObject* viewState = window->property("viewState").value<QObject*>();
    QObject* pages = window->property("pages").value<QObject*>();
    // Gives a creation that fails to wait time to happen, so that the null checks below mean
    // something.
    qml.settle(100);
    EXPECT_EQ(item(split, "libraryPage"), nullptr);
    EXPECT_EQ(item(split, "exportVideoPage"), nullptr);
    EXPECT_FALSE(split->property("libraryPopupActive").toBool());

    // Shown before the workbench has settled, a page is made within the same change.
    viewState->setProperty("activeSidebarView", u"library"_s);
    // Read without settling in between: the page must exist as soon as the property assignment
    // returns, or the sidebar would first be shown empty.
    QQuickItem* library = item(split, "libraryPage");
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(library->parentItem()->objectName(), u"sidebarLibraryHost"_s);
    pages->setProperty("activePageId", u"export"_s);
    QQuickItem* exportPage = item(split, "exportVideoPage");
    ASSERT_TRUE(exportPage);
    EXPECT_TRUE(exportPage->isVisible());
    EXPECT_FALSE(item(split, "editorPane")->isVisible());
    // The page exists at once, but its size comes from the layout, so the comparison has to wait.
    qml.settle(50);
    EXPECT_EQ(exportPage->size(), item(split, "editorPane")->size()) << "in the editor's place";
    EXPECT_EQ(childItem(exportPage, "exportSettingsTabs")->property("currentIndex").toInt(), 0);
    // The pages made on demand go with this window. `split`, `viewState` and `pages` point into it
    // and must not be used past this line unless assigned again.
    window.reset();

    // Otherwise both come between frames once it has, hidden; so does the
    // pane of the hidden preview window, whose window does not settle itself.
    window.reset(qml.createObject(vorlane::test::splitViewScene(kStagedWindow)));
    ASSERT_TRUE(window);
    split = window->property("split").value<QQuickItem*>();
    qml.settle(100);
    EXPECT_EQ(item(split, "exportVideoPage"), nullptr);
    // The root window is visible here, yet the detached pane must still wait for the settled flag.
    EXPECT_EQ(item(split, "detachedPreview"), nullptr);
    window->setProperty("workbenchSettled", true);
    // Waits on a condition instead of a fixed time, because pages created between frames take as
    // long as the machine needs.
    ASSERT_TRUE(qml.waitUntil([&] { return item(split, "libraryPage") && item(split, "exportVideoPage"); }, 10000));
    ASSERT_TRUE(qml.waitUntil([&] { return item(split, "detachedPreview"); }, 10000));
    EXPECT_FALSE(item(split, "libraryPage")->isVisible());
    EXPECT_FALSE(item(split, "exportVideoPage")->isVisible());
    EXPECT_EQ(childItem(item(split, "exportVideoPage"), "exportSettingsTabs")->property("currentIndex").toInt(), 0)
        << "the session's tab, whatever order the tab buttons were made in";
}

} // namespace

namespace {

// The workspace corner takes the panel that meets the activity bar, in the
// order sidebar, preview on the left, export page, editor; the two hairlines
// continue its ring along the top and the activity bar's edge.
TEST_F(MainSplitViewTest, TheCornerRoundsThePanelThatMeetsTheActivityBar)
{
    settings.setSidebarVisible(true);
    // The rounded corner belongs to the standard sidebar; the loop at the end of this test shows
    // that it disappears with the efficient one.
    settings.setEfficientSidebarEnabled(false);
    settings.setPreviewDetached(false);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    // Two different numbers, so that mixing up the axes would show. The corner lies further right
    // by the width of the activity bar, and its own offset must therefore be (7 + bar, 9).
    split->setProperty("backgroundOffset", QPointF(7, 9));
    QQuickItem* corner = childItem(split, "workspaceCorner");
    QQuickItem* sidebar = childItem(split, "sidebar");
    QQuickItem* top = childItem(split, "topSeparator");
    QQuickItem* left = childItem(split, "leftSeparator");
    QQuickItem* editorPane = item(split, "editorPane");
    ASSERT_TRUE(corner && sidebar && top && left && editorPane);
    QObject* viewState = member("viewState");
    const QColor panelBacking = toColor(qml.evaluate("Theme.surfaceColor(Theme.colors.background.panel)"));
    // One physical pixel expressed in scene units: 1 at a device pixel ratio of 1, and 0.5 at a
    // ratio of 2.
    const double hairline = 1.0 / qml.window().devicePixelRatio();
    // These are functions because the corner changes its source with every state below; a pointer
    // read once would keep describing the first panel.
    auto panelItem = [&] { return corner->property("panelItem").value<QQuickItem*>(); };
    auto backing = [&] { return toColor(corner->property("panelBackingColor")); };
    auto panelSourceItem = [&] {
        return corner->property("panelSource").value<QObject*>()->property("sourceItem").value<QQuickItem*>();
    };

    // The standard sidebar open: its page's heading, the panel's backing.
    const double bar = sidebar->property("activityBarWidth").toDouble();
    ASSERT_GT(bar, 0);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_DOUBLE_EQ(corner->x(), bar);
    EXPECT_DOUBLE_EQ(corner->y(), 0);
    EXPECT_DOUBLE_EQ(corner->width(), 10);
    EXPECT_DOUBLE_EQ(corner->height(), 10);
    EXPECT_EQ(corner->property("backgroundOffset").toPointF(), QPointF(7 + bar, 9));
    EXPECT_EQ(panelItem(), sidebar->property("cornerSourceItem").value<QQuickItem*>());
    // Two null pointers would satisfy the comparison above, so the item's existence has to be
    // checked separately.
    EXPECT_NE(panelItem(), nullptr);
    EXPECT_EQ(panelSourceItem(), panelItem());
    EXPECT_EQ(backing(), panelBacking);
    // The line starts where the 10 wide corner ends. With an activity bar of 48 and a split 1400
    // wide, for instance, it would start at 58 and be 1342 long, ending exactly at the right edge.
    EXPECT_DOUBLE_EQ(top->x(), bar + 10);
    EXPECT_DOUBLE_EQ(top->y(), 0);
    EXPECT_DOUBLE_EQ(top->width(), split->width() - bar - 10);
    EXPECT_DOUBLE_EQ(top->height(), hairline);
    EXPECT_TRUE(left->isVisible());
    EXPECT_DOUBLE_EQ(left->x(), bar);
    EXPECT_DOUBLE_EQ(left->y(), 10);
    EXPECT_DOUBLE_EQ(left->width(), hairline);
    EXPECT_DOUBLE_EQ(left->height(), split->height() - 10);
    // Both lines must match the corner's ring in colour, or the join would be visible. They are
    // disabled so that they take no mouse input from the panels below.
    for (QQuickItem* line : { top, left }) {
        EXPECT_EQ(toColor(line->property("color")), toColor(corner->property("separatorColor")));
        EXPECT_FALSE(line->isEnabled());
    }
    EXPECT_FALSE(corner->isEnabled());

    // The library's own heading while it is the sidebar's view.
    viewState->setProperty("activeSidebarView", u"library"_s);
    qml.settle(50);
    QQuickItem* library = item(split, "libraryPage");
    ASSERT_TRUE(library);
    EXPECT_EQ(panelItem(), library->property("cornerSourceItem").value<QQuickItem*>());
    viewState->setProperty("activeSidebarView", u"chart"_s);

    // The panel closed: the editor's corner with the editor's own backing.
    viewState->setProperty("sidebarVisible", false);
    // `sidebarVisible` states the wish, while `sidebarPanelShown` turns false later, once the
    // panel is really gone. The corner passes to the editor at that point, so this has to be
    // waited for.
    ASSERT_TRUE(qml.waitUntil([&] { return !split->property("sidebarPanelShown").toBool(); }, 5000));
    EXPECT_TRUE(corner->property("showingEditorCorner").toBool());
    EXPECT_EQ(panelItem(), editorPane->property("cornerSourceItem").value<QQuickItem*>());
    EXPECT_EQ(backing(), toColor(editorPane->property("cornerBackingColor")));
    EXPECT_TRUE(corner->isVisible()) << "the activity bar still meets the workspace";
    EXPECT_DOUBLE_EQ(top->x(), bar + 10);

    // A docked preview on the left comes first, a detached one not at all.
    member("layoutPreferences")->setProperty("previewOnLeft", true);
    qml.settle(50);
    EXPECT_FALSE(corner->property("showingEditorCorner").toBool());
    EXPECT_EQ(panelItem(), item(split, "workspacePreview")->property("cornerSourceItem").value<QQuickItem*>());
    EXPECT_NE(panelItem(), nullptr);
    EXPECT_EQ(backing(), panelBacking);
    // The preference still says left here, so this shows that detaching alone removes the preview
    // from the order and hands the corner back to the editor.
    settings.setPreviewDetached(true);
    qml.settle(50);
    EXPECT_TRUE(corner->property("showingEditorCorner").toBool());
    EXPECT_EQ(panelItem(), editorPane->property("cornerSourceItem").value<QQuickItem*>());
    // Both are put back, since a preview docked on the left would come before the export page and
    // hide the next case.
    settings.setPreviewDetached(false);
    member("layoutPreferences")->setProperty("previewOnLeft", false);

    // The video export page in the editor's place.
    member("pages")->setProperty("activePageId", u"export"_s);
    qml.settle(50);
    QQuickItem* exportPage = item(split, "exportVideoPage");
    ASSERT_TRUE(exportPage);
    EXPECT_FALSE(corner->property("showingEditorCorner").toBool());
    EXPECT_EQ(panelItem(), exportPage->property("cornerSourceItem").value<QQuickItem*>());
    EXPECT_EQ(backing(), panelBacking);
    member("pages")->setProperty("activePageId", QString());
    qml.settle(50);

    // No rounded corner with the efficient sidebar or in the compact layout:
    // the top line starts at the left edge, the left one is gone, and the
    // hidden mask captures nothing.
    for (const char* layout : { "efficient", "compact" }) {
        SCOPED_TRACE(layout);
        if (QByteArray(layout) == "efficient")
            settings.setEfficientSidebarEnabled(true);
        else
            split->setProperty("compact", true);
        qml.settle(50);
        EXPECT_FALSE(corner->isVisible());
        EXPECT_FALSE(left->isVisible());
        EXPECT_DOUBLE_EQ(top->x(), 0);
        EXPECT_DOUBLE_EQ(top->width(), split->width());
        EXPECT_DOUBLE_EQ(left->y(), 0);
        // Besides being invisible, the corner must let go of its source item, otherwise the panel
        // would go on being captured for nothing.
        EXPECT_EQ(panelSourceItem(), nullptr);
        settings.setEfficientSidebarEnabled(false);
        split->setProperty("compact", false);
        qml.settle(50);
    }
    EXPECT_DOUBLE_EQ(corner->x(), bar);
    split->setProperty("compact", true);
    // Read without settling, so the corner's position has to follow the compact flag within the
    // same change.
    EXPECT_DOUBLE_EQ(corner->x(), 0);
    split->setProperty("compact", false);
}

// The bottom divider's second target lines its active line up with the
// transport's top edge; held there, the divider keeps its active line, the
// transport lights its edge and the connector bridges the gap between them.
TEST_F(MainSplitViewTest, TheBottomDividerSnapsToTheTransportLineAndJoinsIt)
{
    settings.setPreviewDetached(false);
    settings.setBottomPanelHeightRatio(0.25);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    openDifficulty(4);
    QObject* snap = item(split, "bottomPanelSnap");
    QQuickItem* column = item(split, "centerSplit");
    QQuickItem* bottom = item(split, "bottomPanel");
    QQuickItem* transport = split->property("transportItem").value<QQuickItem*>();
    QQuickItem* connector = childItem(split, "lineSnapConnector");
    ASSERT_TRUE(snap && column && bottom && transport && connector);
    ASSERT_TRUE(snap->property("lineSnapAvailable").toBool());

    // At one device pixel per unit both line widths centre 0.5 above the panel.
    ASSERT_DOUBLE_EQ(qml.window().devicePixelRatio(), 1.0);
    EXPECT_DOUBLE_EQ(snap->property("activeLineCenterOffset").toDouble(), -0.5);
    EXPECT_DOUBLE_EQ(snap->property("idleLineCenterOffset").toDouble(), -0.5);
    const double h = column->height();
    // The transport line's centre, measured from the top of the column. The divider's line runs
    // 0.5 above the panel, so the panel must begin at center + 0.5 and be h - center - 0.5 high.
    // With h = 760 and center = 560 that gives a panel of 199.5.
    const double center = snap->property("targetCenter").toDouble();
    // The transport lies outside the column, so its edge has to be mapped into the column's
    // coordinates before the two can be compared.
    const QPointF transportTop = transport->mapToItem(column, QPointF(0, transport->property("topEdgeCenterY").toDouble()));
    EXPECT_NEAR(center, transportTop.y(), 1e-6);
    const QVariantList targets = snap->property("targets").toList();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_NEAR(targets[0].toMap().value(u"size"_s).toDouble(), h * 0.25, 1e-6);
    const QVariantMap line = targets[1].toMap();
    EXPECT_NEAR(line.value(u"size"_s).toDouble(), h - center - 0.5, 1e-6);
    EXPECT_NEAR(line.value(u"releaseSize"_s).toDouble(), h - center - 0.5, 1e-6);
    // The distance for letting go is larger than the one for entering. With equal distances, a
    // pointer resting at the limit would make the divider jump back and forth.
    EXPECT_EQ(line.value(u"enterDistance"_s).toInt(), 4);
    EXPECT_EQ(line.value(u"leaveDistance"_s).toInt(), 7);
    EXPECT_FALSE(connector->isVisible());
    EXPECT_FALSE(connector->isEnabled());

    // A real drag of the divider to within 4 of the line target, then 6 past it.
    const double lineSize = line.value(u"size"_s).toDouble();
    ASSERT_GT(lineSize, snap->property("minimumSize").toDouble());
    ASSERT_LT(lineSize, snap->property("maximumSize").toDouble());
    // Half a unit above the panel is the middle of the divider, in scene coordinates as mouse
    // events need them.
    const QPointF handle = column->mapToScene(QPointF(column->width() / 2, bottom->y() - 0.5));
    QTest::mousePress(&qml.window(), Qt::LeftButton, {}, handle.toPoint());
    // Reference for the moves below. It has to be read before the first move, because the panel's
    // height changes with the drag.
    const double startHeight = bottom->height();
    // Turns a wanted panel height into a pointer position. The panel grows upwards, so a height 10
    // above the start puts the pointer 10 higher. Positions are rounded to whole pixels, so the
    // height asked for can be off by up to half a unit.
    const auto moveTo = [&](double panelHeight) {
        const QPointF at(handle.x(), handle.y() + startHeight - panelHeight);
        QTest::mouseMove(&qml.window(), at.toPoint());
        qml.settle(20);
    };
    // Approaches in four moves, as a hand would, and ends 3 units past the line, inside the
    // entering distance of 4. The panel must then have the line's height and not the pointer's.
    for (int step = 1; step <= 4; ++step)
        moveTo(startHeight + (lineSize + 3 - startHeight) * step / 4);
    ASSERT_TRUE(column->property("resizing").toBool());
    EXPECT_TRUE(snap->property("lineConstrained").toBool());
    EXPECT_NEAR(bottom->height(), lineSize, 0.5);
    EXPECT_TRUE(transport->property("topEdgeHighlighted").toBool());
    EXPECT_TRUE(connector->isVisible());
    const QPointF columnInSplit = column->mapToItem(childItem(split, "horizontalSplit"), QPointF(0, 0));
    // The column's right edge is mapped into the horizontal split, where the connector is placed;
    // it fills the one unit wide gap between column and preview.
    EXPECT_DOUBLE_EQ(connector->x(), columnInSplit.x() + column->width()) << "the gap on the preview's side";
    const QPointF panelInSplit = bottom->mapToItem(childItem(split, "horizontalSplit"), QPointF(0, 0));
    // Centred on the divider's line: with the panel at 560.5 the line is at 560, and a connector 3
    // high starts at 558.5.
    EXPECT_NEAR(connector->y(), panelInSplit.y() - 0.5 - connector->height() / 2, 1e-6);
    EXPECT_DOUBLE_EQ(connector->width(), 1);
    EXPECT_DOUBLE_EQ(connector->height(), 3);
    // 6 away from the line is outside the entering distance but inside the leaving distance, so
    // the hold survives only because it already existed.
    moveTo(lineSize - 6);
    EXPECT_TRUE(snap->property("lineConstrained").toBool()) << "held within 7";
    // 9 is past the leaving distance of 7 even after rounding. The highlight and the connector
    // must go together with the hold.
    moveTo(lineSize - 9);
    EXPECT_FALSE(snap->property("lineConstrained").toBool());
    EXPECT_FALSE(connector->isVisible());
    EXPECT_FALSE(transport->property("topEdgeHighlighted").toBool());

    // Back onto the line and let go: the ratio of the line's resting place.
    moveTo(lineSize + 1);
    ASSERT_TRUE(snap->property("lineConstrained").toBool());
    // Released at the point of the last move, so the release itself adds no movement. The pointer
    // is one unit off the line, and the narrow tolerance below makes sure that the line's height
    // is stored and not the pointer's.
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, QPointF(handle.x(), handle.y() + startHeight - lineSize - 1).toPoint());
    qml.settle(50);
    EXPECT_NEAR(stored("bottom_panel_height_ratio"), (h - center - 0.5) / h, 1e-9);
    EXPECT_FALSE(connector->isVisible());

    // A detached preview offers the quarter target only.
    settings.setPreviewDetached(true);
    // With the preview in its own window there is no transport edge beside the column to line up
    // with, so the list shrinks to the quarter target.
    qml.settle(50);
    EXPECT_FALSE(snap->property("lineSnapAvailable").toBool());
    EXPECT_EQ(snap->property("targets").toList().size(), 1);
    settings.setPreviewDetached(false);
}

// A drag of the preview divider near half the available width pins the
// preview to exactly that width and stores 0.5, with the preview on either
// side; a detached or moving preview offers no target.
TEST_F(MainSplitViewTest, ThePreviewDividerSnapsToHalfTheWidthOnEitherSide)
{
    settings.setPreviewDetached(false);
    settings.setPreviewWidthRatio(0.4);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QObject* snap = item(split, "previewWidthSnap");
    QQuickItem* workspace = item(split, "workspaceSplit");
    QQuickItem* column = item(split, "centerSplit");
    QQuickItem* previewHost = item(split, "previewHost");
    ASSERT_TRUE(snap && workspace && column && previewHost);

    for (const bool onLeft : { false, true }) {
        SCOPED_TRACE(onLeft ? "preview on the left" : "preview on the right");
        // The previous pass stored 0.5, which would start this one on the target. Going back to
        // 0.4 makes the drag travel towards it again.
        settings.setPreviewWidthRatio(0.4);
        member("layoutPreferences")->setProperty("previewOnLeft", onLeft);
        qml.settle(50);
        ASSERT_TRUE(snap->property("snapAvailable").toBool());
        const double available = split->property("previewEditorAvailableWidth").toDouble();
        const double target = available * 0.5;
        ASSERT_NEAR(previewHost->width(), available * 0.4, 1);

        // The divider lies between the two panes; a move towards the editor widens the preview.
        const double dividerX = onLeft ? previewHost->width() + 0.5 : column->width() + 0.5;
        const QPointF handle = workspace->mapToScene(QPointF(dividerX, workspace->height() / 2));
        // Widening the preview by 20 moves the pointer 20 to the right when the preview is on the
        // left, and 20 to the left otherwise.
        const double towardsEditor = onLeft ? 1 : -1;
        const double startWidth = previewHost->width();
        // Returns the position it moved to, so that the release can happen at the same point and
        // not move the divider once more.
        const auto moveTo = [&](double previewWidth) {
            const QPointF at(handle.x() + (previewWidth - startWidth) * towardsEditor, handle.y());
            QTest::mouseMove(&qml.window(), at.toPoint());
            qml.settle(20);
            return at;
        };
        QTest::mousePress(&qml.window(), Qt::LeftButton, {}, handle.toPoint());
        // Stops 5 short of the half. The width must already be the target exactly, and it must
        // stay there when the pointer goes 3 beyond.
        for (int step = 1; step <= 4; ++step)
            moveTo(startWidth + (target - 5 - startWidth) * step / 4);
        ASSERT_TRUE(workspace->property("resizing").toBool());
        EXPECT_TRUE(snap->property("constrained").toBool());
        EXPECT_DOUBLE_EQ(previewHost->width(), target) << "pinned while held";
        const QPointF last = moveTo(target + 3);
        EXPECT_DOUBLE_EQ(previewHost->width(), target);
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, last.toPoint());
        qml.settle(50);
        // Exactly 0.5 and not the ratio of the pointer's position, which would be slightly larger
        // after the last move.
        EXPECT_DOUBLE_EQ(stored("preview_width_ratio"), 0.5);
        EXPECT_NEAR(previewHost->width(), target, 1);
    }

    // No target for a preview that is detached or moving.
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } blockers[] = {
        { "detached", [&](bool on) { settings.setPreviewDetached(on); } },
        { "moving", [&](bool on) { split->setProperty("previewSurfaceMoving", on); } },
    };
    for (const auto& b : blockers) {
        SCOPED_TRACE(b.name);
        b.set(true);
        qml.settle(50);
        EXPECT_FALSE(snap->property("snapAvailable").toBool());
        // The list given to the snapping logic must be empty as well, since that is what a drag
        // would act on.
        EXPECT_TRUE(snap->property("snapState").value<QObject*>()->property("targets").toList().isEmpty());
        b.set(false);
        qml.settle(50);
        EXPECT_TRUE(snap->property("snapAvailable").toBool());
    }
}

// A drag from the handle of a collapsed sidebar starts from width 0: the
// first 60 units open nothing, further on the sidebar follows the pointer.
TEST_F(MainSplitViewTest, ADragFromTheCollapsedSidebarsHandleOpensOnlyPastHalfTheMinimum)
{
    settings.setEfficientSidebarEnabled(false);
    settings.setSidebarWidth(200);
    settings.setSidebarVisible(false);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QObject* viewState = member("viewState");
    viewState->setProperty("sidebarVisible", false);
    // The handle moves with the closing panel, so its position may be read only after the panel
    // has gone.
    ASSERT_TRUE(qml.waitUntil([&] { return !split->property("sidebarPanelShown").toBool(); }, 5000));
    QQuickItem* handle = childItem(split, "sidebarHandle");
    QQuickItem* sidebar = childItem(split, "sidebar");
    ASSERT_TRUE(handle && sidebar && handle->isVisible());
    const double rail = sidebar->property("activityBarWidth").toDouble();

    const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    // The pointer arrives before it presses, as a real one does, so that the handle has seen the
    // hover.
    QTest::mouseMove(&qml.window(), start.toPoint());
    QTest::mousePress(&qml.window(), Qt::LeftButton, {}, start.toPoint());
    // Offsets from the press, which equal the widths asked for because the drag starts at 0. With
    // a minimum of 120, 25 and 50 are below its half and open nothing; 90 opens the sidebar, still
    // held at 120, and 130 is followed exactly.
    const struct {
        double by;
        bool shown;
    } steps[] = { { 25, false }, { 50, false }, { 90, true }, { 130, true } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.by);
        QTest::mouseMove(&qml.window(), (start + QPointF(step.by, 0)).toPoint());
        qml.settle(20);
        EXPECT_EQ(viewState->property("sidebarVisible").toBool(), step.shown);
    }
    // 130 and not 330: the stored width of 200 must not be added to a drag that begins on a
    // collapsed sidebar.
    EXPECT_DOUBLE_EQ(split->property("sidebarDragWidth").toDouble(), 130);
    // The panel catches up with the drag width over time, so the drawn width is waited for while
    // the button is still down.
    EXPECT_TRUE(qml.waitUntil([&] { return sidebar->width() == rail + 130; }, 5000)) << sidebar->width();
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, (start + QPointF(130, 0)).toPoint());
    qml.settle(50);
    EXPECT_EQ(settings.sidebarWidth(), 130);
    EXPECT_TRUE(settings.sidebarVisible());
}

// With the preview on the left, the connector sits left of the editor column.
TEST_F(MainSplitViewTest, TheConnectorFollowsThePreviewToTheLeft)
{
    settings.setPreviewDetached(false);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    member("layoutPreferences")->setProperty("previewOnLeft", true);
    qml.settle(50);
    QQuickItem* column = item(split, "centerSplit");
    QQuickItem* connector = childItem(split, "lineSnapConnector");
    const QPointF columnInSplit = column->mapToItem(childItem(split, "horizontalSplit"), QPointF(0, 0));
    // The connector ends where the column begins, so its own width is subtracted; on the other
    // side it starts at the column's right edge.
    EXPECT_DOUBLE_EQ(connector->x(), columnInSplit.x() - connector->width());
}

// The docked efficient sidebar's collapse pill: shown while the edge is
// hovered, faded in, hidden during a resize, and a click closes and stores it.
TEST_F(MainSplitViewTest, TheCollapsePillShowsOnTheEdgeAndClosesTheSidebar)
{
    settings.setEfficientSidebarEnabled(true);
    settings.setSidebarVisible(true);
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QQuickItem* zone = childItem(split, "efficientCollapseZone");
    QQuickItem* pill = childItem(split, "efficientCollapsePill");
    QQuickItem* handle = childItem(split, "sidebarHandle");
    ASSERT_TRUE(zone && pill && handle);
    // The zone's position follows the handle, which moves while the sidebar slides open, so
    // geometry is read after that.
    ASSERT_TRUE(qml.waitUntil([&] { return !split->property("sidebarAnimating").toBool(); }, 5000));
    EXPECT_TRUE(zone->property("available").toBool());
    EXPECT_TRUE(zone->isVisible());
    EXPECT_DOUBLE_EQ(zone->width(), 36);
    EXPECT_DOUBLE_EQ(zone->height(), 96);
    // The zone is 36 wide and centred on the handle, hence half of that, 18, is taken off.
    EXPECT_DOUBLE_EQ(zone->x(), handle->x() + handle->width() / 2 - 18);
    // Rounded so that the pill sits on whole units. At a height of 800 the result is (800 - 96) /
    // 2 = 352.
    EXPECT_DOUBLE_EQ(zone->y(), std::round((split->height() - 96) / 2));
    EXPECT_FALSE(zone->property("reveal").toBool());
    EXPECT_FALSE(pill->isVisible());

    // Hovering the handle's strip far from the zone reveals it too; the pill
    // fades in rather than jumping.
    qml.hover(handle, QPointF(handle->width() / 2, 20));
    EXPECT_TRUE(zone->property("reveal").toBool());
    QList<double> seen;
    // Collects the opacity at each poll until it reaches 1. An immediate jump would leave just the
    // end values in the list, which the check after it rejects.
    ASSERT_TRUE(qml.waitUntil([&] {
        seen.append(pill->opacity());
        return pill->opacity() == 1.0;
    }, 3000));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double o) { return o > 0.02 && o < 0.98; }))
        << "no opacity between the ends";
    EXPECT_TRUE(pill->property("interactive").toBool());
    qml.leave();
    EXPECT_FALSE(zone->property("reveal").toBool());
    // The pill must stop taking clicks as soon as the pointer leaves, although it is still fading
    // and can be seen for a while.
    EXPECT_FALSE(pill->property("interactive").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return !pill->isVisible(); }, 3000));

    // The zone itself reveals it, except while the sidebar is being resized.
    qml.hover(zone, QPointF(2, 2));
    EXPECT_TRUE(zone->property("reveal").toBool());
    // Set directly while the pointer stays in the zone, so a false `reveal` can come from the
    // resize alone.
    split->setProperty("sidebarResizing", true);
    EXPECT_FALSE(zone->property("reveal").toBool());
    split->setProperty("sidebarResizing", false);
    ASSERT_TRUE(zone->property("reveal").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return pill->opacity() == 1.0; }, 3000));

    // A click: closed in the view state and stored; the zone goes with the panel.
    QQuickItem* button = childItem(pill, "efficientSidebarCollapseButton");
    ASSERT_TRUE(button);
    qml.click(button);
    // Checked right after the click: view state, stored setting and zone change at once, while the
    // panel itself may still be sliding, which is waited for further down.
    EXPECT_FALSE(member("viewState")->property("sidebarVisible").toBool());
    EXPECT_FALSE(settings.sidebarVisible());
    EXPECT_FALSE(zone->property("available").toBool());
    EXPECT_FALSE(zone->isVisible());
    ASSERT_TRUE(qml.waitUntil([&] { return !split->property("sidebarPanelShown").toBool(); }, 5000));

    // With the efficient sidebar off there is no zone at all.
    settings.setEfficientSidebarEnabled(false);
    member("viewState")->setProperty("sidebarVisible", true);
    ASSERT_TRUE(qml.waitUntil([&] { return !split->property("sidebarAnimating").toBool(); }, 5000));
    EXPECT_FALSE(zone->property("available").toBool());
}

// A chart opened from the library opens its difficulty's tab; in the
// compact layout it also closes the drawer that showed the library.
TEST_F(MainSplitViewTest, AChartOpenedFromTheLibraryOpensItsTabAndClosesTheCompactDrawer)
{
    // createSplit has no parameter for a command service, so the scene is written here with a
    // small object that offers the signal. The last argument names that object for the scene. The
    // root goes into `holder` so that member() works as usual.
    holder = qml.create(vorlane::test::splitViewScene("Item { width: 1400; height: 800\nproperty alias commandService: commandService\n"
                                                      "QtObject { id: commandService; signal libraryChartOpened(int difficultyId) }",
        "", "commandService"));
    ASSERT_TRUE(holder);
    qml.settle(50);
    QQuickItem* split = holder->property("split").value<QQuickItem*>();
    QObject* viewState = member("viewState");
    QObject* commands = member("commandService");
    viewState->setProperty("activeSidebarView", u"library"_s);
    // Set even though the layout is docked, to show that opening a chart leaves this value alone
    // outside compact mode.
    viewState->setProperty("compactPanel", u"sidebar"_s);

    // Docked: the tab opens, the sidebar and its view stay.
    QMetaObject::invokeMethod(commands, "libraryChartOpened", Q_ARG(int, 3));
    EXPECT_EQ(viewState->property("activeEditorKey").toString(), u"difficulty:3"_s);
    EXPECT_EQ(viewState->property("compactPanel").toString(), u"sidebar"_s);
    EXPECT_EQ(viewState->property("activeSidebarView").toString(), u"library"_s);

    // Compact with the library in the drawer: the drawer closes.
    split->setProperty("compact", true);
    QMetaObject::invokeMethod(commands, "libraryChartOpened", Q_ARG(int, 5));
    EXPECT_EQ(viewState->property("activeEditorKey").toString(), u"difficulty:5"_s);
    EXPECT_EQ(viewState->property("compactPanel").toString(), QString());
    // The second chart must be added beside the first and not replace it. The list is also kept
    // for the last check, where it must not have changed.
    QStringList tabs = viewState->property("openEditorTabs").toStringList();
    EXPECT_TRUE(tabs.contains(u"difficulty:3"_s) && tabs.contains(u"difficulty:5"_s));

    // Compact with another view: the drawer stays; an id of 0 opens nothing.
    viewState->setProperty("activeSidebarView", u"chart"_s);
    viewState->setProperty("compactPanel", u"sidebar"_s);
    // Both conditions fail here: the drawer shows another view, and 0 is no difficulty to open.
    // The tab in front, the list of tabs and the drawer must stay as they were.
    QMetaObject::invokeMethod(commands, "libraryChartOpened", Q_ARG(int, 0));
    EXPECT_EQ(viewState->property("compactPanel").toString(), u"sidebar"_s);
    EXPECT_EQ(viewState->property("activeEditorKey").toString(), u"difficulty:5"_s);
    EXPECT_EQ(viewState->property("openEditorTabs").toStringList(), tabs);
}

// While the peek drawer may be dismissed, a press on the workspace is seen
// by the observer and still reaches what lies under it.
TEST_F(MainSplitViewTest, AWorkspacePressClosesThePeekAndStillReachesTheEditor)
{
    QQuickItem* split = createSplit();
    ASSERT_TRUE(split);
    QQuickItem* observer = childItem(split, "workspacePressObserver");
    QQuickItem* workspace = item(split, "workspaceSplit");
    ASSERT_TRUE(observer && workspace);
    // Signals declared in QML have no C++ member function to point to, so the spies have to find
    // them by their signature as text.
    QSignalSpy pressed(split, SIGNAL(workspacePressed()));
    QSignalSpy opened(split, SIGNAL(openRequested()));
    QQuickItem* open = nullptr;
    // The condition looks the button up anew at each poll and keeps it in `open`, because it may
    // appear only some turns after the scene was created.
    ASSERT_TRUE(qml.waitUntil([&] { return (open = childItem(split, "welcomeOpenButton")) && open->isVisible(); }, 5000));

    EXPECT_FALSE(observer->isVisible());
    qml.click(open);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(pressed.count(), 0) << "no peek open, nothing to dismiss";

    split->setProperty("peekDismissOnPress", true);
    EXPECT_TRUE(observer->isVisible());
    EXPECT_EQ(observer->position(), workspace->position());
    EXPECT_EQ(observer->size(), workspace->size());
    // The observer has to lie above the workspace to see a press first, and it must then pass the
    // press on, which the second click on the button proves.
    EXPECT_GT(observer->z(), workspace->z());
    // A child of the split container would be laid out as a further pane with its own divider, so
    // the observer has to be placed beside it.
    EXPECT_NE(observer->parentItem(), workspace) << "never a pane of the split";
    qml.click(open);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(opened.count(), 2) << "the press still reached the button";
    qml.click(open, QPointF(2, 2), Qt::RightButton);
    EXPECT_EQ(pressed.count(), 2) << "any button";
}

} // namespace
