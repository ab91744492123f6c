/*
 * Drives the document model through its public calls and checks the outcome in its state and
 * signals, in the chart file on disk and in the requests the harness recorded. A typical test
 * writes a chart into a temporary folder, opens it, edits it, then runs an event loop turn or
 * saves. Two ways to the file are kept apart: a metadata edit of a saved chart is committed on the
 * next turn, while chart text waits for a save. Prompts and file dialogs are answered by
 * submitting a result for the recorded id, which leads to the callback the test passed in.
 */
#include "DocumentModelHarness.h"
#include "app/services/TableTranslator.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;
using vorlane::LocaleService;
using vorlane::ui::DocumentModel;

namespace {

// The shared sample has difficulties 4 and 5 and no others. The line `5,6,7,8,` occurs in
// difficulty 5 alone, so finding it in the file shows that the stored text of that difficulty was
// not overwritten.
const QString chart = u"&title=Song\n&artist=Band\n&first=0\n&des=Me\n&lv_4=12\n&inote_4=(120){4}1,2,3,4,\nE\n"
                      "&lv_5=13\n&inote_5=(120){4}1,2,3,4,\n5,6,7,8,\nE\n"_s;

QUrl url(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// The names of the model's signals in the order they are emitted.
struct SignalLog {
    explicit SignalLog(DocumentModel* model)
    {
        // The signals share one member pointer type, no arguments and no result, which lets a
        // single list hold them. A signal missing from this list would go unnoticed by the order
        // checks.
        const QList<QPair<const char*, void (DocumentModel::*)()>> signalList = {
            {"chartTextChanged", &DocumentModel::chartTextChanged},
            {"metadataChanged", &DocumentModel::metadataChanged},
            {"metadataMediaChanged", &DocumentModel::metadataMediaChanged},
            {"unifiedDesignerEnabledChanged", &DocumentModel::unifiedDesignerEnabledChanged},
            {"currentDifficultyChanged", &DocumentModel::currentDifficultyChanged},
            {"difficultiesChanged", &DocumentModel::difficultiesChanged},
            {"currentDifficultyFieldsChanged", &DocumentModel::currentDifficultyFieldsChanged},
            {"bookmarksChanged", &DocumentModel::bookmarksChanged},
            {"documentTitleChanged", &DocumentModel::documentTitleChanged},
            {"currentFilePathChanged", &DocumentModel::currentFilePathChanged},
            {"dirtyChanged", &DocumentModel::dirtyChanged},
            {"dirtyEditorKeysChanged", &DocumentModel::dirtyEditorKeysChanged},
            {"syntaxIssuesChanged", &DocumentModel::syntaxIssuesChanged},
            {"documentStateChanged", &DocumentModel::documentStateChanged},
            {"documentReplaced", &DocumentModel::documentReplaced},
        };
        for (const auto& entry : signalList) {
            const QString name = QString::fromLatin1(entry.first);
            // Connecting with `context` as receiver ties the connection to this log: when the log
            // goes, the connection is cut and the lambda can no longer reach a dead `this`, even
            // if the model lives on.
            QObject::connect(model, entry.second, &context, [this, name] { order.append(name); });
        }
    }
    // Hands over the names gathered so far and leaves an empty list, so the next call reports just
    // what came after this one.
    QStringList take() { return std::exchange(order, {}); }
    QObject context;
    QStringList order;
};

// The tail that opening, editing the chart text and saving under a new path have in common, in
// this order. Tests compare whole lists against it, so a signal that is added, repeated or moved
// makes them fail.
const QStringList closingSignals = {u"documentTitleChanged"_s, u"currentFilePathChanged"_s, u"dirtyChanged"_s,
    u"dirtyEditorKeysChanged"_s, u"syntaxIssuesChanged"_s, u"documentStateChanged"_s};

} // namespace

TEST(DocumentModel, MetadataEditReachesFileOnNextTurnWhileChartTextWaitsForSave)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"song/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));
    // With difficulties 4 and 5 in the file, the model opens on 5. Later calls to `setChartText`
    // without a selection therefore edit difficulty 5.
    EXPECT_EQ(h.model->currentDifficultyId(), 5);
    EXPECT_EQ(h.model->metadataTitle(), u"Song"_s);

    h.model->setMetadataTitle(u"New title"_s);
    // The setter has returned but no event has run yet: the file still holds the old title while
    // the edit is listed under the key `metadata`. The turn that follows performs the commit and
    // clears the dirty state.
    EXPECT_TRUE(h.fileText(u"song/maidata.txt"_s).contains(u"&title=Song\n"_s)) << "written before the turn";
    EXPECT_TRUE(h.model->dirtyEditorKeys().contains(u"metadata"_s));
    h.turn();
    EXPECT_TRUE(h.fileText(u"song/maidata.txt"_s).contains(u"&title=New title\n"_s));
    EXPECT_FALSE(h.model->dirty());

    h.model->setChartText(u"(120){4}1,1,1,1,\nE\n"_s);
    h.turn();
    // The new text has no `5,6,7,8,`, so its presence proves that the turn left the stored chart
    // text alone. The unsaved part is reported as `difficulty:5`, the id joined to the kind of
    // editor.
    EXPECT_TRUE(h.fileText(u"song/maidata.txt"_s).contains(u"5,6,7,8,"_s)) << "chart text written without a save";
    EXPECT_TRUE(h.model->dirty());
    EXPECT_EQ(h.model->dirtyEditorKeys(), QStringList{u"difficulty:5"_s});

    // A title edit meanwhile writes the title only; the chart text still waits.
    h.model->setMetadataArtist(u"Other band"_s);
    h.turn();
    const QString afterCommit = h.fileText(u"song/maidata.txt"_s);
    EXPECT_TRUE(afterCommit.contains(u"&artist=Other band"_s));
    EXPECT_TRUE(afterCommit.contains(u"5,6,7,8,"_s));

    // With difficulty 5 in front, this save writes its waiting text. The artist is already in the
    // file, so nothing is left unsaved afterwards.
    ASSERT_TRUE(h.model->save());
    EXPECT_TRUE(h.fileText(u"song/maidata.txt"_s).contains(u"(120){4}1,1,1,1,"_s));
    EXPECT_FALSE(h.model->dirty());
    EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u", "_s).toStdString();
}

TEST(DocumentModel, EditsOfUnsavedOrPreviewChartsStartNoCommit)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"p/maidata.txt"_s, chart);
    // Opens the chart as a preview rather than as the user's own file. The title edit below would
    // be committed by the turn for an opened chart, but here the file must keep `Song`.
    ASSERT_TRUE(h.model->openChartFile(url(file), 1, 0));
    h.model->setMetadataTitle(u"Changed"_s);
    h.turn();
    EXPECT_TRUE(h.fileText(u"p/maidata.txt"_s).contains(u"&title=Song\n"_s));

    // A preview is never saved to its own file: every save asks for a new path,
    // and a cancelled request writes nothing.
    const std::function<bool()> saves[] = {
        [&h] { return h.model->saveWholeDocument(); },
        [&h] { return h.model->saveDifficultySection(h.model->currentDifficultyId()); },
    };
    // The loop covers the save of the whole document and that of one difficulty. Both return true
    // although nothing is written yet: the result says that a path was asked for, not that a file
    // exists.
    for (const auto& saveOfPreview : saves) {
        const qsizetype asked = h.fileRequests.size();
        EXPECT_TRUE(saveOfPreview());
        ASSERT_EQ(h.fileRequests.size(), asked + 1);
        // Cancelling has to leave three things as they were: the path, the file's contents and the
        // unsaved state. If the edit were marked saved here, it could be lost without a prompt.
        h.requests.cancelFileRequest(h.fileRequests.last().id);
        EXPECT_EQ(h.model->currentFilePath(), file);
        EXPECT_TRUE(h.fileText(u"p/maidata.txt"_s).contains(u"&title=Song\n"_s));
        EXPECT_TRUE(h.model->dirty());
    }
    EXPECT_TRUE(h.model->save());
    // Two requests came from the cancelled saves in the loop and the third from the plain `save`
    // just above.
    ASSERT_EQ(h.fileRequests.size(), 3);
    const QString copy = h.path(u"saved/maidata.txt"_s);
    QDir().mkpath(h.path(u"saved"_s));
    h.requests.submitFileResult(h.fileRequests.last().id, url(copy));
    // Once a path is given the document moves to it: the copy gets the changed title and becomes
    // the current file, while the preview's own file still says `Song`.
    EXPECT_EQ(h.model->currentFilePath(), copy);
    EXPECT_TRUE(h.fileText(u"saved/maidata.txt"_s).contains(u"&title=Changed"_s));
    EXPECT_TRUE(h.fileText(u"p/maidata.txt"_s).contains(u"&title=Song\n"_s));
}

