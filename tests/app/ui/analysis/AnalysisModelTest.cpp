/*
 * Checks how analysis snapshots become the rows, counts and flags that the analysis view shows,
 * and how activating a row leads to a place in the chart. The first tests call the plain functions
 * on values made by hand. The fixture's tests run the real workspace and analysis service: they
 * load a chart, let the event loop run until the model shows a finished analysis of the
 * workspace's revision, and then read the rows. The revision ties the steps together, since rows,
 * snapshots and activations count only for the revision they were made from.
 */
#include "app/ui/analysis/AnalysisModel.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"
#include "core/chart/parser/SimaiParseResult.h"

#include "HeldAnalysis.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// The editor's services: the real workspace and analysis service.
class AnalysisModelTest : public ::testing::Test {
protected:
    // The language is held by one shared instance, and the tests compare English titles and
    // details, so each test sets it again.
    void SetUp() override { LocaleService::instance()->setLanguage(u"en"_s); }

    // The text is passed in directly, and no test creates a file at this path.
    void open(const QString& text, int difficulty)
    {
        ASSERT_TRUE(services.workspace.loadDocument(text, u"/charts/song/maidata.txt"_s, difficulty,
                                          ChartDocumentOrigin::LocalFile)
                        .applied);
    }

    // Waits until the model shows a finished analysis of the workspace's revision.
    void settle(AnalysisModel& model)
    {
        // qWaitFor keeps the event loop running, so results can arrive meanwhile. The comparison
        // of revisions keeps an earlier result, still shown after an edit, from ending the wait
        // too soon.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return model.available() && !model.pending()
                    && model.revision() == services.workspace.state().revision;
            },
            10000));
    }

    // A fresh set for each test. As a member of the fixture it outlives the models, which are
    // locals of the test bodies and hold pointers into it.
    ApplicationServices services;
};

// Difficulty 4 has a level and a note that is not valid, the 9. Difficulty 5 has valid notes and a
// blank level. Each thus yields one kind of finding without the other.
const QString kChart = u"&title=Song\n&lv_4=10\n&inote_4=1,2,3,9,\nE\n&lv_5=\n&inote_5=1,2,\nE\n"_s;

} // namespace

