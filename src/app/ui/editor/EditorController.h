/*
 * Connects the editor item to the typing rules through Qt properties, plain calls and two signals.
 * Key presses and edit commands take the current text and positions and hand back a
 * SelectionEditResult, so the document changes only when the caller applies it. Between calls the
 * object keeps just the modes, the candidate lists and one completion. The properties have no
 * WRITE accessor, so QML cannot assign them; it steers the completion through the invokable
 * methods, while the setters are plain C++.
 */
#pragma once

#include "app/ui/commands/SelectionEditResult.h"
#include "app/ui/editor/EditorCompletionCandidates.h"

#include <QObject>
#include <QStringList>

namespace vorlane::ui {

// The source editor's input modes and completion state. It holds no text: the
// editor item passes its text, anchor and caret (UTF-16) into every call and
// applies the edit that comes back. GUI thread only.
class EditorController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool halfWidthInputEnabled READ halfWidthInputEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool overwriteMode READ overwriteMode NOTIFY settingsChanged)
    Q_PROPERTY(bool autoCompletionEnabled READ autoCompletionEnabled NOTIFY settingsChanged)
    Q_PROPERTY(bool imeInputDisabled READ imeInputDisabled NOTIFY settingsChanged)
    Q_PROPERTY(QString wholeBpm READ wholeBpm NOTIFY settingsChanged)
    Q_PROPERTY(bool completionActive READ completionActive NOTIFY completionChanged)
    Q_PROPERTY(QStringList completionCandidates READ completionCandidates NOTIFY completionChanged)
    Q_PROPERTY(int completionIndex READ completionIndex NOTIFY completionChanged)
    Q_PROPERTY(QString completionGroup READ completionGroup NOTIFY completionChanged)

public:
    explicit EditorController(QObject* parent = nullptr);

    // settingsChanged is the shared notifier of all five mode properties, so one emission makes
    // bindings on each of them evaluate again.
    bool halfWidthInputEnabled() const { return m_halfWidthInputEnabled; }
    bool overwriteMode() const { return m_overwriteMode; }
    bool autoCompletionEnabled() const { return m_autoCompletionEnabled; }
    bool imeInputDisabled() const { return m_imeInputDisabled; }
    QString wholeBpm() const { return m_wholeBpm; }
    // Returns a reference to the member: a later change of the lists shows through it, so copy it
    // to keep an earlier state.
    const editor_assist::EditorCompletionCandidates& candidates() const { return m_candidates; }
    bool completionActive() const { return m_completionActive; }
    QStringList completionCandidates() const { return m_completionCandidates; }
    int completionIndex() const { return m_completionIndex; }
    // "duration" for '[', "division" for '{', empty otherwise.
    QString completionGroup() const;
    // The opener, anchor and closing flag are not properties, so QML bindings cannot follow them.
    QChar completionOpener() const { return m_completionOpener; }
    int completionAnchor() const { return m_completionAnchor; }
    bool completionClosingPresent() const { return m_completionClosingPresent; }

    void setHalfWidthInputEnabled(bool enabled);
    void setOverwriteMode(bool enabled);
    void setAutoCompletionEnabled(bool enabled);
    // Sanitised first; equal lists change nothing, others close the completion.
    void setCompletionCandidates(const editor_assist::EditorCompletionCandidates& candidates);
    void setImeInputDisabled(bool disabled);
    void setWholeBpm(const QString& wholeBpm);

    SelectionEditResult handleKeyPress(
        const QString& text, int anchor, int caret, const QString& typedText, int key, int modifiers);
    SelectionEditResult acceptCompletion(const QString& text, int anchor, int caret);
    // Refilters an open completion for the caret; closes it when the caret left the prefix.
    void refreshCompletion(const QString& text, int caret);
    void openCompletionAfterCommit(QChar character, const QString& text, int position, bool closingPresent);
    void syncCompletionDifficulty(int difficultyId);
    SelectionEditResult touchPadAuthoringEdit(
        const QString& text, int anchor, int caret, const QString& pad, QChar separator);
    // The bookmark edits receive a single line and an offset instead of the whole text, so both
    // must describe the same moment.
    SelectionEditResult createBookmarkEdit(const QString& line, int lineStart, const QString& title);
    SelectionEditResult deleteBookmarkEdit(const QString& line, int lineStart);
    SelectionEditResult renameBookmarkEdit(const QString& line, int lineStart, const QString& title);

    Q_INVOKABLE void moveCompletionSelection(int delta);
    Q_INVOKABLE void selectCompletionIndex(int index);
    Q_INVOKABLE void closeCompletion();

signals:
    void settingsChanged();
    void completionChanged();

private:
    SelectionEditResult runKeyAssist(
        const QString& text, int anchor, int caret, const QString& typedText, int key, int modifiers);
    // Takes the whole result because requestCompletion puts the opener, closing flag, anchor and
    // list into it.
    void openFrom(const SelectionEditResult& result);
    void refilterCompletion(const QString& text, int caret);
    // Static, like lineReplacementEdit: the outcome depends on the arguments alone, not on the
    // modes or the completion.
    static SelectionEditResult makeSelectionResult(const QString& text, int anchor, int caret);
    static SelectionEditResult lineReplacementEdit(
        const QString& oldLine, int lineStart, const QString& newLine, bool caretAtEnd);

    // The first three initialisers match the defaults of EditorKeyInput; keep them in step, or a
    // bare input follows other rules than a new controller.
    bool m_halfWidthInputEnabled = true;
    bool m_overwriteMode = false;
    bool m_autoCompletionEnabled = true;
    bool m_imeInputDisabled = true;
    QString m_wholeBpm;
    editor_assist::EditorCompletionCandidates m_candidates;
    bool m_completionActive = false;
    QChar m_completionOpener;
    bool m_completionClosingPresent = false;
    // Starts at -1 because 0 is a real position, the start of the text.
    int m_completionAnchor = -1;
    // Filtering builds a new list from a source. Narrowing an already narrowed list could not
    // bring entries back when the prefix gets shorter.
    QStringList m_completionSource;
    QStringList m_completionCandidates;
    int m_completionIndex = -1;
    int m_completionDifficultyId = -1;
};

} // namespace vorlane::ui
