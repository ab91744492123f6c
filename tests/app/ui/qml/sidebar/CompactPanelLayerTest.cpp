#include "QmlHarness.h"
#include "support/PlacedItems.h"
#include "support/TestSupport.h"
#include "sidebar/RecordingPageHost.h"

#include "ChartSession.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// A timer of the test's own beside one of the program's: a loaded machine
// serves both as late, so its time bounds when the program's may come.
class ReferenceTimer {
public:
    void start(const QElapsedTimer& clock, int ms)
    {
        m_firedAt = -1;
        QTimer::singleShot(ms, &m_context, [this, &clock] { m_firedAt = clock.elapsed(); });
    }
    // When it fired on the clock it was started with, or `instead` while it has not yet.
    qint64 firedAt(qint64 instead) const { return m_firedAt < 0 ? instead : m_firedAt; }

private:
    QObject m_context;
    qint64 m_firedAt = -1;
};

// The drawer layer over a plain workspace, with the real document model,
// command service, view state and workbench settings, and a recording page
// host; the pointer moves through the window.
class CompactPanelLayerTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(1000, 600);
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        settings.setEfficientSidebarEnabled(false);
        settings.setSidebarWidth(240);
        settings.setSidebarVisible(true);
    }

    void create(bool compact)
    {
        holder = qml.create("Item { anchors.fill: parent\n"
                            "  property alias state: state\n  property alias panelLayer: layer\n"
                            "  property alias workspace: workspace\n  property int docks: 0\n"
                            "  ViewState { id: state }\n"
            + QByteArray(vorlane::test::kRecordingPageHost)
            + "Rectangle { id: workspace; anchors.fill: parent; color: \"#202020\" }\n"
              "CompactPanelLayer { id: layer; y: 30; width: parent.width; height: parent.height - 30\n"
              "  viewState: state; documentSession: testDocument; preferences: testSettings\n"
              "  commands: testCommands; pages: pages; compact: "
            + QByteArray(compact ? "true" : "false")
            + "\n  peekEnabled: true; canDock: !compact\n  onDockRequested: docks += 1 } }");
        ASSERT_TRUE(holder);
        state = holder->property("state").value<QObject*>();
        layer = holder->property("panelLayer").value<QQuickItem*>();
        workspace = holder->property("workspace").value<QQuickItem*>();
        drawer = layer->findChild<QObject*>(u"compactDrawer"_s);
        ASSERT_TRUE(drawer);
        qml.settle(20);
    }

    bool peekOpen() const { return layer->property("peekOpen").toBool(); }
    bool drawerOpened() const { return drawer->property("opened").toBool(); }
    QQuickItem* drawerItem() const { return drawer->property("contentItem").value<QQuickItem*>(); }
    QQuickItem* compactSidebar() const { return childItem(drawerItem(), "compactSidebar"); }
    void moveTo(QPoint p)
    {
        QTest::mouseMove(&qml.window(), p);
        QCoreApplication::processEvents();
    }
    // Rests the pointer on the edge strip and returns how long the peek took to open (-1: it did not).
    // With `served`, a 180 ms timer of the test's own is started beside the
    // layer's, when the layer has seen the pointer (hover comes with a frame).
    qint64 restOnEdge(int timeoutMs, ReferenceTimer* served = nullptr)
    {
        QElapsedTimer clock;
        moveTo(QPoint(600, 300));
        clock.start();
        moveTo(QPoint(4, 300));
        if (served) {
            timeUntil(clock, [&] { return layer->property("openTimerWanted").toBool() || peekOpen(); }, timeoutMs);
            served->start(clock, 180);
        }
        const qint64 opened = timeUntil(clock, [&] { return peekOpen(); }, timeoutMs);
        qml.settle();
        return opened;
    }
    // The clock's time when `condition` was first seen to hold (-1: not within
    // the timeout); what settles after it is not counted.
    static qint64 timeUntil(const QElapsedTimer& clock, const std::function<bool()>& condition, int timeoutMs)
    {
        qint64 at = -1;
        (void)QTest::qWaitFor([&] {
            if (!condition())
                return false;
            at = clock.elapsed();
            return true;
        }, timeoutMs);
        return at;
    }

    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    vorlane::ui::WorkbenchSettings settings;
    QQuickItem* holder = nullptr;
    QObject* state = nullptr;
    QQuickItem* layer = nullptr;
    QQuickItem* workspace = nullptr;
    QObject* drawer = nullptr;
};

} // namespace

