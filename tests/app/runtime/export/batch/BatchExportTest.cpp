// Batch export in a real editor session: chart folders made per test (tracks by
// ffmpeg), the snapshots checked against the files on disk, and every job run
// by a real worker process (this test executable playing ScriptedWorker.cpp).

#include "../../media/host/MediaHostFixture.h"

#include "app/runtime/export/ChartTextFiles.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/ui/assets/AssetPaths.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"

#include "support/QStringPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringEncoder>

#include <cerrno>
#include <list>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::runtime::VideoExportHost;
using vorlane::test::ScopedEnv;

namespace {

// Runs batch exports over chart folders made on disk and checks three things: the result lists,
// the progress reports and the snapshot each worker received. A test creates its folders, calls
// script() to lay down the steps the workers play, then run(), and afterwards reads the workers'
// records through workerRuns() and sentSnapshot(). The small builders make those steps; this one
// wraps an event as a single line of compact JSON. script() has to come before run(), because the
// worker finds its script through an environment variable.
QJsonObject out(const QJsonObject& event)
{
    return QJsonObject { { u"out"_s, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) } };
}

QJsonObject progressEvent(int percent, const QString& message)
{
    return out({ { u"event"_s, u"progress"_s }, { u"percent"_s, percent }, { u"message"_s, message } });
}

QJsonObject finishedEvent(bool success, const QString& error = {})
{
    return out({ { u"event"_s, u"finished"_s }, { u"success"_s, success }, { u"error"_s, error } });
}

QJsonObject sleepStep(int ms)
{
    return QJsonObject { { u"sleep_ms"_s, ms } };
}

const QJsonArray kSucceeds { finishedEvent(true) };

// One call of the progress callback as it was received. The closing report of a batch has percent
// 100 and an empty text.
struct Report {
    int percent = 0;
    QString text;
};

class BatchExportTest : public MediaHostFixture {
protected:
    void SetUp() override
    {
        MediaHostFixture::SetUp();
        // The asset folder and the variables below are set before openChart(), so the session
        // finds them in place from its start.
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        logs = dir.filePath(u"logs"_s);
        QDir().mkpath(logs);
        env.emplace_back("VORLANE_LOG_DIR", std::nullopt);
        // This value ends in a slash and so names a folder, while the fatal log path below names a
        // file.
        env.emplace_back("VORLANE_EXPORT_LOG_PATH", (logs + u"/"_s).toUtf8());
        env.emplace_back("VORLANE_FATAL_LOG_PATH", (logs + u"/vorlane_fatal.log"_s).toUtf8());
        // The editor has a chart of its own open throughout, so a snapshot taken from it instead
        // of from the batch folder would show up in the comparisons.
        openChart(chartText());
        output = dir.filePath(u"renders"_s);
        track = dir.filePath(u"tone.mp3"_s);
        generateTone(track, 2.0);
        // The default callback just records. A test that installs its own has to append to
        // `reports` itself if it wants to check them.
        callbacks.progress = [this](int percent, const QString& text) { reports.append({ percent, text }); };
    }

    void TearDown() override
    {
        // The session goes first, while the variables it was opened under are still in force.
        session.reset();
        // Undone newest first: when two script() calls set the same variable twice, this order
        // ends with the value it had before the first.
        while (!env.empty())
            env.pop_back();
        MediaHostFixture::TearDown();
    }

    VideoExportHost& exportHost() { return *dynamic_cast<VideoExportHost*>(services.exportEngine); }

    // A chart folder under the test folder with the chart file and, unless told
    // otherwise, the track.
    QString chartFolder(const QString& name, const QByteArray& chartBytes, bool withTrack = true,
        const QString& chartName = u"maidata.txt"_s)
    {
        const QString path = dir.filePath(u"charts/"_s + name);
        QDir().mkpath(path);
        // A null array means no chart file at all, while an empty but non-null one would still
        // write an empty file. isEmpty() could not tell the two apart.
        if (!chartBytes.isNull())
            test::writeFileBytes(path + u"/"_s + chartName, chartBytes);
        if (withTrack)
            QFile::copy(track, path + u"/track.mp3"_s);
        return path;
    }

