// The export host starting real worker processes: this test executable
// started as the worker (ScriptedWorker.cpp) plays a script per attempt, and
// the host is the one the editor session builds, with the real services.

#include "../../media/host/MediaHostFixture.h"

#include "app/runtime/export/ExportWorker.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/AnimatedImageClipboard.h"
#include "export/video_export/ExportPerformanceHistory.h"
#include "export/video_export/VideoExportSnapshot.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>

#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::runtime::VideoExportHost;
using vorlane::test::ScopedEnv;

namespace {

// One distinct look of the progress display, as percent, busy flag and label. The change handler
// in SetUp appends one just when a field differs from the last entry, so a list of these reads as
// the sequence a user saw, without repeats.
struct ProgressStep {
    int percent = 0;
    bool indeterminate = false;
    QString label;
};

// Wraps a protocol event as an "out" script step, whose value is the event's text rather than a
// nested object. Compact form matters because the protocol is read line by line: indented JSON
// would spread one event over several lines and none of them would parse as an event.
QJsonObject out(const QJsonObject& event)
{
    return QJsonObject { { u"out"_s, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) } };
}

// The percent is a QJsonValue rather than an int so that a script can send something that is no
// number, such as "abc", and show what the host makes of it. The default job matches the id that
// snapshot() sets.
QJsonObject progressEvent(const QJsonValue& percent, const QString& message, const QString& job = u"job-1"_s)
{
    return out({ { u"event"_s, u"progress"_s }, { u"job_id"_s, job }, { u"stage"_s, u"render"_s },
        { u"percent"_s, percent }, { u"message"_s, message } });
}