TEST(AnalysisRowRules, SeverityTagsAreStrippedOnce)
{
    // A tag counts only at the start, after blanks, and in exact case. One tag goes and the rest
    // is trimmed: "  [WARNING]   Late note  " gives "Late note", while "[WARNING][ERROR] twice"
    // keeps its second tag.
    const struct {
        QString text;
        QString stripped;
    } cases[] = {
        { u"[ERROR] Invalid note"_s, u"Invalid note"_s },
        { u"  [WARNING]   Late note  "_s, u"Late note"_s },
        { u"[WARNING][ERROR] twice"_s, u"[ERROR] twice"_s },
        { u"[错误] 无效"_s, u"无效"_s },
        { u"[エラー] 無効"_s, u"無効"_s },
        { u"[警告] 注意"_s, u"注意"_s },
        { u"[error] lower case stays"_s, u"[error] lower case stays"_s },
        { u"no tag"_s, u"no tag"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripSeverityPrefix(c.text), c.stripped) << c.text.toStdString();

    AnalysisRow row;
    // Even a row with nothing set yields every key, so a reader of the map never meets a missing
    // one. QVariantMap sorts its keys, which is why the expected list is alphabetical.
    const QVariantMap map = analysisRowToMap(row);
    EXPECT_EQ(QStringList(map.keyBegin(), map.keyEnd()),
        QStringList({ u"alert"_s, u"code"_s, u"column"_s, u"detail"_s, u"difficultyId"_s, u"endColumn"_s, u"line"_s,
            u"revision"_s, u"second"_s, u"severity"_s, u"title"_s }));
    // A time of -1 marks a row without a time, since 0 is a real position in a chart.
    EXPECT_EQ(map.value(u"second"_s).toDouble(), -1.0);
    EXPECT_EQ(map.value(u"revision"_s).typeId(), QMetaType::ULongLong);
}

// The function under test takes the snapshot, the difficulty selected and the workspace's
// revision. The same snapshot, difficulty 4 at revision 7, is shown to three different workspaces.
TEST(AnalysisViewStateRules, WhatASnapshotShowsForTheWorkspace)
{
    LocaleService::instance()->setLanguage(u"en"_s);
    AnalysisSnapshot snapshot;
    snapshot.difficultyId = 4;
    snapshot.revision = 7;
    snapshot.reportReady = true;
    // Report ready and still pending at once: the state between the syntax report and the end of
    // the analysis.
    snapshot.pending = true;
    // The first three numbers are line, column and end column, the fourth is the severity: 1
    // becomes a warning and 0 an error, as the rows below show.
    snapshot.report.issues.append({ 2, 3, 5, 1, u"late"_s, u"[WARNING] late"_s });
    snapshot.report.issues.append({ 4, 1, 1, 0, u"bad"_s, u"[ERROR] bad"_s });
    snapshot.timelineNotes.resize(3);

    // With no difficulty selected nothing is shown as running either, although the snapshot itself
    // is pending.
    const AnalysisViewState none = buildAnalysisViewState(snapshot, 0, 7);
    EXPECT_FALSE(none.available || none.pending || none.validationPending);

    // The workspace is at revision 8 and the snapshot at 7. Its rows would point into text that
    // has changed, so they are withheld and everything counts as pending.
    const AnalysisViewState stale = buildAnalysisViewState(snapshot, 4, 8);
    EXPECT_FALSE(stale.available);
    EXPECT_TRUE(stale.pending && stale.validationPending);
    EXPECT_TRUE(stale.validationRows.isEmpty());

    const AnalysisViewState early = buildAnalysisViewState(snapshot, 4, 7);
    EXPECT_TRUE(early.available);
    EXPECT_TRUE(early.pending) << "the analysis still runs";
    EXPECT_FALSE(early.validationPending);
    EXPECT_EQ(early.notes.size(), 3);
    ASSERT_EQ(early.validationRows.size(), 2);
    EXPECT_EQ(early.validationRows.at(0).severity, u"warning"_s);
    EXPECT_EQ(early.validationRows.at(0).title, u"Warning"_s);
    EXPECT_EQ(early.validationRows.at(0).detail, u"late"_s);
    EXPECT_EQ(early.validationRows.at(0).endColumn, 5);
    EXPECT_EQ(early.validationRows.at(1).severity, u"error"_s);
    EXPECT_EQ(early.validationRows.at(1).title, u"Error"_s);
    EXPECT_TRUE(early.validationRows.at(1).alert.isEmpty());
    // A report counts at least what it lists.
    EXPECT_EQ(early.errorCount, 1);
    EXPECT_EQ(early.warningCount, 1);
    // Two issues are listed and two are counted, so none is left out.
    EXPECT_EQ(early.omittedCount, 0);
}

TEST_F(AnalysisModelTest, NoSelectedDifficultyShowsNothing)
{
    AnalysisModel model(&services.workspace, &services.analysis);
    EXPECT_FALSE(model.available());
    EXPECT_FALSE(model.pending());
    EXPECT_FALSE(model.validationPending());
    EXPECT_TRUE(model.validationRows().isEmpty());
    EXPECT_EQ(model.muriRowCount(), 0);
    EXPECT_EQ(model.markerCount(), 0);

    // Null services are allowed and give an empty model at difficulty 0.
    AnalysisModel without(nullptr, nullptr);
    EXPECT_FALSE(without.available());
    EXPECT_EQ(without.difficultyId(), 0);
}

TEST_F(AnalysisModelTest, TheServicesResultBecomesRowsAndTheBlankLevelRow)
{
    AnalysisModel model(&services.workspace, &services.analysis);
    // The spy is connected before the chart is opened, so no change made by the opening is missed.
    QSignalSpy changed(&model, &AnalysisModel::changed);
    open(kChart, 5);
    // Read before the event loop runs: the model must already know of the new revision although no
    // result for it can have been delivered.
    EXPECT_TRUE(model.pending());
    EXPECT_FALSE(model.available()) << "nothing of this revision yet";
    settle(model);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.difficultyId(), 5);
    // The chart of difficulty 5 holds two notes, 1 and 2.
    EXPECT_EQ(model.markerCount(), 2);
    QVariantList rows = model.validationRows();
    ASSERT_FALSE(rows.isEmpty());
    // The row for the blank level comes after the rows of the syntax report, so it is the last
    // one.
    const QVariantMap metadata = rows.last().toMap();
    EXPECT_EQ(metadata.value(u"code"_s).toString(), u"missing_difficulty_level"_s);
    EXPECT_EQ(metadata.value(u"alert"_s).toString(), u"metadata"_s);
    EXPECT_EQ(metadata.value(u"title"_s).toString(), u"Missing difficulty level"_s);
    EXPECT_EQ(metadata.value(u"detail"_s).toString(), u"Difficulty level is required."_s);
    EXPECT_EQ(metadata.value(u"line"_s).toInt(), 0);

    // Difficulty 4 has a level and a bad note: a syntax row without its tag, no metadata row.
    ASSERT_TRUE(services.workspace.selectDifficulty(4));
    settle(model);
    rows = model.validationRows();
    ASSERT_FALSE(rows.isEmpty());
    for (const QVariant& v : rows) {
        const QVariantMap row = v.toMap();
        // An empty code tells these rows from the blank-level row, which would carry one.
        EXPECT_TRUE(row.value(u"code"_s).toString().isEmpty());
        EXPECT_FALSE(row.value(u"detail"_s).toString().startsWith(u'[')) << row.value(u"detail"_s).toString().toStdString();
        EXPECT_EQ(row.value(u"difficultyId"_s).toInt(), 4);
    }
    // Each playability row is either an issue or a warning, so the two counts add up to the rows.
    EXPECT_EQ(model.muriIssueCount(), model.muriRowCount() - model.muriWarningCount());
}

