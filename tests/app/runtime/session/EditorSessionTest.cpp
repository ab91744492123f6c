/*
 * Starts, runs and closes complete editor sessions against stored preferences and a chart on disk.
 * The fixture stores the chart as the last open file, so makeEditorSession reopens it during
 * construction; a test that wants the welcome page empties the preferences first. From there the
 * tests look at what start-up applies, what waits for the event loop or for an explicit call, and
 * in which order closing cleans up. Log switches and session markers are process-wide, so the
 * tests that turn them on also turn them off again.
 */
#include "RecordingHosts.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/document/AutosaveFiles.h"
#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "common/CrashRecovery.h"
#include "common/Logging.h"
#include "common/SessionMarkers.h"
#include "common/StartupBeacon.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/stage_media/PreviewStageMediaHost.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// Kept as raw bytes because two tests compare the file on disk with it to show that the chart was
// not saved. It holds the playable difficulties 4 and 5 with different notes.
const QByteArray kChart = "&title=Song\n&des=Maker\n&first=0\n&wholebpm=120\n"
                          "&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n&lv_5=12\n&inote_5=(120){4}5,6,7,8,\nE\n";

// Returns this process's lines that contain the tag, in the order of the log file. Logging is
// asynchronous, so the queue is flushed first, waiting up to 5 s; without that the newest lines
// could be absent.
QStringList ownLogLines(logging::LogChannel channel, const QString& tag)
{
    logging::flushAsyncLog(5000);
    // The spaces around the number matter: the search for process 12 must not accept a line of
    // process 123. The filter is needed because the log file can also hold lines of other
    // processes.
    const QString ownPid = u" pid=%1 "_s.arg(QCoreApplication::applicationPid());
    QStringList lines;
    for (const QByteArray& line : test::readFileBytes(logging::channelLogPath(channel)).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.contains(tag) && text.contains(ownPid))
            lines << text;
    }
    return lines;
}

class EditorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = QDir::cleanPath(dir.filePath(u"song/maidata.txt"_s));
        // The song folder does not exist in the new temporary directory, so it is made before the
        // chart is written into it.
        QDir().mkpath(QFileInfo(chart).absolutePath());
        test::writeFileBytes(chart, kChart);
        QJsonObject app;
        // This entry is what makes each session of this fixture reopen the chart, unless the test
        // replaces the preferences.
        app.insert(u"last_open_file"_s, chart);
        QJsonObject preferences;
        preferences.insert(u"app"_s, app);
        ASSERT_TRUE(app_preferences::writePreferencesDocument(preferences));
        crash_recovery::install();
    }

    // Reads the value back from the stored document and not from a session, so it tells whether a
    // setting was really saved. A missing key or a value that is no string gives an empty string.
    static QString storedAppValue(const QString& key)
    {
        return app_preferences::readPreferencesDocument().value(u"app").toObject().value(key).toString();
    }

    QTemporaryDir dir;
    QString chart;
};

