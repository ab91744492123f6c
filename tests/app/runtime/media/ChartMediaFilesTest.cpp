// Which file is a chart's track, background and background video.

#include "app/runtime/document/ChartFolderFiles.h"

#include "MediaTestFiles.h"
#include "support/LogTail.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;

namespace {

// Checks how a chart's configured or default media names turn into paths, on real files in a
// temporary directory. Each test starts with a song folder that holds only the chart file and then
// adds files step by step, so the expected answers depend on the order of the lines: a file added
// later can win over an earlier one. Backgrounds may lie outside the song folder, while a video
// that is to be rewritten may not.
class ChartMediaFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = root.filePath(u"song"_s);
        chart = folder + u"/maidata.txt"_s;
        // Nothing creates the song folder before this, so writeFile has to make missing parent
        // folders. The sub and shared folders further down rely on that too.
        writeFile(chart, "&title=x\n");
    }
    QString file(const QString& name) const { return QDir::cleanPath(folder + u'/' + name); }
    void touch(const QString& name) { writeFile(file(name), "data"); }

    // Lies one level above the song folder, so that tests can place files outside the chart's
    // folder and still have them removed at the end.
    QTemporaryDir root;
    QString folder;
    QString chart;
};

TEST_F(ChartMediaFiles, BackgroundResolutionTable)
{
    using vorlane::media::resolveChartBackgroundPath;
    // Without a chart path there is no folder to start from, so even a configured name gives
    // nothing.
    EXPECT_TRUE(resolveChartBackgroundPath(QString(), u"bg.png"_s).isEmpty());
    EXPECT_TRUE(resolveChartBackgroundPath(chart, QString()).isEmpty()) << "no configured name and no default file";

    touch(u"movie.MP4"_s);
    touch(u"clip.webm"_s);
    touch(u"bg.jpg"_s);
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"movie.MP4"_s), file(u"movie.MP4"_s));
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"clip.webm"_s), file(u"bg.jpg"_s)) << "unsupported kind falls back";
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"missing.png"_s), file(u"bg.jpg"_s));
    QDir(folder).mkdir(u"folder.png"_s);
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"folder.png"_s), file(u"bg.jpg"_s)) << "a folder is not a file";

    touch(u"bg.png"_s);
    // bg.jpg is present as well and is the fallback, so an untrimmed name would give bg.jpg here
    // and the test would notice.
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"  bg.png  "_s), file(u"bg.png"_s)) << "trimmed";
    writeFile(root.filePath(u"shared/bg.mp4"_s), "v");
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"../shared/bg.mp4"_s), root.filePath(u"shared/bg.mp4"_s));
    EXPECT_EQ(resolveChartBackgroundPath(chart, root.filePath(u"shared/./bg.mp4"_s)), root.filePath(u"shared/bg.mp4"_s))
        << "absolute, cleaned";

    // Opening a FIFO for reading can block until someone writes to it, so existence alone is not
    // enough for a match.
    makeFifo(file(u"fifo.png"_s));
    EXPECT_EQ(resolveChartBackgroundPath(chart, u"fifo.png"_s), file(u"bg.jpg"_s)) << "a FIFO is not a regular file";

    touch(u"pv.mp4"_s);
    EXPECT_EQ(resolveChartBackgroundPath(chart, QString()), file(u"pv.mp4"_s)) << "pv.mp4 over bg.png";
    touch(u"bg.mp4"_s);
    // Together with the checks above this fixes the default order: bg.mp4, pv.mp4, bg.jpg, bg.png.
    EXPECT_EQ(resolveChartBackgroundPath(chart, QString()), file(u"bg.mp4"_s)) << "bg.mp4 over pv.mp4";
}

TEST_F(ChartMediaFiles, SuffixAndKindChecks)
{
    using vorlane::media::hasMp4Suffix;
    using vorlane::media::isSupportedBackgroundFile;
    EXPECT_TRUE(hasMp4Suffix(u"a/b/c.Mp4"_s));
    // Only the last suffix counts, in any letter case.
    EXPECT_FALSE(hasMp4Suffix(u"c.mp4.bak"_s));
    EXPECT_FALSE(hasMp4Suffix(u"noDot"_s));
    EXPECT_FALSE(hasMp4Suffix(QString()));

    touch(u"bg.mp4"_s);
    touch(u"bg.JPEG"_s);
    // The second argument says whether an mp4 is accepted; pictures pass either way, but the file
    // must exist.
    EXPECT_FALSE(isSupportedBackgroundFile(file(u"bg.mp4"_s), false));
    EXPECT_TRUE(isSupportedBackgroundFile(file(u"bg.mp4"_s), true));
    EXPECT_TRUE(isSupportedBackgroundFile(file(u"bg.JPEG"_s), false));
    EXPECT_FALSE(isSupportedBackgroundFile(file(u"none.png"_s), true));
    EXPECT_FALSE(isSupportedBackgroundFile(QString(), true));
}

