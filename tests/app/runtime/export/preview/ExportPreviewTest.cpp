// The export preview in a real editor session: the stage takes the export's
// look and plays the difficulty chosen for export, with the real preview
// runtime, stage media host, timeline bridge and sound-effect runtime on the
// no-sound device, through the real transport.

#include "../../media/host/MediaHostFixture.h"
#include "../../playback/coordinator/RecordingPorts.h"

#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/PreviewAppearanceState.h"
#include "audio/bass/BassPreviewAudioBackend.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "common/Logging.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/VideoExportTask.h"
#include "platform/audio/AudioEngine.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "support/AudioFixtures.h"
#include "timeline/TimelineQuickStateBridge.h"

#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test::media;
using vorlane::runtime::RuntimeContext;
using vorlane::runtime::VideoExportHost;
using vorlane::video_export::VideoExportTask;

namespace {

// The upper bound for waiting on asynchronous work, in milliseconds. qWaitFor returns as soon as
// its condition holds, so the full time is spent only on a failure.
constexpr int kWaitMs = 20000;

// Expert, Master "13+" (eight taps) and Re:Master; a 60 s track.
QString previewChart(const QString& fields = QString())
{
    // The extra fields go into the header before the first difficulty, so each must end with its
    // own line feed. At 150 BPM a {4} step lasts 0.4 s, which puts Master's taps at 0.25, 0.65 and
    // so on up to 3.05 s; Re:Master's {1} steps last 1.6 s, giving 0.25 and 1.85 s.
    return u"&title=Song\n&artist=Band\n&des=Maker\n&first=0.25\n%1"
           "&lv_4=11\n&inote_4=(150){4}1,2,3,4,\nE\n"
           "&lv_5=13+\n&inote_5=(150){4}1,2,3,4,5,6,7,8,\nE\n"
           "&lv_6=14\n&inote_6=(150){1}1,2,\nE\n"_s.arg(fields);
}

// Adds real preview audio, a sound folder, a track and a background to the media host fixture. The
// device lister, the backend provider and the log switch are process-wide, so what SetUp changes
// there TearDown has to undo, or later tests would run with it.
class ExportPreviewTest : public MediaHostFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already use the folder it prepares.
        MediaHostFixture::SetUp();
        // The real preview audio on the no-sound device, with two short clicks as its sounds.
        bass::setOutputDeviceLister([] { return QList<bass::OutputDeviceDescription>(); });
        // The hit-sound test finds its proof in the audio log, so audio debug output has to be on.
        logging::LogSwitches::audioDebugOutput = true;
        preview_audio::installPreviewAudioBackendProvider(preview_audio::bassPreviewAudioBackendProvider());
        QDir(dir.path()).mkpath(u"sfx"_s);
        // 2400 samples at 48 kHz make a click of 50 ms.
        const QByteArray click = test::pcm16WaveBytes(test::impulseSamples(2400, 0, 0.5f), 1, 48000);
        for (const char* name : { "answer.wav", "tap_perfect.wav", "clock.wav" })
            writeFile(dir.filePath(u"sfx/"_s + QLatin1StringView(name)), click);
        sfxDirectory.emplace("VORLANE_PREVIEW_SFX_DIR", dir.filePath(u"sfx"_s).toUtf8());
        // The length matters: openPreviewChart() checks for 60 s, and the start-position test
        // expects a later start to be pulled back to it.
        generateTone(file(u"track.wav"_s), 60.0);
        QImage background(64, 64, QImage::Format_RGB32);
        background.fill(Qt::darkCyan);
        ASSERT_TRUE(background.save(file(u"bg.jpg"_s)));
    }

    void TearDown() override
    {
        // The base shuts down first, and pending events run after it, while the audio provider and
        // device lister are still in place for anything that uses them.
        MediaHostFixture::TearDown();
        QCoreApplication::processEvents();
        preview_audio::installPreviewAudioBackendProvider(preview_audio::PreviewAudioBackendProvider {});
        bass::setOutputDeviceLister(nullptr);
        logging::LogSwitches::audioDebugOutput = false;
    }

    // Opens the chart with Master selected and the stage media up, as the shell has it.
    void openPreviewChart(const QString& fields = QString())
    {
        // An ASSERT in here ends this helper but not the test that called it, so tests check what
        // they depend on again.
        openChart(previewChart(fields));
        session->markStageMediaReady();
        // The stage media comes up asynchronously after it is marked ready, so the test has to let
        // events run until the deferral is over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context().stageMediaDeferred; }, kWaitMs));
        // The track length is filled in on request, and the checks on content length and timeline
        // duration need it.
        exportHost().ensureTrackDuration();
        ASSERT_NEAR(context().trackDurationSeconds, 60.0, 0.05);
    }

    RuntimeContext& context() { return session->runtimeContext(); }
    VideoExportHost& exportHost()
    {
        // ASSERT cannot be used in a function that returns a value, so EXPECT_NE reports a wrong
        // type here.
        auto* host = dynamic_cast<VideoExportHost*>(services.exportEngine);
        EXPECT_NE(host, nullptr);
        return *host;
    }
    PreviewRuntime& preview()
    {
        auto* runtime = dynamic_cast<PreviewRuntime*>(context().previewRuntime);
        EXPECT_NE(runtime, nullptr);
        return *runtime;
    }
    // What the stage draws from now.
    PreviewRuntime::FrameStatePtr frame()
    {
        // Publishing first brings the state up to date with changes made since the last one. The
        // result is a snapshot, so tests call frame() again after each change they want to see.
        preview().publishFrameState(false);
        return preview().frameState();
    }
    // Gives null when the host is of another type; tests that need the stage assert on it first,
    // and the same goes for bridge().
    PreviewStageMediaHost* stage() { return dynamic_cast<PreviewStageMediaHost*>(context().stageMediaHost); }
    timeline::TimelineQuickStateBridge* bridge()
    {
        return dynamic_cast<timeline::TimelineQuickStateBridge*>(context().timeline.bridge);
    }
    // The difficulty's notes as the chart's parser and "first" offset give them.
    QList<TimelineNoteMarker> expectedNotes(int difficulty)
    {
        // This takes the parser's route and not the export host's, so that the host's notes are
        // compared with an independent result. The difficulty must exist in the document.
        const simai::SimaiDocument& document = services.workspace.document();
        const SimaiParseResult parsed = SimaiParser::parseForTimeline(
            document.difficulty(difficulty)->chart, simai::timingMetadataFromDocument(document));
        return simai::buildTimelineNotes(parsed, simai::firstFieldSeconds(document.first)).notes;
    }
    // Brightness 0.8 and flow speed 9.0 differ from the session's 0.5 and 7.5, so a test can tell
    // whose settings the stage is showing.
    static VideoExportTask exportTask(int width = 1920, int height = 1080)
    {
        VideoExportTask task;
        task.outputWidth = width;
        task.outputHeight = height;
        task.chartTitle = u"Song"_s;
        task.chartArtist = u"Band"_s;
        task.difficultyLabel = u"MASTER 13+"_s;
        task.chartDesigner = u"Maker"_s;
        task.showChartInfoHud = true;
        task.backgroundBrightnessOuter = 0.8;
        task.tapFlowSpeed = 9.0;
        return task;
    }
    // Replaces the note text of one difficulty through the workspace, as an edit does.
    void editNotes(int difficulty, const QString& notes)
    {
        const simai::SimaiDocument& document = services.workspace.document();
        ASSERT_NE(document.difficulty(difficulty), nullptr);
        QString text = document.toText();
        // The old text is copied before the replacement, which changes the document it comes from.
        const QString old = document.difficulty(difficulty)->chart;
        ASSERT_TRUE(text.contains(old));
        // "&inote_4=" is 9 characters long, so the notes start 9 after the field's position; this
        // holds for one-digit difficulties. Starting from the field name avoids hitting the same
        // notes in another difficulty.
        text.replace(text.indexOf(u"&inote_%1="_s.arg(difficulty)) + 9, old.size(), notes);
        ASSERT_TRUE(services.workspace.replaceDocumentText(text).applied);
        // Reading the notes back confirms that the edit landed in the intended field.
        ASSERT_EQ(services.workspace.document().difficulty(difficulty)->chart, notes);
    }
    QString audioLog()
    {
        // Log lines are written asynchronously, so they are flushed before the file is read; a
        // file that cannot be opened reads as an empty text.
        logging::flushAsyncLog(5000);
        QFile log(logging::channelLogPath(logging::LogChannel::Audio));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Optional because its value, the sound folder's path, is known only in SetUp; as a member it
    // lasts as long as the fixture.
    std::optional<test::ScopedEnv> sfxDirectory;
};

} // namespace

