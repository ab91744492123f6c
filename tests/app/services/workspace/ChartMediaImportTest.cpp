/*
 * Runs media import, video removal and backup naming on real files in a temporary folder, and
 * judges them by the returned result and by snapshots of the chart folder before and after. A
 * successful import leaves one file of its kind under the target name and the replaced ones under
 * backup names. A refused or failed operation must leave the folder as it was. Failures are
 * brought about by passing the operations of a FaultyFileOps, which refuses chosen renames or
 * breaks the writer at a chosen stage.
 */
#include "app/services/workspace/ChartMediaImport.h"

#include "app/services/workspace/ChartBackupPaths.h"

#include "FaultyFileOps.h"
#include "WorkspaceTestFiles.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test;

using Files = QMap<QString, QByteArray>;

namespace vorlane {
// Readable failures for the result record.
inline void PrintTo(const ChartMediaResult& result, std::ostream* out)
{
    // googletest finds this function through the namespace of its argument, so it has to stay in
    // vorlane.
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, so text is complete before
    // the next line reads it.
    QDebug(&text) << result;
    *out << text.toStdString();
}
} // namespace vorlane

namespace {

// Encodes a small red picture in memory, giving the importer bytes that it can really read as an
// image.
QByteArray imageBytes(const char* format)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class ChartMediaImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"chart"_s);
        QDir().mkpath(chart);
        png = imageBytes("PNG");
    }
    QTemporaryDir dir;
    QString chart;
    // Written wherever an image must be accepted, because an import refuses an image file that it
    // cannot read.
    QByteArray png;
};

TEST_F(ChartMediaImportTest, ImportLeavesTheNewFileAsTheOnlyOneOfItsKindAndKeepsTheOthers)
{
    // The value "image" stands for the bytes of png in before and after, while other values are
    // file contents as written. In the second row Bg_Bak.jpg already takes bg_bak.jpg, ignoring
    // case, so bg.jpg becomes bg_bak_2.jpg and the older backup is left alone. In the third row
    // the source is both an existing image and the target: bg.png is backed up and is still there
    // afterwards, which makes two backups.
    const struct {
        const char* name;
        Files before;
        QString source; // relative to the test folder
        Files after; // chart folder contents
        int backups;
    } cases[] = {
        { "video over both videos", { { u"bg.mp4"_s, "old bg" }, { u"PV.MP4"_s, "old pv" } }, u"new.mp4"_s,
            { { u"pv.mp4"_s, "new video" }, { u"bg_bak.mp4"_s, "old bg" }, { u"PV_bak.MP4"_s, "old pv" } }, 2 },
        { "image suffix picks the name, taken backups counted on",
            { { u"bg.jpg"_s, "old jpg" }, { u"Bg_Bak.jpg"_s, "older" } }, u"Photo.JPEG"_s,
            { { u"bg.jpeg"_s, "image" }, { u"Bg_Bak.jpg"_s, "older" }, { u"bg_bak_2.jpg"_s, "old jpg" } }, 1 },
        { "the folder's own image over another", { { u"bg.jpg"_s, "old jpg" }, { u"bg.png"_s, "image" } },
            u"chart/bg.png"_s,
            { { u"bg.png"_s, "image" }, { u"bg_bak.jpg"_s, "old jpg" }, { u"bg_bak.png"_s, "image" } }, 2 },
    };
    for (const auto& c : cases) {
        // Clears what the previous row left, since its backups would shift the numbers in the next
        // names.
        QDir(chart).removeRecursively();
        QDir().mkpath(chart);
        putFile(dir.path(), u"new.mp4"_s, "new video");
        putFile(dir.path(), u"Photo.JPEG"_s, png);
        // The table is const, so the marker is replaced in a copy.
        Files before = c.before;
        for (auto it = before.begin(); it != before.end(); ++it) {
            if (it.value() == "image")
                it.value() = png;
            putFile(chart, it.key(), it.value());
        }
        const ChartMediaKind kind = c.source.endsWith(u".mp4"_s) ? ChartMediaKind::Video : ChartMediaKind::Image;
        const ChartMediaResult result = importMediaIntoChartFolder(dir.filePath(c.source), chart, kind);
        EXPECT_TRUE(result.ok) << c.name << ' ' << qPrintable(result.code);
        EXPECT_TRUE(result.changed) << c.name;
        EXPECT_EQ(result.backupPaths.size(), c.backups) << c.name;
        Files expected = c.after;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.value() == "image")
                it.value() = png;
        }
        // Comparing names and contents together catches an old file that was lost, altered or
        // given the wrong backup name, as well as a wrong new file.
        EXPECT_EQ(folderSnapshot(chart), expected) << c.name;
    }
}

