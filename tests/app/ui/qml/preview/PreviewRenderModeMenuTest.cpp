/*
 * Opens the render mode menu and checks both directions of its link to the session: clicks, keys
 * and drags must arrive as setter calls, and changes in the session must show in the rows, switch
 * and sliders. Most tests run against a QML session object that logs its setter calls in order, so
 * they can compare exactly what the menu sent. Writing that object's properties from C++ bypasses
 * the setters, so nothing is logged and the shared change signals have to be emitted by hand. The
 * last test puts the real model behind the same menu.
 */
#include "QmlHarness.h"

#include "app/ui/workbench/PreviewModel.h"

#include <QQmlContext>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// A stand-in for the preview view model with its members and their
// behaviour: leaving muri analysis returns to the normal variant in use
// before; every setter reports its change at once.
constexpr char kPage[] = R"(
Item {
    width: 640; height: 480
    property alias menu: menu
    property alias session: session
    property alias anchorButton: anchorButton
    QtObject {
        id: session
        property bool muriCheckEnabled: false
        property bool smoothStarErase: true
        property bool normalSmooth: true
        property int muriHandRadiusPx: 30
        property int muriTapOnSlideThresholdMs: 200
        readonly property var muriParameterRanges: ({ handRadiusMin: 0, handRadiusMax: 60, handRadiusStep: 3,
            handRadiusDefault: 30, tapOnSlideThresholdMin: 150, tapOnSlideThresholdMax: 250,
            tapOnSlideThresholdStep: 5 })
        property var calls: []
        signal renderModeChanged()
        signal muriParametersChanged()
        function setMuriCheckEnabled(enabled) {
            calls = calls.concat(["check:" + enabled])
            if (enabled === muriCheckEnabled)
                return
            muriCheckEnabled = enabled
            smoothStarErase = enabled ? false : normalSmooth
            renderModeChanged()
        }
        function setSmoothStarErase(enabled) {
            calls = calls.concat(["smooth:" + enabled])
            normalSmooth = enabled
            smoothStarErase = enabled
            renderModeChanged()
        }
        function setMuriHandRadiusPx(radius) {
            calls = calls.concat(["radius:" + radius])
            muriHandRadiusPx = radius
            muriParametersChanged()
        }
        function setMuriTapOnSlideThresholdMs(ms) {
            calls = calls.concat(["tap:" + ms])
            muriTapOnSlideThresholdMs = ms
            muriParametersChanged()
        }
    }
    AppButton {
        id: anchorButton
        x: 400; y: 20
        text: "Normal"
        onClicked: menu.active ? menu.close() : menu.openAt(anchorButton)
    }
    PreviewRenderModeMenu { id: menu; previewSession: session }
})";

// Gives each test a fresh page with the menu already open and an empty call log.
class PreviewRenderModeMenuTest : public QmlTest {
protected:
    void SetUp() override
    {
        page = qml.create(kPage);
        ASSERT_TRUE(page);
        menu = page->property("menu").value<QObject*>();
        session = page->property("session").value<QObject*>();
        // The button opens the menu through its own click handler, the route a user takes. That
        // handler toggles, so a second click on it would close the menu again.
        qml.click(page->property("anchorButton").value<QQuickItem*>());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // the pointers set here.
        ASSERT_TRUE(menu->property("active").toBool());
        content = menu->property("contentItem").value<QQuickItem*>();
    }
    // Searches the menu's content rather than the page. Names that occur once per row, such as
    // modeCheck or parameterValue, are looked up from their row instead.
    QQuickItem* part(const char* name) { return childItem(content, name); }
    // The log also holds calls that changed nothing, since a setter records its argument before it
    // compares or stores it. An entry reads like "tap:205".
    QStringList calls() { return session->property("calls").toStringList(); }

    // Plain pointers into the scene made by the harness; the fixture deletes none of them.
    QQuickItem* page = nullptr;
    QObject* menu = nullptr;
    QObject* session = nullptr;
    QQuickItem* content = nullptr;
};