TEST_F(ChartMediaFiles, VideoForRewritingStaysInsideTheChartFolder)
{
    using vorlane::media::resolveChartVideoPath;
    EXPECT_TRUE(resolveChartVideoPath(chart, QString()).isEmpty());
    touch(u"bg.jpg"_s);
    EXPECT_TRUE(resolveChartVideoPath(chart, u"bg.jpg"_s).isEmpty()) << "a picture is never a video";

    touch(u"pv.mp4"_s);
    EXPECT_EQ(resolveChartVideoPath(chart, QString()), file(u"pv.mp4"_s));
    touch(u"bg.mp4"_s);
    // Both videos are present now, and bg.mp4 is taken before pv.mp4.
    EXPECT_EQ(resolveChartVideoPath(chart, u"bg.jpg"_s), file(u"bg.mp4"_s)) << "a configured picture falls back";
    touch(u"sub/movie.MP4"_s);
    EXPECT_EQ(resolveChartVideoPath(chart, u" sub/movie.MP4 "_s), file(u"sub/movie.MP4"_s));

    const QString outside = root.filePath(u"outside.mp4"_s);
    writeFile(outside, "private");
    // The link's own path is inside the song folder, so comparing path text would accept it. Its
    // target has to be looked at.
    makeLink(outside, file(u"linked.mp4"_s));
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    EXPECT_EQ(resolveChartVideoPath(chart, u"../outside.mp4"_s), file(u"bg.mp4"_s));
    EXPECT_EQ(resolveChartVideoPath(chart, outside), file(u"bg.mp4"_s)) << "absolute mp4 elsewhere refused";
    EXPECT_EQ(resolveChartVideoPath(chart, u"linked.mp4"_s), file(u"bg.mp4"_s)) << "a link leaving the folder";
    EXPECT_EQ(resolveChartVideoPath(chart, outside), file(u"bg.mp4"_s));
    const QStringList refused = log.lines(u"video_refused"_s);
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
    // Four calls were refused but three lines are expected: the last call repeats an earlier path
    // and adds none.
    EXPECT_EQ(refused.size(), 3) << refused.join(u'\n').toStdString();
}

TEST_F(ChartMediaFiles, LookupsBesideTheChartFile)
{
    using vorlane::runtime::findChartBackgroundFileBeside;
    using vorlane::runtime::findChartTrackFileBeside;
    EXPECT_TRUE(findChartTrackFileBeside(QString()).isEmpty());
    EXPECT_TRUE(findChartTrackFileBeside(chart).isEmpty());
    makeFifo(file(u"track.mp3"_s));
    EXPECT_TRUE(findChartTrackFileBeside(chart).isEmpty()) << "a FIFO named track.mp3 is no track";
    touch(u"track.ogg"_s);
    touch(u"Track.FLAC"_s);
    // The name matches in any letter case and comes back as spelled on disk. FLAC is taken before
    // ogg, and the FIFO named track.mp3 is passed over without ending the search.
    EXPECT_EQ(findChartTrackFileBeside(chart), file(u"Track.FLAC"_s));

    touch(u"bg.png"_s);
    touch(u"pv.mp4"_s);
    // With false, the video is left out even though pv.mp4 is there.
    EXPECT_EQ(findChartBackgroundFileBeside(chart, false), file(u"bg.png"_s));
    EXPECT_EQ(findChartBackgroundFileBeside(chart, true), file(u"pv.mp4"_s));
    // The target is a regular file in the same folder, so the link is skipped for being a link,
    // not for where it leads.
    makeLink(file(u"pv.mp4"_s), file(u"bg.mp4"_s));
    EXPECT_EQ(findChartBackgroundFileBeside(chart, true), file(u"pv.mp4"_s)) << "links are not chart files";
    EXPECT_TRUE(findChartBackgroundFileBeside(QString(), true).isEmpty());
}

} // namespace
