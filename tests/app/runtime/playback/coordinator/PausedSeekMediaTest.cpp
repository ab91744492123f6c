/*
 * Checks how paused seeks reach a stage video with one seek in flight at a time. Coordinator calls
 * go in, the fake stage host records each submission as a line of text, and the test plays the
 * host's answer back by hand, so it decides how long a seek stays in flight. The generation ties
 * both ends together: an answer counts when it carries the generation of the seek in flight, and
 * the newest request then follows.
 */
#include "StageHostFixture.h"

#include <QSignalSpy>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// Paused seeks over a stage video that acknowledges when the test says so.
struct PausedSeekMedia : StageHostFixture {
    // The trailing space ends the method name, and filter keeps the recorded order, so last() is
    // the latest submission.
    QStringList submissions() const { return host->calls.filter(QStringLiteral("submitPausedSeek ")); }
    void acknowledge(double second, quint64 generation)
    {
        // The report emits the host's signal. Events are processed after it so that queued
        // reactions have run before the next expectation.
        host->reportPausedSeek(second, generation);
        QCoreApplication::processEvents();
    }
};

TEST_F(PausedSeekMedia, OneVideoSeekIsInFlightAndTheNewestSecondFollowsItsAcknowledgement)
{
    coordinator->applyPausedSeek(false, true, false, 5.0);
    const quint64 first = runtime().pausedSeekGeneration;
    // QString::arg prints a double in its short form, so 5.0 is recorded as "5" and 4.5 as "4.5".
    ASSERT_EQ(submissions(), QStringList { QStringLiteral("submitPausedSeek 5 %1").arg(first) });
    EXPECT_TRUE(runtime().pausedSeekMediaPending);
    EXPECT_TRUE(runtime().stageSeekPending);

    // A burst while the first is in flight: nothing more reaches the video, not even when the timer fires.
    for (double second : { 6.0, 7.0, 8.0 })
        coordinator->applyPausedSeekThrottled(false, second);
    coordinator->applyPausedSeek(false, true, false, 9.0);
    const quint64 newest = runtime().pausedSeekGeneration;
    QTest::qWait(60);
    EXPECT_EQ(submissions().size(), 1);

    acknowledge(6.5, first + 1); // not the one in flight
    EXPECT_EQ(submissions().size(), 1);
    EXPECT_TRUE(runtime().pausedSeekMediaPending);

    acknowledge(5.0, first);
    ASSERT_EQ(submissions().size(), 2) << "the newest request goes at once";
    // Seconds 6, 7 and 8 are never submitted; 9 replaced them while 5 was in flight.
    EXPECT_EQ(submissions().last(), QStringLiteral("submitPausedSeek 9 %1").arg(newest));
    EXPECT_EQ(runtime().pausedSeekMediaSettled, first);

    acknowledge(9.0, newest);
    EXPECT_FALSE(runtime().pausedSeekMediaPending);
    EXPECT_FALSE(runtime().stageSeekPending);
    EXPECT_EQ(runtime().pausedSeekMediaSettled, newest);
    QTest::qWait(60);
    EXPECT_EQ(submissions().size(), 2) << "settled: nothing left to send";
}

TEST_F(PausedSeekMedia, ThrottledSeeksWaitForTheTimerAndAStillPictureSettlesAtOnce)
{
    coordinator->applyPausedSeekThrottled(false, 4.0);
    coordinator->applyPausedSeekThrottled(false, 4.5);
    EXPECT_TRUE(submissions().isEmpty()) << "the timer decides";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !submissions().isEmpty(); }, 2000));
    // The second call replaced 4.0 before the timer fired, so a single submission carries 4.5 and
    // the current generation.
    EXPECT_EQ(submissions(), QStringList { QStringLiteral("submitPausedSeek 4.5 %1").arg(runtime().pausedSeekGeneration) });

    host->video = false;
    // Settles the seek the timer sent, so the checks below concern the 12.0 seek alone.
    acknowledge(4.5, runtime().pausedSeekGeneration);
    coordinator->applyPausedSeek(false, true, false, 12.0);
    EXPECT_EQ(submissions().size(), 1) << "an image takes no seeks";
    EXPECT_FALSE(runtime().pausedSeekMediaPending);
    EXPECT_EQ(runtime().pausedSeekMediaSettled, runtime().pausedSeekGeneration);
}

TEST_F(PausedSeekMedia, ThePausedStageStateReachesTheCanvasAfterTheSeekAndAfterItsAcknowledgement)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    host->position = 5.0;
    // The count is taken as a baseline because attaching the canvas may already have pushed a
    // status.
    const int before = canvas->stageStatusPushes;
    coordinator->applyPausedSeek(false, true, false, 5.0);
    const quint64 generation = runtime().pausedSeekGeneration;
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->stageStatusPushes > before; }, 2000))
        << "the stage background refresh step";
    EXPECT_FALSE(canvas->stageStatusNotified) << "published at once, without a new frame";
    EXPECT_EQ(canvas->stageStatus.mediaType, 2);

    const int refreshed = canvas->stageStatusPushes;
    acknowledge(4.0, generation + 7);
    EXPECT_EQ(canvas->stageStatusPushes, refreshed) << "a stale acknowledgement changes nothing";
    acknowledge(5.0, generation);
    EXPECT_EQ(canvas->stageStatusPushes, refreshed + 1);
    EXPECT_TRUE(canvas->stageStatusNotified) << "the settled seek asks for a frame";
    EXPECT_DOUBLE_EQ(canvas->stageStatus.currentSecond, 5.0);
}

} // namespace
