/*
 * Runs the guide overlay and the setup wizard as QML in a window and reads back their properties,
 * item geometry and reactions to clicks and keys. The first fixture builds one scene with the
 * guide already open; its tests change root properties or move targets, let the scene settle, then
 * compare the spotlight and the result of placeCard with fixed numbers. The settling step matters,
 * because geometry is read straight after it. The wizard test and the last two guide tests start
 * from the plain harness and build scenes of their own, with a stub for the settings or with steps
 * of other shapes.
 */
#include "QmlHarness.h"

#include <QJSValue>
#include <QRectF>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The guide over a 1000 × 700 window with a few targets whose places the
// cases set. One step, whose target, placement and alignment follow the
// root's properties.
class BeginnerGuideTest : public QmlTest {
protected:
    // Builds the scene and returns only with the guide fully open. The asserts here are fatal, so
    // when the QML fails to load or the guide does not open, the test body is not run and cannot
    // touch a null root or guide.
    void SetUp() override
    {
        // The window has the size of the QML root, 1000 by 700, so an item's place in the root is
        // also its place in the window and the expected numbers can be read off the QML.
        qml.window().resize(1000, 700);
        qml.settle();
        // The aliases make the inner items reachable from C++ by property name. The last items
        // before the guide are targets that cannot be shown as they stand: clipped sticks out of
        // its clipping parent (250 to 450 against a parent ending at 300), hidden has an invisible
        // parent, flat a parent of zero width, and foreign lives in a second window. The MouseArea
        // in target counts the clicks that get through the guide.
        root = qml.create(R"(Item {
    width: 1000; height: 700
    property string placement: "below"
    property string alignment: "start"
    property var stepTarget: target
    property var stepSecondary: null
    property var stepFallback: null
    property int focusHeight: 0
    property int clicks: 0
    property alias guide: guide
    property alias target: target
    property alias secondary: secondary
    property alias fallback: fallback
    property alias clipped: clipped
    property alias hidden: hidden
    property alias flat: flat
    property alias foreign: foreign
    Rectangle { id: target; objectName: "target"; x: 100; y: 50; width: 200; height: 40
        MouseArea { anchors.fill: parent; onClicked: clicks += 1 } }
    Rectangle { id: secondary; x: 500; y: 300; width: 100; height: 50 }
    Rectangle { id: fallback; x: 700; y: 10; width: 250; height: 30 }
    Item { x: 100; y: 300; width: 200; height: 100; clip: true
        Rectangle { id: clipped; x: 150; y: 20; width: 200; height: 40 } }
    Item { visible: false; Rectangle { id: hidden; width: 50; height: 50 } }
    Item { width: 0; height: 10; Rectangle { id: flat; width: 50; height: 50 } }
    Window { width: 200; height: 200; visible: true; Rectangle { id: foreign; width: 50; height: 50 } }
    BeginnerGuideOverlay {
        id: guide
        sections: [
            { id: "one", title: "First", target: stepTarget, secondaryTarget: stepSecondary,
              fallbackTarget: stepFallback, focusHeight: focusHeight, placement: placement,
              alignment: alignment, hint: "Bring it into view.",
              features: [{ label: "Open", icon: "qrc:/Vorlane/UI/icons/folder-open.svg" }] },
            { id: "two", title: "Second", target: target, placement: "below" }
        ]
    }
})");
        ASSERT_NE(root, nullptr);
        guide = root->property("guide").value<QObject*>();
        ASSERT_NE(guide, nullptr);
        // The second window must not keep the keys from this one.
        qml.window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&qml.window()));
        QMetaObject::invokeMethod(guide, "open");
        // Waits for opened, up to 5 seconds, since the guide need not be open yet when open()
        // returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
        qml.settle();
    }

    // Takes the name of an alias on the root, not an objectName. An unknown name gives null.
    QQuickItem* item(const char* name) { return root->property(name).value<QQuickItem*>(); }
    // Finds a part of the guide by name below its content item. Callers check the result for null
    // before using it.
    QQuickItem* part(const char* name)
    {
        return childItem(guide->property("contentItem").value<QQuickItem*>(), name);
    }
    QRectF spotlight() const { return guide->property("spotlight").toRectF(); }

    // placeCard(width, desiredHeight) for the current step as x, y, height, side.
    QVariantMap place(double width, double desiredHeight)
    {
        QVariant result;
        // A QML function with untyped parameters is seen by the meta-object system as taking and
        // returning QVariant, so both arguments and the result have to be passed as QVariant for
        // the call to be found.
        QMetaObject::invokeMethod(
            guide, "placeCard", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, width), Q_ARG(QVariant, desiredHeight));
        // A JavaScript object may come back wrapped in a QJSValue. Without unwrapping it, toMap()
        // would give an empty map and the lookups of x, y, height and side would read as zero or
        // empty.
        if (result.metaType() == QMetaType::fromType<QJSValue>())
            result = result.value<QJSValue>().toVariant();
        return result.toMap();
    }

    // Replaces the root's initial stepTarget by the named item and settles, so the spotlight can
    // be read right after the call.
    void setTarget(const char* name)
    {
        root->setProperty("stepTarget", QVariant::fromValue<QObject*>(item(name)));
        qml.settle();
    }

    // Both pointers are set in SetUp and are not deleted here. GoogleTest makes a new fixture for
    // each test, so no test sees targets moved by another.
    QQuickItem* root = nullptr;
    QObject* guide = nullptr;
};

} // namespace

