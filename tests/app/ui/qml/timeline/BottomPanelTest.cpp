/*
 * Tests the bottom panel's tabs, badges, zoom control, settings menu, finding lists and marker
 * tooltip, mostly over small QML objects in place of the view models. page() puts those objects
 * and a body into one root item, and the fixture reads them back through aliases, sets their
 * properties and checks what the panel shows; clicks go the other way and are read from the lists
 * the objects keep of their calls. The marker fixture adds a real state bridge with a chart, which
 * it must take out of the panel again before it is destroyed. The last two tests build their own
 * page, because something has to be set up before it is created.
 */
#include "QmlHarness.h"

#include "core/chart/analysis/ValidationMarker.h"
#include "support/FirstNoteMarker.h"
#include "support/PlacedItems.h"
#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/quick/TimelineQuickItem.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::listEntry;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Stand-ins for the view models and the timeline's state bridge, with the
// members the panel reads; changes are reported at once, as the models do.
constexpr char kModels[] = R"(
    QtObject {
        id: bridge
        readonly property var zoomPresetValues: [0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0]
        property real zoomScale: 0.5
        property real waveformBrightness: 0.5
        property real measureLineBrightness: 1.0
        property bool followPreviewEnabled: true
        property var applied: []
        function applyZoomPreset(value) { applied = applied.concat([value]); zoomScale = value }
        onWaveformBrightnessChanged: waveformBrightness = Math.max(0.2, Math.min(2.0, waveformBrightness))
    }
    QtObject {
        id: timeline
        property string currentTabId: "timeline"
        property bool timelineTabVisible: true
        property bool validationTabVisible: true
        property bool muriTabVisible: true
        property string timelineTabLabel: "Timeline"
        property string validationTabLabel: "Syntax"
        property string muriTabLabel: "Muri"
        property string followCodeLabel: "Follow Code"
        property var stateBridge: bridge
        property var followCalls: []
        function setCurrentTabId(id) { currentTabId = id }
        function surfaceReady() { }
        function followPreviewToggled(enabled) {
            followCalls = followCalls.concat([enabled])
            bridge.followPreviewEnabled = enabled
        }
    }
    QtObject {
        id: analysis
        property var validationRows: []
        property int validationErrorCount: 0
        property int validationWarningCount: 0
        property int validationOmittedCount: 0
        property var muriRows: []
        property int muriRowCount: 0
        property int muriWarningCount: 0
        property int muriIssueCount: 0
        property bool pending: false
        property bool validationPending: false
        property var activated: []
        signal rowActivated(int difficultyId, var revision, int line, int column, int endColumn, real second)
        function activateRow(row) { activated = activated.concat([row]) }
    }
    QtObject {
        id: documentModel
        property int syntaxErrorCount: 0
        property int syntaxWarningCount: 0
    }
    QtObject { id: preview; property real rate: 1 }
    QtObject { id: prefs }
)";

// A body for page(). The alias lets C++ read the panel from the root object. At y 170 with a
// height of 300 the panel ends at 470 of the root's 480, which leaves 170 pixels above it for the
// menus.
constexpr char kPanel[] = R"(
    property alias panel: panel
    // At the foot of the window, as in the workbench: the menus open above.
    BottomPanel {
        id: panel
        y: 170
        width: 640; height: 300
        documentSession: documentModel
        analysisSession: analysis
        preferences: prefs
        timelineSession: timeline
        previewSession: preview
    }
)";

QByteArray page(const QByteArray& body)
{
    return QByteArray("Item {\n    width: 640; height: 480\n    property alias bridge: bridge\n"
                      "    property alias timeline: timeline\n    property alias analysis: analysis\n"
                      "    property alias documentModel: documentModel\n    property alias preview: preview\n")
        + kModels + body + "}\n";
}

// One finding with the keys that either page reads, so the same row can go into validationRows and
// muriRows. Tests that need another title, detail or alert insert it over these values.
QVariantMap row(const char* severity, const char* code = "syntax", int line = 3, int column = 5)
{
    return { { QStringLiteral("severity"), QString::fromLatin1(severity) },
        { QStringLiteral("code"), QString::fromLatin1(code) }, { QStringLiteral("line"), line },
        { QStringLiteral("column"), column }, { QStringLiteral("detail"), QStringLiteral("Detail text") },
        { QStringLiteral("title"), QStringLiteral("Slide overlap") }, { QStringLiteral("alert"), QStringLiteral("muri") } };
}

class BottomPanelTest : public QmlTest {
protected:
    void SetUp() override
    {
        root = qml.create(page(kPanel));
        ASSERT_TRUE(root);
        panel = root->property("panel").value<QQuickItem*>();
        bridge = root->property("bridge").value<QObject*>();
        timeline = root->property("timeline").value<QObject*>();
        analysis = root->property("analysis").value<QObject*>();
        tabs = childItem(panel, "bottomTabBar");
        zoom = childItem(panel, "timelineZoomControl");
        qml.settle();
    }

    // Looks the badge up afresh at each call, since a tab has one only while there is something to
    // count; null means no badge. A pointer kept across a change of the counts could be stale.
    QQuickItem* badgeOf(const char* tab) { return childItem(childItem(tabs, tab), "countBadge"); }
    QString zoomLabel() { return childProperty(zoom, "timelineZoomLabel", "text").toString(); }
    // Sends one wheel event to the window at the middle of the zoom control, and the event has
    // been handled when this returns. A positive delta is a turn away from the user.
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = zoom->mapToScene(QPointF(zoom->width() / 2, zoom->height() / 2)).toPoint();
        QWheelEvent event(at, qml.window().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&qml.window(), &event);
    }

    QQuickItem* root = nullptr;
    QQuickItem* panel = nullptr;
    QQuickItem* tabs = nullptr;
    QQuickItem* zoom = nullptr;
    QObject* bridge = nullptr;
    QObject* timeline = nullptr;
    QObject* analysis = nullptr;
};

} // namespace

