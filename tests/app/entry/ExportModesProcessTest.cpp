// The program's two windowless export modes run for real: a private copy of
// the executable on a private X screen with Mesa's OpenGL, Debian's ffmpeg and
// ffprobe, a chart folder written here and the built-in skin.
#include "export/video_export/VideoExportSnapshot.h"
#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane;

namespace {

constexpr int kSampleRate = 48000;

struct ProcessRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray standardOutput;
    QString standardError;

    QList<QJsonObject> events() const
    {
        QList<QJsonObject> list;
        for (const QByteArray& line : standardOutput.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonDocument document = QJsonDocument::fromJson(line);
            EXPECT_TRUE(document.isObject()) << "not one JSON object: " << line.constData();
            list << document.object();
        }
        return list;
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const QJsonObject& event : events())
            names << event.value(u"event"_s).toString();
        return names;
    }
    QStringList errorLines() const { return standardError.split(u'\n', Qt::SkipEmptyParts); }
    // Standard error from the first line that starts with `prefix`: what the
    // mode printed last, after the messages of the platform's libraries.
    QStringList errorLinesFrom(const QString& prefix) const
    {
        const QStringList lines = errorLines();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(prefix))
                return lines.mid(i);
        }
        return {};
    }
};

class ExportModesProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = root.filePath(u"bin/vorlane"_s);
        QDir().mkpath(root.filePath(u"bin"_s));
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(VORLANE_EXECUTABLE), program));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        // The built-in skin, where the program looks for its assets.
        ASSERT_TRUE(QFile::link(QStringLiteral(VORLANE_BUILT_ASSETS), root.filePath(u"bin/assets"_s)));

        sfxDir = root.filePath(u"sfx"_s);
        ASSERT_TRUE(test::writeImpulseSfxFolder(sfxDir, kSampleRate));

        // One tap at 1.0 s over a 440 Hz track.
        chartDir = root.filePath(u"chart"_s);
        QDir().mkpath(chartDir);
        chartText = u"&title=Test\n&wholebpm=120\n&lv_5=13+\n&inote_5=(120){4},,1,,,,\nE\n"_s;
        test::writeFileBytes(chartDir + u"/maidata.txt"_s, chartText.toUtf8());
        test::writeFileBytes(chartDir + u"/track.wav"_s,
            test::pcm16WaveBytes(test::sineSamples(440.0, 4.0, kSampleRate), 1, kSampleRate));
        outDir = root.filePath(u"out"_s);
        QDir().mkpath(outDir);
        logDir = root.filePath(u"logs"_s);
    }

    // This process's private HOME, XDG and TMPDIR and screen, the program's own
    // log folder, libx264 and the impulse sounds.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& key : env.keys()) {
            if (key.startsWith(u"VORLANE_"_s))
                env.remove(key);
        }
        env.insert(u"VORLANE_LOG_DIR"_s, logDir);
        env.insert(u"VORLANE_EXPORT_FORCE_ENCODER"_s, u"libx264"_s);
        env.insert(u"VORLANE_PREVIEW_SFX_DIR"_s, sfxDir);
        env.insert(u"VORLANE_LANG"_s, u"en"_s);
        return env;
    }
    QProcessEnvironment withoutDisplay() const
    {
        QProcessEnvironment env = environment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        return env;
    }

    ProcessRun run(const QStringList& arguments, const QByteArray& input, const QProcessEnvironment& env) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        process.write(input);
        process.closeWriteChannel();
        ProcessRun result;
        if (!process.waitForFinished(240000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "vorlane did not finish";
            return result;
        }
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    ProcessRun runWorker(const QByteArray& input) const { return runWorker(input, environment()); }
    ProcessRun runWorker(const QByteArray& input, const QProcessEnvironment& env) const
    {
        return run({ u"--export-video-worker"_s }, input, env);
    }

    // A 3 s job of the chart at 320 × 240 and 60 fps, without intro.
    video_export::VideoExportSnapshot snapshot() const
    {
        video_export::VideoExportSnapshot s;
        s.jobId = u"job-7"_s;
        s.textUtf8 = chartText;
        s.difficultyId = 5;
        s.originalChartPath = chartDir + u"/maidata.txt"_s;
        s.trackPath = chartDir + u"/track.wav"_s;
        s.skinDir = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        s.outputPath = outDir + u"/Clip.mp4"_s;
        s.outputWidth = 320;
        s.outputHeight = 240;
        s.fps = 60;
        s.startSeconds = 0.0;
        s.durationSeconds = 3.0;
        s.fullRangeExport = true;
        s.intro.enabled = false;
        return s;
    }
    static QJsonObject command(const video_export::VideoExportSnapshot& s)
    {
        return QJsonObject { { u"cmd"_s, u"start_export"_s }, { u"protocol"_s, 1 },
            { u"snapshot"_s, video_export::exportSnapshotToJson(s) } };
    }
    static QByteArray line(const QJsonObject& object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }

    static QJsonObject probe(const QString& file)
    {
        QProcess ffprobe;
        ffprobe.start(QStandardPaths::findExecutable(u"ffprobe"_s),
            { u"-v"_s, u"error"_s, u"-count_frames"_s, u"-show_streams"_s, u"-show_format"_s, u"-of"_s, u"json"_s,
                file });
        EXPECT_TRUE(ffprobe.waitForFinished(60000));
        return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    }
    static QJsonObject stream(const QJsonObject& probed, const QString& type)
    {
        QJsonObject found;
        int count = 0;
        for (const QJsonValue& value : probed.value(u"streams"_s).toArray()) {
            if (value.toObject().value(u"codec_type"_s).toString() == type) {
                found = value.toObject();
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << type.toStdString() << " streams";
        return found;
    }

    // The folder "nu\xFF" in the test's folder, made by its bytes as no Qt call
    // can name it, with the chart; beside it its twin "nu\uFFFD", the folder
    // those bytes name once decoded, with a chart of its own.
    void makeRawAndTwinFolders(QByteArray* raw, QString* twin) const
    {
        *raw = QFile::encodeName(root.path()) + "/nu\xFF";
        *twin = root.filePath(u"nu\uFFFD"_s);
        ASSERT_EQ(::mkdir(raw->constData(), 0700), 0);
        const QByteArray chart = chartText.toUtf8();
        const int fd = ::open((*raw + "/maidata.txt").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, chart.constData(), size_t(chart.size())), chart.size());
        ::close(fd);
        QDir().mkpath(*twin);
        test::writeFileBytes(*twin + u"/maidata.txt"_s, u"&title=Twin\n&lv_5=1\n&inote_5=1,\nE\n"_s.toUtf8());
    }

    QTemporaryDir root;
    QString program;
    QString sfxDir;
    QString chartDir;
    QString chartText;
    QString outDir;
    QString logDir;
};

const QRegularExpression kCountedLine(u"^Rendering frames and encoding\\.\\.\\.\\s+(\\d+)/(\\d+)$"_s);

} // namespace

