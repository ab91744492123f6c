/*
 * Checks the timing and curve functions behind the preview's heads, tracks and touches against
 * fixed values. Times are in seconds. The first tests turn a speed into lead times; the later ones
 * feed times into the curves, and the head test passes the fields of a computed timing on to the
 * position function. Head and touch curves take the time relative to the judge moment, negative
 * before it, while track curves take two points on one time line.
 */
#include "preview/runtime/flow/FlowTimingCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using namespace vorlane::preview::scene;

namespace {

TEST(FlowTimingCurves, TimingsFollowTheApproachStepsOfTheSpeed)
{
    struct Case {
        double speed;
        double headLead; // seconds before the judge time a head shows
        double trackLead;
        double touchTotal;
    };
    // The head and touch rows fit 480 / |speed| + 2 steps of 1/120 s, the track rows 240 / |speed|
    // + 3. At 7.5 that gives 64 + 2 = 66 and 32 + 3 = 35 steps.
    const Case cases[] = {
        { 1.0, 482.0 / 120.0, 243.0 / 120.0, 482.0 / 120.0 }, { 10.0, 50.0 / 120.0, 27.0 / 120.0, 50.0 / 120.0 },
        { 7.5, 66.0 / 120.0, 35.0 / 120.0, 66.0 / 120.0 },
        { -3.0, 162.0 / 120.0, 83.0 / 120.0, 162.0 / 120.0 }, // the magnitude counts
    };
    for (const Case& c : cases) {
        const HeadFlowTiming head = headFlowTiming(c.speed);
        EXPECT_NEAR(head.appearLead, c.headLead, 1e-12) << c.speed;
        // Fade-in and travel fill the lead without a gap or an overlap.
        EXPECT_NEAR(head.fadeIn + head.travel, head.appearLead, 1e-12) << c.speed;
        // The distance is 240 - 61.25, the two radii used in the head position test, so a head
        // covers it exactly in its travel time at any speed.
        EXPECT_NEAR(head.travelSpeed * head.travel, 178.75, 1e-9) << c.speed;
        EXPECT_EQ(head.direction, c.speed < 0.0 ? -1.0 : 1.0) << c.speed;
        EXPECT_NEAR(trackFlowTiming(c.speed).lead, c.trackLead, 1e-12) << c.speed;
        EXPECT_DOUBLE_EQ(trackFlowTiming(c.speed).settle, 0.05);
        const TouchFlowTiming touch = touchFlowTiming(c.speed);
        EXPECT_NEAR(touch.total, c.touchTotal, 1e-12) << c.speed;
        EXPECT_NEAR(touch.fadeIn + touch.shrink, touch.total, 1e-12) << c.speed;
    }
    // Only a finite result is required here, not a particular lead.
    EXPECT_TRUE(std::isfinite(trackFlowTiming(0.0).lead)) << "a speed of 0 never divides by zero";
}

TEST(FlowTimingCurves, ClampedVariantsKeepTheSpeedWithinOneToTen)
{
    struct Case {
        double speed;
        double effective;
    };
    // The clamp works on the signed speed, not on its magnitude: -4 becomes 1, not 4. NaN also
    // ends at the lower bound.
    const Case cases[] = { { 0.5, 1.0 }, { 25.0, 10.0 }, { -4.0, 1.0 }, { 4.0, 4.0 }, { NAN, 1.0 } };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(headFlowTimingClamped(c.speed).appearLead, headFlowTiming(c.effective).appearLead) << c.speed;
        // A clamped speed is at least 1, so the reversed direction cannot occur, even for -4.
        EXPECT_DOUBLE_EQ(headFlowTimingClamped(c.speed).direction, 1.0) << c.speed;
        EXPECT_DOUBLE_EQ(trackFlowTimingClamped(c.speed).lead, trackFlowTiming(c.effective).lead) << c.speed;
        EXPECT_DOUBLE_EQ(touchFlowTimingClamped(c.speed).total, touchFlowTiming(c.effective).total) << c.speed;
    }
}

// One sample of a curve: its value at the inputs of the row.
struct CurveCase {
    // The curve is already evaluated when the row is built, so the name is what tells a failing
    // row apart.
    const char* name;
    double value;
    double expected;
};

void expectCurves(std::initializer_list<CurveCase> cases)
{
    for (const CurveCase& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-9) << c.name;
}

