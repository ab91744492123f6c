/*
 * Runs save-as resource transactions on real temporary folders and compares the target folder
 * before and after. A transaction is staged, committed and then marked committed once the whole
 * save has succeeded; destroying it without that mark puts the old files back. Most tests
 * therefore keep the transaction in an inner scope and take their snapshot after it has closed.
 * Other cases cover how the video field is rewritten, and faults injected into the writers.
 */
#include "app/services/workspace/SaveAsResourceTransaction.h"

#include "FaultyFileOps.h"
#include "WorkspaceTestFiles.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test;

using Files = QMap<QString, QByteArray>;

namespace {

// Each test gets its own fixture object and so its own temporary folder, with source and target as
// siblings. Tests also put files beside these two when they need something outside the chart
// folder.
class SaveAsResourceTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // below an invalid folder.
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(u"source"_s);
        target = dir.filePath(u"target"_s);
        QDir().mkpath(source);
        QDir().mkpath(target);
    }

    // Stages everything a save-as carries and applies it.
    bool carry(SaveAsResourceTransaction& tx, QString& video)
    {
        // The order matters: commit runs only if both stagings succeeded. The video field is
        // rewritten in place to what the saved chart should contain. Marking the transaction
        // committed is left to the caller, so a test can also let it roll back.
        return stageChartFolderResources(tx, source, target) && stageVideoReference(tx, source, video) && tx.commit();
    }

    QTemporaryDir dir;
    QString source;
    QString target;
};

TEST_F(SaveAsResourceTransactionTest, CarriesTrackMediaAndSideFilesIntoANewFolder)
{
    putFile(source, u"track.mp3"_s);
    putFile(source, u"bg.png"_s);
    putFile(source, u".vorlane/prefs.json"_s);
    putFile(source, u".vorlane/.hidden"_s);
    putFile(source, u".vorlane/cache/waveform.bin"_s);
    putFile(source, u"notes.txt"_s);
    // The cache is neither carried nor cleared: the source's waveform.bin must not arrive, and
    // this file must survive.
    putFile(target, u".vorlane/cache/old.bin"_s);
    {
        SaveAsResourceTransaction tx(target);
        QString video;
        ASSERT_TRUE(carry(tx, video));
        tx.markCommitted();
        EXPECT_TRUE(tx.keptBackups().isEmpty());
    }
    // Files put without explicit contents hold their own relative name, so each entry also shows
    // which file the bytes came from. notes.txt is missing because nothing refers to it.
    EXPECT_EQ(folderSnapshot(target),
        (Files {
            { u"track.mp3"_s, "track.mp3" },
            { u"bg.png"_s, "bg.png" },
            { u".vorlane/prefs.json"_s, ".vorlane/prefs.json" },
            { u".vorlane/.hidden"_s, ".vorlane/.hidden" },
            { u".vorlane/cache/old.bin"_s, ".vorlane/cache/old.bin" },
        }));
    // No backup folder is left behind.
    EXPECT_EQ(QDir(target).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { u".vorlane"_s });
}

TEST_F(SaveAsResourceTransactionTest, FilesOfAnExistingFolderThatTheSaveReplacesOrRemovesAreKept)
{
    putFile(source, u"bg.png"_s, "new image");
    // Differs from the target's TRACK.MP3 only in case, yet has to count as the same resource;
    // otherwise the folder would end up with two tracks.
    putFile(source, u"Track.mp3"_s, "new track");
    putFile(source, u".vorlane/prefs.json"_s, "new prefs");
    // Has no counterpart of the same name in the source, but a background with another extension
    // still has to give way to the new bg.png.
    putFile(target, u"bg.jpeg"_s, "their jpeg");
    putFile(target, u"bg.png"_s, "their png");
    putFile(target, u"TRACK.MP3"_s, "their track");
    putFile(target, u".vorlane/prefs.json"_s, "their prefs");
    putFile(target, u".vorlane/autosave.txt"_s, "their autosave");
    // Occupies the first backup name for bg.png, so that backup has to move on to bg_bak_2.png
    // instead of overwriting this one.
    putFile(target, u"bg_bak.png"_s, "an older backup");
    {
        SaveAsResourceTransaction tx(target);
        QString video;
        ASSERT_TRUE(carry(tx, video));
        tx.markCommitted();
        // The five are bg.jpeg, bg.png, TRACK.MP3, prefs.json and autosave.txt. The last is
        // removed rather than replaced, since the source has no autosave, and is kept all the
        // same.
        EXPECT_EQ(tx.keptBackups().size(), 5);
    }
    EXPECT_EQ(folderSnapshot(target),
        (Files {
            { u"bg.png"_s, "new image" },
            { u"Track.mp3"_s, "new track" },
            { u".vorlane/prefs.json"_s, "new prefs" },
            { u"bg_bak.jpeg"_s, "their jpeg" },
            { u"bg_bak.png"_s, "an older backup" },
            { u"bg_bak_2.png"_s, "their png" },
            { u"TRACK_bak.MP3"_s, "their track" },
            { u".vorlane/prefs_bak.json"_s, "their prefs" },
            { u".vorlane/autosave_bak.txt"_s, "their autosave" },
        }));
}