// The extra keys go in after the fixed ones, and insert() replaces an existing key, so a caller
// can add "error", "details" or "output_path" and could also override a fixed field.
QJsonObject finishedEvent(bool success, const QJsonObject& extra = {}, const QString& job = u"job-1"_s)
{
    QJsonObject event { { u"event"_s, u"finished"_s }, { u"job_id"_s, job }, { u"success"_s, success } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        event.insert(it.key(), it.value());
    return out(event);
}

// Carries no job id, so it fits scripts for any job, while kAccepted below is bound to "job-1" and
// therefore does not appear in the GIF scripts, which run as "gif-1".
const QJsonObject kReady = out({ { u"event"_s, u"worker_ready"_s }, { u"protocol"_s, 1 } });
const QJsonObject kAccepted = out({ { u"event"_s, u"accepted"_s }, { u"job_id"_s, u"job-1"_s } });

// A script step is an object with a single key, the action, whose value is its argument:
// step("sleep_ms", 30) gives {"sleep_ms": 30}. Actions that need no argument are passed true.
QJsonObject step(const char* key, const QJsonValue& value)
{
    return QJsonObject { { QString::fromLatin1(key), value } };
}

// Resident memory of this test process, which is also the process the host runs in, read from the
// Linux proc file system. Returns -1 when the file cannot be opened or has no such line, so
// callers have to check for a positive value before comparing.
qint64 residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives this value in kB with padding in front: "VmRSS:     2048 kB" loses its
        // six-character prefix, is trimmed to "2048 kB", and its first word times 1024 gives
        // 2097152 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Stands in for the clipboard service and only notes which paths it was handed. Setting copyError
// makes each copy fail with that text; left empty, copies succeed.
class FakeGifClipboard final : public AnimatedImageClipboard {
public:
    QString reserveGifPath(QString*) override { return {}; }
    bool copyGifToClipboard(const QString& path, QString* error) override
    {
        // Noted before the outcome is decided, so the list holds attempted copies, the refused
        // ones included. The table of GIF endings relies on this for its refused copy, which
        // expects the path in both lists.
        copied << path;
        if (!copyError.isEmpty() && error)
            *error = copyError;
        return copyError.isEmpty();
    }
    void releaseGifPath(const QString& path) override { released << path; }
    QString copyError;
    QStringList copied;
    QStringList released;
};

// Fixture for tests that let the host start scripted workers. It keeps logs and recordings inside
// the test's own folder, collects what the progress display showed in steps, and gives access to
// the host's worker state so that a test can compare it before and after a call.
class ExportWorkerProcessTest : public MediaHostFixture {
protected:
    void SetUp() override
    {
        MediaHostFixture::SetUp();
        logs = dir.filePath(u"logs"_s);
        QDir().mkpath(logs);
        // Entries with std::nullopt hold no value, so a setting in the developer's own shell
        // cannot change the outcome. That matters most for the two readback variables, since one
        // of them decides whether a crashed worker gets a second attempt. Tests that want a value
        // add a later entry on top.
        env.emplace_back("VORLANE_LOG_DIR", std::nullopt);
        // The trailing slash makes this a folder, unlike the next variable, which names a file.
        // The host then puts its own file name behind it, and the crash test expects
        // vorlane_video_export.log in this folder.
        env.emplace_back("VORLANE_EXPORT_LOG_PATH", (logs + u"/"_s).toUtf8());
        env.emplace_back("VORLANE_FATAL_LOG_PATH", (logs + u"/vorlane_fatal.log"_s).toUtf8());
        env.emplace_back("VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO", std::nullopt);
        env.emplace_back("VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", std::nullopt);
        openChart(chartText());
        QObject::connect(&services.jobProgress, &JobProgressService::changed, [this] {
            const JobProgressService& p = services.jobProgress;
            // Changes that arrive once a job has ended are skipped; otherwise the reset values
            // would follow the final "Done." entry and the expected sequences would not match.
            if (!p.active())
                return;
            const ProgressStep now { p.percent(), p.indeterminate(), p.label() };
            if (steps.isEmpty() || steps.last().percent != now.percent || steps.last().indeterminate != now.indeterminate
                || steps.last().label != now.label)
                steps << now;
        });
    }

    void TearDown() override
    {
        // The session goes first, because ending it stops a worker that is still running, and this
        // should happen while the test's environment is in place. The variables are then undone
        // from the back: where a test set VORLANE_LOG_DIR a second time, the later entry has to be
        // undone before the one from SetUp, or the variable would end at the wrong value. Clearing
        // the list in one go would promise no such order.
        session.reset();
        while (!env.empty())
            env.pop_back();
        MediaHostFixture::TearDown();
    }

    // The services hold the engine through a more general type. The cast result is dereferenced
    // without a check, so this works only while the session has registered a VideoExportHost
    // there.
    VideoExportHost& exportHost() { return *dynamic_cast<VideoExportHost*>(services.exportEngine); }
    // Refers into the live session; a reference or a call after session.reset() has nothing to
    // refer to. The test that closes the session reads the process id beforehand for this reason.
    runtime::ExportWorkerState& state() { return session->runtimeContext().exportWorker; }

    // Writes the script the next workers play, one list of steps per attempt.
    void script(const QList<QJsonArray>& attempts)
    {
        // The path is the same for each call within a test, so recordings of an earlier script
        // stay there. Tests that count attempts or read attempt 1 again remove this folder before
        // launching again.
        record = dir.filePath(u"record"_s);
        QJsonArray lists;
        // Each attempt is appended as one nested array, which keeps the borders between attempts:
        // two scripts of three steps become a list of two lists, not one of six steps.
        for (const QJsonArray& attempt : attempts)
            lists.append(attempt);
        const QString path = dir.filePath(u"script.json"_s);
        test::writeFileBytes(path, QJsonDocument(QJsonObject { { u"record"_s, record }, { u"attempts"_s, lists } }).toJson());
        // The worker is a child process and learns of the script through its inherited
        // environment. The entry stays until TearDown, and a later call adds another one that
        // takes its place.
        env.emplace_back("VORLANE_TEST_WORKER_SCRIPT", path.toUtf8());
    }

    // A complete job that the tests then vary. Its id is the default of the event helpers above,
    // and the output path ends in .mp4 for every mode, so a test that expects a .wav name in the
    // notice checks that the host derived it.
    video_export::VideoExportSnapshot snapshot(int mode = video_export::OutputMp4)
    {
        video_export::VideoExportSnapshot s;
        s.jobId = u"job-1"_s;
        s.textUtf8 = chartText();
        s.difficultyId = 5;
        s.difficultyName = u"MAS"_s;
        s.originalChartPath = chart;
        s.trackPath = QFileInfo(chart).absolutePath() + u"/track.mp3"_s;
        s.outputWidth = 320;
        s.outputHeight = 240;
        s.fps = 60;
        s.durationSeconds = 3.0;
        s.outputMode = mode;
        // The output folder has to exist because the success notice's action opens it; the
        // scripted worker writes no video into it.
        QDir().mkpath(dir.filePath(u"out"_s));
        s.outputPath = dir.filePath(u"out/Song_MAS.mp4"_s);
        return s;
    }

    // Reads one file of what a worker noted down about its own start, such as "stdin" or
    // "environment". Attempts count from 1, in line with the folder names attempt-1, attempt-2.
    QByteArray recorded(int attempt, const QString& name) const
    {
        return test::readFileBytes(record + u"/attempt-%1/"_s.arg(attempt) + name);
    }
    QStringList recordedEnvironment(int attempt) const
    {
        return QString::fromUtf8(recorded(attempt, u"environment"_s)).split(u'\n', Qt::SkipEmptyParts);
    }
    // Counts the recording folders upwards from attempt-1 and stops at the first missing number,
    // so it gives 0 as long as no worker has recorded anything.
    int attempts() const
    {
        int n = 0;
        while (QDir(record).exists(u"attempt-%1"_s.arg(n + 1)))
            ++n;
        return n;
    }

    // Polls a condition while keeping the event loop turning. qWait is needed in place of a plain
    // sleep: the host learns of worker output and process ends through events, which would not be
    // delivered to a blocked thread. The predicate runs once more at the end, so it must bear
    // being called repeatedly, and a condition met during the last pause still counts.
    template <typename Predicate> bool waitUntil(Predicate predicate, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!predicate() && timer.elapsed() < timeoutMs)
            QTest::qWait(5);
        return predicate();
    }

    // Looks through everything collected so far for a part of a label. After a second launch in
    // the same test, old entries would match at once unless steps was cleared.
    bool sawLabel(const QString& text) const
    {
        for (const ProgressStep& s : steps) {
            if (s.label.contains(text))
                return true;
        }
        return false;
    }

    // The stage lines of the labels, without a remaining-time line a slow start may add.
    QStringList stageSteps() const
    {
        QStringList out;
        for (const ProgressStep& s : steps) {
            const QStringList lines = s.label.split(u'\n');
            // Keeps the percent, or "busy" where the percent means nothing, and the first two
            // label lines. At 55 percent, "Song_MAS.mp4", "Rendering frames... 120/3600" and a
            // third line become "55 Song_MAS.mp4|Rendering frames... 120/3600".
            out << u"%1 %2"_s.arg(s.indeterminate ? u"busy"_s : QString::number(s.percent), lines.mid(0, 2).join(u'|'));
        }
        return out;
    }

    // Empty while no fatal line was written.
    QString fatalLog() const
    {
        QFile file(logs + u"/vorlane_fatal.log"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString logs;
    QString record;
    // Ordered from the oldest to the newest setting; TearDown depends on that order. A list builds
    // each guard in place and does not move it when more are added.
    std::list<ScopedEnv> env;
    QList<ProgressStep> steps;
};

// Follows one successful export from launch to the opened folder: the first progress text, the
// refusal of a second launch, the sequence of progress steps, what the worker received, and the
// notice with the cleared state behind it.
TEST_F(ExportWorkerProcessTest, TheWorkerIsThisProgramFedOneLineAndItsProgressReachesTheOverlay)
{
    // Mixes useful events with lines that must not disturb the display: a log event, plain text,
    // an unknown event, a percent that goes backwards and one that is no number. The output_path
    // is a number on purpose, to show that only a string replaces the path from the job.
    script({ { kReady, step("sleep_ms", 30), kAccepted,
        out({ { u"event"_s, u"log"_s }, { u"message"_s, u"  a log line  "_s } }), step("out", u"plain text line"_s),
        progressEvent(55, u"Rendering frames and encoding... 120/3600"_s),
        progressEvent(40, u"Rendering frames and encoding... 130/3600"_s),
        progressEvent(u"abc"_s, u"Rendering frames and encoding... 140/3600"_s),
        out({ { u"event"_s, u"log_dir_rebound"_s } }), out({ { u"event"_s, u"something_new"_s } }),
        progressEvent(95, u"Finalizing encoded video stream..."_s), step("sleep_ms", 150),
        finishedEvent(true, { { u"output_path"_s, 5 } }), step("exit", 0) } });
    // Both spies exist before the launch, since the signal that the worker is running is emitted
    // during the launch call itself; the count of 1 is checked before any waiting.
    QSignalSpy running(session.get(), &Session::videoExportWorkerRunningChanged);
    QSignalSpy completed(&services.shell, &ShellNotifications::videoExportCompleted);
    const video_export::VideoExportSnapshot job = snapshot();

    QString error;
    ASSERT_TRUE(exportHost().launchVideoExportWorker(job, &error)) << error.toStdString();
    EXPECT_TRUE(services.jobProgress.active());
    EXPECT_TRUE(services.jobProgress.chartExport());
    EXPECT_EQ(services.jobProgress.title(), u"Export Video"_s);
    EXPECT_EQ(services.jobProgress.label(), u"Song_MAS.mp4\nPreparing export..."_s);
    ASSERT_EQ(running.count(), 1);
    EXPECT_TRUE(running.at(0).at(0).toBool());

    // A second export while this one runs is refused and leaves it alone.
    QProcess* worker = state().workerProcess;
    error.clear();
    EXPECT_FALSE(exportHost().launchVideoExportWorker(job, &error));
    EXPECT_EQ(error, u"Please wait for the current task to finish."_s);
    EXPECT_EQ(state().workerProcess, worker);

    ASSERT_TRUE(waitForOutcome());
    // The eight entries show the rules for merging progress. The percent does not fall: 40 and
    // "abc" leave 55 standing, yet their texts still come through. The finalizing text turns the
    // bar busy instead of showing 95, and success ends at 100. The log event, the plain text and
    // the unknown events leave no entry.
    EXPECT_EQ(stageSteps(),
        (QStringList { u"0 Song_MAS.mp4|Preparing export..."_s, u"1 Song_MAS.mp4|Worker ready..."_s,
            u"2 Song_MAS.mp4|Starting export..."_s, u"55 Song_MAS.mp4|Rendering frames... 120/3600"_s,
            u"55 Song_MAS.mp4|Rendering frames... 130/3600"_s, u"55 Song_MAS.mp4|Rendering frames... 140/3600"_s,
            u"busy Song_MAS.mp4|Finalizing video..."_s, u"100 Song_MAS.mp4|Done."_s }));

    // Arguments, the one-line payload and the environment the worker got.
    EXPECT_EQ(recorded(1, u"arguments"_s),
        QFile::encodeName(QCoreApplication::applicationFilePath()) + QByteArray("\0--export-video-worker\0", 23));
    const QByteArray payload = recorded(1, u"stdin"_s);
    // The worker takes its job as a single line, so the payload may hold just the final line
    // break. Those inside the chart text are escaped by the JSON encoding; the comparison with the
    // compact form also rules out indentation.
    EXPECT_EQ(payload.count('\n'), 1);
    const QJsonObject start = QJsonDocument::fromJson(payload).object();
    EXPECT_EQ(payload, QJsonDocument(start).toJson(QJsonDocument::Compact) + '\n');
    EXPECT_EQ(start.value(u"cmd"_s).toString(), u"start_export"_s);
    EXPECT_EQ(start.value(u"protocol"_s).toInt(), 1);
    EXPECT_EQ(start.value(u"snapshot"_s).toObject(), video_export::exportSnapshotToJson(job));
    // With no VORLANE_LOG_DIR in the editor's environment, the host picks a log folder below the
    // opened folder. The video and audio test covers the opposite case, where the editor has its
    // own value.
    EXPECT_TRUE(recordedEnvironment(1).contains(u"VORLANE_LOG_DIR="_s + folder + u"/.vorlane/logs"_s));
    // A search for the name with any value, because a first attempt must not carry the variable at
    // all; checking for "=1" alone would miss an empty or different setting.
    for (const QString& line : recordedEnvironment(1))
        EXPECT_FALSE(line.startsWith(u"VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO="_s)) << line.toStdString();

    // The outcome: the output keeps the snapshot's path (output_path was no string).
    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice notice = outcomeNotices().first();
    EXPECT_EQ(notice.severity, u"information"_s);
    EXPECT_EQ(notice.title, u"Export Video"_s);
    EXPECT_EQ(notice.text, u"Export completed.\n\nSong_MAS.mp4"_s);
    EXPECT_TRUE(notice.details.isEmpty());
    EXPECT_EQ(notice.actionLabel, u"Open"_s);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(services.jobProgress.active());
    // The second signal, with false, closes the pair: one for the start and one for the end, and
    // none for the launch that was refused in between.
    ASSERT_EQ(running.count(), 2);
    EXPECT_FALSE(running.at(1).at(0).toBool());
    EXPECT_EQ(state().workerProcess, nullptr);
    EXPECT_EQ(state().attempt, 0);
    // An export that succeeds at the first attempt leaves one performance sample. Crashed, retried
    // and GIF runs leave none, as the other tests check.
    EXPECT_EQ(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).size(), 1);
    EXPECT_TRUE(fatalLog().isEmpty());

    // The action after a success opens the folder that holds the output, not the video file and
    // not the chart folder.
    chooseAction(notice);
    ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }, 5000));
    EXPECT_EQ(opened.urls.first(), QUrl::fromLocalFile(dir.filePath(u"out"_s)));
}