TEST_F(ExportPreviewTest, TheStageTakesTheExportsLookAndGivesItBack)
{
    openPreviewChart();
    RuntimeContext& c = context();
    ASSERT_NE(stage(), nullptr);
    EXPECT_EQ(stage()->mediaPath(), file(u"bg.jpg"_s));

    // Entering has to do several things at once: switch the mode on, install the chosen
    // difficulty's scene with its playback hooks, and give both the session and the surface the
    // output's 16:9 shape.
    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask()));
    EXPECT_TRUE(c.exportPreviewActive);
    EXPECT_TRUE(c.exportAuditionActive);
    EXPECT_EQ(c.exportPreviewRevision, 1u);
    EXPECT_TRUE(c.playbackHooksInstalled);
    EXPECT_NEAR(c.canvasAspectRatio, 1920.0 / 1080.0, 1e-9);
    EXPECT_NEAR(services.previewSurface->canvasAspectRatio(), 1920.0 / 1080.0, 1e-9);

    PreviewRuntime::FrameStatePtr shown = frame();
    EXPECT_EQ(shown->chartTitle, u"Song"_s);
    EXPECT_EQ(shown->chartArtist, u"Band"_s);
    EXPECT_EQ(shown->chartDifficulty, u"MASTER 13+"_s);
    EXPECT_EQ(shown->chartDesigner, u"Maker"_s);
    EXPECT_TRUE(shown->showChartInfoHud);
    EXPECT_DOUBLE_EQ(shown->brightnessOuter, 0.8);
    EXPECT_DOUBLE_EQ(shown->tapFlowSpeed, 9.0);
    // The page's look reaches the preview only; the session keeps its own settings.
    EXPECT_DOUBLE_EQ(c.brightnessOuter, 0.5);
    EXPECT_DOUBLE_EQ(c.tapFlowSpeed, 7.5);

    // Master's eight taps, shifted by "first", are what the stage, timeline and transport hold.
    const QList<TimelineNoteMarker> master = expectedNotes(5);
    // The sizes are asserted because the loop below indexes both lists.
    ASSERT_EQ(master.size(), 8);
    ASSERT_EQ(shown->notes.size(), 8);
    for (int i = 0; i < master.size(); ++i)
        EXPECT_DOUBLE_EQ(shown->notes.at(i).time, master.at(i).time) << i;
    // The first tap sits at the very start of the notes, so its time is the "first" offset alone.
    EXPECT_NEAR(master.first().time, 0.25, 1e-9);
    EXPECT_EQ(c.timeline.appliedNotes.size(), 8);
    EXPECT_TRUE(c.exportTimeline.prepared);
    EXPECT_EQ(c.exportTimeline.difficulty, 5);
    ASSERT_NE(bridge(), nullptr);
    EXPECT_NEAR(bridge()->durationSeconds(), 60.0, 0.05);

    exportHost().leaveExportPreview();
    EXPECT_FALSE(c.exportPreviewActive);
    EXPECT_FALSE(c.exportAuditionActive);
    EXPECT_FALSE(c.playbackHooksInstalled);
    EXPECT_FALSE(c.exportTimeline.prepared);
    // The editor's stage is square, so leaving has to undo the export's ratio.
    EXPECT_DOUBLE_EQ(c.canvasAspectRatio, 1.0);
    shown = frame();
    EXPECT_FALSE(shown->showChartInfoHud);
    EXPECT_TRUE(shown->chartTitle.isEmpty());
    EXPECT_TRUE(shown->chartDesigner.isEmpty());
    // The revision counts entries into the mode; leaving does not change it.
    EXPECT_EQ(c.exportPreviewRevision, 1u);
}