// The first session edits the chart and ends as if the process had crashed; the second must reopen
// the chart from disk, offer the backup once, and restore it only after the user agrees. The
// start-up log is checked at the end.
TEST_F(EditorSessionTest, StartUpReopensTheLastChartAndOffersItsBackupOnceAfterACrash)
{
    logging::LogSwitches::startupTiming.store(true);
    const QString edited = u"(120){4}1,1,1,1,\nE"_s;
    QString editedText;
    {
        // The inner scope destroys the first session and its services, so the second start can
        // learn of the edit only through files.
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services);
        EXPECT_EQ(services.workspace.state().filePath, chart);
        EXPECT_EQ(session->runtimeContext().chartFilePath, chart);
        ASSERT_TRUE(services.workspace.setSelectedChartText(edited).applied);
        editedText = services.workspace.state().renderedText;
        // Leaving writes the autosave copy (no prompt is installed, so the document stays).
        services.documentBridge->requestLeaveDocument([](bool) {});
        ASSERT_TRUE(QFileInfo::exists(autosaveLatestFile(autosaveDirectoryFor(chart))));
        // The process dies: only the crash handler runs.
        crash_recovery::writeActiveSnapshot();
        ASSERT_TRUE(QFileInfo::exists(crash_recovery::recoveryFilePathForChart(chart)));
    }
    // The disk content is captured between the two sessions. Neither the edit, the autosave nor
    // the crash snapshot may have touched the chart file itself.
    const QByteArray onDisk = test::readFileBytes(chart);
    EXPECT_EQ(onDisk, kChart);

    ApplicationServices services;
    // The spy is connected before the session exists, so an offer sent too early, during
    // construction, would be counted as well.
    QSignalSpy offers(&services.uiRequests, &UiRequestService::noticeRequested);
    const std::unique_ptr<Session> session = makeEditorSession(services);
    logging::LogSwitches::startupTiming.store(false);
    EXPECT_EQ(services.workspace.state().filePath, chart) << "reopened during construction";
    EXPECT_FALSE(services.workspace.state().renderedText.contains(edited)) << "nothing restored unasked";
    EXPECT_EQ(offers.count(), 0) << "the offer waits for the event loop";

    ASSERT_TRUE(QTest::qWaitFor([&] { return (offers.count()) == (1); }, 2000));
    const QVariantMap offer = offers.first().at(1).toMap();
    EXPECT_TRUE(offer.value(u"confirmation"_s).toBool());
    EXPECT_TRUE(offer.value(u"text"_s).toString().contains(u"abnormal_exit"_s));
    // The first signal argument identifies the request and the second describes it. The answer has
    // to carry that identifier to reach the offer it belongs to.
    services.uiRequests.submitNoticeResult(offers.first().at(0).toString(), true);
    EXPECT_EQ(services.workspace.state().renderedText, editedText);
    // The restored text differs from the file, so the document counts as modified until the user
    // saves it.
    EXPECT_TRUE(services.workspace.state().dirty);
    EXPECT_TRUE(session->runtimeContext().chartModified);
    EXPECT_EQ(test::readFileBytes(chart), onDisk) << "the disk waits for the user's save";
    // Gives a repeated offer time to appear. The expected total of two is the offer itself plus
    // the notice that follows the restoration.
    QTest::qWait(50);
    EXPECT_EQ(offers.count(), 2) << "one offer, then the restored notice";

    // Stage two's markers in their order, the reopening named as such.
    const QStringList lines = ownLogLines(logging::LogChannel::Startup, u"stage=runtime/"_s);
    const QStringList expected = { u"timers_ready"_s, u"portable_state_loaded"_s,
        u"initial_last_session_document_applied"_s, u"initial_document_loaded"_s };
    // Both sessions ran in this process and wrote the same markers. Searching backwards finds the
    // start of the latest run, so markers of the first session cannot satisfy the order check.
    qsizetype from = -1;
    for (qsizetype i = lines.size() - 1; i >= 0 && from < 0; --i) {
        if (lines[i].contains(u"stage=runtime/configure_runtime_debug_output "_s))
            from = i;
    }
    ASSERT_GE(from, 0);
    // Each search goes on from where the previous marker was found, which enforces the order but
    // allows other markers in between. The trailing space in the pattern keeps a name from
    // matching a longer one that begins the same way.
    for (const QString& stage : expected) {
        qsizetype at = from;
        while (at < lines.size() && !lines[at].contains(u"stage=runtime/"_s + stage + u" "_s))
            ++at;
        ASSERT_LT(at, lines.size()) << stage.toStdString();
        from = at;
    }
}