TEST_F(ExportWorkerProcessTest, ARefusedLaunchChangesNothing)
{
    script({ { kReady, step("sleep_ms", 30000) } });
    VideoExportHost& host = exportHost();
    QString error;

    // Another foreground job is running.
    const qulonglong other = services.jobProgress.begin(u"Packing"_s, u"zip"_s, true);
    // A launch is refused for two separate reasons with two texts. This is the first: some job
    // already holds the progress display. The token is compared afterwards to show that the other
    // job was not replaced, and no worker may have been started.
    EXPECT_FALSE(host.launchVideoExportWorker(snapshot(), &error));
    EXPECT_EQ(error, u"Please wait for the current task to finish."_s);
    EXPECT_EQ(services.jobProgress.token(), other);
    EXPECT_EQ(state().workerProcess, nullptr);
    EXPECT_EQ(attempts(), 0);
    // The other job has to end here, or the next launch would be refused for the same reason and
    // the second check would not be reached.
    services.jobProgress.finish(other);

    // The worker still runs after its progress run was ended elsewhere.
    ASSERT_TRUE(host.launchVideoExportWorker(snapshot(), &error));
    QProcess* worker = state().workerProcess;
    // Ends only the progress run, while the process sleeps on for up to 30 seconds. The next
    // launch therefore passes the check for a foreground job and is stopped by the check for a
    // running worker, hence the different text.
    services.jobProgress.finish(state().progressToken);
    EXPECT_FALSE(host.launchVideoExportWorker(snapshot(), &error));
    EXPECT_EQ(error, u"Another export is already running."_s);
    EXPECT_EQ(state().workerProcess, worker);
    // Compared against NotRunning rather than for Running, because a process that is still
    // starting is just as acceptable here.
    EXPECT_NE(worker->state(), QProcess::NotRunning);

    error.clear();
    // Starting without a process object fails with a text in the error argument instead of using
    // the null pointer.
    EXPECT_FALSE(host.startVideoExportWorkerProcess(nullptr, snapshot(), &error, false));
    EXPECT_EQ(error, u"export worker process is null"_s);
    host.clearVideoExportWorkerState();
    EXPECT_EQ(state().workerProcess, nullptr);
}

