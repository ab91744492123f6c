/*
 * Runs a real Session over charts in a temporary folder and checks that the workspace, the page
 * router, the document and validation hosts and the playback coordinator stay in step. The fixture
 * writes the files, build() makes the session on top of the shared ApplicationServices, and open()
 * loads a chart into the workspace, from where the change travels to the session. The tests then
 * edit text, switch pages or seek, and read the outcome from the RuntimeContext, the timeline
 * bridge or the preview frame state. Parses and analyses finish through the event loop, so a check
 * placed before any wait sees the immediate effect, and a check after qWaitFor sees the settled
 * one.
 */
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "preview/runtime/PreviewRuntime.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// Builds a chart with two playable difficulties, 4 and 5, that differ in their notes, so a switch
// between them is a real change of content. At 120 BPM with {4} each comma advances half a second:
// the four notes fall at 0, 0.5, 1.0 and 1.5 s and the chart ends at 2.0 s. Several tests below
// rely on the count of four and on that end.
QString chartText(const QString& title)
{
    return u"&title=%1\n&des=Maker\n&first=0\n&wholebpm=120\n&whole_time_signature=4/4\n"
           "&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n&lv_5=12\n&inote_5=(120){4}5,6,7,8,\nE\n"_s.arg(title);
}


// The editor's session over a chart folder "song" (maidata.txt and a 30 s
// track.wav) and a second folder "other" holding another chart.
class EditorSessionDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so no test works on a
        // folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        // The paths are cleaned here because the tests compare them as plain strings with the
        // paths the session reports.
        folder = QDir::cleanPath(dir.filePath(u"song"_s));
        chart = folder + u"/maidata.txt"_s;
        track = folder + u"/track.wav"_s;
        test::writeFileBytes(chart, chartText(u"Song"_s).toUtf8());
        // Thirty seconds of silence is far longer than the 2 s of notes, so a length taken from
        // the track can be told from one taken from the chart.
        test::writeFileBytes(track, test::silentWaveBytes(30.0));
        otherChart = QDir::cleanPath(dir.filePath(u"other/maidata.txt"_s));
        test::writeFileBytes(otherChart, chartText(u"Other"_s).toUtf8());
        // The preferences outlive a single test, so they are emptied here. Otherwise a
        // last_open_file left by an earlier test could make the new session start with a chart
        // already open.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
    }

    // Takes the factories as a parameter so that a test can wrap one of them before the session is
    // made. The router and the host are read from the services after the constructor has run,
    // because the session's construction is what the tests expect to have filled them in.
    void build(Session::HostFactories factories)
    {
        session = std::make_unique<Session>(services, std::move(factories));
        coordinator = session->playbackCoordinator();
        router = services.editorPageRouter;
        // The bridge is published through its interface; the cast gives the tests the concrete
        // host, whose state() they inspect.
        host = dynamic_cast<SessionDocumentHost*>(services.documentBridge);
        ASSERT_NE(coordinator, nullptr);
        ASSERT_NE(router, nullptr);
        ASSERT_NE(host, nullptr);
    }

    void build() { build(editorSessionHostFactories(services)); }

    // The workspace opens the chart as the document model does; the session follows.
    void open(const QString& path, int difficulty = 4)
    {
        // Hands the text straight to the workspace without the file service, so only the
        // workspace's own notifications can carry the chart to the session. No event loop turn
        // happens in here, so whatever a caller checks right after open() was done synchronously.
        const QString text = QString::fromUtf8(test::readFileBytes(path));
        ASSERT_TRUE(services.workspace.loadDocument(text, path, difficulty, ChartDocumentOrigin::LocalFile).applied);
    }

    RuntimeContext& runtime() { return session->runtimeContext(); }
    double second() { return session->currentPlaybackSecond(); }
    // Reads the availability of tabs 0, 1 and 2 in that order, so one comparison with a list
    // covers the whole panel.
    QList<bool> tabs() const
    {
        return { coordinator->isBottomPanelTabAvailable(0), coordinator->isBottomPanelTabAvailable(1),
            coordinator->isBottomPanelTabAvailable(2) };
    }

    // Members are destroyed in reverse order: the session goes before the services it refers to,
    // and the folder is removed last. Keep this order when adding members.
    QTemporaryDir dir;
    QString folder;
    QString chart;
    QString track;
    QString otherChart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    // These three pointers are borrowed and belong to the latest build(). After session.reset()
    // they are not to be used until build() has set them again.
    PlaybackCoordinator* coordinator = nullptr;
    EditorPageRouter* router = nullptr;
    SessionDocumentHost* host = nullptr;
};