TEST(FlowTimingCurves, EnvelopesAndFlashesKeepTheirBoundaries)
{
    // These are points in time from the start, not durations: the fade is full from 2/60 to 17/60
    // and gone at 25/60, so half way out is 21/60.
    const double in = 2.0 / 60.0, hold = 17.0 / 60.0, out = 25.0 / 60.0;
    // The total ends a fade early: at 0.51 it is gone although its hold runs to 0.6. The pulse
    // rows fit ramps of 0.1 s at both ends of a period: with a floor of 0 and a period of 1.2,
    // 0.05 and 1.15 both give 0.5, and 1.25 is 0.05 into the second period. The flash falls evenly
    // from 0.45 to 0 in 0.14 s.
    expectCurves({
        { "fade before start", fadeEnvelope(-0.01, 0.5, in, hold, out), 0.0 },
        { "fade half way in", fadeEnvelope(in / 2.0, 0.5, in, hold, out), 0.5 },
        { "fade at hold end", fadeEnvelope(hold, 0.5, in, hold, out), 1.0 },
        { "fade half way out", fadeEnvelope((hold + out) / 2.0, 0.5, in, hold, out), 0.5 },
        { "fade at fade-out end", fadeEnvelope(out, 0.5, in, hold, out), 0.0 },
        { "fade after total", fadeEnvelope(0.51, 0.5, 0.0, 0.6, 0.7), 0.0 },
        { "fade-in of 0 is instant", fadeEnvelope(0.0, 0.5, 0.0, 0.2, 0.3), 1.0 },
        { "pulse before start", pulseAlpha(-1.0, 1.0, 5.0, 0.2), 1.0 },
        { "pulse at period start", pulseAlpha(0.0, 1.2, 5.0, 0.2), 0.2 },
        { "pulse ramping up", pulseAlpha(0.05, 1.2, 5.0, 0.0), 0.5 },
        { "pulse in the middle", pulseAlpha(0.6, 1.2, 5.0, 0.2), 1.0 },
        { "pulse ramping down", pulseAlpha(1.15, 1.2, 5.0, 0.0), 0.5 },
        { "pulse second period", pulseAlpha(1.25, 1.2, 5.0, 0.0), 0.5 },
        { "pulse after active", pulseAlpha(5.0, 1.2, 5.0, 0.2), 1.0 },
        { "pulse floor clamped to 1", pulseAlpha(0.0, 1.2, 5.0, 1.5), 1.0 },
        { "pulse of period 0", pulseAlpha(0.3, 0.0, 5.0, 0.0), 1.0 },
        { "lerp before", lerpOverDuration(-1.0, 2.0, 4.0, 1.0), 2.0 },
        { "lerp half", lerpOverDuration(0.5, 2.0, 4.0, 1.0), 3.0 },
        { "lerp after", lerpOverDuration(1.0, 2.0, 4.0, 1.0), 4.0 },
        { "lerp without duration", lerpOverDuration(0.1, 2.0, 4.0, 0.0), 4.0 },
        { "flash at hit", trackHitFlashAlpha(3.0, 3.0), 0.45 },
        { "flash half way", trackHitFlashAlpha(3.0, 3.07), 0.225 },
        { "flash at 0.14", trackHitFlashAlpha(3.0, 3.14), 0.0 },
        { "flash before hit", trackHitFlashAlpha(3.0, 2.99), 0.0 },
        { "flash without hit", trackHitFlashAlpha(-1.0, 0.0), 0.0 },
        { "linear map", linearMap(0.5, 0.5, 0.5), 0.75 },
    });
}

TEST(FlowTimingCurves, TracksAndTouchesAppearOverTheirLeads)
{
    // A track at 10.0 with a lead of 1.0 appears at 9.0 and settles 0.05 before its time, at 9.95,
    // so half is 9.475. The result -1 means not shown yet, unlike 0 for one that has just
    // appeared. A touch at -0.9 is 0.1 into its fade-in of 0.2, hence 0.5.
    expectCurves({
        { "track not yet", trackAppearProgress(10.0, 8.99, 1.0, 0.05), -1.0 },
        { "track appearing", trackAppearProgress(10.0, 9.0, 1.0, 0.05), 0.0 },
        { "track half", trackAppearProgress(10.0, 9.475, 1.0, 0.05), 0.5 },
        { "track settled", trackAppearProgress(10.0, 9.95, 1.0, 0.05), 1.0 },
        { "touch before", touchAppearProgress(-2.0, 1.0, 0.2), 0.0 },
        { "touch half faded in", touchAppearProgress(-0.9, 1.0, 0.2), 0.5 },
        { "touch faded in", touchAppearProgress(-0.5, 1.0, 0.2), 1.0 },
        { "touch at judge", touchAppearProgress(0.0, 1.0, 0.2), 1.0 },
    });
}