// Stage two hands the runtime the document's own autosave timers: one set,
// and the one an edit arms is the one that writes the autosave copy.
TEST_F(EditorSessionTest, TheRuntimeHoldsTheDocumentsOnlyAutosaveTimers)
{
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    ASSERT_EQ(services.workspace.state().filePath, chart);
    const RuntimeUiContext& ui = session->runtimeUiContext();
    ASSERT_NE(ui.autosaveTimer, nullptr);
    ASSERT_NE(ui.autosaveDebounceTimer, nullptr);
    // The periodic timer fires every two minutes and the debounce timer once, two seconds after it
    // is armed.
    EXPECT_EQ(ui.autosaveTimer->interval(), 120000);
    EXPECT_FALSE(ui.autosaveTimer->isSingleShot());
    EXPECT_EQ(ui.autosaveDebounceTimer->interval(), 2000);
    EXPECT_TRUE(ui.autosaveDebounceTimer->isSingleShot());
    // findChildren searches the whole object tree under the session. The two timers above must not
    // turn up there, so any match on these intervals would be a duplicate set.
    for (const QTimer* timer : session->findChildren<QTimer*>()) {
        EXPECT_NE(timer->interval(), 120000) << "a second autosave timer nothing drives";
        EXPECT_NE(timer->interval(), 2000) << "a second autosave timer nothing drives";
    }

    const QString latest = autosaveLatestFile(autosaveDirectoryFor(chart));
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"1,1,\nE"_s).applied);
    EXPECT_TRUE(ui.autosaveDebounceTimer->isActive()) << "an edit arms the runtime's debounce timer";
    // At this point the edit has only armed the timer. The check shows that the file found below
    // was written by the timeout and not by the edit.
    EXPECT_FALSE(QFileInfo::exists(latest));
    // Emits the timer's signal by name, which runs the connected handlers at once and saves the
    // test the two-second wait.
    ASSERT_TRUE(QMetaObject::invokeMethod(ui.autosaveDebounceTimer, "timeout"));
    EXPECT_TRUE(QFileInfo::exists(latest)) << "its timeout writes the autosave copy";
}

// The counterpart of the crash test: with empty preferences there is no document to open, yet the
// document bridge and the page router must be in place for the welcome page.
TEST_F(EditorSessionTest, WithoutALastChartTheWelcomePageStaysAndNothingIsOffered)
{
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    ApplicationServices services;
    QSignalSpy offers(&services.uiRequests, &UiRequestService::noticeRequested);
    // The switch is on only while the constructor runs. The context still reports it afterwards,
    // which shows that the value was taken over and is not looked up again.
    logging::LogSwitches::runtimeDebugOutput = true;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    logging::LogSwitches::runtimeDebugOutput = false;
    EXPECT_TRUE(session->runtimeContext().runtimeDebugOutput) << "the process's switch is copied at construction";
    EXPECT_FALSE(services.workspace.state().hasDocument);
    ASSERT_NE(services.documentBridge, nullptr);
    ASSERT_NE(services.editorPageRouter, nullptr);
    // An offer would come from the event loop, so the loop has to run before a count of zero means
    // anything.
    QTest::qWait(30);
    EXPECT_EQ(offers.count(), 0);
}

