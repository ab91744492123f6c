/*
 * Checks that the latency sandbox can swap a generated metronome into a live editor session and
 * later hand the document's own notes, hash and audio levels back. The first fixture puts
 * parsed-timeline state in by hand and judges results through the session's RuntimeContext. The
 * second lets the session load a real chart and track, then follows the notes on to the preview,
 * the timeline and the audio engine's log. A third builds on it and records the volume levels that
 * reach the backend. In the audio fixtures the no-sound device and any replacement backend must be
 * in place before the session is made, and the session goes away before the device.
 */
#include "app/runtime/latency/SessionLatencySandbox.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/BassPreviewAudioBackend.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "preview/runtime/PreviewRuntime.h"
#include "support/AudioFixtures.h"
#include "support/NoSoundPreviewAudio.h"
#include "support/TestSupport.h"
#include "timeline/TimelineQuickStateBridge.h"

#include <QDebug>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The two difficulties carry different tempo markers, 120 and 150, and "wholebpm" repeats the 120.
// The tempo test removes these sources one after the other and can tell from the value which one
// answered.
const QString kChart = u"&title=Song\n&first=0\n&wholebpm=120\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n"
                       "&lv_5=12\n&inote_5=(150){4}5,6,\nE\n"_s;

TimelineNoteMarker tap(double time)
{
    TimelineNoteMarker note;
    note.time = time;
    note.kind = u"tap"_s;
    return note;
}

// A real editor session over an open chart whose difficulty 4 was parsed.
class SessionLatencySandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty preferences are written before the session is made, so settings stored by an
        // earlier test cannot shape this one.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        ASSERT_TRUE(dir.isValid());
        session = makeEditorSession(services);
        services.workspace.loadDocument(kChart, dir.filePath(u"maidata.txt"_s), 4, ChartDocumentOrigin::LocalFile);
        sandbox = session->latencySandbox();
        ASSERT_NE(sandbox, nullptr);
        TimelineRuntimeState& timeline = session->runtimeContext().timeline;
        // Puts a finished parse in place by hand instead of waiting for one. Two notes and a
        // readable hash are easy to tell from a metronome's, and the request id equals the chart
        // revision so that the applied notes count as belonging to the current text.
        timeline.appliedNotes = { tap(0.5), tap(1.0) };
        timeline.contentHash = "document-notes";
        timeline.appliedValid = true;
        timeline.appliedRequestId = timeline.chartRevision;
    }

    // Members are destroyed in reverse order of declaration, so the session goes before the
    // services it was built on, and the folder goes last.
    QTemporaryDir dir;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    // Borrowed from the session, so it must not be used after session.reset().
    latency::LatencySandboxController* sandbox = nullptr;
};

TEST_F(SessionLatencySandboxTest, TheSessionPublishesTheSandboxAsItsLatencyEngine)
{
    // The cast turns the controller pointer into its LatencyEngine base, so the same interface
    // pointer is compared on both sides.
    EXPECT_EQ(services.latencyEngine, static_cast<LatencyEngine*>(sandbox));
    EXPECT_EQ(services.latencyEngine->asObject(), sandbox);
    sandbox->setActive(true);
    session.reset(); // an active sandbox is left while the coordinator still exists
    EXPECT_EQ(services.latencyEngine, nullptr);
}

