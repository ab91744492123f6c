#include "QmlHarness.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// The tests pass window coordinates straight to the grabbed image. That matches only at a device
// pixel ratio of 1, because grabWindow returns an image in device pixels.
QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Compares red, green and blue one by one and ignores alpha, so a translucent and an opaque colour
// of equal channels count as near. Tests that care about opacity read the alpha themselves.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Writes the alpha first, so opaque red reads #ffff0000 in a failure message.
std::string name(const QColor& c)
{
    return c.name(QColor::HexArgb).toStdString();
}

class WindowSurfaceTest : public QmlTest {
protected:
    // Puts a wallpaper model on the theme and returns it, so a test can change its properties
    // while a background is showing. The address goes into a QML string literal, and members is
    // appended as further declarations. It must not repeat the three properties or the address
    // declared here, since QML rejects a duplicate property. A second call replaces the model on
    // the theme.
    QObject* bindWallpaper(const QString& url, const QByteArray& members)
    {
        QObject* wallpaper = qml.createObject("QtObject { property bool enabled: true\n"
                                              "property bool imageReadable: true\nproperty int panelAlpha: 255\n"
                                              "property url sourceUrl: \""
            + url.toUtf8() + "\"\n" + members + " }");
        qml.theme()->setProperty("appBackground", QVariant::fromValue(wallpaper));
        return wallpaper;
    }

    // A 40 x 20 image: red left half, blue right half.
    QString writeImage()
    {
        // Columns 0 to 19 are red and 20 to 39 blue, so a single sample tells which half of the
        // picture lies at a point. PNG is lossless, which keeps the two colours exact. Repeated
        // calls in one test write the same path.
        QImage image(40, 20, QImage::Format_RGB32);
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 20; ++y)
                image.setPixelColor(x, y, x < 20 ? QColor(Qt::red) : QColor(Qt::blue));
        const QString path = m_dir.filePath(QStringLiteral("wall.png"));
        image.save(path);
        return QUrl::fromLocalFile(path).toString();
    }

    // Holds the image files for one test and removes them when the fixture is destroyed, so the
    // addresses made from it are valid only within that test.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WindowSurfaceTest, BackgroundLaysOutTheWallpaperAsItsModeAndPositionSay)
{
    qml.window().resize(200, 100);
    const QString url = writeImage();
    QObject* wallpaper = bindWallpaper(url, "property string sizeMode: \"cover\"\nproperty string position: \"center\"\n"
                                            "property real opacity: 1\nproperty int blur: 0");
    QQuickItem* background = qml.create("WindowBackground { width: 200; height: 100 }");
    ASSERT_NE(background, nullptr);
    const QColor surface = toColor(qml.evaluate("Theme.colors.background.surface"));

    // Sample points: (x, y) and what they show.
    enum Seen { Red, Blue, Surface };
    // At its own size the image is 40 x 20, so centred in 200 x 100 it covers x 80 to 119 and y 40
    // to 59: 85 hits red, 115 blue and (10, 10) the surface. In the bottom-left corner it covers x
    // 0 to 39 and y 80 to 99. Repeated, one tile spans x 40 to 79, red up to 59 and blue from 60,
    // which is why 45 and 65 differ.
    const struct {
        const char* mode;
        const char* position;
        QPoint probe;
        Seen seen;
    } cases[] = {
        // Contain: 200 x 100 around a 2:1 image fits exactly; a tall window would band.
        { "contain", "center", { 50, 50 }, Red },
        { "contain", "center", { 150, 50 }, Blue },
        // Centre at its own size: 40 x 20 in the middle, surface around it.
        { "center", "center", { 85, 50 }, Red },
        { "center", "center", { 115, 50 }, Blue },
        { "center", "center", { 10, 10 }, Surface },
        // Own size in the bottom-left corner.
        { "center", "left_bottom", { 5, 95 }, Red },
        { "center", "left_bottom", { 30, 95 }, Blue },
        { "center", "left_bottom", { 100, 50 }, Surface },
        // "top" alone centres horizontally.
        { "center", "top", { 85, 5 }, Red },
        { "center", "top", { 85, 50 }, Surface },
        // Stretch fills; an unknown mode crops like cover.
        { "stretch", "center", { 10, 90 }, Red },
        { "stretch", "center", { 190, 10 }, Blue },
        { "unheard_of", "center", { 10, 50 }, Red },
        { "repeat", "center", { 45, 5 }, Red },
        { "repeat", "center", { 65, 5 }, Blue },
    };
    for (const auto& c : cases) {
        wallpaper->setProperty("sizeMode", QString::fromLatin1(c.mode));
        wallpaper->setProperty("position", QString::fromLatin1(c.position));
        // One background serves all rows, so the new mode and position must be applied and drawn
        // before the grab; without the settle a sample could still show the row before.
        qml.settle(30);
        const QImage image = qml.window().grabWindow();
        const QColor seen = pixel(image, c.probe.x(), c.probe.y());
        const QColor expected = c.seen == Red ? QColor(Qt::red) : c.seen == Blue ? QColor(Qt::blue) : surface;
        // The tolerance of 8 is wider than the default 3 and leaves room for the filtering of
        // scaled images, yet red, blue and the surface remain clearly apart.
        EXPECT_TRUE(near(seen, expected, 8))
            << c.mode << " " << c.position << " at " << c.probe.x() << "," << c.probe.y() << ": " << name(seen);
    }
}

