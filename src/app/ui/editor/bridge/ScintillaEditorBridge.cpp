/*
 * Joins the Scintilla item to the document, controller, sync and analysis objects set on it. A
 * document change runs through syncFromDocument into m_adapter; a change in the editor first
 * updates the mirror and the styles in onEditorNotification and is then handed to the document by
 * writeBackToDocument. m_syncingText keeps these two directions from answering each other, and
 * m_suppressCaretPublish keeps caret moves made by the program from being published as the user's.
 * The document and the controller use UTF-16 offsets, the core uses bytes, and m_adapter converts
 * between them. Edits computed elsewhere go through applyEditResult, which makes each one a single
 * undo step.
 */
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/editor/EditorController.h"
#include "common/Logging.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>

#include <Scintilla.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// The UTF-16 length of UTF-8 text, counted without decoding it: inserting a
// whole chart of millions of characters then allocates nothing. Text that is
// not valid UTF-8 counts as its decoding does.
int utf16Length(QByteArrayView bytes)
{
    // The count is used to cut units out of a mirror that was itself decoded by fromUtf8, so both
    // have to agree for malformed bytes too.
    if (!bytes.isValidUtf8())
        return int(QString::fromUtf8(bytes).size());
    // For a text of one ASCII letter, one three-byte character and one four-byte character, the
    // three lead bytes count 3 and the four-byte one adds 1, which gives 4 units for 8 bytes.
    qsizetype units = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80; // a lead byte starts a character
        units += byte >= 0xF0; // four bytes are a surrogate pair
    }
    return int(units);
}

} // namespace

ScintillaEditorBridge::ScintillaEditorBridge(QQuickItem* parent)
    : ScintillaQuick_item(parent)
    , m_adapter(this)
    , m_styler(this, &m_adapter)
{
    sci(SCI_SETCODEPAGE, SC_CP_UTF8);
    sci(SCI_USEPOPUP, 0);
    sci(SCI_SETHSCROLLBAR, 0);
    sci(SCI_CLEARCMDKEY, 0x20136);
    sci(SCI_CLEARCMDKEY, 0x20137);
    sci(SCI_CLEARCMDKEY, 0x20138);

    connect(this, &ScintillaQuick_item::textChanged, this, &ScintillaEditorBridge::writeBackToDocument);
    // The flag is read when the signal arrives, so a caret move made under m_suppressCaretPublish
    // stays unpublished.
    connect(
        this, &ScintillaQuick_item::cursorPositionChanged, this, [this] { noteCaretMoved(!m_suppressCaretPublish); });
    connect(
        this, &ScintillaQuick_item::updateUi, this, [this](Scintilla::Update updated) { onUpdateUi(int(updated)); });
    connect(this, &ScintillaQuick_item::displayLayoutChanged, this, [this] { requestOverviewRefresh(7); });
    // Focus is part of the published context, but gaining or losing it is no caret move, hence
    // false.
    connect(this, &QQuickItem::activeFocusChanged, this, [this] {
        publishEditorContext(false);
        emit followVisualChanged();
        requestOverviewRefresh(2);
    });
    connect(this, &ScintillaQuick_item::fontChanged, this, [this] {
        snapshotViewportAnchor();
        m_styler.applyAppearance(itemFont(), m_editorColors);
        requestOverviewRefresh(7);
    });
    connect(this, &ScintillaQuick_item::notificationReceived, this, &ScintillaEditorBridge::onEditorNotification);
    // Until the component is complete no document text has been bound, so there is nothing to
    // style.
    connect(this, &ScintillaQuick_item::styleNeeded, this, [this] {
        if (m_componentCompleted)
            m_styler.restyle();
    });
    // canPaste depends on the clipboard, so its changes have to be announced even when the editor
    // itself stays the same.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &ScintillaEditorBridge::availabilityChanged);
    connect(this, &ScintillaQuick_item::marginClicked, this,
        [this](Scintilla::Position position, Scintilla::KeyMod, int margin) {
            if (margin != 1)
                return;
            beginViewportInteraction();
            const int line = int(sci(SCI_LINEFROMPOSITION, quintptr(position)));
            // The core's line is 0-based and the signal's is 1-based, as in the bookmark methods
            // that take a line.
            emit bookmarkMenuRequested(line + 1, 16.0, double(sci(SCI_POINTYFROMPOSITION, 0, qintptr(position))));
        });
    trackScenePosition();
}

ScintillaEditorBridge::~ScintillaEditorBridge()
{
    // The base destructor unparents the item, which reports focus changes.
    disconnect(this, nullptr, this, nullptr);
    // With the flag down, syncFromDocument, writeBackToDocument and publishEditorContext return at
    // once if anything still calls them during destruction.
    m_componentCompleted = false;
    for (const QMetaObject::Connection& c : std::as_const(m_scenePositionConnections))
        disconnect(c);
    // Difficulty -1 with revision 0 and false withdraws the readiness this editor reported
    // earlier.
    if (m_syncController)
        m_syncController->setEditorReadiness(-1, 0, false);
}

qintptr ScintillaEditorBridge::sci(unsigned int message, quintptr wParam, qintptr lParam)
{
    return qintptr(send(message, wParam, lParam));
}

