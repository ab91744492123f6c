/*
 * Runs QtPreviewSfxRuntime against a fake backend and checks what it reports for the commands it
 * is given. A shared script sets how the fake behaves, a shared log records the backend calls it
 * received, and Qt signals and returned statuses show how each command ended. Results that come
 * from the worker are awaited with a running event loop, while refusals are checked straight after
 * the call. The tests that depend on elapsed time swap the steady clock for a counter they move by
 * hand, and one test blocks the worker inside a prepare to fill its queue.
 */
#include "audio/bass/QtPreviewSfxRuntime.h"

#include "FakePreviewAudioBackend.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;
using vorlane::test::FakePreviewAudioBackend;

namespace {

// Nanoseconds, moved only by FakeClock::advance. The value carries over from one test to the next,
// so tests may rely on differences but not on the absolute time. It is atomic so that a read from
// another thread is well defined.
std::atomic<qint64> g_now { 100'000'000'000LL };

// A free function over a global, because the clock source is installed as a plain function pointer
// and can carry no state of its own.
qint64 fakeNow()
{
    return g_now.load();
}

// Replaces the steady clock for the test's length.
struct FakeClock {
    // The source that was active before, put back by the destructor even when an ASSERT leaves the
    // test early.
    vorlane::detail::SteadyClockSource previous;
    FakeClock()
        : previous(vorlane::detail::setSteadyClockSource(&fakeNow))
    {
    }
    ~FakeClock() { vorlane::detail::setSteadyClockSource(previous); }
    // Rounds to whole nanoseconds, so advance(2.0) adds exactly 2,000,000,000.
    void advance(double seconds) { g_now += qint64(std::llround(seconds * 1e9)); }
};

// Holds one thread inside a callback until the test lets it go. Both flags stay set once raised,
// so it makes no difference whether a notification comes before or after the other side starts to
// wait. For the same reason a gate works once: after release, later calls to pass go straight
// through.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool entered = false;
    // Called on the thread to be held. It announces its arrival before it waits, and waiting gives
    // up the mutex so that waitEntered and release can take it. After 20 seconds it goes on by
    // itself, so a failed test cannot hang the worker for good.
    void pass()
    {
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
    // Returns false if nobody reached the gate within 20 seconds, so callers assert on it.
    bool waitEntered()
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [this] { return entered; });
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

struct RuntimeFixture : ::testing::Test {
    std::shared_ptr<FakePreviewAudioBackend::Script> script = std::make_shared<FakePreviewAudioBackend::Script>();
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // Declared after script and log, so it is destroyed before the fixture gives up its references
    // to them. It stays null until make is called, which is why TearDown tests it.
    std::unique_ptr<QtPreviewSfxRuntime> runtime;

    // Only constructs the runtime. Settings on the script that matter from the start have to be
    // made before this call.
    void make()
    {
        runtime = std::make_unique<QtPreviewSfxRuntime>(
            [this] { return std::make_unique<FakePreviewAudioBackend>(script, log); });
    }
    // qWaitFor processes events while it polls, so notifications queued for the test thread can be
    // delivered during the wait.
    bool waitReady()
    {
        return QTest::qWaitFor([this] { return runtime->isBackendReady(); }, 20000);
    }
    // The first asset load makes the facade ready.
    bool makeReady()
    {
        make();
        runtime->reloadAssets(QString(), QString(), QString(), PreviewAudioSettings {});
        return waitReady();
    }
    // Runs after a failed ASSERT too. The runtime is stopped first, then an empty provider
    // replaces any that the test installed, so its callbacks do not leak into the next test.
    void TearDown() override
    {
        if (runtime)
            runtime->shutdown();
        installPreviewAudioBackendProvider(PreviewAudioBackendProvider {});
    }
};

using QtPreviewSfxRuntimeTest = RuntimeFixture;

// Readiness needs a snapshot whose asset generation equals the runtime's own. Since a reload
// raises that number at once, an accepted reload turns a ready runtime back to not ready until the
// worker has caught up.
TEST_F(QtPreviewSfxRuntimeTest, ReadinessFollowsTheSnapshotOfTheCurrentAssetGeneration)
{
    make();
    EXPECT_FALSE(runtime->isBackendReady()) << "no snapshot has arrived yet";
    EXPECT_FALSE(runtime->audition(QStringLiteral("answer"), 1.0));
    QSignalSpy ready(runtime.get(), &QtPreviewSfxRuntime::backendReadyChanged);
    QTest::qWait(50);
    EXPECT_FALSE(runtime->isBackendReady()) << "a ready worker reports asset generation 0, not the facade's 1";
    runtime->reloadAssets(QString(), QString(), QString(), PreviewAudioSettings {});
    ASSERT_TRUE(waitReady());
    EXPECT_GE(ready.count(), 1);
    const PreviewAudioSubmission reload
        = runtime->reloadAssets(QStringLiteral("/c.txt"), QString(), QString(), PreviewAudioSettings {});
    EXPECT_TRUE(reload.result.accepted);
    EXPECT_FALSE(runtime->isBackendReady()) << "ready again only for the new asset generation";
    ASSERT_TRUE(waitReady());
    EXPECT_TRUE(runtime->audition(QStringLiteral("answer"), 1.0));
}

// Each posting operation makes its kind with the counters it raises, reaches
// its backend operation and ends in its kind's signal.
TEST_F(QtPreviewSfxRuntimeTest, EachPostingOperationRunsItsKindAndSignalsItsEnd)
{
    // Read back at the end of the test as the retained second.
    script->currentSecond = 4.75;
    make();
    QSignalSpy completed(runtime.get(), &QtPreviewSfxRuntime::commandCompleted);
    QSignalSpy prepared(runtime.get(), &QtPreviewSfxRuntime::previewPrepared);
    QSignalSpy started(runtime.get(), &QtPreviewSfxRuntime::previewPlaybackStarted);
    QSignalSpy paused(runtime.get(), &QtPreviewSfxRuntime::previewPlaybackPaused);
    QSignalSpy retained(runtime.get(), &QtPreviewSfxRuntime::retainedPlaybackCompleted);
    QSignalSpy auditioned(runtime.get(), &QtPreviewSfxRuntime::auditionCompleted);
    QSignalSpy* const signalSpies[] = { &prepared, &started, &paused, &retained, &auditioned };
    // The values are indexes into signalSpies, so both must keep the same order. None is 5, one
    // past the last index, and therefore matches no spy.
    enum Signal { Prepared, Started, Paused, Retained, Auditioned, None };
    const PreviewAudioSettings levels;
    // One operation with its expected completion kind, the counters it raises, the exact backend
    // calls in order, and the one signal it may emit besides commandCompleted.
    struct Row {
        const char* name;
        std::function<void()> post;
        qint32 kind;
        bool raisesPlayback;
        bool raisesAsset;
        QStringList calls;
        Signal signal;
    };
    // The order matters: the expected counters add up from row to row, and the audition row has to
    // follow the reloads because audition returns false until the assets are ready. The two reload
    // rows share a kind but differ in the log, as only the one with paths warms up and sets the
    // chart path.
    const Row rows[] = {
        { "reload with paths", [&] { runtime->reloadAssets(u"/c/maidata.txt"_s, u"/c/t.mp3"_s, u"/sfx"_s, levels); },
            5, false, true,
            { u"warmup /c/maidata.txt|/c/t.mp3|/sfx"_s, u"setChartPath /c/maidata.txt"_s, u"reloadAssets"_s }, None },
        { "reload keeping the paths", [&] { runtime->reloadAssetsWithLevels(levels); }, 5, false, true,
            { u"reloadAssets"_s }, None },
        { "stop all", [&] { runtime->stopAll(); }, 3, true, false, { u"stopAll"_s }, None },
        { "offset", [&] { runtime->setBackgroundTrackOffset(0.5); }, 7, false, false,
            { u"setBackgroundTrackOffset 0.5"_s }, None },
        { "track rate", [&] { runtime->setBackgroundTrackPlaybackRate(1.25); }, 8, false, false,
            { u"setBackgroundTrackPlaybackRate 1.25"_s }, None },
        { "live rate", [&] { runtime->applyPlaybackRateAtChartSecond(0.5, 8.0); }, 9, false, false,
            { u"applyPlaybackRate 0.5 8"_s }, None },
        { "levels", [&] { runtime->applyLevels(levels); }, 10, false, false, { u"applyLevels"_s }, None },
        { "timeline", [&] { runtime->configureTimeline({}, vorlane::TimingOffsets {}, 1.5); }, 11, false, false,
            { u"configureTimeline 0 1.5"_s }, None },
        { "paused state", [&] { runtime->applyPausedPreviewState({}, true, vorlane::TimingOffsets {}, 2.0, 1.0); }, 13,
            false, false, { u"applyPausedPreviewState 0 1 2 1"_s }, None },
        { "prepare", [&] { runtime->preparePreviewPlayback(true, 3.0, 1.0); }, 14, true, false,
            { u"txn 0"_s, u"prepare"_s }, Prepared },
        { "commit", [&] { runtime->commitPreparedPreviewPlayback(); }, 15, false, false, { u"txn 0"_s, u"commit"_s },
            Started },
        { "resume", [&] { runtime->resumeRetainedPreviewPlayback(); }, 18, true, false, { u"txn 0"_s, u"resume"_s },
            Retained },
        { "retained seek", [&] { runtime->seekRetainedPreviewPlayback(true, 6.0); }, 19, true, false,
            { u"txn 0"_s, u"retainedSeek 6 1"_s }, Retained },
        { "retained reset", [&] { runtime->resetRetainedPreviewPlayback(7.0); }, 20, true, false,
            { u"txn 0"_s, u"retainedReset 7"_s }, Retained },
        { "retained clear", [&] { runtime->clearRetainedPreviewPlayback(); }, 21, false, false,
            { u"txn 0"_s, u"retainedClear"_s }, Retained },
        { "cursor", [&] { runtime->resetCursor(true, 1.0); }, 22, false, false, { u"resetCursor"_s }, None },
        { "pause", [&] { runtime->pausePreviewPlayback(0, 2.0); }, 2, true, false, { u"txn 0"_s, u"pause"_s },
            Paused },
        { "sync", [&] { runtime->syncChartSecond(2.25); }, 29, false, false, { u"sync 2.25"_s }, None },
        { "drain", [&] { runtime->drainSchedulerEvents(2.5); }, 30, false, false, { u"drain 2.5"_s }, None },
        { "audition", [&] { EXPECT_TRUE(runtime->audition(u"answer"_s, 0.5)); }, 31, false, false,
            { u"audition answer"_s }, Auditioned },
    };
    quint64 playback = runtime->generation();
    quint64 asset = 1; // the facade's asset generation before its first load
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log->clear();
        // The spies live across all rows, so each row is judged by the difference from these
        // counts.
        int before[std::size(signalSpies)];
        for (size_t i = 0; i < std::size(signalSpies); ++i)
            before[i] = int(signalSpies[i]->count());
        // Index of the completion this row will add. Waiting for it before going on keeps the
        // calls of two rows from mixing in the log.
        const qsizetype first = completed.count();
        row.post();
        ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() > first; }, 20000));
        const auto done = completed.at(first).at(0).value<PreviewAudioCompletion>();
        EXPECT_EQ(done.kind, row.kind);
        EXPECT_TRUE(done.ok) << done.message.toStdString();
        // The counters are tracked here independently of the runtime. After the whole table,
        // playback is 6 above its start (stop all, prepare, resume, retained seek, retained reset,
        // pause) and asset has gone from 1 to 3.
        playback += row.raisesPlayback ? 1 : 0;
        asset += row.raisesAsset ? 1 : 0;
        EXPECT_EQ(done.playbackGeneration, playback);
        EXPECT_EQ(done.assetGeneration, asset);
        EXPECT_EQ(runtime->generation(), playback);
        EXPECT_EQ(*log, row.calls);
        for (size_t i = 0; i < std::size(signalSpies); ++i)
            EXPECT_EQ(signalSpies[i]->count() - before[i], int(i) == row.signal ? 1 : 0) << "signal " << i;
    }
    const PreviewAudioSubmission resumed = runtime->resumeRetainedPreviewPlayback();
    EXPECT_DOUBLE_EQ(resumed.second, 4.75) << "the retained second the snapshot tells";
    EXPECT_DOUBLE_EQ(runtime->retainedPlaybackSecond(), 4.75);
}

