/*
 * Keeps one Scintilla document per scope, attaches one of them at a time to a single editor item,
 * and holds a UTF-16 copy of the attached text beside it. Scintilla counts in UTF-8 bytes and the
 * callers in UTF-16 units, so a conversion starts at the nearest kept checkpoint and lets the core
 * count the short rest. The copy stays right as long as each core modification is passed to
 * applyModification; whole-text loads set it directly. bindScope marks a view restore as pending
 * and restoreView carries it out once. Selections lost to deletions travel through the undo
 * history as container tokens.
 */
#include "app/ui/editor/bridge/ScintillaDocumentAdapter.h"

#include "editor/item/ScintillaQuick_item.h"

#include <Scintilla.h>

#include <algorithm>

namespace vorlane::ui {

namespace {

// UTF-16 units between two kept conversion points of the mirror.
constexpr int kCheckpointUnits = 256;

} // namespace

ScintillaDocumentAdapter::ScintillaDocumentAdapter(ScintillaQuick_item* editor)
    : m_editor(editor)
{
    // lineOfUtf16Position reads this index, which the core keeps for a document once it is
    // allocated. It belongs to the document and not to the view, so bindScope and attachEmptyView
    // ask for it again.
    send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    reloadText();
    m_notificationConnection = QObject::connect(m_editor, &ScintillaQuick_item::notificationReceived, m_editor,
        [this](const ScintillaQuick_notification& n) { onNotification(n); });
}

ScintillaDocumentAdapter::~ScintillaDocumentAdapter()
{
    // The connected lambda captures this, so it has to be cut off before the members it uses are
    // destroyed.
    QObject::disconnect(m_notificationConnection);
    // Each created document carries one reference owned by the adapter; giving it back lets the
    // core free the document once no view holds it either.
    for (const ScopeDocument& scope : std::as_const(m_scopes))
        send(SCI_RELEASEDOCUMENT, 0, scope.document);
}

qintptr ScintillaDocumentAdapter::send(unsigned int message, quintptr wParam, qintptr lParam) const
{
    return qintptr(m_editor->send(message, wParam, lParam));
}

// Three cases: the attached scope with equal text does nothing, the attached scope with other text
// is edited in place, and any other scope swaps the document. Both of the latter leave a view
// restore pending.
void ScintillaDocumentAdapter::bindScope(const QString& scope, const QString& modelText)
{
    if (scope == m_currentScope && m_scopes.contains(scope)) {
        if (m_text == modelText)
            return;
        // This also records the horizontal offset, which restoreView puts back after the
        // replacement.
        saveSelection();
        const QByteArray bytes = modelText.toUtf8();
        // The group makes the removal and the insertion one undo step. m_text is not set here: the
        // core's notifications for both bring it up to date through applyModification.
        send(SCI_BEGINUNDOACTION);
        send(SCI_SETTARGETSTART, 0);
        send(SCI_SETTARGETEND, quintptr(send(SCI_GETLENGTH)));
        send(SCI_REPLACETARGET, quintptr(bytes.size()), qintptr(bytes.constData()));
        send(SCI_ENDUNDOACTION);
        m_viewRestorePending = true;
        return;
    }

    // This must come before the document is swapped, as the core afterwards reports the selection
    // of the new one.
    if (!m_currentScope.isEmpty())
        saveSelection();
    if (!m_scopes.contains(scope)) {
        ScopeDocument created;
        created.document = send(SCI_CREATEDOCUMENT, 0, 0);
        m_scopes.insert(scope, created);
    }
    // Notifications look up their scope by this name, so it has to be right before any text goes
    // into the new document.
    m_currentScope = scope;
    send(SCI_SETDOCPOINTER, 0, m_scopes.value(scope).document);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    // The core counts allocations of the index, so a document attached again must not get a second
    // one.
    if (!(send(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16))
        send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    // The mirror still holds the previous document's text; without this the comparison below would
    // be made against the wrong scope.
    reloadText();
    ScopeDocument& entry = m_scopes[scope];
    // Returning to a scope whose text is unchanged keeps its undo history. Otherwise the history
    // is emptied, and the tokens that pointed into it go with it.
    if (m_text != modelText) {
        setWholeText(modelText);
        entry.selectionTokens.clear();
    }
    // The stored positions are bytes of the text as it was left. With a caret at 900 and a new
    // text of 400 bytes, the caret lands at 400. The message takes the caret first and the anchor
    // second.
    const int length = int(send(SCI_GETLENGTH));
    send(SCI_SETSELECTION, quintptr(std::clamp(entry.caret, 0, length)), std::clamp(entry.anchor, 0, length));
    m_viewRestorePending = true;
}

void ScintillaDocumentAdapter::setWholeText(const QString& modelText)
{
    const QByteArray bytes = modelText.toUtf8();
    // The text a document is bound with is no step to undo: it goes in without
    // an undo record (a copy of the whole text), and the mirror takes the
    // model's text itself instead of a copy made from the inserted bytes,
    // unless those bytes do not give the same text back.
    m_settingWholeText = true;
    send(SCI_SETUNDOCOLLECTION, 0);
    send(SCI_SETTEXT, 0, qintptr(bytes.constData()));
    send(SCI_SETUNDOCOLLECTION, 1);
    // Steps recorded against the former text would not fit the new one, so they are dropped as
    // well.
    send(SCI_EMPTYUNDOBUFFER);
    m_settingWholeText = false;
    // A lone surrogate has no UTF-8 form and is replaced on conversion, so in that case the mirror
    // is read back from the core to agree with it.
    if (modelText.isValidUtf16()) {
        m_text = modelText;
        m_checkpointsValid = false;
    } else {
        reloadText();
    }
}

// A null document pointer makes the core attach a fresh empty document, which belongs to no scope.
// The mirror is emptied with it.
void ScintillaDocumentAdapter::attachEmptyView()
{
    send(SCI_SETDOCPOINTER, 0, 0);
    send(SCI_SETCODEPAGE, SC_CP_UTF8);
    send(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    m_text.clear();
    m_checkpointsValid = false;
}

void ScintillaDocumentAdapter::dropScope(const QString& scope)
{
    const auto it = m_scopes.find(scope);
    if (it == m_scopes.end())
        return;
    // Releasing the attached document is allowed here, since the view holds its own reference
    // until attachEmptyView replaces it.
    send(SCI_RELEASEDOCUMENT, 0, it->document);
    m_scopes.erase(it);
    if (scope == m_currentScope) {
        attachEmptyView();
        m_currentScope.clear();
        m_viewRestorePending = false;
    }
}

// Scope names repeat from one chart to the next, so every document has to go before another chart
// is bound; otherwise it would inherit the old undo history.
void ScintillaDocumentAdapter::resetDocuments()
{
    attachEmptyView();
    for (const ScopeDocument& entry : std::as_const(m_scopes))
        send(SCI_RELEASEDOCUMENT, 0, entry.document);
    m_scopes.clear();
    m_currentScope.clear();
    m_viewRestorePending = false;
}

void ScintillaDocumentAdapter::reloadText()
{
    const int length = int(send(SCI_GETLENGTH));
    // The extra byte takes the zero the core writes after the text; decoding exactly length bytes
    // keeps it out of the mirror.
    QByteArray buffer(length + 1, '\0');
    send(SCI_GETTEXT, quintptr(length + 1), qintptr(buffer.data()));
    m_text = QString::fromUtf8(buffer.constData(), length);
    m_checkpointsValid = false;
}

// Lays out pairs of UTF-16 offset and byte position about 256 units apart, when a lookup first
// needs them. An ASCII text of 600 units gets the points 0, 256 and 512.
void ScintillaDocumentAdapter::ensureCheckpoints()
{
    if (m_checkpointsValid)
        return;
    m_checkpoints.clear();
    m_checkpoints.reserve(m_text.size() / kCheckpointUnits + 2);
    // The point at zero gives every clamped lookup a predecessor, so stepping back from
    // upper_bound stays inside the list.
    m_checkpoints.append({ 0, 0 });
    const char16_t* units = reinterpret_cast<const char16_t*>(m_text.constData());
    const int size = int(m_text.size());
    int bytes = 0;
    int last = 0;
    for (int i = 0; i < size;) {
        // A whole spacing of ASCII units at a checkpoint is as many bytes.
        if (i == last && size - i >= kCheckpointUnits) {
            char16_t any = 0;
            // The units are OR-ed together, so one comparison shows whether all 256 are below
            // 0x80.
            for (int k = 0; k < kCheckpointUnits; ++k)
                any |= units[i + k];
            if (any < 0x80) {
                i += kCheckpointUnits;
                bytes += kCheckpointUnits;
                m_checkpoints.append({ i, bytes });
                last = i;
                continue;
            }
        }
        const char16_t u = units[i];
        // A pair is taken as a whole, so no checkpoint falls between its halves; a gap can
        // therefore reach 257 units.
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            i += 2;
            bytes += 4;
        } else {
            ++i;
            bytes += u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
        }
        if (i - last >= kCheckpointUnits) {
            m_checkpoints.append({ i, bytes });
            last = i;
        }
    }
    m_checkpointsValid = true;
}

int ScintillaDocumentAdapter::checkpointCount()
{
    ensureCheckpoints();
    return int(m_checkpoints.size());
}

// Runs after the core has changed its text but while the mirror and the checkpoints still describe
// the old one. Deletions give units and bytes, insertions give the bytes themselves.
void ScintillaDocumentAdapter::applyModification(
    int bytePosition, int deletedUnits, int deletedBytes, const QByteArray& insertedBytes)
{
    if (m_settingWholeText)
        return; // the mirror takes the whole text when it is in
    const QString inserted = QString::fromUtf8(insertedBytes);
    const int c = std::clamp(bytePosition, 0, int(send(SCI_GETLENGTH)));
    ensureCheckpoints();
    auto it = std::upper_bound(m_checkpoints.cbegin(), m_checkpoints.cend(), c,
        [](int value, const Utf16Checkpoint& point) { return value < point.bytePosition; });
    const qsizetype before = (it - m_checkpoints.cbegin()) - 1;
    const Utf16Checkpoint point = m_checkpoints.at(before);
    // Everything before the edit is the same in both texts, so the core's new text can be counted
    // up to c although the checkpoint was made for the old one.
    const int u = point.utf16Offset + int(send(SCI_COUNTCODEUNITS, quintptr(point.bytePosition), c));
    // Into an empty text (a whole text replaced) the insertion is the text, at
    // its own size: growing the old one would add about half a pasted chart.
    if (m_text.isEmpty())
        m_text = inserted;
    else
        m_text.replace(std::clamp(u, 0, int(m_text.size())), deletedUnits, inserted);
    // Points up to the edit still hold, points inside the removed text go and
    // points past it move with the text: an edit in a long text costs no walk
    // over all of it.
    const qsizetype first = before + 1;
    qsizetype past = first;
    while (past < m_checkpoints.size() && m_checkpoints.at(past).bytePosition <= c + deletedBytes)
        ++past;
    m_checkpoints.remove(first, past - first);
    // Units and bytes move by different amounts: deleting one three-byte character takes a later
    // point from 512 units and 700 bytes to 511 and 697.
    const int unitShift = int(inserted.size()) - deletedUnits;
    const int byteShift = int(insertedBytes.size()) - deletedBytes;
    for (qsizetype i = first; i < m_checkpoints.size(); ++i) {
        m_checkpoints[i].utf16Offset += unitShift;
        m_checkpoints[i].bytePosition += byteShift;
    }
    // A gap grown over a few spacings is walked at every lookup inside it; the
    // points are laid out again at the next lookup instead.
    const int next = first < m_checkpoints.size() ? m_checkpoints.at(first).utf16Offset : int(m_text.size());
    // The limit is 1024 units. Pasting 700 units into a gap of 256 gives 956 and keeps the points;
    // pasting 900 gives 1156 and has them rebuilt.
    if (next - point.utf16Offset > 4 * kCheckpointUnits)
        m_checkpointsValid = false;
}

// Clamps to the mirror, then has the core walk from the last checkpoint at or before the offset:
// for 600 in ASCII text it starts at 512 and walks 88 units.
int ScintillaDocumentAdapter::toBytePosition(int utf16Position)
{
    const int u = std::clamp(utf16Position, 0, int(m_text.size()));
    ensureCheckpoints();
    auto it = std::upper_bound(m_checkpoints.cbegin(), m_checkpoints.cend(), u,
        [](int value, const Utf16Checkpoint& point) { return value < point.utf16Offset; });
    const Utf16Checkpoint& point = *(it - 1);
    return int(send(SCI_POSITIONRELATIVECODEUNITS, quintptr(point.bytePosition), u - point.utf16Offset));
}

// The reverse lookup clamps to the core's length instead, since byte positions belong to the core.
// It can be used during a modification notification for the edit's own position, because the text
// before it is unchanged.
int ScintillaDocumentAdapter::toUtf16Position(int bytePosition)
{
    const int b = std::clamp(bytePosition, 0, int(send(SCI_GETLENGTH)));
    ensureCheckpoints();
    auto it = std::upper_bound(m_checkpoints.cbegin(), m_checkpoints.cend(), b,
        [](int value, const Utf16Checkpoint& point) { return value < point.bytePosition; });
    const Utf16Checkpoint& point = *(it - 1);
    return point.utf16Offset + int(send(SCI_COUNTCODEUNITS, quintptr(point.bytePosition), b));
}

// Gives a 0-based line. The offset is passed on without clamping, so callers bring it into range
// first.
int ScintillaDocumentAdapter::lineOfUtf16Position(int utf16Position) const
{
    return int(send(SCI_LINEFROMINDEXPOSITION, quintptr(utf16Position), SC_LINECHARACTERINDEX_UTF16));
}

void ScintillaDocumentAdapter::saveSelection()
{
    const auto it = m_scopes.find(m_currentScope);
    if (it == m_scopes.end())
        return;
    it->anchor = int(send(SCI_GETANCHOR));
    it->caret = int(send(SCI_GETCURRENTPOS));
    it->xOffset = int(send(SCI_GETXOFFSET));
}

void ScintillaDocumentAdapter::saveView()
{
    const auto it = m_scopes.find(m_currentScope);
    if (it == m_scopes.end())
        return;
    // The sum of the left blank and all margin widths is where the text begins, so the point at
    // height 0 hits the first text position on the top line. A text position, unlike a display
    // line number, still fits after wrapping changes.
    int x = int(send(SCI_GETMARGINLEFT));
    const int margins = int(send(SCI_GETMARGINS));
    for (int m = 0; m < margins; ++m)
        x += int(send(SCI_GETMARGINWIDTHN, quintptr(m)));
    it->topPosition = int(send(SCI_POSITIONFROMPOINT, quintptr(x), 0));
    saveSelection();
}

bool ScintillaDocumentAdapter::restoreView()
{
    if (!m_viewRestorePending)
        return false;
    m_viewRestorePending = false;
    // The entry exists here: the pending flag is set by bindScope alone, and dropping the attached
    // scope or resetting the documents clears it.
    ScopeDocument& entry = m_scopes[m_currentScope];
    const int top = std::clamp(entry.topPosition, 0, int(send(SCI_GETLENGTH)));
    send(SCI_ENSUREVISIBLE, quintptr(send(SCI_LINEFROMPOSITION, quintptr(top))));
    const int y = int(send(SCI_POINTYFROMPOSITION, 0, top));
    const int h = std::max(1, int(send(SCI_TEXTHEIGHT, 0)));
    m_editor->scrollVertical(int(send(SCI_GETFIRSTVISIBLELINE)) + y / h);
    send(SCI_SETXOFFSET, quintptr(entry.xOffset));
    return true;
}

// The core sends its notifications while SCI_UNDO runs, so onNotification has filled
// m_pendingSelection by the time the call returns. An undo that meets no known token keeps the
// caret where the core put it.
void ScintillaDocumentAdapter::undoRestoringSelection()
{
    m_pendingSelectionValid = false;
    send(SCI_UNDO);
    if (m_pendingSelectionValid) {
        send(SCI_SETSELECTION, quintptr(m_pendingSelection.caret), m_pendingSelection.anchor);
        send(SCI_SCROLLCARET);
        m_pendingSelectionValid = false;
    }
}

void ScintillaDocumentAdapter::onNotification(const ScintillaQuick_notification& notification)
{
    if (notification.code != SCN_MODIFIED)
        return;
    const auto it = m_scopes.find(m_currentScope);
    if (it == m_scopes.end())
        return;
    const int type = notification.modificationType;
    if ((type & SC_MOD_CONTAINER) && (type & SC_PERFORMED_UNDO) && it->selectionTokens.contains(notification.token)) {
        m_pendingSelection = it->selectionTokens.value(notification.token);
        m_pendingSelectionValid = true;
    }
    // Before the deletion the selection is still intact. Undo and redo replay recorded steps and
    // must add none, and with undo collection off there is no history to attach a token to.
    if ((type & SC_MOD_BEFOREDELETE) && !(type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO))
        && send(SCI_GETUNDOCOLLECTION) != 0) {
        const int anchor = int(send(SCI_GETANCHOR));
        const int caret = int(send(SCI_GETCURRENTPOS));
        if (anchor != caret) {
            const int token = m_nextSelectionToken--;
            it->selectionTokens.insert(token, { anchor, caret });
            // The token is recorded ahead of the deletion, so an undo that reaches it has already
            // put the text back and the stored positions fit again.
            send(SCI_ADDUNDOACTION, quintptr(token), 0);
        }
    }
}

} // namespace vorlane::ui