TEST_F(SaveAsResourceTransactionTest, VideoFieldCarriesFilesInsideTheChartFolderAndNamesOthersAbsolutely)
{
    putFile(source, u"pv.mp4"_s);
    putFile(source, u"clips/Intro.mp4"_s);
    const QString outside = putFile(dir.path(), u"elsewhere/secret.mp4"_s);
    // The link's name lies inside the chart folder but its file does not, so the decision has to
    // follow the resolved path.
    QFile::link(outside, QDir(source).filePath(u"linked.mp4"_s));
    const struct {
        QString field;
        QString savedField;
        QString carried; // relative name in the target, empty: nothing beyond pv.mp4
    } cases[] = {
        { u"pv.mp4"_s, u"pv.mp4"_s, QString() },
        { u"  PV.MP4 "_s, u"pv.mp4"_s, QString() },
        { source + u"/clips/Intro.mp4"_s, u"clips/Intro.mp4"_s, u"clips/Intro.mp4"_s },
        { u"clips/INTRO.mp4"_s, u"clips/Intro.mp4"_s, u"clips/Intro.mp4"_s },
        // Outside files that are no video stay where they are, named absolutely.
        { outside, outside, QString() },
        { u"../elsewhere/secret.mp4"_s, outside, QString() },
        { u"linked.mp4"_s, outside, QString() },
        { u"missing.mp4"_s, u"missing.mp4"_s, QString() },
        { QString(), QString(), QString() },
    };
    // The loop variable must stay a reference into the array: its address gives the case index
    // below, and with it a separate target folder t0, t1 and so on.
    for (const auto& c : cases) {
        const QString caseTarget = dir.filePath(u"t%1"_s.arg(&c - cases));
        QDir().mkpath(caseTarget);
        {
            SaveAsResourceTransaction tx(caseTarget);
            QString video = c.field;
            ASSERT_TRUE(stageChartFolderResources(tx, source, caseTarget));
            ASSERT_TRUE(stageVideoReference(tx, source, video));
            // The document's field and the working value name the same file: staged once.
            QString again = c.field;
            // Starts from the original spelling again, not from the rewritten field, so both
            // spellings have to resolve to one source and one target name.
            ASSERT_TRUE(stageVideoReference(tx, source, again));
            ASSERT_TRUE(tx.commit());
            tx.markCommitted();
            EXPECT_EQ(video, c.savedField) << c.field.toStdString();
        }
        // pv.mp4 arrives in every case, even with an empty field, because the chart folder staging
        // carries it by itself.
        Files expected { { u"pv.mp4"_s, "pv.mp4" } };
        if (!c.carried.isEmpty())
            expected.insert(c.carried, c.carried.toUtf8());
        EXPECT_EQ(folderSnapshot(caseTarget), expected) << c.field.toStdString();
    }
}

