// Saving a chart that another program or window wrote since this window read
// or saved it, or whose folder was renamed, moved or deleted since: the model
// asks before anything is overwritten or made again, and every answer keeps
// the window's edits.
#include "DocumentModelHarness.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;

namespace {

const QString chart = u"&title=Song\n&artist=Band\n&first=0\n&lv_5=13\n&inote_5=(120){4}1,2,3,4,\nE\n"_s;
const QString theirs = u"&title=Theirs\n&lv_5=13\n&inote_5=(120){4}8,8,8,8,\nE\n"_s;
const QString mine = u"(120){4}5,5,5,5,\nE\n"_s;
const QString file = u"song/maidata.txt"_s;

QUrl url(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A model on a chart with an unsaved chart text edit, whose file another
// program has rewritten since.
struct ChangedChart {
    ChangedChart()
    {
        const QString path = h.writeChart(file, chart);
        EXPECT_TRUE(h.model->openFile(url(path)));
        h.model->setChartText(mine);
        h.writeChart(file, theirs);
    }
    QString onDisk() const { return h.fileText(file); }
    const DocumentModelHarness::Request& question() const { return h.choices.last(); }

    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h { false };
};

} // namespace

TEST(ChartChangedOnDisk, EachAnswerToTheQuestionOfASave)
{
    struct Case {
        const char* answer;
        bool written; // the chart file then holds this window's text
    } cases[] = { { "overwrite", true }, { "save_as", false }, { "cancel", false }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ChangedChart changed;
        DocumentModelHarness& h = changed.h;

        EXPECT_FALSE(h.model->save()) << "nothing is saved before the answer";
        ASSERT_EQ(h.choices.size(), 1);
        EXPECT_EQ(changed.question().title, u"Chart changed on disk"_s);
        EXPECT_TRUE(changed.question().text.contains(QDir::toNativeSeparators(h.path(file))));
        // Reloading would drop the unsaved edit, so it is not offered.
        EXPECT_EQ(changed.question().choiceIds, (QStringList { u"overwrite"_s, u"save_as"_s, u"cancel"_s }));
        EXPECT_EQ(changed.onDisk(), theirs);
        // A second save while the question is up asks nothing more and writes nothing.
        EXPECT_FALSE(h.model->save());
        EXPECT_EQ(h.choices.size(), 1);

        h.requests.submitChoiceResult(changed.question().id, QString::fromLatin1(c.answer));
        EXPECT_EQ(changed.onDisk().contains(u"5,5,5,5,"_s), c.written) << changed.onDisk().toStdString();
        EXPECT_EQ(h.model->dirty(), !c.written);
        EXPECT_TRUE(h.model->chartText().contains(u"5,5,5,5,"_s)) << "the window keeps its text";
        EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u'\n').toStdString();
        if (QByteArrayView(c.answer) == "save_as") {
            ASSERT_EQ(h.fileRequests.size(), 1);
            const QString copy = h.path(u"song/mine.txt"_s);
            h.requests.submitFileResult(h.fileRequests.first().id, url(copy));
            EXPECT_EQ(changed.onDisk(), theirs);
            EXPECT_TRUE(h.fileText(u"song/mine.txt"_s).contains(u"5,5,5,5,"_s));
            EXPECT_EQ(h.model->currentFilePath(), copy);
            EXPECT_FALSE(h.model->dirty());
        }
        if (!c.written)
            continue;
        // What the overwrite wrote is the reference of the next save.
        h.model->setChartText(u"(120){4}6,6,6,6,\nE\n"_s);
        EXPECT_TRUE(h.model->save());
        EXPECT_EQ(h.choices.size(), 1);
    }
}

TEST(ChartChangedOnDisk, TheLeaveQuestionsSaveAsksAndWaitsForTheAnswer)
{
    for (const char* answer : { "overwrite", "cancel" }) {
        SCOPED_TRACE(answer);
        ChangedChart changed;
        DocumentModelHarness& h = changed.h;
        std::optional<bool> mayLeave;
        h.model->requestLeave([&](bool may) { mayLeave = may; });
        ASSERT_EQ(h.choices.size(), 1);
        h.requests.submitChoiceResult(h.choices.first().id, u"save"_s);
        ASSERT_EQ(h.choices.size(), 2);
        EXPECT_FALSE(mayLeave.has_value());
        EXPECT_EQ(changed.onDisk(), theirs);

        h.requests.submitChoiceResult(changed.question().id, QString::fromLatin1(answer));
        const bool overwritten = QByteArrayView(answer) == "overwrite";
        EXPECT_EQ(mayLeave, overwritten);
        EXPECT_EQ(changed.onDisk().contains(u"5,5,5,5,"_s), overwritten);
        EXPECT_FALSE(h.model->leavePromptPending());
    }
}

