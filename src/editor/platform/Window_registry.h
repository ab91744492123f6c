#pragma once

#include "editor/platform/Scintilla_platform.h"

#include <QString>

#include <vector>

class QObject;
class QPointF;

namespace Scintilla::Internal {

// Ties a core window to a Qt Quick item through a guarded pointer, so that
// window operations find a live item or none. `owned` is 1 when the window
// made the item (the list box), 0 when it was handed one (the call tip).
void bind_window_item(Window& window, QObject* item, int owned);

// The live item of a window, or null.
QObject* window_item(const Window& window);

// Null for null; the item itself when untracked; else the live tracked item or null.
QObject* resolve_item(QObject* item);

// One entry of the core's context menu.
struct Menu_entry {
    QString text;
    int menu_id = 0;
    bool enabled = true;
};
using Menu_entries = std::vector<Menu_entry>;

// The menu's entry list behind a core menu id (null without a list).
Menu_entries* menu_entries(const Menu& menu);

// Set by the editor item: shows a context menu for the given window item.
using Context_menu_hook = void (*)(QObject* item, const QPointF& point, const Menu_entries& entries);
// Set by the editor item: asks one of its items for a new frame; returns false
// when the item is not an editor item, which is then polished and updated.
using Invalidate_hook = bool (*)(QObject* item);

void set_context_menu_hook(Context_menu_hook hook);
void set_invalidate_hook(Invalidate_hook hook);

} // namespace Scintilla::Internal