TEST(DocumentModel, SaveScopesAndSaveAs)
{
    // No analysis here, because the exact signal list checked after `saveAs` must hold nothing but
    // the model's own changes.
    DocumentModelHarness h(false);
    const QString file = h.writeChart(u"s/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));
    // Leaves two unsaved difficulties behind: 5 with `8,8,8,8,` and then 4 with `4,4,4,4,`.
    // Difficulty 4 stays in front, which decides what the first `save` writes.
    h.model->setChartText(u"(120){4}8,8,8,8,\nE\n"_s);
    h.model->selectDifficulty(4);
    h.model->setChartText(u"(120){4}4,4,4,4,\nE\n"_s);

    // The Expert tab in front: only its chart text is written.
    ASSERT_TRUE(h.model->save());
    QString text = h.fileText(u"s/maidata.txt"_s);
    EXPECT_TRUE(text.contains(u"4,4,4,4,"_s));
    EXPECT_FALSE(text.contains(u"8,8,8,8,"_s));
    EXPECT_EQ(h.model->dirtyEditorKeys(), QStringList{u"difficulty:5"_s});

    // The metadata page in front: chart texts stay as saved.
    h.model->setWholeSourceEditorActive(true);
    ASSERT_TRUE(h.model->save());
    EXPECT_FALSE(h.fileText(u"s/maidata.txt"_s).contains(u"8,8,8,8,"_s));

    SignalLog log(h.model.get());
    const QString target = h.path(u"other/maidata.txt"_s);
    QDir().mkpath(h.path(u"other"_s));
    // Saving under a new path writes the whole document, so the text of difficulty 5 that the two
    // narrower saves held back arrives in the new file and nothing stays unsaved.
    ASSERT_TRUE(h.model->saveAs(url(target)));
    EXPECT_EQ(log.take(), closingSignals);
    EXPECT_EQ(h.model->currentFilePath(), target);
    EXPECT_TRUE(h.fileText(u"other/maidata.txt"_s).contains(u"8,8,8,8,"_s));
    EXPECT_FALSE(h.model->dirty());
    // A path of blanks is refused with a plain false. It raises no notice, as the next check
    // shows.
    EXPECT_FALSE(h.model->saveAs(url(u"   "_s)));
    EXPECT_TRUE(h.notices.isEmpty());
}

// A save the disk refuses: the user reads which file could not be written,
// the path in the details, and the changes stay unsaved in the window.
TEST(DocumentModel, AFailedSaveSaysWhyAndKeepsTheChanges)
{
    // Fixes the message language for this test, since the notices are compared word for word.
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h(false);
    const QString file = h.writeChart(u"f/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));
    h.model->setChartText(u"(120){4}8,8,8,8,\nE\n"_s);

    // Runs the same check for the save of the front editor and that of the whole document. Both
    // members have the same signature, so one list can hold their addresses.
    for (const auto& save : { &DocumentModel::save, &DocumentModel::saveWholeDocument }) {
        const qsizetype before = h.notices.size();
        {
            // The simulated full disk lasts until the end of this block. The checks after it, and
            // the save that must succeed at the end, run with normal file access again.
            const vorlane::test::ScopedFullDisk full;
            EXPECT_FALSE((h.model.get()->*save)());
        }
        // One refused save gives exactly one notice. The text names just the file, and the full
        // path in native form goes into the details.
        ASSERT_EQ(h.notices.size(), before + 1);
        EXPECT_EQ(h.notices.last(), u"Couldn't write maidata.txt: unknown reason."_s);
        EXPECT_EQ(h.noticeDetails.last(), QDir::toNativeSeparators(file));
    }
    EXPECT_EQ(h.fileText(u"f/maidata.txt"_s), chart);
    // Hidden files are listed too, so a temporary file left by the failed write would show up here
    // even with a name that starts with a dot.
    EXPECT_EQ(QDir(h.path(u"f"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"maidata.txt"_s});
    EXPECT_TRUE(h.model->dirty());

    // The refused text is still held by the model, so the same save succeeds without a new edit
    // once the disk accepts it.
    EXPECT_TRUE(h.model->save());
    EXPECT_FALSE(h.model->dirty());
}

// Without the file service a metadata edit of a saved chart cannot reach its
// file, and says so.
TEST(DocumentModel, ACommitWithoutAFileServiceSaysTheChartCannotBeWritten)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h(false);
    // Replaces the harness's model with one that has neither file service nor analysis. The new
    // model is built before the assignment destroys the old one, so for a moment both exist on the
    // same workspace.
    h.model = std::make_unique<DocumentModel>(
        &h.shell, &h.workspace, nullptr, nullptr, &h.requests, &h.bridgeSlot, &h.previewSlot);
    const QString file = h.writeChart(u"c/maidata.txt"_s, chart);
    // Puts the text into the workspace directly, together with its path. The chart therefore
    // counts as one with a file, which is what makes the title edit start a commit at all.
    h.workspace.loadDocument(chart, file, 0, vorlane::ChartDocumentOrigin::LocalFile);
    h.model->setMetadataTitle(u"Renamed"_s);
    EXPECT_TRUE(h.notices.isEmpty()) << "the commit waits for the next turn";
    h.turn();
    EXPECT_EQ(h.notices, QStringList{u"The chart file could not be written."_s});
    EXPECT_EQ(h.fileText(u"c/maidata.txt"_s), chart);
}

// Saving one difficulty writes only the chart; the per-chart preference is
// written by the saves of the whole chart.
TEST(DocumentModel, SavingADifficultyLeavesTheChartPreferenceAlone)
{
    DocumentModelHarness h(false);
    const QString file = h.writeChart(u"p/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));
    const QString preferences = h.path(u"p/.vorlane/preferences.json"_s);
    // Opening alone must not create the preferences file; otherwise its absence after the save of
    // one difficulty would prove nothing.
    ASSERT_FALSE(QFile::exists(preferences));
    h.model->setChartText(u"(120){4}8,8,8,8,\nE\n"_s);
    ASSERT_TRUE(h.model->saveDifficultySection(h.model->currentDifficultyId()));
    EXPECT_TRUE(h.fileText(u"p/maidata.txt"_s).contains(u"8,8,8,8,"_s));
    EXPECT_FALSE(QFile::exists(preferences));

    // The same document saved as a whole does write the file, with the key for the unified
    // designer. This also shows that the path checked above is the right one.
    ASSERT_TRUE(h.model->saveWholeDocument());
    EXPECT_TRUE(QString::fromUtf8(vorlane::test::readFileBytes(preferences)).contains(u"unified_designer_enabled"_s));
}

TEST(DocumentModel, LeavePromptAnswers)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    const QString file = h.writeChart(u"l/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));

    // The optional tells three states apart: empty while the callback has not run, then true or
    // false as answered. A plain bool could not show that a prompt is still waiting.
    std::optional<bool> answer;
    h.model->requestLeave([&](bool may) { answer = may; });
    EXPECT_EQ(answer, true) << "nothing to lose, no prompt";
    EXPECT_TRUE(h.choices.isEmpty());

    h.model->setChartText(u"(120){4}3,3,3,3,\nE\n"_s);
    answer.reset();
    h.model->requestLeave([&](bool may) { answer = may; });
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.first().text, u"Current document has unsaved changes. Save before continue?"_s);
    EXPECT_TRUE(h.model->leavePromptPending());

    std::optional<bool> second;
    // A second request during an open prompt is answered with false at once and adds no prompt.
    // The first caller's callback stays the one that the user's answer will reach.
    h.model->requestLeave([&](bool may) { second = may; });
    EXPECT_EQ(second, false);
    EXPECT_EQ(h.choices.size(), 1);

    h.requests.submitChoiceResult(h.choices.first().id, u"cancel"_s);
    // Cancel answers the waiting caller with false, ends the pending state and keeps the edit. The
    // steps below rely on this, since they ask again for the same unsaved text.
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(h.model->leavePromptPending());
    EXPECT_TRUE(h.model->dirty());

    answer.reset();
    h.model->requestLeave([&](bool may) { answer = may; });
    // `last` is needed from here on, because the list keeps the prompts already answered and
    // `first` would give a used id.
    h.requests.submitChoiceResult(h.choices.last().id, u"save"_s);
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(h.fileText(u"l/maidata.txt"_s).contains(u"3,3,3,3,"_s));

    h.model->setChartText(u"(120){4}2,2,2,2,\nE\n"_s);
    answer.reset();
    h.model->requestLeave([&](bool may) { answer = may; });
    h.requests.submitChoiceResult(h.choices.last().id, u"discard"_s);
    EXPECT_EQ(answer, true);
    // Discard goes back to the last saved state, not to the text first opened: `2,2,2,2,` is
    // dropped and `3,3,3,3,`, stored by the save answer before, comes back.
    EXPECT_FALSE(h.model->dirty());
    EXPECT_TRUE(h.model->chartText().contains(u"3,3,3,3,"_s));
}

// A cancelled leave prompt must leave every unsaved edit unsaved and still
// guarded: the next leave asks again, whatever was edited before.
TEST(DocumentModel, CancelledLeaveKeepsTheNextLeaveGuarded)
{
    const vorlane::test::ScopedCatalogue english;
    struct Case {
        const char* name;
        bool editChart;
        bool editTitle;
    };
    // The cases differ in what is still unsaved after a turn. A title is committed by then, chart
    // text is not, and with both edits the commit of the title must not hide the chart text.
    const Case cases[] = {
        {"chart text", true, false},
        {"title, then chart text", true, true},
        {"title only, before its commit", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModelHarness h;
        const QString file = h.writeChart(u"g/maidata.txt"_s, chart);
        ASSERT_TRUE(h.model->openFile(url(file)));
        if (c.editTitle)
            h.model->setMetadataTitle(u"Edited title"_s);
        if (c.editChart)
            h.model->setChartText(u"(120){4}6,6,6,6,\nE\n"_s);

        std::optional<bool> answer;
        // No turn has run since the edits, so in the case with just a title the commit is still
        // outstanding and the prompt appears there too.
        h.model->requestLeave([&](bool may) { answer = may; });
        ASSERT_EQ(h.choices.size(), 1);
        h.requests.submitChoiceResult(h.choices.first().id, u"cancel"_s);
        EXPECT_EQ(answer, false);
        // Gives the title edit its commit after the cancel. From here a dirty document can only
        // come from the chart text.
        h.turn();

        const bool chartUnsaved = c.editChart;
        EXPECT_EQ(h.model->dirty(), chartUnsaved);
        answer.reset();
        h.model->requestLeave([&](bool may) { answer = may; });
        // With chart text unsaved the second leave must prompt again and keep its callback
        // waiting. With the title alone everything has reached the file, so the answer is true
        // without a prompt.
        if (chartUnsaved) {
            EXPECT_EQ(h.choices.size(), 2) << "the second leave asks again";
            EXPECT_FALSE(answer.has_value());
            if (h.choices.size() == 2)
                h.requests.submitChoiceResult(h.choices.last().id, u"cancel"_s);
        } else {
            EXPECT_EQ(answer, true);
        }
        if (c.editTitle) {
            EXPECT_TRUE(h.fileText(u"g/maidata.txt"_s).contains(u"&title=Edited title"_s));
        }
        // Holds in every case: neither the commit of the title nor a cancelled prompt may carry
        // the chart text into the file.
        EXPECT_FALSE(h.fileText(u"g/maidata.txt"_s).contains(u"6,6,6,6,"_s));
    }
}

TEST(DocumentModel, PromptAnswerAfterAnotherOpenCountsAsCancel)
{
    DocumentModelHarness h;
    const QString first = h.writeChart(u"a/maidata.txt"_s, chart);
    const QString second = h.writeChart(u"b/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(first)));
    h.model->setChartText(u"(120){4}3,3,3,3,\nE\n"_s);
    std::optional<bool> answer;
    h.model->requestLeave([&](bool may) { answer = may; });
    ASSERT_EQ(h.choices.size(), 1);
    // `openFile` does not ask by itself; it replaces the edited document while the prompt for it
    // is still open.
    ASSERT_TRUE(h.model->openFile(url(second)));
    // The answer `save` now refers to a document that is gone. Acting on it could write to the
    // wrong chart, so the caller gets false and the first file stays without the edit.
    h.requests.submitChoiceResult(h.choices.first().id, u"save"_s);
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(h.fileText(u"a/maidata.txt"_s).contains(u"3,3,3,3,"_s));
}

TEST(DocumentModel, CloseDifficultyTab)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"c/maidata.txt"_s, chart))));
    QList<int> accepted;
    QObject::connect(h.model.get(), &DocumentModel::difficultyCloseAccepted, [&](int id) { accepted.append(id); });
    // Difficulty 4 exists and has no edits, so closing its tab is accepted at once. Id 9 is not in
    // the chart and gives no signal, which leaves a single entry in the list.
    h.model->requestCloseDifficulty(4);
    h.model->requestCloseDifficulty(9);
    EXPECT_EQ(accepted, QList<int>{4});
    h.model->selectDifficulty(4);
    h.model->setChartText(u"(120){4}1,\nE\n"_s);
    h.model->requestCloseDifficulty(4);
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.first().text, u"Expert has unsaved changes. Save before closing this tab?"_s);
    // Discarding drops the edit of difficulty 4 and then accepts the close, hence the second 4 in
    // the list. The extra parentheses in the next check keep the macro from splitting the braces
    // at the comma.
    h.requests.submitChoiceResult(h.choices.first().id, u"discard"_s);
    EXPECT_EQ(accepted, (QList<int>{4, 4}));
    EXPECT_FALSE(h.model->dirty());
}

