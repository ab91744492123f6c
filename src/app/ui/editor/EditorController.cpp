/*
 * Turns key presses, pad input and bookmark actions into SelectionEditResult values and keeps the
 * state of the completion list; the text comes in as an argument and is not changed here. A key
 * goes first to an open list and otherwise to processKeyInput, whose result may open a list
 * through openFrom. After the text or caret changes, refreshCompletion makes the list follow the
 * typed prefix. The completion fields belong together: they are set as a group on opening and
 * cleared as a group by closeCompletion.
 */
#include "app/ui/editor/EditorController.h"

#include "app/ui/editor/BookmarkComment.h"
#include "app/ui/editor/EditorInputAssist.h"
#include "app/ui/editor/TouchPadNotes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// Shift is left out, so Shift with Return still accepts a candidate.
constexpr int commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

EditorController::EditorController(QObject* parent)
    : QObject(parent)
    , m_candidates(editor_assist::defaultCompletionCandidates())
{
}

QString EditorController::completionGroup() const
{
    if (!m_completionActive)
        return {};
    // A list opened after "h" also records "[" as its opener and therefore reports the duration
    // group.
    if (m_completionOpener == u'[')
        return u"duration"_s;
    if (m_completionOpener == u'{')
        return u"division"_s;
    return {};
}

void EditorController::setHalfWidthInputEnabled(bool enabled)
{
    if (enabled == m_halfWidthInputEnabled)
        return;
    m_halfWidthInputEnabled = enabled;
    emit settingsChanged();
}

void EditorController::setOverwriteMode(bool enabled)
{
    if (enabled == m_overwriteMode)
        return;
    m_overwriteMode = enabled;
    // openCompletionAfterCommit opens no list in overwrite mode, so one that is already open must
    // not outlast the switch.
    closeCompletion();
    emit settingsChanged();
}

void EditorController::setAutoCompletionEnabled(bool enabled)
{
    if (enabled == m_autoCompletionEnabled)
        return;
    m_autoCompletionEnabled = enabled;
    if (!enabled)
        closeCompletion();
    emit settingsChanged();
}

void EditorController::setCompletionCandidates(const editor_assist::EditorCompletionCandidates& candidates)
{
    const editor_assist::EditorCompletionCandidates sanitized = editor_assist::sanitizeCompletionCandidates(candidates);
    // Compared after sanitising, so input that differs just in dropped entries doesn't close an
    // open list.
    if (sanitized == m_candidates)
        return;
    m_candidates = sanitized;
    closeCompletion();
}

void EditorController::setImeInputDisabled(bool disabled)
{
    if (disabled == m_imeInputDisabled)
        return;
    m_imeInputDisabled = disabled;
    emit settingsChanged();
}

void EditorController::setWholeBpm(const QString& wholeBpm)
{
    if (wholeBpm == m_wholeBpm)
        return;
    m_wholeBpm = wholeBpm;
    emit settingsChanged();
}

void EditorController::closeCompletion()
{
    // Some callers close without checking whether a list is open; returning early keeps
    // completionChanged from firing when nothing would change.
    if (!m_completionActive && m_completionCandidates.isEmpty() && m_completionIndex == -1)
        return;
    m_completionActive = false;
    m_completionOpener = QChar();
    m_completionClosingPresent = false;
    m_completionAnchor = -1;
    m_completionSource.clear();
    m_completionCandidates.clear();
    m_completionIndex = -1;
    emit completionChanged();
}

void EditorController::openFrom(const SelectionEditResult& result)
{
    m_completionActive = true;
    m_completionOpener = result.completionOpener;
    m_completionClosingPresent = result.closingPresent;
    m_completionAnchor = result.completionAnchor;
    // The full list is kept apart from the shown one, so deleting a typed character can bring
    // candidates back.
    m_completionSource = result.completionCandidates;
    m_completionCandidates = result.completionCandidates;
    m_completionIndex = 0;
    emit completionChanged();
}

void EditorController::refreshCompletion(const QString& text, int caret)
{
    if (!m_completionActive)
        return;
    refilterCompletion(text, caret);
}

