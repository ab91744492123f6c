/*
 * Checks what a Session does to the ApplicationServices object it is given: which slots it fills
 * and empties, in what order hosts come and go, and how signals, settings and chart folders pass
 * through it. Tests that watch or drive hosts hand in recordingFactories, whose fakes report to
 * the fixture's HostRecorder; the others build the Session from the services alone. Results are
 * read from the RuntimeContext, from spies on the shell, or from the stored documents. Several
 * tests set context fields such as chartFilePath directly and then call the session method that
 * acts on them. Work that ends later is awaited with qWaitFor, which keeps the event loop running.
 */
#include "RecordingHosts.h"

#include "app/runtime/Session.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The lambdas keep the recorder by reference, so it must outlive every Session built from the
// result. The stageMediaHost factory is left unset here.
Session::HostFactories recordingFactories(HostRecorder& recorder)
{
    Session::HostFactories factories;
    factories.documentSessionHost = [&recorder](Session&, RuntimeUiContext&, RuntimeContext&) {
        return std::unique_ptr<DocumentBridge>(new FakeDocumentHost(recorder));
    };
    factories.mediaJobsHost = [&recorder](Session&, RuntimeUiContext&, RuntimeContext&) {
        return std::unique_ptr<MediaToolsEngine>(new FakeMediaJobsHost(recorder));
    };
    factories.videoExportHost = [&recorder](Session&, RuntimeUiContext&, RuntimeContext&) {
        return std::unique_ptr<ExportEngine>(new FakeVideoExportHost(recorder));
    };
    factories.validationHost = [&recorder](Session&, RuntimeUiContext&, RuntimeContext&) {
        return std::unique_ptr<PlaybackValidationPort>(new FakeValidationHost(recorder));
    };
    // Only this factory receives the binding epoch, and the fake timeline keeps the recorder and
    // that epoch together.
    factories.timelineHost = [&recorder](Session&, quint64 epoch) {
        return std::unique_ptr<TimelineSurface>(new FakeTimelineHost(recorder, epoch));
    };
    factories.previewHost
        = [&recorder](Session&) { return std::unique_ptr<PreviewSurface>(new FakePreviewHost(recorder)); };
    factories.latencySandbox
        = [&recorder](Session&) { return std::unique_ptr<LatencyEngine>(new FakeLatencySandbox(recorder)); };
    return factories;
}

// Sessions are locals of the test bodies, so they are gone before these members are destroyed. The
// services are declared before the recorder and therefore outlive it, which keeps the recorder's
// pointer to them valid.
struct SessionFixture : ::testing::Test {
    ApplicationServices services;
    HostRecorder recorder;

    void SetUp() override
    {
        // Must be set before a Session is built, because the recorder names the filled slots of
        // these services in its events.
        recorder.services = &services;
        // An empty document keeps values saved by one test out of the next. If the write fails,
        // the fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    }
};

} // namespace

// An event reads as an action followed by the slots filled at that moment. For example, "build
// validation [export]" says that the export slot was already published when the validation host
// was built, while media and document, though built, were not.
TEST_F(SessionFixture, PortsArePublishedRightAfterTheirOwnersAndWithdrawnBeforeAnyHostGoes)
{
    // Stands in for the export page: it returns no port but fills exportSessionObject, which is
    // enough to follow that slot. The object belongs to the parent passed in.
    services.exportPageFactory = [this](QObject* parent) -> ExportPagePort* {
        // Recorded before the slot is filled, so this event lists the ten published names without
        // exportPage; the "constructed" event then shows it as the eleventh.
        recorder.record(QStringLiteral("export page"));
        services.exportSessionObject = new QObject(parent);
        return nullptr;
    };
    auto session = std::make_unique<Session>(services, recordingFactories(recorder));
    recorder.record(QStringLiteral("constructed"));
    // Destroying the session here, before the comparison, brings the delete events into the list.
    session.reset();

    const QString published
        = QStringLiteral("export,router,media,latency,timeline,preview,control,authority,preferences,document");
    // The whole list is compared, so an extra, missing or moved event fails. The empty brackets on
    // the first delete prove that the slots were cleared before any host went. Hosts go in reverse
    // order of building, except the document host, which is built first but deleted fourth, ahead
    // of validation.
    EXPECT_EQ(recorder.events,
        (QStringList {
            QStringLiteral("build document []"),
            QStringLiteral("build media []"),
            QStringLiteral("build export []"),
            QStringLiteral("build validation [export]"),
            QStringLiteral("build timeline [export]"),
            QStringLiteral("build previewHost [export]"),
            QStringLiteral("build latency [export,control,authority]"),
            QStringLiteral("export page [") + published + u']',
            QStringLiteral("constructed [") + published + QStringLiteral(",exportPage]"),
            QStringLiteral("delete latency []"),
            QStringLiteral("delete previewHost []"),
            QStringLiteral("delete timeline []"),
            QStringLiteral("delete document []"),
            QStringLiteral("delete validation []"),
            QStringLiteral("delete export []"),
            QStringLiteral("delete media []"),
        }))
        << recorder.events.join(u'\n').toStdString();
}