// Follows one chart through opening, editing, saving and a restart. The first half checks that
// each workspace change shows in the RuntimeContext at once; the second half checks that a fresh
// session finds the chart and its difficulty from what was stored.
TEST_F(EditorSessionDocumentTest, OpeningAChartFolderHandsChartTrackAndTitleToTheCoordinator)
{
    build();
    open(chart);
    EXPECT_EQ(runtime().chartFilePath, chart);
    EXPECT_EQ(runtime().trackPath, track);
    EXPECT_EQ(runtime().lastOpenDirectory, folder) << "the coordinator remembers the folder";
    // The tolerance covers rounding in the length read from the wave file. Nothing has waited
    // since open(), so the value cannot come from a later decode.
    EXPECT_NEAR(runtime().trackDurationSeconds, 30.0, 0.01) << "the probed length applies at once";
    EXPECT_EQ(runtime().windowTitle, u"Vorlane - Song"_s);
    EXPECT_TRUE(session->hasCurrentChart());
    EXPECT_EQ(session->currentChartText(), services.workspace.document().difficulty(4)->chart);
    EXPECT_EQ(runtime().activePageId, u"chart"_s);

    // An edit of the selected difficulty alone must mark the document as changed. In the title,
    // [*] is Qt's placeholder for the modified mark, so the text differs from the saved title only
    // by that placeholder.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,1,1,1,\nE"_s).applied);
    EXPECT_TRUE(runtime().chartModified);
    EXPECT_EQ(runtime().windowTitle, u"Vorlane - Song[*]"_s);
    // Declaring the rendered text as the saved one is what a save does to the workspace; the file
    // itself is not written here.
    ASSERT_TRUE(services.workspace.setSavedText(services.workspace.state().renderedText));
    EXPECT_FALSE(runtime().chartModified);
    EXPECT_EQ(runtime().windowTitle, u"Vorlane - Song"_s);

    // The chart's settings document keeps the difficulty shown last; the next
    // start reopens the chart and loads it once, with the new file path.
    ASSERT_TRUE(services.workspace.selectDifficulty(5));
    EXPECT_EQ(runtime().lastOpenedDifficulty, 5);
    // The first session has to be gone before the preferences are rewritten, so that it cannot
    // store anything over the document prepared for the restart.
    session.reset();

    QJsonObject app;
    app.insert(u"last_open_file"_s, chart);
    QJsonObject preferences;
    preferences.insert(u"app"_s, app);
    ASSERT_TRUE(app_preferences::writePreferencesDocument(preferences));
    // A second set of services stands for a new process: nothing kept in memory by the first set
    // can supply the expected values. The only sources left are the preferences and the files in
    // the chart's folder.
    ApplicationServices again;
    const std::unique_ptr<Session> reopened = makeEditorSession(again);
    EXPECT_EQ(reopened->runtimeContext().chartFilePath, chart);
    EXPECT_EQ(reopened->runtimeContext().trackPath, track);
    EXPECT_EQ(reopened->runtimeContext().lastOpenedDifficulty, 5);
    EXPECT_EQ(reopened->runtimeContext().windowTitle, u"Vorlane - Song"_s);
}