// Follows one full visit: enter, change the offset and the subdivision, leave. The state before
// entry is the yardstick at the end, so a field that the sandbox changes and does not put back
// shows up here.
TEST_F(SessionLatencySandboxTest, EnteringPlaysTheMetronomeAndLeavingRestoresTheDocumentExactly)
{
    RuntimeContext& runtime = session->runtimeContext();
    const QString text = services.workspace.state().renderedText;
    // This is a copy, not a reference, so the metronome that later replaces the live timeline
    // leaves it unchanged.
    const TimelineRuntimeState before = runtime.timeline;
    runtime.trackDurationSeconds = 0.5; // too short: the metronome runs 180 s
    // Lies beyond the 180 s metronome on purpose. Entering has to pull the playhead back to 180.0,
    // its end.
    runtime.clock.position = 500.0;

    sandbox->setActive(true);
    EXPECT_TRUE(runtime.latencySandboxActive);
    EXPECT_TRUE(runtime.playbackHooksInstalled);
    // At 120 BPM a beat lasts 0.5 s and 4 per bar gives one tap a beat, so 180 / 0.5 = 360 taps.
    ASSERT_EQ(runtime.timeline.appliedNotes.size(), 360); // 120 BPM, 4 per bar, 180 s
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.first().time, 0.0);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.at(1).time, 0.5);
    EXPECT_NE(runtime.timeline.contentHash, before.contentHash);
    EXPECT_EQ(runtime.validation.currentNoteListSignature, runtime.timeline.contentHash)
        << "the validation host judges results against the metronome's notes";
    EXPECT_TRUE(runtime.timeline.appliedValid);
    EXPECT_DOUBLE_EQ(runtime.clock.position, 180.0) << "the playhead starts within the metronome";

    // Changes made while active rebuild the notes at once: the offset moves the first tap from 0.0
    // to 0.25, and 8 per bar halves the spacing to 0.25 s, which doubles 360 taps to 720.
    sandbox->setOffsetSeconds(0.25);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.first().time, 0.25);
    sandbox->setSubdivision(8);
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 720);

    sandbox->setActive(false);
    EXPECT_FALSE(runtime.latencySandboxActive);
    EXPECT_FALSE(runtime.playbackHooksInstalled);
    // Leaving also gives up the saved document state, so the next entry has to take a new
    // snapshot.
    EXPECT_FALSE(sandbox->snapshotHeld());
    ASSERT_EQ(runtime.timeline.appliedNotes.size(), 2);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.at(1).time, 1.0);
    EXPECT_EQ(runtime.timeline.contentHash, before.contentHash);
    EXPECT_EQ(runtime.validation.currentNoteListSignature, before.contentHash);
    EXPECT_EQ(runtime.timeline.appliedValid, before.appliedValid);
    EXPECT_EQ(runtime.timeline.appliedRequestId, before.appliedRequestId);
    EXPECT_EQ(services.workspace.state().renderedText, text) << "the chart text is never touched";
    EXPECT_FALSE(services.workspace.state().dirty);
}

// The tempo is set before entering, so this also shows that the sandbox keeps it while inactive
// and uses it for the first build. A 10 s track is long enough to replace the 180 s length.
TEST_F(SessionLatencySandboxTest, TheTrackSetsTheMetronomeLength)
{
    RuntimeContext& runtime = session->runtimeContext();
    runtime.trackDurationSeconds = 10.0;
    sandbox->setBpm(90.0);
    sandbox->setActive(true);
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 15); // ceil(1 × 1.5 × 10)
    sandbox->setActive(false);
}

TEST_F(SessionLatencySandboxTest, AStartWhileActiveRebuildsTheMetronomeFirst)
{
    RuntimeContext& runtime = session->runtimeContext();
    runtime.trackDurationSeconds = 10.0;
    sandbox->setActive(true);
    const QByteArray metronome = runtime.timeline.contentHash;
    // Emptying the live notes and hash makes the rebuild visible. Without this the checks below
    // would pass even if the start left the old metronome in place.
    runtime.timeline.appliedNotes.clear();
    runtime.timeline.contentHash.clear();

    session->playbackCoordinator()->onTogglePreviewPause();
    EXPECT_EQ(runtime.timeline.contentHash, metronome) << "the session consumed the hooks and called the rebuild";
    // Two taps a second over the 10 s track give 20, the same metronome as before, which is why
    // its hash matches too.
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 20);
    EXPECT_TRUE(runtime.playbackHooksInstalled) << "the rebuild armed them again";

    sandbox->setActive(false);
    EXPECT_FALSE(runtime.clock.playing);
    // The document's hash comes back although the live one was cleared above, because leaving
    // restores the snapshot taken on entry and not the live state.
    EXPECT_EQ(runtime.timeline.contentHash, QByteArray("document-notes"));
}