TEST_F(PreviewRenderModeMenuTest, ModesAreExclusiveAndSwapTheExtras)
{
    QQuickItem* normal = part("normalRenderingRow");
    QQuickItem* muri = part("muriAnalysisRow");
    ASSERT_TRUE(normal && muri);
    // Taken while the normal mode's extras are showing, to compare with the width once the other
    // set has replaced them.
    const double width = menu->property("width").toDouble();
    EXPECT_TRUE(childItem(normal, "modeCheck")->isVisible());
    EXPECT_FALSE(childItem(muri, "modeCheck")->isVisible());
    EXPECT_TRUE(part("smoothSwitch")->isVisible());
    EXPECT_FALSE(part("muriParameters")->isVisible());
    EXPECT_DOUBLE_EQ(normal->height(), 28);

    // The smooth switch off, then into muri analysis and back.
    qml.click(part("smoothSwitch"));
    EXPECT_FALSE(session->property("smoothStarErase").toBool());
    qml.click(muri);
    EXPECT_TRUE(menu->property("active").toBool()); // choices leave it open
    EXPECT_TRUE(childItem(muri, "modeCheck")->isVisible());
    EXPECT_FALSE(childItem(normal, "modeCheck")->isVisible());
    // The pointer still on the row shows it hovered once the next frame has
    // looked; off the menu, the row shows that it is chosen.
    qml.leave();
    EXPECT_EQ(toColor(childItem(muri, "fill")->property("color")),
        toColor(qml.evaluate("Theme.colors.popupState.selected")));
    EXPECT_FALSE(part("smoothSwitch")->isVisible());
    EXPECT_TRUE(part("muriParameters")->isVisible());
    EXPECT_DOUBLE_EQ(menu->property("width").toDouble(), width); // hidden rows keep the width
    qml.click(normal);
    // Entering muri analysis forced smoothStarErase to false, and leaving it copied normalSmooth
    // back. That is false from the first click, so the switch stays off rather than going back to
    // its initial true.
    EXPECT_FALSE(part("smoothSwitch")->property("checked").toBool()); // the earlier variant
    // A click on the checked row changes nothing.
    qml.click(normal);
    // "check:false" stands twice: the menu passes on the click on the row already chosen, and the
    // session returns early because the value is the same. Ignoring repeats is thus the session's
    // part, not the menu's.
    EXPECT_EQ(calls(), (QStringList{ QStringLiteral("smooth:false"), QStringLiteral("check:true"),
                           QStringLiteral("check:false"), QStringLiteral("check:false") }));
    EXPECT_TRUE(childItem(normal, "modeCheck")->isVisible());

    // The separator is one device pixel.
    EXPECT_DOUBLE_EQ(part("modeSeparatorLine")->height(), 1.0 / qml.window().devicePixelRatio());
    // Closing has two stages: active drops at once, while visible stays true until the fade has
    // ended. Code that asks whether the menu is open gets different answers from the two in
    // between.
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(menu->property("active").toBool()) << "at once, as the fade starts";
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); })) << "closed after its fade";
}

TEST_F(PreviewRenderModeMenuTest, ParameterSlidersShowPercentAndMillisecondsAndReportEverySteps)
{
    // The parameter rows are hidden in normal mode, so the mode is switched first. This is the
    // "check:true" at the head of the log below.
    qml.click(part("muriAnalysisRow"));
    QQuickItem* hand = part("handRadiusRow");
    QQuickItem* tap = part("tapOnSlideRow");
    ASSERT_TRUE(hand && tap);
    auto valueText = [](QQuickItem* row) { return childItem(row, "parameterValue")->property("text").toString(); };
    EXPECT_EQ(valueText(hand), QStringLiteral("100%"));
    EXPECT_EQ(valueText(tap), QStringLiteral("200 ms"));
    struct Case {
        int radius;
        const char* shown;
    };
    // The percentage is relative to the default radius of 30: 3 / 30 is 10% and 60 / 30 is 200%.
    // The text follows the property's own change notification, with no muriParametersChanged in
    // between.
    for (const Case c : { Case{ 0, "0%" }, Case{ 3, "10%" }, Case{ 60, "200%" } }) {
        session->setProperty("muriHandRadiusPx", c.radius);
        EXPECT_EQ(valueText(hand), QString::fromLatin1(c.shown));
    }
    session->setProperty("muriHandRadiusPx", 30);
    // A direct write does not emit this signal; only the setters do. It is sent here so that
    // whatever listens to it sees the radius back at 30.
    QMetaObject::invokeMethod(session, "muriParametersChanged");

    // Keys move the focused slider one step, which reaches the model.
    QQuickItem* slider = childItem(tap, "parameterSlider");
    // Key events go to the item with active focus, so without this the arrow keys would not reach
    // the slider.
    slider->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Right);
    qml.key(Qt::Key_Right);
    qml.key(Qt::Key_Left);
    // One key press is one step of 5: 200 goes to 205, 210 and back to 205, each sent as its own
    // call.
    EXPECT_EQ(calls(), (QStringList{ QStringLiteral("check:true"), QStringLiteral("tap:205"),
                           QStringLiteral("tap:210"), QStringLiteral("tap:205") }));
    EXPECT_EQ(valueText(tap), QStringLiteral("205 ms"));

    // A drag reports every step; the model's echo does not move a held handle.
    session->setProperty("calls", QVariantList());
    QQuickItem* handSlider = childItem(hand, "parameterSlider");
    QQuickItem* handle = childItem(handSlider, "handle");
    // A point inside the handle, turned into scene coordinates, which are the window coordinates
    // the mouse events need.
    const QPoint start = handle->mapToScene(QPointF(6, 6)).toPoint();
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
    // Five moves of 8 pixels with a settled frame after each, so the slider can pass through
    // several values instead of jumping to the last.
    for (int dx = 8; dx <= 40; dx += 8) {
        QTest::mouseMove(&qml.window(), start + QPoint(dx, 0));
        qml.settle();
    }
    const QStringList dragged = calls();
    // Read with the button still down, so two or more calls prove that values are sent during the
    // drag and not just on release.
    ASSERT_GE(dragged.size(), 2);
    for (const QString& call : dragged)
        EXPECT_TRUE(call.startsWith(QLatin1String("radius:"))) << call.toStdString();
    const double held = handSlider->property("value").toDouble();
    session->setProperty("muriHandRadiusPx", 12); // another writer while the handle is held
    QMetaObject::invokeMethod(session, "muriParametersChanged");
    // While the handle is held the slider keeps its own value. If it followed the signal, the
    // handle would jump away from the pointer to 12.
    EXPECT_DOUBLE_EQ(handSlider->property("value").toDouble(), held);
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 0));
    qml.settle();
    // After the release the signal counts again. The comparison is with whatever radius the
    // session now holds, not with a fixed 12, so a value sent on release does not upset it.
    QMetaObject::invokeMethod(session, "muriParametersChanged");
    EXPECT_DOUBLE_EQ(handSlider->property("value").toDouble(), session->property("muriHandRadiusPx").toDouble());
    EXPECT_TRUE(menu->property("active").toBool());
}

