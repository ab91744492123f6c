#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QJSValue>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Stand-ins with the members the pane and its transport read, recording the
// calls they receive. Setters report their change at once, as the models do.
constexpr char kModels[] = R"(
    QtObject {
        id: session
        property real positionSeconds: 12
        property real durationSeconds: 125
        property var lowerBoundSeconds: 0
        property bool playing: false
        property real rate: 1
        property string renderModeLabel: "Normal rendering"
        property bool muriCheckEnabled: false
        property bool smoothStarErase: true
        property int muriHandRadiusPx: 30
        property int muriTapOnSlideThresholdMs: 200
        readonly property var muriParameterRanges: ({ handRadiusMin: 0, handRadiusMax: 60, handRadiusStep: 3,
            handRadiusDefault: 30, tapOnSlideThresholdMin: 150, tapOnSlideThresholdMax: 250,
            tapOnSlideThresholdStep: 5 })
        property var statistics: [{ kind: "tap", name: "Tap", value: "1/2" }, { kind: "hold", name: "Hold", value: "0/1" },
            { kind: "slide", name: "Slide", value: "0/1" }, { kind: "touch", name: "Touch", value: "0/0" },
            { kind: "break", name: "Break", value: "0/0" }, { kind: "total", name: "Total", value: "1/4" }]
        property bool statisticsAvailable: true
        property var runtime: runtimeObject
        property var mediaHost: null
        property var canvasAspectRatio: 1
        property var calls: []
        property var logLines: []
        signal renderModeChanged()
        signal muriParametersChanged()
        function setMuriCheckEnabled(enabled) {}
        function setSmoothStarErase(enabled) {}
        function setMuriHandRadiusPx(radius) {}
        function setMuriTapOnSlideThresholdMs(ms) {}
        function stop() { calls = calls.concat(["stop"]) }
        function beginScrub() { calls = calls.concat(["begin"]) }
        function updateScrub(second) { calls = calls.concat(["update:" + second.toFixed(3)]) }
        function endScrub(second) { calls = calls.concat(["end:" + second.toFixed(3)]) }
        function logPreviewInteraction(action, payload) { logLines = logLines.concat([action + " " + payload]) }
    }
    QtObject { id: runtimeObject; objectName: "runtimeObject" }
    QtObject {
        id: host
        property bool chartHasVideoBackground: true
        property bool hidePv: false
        // What the stage media item reads: nothing to show.
        property bool mediaVisible: true
        property bool hasResolvedMedia: false
        property bool hasVideoMedia: false
        property bool hasVideoFrame: false
        property url imageSource: ""
        property int backgroundScaleMode: 0
        property real layoutSquareScale: 0.95
        // Each attachment: whether both outputs came with it.
        property var attachments: []
        function attachVideoOutputObjects(output, inner) { attachments = attachments.concat([!!output && !!inner]) }
        function detachVideoOutputObjects(output, inner) {}
        function reportImageLoadFailure(source) {}
    }
    QtObject {
        id: prefs
        property bool previewCanvasFreeAspect: false
        property bool previewHidePv: false
        property bool efficientSidebarEnabled: false
    }
    QtObject {
        id: exporter
        property bool rangePreviewAvailable: false
        property real exportStartSeconds: 0
        property real exportEndSeconds: 0
        property real contentDurationSeconds: 0
        property bool rangePlaybackEnabled: false
    }
)";

// The aliases name ids that kModels declares, and panes is inserted before the root's closing
// brace, so it can add aliases of its own and bind to session, prefs and exporter directly.
QByteArray page(const QByteArray& panes)
{
    return QByteArray("Item {\n    width: 640; height: 480\n    property alias session: session\n"
                      "    property alias prefs: prefs\n    property alias host: host\n"
                      "    property alias exporter: exporter\n")
        + kModels + panes + "}\n";
}

// The pane's size leaves the stage more than the 64 it needs to present, so tests on this page
// find a surface.
constexpr char kOnePane[] = R"(
    property alias pane: pane
    PreviewPane {
        id: pane
        width: 600; height: 470
        previewSession: session
        preferences: prefs
        exportSession: exporter
    }
)";

class PreviewPaneTest : public QmlTest {
protected:
    // The page is built anew for each test, so calls and changed properties don't carry over. The
    // child pointers belong to the page and stay valid as long as root does.
    void SetUp() override
    {
        root = qml.create(page(kOnePane));
        ASSERT_TRUE(root);
        pane = root->property("pane").value<QQuickItem*>();
        session = root->property("session").value<QObject*>();
        prefs = root->property("prefs").value<QObject*>();
        exporter = root->property("exporter").value<QObject*>();
        transport = childItem(pane, "previewTransport");
        slider = childItem(pane, "progressSlider");
        ASSERT_TRUE(transport && slider);
        qml.settle();
    }

