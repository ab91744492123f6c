/*
 * Drives the coordinator's clock with direct calls and checks what it then answers: position,
 * rate, transport state and the binding token. A token goes stale after a command or a workspace
 * change, while a revoked binding answers neutral values and takes no commands. Several tests
 * write clock() and runtime() fields by hand to reach a state that would otherwise need a real
 * media start. The last test goes through the ports published in the services and ends by
 * destroying the session.
 */
#include "CoordinatorFixture.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using PlaybackClock = CoordinatorFixture;

// Revoking hides the clock instead of resetting it. The snapshot reads position 0 and rate 1,
// while clock() still holds 6.0 and 1.5 at the end, which also proves that none of the commands
// got through.
TEST_F(PlaybackClock, RevokedBindingAnswersNeutralValuesAndIgnoresEveryCommand)
{
    openChart();
    coordinator->seek(6.0);
    coordinator->setRate(1.5);
    const PlaybackBindingToken before = coordinator->transportSnapshot().token;
    ASSERT_TRUE(coordinator->isCurrentBinding(before));

    coordinator->revokeBinding();

    const PlaybackStateSnapshot snapshot = coordinator->transportSnapshot();
    EXPECT_EQ(snapshot.token, coordinator->binding().token());
    EXPECT_EQ(snapshot.position, 0.0);
    EXPECT_EQ(snapshot.duration, 0.0);
    EXPECT_EQ(snapshot.lowerBound, 0.0);
    EXPECT_EQ(snapshot.rate, 1.0);
    EXPECT_EQ(snapshot.transportState, 0u);
    EXPECT_EQ(coordinator->currentClockSecond(), 0.0);
    EXPECT_FALSE(coordinator->isCurrentBinding(before));
    EXPECT_FALSE(coordinator->isCurrentBinding(snapshot.token)) << "an invalid binding matches no token";

    // A copy by value, so the sequence from before the commands is still there to compare with
    // afterwards.
    const PlaybackBinding revoked = coordinator->binding();
    coordinator->togglePlayback();
    coordinator->seek(12.0);
    coordinator->setRate(0.5);
    coordinator->adjustRate(1);
    coordinator->setPlaybackRangeEnabled(true, 1.0, 2.0);
    coordinator->beginScrub();
    coordinator->updateScrub(3.0);
    EXPECT_FALSE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().position, 6.0);
    EXPECT_DOUBLE_EQ(clock().rate, 1.5);
    EXPECT_FALSE(coordinator->hasPlaybackRange());
    EXPECT_FALSE(runtime().scrubbing);
    EXPECT_EQ(coordinator->binding().sequence, revoked.sequence) << "no command advances a revoked binding";
}

TEST_F(PlaybackClock, RevokingZeroesThePlayRangeAndAdvancesEpochAndSequence)
{
    openChart();
    coordinator->setPlaybackRangeEnabled(true, 2.0, 4.0);
    const PlaybackBinding live = coordinator->binding();
    coordinator->revokeBinding();
    EXPECT_FALSE(coordinator->binding().valid);
    EXPECT_EQ(coordinator->binding().epoch, live.epoch + 1);
    EXPECT_EQ(coordinator->binding().sequence, live.sequence + 1);
    EXPECT_EQ(coordinator->playbackRangeStartSecond(), 0.0);
    EXPECT_EQ(coordinator->playbackRangeEndSecond(), 0.0);
}

TEST_F(PlaybackClock, ARevokedBindingTakesNoLateParse)
{
    openChart();
    const QString applied = runtime().timeline.appliedChartText;
    // The spy has to exist before the refresh, or a quick parse could finish unseen and the wait
    // would time out.
    QSignalSpy parsed(&services.analysis, &AnalysisService::parseReady);
    ASSERT_TRUE(services.workspace.setSelectedChartText(QStringLiteral("(60){1},1,1,E")).applied);
    coordinator->refreshTimelineFromChart();
    // A request id other than 0 marks a parse in progress. Without this check the test could pass
    // with no late result to refuse.
    ASSERT_NE(runtime().timeline.pendingParse.requestId, 0u) << "the parse is still on its way";
    coordinator->revokeBinding();
    ASSERT_TRUE(parsed.wait(5000));
    // The spy may see parseReady before the coordinator's own handling has run, so pending events
    // are given their turn before the text is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(runtime().timeline.appliedChartText, applied);
    EXPECT_NE(runtime().timeline.pendingParse.requestId, 0u);
}