// The working position is the playhead that survives page and difficulty switches of one chart.
// The test moves it to 12 s, switches back and forth, then loads another chart, which must forget
// it.
TEST_F(EditorSessionDocumentTest, PausedPlayheadStaysAcrossPagesUntilAnotherChartLoads)
{
    build();
    session->setQuickShellActive(true);
    open(chart);
    // 12 s lies beyond the 2 s of notes but inside the 30 s track, so the position only holds
    // while the track's length is in force. A switch that dropped the length for a moment could
    // pull the playhead back.
    coordinator->seek(12.0);
    ASSERT_DOUBLE_EQ(second(), 12.0);

    ASSERT_TRUE(services.workspace.selectDifficulty(5));
    EXPECT_EQ(runtime().currentDifficulty, 5);
    EXPECT_DOUBLE_EQ(second(), 12.0) << "difficulty switch";
    // Armed means there is a kept second for the next switch to restore; loading another chart
    // disarms it again, as checked further down.
    EXPECT_TRUE(host->state().workingPosition.armed);
    EXPECT_NEAR(runtime().trackDurationSeconds, 30.0, 0.01) << "the switch keeps the track's length";

    // The steps depend on their order. Difficulty 5 is shown when the table starts, so selecting 4
    // and later 5 is a real change each time, and each chart step starts from the metadata page.
    const struct {
        const char* step;
        std::function<bool()> run;
        const char* page;
    } steps[] = {
        { "metadata", [&] { return router->activateMetadataPage(); }, "metadata" },
        { "chart", [&] { return services.workspace.selectDifficulty(4); }, "chart" },
        { "metadata again", [&] { return router->activateMetadataPage(); }, "metadata" },
        { "chart from metadata", [&] { return services.workspace.selectDifficulty(5); }, "chart" },
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.run()) << step.step;
        EXPECT_EQ(runtime().activePageId, QLatin1String(step.page)) << step.step;
        EXPECT_DOUBLE_EQ(second(), 12.0) << step.step;
        // The clock's own position is compared as well as the session's answer, since a switch
        // that reset only one of the two would let playback resume from the wrong second.
        EXPECT_DOUBLE_EQ(runtime().clock.position, 12.0) << step.step;
    }
    QTest::qWait(20); // the posted tab selections and the track decode
    EXPECT_DOUBLE_EQ(second(), 12.0);

    // The stage media takes the chart with the document's video at the kept second.
    ASSERT_TRUE(services.workspace.setMetadataField(4, u"clip.mp4"_s));
    // Difficulty 5 is selected at this point, so choosing 4 is a real switch, and the switch is
    // what passes the edited video field on to the stage.
    ASSERT_TRUE(services.workspace.selectDifficulty(4));
    EXPECT_EQ(runtime().stageChartPath, chart);
    EXPECT_EQ(runtime().stageMediaOverride, u"clip.mp4"_s);
    EXPECT_DOUBLE_EQ(runtime().stagePausedSecond, 12.0);

    // Another chart: the working position resets, and its first switch starts at 0.
    open(otherChart, 5);
    EXPECT_EQ(runtime().chartFilePath, otherChart);
    EXPECT_EQ(runtime().currentDifficulty, 5);
    EXPECT_DOUBLE_EQ(second(), 0.0);
    // With the position disarmed, the first switch of the new chart has nothing to restore and
    // begins at 0 instead of at the 12 s of the chart before.
    EXPECT_FALSE(host->state().workingPosition.armed);
    EXPECT_TRUE(runtime().trackPath.isEmpty()) << "the other folder has no track";

    // The chart's end gives its length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    // Without a track the length comes from the parsed chart, which is why the timeline had to be
    // current first. Four notes of half a second end exactly at 2.0 s, so this seek goes to the
    // last second allowed.
    coordinator->seek(2.0);
    ASSERT_DOUBLE_EQ(second(), 2.0);
    ASSERT_TRUE(services.workspace.selectDifficulty(4));
    EXPECT_DOUBLE_EQ(second(), 2.0) << "only the first switch after the load starts at 0";
}

// The tabs are available on the chart and latency pages and unavailable on the metadata and export
// pages. The test walks the router through these pages in one session, so each step also checks
// that nothing is left over from the page before.
TEST_F(EditorSessionDocumentTest, BottomPanelTabsFollowThePageRouting)
{
    build();
    session->setQuickShellActive(true);
    open(chart);
    const QList<bool> on { true, true, true };
    const QList<bool> off { false, false, false };
    EXPECT_EQ(tabs(), on);
    // Tab 0 is checked here and after the switch back, as the selection has to return to the first
    // tab when the panel reappears.
    EXPECT_EQ(coordinator->bottomPanelTab(), 0);

    ASSERT_TRUE(router->activateMetadataPage());
    EXPECT_EQ(tabs(), off);
    router->ensureDifficultyPageActive(5);
    EXPECT_EQ(tabs(), on);
    EXPECT_EQ(coordinator->bottomPanelTab(), 0);
    // A selection can also arrive from the event loop after the switch has returned; the wait lets
    // it run before the tab is checked a second time.
    QTest::qWait(10);
    EXPECT_EQ(coordinator->bottomPanelTab(), 0) << "the posted selection of the switch";

    // The latency page plays a metronome over the track's length, not over a
    // length of 0 while the track is read again (which gives 180 s).
    ASSERT_TRUE(router->openLatencyPage());
    EXPECT_EQ(tabs(), on);
    EXPECT_TRUE(runtime().latencySandboxActive);
    // The latest marker time stands for the end of the metronome. The search starts at 0, so an
    // empty marker list fails the lower bound below.
    double metronomeEnd = 0.0;
    for (const TimelineNoteMarker& note : runtime().timeline.appliedNotes)
        metronomeEnd = std::max(metronomeEnd, note.time);
    // The window from 25 to 30 s fits only the real track: beats spread over 180 s would break the
    // upper bound, and a metronome cut short would break the lower one.
    EXPECT_GT(metronomeEnd, 25.0);
    EXPECT_LE(metronomeEnd, 30.0);

    ASSERT_TRUE(router->openExportPage());
    EXPECT_EQ(tabs(), off);
    EXPECT_FALSE(runtime().latencySandboxActive) << "the export page leaves the sandbox";
    // No chart is shown on the export page, which the context expresses as difficulty 0.
    EXPECT_EQ(runtime().currentDifficulty, 0);

    // Leaving the overlay lands on the metadata page. The workspace was opened on 4 and no call
    // here selects another one in it, so 4 is the difficulty that comes back, although the router
    // was asked for 5 earlier.
    ASSERT_TRUE(router->leaveOverlayPage());
    EXPECT_EQ(runtime().activePageId, u"metadata"_s);
    EXPECT_EQ(runtime().currentDifficulty, 4) << "the workspace's difficulty is shown first";
    EXPECT_EQ(tabs(), off);

    // Only the presentation is cleared; the workspace still holds its document. The session must
    // report no current chart all the same.
    ASSERT_TRUE(router->clearEditorPresentation());
    EXPECT_EQ(tabs(), off);
    EXPECT_FALSE(session->hasCurrentChart());
}