// Rebuilds the shown list from the text between anchor and caret, and closes it once the caret has
// left that stretch or nothing matches. In "[8" with the anchor at 1 and the caret at 2, the
// prefix is "8".
void EditorController::refilterCompletion(const QString& text, int caret)
{
    // These bounds come first because the code below indexes the text with the anchor.
    if (m_completionAnchor < 0 || caret < m_completionAnchor || caret > text.size()) {
        closeCompletion();
        return;
    }
    const QString prefix = text.mid(m_completionAnchor, caret - m_completionAnchor);
    const QChar closer = editor_assist::closingBracketFor(m_completionOpener);
    if (prefix.contains(u'\n') || (!closer.isNull() && prefix.contains(closer))) {
        closeCompletion();
        return;
    }
    // Remembered as text, since filtering can move the chosen candidate to another index.
    const QString previous = m_completionIndex >= 0 && m_completionIndex < m_completionCandidates.size()
        ? m_completionCandidates.at(m_completionIndex)
        : QString();
    // Tells a real bracket from a list opened after "h": there the opener is also "[", but the
    // character before the anchor is the "h".
    const bool allowDigits
        = m_completionOpener == u'[' && m_completionAnchor > 0 && text.at(m_completionAnchor - 1) == u'[';
    const QStringList filtered
        = editor_assist::filterCompletionCandidates(m_completionSource, prefix, m_candidates, allowDigits);
    if (filtered.isEmpty()) {
        closeCompletion();
        return;
    }
    m_completionCandidates = filtered;
    // indexOf gives -1 when the former choice was filtered out, and the maximum turns that into
    // the first candidate.
    m_completionIndex = std::max(0, int(filtered.indexOf(previous)));
    emit completionChanged();
}

SelectionEditResult EditorController::makeSelectionResult(const QString& text, int anchor, int caret)
{
    SelectionEditResult result;
    const int length = int(text.size());
    result.anchor = std::clamp(anchor, 0, length);
    result.caret = std::clamp(caret, 0, length);
    return result;
}

// Replaces the typed prefix by the chosen candidate and closes the list. If there is no candidate
// to take, the result carries just the clamped selection.
SelectionEditResult EditorController::acceptCompletion(const QString& text, int anchor, int caret)
{
    SelectionEditResult result = makeSelectionResult(text, anchor, caret);
    // The text may have changed since the last filtering, and this call can close the list, so the
    // state is tested after it.
    if (m_completionActive)
        refilterCompletion(text, caret);
    if (!m_completionActive || m_completionIndex < 0 || m_completionIndex >= m_completionCandidates.size())
        return result;
    const QString candidate = m_completionCandidates.at(m_completionIndex);
    const int length = int(text.size());
    const int start = std::clamp(m_completionAnchor, 0, length);
    int end = std::max(start, std::min(caret, length));
    const QChar closer = editor_assist::closingBracketFor(m_completionOpener);
    // Takes in the closing bracket at the caret. For "[8]" with anchor 1 and caret 2, the end
    // moves from 2 to 3, and the candidate alone is written in place of "8]".
    if (m_completionClosingPresent && !closer.isNull() && end < length && text.at(end) == closer)
        ++end;
    result.applied = true;
    result.hasReplacement = true;
    result.replaceStart = start;
    result.replaceEnd = end;
    result.replacement = candidate;
    result.anchor = result.caret = start + int(candidate.size());
    // The list may be cleared now, since candidate is a copy and the positions are already in the
    // result.
    closeCompletion();
    return result;
}

void EditorController::moveCompletionSelection(int delta)
{
    if (!m_completionActive)
        return;
    // The selection stops at both ends instead of wrapping around.
    const int index = std::clamp(m_completionIndex + delta, 0, int(m_completionCandidates.size()) - 1);
    if (index == m_completionIndex)
        return;
    m_completionIndex = index;
    emit completionChanged();
}

// Unlike moveCompletionSelection, this ignores an index out of range rather than clamping it.
void EditorController::selectCompletionIndex(int index)
{
    if (!m_completionActive || index < 0 || index >= m_completionCandidates.size() || index == m_completionIndex)
        return;
    m_completionIndex = index;
    emit completionChanged();
}

// Offers the key to an open list before the general key handling. Up, Down and Escape are marked
// applied although no text changes, so the caller can tell that the key was used. With Ctrl, Alt
// or Meta held, Tab and Return pass on to runKeyAssist with the list still open.
SelectionEditResult EditorController::handleKeyPress(
    const QString& text, int anchor, int caret, const QString& typedText, int key, int modifiers)
{
    if (m_completionActive) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape: {
            SelectionEditResult result = makeSelectionResult(text, anchor, caret);
            if (key == Qt::Key_Escape)
                closeCompletion();
            else
                moveCompletionSelection(key == Qt::Key_Up ? -1 : 1);
            result.applied = true;
            return result;
        }
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if ((modifiers & commandModifiers) == 0)
                return acceptCompletion(text, anchor, caret);
            break;
        default:
            break;
        }
    }
    return runKeyAssist(text, anchor, caret, typedText, key, modifiers);
}