// The editor's start-up leaves the stage media (and the warm-up that would make
// it) until its window is drawn; a chart opened before that still gets it.
TEST_F(EditorSessionTest, ADeferredMediaStartWaitsForItsOwnerUnlessAChartNeedsIt)
{
    // Keeps the fixture's preferences, which the first two blocks need empty, so that the last
    // part can put them back and start with a chart.
    const QJsonObject withLastChart = app_preferences::readPreferencesDocument();
    {
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services, nullptr, Session::MediaStart::Deferred);
        const RuntimeContext& context = session->runtimeContext();
        ASSERT_NE(context.previewRuntime, nullptr);
        // A deferred start makes the preview runtime but neither the media host nor the surface,
        // and the wait below also gives a posted warm-up the chance to break that.
        EXPECT_EQ(context.stageMediaHost, nullptr);
        EXPECT_EQ(context.compositeSurface, nullptr);
        QTest::qWait(50);
        EXPECT_EQ(context.stageMediaHost, nullptr) << "no warm-up made it meanwhile";

        session->startDeferredMedia();
        // The address is kept so that the second call can be shown to leave the existing host in
        // place and not build another.
        StageMediaHostPort* host = context.stageMediaHost;
        ASSERT_NE(host, nullptr);
        EXPECT_NE(context.compositeSurface, nullptr);
        session->startDeferredMedia();
        EXPECT_EQ(context.stageMediaHost, host) << "started once";
    }
    {
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services);
        EXPECT_NE(session->runtimeContext().stageMediaHost, nullptr) << "made by the constructor by default";
    }
    ASSERT_TRUE(app_preferences::writePreferencesDocument(withLastChart));
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services, nullptr, Session::MediaStart::Deferred);
    ASSERT_EQ(services.workspace.state().filePath, chart) << "reopened during construction";
    EXPECT_NE(session->runtimeContext().stageMediaHost, nullptr) << "the reopened chart needed its stage media";
    // The chart brings forward only the host it needs. The surface is still left to
    // startDeferredMedia(), so that call has work to do even when the host already exists.
    EXPECT_EQ(session->runtimeContext().compositeSurface, nullptr) << "the hidden surface waits for the start";
    session->startDeferredMedia();
    EXPECT_NE(session->runtimeContext().compositeSurface, nullptr);
}

// The stage media host made at start hides the PV when the stored preference says so.
TEST_F(EditorSessionTest, TheStageMediaHostMadeAtStartTakesTheStoredHidePvChoice)
{
    // The third case leaves the key out altogether, which must behave like a stored false. That
    // tells a missing preference from a wrong default.
    const struct {
        const char* name;
        std::optional<bool> stored;
        bool hidden;
    } cases[] = {
        { "stored true", true, true },
        { "stored false", false, false },
        { "not stored", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject ui;
        if (c.stored)
            ui.insert(u"preview_hide_pv"_s, *c.stored);
        // Replaces the whole document, including the last open file, so these sessions start
        // without a chart and the host is the one made at start.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject { { u"ui"_s, ui } }));
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services);
        auto* host = dynamic_cast<PreviewStageMediaHost*>(session->runtimeContext().stageMediaHost);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->hidePv(), c.hidden);
    }
}

