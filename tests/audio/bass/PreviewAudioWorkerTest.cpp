/*
 * Runs the real worker over a fake backend that follows a script and writes its calls to a log.
 * Commands go in through the worker's enqueue calls and get a sequence number; their completions
 * and the worker's snapshots come back through sinks, which the tests wait on by that number.
 * Where the order of queued work matters, a gate holds one backend call open while more commands
 * are queued behind it. The fixture keeps script, log and sinks across restarts, so a test sets
 * the script first and then starts the worker. The last two tests call the functions that format
 * the health and stall lines directly, with no worker running.
 */
#include "audio/bass/PreviewAudioWorker.h"

#include "FakePreviewAudioBackend.h"

#include "common/Logging.h"
#include "support/LogTail.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;
using vorlane::test::FakePreviewAudioBackend;

namespace {

// Collects what the worker hands its sinks; waits are bounded.
struct Sinks {
    // Guards the two lists below, which the worker's sinks fill while a test reads them. A test
    // takes it to look at the lists unless the worker has already been joined.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PreviewAudioCompletion> completions;
    std::vector<PreviewAudioSnapshot> snapshots;
    // An optional hook for running code inside the completion sink. The mutex does not cover it,
    // so it is set while no command is under way.
    std::function<void(const PreviewAudioCompletion&)> onCompletion;