// The saved field read from the target folder must lead to the file the
// original field led to from the source folder (or to its copy), whatever the
// target's depth relative to the source.
TEST_F(SaveAsResourceTransactionTest, AVideoFieldStillLeadsToItsVideoFromAFolderAtAnotherDepth)
{
    // Real video data is needed here: a file outside the chart folder is carried only if its
    // contents are a video, whatever its name ends in.
    const QByteArray video = readFileBytes(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data/one-frame.mp4"));
    ASSERT_FALSE(video.isEmpty());
    const QString chart = dir.filePath(u"a/b/chart"_s);
    const QString sharedVideo = putFile(dir.path(), u"a/b/shared/pv.mp4"_s, video);
    const QString notAVideo = putFile(dir.path(), u"a/b/shared/notes.mp4"_s, "#EXTM3U\nfile:///etc/passwd\n");
    putFile(chart, u"clips/intro.mp4"_s);
    QFile::link(sharedVideo, QDir(chart).filePath(u"linked-video.mp4"_s));
    QFile::link(notAVideo, QDir(chart).filePath(u"linked-notes.mp4"_s));
    const QString fifo = dir.filePath(u"a/b/shared/pipe.mp4"_s);
    // Opening a FIFO for reading blocks while it has no writer, so code that tried to inspect this
    // one would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QString field;
        QString savedField; // empty: the canonical path of what the field named
        QString carried; // relative name in the target, empty: nothing carried
    } cases[] = {
        { u"../shared/pv.mp4"_s, u"media/pv.mp4"_s, u"media/pv.mp4"_s },
        { sharedVideo, u"media/pv.mp4"_s, u"media/pv.mp4"_s },
        { u"linked-video.mp4"_s, u"media/linked-video.mp4"_s, u"media/linked-video.mp4"_s },
        { u"../shared/notes.mp4"_s, QString(), QString() },
        { u"linked-notes.mp4"_s, QString(), QString() },
        { u"clips/intro.mp4"_s, u"clips/intro.mp4"_s, u"clips/intro.mp4"_s },
        // No regular file: never read, and left as written.
        { u"../shared/pipe.mp4"_s, u"../shared/pipe.mp4"_s, QString() },
        { u"/dev/zero"_s, u"/dev/zero"_s, QString() },
    };
    // A relative field such as ../shared/notes.mp4 would still work from a/b/same-3 but not from
    // a/shallower-3 or a/b/c/d/deeper-3, so keeping it unchanged fails in two of the three
    // folders.
    const QString targets[] = { dir.filePath(u"a/b/same"_s), dir.filePath(u"a/b/c/d/deeper"_s), dir.filePath(u"a/shallower"_s) };
    int caseIndex = 0;
    for (const auto& c : cases) {
        for (const QString& targetRoot : targets) {
            const QString caseTarget = u"%1-%2"_s.arg(targetRoot).arg(caseIndex);
            ASSERT_TRUE(QDir().mkpath(caseTarget));
            SCOPED_TRACE((c.field + u" into "_s + caseTarget).toStdString());
            // Resolved from the chart folder before staging rewrites the field. It is the
            // reference for the checks below, with links followed.
            const QString ledTo = QFileInfo(QDir(chart).filePath(c.field)).canonicalFilePath();
            QString saved = c.field;
            {
                SaveAsResourceTransaction tx(caseTarget);
                ASSERT_TRUE(stageVideoReference(tx, chart, saved));
                ASSERT_TRUE(tx.commit());
                tx.markCommitted();
            }
            EXPECT_EQ(saved, c.savedField.isEmpty() ? ledTo : c.savedField);
            const Files carried = folderSnapshot(caseTarget);
            // Only the video reference is staged here, not the chart folder's resources, so the
            // target holds exactly the carried file or nothing.
            EXPECT_EQ(carried.keys(), c.carried.isEmpty() ? QStringList() : QStringList { c.carried });
            const QFileInfo reached(QDir(caseTarget).filePath(saved));
            // The pipe and /dev/zero satisfy neither branch. Their fields stay as written, and
            // reading them for a comparison would block or never end.
            if (c.carried.isEmpty() && QFileInfo(ledTo).isFile()) {
                EXPECT_EQ(reached.canonicalFilePath(), ledTo) << "the field leads where it led";
            } else if (!c.carried.isEmpty()) {
                EXPECT_EQ(readFileBytes(reached.filePath()), readFileBytes(ledTo)) << "the field leads to the copy";
            }
        }
        ++caseIndex;
    }
}