TEST(DocumentModel, PublicationOrder)
{
    DocumentModelHarness h(false);
    const QString file = h.writeChart(u"o/maidata.txt"_s, chart);
    // Attached before the file is opened, so the log holds the complete sequence of the
    // replacement.
    SignalLog log(h.model.get());
    ASSERT_TRUE(h.model->openFile(url(file)));
    QStringList replaced = {u"chartTextChanged"_s, u"metadataChanged"_s, u"unifiedDesignerEnabledChanged"_s,
        u"currentDifficultyChanged"_s, u"difficultiesChanged"_s, u"currentDifficultyFieldsChanged"_s,
        u"bookmarksChanged"_s};
    replaced += closingSignals;
    // `documentReplaced` comes last, after the state signals, so a listener that reacts to it can
    // already read the new document through the model.
    replaced.append(u"documentReplaced"_s);
    QStringList got = log.take();
    // This signal is taken out before comparing, so the test fixes neither its place in the
    // sequence nor whether it comes at all.
    got.removeAll(u"metadataMediaChanged"_s);
    EXPECT_EQ(got, replaced);

    const qulonglong generation = h.model->bookmarkGeneration();
    h.model->setChartText(u"(120){4}1,\nE\n"_s);
    EXPECT_EQ(log.take(), QStringList{u"chartTextChanged"_s} + closingSignals);
    // A change of chart text alone does not raise the bookmark generation, and `bookmarksChanged`
    // is absent from the list above as well.
    EXPECT_EQ(h.model->bookmarkGeneration(), generation);
    // Setting the text it already has is no change: no signal at all may follow, not even the
    // closing ones.
    h.model->setChartText(u"(120){4}1,\nE\n"_s);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(DocumentModel, ViewsOfTheDocument)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    // Without a document the seven difficulties can still be added, while the title and the
    // designer slots are empty.
    EXPECT_EQ(h.model->availableDifficulties().size(), 7);
    EXPECT_TRUE(h.model->designerSlots().isEmpty());
    EXPECT_EQ(h.model->currentFileName(), u"Untitled"_s);
    EXPECT_TRUE(h.model->documentTitle().isEmpty());

    // Each field covers one case: a title of blanks, an empty artist, a clock count with its own
    // accessor, and a tempo and a level with blanks around the value.
    const QString text = u"&title=  \n&artist=\n&des=Me\n&CLOCK_COUNT=4\n&wholebpm= 150 \n&lv_4= 12 \n&inote_4=1,\n"
                         "&lv_5=13+\n&inote_5=1,\n"_s;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"v/maidata.txt"_s, text))));
    EXPECT_EQ(h.model->documentTitle(), u"maidata.txt \u2014 Master 13+"_s);
    EXPECT_EQ(h.model->metadataClockCount(), u"4"_s);
    // The clock count is left out of the extra text because it has its own field. The tempo is
    // shown exactly as the document stores it, whereas `wholeBpmText` gives the bare `150`.
    EXPECT_EQ(h.model->metadataExtraText(), u"&wholebpm=%1"_s.arg(h.workspace.document().extraProperties.last().second));
    EXPECT_EQ(h.model->wholeBpmText(), u"150"_s);
    // The list names the missing fields by the chart file's own keys and joins
    // them with the ideographic comma, no blank, in every language.
    EXPECT_EQ(h.model->metadataAttentionText(), u"Attention required: title\u3001artist\u3001Cover."_s);
    {
        // The other language holds until the end of this block; after it the English texts are
        // expected again.
        const vorlane::test::ScopedCatalogue japanese(u"ja_JP"_s);
        EXPECT_EQ(h.model->metadataAttentionText(), u"確認が必要です: タイトル\u3001アーティスト\u3001カバー。"_s);
    }
    // A blank counts as missing just as an empty value does, so `des` joins the list, between the
    // artist and the cover.
    h.model->setMetadataDesigner(u" "_s);
    EXPECT_EQ(h.model->metadataAttentionText(), u"Attention required: title\u3001artist\u3001des\u3001Cover."_s);
    h.model->setMetadataDesigner(u"Me"_s);
    // A video named `bg.mp4` satisfies the cover requirement. With the artist filled in as well,
    // the title is the one item left.
    h.writeChart(u"v/bg.mp4"_s, u"video"_s);
    h.model->setMetadataArtist(u"A"_s);
    EXPECT_EQ(h.model->metadataAttentionText(), u"Attention required: title."_s);
    h.model->selectDifficulty(4);
    EXPECT_EQ(h.model->currentDifficultyLabel(), u"Expert 12"_s);
    const QString storedLevel = h.workspace.document().difficulty(4)->level;
    // Makes sure the stored level really has blanks around it. Without them the next check could
    // not show that the list label keeps the stored form while `currentDifficultyLabel` trims it
    // to `Expert 12`.
    ASSERT_NE(storedLevel, storedLevel.trimmed());
    EXPECT_EQ(h.model->difficulties().first().toMap().value(u"label"_s).toString(), u"Expert %1"_s.arg(storedLevel));
    // Seven possible difficulties less the two in the chart, 4 and 5, leaves five.
    EXPECT_EQ(h.model->availableDifficulties().size(), 5);

    h.model->setCurrentDifficultyOffset(u"1.5"_s);
    EXPECT_EQ(h.model->metadataFirst(), u"1.5"_s);

    // Ids 0 and 8 lie outside the range of 1 to 7. They are passed over without failing the call,
    // and id 3 lands at index 2, since the slots are listed from id 1.
    const QVariantList slotValues = {QVariantMap{{u"id"_s, 0}, {u"designer"_s, u"x"_s}},
        QVariantMap{{u"id"_s, 3}, {u"designer"_s, u"Three"_s}}, QVariantMap{{u"id"_s, 8}, {u"designer"_s, u"y"_s}}};
    EXPECT_TRUE(h.model->applyDesignerSlots(slotValues, false, {}));
    const QVariantList designerSlots = h.model->designerSlots();
    ASSERT_EQ(designerSlots.size(), 7);
    EXPECT_EQ(designerSlots.at(2).toMap().value(u"designer"_s), u"Three"_s);
    EXPECT_EQ(designerSlots.at(0).toMap().value(u"designer"_s), QString());

    // Three refusals: 0 and 8 are out of range and 5 already exists. Adding 2 succeeds and also
    // makes it the current difficulty.
    EXPECT_FALSE(h.model->addDifficulty(0));
    EXPECT_FALSE(h.model->addDifficulty(8));
    EXPECT_FALSE(h.model->addDifficulty(5));
    EXPECT_TRUE(h.model->addDifficulty(2));
    EXPECT_EQ(h.model->currentDifficultyId(), 2);
    EXPECT_TRUE(h.model->removeDifficulty(2));
    EXPECT_FALSE(h.model->removeDifficulty(2));
}