TEST_F(SessionFixture, AViewModelHoldingASlotSeesItEmptyBeforeAndAfterTheSession)
{
    // What a view model keeps: a reference to the slot, read at each use.
    PreferencesStore* const& preferences = services.preferencesStore;
    // The references are bound while the slots are still null. Copied pointers would stay null
    // during the session and miss what it publishes.
    DocumentBridge* const& documents = services.documentBridge;
    EXPECT_EQ(preferences, nullptr);
    {
        Session session(services);
        ASSERT_NE(preferences, nullptr);
        // The store limits the size: 40 is asked for and 28 is read back.
        preferences->setEditorTextFontSize(40, false);
        EXPECT_EQ(preferences->editorTextFontSize(), 28);
        EXPECT_EQ(documents, nullptr) << "no document host is built without its subsystem";
        EXPECT_NE(services.previewSurface, nullptr) << "the preview and timeline hosts are always built";
        EXPECT_NE(services.timelineSurface, nullptr);
        EXPECT_NE(services.playbackControl, nullptr) << "the playback coordinator is always built";
        EXPECT_NE(services.playbackStateAuthority, nullptr);
    }
    EXPECT_EQ(preferences, nullptr);
    // The cast to const void* gives pointers of unrelated classes one type, so that a single loop
    // can check them. The preferences slot is checked through its reference above.
    for (const void* slot :
        { static_cast<const void*>(services.exportEngine), static_cast<const void*>(services.editorPageRouter),
            static_cast<const void*>(services.mediaToolsEngine), static_cast<const void*>(services.latencyEngine),
            static_cast<const void*>(services.timelineSurface), static_cast<const void*>(services.previewSurface),
            static_cast<const void*>(services.documentBridge), static_cast<const void*>(services.exportSessionObject),
            static_cast<const void*>(services.playbackControl),
            static_cast<const void*>(services.playbackStateAuthority) })
        EXPECT_EQ(slot, nullptr);
}

// The epochs count across service objects: the second session uses other services and still gets
// the next number. Only a lower bound is checked for the first, since sessions of earlier tests in
// the same process may have drawn numbers too.
TEST_F(SessionFixture, EverySessionDrawsItsOwnBindingEpoch)
{
    Session first(services, recordingFactories(recorder));
    const quint64 firstEpoch = first.bindingEpoch();
    EXPECT_GE(firstEpoch, 1u);
    // Both sessions are alive at once, so the second needs slots of its own to fill.
    ApplicationServices otherServices;
    Session second(otherServices);
    EXPECT_EQ(second.bindingEpoch(), firstEpoch + 1);
}

TEST_F(SessionFixture, WorkspaceChangesReachTheDocumentHostFirst)
{
    Session session(services, recordingFactories(recorder));
    auto* document = dynamic_cast<FakeDocumentHost*>(services.documentBridge);
    ASSERT_NE(document, nullptr);
    // One object serves both slots. The cast converts to the EditorPageRouter base, whose address
    // inside the object may differ from that of the DocumentBridge base.
    EXPECT_EQ(static_cast<EditorPageRouter*>(document), services.editorPageRouter);
    // Counted from here because building the session may already have synced the document host.
    const int before = document->syncs;
    // No event loop runs between the signal and the checks, so both the host and the playback
    // binding must be updated during the emit itself.
    emit services.workspace.changed(42);
    EXPECT_EQ(document->syncs, before + 1);
    EXPECT_EQ(session.playbackCoordinator()->binding().revision, 42u);
}