// The editor's worker: one real encode of a 3 s job. The output path is given
// without an extension: the file gets ".mp4", the event keeps the path as given.
TEST_F(ExportModesProcessTest, WorkerExportsTheJobAndReportsEveryFrame)
{
    video_export::VideoExportSnapshot job = snapshot();
    job.outputPath = outDir + u"/Clip"_s;
    // As when the editor has no log folder of its own: the worker finds the
    // chart's by itself.
    QProcessEnvironment env = environment();
    env.remove(u"VORLANE_LOG_DIR"_s);
    const ProcessRun result = runWorker(line(command(job)), env);
    ASSERT_FALSE(result.crashed) << result.standardError.toStdString();
    const QList<QJsonObject> events = result.events();
    ASSERT_EQ(result.exitCode, 0)
        << result.standardError.toStdString()
        << (events.isEmpty() ? QByteArray() : QJsonDocument(events.last()).toJson()).constData();

    ASSERT_GE(events.size(), 4) << result.standardError.toStdString();
    EXPECT_EQ(events.first(), (QJsonObject { { u"event"_s, u"worker_ready"_s }, { u"protocol"_s, 1 } }));
    EXPECT_EQ(events.at(1), (QJsonObject { { u"event"_s, u"accepted"_s }, { u"job_id"_s, u"job-7"_s } }));
    EXPECT_EQ(events.last(),
        (QJsonObject { { u"event"_s, u"finished"_s }, { u"job_id"_s, u"job-7"_s }, { u"success"_s, true },
            { u"output_path"_s, job.outputPath } }));

    const QList<QJsonObject> progress = events.mid(2, events.size() - 3);
    ASSERT_FALSE(progress.isEmpty());
    for (const QJsonObject& event : progress) {
        EXPECT_EQ(event.value(u"event"_s).toString(), u"progress"_s);
        EXPECT_EQ(event.value(u"job_id"_s).toString(), u"job-7"_s);
        EXPECT_EQ(event.value(u"stage"_s).toString(), u"render"_s);
        EXPECT_GE(event.value(u"percent"_s).toInt(-2), -1);
    }
    EXPECT_EQ(progress.first().value(u"percent"_s).toInt(), 0);
    EXPECT_EQ(progress.first().value(u"message"_s).toString(), u"Preparing SFX track..."_s);
    EXPECT_EQ(progress.at(progress.size() - 2).value(u"percent"_s).toInt(), 99);
    EXPECT_EQ(progress.last().value(u"percent"_s).toInt(), 100);
    EXPECT_EQ(progress.last().value(u"message"_s).toString(), u"Export completed."_s);

    QStringList counted;
    int lastPercent = 8;
    for (const QJsonObject& event : progress) {
        const QString message = event.value(u"message"_s).toString();
        if (!kCountedLine.match(message).hasMatch())
            continue;
        const int percent = event.value(u"percent"_s).toInt();
        EXPECT_GE(percent, lastPercent) << message.toStdString();
        EXPECT_LE(percent, 90);
        lastPercent = percent;
        counted << message;
    }
    ASSERT_EQ(counted.size(), 300);
    EXPECT_EQ(counted.first(), u"Rendering frames and encoding... 1/300"_s);
    EXPECT_EQ(counted.last(), u"Rendering frames and encoding... 300/300"_s);

    const QString file = outDir + u"/Clip.mp4"_s;
    ASSERT_TRUE(QFileInfo::exists(file));
    const QJsonObject probed = probe(file);
    EXPECT_NEAR(probed.value(u"format"_s).toObject().value(u"duration"_s).toString().toDouble(), 5.0, 1.0 / 60);
    const QJsonObject video = stream(probed, u"video"_s);
    EXPECT_EQ(video.value(u"codec_name"_s).toString(), u"h264"_s);
    EXPECT_EQ(video.value(u"r_frame_rate"_s).toString(), u"60/1"_s);
    EXPECT_EQ(video.value(u"nb_read_frames"_s).toString(), u"300"_s);
    const QJsonObject audio = stream(probed, u"audio"_s);
    EXPECT_EQ(audio.value(u"codec_name"_s).toString(), u"aac"_s);
    EXPECT_EQ(audio.value(u"sample_rate"_s).toString(), u"48000"_s);
    EXPECT_EQ(audio.value(u"channels"_s).toInt(), 2);

    // The worker's log moved to the chart's side folder; its start-up beacon,
    // moved there too, went with the run's normal end.
    const QDir chartLogs(chartDir + u"/.vorlane/logs"_s);
    const QString listed = chartLogs.entryList(QDir::Files).join(u' ');
    EXPECT_TRUE(chartLogs.exists(u"vorlane_video_export.log"_s)) << listed.toStdString();
    EXPECT_TRUE(chartLogs.entryList({ u"vorlane_startup_beacon_*.txt"_s }, QDir::Files).isEmpty())
        << listed.toStdString();
}

// Refusals before the job is taken: only "worker_ready" on standard output and
// the reason on standard error.
TEST_F(ExportModesProcessTest, WorkerRefusesACommandItCannotTake)
{
    const QJsonObject good = command(snapshot());
    QJsonObject otherCase = good;
    otherCase.insert(u"cmd"_s, u"Start_Export"_s);
    QJsonObject noCommand = good;
    noCommand.remove(u"cmd"_s);
    QJsonObject otherSchema = good;
    QJsonObject schema = good.value(u"snapshot"_s).toObject();
    schema.insert(u"schema"_s, u"vorlane_export_snapshot_v1"_s);
    otherSchema.insert(u"snapshot"_s, schema);
    QJsonObject noSnapshot = good;
    noSnapshot.remove(u"snapshot"_s);

    struct Case {
        const char* name;
        QByteArray input;
        QString error;
    };
    const Case cases[] = {
        { "nothing", QByteArray(), u"export worker received empty command payload"_s },
        { "blank lines", "\n  \r\n\t\n", u"export worker received empty command payload"_s },
        { "no JSON", "start_export\n", u"export worker failed to parse command JSON"_s },
        { "an array", "[1,2]\n", u"export worker failed to parse command JSON"_s },
        { "the command on the second line", "{\"cmd\":\n" + line(good),
            u"export worker failed to parse command JSON"_s },
        { "cmd in other letter case", line(otherCase), u"unsupported export worker command"_s },
        { "no cmd", line(noCommand), u"unsupported export worker command"_s },
        { "another schema", line(otherSchema), u"unsupported export snapshot schema"_s },
        { "no snapshot", line(noSnapshot), u"chart snapshot text is empty"_s },
    };
    for (const Case& c : cases) {
        const ProcessRun result = runWorker(c.input);
        EXPECT_FALSE(result.crashed) << c.name;
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.standardOutput, QByteArray("{\"event\":\"worker_ready\",\"protocol\":1}\n")) << c.name;
        EXPECT_TRUE(result.errorLines().contains(u"Worker error: "_s + c.error))
            << c.name << ": " << result.standardError.toStdString();
    }

    // A command line the worker does not take ends before "worker_ready".
    const ProcessRun unknown = run({ u"--export-video-worker"_s, u"--rhi=opengl"_s }, line(good), environment());
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.standardOutput.isEmpty());
    EXPECT_TRUE(unknown.errorLines().contains(u"Worker error: Unknown option 'rhi'."_s))
        << unknown.standardError.toStdString();
}

// Taken jobs that cannot run: "accepted", then a failing "finished" with both
// texts and no output path. The command may sit after blank lines, end in
// "\r\n", have any protocol number or none, and be followed by other lines.
TEST_F(ExportModesProcessTest, WorkerReportsAJobThatFailsAfterItWasTaken)
{
    video_export::VideoExportSnapshot missing = snapshot();
    missing.difficultyId = 4;
    QJsonObject noProtocol = command(missing);
    noProtocol.remove(u"protocol"_s);
    QJsonObject protocolTwo = command(missing);
    protocolTwo.insert(u"protocol"_s, 2);
    video_export::VideoExportSnapshot badFirst = snapshot();
    badFirst.textUtf8 = u"&first=abc\n"_s + chartText;
    video_export::VideoExportSnapshot noSkin = snapshot();
    noSkin.skinDir = root.filePath(u"no-skin"_s);

    struct Case {
        const char* name;
        QByteArray input;
        QString error;
        QString details; // empty: any non-empty text
    };
    const QString prepare = u"Failed to prepare export task."_s;
    const QString difficulty = u"snapshot difficulty is missing in chart text"_s;
    QByteArray crlf = line(command(missing));
    crlf.insert(crlf.size() - 1, '\r');
    const Case cases[] = {
        { "difficulty missing", line(command(missing)), prepare, difficulty },
        { "after blank lines with CRLF", "\n \r\n" + crlf, prepare, difficulty },
        { "later lines ignored", line(command(missing)) + "garbage\n" + line(command(snapshot())), prepare,
            difficulty },
        { "no protocol", line(noProtocol), prepare, difficulty },
        { "protocol 2", line(protocolTwo), prepare, difficulty },
        { "first is abc", line(command(badFirst)), prepare, u"snapshot contains an invalid &first value"_s },
        { "the export fails", line(command(noSkin)), QString(), QString() },
    };
    for (const Case& c : cases) {
        const ProcessRun result = runWorker(c.input);
        EXPECT_FALSE(result.crashed) << c.name;
        EXPECT_EQ(result.exitCode, 1) << c.name;
        const QStringList names = result.eventNames();
        ASSERT_GE(names.size(), 3) << c.name << ": " << result.standardError.toStdString();
        EXPECT_EQ(names.mid(0, 2), (QStringList { u"worker_ready"_s, u"accepted"_s })) << c.name;
        EXPECT_EQ(names.count(u"finished"_s), 1) << c.name;
        EXPECT_EQ(names.last(), u"finished"_s) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(names.size(), 3) << c.name << ": nothing runs after a failed preparation";
        }
        const QJsonObject finished = result.events().last();
        EXPECT_EQ(finished.value(u"job_id"_s).toString(), u"job-7"_s) << c.name;
        EXPECT_EQ(finished.value(u"success"_s), QJsonValue(false)) << c.name;
        EXPECT_FALSE(finished.contains(u"output_path"_s)) << c.name;
        const QString error = finished.value(u"error"_s).toString();
        const QString details = finished.value(u"details"_s).toString();
        if (c.error.isEmpty()) {
            EXPECT_FALSE(error.isEmpty()) << c.name;
            EXPECT_NE(error, prepare) << c.name;
            EXPECT_TRUE(details.contains(u"Export log: "_s)) << c.name << ": " << details.toStdString();
        } else {
            EXPECT_EQ(error, c.error) << c.name;
            EXPECT_EQ(details, c.details) << c.name;
        }
    }
}