TEST_F(WindowSurfaceTest, BackgroundIsOpaqueWithoutAModelWithABadImageAndFadesAFaintWallpaper)
{
    qml.window().resize(120, 80);
    QQuickItem* background = qml.create("WindowBackground { width: 120; height: 80 }");
    ASSERT_NE(background, nullptr);
    const QColor surface = toColor(qml.evaluate("Theme.colors.background.surface"));
    EXPECT_TRUE(near(pixel(qml.window().grabWindow(), 60, 40), surface));
    EXPECT_FALSE(background->isEnabled());
    EXPECT_FALSE(background->clip()) << "the plain surface cannot reach past the edges";

    // Native material without a wallpaper: the base goes away.
    background->setProperty("nativeMaterialActive", true);
    EXPECT_FALSE(childItem(background, "windowBackgroundBase")->isVisible());

    // A readable file that does not decode: the base still shows.
    const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
    // The file exists and can be opened, and only its content is wrong. The model's imageReadable
    // stays true, so the background has to cope with a decoding failure by itself.
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    bindWallpaper(QUrl::fromLocalFile(broken).toString(), "property real opacity: 0.5");
    qml.settle(30);
    EXPECT_TRUE(background->clip()) << "a wallpaper is kept inside";
    EXPECT_TRUE(childItem(background, "windowBackgroundBase")->isVisible());
    EXPECT_TRUE(near(pixel(qml.window().grabWindow(), 60, 40), surface));

    // Opacity 0.1 over the surface: almost the surface colour.
    const QString url = writeImage();
    // Replaces the broken model while the same background stays alive, so the background must
    // follow the theme's new object.
    bindWallpaper(url, "property string sizeMode: \"stretch\"\nproperty real opacity: 0.1");
    qml.settle(30);
    const QColor faint = pixel(qml.window().grabWindow(), 10, 40);
    // The sample at x 10 lies in the red half, which stretches to x 60. Red is therefore mixed in
    // at one tenth: a surface red of 32 would give 28.8 + 25.5, about 54. Blue gets nothing from
    // the picture and just drops to nine tenths of the surface.
    EXPECT_NEAR(faint.red(), 0.9 * surface.red() + 0.1 * 255, 4) << name(faint);
    EXPECT_NEAR(faint.blue(), 0.9 * surface.blue(), 4) << name(faint);

    // The image loader reports the broken file; nothing else may warn.
    QStringList others;
    // The order matters: the unexpected warnings are copied out first, then the list is cleared,
    // then they are recorded again. Clearing alone would also swallow a real problem reported
    // during this test.
    for (const QString& w : qml.warnings())
        if (!w.contains(QStringLiteral("broken.png")))
            others.append(w);
    qml.clearWarnings();
    for (const QString& w : others)
        vorlane::test::QmlHarness::recordWarning(w);
}