// The worker's token is 0 while idle, so comparing tokens alone would let a request for 0 match.
// The pairs of running and requested token are 0 and 0, 7 and 8, 7 and 7, then 0 and 0; only the
// third raises the count.
TEST_F(SessionFixture, OnlyTheExportsOwnNonZeroTokenCancelsTheExportWorker)
{
    Session session(services, recordingFactories(recorder));
    emit services.jobProgress.cancellationRequested(0);
    EXPECT_EQ(recorder.cancelledExports, 0) << "token 0 while no export runs";
    // Set by hand, since the fake export host starts no worker that would draw a token.
    session.runtimeContext().exportWorker.progressToken = 7;
    emit services.jobProgress.cancellationRequested(8);
    EXPECT_EQ(recorder.cancelledExports, 0);
    emit services.jobProgress.cancellationRequested(7);
    EXPECT_EQ(recorder.cancelledExports, 1);
    session.runtimeContext().exportWorker.progressToken = 0;
    emit services.jobProgress.cancellationRequested(0);
    EXPECT_EQ(recorder.cancelledExports, 1);
}

TEST_F(SessionFixture, SessionSignalsAreRelayedThroughTheShellExceptValidation)
{
    Session session(services);
    QSignalSpy preferences(&services.shell, &ShellNotifications::preferencesRequested);
    QSignalSpy cover(&services.shell, &ShellNotifications::coverExportRequested);
    QSignalSpy running(&services.shell, &ShellNotifications::videoExportWorkerRunningChanged);
    QSignalSpy renderSettings(&services.shell, &ShellNotifications::previewRenderSettingsChanged);
    emit session.preferencesRequested();
    emit session.coverExportRequested(4);
    emit session.videoExportWorkerRunningChanged(true);
    // Emitted with the others to show that a validation change does not surface as a change of
    // render settings.
    emit session.documentValidationChanged();
    EXPECT_EQ(preferences.count(), 1);
    // The count is asserted before at(0) is read, because indexing an empty spy is out of range.
    // The second at(0) picks the first signal argument.
    ASSERT_EQ(cover.count(), 1);
    EXPECT_EQ(cover.at(0).at(0).toInt(), 4);
    ASSERT_EQ(running.count(), 1);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_EQ(renderSettings.count(), 0);
}

TEST_F(SessionFixture, RenderSettingChangesPersistAndNotifyOnlyWhenStored)
{
    Session session(services);
    QSignalSpy changed(&services.shell, &ShellNotifications::previewRenderSettingsChanged);
    session.applyPreviewRenderSetting(QStringLiteral("scaleMode"), 0); // unchanged: ends early
    EXPECT_EQ(changed.count(), 0);
    // 3.13 lies 0.12 below 3.25 and 0.13 above 3.0, so the nearest quarter is 3.25. That value is
    // both stored and reported back, not the one passed in.
    session.applyPreviewRenderSetting(QStringLiteral("tapFlowSpeed"), 3.13);
    EXPECT_EQ(changed.count(), 1);
    // A missing key yields an empty object at each level, so an unsaved setting shows up as 0.0 in
    // the comparison below. The setting is named tapFlowSpeed in the call and tap_flow_speed in
    // the document.
    const QJsonObject preview
        = app_preferences::readPreferencesDocument().value(u"app").toObject().value(u"preview").toObject();
    EXPECT_DOUBLE_EQ(preview.value(u"tap_flow_speed").toDouble(), 3.25);
    EXPECT_DOUBLE_EQ(session.previewRenderSettings().value(QStringLiteral("tapFlowSpeed")).toDouble(), 3.25);
}

