// The GIF export end to end: the built-in skin drawn by Mesa's llvmpipe on a
// private X screen, Debian's ffmpeg for the three runs and ffprobe to check.
#include "export/video_export/gif/GifExport.h"

#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/ExportTempDirs.h"
#include "export/video_export/FfmpegLocation.h"
#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <csignal>

Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

class GifExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    void SetUp() override
    {
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        // What the export page would hand over for a 1080p video.
        task.outputPath = dir.filePath(u"clip.gif"_s);
        task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        task.notes = SimaiParser::parseForTimeline(u"(120){4}1,3,5,7,2,4,6,8,E"_s).notes;
        task.outputWidth = 1920;
        task.outputHeight = 1080;
        task.fps = 60;
        task.startSeconds = 0.0;
        task.durationSeconds = 2.0;
        task.intro.enabled = true;
    }
    // A 4 s background clip beside the chart.
    QString backgroundClip()
    {
        const QString file = dir.filePath(u"bg.mp4"_s);
        QString error;
        EXPECT_TRUE(test::runFfmpeg({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=320x180:r=24:d=4"_s, u"-c:v"_s,
                                        u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-pix_fmt"_s, u"yuv420p"_s, file },
            &error))
            << error.toStdString();
        return file;
    }
    int countedFrames(const QString& file)
    {
        QProcess ffprobe;
        ffprobe.start(resolveFfprobeExecutable(ffmpegExecutablePath()),
            { u"-v"_s, u"error"_s, u"-count_frames"_s, u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s,
                u"stream=nb_read_frames,width,height"_s, u"-of"_s, u"default=nw=1"_s, file });
        EXPECT_TRUE(ffprobe.waitForFinished(30000));
        const QString out = QString::fromUtf8(ffprobe.readAllStandardOutput());
        EXPECT_TRUE(out.contains(u"width=480"_s) && out.contains(u"height=270"_s)) << out.toStdString();
        return out.section(u"nb_read_frames="_s, 1).trimmed().toInt();
    }
    QString script(const QString& name, const QByteArray& body)
    {
        const QString file = dir.filePath(name);
        test::writeFileBytes(file, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }

    QTemporaryDir dir;
    VideoExportTask task;
};

// The delay of the last frame in hundredths of a second: the last graphic control extension.
int lastFrameDelay(const QByteArray& gif)
{
    const qsizetype at = gif.lastIndexOf(QByteArray("\x21\xF9\x04", 3));
    if (at < 0 || at + 6 > gif.size())
        return -1;
    return uchar(gif[at + 4]) | (uchar(gif[at + 5]) << 8);
}

} // namespace

TEST_F(GifExportTest, AVideoTaskBecomesALoopingClip)
{
    task.mediaPath = backgroundClip();
    QStringList stages;
    const VideoExportResult result = exportGifTask(task, [&](int value, const QString& text) {
        const QString stage = u"%1 %2"_s.arg(value).arg(text);
        if (stages.isEmpty() || stages.last() != stage)
            stages << stage;
        return false;
    });
    ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
    EXPECT_EQ(result.error, u"ok"_s);
    EXPECT_EQ(countedFrames(task.outputPath), 48);
    const QByteArray gif = test::readFileBytes(task.outputPath);
    const qsizetype loop = gif.indexOf("NETSCAPE2.0");
    ASSERT_GE(loop, 0);
    EXPECT_EQ(gif.mid(loop + 11, 4), QByteArray("\x03\x01\x00\x00", 4)) << "loops for ever";
    EXPECT_EQ(lastFrameDelay(gif), 4);

    // The stages in order, each frame's report once. The waits report only while
    // ffmpeg still runs, so the frames run's finish may pass unreported.
    stages.removeAll(u"70 Finalizing encoded video stream..."_s);
    ASSERT_EQ(stages.size(), 2 + 48 + 3) << stages.join(u" | "_s).toStdString();
    EXPECT_EQ(stages[0], u"2 Preparing export..."_s);
    EXPECT_EQ(stages[1], u"3 Starting ffmpeg..."_s);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(stages[2 + i], u"%1 Rendering frames and encoding... %2/48"_s.arg(5 + 65 * i / 48).arg(i + 1));
    EXPECT_EQ(stages.mid(50),
        QStringList(
            { u"72 Preparing GIF palette..."_s, u"82 Encoding GIF..."_s, u"98 Collecting export summary..."_s }));
    // No temporary folder is left behind.
    EXPECT_TRUE(QDir(QFileInfo(task.outputPath).path()).entryList({ u"*.vorlane_backup"_s }, QDir::Files).isEmpty());

    // Frames 0, 24 and 47 as pictures, for the eye.
    const QString pictures = QCoreApplication::applicationDirPath() + u"/gif_pictures"_s;
    QDir().mkpath(pictures);
    for (const int frame : { 0, 24, 47 }) {
        QString error;
        EXPECT_TRUE(test::runFfmpeg({ u"-i"_s, task.outputPath, u"-vf"_s, u"select=eq(n\\,%1)"_s.arg(frame),
                                        u"-frames:v"_s, u"1"_s, pictures + u"/frame-%1.png"_s.arg(frame) },
            &error))
            << error.toStdString();
    }
}