TEST_F(ExportWorkerProcessTest, ACrashIsRetriedOnceInSafeModeAndASecondCrashReportsBothAttempts)
{
    // The first worker dies after showing progress, the second after writing 20 bytes to stderr.
    // The difference lets the checks tell which attempt a piece of the report belongs to.
    script({ { kReady, progressEvent(30, u"Rendering frames and encoding... 3/10"_s), step("segv", true) },
        { kReady, step("err_bytes", 20), step("segv", true) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitForOutcome());

    ASSERT_EQ(attempts(), 2);
    // The retry differs from the first attempt through its environment alone: the variable appears
    // for attempt 2, while both received the same payload byte for byte.
    EXPECT_FALSE(recordedEnvironment(1).contains(u"VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO=1"_s));
    EXPECT_TRUE(recordedEnvironment(2).contains(u"VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO=1"_s));
    EXPECT_EQ(recorded(2, u"stdin"_s), recorded(1, u"stdin"_s));
    const QStringList seen = stageSteps();
    // The retry sets the bar back to 0, the one place where progress falls. "Worker ready" occurs
    // in both attempts, so its last occurrence is the one that has to lie behind the retry
    // message.
    const qsizetype retry = seen.indexOf(u"0 Song_MAS.mp4|Export worker crashed. Retrying in safe mode..."_s);
    ASSERT_GE(retry, 0) << seen.join(u'\n').toStdString();
    EXPECT_LT(seen.indexOf(u"30 Song_MAS.mp4|Rendering frames... 3/10"_s), retry);
    EXPECT_GT(seen.lastIndexOf(u"1 Song_MAS.mp4|Worker ready..."_s), retry);

    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice notice = outcomeNotices().first();
    EXPECT_EQ(notice.severity, u"error"_s);
    EXPECT_EQ(notice.title, u"Export Failed"_s);
    EXPECT_EQ(notice.text, u"The export stopped unexpectedly."_s);
    // Exit code 11 is the number of SIGSEGV: for a process ended by a signal, QProcess on Unix
    // reports the signal number together with CrashExit.
    EXPECT_TRUE(notice.details.startsWith(
        u"The first attempt stopped unexpectedly, so the export was retried in compatibility mode.\n\n"
        "First attempt diagnostics:\nWorker exitCode=11 exitStatus=CrashExit"_s))
        << notice.details.toStdString();
    // The position of the second heading splits the report. The stderr text is then searched only
    // from there on, since the 20 letters were written by the second worker.
    const qsizetype final = notice.details.indexOf(u"\n\nSafe-mode retry diagnostics:\nWorker exitCode=11 exitStatus=CrashExit"_s);
    ASSERT_GT(final, 0) << notice.details.toStdString();
    EXPECT_TRUE(notice.details.mid(final).contains(u"stderr: eeeeeeeeeeeeeeeeeeee"_s));
    EXPECT_TRUE(notice.details.contains(u"Export log: "_s + logs + u"/vorlane_video_export.log"_s));
    EXPECT_TRUE(notice.details.contains(u"Error log: "_s + logs + u"/vorlane_fatal.log"_s));
    EXPECT_EQ(notice.actionLabel, u"Open Folder"_s);
    // The fatal log has the notice text and its details on one line with " | " between them, which
    // is why the text searched for runs across both.
    EXPECT_TRUE(fatalLog().contains(u"export/worker] The export stopped unexpectedly. | The first attempt"_s))
        << fatalLog().toStdString();
    // Two failed attempts must not add a sample to the performance history.
    EXPECT_TRUE(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).isEmpty());

    chooseAction(notice);
    ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }, 5000));
    EXPECT_EQ(opened.urls.first(), QUrl::fromLocalFile(folder));
}

