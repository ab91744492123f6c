// Keys, input-method commits, clicks and size changes of the chart editor.
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/editor/EditorController.h"
#include "app/ui/editor/EditorInputAssist.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <Scintilla.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// Decides only whether the controller is asked first. A true result does not use up the key: the
// base class still gets it if the controller neither edits nor consumes.
bool routedToController(const EditorController& controller, int key, const QString& text)
{
    // Tested before the settings, so an open completion list keeps its keys even when automatic
    // completion is switched off.
    if (controller.completionActive()
        && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Up || key == Qt::Key_Down))
        return true;
    // The size test has to come first, because keys such as the arrows have no text and front()
    // needs at least one character.
    if (controller.autoCompletionEnabled() && text.size() == 1 && u"(){}[]h"_s.contains(text.front()))
        return true;
    if (controller.halfWidthInputEnabled() && editor_assist::toHalfWidthText(text) != text)
        return true;
    return key == Qt::Key_Backspace;
}

} // namespace

// The order matters: find and menu keys, then the standard shortcuts, then the controller, and the
// base class last. Each earlier stage returns once it has taken the key, so the base class cannot
// act on it a second time.
void ScintillaEditorBridge::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The item's own find panel stays out of the chart editor: the find keys
    // and Ctrl+H (find with replace) ask the page for its find bar, which
    // always has its replace row.
    const bool findKey = event->matches(QKeySequence::Find)
        || (key == Qt::Key_F && (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)
            && !(modifiers & Qt::AltModifier))
        || (key == Qt::Key_H && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier));
    // Combinations with Alt are left out of the explicit tests because Windows can report AltGr as
    // Ctrl+Alt, and such a key may be typing a character.
    if (findKey) {
        emit findRequested();
        event->accept();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        updatePolish();
        emit contextMenuRequested(m_cursorRectangle.x(), m_cursorRectangle.bottom());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        undo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        sci(SCI_CUT);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        sci(SCI_COPY);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        sci(SCI_PASTE);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    // No return here: the waiting restore and navigation are dropped first, then the key goes on
    // to scroll the view.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        beginViewportInteraction();
    const QString text = event->text();
    if (m_controller && routedToController(*m_controller, key, text)) {
        const SelectionEditResult result
            = m_controller->handleKeyPress(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR))),
                m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))), text, key, int(modifiers));
        // The edit is always tried first. The consumed flag covers a key the controller used
        // without changing the text; if both are false, the key is typed normally below.
        if (applyEditResult(result) || result.consumed) {
            event->accept();
            return;
        }
    }
    ScintillaQuick_item::keyPressEvent(event);
    noteCaretMoved(true);
}

void ScintillaEditorBridge::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_controller && m_controller->imeInputDisabled()) {
        event->accept();
        return;
    }
    const bool previous = m_resettingInputMethod;
    m_resettingInputMethod = true;
    // Preedit "ka" without a commit gives true; a commit, or an empty preedit after a cancel,
    // gives false. It is set before the base class runs, so notifications sent from there see the
    // new state.
    m_imeComposing = !event->preeditString().isEmpty() && event->commitString().isEmpty();
    const QString commit = m_controller && m_controller->halfWidthInputEnabled()
        ? editor_assist::toHalfWidthText(event->commitString())
        : event->commitString();
    QInputMethodEvent corrected(event->preeditString(), event->attributes());
    corrected.setCommitString(commit, event->replacementStart(), event->replacementLength());
    // Groups the commit and a bracket added after it, so one undo removes both. The end call below
    // tests the same unchanged string, which keeps the pair balanced.
    if (!commit.isEmpty())
        sci(SCI_BEGINUNDOACTION);
    ScintillaQuick_item::inputMethodEvent(&corrected);
    if (!commit.isEmpty()) {
        if (m_controller && commit.size() == 1 && m_controller->autoCompletionEnabled()
            && !m_controller->overwriteMode() && !m_controller->completionActive()) {
            const QChar c = commit.front();
            const QChar closer = editor_assist::closingBracketFor(c);
            bool present = false;
            if (!closer.isNull()) {
                // Tells the controller that a closer stands after the caret, whether found or
                // inserted. For "(" with closer ")", a caret before ")" inserts nothing, while a
                // caret before "1" or at the end of the text inserts one.
                present = true;
                const int caret = m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS)));
                if (caret >= m_adapter.text().size() || m_adapter.text().at(caret) != closer) {
                    const QByteArray bytes = QString(closer).toUtf8();
                    // Text inserted at the current position does not move the caret, so it stays
                    // between the brackets.
                    sci(SCI_INSERTTEXT, quintptr(sci(SCI_GETCURRENTPOS)), qintptr(bytes.constData()));
                }
            }
            // Text and caret are read again because the commit and the closer have changed them.
            m_controller->openCompletionAfterCommit(
                c, m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))), present);
        }
        sci(SCI_ENDUNDOACTION);
    }
    event->setAccepted(corrected.isAccepted());
    m_resettingInputMethod = previous;
    emit imeComposingChanged();
    if (m_imeComposing) {
        if (m_syncController)
            m_syncController->setTouchPadControlHold(false);
        publishEditorContext(false);
    } else {
        // Reached after a commit and after a cancelled composition, so the document receives
        // finished text only.
        writeBackToDocument();
    }
}