QFont ScintillaEditorBridge::itemFont() const
{
    return property("font").value<QFont>();
}

// Gathers requests until the next polish: flags are OR-ed together and polish is asked for once. A
// request with 0 adds no flag but still schedules the polish.
void ScintillaEditorBridge::requestOverviewRefresh(int flags)
{
    m_overviewRefreshFlags |= flags;
    if (!m_polishScheduled) {
        m_polishScheduled = true;
        polish();
    }
}

// Bindings.

void ScintillaEditorBridge::setDocumentSession(DocumentModel* document)
{
    if (document == m_documentSession)
        return;
    // Without this the former document would go on triggering syncs for an editor that now shows
    // another one.
    if (m_documentSession)
        disconnect(m_documentSession, nullptr, this, nullptr);
    m_documentSession = document;
    if (document) {
        // One change may raise several of these signals. syncFromDocument compares generation,
        // scope and revision, so the repeated calls end early.
        connect(document, &DocumentModel::chartTextChanged, this, &ScintillaEditorBridge::syncFromDocument);
        connect(document, &DocumentModel::documentStateChanged, this, &ScintillaEditorBridge::syncFromDocument);
        connect(document, &DocumentModel::documentReplaced, this, &ScintillaEditorBridge::syncFromDocument);
        connect(document, &DocumentModel::syntaxIssuesChanged, this, &ScintillaEditorBridge::refreshDiagnosticMarkers);
    }
    // A newly set document sends no signal for the state it already has, so it is taken over here.
    syncFromDocument();
    if (m_componentCompleted)
        refreshDiagnosticMarkers();
    requestOverviewRefresh(7);
    emit bindingsChanged();
}

void ScintillaEditorBridge::setController(EditorController* controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller)
        connect(controller, &EditorController::settingsChanged, this, &ScintillaEditorBridge::applyControllerModes);
    // settingsChanged reports later changes; the settings the controller already has are applied
    // here.
    applyControllerModes();
    emit bindingsChanged();
}

void ScintillaEditorBridge::setSyncController(EditorSyncController* controller)
{
    if (controller == m_syncController)
        return;
    if (m_syncController) {
        // The old controller must not go on believing that this editor is ready for it.
        m_syncController->setEditorReadiness(-1, 0, false);
        disconnect(m_syncController, nullptr, this, nullptr);
    }
    m_syncController = controller;
    if (controller) {
        connect(controller, &EditorSyncController::navigationRequested, this,
            &ScintillaEditorBridge::onNavigationRequested);
        connect(controller, &EditorSyncController::followChanged, this, [this] { updateFollow(true); });
        connect(controller, &EditorSyncController::touchPadAuthoringRequested, this,
            &ScintillaEditorBridge::onTouchPadAuthoringRequested);
    }
    publishEditorContext(false);
    emit bindingsChanged();
}

void ScintillaEditorBridge::setAnalysisSession(QObject* analysis)
{
    if (analysis == m_analysisSession)
        return;
    if (m_analysisSession)
        disconnect(m_analysisSession, nullptr, this, nullptr);
    m_analysisSession = analysis;
    // Any object is kept as the session, but just an AnalysisModel is listened to; for another
    // type the cast gives null and no connection is made.
    if (auto* model = qobject_cast<AnalysisModel*>(analysis))
        connect(model, &AnalysisModel::changed, this, &ScintillaEditorBridge::refreshDiagnosticMarkers);
    refreshDiagnosticMarkers();
    emit bindingsChanged();
}

void ScintillaEditorBridge::setNavigationVisible(bool visible)
{
    if (visible == m_navigationVisible)
        return;
    snapshotViewportAnchor();
    m_navigationVisible = visible;
    if (visible) {
        // Brings the text up to date before the editor is seen again; the call ends early when the
        // revision is the one already bound.
        syncFromDocument();
    } else {
        // A navigation left waiting would otherwise move the caret when the editor is shown again,
        // long after it was asked for.
        m_navigationPending = false;
        if (m_controller)
            m_controller->closeCompletion();
    }
    // This comes after the flag has changed, because publishEditorContext reports
    // m_navigationVisible as the readiness.
    publishEditorContext(false);
    updateFollow(false);
    request_render_update(true, true, false);
    emit bindingsChanged();
}

void ScintillaEditorBridge::setEditorColors(const QVariantMap& colours)
{
    // Stopping on equal colours avoids restyling and a signal when a binding delivers the same map
    // again.
    if (colours == m_editorColors)
        return;
    m_editorColors = colours;
    m_styler.applyAppearance(itemFont(), m_editorColors);
    emit editorColorsChanged();
}

void ScintillaEditorBridge::setCursorPosition(int position)
{
    const int b = m_adapter.toBytePosition(position);
    // Anchor and caret get the same byte position, so any selection is given up.
    sci(SCI_SETSELECTION, quintptr(b), b);
    noteCaretMoved(!m_suppressCaretPublish);
}

void ScintillaEditorBridge::componentComplete()
{
    ScintillaQuick_item::componentComplete();
    // The flag has to be set before syncFromDocument, which returns without it. Documents and
    // controllers set earlier take effect from here on.
    m_componentCompleted = true;
    applyControllerModes();
    syncFromDocument();
    requestOverviewRefresh(7);
}

