/*
 * Checks reading a file ahead under a byte budget, and the two tasks that prepare media and sound
 * for the preview. The read returns how many bytes it took, so the tests can judge it without
 * looking at the system's cache. The tasks are called directly, and their results carry the
 * generation and chart path they were given, which lets a caller match a result to its request.
 */
#include "app/runtime/playback/PreviewDataWarmup.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorlane::runtime;

TEST(FileCacheWarmup, BudgetDecidesHowMuchIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("track.mp3"));
    vorlane::test::writeFileBytes(path, QByteArray(300000, 'a'));

    struct Case {
        qint64 budget;
        qint64 expected;
    };
    // Zero reads nothing and a negative budget means no limit. Otherwise the result is the smaller
    // of budget and file size: 100 gives exactly 100, while 400000 gives the 300000 bytes the file
    // has.
    const Case cases[]
        = { { 0, 0 }, { -1, 300000 }, { 262144, 262144 }, { 100, 100 }, { 65536, 65536 }, { 400000, 300000 } };
    for (const Case& c : cases)
        EXPECT_EQ(warmFileCache(path, c.budget), c.expected) << c.budget;
    EXPECT_EQ(warmFileCache(QString(), -1), 0);
    EXPECT_EQ(warmFileCache(dir.filePath(QStringLiteral("missing")), -1), 0);
}

TEST(FileCacheWarmup, NeverReadsSpecialFilesOrLinksToThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A FIFO without a writer would block a plain open for reading forever.
    const QString fifo = dir.filePath(QStringLiteral("bg.mp4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Returning at all is half of the check, since a blocking open would hang the test here.
    EXPECT_EQ(warmFileCache(fifo, -1), 0);

    // /dev/zero would never end; a link to it must not be followed into a read.
    const QString link = dir.filePath(QStringLiteral("answer.wav"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
    EXPECT_EQ(warmFileCache(link, -1), 0);
    // A folder is no regular file either and counts as nothing read.
    EXPECT_EQ(warmFileCache(dir.path(), -1), 0);

    // A link to a regular file is fine.
    const QString real = dir.filePath(QStringLiteral("real.png"));
    vorlane::test::writeFileBytes(real, QByteArray(10, 'b'));
    const QString realLink = dir.filePath(QStringLiteral("bg.png"));
    ASSERT_TRUE(QFile::link(real, realLink));
    EXPECT_EQ(warmFileCache(realLink, -1), 10);
}

TEST(PreviewWarmupTasks, MediaTaskPrefersTheOverrideAndFallsBackToTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chart = dir.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, "&title=x\n");
    vorlane::test::writeFileBytes(dir.filePath(QStringLiteral("bg.png")), "png");
    vorlane::test::writeFileBytes(dir.filePath(QStringLiteral("movie.mp4")), "mp4");

    // bg.png is there as well, so this result shows that the override wins over the folder's own
    // background.
    MediaWarmupResult result = runMediaWarmup(5, chart, QStringLiteral("movie.mp4"));
    EXPECT_EQ(result.generation, 5u);
    EXPECT_EQ(result.chartPath, chart);
    EXPECT_TRUE(result.mediaPath.endsWith(QStringLiteral("/movie.mp4")));

    // An override that does not exist is no error; the search goes on to bg.png.
    result = runMediaWarmup(6, chart, QStringLiteral("missing.mp4"));
    EXPECT_TRUE(result.mediaPath.endsWith(QStringLiteral("/bg.png")));
    result = runMediaWarmup(7, QString(), QString());
    EXPECT_TRUE(result.mediaPath.isEmpty());
}

TEST(PreviewWarmupTasks, SoundTaskReportsItsInputsWithoutATrack)
{
    // The chart path is only handed through: no such file is created, and the empty track path is
    // accepted.
    const SfxWarmupResult result = runSfxWarmup(3, QStringLiteral("/c/maidata.txt"), QString());
    EXPECT_EQ(result.generation, 3u);
    EXPECT_EQ(result.chartPath, QStringLiteral("/c/maidata.txt"));
    EXPECT_TRUE(result.trackPath.isEmpty());
    EXPECT_EQ(warmupSoundIds().size(), 12);
    EXPECT_EQ(warmupSoundIds().constFirst(), QStringLiteral("answer"));
}
