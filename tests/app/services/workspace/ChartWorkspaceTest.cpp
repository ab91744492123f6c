/*
 * Exercises the chart workspace in memory, without touching files: the paths given to it are plain
 * strings. A load sets both the document and the saved baseline it is compared with; edits move
 * the document, reverts bring it back, and marking as saved moves the baseline. Revision, change
 * signal, rendered text and dirty flags have to stay in step through all of these, and most tests
 * check them after each move. The rest covers the helpers that choose a difficulty, find fields in
 * the text and check a chart.
 */
#include "app/services/workspace/ChartWorkspace.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane;

namespace vorlane {
// Prints a finding as 12:3-5 s0 followed by its message: line, first and last column, then
// severity. GoogleTest looks for it in the namespace of the type.
inline void PrintTo(const WorkspaceDiagnostic& d, std::ostream* out)
{
    *out << d.line << ':' << d.column << '-' << d.endColumn << " s" << d.severity << ' ' << d.message.toStdString();
}
inline void PrintTo(const ChartTextPosition& p, std::ostream* out)
{
    *out << p.line << ':' << p.column;
}
} // namespace vorlane

namespace {

// Has difficulties 2 and 5 with a designer each, and wholebpm as an extra field. The chart of 5
// spans two lines, so tests using this text also cover a value that continues past its first line.
const QString sampleChart = u"&title=Song\n&artist=Someone\n&des=Main\n&wholebpm=120\n"
                            "&lv_2=5\n&des_2=Alice\n&inote_2=(120){4}1,2,3,4,E\n"
                            "&lv_5=12\n&des_5=Bob\n&inote_5=(120){4}1,2,\n3,4,E\n"_s;

// One workspace goes through the whole table, so each step builds on those before it: selecting 2,
// for instance, is a change because the load picked 5. A step inserted in the middle can alter
// what later ones should do.
TEST(ChartWorkspaceTest, EveryAcceptedChangeRaisesTheRevisionByOneWithOneSignal)
{
    ChartWorkspace workspace;
    // Reduces an edit result to a bool, so that these calls fit the same signature as the setters
    // that return one.
    const auto applied = [](const WorkspaceEditResult& r) { return r.applied; };
    struct Step {
        const char* name;
        std::function<bool()> call;
        bool expectChange;
    };
    // A change that alters nothing is not counted, such as the same title again or a key differing
    // in case with the same value. A designer can be set for difficulty 4 although the chart lacks
    // it, while its level cannot. Difficulty 8 is out of range for both the designer and adding.
    const std::vector<Step> steps = {
        { "select without document", [&] { return workspace.selectDifficulty(5); }, false },
        { "edit without document", [&] { return workspace.setMetadataField(0, u"x"_s); }, false },
        { "unified mode without document", [&] { return workspace.setUnifiedDesignerEnabled(true); }, true },
        { "unified mode again", [&] { return workspace.setUnifiedDesignerEnabled(true); }, false },
        { "close without document",
            [&] {
                workspace.closeDocument();
                return false;
            },
            false },
        { "load", [&] { return applied(workspace.loadDocument(sampleChart, u"/c/maidata.txt"_s, 0, {})); }, true },
        { "select same", [&] { return workspace.selectDifficulty(5); }, false },
        { "select absent", [&] { return workspace.selectDifficulty(3); }, false },
        { "select 2", [&] { return workspace.selectDifficulty(2); }, true },
        { "chart text", [&] { return applied(workspace.setSelectedChartText(u"(120){4}1,E"_s)); }, true },
        { "title", [&] { return workspace.setMetadataField(0, u"New"_s); }, true },
        { "title unchanged", [&] { return workspace.setMetadataField(0, u"New"_s); }, false },
        { "field out of range", [&] { return workspace.setMetadataField(5, u"x"_s); }, false },
        { "extra field", [&] { return workspace.setExtraField(u"WholeBPM"_s, u"150"_s); }, true },
        { "extra field repeated", [&] { return workspace.setExtraField(u"wholebpm"_s, u"150"_s); }, false },
        { "blank key", [&] { return workspace.setExtraField(u"  "_s, u"1"_s); }, false },
        { "level", [&] { return workspace.setDifficultyField(2, 0, u"6"_s); }, true },
        { "level of absent", [&] { return workspace.setDifficultyField(4, 0, u"6"_s); }, false },
        { "designer of absent", [&] { return workspace.setDifficultyDesigner(4, u"Carol"_s); }, true },
        { "designer out of range", [&] { return workspace.setDifficultyDesigner(8, u"Carol"_s); }, false },
        { "add 8", [&] { return workspace.addDifficulty(8); }, false },
        { "add 3", [&] { return workspace.addDifficulty(3); }, true },
        { "add 3 again", [&] { return workspace.addDifficulty(3); }, false },
        { "remove 3", [&] { return workspace.removeDifficulty(3); }, true },
        { "remove absent", [&] { return workspace.removeDifficulty(3); }, false },
        { "unified designer", [&] { return workspace.setUnifiedDesigner(u"Dan"_s); }, true },
        { "unified designer again", [&] { return workspace.setUnifiedDesigner(u"Dan"_s); }, false },
        { "revert 2", [&] { return applied(workspace.revertDifficulty(2)); }, true },
        { "revert all", [&] { return applied(workspace.revertDifficulty(0)); }, true },
        { "set saved text", [&] { return workspace.setSavedText(sampleChart); }, true },
        { "close", [&] { return applied(workspace.closeDocument()); }, true },
    };
    for (const Step& step : steps) {
        // A new spy per step starts counting at zero, so one step's signals do not run into the
        // next.
        QSignalSpy spy(&workspace, &ChartWorkspace::changed);
        const quint64 before = workspace.state().revision;
        // The returned value is not checked. What counts is the revision and the signal, which
        // have to agree with the table.
        step.call();
        const quint64 after = workspace.state().revision;
        EXPECT_EQ(after - before, step.expectChange ? 1u : 0u) << step.name;
        EXPECT_EQ(spy.count(), step.expectChange ? 1 : 0) << step.name;
        if (spy.count() == 1) {
            // The signal carries the revision reached by the change, so a receiver can tell which
            // state it announces.
            EXPECT_EQ(spy.first().first().toULongLong(), after) << step.name;
        }
        // The rendered text always follows the document.
        const ChartWorkspaceState state = workspace.state();
        if (state.hasDocument) {
            EXPECT_EQ(state.renderedText, workspace.document().toText()) << step.name;
        }
    }
    EXPECT_FALSE(workspace.state().hasDocument);
    EXPECT_TRUE(workspace.state().renderedText.isEmpty());
}

TEST(ChartWorkspaceTest, LoadReportsFindingsAtTheirPlaceInTheFile)
{
    QString text;
    for (int line = 1; line <= 9; ++line)
        text += u"&field%1=value\n"_s.arg(line);
    text += u"&inote_2=1,Q,2,\n3,4,\n5,6x9,E\n"_s;
    ChartWorkspace workspace;
    const WorkspaceEditResult loaded = workspace.loadDocument(text, u"/c/maidata.txt"_s, 2, {});
    ASSERT_TRUE(loaded.applied);
    ASSERT_EQ(loaded.diagnostics.size(), 2) << ::testing::PrintToString(loaded.diagnostics);
    // "&inote_2=" takes nine columns, so the chart begins at column 10 and the Q, two characters
    // on, is at 12. The end column is inclusive: one character starts and ends there. The second
    // finding is the 6x9 after "5," on the third chart line, at 12:3.
    EXPECT_EQ(loaded.diagnostics[0].line, 10);
    EXPECT_EQ(loaded.diagnostics[0].column, 12);
    EXPECT_EQ(loaded.diagnostics[0].endColumn, 12);
    EXPECT_EQ(loaded.diagnostics[0].severity, 0);
    EXPECT_EQ(loaded.diagnostics[1].line, 12);
    EXPECT_EQ(loaded.diagnostics[1].column, 3);
    EXPECT_FALSE(loaded.diagnostics[0].message.isEmpty());
    // Loaded all the same, as its own baseline.
    EXPECT_TRUE(workspace.state().hasDocument);
    EXPECT_FALSE(workspace.state().dirty);
    EXPECT_EQ(workspace.state().generation, 1u);

    // The same errors stop a replacement of the whole text.
    workspace.loadDocument(sampleChart, QString(), 0, {});
    // The workspace holds the sample chart again by now, so an unchanged revision means that this
    // valid document survived the refused text.
    const quint64 revision = workspace.state().revision;
    const WorkspaceEditResult replaced = workspace.replaceDocumentText(text);
    EXPECT_FALSE(replaced.applied);
    EXPECT_EQ(replaced.diagnostics.size(), 2);
    EXPECT_EQ(workspace.state().revision, revision);
}

// A position is that of the first character after the equals sign, counted from 1. "&inote_3=" has
// nine characters and gives column 10, "&lv_3=" has six and gives 7.
TEST(ChartWorkspaceTest, DifficultyFieldsAreLocated)
{
    // Mixes in lines that must not count: a number too large for an int, and a field with other
    // text before it on its line. Difficulty 3 appears twice, and a carriage return ends one line.
    const QString text = u"&title=x\n  \t&inote_3=1,\n&lv_3=9\r\n&lv_4=1\n&inote_99999999999=1\n"
                         "x &inote_5=no\n&inote_3=later\n"_s;
    const DifficultyFieldPositions positions = locateDifficultyFields(text);
    EXPECT_EQ(positions.inote.keys(), (QList<int> { 3 }));
    EXPECT_EQ(positions.inote.value(3), (ChartTextPosition { 7, 10 }));
    EXPECT_EQ(positions.lv.value(3), (ChartTextPosition { 3, 7 }));
    EXPECT_EQ(positions.lv.value(4), (ChartTextPosition { 4, 7 }));
    // The text has no final newline, so the last line has to be read to its end without one.
    EXPECT_EQ(locateDifficultyFields(u"&inote_1=1"_s).inote.value(1), (ChartTextPosition { 1, 10 }));
}

// A requested difficulty that exists is taken. Otherwise a fixed order decides, which is neither
// ascending nor descending: 6 goes before 2 and 2 before 1, but 4 before 7.
TEST(ChartWorkspaceTest, SelectionFallsBackByPreferenceOrder)
{
    const auto documentWith = [](QList<int> ids) {
        QString text = u"&title=x\n"_s;
        for (int id : ids)
            text += u"&inote_%1=1,E\n"_s.arg(id);
        return simai::SimaiDocument::parse(text);
    };
    // An expected 0 stands for no selection, which the chart without difficulties gives even
    // though 5 is asked for.
    const struct {
        QList<int> ids;
        int requested;
        int expected;
    } cases[] = {
        { { 2, 6 }, 3, 6 },
        { { 1, 2 }, 3, 2 },
        { { 1, 2 }, 1, 1 },
        { { 4, 7 }, 0, 4 },
        { {}, 5, 0 },
        { { 3, 5 }, 5, 5 },
        { { 7 }, 2, 7 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveSelectedDifficulty(documentWith(c.ids), c.requested), c.expected) << c.requested;
    }

    ChartWorkspace workspace;
    workspace.loadDocument(documentWith({ 3 }).toText(), QString(), 3, {});
    ASSERT_EQ(workspace.state().selectedDifficulty, 3);
    // Request 0 names no difficulty. The chart loaded before had 3 selected, which this one lacks,
    // so the order picks 6 over 2.
    workspace.loadDocument(u"&inote_2=1,E\n&inote_6=1,E\n"_s, QString(), 0, {});
    EXPECT_EQ(workspace.state().selectedDifficulty, 6);
    // Removing the selected difficulty picks again by the same order.
    workspace.loadDocument(u"&inote_2=1,E\n&inote_5=1,E\n&inote_6=1,E\n"_s, QString(), 5, {});
    ASSERT_TRUE(workspace.removeDifficulty(5));
    EXPECT_EQ(workspace.state().selectedDifficulty, 6);
}

// Two questions are kept apart here: dirty covers any difference from the saved document, while
// hasUnsavedChanges leaves out edits to the chart text.
TEST(ChartWorkspaceTest, ChartTextChangesShowAsDirtyNotAsUnsavedMetadata)
{
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart, u"/c/maidata.txt"_s, 5, {});
    // Kept as a copy before the edit, since the text read through the document changes with it.
    // Difficulty 5 is known to exist in the sample, so the pointer is not null.
    const QString original = workspace.document().difficulty(5)->chart;
    ASSERT_TRUE(workspace.setSelectedChartText(u"(120){4}8,E"_s).applied);
    ChartWorkspaceState state = workspace.state();
    EXPECT_TRUE(state.dirty);
    EXPECT_FALSE(workspace.hasUnsavedChanges());
    EXPECT_EQ(state.changedDifficultyIds, (QList<qint32> { 5 }));
    // The changed list follows every edit, back to the saved text and away again.
    ASSERT_TRUE(workspace.setSelectedChartText(original).applied);
    EXPECT_TRUE(workspace.state().changedDifficultyIds.isEmpty());
    ASSERT_TRUE(workspace.setSelectedChartText(u"(120){4}8,E"_s).applied);
    EXPECT_EQ(workspace.state().changedDifficultyIds, (QList<qint32> { 5 }));

