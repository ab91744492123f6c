#pragma once

// Items as a user meets them: made, laid out, and shown where a click lands
// on them. A view makes and places its delegates at the window's polish, a
// loader may make a view or a menu's rows between frames, and a popup follows
// its list's height and is placed at its own polish; so a test that reads or
// clicks an entry waits for that entry, not for the popup's opening, the
// model's count or some time.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <functional>

namespace vorlane::test {

namespace placed_items {

inline QString describe(const QQuickItem* item)
{
    const QString name = item->objectName();
    return QString::fromLatin1(item->metaObject()->className())
        + (name.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(name));
}

inline QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline bool contains(const QRectF& outer, const QRectF& inner)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

// The item named `name` in `root`'s visual subtree (a loader's item included).
inline QQuickItem* named(QQuickItem* root, QLatin1String name)
{
    if (root->objectName() == name)
        return root;
    const auto children = root->childItems();
    for (QQuickItem* child : children) {
        if (QQuickItem* found = named(child, name))
            return found;
    }
    return nullptr;
}

// The first item in `item`'s subtree whose layout is still to come, or null.
inline const QQuickItem* pendingBelow(const QQuickItem* item)
{
    if (QQuickTest::qIsPolishScheduled(item))
        return item;
    const auto children = item->childItems();
    for (const QQuickItem* child : children) {
        if (const QQuickItem* found = pendingBelow(child))
            return found;
    }
    return nullptr;
}

// The layout still to come above or below `item`, or empty.
inline QString pendingLayout(const QQuickItem* item)
{
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (QQuickTest::qIsPolishScheduled(above))
            return QStringLiteral("waiting for the layout of ") + describe(above);
    }
    if (const QQuickItem* below = pendingBelow(item))
        return QStringLiteral("waiting for the layout of ") + describe(below);
    return {};
}

inline QQuickItem* popupItem(QObject* popup)
{
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return content ? content->parentItem() : nullptr;
}

// What keeps an opening `popup` from being read or clicked where it shows.
inline QString popupPending(QObject* popup)
{
    if (!popup->property("opened").toBool())
        return QStringLiteral("not opened");
    QQuickItem* item = popupItem(popup);
    if (!item || !item->window())
        return QStringLiteral("no item in a window");
    if (item->width() <= 0 || item->height() <= 0)
        return QStringLiteral("of no size");
    return pendingLayout(item);
}

// What keeps `entry` from being read or clicked as shown, or empty when
// nothing does: it is made, shown with a size, no layout above or below it
// is pending, and it lies inside `view` and, when given, `popup`'s item and
// the window. `popup` must have finished opening.
inline QString pending(QQuickItem* entry, QQuickItem* view, QObject* popup)
{
    if (popup && !popup->property("opened").toBool())
        return QStringLiteral("the popup has not opened");
    if (!view)
        return QStringLiteral("there is no list");
    if (!entry)
        return QStringLiteral("not made");
    QQuickWindow* window = entry->window();
    if (!window)
        return QStringLiteral("in no window");
    if (!entry->isVisible())
        return QStringLiteral("hidden");
    if (entry->width() <= 0 || entry->height() <= 0)
        return QStringLiteral("of no size");
    const QString layout = pendingLayout(entry);
    if (!layout.isEmpty())
        return layout;
    const QRectF own(0, 0, entry->width(), entry->height());
    const QRectF inView = entry->mapRectToItem(view, own);
    if (!contains(QRectF(0, 0, view->width(), view->height()), inView))
        return QStringLiteral("at %1, outside the view's %2x%3").arg(rectText(inView)).arg(view->width()).arg(view->height());
    const QRectF inScene = entry->mapRectToScene(own);
    if (popup) {
        QQuickItem* card = popupItem(popup);
        if (!card)
            return QStringLiteral("the popup has no item");
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        if (!contains(shown, inScene))
            return QStringLiteral("at %1, outside the popup at %2").arg(rectText(inScene), rectText(shown));
    }
    if (!contains(QRectF(0, 0, window->width(), window->height()), inScene))
        return QStringLiteral("at %1, outside the window").arg(rectText(inScene));
    return {};
}

// The delegate a view has made for `index`, or null. With `scroll`, once the
// view is laid out, an entry not wholly in its visible area is brought there.
inline QQuickItem* viewEntry(QQuickItem* view, int index, bool scroll)
{
    const auto made = [&] {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    };
    if (!view)
        return nullptr;
    QQuickItem* item = made();
    if (!scroll || QQuickTest::qIsPolishScheduled(view) || view->height() <= 0)
        return item;
    if (!item
        || !contains(QRectF(0, 0, view->width(), view->height()),
            item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height())))) {
        constexpr int contain = 3; // ListView.Contain
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, contain));
        item = made();
    }
    return item;
}

