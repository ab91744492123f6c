#include "editor/core/ScintillaQuick_core.h"

#include "common/SharedConstants.h"
#include "editor/item/Call_tip_item.h"
#include "editor/item/ScintillaQuick_item.h"
#include "editor/platform/Window_registry.h"

#include "CaseConvert.h"
#include "Scintilla.h"

#include <QAction>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include <new>
#include <unordered_set>

namespace Scintilla::Internal {

namespace {

constexpr int scen_change = 768;
constexpr int scen_setfocus = 512;
constexpr int scen_killfocus = 256;

// The clipboard formats of a rectangular selection and of a whole-line cut or
// copy, under their own names and their Windows clipboard forms.
const QString& column_format()
{
    return vorlane::shared::columnSelectionClipboardFormat.mimeType;
}
const QString& column_format_wrapped()
{
    return vorlane::shared::columnSelectionClipboardFormat.windowsMimeType;
}
const QString& line_format()
{
    return vorlane::shared::lineCopyClipboardFormat.mimeType;
}
const QString& line_format_wrapped()
{
    return vorlane::shared::lineCopyClipboardFormat.windowsMimeType;
}

// Adapters alive now: a saved direct pointer is checked here before it is used.
std::unordered_set<const ScintillaQuick_core*>& live_adapters()
{
    static std::unordered_set<const ScintillaQuick_core*> adapters;
    return adapters;
}

} // namespace

ScintillaQuick_core::ScintillaQuick_core(ScintillaQuick_item* parent)
    : QObject(parent)
    , owner(parent)
{
    live_adapters().insert(this);
    wMain = parent;
    imeInteraction = IMEInteraction::Inline;
    view.bufferedDraw = false;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::selectionChanged, this, &ScintillaQuick_core::SelectionChanged);
}

ScintillaQuick_core::~ScintillaQuick_core()
{
    live_adapters().erase(this);
    kill_tick_timers();
    stop_idling();
    delete idle_timer;
    idle_timer = nullptr;
}

void ScintillaQuick_core::detach_from_item()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        disconnect(clipboard, nullptr, this, nullptr);
    kill_tick_timers();
    stop_idling();
    owner = nullptr;
}

void ScintillaQuick_core::kill_tick_timers()
{
    for (int& id : tick_timers) {
        if (id != 0)
            killTimer(id);
        id = 0;
    }
}

void ScintillaQuick_core::stop_idling()
{
    idler.state = false;
    if (idle_timer) {
        QTimer* timer = idle_timer;
        idle_timer = nullptr;
        timer->stop();
        timer->deleteLater();
    }
    idler.idlerID = nullptr;
}

sptr_t ScintillaQuick_core::WndProc(Message iMessage, uptr_t wParam, sptr_t lParam)
{
    const int depth = ++call_depth;
    sptr_t result = 0;
    try {
        switch (iMessage) {
        case Message::GetDirectFunction:
            result = reinterpret_cast<sptr_t>(&ScintillaQuick_core::direct_function);
            break;
        case Message::GetDirectPointer:
            result = reinterpret_cast<sptr_t>(this);
            break;
        case Message::GrabFocus:
            if (owner) {
                owner->setFocus(true);
                owner->forceActiveFocus(Qt::OtherFocusReason);
            }
            break;
        case Message::SetIMEInteraction:
            break;
        case Message::SetRectangularSelectionModifier:
            rectangular_selection_modifier = static_cast<int>(wParam);
            break;
        case Message::GetRectangularSelectionModifier:
            result = rectangular_selection_modifier;
            break;
        case Message::SetBidirectional:
            // The core dereferences the missing bidirectional layout once this
            // is on; the display stays left to right.
            bidirectional = Bidirectional::Disabled;
            break;
        case Message::SetPhasesDraw:
            // Multiple-phase painting would never report a whole line in one pass.
            result = ScintillaBase::WndProc(iMessage,
                static_cast<int>(wParam) == static_cast<int>(PhasesDraw::Multiple)
                    ? static_cast<uptr_t>(PhasesDraw::Two)
                    : wParam,
                lParam);
            break;
        case Message::GetDirectStatusFunction:
            result = reinterpret_cast<sptr_t>(&ScintillaQuick_core::direct_status_function);
            break;
        default:
            result = ScintillaBase::WndProc(iMessage, wParam, lParam);
            break;
        }
    } catch (const std::bad_alloc&) {
        errorStatus = Status::BadAlloc;
        result = 0;
    } catch (...) {
        errorStatus = Status::Failure;
        result = 0;
    }
    for (status_frame& frame : status_frames) {
        if (frame.depth != depth)
            continue;
        if (iMessage == Message::SetStatus || !frame.set) {
            frame.status = static_cast<int>(errorStatus);
            frame.set = true;
        }
    }
    --call_depth;
    return result;
}