TEST_F(ChartMediaImportTest, RefusalsTouchNothing)
{
    putFile(chart, u"pv.mp4"_s, "own video");
    putFile(chart, u"bg.png"_s, png);
    putFile(dir.path(), u"x.png"_s, "just text");
    putFile(dir.path(), u"clip.mov"_s, "a movie");
    const Files before = folderSnapshot(chart);
    // The row with the folder "nowhere" also has an unsupported source, but the folder's code is
    // expected, so that problem takes precedence. Importing the folder's own pv.mp4 succeeds with
    // an empty code and changes nothing. BG.png does not exist, only bg.png does: a source is not
    // looked up in another letter case.
    const struct {
        QString source;
        QString folder;
        ChartMediaKind kind;
        QString code;
    } cases[] = {
        { dir.filePath(u"x.png"_s), chart, ChartMediaKind::Image, u"unreadable_image"_s },
        { dir.filePath(u"missing.png"_s), chart, ChartMediaKind::Image, u"unreadable_image"_s },
        { dir.filePath(u"clip.mov"_s), chart, ChartMediaKind::Video, u"unsupported_source"_s },
        { dir.filePath(u"clip.mov"_s), dir.filePath(u"nowhere"_s), ChartMediaKind::Video,
            u"invalid_chart_directory"_s },
        { chart + u"/pv.mp4"_s, chart, ChartMediaKind::Video, QString() },
        { chart + u"/BG.png"_s, chart, ChartMediaKind::Image, u"unreadable_image"_s },
    };
    for (const auto& c : cases) {
        const ChartMediaResult result = importMediaIntoChartFolder(c.source, c.folder, c.kind);
        EXPECT_EQ(result.code, c.code) << c.source.toStdString();
        // An empty code and ok go together, whereas changed stays false even for the row that
        // succeeds.
        EXPECT_EQ(result.ok, c.code.isEmpty()) << c.source.toStdString();
        EXPECT_FALSE(result.changed) << c.source.toStdString();
    }
    // One comparison after the loop is enough, as none of the rows may change anything.
    EXPECT_EQ(folderSnapshot(chart), before);
}

TEST_F(ChartMediaImportTest, AFailureAtAnyStepPutsEveryFileBack)
{
    putFile(dir.path(), u"new.mp4"_s, "new video");
    putFile(chart, u"bg.mp4"_s, "old bg");
    putFile(chart, u"pv.mp4"_s, "old pv");
    const Files before = folderSnapshot(chart);
    // Matches a rename of whichever file comes first, so the import fails before an existing file
    // has left its place.
    const auto toTransaction
        = [](const QString&, const QString& to) { return to.contains(u".vorlane-media-transaction-"_s); };
    // Refuses the move of pv.mp4 alone. As this is the second move, bg.mp4 has already gone and
    // must be brought back.
    const auto secondFile = [](const QString& from, const QString& to) {
        return from.endsWith(u"/pv.mp4"_s) && to.contains(u".vorlane-media-transaction-"_s);
    };
    // Refuses the backup name of pv.mp4, so a backup already made of bg.mp4 has to be undone as
    // well.
    const auto toBackup = [](const QString&, const QString& to) { return to.endsWith(u"pv_bak.mp4"_s); };
    const struct {
        const char* name;
        std::function<bool(const QString&, const QString&)> failRename;
        WriterFault writerFault;
        QString code;
    } cases[] = {
        { "first move", toTransaction, WriterFault::None, u"move_to_transaction_failed"_s },
        { "second move", secondFile, WriterFault::None, u"move_to_transaction_failed"_s },
        { "copy open", nullptr, WriterFault::Open, u"copy_failed"_s },
        { "copy write", nullptr, WriterFault::Write, u"copy_failed"_s },
        { "copy commit", nullptr, WriterFault::Commit, u"copy_failed"_s },
        { "second backup", toBackup, WriterFault::None, u"backup_failed"_s },
    };
    for (const auto& c : cases) {
        // A new object for each row starts the count of attempts afresh and carries no fault over.
        FaultyFileOps faulty;
        // The copy rows hold nullptr, which makes an empty std::function that tests as false.
        // Their renames are left to the default behaviour.
        if (c.failRename)
            faulty.failRename = c.failRename;
        // The reference to c stays valid, since the row outlives faulty within this pass of the
        // loop. Rename rows give WriterFault::None here.
        faulty.writerFault = [&c](const QString&, int) { return c.writerFault; };
        const ChartMediaResult result
            = importMediaIntoChartFolder(dir.filePath(u"new.mp4"_s), chart, ChartMediaKind::Video, faulty.ops());
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        // The target path is filled in even though the import failed.
        EXPECT_EQ(result.targetPath, chart + u"/pv.mp4"_s) << c.name;
        if (c.code == u"copy_failed"_s) {
            EXPECT_EQ(result.messages.size(), 1) << c.name;
        }
        EXPECT_EQ(folderSnapshot(chart), before) << c.name;
        // A refused rename is tried again many times before the import gives up. With a single
        // attempt this count would stay far below 40.
        if (c.failRename) {
            EXPECT_GE(faulty.renameAttempts, 40) << c.name;
        }
    }
}

