#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The popup over a stand-in editing item (a caret rectangle and the accept
// call) and a stand-in controller that records what the popup asks of it.
class CompletionPopupTest : public QmlTest {
protected:
    void SetUp() override
    {
        host = qml.create(R"(Item {
    anchors.fill: parent
    property alias popup: popup
    property alias editor: editorStandIn
    property alias controller: controllerStandIn
    property var requested: []
    Item {
        id: editorStandIn
        x: 20; y: 20; width: 400; height: 300
        property bool navigationVisible: true
        property rect cursorRectangle: Qt.rect(30, 40, 2, 16)
        property int lineHeight: 16
        property font effectiveFont: Qt.font({ family: "DejaVu Sans Mono", pixelSize: 13 })
        property int accepted: 0
        signal layoutChanged()
        signal scenePositionChanged()
        function acceptCompletionFromPopup() { accepted += 1 }
    }
    QtObject {
        id: controllerStandIn
        property bool completionActive: true
        property var completionCandidates: ["4]"]
        property int completionIndex: 0
        property string completionGroup: ""
        property var calls: []
        signal completionChanged()
        function selectCompletionIndex(index) { calls = calls.concat(["select " + index]); completionIndex = index }
        function closeCompletion() {
            calls = calls.concat(["close"])
            completionActive = false
            completionCandidates = []
            completionIndex = -1
            completionGroup = ""
            completionChanged()
        }
    }
    CompletionPopup {
        id: popup
        editor: editorStandIn
        controller: controllerStandIn
        onSettingsRequested: function(group) { requested = requested.concat([group]) }
    }
})");
        // The aliases on the root expose objects that are only ids inside the QML text. A failed
        // load stops here, before the null host would be dereferenced.
        ASSERT_NE(host, nullptr);
        popup = host->property("popup").value<QObject*>();
        editor = host->property("editor").value<QQuickItem*>();
        controller = host->property("controller").value<QObject*>();
        qml.settle();
    }

    double number(const char* name) const { return popup->property(name).toDouble(); }
    QStringList calls() const { return controller->property("calls").toStringList(); }
    void offer(const QStringList& candidates, int index, const QString& group = QString())
    {
        controller->setProperty("completionCandidates", candidates);
        controller->setProperty("completionIndex", index);
        controller->setProperty("completionGroup", group);
        QMetaObject::invokeMethod(controller, "completionChanged");
        qml.settle();
    }
    // The candidate's row once it shows in the open popup.
    QQuickItem* row(int index) const { return vorlane::test::popupListEntry(popup, "candidateList", index); }

    QQuickItem* host = nullptr;
    QObject* popup = nullptr;
    QQuickItem* editor = nullptr;
    QObject* controller = nullptr;
};

} // namespace