// Hands the current settings over with each key, so a changed setting takes effect at the next key
// press. The result goes back to the caller even when it also opens a list.
SelectionEditResult EditorController::runKeyAssist(
    const QString& text, int anchor, int caret, const QString& typedText, int key, int modifiers)
{
    editor_assist::EditorKeyInput input;
    input.text = text;
    input.anchor = anchor;
    input.caret = caret;
    input.typedText = typedText;
    input.key = key;
    input.modifiers = modifiers;
    input.halfWidthInputEnabled = m_halfWidthInputEnabled;
    input.overwriteMode = m_overwriteMode;
    input.autoCompletionEnabled = m_autoCompletionEnabled;
    input.wholeBpm = m_wholeBpm;
    input.candidates = m_candidates;
    input.completionActive = m_completionActive;
    const SelectionEditResult result = editor_assist::processKeyInput(input);
    if (result.openCompletion)
        openFrom(result);
    return result;
}

// Opens a list for a character that is already in the text. position has to be the index just
// behind it, because it becomes the anchor from which the prefix is read. A list that is already
// open is left alone.
void EditorController::openCompletionAfterCommit(
    QChar character, const QString& text, int position, bool closingPresent)
{
    if (!m_autoCompletionEnabled || m_overwriteMode || m_completionActive)
        return;
    QChar opener;
    QStringList list;
    if (editor_assist::isOpeningBracket(character)) {
        opener = character;
        list = editor_assist::completionCandidatesForOpener(opener, m_wholeBpm, text, m_candidates);
    } else if (character == u'h') {
        // A bracket already follows the "h", so a bracketed duration would double it.
        if (position >= 0 && position < text.size() && text.at(position) == u'[')
            return;
        // Recorded as "[" so that the closing bracket and the group are those of a duration.
        opener = u'[';
        list = editor_assist::bracketedDurationCandidates(m_candidates);
    } else {
        return;
    }
    if (list.isEmpty()) {
        emit completionChanged();
        return;
    }
    m_completionActive = true;
    m_completionOpener = opener;
    m_completionClosingPresent = closingPresent;
    m_completionAnchor = position;
    m_completionSource = list;
    m_completionCandidates = list;
    m_completionIndex = 0;
    emit completionChanged();
}

void EditorController::syncCompletionDifficulty(int difficultyId)
{
    // The anchor is an index into the text on which the list was opened, so it must not be carried
    // over to another difficulty.
    if (difficultyId != m_completionDifficultyId)
        closeCompletion();
    m_completionDifficultyId = difficultyId;
}

// Turns a pad press into an edit at the caret. The anchor isn't passed to touchPadNoteEdit, so a
// selection has no influence on the range that is replaced.
SelectionEditResult EditorController::touchPadAuthoringEdit(
    const QString& text, int anchor, int caret, const QString& pad, QChar separator)
{
    const editor_assist::TouchPadEdit edit = editor_assist::touchPadNoteEdit(text, caret, pad, separator);
    SelectionEditResult result = makeSelectionResult(text, anchor, caret);
    if (!edit.valid)
        return result;
    const int length = int(text.size());
    const int start = std::clamp(edit.start, 0, length);
    // Measured from the clamped start, so the range stays ordered and within the text.
    const int end = std::clamp(start + edit.length, start, length);
    result.applied = true;
    result.hasReplacement = true;
    result.replaceStart = start;
    result.replaceEnd = end;
    result.replacement = edit.replacement;
    result.anchor = result.caret = start + int(edit.replacement.size());
    result.followPosition = edit.beatStart;
    return result;
}

// Builds the edit that swaps one whole line; lineStart is the line's offset in the full text.
// Adding "A" to "1," at offset 40 replaces 40 to 42 with the nine characters of "1, || [A]" and
// puts the caret at 49. An unchanged line returns early, which is how creating a bookmark on a
// commented line, or deleting one where there is no comment, comes to nothing.
SelectionEditResult EditorController::lineReplacementEdit(
    const QString& oldLine, int lineStart, const QString& newLine, bool caretAtEnd)
{
    SelectionEditResult result;
    if (newLine == oldLine)
        return result;
    result.applied = true;
    result.hasReplacement = true;
    result.replaceStart = lineStart;
    result.replaceEnd = lineStart + int(oldLine.size());
    result.replacement = newLine;
    result.anchor = result.caret = caretAtEnd ? lineStart + int(newLine.size()) : lineStart;
    return result;
}

SelectionEditResult EditorController::createBookmarkEdit(const QString& line, int lineStart, const QString& title)
{
    return lineReplacementEdit(line, lineStart, editor_assist::addBookmarkToLine(line, title), true);
}

// The caret goes back to the line start here, while creating and renaming leave it behind the new
// comment.
SelectionEditResult EditorController::deleteBookmarkEdit(const QString& line, int lineStart)
{
    return lineReplacementEdit(line, lineStart, editor_assist::removeBookmarkFromLine(line), false);
}

SelectionEditResult EditorController::renameBookmarkEdit(const QString& line, int lineStart, const QString& title)
{
    return lineReplacementEdit(line, lineStart, editor_assist::renameBookmarkInLine(line, title), true);
}

} // namespace vorlane::ui