TEST_F(BottomPanelTest, BadgesCountErrorsElseWarnings)
{
    // The syntax counts come from the model, which counts the findings its
    // rows leave out too: the badge does not count the rows.
    analysis->setProperty("validationRows", QVariantList { row("warning") });
    // Errors come before warnings: 2 and 5 show a 2 in the danger colour, 0 and 3 show a 3 in the
    // accent colour. Two million has to appear in full, not shortened. The empty case is last, so
    // it also checks that a badge shown before goes away.
    const struct {
        int errors;
        int warnings;
        int count; // 0: no badge
        bool danger;
    } cases[] = {
        { 0, 3, 3, false },
        { 2, 5, 2, true },
        { 2'000'000, 1, 2'000'000, true },
        { 0, 0, 0, false },
    };
    for (const auto& c : cases) {
        analysis->setProperty("validationErrorCount", c.errors);
        analysis->setProperty("validationWarningCount", c.warnings);
        qml.settle();
        QQuickItem* badge = badgeOf("validationTab");
        if (c.count == 0) {
            EXPECT_EQ(badge, nullptr) << c.errors << ' ' << c.warnings;
            EXPECT_EQ(childItem(tabs, "validationTab")->property("Accessible.description"), QVariant());
            continue;
        }
        ASSERT_TRUE(badge);
        EXPECT_EQ(childProperty(badge, "countLabel", "text").toString(), QString::number(c.count));
        EXPECT_EQ(toColor(badge->property("color")),
            toColor(qml.evaluate(c.danger ? "Theme.colors.danger.primary" : "Theme.colors.accent.badge")));
    }

    // The muri counts come ready from the model; the timeline tab never has a badge.
    analysis->setProperty("muriIssueCount", 0);
    analysis->setProperty("muriWarningCount", 7);
    qml.settle();
    QQuickItem* muriBadge = badgeOf("muriTab");
    ASSERT_TRUE(muriBadge);
    EXPECT_DOUBLE_EQ(muriBadge->width(), 16.0) << "one digit: a circle";
    EXPECT_DOUBLE_EQ(muriBadge->height(), 16.0);
    // The badge keeps its height and grows in width only, so the two sizes are compared with each
    // other and not with fixed numbers.
    analysis->setProperty("muriWarningCount", 128);
    qml.settle();
    EXPECT_GT(badgeOf("muriTab")->width(), badgeOf("muriTab")->height()) << "three digits: a pill";
    EXPECT_EQ(badgeOf("timelineTab"), nullptr);
}

TEST_F(BottomPanelTest, TabsAskTheModelAndCloseUpWhenHidden)
{
    EXPECT_DOUBLE_EQ(tabs->height(), 34.0);
    EXPECT_DOUBLE_EQ(panel->property("minimumHeight").toDouble(), 115.0);
    QQuickItem* first = childItem(tabs, "timelineTab");
    // The highlight is drawn 3 inside the tab, so the tab itself has to begin at x 1.
    EXPECT_DOUBLE_EQ(first->mapToItem(tabs, QPointF(0, 0)).x() + 3, 4.0) << "highlight 4 from the left edge";

    qml.click(childItem(tabs, "muriTab"));
    EXPECT_EQ(timeline->property("currentTabId").toString(), QStringLiteral("muri"));
    EXPECT_TRUE(childItem(tabs, "muriTab")->property("checked").toBool());
    EXPECT_FALSE(first->property("checked").toBool());
    EXPECT_TRUE(childItem(panel, "muriPage")->isVisible());
    EXPECT_FALSE(childItem(panel, "timelineItem")->isVisible());
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_DOUBLE_EQ(panel->property("minimumHeight").toDouble(), 115.0) << "the same on every tab";
    // Clicking the current tab keeps it checked.
    qml.click(childItem(tabs, "muriTab"));
    // A button that toggled with each click would be off now, although its page is still the
    // current one.
    EXPECT_TRUE(childItem(tabs, "muriTab")->property("checked").toBool());

    // An id that belongs to no tab must leave all three unchecked; none of them is a fallback.
    timeline->setProperty("currentTabId", QStringLiteral("unknown"));
    for (const char* tab : { "timelineTab", "validationTab", "muriTab" })
        EXPECT_FALSE(childItem(tabs, tab)->property("checked").toBool()) << tab;

    // Both widths are read while the tab is still shown. Hiding it has to free its own width and
    // the 4 pixels of spacing beside it, or a gap would stay. The panel's minimum width shrinks by
    // the same amount.
    const double wide = tabs->property("minimumWidth").toDouble();
    const double syntaxWidth = childItem(tabs, "validationTab")->width();
    timeline->setProperty("validationTabVisible", false);
    qml.settle();
    EXPECT_DOUBLE_EQ(tabs->property("minimumWidth").toDouble(), wide - syntaxWidth - 4);
    EXPECT_DOUBLE_EQ(panel->property("minimumWidth").toDouble(), wide - syntaxWidth - 4);
}

