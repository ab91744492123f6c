// The main window on a private X screen, where shader effects render.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

#include <QQmlComponent>

TEST_F(MainWindowTest, BackgroundPaintsTheSurfaceAndCardsFrostOnlyWithMaterials)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(800, 600));
    // At this width the workbench is compact: the welcome page in the dark theme's panel colour.
    const QColor surface(u"#191a1b"_s);
    EXPECT_EQ(window->grabWindow().pixelColor(3, 300), surface);

    // A bright red block in the scene under a popup card.
    QQuickItem* scene = item("sceneContent");
    QQmlComponent component(qmlEngine(window));
    component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Vorlane.UI\n"
                      "Item { anchors.fill: parent; z: 100\n"
                      "  Rectangle { x: 100; y: 100; width: 300; height: 200; color: \"#FF0000\" }\n"
                      "  Popup { id: pop; objectName: \"framePopup\"; x: 150; y: 150; width: 200; height: 100\n"
                      "    enter: null; exit: null\n"
                      "    background: FloatingCard { objectName: \"frameCard\"; popup: pop } }\n"
                      "}",
        QUrl(u"qrc:/vorlane-tests/Frosted.qml"_s));
    QObject* object = component.beginCreate(qmlContext(scene));
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    auto* holder = qobject_cast<QQuickItem*>(object);
    holder->setParentItem(scene);
    component.completeCreate();
    QObject* popup = holder->findChild<QObject*>(u"framePopup"_s);
    ASSERT_NE(popup, nullptr);
    auto* card = popup->property("background").value<QQuickItem*>();

    // Blur materials off: the card is the opaque elevated colour.
    settings().setBlurMaterialsEnabled(false);
    QMetaObject::invokeMethod(popup, "open");
    ASSERT_TRUE(test::placedPopup(popup));
    EXPECT_FALSE(card->property("materialActive").toBool());
    const QImage opaque = window->grabWindow();
    const QColor opaqueCentre = opaque.pixelColor(250, 200);
    QQuickItem* tint = findItem(card, u"cardTint"_s);
    ASSERT_NE(tint, nullptr);
    const QColor tintColour = tint->property("color").value<QColor>();
    EXPECT_EQ(tintColour.alphaF(), 1.0f);
    EXPECT_EQ(opaqueCentre, QColor(tintColour.red(), tintColour.green(), tintColour.blue()))
        << opaqueCentre.name().toStdString(); // no red shows through

    // Blur materials on: the frosted sample lets the blurred red through the tint.
    settings().setBlurMaterialsEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("materialActive").toBool(); }, 2000));
    // The frosted sample is drawn in a later frame than the one that turns it on.
    QImage frosted;
    QColor frostedCentre;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        frosted = window->grabWindow();
        frostedCentre = frosted.pixelColor(250, 200);
        return frostedCentre.red() > opaqueCentre.red() + 12;
    }, test::loadScaledMs(5000))) << frostedCentre.name().toStdString();
    EXPECT_GT(frostedCentre.red(), frostedCentre.green() + 12) << frostedCentre.name().toStdString();
    // Outside the card the scene is untouched.
    EXPECT_EQ(frosted.pixelColor(120, 120), QColor(255, 0, 0));
    EXPECT_EQ(frosted.pixelColor(3, 300), surface);

    QMetaObject::invokeMethod(popup, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !card->property("materialActive").toBool(); }, test::loadScaledMs(5000)));
    EXPECT_TRUE(card->property("backdropCreated").toBool());
    delete holder;
}