TEST_F(CompactPanelLayerTest, DrawerWidthLeavesRoomOnTheRightAboveTheMinimum)
{
    create(true);
    struct Case {
        bool efficient;
        double layerWidth;
        double width;
    };
    for (const Case c :
        { Case { false, 1000, 288 }, Case { false, 300, 264 }, Case { false, 140, 120 }, Case { true, 1000, 240 } }) {
        SCOPED_TRACE(c.layerWidth);
        settings.setEfficientSidebarEnabled(c.efficient);
        layer->setWidth(c.layerWidth);
        EXPECT_DOUBLE_EQ(layer->property("drawerWidth").toDouble(), c.width);
        EXPECT_DOUBLE_EQ(drawer->property("width").toDouble(), c.width);
    }
}

// Timers never fire early, but a loaded machine may serve them late: the
// lower bounds are exact, the upper ones allow for that (beyond what a timer
// of the test's own started beside them was late, and more when the machine
// is loaded: the pointer reaches the layer with a frame), and a check that is
// only meaningful before a deadline is made only when it ran before it.
qint64 lateMs() { return qint64(200 * vorlane::test::machineLoadFactor()); }

TEST_F(CompactPanelLayerTest, TheEdgeOpensAfterARestAndLeavingClosesAMomentLater)
{
    create(true);
    // A short touch of the edge opens nothing.
    QElapsedTimer clock;
    moveTo(QPoint(600, 300));
    moveTo(QPoint(4, 300));
    clock.start();
    qml.settle(120);
    const qint64 touched = clock.elapsed();
    const bool closedInTime = !peekOpen();
    moveTo(QPoint(600, 300));
    if (touched < 175) {
        EXPECT_TRUE(closedInTime) << "not after " << touched << " ms";
        qml.settle(200);
        EXPECT_FALSE(peekOpen()) << "leaving the strip stops the timer";
    }
    ASSERT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 10000));

    ReferenceTimer served;
    const qint64 opened = restOnEdge(10000, &served);
    ASSERT_GE(opened, 0);
    EXPECT_GE(opened, 180 - 5) << "opens once the pointer rested 180 ms";
    EXPECT_LE(opened, std::max<qint64>(180, served.firedAt(opened)) + lateMs());
    EXPECT_EQ(state->property("compactPanel").toString(), u"sidebar"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    ASSERT_TRUE(vorlane::test::placedPopup(drawer));
    // The drawer covers the layer's extent and holds the drawer sidebar with its activity bar.
    QQuickItem* popupItem = drawerItem()->parentItem();
    EXPECT_DOUBLE_EQ(popupItem->mapToScene(QPointF()).y(), 30);
    EXPECT_DOUBLE_EQ(popupItem->height(), 570);
    EXPECT_TRUE(childItem(compactSidebar(), "sidebarActivityBar")->isVisible());

    // In and out of the drawer; coming back within 380 ms keeps it, leaving closes it 380 ms later.
    moveTo(QPoint(100, 300));
    qml.settle(50);
    moveTo(QPoint(800, 300));
    clock.restart();
    qml.settle(250);
    if (clock.elapsed() < 375) {
        EXPECT_TRUE(peekOpen()) << "not before 380 ms";
        moveTo(QPoint(100, 300));
        qml.settle(500);
        EXPECT_TRUE(peekOpen()) << "back in time: it stays";
    } else {
        moveTo(QPoint(100, 300));
        ASSERT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 10000));
        ASSERT_GE(restOnEdge(10000), 0);
        moveTo(QPoint(100, 300));
    }
    moveTo(QPoint(800, 300));
    clock.restart();
    timeUntil(clock, [&] { return layer->property("closeTimerWanted").toBool() || !peekOpen(); }, 10000);
    served.start(clock, 380);
    const qint64 closed = timeUntil(clock, [&] { return !peekOpen(); }, 10000);
    ASSERT_GE(closed, 0);
    qml.settle();
    EXPECT_GE(closed, 380 - 5);
    EXPECT_LE(closed, std::max<qint64>(380, served.firedAt(closed)) + lateMs());
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
}

