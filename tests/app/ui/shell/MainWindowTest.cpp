// The main window on the offscreen screen.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "support/NoSoundPreviewAudio.h"
#include "timeline/TimelineQuickStateBridge.h"

#include <QFileInfo>
#include <QJSValue>
#include <QMimeData>
#include <QStandardPaths>

#include <functional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

// The table pins the zoom arithmetic: a key moves the scale by ten points from its current value,
// without rounding to a multiple of ten (125 goes to 135 or 115), and the result is held between
// 75 and 200. So 195 plus 10 ends at 200, 80 minus 10 ends at 75, and Ctrl+Alt+0 goes straight to
// 100 from anywhere.
TEST_F(MainWindowTest, ScaleKeysStepClampAndScaleSceneAndPopupsTogether)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    // The zoom keys work only while this gate is open, and the window can be on screen before it
    // opens. Keys sent earlier would be dropped, and the first case would fail for the wrong
    // reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("windowCommandsEnabled"); }, 5000));
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

    const struct {
        int from;
        int key;
        int to;
    } cases[] = { { 100, Qt::Key_Equal, 110 }, { 125, Qt::Key_Equal, 135 }, { 125, Qt::Key_Minus, 115 },
        { 195, Qt::Key_Equal, 200 }, { 200, Qt::Key_Equal, 200 }, { 75, Qt::Key_Minus, 75 },
        { 80, Qt::Key_Minus, 75 }, { 150, Qt::Key_0, 100 }, { 100, Qt::Key_0, 100 } };
    for (const auto& c : cases) {
        // The starting value is set before the spy exists, so the change to `from` is not counted.
        // With the two lines swapped, the count would include this setup step.
        settings().setUiScalePercent(c.from);
        QSignalSpy changed(&settings(), &WorkbenchSettings::uiScalePercentChanged);
        key(c.key, ctrlAlt);
        EXPECT_EQ(settings().uiScalePercent(), c.to) << c.from << " key " << c.key;
        // A key that leaves the value alone must stay silent: 200 with plus, 75 with minus and 100
        // with zero expect no signal. The other cases expect exactly one, so a step that emits
        // once for the sum and again for the clamp would fail at 195.
        EXPECT_EQ(changed.count(), c.from == c.to ? 0 : 1) << c.from;
    }

    // Scene and popup layer share the factor; together they cover the window.
    settings().setUiScalePercent(150);
    // Lets work posted by the scale change run before sizes are read, so the checks below see the
    // settled layout.
    QCoreApplication::processEvents();
    QQuickItem* scene = item("sceneContent");
    ASSERT_NE(scene, nullptr);
    EXPECT_DOUBLE_EQ(scene->scale(), 1.5);
    // The scene is laid out in unscaled units and then enlarged, so its own width is the window's
    // width divided by the factor. At 150 percent a window 1200 pixels wide holds a scene 800
    // units wide. A scene that kept the window's size would overflow it by half.
    EXPECT_NEAR(scene->width() * 1.5, window->width(), 1e-6);
    EXPECT_NEAR(scene->height() * 1.5, window->height(), 1e-6);
    auto* overlay = scene->property("overlayItem").value<QQuickItem*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_DOUBLE_EQ(overlay->scale(), 1.5);
    EXPECT_NEAR(overlay->width() * 1.5, window->width(), 1e-6);
    ASSERT_TRUE(resizeWindow(1000, 700));
    // The popup layer has to follow a resize as well as a scale change: 1000 pixels at factor 1.5
    // leave it about 666.67 units wide. A popup layer sized once at start would fail here.
    EXPECT_NEAR(overlay->width() * 1.5, 1000, 1e-6);
    EXPECT_NEAR(scene->height() * 1.5, 700, 1e-6);
    // The resize border is not scaled.
    QQuickItem* edge = item("resizeLeft");
    ASSERT_NE(edge, nullptr);
    // Mapping the rectangle to the scene applies every scale above the edge item. A border placed
    // under the scaled scene would measure 7.5 at this point instead of 5, so this shows that it
    // sits outside the scaled part.
    EXPECT_EQ(edge->mapRectToScene(QRectF(0, 0, edge->width(), edge->height())).width(), 5.0);
}

// The detached preview window has zoom keys and a scaled surface of its own:
// a key in either window rescales both windows' scenes and popup layers.
TEST_F(MainWindowTest, AZoomKeyInEitherWindowRescalesBoth)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("windowCommandsEnabled"); }, 5000));
    // Fixes the starting point, because the steps below build on one another: 100, 110, 120, 110,
    // 100, 90.
    settings().setUiScalePercent(100);
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    QQuickItem* mainScene = item("sceneContent");
    QQuickItem* previewScene = findItem(detached->contentItem(), u"detachedSceneContent"_s);
    ASSERT_TRUE(mainScene && previewScene);
    // The window being on screen does not mean that the pane has arrived in it, so the pane is
    // waited for separately before keys are sent there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(detached->contentItem(), u"detachedPreviewPane"_s); }, 5000));

    // Checks both windows after a key in one of them, comparing each scene and popup layer with
    // its own host, since the windows differ in size. The trace names the window that failed. The
    // ASSERT inside leaves only this lambda, so the calling loop goes on to its next step.
    auto expectScale = [&](double factor) {
        const std::pair<QQuickWindow*, QQuickItem*> surfaces[] = { { window, mainScene }, { detached, previewScene } };
        for (const auto& [host, scene] : surfaces) {
            SCOPED_TRACE(host->objectName().toStdString());
            EXPECT_DOUBLE_EQ(scene->scale(), factor);
            EXPECT_NEAR(scene->width() * factor, host->width(), 1e-6);
            EXPECT_NEAR(scene->height() * factor, host->height(), 1e-6);
            auto* overlay = scene->property("overlayItem").value<QQuickItem*>();
            ASSERT_NE(overlay, nullptr);
            EXPECT_DOUBLE_EQ(overlay->scale(), factor);
            EXPECT_NEAR(overlay->width() * factor, host->width(), 1e-6);
        }
    };
    // Activates the target first, since shortcuts are matched against the window that has the
    // focus. Without this, a key meant for the preview could be judged against the main window's
    // bindings and the test would not tell the two apart.
    auto keyIn = [&](QQuickWindow* target, int key) {
        target->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(target));
        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier | Qt::AltModifier);
        QCoreApplication::processEvents();
    };
    // The percentages are running totals, not independent cases: no step resets the scale. Both
    // windows get a turn in both directions, and the last step leaves 90, which the recording
    // check below relies on.
    const struct {
        bool inPreview;
        int key;
        int percent;
    } steps[] = { { true, Qt::Key_Equal, 110 }, { false, Qt::Key_Equal, 120 }, { true, Qt::Key_Minus, 110 },
        { true, Qt::Key_0, 100 }, { false, Qt::Key_Minus, 90 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.percent);
        keyIn(step.inPreview ? detached : window, step.key);
        EXPECT_EQ(settings().uiScalePercent(), step.percent);
        expectScale(step.percent / 100.0);
    }

    // While a key is recorded the preview window's zoom keys rest too.
    setKeyCapture(true);
    // The key would raise 90 to 100 if the preview window did not honour the recording state, so
    // an unchanged 90 is the proof. The state is set on the shared shortcut model, not on either
    // window.
    keyIn(detached, Qt::Key_Equal);
    EXPECT_EQ(settings().uiScalePercent(), 90);
    // Recording is ended directly on the model. The wait in setKeyCapture guards against the
    // dialog writing its own initial state later, and that has already happened by now.
    m_bootstrap->context()->shortcutModel().setCaptureActive(false);
    settings().setUiScalePercent(100);
    QMetaObject::invokeMethod(item("mainSplitView"), "dockPreview");
    // Docking hides the detached window instead of destroying it, so its pointer can still be
    // asked for visibility here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, 5000));
}

// The detached preview opens beside the main window the first time, and
// where it was left after that, in this run and the next.
TEST_F(MainWindowTest, TheDetachedPreviewOpensBesideTheMainWindowThenWhereItWasLeft)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    window->setGeometry(40, 30, 1100, 760);
    // A new geometry is a request to the window system and may take effect later. The expected
    // preview position is worked out from this rectangle, so it has to be in force before the
    // preview is detached.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->geometry() == QRect(40, 30, 1100, 760); }, test::loadScaledMs(5000)));
    // Looks the split view up on every call, because this test restarts the program halfway and a
    // pointer kept from the first run would dangle in the second. The short wait gives deferred
    // work after the call time to finish.
    auto call = [&](const char* function) {
        QMetaObject::invokeMethod(item("mainSplitView"), function);
        QTest::qWait(50);
    };
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    const QRect main = window->frameGeometry();
    // QRect::right() is the last column inside the rectangle, so one more is the first column
    // outside it, and eight is the gap. A frame equal to the geometry set above spans columns 40
    // to 1139, which puts the preview at x 1148 and y 30.
    EXPECT_EQ(detached->position(), QPoint(main.right() + 1 + 8, main.top()));
    EXPECT_FALSE(detached->geometry().intersects(main));

    // This position differs from the one beside the main window in both x and y, so a detach that
    // fell back to the first placement cannot pass by chance.
    detached->setPosition(1300, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detached->position() == QPoint(1300, 200); }, test::loadScaledMs(5000)));
    call("dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, 5000));
    // The same window object must come back, which is what keeps `detached` valid through docking
    // and detaching again.
    ASSERT_EQ(detachPreview(), detached);
    EXPECT_EQ(detached->position(), QPoint(1300, 200)) << "where it was left";
    call("dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, 5000));

    // The old program is destroyed before the next is built. start() assigns a new Bootstrap over
    // the old one, and without this reset the new one would be constructed while the old was still
    // alive. From here `window` and `detached` point to nothing usable until they are assigned
    // again.
    m_bootstrap.reset();
    // Starts without a chart, so the remembered place must come from the stored profile and not
    // from the document that was open before.
    window = start();
    ASSERT_NE(window, nullptr);
    detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->position(), QPoint(1300, 200)) << "and in the next run";
    call("dockPreview");
}