TEST_F(ChartMediaImportTest, ALinkAtTheTargetNameIsNeitherWrittenThroughNorLost)
{
    const QString outside = putFile(dir.path(), u"elsewhere/movie.mp4"_s, "someone's movie");
    // The name that the import wants to write is a link to a file outside the chart folder, so
    // opening it for writing would reach that file.
    QFile::link(outside, chart + u"/pv.mp4"_s);
    putFile(dir.path(), u"new.mp4"_s, "new video");
    const ChartMediaResult result
        = importMediaIntoChartFolder(dir.filePath(u"new.mp4"_s), chart, ChartMediaKind::Video);
    ASSERT_TRUE(result.ok) << ::testing::PrintToString(result);
    EXPECT_EQ(readFileBytes(outside), "someone's movie");
    EXPECT_EQ(readFileBytes(chart + u"/pv.mp4"_s), "new video");
    // The link itself was renamed to the backup name, not followed and not replaced by a copy of
    // the movie.
    EXPECT_TRUE(QFileInfo(chart + u"/pv_bak.mp4"_s).isSymLink());
}

TEST_F(ChartMediaImportTest, RemovingTheVideoMovesOnlyFilesOfTheChartFolder)
{
    putFile(chart, u"bg.mp4"_s, "bg");
    putFile(chart, u"Intro.mp4"_s, "intro");
    putFile(chart, u"sub/clip.mp4"_s, "clip");
    // This file is not created in the test: the call needs its path to find the chart folder.
    const QString chartFile = chart + u"/maidata.txt"_s;
    // The field is trimmed and matched in any letter case, so " intro.MP4 " moves Intro.mp4 along
    // with bg.mp4, making 2. The clip in sub lies below the chart folder and stays, which leaves
    // bg.mp4 as the 1. A path that leaves the folder and comes back still counts, and bg.mp4 named
    // in the field is moved once, not twice.
    const struct {
        QString field;
        int moved;
    } cases[] = {
        { u" intro.MP4 "_s, 2 },
        { u"sub/clip.mp4"_s, 1 },
        { u"../chart/Intro.mp4"_s, 2 },
        { u"bg.mp4"_s, 1 },
    };
    for (const auto& c : cases) {
        const Files before = folderSnapshot(chart);
        const ChartMediaResult result = removeChartVideoFiles(chartFile, c.field);
        ASSERT_TRUE(result.ok) << ::testing::PrintToString(result);
        EXPECT_EQ(result.backupPaths.size(), c.moved) << c.field.toStdString();
        for (const QString& backup : result.backupPaths)
            EXPECT_TRUE(QFileInfo(backup).fileName().contains(u"_bak"_s)) << backup.toStdString();
        // Nothing lost: the same bytes are all still there.
        QList<QByteArray> beforeBytes = before.values();
        QList<QByteArray> afterBytes = folderSnapshot(chart).values();
        // values() follows the order of the file names, and the renames changed those. Sorting
        // both lists compares the contents alone.
        std::sort(beforeBytes.begin(), beforeBytes.end());
        std::sort(afterBytes.begin(), afterBytes.end());
        EXPECT_EQ(afterBytes, beforeBytes);
        // Put things back for the next case.
        for (qsizetype i = 0; i < result.backupPaths.size(); ++i)
            QFile::remove(result.backupPaths.at(i));
        putFile(chart, u"bg.mp4"_s, "bg");
        putFile(chart, u"Intro.mp4"_s, "intro");
    }
    // The folder "empty" was never created, so the result is an invalid directory and not an empty
    // one.
    const ChartMediaResult none = removeChartVideoFiles(dir.filePath(u"empty/maidata.txt"_s), QString());
    EXPECT_EQ(none.code, u"invalid_chart_directory"_s);
    QDir(chart).removeRecursively();
    QDir().mkpath(chart);
    // An existing folder without videos is a success that changes nothing, unlike the missing
    // folder above.
    const ChartMediaResult nothing = removeChartVideoFiles(chartFile, QString());
    EXPECT_TRUE(nothing.ok);
    EXPECT_FALSE(nothing.changed);
    EXPECT_TRUE(nothing.backupPaths.isEmpty());
}

