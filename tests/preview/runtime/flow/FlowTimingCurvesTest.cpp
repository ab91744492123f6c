#include "preview/runtime/flow/FlowTimingCurves.h"

#include <gtest/gtest.h>

#include <cmath>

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
    const Case cases[] = {
        { 1.0, 482.0 / 120.0, 243.0 / 120.0, 482.0 / 120.0 }, { 10.0, 50.0 / 120.0, 27.0 / 120.0, 50.0 / 120.0 },
        { 7.5, 66.0 / 120.0, 35.0 / 120.0, 66.0 / 120.0 },
        { -3.0, 162.0 / 120.0, 83.0 / 120.0, 162.0 / 120.0 }, // the magnitude counts
    };
    for (const Case& c : cases) {
        const HeadFlowTiming head = headFlowTiming(c.speed);
        EXPECT_NEAR(head.appearLead, c.headLead, 1e-12) << c.speed;
        EXPECT_NEAR(head.fadeIn + head.travel, head.appearLead, 1e-12) << c.speed;
        EXPECT_NEAR(head.travelSpeed * head.travel, 178.75, 1e-9) << c.speed;
        EXPECT_EQ(head.direction, c.speed < 0.0 ? -1.0 : 1.0) << c.speed;
        EXPECT_NEAR(trackFlowTiming(c.speed).lead, c.trackLead, 1e-12) << c.speed;
        EXPECT_DOUBLE_EQ(trackFlowTiming(c.speed).settle, 0.05);
        const TouchFlowTiming touch = touchFlowTiming(c.speed);
        EXPECT_NEAR(touch.total, c.touchTotal, 1e-12) << c.speed;
        EXPECT_NEAR(touch.fadeIn + touch.shrink, touch.total, 1e-12) << c.speed;
    }
    EXPECT_TRUE(std::isfinite(trackFlowTiming(0.0).lead)) << "a speed of 0 never divides by zero";
}

TEST(FlowTimingCurves, ClampedVariantsKeepTheSpeedWithinOneToTen)
{
    struct Case {
        double speed;
        double effective;
    };
    const Case cases[] = { { 0.5, 1.0 }, { 25.0, 10.0 }, { -4.0, 1.0 }, { 4.0, 4.0 }, { NAN, 1.0 } };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(headFlowTimingClamped(c.speed).appearLead, headFlowTiming(c.effective).appearLead) << c.speed;
        EXPECT_DOUBLE_EQ(headFlowTimingClamped(c.speed).direction, 1.0) << c.speed;
        EXPECT_DOUBLE_EQ(trackFlowTimingClamped(c.speed).lead, trackFlowTiming(c.effective).lead) << c.speed;
        EXPECT_DOUBLE_EQ(touchFlowTimingClamped(c.speed).total, touchFlowTiming(c.effective).total) << c.speed;
    }
}

} // namespace
