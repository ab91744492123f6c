/*
 * Draws controls in a window, grabs the frame as an image and compares chosen pixels with theme
 * colours or colours worked out by hand. A test builds a QML scene, brings it into the wanted
 * state by hovering, clicking or setting properties, and only then calls grab(), since the image
 * is a snapshot. Scene roots expose inner items through alias properties so that C++ can reach
 * them. Sample points are either fixed scene coordinates or item coordinates mapped to the scene,
 * and expectPixel() turns them into image pixels.
 */
#include "QmlHarness.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// On the private X screen of vorlane_add_test(... XVFB), so the scene graph
// draws through real OpenGL (Mesa).
class RenderedControls : public QmlTest {
protected:
    // Lets pending changes settle, then waits up to 30 seconds for the window to be exposed before
    // reading it back. The check is EXPECT because GoogleTest's fatal assertions cannot be used in
    // a function that returns a value.
    QImage grab()
    {
        qml.settle(100);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&qml.window(), 30000));
        return qml.window().grabWindow();
    }

    // Takes logical scene coordinates and scales them to the image: at a ratio of 2, (8, 15) reads
    // pixel (16, 30). Each channel may differ by the tolerance, which absorbs rounding and
    // blending; alpha is not compared. Failures are not fatal, so one run reports every wrong
    // point.
    static void expectPixel(const QImage& image, QPointF scenePoint, const QColor& expected, int tolerance = 3)
    {
        const QPoint p = (scenePoint * image.devicePixelRatio()).toPoint();
        const QColor actual = image.pixelColor(p);
        EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << actual.name().toStdString() << " vs "
                                                                     << expected.name().toStdString();
        EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << actual.name().toStdString();
        EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << actual.name().toStdString();
    }

    // `top` composited over an opaque `bottom`.
    static QColor over(const QColor& top, const QColor& bottom)
    {
        // Each channel is weighted by the top colour's alpha: white at alpha 0.25 over black gives
        // 0.25, about 64 of 255. The result is opaque, which suits a comparison with grabbed
        // pixels.
        const double a = top.alphaF();
        return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
            float(top.greenF() * a + bottom.greenF() * (1 - a)), float(top.blueF() * a + bottom.blueF() * (1 - a)));
    }
};

TEST_F(RenderedControls, HoveredButtonShowsTheThemeHoverFill)
{
    // An id is not visible from C++, so the alias on the root hands out the button. The black
    // background keeps the expected blend simple and makes the inset around the fill easy to tell
    // apart.
    QQuickItem* scene = qml.create("Rectangle { width: 300; height: 200; color: \"#000000\"\n"
                                   "property alias button: button\n"
                                   "AppButton { id: button; x: 40; y: 60; text: \"Save\" } }");
    ASSERT_TRUE(scene);
    auto* button = qobject_cast<QQuickItem*>(scene->property("button").value<QObject*>());
    const QPointF inside = button->mapToScene(QPointF(8, 15)); // inside the fill, left of the label
    const QPointF outside = button->mapToScene(QPointF(1, 15)); // in the chrome's inset

    const QColor rest = toColor(qml.evaluate("Theme.colors.background.elevated"));
    // Grabbed before the pointer moves, so that the resting fill is checked apart from the hover
    // fill.
    const QImage atRest = grab();
    expectPixel(atRest, inside, over(rest, Qt::black));
    expectPixel(atRest, outside, Qt::black);

    qml.hover(button);
    // Stops here if the hover did not register, since the pixels below would then only show the
    // resting fill.
    ASSERT_TRUE(button->property("hovered").toBool());
    const QColor hover = toColor(qml.evaluate("Theme.colors.buttonState.hover"));
    const QImage hovered = grab();
    expectPixel(hovered, inside, over(hover, Qt::black));
    // The inset stays black: hovering must change the fill's colour and not its extent.
    expectPixel(hovered, outside, Qt::black);
}

