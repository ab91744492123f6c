/*
 * Follows playback through starting, pausing, stopping, seeking and reaching an end, using a
 * coordinator that has no audio runtime. Commands go to the coordinator, and the outcome is read
 * from the fixture's clock() and runtime(). The clock runs on wall time, so positions taken from
 * it are compared with a tolerance, while seconds set by a seek or an end are compared exactly.
 * Parsing, deferred refreshes and timer ticks need the event loop, so tests that depend on them
 * wait with qWaitFor.
 */
#include "CoordinatorFixture.h"

#include <QSignalSpy>
#include <QTimer>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using Transport = CoordinatorFixture;

TEST_F(Transport, StartWithoutAnAudioRuntimeCommitsAtOnceAndTheClockRunsFromItsAnchor)
{
    openChart();
    coordinator->seek(12.0);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    coordinator->togglePlayback();

    // With no audio runtime to wait for, the start is complete when togglePlayback returns:
    // already playing and committed, with nothing pending.
    EXPECT_TRUE(clock().playing);
    EXPECT_FALSE(clock().startPending);
    EXPECT_TRUE(runtime().committed);
    EXPECT_EQ(clock().transportState, int(TransportPlaying));
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 12.0);
    EXPECT_DOUBLE_EQ(runtime().playbackEndSecond, kEightTapDuration) << "the chart end plus 3 s";
    EXPECT_NE(runtime().activeTransaction, 0u);
    EXPECT_TRUE(services.editorSync.followPlaybackActive());
    // Asserted rather than expected, because the next line dereferences the timer.
    ASSERT_NE(session->runtimeUiContext().frameTimer, nullptr);
    EXPECT_TRUE(session->runtimeUiContext().frameTimer->isActive());
    EXPECT_GE(coordinator->currentPlaybackSecond(), 12.0);

    tickAt(20.0);
    EXPECT_TRUE(clock().playing);
    EXPECT_NEAR(clock().position, 20.0, 0.25) << "the clock runs on wall time; a loaded machine may lag";
}

TEST_F(Transport, StopReturnsToTheStartSecondWhilePauseKeepsThePosition)
{
    openChart();
    playFrom(12.0);
    tickAt(30.0);

    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    EXPECT_NEAR(clock().position, 30.0, 0.25);
    EXPECT_EQ(runtime().activeTransaction, 0u);
    EXPECT_FALSE(session->runtimeUiContext().frameTimer->isActive());

    // Resuming counts as a new start, so the second to return to becomes about 30 and the earlier
    // 12 is forgotten.
    coordinator->togglePlayback();
    ASSERT_TRUE(clock().playing);
    tickAt(31.0);
    coordinator->stop();
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    EXPECT_NEAR(clock().position, 30.0, 0.25) << "the last start was the resume at 30 s";

    playFrom(12.0);
    tickAt(25.0);
    coordinator->stopOrPlay();
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    // Exact here, since the start second was given as 12. The check after the resume needs a
    // tolerance because its start second had itself been read from the running clock.
    EXPECT_DOUBLE_EQ(clock().position, 12.0);
    coordinator->stopOrPlay();
    EXPECT_TRUE(clock().playing) << "stopOrPlay starts when idle";
}

TEST_F(Transport, StopDuringAStartInFlightStoresTheStartSecond)
{
    openChart();
    coordinator->seek(9.0);
    // Without an audio runtime a start commits at once, so one in flight has to be staged by hand.
    // The position is 9 and the stored seconds are 4, which makes it visible that the stop takes
    // the stored second and not the position.
    clock().startPending = true;
    runtime().startFallbackSecond = 4.0;
    clock().pausedSecond = 4.0;
    coordinator->stopPlayback(true);
    EXPECT_DOUBLE_EQ(clock().position, 4.0);
    EXPECT_FALSE(clock().startPending);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
}

TEST_F(Transport, PlayRangeStartsAtItsStartAndReturnsThereAtItsEnd)
{
    openChart();
    coordinator->seek(25.0);
    coordinator->setPlaybackRangeEnabled(true, 10.0, 20.0);
    EXPECT_DOUBLE_EQ(clock().position, 10.0) << "enabling moves a playhead outside the range to its start";
    // An active range does not confine seeking: the playhead may sit at 25, outside 10 to 20. The
    // start that follows then begins at 10.
    coordinator->seek(25.0);
    ASSERT_DOUBLE_EQ(clock().position, 25.0);

    coordinator->togglePlayback();
    ASSERT_TRUE(clock().playing);
    EXPECT_DOUBLE_EQ(runtime().requestedStartSecond, 10.0);
    EXPECT_DOUBLE_EQ(runtime().playbackEndSecond, 20.0);

    tickAt(19.5);
    EXPECT_TRUE(clock().playing);
    // The range end is exclusive, so a tick exactly at 20 already ends playback. The transport is
    // then stopped, not paused, and the playhead is back at the range start.
    tickAt(20.0);
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    EXPECT_DOUBLE_EQ(clock().position, 10.0);
}

