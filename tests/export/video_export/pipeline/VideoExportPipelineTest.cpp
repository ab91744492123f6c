// The export run end to end: a chart folder written here, the built-in skin
// drawn by Mesa's llvmpipe on a private X screen, Debian's ffmpeg encoding with
// libx264 and ffprobe reading the result back.
#include "export/video_export/VideoExportController.h"

#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportTempDirs.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/audio/BassExportAudioBackend.h"
#include "export/video_export/frames/ExportFrameLoop.h"
#include "export/video_export/render/FrameProduction.h"
#include "support/AudioFixtures.h"
#include "support/FullDisk.h"
#include "support/LogTail.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

// A statically linked QML module has to be imported by name, or its plugin is not registered and
// the QML engine cannot find it. The macros belong at global scope.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

constexpr int kSampleRate = 48000;

// The defaulted equality compares percent and text together, which contains() and whole-list
// comparisons rely on.
struct Progress {
    int percent;
    QString text;
    bool operator==(const Progress&) const = default;
};

// The top-level boxes of an MP4 file, in order.
QStringList topLevelAtoms(const QByteArray& file)
{
    // Each box starts with a big-endian 32-bit size that includes the header, followed by a
    // four-letter type. Jumping by that size passes over whatever is nested inside, so only the
    // outer level is listed.
    QStringList atoms;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        quint64 size = qFromBigEndian<quint32>(file.constData() + at);
        const QString type = QString::fromLatin1(file.mid(at + 4, 4));
        // Two sizes are special: 1 means that the real length follows the type as 64 bits, and 0
        // means that the box reaches to the end of the file.
        if (size == 1 && at + 16 <= file.size())
            size = qFromBigEndian<quint64>(file.constData() + at + 8);
        else if (size == 0)
            size = quint64(file.size() - at);
        // A size smaller than its own header is malformed, and a zero advance would keep the loop
        // on the same spot for good.
        if (size < 8)
            break;
        atoms << type;
        at += qint64(size);
    }
    return atoms;
}

