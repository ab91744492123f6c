/*
 * Keeps the core's Window objects and the Qt items behind them in step through two hash tables,
 * one keyed by item and one by window. Binding fills both; a dying item reaches its window through
 * a destroyed connection, and a dying window unlinks itself from the item's entry. Geometry,
 * visibility, cursor and repaint calls look the item up first and return or fall back when there
 * is none. Menus are heap-allocated entry lists that are passed to an installed hook and then
 * freed.
 */
#include "editor/platform/Window_registry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>

namespace Scintilla::Internal {

namespace {

// The table key is the raw item address, which still works for lookup while the item is being
// destroyed, when the guarded pointer is already null. The owner becomes null if the window goes
// first.
struct Item_entry {
    QPointer<QObject> item;
    Window* owner = nullptr;
    int owned = 0;
    QMetaObject::Connection watch;
};

// Both tables are used from the editor items' thread only.
QHash<QObject*, Item_entry>& item_table()
{
    static QHash<QObject*, Item_entry> table;
    return table;
}

QHash<const Window*, QObject*>& window_table()
{
    static QHash<const Window*, QObject*> table;
    return table;
}

Context_menu_hook context_menu_hook = nullptr;
Invalidate_hook invalidate_hook = nullptr;

void remove_item_entry(QObject* key)
{
    auto it = item_table().find(key);
    if (it == item_table().end())
        return;
    // Cutting the connection before the entry goes keeps a later destruction of the item from
    // acting on a binding that has ended.
    QObject::disconnect(it->watch);
    item_table().erase(it);
}

void on_item_destroyed(QObject* object)
{
    // This runs inside the QObject destructor, when the derived parts of the item are already
    // gone, so the pointer serves only as a key and for comparison.
    auto it = item_table().find(object);
    if (it == item_table().end())
        return;
    if (it->owned == 0) {
        Window* owner = it->owner;
        // The window may have been given another id since it was bound, so it is reset only while
        // it still names this object.
        if (owner && owner->GetID() == object) {
            window_table().remove(owner);
            *owner = nullptr;
        }
        remove_item_entry(object);
        return;
    }
    // A list item: only the guard goes; the window keeps naming the dead item
    // until its Destroy or the next Create cleans up.
    it->item.clear();
}

QQuickItem* quick_item(const Window& window)
{
    return qobject_cast<QQuickItem*>(window_item(window));
}

QScreen* screen_at_or_primary(const QPoint& point)
{
    // A point can lie on no screen, for example in a gap between monitors. The primary screen then
    // stands in, and even that is null when no screen exists, so callers test the result.
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

Qt::CursorShape cursor_shape(Window::Cursor cursor)
{
    switch (cursor) {
    case Window::Cursor::text:
        return Qt::IBeamCursor;
    case Window::Cursor::up:
        return Qt::UpArrowCursor;
    case Window::Cursor::wait:
        return Qt::WaitCursor;
    case Window::Cursor::horizontal:
        return Qt::SizeHorCursor;
    case Window::Cursor::vertical:
        return Qt::SizeVerCursor;
    case Window::Cursor::hand:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

void bind_window_item(Window& window, QObject* item, int owned)
{
    // Destroy comes first because it finds the previous item through the window's id, which is
    // overwritten below. A null item therefore just clears the window.
    window.Destroy();
    if (!item)
        return;
    window = item;
    // An entry left from an earlier binding of this address is dropped with its connection, so the
    // handler is connected once per binding.
    remove_item_entry(item);
    Item_entry entry;
    entry.item = item;
    entry.owner = &window;
    entry.owned = owned;
    // A direct connection runs the handler during the destruction itself, before a new object can
    // take the same address.
    entry.watch = QObject::connect(item, &QObject::destroyed, item, on_item_destroyed, Qt::DirectConnection);
    item_table().insert(item, entry);
    window_table().insert(&window, item);
}

QObject* window_item(const Window& window)
{
    auto* wid = static_cast<QObject*>(window.GetID());
    if (!wid)
        return nullptr;
    // An entry owned by this window gives the guarded pointer, which is null once the item has
    // died. Without one, an id that differs from the window's recorded binding gives null, and an
    // id that was never bound is returned as it stands.
    const auto it = item_table().constFind(wid);
    if (it != item_table().constEnd() && it->owner == &window)
        return it->item.data();
    const auto bound = window_table().constFind(&window);
    if (bound != window_table().constEnd() && bound.value() != wid)
        return nullptr;
    return wid;
}

QObject* resolve_item(QObject* item)
{
    if (!item)
        return nullptr;
    const auto it = item_table().constFind(item);
    if (it == item_table().constEnd())
        return item;
    return it->item.data();
}

Menu_entries* menu_entries(const Menu& menu)
{
    return static_cast<Menu_entries*>(menu.GetID());
}

void set_context_menu_hook(Context_menu_hook hook)
{
    context_menu_hook = hook;
}

void set_invalidate_hook(Invalidate_hook hook)
{
    invalidate_hook = hook;
}

Window::~Window() noexcept
{
    // Only the links are removed and the item itself is not deleted. Clearing the owner keeps the
    // destroyed handler from reaching a window that no longer exists.
    const auto bound = window_table().find(this);
    if (bound == window_table().end())
        return;
    QObject* item = bound.value();
    window_table().erase(bound);
    auto it = item_table().find(item);
    if (it != item_table().end() && it->owner == this)
        it->owner = nullptr;
}

void Window::Destroy() noexcept
{
    auto* object = static_cast<QObject*>(wid);
    if (!object) {
        // The id can be null while a binding is still recorded, so both tables are cleared here as
        // well.
        const auto bound = window_table().find(this);
        if (bound != window_table().end()) {
            auto it = item_table().find(bound.value());
            if (it != item_table().end() && it->owner == this)
                it->owner = nullptr;
            window_table().erase(bound);
        }
        return;
    }
    auto it = item_table().find(object);
    if (it != item_table().end() && it->owner == this) {
        // The guarded pointer is copied because erasing the entry invalidates the iterator. Links,
        // id and connection are all gone before the delete, so destruction of the item does not
        // call back into this window; for an item already dead the delete gets null and does
        // nothing.
        QPointer<QObject> guarded = it->item;
        window_table().remove(this);
        it->owner = nullptr;
        wid = nullptr;
        cursorLast = Cursor::invalid;
        remove_item_entry(object);
        delete guarded.data();
        return;
    }
    // An id not tracked for this window is only forgotten, not deleted. Resetting the last cursor
    // lets the next SetCursor reach a new item even if the shape is the same.
    window_table().remove(this);
    wid = nullptr;
    cursorLast = Cursor::invalid;
}

PRectangle Window::GetPosition() const
{
    if (const QQuickItem* item = quick_item(*this))
        return PRectangle(0, 0, item->width(), item->height());
    return PRectangle(0, 0, 1000, 1000);
}

void Window::SetPosition(PRectangle rc)
{
    SetPositionRelative(rc, nullptr);
}

void Window::SetPositionRelative(PRectangle rc, const Window* relativeTo)
{
    QQuickItem* item = quick_item(*this);
    QQuickItem* relative = relativeTo ? quick_item(*relativeTo) : nullptr;
    // Without an item to move and a live reference item there is no origin to measure from, so the
    // position stays unchanged.
    if (!item || !relative)
        return;
    const QPointF origin = relative->mapToGlobal(QPointF(0, 0));
    int x = static_cast<int>(static_cast<int>(origin.x()) + rc.left);
    int y = static_cast<int>(static_cast<int>(origin.y()) + rc.top);
    const int w = static_cast<int>(rc.right - rc.left);
    const int h = static_cast<int>(rc.bottom - rc.top);
    QScreen* screen = screen_at_or_primary(QPoint(x, y));
    const QRect bound = screen ? screen->availableGeometry() : QRect();
    // Keeps the item inside the available screen area. QRect::right() is left + width - 1, so on a
    // 1920 wide screen at 0 an item 200 wide at x = 1800 ends at 2000, past 1919, and moves to
    // 1719. One wider than the screen starts at its left edge.
    x = std::max(x, bound.left());
    if (bound.width() < w)
        x = bound.left();
    else if (x + w > bound.right())
        x = bound.right() - w;
    if (y + h > bound.bottom())
        y = bound.bottom() - h;
    // The top limit is applied last so that it wins: an item taller than the screen runs off the
    // bottom, not the top.
    y = std::max(y, bound.top());
    QPointF position(x, y);
    // An item's position is relative to its parent, while the clamping above worked in global
    // coordinates.
    if (QQuickItem* parent = item->parentItem())
        position = parent->mapFromGlobal(position);
    item->setPosition(position);
    item->setSize(QSizeF(w, h));
}

PRectangle Window::GetClientPosition() const
{
    return GetPosition();
}

void Window::Show(bool show)
{
    if (QQuickItem* item = quick_item(*this))
        item->setVisible(show);
}

void Window::InvalidateAll()
{
    QObject* object = window_item(*this);
    if (!object)
        return;
    // A hook that returns true has taken over the request, so the generic polish and update are
    // skipped.
    if (invalidate_hook && invalidate_hook(object))
        return;
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        item->polish();
        item->update();
    }
}

void Window::InvalidateRectangle(PRectangle)
{
    InvalidateAll();
}

void Window::SetCursor(Cursor curs)
{
    QQuickItem* item = quick_item(*this);
    if (!item)
        return;
    // Repeated requests for the same shape stop here. The shape is recorded only after an item
    // took it, so a request made without an item is not remembered.
    if (curs == cursorLast)
        return;
    item->setCursor(QCursor(cursor_shape(curs)));
    cursorLast = curs;
}

PRectangle Window::GetMonitorRect(Point pt)
{
    QQuickItem* item = quick_item(*this);
    if (!item)
        return PRectangle();
    const QPointF g = item->mapToGlobal(QPointF(0, 0));
    const QPointF global = item->mapToGlobal(QPointF(static_cast<int>(pt.x), static_cast<int>(pt.y)));
    QScreen* screen = screen_at_or_primary(QPoint(static_cast<int>(global.x()), static_cast<int>(global.y())));
    QRect area = screen ? screen->availableGeometry() : QRect();
    // Shifts the screen area into the item's own coordinates. With the item at global (100, 50) on
    // a 1920 by 1080 screen at 0, the result is (-100, -50, 1820, 1030).
    area.translate(-static_cast<int>(g.x()), -static_cast<int>(g.y()));
    return PRectangle(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

Menu::Menu() noexcept
    : mid(nullptr)
{
}

void Menu::CreatePopUp()
{
    Destroy();
    mid = new Menu_entries();
}

void Menu::Destroy() noexcept
{
    delete static_cast<Menu_entries*>(mid);
    mid = nullptr;
}

void Menu::Show(Point pt, const Window& w)
{
    auto* entries = static_cast<Menu_entries*>(mid);
    if (!entries)
        return;
    if (context_menu_hook)
        context_menu_hook(static_cast<QObject*>(w.GetID()), QPointF(pt.x, pt.y), *entries);
    // The entries are freed as soon as the hook returns, so a hook that shows its menu later must
    // copy them.
    Destroy();
}

} // namespace Scintilla::Internal
