#pragma once

#include "app/ui/commands/SelectionEditResult.h"
#include "app/ui/editor/EditorCompletionCandidates.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The typing rules of the chart editor: what a key press inserts, the
// half-width correction of input-method punctuation and the completion lists.
// Stateless; positions are UTF-16 offsets.
namespace vorlane::editor_assist {

// One key press and the modes in force.
struct EditorKeyInput {
    QString text;
    int anchor = 0;
    int caret = 0;
    QString typedText;
    int key = 0;
    int modifiers = 0;
    bool halfWidthInputEnabled = true;
    bool overwriteMode = false;
    bool autoCompletionEnabled = true;
    QString wholeBpm;
    EditorCompletionCandidates candidates = defaultCompletionCandidates();
    bool completionActive = false;
};

// The edit a routed key press makes; not applied when the core should handle it.
ui::SelectionEditResult processKeyInput(const EditorKeyInput& input);

// typedText with the half-width correction applied when the input asks for it.
QString convertTypedText(const EditorKeyInput& input);
QString toHalfWidthText(const QString& text);
QChar toHalfWidthChar(QChar c);

// A tab, a format character or a printable first character.
bool startsWithPrintable(const QString& text);

QChar closingBracketFor(QChar opener);
bool isOpeningBracket(QChar c);
bool isClosingBracket(QChar c);

// Replaces the result's selection by text and collapses the caret after it.
void replaceSelection(ui::SelectionEditResult& result, const QString& text);
// Asks for a completion at the result's caret; nothing for an empty list.
void requestCompletion(
    ui::SelectionEditResult& result, QChar opener, bool closingPresent, const QStringList& candidates);

QStringList completionCandidatesForOpener(
    QChar opener, const QString& wholeBpm, const QString& text, const EditorCompletionCandidates& candidates);
// The whole BPM first, then the BPMs in parentheses of the text; each once, with ")".
QStringList bpmCompletionCandidates(const QString& wholeBpm, const QString& text);
void addBpmCandidate(QStringList& seen, QStringList& result, const QString& bpm);
QStringList collectBpmValues(const QString& text);
// Positive numbers with at most three decimals and no trailing zeros; other text trimmed.
QString normalizeBpmText(const QString& text);
QStringList durationCompletionCandidates(const EditorCompletionCandidates& candidates);
QStringList bracketedDurationCandidates(const EditorCompletionCandidates& candidates);
QStringList divisionCompletionCandidates(const EditorCompletionCandidates& candidates);
// Entries starting with prefix; with allowDigits and no match, the typed beat
// count completed by each duration suffix.
QStringList filterCompletionCandidates(
    const QStringList& source, const QString& prefix, const EditorCompletionCandidates& candidates, bool allowDigits);

} // namespace vorlane::editor_assist