void ScintillaEditorBridge::resetInputMethod()
{
    const bool previous = m_resettingInputMethod;
    // Resetting the input method can change the editor while it runs. The flag keeps both sync
    // directions and caret publishing out of that, and the previous value is put back so that
    // nested calls work.
    m_resettingInputMethod = true;
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->reset();
    m_imeComposing = false;
    emit imeComposingChanged();
    m_resettingInputMethod = previous;
}

// Document to editor.
void ScintillaEditorBridge::syncFromDocument()
{
    // The flag also stops the change signals that follow writeBackToDocument, whose text the
    // editor already holds.
    if (!m_componentCompleted || !m_documentSession || m_syncingText || m_resettingInputMethod)
        return;
    const bool previousSyncing = m_syncingText;
    m_syncingText = true;
    DocumentModel* document = m_documentSession;
    const quint64 generation = document->documentOpenGeneration();
    const int difficulty = document->currentDifficultyId();
    const QString scope = u"difficulty:%1"_s.arg(difficulty);
    // Either the same chart and difficulty got a new text, or another document has to be attached.
    // Going from revision 12 to 13 in "difficulty:4" edits in place and can be undone; going to
    // "difficulty:5" is a full reload.
    bool fullReload = true;
    if (generation == m_boundGeneration && scope == m_adapter.currentScope()) {
        // writeBackToDocument stores the revision it produced, so later signals about the user's
        // own edit end here.
        if (document->documentRevision() == m_boundRevision) {
            m_syncingText = previousSyncing;
            return;
        }
        fullReload = false;
    }
    const QString chartText = document->chartText();
    if (m_controller && (fullReload || chartText != m_adapter.text()))
        m_controller->closeCompletion();
    // Replacing text under a composition would break it, so an in-place change waits.
    // m_boundRevision stays as it was, so a later call still sees the difference. A full reload
    // can't wait and ends the composition instead.
    if (m_imeComposing) {
        if (!fullReload) {
            refreshDiagnosticMarkers();
            m_syncingText = previousSyncing;
            return;
        }
        resetInputMethod();
    }
    // Another chart has been opened. Its scope names may equal the old ones, so the documents and
    // the follow tokens tied to their undo steps go before bindScope looks a name up.
    if (generation != m_boundGeneration) {
        resetInputMethod();
        m_adapter.resetDocuments();
        m_followTokens.clear();
        m_boundGeneration = generation;
    }
    if (fullReload) {
        // No real position is -1, so the next noteCaretMoved counts as a move even if the new
        // document's caret has the same numbers as the old one's.
        m_lastAnchor = -1;
        m_lastCaret = -1;
        m_wheelRemainder = 0;
    }
    // Styled once below, after the styler has been reset for the new text.
    m_bindingScope = true;
    m_adapter.bindScope(scope, chartText);
    m_bindingScope = false;
    if (fullReload && logging::LogSwitches::runtimeDebugOutput.load()) {
        logging::writeLogLine(logging::LogChannel::Runtime, u"editor/document_bound"_s,
            u"scope=%1 model_chars=%2 adapter_chars=%3 native_bytes=%4 readonly=%5 width=%6 height=%7"_s.arg(scope)
                .arg(chartText.size())
                .arg(m_adapter.text().size())
                .arg(qlonglong(sci(SCI_GETLENGTH)))
                .arg(int(sci(SCI_GETREADONLY)))
                .arg(width())
                .arg(height()),
            logging::LogFlag::None, logging::LogLevel::Info);
    }
    // Recorded after the text is in, which makes the next signal for this revision a no-op.
    m_boundRevision = document->documentRevision();
    if (fullReload)
        m_styler.reset();
    if (m_controller)
        m_controller->syncCompletionDifficulty(document->currentDifficultyId());
    // This restyles the new text first and takes the bookmarks from the result, so it has to
    // follow the styler's reset.
    refreshBookmarks();
    publishEditorContext(false);
    emit selectionChanged();
    emit availabilityChanged();
    requestOverviewRefresh(7);
    m_syncingText = previousSyncing;
}

// Editor to document.
void ScintillaEditorBridge::writeBackToDocument()
{
    // The core reports a text change for edits made by syncFromDocument and applyEditResult as
    // well. Those must not be written back from here: the first came from the document, and the
    // second is written once when it is finished.
    if (!m_componentCompleted || m_syncingText || m_resettingInputMethod)
        return;
    if (m_documentSession) {
        const bool previous = m_syncingText;
        // The document's change signals lead to syncFromDocument, which the flag turns away while
        // the text is being handed over.
        m_syncingText = true;
        m_documentSession->setChartText(m_adapter.text());
        // The editor already holds this revision, so it is marked as bound and the next sync does
        // not replace the text with itself.
        m_boundRevision = m_documentSession->documentRevision();
        if (m_controller)
            m_controller->syncCompletionDifficulty(m_documentSession->currentDifficultyId());
        m_syncingText = previous;
    }
    refreshBookmarks();
    publishEditorContext(!m_suppressCaretPublish);
    if (m_controller)
        m_controller->refreshCompletion(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))));
    emit selectionChanged();
    emit availabilityChanged();
    requestOverviewRefresh(7);
}