TEST_F(WindowSurfaceTest, BackgroundBlurNeedsMaterialsAndAPositiveAmount)
{
    qml.window().resize(200, 100);
    QObject* wallpaper
        = bindWallpaper(writeImage(), "property string sizeMode: \"stretch\"\nproperty real opacity: 1\nproperty int blur: 32");
    // This object takes the place of the whole preferences object on the theme, so it also carries
    // the theme, font and scale values besides the switch that the test toggles.
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: true\nproperty string activeThemeToken: \"dark\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    QQuickItem* background = qml.create("WindowBackground { width: 200; height: 100 }");
    ASSERT_NE(background, nullptr);
    QQuickItem* blur = childItem(background, "windowBackgroundBlur");
    ASSERT_NE(blur, nullptr);

    // The effect's strength is the amount divided by 64 and capped at 1: 32 gives 0.5, 64 gives
    // 1.0 and 100 stays at 1.0. With materials off, an amount of 40 still computes 0.625, but the
    // effect is hidden, so visibility and strength are checked separately.
    const struct {
        bool materials;
        int amount;
        bool blurred;
        double effectBlur;
    } cases[] = { { true, 32, true, 0.5 }, { true, 64, true, 1.0 }, { true, 100, true, 1.0 }, { true, 0, false, 0.0 },
        { false, 40, false, 0.625 } };
    for (const auto& c : cases) {
        prefs->setProperty("blurMaterialsEnabled", c.materials);
        wallpaper->setProperty("blur", c.amount);
        qml.settle(30);
        EXPECT_EQ(blur->isVisible(), c.blurred) << c.amount;
        // The plain image and the blurred one take turns. With both hidden the wallpaper would
        // vanish, and with both shown the sharp picture would be drawn as well.
        EXPECT_EQ(childItem(background, "windowBackgroundImage")->isVisible(), !c.blurred) << c.amount;
        EXPECT_DOUBLE_EQ(blur->property("blur").toDouble(), c.effectBlur) << c.amount;
        EXPECT_EQ(blur->property("blurMax").toInt(), 64);
        if (!c.blurred) {
            // Stretched to 200, the picture changes from red to blue at x 100. Three pixels before
            // that edge a blur would mix blue in, so a clean red proves that the image is drawn
            // sharp.
            const QColor seam = pixel(qml.window().grabWindow(), 97, 50);
            EXPECT_TRUE(near(seam, Qt::red, 8)) << c.amount << " " << name(seam);
        }
    }
}

TEST_F(WindowSurfaceTest, FloatingCardIsOpaqueWithoutABackdropAndFollowsItsDelegate)
{
    QQuickItem* root = qml.create(
        "Item { width: 300; height: 200\n"
        "  FloatingCard { objectName: \"alone\"; x: 10; y: 10; width: 100; height: 60 }\n"
        "  Popup { id: pop; objectName: \"pop\"; x: 150; y: 20; width: 100; height: 60; visible: true\n"
        "    background: FloatingCard { objectName: \"popCard\"; popup: pop } }\n"
        "  FloatingCard { objectName: \"flat\"; x: 10; y: 100; width: 100; height: 60; shadowOpacity: 0\n"
        "    tintDelegate: Rectangle { objectName: \"delegateTint\"; color: \"#00FF00\" } }\n"
        "}");
    ASSERT_NE(root, nullptr);
    // Leaves time for the popup, which is declared visible, to open and for its card to be laid
    // out before the properties and pixels are read.
    qml.settle(200);
    QQuickItem* alone = childItem(root, "alone");
    ASSERT_NE(alone, nullptr);

    // A card without a popup: radius 6, opaque tint, no backdrop; shadow and border drawn.
    EXPECT_DOUBLE_EQ(alone->property("cornerRadius").toDouble(), 6.0);
    EXPECT_FALSE(alone->property("materialActive").toBool());
    EXPECT_EQ(toColor(vorlane::test::childProperty(alone, "cardTint", "color")).alphaF(), 1.0f);
    EXPECT_TRUE(childItem(alone, "cardShadow")->isVisible());
    EXPECT_TRUE(childItem(alone, "cardBorder")->isVisible());

    // The harness window names no backdrop source: a visible popup's card stays opaque.
    QObject* popup = root->findChild<QObject*>(QStringLiteral("pop"));
    ASSERT_NE(popup, nullptr);
    auto* card = popup->property("background").value<QQuickItem*>();
    ASSERT_NE(card, nullptr);
    EXPECT_DOUBLE_EQ(card->property("cornerRadius").toDouble(), 10.0);
    EXPECT_FALSE(card->property("materialActive").toBool());
    EXPECT_FALSE(card->property("backdropCreated").toBool());
    const QColor tint = toColor(vorlane::test::childProperty(card, "cardTint", "color"));
    const QColor elevated = toColor(qml.evaluate("Theme.colors.background.elevated"));
    // Rebuilding the colour from its three channels sets alpha to full, so this expects the
    // elevated colour made opaque, whatever alpha the theme gives it.
    EXPECT_EQ(tint, QColor(elevated.red(), elevated.green(), elevated.blue()));

    // Shadow opacity 0 hides the shadow; a delegate replaces the tint.
    QQuickItem* flat = childItem(root, "flat");
    EXPECT_FALSE(childItem(flat, "cardShadow")->isVisible());
    EXPECT_FALSE(childItem(flat, "cardTint")->isVisible());
    const QImage image = qml.window().grabWindow();
    // (60, 130) is the middle of the flat card at 10, 100 with a size of 100 x 60, and (60, 40) is
    // the middle of the lone card at 10, 10. Both are far from border and shadow, so the samples
    // show the fill alone.
    EXPECT_TRUE(near(pixel(image, 60, 130), QColor(0, 255, 0), 6)) << name(pixel(image, 60, 130));
    EXPECT_TRUE(near(pixel(image, 60, 40), elevated, 3)) << name(pixel(image, 60, 40));
}