sptr_t ScintillaQuick_core::direct_function(sptr_t ptr, unsigned int message, uptr_t wParam, sptr_t lParam)
{
    auto* core = reinterpret_cast<ScintillaQuick_core*>(ptr);
    if (!core || !live_adapters().count(core) || !core->owner)
        return 0;
    return core->owner->send(message, wParam, lParam);
}

sptr_t ScintillaQuick_core::direct_status_function(
    sptr_t ptr, unsigned int message, uptr_t wParam, sptr_t lParam, int* status)
{
    auto* core = reinterpret_cast<ScintillaQuick_core*>(ptr);
    if (!core || !live_adapters().count(core) || !core->owner) {
        if (status)
            *status = static_cast<int>(Status::Failure);
        return 0;
    }
    core->status_frames.push_back({ core->call_depth + 1, static_cast<int>(Status::Failure), false });
    const std::size_t index = core->status_frames.size() - 1;
    sptr_t result = 0;
    QPointer<ScintillaQuick_item> item(core->owner);
    result = core->owner->send(message, wParam, lParam);
    if (!item || !live_adapters().count(core)) {
        if (status)
            *status = static_cast<int>(Status::Failure);
        return result;
    }
    status_frame frame = core->status_frames[index];
    core->status_frames.erase(core->status_frames.begin() + static_cast<std::ptrdiff_t>(index));
    if (!frame.set)
        frame.status = static_cast<int>(core->errorStatus);
    if (status)
        *status = frame.status;
    return result;
}

QByteArray ScintillaQuick_core::text_to_utf8(const QString& text)
{
    return text.toUtf8();
}

QString ScintillaQuick_core::string_from_utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

void ScintillaQuick_core::Finalise()
{
    kill_tick_timers();
    ScintillaBase::Finalise();
}

void ScintillaQuick_core::ScrollText(Sci::Line)
{
    Redraw();
}

void ScintillaQuick_core::SetVerticalScrollPos()
{
    emit verticalScrolled(static_cast<int>(topLine));
}

void ScintillaQuick_core::SetHorizontalScrollPos()
{
    emit horizontalScrolled(xOffset);
}

bool ScintillaQuick_core::ModifyScrollBars(Sci::Line nMax, Sci::Line nPage)
{
    bool changed = false;
    const int new_vertical_max = static_cast<int>(nMax - nPage + 1);
    const int new_vertical_page = static_cast<int>(nPage);
    if (new_vertical_max != vertical_max || new_vertical_page != vertical_page) {
        vertical_max = new_vertical_max;
        vertical_page = new_vertical_page;
        emit verticalRangeChanged(vertical_max, vertical_page);
        changed = true;
    }
    const int page = static_cast<int>(GetTextRectangle().Width());
    const int max = scrollWidth > page ? scrollWidth - page : 0;
    if (max == horizontal_max && page == horizontal_page) {
        emit displayLayoutChanged();
        return changed;
    }
    horizontal_max = max;
    horizontal_page = page;
    emit horizontalRangeChanged(horizontal_max, horizontal_page);
    emit displayLayoutChanged();
    return true;
}

void ScintillaQuick_core::NotifyChange()
{
    emit notifyChange();
    emit command(
        static_cast<uptr_t>(GetCtrlID()) | (static_cast<uptr_t>(scen_change) << 16), reinterpret_cast<sptr_t>(owner));
}

void ScintillaQuick_core::NotifyFocus(bool focus)
{
    if (commandEvents) {
        const uptr_t code = focus ? scen_setfocus : scen_killfocus;
        emit command(static_cast<uptr_t>(GetCtrlID()) | (code << 16), reinterpret_cast<sptr_t>(owner));
    }
    Editor::NotifyFocus(focus);
}

