/*
 * Tests the intro card that an export audition shows before the chart, with fakes for the export
 * page, canvas and audio runtime. The card lives at negative seconds, from minus its length up to
 * 0, where the chart starts. A plain card runs on a timer, its second being introTimerBaseSecond
 * plus the time in introElapsed; a PV card follows the music's position through followIntroTrack
 * and runs on the timer once the music is over. Tests set those two timer fields to jump close to
 * the end. A start stays pending until answerStart hands back the audio runtime's answer.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "support/QStringPrinting.h"

#include <QElapsedTimer>

#include <cmath>
#include <functional>
#include <string>

using namespace vorlane;
using namespace vorlane::runtime;
using namespace Qt::StringLiterals;

namespace {

// Both lengths are frame counts at 60 frames a second: 349 frames are about 5.817 s and 664 frames
// about 11.067 s.
constexpr double kPlainLength = 349.0 / 60.0;
constexpr double kPvLength = 664.0 / 60.0;

struct IntroOverlay : CoordinatorFixture {
    FakeExportPage* page = nullptr;
    FakeCanvas* canvas = nullptr;
    FakeAudioRuntime* audio = nullptr;

    void SetUp() override
    {
        // Set before the base SetUp, during which the factory has to be called; the assertion
        // after it checks that a page was made.
        services.exportPageFactory = [this](QObject* parent) -> ExportPagePort* {
            page = new FakeExportPage(parent);
            return page;
        };
        CoordinatorFixture::SetUp();
        ASSERT_NE(page, nullptr);
        canvas = new FakeCanvas(session.get());
        session->attachPreviewCanvas(canvas);
        audio = new FakeAudioRuntime(session.get());
        session->attachAudioRuntime(audio);
        openChart();
        // An intro is available only while the page's session is active, its intro is enabled and
        // the audition flag below is set.
        page->info.enabled = true;
        // The second of the track where the PV music begins, so the tests write music positions as
        // 12.0 plus the seconds into the card.
        page->info.pvPreviewStartSeconds = 12.0;
        runtime().exportAuditionActive = true;
        // The export host lets the audition's starts through.
        coordinator->installPlaybackHooks([](bool, double) { return true; }, {});
    }

    void usePv(bool pv) { page->info.pvPreview = pv; }
    // Reads the frame number from the second word of the last recorded call; -1 means that no
    // frame was sent, which differs from frame 0.
    int lastFrame() const
    {
        const QStringList frames = canvas->calls.filter(u"setIntroOverlayFrame "_s);
        return frames.isEmpty() ? -1 : frames.constLast().section(u' ', 1, 1).toInt();
    }
    // Empty when no recorded call matches, so a comparison with an expected call then fails.
    QString lastCall(const QString& prefix) const
    {
        const QStringList calls = canvas->calls.filter(prefix);
        return calls.isEmpty() ? QString() : calls.constLast();
    }
    // Hands the audio runtime's answer to the pending start back, so it commits.
    void answerStart()
    {
        audio->deliver(audio->lastIssued(14));
        canvas->present();
        QCoreApplication::processEvents();
        // A failed assertion here leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(clock().playing);
    }
};

TEST_F(IntroOverlay, NothingHappensWithoutAnAvailableIntro)
{
    const struct {
        const char* name;
        std::function<void(IntroOverlay&)> change;
    } cases[] = {
        { "no audition", [](IntroOverlay& f) { f.runtime().exportAuditionActive = false; } },
        { "page session inactive", [](IntroOverlay& f) { f.page->active = false; } },
        { "intro disabled", [](IntroOverlay& f) { f.page->info.enabled = false; } },
    };
    // Each case turns off one condition with the others on, and the end of the loop restores all
    // three.
    for (const auto& c : cases) {
        c.change(*this);
        // Cleared so that a call left from an earlier case cannot be mistaken for one of this
        // case.
        canvas->calls.clear();
        coordinator->refreshExportIntroState();
        coordinator->startIntroAt(-1.0);
        EXPECT_FALSE(coordinator->seekIntoIntro(-1.0)) << c.name;
        EXPECT_TRUE(canvas->calls.filter(u"Intro"_s).isEmpty()) << c.name;
        EXPECT_DOUBLE_EQ(coordinator->transportSnapshot().lowerBound, 0.0) << c.name;
        runtime().exportAuditionActive = true;
        page->active = true;
        page->info.enabled = true;
    }
    // With all three conditions back, the transport reaches down to the card's first second, which
    // shows that the zeros above came from the cases.
    EXPECT_DOUBLE_EQ(coordinator->transportSnapshot().lowerBound, -kPlainLength);
}

TEST_F(IntroOverlay, ThePlainCardRunsItsLengthAndThenStartsTheChartAtZero)
{
    coordinator->refreshExportIntroState(); // at the chart start the still card shows
    EXPECT_TRUE(runtime().introOverlayShown);
    EXPECT_EQ(lastFrame(), 0);
    EXPECT_EQ(lastCall(u"setIntroStillFrame"_s), u"setIntroStillFrame 1"_s);
    EXPECT_EQ(canvas->count(u"setIntroOverlayData"_s), 1);
    // The still card rests at its first frame, so the position is about -5.817 and not the chart's
    // 0.
    EXPECT_DOUBLE_EQ(coordinator->transportSnapshot().position, -kPlainLength);

    coordinator->togglePlayback();
    EXPECT_TRUE(runtime().introCountdownActive);
    EXPECT_EQ(lastCall(u"setIntroStillFrame"_s), u"setIntroStillFrame 0"_s);
    EXPECT_EQ(audio->count(u"audition track_start"_s), 1);
    EXPECT_EQ(lastCall(u"setIntroHidesChart"_s), u"setIntroHidesChart 0"_s) << "only a PV card hides the chart";

    // Two seconds before the end; the frame follows the wall time that passed.
    QElapsedTimer wall;
    // Started before the card's timer is restarted and read after the frame, so it covers the
    // card's whole run and gives an upper bound for the frame.
    wall.start();
    runtime().introTimerBaseSecond = -2.0;
    runtime().introElapsed.restart();
    // Two seconds before the end is frame 349 - 120 = 229.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFrame() >= 229; }, 5000));
    const int frame = lastFrame();
    EXPECT_LE(frame, int(std::round((kPlainLength - 2.0 + double(wall.elapsed()) / 1000.0) * 60.0)));

    // One millisecond before the end, so the card finishes almost at once.
    runtime().introTimerBaseSecond = -0.001;
    runtime().introElapsed.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runtime().introCountdownActive; }, 5000));
    EXPECT_FALSE(runtime().introOverlayShown);
    EXPECT_EQ(lastCall(u"clearIntroOverlay"_s), u"clearIntroOverlay 1"_s);
    EXPECT_TRUE(clock().startPending) << "the chart starts";
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 0.0);
    answerStart();
    // Still one: the chart's own start adds no second start sound.
    EXPECT_EQ(audio->count(u"audition track_start"_s), 1);
}

TEST_F(IntroOverlay, ThePvMusicFadesInAndOutInThirtySecondSteps)
{
    usePv(true);
    coordinator->refreshExportIntroState();
    coordinator->togglePlayback();
    ASSERT_TRUE(runtime().introTrackPlaying);
    EXPECT_DOUBLE_EQ(runtime().introTrackVolume, 0.0) << "the music starts silent";
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 0.0);
    // The music's start has to be committed before its positions are followed.
    answerStart();

    // The volumes fit a smoothstep that rises over the first 0.8 s and falls over the 3 s before
    // 9.75, rounded to 1/32. At 0.1 s the share is 0.125, the smoothstep 0.043 and 0.043 * 32 =
    // 1.4, which gives one step; 8.25 s is half way down and gives 0.5.
    const struct {
        double x; // seconds into the music
        double volume;
    } cases[] = {
        { 0.1, 1.0 / 32.0 }, // smoothstep 0.043 rounds to one step
        { 0.4, 0.5 },
        { 0.8, 1.0 },
        { 5.0, 1.0 },
        { 8.25, 0.5 },
        { 9.7, 0.0 }, // 0.0008 rounds to nothing
    };
    for (const auto& c : cases) {
        // Takes the track's position, not the card's: 12.4 is 0.4 s into the card, so its second
        // is 0.4 - 11.067 = -10.667.
        coordinator->followIntroTrack(12.0 + c.x);
        EXPECT_DOUBLE_EQ(runtime().introTrackVolume, c.volume) << c.x;
        EXPECT_NEAR(runtime().introSecond, c.x - kPvLength, 1e-9) << c.x;
        // The chart is hidden up to frame 510, which is 8.5 s: 8.25 s is frame 495 and still hides
        // it, 9.7 s is frame 582 and shows it.
        EXPECT_EQ(lastCall(u"setIntroHidesChart"_s),
            int(std::round(c.x * 60.0)) < 510 ? u"setIntroHidesChart 1"_s : u"setIntroHidesChart 0"_s)
            << c.x;
    }
    // The music ends after 9.75 s; the rest of the card runs on the timer.
    coordinator->followIntroTrack(12.0 + 9.75);
    EXPECT_FALSE(runtime().introTrackPlaying);
    // Back to the full share, since the fade had ended at zero and would otherwise keep the track
    // silent.
    EXPECT_DOUBLE_EQ(runtime().introTrackVolume, 1.0);
    // The clock has stopped while the card still has 11.067 - 9.75 = 1.317 s to run on its timer.
    EXPECT_FALSE(clock().playing);
    EXPECT_TRUE(runtime().introCountdownActive);
    EXPECT_NEAR(runtime().introSecond, 9.75 - kPvLength, 1e-9);
}

// The PV music preview plays the track alone, at the fade's share of its
// level; when the music ends every level is back as it was.
TEST_F(IntroOverlay, ThePvMusicPlaysOnlyTheTrackAtItsFadeAndTheLevelsReturnAfter)
{
    PreviewAudioSettings levels = runtime().audioSettings;
    levels.track_volume = 0.8;
    levels.tap_volume = 0.6;
    levels.answer_volume = 0.7;
    session->setPreviewAudioSettings(levels);
    // Read back from the runtime, so the comparison at the end is with the levels really in force
    // and not with the ones asked for.
    const PreviewAudioSettings inForce = runtime().audioSettings;
    // Were this off already, finding it off during the music would prove nothing.
    ASSERT_TRUE(inForce.mine_sfx_enabled);
    usePv(true);
    coordinator->refreshExportIntroState();
    coordinator->togglePlayback();
    ASSERT_TRUE(runtime().introTrackPlaying);
    answerStart();

    coordinator->followIntroTrack(12.0 + 0.4); // half way up the fade-in
    ASSERT_DOUBLE_EQ(runtime().introTrackVolume, 0.5);
    ASSERT_TRUE(audio->appliedLevels);
    // A copy, because the end of the music applies other levels.
    const PreviewAudioSettings during = *audio->appliedLevels;
    // The track's level times the fade: 0.8 * 0.5 = 0.4.
    EXPECT_DOUBLE_EQ(during.track_volume, 0.4);
    // The overall level stays, as the track is heard through it; the other sounds are silenced one
    // by one.
    EXPECT_DOUBLE_EQ(during.global_volume, inForce.global_volume);
    for (const double sound :
        { during.answer_volume, during.tap_volume, during.ex_volume, during.break_volume, during.break_slide_volume,
            during.slide_volume, during.touch_volume, during.firework_volume, during.intro_volume })
        EXPECT_DOUBLE_EQ(sound, 0.0);
    EXPECT_FALSE(during.mine_sfx_enabled);

    coordinator->followIntroTrack(12.0 + 9.75); // the music ends, the card runs on
    ASSERT_FALSE(runtime().introTrackPlaying);
    ASSERT_TRUE(audio->appliedLevels);
    EXPECT_EQ(*audio->appliedLevels, inForce);
}

// The music preview starts, and the still card rests the paused music, at
// the PV start seconds plus the part of the card already shown.
TEST_F(IntroOverlay, TheMusicTakesThePvStartPlusTheElapsedCard)
{
    usePv(true);
    page->info.pvPreviewStartSeconds = 12.0;
    // Up to 8.5 s both columns are 12 plus the elapsed seconds. Past that they part: at 9 s the
    // still card rests the music at 0, while a start still gives 12 + 9 = 21.
    const struct {
        double elapsed; // seconds into the card
        double still; // where the still card rests the music
        double start; // where the music preview starts
    } cases[] = {
        { 0.0, 12.0, 12.0 }, // the card's first frame
        { 3.0, 15.0, 15.0 }, // the music's fade-in is over
        { 8.0, 20.0, 20.0 }, // within the 8.5 s a card continues from
        { 9.0, 0.0, 21.0 }, // past 8.5 s the still card rests the music at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Ends the card and the music left running by the case before, so each seek starts from a
        // closed card.
        coordinator->cancelIntroOverlay();
        // The seek takes the card's negative second: 3 s into the card is 3 - 11.067 = -8.067.
        ASSERT_TRUE(coordinator->seekIntoIntro(c.elapsed - kPvLength));
        EXPECT_DOUBLE_EQ(runtime().pausedSeekSecond, c.still);
        audio->calls.clear();
        coordinator->togglePlayback();
        ASSERT_TRUE(runtime().introTrackPlaying);
        // Exactly one start may be prepared, for example "preparePreviewPlayback 0 15 1" at 3 s.
        EXPECT_EQ(audio->calls.filter(u"preparePreviewPlayback "_s),
            QStringList { u"preparePreviewPlayback 0 %1 1"_s.arg(c.start) });
    }
    coordinator->cancelIntroOverlay();
}

TEST_F(IntroOverlay, APvCardWhoseMusicMayNotStartRunsSilentlyIntoTheChart)
{
    usePv(true);
    // The audition lets the chart start through, not the music preview.
    coordinator->installPlaybackHooks([](bool resume, double) { return resume; }, {});
    coordinator->refreshExportIntroState();
    coordinator->togglePlayback();
    EXPECT_FALSE(runtime().introTrackPlaying);
    // The refusal leaves neither a pending nor a deferred start, so no music can begin later in
    // the middle of the card.
    EXPECT_FALSE(clock().startPending);
    EXPECT_FALSE(runtime().deferredStart) << "the refused music start is not kept for later";
    EXPECT_DOUBLE_EQ(runtime().introTrackVolume, 1.0);
    EXPECT_TRUE(runtime().introCountdownActive) << "the card runs on its timer instead";
    // The transport shows playing though no audio was started, because the card itself is running.
    EXPECT_EQ(clock().transportState, TransportPlaying);
    EXPECT_EQ(lastCall(u"setIntroStillFrame"_s), u"setIntroStillFrame 0"_s);
    EXPECT_EQ(audio->count(u"audition track_start"_s), 0) << "a PV card plays no start sound";

    runtime().introTimerBaseSecond = -0.001;
    runtime().introElapsed.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runtime().introCountdownActive; }, test::loadScaledMs(5000)));
    EXPECT_FALSE(runtime().introOverlayShown);
    // The hook lets this start through, so the refusal of the music does not hold back the chart.
    EXPECT_TRUE(clock().startPending) << "the chart starts when the card ends";
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 0.0);
    answerStart();
}

TEST_F(IntroOverlay, ANegativeSeekFreezesTheCardAndALaterOneLeavesIt)
{
    coordinator->refreshExportIntroState();
    coordinator->togglePlayback();
    ASSERT_TRUE(runtime().introCountdownActive);
    // One second before the end is frame 349 - 60 = 289; the seek stops the countdown but keeps
    // the card on show.
    coordinator->seek(-1.0);
    EXPECT_FALSE(runtime().introCountdownActive);
    EXPECT_TRUE(runtime().introOverlayShown);
    EXPECT_EQ(lastFrame(), int(std::round((kPlainLength - 1.0) * 60.0)));
    EXPECT_EQ(clock().transportState, TransportPaused);
    coordinator->seek(-100.0);
    EXPECT_EQ(lastFrame(), 0) << "never before the card's first frame";

    // A second of zero or more belongs to the chart, so the card closes and the clock takes the
    // position.
    coordinator->seek(2.0);
    EXPECT_FALSE(runtime().introOverlayShown);
    EXPECT_EQ(lastCall(u"clearIntroOverlay"_s), u"clearIntroOverlay 1"_s);
    EXPECT_DOUBLE_EQ(clock().position, 2.0);
}

TEST_F(IntroOverlay, EverySeekToTheChartClosesTheCard)
{
    // Starts at a value the lookup should not give, so an output left unwritten is noticed.
    double noteSecond = -1.0;
    ASSERT_TRUE(coordinator->sourcePositionToSecond(1, 11, &noteSecond)); // the second tap
    ASSERT_DOUBLE_EQ(noteSecond, 8.0);
    const struct {
        const char* name;
        std::function<void(IntroOverlay&)> seek;
        double second;
    } seeks[] = {
        { "editor", [](IntroOverlay& f) { ASSERT_TRUE(f.session->seekToEditorPosition(5, 1, 11)); }, 8.0 },
        { "timeline header", [](IntroOverlay& f) { f.coordinator->headerNavigate(6.0); }, 6.0 },
        { "play range", [](IntroOverlay& f) { f.coordinator->setPlaybackRangeEnabled(true, 10.0, 12.0); }, 10.0 },
    };
    // Each way of seeking is tried on a still card and on a running one, since the running one
    // also has a countdown to stop.
    for (const bool running : { false, true }) {
        for (const auto& seek : seeks) {
            SCOPED_TRACE(std::string(seek.name) + (running ? ", card running" : ", still card"));
            // Undoes the case before: its play range, its card and its paused second. The second
            // has to return to 0 because the still card shows at the chart's start.
            coordinator->setPlaybackRangeEnabled(false, 0.0, 0.0);
            coordinator->cancelIntroOverlay();
            services.playbackStateAuthority->movePausedSecond(u"test"_s, 0.0);
            coordinator->refreshExportIntroState();
            if (running)
                coordinator->togglePlayback();
            ASSERT_TRUE(runtime().introOverlayShown);
            ASSERT_EQ(runtime().introCountdownActive, running);
            // With the hit sounds unloaded and no reload on its way, the seek itself has to ask
            // for one; otherwise the count below could not rise.
            runtime().sfxAssetsLoaded = false;
            runtime().sfxReloadRequestId = 0;
            const int reloads = audio->count(u"reloadAssets"_s);
            // Cleared after the set-up, whose cancel may also clear the overlay, so the call
            // checked below comes from the seek.
            canvas->calls.clear();

            seek.seek(*this);
            EXPECT_FALSE(runtime().introOverlayShown);
            EXPECT_FALSE(runtime().introCountdownActive);
            EXPECT_EQ(lastCall(u"clearIntroOverlay"_s), u"clearIntroOverlay 1"_s);
            EXPECT_EQ(clock().transportState, TransportPaused);
            EXPECT_DOUBLE_EQ(coordinator->transportSnapshot().position, seek.second) << "the chart second, not the card's";
            EXPECT_EQ(audio->count(u"reloadAssets"_s), reloads + 1) << "the hit sounds are made ready";
        }
    }
}

TEST_F(IntroOverlay, TheClockPlaysItsDueTicksAndSkipsLateOnes)
{
    // At 120 beats a minute the interval is 60 / 120 = 0.5 s.
    coordinator->configureIntroClock(4, 120.0); // ticks at 0, 0.5, 1.0 and 1.5 s
    // The second comes back unchanged; the call moves only the index past the ticks at 0, 0.5 and
    // 1.0.
    EXPECT_DOUBLE_EQ(coordinator->syncIntroClockIndex(1.2), 1.2);
    EXPECT_EQ(runtime().passedClockIndex, 3) << "a start at 1.2 s skips three";

    // Rewinds the index to 0, so the tick at 0 is due again.
    coordinator->syncIntroClockIndex(0.0);
    const struct {
        double second;
        int played; // clock sounds so far
        int passed;
    } ticks[] = {
        { 0.0, 1, 1 },
        { 0.3, 1, 1 },
        { 0.6, 2, 2 },
        { 2.0, 3, 4 }, // the tick at 1.0 is a second late: skipped; the one at 1.5 plays
        { 9.0, 3, 4 },
    };
    // The rows build on each other, as the index and the sound count carry over from one to the
    // next.
    for (const auto& tick : ticks) {
        coordinator->playDueClockTicks(tick.second);
        EXPECT_EQ(audio->count(u"audition clock"_s), tick.played) << tick.second;
        EXPECT_EQ(runtime().passedClockIndex, tick.passed) << tick.second;
    }

    // No ticks, no tempo or a tempo that is not a number turns the clock off, with an interval of
    // 0 instead of an infinite or undefined one.
    for (const auto& [count, bpm] : { std::pair { 0, 120.0 }, std::pair { 4, 0.0 }, std::pair { 4, std::nan("") } }) {
        coordinator->configureIntroClock(count, bpm);
        EXPECT_EQ(runtime().clockCount, 0);
        EXPECT_DOUBLE_EQ(runtime().clockInterval, 0.0);
    }
}

TEST_F(IntroOverlay, TheAuditionLoopsOrStopsAtItsFallbackSecond)
{
    usePv(true);
    coordinator->refreshExportIntroState();
    coordinator->seek(3.0 - kPvLength); // 3 s into the card
    // Starts the audition and remembers two seconds: where a loop begins again and where the card
    // rests when the audition stops.
    coordinator->applyIntroTrackRequest(true);
    ASSERT_TRUE(runtime().introAuditionMode);
    EXPECT_NEAR(runtime().introAuditionResumeSecond, 3.0 - kPvLength, 1e-9) << "continues where it was";
    EXPECT_NEAR(runtime().introAuditionFallbackSecond, 3.0 - kPvLength, 1e-9);
    ASSERT_TRUE(runtime().introTrackPlaying);
    answerStart();

    page->loop = true;
    // The end of the music is what triggers the loop, or below, with looping off, the stop.
    coordinator->followIntroTrack(12.0 + 9.75);
    EXPECT_TRUE(runtime().introAuditionMode);
    EXPECT_TRUE(runtime().introTrackPlaying) << "looped back to the resume second";
    EXPECT_NEAR(runtime().introSecond, 3.0 - kPvLength, 1e-9);
    // Looping issues a new start, which needs an answer of its own.
    answerStart();

    page->loop = false;
    coordinator->followIntroTrack(12.0 + 9.75);
    EXPECT_FALSE(runtime().introAuditionMode);
    EXPECT_FALSE(runtime().introTrackPlaying);
    EXPECT_FALSE(runtime().introCountdownActive);
    // The card stays on show, resting at the fallback second instead of running out into the
    // chart.
    EXPECT_TRUE(runtime().introOverlayShown);
    EXPECT_NEAR(runtime().introSecond, 3.0 - kPvLength, 1e-9);

    // A changed PV start restarts the audition at the top but falls back to where it was.
    page->restartPending = true;
    coordinator->applyIntroTrackRequest(true);
    // The two seconds now differ: the audition starts again at -11.067, while the fallback stays
    // at -8.067.
    EXPECT_NEAR(runtime().introAuditionResumeSecond, -kPvLength, 1e-9);
    EXPECT_NEAR(runtime().introAuditionFallbackSecond, 3.0 - kPvLength, 1e-9);
    // Ending the audition by request also goes to the fallback second, not to the top where it was
    // restarted.
    coordinator->applyIntroTrackRequest(false);
    EXPECT_FALSE(runtime().introAuditionMode);
    EXPECT_NEAR(runtime().introSecond, 3.0 - kPvLength, 1e-9);

    coordinator->cancelIntroOverlay();
    EXPECT_FALSE(runtime().introOverlayShown);
    // A closed card leaves its second at 0, where the chart starts.
    EXPECT_DOUBLE_EQ(runtime().introSecond, 0.0);
}

} // namespace