// A switch of the interface language announces every translated label of the
// model once, and they then read in the new language: the attention text and
// the normalisation option lists.
TEST(DocumentModel, ALanguageSwitchAnnouncesTheTranslatedLabelsOnce)
{
    // The language belongs to a shared service, so it is set explicitly. Starting from English
    // makes the switch to Japanese in the first round a real change.
    LocaleService::instance()->setLanguage(u"en"_s);
    DocumentModelHarness h;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"t/maidata.txt"_s, u"&title=Song\n&lv_5=13\n&inote_5=1,\nE\n"_s))));
    const QString englishAttention = h.model->metadataAttentionText();
    ASSERT_TRUE(englishAttention.startsWith(u"Attention required: "_s)) << englishAttention.toStdString();
    const QString englishGrid = h.model->normalizeGridOptions().first().toMap().value(u"label"_s).toString();

    // A `QSignalSpy` can be neither copied nor moved, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto signal : { &DocumentModel::localeLabelsChanged, &DocumentModel::metadataChanged,
             &DocumentModel::currentFilePathChanged, &DocumentModel::documentTitleChanged,
             &DocumentModel::currentDifficultyChanged, &DocumentModel::difficultiesChanged,
             &DocumentModel::bookmarksChanged })
        spies.push_back(std::make_unique<QSignalSpy>(h.model.get(), signal));
    // The second round switches back and so checks the return to the original texts; it also
    // leaves the service in English.
    for (const char* language : { "ja", "en" }) {
        SCOPED_TRACE(language);
        for (const auto& spy : spies)
            spy->clear();
        LocaleService::instance()->setLanguage(QString::fromLatin1(language));
        // Exactly one emission per switch: none would leave old labels on screen, and two would
        // make views refresh twice.
        for (const auto& spy : spies)
            EXPECT_EQ(spy->count(), 1) << spy->signal().toStdString();
        const QString attention = h.model->metadataAttentionText();
        const QString grid = h.model->normalizeGridOptions().first().toMap().value(u"label"_s).toString();
        // Compares the characters, since two equal literals need not share an address. In the
        // Japanese round the missing artist gives a known word to look for, and the grid label
        // just has to differ.
        if (qstrcmp(language, "en") == 0) {
            EXPECT_EQ(attention, englishAttention);
            EXPECT_EQ(grid, englishGrid);
        } else {
            EXPECT_TRUE(attention.startsWith(u"確認が必要です: "_s)) << attention.toStdString();
            EXPECT_TRUE(attention.contains(u"アーティスト"_s)) << attention.toStdString();
            EXPECT_NE(grid, englishGrid);
        }
    }
}

