/*
 * Issues transport commands on the coordinator or session and checks the state they leave behind
 * in the play range, scrubbing, playback rate, panel tabs, note counts and timeline navigation.
 * Results are read back mainly from the fixture's shared clock() and runtime(), which some tests
 * also write directly to set up a situation. Steps inside a test build on each other: a later
 * expectation often depends on the position, range or rate left by an earlier command, so
 * reordering them changes what is tested.
 */
#include "CoordinatorFixture.h"

#include "app/runtime/playback/RatePresets.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <functional>
#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using TransportCommands = CoordinatorFixture;

TEST_F(TransportCommands, PlayRangeRequestsAreCheckedAndAPlayheadOutsideJumpsToTheStart)
{
    openChart();
    coordinator->seek(12.0);
    // The start of -2 is clamped to 0 instead of voiding the request. The playhead at 12 lies
    // outside 0 to 10 and is therefore moved to 0.
    coordinator->setPlaybackRangeEnabled(true, -2.0, 10.0);
    EXPECT_DOUBLE_EQ(coordinator->playbackRangeStartSecond(), 0.0);
    EXPECT_DOUBLE_EQ(coordinator->playbackRangeEndSecond(), 10.0);
    EXPECT_DOUBLE_EQ(clock().position, 0.0);

    coordinator->seek(5.0);
    // An empty range, a reversed one, a NaN start and an infinite end are each refused as a whole,
    // so the 0 to 10 range set above must survive every row.
    for (const auto& [start, end] :
        { std::pair { 5.0, 5.0 }, std::pair { 6.0, 2.0 }, std::pair { std::numeric_limits<double>::quiet_NaN(), 8.0 },
            std::pair { 1.0, std::numeric_limits<double>::infinity() } }) {
        coordinator->setPlaybackRangeEnabled(true, start, end);
        EXPECT_DOUBLE_EQ(coordinator->playbackRangeStartSecond(), 0.0) << start << ' ' << end;
        EXPECT_DOUBLE_EQ(coordinator->playbackRangeEndSecond(), 10.0) << start << ' ' << end;
    }
    EXPECT_DOUBLE_EQ(clock().position, 5.0) << "a dropped request moves nothing";

    coordinator->seek(20.0);
    // The range is half-open: a playhead at 20 is outside 4 to 20 and jumps to 4. The following
    // range of 2 to 6 contains 4, so that request leaves it in place.
    coordinator->setPlaybackRangeEnabled(true, 4.0, 20.0);
    EXPECT_DOUBLE_EQ(clock().position, 4.0) << "the range end itself lies outside";
    coordinator->setPlaybackRangeEnabled(true, 2.0, 6.0);
    EXPECT_DOUBLE_EQ(clock().position, 4.0) << "a playhead inside stays";

    // Equal bounds are refused when enabling, but here the flag is false, so they do not block the
    // request. The start reads 0 afterwards, not the 2 of the range just dropped.
    coordinator->setPlaybackRangeEnabled(false, 0.0, 0.0);
    EXPECT_FALSE(coordinator->hasPlaybackRange());
    EXPECT_DOUBLE_EQ(coordinator->playbackRangeStartSecond(), 0.0);
}

TEST_F(TransportCommands, PlayRangeRaisesTheDurationBeyondTheContent)
{
    openChart();
    EXPECT_DOUBLE_EQ(coordinator->previewDurationSeconds(), kEightTapDuration);
    // The range end of 50 lies past the content, so the preview duration and the seekable end both
    // grow to 50, while the base duration keeps describing the chart alone.
    coordinator->setPlaybackRangeEnabled(true, 30.0, 50.0);
    EXPECT_DOUBLE_EQ(coordinator->previewDurationSeconds(), 50.0);
    EXPECT_DOUBLE_EQ(coordinator->seekableEnd(), 50.0);
    EXPECT_DOUBLE_EQ(coordinator->baseDuration(), kEightTapChartEnd) << "chart end; no track";
}