// With the worker held in a prepare, commands pile up until one no longer fits. That refusal is
// still reported through the signals of its kind, during the submitting call itself.
TEST_F(QtPreviewSfxRuntimeTest, WorkerRefusalsCompleteSynchronously)
{
    Gate gate;
    script->onPrepare = [&gate] { gate.pass(); };
    ASSERT_TRUE(makeReady());
    runtime->preparePreviewPlayback(false, 0.0, 1.0);
    // Without this wait the prepare might still be queued and take up a place, which would shift
    // the count of pauses that fit.
    ASSERT_TRUE(gate.waitEntered());
    QSignalSpy completed(runtime.get(), &QtPreviewSfxRuntime::commandCompleted);
    QSignalSpy paused(runtime.get(), &QtPreviewSfxRuntime::previewPlaybackPaused);
    // Seventeen pauses are accepted behind the blocked prepare and the eighteenth is refused.
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(runtime->pausePreviewPlayback(1, 0.0).result.accepted) << i;
    const PreviewAudioSubmission refused = runtime->pausePreviewPlayback(1, 0.0);
    EXPECT_FALSE(refused.result.accepted);
    EXPECT_EQ(refused.result.status, StatusRefused);
    ASSERT_EQ(completed.count(), 1) << "before submitCommand returned";
    ASSERT_EQ(paused.count(), 1);
    const auto completion = completed.at(0).at(0).value<PreviewAudioCompletion>();
    EXPECT_EQ(completion.message, QStringLiteral("preview audio facade rejected command before worker execution"));
    EXPECT_FALSE(completion.ok);
    EXPECT_EQ(completion.sequence, refused.sequence);

    // The first device pause adds no completion, so the count of 2 below comes from the second one
    // alone.
    runtime->pauseForDeviceChange(1, 1, 1, 0.0);
    const PreviewAudioSubmission second = runtime->pauseForDeviceChange(1, 2, 2, 0.0);
    EXPECT_EQ(second.result.status, StatusRefused);
    ASSERT_EQ(completed.count(), 2);
    EXPECT_EQ(completed.at(1).at(0).value<PreviewAudioCompletion>().message,
        QStringLiteral("preview audio facade rejected device pause before worker execution"));
    gate.release();
}