void ScintillaEditorBridge::onEditorNotification(const ScintillaQuick_notification& notification)
{
    const int type = notification.modificationType;
    if (notification.code == SCN_MODIFIED && (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) {
        // The conversion is made before the mirror is updated. It still holds, because the text
        // before the edit is the same in both.
        const int p = m_adapter.toUtf16Position(int(notification.position));
        const int line = m_adapter.lineOfUtf16Position(p);
        const bool deletion = type & SC_MOD_DELETETEXT;
        const int units = utf16Length(notification.text);
        const int deleted = deletion ? units : 0;
        const int inserted = deletion ? 0 : units;
        // Moves the followed caret with the text, counted in units. With the caret at 20 and an
        // edit at 10, inserting 3 gives 23 and deleting 5 gives 15; deleting 15 would pass the
        // edit's start, so max holds it at 10.
        if (m_styler.followShown() && m_followCaret >= p)
            m_followCaret = inserted + std::max(p, m_followCaret - deleted);
        // The mirror comes first, because the styler works with the same adapter and should meet
        // the text after the edit. A deletion passes no bytes and an insertion passes no deleted
        // counts.
        m_adapter.applyModification(int(notification.position), deleted, deletion ? int(notification.length) : 0,
            deletion ? QByteArray() : notification.text);
        m_styler.textChanged(line, int(notification.linesAdded), int(notification.position),
            deletion ? 0 : int(notification.length), deletion ? int(notification.length) : 0);
        // Styled before the core lays the changed line out, so a long line is
        // laid out once per edit instead of again for the new text's styles.
        if (!m_bindingScope)
            m_styler.restyle();
    }
    // An undo or redo that passes over a follow token leaves its position here. undo() and redo()
    // publish it once the core has finished, when text and revision are current.
    if (notification.code == SCN_MODIFIED && (type & SC_MOD_CONTAINER)) {
        const auto it = m_followTokens.constFind(notification.token);
        if (it != m_followTokens.cend())
            m_pendingPreviewAnchor = it->followPosition;
    }
}

void ScintillaEditorBridge::refreshBookmarks()
{
    // The bookmark list comes from the styler, so the styling has to be current before it is read.
    m_styler.restyle();
    const QVariantList list = m_styler.bookmarkList();
    if (m_documentSession)
        m_documentSession->storeBookmarks(m_documentSession->currentDifficultyId(), list);
    // The document is given the list on each call, but the signal is sent only when the list
    // differs, so typing in ordinary lines does not rebuild what depends on it.
    if (list != m_bookmarks) {
        m_bookmarks = list;
        emit bookmarksChanged();
    }
    refreshDiagnosticMarkers();
    updateFollow(false);
    requestOverviewRefresh(1);
}

void ScintillaEditorBridge::onUpdateUi(int updated)
{
    // Most updates leave the caret alone; noteCaretMoved compares it with the last known position
    // and returns early then.
    noteCaretMoved(!m_suppressCaretPublish);
    emit availabilityChanged();
    syncCaretLineHighlight();
    if (updated & (SC_UPDATE_CONTENT | SC_UPDATE_V_SCROLL))
        requestOverviewRefresh(2);
}

// The caret line is highlighted exactly while nothing is selected.
void ScintillaEditorBridge::syncCaretLineHighlight()
{
    const bool empty = sci(SCI_GETSELECTIONEMPTY) != 0;
    const bool shown = sci(SCI_GETCARETLINEVISIBLE) != 0;
    // Scintilla counts the caret line as visible while its colour is set, so comparing the two
    // states avoids sending a colour on every update.
    if (empty == shown)
        return;
    if (empty) {
        // The core wants red in the lowest byte and alpha in the highest: red 0x11, green 0x22,
        // blue 0x33 and alpha 0xFF become 0xFF332211.
        const QColor c = m_editorColors.value(u"currentLine"_s).value<QColor>();
        sci(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK,
            qintptr(
                quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16) | (quint32(c.alpha()) << 24)));
    } else {
        sci(SCI_RESETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK);
    }
}

// Requests of the sync controller.

void ScintillaEditorBridge::publishPreviewAnchor(int position)
{
    if (!m_documentSession || !m_syncController)
        return;
    // The position may come from an undo token and is brought into the present text before it is
    // looked up, as lineOfUtf16Position does not clamp.
    const int u = std::clamp(position, 0, int(m_adapter.text().size()));
    const int line = m_adapter.lineOfUtf16Position(u);
    // The column is the distance from the line's start in UTF-16 units. Offset 25 on a line
    // starting at 20 gives 5 and is sent as column 6, with the line made 1-based too.
    const int column = u - int(sci(SCI_INDEXPOSITIONFROMLINE, quintptr(line), SC_LINECHARACTERINDEX_UTF16));
    m_syncController->publishTouchPadPreviewAnchor(
        m_documentSession->currentDifficultyId(), m_documentSession->documentRevision(), line + 1, column + 1);
}