TEST_F(BottomPanelTest, ZoomStepsThroughTheBridgePresets)
{
    EXPECT_EQ(zoomLabel(), QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(zoom->implicitWidth(), 80.0);
    EXPECT_DOUBLE_EQ(zoom->height(), 28.0);

    // Wheel: 120 units a step, away from the user zooms in.
    wheel(360);
    // 360 units are three steps: from 0.5 over 0.75 and 1.0 to 1.5.
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 1.5);
    bridge->setProperty("zoomScale", 2.0);
    // From 2.0 the first step reaches 3.0, and the other two have nowhere left to go.
    wheel(360);
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 3.0) << "stops at the last preset";
    EXPECT_EQ(zoomLabel(), QStringLiteral("300%"));
    EXPECT_FALSE(childItem(zoom, "timelineZoomIncreaseButton")->isEnabled());

    // Small deltas add up within one direction; a reversal drops them; a
    // pause of 250 ms drops them too. No event loop runs between the events.
    bridge->setProperty("zoomScale", 0.5);
    for (int i = 0; i < 4; ++i)
        wheel(-30);
    // Four times 30 make the 120 of one step, from 0.5 down to 0.25.
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 0.25);
    bridge->setProperty("zoomScale", 1.0);
    // A plain sum would end at 0. The reversal drops the first 60 instead, so -60 remains, and
    // neither turn is enough for a step.
    wheel(60);
    wheel(-60);
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(zoom->property("wheelRemainder").toDouble(), -60.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->property("wheelRemainder").toDouble() == 0.0; }, 3000));
    for (int i = 0; i < 3; ++i)
        wheel(30);
    // Each group of three adds up to 90, short of a step. If the pause did not clear the first 90,
    // the second group would pass 120 and move the zoom on to 1.5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom->property("wheelRemainder").toDouble() == 0.0; }, 3000));
    for (int i = 0; i < 3; ++i)
        wheel(30);
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 1.0);
    // A modified turn is left to others.
    bridge->setProperty("applied", QVariantList());
    // Without the modifier either event would be a full step. The list of calls is checked and not
    // the scale, because it would also show a call that set the value already in force.
    wheel(120, Qt::ControlModifier);
    wheel(120, Qt::ControlModifier);
    EXPECT_TRUE(bridge->property("applied").toList().isEmpty());

    // Buttons and keys.
    bridge->setProperty("zoomScale", 0.25);
    EXPECT_FALSE(childItem(zoom, "timelineZoomDecreaseButton")->isEnabled());
    qml.click(childItem(zoom, "timelineZoomIncreaseButton"));
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 0.5);
    // Keys go to the item with the active focus, so the value button has to get it first. Up then
    // leads from 0.5 to 0.75, and the first two presses of Down lead to 0.5 and 0.25.
    childItem(zoom, "timelineZoomValueButton")->forceActiveFocus();
    qml.key(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 0.75);
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Down); // at the first preset: nothing more
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 0.25);
    EXPECT_EQ(zoomLabel(), QStringLiteral("25%"));
}

TEST_F(BottomPanelTest, ZoomMenuTicksTheBridgesPresetWhicheverRouteSetIt)
{
    QObject* menu = zoom->property("menu").value<QObject*>();
    // Collects the names of the checked preset rows from the whole tree of the menu's items. The
    // tests compare the full list, so a tick left behind on an old row fails just as a missing one
    // does.
    auto ticked = [&] {
        QStringList rows;
        // A lambda cannot name itself, so the recursion goes through a std::function that it
        // captures by reference.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(QLatin1String("zoomPresetRow-")) && child->property("checked").toBool())
                    rows.append(child->objectName());
                walk(child);
            }
        };
        walk(menu->property("contentItem").value<QQuickItem*>());
        return rows;
    };
    qml.click(childItem(zoom, "timelineZoomValueButton"));
    ASSERT_TRUE(menu->property("active").toBool());
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("zoomPresetRow-0.5") });
    // The row already in force: still ticked, zoom unchanged.
    qml.click(childItem(menu->property("contentItem").value<QObject*>(), "zoomPresetRow-0.5"));
    EXPECT_DOUBLE_EQ(bridge->property("zoomScale").toDouble(), 0.5);
    // A checkable row that toggled when clicked would have lost its tick here, with the zoom still
    // at its preset.
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("zoomPresetRow-0.5") });
    // Elsewhere: the label and the tick follow.
    bridge->setProperty("zoomScale", 2.0);
    EXPECT_EQ(zoomLabel(), QStringLiteral("200%"));
    // The row's name ends in the preset as JavaScript writes the number, so 2.0 gives "2".
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("zoomPresetRow-2") });
    // A zoom that is no preset disables the control.
    bridge->setProperty("zoomScale", 0.6);
    // 0.6 lies between 0.5 and 0.75, so there is no current preset to step from.
    EXPECT_FALSE(zoom->isEnabled());
}