// Without a clock anchor there is no second to pause at, so the cutoff only re-routes and no
// emergency pause is attempted. It still raises the playback generation and marks the device as
// paused.
TEST_F(QtPreviewSfxRuntimeTest, ACutoffWithoutAnchorReRoutesAndRefusesPlaybackUntilTaken)
{
    ASSERT_TRUE(makeReady());
    const quint64 generation = runtime->generation();
    const PreviewAudioDeviceCutoff cutoff = runtime->nativeDeviceCutoff();
    EXPECT_FALSE(cutoff.cutoffArmed);
    EXPECT_TRUE(cutoff.routeOnly);
    EXPECT_EQ(cutoff.cutoffSecond, 0.0);
    EXPECT_EQ(cutoff.transactionId, 0u);
    EXPECT_EQ(cutoff.emergencyDevice, -1);
    EXPECT_FALSE(cutoff.emergencyAttempted);
    EXPECT_EQ(cutoff.playbackGeneration, generation + 1);
    EXPECT_EQ(cutoff.deviceChangeSequence, 1u);
    EXPECT_EQ(cutoff.pauseToken, 1u);
    EXPECT_TRUE(cutoff.submitResult.accepted);
    EXPECT_NE(cutoff.sequence, 0u);
    EXPECT_TRUE(runtime->isDevicePaused());

    QSignalSpy completed(runtime.get(), &QtPreviewSfxRuntime::commandCompleted);
    // While the device is paused, calls that prepare, commit or seek playback are superseded,
    // whereas clearing the timeline and pausing still pass. Unlike a refusal by a full worker
    // queue, these emit no commandCompleted.
    const struct {
        const char* name;
        std::function<qint32()> post;
        bool refused;
    } rows[] = {
        { "prepare", [this] { return runtime->preparePreviewPlayback(false, 1.0, 1.0).result.status; }, true },
        { "commit", [this] { return runtime->commitPreparedPreviewPlayback().status; }, true },
        { "retained seek", [this] { return runtime->seekRetainedPreviewPlayback(true, 1.0).result.status; }, true },
        { "clear timeline", [this] { return runtime->clearTimeline().status; }, false },
        { "manual pause", [this] { return runtime->pausePreviewPlayback(1, 1.0).result.status; }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.post(), row.refused ? StatusSuperseded : StatusNone);
    }
    EXPECT_EQ(completed.count(), 0) << "the facade's own refusals complete nothing";
    // Reading the flag also clears it, which is what lets the prepare below through.
    EXPECT_TRUE(runtime->takeDevicePaused());
    EXPECT_FALSE(runtime->takeDevicePaused());
    EXPECT_TRUE(runtime->preparePreviewPlayback(false, 1.0, 1.0).result.accepted);
}