    // Field 0 of a difficulty is its level, which counts as metadata and so turns the second flag
    // on.
    ASSERT_TRUE(workspace.setDifficultyField(2, 0, u"7"_s));
    EXPECT_TRUE(workspace.hasUnsavedChanges());
    // Scope 0 reverts the whole document, so the chart text of 5 and the level of 2 both go back
    // in one step.
    ASSERT_TRUE(workspace.revertDifficulty(0).applied);
    EXPECT_FALSE(workspace.state().dirty);
    EXPECT_TRUE(workspace.state().changedDifficultyIds.isEmpty());
    EXPECT_FALSE(workspace.hasUnsavedChanges());
    // Nothing left to revert: applied, but no signal.
    QSignalSpy spy(&workspace, &ChartWorkspace::changed);
    EXPECT_TRUE(workspace.revertDifficulty(0).applied);
    EXPECT_TRUE(workspace.revertDifficulty(5).applied);
    EXPECT_EQ(spy.count(), 0);
    // Difficulty 4 is neither in the document nor in the saved one, so there is nothing to revert
    // to and the call reports that it was not applied.
    EXPECT_FALSE(workspace.revertDifficulty(4).applied);
}

// A removed difficulty is an unsaved change that the metadata commit does not
// write; its level and designer are no longer compared.
TEST(ChartWorkspaceTest, ARemovalIsUnsavedButLeftOutOfTheCommit)
{
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart, u"/c/maidata.txt"_s, 5, {});
    ASSERT_TRUE(workspace.removeDifficulty(2));
    EXPECT_TRUE(workspace.state().dirty);
    EXPECT_TRUE(workspace.hasUnsavedChanges());
    // The removal is the sole difference so far, and a commit would leave it out, so there is
    // nothing to commit yet.
    EXPECT_FALSE(workspace.hasUnsavedCommitChanges());

    ASSERT_TRUE(workspace.setDifficultyField(5, 0, u"13"_s));
    EXPECT_TRUE(workspace.hasUnsavedCommitChanges());
    // The commit's document still contains difficulty 2, and it becomes the new baseline. That is
    // why the removal remains an unsaved change after this save while the level of 5 does not. The
    // empty paths leave the file as it is.
    ASSERT_TRUE(workspace.markSaved(
        workspace.documentForSave(ChartWorkspace::MetadataCommitScope), QString(), QString()));
    EXPECT_FALSE(workspace.hasUnsavedCommitChanges()) << "the commit has nothing left to write";
    EXPECT_TRUE(workspace.hasUnsavedChanges());
    EXPECT_TRUE(workspace.state().dirty);

    // Scope -1 does include the removal, so the baseline loses difficulty 2 as well. No chart text
    // was edited, so nothing else differs and the document is no longer dirty.
    ASSERT_TRUE(workspace.markSaved(workspace.documentForSave(-1), QString(), QString()));
    EXPECT_FALSE(workspace.hasUnsavedChanges());
    EXPECT_FALSE(workspace.state().dirty);
}