TEST_F(BottomPanelTest, SettingsMenuMirrorsTheBridge)
{
    QQuickItem* button = childItem(panel, "timelineSettingsButton");
    QObject* menu = panel->findChild<QObject*>(QStringLiteral("timelineSettingsMenu"));
    ASSERT_TRUE(menu);
    // Percentages go in steps of 5 and stay within 20 to 200. 0.37 is nearer to 35 than to 40;
    // 0.375 lies halfway and goes up to 40; 0.05 would be 5 and becomes 20; 2.5 would be 250 and
    // becomes 200.
    const struct {
        double brightness;
        int percent;
    } positions[] = { { 0.5, 50 }, { 0.37, 35 }, { 0.375, 40 }, { 0.05, 20 }, { 2.5, 200 } };
    for (const auto& p : positions) {
        // A QML function with untyped parameters takes and returns QVariant, so both sides use
        // that type. If the call failed, result would stay empty and read as 0, which none of the
        // positions expects.
        QVariant result;
        QMetaObject::invokeMethod(menu, "percentFromBrightness", Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, p.brightness));
        EXPECT_EQ(result.toInt(), p.percent) << p.brightness;
    }

    qml.click(button);
    ASSERT_TRUE(menu->property("active").toBool());
    EXPECT_TRUE(button->property("active").toBool()) << "the filled icon while open";
    auto* content = menu->property("contentItem").value<QQuickItem*>();
    QQuickItem* waveRow = vorlane::test::popupPart(menu, "waveformBrightnessRow");
    ASSERT_TRUE(waveRow);
    QQuickItem* slider = childItem(waveRow, "parameterSlider");
    EXPECT_EQ(childProperty(waveRow, "parameterValue", "text").toString(), QStringLiteral("50%"));
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 50.0);
    EXPECT_EQ(childProperty(childItem(content, "measureLineBrightnessRow"), "parameterValue", "text").toString(),
        QStringLiteral("100%"));

    // The slider's ends map onto the bridge's clamps.
    qml.click(slider, QPointF(1, slider->height() / 2));
    EXPECT_DOUBLE_EQ(bridge->property("waveformBrightness").toDouble(), 0.2);
    qml.click(slider, QPointF(slider->width() - 1, slider->height() / 2));
    EXPECT_DOUBLE_EQ(bridge->property("waveformBrightness").toDouble(), 2.0);
    EXPECT_TRUE(menu->property("active").toBool()) << "sticky";

    // Set elsewhere: the text shows the bridge, the handle its 5-step place.
    bridge->setProperty("waveformBrightness", 0.37);
    EXPECT_EQ(childProperty(waveRow, "parameterValue", "text").toString(), QStringLiteral("37%"));
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 35.0);

    // The switch calls the model once per real change.
    QQuickItem* follow = vorlane::test::popupPart(menu, "followCodeSwitch");
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->property("checked").toBool());
    qml.click(follow);
    // The list holds one entry for each call, so this checks the number of calls as well as the
    // value: one click, one false.
    EXPECT_EQ(timeline->property("followCalls").toList(), QVariantList{ false });
    EXPECT_FALSE(follow->property("checked").toBool());
    bridge->setProperty("followPreviewEnabled", true); // changed elsewhere
    // Checked after the click for a reason: a click that assigned the switch's state itself would
    // cut its binding, and the switch would no longer follow the bridge.
    EXPECT_TRUE(follow->property("checked").toBool());

    // The button that opened the menu also has to close it, not close it and open it again. The
    // wait allows for a closing transition.
    qml.click(button);
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 3000));
}

TEST_F(BottomPanelTest, WithoutABridgeTheControlsShowDefaultsAndDoNothing)
{
    // A null QObject pointer reaches QML as null, whereas an empty QVariant would arrive as
    // undefined.
    timeline->setProperty("stateBridge", QVariant::fromValue<QObject*>(nullptr));
    qml.settle();
    EXPECT_EQ(zoomLabel(), QStringLiteral("50%"));
    EXPECT_FALSE(zoom->isEnabled());
    QObject* menu = panel->findChild<QObject*>(QStringLiteral("timelineSettingsMenu"));
    qml.click(childItem(panel, "timelineSettingsButton"));
    auto* content = menu->property("contentItem").value<QQuickItem*>();
    EXPECT_EQ(childProperty(childItem(content, "waveformBrightnessRow"), "parameterValue", "text").toString(),
        QStringLiteral("50%"));
    QQuickItem* follow = vorlane::test::popupPart(menu, "followCodeSwitch");
    ASSERT_TRUE(follow);
    EXPECT_FALSE(follow->property("checked").toBool());
    // With no bridge to hold the state, the click must neither turn the switch on nor ask the
    // model. Otherwise the switch would show a setting that is stored nowhere.
    qml.click(follow);
    EXPECT_FALSE(follow->property("checked").toBool());
    EXPECT_TRUE(timeline->property("followCalls").toList().isEmpty());
}