// A run that quits without ever detaching leaves the preview window no place
// of its own: the first detach of the next run still opens it beside the main
// window, not where the hidden window happened to stand.
TEST_F(MainWindowTest, ARunThatNeverDetachesKeepsTheNextDetachBesideTheMainWindow)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    window->setGeometry(40, 30, 1100, 760);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->geometry() == QRect(40, 30, 1100, 760); }, test::loadScaledMs(5000)));
    // Goes through the window's own close, so the quit path runs and may write what it remembers.
    // Nothing is unsaved, so no question holds the close up.
    window->close();
    // The context turning null marks the end of the interface. The Bootstrap object itself is
    // still there and is dropped in the next step, before the second start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->context() == nullptr; }, test::loadScaledMs(10000)));
    m_bootstrap.reset();

    window = start();
    ASSERT_NE(window, nullptr);
    // A precondition for the check below as much as a check of its own: the expected place is
    // beside the main window, so that window must first be shown to have its stored geometry. It
    // also proves that the first run did store geometry when it quit.
    ASSERT_EQ(window->geometry(), QRect(40, 30, 1100, 760)) << "the main window keeps its place";
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    const QRect main = window->frameGeometry();
    // The same sum as for a first detach: one column past the frame's last, plus a gap of eight.
    // With the main window at x 40 and 1100 wide, and no frame around it, that is 1148.
    EXPECT_EQ(detached->position(), QPoint(main.right() + 1 + 8, main.top()));
    EXPECT_FALSE(detached->geometry().intersects(main));
    QMetaObject::invokeMethod(item("mainSplitView"), "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
}

TEST_F(MainWindowTest, GatesAndScaleKeysFollowCaptureAndARebinding)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    // Read at once, without a wait of its own, so this gate must be open as soon as the workbench
    // gate is.
    EXPECT_TRUE(flag("windowCommandsEnabled"));
    // No chart: no playback.
    EXPECT_FALSE(flag("playbackCommandsEnabled"));
    EXPECT_NE(window->property("inputContext").value<QObject*>(), nullptr);

    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();
    // Recording closes both gates. The helper first waits for the preferences dialog to be
    // complete, since the dialog would otherwise set the flag back from its own state in the
    // middle of the checks.
    setKeyCapture(true);
    EXPECT_FALSE(flag("workbenchCommandsAllowed"));
    EXPECT_FALSE(flag("windowCommandsEnabled"));
    settings().setUiScalePercent(100);
    key(Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier);
    // Plus would give 110 if it got through, so an unchanged 100 shows that the key was held back.
    EXPECT_EQ(settings().uiScalePercent(), 100);
    shortcuts.setCaptureActive(false);
    // Read straight after the flag changes, with no event processing between, so the gate has to
    // follow the model directly rather than on a later turn of the event loop.
    EXPECT_TRUE(flag("workbenchCommandsAllowed"));

    // A user binding works at once and the old default no longer does.
    ASSERT_TRUE(shortcuts.setShortcutText(u"ui.zoom_in"_s, u"Ctrl+Alt+P"_s));
    // Gives the rebinding a turn of the event loop to reach the window's shortcut before a key is
    // sent.
    QCoreApplication::processEvents();
    key(Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier);
    // The old key is tried before the new one. Were the order reversed, the scale would already be
    // 110 and this line could not compare with the untouched starting value.
    EXPECT_EQ(settings().uiScalePercent(), 100);
    key(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(settings().uiScalePercent(), 110);
    shortcuts.resetShortcut(u"ui.zoom_in"_s);
}

// The expected minimum is the view's own minimum times the scale, rounded up and then capped by
// the usable screen. Without the cap, 200 percent could demand a window larger than the screen can
// show.
TEST_F(MainWindowTest, MinimumSizeScalesAndNeverExceedsTheScreen)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    QQuickItem* view = item("mainView");
    ASSERT_NE(view, nullptr);
    const QSize available = window->screen()->availableGeometry().size();
    // Both minimums are read once, before the loop, in unscaled units. They must not change with
    // the scale, or the sums below would be made from stale numbers.
    const double viewWidth = view->property("minimumWidth").toDouble();
    const double viewHeight = view->property("minimumHeight").toDouble();
    for (const int percent : { 75, 100, 150, 200 }) {
        settings().setUiScalePercent(percent);
        const double scale = percent / 100.0;
        // Rounding up keeps the last fraction of a unit visible: a view minimum of 701 at 75
        // percent is 525.75, which becomes 526 pixels. Width has no lower bound other than the
        // view's own.
        EXPECT_EQ(window->minimumWidth(), std::min<int>(available.width(), int(std::ceil(viewWidth * scale))))
            << percent;
        // Height has a floor of 480, applied before scaling. A view that needs 400 at 150 percent
        // therefore gets 720 pixels and not 600, and the screen's height still caps the result.
        EXPECT_EQ(window->minimumHeight(),
            std::min<int>(available.height(), int(std::ceil(std::max(480.0, viewHeight) * scale))))
            << percent;
    }
}

TEST_F(MainWindowTest, TitleHasAHyphenWhereTheViewShowsADash)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QQuickItem* view = item("mainView");
    const QString viewTitle = view->property("windowTitle").toString();
    EXPECT_FALSE(viewTitle.isEmpty());
    // Only a dash with a blank on both sides is replaced, so the rest of the title must match
    // character for character. "Song — Master" in the view becomes "Song - Master" on the window.
    EXPECT_EQ(window->title(), QString(viewTitle).replace(u" \u2014 "_s, u" - "_s));
    EXPECT_FALSE(window->title().contains(u'\u2014'));
    // The dash is demanded only when a difficulty is selected. Without this branch's check, the
    // comparison above could pass on a title that contains no dash at all.
    if (document()->property("currentDifficultyId").toInt() > 0) {
        EXPECT_TRUE(viewTitle.contains(u" \u2014 "_s)) << viewTitle.toStdString();
    }

    // Editing the title through the document marks it dirty, and that puts "* " in front. Both
    // titles are checked, because the window's is derived from the view's and has to follow its
    // changes too.
    document()->setProperty("metadataTitle", u"Renamed"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, 5000));
    EXPECT_TRUE(view->property("windowTitle").toString().startsWith(u"* Renamed"_s));
    EXPECT_TRUE(window->title().startsWith(u"* Renamed"_s));
}

// A drag over the window shows what its drop would open; a drag of nothing
// acceptable shows no hint.
TEST_F(MainWindowTest, ADragShowsWhatItsDropWouldOpen)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    // Comes before the other two files because it creates the "demo chart" folder they are written
    // into.
    const QString chart = demoChartCopy();
    const QString track = m_charts.filePath(u"demo chart/track.mp3"_s);
    const QString picture = m_charts.filePath(u"demo chart/bg.png"_s);
    // Neither file holds usable audio or image data, so the hint that appears for them cannot rest
    // on decoding their contents.
    test::writeFileBytes(track, QByteArray("ID3"));
    test::writeFileBytes(picture, QByteArray("png"));
    QQuickItem* hint = item("chartDropHint");
    QQuickItem* card = item("chartDropCard");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(hint->isVisible());
    // The hidden hint must be disabled too, not merely invisible.
    EXPECT_FALSE(hint->isEnabled());

    const struct {
        const char* name;
        QStringList files;
        QString text;
    } cases[] = {
        { "one chart", { chart }, u"Open Chart"_s },
        { "a track", { track }, u"New or Open Chart"_s },
        { "a picture", { picture }, QString() },
    };
    // The events below are delivered to the window itself, so the position is in window
    // coordinates. The centre is clear of the resize borders at the edges.
    const QPoint centre(window->width() / 2, window->height() / 2);
    for (const auto& c : cases) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : c.files)
            urls.append(QUrl::fromLocalFile(file));
        mime.setUrls(urls);
        // The event is built by hand and sent directly, since no real drag session runs here. It
        // refers to `mime` without owning it, so `mime` has to live until the drag is over, which
        // is why the leave event is sent in the same round of the loop.
        QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (c.text.isEmpty())
            QTest::qWait(test::loadScaledMs(20)); // no hint may show: nothing to wait for
        else
            (void)QTest::qWaitFor([&] { return hint->isVisible(); }, test::loadScaledMs(5000));
        EXPECT_EQ(hint->isVisible(), !c.text.isEmpty()) << c.name;
        if (!c.text.isEmpty()) {
            // The card's first child has to be its text item. value(0) gives null when there are
            // no children, so a changed card fails at the next line instead of reading past the
            // list.
            QQuickItem* text = card->childItems().value(0);
            ASSERT_NE(text, nullptr) << c.name;
            EXPECT_EQ(text->property("text").toString(), c.text) << c.name;
        }
        QDragLeaveEvent leave;
        // Ends the drag, so that the next case starts with the hint hidden. A hint left over from
        // the track would make the picture case fail.
        QCoreApplication::sendEvent(window, &leave);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 5000)) << c.name;
    }
}

namespace {

// Turns the view's answer into plain rectangles. A JavaScript array can arrive wrapped in a
// QJSValue, which has to be unwrapped before it can be read as a list; an answer that is a list
// already is used as it is. An entry without a "rect" becomes an empty rectangle, so it still
// counts in the size.
QList<QRectF> regionRects(const QVariant& answer)
{
    const QVariant value = answer.canConvert<QJSValue>() && !answer.canConvert<QVariantList>()
        ? answer.value<QJSValue>().toVariant()
        : answer;
    QList<QRectF> rects;
    for (const QVariant& region : value.toList())
        rects.append(region.toMap().value(u"rect"_s).toRectF());
    return rects;
}

} // namespace