// The close flow through a real session: each step sees the effects of the
// steps before it, and a refusal runs none of them.
TEST_F(EditorSessionTest, ClosingLeavesTheDocumentThenCleansUpInOrder)
{
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    crash_recovery::setSessionMarkersEnabled(true);
    // Set before the session is made, because the session copies this switch during construction
    // and the timing lines read below depend on it.
    logging::LogSwitches::runtimeDebugOutput = true;
    ApplicationServices services;
    // Declared before the session, so it is destroyed after it; the fake export host holds a
    // reference to it for as long as the session lives.
    HostRecorder recorder;
    recorder.services = &services;
    Session::HostFactories factories = editorSessionHostFactories(services);
    factories.videoExportHost = [&recorder](Session&, RuntimeUiContext&, RuntimeContext&) {
        return std::unique_ptr<ExportEngine>(new FakeVideoExportHost(recorder));
    };
    Session session(services, factories);

    services.workspace.loadDocument(QString::fromUtf8(kChart), chart, 4, ChartDocumentOrigin::LocalFile);
    ASSERT_EQ(session.runtimeContext().chartFilePath, chart);
    // The edit makes the document dirty, so that leaving it has to ask.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"1,1,\nE"_s).applied);
    crash_recovery::writeSessionMarker(chart);
    crash_recovery::writeActiveSnapshot();
    const QString recovery = crash_recovery::recoveryFilePathForChart(chart);
    const QString marker = crash_recovery::sessionMarkerPath();
    ASSERT_TRUE(QFileInfo::exists(recovery));
    ASSERT_TRUE(QFileInfo::exists(marker));
    // A setting changed without saving: the close flow saves it.
    const QString folder = QDir::cleanPath(dir.path());
    // Changed in memory only. The folder appears in the stored preferences only once the close
    // flow has saved the settings, which makes the saving visible from outside.
    session.runtimeContext().lastOpenDirectory = folder;

    QStringList seen;
    // The handler reads this by reference, so the same prompt refuses the first close and allows
    // the second.
    bool mayLeave = false;
    services.documentBridge->setLeavePromptHandler([&](std::function<void(bool)> answer) {
        seen << u"prompt autosaved=%1 recovery=%2"_s
                    .arg(QFileInfo::exists(autosaveLatestFile(autosaveDirectoryFor(chart))))
                    .arg(QFileInfo::exists(recovery));
        answer(mayLeave);
    });
    // Called when the export worker is cleared. By then the recovery file and the marker must be
    // gone and the settings stored, and the recorded flags show whether they are.
    recorder.onClearExportWorker = [&] {
        seen << u"export recovery=%1 marker=%2 saved=%3"_s.arg(QFileInfo::exists(recovery))
                    .arg(QFileInfo::exists(marker))
                    .arg(storedAppValue(u"last_open_dir"_s) == folder);
    };

    // Earlier lines with this tag are counted first, so the checks below can leave them out and
    // look only at what this close wrote.
    const qsizetype linesBefore = ownLogLines(logging::LogChannel::Runtime, u"[runtime/close_timing/window]"_s).size();
    // Starts empty so that a callback that was never called can be told from one that answered
    // false.
    std::optional<bool> mayClose;
    services.editorPageRouter->requestShellClose([&](bool ok) { mayClose = ok; });
    EXPECT_EQ(mayClose, false);
    EXPECT_EQ(seen.join(u" | ").toStdString(), "prompt autosaved=1 recovery=1");
    EXPECT_TRUE(QFileInfo::exists(recovery));
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_NE(storedAppValue(u"last_open_dir"_s), folder) << "the refused close saved no settings";
    // A refusal stops the flow before its first timed step, so no timing line may have been added.
    EXPECT_EQ(ownLogLines(logging::LogChannel::Runtime, u"[runtime/close_timing/window]"_s).size(), linesBefore);

    seen.clear();
    mayLeave = true;
    // Cleared so that the refusal's answer cannot pass for the answer to the second request.
    mayClose.reset();
    services.editorPageRouter->requestShellClose([&](bool ok) { mayClose = ok; });
    EXPECT_EQ(mayClose, true);
    // The prompt still sees the recovery file, and the export step no longer sees it or the
    // marker: leaving comes first, then the removal of the crash files and the saving, then the
    // worker.
    EXPECT_EQ(seen.join(u" | ").toStdString(), "prompt autosaved=1 recovery=1 | export recovery=0 marker=0 saved=1");
    EXPECT_EQ(test::readFileBytes(chart), kChart) << "leaving does not save the chart";
    // mid() skips the lines counted before, which leaves the three timed steps of the confirmed
    // close in their order.
    const QStringList lines
        = ownLogLines(logging::LogChannel::Runtime, u"[runtime/close_timing/window]"_s).mid(linesBefore);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(u"step=save_portable_state elapsed_ms="_s));
    EXPECT_TRUE(lines[1].contains(u"step=clear_video_export_worker_state elapsed_ms="_s));
    EXPECT_TRUE(lines[2].contains(u"step=confirm_shell_close elapsed_ms="_s));
    EXPECT_TRUE(lines[2].endsWith(u" result=confirmed"_s));
    // Both settings belong to the process and would otherwise stay on for the tests that run after
    // this one.
    crash_recovery::setSessionMarkersEnabled(false);
    logging::LogSwitches::runtimeDebugOutput = false;
}