// Run with --debug, the worker logs its identity at its start and again once
// it has taken the job and bound the chart's log folder.
TEST_F(ExportModesProcessTest, WorkerLogsItsIdentityAtItsStartAndAgainForTheChartsLogFolder)
{
    video_export::VideoExportSnapshot missing = snapshot();
    missing.difficultyId = 4; // taken, then refused at once
    const ProcessRun result = run({ u"--export-video-worker"_s, u"--debug"_s }, line(command(missing)), environment());
    ASSERT_FALSE(result.crashed) << result.standardError.toStdString();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.eventNames().mid(0, 2), (QStringList { u"worker_ready"_s, u"accepted"_s }));

    static const QRegularExpression tagged(u"\\[runtime/startup/(process_identity|gpu_hint|gpu_policy)\\] .*"_s);
    QStringList identity;
    for (const QByteArray& raw : test::readFileBytes(logDir + u"/vorlane_runtime_debug.log"_s).split('\n')) {
        const QRegularExpressionMatch match = tagged.match(QString::fromUtf8(raw));
        if (match.hasMatch())
            identity.append(match.captured());
    }
    ASSERT_EQ(identity.size(), 6) << identity.join(u'\n').toStdString();
    for (qsizetype i = 0; i < identity.size(); i += 3) {
        const QString phase = i == 0 ? u"boot"_s : u"log_dir_rebound"_s;
        SCOPED_TRACE(phase.toStdString());
        EXPECT_TRUE(identity[i].startsWith(u"[runtime/startup/process_identity] "_s));
        EXPECT_TRUE(identity[i].contains(u" phase="_s + phase + u" role=export_worker "_s));
        EXPECT_TRUE(identity[i].endsWith(u" argv=[\"--export-video-worker\" \"--debug\"]"_s))
            << identity[i].toStdString();
        EXPECT_TRUE(identity[i + 1].startsWith(u"[runtime/startup/gpu_hint] phase="_s + phase + u' '));
        EXPECT_TRUE(identity[i + 2].startsWith(u"[runtime/startup/gpu_policy] process_role=export_worker "_s));
    }
}

// Without any display the export cannot make its OpenGL context: the worker
// says so in its "finished" event and ends with its own exit code.
TEST_F(ExportModesProcessTest, WorkerWithoutADisplayFailsHonestly)
{
    const ProcessRun result = runWorker(line(command(snapshot())), withoutDisplay());
    ASSERT_FALSE(result.crashed) << result.standardError.toStdString();
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_EQ(result.eventNames().mid(0, 2), (QStringList { u"worker_ready"_s, u"accepted"_s }))
        << result.standardError.toStdString();
    const QJsonObject finished = result.events().last();
    EXPECT_EQ(finished.value(u"event"_s).toString(), u"finished"_s);
    EXPECT_EQ(finished.value(u"error"_s).toString(), u"Failed to initialize Quick export renderer."_s);
    EXPECT_TRUE(finished.value(u"details"_s).toString().contains(u"failed to create Quick export OpenGL context"_s))
        << finished.value(u"details"_s).toString().toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir + u"/Clip.mp4"_s));
}

// Arguments the command line refuses: the first failing check in its order,
// exit code 2 and nothing on standard output.
TEST_F(ExportModesProcessTest, CommandLineRefusesInvalidOptions)
{
    struct Case {
        QStringList arguments;
        QString error;
    };
    const QString resolution = u"--resolution must be N or WxH (positive integers)"_s;
    const QString outer = u"--brightness-outer must be between 0.0 and 1.0"_s;
    const QStringList chart { u"--chart"_s, chartDir };
    const auto with = [&chart](QStringList more) { return chart + more; };
    const Case cases[] = {
        { {}, u"--chart is required in --export-video mode"_s },
        { { u"--chart"_s, u"  "_s }, u"--chart is required in --export-video mode"_s },
        { with({ u"-r"_s, u"0"_s }), resolution },
        { with({ u"-r"_s, u"-720"_s }), resolution },
        { with({ u"-r"_s, u"1280x"_s }), resolution },
        { with({ u"-r"_s, u"1280x0"_s }), resolution },
        { with({ u"-r"_s, u"1280*720"_s }), resolution },
        { with({ u"-r"_s, u"720x1280"_s }), u"--resolution currently requires width >= height"_s },
        { with({ u"-r"_s, u"100000x100000"_s }), u"--resolution must be at most 7680 on each side"_s },
        { with({ u"-r"_s, u"7681x720"_s }), u"--resolution must be at most 7680 on each side"_s },
        { with({ u"--fps"_s, u"1000000"_s }), u"--fps must be at most 240"_s },
        { with({ u"--fps"_s, u"241"_s }), u"--fps must be at most 240"_s },
        { with({ u"--fps"_s, u"0"_s }), u"--fps must be a positive integer"_s },
        { with({ u"--fps"_s, u"29.97"_s }), u"--fps must be a positive integer"_s },
        { with({ u"--start"_s, u"-1"_s }), u"--start must be a non-negative number"_s },
        { with({ u"--start"_s, u"inf"_s }), u"--start must be a non-negative number"_s },
        { with({ u"--skin-wait-ms"_s, u"-1"_s }), u"--skin-wait-ms must be a non-negative integer"_s },
        { with({ u"--brightness-outer"_s, u"1.01"_s }), outer },
        { with({ u"--brightness-outer"_s, u"-0.1"_s }), outer },
        { with({ u"--brightness-outer"_s, u"nan"_s }), outer },
        { with({ u"--brightness-outer"_s, u"inf"_s }), outer },
        { with({ u"--brightness-inner"_s, u"2"_s }), u"--brightness-inner must be between 0.0 and 1.0"_s },
        { with({ u"--layout-square-scale"_s, u"0"_s }), u"--layout-square-scale must be a positive number"_s },
        { with({ u"--background-scale"_s, u"cover"_s }),
            u"--background-scale must be fill, fit, square_fit, or inner_circle_fit_outer_fill"_s },
        { with({ u"--flow-speed"_s, u"0"_s }), u"--flow-speed must be a positive number"_s },
        { with({ u"--duration"_s, u"0"_s }), u"--duration must be a positive number"_s },
        { with({ u"--intro-pv-start"_s, u"-1"_s }), u"--intro-pv-start must be zero or a positive number"_s },
        // Only the first failure in the order of the checks.
        { with({ u"--duration"_s, u"0"_s, u"--fps"_s, u"0"_s, u"-r"_s, u"0"_s }), resolution },
        { with({ u"--flow-speed"_s, u"0"_s, u"--brightness-inner"_s, u"7"_s, u"--skin-wait-ms"_s, u"x"_s }),
            u"--skin-wait-ms must be a non-negative integer"_s },
        // The interactive mode's graphics option is no option of this mode.
        { with({ u"--rhi"_s, u"opengl"_s }), u"Unknown option 'rhi'."_s },
        { { u"--chart"_s }, u"Missing value after '--chart'."_s },
    };
    for (const Case& c : cases) {
        const ProcessRun result = run(QStringList { u"--export-video"_s } + c.arguments, QByteArray(), environment());
        const std::string name = c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(result.crashed) << name;
        EXPECT_EQ(result.exitCode, 2) << name;
        EXPECT_TRUE(result.standardOutput.isEmpty()) << name;
        EXPECT_EQ(result.errorLines(), QStringList { u"CLI argument error: "_s + c.error })
            << name << ": " << result.standardError.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outDir + u"/Test_MAS.mp4"_s));
    // A refused run ends normally: it leaves no start-up beacon behind.
    EXPECT_TRUE(QDir(logDir).entryList({ u"vorlane_startup_beacon_*.txt"_s }, QDir::Files).isEmpty())
        << QDir(logDir).entryList(QDir::Files).join(u' ').toStdString();
}

// Two exports to one output at the same time: neither replaces the other's
// file, and each says where its own went.
TEST_F(ExportModesProcessTest, CommandLineExportsToOneOutputAtOnceKeepBothFiles)
{
    const QStringList arguments { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"64x48"_s, u"-f"_s, u"30"_s,
        u"--duration"_s, u"2"_s, u"-o"_s, outDir + u"/same.mp4"_s };
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 2; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessEnvironment(environment());
        processes.back()->setWorkingDirectory(root.path());
        processes.back()->start(program, arguments);
    }
    QStringList written;
    for (const std::unique_ptr<QProcess>& process : processes) {
        ASSERT_TRUE(process->waitForFinished(240000));
        const QString error = QString::fromUtf8(process->readAllStandardError());
        ASSERT_EQ(process->exitCode(), 0) << error.toStdString();
        const QString first = QString::fromUtf8(process->readAllStandardOutput()).section(u'\n', 0, 0);
        ASSERT_TRUE(first.startsWith(u"Video export success: "_s)) << first.toStdString();
        written << first.mid(QStringLiteral("Video export success: ").size());
    }
    written.sort();
    EXPECT_EQ(written, (QStringList { outDir + u"/same(1).mp4"_s, outDir + u"/same.mp4"_s }));
    for (const QString& file : written)
        EXPECT_EQ(stream(probe(file), u"video"_s).value(u"width"_s).toInt(), 64) << file.toStdString();
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files).size(), 2)
        << QDir(outDir).entryList(QDir::Files).join(u' ').toStdString();
}

