// The main window on a private X screen, where shader effects render.
#include "MainWindowFixture.h"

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
    window->resize(800, 600);
    QTest::qWait(50);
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
    QTest::qWait(100);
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
    QTest::qWait(100);
    const QImage frosted = window->grabWindow();
    const QColor frostedCentre = frosted.pixelColor(250, 200);
    EXPECT_GT(frostedCentre.red(), opaqueCentre.red() + 12) << frostedCentre.name().toStdString();
    EXPECT_GT(frostedCentre.red(), frostedCentre.green() + 12) << frostedCentre.name().toStdString();
    // Outside the card the scene is untouched.
    EXPECT_EQ(frosted.pixelColor(120, 120), QColor(255, 0, 0));
    EXPECT_EQ(frosted.pixelColor(3, 300), surface);

    QMetaObject::invokeMethod(popup, "close");
    QTest::qWait(50);
    EXPECT_FALSE(card->property("materialActive").toBool());
    EXPECT_TRUE(card->property("backdropCreated").toBool());
    delete holder;
}