TEST_F(WindowSurfaceTest, FloatingCardFrostsOnceSizedAndKeepsARetainedBackdropWhileClosed)
{
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: true\nproperty string activeThemeToken: \"dark\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    // A window that names its scene as the backdrop source, as the program's windows do.
    QObject* window = qml.createObject(R"(Window {
    width: 300; height: 200; visible: true
    readonly property Item backdropSource: scene
    property alias menu: menu
    Item {
        id: scene
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "#336699" }
        Popup {
            id: menu; x: 20; y: 20; width: 0; height: 0; padding: 0
            enter: null; exit: null
            background: FloatingCard { popup: menu; retainBackdrop: true }
        }
    }
})");
    ASSERT_NE(window, nullptr);
    auto* menu = window->property("menu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    auto* card = menu->property("background").value<QQuickItem*>();
    ASSERT_NE(card, nullptr);
    // Both helpers look the item up anew at each call, so a check sees the present state and no
    // pointer is kept across the unloading and reloading below.
    const auto backdrop = [&] { return childItem(card, "cardBackdrop"); };
    const auto tintAlpha = [&] { return toColor(vorlane::test::childProperty(card, "cardTint", "color")).alphaF(); };

    // Shown at zero size: no backdrop, an opaque tint.
    QMetaObject::invokeMethod(menu, "open");
    qml.settle(30);
    // The backdrop item itself exists from the start; whether anything is loaded in it shows in
    // active. The assertion also guards the calls on it that follow.
    ASSERT_NE(backdrop(), nullptr);
    EXPECT_FALSE(backdrop()->property("active").toBool());
    EXPECT_FALSE(card->property("backdropCreated").toBool());
    EXPECT_EQ(tintAlpha(), 1.0f);

    // Given a size, the backdrop loads without a reopening and the tint turns translucent.
    menu->setProperty("width", 120);
    menu->setProperty("height", 80);
    qml.settle(30);
    EXPECT_TRUE(backdrop()->property("active").toBool());
    EXPECT_TRUE(card->property("backdropCreated").toBool());
    EXPECT_TRUE(card->property("materialActive").toBool());
    EXPECT_LT(tintAlpha(), 1.0f);

    // Closed, the retained backdrop stays loaded but hidden.
    QMetaObject::invokeMethod(menu, "close");
    // Hiding is awaited rather than assumed, because the next two checks tell loaded from visible
    // and make sense only once the popup is really closed.
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(backdrop()->property("active").toBool());
    EXPECT_FALSE(backdrop()->isVisible());

    // Materials off and on again while closed: unloaded, then made again at once, still hidden.
    prefs->setProperty("blurMaterialsEnabled", false);
    // Retaining covers closing only: switching the materials off unloads the backdrop even though
    // the card asks to keep it. The tint must turn opaque again at the same time, or the card
    // would be see-through with nothing frosted behind it.
    qml.settle();
    EXPECT_FALSE(backdrop()->property("active").toBool());
    EXPECT_FALSE(card->property("materialActive").toBool());
    EXPECT_EQ(tintAlpha(), 1.0f);
    prefs->setProperty("blurMaterialsEnabled", true);
    qml.settle();
    EXPECT_TRUE(backdrop()->property("active").toBool());
    EXPECT_FALSE(backdrop()->isVisible());

    // Reopened, the frost shows at once.
    QMetaObject::invokeMethod(menu, "open");
    // A backdrop that had stayed loaded while closed needs only to become visible, so the default
    // settle is enough here.
    qml.settle();
    EXPECT_TRUE(backdrop()->isVisible());
    EXPECT_TRUE(card->property("materialActive").toBool());
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(30);
    // This window was made besides the harness window, so the test deletes it, after closing its
    // popup.
    delete window;
}

