/*
 * Drives a PreviewStageMediaHost through prepares, commits, cancels, paused seeks and incoming
 * frames, while the scripted player records the commands it is given. SetUp loads a video and only
 * then attaches the two spies, so their counts start at zero for each test. A test hands over
 * frames and landed seeks itself and then calls spin(), because a delivered frame stays queued
 * until the event loop turns. The player's call list is cleared before a checked step, so that it
 * holds that step's commands alone. Time-outs run in real time, which is why some tests wait.
 */
#include "StageMediaTestSupport.h"
#include "support/LogTail.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QUrl>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Longer than the 800 ms acknowledgement time-outs, with room for a loaded machine.
constexpr int kTimeoutWaitMs = 5000;

struct Transactions : ::testing::Test {
    StageMediaFixture f;
    // Both signals carry the second as argument 0 and the id given by the caller as argument 1.
    std::unique_ptr<QSignalSpy> prepared;
    std::unique_ptr<QSignalSpy> pausedSeeks;

    void SetUp() override
    {
        f.loadVideo();
        prepared = std::make_unique<QSignalSpy>(f.host.get(), &PreviewStageMediaHost::playbackStartPrepared);
        pausedSeeks = std::make_unique<QSignalSpy>(f.host.get(), &PreviewStageMediaHost::pausedSeekCompleted);
    }
    // Parks the video at `second` with a landed seek and the frame that covers it.
    void park(double second)
    {
        // The seek comes first so that there is something to land. land() takes milliseconds and
        // deliver() takes seconds: park(10.0) lands at 10000 and delivers 10.0.
        f.host->seekPausedPosition(second);
        f.player->land(qint64(second * 1000.0));
        f.player->deliver(second);
        StageMediaFixture::spin();
        // Cleared after the event loop has turned, so commands sent while the frame is handled do
        // not leak into the test's own list.
        f.player->calls.clear();
    }
};

TEST_F(Transactions, APrepareAtTheParkedFrameIsAcknowledgedOnceOnTheNextTurnWithoutASeek)
{
    park(10.0);
    // 10.02 is 20 ms from the parked 10.0, near enough to need no seek. The answer is queued all
    // the same, so a caller can finish its own bookkeeping before the signal arrives.
    f.host->preparePlaybackStart(10.02, 5);
    EXPECT_EQ(prepared->count(), 0) << "not inside the call";
    StageMediaFixture::spin();
    ASSERT_EQ(prepared->count(), 1);
    EXPECT_EQ(prepared->at(0).at(1).toULongLong(), 5u);
    EXPECT_TRUE(f.player->seeks().isEmpty());
    // One second outlasts the 800 ms time-out: a timer left running would have added a second
    // signal by now.
    QTest::qWait(1000);
    EXPECT_EQ(prepared->count(), 1) << "the time-out was never armed";
}

TEST_F(Transactions, APrepareElsewhereSeeksAndTheCoveringFrameOrTheLandedSeekAcknowledgesIt)
{
    park(0.0);
    f.host->preparePlaybackStart(20.0, 6);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 20000") });
    f.player->deliver(19.5);
    StageMediaFixture::spin();
    EXPECT_EQ(prepared->count(), 0) << "a frame 500 ms early is no landing";
    // The frame spans 19.93 to 19.97 and so does not cover 20.0. It counts because its start is
    // only 70 ms away.
    f.player->deliver(19.93, 0.04);
    StageMediaFixture::spin();
    ASSERT_EQ(prepared->count(), 1) << "a frame within 80 ms of the target lands it";
    // The signal repeats the second that was asked for, 20.0, and not the 19.93 of the frame that
    // landed it.
    EXPECT_DOUBLE_EQ(prepared->at(0).at(0).toDouble(), 20.0);

    f.host->preparePlaybackStart(30.0, 7);
    // 30060 is 60 ms past the target, and no frame has come yet: a landed seek is enough by
    // itself. The frame that follows finds nothing left to answer.
    f.player->land(30060);
    StageMediaFixture::spin();
    EXPECT_EQ(prepared->count(), 2) << "a completed seek within 80 ms lands it first";
    f.player->deliver(30.06);
    StageMediaFixture::spin();
    EXPECT_EQ(prepared->count(), 2) << "at most one acknowledgement per prepare";
}