// The native blur material's regions as the Windows and macOS window chrome
// gets them; on this platform the list is never applied.
TEST_F(MainWindowTest, MaterialRegionsFollowThePlatformTheSidebarAndTheBackground)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    // Material, sidebar kind and scale are all set explicitly, because the expected rectangles
    // depend on the three together.
    settings().setBlurMaterialsEnabled(true);
    settings().setEfficientSidebarEnabled(false);
    settings().setUiScalePercent(125);
    ASSERT_TRUE(resizeWindow(1600, 1000));
    QQuickItem* view = item("mainView");
    ASSERT_NE(view, nullptr);
    // 1600 pixels at 125 percent are 1280 view units. The numbers below mix pixels and units, so
    // this confirms the factor of 1.25 before any of them is compared.
    ASSERT_NEAR(view->width(), 1280, 1e-6);
    QQuickItem* chrome = item("chromeHost");
    QQuickItem* host = item("mainViewHost");
    QQuickItem* split = item("mainSplitView");
    ASSERT_TRUE(chrome && host && split);
    // Asks for the regions of either platform by a flag, so both layouts can be checked wherever
    // the test runs. The argument and the result travel as QVariant because that is how an untyped
    // QML function is exposed to invokeMethod.
    const auto regions = [&](bool windows) {
        QVariant answer;
        EXPECT_TRUE(QMetaObject::invokeMethod(
            view, "nativeMaterialRegions", Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, windows)));
        return regionRects(answer);
    };

    EXPECT_EQ(regions(true), QList<QRectF>({ QRectF(0, 0, 1600, 1000) })) << "the whole window, in pixels";

    // Mapping to the scene converts view units to window pixels, which is the form the regions are
    // given in. The strip's origin adds the host's offset to the split view's, since the split
    // view is positioned inside the host and not directly in the view.
    const QPointF band = view->mapToScene(QPointF(0, 0));
    const QPointF strip = view->mapToScene(QPointF(host->x() + split->x(), host->y() + split->y()));
    const double stripHeight = split->height() * 1.25;
    // All sizes are in scaled pixels: 60 is 48 units times 1.25, and 12.5 is 10 units times 1.25.
    // The corner starts 60 to the right of the strip, so it touches the activity bar without
    // overlapping it. The order of the three entries matters, since whole lists are compared.
    EXPECT_EQ(regions(false),
        QList<QRectF>({ QRectF(band.x(), band.y(), 1600, chrome->height() * 1.25),
            QRectF(strip.x(), strip.y(), 60, stripHeight), QRectF(strip.x() + 60, strip.y(), 12.5, 12.5) }))
        << "the chrome band, the activity bar and the workspace corner beside it";

    settings().setEfficientSidebarEnabled(true);
    // The regions are computed from item sizes, which are still the old ones until the pending
    // layout pass has run.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window, test::loadScaledMs(5000))) << "the efficient sidebar laid out";
    const QList<QRectF> efficient = regions(false);
    ASSERT_EQ(efficient.size(), 2) << "no corner beside the efficient sidebar";
    // The second entry follows the sidebar's real width rather than a fixed number, so it is
    // compared with the item, again times 1.25.
    EXPECT_NEAR(efficient[1].width(), item("sidebar")->width() * 1.25, 1e-6);
    settings().setEfficientSidebarEnabled(false);

    ASSERT_TRUE(resizeWindow(900, 1000));
    // 900 pixels at 125 percent leave 720 units, too narrow for the full layout. The compact flag
    // and the layout that follows it are waited for one after the other, as the flag can change
    // before the items have moved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("compact").toBool(); }, 5000));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window, test::loadScaledMs(5000))) << "the compact layout";
    EXPECT_EQ(regions(false).size(), 1) << "compact: the chrome band alone";

    settings().setBlurMaterialsEnabled(false);
    QCoreApplication::processEvents();
    // With the material off, both platforms must get an empty list; a region left in it would keep
    // blur behind an opaque surface.
    EXPECT_TRUE(regions(true).isEmpty());
    EXPECT_TRUE(regions(false).isEmpty());
}

// Compact starts one pixel below the room for the workspace and the open
// sidebar, and entering it closes the compact panel.
TEST_F(MainWindowTest, TheViewTurnsCompactBelowTheWorkspaceAndTheSidebar)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    // At 100 percent a window pixel is one view unit, so the window widths below can be compared
    // directly with limits given in view units.
    settings().setUiScalePercent(100);
    QQuickItem* view = item("mainView");
    QQuickItem* split = item("mainSplitView");
    ASSERT_TRUE(view && split);
    auto* state = view->property("viewState").value<QObject*>();
    ASSERT_NE(state, nullptr);
    const double room = split->property("minimumWorkspaceWidth").toDouble()
        + split->property("expandedSidebarWidth").toDouble();
    // The limit can be fractional, so it is rounded up to the smallest whole width that still has
    // room. For a limit of 900.4 the window gets 901 and stays wide, and 900 is then too narrow.
    // For exactly 900 the pair is 900 and 899.
    const int wide = static_cast<int>(std::ceil(room));
    window->resize(wide, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(view->width() - wide) < 1e-6; }, 5000)) << view->width();
    EXPECT_FALSE(view->property("compact").toBool()) << wide << " for " << room;
    // A value is planted while the view is still wide. Without it, the empty string expected at
    // the end could simply have been there from the beginning.
    state->setProperty("compactPanel", u"sidebar"_s);

    window->resize(wide - 1, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("compact").toBool(); }, 5000)) << view->width();
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
}

// The menu's Save follows the editor in front, not the whole document.
TEST_F(MainWindowTest, TheMenuSavesOnlyAnEditorWithChanges)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QQuickItem* view = item("mainView");
    QQuickItem* titleBar = item("windowTitleBar");
    ASSERT_TRUE(view && titleBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("editorActive").toBool(); }, 10000));
    // An id above zero means that a difficulty is selected. The menu's Save refers to that
    // difficulty here, so the rest would be meaningless without one.
    ASSERT_GT(document()->property("currentDifficultyId").toInt(), 0);
    EXPECT_FALSE(titleBar->property("saveEnabled").toBool()) << "a clean chart";

    // The title belongs to the document and not to the difficulty's text. This one edit therefore
    // separates the two flags: saving the whole document becomes possible, while Save for the
    // editor in front stays off.
    document()->setProperty("metadataTitle", u"Renamed"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, 5000));
    EXPECT_TRUE(titleBar->property("wholeDocumentSaveEnabled").toBool());
    EXPECT_FALSE(titleBar->property("saveEnabled").toBool()) << "the difficulty in front has no changes";

    QQuickItem* editor = item("sourceArea");
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    // Typed as a real key into the focused editor, so the change takes the path of a user's edit
    // and marks the difficulty itself as changed.
    QTest::keyClick(window, Qt::Key_1, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->property("currentEditorSaveEnabled").toBool(); }, 5000));
    EXPECT_TRUE(titleBar->property("saveEnabled").toBool());
}

TEST_F(MainWindowTest, DirtyCloseAsksSaveDiscardCancelInTheWindow)
{
    // Set up before the program starts, so that lines from the start-up are included when the log
    // is printed with a failure further down.
    const test::RuntimeLogProbe log;
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    // Counts the questions over the whole test. The expected totals of 1, 2 and 3 show that a
    // close asks once, and that a cancelled close does not use up the next one.
    QSignalSpy asked(&requests, &UiRequestService::choiceRequested);
    QObject* dialog = lateObject("uiRequestChoiceDialog");
    ASSERT_NE(dialog, nullptr);
    // Adds a line to the chart text, which makes the document dirty. A clean document would close
    // without any question.
    document()->setProperty("chartText", document()->property("chartText").toString() + u"\n1,E"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, 5000));

    // The question shows Save, Discard and Cancel; Cancel keeps the window.
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(dialog->property("title").toString(), u"Unsaved Changes"_s);
    // The buttons are looked up by name in the dialog's footer, independent of their order. The
    // Discard button found here is clicked at the third question, so the test relies on the dialog
    // keeping its footer items between openings.
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    QQuickItem* cancel = findItem(footer, u"choiceDialogButton_cancel"_s);
    QQuickItem* discard = findItem(footer, u"choiceDialogButton_discard"_s);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(discard, nullptr);
    EXPECT_NE(findItem(footer, u"choiceDialogButton_save"_s), nullptr);
    EXPECT_EQ(cancel->property("text").toString(), u"Cancel"_s);

    // A second close while asking asks nothing new.
    window->close();
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a wrong
    // second question time to appear.
    QTest::qWait(50);
    EXPECT_EQ(asked.count(), 1);

    ASSERT_NE(test::placed(cancel), nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    // Leaves room for a late effect of the answer. A cancel wrongly treated as an approval would
    // close the window just after the dialog has gone, and the checks below would miss it without
    // this pause.
    QTest::qWait(50);
    ASSERT_NE(m_bootstrap->rootWindow(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(flag("closeApproved"));

    // The next close asks again; Escape keeps the window too.
    window->close();
    // Both conditions are needed: the count shows that a new question was asked, and the open
    // state shows that the dialog can take the key that follows. The log is printed on failure
    // because either could be what is missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 2 && dialog->property("opened").toBool(); }, 5000))
        << log.lines().join(u'\n').toStdString();
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(flag("closeApproved"));

    // Discard closes the window and ends the program's interface.
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 3 && dialog->property("opened").toBool(); }, 5000));
    ASSERT_NE(test::placed(discard), nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, discard->mapToScene(QPointF(discard->width() / 2, discard->height() / 2)).toPoint());
    // After Discard the interface is torn down, so the window, dialog and buttons must not be
    // touched any more. The null context is read from m_bootstrap, which outlives them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->context() == nullptr; }, 5000));
}

TEST_F(MainWindowTest, FileRequestsOpenTheWindowsDialogAndAnswerThroughItsSignals)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    QObject* host = window->findChild<QObject*>(u"shellUiRequestHost"_s);
    ASSERT_NE(host, nullptr);

    // One file to open goes to the program's own dialog, in the window's
    // theme: a click takes a file, Open answers it, closing answers empty.
    test::writeFileBytes(m_charts.filePath(u"picked.txt"_s), "&title=x\n");
    QObject* openDialog = lateObject("uiRequestOpenDialog");
    ASSERT_NE(openDialog, nullptr);
    // The optional separates no answer yet from an empty answer. A cancelled request is answered
    // with an empty string, which a plain QString could not tell from a callback that was not
    // called.
    std::optional<QString> picked;
    FileRequest request;
    request.title = u"Open chart"_s;
    request.startPath = m_charts.path();
    // The same dialog serves both rounds. Cancelling first also shows that a cancelled request
    // does not keep the next one from opening.
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        picked.reset();
        // The callback writes to a local by reference, so each round waits for its answer before
        // going on.
        requests.requestFile(request, [&](const QString& path) { picked = path; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return openDialog->property("opened").toBool(); }, 20000));
        EXPECT_EQ(openDialog->property("title").toString(), u"Open chart"_s);
        EXPECT_FALSE(openDialog->property("saveMode").toBool());
        // The request sets no filter, so this is the default the dialog is given.
        EXPECT_EQ(openDialog->property("nameFilters").toStringList(), QStringList { u"All files (*)"_s });
        if (confirm) {
            QQuickItem* content = openDialog->property("contentItem").value<QQuickItem*>();
            QQuickItem* entry = nullptr;
            // The listing fills in after the dialog has opened, so the entry is polled for. The
            // search starts at the content item's parent in order to cover the parts of the dialog
            // beside the content as well.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (entry = findItem(content->parentItem(), u"fileDialogEntry_picked.txt"_s)) != nullptr; },
                20000));
            QMetaObject::invokeMethod(entry, "clicked");
            QMetaObject::invokeMethod(openDialog, "confirm");
        } else {
            QMetaObject::invokeMethod(openDialog, "close");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 20000));
        EXPECT_EQ(*picked, confirm ? m_charts.filePath(u"picked.txt"_s) : QString());
        // The dialog has to be fully hidden before the next request. Otherwise the wait for
        // "opened" in the next round could be met by the dialog that is still closing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !openDialog->property("visible").toBool(); }, 20000));
    }

    // Several files at once go to the toolkit's dialog, which picks more than one.
    QObject* dialog = lateObject("uiRequestFileDialog");
    ASSERT_NE(dialog, nullptr);
    std::optional<QStringList> several;
    requests.requestFiles(request, [&](const QStringList& paths) { several = paths; });
    // The title serves as the sign that the request has reached this dialog, as the request and
    // the dialog are not joined by any direct call here.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dialog->property("title").toString() == u"Open chart"_s; }, test::loadScaledMs(5000)))
        << dialog->property("title").toString().toStdString();
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList { u"All files (*)"_s });
    // Rejecting must still call back, with an empty list. A request left without an answer would
    // keep its caller waiting.
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(QTest::qWaitFor([&] { return several.has_value(); }, 20000));
    EXPECT_TRUE(several->isEmpty());

    // A save pick goes to the program's own save dialog: a typed name gets
    // the filter's suffix; closing it without a name answers empty.
    QObject* saveDialog = lateObject("uiRequestSaveDialog");
    ASSERT_NE(saveDialog, nullptr);
    // Reuses the earlier request, so its title and start folder stay as they were. This is why the
    // save dialog is expected to be titled "Open chart".
    request.saveMode = true;
    request.nameFilters = { u"Charts (*.txt)"_s };
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        picked.reset();
        requests.requestFile(request, [&](const QString& path) { picked = path; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return saveDialog->property("opened").toBool(); }, 3000));
        EXPECT_EQ(saveDialog->property("title").toString(), u"Open chart"_s);
        EXPECT_EQ(saveDialog->property("nameFilters").toStringList(), QStringList { u"Charts (*.txt)"_s });
        // The suffix is taken from the filter's pattern: "*.txt" gives "txt". The typed name "new
        // chart" has none, so the answer below must be "new chart.txt".
        EXPECT_EQ(saveDialog->property("defaultSuffix").toString(), u"txt"_s);
        if (confirm) {
            QQuickItem* content = saveDialog->property("contentItem").value<QQuickItem*>();
            QQuickItem* name = findItem(content->parentItem(), u"fileDialogName"_s);
            ASSERT_NE(name, nullptr);
            name->setProperty("text", u"new chart"_s);
            QMetaObject::invokeMethod(saveDialog, "confirm");
        } else {
            QMetaObject::invokeMethod(saveDialog, "close");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return picked.has_value(); }, 3000));
        EXPECT_EQ(*picked, confirm ? m_charts.filePath(u"new chart.txt"_s) : QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saveDialog->property("visible").toBool(); }, 3000));
    }
}