TEST_F(SessionFixture, AudioLevelsChangedWithoutAChartGoIntoTheNextChartWithoutLevels)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    const QString plainChart = folders.filePath(QStringLiteral("a/maidata.txt"));
    const QString ownChart = folders.filePath(QStringLiteral("b/maidata.txt"));
    // Only folder a is made here; it holds no stored levels. Folder b gets its levels from
    // writeChartFolderPreferences below. Neither maidata.txt is written, as the levels are kept
    // per folder.
    QDir().mkpath(QFileInfo(plainChart).absolutePath());
    // Only the two track levels differ from the defaults, so 0.2 identifies this chart's levels
    // after loading.
    PreviewAudioSettings own;
    own.track_volume = 0.2;
    own.track_restore_volume = 0.2;
    ASSERT_TRUE(writeChartFolderPreferences(
        ownChart, QJsonObject { { QStringLiteral("preview_audio"), preview_audio::previewAudioSettingsToJson(own) } }));

    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    // Copied from the levels in force so that tap_volume is the only difference.
    PreviewAudioSettings changed = context.audioSettings;
    changed.tap_volume = 0.9;
    session.setPreviewAudioSettings(changed);
    // With no chart path there is no folder to save into, so the change is only marked as pending.
    EXPECT_TRUE(context.chartAudioSavePending);

    context.chartFilePath = ownChart;
    // Chart b has stored levels, so they replace the pending ones: tap_volume falls from 0.9 back
    // to 0.3 and nothing is carried on to a later chart.
    session.loadChartAudioSettings();
    EXPECT_DOUBLE_EQ(context.audioSettings.track_volume, 0.2) << "a chart keeps its own levels";
    EXPECT_DOUBLE_EQ(context.audioSettings.tap_volume, 0.3);
    EXPECT_FALSE(context.chartAudioSavePending) << "the pending change is dropped";

    // Another pending change, then a chart without levels of its own takes it.
    session.runtimeContext().chartFilePath.clear();
    // Loading chart b replaced the levels in force, so the same struct counts as a change again.
    session.setPreviewAudioSettings(changed);
    context.chartFilePath = plainChart;
    // Folder a has no preview_audio, so the pending 0.9 stays in force and is also written into
    // that folder.
    session.loadChartAudioSettings();
    EXPECT_DOUBLE_EQ(context.audioSettings.tap_volume, 0.9);
    const QJsonObject stored = readChartFolderPreferences(plainChart).value(u"preview_audio").toObject();
    EXPECT_DOUBLE_EQ(stored.value(u"tap_volume").toDouble(), 0.9);
}

TEST_F(SessionFixture, OnlyATailCheerChangeReachesTheSettingsDocument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    context.chartFilePath = folder.filePath(QStringLiteral("maidata.txt"));
    // Replaces whatever the session saved while it was being built, so that what is found in the
    // document below comes from the calls that follow.
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject { { QStringLiteral("marker"), 1 } }));

    PreviewAudioSettings levels = context.audioSettings;
    levels.slide_volume = 0.6;
    session.setPreviewAudioSettings(levels);
    EXPECT_FALSE(app_preferences::readPreferencesDocument()
                     .value(u"app")
                     .toObject()
                     .value(u"preview")
                     .toObject()
                     .contains(u"audio"))
        << "a volume alone stays in the chart";
    EXPECT_DOUBLE_EQ(readChartFolderPreferences(context.chartFilePath)
                         .value(u"preview_audio")
                         .toObject()
                         .value(u"slide_volume")
                         .toDouble(),
        0.6);

    // The struct still carries slide_volume 0.6, so the flag is the only new difference. It is
    // stored directly under preview, outside any "audio" object.
    levels.break_slide_tail_cheer_muted = true;
    session.setPreviewAudioSettings(levels);
    EXPECT_TRUE(app_preferences::readPreferencesDocument()
                    .value(u"app")
                    .toObject()
                    .value(u"preview")
                    .toObject()
                    .value(u"break_slide_tail_cheer_muted")
                    .toBool());

    // Restoring the default keeps the tail-cheer choice in force.
    session.restoreDefaultAudioSettings();
    EXPECT_TRUE(context.audioSettings.break_slide_tail_cheer_muted);
    EXPECT_DOUBLE_EQ(context.audioSettings.slide_volume, 0.3);
}

