/*
 * Checks how an AnalysisSnapshot becomes a DocumentValidationSummary, and how that summary and the
 * edit flags become a DocumentTabState. Snapshots come from one builder with a fixed failing
 * report, so a test varies just the difficulty, the revision and the two completion flags. The
 * last test covers stripping the leading bracketed tag from an issue message.
 */
#include "app/ui/document/DocumentTabState.h"
#include "app/services/analysis/AnalysisSnapshot.h"

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

SimaiValidationIssue issue(int line, int severity, const QString& message, const QString& displayText)
{
    SimaiValidationIssue i;
    i.line = line;
    i.column = 3;
    i.endColumn = 5;
    i.severity = severity;
    i.message = message;
    i.displayText = displayText;
    return i;
}

// The counts are set apart from the issue list and do not match it: one error and two warnings are
// declared, while the issues have severities 0, 1 and 2. A summary that recounted the list would
// therefore fail the count checks.
AnalysisSnapshot snapshotOf(int difficultyId, quint64 revision, bool reportReady, bool analysisReady)
{
    AnalysisSnapshot s;
    s.difficultyId = difficultyId;
    s.revision = revision;
    s.reportReady = reportReady;
    s.analysisReady = analysisReady;
    s.report.ok = false;
    s.report.errorCount = 1;
    s.report.warningCount = 2;
    s.report.noteCount = 40;
    // The third issue has no display text, which forces the summary to build its message from the
    // raw one.
    s.report.issues = { issue(2, 0, u"Bad note"_s, u"[ERROR] Bad note"_s), issue(4, 1, u"Odd"_s, u"[警告] 奇怪"_s),
        issue(9, 2, u"Strange"_s, QString()) };
    return s;
}

} // namespace

TEST(DocumentTabState, ValidationSummaryTable)
{
    // Available needs a positive difficulty, equal difficulty and revision, and at least one
    // completion flag. Pending means the difficulty is positive but one of the other conditions
    // fails; for 0 or -1 both stay false.
    const struct {
        const char* name;
        AnalysisSnapshot snapshot;
        int difficultyId;
        quint64 revision;
        bool available;
        bool pending;
    } cases[] = {
        { "no difficulty selected", snapshotOf(5, 7, true, true), 0, 7, false, false },
        { "negative difficulty", snapshotOf(5, 7, true, true), -1, 7, false, false },
        { "older revision", snapshotOf(5, 7, true, true), 5, 8, false, true },
        { "other difficulty", snapshotOf(4, 7, true, true), 5, 7, false, true },
        { "no completion flag", snapshotOf(5, 7, false, false), 5, 7, false, true },
        { "report only", snapshotOf(5, 7, true, false), 5, 7, true, false },
        { "analysis only", snapshotOf(5, 7, false, true), 5, 7, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentValidationSummary s = makeDocumentValidationSummary(c.snapshot, c.difficultyId, c.revision);
        EXPECT_EQ(s.available, c.available);
        EXPECT_EQ(s.pending, c.pending);
        // The summary carries the requested revision, not the snapshot's: in the "older revision"
        // row the snapshot has 7 and 8 is expected.
        EXPECT_EQ(s.revision, c.revision);
        if (!c.available) {
            // The snapshot's report has ok set to false, so true here shows that nothing of a
            // stale report leaks through.
            EXPECT_TRUE(s.reportOk);
            EXPECT_EQ(s.errorCount + s.warningCount + s.parsedNoteCount, 0);
            EXPECT_TRUE(s.issues.isEmpty());
        }
    }
}

TEST(DocumentTabState, AvailableSummaryCarriesTheReport)
{
    const DocumentValidationSummary s = makeDocumentValidationSummary(snapshotOf(5, 7, true, false), 5, 7);
    EXPECT_FALSE(s.reportOk);
    EXPECT_EQ(s.errorCount, 1);
    EXPECT_EQ(s.warningCount, 2);
    EXPECT_EQ(s.parsedNoteCount, 40);
    // Must be an ASSERT, because the indexing below would run past a shorter list.
    ASSERT_EQ(s.issues.size(), 3);
    // The message comes from displayText, tag included, and not from the plain "Bad note".
    EXPECT_EQ(s.issues[0], (DocumentSyntaxIssue { 2, 3, 5, 0, u"[ERROR] Bad note"_s, QString() }));
    EXPECT_EQ(s.issues[1].severity, 1);
    EXPECT_EQ(s.issues[1].message, u"[警告] 奇怪"_s);
    // Severity 2 counts as an error; a report never localised still shows its tag.
    EXPECT_EQ(s.issues[2].severity, 0);
    EXPECT_EQ(s.issues[2].message, u"[ERROR] Strange"_s);

    // A difficulty without findings after a finished analysis.
    AnalysisSnapshot clean;
    clean.difficultyId = 3;
    clean.revision = 2;
    clean.analysisReady = true;
    clean.reportReady = true;
    const DocumentValidationSummary empty = makeDocumentValidationSummary(clean, 3, 2);
    EXPECT_TRUE(empty.available);
    EXPECT_TRUE(empty.reportOk);
    EXPECT_TRUE(empty.issues.isEmpty());
}

TEST(DocumentTabState, TabStateKeysAndValidationFields)
{
    DocumentTabStateInput input;
    input.currentDifficultyId = 5;
    input.dirty = true;
    input.metadataDirty = true;
    input.modifiedDifficultyIds = { 5, 2 };
    input.documentRevision = 8;
    // Snapshot revision 7 against document revision 8 gives a pending summary.
    input.validation = makeDocumentValidationSummary(snapshotOf(5, 7, true, true), 5, 8);
    const DocumentTabState state = makeDocumentTabState(input);
    // List comparison is order sensitive: difficulty 5, then 2, with metadata last.
    EXPECT_EQ(state.dirtyEditorKeys, (QStringList { u"difficulty:5"_s, u"difficulty:2"_s, u"metadata"_s }));
    EXPECT_EQ(state.currentDifficultyId, 5);
    EXPECT_TRUE(state.dirty);
    EXPECT_EQ(state.documentRevision, 8u);
    EXPECT_EQ(state.validationRevision, 8u);
    EXPECT_TRUE(state.validationPending);
    EXPECT_FALSE(state.validationAvailable);
    EXPECT_EQ(state.validation, input.validation);

    // dirty is still true here, yet no keys are expected: they follow from metadataDirty and the
    // modified ids alone.
    input.metadataDirty = false;
    input.modifiedDifficultyIds = {};
    EXPECT_TRUE(makeDocumentTabState(input).dirtyEditorKeys.isEmpty());
    EXPECT_EQ(DocumentTabState {}, makeDocumentTabState(DocumentTabStateInput {}));
}

TEST(DocumentTabState, MessageWithoutTag)
{
    // The tag may be in any language, and a message that is only a tag becomes empty. Without a
    // closing bracket the text stays whole.
    const struct {
        QString message;
        QString expected;
    } cases[] = {
        { u"[ERROR] Bad note"_s, u"Bad note"_s },
        { u"[エラー] 不正"_s, u"不正"_s },
        { u"[WARNING]"_s, QString() },
        { u"No tag here"_s, u"No tag here"_s },
        { u"[unclosed tag"_s, u"[unclosed tag"_s },
    };
    for (const auto& c : cases) {
        DocumentSyntaxIssue i;
        i.message = c.message;
        EXPECT_EQ(syntaxIssueMessageWithoutTag(i), c.expected) << qPrintable(c.message);
    }
}