void ScintillaEditorBridge::onTouchPadAuthoringRequested(
    const QString& pad, QChar separator, int difficultyId, qulonglong revision, int anchor, int position)
{
    // The anchor and the position describe the text of one difficulty at one revision. If either
    // has changed, the offsets may point elsewhere, so the request is dropped; a running
    // composition drops it too.
    if (!m_documentSession || !m_controller || m_imeComposing
        || difficultyId != m_documentSession->currentDifficultyId()
        || revision != m_documentSession->documentRevision())
        return;
    const bool previous = m_suppressCaretPublish;
    // The caret move of this edit is not published as the user's own; the preview anchor sent
    // below takes its place.
    m_suppressCaretPublish = true;
    const SelectionEditResult result
        = m_controller->touchPadAuthoringEdit(m_adapter.text(), anchor, position, pad, separator);
    if (applyEditResult(result)) {
        forceActiveFocus();
        // Sent after the edit has been written back, so the revision that goes with it is that of
        // the new text.
        publishPreviewAnchor(result.followPosition);
    }
    m_suppressCaretPublish = previous;
}

void ScintillaEditorBridge::onNavigationRequested(
    qulonglong sequence, int difficultyId, qulonglong revision, int start, int end, bool focus, bool reveal)
{
    // The request is stored and not carried out here, and a newer one replaces one still waiting.
    // The open generation is noted now, so that a chart opened in between makes the request void.
    m_navigationRequest = { sequence, difficultyId, revision,
        m_documentSession ? m_documentSession->documentOpenGeneration() : 0, start, end, focus, reveal };
    m_navigationPending = true;
    request_render_update(false, false, false);
    requestOverviewRefresh(0);
}

ScintillaEditorBridge::NavigationOutcome ScintillaEditorBridge::applyPendingNavigation()
{
    NavigationOutcome outcome;
    outcome.taken = m_navigationPending;
    outcome.sequence = m_navigationRequest.sequence;
    // Cleared before the checks, so a request is tried once: one that no longer fits is reported
    // as taken but not applied, and does not come back later.
    m_navigationPending = false;
    if (!outcome.taken)
        return outcome;
    const NavigationRequest& r = m_navigationRequest;
    DocumentModel* document = m_documentSession;
    // The range was made for one difficulty, revision and opened chart, and all three have to
    // match still. An empty range with start equal to end is accepted; a reversed one or one past
    // the text's end is not.
    if (!m_navigationVisible || !document || m_imeComposing || r.difficultyId != document->currentDifficultyId()
        || r.revision != document->documentRevision() || r.openGeneration != document->documentOpenGeneration()
        || r.start < 0 || r.start > r.end || r.end > m_adapter.text().size())
        return outcome;
    // The jump was asked for from outside, so publishing it as a caret move would send it back to
    // where it came from.
    const bool previous = m_suppressCaretPublish;
    m_suppressCaretPublish = true;
    // The caret stands at the range's start, so the status bar names the place asked for.
    sci(SCI_SETSELECTION, quintptr(m_adapter.toBytePosition(r.start)), m_adapter.toBytePosition(r.end));
    noteCaretMoved(false);
    if (r.focus)
        forceActiveFocus();
    if (r.reveal)
        revealPosition(r.end, true);
    publishEditorContext(false);
    m_suppressCaretPublish = previous;
    outcome.applied = true;
    return outcome;
}

// Commands and queries.

int ScintillaEditorBridge::cursorPosition()
{
    return m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS)));
}

// Start and end are in text order whichever way the selection was made; the caret may be at either
// of them.
int ScintillaEditorBridge::selectionStart()
{
    return m_adapter.toUtf16Position(int(sci(SCI_GETSELECTIONSTART)));
}

int ScintillaEditorBridge::selectionEnd()
{
    return m_adapter.toUtf16Position(int(sci(SCI_GETSELECTIONEND)));
}

QString ScintillaEditorBridge::selectedText()
{
    const int start = selectionStart();
    return m_adapter.text().mid(start, selectionEnd() - start);
}

int ScintillaEditorBridge::cursorLine()
{
    return int(sci(SCI_LINEFROMPOSITION, quintptr(sci(SCI_GETCURRENTPOS)))) + 1;
}

// Counted in UTF-16 units from 1: a caret at 25 on a line starting at 20 is in column 6. A
// character outside the basic plane takes two columns.
int ScintillaEditorBridge::cursorColumn()
{
    const int caret = cursorPosition();
    const int line = int(sci(SCI_LINEFROMPOSITION, quintptr(sci(SCI_GETCURRENTPOS))));
    return caret - int(sci(SCI_INDEXPOSITIONFROMLINE, quintptr(line), SC_LINECHARACTERINDEX_UTF16)) + 1;
}

bool ScintillaEditorBridge::canUndo()
{
    return sci(SCI_CANUNDO) != 0;
}

bool ScintillaEditorBridge::canRedo()
{
    return sci(SCI_CANREDO) != 0;
}

bool ScintillaEditorBridge::canPaste()
{
    return sci(SCI_CANPASTE) != 0;
}