TEST_F(CompactPanelLayerTest, ACommandPeekWaitsForThePointerAndAFocusedSearchFieldHoldsIt)
{
    create(true);
    moveTo(QPoint(800, 300));
    QMetaObject::invokeMethod(layer, "toggleCompactDrawer");
    EXPECT_TRUE(layer->property("awaitingPointerEntry").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    qml.settle(600);
    EXPECT_TRUE(peekOpen()) << "a command peek waits for the pointer";

    // A focused editable field in the drawer keeps it open and ignores workspace presses.
    state->setProperty("activeSidebarView", u"library"_s);
    QQuickItem* host = compactSidebar()->property("libraryHost").value<QQuickItem*>();
    QObject* field = qml.createObject("TextField { width: 120; height: 30 }");
    QObject* readOnly = qml.createObject("TextField { width: 120; height: 30; y: 40; readOnly: true }");
    qobject_cast<QQuickItem*>(field)->setParentItem(host);
    qobject_cast<QQuickItem*>(readOnly)->setParentItem(host);
    qml.settle(20);
    moveTo(QPoint(100, 300));
    qml.settle(20);
    EXPECT_FALSE(layer->property("awaitingPointerEntry").toBool()) << "the pointer entered";
    qobject_cast<QQuickItem*>(field)->forceActiveFocus();
    EXPECT_TRUE(layer->property("hasActiveDrawerTextInput").toBool());
    moveTo(QPoint(800, 300));
    qml.settle(600);
    EXPECT_TRUE(peekOpen()) << "typing focus holds the drawer";
    QMetaObject::invokeMethod(layer, "handleWorkspacePress");
    EXPECT_TRUE(peekOpen());

    qobject_cast<QQuickItem*>(readOnly)->forceActiveFocus();
    EXPECT_FALSE(layer->property("hasActiveDrawerTextInput").toBool()) << "a read-only field holds nothing";
    ASSERT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 1000));

    // A workspace press closes a plain peek.
    QMetaObject::invokeMethod(layer, "toggleCompactDrawer");
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    workspace->forceActiveFocus();
    QMetaObject::invokeMethod(layer, "handleWorkspacePress");
    EXPECT_FALSE(peekOpen());
    delete field;
    delete readOnly;
}

TEST_F(CompactPanelLayerTest, MediaToolsWaitForTheSlideAndEscapeDropsThem)
{
    create(true);
    moveTo(QPoint(800, 300));
    state->setProperty("activeSidebarView", u"chart"_s);
    QMetaObject::invokeMethod(layer, "showMediaToolsMenu");
    EXPECT_TRUE(layer->property("pendingMediaToolsMenu").toBool());
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s) << "not before the slide ends";
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"tools"_s);
    EXPECT_FALSE(layer->property("pendingMediaToolsMenu").toBool());

    // Escape with the keyboard focus in the drawer closes it.
    compactSidebar()->forceActiveFocus();
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 10000));
    state->setProperty("activeSidebarView", u"chart"_s);
    // Escape during the opening slide: the request goes with the drawer.
    QMetaObject::invokeMethod(layer, "showMediaToolsMenu");
    compactSidebar()->forceActiveFocus();
    QTest::keyClick(&qml.window(), Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !drawer->property("visible").toBool(); }, 10000));
    qml.settle(300);
    EXPECT_FALSE(peekOpen());
    EXPECT_FALSE(layer->property("pendingMediaToolsMenu").toBool());
    EXPECT_FALSE(layer->property("awaitingPointerEntry").toBool());
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s);

    // The view state's request opens it, and leaving the compact layout closes it at once.
    state->setProperty("compactPanel", u"sidebar"_s);
    EXPECT_TRUE(peekOpen());
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    layer->setProperty("compact", false);
    EXPECT_FALSE(peekOpen());
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
    qml.settle(30);
    EXPECT_FALSE(layer->property("drawerActive").toBool()) << "no exit slide";
}