TEST_F(Transactions, APrepareThatNeverLandsIsAcknowledgedByTimeAndTheCommitSeeksAgain)
{
    park(0.0);
    // The host's transaction id equals the one of the prepare, so the seek at the commit below
    // comes from the missing landing and not from a mismatch of ids.
    f.host->setPlaybackTransactionId(8);
    f.host->preparePlaybackStart(12.0, 8);
    // Nothing is landed or delivered here, so only the time-out can answer. It lets the caller go
    // on but does not count as a landing, so the commit seeks although its target is the same
    // 12.0.
    ASSERT_TRUE(prepared->wait(kTimeoutWaitMs));
    EXPECT_EQ(prepared->count(), 1);
    f.player->calls.clear();
    f.host->commitPreparedPlayback(12.0);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 12000") }) << "not landed: seek again";
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    EXPECT_TRUE(f.host->videoPlaybackActive());
}

TEST_F(Transactions, ACommitAfterALandedPrepareOfTheSameTransactionPlaysWithoutSeeking)
{
    park(0.0);
    f.host->setPlaybackTransactionId(9);
    f.host->preparePlaybackStart(5.0, 9);
    f.player->deliver(5.0);
    StageMediaFixture::spin();
    ASSERT_EQ(prepared->count(), 1);
    f.player->calls.clear();
    // 5.03 is 30 ms from the landed 5.0, so the player starts where it stands. The pacing still
    // takes 5.03, since the chart runs from the committed second.
    f.host->commitPreparedPlayback(5.03);
    EXPECT_TRUE(f.player->seeks().isEmpty()) << "within 40 ms of the landed target";
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    EXPECT_DOUBLE_EQ(f.player->pacingSecond, 5.03) << "the player is paced from the committed second";
}

TEST_F(Transactions, CancellingAnotherTransactionDoesNothingAndCancellingAnyStopsItsTimeout)
{
    park(0.0);
    f.host->preparePlaybackStart(3.0, 6);
    // Id 5 does not match the prepared 6, so the time-out of 6 keeps running and gives the signal
    // awaited next.
    f.host->cancelPreparedPlayback(5);
    ASSERT_TRUE(prepared->wait(kTimeoutWaitMs)) << "transaction 6 was still prepared";

    f.host->preparePlaybackStart(7.0, 10);
    // Id 0 matches whichever transaction is prepared, here 10. The wait of 1500 ms then outlasts
    // its 800 ms time-out, and the count stays at the 1 left by transaction 6.
    f.host->cancelPreparedPlayback(0);
    QTest::qWait(1500);
    EXPECT_EQ(prepared->count(), 1) << "the cancelled prepare's time-out does nothing";
}

TEST_F(Transactions, AVideoThatBeginsLaterWaitsParkedAtZeroUntilTheChartReachesIt)
{
    park(0.0);
    // The offset is added to the chart second to get the video's second. With -2.0, chart second
    // 1.0 is -1.0 in the video and 1.5 is -0.5, both before its first frame; 2.5 is 0.5, hence the
    // seek to 500.
    f.host->setVideoOffsetSeconds(-2.0);
    f.host->commitPreparedPlayback(1.0);
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 0);
    EXPECT_FALSE(f.host->videoPlaybackActive());
    f.host->syncPlaybackStarted(1.5);
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 0) << "the video's second is still negative";
    f.host->syncPlaybackStarted(2.5);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 500") });
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    EXPECT_TRUE(f.host->videoPlaybackActive());
}