TEST_F(GifExportTest, ShortClipsInvalidTasksAndCancels)
{
    task.durationSeconds = 0.01;
    VideoExportResult result = exportGifTask(task, {});
    ASSERT_TRUE(result.success) << result.details.toStdString();
    EXPECT_EQ(result.outputPath, task.outputPath);
    EXPECT_EQ(countedFrames(task.outputPath), 1);

    // A file under the name by the time the GIF is done (one that took it after
    // the name was chosen) stays as it is; the GIF goes under the next free name.
    test::writeFileBytes(task.outputPath, "taken meanwhile");
    result = exportGifTask(task, {});
    ASSERT_TRUE(result.success) << result.details.toStdString();
    EXPECT_EQ(result.outputPath, dir.filePath(u"clip(1).gif"_s));
    EXPECT_EQ(test::readFileBytes(task.outputPath), "taken meanwhile");
    EXPECT_EQ(countedFrames(result.outputPath), 1);
    QFile::remove(result.outputPath);
    QFile::remove(task.outputPath);
    ASSERT_TRUE(exportGifTask(task, {}).success);

    // An earlier GIF survives a cancel at the first report.
    const QByteArray earlier = test::readFileBytes(task.outputPath);
    task.durationSeconds = 2.0;
    result = exportGifTask(task, [](int, const QString& text) { return text == u"Preparing export..."_s; });
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"canceled"_s);
    EXPECT_EQ(test::readFileBytes(task.outputPath), earlier);

    // Parameters are checked before ffmpeg is looked for.
    test::ScopedEnv path("PATH", QByteArray("/nonexistent"));
    test::ScopedEnv forced("VORLANE_FFMPEG_PATH", std::nullopt);
    test::ScopedEnv other("VORLANE_FFMPEG", std::nullopt);
    const struct {
        double start, duration;
        const char* output;
    } invalid[] = { { -1.0, 2.0, "x.gif" }, { 0.0, std::nan(""), "x.gif" }, { 0.0, 0.0, "x.gif" },
        { std::nan(""), 1.0, "x.gif" }, { 0.0, 1e18, "x.gif" }, { 0.0, 1.0, "" } };
    for (const auto& c : invalid) {
        VideoExportTask bad = task;
        bad.startSeconds = c.start;
        bad.durationSeconds = c.duration;
        bad.outputPath = *c.output ? dir.filePath(QLatin1String(c.output)) : QString();
        result = exportGifTask(bad, {});
        EXPECT_EQ(result.error, u"Export parameters are invalid."_s) << c.start << " " << c.duration;
    }
    // So is a name longer than a file name may be.
    VideoExportTask overlong = task;
    overlong.outputPath = dir.filePath(QString(252, u'g') + u".gif"_s);
    result = exportGifTask(overlong, {});
    EXPECT_EQ(result.error, u"Output file name is too long."_s);
    EXPECT_TRUE(result.details.startsWith(overlong.outputPath + u": 256 bytes in its name, at most 255\n"_s))
        << result.details.toStdString();
    EXPECT_EQ(exportGifTask(task, {}).error, u"ffmpeg executable was not found."_s);
}