    QStringList calls() const { return session->property("calls").toStringList(); }
    QString readout() const { return childProperty(transport, "timeReadout", "text").toString(); }
    // QML functions take and return QVariant. An invalid b selects the one-argument form, so an
    // invalid value can't be passed as a second argument. A call that fails leaves result invalid,
    // which reads as an empty string or 0.
    QVariant call(QObject* target, const char* function, QVariant a = {}, QVariant b = {})
    {
        QVariant result;
        if (!b.isValid())
            QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a));
        else
            QMetaObject::invokeMethod(
                target, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        return result;
    }
    // The slider's local x of a value, where its handle's centre sits.
    double sliderX(double value)
    {
        // The centre moves over the available width less one handle. With a range of 0 to 125, no
        // padding, a handle of 20 and a travel of 500, second 30 lies at 0.24 * 500 + 10 = 130.
        // from and to must differ, or the division has no usable result.
        const auto* handle = slider->property("handle").value<QQuickItem*>();
        const double from = slider->property("from").toDouble();
        const double to = slider->property("to").toDouble();
        const double travel = slider->property("availableWidth").toDouble() - handle->width();
        return slider->property("leftPadding").toDouble() + (value - from) / (to - from) * travel
            + handle->width() / 2;
    }

    QQuickItem* root = nullptr;
    QQuickItem* pane = nullptr;
    QQuickItem* transport = nullptr;
    QQuickItem* slider = nullptr;
    QObject* session = nullptr;
    QObject* prefs = nullptr;
    QObject* exporter = nullptr;
};

} // namespace

