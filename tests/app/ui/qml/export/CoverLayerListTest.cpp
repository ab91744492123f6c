// The cover layer list inside the real cover page, over a stand-in session
// with the real layout model: the view order, the row texts, the keys, the
// drop rows of a drag, the context menu and the busy state.
#include "QmlHarness.h"
#include "support/PlacedItems.h"
#include "export/FakeCoverSession.h"
#include "support/QStringPrinting.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

using vorlane::cover_export::CoverLayer;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::FakeCoverSession;
using vorlane::test::QmlHarness;

using namespace Qt::StringLiterals;

namespace {

// Each test drives the real page and then checks it from both sides: what the list shows, read
// through QML properties and object names, and what the session recorded or now holds. Tests
// change the session or the window, call settle, and only then read, so that bindings and rows
// have caught up.
class CoverLayerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Card z 0, then a text (z 1) and an image (z 2) on top.
        text = session.model().addTextLayer(u"Hello\n\tworld  again"_s);
        image = session.model().addImageLayer(u"C:\\covers\\logo.png"_s);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use text, image, page and list without null checks.
        ASSERT_TRUE(text && image);
        // The name has to be in the context before the page is created, because the page's
        // coverSession binding looks up fakeSession while it is being built.
        qml.engine().rootContext()->setContextProperty(u"fakeSession"_s, &session);
        page = qml.create("CoverExportPage { width: 1228; height: 700; coverSession: fakeSession }");
        ASSERT_NE(page, nullptr);
        list = childItem(page, "coverLayerList");
        ASSERT_NE(list, nullptr);
        qml.settle();
    }
    void TearDown() override
    {
        // A QML warning collected during a test fails it even when its own expectations hold, so a
        // broken binding cannot pass unnoticed.
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // Reads the order from the list's orderedLayers property, not from the positions of the row
    // items, first entry first.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const QVariant& layer : list->property("orderedLayers").toList())
            keys << layer.value<QObject*>()->property("key").toString();
        return keys;
    }
    QQuickItem* row(const QString& key) const
    {
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid for the whole childItem call.
        return childItem(list, ("coverLayerRow_" + key.toUtf8()).constData());
    }
    // Gives the text only if the item is visible. A missing item, a hidden one and an empty text
    // all come back as an empty string, so an expected empty string means "nothing shown",
    // whichever the cause.
    QString rowText(const QString& key, const char* name) const
    {
        QQuickItem* found = childItem(row(key), name);
        return found && found->isVisible() ? found->property("text").toString() : QString();
    }
    int dropIndex(double y)
    {
        // A QML function with untyped parameters is invoked with QVariant for both its argument
        // and its result, hence the wrapped point. The x is the middle of the list, so only y
        // decides the outcome.
        QVariant result;
        QMetaObject::invokeMethod(list, "dropIndex", Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, QVariant::fromValue(QPointF(list->width() / 2, y))));
        return result.toInt();
    }
    // Goes through the session and not through the list, so it emits no layerSelected. The key
    // test relies on this: its spy is already listening when it calls select.
    void select(const QString& key)
    {
        session.selectLayerKey(key);
        qml.settle();
    }
    // A left-button drag of a row's content to a point in the list.
    void drag(const QString& key, double toListY)
    {
        QQuickItem* from = row(key);
        const QPoint start = from->mapToScene(QPointF(60, from->height() / 2)).toPoint();
        const QPoint end = list->mapToScene(QPointF(60, toListY)).toPoint();
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
        // The pointer travels in ten small moves so that the list sees a drag and not a jump. Step
        // 10 lands exactly on end: from y 89 to y 75, step 5 is at 82 and step 10 at 75.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&qml.window(), start + (end - start) * step / 10, 5);
        qml.settle();
        // Both values must be read before the release, which puts dropRow back to -1 and empties
        // draggedKey.
        dropRowDuringDrag = list->property("dropRow").toInt();
        draggedDuringDrag = list->property("draggedKey").toString();
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
        qml.settle();
    }

    // Members are destroyed in reverse order, so the session goes before the harness. TearDown has
    // read the warnings by then.
    QmlHarness qml { QSize(1228, 700) };
    FakeCoverSession session;
    // Both layers come from the session's model; the fixture keeps the pointers and never deletes
    // them.
    CoverLayer* text = nullptr;
    CoverLayer* image = nullptr;
    QQuickItem* page = nullptr;
    QQuickItem* list = nullptr;
    // Differs from the list's idle value of -1, so a value of -2 shows that no drag has run yet.
    int dropRowDuringDrag = -2;
    QString draggedDuringDrag;
};

