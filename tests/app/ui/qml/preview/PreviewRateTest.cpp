/*
 * Drives the playback rate menu and the rate toast in small QML scenes and checks them through
 * their properties. A scene declares plain QML session objects whose rate is written straight from
 * C++ or by clicking a menu row, and the tests then read back ticks, texts, visibility and
 * geometry. The toast tests depend on the order of their steps: the toast remembers the last
 * percentage and whether it has already seen a rate from the current session, so moving one write
 * changes what the next one shows.
 */
#include "QmlHarness.h"

#include "common/SharedConstants.h"

#include <QElapsedTimer>

#include <functional>

using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Spliced into the body of the root Item, so the ids can be used by the items that follow. The
// first two start at the same rate and the third at 1.5, which lets a test switch sessions with or
// without a change of rate.
constexpr char kSessions[] = "QtObject { id: first; objectName: \"first\"; property real rate: 1 }\n"
                             "QtObject { id: second; objectName: \"second\"; property real rate: 1 }\n"
                             "QtObject { id: third; objectName: \"third\"; property real rate: 1.5 }\n";

class PreviewRateTest : public QmlTest {
protected:
    // Waits (bounded) until the property reads `expected`.
    bool waitFor(QObject* object, const char* property, const QVariant& expected, int timeoutMs = 3000)
    {
        // The event loop has to run between reads, because timers and animations advance only
        // there. The final read decides the result, so a value that arrives in the last round
        // still counts.
        QElapsedTimer timer;
        timer.start();
        while (object->property(property) != expected && timer.elapsed() < timeoutMs)
            qml.settle(10);
        return object->property(property) == expected;
    }
};