TEST_F(WindowSurfaceTest, ScaleSurfaceCoversItsParentAndScalesThePopupLayer)
{
    qml.window().resize(600, 400);
    QQuickItem* root = qml.create("Item { width: 600; height: 400\n"
                                  "  UiScaleSurface { objectName: \"surface\"; scaleFactor: 1.5 }\n"
                                  "  property Item orphan: UiScaleSurface { }\n"
                                  "}");
    ASSERT_NE(root, nullptr);
    QQuickItem* surface = childItem(root, "surface");
    ASSERT_NE(surface, nullptr);
    // The size is divided by the factor so that scaling fills the parent again: 600 / 1.5 = 400
    // and 400 / 1.5 = 266.667.
    EXPECT_DOUBLE_EQ(surface->width(), 400.0);
    EXPECT_NEAR(surface->height(), 266.667, 0.001);
    EXPECT_DOUBLE_EQ(surface->scale(), 1.5);
    // Without a parent: no size, no failure.
    auto* orphan = root->property("orphan").value<QQuickItem*>();
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->width(), 0.0);
    EXPECT_EQ(orphan->height(), 0.0);
    // Scaling must start at the top left. Around its centre, a 400 wide surface at 1.5 would span
    // -100 to 500 instead of 0 to 600.
    EXPECT_EQ(surface->transformOrigin(), QQuickItem::TopLeft);
    auto* overlay = surface->property("overlayItem").value<QQuickItem*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_DOUBLE_EQ(overlay->scale(), 1.5);
    EXPECT_DOUBLE_EQ(overlay->width(), 400.0);

    // The popup layer follows a window resize and a new factor.
    qml.window().resize(900, 600);
    qml.settle(20);
    // 900 / 1.5 = 600 and 600 / 1.5 = 400. The root item keeps the width of 600 it declares, so
    // this size can only come from the window, not from the surface's parent.
    EXPECT_DOUBLE_EQ(overlay->width(), 600.0);
    EXPECT_DOUBLE_EQ(overlay->height(), 400.0);
    surface->setProperty("scaleFactor", 2.0);
    // Read without a settle: a new factor must reach the size and the scale of the popup layer at
    // once, 900 / 2 = 450.
    EXPECT_DOUBLE_EQ(overlay->width(), 450.0);
    EXPECT_DOUBLE_EQ(overlay->scale(), 2.0);
}