// Each worker is tied to the editor: SIGTERM as its parent-death signal and a
// lifeline pipe the editor holds open. The folder a worker killed outright
// leaves in the temporary folder is removed once it has ended.
TEST_F(ExportWorkerProcessTest, EachWorkerIsTiedToTheEditorAndItsAbandonedFolderIsRemoved)
{
    // Two ways of ending without tidying up, a crash and a failing exit code. Both must have their
    // folder removed, and the crash also brings about the second attempt.
    script({ { kReady, step("record_lifeline", true), step("make_export_root", true), step("segv", true) },
        { kReady, step("record_lifeline", true), step("make_export_root", true), step("exit", 1) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(attempts(), 2);
    for (const int attempt : { 1, 2 }) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(recorded(attempt, u"lifeline"_s), QByteArray("pdeathsig=15 pipe=1 open=1"));
        const QString root = QString::fromUtf8(recorded(attempt, u"root"_s));
        // The name must not be empty before its absence means anything: a check for an empty path
        // finds no file either and would pass although no folder had been recorded.
        ASSERT_FALSE(root.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root)) << root.toStdString();
    }
}

// The variable that a retry would add is already set here, so a second attempt would run under the
// same conditions as the first. The host reports the crash straight away, and the details start
// with the diagnostics, without headings for two attempts.
TEST_F(ExportWorkerProcessTest, WithReadbackSwitchedOffACrashIsNotRetried)
{
    env.emplace_back("VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO", QByteArray("1"));
    // The second script would succeed, so an unwanted retry would end in a "completed" notice and
    // fail the checks below clearly.
    script({ { kReady, step("segv", true) }, { kReady, finishedEvent(true), step("sleep_ms", 150) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(attempts(), 1);
    EXPECT_FALSE(sawLabel(u"Retrying in safe mode"_s));
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().text, u"The export stopped unexpectedly."_s);
    EXPECT_TRUE(outcomeNotices().first().details.startsWith(u"Worker exitCode=11 exitStatus=CrashExit"_s));
    EXPECT_FALSE(outcomeNotices().first().details.contains(u"First attempt diagnostics"_s));
}

TEST_F(ExportWorkerProcessTest, AVideoAndAudioExportListsBothFilesOfTheFinishedPath)
{
    env.emplace_back("VORLANE_LOG_DIR", logs.toUtf8());
    // Here output_path is a string and replaces the job's path. The audio name is derived from it
    // as well, so Renamed.mp4 brings Renamed.wav, not Song_MAS.wav.
    script({ { kReady, step("sleep_ms", 150),
        finishedEvent(true, { { u"output_path"_s, dir.filePath(u"out/Renamed.mp4"_s) } }), step("exit", 3) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(video_export::OutputMp4AndWav), nullptr));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    // Exit code 3 after a successful finish: the finished event decides here.
    EXPECT_EQ(outcomeNotices().first().text, u"Export completed.\n\nRenamed.mp4\nRenamed.wav"_s);
    // The editor's own log folder goes to the worker unchanged.
    EXPECT_TRUE(recordedEnvironment(1).contains(u"VORLANE_LOG_DIR="_s + logs));
    EXPECT_EQ(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).size(), 1);
}

// A known error text is replaced by a friendlier one in the notice, while the worker's own words
// open the details, trimmed of their outer spaces. The fatal log keeps the worker's text, so the
// original cause can still be found there.
TEST_F(ExportWorkerProcessTest, AFailureTheTableKnowsShowsItsMessageWithTheWorkersTextFirst)
{
    script({ { kReady,
        finishedEvent(false,
            { { u"error"_s, u"Audio encoding failed."_s }, { u"details"_s, u"  encoder said no  "_s } }),
        step("exit", 1) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice notice = outcomeNotices().first();
    EXPECT_EQ(notice.text, u"Could not generate the export audio track."_s);
    EXPECT_TRUE(notice.details.startsWith(u"Audio encoding failed.\n\nencoder said no\n\nWorker exitCode=1 exitStatus=NormalExit"_s))
        << notice.details.toStdString();
    EXPECT_TRUE(fatalLog().contains(u"export/worker] Audio encoding failed. | encoder said no"_s));
}

// Runs the same cancel twice: once with a worker that ends on SIGTERM, once with one that ignores
// it and has to be killed. Both must lead to the same notice and the same cleared state.
TEST_F(ExportWorkerProcessTest, CancelTerminatesAndKillsAWorkerThatIgnoresIt)
{
    for (const bool ignoresTerminate : { false, true }) {
        SCOPED_TRACE(ignoresTerminate ? "ignores SIGTERM" : "plain");
        // The second round needs a clean start: old notices would spoil the count of one, an old
        // "Worker ready" step would end the wait at once, and an old recording would raise the
        // number of attempts.
        notices.clear();
        steps.clear();
        QDir(dir.filePath(u"record"_s)).removeRecursively();
        QJsonArray attempt { kReady };
        if (ignoresTerminate)
            attempt.append(step("ignore_term", true));
        attempt.append(step("out", u"ready to be canceled"_s));
        // Times the progress event to fall into the cancel. The worker that ignores SIGTERM sends
        // 7/10 after 200 ms, while the host is still waiting for it to end, and this late text
        // must not replace "Canceling export...".
        attempt.append(step("sleep_ms", 200));
        attempt.append(progressEvent(70, u"Rendering frames and encoding... 7/10"_s));
        attempt.append(step("sleep_ms", 30000));
        script({ attempt });
        ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
        ASSERT_TRUE(waitUntil([&] { return sawLabel(u"Worker ready..."_s); }));
        if (ignoresTerminate)
            QTest::qWait(100); // the worker has set its handler by then

        QElapsedTimer canceling;
        canceling.start();
        // The overlay's cancel button reaches the host as the direct call does.
        if (ignoresTerminate)
            exportHost().cancelVideoExportWorker();
        else
            services.jobProgress.requestCancel();
        // Checked directly after the call, before events are handled, so the display has to change
        // within the cancel itself and not only when the worker ends.
        EXPECT_TRUE(services.jobProgress.indeterminate());
        EXPECT_EQ(services.jobProgress.label(), u"Song_MAS.mp4\nCanceling export..."_s);
        ASSERT_TRUE(waitForOutcome());
        const qint64 took = canceling.elapsed();
        if (ignoresTerminate) {
            // The lower bound shows that the worker was given time to end by itself before it was
            // killed. The upper bound lies far below the script's 30 second sleep, so the worker
            // cannot simply have run to its end.
            EXPECT_GE(took, 480);
        }
        EXPECT_LT(took, 10000);
        EXPECT_FALSE(sawLabel(u"7/10"_s));
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_EQ(outcomeNotices().first().severity, u"information"_s);
        EXPECT_EQ(outcomeNotices().first().title, u"Export Video"_s);
        EXPECT_EQ(outcomeNotices().first().text, u"Export canceled."_s);
        EXPECT_FALSE(services.jobProgress.active());
        EXPECT_EQ(state().workerProcess, nullptr);
        EXPECT_EQ(attempts(), 1);
    }
}

TEST_F(ExportWorkerProcessTest, ACancelAfterASuccessfulFinishStillCompletes)
{
    // After reporting success the worker stays alive for 30 seconds. Waiting for "Done." makes
    // sure that the host has handled the finished event, so the cancel below ends a process whose
    // result is already settled.
    script({ { kReady, finishedEvent(true), step("sleep_ms", 30000) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitUntil([&] { return sawLabel(u"Done."_s); }));
    exportHost().cancelVideoExportWorker();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    EXPECT_EQ(outcomeNotices().first().text, u"Export completed.\n\nSong_MAS.mp4"_s);
}

// A chart folder without a track exports a video without its music, and the
// notice says why; a WAV holds what it holds and says nothing of it.
TEST_F(ExportWorkerProcessTest, AVideoExportedWithoutATrackSaysItIsSilent)
{
    const struct {
        int mode;
        QString shown;
    } cases[] = {
        { video_export::OutputMp4,
            u"Export completed.\n\nSong_MAS.mp4\n\nThe video is silent: the chart folder has no track.mp3, "
            "track.wav, track.flac or track.ogg."_s },
        { video_export::OutputWav, u"Export completed.\n\nSong_MAS.wav"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        script({ { kReady, finishedEvent(true), step("exit", 0) } });
        video_export::VideoExportSnapshot job = snapshot(c.mode);
        // An empty track path is what tells the host that there is no music. The mode then decides
        // whether the notice mentions it: the MP4 job gets the sentence, the WAV job does not.
        job.trackPath.clear();
        ASSERT_TRUE(exportHost().launchVideoExportWorker(job, nullptr));
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(outcomeNotices().size(), 1);
        EXPECT_EQ(outcomeNotices().first().severity, u"information"_s);
        EXPECT_EQ(outcomeNotices().first().text, c.shown);
        // The notice can appear before the process is gone. Launching the next case while the
        // state still holds a worker would be refused, so the loop waits for the pointer to be
        // cleared.
        ASSERT_TRUE(waitUntil([&] { return state().workerProcess == nullptr; }));
        // Each notice is answered and dropped within its round, so that the next one again finds
        // exactly one.
        services.uiRequests.submitNoticeResult(outcomeNotices().first().id, false);
        notices.clear();
    }
}

TEST_F(ExportWorkerProcessTest, AnEndlessLineCostsNoMemoryAndStderrIsClipped)
{
    // 64 MiB without a line break, against an allowed growth of 10 MiB. A host that gathered the
    // whole line before looking at it would exceed the limit several times over.
    constexpr qint64 kLongLine = 64 * 1024 * 1024;
    script({ { step("out", u"not an event"_s), step("out", u"[1,2,3]"_s), step("err_bytes", 30000),
        step("raw_out_bytes", kLongLine), step("out", u"!"_s), step("exit", 0) } });
    const qint64 before = residentBytes();
    // Guards against the -1 that residentBytes() gives on failure; with it the growth below would
    // be meaningless.
    ASSERT_GT(before, 0);
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    // The highest resident size while the line streams in.
    qint64 highest = before;
    // The predicate takes a reading at each poll as a side effect. One reading after the end would
    // not do, because a large buffer may have been given back by then.
    ASSERT_TRUE(waitUntil([&] {
        highest = std::max(highest, residentBytes());
        return !outcomeNotices().isEmpty();
    }));
    EXPECT_LT(highest - before, 10 * 1024 * 1024) << "before " << before << " highest " << highest;

    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice notice = outcomeNotices().first();
    // No finished event: a failure although the worker exited with 0.
    EXPECT_EQ(notice.text, u"The export stopped unexpectedly."_s);
    // The exit code is 0 and still the export failed, as no finished event arrived. The stderr
    // excerpt is then limited to 2000 characters with its marker included: "...[truncated earlier
    // output]..." and a line break take 33, which leaves 1967 of the 30000 letters before the
    // closing mark.
    EXPECT_TRUE(notice.details.startsWith(u"Worker exitCode=0 exitStatus=NormalExit\n"_s)) << notice.details.left(200).toStdString();
    EXPECT_TRUE(notice.details.contains(u"\nstderr: ...[truncated earlier output]...\n"_s + QString(1967, u'e') + u" ...<truncated>"_s));
    EXPECT_LE(notice.details.size(), 24000);
}

TEST_F(ExportWorkerProcessTest, TheCapturedTextHoldsPlainLinesAndTheTailOfAnEndlessLine)
{
    constexpr qint64 kLongLine = 3 * 1024 * 1024;
    // The long output has no line break of its own, so the "!" that follows completes that line.
    // The captured text keeps its tail, "xxxxx!", and the two lines after it that are no JSON
    // objects; the finished event is consumed as an event and does not appear.
    script({ { step("raw_out_bytes", kLongLine), step("out", u"!"_s), step("out", u"not an event"_s),
        step("out", u"[1,2,3]"_s), finishedEvent(false, { { u"error"_s, u"Something new broke."_s } }),
        step("exit", 1) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomeNotices().size(), 1);
    const RecordedNotice notice = outcomeNotices().first();
    // An error text without a friendlier counterpart is shown as the worker wrote it, unlike the
    // audio failure above.
    EXPECT_EQ(notice.text, u"Something new broke."_s);
    EXPECT_TRUE(notice.details.startsWith(u"...[truncated earlier output]...\n"_s)) << notice.details.left(100).toStdString();
    EXPECT_TRUE(notice.details.contains(u"xxxxx!\nnot an event\n[1,2,3]\n\nWorker exitCode=1 exitStatus=NormalExit"_s))
        << notice.details.right(300).toStdString();
    EXPECT_LE(notice.details.size(), 24000);
}

// The blocking variant reports through its arguments instead of notices: a cancel flag, an error
// text, and callbacks for progress, for asking whether to cancel, and for a retry. The cases share
// one job and one history file, so a sample added too early would show in the last case.
TEST_F(ExportWorkerProcessTest, TheSynchronousRunRetriesReportsExitCodesAndSeesCancel)
{
    VideoExportHost& host = exportHost();
    const video_export::VideoExportSnapshot job = snapshot();

    {
        SCOPED_TRACE("crash, then success in safe mode");
        script({ { step("segv", true) },
            { kReady, progressEvent(50, u"Rendering frames and encoding... 1/2"_s), step("sleep_ms", 150),
                finishedEvent(true) } });
        QList<QPair<int, QString>> progress;
        int retries = 0;
        // Both outputs start with wrong values on purpose. A success has to reset the flag to
        // false and clear the text, not merely leave them untouched.
        bool canceled = true;
        QString error = u"stale"_s;
        EXPECT_TRUE(host.runVideoExportWorkerSync(job, &canceled, &error,
            [&](int percent, const QString& text) { progress << qMakePair(percent, text.section(u'\n', 0, 0)); },
            {}, [&] { ++retries; }))
            << error.toStdString();
        EXPECT_FALSE(canceled);
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(retries, 1);
        // One entry only: the crash and the "worker_ready" event cause no progress call. The text
        // starts with the stage itself; the file name that the overlay puts on its first line is
        // absent.
        EXPECT_EQ(progress, (QList<QPair<int, QString>> { { 50, u"Rendering frames... 1/2"_s } }));
        EXPECT_TRUE(recordedEnvironment(2).contains(u"VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO=1"_s));
        // A retried export adds no sample.
        EXPECT_TRUE(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).isEmpty());
    }
    {
        SCOPED_TRACE("exit code 3 after a successful finish");
        // Removes the recordings of the previous case so that attempts are numbered from 1 again;
        // the later cases do the same.
        QDir(record).removeRecursively();
        script({ { finishedEvent(true), step("exit", 3) } });
        QString error;
        // Differs from the launched export, which goes by the finished event: here an exit code of
        // 3 turns a reported success into a failure, and the text names the code. The null pointer
        // and the empty callbacks show that these arguments are optional.
        EXPECT_FALSE(host.runVideoExportWorkerSync(job, nullptr, &error, {}, {}, {}));
        EXPECT_EQ(error, u"Export failed. [NormalExit, code=3]"_s);
    }
    {
        SCOPED_TRACE("two crashes");
        QDir(record).removeRecursively();
        script({ { step("segv", true) }, { step("err_bytes", 5), step("segv", true) } });
        QString error;
        EXPECT_FALSE(host.runVideoExportWorkerSync(job, nullptr, &error, {}, {}, {}));
        // The first line comes from the last attempt, its stderr text followed by the way it
        // ended. The report on both attempts comes after a blank line.
        EXPECT_TRUE(error.startsWith(u"eeeee [CrashExit, code=11]\n\nThe first attempt stopped unexpectedly"_s))
            << error.toStdString();
        EXPECT_TRUE(error.contains(u"First attempt diagnostics:\nWorker exitCode=11 exitStatus=CrashExit"_s));
        EXPECT_TRUE(error.contains(u"Safe-mode retry diagnostics:\nWorker exitCode=11 exitStatus=CrashExit"_s));
    }
    {
        SCOPED_TRACE("exit 0 without a finished event");
        QDir(record).removeRecursively();
        script({ { kReady, step("exit", 0) } });
        QString error;
        EXPECT_FALSE(host.runVideoExportWorkerSync(job, nullptr, &error, {}, {}, {}));
        EXPECT_TRUE(error.startsWith(u"Export failed.\n\nWorker exitCode=0 exitStatus=NormalExit"_s)) << error.toStdString();
    }
    {
        SCOPED_TRACE("cancel while it runs");
        QDir(record).removeRecursively();
        script({ { kReady, progressEvent(10, u"Starting ffmpeg..."_s), step("ignore_term", true),
            step("sleep_ms", 30000) } });
        bool sawProgress = false;
        QElapsedTimer sinceProgress;
        bool canceled = false;
        // The two callbacks work together: the progress callback sets the flag that the cancel
        // callback returns, so the cancel comes only after the worker has shown that it is
        // running. The clock starts at the same moment and thus measures the cancel alone, without
        // the start of the process.
        EXPECT_FALSE(host.runVideoExportWorkerSync(job, &canceled, nullptr,
            [&](int, const QString&) {
                sawProgress = true;
                sinceProgress.start();
            },
            [&] { return sawProgress; }, {}));
        EXPECT_TRUE(canceled);
        // Well below the 30 second sleep, although the script tells the worker to ignore SIGTERM.
        EXPECT_LT(sinceProgress.elapsed(), 2500);
    }
    {
        SCOPED_TRACE("a first-attempt success adds a sample");
        QDir(record).removeRecursively();
        script({ { kReady, step("sleep_ms", 150), finishedEvent(true) } });
        EXPECT_TRUE(host.runVideoExportWorkerSync(job, nullptr, nullptr, {}, {}, {}));
        // Exactly one sample after all six cases, so the retried, failed and cancelled runs before
        // it added none.
        EXPECT_EQ(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).size(), 1);
    }
}

TEST_F(ExportWorkerProcessTest, AGifRunsOnItsThreadAndEndsAtTheClipboard)
{
    video_export::VideoExportSnapshot gif = snapshot(video_export::OutputGif);
    gif.jobId = u"gif-1"_s;
    gif.outputPath = dir.filePath(u"cache/clip.gif"_s);
    // Events of "other-job" are mixed in and must be ignored. The first would show 10 percent, and
    // the failed finish comes before the real one, so a host that did not compare job ids would
    // end this run as a failure.
    const QJsonArray attempt { progressEvent(10, u"Rendering frames and encoding... 1/9"_s, u"other-job"_s),
        progressEvent(40, u"Rendering frames and encoding... 4/9"_s, u"gif-1"_s), step("sleep_ms", 100),
        progressEvent(95, u"Encoding GIF..."_s, u"gif-1"_s), step("sleep_ms", 100),
        finishedEvent(false, { { u"error"_s, u"not this job"_s } }, u"other-job"_s),
        finishedEvent(true, {}, u"gif-1"_s) };

    {
        SCOPED_TRACE("without the clipboard service");
        script({ attempt });
        QSignalSpy running(session.get(), &Session::videoExportWorkerRunningChanged);
        ASSERT_TRUE(exportHost().launchVideoExportWorker(gif, nullptr));
        EXPECT_TRUE(services.jobProgress.toastPresentation());
        EXPECT_EQ(services.jobProgress.title(), u"Export GIF"_s);
        ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
        // The worker succeeded, yet the export counts as failed, since a GIF without a clipboard
        // service has nowhere to go.
        EXPECT_EQ(toasts.first(), qMakePair(u"error"_s, u"GIF export failed: The GIF clipboard cache is unavailable."_s));
        // A GIF run does not emit the signal that marks a video worker as running, in contrast to
        // the video export in the first test.
        EXPECT_EQ(running.count(), 0);
        EXPECT_FALSE(services.jobProgress.active());
        // The label stays the same whatever text the worker sends; only the percent and the busy
        // state change. 40 comes from this job's event, the missing 10 belongs to the other one,
        // and the busy state appears while the GIF is encoded.
        for (const ProgressStep& s : steps) {
            EXPECT_EQ(s.label, u"Exporting GIF..."_s);
            EXPECT_NE(s.percent, 10);
        }
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const ProgressStep& s) { return s.percent == 40; }));
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const ProgressStep& s) { return s.indeterminate; }));
        // GIF runs add no sample.
        EXPECT_TRUE(video_export::readExportPerformanceHistory(video_export::exportPerformanceHistoryPath({})).isEmpty());
    }
    {
        SCOPED_TRACE("copied to the clipboard");
        QDir(record).removeRecursively();
        toasts.clear();
        FakeGifClipboard clipboard;
        services.animatedImageClipboard = &clipboard;
        script({ attempt });
        // Success is told through the text that the finished signal carries, so this case waits
        // for the signal and not for a toast.
        QSignalSpy finished(&services.jobProgress, &JobProgressService::finished);
        ASSERT_TRUE(exportHost().launchVideoExportWorker(gif, nullptr));
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }));
        EXPECT_EQ(finished.first().at(1).toString(), u"GIF generated and copied to the clipboard."_s);
        EXPECT_EQ(clipboard.copied, QStringList { gif.outputPath });
        EXPECT_TRUE(clipboard.released.isEmpty());
        // Gives a late toast the chance to arrive; without the pause the empty list would prove
        // little.
        QTest::qWait(50);
        EXPECT_TRUE(toasts.isEmpty());
        // The clipboard is a local of this block. The services must let go of it before it is
        // destroyed, once the run has ended.
        services.animatedImageClipboard = nullptr;
    }
    {
        SCOPED_TRACE("canceled");
        QDir(record).removeRecursively();
        toasts.clear();
        FakeGifClipboard clipboard;
        services.animatedImageClipboard = &clipboard;
        script({ { progressEvent(40, u"Rendering frames and encoding... 4/9"_s, u"gif-1"_s), step("sleep_ms", 30000) } });
        ASSERT_TRUE(exportHost().launchVideoExportWorker(gif, nullptr));
        // This script sends no ready event, so the recording folder serves as the sign that the
        // process is up and can be cancelled.
        ASSERT_TRUE(waitUntil([&] { return attempts() == 1; }));
        QElapsedTimer canceling;
        canceling.start();
        exportHost().cancelVideoExportWorker();
        EXPECT_EQ(services.jobProgress.label(), u"Canceling export..."_s);
        ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
        EXPECT_LT(canceling.elapsed(), 5000);
        EXPECT_EQ(toasts.first(), qMakePair(u"information"_s, u"Export canceled."_s));
        EXPECT_EQ(clipboard.released, QStringList { gif.outputPath });
        EXPECT_TRUE(clipboard.copied.isEmpty());
        services.animatedImageClipboard = nullptr;
    }
}