TEST_F(MainWindowTest, WindowShortcutsReachTheChartAndThePreviewUnderTheirGates)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    // Playback has its own gate, which opens only with a chart, so it is awaited in addition to
    // the workbench gate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("playbackCommandsEnabled"); }, 5000));
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();
    auto* preview = m_bootstrap->context()->preview();
    ASSERT_NE(preview, nullptr);

    // Ctrl+J mirrors the selection in the source editor, which keeps its focus.
    area->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, test::loadScaledMs(5000)));
    const QString before = area->property("text").toString();
    const QString row = u"1,2,3,4,5,6,7,8,"_s;
    // The demo chart must contain this exact row, and the ASSERT prints the text when it does not.
    // The position found stays usable through the mirror steps, because mirroring replaces digits
    // one for one and keeps the row's sixteen characters.
    const int start = before.indexOf(row);
    ASSERT_GE(start, 0) << before.toStdString();
    const auto selectRow = [&] {
        QMetaObject::invokeMethod(area, "select", Q_ARG(int, start), Q_ARG(int, int(start + row.size())));
    };
    // The Modify menu follows the editor: a transform needs a selection.
    QObject* bus = item("mainView")->property("mainMenuCommands").value<QObject*>();
    // An equal start and end clears the selection and leaves just a cursor, which must turn the
    // transform off.
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, start), Q_ARG(int, start));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bus->property("canTransform").toBool(); }, test::loadScaledMs(5000)))
        << "no selection";
    selectRow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bus->property("canTransform").toBool(); }, test::loadScaledMs(5000)))
        << "a selection in the chart editor";
    EXPECT_TRUE(item("editorPane")->property("canTransform").toBool());
    key(Qt::Key_J, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != before; }, 5000));
    // A left-right mirror sends position n to 9 minus n, so 1 becomes 8, 2 becomes 7, and the
    // ascending row comes out descending.
    EXPECT_EQ(area->property("text").toString().mid(start, row.size()), u"8,7,6,5,4,3,2,1,"_s) << "mirror left/right";

    // While a key is recorded nothing fires; a rebinding moves the transform at once.
    QString text = area->property("text").toString();
    setKeyCapture(true);
    // The row is selected again before every key, so that an unchanged text is down to the
    // recording state or the rebinding and not to a missing selection.
    selectRow();
    key(Qt::Key_J, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_EQ(area->property("text").toString(), text) << "during capture";
    shortcuts.setCaptureActive(false);
    ASSERT_TRUE(shortcuts.setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+Alt+J"_s));
    QCoreApplication::processEvents();
    selectRow();
    key(Qt::Key_J, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_EQ(area->property("text").toString(), text) << "the old key after the rebinding";
    key(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != text; }, 5000));
    // Mirroring twice gives back the first row, since 9 minus (9 minus n) is n. This shows that
    // the new key runs the same transform and not merely some change.
    EXPECT_EQ(area->property("text").toString().mid(start, row.size()), row) << "mirrored back";
    shortcuts.resetShortcut(u"transform.mirror_lr"_s);

    // Outside text input (the preview pane has the focus) Space toggles playback.
    item("workspacePreviewPane")->forceActiveFocus();
    QObject* input = window->property("inputContext").value<QObject*>();
    // Space is a command only when the focus is not in a text input. The message names the focused
    // item, because a focus in the wrong place is the likeliest cause of a failure here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->property("nonTextCommandsAllowed").toBool(); }, 5000))
        << "focus on " << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "none");
    QObject* spaceKey = window->findChild<QObject*>(u"shortcutBindings"_s)->findChild<QObject*>(
        u"previewPlayPauseNonTextShortcut"_s);
    ASSERT_NE(spaceKey, nullptr);
    EXPECT_TRUE(spaceKey->property("enabled").toBool());
    // The shortcut is an object defined in QML with no C++ class to name here, so its signal is
    // given as a string. Counting activations separates a key that never arrived from playback
    // that failed to start.
    QSignalSpy fired(spaceKey, SIGNAL(activated()));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->property("playing").toBool(); }, 10000)) << "Space plays";
    // A machine without a sound device tells so in a notice, which has the
    // keyboard until Escape leaves it.
    QObject* notice = lateObject("uiRequestNoticeDialog");
    ASSERT_NE(notice, nullptr);
    // Whether the notice comes depends on the machine, so both outcomes are accepted. When it is
    // there it must be dismissed, or it would swallow the second Space.
    if (QTest::qWaitFor([&] { return notice->property("opened").toBool(); }, 1000)) {
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, 5000));
    }
    // The focus is put back explicitly, since the notice may have taken it.
    item("workspacePreviewPane")->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->property("nonTextCommandsAllowed").toBool(); }, 5000));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(fired.count(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->property("playing").toBool(); }, 10000)) << "Space pauses";

    // Space types into the source editor and leaves playback alone there.
    area->forceActiveFocus();
    // Taken afresh, as the mirrored row and the earlier edits have changed the text since the
    // first snapshot.
    text = area->property("text").toString();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != text; }, test::loadScaledMs(5000)))
        << "Space typed a blank";
    EXPECT_FALSE(preview->property("playing").toBool()) << "Space in the source editor";

    // In a text field the window's keys do nothing, though the chart has a
    // selection: Ctrl+J mirrors nothing and Ctrl+Shift+X neither plays nor
    // pauses. From the source editor Ctrl+Shift+X plays and pauses.
    QQuickItem* level = nullptr;
    // Finds the actual input inside the field, because focus has to go to the item that takes the
    // text. The class belongs to Qt's private part, so it is recognised by its name.
    for (QQuickItem* child : item("levelField")->childItems()) {
        if (child->inherits("QQuickTextInput"))
            level = child;
    }
    ASSERT_NE(level, nullptr);
    text = area->property("text").toString();
    // The blank typed above may have moved the row, so it is searched for again instead of reusing
    // the first position.
    const int at = text.indexOf(row);
    ASSERT_GE(at, 0);
    // The selection is made before the focus moves to the level field. That way Ctrl+J has
    // something to mirror and only the focus can be what stops it.
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, at), Q_ARG(int, int(at + row.size())));
    level->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->property("textInput").value<QObject*>() == level; }, 5000));
    key(Qt::Key_J, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(200);
    EXPECT_EQ(area->property("text").toString(), text) << "Ctrl+J in the level field";
    EXPECT_FALSE(preview->property("playing").toBool()) << "Ctrl+Shift+X in the level field";
    area->forceActiveFocus();
    // The first press must start playback and the second must pause it, so the order of the two
    // values matters.
    for (const bool playing : { true, false }) {
        key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->property("playing").toBool() == playing; }, 10000))
            << "Ctrl+Shift+X in the source editor";
    }
}