TEST_F(ExportPreviewTest, AChartWithoutABackgroundShowsTheProgramsImageOnlyInTheExportPreview)
{
    // The image is removed before the chart is opened, so the session starts without one.
    QFile::remove(file(u"bg.jpg"_s));
    openPreviewChart();
    ASSERT_NE(stage(), nullptr);
    EXPECT_TRUE(stage()->mediaPath().isEmpty());

    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask()));
    // The substitute is an image built into the program's resources, not a file of the chart's
    // folder, and leaving must take it away again.
    EXPECT_EQ(stage()->mediaPath(), u":/icons/app-original.png"_s);
    EXPECT_TRUE(stage()->mediaVisible()) << "the export preview always shows its background";

    exportHost().leaveExportPreview();
    EXPECT_TRUE(stage()->mediaPath().isEmpty());
}

TEST_F(ExportPreviewTest, EnteringRefusesDifficultiesItCannotShowAndChangesNothing)
{
    openPreviewChart();
    RuntimeContext& c = context();
    // 0, 8 and -1 are no difficulties at all, while 3 is a valid one that this chart has no notes
    // for. Both kinds must be refused before any state is touched, which is why the revision is
    // still 0 afterwards.
    for (int difficulty : { 0, 3, 8, -1 }) {
        EXPECT_FALSE(exportHost().enterExportPreview(difficulty, exportTask())) << difficulty;
        EXPECT_FALSE(c.exportPreviewActive) << difficulty;
        EXPECT_FALSE(c.exportAuditionActive) << difficulty;
        EXPECT_EQ(c.exportPreviewRevision, 0u) << difficulty;
        EXPECT_DOUBLE_EQ(c.canvasAspectRatio, 1.0) << difficulty;
        EXPECT_FALSE(c.playbackHooksInstalled) << difficulty;
    }
    // An output without a height gives the square stage; a second entry is a new revision.
    ASSERT_TRUE(exportHost().enterExportPreview(4, exportTask(1920, 0)));
    EXPECT_DOUBLE_EQ(c.canvasAspectRatio, 1.0);
    // Entering again without leaving first is allowed and takes over the new output shape.
    ASSERT_TRUE(exportHost().enterExportPreview(4, exportTask(1080, 1080)));
    EXPECT_EQ(c.exportPreviewRevision, 2u);
    EXPECT_EQ(frame()->notes.size(), expectedNotes(4).size());
}

