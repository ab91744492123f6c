/*
 * Runs qav::isChartVideoFile over files prepared from one short mp4 clip, a Matroska clip and
 * several things that are not videos. Each row checks both the answer and the time it took,
 * because a wrong way of opening a special file would show as a wait and not as a wrong answer.
 */
#include "TestClips.h"

#include "platform/mediakit/QAVChartVideoProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vorlane::testclips;

namespace {

// The two clips differ by name alone, so the suffix decides the container that is written.
ClipRecipe clipIn(const QString& name)
{
    ClipRecipe recipe;
    recipe.name = name;
    recipe.codec = QStringLiteral("mpeg4");
    recipe.seconds = 0.5;
    return recipe;
}

// The probe takes a file for a video exactly when the stage player's demuxers
// read a video stream from it, and never waits on a file that is not regular.
TEST(QAVChartVideoProbeTest, OnlyRegularFilesOfThePlayersContainersWithAVideoStreamAreVideos)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString video = clip(clipIn(QStringLiteral("probe.mp4")));
    const QString otherContainer = clip(clipIn(QStringLiteral("probe.mkv")));
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(otherContainer.isEmpty());
    QFile videoFile(video);
    ASSERT_TRUE(videoFile.open(QIODevice::ReadOnly));
    const QByteArray videoBytes = videoFile.readAll();
    // Returns the path so that a table row can create its own file. The QFile closes on return,
    // which flushes the bytes before the probe reads them.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp4"));
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The probe has to find out the file type without such an open.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(video, dir.filePath(QStringLiteral("link.mp4")));

    const struct {
        const char* what;
        QString path;
        bool video;
    } cases[] = {
        { "an mp4 video", video, true },
        { "a link to it", dir.filePath(QStringLiteral("link.mp4")), true },
        { "the same bytes under another name", write(QStringLiteral("clip.bin"), videoBytes), true },
        { "a Matroska video", otherContainer, false },
        { "half of the mp4", write(QStringLiteral("cut.mp4"), videoBytes.left(videoBytes.size() / 2)), false },
        { "text", write(QStringLiteral("text.mp4"), "this is not a video\n"), false },
        { "a playlist naming the video", write(QStringLiteral("list.mp4"), "#EXTM3U\n#EXTINF:1,\n" + video.toUtf8() + "\n"),
            false },
        { "an empty file", write(QStringLiteral("empty.mp4"), QByteArray()), false },
        { "a FIFO", fifo, false },
        { "a device", QStringLiteral("/dev/zero"), false },
        { "a folder", dir.path(), false },
        { "a missing file", dir.filePath(QStringLiteral("none.mp4")), false },
        { "no path", QString(), false },
    };
    // The content decides, not the name: the mp4 bytes pass as clip.bin, while text named .mp4
    // does not. The playlist names a real video but must not be followed to it.
    for (const auto& c : cases) {
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(qav::isChartVideoFile(c.path), c.video) << c.what;
        // The limit is generous, as it separates an answer from a wait and does not measure speed.
        // A probe that never returned would hang here instead of failing.
        EXPECT_LT(elapsed.elapsed(), 5000) << c.what << " is answered without waiting";
    }
}

} // namespace