// A start where the video begins later waits paused at 0; a start inside the
// video plays from its second; while playback is asked for, each tick plays a
// video the player stopped by itself again, or starts a parked one anew.
TEST_F(Transactions, AStartWaitsForALaterVideoAndTicksKeepARequestedVideoPlaying)
{
    park(0.0);
    f.host->setVideoOffsetSeconds(-2.0);
    f.player->calls.clear();
    f.host->startPlayback(1.0);
    // 1.0 - 2.0 gives -1.0, which is raised to 0 for the seek. The player is paused there until a
    // tick reaches the video.
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 0") });
    EXPECT_EQ(f.player->count(QStringLiteral("pause")), 1);
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 0);
    EXPECT_FALSE(f.host->videoPlaybackActive());
    // 2.25 - 2.0 is 0.25, the first tick inside the video, so it both seeks and plays.
    f.host->syncPlaybackStarted(2.25);
    EXPECT_EQ(f.player->seeks().constLast(), QStringLiteral("seek 250"));
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    EXPECT_TRUE(f.host->videoPlaybackActive());

    // A positive offset means the video is already under way when the chart starts: 3.0 + 0.5 puts
    // the start at 3500 ms.
    f.host->setVideoOffsetSeconds(0.5);
    f.player->calls.clear();
    f.host->startPlayback(3.0);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 3500") });
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1);
    f.player->calls.clear();
    f.host->syncPlaybackStarted(3.1);
    EXPECT_TRUE(f.player->calls.isEmpty()) << "a playing player is left alone";
    // The state is set directly, without a call to the player, to act as a player that stopped by
    // itself. The host notices it at the next tick.
    f.player->playerState = QAVAbstractPlayer::PausedState;
    f.host->syncPlaybackStarted(3.2);
    EXPECT_EQ(f.player->calls, QStringList { QStringLiteral("play") }) << "no seek: it goes on where it stands";

    f.host->preparePlaybackStart(5.0, 4); // parks the video; playback stays asked for
    f.player->calls.clear();
    f.host->syncPlaybackStarted(5.0);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 5500") });
    EXPECT_EQ(f.player->count(QStringLiteral("play")), 1) << "the tick starts it again at its second";
    EXPECT_TRUE(f.host->videoPlaybackActive());

    // Pausing withdraws the request for playback, which a prepare alone does not. The same prepare
    // and tick as above therefore leave the player untouched.
    f.host->pausePlayback();
    f.host->preparePlaybackStart(6.0, 5);
    f.player->calls.clear();
    f.host->syncPlaybackStarted(6.0);
    EXPECT_TRUE(f.player->calls.isEmpty()) << "after a pause nobody asks for playback";
    EXPECT_FALSE(f.host->videoPlaybackActive());
}

// A decoder error is only told; a picture QML could not load is told when it
// is the shown one.
TEST_F(Transactions, ErrorsOfThePlayerAndOfThePictureAreOnlyLogged)
{
    using vorlane::logging::LogSwitches;
    // exchange() turns the switch on and returns its former value, which is put back after the
    // last step that logs.
    const bool audio = LogSwitches::audioDebugOutput.exchange(true);
    vorlane::test::LogTail tail(vorlane::logging::LogChannel::Audio);
    park(2.0);
    emit f.player->errorOccurred(QAVAbstractPlayer::ResourceError, QStringLiteral("no decoder"));
    StageMediaFixture::spin();
    EXPECT_TRUE(f.player->calls.isEmpty());
    EXPECT_EQ(f.host->mediaKind(), PreviewStageMediaHost::MediaKind::Video);
    // The shown medium is a video, so this report must leave no line, even though the path is that
    // of the loaded file.
    f.host->reportImageLoadFailure(QUrl::fromLocalFile(f.path(QStringLiteral("bg.mp4"))));

    f.writeImage(QStringLiteral("bg.png"));
    // With the video gone, loading the same chart again finds the picture instead.
    QFile::remove(f.path(QStringLiteral("bg.mp4")));
    f.host->setChartPath(f.chart(), QString());
    ASSERT_EQ(f.host->mediaKind(), PreviewStageMediaHost::MediaKind::Image);
    // A picture other than the shown one is ignored. Only the next report, made with the host's
    // own source, may log, which is why exactly one line is expected below.
    f.host->reportImageLoadFailure(QUrl::fromLocalFile(f.path(QStringLiteral("other.png"))));
    f.host->reportImageLoadFailure(f.host->imageSource());
    LogSwitches::audioDebugOutput.store(audio);

    EXPECT_EQ(tail.lines(QStringLiteral("action=media_error")),
        QStringList { QStringLiteral("action=media_error error=1 text=\"no decoder\" kind=video") });
    EXPECT_EQ(tail.lines(QStringLiteral("action=load_image_failed")),
        QStringList { QStringLiteral("action=load_image_failed path=%1").arg(f.host->imageSource().toLocalFile()) });
}

