/*
 * Pins how a Window and the Qt item behind it part ways, whichever goes first. bind_window_item
 * registers an item under a window, while plain assignment only sets the id, and several tests mix
 * the two to show where the registry and the id disagree. window_item answers for the window and
 * resolve_item for a bare pointer, so together they reveal what the registry still remembers.
 * Later tests check cursor, placement and monitor geometry through real items, then the invalidate
 * and context menu hooks, which are set by free functions and cleared again before their test
 * ends.
 */
#include "editor/platform/Window_registry.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Scintilla::Internal;

namespace {

QRect available_area()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the result is an empty rectangle, which the placement test refuses
    // up front because its expected values are derived from these edges.
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

TEST(WindowRegistry, AnItemDeletedFromOutsideLeavesAWindowOfItsOwn)
{
    // Handed an item (a call tip): its deletion unbinds the window.
    auto* tip = new QQuickItem();
    Window window;
    // The last argument is the ownership flag. With 0, deleting the item also clears the window's
    // id; the next test passes 1 and the id stays.
    bind_window_item(window, tip, 0);
    EXPECT_EQ(window_item(window), tip);
    EXPECT_EQ(resolve_item(tip), tip);
    delete tip;
    EXPECT_EQ(window.GetID(), nullptr);
    EXPECT_EQ(window_item(window), nullptr);
    window.Show(true); // nothing left to show
    // A window without an item reports this fixed 1000 by 1000 rectangle instead of failing.
    EXPECT_EQ(window.GetPosition(), PRectangle(0, 0, 1000, 1000));
}

TEST(WindowRegistry, AnOwnedItemDeletedFromOutsideIsRememberedUntilDestroy)
{
    auto* list = new QQuickItem();
    Window window;
    bind_window_item(window, list, 1);
    // Kept as a plain address for comparisons and lookups after the delete; the test must not
    // dereference it.
    QObject* const dead = list;
    delete list;
    EXPECT_EQ(window.GetID(), dead) << "the window still names the item";
    EXPECT_EQ(window_item(window), nullptr);
    // While the binding lasts, the registry knows this address is dead and resolves it to null.
    // Destroy drops that record, and an address the registry does not know resolves to itself,
    // which is why the same call returns the pointer further down.
    EXPECT_EQ(resolve_item(dead), nullptr);
    window.Destroy();
    EXPECT_EQ(window.GetID(), nullptr);
    EXPECT_EQ(resolve_item(dead), dead) << "the registry forgot it";
}

TEST(WindowRegistry, DestroyDeletesTheRegisteredItemOnce)
{
    for (int owned : { 0, 1 }) {
        SCOPED_TRACE(owned);
        // QPointer turns null when its object is destroyed, so the check after Destroy proves that
        // the item was deleted before the call returned, not at some later event loop pass.
        QPointer<QQuickItem> item = new QQuickItem();
        Window window;
        bind_window_item(window, item, owned);
        window.Destroy();
        EXPECT_TRUE(item.isNull());
        EXPECT_EQ(window.GetID(), nullptr);
        // The id is already null here, so a repeated Destroy has nothing to delete and must leave
        // the window empty.
        window.Destroy();
        EXPECT_EQ(window.GetID(), nullptr);
    }
}

TEST(WindowRegistry, ADestroyedWindowForgetsItsItemWithoutDeletingIt)
{
    // The item lives on the stack and has to survive the inner window: a Window going out of scope
    // drops its binding, whereas Destroy would delete the item.
    QQuickItem item;
    {
        Window window;
        bind_window_item(window, &item, 0);
    }
    EXPECT_EQ(resolve_item(&item), &item);
    // Rebinding the same item to a new window works after the old one is gone.
    Window other;
    bind_window_item(other, &item, 0);
    EXPECT_EQ(window_item(other), &item);
    other = nullptr;
}

// A bound window whose id is replaced by hand no longer reaches its item;
// cleared, its Destroy forgets the binding and leaves the item alive.
TEST(WindowRegistry, AWindowWhoseIdWasReplacedReachesNoItem)
{
    QPointer<QQuickItem> bound = new QQuickItem();
    QQuickItem stranger;
    Window window;
    bind_window_item(window, bound, 0);
    // Assignment changes the id alone; the registry still ties this window to the first item.
    // window_item sees that the two disagree and returns null rather than either item.
    window = &stranger;
    EXPECT_EQ(window_item(window), nullptr) << "bound to another item";
    window = nullptr;
    // With a null id there is nothing to delete, but the stale binding is removed all the same.
    // That makes the stranger reachable two lines below, although the identical assignment failed
    // before.
    window.Destroy();
    EXPECT_FALSE(bound.isNull()) << "Destroy without an id deletes nothing";
    EXPECT_EQ(resolve_item(bound), bound.data()) << "and the registry forgot the binding";
    window = &stranger;
    EXPECT_EQ(window_item(window), &stranger) << "an untracked item again";
    delete bound;
    EXPECT_EQ(window.GetID(), &stranger) << "the old item's end no longer reaches the window";

    // Binding to no item leaves the window empty.
    bind_window_item(window, nullptr, 0);
    EXPECT_EQ(window.GetID(), nullptr);
}

TEST(WindowRegistry, UntrackedItemsAreTheirOwnWindows)
{
    QQuickItem editor;
    editor.setSize(QSizeF(300, 200));
    Window window;
    window = &editor;
    EXPECT_EQ(window_item(window), &editor);
    EXPECT_EQ(window.GetPosition(), PRectangle(0, 0, 300, 200));
    window.Show(false);
    EXPECT_FALSE(editor.isVisible());
    // The editor is a stack object that was never bound, so Destroy may only clear the id;
    // deleting the item here would be an error.
    window.Destroy();
    EXPECT_EQ(window.GetID(), nullptr);
}

TEST(WindowRegistry, TheCursorIsSetOnlyWhenItChanges)
{
    QQuickItem item;
    Window window;
    window = &item;
    window.SetCursor(Window::Cursor::hand);
    EXPECT_EQ(item.cursor().shape(), Qt::PointingHandCursor);
    item.setCursor(Qt::CrossCursor);
    // The window compares the request with the cursor it set last, not with the item's present
    // one. The cross set directly on the item therefore survives a second request for the hand.
    window.SetCursor(Window::Cursor::hand);
    EXPECT_EQ(item.cursor().shape(), Qt::CrossCursor) << "the same cursor is not set twice";

    // Neighbouring entries ask for different cursors, and the first differs from the hand
    // requested above, so no request is skipped as a repeat. The reversed arrow falls back to the
    // ordinary arrow shape.
    const std::pair<Window::Cursor, Qt::CursorShape> cases[] = {
        { Window::Cursor::text, Qt::IBeamCursor },
        { Window::Cursor::up, Qt::UpArrowCursor },
        { Window::Cursor::wait, Qt::WaitCursor },
        { Window::Cursor::horizontal, Qt::SizeHorCursor },
        { Window::Cursor::vertical, Qt::SizeVerCursor },
        { Window::Cursor::reverseArrow, Qt::ArrowCursor },
        { Window::Cursor::arrow, Qt::ArrowCursor },
        { Window::Cursor::hand, Qt::PointingHandCursor },
    };
    for (const auto& [cursor, shape] : cases) {
        window.SetCursor(cursor);
        EXPECT_EQ(item.cursor().shape(), shape) << static_cast<int>(cursor);
    }
    window = nullptr;
}

TEST(WindowRegistry, PlacementStaysOnTheScreensAvailableArea)
{
    const QRect area = available_area();
    ASSERT_FALSE(area.isEmpty());
    QQuickWindow quick_window;
    quick_window.setGeometry(area.left(), area.top(), 400, 300);
    QQuickItem* content = quick_window.contentItem();
    auto* editor = new QQuickItem(content);
    editor->setPosition(QPointF(10, 20));
    editor->setSize(QSizeF(200, 100));
    // The list is a sibling of the editor, so its position is in the content item's coordinates
    // and has to be mapped through the content item to compare it with the screen.
    auto* list = new QQuickItem(content);

    Window editor_window;
    editor_window = editor;
    Window list_window;
    bind_window_item(list_window, list, 1);

    const QPointF origin = editor->mapToGlobal(QPointF(0, 0));
    // 100 pixels above the bottom, 300 high: moved up to end at the bottom.
    const double top = area.bottom() - 100 - origin.y();
    // With an area bottom of 599 and an editor origin at y = 20, top is 479. The request then
    // spans 499 to 799 on the screen and has to move up to start at 299.
    list_window.SetPositionRelative(PRectangle(5, top, 105, top + 300), &editor_window);
    QPointF global = content->mapToGlobal(list->position());
    // QRect::bottom() is top + height - 1, so the expected end lies one pixel short of the area's
    // outer edge. The right edge below follows the same rule.
    EXPECT_EQ(int(global.y()) + 300, area.bottom());
    EXPECT_EQ(int(global.x()), int(origin.x()) + 5);
    EXPECT_EQ(list->size(), QSizeF(100, 300));

    // Wider than the area: starts at its left.
    list_window.SetPositionRelative(PRectangle(50, 0, 50 + area.width() + 40, 10), &editor_window);
    global = content->mapToGlobal(list->position());
    EXPECT_EQ(int(global.x()), area.left());

    // Past the right edge: pulled back inside.
    list_window.SetPositionRelative(PRectangle(area.width(), 0, area.width() + 60, 10), &editor_window);
    global = content->mapToGlobal(list->position());
    EXPECT_EQ(int(global.x()) + 60, area.right());

    // Without the relative window nothing moves.
    const QPointF before = list->position();
    list_window.SetPositionRelative(PRectangle(0, 0, 5, 5), nullptr);
    EXPECT_EQ(list->position(), before);
    editor_window = nullptr;
}

TEST(WindowRegistry, MonitorRectangleIsRelativeToTheItem)
{
    const QRect area = available_area();
    QQuickWindow quick_window;
    quick_window.setGeometry(area.left() + 30, area.top() + 40, 400, 300);
    auto* editor = new QQuickItem(quick_window.contentItem());
    editor->setPosition(QPointF(7, 9));
    Window window;
    window = editor;
    const QPointF g = editor->mapToGlobal(QPointF(0, 0));
    const PRectangle monitor = window.GetMonitorRect(Point(1, 1));
    // The screen area is expressed in the item's own coordinates. If the window lands where it was
    // asked to, the editor sits 37 right of and 49 below the area's corner, giving a left of -37
    // and a top of -49.
    EXPECT_EQ(monitor.left, area.left() - int(g.x()));
    EXPECT_EQ(monitor.top, area.top() - int(g.y()));
    EXPECT_EQ(monitor.Width(), area.width());
    EXPECT_EQ(monitor.Height(), area.height());
    window = nullptr;

    Window none;
    EXPECT_TRUE(none.GetMonitorRect(Point(0, 0)).Empty());
}

TEST(WindowRegistry, InvalidationAsksTheHookFirst)
{
    // Static, so that the lambda can write to it without a capture.
    static QObject* asked = nullptr;
    set_invalidate_hook([](QObject* item) {
        asked = item;
        return true;
    });
    QQuickItem item;
    Window window;
    window = &item;
    window.InvalidateAll();
    EXPECT_EQ(asked, &item);
    set_invalidate_hook(nullptr);
    window = nullptr;
}

TEST(Menu, ShowHandsItsEntriesToTheHookAndEmptiesItself)
{
    static std::vector<Menu_entry> shown;
    static QPointF at;
    static QObject* target = nullptr;
    set_context_menu_hook([](QObject* item, const QPointF& point, const Menu_entries& entries) {
        target = item;
        at = point;
        // Copies the entries, because Show empties the menu afterwards and the checks below run
        // after that.
        shown = entries;
    });
    QQuickItem item;
    Window window;
    window = &item;
    Menu menu;
    menu.Show(Point(1, 1), window);
    EXPECT_EQ(target, nullptr) << "no list, nothing shown";

    menu.CreatePopUp();
    menu_entries(menu)->push_back({ QStringLiteral("Undo"), 10, false });
    menu_entries(menu)->push_back({ QString(), 0, true });
    // Fractional and negative coordinates must reach the hook unrounded.
    menu.Show(Point(10.9, -3.7), window);
    EXPECT_EQ(target, &item);
    EXPECT_EQ(at, QPointF(10.9, -3.7));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Undo"));
    EXPECT_EQ(shown[0].menu_id, 10);
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_EQ(menu.GetID(), nullptr);
    set_context_menu_hook(nullptr);
    window = nullptr;
}