TEST_F(PreviewPaneTest, TimeIsMinutesAndSecondsWithoutHours)
{
    // Fractions are cut off, so 125.9 reads 02:05, but a value within a hair of the next second
    // counts as reached: 59.99995 reads 01:00. The same tolerance keeps -0.00005 from showing a
    // minus sign. Minutes run on past 59, as 6000 / 60 = 100 shows.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "00:00" },
        { -0.00005, "00:00" },
        { -1.5, "-00:01" },
        { 59.99995, "01:00" },
        { 125.9, "02:05" },
        { 6000, "100:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(transport, "formatTime", c.seconds).toString(), QString::fromLatin1(c.text)) << c.seconds;
}

TEST_F(PreviewPaneTest, CanvasIsTheLargestRectangleOfTheRatioNeverTallerThanWide)
{
    // The side that runs out first sets the size: 300 x 900 at 16:9 is bound by its width and
    // gives 300 * 9 / 16 = 168.75, while 1000 x 400 is bound by its height and gives about 711 x
    // 400. An undefined, NaN, infinite, zero or negative ratio counts as 1.
    const struct {
        double width, height;
        QVariant ratio;
        double frameWidth, frameHeight;
    } cases[] = {
        { 1000, 400, 1.0, 400, 400 },
        { 1000, 400, 16.0 / 9.0, 400 * 16.0 / 9.0, 400 },
        { 300, 900, 16.0 / 9.0, 300, 168.75 },
        { 1000, 400, 0.5, 400, 400 }, // taller than wide becomes square
        { 1000, 400, QVariant(), 400, 400 },
        { 1000, 400, std::nan(""), 400, 400 },
        { 1000, 400, INFINITY, 400, 400 },
        { 1000, 400, 0.0, 400, 400 },
        { 1000, 400, -2.0, 400, 400 },
        { 0.2, 0.5, 1.0, 1, 1 }, // below a pixel: at least 1 x 1
    };
    for (const auto& c : cases) {
        // The ratio goes in through the session, so the pane's own handling of bad values is part
        // of what is tested, not just the fitting.
        session->setProperty("canvasAspectRatio", c.ratio);
        EXPECT_NEAR(call(pane, "fittedFrameWidth", c.width, c.height).toDouble(), c.frameWidth, 1e-6)
            << c.width << "x" << c.height << " ratio " << c.ratio.toString().toStdString();
        EXPECT_NEAR(call(pane, "fittedFrameHeight", c.width, c.height).toDouble(), c.frameHeight, 1e-6)
            << c.width << "x" << c.height << " ratio " << c.ratio.toString().toStdString();
        // Whatever the session supplied, the pane's own ratio stays at 1 or above.
        EXPECT_GE(pane->property("canvasAspectRatio").toDouble(), 1.0);
    }

    // Placed in the stage area: fitted and centred, or the whole area in free
    // aspect, except on the export page.
    session->setProperty("canvasAspectRatio", 16.0 / 9.0);
    QQuickItem* stage = childItem(pane, "stageArea");
    QQuickItem* loader = childItem(pane, "previewSurfaceLoader");
    qml.settle();
    // The width is the smaller of the stage's width and the width its height allows at 16:9. The
    // checks on the centre allow half a pixel for positions rounded to whole pixels.
    EXPECT_NEAR(loader->width(), std::min(stage->width(), stage->height() * 16.0 / 9.0), 1e-6);
    EXPECT_NEAR(loader->x() + loader->width() / 2, stage->width() / 2, 0.5);
    EXPECT_NEAR(loader->y() + loader->height() / 2, stage->height() / 2, 0.5);
    prefs->setProperty("previewCanvasFreeAspect", true);
    qml.settle();
    EXPECT_TRUE(pane->property("freeAspectActive").toBool());
    EXPECT_DOUBLE_EQ(loader->width(), stage->width());
    EXPECT_DOUBLE_EQ(loader->height(), stage->height());
    // The setting stays true; the export page overrides it while it is active, and the surface
    // goes back to the session's ratio.
    pane->setProperty("exportPageActive", true);
    qml.settle();
    EXPECT_FALSE(pane->property("freeAspectActive").toBool());
    EXPECT_NEAR(loader->width() / loader->height(), 16.0 / 9.0, 1e-3);
}

TEST_F(PreviewPaneTest, ScrubDragLandsOnTheReleasedSecond)
{
    // Idle: the handle follows the playhead and nothing is sent.
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 12.0);
    EXPECT_TRUE(readout().startsWith(QStringLiteral("00:12")));

    // Pressing on the track already begins the scrub, before any movement.
    qml.press(slider, QPointF(sliderX(30), slider->height() / 2));
    EXPECT_TRUE(transport->property("scrubActive").toBool());
    QTest::mouseMove(&qml.window(), slider->mapToScene(QPointF(sliderX(60), slider->height() / 2)).toPoint());
    qml.settle();
    // The slider normally follows positionSeconds, so this change would pull the handle from 60 to
    // 3 if the scrub didn't hold it.
    session->setProperty("positionSeconds", 3.0); // the playhead moves behind the drag
    qml.settle();
    // The value really reached is kept for the later checks, as the mouse lands on whole pixels
    // and so only near 60.
    const double held = slider->property("value").toDouble();
    EXPECT_NEAR(held, 60.0, 1.0);
    EXPECT_TRUE(readout().startsWith(call(transport, "formatTime", held).toString())) << "shows the scrub second";
    qml.release(slider, QPointF(sliderX(60), slider->height() / 2));

    // At least a begin, an update and an end. Further moves may add updates, but there must be
    // exactly one end, and it comes last.
    const QStringList sent = calls();
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent.first(), QStringLiteral("begin"));
    EXPECT_EQ(sent.filter(QStringLiteral("end:")).size(), 1);
    EXPECT_EQ(sent.last(), QStringLiteral("end:%1").arg(held, 0, 'f', 3));
    EXPECT_TRUE(sent.contains(QStringLiteral("update:%1").arg(held, 0, 'f', 3)));
    EXPECT_FALSE(transport->property("scrubActive").toBool());
    qml.settle();
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 3.0) << "follows the playhead again";
}