TEST(FlowTimingCurves, HeadsFadeInWaitAndTravelToTheJudgeRing)
{
    const HeadFlowTiming h = headFlowTiming(1.0); // appearLead 482/120, fadeIn = travel = 241/120
    struct Case {
        double t;
        double direction;
        double radius;
        double alpha;
    };
    // A head stays at 61.25 while it fades in, moves only during the travel time and then stops at
    // 240. Half way is 61.25 + 89.375 = 150.625. A reversed head mirrors this around 240, from
    // 418.75 through 329.375.
    const Case cases[] = {
        { -h.appearLead, 1.0, 61.25, 0.0 }, // the boundary is still invisible
        { -h.appearLead + h.fadeIn / 2.0, 1.0, 61.25, 0.5 },
        { -h.travel / 2.0, 1.0, 61.25 + 178.75 / 2.0, 1.0 },
        { 0.0, 1.0, 240.0, 1.0 },
        { 1.0, 1.0, 240.0, 1.0 },
        { -h.appearLead, -1.0, 418.75, 0.0 }, // a reversed head starts beyond the ring
        { -h.travel / 2.0, -1.0, 240.0 + 178.75 / 2.0, 1.0 },
    };
    for (const Case& c : cases) {
        const HeadPositionAlpha p
            = headPositionAlpha(c.t, h.appearLead, h.fadeIn, h.travel, h.travelSpeed, 61.25, 240.0, c.direction);
        EXPECT_NEAR(p.radius, c.radius, 1e-9) << c.t << " " << c.direction;
        EXPECT_NEAR(p.alpha, c.alpha, 1e-9) << c.t << " " << c.direction;
    }
    // With a lead of 0 a head appears only at the judge time, so at -0.1 it is still hidden
    // although the travel time of 1.0 would cover that moment.
    EXPECT_DOUBLE_EQ(headPositionAlpha(-0.1, 0.0, 1.0, 1.0, 1.0, 61.25, 240.0, 1.0).alpha, 0.0)
        << "a head without a lead never shows";
}

TEST(FlowTimingCurves, TouchHoldBordersShrinkFlatThenEaseToTheEndSize)
{
    // Fade-in and shrink add up to the total, so the size starts to change at -0.8.
    const double start = 33.23893805309734, end = 12.0, total = 1.0, fadeIn = 0.2, shrink = 0.8;
    EXPECT_DOUBLE_EQ(touchHoldShrink(-1.0, start, end, total, fadeIn, shrink), start) << "just appeared";
    EXPECT_DOUBLE_EQ(touchHoldShrink(-0.8, start, end, total, fadeIn, shrink), start) << "end of the fade-in";
    // At 4 % of the shrink the formula below gives e = 0.42 - exp(-3.922), about 0.4002. Being
    // above 0.4 it would make the border slightly larger than its start, so the size has to be
    // held there.
    EXPECT_DOUBLE_EQ(touchHoldShrink(-0.8 + 0.8 * 0.04, start, end, total, fadeIn, shrink), start)
        << "the ease starts flat";
    const double mid = touchHoldShrink(-0.4, start, end, total, fadeIn, shrink);
    // The curve at progress 0.5: e is about 0.334, so some 17 % of the way from start to end is
    // done and the size is about 29.7. The shrink is slow at first and fast at the end.
    const double e = 0.42 - std::exp(3.2 * 0.5 - 4.05);
    EXPECT_NEAR(mid, start - (1.0 - e / 0.4) * (start - end), 1e-9);
    EXPECT_LT(mid, start);
    EXPECT_GT(mid, end);
    // Near progress 1 the formula gives e of about -0.007, which would take the size below the end
    // size. It has to stop at the end size, with no jump at 0.
    EXPECT_NEAR(touchHoldShrink(-1e-9, start, end, total, fadeIn, shrink), end, 1e-6) << "reaches the end size";
    EXPECT_DOUBLE_EQ(touchHoldShrink(0.0, start, end, total, fadeIn, shrink), end);
    EXPECT_DOUBLE_EQ(touchHoldShrink(-0.4, 12.0, 12.0, total, fadeIn, shrink), 12.0) << "nothing to shrink";
    double last = start;
    // Walks through the fade-in and the shrink in steps of 0.01 to show that the size never grows;
    // the 1e-12 only absorbs rounding.
    for (double t = -1.0; t < 0.0; t += 0.01) {
        const double size = touchHoldShrink(t, start, end, total, fadeIn, shrink);
        EXPECT_LE(size, last + 1e-12) << t;
        last = size;
    }
}

} // namespace