// Makes every kind of edit at once, namely chart text, title, level, designer, a removal and an
// addition, then asks each scope for its document. Each takes its own share of the edits and fills
// the rest from the saved state.
TEST(ChartWorkspaceTest, SaveScopesTakeOnlyWhatTheyCover)
{
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart + u"&lv_4=3\n&inote_4=(120){4}1,E\n"_s, u"/c/maidata.txt"_s, 4, {});
    ASSERT_TRUE(workspace.setSelectedChartText(u"(120){4}7,E"_s).applied);
    ASSERT_TRUE(workspace.setMetadataField(0, u"Renamed"_s));
    ASSERT_TRUE(workspace.setDifficultyField(4, 0, u"4"_s));
    // Field 1 of a difficulty is its designer, next to the level at 0.
    ASSERT_TRUE(workspace.setDifficultyField(4, 1, u"Eve"_s));
    ASSERT_TRUE(workspace.removeDifficulty(2));
    ASSERT_TRUE(workspace.addDifficulty(6));
    ASSERT_TRUE(workspace.setDifficultyField(6, 0, u"13"_s));

    // Scope -1 takes metadata, the removal and the addition, but chart text stays as saved:
    // difficulty 4 has its new level 4 beside the old notes. The new difficulty 6 has no saved
    // notes, so its chart is empty.
    const simai::SimaiDocument metadata = workspace.documentForSave(-1);
    EXPECT_EQ(metadata.title, u"Renamed"_s);
    EXPECT_EQ(metadata.difficulty(4)->chart, u"(120){4}1,E"_s);
    EXPECT_EQ(metadata.difficulty(4)->level, u"4"_s);
    EXPECT_EQ(metadata.difficultyDesigner(4), u"Eve"_s);
    EXPECT_EQ(metadata.difficulty(2), nullptr);
    ASSERT_NE(metadata.difficulty(6), nullptr);
    EXPECT_EQ(metadata.difficulty(6)->level, u"13"_s);
    EXPECT_TRUE(metadata.difficulty(6)->chart.isEmpty());

    // The commit of metadata edits leaves the removed difficulty as saved.
    const simai::SimaiDocument commit = workspace.documentForSave(ChartWorkspace::MetadataCommitScope);
    EXPECT_EQ(commit.title, u"Renamed"_s);
    EXPECT_EQ(commit.difficulty(4)->level, u"4"_s);
    ASSERT_NE(commit.difficulty(2), nullptr);
    EXPECT_EQ(commit.difficulty(2)->level, u"5"_s);
    EXPECT_EQ(commit.difficultyDesigner(2), u"Alice"_s);
    EXPECT_EQ(commit.difficulty(2)->chart, u"(120){4}1,2,3,4,E"_s);

    // A difficulty's own scope takes its chart text and nothing else. The level of 4 is still the
    // saved 3, difficulty 2 is back and 6 is not there yet.
    const simai::SimaiDocument section = workspace.documentForSave(4);
    EXPECT_EQ(section.title, u"Song"_s);
    EXPECT_EQ(section.difficulty(4)->chart, u"(120){4}7,E"_s);
    EXPECT_EQ(section.difficulty(4)->level, u"3"_s);
    EXPECT_NE(section.difficulty(2), nullptr);
    EXPECT_EQ(section.difficulty(6), nullptr);

    // Scope 0 is the document as it stands, so it renders to the same text as the state.
    EXPECT_EQ(workspace.documentForSave(0).toText(), workspace.state().renderedText);
}