    PreviewAudioWorker::CompletionSink completionSink()
    {
        return [this](const PreviewAudioCompletion& c) {
            // The hook runs before the completion is recorded and without the lock. A test that
            // sees the completion therefore knows that the hook has finished, and the hook may
            // itself use the sinks.
            if (onCompletion)
                onCompletion(c);
            const std::lock_guard lock(mutex);
            completions.push_back(c);
            changed.notify_all();
        };
    }
    PreviewAudioWorker::SnapshotSink snapshotSink()
    {
        return [this](const PreviewAudioSnapshot& s) {
            const std::lock_guard lock(mutex);
            snapshots.push_back(s);
            changed.notify_all();
        };
    }
    // The condition is evaluated with the mutex held, so it may read the lists but must not lock
    // again. After 20 seconds the result is false, and the test fails instead of hanging.
    bool waitFor(const std::function<bool()>& condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), condition);
    }
    std::optional<PreviewAudioCompletion> completionOf(quint64 sequence)
    {
        std::optional<PreviewAudioCompletion> found;
        // The list is searched from the start at every wake-up, so a completion recorded before
        // the call is found at once and the order of arrival does not matter. The result is empty
        // if none came in time.
        waitFor([&] {
            for (const PreviewAudioCompletion& c : completions) {
                if (c.sequence == sequence) {
                    found = c;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    size_t completionCount()
    {
        const std::lock_guard lock(mutex);
        return completions.size();
    }
};

// A gate a backend call waits on until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool entered = false;

    void pass()
    {
        // Marks the gate as entered before waiting, so waitEntered() proves that the backend call
        // is in progress and no longer in the queue. The wait gives up after 20 seconds, which
        // lets the worker finish if a test ends without opening the gate.
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
    bool waitEntered()
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [this] { return entered; });
    }
    void release()
    {
        // The gate stays open once released, so a later call that passes through it does not
        // block.
        const std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

struct WorkerFixture : ::testing::Test {
    // Shared between the test and the backends it makes, so a change to the script reaches a
    // backend that is already running, and a backend made by a reload follows the same script.
    std::shared_ptr<FakePreviewAudioBackend::Script> script = std::make_shared<FakePreviewAudioBackend::Script>();
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    Sinks sinks;
    std::unique_ptr<PreviewAudioWorker> worker;
    int factoryCalls = 0;
    int nullFactoryCalls = 0; // the first this many calls give no backend
    int throwingFactoryCalls = 0; // the first this many calls throw
    bool factoryThrowsUnknown = false;

    void start()
    {
        // Returns when a snapshot with a state other than 0 has arrived. A failed start satisfies
        // this as well as a good one, which is why the tests of failure can use it.
        worker = std::make_unique<PreviewAudioWorker>(
            [this]() -> std::unique_ptr<PreviewAudioBackend> {
                // Calls are numbered from 0: with a limit of 2 the start and the first reload
                // fail, and the second reload, call 2, gets a backend.
                const int call = factoryCalls++;
                if (call < throwingFactoryCalls) {
                    // An int is not a std::exception, so it leads the worker to its message for
                    // unknown failures.
                    if (factoryThrowsUnknown)
                        throw 3;
                    throw std::runtime_error("no audio here");
                }
                if (call < nullFactoryCalls)
                    return nullptr;
                return std::make_unique<FakePreviewAudioBackend>(script, log);
            },
            sinks.completionSink(), QThread::currentThreadId(), sinks.snapshotSink());
        ASSERT_TRUE(sinks.waitFor([this] { return !sinks.snapshots.empty() && sinks.snapshots.back().state != 0; }));
    }

    // The sinks and the factory refer to this fixture, so the worker has to be joined while the
    // members still exist.
    void TearDown() override
    {
        if (worker)
            worker->shutdownAndJoin();
    }

    PreviewAudioCommand make(qint32 kind, quint64 playbackGeneration = 1, quint64 assetGeneration = 0)
    {
        PreviewAudioCommand c;
        c.kind = kind;
        c.playbackGeneration = playbackGeneration;
        c.assetGeneration = assetGeneration;
        return c;
    }

    // Returns a copy of the log. A completion is recorded under the same mutex, so once it has
    // been seen, the backend calls the worker logged before it are visible here.
    QStringList calls()
    {
        const std::lock_guard lock(sinks.mutex);
        return *log;
    }

    // Submits a command and waits until it has been answered. If no completion comes in time, a
    // default one is returned, so callers can go on checking fields.
    PreviewAudioCompletion run(const PreviewAudioCommand& command)
    {
        const PreviewAudioSubmitResult submitted = worker->enqueueCommand(command);
        EXPECT_TRUE(submitted.accepted);
        return sinks.completionOf(submitted.sequence).value_or(PreviewAudioCompletion {});
    }

    PreviewAudioSnapshot lastSnapshot()
    {
        const std::lock_guard lock(sinks.mutex);
        return sinks.snapshots.empty() ? PreviewAudioSnapshot {} : sinks.snapshots.back();
    }

    // The old worker is joined before the lists are cleared, so it can't add to them afterwards.
    // The factory count starts at 0 again, and with it the limits on failing calls. The script is
    // kept, so a test sets it before calling this.
    void restart()
    {
        if (worker)
            worker->shutdownAndJoin();
        worker.reset();
        {
            const std::lock_guard lock(sinks.mutex);
            sinks.completions.clear();
            sinks.snapshots.clear();
            log->clear();
        }
        factoryCalls = 0;
        start();
    }
};

using PreviewAudioWorkerTest = WorkerFixture;

TEST_F(PreviewAudioWorkerTest, EachOutcomeCompletesWithItsStatusAndMessage)
{
    // The message, the engine flag and the result second are independent here: a prepare that
    // loses the engine fails, yet still reports the 2.0 it had reached, while a refused audition
    // fails with the engine still available.
    struct Row {
        const char* name;
        std::function<void(FakePreviewAudioBackend::Script&)> setUp;
        qint32 kind;
        qint32 status;
        const char* message;
        bool engineUnavailable;
        double resultSecond;
        bool silentOutput = false;
    };
    const Row rows[] = {
        { "executed", [](auto&) {}, 10, StatusNone, "", false, 0.0 },
        { "prepare lands on the backend's second", [](auto& s) { s.preparedSecond = 4.25; }, 14, StatusNone, "", false,
            4.25 },
        { "prepare on the no-sound device", [](auto& s) { s.silent = true; s.preparedSecond = 1.5; }, 14, StatusNone,
            "", false, 1.5, true },
        { "engine gone after prepare", [](auto& s) { s.readyAfterPrepare = false; s.preparedSecond = 2.0; }, 14,
            StatusFailed, "audio engine unavailable after prepare", true, 2.0 },
        { "audition refused", [](auto& s) { s.auditionAccepted = false; }, 31, StatusFailed,
            "backend rejected audition", false, 0.0 },
        { "audition played", [](auto&) {}, 31, StatusNone, "", false, 1.0 },
        { "backend threw", [](auto& s) { s.throwOn = QStringLiteral("applyLevels"); }, 10, StatusFailed,
            "boom applyLevels", false, 0.0 },
        { "backend not ready at start", [](auto& s) { s.ready = false; }, 10, StatusBackendUnavailable,
            "preview audio backend is unavailable", true, 0.0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        *script = {};
        // The script is changed before the start because the worker looks at the backend's
        // readiness while starting; setting it later would miss the row that is not ready.
        row.setUp(*script);
        start();
        PreviewAudioCommand c = make(row.kind);
        c.soundId = QStringLiteral("answer");
        const PreviewAudioSubmitResult submitted = worker->enqueueCommand(c);
        ASSERT_TRUE(submitted.accepted);
        const auto done = sinks.completionOf(submitted.sequence);
        ASSERT_TRUE(done.has_value());
        EXPECT_EQ(done->status, row.status);
        EXPECT_EQ(done->ok, row.status == StatusNone);
        EXPECT_EQ(done->message, QString::fromLatin1(row.message));
        EXPECT_EQ(done->engineUnavailable, row.engineUnavailable);
        EXPECT_EQ(done->silentOutput, row.silentOutput);
        EXPECT_DOUBLE_EQ(done->resultSecond, row.resultSecond);
        worker->shutdownAndJoin();
        worker.reset();
        // A new worker counts its sequences from 1 again, so a completion left over from the last
        // row would be taken for the answer to this one. A left-over snapshot would likewise end
        // the wait in start() too early.
        sinks.completions.clear();
        sinks.snapshots.clear();
    }
}

// Every kind the worker runs reaches its backend operation with the command's
// arguments, after the transaction id for the transaction kinds; the kinds
// that end in a transport state check the engine afterwards.
TEST_F(PreviewAudioWorkerTest, EveryKindRunsItsBackendOperationWithTheCommandsArguments)
{
    // The markers are default ones, as the expected calls show just their number: three notes at
    // rate 2 are logged as "configureTimeline 3 2".
    const auto notes = [] {
        QList<TimelineNoteMarker> list(3);
        return list;
    };
    struct Row {
        qint32 kind;
        std::function<void(PreviewAudioCommand&)> fill;
        QStringList calls;
        double resultSecond = 0.0;
        const char* unreadyAfter = "";
        const char* message = "";
    };
    // Builds a fill function for the kinds that take a second, a rate or a flag. It captures by
    // value because the function outlives the arguments it was made from.
    const auto at = [](double second, double rate = 1.0, bool flag = false) {
        return [=](PreviewAudioCommand& c) {
            c.second = second;
            c.rate = rate;
            c.flag = flag;
        };
    };
    const auto none = [](PreviewAudioCommand&) {};
    // Kinds 15 to 21 carry the transaction, so "txn 7" has to come before their own call. The last
    // three rows repeat 17, 18 and 19 with an engine that is gone after the call: the operation
    // did run and its second is still reported, but the command fails.
    const Row rows[] = {
        { 3, none, { u"stopAll"_s } },
        { 4,
            [](PreviewAudioCommand& c) {
                c.chartPath = u"/c/maidata.txt"_s;
                c.trackPath = u"/c/track.mp3"_s;
                c.sfxDirectory = u"/sfx"_s;
            },
            { u"warmup /c/maidata.txt|/c/track.mp3|/sfx"_s } },
        { 6, [](PreviewAudioCommand& c) { c.chartPath = u"/d/maidata.txt"_s; }, { u"setChartPath /d/maidata.txt"_s } },
        { 7, [](PreviewAudioCommand& c) { c.offsetSeconds = -0.25; }, { u"setBackgroundTrackOffset -0.25"_s } },
        { 8, at(0.0, 1.5), { u"setBackgroundTrackPlaybackRate 1.5"_s } },
        { 9, at(12.5, 0.75), { u"applyPlaybackRate 0.75 12.5"_s } },
        { 11, [&](PreviewAudioCommand& c) { c.notes = notes(); c.rate = 2.0; }, { u"configureTimeline 3 2"_s } },
        { 12, none, { u"clearTimeline"_s } },
        { 13,
            [&](PreviewAudioCommand& c) {
                c.notes = notes();
                c.flag = true;
                c.second = 4.5;
                c.rate = 0.5;
            },
            { u"applyPausedPreviewState 3 1 4.5 0.5"_s } },
        { 15, none, { u"txn 7"_s, u"commit"_s } },
        { 16, none, { u"txn 7"_s, u"cancel"_s } },
        { 17, at(2.5, 1.25, true), { u"txn 7"_s, u"start 2.5 1 1.25"_s }, 2.5 },
        { 18, none, { u"txn 7"_s, u"resume"_s }, 3.0 },
        { 19, at(6.0, 1.0, true), { u"txn 7"_s, u"retainedSeek 6 1"_s }, 6.0 },
        { 20, at(8.0), { u"txn 7"_s, u"retainedReset 8"_s } },
        { 21, none, { u"txn 7"_s, u"retainedClear"_s } },
        { 22, at(1.0), { u"resetCursor"_s } },
        { 23, none, { u"pauseTouchholdVoices"_s } },
        { 24, at(9.5), { u"restoreTouchholdVoices 9.5"_s } },
        { 25, at(1.5), { u"startBackgroundTrack 1.5"_s } },
        { 26, at(2.5), { u"seekBackgroundTrack 2.5"_s } },
        { 27, none, { u"pauseBackgroundTrack"_s } },
        { 28, none, { u"stopSfxVoices"_s } },
        { 29, at(3.25), { u"sync 3.25"_s } },
        { 30, at(3.5), { u"drain 3.5"_s } },
        { 17, at(2.5), { u"txn 7"_s, u"start 2.5 0 1"_s }, 2.5, "start", "audio engine unavailable after start" },
        { 18, none, { u"txn 7"_s, u"resume"_s }, 3.0, "resume", "audio engine unavailable after retained resume" },
        { 19, at(6.0), { u"txn 7"_s, u"retainedSeek 6 0"_s }, 6.0, "retainedSeek",
            "audio engine unavailable after retained seek" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " " << row.unreadyAfter);
        *script = {};
        // An error code is there in every row, so a successful command that reports 0 shows that
        // the code is copied for failures alone.
        script->errorCode = 42;
        script->unreadyAfter = QString::fromLatin1(row.unreadyAfter);
        restart();
        // Calls made while starting would otherwise stand before the ones expected for the
        // command.
        log->clear();
        PreviewAudioCommand command = make(row.kind);
        command.transactionId = 7;
        row.fill(command);
        const PreviewAudioCompletion done = run(command);
        EXPECT_EQ(calls(), row.calls);
        EXPECT_DOUBLE_EQ(done.resultSecond, row.resultSecond);
        const bool failed = *row.message != 0;
        EXPECT_EQ(done.status, failed ? StatusFailed : StatusNone);
        EXPECT_EQ(done.ok, !failed);
        EXPECT_EQ(done.message, QString::fromLatin1(row.message));
        EXPECT_EQ(done.engineUnavailable, failed);
        EXPECT_EQ(done.errorCode, failed ? 42 : 0);
        // The snapshot is read as soon as the completion is in, so this also needs the worker to
        // publish the snapshot before it hands out the completion.
        EXPECT_EQ(lastSnapshot().sequence, done.sequence) << "the snapshot took the completion's counters";
    }
}

// A reload that fails leaves the worker failed: later commands are answered
// as unavailable without reaching the backend, until a reload succeeds.
TEST_F(PreviewAudioWorkerTest, AFailedReloadLeavesTheWorkerFailedUntilOneSucceeds)
{
    struct Row {
        const char* name;
        std::function<void()> setUp;
        qint32 status;
        const char* message;
        qint32 errorCode;
    };
    // A factory limit of 2 covers the start and the first reload, so the reload below finds no
    // backend and can't make one. In those two rows the error code is 0 because there is no
    // backend to ask for it; in the others the backend exists and gives its 42.
    const Row rows[] = {
        { "the load threw", [this] { script->throwOn = u"reloadAssets"_s; }, StatusFailed, "boom reloadAssets", 42 },
        { "the load threw something else",
            [this] {
                script->throwOn = u"reloadAssets"_s;
                script->throwsUnknown = true;
            },
            StatusFailed, "unknown backend reload failure", 42 },
        { "the engine did not start", [this] { script->readyAfterReload = false; }, StatusFailed,
            "preview audio backend was not initialized after reload", 42 },
        { "no backend to be made", [this] { nullFactoryCalls = 2; }, StatusBackendUnavailable,
            "preview audio backend factory returned null on reload", 0 },
        { "making the backend threw", [this] { throwingFactoryCalls = 2; }, StatusBackendUnavailable, "no audio here",
            0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        *script = {};
        script->errorCode = 42;
        // These counters belong to the fixture and not to the script, so resetting the script does
        // not clear what an earlier row has set.
        nullFactoryCalls = throwingFactoryCalls = 0;
        row.setUp();
        restart();
        const PreviewAudioCompletion failed = run(make(5));
        EXPECT_EQ(failed.status, row.status);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.message, QString::fromLatin1(row.message));
        EXPECT_EQ(failed.errorCode, row.errorCode);
        EXPECT_EQ(lastSnapshot().state, WorkerFailed);
        EXPECT_FALSE(lastSnapshot().ready);

        log->clear();
        // An ordinary command is still accepted into the queue after the failure. Its completion
        // tells that it could not run, with a general message instead of the reason for the failed
        // reload, but with the same error code.
        const PreviewAudioCompletion refused = run(make(10));
        EXPECT_EQ(refused.status, StatusBackendUnavailable);
        EXPECT_EQ(refused.message, u"preview audio backend is unavailable"_s);
        EXPECT_TRUE(refused.engineUnavailable);
        EXPECT_EQ(refused.errorCode, row.errorCode);
        EXPECT_FALSE(calls().contains(u"applyLevels"_s)) << "the backend is not asked";
        EXPECT_EQ(lastSnapshot().message, refused.message) << "the snapshot reports the latest refusal";

        // Removes the cause for the rows that set it in the script. The factory rows need nothing:
        // their two failing calls are used up, so this reload makes a backend.
        script->throwOn.clear();
        script->readyAfterReload = true;
        const PreviewAudioCompletion reloaded = run(make(5));
        EXPECT_TRUE(reloaded.ok) << reloaded.message.toStdString();
        EXPECT_EQ(lastSnapshot().state, WorkerReady);
        EXPECT_TRUE(lastSnapshot().ready);
        EXPECT_TRUE(run(make(10)).ok);
    }
}

// The worker's start: a factory that throws, or a backend whose engine is not
// running, leaves it failed with the reason in its snapshot.
TEST_F(PreviewAudioWorkerTest, AFailedStartIsToldInTheFirstSnapshot)
{
    const struct {
        const char* name;
        int throwing;
        bool unknown;
        bool ready;
        const char* message;
        qint32 errorCode;
    } rows[] = {
        { "factory threw", 1, false, true, "no audio here", 0 },
        { "factory threw something else", 1, true, true, "unknown preview audio backend factory failure", 0 },
        { "engine not running", 0, false, false, "preview audio backend is not initialized", 42 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        *script = {};
        // Set before the restart, as the start is what is tested. The code 42 is expected just in
        // the row where a backend was made, since a factory that threw left none to ask.
        script->ready = row.ready;
        script->errorCode = 42;
        throwingFactoryCalls = row.throwing;
        factoryThrowsUnknown = row.unknown;
        restart();
        const PreviewAudioSnapshot first = lastSnapshot();
        EXPECT_EQ(first.state, WorkerFailed);
        EXPECT_EQ(first.status, StatusBackendUnavailable);
        EXPECT_EQ(first.message, QString::fromLatin1(row.message));
        EXPECT_EQ(first.errorCode, row.errorCode);
        EXPECT_FALSE(first.ready);
    }
}

// A warm-up stores its paths also without a backend, and a backend made later
// by a reload that carries no paths of its own receives them; a warm-up the
// backend refuses fails with its reason.
TEST_F(PreviewAudioWorkerTest, WarmUpPathsOutliveAMissingBackend)
{
    // The start uses up the one failing call, so the reload further down is the first to get a
    // backend.
    nullFactoryCalls = 1;
    start();
    PreviewAudioCommand warmup = make(4);
    warmup.chartPath = u"/c/maidata.txt"_s;
    warmup.trackPath = u"/c/track.ogg"_s;
    warmup.sfxDirectory = u"/sfx"_s;
    const PreviewAudioCompletion stored = run(warmup);
    EXPECT_TRUE(stored.ok);
    EXPECT_TRUE(calls().isEmpty());
    // This reload has no paths and does not set hasWarmupPaths, so the warmup call in the log can
    // only come from the stored ones. The chart path given with a warm-up does not count as one
    // set by itself, and setChartPath is not called.
    EXPECT_TRUE(run(make(5)).ok);
    EXPECT_EQ(calls(), (QStringList { u"warmup /c/maidata.txt|/c/track.ogg|/sfx"_s, u"reloadAssets"_s }))
        << "no chart path was ever given";

    // The same worker goes on with its live backend, and the script is changed between commands,
    // after the last one has been answered. The expected message holds the whole logged call, so
    // it also shows that the paths reached the backend.
    for (const bool unknown : { false, true }) {
        SCOPED_TRACE(unknown ? "unknown failure" : "standard failure");
        script->throwOn = u"warmup"_s;
        script->throwsUnknown = unknown;
        script->errorCode = 9;
        const PreviewAudioCompletion refused = run(warmup);
        EXPECT_EQ(refused.status, StatusFailed);
        EXPECT_EQ(refused.message,
            unknown ? u"unknown backend warmup failure"_s : u"boom warmup /c/maidata.txt|/c/track.ogg|/sfx"_s);
        EXPECT_EQ(refused.errorCode, 9);
    }
}

// A backend that fails its shutdown preparation is released all the same; the
// stopped snapshot tells the failure.
TEST_F(PreviewAudioWorkerTest, AFailedShutdownPreparationIsToldInTheStoppedSnapshot)
{
    for (const bool unknown : { false, true }) {
        SCOPED_TRACE(unknown ? "unknown failure" : "standard failure");
        *script = {};
        script->throwOn = u"prepareForShutdown"_s;
        script->throwsUnknown = unknown;
        script->errorCode = 5;
        restart();
        // The snapshot is read from the worker after the join, which shows that the failure did
        // not stop the thread from ending and that the last state stays readable. On the second
        // pass restart() shuts this stopped worker down again before making a new one.
        worker->shutdownAndJoin();
        const PreviewAudioSnapshot stopped = worker->snapshot();
        EXPECT_EQ(stopped.state, WorkerStopped);
        EXPECT_EQ(stopped.status, StatusFailed);
        EXPECT_FALSE(stopped.ok);
        EXPECT_EQ(stopped.message, unknown ? u"unknown backend shutdown failure"_s : u"boom prepareForShutdown"_s);
        EXPECT_EQ(stopped.errorCode, 5);
    }
}

// Covers commands that went stale while waiting in the queue: they stay there, and the worker
// answers them as superseded when their turn comes. The blocker keeps the worker busy so that the
// newer commands are queued before the older ones can run.
TEST_F(PreviewAudioWorkerTest, StaleWorkIsSupersededByAssetGenerationsAndDevicePauses)
{
    Gate gate;
    script->onPrepare = [&gate] { gate.pass(); };
    start();
    const auto blocker = worker->enqueueCommand(make(14, 3));
    // Without this wait the prepare might still be in the queue, and the commands below would be
    // judged together with it.
    ASSERT_TRUE(gate.waitEntered());
    // Levels carry asset generation 3 and the reload after them brings 4, so the levels are out of
    // date before they run, although they were queued first.
    const auto levels = worker->enqueueCommand(make(10, 3, 3));
    PreviewAudioCommand reload = make(5, 3, 4);
    const auto reloaded = worker->enqueueCommand(reload);
    const auto seek = worker->enqueueCommand(make(19, 4));
    // This pause takes the ordinary path, which leaves the seek of generation 4 in the queue. The
    // barrier of 5 then supersedes it at execution, with a message other than the one for commands
    // removed by enqueueDevicePause().
    const auto devicePause = worker->enqueueCommand(make(1, 5));
    gate.release();

    const auto levelsDone = sinks.completionOf(levels.sequence);
    ASSERT_TRUE(levelsDone);
    EXPECT_EQ(levelsDone->status, StatusSuperseded);
    EXPECT_EQ(levelsDone->message, QStringLiteral("asset generation was superseded before execution"));
    const auto seekDone = sinks.completionOf(seek.sequence);
    ASSERT_TRUE(seekDone);
    EXPECT_EQ(seekDone->status, StatusSuperseded);
    EXPECT_EQ(seekDone->message, QStringLiteral("device pause barrier superseded queued playback command"));
    EXPECT_TRUE(sinks.completionOf(reloaded.sequence).has_value());
    EXPECT_TRUE(sinks.completionOf(devicePause.sequence).has_value());
    EXPECT_TRUE(sinks.completionOf(blocker.sequence).has_value());
    EXPECT_FALSE(calls().contains(QStringLiteral("applyLevels")));
    EXPECT_FALSE(calls().contains(QStringLiteral("retainedSeek")));
}

// Covers the path of its own for device pauses, which takes older playback commands out of the
// queue at once but completes them later. The prepare of generation 10 is already running when the
// pause arrives, so it is not among the removed; the one of generation 11 is.
TEST_F(PreviewAudioWorkerTest, ADevicePauseRemovesOlderPlaybackCommandsAndCompletesThemAfterItRan)
{
    Gate gate;
    script->onPrepare = [&gate] { gate.pass(); };
    start();
    worker->enqueueCommand(make(14, 10));
    ASSERT_TRUE(gate.waitEntered());
    const auto prepare = worker->enqueueCommand(make(14, 11));
    const auto levels = worker->enqueueCommand(make(10, 11));
    PreviewAudioCommand pause = make(1, 12);
    pause.routeOnly = true;
    const auto paused = worker->enqueueDevicePause(pause);
    ASSERT_TRUE(paused.accepted);
    gate.release();
    const auto removed = sinks.completionOf(prepare.sequence);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, StatusSuperseded);
    EXPECT_EQ(removed->message, QStringLiteral("device pause barrier removed queued playback command"));
    // The removed command did not run, so it has no execution time. The levels of generation 11 do
    // complete, as the barrier does not cover their kind.
    EXPECT_EQ(removed->executionNs, 0);
    ASSERT_TRUE(sinks.completionOf(levels.sequence));
    std::vector<quint64> order;
    {
        const std::lock_guard lock(sinks.mutex);
        for (const auto& c : sinks.completions)
            order.push_back(c.sequence);
    }
    // Gives the place of a sequence in the order of arrival. One that is absent counts as the end
    // of the list, so a pause that had not completed would fail the comparison below.
    const auto at = [&order](quint64 s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    EXPECT_LT(at(paused.sequence), at(prepare.sequence)) << "removed commands complete after the pause ran";
    const QStringList done = calls();
    EXPECT_FALSE(done.contains(QStringLiteral("pause"))) << "a route-only pause pauses no transaction";
    EXPECT_TRUE(done.contains(QStringLiteral("invalidateOutputDevice")));
    // The barrier outlasts the pause that set it: a seek of generation 11 is below 12 and is
    // refused on submission.
    EXPECT_EQ(worker->enqueueCommand(make(19, 11)).status, StatusSuperseded);
}

// The steps of a device pause are independent: the music track throws, and the held voices, the
// effects, the cursor and the device are still dealt with in their order. The completion fails
// with the message of the step that threw, so the error is not lost.
TEST_F(PreviewAudioWorkerTest, ADevicePauseRunsEveryStepEvenWhenOneThrows)
{
    script->throwOn = QStringLiteral("pauseBackgroundTrack");
    start();
    PreviewAudioCommand pause = make(1, 2);
    pause.transactionId = 9;
    pause.second = 4.5;
    const auto paused = worker->enqueueDevicePause(pause);
    const auto done = sinks.completionOf(paused.sequence);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, StatusFailed);
    EXPECT_EQ(done->message, QStringLiteral("boom pauseBackgroundTrack"));
    EXPECT_DOUBLE_EQ(done->pauseResult.second, 4.5) << "the cut-off second, not the backend's";
    const QStringList expected = { QStringLiteral("txn 9"), QStringLiteral("pause"),
        QStringLiteral("pauseBackgroundTrack"), QStringLiteral("pauseTouchholdVoices"), QStringLiteral("stopSfxVoices"),
        QStringLiteral("resetCursor"), QStringLiteral("invalidateOutputDevice") };
    EXPECT_EQ(calls(), expected);
}

TEST_F(PreviewAudioWorkerTest, AReloadMakesAMissingBackendAndHandsItTheRememberedPaths)
{
    nullFactoryCalls = 1;
    start();
    EXPECT_EQ(sinks.snapshots.back().state, WorkerFailed);
    EXPECT_EQ(sinks.snapshots.back().message, QStringLiteral("preview audio backend factory returned null"));
    const auto early = worker->enqueueCommand(make(10));
    ASSERT_TRUE(sinks.completionOf(early.sequence));
    EXPECT_EQ(sinks.completionOf(early.sequence)->status, StatusBackendUnavailable);

    // Both flags are needed besides the paths themselves: one hands over the warm-up paths and the
    // other the chart path, which the backend gets in a call of its own. Both calls come before
    // reloadAssets, so the load can use the paths.
    PreviewAudioCommand reload = make(5, 1, 0);
    reload.chartPath = QStringLiteral("/c/maidata.txt");
    reload.trackPath = QStringLiteral("/c/track.mp3");
    reload.sfxDirectory = QStringLiteral("/sfx");
    reload.hasWarmupPaths = reload.hasChartPath = true;
    const auto reloaded = worker->enqueueCommand(reload);
    const auto done = sinks.completionOf(reloaded.sequence);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ok);
    EXPECT_EQ(calls(),
        (QStringList { QStringLiteral("warmup /c/maidata.txt|/c/track.mp3|/sfx"),
            QStringLiteral("setChartPath /c/maidata.txt"), QStringLiteral("reloadAssets") }));
    std::vector<qint32> states;
    for (const auto& s : sinks.snapshots)
        states.push_back(s.state);
    // At least the failed start, the loading and the ready state must be there, which also keeps
    // the index of the last but one in range.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2], WorkerLoading);
    EXPECT_EQ(states.back(), WorkerReady);
    EXPECT_TRUE(sinks.snapshots.back().ready);
}

// A sequence number is used up whether or not the command gets in: levels take 1, the device pause
// 2, the refused seek of generation 4 takes 3, and the next levels 4. Numbers therefore identify a
// submission and have no gaps caused by refusals.
TEST_F(PreviewAudioWorkerTest, SequencesStartAtOneAndRefusalsStillTakeOne)
{
    start();
    const auto first = worker->enqueueCommand(make(10));
    EXPECT_EQ(first.sequence, 1u);
    worker->enqueueDevicePause(make(1, 5));
    const auto refused = worker->enqueueCommand(make(19, 4));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.sequence, 3u);
    EXPECT_EQ(worker->enqueueCommand(make(10)).sequence, 4u);
    EXPECT_EQ(worker->enqueueDevicePause(make(10)).status, StatusFailed) << "only kind 1 takes the device-pause path";
}

// Shutdown has to wait for a backend call that is running but must not start the work behind it.
// The gate makes the first condition visible: the joining thread can't come back until the prepare
// is let go.
TEST_F(PreviewAudioWorkerTest, ShutdownWaitsForTheCommandInFlightAndIsHarmlessTwice)
{
    Gate gate;
    script->onPrepare = [&gate] { gate.pass(); };
    start();
    worker->enqueueCommand(make(14));
    ASSERT_TRUE(gate.waitEntered());
    const auto queued = worker->enqueueCommand(make(10));
    std::atomic<bool> returned { false };
    // The shutdown blocks while the gate is closed, so it needs a thread of its own; called here,
    // it would keep the test from reaching the release.
    std::thread stopper([&] {
        worker->shutdownAndJoin();
        returned = true;
    });
    // Release the command only once the shutdown has begun: a busy machine may start the stopper late.
    QElapsedTimer waited;
    waited.start();
    // A refusal with StatusNotRunning is the sign that the shutdown has closed the queue. Opening
    // the gate sooner could let the worker run the queued levels. The loop ends after 10 seconds
    // in any case.
    while (worker->enqueueCommand(make(29)).status != StatusNotRunning && waited.elapsed() < 10000)
        QThread::msleep(1);
    // Leaves the stopper time to return too early, which the next check would then catch.
    QThread::msleep(50);
    EXPECT_FALSE(returned.load()) << "the join has no time limit while a command runs";
    gate.release();
    stopper.join();
    EXPECT_TRUE(returned.load());
    {
        const std::lock_guard lock(sinks.mutex);
        for (const auto& c : sinks.completions)
            EXPECT_NE(c.sequence, queued.sequence) << "a drained command's completion never reaches the sinks";
    }
    EXPECT_TRUE(calls().contains(QStringLiteral("prepareForShutdown")));
    EXPECT_FALSE(calls().contains(QStringLiteral("applyLevels"))) << "queued work is drained, not run";
    worker->shutdownAndJoin();
    EXPECT_EQ(worker->enqueueCommand(make(10)).status, StatusNotRunning);
}

// Joining a thread from itself would wait for its own end, so the worker refuses with a
// logic_error. The completion hook is used to make the call from the worker's thread, and the hook
// catches the exception before it can leave the sink.
TEST_F(PreviewAudioWorkerTest, ShutdownFromTheWorkerThreadIsRefused)
{
    start();
    std::string error;
    sinks.onCompletion = [&](const PreviewAudioCompletion&) {
        try {
            worker->shutdownAndJoin();
        } catch (const std::logic_error& e) {
            error = e.what();
        }
    };
    const auto submitted = worker->enqueueCommand(make(10));
    // The hook finishes before its completion is recorded, so error can be read after this wait
    // without a lock.
    ASSERT_TRUE(sinks.completionOf(submitted.sequence));
    EXPECT_EQ(error, "PreviewAudioWorker::shutdownAndJoin must not be called from its worker thread");
    // The hook refers to the local error string, which is gone when TearDown() shuts the worker
    // down, so it is taken away first.
    sinks.onCompletion = nullptr;
}

// About once a second the running worker stores the backend's health record
// in a snapshot of its own, numbered, that changes nothing else; the health
// line names the transaction and chart second the last command left.
TEST_F(PreviewAudioWorkerTest, TheRunningWorkerSamplesTheBackendsHealthAndLogsItWithTheSnapshotsPlace)
{
    script->health.mixerActive = 2;
    script->health.trackActive = 2;
    script->health.bufferedMs = 42;
    script->health.deviceFreq = 48000;
    const bool audioLog = vorlane::logging::LogSwitches::audioDebugOutput.exchange(true);
    const vorlane::test::LogTail tail(vorlane::logging::LogChannel::Audio);
    start();
    // The first health sample published at or after `from`, with the snapshot before it.
    const auto sampleFrom = [this](size_t from) -> std::pair<PreviewAudioSnapshot, PreviewAudioSnapshot> {
        std::pair<PreviewAudioSnapshot, PreviewAudioSnapshot> found;
        EXPECT_TRUE(sinks.waitFor([&] {
            // A sample is recognized by its sequence number rising against the snapshot before it,
            // so the search starts at 1 at the earliest. Snapshots that commands publish keep the
            // number and are passed over.
            for (size_t i = std::max<size_t>(from, 1); i < sinks.snapshots.size(); ++i) {
                if (sinks.snapshots[i].health.sampleSequence > sinks.snapshots[i - 1].health.sampleSequence) {
                    found = { sinks.snapshots[i - 1], sinks.snapshots[i] };
                    return true;
                }
            }
            return false;
        })) << "no health sample";
        return found;
    };

    const auto [before, first] = sampleFrom(0);
    EXPECT_EQ(before.health.sampleSequence, 0u);
    EXPECT_EQ(first.health.sampleSequence, 1u);
    // Revisions that follow each other show that the sample was published as a snapshot of its
    // own, with nothing in between.
    EXPECT_EQ(first.revision, before.revision + 1);
    EXPECT_EQ(first.health.bufferedMs, 42);
    EXPECT_EQ(first.health.deviceFreq, 48000);
    EXPECT_EQ(first.state, before.state);
    EXPECT_EQ(first.sequence, before.sequence);
    EXPECT_EQ(first.transactionId, before.transactionId);
    EXPECT_NE(first.workerThreadToken, 0u);

    script->currentSecond = 6.25;
    PreviewAudioCommand prepare = make(14);
    prepare.transactionId = 12;
    prepare.second = 6.25;
    ASSERT_TRUE(run(prepare).ok);
    // Counted after the command was answered, so the search below skips the samples taken before
    // it and finds one that carries its transaction and second.
    size_t afterCommand = 0;
    {
        const std::lock_guard lock(sinks.mutex);
        afterCommand = sinks.snapshots.size();
    }
    const auto [previous, later] = sampleFrom(afterCommand);
    EXPECT_EQ(later.health.sampleSequence, previous.health.sampleSequence + 1);
    EXPECT_EQ(later.revision, previous.revision + 1);
    EXPECT_EQ(later.transactionId, 12u);
    EXPECT_DOUBLE_EQ(later.currentChartSecond, 6.25);

    // The worker is joined before the log is read, so no further line can come in while the lines
    // are counted.
    worker->shutdownAndJoin();
    vorlane::logging::LogSwitches::audioDebugOutput = audioLog;
    // A line at the first sample, and at the first one 5 chart seconds on.
    const QStringList lines = tail.lines(u"bass_audio_health "_s);
    // More samples than two may have been taken, depending on timing, but the chart second stays
    // at 6.25 after the prepare, so they bring no further line.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(
        u"bass_audio_health txn=%1 second=%2 mixer_active=playing bgm_active=playing "_s.arg(first.transactionId)
            .arg(first.currentChartSecond, 0, 'f', 3)))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u"bass_audio_health txn=12 second=6.250 "_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u" buffered_ms=42 "_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u" device_freq=48000 "_s)) << lines[1].toStdString();
}

