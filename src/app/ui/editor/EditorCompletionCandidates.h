#pragma once

#include <QString>
#include <QStringList>

// The three candidate lists of the editor's completion, with their defaults
// and validation. Stateless; callable from any thread.
namespace vorlane::editor_assist {

enum class CompletionCandidateKind {
    Duration = 0, // "8:1", offered after "[" and "h"
    Division = 1, // "16", offered after "{"
    DurationSuffix = 2, // ":1", completes a typed beat count
};

struct EditorCompletionCandidates {
    QStringList durations;
    QStringList divisions;
    QStringList durationSuffixes;

    friend bool operator==(const EditorCompletionCandidates&, const EditorCompletionCandidates&) = default;
};

// Built once and shared.
const EditorCompletionCandidates& defaultCompletionCandidates();
// The default list of a kind number; empty for an unknown kind.
QStringList defaultCompletionCandidateList(int kind);

// False for an empty text or one holding white space, a control character or a
// bracket; otherwise checked by kind (an unknown kind checks as a division).
bool isValidCompletionCandidate(int kind, const QString& candidate);
// Trimmed, invalid and repeated entries dropped, order kept; the kind's default
// list when nothing is left.
QStringList sanitizeCompletionCandidateList(int kind, const QStringList& candidates);
// Durations and divisions sanitised; the suffixes are always the default list.
EditorCompletionCandidates sanitizeCompletionCandidates(const EditorCompletionCandidates& candidates);
// The text without white space, control characters and brackets.
QString stripCandidateInput(const QString& text);

} // namespace vorlane::editor_assist