class VideoExportPipelineTest : public ::testing::Test {
protected:
    // Qt wants the graphics API chosen before the first QQuickWindow exists, so this is done once,
    // ahead of every case.
    static void SetUpTestSuite()
    {
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    void SetUp() override
    {
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        logging::setProjectLogDirectory(QString());
        // This has to come before the variable is set below, since it is what fills in sfxDir.
        writeSfxFolder();
        // Every case runs in a process of its own with fresh HOME, XDG and TMPDIR.
        qputenv("VORLANE_PREVIEW_SFX_DIR", QFile::encodeName(sfxDir));
        // Naming the software encoder keeps the expected codec and arguments the same on machines
        // with and without a hardware encoder.
        qputenv("VORLANE_EXPORT_FORCE_ENCODER", "libx264");
        // The chart: one tap at 1.0 s over a 440 Hz track.
        chartDir = root.filePath(u"chart"_s);
        QDir().mkpath(chartDir);
        // At 120 beats per minute and {4} each comma lasts a quarter note, 0.5 s; the two commas
        // before the 1 put the tap at 1.0 s.
        const QString chart = u"&title=Test\n&wholebpm=120\n&first=0\n&lv_5=13+\n&inote_5=(120){4},,1,,,,\nE\n"_s;
        test::writeFileBytes(chartDir + u"/maidata.txt"_s, chart.toUtf8());
        test::writeFileBytes(chartDir + u"/track.wav"_s,
            test::pcm16WaveBytes(test::sineSamples(440.0, 4.0, kSampleRate), 1, kSampleRate));
        outDir = root.filePath(u"out"_s);
        QDir().mkpath(outDir);

        task.chartPath = chartDir + u"/maidata.txt"_s;
        task.trackPath = chartDir + u"/track.wav"_s;
        task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        // The task carries notes that are already parsed. They come from this text and not from
        // the file above, and both place the tap at the same second.
        task.notes = SimaiParser::parseForTimeline(u"(120){4},,1,,,,"_s).notes;
        task.outputPath = outDir + u"/Clip.mp4"_s;
        task.outputWidth = 320;
        task.outputHeight = 240;
        task.fps = 60;
        task.startSeconds = 0.0;
        // A full-range run puts 2 s of lead-in before these 3 s, so the clip lasts 5 s and has 300
        // frames at 60 fps.
        task.durationSeconds = 3.0;
        task.fullRangeExport = true;
        task.intro.enabled = false;
        task.difficultyLabel = u"MASTER"_s;
    }
    void TearDown() override
    {
        // The switch is one value for the whole process, so a case that turns debug output on must
        // not leave it on.
        logging::LogSwitches::exportDebugOutput.store(false);
        ui::setAssetDirectoryOverride(QString());
    }
    void writeSfxFolder()
    {
        sfxDir = root.filePath(u"sfx"_s);
        ASSERT_TRUE(test::writeImpulseSfxFolder(sfxDir, kSampleRate));
    }
    // A clip small and short enough that a run takes a moment: 64x48 at 30 fps.
    void useSmallClip(double seconds = 0.5)
    {
        // With the 2 s lead-in, the default half second makes 2.5 s and thus 75 frames at 30 fps,
        // the count several cases expect.
        task.outputWidth = 64;
        task.outputHeight = 48;
        task.fps = 30;
        task.durationSeconds = seconds;
    }
    void showIntroCard()
    {
        task.intro.enabled = true;
        task.intro.title = u"Test"_s;
    }
    // An earlier export in the output's place; a failed run leaves these bytes.
    QByteArray writePreviousOutput() const
    {
        // The text is no MP4, so a single byte written by a failed export would show in the
        // comparison.
        const QByteArray previous("an earlier export");
        test::writeFileBytes(task.outputPath, previous);
        return previous;
    }

    // Records what a run reports and lets it finish, as false means "do not cancel". Calls with a
    // negative percent are polls without a text and are left out. The list is cleared first, so
    // counted() speaks of the latest run only.
    VideoExportResult exportTask(const VideoExportTask& t)
    {
        progress.clear();
        return VideoExportController::exportPreparedTask(t, [this](int percent, const QString& text) {
            if (percent >= 0)
                progress.append({ percent, text });
            return false;
        });
    }

    // With -count_frames ffprobe decodes the stream and reports nb_read_frames as a real count,
    // independent of what the container's header claims.
    QJsonObject probe(const QString& file)
    {
        QProcess ffprobe;
        ffprobe.start(resolveFfprobeExecutable(resolveFfmpegExecutable()),
            { u"-v"_s, u"error"_s, u"-count_frames"_s, u"-show_streams"_s, u"-show_format"_s, u"-of"_s, u"json"_s,
                file });
        EXPECT_TRUE(ffprobe.waitForFinished(60000));
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }
    // The MP4's audio as mono float samples at 48 kHz.
    std::vector<float> decodedAudio(const QString& file)
    {
        // f32le has no header, so the file is an array of floats that can be copied as it is on a
        // little-endian machine. Each call overwrites the same file, which is why -y is given.
        const QString raw = root.filePath(u"audio.f32"_s);
        QString error;
        EXPECT_TRUE(test::runFfmpeg({ u"-y"_s, u"-i"_s, file, u"-map"_s, u"0:a"_s, u"-ac"_s, u"1"_s, u"-ar"_s,
                                        u"48000"_s, u"-f"_s, u"f32le"_s, raw },
            &error))
            << error.toStdString();
        const QByteArray bytes = test::readFileBytes(raw);
        // The division drops an incomplete sample at the end, and the copy below uses the rounded
        // size.
        std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
        return samples;
    }
    // Gives the largest absolute sample between two times in seconds, the end excluded. The window
    // is cut at the last sample, so one that lies beyond the sound gives 0.
    static double peak(const std::vector<float>& samples, double from, double to)
    {
        double value = 0.0;
        for (size_t i = size_t(from * kSampleRate); i < size_t(to * kSampleRate) && i < samples.size(); ++i)
            value = std::max(value, double(std::abs(samples[i])));
        return value;
    }

    // Stand-ins for ffmpeg, written as shell scripts named `name` under the root.
    // This one runs the real ffmpeg and then, when its arguments match the shell
    // pattern `when`, the shell text `then`.
    QString ffmpegFollowedBy(const QString& name, const QByteArray& when, const QByteArray& then)
    {
        // The path of the real ffmpeg is written into the script now. The script must therefore be
        // made before VORLANE_FFMPEG_PATH points at it, or it would call itself. "|| exit $?"
        // passes a genuine failure on unchanged, so `then` runs only after a successful ffmpeg
        // whose joined arguments match.
        return executableScript(name,
            "\"" + QFile::encodeName(resolveFfmpegExecutable()) + "\" \"$@\" || exit $?\ncase \"$*\" in " + when + ") "
                + then + " ;; esac\n");
    }
    // This one runs the shell text `onFrames` (with "$fifo") when it is handed the
    // frame FIFO, and the real ffmpeg for every other run.
    QString ffmpegReadingFramesWith(const QString& name, const QByteArray& onFrames)
    {
        // The loop looks for an argument ending in .fifo, which marks the encode run. If
        // `onFrames` does not end the script, control falls through to exec, which puts the real
        // ffmpeg in the shell's place with the same arguments.
        return executableScript(name,
            "fifo=\nfor a in \"$@\"; do case \"$a\" in *.fifo) fifo=\"$a\";; esac; done\nif [ -n \"$fifo\" ]; then\n"
                + onFrames + "fi\nexec " + QFile::encodeName(resolveFfmpegExecutable()) + " \"$@\"\n");
    }
    // The real ffmpeg, whose encode run (the one handed the frame FIFO) leaves
    // its process id in `pidFile`.
    QString ffmpegLeavingItsPid(const QString& pidFile)
    {
        // $$ is the shell's process id, and exec keeps it, so the number left in the file is
        // ffmpeg's own once it has taken over.
        return ffmpegReadingFramesWith(u"ffmpeg-pid"_s, "  echo $$ > '" + QFile::encodeName(pidFile) + "'\n");
    }
    // Whether the process whose id `pidFile` holds has ended and been reaped.
    static bool processGone(const QString& pidFile)
    {
        // Signal 0 delivers nothing and only asks whether the process exists. A process that has
        // ended but was not waited for still exists, so ESRCH also proves that it was reaped. An
        // unreadable file gives 0, which must not reach kill(), where 0 means the caller's process
        // group.
        const qint64 pid = test::readFileBytes(pidFile).trimmed().toLongLong();
        EXPECT_GT(pid, 0) << "ffmpeg left no process id";
        return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    // The first expectation catches a missing ffmpeg here, as an empty path would otherwise be
    // written into the script. The execute bit comes after the content, since writing a new file
    // does not set it.
    QString executableScript(const QString& name, const QByteArray& body)
    {
        EXPECT_FALSE(resolveFfmpegExecutable().isEmpty());
        const QString script = root.filePath(name);
        test::writeFileBytes(script, "#!/bin/sh\n" + body);
        EXPECT_TRUE(
            QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        return script;
    }

    // What the run left in the process's export folder and beside the outputs.
    QStringList leftovers() const
    {
        // Before an export has made its folder the root path is empty, and QDir would take an
        // empty path for the current directory, so that case is skipped.
        const QString exportRoot = exportTempDirRegistry().rootPath;
        QStringList left;
        if (!exportRoot.isEmpty())
            left = QDir(exportRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Staged files lie in the output folder under the output's name with a ".vorlane_" part,
        // and this is how they are told from finished files. The listing does not go into
        // subfolders.
        for (const QString& name : QDir(outDir).entryList(QDir::Files))
            if (name.contains(u".vorlane_"_s))
                left << name;
        return left;
    }
    QStringList counted() const
    {
        // The pattern insists on "n/total" at the end, so the milestone "Rendering frames and
        // encoding..." without numbers is not taken for a frame.
        QStringList lines;
        static const QRegularExpression pattern(u"^Rendering frames and encoding\\.\\.\\.\\s+(\\d+)/(\\d+)$"_s);
        for (const Progress& p : progress)
            if (pattern.match(p.text).hasMatch())
                lines << p.text;
        return lines;
    }

    // The folder and everything a case wrote below it are deleted along with the fixture object.
    QTemporaryDir root;
    QString chartDir;
    QString outDir;
    QString sfxDir;
    VideoExportTask task;
    QList<Progress> progress;
};

} // namespace

TEST_F(VideoExportPipelineTest, ThreeSecondChartBecomesAFastStartMp4WithItsSoundtrack)
{
    // The tail reports lines from its creation on, so it has to be made before the run it is asked
    // about.
    const test::LogTail log(logging::LogChannel::Export);
    const VideoExportResult result = exportTask(task);
    ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
    EXPECT_EQ(result.error, u"ok"_s);
    EXPECT_TRUE(result.details.isEmpty());

    const QJsonObject info = probe(task.outputPath);
    const QJsonArray streams = info.value(u"streams"_s).toArray();
    // The loop below files every stream that is not video under audio, so exactly two streams must
    // be there first.
    ASSERT_EQ(streams.size(), 2) << QJsonDocument(info).toJson().toStdString();
    QJsonObject video;
    QJsonObject audio;
    for (const QJsonValue& s : streams)
        (s[u"codec_type"_s].toString() == u"video"_s ? video : audio) = s.toObject();
    EXPECT_EQ(video[u"codec_name"_s].toString(), u"h264"_s);
    EXPECT_EQ(video[u"pix_fmt"_s].toString(), u"yuv420p"_s);
    EXPECT_EQ(video[u"width"_s].toInt(), 320);
    EXPECT_EQ(video[u"height"_s].toInt(), 240);
    EXPECT_EQ(video[u"r_frame_rate"_s].toString(), u"60/1"_s);
    // 300 decoded frames are the 2 s lead-in and the 3 s chart at 60 fps; the lead-in belongs to
    // the clip.
    EXPECT_EQ(video[u"nb_read_frames"_s].toString(), u"300"_s);
    EXPECT_EQ(audio[u"codec_name"_s].toString(), u"aac"_s);
    EXPECT_EQ(audio[u"sample_rate"_s].toString(), u"48000"_s);
    EXPECT_EQ(audio[u"channels"_s].toInt(), 2);
    const double duration = info[u"format"_s][u"duration"_s].toString().toDouble();
    // The container's duration may differ from 5 s by one frame; the small extra term covers the
    // rounding of the printed decimal.
    EXPECT_NEAR(duration, 5.0, 1.0 / 60.0 + 1e-6);

    // Fast start: the index before the media data.
    const QStringList atoms = topLevelAtoms(test::readFileBytes(task.outputPath));
    ASSERT_TRUE(atoms.contains(u"moov"_s) && atoms.contains(u"mdat"_s)) << atoms.join(u' ').toStdString();
    EXPECT_LT(atoms.indexOf(u"moov"_s), atoms.indexOf(u"mdat"_s)) << atoms.join(u' ').toStdString();

    // Silence through the lead-in, the track's sine once chart second 0 is reached.
    const std::vector<float> samples = decodedAudio(task.outputPath);
    EXPECT_NEAR(double(samples.size()) / kSampleRate, 5.0, 0.05);
    // Chart second 0 lies at 2.0 s in the clip. The windows keep a tenth of a second away from it,
    // as a lossy codec blurs the edge. The second one stops at 2.9 s because the tap at chart
    // second 1.0 sounds at 3.0 s.
    EXPECT_LT(peak(samples, 0.0, 1.9), 0.01);
    EXPECT_GT(peak(samples, 2.1, 2.9), 0.1);
    // 0.8 s from here ends at 2.9 s as well, so the frequency is measured on the track's sine
    // alone.
    const size_t from = size_t(2.1 * kSampleRate);
    EXPECT_NEAR(
        test::zeroCrossingFrequency(samples.data() + from, int(0.8 * kSampleRate), 1, kSampleRate), 440.0, 10.0);

    // The progress a worker reports, in order.
    ASSERT_GE(progress.size(), 300 + 6);
    EXPECT_EQ(progress[0], (Progress { 0, u"Preparing SFX track..."_s }));
    EXPECT_EQ(progress.last(), (Progress { 100, u"Export completed."_s }));
    EXPECT_EQ(progress[progress.size() - 2], (Progress { 99, u"Collecting export summary..."_s }));
    EXPECT_TRUE(progress.contains(Progress { 5, u"Starting ffmpeg..."_s }));
    EXPECT_TRUE(progress.contains(Progress { 8, u"Rendering frames and encoding..."_s }));
    EXPECT_TRUE(progress.contains(Progress { 94, u"Repacking MP4 for fast start..."_s }));
    const QStringList frames = counted();
    ASSERT_EQ(frames.size(), 300);
    EXPECT_EQ(frames.first(), u"Rendering frames and encoding... 1/300"_s);
    EXPECT_EQ(frames.last(), u"Rendering frames and encoding... 300/300"_s);
    int last = 0;
    // A percent may repeat but not fall. The polls of -1 would break this rule, but exportTask has
    // already left them out.
    for (const Progress& p : progress) {
        EXPECT_GE(p.percent, last) << p.text.toStdString();
        last = p.percent;
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList { u"Clip.mp4"_s });

    // Without the debug output only the milestones reach the export log.
    const QStringList lines = log.lines(u"[export/"_s);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        // "[export/" has eight characters, so "[export/export_success] outputs=..." is cut to
        // "export_success".
        const QString event = line.section(u"]"_s, 0, 0).mid(8);
        EXPECT_TRUE(isLoggedExportEvent(event)) << line.toStdString();
    }
    EXPECT_EQ(log.lines(u"[export/encoding_parameters]"_s),
        QStringList { u"[export/encoding_parameters] codec=libx264 rate=cq pixelFormat=yuv420p args=-preset fast "
                      u"-tune animation -bf 0 -crf 26"_s });
    // Equal numbers mean that no frame was lost between the renderer, the queue and ffmpeg's
    // input.
    EXPECT_EQ(log.lines(u"[export/frame_conservation]"_s),
        QStringList { u"[export/frame_conservation] planned=300 enqueued=300 written=300"_s });
    EXPECT_EQ(log.lines(u"[export/render_backend_fallback]"_s).size(), 1);
    const QStringList backend = log.lines(u"[export/render_backend]"_s);
    ASSERT_EQ(backend.size(), 1);
    for (const QString& part :
        { u"offscreenInit=1"_s, u"sourceCtx=0"_s, u"render_backend=opengl_qquick_rendercontrol"_s, u"rhi_api=OpenGL"_s,
            u"adapter_luid=(gl)"_s, u"rt_format=GL_RGBA8"_s, u"readback_mode=offscreen_pbo"_s })
        EXPECT_TRUE(backend[0].contains(part)) << backend[0].toStdString() << " lacks " << part.toStdString();
    const QStringList success = log.lines(u"[export/export_success]"_s);
    ASSERT_EQ(success.size(), 1);
    EXPECT_TRUE(success[0].startsWith(u"[export/export_success] outputs=%1 elapsedMs="_s.arg(task.outputPath)));
    EXPECT_TRUE(success[0].contains(u"outputSeconds=5.000 "_s));
    const QStringList timing = log.lines(u"[export/stage_timing_summary]"_s);
    ASSERT_EQ(timing.size(), 1);
    // The WAV step reads 0 because a run that makes only an MP4 does not have one; the other times
    // vary and are matched as digits.
    EXPECT_TRUE(QRegularExpression(u"^\\[export/stage_timing_summary\\] audioMixMs=\\d+ audioEncodeMs=\\d+ "
                                   u"frameProductionMs=\\d+ encodePipelineMs=\\d+ remuxMs=\\d+ wavFinalizeMs=0$"_s)
                    .match(timing[0])
                    .hasMatch())
        << timing[0].toStdString();
}

TEST_F(VideoExportPipelineTest, IntroSegmentAndWavModes)
{
    // The intro sound's copy is logged only with debug output on, so the switch comes before the
    // first run.
    logging::LogSwitches::exportDebugOutput.store(true);

    // The intro adds its frames in front and copies the start sound.
    {
        const test::LogTail log(logging::LogChannel::Export);
        VideoExportTask intro = task;
        intro.intro.enabled = true;
        intro.intro.title = u"Test"_s;
        intro.outputPath = outDir + u"/Intro.mp4"_s;
        const VideoExportResult result = exportTask(intro);
        ASSERT_TRUE(result.success) << result.details.toStdString();
        // The length of the intro is not fixed here. The decoded file, the progress reports and
        // the timing line each count the frames, and all three have to agree.
        const int frames = probe(intro.outputPath)[u"streams"_s][0][u"nb_read_frames"_s].toString().toInt();
        EXPECT_GT(frames, 300);
        EXPECT_EQ(counted().size(), frames);
        EXPECT_EQ(log.lines(u"[export/intro_setup]"_s).size(), 1);
        EXPECT_EQ(log.lines(u"[export/intro_sfx]"_s).size(), 1);
        EXPECT_TRUE(log.lines(u"[export/frame_timing_summary] frames=%1 "_s.arg(frames)).size() == 1);
    }

    // A segment from 1.0 s: 1.5 s of lead-in carry the pause badge, frame 90 no more.
    {
        const test::LogTail log(logging::LogChannel::Export);
        const QString dump = root.filePath(u"dumps/deeper/segment.raw"_s);
        // The variable lives as long as this block, so the later modes run without a dump.
        const test::ScopedEnv dumpEnv("VORLANE_EXPORT_DIAG_RAW_DUMP_PATH", QFile::encodeName(dump));
        VideoExportTask segment = task;
        segment.fullRangeExport = false;
        segment.startSeconds = 1.0;
        segment.durationSeconds = 1.0;
        segment.outputPath = outDir + u"/Segment.mp4"_s;
        const VideoExportResult result = exportTask(segment);
        ASSERT_TRUE(result.success) << result.details.toStdString();
        const int frames = 150; // 1.5 s lead-in and 1 s
        // One frame is 320 x 240 pixels of four bytes, 307,200 bytes, and 150 of them make
        // 46,080,000. The dump has no header or padding, so frame n starts at n times that size.
        const qint64 frameBytes = 320 * 240 * 4;
        const QByteArray bytes = test::readFileBytes(dump);
        ASSERT_EQ(bytes.size(), frames * frameBytes);
        const double d = leadInPauseBadgeDiameter(QSize(320, 240));
        const double b = d * 0.115;
        // The sign is two bars of width b with a gap of 0.85 b, 2.85 b in all, centred on x = 160.
        // Going back half of that and forward half a bar lands in the middle of the left bar; the
        // centre itself would hit the gap.
        const int x = int(160.0 - (2.0 * b + 0.85 * b) / 2.0 + b / 2.0);
        const int y = 120;
        const auto white = [&](int frame) {
            // Row 120 starts 120 * 320 pixels into the frame. The fourth byte of the pixel is not
            // looked at.
            const char* px = bytes.constData() + frame * frameBytes + (y * 320 + x) * 4;
            return uchar(px[0]) == 255 && uchar(px[1]) == 255 && uchar(px[2]) == 255;
        };
        // Every frame is checked, not just the border: 1.5 s at 60 fps makes frames 0 to 89 show
        // the sign, and one frame too many or too few fails by its number.
        for (int frame = 0; frame < frames; ++frame)
            EXPECT_EQ(white(frame), frame < 90) << "frame " << frame;
        EXPECT_EQ(
            log.lines(u"[export/raw_dump_summary] path=%1 frames=150 bytes=%2"_s.arg(dump).arg(frames * frameBytes))
                .size(),
            1);
        EXPECT_EQ(log.lines(u"[export/lead_in_pause_overlay]"_s).size(), 6 + 2); // 0..5, 30, 60
    }

    // Video and WAV under one base name, whatever extension the user typed.
    {
        VideoExportTask both = task;
        both.outputMode = OutputMp4AndWav;
        // The typed .WAV is taken off and each file gets its own extension; neither "not" nor
        // "yet" exists beforehand.
        both.outputPath = outDir + u"/not/yet/Both.WAV"_s; // a folder the export makes
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(both);
        ASSERT_TRUE(result.success) << result.details.toStdString();
        EXPECT_TRUE(QFile::exists(outDir + u"/not/yet/Both.mp4"_s));
        EXPECT_TRUE(QFile::exists(outDir + u"/not/yet/Both.wav"_s));
        EXPECT_TRUE(progress.contains(Progress { 97, u"Finalizing WAV audio..."_s }));
        EXPECT_EQ(log.lines(u"[export/export_success] outputs=%1|%2 "_s.arg(
                                outDir + u"/not/yet/Both.mp4"_s, outDir + u"/not/yet/Both.wav"_s))
                      .size(),
            1);
    }

    // WAV only: no frames, no video encode, and a plain 48 kHz stereo PCM file.
    {
        VideoExportTask wav = task;
        wav.outputMode = OutputWav;
        // No extension is given here, and the result is read back from Audio.wav.
        wav.outputPath = outDir + u"/Audio"_s;
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(wav);
        ASSERT_TRUE(result.success) << result.details.toStdString();
        // The whole list is compared, so a single report from an encoding or repacking step would
        // fail the case.
        EXPECT_EQ(progress,
            (QList<Progress> { { 0, u"Preparing SFX track..."_s }, { 10, u"Finalizing WAV audio..."_s },
                { 99, u"Collecting export summary..."_s }, { 100, u"Export completed."_s } }));
        const QByteArray file = test::readFileBytes(outDir + u"/Audio.wav"_s);
        ASSERT_GE(file.size(), 44);
        EXPECT_EQ(file.left(4), QByteArray("RIFF"));
        EXPECT_EQ(file.mid(8, 8), QByteArray("WAVEfmt "));
        // The offsets are those of the fmt chunk that directly follows "WAVE": format at 20,
        // channels at 22, sample rate at 24, bits per sample at 34. The size check above makes
        // these reads valid.
        EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 20), 1); // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 22), 2);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 24), 48000u);
        EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 34), 16);
        // The data chunk is searched for, as other chunks may lie between it and fmt.
        const qsizetype data = file.indexOf("data");
        ASSERT_GT(data, 0);
        // 5 s of 48,000 stereo frames with 16 bits per channel, 4 bytes each, make 960,000 bytes.
        // The lead-in is part of the WAV too.
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + data + 4), 5u * 48000u * 4u);
        EXPECT_TRUE(log.lines(u"[export/ffmpeg_encode_started]"_s).isEmpty());
        EXPECT_TRUE(log.lines(u"[export/rate_plan]"_s).isEmpty());
        EXPECT_EQ(log.lines(u"[export/stage_timing_summary]"_s).size(), 1);
        // value(0) gives an empty string when the line is missing, so the expectation fails
        // instead of reading outside the list.
        EXPECT_TRUE(log.lines(u"[export/stage_timing_summary]"_s)
                        .value(0)
                        .contains(u"frameProductionMs=0 encodePipelineMs=0 remuxMs=0 wavFinalizeMs="_s));
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// The intro's start sound: the built-in one when the asset folder has none;
// none at all under a PV-preview intro, whose music plays from the track.
TEST_F(VideoExportPipelineTest, TheIntroSoundFallsBackToTheBuiltInOneAndAPvIntroCopiesNone)
{
    // The copy's events are not milestones, and without this switch both cases would find no line
    // at all.
    logging::LogSwitches::exportDebugOutput.store(true);
    useSmallClip();
    showIntroCard();
    task.introSoundFile = u"missing.wav"_s;
    const QString emptyAssets = root.filePath(u"no-assets"_s);
    QDir().mkpath(emptyAssets);
    // Neither the named sound nor any other lies in this folder, which leaves the built-in one.
    // The skin is not affected, since the task names its folder by a full path.
    ui::setAssetDirectoryOverride(emptyAssets);
    const struct {
        const char* name;
        bool pvPreview;
        int copied;
    } cases[] = { { "card intro", false, 1 }, { "PV-preview intro", true, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoExportTask t = task;
        t.intro.pvPreview = c.pvPreview;
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(t);
        ASSERT_TRUE(result.success) << result.details.toStdString();
        const QStringList copies = log.lines(u"[export/intro_sfx]"_s);
        // A single copy for the card and none for the preview intro. No extraction failure is
        // logged either, so the zero is a decision and not a failed attempt.
        ASSERT_EQ(copies.size(), c.copied);
        EXPECT_TRUE(log.lines(u"[export/intro_sfx_extract_failed]"_s).isEmpty());
        if (c.copied > 0) {
            // A path starting with ":/" is a Qt resource inside the program. No other process can
            // open it, so it has to be written out as a real file.
            EXPECT_TRUE(copies.first().contains(u"source=:/intro/audio/track_start.wav temp="_s))
                << copies.first().toStdString();
            EXPECT_TRUE(copies.first().endsWith(u"/intro_sfx.wav"_s)) << copies.first().toStdString();
        }
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// Only the value 1 of the readback switch turns the asynchronous readback off;
// "true" and other words leave it to what the renderer offers.
TEST_F(VideoExportPipelineTest, OnlyOneDisablesThePixelBufferReadback)
{
    logging::LogSwitches::exportDebugOutput.store(true);
    useSmallClip();
    // Filled by the first case that leaves the readback on and then expected of the later ones.
    // The test thus holds whichever mode the renderer offers.
    QString offered;
    const struct {
        const char* value;
        bool disabled;
    } cases[] = { { "", false }, { "1", true }, { "true", false }, { "yes", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The first case sets the variable to an empty value, which has to count as "not disabled"
        // like any word other than 1.
        const test::ScopedEnv disable("VORLANE_EXPORT_DISABLE_PBO_READBACK", QByteArray(c.value));
        const test::LogTail log(logging::LogChannel::Export);
        ASSERT_TRUE(exportTask(task).success);
        EXPECT_EQ(log.lines(u"[export/pbo_readback_disabled_via_env] VORLANE_EXPORT_DISABLE_PBO_READBACK=1"_s).size(),
            c.disabled ? 1 : 0);
        const QStringList backend = log.lines(u"[export/render_backend]"_s);
        ASSERT_EQ(backend.size(), 1);
        static const QRegularExpression modePattern(u"readback_mode=(\\S+) "_s);
        const QString mode = modePattern.match(backend.first()).captured(1);
        if (c.disabled) {
            EXPECT_EQ(mode, u"offscreen_gpu_direct"_s);
            EXPECT_TRUE(backend.first().contains(u" pboRequested=0 pboEnabled=0 "_s)) << backend.first().toStdString();
        } else if (offered.isEmpty()) {
            offered = mode; // what this renderer offers without the switch
        } else {
            EXPECT_EQ(mode, offered);
        }
    }
}

// A file that takes the output's name while the export runs (another export,
// another program) stays as it is: the export's files go under the next free
// name, together, and the result says which.
TEST_F(VideoExportPipelineTest, AFileTakingTheNameMeanwhileIsKeptAndTheExportTakesTheNextName)
{
    useSmallClip();
    // `appearing` lists the files that turn up during the run, `outputPath` the name the result
    // must report, and `written` the files the export has to make.
    struct Case {
        const char* name;
        int mode;
        QStringList appearing;
        QString outputPath;
        QStringList written;
    };
    // In the pair only the WAV's name is taken, yet both files move on to (1) so that they keep
    // one base name. In the last case Clip and Clip(1) are both taken, so the search has to go on
    // to (2).
    const Case cases[] = {
        { "video", OutputMp4, { u"Clip.mp4"_s }, u"Clip(1).mp4"_s, { u"Clip(1).mp4"_s } },
        { "the WAV of a pair", OutputMp4AndWav, { u"Clip.wav"_s }, u"Clip(1).mp4"_s,
            { u"Clip(1).mp4"_s, u"Clip(1).wav"_s } },
        { "WAV only", OutputWav, { u"Clip.wav"_s, u"Clip(1).wav"_s }, u"Clip(2).wav"_s, { u"Clip(2).wav"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = outDir + u'/' + QString::fromLatin1(c.name);
        QDir().mkpath(folder);
        VideoExportTask t = task;
        t.outputMode = c.mode;
        t.outputPath = folder + u"/Clip.mp4"_s;
        const test::LogTail log(logging::LogChannel::Export);
        // The files appear at the first callback, when the run is already under way. They are
        // written once only, since writing them again on later calls would hide it if the export
        // had overwritten them.
        bool created = false;
        const VideoExportResult result = VideoExportController::exportPreparedTask(t, [&](int, const QString&) {
            if (!created) {
                for (const QString& name : c.appearing)
                    test::writeFileBytes(folder + u'/' + name, name.toUtf8());
                created = true;
            }
            return false;
        });
        ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
        EXPECT_EQ(result.outputPath, folder + u'/' + c.outputPath);
        // Each intruder holds its own name as content, so a replaced or swapped file is noticed.
        for (const QString& name : c.appearing)
            EXPECT_EQ(test::readFileBytes(folder + u'/' + name), name.toUtf8()) << name.toStdString();
        QStringList written;
        for (const QString& name : c.written) {
            // 44 bytes is a bare WAV header, so each file must hold more than that.
            EXPECT_GT(QFileInfo(folder + u'/' + name).size(), 44) << name.toStdString();
            written << folder + u'/' + name;
        }
        QStringList expected = c.appearing + c.written;
        expected.sort();
        // The complete listing rules out a spare file, such as a video left under the first name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
        EXPECT_EQ(log.lines(u"[export/export_success] outputs=%1 "_s.arg(written.join(u'|'))).size(), 1);
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// Names near the file system's limit are written whole: the staging names
// beside them are cut to fit, rather than the remux failing after the render.
TEST_F(VideoExportPipelineTest, OutputNamesNearTheLimitAreWrittenWhole)
{
    useSmallClip();
    // File systems commonly allow 255 bytes per name. The first name takes 201 + 4 = 205, which
    // leaves 50 for a staging suffix; the second has 83 characters of three bytes in UTF-8 and
    // takes 249 + 4 = 253, which leaves 2.
    const QString names[] = {
        QString(201, u'y'), // 205 bytes with ".mp4"
        QString(83, u'\u8A9E'), // 253 bytes with ".mp4" or ".wav"
    };
    for (const QString& name : names) {
        SCOPED_TRACE(QFile::encodeName(name).size());
        VideoExportTask t = task;
        t.outputMode = OutputMp4AndWav;
        t.outputPath = outDir + u'/' + name + u".mp4"_s;
        const VideoExportResult result = exportTask(t);
        ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
        // The final name must come back unchanged: only the working names may be shortened.
        EXPECT_EQ(result.outputPath, t.outputPath);
        EXPECT_GT(QFileInfo(t.outputPath).size(), 1000);
        EXPECT_GT(QFileInfo(outDir + u'/' + name + u".wav"_s).size(), 44);
    }
    // Two names with a video and a WAV each.
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files).size(), 4);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

namespace {

// `change` edits a copy of the fixture's task, `environment` is set for that one run, and `error`
// and `event` are the text and the log event the run must end with.
struct FailureCase {
    const char* name;
    std::function<void(VideoExportTask&, const QString& root)> change;
    QList<std::pair<const char*, QByteArray>> environment;
    QString error;
    QString event;
};

// Appending to an empty text leaves just the lines naming the log files, which is how the details
// of a failure end.
QString logPathLines()
{
    return appendLogPathsToError(QString());
}

} // namespace

TEST_F(VideoExportPipelineTest, EachFailureEndsWithItsTextAndLeavesThePreviousOutputAlone)
{
    // As the whole PATH, an empty folder hides an installed ffmpeg.
    const QString emptyPath = root.filePath(u"empty-path"_s);
    QDir().mkpath(emptyPath);
    const QList<FailureCase> cases = {
        { "empty skin folder",
            [](VideoExportTask& t, const QString& r) {
                // The folder is created, so the failure is about its missing pictures and not
                // about a missing path.
                t.skinDirectory = r + u"/no-skin"_s;
                QDir().mkpath(t.skinDirectory);
            },
            {}, u"Failed to load export skin assets."_s, u"fail_skin_load"_s },
        { "portrait", [](VideoExportTask& t, const QString&) { t.outputWidth = 240, t.outputHeight = 320; }, {},
            u"Output size currently requires width >= height."_s, u"fail_validation"_s },
        { "no width", [](VideoExportTask& t, const QString&) { t.outputWidth = 0; }, {},
            u"Export parameters are invalid."_s, u"fail_validation"_s },
        // The encoders refuse an odd side only once frames are flowing.
        { "an odd width", [](VideoExportTask& t, const QString&) { t.outputWidth = 65; }, {},
            u"Output width and height must be even."_s, u"fail_validation"_s },
        { "an odd height", [](VideoExportTask& t, const QString&) { t.outputHeight = 47; }, {},
            u"Output width and height must be even."_s, u"fail_validation"_s },
        { "a background that is no picture",
            [](VideoExportTask& t, const QString& r) {
                t.mediaPath = r + u"/bg.png"_s;
                // The file can be opened and has a picture's extension, but its bytes do not
                // decode.
                test::writeFileBytes(t.mediaPath, QByteArray(3000, 'x'));
            },
            {}, u"Failed to load export background media."_s, u"fail_background_load"_s },
        { "a side beyond what the renderer takes", [](VideoExportTask& t, const QString&) { t.outputWidth = 7681; }, {},
            u"Export parameters are invalid."_s, u"fail_validation"_s },
        { "a frame rate beyond what the encoders take", [](VideoExportTask& t, const QString&) { t.fps = 241; }, {},
            u"Export parameters are invalid."_s, u"fail_validation"_s },
        { "no duration", [](VideoExportTask& t, const QString&) { t.durationSeconds = 0.0; }, {},
            u"Content duration is invalid."_s, u"fail_validation"_s },
        // A name the file system cannot hold is refused before the render, not at the remux after it.
        { "a file name over the limit",
            [](VideoExportTask& t, const QString& r) { t.outputPath = r + u'/' + QString(252, u'n') + u".mp4"_s; }, {},
            u"Output file name is too long."_s, u"fail_validation"_s },
        { "a WAV name over the limit",
            [](VideoExportTask& t, const QString& r) {
                // 84 characters of three bytes and ".wav" make 256 bytes, one over the usual
                // limit, just like the 252 + 4 of the video case above. Counted in characters the
                // name would look short.
                t.outputMode = OutputWav;
                t.outputPath = r + u'/' + QString(84, u'\u8A9E');
            },
            {}, u"Output file name is too long."_s, u"fail_validation"_s },
        { "skin before output",
            [](VideoExportTask& t, const QString&) {
                // Both fields are bad, and the skin's text has to win, so this pins the order of
                // the checks. A directory of blanks counts as empty.
                t.skinDirectory = u"  "_s;
                t.outputPath.clear();
            },
            {}, u"Skin directory is empty."_s, u"fail_validation"_s },
        { "size limit below the audio",
            [](VideoExportTask& t, const QString&) {
                // 5 MB are 40 million bits. Spread over 600 s that is under 67 kbit/s for sound
                // and picture together.
                t.rateMode = 1;
                t.sizeLimitMb = 5;
                t.durationSeconds = 600.0;
            },
            {}, u"The size limit cannot hold the audio of this export."_s, u"fail_size_budget"_s },
        { "output folder blocked by a file",
            [](VideoExportTask& t, const QString& r) {
                // No folder can be made below a regular file, whoever runs the test, so this does
                // not depend on permissions.
                test::writeFileBytes(r + u"/blocker"_s, QByteArray("a file"));
                t.outputPath = r + u"/blocker/Out.mp4"_s;
            },
            {}, u"Unable to create the output folder."_s, u"fail_output_folder"_s },
        { "no ffmpeg", [](VideoExportTask&, const QString&) {},
            { { "VORLANE_FFMPEG_PATH", "/nonexistent/ffmpeg" }, { "PATH", QFile::encodeName(emptyPath) } },
            u"ffmpeg executable was not found."_s, u"fail_ffmpeg_missing"_s },
        { "forced encoder this ffmpeg lacks", [](VideoExportTask&, const QString&) {},
            { { "VORLANE_EXPORT_FORCE_ENCODER", "h264_videotoolbox" } }, u"Unable to select video encoder."_s,
            u"fail_video_encoder_select"_s },
        { "VAAPI without a render node", [](VideoExportTask&, const QString&) {},
            { { "VORLANE_EXPORT_FORCE_ENCODER", "h264_vaapi" },
                { "VORLANE_EXPORT_VAAPI_DEVICE", "/nonexistent/renderD128" } },
            u"VAAPI encoder selected but no DRM render node was found."_s, u"fail_vaapi_device_missing"_s },
    };
    // The cases only hold functions at this point; they change their copies later, and so their
    // values win over the small clip's.
    useSmallClip();
    const QByteArray previous = writePreviousOutput();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The overrides are gone at the end of the iteration, so the next case starts from the
        // fixture's environment again.
        std::vector<std::unique_ptr<test::ScopedEnv>> environment;
        for (const auto& [name, value] : c.environment)
            environment.push_back(std::make_unique<test::ScopedEnv>(name, value));
        VideoExportTask t = task;
        c.change(t, root.path());
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(t);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.details.endsWith(logPathLines())) << result.details.toStdString();
        EXPECT_EQ(log.lines(u"[export/%1]"_s.arg(c.event)).size(), 1) << c.event.toStdString();
        // This reads the fixture's path and not the copy's, because some cases send their output
        // elsewhere or clear the path.
        EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        // All these causes must be found before rendering starts, when little time has been spent.
        EXPECT_TRUE(counted().isEmpty()) << "no frame was rendered";
    }
    // The command line's entry stands in the chain of a failure's fatal line.
    {
        const test::LogTail fatal(logging::LogChannel::Fatal);
        // The width is wrong again, but the run enters through the other public function, so the
        // chain has to name both.
        VideoExportTask t = task;
        t.outputWidth = 0;
        EXPECT_EQ(VideoExportController::exportFullPreview(t).error, u"Export parameters are invalid."_s);
        const QStringList lines = fatal.lines(u"[fatal/export/fail_validation]"_s);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(
            u"chain=VideoExportController::exportPreparedTask ← VideoExportController::exportFullPreview"_s))
            << lines[0].toStdString();
    }
    // The missing ffmpeg tells where to put it.
    {
        // The variable names a file that does not exist and PATH an empty folder, so both ways to
        // an ffmpeg are closed.
        const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QByteArray("/nonexistent/ffmpeg"));
        const test::ScopedEnv path("PATH", QFile::encodeName(emptyPath));
        EXPECT_EQ(exportTask(task).details,
            u"Place ffmpeg under app/ffmpeg or set VORLANE_FFMPEG_PATH.\n"_s + logPathLines());
    }
}

// The encode itself failing, after every frame went into it: an exit code
// other than 0 or a crash of ffmpeg, or the fast-start repack after it failing;
// and no audio engine at all before it.
TEST_F(VideoExportPipelineTest, AFailedEncodeOrAMissingAudioEngineEndsTheRunWithItsText)
{
    useSmallClip();
    // The same earlier file is expected after every case below, as each of them fails.
    const QByteArray previous = writePreviousOutput();
    // Real ffmpeg for every run; the encode into the temporary file then ends as the case says.
    const struct {
        const char* name;
        const char* when; // the shell pattern of the run that ends so
        const char* end;
        QString error;
        QString event;
    } cases[] = {
        { "exit code 1", "*encoded_raw.mp4*", "exit 1", u"ffmpeg encode failed."_s, u"fail_ffmpeg_exit"_s },
        { "crash", "*encoded_raw.mp4*", "kill -s SEGV $$", u"ffmpeg process failed."_s, u"fail_ffmpeg_wait"_s },
        { "repack exit code 1", "*+faststart*", "echo 'moov atom not found' >&2; exit 1", u"ffmpeg remux failed."_s,
            u"fail_ffmpeg_remux_exit"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the override below it, so the real ffmpeg is written into the script. Blanks
        // become hyphens, which gives names such as ffmpeg-exit-code-1.
        const QString wrapper
            = ffmpegFollowedBy(u"ffmpeg-%1"_s.arg(QString::fromLatin1(c.name).replace(u' ', u'-')), c.when, c.end);
        const test::ScopedEnv path("VORLANE_FFMPEG_PATH", QFile::encodeName(wrapper));
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(task);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(log.lines(u"[export/%1]"_s.arg(c.event)).size(), 1);
        EXPECT_EQ(counted().size(), 75) << "every frame (2 s lead-in and 0.5 s at 30 fps) went into the encode";
        // What ffmpeg printed on its error output has to reach the user through the details.
        if (c.event == u"fail_ffmpeg_remux_exit"_s) {
            EXPECT_TRUE(result.details.contains(u"moov atom not found"_s)) << result.details.toStdString();
        }
        EXPECT_TRUE(result.details.endsWith(logPathLines())) << result.details.toStdString();
        EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
    // ffmpeg said nothing about the failed encode: its command line stands in the details instead.
    {
        // This is the script the first case above left in the root folder.
        const test::ScopedEnv path("VORLANE_FFMPEG_PATH", QFile::encodeName(root.filePath(u"ffmpeg-exit-code-1"_s)));
        const VideoExportResult result = exportTask(task);
        EXPECT_TRUE(result.details.contains(u"encoded_raw.mp4"_s)) << result.details.toStdString();
    }

    // The switch holds for the whole process, so it is set back right after the run, before an
    // expectation is checked.
    setExportAudioEngineMissingForTesting(true);
    const test::LogTail log(logging::LogChannel::Export);
    const VideoExportResult result = exportTask(task);
    setExportAudioEngineMissingForTesting(false);
    EXPECT_EQ(result.error, u"Unable to select export audio backend."_s);
    EXPECT_EQ(result.details, u"BASS runtime libraries are missing\n"_s + logPathLines());
    EXPECT_EQ(log.lines(u"[export/fail_audio_backend_select]"_s).size(), 1);
    // The audio engine is chosen ahead of the frames, so none may have been reported.
    EXPECT_TRUE(counted().isEmpty());
    EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// A repacked file larger than the size limit is still the export's output; the
// overshoot is only logged.
TEST_F(VideoExportPipelineTest, AnOutputOverTheSizeLimitIsKeptAndLogged)
{
    useSmallClip();
    task.rateMode = 1;
    task.sizeLimitMb = 5;
    // The repack's output grows past the limit after ffmpeg wrote it.
    const QString wrapper = ffmpegFollowedBy(
        u"ffmpeg-padding"_s, "*+faststart*", "for a; do last=$a; done; truncate -s 6000000 \"$last\"");
    const test::ScopedEnv path("VORLANE_FFMPEG_PATH", QFile::encodeName(wrapper));
    logging::LogSwitches::exportDebugOutput.store(true); // the overshoot is no milestone
    const test::LogTail log(logging::LogChannel::Export);
    const VideoExportResult result = exportTask(task);
    ASSERT_TRUE(result.success) << result.error.toStdString() << " " << result.details.toStdString();
    // The exact size shows that the padded file itself was delivered, not trimmed or encoded
    // again.
    EXPECT_EQ(QFileInfo(task.outputPath).size(), 6000000);
    const QStringList lines = log.lines(u"[export/size_cap_exceeded]"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(u"limitBytes=5000000 actualBytes=6000000"_s)) << lines[0].toStdString();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// A raw dump that cannot be opened (a folder in its place, or a FIFO, which
// would wait for a reader) is logged and the export goes on without it.
TEST_F(VideoExportPipelineTest, ARawDumpThatCannotBeOpenedIsSkipped)
{
    useSmallClip();
    const QString folder = root.filePath(u"dump-folder"_s);
    QDir().mkpath(folder);
    const QString fifo = root.filePath(u"dump.fifo"_s);
    // Opening a FIFO for writing normally waits until somebody reads it, and nobody does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    logging::LogSwitches::exportDebugOutput.store(true); // the dump's events are no milestones
    for (const QString& dump : { folder, fifo }) {
        SCOPED_TRACE(dump.toStdString());
        const test::ScopedEnv dumpEnv("VORLANE_EXPORT_DIAG_RAW_DUMP_PATH", QFile::encodeName(dump));
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(task);
        ASSERT_TRUE(result.success) << result.error.toStdString() << " " << result.details.toStdString();
        const QStringList failed = log.lines(u"[export/raw_dump_open_failed] path=%1 error="_s.arg(dump));
        // A failed open is logged once, not again for each frame that finds no dump.
        EXPECT_EQ(failed.size(), 1);
        EXPECT_TRUE(log.lines(u"[export/raw_dump_open] "_s).isEmpty());
        EXPECT_EQ(counted().size(), 75);
        // Nothing was put into the folder and it was not replaced by a file.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
}

TEST_F(VideoExportPipelineTest, CancelAtAnyPointLeavesNoFilesAndThePreviousOutputs)
{
    // The pair is used because it runs through the most steps: mixing, encoding, repacking and the
    // WAV, each with a point to cancel at.
    task.outputMode = OutputMp4AndWav;
    useSmallClip();
    const QString video = outDir + u"/Clip.mp4"_s;
    const QString wav = outDir + u"/Clip.wav"_s;
    // Both names are taken beforehand, so a cancelled run has two earlier files to keep.
    test::writeFileBytes(video, "earlier video");
    test::writeFileBytes(wav, "earlier wav");

    // Each point: the percent and text that answer "cancel", and whether a
    // quick child may finish before its wait asks at all.
    struct Point {
        int percent;
        QString text;
        bool waitMayPass;
    };
    // The point with -1 and no text is a poll that comes without progress. The 19 is worked out
    // from the frame count: 8 + 82 * 10 / 75 = 18.9, rounded.
    const QList<Point> points = { { 0, u"Preparing SFX track..."_s, false }, { 4, u"Preparing SFX track..."_s, false },
        { 5, u"Starting ffmpeg..."_s, false }, { 8, u"Rendering frames and encoding..."_s, false },
        { -1, QString(), false }, { 19, u"Rendering frames and encoding... 10/75"_s, false },
        { 90, u"Finalizing encoded video stream..."_s, true }, { 94, u"Repacking MP4 for fast start..."_s, false },
        { 96, u"Repacking MP4 for fast start..."_s, true }, { 97, u"Finalizing WAV audio..."_s, false } };
    for (const Point& point : points) {
        SCOPED_TRACE(point.percent);
        const test::LogTail log(logging::LogChannel::Export);
        int polls = 0;
        // Remembers whether the point was reached at all, so that a text that is no longer sent
        // fails the test instead of passing unseen.
        bool asked = false;
        const VideoExportResult result
            = VideoExportController::exportPreparedTask(task, [&](int percent, const QString& text) {
                  // Only polls are counted, because && stops at the first test for any other
                  // percent. The first two are let through, so the cancel falls on the third.
                  if (percent == -1 && ++polls < 3)
                      return false;
                  const bool hit = percent == point.percent && text == point.text;
                  asked = asked || hit;
                  return hit;
              });
        // At the two points marked for it ffmpeg may be done before the wait asks. Nothing was
        // cancelled then, and a complete export is the right outcome.
        if (point.waitMayPass && !asked) {
            EXPECT_TRUE(result.success);
        } else {
            EXPECT_TRUE(asked);
            EXPECT_FALSE(result.success);
            EXPECT_EQ(result.error, u"canceled"_s);
            EXPECT_EQ(result.details, logPathLines());
            EXPECT_EQ(log.lines(u"[export/canceled]"_s).size(), 1);
            EXPECT_EQ(test::readFileBytes(video), QByteArray("earlier video"));
            EXPECT_EQ(test::readFileBytes(wav), QByteArray("earlier wav"));
        }
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        // A run that was not cancelled has replaced both files, so they are put back for the next
        // point.
        test::writeFileBytes(video, "earlier video");
        test::writeFileBytes(wav, "earlier wav");
    }
}

TEST_F(VideoExportPipelineTest, FfmpegDyingDuringTheFramesIsNoticedWithoutACallback)
{
    // An ffmpeg that drains the frames for a moment and is then killed.
    const QString script
        = ffmpegReadingFramesWith(u"ffmpeg-killed"_s, "  cat \"$fifo\" > /dev/null &\n  sleep 0.4\n  kill -9 $$\n");
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QFile::encodeName(script));
    // At 60 fps the 30 s and the lead-in make 1,920 frames, so the script's 0.4 s end among them.
    // Its background cat outlives the killed shell and keeps the FIFO readable, so the end has to
    // be noticed from the process and not from a failed write.
    task.outputWidth = 64;
    task.outputHeight = 48;
    task.fps = 60;
    task.durationSeconds = 30.0;
    const test::LogTail log(logging::LogChannel::Export);
    // The empty callback means there are no cancel polls that could notice the dead process on the
    // side.
    const VideoExportResult result = VideoExportController::exportPreparedTask(task, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"ffmpeg exited unexpectedly during frame piping."_s);
    EXPECT_TRUE(result.details.contains(u"state=NotRunning"_s)) << result.details.toStdString();
    EXPECT_TRUE(result.details.endsWith(logPathLines()));
    ASSERT_EQ(log.lines(u"[export/fail_ffmpeg_early_exit] frame="_s).size(), 1);
    EXPECT_FALSE(QFile::exists(task.outputPath));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// An ffmpeg that stops reading the frames but keeps running: the next frame
// cannot be queued, the export fails with that and ffmpeg is stopped at once.
// It says so before it lets the frames go, as the export is free to stop it
// then; after that it watches the error log, which gets the failure's line
// as the failure is handled, and leaves a mark if it is still there to read it.
TEST_F(VideoExportPipelineTest, AnFfmpegThatStopsReadingFailsTheQueueingOfTheNextFrame)
{
    const QString outlived = root.filePath(u"outlived"_s);
    // `seen` counts the failure's lines in the fatal log, and the count taken beforehand keeps
    // older lines from mattering. The loop uses only what the shell has built in, so it reacts
    // quickly. Once the count grows it writes the mark and sleeps for 60 s, long enough for a
    // waiting export to be caught by the time limit.
    const QByteArray watch = "  fatal='" + QFile::encodeName(logging::fatalLogPath())
        + "'\n"
          "  seen() { n=0; if [ -f \"$fatal\" ]; then while IFS= read -r l; do case $l in "
          "*fail_raw_pipe_enqueue*) n=$((n+1));; esac; done < \"$fatal\"; fi; }\n"
          "  seen; before=$n\n"
          "  while :; do seen; if [ $n -gt $before ]; then echo outlived > '"
        + QFile::encodeName(outlived) + "'; exec sleep 60; fi; done\n";
    const QString script = ffmpegReadingFramesWith(u"ffmpeg-stops-reading"_s,
        "  { head -c 100000 > /dev/null; echo 'stopped reading' >&2; } < \"$fifo\"\n" + watch);
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QFile::encodeName(script));
    // 12 s at 30 fps are 360 frames, many more than the script reads before it lets go of the
    // FIFO.
    useSmallClip(10.0);
    const test::LogTail log(logging::LogChannel::Export);
    QElapsedTimer timer;
    timer.start();
    const VideoExportResult result = VideoExportController::exportPreparedTask(task, {});
    // The limit lies between a prompt stop and the 60 s the script would sleep.
    EXPECT_LT(timer.elapsed(), 30000) << "ffmpeg was stopped, not waited for";
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Failed to queue frame data for ffmpeg."_s);
    EXPECT_TRUE(result.details.startsWith(u"write failed after "_s)) << result.details.toStdString();
    // The script prints this before it closes the FIFO, so the text is there when the failed write
    // makes the export collect ffmpeg's output.
    EXPECT_TRUE(result.details.contains(u"stopped reading"_s)) << result.details.toStdString();
    EXPECT_TRUE(result.details.endsWith(logPathLines()));
    ASSERT_EQ(log.lines(u"[export/fail_raw_pipe_enqueue] frame="_s).size(), 1);
    EXPECT_FALSE(QFile::exists(task.outputPath));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(outlived)) << "ffmpeg still ran when the failure was logged";
}

TEST_F(VideoExportPipelineTest, DemoChartWithTheIntroForTheEye)
{
    // The demo chart at 1280 x 720 with the intro, cut after 9 s; frames at 1 s
    // (wipe and card), 4 s and 8 s (the stage with notes and the timestamp).
    const QString demo = QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo");
    const QString text = QString::fromUtf8(test::readFileBytes(demo + u"/maidata.txt"_s));
    // Takes the text between "&inote_4=" and the next line that starts with "&", which is one
    // difficulty's notes without the other fields.
    const QString notes = text.section(u"&inote_4="_s, 1).section(u"\n&"_s, 0, 0);
    VideoExportTask t = task;
    t.chartPath = demo + u"/maidata.txt"_s;
    t.trackPath = demo + u"/track.mp3"_s;
    t.notes = SimaiParser::parseForTimeline(notes).notes;
    // If the cut above found nothing, the export would still succeed and the pictures would show
    // an empty stage.
    ASSERT_GT(t.notes.size(), 20);
    t.outputWidth = 1280;
    t.outputHeight = 720;
    t.fps = 30;
    t.durationSeconds = 46.0;
    // The limit covers the clip from its first frame, intro included: 9 s at 30 fps are the 270
    // frames expected below.
    t.previewLimitSeconds = 9.0;
    t.intro.enabled = true;
    t.intro.title = u"Vorlane Demo Beat"_s;
    t.intro.artist = u"Vorlane"_s;
    t.intro.designer = u"Vorlane"_s;
    t.intro.level = u"9"_s;
    t.intro.difficulty = u"EXPERT"_s;
    t.intro.bpm = u"120"_s;
    t.outputPath = outDir + u"/Demo.mp4"_s;
    const VideoExportResult result = exportTask(t);
    ASSERT_TRUE(result.success) << result.details.toStdString();
    EXPECT_EQ(counted().size(), 270);
    // These lie beside the program and not in the temporary root, so they are still there to look
    // at after the run.
    const QString pictures = QCoreApplication::applicationDirPath() + u"/pipeline_pictures"_s;
    QDir().mkpath(pictures);
    // The seconds belong to the finished clip, in which the intro comes first.
    for (const int second : { 1, 4, 8 }) {
        const QString png = pictures + u"/demo-%1s.png"_s.arg(second);
        QString error;
        EXPECT_TRUE(test::runFfmpeg(
            { u"-y"_s, u"-ss"_s, QString::number(second), u"-i"_s, t.outputPath, u"-frames:v"_s, u"1"_s, png }, &error))
            << error.toStdString();
        // This only shows that a picture was written; what it looks like is left to the viewer.
        EXPECT_GT(QFileInfo(png).size(), 1000);
    }
}

TEST_F(VideoExportPipelineTest, DiagnosticsCountRepeatsAndCapTheirLines)
{
    logging::LogSwitches::exportDebugOutput.store(true);
    VideoExportTask segment = task;
    // A segment holds its first moment through the lead-in, which gives the repeat counters a long
    // row of equal frames. Starting at 0.5 s brings the tap at 1.0 s into the range.
    segment.fullRangeExport = false;
    segment.startSeconds = 0.5;
    segment.durationSeconds = 1.0;
    {
        // Off unless the repeat switch is on, whatever the object hash says.
        const test::ScopedEnv hash("VORLANE_EXPORT_DIAG_OBJECT_HASH", QByteArray("1"));
        const test::LogTail log(logging::LogChannel::Export);
        ASSERT_TRUE(exportTask(segment).success);
        EXPECT_TRUE(log.lines(u"[export/object_hash_ref_backend]"_s).isEmpty());
        EXPECT_TRUE(log.lines(u"[export/raw_repeat_summary]"_s).isEmpty());
        EXPECT_TRUE(log.lines(u"[export/object_repeat_summary]"_s).isEmpty());
    }
    // The object hash variable ended with the block above. The trace needs the second renderer
    // too, so its start is logged below although the hash is off.
    const test::ScopedEnv repeat("VORLANE_EXPORT_DIAG_REPEAT", QByteArray("1"));
    const test::ScopedEnv trace("VORLANE_EXPORT_DIAG_OBJECT_TRACE", QByteArray("1"));
    // Each kind of line gets its own small cap, and the different values show that each cap is
    // applied to its own kind.
    const test::ScopedEnv traceLines("VORLANE_EXPORT_DIAG_OBJECT_TRACE_MAX_LINES", QByteArray("3"));
    const test::ScopedEnv pipe("VORLANE_EXPORT_DIAG_PIPE_HASH", QByteArray("1"));
    const test::ScopedEnv pipeLines("VORLANE_EXPORT_DIAG_PIPE_HASH_MAX_LINES", QByteArray("2"));
    const test::ScopedEnv maxLines("VORLANE_EXPORT_DIAG_MAX_LINES", QByteArray("1"));
    const test::ScopedEnv all("VORLANE_EXPORT_DIAG_LOG_ALL_REPEATS", QByteArray("1"));
    const test::ScopedEnv compare("VORLANE_EXPORT_DIAG_COMPARE_RENDER_PATHS", QByteArray("1"));
    const test::LogTail log(logging::LogChannel::Export);
    const VideoExportResult result = exportTask(segment);
    ASSERT_TRUE(result.success) << result.details.toStdString();

    EXPECT_EQ(log.lines(u"[export/object_hash_ref_backend]"_s),
        QStringList { u"[export/object_hash_ref_backend] offscreenInit=1 gpuReady=1"_s });
    EXPECT_EQ(log.lines(u"[export/render_path_compare_backend] ignored=1 reason=legacy_path_removed"_s).size(), 1);
    EXPECT_EQ(log.lines(u"[export/render_path_compare_summary] ignored=1 reason=legacy_path_removed"_s).size(), 1);
    // The caps stop the lines, not the counting.
    const QStringList traces = log.lines(u"[export/object_frame_trace]"_s);
    // The run has 150 frames, so three lines mean that the cap was reached.
    ASSERT_EQ(traces.size(), 3);
    EXPECT_TRUE(traces[0].contains(u" objects=tap:"_s)) << traces[0].toStdString();
    EXPECT_EQ(log.lines(u"[export/object_trace_summary] logged=3 max=3"_s).size(), 1);
    EXPECT_EQ(log.lines(u"[export/pipe_frame_hash]"_s).size(), 2);
    // An upper bound, as the cap is what is tested here and not how many repeats the renderer
    // produces.
    EXPECT_LE(log.lines(u"[export/raw_repeat_detail]"_s).size(), 1);
    EXPECT_LE(log.lines(u"[export/object_repeat_detail]"_s).size(), 1);

    // Returns what stands between "key=" and the next blank: "logged" in "logged=2 max=2" gives 2.
    // A missing key gives an empty text, which toInt() turns into 0.
    const auto field
        = [](const QString& line, const QString& key) { return line.section(key + u'=', 1).section(u' ', 0, 0); };
    const QString pipeSummary = log.lines(u"[export/pipe_hash_summary]"_s).value(0);
    const QString objectSummary = log.lines(u"[export/object_repeat_summary]"_s).value(0);
    const QString rawSummary = log.lines(u"[export/raw_repeat_summary]"_s).value(0);
    // value(0) above hides a missing line as an empty text, so the three lines are asserted before
    // their fields are read.
    ASSERT_FALSE(pipeSummary.isEmpty() || objectSummary.isEmpty() || rawSummary.isEmpty());
    // Frames with objects in view, counted alike by the pipe hash and the object hash.
    const int active = field(objectSummary, u"activeFrames"_s).toInt();
    EXPECT_GT(active, 3);
    // Two parts of the diagnostics count the same frames on their own, so a difference means that
    // one of them skips some.
    EXPECT_EQ(field(pipeSummary, u"objectFrames"_s).toInt(), active);
    EXPECT_EQ(field(pipeSummary, u"logged"_s), u"2"_s);
    // The lead-in's 90 frames show one moment with the same badge: one long run.
    EXPECT_GE(field(rawSummary, u"repeatedAdj"_s).toInt(), 80) << rawSummary.toStdString();
    // The field reads as length@start, so the part before the @ is compared. 90 equal frames hold
    // 89 repeats, and 80 leaves some room.
    EXPECT_GE(field(rawSummary, u"longestRun"_s).section(u'@', 0, 0).toInt(), 80) << rawSummary.toStdString();
    // Only one detail line was allowed, while the counters above kept running.
    EXPECT_EQ(field(rawSummary, u"logged"_s).toInt(), 1);
    EXPECT_TRUE(rawSummary.contains(u"cropBottom=0 "_s));
    const QString timing = log.lines(u"[export/frame_timing_summary]"_s).value(0);
    EXPECT_GE(field(timing, u"repeatedAdj"_s).toInt(), 80) << timing.toStdString();
}

namespace {

// Forwards every frame to the run's render context, recording the heads-up
// switches each frame asks for; from `failFrom` requests on every draw fails,
// and with `drainError` every drain of the readback fails with that text.
struct FrameScript {
    // Gets one entry for each frame drawn, so its length is also the number of requests so far.
    QList<std::pair<bool, bool>> hud;
    int failFrom = -1;
    std::optional<QString> drainError;
};

// Sits between the frame loop and the real renderer and passes calls on unless the script says
// "fail". It owns neither pointer, so the context and the script must both outlive it.
class ScriptedFrameRenderer final : public ExportFrameRenderer {
public:
    ScriptedFrameRenderer(ExportFrameRenderer* context, FrameScript* script)
        : m_context(context)
        , m_script(script)
    {
    }
    QImage renderFrame(
        QSize size, bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds) override
    {
        // An empty image is how the direct path reports a frame that could not be drawn.
        if (!draw(showTimestamp, showObjectStats))
            return {};
        return m_context->renderFrame(size, showTimestamp, showObjectStats, chartSeconds, holdSeconds);
    }
    bool renderFrameAsync(QSize size, bool showTimestamp, bool showObjectStats, QImage* image, bool* ready,
        bool drainOnly, QString* error, double chartSeconds, double holdSeconds) override
    {
        // A drain fetches pictures that are still under way and asks for no new one. It is handled
        // first, so that it can fail without being counted as a frame.
        if (drainOnly && m_script->drainError) {
            *error = *m_script->drainError;
            return false;
        }
        // Drains skip draw(), otherwise they would add entries to `hud` and shift the frame
        // numbers.
        if (!drainOnly && !draw(showTimestamp, showObjectStats)) {
            *error = u"readback lost"_s;
            return false;
        }
        return m_context->renderFrameAsync(
            size, showTimestamp, showObjectStats, image, ready, drainOnly, error, chartSeconds, holdSeconds);
    }
    void resetAsyncReadback() override { m_context->resetAsyncReadback(); }
    void setIntroOverlayState(int introFrame, bool shown, double overlaySeconds) override
    {
        m_context->setIntroOverlayState(introFrame, shown, overlaySeconds);
    }
    std::array<std::int64_t, 6> lastStageTimings() const override { return m_context->lastStageTimings(); }

private:
    bool draw(bool showTimestamp, bool showObjectStats)
    {
        // A refused request is not recorded, so the length stays where it is and every later
        // request fails too. With failFrom 20 the frames 0 to 19 are drawn; with -1 the test is
        // off.
        if (m_script->failFrom >= 0 && m_script->hud.size() >= m_script->failFrom)
            return false;
        m_script->hud.append({ showTimestamp, showObjectStats });
        return true;
    }

    ExportFrameRenderer* m_context;
    FrameScript* m_script;
};

// Every export while it lives draws through a ScriptedFrameRenderer over `script`.
class ScopedFrameScript {
public:
    // The hook is global and keeps the bare pointer, so the script has to be declared before this
    // object and destroyed after it. The destructor puts an empty function back, which ends the
    // wrapping for later exports.
    explicit ScopedFrameScript(FrameScript* script)
    {
        setExportFrameRendererWrapForTesting([script](ExportFrameRenderer* context) {
            return std::make_unique<ScriptedFrameRenderer>(context, script);
        });
    }
    ~ScopedFrameScript() { setExportFrameRendererWrapForTesting({}); }
};

} // namespace

// A GIF task leaves the video pipeline before it starts: the GIF export's own
// result comes back, and the pipeline logs nothing of its own.
TEST_F(VideoExportPipelineTest, AGifTaskIsTheGifExportsWholeRun)
{
    // The mode alone selects the other export; everything else on the task stays as for a video.
    task.outputMode = OutputGif;
    task.durationSeconds = 0.5;
    task.outputPath = outDir + u"/Clip.gif"_s;
    const test::LogTail log(logging::LogChannel::Export);
    const VideoExportResult result = exportTask(task);
    ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
    EXPECT_EQ(result.outputPath, outDir + u"/Clip.gif"_s);
    EXPECT_TRUE(test::readFileBytes(outDir + u"/Clip.gif"_s).startsWith("GIF89a"));
    EXPECT_TRUE(progress.contains(Progress { 72, u"Preparing GIF palette..."_s }));
    // These are the video pipeline's first events, so their absence shows that the task was handed
    // over before any work began.
    EXPECT_TRUE(log.lines(u"[export/export_begin]"_s).isEmpty());
    EXPECT_TRUE(log.lines(u"[export/output_staging]"_s).isEmpty());
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList { u"Clip.gif"_s });
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// A size limit the audio alone overflows stops a video before the mix, but a
// WAV-only run encodes no video and never asks the limit.
TEST_F(VideoExportPipelineTest, AWavOnlyRunNeverAsksTheSizeLimit)
{
    // With the lead-in the sound lasts 122 s. At 320 kbit/s that is 4.88 million bytes of the 5
    // million allowed, and what is left cannot carry the video.
    useSmallClip(120.0);
    task.rateMode = 1;
    task.sizeLimitMb = 5;
    task.audioBitrateKbps = 320;
    const struct {
        int mode;
        bool success;
        QString written;
    } cases[] = { { OutputMp4, false, QString() }, { OutputWav, true, u"Clip.wav"_s } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        VideoExportTask t = task;
        t.outputMode = c.mode;
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(t);
        EXPECT_EQ(result.success, c.success) << result.error.toStdString() << "\n" << result.details.toStdString();
        EXPECT_EQ(log.lines(u"[export/fail_size_budget]"_s).size(), c.success ? 0 : 1);
        if (c.success) {
            const QByteArray wav = test::readFileBytes(outDir + u'/' + c.written);
            EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
            // 122 s of 16-bit stereo at 48 kHz are about 23.4 million bytes, far beyond the limit
            // the video run was refused for.
            EXPECT_GT(wav.size(), 5 * 1000 * 1000) << "larger than the limit it never asked";
        } else {
            EXPECT_EQ(result.error, u"The size limit cannot hold the audio of this export."_s);
        }
    }
    // The refused video run comes first and must not have left a Clip.mp4 behind.
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList { u"Clip.wav"_s });
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// An intro sound that cannot be copied into the run's folder (here: no room
// for a file that large) is logged, and the export goes on with a silent intro.
TEST_F(VideoExportPipelineTest, AnIntroSoundThatCannotBeCopiedLeavesTheIntroSilent)
{
    logging::LogSwitches::exportDebugOutput.store(true); // the copy's events are no milestones
    const QString assets = root.filePath(u"assets"_s);
    // 40 s of mono 16-bit samples take 3,840,000 bytes. That is too much for the limit of
    // 2,500,000 used below, while the other files of this short run fit under it.
    test::writeFileBytes(assets + u"/music/long.wav"_s,
        test::pcm16WaveBytes(test::sineSamples(660.0, 40.0, kSampleRate), 1, kSampleRate));
    ASSERT_GT(QFileInfo(assets + u"/music/long.wav"_s).size(), 3'500'000);
    ui::setAssetDirectoryOverride(assets);
    useSmallClip();
    showIntroCard();
    task.introSoundFile = u"long.wav"_s;
    const struct {
        const char* name;
        rlim_t roomPerFile; // 0: no limit
        bool copied;
    } cases[] = { { "room for it", 0, true }, { "no room for it", 2'500'000, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoExportTask t = task;
        t.outputPath = outDir + u'/' + QString::fromLatin1(c.name).replace(u' ', u'-') + u".mp4"_s;
        const test::LogTail log(logging::LogChannel::Export);
        VideoExportResult result;
        {
            // The optional makes the limit apply to one of the two cases only. The block lifts it
            // again before the checks, which write a decoded file of their own.
            std::optional<test::ScopedFullDisk> disk;
            if (c.roomPerFile > 0)
                disk.emplace(c.roomPerFile);
            result = exportTask(t);
        }
        ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
        // Exactly one of the two events appears in each case, and both must name the configured
        // sound and not the built-in one.
        EXPECT_EQ(log.lines(u"[export/intro_sfx] source=%1/music/long.wav "_s.arg(assets)).size(), c.copied ? 1 : 0);
        EXPECT_EQ(log.lines(u"[export/intro_sfx_extract_failed] source=%1/music/long.wav "_s.arg(assets)).size(),
            c.copied ? 0 : 1);
        // The card's first seconds carry the intro sound alone.
        const std::vector<float> samples = decodedAudio(t.outputPath);
        // The card lasts 349 / 60 = 5.8 s, so this window ends before the track can be heard. A
        // peak above 0.1 is the intro sound, and a peak below it means silence.
        EXPECT_EQ(peak(samples, 0.5, 5.0) > 0.1, c.copied) << peak(samples, 0.5, 5.0);
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// Failures between the start and the frames, and of the final moves: each ends
// the run with its text and event, the previous outputs stay and no working
// or staged file is left.
TEST_F(VideoExportPipelineTest, EachFailureAroundTheFramesEndsWithItsTextAndLeavesNoFile)
{
    useSmallClip();
    const QString emptyAssets = root.filePath(u"no-assets"_s);
    QDir().mkpath(emptyAssets);
    const QString garbage = root.filePath(u"garbage.wav"_s);
    // The file exists and can be opened, so the failure comes when its content is decoded.
    test::writeFileBytes(garbage, QByteArray(4096, 'x'));
    // The WAV of a WAV-only run with its intro sound comes from ffmpeg; this
    // one takes it away again once it is written.
    const QString wavTaken
        = ffmpegFollowedBy(u"ffmpeg-wav-taken"_s, "*vorlane_remux_*.wav", "for a; do last=$a; done; rm -f \"$last\"");
    // Shared by two functions of one case: it keeps the folder from being moved twice and tells
    // the restoring step which folder to move back.
    QString movedRoot;
    // The logs stay where they are while the temporary folder is taken away.
    const test::ScopedEnv logs("VORLANE_LOG_DIR", QFile::encodeName(logging::logDirectory()));
    // `arrange` prepares a copy of the task and the surroundings, `during` is called with every
    // report, and `restore` undoes the preparation after the run. Each may be empty and is then
    // skipped.
    struct Case {
        const char* name;
        int mode;
        std::function<void(VideoExportTask&)> arrange;
        std::function<void(int, const QString&)> during;
        std::function<void()> restore;
        QString error;
        QString event;
        QString detailsStart;
    };
    const QList<Case> cases = {
        { "no sounds anywhere", OutputMp4,
            [&](VideoExportTask& t) {
                t.durationSeconds = 1.5; // the tap at 1 s is heard
                ui::setAssetDirectoryOverride(emptyAssets);
                // The asset folder and the sound folder are both taken away, since either could
                // still supply the sound for the tap.
                qputenv("VORLANE_PREVIEW_SFX_DIR", QFile::encodeName(root.filePath(u"no-sfx"_s)));
            },
            {},
            [&] {
                ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
                qputenv("VORLANE_PREVIEW_SFX_DIR", QFile::encodeName(sfxDir));
            },
            u"Unable to build export audio render plan."_s, u"fail_audio_plan"_s,
            u"preview SFX directory could not be resolved\n"_s },
        { "no temporary folder", OutputMp4,
            [&](VideoExportTask&) {
                // A process folder that already exists would be used again, so it is removed
                // before TMPDIR points to a folder that does not exist. The old TMPDIR was
                // captured when this list was built, before any case could change it.
                removeExportProcessFolders(exportTempDirRegistry());
                qputenv("TMPDIR", QFile::encodeName(root.filePath(u"no-tmp"_s)));
            },
            {}, [&, tmp = qgetenv("TMPDIR")] { qputenv("TMPDIR", tmp); }, u"Unable to create temporary directory."_s,
            u"fail_temp_dir"_s, u"Unable to acquire the export process directory in "_s },
        { "the process folder gone", OutputMp4,
            [&](VideoExportTask&) { ASSERT_TRUE(ensureExportProcessRoot(exportTempDirRegistry())); },
            [&](int percent, const QString&) {
                // The process folder is made before the run and moved away at its first report.
                // The run then knows a path that is gone and fails when it creates its own folder
                // inside.
                const QString process = exportTempDirRegistry().rootPath;
                if (percent == 0 && movedRoot.isEmpty() && QDir().rename(process, process + u".away"_s))
                    movedRoot = process;
            },
            [&] {
                // The folder returns under its old name, because the registry still holds that
                // path for the later cases.
                ASSERT_FALSE(movedRoot.isEmpty());
                ASSERT_TRUE(QDir().rename(movedRoot + u".away"_s, movedRoot));
                movedRoot.clear();
            },
            u"Unable to create temporary directory."_s, u"fail_temp_dir"_s,
            u"Unable to create the run's folder in "_s },
        { "a track that is no sound", OutputMp4, [&](VideoExportTask& t) { t.trackPath = garbage; }, {}, {},
            u"Unable to generate mixed export audio track."_s, u"fail_audio_mix"_s,
            u"BASS_StreamCreateFile failed tag=bgm path=%1 "_s.arg(garbage) },
        { "the repacked video taken away", OutputMp4AndWav, {},
            [&](int percent, const QString&) {
                // At 97 the repacked video waits in the output folder under its staged name while
                // the WAV is being finished. Only a pair reports this step, which is why this case
                // exports both files.
                if (percent != 97)
                    return;
                for (const QString& name : QDir(outDir).entryList({ u"*.vorlane_remux_*.mp4"_s }, QDir::Files))
                    QFile::remove(outDir + u'/' + name);
            },
            {}, u"Failed to finalize output file."_s, u"fail_output_promote"_s,
            u"staged remux output does not exist\nStaged file: %1/Clip.vorlane_remux_"_s.arg(outDir) },
        { "the WAV taken away", OutputWav,
            [&](VideoExportTask& t) {
                // Without an intro sound the WAV would not go through ffmpeg, and the script that
                // deletes it would not be asked.
                t.intro.enabled = true;
                qputenv("VORLANE_FFMPEG_PATH", QFile::encodeName(wavTaken));
            },
            {}, [] { qunsetenv("VORLANE_FFMPEG_PATH"); }, u"Failed to finalize WAV output file."_s,
            u"fail_wav_output_promote"_s,
            u"staged remux output does not exist\nStaged file: %1/Clip.vorlane_remux_"_s.arg(outDir) },
    };
    // The two texts differ, so a file moved to the wrong name would be noticed.
    const QByteArray previousVideo("an earlier video");
    const QByteArray previousWav("an earlier wav");
    test::writeFileBytes(outDir + u"/Clip.mp4"_s, previousVideo);
    test::writeFileBytes(outDir + u"/Clip.wav"_s, previousWav);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoExportTask t = task;
        t.outputMode = c.mode;
        if (c.arrange)
            c.arrange(t);
        const test::LogTail log(logging::LogChannel::Export);
        progress.clear();
        const VideoExportResult result
            = VideoExportController::exportPreparedTask(t, [&](int percent, const QString& text) {
                  if (percent >= 0)
                      progress.append({ percent, text });
                  if (c.during)
                      c.during(percent, text);
                  return false;
              });
        // This comes before the checks, so a failing expectation cannot leave the next case with a
        // changed environment or a missing folder.
        if (c.restore)
            c.restore();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.details.startsWith(c.detailsStart)) << result.details.toStdString();
        EXPECT_TRUE(result.details.endsWith(logPathLines())) << result.details.toStdString();
        // One line exactly: the failure is logged, and it is not logged a second time while the
        // run winds down.
        EXPECT_EQ(log.lines(u"[export/%1]"_s.arg(c.event)).size(), 1) << c.event.toStdString();
        EXPECT_EQ(test::readFileBytes(outDir + u"/Clip.mp4"_s), previousVideo);
        EXPECT_EQ(test::readFileBytes(outDir + u"/Clip.wav"_s), previousWav);
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), (QStringList { u"Clip.mp4"_s, u"Clip.wav"_s }));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

// While the intro card shows, the frames ask for neither the timestamp nor
// the object statistics; from the card's end on they ask for both.
TEST_F(VideoExportPipelineTest, TheHeadsUpDisplayWaitsForTheIntroCardToEnd)
{
    useSmallClip();
    showIntroCard();
    task.showTimestamp = true;
    task.showObjectStatsHud = true;
    // Declared before the object that uses it, so it is still alive when the hook is removed.
    FrameScript script;
    const ScopedFrameScript scripted(&script);
    const VideoExportResult result = exportTask(task);
    ASSERT_TRUE(result.success) << result.error.toStdString() << "\n" << result.details.toStdString();
    const int frames = int(counted().size());
    // Every frame written was drawn exactly once, so the position in `hud` is the frame number.
    ASSERT_EQ(script.hud.size(), frames);
    // At 30 fps frame i is frame 2i of the card's 60-fps clock; the card has 349.
    ASSERT_GT(frames, 175);
    // Frame 174 is 348 on the card's clock, the last of its 349 frames counted from 0. Frame 175
    // is 350 and lies behind the card.
    for (int i = 0; i < frames; ++i) {
        const bool shown = i >= 175;
        ASSERT_EQ(script.hud[i], std::make_pair(shown, shown)) << "frame " << i;
    }
}

// A frame the renderer cannot draw, or a readback it cannot drain, ends the
// export: its text and cause, ffmpeg stopped, the previous output kept.
TEST_F(VideoExportPipelineTest, AFrameOrADrainTheRendererFailsEndsTheExportAndStopsFfmpeg)
{
    useSmallClip();
    const QByteArray previous = writePreviousOutput();
    const QString pidFile = root.filePath(u"ffmpeg.pid"_s);
    // The script is made from the real ffmpeg before the variable changes, and it leaves the
    // process id this test asks about later.
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QFile::encodeName(ffmpegLeavingItsPid(pidFile)));
    const struct {
        const char* name;
        int failFrom;
        std::optional<QString> drainError;
        QString details;
    } cases[] = {
        { "frame 20", 20, std::nullopt, u"render backend failed unexpectedly"_s },
        { "the drain", -1, u"map failed"_s, u"map failed"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the number from the case before would still be there, and a process long gone
        // would pass for this run's ffmpeg.
        QFile::remove(pidFile);
        FrameScript script;
        script.failFrom = c.failFrom;
        script.drainError = c.drainError;
        const ScopedFrameScript scripted(&script);
        const test::LogTail log(logging::LogChannel::Export);
        const VideoExportResult result = exportTask(task);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, u"Render frame failed."_s);
        EXPECT_EQ(result.details, c.details + u'\n' + logPathLines());
        EXPECT_EQ(log.lines(u"[export/fail_render_frame]"_s).size(), 1);
        if (c.failFrom >= 0) {
            // Pictures may come back from the renderer some frames late, so those still under way
            // at the failure are not counted as written. The number can therefore be lower than
            // the frames drawn.
            EXPECT_LE(counted().size(), c.failFrom);
        }
        // The run may return only after ffmpeg has ended and been waited for, so there is no
        // waiting here.
        EXPECT_TRUE(processGone(pidFile));
        EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

// A raw dump on a disk without room for it ends the export at the frame that
// no longer fits: its text and event, ffmpeg stopped, the previous output kept.
TEST_F(VideoExportPipelineTest, ARawDumpThatCannotBeWrittenEndsTheExportAndStopsFfmpeg)
{
    logging::LogSwitches::exportDebugOutput.store(true); // the dump's events are no milestones
    // The full 320 x 240 picture is kept so that few frames fill the dump: three take 921,600 of
    // the 1,000,000 bytes allowed per file, and the fourth would need 1,228,800.
    task.durationSeconds = 0.5;
    const QByteArray previous = writePreviousOutput();
    const QString pidFile = root.filePath(u"ffmpeg.pid"_s);
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QFile::encodeName(ffmpegLeavingItsPid(pidFile)));
    const QString dump = root.filePath(u"dumps/frames.raw"_s);
    const test::ScopedEnv dumpEnv("VORLANE_EXPORT_DIAG_RAW_DUMP_PATH", QFile::encodeName(dump));
    const test::LogTail log(logging::LogChannel::Export);
    VideoExportResult result;
    {
        // Room for three 320 x 240 frames in a file, and for every other file of the run.
        const test::ScopedFullDisk disk(1'000'000);
        result = exportTask(task);
    }
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Failed to write raw dump frame."_s);
    // A limit on the size of a file is reported as EFBIG, and the system's own text for it has to
    // reach the details.
    EXPECT_EQ(result.details, QString::fromLocal8Bit(std::strerror(EFBIG)) + u'\n' + logPathLines());
    const QStringList failed = log.lines(u"[export/raw_dump_write_failed]"_s);
    ASSERT_EQ(failed.size(), 1);
    // Frames are numbered from 0, so frame 3 is the fourth, the first that does not fit. It agrees
    // with the three frames counted as written below.
    EXPECT_TRUE(failed.first().startsWith(u"[export/raw_dump_write_failed] frame=3 path=%1 error="_s.arg(dump)))
        << failed.first().toStdString();
    EXPECT_EQ(counted().size(), 3);
    EXPECT_TRUE(processGone(pidFile));
    EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

// The object hash's second renderer opens the stage media again; when that
// fails, the export ends before its first frame.
TEST_F(VideoExportPipelineTest, AReferenceRendererThatCannotOpenTheStageMediaEndsTheExport)
{
    useSmallClip();
    const QString background = chartDir + u"/bg.png"_s;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // It has to be a real picture, because the export's own renderer must load it before the
    // second one fails.
    ASSERT_TRUE(picture.save(background));
    task.mediaPath = background;
    const QByteArray previous = writePreviousOutput();
    const QString pidFile = root.filePath(u"ffmpeg.pid"_s);
    const test::ScopedEnv ffmpeg("VORLANE_FFMPEG_PATH", QFile::encodeName(ffmpegLeavingItsPid(pidFile)));
    // The object hash works only together with the repeat switch, so both are needed to get the
    // second renderer.
    const test::ScopedEnv repeat("VORLANE_EXPORT_DIAG_REPEAT", QByteArray("1"));
    const test::ScopedEnv hash("VORLANE_EXPORT_DIAG_OBJECT_HASH", QByteArray("1"));
    const test::LogTail log(logging::LogChannel::Export);
    progress.clear();
    // The export's own renderer has read the picture by the time frames begin.
    const VideoExportResult result
        = VideoExportController::exportPreparedTask(task, [&](int percent, const QString& text) {
              // 8 is reported once ffmpeg runs and before a frame is drawn, between the loading by
              // the first renderer and the loading by the second. Removing a file that is already
              // gone merely returns false, so another report of 8 does no harm.
              if (percent == 8)
                  QFile::remove(background);
              if (percent >= 0)
                  progress.append({ percent, text });
              return false;
          });
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Failed to initialize diagnostic stage media."_s);
    // The system's text for ENOENT shows that the deleted file was the cause and not its content.
    EXPECT_EQ(result.details,
        u"open export video: "_s + QString::fromLocal8Bit(std::strerror(ENOENT)) + u'\n' + logPathLines());
    EXPECT_TRUE(counted().isEmpty());
    // ffmpeg was already waiting for frames at this point, so the failure has to stop it although
    // it got none.
    EXPECT_TRUE(processGone(pidFile));
    EXPECT_EQ(test::readFileBytes(task.outputPath), previous);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}