// The anchor gives transaction, second and rate. Two seconds later at rate 1.5 the cutoff falls at
// 10.0 + 2.0 * 1.5 = 13.0.
TEST_F(QtPreviewSfxRuntimeTest, ACutoffWithAnAnchorPausesAtOnceAtTheExtrapolatedSecond)
{
    FakeClock clock;
    PreviewAudioBackendProvider provider;
    // Stands in for the immediate device stop. Device 3 must come back in the cutoff as
    // emergencyDevice.
    provider.emergencyPause = [] {
        BassEmergencyPauseResult r;
        r.armed = r.attempted = r.ok = true;
        r.device = 3;
        r.beginNs = 1;
        r.endNs = 2;
        return r;
    };
    installPreviewAudioBackendProvider(provider);
    ASSERT_TRUE(makeReady());
    runtime->setClockAnchor(7, 10.0, 1.5);
    clock.advance(2.0);
    const PreviewAudioDeviceCutoff cutoff = runtime->nativeDeviceCutoff();
    EXPECT_TRUE(cutoff.cutoffArmed);
    EXPECT_FALSE(cutoff.routeOnly);
    EXPECT_DOUBLE_EQ(cutoff.cutoffSecond, 13.0);
    EXPECT_EQ(cutoff.transactionId, 7u);
    EXPECT_TRUE(cutoff.emergencyOk);
    EXPECT_EQ(cutoff.emergencyDevice, 3);
    std::optional<PreviewAudioCompletion> stored;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Asking with a sequence that was not issued here must return nothing and must not use
            // up the stored completion, which the next line still has to find.
            EXPECT_FALSE(runtime->takeDevicePauseCompletion(cutoff.sequence + 100).has_value());
            stored = runtime->takeDevicePauseCompletion(cutoff.sequence);
            return stored.has_value();
        },
        20000));
    EXPECT_DOUBLE_EQ(stored->resultSecond, 13.0);
    EXPECT_FALSE(runtime->takeDevicePauseCompletion(cutoff.sequence).has_value()) << "handed out once";
    EXPECT_FALSE(runtime->nativeDeviceCutoff().cutoffArmed) << "the cutoff used the anchor up";
}

