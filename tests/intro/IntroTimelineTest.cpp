/*
 * Pins the intro's frame arithmetic to numbers, without a window or QML. The first two tests ask
 * one timeline per style for its layer opacities and cycle starts at given frames. The wipe tests
 * then take a cycle's start, trim and span, turn an outer frame into an inner clock value, and
 * check plate offsets and chip keyframes against that clock. The trim and span used there, 58 and
 * 68 or 0 and 154, are those the timeline reports, so a change to one side must be matched on the
 * other.
 */
#include "intro/DarovuWipe.h"
#include "intro/IntroOverlayTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorlane::video_export;

namespace {

TEST(IntroOverlayTimeline, ClassicLayersSwitchAtTheirFrames)
{
    // The cut at 195 is followed by 131 frames up to the reveal (195 + 131 = 326) and 23 more to
    // the end (349).
    const IntroOverlayTimeline classic(false, 510);
    EXPECT_EQ(classic.hardCutFrame(), 195);
    EXPECT_EQ(classic.revealFrame(), 326);
    EXPECT_EQ(classic.durationFrames(), 349);
    EXPECT_EQ(classic.cardRevealStart(), 34);

    EXPECT_DOUBLE_EQ(classic.cardOpacity(14), 0.0);
    // A cubic ease-out over the 12 frames from 15 to 27: at frame 20, 7 of the 12 remain, so the
    // opacity is 1 - (7/12)^3, about 0.8015.
    EXPECT_NEAR(classic.cardOpacity(20), 1.0 - std::pow(7.0 / 12.0, 3), 1e-12);
    EXPECT_NEAR(classic.cardOpacity(20), 0.80151, 1e-5);
    EXPECT_DOUBLE_EQ(classic.cardOpacity(27), 1.0);
    EXPECT_DOUBLE_EQ(classic.cardOpacity(194), 1.0);
    EXPECT_DOUBLE_EQ(classic.cardOpacity(195), 0.0);

    EXPECT_DOUBLE_EQ(classic.blackBaseOpacity(325, true), 1.0) << "the underlay only matters in the PV style";
    EXPECT_DOUBLE_EQ(classic.blackBaseOpacity(326, false), 0.0);
    for (int frame = 0; frame < 360; ++frame) {
        // The backing covers both wipe cycles, but in the second it stops at the reveal (326),
        // while the cycle itself runs on to frame 348.
        const bool backed = frame <= 35 || (frame >= 195 && frame <= 325);
        EXPECT_DOUBLE_EQ(classic.backingOpacity(frame), backed ? 1.0 : 0.0) << frame;
    }

    // Cycle 1 from 0 (entered at its inner frame 58), none, cycle 2 from the hard cut, none.
    const int cycles[][2] = { { 0, 0 }, { 35, 0 }, { 36, -1 }, { 194, -1 }, { 195, 195 }, { 348, 195 }, { 349, -1 } };
    for (const auto& [frame, start] : cycles)
        EXPECT_EQ(classic.currentCycleStart(frame), start) << frame;
    // These take any frame of a cycle, not its start: frame 10 lies in the first cycle, frame 200
    // in the second, whose span is 349 - 195 = 154.
    EXPECT_EQ(classic.cycleEnterTrimFrames(10), 58);
    EXPECT_EQ(classic.cycleSpanFrames(10), 68);
    EXPECT_EQ(classic.cycleEnterTrimFrames(200), 0);
    EXPECT_EQ(classic.cycleSpanFrames(200), 154);

    EXPECT_DOUBLE_EQ(classic.bannerOpacity(33, false, false), 0.0);
    EXPECT_DOUBLE_EQ(classic.bannerOpacity(34, false, false), 1.0);
    EXPECT_DOUBLE_EQ(classic.bannerOpacity(100, false, true), 0.3);
    // The hard cut removes the banner even for a still.
    EXPECT_DOUBLE_EQ(classic.bannerOpacity(195, true, false), 0.0);
    EXPECT_DOUBLE_EQ(classic.pvFadeCoverOpacity(0, false), 0.0);
    EXPECT_DOUBLE_EQ(classic.pvBrightnessCoverOpacity(0, 0.2), 0.0);
}

TEST(IntroOverlayTimeline, PvStyleHoldsTheCardOverTheVideo)
{
    const IntroOverlayTimeline pv(true, 510);
    // Here the second constructor argument is the hard cut itself, and the same distances follow:
    // 510 + 131 = 641, 641 + 23 = 664.
    EXPECT_EQ(pv.hardCutFrame(), 510);
    EXPECT_EQ(pv.revealFrame(), 641);
    EXPECT_EQ(pv.durationFrames(), 664);
    EXPECT_EQ(pv.currentCycleStart(0), -1) << "no cycle 1";
    EXPECT_EQ(pv.currentCycleStart(510), 510);
    EXPECT_DOUBLE_EQ(pv.cardOpacity(100), 0.0) << "no blurred backdrop";
    EXPECT_DOUBLE_EQ(pv.backingOpacity(0), 0.0);
    EXPECT_DOUBLE_EQ(pv.backingOpacity(510), 1.0);

    EXPECT_DOUBLE_EQ(pv.blackBaseOpacity(100, true), 0.0) << "the caller's video shows";
    EXPECT_DOUBLE_EQ(pv.blackBaseOpacity(100, false), 1.0);
    EXPECT_DOUBLE_EQ(pv.blackBaseOpacity(510, true), 1.0);
    EXPECT_DOUBLE_EQ(pv.pvFadeCoverOpacity(0, false), 1.0);
    // The cover falls from 1 to 0 over 24 frames; halfway, at frame 12, it is 0.5^3 = 0.125.
    EXPECT_NEAR(pv.pvFadeCoverOpacity(12, false), std::pow(0.5, 3), 1e-12);
    EXPECT_DOUBLE_EQ(pv.pvFadeCoverOpacity(24, false), 0.0);
    EXPECT_DOUBLE_EQ(pv.pvFadeCoverOpacity(0, true), 0.0) << "a still has no fade";
    // The cover is 1 minus the brightness, so 0.25 gives 0.75. A brightness of 3.0 would give -2
    // and is held at 0, and from the hard cut on there is no cover at any brightness.
    EXPECT_NEAR(pv.pvBrightnessCoverOpacity(100, 0.25), 0.75, 1e-12);
    EXPECT_DOUBLE_EQ(pv.pvBrightnessCoverOpacity(100, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(pv.pvBrightnessCoverOpacity(510, 0.0), 0.0);

    EXPECT_DOUBLE_EQ(pv.bannerOpacity(0, false, false), 0.0);
    EXPECT_DOUBLE_EQ(pv.bannerOpacity(12, false, false), 1.0);
    EXPECT_DOUBLE_EQ(pv.bannerOpacity(0, true, false), 1.0) << "a still is formed at once";
    EXPECT_EQ(pv.bannerRevealStart(true), -1);
    EXPECT_EQ(pv.bannerRevealStart(false), 12);
    // Only the PV style moves the reveal for a still; the classic style keeps frame 34.
    EXPECT_EQ(IntroOverlayTimeline(false, 510).bannerRevealStart(true), 34);
    EXPECT_EQ(IntroOverlayTimeline(true, 300).durationFrames(), 454);
}

TEST(DarovuWipe, InnerClockStretchesTheCycleOverItsSpan)
{
    EXPECT_DOUBLE_EQ(DarovuWipe::innerFrame(40, -1, 58, 68), -1.0);
    EXPECT_DOUBLE_EQ(DarovuWipe::innerFrame(0, 0, 58, 68), 58.0);
    // The 123 inner frames are spread over the span and the trim is added: 35 × 123 / 68 + 58 is
    // about 121.3. A start of -1 means no cycle and gives -1.
    EXPECT_NEAR(DarovuWipe::innerFrame(35, 0, 58, 68), 35.0 * 123 / 68 + 58, 1e-12);
    EXPECT_DOUBLE_EQ(DarovuWipe::innerFrame(195 + 154, 195, 0, 154), 123.0);
    EXPECT_DOUBLE_EQ(DarovuWipe::innerFrame(10, 0, 0, 0), 10.0) << "no span counts as 123";

    // Classic frame 35: the base plates are 90.6 % of the way out.
    EXPECT_NEAR(DarovuWipe::baseFactor(DarovuWipe::innerFrame(35, 0, 58, 68)), 0.906, 0.001);
    // Factor 1 is fully out and 0 fully in. The entry runs from 10 to 58, so at its midpoint, 34,
    // the quartic ease leaves 0.5^4 = 0.0625.
    const double bases[][2] = { { -1, 1 }, { 9.9, 1 }, { 34, 1 - (1 - std::pow(0.5, 4)) }, { 58, 0 }, { 104, 0 },
        { 114, 0.5 }, { 123, 1 } };
    for (const auto& [lf, factor] : bases)
        EXPECT_NEAR(DarovuWipe::baseFactor(lf), factor, 1e-12) << lf;
    // The offset is the factor times (-1200, -750), here at one half. QPointF compares
    // approximately, so computed positions can be checked with EXPECT_EQ.
    EXPECT_EQ(DarovuWipe::baseOffset(114), QPointF(-600, -375));

    // Purple plates overshoot to (50, 30), bounce back and settle; then leave with the bases.
    const double d = DarovuWipe::kPurpleEnterFrames;
    EXPECT_EQ(DarovuWipe::plateOffset(5, 42), QPointF(-1200, -750));
    EXPECT_EQ(DarovuWipe::plateOffset(10 + 0.65 * d, 42), QPointF(50, 30));
    EXPECT_EQ(DarovuWipe::plateOffset(10 + 0.85 * d, 42), QPointF(-12.5, -7.5));
    EXPECT_EQ(DarovuWipe::plateOffset(60, 42), QPointF(0, 0));
    EXPECT_EQ(DarovuWipe::plateOffset(114, 41), QPointF(-600, -375));
    EXPECT_EQ(DarovuWipe::plateOffset(130, 41), QPointF(-1200, -750));

    // Hold and slide: in along the diagonal, held, then out the other way.
    EXPECT_EQ(DarovuWipe::holdOffset(0), QPointF(1200, -1200));
    EXPECT_EQ(DarovuWipe::holdOffset(70), QPointF(0, 0));
    // Halfway through the exit the quartic ease has covered 0.5^4 of the way: -1100 × 0.0625 =
    // -68.75.
    EXPECT_NEAR(DarovuWipe::holdOffset(100).x(), -1100 * std::pow(0.5, 4), 1e-9);
    EXPECT_EQ(DarovuWipe::holdOffset(110), QPointF(-1100, 1100));
    EXPECT_NEAR(DarovuWipe::holdOpacity(10 + 0.09 * 45), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(DarovuWipe::holdOpacity(94), 1.0);
    EXPECT_DOUBLE_EQ(DarovuWipe::holdOpacity(100), 0.5);
    // Fully faded while the slide still runs on to 110.
    EXPECT_DOUBLE_EQ(DarovuWipe::holdOpacity(105), 0.0);
}

TEST(DarovuWipe, ChipFollowsItsKeyframes)
{
    struct Case {
        bool running;
        double lf;
        DarovuChip chip;
    };
    // The entry keyframes are fractions of 37 frames from 9, the exit ones fractions of 25 frames
    // from 97. So 0.40 is frame 9 + 14.8 = 23.8, and 0.32 of the exit is frame 105, where the
    // opacity reaches 0. Before the entry a running chip is already turned to -180, while one that
    // is not running stays at 0.
    const Case cases[] = {
        { false, -1, { 0, 4.5, 0 } },
        { true, 5, { -180, 4.5, 0 } },
        { true, 9 + 0.05 * 37, { -170, 4.3, 0.55 } },
        { true, 9 + 0.40 * 37, { -77.5, 1.95, 0.975 } }, // halfway between 0.32 and 0.48
        { true, 60, { 0, 1, 1 } },
        { true, 97 + 0.12 * 25, { 0, 1.35, 0.55 } },
        { true, 97 + 0.32 * 25, { 0, 2.05, 0 } },
        { true, 130, { 0, 4.6, 0 } },
    };
    for (const Case& c : cases) {
        const DarovuChip chip = DarovuWipe::chip(c.running, c.lf);
        EXPECT_NEAR(chip.rotation, c.chip.rotation, 1e-9) << c.lf;
        EXPECT_NEAR(chip.scale, c.chip.scale, 1e-9) << c.lf;
        EXPECT_NEAR(chip.opacity, c.chip.opacity, 1e-9) << c.lf;
    }
    // Gone before the base plates start to leave.
    EXPECT_DOUBLE_EQ(DarovuWipe::chip(true, 105).opacity, 0.0);
}

} // namespace