TEST_F(Transport, TrackEndStopsOnThatTickWithoutPassingTheEnd)
{
    openChart();
    QSignalSpy playhead(&services.shell, &ShellNotifications::previewPlayheadChanged);
    playFrom(30.0);
    // The tick lands one second past the end. The position must read the duration itself, and it
    // stays there instead of returning to the start second of 30.
    tickAt(kEightTapDuration + 1.0);
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    EXPECT_DOUBLE_EQ(clock().position, kEightTapDuration);
    EXPECT_GT(playhead.count(), 0);
}

TEST_F(Transport, TheFrameTimerEndsARangeOnItsOwn)
{
    openChart();
    // A range of only 0.1 s and no call to tickAt: the real frame timer has to notice the end
    // while qWaitFor runs the event loop.
    coordinator->setPlaybackRangeEnabled(true, 1.0, 1.1);
    coordinator->togglePlayback();
    ASSERT_TRUE(clock().playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!clock().playing); }, 3000));
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    EXPECT_DOUBLE_EQ(clock().position, 1.0);
}

TEST_F(Transport, AStartWaitsForTheParseOfTheCurrentChartThenRuns)
{
    // Loaded directly instead of through openChart, so the parse has not landed when the start is
    // requested. The start is remembered in deferredStart and carried out once the parse arrives.
    services.workspace.loadDocument(eightTapChart(), QString(), 5, ChartDocumentOrigin::LocalFile);
    runtime().currentDifficulty = 5;
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing);
    EXPECT_TRUE(runtime().deferredStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(clock().playing); }, 5000));
    EXPECT_FALSE(runtime().deferredStart);

    // A start while the applied parse is stale rebuilds and starts once the new one lands.
    coordinator->togglePlayback();
    ASSERT_FALSE(clock().playing);
    EXPECT_TRUE(coordinator->isTimelineCurrent());
    // The new text holds two notes. Finding two applied notes after the start shows that playback
    // waited for this parse and did not run on the earlier eight taps.
    ASSERT_TRUE(services.workspace.setSelectedChartText(QStringLiteral("(60){1},1,1,E")).applied);
    EXPECT_FALSE(coordinator->isTimelineCurrent());
    coordinator->refreshTimelineFromChart();
    coordinator->togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(clock().playing); }, 5000));
    EXPECT_EQ(runtime().timeline.appliedNotes.size(), 2);
    EXPECT_TRUE(coordinator->isTimelineCurrent());
}

TEST_F(Transport, SandboxStartsAskThePlaybackHooks)
{
    runtime().latencySandboxActive = true;
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing) << "without hooks the sandbox start is refused";

    int gateCalls = 0;
    // The counter makes the gate refuse its first call and accept from the second on, so the same
    // hooks cover both answers.
    session->installPlaybackHooks([&gateCalls](bool, double) { return ++gateCalls > 1; }, {});
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing) << "a gate that refuses, and no override";
    coordinator->togglePlayback();
    EXPECT_TRUE(clock().playing);
    coordinator->togglePlayback();
    ASSERT_FALSE(clock().playing);

    int overrides = 0;
    // The gate refuses, so the override runs. It installs hooks that accept, and the same toggle
    // then starts playback, which means the gate is asked again after the override.
    session->installPlaybackHooks([](bool, double) { return false; },
        [this, &overrides] {
            ++overrides;
            session->installPlaybackHooks([](bool, double) { return true; }, {});
        });
    coordinator->togglePlayback();
    EXPECT_EQ(overrides, 1);
    EXPECT_TRUE(clock().playing) << "the override armed the hooks again";
    coordinator->togglePlayback();

    // This override installs nothing. The old hooks are cleared before an override runs, not
    // after, since otherwise the hooks installed by the override above would have been wiped and
    // its start refused.
    session->installPlaybackHooks([](bool, double) { return false; }, [&overrides] { ++overrides; });
    coordinator->togglePlayback();
    EXPECT_EQ(overrides, 2);
    EXPECT_FALSE(clock().playing);
    EXPECT_FALSE(runtime().playbackHooksInstalled) << "a taken override clears the hooks";
}