// An output or working folder that takes no file is named at once, with the
// file system's reason, instead of after rendering the whole chart. Folders
// root cannot write either stand in for read-only ones.
TEST_F(ExportModesProcessTest, CommandLineSaysAtOnceWhenAFolderTakesNoFile)
{
    const auto reasonFor = [](const QString& folder) {
        const QByteArray probe = QFile::encodeName(folder + u"/.vorlane-test-probe"_s);
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return QString();
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    };
    const QString locked = u"/sys/kernel"_s;
    const QString reason = reasonFor(locked);
    if (reason.isEmpty())
        GTEST_SKIP() << "this machine lets the test write into " << locked.toStdString();
    const QString blocker = root.filePath(u"blocker"_s);
    test::writeFileBytes(blocker, "a file");

    struct Case {
        const char* name;
        QString output;
        std::optional<QString> temporaryFolder;
        QStringList lines;
    };
    const Case cases[] = {
        { "output folder", locked + u"/Clip.mp4"_s, std::nullopt,
            { u"Video export failed: cannot write to the output directory"_s, locked + u": "_s + reason } },
        { "a file where the output folder goes", blocker + u"/Clip.mp4"_s, std::nullopt,
            { u"Video export failed: cannot write to the output directory"_s, blocker + u": Not a directory"_s } },
        { "temporary folder", outDir + u"/Clip.mp4"_s, locked,
            { u"Video export failed: cannot write to the temporary directory"_s, locked + u": "_s + reason } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = environment();
        if (c.temporaryFolder)
            env.insert(u"TMPDIR"_s, *c.temporaryFolder);
        QElapsedTimer timer;
        timer.start();
        // Five minutes of video: rendering any of it would take far longer than the check.
        const ProcessRun result = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s,
                                          u"--duration"_s, u"300"_s, u"-o"_s, c.output },
            QByteArray(), env);
        EXPECT_LT(timer.elapsed(), 30000);
        ASSERT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.standardOutput.constData();
        EXPECT_EQ(result.errorLinesFrom(u"Video export failed: "_s), c.lines) << result.standardError.toStdString();
    }
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}

// The command line's export end to end: the chart folder's file found, the
// video written where --output says, the result line and the six facts on
// standard output; a chart in a legacy code page without a track; a failure
// of the export's own checks with its detail on standard error and code 1.
TEST_F(ExportModesProcessTest, CommandLineExportsOneDifficultyAndReportsWhatItRead)
{
    const QStringList small { u"-r"_s, u"160x120"_s, u"-f"_s, u"10"_s, u"--duration"_s, u"1"_s };

    const ProcessRun done
        = run(QStringList { u"--export-video"_s, u"--chart"_s, chartDir, u"-o"_s, u"renders/"_s } + small, QByteArray(),
            environment());
    ASSERT_FALSE(done.crashed) << done.standardError.toStdString();
    EXPECT_EQ(done.exitCode, 0) << done.standardError.toStdString();
    const QString written = chartDir + u"/renders/Test_MAS.mp4"_s;
    EXPECT_EQ(QString::fromUtf8(done.standardOutput).split(u'\n', Qt::SkipEmptyParts),
        (QStringList { u"Video export success: "_s + written, u"chart=%1/maidata.txt"_s.arg(chartDir),
            u"difficulty=MAS"_s, u"encoding=utf8"_s, u"noteCount=1"_s, u"trackPath=%1/track.wav"_s.arg(chartDir),
            u"skinLoaded=1"_s }));
    const QJsonObject video = stream(probe(written), u"video"_s);
    EXPECT_EQ(video.value(u"width"_s).toInt(), 160);
    EXPECT_EQ(video.value(u"height"_s).toInt(), 120);
    // One second of the chart behind the 2 s lead-in of a whole-chart export.
    EXPECT_NEAR(video.value(u"duration"_s).toString().toDouble(), 3.0, 0.15);

    // Shift-JIS, no track: the chart's end plus 3 s would be the length.
    const QString legacy = root.filePath(u"legacy"_s);
    QDir().mkpath(legacy);
    QStringEncoder shiftJis("Shift_JIS");
    test::writeFileBytes(legacy + u"/maidata.txt"_s, shiftJis.encode(u"&title=曲\n&inote_4=(120){4},1,2,\nE\n"_s));
    const ProcessRun silent
        = run(QStringList { u"--export-video"_s, u"--chart"_s, legacy, u"-d"_s, u"expert"_s } + small, QByteArray(),
            environment());
    EXPECT_EQ(silent.exitCode, 0) << silent.standardError.toStdString();
    const QStringList lines = QString::fromUtf8(silent.standardOutput).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << silent.standardOutput.constData();
    EXPECT_TRUE(lines.at(0).startsWith(u"Video export success: "_s + legacy + u"/"_s)) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).endsWith(u"_EXP.mp4"_s)) << lines.at(0).toStdString();
    EXPECT_EQ(
        lines.at(1), u"The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg."_s);
    EXPECT_EQ(lines.mid(3),
        (QStringList {
            u"difficulty=EXP"_s, u"encoding=system"_s, u"noteCount=2"_s, u"trackPath=(none)"_s, u"skinLoaded=1"_s }));

    const ProcessRun missing
        = run(QStringList { u"--export-video"_s, u"--chart"_s, chartDir, u"-d"_s, u"REM"_s } + small, QByteArray(),
            environment());
    EXPECT_FALSE(missing.crashed);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty()) << missing.standardOutput.constData();
    const QStringList errors = missing.errorLines();
    const qsizetype at = errors.indexOf(u"Video export failed: requested difficulty is missing in chart"_s);
    ASSERT_GE(at, 0) << missing.standardError.toStdString();
    EXPECT_EQ(errors.value(at + 1), u"requested=REM available=MAS"_s);

    const ProcessRun late = run(
        QStringList { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"160x120"_s, u"--start"_s, u"100"_s },
        QByteArray(), environment());
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_TRUE(late.errorLines().contains(u"Video export failed: content duration is not positive"_s))
        << late.standardError.toStdString();
    EXPECT_TRUE(late.errorLines().contains(u"start=100.000 total=4.000"_s)) << late.standardError.toStdString();
}

// A track name taken by something that is no audio file to read stops the
// export before it renders, with the reason, instead of a silent video.
TEST_F(ExportModesProcessTest, CommandLineRefusesATrackItCannotRead)
{
    const QString elsewhere = root.filePath(u"elsewhere.wav"_s);
    test::writeFileBytes(elsewhere, test::pcm16WaveBytes(test::sineSamples(440.0, 1.0, kSampleRate), 1, kSampleRate));
    struct Case {
        const char* name;
        std::function<bool(const QString& track)> make;
        QString reason;
    };
    const Case cases[] = {
        { "a FIFO", [](const QString& track) { return ::mkfifo(QFile::encodeName(track).constData(), 0600) == 0; },
            u"it is a named pipe (FIFO), not an audio file."_s },
        { "a link to /dev/zero", [](const QString& track) { return QFile::link(u"/dev/zero"_s, track); },
            u"it is a device, not an audio file."_s },
        { "a link to nothing", [&](const QString& track) { return QFile::link(root.filePath(u"gone.wav"_s), track); },
            u"it is a symbolic link to %1, which does not exist."_s.arg(root.filePath(u"gone.wav"_s)) },
        { "a folder", [](const QString& track) { return QDir().mkpath(track); },
            u"it is a folder, not an audio file."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        test::writeFileBytes(folder + u"/maidata.txt"_s, chartText.toUtf8());
        const QString track = folder + u"/track.wav"_s;
        ASSERT_TRUE(c.make(track));
        QElapsedTimer timer;
        timer.start();
        const ProcessRun result = run({ u"--export-video"_s, u"--chart"_s, folder, u"-r"_s, u"320x240"_s,
                                          u"--duration"_s, u"300"_s, u"-o"_s, outDir + u"/Clip.mp4"_s },
            QByteArray(), environment());
        EXPECT_LT(timer.elapsed(), 30000) << "rendered before the track was checked";
        ASSERT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.standardOutput.constData();
        EXPECT_EQ(result.errorLinesFrom(u"Video export failed: "_s),
            (QStringList { u"Video export failed: The track track.wav cannot be read: "_s + c.reason, track }))
            << result.standardError.toStdString();
    }
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());

    // A link to an audio file elsewhere is the chart's track like the file itself.
    const QString linked = root.filePath(u"linked"_s);
    QDir().mkpath(linked);
    test::writeFileBytes(linked + u"/maidata.txt"_s, chartText.toUtf8());
    ASSERT_TRUE(QFile::link(elsewhere, linked + u"/track.wav"_s));
    const QString clip = root.filePath(u"linked-out/Clip.mp4"_s);
    const ProcessRun exported = run(
        { u"--export-video"_s, u"--chart"_s, linked, u"-r"_s, u"160x120"_s, u"--duration"_s, u"0.5"_s, u"-o"_s, clip },
        QByteArray(), environment());
    ASSERT_FALSE(exported.crashed);
    ASSERT_EQ(exported.exitCode, 0) << exported.standardError.toStdString();
    const QStringList lines = QString::fromUtf8(exported.standardOutput).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(u"trackPath="_s + linked + u"/track.wav"_s)) << exported.standardOutput.constData();
    EXPECT_FALSE(lines.contains(u"The video is silent: the chart folder has no track.mp3, track.wav, track.flac or "
                                "track.ogg."_s));
    stream(probe(clip), u"audio"_s);
}