TEST(ChartWorkspaceTest, MarkSavedMovesTheBaselineAndTheOrigin)
{
    ChartWorkspace workspace;
    // Without a loaded document there is no baseline to move, and the call says so by returning
    // false.
    EXPECT_FALSE(workspace.markSaved({}, u"/x/maidata.txt"_s, QString()));
    workspace.loadDocument(sampleChart, u"/net/maidata.txt"_s, 0, ChartDocumentOrigin::NetPreview);
    ASSERT_TRUE(workspace.setMetadataField(0, u"Changed"_s));
    // An empty path means saved in place: the path and the preview origin stay, and just the
    // baseline moves.
    ASSERT_TRUE(workspace.markSaved(workspace.documentForSave(0), QString(), QString()));
    EXPECT_EQ(workspace.state().filePath, u"/net/maidata.txt"_s);
    EXPECT_EQ(workspace.state().origin, ChartDocumentOrigin::NetPreview);
    EXPECT_FALSE(workspace.state().dirty);
    EXPECT_FALSE(workspace.hasUnsavedChanges());

    // Stands for a save that wrote a different video path than the document had. The workspace has
    // to take over what was written, or it would differ from the file right after saving.
    simai::SimaiDocument written = workspace.documentForSave(0);
    written.video = u"media/intro.mp4"_s;
    // A path given here becomes the document's file and makes it a local one. The video is passed
    // along too, so document and baseline agree and nothing is dirty.
    ASSERT_TRUE(workspace.markSaved(written, u"/local/maidata.txt"_s, u"media/intro.mp4"_s));
    EXPECT_EQ(workspace.state().filePath, u"/local/maidata.txt"_s);
    EXPECT_EQ(workspace.state().origin, ChartDocumentOrigin::LocalFile);
    EXPECT_EQ(workspace.document().video, u"media/intro.mp4"_s);
    EXPECT_FALSE(workspace.state().dirty);
}