// Carries out an edit computed by the controller or the document. replaceStart and replaceEnd are
// offsets in the present text, anchor and caret in the text after the replacement. Returns whether
// the result was to be applied, which is also true when neither text nor selection had to change.
bool ScintillaEditorBridge::applyEditResult(const SelectionEditResult& result)
{
    if (!result.message.isEmpty() && m_documentSession)
        qWarning().noquote() << "Vorlane editor:" << result.message;
    if (!result.applied)
        return false;
    const bool moved = result.anchor != m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR)))
        || result.caret != m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS)));
    if (result.hasReplacement || moved) {
        // Holds back the write to the document and the publishing of the caret while the edit is
        // half done; both follow below for the finished state.
        const bool previous = m_syncingText;
        m_syncingText = true;
        if (result.hasReplacement) {
            const QByteArray bytes = result.replacement.toUtf8();
            sci(SCI_BEGINUNDOACTION);
            // Both ends are converted before the replacement, while the mirror still holds the
            // text they were computed for.
            sci(SCI_SETTARGETSTART, quintptr(m_adapter.toBytePosition(result.replaceStart)));
            sci(SCI_SETTARGETEND, quintptr(m_adapter.toBytePosition(result.replaceEnd)));
            sci(SCI_REPLACETARGET, quintptr(bytes.size()), qintptr(bytes.constData()));
            // The token joins the same undo group as the replacement, so undoing or redoing the
            // edit brings its follow position back through onEditorNotification. A negative
            // position means that there is none to keep.
            if (result.followPosition >= 0) {
                const int token = m_nextFollowToken++;
                m_followTokens.insert(token, { m_adapter.currentScope(), result.followPosition });
                sci(SCI_ADDUNDOACTION, quintptr(token), 0);
            }
            sci(SCI_ENDUNDOACTION);
        }
        // Converted only now, since the notifications of the replacement have brought the mirror
        // to the new text by this point.
        sci(SCI_SETSELECTION, quintptr(m_adapter.toBytePosition(result.caret)),
            m_adapter.toBytePosition(result.anchor));
        noteCaretMoved(!m_suppressCaretPublish);
        sci(SCI_SCROLLCARET);
        m_syncingText = previous;
    }
    if (result.hasReplacement) {
        // Called after the flag has its former value again, because writeBackToDocument returns
        // while it is set.
        writeBackToDocument();
    } else if (moved) {
        publishEditorContext(!m_suppressCaretPublish);
        if (m_controller && !m_suppressCaretPublish)
            m_controller->refreshCompletion(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))));
    }
    return true;
}

void ScintillaEditorBridge::undo()
{
    // Text still being composed is committed first, so that the undo works on a finished text.
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->commit();
    if (m_controller)
        m_controller->closeCompletion();
    m_adapter.undoRestoringSelection();
    noteCaretMoved(true);
    // The value was set by a follow token met during the undo. It is published after the caret,
    // with the revision the document has by then.
    if (m_pendingPreviewAnchor >= 0 && m_documentSession && m_syncController)
        publishPreviewAnchor(m_pendingPreviewAnchor);
    // Cleared even if nothing was published, so that a later undo without a token does not send an
    // old position.
    m_pendingPreviewAnchor = -1;
}

void ScintillaEditorBridge::redo()
{
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->commit();
    if (m_controller)
        m_controller->closeCompletion();
    // Unlike undo(), no stored selection is put back here; the caret stays where the core leaves
    // it.
    sci(SCI_REDO);
    if (m_pendingPreviewAnchor >= 0 && m_documentSession && m_syncController)
        publishPreviewAnchor(m_pendingPreviewAnchor);
    m_pendingPreviewAnchor = -1;
}

void ScintillaEditorBridge::cut()
{
    sci(SCI_CUT);
}

void ScintillaEditorBridge::copy()
{
    sci(SCI_COPY);
}

void ScintillaEditorBridge::paste()
{
    sci(SCI_PASTE);
}

void ScintillaEditorBridge::selectAll()
{
    sci(SCI_SELECTALL);
    noteCaretMoved(true);
}

void ScintillaEditorBridge::select(int anchor, int position)
{
    // The core's message wants the caret first, so the two arguments change places.
    sci(SCI_SETSELECTION, quintptr(m_adapter.toBytePosition(position)), m_adapter.toBytePosition(anchor));
    noteCaretMoved(!m_suppressCaretPublish);
}

void ScintillaEditorBridge::selectCurrentLine()
{
    const int line = int(sci(SCI_LINEFROMPOSITION, quintptr(sci(SCI_GETCURRENTPOS))));
    // The caret goes to the end of the line and the anchor to its start. The line break is not
    // part of the selection.
    sci(SCI_SETSELECTION, quintptr(sci(SCI_GETLINEENDPOSITION, quintptr(line))),
        sci(SCI_POSITIONFROMLINE, quintptr(line)));
    noteCaretMoved(!m_suppressCaretPublish);
}

void ScintillaEditorBridge::jumpToLine(int line)
{
    const int count = int(sci(SCI_GETLINECOUNT));
    // Lines count from 1, and a number out of range goes to the nearest line: 0 leads to the
    // first, and 999 in a text of 50 lines to index 49, the last.
    const int target = std::clamp(line - 1, 0, std::max(0, count - 1));
    const int position = int(sci(SCI_POSITIONFROMLINE, quintptr(target)));
    sci(SCI_SETSELECTION, quintptr(position), position);
    noteCaretMoved(!m_suppressCaretPublish);
    revealPosition(m_adapter.toUtf16Position(position), true);
    forceActiveFocus();
}