TEST_F(RenderedControls, CornerMaskShowsThePanelInsideTheArcAndTheStripOutside)
{
    struct Case {
        const char* baseColor; // the strip's colour role; transparent lets the background show
        bool stripIsBackground;
    };
    // baseColor is pasted in as a QML expression, which is why the second case carries its own
    // quotes. Colours with eight digits are written alpha first, so that one is fully transparent.
    for (const Case c : { Case{ "Theme.colors.background.activityBar", false }, Case{ "\"#00000000\"", true } }) {
        // The patch covers x 100 to 140 and y 50 to 90, with the arc's centre at (140, 90) and
        // radius 40. Of the points tested below, (102, 52) is about 54 from the centre and so
        // outside, while (135, 85) is about 7 away and inside. The offsets give the patch's place
        // within each source: (100, 50) in the wallpaper and (0, 0) in the panel.
        QQuickItem* scene = qml.create(QByteArray("Item { width: 300; height: 200\nproperty alias mask: mask\n"
                                                  "Rectangle { id: wallpaper; anchors.fill: parent; color: \"#204080\" }\n"
                                                  "Rectangle { id: panel; x: 100; y: 50; width: 150; height: 100;"
                                                  " color: \"#E0C020\" }\n"
                                                  "CornerMask { id: mask; x: 100; y: 50; radius: 40\n"
                                                  "backgroundSource: wallpaper; backgroundOffset: Qt.point(100, 50)\n"
                                                  "panelItem: panel; panelOffset: Qt.point(0, 0)\nbaseColor: ")
            + c.baseColor + " } }");
        ASSERT_TRUE(scene);
        const QImage image = grab();
        const QColor strip = c.stripIsBackground ? QColor("#204080")
                                                 : toColor(qml.evaluate("Theme.colors.background.activityBar"));
        // Outside the arc, near the patch's top-left corner.
        expectPixel(image, QPointF(102, 52), strip);
        // Inside the arc.
        expectPixel(image, QPointF(135, 85), QColor("#E0C020"));
        // Beyond the patch the panel is untouched.
        expectPixel(image, QPointF(160, 52), QColor("#E0C020"));
        // Removed before the next case, so that two scenes never lie on top of each other in the
        // window.
        delete scene;
    }
}

// The ring lies along the inside of the arc, one device pixel wide, in the
// separator colour. With the native material the background is not captured
// and outside the arc only the tint is written, for the material to show
// through it; inside, the panel stays.
TEST_F(RenderedControls, CornerMaskDrawsItsRingAndLeavesTheNativeTintOutsideTheArc)
{
    // The points below are whole device pixels and pixelPremultiplied() does not scale them, so
    // the test holds only at a ratio of 1.
    ASSERT_DOUBLE_EQ(qml.window().devicePixelRatio(), 1.0);
    // Scales the channels by alpha and returns an opaque colour: 200 at alpha 0.5 becomes 100.
    // That is the form in which a translucent pixel is stored in a premultiplied image.
    auto premultiplied = [](QColor c) {
        return QColor::fromRgbF(float(c.redF() * c.alphaF()), float(c.greenF() * c.alphaF()),
            float(c.blueF() * c.alphaF()));
    };
    // Reads the stored channels as they are and drops the alpha. QImage::pixelColor() would divide
    // the alpha out again, and at low alpha that magnifies rounding errors.
    auto pixelPremultiplied = [](const QImage& image, QPointF at) {
        const QRgb p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(at.toPoint());
        return QColor(qRed(p), qGreen(p), qBlue(p));
    };
    // A plain object with the one property is enough to switch the material on; no real window
    // chrome is involved.
    QObject* chrome = qml.createObject("QtObject { property bool nativeMaterialAvailable: true }");
    ASSERT_TRUE(chrome);
    for (const bool material : { false, true }) {
        SCOPED_TRACE(material ? "native material" : "opaque");
        // Set before the scene is created, so the mask starts in the mode under test. The opaque
        // pass sets a null object.
        qml.theme()->setProperty("windowChrome", QVariant::fromValue<QObject*>(material ? chrome : nullptr));
        QQuickItem* scene = qml.create("Item { width: 300; height: 200\nproperty alias mask: mask\n"
                                       "Rectangle { id: wallpaper; anchors.fill: parent; color: \"#204080\" }\n"
                                       "Rectangle { id: panel; x: 100; y: 50; width: 150; height: 100;"
                                       " color: \"#E0C020\" }\n"
                                       "CornerMask { id: mask; x: 100; y: 50; radius: 40; separatorColor: \"#FF0000\"\n"
                                       "backgroundSource: wallpaper; backgroundOffset: Qt.point(100, 50)\n"
                                       "panelItem: panel; panelOffset: Qt.point(0, 0) } }");
        ASSERT_TRUE(scene);
        auto* mask = scene->property("mask").value<QQuickItem*>();
        EXPECT_DOUBLE_EQ(mask->property("nativeMaterial").toDouble(), material ? 1.0 : 0.0);
        // The width is a fraction of the radius: one pixel of 40 is 0.025.
        EXPECT_DOUBLE_EQ(mask->property("separatorWidth").toDouble(), 1.0 / 40);
        auto* background = mask->property("source").value<QObject*>();
        // Without a source item there is nothing to capture, so the pointer must be null exactly
        // when the material is on.
        EXPECT_EQ(background->property("sourceItem").value<QQuickItem*>() == nullptr, material)
            << "the background is captured only without the material";
        const QImage image = grab();
        // Along the bottom row the first device pixel is the ring, the second the panel;
        // the same down the right-hand column.
        expectPixel(image, QPointF(100, 89), QColor("#FF0000"));
        expectPixel(image, QPointF(101, 89), QColor("#E0C020"));
        expectPixel(image, QPointF(139, 50), QColor("#FF0000"));
        expectPixel(image, QPointF(139, 51), QColor("#E0C020"));
        expectPixel(image, QPointF(125, 75), QColor("#E0C020"));
        // Outside the arc: the strip over the wallpaper, or the bare tint.
        const QColor outside = pixelPremultiplied(image, QPointF(101, 51));
        const QColor expected = material ? premultiplied(toColor(mask->property("nativeTintColor")))
                                         : toColor(mask->property("surfaceColor"));
        if (material) {
            // An opaque tint would satisfy the pixel comparison too, yet let no material show
            // through.
            EXPECT_LT(toColor(mask->property("nativeTintColor")).alphaF(), 1.0);
        }
        EXPECT_LE(std::abs(outside.red() - expected.red()), 3) << outside.name().toStdString() << " vs "
                                                                << expected.name().toStdString();
        EXPECT_LE(std::abs(outside.green() - expected.green()), 3);
        EXPECT_LE(std::abs(outside.blue() - expected.blue()), 3);
        delete scene;
    }
    // Takes the chrome object off the theme again, so that the theme does not keep pointing at it
    // after the test.
    qml.theme()->setProperty("windowChrome", QVariant());
}