inline QQuickItem* menuRow(QObject* menu, int index)
{
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

// Turns the event loop until `pending` says nothing is; false after
// `timeoutMs`, with a test failure naming `what` and what it still said.
inline bool settles(const std::function<QString()>& pending, const QString& what, int timeoutMs)
{
    QString waitingFor;
    QElapsedTimer timer;
    timer.start();
    while (!(waitingFor = pending()).isEmpty()) {
        if (timer.elapsed() > timeoutMs) {
            ADD_FAILURE() << what.toStdString() << ": " << waitingFor.toStdString() << " after " << timeoutMs
                          << " ms";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

} // namespace placed_items

// The item `find` gives (asked again on every turn: a view re-makes its
// delegates when its model changes) once it is made and placed inside `view`
// and, when `popup` is given, inside that opened popup. Null after `timeoutMs`,
// with a test failure naming `what` and what it was still waiting for.
inline QQuickItem* placedItem(const std::function<QQuickItem*()>& find, const std::function<QQuickItem*()>& view,
    QObject* popup, const QString& what, int timeoutMs = loadScaledMs(10000))
{
    QQuickItem* found = nullptr;
    const auto pending = [&] {
        QQuickItem* list = view();
        found = list ? find() : nullptr;
        return placed_items::pending(found, list, popup);
    };
    return placed_items::settles(pending, what, timeoutMs) ? found : nullptr;
}

// `item` once it is shown with a size inside its window and no layout above
// or below it is pending: where a click on its centre lands on it.
inline QQuickItem* placed(QQuickItem* item, int timeoutMs = loadScaledMs(10000))
{
    if (!item) {
        ADD_FAILURE() << "a missing item";
        return nullptr;
    }
    const auto root = [&] { return item->window() ? item->window()->contentItem() : nullptr; };
    return placedItem([&] { return item; }, root, nullptr, placed_items::describe(item), timeoutMs);
}

// `item` once it is shown with a size and no layout above or below it is
// pending, wherever that puts it (a test may scroll it into view itself).
inline QQuickItem* laidOut(QQuickItem* item, int timeoutMs = loadScaledMs(10000))
{
    if (!item) {
        ADD_FAILURE() << "a missing item";
        return nullptr;
    }
    const auto pending = [&]() -> QString {
        if (!item->window() || !item->isVisible())
            return QStringLiteral("hidden");
        if (item->width() <= 0 || item->height() <= 0)
            return QStringLiteral("of no size");
        return placed_items::pendingLayout(item);
    };
    return placed_items::settles(pending, placed_items::describe(item), timeoutMs) ? item : nullptr;
}

// Whether `popup` has opened and taken its place (its size and position
// follow its content at its own polish) within `timeoutMs`; a test failure
// saying what it was still waiting for when not.
inline bool placedPopup(QObject* popup, int timeoutMs = loadScaledMs(10000))
{
    if (!popup) {
        ADD_FAILURE() << "a missing popup";
        return false;
    }
    return placed_items::settles([&] { return placed_items::popupPending(popup); },
        QStringLiteral("popup \"%1\"").arg(popup->objectName()), timeoutMs);
}

// Whether an entry out of its view's visible area is scrolled into it first,
// as a user scrolls a long list to the entry they pick.
enum class Reveal { AsShown, ScrollIntoView };

// Entry `index` of a view that makes its delegates (ListView, GridView…) once
// it is placed inside the view's visible area.
inline QQuickItem* listEntry(
    QQuickItem* list, int index, Reveal reveal = Reveal::AsShown, int timeoutMs = loadScaledMs(10000))
{
    const QString what = (list ? placed_items::describe(list) : QStringLiteral("a missing list"))
        + QStringLiteral(" entry %1").arg(index);
    if (!list) {
        ADD_FAILURE() << what.toStdString();
        return nullptr;
    }
    return placedItem([&] { return placed_items::viewEntry(list, index, reveal == Reveal::ScrollIntoView); },
        [&] { return list; }, nullptr, what, timeoutMs);
}

// The first entry of `list` the view has made that `matches`, once it is
// placed inside the view's visible area and, when `popup` is given, inside
// that opened popup. A view re-made from a new model (another folder's
// listing) is looked through again on every turn.
inline QQuickItem* listEntryWhere(QQuickItem* list, const std::function<bool(QQuickItem*)>& matches,
    const QString& what, QObject* popup = nullptr, int timeoutMs = loadScaledMs(10000))
{
    if (!list) {
        ADD_FAILURE() << what.toStdString() << ": no list";
        return nullptr;
    }
    const auto entry = [&]() -> QQuickItem* {
        const int count = list->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = placed_items::viewEntry(list, i, false);
            if (row && matches(row))
                return row;
        }
        return nullptr;
    };
    return placedItem(entry, [&] { return list; }, popup, what, timeoutMs);
}

// The item named `name` in an opening `popup` (a dialog's button or field),
// once the popup has opened and the item is placed inside it.
inline QQuickItem* popupPart(QObject* popup, const char* name, int timeoutMs = loadScaledMs(10000))
{
    if (!popup) {
        ADD_FAILURE() << name << ": no popup";
        return nullptr;
    }
    const auto card = [&] { return placed_items::popupItem(popup); };
    const auto part = [&]() -> QQuickItem* {
        QQuickItem* item = card();
        return item ? placed_items::named(item, QLatin1String(name)) : nullptr;
    };
    return placedItem(part, card, popup, QString::fromLatin1(name), timeoutMs);
}

// Entry `index` of the list named `listName` in `popup` (made when the popup
// first opens, as a combo box's is), once the popup has opened, has taken
// its place and the entry is inside it.
inline QQuickItem* popupListEntry(QObject* popup, const char* listName, int index, Reveal reveal = Reveal::AsShown,
    int timeoutMs = loadScaledMs(10000))
{
    const QString what = QStringLiteral("%1 entry %2").arg(QLatin1String(listName)).arg(index);
    if (!popup) {
        ADD_FAILURE() << what.toStdString() << ": no popup";
        return nullptr;
    }
    const auto list = [&]() -> QQuickItem* {
        auto* content = popup->property("contentItem").value<QQuickItem*>();
        return content ? placed_items::named(content, QLatin1String(listName)) : nullptr;
    };
    const auto entry = [&] {
        const bool scroll = reveal == Reveal::ScrollIntoView && popup->property("opened").toBool();
        return placed_items::viewEntry(list(), index, scroll);
    };
    return placedItem(entry, list, popup, what, timeoutMs);
}

// Entry `index` of an AppComboBox's drop-down list once it is shown there;
// the caller opens the box, as a user does.
inline QQuickItem* comboEntry(
    QQuickItem* combo, int index, Reveal reveal = Reveal::AsShown, int timeoutMs = loadScaledMs(10000))
{
    QObject* popup = combo ? combo->property("popup").value<QObject*>() : nullptr;
    return popupListEntry(popup, "comboList", index, reveal, timeoutMs);
}

// The first row of an opening `menu` that `matches`, once it is placed in the
// open menu. Rows made by an instantiator come between frames, so the row
// is looked for again on every turn.
inline QQuickItem* menuEntryWhere(QObject* menu, const std::function<bool(QQuickItem*)>& matches,
    const QString& what, int timeoutMs = loadScaledMs(10000))
{
    if (!menu) {
        ADD_FAILURE() << what.toStdString() << ": no menu";
        return nullptr;
    }
    const auto entry = [&]() -> QQuickItem* {
        const int count = menu->property("count").toInt();
        for (int r = 0; r < count; ++r) {
            QQuickItem* row = placed_items::menuRow(menu, r);
            if (row && matches(row))
                return row;
        }
        return nullptr;
    };
    const auto view = [&] { return menu->property("contentItem").value<QQuickItem*>(); };
    return placedItem(entry, view, menu, what, timeoutMs);
}

// Row `index` of an opening `menu`, once it is placed in the open menu.
inline QQuickItem* menuEntry(QObject* menu, int index, int timeoutMs = loadScaledMs(10000))
{
    const QString what = QStringLiteral("menu \"%1\" row %2").arg(menu ? menu->objectName() : QString()).arg(index);
    if (!menu) {
        ADD_FAILURE() << what.toStdString() << ": no menu";
        return nullptr;
    }
    const auto view = [&] { return menu->property("contentItem").value<QQuickItem*>(); };
    return placedItem([&] { return placed_items::menuRow(menu, index); }, view, menu, what, timeoutMs);
}

} // namespace vorlane::test
