// The cover page in the real module over a stand-in cover session that holds
// the real layout model, with the real composer scene on its canvas: the fit
// of the canvas, the zoom keys, the busy state, the selection routes to the
// inspector and the page's helper functions.
#include "QmlHarness.h"
#include "support/PlacedItems.h"
#include "export/FakeCoverSession.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::FakeCoverSession;
using vorlane::test::QmlHarness;

using namespace Qt::StringLiterals;

namespace {

// Drives a CoverExportPage in a window through property reads, invoked QML functions and mouse and
// key events, and checks the state of the page, its composer and the session. SetUp publishes the
// fixture's session to QML and builds the page on it before each test body runs. A test then
// changes the session, the page or the canvas frame, lets the harness settle so that bindings and
// layout catch up, and reads the result from items found by name. The session also records the
// calls it receives, which shows what a click really asked for.
class CoverExportPageTest : public ::testing::Test {
protected:
    void SetUp() override { createPage("fakeSession"); }
    void TearDown() override
    {
        // A test whose own expectations hold still fails here if the engine logged a QML warning.
        // TearDown runs before the fixture's members are destroyed, so warnings from their
        // destruction do not count.
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // The argument is QML source pasted into the component, not a value: "fakeSession" resolves to
    // the context property and "null" gives a page without a session. When creation fails, the
    // ASSERT returns from this helper only; the body of a test that calls it directly would go on.
    void createPage(const char* sessionExpression)
    {
        // Set before the page is created, because its coverSession binding looks the name up
        // during creation.
        qml.engine().rootContext()->setContextProperty(u"fakeSession"_s, &session);
        page = qml.create(QByteArray("CoverExportPage { width: 1228; height: 700; coverSession: ")
            + sessionExpression + " }");
        ASSERT_NE(page, nullptr);
        qml.settle();
    }

    QQuickItem* item(const char* name) const { return childItem(page, name); }
    // A missing item reads as disabled, so a false result alone does not show that the name
    // exists. QQuickItem::isEnabled() gives the effective state, so a disabled ancestor makes it
    // false as well.
    bool isEnabled(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    // The loader carries the fitted size and the zoom scale; composerItem() is the object it
    // loaded, null while nothing is loaded.
    QQuickItem* composer() const { return item("coverComposerLoader"); }
    QQuickItem* composerItem() const { return composer()->property("item").value<QQuickItem*>(); }
    // QML functions take and return QVariant through invokeMethod, which matches on the name and
    // the number of arguments. An invalid b selects the one-argument form, so an undefined second
    // argument cannot be passed. If nothing matches, the result stays an invalid QVariant.
    QVariant call(const char* function, const QVariant& a = QVariant(), const QVariant& b = QVariant())
    {
        QVariant result;
        if (!b.isValid())
            QMetaObject::invokeMethod(page, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        else
            QMetaObject::invokeMethod(
                page, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        return result;
    }
    // The expression runs with scope as its scope object, so a page function can be called by its
    // bare name. The object must come from QML, since its context is taken from it. An error fails
    // the test, but the value is still returned.
    QVariant evaluate(QObject* scope, const QString& expression)
    {
        QQmlExpression e(qmlContext(scope), scope, expression);
        const QVariant value = e.evaluate();
        EXPECT_FALSE(e.hasError()) << e.error().toString().toStdString();
        return value;
    }
    // Frees the canvas frame from its pane so the fit can be read for any size.
    void setFrameSize(double width, double height)
    {
        QQuickItem* frame = item("coverCanvasFrame");
        // The anchor has to go first: while it is in force, it sets the position and size itself
        // and would override the two calls below. From here on the frame no longer follows its
        // pane, for the rest of the test.
        QQmlProperty(frame, u"anchors.fill"_s).reset();
        frame->setPosition(QPointF(0, 0));
        frame->setSize(QSizeF(width, height));
        qml.settle();
    }
    // 0 is the Canvas tab and 1 the Layer tab.
    int inspectorTab() const { return item("coverInspectorTabs")->property("currentIndex").toInt(); }
    double zoom() const { return page->property("canvasZoom").toDouble(); }

    // The window is as large as the page built in createPage, so clicks on the page's items land
    // inside it.
    QmlHarness qml { QSize(1228, 700) };
    FakeCoverSession session;
    // Points at the page from the latest createPage call. A test that builds a second page deletes
    // the first one itself.
    QQuickItem* page = nullptr;
};

TEST_F(CoverExportPageTest, TheComposerTakesTheOutputsAspectInsideTheFrame)
{
    // 1 is Loader.Ready.
    ASSERT_EQ(composer()->property("status").toInt(), 1) << "the composer resource loads";
    ASSERT_NE(composerItem(), nullptr);
    // The same 784 is the narrowest width in the next test's table at which the workspace does not
    // yet scroll.
    EXPECT_EQ(page->implicitWidth(), 784);

    struct Case {
        int outputWidth, outputHeight;
        double frameWidth, frameHeight;
        double width, height;
    };
    // The composer takes the largest size of the output's aspect that fits the frame. For
    // 1080x1920 in 600x400 the height limits: 400 * 1080 / 1920 = 225, so 225x400. For 1920x1080
    // in 400x400 the width limits: 400 * 1080 / 1920 = 225, so 400x225. An output without a width
    // falls back to a square, and a frame without a width or height gives 1x1 instead of an empty
    // size.
    const Case cases[] = {
        { 1080, 1920, 600, 400, 225, 400 },
        { 720, 720, 600, 400, 400, 400 },
        { 1920, 1080, 400, 400, 400, 225 },
        { 960, 720, 400, 400, 400, 300 },
        { 0, 720, 600, 400, 400, 400 },
        { 1920, 1080, 0, 400, 1, 1 },
        { 1920, 1080, 600, 0, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight << " in " << c.frameWidth << "x"
                                        << c.frameHeight);
        session.setOutputSize(c.outputWidth, c.outputHeight);
        setFrameSize(c.frameWidth, c.frameHeight);
        EXPECT_DOUBLE_EQ(composer()->width(), c.width);
        EXPECT_DOUBLE_EQ(composer()->height(), c.height);
        EXPECT_DOUBLE_EQ(composerItem()->width(), c.width) << "the composer lays out at the fitted size";
        EXPECT_DOUBLE_EQ(composerItem()->height(), c.height);
        // Half a pixel of tolerance covers the rounding of the position. A width of 225 in 600
        // would start at 187.5; on a whole pixel the centre lies at 299.5 or 300.5 instead of 300.
        const QPointF centre = composer()->mapToItem(item("coverCanvasFrame"),
            QPointF(composer()->width() / 2, composer()->height() / 2));
        // Centred, on whole pixels.
        EXPECT_NEAR(centre.x(), c.frameWidth / 2, 0.5);
        EXPECT_NEAR(centre.y(), c.frameHeight / 2, 0.5);
    }

    // The zoom scales the drawing about the same centre; the layout size stays.
    session.setOutputSize(1920, 1080);
    // The last row of the table left the frame without a height, so it gets a size again whose fit
    // is known from that table: 400x225.
    setFrameSize(400, 400);
    call("setCanvasZoom", 2.0);
    qml.settle();
    EXPECT_DOUBLE_EQ(composer()->scale(), 2.0);
    EXPECT_DOUBLE_EQ(composerItem()->width(), 400);
    EXPECT_DOUBLE_EQ(composerItem()->height(), 225);
    // Mapping to the frame includes the loader's scale, so 400x225 at zoom 2 comes out as 800x450,
    // larger than the frame, while the item's own width and height stay as they were.
    const QRectF drawn = composer()->mapRectToItem(item("coverCanvasFrame"), QRectF(0, 0, 400, 225));
    EXPECT_DOUBLE_EQ(drawn.width(), 800);
    EXPECT_DOUBLE_EQ(drawn.height(), 450);
    EXPECT_NEAR(drawn.center().x(), 200, 0.5);
    EXPECT_NEAR(drawn.center().y(), 200, 0.5);
}

// The window's minimum width is the page's implicit width, bounded by the
// screen: at every width the side panes give way before the inspector leaves
// the window, and below the panes' minimums the workspace scrolls sideways.
TEST_F(CoverExportPageTest, TheInspectorStaysInsideTheWindowAtEveryWidth)
{
    struct Case {
        int width;
        double layerWidth, inspectorWidth;
        bool scrolls;
    };
    // From 884 down to 784 the two side panes shrink by equal amounts and the rest of the page
    // keeps 314. At 800, 84 are missing, so each pane gives 42: 240 - 42 = 198 and 330 - 42 = 288.
    // At 784 they reach 190 and 280, and 600 has to scroll. The last row repeats the first to show
    // that the widths recover after the narrow ones.
    const Case cases[] = {
        { 1228, 240, 330, false },
        { 884, 240, 330, false },
        { 800, 198, 288, false },
        { 784, 190, 280, false },
        { 600, 190, 280, true },
        { 1228, 240, 330, false },
    };
    QQuickItem* inspector = item("coverInspectorPane");
    QQuickItem* blur = item("coverBlurBackgroundSwitch");
    ASSERT_TRUE(inspector && blur);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page width " << c.width);
        // The page was created with a fixed width and does not follow the window, so both are set.
        qml.window().resize(c.width, 700);
        page->setWidth(c.width);
        qml.settle();
        EXPECT_NEAR(item("coverLayerPane")->width(), c.layerWidth, 0.5);
        EXPECT_NEAR(inspector->width(), c.inspectorWidth, 0.5);
        EXPECT_GE(item("coverCanvasPane")->width(), 280 - 0.5);
        // Looked up anew for each width; a scroll bar that does not exist counts as not scrolling.
        QQuickItem* scrollBar = item("coverWorkspaceScrollBar");
        EXPECT_EQ(scrollBar && scrollBar->isVisible(), c.scrolls);
        QQuickItem* scroll = item("coverWorkspaceScroll");
        if (c.scrolls) {
            ASSERT_NE(scroll, nullptr);
            // contentWidth minus the viewport's width is the furthest scroll position. It brings
            // the inspector's right edge into view, which the edge check and the click below
            // depend on.
            scroll->setProperty("contentX", scroll->property("contentWidth").toDouble() - scroll->width());
            qml.settle();
        }

        const QRectF pane = inspector->mapRectToItem(page, QRectF(0, 0, inspector->width(), inspector->height()));
        EXPECT_LE(pane.right(), c.width - 16 + 0.5) << "the inspector ends inside the page's margin";
        // The switch's knob sits at the inspector's right edge; a click there toggles it.
        const bool blurred = session.property("blurBackground").toBool();
        qml.click(blur, QPointF(blur->width() - 8, blur->height() / 2));
        EXPECT_NE(session.property("blurBackground").toBool(), blurred) << "the switch at the right edge is reachable";
        // Back to the left end, so that the next width does not start from a scrolled position.
        if (c.scrolls)
            scroll->setProperty("contentX", 0);
    }
}

// A width set by dragging a divider is the one the pane returns to once the
// window is wide again.
TEST_F(CoverExportPageTest, ADraggedInspectorWidthComesBackAfterANarrowWindow)
{
    QQuickItem* inspector = item("coverInspectorPane");
    ASSERT_NE(inspector, nullptr);
    ASSERT_NEAR(inspector->width(), 330, 0.5);
    const QPointF edge = inspector->mapToScene(QPointF(0, inspector->height() / 2));
    // One pixel left of the inspector's left edge, so the press lands on the divider and not in
    // the pane.
    const QPoint from(qRound(edge.x()) - 1, qRound(edge.y()));
    QTest::mouseMove(&qml.window(), from);
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, from);
    // Five moves of 10 end 50 to the left, where the button is released. The inspector lies right
    // of the divider, so it grows from 330 to about 380.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(&qml.window(), from - QPoint(10 * step, 0));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, from - QPoint(50, 0));
    qml.settle();
    ASSERT_NEAR(inspector->width(), 380, 1.5) << "the divider drag widens the inspector";
    // The measured width is kept because the drag may end up to 1.5 away from 380, while the
    // return below is checked to half a pixel.
    const double dragged = inspector->width();

    // 784 squeezes the pane to its minimum of 280. Back at 1228 it must show the dragged width;
    // 330 would mean that the drag was forgotten, and 280 that the squeezed width replaced it.
    const std::pair<int, double> widths[] = { { 784, 280 }, { 1228, dragged } };
    for (const auto& [width, expected] : widths) {
        page->setWidth(width);
        qml.settle();
        EXPECT_NEAR(inspector->width(), expected, 0.5) << "page width " << width;
    }
}

TEST_F(CoverExportPageTest, WithoutASessionTheCanvasIsSquareAndTheSessionButtonsAreOff)
{
    // SetUp has already built a page with a session. It is removed first so that one page remains
    // in the window, and createPage then sets the pointer anew.
    delete page;
    createPage("null");
    // Without a session there is no output size, and the fit is the same square as for an output
    // without a width: 400x400 in 600x400.
    setFrameSize(600, 400);
    EXPECT_DOUBLE_EQ(composer()->width(), 400);
    EXPECT_DOUBLE_EQ(composer()->height(), 400);
    ASSERT_NE(composerItem(), nullptr);
    EXPECT_EQ(composerItem()->property("coverLayout").value<QObject*>(), nullptr);
    // With no session to read from, the composer still gets defined values: a brightness of 0.45,
    // blur on and editing on.
    EXPECT_DOUBLE_EQ(composerItem()->property("coverBgBrightness").toDouble(), 0.45);
    EXPECT_TRUE(composerItem()->property("blurEnabled").toBool());
    EXPECT_TRUE(composerItem()->property("editable").toBool());
    for (const char* name : { "coverLayoutMenuButton", "coverExportButton", "coverAddLayerButton", "coverMoveUpButton",
             "coverMoveDownButton", "coverDuplicateLayerButton", "coverDeleteLayerButton" })
        EXPECT_FALSE(isEnabled(name)) << name;
    call("selectLayerFromUi", u"card"_s);
    EXPECT_EQ(inspectorTab(), 0) << "nothing happens without a session";
    EXPECT_EQ(childItem(page, "coverLayerList")->property("count").toInt(), 0);
}

TEST_F(CoverExportPageTest, ZoomKeysStepAndClampAndAreOffWhileBusy)
{
    struct Step {
        int key;
        double expected;
    };
    // Plus multiplies the zoom by 1.25 and minus divides by it, clamped to 0.5 and 2.0. 1.953125 *
    // 1.25 is about 2.44 and stops at 2.0; the next minus starts from the clamped value, 2.0 /
    // 1.25 = 1.6. At the lower end 0.512 / 1.25 is about 0.41 and stops at 0.5, from where plus
    // gives 0.625. Ctrl+0 returns to 1.0 from either side.
    const Step steps[] = {
        { Qt::Key_Plus, 1.25 },
        { Qt::Key_Plus, 1.5625 },
        { Qt::Key_Plus, 1.953125 },
        { Qt::Key_Plus, 2.0 },
        { Qt::Key_Plus, 2.0 },
        { Qt::Key_Minus, 1.6 },
        { Qt::Key_0, 1.0 },
        { Qt::Key_Minus, 0.8 },
        { Qt::Key_Minus, 0.64 },
        { Qt::Key_Minus, 0.512 },
        { Qt::Key_Minus, 0.5 },
        { Qt::Key_Plus, 0.625 },
    };
    for (const Step& step : steps) {
        qml.key(step.key, Qt::ControlModifier);
        EXPECT_NEAR(zoom(), step.expected, 1e-12) << "after key " << step.key;
    }
    qml.key(Qt::Key_0, Qt::ControlModifier);
    // Leaves the zoom at 1.25, away from the reset value. If the three keys below still worked,
    // they would go to 1.0, 1.25 and back to 1.0.
    qml.key(Qt::Key_Plus, Qt::ControlModifier);
    session.setBusy(true);
    qml.settle();
    for (int key : { Qt::Key_0, Qt::Key_Plus, Qt::Key_Minus })
        qml.key(key, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(zoom(), 1.25) << "the zoom keys do nothing while busy";
    // The wheel never zooms.
    QQuickItem* frame = item("coverCanvasFrame");
    const QPoint at = frame->mapToScene(QPointF(frame->width() / 2, frame->height() / 2)).toPoint();
    QWheelEvent wheel(at, qml.window().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&qml.window(), &wheel);
    EXPECT_DOUBLE_EQ(zoom(), 1.25);
}

TEST_F(CoverExportPageTest, BusyTurnsOffTheEditingEntryPointsButNotTheInspector)
{
    session.model().addTextLayer(u"Hello"_s);
    // The text layer has to be selected: with the card active, duplicate and delete are off even
    // when the session is idle. The new layer is the first in view order.
    session.selectLayerKey(session.model().viewOrderedLayers().first()->key());
    qml.settle();
    const char* gated[] = { "coverLayoutMenuButton", "coverExportButton", "coverAddLayerButton", "coverMoveUpButton",
        "coverMoveDownButton", "coverDuplicateLayerButton", "coverDeleteLayerButton" };
    // These names must be enabled before the session turns busy; otherwise the same loop further
    // down would also pass for buttons that were off for another reason or did not exist.
    for (const char* name : gated)
        EXPECT_TRUE(isEnabled(name)) << name;
    QQuickItem* busy = item("coverBusyIndicator");
    EXPECT_FALSE(busy->isVisible());

    session.setBusy(true);
    qml.settle();
    for (const char* name : gated)
        EXPECT_FALSE(isEnabled(name)) << name;
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->property("running").toBool());
    EXPECT_GT(busy->z(), composer()->z());
    EXPECT_TRUE(isEnabled("coverCanvasSettings"));
    EXPECT_TRUE(isEnabled("coverLayerInspector"));
    EXPECT_TRUE(isEnabled("coverInspectorTabs"));
    EXPECT_TRUE(isEnabled("coverOutputFileField")) << "the Canvas tab's controls still respond";
    EXPECT_TRUE(isEnabled("coverBrowseOutputButton"));
    qml.click(item("coverLayerTab"));
    EXPECT_EQ(inspectorTab(), 1) << "the inspector's tabs still respond";

    session.setBusy(false);
    qml.settle();
    EXPECT_FALSE(busy->isVisible());
    // With the session idle again, one click must reach it as exactly one exportCover call.
    qml.click(item("coverExportButton"));
    EXPECT_EQ(int(session.callsOf(u"exportCover"_s).size()), 1);
}

TEST_F(CoverExportPageTest, TheCardDisablesDuplicateAndDeleteOnly)
{
    session.model().addTextLayer(u"Hello"_s);
    qml.settle();
    // Adding a layer straight to the model does not select it, so the card is still the active
    // layer here.
    ASSERT_EQ(session.activeLayerKey(), u"card"_s);
    EXPECT_TRUE(isEnabled("coverMoveUpButton"));
    EXPECT_TRUE(isEnabled("coverMoveDownButton"));
    EXPECT_FALSE(isEnabled("coverDuplicateLayerButton"));
    EXPECT_FALSE(isEnabled("coverDeleteLayerButton"));
    EXPECT_TRUE(page->property("cardLayerActive").toBool());

    const QString text = session.model().viewOrderedLayers().first()->key();
    session.selectLayerKey(text);
    qml.settle();
    EXPECT_TRUE(isEnabled("coverDuplicateLayerButton"));
    EXPECT_TRUE(isEnabled("coverDeleteLayerButton"));
    EXPECT_FALSE(page->property("cardLayerActive").toBool());
    EXPECT_EQ(page->property("activeLayerKind").toString(), u"text"_s);
    qml.click(item("coverDuplicateLayerButton"));
    qml.click(item("coverDeleteLayerButton"));
    EXPECT_EQ(int(session.callsOf(u"duplicateActiveLayer"_s).size()), 1);
    EXPECT_EQ(int(session.callsOf(u"removeActiveLayer"_s).size()), 1);
}

TEST_F(CoverExportPageTest, OnlyAListPickOrACanvasPressShowsTheLayerTab)
{
    ASSERT_NE(composerItem(), nullptr);
    EXPECT_EQ(composerItem()->property("coverLayout").value<QObject*>(), session.layoutModel());
    EXPECT_EQ(composerItem()->property("selectionBinder").value<QObject*>(), &session);
    EXPECT_EQ(composerItem()->property("chartSceneBinder").value<QObject*>(), &session);
    EXPECT_EQ(inspectorTab(), 0);

    // Adding a text layer from the add menu selects it but keeps the tab.
    session.setChartFrames(false, 0, false);
    QQuickItem* add = item("coverAddLayerButton");
    qml.click(add);
    QObject* menu = childObject(page, "coverAddLayerMenu");
    // Waits for opened and not just visible, since a popup is already visible while its opening
    // transition runs. Closing is awaited through visible for the matching reason.
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_TRUE(add->property("selected").toBool());
    // Searched from the menu's content item, because a popup is not an item in the page's own
    // tree.
    EXPECT_FALSE(childItem(menu->property("contentItem").value<QQuickItem*>(), "coverAddChartFrameItem")->isEnabled())
        << "no chart frame without renderable notes";
    QQuickItem* addText = vorlane::test::popupPart(menu, "coverAddTextItem");
    ASSERT_NE(addText, nullptr);
    qml.click(addText);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(int(session.callsOf(u"addTextLayer"_s).size()), 1);
    ASSERT_NE(session.activeLayerKey(), u"card"_s);
    EXPECT_EQ(inspectorTab(), 0);
    EXPECT_EQ(composerItem()->property("selectedKey").toString(), session.activeLayerKey())
        << "the composer's selection follows the session";
    // This key follows the session's active layer even though that layer is a text and not a chart
    // frame.
    EXPECT_EQ(composerItem()->property("activeChartFrameKey").toString(), session.activeLayerKey());

    // A list click shows the Layer tab and selects through the session.
    QQuickItem* cardRow = item("coverLayerRow_card");
    ASSERT_NE(cardRow, nullptr);
    qml.click(cardRow, QPointF(60, cardRow->height() / 2));
    EXPECT_EQ(inspectorTab(), 1);
    EXPECT_EQ(session.activeLayerKey(), u"card"_s);
    EXPECT_EQ(composerItem()->property("selectedKey").toString(), u"card"_s);

    // Back on the Canvas tab, a press on the card in the canvas shows the Layer tab again.
    qml.click(item("coverCanvasTab"));
    ASSERT_EQ(inspectorTab(), 0);
    // Earlier steps have already recorded selections, so the checks below count from here.
    const int selections = int(session.callsOf(u"selectLayerKey"_s).size());
    QQuickItem* canvas = composerItem();
    // nx() and ny() are fractions of the canvas size, so the point holds at whatever size the fit
    // gave: 0.5 on a canvas 400 wide would be 200.
    const QPointF cardCentre(canvas->width() * session.model().layerByKey(u"card"_s)->nx(),
        canvas->height() * session.model().layerByKey(u"card"_s)->ny());
    qml.press(canvas, cardCentre);
    qml.release(canvas, cardCentre);
    EXPECT_EQ(inspectorTab(), 1);
    EXPECT_EQ(int(session.callsOf(u"selectLayerKey"_s).size()), selections + 1);

    // A press that hits no layer changes neither the tab nor the selection.
    qml.click(item("coverCanvasTab"));
    ASSERT_EQ(inspectorTab(), 0);
    const QString selected = session.activeLayerKey();
    // Relies on no layer reaching the canvas corner. The call count must stay at selections + 1,
    // so the press may not even select the same layer again.
    const QPointF corner(1, 1);
    qml.press(canvas, corner);
    qml.release(canvas, corner);
    EXPECT_EQ(inspectorTab(), 0);
    EXPECT_EQ(int(session.callsOf(u"selectLayerKey"_s).size()), selections + 1);
    EXPECT_EQ(session.activeLayerKey(), selected);
}

// Each row of the add menu adds one layer of its own kind, on top of the list.
TEST_F(CoverExportPageTest, EachAddMenuRowAddsOneLayerOfItsKind)
{
    // Chart frames must be available, or the chart frame row of the menu is disabled, as the test
    // above shows.
    session.setChartFrames(true, 120, false);
    QQuickItem* list = item("coverLayerList");
    QObject* menu = childObject(page, "coverAddLayerMenu");
    ASSERT_TRUE(list && menu);
    const struct {
        const char* row;
        const char* call;
        const char* kind;
    } cases[] = {
        { "coverAddImageItem", "addImageLayer", "image" },
        { "coverAddChartFrameItem", "addChartFrameLayer", "chartFrame" },
        { "coverAddTextItem", "addTextLayer", "text" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Read anew in each pass, since the layers added by earlier rows stay in the list.
        const int rows = list->property("count").toInt();
        qml.click(item("coverAddLayerButton"));
        ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
        QQuickItem* entry = vorlane::test::popupPart(menu, c.row);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        qml.click(entry);
        // The menu must be gone before the next pass: the add button toggles it, so a click while
        // it is open would close it.
        ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_EQ(int(session.callsOf(QLatin1String(c.call)).size()), 1);
        EXPECT_EQ(list->property("count").toInt(), rows + 1);
        // The list's first entry is its top row. The new layer must be there and must also be the
        // active one.
        const QVariantList shown = list->property("orderedLayers").toList();
        ASSERT_FALSE(shown.isEmpty());
        QObject* top = shown.first().value<QObject*>();
        EXPECT_EQ(top->property("kind").toString(), QLatin1String(c.kind));
        EXPECT_EQ(top->property("key").toString(), session.activeLayerKey());
    }
}

// Every input of the composer follows the session's value of the same meaning.
TEST_F(CoverExportPageTest, TheComposerFollowsEachOfTheSessionsInputs)
{
    ASSERT_NE(composerItem(), nullptr);
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    // Writes a small image to the temporary folder, so the jacket and background URLs point at
    // files that exist. It uses EXPECT because a lambda that returns a value cannot hold an
    // ASSERT.
    const auto picture = [&](const QString& name, Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    };
    // A row names a session property, a value it does not start with and the composer property
    // that must take it over. The two names often differ, as with blurBackground and blurEnabled.
    // No pv.mp4 is written; that row compares only the URL.
    const struct {
        const char* sessionProperty;
        QVariant value;
        const char* composerProperty;
    } cases[] = {
        { "templateMap", QVariantMap { { u"name"_s, u"wide"_s } }, "coverTemplate" },
        { "trackOverrides", QVariantMap { { u"title"_s, u"Another title"_s } }, "trackOverrides" },
        { "jacketImage", picture(u"jacket.png"_s, Qt::red), "jacketImage" },
        { "backgroundImage", picture(u"back.png"_s, Qt::blue), "backgroundImage" },
        { "backgroundMode", 1, "backgroundMode" },
        { "blurBackground", false, "blurEnabled" },
        { "backgroundBrightness", 0.7, "coverBgBrightness" },
        { "cardShadow", true, "cardShadowEnabled" },
        { "chartFrameDiskDiameter", 0.6, "chartFrameDiskDiameter" },
        { "chartFramePvSource", QUrl::fromLocalFile(pictures.filePath(u"pv.mp4"_s)), "chartFramePvSource" },
        { "chartFramePlaying", true, "chartFramePlaying" },
        { "activeChartFrameSeconds", 33.5, "activeChartFrameSeconds" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.composerProperty);
        // The composer's value is converted to the type of the expected one first, so that the
        // comparison is not decided by a difference in type, such as a string against a URL.
        const auto shown = [&] {
            QVariant value = composerItem()->property(c.composerProperty);
            EXPECT_TRUE(value.convert(c.value.metaType()));
            return value;
        };
        // Without this, a composer property that already held the value would pass with no binding
        // behind it.
        ASSERT_NE(shown(), c.value) << "the case starts from another value";
        // setProperty returns false for a name the session does not declare, so a misspelt row
        // stops here.
        ASSERT_TRUE(session.setProperty(c.sessionProperty, c.value));
        qml.settle();
        EXPECT_EQ(shown(), c.value);
    }
}

TEST_F(CoverExportPageTest, LayoutAndAddButtonsToggleTheirMenus)
{
    QQuickItem* layout = item("coverLayoutMenuButton");
    QObject* menu = childObject(page, "coverLayoutMenu");
    ASSERT_TRUE(layout && menu);
    qml.click(layout);
    ASSERT_TRUE(vorlane::test::placedPopup(menu));
    EXPECT_TRUE(layout->property("selected").toBool());
    // Below the button, right-aligned to it.
    EXPECT_EQ(menu->property("parent").value<QQuickItem*>(), layout);
    // The menu's position is relative to the button, its parent, so its right edge is x plus
    // width. A menu 200 wide under a button 120 wide would have x at -80.
    EXPECT_DOUBLE_EQ(menu->property("x").toDouble() + menu->property("width").toDouble(), layout->width());
    EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), layout->height());
    qml.click(layout);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_FALSE(layout->property("selected").toBool());

    QQuickItem* add = item("coverAddLayerButton");
    QObject* addMenu = childObject(page, "coverAddLayerMenu");
    EXPECT_EQ(add->property("focusPolicy").toInt(), int(Qt::TabFocus)) << "reachable by Tab, not focused by a click";
    EXPECT_EQ(vorlane::test::accessibleName(add), u"Add ▾"_s);
    qml.click(add);
    ASSERT_TRUE(qml.waitUntil([&] { return addMenu->property("opened").toBool(); }));
    // Opening the menu by mouse must not move the focus to the button, in line with the Tab-only
    // policy checked above.
    EXPECT_FALSE(add->hasActiveFocus());
    qml.click(add);
    ASSERT_TRUE(qml.waitUntil([&] { return !addMenu->property("visible").toBool(); }));
}

TEST_F(CoverExportPageTest, HelperFunctions)
{
    struct Name {
        const char* kind;
        const char* label;
        QString expected;
    };
    // Known kinds give a fixed name and ignore the label, so "Frame 2" is shown as "Chart frame".
    // A kind the page does not know, here "sticker", falls back to its label.
    const Name names[] = {
        { "card", "Difficulty card", u"Difficulty card"_s },
        { "chartFrame", "Frame 2", u"Chart frame"_s },
        { "image", "Image 3", u"Image"_s },
        { "text", "Text 4", u"Text"_s },
        { "sticker", "My sticker", u"My sticker"_s },
    };
    for (const Name& n : names) {
        const QVariant name = evaluate(page,
            u"layerDisplayName({ kind: \"%1\", label: \"%2\" })"_s.arg(QLatin1String(n.kind), QLatin1String(n.label)));
        EXPECT_EQ(name.toString(), n.expected) << n.kind;
    }
    EXPECT_EQ(evaluate(page, u"layerDisplayName(null)"_s).toString(), QString());

    // Backslashes are escaped twice, once for C++ and once for the QML string, so the function
    // receives single ones. Both separators are cut at, a bare file name stays whole, and a path
    // that ends in a separator comes back unchanged because no name follows it.
    const std::pair<const char*, const char*> paths[] = {
        { "C:\\\\covers\\\\logo.png", "logo.png" },
        { "/covers/logo.png", "logo.png" },
        { "logo.png", "logo.png" },
        { "/covers/", "/covers/" },
        { "", "" },
    };
    for (const auto& [path, expected] : paths)
        EXPECT_EQ(evaluate(page, u"baseName(\"%1\")"_s.arg(QLatin1String(path))).toString(), QLatin1String(expected))
            << path;
}

} // namespace