TEST_F(ExportPreviewTest, TheSceneStartsWhereTheUserWasWithinTheContent)
{
    openPreviewChart();
    RuntimeContext& c = context();
    ASSERT_NE(bridge(), nullptr);
    // A pending start of 0 or more wins over the playhead and is cut to the content's length, so
    // 75 becomes 60. A negative one means none is pending: then the playhead counts, with -2
    // raised to 0.
    const struct {
        double pending;
        double playhead;
        double start;
    } cases[] = {
        { 75.0, 10.0, 60.0 }, // past the 60 s of content
        { 12.5, 3.0, 12.5 },
        { 0.0, 7.0, 0.0 }, // a pending start of 0 is a start
        { -1.0, -2.0, 0.0 }, // no pending start: the playhead, never below 0
        { -1.0, 8.0, 8.0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pending);
        SCOPED_TRACE(test.playhead);
        services.playbackStateAuthority->movePausedSecond(u"test"_s, test.playhead);
        c.pendingAuditionStartSecond = test.pending;
        // The scene is installed directly, without entering the mode, and each round replaces the
        // scene of the one before.
        exportHost().installExportPreviewAuditionScene(5);
        // The pending start is used up by one scene; left in place it would also decide where the
        // next one begins.
        EXPECT_DOUBLE_EQ(c.pendingAuditionStartSecond, -1.0);
        // Session, timeline, drawn frame and paused stage must agree on the start, or the picture
        // would jump once playback begins.
        EXPECT_NEAR(session->currentPlaybackSecond(), test.start, 1e-9);
        EXPECT_NEAR(bridge()->playheadSecond(), test.start, 1e-9);
        EXPECT_NEAR(frame()->playheadSeconds, test.start, 1e-9);
        EXPECT_EQ(c.stagePausedSecond, test.start);
    }
}

TEST_F(ExportPreviewTest, ThePageRouteHandsItsSecondToTheNextScene)
{
    openPreviewChart();
    RuntimeContext& c = context();
    EXPECT_DOUBLE_EQ(c.pendingAuditionStartSecond, -1.0) << "none before the export page opened";
    services.playbackStateAuthority->movePausedSecond(u"test"_s, 21.0);
    // Opening the page records the playhead, here 21 s, as the next scene's start.
    ASSERT_TRUE(services.editorPageRouter->openExportPage());
    EXPECT_EQ(c.activePageId, u"export"_s);
    EXPECT_DOUBLE_EQ(c.pendingAuditionStartSecond, 21.0);

    // Moving the playhead to 3 s in between shows that the scene uses the recorded second and not
    // the current one.
    services.playbackStateAuthority->movePausedSecond(u"test"_s, 3.0);
    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask()));
    EXPECT_NEAR(session->currentPlaybackSecond(), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(c.pendingAuditionStartSecond, -1.0);
}