TEST_F(WindowSurfaceTest, ResizeBorderHandsLeftPressesOnItsEdgesToTheWindowSystem)
{
    qml.window().resize(300, 200);
    // The host records the edges of each request, and the mouse area beneath counts the presses
    // that get through, so a press can be followed to exactly one of the two. The list is replaced
    // with concat because changing an array in place would not notify a QML var property.
    QQuickItem* root = qml.create(
        "Item { id: root; width: 300; height: 200\n"
        "  property var calls: []\n"
        "  property int contentButtons: 0\n"
        "  QtObject { id: host; property int visibility: Window.Windowed\n"
        "    function startSystemResize(edges) { root.calls = root.calls.concat([edges]); return true } }\n"
        "  MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons\n"
        "    onPressed: function(m) { root.contentButtons++ } }\n"
        "  WindowResizeBorder { objectName: \"border\"; hostWindow: host }\n"
        "  readonly property var hostObject: host\n"
        "}");
    ASSERT_NE(root, nullptr);
    QQuickItem* border = childItem(root, "border");
    EXPECT_EQ(border->z(), 9999);

    // Corners reach further in than sides: (10, 8) still counts as top left, while (10, 100)
    // already belongs to the content. A corner is also limited along the side, since (3, 20) is
    // the left edge alone. The edges are bit flags, so top and left together arrive as 1 | 2 = 3.
    // Right and middle presses pass through even on an edge.
    const struct {
        QPointF at;
        Qt::MouseButton button;
        int edges; // 0: the press reaches the content
        Qt::CursorShape cursor;
    } cases[] = {
        { { 10, 8 }, Qt::LeftButton, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor },
        { { 295, 5 }, Qt::LeftButton, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor },
        { { 3, 195 }, Qt::LeftButton, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor },
        { { 290, 190 }, Qt::LeftButton, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor },
        { { 3, 20 }, Qt::LeftButton, Qt::LeftEdge, Qt::SizeHorCursor },
        { { 298, 100 }, Qt::LeftButton, Qt::RightEdge, Qt::SizeHorCursor },
        { { 150, 2 }, Qt::LeftButton, Qt::TopEdge, Qt::SizeVerCursor },
        { { 150, 197 }, Qt::LeftButton, Qt::BottomEdge, Qt::SizeVerCursor },
        { { 10, 100 }, Qt::LeftButton, 0, Qt::ArrowCursor },
        { { 3, 100 }, Qt::RightButton, 0, Qt::ArrowCursor },
        { { 150, 2 }, Qt::MiddleButton, 0, Qt::ArrowCursor },
    };
    for (const auto& c : cases) {
        // Both records are reset for each row, so the counts below describe a single press.
        root->setProperty("calls", QVariantList());
        root->setProperty("contentButtons", 0);
        qml.press(root, c.at, c.button);
        qml.release(root, c.at, c.button);
        const QVariantList calls = root->property("calls").toList();
        if (c.edges) {
            // Asserted rather than expected, because first() must not be called on an empty list.
            // More than one entry would mean that overlapping areas both answered the press.
            ASSERT_EQ(calls.size(), 1) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(calls.first().toInt(), c.edges) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(root->property("contentButtons").toInt(), 0);
            // Finds the area under the point inside the border; the root's coordinates serve here
            // because the border lies over the whole root.
            QQuickItem* area = border->childAt(c.at.x(), c.at.y());
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->cursor().shape(), c.cursor);
        } else {
            EXPECT_TRUE(calls.isEmpty()) << c.at.x() << "," << c.at.y();
            EXPECT_EQ(root->property("contentButtons").toInt(), 1) << c.at.x() << "," << c.at.y();
        }
    }

    // Maximised or full screen: the edges belong to the content.
    QObject* host = root->property("hostObject").value<QObject*>();
    for (const int visibility : { int(QWindow::Maximized), int(QWindow::FullScreen) }) {
        host->setProperty("visibility", visibility);
        // A disabled item receives no mouse events, so the press at x 1, which would start a
        // resize in a normal window, falls through to the content.
        EXPECT_FALSE(border->isEnabled());
        root->setProperty("calls", QVariantList());
        root->setProperty("contentButtons", 0);
        qml.press(root, QPointF(1, 100));
        qml.release(root, QPointF(1, 100));
        EXPECT_TRUE(root->property("calls").toList().isEmpty());
        EXPECT_EQ(root->property("contentButtons").toInt(), 1);
    }
    host->setProperty("visibility", int(QWindow::Windowed));
    EXPECT_TRUE(border->isEnabled());
}