TEST_F(CoverLayerListTest, RowsAreFrontMostFirstAndFollowTheStacking)
{
    EXPECT_EQ(shownKeys(), (QStringList { image->key(), text->key(), u"card"_s }));
    // No test step selects the card: it is active from the start, and with the lowest z it takes
    // the last of the three rows.
    EXPECT_EQ(list->property("currentIndex").toInt(), 2) << "the card is active";

    // Move up on the bottom row swaps the last two rows.
    qml.click(childItem(page, "coverMoveUpButton"));
    qml.settle();
    EXPECT_EQ(shownKeys(), (QStringList { image->key(), u"card"_s, text->key() }));
    EXPECT_EQ(list->property("currentIndex").toInt(), 1) << "the current row follows the active layer";

    // Equal z keeps the stored order.
    text->setZ(5);
    // The tie reverses the two: the image was above the text until now, but the text was added
    // first and so comes first at z 5.
    image->setZ(5);
    qml.settle();
    EXPECT_EQ(shownKeys(), (QStringList { text->key(), image->key(), u"card"_s }));
}

// Move down takes the active layer one row lower each time, and no lower than the bottom.
TEST_F(CoverLayerListTest, MoveDownLowersTheActiveLayerOneRow)
{
    select(image->key());
    // The expected order after each click, starting from image, text, card. The third entry
    // repeats the second because the image is already at the bottom.
    const QStringList after[] = {
        { text->key(), image->key(), u"card"_s },
        { text->key(), u"card"_s, image->key() },
        { text->key(), u"card"_s, image->key() },
    };
    for (const QStringList& expected : after) {
        qml.click(childItem(page, "coverMoveDownButton"));
        qml.settle();
        EXPECT_EQ(shownKeys(), expected);
        EXPECT_EQ(list->property("currentIndex").toInt(), expected.indexOf(image->key()));
    }
    // The third click still reaches the session although it changes nothing, so the button does
    // not hold back a move at the bottom.
    EXPECT_EQ(session.callsOf(u"lowerActiveLayer"_s).size(), 3);
    EXPECT_EQ(session.activeLayerKey(), image->key());
}

TEST_F(CoverLayerListTest, RowTextsByKind)
{
    EXPECT_EQ(rowText(image->key(), "layerName"), u"Image"_s);
    // The path set in SetUp uses backslashes and the next one forward slashes; the file name must
    // be cut out of either form.
    EXPECT_EQ(rowText(image->key(), "layerDetail"), u"logo.png"_s);
    image->setImagePath(u"/covers/logo.png"_s);
    qml.settle();
    EXPECT_EQ(rowText(image->key(), "layerDetail"), u"logo.png"_s);
    // Each run of whitespace shrinks to one space: the newline with its tab, and the double space
    // before "again".
    EXPECT_EQ(rowText(text->key(), "layerDetail"), u"Hello world again"_s);
    EXPECT_EQ(rowText(u"card"_s, "layerName"), u"Difficulty card"_s);
    EXPECT_EQ(rowText(u"card"_s, "layerDetail"), QString()) << "the card has no detail";

    // 0.456 is 45.6 percent, which must round to 46; cutting off the fraction would give 45.
    text->setOpacity(0.456);
    qml.settle();
    EXPECT_EQ(rowText(text->key(), "layerState"), u"46%"_s);
    QQuickItem* thumbnail = childItem(row(text->key()), "thumbnail");
    // The layer's own opacity does not dim the thumbnail. Only hiding the layer does, which is
    // checked next.
    EXPECT_DOUBLE_EQ(thumbnail->opacity(), 1.0);
    text->setVisible(false);
    qml.settle();
    // "Hidden" takes the place of the percentage, although the opacity is still 0.456.
    EXPECT_EQ(rowText(text->key(), "layerState"), u"Hidden"_s);
    EXPECT_DOUBLE_EQ(thumbnail->opacity(), 0.45);
    // The tooltip names what a click would do, not the present state.
    EXPECT_EQ(childItem(row(text->key()), "layerVisibleButton")->property("tooltip").toString(), u"Show"_s);

    CoverLayer* frame = session.model().addChartFrameLayer(2.0);
    qml.settle();
    EXPECT_EQ(rowText(frame->key(), "layerDetail"), u"2.00 s"_s);
    EXPECT_EQ(rowText(frame->key(), "layerName"), u"Chart frame"_s);

    // Thumbnails texture the composer's own items, at most 32 units.
    for (const QString& key : { image->key(), text->key(), frame->key(), u"card"_s }) {
        QQuickItem* shown = childItem(row(key), "thumbnail");
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown->property("sourceItem").value<QQuickItem*>(), nullptr) << key.toStdString();
        EXPECT_LE(shown->width(), 32.0);
        EXPECT_LE(shown->height(), 32.0);
        // Together with the two limits above, this means the longer side is exactly 32: a source
        // twice as wide as it is high would show as 32 by 16.
        EXPECT_TRUE(shown->width() == 32.0 || shown->height() == 32.0) << "it fills the frame in one direction";
    }
}

