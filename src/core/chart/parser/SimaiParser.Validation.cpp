/*
 * Builds the strict check's report for one difficulty text and puts its findings into the chosen
 * language. buildValidationReport handles blank text itself and otherwise runs validateSyntax,
 * copies the diagnostics into issues and sets the counts. localizeValidationReport comes last on
 * both paths, since it fills display texts only for issues already in the list. Translation starts
 * from the English message each time, so a finished report can be localised again for another
 * locale.
 */
#include "core/chart/parser/SimaiParser.h"

#include "common/OperationScope.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "core/chart/parser/document/SimaiMessageTranslations.h"
#include "task/CancellationScope.h"

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;
namespace messages = vorlane::simai::messages;

namespace {

// Null means English, and a value outside the enum ends there too. Callers take null as "keep the
// English text", so it is no error.
const messages::MessageTranslationTable* tableFor(SimaiValidationLocale locale)
{
    switch (locale) {
    case SimaiValidationLocale::Chinese:
        return &messages::chineseMessageTable();
    case SimaiValidationLocale::Japanese:
        return &messages::japaneseMessageTable();
    case SimaiValidationLocale::English:
        break;
    }
    return nullptr;
}

// displayText stays empty here; localizeValidationReport fills it from message and severity.
SimaiValidationIssue issueFrom(const SimaiParseDiagnostic& diagnostic, qint32 severity)
{
    SimaiValidationIssue issue;
    issue.line = diagnostic.line;
    issue.column = diagnostic.column;
    issue.endColumn = diagnostic.endColumn;
    issue.severity = severity;
    issue.message = diagnostic.message;
    return issue;
}

} // namespace

SimaiParseResult SimaiParser::validateSyntax(const QString& text, const vorlane::simai::SimaiTimingMetadata& timing)
{
    vorlane::logging::OperationScope scope("SimaiParser::validateSyntax");
    scope.addNote(u"text_len=%1"_s.arg(text.size()));
    return parseChart(text, true, timing);
}

SimaiValidationReport SimaiParser::buildValidationReport(
    const QString& text, SimaiValidationLocale locale, const vorlane::simai::SimaiTimingMetadata& timing)
{
    vorlane::logging::OperationScope scope("SimaiParser::buildValidationReport");
    scope.addNote(u"text_len=%1 locale=%2"_s.arg(text.size()).arg(qint32(locale)));
    SimaiValidationReport report;
    if (text.trimmed().isEmpty()) {
        SimaiValidationIssue empty;
        empty.message = messages::chartIsEmpty();
        report.issues.append(empty);
        report.errorCount = 1;
        report.parserErrorCount = 1;
        report.ok = false;
        localizeValidationReport(report, locale);
        return report;
    }
    const SimaiParseResult parsed = validateSyntax(text, timing);
    report.noteCount = qint32(parsed.notes.size());
    report.issues.reserve(parsed.errors.size() + parsed.warnings.size());
    for (const SimaiParseDiagnostic& error : parsed.errors) {
        pollCancellation();
        report.issues.append(issueFrom(error, 0));
    }
    for (const SimaiParseDiagnostic& warning : parsed.warnings) {
        pollCancellation();
        report.issues.append(issueFrom(warning, 1));
    }
    // The counts take in what the parse counted but did not keep.
    report.errorCount = qint32(parsed.errors.size()) + parsed.omittedErrors;
    report.warningCount = qint32(parsed.warnings.size()) + parsed.omittedWarnings;
    report.parserErrorCount = report.errorCount;
    // Omitted errors count as well: 5 kept and 3 omitted give errorCount 8, and ok is false even
    // if every error was omitted.
    report.ok = report.errorCount == 0;
    localizeValidationReport(report, locale);
    return report;
}

void SimaiParser::localizeValidationReport(SimaiValidationReport& report, SimaiValidationLocale locale)
{
    // Gives this report its own list before the edits, so a copy of the report made earlier keeps
    // its display texts.
    report.issues.detach();
    for (SimaiValidationIssue& issue : report.issues) {
        pollCancellation();
        // One concatenation, so "%" signs inside a message stay as they are.
        issue.displayText = severityPrefix(issue.severity, locale) + u' ' + localizeMessage(issue.message, locale);
    }
}

QString SimaiParser::localizeMessage(QString message, SimaiValidationLocale locale)
{
    const messages::MessageTranslationTable* table = tableFor(locale);
    if (!table)
        return message;
    // Exact matches go before the prefix search, so a message with a full translation is not
    // translated only in part.
    if (message == messages::lineEndNoteMissingComma())
        return table->lineEndMessage;
    const auto whole = table->wholeMessages.constFind(message);
    if (whole != table->wholeMessages.cend())
        return *whole;
    // The first matching prefix wins, so where one prefix begins another, the longer must come
    // first in the list.
    for (const QString& prefix : messages::englishPrefixes()) {
        if (!message.startsWith(prefix))
            continue;
        // The rest of the message, such as a quoted value, is carried over untranslated. A prefix
        // without an entry in the table would yield an empty string and drop out of the text.
        QString localized = table->prefixes.value(prefix) + message.sliced(prefix.size());
        // This message also has fixed English wording after its value, so the suffix is swapped in
        // a second step.
        if (prefix == messages::strictBeatValuePrefix())
            localized.replace(messages::strictBeatValueSuffix(), table->strictBeatSuffix);
        return localized;
    }
    return message;
}

QString SimaiParser::severityPrefix(qint32 severity, SimaiValidationLocale locale)
{
    const messages::MessageTranslationTable* table = tableFor(locale);
    if (!table)
        return severity == 0 ? u"[ERROR]"_s : u"[WARNING]"_s;
    return severity == 0 ? table->errorPrefix : table->warningPrefix;
}
