/*
 * Checks which background file an export picks, which file names count as images or backgrounds,
 * and what a size budget failure reports. The fixture builds small chart folders in a temporary
 * directory; since the files hold a single byte, the choices rest on names, existence and file
 * type, not on media content. The size budget test follows one failure from its input figures to
 * both the returned result and the export log.
 */
#include "export/video_export/ExportMediaFiles.h"
#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/VideoExportTask.h"

#include "ExportTestLogs.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "common/Logging.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::video_export;

namespace {

class ExportMediaFilesTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test writes to paths built
    // from an invalid folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Returns the full path so that a test can compare it with the resolver's answer. Subfolders
    // such as "own" are not made here; test::writeFileBytes has to create them.
    QString touch(const QString& relative)
    {
        const QString path = m_dir.filePath(relative);
        test::writeFileBytes(path, QByteArrayLiteral("x"));
        return path;
    }
    QString chart(const QString& folder) { return touch(folder + QStringLiteral("/maidata.txt")); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExportMediaFilesTest, StageMediaPrefersTheChartsOwnBackground)
{
    // The folder's own background wins over any given path, whatever its letter case.
    const QString own = chart(QStringLiteral("own"));
    const QString ownVideo = touch(QStringLiteral("own/BG.MP4"));
    touch(QStringLiteral("own/bg.png"));
    const QString elsewhere = touch(QStringLiteral("elsewhere/picture.jpg"));
    // The last argument says whether a video may be used. With it, BG.MP4 goes before bg.png;
    // without it, the same folder yields the still image. The picture given from elsewhere loses
    // both times.
    EXPECT_EQ(resolveExportBackgroundMedia(own, elsewhere, true), ownVideo);
    EXPECT_EQ(resolveExportBackgroundMedia(own, elsewhere, false), m_dir.filePath(QStringLiteral("own/bg.png")));

    // Without one, the cleaned given path when it is a supported background file.
    const QString bare = chart(QStringLiteral("bare"));
    const QString track = touch(QStringLiteral("bare/Track.MP3"));
    const QString video = touch(QStringLiteral("bare/movie.mp4"));
    const QString still = touch(QStringLiteral("bare/Cover.JPEG"));
    touch(QStringLiteral("bare/notes.txt"));
    // Nothing creates the folder "sub", so the path must be shortened as text,
    // "bare/./sub/../Cover.JPEG" to "bare/Cover.JPEG", and the cleaned form is what comes back.
    const QString dotted = m_dir.path() + QStringLiteral("/bare/./sub/../Cover.JPEG");
    EXPECT_EQ(resolveExportBackgroundMedia(bare, dotted, true), still);
    EXPECT_EQ(resolveExportBackgroundMedia(bare, video, true), video);
    // A supported video is still refused when videos are not allowed, and refusal is an empty
    // string rather than a fallback to Cover.JPEG in the same folder.
    EXPECT_EQ(resolveExportBackgroundMedia(bare, video, false), QString());
    EXPECT_EQ(resolveExportBackgroundMedia(bare, m_dir.filePath(QStringLiteral("bare/notes.txt")), true), QString());
    EXPECT_EQ(resolveExportBackgroundMedia(bare, m_dir.filePath(QStringLiteral("bare/absent.png")), true), QString());
    EXPECT_EQ(resolveExportBackgroundMedia(bare, QString(), true), QString());

    // The track named in another letter case is refused; a longer name that only
    // begins like it is not the track.
    const QString mp4Track = chart(QStringLiteral("mp4track"));
    touch(QStringLiteral("mp4track/track.mp3"));
    // The name begins like the track "track.mp3" but ends in ".mp4", so a comparison by prefix
    // instead of the whole name would wrongly refuse it.
    const QString trackAsVideo = touch(QStringLiteral("mp4track/TRACK.mp3.mp4"));
    EXPECT_EQ(resolveExportBackgroundMedia(mp4Track, trackAsVideo, true), trackAsVideo);
    EXPECT_EQ(
        resolveExportBackgroundMedia(mp4Track, m_dir.filePath(QStringLiteral("mp4track/TRACK.MP3")), true), QString());
    EXPECT_EQ(resolveExportBackgroundMedia(bare, track, true), QString());
    EXPECT_EQ(resolveExportBackgroundMedia(bare, m_dir.filePath(QStringLiteral("bare/track.mp3")), true), QString());

    // No chart path: only the given file counts.
    EXPECT_EQ(resolveExportBackgroundMedia(QString(), still, true), still);
    EXPECT_EQ(
        resolveExportBackgroundMedia(QString(), m_dir.filePath(QStringLiteral("bare/notes.txt")), true), QString());
}

TEST_F(ExportMediaFilesTest, SupportedBackgroundAndStillImageFiles)
{
    const QString png = touch(QStringLiteral("a.b.PNG"));
    const QString mp4 = touch(QStringLiteral("clip.Mp4"));
    const QString gif = touch(QStringLiteral("anim.gif"));
    // This is a directory with an image extension: the name alone would pass, so the check must
    // also ask for a regular file.
    QDir().mkpath(m_dir.filePath(QStringLiteral("folder.jpg")));
    EXPECT_TRUE(media::isSupportedBackgroundFile(png, false));
    EXPECT_FALSE(media::isSupportedBackgroundFile(mp4, false));
    EXPECT_TRUE(media::isSupportedBackgroundFile(mp4, true));
    EXPECT_FALSE(media::isSupportedBackgroundFile(gif, true));
    EXPECT_FALSE(media::isSupportedBackgroundFile(m_dir.filePath(QStringLiteral("folder.jpg")), true));
    EXPECT_FALSE(media::isSupportedBackgroundFile(m_dir.filePath(QStringLiteral("missing.jpg")), true));
    EXPECT_FALSE(media::isSupportedBackgroundFile(QString(), true));

    // These paths need not exist, because only the text is judged. The extension after the last
    // dot of the file name decides: "cover.jpg.mp4" is no image, "jpg" has no extension, and the
    // dot in "/dir.png/file" belongs to a folder.
    const std::pair<const char*, bool> stills[] = { { "Cover.JPG", true }, { "/a/b/c.jpeg", true }, { "x.webp", true },
        { "x.BMP", true }, { "y.png", true }, { "cover.jpg.mp4", false }, { "jpg", false }, { "/dir.png/file", false },
        { "", false }, { "trailing.", false } };
    for (const auto& [path, expected] : stills)
        EXPECT_EQ(isStillImageFile(QString::fromUtf8(path)), expected) << path;

    // Null input stays empty instead of turning into the current folder ".".
    EXPECT_EQ(cleanPathOrEmpty(QString()), QString());
    EXPECT_EQ(cleanPathOrEmpty(QStringLiteral("/a/./b//c/../d/")), QStringLiteral("/a/b/d"));
}

TEST_F(ExportMediaFilesTest, SizeBudgetFailureNamesTheFiguresAndTheLogs)
{
    test::ExportLogTails logs;
    VideoExportTask task;
    task.sizeLimitMb = 50;
    ExportRatePlanInput input;
    // Four decimals make the rounding visible: 123.4567 is reported as 123.457.
    input.seconds = 123.4567;
    input.audioKbps = 192;
    VideoExportResult before;
    // Filled beforehand to show that the failure replaces earlier details instead of adding to
    // them.
    before.details = QStringLiteral("ignored");
    const VideoExportResult failed = failSizeBudget(before, task, input);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.error, QStringLiteral("The size limit cannot hold the audio of this export."));
    EXPECT_EQ(failed.details,
        QStringLiteral("sizeLimitMb=50 seconds=123.457 audioKbps=192\nExport log: %1\nError log: %2")
            .arg(logging::exportLogPath(), logging::fatalLogPath()));
    // The result keeps the line break before the log paths, while the quiet log folds it to a
    // blank. This expectation therefore needs exportDebugOutput to be off.
    EXPECT_EQ(logs.exportLog.lines(QStringLiteral("[export/fail_size_budget]")),
        QStringList {
            QStringLiteral("[export/fail_size_budget] sizeLimitMb=50 seconds=123.457 audioKbps=192 Export log: %1 "
                           "Error log: %2")
                .arg(logging::exportLogPath(), logging::fatalLogPath()) });
}