    // One list of worker steps per job, in job order.
    void script(const QList<QJsonArray>& jobs)
    {
        record = dir.filePath(u"record"_s);
        QJsonArray lists;
        // There may be fewer lists than jobs: two jobs with the single list kSucceeds are both
        // expected to succeed.
        for (const QJsonArray& job : jobs)
            lists.append(job);
        const QString path = dir.filePath(u"script.json"_s);
        test::writeFileBytes(
            path, QJsonDocument(QJsonObject { { u"record"_s, record }, { u"attempts"_s, lists } }).toJson());
        // A second call adds another scoped value on top of the first, which lets a test script a
        // further batch.
        env.emplace_back("VORLANE_TEST_WORKER_SCRIPT", path.toUtf8());
    }

    int workerRuns() const
    {
        int n = 0;
        // Counts up to the first gap in the numbering: with attempt-1 and attempt-3 present it
        // gives 1.
        while (QDir(record).exists(u"attempt-%1"_s.arg(n + 1)))
            ++n;
        return n;
    }

    // The snapshot the worker of a job received.
    video_export::VideoExportSnapshot sentSnapshot(int job) const
    {
        // The worker's recorded input is one JSON object with the snapshot inside. `job` counts
        // worker starts from 1, so a folder or job that fails before its worker starts takes no
        // number.
        const QByteArray line = test::readFileBytes(record + u"/attempt-%1/stdin"_s.arg(job)).trimmed();
        const QJsonObject payload = QJsonDocument::fromJson(line).object();
        video_export::VideoExportSnapshot snapshot;
        QString error;
        EXPECT_TRUE(video_export::exportSnapshotFromJson(payload.value(u"snapshot"_s).toObject(), &snapshot, &error))
            << error.toStdString();
        return snapshot;
    }

    // True means that the batch ran, not that its jobs worked: with a failure for every folder it
    // still returns true, and the outcome is in `result`. False is for arguments refused before
    // any job.
    bool run(const QStringList& folders, const QList<int>& difficulties, QString* error = nullptr)
    {
        return exportHost().startBatchExport(task, folders, difficulties, output, &result, callbacks, error);
    }

    QString logs;
    QString output;
    QString track;
    QString record;
    std::list<ScopedEnv> env;
    video_export::VideoExportTask task;
    ExportEngine::BatchResult result;
    ExportEngine::BatchCallbacks callbacks;
    QList<Report> reports;
};

QByteArray songChart(const QString& title = u"Song"_s, const QString& extra = QString())
{
    // `extra` is put in as whole lines and has to end with a newline. At 120 BPM with {4} a note
    // takes 0.5 s, so the sixth note of difficulty 5 falls at 2.5 s.
    return u"&title=%1\n%2&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n&lv_5=13\n&inote_5=(120){4}1,2,3,4,5,6,\nE\n"_s
        .arg(title, extra)
        .toUtf8();
}