TEST_F(RenderedControls, ColourPickerDrawsItsSquareAndStrip)
{
    qml.window().resize(500, 400);
    QQuickItem* scene = qml.create("Rectangle { width: 500; height: 400; color: Theme.colors.background.panel\n"
                                   "property alias field: field\n"
                                   "AppColorField { id: field; x: 200; y: 20; width: 260; color: \"#808080\" } }");
    ASSERT_TRUE(scene);
    auto* field = scene->property("field").value<QQuickItem*>();
    // Goes through a real click on the swatch, so opening the picker is tested along with its
    // drawing.
    qml.click(childItem(field, "colorFieldSwatch"));
    auto* picker = field->property("picker").value<QObject*>();
    ASSERT_TRUE(picker->property("visible").toBool());
    // The popup's parts are looked up under its contentItem, because a popup's content is not a
    // child item of the field that owns it.
    QQuickItem* square = childItem(picker->property("contentItem").value<QQuickItem*>(), "svArea");
    QQuickItem* strip = childItem(picker->property("contentItem").value<QQuickItem*>(), "hueStrip");
    const QImage image = grab();
    // With the variable set, the frame is saved under that path for viewing by eye. The test of
    // lists and menus uses the same variable, so when both run the later one overwrites the
    // picture.
    const QString out = qEnvironmentVariable("VORLANE_POPUPS_PNG");
    if (!out.isEmpty())
        image.save(out);
    // A grey keeps the first hue, red; its marker sits at the left edge.
    // Near the top right: saturation 0.95, value 1 - 8 / 140.
    expectPixel(image, square->mapToScene(QPointF(190, 8)), QColor(240, 12, 12), 8);
    // Three pixels above the bottom the value is about 0.02, at most 5 of 255, which the tolerance
    // of 8 covers.
    expectPixel(image, square->mapToScene(QPointF(20, 137)), QColor(0, 0, 0), 8);     // black along the bottom
    // Here the value is about 0.98 and the saturation close to 0, so the channels lie between
    // about 245 and 250; hence the wider tolerance.
    expectPixel(image, square->mapToScene(QPointF(3, 3)), QColor(250, 250, 250), 10); // white, top left
    // Halfway along the strip the hue is 180 degrees, cyan. The middle also keeps clear of the
    // marker at the left edge.
    expectPixel(image, strip->mapToScene(QPointF(strip->width() / 2, 6)), QColor(0, 255, 255), 12);
}