TEST_F(PreviewPaneTest, RangeModeScrubStaysInsideTheExportRange)
{
    // The content lasts 200 s against the session's 125 s, so the slider's end tells which of the
    // two it uses. The range from 50 to 100 then limits the scrub, not the slider.
    exporter->setProperty("rangePreviewAvailable", true);
    exporter->setProperty("contentDurationSeconds", 200.0);
    exporter->setProperty("exportStartSeconds", 50.0);
    exporter->setProperty("exportEndSeconds", 100.0);
    exporter->setProperty("rangePlaybackEnabled", true);
    qml.settle();
    EXPECT_DOUBLE_EQ(slider->property("to").toDouble(), 200.0) << "the content, not the preview's duration";
    EXPECT_EQ(transport->property("_visibleButtonCount").toInt(), 6);
    QQuickItem* area = childItem(transport, "rangeScrubArea");
    ASSERT_TRUE(area && area->isVisible());

    // Releases outside the range land on its nearer edge: 180 becomes 100 and 10 becomes 50.
    const struct {
        double pressAt, releaseAt, landed;
    } cases[] = {
        { 70, 70, 70 }, // no movement: still begin, two updates, one end
        { 70, 180, 100 }, // past the end
        { 70, 10, 50 }, // before the start
    };
    for (const auto& c : cases) {
        // The list is emptied so that the counts below cover this case alone.
        session->setProperty("calls", QVariantList());
        // Points on the area are taken from the slider's geometry, so the two have to share one
        // horizontal scale.
        qml.press(area, QPointF(sliderX(c.pressAt), area->height() / 2));
        qml.release(area, QPointF(sliderX(c.releaseAt), area->height() / 2));
        // Press and release each send an update; a move between them adds one.
        const QStringList sent = calls();
        const std::string text = sent.join(u' ').toStdString();
        // Four calls are begin, two updates and end; a release at another place adds the update of
        // the move.
        ASSERT_EQ(sent.size(), c.pressAt == c.releaseAt ? 4 : 5) << text;
        EXPECT_EQ(sent.first(), QStringLiteral("begin")) << text;
        EXPECT_EQ(sent.filter(QStringLiteral("update:")).size(), sent.size() - 2) << text;
        ASSERT_TRUE(sent.last().startsWith(QStringLiteral("end:"))) << text;
        EXPECT_NEAR(sent.last().mid(4).toDouble(), c.landed, 0.5) << text;
        // mid(7) cuts off "update:" and mid(4) cuts off "end:", so this compares the bare seconds:
        // the last update and the end must carry the same value.
        EXPECT_EQ(sent.at(sent.size() - 2).mid(7), sent.last().mid(4)) << text;
    }

    // A range that starts at 0 lets the scrub reach back into the lead-in.
    session->setProperty("lowerBoundSeconds", -2.0);
    exporter->setProperty("exportStartSeconds", 0.0);
    qml.settle();
    // With the range starting at 0 and a lower bound of -2, a wish for -5 is held at -2, and -1
    // passes unchanged.
    EXPECT_DOUBLE_EQ(call(transport, "boundedScrubSecond", -5.0).toDouble(), -2.0);
    EXPECT_DOUBLE_EQ(call(transport, "boundedScrubSecond", -1.0).toDouble(), -1.0);
    // Once range playback is off, 150 passes although the range still ends at 100.
    exporter->setProperty("rangePlaybackEnabled", false);
    EXPECT_DOUBLE_EQ(call(transport, "boundedScrubSecond", 150.0).toDouble(), 150.0);

    // The export page hides the picture options.
    pane->setProperty("exportPageActive", true);
    EXPECT_EQ(transport->property("_visibleButtonCount").toInt(), 5);
}

TEST_F(PreviewPaneTest, ButtonsAskTheSessionAndShowItsState)
{
    QQuickItem* play = childItem(transport, "playButton");
    qml.click(play);
    EXPECT_TRUE(session->property("playing").toBool());
    EXPECT_EQ(play->property("tooltip").toString(), QStringLiteral("Pause"));
    EXPECT_TRUE(play->property("iconSource").toString().endsWith(QStringLiteral("icons/pause.svg")));
    qml.click(play);
    EXPECT_FALSE(session->property("playing").toBool());
    EXPECT_EQ(play->property("tooltip").toString(), QStringLiteral("Play"));

    // calls() holds nothing but the stop, so the play button's two clicks sent no recorded call.
    qml.click(childItem(transport, "stopButton"));
    EXPECT_EQ(calls(), QStringList({ QStringLiteral("stop") }));

    // The lower bound reaches back into a lead-in, never above 0.
    session->setProperty("lowerBoundSeconds", -2.0);
    // The slider starts at the smaller of 0 and the lower bound: -2 stays -2, and 4 gives 0.
    EXPECT_DOUBLE_EQ(slider->property("from").toDouble(), -2.0);
    session->setProperty("lowerBoundSeconds", 4.0);
    EXPECT_DOUBLE_EQ(slider->property("from").toDouble(), 0.0);

    // Without a chart both bounds are 0 and the readout shows 00:00.
    pane->setProperty("documentAvailable", false);
    qml.settle();
    EXPECT_DOUBLE_EQ(slider->property("to").toDouble(), 0.0);
    EXPECT_EQ(readout(), QStringLiteral("00:00 / 00:00"));
    EXPECT_FALSE(pane->property("renderModeMenuAvailable").toBool());
    EXPECT_FALSE(transport->isEnabled());

    // Detached: the dock button replaces the detach button; both signals pass on.
    pane->setProperty("documentAvailable", true);
    // The signals are declared in QML and have no C++ member to point to, so the spies use the
    // string form of SIGNAL.
    QSignalSpy detach(pane, SIGNAL(detachRequested()));
    QSignalSpy dock(pane, SIGNAL(dockRequested()));
    // Taken while attached, to check below that the fixed width changes by exactly the swap of one
    // button for the other. The time readout depends on this width.
    const double attachedWidth = transport->property("_fixedChromeWidth").toDouble();
    qml.click(childItem(transport, "previewDetachButton"));
    pane->setProperty("detached", true);
    qml.settle();
    EXPECT_FALSE(childItem(transport, "previewDetachButton")->isVisible());
    qml.click(childItem(transport, "previewDockButton"));
    EXPECT_EQ(detach.count(), 1);
    EXPECT_EQ(dock.count(), 1);
    EXPECT_DOUBLE_EQ(transport->property("_fixedChromeWidth").toDouble(), attachedWidth
            - childItem(transport, "previewDetachButton")->implicitWidth()
            + childItem(transport, "previewDockButton")->implicitWidth());
}

