// The export host as the editor session builds it: what it answers about the
// open chart and preview, and how it forgets an export run.

#include "../media/host/MediaHostFixture.h"
#include "../playback/coordinator/RecordingPorts.h"

#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "export/video_export/VideoExportTask.h"

#include <QProcess>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::runtime::VideoExportHost;

namespace {

// Checks the export host inside an editor session by writing to the session's RuntimeContext and
// reading the answers through the host, or the other way round. The tests open a chart first and
// then reach the host through the services. One group covers questions about the chart and the
// preview, another the start cue against a recording audio runtime. The rest treat the worker
// state as one unit: clearing it has to end the process, close the progress run and put the fields
// back, and a cancel on the overlay has to reach it.
class VideoExportHostTest : public MediaHostFixture {
protected:
    VideoExportHost& exportHost()
    {
        // The host is taken from the services as their export engine, so the tests talk to the
        // same object as the rest of the session. Each test calls this after openChart().
        auto* host = dynamic_cast<VideoExportHost*>(services.exportEngine);
        EXPECT_NE(host, nullptr);
        return *host;
    }
};

} // namespace

TEST_F(VideoExportHostTest, AnswersFromTheOpenChartAndThePreview)
{
    // The difficulties stand out of order, and 7 has a level but no chart. The ids still have to
    // come back sorted and with 7 among them.
    openChart(u"&title=Song\n&lv_5=12\n&inote_5=1,2,\nE\n&inote_2=3,\nE\n&lv_7=1\n"_s);
    VideoExportHost& host = exportHost();
    runtime::RuntimeContext& context = session->runtimeContext();

    EXPECT_EQ(host.difficultyIds(), (QList<int> { 2, 5, 7 }));
    EXPECT_EQ(host.difficultyChartText(5), services.workspace.document().difficulty(5)->chart);
    EXPECT_TRUE(host.difficultyChartText(5).contains(u"1,2,"_s));
    // Ids the chart does not have give an empty text.
    EXPECT_TRUE(host.difficultyChartText(3).isEmpty());
    EXPECT_TRUE(host.difficultyChartText(0).isEmpty());

    // Written after the host was fetched, so the answers below are right only if the host reads
    // the context at the time of the call.
    context.lastOpenedDifficulty = 4;
    EXPECT_EQ(host.lastOpenedDifficultyId(), 4);
    context.overlay.muriRenderMode = 2;
    context.overlay.showTouchTrail = true;
    EXPECT_EQ(host.analysisOptions().muriRenderMode, 2);
    EXPECT_TRUE(host.analysisOptions().showTouchTrail);
    EXPECT_DOUBLE_EQ(host.currentPreviewSecond(), session->currentPlaybackSecond());

    context.introAuditionMode = true;
    EXPECT_TRUE(host.isIntroAuditionActive());
    // Created after the mode was switched on by hand, so it counts just the host's own calls: one
    // for leaving the mode, a second for the refresh.
    QSignalSpy presented(&services.shell, &ShellNotifications::presentationChanged);
    host.setIntroAuditionActive(false);
    EXPECT_FALSE(host.isIntroAuditionActive());
    EXPECT_EQ(presented.count(), 1);
    host.refreshIntroPreview();
    EXPECT_EQ(presented.count(), 2);

    host.setClockCountEnabled(5, true);
    EXPECT_TRUE(host.auditionClockCount());
    host.setClockCountEnabled(5, false);
    EXPECT_FALSE(host.auditionClockCount());
}

TEST_F(VideoExportHostTest, TheStartCueSoundsOnlyWhileThePreviewIsNotPlaying)
{
    openChart(chartText());
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    runtime::RuntimeContext& context = session->runtimeContext();

    context.clock.playing = true;
    exportHost().auditionIntroSound();
    EXPECT_EQ(audio->count(u"audition"_s), 0);

    // The second half needs a stopped preview, assets not yet loaded and no reload request on
    // record. The recorded calls are emptied too, so that the first one afterwards belongs to this
    // audition.
    context.clock.playing = false;
    context.sfxAssetsLoaded = false;
    context.sfxReloadRequestId = 0;
    audio->calls.clear();
    exportHost().auditionIntroSound();
    // The sounds are loaded first when the chart's assets are not loaded yet.
    ASSERT_FALSE(audio->calls.isEmpty());
    EXPECT_TRUE(audio->calls.first().startsWith(u"reloadAssets "_s)) << audio->calls.join(u'\n').toStdString();
    // The order matters: the reload has to be recorded before the audition, and the audition must
    // come once, not once before and once after loading.
    EXPECT_EQ(audio->calls.last(), u"audition track_start 1"_s);
    EXPECT_EQ(audio->count(u"audition"_s), 1);
}