TEST_F(ExportPreviewTest, PlayAfterAnEditOfTheChosenDifficultyRebuildsTheSceneOnce)
{
    openPreviewChart();
    RuntimeContext& c = context();
    auto* audio = new FakeAudioRuntime(session.get());
    // The recording runtime has to be attached before entering, because entering is what
    // configures the timeline.
    session->attachAudioRuntime(audio);
    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask()));
    // The first number in the recorded call is the note count: 8 for Master now, and 2 after the
    // edit below.
    EXPECT_EQ(audio->count(u"configureTimeline 8 1"_s), 1);

    // Another difficulty's edit leaves the scene as it is.
    editNotes(4, u"(150){4}1,\nE"_s);
    // Clearing the record here leaves just the calls made by the start that follows.
    audio->calls.clear();
    services.playbackControl->togglePlayback();
    EXPECT_EQ(audio->count(u"configureTimeline"_s), 0) << audio->calls.join(u'\n').toStdString();
    EXPECT_EQ(audio->count(u"preparePreviewPlayback"_s), 1) << audio->calls.join(u'\n').toStdString();
    // Playback must be stopped first, since the next toggle is meant to start it again.
    session->stopPlayback(true);

    editNotes(5, u"(150){4}1,2,\nE"_s);
    audio->calls.clear();
    services.playbackControl->togglePlayback();
    EXPECT_EQ(audio->count(u"configureTimeline 2 1"_s), 1) << audio->calls.join(u'\n').toStdString();
    // The shorter text also counts the call with its arguments, so this rules out a second
    // configuration with other values.
    EXPECT_EQ(audio->count(u"configureTimeline"_s), 1);
    EXPECT_EQ(audio->count(u"preparePreviewPlayback"_s), 1) << "the start goes ahead on the new scene";
    EXPECT_TRUE(c.playbackHooksInstalled);
    // The scene keeps the note text it was built from; that text has to follow the edit for the
    // scene to count as current.
    EXPECT_EQ(c.exportTimeline.noteText, u"(150){4}1,2,\nE"_s);
    EXPECT_EQ(frame()->notes.size(), 2);
    EXPECT_EQ(c.timeline.appliedNotes.size(), 2);
    EXPECT_EQ(c.exportPreviewRevision, 1u) << "a rebuild is no new entry into the mode";
}

TEST_F(ExportPreviewTest, PlayingPlaysTheChosenDifficultyWithItsHitSounds)
{
    openPreviewChart();
    RuntimeContext& c = context();
    // Without the real sound runtime the wait for a hit sound below could only run out of time.
    ASSERT_NE(dynamic_cast<QtPreviewSfxRuntime*>(c.sfxRuntime), nullptr);
    // The editor shows Master; the export plays Re:Master.
    ASSERT_TRUE(exportHost().enterExportPreview(6, exportTask()));
    services.playbackControl->togglePlayback();
    // The clock starts asynchronously after the toggle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.clock.playing; }, kWaitMs));
    EXPECT_EQ(c.timeline.appliedNotes.size(), 2);
    EXPECT_EQ(frame()->notes.size(), 2);
    // Re:Master's first tap, at 0.25 s, sounds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The test drives the frame ticks itself while it waits, and reads the log anew after
            // each.
            session->frameTick();
            return audioLog().contains(u"bass_sfx_mixer_trigger"_s);
        },
        kWaitMs))
        << "a hit sound started in mixer time";
    session->stopPlayback(true);

    // Back in the editor the live chart is parsed again at the next start.
    exportHost().leaveExportPreview();
    const quint64 revision = c.timeline.chartRevision;
    // An applied request that differs from the chart's revision marks the parsed notes as out of
    // date, which is what makes the next start parse again.
    EXPECT_NE(c.timeline.appliedRequestId, revision);
}

TEST_F(ExportPreviewTest, TheSceneNeedsAPreviewAndTheDifficultyAndGoesOnlyWhenThere)
{
    openPreviewChart();
    RuntimeContext& c = context();
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    int gateCalls = 0;
    // These hooks stand for ones installed by someone else. The gate counts its calls and lets the
    // start through, so the end of the test can tell whether it was replaced.
    session->installPlaybackHooks([&gateCalls](bool, double) { return ++gateCalls > 0; }, [] { });
    const quint64 revision = c.timeline.chartRevision;
    // Calls made while attaching are dropped, so an empty record below means that the refused
    // operations did nothing.
    audio->calls.clear();

    // Removing a scene that was never installed, with no export preview, does nothing.
    exportHost().removeExportPreviewAuditionScene();
    EXPECT_TRUE(c.playbackHooksInstalled);
    EXPECT_EQ(c.timeline.chartRevision, revision);
    EXPECT_TRUE(audio->calls.isEmpty()) << audio->calls.join(u'\n').toStdString();

    // Installing for a missing difficulty, or without a preview, does nothing either.
    exportHost().installExportPreviewAuditionScene(3);
    EXPECT_FALSE(c.exportAuditionActive);
    EXPECT_TRUE(audio->calls.isEmpty()) << audio->calls.join(u'\n').toStdString();
    // From here on there is no preview. Difficulty 5 does exist in the chart, so the refusals that
    // follow come from the missing preview alone.
    session->attachPreviewCanvas(static_cast<PreviewRuntime*>(nullptr));
    exportHost().installExportPreviewAuditionScene(5);
    EXPECT_FALSE(exportHost().enterExportPreview(5, exportTask()));
    EXPECT_FALSE(c.exportAuditionActive);
    EXPECT_FALSE(c.exportPreviewActive);
    EXPECT_TRUE(audio->calls.isEmpty()) << audio->calls.join(u'\n').toStdString();
    EXPECT_EQ(c.exportTimeline.difficulty, 0);
    // Calling the gate directly proves two things with a count of 1: it is still the test's own,
    // and nothing called it earlier.
    c.playbackStartGate(false, 0.0);
    EXPECT_EQ(gateCalls, 1) << "the hooks stayed those installed before";
}