// One line of thousands of unclosed brackets: the rows are the findings the
// report keeps and the blank-level row; the counts take in every finding.
TEST_F(AnalysisModelTest, ALineOfThousandsOfFindingsGivesBoundedRowsAndExactCounts)
{
    AnalysisModel model(&services.workspace, &services.analysis);
    open(u"&title=Song\n&lv_5=\n&inote_5="_s + QString(5000, u'[') + u"\n"_s, 5);
    settle(model);
    const qsizetype kept = SimaiParseResult::kKeptDiagnostics;
    const QVariantList rows = model.validationRows();
    // The list is cut at the kept findings, and the blank-level row is added after the cut, so it
    // is never the one that falls out.
    ASSERT_EQ(rows.size(), kept + 1);
    EXPECT_EQ(rows.last().toMap().value(u"code"_s).toString(), u"missing_difficulty_level"_s);
    // An invalid note, then every opener unclosed.
    EXPECT_EQ(model.validationErrorCount(), 5001);
    EXPECT_EQ(model.validationWarningCount(), 1) << "the blank level";
    // Only findings of the report can be left out. The blank-level warning has its row and does
    // not enter this number.
    EXPECT_EQ(model.validationOmittedCount(), 5001 - kept);
}

// Activation takes two steps. activateRow checks the map against the rows shown, remembers the row
// and raises rowActivated; completeRowActivation then takes the remembered row, but only when it
// is given that row's own values.
TEST_F(AnalysisModelTest, RowActivationHandshake)
{
    AnalysisModel model(&services.workspace, &services.analysis);
    open(kChart, 5);
    settle(model);
    QSignalSpy activated(&model, &AnalysisModel::rowActivated);
    const QVariantMap metadata = model.validationRows().last().toMap();

    // The metadata row: raised line and column, its own end column.
    model.activateRow(metadata);
    ASSERT_EQ(activated.count(), 1);
    const QList<QVariant> args = activated.takeFirst();
    // The signal carries difficulty, revision, line, column, end column and time, in this order.
    EXPECT_EQ(args.at(0).toInt(), 5);
    EXPECT_EQ(args.at(1).toULongLong(), services.workspace.state().revision);
    // The row's line and column are 0, and the signal raises both to 1 so that they name a real
    // place in the text. The end column stays 0.
    EXPECT_EQ(args.at(2).toInt(), 1);
    EXPECT_EQ(args.at(3).toInt(), 1);
    EXPECT_EQ(args.at(4).toInt(), 0);
    EXPECT_EQ(args.at(5).toDouble(), -1.0);
    const qulonglong revision = services.workspace.state().revision;
    // A refused completion leaves the row pending, which the next line relies on.
    EXPECT_FALSE(model.completeRowActivation(5, revision, 1, 1, 0, -1.0)) << "the raised values are not the row's";
    EXPECT_TRUE(model.completeRowActivation(5, revision, 0, 0, 0, -1.0)) << "the stored row still matches";
    EXPECT_FALSE(model.completeRowActivation(5, revision, 0, 0, 0, -1.0)) << "taken already";

    // A second activation replaces the first; other values leave it pending.
    model.activateRow(metadata);
    // Two activations raise two signals but leave one pending row, so a single completion is
    // enough to use it up.
    model.activateRow(metadata);
    EXPECT_EQ(activated.count(), 2);
    EXPECT_FALSE(model.completeRowActivation(5, revision, 0, 0, 0, 2.0));
    model.cancelRowActivation(5, revision, 0, 0, 1, -1.0); // differs: kept
    EXPECT_TRUE(model.completeRowActivation(5, revision, 0, 0, 0, -1.0));

    // A row of an older revision is refused; a pending row that disappears is dropped.
    model.activateRow(metadata);
    activated.clear();
    // Filling in the level removes the blank-level row and moves the workspace to a new revision.
    // The activation made just before is still pending at this point.
    ASSERT_TRUE(services.workspace.setDifficultyField(5, 0, u"13"_s));
    settle(model);
    model.activateRow(metadata);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_FALSE(model.completeRowActivation(5, revision, 0, 0, 0, -1.0)) << "dropped in the rebuild";

    QVariantMap forged = metadata;
    forged.insert(u"detail"_s, u"something else"_s);
    // Carrying the current revision is not enough: the whole map has to match a row shown now, and
    // an empty map matches none.
    forged.insert(u"revision"_s, QVariant::fromValue<qulonglong>(services.workspace.state().revision));
    model.activateRow(forged);
    model.activateRow(QVariantMap());
    EXPECT_EQ(activated.count(), 0);
}