TEST_F(PlaybackClock, TokenGoesStaleAfterAnyCommandAndAfterAWorkspaceChange)
{
    openChart();
    EXPECT_EQ(coordinator->binding().epoch, session->bindingEpoch());
    EXPECT_EQ(coordinator->binding().revision, services.workspace.state().revision);

    PlaybackBindingToken token = coordinator->transportSnapshot().token;
    EXPECT_TRUE(coordinator->isCurrentBinding(token));
    coordinator->seek(1.0);
    EXPECT_FALSE(coordinator->isCurrentBinding(token));

    token = coordinator->transportSnapshot().token;
    coordinator->adjustRate(0);
    EXPECT_FALSE(coordinator->isCurrentBinding(token)) << "even a command that changes nothing";

    token = coordinator->transportSnapshot().token;
    // No coordinator command is involved here: the edit raises the workspace revision, the binding
    // follows it, and the token taken before stops matching.
    ASSERT_TRUE(services.workspace.setExtraField(QStringLiteral("wholebpm"), QStringLiteral("90")));
    EXPECT_FALSE(coordinator->isCurrentBinding(token));
    EXPECT_EQ(coordinator->binding().revision, services.workspace.state().revision);
    EXPECT_TRUE(coordinator->isCurrentBinding(coordinator->transportSnapshot().token));
}

TEST_F(PlaybackClock, AuthoritativeRateNeverGoesBelowAQuarter)
{
    // The last row matters because NaN compares false with every number. A plain "below 0.25" test
    // would let it through, and the clock would then run on a NaN rate.
    const struct {
        double requested;
        double stored;
    } cases[] = {
        { 0.1, 0.25 },
        { 0.25, 0.25 },
        { 0.3, 0.3 },
        { 2.0, 2.0 },
        { -1.0, 0.25 },
        { std::numeric_limits<double>::quiet_NaN(), 0.25 },
    };
    for (const auto& row : cases) {
        coordinator->setAuthoritativeRate(row.requested);
        EXPECT_DOUBLE_EQ(clock().rate, row.stored) << row.requested;
    }
}

TEST_F(PlaybackClock, AnchorIsRefusedWhilePlayingOrWhileAPausedSeekIsInFlight)
{
    openChart();
    coordinator->anchorClockSecond(3.0);
    EXPECT_DOUBLE_EQ(clock().anchorSecond, 3.0);

    // The flag is raised by hand and dropped again, so the later refusal at 9.0 can come from
    // playing alone.
    runtime().pausedSeekMediaPending = true;
    coordinator->anchorClockSecond(4.0);
    EXPECT_DOUBLE_EQ(clock().anchorSecond, 3.0);
    runtime().pausedSeekMediaPending = false;

    playFrom(5.0);
    coordinator->anchorClockSecond(9.0);
    EXPECT_DOUBLE_EQ(clock().anchorSecond, 5.0);
}

TEST_F(PlaybackClock, CurrentSecondIsTheClockWhilePlayingTheHeldSecondWhileStartingElseThePosition)
{
    openChart();
    coordinator->seek(3.0);
    EXPECT_DOUBLE_EQ(coordinator->currentPlaybackSecond(), 3.0);

    // A start in flight (an audio runtime would hold it until its acknowledgement).
    clock().startPending = true;
    // Differs from the position, 3.0, so the answer shows which of the two fields was read.
    clock().pausedSecond = 7.0;
    EXPECT_DOUBLE_EQ(coordinator->currentPlaybackSecond(), 7.0);
    clock().startPending = false;
    clock().lateVideoPending = true;
    EXPECT_DOUBLE_EQ(coordinator->currentPlaybackSecond(), 7.0);
    clock().lateVideoPending = false;

    playFrom(10.0);
    // Rate 2 from second 10 gives about 10.06 after 30 ms. The lower bound counts 25 ms, 10.05,
    // for timer tolerance, and the upper one allows a full second of delay, 12.0.
    clock().rate = 2.0;
    clock().anchorSecond = 10.0;
    clock().elapsed.start();
    QTest::qWait(30);
    const double second = coordinator->currentPlaybackSecond();
    EXPECT_GT(second, 10.0 + 2.0 * 0.025);
    EXPECT_LT(second, 10.0 + 2.0 * 1.0);
    EXPECT_NEAR(coordinator->currentClockSecond(), clock().position, 1e-9) << "consumers read the stored position";
}

