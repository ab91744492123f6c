/*
 * Builds plain value summaries of the syntax check and of the unsaved editors for the document's
 * tabs. An analysis snapshot is first reduced to a DocumentValidationSummary, which then goes into
 * the DocumentTabStateInput from which the tab state is made. The functions keep no state of their
 * own, so the results depend on the arguments alone and can be compared by value.
 */
#include "app/ui/document/DocumentTabState.h"

#include "app/services/analysis/AnalysisSnapshot.h"
#include "core/chart/parser/SimaiParser.h"

using namespace Qt::StringLiterals;

namespace vorlane::ui {

DocumentValidationSummary makeDocumentValidationSummary(
    const AnalysisSnapshot& snapshot, int difficultyId, quint64 revision)
{
    DocumentValidationSummary summary;
    summary.revision = revision;
    // Without a difficulty there is nothing to wait for: the summary carries the revision but is
    // neither pending nor available.
    if (difficultyId <= 0)
        return summary;
    const bool complete = snapshot.reportReady || snapshot.analysisReady;
    // A snapshot of revision 7 does not answer a request for revision 8. The summary is then
    // pending with zero counts and reportOk still at its default of true, so readers must look at
    // available first.
    if (snapshot.difficultyId != difficultyId || snapshot.revision != revision || !complete) {
        summary.pending = true;
        return summary;
    }
    const SimaiValidationReport& report = snapshot.report;
    summary.available = true;
    summary.reportOk = report.ok;
    summary.errorCount = report.errorCount;
    summary.warningCount = report.warningCount;
    summary.parsedNoteCount = report.noteCount;
    summary.issues.reserve(report.issues.size());
    for (const SimaiValidationIssue& issue : report.issues) {
        DocumentSyntaxIssue row;
        row.line = issue.line;
        row.column = issue.column;
        row.endColumn = issue.endColumn;
        // Narrows the severity to the two known values: 1 stays a warning, and anything else, such
        // as 2, counts as an error.
        row.severity = issue.severity == 1 ? 1 : 0;
        // A report that was never localised carries only the raw message.
        row.message = !issue.displayText.isEmpty()
            ? issue.displayText
            : SimaiParser::severityPrefix(row.severity, SimaiValidationLocale::English) + u' ' + issue.message;
        summary.issues.append(row);
    }
    return summary;
}

DocumentTabState makeDocumentTabState(const DocumentTabStateInput& input)
{
    DocumentTabState state;
    state.currentDifficultyId = input.currentDifficultyId;
    state.dirty = input.dirty;
    state.metadataDirty = input.metadataDirty;
    state.documentRevision = input.documentRevision;
    // These three repeat fields of the validation copied below; taking them from the same input
    // keeps them in step with it.
    state.validationRevision = input.validation.revision;
    state.validationPending = input.validation.pending;
    state.validationAvailable = input.validation.available;
    state.validation = input.validation;
    for (int id : input.modifiedDifficultyIds)
        state.dirtyEditorKeys.append(u"difficulty:%1"_s.arg(id));
    if (input.metadataDirty)
        state.dirtyEditorKeys.append(u"metadata"_s);
    return state;
}

// Turns "[Error] Missing comma" into "Missing comma". Text without an opening bracket at its
// start, or without a closing one, comes back unchanged.
QString syntaxIssueMessageWithoutTag(const DocumentSyntaxIssue& issue)
{
    const QString& text = issue.message;
    if (!text.startsWith(u'['))
        return text;
    const qsizetype close = text.indexOf(u']');
    if (close < 0)
        return text;
    qsizetype start = close + 1;
    // Drops a single space, the one put between tag and message; further spaces belong to the
    // message.
    if (start < text.size() && text.at(start) == u' ')
        ++start;
    return text.mid(start);
}

QDebug operator<<(QDebug debug, const DocumentValidationSummary& summary)
{
    // Restores the caller's stream settings on return, so nospace() does not affect what is logged
    // afterwards.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "DocumentValidationSummary(available=" << summary.available << " pending=" << summary.pending
                    << " revision=" << summary.revision << " ok=" << summary.reportOk
                    << " errors=" << summary.errorCount << " warnings=" << summary.warningCount
                    << " notes=" << summary.parsedNoteCount << " issues=" << summary.issues.size() << ')';
    return debug;
}

} // namespace vorlane::ui