// The metadata commit after a title edit asks once; kept as it is, the file is
// not asked about again until the user saves.
TEST(ChartChangedOnDisk, TheMetadataCommitAsksOnceAndThenWaitsForASave)
{
    ChangedChart changed;
    DocumentModelHarness& h = changed.h;
    h.model->setMetadataTitle(u"My title"_s);
    h.turn();
    ASSERT_EQ(h.choices.size(), 1);
    h.requests.submitChoiceResult(changed.question().id, u"cancel"_s);
    EXPECT_EQ(changed.onDisk(), theirs);

    h.model->setMetadataTitle(u"My second title"_s);
    h.turn();
    EXPECT_EQ(h.choices.size(), 1);
    EXPECT_EQ(changed.onDisk(), theirs);
    EXPECT_TRUE(h.model->dirty());

    EXPECT_FALSE(h.model->saveWholeDocument());
    ASSERT_EQ(h.choices.size(), 2);
    h.requests.submitChoiceResult(changed.question().id, u"overwrite"_s);
    EXPECT_TRUE(changed.onDisk().contains(u"&title=My second title"_s));
    EXPECT_TRUE(changed.onDisk().contains(u"5,5,5,5,"_s));

    // Saved again, title edits reach the file on the next turn as before.
    h.model->setMetadataTitle(u"Third"_s);
    h.turn();
    EXPECT_TRUE(changed.onDisk().contains(u"&title=Third"_s));
}

TEST(ChartChangedOnDisk, AChartWithoutUnsavedEditsMayBeReloaded)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h(false);
    ASSERT_TRUE(h.model->openFile(url(h.writeChart(file, chart))));
    h.writeChart(file, theirs);
    EXPECT_FALSE(h.model->save());
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.first().choiceIds, (QStringList { u"overwrite"_s, u"save_as"_s, u"reload"_s, u"cancel"_s }));
    h.requests.submitChoiceResult(h.choices.first().id, u"reload"_s);
    EXPECT_EQ(h.model->metadataTitle(), u"Theirs"_s);
    EXPECT_TRUE(h.model->chartText().contains(u"8,8,8,8,"_s));
    EXPECT_FALSE(h.model->dirty());
    EXPECT_EQ(h.fileText(file), theirs);
    // The reloaded file is the new reference.
    h.model->setChartText(mine);
    EXPECT_TRUE(h.model->save());
    EXPECT_EQ(h.choices.size(), 1);
}

TEST(ChartChangedOnDisk, SaveAsToAnotherFileAndAnAnswerAfterAnotherOpenAskNothing)
{
    ChangedChart changed;
    DocumentModelHarness& h = changed.h;
    EXPECT_TRUE(h.model->saveAs(url(h.path(u"elsewhere/maidata.txt"_s))));
    EXPECT_TRUE(h.choices.isEmpty());
    EXPECT_TRUE(h.fileText(u"elsewhere/maidata.txt"_s).contains(u"5,5,5,5,"_s));
    EXPECT_EQ(changed.onDisk(), theirs);

    // The question about the first chart, answered once another is open, overwrites nothing.
    h.model->setChartText(mine + u"\n"_s);
    h.writeChart(u"elsewhere/maidata.txt"_s, theirs);
    EXPECT_FALSE(h.model->save());
    ASSERT_EQ(h.choices.size(), 1);
    const QString other = h.writeChart(u"other/maidata.txt"_s, chart);
    h.model->discardChanges();
    ASSERT_TRUE(h.model->openFile(url(other)));
    h.requests.submitChoiceResult(changed.question().id, u"overwrite"_s);
    EXPECT_EQ(h.fileText(u"elsewhere/maidata.txt"_s), theirs);
    EXPECT_EQ(h.fileText(u"other/maidata.txt"_s), chart);
}

