#include "timeline/quick/TimelinePresentationLeadMeter.h"
#include "timeline/quick/TimelineQuickItem.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace vorlane::timeline;

namespace {

constexpr qint64 kMs = 1000000;

// One playing frame: a tick at `tick` ms swapped `lag` ms later.
void frame(TimelinePresentationLeadMeter& meter, double tickMs, double lagMs)
{
    const qint64 tick = qint64(tickMs * kMs);
    meter.recordTick(true, tick);
    meter.beforeSynchronizing();
    meter.frameSwapped(tick + qint64(lagMs * kMs));
}

TEST(TimelineLeadMeterTest, MedianFromTheThirdSampleThenSlewLimited)
{
    TimelinePresentationLeadMeter meter;
    const struct {
        double lagMs;
        double leadMs; // published after this frame
    } frames[] = {
        { 10.0, 0.0 }, // warming up
        { 12.0, 0.0 },
        { 11.0, 11.0 }, // median of 10, 11, 12, unsmoothed
        { 30.0, 11.05 }, // median 11.5: a tenth of the way
        { 40.0, 11.145 }, // median 12: (12 - 11.05) / 10
        { 40.0, 11.445 }, // median 21: the step is held to 0.3 ms
    };
    double tick = 100.0;
    for (const auto& f : frames) {
        frame(meter, tick, f.lagMs);
        tick += 16.0;
        EXPECT_NEAR(meter.lead() * 1000.0, f.leadMs, 1e-9) << f.lagMs;
    }
    EXPECT_EQ(meter.sampleCount(), 6);
}

TEST(TimelineLeadMeterTest, LargeJumpsMoveAtMostThreeTenthsOfAMillisecondPerSwap)
{
    TimelinePresentationLeadMeter meter;
    double tick = 0.0;
    for (int i = 0; i < 3; ++i, tick += 16.0)
        frame(meter, tick, 5.0);
    ASSERT_NEAR(meter.lead(), 0.005, 1e-12);
    for (int i = 0; i < 8; ++i, tick += 16.0) {
        const double before = meter.lead();
        frame(meter, tick, 100.0);
        EXPECT_LE(meter.lead() - before, 0.0003 + 1e-12) << i;
    }
}

TEST(TimelineLeadMeterTest, StaleTicksGenerationsAndPausesRecordNothing)
{
    TimelinePresentationLeadMeter meter;
    // Not playing: a swap is no sample.
    meter.recordTick(false, 10 * kMs);
    meter.beforeSynchronizing();
    meter.frameSwapped(20 * kMs);
    EXPECT_EQ(meter.sampleCount(), 0);

    frame(meter, 100, 8);
    // The same tick swapped twice counts once.
    meter.beforeSynchronizing();
    meter.frameSwapped(qint64(130 * kMs));
    EXPECT_EQ(meter.sampleCount(), 1);
    // A swap of an older playback run is ignored.
    const quint64 old = meter.generation();
    meter.recordTick(false, 150 * kMs);
    meter.recordTick(true, 160 * kMs);
    meter.recordFrameSwap(160 * kMs, old, 170 * kMs);
    EXPECT_EQ(meter.sampleCount(), 1) << "the ring still holds the older run";
    // A swap before its tick, or without one, is ignored.
    meter.recordFrameSwap(160 * kMs, meter.generation(), 150 * kMs);
    meter.recordFrameSwap(-1, meter.generation(), 150 * kMs);
    // A new run starts a fresh ring.
    frame(meter, 200, 9);
    EXPECT_EQ(meter.sampleCount(), 1);

    for (double t = 216; t < 300; t += 16)
        frame(meter, t, 9);
    EXPECT_GT(meter.lead(), 0.0);
    meter.recordTick(false, 400 * kMs);
    EXPECT_DOUBLE_EQ(meter.lead(), 0.0) << "a pause forgets the lead";
}

// The items of one window share its meter, which lives while one of them is
// attached and is made afresh for the next item once they are gone.
TEST(TimelineLeadMeterTest, ItemsOfOneWindowShareAMeterThatGoesWithThem)
{
    QQuickWindow window;
    auto first = std::make_unique<TimelineQuickItem>();
    auto second = std::make_unique<TimelineQuickItem>();
    first->setParentItem(window.contentItem());
    second->setParentItem(window.contentItem());
    ASSERT_NE(first->presentationLeadMeter(), nullptr);
    EXPECT_EQ(first->presentationLeadMeter(), second->presentationLeadMeter());
    const std::weak_ptr<TimelinePresentationLeadMeter> shared = presentationLeadMeterFor(&window);
    EXPECT_EQ(shared.lock().get(), first->presentationLeadMeter());

    first.reset();
    EXPECT_FALSE(shared.expired()) << "the second item still holds it";
    second.reset();
    EXPECT_TRUE(shared.expired()) << "the window's hooks went with the items";
    TimelineQuickItem third;
    third.setParentItem(window.contentItem());
    ASSERT_NE(third.presentationLeadMeter(), nullptr);
    EXPECT_EQ(presentationLeadMeterFor(&window).get(), third.presentationLeadMeter());
    EXPECT_EQ(presentationLeadMeterFor(nullptr), nullptr);
}

} // namespace
