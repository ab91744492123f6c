// Core notifications turned into the item's signals and refreshes.
#include "editor/item/ScintillaQuick_item.h"

#include "editor/core/ScintillaQuick_core.h"
#include "editor/render/Render_frame_builder.h"

#include "Scintilla.h"

#include <QMetaMethod>

#include <cstring>

using Scintilla::ModificationFlags;
using Scintilla::Notification;
using Scintilla::NotificationData;

namespace {

// A null pointer gives a null array. Otherwise the bytes up to the first zero are copied, so the
// result does not depend on how long the core keeps its buffer.
QByteArray zero_terminated(const char* text)
{
    return text ? QByteArray(text) : QByteArray();
}

// lParamKind tells the receiver how to read the copy: 0 means nothing was carried over, 1 a plain
// number in lParam, 2 text in lParamText. A string has to be copied, because the bare pointer
// could be stale by the time the value is read.
void copy_notification_lparam(const NotificationData& scn, ScintillaQuick_notification& value)
{
    value.lParamKind = 0;
    const int code = static_cast<int>(scn.nmhdr.code);
    if (code == SCN_USERLISTSELECTION || code == SCN_AUTOCSELECTION || code == SCN_AUTOCCOMPLETED
        || code == SCN_AUTOCSELECTIONCHANGE) {
        value.lParamKind = 1;
        value.lParam = scn.lParam;
        return;
    }
    // Past this point only macro recording remains, where the meaning of lParam depends on the
    // recorded message.
    if (code != SCN_MACRORECORD)
        return;
    const int message = static_cast<int>(scn.message);
    // This is only a cast. The pointer is read solely in the branches whose message passes a
    // string; for the others lParam may be a plain number.
    const auto* text = reinterpret_cast<const char*>(scn.lParam);
    switch (message) {
    case SCI_REPLACESEL:
    case SCI_INSERTTEXT:
    case SCI_SEARCHNEXT:
    case SCI_SEARCHPREV:
        value.lParamKind = 2;
        // Keeps a null pointer apart from an empty string, since both leave lParamText with no
        // bytes.
        value.hasLParamText = text != nullptr;
        value.lParamText = zero_terminated(text);
        break;
    case SCI_ADDTEXT:
    case SCI_APPENDTEXT:
        value.lParamKind = 2;
        value.hasLParamText = text != nullptr;
        // These messages give the byte count in wParam and need no terminating zero, so exactly
        // that many bytes are copied: a count of 3 on "abcdef" stores "abc". The signed test
        // matters because QByteArray takes a negative size as a request to search for the
        // terminator.
        if (text && static_cast<Scintilla::sptr_t>(scn.wParam) >= 0)
            value.lParamText = QByteArray(text, static_cast<qsizetype>(scn.wParam));
        break;
    // For the messages listed by number lParam is handed on as a plain value. A message in none of
    // the lists keeps kind 0.
    case 2160:
    case 2168:
    case 2204:
    case 2226:
    case 2227:
    case 2351:
    case 2419:
    case 2569:
    case 2572:
    case 2640:
    case 2641:
    case 2645:
    case 2686:
    case 4003:
        value.lParamKind = 1;
        value.lParam = scn.lParam;
        break;
    default:
        break;
    }
}

} // namespace

// Codes outside the switch give an empty array and false. The flag reports whether a pointer was
// present, not whether bytes were copied: SCN_MODIFIED with a non-null text and length 0 gives
// true with an empty array. has_text may be null.
QByteArray copy_notification_text(const NotificationData& scn, bool* has_text)
{
    const int code = static_cast<int>(scn.nmhdr.code);
    bool carried = false;
    QByteArray text;
    switch (code) {
    case SCN_USERLISTSELECTION:
    case SCN_URIDROPPED:
    case SCN_AUTOCSELECTION:
    case SCN_AUTOCCOMPLETED:
    case SCN_AUTOCSELECTIONCHANGE:
        carried = scn.text != nullptr;
        text = zero_terminated(scn.text);
        break;
    case SCN_MODIFIED:
        carried = scn.text != nullptr;
        // Modification text is delimited by its length and may contain zero bytes, so it is not
        // read as a zero-terminated string.
        if (scn.text && scn.length >= 1)
            text = QByteArray(scn.text, static_cast<qsizetype>(scn.length));
        break;
    default:
        break;
    }
    if (has_text)
        *has_text = carried;
    return text;
}