TEST_F(PreviewPaneTest, ReadoutDropsTheEndTimeOnlyWhenTheRowWouldCollide)
{
    const double chrome = transport->property("_fixedChromeWidth").toDouble();
    // The least width keeps 40 for the time text and 16 around it, besides the fixed controls.
    EXPECT_DOUBLE_EQ(transport->property("minimumWidth").toDouble(), chrome + 16 + 40);
    EXPECT_EQ(readout(), QStringLiteral("00:12 / 02:05"));
    pane->setWidth(transport->property("minimumWidth").toDouble());
    qml.settle();
    EXPECT_FALSE(transport->property("timeFitsFull").toBool());
    EXPECT_EQ(readout(), QStringLiteral("00:12"));
    // Widen step by step: the end time comes back exactly where it fits.
    double width = pane->width();
    // The limit of 2000 ends the loop if the full text should not come back; the readout check
    // after it then fails.
    while (!transport->property("timeFitsFull").toBool() && width < 2000) {
        width += 1;
        pane->setWidth(width);
    }
    qml.settle();
    EXPECT_EQ(readout(), QStringLiteral("00:12 / 02:05"));
    QQuickItem* text = childItem(transport, "timeReadout");
    // These two checks bracket the width found, from below and from above. With fixed controls of
    // 400 and a text of 90, the end time must come back at no less than 505 and below 516.
    EXPECT_LE(chrome + text->property("implicitWidth").toDouble() + 16, width + 1.0);
    EXPECT_GT(chrome + text->property("implicitWidth").toDouble() + 8 + 16, width - 2.0);
}

TEST_F(PreviewPaneTest, PictureOptionsWriteTheSettingsAndTheHost)
{
    QQuickItem* button = childItem(transport, "canvasOptionsButton");
    QObject* menu = transport->findChild<QObject*>(QStringLiteral("canvasMenu"));
    ASSERT_TRUE(menu);
    qml.click(button);
    ASSERT_TRUE(menu->property("active").toBool());
    auto* content = menu->property("contentItem").value<QQuickItem*>();
    QQuickItem* freeAspect = childItem(content, "freeAspectRow");
    QQuickItem* hidePv = childItem(content, "hidePvRow");
    EXPECT_FALSE(hidePv->isEnabled()) << "no media host";

    // Two clicks turn the setting on and off again. The menu has to survive both, since the later
    // steps click in it without opening it anew.
    for (bool expected : { true, false }) {
        qml.click(freeAspect);
        EXPECT_EQ(prefs->property("previewCanvasFreeAspect").toBool(), expected);
        EXPECT_EQ(freeAspect->property("checked").toBool(), expected);
        EXPECT_TRUE(menu->property("active").toBool()) << "stays open";
    }
    // The tick must follow the setting even after clicks. A row that assigned checked on a click
    // would have replaced its binding and would miss this change.
    prefs->setProperty("previewCanvasFreeAspect", true); // changed elsewhere
    EXPECT_TRUE(freeAspect->property("checked").toBool());

    qml.click(hidePv); // disabled: nothing changes
    EXPECT_FALSE(prefs->property("previewHidePv").toBool());

    QObject* host = root->property("host").value<QObject*>();
    session->setProperty("mediaHost", QVariant::fromValue(host));
    qml.settle();
    ASSERT_TRUE(hidePv->isEnabled());
    // One click has to reach two places, the stored setting and the live host, and the second
    // click has to undo both.
    qml.click(hidePv);
    EXPECT_TRUE(prefs->property("previewHidePv").toBool());
    EXPECT_TRUE(host->property("hidePv").toBool());
    EXPECT_TRUE(hidePv->property("checked").toBool());
    qml.click(hidePv);
    EXPECT_FALSE(prefs->property("previewHidePv").toBool());
    EXPECT_FALSE(host->property("hidePv").toBool());

    // The host is still there, so this shows that a chart without video is enough to disable the
    // row.
    host->setProperty("chartHasVideoBackground", false);
    EXPECT_FALSE(hidePv->isEnabled());

    // The menu may take some time to vanish after it is told to close, so visible is read after a
    // longer settle.
    QMetaObject::invokeMethod(pane, "closeMenus");
    qml.settle(200);
    EXPECT_FALSE(menu->property("visible").toBool());
}