void ScintillaQuick_core::NotifyParent(NotificationData scn)
{
    scn.nmhdr.hwndFrom = owner;
    scn.nmhdr.idFrom = static_cast<uptr_t>(GetCtrlID());
    emit notifyParent(scn);
}

std::string ScintillaQuick_core::CaseMapString(const std::string& s, CaseMapping caseMapping)
{
    if (s.empty() || caseMapping == CaseMapping::same)
        return s;
    std::string converted(s.size() * 3, '\0');
    const size_t length = CaseConvertString(converted.data(), converted.size(), s.data(), s.size(),
        caseMapping == CaseMapping::upper ? CaseConversion::upper : CaseConversion::lower);
    converted.resize(length);
    return converted;
}

std::unique_ptr<CaseFolder> ScintillaQuick_core::CaseFolderForEncoding()
{
    return std::make_unique<CaseFolderUnicode>();
}

void ScintillaQuick_core::SetMouseCapture(bool on)
{
    if (mouseDownCaptures)
        mouse_captured = on;
}

bool ScintillaQuick_core::HaveMouseCapture()
{
    return mouse_captured;
}

bool ScintillaQuick_core::ValidCodePage(int codePage) const
{
    return codePage == SC_CP_UTF8;
}

std::string ScintillaQuick_core::UTF8FromEncoded(std::string_view encoded) const
{
    return std::string(encoded);
}

std::string ScintillaQuick_core::EncodedFromUTF8(std::string_view utf8) const
{
    return std::string(utf8);
}

sptr_t ScintillaQuick_core::DefWndProc(Message, uptr_t, sptr_t)
{
    return 0;
}

void ScintillaQuick_core::NotifyModified(Document* document, DocModification mh, void* userData)
{
    if (owner && FlagSet(mh.modificationType, ModificationFlags::InsertText | ModificationFlags::DeleteText))
        owner->mark_text_modified();
    Editor::NotifyModified(document, mh, userData);
}

// Timers, idle work and the context menu.

bool ScintillaQuick_core::FineTickerRunning(TickReason reason)
{
    const auto index = static_cast<std::size_t>(reason);
    return index < tick_timers.size() && tick_timers[index] != 0;
}

void ScintillaQuick_core::FineTickerStart(TickReason reason, int millis, int)
{
    const auto index = static_cast<std::size_t>(reason);
    if (index >= tick_timers.size())
        return;
    FineTickerCancel(reason);
    tick_timers[index] = startTimer(millis, Qt::CoarseTimer);
}

void ScintillaQuick_core::FineTickerCancel(TickReason reason)
{
    const auto index = static_cast<std::size_t>(reason);
    if (index >= tick_timers.size() || tick_timers[index] == 0)
        return;
    killTimer(tick_timers[index]);
    tick_timers[index] = 0;
}

void ScintillaQuick_core::timerEvent(QTimerEvent* event)
{
    if (!owner)
        return;
    for (std::size_t reason = 0; reason < tick_timers.size(); ++reason) {
        if (tick_timers[reason] == 0 || tick_timers[reason] != event->timerId())
            continue;
        if (reason == static_cast<std::size_t>(TickReason::caret)) {
            caret.on = !caret.on;
            if (caret.active)
                owner->request_caret_frame();
            continue;
        }
        const Sci::Line first = topLine;
        const int x = xOffset;
        TickFor(static_cast<TickReason>(reason));
        if (owner) {
            const bool vertical = topLine != first;
            owner->request_render_update(vertical || xOffset != x, false, vertical);
        }
    }
}

bool ScintillaQuick_core::SetIdle(bool on)
{
    return change_idle(on);
}

bool ScintillaQuick_core::change_idle(bool on)
{
    if (on) {
        if (idler.state)
            return true;
        idler.state = true;
        delete idle_timer;
        idle_timer = new QTimer(this);
        connect(idle_timer, &QTimer::timeout, this, &ScintillaQuick_core::onIdle);
        idle_timer->start(0);
        idler.idlerID = idle_timer;
        return true;
    }
    if (idler.state) {
        idler.state = false;
        if (idle_timer) {
            QTimer* timer = idle_timer;
            idle_timer = nullptr;
            timer->stop();
            timer->deleteLater();
        }
        idler.idlerID = nullptr;
    }
    return true;
}