// The text comes in as an argument, so the caller extracts it once and uses it both here and for
// the dedicated signals.
ScintillaQuick_notification make_notification_value(const NotificationData& scn, const QByteArray& text, bool has_text)
{
    ScintillaQuick_notification value;
    value.hwndFrom = scn.nmhdr.hwndFrom;
    value.idFrom = scn.nmhdr.idFrom;
    value.code = static_cast<unsigned int>(scn.nmhdr.code);
    value.position = scn.position;
    value.ch = scn.ch;
    value.modifiers = static_cast<int>(scn.modifiers);
    value.modificationType = static_cast<int>(scn.modificationType);
    value.text = text;
    value.hasText = has_text;
    value.length = scn.length;
    value.linesAdded = scn.linesAdded;
    value.message = static_cast<int>(scn.message);
    value.wParam = scn.wParam;
    copy_notification_lparam(scn, value);
    value.line = scn.line;
    value.foldLevelNow = static_cast<int>(scn.foldLevelNow);
    value.foldLevelPrev = static_cast<int>(scn.foldLevelPrev);
    value.margin = scn.margin;
    value.listType = scn.listType;
    value.x = scn.x;
    value.y = scn.y;
    value.token = scn.token;
    value.annotationLinesAdded = scn.annotationLinesAdded;
    value.updated = static_cast<int>(scn.updated);
    value.listCompletionMethod = static_cast<int>(scn.listCompletionMethod);
    value.characterSource = static_cast<int>(scn.characterSource);
    return value;
}

// Does nothing while the pointer is null. notifyParent() points it at its local copy while
// notify() is emitted, which is how a slot's replacement reaches the dedicated signals sent
// afterwards.
void ScintillaQuick_item::replace_notification_text(const QByteArray& text)
{
    if (notification_text)
        *notification_text = text;
}