// A replacement is compared by what it renders to. The same text counts as applied, so the caller
// sees success, but it raises no signal.
TEST(ChartWorkspaceTest, ReplacingTextThatRendersTheSameChangesNothing)
{
    ChartWorkspace workspace;
    // Replacing needs a document to replace; text cannot enter an empty workspace this way.
    EXPECT_FALSE(workspace.replaceDocumentText(sampleChart).applied);
    workspace.loadDocument(sampleChart, QString(), 2, {});
    QSignalSpy spy(&workspace, &ChartWorkspace::changed);
    EXPECT_TRUE(workspace.replaceDocumentText(workspace.state().renderedText).applied);
    EXPECT_EQ(spy.count(), 0);
    const WorkspaceEditResult replaced = workspace.replaceDocumentText(u"&title=Other\n&inote_6=1,E\n"_s);
    EXPECT_TRUE(replaced.applied);
    EXPECT_EQ(spy.count(), 1);
    // Difficulty 2 was selected and the new text lacks it, so the selection moves to the one that
    // is there.
    EXPECT_EQ(workspace.state().selectedDifficulty, 6);
    EXPECT_TRUE(workspace.state().dirty);
    // A replacement is an edit of the loaded document. It makes the document dirty and raises the
    // revision, but the generation stays at that of the load.
    EXPECT_EQ(workspace.state().generation, 1u);
}