// Leaving an overlay page from the chart page is no page change: the chart
// keeps playing on its page with its tabs.
TEST_F(EditorSessionDocumentTest, LeavingAnOverlayFromTheChartPageChangesNothing)
{
    build();
    session->setQuickShellActive(true);
    open(chart);
    // Playback is toggled only once the timeline is current, so the start happens directly and is
    // not put off until a parse lands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    coordinator->togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 5000));
    // The transaction identifies the running playback. Comparing it afterwards tells a playback
    // that went on from one that was stopped and started again, which the playing flag alone would
    // not show.
    const quint64 transaction = runtime().activeTransaction;

    EXPECT_TRUE(router->leaveOverlayPage());
    EXPECT_TRUE(runtime().clock.playing) << "playback goes on";
    EXPECT_EQ(runtime().activeTransaction, transaction);
    EXPECT_EQ(runtime().activePageId, u"chart"_s) << "no metadata page opens";
    EXPECT_EQ(runtime().currentDifficulty, 4);
    EXPECT_EQ(tabs(), (QList<bool> { true, true, true }));
}

// A start that waits for the edited chart's parse is dropped by a page change:
// the parse arriving later on the metadata page starts nothing.
TEST_F(EditorSessionDocumentTest, APageChangeDropsAStartThatWaitsForTheParse)
{
    build();
    open(chart);
    // The first parse must be finished before the edit; otherwise the pending state checked next
    // could belong to the opening and not to the edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,\nE"_s).applied);
    // The parse runs on a worker and is applied from the event loop, which has
    // not run since the edit.
    ASSERT_FALSE(coordinator->isTimelineCurrent()) << "the edit's parse is still pending";
    // With the parse pending, the toggle does not start the clock but records a deferred start,
    // which is the state the page change has to clear.
    coordinator->togglePlayback();
    ASSERT_FALSE(runtime().clock.playing);
    ASSERT_TRUE(runtime().deferredStart);

    ASSERT_TRUE(router->activateMetadataPage());
    // The request is dropped within the page change itself, before the event loop has a chance to
    // deliver the parse.
    EXPECT_FALSE(runtime().deferredStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    // The parse has landed by now. The extra turns of the event loop would let a start queued by
    // it run, so the final check is not made too early.
    QTest::qWait(20);
    EXPECT_FALSE(runtime().clock.playing);
}

// Play pressed while the edited chart's parse is pending starts once that
// parse lands, at the paused second; an edit made while waiting moves the wait
// to the newer parse, which then carries the start.
TEST_F(EditorSessionDocumentTest, AStartWaitingForTheEditedChartsParseRunsWhenItLands)
{
    // The second case edits once more during the wait. A start tied to the first edit's parse
    // would then be lost or would play outdated notes.
    const struct {
        const char* name;
        bool editAgain;
    } cases[] = { { "one edit", false }, { "edited again while waiting", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old session is destroyed first on purpose. Assigning a new one in build() would
        // construct it while the old one still lived on the same services, and the old destructor
        // would run after the new constructor.
        session.reset();
        build();
        open(chart);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
        coordinator->seek(5.0);
        ASSERT_FALSE(runtime().clock.playing);
        ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,\nE"_s).applied);
        // The parse runs on a worker and is applied from the event loop, which
        // has not run since the edit.
        ASSERT_FALSE(coordinator->isTimelineCurrent()) << "the edit's parse is still pending";
        coordinator->togglePlayback();
        ASSERT_FALSE(runtime().clock.playing);
        ASSERT_TRUE(runtime().deferredStart);
        // The second is captured when play is pressed, so the later start does not depend on where
        // the playhead is when the parse arrives.
        EXPECT_DOUBLE_EQ(runtime().deferredSecond, 5.0);
        if (c.editAgain) {
            ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,7,8,\nE"_s).applied);
            // The deferred start is keyed by chart revision. After the second edit the key must
            // equal the new revision, so that the parse of the older text cannot release the
            // start.
            EXPECT_EQ(runtime().deferredSnapshotKey, runtime().timeline.chartRevision);
        }

        // Measures from before the wait, so its reading is never less than the time playback has
        // been running.
        QElapsedTimer wall;
        wall.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 5000));
        const double started = second();
        EXPECT_FALSE(runtime().deferredStart);
        EXPECT_TRUE(coordinator->isTimelineCurrent()) << "started on the parse of the newest text";
        EXPECT_EQ(runtime().timeline.appliedChartText, session->currentChartText());
        EXPECT_GE(started, 5.0 - 1e-6);
        // The playhead may have moved on before the test noticed the start. If the wait took 80
        // ms, the limit is 5.0 + 0.08 + 0.05 = 5.13 s; a start from 0 or from a skipped position
        // falls outside the two bounds.
        EXPECT_LE(started, 5.0 + wall.elapsed() / 1000.0 + 0.05);
    }
}