// A decimal comma typed into the offset or a decimal extra field (wholebpm,
// pvstart, pvlen) is stored as the point the chart format reads, in every
// locale; what is no number stays as typed.
TEST(DocumentModel, ADecimalCommaInANumberFieldIsStoredAsAPoint)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* stored;
    };
    // A single comma between digits becomes a point, with the sign kept: `-1,25` is stored as
    // `-1.25`. Text with two commas, such as `1,2,3`, is no decimal number and must pass through
    // unchanged.
    const Case cases[] = {
        { "offset", "0,5", "0.5" },
        { "offset", "-1,25", "-1.25" },
        { "first", "+0,125", "+0.125" },
        { "first", "0.5", "0.5" },
        { "first", "1,2,3", "1,2,3" },
        { "wholebpm", "150,5", "150.5" },
        { "wholebpm", "1,5,2", "1,5,2" },
        { "pvstart", "2,25", "2.25" },
        { "pvlen", "-0,5", "-0.5" },
        { "pvlen", "1,5,2", "1,5,2" },
    };
    // The two locales give the comma opposite meanings, a group separator in one and the decimal
    // mark in the other. The stored text must be the same for both.
    for (const char* locale : { "en_US", "de_DE" }) {
        // A default-constructed `QLocale` is a copy of the current default, kept here so that it
        // can be put back after the cases.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(locale) + ' ' + c.field + ' ' + c.typed);
            DocumentModelHarness h;
            ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"n/maidata.txt"_s, chart))));
            const QString typed = QString::fromLatin1(c.typed);
            const QString field = QString::fromLatin1(c.field);
            if (field == u"offset")
                h.model->setCurrentDifficultyOffset(typed);
            else if (field == u"first")
                h.model->setMetadataFirst(typed);
            else
                h.model->setMetadataExtraText(u"&%1=%2"_s.arg(field, typed));
            EXPECT_TRUE(h.model->metadataExtraError().isEmpty());
            ASSERT_TRUE(h.model->saveWholeDocument());
            // The offset of the current difficulty is stored in the chart's `first` field, so both
            // input routes are looked up under the same key.
            const QString key = field == u"offset" ? u"first"_s : field;
            // The line breaks on both sides pin the whole line: `&first=0.5` would not match if
            // the file held `&first=0.50`.
            EXPECT_TRUE(h.fileText(u"n/maidata.txt"_s).contains(u"\n&%1=%2\n"_s.arg(key, QLatin1String(c.stored))))
                << h.fileText(u"n/maidata.txt"_s).toStdString();
            if (key == u"first") {
                EXPECT_EQ(h.model->metadataFirst(), QLatin1String(c.stored));
                bool ok = false;
                const double seconds = vorlane::simai::firstFieldSeconds(h.model->metadataFirst(), &ok);
                if (ok) {
                    EXPECT_EQ(seconds, QString::fromLatin1(c.stored).toDouble());
                }
                // Among these cases a comma left in the stored value marks exactly those that are
                // no number, so `1,2,3` must fail to parse and the others must succeed.
                EXPECT_EQ(ok, !QString::fromLatin1(c.stored).contains(u','));
            } else if (key == u"wholebpm") {
                EXPECT_EQ(h.model->wholeBpmText(), QLatin1String(c.stored));
            } else {
                EXPECT_EQ(h.model->metadataExtraText().trimmed(), u"&%1=%2"_s.arg(key, QLatin1String(c.stored)));
            }
        }
        QLocale::setDefault(previous);
    }
}

TEST(DocumentModel, RejectedExtraTextBlocksCommitAndClose)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"x/maidata.txt"_s, chart))));
    h.model->setMetadataExtraText(u"not a field"_s);
    EXPECT_EQ(h.model->metadataExtraError(), u"Expected an extra field in the form &key=value."_s);
    // Rejected text stays visible as typed, so the user can correct it. It also counts as an
    // unsaved change.
    EXPECT_EQ(h.model->metadataExtraText(), u"not a field"_s);
    EXPECT_TRUE(h.model->dirty());
    // There is nothing valid to commit, so finishing fails and the error is raised as a notice.
    // The close that follows has to be refused as well, or the typed text would be lost.
    EXPECT_FALSE(h.model->finishPendingEdits());
    EXPECT_TRUE(h.notices.contains(u"Expected an extra field in the form &key=value."_s));
    h.model->closeDocument();
    EXPECT_TRUE(h.model->hasDocument());

    // Valid text clears the error, the next turn commits it, and only then does closing go
    // through.
    h.model->setMetadataExtraText(u"&wholebpm=180"_s);
    EXPECT_TRUE(h.model->metadataExtraError().isEmpty());
    h.turn();
    EXPECT_TRUE(h.fileText(u"x/maidata.txt"_s).contains(u"&wholebpm=180"_s));
    h.model->closeDocument();
    EXPECT_FALSE(h.model->hasDocument());
}

TEST(DocumentModel, SyntaxIssuesFollowTheAnalysis)
{
    DocumentModelHarness h;
    const QString text = u"&title=t\n&artist=a\n&des=d\n&inote_5=(120){4}1,2,zz,\nE\n"_s;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"y/maidata.txt"_s, text))));
    EXPECT_TRUE(h.model->validationPending());
    // The analysis result arrives later, so this runs the event loop until it is there or ten
    // seconds have passed. A single `turn` would not be enough to rely on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.model->validationAvailable(); }, 10000));
    EXPECT_FALSE(h.model->validationPending());
    // A lower bound, because one bad token may yield more than one finding. The exact total is
    // checked as the sum of errors and warnings.
    EXPECT_GE(h.model->syntaxErrorCount(), 1);
    // Master has no level: one more warning row.
    EXPECT_EQ(h.model->syntaxIssueCount(), h.model->syntaxErrorCount() + h.model->syntaxWarningCount());
    const QVariantList rows = h.model->syntaxIssues();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().toMap().value(u"severity"_s), u"error"_s);
    EXPECT_EQ(rows.first().toMap().value(u"difficultyId"_s), 5);
    // The row shows the message; the severity has a field of its own.
    EXPECT_FALSE(rows.first().toMap().value(u"message"_s).toString().startsWith(u'['));
    EXPECT_FALSE(rows.first().toMap().value(u"message"_s).toString().isEmpty());
    // The warning about the missing level comes last, after the rows for the chart text, while an
    // error leads the list.
    EXPECT_EQ(rows.last().toMap().value(u"code"_s), u"missing_difficulty_level"_s);

    h.model->setChartText(u"(120){4}1,2,3,4,\nE\n"_s);
    // An edit makes the earlier result outdated at once. Without this state the next wait could
    // end on the findings for the old text.
    EXPECT_TRUE(h.model->validationPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.model->validationAvailable(); }, 10000));
    EXPECT_EQ(h.model->syntaxErrorCount(), 0);
    // With `zz` gone, the warning about the missing level is what remains, as the edit did not add
    // one.
    EXPECT_EQ(h.model->syntaxIssueCount(), 1);
}