TEST_F(PreviewPaneTest, MenusNotYetMadeAreMadeByTheirFirstOpening)
{
    // A window that stages its start, as the editor's does: nothing made between frames yet.
    std::unique_ptr<QObject> window(qml.createObject(
        "Window { width: 640; height: 480; visible: true\n  property bool workbenchSettled: false\n"
        "  property alias pane: stagedPane\n"
        + QByteArray(kModels)
        + "  PreviewPane { id: stagedPane; width: 600; height: 470; previewSession: session; preferences: prefs\n"
          "    exportSession: exporter } }"));
    ASSERT_TRUE(window);
    auto* staged = window->property("pane").value<QQuickItem*>();
    // Time passes here in which the menus could be made too early; the next loop shows that none
    // was.
    qml.settle(100);
    const struct {
        const char* button;
        const char* menu;
        const char* shownOpen; // the button's property that shows its menu open
    } menus[] = { { "renderModeButton", "renderModeMenu", "selected" }, { "rateButton", "rateMenu", "expanded" },
        { "canvasOptionsButton", "canvasMenu", "active" } };
    // The absence of all three is checked before the first click, so that opening one menu can't
    // hide that another was made ahead of its turn.
    for (const auto& m : menus)
        EXPECT_EQ(staged->findChild<QObject*>(QString::fromLatin1(m.menu)), nullptr) << m.menu;
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        QQuickItem* button = childItem(staged, m.button);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->property(m.shownOpen).toBool());
        // Invoking clicked emits the button's signal directly, without mouse input to the staged
        // window.
        QMetaObject::invokeMethod(button, "clicked");
        QObject* menu = staged->findChild<QObject*>(QString::fromLatin1(m.menu));
        ASSERT_TRUE(menu);
        EXPECT_TRUE(menu->property("active").toBool()) << "opened by the same click";
        // active turns true with the click, but opened may come later, so it is awaited. The
        // button is clicked again after that, when the menu is fully open.
        EXPECT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
        EXPECT_TRUE(button->property(m.shownOpen).toBool());
        QMetaObject::invokeMethod(button, "clicked");
        EXPECT_FALSE(menu->property("active").toBool()) << "the button closes it again";
        qml.settle(200);
    }
    QMetaObject::invokeMethod(staged, "closeMenus");
}

TEST_F(PreviewPaneTest, PickedRateShowsOnTheButton)
{
    QQuickItem* button = childItem(transport, "rateButton");
    QObject* menu = transport->findChild<QObject*>(QStringLiteral("rateMenu"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("1x"));
    // 1.25x is a longer text than 1x, so an equal implicitWidth shows that the button doesn't
    // resize and shift its neighbours.
    const double widthBefore = button->implicitWidth();
    qml.click(button);
    ASSERT_TRUE(menu->property("active").toBool());
    QQuickItem* row = vorlane::test::popupPart(menu, "rateRow-1.25");
    ASSERT_TRUE(row);
    qml.click(row);
    EXPECT_DOUBLE_EQ(session->property("rate").toDouble(), 1.25);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("1.25x"));
    EXPECT_DOUBLE_EQ(button->implicitWidth(), widthBefore) << "sized to the widest ladder label";
}

