/*
 * Checks the set of time windows that contain the playhead, which is carried from frame to frame
 * and swept forward instead of being searched anew. Lists of random windows get two index orders,
 * by start and by end, and reach the sweep through a source object. The swept result is compared
 * with a rebuild from scratch and with a plain scan of all windows, so a slip in the carried state
 * shows up at the playhead where it happens.
 */
#include "preview/quick_scene/PreviewLayerActiveSet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace vorlane::preview::scene;

namespace {

// A closed interval in seconds. The end may lie before the start.
struct Window {
    double from;
    double until;
};

// A prepared list in the shape the sweep reads: windows and the two orders.
struct WindowList {
    QList<Window> windows;
    QList<int> byFrom;
    QList<int> byUntil;

    explicit WindowList(QList<Window> w)
        : windows(std::move(w))
    {
        byFrom.resize(windows.size());
        std::iota(byFrom.begin(), byFrom.end(), 0);
        // Copied while it still holds 0 to n - 1, so both orders list every window once; the
        // stable sorts keep equal times in index order.
        byUntil = byFrom;
        std::stable_sort(byFrom.begin(), byFrom.end(), [&](int a, int b) { return windows[a].from < windows[b].from; });
        std::stable_sort(byUntil.begin(), byUntil.end(), [&](int a, int b) { return windows[a].until < windows[b].until; });
    }

    // The accessors capture this list by pointer, so the list has to outlive the source and stay
    // where it is.
    auto source() const
    {
        return activeSetSource(
            int(windows.size()), byFrom, byUntil, [this](int k) { return windows[k].from; },
            [this](int k) { return windows[k].until; });
    }

    // The reference result, in ascending index order. A window that ends more than 2e-6 before it
    // starts can satisfy no playhead.
    QList<int> expectedAt(double t) const
    {
        QList<int> active;
        for (int i = 0; i < windows.size(); ++i) {
            if (windows[i].from <= t + 1e-6 && t - 1e-6 <= windows[i].until)
                active.append(i);
        }
        return active;
    }
};

WindowList randomWindows(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<Window> windows;
    for (int i = 0; i < count; ++i) {
        const double from = rng.bounded(60.0);
        // Some windows end before they start (a hold whose end precedes its head).
        const double length = rng.bounded(4.0) - 0.3;
        windows.append({ from, from + length });
    }
    return WindowList(windows);
}

} // namespace

TEST(PreviewLayerActiveSet, ForwardSweepEqualsRebuildAtEveryStep)
{
    const WindowList list = randomWindows(400, 7);
    // Lives outside the loop so that state carries over, while the rebuilt set starts empty at
    // each step.
    PreviewLayerActiveSet swept;
    for (double t = -1.0; t < 66.0; t += 0.0137) {
        updateActiveSet(list.source(), swept, t);
        PreviewLayerActiveSet rebuilt;
        rebuildActiveSet(list.source(), rebuilt, t);
        ASSERT_EQ(swept.activeIndices, rebuilt.activeIndices) << "t=" << t;
        ASSERT_EQ(swept.activeIndices, list.expectedAt(t)) << "t=" << t;
        ASSERT_TRUE(std::is_sorted(swept.activeIndices.cbegin(), swept.activeIndices.cend()));
        ASSERT_TRUE(swept.valid);
        ASSERT_EQ(swept.lastPlayhead, t);
    }
}

TEST(PreviewLayerActiveSet, BackwardJumpsAndTolerance)
{
    const WindowList list = randomWindows(200, 11);
    PreviewLayerActiveSet set;
    // Mixes long jumps both ways with a step back of 5e-7, which is smaller than the tolerance.
    const double playheads[] = { 10.0, 30.0, 5.0, 5.0 - 5e-7, 40.0, 0.5, 59.0, 2.0 };
    for (const double t : playheads) {
        updateActiveSet(list.source(), set, t);
        EXPECT_EQ(set.activeIndices, list.expectedAt(t)) << t;
    }

    // A window is active from - 1e-6 <= t <= until + 1e-6.
    const WindowList one({ { 2.0, 3.0 } });
    const struct {
        double t;
        bool active;
    } edges[] = {
        { 2.0 - 0.9e-6, true }, { 2.0 - 1.1e-6, false }, { 3.0 + 0.9e-6, true }, { 3.0 + 1.1e-6, false }, { 2.5, true },
    };
    for (const auto& e : edges) {
        PreviewLayerActiveSet fresh;
        updateActiveSet(one.source(), fresh, e.t);
        EXPECT_EQ(!fresh.activeIndices.isEmpty(), e.active) << e.t;
        // Reaches the same edge from 1.0, before the window opens. For 3.0 + 1.1e-6 one step
        // passes both its start and its end.
        PreviewLayerActiveSet swept;
        updateActiveSet(one.source(), swept, 1.0);
        updateActiveSet(one.source(), swept, e.t);
        EXPECT_EQ(!swept.activeIndices.isEmpty(), e.active) << "swept " << e.t;
    }
}

TEST(PreviewLayerActiveSet, NonFinitePlayheadAndEmptyList)
{
    const WindowList list = randomWindows(50, 3);
    PreviewLayerActiveSet set;
    updateActiveSet(list.source(), set, 20.0);
    ASSERT_FALSE(set.activeIndices.isEmpty());
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        updateActiveSet(list.source(), set, bad);
        EXPECT_FALSE(set.valid);
        EXPECT_TRUE(set.activeIndices.isEmpty());
        EXPECT_EQ(set.nextActivation, 0);
        // After the reset the next finite playhead has to restore the full set, windows that began
        // earlier included.
        updateActiveSet(list.source(), set, 20.0);
        EXPECT_EQ(set.activeIndices, list.expectedAt(20.0));
    }

    const WindowList empty({});
    PreviewLayerActiveSet none;
    updateActiveSet(empty.source(), none, 4.0);
    EXPECT_TRUE(none.valid);
    EXPECT_TRUE(none.activeIndices.isEmpty());
    EXPECT_EQ(none.lastPlayhead, 4.0);

    // A list that changed under a valid set is swept from scratch.
    updateActiveSet(list.source(), none, 20.0);
    EXPECT_EQ(none.activeIndices, list.expectedAt(20.0));

    resetActiveSet(set, true);
    EXPECT_FALSE(set.valid);
    EXPECT_EQ(set.activeFlags.size(), 0);
    // The entry count comes from the argument, not from the set, which is empty by now.
    EXPECT_EQ(describeActiveSet("head", 50, set),
        QStringLiteral("head_entries=50 head_valid=0 head_next_act=0 head_next_deact=0 head_last_playhead=0.000"));
}