// A finding's text stays on one line, cut with an ellipsis, whatever its length.
TEST_F(BottomPanelTest, FindingsElideToOneLine)
{
    timeline->setProperty("currentTabId", QStringLiteral("validation"));
    QVariantMap longRow = row("error");
    // The run of 20000 letters has no space to break at. The short second row is there to give the
    // height to compare with.
    longRow.insert(QStringLiteral("detail"), QStringLiteral("Invalid note: ") + QString(20000, QLatin1Char('x')));
    analysis->setProperty("validationRows", QVariantList { longRow, row("warning") });
    qml.settle();
    QQuickItem* list = childItem(panel, "validationList");
    QQuickItem* first = listEntry(list, 0);
    QQuickItem* second = listEntry(list, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(childProperty(first, "issueBody", "lineCount").toInt(), 1);
    EXPECT_TRUE(childProperty(first, "issueBody", "truncated").toBool());
    EXPECT_EQ(first->height(), second->height()) << "a long finding takes the height of a short one";
}

// A narrow panel wraps a finding's heading, never its location: the location
// keeps its whole width on the heading's first line, and the row grows for
// the heading's lines while the text under it stays cut to one.
TEST_F(BottomPanelTest, ANarrowPanelWrapsTheHeadingButNeverTheLocation)
{
    // At this width the long title does not fit on one line beside the location, which is what
    // forces the heading to wrap.
    panel->setWidth(220);
    timeline->setProperty("currentTabId", QStringLiteral("muri"));
    QVariantMap longTitle = row("warning", "syntax", 1234, 56);
    longTitle.insert(QStringLiteral("title"), QStringLiteral("A slide passes over a tap held by the other hand"));
    longTitle.insert(QStringLiteral("detail"), QStringLiteral("Detail ") + QString(2000, QLatin1Char('x')));
    analysis->setProperty("muriRows", QVariantList { longTitle, row("warning") });
    analysis->setProperty("muriRowCount", 2);
    qml.settle();
    QQuickItem* list = childItem(panel, "muriList");
    QQuickItem* wrapped = listEntry(list, 0);
    QQuickItem* plain = listEntry(list, 1);
    ASSERT_TRUE(wrapped && plain);
    QQuickItem* heading = childItem(wrapped, "issueHeading");
    QQuickItem* location = childItem(wrapped, "issueLocation");
    QQuickItem* body = childItem(wrapped, "issueBody");
    // The suffix in brackets comes from the row's alert, which row() sets to "muri".
    EXPECT_EQ(heading->property("text").toString(),
        QStringLiteral("A slide passes over a tap held by the other hand (Muri)"));
    EXPECT_GE(heading->property("lineCount").toInt(), 3);
    EXPECT_FALSE(heading->property("truncated").toBool());
    EXPECT_EQ(location->property("text").toString(), QStringLiteral("L1234:C56"));
    EXPECT_EQ(location->property("lineCount").toInt(), 1);
    // implicitWidth is the room the text needs, so a label at least that wide shows all of it.
    EXPECT_GE(location->width(), location->implicitWidth()) << "never narrower than its text";
    EXPECT_DOUBLE_EQ(location->y(), heading->y());
    // Both labels stay inside the row, side by side.
    EXPECT_LE(heading->x() + heading->width(), location->x());
    EXPECT_LE(location->mapToItem(wrapped, QPointF(location->width(), 0)).x(), wrapped->width());
    EXPECT_EQ(body->property("lineCount").toInt(), 1);
    EXPECT_TRUE(body->property("truncated").toBool());
    EXPECT_GT(wrapped->height(), plain->height());
    // The body has to begin below the heading's last line. Both points are mapped to the row, so
    // the check holds however the labels are nested.
    EXPECT_GE(body->mapToItem(wrapped, QPointF(0, 0)).y(), heading->mapToItem(wrapped, QPointF(0, heading->height())).y());
}

// The syntax list holds the findings the report keeps; a line under its last
// row counts the ones it leaves out.
TEST_F(BottomPanelTest, FindingsLeftOutOfTheListAreCountedUnderIt)
{
    timeline->setProperty("currentTabId", QStringLiteral("validation"));
    analysis->setProperty("validationRows", QVariantList { row("error"), row("error") });
    // Two listed findings and 1999998 left out stand for a report of two million, of which the
    // list has to hold only two rows.
    analysis->setProperty("validationOmittedCount", 1999998);
    qml.settle();
    QQuickItem* list = childItem(panel, "validationList");
    QQuickItem* footer = list->property("footerItem").value<QQuickItem*>();
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_EQ(childProperty(footer, "validationOmitted", "text").toString(),
        QStringLiteral("Findings not listed: 1999998"));
    QQuickItem* last = listEntry(list, 1);
    ASSERT_TRUE(last);
    EXPECT_GE(footer->y(), last->y() + last->height()) << "under the last row";
    EXPECT_GT(footer->height(), 0.0);

    // The footer item stays the same and has to shrink to nothing, or an empty strip would remain
    // under the last row.
    analysis->setProperty("validationOmittedCount", 0);
    qml.settle();
    EXPECT_FALSE(footer->isVisible());
    EXPECT_DOUBLE_EQ(footer->height(), 0.0);
}

TEST_F(BottomPanelTest, FindingsShowTheirHeadingsAndActivateTheirRows)
{
    timeline->setProperty("currentTabId", QStringLiteral("validation"));
    analysis->setProperty("validationRows",
        QVariantList{ row("warning", "missing_difficulty_level"), row("error"), row("warning") });
    QObject* documentModel = root->property("documentModel").value<QObject*>();
    // The summary takes its numbers from the document model and does not count the rows, which
    // stay the same here. The two pairs of counts cover both singulars, both plurals and zero,
    // which takes the plural.
    documentModel->setProperty("syntaxErrorCount", 1);
    documentModel->setProperty("syntaxWarningCount", 2);
    qml.settle();
    EXPECT_EQ(childProperty(panel, "validationSummary", "text").toString(), QStringLiteral("1 error, 2 warnings"));
    documentModel->setProperty("syntaxErrorCount", 0);
    documentModel->setProperty("syntaxWarningCount", 1);
    qml.settle();
    EXPECT_EQ(childProperty(panel, "validationSummary", "text").toString(), QStringLiteral("0 errors, 1 warning"));
    // Back to the counts that fit the three rows.
    documentModel->setProperty("syntaxErrorCount", 1);
    documentModel->setProperty("syntaxWarningCount", 2);
    qml.settle();
    QQuickItem* list = childItem(panel, "validationList");
    const struct {
        int index;
        const char* heading;
        const char* location;
        const char* colour;
    } expected[] = {
        { 0, "Chart information", "", "Theme.colors.syntax.warning" },
        { 1, "Errors", "L3:C5", "Theme.colors.syntax.error" },
        { 2, "Warning", "L3:C5", "Theme.colors.syntax.warning" },
    };
    for (const auto& e : expected) {
        // The entry is fetched by index, and the checks on its labels need it, so a missing one
        // stops the test with its index in the message.
        QQuickItem* item = listEntry(list, e.index);
        ASSERT_TRUE(item) << e.index;
        EXPECT_EQ(childProperty(item, "issueHeading", "text").toString(), QString::fromLatin1(e.heading));
        EXPECT_EQ(childProperty(item, "issueLocation", "text").toString(), QString::fromLatin1(e.location));
        EXPECT_EQ(toColor(childProperty(item, "issueHeading", "color")), toColor(qml.evaluate(e.colour)))
            << e.heading;
        EXPECT_EQ(childProperty(item, "issueBody", "text").toString(), QStringLiteral("Detail text"));
    }
    QQuickItem* second = listEntry(list, 1);
    ASSERT_TRUE(second);
    qml.click(second);
    const QVariantList activated = analysis->property("activated").toList();
    // Only the second row is an error, so the severity shows which row was handed to activateRow.
    // The size check comes first because first() needs a list that is not empty.
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().toMap().value(QStringLiteral("severity")).toString(), QStringLiteral("error"));

    // Whatever called activateRow, the model's answer is passed on unchanged.
    QSignalSpy passed(panel, SIGNAL(analysisRowActivated(int, QVariant, int, int, int, double)));
    // Emits the model's signal directly, with no click before it. The values differ from one
    // another, so arguments that changed places would show. The revision travels as a 64-bit
    // number inside a QVariant.
    QMetaObject::invokeMethod(analysis, "rowActivated", Q_ARG(int, 4), Q_ARG(QVariant, QVariant(qulonglong(9))),
        Q_ARG(int, 3), Q_ARG(int, 5), Q_ARG(int, 7), Q_ARG(double, 1.5));
    ASSERT_EQ(passed.count(), 1);
    EXPECT_EQ(passed.first().at(0).toInt(), 4);
    EXPECT_EQ(passed.first().at(1).toULongLong(), 9u);
    EXPECT_EQ(passed.first().at(4).toInt(), 7);
    EXPECT_DOUBLE_EQ(passed.first().at(5).toDouble(), 1.5);

    // Empty while pending: "Analyzing…" in the summary and the centre.
    analysis->setProperty("validationRows", QVariantList());
    // No settle is needed between setting a property and reading the texts: QML bindings are
    // evaluated again as soon as a property they depend on changes.
    analysis->setProperty("validationPending", true);
    EXPECT_EQ(childProperty(panel, "validationSummary", "text").toString(), QStringLiteral("Analyzing\u2026"));
    EXPECT_EQ(childProperty(panel, "validationEmpty", "text").toString(), QStringLiteral("Analyzing\u2026"));
    analysis->setProperty("validationPending", false);
    EXPECT_EQ(childProperty(panel, "validationEmpty", "text").toString(), QStringLiteral("No syntax errors detected."));

    // The muri page: rows less warnings first.
    timeline->setProperty("currentTabId", QStringLiteral("muri"));
    // Severity and alert differ in this row, so the test can tell which of the two the heading's
    // suffix and its colour follow.
    QVariantMap muri = row("error");
    muri.insert(QStringLiteral("alert"), QStringLiteral("warning"));
    analysis->setProperty("muriRows", QVariantList{ muri });
    analysis->setProperty("muriRowCount", 5);
    analysis->setProperty("muriWarningCount", 2);
    analysis->setProperty("muriIssueCount", 3);
    qml.settle();
    EXPECT_EQ(childProperty(panel, "muriSummary", "text").toString(), QStringLiteral("3 muri, 2 warnings"));
    // With 5 rows and 1 warning a subtraction would give 4. The summary still says 3, so its first
    // number is the muriIssueCount set above. A single warning also checks the singular.
    analysis->setProperty("muriWarningCount", 1);
    qml.settle();
    EXPECT_EQ(childProperty(panel, "muriSummary", "text").toString(), QStringLiteral("3 muri, 1 warning"));
    analysis->setProperty("muriWarningCount", 2);
    qml.settle();
    QQuickItem* muriItem = listEntry(childItem(panel, "muriList"), 0);
    ASSERT_TRUE(muriItem);
    EXPECT_EQ(childProperty(muriItem, "issueHeading", "text").toString(), QStringLiteral("Slide overlap (Warning)"));
    EXPECT_EQ(toColor(childProperty(muriItem, "issueHeading", "color")),
        toColor(qml.evaluate("Theme.colors.syntax.error")))
        << "the colour follows the severity, not the alert";
}