// Sides are tried starting with the step's own placement. For the target at 600, 600 the spotlight
// spans 596 to 704 across and 596 to 644 down: below would start at 660 and leave 16 px before the
// margin at 676, right would end at 720 + 320 = 1040, so the card goes above, at 596 - 16 - 200 =
// 380. Left would have had room too, which shows that above comes before it.
TEST_F(BeginnerGuideTest, CardTakesTheFirstSideWithRoomAndIsKeptInsideTheMargins)
{
    struct Case {
        const char* name;
        QRect target;
        const char* placement;
        // Start lines the card's left edge up with the spotlight's left, end its right edge with
        // the spotlight's right; the result is then clamped. For the target at 100 with width 200,
        // end gives 304 - 320 = -16, which becomes 24. The upper bound is 1000 - 24 - 320 = 656.
        const char* alignment;
        double desired;
        // The height stays unscaled when the card is drawn smaller: the case that wants 900
        // expects 900 here, and its scale brings that down to 652 on screen.
        QRectF card; // x, y, (width 320), height in the card's own units
        const char* side;
        // Share of its own size at which the card is drawn. The window leaves 700 - 2 * 24 = 652
        // px of height, so a card of 900 gets 652 / 900, about 0.72. One of 1000 would get 0.652,
        // which is under the limit of 0.7, so it stays at 1 and its height is cut to 652 instead.
        double scale = 1;
    };
    // The spotlight is the target padded by 4 px; margin 24, gap 16, card 320 wide.
    // A card that fits whole on no side is drawn smaller on the side that lets
    // it be largest; below 0.7 of its size it keeps its size and scrolls.
    const Case cases[] = {
        { "below, start-aligned", { 100, 50, 200, 40 }, "below", "start", 200, { 96, 110, 320, 200 }, "below" },
        { "below, end-aligned past the left margin", { 100, 50, 200, 40 }, "below", "end", 200, { 24, 110, 320, 200 },
            "below" },
        { "below, end-aligned", { 600, 50, 200, 40 }, "below", "end", 200, { 484, 110, 320, 200 }, "below" },
        { "no room below or right: above", { 600, 600, 100, 40 }, "below", "start", 200, { 596, 380, 320, 200 },
            "above" },
        { "right, top level with the spotlight", { 100, 200, 200, 100 }, "right", "start", 200, { 320, 196, 320, 200 },
            "right" },
        { "left", { 800, 200, 100, 100 }, "left", "start", 200, { 460, 196, 320, 200 }, "left" },
        { "an unknown side is passed over", { 100, 200, 200, 100 }, "middle", "start", 200, { 96, 320, 320, 200 },
            "below" },
        { "no preferred side", { 100, 200, 200, 100 }, "", "start", 200, { 96, 320, 320, 200 }, "below" },
        { "too tall for below: right, drawn smaller to show whole", { 100, 50, 200, 40 }, "below", "start", 900,
            { 320, 24, 320, 900 }, "right", 652.0 / 900 },
        { "too tall even drawn smaller: right, clamped to the window's height", { 100, 50, 200, 40 }, "below", "start",
            1000, { 320, 24, 320, 652 }, "right" },
        { "whole on no side: drawn smaller on the side it fits best", { 340, 300, 640, 100 }, "above", "start", 300,
            { 24, 296, 320, 300 }, "left", 296.0 / 320 },
        { "nothing fits: the larger of above and below, shortened", { 50, 150, 900, 420 }, "below", "start", 200,
            { 46, 24, 320, 106 }, "above" },
        { "nothing fits, below larger", { 50, 100, 900, 420 }, "above", "start", 200, { 46, 540, 320, 136 },
            "below" },
        { "right edge: clamped left of the margin", { 900, 300, 60, 40 }, "below", "start", 100,
            { 656, 360, 320, 100 }, "below" },
    };
    // One item serves for the whole table. Position, size, placement and alignment are set anew in
    // each pass, so nothing carries over from the case before.
    QQuickItem* target = item("target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->setPosition(c.target.topLeft());
        target->setSize(c.target.size());
        root->setProperty("placement", QString::fromLatin1(c.placement));
        root->setProperty("alignment", QString::fromLatin1(c.alignment));
        qml.settle();
        // Checked ahead of the card, because the card's place is worked out from this rectangle: a
        // wrong spotlight shows up here first and not only as a puzzling card position.
        EXPECT_EQ(spotlight(), QRectF(c.target).adjusted(-4, -4, 4, 4));
        const QVariantMap got = place(320, c.desired);
        EXPECT_EQ(got.value(u"side"_s).toString(), QString::fromLatin1(c.side));
        // The width is put in as 320 on both sides, so this compares x, y and height only.
        EXPECT_EQ(QRectF(got.value(u"x"_s).toDouble(), got.value(u"y"_s).toDouble(), 320,
                      got.value(u"height"_s).toDouble()),
            c.card);
        // For the wide target at 340, 300 the spotlight spans 336 to 984 and 296 to 404. Above and
        // below each leave 256 px for a card of 300, a scale of about 0.85; left leaves 336 - 16 -
        // 24 = 296 px for a width of 320, which is 0.925 and wins although the step asks for
        // above.
        EXPECT_DOUBLE_EQ(got.value(u"scale"_s).toDouble(), c.scale);
    }

    // The card item stands where placeCard puts it for its own height, and its
    // pointer sits on the edge facing the spotlight, under the spotlight's middle.
    target->setPosition(QPointF(300, 100));
    target->setSize(QSizeF(200, 40));
    root->setProperty("placement", u"below"_s);
    root->setProperty("alignment", u"start"_s);
    qml.settle();
    QQuickItem* card = part("guideCard");
    QQuickItem* pointer = part("guidePointer");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(pointer, nullptr);
    // Asks placeCard with the height the guide itself wants for its content, so the answer can be
    // compared with the real card item. The spotlight runs from 296 to 504 and ends at 144 down,
    // hence 296 and 144 + 16 = 160.
    const QVariantMap own = place(320, guide->property("desiredCardHeight").toDouble());
    EXPECT_EQ(card->position(), QPointF(own.value(u"x"_s).toDouble(), own.value(u"y"_s).toDouble()));
    EXPECT_EQ(card->position(), QPointF(296, 160));
    EXPECT_EQ(card->width(), 320);
    EXPECT_GT(card->height(), 100) << "header, one tile and the footer";
    // The pointer's coordinates are relative to the card, so a middle at 0 means that it straddles
    // the card's top edge.
    EXPECT_EQ(pointer->y() + pointer->height() / 2, 0);
    EXPECT_EQ(pointer->x() + pointer->width() / 2, 104) << "spotlight centre 400 minus card x 296";
    // Far to the left of the card the pointer keeps 32 px from the corner.
    target->setPosition(QPointF(30, 100));
    target->setSize(QSizeF(10, 40));
    qml.settle();
    // The spotlight now runs from 26 to 44 with its middle at 35, and the card starts at 26.
    // Unclamped, the pointer would stand at 9.
    EXPECT_EQ(pointer->x() + pointer->width() / 2, 32);
}