// A chart with more findings than a report keeps: the count is every finding,
// as the error and warning counts are, while the rows stop at the kept ones.
TEST(DocumentModel, TheSyntaxIssueCountCountsFindingsBeyondTheKeptRows)
{
    DocumentModelHarness h;
    // The note `zz` is repeated 3000 times, giving at least one error each. That is enough to
    // exceed the number of rows a report keeps.
    const QString text
        = u"&title=t\n&artist=a\n&des=d\n&lv_5=12\n&inote_5=(120){4}"_s + u"zz,"_s.repeated(3000) + u"\nE\n"_s;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"many/maidata.txt"_s, text))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.model->validationAvailable(); }, 30000));
    EXPECT_GE(h.model->syntaxErrorCount(), 3000);
    EXPECT_EQ(h.model->syntaxIssueCount(), h.model->syntaxErrorCount() + h.model->syntaxWarningCount());
    EXPECT_LT(h.model->syntaxIssues().size(), h.model->syntaxIssueCount()) << "every finding kept as a row";
}

TEST(DocumentModel, OpenFailuresAndAudioRouting)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    // An existing file of the wrong type, so the refusal rests on the type and not on a missing
    // file.
    const QString json = h.writeChart(u"j/data.json"_s, u"{}"_s);
    EXPECT_FALSE(h.model->openFile(url(json)));
    ASSERT_EQ(h.notices.size(), 1);
    EXPECT_TRUE(h.notices.first().startsWith(u"Unsupported file type.\nFile: "_s)) << h.notices.first().toStdString();
    EXPECT_TRUE(h.notices.first().endsWith(QDir::toNativeSeparators(json)));

    // An audio file beside a chart opens the chart.
    h.writeChart(u"k/maidata.txt"_s, chart);
    // Its single character is no audio data, so choosing the chart beside it cannot depend on
    // decoding the file.
    const QString ogg = h.writeChart(u"k/song.ogg"_s, u"x"_s);
    EXPECT_TRUE(h.model->openFile(url(ogg)));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"k/maidata.txt"_s));

    // Without a chart beside it the audio becomes the track of a new one.
    const QString lone = h.writeChart(u"n/Lone.ogg"_s, u"audio"_s);
    EXPECT_TRUE(h.model->openFile(url(lone)));
    // The new chart takes the standard name in the audio's folder, and the audio is found there as
    // `track.ogg`, with its extension kept.
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"n/maidata.txt"_s));
    EXPECT_TRUE(QFile::exists(h.path(u"n/track.ogg"_s)));
}

// A folder that holds no chart, or whose maidata.txt is itself a folder, is
// said to be so, naming the maidata.txt that was looked for.
TEST(DocumentModel, AFolderWithoutAChartFileSaysWhatIsMissing)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    const QString empty = h.path(u"empty"_s);
    ASSERT_TRUE(QDir().mkpath(empty));
    const QString nested = h.path(u"nested"_s);
    // Creates a folder with the name of the chart file, a case that a mere check for existence
    // would take for a chart.
    ASSERT_TRUE(QDir().mkpath(nested + u"/maidata.txt"_s));
    const struct {
        QString opened;
        QString reason;
        QString file;
    } cases[] = {
        { empty, u"This folder has no maidata.txt. Open a chart folder that holds one, or the chart file itself."_s,
            empty + u"/maidata.txt"_s },
        { nested, u"maidata.txt is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt."_s,
            nested + u"/maidata.txt"_s },
        { nested + u"/maidata.txt"_s,
            u"maidata.txt is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt."_s,
            nested + u"/maidata.txt"_s },
        { empty + u"/maidata.txt"_s, u"The file does not exist."_s, empty + u"/maidata.txt"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened.toStdString());
        // Cleared per case, so the size check below counts the notices of this opening alone.
        h.notices.clear();
        EXPECT_FALSE(h.model->openFile(url(c.opened)));
        ASSERT_EQ(h.notices.size(), 1);
        EXPECT_EQ(h.notices.first(),
            u"The chart file could not be opened.\n"_s + c.reason + u"\nFile: "_s + QDir::toNativeSeparators(c.file));
    }
}

// A chart file that is there but cannot be taken says why, with the figures
// the user needs: the size against the limit, the first bad byte.
TEST(DocumentModel, AChartFileThatCannotBeTakenSaysWhy)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    const QString large = h.writeChart(u"large/maidata.txt"_s, u"&title=big\n"_s);
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Grows the file to 9437284 bytes, which is 9.0001 times 1048576 and so appears as `9.0
        // MB`, above the limit of 8 MB. The block closes the file before it is opened as a chart.
        ASSERT_TRUE(file.resize(9 * 1024 * 1024 + 100));
    }
    const QString garbled = h.path(u"garbled/maidata.txt"_s);
    // Written as raw bytes, since `writeChart` would encode the text into valid UTF-8. The title
    // line takes bytes 0 to 9 and `&artist=` 10 to 17, so `C3` is byte 18. It must be followed by
    // a continuation byte, which `(` is not.
    vorlane::test::writeFileBytes(garbled, QByteArray("&title=ok\n&artist=\xC3(x\n"));
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        { large, u"The file is 9.0 MB, more than the limit of 8 MB."_s },
        { garbled, u"The file is not valid UTF-8 text (at byte 18)."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        h.notices.clear();
        EXPECT_FALSE(h.model->openFile(url(c.file)));
        EXPECT_FALSE(h.model->hasDocument());
        ASSERT_EQ(h.notices.size(), 1);
        EXPECT_EQ(h.notices.first(),
            u"The chart file could not be opened.\n"_s + c.reason + u"\nFile: "_s + QDir::toNativeSeparators(c.file));
    }
}

TEST(DocumentModel, ChartPositionsAndBookmarks)
{
    DocumentModelHarness h;
    // Covers the forms after the bars: a bracketed title, a time signature, three bars instead of
    // two, and plain words. The text for difficulty 5 comes back without its final line break.
    const QString text = u"&inote_5=A\nBC\nD\n&inote_4=1, || [Intro]\n2, || 4/4\n3, ||| hidden\n|| chorus part\n"_s;
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(u"b/maidata.txt"_s, text))));
    ASSERT_EQ(h.model->chartText(), u"A\nBC\nD"_s);
    const QList<std::array<int, 3>> positions = {{2, 1, 2}, {2, 3, 4}, {2, 99, 6}, {0, 5, 4}, {9, 1, 6}};
    for (const auto& p : positions)
        EXPECT_EQ(h.model->chartPosition(p[0], p[1]), p[2]) << p[0] << ":" << p[1];

    const QVariantList marks = h.model->bookmarksForDifficulty(4);
    // Two of the four lines count: `4/4` and the line with three bars give no bookmark. The plain
    // form takes just its first word, `chorus`, as the title, and line numbers start at 1.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks.at(0).toMap().value(u"line"_s), 1);
    EXPECT_EQ(marks.at(0).toMap().value(u"title"_s), u"Intro"_s);
    EXPECT_EQ(marks.at(1).toMap().value(u"line"_s), 4);
    EXPECT_EQ(marks.at(1).toMap().value(u"title"_s), u"chorus"_s);
    EXPECT_TRUE(h.model->bookmarksForDifficulty(7).isEmpty());

    const qulonglong generation = h.model->bookmarkGeneration();
    const QVariantList lines = {QVariantMap{{u"line"_s, 3}}};
    h.model->storeBookmarks(5, lines);
    // Storing equal bookmarks again is no change, so the generation rises by one for the two
    // calls.
    h.model->storeBookmarks(5, lines);
    EXPECT_EQ(h.model->bookmarkGeneration(), generation + 1);
}