TEST_F(BatchExportTest, FailedFolderIsReportedAndTheOtherFolderExportsInTheRequestedOrder)
{
    const QString missingTrack = chartFolder(u"first"_s, songChart(u"Other"_s), false);
    const QString song = chartFolder(u"second"_s, songChart());
    // The first list goes to difficulty 5 of the second folder: the first folder starts no worker,
    // and the difficulties run in the order given, 5 before 4.
    script({ { progressEvent(50, u"Rendering frames and encoding... 10/20"_s), finishedEvent(true) }, kSucceeds });

    ASSERT_TRUE(run({ missingTrack, song }, { 5, 4 }));
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.succeeded, 2);
    // One line for the folder, although two difficulties were asked of it, since a missing track
    // fails both alike.
    EXPECT_EQ(result.failures, QStringList { QDir::toNativeSeparators(missingTrack) + u" - Missing track.mp3."_s });
    EXPECT_EQ(result.outputFiles, (QStringList { u"Song_MAS.mp4"_s, u"Song_EXP.mp4"_s }));
    EXPECT_EQ(workerRuns(), 2);

    // Start of job 1, the worker's report, start of job 2 and the closing report. The failed
    // folder adds no report and is left out of the "1/2" count.
    ASSERT_EQ(reports.size(), 4);
    EXPECT_EQ(reports.at(0).percent, 0);
    EXPECT_EQ(reports.at(0).text, u"Song_MAS.mp4\nExporting 1/2\nSong [MAS]"_s);
    // The worker's 50 % of the first of two jobs is a quarter of the batch.
    EXPECT_EQ(reports.at(1).percent, 25);
    // The worker's "Rendering frames and encoding..." is shortened for display, while its frame
    // count is kept.
    EXPECT_TRUE(reports.at(1).text.startsWith(u"Song_MAS.mp4\nRendering frames... 10/20"_s)) << reports.at(1).text.toStdString();
    EXPECT_EQ(reports.at(2).percent, 50);
    EXPECT_EQ(reports.at(2).text, u"Song_EXP.mp4\nExporting 2/2\nSong [EXP]"_s);
    EXPECT_EQ(reports.at(3).percent, 100);
    EXPECT_EQ(reports.at(3).text, QString());

    // Each snapshot comes from the folder's own files, not from the open chart.
    const video_export::VideoExportSnapshot first = sentSnapshot(1);
    EXPECT_EQ(first.textUtf8, QString::fromUtf8(songChart()));
    EXPECT_EQ(first.difficultyId, 5);
    EXPECT_EQ(first.difficultyName, u"MAS"_s);
    EXPECT_EQ(first.originalChartPath, song + u"/maidata.txt"_s);
    EXPECT_EQ(first.projectDir, song);
    EXPECT_EQ(first.trackPath, song + u"/track.mp3"_s);
    EXPECT_EQ(first.outputPath, output + u"/Song_MAS.mp4"_s);
    EXPECT_DOUBLE_EQ(first.startSeconds, 0.0);
    EXPECT_TRUE(first.fullRangeExport);
    // Six notes at 120 BPM end at 2.5 s: the chart end plus 3 s outlasts the 2 s track.
    EXPECT_NEAR(first.durationSeconds, 5.5, 1e-6);
    EXPECT_FALSE(first.skinDir.isEmpty());
    EXPECT_EQ(sentSnapshot(2).difficultyId, 4);
    EXPECT_EQ(sentSnapshot(2).outputPath, output + u"/Song_EXP.mp4"_s);
}

TEST_F(BatchExportTest, TheTaskIsAppliedToTheSessionAndEveryJobCoversTheWholeChart)
{
    const QString song = chartFolder(u"song"_s, songChart());
    // An empty file is enough: the background is found by its name, and nothing in this test needs
    // to decode it.
    test::writeFileBytes(song + u"/bg.png"_s, QByteArray());
    // This value and the next lie outside what the session accepts and are brought to the nearest
    // limit: 12 becomes 10 and -0.5 becomes 0.
    task.tapFlowSpeed = 12.0;
    task.backgroundBrightnessOuter = -0.5;
    // A partial range in the task must not reach the jobs, which start at 0 and cover the full
    // chart.
    task.startSeconds = 7.0;
    task.fullRangeExport = false;
    task.intro.enabled = true;
    task.intro.cardShadow = true;
    task.intro.title = u"Not the chart's"_s;
    task.audioSettings.track_volume = 0.25;
    script({ kSucceeds });

    ASSERT_TRUE(run({ song }, { 5 }));
    ASSERT_EQ(result.succeeded, 1);
    const runtime::RuntimeContext& context = session->runtimeContext();
    EXPECT_DOUBLE_EQ(context.tapFlowSpeed, 10.0);
    EXPECT_DOUBLE_EQ(context.brightnessOuter, 0.0);
    const video_export::VideoExportSnapshot sent = sentSnapshot(1);
    EXPECT_DOUBLE_EQ(sent.startSeconds, 0.0);
    EXPECT_TRUE(sent.fullRangeExport);
    EXPECT_TRUE(sent.intro.enabled);
    EXPECT_TRUE(sent.intro.cardShadow);
    EXPECT_EQ(sent.intro.title, u"Song"_s); // the card's facts are the folder's chart's
    EXPECT_DOUBLE_EQ(sent.audio.track_volume, 0.25); // the batch takes the task's audio levels
    EXPECT_EQ(sent.backgroundMediaPath, song + u"/bg.png"_s);
    EXPECT_FALSE(sent.jobId.isEmpty());
}

