/*
 * Converts the editor's completion candidates between their struct form and three string arrays in
 * a JSON object the caller owns. Reading filters and sanitises two of the arrays, while the third
 * is written but not read back here.
 */
#include "app/ui/settings/CompletionCandidateSettings.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

using editor_assist::CompletionCandidateKind;

// A missing key or a value that is not an array gives an empty list, which the sanitiser then
// receives; ["1", 2, "3"] gives the two strings.
QStringList storedStrings(const QJsonObject& ui, QLatin1StringView key)
{
    QStringList texts;
    const QJsonArray array = ui.value(key).toArray();
    for (const QJsonValue& element : array) {
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

} // namespace

editor_assist::EditorCompletionCandidates readCompletionCandidates(const QJsonObject& ui)
{
    // The braces fill by position: durations, divisions, then suffixes. All are string lists, so
    // swapped entries would still compile.
    return {
        editor_assist::sanitizeCompletionCandidateList(static_cast<int>(CompletionCandidateKind::Duration),
            storedStrings(ui, "editor_completion_duration_candidates"_L1)),
        editor_assist::sanitizeCompletionCandidateList(static_cast<int>(CompletionCandidateKind::Division),
            storedStrings(ui, "editor_completion_division_candidates"_L1)),
        editor_assist::defaultCompletionCandidates().durationSuffixes,
    };
}

void writeCompletionCandidates(QJsonObject& ui, const editor_assist::EditorCompletionCandidates& candidates)
{
    ui.insert("editor_completion_duration_candidates"_L1, QJsonArray::fromStringList(candidates.durations));
    ui.insert("editor_completion_division_candidates"_L1, QJsonArray::fromStringList(candidates.divisions));
    ui.insert("editor_completion_duration_suffix_candidates"_L1,
        QJsonArray::fromStringList(editor_assist::defaultCompletionCandidates().durationSuffixes));
}

} // namespace vorlane::runtime