TEST_F(RenderedControls, OpenListsAndMenusStandOnTheirCards)
{
    qml.window().resize(900, 600);
    // The menu and the toast are driven by plain QtObjects. The session's setters are empty, so
    // nothing the menu calls can change the values while the picture is taken. JavaScript months
    // count from 0, so the selected date is 29 February 2024, a leap day.
    QQuickItem* scene = qml.create(R"(
Rectangle {
    width: 900; height: 600
    color: "#000000"
    property alias combo: combo
    property alias menu: menu
    property alias anchorButton: anchorButton
    property alias date: date
    AppComboBox { id: combo; x: 20; y: 20; width: 180; model: ["First option", "Second option", "Third"] }
    AppDateField { id: date; x: 240; y: 20; selectedDate: new Date(2024, 1, 29) }
    AppButton { id: anchorButton; x: 760; y: 20; text: "Mode" }
    QtObject {
        id: session
        property bool muriCheckEnabled: true
        property bool smoothStarErase: false
        property int muriHandRadiusPx: 30
        property int muriTapOnSlideThresholdMs: 200
        readonly property var muriParameterRanges: ({ handRadiusMin: 0, handRadiusMax: 60, handRadiusStep: 3,
            handRadiusDefault: 30, tapOnSlideThresholdMin: 150, tapOnSlideThresholdMax: 250,
            tapOnSlideThresholdStep: 5 })
        signal renderModeChanged()
        signal muriParametersChanged()
        function setMuriCheckEnabled(enabled) {}
        function setSmoothStarErase(enabled) {}
        function setMuriHandRadiusPx(radius) {}
        function setMuriTapOnSlideThresholdMs(ms) {}
    }
    PreviewRenderModeMenu { id: menu; previewSession: session }
    QtObject { id: transport; property real rate: 1 }
    property alias transport: transport
    PreviewRateToast { x: 20; y: 300; width: 400; height: 280; previewSession: transport }
})");
    ASSERT_TRUE(scene);
    auto* combo = scene->property("combo").value<QQuickItem*>();
    auto* menu = scene->property("menu").value<QObject*>();
    auto* anchor = scene->property("anchorButton").value<QQuickItem*>();
    // A QML function with untyped parameters takes them as QVariant, so the button is wrapped in
    // one instead of being passed as a QQuickItem pointer.
    QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(anchor)));
    auto* date = scene->property("date").value<QQuickItem*>();
    auto* calendar = date->property("calendarPopup").value<QObject*>();
    QMetaObject::invokeMethod(calendar, "open");
    qml.settle();
    // The rate changes only after the scene has settled, so the toast sees a real change from 1 to
    // 1.25 and not an initial value.
    scene->property("transport").value<QObject*>()->setProperty("rate", 1.25);
    // Opened without a press: a press would close the sticky menu.
    QMetaObject::invokeMethod(combo->property("popup").value<QObject*>(), "open");
    // The list, menu and calendar are all open by now, so a single image serves the three checks
    // below.
    const QImage image = grab();
    const QString out = qEnvironmentVariable("VORLANE_POPUPS_PNG");
    if (!out.isEmpty())
        image.save(out);
    // Each stands on an opaque card over the black scene.
    const QColor card = toColor(qml.evaluate("Theme.withAlpha(Theme.popupTintColor, 1)"));
    auto* list = combo->property("popup").value<QObject*>();
    // A popup's x and y are relative to its parent item, so the point is built in the combo box's
    // coordinates and then mapped. It lies 4 in from the left and 4 up from the bottom: with y 30
    // and height 100 it would be at 126.
    const QPointF listCorner = combo->mapToScene(QPointF(list->property("x").toDouble() + 4,
        list->property("y").toDouble() + list->property("height").toDouble() - 4));
    expectPixel(image, listCorner, card, 4);
    // The same corner for the menu, whose position is relative to the button it was opened at.
    const QPointF menuCorner = anchor->mapToScene(QPointF(menu->property("x").toDouble() + 4,
        menu->property("y").toDouble() + menu->property("height").toDouble() - 4));
    expectPixel(image, menuCorner, card, 4);
    // The calendar is sampled further in, 20 from the left and 8 above the bottom, and compared
    // with the panel colour instead of the popup card.
    const QPointF calendarInside = date->mapToScene(QPointF(calendar->property("x").toDouble() + 20,
        calendar->property("y").toDouble() + calendar->property("height").toDouble() - 8));
    expectPixel(image, calendarInside, toColor(qml.evaluate("Theme.colors.background.panel")), 4);
}

TEST_F(RenderedControls, GalleryRenders)
{
    qml.window().resize(960, 860);
    QQuickItem* gallery
        = qml.createFromFile(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/controls/gallery/Gallery.qml"));
    ASSERT_TRUE(gallery);
    const QImage image = grab();
    // Fatal, because a null image has no pixels to compare or to save.
    ASSERT_FALSE(image.isNull());
    // The page is drawn: its panel colour fills the corner.
    expectPixel(image, QPointF(2, 2), toColor(qml.evaluate("Theme.colors.background.panel")));
    // A variable of its own, so the gallery picture does not replace the one of the popups.
    const QString out = qEnvironmentVariable("VORLANE_GALLERY_PNG");
    if (!out.isEmpty())
        image.save(out);
}

} // namespace