// A row's eye and lock buttons act on that row's layer, not the active one,
// with the negation of what the row shows; their icons follow.
TEST_F(CoverLayerListTest, TheRowButtonsToggleTheirLayerAndShowItsState)
{
    // The buttons are clicked on the text's row while the card is active, so a command sent to the
    // active layer would be told apart from one sent to the row's layer.
    ASSERT_EQ(session.activeLayerKey(), u"card"_s);
    const QString key = text->key();
    // Entry 0 belongs to the first click and entry 1 to the second. The text starts visible and
    // unlocked, so the first click sends false for visibility but true for the lock. The icon is
    // the one shown after that click.
    const struct {
        const char* button;
        const char* call;
        const char* states[2];
        const char* icons[2];
    } cases[] = {
        { "layerVisibleButton", "setLayerVisible", { "false", "true" }, { "eye-off.svg", "eye.svg" } },
        { "layerLockButton", "setLayerLocked", { "true", "false" }, { "lock.svg", "lock-open.svg" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Grows by one call per click, because callsOf returns all calls of that name so far; this
        // also catches a click that calls twice.
        QStringList expected;
        for (int click = 0; click < 2; ++click) {
            QQuickItem* button = childItem(row(key), c.button);
            ASSERT_NE(button, nullptr);
            qml.click(button);
            qml.settle();
            expected << u"%1(\"%2\", %3)"_s.arg(QLatin1String(c.call), key, QLatin1String(c.states[click]));
            EXPECT_EQ(session.callsOf(QLatin1String(c.call)), expected);
            EXPECT_TRUE(button->property("iconSource").toUrl().toString().endsWith(QLatin1String(c.icons[click])))
                << button->property("iconSource").toUrl().toString().toStdString();
        }
    }
    // Two clicks on each button bring the text back to its starting state, and the image must
    // never have changed.
    EXPECT_TRUE(text->visible());
    EXPECT_FALSE(text->locked());
    EXPECT_TRUE(image->visible() && !image->locked());
}

TEST_F(CoverLayerListTest, KeysActOnTheCurrentRowWithoutModifiers)
{
    QSignalSpy picks(list, SIGNAL(layerSelected(QString)));
    select(image->key());
    // Key events go to the item with active focus, so the list needs it before the first key.
    list->forceActiveFocus();

    qml.key(Qt::Key_Up);
    // Up on the first row still emits, with the same key. The check is fatal because last() needs
    // at least one recorded signal.
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.last().at(0).toString(), image->key()) << "Up on the first row keeps it";
    qml.key(Qt::Key_Down);
    EXPECT_EQ(picks.last().at(0).toString(), text->key());
    EXPECT_EQ(session.activeLayerKey(), text->key());
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Down);
    // One signal from Up and three from Down: to the text, to the card, and the card once more.
    EXPECT_EQ(picks.count(), 4);
    EXPECT_EQ(picks.last().at(0).toString(), u"card"_s) << "Down on the last row keeps it";

    select(text->key());
    // Each of these keys has an effect when pressed alone, as shown further down, but with a
    // modifier it must leave the layer as it was.
    qml.key(Qt::Key_V, Qt::ControlModifier);
    qml.key(Qt::Key_Delete, Qt::ShiftModifier);
    qml.key(Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(text->visible());
    EXPECT_FALSE(text->locked());
    EXPECT_EQ(int(session.callsOf(u"removeActiveLayer"_s).size()), 0);

    qml.key(Qt::Key_V);
    EXPECT_FALSE(text->visible());
    qml.key(Qt::Key_L);
    EXPECT_TRUE(text->locked());
    qml.key(Qt::Key_Delete);
    qml.key(Qt::Key_Backspace);
    // Delete and Backspace both ask for removal. The text layer is still there afterwards, as the
    // busy checks read it and its row.
    EXPECT_EQ(int(session.callsOf(u"removeActiveLayer"_s).size()), 2);

    // Busy: keys and buttons are off, a click still selects.
    session.setBusy(true);
    qml.settle();
    qml.key(Qt::Key_V);
    // The text was hidden by the earlier V, so a V that got through would make it visible again.
    EXPECT_FALSE(text->visible());
    EXPECT_FALSE(childItem(row(text->key()), "layerVisibleButton")->isEnabled());
    EXPECT_FALSE(childItem(row(text->key()), "layerLockButton")->isEnabled());
    qml.click(row(u"card"_s), QPointF(60, 20));
    EXPECT_EQ(session.activeLayerKey(), u"card"_s);
}

TEST_F(CoverLayerListTest, DropIndexByPoint)
{
    QQuickItem* first = row(image->key());
    const double rowHeight = first->height();
    const double pitch = rowHeight + 2;
    // The fixed offsets in the table depend on this height: the middle of a row is at 29, so 10
    // falls in the upper half and 50 in the lower.
    ASSERT_DOUBLE_EQ(rowHeight, 58);
    struct Case {
        const char* where;
        double y;
        int expected;
    };
    // The result is the gap to insert at, from 0 to the row count. With a pitch of 60, y 170 is 50
    // into row 2 and gives 3. A point on no row counts as the end, so y 59, in the gap between
    // rows 0 and 1, also gives 3, while a point above the top gives 0.
    const Case cases[] = {
        { "upper half of row 0", 10, 0 },
        { "lower half of row 0", 50, 1 },
        { "upper half of row 2", 2 * pitch + 10, 2 },
        { "lower half of the last row", 2 * pitch + 50, 3 },
        { "below the rows", 3 * pitch + 40, 3 },
        { "between rows 0 and 1", rowHeight + 1, 3 },
        { "above the top", -5, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropIndex(c.y), c.expected) << c.where;
}

TEST_F(CoverLayerListTest, DraggingMovesTheLayerWhereTheIndicatorShows)
{
    const QStringList before = shownKeys();
    const double pitch = row(image->key())->height() + 2;

    // Onto its own row, and onto the index just after it: nothing changes.
    drag(text->key(), pitch + 15);
    EXPECT_EQ(draggedDuringDrag, text->key());
    // The drop point is y 75, which is 15 into row 1 and so in its upper half: the gap before the
    // text itself.
    EXPECT_EQ(dropRowDuringDrag, 1);
    EXPECT_EQ(shownKeys(), before);
    drag(text->key(), pitch + 45);
    // Now y 105 is 45 into the same row, its lower half. Gap 2 is just after the text, so the
    // order stays as it was.
    EXPECT_EQ(dropRowDuringDrag, 2);
    EXPECT_EQ(shownKeys(), before);
    EXPECT_EQ(list->property("draggedKey").toString(), QString());
    EXPECT_EQ(list->property("dropRow").toInt(), -1);

    // The card to the top; its indicator was on the first row's top edge.
    drag(u"card"_s, 5);
    EXPECT_EQ(dropRowDuringDrag, 0);
    EXPECT_EQ(shownKeys(), (QStringList { u"card"_s, image->key(), text->key() }));
    // The two drops that changed nothing are sent as well. The index is the gap counted in the
    // order before the move, with the dragged row still in place.
    EXPECT_EQ(session.callsOf(u"moveLayer"_s),
        (QStringList { u"moveLayer(\"%1\", 1)"_s.arg(text->key()), u"moveLayer(\"%1\", 2)"_s.arg(text->key()),
            u"moveLayer(\"card\", 0)"_s }));
    EXPECT_EQ(session.activeLayerKey(), u"card"_s) << "a drag selects its row";

    // Below the last row the indicator sits on the last row's bottom edge.
    QQuickItem* cardRow = row(u"card"_s);
    const QPoint start = cardRow->mapToScene(QPointF(60, 29)).toPoint();
    const QPoint end = list->mapToScene(QPointF(60, 3 * pitch + 20)).toPoint();
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(&qml.window(), start + (end - start) * step / 10, 5);
    qml.settle();
    EXPECT_EQ(list->property("dropRow").toInt(), 3);
    // Gap 3 has no row of its own, so the last row, now the text's, shows the line at its lower
    // edge: 58 - 2 = 56.
    QQuickItem* lastIndicator = childItem(row(text->key()), "dropIndicator");
    EXPECT_TRUE(lastIndicator->isVisible());
    EXPECT_DOUBLE_EQ(lastIndicator->y(), row(text->key())->height() - 2);
    EXPECT_FALSE(childItem(cardRow, "dropIndicator")->isVisible());
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
    qml.settle();
    EXPECT_EQ(shownKeys(), (QStringList { image->key(), text->key(), u"card"_s }));
}

// Each row of the context menu makes its own call, once, on the layer the
// right click selected.
TEST_F(CoverLayerListTest, EachContextMenuRowRunsItsOwnCommand)
{
    QObject* menu = childObject(list, "coverLayerContextMenu");
    ASSERT_NE(menu, nullptr);
    // The cases share one session, so their order matters: "Unlock" is offered only because the
    // case before it locked the text.
    const struct {
        const char* row;
        const char* text;
        const char* call;
    } cases[] = {
        { "coverLayerMenuLock", "Lock", "setActiveLayerLocked(true)" },
        { "coverLayerMenuLock", "Unlock", "setActiveLayerLocked(false)" },
        { "coverLayerMenuMoveUp", "Move up", "raiseActiveLayer()" },
        { "coverLayerMenuMoveDown", "Move down", "lowerActiveLayer()" },
        { "coverLayerMenuFront", "Bring to Front", "bringActiveLayerToFront()" },
        { "coverLayerMenuBack", "Send to Back", "sendActiveLayerToBack()" },
        { "coverLayerMenuDuplicate", "Duplicate layer", "duplicateActiveLayer()" },
        { "coverLayerMenuDelete", "Delete layer", "removeActiveLayer()" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Going back to the card each time makes the right click responsible for selecting the
        // text again.
        select(u"card"_s);
        QQuickItem* textRow = row(text->key());
        qml.click(textRow, QPointF(60, textRow->height() / 2), Qt::RightButton);
        ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
        ASSERT_EQ(session.activeLayerKey(), text->key());
        QQuickItem* entry = vorlane::test::popupPart(menu, c.row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->property("text").toString(), QLatin1String(c.text));
        // Drops the calls made by selecting and opening, so the comparison below sees only what
        // the menu entry does, and fails on an additional call.
        session.clearCalls();
        qml.click(entry);
        // The menu has to be gone before the next round clicks on a row.
        ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
        EXPECT_EQ(session.calls(), QStringList { QLatin1String(c.call) });
    }
}

TEST_F(CoverLayerListTest, ARightClickSelectsBeforeTheMenuActs)
{
    ASSERT_EQ(session.activeLayerKey(), u"card"_s);
    QQuickItem* textRow = row(text->key());
    qml.click(textRow, QPointF(60, textRow->height() / 2), Qt::RightButton);
    QObject* menu = childObject(list, "coverLayerContextMenu");
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(session.activeLayerKey(), text->key());
    QQuickItem* content = menu->property("contentItem").value<QQuickItem*>();
    QQuickItem* hide = vorlane::test::popupPart(menu, "coverLayerMenuVisible");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->property("text").toString(), u"Hide"_s);
    EXPECT_TRUE(childItem(content, "coverLayerMenuDuplicate")->isEnabled());
    qml.click(hide);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_FALSE(text->visible());
    EXPECT_EQ(int(session.callsOf(u"setActiveLayerVisible"_s).size()), 1);

    // For the card, duplicate and delete are off.
    QQuickItem* cardRow = row(u"card"_s);
    qml.click(cardRow, QPointF(60, cardRow->height() / 2), Qt::RightButton);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_FALSE(childItem(content, "coverLayerMenuDuplicate")->isEnabled());
    EXPECT_FALSE(childItem(content, "coverLayerMenuDelete")->isEnabled());
    // Escape closes the menu without running a command, but the right click has already made the
    // card active.
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));

    // No right click while busy.
    session.setBusy(true);
    qml.settle();
    qml.click(textRow, QPointF(60, textRow->height() / 2), Qt::RightButton);
    // There is no change to wait for when the menu should stay shut, so this only gives a wrongly
    // opened one time to appear.
    qml.settle(100);
    EXPECT_FALSE(menu->property("visible").toBool());
    // Still the card from the previous right click: while busy, a right click on the text does not
    // select it either.
    EXPECT_EQ(session.activeLayerKey(), u"card"_s);
}

} // namespace