TEST_F(Transactions, SeekingThePausedPositionHonoursThe40MsTolerance)
{
    // The distance is taken from the last second that caused a seek, and 40 ms itself is already
    // outside. 4.039 is 39 ms from 4.0 and does not seek; it does not become the new reference
    // either, or 4.04 would be 1 ms away and would not seek.
    const struct {
        double second;
        int seeks;
    } steps[] = { { 4.0, 1 }, { 4.0, 0 }, { 4.039, 0 }, { 4.04, 1 } };
    for (const auto& step : steps) {
        f.player->calls.clear();
        f.host->seekPausedPosition(step.second);
        EXPECT_EQ(f.player->seeks().size(), step.seeks) << step.second;
    }
}

TEST_F(Transactions, APausedSeekInsideTheShownFrameIsAnsweredByQueueAndOneOutsideSeeks)
{
    park(10.0);
    // Delivered again with a length of 0.04, so that the shown frame is known to span 10.00 to
    // 10.04.
    f.player->deliver(10.0, 0.04);
    StageMediaFixture::spin();
    f.player->calls.clear();
    f.host->submitPausedSeek(10.02, 1);
    EXPECT_EQ(pausedSeeks->count(), 0);
    StageMediaFixture::spin();
    ASSERT_EQ(pausedSeeks->count(), 1);
    EXPECT_EQ(pausedSeeks->at(0).at(1).toULongLong(), 1u);
    EXPECT_TRUE(f.player->seeks().isEmpty());

    // The end of a frame does not belong to it: 10.02 was answered from the shown frame, while
    // 10.04 needs the next one and so a seek.
    f.host->submitPausedSeek(10.04, 2);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 10040") }) << "the frame ends at 10040";
    f.player->deliver(10.04);
    StageMediaFixture::spin();
    EXPECT_EQ(pausedSeeks->count(), 2);
}

TEST_F(Transactions, APausedSeekPastTheEndAimsAtTheDuration)
{
    // The duration is in milliseconds and the request in seconds: 100.0 would be 100000, which is
    // cut to 90000.
    f.player->durationMs = 90000;
    f.host->submitPausedSeek(100.0, 4);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 90000") });
}

TEST_F(Transactions, OfTwoPausedSeeksOnlyTheSecondIsAnswered)
{
    park(10.0);
    f.player->deliver(10.0, 0.04);
    StageMediaFixture::spin();
    // 10.01 lies inside the shown frame, so its answer is only queued. The second request arrives
    // before the event loop turns and takes its place; 40.0 is outside the frame and is never
    // landed, so its time-out answers.
    f.host->submitPausedSeek(10.01, 1); // queued acknowledgement
    f.host->submitPausedSeek(40.0, 2); // its time-out
    StageMediaFixture::spin();
    EXPECT_EQ(pausedSeeks->count(), 0) << "the first one's queued answer does nothing";
    ASSERT_TRUE(pausedSeeks->wait(kTimeoutWaitMs));
    // Waits past another time-out, so that a late answer to either request would show up in the
    // count.
    QTest::qWait(1000);
    ASSERT_EQ(pausedSeeks->count(), 1);
    EXPECT_EQ(pausedSeeks->at(0).at(1).toULongLong(), 2u);
}

TEST_F(Transactions, WithoutVideoPrepareAndPausedSeekAreAnsweredInsideTheCall)
{
    // An empty chart path clears the video. With no landing to wait for, both answers come before
    // the call returns, so nothing is spun here.
    f.host->setChartPath(QString(), QString());
    f.host->preparePlaybackStart(3.0, 11);
    EXPECT_EQ(prepared->count(), 1);
    f.host->submitPausedSeek(-2.0, 12);
    ASSERT_EQ(pausedSeeks->count(), 1);
    EXPECT_DOUBLE_EQ(pausedSeeks->at(0).at(0).toDouble(), 0.0) << "a negative second counts as 0";
}

TEST_F(Transactions, TheRateIsAtLeastFiveHundredthsAndReachesThePlayer)
{
    // A rate of 0 is raised to 0.05 and not refused, so the rate stays above zero.
    f.host->setPlaybackRate(0.0);
    EXPECT_DOUBLE_EQ(f.host->playbackRate(), 0.05);
    f.host->setPlaybackRate(1.5);
    EXPECT_DOUBLE_EQ(f.player->currentSpeed, 1.5);
}