// Key events go straight to the session's filter; the main window must hold the focus.
TEST_F(EditorSessionTest, TheSessionFiltersTheHoldKeyOfItsMainWindow)
{
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    RuntimeContext& context = session->runtimeContext();

    QQuickWindow window;
    // The filter consults this window property before it accepts the hold key; the test switches
    // it off later to block the key.
    window.setProperty("workbenchCommandsAllowed", true);
    window.show();
    window.requestActivate();
    if (!QTest::qWaitForWindowActive(&window))
        GTEST_SKIP() << "this platform gives no window the focus";
    // The platform reports a modifier key with the state before it changed.
    const auto send = [&](QEvent::Type type) {
        // A press of Alt is sent without the Alt modifier and a release with it, as the state
        // described above requires. A filter that relied on the modifiers alone would read both
        // the wrong way round.
        QKeyEvent event(type, Qt::Key_Alt, type == QEvent::KeyPress ? Qt::NoModifier : Qt::AltModifier);
        EXPECT_FALSE(session->eventFilter(&window, &event)) << "events are never swallowed";
    };

    // The same event is sent before and after attaching, so the attached window is the only
    // difference between the two results.
    send(QEvent::KeyPress);
    EXPECT_FALSE(context.previewHoldKeyDown) << "no window attached yet";

    session->attachMainWindow(&window);
    send(QEvent::KeyPress);
    EXPECT_TRUE(context.previewHoldKeyDown) << "Alt is the built-in hold key";
    send(QEvent::KeyRelease);
    EXPECT_FALSE(context.previewHoldKeyDown);

    window.setProperty("workbenchCommandsAllowed", false);
    send(QEvent::KeyPress);
    EXPECT_FALSE(context.previewHoldKeyDown) << "the shell blocks workbench commands";
    window.setProperty("workbenchCommandsAllowed", true);

    // Starts a new hold, because the deactivation below can only end one that is in progress.
    send(QEvent::KeyPress);
    // Sent to the application object and not to the window. The key release may go to another
    // program after a switch, so the hold has to end without one.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    EXPECT_FALSE(session->eventFilter(qApp, &deactivate));
    EXPECT_FALSE(context.previewHoldKeyDown) << "losing activation ends the hold";

    // The window is declared after the session and is destroyed first, so it is detached here
    // while both still exist.
    session->attachMainWindow(nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // Goes through Qt's normal delivery, which runs installed event filters, where the earlier
    // events called the filter directly. A filter still installed on the window would therefore
    // show up.
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_FALSE(context.previewHoldKeyDown) << "a detached session filters nothing";
}

// Checks two separate duties: the stage media stays deferred until the window has been shown and
// the event loop has turned, and resetting the follow state restores its initial values.
TEST_F(EditorSessionTest, ShownWindowLoadsTheDeferredStageMediaAndFollowStateResets)
{
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    RuntimeContext& context = session->runtimeContext();
    EXPECT_TRUE(context.stageMediaDeferred);
    session->markMainWindowShown();
    EXPECT_TRUE(context.stageMediaDeferred) << "the load runs on the next turn of the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!context.stageMediaDeferred); }, 5000));

    // The fields set here all differ from the values after the reset, so one that the reset forgot
    // shows up in the comparison.
    EditorFollowState busy;
    busy.difficultyId = 4;
    busy.revision = 7;
    busy.start = 3;
    busy.end = 9;
    busy.active = true;
    busy.playbackActive = true;
    services.editorSync.setFollowState(busy);
    session->resetEditorFollowState();
    EXPECT_EQ(services.editorSync.followState(), (EditorFollowState { -1, 0, 0, 0, 0, false, false, true }));

    // The wheel-zoom gestures come from the shortcut registry's built-in bindings.
    EXPECT_EQ(session->timelineWheelZoomBindings().zoomIn, u"Ctrl+WheelUp"_s);
    EXPECT_EQ(session->timelineWheelZoomBindings().zoomOut, u"Ctrl+WheelDown"_s);
}

// A render setting changed on a settings page reaches the preview at once,
// not at the next start: the paused stage draws what the page says.
TEST_F(EditorSessionTest, ARenderSettingReachesThePreviewAtOnce)
{
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    auto* preview = dynamic_cast<PreviewRuntime*>(session->runtimeContext().previewRuntime);
    ASSERT_NE(preview, nullptr);
    // The setting must be on at the beginning, or switching it off below would prove nothing.
    ASSERT_TRUE(preview->frameState()->showTimestamp);

    session->applyPreviewRenderSetting(u"showTimestamp"_s, false);
    EXPECT_FALSE(preview->frameState()->showTimestamp);
    session->applyPreviewRenderSetting(u"layoutSquareScale"_s, 70);
    // Settings pages work in percent and the frame state in fractions: 70 becomes 0.7, and the 35
    // below becomes 0.35.
    EXPECT_DOUBLE_EQ(preview->frameState()->layoutSquareScale, 0.7);
    session->applyPreviewRenderSetting(u"brightnessInner"_s, 35);
    EXPECT_DOUBLE_EQ(preview->frameState()->brightnessInner, 0.35);
    session->applyPreviewRenderSetting(u"tapFlowSpeed"_s, 3.13);
    // The speed is kept in quarter steps: 3.13 is 12.52 quarters, which becomes 13 quarters, or
    // 3.25.
    EXPECT_DOUBLE_EQ(preview->frameState()->tapFlowSpeed, 3.25);
    session->applyPreviewRenderSetting(u"showDebugInfo"_s, true);
    EXPECT_TRUE(preview->frameState()->showDebugInfo);
    session->applyPreviewRenderSetting(u"centerDisplay"_s, 2);
    EXPECT_EQ(preview->frameState()->centerDisplayMode, 2);
    // Switched on again to show that the setting works in both directions, without a restart in
    // between.
    session->applyPreviewRenderSetting(u"showTimestamp"_s, true);
    EXPECT_TRUE(preview->frameState()->showTimestamp);
    // A review overlay goes through the analysis options to the preview as well.
    ASSERT_FALSE(preview->frameState()->validationOverlayOptions.chartReviewTapJudgeOverlay);
    session->applyPreviewRenderSetting(u"judgeEffectTap"_s, true);
    EXPECT_TRUE(preview->frameState()->validationOverlayOptions.chartReviewTapJudgeOverlay);
}

// The stored frame-rate modes, playback rate and analysis options are in force
// right after the start, not only after their next change.
TEST_F(EditorSessionTest, StoredPacingRateAndAnalysisOptionsApplyAtStart)
{
    // Changes the stored document in place, so whatever else it holds stays. Only the last open
    // file is removed, and the preview group is replaced as a whole.
    ASSERT_TRUE(app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject app = document.value(u"app"_s).toObject();
        app.remove(u"last_open_file"_s); // the welcome page: no chart brings the options along
        app.insert(u"preview"_s,
            QJsonObject { { u"timeline_frame_rate_mode"_s, u"30"_s }, { u"canvas_frame_rate_mode"_s, u"30"_s },
                { u"preview_playback_rate"_s, 0.75 }, { u"muri_hand_radius_px"_s, 45 },
                { u"static_tap_on_slide_threshold_ms"_s, 240 }, { u"wifi_need_c"_s, true } });
        document.insert(u"app"_s, app);
    }));
    // Logging is set up before the session starts, since the test reads the start-up beacon
    // afterwards to see which playback rate was applied.
    logging::initEarlyLogging("test");
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);

    QTimer* frameTimer = session->runtimeUiContext().frameTimer;
    ASSERT_NE(frameTimer, nullptr);
    // 1000 ms / 30 frames is 33.3 ms, and the timer's interval holds whole milliseconds, hence 33.
    EXPECT_EQ(frameTimer->interval(), 33) << "the timeline is paced at 30 frames per second";
    auto* preview = dynamic_cast<PreviewRuntime*>(session->runtimeContext().previewRuntime);
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview->frameState()->pacingTargetFps, 30.0, 1e-6) << "and the stage";

    // The stored 45 reaches the service unchanged, and the stored 240 ms arrive as 0.24 s. No
    // chart is open, so only the start itself can have applied them.
    EXPECT_EQ(services.analysis.options().handRadiusPx, 45);
    EXPECT_TRUE(services.analysis.options().wifiNeedC);
    EXPECT_DOUBLE_EQ(services.analysis.tolerance(), 0.24);

    // The beacon is read before it is removed; the removal keeps it from being picked up by a
    // later test.
    const QByteArray beacon = test::readFileBytes(logging::startupBeaconPath());
    logging::removeStartupBeacons();
    // The rate is written with three decimals, so the stored 0.75 appears as 0.750.
    EXPECT_TRUE(beacon.contains("site=editor_display_apply_settings rate=0.750 ")) << beacon.constData();
}