TEST_F(SessionFixture, LastOpenDirectoryTakesTheFoldersOfExistingPaths)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("maidata.txt"));
    // The file has to exist, as the test is about existing paths; its folder is what gets
    // remembered.
    test::writeFileBytes(file, "&title=x\n");
    Session session(services);
    session.setLastOpenDirectory(file);
    EXPECT_EQ(session.runtimeContext().lastOpenDirectory, QDir::cleanPath(folder.path()));
    // Neither the file nor its folder exists, so the earlier directory must stay, both in the
    // context and in the document.
    session.setLastOpenDirectory(folder.filePath(QStringLiteral("gone/else/maidata.txt")));
    EXPECT_EQ(session.runtimeContext().lastOpenDirectory, QDir::cleanPath(folder.path()));
    EXPECT_EQ(app_preferences::readPreferencesDocument().value(u"app").toObject().value(u"last_open_dir").toString(),
        QDir::cleanPath(folder.path()));
}

TEST_F(SessionFixture, OnlyTheLatestWarmUpIsApplied)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    test::writeFileBytes(chart, "&title=x\n");
    test::writeFileBytes(folder.filePath(QStringLiteral("bg.png")), "png");

    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    // The session starts a warm-up without being asked, and it has to land before the test starts
    // its own. The check for at least 1 is needed because two counters still at 0 would also be
    // equal.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return context.warmedGeneration == context.warmupGeneration && context.warmupGeneration >= 1; }, 5000));

    context.chartFilePath = chart;
    // Two requests in a row leave the first one outdated while it may still be running.
    session.scheduleDataWarmup();
    session.scheduleDataWarmup();
    const quint64 latest = context.warmupGeneration;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (context.warmedGeneration) == (latest); }, 5000));
    // Gives a late result of the outdated request time to arrive and, if it were wrongly applied,
    // to change the counter.
    QTest::qWait(20);
    EXPECT_EQ(context.warmedGeneration, latest) << "an older generation never lands after the newer one";
    EXPECT_EQ(context.warmedChartPath, chart);
    // The stage binding can follow the warmed data later, so it is awaited on its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (context.stageChartPath) == (chart); }, 5000));
    EXPECT_TRUE(context.stageMediaReapplyPending) << "kept until the stage can take it";
}

TEST_F(SessionFixture, AMediaFileReplacedDuringItsWarmUpVoidsTheResult)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return context.warmedGeneration == context.warmupGeneration && context.warmupGeneration >= 1; }, 5000));
    // Empties the stage binding left by the first warm-up, so that a path found at the end could
    // only come from the second.
    session.clearStageMedia();

    context.chartFilePath = folder.filePath(QStringLiteral("maidata.txt"));
    session.scheduleDataWarmup();
    // Must follow the scheduling without an event loop turn in between, so that the result is
    // still outstanding when the file is released.
    session.releaseStageMediaForFileReplace();
    // The current warmupGeneration is read at each poll, so the wait also holds if the release
    // raised it. The generation counts as finished, yet its chart path must not reach the stage.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (context.warmedGeneration) == (context.warmupGeneration); }, 5000));
    QTest::qWait(20);
    EXPECT_TRUE(context.stageChartPath.isEmpty());
}

TEST_F(SessionFixture, BindingsMadeBeforeTheShellIsReadyAreKept)
{
    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    EXPECT_TRUE(context.stageMediaDeferred);
    // The negative start of -3.0 is kept as 0.0, because a paused position cannot lie before the
    // start of the media.
    session.syncChartPath(QStringLiteral("/c/maidata.txt"), QString(), QStringLiteral("pv.mp4"), -3.0);
    EXPECT_EQ(context.stageChartPath, QStringLiteral("/c/maidata.txt"));
    EXPECT_EQ(context.stageMediaOverride, QStringLiteral("pv.mp4"));
    EXPECT_DOUBLE_EQ(context.stagePausedSecond, 0.0);
    EXPECT_TRUE(context.stageMediaReapplyPending);

    // Called twice to show that a repeat leaves the queued reapply as it is. The work itself runs
    // from the event loop, so stageMediaDeferred clears only during the wait below.
    session.markStageMediaReady();
    session.markStageMediaReady();
    EXPECT_TRUE(context.stageMediaReapplyQueued);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!context.stageMediaDeferred); }, 5000));
    EXPECT_FALSE(context.stageMediaReapplyQueued);
    EXPECT_TRUE(context.stageMediaReapplyPending) << "no stage media host has taken it yet";
}

