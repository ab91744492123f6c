/*
 * Checks name lookup, file identity and the inside-the-folder test against real files in a
 * temporary folder. The fixture builds a new tree for each test, holding mixed-case names, a
 * hidden file, a folder named like an image, and a link that leads out of the chart folder. The
 * expectations rely on a file system that keeps names differing only in letter case apart and that
 * supports symbolic links.
 */
#include "app/services/workspace/ChartFileLookup.h"

#include "WorkspaceTestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::test::putFile;

namespace {

class ChartFileLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"chart"_s);
        putFile(chart, u"BG.JPG"_s);
        putFile(chart, u"Track.Mp3"_s);
        putFile(chart, u".pv.mp4"_s);
        QDir(chart).mkpath(u"bg.png"_s); // a folder, not a file
        putFile(dir.path(), u"outside.mp4"_s);
        QFile::link(dir.filePath(u"outside.mp4"_s), QDir(chart).filePath(u"link.mp4"_s));
        putFile(chart, u"sub/clip.mp4"_s);
    }
    // Owns the whole tree, including outside.mp4 beside the chart folder, and deletes it with the
    // test object.
    QTemporaryDir dir;
    QString chart;
};

TEST_F(ChartFileLookupTest, FindsChartFilesInAnyLetterCaseButOnlyRegularVisibleFiles)
{
    const struct {
        QString wanted;
        QString expectedName; // empty: no match
    } cases[] = {
        { u"bg.jpg"_s, u"BG.JPG"_s },
        { u"TRACK.MP3"_s, u"Track.Mp3"_s },
        { u"track.mp3"_s, u"Track.Mp3"_s },
        { u".pv.mp4"_s, QString() }, // hidden
        { u"bg.png"_s, QString() }, // folder
        { u"link.mp4"_s, QString() }, // symbolic link
        { u"bg.jpeg"_s, QString() },
        { QString(), QString() },
    };
    for (const auto& c : cases) {
        // The added "/./" shows that the folder path is cleaned: the result is expected as the
        // plain chart path, a slash and the name as spelled on disk.
        const QString found = findFolderEntryIgnoringCase(chart + u"/./"_s, c.wanted);
        const QString expected = c.expectedName.isEmpty() ? QString() : chart + u"/"_s + c.expectedName;
        EXPECT_EQ(found, expected) << c.wanted.toStdString();
    }
    EXPECT_TRUE(findFolderEntryIgnoringCase(QString(), u"bg.jpg"_s).isEmpty());
}

TEST_F(ChartFileLookupTest, SameFileFollowsTheDiskNotTheSpelling)
{
    // BG.JPG exists already, so this creates a second file. Where case is ignored, both names
    // would mean one file and the checks below would fail.
    putFile(chart, u"bg.jpg"_s, "another file");
    const QString upper = chart + u"/BG.JPG"_s;
    const QString lower = chart + u"/bg.jpg"_s;
    // Two files whose names differ only by case are different files here.
    EXPECT_FALSE(isSameFile(upper, lower));
    EXPECT_TRUE(isDifferentFile(upper, lower));
    // A spelling that names no file resolves to the file of that name in another case.
    EXPECT_TRUE(isSameFile(chart + u"/track.MP3"_s, chart + u"/Track.Mp3"_s));
    // The step into sub and back is resolved before comparing.
    EXPECT_TRUE(isSameFile(chart + u"/sub/../Track.Mp3"_s, chart + u"/Track.Mp3"_s));
    // A link counts as the same file as its target here, although the lookup by name passes over
    // links.
    EXPECT_TRUE(isSameFile(chart + u"/link.mp4"_s, dir.filePath(u"outside.mp4"_s)));
    EXPECT_FALSE(isSameFile(QString(), upper));
    EXPECT_EQ(resolveOnDiskPath(chart + u"/TRACK.mp3"_s), chart + u"/Track.Mp3"_s);
    // No file of that name exists in any case, so the path comes back cleaned but otherwise as
    // spelled.
    EXPECT_EQ(resolveOnDiskPath(chart + u"/sub/../none.mp4"_s), chart + u"/none.mp4"_s);
}

TEST_F(ChartFileLookupTest, OnlyFilesReallyInsideTheChartFolderPass)
{
    // Relative paths are taken from the chart folder and absolute ones as they stand. What counts
    // is where the file really lies: link.mp4 has a name inside but leads outside, so it fails.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        { u"Track.Mp3"_s, true },
        { u"sub/clip.mp4"_s, true },
        { u"sub/../Track.Mp3"_s, true },
        { u"../outside.mp4"_s, false },
        { u"link.mp4"_s, false }, // a link inside that points outside
        { dir.filePath(u"outside.mp4"_s), false },
        { chart + u"/BG.JPG"_s, true },
        { u"bg.png"_s, false }, // a folder
        { u"missing.mp4"_s, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(!canonicalFileInsideFolder(chart, c.path).isEmpty(), c.inside) << c.path.toStdString();
    // A sibling folder whose name starts like the chart folder's is outside.
    putFile(dir.path(), u"chart2/x.mp4"_s);
    // Comparing plain text would let this through, because the path of chart2 begins with the path
    // of chart. The match has to end at a folder separator.
    EXPECT_TRUE(canonicalFileInsideFolder(chart, u"../chart2/x.mp4"_s).isEmpty());
}

} // namespace
