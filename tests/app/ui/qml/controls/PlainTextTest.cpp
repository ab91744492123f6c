/*
 * Feeds a title holding image markup to QML controls and checks through a local HTTP server that
 * no picture is requested. The fixture serves the picture and builds the title; the tests put it
 * into QML source, let events run and then read the server's request list. One test covers single
 * controls, another the table cell, its tooltip and the suggestion list, where the stored text is
 * compared as well. The last test expects a request from a bare Text, which shows that an empty
 * list elsewhere means something.
 */
#include "QmlHarness.h"

#include "support/LocalHttpServer.h"

using vorlane::test::LocalHttpServer;
using vorlane::test::QmlTest;
using namespace Qt::StringLiterals;

namespace {

// Chart fields come from downloaded files; markup in them must never make
// the interface fetch anything.
class PlainTextTest : public QmlTest {
protected:
    void SetUp() override
    {
        // The title embeds this server's URL, so it has to listen before hostileTitle() is called.
        ASSERT_TRUE(server.listen());
        LocalHttpServer::Response png;
        png.contentType = "image/png";
        png.body = QByteArray("not really a picture");
        server.setResponse("/cover.png", png);
    }

    // The outer single quotes make the result a complete QML string literal, and the double quotes
    // around the address need no escaping inside them. It can therefore replace %1 wherever QML
    // expects a string.
    QByteArray hostileTitle() const
    {
        return "'<img src=\"" + server.url(QStringLiteral("/cover.png")).toString().toUtf8() + "\">Title'";
    }

    // GoogleTest builds a new fixture for each test, so the request list starts empty every time.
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
        "NetPageButton { text: %1; tooltip: %1 }",
        "NetFormField { label: %1 }",
        "Caption { text: %1 }",
        "NetResultTable { width: 600; height: 200; columns: [{ title: %1 }, { title: \"T\", role: \"title\", weight: 1 }];"
        " model: ListModel { ListElement { title: %1 } } }",
    };
    for (const char* component : components) {
        QByteArray body(component);
        // Replaces every %1, so a control that takes the title in two properties gets it in both.
        body.replace("%1", hostileTitle());
        QQuickItem* item = qml.create(body);
        ASSERT_TRUE(item) << component;
        // A load would reach the server only while events run; checking at once would pass even
        // for a control that had just started one.
        qml.settle(200);
        // The request list is not cleared between controls. After one control fetches, the
        // following ones fail too, so the first name reported is the one to look at.
        EXPECT_TRUE(server.requests().isEmpty()) << component;
        delete item;
    }
}

TEST_F(PlainTextTest, NetTableAndSuggestionsShowMarkupFromTheServiceAsPlainText)
{
    // Active focus needs an active window, and the search field is given focus further down.
    qml.window().requestActivate();
    ASSERT_TRUE(qml.waitUntil([&] { return qml.window().isActive(); }, 5000));
    const QByteArray title = hostileTitle();
    QByteArray body = R"(Item {
        width: 600; height: 400
        NetResultTable {
            objectName: "table"
            width: 260; height: 200
            columns: [{ title: "#", width: 24, number: true }, { title: "Title", role: "title", minimum: 120 }]
            model: ListModel { ListElement { title: %1 } }
        }
        NetSearchField {
            objectName: "field"
            y: 220; width: 300
            text: "x"
            suggestions: [{ label: %1, kind: "title", value: %1 }]
        }
    })";
    body.replace("%1", title);
    QQuickItem* root = qml.create(body);
    ASSERT_TRUE(root);
    QQuickItem* table = vorlane::test::childItem(root, "table");
    QQuickItem* text = nullptr;
    QQuickItem* body0 = vorlane::test::childItem(table, "tableBody");
    // Rows are found by object name among the view's children; if row0 is not there, text stays
    // null and the assertion below stops the test.
    for (QQuickItem* row : body0->property("contentItem").value<QQuickItem*>()->childItems())
        if (row->objectName() == u"row0"_s)
            text = vorlane::test::childItem(vorlane::test::childItem(row, "cell1"), "cellText");
    ASSERT_TRUE(text);
    // Drops the two QML quotes: for 'ab', four bytes long, mid(1, 2) leaves ab.
    const QString literal = QString::fromUtf8(title.mid(1, title.size() - 2));
    // A Text returns its source string even when it renders it as markup, so this equality alone
    // proves little; the request check at the end completes it.
    EXPECT_EQ(text->property("text").toString(), literal);
    // The title is elided in its narrow column, so hovering shows it whole as a tooltip.
    EXPECT_TRUE(text->property("truncated").toBool());
    qml.hover(text);
    QObject* tip = vorlane::test::childObject(text, "cellTooltip");
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
    EXPECT_EQ(tip->property("text").toString(), literal);

    QQuickItem* field = vorlane::test::childItem(root, "field");
    field->forceActiveFocus();
    QObject* popup = vorlane::test::childObject(field, "suggestionPopup");
    ASSERT_TRUE(qml.waitUntil([&] { return popup->property("opened").toBool(); }, 2000));
    QQuickItem* label = vorlane::test::childItem(popup->property("contentItem").value<QQuickItem*>(), "suggestionLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), literal);
    // One wait serves the cell, the tooltip and the suggestion label, which have all been shown by
    // now.
    qml.settle(200);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PlainTextTest, AnAutoDetectingTextWouldFetchTheImage)
{
    // The fixture can see the fault the controls avoid.
    QQuickItem* item = qml.create("Text { text: " + hostileTitle() + " }");
    ASSERT_TRUE(item);
    // Stops at the first request and otherwise gives up after 200 rounds of 20 ms, about four
    // seconds.
    for (int i = 0; i < 200 && server.requests().isEmpty(); ++i)
        qml.settle(20);
    // Has to be fatal, because first() on an empty list is invalid.
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().path, QByteArray("/cover.png"));
    qml.clearWarnings(); // the picture does not decode
}

} // namespace