TEST_F(SessionFixture, TrackOverrideMustNameAnExistingFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString track = folder.filePath(QStringLiteral("track.ogg"));
    test::writeFileBytes(track, "ogg");
    Session session(services);
    session.runtimeContext().chartFilePath = folder.filePath(QStringLiteral("maidata.txt"));
    // The environment holds bytes, hence encodeName. This name points to no file, so the track.ogg
    // beside the chart is used instead.
    qputenv("VORLANE_TRACK_PATH", QFile::encodeName(folder.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_EQ(session.resolvedTrackPath(), track);
    qputenv("VORLANE_TRACK_PATH", QFile::encodeName(track));
    EXPECT_EQ(session.resolvedTrackPath(), track);
    // The environment belongs to the whole process, so the variable must not stay behind for later
    // tests. The checks above are EXPECT, not ASSERT, so this line is reached even if they fail.
    qunsetenv("VORLANE_TRACK_PATH");
}

TEST_F(SessionFixture, ChartSettingsFollowTheCurrentChart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    context.chartFilePath = folder.filePath(QStringLiteral("maidata.txt"));
    context.lastOpenedDifficulty = 4;
    session.saveChartSettings();
    // Cleared in memory so that the 4 read back can only come from the chart's stored settings.
    context.lastOpenedDifficulty = 0;
    session.loadLastOpenedDifficulty();
    EXPECT_EQ(context.lastOpenedDifficulty, 4);
}

TEST_F(SessionFixture, ShuttingThePreviewDownFirstKeepsTeardownSafe)
{
    auto session = std::make_unique<Session>(services, recordingFactories(recorder));
    // Withdraws the media slot early while the preferences stay published. The destructor must
    // then cope with a preview that is already down and still empty the remaining slots.
    session->shutdownPreviewRuntime();
    EXPECT_EQ(services.mediaToolsEngine, nullptr);
    EXPECT_NE(services.preferencesStore, nullptr);
    session.reset();
    EXPECT_EQ(services.preferencesStore, nullptr);
}

TEST_F(SessionFixture, StartupMarkersNameTheWelcomePageInTheirOrder)
{
    // Switched on before construction, because the markers are written by the constructor.
    logging::LogSwitches::startupTiming.store(true);
    {
        Session session(services);
    }
    logging::LogSwitches::startupTiming.store(false);
    // The log is written asynchronously, so the file may lack the last markers until it is
    // flushed.
    ASSERT_TRUE(logging::flushAsyncLog(2000));
    const QString log = QString::fromUtf8(test::readFileBytes(logging::channelLogPath(logging::LogChannel::Startup)));
    const QStringList expected = {
        QStringLiteral("runtime/configure_runtime_debug_output"),
        QStringLiteral("runtime/sections_ready"),
        QStringLiteral("runtime/preview_warmup_pool_ready"),
        QStringLiteral("runtime/runtime_pages_ready"),
        QStringLiteral("runtime/timeline_ready"),
        QStringLiteral("runtime/timers_ready"),
        QStringLiteral("runtime/portable_state_loaded"),
        QStringLiteral("runtime/initial_welcome_page_applied"),
        QStringLiteral("runtime/initial_welcome_page_ready"),
        QStringLiteral("runtime/preview_subsystem_warmup_scheduled"),
        QStringLiteral("runtime/constructor_done"),
    };
    // The file can hold markers of earlier sessions, so the search starts at the last occurrence
    // of the first marker.
    qsizetype from = log.lastIndexOf(QStringLiteral("stage=runtime/configure_runtime_debug_output"));
    ASSERT_GE(from, 0) << log.toStdString();
    for (const QString& stage : expected) {
        // Each search begins where the previous marker was found, which enforces the order. The
        // trailing " elapsed_ms=" stops a stage name from matching a longer one. The first stage
        // is found exactly at the start, so equality is allowed, and a missing stage gives -1 and
        // fails.
        const qsizetype at = log.indexOf(QStringLiteral("stage=") + stage + QStringLiteral(" elapsed_ms="), from);
        ASSERT_GE(at, from) << stage.toStdString();
        from = at;
    }
}

TEST_F(SessionFixture, HoldKeyFlipsThePausedPresentationButNotWhilePlaying)
{
    Session session(services);
    RuntimeContext& context = session.runtimeContext();
    EXPECT_FALSE(stageMediaVisible(context)) << "labelled judge line while paused hides the media";
    session.setPreviewPauseDisplayHold(true);
    EXPECT_TRUE(context.previewHoldKeyDown);
    EXPECT_TRUE(stageMediaVisible(context));
    // The key is released first, so that the press made while playing is a new one.
    session.setPreviewPauseDisplayHold(false);

    session.setClockPlaying(true);
    session.setPreviewPauseDisplayHold(true);
    EXPECT_FALSE(context.previewHoldKeyDown) << "a press is ignored while playing";
    // The transport state reads 2 while playing and 1 once playback is stopped.
    EXPECT_EQ(context.clock.transportState, 2);
    session.setClockPlaying(false);
    EXPECT_EQ(context.clock.transportState, 1);

    // The touch-pad hold needs the editor to offer touch-pad authoring.
    emit services.editorSync.touchPadControlHoldChanged(true);
    // Compared with the editor's own answer, so the check holds whether or not touch-pad authoring
    // is offered.
    EXPECT_EQ(context.touchPadHoldActive, services.editorSync.touchPadAuthoringAvailable());
    EXPECT_EQ(Session::parseOutlineVariant(Session::outlineVariantName(3)), 3);
    EXPECT_EQ(session.storedSkinName(), QStringLiteral("skinSD"));
}

TEST_F(SessionFixture, ASkinChangeAnnouncesTheDirectoryAndIsSaved)
{
    Session session(services);
    QSignalSpy directory(&services.shell, &ShellNotifications::previewSkinDirectoryChanged);
    // The preferences are empty, so the skin in force is skinSD and this is a real change. It is
    // saved at once, with no call to persistSettings.
    ASSERT_TRUE(services.previewAppearance.setSkin(QStringLiteral("skinDX")));
    EXPECT_EQ(directory.count(), 1);
    EXPECT_EQ(app_preferences::readPreferencesDocument()
                  .value(u"app")
                  .toObject()
                  .value(u"preview")
                  .toObject()
                  .value(u"skin_variant")
                  .toString(),
        QStringLiteral("skinDX"));
}

TEST_F(SessionFixture, TheStoredPlaybackRateSurvivesASave)
{
    // Written before the session is built, because the rate is read during construction.
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject { { QStringLiteral("app"),
        QJsonObject {
            { QStringLiteral("preview"), QJsonObject { { QStringLiteral("preview_playback_rate"), 0.75 } } } } } }));
    Session session(services);
    EXPECT_DOUBLE_EQ(session.runtimeContext().clock.rate, 0.75);
    // A save that wrote a default rate in place of the loaded one would lose the 0.75 here.
    session.persistSettings();
    EXPECT_DOUBLE_EQ(app_preferences::readPreferencesDocument()
                         .value(u"app")
                         .toObject()
                         .value(u"preview")
                         .toObject()
                         .value(u"preview_playback_rate")
                         .toDouble(),
        0.75);
}

TEST_F(SessionFixture, RootWindowGeometryIsKeptInStateAndAsProperty)
{
    Session session(services, recordingFactories(recorder));
    // An invalid QVariant means the property has never been set, which differs from an empty
    // rectangle.
    EXPECT_FALSE(session.property("vorlane.quick_root_window_frame_geometry").isValid());
    const QRect frame(40, 30, 1600, 900);
    session.setRootWindowFrameGeometry(frame);
    EXPECT_EQ(session.runtimeContext().rootWindowFrameGeometry, frame);
    EXPECT_EQ(session.property("vorlane.quick_root_window_frame_geometry").toRect(), frame);
}