// The spotlight is built in a fixed order: join the targets, limit the height, pad by 4, then cut
// by clipping ancestors. The order shows in the clipped case: padding gives 246 to 454, and the
// parent's edge at 300 cuts that to a width of 54. Cutting first and padding afterwards would give
// 58.
TEST_F(BeginnerGuideTest, SpotlightJoinsLimitsClipsAndFallsBackForUnavailableTargets)
{
    struct Case {
        const char* name;
        const char* target;
        const char* secondary;
        const char* fallback;
        // Limits the height taken from the target's top, before padding: 20 gives 20 + 8 = 28.
        // Zero means no limit. With the fallback it is ignored, or a limit of 5 would give 13
        // where 38 is expected.
        int focusHeight;
        QRectF spotlight;
        // True whenever the step's own target is unavailable, even if there is no usable fallback
        // and the spotlight is empty.
        bool fallingBack;
    };
    const Case cases[] = {
        { "target alone", "target", nullptr, nullptr, 0, { 96, 46, 208, 48 }, false },
        { "top of the target only", "target", nullptr, nullptr, 20, { 96, 46, 208, 28 }, false },
        { "a limit above the height changes nothing", "target", nullptr, nullptr, 400, { 96, 46, 208, 48 }, false },
        { "joined with the second target", "target", "secondary", nullptr, 0, { 96, 46, 508, 308 }, false },
        { "an unavailable second target is left out", "target", "hidden", nullptr, 0, { 96, 46, 208, 48 }, false },
        { "cut by a clipping ancestor", "clipped", nullptr, nullptr, 0, { 246, 316, 54, 48 }, false },
        { "hidden ancestor: the fallback, without second target or limit", "hidden", "secondary", "fallback", 5,
            { 696, 6, 258, 38 }, true },
        { "ancestor without width", "flat", nullptr, "fallback", 0, { 696, 6, 258, 38 }, true },
        { "target in another window", "foreign", nullptr, "fallback", 0, { 696, 6, 258, 38 }, true },
        { "no target and no fallback: nothing", nullptr, nullptr, nullptr, 0, { 0, 0, 0, 0 }, true },
        { "unavailable fallback: nothing", "hidden", nullptr, "flat", 0, { 0, 0, 0, 0 }, true },
    };
    // Looked up once for the whole loop, unlike the hint, which has to be found again in each
    // pass.
    QQuickItem* outline = part("guideOutline");
    ASSERT_NE(outline, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns a missing name into a null object pointer, which the QML side receives as null. An
        // invalid QVariant would arrive as undefined instead.
        const auto pick = [&](const char* name) {
            return name ? QVariant::fromValue<QObject*>(item(name)) : QVariant::fromValue<QObject*>(nullptr);
        };
        root->setProperty("stepTarget", pick(c.target));
        root->setProperty("stepSecondary", pick(c.secondary));
        root->setProperty("stepFallback", pick(c.fallback));
        root->setProperty("focusHeight", c.focusHeight);
        // The step prefers right throughout, and its alignment stays at start. A card that ends up
        // below and end-aligned therefore shows that the fallback overrides both.
        root->setProperty("placement", u"right"_s);
        qml.settle();
        EXPECT_EQ(spotlight(), c.spotlight);
        EXPECT_EQ(guide->property("usingFallback").toBool(), c.fallingBack);
        // The step's body is made anew with its step.
        QQuickItem* hint = part("guideHint");
        ASSERT_NE(hint, nullptr);
        // The hint is tied to the fallback and not to the spotlight, so it also shows when nothing
        // at all can be lit.
        EXPECT_EQ(hint->isVisible(), c.fallingBack);
        EXPECT_EQ(outline->isVisible(), !c.spotlight.isEmpty());
        // Falling back, the card goes below the spotlight, end-aligned, whatever the step prefers.
        const QVariantMap got = place(320, 100);
        if (c.fallingBack) {
            EXPECT_EQ(got.value(u"side"_s).toString(), u"below"_s);
            // For the fallback the spotlight ends at 954, so x is 634. An empty spotlight ends at
            // 0, which gives -320 and is clamped to the margin at 24.
            const double endX = std::clamp(c.spotlight.right() - 320, 24.0, 656.0);
            EXPECT_EQ(got.value(u"x"_s).toDouble(), endX);
        } else {
            EXPECT_EQ(got.value(u"side"_s).toString(), u"right"_s);
        }
    }
}