// The end of a GIF run: only a success without a cancel reaches the
// clipboard; every other end gives the reserved file back and says why.
TEST_F(ExportWorkerProcessTest, AGifEndCopiesOnlyAnUncancelledSuccess)
{
    // One row per ending: the state and arguments given to finishGifExport(), and what should
    // follow. "copied" means that a copy was attempted, which is why the refused copy has both
    // flags set: the file is tried first and then given back.
    struct Case {
        const char* name;
        bool cancelPending;
        bool success;
        QString error;
        QString copyError;
        bool copied;
        bool released;
        QString toast; // severity and text, empty for none
    };
    const Case cases[] {
        { "success", false, true, {}, {}, true, false, {} },
        { "success after a cancel", true, true, {}, {}, false, true, u"information: Export canceled."_s },
        { "failure after a cancel", true, false, u"ffmpeg encode failed."_s, {}, false, true,
            u"information: Export canceled."_s },
        { "failure with its text", false, false, u"Encoding GIF failed."_s, {}, false, true,
            u"error: GIF export failed: Encoding GIF failed."_s },
        { "failure without a text", false, false, {}, {}, false, true, u"error: GIF export failed: Export failed."_s },
        { "a copy the clipboard refuses", false, true, {}, u"Could not copy the GIF to the clipboard."_s, true, true,
            u"error: GIF export failed: Could not copy the GIF to the clipboard."_s },
    };
    const QString path = dir.filePath(u"cache/clip.gif"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        FakeGifClipboard clipboard;
        clipboard.copyError = c.copyError;
        services.animatedImageClipboard = &clipboard;
        // No worker runs here. The two state fields are set by hand, as if a GIF job had just
        // ended, and the final step is called directly.
        state().snapshot.outputMode = video_export::OutputGif;
        state().cancelPending = c.cancelPending;
        exportHost().finishGifExport(path, c.success, LocalizedText(c.error));
        EXPECT_EQ(clipboard.copied, c.copied ? QStringList { path } : QStringList());
        EXPECT_EQ(clipboard.released, c.released ? QStringList { path } : QStringList());
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(toasts.isEmpty());
        } else {
            ASSERT_EQ(toasts.size(), 1);
            EXPECT_EQ(toasts.first().first + u": "_s + toasts.first().second, c.toast);
        }
        services.animatedImageClipboard = nullptr;
        // Resets the state between rows, so a pending cancel from one row does not turn the next
        // into a cancelled run.
        exportHost().clearVideoExportWorkerState();
    }
}