TEST_F(ExportPreviewTest, RenderSettingsAreClampedStoredAndShapedOnlyInTheExportPreview)
{
    openPreviewChart();
    RuntimeContext& c = context();
    PreviewAppearanceState& appearance = services.previewAppearance;
    // These two differ from the 0 and 3 in the task below, so an unwanted overwrite would show.
    appearance.outlineVariant = 2;
    appearance.centerDisplay = 1;
    // The spies must be connected before the settings are applied, or the signals would be missed.
    QSignalSpy presented(&services.shell, &ShellNotifications::presentationChanged);
    QSignalSpy renderSettings(&services.shell, &ShellNotifications::previewRenderSettingsChanged);

    VideoExportTask task = exportTask();
    // Five values lie outside their ranges and come back at the nearest limit: flow speeds 12 to
    // 10 and 0.5 to 1, brightness -0.5 to 0 and 1.5 to 1, layout scale 0.93 to 0.95.
    task.tapFlowSpeed = 12.0;
    task.touchFlowSpeed = 0.5;
    task.backgroundBrightnessOuter = -0.5;
    task.backgroundBrightnessInner = 1.5;
    task.layoutSquareScale = 0.93;
    task.showObjectStatsHud = true;
    task.showChartInfoHud = true;
    task.judgeEffectStyle = 1;
    task.outlineVariant = 0;
    task.centerDisplayMode = 3;
    // Outside the export preview the values go into the session itself, unlike on entering the
    // mode, where the session keeps its own.
    exportHost().applyPreviewSettings(task);
    EXPECT_DOUBLE_EQ(c.tapFlowSpeed, 10.0);
    EXPECT_DOUBLE_EQ(c.touchFlowSpeed, 1.0);
    EXPECT_DOUBLE_EQ(c.brightnessOuter, 0.0);
    EXPECT_DOUBLE_EQ(c.brightnessInner, 1.0);
    EXPECT_DOUBLE_EQ(c.layoutSquareScale, 0.95);
    // The task's single switch for each line sets both the preview's flag and the export's.
    EXPECT_TRUE(c.showObjectStatsPreview);
    EXPECT_TRUE(c.showObjectStatsExport);
    EXPECT_TRUE(c.showChartInfoPreview);
    EXPECT_TRUE(c.showChartInfoExport);
    EXPECT_EQ(appearance.judgeEffectStyle, 1);
    EXPECT_EQ(appearance.outlineVariant, 2) << "the outline is not the page's to set";
    EXPECT_EQ(appearance.centerDisplay, 1) << "nor the centre display";
    EXPECT_DOUBLE_EQ(c.canvasAspectRatio, 1.0) << "the editor preview stays square";
    EXPECT_GE(presented.count(), 1);
    EXPECT_EQ(renderSettings.count(), 1);
    PreviewRuntime::FrameStatePtr shown = frame();
    EXPECT_DOUBLE_EQ(shown->tapFlowSpeed, 10.0);
    EXPECT_FALSE(shown->showChartInfoHud) << "the chart-info line belongs to the export preview";
    EXPECT_EQ(shown->centerDisplayMode, 1);
    // What was applied is what the settings file now holds.
    const QJsonObject stored = app_preferences::readPreferencesDocument();
    // QJsonDocument writes the number 10.0 as 10, so this looks for the clamped value and not for
    // the 12 that was asked for.
    EXPECT_TRUE(QJsonDocument(stored).toJson().contains("\"tap_flow_speed\": 10")) << QJsonDocument(stored).toJson().toStdString();

    // Entering with a square output makes the change to 16:9 on the next line visible.
    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask(1080, 1080)));
    exportHost().applyPreviewSettings(exportTask(1920, 1080));
    EXPECT_NEAR(c.canvasAspectRatio, 1920.0 / 1080.0, 1e-9);
    EXPECT_TRUE(frame()->showChartInfoHud);
    // Entering with a height of 0 gives a square, but here, with the mode already running, the
    // ratio in use stays.
    exportHost().applyPreviewSettings(exportTask(1920, 0));
    EXPECT_NEAR(c.canvasAspectRatio, 1920.0 / 1080.0, 1e-9) << "an output without a height keeps the ratio";
    const QJsonObject afterwards = app_preferences::readPreferencesDocument();
    // 1920 / 1080 is 1.777..., so the search finds a stored ratio whatever its key is called.
    EXPECT_FALSE(QJsonDocument(afterwards).toJson().contains("1.77")) << "the export's ratio is never stored";
}

