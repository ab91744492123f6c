/*
 * Covers the small rules behind the bottom panel and the transport bar. The tab tests drive one
 * object through gains and losses of tabs and check where the selection falls back to. The
 * transport tests check how loop ranges and scrub positions are cleaned, how often a scrub step
 * may run a full seek, and how note statistics become text rows. Time for the seek throttle comes
 * from a clock the test sets by hand.
 */
#include "app/runtime/playback/transport/TransportRules.h"
#include "app/runtime/playback/transport/BottomPanelTabs.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorlane::runtime;

namespace {

TEST(BottomPanelTabs, IdsReadBackIgnoringCaseAndBlanks)
{
    EXPECT_EQ(parseBottomPanelTabId(QStringLiteral("  MURI ")), 2);
    EXPECT_EQ(parseBottomPanelTabId(QStringLiteral("Timeline")), 0);
    EXPECT_EQ(parseBottomPanelTabId(QStringLiteral("outline")), 3);
    EXPECT_EQ(bottomPanelTabId(1), QStringLiteral("validation"));
    EXPECT_EQ(bottomPanelTabId(7), QStringLiteral("unknown"));

    int changes = 0;
    // The first callback is the timeline refresh, the second the change notice; either may be left
    // empty.
    BottomPanelTabs tabs({ {}, [&] { ++changes; } });
    for (int tab = 0; tab < 3; ++tab)
        tabs.setAvailable(tab, true);
    tabs.selectTabById(QStringLiteral(" MURI "));
    EXPECT_EQ(tabs.currentTab(), 2);
    // An unknown id leaves both the tab and the change count alone.
    tabs.selectTabById(QStringLiteral("bookmarks"));
    EXPECT_EQ(tabs.currentTab(), 2);
    EXPECT_EQ(changes, 1);
}

TEST(BottomPanelTabs, LostTabsAreReplacedAndTheTimelineRefreshesOnEverySet)
{
    int refreshes = 0;
    BottomPanelTabs tabs({ [&] { ++refreshes; }, {} });
    tabs.setTab(1);
    EXPECT_EQ(tabs.currentTab(), 0) << "unavailable tabs are refused without free choice";
    for (int tab = 0; tab < 3; ++tab)
        tabs.setAvailable(tab, true);
    tabs.setTab(0);
    tabs.setTab(0);
    // Exactly 2: the refused setTab(1) above did not refresh, while setting the tab that was
    // already current did.
    EXPECT_EQ(refreshes, 2);

    tabs.setAvailable(0, false);
    EXPECT_EQ(tabs.currentTab(), 1) << "the timeline gives way to validation";
    tabs.setAvailable(0, true);
    tabs.setAvailable(1, false);
    EXPECT_EQ(tabs.currentTab(), 0);
    tabs.setAvailable(2, false);
    tabs.setAvailable(0, false);
    EXPECT_EQ(tabs.currentTab(), 0) << "the last available tab lost keeps the number";

    // Only tab 2 is available from here on.
    tabs.setAvailable(2, true);
    tabs.selectTab(1);
    EXPECT_EQ(tabs.currentTab(), 2) << "neither the asked nor the current tab: the first available";
    tabs.setFreeTabChoice(true);
    // Tab 1 is still unavailable; free choice lifts that check but not the range check, so 3 is
    // refused below.
    tabs.setTab(1);
    EXPECT_EQ(tabs.currentTab(), 1);
    tabs.setTab(3);
    EXPECT_EQ(tabs.currentTab(), 1);
}

TEST(TransportRules, LoopRangesAndScrubSeconds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A negative start is moved to 0, while an empty or non-finite range is rejected as a whole.
    EXPECT_EQ(acceptLoopRange(-2, 10), (LoopRange { 0, 10 }));
    EXPECT_FALSE(acceptLoopRange(5, 5));
    EXPECT_FALSE(acceptLoopRange(nan, 5));
    EXPECT_FALSE(acceptLoopRange(0, std::numeric_limits<double>::infinity()));

    // The loop is half-open: 2 is inside and 10 is not.
    const LoopRange loop { 2, 10 };
    EXPECT_TRUE(positionOutsideLoop(12, loop));
    EXPECT_TRUE(positionOutsideLoop(10, loop)) << "the end itself is outside";
    EXPECT_TRUE(positionOutsideLoop(1.5, loop));
    EXPECT_FALSE(positionOutsideLoop(2, loop));

    EXPECT_EQ(clampScrubSecond(nan, 30), 0.0);
    EXPECT_EQ(clampScrubSecond(45, 30), 30.0);
    EXPECT_EQ(clampScrubSecond(-1, 30), 0.0);
}

TEST(TransportRules, ScrubStepsRunAFullSeekAtMostEvery67Ms)
{
    ScrubThrottle throttle;
    qint64 now = 1000;
    throttle.setClock([&now] { return now; });
    EXPECT_TRUE(throttle.takeFullSeek());
    EXPECT_FALSE(throttle.takeFullSeek()) << "a step right after only moves the display";
    // The refused try at 1066 does not restart the interval: the one at 1067 passes because it
    // counts from the full seek at 1000.
    now += 66;
    EXPECT_FALSE(throttle.takeFullSeek()) << "66 ms after the full seek";
    now += 1;
    EXPECT_TRUE(throttle.takeFullSeek()) << "67 ms after the full seek";
    now += 10;
    EXPECT_FALSE(throttle.takeFullSeek()) << "the interval restarts at each full seek";
    throttle.reset();
    // The clock still stands at 1077, 10 ms after the last full seek, so only the reset lets this
    // one through.
    EXPECT_TRUE(throttle.takeFullSeek());

    // The steady clock by default: two steps at once share one interval.
    ScrubThrottle real;
    EXPECT_TRUE(real.takeFullSeek());
}

TEST(TransportRules, NoteStatisticsRows)
{
    EXPECT_TRUE(noteStatisticsRows(std::nullopt).isEmpty());
    NoteStatistics stats;
    stats.tap = { 0, 100 };
    stats.breakNotes = { 3, 12 };
    stats.all = { 3, 112 };
    const QStringList rows = noteStatisticsRows(stats);
    // Stops the test before the fixed indexes below could run past the list.
    ASSERT_EQ(rows.size(), 6);
    // Labels are padded to seven characters so that the counts line up.
    EXPECT_EQ(rows[0], QStringLiteral("Tap    0/100"));
    EXPECT_EQ(rows[4], QStringLiteral("Break  3/12"));
    EXPECT_EQ(rows[5], QStringLiteral("Total  3/112"));
}

} // namespace