TEST_F(ExportWorkerProcessTest, ClosingTheSessionStopsARunningWorker)
{
    // The worker ignores SIGTERM, so closing the session has to go as far as killing it; asking it
    // to end would not be enough.
    script({ { kReady, step("ignore_term", true), step("sleep_ms", 30000) } });
    ASSERT_TRUE(exportHost().launchVideoExportWorker(snapshot(), nullptr));
    ASSERT_TRUE(waitUntil([&] { return sawLabel(u"Worker ready..."_s); }));
    // Read before the session is closed, because the process object belongs to the state that goes
    // away with it.
    const qint64 pid = state().workerProcess->processId();
    ASSERT_GT(pid, 0);
    QElapsedTimer closing;
    closing.start();
    session.reset();
    EXPECT_LT(closing.elapsed(), 5000);
    // An ended child that nobody has waited for keeps its entry under /proc. The missing entry
    // therefore shows that the worker is gone and was also collected.
    EXPECT_FALSE(QFileInfo::exists(u"/proc/%1"_s.arg(pid)));
    EXPECT_FALSE(services.jobProgress.active());
    // A worker stopped by closing the session is not an outcome to report, so neither a failure
    // nor a cancel notice may appear.
    EXPECT_TRUE(outcomeNotices().isEmpty());
}