int ScintillaEditorBridge::positionAt(double x, double y)
{
    return m_adapter.toUtf16Position(int(sci(SCI_POSITIONFROMPOINT, quintptr(std::lround(x)), std::lround(y))));
}

// Takes a byte position, unlike textPositionRectangle, which converts a UTF-16 offset and then
// calls this. The coordinates are relative to the view, so a position scrolled out above has a
// negative top.
QRectF ScintillaEditorBridge::caretRectangleAt(int bytePosition)
{
    const int line = int(sci(SCI_LINEFROMPOSITION, quintptr(bytePosition)));
    return QRectF(double(sci(SCI_POINTXFROMPOSITION, 0, bytePosition)),
        double(sci(SCI_POINTYFROMPOSITION, 0, bytePosition)), 2.0, double(sci(SCI_TEXTHEIGHT, quintptr(line))));
}

QRectF ScintillaEditorBridge::textPositionRectangle(int position)
{
    return caretRectangleAt(m_adapter.toBytePosition(position));
}

QRectF ScintillaEditorBridge::lineRectangle(int line)
{
    const int count = int(sci(SCI_GETLINECOUNT));
    const int target = std::clamp(line - 1, 0, std::max(0, count - 1));
    return caretRectangleAt(int(sci(SCI_POSITIONFROMLINE, quintptr(target))));
}

int ScintillaEditorBridge::lineAtPosition(int position)
{
    // Clamped here because the adapter passes the offset to the core as it is. The result counts
    // from 1.
    return 1 + m_adapter.lineOfUtf16Position(std::clamp(position, 0, int(m_adapter.text().size())));
}

void ScintillaEditorBridge::acceptCompletionFromPopup()
{
    if (!m_controller)
        return;
    applyEditResult(m_controller->acceptCompletion(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR))),
        m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS)))));
    // The popup may have taken the focus, so it is brought back whether or not the completion
    // changed anything.
    forceActiveFocus();
}

bool ScintillaEditorBridge::applyChartTransform(const QString& operation)
{
    if (!m_documentSession)
        return false;
    // The document works out the edit from the mirror and the selection but does not change its
    // own text here; that happens when applyEditResult writes the result back, so the change can
    // be undone in the editor.
    return applyEditResult(
        m_documentSession->applyChartTransform(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR))),
            m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))), operation));
}

bool ScintillaEditorBridge::applyNormalization(const QVariantMap& options)
{
    if (!m_documentSession)
        return false;
    return applyEditResult(
        m_documentSession->applyNormalization(m_adapter.text(), m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR))),
            m_adapter.toUtf16Position(int(sci(SCI_GETCURRENTPOS))), options));
}

// Gives the text of a 1-based line and its UTF-16 start. When there is no controller or no such
// line it returns false and leaves both outputs untouched.
bool ScintillaEditorBridge::bookmarkLine(int line, QString* text, int* start)
{
    if (!m_controller || line < 1 || line > sci(SCI_GETLINECOUNT))
        return false;
    *start = int(sci(SCI_INDEXPOSITIONFROMLINE, quintptr(line - 1), SC_LINECHARACTERINDEX_UTF16));
    // The line end position lies before the line break, so the text handed on contains no break.
    const int end = m_adapter.toUtf16Position(int(sci(SCI_GETLINEENDPOSITION, quintptr(line - 1))));
    *text = m_adapter.text().mid(*start, end - *start);
    return true;
}

bool ScintillaEditorBridge::createBookmarkAtLine(int line, const QString& title)
{
    QString text;
    int start = 0;
    // bookmarkLine has checked m_controller, and && keeps the right side from running when that
    // check fails. The same holds for renaming and deleting.
    return bookmarkLine(line, &text, &start) && applyEditResult(m_controller->createBookmarkEdit(text, start, title));
}

bool ScintillaEditorBridge::renameBookmarkAtLine(int line, const QString& title)
{
    QString text;
    int start = 0;
    return bookmarkLine(line, &text, &start) && applyEditResult(m_controller->renameBookmarkEdit(text, start, title));
}

bool ScintillaEditorBridge::deleteBookmarkAtLine(int line)
{
    QString text;
    int start = 0;
    return bookmarkLine(line, &text, &start) && applyEditResult(m_controller->deleteBookmarkEdit(text, start));
}

void ScintillaEditorBridge::exportSelectionRange()
{
    const int start = selectionStart();
    const int end = selectionEnd();
    // An empty selection gives no range to export. The revision is sent along because the offsets
    // are valid for that text alone.
    if (m_syncController && m_documentSession && start != end)
        m_syncController->requestSelectionRangeExport(
            m_documentSession->currentDifficultyId(), m_documentSession->documentRevision(), start, end, false);
}