// Each parse the coordinator applies hands its note-list signature to the
// validation host: a playability result made for the applied notes is shown,
// and once an edit's parse replaces the notes that result is dropped.
TEST_F(EditorSessionDocumentTest, AppliedParsesGiveTheValidationHostTheirNoteListSignature)
{
    SessionValidationHost* validation = nullptr;
    Session::HostFactories factories = editorSessionHostFactories(services);
    // Copied before the member is replaced. Calling factories.validationHost inside the new lambda
    // would call the lambda itself without end.
    const auto buildValidation = factories.validationHost;
    // Wraps the regular factory to keep a pointer to the host it makes, while ownership passes on
    // to the session with the returned port. The pointer is therefore valid only as long as the
    // session lives.
    factories.validationHost = [&](Session& s, RuntimeUiContext& ui, RuntimeContext& rt) {
        std::unique_ptr<PlaybackValidationPort> port = buildValidation(s, ui, rt);
        validation = dynamic_cast<SessionValidationHost*>(port.get());
        return port;
    };
    build(std::move(factories));
    ASSERT_NE(validation, nullptr);
    open(chart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    // The signature of the notes applied first is kept to label the hand-made result and to prove
    // later that the edit produced a different one.
    const QByteArray first = runtime().timeline.contentHash;
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(validation->state().currentNoteListSignature, first);

    ValidationMarker marker;
    marker.time = 1.0;
    marker.text.setMessage(u"too fast"_s);
    validation->state().result = { { marker }, u"1 finding"_s };
    // The result is shown only while its signature equals the current note list's. Setting it by
    // hand makes a matching result without relying on what an analysis would find.
    validation->state().resultSignature = first;
    EXPECT_EQ(validation->currentMarkerSet().markers.size(), 1);
    EXPECT_EQ(validation->currentMarkerSet().summary, u"1 finding"_s);

    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,\nE"_s).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    // The hash is taken after the edit's parse has been applied. The local name hides the
    // fixture's second() for the rest of this test.
    const QByteArray second = runtime().timeline.contentHash;
    ASSERT_NE(second, first);
    EXPECT_EQ(validation->state().currentNoteListSignature, second);
    EXPECT_TRUE(validation->currentMarkerSet().markers.isEmpty()) << "a result of the notes before the edit";
    EXPECT_TRUE(validation->currentMarkerSet().summary.isEmpty());
}

// Closing the chart empties the stage: the notes of a chart that went are not
// left on it, paused or playing.
TEST_F(EditorSessionDocumentTest, ClosingTheChartLeavesAnEmptyStage)
{
    build();
    auto* preview = dynamic_cast<PreviewRuntime*>(runtime().previewRuntime);
    ASSERT_NE(preview, nullptr);
    // Publishes a fresh frame state before counting, so the number reflects the stage as it is now
    // and not the last frame that happened to be drawn.
    const auto stageNotes = [&] {
        preview->publishFrameState(false);
        return preview->frameState()->notes.size();
    };
    // The paused round runs first and ends with a closed chart, so the playing round also shows
    // that a chart can be opened again after the stage was emptied.
    for (const bool playing : { false, true }) {
        open(chart);
        // Both conditions are needed: a current timeline alone does not say that the four notes
        // have reached the stage.
        ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator->isTimelineCurrent() && stageNotes() == 4; }, 5000))
            << stageNotes();
        if (playing) {
            coordinator->togglePlayback();
            ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 5000));
        }
        ASSERT_TRUE(services.workspace.closeDocument().applied);
        ASSERT_TRUE(router->clearEditorPresentation()); // what the page host does on the close
        EXPECT_EQ(stageNotes(), 0) << "playing " << playing;
        EXPECT_FALSE(session->hasCurrentChart());
    }
}

