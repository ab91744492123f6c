#pragma once

#include <QList>
#include <QString>

// Language of the display texts of a validation report.
enum class SimaiValidationLocale : qint32 {
    English = 0,
    Chinese = 1, // simplified
    Japanese = 2,
};

// One positioned finding of the strict check.
struct SimaiValidationIssue {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1;
    qint32 severity = 0; // 0 error, 1 warning
    QString message; // English, as raised
    QString displayText; // severity prefix and localised message, once localised
};

// The strict check of one difficulty text: counts and findings, errors first.
// The counts take in every finding; `issues` holds the ones the parse kept
// (at most SimaiParseResult::kKeptDiagnostics of each severity).
struct SimaiValidationReport {
    bool ok = true; // no errors
    qint32 errorCount = 0;
    qint32 warningCount = 0;
    qint32 noteCount = 0;
    qint32 parserErrorCount = 0;
    QList<SimaiValidationIssue> issues;
};