// One difficulty to an MP4 in a folder named with a trailing separator, then
// the first half second of the same.
TEST_F(ExportModesProcessTest, CommandLineExportsOneDifficulty)
{
    const QString folder = root.filePath(u"renders"_s);
    const ProcessRun result
        = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"--difficulty"_s, u" mas "_s, u"--resolution"_s,
                  u"320x240"_s, u"--duration"_s, u"1"_s, u"--output"_s, folder + u'/' },
            QByteArray(), environment());
    ASSERT_FALSE(result.crashed) << result.standardError.toStdString();
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QString file = folder + u"/Test_MAS.mp4"_s;
    EXPECT_EQ(QString::fromUtf8(result.standardOutput),
        u"Video export success: %1\nchart=%2\ndifficulty=MAS\nencoding=utf8\nnoteCount=1\ntrackPath=%3\n"
        "skinLoaded=1\n"_s.arg(file, chartDir + u"/maidata.txt"_s, chartDir + u"/track.wav"_s));
    QJsonObject probed = probe(file);
    QJsonObject video = stream(probed, u"video"_s);
    EXPECT_EQ(video.value(u"nb_read_frames"_s).toString(), u"180"_s);
    EXPECT_EQ(video.value(u"r_frame_rate"_s).toString(), u"60/1"_s);
    EXPECT_EQ(video.value(u"width"_s).toInt(), 320);
    EXPECT_EQ(video.value(u"height"_s).toInt(), 240);
    stream(probed, u"audio"_s);

    const ProcessRun preview
        = run({ u"--export-video"_s, u"--chart"_s, chartDir + u"/maidata.txt"_s, u"--resolution"_s, u"320x240"_s,
                  u"--duration"_s, u"1"_s, u"--preview-seconds"_s, u"0.5"_s, u"--output"_s, folder + u"/Preview"_s },
            QByteArray(), environment());
    ASSERT_EQ(preview.exitCode, 0) << preview.standardError.toStdString();
    EXPECT_TRUE(
        preview.standardOutput.startsWith("Video export success: " + QFile::encodeName(folder) + "/Preview.mp4\n"));
    probed = probe(folder + u"/Preview.mp4"_s);
    EXPECT_EQ(stream(probed, u"video"_s).value(u"nb_read_frames"_s).toString(), u"30"_s);
}

// A failing export run: its error and details on standard error, never a
// success line; the fatal line names the command line's export entry.
TEST_F(ExportModesProcessTest, CommandLineReportsAFailedExport)
{
    // ffmpeg is taken from the search path: without it the export itself fails.
    QProcessEnvironment env = environment();
    env.insert(u"PATH"_s, root.filePath(u"no-tools"_s));
    const ProcessRun failed = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s,
                                      u"1"_s, u"-o"_s, outDir + u'/' },
        QByteArray(), env);
    ASSERT_FALSE(failed.crashed);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.standardOutput.isEmpty());
    const QStringList lines = failed.errorLinesFrom(u"Video export failed: "_s);
    ASSERT_GE(lines.size(), 4) << failed.standardError.toStdString();
    EXPECT_EQ(lines.mid(0, 2),
        (QStringList { u"Video export failed: ffmpeg executable was not found."_s,
            u"Place ffmpeg under app/ffmpeg or set VORLANE_FFMPEG_PATH."_s }));
    EXPECT_EQ(lines.filter(u"Export log: "_s).size(), 1) << failed.standardError.toStdString();
    const QString fatal = QString::fromUtf8(test::readFileBytes(logDir + u"/vorlane_fatal.log"_s));
    EXPECT_TRUE(fatal.contains(u"VideoExportController::exportFullPreview"_s)) << fatal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir + u"/Test_MAS.mp4"_s));
}

namespace {

// The export roots a folder holds ("vorlane-video-export-<pid>-XXXXXX").
QStringList exportRoots(const QString& folder)
{
    return QDir(folder).entryList({ u"vorlane-video-export-*"_s }, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Reads the process's output until a line holds `text`; false when it ends or the time is up.
bool waitForOutput(QProcess& process, QByteArray* seen, const QByteArray& text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen->contains(text)) {
        if (process.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
            return false;
        process.waitForReadyRead(200);
        *seen += process.readAllStandardOutput();
    }
    return true;
}

} // namespace

namespace {

// The Xvfb server among the children of `pid`; 0 when it has none.
qint64 privateServerOf(qint64 pid)
{
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + u"/children"_s));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            QFile command(u"/proc/%1/cmdline"_s.arg(QString::fromLatin1(child.trimmed())));
            if (!child.trimmed().isEmpty() && command.open(QIODevice::ReadOnly)
                && command.readAll().startsWith("Xvfb\0"))
                return child.trimmed().toLongLong();
        }
    }
    return 0;
}

// Waits while the process runs for the private server it starts; 0 when it ended without one.
qint64 waitForPrivateServer(QProcess& process)
{
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < test::loadScaledMs(60000)) {
        if (const qint64 server = privateServerOf(process.processId()))
            return server;
        process.waitForFinished(10);
    }
    return 0;
}

// Whether the process has ended (a zombie that nobody reaped has too).
bool processEnded(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype afterName = text.lastIndexOf(')');
    return afterName < 0 || text.mid(afterName + 2, 1) == "Z" || text.mid(afterName + 2, 1) == "X";
}

// The process group of a running process; 0 when it cannot be read.
qint64 processGroupOf(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // After the name: state, parent, group.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 2 ? fields.at(2).toLongLong() : 0;
}

bool waitForEnd(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (!processEnded(pid)) {
        if (timer.elapsed() > test::loadScaledMs(10000))
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Signals a child that still runs. A child that has ended has no process id,
// and kill() with 0 or its negation would reach this test's whole group.
int signalChild(const QProcess& process, int signalNumber, bool wholeGroup = false)
{
    const pid_t pid = pid_t(process.processId());
    if (pid <= 0 || process.state() != QProcess::Running)
        return -1;
    return ::kill(wholeGroup ? -pid : pid, signalNumber);
}

} // namespace

// Without any display the command line renders on a private Xvfb screen of its
// own: two exports at once each get one and write a playable MP4, and each
// screen ends with its export. Without Xvfb it says what it needs.
TEST_F(ExportModesProcessTest, CommandLineWithoutADisplayRendersOnAPrivateScreen)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& name : { u"First"_s, u"Second"_s }) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessEnvironment(withoutDisplay());
        processes.back()->setWorkingDirectory(root.path());
        processes.back()->start(program,
            { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s, u"2"_s, u"-o"_s,
                outDir + u'/' + name + u".mp4"_s });
        ASSERT_TRUE(processes.back()->waitForStarted(10000));
    }
    QList<qint64> servers;
    for (const std::unique_ptr<QProcess>& process : processes)
        servers << waitForPrivateServer(*process);
    EXPECT_NE(servers.at(0), 0);
    EXPECT_NE(servers.at(1), 0);
    EXPECT_NE(servers.at(0), servers.at(1));
    for (const std::unique_ptr<QProcess>& process : processes) {
        ASSERT_TRUE(process->state() == QProcess::NotRunning || process->waitForFinished(240000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().constData();
        EXPECT_TRUE(process->readAllStandardOutput().startsWith("Video export success: "));
    }
    for (const qint64 server : servers)
        EXPECT_TRUE(processEnded(server)) << "Xvfb " << server << " outlived its export";
    for (const QString& name : { u"First"_s, u"Second"_s }) {
        const QJsonObject probed = probe(outDir + u'/' + name + u".mp4"_s);
        // The 2 s of the chart behind the 2 s lead-in, at 60 fps.
        EXPECT_EQ(stream(probed, u"video"_s).value(u"nb_read_frames"_s).toString(), u"240"_s) << name.toStdString();
        stream(probed, u"audio"_s);
    }

    // A search path without Xvfb: the reason before anything is rendered.
    QProcessEnvironment env = withoutDisplay();
    env.insert(u"PATH"_s, root.filePath(u"no-tools"_s));
    const ProcessRun missing = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s,
                                       u"--duration"_s, u"1"_s, u"-o"_s, outDir + u"/Missing.mp4"_s },
        QByteArray(), env);
    ASSERT_FALSE(missing.crashed);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    EXPECT_EQ(missing.errorLinesFrom(u"Video export failed: "_s),
        (QStringList { u"Video export failed: No display is set (DISPLAY), and Xvfb, which the export starts for "
                       u"itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY."_s,
            u"xvfb=(none)"_s }))
        << missing.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir + u"/Missing.mp4"_s));
}

// A DISPLAY that nobody serves is as good as none: the command line renders on
// a private screen of its own as it does without a display, and without Xvfb
// it names the display that did not answer.
TEST_F(ExportModesProcessTest, CommandLineOnADisplayNobodyServesRendersOnAPrivateScreen)
{
    const QString display = test::unservedXDisplay();
    ASSERT_FALSE(display.isEmpty());
    QProcessEnvironment env = withoutDisplay();
    env.insert(u"DISPLAY"_s, display);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(root.path());
    process.start(program,
        { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s, u"1"_s, u"-o"_s,
            outDir + u"/Unserved.mp4"_s });
    ASSERT_TRUE(process.waitForStarted(10000));
    const qint64 server = waitForPrivateServer(process);
    EXPECT_NE(server, 0);
    ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(240000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("Video export success: "));
    if (server != 0)
        EXPECT_TRUE(processEnded(server)) << "Xvfb " << server << " outlived its export";
    stream(probe(outDir + u"/Unserved.mp4"_s), u"video"_s);

    env.insert(u"PATH"_s, root.filePath(u"no-tools"_s));
    const ProcessRun missing = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s,
                                       u"--duration"_s, u"1"_s, u"-o"_s, outDir + u"/Missing.mp4"_s },
        QByteArray(), env);
    ASSERT_FALSE(missing.crashed) << missing.standardError.toStdString();
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    EXPECT_EQ(missing.errorLinesFrom(u"Video export failed: "_s),
        (QStringList { u"Video export failed: No X server answers on the display \"%1\" that DISPLAY names, and "
                       u"Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian "
                       u"package xvfb) or set DISPLAY to a running X server."_s.arg(display),
            u"xvfb=(none)"_s }))
        << missing.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir + u"/Missing.mp4"_s));
}