TEST_F(PreviewRateTest, RateMenuTicksExactlyTheSessionsRate)
{
    qml.incubateBetweenFrames();
    QQuickItem* page = qml.create(QByteArray("Item { width: 640; height: 480\nproperty alias loader: loader\n"
                                             "property alias session: first\nproperty alias button: button\n")
        + kSessions
        + "AppButton { id: button; x: 500; y: 400; text: \"1x\" }\n"
          // Made between frames, as the transport makes it.
          "DeferredLoader { id: loader; sourceComponent: PreviewRateMenu { previewSession: first } } }");
    ASSERT_TRUE(page);
    // The loader makes the menu between frames, so its item can still be null here and has to be
    // waited for before it is used.
    QObject* loader = page->property("loader").value<QObject*>();
    ASSERT_TRUE(qml.waitUntil([&] { return loader->property("item").value<QObject*>() != nullptr; }, 5000));
    auto* menu = loader->property("item").value<QObject*>();
    auto* session = page->property("session").value<QObject*>();
    auto* button = page->property("button").value<QQuickItem*>();
    EXPECT_EQ(menu->property("rateLabels").toStringList(),
        (QStringList{ QStringLiteral("0.25x"), QStringLiteral("0.5x"), QStringLiteral("0.75x"), QStringLiteral("1x"),
            QStringLiteral("1.25x"), QStringLiteral("1.5x"), QStringLiteral("2x") }));
    // The rows, through the menu's list.
    auto rowsOf = [&] {
        QList<QQuickItem*> rows;
        // A std::function because the lambda calls itself. It visits a child before that child's
        // own children, so rows come out in tree order. The tree is walked afresh on each call, so
        // no row pointers are kept from one call to the next.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(QLatin1String("rateRow-")))
                    rows.append(child);
                walk(child);
            }
        };
        walk(menu->property("contentItem").value<QQuickItem*>());
        return rows;
    };
    auto row = [&](const QString& name) -> QQuickItem* {
        for (QQuickItem* r : rowsOf()) {
            if (r->objectName() == name)
                return r;
        }
        return nullptr;
    };
    // Returns the names of the ticked rows as a list, so a second tick left behind fails the
    // comparison just as a missing one does.
    auto ticked = [&] {
        QStringList rows;
        for (QQuickItem* r : rowsOf()) {
            if (r->property("checked").toBool())
                rows.append(r->objectName());
        }
        return rows;
    };
    // An untyped parameter of a QML function is a QVariant to the meta-object system, so the
    // button is wrapped in one. A call that found no such method would only return false; the
    // visibility check below catches that.
    QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(button)));
    qml.settle();
    ASSERT_TRUE(menu->property("visible").toBool());
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("rateRow-1") });
    // The runtime's own ladder, listed top to bottom in its order.
    QVariantList ladder;
    for (double rate : vorlane::shared::playbackRateSteps)
        ladder.append(rate);
    EXPECT_EQ(menu->property("rates").toList(), ladder);
    EXPECT_EQ(vorlane::test::menuRows(menu), menu->property("rateLabels").toStringList());
    // Right-aligned above the button.
    EXPECT_DOUBLE_EQ(menu->property("x").toDouble(), button->width() - menu->property("width").toDouble());
    EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), -menu->property("implicitHeight").toDouble());

    // The ticked row again: still ticked, the rate unchanged.
    EXPECT_EQ(rowsOf().size(), 7);
    QQuickItem* one = row(QStringLiteral("rateRow-1"));
    ASSERT_TRUE(one);
    qml.click(one);
    qml.settle(150);
    EXPECT_DOUBLE_EQ(session->property("rate").toDouble(), 1);
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("rateRow-1") });

    // Choosing a row closes the menu, so it is opened again for the next choice.
    QMetaObject::invokeMethod(menu, "openAt", Q_ARG(QVariant, QVariant::fromValue<QObject*>(button)));
    qml.settle();
    qml.click(row(QStringLiteral("rateRow-1.25")));
    qml.settle(150);
    EXPECT_DOUBLE_EQ(session->property("rate").toDouble(), 1.25);
    EXPECT_FALSE(menu->property("visible").toBool());
    // The rows can still be read after the menu has closed, so the ticks below are checked without
    // opening it again.
    EXPECT_EQ(ticked(), QStringList{ QStringLiteral("rateRow-1.25") });

    // Another route sets the rate: the tick follows, also on clicked rows.
    for (double rate : { 0.25, 1.0, 1.25 }) {
        session->setProperty("rate", rate);
        // arg() writes a double in its short form, so 1.0 gives "rateRow-1" and 0.25 gives
        // "rateRow-0.25", matching the object names. Nothing settles in between: the tick has to
        // follow within the write itself.
        EXPECT_EQ(ticked(), QStringList{ QStringLiteral("rateRow-%1").arg(rate) }) << rate;
    }
    session->setProperty("rate", 1.1); // off the ladder
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(PreviewRateTest, ToastAnnouncesChangesButNotTheFirstRateItSees)
{
    QQuickItem* page = qml.create(QByteArray("Item { width: 640; height: 300\nproperty alias toast: toast\n"
                                             "property alias firstSession: first\n"
                                             "property alias secondSession: second\nproperty alias thirdSession: third\n")
        + kSessions + "PreviewRateToast { id: toast; anchors.fill: parent; previewSession: first } }");
    ASSERT_TRUE(page);
    auto* toast = page->property("toast").value<QQuickItem*>();
    auto* session = page->property("firstSession").value<QObject*>();
    QQuickItem* card = childItem(toast, "rateToastCard");
    // The rate present at creation has been taken in silently, so the very next change is
    // announced.
    EXPECT_TRUE(toast->property("armed").toBool());
    EXPECT_FALSE(toast->property("showing").toBool());
    EXPECT_FALSE(card->isVisible());
    // A disabled Qt Quick item receives no mouse or key events, so the toast does not take input
    // although it fills its parent.
    EXPECT_FALSE(toast->isEnabled());

    session->setProperty("rate", 1.25);
    EXPECT_TRUE(toast->property("showing").toBool());
    EXPECT_EQ(childItem(card, "rateToastPercent")->property("text").toString(), QStringLiteral("125%"));
    EXPECT_EQ(childItem(card, "rateToastTitle")->property("text").toString(), QStringLiteral("Playback Speed"));
    qml.settle();
    EXPECT_TRUE(card->isVisible());
    EXPECT_DOUBLE_EQ(card->opacity(), 1); // no fade in
    session->setProperty("rate", 1.5);
    EXPECT_EQ(childItem(card, "rateToastPercent")->property("text").toString(), QStringLiteral("150%"));
    // Two waits, because the card may stay visible for a while after showing has dropped.
    ASSERT_TRUE(waitFor(toast, "showing", false));
    ASSERT_TRUE(waitFor(card, "visible", false));

    // The same percentage neither shows nor extends.
    session->setProperty("rate", 1.504);
    EXPECT_FALSE(toast->property("showing").toBool());

    // A new session at the same rate: the first change is recorded, the second shown.
    auto* second = page->property("secondSession").value<QObject*>();
    // Set before the session is handed over, so the switch itself leaves the percentage at 150.
    // The change to 2 is then the first one seen from this session and stays silent, and 0.5 is
    // announced.
    second->setProperty("rate", 1.504);
    toast->setProperty("previewSession", QVariant::fromValue(second));
    second->setProperty("rate", 2);
    EXPECT_FALSE(toast->property("showing").toBool());
    second->setProperty("rate", 0.5);
    EXPECT_TRUE(toast->property("showing").toBool());
    ASSERT_TRUE(waitFor(toast, "showing", false));
    // A new session at another rate: the switch is recorded, the next change shown.
    auto* third = page->property("thirdSession").value<QObject*>();
    // The last percentage was 50 and this session stands at 1.5, so the switch alone moves it to
    // 150. That uses up the silent change, and 0.75 shows at once.
    toast->setProperty("previewSession", QVariant::fromValue(third));
    EXPECT_FALSE(toast->property("showing").toBool());
    EXPECT_EQ(toast->property("percent").toInt(), 150);
    third->setProperty("rate", 0.75);
    EXPECT_TRUE(toast->property("showing").toBool());
}