// The program itself started as the worker, from a private copy, with the
// host's own payload. Every line it prints is one protocol event; a worker
// that takes the job answers "worker_ready" and then "accepted". A build whose
// worker mode refuses must say so on stderr and end with a failing code, which
// the host then reports as a failure.
TEST(ExportWorkerMode, TheProgramStartedAsWorkerSpeaksTheProtocol)
{
    QTemporaryDir install;
    const QString program = install.filePath(u"vorlane"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VORLANE_EXECUTABLE), program));
    // Makes sure the copy can be run by its owner whatever permissions the copy ended up with.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);

    video_export::VideoExportSnapshot job;
    job.jobId = u"job-real"_s;
    // The chart travels as text inside the job. The song and output folders named in the paths
    // below are not created here.
    job.textUtf8 = chartText();
    job.difficultyId = 5;
    job.originalChartPath = install.filePath(u"song/maidata.txt"_s);
    job.outputPath = install.filePath(u"out/Song_MAS.mp4"_s);

    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VORLANE_LOG_DIR"_s, install.filePath(u"logs"_s));
    // Lets the program start on machines without a display, such as build servers.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    worker.setProcessEnvironment(environment);
    worker.start(program, { u"--export-video-worker"_s });
    ASSERT_TRUE(worker.waitForStarted(10000));
    worker.write(VideoExportHost::buildWorkerStartPayload(job));
    // Closing the channel after the write still delivers the buffered payload and then signals the
    // end of input, so the worker does not wait for more.
    worker.closeWriteChannel();
    ASSERT_TRUE(worker.waitForFinished(120000));
    // Holds for both kinds of build: refusing the job must be an orderly exit with a failing code,
    // not a crash.
    EXPECT_EQ(worker.exitStatus(), QProcess::NormalExit);

    QStringList events;
    for (const QByteArray& line : worker.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // Text that is no valid JSON gives a null document, which is no object, so stray output on
        // stdout fails the test together with the line in question.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        ASSERT_TRUE(document.isObject()) << line.constData();
        events << document.object().value(u"event"_s).toString();
    }
    const QString standardError = QString::fromUtf8(worker.readAllStandardError());
    // No events means that the worker mode refused. The code, the stderr text and the message the
    // host would form from it are all checked, so that the user would get an explanation.
    if (events.isEmpty()) {
        EXPECT_NE(worker.exitCode(), 0);
        EXPECT_FALSE(standardError.trimmed().isEmpty());
        EXPECT_FALSE(runtime::workerFailureMessage(QString(), standardError, QString(), job).isEmpty());
    } else {
        // Only the first two events are fixed. What follows depends on how the job itself goes,
        // and this test leaves that open.
        ASSERT_GE(events.size(), 2) << standardError.toStdString();
        EXPECT_EQ(events.at(0), u"worker_ready"_s);
        EXPECT_EQ(events.at(1), u"accepted"_s);
    }
}

} // namespace