TEST_F(SessionLatencySandboxTest, DocumentTempoValuesAreReadAndWrittenThroughTheCoordinator)
{
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 120.0);
    EXPECT_EQ(sandbox->documentClockCount(), 4);
    EXPECT_EQ(sandbox->documentGeneration(), services.workspace.state().generation);

    // Tempo and offset are kept to three decimals: 133.33333 becomes 133.333, and 0.12345 is
    // written to the chart as the text "0.123".
    sandbox->setDocumentBpm(133.33333);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 133.333);
    sandbox->setDocumentBpm(-5.0);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 133.333) << "a tempo that is not positive is not written";
    sandbox->setDocumentOffsetSeconds(0.12345);
    EXPECT_EQ(services.workspace.document().first, u"0.123"_s);
    EXPECT_DOUBLE_EQ(sandbox->documentOffsetSeconds(), 0.123);
    // Unlike a tempo that is not positive, which is dropped, a clock count below the range is
    // raised to the lowest value, so 0 is stored as 1.
    sandbox->setDocumentClockCount(0);
    EXPECT_EQ(sandbox->documentClockCount(), 1);
    EXPECT_TRUE(services.workspace.state().dirty) << "applied values are unsaved edits";

    // Without "wholebpm" the first tempo marker of the charts, in difficulty order, answers.
    QString withoutWholeBpm = kChart;
    // Difficulty 5 is the one loaded, yet the answer is 120 from difficulty 4. The order of the
    // charts decides, not the open page. Once the marker of difficulty 4 is removed as well, the
    // 150 of difficulty 5 is found.
    withoutWholeBpm.remove(u"&wholebpm=120\n"_s);
    services.workspace.loadDocument(withoutWholeBpm, dir.filePath(u"maidata.txt"_s), 5, ChartDocumentOrigin::LocalFile);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 120.0);
    withoutWholeBpm.replace(u"(120){4}1,2,3,4,"_s, u"1,2,3,4,"_s);
    services.workspace.loadDocument(withoutWholeBpm, dir.filePath(u"maidata.txt"_s), 5, ChartDocumentOrigin::LocalFile);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 150.0);
}

// Enters and leaves through the page router rather than by calling setActive, so it covers the
// link between the open page and the sandbox's state.
TEST_F(SessionLatencySandboxTest, TheLatencyPageEntersTheSandboxAndAChartPageLeavesIt)
{
    RuntimeContext& runtime = session->runtimeContext();
    ASSERT_NE(services.editorPageRouter, nullptr);
    ASSERT_TRUE(services.editorPageRouter->openLatencyPage());
    EXPECT_TRUE(sandbox->isActive());
    EXPECT_TRUE(runtime.latencySandboxActive);
    EXPECT_EQ(runtime.activePageId, u"latency"_s);

    services.editorPageRouter->ensureDifficultyPageActive(4);
    EXPECT_FALSE(sandbox->isActive());
    EXPECT_FALSE(runtime.latencySandboxActive);
    EXPECT_EQ(runtime.currentDifficulty, 4);
}