// A chart opens again on the difficulty it showed last, whether the start
// reopens it or it is opened anew; a difficulty the caller asks for wins.
TEST_F(EditorSessionTest, AChartShowsAgainTheDifficultyItShowedLast)
{
    // The remembered difficulty lives in a settings file beside the chart, not in the application
    // preferences, so it stays when the preferences are emptied below.
    const QString remembered = QFileInfo(chart).absolutePath() + u"/.vorlane/vorlane_settings.json"_s;
    // Writes the file by hand, so the test controls the remembered value independently of what a
    // session would store.
    const auto remember = [&](int difficulty) {
        test::writeFileBytes(remembered,
            QByteArray(R"({"last_opened_difficulty": )") + QByteArray::number(difficulty)
                + R"(, "schema": "vorlane_settings_v1"})");
    };
    {
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services);
        ASSERT_EQ(services.workspace.state().filePath, chart);
        // Both 4 and 5 have notes, so this is a real choice of default. It also makes the later 4
        // meaningful, as that cannot come from the default.
        ASSERT_EQ(services.workspace.state().selectedDifficulty, 5) << "with nothing remembered, Master";
    }
    // Written after the first session is gone, so that session cannot overwrite it, and before the
    // next one reads it.
    remember(4);
    {
        ApplicationServices services;
        const std::unique_ptr<Session> session = makeEditorSession(services);
        ASSERT_EQ(services.workspace.state().filePath, chart) << "reopened during construction";
        EXPECT_EQ(services.workspace.state().selectedDifficulty, 4);
        EXPECT_EQ(session->runtimeContext().currentDifficulty, 4);
    }
    // Without a last open file the third session starts empty, so the following calls test an
    // explicit opening and not the reopening at start.
    ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    ApplicationServices services;
    const std::unique_ptr<Session> session = makeEditorSession(services);
    ASSERT_FALSE(services.workspace.state().hasDocument);
    // A difficulty of 0 means the caller has no wish, which leaves the choice to the remembered
    // value.
    ASSERT_TRUE(services.fileService.openChart(chart, ChartDocumentOrigin::LocalFile, 0).ok);
    EXPECT_EQ(services.workspace.state().selectedDifficulty, 4);
    EXPECT_EQ(session->runtimeContext().currentDifficulty, 4);
    ASSERT_TRUE(services.fileService.openChart(QFileInfo(chart).absolutePath(), ChartDocumentOrigin::LocalFile, 0).ok)
        << "the chart's folder";
    EXPECT_EQ(services.workspace.state().selectedDifficulty, 4);
    // The remembered value is 4, so only the explicit request can explain 5 here.
    ASSERT_TRUE(services.fileService.openChart(chart, ChartDocumentOrigin::LocalFile, 5).ok);
    EXPECT_EQ(services.workspace.state().selectedDifficulty, 5) << "the caller's wish wins";
}

} // namespace
