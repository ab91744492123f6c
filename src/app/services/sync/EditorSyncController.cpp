/*
 * Relays events between the chart editor and the preview: a call stores a value, posts a delivery,
 * and that delivery checks the value again before emitting. Two pairs of difficulty and revision
 * steer this: the ready pair says what the editor shows, the context pair what its last caret and
 * focus report referred to. Navigation keeps one waiting request besides one outstanding sequence,
 * and the next leaves only once acknowledgeNavigation or a readiness change has freed the slot.
 * Touch-pad requests are queued in order, while the other events keep just their latest value.
 */
#include "app/services/sync/EditorSyncController.h"

#include <QMetaObject>

#include <algorithm>

namespace vorlane {

EditorSyncController::EditorSyncController(QObject* parent)
    : QObject(parent)
{
}

EditorSyncController::~EditorSyncController() = default;

bool EditorSyncController::isReady(int difficultyId, qulonglong revision) const
{
    // The test for a positive id matters at the start, when both pairs hold -1 and revision 0 and
    // would otherwise match each other.
    return m_editorVisible && difficultyId > 0 && difficultyId == m_readyDifficulty && revision == m_readyRevision;
}

bool EditorSyncController::isEditorReady() const
{
    return isReady(m_contextDifficulty, m_contextRevision);
}

bool EditorSyncController::touchPadAuthoringAvailable() const
{
    // The conditions of isEditorReady, plus no input-method composition in progress.
    return m_editorVisible && !m_imeComposing && m_contextDifficulty > 0 && m_contextDifficulty == m_readyDifficulty
        && m_contextRevision == m_readyRevision;
}

// `queued` is captured by reference and written after this call returns, so pass a member of this
// object, not a local.
void EditorSyncController::schedule(bool& queued, std::function<void()> delivery)
{
    if (queued)
        return;
    queued = true;
    // Posted to our own thread: runs after the current call, in posting order,
    // and is dropped with the controller.
    QMetaObject::invokeMethod(
        this,
        [&queued, delivery = std::move(delivery)] {
            // Cleared before the delivery runs, so that the delivery can post its successor.
            // Otherwise deliverTouchPadRequest would find its flag still set and the rest of its
            // queue would stay behind.
            queued = false;
            delivery();
        },
        Qt::QueuedConnection);
}

void EditorSyncController::scheduleFollowChanged()
{
    schedule(m_followQueued, [this] { emit followChanged(); });
}

void EditorSyncController::scheduleContextChanged()
{
    schedule(m_contextQueued, [this] { emit editorContextChanged(); });
}

void EditorSyncController::scheduleHoldEvaluation()
{
    schedule(m_holdQueued, [this] { evaluateHold(); });
}

void EditorSyncController::scheduleNavigationDelivery()
{
    schedule(m_navigationQueued, [this] { deliverNavigation(); });
}

void EditorSyncController::scheduleCaretDelivery()
{
    schedule(m_caretQueued, [this] { deliverCaret(); });
}

void EditorSyncController::scheduleTouchPadDelivery()
{
    schedule(m_touchPadQueued, [this] { deliverTouchPadRequest(); });
}

void EditorSyncController::queueNavigationFinished(qulonglong sequence, bool applied)
{
    // Never merged: every finished request gets its own delivery.
    QMetaObject::invokeMethod(
        this, [this, sequence, applied] { emit navigationFinished(sequence, applied); }, Qt::QueuedConnection);
}

void EditorSyncController::finishPendingNavigation()
{
    if (!m_navigation.pending)
        return;
    // Touches only the waiting request; one already sent to the editor stays outstanding.
    m_navigation.pending = false;
    queueNavigationFinished(m_navigation.value.sequence, false);
}

// While request 1 is outstanding, request 2 waits; request 3 then finishes 2 as not applied and
// takes its place. Acknowledging 1 posts the delivery of 3.
qulonglong EditorSyncController::requestNavigation(
    int difficultyId, qulonglong revision, int start, int end, bool focus, bool reveal)
{
    // An empty range (start equal to end) is accepted. A refusal uses up no number and leaves the
    // waiting request as it was.
    if (!isReady(difficultyId, revision) || start < 0 || end < start)
        return 0;
    // A caret report from before the jump is dropped, and forgetting the last published one lets
    // the same location be published again afterwards.
    m_caret.pending = false;
    m_lastCaretValid = false;
    finishPendingNavigation(); // a newer request replaces a pending one
    // Counting starts at 1, which keeps 0 free to mean both "refused" and "nothing outstanding".
    ++m_lastSequence;
    m_navigation.value = Navigation { m_lastSequence, difficultyId, revision, start, end, focus, reveal };
    m_navigation.pending = true;
    // An outstanding request's acknowledgement releases the next delivery.
    if (m_outstandingSequence == 0)
        scheduleNavigationDelivery();
    return m_lastSequence;
}

void EditorSyncController::deliverNavigation()
{
    if (!m_navigation.pending || m_outstandingSequence != 0)
        return;
    const Navigation request = m_navigation.value;
    m_navigation.pending = false;
    if (!isReady(request.difficultyId, request.revision)) {
        queueNavigationFinished(request.sequence, false);
        return;
    }
    // Set before emitting, so that a directly connected slot can acknowledge from inside the
    // signal and still match.
    m_outstandingSequence = request.sequence;
    emit navigationRequested(request.sequence, request.difficultyId, request.revision, request.start, request.end,
        request.focus, request.reveal);
}

void EditorSyncController::acknowledgeNavigation(qulonglong sequence, bool applied)
{
    // Zero needs its own test because it equals the idle value of m_outstandingSequence. Any other
    // mismatch is a late or repeated acknowledgement, and ignoring it keeps navigationFinished to
    // one per request.
    if (sequence == 0 || sequence != m_outstandingSequence)
        return;
    m_outstandingSequence = 0;
    queueNavigationFinished(sequence, applied);
    if (m_navigation.pending)
        scheduleNavigationDelivery();
}

void EditorSyncController::setEditorReadiness(int difficultyId, qulonglong revision, bool visible)
{
    // Must be computed before the members are overwritten below.
    const bool changed = difficultyId != m_readyDifficulty || revision != m_readyRevision || visible != m_editorVisible;
    m_readyDifficulty = difficultyId;
    m_readyRevision = revision;
    m_editorVisible = visible;

    // Done on each hidden report, even an unchanged one. Clearing a pending flag is enough to
    // cancel a posted delivery, which then finds nothing to do. The hold request is forgotten too,
    // so showing the editor again does not resume it.
    if (!visible) {
        finishPendingNavigation();
        m_touchPadQueue.clear();
        m_caret.pending = false;
        m_pointer.pending = false;
        m_previewAnchor.pending = false;
        m_previewSeek.pending = false;
        m_selectionExport.pending = false;
        m_holdRequested = false;
        scheduleHoldEvaluation();
    }
    if (changed) {
        m_lastCaretValid = false;
        finishPendingNavigation();
        // The waiting request was finished just above, so with 4 outstanding and 5 waiting the
        // signals arrive as 5, then 4, both not applied.
        if (m_outstandingSequence != 0) {
            queueNavigationFinished(m_outstandingSequence, false);
            m_outstandingSequence = 0; // a late acknowledgement is ignored
        }
        scheduleContextChanged();
        if (visible)
            scheduleFollowChanged();
    }
}

void EditorSyncController::setEditorContext(int difficultyId, qulonglong revision, int anchor, int position,
    bool focused, bool imeComposing, int line, int column, bool publishCaret)
{
    const bool contextChanged = difficultyId != m_contextDifficulty || revision != m_contextRevision
        || focused != m_focused || imeComposing != m_imeComposing;
    const bool selectionChanged = anchor != m_anchor || position != m_position;

    m_contextDifficulty = difficultyId;
    m_contextRevision = revision;
    m_focused = focused;
    m_imeComposing = imeComposing;
    // Negative offsets are stored as 0. requestTouchPadAuthoring copies these two values into its
    // requests.
    m_anchor = std::max(0, anchor);
    m_position = std::max(0, position);

    if (contextChanged)
        scheduleContextChanged();
    // A change reported without publishCaret cancels the caret still waiting and lets the next
    // published one through even if it equals the last.
    if ((contextChanged || selectionChanged) && !publishCaret) {
        m_caret.pending = false;
        m_lastCaretValid = false;
    }
    // Composition ends the hold for good: it must be requested again afterwards.
    if (imeComposing) {
        m_holdRequested = false;
        scheduleHoldEvaluation();
    }
    // Checked against the pair passed in, so a caret in text that setEditorReadiness has not
    // announced is not published. Lines and columns count from 1.
    if (publishCaret && !imeComposing && isReady(difficultyId, revision)) {
        m_caret.value = Location { difficultyId, revision, std::max(1, line), std::max(1, column) };
        m_caret.pending = true;
        scheduleCaretDelivery();
    }
}

void EditorSyncController::deliverCaret()
{
    if (!m_caret.pending)
        return;
    // Copied and cleared before emitting, so a caret stored by a slot during the emission is kept
    // for the next delivery.
    const Location caret = m_caret.value;
    m_caret.pending = false;
    if (isReady(caret.difficultyId, caret.revision) && !(m_lastCaretValid && m_lastCaret == caret)) {
        m_lastCaret = caret;
        m_lastCaretValid = true;
        emit caretLocationPublished(caret.difficultyId, caret.revision, caret.line, caret.column);
    }
    if (m_caret.pending)
        scheduleCaretDelivery();
}

// True means accepted, not emitted: if the editor moves to another revision before the delivery
// runs, the signal is dropped.
bool EditorSyncController::beginPointerInteraction(int difficultyId, qulonglong revision)
{
    if (!isReady(difficultyId, revision))
        return false;
    // Line and column are fillers here; the signal carries only the difficulty.
    m_pointer.value = Location { difficultyId, revision, 1, 1 };
    m_pointer.pending = true;
    schedule(m_pointerQueued, [this] {
        if (!m_pointer.pending)
            return;
        m_pointer.pending = false;
        const Location p = m_pointer.value;
        if (isReady(p.difficultyId, p.revision))
            emit pointerInteractionStarted(p.difficultyId);
    });
    return true;
}

bool EditorSyncController::seekPreviewToEditorLocation(int difficultyId, qulonglong revision, int line, int column)
{
    if (!isReady(difficultyId, revision))
        return false;
    m_previewSeek.value = Location { difficultyId, revision, std::max(1, line), std::max(1, column) };
    m_previewSeek.pending = true;
    schedule(m_previewSeekQueued, [this] {
        if (!m_previewSeek.pending)
            return;
        m_previewSeek.pending = false;
        const Location s = m_previewSeek.value;
        if (isReady(s.difficultyId, s.revision))
            emit previewSeekPublished(s.difficultyId, s.line, s.column);
    });
    return true;
}

bool EditorSyncController::publishTouchPadPreviewAnchor(int difficultyId, qulonglong revision, int line, int column)
{
    if (!isReady(difficultyId, revision))
        return false;
    // Has its own slot and flag, so an anchor and a seek waiting together do not displace each
    // other.
    m_previewAnchor.value = Location { difficultyId, revision, std::max(1, line), std::max(1, column) };
    m_previewAnchor.pending = true;
    schedule(m_previewAnchorQueued, [this] {
        if (!m_previewAnchor.pending)
            return;
        m_previewAnchor.pending = false;
        const Location a = m_previewAnchor.value;
        if (isReady(a.difficultyId, a.revision))
            emit touchPadPreviewAnchorPublished(a.difficultyId, a.line, a.column);
    });
    return true;
}

bool EditorSyncController::requestSelectionRangeExport(
    int difficultyId, qulonglong revision, int selectionStart, int selectionEnd, bool asGif)
{
    if (!isReady(difficultyId, revision))
        return false;
    // Both export kinds share this slot, so of a GIF and a plain request made before delivery only
    // the later one goes out.
    m_selectionExport.value = SelectionExport { difficultyId, revision, selectionStart, selectionEnd, asGif };
    m_selectionExport.pending = true;
    schedule(m_selectionExportQueued, [this] {
        if (!m_selectionExport.pending)
            return;
        m_selectionExport.pending = false;
        const SelectionExport e = m_selectionExport.value;
        if (!isReady(e.difficultyId, e.revision))
            return;
        if (e.asGif)
            emit selectionRangeGifExportRequested(e.difficultyId, e.selectionStart, e.selectionEnd);
        else
            emit selectionRangeExportRequested(e.difficultyId, e.selectionStart, e.selectionEnd);
    });
    return true;
}

bool EditorSyncController::requestSelectionRangeExport(
    int difficultyId, qulonglong revision, int selectionStart, int selectionEnd)
{
    return requestSelectionRangeExport(difficultyId, revision, selectionStart, selectionEnd, false);
}

void EditorSyncController::setTouchPadControlHold(bool active)
{
    // Only the wish is stored; evaluateHold decides later. Switching on and off again before it
    // runs emits nothing.
    m_holdRequested = active;
    scheduleHoldEvaluation();
}

void EditorSyncController::evaluateHold()
{
    // The wish survives while authoring is unavailable, so a later evaluation can still turn the
    // hold on.
    const bool effective = m_holdRequested && touchPadAuthoringAvailable();
    if (effective == m_holdEffective)
        return;
    m_holdEffective = effective;
    emit touchPadControlHoldChanged(effective);
}

bool EditorSyncController::requestTouchPadAuthoring(const QString& pad, QChar separator)
{
    if (!touchPadAuthoringAvailable() || pad.trimmed().isEmpty())
        return false;
    // The context and selection are frozen at the time of asking, so the delivery can tell whether
    // the text has changed since. The pad name is kept untrimmed.
    m_touchPadQueue.append(
        TouchPadRequest { pad, separator, m_contextDifficulty, m_contextRevision, m_anchor, m_position });
    scheduleTouchPadDelivery();
    return true;
}

void EditorSyncController::deliverTouchPadRequest()
{
    if (m_touchPadQueue.isEmpty())
        return;
    // Removed before the checks, so an outdated request is dropped instead of blocking those
    // behind it.
    const TouchPadRequest request = m_touchPadQueue.takeFirst();
    if (m_editorVisible && request.difficultyId > 0 && request.difficultyId == m_readyDifficulty
        && request.revision == m_readyRevision && !m_imeComposing) {
        emit touchPadAuthoringRequested(
            request.pad, request.separator, request.difficultyId, request.revision, request.anchor, request.position);
    }
    // One request per turn of the event loop.
    if (!m_touchPadQueue.isEmpty())
        scheduleTouchPadDelivery();
}

void EditorSyncController::setFollowState(const EditorFollowState& state)
{
    // followChanged carries no values and readers fetch the current state, so several changes
    // before delivery can share one signal.
    if (state == m_follow)
        return;
    m_follow = state;
    scheduleFollowChanged();
}

void EditorSyncController::setFollowPlaybackActive(bool active)
{
    if (active == m_follow.playbackActive)
        return;
    // Lasts until the next setFollowState, whose state brings its own playbackActive.
    m_follow.playbackActive = active;
    scheduleFollowChanged();
}

} // namespace vorlane