TEST_F(TransportCommands, ScrubRunsAFullSeekAtMostEvery67MsAndTheDisplayBetween)
{
    openChart();
    playFrom(6.0);
    coordinator->beginScrub();
    EXPECT_FALSE(clock().playing) << "a scrub pauses playback";
    EXPECT_EQ(clock().transportState, int(TransportScrubbing));
    EXPECT_TRUE(runtime().scrubbing);

    qint64 now = 5000;
    // Injected time makes the throttle independent of machine speed. The lambda reads now by
    // reference, so adding to the variable is what advances the throttle's clock.
    runtime().scrubThrottle.setClock([&now] { return now; });
    // Taken after playFrom and beginScrub, so full seeks made before this point do not count in
    // the comparisons below.
    const quint64 start = runtime().pausedSeekGeneration;
    coordinator->updateScrub(1.0);
    EXPECT_EQ(runtime().pausedSeekGeneration, start + 1) << "the first step seeks fully";
    coordinator->updateScrub(2.0);
    coordinator->updateScrub(3.0);
    EXPECT_EQ(runtime().pausedSeekGeneration, start + 1) << "steps within 67 ms only move the display";
    EXPECT_DOUBLE_EQ(clock().position, 3.0);
    EXPECT_DOUBLE_EQ(runtime().pausedSeekAppliedSecond, 3.0);
    EXPECT_EQ(clock().transportState, int(TransportScrubbing));

    // Time goes from 5000 to 5067, exactly 67 ms after the last full seek, which shows that the
    // limit itself already allows the next one.
    now += 67;
    coordinator->updateScrub(99.0);
    EXPECT_EQ(runtime().pausedSeekGeneration, start + 2);
    EXPECT_DOUBLE_EQ(clock().position, kEightTapDuration) << "beyond the end scrubs to the end";

    coordinator->endScrub(4.0);
    EXPECT_FALSE(runtime().scrubbing);
    // The injected time still stands at 5067, where the last full scrub step ran. A throttle that
    // kept its state would refuse here, so a true answer shows that ending the scrub cleared it.
    EXPECT_TRUE(runtime().scrubThrottle.takeFullSeek()) << "the throttle starts afresh";
    EXPECT_FALSE(clock().playing) << "scrubbing never resumes playback";
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    EXPECT_DOUBLE_EQ(clock().position, 4.0);
}

TEST_F(TransportCommands, RateStepsAlongThePresetsAndClampsAtTheEnds)
{
    // A rate between presets counts as a preset before the step is taken: 1.1 is treated as 1.0,
    // so one step down gives 0.75 and not 1.0. Likewise 0.3 is treated as 0.25, which has nothing
    // below it.
    const struct {
        double from;
        int direction;
        double to;
    } cases[] = {
        { 1.0, 1, 1.25 },
        { 1.5, 1, 2.0 },
        { 2.0, 1, 2.0 },
        { 0.25, -1, 0.25 },
        { 0.3, -1, 0.25 },
        { 1.1, -1, 0.75 },
    };
    for (const auto& row : cases) {
        // Written straight to the clock so that the row starts from this exact rate, whatever the
        // previous row left.
        clock().rate = row.from;
        coordinator->adjustRate(row.direction);
        EXPECT_DOUBLE_EQ(clock().rate, row.to) << row.from << ' ' << row.direction;
    }
    coordinator->setRate(0.1);
    EXPECT_DOUBLE_EQ(clock().rate, 0.25);
    // setRate limits the value but does not snap it: 1.75 lies between the presets 1.5 and 2.0 and
    // is kept as given.
    coordinator->setRate(1.75);
    EXPECT_DOUBLE_EQ(clock().rate, 1.75);
}

TEST_F(TransportCommands, EveryRateChangeIsStored)
{
    // Reads the preferences document afresh on each call. The fallback of -1 can't equal an
    // expected rate, so a missing entry fails the comparison.
    const auto storedRate = [] {
        return app_preferences::readPreferencesDocument()
            .value(u"app")
            .toObject()
            .value(u"preview")
            .toObject()
            .value(u"preview_playback_rate")
            .toDouble(-1.0);
    };
    const struct {
        const char* name;
        std::function<void(PlaybackCoordinator&)> change;
        double rate;
    } changes[] = {
        { "set", [](PlaybackCoordinator& c) { c.setRate(1.5); }, 1.5 },
        { "one preset up", [](PlaybackCoordinator& c) { c.adjustRate(1); }, 2.0 },
        { "one preset down", [](PlaybackCoordinator& c) { c.adjustRate(-1); }, 1.5 },
        { "set below the least", [](PlaybackCoordinator& c) { c.setRate(0.1); }, 0.25 },
    };
    // The rows run in order on one coordinator, and the two preset steps start from the rate
    // before them: 1.5, then 2.0, then 1.5 again. The last row shows that the limited 0.25 is
    // stored, not the requested 0.1.
    for (const auto& c : changes) {
        c.change(*coordinator);
        EXPECT_DOUBLE_EQ(clock().rate, c.rate) << c.name;
        EXPECT_DOUBLE_EQ(storedRate(), c.rate) << c.name;
    }
}