TEST_F(PreviewRenderModeMenuTest, SwitchSendsOnlyRealChanges)
{
    QQuickItem* smooth = part("smoothSwitch");
    EXPECT_TRUE(smooth->property("checked").toBool());
    // The model changes elsewhere: the switch follows its signal.
    session->setProperty("smoothStarErase", false);
    // The switch is brought up to date by this signal, which the direct write above does not emit.
    QMetaObject::invokeMethod(session, "renderModeChanged");
    EXPECT_FALSE(smooth->property("checked").toBool());
    qml.click(smooth);
    // A single entry: when the switch followed the session to false it sent nothing back. An echo
    // would appear as "smooth:false" before the click's own call.
    EXPECT_EQ(calls(), (QStringList{ QStringLiteral("smooth:true") }));
    EXPECT_TRUE(session->property("smoothStarErase").toBool());
}

// The real view model without a preview surface: its ranges and initial
// values show, and choices change nothing.
TEST(PreviewRenderModeMenuOnTheModel, WithoutASurfaceTheMenuShowsTheInitialValues)
{
    vorlane::test::QmlHarness qml;
    // The model is given the addresses of these pointers. Being declared before it, they are
    // destroyed after it, so the addresses stay valid for its whole life.
    vorlane::PreviewSurface* noSurface = nullptr;
    vorlane::PlaybackControl* noPlayback = nullptr;
    vorlane::ui::PreviewModel model(nullptr, &noSurface, &noPlayback);
    // Has to come before the scene is created, because the bindings look the name up then. The
    // context does not take ownership of the model, which stays a local of this test.
    qml.engine().rootContext()->setContextProperty(QStringLiteral("testPreviewModel"), &model);
    QQuickItem* anchor = qml.create("Item { x: 400; y: 20; width: 80; height: 30\n"
                                    "property alias menu: menu\n"
                                    "PreviewRenderModeMenu { id: menu; previewSession: testPreviewModel } }");
    ASSERT_TRUE(anchor);
    auto* menu = anchor->property("menu").value<QObject*>();
    // There is no button in this scene: the root item itself is the anchor, and the menu is opened
    // by a direct call.
    QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
    qml.settle();
    QQuickItem* content = menu->property("contentItem").value<QQuickItem*>();
    EXPECT_TRUE(childItem(childItem(content, "normalRenderingRow"), "modeCheck")->isVisible());
    EXPECT_TRUE(childItem(content, "smoothSwitch")->property("checked").toBool());
    // The model stays out of muri analysis, and the check mark stays with the normal row. The mark
    // thus shows the model's state and not which row was clicked last.
    qml.click(childItem(content, "muriAnalysisRow"));
    EXPECT_FALSE(model.muriCheckEnabled());
    EXPECT_TRUE(childItem(childItem(content, "normalRenderingRow"), "modeCheck")->isVisible());
    QQuickItem* hand = childItem(content, "handRadiusRow");
    QQuickItem* tap = childItem(content, "tapOnSlideRow");
    EXPECT_EQ(childItem(hand, "parameterValue")->property("text").toString(), QStringLiteral("100%"));
    EXPECT_EQ(childItem(tap, "parameterValue")->property("text").toString(), QStringLiteral("200 ms"));
    QQuickItem* handSlider = childItem(hand, "parameterSlider");
    // These limits come from the real model's ranges. With a step of 3 up to 60 the slider has 20
    // steps, each worth 10% of the default radius.
    EXPECT_DOUBLE_EQ(handSlider->property("to").toDouble(), 60);
    EXPECT_DOUBLE_EQ(handSlider->property("stepSize").toDouble(), 3);
    EXPECT_DOUBLE_EQ(childItem(tap, "parameterSlider")->property("from").toDouble(), 150);
    // QML reports a failed binding, such as one reading a property the model lacks, as a warning
    // and carries on. Without this check such a mismatch with the real model could go unnoticed.
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
}

} // namespace