// The result is the caller's fallback second plus a smoothed offset towards the extrapolated track
// second. Small changes of the offset are followed slowly and large ones at once.
TEST_F(QtPreviewSfxRuntimeTest, TheAudioClockFollowsTheFrameTimerAndDriftsTowardsTheTrack)
{
    FakeClock clock;
    script->trackPlaying = true;
    script->trackSecond = 10.0;
    ASSERT_TRUE(makeReady());
    // Set before the prepare so that the snapshot it produces belongs to transaction 5.
    runtime->setTransactionId(5);
    QSignalSpy prepared(runtime.get(), &QtPreviewSfxRuntime::previewPrepared);
    runtime->preparePreviewPlayback(false, 10.0, 1.0);
    // wait only reports a signal that arrives while it is waiting, so the count covers one that
    // came earlier.
    ASSERT_TRUE(prepared.wait(20000) || prepared.count() > 0);
    clock.advance(1.0); // the track, sampled at the prepare, is now at 11.0
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_DOUBLE_EQ(runtime->audioClockSecond(nan, 1.0), 11.0) << "no fallback: the extrapolated second";

    // The clock stands still here, so the track stays at 11.0 and each step starts from the offset
    // the last one left. Step two wants 0.09 after 0.1: 5 % of the 10 ms change would be 0.5 ms,
    // so the 0.25 ms limit applies and leaves 0.09975. Step three wants 4 ms less, moves 0.2 ms
    // and leaves 0.09955. Step four wants 0.2, a jump of about 100 ms, and takes it whole.
    const struct {
        const char* name;
        double fallback;
        double expected;
    } steps[] = {
        { "first valid call takes the offset whole", 10.9, 11.0 },
        { "a 10 ms change moves at most 0.25 ms", 10.91, 10.91 + 0.1 - 0.00025 },
        { "a 4 ms change moves 5 %", 11.0 - (0.09975 - 0.004), 11.0 - (0.09975 - 0.004) + 0.09975 - 0.0002 },
        { "a 100 ms change is taken at once", 10.8, 11.0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_NEAR(runtime->audioClockSecond(step.fallback, 1.0), step.expected, 1e-9);
    }
    runtime->setTransactionId(6);
    EXPECT_DOUBLE_EQ(runtime->audioClockSecond(3.0, 1.0), 3.0) << "a snapshot of another transaction is stale";
}

// A cutoff after shutdown submits nothing and gets sequence 0, yet still marks the device as
// paused. That mark is checked before the stopped worker, so prepare reports StatusSuperseded
// first and StatusNotRunning only once the mark has been taken.
TEST_F(QtPreviewSfxRuntimeTest, ShutdownTwiceAndACutoffAfterIt)
{
    make();
    runtime->shutdown();
    runtime->shutdown();
    const PreviewAudioDeviceCutoff cutoff = runtime->nativeDeviceCutoff();
    EXPECT_EQ(cutoff.submitResult.status, StatusNotRunning);
    EXPECT_EQ(cutoff.sequence, 0u);
    EXPECT_EQ(runtime->preparePreviewPlayback(false, 0.0, 1.0).result.status, StatusSuperseded)
        << "the cutoff left the device paused";
    runtime->takeDevicePaused();
    EXPECT_EQ(runtime->preparePreviewPlayback(false, 0.0, 1.0).result.status, StatusNotRunning);
}

} // namespace