TEST_F(ChartMediaImportTest, FailedVideoRemovalPutsMovedFilesBack)
{
    putFile(chart, u"bg.mp4"_s, "bg");
    putFile(chart, u"pv.mp4"_s, "pv");
    const Files before = folderSnapshot(chart);
    FaultyFileOps faulty;
    // bg.mp4 can still be renamed while pv.mp4 cannot, so a move already made has to be reversed.
    faulty.failRename = [](const QString& from, const QString&) { return from.endsWith(u"/pv.mp4"_s); };
    const ChartMediaResult result = removeChartVideoFiles(chart + u"/maidata.txt"_s, QString(), faulty.ops());
    EXPECT_EQ(result.code, u"backup_failed"_s);
    // After the files are back in place no backup exists, so none may be listed.
    EXPECT_TRUE(result.backupPaths.isEmpty());
    EXPECT_EQ(folderSnapshot(chart), before);
}

TEST(ChartBackupPathsTest, BackupNamesCountOnWhileTaken)
{
    QTemporaryDir dir;
    // A fixed time makes the name predictable: 2 January 2025, 03:04:05.678 becomes
    // 20250102_030405_678.
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    const QString pv = dir.filePath(u"pv.mp4"_s);
    EXPECT_EQ(timestampedBackupPath(pv, when), dir.filePath(u"pv_20250102_030405_678_bak.mp4"_s));
    putFile(dir.path(), u"pv_20250102_030405_678_bak.mp4"_s);
    EXPECT_EQ(timestampedBackupPath(pv, when), dir.filePath(u"pv_20250102_030405_678_bak_2.mp4"_s));
    EXPECT_EQ(nextFreeBackupPath(pv), dir.filePath(u"pv_bak.mp4"_s));
    // A name that differs only in case counts as taken, so the plain pv_bak.mp4 is skipped.
    putFile(dir.path(), u"PV_BAK.mp4"_s);
    EXPECT_EQ(nextFreeBackupPath(pv), dir.filePath(u"pv_bak_2.mp4"_s));
    // The target of this link does not exist, and QFileInfo::exists reports false for such a link.
    // The name must still count as taken, which moves the answer on to 3.
    QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"pv_bak_2.mp4"_s));
    EXPECT_EQ(nextFreeBackupPath(pv), dir.filePath(u"pv_bak_3.mp4"_s));
    // Without a suffix, "_bak" goes at the very end.
    EXPECT_EQ(nextFreeBackupPath(dir.filePath(u"track"_s)), dir.filePath(u"track_bak"_s));

    // A name with placeholders of its own keeps them in every numbered name.
    const QString percent = dir.filePath(u"100%2.mp4"_s);
    putFile(dir.path(), u"100%2_bak.mp4"_s);
    // Putting the name into a pattern first and the number in with a later arg would also replace
    // the %2 of the name, turning "100%2" into "1002".
    EXPECT_EQ(nextFreeBackupPath(percent), dir.filePath(u"100%2_bak_2.mp4"_s));
    putFile(dir.path(), u"100%2_20250102_030405_678_bak.mp4"_s);
    EXPECT_EQ(timestampedBackupPath(percent, when), dir.filePath(u"100%2_20250102_030405_678_bak_2.mp4"_s));
}

TEST(ChartMediaNamesTest, TargetNamesAndSources)
{
    // The folder part is dropped and the suffix is put in lower case for the image name.
    EXPECT_EQ(chartMediaTargetName(u"a/Photo.JPEG"_s, ChartMediaKind::Image), u"bg.jpeg"_s);
    EXPECT_EQ(chartMediaTargetName(u"a/x.gif"_s, ChartMediaKind::Image), QString());
    // A video target is pv.mp4 whatever the source suffix. Naming a target does not mean that the
    // source is supported, since importing a .mov is refused.
    EXPECT_EQ(chartMediaTargetName(u"a/x.mov"_s, ChartMediaKind::Video), u"pv.mp4"_s);
    // With no chart path the bare target name is returned.
    EXPECT_EQ(chartMediaTargetPath(QString(), u"x.png"_s, ChartMediaKind::Image), u"bg.png"_s);
    // An unsupported image type gives an empty path, not the chart folder with nothing after it.
    EXPECT_EQ(chartMediaTargetPath(u"/c/maidata.txt"_s, u"x.gif"_s, ChartMediaKind::Image), QString());
    EXPECT_EQ(chartMediaTargetPath(u"/c/maidata.txt"_s, u"x.png"_s, ChartMediaKind::Image), u"/c/bg.png"_s);
}

} // namespace