// A playability row leads to its note only while it is one of the rows shown
// now: the list holds the findings of the workspace's own revision once its
// analysis has finished, and is empty before, even while the syntax report of
// the revision is already in.
TEST_F(AnalysisModelTest, PlayabilityRowsAreTheFinishedAnalysisOfTheRevisionShown)
{
    // The analysis run of an edit is held open, after its syntax report, until released.
    test::HeldAnalysis held(services.analysis, test::HeldAnalysis::Place::AfterTheSyntaxReport);

    AnalysisModel model(&services.workspace, &services.analysis);
    QSignalSpy activated(&model, &AnalysisModel::rowActivated);
    // Three taps at one time: more than two hands.
    const QString chart = u"&title=Song\n&lv_5=8\n&inote_5=(120){4}1/3/5,2,\nE\n"_s;
    open(chart, 5);
    settle(model);
    ASSERT_GT(model.muriRowCount(), 0);
    QAbstractItemModel* rows = model.muriRows();
    // 256 is Qt::UserRole, the role under which the list hands out a whole row as one map.
    const QVariantMap first = rows->data(rows->index(0, 0), 256).toMap();
    ASSERT_EQ(first.value(u"rowIndex"_s).toInt(), 0);
    EXPECT_EQ(first.value(u"revision"_s).toULongLong(), services.workspace.state().revision);

    // The shown row: accepted, and its navigation completes once.
    model.activateRow(first);
    ASSERT_EQ(activated.count(), 1);
    const QList<QVariant> raised = activated.takeFirst();
    EXPECT_EQ(raised.at(0).toInt(), 5);
    EXPECT_EQ(raised.at(2).toInt(), first.value(u"line"_s).toInt());
    EXPECT_EQ(raised.at(3).toInt(), first.value(u"column"_s).toInt());
    EXPECT_DOUBLE_EQ(raised.at(5).toDouble(), first.value(u"second"_s).toDouble());
    // Unlike the metadata row, this one has a line and column that were not raised, as the two
    // checks above show, so the signal's values complete it unchanged.
    EXPECT_TRUE(model.completeRowActivation(raised.at(0).toInt(), raised.at(1).toULongLong(), raised.at(2).toInt(),
        raised.at(3).toInt(), raised.at(4).toInt(), raised.at(5).toDouble()));

    // A row whose text is not the shown row's, or whose index points elsewhere, is refused.
    const struct {
        const char* name;
        const char* key;
        QVariant value;
    } forged[] = {
        { "another title", "title", u"Something else"_s },
        { "another detail", "detail", u"Something else"_s },
        { "another second", "second", first.value(u"second"_s).toDouble() + 1.0 },
        { "past the last row", "rowIndex", model.muriRowCount() },
    };
    for (const auto& f : forged) {
        QVariantMap row = first;
        row.insert(QLatin1String(f.key), f.value);
        model.activateRow(row);
        EXPECT_EQ(activated.count(), 0) << f.name;
    }

    // An edit: until its analysis has finished, the previous revision's
    // findings are not shown, and their rows lead nowhere.
    held.hold();
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1/3/5,2,3,\nE\n"_s).applied);
    // The model is brought up to date at once, without the event loop, so the checks below see the
    // moment right after the edit.
    model.refresh();
    EXPECT_EQ(model.muriRowCount(), 0) << "a snapshot of another revision";
    EXPECT_EQ(rows->rowCount(), 0);
    ASSERT_TRUE(held.waitUntilHeld(10000)) << "the analysis of the edit never started";
    // The run is stopped after its syntax report, so the report can still arrive while the
    // findings cannot. This is the state in which the list has to stay empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.validationPending(); }, 10000));
    EXPECT_TRUE(model.available());
    EXPECT_TRUE(model.pending()) << "the analysis still runs";
    EXPECT_EQ(model.revision(), services.workspace.state().revision);
    EXPECT_EQ(model.muriRowCount(), 0) << "the syntax report is in, the playability findings are not";
    QVariantMap stale = first;
    // With the current revision written in, the map can no longer be refused for its age. What is
    // left to refuse it is that no playability row is shown.
    stale.insert(u"revision"_s, QVariant::fromValue<qulonglong>(services.workspace.state().revision));
    model.activateRow(stale);
    EXPECT_EQ(activated.count(), 0) << "refused while the analysis is pending";

    held.stopHolding();
    held.release();
    // Only after the release can this wait succeed; while the run is held the model stays pending.
    settle(model);
    ASSERT_GT(model.muriRowCount(), 0);
    // Read again from the same list object, which is refilled in place and not replaced.
    const QVariantMap fresh = rows->data(rows->index(0, 0), 256).toMap();
    model.activateRow(fresh);
    EXPECT_EQ(activated.count(), 1) << "the finished analysis's row";
}