TEST_F(CompletionPopupTest, SizeFollowsTheCandidatesAndTheListKeepsTheChoiceInView)
{
    ASSERT_TRUE(popup->property("visible").toBool());
    const double rowHeight = number("candidateRowHeight");
    EXPECT_GE(rowHeight, 30);
    EXPECT_DOUBLE_EQ(number("width"), 120) << "one short candidate";
    // One row plus 14 px of fixed height; the same 14 returns below with six rows.
    EXPECT_DOUBLE_EQ(number("height"), rowHeight + 14);
    EXPECT_DOUBLE_EQ(number("settingsSlotWidth"), 0);

    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(QString(u"%1:%2]"_s).arg(i * 4).arg(i));
    offer(ten, 0);
    EXPECT_DOUBLE_EQ(number("height"), 6 * rowHeight + 14) << "six rows at most";
    QQuickItem* list = childItem(popup->property("contentItem").value<QQuickItem*>(), "candidateList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("contentY").toDouble(), 0);
    offer(ten, 8);
    const double contentY = list->property("contentY").toDouble();
    // Index 8 is the ninth row, whose bottom edge lies at 9 * rowHeight in the list's content.
    // Subtracting the visible height gives the smallest scroll that shows the row whole.
    EXPECT_DOUBLE_EQ(contentY, 9 * rowHeight - list->height()) << "the ninth row just in view at the bottom";
    QQuickItem* ninth = row(8);
    ASSERT_NE(ninth, nullptr);
    EXPECT_TRUE(ninth->property("chromeSelected").toBool());

    // A group the user can customise adds the 33 px settings slot.
    offer(ten, 0, u"duration"_s);
    EXPECT_DOUBLE_EQ(number("settingsSlotWidth"), 33);
    QQuickItem* button = childItem(popup->property("contentItem").value<QQuickItem*>(), "completionSettingsButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->size(), QSizeF(30, 30));
    QQuickItem* content = popup->property("contentItem").value<QQuickItem*>();
    // (30, 30) is the button's own bottom right corner, as its size was just checked to be 30 by
    // 30.
    EXPECT_DOUBLE_EQ(button->mapToItem(content, QPointF(30, 30)).x(), content->width()) << "at the bottom right";
    EXPECT_DOUBLE_EQ(button->mapToItem(content, QPointF(30, 30)).y(), content->height());
}

TEST_F(CompletionPopupTest, HangsBelowTheCaretFlipsAboveOnlyWithRoomAndStaysInsideOnTheRight)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(QString(u"%1]"_s).arg(i));
    offer(ten, 0);
    const double height = number("height");
    const auto place = [&](double x, double y) {
        editor->setProperty("cursorRectangle", QRectF(x, y, 2, 16));
        qml.settle();
    };
    struct Case {
        const char* name;
        int windowHeight;
        double caretY; // in the editor, whose top is at 20
        bool above;
    };
    // With a caret at 40 the line starts at 20 + 40 = 60 in the window and the popup hangs at 60 +
    // 16 = 76. With 400 it starts at 420, where too little of the 480 is left, so the popup's
    // bottom edge sits at 420.
    const Case cases[] = {
        { "room below", 480, 40, false },
        { "near the bottom", 480, 400, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qml.window().resize(640, c.windowHeight);
        qml.settle();
        place(30, c.caretY);
        const double caretTop = 20 + c.caretY;
        EXPECT_DOUBLE_EQ(number("y"), c.above ? caretTop - height : caretTop + 16);
        EXPECT_DOUBLE_EQ(number("x"), 50);
    }
    // With room for its rows on neither side it takes the roomier one, cut to
    // it 7 from the window's edge, its rows scrolling: above the caret here.
    qml.window().resize(640, 300);
    // 126 is the caret bottom for y = 90: 20 + 90 + 16. That leaves 300 - 7 - 126 = 167 below it
    // and 103 above; the caret at 150 has 163 above and 107 below. A popup taller than 167
    // therefore has to be cut in both cases.
    ASSERT_GT(height, 300 - 7 - 126) << "six rows fit on neither side of the carets below";
    place(30, 150);
    EXPECT_DOUBLE_EQ(number("y"), 7);
    EXPECT_DOUBLE_EQ(number("y") + number("height"), 170);
    place(30, 90);
    EXPECT_DOUBLE_EQ(number("y"), 110 + 16) << "below, where that side is roomier";
    EXPECT_DOUBLE_EQ(number("y") + number("height"), 300 - 7);

    qml.window().resize(640, 480);
    // The caret now stands at 20 + 600 = 620, too close to the right edge for the popup to start
    // there.
    place(600, 40);
    EXPECT_DOUBLE_EQ(number("x") + number("width"), 640 - 7) << "pushed left to stay inside";
    editor->setX(-700);
    QMetaObject::invokeMethod(editor, "scenePositionChanged");
    qml.settle();
    EXPECT_DOUBLE_EQ(number("x"), 7) << "never beyond the left edge";
}

TEST_F(CompletionPopupTest, ACandidateClickAcceptsItAndTheSettingsButtonEndsTheSessionFirst)
{
    offer({ u"4:1]"_s, u"8:1]"_s, u"16:1]"_s }, 0);
    QQuickItem* second = row(1);
    ASSERT_NE(second, nullptr);
    qml.click(second);
    EXPECT_EQ(calls(), QStringList { u"select 1"_s });
    EXPECT_EQ(editor->property("accepted").toInt(), 1);

    controller->setProperty("calls", QVariantList());
    offer({ u"4:1]"_s, u"8:1]"_s }, 0, u"division"_s);
    QQuickItem* button = childItem(popup->property("contentItem").value<QQuickItem*>(), "completionSettingsButton");
    ASSERT_NE(button, nullptr);
    qml.click(button);
    EXPECT_EQ(calls(), QStringList { u"close"_s });
    // closeCompletion() empties completionGroup, so an id read after the close would arrive here
    // as an empty string.
    EXPECT_EQ(host->property("requested").toStringList(), QStringList { u"division"_s })
        << "the group read before the session closed";
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
}
