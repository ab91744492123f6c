/*
 * Drives a seek-and-play clock through its public calls and checks the position, the flags and the
 * signals it sends. Cases that need exact positions feed fixed steps to tickBy; the clock's own
 * timer may be active there, but no event loop runs, so it adds no time of its own. A duration
 * must be set before the position, because positions are clamped to it. The last case runs the
 * event loop and lets the real timer do the work.
 */
#include "export/cover/CoverFramePlaybackController.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vorlane::cover_export::CoverFramePlaybackController;

namespace {

// One press of a seek key moves the position by this much, in seconds, before any holding time
// counts.
constexpr double kNudge = 1.0 / 120.0;

TEST(CoverFramePlaybackController, HeldSeekKeyNudgesWaitsThenAcceleratesToThreeTimesRealTime)
{
    CoverFramePlaybackController clock;
    clock.setDuration(10.0);
    clock.beginKeySeek(1);
    EXPECT_DOUBLE_EQ(clock.seconds(), kNudge);
    EXPECT_TRUE(clock.timerActive());

    QSignalSpy moved(&clock, &CoverFramePlaybackController::secondsChanged);
    // Three ticks bring the hold to 0.15 s, which is the delay itself; movement starts with the
    // tick after it.
    for (int i = 0; i < 3; ++i)
        clock.tickBy(0.05);
    EXPECT_EQ(moved.count(), 0) << "the first 0.15 s held move nothing";
    EXPECT_DOUBLE_EQ(clock.seconds(), kNudge);

    // The rate is 1 plus the time held beyond the delay. The first of these ticks brings the hold
    // to 0.20 s and moves 0.05 * 1.05 s, the twentieth brings it to 1.15 s and moves 0.05 * 2 s.
    for (int i = 0; i < 20; ++i)
        clock.tickBy(0.05);
    // 1/120 + 0.05 * sum over k = 1..20 of (1 + 0.05 k)
    EXPECT_NEAR(clock.seconds(), kNudge + 1.525, 1e-9);
    EXPECT_NEAR(clock.seconds(), 1.533333, 1e-6);

    // Held 2.15 s and more: three times real time, no faster.
    for (int i = 0; i < 20; ++i)
        clock.tickBy(0.05);
    // By now 43 ticks make 2.15 s held, where 1 + (2.15 - 0.15) reaches 3. The next two ticks add
    // 0.05 * 3 = 0.15 and 0.1 * 3 = 0.30.
    const double before = clock.seconds();
    clock.tickBy(0.05);
    EXPECT_NEAR(clock.seconds() - before, 0.15, 1e-9);
    clock.tickBy(0.1);
    EXPECT_NEAR(clock.seconds() - before, 0.45, 1e-9);

    clock.endKeySeek();
    EXPECT_FALSE(clock.timerActive());
}

TEST(CoverFramePlaybackController, ShortPressesRepeatsAndReversals)
{
    CoverFramePlaybackController clock;
    clock.setDuration(10.0);
    clock.setSeconds(5.0);

    // Shorter than the delay: exactly one nudge.
    clock.beginKeySeek(3);
    clock.tickBy(0.1);
    clock.endKeySeek();
    // The argument was 3, yet one nudge results: its sign gives the direction and its size is
    // ignored.
    EXPECT_DOUBLE_EQ(clock.seconds(), 5.0 + kNudge);

    // Auto-repeat of the held direction does nothing; 0 does nothing.
    clock.beginKeySeek(-1);
    EXPECT_DOUBLE_EQ(clock.seconds(), 5.0);
    clock.tickBy(0.1);
    // -7 has the sign of the held -1, so it counts as a repeat.
    clock.beginKeySeek(-7);
    EXPECT_DOUBLE_EQ(clock.seconds(), 5.0);
    QSignalSpy moved(&clock, &CoverFramePlaybackController::secondsChanged);
    clock.beginKeySeek(0);
    EXPECT_EQ(moved.count(), 0);

    // The opposite direction nudges at once and restarts the delay.
    clock.beginKeySeek(1);
    EXPECT_DOUBLE_EQ(clock.seconds(), 5.0 + kNudge);
    clock.tickBy(0.1);
    EXPECT_DOUBLE_EQ(clock.seconds(), 5.0 + kNudge);
    clock.endKeySeek();

    // A press while playing stops playback.
    clock.play();
    ASSERT_TRUE(clock.playing());
    QSignalSpy playing(&clock, &CoverFramePlaybackController::playingChanged);
    clock.beginKeySeek(1);
    EXPECT_FALSE(clock.playing());
    EXPECT_EQ(playing.count(), 1);
    clock.endKeySeek();
    EXPECT_FALSE(clock.timerActive());
}

TEST(CoverFramePlaybackController, PlayRestartsAtTheEndAndStopsExactlyThere)
{
    CoverFramePlaybackController clock;
    clock.setDuration(10.0);
    clock.setSeconds(10.0);
    QSignalSpy ended(&clock, &CoverFramePlaybackController::reachedEnd);
    QSignalSpy playing(&clock, &CoverFramePlaybackController::playingChanged);

    clock.beginKeySeek(1);
    clock.play();
    EXPECT_FALSE(clock.keySeekActive()) << "play ends a key seek";
    EXPECT_DOUBLE_EQ(clock.seconds(), 0.0);
    EXPECT_TRUE(clock.playing());
    EXPECT_TRUE(clock.timerActive());

    // 33 ticks reach 9.9 s and the 34th would pass 10, so it must be clamped. The limit of 60 ends
    // the loop even if playback never stops.
    for (int i = 0; i < 60 && clock.playing(); ++i)
        clock.tickBy(0.3);
    EXPECT_EQ(clock.seconds(), 10.0);
    EXPECT_FALSE(clock.playing());
    EXPECT_FALSE(clock.timerActive());
    EXPECT_EQ(ended.count(), 1);
    // One change comes from play and one from the stop at the end.
    EXPECT_EQ(playing.count(), 2);
    clock.tickBy(0.3);
    EXPECT_EQ(ended.count(), 1);
}

TEST(CoverFramePlaybackController, BadDurationsBecomeZeroAndStopPlayback)
{
    const double cases[] = { std::nan(""), std::numeric_limits<double>::infinity(), -1.0, 0.0 };
    for (double bad : cases) {
        CoverFramePlaybackController clock;
        clock.setDuration(8.0);
        clock.setSeconds(4.0);
        clock.play();
        QSignalSpy duration(&clock, &CoverFramePlaybackController::durationChanged);
        clock.setDuration(bad);
        EXPECT_EQ(clock.duration(), 0.0) << bad;
        EXPECT_EQ(clock.seconds(), 0.0) << bad;
        EXPECT_FALSE(clock.playing()) << bad;
        EXPECT_FALSE(clock.timerActive()) << bad;
        EXPECT_EQ(duration.count(), 1) << bad;

        // Created after the stop, so it would count only a start that a zero duration has to
        // refuse.
        QSignalSpy playing(&clock, &CoverFramePlaybackController::playingChanged);
        clock.play();
        clock.togglePlayback();
        EXPECT_EQ(playing.count(), 0) << bad;
        EXPECT_FALSE(clock.timerActive()) << bad;
    }
}

TEST(CoverFramePlaybackController, PositionIsClampedAndComparedFuzzily)
{
    CoverFramePlaybackController clock;
    clock.setDuration(10.0);
    clock.setSeconds(7.0);
    QSignalSpy moved(&clock, &CoverFramePlaybackController::secondsChanged);
    clock.setSeconds(7.0 + 1e-13);
    EXPECT_EQ(moved.count(), 0);
    clock.setSeconds(std::nan(""));
    EXPECT_EQ(clock.seconds(), 0.0);
    clock.setSeconds(25.0);
    EXPECT_EQ(clock.seconds(), 10.0);
    clock.setSeconds(-3.0);
    EXPECT_EQ(clock.seconds(), 0.0);

    clock.setSeconds(9.0);
    // The clamping steps above sent signals of their own; only the one caused by the shorter
    // duration should count.
    moved.clear();
    clock.setDuration(6.0);
    EXPECT_EQ(clock.seconds(), 6.0);
    EXPECT_EQ(moved.count(), 1);
}

TEST(CoverFramePlaybackController, RealTimerAdvancesPlaybackByMeasuredTime)
{
    CoverFramePlaybackController clock;
    clock.setDuration(100.0);
    clock.play();
    // qWait runs the event loop, without which the timer could not fire.
    QTest::qWait(200);
    clock.pause();
    EXPECT_FALSE(clock.timerActive());
    // Measured between ticks: at least most of the wait, never far past it.
    EXPECT_GT(clock.seconds(), 0.1);
    EXPECT_LT(clock.seconds(), 1.0);
}

} // namespace