// The no-sound notice of the first play is a notice like any other: it takes
// the keyboard when it opens, so the play and pause key stops at it, and
// Escape leaves it; the preview has the keys again afterwards. An ordinary
// notice does the same.
TEST_F(MainWindowTest, TheNoSoundNoticeTakesTheKeyboardUntilEscapeLeavesIt)
{
    // The real audio engine on its no-sound device, whatever outputs this machine has.
    QTemporaryDir sfx;
    const test::NoSoundPreviewAudio noSound(sfx.path());
    // The notice is for the first play and its state is held outside this window, so it is reset
    // here. A play in an earlier test could otherwise have used it up.
    runtime::resetAudioUnavailableNotice();
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("playbackCommandsEnabled"); }, 5000));
    auto* preview = m_bootstrap->context()->preview();
    QObject* input = window->property("inputContext").value<QObject*>();
    QObject* notice = lateObject("uiRequestNoticeDialog");
    ASSERT_NE(notice, nullptr);
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    // Connected before the first play, so the notice raised by that play is counted.
    QSignalSpy told(&requests, &UiRequestService::noticeRequested);
    // Asking for the focus is not enough: the window's input context has to report that non-text
    // commands are allowed before Space will act. The result goes back to the caller so that it
    // can stop there.
    const auto focusPreview = [&] {
        item("workspacePreviewPane")->forceActiveFocus();
        return QTest::qWaitFor([&] { return input->property("nonTextCommandsAllowed").toBool(); }, 5000);
    };
    ASSERT_TRUE(focusPreview());
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("playing").toBool(); }, 10000)) << "Space plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->property("opened").toBool(); }, test::loadScaledMs(5000)))
        << "the first play on the no-sound device tells so";
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().at(1).toMap().value(u"title"_s).toString(), u"Can't Play Sound"_s);

    // The first case posts nothing because the no-sound notice is already open from the play
    // above, so it has to stay first. The second case raises an ordinary notice itself, and both
    // then go through the same checks.
    const struct {
        const char* notice;
        std::function<void()> post;
    } cases[] = {
        { "no sound", [] {} },
        { "ordinary",
            [&] {
                requests.showNotice(
                    UiRequestService::Warning, LocalizedText(u"Something else"_s), LocalizedText(u"Read me."_s));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        c.post();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->property("opened").toBool(); }, 3000));
        EXPECT_TRUE(notice->property("modal").toBool());
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice->property("activeFocus").toBool(); }, 3000))
            << "focus on " << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "none");
        // The play and pause command is blocked by the input context, which has to see that the
        // notice holds the focus.
        EXPECT_FALSE(input->property("nonTextCommandsAllowed").toBool());
        // The state is remembered and not assumed, since it differs between the rounds: playback
        // runs when the first notice opens, and the Space that ends the round flips it for the
        // second.
        const bool playing = preview->property("playing").toBool();
        QTest::keyClick(window, Qt::Key_Space);
        QTest::qWait(200);
        // Compared after a fixed pause, since a key that leaked through would change the state a
        // moment later and not at once.
        EXPECT_EQ(preview->property("playing").toBool(), playing) << "Space stops at the notice";
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, 5000)) << "Escape leaves it";
        ASSERT_TRUE(focusPreview());
        QTest::keyClick(window, Qt::Key_Space);
        // Proves that the keyboard really came back. Without this, a notice that closed but left
        // the window deaf to Space would pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->property("playing").toBool() != playing; }, 10000))
            << "the preview has the keys again";
    }
}

TEST_F(MainWindowTest, WithoutAChartTransformAndPlaybackKeysDoNothing)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    auto* preview = m_bootstrap->context()->preview();
    QObject* bindings = window->findChild<QObject*>(u"shortcutBindings"_s);
    ASSERT_NE(bindings, nullptr);
    // Listens at the bindings, ahead of any editor. With no chart there is no text to compare, so
    // the request signal is where a wrongly fired transform would show.
    QSignalSpy transforms(bindings, SIGNAL(chartTransformRequested(QString)));
    key(Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Space);
    key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    EXPECT_EQ(transforms.count(), 0);
    EXPECT_FALSE(preview->property("playing").toBool());
    // The native menu bar exists but is not installed, and its entries stay off.
    QObject* native = nullptr;
    // The native menu is made some time after the window, so it is fetched inside the wait until
    // it is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (native = window->property("nativeSystemMenu").value<QObject*>()) != nullptr; }, 20000));
    EXPECT_FALSE(native->property("commandsEnabled").toBool());
    // The window's own menu bar property has to stay empty although the native bar has been built
    // and holds its entries.
    EXPECT_EQ(window->property("menuBar").value<QObject*>(), nullptr);
    EXPECT_EQ(native->property("count").toInt(), 7);
}

// Leaving the latency or metadata page through the difficulty's tab shows the
// difficulty, and the pages come back when their tabs are picked again.
TEST_F(MainWindowTest, TabsSwitchBetweenTheDifficultyAndThePageEditors)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* state = window->findChild<QObject*>(u"viewState"_s);
    ASSERT_NE(state, nullptr);
    QObject* pages = m_bootstrap->context()->pages();
    // The key is read from the running program, since the chart decides which difficulty opens
    // first. The prefix check makes sure that the start is on a difficulty and not on a page.
    const QString difficulty = state->property("activeEditorKey").toString();
    ASSERT_TRUE(difficulty.startsWith(u"difficulty:"_s));
    const QString latency = state->property("latencyEditorKey").toString();
    const QString metadata = state->property("metadataEditorKey").toString();

    bool opened = false;
    // The call's result goes into `opened` but is not compared; the wait for the active key is
    // what shows that the page came to the front.
    ASSERT_TRUE(QMetaObject::invokeMethod(pages, "openLatencyPage", Q_RETURN_ARG(bool, opened)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("activeEditorKey").toString() == latency; }, 5000));
    // Opens the second page so that both page tabs exist before the loop starts picking between
    // them.
    ASSERT_TRUE(QMetaObject::invokeMethod(state, "openMetadataEditor"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->property("activeEditorKey").toString() == metadata; }, 5000));

    // The icon a page tab shows: the filled one while it is the active tab.
    const auto shownIcon = [&](const QString& key) {
        // Walks the tabs for the one with the given key and returns the file name of its icon
        // without the path. A missing row, an unknown tab, and a missing or hidden icon all give
        // an empty string, which is also the expected answer for a difficulty.
        QQuickItem* row = item("tabRow");
        for (QQuickItem* tab : row ? row->childItems() : QList<QQuickItem*>()) {
            if (tab->property("tabKey").toString() == key) {
                QQuickItem* icon = findItem(tab, u"tabIcon"_s);
                return icon && icon->isVisible() ? QFileInfo(icon->property("source").toUrl().path()).fileName()
                                                 : QString();
            }
        }
        return QString();
    };
    // The latency editor is a page of the page host; the others show in the editor pane.
    for (const QString& key : { difficulty, latency, difficulty, metadata, latency, metadata, difficulty }) {
        // The sequence contains every ordered pair of the three tabs once: from the difficulty to
        // each page and back, and between the pages in both directions. A switch that works only
        // from one side therefore shows, with the target's key in the trace.
        SCOPED_TRACE(key.toStdString());
        QMetaObject::invokeMethod(state, "activateEditor", Q_ARG(QVariant, key), Q_ARG(QVariant, true));
        // The pause lets late updates run, since the fault to catch is a pick that takes hold and
        // is then undone when a page closes.
        QTest::qWait(50);
        EXPECT_EQ(state->property("activeEditorKey").toString().toStdString(), key.toStdString()) << "the pick stays";
        // The page host must name the latency page exactly when its tab is active. Picking the
        // metadata tab has to release it too, although that editor is not shown by the host.
        EXPECT_EQ(pages->property("activePageId").toString() == u"latency"_s, key == latency);
        EXPECT_EQ(shownIcon(latency), key == latency ? u"metronome-fill.svg"_s : u"metronome.svg"_s);
        EXPECT_EQ(shownIcon(metadata), key == metadata ? u"metadata-fill.svg"_s : u"metadata.svg"_s);
        EXPECT_EQ(shownIcon(difficulty), QString()) << "a difficulty shows its swatch";
    }
}

// Back from the latency page, the difficulty's note counts and length show at
// once, as before it was left, without waiting for an edit.
TEST_F(MainWindowTest, StatisticsAndLengthComeBackWithTheDifficulty)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* state = window->findChild<QObject*>(u"viewState"_s);
    QObject* preview = m_bootstrap->context()->preview();
    QObject* pages = m_bootstrap->context()->pages();
    const QString difficulty = state->property("activeEditorKey").toString();
    // The counts are worked out after the chart opens, so the snapshot below waits until they are
    // available. An early one would record empty values, and the comparison at the end would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("statisticsAvailable").toBool(); }, 5000));
    const QVariantList counts = preview->property("statistics").toList();
    const double length = preview->property("durationSeconds").toDouble();
    // A length of zero would also match a preview that had lost its chart, so it is ruled out
    // first.
    ASSERT_GT(length, 0.0);

    bool opened = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(pages, "openLatencyPage", Q_RETURN_ARG(bool, opened)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->property("activePageId").toString() == u"latency"_s; }, 5000));
    // Stays on the page a little, so that whatever the switch clears has been cleared before going
    // back.
    QTest::qWait(100);
    QMetaObject::invokeMethod(state, "activateEditor", Q_ARG(QVariant, difficulty), Q_ARG(QVariant, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->property("activePageId").toString() != u"latency"_s; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // All three must hold at the same moment. The values could return one after another,
            // so the whole condition is polled rather than checked line by line.
            return preview->property("statisticsAvailable").toBool()
                && preview->property("statistics").toList() == counts
                && qAbs(preview->property("durationSeconds").toDouble() - length) < 1e-6;
        },
        3000))
        << "available " << preview->property("statisticsAvailable").toBool() << " length "
        << preview->property("durationSeconds").toDouble() << " was " << length;
}

// With no program to open folders with, Open Current Folder says so in the
// window and names the folder.
TEST_F(MainWindowTest, OpenCurrentFolderWithoutALauncherNamesTheFolder)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    QQuickItem* button = item("openCurrentFolderButton");
    ASSERT_NE(button, nullptr);
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the search path hides the programs that open folders. The variable
    // belongs to the whole process, so the old value is kept and put back right after the click,
    // before anything else needs it.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    QTest::mouseClick(window, Qt::LeftButton, {},
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    qputenv("PATH", path);
    QQuickItem* toast = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (toast = item("uiRequestToast")) != nullptr; }, 5000));
    // Built with the platform's separators, because the message is text for the user and is
    // compared as such.
    const QString folder = QDir::toNativeSeparators(QFileInfo(chart).absolutePath());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return toast->isVisible() && toast->property("message").toString().contains(folder); }, 3000))
        << "toast '" << toast->property("message").toString().toStdString() << "'";
}

// After every replacement of the document (another chart opened, Save As),
// the timeline's playhead shows the preview's second.
TEST_F(MainWindowTest, TheTimelineFollowsAReplacedDocument)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* preview = m_bootstrap->context()->preview();
    // A seek is taken once the chart's length is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("durationSeconds").toDouble() > 15.0; }, 10000));
    auto* bridge = qobject_cast<timeline::TimelineQuickStateBridge*>(
        m_bootstrap->context()->timeline()->property("stateBridge").value<QObject*>());
    ASSERT_NE(bridge, nullptr);
    const QString other = m_charts.filePath(u"other/maidata.txt"_s);
    QDir().mkpath(m_charts.filePath(u"other"_s));
    // The second chart has the same content in another folder. Its length is the same, which keeps
    // the seek to 15 seconds possible in the "save as" round that follows it.
    test::writeFileBytes(other, test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
    const QString savedAs = m_charts.filePath(u"saved/maidata.txt"_s);
    QDir().mkpath(m_charts.filePath(u"saved"_s));
    const struct {
        const char* way;
        const char* method;
        QString path;
    } ways[] = { { "open another chart", "openFile", other }, { "save as", "saveAs", savedAs } };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Moves away from the start before each replacement. At zero, a timeline that had lost
        // touch with the preview could still agree with it by chance.
        preview->setProperty("positionSeconds", 15.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(bridge->playheadSecond() - 15.0) < 0.05; }, 3000))
            << bridge->playheadSecond();
        bool done = false;
        ASSERT_TRUE(QMetaObject::invokeMethod(
            document(), w.method, Q_RETURN_ARG(bool, done), Q_ARG(QUrl, QUrl::fromLocalFile(w.path))));
        ASSERT_TRUE(done);
        // Gives both sides time to react to the new document before they are compared.
        QTest::qWait(300);
        const double shown = preview->property("positionSeconds").toDouble();
        // Compares the two with each other and not with a fixed second, since either way of
        // replacing the document may keep or reset the position. The tolerance is a twentieth of a
        // second.
        EXPECT_NEAR(bridge->playheadSecond(), shown, 0.05) << "preview at " << shown;
    }
}