// The editor's session over a chart folder with a track, playing through its
// own preview audio on the real backend and the no-sound device, which keeps
// time like a sound card: the hit sounds the engine starts are its log lines.
class LatencyAudioSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        // Emplaced here because the device needs a path inside dir. It must exist before the
        // session makes its preview audio.
        audioDevice.emplace(dir.filePath(u"sfx"_s));
        prepareBackend();
        chart = dir.filePath(u"song/maidata.txt"_s);
        // Ten taps on buttons 2 to 7, one every half second from 1 s on.
        test::writeFileBytes(chart, kTaps.toUtf8());
        // The 12 s length matters: the tests derive their metronome size from it, 24 taps at two a
        // second.
        test::writeFileBytes(dir.filePath(u"song/track.wav"_s),
            test::pcm16WaveBytes(test::sineSamples(440.0, 12.0, 48000, 0.2f), 1, 48000));
        session = makeEditorSession(services);
        services.workspace.loadDocument(kTaps, chart, 5, ChartDocumentOrigin::LocalFile);
        // The parse and the track length arrive separately, so both are awaited. Copying the notes
        // any earlier could give an empty list to compare against later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().timeline.appliedValid && runtime().trackDurationSeconds > 0; },
            10000));
        chartNotes = runtime().timeline.appliedNotes;
        ASSERT_EQ(chartNotes.size(), 10);
        sandbox = session->latencySandbox();
    }

    void TearDown() override
    {
        // The session goes first, then the events it left behind are handled while the device
        // still exists, and the device goes last.
        session.reset();
        QCoreApplication::processEvents();
        audioDevice.reset();
    }
    // Runs once the no-sound device is in place, before the session makes its preview audio.
    virtual void prepareBackend() { }

    RuntimeContext& runtime() { return session->runtimeContext(); }
    PlaybackCoordinator& coordinator() { return *session->playbackCoordinator(); }
    // Valid only while the session lives and its sound runtime is a QtPreviewSfxRuntime, since the
    // cast result is used directly.
    QtPreviewSfxRuntime& audio() { return *dynamic_cast<QtPreviewSfxRuntime*>(runtime().sfxRuntime); }
    // What the preview stage draws and the timeline shows now.
    QList<TimelineNoteMarker> previewNotes()
    {
        auto* preview = dynamic_cast<PreviewRuntime*>(runtime().previewRuntime);
        // Publishing first brings the frame state up to date, so the notes read next are those of
        // the moment and not of an earlier frame.
        preview->publishFrameState(false);
        return preview->frameState()->notes;
    }
    QList<timeline::TimelineRenderNote> timelineNotes()
    {
        QList<timeline::TimelineRenderNote> notes;
        for (const timeline::TimelineRenderLine& line : runtime().timeline.bridge->renderState().lines)
            notes += line.notes;
        return notes;
    }
    // The timeline's notes on absolute seconds.
    QList<double> timelineSeconds()
    {
        QList<double> seconds;
        for (const timeline::TimelineRenderLine& line : runtime().timeline.bridge->renderState().lines) {
            // A note's second counts from the start of its line: one at 0.5 in a line that starts
            // at 2.0 lies at 2.5.
            for (const timeline::TimelineRenderNote& note : line.notes)
                seconds.append(line.startSecond + note.second);
        }
        return seconds;
    }
    // Tests note the length of this text before an action and later look only at what follows it,
    // so a line logged earlier cannot satisfy a wait.
    static QString audioLog() { return test::NoSoundPreviewAudio::audioLog(); }
    // The chart seconds of the hit-sound groups the engine started, after `skip` log characters.
    QList<double> triggeredSeconds(qsizetype skip)
    {
        static const QRegularExpression trigger(u"bass_sfx_mixer_trigger group_idx=\\d+ group_second=([0-9.]+)"_s);
        QList<double> seconds;
        const QString log = audioLog().mid(skip);
        for (auto it = trigger.globalMatch(log); it.hasNext();)
            seconds.append(it.next().captured(1).toDouble());
        return seconds;
    }
    // Waits until the engine started `count` more groups after `skip` log characters.
    QList<double> waitForTriggers(qsizetype skip, int count)
    {
        QList<double> seconds;
        // Each poll calls frameTick itself, so playback moves on while the test waits. The check
        // is an EXPECT because a fatal GoogleTest assertion cannot be used in a function that
        // returns a value. After 15 s without enough groups the failure is recorded and those
        // found so far are returned; the list may also hold more than count.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                coordinator().frameTick();
                seconds = triggeredSeconds(skip);
                return seconds.size() >= count;
            },
            15000))
            << "the engine started " << seconds.size() << " hit-sound groups";
        return seconds;
    }
    // Where a second lies on the half-second metronome grid, in [0, 0.5).
    static double phase(double second) { return std::fmod(std::fmod(second, 0.5) + 0.5, 0.5); }

    // Two empty quarter steps of 0.5 s put the first tap at 1.0 s and the tenth at 5.5 s. Button 1
    // is left out because the metronome uses it, so a look at the buttons tells the two apart.
    const QString kTaps = u"&title=Clicks\n&wholebpm=120\n&first=0\n&lv_5=7\n&inote_5=(120){4},,2,3,4,5,6,7,2,3,4,5,E\n"_s;
    QTemporaryDir dir;
    // Declared before the session, so it also outlives it if a test object is destroyed without
    // the explicit order of TearDown.
    std::optional<test::NoSoundPreviewAudio> audioDevice;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    latency::LatencySandboxController* sandbox = nullptr;
    QString chart;
    QList<TimelineNoteMarker> chartNotes;
};