TEST_F(WindowSurfaceTest, BackdropSamplesAMarginAroundItsPopupAndTheOuterPopupBeneathIt)
{
    QQuickItem* root = qml.create(R"(import QtQuick.Templates as T
Item {
    id: scene
    width: 640; height: 480
    property alias plain: plain
    property alias outer: outer
    property alias inner: inner
    Popup {
        id: plain; objectName: "plain"; x: 100; y: 50; width: 120; height: 80; visible: true; padding: 0
        background: BackdropBlur { objectName: "plainBackdrop"; sourceItem: scene; popup: plain; blurRadius: 25 }
    }
    Popup {
        id: outer; objectName: "outer"; parent: T.Overlay.overlay; x: 200; y: 100; width: 300; height: 200
        visible: true; padding: 0
        property alias anchor: anchor
        contentItem: Item { Item { id: anchor; x: 20; y: 30; width: 10; height: 10 } }
        background: BackdropBlur { objectName: "outerBackdrop"; sourceItem: scene; popup: outer; blurRadius: 128 }
    }
    Popup {
        id: inner; objectName: "inner"; parent: outer.anchor; width: 60; height: 40; visible: true; padding: 0
        background: BackdropBlur { objectName: "innerBackdrop"; sourceItem: scene; popup: inner }
    }
})");
    ASSERT_NE(root, nullptr);
    qml.settle(50);
    auto* plain = root->property("plain").value<QObject*>();
    auto* outer = root->property("outer").value<QObject*>();
    auto* inner = root->property("inner").value<QObject*>();
    // The first helper reads the popup's background, which is the backdrop under test, and the
    // second the limit of the blur effect inside it.
    const auto backdrop = [](QObject* popup) { return popup->property("background").value<QQuickItem*>(); };
    const auto blurMax = [&](QObject* popup) { return childItem(backdrop(popup), "backdropBlurEffect")->property("blurMax").toInt(); };

    // The margin is the blur radius; the blur runs at half the sample's size.
    const struct {
        QObject* popup;
        double padding;
        int blurMax;
        bool outerBeneath;
    } cases[] = { { plain, 25, 12, false }, { outer, 128, 64, false }, { inner, 96, 48, true } };
    for (const auto& c : cases) {
        QQuickItem* b = backdrop(c.popup);
        ASSERT_NE(b, nullptr) << c.popup->objectName().toStdString();
        EXPECT_DOUBLE_EQ(b->property("padding").toDouble(), c.padding) << c.popup->objectName().toStdString();
        EXPECT_EQ(blurMax(c.popup), c.blurMax) << c.popup->objectName().toStdString();
        auto* beneath = b->property("overlaySource").value<QQuickItem*>();
        EXPECT_EQ(beneath != nullptr, c.outerBeneath) << c.popup->objectName().toStdString();
    }
    // A dropdown inside a dialog samples that dialog: the overlay's child that holds it.
    auto* beneath = backdrop(inner)->property("overlaySource").value<QQuickItem*>();
    ASSERT_NE(beneath, nullptr);
    // The background's parent is the item that carries the whole popup within the overlay.
    // Sampling that item takes in the dialog's background and its content together.
    EXPECT_EQ(beneath, backdrop(outer)->parentItem());

    // The scene behind the popup and 25 around it, in the scene's coordinates.
    EXPECT_EQ(backdrop(plain)->property("sceneRect").toRectF(), QRectF(75, 25, 170, 130));
    // Moves within one turn of the event loop give one new sample, at the last place.
    plain->setProperty("x", 120);
    plain->setProperty("x", 140);
    // Still the old rectangle: the update is put off until the event loop runs. After the settle x
    // is 140 - 25 = 115, and the intermediate 120 leaves no trace.
    EXPECT_EQ(backdrop(plain)->property("sceneRect").toRectF(), QRectF(75, 25, 170, 130));
    qml.settle();
    EXPECT_EQ(backdrop(plain)->property("sceneRect").toRectF(), QRectF(115, 25, 170, 130));

    // The dialog closing under its open dropdown: the dropdown lets go of it
    // (which takes it out of the window) without a binding loop, and samples
    // it again once it is back.
    const auto innerBeneath = [&] { return backdrop(inner)->property("overlaySource").value<QQuickItem*>(); };
    // The item is fetched before closing so that it can be checked while the dialog is out of the
    // window, and compared with what the dropdown samples after the reopening.
    QQuickItem* outerItem = backdrop(outer)->parentItem();
    QMetaObject::invokeMethod(outer, "close");
    qml.settle(50);
    ASSERT_FALSE(outer->property("visible").toBool());
    // A binding loop shows up only as a QML warning, so the empty list is the actual check, and
    // its text is printed on failure.
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
    EXPECT_EQ(innerBeneath(), nullptr);
    EXPECT_EQ(outerItem->window(), nullptr);
    QMetaObject::invokeMethod(outer, "open");
    qml.settle(50);
    EXPECT_EQ(innerBeneath(), outerItem);
    delete root;
}