// The private screen ends with the export however that ends. Ctrl+C in a
// terminal signals the whole foreground group: the export still stops in order
// (the screen is in a session of its own and stays until then). A killed
// export takes its screen with it.
TEST_F(ExportModesProcessTest, APrivateScreenEndsWithItsExport)
{
    const QString temp = root.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    QProcessEnvironment env = withoutDisplay();
    env.insert(u"TMPDIR"_s, temp);
    for (const bool interrupted : { true, false }) {
        SCOPED_TRACE(interrupted ? "Ctrl+C to the group" : "SIGKILL");
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        // A group of its own, as a shell gives a foreground job.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(program,
            { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s, u"120"_s, u"-o"_s,
                outDir + u"/Long.mp4"_s });
        ASSERT_TRUE(process.waitForStarted(10000));
        const qint64 server = waitForPrivateServer(process);
        ASSERT_NE(server, 0) << process.readAllStandardError().constData();
        // What the terminal sends the export's group never reaches the screen.
        EXPECT_NE(processGroupOf(server), process.processId());
        // Stopped while it renders.
        QElapsedTimer timer;
        timer.start();
        while (QDir(temp).entryList({ u"vorlane-video-export-*"_s }, QDir::Dirs).isEmpty() && timer.elapsed() < 60000)
            process.waitForFinished(50);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        QThread::msleep(1500);
        ASSERT_EQ(interrupted ? signalChild(process, SIGINT, true) : signalChild(process, SIGKILL), 0);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_TRUE(waitForEnd(server)) << "Xvfb " << server << " outlived its export";
        if (interrupted) {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 128 + SIGINT) << process.readAllStandardError().constData();
            EXPECT_TRUE(
                QString::fromUtf8(process.readAllStandardError())
                    .contains(u"Video export stopped: the process was asked to end, and nothing was written."_s));
            EXPECT_EQ(exportRoots(temp), QStringList());
        } else {
            EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        }
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList());
    }
}

// A chart path whose bytes are not UTF-8 text is refused before anything is
// read: decoded, it would name the folder beside it that holds U+FFFD where
// those bytes are, and the export would be that folder's chart.
TEST_F(ExportModesProcessTest, CommandLineRefusesAChartPathThatIsNotText)
{
    QByteArray raw;
    QString twin;
    ASSERT_NO_FATAL_FAILURE(makeRawAndTwinFolders(&raw, &twin));
    // Listed by bytes too: Qt's listing cannot tell the two folders apart.
    const auto filesIn = [](const QByteArray& folder) {
        QList<QByteArray> names;
        if (DIR* dir = ::opendir(folder.constData())) {
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const QList<QByteArray> twinBefore = filesIn(QFile::encodeName(twin));

    // The shell passes the bytes as they are; a QProcess argument would be text.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(root.path());
    process.start(u"/bin/sh"_s,
        { u"-c"_s, u"exec \"$0\" --export-video --chart \"$(printf 'nu\\377')\" -r 160x120 --duration 1"_s, program });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).trimmed(),
        u"The argument \"nu\\xFF\" is not UTF-8 text (the bytes shown as \\xNN), so it cannot name a file exactly "
        u"and would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name."_s);
    EXPECT_EQ(filesIn(QFile::encodeName(twin)), twinBefore);
    EXPECT_EQ(filesIn(raw), QList<QByteArray> { "maidata.txt" });
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
    ::unlink((raw + "/maidata.txt").constData());
    ::rmdir(raw.constData());
}

// So is a folder the export takes from its working folder or its environment,
// in both windowless modes: decoded, it would be the twin folder, whose chart
// would be exported into it, or where the export's folder would be made.
TEST_F(ExportModesProcessTest, WindowlessModesRefuseAWorkingFolderOrAFolderVariableThatIsNotText)
{
    QByteArray raw;
    QString twin;
    ASSERT_NO_FATAL_FAILURE(makeRawAndTwinFolders(&raw, &twin));
    const QString shownRaw = root.path() + u"/nu\\xFF"_s;
    const QString workingText
        = u"The working folder \"%1\" is not UTF-8 text (the bytes shown as \\xNN), so the "
          u"relative path \".\" cannot name a file exactly and would name another one; nothing "
          u"was opened or written. Start in a folder with a UTF-8 name or give the full path."_s.arg(shownRaw);
    const auto variableText = [&](const char* name) {
        return u"The folder in %1 (\"%2\") is not UTF-8 text (the bytes shown as \\xNN), so it cannot name a folder "
               u"exactly and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 "
               u"name."_s.arg(QLatin1String(name), shownRaw);
    };
    const QString exportArguments = u"--export-video --chart . -r 160x120 --duration 1"_s;
    struct Case {
        const char* name;
        QString script; // run by sh in the test's folder, the program as $0 and the raw folder as $raw
        QString expected;
    };
    const Case cases[] = {
        { "relative chart", u"cd \"$raw\" && exec \"$0\" "_s + exportArguments, workingText },
        { "TMPDIR",
            u"TMPDIR=\"$PWD/$raw\" exec \"$0\" --export-video --chart \"$PWD/chart\" -r 160x120 "
            u"--duration 1"_s,
            variableText("TMPDIR") },
        { "XDG_CONFIG_HOME",
            u"XDG_CONFIG_HOME=\"$PWD/$raw\" exec \"$0\" --export-video --chart \"$PWD/chart\" -r "
            u"160x120 --duration 1"_s,
            variableText("XDG_CONFIG_HOME") },
        { "HOME, for the worker", u"HOME=\"$PWD/$raw\" exec \"$0\" --export-video-worker"_s, variableText("HOME") },
        // Where the logs would go: the temporary folder or the log folder.
        { "TMPDIR, with no log folder named",
            u"unset VORLANE_LOG_DIR; TMPDIR=\"$PWD/$raw\" exec \"$0\" --export-video --chart \"$PWD/chart\" -r "
            u"160x120 --duration 1"_s,
            variableText("TMPDIR") },
        { "VORLANE_LOG_DIR, for the worker", u"VORLANE_LOG_DIR=\"$PWD/$raw\" exec \"$0\" --export-video-worker"_s,
            variableText("VORLANE_LOG_DIR") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell passes the bytes as they are; QProcess would pass text.
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(root.path());
        process.start(u"/bin/sh"_s, { u"-c"_s, u"raw=\"$(printf 'nu\\377')\"; "_s + c.script, program });
        ASSERT_TRUE(process.waitForStarted(10000));
        process.write(line(command(snapshot())));
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).trimmed(), c.expected);
        EXPECT_EQ(QDir(twin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { u"maidata.txt"_s });
        EXPECT_EQ(QDir(chartDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { u"maidata.txt"_s, u"track.wav"_s }));
        EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
    }
    ::unlink((raw + "/maidata.txt").constData());
    ::rmdir(raw.constData());
}

// What the export cannot use is refused before a frame is rendered, in the
// words the editor uses: an odd output side and a chart larger than the editor
// opens.
TEST_F(ExportModesProcessTest, CommandLineRefusesAnOddSizeAndAnOversizedChartBeforeRendering)
{
    for (const QString& size : { u"1281x721"_s, u"999"_s }) {
        const ProcessRun odd = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, size, u"--duration"_s,
                                       u"1"_s, u"-o"_s, outDir + u"/Odd.mp4"_s },
            QByteArray(), environment());
        ASSERT_FALSE(odd.crashed);
        EXPECT_EQ(odd.exitCode, 2) << size.toStdString();
        const QString shown = size.contains(u'x') ? size : size + u'x' + size;
        EXPECT_TRUE(odd.standardError.contains(
            u"--resolution must have an even width and height; %1 has an odd side"_s.arg(shown)))
            << odd.standardError.toStdString();
    }

    const QString big = root.filePath(u"big"_s);
    QDir().mkpath(big);
    test::writeFileBytes(big + u"/maidata.txt"_s, chartText.toUtf8() + "&des=" + QByteArray(9 * 1048576, 'x') + '\n');
    QFile::copy(chartDir + u"/track.wav"_s, big + u"/track.wav"_s);
    QElapsedTimer timer;
    timer.start();
    const ProcessRun oversized = run(
        { u"--export-video"_s, u"--chart"_s, big, u"-r"_s, u"320x240"_s, u"-o"_s, outDir + u"/Big.mp4"_s },
        QByteArray(), environment());
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_FALSE(oversized.crashed);
    EXPECT_EQ(oversized.exitCode, 1);
    EXPECT_EQ(oversized.errorLinesFrom(u"Video export failed: "_s),
        (QStringList { u"Video export failed: The file is 9.0 MB, more than the limit of 8 MB."_s,
            big + u"/maidata.txt"_s }))
        << oversized.standardError.toStdString();
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}