TEST_F(BottomPanelTest, HeaderControlsSitInTheHeaderBandAndLimitTheTimeline)
{
    QQuickItem* item = childItem(panel, "timelineItem");
    QQuickItem* button = childItem(panel, "timelineSettingsButton");
    EXPECT_DOUBLE_EQ(zoom->x(), 2.0);
    // The inset is the part of the button's width that lies outside what it paints. Adding it to x
    // puts the painted edge, not the item's, 4 pixels from the panel's right side.
    EXPECT_DOUBLE_EQ(button->x(), panel->width() - 4 - button->width() + button->property("horizontalInset").toDouble());
    // The limits keep 2 pixels free beside either control, so they have to move with the controls'
    // own widths.
    EXPECT_DOUBLE_EQ(item->property("headerLeftLimit").toDouble(), zoom->x() + zoom->width() + 2);
    EXPECT_DOUBLE_EQ(item->property("headerRightLimit").toDouble(), button->x() - 2);
    const double top = item->property("timelineTop").toDouble();
    // The control is centred in the band above the lanes, and max keeps it from rising above the
    // item when the band is lower than the control. With its height of 28, a band of 40 would give
    // an offset of 6 and a band of 20 would give 0.
    EXPECT_DOUBLE_EQ(zoom->y(), item->y() + std::max(0.0, (top - zoom->height()) / 2));
    // The toast sits on the note viewport and takes no input.
    QQuickItem* toast = childItem(panel, "rateToast");
    EXPECT_FALSE(toast->isEnabled());
    const QRectF viewport = toast->property("noteViewportRect").toRectF();
    // The item gives its rectangle in its own coordinates and the toast needs the panel's, so the
    // item's y is added.
    EXPECT_DOUBLE_EQ(viewport.y(), item->y() + item->property("noteViewportRect").toRectF().y());
}