// Moves and resizes the target while its step stays selected, so the spotlight has to track the
// item itself and not just the change of step.
TEST_F(BeginnerGuideTest, SpotlightFollowsItsTargetAndTheScrimLeavesOnlyTheHole)
{
    setTarget("target");
    QQuickItem* target = item("target");
    target->setX(400);
    qml.settle();
    EXPECT_EQ(spotlight(), QRectF(396, 46, 208, 48));
    target->setHeight(100);
    qml.settle();
    EXPECT_EQ(spotlight(), QRectF(396, 46, 208, 108));

    // A band that is not found gives an empty rectangle, so the comparison fails with a readable
    // message and no null pointer is followed.
    const auto rect = [&](const char* name) {
        QQuickItem* band = part(name);
        return band ? QRectF(band->position(), band->size()) : QRectF();
    };
    // The four bands meet at the hole without overlapping: top and bottom take the full width,
    // left and right only the hole's height. The hole ends at 396 + 208 = 604 across and 46 + 108
    // = 154 down, which leaves 396 px on the right and 546 px at the bottom.
    EXPECT_EQ(rect("guideScrimTop"), QRectF(0, 0, 1000, 46));
    EXPECT_EQ(rect("guideScrimLeft"), QRectF(0, 46, 396, 108));
    EXPECT_EQ(rect("guideScrimRight"), QRectF(604, 46, 396, 108));
    EXPECT_EQ(rect("guideScrimBottom"), QRectF(0, 154, 1000, 546));
    EXPECT_EQ(rect("guideOutline"), QRectF(396, 46, 208, 108));
}

