// The host's shared rules: the busy check, job records and their reports,
// and the shutdown while a job runs.

#include "MediaHostFixture.h"

#include "../../playback/coordinator/RecordingPorts.h"
#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "timeline/waveform/WaveformCacheService.h"

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::runtime::MediaJobsHost;
using vorlane::test::ScopedEnv;

namespace {

// The host's job-record protocol, reached the way the thread-pool tools reach it.
class RecordHost : public MediaJobsHost {
public:
    using MediaJobsHost::acceptJobReport;
    using MediaJobsHost::beginJobRecord;
    using MediaJobsHost::jobProgressCallback;
    using MediaJobsHost::MediaJobsHost;
};

// Children of this process running the program named `name`.
QStringList childProcesses(const QString& name)
{
    // `-P` limits the search to direct children and `-x` demands the exact program name. No match
    // prints nothing, and so does a pgrep that fails to run, so an empty list means little alone:
    // the tests first assert a non-empty one before they rely on its being empty.
    QProcess pgrep;
    pgrep.start(u"pgrep"_s, { u"-P"_s, QString::number(::getpid()), u"-x"_s, name });
    pgrep.waitForFinished(5000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class MediaJobsHostTest : public MediaHostFixture {};

TEST_F(MediaJobsHostTest, EveryToolRefusesWhileAnyProgressRunIsShown)
{
    // Only the chart and a track exist: no background video and no prepend backup. All six calls
    // must still give the same busy toast, so the busy check has to come before a tool looks for
    // its files.
    generateTone(file(u"track.mp3"_s), 1.0);
    openChart(chartText());
    const QByteArray before = sha256(file(u"track.mp3"_s));
    // The run is begun on the shared progress service and not through the host, so the refusal
    // depends on any run being shown, not on the host's own jobs. The trailing underscore is there
    // because `export` is a C++ keyword.
    const qulonglong export_ = services.jobProgress.begin(LocalizedText(u"Export"_s), LocalizedText(u"…"_s), true);
    host().convertTrackTo44100Hz();
    host().applyPrepend(true, 4, 120);
    host().restorePrependBackup(true);
    host().balanceAudioVolume();
    host().compressBackgroundVideo();
    host().alignBackgroundVideoToTrack();
    ASSERT_EQ(toasts.size(), 6);
    for (const auto& [severity, text] : toasts) {
        EXPECT_EQ(severity, u"information"_s);
        EXPECT_EQ(text, u"Please wait for the current task to finish."_s);
    }
    // `notices` holds confirmations too, so a refused tool may not even ask its question.
    EXPECT_TRUE(notices.isEmpty());
    // The same token shows that no refused tool ended the shown run or began its own over it.
    EXPECT_EQ(services.jobProgress.token(), export_);
    EXPECT_EQ(sha256(file(u"track.mp3"_s)), before);
    EXPECT_EQ(chartFiles(), (QStringList { u"maidata.txt"_s, u"track.mp3"_s }));
}

TEST_F(MediaJobsHostTest, StaleReportsOfAReusedRecordChangeNothingAndAnEditCancels)
{
    openChart(chartText());
    // A second host over the same session contexts, beside the one the session built. It is local
    // to the test body, so it is gone before `TearDown` resets the session it refers to.
    RecordHost records(*session, session->runtimeUiContext(), session->runtimeContext(), services.workspace);
    std::unique_ptr<MediaJobsHost::JobRecord<int>> record;
    QList<int> shown;
    // The filter is `acceptJobReport`: a percent reaches `shown` only when the record accepts the
    // report, so the list tells accepted reports from dropped ones.
    const auto handler = [&](const MediaJobsHost::JobReport& report) {
        if (records.acceptJobReport(*record, report))
            shown << report.percent;
    };
    using Stage = vorlane::media::VideoCompressionStage;

    const MediaJobsHost::ChartSnapshot first
        = records.beginJobRecord(record, LocalizedText(u"Run"_s), LocalizedText(u"one"_s));
    const auto firstCallback = records.jobProgressCallback<int, Stage>(*record, first, handler);
    const std::shared_ptr<std::atomic_bool> firstFlag = record->cancelFlag;
    // No worker exists here, so the test ends the first run by hand: the record stops running and
    // its progress run is finished before the same record is begun again.
    record->running = false;
    services.jobProgress.finish(record->progressToken);

    const MediaJobsHost::ChartSnapshot second
        = records.beginJobRecord(record, LocalizedText(u"Run"_s), LocalizedText(u"two"_s));
    const auto secondCallback = records.jobProgressCallback<int, Stage>(*record, second, handler);
    EXPECT_EQ(record->generation, 2u);
    // `firstFlag` still holds the old flag, so its address cannot be reused and comparing the
    // pointers is reliable. With a shared flag, cancelling one run would also reach the other.
    EXPECT_NE(record->cancelFlag, firstFlag) << "every run gets a flag of its own";

    // The first run's callback fires while the second run is current. Its 40 must be dropped
    // without cancelling the second run, whose own 60 is then shown. The waits turn the event loop
    // so that a queued report can arrive.
    firstCallback(Stage::Encode, 40);
    QTest::qWait(50);
    EXPECT_TRUE(shown.isEmpty()) << "a report of the earlier run";
    EXPECT_FALSE(record->cancelFlag->load());
    secondCallback(Stage::Encode, 60);
    QTest::qWait(50);
    EXPECT_EQ(shown, QList<int> { 60 });

    // Editing the chart cancels the run and asks the overlay to cancel.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(150){4}1,1,1,1,\nE"_s).applied);
    // Checked with no event loop turn after the edit, so the flag must already be set when the
    // edit returns. The 70 sent next comes from the current run and is refused because of the
    // cancel, not because of its age.
    EXPECT_TRUE(record->cancelFlag->load());
    EXPECT_TRUE(services.jobProgress.cancelRequested());
    secondCallback(Stage::Encode, 70);
    QTest::qWait(50);
    EXPECT_EQ(shown, QList<int> { 60 }) << "nothing more is shown for a cancelled run";
}

TEST_F(MediaJobsHostTest, ClosingWhileAVolumeBalanceRunsLeavesNoFfmpegAndNoNotice)
{
    writeFile(file(u"track.mp3"_s), QByteArray(4000, 'a'));
    openChart(chartText());
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    // Thirty seconds outlasts the ten-second polling below, so the child cannot have ended by
    // itself when the session closes.
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("30000"));
    host().balanceAudioVolume();
    QElapsedTimer timer;
    timer.start();
    while (childProcesses(u"ffmpeg"_s).isEmpty() && timer.elapsed() < 10000)
        QTest::qWait(50);
    ASSERT_FALSE(childProcesses(u"ffmpeg"_s).isEmpty()) << "the analysis should be running";
    ASSERT_TRUE(services.jobProgress.active());

    // The event loop does not run between this and the next check, so destroying the session must
    // itself stop the child before it returns. `services` belongs to the fixture and outlives the
    // session, which is why its progress can still be read.
    session.reset();
    EXPECT_TRUE(childProcesses(u"ffmpeg"_s).isEmpty());
    EXPECT_FALSE(services.jobProgress.active());
    // Gives a late completion the chance to show something; without this turn of the loop the two
    // checks below could pass too early.
    QTest::qWait(100);
    EXPECT_TRUE(outcomeNotices().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(readFile(file(u"track.mp3"_s)), QByteArray(4000, 'a'));
}

TEST_F(MediaJobsHostTest, ClosingWhileACompressionRunsCancelsItAndShowsNothing)
{
    writeSized(file(u"bg.mp4"_s), 20000000);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    // The log lies beside the chart folder, not in it, so it adds nothing to the folder under
    // test.
    const QString log = dir.filePath(u"argv.log"_s);
    const ScopedStalledCompression ffmpeg(log, "FAKE_FFMPEG_PASS_SLEEP_MS");
    host().compressBackgroundVideo();
    // The question is asked during the call itself. The fixture answers yes from a zero timer, so
    // the job goes on only once the loop below turns the event loop.
    ASSERT_EQ(confirmations().size(), 1);
    QElapsedTimer timer;
    timer.start();
    while (childProcesses(u"ffmpeg"_s).isEmpty() && timer.elapsed() < 20000)
        QTest::qWait(20);
    ASSERT_FALSE(childProcesses(u"ffmpeg"_s).isEmpty()) << "the first pass should be running";
    ASSERT_TRUE(services.jobProgress.active());

    timer.restart();
    session.reset();
    // The stalled pass sleeps 30000 ms, so closing in under 3000 ms shows that the pass was cut
    // short and not waited for.
    EXPECT_LT(timer.elapsed(), 3000) << "the worker stops within a poll and a kill";
    EXPECT_TRUE(childProcesses(u"ffmpeg"_s).isEmpty());
    EXPECT_FALSE(services.jobProgress.active()) << "the overlay is closed";
    QTest::qWait(100);
    EXPECT_TRUE(outcomeNotices().isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    // The names begin with a dot, so `QDir::Hidden` is needed: without it a working folder left
    // behind would not be listed and the check would pass regardless.
    EXPECT_TRUE(QDir(folder).entryList({ u".vorlane_video_compress_*"_s }, QDir::Dirs | QDir::Hidden).isEmpty());
}

// After a tool: the stage media opens the chart's media again; the track, its
// waveform and the sound effects are reloaded only when the track changed.
TEST_F(MediaJobsHostTest, AReloadWithoutTheTrackReopensOnlyTheStageMedia)
{
    // The session is built without `openChart`, so there is no chart yet. `openChart` later keeps
    // an existing session, which keeps the `context` reference valid.
    session = vorlane::runtime::makeEditorSession(services);
    vorlane::runtime::RuntimeContext& context = session->runtimeContext();
    // A marker path: if the track were loaded again, it would be overwritten.
    context.trackPath = u"/kept/track.mp3"_s;
    host().reloadAfterMediaChange(false);
    EXPECT_TRUE(context.stageChartPath.isEmpty()) << "no chart, nothing to reopen";
    EXPECT_EQ(context.trackPath, u"/kept/track.mp3"_s);

    generateTone(file(u"track.mp3"_s), 1.0);
    openChart(chartText());
    host().prepareMediaFileReplacement();
    EXPECT_TRUE(context.stageChartPath.isEmpty()) << "the stage lets go of the chart's media";
    // Opening the chart may have set the track path, so the marker is put back before the reload
    // that must leave it alone.
    context.trackPath = u"/kept/track.mp3"_s;
    host().reloadAfterMediaChange(false);
    EXPECT_EQ(context.stageChartPath, chart);
    EXPECT_EQ(context.trackPath, u"/kept/track.mp3"_s) << "the track is left alone";
    host().reloadAfterMediaChange(true);
    EXPECT_EQ(context.trackPath, file(u"track.mp3"_s));
}

// A tool that changed the track: the waveform is built anew from the new
// file, the sound runtime reloads its assets (the receipt kept for the
// session, 0 and 0 when the runtime refused the reload), and the runtime
// takes the rate and the playhead again.
TEST_F(MediaJobsHostTest, AChangedTrackRebuildsTheWaveformAndReloadsTheSounds)
{
    // Both passes share one session and folder, so notices, track and backup are cleared first.
    // The new track is at 48000 Hz to give the conversion to 44100 Hz something to do.
    for (const bool accepted : { true, false }) {
        SCOPED_TRACE(accepted ? "the runtime takes the reload" : "the runtime refuses the reload");
        notices.clear();
        QFile::remove(file(u"track_bak.mp3"_s));
        QFile::remove(file(u"track.mp3"_s));
        generateTone(file(u"track.mp3"_s), 2.0, 48000);
        openChart(chartText());
        vorlane::runtime::RuntimeContext& context = session->runtimeContext();
        auto* waveforms = dynamic_cast<vorlane::waveform::WaveformCacheService*>(context.waveformService);
        ASSERT_NE(waveforms, nullptr);
        // The waveform of the track as it is now is in memory.
        waveforms->request(file(u"track.mp3"_s), QString(), {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return waveforms->pendingRequestCount() == 0; }, 20000));
        const int cachedBefore = waveforms->memoryCacheSize();
        ASSERT_GE(cachedBefore, 1);
        auto* audio = new FakeAudioRuntime(session.get());
        session->attachAudioRuntime(audio);
        audio->acceptSubmissions = accepted;
        context.clock.rate = 0.75;
        context.sfxAssetsLoaded = true;
        // Counted after the fake is attached, so calls made by attaching are left out of the slice
        // examined below.
        const qsizetype callsBefore = audio->calls.size();

        host().convertTrackTo44100Hz();
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(outcomeNotices().size(), 1);
        ASSERT_EQ(outcomeNotices().first().severity, u"information"_s) << outcomeNotices().first().text.toStdString();

        const QStringList calls = audio->calls.mid(callsBefore);
        const qsizetype reload = calls.indexOf(
            u"reloadAssets %1|%2|%3"_s.arg(chart, file(u"track.mp3"_s), vorlane::ui::resolvePreviewSfxDirectory()));
        ASSERT_GE(reload, 0) << calls.join(u'\n').toStdString();
        // The tool stopped the preview, which put the playhead back at 0.
        const qsizetype rate = calls.indexOf(u"setBackgroundTrackPlaybackRate 0.75"_s, reload);
        // Each search starts at the previous match, so an equal call made before the reload does
        // not count. The order required is reload, then rate, then playhead.
        const qsizetype retained = calls.indexOf(u"resetRetainedPreviewPlayback 0"_s, rate);
        EXPECT_GT(rate, reload) << calls.join(u'\n').toStdString();
        EXPECT_GT(retained, rate) << calls.join(u'\n').toStdString();
        const FakeAudioRuntime::Completion receipt = audio->lastIssued(5);
        EXPECT_FALSE(context.sfxAssetsLoaded);
        EXPECT_EQ(context.sfxReloadRequestId, accepted ? receipt.sequence : 0u);
        EXPECT_EQ(context.sfxReloadRequestGeneration, accepted ? receipt.assetGeneration : 0u);
        // Without this, an accepted receipt numbered 0 would look the same as a refusal.
        if (accepted) {
            EXPECT_NE(context.sfxReloadRequestId, 0u);
        }

        // The old track's waveform is gone; only the new file's is built.
        ASSERT_TRUE(QTest::qWaitFor([&] { return waveforms->pendingRequestCount() == 0; }, 20000));
        // At least one waveform was cached before. Had the old one stayed beside the new, the
        // count would be 2 or more.
        EXPECT_EQ(waveforms->memoryCacheSize(), 1);
        delete audio;
    }
}

// A thread-pool job whose progress run was ended still runs until its
// completion comes: a new compression or alignment then starts nothing and
// says nothing.
TEST_F(MediaJobsHostTest, AJobStillRunningAfterItsProgressRunBlocksNewStartsSilently)
{
    writeSized(file(u"bg.mp4"_s), 20000000);
    generateTone(file(u"track.mp3"_s), 1.0);
    const QByteArray original = sha256(file(u"bg.mp4"_s));
    openChart(chartText());
    const QString log = dir.filePath(u"argv.log"_s);
    const ScopedStalledCompression ffmpeg(log, "FAKE_FFMPEG_PASS_SLEEP_MS");
    host().compressBackgroundVideo();
    QElapsedTimer timer;
    timer.start();
    while (childProcesses(u"ffmpeg"_s).isEmpty() && timer.elapsed() < 20000)
        QTest::qWait(20);
    ASSERT_FALSE(childProcesses(u"ffmpeg"_s).isEmpty()) << "the first pass should be running";
    ASSERT_TRUE(services.jobProgress.active());
    const qsizetype runsBefore = fakeFfmpegRuns(log).size();
    // Drops the first compression's confirmation, so any entry found later comes from the new
    // calls.
    notices.clear();
    int progressRuns = 0;
    const QMetaObject::Connection begun = QObject::connect(&services.jobProgress, &vorlane::JobProgressService::changed,
        [&] { progressRuns += services.jobProgress.active() ? 1 : 0; });

    // The overlay is closed; the worker has not reported back yet.
    services.jobProgress.finish(services.jobProgress.token());
    // No progress run is shown any more, so the busy toast does not apply; what holds these calls
    // back is the job still running.
    host().compressBackgroundVideo();
    host().alignBackgroundVideoToTrack();
    EXPECT_TRUE(notices.isEmpty()) << "no confirmation, no notice";
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(progressRuns, 0) << "no progress run begins";

    // The ended run stops; nothing was started in its place.
    timer.restart();
    while (!childProcesses(u"ffmpeg"_s).isEmpty() && timer.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(300);
    // The lambda refers to the local `progressRuns` and the connection has no context object, so
    // it must be cut before the test body ends; `services` lives on through `TearDown`.
    QObject::disconnect(begun);
    EXPECT_TRUE(childProcesses(u"ffmpeg"_s).isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(progressRuns, 0);
    // The count taken during the first pass must not grow: neither a second pass nor another job's
    // run may be logged.
    EXPECT_EQ(fakeFfmpegRuns(log).size(), runsBefore) << "no ffmpeg run of another job";
    EXPECT_EQ(sha256(file(u"bg.mp4"_s)), original);
    // The underscore in the pattern leaves out the session's own `.vorlane` cache folder.
    EXPECT_TRUE(QDir(folder).entryList({ u".vorlane_*"_s }, QDir::Dirs | QDir::Hidden).isEmpty());
}

} // namespace