TEST_F(GifExportTest, AnFfmpegThatDiesMidStream)
{
    test::writeFileBytes(task.outputPath, "the earlier gif");
    // Takes a few frames, complains and leaves.
    const QString dying = script(u"ffmpeg"_s, "head -c 100000 > /dev/null\necho 'Conversion failed!' >&2\nexit 1\n");
    test::ScopedEnv forced("VORLANE_FFMPEG_PATH", QFile::encodeName(dying));
    const VideoExportResult result = exportGifTask(task, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Render frame failed."_s);
    EXPECT_TRUE(result.details.contains(u"Conversion failed!"_s)) << result.details.toStdString();
    EXPECT_TRUE(result.details.contains(u"Export log: "_s));
    EXPECT_EQ(test::readFileBytes(task.outputPath), QByteArray("the earlier gif"));
}

// An ffmpeg that stays alive but reads no frame: the frame write gives up at
// its bound, the GIF export fails with its message and the write's reason,
// and ffmpeg is stopped.
TEST_F(GifExportTest, AnFfmpegThatReadsNoFrameFailsTheExportAtTheWriteBound)
{
    const QString pidFile = dir.filePath(u"frames.pid"_s);
    const QString stalled = script(
        u"ffmpeg"_s, "echo 'never reading' >&2\necho $$ > \"" + QFile::encodeName(pidFile) + "\"\nexec sleep 120\n");
    test::ScopedEnv forced("VORLANE_FFMPEG_PATH", QFile::encodeName(stalled));
    QElapsedTimer timer;
    timer.start();
    const VideoExportResult result = exportGifTask(task, {});
    EXPECT_LT(timer.elapsed(), 40000);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Render frame failed."_s);
    EXPECT_TRUE(result.details.startsWith(u"chunk queue drain timeout after "_s)) << result.details.toStdString();
    EXPECT_TRUE(result.details.contains(u"never reading"_s)) << result.details.toStdString();
    EXPECT_TRUE(result.details.contains(u"Export log: "_s));
    const pid_t pid = pid_t(test::readFileBytes(pidFile).trimmed().toInt());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "ffmpeg still runs";
    EXPECT_FALSE(QFileInfo::exists(task.outputPath));
}

// Each of the three ffmpeg runs that ends badly after it was started, and a
// promotion that cannot put the GIF in place: the failure is named with
// ffmpeg's output, and the earlier file at the output path survives.
TEST_F(GifExportTest, ARunThatFailsAfterItWasFedOrAGifThatCannotBePlacedIsReported)
{
    // Writes its output (the frames run from its input) and fails when its run is the one asked for.
    const QString ffmpeg = script(u"ffmpeg"_s,
        "for last; do :; done\n"
        "case \"$*\" in *pipe:0*) run=frames ;; *palettegen*) run=palette ;; *) run=gif ;; esac\n"
        "if [ $run = frames ]; then cat > \"$last\"; else echo data > \"$last\"; fi\n"
        "if [ \"$run\" = \"$VORLANE_TEST_FAILING_RUN\" ]; then echo \"$run run broke\"; exit 3; fi\n");
    test::ScopedEnv forced("VORLANE_FFMPEG_PATH", QFile::encodeName(ffmpeg));
    task.durationSeconds = 0.25;
    test::writeFileBytes(task.outputPath, "the earlier gif");
    for (const char* run : { "frames", "palette", "gif" }) {
        SCOPED_TRACE(run);
        test::ScopedEnv failing("VORLANE_TEST_FAILING_RUN", QByteArray(run));
        const VideoExportResult result = exportGifTask(task, {});
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, u"ffmpeg encode failed."_s);
        EXPECT_TRUE(result.details.contains(u"%1 run broke"_s.arg(QLatin1String(run)))) << result.details.toStdString();
        EXPECT_TRUE(result.details.contains(u"Export log: "_s));
        EXPECT_EQ(test::readFileBytes(task.outputPath), QByteArray("the earlier gif"));
    }

    // Every run ends well, but the output's folder is gone by the time the GIF is done.
    test::ScopedEnv failing("VORLANE_TEST_FAILING_RUN", QByteArray("none"));
    VideoExportTask missing = task;
    missing.outputPath = dir.filePath(u"gone/clip.gif"_s);
    const VideoExportResult result = exportGifTask(missing, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Failed to finalize GIF output file."_s);
    EXPECT_FALSE(result.details.startsWith(u"Export log: "_s)) << "the promotion's reason comes first";
    EXPECT_TRUE(result.details.contains(u"Export log: "_s));
    EXPECT_FALSE(QFileInfo::exists(missing.outputPath));
}

// A cancel while ffmpeg runs unfed ends the wait at once: ffmpeg is killed,
// the result says canceled with the log lines, and the run's folder is gone.
TEST_F(GifExportTest, ACancelWhileFfmpegRunsKillsItAndCleansUp)
{
    const QString pidFile = dir.filePath(u"palette.pid"_s);
    const QString ffmpeg = script(u"ffmpeg"_s,
        "for last; do :; done\n"
        "case \"$*\" in *pipe:0*) cat > \"$last\"; exit 0 ;; esac\n"
        "echo $$ > \"" + QFile::encodeName(pidFile) + "\"\nexec sleep 30\n");
    test::ScopedEnv forced("VORLANE_FFMPEG_PATH", QFile::encodeName(ffmpeg));
    task.durationSeconds = 0.25;
    int paletteReports = 0;
    QElapsedTimer timer;
    const VideoExportResult result = exportGifTask(task, [&](int, const QString& text) {
        // The first report is the cancel point before the run; the next ones come from the wait.
        if (text == u"Preparing GIF palette..."_s && ++paletteReports == 3) {
            timer.start();
            return true;
        }
        return false;
    });
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"canceled"_s);
    EXPECT_TRUE(result.details.contains(u"Export log: "_s)) << result.details.toStdString();
    ASSERT_TRUE(timer.isValid());
    EXPECT_LT(timer.elapsed(), 5000);
    const pid_t pid = pid_t(test::readFileBytes(pidFile).trimmed().toInt());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "ffmpeg still runs";
    const QString processRoot = video_export::exportTempDirRegistry().rootPath;
    ASSERT_FALSE(processRoot.isEmpty());
    EXPECT_EQ(QDir(processRoot).entryList({ u"gif-*"_s }, QDir::Dirs), QStringList());
    EXPECT_FALSE(QFileInfo::exists(task.outputPath));
}