TEST_F(BeginnerGuideTest, TakesEveryClickAndStepsForwardToTheEnd)
{
    setTarget("target");
    QQuickItem* target = item("target");
    // Inside the spotlight too, the target under the guide gets nothing.
    qml.click(target);
    // A double click is delivered as an event of its own kind, so a guide that stops only single
    // presses would still let this one through.
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, target->mapToScene(QPointF(10, 10)).toPoint());
    qml.settle();
    EXPECT_EQ(root->property("clicks").toInt(), 0);

    QQuickItem* previous = part("guidePreviousButton");
    QQuickItem* forward = part("guideForwardButton");
    QQuickItem* counter = part("guideCounter");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(forward->property("text").toString(), u"Next"_s);
    EXPECT_EQ(counter->property("text").toString(), u"1 / 2"_s);
    qml.click(forward);
    EXPECT_EQ(guide->property("selectedIndex").toInt(), 1);
    // With two sections, index 1 is the last, so the forward button changes its text and its next
    // click closes the guide.
    EXPECT_TRUE(guide->property("lastStep").toBool());
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(forward->property("text").toString(), u"Finish"_s);
    EXPECT_EQ(counter->property("text").toString(), u"2 / 2"_s);
    EXPECT_EQ(childItem(guide->property("contentItem").value<QQuickItem*>(), "guideTitle")->property("text").toString(),
        u"Second"_s);
    qml.click(forward);
    // Waits until the guide is no longer visible, so the count after it also covers clicks that
    // could have leaked through during closing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guide->property("visible").toBool(); }, 5000));
    EXPECT_EQ(root->property("clicks").toInt(), 0);

    // Opening again starts at the first step; Escape leaves it.
    QMetaObject::invokeMethod(guide, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
    EXPECT_EQ(guide->property("selectedIndex").toInt(), 0);
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guide->property("visible").toBool(); }, 5000));
    // Closed, the spotlight is nothing and clicks reach the window again.
    EXPECT_EQ(spotlight(), QRectF());
    // The counter check that follows also proves the earlier zeros: the MouseArea does count
    // clicks as soon as the guide is out of the way.
    qml.click(target);
    EXPECT_EQ(root->property("clicks").toInt(), 1);
}

namespace {

using SetupWizardTest = QmlTest;

} // namespace