void ScintillaQuick_core::onIdle()
{
    if (!owner)
        return;
    // One slice per pass of the event loop, however long the pass took: the
    // core keeps each slice short, so input never waits long behind it.
    const Update pending = needUpdateUI;
    needUpdateUI = Update::None;
    const bool more = Idle();
    needUpdateUI = needUpdateUI | pending;
    if (!more)
        SetIdle(false);
    run_idle_work();
}

void ScintillaQuick_core::QueueIdleWork(WorkItems items, Sci::Position upTo)
{
    Editor::QueueIdleWork(items, upTo);
    if (idle_work_queued)
        return;
    idle_work_queued = true;
    QTimer::singleShot(0, this, [this] {
        if (owner && idle_work_queued)
            run_idle_work();
    });
}

void ScintillaQuick_core::run_idle_work()
{
    idle_work_queued = false;
    const WorkItems items = workNeeded.items;
    const Sci::Position upTo = workNeeded.upTo;
    workNeeded.Reset();
    if (FlagSet(items, WorkItems::style)) {
        const Sci::Line line = pdoc->SciLineFromPosition(upTo) + 2;
        StyleToPositionInView(pdoc->LineStart(line));
    }
    if (needUpdateUI != Update::None) {
        NotificationData scn {};
        scn.nmhdr.code = Notification::UpdateUI;
        scn.updated = needUpdateUI;
        needUpdateUI = Update::None;
        NotifyParent(scn);
    }
}

void ScintillaQuick_core::AddToPopUp(const char* label, int cmd, bool enabled)
{
    if (Menu_entries* entries = menu_entries(popup))
        entries->push_back({ string_from_utf8(label), cmd, enabled });
}

void ScintillaQuick_core::execCommand(QAction* action)
{
    if (action)
        Command(action->data().toInt());
}

// Clipboard, primary selection and drag formats.

bool ScintillaQuick_core::is_rectangular_in_mime(const QMimeData* data)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    return formats.contains(column_format()) || formats.contains(column_format_wrapped());
}

bool ScintillaQuick_core::is_line_in_mime(const QMimeData* data)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    return formats.contains(line_format()) || formats.contains(line_format_wrapped());
}

bool ScintillaQuick_core::can_insert_as_stream(const QMimeData* data, bool refuse_line_copy)
{
    return data && data->hasText() && !is_rectangular_in_mime(data) && !(refuse_line_copy && is_line_in_mime(data));
}

QByteArray ScintillaQuick_core::bytes_for_document(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    if (!convertPastes)
        return bytes;
    const std::string converted
        = Document::TransformLineEnds(bytes.constData(), static_cast<size_t>(bytes.size()), pdoc->eolMode);
    return QByteArray(converted.data(), static_cast<qsizetype>(converted.size()));
}

QByteArray ScintillaQuick_core::bytes_for_drop(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    const std::string converted
        = Document::TransformLineEnds(bytes.constData(), static_cast<size_t>(bytes.size()), pdoc->eolMode);
    return QByteArray(converted.data(), static_cast<qsizetype>(converted.size()));
}

void ScintillaQuick_core::Copy()
{
    if (sel.Empty())
        return;
    SelectionText text;
    CopySelectionRange(&text);
    CopyToClipboard(text);
}

void ScintillaQuick_core::CopyToClipboard(const SelectionText& selectedText)
{
    copy_to_clipboard_mode(selectedText, QClipboard::Clipboard);
}

void ScintillaQuick_core::copy_to_clipboard_mode(const SelectionText& selectedText, QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData();
    data->setText(QString::fromUtf8(selectedText.Data(), static_cast<qsizetype>(selectedText.Length())));
    if (selectedText.rectangular)
        data->setData(column_format(), QByteArray());
    if (selectedText.lineCopy)
        data->setData(line_format(), QByteArray());
    emit aboutToCopy(data);
    clipboard->setMimeData(data, mode);
}

void ScintillaQuick_core::ClaimSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return;
    if (sel.Empty()) {
        primarySelection = false;
        return;
    }
    primarySelection = true;
    SelectionText text;
    CopySelectionRange(&text);
    copy_to_clipboard_mode(text, QClipboard::Selection);
}

