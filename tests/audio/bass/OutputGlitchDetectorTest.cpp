/*
 * Feeds short hand-made sample blocks to the glitch detector and checks the events it queues for
 * steps, clipped runs and late blocks, then the log text made from such events. Each detector test
 * calls reset with a rate and channel count, passes interleaved floats through feed, and empties
 * the queue with drain. The detector keeps the last sample, open runs and the last callback time
 * between blocks, so the order of feeds within a test matters.
 */
#include "audio/bass/OutputGlitchDetector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorlane::preview_audio;

namespace {

// Nanoseconds in a millisecond, the unit of the nowNs argument.
constexpr qint64 kMs = 1000000;

// Removes what it returns, so a second drain sees only events queued since the first.
std::vector<OutputGlitchEvent> drain(OutputGlitchDetector& detector)
{
    std::vector<OutputGlitchEvent> out;
    OutputGlitchEvent event;
    while (detector.pop(&event))
        out.push_back(event);
    return out;
}

void feed(OutputGlitchDetector& detector, const std::vector<float>& interleaved, qint64 nowNs = 0)
{
    // The length is in bytes, not frames: 480 stereo frames are 960 floats, or 3840 bytes.
    detector.process(interleaved.data(), std::uint32_t(interleaved.size() * sizeof(float)), nowNs);
}

TEST(OutputGlitchDetector, StepsAndClippedRunsOfEachChannel)
{
    const struct {
        const char* name;
        std::vector<float> left; // channel 0; channel 1 stays silent
        // Events are listed in queue order. A clipped run is queued only when it ends, so the run
        // starting at frame 1 follows the step at frame 4 that closes it. A first sample has no
        // predecessor and makes no step, which is why starting at -0.999 yields only a clip.
        std::vector<OutputGlitchEvent> expected;
    } cases[] = {
        { "a 0.3 step", { -0.2f, 0.1f }, { { OutputGlitchEvent::Step, 0, 1, 0.3, 0 } } },
        { "a step of exactly 0.25 is none", { 0.0f, 0.25f }, {} },
        { "three clipped samples make one run", { 0.0f, 1.0f, 1.0f, 1.0f, 0.5f },
            { { OutputGlitchEvent::Step, 0, 1, 1.0, 0 }, { OutputGlitchEvent::Step, 0, 4, 0.5, 0 },
                { OutputGlitchEvent::Clip, 0, 1, 0.0, 3 } } },
        { "negative clipping counts too", { -0.999f, -0.999f, -0.9f }, { { OutputGlitchEvent::Clip, 0, 0, 0.0, 2 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputGlitchDetector detector;
        detector.reset(48000, 2);
        std::vector<float> block;
        for (float x : c.left)
            block.insert(block.end(), { x, 0.0f });
        feed(detector, block);
        const std::vector<OutputGlitchEvent> got = drain(detector);
        // Fatal on a mismatch, since the loop below indexes both lists by the same counter.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << i;
            EXPECT_EQ(got[i].channel, c.expected[i].channel) << i;
            EXPECT_EQ(got[i].mixerPosition, c.expected[i].mixerPosition) << i;
            EXPECT_NEAR(got[i].value, c.expected[i].value, 1e-6) << i;
            EXPECT_EQ(got[i].count, c.expected[i].count) << i;
        }
        EXPECT_EQ(detector.framesProcessed, c.left.size());
    }
}

TEST(OutputGlitchDetector, ARunAndAStepCarryAcrossBlocksAndOnlyTwoChannelsAreWatched)
{
    OutputGlitchDetector detector;
    // With four channels, each eight-value block below holds two frames, so the second block
    // starts at frame 2.
    detector.reset(48000, 4);
    // Channels 2 and 3 jump by 1.8 on every frame and are never looked at.
    feed(detector, { 0.0f, 0.8f, 0.9f, -0.9f, 0.1f, 1.0f, -0.9f, 0.9f });
    EXPECT_TRUE(drain(detector).empty()) << "the clip on channel 1 is still open";
    feed(detector, { 0.5f, 1.0f, 0.9f, -0.9f, 0.5f, 0.9f, -0.9f, 0.9f });
    const std::vector<OutputGlitchEvent> got = drain(detector);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, OutputGlitchEvent::Step);
    EXPECT_EQ(got[0].channel, 0);
    EXPECT_EQ(got[0].mixerPosition, 2u) << "the step against the previous block's last sample";
    EXPECT_NEAR(got[0].value, 0.4, 1e-6);
    EXPECT_EQ(got[1].kind, OutputGlitchEvent::Clip);
    EXPECT_EQ(got[1].channel, 1);
    EXPECT_EQ(got[1].mixerPosition, 1u) << "where the run began";
    EXPECT_EQ(got[1].count, 2u);
}

// Lateness is the gap since the previous block minus the block's own length. The third block comes
// 13.5 ms after the second, so it is 3.5 ms late; the earlier 2 ms delay is not added.
TEST(OutputGlitchDetector, ABlockMoreThanTwoMillisecondsLateIsReported)
{
    OutputGlitchDetector detector;
    detector.reset(48000, 2);
    const std::vector<float> block(480 * 2, 0.0f); // 10 ms
    qint64 now = 5 * kMs;
    feed(detector, block, now);
    now += 12 * kMs; // exactly 2 ms late
    feed(detector, block, now);
    EXPECT_TRUE(drain(detector).empty());
    now += 13 * kMs + kMs / 2; // 3.5 ms late
    feed(detector, block, now);
    const std::vector<OutputGlitchEvent> got = drain(detector);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, OutputGlitchEvent::LateCallback);
    EXPECT_EQ(got[0].value, 3.0) << "whole milliseconds, truncated";
    EXPECT_EQ(got[0].count, 480u);
    // Three blocks of 480 frames: the position includes the late block itself.
    EXPECT_EQ(got[0].mixerPosition, 1440u);

    detector.reset(0, 2);
    feed(detector, block, 0);
    feed(detector, block, 500 * kMs);
    EXPECT_TRUE(drain(detector).empty()) << "no rate, no lateness";
}

TEST(OutputGlitchDetector, AFullRingCountsWhatItLosesAndTakesNewEventsOnceDrained)
{
    OutputGlitchDetector detector;
    detector.reset(48000, 2);
    std::vector<float> block;
    // Alternating 0.0 and 0.5 makes a step on each frame but the first. The ring must have fewer
    // than 600 slots for any event to be lost here.
    for (int i = 0; i < 600; ++i)
        block.insert(block.end(), { i % 2 == 0 ? 0.0f : 0.5f, 0.0f });
    feed(detector, block); // 599 steps
    EXPECT_EQ(drain(detector).size(), size_t(OutputGlitchDetector::kSlots - 1));
    // Reading the count also clears it, as the next check shows.
    EXPECT_EQ(detector.takeDropped(), 599u - (OutputGlitchDetector::kSlots - 1));
    EXPECT_EQ(detector.takeDropped(), 0u);
    feed(detector, { 0.0f, 0.0f }); // the last sample was 0.5
    ASSERT_EQ(drain(detector).size(), 1u) << "room again after the drain";

    detector.reset(48000, 2);
    EXPECT_TRUE(drain(detector).empty());
    // Negative marks that no callback has been seen, as 0 is a time that feed really passes.
    EXPECT_EQ(detector.lastCallbackNs, -1);
    EXPECT_EQ(detector.framesProcessed, 0u);
}

TEST(OutputGlitchDetector, EachKindHasItsLine)
{
    // The position is printed in seconds, 24000 frames at 48000 giving 0.5000, and as -1.0000 when
    // the rate is 0. The count field appears as samples for a clip and as block_frames for a late
    // callback.
    const struct {
        OutputGlitchEvent event;
        quint32 rate;
        const char* line;
    } cases[] = {
        { { OutputGlitchEvent::Step, 1, 24000, 0.3, 0 }, 48000,
            "bass_output_glitch kind=step txn=7 mixer_pos=0.5000 channel=1 magnitude=0.3000" },
        { { OutputGlitchEvent::Clip, 0, 12000, 0.0, 5 }, 48000,
            "bass_output_glitch kind=clip txn=7 mixer_pos=0.2500 channel=0 samples=5" },
        { { OutputGlitchEvent::LateCallback, 0, 48000, 3.0, 480 }, 48000,
            "bass_output_glitch kind=late_callback txn=7 mixer_pos=1.0000 late_ms=3 block_frames=480" },
        { { OutputGlitchEvent::Step, 0, 24000, 1.0, 0 }, 0,
            "bass_output_glitch kind=step txn=7 mixer_pos=-1.0000 channel=0 magnitude=1.0000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputGlitchLine(c.event, 7, c.rate), QString::fromLatin1(c.line));
}

} // namespace