TEST_F(CompactPanelLayerTest, ThePillOnTheEdgeDocksAtOnce)
{
    settings.setEfficientSidebarEnabled(true);
    create(false);
    QQuickItem* pillHost = nullptr;
    for (QQuickItem* item : qml.window().contentItem()->findChildren<QQuickItem*>()) {
        if (item->objectName() == u"peekExpandPillHost"_s)
            pillHost = item;
    }
    ASSERT_TRUE(pillHost);
    EXPECT_FALSE(pillHost->isVisible());
    const qint64 opened = restOnEdge(1000);
    ASSERT_GE(opened, 0);
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    EXPECT_TRUE(pillHost->isVisible());
    EXPECT_DOUBLE_EQ(pillHost->opacity(), 1);
    const double edge = drawer->property("width").toDouble();
    EXPECT_DOUBLE_EQ(pillHost->x() + pillHost->width() / 2, edge) << "centred on the drawer's edge";
    EXPECT_NEAR(pillHost->mapToScene(QPointF(0, pillHost->height() / 2)).y(), 30 + 570 / 2.0, 1);
    EXPECT_EQ(state->property("compactPanel").toString(), QString()) << "untouched at desktop width";

    QQuickItem* button = childItem(pillHost, "efficientPeekExpandButton");
    ASSERT_TRUE(button);
    qml.click(button);
    EXPECT_EQ(holder->property("docks").toInt(), 1);
    EXPECT_FALSE(peekOpen());
    EXPECT_FALSE(pillHost->isVisible()) << "the pill goes at once";
    qml.settle(30);
    EXPECT_FALSE(layer->property("drawerActive").toBool()) << "closed without its slide";
}

// The edge opens nothing while another window is active: losing the
// activation during the wait cancels the opening, and it closes an open peek.
TEST_F(CompactPanelLayerTest, AnInactiveWindowOpensNoPeekAndLosingActivationClosesIt)
{
    create(true);
    QWindow other;
    other.setGeometry(1100, 40, 160, 120);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const auto activate = [&](QWindow* window) {
        window->requestActivate();
        return QTest::qWaitFor([&] { return window->isActive(); }, 5000);
    };
    ASSERT_TRUE(activate(&qml.window()));

    // A rest on the edge while the window loses its activation.
    QSignalSpy opened(layer, SIGNAL(peekOpenChanged()));
    QElapsedTimer clock;
    moveTo(QPoint(600, 300));
    moveTo(QPoint(4, 300));
    clock.start();
    ASSERT_TRUE(activate(&other));
    const qint64 deactivated = clock.elapsed();
    qml.settle(400);
    if (deactivated < 175) {
        EXPECT_EQ(opened.count(), 0) << "opened though the window lost its activation after " << deactivated << " ms";
    }
    EXPECT_FALSE(peekOpen());
    EXPECT_FALSE(layer->property("openTimerWanted").toBool());

    // Resting on the edge of the inactive window opens nothing either.
    moveTo(QPoint(600, 300));
    moveTo(QPoint(4, 300));
    qml.settle(500);
    EXPECT_FALSE(peekOpen());
    EXPECT_EQ(state->property("compactPanel").toString(), QString());

    // Active again, the edge opens it; another window's activation closes it.
    moveTo(QPoint(600, 300));
    ASSERT_TRUE(activate(&qml.window()));
    ASSERT_GE(restOnEdge(10000), 0);
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    ASSERT_EQ(state->property("compactPanel").toString(), u"sidebar"_s);
    moveTo(QPoint(100, 300));
    ASSERT_TRUE(activate(&other));
    EXPECT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 5000)) << "still open over an inactive window";
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
    ASSERT_TRUE(activate(&qml.window()));
}

// A press that starts in the drawer holds it open wherever the pointer goes,
// out of the window too, where the hover ends, until the button is let go.
TEST_F(CompactPanelLayerTest, APressInTheDrawerHoldsItOpenUntilTheRelease)
{
    create(true);
    ASSERT_GE(restOnEdge(10000), 0);
    ASSERT_TRUE(qml.waitUntil([&] { return drawerOpened(); }, 10000));
    const QPoint inside(150, 580);
    ASSERT_TRUE(drawerItem()->contains(drawerItem()->mapFromScene(QPointF(inside))));
    moveTo(inside);
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, inside);
    moveTo(QPoint(800, 300));
    moveTo(QPoint(990, 300));
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(&qml.window(), &left);
    qml.settle(800);
    EXPECT_TRUE(peekOpen()) << "closed during the press";
    EXPECT_TRUE(drawerOpened());
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(990, 300));
    EXPECT_TRUE(qml.waitUntil([&] { return !peekOpen(); }, 5000)) << "open after the release";
    EXPECT_EQ(state->property("compactPanel").toString(), QString());
}