TEST_F(TransportCommands, RateChangeWhilePlayingKeepsThePlayheadContinuous)
{
    openChart();
    playFrom(5.0);
    tickAt(8.0);
    // The clock keeps running while the test reads it: bound every check by
    // the wall time that passed, so a loaded machine cannot fail it.
    QElapsedTimer wall;
    const double before = coordinator->currentPlaybackSecond();
    wall.start();
    // The time already played must keep its old rate. If the 3 s from 5 to 8 were multiplied by
    // the new rate they would count as 6, and the playhead would jump from 8 to 11.
    coordinator->setRate(2.0);
    const double anchored = clock().anchorSecond;
    const double sinceBefore = wall.nsecsElapsed() / 1e9;
    const double after = coordinator->currentPlaybackSecond();
    const double sinceBeforeAfter = wall.nsecsElapsed() / 1e9;
    EXPECT_TRUE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().rate, 2.0);
    EXPECT_GE(anchored, before - 1e-9) << "re-anchored at the change, never behind it";
    EXPECT_LE(anchored, before + sinceBefore + 1e-6) << "re-anchored at the change";
    EXPECT_GE(after, anchored - 1e-9);
    // After the change one wall second is worth two chart seconds, hence the factor of 2. The
    // bound on the anchor has no factor because the clock ran at the old rate until then.
    EXPECT_LE(after, anchored + 2.0 * sinceBeforeAfter + 1e-6) << "no jump at the change";
}

TEST_F(TransportCommands, TransientResetPausesAndLeavesThePausedState)
{
    openChart();
    playFrom(3.0);
    // An arbitrary non-zero number planted by hand, so that the check below can see the reset
    // clear it.
    runtime().pendingPlayOperation = 7;
    coordinator->resetTransientPreviewState();
    EXPECT_FALSE(clock().playing);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    EXPECT_EQ(runtime().pendingPlayOperation, 0u);
}

TEST_F(TransportCommands, BottomPanelTabFollowsAvailabilityUnlessTheShellChoosesFreely)
{
    QSignalSpy presentation(session.get(), &Session::presentationChanged);
    session->setBottomPanelTabAvailable(0, true);
    session->setBottomPanelTabAvailable(1, true);
    EXPECT_EQ(presentation.count(), 2);
    session->setBottomPanelTabAvailable(1, true);
    EXPECT_EQ(presentation.count(), 2) << "no change, no signal";

    session->selectBottomPanelTab(1);
    EXPECT_EQ(coordinator->bottomPanelTabId(), QStringLiteral("validation"));
    // Tab 2 was not made available, so the request is dropped. The same padded upper-case id is
    // accepted further down, which shows that spaces and case do not matter.
    coordinator->selectBottomPanelTabById(QStringLiteral("  MURI "));
    EXPECT_EQ(coordinator->bottomPanelTab(), 1) << "an unavailable tab is ignored";
    coordinator->selectBottomPanelTabById(QStringLiteral("waveform"));
    EXPECT_EQ(coordinator->bottomPanelTab(), 1);

    session->setBottomPanelTab(0);
    // Losing the selected tab moves the selection to one that is still available. When tab 1 goes
    // too there is nowhere to move, so the number stays although its tab is unavailable.
    session->setBottomPanelTabAvailable(0, false);
    EXPECT_EQ(coordinator->bottomPanelTab(), 1) << "a lost timeline gives way to validation";
    EXPECT_FALSE(coordinator->isBottomPanelTabAvailable(0));
    session->setBottomPanelTabAvailable(1, false);
    EXPECT_EQ(coordinator->bottomPanelTab(), 1) << "with none left the number stays";

    session->setQuickShellActive(true);
    EXPECT_TRUE(runtime().shellAllTabsSelectable);
    coordinator->selectBottomPanelTabById(QStringLiteral("  MURI "));
    EXPECT_EQ(coordinator->bottomPanelTab(), 2) << "the QML shell chooses any tab";
    // Free choice does not extend to arbitrary numbers: 3 is refused even with all tabs
    // selectable, and the selection stays at 2.
    coordinator->setBottomPanelTab(3);
    EXPECT_EQ(coordinator->bottomPanelTab(), 2) << "tab 3 is never set";
}