TEST_F(PreviewPaneTest, HiddenPaneTakesNoStatisticsAndLatencyShowsNone)
{
    QQuickItem* strip = childItem(pane, "noteStatistics");
    EXPECT_EQ(strip->property("statistics").toList().size(), 6);
    EXPECT_TRUE(strip->property("dataAvailable").toBool());
    // Latency mode withdraws the counts while the list stays filled; hiding the pane, further
    // down, empties the list itself.
    pane->setProperty("latencyActive", true);
    EXPECT_FALSE(strip->property("dataAvailable").toBool());
    pane->setVisible(false);
    EXPECT_TRUE(strip->property("statistics").toList().isEmpty());
    // The session's list hasn't changed meanwhile, so the six entries have to come back through
    // the pane's visibility alone.
    pane->setVisible(true);
    EXPECT_EQ(strip->property("statistics").toList().size(), 6);
    // 64 is the stage height below which the pane doesn't present, so a pane at its minimum height
    // can still show the preview.
    EXPECT_GE(pane->property("minimumHeight").toDouble(),
        strip->implicitHeight() + transport->implicitHeight() + 64);
}

namespace {

// Both panes share one session, as an attached and a detached view do. The second starts inactive,
// so at first there is one presenter.
constexpr char kTwoPanes[] = R"(
    property alias first: first
    property alias second: second
    PreviewPane {
        id: first
        width: 320; height: 470
        previewSession: session; preferences: prefs; exportSession: exporter
    }
    PreviewPane {
        id: second
        x: 320
        width: 320; height: 470
        surfaceActive: false
        detached: true
        previewSession: session; preferences: prefs; exportSession: exporter
    }
)";

// Returns the Loader's current item, or null as long as the pane has made no surface.
QObject* surfaceOf(QQuickItem* pane)
{
    return childItem(pane, "previewSurfaceLoader")->property("item").value<QObject*>();
}

} // namespace

// Uses the plain fixture, as PreviewPaneTest would build its one-pane page first.
TEST_F(QmlTest, OnlyTheActivePanePresentsAndItsSurfaceIsKept)
{
    QQuickItem* root = qml.create(page(kTwoPanes));
    ASSERT_TRUE(root);
    auto* first = root->property("first").value<QQuickItem*>();
    auto* second = root->property("second").value<QQuickItem*>();
    auto* session = root->property("session").value<QObject*>();
    qml.settle();

    QObject* surface = surfaceOf(first);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->property("runtime").value<QObject*>()->objectName(), QStringLiteral("runtimeObject"));
    EXPECT_EQ(surface->property("surfaceRole").toString(), QStringLiteral("workspace"));
    EXPECT_EQ(surfaceOf(second), nullptr) << "a pane that never presented has no surface";

    // The move: neither presents, then the other one does.
    first->setProperty("surfaceActive", false);
    qml.settle();
    EXPECT_EQ(surface->property("runtime").value<QObject*>(), nullptr);
    EXPECT_FALSE(childItem(first, "previewSurfaceLoader")->isVisible());
    second->setProperty("surfaceActive", true);
    qml.settle();
    QObject* detachedSurface = surfaceOf(second);
    ASSERT_TRUE(detachedSurface);
    EXPECT_EQ(detachedSurface->property("surfaceRole").toString(), QStringLiteral("detached"));
    EXPECT_TRUE(detachedSurface->property("runtime").value<QObject*>());
    EXPECT_EQ(surfaceOf(first), surface) << "kept while idle";

    // Back again: the same surface object presents once more.
    second->setProperty("surfaceActive", false);
    first->setProperty("surfaceActive", true);
    qml.settle();
    EXPECT_EQ(surfaceOf(first), surface);
    EXPECT_TRUE(surface->property("runtime").value<QObject*>());
    EXPECT_EQ(detachedSurface->property("runtime").value<QObject*>(), nullptr);

    // Collapsed below 64: not presenting.
    const double chrome = first->height() - childItem(first, "stageArea")->height();
    first->setHeight(chrome + 63);
    qml.settle();
    EXPECT_FALSE(childItem(first, "previewSurfaceLoader")->property("presenting").toBool());
    // Collapsing takes the runtime away but leaves the surface in place, so growing the pane by
    // one pixel makes it present again.
    EXPECT_EQ(surface->property("runtime").value<QObject*>(), nullptr);
    first->setHeight(chrome + 64);
    qml.settle();
    EXPECT_TRUE(childItem(first, "previewSurfaceLoader")->property("presenting").toBool());

    const QStringList lines = session->property("logLines").toStringList();
    EXPECT_FALSE(lines.filter(QStringLiteral("preview_surface_created role=workspace")).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.filter(QStringLiteral("preview_surface_created role=detached")).isEmpty());
}