// The beginner guide's timeline step: the menu opens by itself on the timeline
// tab only, gives up focus and automatic closing, and closes when the tab goes.
TEST_F(BottomPanelTest, GuideOpensTheSettingsMenuOnlyOnTheTimelineTab)
{
    QObject* menu = panel->findChild<QObject*>(QStringLiteral("timelineSettingsMenu"));
    ASSERT_TRUE(menu);
    const auto open = [&] { return menu->property("visible").toBool(); };
    timeline->setProperty("currentTabId", QStringLiteral("validation"));
    // The guide starts while another tab is current. The 50 ms leave time for a deferred opening,
    // so a menu that is still closed afterwards is not merely late.
    panel->setProperty("guideSettingsActive", true);
    qml.settle(50);
    EXPECT_FALSE(panel->property("guideSettingsAvailable").toBool());
    EXPECT_FALSE(open()) << "not on the syntax tab";

    timeline->setProperty("currentTabId", QStringLiteral("timeline"));
    ASSERT_TRUE(qml.waitUntil(open, 3000)) << "opened after a deferral";
    // The guide raises the menu above its usual z of 0, to which it returns at the end of the
    // test, and opens it without taking the focus.
    EXPECT_EQ(menu->property("z").toDouble(), 99.0);
    EXPECT_FALSE(menu->property("focus").toBool());
    EXPECT_EQ(panel->property("timelineSettingsGuideItem").value<QQuickItem*>(),
        menu->property("contentItem").value<QQuickItem*>());
    qml.key(Qt::Key_Escape);
    qml.click(childItem(panel, "bottomTabBar"), QPointF(600, 10));
    qml.settle(200);
    EXPECT_TRUE(open()) << "neither Escape nor a press outside closes it during the guide";

    // guideSettingsActive is still true here, so the change of tab alone has to close the menu.
    timeline->setProperty("currentTabId", QStringLiteral("muri"));
    EXPECT_TRUE(qml.waitUntil([&] { return !open(); }, 3000)) << "closed when another tab is chosen";

    // The guide ends before the timeline tab comes back. In the other order the menu would open
    // again by itself.
    panel->setProperty("guideSettingsActive", false);
    timeline->setProperty("currentTabId", QStringLiteral("timeline"));
    qml.settle(50);
    EXPECT_FALSE(open()) << "only the guide opens it by itself";
    EXPECT_EQ(menu->property("z").toDouble(), 0.0);
}

namespace {

// The panel's timeline over a real state bridge that shows a short chart with
// one validation marker on its first note.
class BottomPanelMarkerTest : public BottomPanelTest {
protected:
    void SetUp() override
    {
        BottomPanelTest::SetUp();
        // A skin of one plain tap picture: the timeline draws a note's marker beside its head.
        ASSERT_TRUE(skin.isValid());
        // The picture is written before the bridge is told the directory, so it is there to be
        // found when the skin is loaded.
        QImage tap(40, 40, QImage::Format_ARGB32_Premultiplied);
        tap.fill(Qt::red);
        ASSERT_TRUE(tap.save(skin.filePath(QStringLiteral("tap.png"))));
        markerBridge.setSkinDirectory(skin.path());
        // In simai notation this is 120 beats a minute with four taps one beat apart, so half a
        // second from each to the next, followed by the end mark.
        index.update(QStringLiteral("(120){4}1,2,3,4,\nE"), vorlane::simai::SimaiTimingMetadata(), 0.0);
        markerBridge.setTimelineSnapshot(index.snapshot());
        markerBridge.applyZoomScale(1.0);
        // The marker is made from the same snapshot that the bridge shows, so its time agrees with
        // the note that is drawn. The result is optional, and SetUp stops if there is none.
        const std::optional<vorlane::runtime::ValidationMarker> marker
            = vorlane::test::firstNoteMarker(index.snapshot(), 3);
        ASSERT_TRUE(marker);
        markerBridge.setValidationMarkers({ *marker });
        // Skin, chart, zoom and markers are set before the panel sees the bridge, so the item
        // takes them over together.
        timeline->setProperty("stateBridge", QVariant::fromValue<QObject*>(&markerBridge));
        item = qobject_cast<vorlane::timeline::TimelineQuickItem*>(childItem(panel, "timelineItem"));
        ASSERT_TRUE(item);
        ASSERT_TRUE(qml.waitUntil([&] { return item->ready(); }, 5000));
        // Brings the marked note into the visible part of the lanes. The test asserts that the dot
        // lies inside the item before it hovers there.
        markerBridge.centerViewOnSecond(marker->time);
        qml.settle(50);
    }
    // Members of this class are destroyed before those of the base fixtures, so without this step
    // markerBridge would go while the QML panel still referred to it. The base TearDown runs last,
    // once the panel is back on its own objects.
    void TearDown() override
    {
        // The panel outlives this bridge: it goes back to the stand-in first.
        timeline->setProperty("stateBridge", QVariant::fromValue(bridge));
        qml.settle();
        BottomPanelTest::TearDown();
    }