// The same notes must reach three places: the preview, the timeline and the hit sounds. Starting
// from a paused playback adds the case where the audio still holds the chart's transport, which
// would otherwise be there to resume in the sandbox.
TEST_F(LatencyAudioSession, ThePagePlaysTheMetronomeOnPreviewTimelineAndHitSoundsAndLeavingGivesTheChartBack)
{
    ASSERT_FALSE(runtime().sfxAssetsLoaded);
    // The editor's playback ran and was paused: the audio keeps its transport for a resume.
    coordinator().togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio().snapshot().backgroundTrackPlaying; }, 20000));
    coordinator().togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio().retainedPlaybackState() == 1; }, 20000));
    // Cleared by hand, since the playback above may have loaded the sounds. With the flag false
    // and no request pending, a request id other than 0 after the page opens must come from the
    // page.
    runtime().sfxAssetsLoaded = false; // as before the data warm-up finished
    ASSERT_EQ(runtime().sfxReloadRequestId, 0u) << "no preparation of the sound effects is under way";
    const qsizetype logStart = audioLog().size();

    ASSERT_TRUE(services.editorPageRouter->openLatencyPage());
    EXPECT_NE(runtime().sfxReloadRequestId, 0u) << "the page prepares the sound effects on demand";
    EXPECT_TRUE(QTest::qWaitFor([&] { return audio().retainedPlaybackState() == 0; }, 20000))
        << "the editor's paused playback is dropped";
    const QList<TimelineNoteMarker> metronome = runtime().timeline.appliedNotes;
    ASSERT_EQ(metronome.size(), 24); // 120 BPM, 4 per bar, over the 12 s track
    // Whole notes are compared, not just their number, so a wrong time or button fails as well.
    EXPECT_EQ(previewNotes(), metronome);
    const QList<timeline::TimelineRenderNote> shown = timelineNotes();
    ASSERT_EQ(shown.size(), 24);
    EXPECT_TRUE(std::all_of(shown.cbegin(), shown.cend(), [](const auto& note) { return note.startButton == 1; }))
        << "the timeline shows the metronome's button-1 taps, not the chart";
    // The space after the number is part of the match, so "groups=240" would not pass for 24.
    EXPECT_TRUE(QTest::qWaitFor([&] { return audioLog().mid(logStart).contains(u"bass_timeline_built groups=24 "_s); },
        10000))
        << "the hit sounds are the metronome's";

    const qsizetype leftAt = audioLog().size();
    ASSERT_TRUE(services.editorPageRouter->ensureDifficultyPageActive(5));
    EXPECT_FALSE(sandbox->isActive());
    EXPECT_EQ(runtime().timeline.appliedNotes, chartNotes);
    EXPECT_EQ(previewNotes(), chartNotes);
    // The applied notes and the preview are compared right after leaving, while the timeline is
    // given time to follow. value(0) below yields a default note if the list is empty, so the
    // check fails instead of reading past the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timelineNotes().size() == 10; }, 10000));
    EXPECT_EQ(timelineNotes().value(0).startButton, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return audioLog().mid(leftAt).contains(u"bass_timeline_built groups=10 "_s); },
        10000))
        << "the chart's notes are the hit sounds again";
}