void ScintillaEditorBridge::mousePressEvent(QMouseEvent* event)
{
    beginViewportInteraction();
    if (event->button() != Qt::RightButton) {
        ScintillaQuick_item::mousePressEvent(event);
        noteCaretMoved(!m_suppressCaretPublish);
        return;
    }
    const QPointF pos = event->position();
    const int margins = textMarginsWidth();
    if (pos.x() >= 0 && pos.x() < margins) {
        const int p = int(sci(SCI_POSITIONFROMPOINT, quintptr(sci(SCI_GETMARGINLEFT) + margins), std::lround(pos.y())));
        forceActiveFocus();
        emit bookmarkMenuRequested(int(sci(SCI_LINEFROMPOSITION, quintptr(p))) + 1, pos.x(), pos.y());
    } else {
        forceActiveFocus();
        // An existing selection is kept for the menu to act on. Otherwise the caret moves to the
        // click, unless no character is close and the result is -1.
        if (sci(SCI_GETSELECTIONEMPTY)) {
            const int p = int(sci(SCI_POSITIONFROMPOINTCLOSE, quintptr(std::lround(pos.x())), std::lround(pos.y())));
            if (p >= 0)
                sci(SCI_SETEMPTYSELECTION, quintptr(p));
        }
        emit selectionChanged();
        updatePolish();
        emit contextMenuRequested(pos.x(), pos.y());
        noteCaretMoved(!m_suppressCaretPublish);
    }
    event->accept();
}

void ScintillaEditorBridge::mouseReleaseEvent(QMouseEvent* event)
{
    ScintillaQuick_item::mouseReleaseEvent(event);
    noteCaretMoved(!m_suppressCaretPublish);
    // Tested after the base class has settled the selection, so a Ctrl-drag that selects text does
    // not seek the preview. On macOS Qt reports Command as ControlModifier and Control as
    // MetaModifier; either works.
    if (event->button() == Qt::LeftButton && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        && m_syncController && m_documentSession && sci(SCI_GETSELECTIONEMPTY)) {
        m_syncController->seekPreviewToEditorLocation(m_documentSession->currentDifficultyId(),
            m_documentSession->documentRevision(), cursorLine(), cursorColumn());
    }
}

void ScintillaEditorBridge::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    // A pure move changes no layout and is skipped. The snapshot must precede the base class call,
    // which may lay the text out for the new size.
    if (newGeometry.size() != oldGeometry.size()) {
        snapshotViewportAnchor();
        requestOverviewRefresh(7);
    }
    ScintillaQuick_item::geometryChange(newGeometry, oldGeometry);
}

void ScintillaEditorBridge::beginViewportInteraction()
{
    m_viewportRestorePending = false;
    if (m_navigationPending) {
        // Cleared before the acknowledgement, so a call that comes back here meanwhile does not
        // answer the same request twice.
        m_navigationPending = false;
        if (m_syncController)
            m_syncController->acknowledgeNavigation(m_navigationRequest.sequence, false);
    }
    if (m_syncController && m_documentSession)
        m_syncController->beginPointerInteraction(
            m_documentSession->currentDifficultyId(), m_documentSession->documentRevision());
}

} // namespace vorlane::ui