// Line and column positions follow the chart text through an edit, a switch
// of difficulty and the opening of another file, each asked after the last.
TEST(DocumentModel, ChartPositionsFollowEditsDifficultiesAndReopens)
{
    DocumentModelHarness h;
    const QString first = h.writeChart(u"p1/maidata.txt"_s, u"&inote_5=A\nBC\nD\n&inote_4=1234,\n5,\n"_s);
    const QString second = h.writeChart(u"p2/maidata.txt"_s, u"&inote_5=ABCDEF\nG\n"_s);
    ASSERT_TRUE(h.model->openFile(url(first)));
    const struct {
        const char* step;
        std::function<void()> run;
        QString text;
        int lineTwo; // where line 2 starts
    } steps[] = {
        { "opened", [] {}, u"A\nBC\nD"_s, 2 },
        { "edited", [&] { h.model->setChartText(u"AAAA\nB"_s); }, u"AAAA\nB"_s, 5 },
        { "other difficulty", [&] { h.model->selectDifficulty(4); }, u"1234,\n5,"_s, 6 },
        { "back", [&] { h.model->selectDifficulty(5); }, u"AAAA\nB"_s, 5 },
        { "reopened", [&] { ASSERT_TRUE(h.model->openFile(url(second))); }, u"ABCDEF\nG"_s, 7 },
        { "first again", [&] { ASSERT_TRUE(h.model->openFile(url(first))); }, u"A\nBC\nD"_s, 2 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        ASSERT_EQ(h.model->chartText(), s.text);
        // Each step asks for positions before the next one runs, so anything the model remembers
        // between calls has been filled from the earlier text.
        EXPECT_EQ(h.model->chartPosition(2, 1), s.lineTwo);
        EXPECT_EQ(h.model->chartPosition(2, 2), s.lineTwo + 1);
        EXPECT_EQ(h.model->chartPosition(9, 1), int(s.text.size())) << "past the last line";
    }
}

TEST(DocumentModel, DocumentStateRecordKeepsItsId)
{
    DocumentModelHarness h;
    const QJsonObject first = h.model->documentStateJson();
    const QString id = first.value(u"workspaceId"_s).toString();
    // The id is 32 characters without hyphens. Asking for the record again must give the same id,
    // so a reader can recognise the workspace by it.
    EXPECT_EQ(id.size(), 32);
    EXPECT_FALSE(id.contains(u'-'));
    EXPECT_EQ(h.model->documentStateJson().value(u"workspaceId"_s).toString(), id);
    // The revision is a string in the record, so a reader that asks the JSON value for a number
    // gets the default instead.
    EXPECT_TRUE(first.value(u"revision"_s).isString());
    EXPECT_EQ(first.value(u"origin"_s).toString(), u"local"_s);
}

TEST(DocumentModel, FailedTransformToastOnlyForSubdivisionRows)
{
    DocumentModelHarness h;
    // Installs short templates of its own, so the expected toasts depend on how the parts are put
    // together and not on the shipped wording.
    vorlane::test::ScopedTranslations english({{u"toast.operation_failed"_s, u"%1 failed: %2"_s},
        {u"toast.operation_partially_failed"_s, u"%1 partly failed: %2"_s},
        {u"document.subdivision_plus_1"_s, u"Subdivision +1"_s}, {u"toast.subdivision_limit"_s, u"limit"_s}});
    QStringList toasts;
    QObject::connect(&h.requests, &vorlane::UiRequestService::toastRequested,
        [&](const QString& severity, const QString& text) { toasts.append(severity + u": "_s + text); });
    // A mirror transform and an unknown id both stay silent, even with a valid reason key.
    h.model->showFailedTransformToast(u"transform.mirror_lr"_s, u"toast.subdivision_limit"_s, false);
    h.model->showFailedTransformToast(u"transform.unknown"_s, u"toast.subdivision_limit"_s, false);
    EXPECT_TRUE(toasts.isEmpty());
    // The last argument selects the template: true gives `partly failed`, false gives `failed`.
    // Both are raised with the severity `error`.
    h.model->showFailedTransformToast(u"transform.subdivision_up"_s, u"toast.subdivision_limit"_s, true);
    h.model->showFailedTransformToast(u"transform.subdivision_up"_s, u"toast.subdivision_limit"_s, false);
    EXPECT_EQ(toasts, (QStringList{u"error: Subdivision +1 partly failed: limit"_s, u"error: Subdivision +1 failed: limit"_s}));
}

TEST(DocumentModel, DifficultyCardTrackFollowsTheChart)
{
    DocumentModelHarness h;
    EXPECT_TRUE(h.model->difficultyCardTrack(5).isEmpty()); // no document
    // Has no general `&des`, so the designer on the card can only come from `&des_5`, and the
    // tempo comes from `&wholebpm`.
    const QString file = h.writeChart(u"card/maidata.txt"_s,
        u"&title=Song\n&artist=Band\n&wholebpm=150\n&lv_5=13+\n&des_5=Me\n&inote_5=1,2,\n"_s);
    ASSERT_TRUE(h.model->openFile(url(file)));
    QVariantMap card = h.model->difficultyCardTrack(5);
    EXPECT_EQ(card.value(u"title"_s).toString(), u"Song"_s);
    EXPECT_EQ(card.value(u"level"_s).toString(), u"13+"_s);
    EXPECT_EQ(card.value(u"designer"_s).toString(), u"Me"_s);
    EXPECT_EQ(card.value(u"difficulty"_s).toString(), u"MASTER"_s);
    EXPECT_EQ(card.value(u"bpm"_s).toString(), u"150"_s);
    EXPECT_EQ(card.value(u"mode"_s).toString(), u"Standard"_s);
    EXPECT_TRUE(h.model->difficultyCardTrack(3).isEmpty()); // absent difficulty

    h.model->setChartText(u"1,C,\n"_s); // a touch makes it a DX chart; recomputed for the new revision
    EXPECT_EQ(h.model->difficultyCardTrack(5).value(u"mode"_s).toString(), u"DX"_s);
}

// A difficulty added to a saved chart is written at once, and only its own
// chart text: an unsaved edit of another difficulty stays unsaved.
TEST(DocumentModel, AnAddedDifficultyIsSavedToTheChartFile)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"add/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(url(file)));

    ASSERT_TRUE(h.model->addDifficulty(3));
    EXPECT_EQ(h.model->currentDifficultyId(), 3);
    // Parsed rather than searched as text, so the check is that the file really contains
    // difficulty 3. No turn and no save came before it.
    vorlane::simai::SimaiDocument saved = vorlane::simai::SimaiDocument::parse(h.fileText(u"add/maidata.txt"_s));
    EXPECT_NE(saved.difficulty(3), nullptr) << h.fileText(u"add/maidata.txt"_s).toStdString();
    EXPECT_FALSE(h.model->dirty());
    EXPECT_TRUE(h.model->dirtyEditorKeys().isEmpty());

    h.model->selectDifficulty(5);
    // Leaves difficulty 5 unsaved while another one is added. Writing the whole document at that
    // point would carry this text into the file as well.
    h.model->setChartText(u"(120){4}7,7,7,7,\nE\n"_s);
    ASSERT_TRUE(h.model->addDifficulty(2));
    saved = vorlane::simai::SimaiDocument::parse(h.fileText(u"add/maidata.txt"_s));
    EXPECT_NE(saved.difficulty(2), nullptr);
    EXPECT_NE(saved.difficulty(3), nullptr);
    // Fatal, because the next line goes through this pointer. The file must still hold difficulty
    // 5, with its old text.
    ASSERT_NE(saved.difficulty(5), nullptr);
    EXPECT_FALSE(saved.difficulty(5)->chart.contains(u"7,7,7,7,"_s));
    EXPECT_EQ(h.model->dirtyEditorKeys(), QStringList { u"difficulty:5"_s });
    EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u", "_s).toStdString();
}

