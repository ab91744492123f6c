#include "QmlHarness.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The title bar alone across the harness window, with the Windows platform
// flags (no native menu bar, the menu in the bar, own caption buttons) and
// plain stand-ins for the window, the command bus, the keys and the document.
class TitleBarLayoutTest : public QmlTest {
protected:
    QQuickItem* makeBar(int width, bool applicationMenus)
    {
        qml.window().resize(width, 200);
        root = qml.create(QByteArray(R"(Item {
    width: )") + QByteArray::number(width) + R"(; height: 200
    property alias bar: bar
    property alias document: document
    QtObject { id: host; property bool nativeMaterialActive: false; property int visibility: 2
        function startSystemMove() {} function close() {} }
    QtObject { id: platform; property bool nativeMenuBar: false; property bool embeddedMenuInTitleBar: true
        property bool captionButtons: true }
    QtObject { id: keys; property int revision: 0; property bool captureActive: false
        function displayText(id, fallback) { return fallback } function sequence(id, fallback) { return "" }
        function standardDisplayText(key) { return "" } }
    QtObject { id: document; property bool dirty: false
        function chartTransformMenu() { return [] } function recentDocuments() { return [] }
        function backupDocuments() { return [] } }
    MainMenuCommands { id: bus }
    WindowTitleBar {
        id: bar; width: parent.width; height: implicitHeight
        hostWindow: host; windowChrome: null; platform: platform
        menuCommands: bus; shortcuts: keys; documentSession: document
        applicationMenusVisible: )" + (applicationMenus ? "true" : "false") + R"(
    }
})");
        return root ? root->property("bar").value<QQuickItem*>() : nullptr;
    }
    static double number(QQuickItem* bar, const char* name) { return bar->property(name).toDouble(); }

    QQuickItem* root = nullptr;
};

} // namespace

TEST_F(TitleBarLayoutTest, MainWindowBarKeepsTheBrandOverTheActivityColumnAndFoldsTheBrandTextFirst)
{
    QQuickItem* bar = makeBar(1600, true);
    ASSERT_TRUE(bar);
    QQuickItem* brand = childItem(bar, "titleBarBrand");
    QQuickItem* title = childItem(bar, "titleBarTitle");
    ASSERT_TRUE(brand && title);
    ASSERT_TRUE(qml.waitUntil([&] { return bar->property("mainMenu").value<QObject*>() != nullptr; }));
    QObject* menu = bar->property("mainMenu").value<QObject*>();

    // 30 high; the brand at 11.5, its icon centred 24 from the left edge; the
    // margins reserved around the title are 82.5 and 138 + 16.
    EXPECT_DOUBLE_EQ(bar->height(), 30);
    EXPECT_DOUBLE_EQ(brand->x(), 11.5);
    EXPECT_DOUBLE_EQ(brand->x() + 4 + 17.0 / 2, 24);
    EXPECT_DOUBLE_EQ(number(bar, "minimumLeftMargin"), 82.5);
    EXPECT_DOUBLE_EQ(number(bar, "minimumRightMargin"), 154);
    EXPECT_DOUBLE_EQ(number(bar, "captionButtonsWidth"), 138);

    // A document title behind "* " while it has unsaved changes; the
    // application's name without a title.
    EXPECT_EQ(bar->property("titleText").toString(), QCoreApplication::applicationName());
    bar->setProperty("documentTitle", u"Song — Master"_s);
    root->property("document").value<QObject*>()->setProperty("dirty", true);
    EXPECT_EQ(bar->property("titleText").toString(), u"* Song — Master"_s);

    // Wide: brand text and all seven entries, the title centred on the window.
    qml.settle();
    EXPECT_TRUE(bar->property("brandTextVisible").toBool());
    EXPECT_EQ(menu->property("visibleCount").toInt(), 7);
    EXPECT_NEAR(title->x() + title->width() / 2, 800, 0.5);

    // Narrowing: first the brand text goes (the button shrinks to its icon),
    // only then does the menu fold entries; the title stays centred.
    const double full = brand->width();
    bool brandFolded = false;
    for (int width = 1600; width >= 400; width -= 10) {
        bar->setWidth(width);
        qml.settle();
        const bool folded = !bar->property("brandTextVisible").toBool();
        if (!brandFolded && folded) {
            brandFolded = true;
            EXPECT_EQ(menu->property("visibleCount").toInt(), 7) << width;
            EXPECT_DOUBLE_EQ(brand->width(), 25) << width;
        }
        if (menu->property("visibleCount").toInt() < 7) {
            EXPECT_TRUE(brandFolded) << "the menu folds only after the brand text, at " << width;
            EXPECT_NEAR(title->x() + title->width() / 2, width / 2.0, 0.5) << width;
            break;
        }
    }
    EXPECT_TRUE(brandFolded);
    EXPECT_GT(full, 25);
}

TEST_F(TitleBarLayoutTest, SecondaryWindowBarCentresItsTitleUntilTheCaptionButtonsPushIt)
{
    QQuickItem* bar = makeBar(1280, false);
    ASSERT_TRUE(bar);
    QQuickItem* title = childItem(bar, "titleBarTitle");
    ASSERT_TRUE(title);
    // 32 high, no brand, no menu; the title may use 16 to 1280 - 138 - 16.
    EXPECT_DOUBLE_EQ(bar->height(), 32);
    EXPECT_FALSE(childItem(bar, "titleBarBrand")->isVisible());
    EXPECT_EQ(bar->property("mainMenu").value<QObject*>(), nullptr);
    EXPECT_DOUBLE_EQ(number(bar, "titleAvailableWidth"), 1110);

    // Short: centred. Long enough to pass the centre's room on the right:
    // pushed left to end 16 before the caption buttons. Too long: cut to 1110 at 16.
    bar->setProperty("titleText", u"Preview"_s);
    qml.settle();
    EXPECT_NEAR(title->x() + title->width() / 2, 640, 0.5);
    EXPECT_FALSE(title->property("truncated").toBool()) << title->width() << " " << title->implicitWidth() << " " << title->property("contentWidth").toDouble();

    QString text = u"Preview"_s;
    while (title->implicitWidth() <= 2 * (640 - 154) + 20) {
        text += u" window"_s;
        bar->setProperty("titleText", text);
        qml.settle();
    }
    ASSERT_LT(title->implicitWidth(), 1110) << "the text grows in steps smaller than the gap";
    EXPECT_NEAR(title->x() + title->width(), 1280 - 138 - 16, 0.5);
    EXPECT_FALSE(title->property("truncated").toBool());

    bar->setProperty("titleText", text + text);
    qml.settle();
    EXPECT_DOUBLE_EQ(title->width(), 1110);
    EXPECT_DOUBLE_EQ(title->x(), 16);
    EXPECT_TRUE(title->property("truncated").toBool());
}