TEST_F(Transactions, PauseTakesTheLivePositionAndStopsThePacing)
{
    park(0.0);
    f.host->commitPreparedPlayback(2.0);
    f.player->positionMs = 2500;
    // The delta is the video's second minus the chart's: 2.500 - 2.45 is 0.05, so a positive value
    // means that the video is ahead.
    f.host->updateClockDelta(2.45);
    EXPECT_NEAR(f.host->clockDeltaSeconds(), 0.05, 1e-9);
    EXPECT_DOUBLE_EQ(f.player->pacingSecond, 2.45) << "each visual tick hands the player the chart second";
    f.host->pausePlayback();
    EXPECT_FALSE(f.host->videoPlaybackActive());
    // No frame was delivered after the commit, so the host still reports the committed 2.0
    // although the player stands at 2500 ms.
    EXPECT_DOUBLE_EQ(f.host->currentPlaybackSecond(), 2.0) << "parked where playback began until a frame moves it";
    // A negative pacing second tells the player that it is not paced.
    EXPECT_LT(f.player->pacingSecond, 0.0);
}

// Frame statistics ---------------------------------------------------------------------

TEST_F(Transactions, AVideoWithoutFramesWhilePlayingIsReportedStalledAndAFrameEndsIt)
{
    park(0.0);
    EXPECT_EQ(f.host->stallThresholdMs(), 120);
    f.host->commitPreparedPlayback(0.0);
    // Wait until the threshold passed, however slow the machine is.
    QElapsedTimer since;
    since.start();
    // 200 ms lies clearly above the threshold of 120. The limit of 10 s keeps the loop from
    // hanging if the age never grows.
    while (f.host->videoFrameAgeMs() < 200 && since.elapsed() < 10000)
        QTest::qWait(20);
    f.host->updateClockDelta(0.2);
    EXPECT_TRUE(f.host->videoFrameStalled());
    EXPECT_EQ(f.host->videoFrameStallsTotal(), 1);
    f.player->deliver(0.2);
    StageMediaFixture::spin();
    EXPECT_FALSE(f.host->videoFrameStalled());
    // The frame ends the stall but leaves the total alone: it counts the stalls that happened, not
    // those still going on.
    EXPECT_EQ(f.host->videoFrameStallsTotal(), 1);

    f.host->pausePlayback();
    QTest::qWait(200);
    f.host->updateClockDelta(0.2);
    EXPECT_FALSE(f.host->videoFrameStalled()) << "no stall while paused";
    EXPECT_GE(f.host->videoFrameAgeMs(), 0);
}

// Playing before the first frame came: the age counts from the start of
// playback, and the missing frame is a stall once the threshold passed.
TEST_F(Transactions, PlaybackWithoutAnyFrameAgesFromItsStartAndStalls)
{
    EXPECT_FALSE(f.host->hasVideoFrame());
    EXPECT_EQ(f.host->videoFrameAgeMs(), -1) << "neither a frame nor playback";
    // Sets the load and the start apart. An age counted from the load would be at least 300 ms and
    // would exceed the timer that is started just before the commit.
    QTest::qWait(300); // loaded well before the start
    QElapsedTimer sinceStart;
    sinceStart.start();
    f.host->commitPreparedPlayback(0.0);
    const qint64 atStart = f.host->videoFrameAgeMs();
    EXPECT_GE(atStart, 0);
    EXPECT_LE(atStart, sinceStart.elapsed()) << "from the start of playback, not from the load";
    EXPECT_FALSE(f.host->videoFrameStalled());
    while (f.host->videoFrameAgeMs() < 200 && sinceStart.elapsed() < 10000)
        QTest::qWait(20);
    f.host->updateClockDelta(0.2);
    EXPECT_TRUE(f.host->videoFrameStalled());
    EXPECT_EQ(f.host->videoFrameStallsTotal(), 1);
    f.host->pausePlayback();
    // The age needs a frame or running playback to count from. The pause takes away the latter, so
    // it is -1 again.
    EXPECT_EQ(f.host->videoFrameAgeMs(), -1) << "paused, still without a frame";
    EXPECT_FALSE(f.host->videoFrameStalled());
}