TEST_F(SaveAsResourceTransactionTest, StagingTheSameTargetFromAnotherSourceFails)
{
    const QString a = putFile(source, u"a/intro.mp4"_s);
    const QString b = putFile(source, u"b/intro.mp4"_s);
    // Never committed: this test is only about what staging accepts. Repeating the same pair is
    // harmless, while a second source for a taken name or a missing source is refused and adds no
    // entry.
    SaveAsResourceTransaction tx(target);
    EXPECT_TRUE(tx.stage(a, u"media/intro.mp4"_s));
    EXPECT_TRUE(tx.stage(a, u"media/intro.mp4"_s));
    EXPECT_FALSE(tx.stage(b, u"media/intro.mp4"_s));
    EXPECT_FALSE(tx.stage(dir.filePath(u"missing"_s), u"other.mp4"_s));
    EXPECT_EQ(tx.entries().size(), 1u);
}

TEST_F(SaveAsResourceTransactionTest, AnyFailureLeavesTheTargetFolderAsItWas)
{
    putFile(source, u"track.mp3"_s, "new track");
    putFile(source, u"bg.png"_s, "new png");
    putFile(source, u"pv.mp4"_s, "new video");
    putFile(source, u".vorlane/prefs.json"_s, "new prefs");
    putFile(target, u"track.mp3"_s, "old track");
    putFile(target, u"bg.jpg"_s, "old jpg");
    putFile(target, u".vorlane/other.json"_s, "old other");
    const Files before = folderSnapshot(target);

    // Fail each writer in turn, at each step, and finally the chart file after all applied.
    for (int failing = 0; failing < 4; ++failing) {
        // Four files are carried, one writer each: track.mp3, bg.png, pv.mp4 and prefs.json. The
        // indices 0 to 3 thus cover them all, giving twelve runs. The video field names the pv.mp4
        // already staged and adds no fifth.
        for (WriterFault fault : { WriterFault::Open, WriterFault::Write, WriterFault::Commit }) {
            FaultyFileOps faulty;
            faulty.writerFault
                = [&](const QString&, int index) { return index == failing ? fault : WriterFault::None; };
            // These operations call back into faulty, which counts the writers, so it has to
            // outlive the transaction. Only one index fails; writers created later, for restoring,
            // work normally.
            const ChartFileOps ops = faulty.ops();
            {
                SaveAsResourceTransaction tx(target, ops);
                QString video = u"pv.mp4"_s;
                EXPECT_FALSE(carry(tx, video)) << failing << ' ' << int(fault);
            }
            EXPECT_EQ(folderSnapshot(target), before) << failing << ' ' << int(fault);
            // track.mp3, bg.jpg and .vorlane. A backup folder or temporary file left at the top
            // level, hidden or not, would raise the count.
            EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
        }
    }
    {
        // Everything applied, but the chart file then failed: never marked committed.
        SaveAsResourceTransaction tx(target);
        QString video = u"pv.mp4"_s;
        ASSERT_TRUE(carry(tx, video));
        // Shows that the new files really were in place, so the equality after the scope proves a
        // rollback and not a commit that did nothing.
        EXPECT_NE(folderSnapshot(target), before);
    }
    EXPECT_EQ(folderSnapshot(target), before);
}

TEST_F(SaveAsResourceTransactionTest, AFailedRestoreKeepsTheBackupFolder)
{
    putFile(source, u"track.mp3"_s, "new track");
    putFile(target, u"track.mp3"_s, "old track");
    FaultyFileOps faulty;
    // The second writer is the restore of track.mp3.
    faulty.writerFault = [](const QString&, int index) { return index == 1 ? WriterFault::Open : WriterFault::None; };
    // Writer 0 copies the new track during commit. Writer 1 is created only when the unmarked
    // transaction is destroyed and tries to put the old track back.
    const ChartFileOps ops = faulty.ops();
    QString backupDir;
    {
        SaveAsResourceTransaction tx(target, ops);
        QString video;
        ASSERT_TRUE(carry(tx, video));
        // Read now because the transaction is gone by the time the folder is inspected.
        backupDir = tx.backupDir();
    }
    // The restore failed, so the new track stays in place and the backup holds the only copy of
    // the old one. Deleting that folder would lose the user's file.
    EXPECT_EQ(readFileBytes(target + u"/track.mp3"_s), "new track");
    EXPECT_EQ(folderSnapshot(backupDir), (Files { { u"backup-0"_s, "old track" } }));
}

} // namespace