// SetupWizardTest is just another name for QmlTest, so no guide is set up here. The wizard talks
// to a stub whose completeSetup() counts its calls and returns the saves flag, which lets the test
// choose between a failed and a successful save.
TEST_F(SetupWizardTest, ShowsItsWelcomeAndFinishesOnlyOnceTheMarkIsStored)
{
    qml.window().resize(1000, 700);
    QQuickItem* root = qml.create(R"(Item {
    width: 1000; height: 700
    property alias wizard: wizard
    property int finishedCount: 0
    QtObject {
        id: settings
        property bool saves: false
        property int calls: 0
        property string preferenceMigrationStatus: ""
        function completeSetup() { calls += 1; return saves }
    }
    property alias settings: settings
    SetupWizard { id: wizard; preferences: settings; preferencesModel: null; onFinished: finishedCount += 1 }
})");
    ASSERT_NE(root, nullptr);
    auto* wizard = root->property("wizard").value<QObject*>();
    auto* settings = root->property("settings").value<QObject*>();
    QMetaObject::invokeMethod(wizard, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
    qml.settle();

    // The search starts at the parent of the content item, the item for the dialog as a whole, so
    // that parts standing beside the content, and not inside it, can be found too.
    auto* dialogItem = wizard->property("contentItem").value<QQuickItem*>()->parentItem();
    ASSERT_NE(dialogItem, nullptr);
    QQuickItem* title = childItem(dialogItem, "dialogTitle");
    QQuickItem* text = childItem(dialogItem, "setupWelcomeText");
    QQuickItem* error = childItem(dialogItem, "setupSaveError");
    QQuickItem* next = childItem(dialogItem, "setupNext");
    QQuickItem* button = childItem(dialogItem, "setupSkip");
    ASSERT_TRUE(title && text && error && next && button);
    EXPECT_EQ(title->property("text").toString(), u"Welcome to Vorlane"_s);
    EXPECT_EQ(text->property("text").toString(),
        u"Set up appearance, layout, navigation and the editor. You can change these later in Preferences."_s);
    EXPECT_EQ(next->property("text").toString(), u"Next"_s);
    EXPECT_EQ(button->property("text").toString(), u"Skip"_s);
    EXPECT_TRUE(next->hasActiveFocus());
    EXPECT_FALSE(error->isVisible());
    // Laid out in the dialog: 660 × 360 in the middle, text above the button,
    // both inside the card.
    EXPECT_EQ(dialogItem->width(), 660);
    EXPECT_EQ(dialogItem->height(), 360);
    // Centred across the window: (1000 - 660) / 2 = 170.
    EXPECT_EQ(dialogItem->x(), 170);
    // The three rectangles are mapped to the scene first, because the items have different parents
    // and their own x and y could not be compared.
    const QRectF card(dialogItem->mapToScene(QPointF()), dialogItem->size());
    const QRectF textRect(text->mapToScene(QPointF()), text->size());
    const QRectF buttonRect(button->mapToScene(QPointF()), button->size());
    EXPECT_TRUE(card.contains(textRect)) << textRect.y() << " " << textRect.height();
    EXPECT_TRUE(card.contains(buttonRect));
    EXPECT_LT(textRect.bottom(), buttonRect.top());
    // A text collapsed to zero height could still pass the checks before this one.
    EXPECT_GT(textRect.height(), 0);

    // Escape does not close it; a failed save keeps it open with the message.
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(wizard->property("visible").toBool());
    // Skip also goes through completeSetup(). The stub returns false at this point, so the wizard
    // must stay open and must not emit finished.
    qml.click(button);
    EXPECT_EQ(settings->property("calls").toInt(), 1);
    EXPECT_TRUE(wizard->property("visible").toBool());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->property("text").toString(),
        u"Settings could not be saved. Check configuration directory permissions and try again."_s);
    EXPECT_EQ(root->property("finishedCount").toInt(), 0);

    // Saved: it closes and reports once; the next opening starts without the message.
    settings->setProperty("saves", true);
    qml.click(button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wizard->property("visible").toBool(); }, 5000));
    EXPECT_EQ(root->property("finishedCount").toInt(), 1);
    // Set while the wizard is closed, so the next opening has to pick up the new status and change
    // the welcome text, which was first shown with an empty status.
    settings->setProperty("preferenceMigrationStatus", u"imported"_s);
    QMetaObject::invokeMethod(wizard, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(text->property("text").toString().startsWith(u"Settings from the previous version are in place."_s));
}