// With no chart open and no folder remembered, the file dialogs start in the
// documents or home folder, never in the program's own folder.
TEST_F(MainWindowTest, AFreshProfileStartsTheFileDialogsAtHome)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Documents is used when that folder exists, and the home folder otherwise, as the platform
    // can name a documents folder that is not there.
    const QString expected = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    for (const bool saveMode : { false, true }) {
        QVariantMap location;
        QMetaObject::invokeMethod(
            document(), "fileDialogLocation", Q_RETURN_ARG(QVariantMap, location), Q_ARG(bool, saveMode));
        const QString folder = location.value(u"folder"_s).toUrl().toLocalFile();
        // Both paths are cleaned first, so that a trailing slash or a doubled separator does not
        // count as a difference.
        EXPECT_EQ(QDir::cleanPath(folder), QDir::cleanPath(expected)) << saveMode;
        EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    }
}

// Save As and Open in the program's own dialog: it starts in the chart's
// folder, a click on a folder enters it, a typed name (with or without a
// path or a suffix) is saved as such, a missing folder is said, and a file is
// replaced only after the question.
TEST_F(MainWindowTest, TheFileDialogsSaveUnderTypedNamesAndOpenWhatIsPicked)
{
    const QString chart = demoChartCopy();
    const QString folder = QFileInfo(chart).absolutePath();
    QDir(folder).mkpath(u"sub"_s);
    QDir(folder).mkpath(u"other"_s);
    test::writeFileBytes(folder + u"/other/maidata.txt"_s, "&title=Other\n&inote_5=1,2,\nE\n");
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    QObject* view = item("mainView");
    QObject* save = lateObject("saveFileDialog");
    ASSERT_NE(save, nullptr);
    // Searches from the parent of the dialog's content, so the footer beside it is covered too. A
    // dialog whose content has no parent yet gives null.
    const auto part = [](QObject* dialog, const char* name) {
        QQuickItem* content = dialog->property("contentItem").value<QQuickItem*>();
        return content && content->parentItem() ? findItem(content->parentItem(), QLatin1String(name)) : nullptr;
    };
    // A control of the open `dialog`, once it shows there.
    const auto shown = [](QObject* dialog, const char* name) { return test::popupPart(dialog, name); };
    // The row of the open `dialog`'s listing for `file`, once the listing
    // shows that folder's contents (it reads them between frames).
    const auto entryOf = [&](QObject* dialog, const QString& file) {
        // Decides whether a row stands for the file by its address, not its label, so
        // "maidata.txt" in one folder is not taken for the one in another. The row's data can be a
        // wrapped JavaScript object and is unwrapped before it is read as a map.
        const auto lists = [&](QQuickItem* row) {
            QVariant data = row->property("modelData");
            if (data.canConvert<QJSValue>() && !data.canConvert<QVariantMap>())
                data = data.value<QJSValue>().toVariant();
            return QDir::cleanPath(data.toMap().value(u"url"_s).toUrl().toLocalFile()) == QDir::cleanPath(file);
        };
        return test::listEntryWhere(part(dialog, "fileDialogEntries"), lists, file, dialog);
    };
    // Clicks go to the middle of the target in window coordinates. The ASSERT ends just this
    // lambda when the target is missing; the checks after the call then report what did not
    // happen.
    const auto click = [&](QQuickItem* target, bool twice = false) {
        ASSERT_NE(target, nullptr);
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        if (twice)
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
    };
    // Everything in the field is selected first, so that the first typed character replaces the
    // suggested name. Characters are sent as Latin-1 keys, so the texts passed here have to stay
    // within that range.
    const auto type = [&](QObject* dialog, const QString& text) {
        QQuickItem* field = part(dialog, "fileDialogName");
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        for (const QChar c : text)
            QTest::keyClick(window, c.toLatin1());
        QTest::qWait(20);
    };
    const auto path = [&](QObject* dialog) { return part(dialog, "fileDialogPath")->property("text").toString(); };
    // Whether the open `dialog` comes to show `where` as its folder.
    const auto showsFolder = [&](QObject* dialog, const QString& where) {
        return QTest::qWaitFor(
            [&] { return path(dialog) == QDir::toNativeSeparators(where); }, test::loadScaledMs(5000));
    };
    const auto openSave = [&] {
        QMetaObject::invokeMethod(view, "showSaveFileDialog");
        return QTest::qWaitFor([&] { return save->property("opened").toBool(); }, 3000);
    };
    // Where the document is stored now. It is the measure for every step below: a refused or
    // cancelled save must leave it alone, and a finished one must move it.
    const auto saved = [&] { return QDir::cleanPath(document()->property("currentFilePath").toString()); };

    ASSERT_TRUE(openSave());
    EXPECT_EQ(path(save), QDir::toNativeSeparators(folder)) << "starts in the chart's folder";
    EXPECT_EQ(part(save, "fileDialogName")->property("text").toString(), u"maidata.txt"_s);
    EXPECT_EQ(part(save, "dialogFooterAccept")->property("text").toString(), u"Save"_s);
    // A folder is entered, its name is not taken for the file.
    click(entryOf(save, folder + u"/sub"_s));
    EXPECT_TRUE(showsFolder(save, folder + u"/sub"_s)) << path(save).toStdString();
    EXPECT_EQ(part(save, "fileDialogName")->property("text").toString(), u"maidata.txt"_s);
    click(shown(save, "fileDialogUp"));
    EXPECT_TRUE(showsFolder(save, folder)) << path(save).toStdString();

    // A missing folder is said, and nothing is saved.
    type(save, u"nowhere/x"_s);
    click(shown(save, "dialogFooterAccept"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return part(save, "fileDialogProblem")->isVisible(); }, test::loadScaledMs(5000)));
    EXPECT_TRUE(part(save, "fileDialogProblem")->property("text").toString().contains(u"nowhere"_s));
    EXPECT_TRUE(save->property("opened").toBool());
    // The document must still point at the first chart, and the dialog above stays open so that
    // the name can be corrected.
    EXPECT_EQ(saved(), chart);

    // An existing file: the question; Cancel keeps the dialog and the file.
    QObject* question = save->findChild<QObject*>(u"fileDialogReplaceQuestion"_s);
    ASSERT_NE(question, nullptr);
    // Typed without a suffix on purpose: the name is completed to "maidata.txt" before the check
    // for an existing file, so the question has to appear even though no file is called just
    // "maidata".
    type(save, u"maidata"_s);
    click(shown(save, "dialogFooterAccept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, 3000));
    EXPECT_TRUE(question->property("message").toString().contains(QDir::toNativeSeparators(chart)));
    // Answers the question through its own function. Rejecting returns to the save dialog, which
    // is checked to be still open with its folder and name at hand.
    QMetaObject::invokeMethod(question, "resolve", Q_ARG(QVariant, QVariant(u"reject"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !question->property("visible").toBool(); }, 3000));
    EXPECT_TRUE(save->property("opened").toBool());
    EXPECT_EQ(saved(), chart);

    // A typed path without a suffix is saved there as a chart file.
    type(save, u"sub/renamed"_s);
    // Return in the name field has to accept as the Save button does. The path is relative to the
    // folder shown, so it leads to "sub/renamed.txt" under the chart's folder.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved() == folder + u"/sub/renamed.txt"_s; }, 5000)) << saved().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + u"/sub/renamed.txt"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !save->property("visible").toBool(); }, 3000));

    // Replace after the question; a new folder can be made on the way.
    ASSERT_TRUE(openSave());
    // The dialog starts in "sub" now, because the save just before made that the chart's folder.
    EXPECT_EQ(path(save), QDir::toNativeSeparators(folder + u"/sub"_s));
    click(shown(save, "fileDialogNewFolder"));
    EXPECT_TRUE(showsFolder(save, folder + u"/sub/New folder"_s)) << path(save).toStdString();
    EXPECT_TRUE(QFileInfo(folder + u"/sub/New folder"_s).isDir());
    // The dialog has entered "sub/New folder", so two steps up lead back to the first chart: a
    // relative path has to be resolved before the existing file can be noticed.
    type(save, u"../../maidata.txt"_s);
    click(shown(save, "dialogFooterAccept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, 3000));
    QMetaObject::invokeMethod(question, "resolve", Q_ARG(QVariant, QVariant(u"replace"_s)));
    // The document moves back to the first path only after the answer, which shows that the
    // replacement waited for the question.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved() == chart; }, 5000)) << saved().toStdString();

    // Open: from the chart's folder, into a folder, a double click on a chart.
    QObject* open = lateObject("openFileDialog");
    ASSERT_NE(open, nullptr);
    QMetaObject::invokeMethod(view, "showOpenFileDialog");
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->property("opened").toBool(); }, 3000));
    EXPECT_EQ(path(open), QDir::toNativeSeparators(folder));
    EXPECT_EQ(part(open, "dialogFooterAccept")->property("text").toString(), u"Open"_s);
    EXPECT_FALSE(part(open, "fileDialogNewFolder")->isVisible());
    // A single click enters the folder. The lookup of the chart in the next line waits until the
    // listing shows the new folder, so the double click cannot land on a row of the old one.
    click(entryOf(open, folder + u"/other"_s));
    click(entryOf(open, folder + u"/other/maidata.txt"_s), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved() == folder + u"/other/maidata.txt"_s; }, 5000))
        << saved().toStdString();
}

