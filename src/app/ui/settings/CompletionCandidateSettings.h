#pragma once

#include "app/ui/editor/EditorCompletionCandidates.h"

#include <QJsonObject>

// The editor's completion candidate lists in the "ui" object of the global preferences.
namespace vorlane::runtime {

// Durations and divisions from their string arrays, sanitised (non-strings are
// skipped); the suffixes are always the default list.
editor_assist::EditorCompletionCandidates readCompletionCandidates(const QJsonObject& ui);

// Sets the three arrays; the suffix array always holds the default list.
void writeCompletionCandidates(QJsonObject& ui, const editor_assist::EditorCompletionCandidates& candidates);

} // namespace vorlane::runtime