TEST(ChartWorkspaceTest, TheCheckIsTheStrictReportWithItsDisplayTexts)
{
    struct Case {
        const char* name;
        QString text;
        bool valid;
        QString firstMessage;
        qint32 line;
        qint32 column;
    };
    const Case cases[] = {
        { "empty chart text", u"&title=x\n&inote_5=\n"_s, false, u"[ERROR] Chart is empty."_s, 2, 10 },
        { "blank chart text", u"&title=x\n&inote_2=1,E\n&inote_5=  \n\n"_s, false, u"[ERROR] Chart is empty."_s, 3,
            10 },
        { "clean chart", u"&title=x\n&inote_5=(120){4}1,2,E\n"_s, true, QString(), 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedChartDocument parsed = parseChartDocument(c.text, SimaiValidationLocale::English);
        EXPECT_EQ(parsed.valid, c.valid);
        // An empty message in the table means that the chart has no findings at all, not that a
        // finding has no text.
        if (c.firstMessage.isEmpty()) {
            EXPECT_TRUE(parsed.diagnostics.isEmpty()) << ::testing::PrintToString(parsed.diagnostics);
            continue;
        }
        ASSERT_FALSE(parsed.diagnostics.isEmpty());
        EXPECT_EQ(parsed.diagnostics.first().message, c.firstMessage);
        EXPECT_EQ(parsed.diagnostics.first().line, c.line);
        EXPECT_EQ(parsed.diagnostics.first().column, c.column);
        EXPECT_EQ(parsed.diagnostics.first().severity, 0);
        EXPECT_TRUE(parsed.diagnostics.first().displayText.isEmpty());
    }
    // The report's own language is kept in the message.
    const ParsedChartDocument japanese = parseChartDocument(u"&inote_5=\n"_s, SimaiValidationLocale::Japanese);
    ASSERT_EQ(japanese.diagnostics.size(), 1);
    EXPECT_TRUE(japanese.diagnostics.first().message.contains(u"譜面が空です。"_s))
        << japanese.diagnostics.first().message.toStdString();

    // An empty difficulty stops a replacement of the whole text.
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart, QString(), 0, {});
    const quint64 revision = workspace.state().revision;
    // Loading tolerates errors, but a replacement does not: one empty difficulty is enough to
    // refuse the text and leave the revision where it was.
    const WorkspaceEditResult replaced = workspace.replaceDocumentText(u"&title=x\n&inote_5=\n"_s);
    EXPECT_FALSE(replaced.applied);
    ASSERT_EQ(replaced.diagnostics.size(), 1);
    EXPECT_EQ(replaced.diagnostics.first().message, u"[ERROR] Chart is empty."_s);
    EXPECT_EQ(workspace.state().revision, revision);
}