// Every name the export makes fits the file system's limit: the title part of
// the default name is cut, a given name near the limit is written whole, and a
// given name over it is refused before a frame is rendered.
TEST_F(ExportModesProcessTest, CommandLineNamesOfALongTitleOrOutputFitTheNameLimit)
{
    struct Case {
        const char* name;
        QString title;
        QString output; // --output in the chart's folder; empty: none
        QString written; // the file beside the chart; empty: refused
    };
    const QString kanji(100, u'\u8A9E');
    const Case cases[] = {
        { "300 ASCII characters", QString(300, u'x'), QString(), QString(200, u'x') + u"_MAS.mp4"_s },
        { "100 three-byte characters", kanji, QString(), kanji.left(66) + u"_MAS.mp4"_s },
        { "a given name of 205 bytes", u"Short"_s, QString(201, u'o') + u".mp4"_s, QString(201, u'o') + u".mp4"_s },
        { "a given name over the limit", u"Short"_s, QString(252, u'o') + u".mp4"_s, QString() },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = root.filePath(u"long-%1"_s.arg(++index));
        QDir().mkpath(folder);
        test::writeFileBytes(folder + u"/maidata.txt"_s,
            (u"&title="_s + c.title + u"\n&lv_5=1\n&inote_5=(120){4}1,,,,\nE\n"_s).toUtf8());
        QStringList arguments { u"--export-video"_s, u"--chart"_s, folder, u"-r"_s, u"64x48"_s, u"-f"_s, u"30"_s,
            u"--duration"_s, u"1"_s };
        if (!c.output.isEmpty())
            arguments << u"-o"_s << folder + u'/' + c.output;
        const ProcessRun result = run(arguments, QByteArray(), environment());
        ASSERT_FALSE(result.crashed);
        QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        files.removeOne(u"maidata.txt"_s);
        if (c.written.isEmpty()) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.errorLinesFrom(u"Video export failed: "_s),
                (QStringList { u"Video export failed: the output file name is longer than the 255 bytes a file name "
                               u"may have; give a shorter name with --output"_s,
                    folder + u'/' + c.output + u": 256 bytes in its name, at most 255"_s }))
                << result.standardError.toStdString();
            EXPECT_EQ(files, QStringList());
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_EQ(QString::fromUtf8(result.standardOutput).section(u'\n', 0, 0),
            u"Video export success: "_s + folder + u'/' + c.written);
        EXPECT_EQ(files, QStringList { c.written });
        EXPECT_EQ(stream(probe(folder + u'/' + c.written), u"video"_s).value(u"width"_s).toInt(), 64);
    }
}

// The intro's title card lays out only what it can show: a title of 216,000
// characters of mixed directions and control characters exports with the
// intro in about the time a short one does, where it ran for minutes.
TEST_F(ExportModesProcessTest, CommandLineIntroOfAVeryLongTitleEndsInItsUsualTime)
{
    const QString unit = u"ab\u05D0\u05D1\u202E\u0627\u0644\u2067x\u200F\u202C\u0001\u05D2 "_s;
    const QString folder = root.filePath(u"long-title"_s);
    QDir().mkpath(folder);
    test::writeFileBytes(folder + u"/maidata.txt"_s,
        (u"&title="_s + unit.repeated(216000 / unit.size()) + u"\n&lv_5=1\n&inote_5=(120){4}1,,,,\nE\n"_s).toUtf8());
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(root.path());
    QElapsedTimer timer;
    timer.start();
    process.start(program,
        { u"--export-video"_s, u"--chart"_s, folder, u"-r"_s, u"160x120"_s, u"--duration"_s, u"1"_s, u"--intro"_s,
            u"-o"_s, outDir + u"/Long.mp4"_s });
    const bool finished = process.waitForFinished(90000);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    ASSERT_TRUE(finished) << "still running after " << timer.elapsed() << " ms";
    EXPECT_LT(timer.elapsed(), 60000);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    // The intro comes before the second of the chart.
    const double seconds
        = probe(outDir + u"/Long.mp4"_s).value(u"format"_s).toObject().value(u"duration"_s).toString().toDouble();
    EXPECT_GT(seconds, 5.0);
}

// A chart's memory in the command line grows with the chart by a bounded
// multiple: a million taps of two bytes each are parsed once into the notes
// the export renders, not once more for the editor's findings, for the intro
// card and for an analysis nobody reads. The growth over a small chart's run is
// what counts; both render the same second.
TEST_F(ExportModesProcessTest, CommandLineMemoryGrowsWithTheChartByABoundedMultiple)
{
    const QString many = root.filePath(u"many"_s);
    QDir().mkpath(many);
    const QByteArray text
        = "&title=Many\n&first=0.5\n&lv_5=13\n&inote_5=(120){16}" + QByteArray("1,").repeated(1000000) + "\nE\n";
    test::writeFileBytes(many + u"/maidata.txt"_s, text);
    QFile::copy(chartDir + u"/track.wav"_s, many + u"/track.wav"_s);
    // The largest resident size of the children this process has waited for.
    const auto largestChildKb = [] {
        rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        return qint64(usage.ru_maxrss);
    };
    const QStringList small { u"-r"_s, u"160x120"_s, u"-f"_s, u"10"_s, u"--duration"_s, u"1"_s };
    const ProcessRun plain
        = run(QStringList { u"--export-video"_s, u"--chart"_s, chartDir, u"-o"_s, outDir + u"/A.mp4"_s } + small,
            QByteArray(), environment());
    ASSERT_EQ(plain.exitCode, 0) << plain.standardError.toStdString();
    const qint64 baseKb = largestChildKb();
    const ProcessRun dense
        = run(QStringList { u"--export-video"_s, u"--chart"_s, many, u"-o"_s, outDir + u"/B.mp4"_s } + small,
            QByteArray(), environment());
    ASSERT_EQ(dense.exitCode, 0) << dense.standardError.toStdString();
    EXPECT_TRUE(dense.standardOutput.contains("noteCount=1000000")) << dense.standardOutput.constData();
    const qint64 growthKb = largestChildKb() - baseKb;
    EXPECT_LT(growthKb * 1024, 150 * text.size())
        << "grew by " << growthKb / 1024 << " MB for a chart of " << text.size() / 1024 << " KB";
}

// A background or a track that cannot be decoded is named with what is wrong
// with it; no function name of the audio library reaches the user.
TEST_F(ExportModesProcessTest, CommandLineNamesADamagedBackgroundOrTrack)
{
    const QByteArray pngStart("\x89PNG\r\n\x1a\n", 8);
    const QString huge = root.filePath(u"huge.png"_s);
    QProcess maker;
    maker.start(QStandardPaths::findExecutable(u"ffmpeg"_s),
        { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
            u"color=c=0x1e3c5a:s=8000x8000"_s, u"-frames:v"_s, u"1"_s, huge });
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().constData();
    const QByteArray hugePicture = test::readFileBytes(huge);
    struct Case {
        const char* file;
        QByteArray bytes;
        QString message;
        QString detail; // the start of the next line
    };
    const Case cases[] = {
        { "bg.png", pngStart + QByteArray(200, 'x'),
            u"The background bg.png cannot be used: its picture data is damaged or incomplete."_s,
            u"background=%1/bg.png reason=image_damaged"_s },
        { "bg.png", QByteArray(3000, 'x'),
            u"The background bg.png cannot be used: it is not a picture or video this program can read."_s,
            u"background=%1/bg.png reason=unrecognized"_s },
        // A whole picture beyond what the image reader holds.
        { "bg.png", hugePicture,
            u"The background bg.png cannot be used: its picture is too large to load: 8000 × 8000 pixels."_s,
            u"background=%1/bg.png reason=image_too_large error=picture of 8000x8000 pixels"_s },
        { "bg.jpg", QByteArray(3000, 'y'),
            u"The background bg.jpg cannot be used: it is not a picture or video this program can read."_s,
            u"background=%1/bg.jpg reason=unrecognized"_s },
        { "pv.mp4", QByteArray(3000, 'z'),
            u"The background pv.mp4 cannot be used: it is not a picture or video this program can read."_s,
            u"background=%1/pv.mp4 reason=unrecognized"_s },
        { "track.wav", QByteArray(50000, 'w'),
            u"The track track.wav could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that "
            u"plays, then export again."_s,
            u"audio decoding failed tag=bgm path=%1/track.wav"_s },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(name.toStdString() + " " + c.bytes.left(4).toHex().toStdString());
        const QString folder = root.filePath(u"damaged"_s);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        test::writeFileBytes(folder + u"/maidata.txt"_s, chartText.toUtf8());
        QFile::copy(chartDir + u"/track.wav"_s, folder + u"/track.wav"_s);
        QFile::remove(folder + u'/' + name);
        test::writeFileBytes(folder + u'/' + name, c.bytes);
        const ProcessRun result = run({ u"--export-video"_s, u"--chart"_s, folder, u"-r"_s, u"320x240"_s,
                                          u"--duration"_s, u"1"_s, u"-o"_s, outDir + u"/Clip.mp4"_s },
            QByteArray(), environment());
        ASSERT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList lines = result.errorLinesFrom(u"Video export failed: "_s);
        ASSERT_GE(lines.size(), 2) << result.standardError.toStdString();
        EXPECT_EQ(lines.at(0), u"Video export failed: "_s + c.message);
        EXPECT_TRUE(lines.at(1).startsWith(c.detail.arg(folder))) << lines.at(1).toStdString();
        EXPECT_FALSE(lines.join(u'\n').contains(u"BASS_"_s)) << lines.join(u'\n').toStdString();
    }
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files).isEmpty());
}