TEST_F(ExportPreviewTest, TheCountInFollowsTheChartsClockCountAndBpm)
{
    // The interval is 60 / BPM, so 180 gives a third of a second and 150 gives 0.4 s. Field names
    // match in any letter case. A BPM of 0 or "fast" falls back to the notes' own, and blanks
    // around the count are accepted. A fractional or negative count, or the switch being off,
    // gives no count-in and an interval of 0.
    const struct {
        QString fields;
        bool enabled;
        int count;
        double interval;
    } cases[] = {
        { u"&WholeBPM=180\n&clock_count=4\n"_s, true, 4, 60.0 / 180.0 },
        { u"&wholebpm=0\n&CLOCK_COUNT=2\n"_s, true, 2, 60.0 / 150.0 }, // the notes' first BPM
        { u"&wholebpm=fast\n&clock_count= 3 \n"_s, true, 3, 60.0 / 150.0 },
        { u"&clock_count=4.5\n"_s, true, 0, 0.0 },
        { u"&clock_count=-1\n"_s, true, 0, 0.0 },
        { u"&clock_count=4\n"_s, false, 0, 0.0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.fields.toStdString());
        openChart(previewChart(test.fields));
        // The context is fetched after the chart is opened, so it belongs to the chart of this
        // round.
        RuntimeContext& c = context();
        VideoExportTask task = exportTask();
        task.clockCountEnabled = test.enabled;
        ASSERT_TRUE(exportHost().enterExportPreview(5, task));
        EXPECT_EQ(exportHost().auditionClockCount(), test.enabled);
        EXPECT_EQ(c.clockCount, test.count);
        EXPECT_NEAR(c.clockInterval, test.interval, 1e-12);
        EXPECT_EQ(c.passedClockIndex, 0);
        exportHost().leaveExportPreview();
    }

    // The page's switch re-arms a running scene at the playhead; without one it is only stored.
    openChart(previewChart(u"&wholebpm=120\n&clock_count=4\n"_s));
    RuntimeContext& c = context();
    // No scene is installed at this point, so the switch is remembered while the clock count stays
    // 0.
    exportHost().setClockCountEnabled(5, true);
    EXPECT_TRUE(exportHost().auditionClockCount());
    EXPECT_EQ(c.clockCount, 0);
    VideoExportTask task = exportTask();
    // The task's own setting replaces the remembered one on entering, hence the count of 0 below.
    task.clockCountEnabled = false;
    services.playbackStateAuthority->movePausedSecond(u"test"_s, 1.2);
    ASSERT_TRUE(exportHost().enterExportPreview(5, task));
    EXPECT_EQ(c.clockCount, 0);
    exportHost().setClockCountEnabled(5, true);
    // Switching on mid-scene must skip the ticks already behind the playhead. At 120 BPM they are
    // 0.5 s apart, so with four ticks just the one at 1.5 s is still to come.
    EXPECT_EQ(c.clockCount, 4);
    EXPECT_DOUBLE_EQ(c.clockInterval, 0.5);
    EXPECT_EQ(c.passedClockIndex, 3) << "ticks at 0, 0.5 and 1.0 s lie before 1.2 s";
    exportHost().setClockCountEnabled(5, false);
    EXPECT_EQ(c.clockCount, 0);
}