TEST_F(PlaybackClock, ClockSetterDerivesTheTransportStateAndQueuesOnePresentationChange)
{
    int presentations = 0;
    QObject::connect(&services.shell, &ShellNotifications::presentationChanged, [&presentations] { ++presentations; });
    // Lets changes queued during setup arrive first, so that the counter starts from a quiet
    // state.
    QCoreApplication::processEvents();
    presentations = 0;

    session->setClockPlaying(true);
    EXPECT_EQ(clock().transportState, int(TransportPlaying));
    EXPECT_EQ(presentations, 0) << "queued, not emitted inside the call";
    QCoreApplication::processEvents();
    EXPECT_GE(presentations, 1);

    session->setClockPlaying(false);
    EXPECT_EQ(clock().transportState, int(TransportPaused));
    // Written straight into the field so that Paused below can come only from playing and pausing,
    // not from the state left by the earlier call.
    clock().transportState = TransportStopped;
    session->setClockPlaying(true);
    session->setClockPlaying(false);
    EXPECT_EQ(clock().transportState, int(TransportPaused)) << "a played clock pauses";

    clock().transportState = TransportStopped;
    QCoreApplication::processEvents();
    const int before = presentations;
    // The clock is already not playing, so this call changes nothing: it must neither turn Stopped
    // into Paused nor queue a notification.
    session->setClockPlaying(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(clock().transportState, int(TransportStopped)) << "no change keeps Stopped";
    EXPECT_EQ(presentations, before);
}

} // namespace

namespace {

TEST_F(PlaybackClock, ViewModelsDriveTheTransportThroughThePublishedPorts)
{
    openChart();
    // These references bind to the pointers inside services, not to copies. After session.reset()
    // they read the cleared pointers, where a copy would still hold the old address.
    PlaybackControl* const& control = services.playbackControl;
    PlaybackStateAuthority* const& authority = services.playbackStateAuthority;
    ASSERT_NE(control, nullptr);
    ASSERT_NE(authority, nullptr);

    control->seek(9.0);
    PlaybackStateSnapshot snapshot = control->transportSnapshot();
    EXPECT_DOUBLE_EQ(snapshot.position, 9.0);
    EXPECT_DOUBLE_EQ(snapshot.duration, kEightTapDuration);
    EXPECT_EQ(snapshot.transportState, quint32(TransportPaused));
    EXPECT_TRUE(control->isCurrentBinding(snapshot.token));

    authority->movePausedSecond(QStringLiteral("test"), 11.0);
    EXPECT_DOUBLE_EQ(control->transportSnapshot().position, 11.0);
    authority->setAuthoritativeRate(1.5);
    control->togglePlayback();
    snapshot = control->transportSnapshot();
    EXPECT_EQ(snapshot.transportState, quint32(TransportPlaying));
    EXPECT_DOUBLE_EQ(snapshot.rate, 1.5);
    control->stopOrPlay();
    EXPECT_EQ(control->transportSnapshot().transportState, quint32(TransportStopped));
    // Stopping returns to 11.0, the second playback started from, and not to where the clock had
    // run.
    EXPECT_DOUBLE_EQ(control->transportSnapshot().position, 11.0);

    session.reset();
    EXPECT_EQ(control, nullptr) << "withdrawn with the session";
    EXPECT_EQ(authority, nullptr);
}

} // namespace