// On a desktop with its own file chooser, Open and Save As go through it, and
// when it fails the program's own save dialog takes over.
TEST_F(MainWindowTest, ADesktopChooserServesOpenAndSaveAs)
{
    const QString chart = demoChartCopy();
    const QString folder = QFileInfo(chart).absolutePath();
    QDir(folder).mkpath(u"other"_s);
    test::writeFileBytes(folder + u"/other/maidata.txt"_s, "&title=Other\n&inote_5=1,2,\nE\n");
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    QList<QVariantMap> asked;
    QUrl answer;
    QString failure;
    requests.setNativeFilePicker(
        [&](QObject*, QObject*, const QVariantMap& request, UiRequestService::FilePickCompletion done) {
            asked.append(request);
            done(answer, failure);
        });
    QObject* view = item("mainView");
    QObject* ownSave = lateObject("saveFileDialog");
    QObject* ownOpen = lateObject("openFileDialog");
    ASSERT_TRUE(ownSave && ownOpen);
    const auto current = [&] { return QDir::cleanPath(document()->property("currentFilePath").toString()); };
    // Saving offers the current file's name as a suggestion and opening offers none. The save
    // comes first and moves the document to "saved.txt", which lies in the same folder, so the
    // start folder expected in both rounds is the same.
    const struct {
        const char* way;
        const char* function;
        QString picked;
        bool saveMode;
        QString suggested;
    } ways[] = {
        { "save as", "showSaveFileDialog", folder + u"/saved.txt"_s, true, u"maidata.txt"_s },
        { "open", "showOpenFileDialog", folder + u"/other/maidata.txt"_s, false, QString() },
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Set before the dialog is asked for, because the picker replies during the call.
        answer = QUrl::fromLocalFile(w.picked);
        asked.clear();
        QMetaObject::invokeMethod(view, w.function);
        ASSERT_TRUE(QTest::qWaitFor([&] { return current() == w.picked; }, 5000)) << current().toStdString();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].value(u"saveMode"_s).toBool(), w.saveMode);
        EXPECT_EQ(asked[0].value(u"startFolder"_s).toUrl(), QUrl::fromLocalFile(folder));
        EXPECT_EQ(QFileInfo(asked[0].value(u"startFile"_s).toUrl().toLocalFile()).fileName(), w.suggested);
        // The program's own dialogs must stay hidden: a chooser that answered leaves nothing for
        // them to ask.
        EXPECT_FALSE(ownSave->property("visible").toBool());
        EXPECT_FALSE(ownOpen->property("visible").toBool());
    }
    EXPECT_TRUE(QFileInfo::exists(folder + u"/saved.txt"_s));

    // A chooser that fails leaves the question to the program's own dialog.
    failure = u"portal: gone"_s;
    // The picker now reports a failure text together with an empty address. The question then
    // passes to the request dialog, which is a different object from the view's own save dialog
    // looked up above.
    answer = QUrl();
    QMetaObject::invokeMethod(view, "showSaveFileDialog");
    QObject* fallback = lateObject("uiRequestSaveDialog");
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fallback->property("opened").toBool(); }, 3000));
    QMetaObject::invokeMethod(fallback, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fallback->property("visible").toBool(); }, 3000));
    // The picker refers to locals of this test, and the program runs on until TearDown, so it is
    // removed before those locals go away.
    requests.setNativeFilePicker({});
}

// An open latency page reads the chart that replaced the one it was opened on.
TEST_F(MainWindowTest, TheLatencyPageFollowsAReplacedDocument)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    bool opened = false;
    ASSERT_TRUE(
        QMetaObject::invokeMethod(m_bootstrap->context()->pages(), "openLatencyPage", Q_RETURN_ARG(bool, opened)));
    QObject* latency = m_bootstrap->context()->latency();
    // Shows that the page has read the first chart before it is replaced. Without this, the 150
    // below could come from a first reading made after the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(latency->property("bpm").toDouble() - 120.0) < 1e-6; }, 5000));

    const QString other = m_charts.filePath(u"other/maidata.txt"_s);
    QDir().mkpath(m_charts.filePath(u"other"_s));
    // The new chart gives 150 both in its header and at the start of its notes, so the expected
    // tempo is the same whichever of the two is read.
    test::writeFileBytes(other, "&title=Other\n&wholebpm=150\n&lv_5=9\n&inote_5=(150){4}1,2,3,4,\nE\n");
    bool replaced = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        document(), "openFile", Q_RETURN_ARG(bool, replaced), Q_ARG(QUrl, QUrl::fromLocalFile(other))));
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(latency->property("bpm").toDouble() - 150.0) < 1e-6; }, 5000))
        << latency->property("bpm").toDouble();
}

// Closing the last tab is no dead end: opening the open chart again brings
// its difficulty's editor back, from the recent list and the Open dialog
// without a reload, and from a drop read again from disk; Close with no tab
// left closes the document.
TEST_F(MainWindowTest, AfterTheLastTabClosesTheOpenChartComesBack)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    QObject* state = window->findChild<QObject*>(u"viewState"_s);
    ASSERT_NE(state, nullptr);
    const QString difficulty = state->property("activeEditorKey").toString();
    ASSERT_TRUE(difficulty.startsWith(u"difficulty:"_s));
    QObject* commands = m_bootstrap->context()->commands();
    // Separates the two ways back: returning to the open document emits nothing, while reading it
    // again from disk replaces it and emits once.
    QSignalSpy replaced(document(), SIGNAL(documentReplaced()));
    // Closes the tab by its key and waits until no editor is active. The key does two things: with
    // a tab it closes the tab, and with none left it closes the document, so the wait is needed
    // between two presses.
    const auto closeTab = [&] {
        key(Qt::Key_W, Qt::ControlModifier);
        return QTest::qWaitFor([&] { return state->property("activeEditorKey").toString().isEmpty(); }, 3000);
    };
    // Sends the enter event and then the drop, as a real drag would. Both refer to the same
    // `mime`, which lives until the lambda returns.
    const auto dropChart = [&] {
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(chart) });
        const QPoint at(window->width() / 2, window->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    };
    const struct {
        const char* way;
        std::function<void()> reopen;
        int reloads;
    } ways[] = {
        { "recent list", [&] { QMetaObject::invokeMethod(commands, "openRecentDocument", Q_ARG(QString, chart)); }, 0 },
        { "open dialog",
            [&] { QMetaObject::invokeMethod(commands, "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(chart))); }, 0 },
        { "drop", dropChart, 1 },
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Drops the signals counted in the previous round, so that the number at the end belongs
        // to this way alone.
        replaced.clear();
        ASSERT_TRUE(closeTab());
        QQuickItem* hint = item("emptyEditorHint");
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        // The hint has to fit as a whole; a text that was cut off would still count as visible.
        EXPECT_FALSE(hint->property("truncated").toBool());
        w.reopen();
        // The same difficulty has to return, not just some editor, so the key is compared with the
        // one from the start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return state->property("activeEditorKey").toString() == difficulty; }, 3000))
            << state->property("activeEditorKey").toString().toStdString();
        EXPECT_FALSE(hint->isVisible());
        EXPECT_TRUE(item("sourceEditor")->isVisible());
        EXPECT_EQ(replaced.count(), w.reloads);
    }

    // Close with no tab left closes the document.
    ASSERT_TRUE(closeTab());
    // The second press in a row, now without a tab, is what closes the document itself.
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document()->property("hasDocument").toBool(); }, 3000));
}