// An ffmpeg that stops working at any step of a command-line export is
// stopped once it has shown no work for the quiet limit: the export fails
// with the sentence naming ffmpeg and the step, and leaves no file and no
// ffmpeg behind.
TEST_F(ExportModesProcessTest, CommandLineStopsAnFfmpegThatHangsAtAnyStep)
{
    const QString ffmpeg = root.filePath(u"bin/ffmpeg-hangs"_s);
    // A hang of 20 s and a fraction that names this process, to find a hung stand-in left behind.
    const QByteArray hang = "sleep 20." + QByteArray::number(::getpid());
    // HANG_AT picks the run that hangs; every other run is the real ffmpeg.
    test::writeFileBytes(ffmpeg,
        QByteArray("#!/bin/sh\n"
                   "for a; do\n"
                   "  case \"$HANG_AT:$a\" in\n"
                   "    audio:'[aout]') exec @HANG@ ;;\n"
                   "    frames:*.fifo) exec 3< \"$a\"; exec @HANG@ ;;\n"
                   "    finalize:*.fifo) cat \"$a\" > /dev/null; exec @HANG@ ;;\n"
                   "    remux:+faststart) exec @HANG@ ;;\n"
                   "  esac\n"
                   "done\n"
                   "exec @FFMPEG@ \"$@\"\n")
            .replace("@HANG@", hang)
            .replace("@FFMPEG@", QFile::encodeName(QStandardPaths::findExecutable(u"ffmpeg"_s))));
    const auto hungLeft = [&] {
        int count = 0;
        for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile cmdline(u"/proc/%1/cmdline"_s.arg(entry));
            if (entry.toInt() > 0 && cmdline.open(QIODevice::ReadOnly))
                count += cmdline.readAll().replace('\0', ' ').trimmed() == hang;
        }
        return count;
    };
    QFile::setPermissions(ffmpeg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const struct {
        const char* hangAt;
        QString stage; // the start of the detail line
    } rows[] = {
        { "audio", u"stage=audio_render_wait quietMs=1500"_s },
        { "frames", u"stage=raw_pipe_finalize quietMs=1500"_s },
        { "finalize", u"stage=ffmpeg_encode_finalize_wait quietMs=1500"_s },
        { "remux", u"stage=ffmpeg_remux_wait quietMs=1500"_s },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hangAt);
        QProcessEnvironment env = environment();
        env.insert(u"VORLANE_FFMPEG_PATH"_s, ffmpeg);
        env.insert(u"VORLANE_FFMPEG_QUIET_MS"_s, u"1500"_s);
        env.insert(u"HANG_AT"_s, QString::fromLatin1(row.hangAt));
        QElapsedTimer timer;
        timer.start();
        const ProcessRun result = run({ u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s,
                                          u"--duration"_s, u"2"_s, u"-o"_s, outDir + u"/Hung.mp4"_s },
            QByteArray(), env);
        ASSERT_FALSE(result.crashed);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_LT(timer.elapsed(), 60000) << "the run's default limit would be a minute";
        const QStringList lines = result.errorLinesFrom(u"Video export failed: "_s);
        ASSERT_GE(lines.size(), 2) << result.standardError.toStdString();
        EXPECT_EQ(lines.at(0),
            u"Video export failed: ffmpeg stopped responding: it did no work for 1.5 seconds and was stopped."_s);
        EXPECT_TRUE(lines.at(1).startsWith(row.stage)) << lines.at(1).toStdString();
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList());
        EXPECT_EQ(hungLeft(), 0) << "the hung ffmpeg was killed";
    }
}

// SIGTERM, SIGINT or SIGHUP during a command-line export cancels it: the
// process says so, ends with 128 + the signal, and leaves neither a file nor
// its temporary folder.
TEST_F(ExportModesProcessTest, CommandLineStoppedBySignalLeavesNoFileAndNoTemporaryFolder)
{
    const QString temp = root.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    QProcessEnvironment env = environment();
    env.insert(u"TMPDIR"_s, temp);
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        process.start(program,
            { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s, u"120"_s, u"-o"_s,
                outDir + u"/Long.mp4"_s });
        ASSERT_TRUE(process.waitForStarted(10000));
        // Stopped while it renders, with its folder in use.
        QElapsedTimer timer;
        timer.start();
        const QString roots = u"vorlane-video-export-%1-*"_s.arg(process.processId());
        const auto working = [&] {
            const QStringList names = QDir(temp).entryList({ roots }, QDir::Dirs);
            return names.isEmpty() ? QString() : temp + u'/' + names.first();
        };
        while ((working().isEmpty() || QDir(working()).entryList({ u"task-*"_s }, QDir::Dirs).isEmpty())
            && timer.elapsed() < 60000)
            process.waitForFinished(50);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        QThread::msleep(1500);
        ASSERT_EQ(signalChild(process, signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(
            errors.contains(u"Video export stopped: the process was asked to end, and nothing was written."_s))
            << errors.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_EQ(exportRoots(temp), QStringList());
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList());
    }
}

// An export that cannot answer the stop (here it waits on an ffmpeg that
// never lists its encoders) is ended by the termination watch, when the grace
// is over or at a second signal: the process goes with 128 + the signal and
// its temporary folder goes with it, the folder's lock let go first, so Qt
// has no lock file of its own to miss.
TEST_F(ExportModesProcessTest, CommandLineEndedByTheTerminationWatchRemovesItsFolderCleanly)
{
    const QString temp = root.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    const QString pidFile = root.filePath(u"encoders.pid"_s);
    const QString ffmpeg = root.filePath(u"bin/ffmpeg-silent"_s);
    test::writeFileBytes(ffmpeg,
        "#!/bin/sh\nif [ \"$2\" = \"-encoders\" ]; then echo $$ > '" + QFile::encodeName(pidFile)
            + "'; exec sleep 60; fi\nexec " + QFile::encodeName(QStandardPaths::findExecutable(u"ffmpeg"_s))
            + " \"$@\"\n");
    QFile::setPermissions(ffmpeg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = environment();
    env.insert(u"TMPDIR"_s, temp);
    env.insert(u"VORLANE_FFMPEG_PATH"_s, ffmpeg);
    for (const bool secondSignal : { true, false }) {
        SCOPED_TRACE(secondSignal ? "second signal" : "grace over");
        QFile::remove(pidFile);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(root.path());
        process.start(program,
            { u"--export-video"_s, u"--chart"_s, chartDir, u"-r"_s, u"320x240"_s, u"--duration"_s, u"2"_s, u"-o"_s,
                outDir + u"/Stuck.mp4"_s });
        ASSERT_TRUE(process.waitForStarted(10000));
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(pidFile) && process.state() == QProcess::Running && timer.elapsed() < 60000)
            process.waitForFinished(50);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        ASSERT_FALSE(exportRoots(temp).isEmpty());
        ASSERT_EQ(signalChild(process, SIGTERM), 0);
        if (secondSignal) {
            QThread::msleep(300);
            ASSERT_EQ(signalChild(process, SIGTERM), 0);
        }
        timer.restart();
        ASSERT_TRUE(process.waitForFinished(20000));
        // The query would end by itself 10 s after it began.
        EXPECT_LT(timer.elapsed(), secondSignal ? 3000 : 9500);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_FALSE(errors.contains(u"lock file"_s)) << errors.toStdString();
        EXPECT_EQ(exportRoots(temp), QStringList());
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList());
        // The query's ffmpeg outlives the process it was asked by.
        if (const pid_t query = pid_t(test::readFileBytes(pidFile).trimmed().toInt()); query > 0)
            ::kill(query, SIGKILL);
    }
}

// The worker ends with whatever started it: when the lifeline pipe the editor
// holds closes (the editor ended, however it ended), and on the SIGTERM its
// parent-death signal brings. Neither leaves an output or a temporary folder.
TEST_F(ExportModesProcessTest, WorkerEndsWithTheProcessThatStartedIt)
{
    const QString temp = root.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    video_export::VideoExportSnapshot job = snapshot();
    job.durationSeconds = 120.0;
    for (const bool lifelineEnds : { true, false }) {
        SCOPED_TRACE(lifelineEnds ? "lifeline" : "SIGTERM");
        int fds[2] = { -1, -1 };
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        QProcessEnvironment env = environment();
        env.insert(u"TMPDIR"_s, temp);
        env.insert(u"VORLANE_EXPORT_LIFELINE_FD"_s, QString::number(fds[0]));
        QProcess process;
        process.setProcessEnvironment(env);
        const int readEnd = fds[0];
        process.setChildProcessModifier([readEnd] { ::fcntl(readEnd, F_SETFD, 0); });
        process.start(program, { u"--export-video-worker"_s });
        ASSERT_TRUE(process.waitForStarted(10000));
        ::close(fds[0]);
        process.write(line(command(job)));
        process.closeWriteChannel();
        QByteArray events;
        ASSERT_TRUE(waitForOutput(process, &events, "Rendering frames and encoding... 30/", 120000))
            << events.constData() << process.readAllStandardError().constData();
        if (lifelineEnds)
            ::close(fds[1]);
        else
            ASSERT_EQ(signalChild(process, SIGTERM), 0);
        ASSERT_TRUE(process.waitForFinished(20000));
        if (!lifelineEnds)
            ::close(fds[1]);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
        EXPECT_EQ(exportRoots(temp), QStringList());
        EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList());
    }
}