    QTemporaryDir skin;
    TimelineChartIndex index;
    vorlane::timeline::TimelineQuickStateBridge markerBridge;
    vorlane::timeline::TimelineQuickItem* item = nullptr;
};

} // namespace

// Hovering a marker shows its text in the window's overlay, 12 right of and
// 16 below the point the timeline gives; leaving hides it.
TEST_F(BottomPanelMarkerTest, HoveringAMarkerShowsItsTextBesideThePointer)
{
    const auto scene = item->currentSceneState();
    ASSERT_FALSE(scene.muri.isEmpty());
    // Marker rectangles are in scrolled coordinates, and taking off scrollX gives the item's own.
    // With a scroll of 200, for example, a marker centred at 500 is hovered at 300.
    const QPointF dot = scene.muri.constFirst().rect.translated(-scene.scrollX, 0).center();
    ASSERT_TRUE(QRectF(0, 0, item->width(), item->height()).contains(dot));
    QObject* tip = panel->findChild<QObject*>(QStringLiteral("timelineMarkerTooltip"));
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->property("visible").toBool());

    // Into the timeline beside the dot first: the entry itself is no move over it.
    qml.hover(item, dot - QPointF(12, 0));
    EXPECT_TRUE(item->hoverTooltipText().isEmpty());
    qml.hover(item, dot);
    ASSERT_FALSE(item->hoverTooltipText().isEmpty());
    // The item reports the position in its own coordinates and in whole pixels, hence toPoint.
    EXPECT_EQ(item->hoverTooltipPosition(), dot.toPoint());
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 5000));
    EXPECT_EQ(tip->property("text").toString(), item->hoverTooltipText());
    auto* overlay = tip->property("parent").value<QQuickItem*>();
    ASSERT_TRUE(overlay);
    EXPECT_STREQ(overlay->metaObject()->className(), "QQuickOverlay");
    // The tooltip's parent is the overlay and not the timeline, so the point is mapped into the
    // overlay before the offsets are added.
    const QPointF mapped = item->mapToItem(overlay, item->hoverTooltipPosition());
    EXPECT_DOUBLE_EQ(tip->property("x").toDouble(), mapped.x() + 12);
    EXPECT_DOUBLE_EQ(tip->property("y").toDouble(), mapped.y() + 16);

    qml.leave();
    EXPECT_TRUE(item->hoverTooltipText().isEmpty());
    // The item clears its text at once, but the tooltip may take some frames to disappear, so only
    // the tooltip is waited for.
    EXPECT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }, 5000));
}

TEST_F(QmlTest, AThemeSwitchRefreshesTheTimelineOnce)
{
    // Uses the plain QmlTest fixture, because the theme has to get these preferences before the
    // panel is created, and BottomPanelTest would already have made one.
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: true\nproperty string activeThemeToken: \"dark\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    QQuickItem* root = qml.create(page(kPanel));
    ASSERT_TRUE(root);
    QObject* refresh = root->findChild<QObject*>(QStringLiteral("timelineThemeRefresh"));
    ASSERT_TRUE(refresh);
    qml.settle();
    // The spy starts after the page has settled, so refreshes that come from building the panel
    // are not counted.
    QSignalSpy refreshes(refresh, SIGNAL(triggered()));
    // One switch changes two properties, one after the other. The refresh has to wait for both and
    // run once for the pair, not once for each.
    prefs->setProperty("activeThemeToken", QStringLiteral("light"));
    prefs->setProperty("darkTheme", false);
    qml.settle(50);
    EXPECT_EQ(refreshes.count(), 1);
}


// Made between frames, as the program's window makes it, the zoom menu still
// lists its presets in their order.
TEST_F(QmlTest, TheZoomMenuMadeBetweenFramesListsThePresetsInOrder)
{
    // Has to come before create, as it changes how the page's items are made.
    qml.incubateBetweenFrames();
    // Holds only the control and the part of the bridge it uses. The local name page hides the
    // function of the same name within this test.
    QQuickItem* page = qml.create(R"(Item {
    width: 640; height: 480
    property alias control: control
    QtObject {
        id: bridge
        readonly property var zoomPresetValues: [0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0]
        property real zoomScale: 0.5
        function applyZoomPreset(value) { zoomScale = value }
    }
    TimelineZoomControl { id: control; y: 400; stateBridge: bridge }
})");
    ASSERT_TRUE(page);
    QQuickItem* control = page->property("control").value<QQuickItem*>();
    // The menu can be made later than the control, so a null menu is expected at first.
    ASSERT_TRUE(qml.waitUntil([&] { return control->property("menu").value<QObject*>() != nullptr; }, 5000));
    QObject* menu = control->property("menu").value<QObject*>();
    qml.click(childItem(control, "timelineZoomValueButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 3000));
    // Rows made at different moments could end up in the order in which they were finished.
    // Comparing the whole list checks their order along with their texts.
    EXPECT_EQ(vorlane::test::menuRows(menu),
        (QStringList { u"25%"_qs, u"50%"_qs, u"75%"_qs, u"100%"_qs, u"150%"_qs, u"200%"_qs, u"300%"_qs }));
    // The second row is 50%, the bridge's scale of 0.5, and it has to be the only one ticked.
    EXPECT_EQ(vorlane::test::menuRows(menu, "checked"),
        (QStringList { u"false"_qs, u"true"_qs, u"false"_qs, u"false"_qs, u"false"_qs, u"false"_qs, u"false"_qs }));
}