TEST_F(Transport, ToggleWithoutAChartDoesNothing)
{
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportStopped));
    // A missing chart differs from one still being parsed: no start is kept waiting, so loading a
    // chart later does not begin playback by surprise.
    EXPECT_FALSE(runtime().deferredStart);
}

TEST_F(Transport, SeeksClampToTheDurationAndAPlayingSeekWithoutAudioRuntimePauses)
{
    openChart();
    coordinator->seek(99.0);
    EXPECT_DOUBLE_EQ(clock().position, kEightTapDuration);
    coordinator->seek(-4.0);
    EXPECT_DOUBLE_EQ(clock().position, 0.0);

    playFrom(5.0);
    // Without an audio runtime a seek during playback ends in the paused state at the target, and
    // the caller has to start again.
    coordinator->seek(8.0);
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    EXPECT_DOUBLE_EQ(clock().position, 8.0);
}

TEST_F(Transport, DeferredRefreshRunsOnlyTheLastOfABurst)
{
    openChart();
    const quint64 before = runtime().deferredRefreshStamp;
    coordinator->seek(1.0);
    coordinator->seek(2.0);
    coordinator->seek(3.0);
    // Three seeks must raise the stamp by at least three. A new stamp makes refreshes scheduled
    // under an older one outdated.
    EXPECT_GT(runtime().deferredRefreshStamp, before + 2);
    QSignalSpy presentation(&services.shell, &ShellNotifications::presentationChanged);
    coordinator->scheduleDeferredRefresh(PlaybackCoordinator::PresentationChanged, 3.0);
    coordinator->scheduleDeferredRefresh(PlaybackCoordinator::PresentationChanged, 3.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (presentation.count()) == (1); }, 5000));
    // Keeps the event loop running a little longer, so that a second signal arriving late would
    // still be counted.
    QTest::qWait(20);
    EXPECT_EQ(presentation.count(), 1);
}

TEST_F(Transport, HeldKeyNudgeMovesThePlayheadAndStopsForItsKey)
{
    openChart();
    coordinator->seek(5.0);
    runtime().holdDirection = 1;
    runtime().holdKey = Qt::Key_Right;
    // The hold is staged through its three fields, without a key event. The timer has hardly run
    // when the nudge follows, so the step of 0.016 does not come from the time held.
    runtime().holdTimer.start();
    coordinator->nudgeByHeldKey();
    EXPECT_NEAR(clock().position, 5.016, 0.005) << "the first tick moves 16 ms at 1x";

    coordinator->stopHeldKeyNudge(Qt::Key_Left);
    EXPECT_EQ(runtime().holdDirection, 1) << "another key leaves the hold alone";
    // The held key is the right arrow, yet 0 ends the hold: it stands for whichever key is down,
    // unlike the left arrow above, which does not match.
    coordinator->stopNativeHold(0);
    EXPECT_EQ(runtime().holdDirection, 0);
    EXPECT_FALSE(runtime().holdTimer.isValid());
    const double stopped = clock().position;
    coordinator->nudgeByHeldKey();
    EXPECT_DOUBLE_EQ(clock().position, stopped);
}

// Held, a direction key moves the playhead at one chart second per second,
// rising steadily to three per second after two seconds: holding it 2.5 s
// covers about 4 + 1.5 = 5.5 s.
TEST_F(Transport, AHeldKeyNudgesFasterTheLongerItIsHeld)
{
    openChart();
    coordinator->seek(5.0);
    QTimer* ticks = session->runtimeUiContext().holdKeyTimer;
    ASSERT_NE(ticks, nullptr);
    runtime().holdDirection = 1;
    runtime().holdKey = Qt::Key_Right;
    runtime().holdTimer.start();
    ticks->start();
    // Waits on the hold time recorded by the last tick, not on the wall clock, so delayed ticks on
    // a busy machine do not spoil the comparison.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().holdLastTickMs >= 2500; }, test::loadScaledMs(10000)));
    ticks->stop();
    // The distance that steady speed covers up to the last tick.
    const double held = runtime().holdLastTickMs / 1000.0;
    // Speed is 1 + t up to 2 s, so the distance is its integral, t + t²/2. At 2 s that gives 2 + 2
    // = 4, where the second branch takes over at a constant 3 per second without a gap.
    const double covered = held <= 2.0 ? held + held * held / 2.0 : 4.0 + 3.0 * (held - 2.0);
    EXPECT_NEAR(clock().position - 5.0, covered, 0.1) << "held " << held << " s";
    // Guards the measurement itself: at 3 per second, 0.2 allows the last tick to come about 67 ms
    // after the 2.5 s mark.
    EXPECT_NEAR(covered, 5.5, 0.2);
}

} // namespace