// A chart loaded again (same text, same folder) starts from an empty timeline
// and stage at second 0, and its parse shows the notes on both again.
TEST_F(EditorSessionDocumentTest, AChartLoadedAgainStartsFromEmptyViewsAndShowsItsNotesAgain)
{
    build();
    session->setQuickShellActive(true);
    auto* preview = dynamic_cast<PreviewRuntime*>(runtime().previewRuntime);
    auto* bridge = dynamic_cast<timeline::TimelineQuickStateBridge*>(runtime().timeline.bridge);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(bridge, nullptr);
    // Each call publishes again and returns the newest frame state, so the repeated stage() calls
    // below do not share an old one.
    const auto stage = [&] {
        preview->publishFrameState(false);
        return preview->frameState();
    };
    // The timeline groups its notes by line, so the sum over the lines is what can be compared
    // with the stage's count of four.
    const auto timelineNotes = [&] {
        qsizetype count = 0;
        for (const timeline::TimelineRenderLine& line : bridge->renderState().lines)
            count += line.notes.size();
        return count;
    };
    open(chart);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->isTimelineCurrent() && stage()->notes.size() == 4 && timelineNotes() == 4; }, 5000));
    // Moves the stage away from 0, because otherwise the reset checked after the second load would
    // pass without anything having happened.
    coordinator->seek(6.0);
    ASSERT_DOUBLE_EQ(stage()->playheadSeconds, 6.0);

    // The text and path are the same as before, so a session that skipped unchanged documents
    // would keep the old notes. The checks up to the next wait run before the new parse can be
    // applied and see the emptied views.
    open(chart);
    EXPECT_EQ(timelineNotes(), 0);
    EXPECT_DOUBLE_EQ(bridge->playheadSecond(), 0.0);
    EXPECT_TRUE(stage()->notes.isEmpty());
    EXPECT_DOUBLE_EQ(stage()->playheadSeconds, 0.0);
    // The statistics belong to the removed notes and must go along with them.
    EXPECT_FALSE(stage()->progressStatsCache);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->isTimelineCurrent() && stage()->notes.size() == 4 && timelineNotes() == 4; }, 5000))
        << "stage " << stage()->notes.size() << " timeline " << timelineNotes();
    EXPECT_TRUE(bridge->waveformData()) << "the track's waveform comes back with the refresh";
}

// Back on the same difficulty after the metadata page: the stage kept its notes,
// and the findings the switch dropped are applied again without an edit.
TEST_F(EditorSessionDocumentTest, ReturningToTheSameDifficultyBringsItsFindingsBack)
{
    build();
    session->setQuickShellActive(true);
    open(chart);
    // Waits for the analysis as well as the parse, since the signature read next exists only once
    // findings have been applied.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator->isTimelineCurrent() && runtime().appliedAnalysisStamp.valid; }, 5000));
    const QByteArray findingsFor = runtime().validation.resultSignature;
    ASSERT_FALSE(findingsFor.isEmpty());
    // Remembered so that the end of the test can show the same number of applied notes after the
    // return.
    const qsizetype stageNotes = runtime().timeline.appliedNotes.size();

    ASSERT_TRUE(router->activateMetadataPage());
    ASSERT_TRUE(router->ensureDifficultyPageActive(4));
    EXPECT_TRUE(runtime().validation.resultSignature.isEmpty()) << "the switch dropped the chart's findings";
    // The text has not changed, so nothing but the switch can bring the findings back. Matching
    // the signature and not just a valid stamp makes sure they are the findings of these very
    // notes.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return runtime().appliedAnalysisStamp.valid && runtime().validation.resultSignature == findingsFor;
    }, 5000));
    EXPECT_EQ(runtime().timeline.appliedNotes.size(), stageNotes);
    EXPECT_TRUE(runtime().progressStatsCache);
}

// A listener edits the document while the page switch announces its tabs: the
// coordinator's edit reaches the document host again (workspace change, dirty
// state) in the middle of the switch, and neither side loses its state.
TEST_F(EditorSessionDocumentTest, ADocumentEditInsideAPageSwitchKeepsBothStates)
{
    build();
    open(chart);
    // Limits the listener to one edit: the edit changes the presentation too and could bring the
    // signal back into this listener.
    bool edited = false;
    // As the receiver, this object ends the connection when the test body ends. It is declared
    // after the flag the lambda refers to, so it is destroyed before that flag.
    QObject context;
    // The signal is also sent for other changes. An unavailable tab 0 shows that the switch to the
    // metadata page is under way, which is the moment the edit has to hit.
    QObject::connect(&services.shell, &ShellNotifications::presentationChanged, &context, [&] {
        if (edited || coordinator->isBottomPanelTabAvailable(0))
            return;
        edited = true;
        session->setDocumentBpm(150.0);
    });
    ASSERT_TRUE(router->activateMetadataPage());
    // Proves that the listener really ran inside the switch; without it the checks below would say
    // nothing about nested edits.
    ASSERT_TRUE(edited);
    EXPECT_EQ(runtime().activePageId, u"metadata"_s);
    // The nested edit must not disturb the difficulty, the page or the tabs the outer switch was
    // setting, and the outer switch must not erase the modified state the edit set.
    EXPECT_EQ(runtime().currentDifficulty, 4);
    EXPECT_EQ(tabs(), (QList<bool> { false, false, false }));
    EXPECT_TRUE(runtime().chartModified);
    EXPECT_TRUE(host->state().dirty);
    EXPECT_EQ(runtime().windowTitle, u"Vorlane - Song[*]"_s);
    EXPECT_EQ(runtime().recentFiles.value(0), chart);
    bool ok = false;
    EXPECT_DOUBLE_EQ(session->documentBpm(&ok), 150.0);
}

