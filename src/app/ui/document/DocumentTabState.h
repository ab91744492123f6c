#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane {
struct AnalysisSnapshot;
}

namespace vorlane::ui {

struct DocumentSyntaxIssue {
    int line = 0;
    int column = 0;
    int endColumn = 0;
    int severity = 0; // 0 error, 1 warning
    QString message; // severity tag and localised message
    QString code;

    friend bool operator==(const DocumentSyntaxIssue&, const DocumentSyntaxIssue&) = default;
};

// How far the syntax check of one difficulty and revision has come.
struct DocumentValidationSummary {
    bool available = false; // holds the result of the requested difficulty and revision
    bool pending = false; // a difficulty was requested, its result is not in yet
    quint64 revision = 0;
    bool reportOk = true;
    int errorCount = 0;
    int warningCount = 0;
    int parsedNoteCount = 0;
    QList<DocumentSyntaxIssue> issues;

    friend bool operator==(const DocumentValidationSummary&, const DocumentValidationSummary&) = default;
};

struct DocumentTabStateInput {
    int currentDifficultyId = 0;
    bool dirty = false;
    bool metadataDirty = false;
    QList<int> modifiedDifficultyIds; // in the workspace's order
    quint64 documentRevision = 0;
    DocumentValidationSummary validation;
};

// Which editor tabs hold unsaved changes and the validation state QML shows.
struct DocumentTabState {
    int currentDifficultyId = 0;
    bool dirty = false;
    bool metadataDirty = false;
    quint64 documentRevision = 0;
    quint64 validationRevision = 0;
    bool validationPending = false;
    bool validationAvailable = false;
    QStringList dirtyEditorKeys; // "difficulty:<id>" in order, then "metadata"
    DocumentValidationSummary validation;

    friend bool operator==(const DocumentTabState&, const DocumentTabState&) = default;
};

// The summary of `difficultyId` at `revision` from the snapshot: available when the
// snapshot is of that difficulty and revision and either of its completion flags is
// set, pending otherwise; neither for an id of 0 or less.
DocumentValidationSummary makeDocumentValidationSummary(
    const AnalysisSnapshot& snapshot, int difficultyId, quint64 revision);

DocumentTabState makeDocumentTabState(const DocumentTabStateInput& input);

// The issue's message without its leading bracketed severity tag.
QString syntaxIssueMessageWithoutTag(const DocumentSyntaxIssue& issue);

QDebug operator<<(QDebug debug, const DocumentValidationSummary& summary);

} // namespace vorlane::ui