// A notification goes out in three steps: notify() with the raw structure, notificationReceived()
// with a copied value, then the signal that belongs to the code. A slot may delete the item, so
// the guard is tested before members are used again after the first two.
void ScintillaQuick_item::notifyParent(NotificationData scn)
{
    static const QMetaMethod received = QMetaMethod::fromSignal(&ScintillaQuick_item::notificationReceived);
    // The value is built only when somebody is connected, which spares the copying on frequent
    // notifications.
    const bool listened = isSignalConnected(received);
    bool has_text = false;
    const QByteArray text = copy_notification_text(scn, &has_text);
    QByteArray dedicated = text;
    // Built before notify() is emitted, so it holds what the core sent even if a slot edits scn or
    // replaces the text.
    ScintillaQuick_notification value;
    if (listened)
        value = make_notification_value(scn, text, has_text);

    const char* original = scn.text;
    // A slot may cause a nested notification, which installs its own text. Saving and restoring
    // the pointer gives the outer one its copy back.
    QByteArray* saved = notification_text;
    notification_text = &dedicated;
    QPointer<ScintillaQuick_item> guard(this);
    emit notify(&scn);
    // This must come before the restore below, which writes to a member of the item.
    if (!guard)
        return;
    notification_text = saved;
    // Compares pointers, not characters.
    if (scn.text != original) {
        qWarning("ScintillaQuick: assigning NotificationData::text from a notify() slot has no effect; "
                 "call ScintillaQuick_item::replace_notification_text() instead");
    }
    if (listened)
        emit notificationReceived(value);
    if (!guard)
        return;

    switch (static_cast<int>(scn.nmhdr.code)) {
    case SCN_STYLENEEDED:
        emit styleNeeded(scn.position);
        request_render_update(true, true, false);
        break;
    case SCN_CHARADDED:
        emit charAdded(scn.ch);
        break;
    case SCN_SAVEPOINTREACHED:
        // The argument means "modified", so reaching the save point sends false.
        emit savePointChanged(false);
        break;
    case SCN_SAVEPOINTLEFT:
        emit savePointChanged(true);
        break;
    case SCN_MODIFYATTEMPTRO:
        emit modifyAttemptReadOnly();
        break;
    case SCN_KEY:
        emit key(scn.ch);
        break;
    case SCN_DOUBLECLICK:
        emit doubleClick(scn.position, scn.line);
        break;
    case SCN_UPDATEUI: {
        const int updated = static_cast<int>(scn.updated);
        const bool content = (updated & SC_UPDATE_CONTENT) != 0;
        const bool v_scroll = (updated & SC_UPDATE_V_SCROLL) != 0;
        const bool h_scroll = (updated & SC_UPDATE_H_SCROLL) != 0;
        // A change of selection alone leaves the metrics as they are and skips the refresh.
        if (content || v_scroll || h_scroll)
            schedule_metrics_refresh();
        notify_input_method_cursor();
        // With only SC_UPDATE_V_SCROLL set the arguments are true, true, true; with only
        // SC_UPDATE_H_SCROLL they are true, false, false. With neither scroll nor content they are
        // all false, which still asks for a repaint.
        request_render_update(content || v_scroll || h_scroll, content || v_scroll, v_scroll);
        emit updateUi(scn.updated);
        break;
    }
    case SCN_MODIFIED: {
        const int type = static_cast<int>(scn.modificationType);
        const bool inserted = (type & SC_MOD_INSERTTEXT) != 0;
        const bool deleted = (type & SC_MOD_DELETETEXT) != 0;
        Scintilla::Position added = scn.linesAdded;
        // Going between an empty and a non-empty document adds no line break, so the core reports
        // 0. Typing "a" into an empty document leaves length 1 and gives 1; deleting it leaves
        // length 0 and gives -1.
        if (added == 0 && core) {
            const auto length = core->pdoc->Length();
            if (inserted && length == 1)
                added = 1;
            else if (deleted && length == 0)
                added = -1;
        }
        if (added != 0)
            emit linesAdded(added);
        if (!guard)
            return;
        // Passes the core's own linesAdded, not the adjusted count, along with the text a notify()
        // slot may have replaced.
        emit modified(scn.modificationType, scn.position, scn.length, scn.linesAdded, dedicated, scn.line,
            scn.foldLevelNow, scn.foldLevelPrev);
        if (!guard || !core)
            return;
        // The deleted text may have held the widest line, and tracking by itself only widens the
        // scroll width, so it has to start again.
        if (deleted && core->WndProc(Scintilla::Message::GetScrollWidthTracking, 0, 0) != 0)
            Scintilla::Internal::reset_width_tracking(*core);
        // An indicator change moves no text and therefore needs no new layout.
        request_render_update((type & SC_MOD_CHANGEINDICATOR) == 0, inserted || deleted, false);
        break;
    }
    case SCN_MACRORECORD:
        emit macroRecord(scn.message, scn.wParam, scn.lParam);
        break;
    case SCN_MARGINCLICK:
        emit marginClicked(scn.position, scn.modifiers, scn.margin);
        break;
    case SCN_NEEDSHOWN:
        emit needShown(scn.position, scn.length);
        break;
    case SCN_PAINTED:
        emit painted();
        break;
    case SCN_USERLISTSELECTION:
        emit userListSelection();
        break;
    case SCN_URIDROPPED:
        emit uriDropped(QString::fromUtf8(dedicated));
        break;
    case SCN_DWELLSTART:
        emit dwellStart(scn.x, scn.y);
        break;
    case SCN_DWELLEND:
        emit dwellEnd(scn.x, scn.y);
        break;
    case SCN_ZOOM:
        // Zooming changes text widths, so the tracked width is reset before refresh_metrics()
        // reads it.
        if (core && core->WndProc(Scintilla::Message::GetScrollWidthTracking, 0, 0) != 0)
            Scintilla::Internal::reset_width_tracking(*core);
        refresh_metrics();
        request_render_update(true, true, false);
        emit zoom(static_cast<int>(send(SCI_GETZOOM)));
        break;
    case SCN_HOTSPOTCLICK:
        emit hotSpotClick(scn.position, scn.modifiers);
        break;
    case SCN_HOTSPOTDOUBLECLICK:
        emit hotSpotDoubleClick(scn.position, scn.modifiers);
        break;
    case SCN_CALLTIPCLICK:
        emit callTipClick();
        break;
    case SCN_AUTOCSELECTION:
        emit autoCompleteSelection(scn.lParam, QString::fromUtf8(dedicated));
        break;
    case SCN_AUTOCCANCELLED:
        emit autoCompleteCancelled();
        break;
    case SCN_FOCUSIN:
        emit focusChanged(true);
        break;
    case SCN_FOCUSOUT:
        emit focusChanged(false);
        break;
    default:
        break;
    }
}