TEST_F(WindowSurfaceTest, CaptionButtonsFillByStateAndCallTheWindowAndItsChrome)
{
    // The host counts closings and the chrome lists its calls by name, which shows both which
    // object a button addresses and in what order.
    QQuickItem* root = qml.create(R"(
Item {
    width: 300; height: 30
    property alias buttons: buttons
    property alias host: host
    property alias chrome: chrome
    QtObject {
        id: host
        property bool nativeMaterialActive: false
        property int visibility: Window.Windowed
        property int closes: 0
        function close() { closes++ }
    }
    QtObject {
        id: chrome
        property var calls: []
        function minimize() { calls = calls.concat(["minimize"]) }
        function toggleMaximized() { calls = calls.concat(["toggleMaximized"]) }
    }
    WindowCaptionButtons { id: buttons; anchors.right: parent.right; hostWindow: host; windowChrome: chrome }
})");
    ASSERT_NE(root, nullptr);
    qml.settle();
    auto* buttons = root->property("buttons").value<QQuickItem*>();
    QObject* host = root->property("host").value<QObject*>();
    QObject* chrome = root->property("chrome").value<QObject*>();
    EXPECT_DOUBLE_EQ(buttons->width(), 138);
    EXPECT_DOUBLE_EQ(buttons->height(), 30);
    QQuickItem* minimize = childItem(buttons, "captionMinimize");
    QQuickItem* close = childItem(buttons, "captionClose");
    ASSERT_TRUE(minimize && close);
    // Reads the colour of the button's background item rather than a pixel, so the exact value and
    // its alpha can be compared.
    const auto fill = [](QQuickItem* button) {
        return toColor(button->property("background").value<QQuickItem*>()->property("color"));
    };
    const QColor secondary = toColor(qml.evaluate("Theme.colors.text.secondary"));
    // At rest the fill is fully transparent, so whatever lies behind the title bar shows through.
    EXPECT_EQ(fill(close).alpha(), 0);
    EXPECT_EQ(toColor(close->property("iconColor")), secondary);

    // The close button: red under the pointer, darker red held, a white glyph.
    qml.hover(close);
    EXPECT_EQ(fill(close), QColor(u"#C42B1C"));
    EXPECT_EQ(toColor(close->property("iconColor")), QColor(Qt::white));
    qml.press(close);
    EXPECT_EQ(fill(close), QColor(u"#B32617"));
    // The release over the same button completes the click begun by the press, which is what
    // raises the count to 1.
    qml.release(close);
    EXPECT_EQ(host->property("closes").toInt(), 1);
    // The others: the chrome's hover fill over a wallpaper, the active text colour.
    qml.hover(minimize);
    // Moving the pointer to another button must clear the red fill, including what the earlier
    // press left.
    EXPECT_EQ(fill(close).alpha(), 0);
    EXPECT_EQ(fill(minimize), toColor(qml.evaluate("Theme.overlayColor(Theme.chromeStateColorsFor(false).hover)")));
    EXPECT_EQ(toColor(minimize->property("iconColor")), toColor(qml.evaluate("Theme.colors.text.active")));
    qml.click(minimize);
    qml.click(childItem(buttons, "captionMaximize"));
    EXPECT_EQ(chrome->property("calls").toStringList(), (QStringList { QStringLiteral("minimize"), QStringLiteral("toggleMaximized") }));

    // Without a chrome object the two buttons do nothing; closing still works.
    buttons->setProperty("windowChrome", QVariant::fromValue<QObject*>(nullptr));
    qml.click(minimize);
    qml.click(close);
    // The count goes from 1 to 2, so the closing path depends on the host window alone and not on
    // the chrome.
    EXPECT_EQ(host->property("closes").toInt(), 2);
    // Takes the pointer off the buttons before they are deleted.
    qml.leave();
    delete root;
}