TEST_F(QmlTest, ACollapsedPaneNeverMakesASurface)
{
    // minimumHeight - 1 binds to the pane's own property and leaves the stage just short of 64
    // from the start. Unlike the collapse of a pane that has presented, this must leave no surface
    // at all.
    QQuickItem* root = qml.create(page(R"(
    property alias pane: pane
    PreviewPane {
        id: pane
        width: 400; height: minimumHeight - 1
        previewSession: session; preferences: prefs; exportSession: exporter
    }
)"));
    ASSERT_TRUE(root);
    qml.settle();
    auto* pane = root->property("pane").value<QQuickItem*>();
    EXPECT_LT(childItem(pane, "stageArea")->height(), 64);
    EXPECT_EQ(surfaceOf(pane), nullptr);
}

// The pane's stage is transparent, so the HUD texts beside the play circle lie
// on the panel in the theme's HUD colours; over the chart's picture or video
// they are white on a dark shadow. Light themes show the difference.
TEST_F(PreviewPaneTest, TheHudTakesTheThemeColoursOverThePanelAndWhiteOverStageMedia)
{
    // These preferences are for the theme, not the pane; within this test the name hides the
    // fixture's prefs. darkTheme is false because the colours expected below are those of the
    // light theme.
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: false\nproperty string activeThemeToken: \"light\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    QObject* host = root->property("host").value<QObject*>();
    QObject* surface = surfaceOf(pane);
    ASSERT_TRUE(surface);
    // The host is set on the surface itself; the session's mediaHost stays null.
    surface->setProperty("mediaHost", QVariant::fromValue(host));
    qml.settle();
    auto* stage = pane->findChild<QQuickItem*>(QStringLiteral("previewStage"));
    auto* hud = pane->findChild<QQuickItem*>(QStringLiteral("previewHud"));
    ASSERT_TRUE(stage && hud);
    EXPECT_EQ(toColor(stage->property("backgroundColor")).alpha(), 0) << "the stage lets the panel show";

    // QColor reads eight digits as alpha first, so #D2FFFFFF is white at alpha 210 and #BE000000
    // is black at alpha 190. The third case repeats the first to show that the colours return when
    // the picture goes.
    const struct {
        const char* name;
        bool media;
        QColor text;
        QColor shadow;
    } cases[] = {
        { "no stage media", false, QColor(QStringLiteral("#2F3B4A")), QColor(QStringLiteral("#D2FFFFFF")) },
        { "a picture", true, QColor(QStringLiteral("#FFFFFF")), QColor(QStringLiteral("#BE000000")) },
        { "the picture gone", false, QColor(QStringLiteral("#2F3B4A")), QColor(QStringLiteral("#D2FFFFFF")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag alone decides the colours; imageSource stays empty, so no picture has to load.
        host->setProperty("hasResolvedMedia", c.media);
        qml.settle();
        EXPECT_EQ(toColor(hud->property("textColor")), c.text)
            << toColor(hud->property("textColor")).name(QColor::HexArgb).toStdString();
        EXPECT_EQ(toColor(hud->property("shadowColor")), c.shadow)
            << toColor(hud->property("shadowColor")).name(QColor::HexArgb).toStdString();
    }
}

// The stage's video outputs, whose platform sinks are costly to set up, are
// made when the host first has a video, attached as a pair, and kept after.
TEST_F(PreviewPaneTest, VideoOutputsComeWithTheFirstVideoAndStay)
{
    QObject* host = root->property("host").value<QObject*>();
    QObject* surface = surfaceOf(pane);
    ASSERT_TRUE(surface);
    // A host without video must not be enough to make the outputs, so it is connected first and
    // checked before the video appears.
    surface->setProperty("mediaHost", QVariant::fromValue(host));
    qml.settle();
    EXPECT_EQ(pane->findChild<QObject*>(QStringLiteral("previewStageVideoOutput")), nullptr) << "no video, no outputs";
    EXPECT_TRUE(host->property("attachments").toList().isEmpty());

    host->setProperty("hasVideoMedia", true);
    qml.settle();
    EXPECT_NE(pane->findChild<QObject*>(QStringLiteral("previewStageVideoOutput")), nullptr);
    EXPECT_NE(pane->findChild<QObject*>(QStringLiteral("previewStageInnerVideoOutput")), nullptr);
    EXPECT_EQ(host->property("attachments").toList(), QVariantList { true }) << "attached once, with both";

    // The video goes but the outputs stay, so a second video needs no new sinks.
    host->setProperty("hasVideoMedia", false);
    qml.settle();
    EXPECT_NE(pane->findChild<QObject*>(QStringLiteral("previewStageVideoOutput")), nullptr) << "kept for the next video";
}
