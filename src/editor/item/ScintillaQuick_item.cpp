/*
 * Ties a Qt Quick item to a Scintilla core: messages go down through send_with_outcome(), while
 * notifications, ranges and scroll positions come back through signals connected in the
 * constructor. After a message has run, its class decides whether metrics are refreshed and a
 * repaint is requested. Text and read-only changes are kept as pending flags while
 * change_batch_depth is above zero and are signalled when the outermost batch ends. Repaint
 * requests gather in render_state until updatePolish() prepares the frame and updatePaintNode()
 * turns it into scene graph nodes. The core has to exist before the first message, since without
 * one a message does nothing.
 */
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/item/Find_panel.h"
#include "editor/platform/Window_registry.h"
#include "editor/render/Render_frame_builder.h"
#include "editor/render/Scene_graph_renderer.h"

#include "Scintilla.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QQuickWindow>

using Scintilla::Internal::Menu_entry;
using Scintilla::Internal::ScintillaQuick_core;

namespace {

void show_context_menu_of(QObject* item, const QPointF& point, const Scintilla::Internal::Menu_entries& entries)
{
    if (auto* editor = qobject_cast<ScintillaQuick_item*>(item))
        editor->emit_context_menu(point.x(), point.y(), entries);
}

// The result tells the caller whether the object was an editor at all.
bool invalidate_editor(QObject* item)
{
    auto* editor = qobject_cast<ScintillaQuick_item*>(item);
    if (!editor)
        return false;
    editor->request_render_update(false, false, false);
    return true;
}

// Queued connections need these types registered by name. The static initialiser runs once,
// however many items are created.
void register_notification_types()
{
    static const bool registered = [] {
        qRegisterMetaType<ScintillaQuick_notification>("ScintillaQuick_notification");
        qRegisterMetaType<Scintilla::Position>("Scintilla::Position");
        qRegisterMetaType<Scintilla::ModificationFlags>("Scintilla::ModificationFlags");
        qRegisterMetaType<Scintilla::FoldLevel>("Scintilla::FoldLevel");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

// Batches nest by counting: with depth going 0, 1, 2, 1, 0, only the last step sends the signals.
ScintillaQuick_item::Batch::Batch(ScintillaQuick_item* item_)
    : item(item_)
{
    ++item->change_batch_depth;
}

ScintillaQuick_item::Batch::~Batch()
{
    if (!item)
        return;
    if (--item->change_batch_depth == 0)
        item->flush_change_signals();
}

ScintillaQuick_item::ScintillaQuick_item(QQuickItem* parent)
    : QQuickItem(parent)
{
    core = new ScintillaQuick_core(this);
    render_state = std::make_unique<Scintilla::Internal::Render_state>();
    find_panel_font = QGuiApplication::font();
    register_notification_types();
    // Both hooks are free functions that receive the item as an argument, so setting the same pair
    // again for another editor does no harm.
    Scintilla::Internal::set_context_menu_hook(show_context_menu_of);
    Scintilla::Internal::set_invalidate_hook(invalidate_editor);

    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setFlag(QQuickItem::ItemAcceptsInputMethod, true);
    setFlag(QQuickItem::ItemIsFocusScope, true);
    setFlag(QQuickItem::ItemHasContents, true);
    setFlag(QQuickItem::ItemAcceptsDrops, true);
    setFlag(QQuickItem::ItemClipsChildrenToShape, true);
    setClip(true);
    event_timer.start();
    setup_input_method_indicators();

    // Connected before the messages below are sent, so whatever those raise already reaches the
    // item.
    connect(core, &ScintillaQuick_core::notifyParent, this, &ScintillaQuick_item::notifyParent);
    connect(core, &ScintillaQuick_core::horizontalRangeChanged, this, &ScintillaQuick_item::on_horizontal_range);
    connect(core, &ScintillaQuick_core::horizontalScrolled, this, &ScintillaQuick_item::on_horizontal_scrolled);
    connect(core, &ScintillaQuick_core::verticalRangeChanged, this, &ScintillaQuick_item::on_vertical_range);
    connect(core, &ScintillaQuick_core::verticalScrolled, this, &ScintillaQuick_item::on_vertical_scrolled);
    connect(core, &ScintillaQuick_core::displayLayoutChanged, this, &ScintillaQuick_item::displayLayoutChanged);
    connect(core, &ScintillaQuick_core::notifyChange, this, &ScintillaQuick_item::notifyChange);
    connect(core, &ScintillaQuick_core::command, this, &ScintillaQuick_item::command);
    connect(core, &ScintillaQuick_core::aboutToCopy, this, &ScintillaQuick_item::aboutToCopy);
    connect(core, &ScintillaQuick_core::cursorPositionChanged, this, &ScintillaQuick_item::cursorPositionChanged);

    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    // Tracking lets the core widen the scroll width when it meets longer lines. The places that
    // call reset_width_tracking() first check that it is still on.
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    // Input-method positions are UTF-16 offsets; the core keeps the index for them.
    send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
}

ScintillaQuick_item::~ScintillaQuick_item()
{
    // The core is detached while the item's members still exist; render_state goes only after
    // that.
    if (core)
        core->detach_from_item();
    render_state.reset();
}

// The message gateway.

Scintilla::sptr_t ScintillaQuick_item::send(unsigned int message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam)
{
    return send_with_outcome(message, wParam, lParam).value;
}

Scintilla::sptr_t ScintillaQuick_item::sends(unsigned int message, Scintilla::uptr_t wParam, const char* text)
{
    return send_with_outcome(message, wParam, reinterpret_cast<Scintilla::sptr_t>(text)).value;
}

ScintillaQuick_item::send_outcome ScintillaQuick_item::send_with_outcome(
    unsigned int message, Scintilla::uptr_t wParam, Scintilla::sptr_t lParam)
{
    send_outcome outcome;
    if (!core)
        return outcome;
    const message_update update = classify(message);
    // Messages classified as changing nothing skip the batch. Otherwise it ends on return, after
    // the pending flags below are set, so the signals come last.
    std::optional<Batch> batch;
    if (update.any)
        batch.emplace(this);
    // mark_text_modified() raises text_version, so a different number after the call means the
    // text was modified during it.
    const std::uint64_t version = text_version;
    // Changing the document counts as well, because the new one may have a different read-only
    // state.
    const bool watches_document = message == SCI_SETREADONLY || message == SCI_SETDOCPOINTER;
    const bool was_readonly = watches_document && core->pdoc->IsReadOnly();
    // Kept only to compare addresses. The message may release the old document, so this must not
    // be dereferenced.
    const void* old_document = core->pdoc;

    outcome.value = core->WndProc(static_cast<Scintilla::Message>(message), wParam, lParam);

    switch (message) {
    // These only set up state for later messages, so there is nothing to redraw yet.
    case SCI_SETINDICATORCURRENT:
    case SCI_SETINDICATORVALUE:
    case SCI_STARTSTYLING:
        break;
    // Indicators are drawn over the existing layout; a repaint is enough.
    case SCI_INDICATORFILLRANGE:
    case SCI_INDICATORCLEARRANGE:
        request_render_update(false, false, false);
        break;
    // New styles can change text widths, so both metrics and layout are affected.
    case SCI_SETSTYLINGEX:
        schedule_metrics_refresh();
        request_render_update(true, false, false);
        break;
    default:
        apply_message_update(update);
        break;
    }
    outcome.text_changed = text_version != version;
    if (watches_document && core) {
        if (core->pdoc->IsReadOnly() != was_readonly)
            readonly_changed_pending = true;
        // Swapping documents replaces the text without an edit, so the version counter alone would
        // not reveal it.
        if (message == SCI_SETDOCPOINTER && static_cast<const void*>(core->pdoc) != old_document)
            text_changed_pending = true;
    }
    return outcome;
}

void ScintillaQuick_item::apply_message_update(const message_update& update)
{
    // Tested ahead of update.any, so a message that affects only the scroll width is still
    // handled.
    if (update.scroll_width && core->WndProc(Scintilla::Message::GetScrollWidthTracking, 0, 0) != 0)
        Scintilla::Internal::reset_width_tracking(*core);
    if (!update.any)
        return;
    if (update.layout || update.content || update.vertical)
        schedule_metrics_refresh();
    request_render_update(update.layout, update.content, update.vertical);
}

// Change batch.

void ScintillaQuick_item::begin_change_batch()
{
    // Must be paired with end_change_batch(); a missing end would keep the depth above zero and
    // hold the signals back.
    ++change_batch_depth;
}

void ScintillaQuick_item::end_change_batch()
{
    if (--change_batch_depth == 0)
        flush_change_signals();
}

void ScintillaQuick_item::flush_change_signals()
{
    // Both flags are taken and cleared before signalling, so a change made by a slot counts as new
    // instead of being wiped afterwards.
    const bool text = std::exchange(text_changed_pending, false);
    const bool readonly_flag = std::exchange(readonly_changed_pending, false);
    if (readonly_flag)
        updateInputMethod(Qt::ImReadOnly);
    // A textChanged() slot may delete the item, hence the test before the second signal.
    QPointer<ScintillaQuick_item> guard(this);
    if (text)
        emit textChanged();
    if (readonly_flag && guard)
        emit readonlyChanged();
}

void ScintillaQuick_item::mark_text_modified()
{
    // The remembered match is dropped when the text changes.
    clear_last_match();
    ++text_version;
    text_changed_pending = true;
    if (change_batch_depth == 0)
        flush_change_signals();
}

bool ScintillaQuick_item::event(QEvent* e)
{
    // However many edits one event causes, textChanged() is emitted once, after the event has been
    // handled.
    Batch batch(this);
    if (e->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(e));
        return e->isAccepted();
    }
    return QQuickItem::event(e);
}

// Render hand-off.

void ScintillaQuick_item::enableUpdate(bool enable)
{
    updates_enabled = enable;
    // Requests made while updates were off were dropped, so one repaint catches up.
    if (enable)
        request_render_update(false, false, false);
}

void ScintillaQuick_item::request_render_update(bool layout, bool content, bool vertical)
{
    // Comes before the early returns, so pending UI notifications are queued even while painting
    // is disabled.
    if (core && core->needUpdateUI != Scintilla::Update::None)
        core->QueueIdleWork(Scintilla::Internal::WorkItems::updateUI, 0);
    if (!render_state || !updates_enabled)
        return;
    // Requests raised while the frame is being collected (the core restyling
    // or redrawing what it is about to paint) describe that frame; asking for
    // another would polish again and again when nobody styles the text.
    if (core && core->is_building_frame())
        return;
    Scintilla::Internal::Render_state& state = *render_state;
    // Flags are only added here, never cleared, so requests merge: a layout request followed by a
    // plain repaint still leads to a new layout.
    state.frame_dirty = true;
    state.layout_changed = state.layout_changed || layout;
    state.content_changed = state.content_changed || content;
    state.vertical_scrolled = state.vertical_scrolled || vertical;
    state.full_update = true;
    // One polish covers all requests until polish_render_state() clears the flag.
    if (!state.polish_pending) {
        state.polish_pending = true;
        polish();
        update();
    }
}

// Marks the frame as due but leaves the layout, content and full_update flags alone, so a caret
// change does not ask for more than a redraw.
void ScintillaQuick_item::request_caret_frame()
{
    if (!render_state || !updates_enabled)
        return;
    render_state->frame_dirty = true;
    polish();
    update();
}

void ScintillaQuick_item::updatePolish()
{
    prepare_polish();
    polish_render_state();
}

void ScintillaQuick_item::prepare_polish()
{
    if (!core)
        return;
    // The order matters: idle work can send notifications that schedule a refresh, and wrapping
    // can change the metrics again, hence the second check after it. Wrapping is limited to the
    // visible lines, which is what the frame needs.
    core->run_idle_work();
    if (refresh_pending)
        refresh_metrics();
    core->RefreshStyleData();
    core->WrapLines(Scintilla::Internal::Editor::WrapScope::wsVisible);
    if (refresh_pending)
        refresh_metrics();
}

void ScintillaQuick_item::polish_render_state()
{
    if (!render_state)
        return;
    // Cleared even when no frame is due, or later requests would never call polish() again.
    render_state->polish_pending = false;
    if (render_state->frame_dirty)
        prepare_frame();
}

// Qt calls this on the render thread while the GUI thread is blocked, which is why render_state
// can be read here. Without it the old node is deleted, as the item has to dispose of a node it
// does not return.
QSGNode* ScintillaQuick_item::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (!render_state) {
        delete old;
        return nullptr;
    }
    return Scintilla::Internal::update_scene_graph(this, window(), old, *render_state);
}

// Context-menu bridge.

void ScintillaQuick_item::emit_context_menu(double x, double y, const std::vector<Menu_entry>& entries)
{
    // Listeners rebuild the menu from scratch: clear, add the entries, then show. Entries without
    // text are skipped.
    emit clearContextMenu();
    for (const Menu_entry& entry : entries) {
        if (!entry.text.isEmpty())
            emit addToContextMenu(entry.menu_id, entry.text, entry.enabled);
    }
    emit showContextMenu(QPoint(static_cast<int>(x), static_cast<int>(y)));
}

void ScintillaQuick_item::cmdContextMenu(int menu_id)
{
    // Ids outside 10 to 16 are ignored, so arbitrary numbers from the menu do not reach the core.
    if (!core || menu_id < 10 || menu_id > 16)
        return;
    Batch batch(this);
    core->Command(menu_id);
}

void ScintillaQuick_item::notify_input_method_cursor()
{
    if (QInputMethod* method = QGuiApplication::inputMethod()) {
        emit method->cursorRectangleChanged();
        emit method->anchorRectangleChanged();
    }
    emit cursorPositionChanged();
}