TEST_F(LatencyAudioSession, AnOffsetChangeMovesTheTicksAtOnceWhilePlayingAndTheShownTapsWhilePaused)
{
    ASSERT_TRUE(services.editorPageRouter->openLatencyPage());
    coordinator().togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 20000));
    const QList<double> before = waitForTriggers(0, 1);
    ASSERT_FALSE(before.isEmpty());
    // The position of a tick played before the change serves as the reference, so the test need
    // not know where on the grid playback began.
    const double grid = phase(before.last());

    // Moved by 0.2 s while playing: the next ticks lie 0.2 s later on the grid, with no restart.
    const qsizetype changedAt = audioLog().size();
    sandbox->setOffsetSeconds(0.2);
    EXPECT_TRUE(runtime().clock.playing);
    // Preview and timeline are read without waiting, so the new offset has to reach them within
    // the setOffsetSeconds call.
    EXPECT_DOUBLE_EQ(previewNotes().value(0).time, 0.2);
    EXPECT_DOUBLE_EQ(timelineSeconds().value(0), 0.2);
    // Two groups after the mark are needed, which shows that ticking goes on and was not just
    // rescheduled once.
    const QList<double> after = waitForTriggers(changedAt, 2);
    // Subtracting the old grid and the 0.2 s shift should leave a multiple of 0.5. Adding 0.25
    // moves the target to the middle of the range, away from the wrap: a tick 0.001 s early gives
    // 0.249, close to 0.25, where without the addition it would give 0.499 and look far off.
    for (const double second : after)
        EXPECT_NEAR(phase(second - grid - 0.2 + 0.25), 0.25, 0.002) << second << " after the change, grid " << grid;
    EXPECT_TRUE(runtime().clock.playing);

    // Paused: the preview and the timeline show the taps where they now are.
    coordinator().togglePlayback();
    ASSERT_FALSE(runtime().clock.playing);
    sandbox->setOffsetSeconds(0.35);
    EXPECT_DOUBLE_EQ(previewNotes().value(0).time, 0.35);
    EXPECT_DOUBLE_EQ(timelineSeconds().value(0), 0.35);
    // Moving the taps while paused must not leave the timeline's playhead apart from the clock.
    EXPECT_DOUBLE_EQ(runtime().timeline.bridge->playheadSecond(), runtime().clock.position);
}

// The levels the real engine is given, kept as it takes them on its worker thread.
class LevelLog {
public:
    void store(const PreviewAudioSettings& levels)
    {
        const std::lock_guard lock(m_mutex);
        m_last = levels;
        ++m_count;
    }
    // Returns copies made under the lock, so the test thread can examine them while the worker
    // stores the next levels.
    std::pair<int, PreviewAudioSettings> last() const
    {
        const std::lock_guard lock(m_mutex);
        return { m_count, m_last };
    }

private:
    mutable std::mutex m_mutex;
    // Zero means that store has not run yet and m_last still holds its defaults.
    int m_count = 0;
    PreviewAudioSettings m_last;
};

// The real backend, reporting the levels it applies.
class LevelReportingBackend final : public preview_audio::BassPreviewAudioBackend {
public:
    // The log is shared with the test, so it stays alive for whichever of the two lasts longer.
    explicit LevelReportingBackend(std::shared_ptr<LevelLog> log)
        : m_log(std::move(log))
    {
    }
    // Levels reach the engine by two routes, with an asset load and on their own, so both
    // overrides record them. They record before forwarding: an entry in the log says that the call
    // arrived, not that the base class has finished it.
    void reloadAssets(const PreviewAudioSettings& levels) override
    {
        m_log->store(levels);
        BassPreviewAudioBackend::reloadAssets(levels);
    }
    void applyLevels(const PreviewAudioSettings& levels) override
    {
        m_log->store(levels);
        BassPreviewAudioBackend::applyLevels(levels);
    }

private:
    std::shared_ptr<LevelLog> m_log;
};