void ScintillaEditorBridge::exportSelectionGif()
{
    const int start = selectionStart();
    const int end = selectionEnd();
    // Differs from exportSelectionRange in the last argument alone.
    if (m_syncController && m_documentSession && start != end)
        m_syncController->requestSelectionRangeExport(
            m_documentSession->currentDifficultyId(), m_documentSession->documentRevision(), start, end, true);
}

void ScintillaEditorBridge::dropDocument(const QString& key)
{
    const bool previous = m_syncingText;
    m_syncingText = true;
    // Asked before dropScope, which clears the current scope when it is the one dropped.
    const bool current = m_adapter.currentScope() == key;
    m_adapter.dropScope(key);
    // These tokens belong to undo steps of the dropped document, which can no longer be undone.
    // erase returns the next entry, so the iterator moves on just when nothing was erased.
    for (auto it = m_followTokens.begin(); it != m_followTokens.end();) {
        if (it->scope == key)
            it = m_followTokens.erase(it);
        else
            ++it;
    }
    // Styles, bookmarks and markers describe the attached document, so dropping another one leaves
    // them as they are.
    if (current) {
        m_styler.reset();
        m_bookmarks.clear();
        m_syntaxMarkers.clear();
        m_analysisMarkers.clear();
        emit bookmarksChanged();
        emit selectionChanged();
        emit availabilityChanged();
        requestOverviewRefresh(7);
    }
    m_syncingText = previous;
}

void ScintillaEditorBridge::configureSearch(
    const QString& query, const QString& replacement, bool matchCase, bool wholeWord)
{
    setProperty("findText", query);
    setProperty("replacementText", replacement);
    // The two options are separate bits, so adding them sets both.
    setProperty("findOptions", (wholeWord ? SCFIND_WHOLEWORD : 0) + (matchCase ? SCFIND_MATCHCASE : 0));
}

void ScintillaEditorBridge::noteCaretMoved(bool publishCaret)
{
    const int anchor = int(sci(SCI_GETANCHOR));
    const int caret = int(sci(SCI_GETCURRENTPOS));
    // One move can arrive here several times, from the method that made it and again from the
    // core's own signals. Only the first call passes.
    if (anchor == m_lastAnchor && caret == m_lastCaret)
        return;
    // Stored before any signal goes out, so a handler that leads back here with the same caret
    // returns at once.
    m_lastAnchor = anchor;
    m_lastCaret = caret;
    // Selections set by messages reach the core's update notification only
    // with the next input; the highlight follows them at once.
    syncCaretLineHighlight();
    requestOverviewRefresh(2);
    emit selectionChanged();
    // The text may be half changed during a sync, so nothing is published from here.
    // syncFromDocument and writeBackToDocument publish the context themselves when they are done.
    if (m_syncingText || m_resettingInputMethod)
        return;
    publishEditorContext(publishCaret);
    if (m_controller && publishCaret)
        m_controller->refreshCompletion(m_adapter.text(), m_adapter.toUtf16Position(caret));
}

void ScintillaEditorBridge::publishEditorContext(bool publishCaret)
{
    if (!m_componentCompleted || !m_documentSession || !m_syncController)
        return;
    const int difficulty = m_documentSession->currentDifficultyId();
    const quint64 revision = m_documentSession->documentRevision();
    m_syncController->setEditorReadiness(difficulty, revision, m_navigationVisible);
    // The context is sent in any case; this value just says whether the caret counts as moved by
    // the user. A composition, a suppressed move or a running sync makes it false even if the
    // caller asked for it.
    const bool publish = publishCaret && !m_imeComposing && !m_suppressCaretPublish && !m_syncingText;
    m_syncController->setEditorContext(difficulty, revision, m_adapter.toUtf16Position(int(sci(SCI_GETANCHOR))),
        cursorPosition(), hasActiveFocus(), m_imeComposing, cursorLine(), cursorColumn(), publish);
}

void ScintillaEditorBridge::revealPosition(int position, bool alwaysCentre)
{
    const int b = m_adapter.toBytePosition(position);
    // A line hidden in a fold has no useful place on screen, so it is unfolded before its
    // rectangle is measured.
    sci(SCI_ENSUREVISIBLE, quintptr(sci(SCI_LINEFROMPOSITION, quintptr(b))));
    const QRectF r = caretRectangleAt(b);
    // A line that is wholly in view stays where it is, unless the caller wants it centred anyway.
    if (!alwaysCentre && r.top() >= 0 && r.bottom() <= height())
        return;
    const int first = int(sci(SCI_GETFIRSTVISIBLELINE));
    const double lines = (r.center().y() - height() / 2.0) / std::max(r.height(), 1.0);
    const int target = std::clamp(first + int(std::lround(lines)), 0, std::max(0, verticalScrollMax()));
    if (target != first)
        scrollVertical(target);
}

void ScintillaEditorBridge::applyControllerModes()
{
    // Without a controller the modes stay as they were last set.
    if (!m_controller)
        return;
    sci(SCI_SETOVERTYPE, m_controller->overwriteMode());
    // The controller says whether input methods are disabled, while the item flag says whether
    // they are accepted, hence the negation.
    setFlag(ItemAcceptsInputMethod, !m_controller->imeInputDisabled());
}

} // namespace vorlane::ui