TEST_F(BatchExportTest, ArgumentsAreCheckedBeforeAnyFolder)
{
    const QString song = chartFolder(u"song"_s, songChart());
    QString error = u"untouched"_s;
    // Without a place for the result the call is refused before anything else, and the error text
    // is not written.
    EXPECT_FALSE(exportHost().startBatchExport(task, { song }, { 5 }, output, nullptr, callbacks, &error));
    EXPECT_EQ(error, u"untouched"_s);

    const QString blocker = dir.filePath(u"blocker"_s);
    // A plain file where a parent folder is needed, so creating "blocker/inside" cannot succeed.
    test::writeFileBytes(blocker, "a file");
    struct Case {
        QStringList folders;
        QList<int> difficulties;
        QString outputFolder;
        QString error;
    };
    // The third case shows that an output folder of spaces alone counts as not chosen.
    const QList<Case> cases {
        { {}, { 5 }, output, u"Please add at least one chart folder."_s },
        { { song }, {}, output, u"Please select at least one difficulty."_s },
        { { song }, { 5 }, u"  "_s, u"Please choose an output folder."_s },
        { { song }, { 5 }, blocker + u"/inside"_s,
            u"Failed to create output folder.\n"_s + QDir::toNativeSeparators(blocker + u"/inside"_s) },
    };
    for (const Case& c : cases) {
        // Leftovers of an earlier batch: a refused call has to empty the result as well, or the
        // caller could take the old lines for new ones.
        result.failures = { u"stale"_s };
        result.succeeded = 3;
        error.clear();
        EXPECT_FALSE(
            exportHost().startBatchExport(task, c.folders, c.difficulties, c.outputFolder, &result, callbacks, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(result.failures.isEmpty());
        EXPECT_EQ(result.succeeded, 0);
    }
    // An output folder that takes no file: the file system's reason, before any job.
    video_export::setFolderWriteProbe([this](const QString& probed) { return probed == output ? EROFS : 0; });
    EXPECT_FALSE(exportHost().startBatchExport(task, { song }, { 5 }, output, &result, callbacks, &error));
    // The probe is set through a free function and not on the fixture, so it is taken off at once
    // and cannot affect a later test.
    video_export::setFolderWriteProbe({});
    EXPECT_EQ(error,
        u"Could not create files in the output folder (%1).\nRead-only file system"_s.arg(
            QDir::toNativeSeparators(output)));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(workerRuns(), 0);
}

// A job whose name a file took while it ran lists the name its worker wrote.
TEST_F(BatchExportTest, AJobListsTheFilesUnderTheNameItsWorkerWrote)
{
    const QString song = chartFolder(u"song"_s, songChart());
    task.outputMode = video_export::OutputMp4AndWav;
    // The worker reports another path than the one it was sent, as when "Song_MAS.mp4" was taken
    // in the meantime.
    script({ { out({ { u"event"_s, u"finished"_s }, { u"success"_s, true },
        { u"output_path"_s, output + u"/Song_MAS(1).mp4"_s } }) } });
    ASSERT_TRUE(run({ song }, { 5 }));
    EXPECT_EQ(result.succeeded, 1);
    // The WAV name is derived from the MP4 name the worker reported, so both carry the "(1)".
    EXPECT_EQ(result.outputFiles, (QStringList { u"Song_MAS(1).mp4"_s, u"Song_MAS(1).wav"_s }));
    EXPECT_EQ(sentSnapshot(1).outputPath, output + u"/Song_MAS.mp4"_s);
}

// A track name taken by what is no audio file to read is a folder's failure
// with its reason, not a silent video, and the other folders still export.
TEST_F(BatchExportTest, ATrackThatCannotBeReadIsTheFoldersFailureWithItsReason)
{
    const QString fifo = chartFolder(u"fifo"_s, songChart(u"Fifo"_s), false);
    // Opening a named pipe for reading waits until something writes to it, so the file's type has
    // to be looked at before it is opened; otherwise the batch would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo + u"/track.mp3"_s).constData(), 0600), 0);
    const QString linked = chartFolder(u"linked"_s, songChart(u"Linked"_s), false);
    // Reading /dev/zero never comes to an end. The type has to be that of the link's target, not
    // of the link, and the .ogg name has to count as a track too.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, linked + u"/track.ogg"_s));
    const QString song = chartFolder(u"song"_s, songChart());
    script({ kSucceeds });

    ASSERT_TRUE(run({ fifo, linked, song }, { 5 }));
    EXPECT_EQ(result.failures,
        (QStringList { QDir::toNativeSeparators(fifo)
                + u" - The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s,
            QDir::toNativeSeparators(linked)
                + u" - The track track.ogg cannot be read: it is a device, not an audio file."_s }));
    EXPECT_EQ(result.succeeded, 1);
    EXPECT_EQ(workerRuns(), 1);
}

TEST_F(BatchExportTest, EveryFailingFolderAndJobHasItsLineAndTheBatchGoesOn)
{
    QStringEncoder shiftJis("Shift_JIS");
    const QByteArray legacy = shiftJis.encode(u"&title=曲\n&inote_5=(120){4}1,2,\nE\n"_s);
    const QString noChart = chartFolder(u"no-chart"_s, QByteArray());
    // With neither file present the track is the one reported, which fixes the order of the two
    // checks.
    const QString noTrackNoChart = chartFolder(u"empty"_s, QByteArray(), false);
    // A byte-order mark promises UTF-8: bytes that break it are never read in another encoding.
    const QString unreadable = chartFolder(u"unreadable"_s, QByteArray("\xEF\xBB\xBF&title=\xFF\xFE"));
    // Has difficulty 2 alone, so neither of the selected 5 and 6 exists, and the folder's line has
    // to name both.
    const QString noSuch = chartFolder(u"basic-only"_s, u"&title=B\n&inote_2=1,\nE\n"_s.toUtf8());
    const QString badFirst = chartFolder(u"bad-first"_s, songChart(u"First"_s, u"&first=abc\n"_s));
    const QString syntax = chartFolder(u"syntax"_s, u"&title=Broken\n&inote_5=(120){4}1,9x,,\nE\n"_s.toUtf8());
    // No notes, and below an empty track file. The file's presence passes the track check, but
    // neither the chart nor the audio gives a length to export.
    const QString silent = chartFolder(u"silent"_s, u"&title=Silent\n&inote_5=(120){4},,,\nE\n"_s.toUtf8(), false);
    test::writeFileBytes(silent + u"/track.mp3"_s, QByteArray());
    const QString good = chartFolder(u"Song.Final"_s, legacy);
    // One list is enough, because the last folder's job is the only one that reaches a worker.
    script({ { finishedEvent(false, u"Render frame failed."_s) } });

    ASSERT_TRUE(run({ noChart, noTrackNoChart, unreadable, noSuch, badFirst, syntax, silent, good }, { 5, 6 }));
    const QString unreadableLine = QDir::toNativeSeparators(unreadable) + u" - Failed to read maidata.txt."_s;
    // Eight folders and eight lines. Difficulty 6 is absent from all of them but adds no line
    // where 5 exists; a folder is reported for its difficulties only when none of the selected
    // ones is there.
    ASSERT_EQ(result.failures.size(), 8) << result.failures.join(u'\n').toStdString();
    EXPECT_EQ(result.failures.at(0), QDir::toNativeSeparators(noChart) + u" - Missing maidata.txt."_s);
    EXPECT_EQ(result.failures.at(1), QDir::toNativeSeparators(noTrackNoChart) + u" - Missing track.mp3."_s);
    EXPECT_EQ(result.failures.at(2), unreadableLine);
    EXPECT_EQ(result.failures.at(3),
        QDir::toNativeSeparators(noSuch) + u" - None of the selected difficulties exist in this folder: MAS, REM"_s);
    // From here on the folder itself was accepted, so the line is labelled by title and
    // difficulty, not by path.
    EXPECT_EQ(result.failures.at(4), u"First [MAS] - Invalid &first value in chart metadata."_s);
    EXPECT_TRUE(result.failures.at(5).startsWith(u"Broken [MAS] - Syntax check failed: "_s)) << result.failures.at(5).toStdString();
    EXPECT_GT(result.failures.at(5).size(), u"Broken [MAS] - Syntax check failed: "_s.size());
    EXPECT_EQ(result.failures.at(6), u"Silent [MAS] - Failed to determine export duration for this chart."_s);
    // The worker's own failure ends the last job.
    EXPECT_TRUE(result.failures.at(7).contains(u"[MAS] - "_s)) << result.failures.at(7).toStdString();
    EXPECT_EQ(result.succeeded, 0);
    EXPECT_TRUE(result.outputFiles.isEmpty());
    EXPECT_EQ(workerRuns(), 1);
    ASSERT_FALSE(reports.isEmpty());
    // The closing report comes even when no job succeeded.
    EXPECT_EQ(reports.constLast().percent, 100);

    // The legacy chart is read with the system code page, and its text reaches the worker as read.
    const video_export::VideoExportSnapshot sent = sentSnapshot(1);
    bool used = false;
    EXPECT_EQ(sent.textUtf8, runtime::readChartTextFile(good + u"/maidata.txt"_s, &used));
    EXPECT_TRUE(used);
    EXPECT_EQ(sent.difficultyId, 5);
}

TEST_F(BatchExportTest, NamesComeFromTheTitleOrTheFolderAndNeverOverwrite)
{
    const QString slash = chartFolder(u"a"_s, songChart(u"a/b"_s));
    // A title of spaces counts as none, so the folder's name is used. In the file name it is cut
    // at the dot, "Song.Final" to "Song", while the progress label keeps it whole.
    const QString blank = chartFolder(u"Song.Final"_s, songChart(u"  "_s));
    QDir().mkpath(output);
    // Takes the name the second folder's job would get, so that job has to move on to
    // "Song_MAS(1)" for both of its files.
    test::writeFileBytes(output + u"/Song_MAS.mp4"_s, "earlier");
    task.outputMode = video_export::OutputMp4AndWav;
    script({ kSucceeds });

    ASSERT_TRUE(run({ slash, blank }, { 5 }));
    EXPECT_EQ(result.outputFiles,
        (QStringList { u"a_b_MAS.mp4"_s, u"a_b_MAS.wav"_s, u"Song_MAS(1).mp4"_s, u"Song_MAS(1).wav"_s }));
    // A blank title labels the job by its folder.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.at(1).text, u"Song_MAS(1).mp4\nExporting 2/2\nSong.Final [MAS]"_s);
}

TEST_F(BatchExportTest, CancelDuringAJobEndsTheBatchWithoutAFailureLine)
{
    QStringList folders;
    for (int i = 1; i <= 5; ++i)
        folders << chartFolder(u"song-%1"_s.arg(i), songChart(u"Song %1"_s.arg(i)));
    bool cancel = false;
    callbacks.cancelRequested = [&] { return cancel; };
    // The flag is raised from the second job's own report, so the cancel falls while that worker
    // runs and not between two jobs.
    callbacks.progress = [&](int percent, const QString& text) {
        reports.append({ percent, text });
        if (text.contains(u"Started job 2"_s))
            cancel = true;
    };
    // The second worker would sleep for 30 seconds, so finishing in under 20 shows that it was
    // stopped and not waited for.
    script({ kSucceeds, { progressEvent(10, u"Started job 2"_s), sleepStep(30000) } });

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(run(folders, { 5 }));
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_TRUE(result.cancelled);
    // The job finished before the cancel still counts, and its file stays listed.
    EXPECT_EQ(result.succeeded, 1);
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    EXPECT_EQ(result.outputFiles, QStringList { u"Song 1_MAS.mp4"_s });
    // Jobs 3 to 5 must not start a worker.
    EXPECT_EQ(workerRuns(), 2);
    EXPECT_EQ(reports.constLast().percent, 100);
    EXPECT_EQ(reports.constLast().text, QString());
}

TEST_F(BatchExportTest, AWorkerReportCountsWithinItsJobsShareOfTheBatch)
{
    QStringList folders;
    for (int i = 1; i <= 5; ++i)
        folders << chartFolder(u"song-%1"_s.arg(i), songChart(u"Song %1"_s.arg(i)));
    // Four lists for five jobs; the third carries the reports under test.
    script({ kSucceeds, kSucceeds,
        { progressEvent(50, u"Finalizing WAV audio..."_s), progressEvent(150, u"Export completed."_s),
            finishedEvent(true) },
        kSucceeds });

    ASSERT_TRUE(run(folders, { 5 }));
    EXPECT_EQ(result.succeeded, 5);
    QList<Report> third;
    for (const Report& report : reports) {
        // Each report starts with its job's file name, which picks out the third job's own: its
        // start and the two from its worker. The finished event adds none.
        if (report.text.startsWith(u"Song 3_MAS.mp4\n"_s))
            third << report;
    }
    ASSERT_EQ(third.size(), 3);
    // Each of five jobs has 20 percent of the batch, so the third spans 40 to 60. Half of the job
    // gives 40 + 10 = 50.
    EXPECT_EQ(third.at(0).percent, 40);
    EXPECT_EQ(third.at(0).text, u"Song 3_MAS.mp4\nExporting 3/5\nSong 3 [MAS]"_s);
    EXPECT_EQ(third.at(1).percent, 50);
    EXPECT_EQ(third.at(2).percent, 60); // a report past 100 counts as the job's end
}

TEST_F(BatchExportTest, ClosingTheWindowStopsTheBatchAndKillsItsWorker)
{
    const QStringList folders { chartFolder(u"one"_s, songChart(u"One"_s)), chartFolder(u"two"_s, songChart(u"Two"_s)) };
    QElapsedTimer sinceClose;
    bool closeRequested = false;
    // Stays unset if the close request is never answered, which is a different failure from being
    // answered with false.
    std::optional<bool> mayClose;
    callbacks.progress = [&](int, const QString& text) {
        // Reacts once, to the report that shows the worker is running; later reports must not ask
        // for a second close.
        if (!text.contains(u"Worker is busy"_s) || closeRequested)
            return;
        closeRequested = true;
        // Put off to a later turn, so the close is not requested from inside the progress
        // callback.
        QTimer::singleShot(0, session.get(), [&] {
            session->requestShellClose([&](bool result) {
                mayClose = result;
                sinceClose.start();
            });
        });
    };
    // The worker ignores the polite request to terminate and then sleeps, so only a kill can end
    // it within the time checked below.
    script({ { progressEvent(5, u"Worker is busy"_s), QJsonObject { { u"ignore_term"_s, true } }, sleepStep(30000) } });

    ASSERT_TRUE(run(folders, { 5 }));
    ASSERT_TRUE(mayClose.has_value());
    EXPECT_TRUE(*mayClose);
    ASSERT_TRUE(sinceClose.isValid());
    // Measured from the answer to the close request until run() has returned, so it covers how
    // long the batch still held on after the window was allowed to close.
    EXPECT_LT(sinceClose.elapsed(), 200);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.succeeded, 0);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(workerRuns(), 1);

    // A later batch runs again: the stop lasts until the next batch starts.
    script({ kSucceeds, kSucceeds });
    result = {};
    // Drops the callback that refers to the close test's variables; a batch also has to run
    // without a progress callback.
    callbacks.progress = {};
    ASSERT_TRUE(run({ folders.at(0) }, { 5 }));
    EXPECT_EQ(result.succeeded, 1);
}

TEST_F(BatchExportTest, CommunityChartsPassTheChecksAndReachTheWorkerAsRead)
{
    VORLANE_REQUIRE_CHARTS();
    QStringList folders;
    for (const QString& name : { u"abstruse-dilemma"_s, u"die-in"_s }) {
        const QString source = test::chartsDir() + u"/"_s + name + u"/maidata.txt"_s;
        if (!QFile::exists(source))
            GTEST_SKIP() << "community chart missing: " << name.toStdString();
        folders << chartFolder(name, test::readFileBytes(source));
    }
    script({ kSucceeds });

    ASSERT_TRUE(run(folders, { 5 }));
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(u'\n').toStdString();
    ASSERT_EQ(result.succeeded, 2);
    for (int job = 1; job <= 2; ++job) {
        const video_export::VideoExportSnapshot sent = sentSnapshot(job);
        EXPECT_EQ(sent.textUtf8, runtime::readChartTextFile(folders.at(job - 1) + u"/maidata.txt"_s, nullptr));
        // The track copied into these folders lasts 2 seconds, so a duration above 30 can only
        // come from the chart itself.
        EXPECT_GT(sent.durationSeconds, 30.0);
    }
}

} // namespace