// A removed difficulty leaves the document unsaved: its notes stay in the file,
// through the commit of a later metadata edit too, until a save of the whole
// document or of the metadata page, and leaving asks first.
TEST(DocumentModel, ARemovedDifficultyStaysInTheFileUntilASave)
{
    const vorlane::test::ScopedCatalogue english;
    const QString single = u"&title=Song\n&des=Me\n&lv_5=13\n&des_5=Ann\n&inote_5=(120){4}1,2,3,4,\n5,6,7,8,\nE\n"_s;
    // The ways a removal can reach the file. `Plain` is an ordinary save after the only difficulty
    // was removed, when no other chart text is in front.
    enum class Save { WholeDocument, MetadataPage, LeavePrompt, Plain };
    struct Case {
        const char* name;
        QString text;
        Save save;
    };
    const Case cases[] = {
        { "one of two, Save whole document", chart, Save::WholeDocument },
        { "one of two, Save on the metadata page", chart, Save::MetadataPage },
        { "one of two, the leave prompt's save", chart, Save::LeavePrompt },
        { "the only one, Save", single, Save::Plain },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModelHarness h;
        const QString file = h.writeChart(u"r/maidata.txt"_s, c.text);
        ASSERT_TRUE(h.model->openFile(url(file)));
        ASSERT_EQ(h.model->currentDifficultyId(), 5);

        ASSERT_TRUE(h.model->removeDifficulty(5));
        h.turn();
        // Compares the complete text: neither the removal nor the turn may change a single
        // character of the file.
        EXPECT_EQ(h.fileText(u"r/maidata.txt"_s), c.text);
        EXPECT_TRUE(h.model->dirty());

        // The commit of this edit rewrites the file while difficulty 5 is already gone from the
        // document. It has to keep the stored level and notes, or the removal would slip in
        // without a save.
        h.model->setMetadataArtist(u"Other band"_s);
        h.turn();
        vorlane::simai::SimaiDocument saved
            = vorlane::simai::SimaiDocument::parse(h.fileText(u"r/maidata.txt"_s));
        EXPECT_EQ(saved.artist, u"Other band"_s) << "the metadata edit is committed";
        ASSERT_NE(saved.difficulty(5), nullptr);
        EXPECT_EQ(saved.difficulty(5)->level, u"13"_s);
        EXPECT_TRUE(saved.difficulty(5)->chart.contains(u"5,6,7,8,"_s));
        EXPECT_TRUE(h.model->dirty());

        std::optional<bool> answer;
        h.model->requestLeave([&](bool may) { answer = may; });
        ASSERT_EQ(h.choices.size(), 1) << "leaving asks";
        EXPECT_FALSE(answer.has_value());
        // The prompt appears in every case, but just one case saves through it. The others cancel,
        // which must leave the removal unsaved for the save they make below.
        h.requests.submitChoiceResult(h.choices.first().id, c.save == Save::LeavePrompt ? u"save"_s : u"cancel"_s);
        EXPECT_EQ(answer, c.save == Save::LeavePrompt);
        if (c.save == Save::WholeDocument)
            ASSERT_TRUE(h.model->saveWholeDocument());
        // Puts the metadata page in front, so the `save` below writes what belongs to that page,
        // which includes the removal.
        if (c.save == Save::MetadataPage)
            h.model->setWholeSourceEditorActive(true);
        if (c.save == Save::MetadataPage || c.save == Save::Plain)
            ASSERT_TRUE(h.model->save());
        saved = vorlane::simai::SimaiDocument::parse(h.fileText(u"r/maidata.txt"_s));
        EXPECT_EQ(saved.difficulty(5), nullptr) << h.fileText(u"r/maidata.txt"_s).toStdString();
        // Difficulty 4 must survive in the cases that start from the shared sample; the single
        // chart never had it.
        EXPECT_EQ(saved.difficulty(4) != nullptr, c.text == chart);
        EXPECT_EQ(saved.artist, u"Other band"_s);
        EXPECT_FALSE(h.model->dirty());
        EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u", "_s).toStdString();
    }
}

// Save As of a chart-sharing preview never starts in the preview's own
// temporary folder, even when that is the folder last opened from.
TEST(DocumentModel, SaveAsOfAPreviewStartsOutsideItsTemporaryFolder)
{
    DocumentModelHarness h;
    const QString preview = h.writeChart(u"preview-tmp/maidata.txt"_s, chart);
    const QString elsewhere = h.path(u"charts"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const struct {
        const char* name;
        QString lastOpen;
        bool desktopExists;
        QString folder;
    } cases[] = {
        { "last opened from the preview's folder", QFileInfo(preview).absolutePath(), true, desktop },
        { "the same, with no desktop folder", QFileInfo(preview).absolutePath(), false, QDir::homePath() },
        { "last opened from another folder", elsewhere, true, elsewhere },
    };
    ASSERT_TRUE(h.model->openChartFile(url(preview), 1, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.desktopExists)
            ASSERT_TRUE(QDir().mkpath(desktop));
        else
            ASSERT_TRUE(QDir(desktop).removeRecursively());
        // Reads, changes and writes back the whole document, so other preferences survive. It runs
        // after the preview was opened, so whatever that stored as the last folder is replaced by
        // the case's value.
        QJsonObject preferences = vorlane::app_preferences::readPreferencesDocument();
        QJsonObject app = preferences.value(u"app"_s).toObject();
        app.insert(u"last_open_dir"_s, c.lastOpen);
        preferences.insert(u"app"_s, app);
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(preferences));

        const QString proposed = QDir(c.folder).filePath(u"maidata.txt"_s);
        // The location for the dialog and the start path of the request are checked against the
        // same proposal, so the two routes cannot drift apart.
        const QVariantMap location = h.model->fileDialogLocation(true);
        EXPECT_EQ(location.value(u"folder"_s).toUrl().toLocalFile(), c.folder);
        EXPECT_EQ(location.value(u"file"_s).toUrl().toLocalFile(), proposed);
        h.model->chooseSaveAsPath();
        ASSERT_FALSE(h.fileRequests.isEmpty());
        EXPECT_EQ(h.fileRequests.last().text, proposed);
        // Ends the request, so the next case does not begin with one still open.
        h.requests.cancelFileRequest(h.fileRequests.last().id);
    }
}

// A Save As path picked after another chart was opened belongs to the chart
// that was open when it was asked for: it is not written, and the save answers no.
TEST(DocumentModel, ASaveAsPathChosenAfterAnotherOpenIsIgnored)
{
    DocumentModelHarness h;
    // Loaded without a path, so saving has no file to write to and must ask for one.
    h.workspace.loadDocument(chart, QString(), 5, vorlane::ChartDocumentOrigin::LocalFile);
    const QString other = h.writeChart(u"other/maidata.txt"_s, chart);
    std::optional<bool> saved;
    h.model->saveOrRequestPath(0, [&](bool ok) { saved = ok; });
    ASSERT_EQ(h.fileRequests.size(), 1);

    ASSERT_TRUE(h.model->openFile(url(other)));
    const QString target = h.path(u"new/maidata.txt"_s);
    ASSERT_TRUE(QDir().mkpath(h.path(u"new"_s)));
    // Answers the request of the replaced document. The callback still runs, with false, so its
    // caller is not left waiting, and neither the chosen path nor the chart now open is written.
    h.requests.submitFileResult(h.fileRequests.first().id, url(target));
    EXPECT_EQ(saved, false);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(h.model->currentFilePath(), other);
    EXPECT_EQ(h.fileText(u"other/maidata.txt"_s), chart);
}

// The whole-chart tempo is found under its key in any letter case, without
// the blanks around its value.
TEST(DocumentModel, TheWholeBpmFieldIsFoundInAnyLetterCase)
{
    const struct {
        QString fields;
        QString expected;
    } cases[] = {
        { u"&WHOLEBPM=150\n"_s, u"150"_s },
        { u"&WholeBpm= 180 \n"_s, u"180"_s },
        { u"&wholebpm_old=90\n&WHOLEBPM=200\n&wholebpm=100\n"_s, u"200"_s },
        { u"&bpm=120\n"_s, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        DocumentModelHarness h(false);
        ASSERT_TRUE(
            h.model->openFile(url(h.writeChart(u"w/maidata.txt"_s, u"&title=t\n"_s + c.fields + u"&inote_5=1,\n"_s))));
        EXPECT_EQ(h.model->wholeBpmText(), c.expected);
    }
}
