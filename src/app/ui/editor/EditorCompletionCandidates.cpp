/*
 * Supplies the default completion candidates and decides which entries may stand in a list.
 * Validation rejects white space, control characters and brackets first and then applies the rule
 * of the kind; sanitising builds on it and falls back to the defaults. stripCandidateInput shares
 * the same character test, so text it has stripped can fail validation just for being empty or for
 * the rule of its kind.
 */
#include "app/ui/editor/EditorCompletionCandidates.h"

#include "core/chart/parser/NoteTokens.h"

using namespace Qt::StringLiterals;

namespace vorlane::editor_assist {

namespace {

bool isExcludedCharacter(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

} // namespace

const EditorCompletionCandidates& defaultCompletionCandidates()
{
    static const EditorCompletionCandidates defaults {
        { u"8:1"_s, u"4:1"_s, u"16:3"_s, u"384:1"_s },
        { u"16"_s, u"24"_s, u"32"_s },
        { u":1"_s },
    };
    return defaults;
}

QStringList defaultCompletionCandidateList(int kind)
{
    const EditorCompletionCandidates& defaults = defaultCompletionCandidates();
    // A number outside the enumeration matches no case and reaches the empty list below.
    switch (static_cast<CompletionCandidateKind>(kind)) {
    case CompletionCandidateKind::Duration:
        return defaults.durations;
    case CompletionCandidateKind::Division:
        return defaults.divisions;
    case CompletionCandidateKind::DurationSuffix:
        return defaults.durationSuffixes;
    }
    return {};
}

bool isValidCompletionCandidate(int kind, const QString& candidate)
{
    if (candidate.isEmpty())
        return false;
    for (QChar c : candidate) {
        if (isExcludedCharacter(c))
            return false;
    }
    switch (kind) {
    case static_cast<int>(CompletionCandidateKind::Duration):
        return simai::isValidDurationText(candidate);
    case static_cast<int>(CompletionCandidateKind::DurationSuffix):
        // A suffix is no duration by itself, so it is tested behind a sample beat count: ":1" is
        // checked as "4:1".
        return candidate.startsWith(u':') && simai::isValidDurationText(u"4"_s + candidate);
    default: {
        bool ok = false;
        const qlonglong value = candidate.toLongLong(&ok, 10);
        // Text that isn't a whole decimal number, or that overflows 64 bits, clears ok; "0" and
        // negative numbers parse but are refused here.
        return ok && value > 0;
    }
    }
}

QStringList sanitizeCompletionCandidateList(int kind, const QStringList& candidates)
{
    QStringList kept;
    for (const QString& entry : candidates) {
        const QString trimmed = entry.trimmed();
        // As divisions, " 16", "x", "16", "32" become "16", "32": trimming comes before the
        // comparison, so the repeat is seen.
        if (isValidCompletionCandidate(kind, trimmed) && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    return kept.isEmpty() ? defaultCompletionCandidateList(kind) : kept;
}

// The suffixes passed in are ignored, so they can't make two sanitised results differ.
EditorCompletionCandidates sanitizeCompletionCandidates(const EditorCompletionCandidates& candidates)
{
    return {
        sanitizeCompletionCandidateList(static_cast<int>(CompletionCandidateKind::Duration), candidates.durations),
        sanitizeCompletionCandidateList(static_cast<int>(CompletionCandidateKind::Division), candidates.divisions),
        defaultCompletionCandidates().durationSuffixes,
    };
}

QString stripCandidateInput(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!isExcludedCharacter(c))
            result.append(c);
    }
    return result;
}

} // namespace vorlane::editor_assist