TEST(ChartWorkspaceEditsTest, ExtraFieldsKeepOneClockCount)
{
    ChartWorkspace workspace;
    workspace.loadDocument(u"&title=x\n&WholeBpm=120\n&inote_5=1,E\n"_s, QString(), 0, {});
    // Compares keys exactly, case included, so it can tell which spelling is stored. It asks the
    // workspace for the document at each call and thus sees the edits made in between.
    const auto count = [&](const QString& key) {
        return std::count_if(workspace.document().extraProperties.cbegin(), workspace.document().extraProperties.cend(),
            [&key](const auto& entry) { return entry.first == key; });
    };
    // The key is matched without regard to case and the stored spelling is kept, so a new value
    // does not add a second entry.
    ASSERT_TRUE(workspace.setExtraField(u"wholebpm"_s, u"150"_s));
    EXPECT_EQ(count(u"WholeBpm"_s), 1);
    EXPECT_EQ(count(u"wholebpm"_s), 0);
    ASSERT_TRUE(workspace.setExtraField(u"genre"_s, u"pop"_s));
    // The loaded text had no clock_count, so it was added on the way. The new field still goes
    // last, behind it.
    EXPECT_EQ(count(u"clock_count"_s), 1);
    EXPECT_EQ(workspace.document().extraProperties.last().first, u"genre"_s);

    const quint64 revision = workspace.state().revision;
    const WorkspaceEditResult bad = workspace.setExtraFieldsText(u"title=abc\n&ok=1\n  &=v\n"_s, QString());
    EXPECT_FALSE(bad.applied);
    ASSERT_EQ(bad.diagnostics.size(), 2);
    EXPECT_EQ(bad.diagnostics[0].line, 1);
    EXPECT_EQ(bad.diagnostics[1].line, 3);
    EXPECT_EQ(bad.diagnostics[1].column, 3);
    EXPECT_EQ(bad.diagnostics[0].message, u"Expected an extra field in the form &key=value."_s);
    EXPECT_EQ(bad.diagnostics[0].displayText, u"invalid_property"_s);
    EXPECT_EQ(workspace.state().revision, revision);

    // Empty text clears the extra fields except for clock_count, which comes back with the value 4
    // when none is given.
    ASSERT_TRUE(workspace.setExtraFieldsText(QString(), QString()).applied);
    EXPECT_EQ(workspace.document().extraProperties, (simai::PropertyList { { u"clock_count"_s, u"4"_s } }));
    // The separate argument wins over the line in the text, so the result holds 3 and not 9, and
    // it holds the key once. The blank line in between is skipped.
    ASSERT_TRUE(workspace.setExtraFieldsText(u"&a=1\n\n&clock_count=9\n"_s, u"3"_s).applied);
    EXPECT_EQ(workspace.document().extraProperties,
        (simai::PropertyList { { u"a"_s, u"1"_s }, { u"clock_count"_s, u"3"_s } }));
}