// A cancelled close keeps every unsaved edit guarded, whatever was edited
// before: the next close asks again, or has nothing left to lose on disk.
TEST_F(MainWindowTest, ACancelledCloseLeavesTheNextCloseGuarded)
{
    // The two flags say which edits are made and `titleFirst` says in which order. The order is
    // varied because the close must guard both edits, whichever came last.
    struct Case {
        const char* name;
        bool chartEdit;
        bool titleEdit;
        bool titleFirst;
    };
    const Case cases[] = { { "chart text, then title", true, true, false }, { "title, then chart text", true, true, true },
        { "title only", false, true, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies the demo chart again in every round, overwriting the file, so a title written to
        // disk by one case cannot satisfy the check of the next.
        const QString chartPath = demoChartCopy();
        QQuickWindow* window = start(chartPath);
        ASSERT_NE(window, nullptr);
        UiRequestService& requests = m_bootstrap->services()->uiRequests;
        QSignalSpy asked(&requests, &UiRequestService::choiceRequested);
        QObject* dialog = lateObject("uiRequestChoiceDialog");
        ASSERT_NE(dialog, nullptr);
        const auto editTitle = [&] {
            if (c.titleEdit)
                document()->setProperty("metadataTitle", u"Renamed"_s);
        };
        if (c.titleFirst)
            editTitle();
        if (c.chartEdit)
            document()->setProperty("chartText", document()->property("chartText").toString() + u"\n1,E"_s);
        if (!c.titleFirst)
            editTitle();
        window->close();
        // Either outcome is allowed here: the program asks, or it closes without a question. What
        // is not allowed is a close that loses an edit, so each branch checks its own part of
        // that.
        const bool askedFirst = QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000);
        if (!askedFirst) {
            // Closed without a question: nothing may have been lost.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->context() == nullptr; }, 5000));
            // A close without a question is acceptable only when the chart text was not edited,
            // and then the new title has to be in the file already.
            EXPECT_FALSE(c.chartEdit);
            EXPECT_TRUE(QString::fromUtf8(test::readFileBytes(chartPath)).contains(u"&title=Renamed"_s));
            m_bootstrap.reset();
            continue;
        }
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
        QTest::qWait(50);
        ASSERT_TRUE(window->isVisible());

        window->close();
        // The count is two only when a second question followed the first. Together with the open
        // state this separates asking again from a dialog left over from the cancelled close.
        const bool askedAgain = QTest::qWaitFor([&] { return asked.count() == 2 && dialog->property("opened").toBool(); }, 3000);
        if (askedAgain) {
            QTest::keyClick(window, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
        } else {
            // The window went without asking again, so the file is read to see whether the edits
            // are there. The wait comes first, since the file is final only once the interface has
            // ended.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->context() == nullptr; }, 5000));
            const QString onDisk = QString::fromUtf8(test::readFileBytes(chartPath));
            EXPECT_FALSE(c.chartEdit) << "the chart edit was lost";
            if (c.titleEdit) {
                EXPECT_TRUE(onDisk.contains(u"&title=Renamed"_s)) << "the title edit was lost";
            }
        }
        // Ends this round's program before the next start, whichever branch was taken; the escaped
        // question leaves it running with unsaved edits.
        m_bootstrap.reset();
    }
}

// The timeline zoom keys and wheel gestures reach whatever bridge the timeline
// hands the window-wide bindings; a recording bridge stands in for it.
TEST_F(MainWindowTest, TimelineGesturesAndZoomKeysGoToTheBridgeOnceThereIsOne)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));
    QObject* bindings = window->findChild<QObject*>(u"shortcutBindings"_s);
    ASSERT_NE(bindings, nullptr);
    QObject* zoomIn = bindings->findChild<QObject*>(u"timelineZoomInShortcut"_s);
    QObject* zoomOut = bindings->findChild<QObject*>(u"timelineZoomOutShortcut"_s);
    ASSERT_TRUE(zoomIn && zoomOut);
    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();

    // The window hands on the timeline's own bridge; without one nothing is
    // bound, even with a key for the command.
    EXPECT_EQ(bindings->property("timelineStateBridge").value<QObject*>(),
        m_bootstrap->context()->timeline()->property("stateBridge").value<QObject*>());
    // Takes the real bridge away to create the state without one. The shortcut given in the next
    // line then shows that a key text alone is not enough to bind the command.
    bindings->setProperty("timelineStateBridge", QVariant::fromValue<QObject*>(nullptr));
    ASSERT_TRUE(shortcuts.setShortcutText(u"timeline.zoom_in"_s, u"Ctrl+Alt+I"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(zoomIn->property("keyText").toString(), QString());
    EXPECT_FALSE(zoomIn->property("enabled").toBool());
    EXPECT_EQ(bindings->property("zoomInGesture").toString(), QString());
    // Pressed with no bridge to call. A script error from this would reach the fixture's message
    // handler and fail the test in TearDown.
    key(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);

    QQmlComponent component(m_bootstrap->engine());
    // The recording bridge offers the three functions the bindings call. Every push is kept as one
    // text, the zoom-in list and the zoom-out list joined by a bar, so order and number of pushes
    // can both be checked.
    component.setData("import QtQml\nQtObject {\n"
                      "  property var pushes: []\n  property int zoomIns: 0\n  property int zoomOuts: 0\n"
                      "  function setZoomWheelShortcuts(zoomIn, zoomOut) {\n"
                      "    pushes = pushes.concat([zoomIn.join(\",\") + \"|\" + zoomOut.join(\",\")]) }\n"
                      "  function stepZoomIn() { zoomIns += 1 }\n  function stepZoomOut() { zoomOuts += 1 }\n}",
        QUrl(u"qrc:/vorlane-tests/RecordingTimelineBridge.qml"_s));
    // The test owns this object while the bindings merely point to it, so the bindings have to be
    // set back to null before it is destroyed at the end.
    std::unique_ptr<QObject> bridge(component.create());
    ASSERT_TRUE(bridge) << component.errorString().toStdString();
    const auto pushes = [&] { return bridge->property("pushes").toStringList(); };

    // A bridge appears: the gestures are pushed at once, the bound key fires.
    bindings->setProperty("timelineStateBridge", QVariant::fromValue(bridge.get()));
    QCoreApplication::processEvents();
    // One push on arrival, with both lists in it. The zoom-in entry is the key set above in place
    // of its default wheel gesture, and zoom-out still has its default.
    EXPECT_EQ(pushes(), QStringList { u"Ctrl+Alt+I|Ctrl+WheelDown"_s }) << "the registry's texts, keys included";
    EXPECT_EQ(zoomIn->property("keyText").toString(), u"Ctrl+Alt+I"_s);
    EXPECT_EQ(zoomOut->property("keyText").toString(), QString()) << "zoom out has no key by default";
    EXPECT_FALSE(zoomOut->property("enabled").toBool());
    key(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(bridge->property("zoomIns").toInt(), 1);
    EXPECT_EQ(bridge->property("zoomOuts").toInt(), 0);

    // A new wheel gesture for zooming out is pushed once, with the other kept.
    ASSERT_TRUE(shortcuts.setShortcutText(u"timeline.zoom_out"_s, u"Shift+WheelDown"_s));
    QCoreApplication::processEvents();
    // Exactly one more push for one change. Pushing again for the unchanged zoom-in gesture would
    // make it three.
    EXPECT_EQ(pushes().size(), 2);
    EXPECT_EQ(pushes().value(1), u"Ctrl+Alt+I|Shift+WheelDown"_s);
    EXPECT_FALSE(zoomOut->property("enabled").toBool()) << "a wheel gesture is no key sequence";

    // While a key is recorded the zoom key does nothing.
    setKeyCapture(true);
    // The count of 1 from the earlier press must not move, although the key is still bound and the
    // bridge is still there.
    key(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    shortcuts.setCaptureActive(false);
    EXPECT_EQ(bridge->property("zoomIns").toInt(), 1);

    // Back to the defaults: the gesture returns, the key goes away.
    shortcuts.resetShortcut(u"timeline.zoom_out"_s);
    shortcuts.resetShortcut(u"timeline.zoom_in"_s);
    QCoreApplication::processEvents();
    // Only the last push is compared, because two commands are reset one after the other and each
    // may push on its own.
    EXPECT_EQ(pushes().last(), u"Ctrl+WheelUp|Ctrl+WheelDown"_s);
    EXPECT_EQ(zoomIn->property("keyText").toString(), QString());
    key(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(bridge->property("zoomIns").toInt(), 1);

    // The bridge goes away: nothing more is pushed.
    const qsizetype pushed = pushes().size();
    bindings->setProperty("timelineStateBridge", QVariant::fromValue<QObject*>(nullptr));
    ASSERT_TRUE(shortcuts.setShortcutText(u"timeline.zoom_out"_s, u"Alt+WheelDown"_s));
    QCoreApplication::processEvents();
    // After the bridge has gone, a change of gesture must no longer reach the old object. The
    // object is still alive here, so a stray push would be counted.
    EXPECT_EQ(pushes().size(), pushed);
    shortcuts.resetShortcut(u"timeline.zoom_out"_s);
}

// The completion popup's settings button opens Preferences on the Editor page,
// and closing it gives the keys back to the chart text.
TEST_F(MainWindowTest, CompletionSettingsOpenPreferencesAndReturnToTheEditor)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    area->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, 2000));
    const QString text = area->property("text").toString();
    // Looks for a line that begins with "1,". Three characters further on, past the line break,
    // the digit and the comma, the cursor stands where a new note can be typed.
    const qsizetype start = text.indexOf(u"\n1,"_s);
    ASSERT_GE(start, 0) << text.toStdString();
    area->setProperty("cursorPosition", int(start + 3));
    // The letters make a note, Escape puts away any popup they brought up, and the bracket then
    // asks for completion. The button found below therefore belongs to the popup the bracket
    // opened.
    QTest::keyClick(window, '1');
    QTest::keyClick(window, 'h');
    key(Qt::Key_Escape, Qt::NoModifier);
    QTest::keyClick(window, '[');
    QQuickItem* settingsButton = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settingsButton = item("completionSettingsButton");
        return settingsButton && settingsButton->isVisible();
    }, 5000));
    // Fetched before the click, since the dialog is made between frames and may not exist yet.
    // Waiting for it afterwards would mix its creation with its opening.
    QObject* dialog = lateObject("shellPreferencesDialog");
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
        settingsButton->mapToScene(QPointF(settingsButton->width() / 2, settingsButton->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    EXPECT_EQ(dialog->property("currentPageIndex").toInt(), 1);
    // The focus must leave the editor while the dialog is open; otherwise its return at the end
    // would show nothing.
    EXPECT_FALSE(area->hasActiveFocus());

    key(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->hasActiveFocus(); }, 2000));
}

// A first start shows the setup wizard; Skip stores that setup is done and opens
// the beginner guide, and the next start shows neither.
TEST_F(MainWindowTest, AFirstStartWalksThroughTheWizardOnce)
{
    QObject* wizard = startAtTheSetupWizard();
    ASSERT_NE(wizard, nullptr);
    QQuickWindow* window = m_bootstrap->rootWindow();
    QObject* guide = lateObject("beginnerGuideOverlay");
    ASSERT_NE(guide, nullptr);
    // The window's commands are off while the wizard is in front, so shortcuts cannot reach the
    // workbench behind it.
    EXPECT_FALSE(flag("windowCommandsEnabled"));
    QQuickItem* skip = test::placed(item("setupSkip"));
    ASSERT_NE(skip, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
        skip->mapToScene(QPointF(skip->width() / 2, skip->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return guide->property("visible").toBool(); }, 5000));
    // Skipping has to count as finishing the setup, or the wizard would come back at every start.
    EXPECT_TRUE(settings().setupCompleted());

    // The restart is what tests the stored setting: the new program knows of the skip only from
    // the profile.
    m_bootstrap.reset();
    window = start();
    ASSERT_NE(window, nullptr);
    wizard = lateObject("setupWizard");
    ASSERT_NE(wizard, nullptr);
    // The wizard object exists in this run too, so its presence says nothing. The pause gives it
    // time to open by mistake before its visibility is read.
    QTest::qWait(300);
    EXPECT_FALSE(wizard->property("visible").toBool());
}

// The setup wizard's scrim covers the workbench, the menus and the brand
// button, but leaves the window its own chrome: the title bar's free space
// maximises and restores, the caption buttons answer.
TEST_F(MainWindowTest, TheWindowsChromeWorksWhileTheWizardIsInFront)
{
    QObject* wizard = startAtTheSetupWizard();
    ASSERT_NE(wizard, nullptr);
    QQuickWindow* window = m_bootstrap->rootWindow();
    const auto centreOf = [](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };
    const auto maximised = [&] { return window->windowStates().testFlag(Qt::WindowMaximized); };
    QQuickItem* bar = item("windowTitleBar");
    ASSERT_NE(bar, nullptr);
    // Three quarters along the bar is free space, with the menus to the left and the caption
    // buttons to the right. A click on either would not test the bar itself.
    const QPoint free = bar->mapToScene(QPointF(bar->width() * 3 / 4, bar->height() / 2)).toPoint();
    ASSERT_FALSE(maximised());

    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_TRUE(QTest::qWaitFor(maximised, 5000)) << "a double-click on the title bar";
    // The same point still lies on the bar when the window is maximised, so a second double click
    // there restores it. This puts the window back to normal for the maximise button below.
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, free);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !maximised(); }, 5000));
    QQuickItem* maximise = test::placed(item("captionMaximize"));
    ASSERT_NE(maximise, nullptr);
    // Leaves the window maximised, which is the layout the menu entry and the brand button are
    // placed in before they are clicked.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(maximise));
    EXPECT_TRUE(QTest::qWaitFor(maximised, 5000)) << "the maximise button";

    // The menus and the brand button stay behind the scrim, where the
    // maximised window has laid them out.
    QQuickItem* file = test::placed(item("mainMenuEntry_0"));
    QQuickItem* brand = test::placed(item("titleBarBrand"));
    ASSERT_TRUE(file && brand);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(file));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(brand));
    QTest::qWait(200);
    // A menu that was not created yet counts as closed, since the menus are made on demand or
    // between frames. Only one that exists and is visible would mean that a click got through the
    // scrim.
    for (const char* menu : { "fileMenu", "brandMenu" }) {
        QObject* found = window->findChild<QObject*>(QLatin1String(menu));
        EXPECT_TRUE(!found || !found->property("visible").toBool()) << menu;
    }
    // The clicks behind the scrim must not dismiss the wizard either.
    EXPECT_TRUE(wizard->property("visible").toBool());
}