TEST_F(ExportPreviewTest, TheFirstOffsetShiftsEveryTimeOnlyWhenItIsANumber)
{
    // A hold, a slide and a touch note together cover the start, end and slide start times that
    // the offset has to move.
    const QString notes = u"(120){4}1h[4:1],2-6[4:1],C,\nE"_s;
    const struct {
        QString first;
        double shift;
    } cases[] = {
        { u"abc"_s, 0.0 },
        { u"inf"_s, 0.0 },
        { u" "_s, 0.0 },
        { u"0.25"_s, 0.25 },
        { u" -0.5 "_s, -0.5 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.first.toStdString());
        // Passing both values in one arg() call fills the two places in one pass, so nothing
        // inside the first value is taken for a placeholder.
        openChart(u"&title=Song\n&first=%1\n&inote_5=%2\n"_s.arg(test.first, notes));
        const simai::SimaiDocument& document = services.workspace.document();
        const QList<TimelineNoteMarker> plain = SimaiParser::parseForTimeline(
            document.difficulty(5)->chart, simai::timingMetadataFromDocument(document))
                                                    .notes;
        const QList<TimelineNoteMarker> shifted = exportHost().prepareTimelineNotes(5);
        ASSERT_EQ(shifted.size(), plain.size());
        ASSERT_FALSE(plain.isEmpty());
        for (int i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(shifted.at(i).time, plain.at(i).time + test.shift);
            // A negative time marks a note without an end or a slide start, so there is nothing to
            // shift or compare.
            if (plain.at(i).endTime >= 0.0) {
                EXPECT_DOUBLE_EQ(shifted.at(i).endTime, plain.at(i).endTime + test.shift);
            }
            if (plain.at(i).slideStartTime >= 0.0) {
                EXPECT_DOUBLE_EQ(shifted.at(i).slideStartTime, plain.at(i).slideStartTime + test.shift);
            }
        }
        const runtime::ExportTimelineState& state = context().exportTimeline;
        EXPECT_TRUE(state.prepared);
        EXPECT_EQ(state.difficulty, 5);
        EXPECT_EQ(state.noteText, document.difficulty(5)->chart);
        EXPECT_FALSE(state.signature.isEmpty());
        // The analysis counts as current for the prepared difficulty alone; 0 and the absent 4
        // must not pass for it.
        EXPECT_TRUE(exportHost().hasCurrentAnalysedChart(5));
        EXPECT_FALSE(exportHost().hasCurrentAnalysedChart(0));
        EXPECT_FALSE(exportHost().hasCurrentAnalysedChart(4));
    }
    EXPECT_TRUE(exportHost().prepareTimelineNotes(2).isEmpty());
    // The state is still that of the last round above.
    EXPECT_EQ(context().exportTimeline.difficulty, 5) << "a missing difficulty changes nothing";
}

TEST_F(ExportPreviewTest, BlankingTheExportPageActsOnlyOnThatPage)
{
    openPreviewChart();
    RuntimeContext& c = context();
    ASSERT_TRUE(exportHost().enterExportPreview(5, exportTask()));
    // The preview was entered directly and not through the page router, so the active page is
    // another one and the call below must leave the scene alone.
    ASSERT_NE(c.activePageId, u"export"_s);
    exportHost().prepareExportPage();
    EXPECT_EQ(c.exportPreviewRevision, 1u);
    EXPECT_TRUE(c.exportAuditionActive);
    EXPECT_EQ(frame()->notes.size(), 8);

    // Setting the page id by hand meets the condition without the other work of opening the page.
    c.activePageId = u"export"_s;
    exportHost().prepareExportPage();
    // Blanking counts as a new revision. The mode stays on while the scene goes, with its hooks
    // and prepared timeline, so the page shows an empty stage until a scene is installed again.
    EXPECT_EQ(c.exportPreviewRevision, 2u);
    EXPECT_TRUE(c.exportPreviewActive);
    EXPECT_FALSE(c.exportAuditionActive);
    EXPECT_FALSE(c.playbackHooksInstalled);
    EXPECT_FALSE(c.exportTimeline.prepared);
    // The note signature and the cached statistics describe the notes just removed, so they have
    // to go with them.
    EXPECT_TRUE(c.previewNoteSignature.isEmpty());
    EXPECT_EQ(c.progressStatsCache, nullptr);
    PreviewRuntime::FrameStatePtr shown = frame();
    // The chart's texts must vanish along with its notes, or the empty stage would still name a
    // difficulty.
    EXPECT_TRUE(shown->notes.isEmpty());
    EXPECT_TRUE(shown->chartTitle.isEmpty());
    EXPECT_TRUE(shown->chartDifficulty.isEmpty());
}