TEST_F(TransportCommands, QuickShellResetsTheTimelineStateAndTheReadyNoticeCountsOnce)
{
    // A cursor sync left waiting from before the switch, which activating the quick shell has to
    // discard.
    runtime().timeline.pendingCursorSync = true;
    runtime().timeline.pendingCursorSecond = 4.0;
    session->setQuickShellActive(true);
    EXPECT_TRUE(runtime().shellModeSecond);
    EXPECT_FALSE(runtime().timeline.timelineReady);
    EXPECT_FALSE(runtime().timeline.pendingCursorSync);
    EXPECT_EQ(runtime().timeline.pendingCursorSecond, 0.0);

    coordinator->markQuickTimelineReady();
    EXPECT_TRUE(runtime().timeline.timelineReady);
    coordinator->markQuickTimelineReady();
    EXPECT_TRUE(runtime().timeline.timelineReady);
    // Set directly so that the second activation has something it could wrongly clear. Only a real
    // change of the active value resets the timeline state.
    runtime().timeline.timelineReady = true;
    session->setQuickShellActive(true);
    EXPECT_TRUE(runtime().timeline.timelineReady) << "an unchanged value resets nothing";
}

TEST_F(TransportCommands, NoteStatisticsCountTheNotesMetByTheCurrentSecond)
{
    EXPECT_TRUE(coordinator->noteStatistics().isEmpty()) << "no chart laid out yet";
    openChart();
    // The rows come in a fixed order with the total last, and the labels are padded so that the
    // counts line up. Kinds the chart lacks still get a 0/0 row.
    EXPECT_EQ(coordinator->noteStatistics(),
        (QStringList { QStringLiteral("Tap    0/8"), QStringLiteral("Hold   0/0"), QStringLiteral("Slide  0/0"),
            QStringLiteral("Touch  0/0"), QStringLiteral("Break  0/0"), QStringLiteral("Total  0/8") }));
    coordinator->seek(12.0);
    const QStringList rows = coordinator->noteStatistics();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.first(), QStringLiteral("Tap    3/8")) << "a note exactly at the second is met";
    EXPECT_EQ(rows.last(), QStringLiteral("Total  3/8"));
}

TEST_F(TransportCommands, TimelineNavigationSeeksOnlyWithFollowProgress)
{
    openChart();
    coordinator->wheelNavigate(7.0);
    EXPECT_DOUBLE_EQ(clock().position, 7.0);
    // centerNavigate is not throttled like a scrub: two calls directly after each other raise the
    // count of full seeks by two.
    const quint64 generation = runtime().pausedSeekGeneration;
    coordinator->centerNavigate(8.0);
    coordinator->centerNavigate(9.0);
    EXPECT_DOUBLE_EQ(clock().position, 9.0);
    EXPECT_EQ(runtime().pausedSeekGeneration, generation + 2);

    playFrom(3.0);
    coordinator->dragStarted();
    coordinator->dragFinished(11.0);
    EXPECT_DOUBLE_EQ(clock().position, 11.0);

    runtime().followProgress = false;
    // All three calls ask for second 2, so a position still at 11 shows that none of them sought.
    coordinator->wheelNavigate(2.0);
    coordinator->centerNavigate(2.0);
    coordinator->dragFinished(2.0);
    EXPECT_DOUBLE_EQ(clock().position, 11.0);

    playFrom(4.0);
    coordinator->userInteractionStarted();
    EXPECT_FALSE(clock().playing) << "the followed viewport pauses playback";
}

} // namespace

namespace {

TEST_F(TransportCommands, SessionHandsOutTheStoredNormalisationOptionsAndItsUiServices)
{
    NormalizeSettings& stored = runtime().normalize;
    // Stored as false but handed out as true, so this stored field alone does not decide the
    // option. The other four values come through as stored, with syntax 1 turned into its enum
    // value.
    stored.startAtNewMeasure = false;
    stored.reduceTo384Grid = true;
    stored.splitEveryFourMeasures = false;
    stored.syntax = 1;
    stored.sectionMeasureCount = 8;
    const chart_transform::ChartNormalizationOptions options = session->normalizeOptions();
    EXPECT_TRUE(options.startAtNewMeasure) << "the set flag leads the record";
    EXPECT_TRUE(options.reduceTo384Grid);
    EXPECT_FALSE(options.splitEveryFourMeasures);
    EXPECT_EQ(options.syntax, chart_transform::ChartNormalizationSyntax::CompactSingleLine);
    EXPECT_EQ(options.sectionMeasureCount, 8);
    // Addresses are compared because the session must hand out the very service objects the
    // fixture owns, not others of the same type.
    EXPECT_EQ(session->jobProgressService(), &services.jobProgress);
    EXPECT_EQ(session->uiRequestService(), &services.uiRequests);
}

} // namespace