// Reuses the audio fixture and replaces just the backend factory, so the session and its audio
// otherwise run as in the tests above.
class LatencyLevelsSession : public LatencyAudioSession {
protected:
    void prepareBackend() override
    {
        preview_audio::PreviewAudioBackendProvider provider = preview_audio::bassPreviewAudioBackendProvider();
        // Captures a copy of the shared pointer and not the fixture, so the factory does not
        // depend on the fixture's lifetime.
        provider.createBackend = [log = levels] { return std::make_unique<LevelReportingBackend>(log); };
        preview_audio::installPreviewAudioBackendProvider(std::move(provider));
    }
    // Waits until the engine was last given levels that pass `check`.
    PreviewAudioSettings waitForLevels(const std::function<bool(const PreviewAudioSettings&)>& check)
    {
        PreviewAudioSettings seen;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                seen = levels->last().second;
                return levels->last().first > 0 && check(seen);
            },
            20000))
            << describe(seen).toStdString();
        return seen;
    }

    static QString describe(const PreviewAudioSettings& levels)
    {
        QString text;
        // The temporary QDebug is destroyed at the end of this statement, so the text is complete
        // before it is returned.
        QDebug(&text) << levels;
        return text;
    }

    // Set when the fixture is constructed, which comes before SetUp and therefore before
    // prepareBackend captures it.
    std::shared_ptr<LevelLog> levels = std::make_shared<LevelLog>();
};

// While the sandbox is active the engine plays every hit sound at volume 0
// but the answer, at the page's volume over the track; leaving gives the
// engine the levels stored for the chart again, unchanged.
TEST_F(LatencyLevelsSession, TheSandboxSilencesEveryHitSoundButTheAnswerAndLeavingRestoresTheStoredLevels)
{
    // Starts from the settings in force and gives several volumes distinct values, each with its
    // restore value, so that a level lost or mixed up on leaving is noticed.
    PreviewAudioSettings stored = runtime().audioSettings;
    stored.global_volume = stored.global_restore_volume = 0.5;
    stored.track_volume = stored.track_restore_volume = 0.8;
    stored.tap_volume = stored.tap_restore_volume = 0.6;
    stored.slide_volume = stored.slide_restore_volume = 0.4;
    session->setPreviewAudioSettings(stored);
    // Read back after setting, so the later comparisons use what the session really holds.
    const PreviewAudioSettings inForce = runtime().audioSettings;
    ASSERT_EQ(inForce.tap_volume, 0.6);
    sandbox->setSfxVolumePercent(70);

    ASSERT_TRUE(services.editorPageRouter->openLatencyPage());
    const PreviewAudioSettings active
        = waitForLevels([](const PreviewAudioSettings& l) { return l.answer_volume == 0.7; });
    EXPECT_DOUBLE_EQ(active.global_volume, 1.0);
    // The stored global volume is folded into the track's: 0.5 × 0.8 = 0.4. With the global level
    // at 1.0, the answer can then play at the page's 0.7 without being scaled down by the stored
    // 0.5.
    EXPECT_DOUBLE_EQ(active.track_volume, 0.4) << "the track keeps its stored loudness";
    const std::pair<const char*, double> silent[] = {
        { "tap", active.tap_volume },
        { "ex", active.ex_volume },
        { "break", active.break_volume },
        { "break slide", active.break_slide_volume },
        { "slide", active.slide_volume },
        { "touch", active.touch_volume },
        { "firework", active.firework_volume },
        { "intro", active.intro_volume },
    };
    for (const auto& [group, volume] : silent)
        EXPECT_EQ(volume, 0.0) << group;
    coordinator().togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 20000));
    // Compares the complete settings, so a start that sent the stored levels again would fail
    // here.
    EXPECT_EQ(levels->last().second, active) << "a start in the sandbox keeps its levels";
    coordinator().togglePlayback();

    ASSERT_TRUE(services.editorPageRouter->ensureDifficultyPageActive(5));
    ASSERT_FALSE(sandbox->isActive());
    EXPECT_EQ(runtime().audioSettings, inForce);
    // Waits for the engine to be given the stored levels before playback starts, so the last check
    // is about the start alone and not about a restore still on its way.
    waitForLevels([&](const PreviewAudioSettings& l) { return l == inForce; });
    QCoreApplication::processEvents(); // the chart page moves to its field at the next turn
    coordinator().togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 20000));
    EXPECT_EQ(levels->last().second, inForce);
}

} // namespace
