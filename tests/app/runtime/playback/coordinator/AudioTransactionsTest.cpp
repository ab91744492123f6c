/*
 * Drives playback over a fake audio runtime and a fake canvas, and checks how the coordinator's
 * clock follows them. A start, pause or seek is submitted under a sequence, generation and
 * transaction; the test copies the completion last issued, alters it if needed and delivers it by
 * hand. A non-zero sequence or token in the runtime context means that an answer is still awaited.
 * The tests cover late, foreign, failed and refused answers, device changes, rate changes and the
 * pacing of frames.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "common/Logging.h"
#include "support/LogTail.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <functional>
#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;
using Completion = vorlane::preview_audio::PreviewAudioCompletion;
using Cutoff = vorlane::preview_audio::PreviewAudioDeviceCutoff;

namespace {

// Playback over a fake audio runtime whose completions the test delivers.
struct AudioTransactions : CoordinatorFixture {
    FakeAudioRuntime* audio = nullptr;

    // The fake goes in before the chart is opened, so that what the session hands to the audio for
    // this chart reaches it.
    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        audio = new FakeAudioRuntime(session.get());
        session->attachAudioRuntime(audio);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(openChart());
    }

    // Handling may pass through the event loop, so events are processed before the caller checks
    // the result.
    void deliver(const Completion& completion)
    {
        audio->deliver(completion);
        QCoreApplication::processEvents();
    }

    // Plays from a second: the start commits on the prepared completion.
    void playAt(double second)
    {
        // Toggling just asks for the start. The completion is taken from the one last issued
        // because its ids must match the request; the clock plays once it has been delivered.
        // Playback must be stopped beforehand, or the toggle would pause it.
        coordinator->seek(second);
        coordinator->togglePlayback();
        Completion prepared = audio->lastIssued(14);
        prepared.resultSecond = second;
        deliver(prepared);
        ASSERT_TRUE(clock().playing);
    }

    // Sequence, device change and pause token share one number, and the generation is derived from
    // it: sequence 7 gives generation 47. The transaction is read from the running playback, so
    // this must be called after playAt for the play it is meant to interrupt.
    Cutoff cutoffAt(double second, quint64 sequence)
    {
        Cutoff cutoff;
        cutoff.change = vorlane::preview_audio::device_change::OutputList;
        cutoff.cutoffArmed = true;
        cutoff.routeOnly = false;
        cutoff.cutoffSecond = second;
        cutoff.sequence = sequence;
        cutoff.playbackGeneration = 40 + sequence;
        cutoff.transactionId = runtime().activeTransaction;
        cutoff.deviceChangeSequence = sequence;
        cutoff.pauseToken = sequence;
        cutoff.submitResult.accepted = true;
        return cutoff;
    }
};

TEST_F(AudioTransactions, AManualPauseStopsAtOnceAndItsCompletionOnlyConfirms)
{
    struct Row {
        const char* name;
        std::function<void(Completion&)> change;
        bool accepted;
        bool refused = false; // the runtime turns the pause down
    };
    // The last two columns differ: one says that the wait is over after the completion, the other
    // that no wait began because the runtime turned the submission down. With a foreign
    // generation, transaction or sequence the pause goes on waiting.
    const Row rows[] = {
        { "as issued", [](Completion&) {}, true },
        { "another generation", [](Completion& c) { c.playbackGeneration += 1; }, false },
        { "another transaction", [](Completion& c) { c.transactionId += 1; }, false },
        { "another sequence", [](Completion& c) { c.sequence += 1; }, false },
        { "refused by the runtime", [](Completion&) {}, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The start of a row must work even when the row before left its pause unconfirmed, as the
        // rows with foreign ids do.
        playAt(10.0);
        tickAt(11.5);
        audio->acceptSubmissions = !row.refused;
        coordinator->togglePlayback();
        // Submissions are accepted again right after the pause, since the next row has to start
        // playback.
        audio->acceptSubmissions = true;
        EXPECT_FALSE(clock().playing);
        EXPECT_NEAR(clock().position, 11.5, 0.05) << "the exact pause keeps what the picture showed";
        if (row.refused)
            EXPECT_EQ(runtime().manualPauseSequence, 0u) << "no pause waits for a completion";
        else
            ASSERT_NE(runtime().manualPauseSequence, 0u);
        EXPECT_FALSE(audio->anchorArmed);
        Completion paused = audio->lastIssued(2);
        paused.resultSecond = 11.49;
        row.change(paused);
        deliver(paused);
        EXPECT_EQ(runtime().manualPauseSequence == 0, row.accepted);
        EXPECT_NEAR(clock().position, 11.5, 0.05) << "a pause completion never moves the clock";
    }
}

TEST_F(AudioTransactions, AnExactPauseWritesItsResourceGaugeLineOnlyWithTheDebugOutput)
{
    // The process-wide switch is on for both passes, so the session's own flag alone decides
    // whether the line is written. The earlier value is stored again at the end, as the switch
    // outlives this test.
    const bool runtimeSwitch = logging::LogSwitches::runtimeDebugOutput.exchange(true);
    // Read where this test writes: an earlier chart may have taken the logs to its folder.
    const test::LogTail log(logging::LogChannel::Runtime);
    const auto gaugeLines
        = [&log] { return log.lines(QStringLiteral("[runtime/preview/resource_gauge] reason=pause_exact txn=")); };
    // Both passes read the same log tail, so the pass that expects no line comes first; in the
    // other order it could find the line of the pass before.
    for (const bool debugOutput : { false, true }) {
        runtime().runtimeDebugOutput = debugOutput;
        playAt(4.0);
        // Read while playing, because the gauge line has to name the transaction of the play that
        // the pause ends.
        const quint64 txn = runtime().activeTransaction;
        coordinator->togglePlayback();
        ASSERT_FALSE(clock().playing);
        const QStringList lines = gaugeLines();
        EXPECT_EQ(lines.size(), debugOutput ? 1 : 0) << debugOutput;
        if (debugOutput && !lines.isEmpty()) {
            const QString line = lines.constLast();
            EXPECT_TRUE(line.contains(QStringLiteral(" reason=pause_exact txn=%1 d_play_kb=").arg(txn)))
                << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral(" presents_in_play="))) << line.toStdString();
        }
    }
    runtime().runtimeDebugOutput = false;
    logging::LogSwitches::runtimeDebugOutput.store(runtimeSwitch);
}

TEST_F(AudioTransactions, APlayingSeekReanchorsOnItsCompletionAndAPauseMeanwhileKeepsItsTarget)
{
    playAt(10.0);
    coordinator->seek(20.0);
    EXPECT_TRUE(clock().playing) << "a playing seek keeps playing";
    ASSERT_NE(runtime().seekSequence, 0u);
    coordinator->frameTick();
    EXPECT_DOUBLE_EQ(clock().position, 20.0) << "ticks show the target until the audio confirms";
    Completion seeked = audio->lastIssued(19);
    // The landing second differs slightly from the requested 20.0, so the anchor shows which of
    // the two was used.
    seeked.resultSecond = 20.004;
    deliver(seeked);
    EXPECT_EQ(runtime().seekSequence, 0u);
    EXPECT_DOUBLE_EQ(clock().anchorSecond, 20.004) << "re-anchored where the audio landed";
    EXPECT_TRUE(audio->anchorArmed);

    coordinator->seek(25.0);
    // Copied before the pause, so that it carries the ids of the seek that the pause then
    // overtakes.
    const Completion pendingSeek = audio->lastIssued(19);
    coordinator->togglePlayback();
    EXPECT_FALSE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().position, 25.0) << "pausing right after a click keeps the clicked second";
    deliver(pendingSeek);
    EXPECT_DOUBLE_EQ(clock().position, 25.0) << "the late seek completion is dropped";
}

TEST_F(AudioTransactions, APlayingSeekMovesTheClockOnlyOnAMatchingCompletionThatReachedTheAudio)
{
    // Marks rows whose anchor must stay as it was. No row expects a negative second, so it cannot
    // be mistaken for a real anchor.
    constexpr double kUnmoved = -1.0;
    struct Row {
        const char* name;
        bool refused; // the runtime turns the seek down
        std::function<void(Completion&)> change;
        bool backendReady;
        double anchor; // where the clock is anchored after the completion
        bool stillPending;
    };
    // A plain failure leaves the clock alone, but a failure with the engine unavailable still
    // moves it, to the requested 20.0 and not to the reported 20.004. The refused row has no
    // change function; the loop must not call it, since an empty std::function throws.
    const Row rows[] = {
        { "refused", true, nullptr, true, kUnmoved, false },
        { "failed", false, [](Completion& c) { c.ok = false; }, true, kUnmoved, false },
        { "backend gone", false, [](Completion&) {}, false, kUnmoved, false },
        { "silent engine", false,
            [](Completion& c) {
                c.ok = false;
                c.engineUnavailable = true;
            },
            true, 20.0, false },
        { "another sequence", false, [](Completion& c) { c.sequence += 1; }, true, kUnmoved, true },
        { "another generation", false, [](Completion& c) { c.playbackGeneration += 1; }, true, kUnmoved, true },
        { "another transaction", false, [](Completion& c) { c.transactionId += 1; }, true, kUnmoved, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        audio->ready = true;
        playAt(10.0);
        const double anchorBefore = clock().anchorSecond;
        const int anchorsBefore = audio->count(QStringLiteral("setClockAnchor"));
        audio->acceptSubmissions = !row.refused;
        coordinator->seek(20.0);
        audio->acceptSubmissions = true;
        EXPECT_TRUE(clock().playing);
        if (row.refused) {
            EXPECT_EQ(runtime().seekSequence, 0u);
            coordinator->frameTick();
            // The clock runs on from 10, while an accepted seek would show 20. The limit of 15
            // tells them apart and leaves five seconds for a slow machine.
            EXPECT_LT(clock().position, 15.0) << "a refused seek leaves the clock running where it was";
        } else {
            ASSERT_NE(runtime().seekSequence, 0u);
            Completion seeked = audio->lastIssued(19);
            seeked.resultSecond = 20.004;
            row.change(seeked);
            // The backend goes away after the seek was issued and before its answer arrives, so
            // readiness has to be checked again on the completion.
            audio->ready = row.backendReady;
            deliver(seeked);
        }
        EXPECT_EQ(runtime().seekSequence != 0, row.stillPending);
        if (row.anchor == kUnmoved) {
            EXPECT_DOUBLE_EQ(clock().anchorSecond, anchorBefore);
            EXPECT_EQ(audio->count(QStringLiteral("setClockAnchor")), anchorsBefore);
        } else {
            EXPECT_DOUBLE_EQ(clock().anchorSecond, row.anchor) << "a silent engine lands on the target itself";
            EXPECT_EQ(audio->count(QStringLiteral("setClockAnchor")), anchorsBefore + 1);
        }
        audio->ready = true;
        // Ends the row paused, because playAt in the next row would otherwise pause instead of
        // start. The backend is made ready first.
        coordinator->togglePlayback();
        ASSERT_FALSE(clock().playing);
    }
}
TEST_F(AudioTransactions, DeviceChangesPauseAtTheCutoffOnceAndAreIgnoredWhilePaused)
{
    playAt(10.0);
    // The worker has already stopped the audio at 12.25, so the coordinator moves its clock there
    // and waits for the confirmation under token 7.
    const Cutoff first = cutoffAt(12.25, 7);
    coordinator->onAudioDeviceChanged(first);
    EXPECT_FALSE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().position, 12.25);
    EXPECT_EQ(runtime().devicePauseToken, 7u) << "the device request survives its own pause";
    EXPECT_EQ(audio->count(QStringLiteral("pausePreviewPlayback")), 0) << "the worker paused already";

    coordinator->onAudioDeviceChanged(cutoffAt(13.0, 8));
    EXPECT_DOUBLE_EQ(clock().position, 12.25) << "coalesced into the pending device pause";
    EXPECT_EQ(runtime().devicePauseToken, 7u);

    Completion confirmed;
    confirmed.kind = 1;
    confirmed.sequence = first.sequence;
    confirmed.playbackGeneration = first.playbackGeneration;
    confirmed.transactionId = first.transactionId;
    confirmed.pauseToken = first.pauseToken;
    confirmed.resultSecond = 12.25;
    // The altered token is 8, the number of the second device change that was folded into the
    // first. It must not confirm the pause that waits under 7.
    Completion wrongToken = confirmed;
    wrongToken.pauseToken += 1;
    deliver(wrongToken);
    EXPECT_EQ(runtime().devicePauseToken, 7u) << "another token is dropped";
    deliver(confirmed);
    EXPECT_EQ(runtime().devicePauseToken, 0u);

    playAt(12.25);
    Cutoff third = cutoffAt(14.0, 9);
    Completion stored = confirmed;
    stored.sequence = third.sequence;
    stored.playbackGeneration = third.playbackGeneration;
    stored.transactionId = third.transactionId;
    stored.pauseToken = third.pauseToken;
    // Stored before the device change is reported, and not passed to deliver. The token is
    // therefore cleared within the call and no wait begins.
    audio->storeDevicePauseCompletion(stored);
    coordinator->onAudioDeviceChanged(third);
    EXPECT_FALSE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().position, 14.0);
    EXPECT_EQ(runtime().devicePauseToken, 0u) << "the completion the worker stored is taken at once";

    coordinator->onAudioDeviceChanged(cutoffAt(2.0, 10));
    EXPECT_DOUBLE_EQ(clock().position, 14.0) << "while paused a device change changes nothing";
}

TEST_F(AudioTransactions, ThePreviewSurfaceReappliesLevelsOnlyToAReadyBackend)
{
    ASSERT_NE(services.previewSurface, nullptr);
    const auto levelCalls = [&] { return audio->calls.filter(QStringLiteral("applyLevels")).size(); };
    // With the backend not ready the request must be dropped; the second half repeats it with a
    // ready one and counts exactly one more call.
    audio->ready = false;
    const qsizetype before = levelCalls();
    services.previewSurface->applyPreviewAudioLevels();
    EXPECT_EQ(levelCalls(), before);
    audio->ready = true;
    services.previewSurface->applyPreviewAudioLevels();
    EXPECT_EQ(levelCalls(), before + 1);
}

TEST_F(AudioTransactions, RateChangesReachTheAudioWithoutAJump)
{
    playAt(10.0);
    tickAt(12.0);
    QElapsedTimer wall;
    // The timer starts before the playback second is read, so its elapsed time covers the whole
    // stretch up to the new anchor. At rate 1 the clock cannot gain more than that; the last 1e-6
    // allows for rounding.
    wall.start();
    const double before = coordinator->currentPlaybackSecond();
    coordinator->setRate(1.5);
    const double anchored = clock().anchorSecond;
    EXPECT_GE(anchored, before) << "re-anchored at the second it had reached";
    EXPECT_LE(anchored, before + double(wall.nsecsElapsed()) / 1e9 + 1e-6) << "bounded by the wall time that passed";
    EXPECT_EQ(audio->count(QStringLiteral("applyPlaybackRateAtChartSecond 1.5 %1").arg(anchored)), 1);
    // One anchor comes from the start and another from the rate change.
    EXPECT_GE(audio->count(QStringLiteral("setClockAnchor")), 2);
    coordinator->togglePlayback();
    // Clearing the record limits the counts below to the change made while paused.
    audio->calls.clear();
    coordinator->setRate(0.75);
    EXPECT_EQ(audio->count(QStringLiteral("setBackgroundTrackPlaybackRate 0.75")), 1);
    EXPECT_EQ(audio->count(QStringLiteral("applyPausedPreviewState")), 1) << "paused: the timeline follows the rate";
    EXPECT_EQ(audio->count(QStringLiteral("applyPlaybackRateAtChartSecond")), 0);
    // The rate was 0.75 before, so 0.25 shows that infinity is replaced by a finite value, and
    // neither ignored nor taken as the fastest rate.
    coordinator->setRate(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(clock().rate, 0.25) << "an infinite rate is never stored";
    coordinator->setAuthoritativeRate(-std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(clock().rate, 0.25);
}

TEST_F(AudioTransactions, FrameTicksReadTheAudioClockAndReportTheirSecond)
{
    playAt(10.0);
    // The audible position leads by 0.02 s, so a tick at 11.0 must show 11.02. A clock that
    // followed the frame timer would stay at 11.0.
    audio->audibleOffset = 0.02;
    audio->calls.clear();
    tickAt(11.0);
    SCOPED_TRACE("the audio clock leads the frame timer here");
    expectAtOrJustAfter(clock().position, 11.02);
    EXPECT_EQ(audio->count(QStringLiteral("syncChartSecond")), 1);
    EXPECT_EQ(audio->count(QStringLiteral("drainSchedulerEvents")), 1);
}

TEST_F(AudioTransactions, PresentedFramesDriveTheTicksAndTheWatchdogAsksAgain)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    QCoreApplication::processEvents();
    coordinator->seek(10.0);
    coordinator->togglePlayback();
    // playAt cannot be used with a canvas attached: the prepared completion no longer commits the
    // start by itself, and the clock plays after the next presented frame.
    deliver(audio->lastIssued(14));
    // Started before the first tick, so that it bounds the time since that tick
    // from above even when the process is put aside after it.
    QElapsedTimer sinceTick;
    sinceTick.start();
    canvas->present(); // the frame that commits the start
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock().playing);
    const auto ticks = [this] { return audio->count(QStringLiteral("syncChartSecond")); };
    EXPECT_EQ(ticks(), 1) << "the committing frame also answers the start's first request and ticks at once";
    EXPECT_TRUE(runtime().awaitingFrame) << "the tick asks for the next frame";

    canvas->present();
    QCoreApplication::processEvents();
    // The limit of 10 ms stays below the 16.7 ms of a 60 Hz frame. On a machine too slow for that
    // the check is skipped, as a tick would then be legitimate.
    if (sinceTick.elapsed() < 10) { // well inside one 60 Hz frame of the last tick
        EXPECT_EQ(ticks(), 1) << "an early frame only asks for another";
    }
    EXPECT_TRUE(runtime().awaitingFrame);

    // Counted from here: a late early frame (the machine busy) may have ticked.
    const int beforeLateFrame = ticks();
    // 25 ms is longer than one 60 Hz frame, so the next presented frame is due for a tick.
    QTest::qWait(25);
    canvas->present();
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks(), beforeLateFrame + 1) << "a frame more than an interval later ticks";

    // A frame that never comes: the watchdog gives up on it after two frames and asks again.
    const quint64 requests = runtime().presentRequestSequence;
    // No frame is presented during this wait, so a growing request number can come from the
    // watchdog and not from an answered request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().presentRequestSequence > requests; }, 5000));
    EXPECT_TRUE(runtime().awaitingFrame);
    EXPECT_GE(canvas->profileNotes.count(QStringLiteral("noteFixedGateWatchdogKick")), 1) << "the profile counts the kick";

    coordinator->togglePlayback();
    EXPECT_FALSE(runtime().awaitingFrame) << "a pause resets the pacing";
}

} // namespace