namespace {

// A model on a chart with an unsaved chart text edit, whose folder, with the
// chart and its track, has been renamed since.
struct MovedChart {
    MovedChart()
    {
        const QString path = h.writeChart(file, chart);
        vorlane::test::writeFileBytes(h.path(u"song/track.mp3"_s), "track");
        EXPECT_TRUE(h.model->openFile(url(path)));
        h.model->setChartText(mine);
        EXPECT_TRUE(QDir().rename(h.path(u"song"_s), h.path(u"renamed"_s)));
    }
    // What the user sees in the folder; the hidden side folder is the program's.
    QStringList entries(const QString& folder) const
    {
        return QDir(h.path(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    const DocumentModelHarness::Request& question() const { return h.choices.last(); }

    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h { false };
};

} // namespace

// Save would make the folder again holding the chart file alone, away from
// its track: it asks first, and makes it only when told to.
TEST(ChartChangedOnDisk, ASaveAfterTheFolderWasRenamedAsksBeforeMakingItAgain)
{
    struct Case {
        const char* answer;
        bool remade; // the folder is made again with the chart in it
    } cases[] = { { "recreate", true }, { "save_as", false }, { "cancel", false }, { "", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        MovedChart moved;
        DocumentModelHarness& h = moved.h;

        EXPECT_FALSE(h.model->save()) << "nothing is saved before the answer";
        ASSERT_EQ(h.choices.size(), 1);
        EXPECT_EQ(moved.question().title, u"Chart folder missing"_s);
        EXPECT_TRUE(moved.question().text.contains(QDir::toNativeSeparators(h.path(u"song"_s))))
            << moved.question().text.toStdString();
        EXPECT_EQ(moved.question().choiceIds, (QStringList { u"save_as"_s, u"recreate"_s, u"cancel"_s }));
        EXPECT_FALSE(QFileInfo::exists(h.path(u"song"_s)));
        EXPECT_FALSE(h.model->save());
        EXPECT_EQ(h.choices.size(), 1) << "one question at a time";

        h.requests.submitChoiceResult(moved.question().id, QString::fromLatin1(c.answer));
        if (QByteArrayView(c.answer) == "save_as") {
            // Saved into the folder where it went, beside the track it keeps.
            ASSERT_EQ(h.fileRequests.size(), 1);
            h.requests.submitFileResult(h.fileRequests.first().id, url(h.path(u"renamed/maidata.txt"_s)));
            EXPECT_TRUE(h.fileText(u"renamed/maidata.txt"_s).contains(u"5,5,5,5,"_s));
            EXPECT_EQ(h.model->currentFilePath(), h.path(u"renamed/maidata.txt"_s));
        } else {
            EXPECT_EQ(h.fileText(u"renamed/maidata.txt"_s), chart);
        }
        EXPECT_EQ(moved.entries(u"renamed"_s), (QStringList { u"maidata.txt"_s, u"track.mp3"_s }));
        EXPECT_EQ(vorlane::test::readFileBytes(h.path(u"renamed/track.mp3"_s)), "track");
        EXPECT_EQ(QFileInfo::exists(h.path(u"song"_s)), c.remade);
        if (c.remade) {
            EXPECT_EQ(moved.entries(u"song"_s), QStringList { u"maidata.txt"_s });
            EXPECT_TRUE(h.fileText(file).contains(u"5,5,5,5,"_s));
        }
        const bool saved = c.remade || QByteArrayView(c.answer) == "save_as";
        EXPECT_EQ(h.model->dirty(), !saved);
        EXPECT_TRUE(h.model->chartText().contains(u"5,5,5,5,"_s)) << "the window keeps its text";
        EXPECT_TRUE(h.notices.isEmpty()) << h.notices.join(u'\n').toStdString();
        if (!c.remade)
            continue;
        // The folder made again is where the next save goes, without a question.
        h.model->setChartText(u"(120){4}6,6,6,6,\nE\n"_s);
        EXPECT_TRUE(h.model->save());
        EXPECT_EQ(h.choices.size(), 1);
    }
}

// The metadata commit after a title edit asks once; left unmade, the folder is
// not asked about again until the user saves.
TEST(ChartChangedOnDisk, TheMetadataCommitAsksOnceAboutAFolderThatIsGone)
{
    MovedChart moved;
    DocumentModelHarness& h = moved.h;
    h.model->setMetadataTitle(u"My title"_s);
    h.turn();
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(moved.question().title, u"Chart folder missing"_s);
    h.requests.submitChoiceResult(moved.question().id, u"cancel"_s);
    h.model->setMetadataTitle(u"My second title"_s);
    h.turn();
    EXPECT_EQ(h.choices.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(h.path(u"song"_s)));

    EXPECT_FALSE(h.model->saveWholeDocument());
    ASSERT_EQ(h.choices.size(), 2);
    h.requests.submitChoiceResult(moved.question().id, u"recreate"_s);
    EXPECT_TRUE(h.fileText(file).contains(u"&title=My second title"_s));
    EXPECT_FALSE(h.model->dirty());
}

// A file where the chart's folder was: the save names it and says what it is.
TEST(ChartChangedOnDisk, ASaveWhereAFileTookTheFoldersPlaceNamesIt)
{
    MovedChart moved;
    DocumentModelHarness& h = moved.h;
    vorlane::test::writeFileBytes(h.path(u"song"_s), "a file");
    EXPECT_FALSE(h.model->save());
    EXPECT_TRUE(h.choices.isEmpty());
    ASSERT_EQ(h.notices.size(), 1);
    EXPECT_EQ(h.notices.last(), u"Couldn't save the chart: a file named song stands where its folder should be."_s);
    EXPECT_EQ(h.noticeDetails.last(), QDir::toNativeSeparators(h.path(u"song"_s)));
    EXPECT_EQ(vorlane::test::readFileBytes(h.path(u"song"_s)), "a file");
    EXPECT_TRUE(h.model->dirty());
}