// Steps whose tiles, columns and icon rows differ follow one another in any
// order: each shows its own tiles, laid out inside the card, and nothing
// of the step before (the grid's removed tiles once crashed its layout).
TEST_F(QmlTest, TheGuideWalksStepsOfOtherShapesBothWays)
{
    qml.window().resize(1000, 700);
    qml.settle();
    // The steps differ in what the layout depends on: four tiles with no columns given, one tile
    // with a row of icons, and three tiles in one column.
    QQuickItem* root = qml.create(R"(Item {
    width: 1000; height: 700
    property alias guide: guide
    Rectangle { id: target; x: 100; y: 50; width: 200; height: 40 }
    BeginnerGuideOverlay {
        id: guide
        sections: [
            { id: "four", title: "Four", target: target, placement: "below",
              features: [{ label: "Open", icon: "qrc:/Vorlane/UI/icons/folder-open.svg" },
                         { label: "Save", icon: "qrc:/Vorlane/UI/icons/save.svg" },
                         { label: "Undo", icon: "qrc:/Vorlane/UI/icons/undo.svg" },
                         { label: "Redo", icon: "qrc:/Vorlane/UI/icons/redo.svg" }] },
            { id: "icons", title: "Icons", target: target, placement: "right", columns: 1,
              icons: ["qrc:/Vorlane/UI/icons/file.svg", "qrc:/Vorlane/UI/icons/globe.svg"],
              features: [{ label: "Chart" }] },
            { id: "three", title: "Three", target: target, placement: "below", columns: 1,
              features: [{ sample: "1x", label: "Rate" }, { label: "Canvas" }, { label: "Detach" }] }
        ]
    }
})");
    ASSERT_NE(root, nullptr);
    QObject* guide = root->property("guide").value<QObject*>();
    ASSERT_NE(guide, nullptr);
    QMetaObject::invokeMethod(guide, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
    qml.settle();

    struct Shape {
        int tiles;
        int columns;
        bool icons;
    };
    // Indexed like the sections above. The first step names no columns and is expected to get two.
    const Shape shapes[] = { { 4, 2, false }, { 1, 1, true }, { 3, 1, false } };
    QObject* content = guide->property("contentItem").value<QObject*>();
    // Starting from step 0, this order makes each of the six possible changes between two
    // different steps at least once: 0-1, 1-2, 2-1, 1-0, 0-2, 2-0, and 0-1 again.
    for (int index : { 1, 2, 1, 0, 2, 0, 1 }) {
        SCOPED_TRACE(index);
        // Sets the index directly, since the buttons move one step at a time and could not jump
        // from 0 to 2.
        guide->setProperty("selectedIndex", index);
        qml.settle();
        // Looked up again after each change, because the step's body is rebuilt and older pointers
        // could dangle.
        QQuickItem* tiles = childItem(content, "guideTiles");
        QQuickItem* iconRow = childItem(content, "guideIconRow");
        QQuickItem* card = childItem(content, "guideCard");
        ASSERT_TRUE(tiles && iconRow && card);
        EXPECT_EQ(tiles->property("columns").toInt(), shapes[index].columns);
        EXPECT_EQ(iconRow->isVisible(), shapes[index].icons);
        QList<QQuickItem*> shown;
        for (QQuickItem* child : tiles->childItems()) {
            // Helper items without a size, such as a Repeater, are children of the grid as well
            // and must not be counted as tiles.
            if (child->isVisible() && child->width() > 0)
                shown.append(child);
        }
        // An exact count, so a tile left over from the step before fails here as surely as a
        // missing one.
        ASSERT_EQ(shown.size(), shapes[index].tiles);
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        for (QQuickItem* tile : shown) {
            const QRectF rect = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
            EXPECT_TRUE(cardRect.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                                 << rect.height();
        }
    }
}

// The tile grid has uniform cells: every tile, in every row, is as high as the
// tallest one, and the columns share the width evenly.
TEST_F(QmlTest, EveryGuideTileTakesTheTallestTilesHeight)
{
    qml.window().resize(1000, 700);
    qml.settle();
    // Made between frames, as the main view makes its guide.
    qml.incubateBetweenFrames();
    QQuickItem* root = qml.create(R"(Item {
    width: 1000; height: 700
    property alias loader: loader
    Rectangle { id: target; x: 100; y: 50; width: 200; height: 40 }
    DeferredLoader {
        id: loader
        sourceComponent: BeginnerGuideOverlay {
        sections: [
            { id: "tiles", title: "Tiles", target: target, placement: "below",
              features: [{ label: "Open" },
                         { label: "A long sentence that wraps over several lines in its narrow tile of the card" },
                         { label: "Undo" }, { label: "Redo" }, { label: "Three", span: 2 }] }
        ]
        }
    }
})");
    ASSERT_NE(root, nullptr);
    QObject* loader = root->property("loader").value<QObject*>();
    // With incubation between frames the loader may not have its item yet when create() returns,
    // so the guide is fetched only after this wait.
    ASSERT_TRUE(qml.waitUntil([&] { return loader->property("item").value<QObject*>() != nullptr; }, 5000));
    QObject* guide = loader->property("item").value<QObject*>();
    QMetaObject::invokeMethod(guide, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
    qml.settle();
    QQuickItem* tiles = childItem(guide->property("contentItem").value<QObject*>(), "guideTiles");
    ASSERT_NE(tiles, nullptr);
    QList<QQuickItem*> shown;
    for (QQuickItem* child : tiles->childItems()) {
        if (child->isVisible() && child->width() > 0)
            shown.append(child);
    }
    ASSERT_EQ(shown.size(), 5);
    double tallest = 0;
    // The implicit height is what a tile would take by itself; the height checked below is what
    // the grid gives it.
    for (QQuickItem* tile : shown)
        tallest = std::max(tallest, tile->implicitHeight());
    // Keeps the test meaningful: if the label did not wrap, tiles of equal height would pass
    // without any stretching.
    ASSERT_GT(tallest, shown[0]->implicitHeight()) << "the long label makes one tile taller";
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_DOUBLE_EQ(shown[i]->height(), tallest) << "tile " << i;
    }
    // Two columns of one width; rows 8 apart; the spanning tile fills its row.
    EXPECT_DOUBLE_EQ(shown[0]->width(), shown[1]->width());
    // Tiles 0 and 1 form the first row, 2 and 3 the second, and 4 spans the third. With a tallest
    // tile of 60 the rows would start at 0, 68 and 136, and the grid would be 3 * 60 + 2 * 8 = 196
    // high.
    EXPECT_DOUBLE_EQ(shown[2]->y(), shown[0]->y() + tallest + 8);
    EXPECT_DOUBLE_EQ(shown[4]->y(), shown[2]->y() + tallest + 8);
    EXPECT_DOUBLE_EQ(shown[4]->width(), shown[0]->width() * 2 + 8);
    EXPECT_DOUBLE_EQ(tiles->implicitHeight(), 3 * tallest + 2 * 8);

    // A window too short for the card: the body scrolls and says so with its
    // bar, which stands in the card's margin, clear of the tiles.
    QQuickItem* content = guide->property("contentItem").value<QQuickItem*>();
    QQuickItem* body = childItem(content, "guideBody");
    QQuickItem* card = childItem(content, "guideCard");
    QQuickItem* bar = childItem(content, "guideBodyScrollBar");
    ASSERT_TRUE(body && card && bar);
    // Being visible for a moment is allowed; only a bar that is both visible and set to stay
    // (policy 2) fails.
    EXPECT_FALSE(bar->isVisible() && bar->property("policy").toInt() == 2) << "everything fits: no bar for good";
    qml.window().resize(1000, 260);
    // The root has a fixed height of its own and does not follow the window, so it is shrunk as
    // well.
    root->setHeight(260);
    // A scroll bar's size is the visible share of the content, so a value below 1 means that the
    // body no longer fits.
    ASSERT_TRUE(qml.waitUntil([&] { return bar->property("size").toDouble() < 1; }, 3000));
    EXPECT_EQ(bar->property("policy").toInt(), 2) << "ScrollBar.AlwaysOn";
    EXPECT_TRUE(bar->isVisible());
    // An item can count as visible while its handle is fully transparent, so the handle's opacity
    // is checked too.
    EXPECT_GT(bar->property("contentItem").value<QQuickItem*>()->opacity(), 0);
    // Both rectangles are mapped into the card's own coordinates, where they can be held against
    // its width wherever the card stands.
    const QRectF barRect = bar->mapRectToItem(card, QRectF(0, 0, bar->width(), bar->height()));
    const QRectF bodyRect = body->mapRectToItem(card, QRectF(0, 0, body->width(), body->height()));
    EXPECT_GE(barRect.left(), bodyRect.right());
    EXPECT_LE(barRect.right(), card->width());
    EXPECT_DOUBLE_EQ(barRect.top(), bodyRect.top());
    EXPECT_DOUBLE_EQ(barRect.height(), bodyRect.height());
}
