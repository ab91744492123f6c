/*
 * Pins the arithmetic that paces frames, as tables of inputs with exact results. A mode and a
 * display rate give a frame interval in nanoseconds, and from an interval come the watchdog and
 * heartbeat waits in milliseconds. The present gate and the render cadence compare the last mark
 * with the current time to decide whether to go ahead and where the next mark lies. Times are
 * passed in as arguments, so no test has to sleep.
 */
#include "app/runtime/playback/transport/FramePacing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorlane::runtime;

namespace {

TEST(FramePacing, IntervalsFollowTheModeAndTheDisplay)
{
    // Mode 2 takes the lower of 120 Hz and the display rate: 144 Hz gives 8333333 ns, 50 Hz gives
    // 20000000. Mode 7 follows the display as mode 3 does. Results are rounded: 1e9 / 3600 =
    // 277777.8 becomes 277778.
    const struct {
        int mode;
        double refresh;
        double cap;
        qint64 expected;
    } cases[] = {
        { 0, 144.0, 0.0, 33333333 },
        { 1, 144.0, 0.0, 16666667 },
        { 2, 144.0, 0.0, 8333333 },
        { 3, 144.0, 0.0, 6944444 },
        { 2, 50.0, 0.0, 20000000 }, // the display rate wins
        { 3, 0.0, 0.0, 16666667 }, // a screen reporting 0 Hz counts as 60
        { 3, std::numeric_limits<double>::quiet_NaN(), 0.0, 16666667 },
        { 3, 10000.0, 3600.0, 277778 }, // the timeline's cap
        { 7, 75.0, 0.0, 13333333 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " @ " << c.refresh);
        EXPECT_EQ(frameIntervalForMode(c.mode, c.refresh, c.cap), c.expected);
    }
}

TEST(FramePacing, TheWatchdogWaitsTwoFramesAndNeverLessThan24Ms)
{
    // The values fit an interval rounded to whole milliseconds before doubling: 16.67 becomes 17
    // and gives 34, 33.33 becomes 33 and gives 66. Time already waited is subtracted, but a
    // negative wait counts as zero and the result stays at least 1, as for 24 - 30.
    const struct {
        qint64 waitedMs;
        qint64 intervalNs;
        int expected;
    } cases[] = {
        { 0, 16666667, 34 },
        { 10, 16666667, 24 },
        { 0, 8333333, 24 },
        { 30, 8333333, 1 },
        { -5, 33333333, 66 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waitedMs << " ms waited");
        EXPECT_EQ(displayWatchdogIntervalMs(c.waitedMs, c.intervalNs), c.expected);
    }
}

TEST(FramePacing, TheGateTicksOnTheGridAndReBasesAfterAStall)
{
    // 7/8 of this is about 14583333 ns, between the second and third cases. At 40000000 the tick
    // is placed at last + d, not at now, so lateness does not shift the grid.
    const qint64 d = 16666667;
    const struct {
        const char* name;
        qint64 last;
        qint64 now;
        bool tick;
        qint64 tickNs;
        qint64 missed;
    } cases[] = {
        { "first present ticks at once", -1, 5000, true, 5000, 0 },
        { "earlier than 7/8 of a frame", 0, 14000000, false, -1, 0 },
        { "just inside 7/8", 0, 14600000, true, 14600000, 0 },
        { "late but on the grid", 0, 40000000, true, 16666667, 1 },
        { "a stall re-bases the grid", 0, 60000000, true, 60000000, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PresentGateDecision decision = decidePresentGate(c.last, c.now, d);
        EXPECT_EQ(decision.tick, c.tick);
        EXPECT_EQ(decision.tickNs, c.tickNs);
        EXPECT_EQ(decision.missedSlots, c.missed);
    }
    EXPECT_EQ(decidePresentGate(-1, 5000, d).waitedNs, d) << "the first present reports one interval";
}

TEST(FramePacing, LookaheadAndSampleSpacingReadTheirVariablesStrictly)
{
    // Both 0 and 4 are accepted as the ends of the range; anything beyond them or unreadable falls
    // back to 1.
    const struct {
        const char* text;
        double expected;
    } lookahead[] = { { "", 1.0 }, { "2", 2.0 }, { " 0 ", 0.0 }, { "0.5", 0.5 }, { "4", 4.0 }, { "5", 1.0 },
        { "-1", 1.0 }, { "abc", 1.0 }, { "inf", 1.0 } };
    for (const auto& c : lookahead)
        EXPECT_EQ(visualLookaheadVsyncs(QString::fromLatin1(c.text)), c.expected) << c.text;
    const struct {
        const char* text;
        qint64 expected;
    } spacing[] = { { "", 1000 }, { "250", 250 }, { " 40 ", 40 }, { "0", 1000 }, { "-5", 1000 }, { "2.5", 1000 },
        { "often", 1000 } };
    for (const auto& c : spacing)
        EXPECT_EQ(pacingSampleIntervalMs(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(FramePacing, TheHeartbeatWaitsFourTimelineFramesAndAtLeast50Ms)
{
    // Here the interval is cut, not rounded, to whole milliseconds before it is multiplied: 16 * 4
    // = 64.
    EXPECT_EQ(timelineHeartbeatWindowMs(16666667), 64);
    EXPECT_EQ(timelineHeartbeatWindowMs(8333333), 50);
    EXPECT_EQ(timelineHeartbeatWindowMs(33333333), 132);
    EXPECT_EQ(timelineHeartbeatWindowMs(0), 50);
}

TEST(FramePacing, TheRenderCadenceKeepsItsPhaseUpToThreeFramesBehind)
{
    // With this interval 7/8 is exactly 14000000, so the limit itself syncs. At 48000000 the mark
    // still moves by one frame; one nanosecond later it jumps to now. A refused sync leaves the
    // mark as it was.
    constexpr qint64 d = 16000000;
    const struct {
        const char* name;
        qint64 mark;
        qint64 now;
        bool sync;
        qint64 newMark;
    } cases[] = {
        { "first tick", -1, 5000000, true, 5000000 },
        { "within 7/8 of a frame", 0, 13000000, false, 0 },
        { "at 7/8 of a frame", 0, 14000000, true, 14000000 },
        { "a frame and a half behind keeps the grid", 0, 24000000, true, 16000000 },
        { "three frames behind keeps the grid", 0, 48000000, true, 16000000 },
        { "further behind re-bases", 0, 48000001, true, 48000001 },
        { "a mark in the future re-bases", 30000000, 20000000, true, 20000000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CadenceDecision decision = decideRenderCadence(c.mark, c.now, d);
        EXPECT_EQ(decision.sync, c.sync);
        EXPECT_EQ(decision.markNs, c.newMark);
    }
}

} // namespace
