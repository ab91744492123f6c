#include "QmlHarness.h"

#include "support/LocalHttpServer.h"

using vorlane::test::LocalHttpServer;
using vorlane::test::QmlTest;

namespace {

// Chart fields come from downloaded files; markup in them must never make
// the interface fetch anything.
class PlainTextTest : public QmlTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        LocalHttpServer::Response png;
        png.contentType = "image/png";
        png.body = QByteArray("not really a picture");
        server.setResponse("/cover.png", png);
    }

    QByteArray hostileTitle() const
    {
        return "'<img src=\"" + server.url(QStringLiteral("/cover.png")).toString().toUtf8() + "\">Title'";
    }

    LocalHttpServer server;
};

TEST_F(PlainTextTest, ControlsShowMarkupInChartFieldsAsPlainText)
{
    // Each control with the title in the property that shows it.
    const char* const components[] = {
        "ChromeRow { text: %1 }",
        "NavRow { text: %1 }",
        "AppButton { text: %1 }",
        "AppChoiceButton { text: %1; difficultyId: 3 }",
        "AppDropDownButton { text: %1; sizeToLabels: [%1] }",
        "IconButton { label: %1 }",
        "IconButton { glyph: %1 }",
        "AppCheckBox { text: %1 }",
        "AppSwitch { text: %1 }",
        "PanelHeader { title: %1; sidebarTitle: true }",
        "Item { Tooltip { text: %1; visible: true; delay: 0 } }",
        "DifficultySelector { model: [{ id: 1, name: %1 }] }",
    };
    for (const char* component : components) {
        QByteArray body(component);
        body.replace("%1", hostileTitle());
        QQuickItem* item = qml.create(body);
        ASSERT_TRUE(item) << component;
        qml.settle(200);
        EXPECT_TRUE(server.requests().isEmpty()) << component;
        delete item;
    }
}

TEST_F(PlainTextTest, AnAutoDetectingTextWouldFetchTheImage)
{
    // The fixture can see the fault the controls avoid.
    QQuickItem* item = qml.create("Text { text: " + hostileTitle() + " }");
    ASSERT_TRUE(item);
    for (int i = 0; i < 200 && server.requests().isEmpty(); ++i)
        qml.settle(20);
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().path, QByteArray("/cover.png"));
    qml.clearWarnings(); // the picture does not decode
}

} // namespace