TEST_F(PreviewRateTest, ToastCardScalesToTheViewportAndStaysInsideThePanel)
{
    QQuickItem* page = qml.create(QByteArray("Item { width: 640; height: 300\nproperty alias toast: toast\n"
                                             "property alias session: first\n")
        + kSessions + "PreviewRateToast { id: toast; anchors.fill: parent; previewSession: first } }");
    ASSERT_TRUE(page);
    auto* toast = page->property("toast").value<QQuickItem*>();
    QQuickItem* card = childItem(toast, "rateToastCard");
    EXPECT_GE(card->width(), 196);
    EXPECT_GE(card->height(), 96);
    struct Case {
        QRectF viewport;
        double scale;
    };
    // Scaling an item leaves its width and height alone, and by default it scales about its
    // centre. The centre is therefore x + w / 2 at any scale, while the drawn width is w times the
    // scale.
    const double w = card->width();
    const double h = card->height();
    // The card fits the viewport less 8 on each side, held between 0.8 and 1 here. In the second
    // case the height alone would give at most 44 / 96, about 0.46, so the lower limit applies;
    // the third leaves exactly the card's own size and gives 1.
    const Case cases[] = {
        { QRectF(0, 0, 640, 300), 1.0 },
        { QRectF(100, 100, 180, 60), 0.8 }, // small viewport: kept readable at 0.8
        { QRectF(0, 0, w + 16, h + 16), 1.0 },
    };
    for (const Case& c : cases) {
        toast->setProperty("noteViewportRect", c.viewport);
        EXPECT_NEAR(card->scale(), c.scale, 1e-9) << c.viewport.width();
        // Centred on the viewport unless the panel's margin wins.
        const double centreX = card->x() + w / 2;
        const double half = w * card->scale() / 2;
        // The centre is kept at least half a drawn card plus 8 from either side of the 640 wide
        // panel. For w = 196 at scale 1 that allows 106 to 534: the first viewport's centre, 320,
        // is used as it is, and the third's lies exactly on the lower bound.
        const double expected = std::max(8 + half, std::min(c.viewport.center().x(), 640 - 8 - half));
        EXPECT_DOUBLE_EQ(centreX, expected);
    }
    // A viewport at the panel's left edge: the card stops 8 inside.
    toast->setProperty("noteViewportRect", QRectF(0, 100, 40, 100));
    EXPECT_DOUBLE_EQ(card->x() + w / 2 - w * card->scale() / 2, 8);
    // A small panel shrinks the card further.
    page->setSize(QSizeF(150, 80));
    qml.settle();
    toast->setProperty("noteViewportRect", QRectF(0, 0, 150, 80));
    // The panel overrides the lower limit of 0.8. A card of 196 by 96 would get the smaller of 134
    // / 196 and 64 / 96, about 0.67.
    EXPECT_NEAR(card->scale(), std::min((150.0 - 16) / w, (80.0 - 16) / h), 1e-9);
    // No viewport area: nothing shows, the percentage still follows.
    toast->setProperty("noteViewportRect", QRectF(0, 0, 0, 0));
    page->property("session").value<QObject*>()->setProperty("rate", 2);
    qml.settle();
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(toast->property("percent").toInt(), 200);
}

} // namespace