// Covers three duties of the validation host in one session: reading the per-chart preference,
// accepting a cached report only if it fits the current chart, and rebuilding the timeline on an
// option change only when that is needed.
TEST_F(EditorSessionDocumentTest, ValidationHostAsksTheCoordinatorAndDropsStaleReports)
{
    SessionValidationHost* validation = nullptr;
    Session::HostFactories factories = editorSessionHostFactories(services);
    const auto buildValidation = factories.validationHost;
    factories.validationHost = [&](Session& s, RuntimeUiContext& ui, RuntimeContext& rt) {
        std::unique_ptr<PlaybackValidationPort> port = buildValidation(s, ui, rt);
        validation = dynamic_cast<SessionValidationHost*>(port.get());
        return port;
    };
    QJsonObject chartPreferences;
    chartPreferences.insert(u"ignore_muri_issue_prompts"_s, true);
    // Only the first chart's folder gets the preference, so going back and forth between the two
    // charts shows whether the value follows the chart or sticks.
    ASSERT_TRUE(writeChartFolderPreferences(chart, chartPreferences));
    build(std::move(factories));
    ASSERT_NE(validation, nullptr);

    open(otherChart);
    EXPECT_FALSE(validation->ignoreMuriIssuePrompts());
    open(chart);
    EXPECT_TRUE(validation->ignoreMuriIssuePrompts()) << "read from the chart just opened";
    open(otherChart);
    EXPECT_FALSE(validation->ignoreMuriIssuePrompts()) << "another chart does not keep it";
    open(chart);

    // A report has to match the interface language as well, so the hand-made ones use the current
    // language and leave text and metre as the only reasons for a rejection.
    const int language = validationLanguageFor(LocaleService::instance()->currentLanguage());
    // Puts a report with one warning into the cache under difficulty 4, the difficulty open()
    // selects by default. The tests can then vary text and metre one at a time.
    const auto report = [&](const QString& text, const QString& metre) {
        auto entry = std::make_shared<ValidationReportEntry>();
        entry->chartText = text;
        entry->language = language;
        entry->timeSignature = metre;
        entry->messages.append({ 2, 3, u"[WARNING] late"_s, 5 });
        validation->state().reportCache.insert(4, entry);
    };
    const QString original = session->currentChartText();
    report(original, u"4/4"_s);
    validation->rebuildValidationMessages(4);
    ASSERT_EQ(validation->state().messages.size(), 1);
    EXPECT_TRUE(validation->state().messages[0].warning);

    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,1,1,1,\nE"_s).applied);
    validation->rebuildValidationMessages(4);
    EXPECT_TRUE(validation->state().messages.isEmpty()) << "a report of older text";
    // The same message with the new text is accepted, which shows that the rejection just before
    // was due to the text alone.
    report(session->currentChartText(), u"4/4"_s);
    validation->rebuildValidationMessages(4);
    EXPECT_EQ(validation->state().messages.size(), 1);
    // The chart was written with 4/4, so 3/4 makes the report outdated although its text still
    // matches.
    ASSERT_TRUE(services.workspace.setExtraField(u"whole_time_signature"_s, u"3/4"_s));
    validation->rebuildValidationMessages(4);
    EXPECT_TRUE(validation->state().messages.isEmpty()) << "a report of another metre";

    // The overlay options rebuild the timeline only when it does not show the current chart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(coordinator->isTimelineCurrent()); }, 5000));
    // The revision serves as a counter of timeline rebuilds: if it stays the same across a call,
    // that call caused none.
    quint64 revision = runtime().timeline.chartRevision;
    validation->setMuriCheckMode(1, true);
    EXPECT_EQ(runtime().timeline.chartRevision, revision) << "the timeline is current";
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}2,2,\nE"_s).applied);
    ASSERT_FALSE(coordinator->isTimelineCurrent());
    // Read again after the edit, because the edit itself may raise the revision. The single step
    // expected below then belongs to the option change alone.
    revision = runtime().timeline.chartRevision;
    validation->setMuriCheckMode(2, true);
    EXPECT_EQ(runtime().timeline.chartRevision, revision + 1);

    // The metadata page empties the message list.
    report(session->currentChartText(), u"3/4"_s);
    validation->rebuildValidationMessages(4);
    ASSERT_EQ(validation->state().messages.size(), 1);
    ASSERT_TRUE(router->activateMetadataPage());
    EXPECT_TRUE(validation->state().messages.isEmpty());
}

} // namespace