void ScintillaQuick_core::SelectionChanged()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const bool owns = clipboard->ownsSelection();
    if (owns != primarySelection) {
        primarySelection = owns;
        Redraw();
    }
}

void ScintillaQuick_core::Paste()
{
    paste_from_clipboard_mode(QClipboard::Clipboard);
}

void ScintillaQuick_core::paste_from_clipboard_mode(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QMimeData* data = clipboard->mimeData(mode);
    const bool rectangular = is_rectangular_in_mime(data);
    const bool line = sel.Empty() && is_line_in_mime(data);
    const QByteArray bytes = clipboard->text(mode).toUtf8();
    SelectionText text;
    text.Copy(std::string(bytes.constData(), static_cast<size_t>(bytes.size())), pdoc->dbcsCodePage,
        vs.styles[StyleDefault].characterSet, rectangular, false);
    UndoGroup group(pdoc);
    ClearSelection(multiPasteMode == MultiPaste::Each);
    InsertPasteShape(text.Data(), static_cast<Sci::Position>(text.Length()),
        rectangular ? PasteShape::rectangular : (line ? PasteShape::line : PasteShape::stream));
    EnsureCaretVisible();
}

bool ScintillaQuick_core::DragThreshold(Point ptStart, Point ptNow)
{
    const int dx = std::abs(static_cast<int>(ptStart.x) - static_cast<int>(ptNow.x));
    const int dy = std::abs(static_cast<int>(ptStart.y) - static_cast<int>(ptNow.y));
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    return dx > distance || dy > distance;
}

void ScintillaQuick_core::StartDrag()
{
    inDragDrop = DragDrop::dragging;
    dropWentOutside = true;
    if (drag.Length() > 0 && owner) {
        auto* data = new QMimeData();
        data->setText(QString::fromUtf8(drag.Data(), static_cast<qsizetype>(drag.Length())));
        if (drag.rectangular)
            data->setData(column_format(), QByteArray());
        QPointer<QDrag> dragging = new QDrag(owner);
        dragging->setMimeData(data);
        const Qt::DropAction action = dragging->exec(Qt::CopyAction | Qt::MoveAction);
        if (dragging)
            dragging->deleteLater();
        if (action == Qt::MoveAction && dropWentOutside && owner)
            owner->send(SCI_CLEAR, 0, 0);
    }
    inDragDrop = DragDrop::none;
    SetDragPosition(SelectionPosition(Sci::invalidPosition));
}

void ScintillaQuick_core::drag_move(const Point& point)
{
    SetDragPosition(SPositionFromLocation(point, false, false, UserVirtualSpace()));
}

void ScintillaQuick_core::note_drop_inside()
{
    if (inDragDrop == DragDrop::dragging)
        dropWentOutside = false;
}

void ScintillaQuick_core::drop_text(const Point& point, const QMimeData* data, bool moving)
{
    if (!data)
        return;
    const bool rectangular = is_rectangular_in_mime(data);
    const QByteArray bytes = data->text().toUtf8();
    const SelectionPosition position = SPositionFromLocation(point, false, false, UserVirtualSpace());
    DropAt(position, bytes.constData(), static_cast<size_t>(bytes.size()), moving, rectangular);
}

void ScintillaQuick_core::drop_urls(const QMimeData* data)
{
    if (!data)
        return;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        const QByteArray text = url.toString().toUtf8();
        NotificationData scn {};
        scn.nmhdr.code = Notification::URIDropped;
        scn.text = text.constData();
        NotifyParent(scn);
    }
}

// Call tips.

void ScintillaQuick_core::CreateCallTipWindow(PRectangle rc)
{
    if (!call_tip && owner) {
        QQuickItem* parent = owner->window() ? owner->window()->contentItem() : static_cast<QQuickItem*>(owner);
        auto* item = new Call_tip_item(parent, &ct);
        bind_window_item(ct.wCallTip, item, 0);
        call_tip = static_cast<Call_tip_item*>(resolve_item(item));
        connect(item, &QObject::destroyed, this, [this] { call_tip = nullptr; });
    }
    if (!call_tip)
        return;
    call_tip->setPosition(QPointF(rc.left, rc.top));
    call_tip->setSize(QSizeF(rc.Width(), rc.Height()));
    call_tip->polish();
    call_tip->update();
}

} // namespace Scintilla::Internal