TEST(ChartWorkspaceEditsTest, UnifiedDesignerSetsOneNameEverywhere)
{
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart, QString(), 0, {});
    ASSERT_TRUE(workspace.setDifficultyDesigner(4, u"Orphan"_s)); // no slot for 4
    ASSERT_TRUE(workspace.setUnifiedDesignerEnabled(true));
    // With the mode on, naming one difficulty names the chart and all the others. That includes 4,
    // which has a designer but no chart.
    ASSERT_TRUE(workspace.setDifficultyDesigner(2, u"Solo"_s));
    const simai::SimaiDocument& document = workspace.document();
    EXPECT_EQ(document.designer, u"Solo"_s);
    for (int id : { 2, 4, 5 })
        EXPECT_EQ(document.difficultyDesigner(id), u"Solo"_s) << id;
    // A difficulty added while the mode is on starts with the shared name, and adding it also
    // selects it.
    ASSERT_TRUE(workspace.addDifficulty(3));
    EXPECT_EQ(workspace.document().difficultyDesigner(3), u"Solo"_s);
    EXPECT_EQ(workspace.state().selectedDifficulty, 3);
    // Field 3 of the metadata is the chart's designer. It already has this name, so nothing
    // changes and the call returns false.
    EXPECT_FALSE(workspace.setMetadataField(3, u"Solo"_s));
    // The designer field of one difficulty names them all too.
    ASSERT_TRUE(workspace.setDifficultyField(5, 1, u"Duo"_s));
    EXPECT_EQ(workspace.document().designer, u"Duo"_s);
    for (int id : { 2, 3, 4, 5 })
        EXPECT_EQ(workspace.document().difficultyDesigner(id), u"Duo"_s) << id;
    // The name reached difficulty 2 through 5 one step earlier, so setting it again is no change.
    EXPECT_FALSE(workspace.setDifficultyField(2, 1, u"Duo"_s));
    // Reloading turns the mode off.
    workspace.loadDocument(sampleChart, QString(), 0, {});
    EXPECT_FALSE(workspace.unifiedDesignerEnabled());
    // With the mode off a name stays with its own difficulty, and 5 keeps the designer from the
    // loaded text.
    ASSERT_TRUE(workspace.setDifficultyField(2, 1, u"Only2"_s));
    EXPECT_EQ(workspace.document().difficultyDesigner(5), u"Bob"_s);
}

TEST(ChartWorkspaceEditsTest, RevertingAnAddedDifficultyRemovesIt)
{
    ChartWorkspace workspace;
    workspace.loadDocument(sampleChart, QString(), 2, {});
    ASSERT_TRUE(workspace.addDifficulty(6));
    ASSERT_EQ(workspace.state().selectedDifficulty, 6);
    // The saved document has no difficulty 6, so going back to it means dropping the section,
    // which leaves nothing dirty.
    ASSERT_TRUE(workspace.revertDifficulty(6).applied);
    EXPECT_EQ(workspace.document().difficulty(6), nullptr);
    // The selection does not return to 2, which was selected before the addition. It is chosen
    // anew, and of 2 and 5 the order prefers 5.
    EXPECT_EQ(workspace.state().selectedDifficulty, 5);
    EXPECT_FALSE(workspace.state().dirty);
}

} // namespace