TEST_F(VideoExportHostTest, ClearingPutsEveryFieldOfTheRunBack)
{
    openChart(chartText());
    VideoExportHost& host = exportHost();
    runtime::ExportWorkerState& state = session->runtimeContext().exportWorker;

    // A real process that would run for 30 seconds, so that finding it not running after the clear
    // shows that the clear ended it and waited for its exit.
    auto* worker = new QProcess(session.get());
    worker->start(u"sleep"_s, { u"30"_s });
    ASSERT_TRUE(worker->waitForStarted(5000));
    state.workerProcess = worker;
    // Half a JSON line, as a buffer holds when a run ends in the middle of a message.
    state.stdoutBuffer = "{\"event\":";
    state.stderrBuffer = "warning";
    state.snapshot.jobId = u"job-1"_s;
    state.snapshot.difficultyId = 3;
    state.outputPath = u"/tmp/out.mp4"_s;
    state.exportLogPath = u"/tmp/export.log"_s;
    state.fatalLogPath = u"/tmp/fatal.log"_s;
    state.errorText = u"ok"_s;
    state.errorDetails = u"details"_s;
    state.firstAttemptDetails = u"first"_s;
    state.elapsed.start();
    state.attempt = 2;
    state.safeMode = true;
    state.success = true;
    state.finishedSeen = true;
    state.cancelPending = true;
    state.progressToken = services.jobProgress.begin(u"Export"_s, u"running"_s, true);
    state.highestPercent = 40;
    state.smoothedRemainingSeconds = 12;
    state.estimateMs = 9000;
    // The spies start after the set-up, so begin() above is not counted and the totals below
    // belong to the clear.
    QSignalSpy running(session.get(), &Session::videoExportWorkerRunningChanged);
    QSignalSpy finished(&services.jobProgress, &JobProgressService::finished);

    host.clearWorkerState();

    EXPECT_EQ(worker->state(), QProcess::NotRunning);
    EXPECT_EQ(state.workerProcess, nullptr);
    // A default snapshot gives the values to compare with, so the check does not repeat them as
    // numbers.
    const video_export::VideoExportSnapshot fresh;
    struct Field {
        const char* name;
        bool cleared;
    };
    // One row per field, so a failure names the field. A field added to ExportWorkerState needs a
    // value other than its default above and a row here, or its reset goes unchecked. The two time
    // estimates go back to -1, the other numbers to 0.
    const Field fields[] = {
        { "stdoutBuffer", state.stdoutBuffer.isEmpty() },
        { "stderrBuffer", state.stderrBuffer.isEmpty() },
        { "snapshot", state.snapshot.jobId == fresh.jobId && state.snapshot.difficultyId == fresh.difficultyId },
        { "outputPath", state.outputPath.isEmpty() },
        { "exportLogPath", state.exportLogPath.isEmpty() },
        { "fatalLogPath", state.fatalLogPath.isEmpty() },
        { "errorText", state.errorText.isEmpty() },
        { "errorDetails", state.errorDetails.isEmpty() },
        { "firstAttemptDetails", state.firstAttemptDetails.isEmpty() },
        { "elapsed", !state.elapsed.isValid() },
        { "attempt", state.attempt == 0 },
        { "safeMode", !state.safeMode },
        { "success", !state.success },
        { "finishedSeen", !state.finishedSeen },
        { "cancelPending", !state.cancelPending },
        { "progressToken", state.progressToken == 0 },
        { "highestPercent", state.highestPercent == 0 },
        { "smoothedRemainingSeconds", state.smoothedRemainingSeconds == -1 },
        { "estimateMs", state.estimateMs == -1 },
    };
    for (const Field& field : fields)
        EXPECT_TRUE(field.cleared) << field.name;
    EXPECT_FALSE(services.jobProgress.active());
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(running.count(), 1);
    EXPECT_FALSE(running[0][0].toBool());

    // A second clear has nothing to forget and reports nothing.
    host.clearWorkerState();
    EXPECT_EQ(running.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(VideoExportHostTest, CancellingTheOverlayOfTheRunMarksItsCancel)
{
    openChart(chartText());
    runtime::ExportWorkerState& state = session->runtimeContext().exportWorker;
    // Never started: the pointer and the progress token are enough to make the state look like a
    // run in progress.
    auto* worker = new QProcess(session.get());
    state.workerProcess = worker;
    state.progressToken = services.jobProgress.begin(u"Export"_s, u"running"_s, true);
    services.jobProgress.requestCancel();
    EXPECT_TRUE(state.cancelPending);
    // Takes the unstarted process and the open progress run out of the state before the fixture is
    // torn down.
    exportHost().clearWorkerState();
}