// A frame stamped before the video's start is counted and remembered as the
// shown frame, but it is no place to park at and answers no pending request.
TEST_F(Transactions, ANegativePresentationTimeMovesNothing)
{
    park(10.0);
    QSignalSpy positions(f.host.get(), &PreviewStageMediaHost::playbackPositionChanged);
    f.host->preparePlaybackStart(0.5, 4);
    f.host->submitPausedSeek(0.5, 3); // after the prepare, which drops a waiting paused seek
    const qint64 before = f.host->videoFramesTotal();
    // The frame spans -1.0 to 1.0, so going by its span alone it would answer both requests for
    // 0.5.
    f.player->deliver(-1.0, 2.0); // it would cover 500 ms, were its time taken
    StageMediaFixture::spin();
    EXPECT_EQ(f.host->videoFramesTotal(), before + 1);
    // The frame still causes one position signal, but it carries the parked 0.5 and not -1.0.
    ASSERT_EQ(positions.count(), 1);
    EXPECT_DOUBLE_EQ(positions.at(0).at(0).toDouble(), 0.5) << "still parked where the seek asked";
    EXPECT_EQ(pausedSeeks->count(), 0);
    EXPECT_EQ(prepared->count(), 0);

    // Its time replaced that of the frame at 10 s: a seek back there is not answered from the shown frame.
    f.player->calls.clear();
    // Were the frame at 10.0 still remembered as the shown one, this would be answered by queue
    // without any seek.
    f.host->submitPausedSeek(10.0, 5);
    EXPECT_EQ(f.player->seeks(), QStringList { QStringLiteral("seek 10000") });
}

// Frames coalesce only while the video plays with no request waiting for a
// frame; a landed seek turns that off until the next frame in that state.
TEST_F(Transactions, FramesCoalesceOnlyWhilePlayingWithNothingPending)
{
    park(0.0);
    double pts = 0.0;
    // The frames of three posted before the GUI thread turns that reach the host.
    const auto burst = [&] {
        // The three frames are posted without a turn of the event loop in between. The host's
        // total then grows by 3 if each was handled and by 1 if they were merged into one.
        const qint64 before = f.host->videoFramesTotal();
        for (int k = 0; k < 3; ++k)
            f.player->deliver(pts += 0.04);
        StageMediaFixture::spin();
        return int(f.host->videoFramesTotal() - before);
    };
    // The steps build on each other, so their order matters: "playing on" needs the playback begun
    // two steps earlier and the seek landed just before.
    const struct {
        const char* state;
        std::function<void()> enter;
        // A frame handled while playing with nothing pending turns merging on. After a landed seek
        // this must be false, because such a frame would end the very state under test and the
        // burst would yield 1.
        bool frameFirst; // one frame handled in the state before the burst
        int delivered;
    } steps[] = {
        { "paused", [] {}, true, 3 },
        { "playing", [&] { f.host->commitPreparedPlayback(0.0); }, true, 1 },
        { "just after a seek landed", [&] { f.player->land(qint64(pts * 1000.0)); }, false, 3 },
        { "playing on", [] {}, true, 1 },
        { "playing with a paused seek pending", [&] { f.host->submitPausedSeek(30.0, 7); }, true, 3 },
        { "paused again", [&] { f.host->pausePlayback(); }, true, 3 },
    };
    for (const auto& step : steps) {
        step.enter();
        if (step.frameFirst) {
            f.player->deliver(pts += 0.04);
            StageMediaFixture::spin();
        }
        EXPECT_EQ(burst(), step.delivered) << step.state;
    }
    // The test delivers 23 frames 0.04 apart and so ends at 0.92 s, far from the 30.0 that was
    // asked for.
    EXPECT_EQ(pausedSeeks->count(), 0) << "no frame reached the pending seek's target";
}

TEST_F(Transactions, FramesOfAnOlderSourceAreDropped)
{
    park(0.0);
    const qint64 before = f.host->videoFramesTotal();
    QPointer<ScriptedPlayer> player = f.player;
    QSignalSpy positions(f.host.get(), &PreviewStageMediaHost::playbackPositionChanged);
    // Deliberately not followed by spin(): the frame must still be queued when the source is
    // cleared and a new one is loaded.
    player->deliver(1.0);
    f.host->setChartPath(QString(), QString());
    f.loadVideo();
    StageMediaFixture::spin();
    EXPECT_EQ(positions.count(), 0) << "the queued frame belonged to the cleared source";
    // The total starts over with each source: park() had raised it above 0, and the dropped frame
    // is not counted for the new video.
    EXPECT_EQ(f.host->videoFramesTotal(), 0);
    EXPECT_GT(before, 0);
    EXPECT_FALSE(f.host->hasVideoFrame());
}

} // namespace