// The hand radius, the tap-on-slide threshold and the wifi switch the user
// sets reach the analysis service; the render mode is no analysis setting.
TEST_F(EditorSessionDocumentTest, PlayabilitySettingsReachTheAnalysisService)
{
    SessionValidationHost* validation = nullptr;
    Session::HostFactories factories = editorSessionHostFactories(services);
    const auto buildValidation = factories.validationHost;
    factories.validationHost = [&](Session& s, RuntimeUiContext& ui, RuntimeContext& rt) {
        std::unique_ptr<PlaybackValidationPort> port = buildValidation(s, ui, rt);
        validation = dynamic_cast<SessionValidationHost*>(port.get());
        return port;
    };
    build(std::move(factories));
    ASSERT_NE(validation, nullptr);
    open(chart);
    // The first analysis has to be complete, or the pending flag checked after each setting could
    // still come from opening the chart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.analysis.snapshot().analysisReady; }, 5000));

    validation->setMuriHandRadiusPx(75);
    // The value that arrives is not the one requested: 75 is passed in and 60 is expected in the
    // options.
    EXPECT_EQ(services.analysis.options().handRadiusPx, 60);
    EXPECT_TRUE(services.analysis.snapshot().pending) << "a new hand radius re-runs the analysis";
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.analysis.snapshot().analysisReady; }, 5000));

    validation->setMuriTapOnSlideThresholdMs(240);
    // The setting is given in milliseconds and the service keeps seconds: 240 / 1000 = 0.24.
    EXPECT_DOUBLE_EQ(services.analysis.tolerance(), 0.24);
    EXPECT_TRUE(services.analysis.snapshot().pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.analysis.snapshot().analysisReady; }, 5000));

    // This option is written directly into the overlay state, so applyMuriOptions() has to be
    // called to carry it to the service; the setters above do that on their own.
    runtime().overlay.wifiNeedC = true;
    validation->applyMuriOptions();
    EXPECT_TRUE(services.analysis.options().wifiNeedC);
    EXPECT_TRUE(services.analysis.snapshot().pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.analysis.snapshot().analysisReady; }, 5000));

    validation->setMuriCheckMode(2, false);
    // The option does change, so the call was not ignored; the idle pending flag shows that it
    // simply did not start a new analysis.
    EXPECT_EQ(services.analysis.options().renderMode, 2);
    EXPECT_FALSE(services.analysis.snapshot().pending) << "the render mode is no reason to analyse again";
}

namespace {

using vorlane::timeline::TimelineQuickStateBridge;

// Sums the notes over the lines of the render state, the same state the timeline is drawn from. A
// chart that has not been parsed yet counts as 0.
int noteCount(const vorlane::timeline::TimelineRenderState& state)
{
    int notes = 0;
    for (const auto& line : state.lines)
        notes += int(line.notes.size());
    return notes;
}

// The first half follows text into the timeline's render state; the second half stores three
// display settings and looks for them in a bridge made by a new session over new services.
TEST_F(EditorSessionDocumentTest, EditsReachTheTimelineBridgeAndItsZoomAndBrightnessSurviveARestart)
{
    build();
    auto* bridge = dynamic_cast<TimelineQuickStateBridge*>(runtime().timeline.bridge);
    ASSERT_NE(bridge, nullptr) << "the session makes one bridge";
    EXPECT_EQ(bridge->timelineFont().pointSize(), 11);
    // The surface must hand out the same object the runtime writes to; with two bridges the drawn
    // timeline would miss the edits.
    EXPECT_EQ(services.timelineSurface->stateBridge(), bridge);
    open(chart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noteCount(bridge->renderState()) == 4; }, 5000));

    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}1,2,3,4,5,6,\nE"_s).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noteCount(bridge->renderState()) == 6; }, 5000))
        << "an edit reaches the snapshot";
    // Six notes of half a second end at 3.0 s, past the 2.0 s of the original four, so the end has
    // moved together with the notes.
    EXPECT_GT(bridge->chartEndSecond(), 2.0);

    bridge->applyZoomPreset(1.5);
    bridge->setWaveformBrightness(1.25);
    bridge->setMeasureLineBrightness(0.4);
    // The settings are stored explicitly before the session is destroyed, so the restart below
    // does not depend on the destructor saving them.
    session->persistSettings();
    session.reset();

    ApplicationServices again;
    // Built with the same factories as build() uses. No chart is opened, so the values can only
    // come from the stored settings.
    const std::unique_ptr<Session> restarted = std::make_unique<Session>(again, editorSessionHostFactories(again));
    auto* restored = dynamic_cast<TimelineQuickStateBridge*>(restarted->runtimeContext().timeline.bridge);
    ASSERT_NE(restored, nullptr);
    EXPECT_DOUBLE_EQ(restored->zoomScale(), 1.5);
    EXPECT_DOUBLE_EQ(restored->waveformBrightness(), 1.25);
    EXPECT_DOUBLE_EQ(restored->measureLineBrightness(), 0.4);
}

} // namespace