TEST(PreviewAudioWorkerLines, HealthAndStallLinesCarryTheirFigures)
{
    AudioHealthSnapshot health;
    health.mixerActive = 3;
    health.trackActive = 2;
    health.bufferedMs = 12;
    PreviewAudioExecutionState state;
    // The stall began at 12.5 and ends at 12.9, so the line gives stall_ms=400. The length is
    // worked out from chart seconds, as no wall time is set here.
    state.stallCount = 1;
    state.stallStartSecond = 12.5;
    EXPECT_EQ(PreviewAudioWorker::audioStallLine(health, state, false, 4, 12.9),
        QStringLiteral("bass_audio_stall edge=end txn=4 second=12.900 mixer_active=stalled bgm_active=playing "
                       "stall_count=1 stall_ms=400"));
    // The ratio 0.9 and the estimate are passed in and not worked out by the formatter. An empty
    // task class is printed as (none).
    const QString line = PreviewAudioWorker::audioHealthLine(health, state, 4, 12.9, 0.9, true, QString());
    EXPECT_TRUE(line.contains(QStringLiteral(" underrun=1 "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("app_mmcss_task_class=(none) advance_ratio=0.900 underrun_est=1")))
        << line.toStdString();
}

// The health samples of a playing track: the advance estimate, the stall edges
// and the five-second rhythm of the health line, one sample after another.
TEST(PreviewAudioWorkerLines, HealthSamplesEstimateTheAdvanceAndMarkStallEdges)
{
    // Builds one health record. The track is playing in all of them, so the steps differ in the
    // mixer's state, the clock, the track position, its cycle and the rate.
    const auto sample = [](quint8 mixer, qint64 wallMs, double trackSeconds, quint64 cycle, double rate) {
        AudioHealthSnapshot h;
        h.mixerActive = mixer;
        h.trackActive = 2;
        h.wallMs = wallMs;
        h.trackMixerSeconds = trackSeconds;
        h.trackCycle = cycle;
        h.rate = rate;
        return h;
    };
    // Finds the value of key=value in the first line with the prefix that has the key. A missing
    // line gives a null string, which compares equal to an empty one, so an empty expectation in
    // the table means that no such line was logged.
    const auto field = [](const QStringList& lines, const QString& prefix, const QString& key) {
        for (const QString& line : lines) {
            if (!line.startsWith(prefix))
                continue;
            for (const QString& part : line.split(u' ')) {
                if (part.startsWith(key + u'='))
                    return part.mid(key.size() + 1);
            }
        }
        return QString();
    };
    const struct {
        const char* name;
        AudioHealthSnapshot fresh;
        double second;
        const char* stallEdge; // empty: no stall line
        const char* healthRatio; // empty: no health line
        const char* underrun;
        const char* stallMs;
    } steps[] = {
        { "first sample: a line at once, no estimate", sample(2, 1000, 10.0, 1, 1.5), 0.0, "", "-1.000", "0", "-1" },
        { "1.62 s of track in 1.2 s at rate 1.5", sample(2, 2200, 11.62, 1, 1.5), 4.0, "", "", "", "" },
        { "five chart seconds later the line comes", sample(2, 3400, 13.42, 1, 1.5), 5.0, "", "1.000", "0", "-1" },
        { "the mixer stalls", sample(3, 4600, 15.0, 1, 1.5), 12.5, "begin", "0.878", "1", "0" },
        { "no longer stalled 0.4 chart seconds on", sample(2, 5800, 16.8, 1, 1.5), 12.9, "end", "", "", "" },
        { "a seek back to 3.0: a line at once", sample(2, 7000, 3.0, 2, 1.5), 3.0, "", "-1.000", "0", "0" },
    };
    // State and previous sample carry over from step to step: the state remembers the last logged
    // second and the start of the stall. The steps therefore depend on their order.
    PreviewAudioExecutionState state;
    AudioHealthSnapshot previous;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList lines
            = PreviewAudioWorker::healthLogLines(previous, step.fresh, state, 7, step.second, QString());
        previous = step.fresh;
        const QString stall = field(lines, u"bass_audio_stall "_s, u"edge"_s);
        EXPECT_EQ(stall, QString::fromLatin1(step.stallEdge));
        EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"advance_ratio"_s), QString::fromLatin1(step.healthRatio));
        if (*step.healthRatio != 0) {
            EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"underrun_est"_s), QString::fromLatin1(step.underrun));
            EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"stall_ms"_s), QString::fromLatin1(step.stallMs));
            EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"app_mmcss_task_class"_s), u"(none)"_s);
            EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"bass_mmcss_registered_by_app"_s), u"0"_s);
        }
        // The stall is measured in chart seconds: 12.9 less 12.5 gives 400 ms, although the two
        // samples are 1200 ms apart on the clock.
        if (QLatin1StringView(step.stallEdge) == "end"_L1) {
            EXPECT_EQ(field(lines, u"bass_audio_stall "_s, u"stall_ms"_s), u"400"_s);
        }
        if (QLatin1StringView(step.stallEdge) == "begin"_L1) {
            EXPECT_EQ(field(lines, u"bass_audio_stall "_s, u"stall_count"_s), u"1"_s);
            EXPECT_EQ(field(lines, u"bass_audio_stall "_s, u"stall_ms"_s), u"0"_s);
        }
    }
    // The 0.9 case alone: 1.62 s of track in 1200 ms at rate 1.5.
    PreviewAudioExecutionState fresh;
    // In the table this pair of samples brought no health line, as only 4 chart seconds had
    // passed. With -1.0 as the last logged second the line comes at once, though 0.0 is just one
    // second later. The ratio is 1.62 / 1.8, or 0.900, and already counts as an underrun.
    fresh.lastHealthLogSecond = -1.0;
    const QStringList lines = PreviewAudioWorker::healthLogLines(
        sample(2, 1000, 10.0, 1, 1.5), sample(2, 2200, 11.62, 1, 1.5), fresh, 1, 0.0, QString());
    EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"advance_ratio"_s), u"0.900"_s);
    EXPECT_EQ(field(lines, u"bass_audio_health "_s, u"underrun_est"_s), u"1"_s);
}

} // namespace
