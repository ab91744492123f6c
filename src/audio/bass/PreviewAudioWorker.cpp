/*
 * Runs preview audio commands one after another on a dedicated thread, which creates, calls and
 * destroys the backend. Posting threads number a command and push it under the wake mutex; run()
 * pops it, executeCommand drops it if a newer asset generation or a device pause has overtaken it,
 * and dispatch makes the backend call. The outcome is merged into the shared snapshot and handed
 * to the sinks. The same loop samples audio health between commands. Shutdown closes the intake,
 * silences the sinks, queues a stop command and joins the thread.
 */
#include "audio/bass/PreviewAudioWorker.h"

#include "common/Logging.h"
#include "preview/runtime/mmcss/Mmcss.h"

#include <QDateTime>
#include <QDeadlineTimer>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace vorlane::preview_audio {

namespace {

// Set for the lifetime of run(), so shutdownAndJoin can tell that it was called on the very thread
// it would have to wait for.
thread_local PreviewAudioWorker* t_currentWorker = nullptr;

// One second on the steady clock; it also limits how long the idle loop sleeps at a stretch.
constexpr qint64 kHealthIntervalNs = 1000000000LL;

QString exceptionText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// Clamped at 0, so a start stamp later than the current reading does not give a negative duration.
qint64 since(qint64 startNs)
{
    return std::max<qint64>(0, detail::steadyClockNowNs() - startNs);
}

bool audioLogOn()
{
    return logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
}

// The text is already built when the switch is tested here, so callers with costly lines check
// audioLogOn themselves first, as sampleAudioHealth does.
void logAudio(const QString& text)
{
    if (audioLogOn())
        logging::writeLogLine(logging::LogChannel::Audio, QString(), text);
}

// The values 2 and 3 are also tested directly in healthLogLines, so a change of numbering has to
// be made in both places.
QString activityName(quint8 value)
{
    switch (value) {
    case 1:
        return u"stopped"_s;
    case 2:
        return u"playing"_s;
    case 3:
        return u"stalled"_s;
    case 4:
        return u"paused"_s;
    case 5:
        return u"paused_device"_s;
    default:
        return u"unknown"_s;
    }
}

qint64 stallMs(const PreviewAudioExecutionState& state, double second)
{
    if (state.stallStartSecond < 0.0)
        return -1;
    const double difference = second - state.stallStartSecond;
    return difference > 0.0 ? qint64(difference * 1000.0) : 0;
}

} // namespace

PreviewAudioWorker::PreviewAudioWorker(PreviewAudioBackendFactory factory, CompletionSink completionSink,
    Qt::HANDLE ownerThread, SnapshotSink snapshotSink)
    : m_factory(std::move(factory))
    , m_completionSink(std::move(completionSink))
    , m_snapshotSink(std::move(snapshotSink))
    , m_ownerThread(ownerThread)
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(u"preview_audio_worker"_s);
    // Started last, because run() uses the factory and the sinks at once and the initialisers
    // above must have finished moving them in.
    m_thread->start();
}

PreviewAudioWorker::~PreviewAudioWorker()
{
    // Joins the thread, deletes its object and nulls the pointer, so the delete below then acts on
    // null. The worker must be destroyed from another thread: on its own thread this call throws,
    // and an exception leaving a destructor ends the program.
    shutdownAndJoin();
    delete m_thread;
    m_thread = nullptr;
}

// Intake ------------------------------------------------------------------------

PreviewAudioSubmitResult PreviewAudioWorker::enqueueCommand(PreviewAudioCommand command)
{
    // The number is drawn before the intake check, so a rejected command uses one up too and the
    // sequence of executed commands can have gaps.
    command.sequence = m_nextSequence.fetch_add(1);
    command.enqueuedAtNs = detail::steadyClockNowNs();
    PreviewAudioSubmitResult result;
    result.sequence = command.sequence;
    result.status = StatusNotRunning;
    if (!m_accepting.load(std::memory_order_acquire))
        return result;
    PreviewAudioCommandQueue::PushResult pushed;
    {
        const std::lock_guard wake(m_wakeMutex);
        // The check above merely avoids the lock; this one decides. Shutdown clears the flag
        // before it takes the wake mutex to queue the stop command, so a command that passes here
        // is in the queue before the stop.
        if (!m_accepting.load(std::memory_order_acquire))
            return result;
        if (commandTraits(command.kind).assetGenerationGuarded) {
            // The push and the raised generation form one step under the asset mutex.
            // commitCompletion compares under the same mutex, so it either finishes before this
            // command is admitted or sees the newer generation.
            const std::lock_guard asset(m_assetMutex);
            pushed = m_queue.push(command);
            if (pushed.accepted)
                m_currentAssetGeneration = std::max(m_currentAssetGeneration, command.assetGeneration);
        } else {
            pushed = m_queue.push(command);
        }
    }
    // Notified after the lock is released, so the woken worker does not run straight into a held
    // mutex.
    if (pushed.accepted)
        m_wake.notify_one();
    result.accepted = pushed.accepted;
    result.coalesced = pushed.coalesced;
    result.duplicate = pushed.duplicate;
    result.status = pushed.status;
    return result;
}

PreviewAudioSubmitResult PreviewAudioWorker::enqueueDevicePause(PreviewAudioCommand command)
{
    command.sequence = m_nextSequence.fetch_add(1);
    command.enqueuedAtNs = detail::steadyClockNowNs();
    PreviewAudioSubmitResult result;
    result.sequence = command.sequence;
    // Other kinds are refused, because a push through this path can remove queued commands.
    if (command.kind != 1) {
        result.status = StatusFailed;
        return result;
    }
    result.status = StatusNotRunning;
    if (!m_accepting.load(std::memory_order_acquire))
        return result;
    PreviewAudioCommandQueue::PushResult pushed;
    std::vector<PreviewAudioCommand> removed;
    {
        const std::lock_guard wake(m_wakeMutex);
        if (!m_accepting.load(std::memory_order_acquire))
            return result;
        pushed = m_queue.pushDevicePause(command, &removed);
        // Commands pushed out by the pause are not dropped silently. They move to a separate list,
        // from which the worker reports each as superseded. The list is filled while the wake
        // mutex is held, so the worker cannot miss it between its last check and its sleep.
        if (pushed.accepted && !removed.empty()) {
            const std::lock_guard lock(m_removedMutex);
            for (PreviewAudioCommand& c : removed)
                m_barrierRemovedCommands.push_back(std::move(c));
        }
    }
    if (pushed.accepted || !removed.empty())
        m_wake.notify_one();
    result.accepted = pushed.accepted;
    result.status = pushed.status;
    return result;
}

// Returns a copy, so the caller can read it at leisure while the worker goes on publishing.
PreviewAudioSnapshot PreviewAudioWorker::snapshot() const
{
    const std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

// Thread --------------------------------------------------------------------------

void PreviewAudioWorker::run()
{
    t_currentWorker = this;
    // Stored before the first publication, so that the starting snapshot already carries the
    // thread's token.
    m_workerThreadToken.store(detail::currentThreadToken(), std::memory_order_release);
    publishState(WorkerStarting, StatusNone, QString(), 0);

    bool factoryThrew = false;
    if (m_factory) {
        try {
            m_backend = m_factory();
        } catch (const std::exception& error) {
            m_backend.reset();
            factoryThrew = true;
            publishState(WorkerFailed, StatusBackendUnavailable, exceptionText(error), 0);
        } catch (...) {
            m_backend.reset();
            factoryThrew = true;
            publishState(WorkerFailed, StatusBackendUnavailable, u"unknown preview audio backend factory failure"_s, 0);
        }
    }
    // A backend that exists but is not ready is kept. The worker then counts as failed and answers
    // ordinary commands as unavailable, but an asset reload can still use this same object and
    // bring the state back to ready.
    if (m_backend) {
        const PreviewAudioBackendStatus status = sampleBackendStatus();
        if (status.ready) {
            publishState(WorkerReady, StatusNone, QString(), 0, &status);
        } else {
            publishState(WorkerFailed, StatusBackendUnavailable, u"preview audio backend is not initialized"_s,
                m_backend->lastErrorCode());
        }
    } else if (!factoryThrew) {
        // The flag keeps this message from overwriting the text of an exception published just
        // above. A missing factory also ends up here.
        publishState(WorkerFailed, StatusBackendUnavailable, u"preview audio backend factory returned null"_s, 0);
    }

    // Lives on the worker's stack and is passed down by reference, so it needs no lock.
    PreviewAudioExecutionState state;
    qint64 healthDeadline = detail::steadyClockNowNs() + kHealthIntervalNs;
    for (;;) {
        std::optional<PreviewAudioCommand> removedCommand;
        std::optional<PreviewAudioCommand> command;
        {
            std::unique_lock wake(m_wakeMutex);
            // The wait ends for a queued command, a command removed by a device pause, or a due
            // health sample. The conditions are tested again after every wake-up, which also
            // covers spurious ones.
            for (;;) {
                if (!m_queue.isEmpty())
                    break;
                {
                    const std::lock_guard lock(m_removedMutex);
                    if (!m_barrierRemovedCommands.empty())
                        break;
                }
                const qint64 left = healthDeadline - detail::steadyClockNowNs();
                if (left <= 0)
                    break;
                // Rounds up to whole milliseconds: 1500000 ns left gives a wait of 2 ms, and 1 ns
                // gives 1 ms. Rounding down would produce zero-length waits and a busy loop just
                // before the deadline.
                const qint64 ms = std::min<qint64>((left + 999999) / 1000000, 86400000);
                m_wake.wait_for(wake, std::chrono::milliseconds(ms));
                if (detail::steadyClockNowNs() >= healthDeadline)
                    break;
            }
            // Removed commands are reported only once a barrier is in force, that is, after the
            // pause that displaced them has run. From then on they go ahead of the queue, one per
            // pass of the loop.
            if (state.deviceBarrier != 0) {
                const std::lock_guard lock(m_removedMutex);
                if (!m_barrierRemovedCommands.empty()) {
                    removedCommand = std::move(m_barrierRemovedCommands.front());
                    m_barrierRemovedCommands.pop_front();
                }
            }
            if (!removedCommand)
                command = m_queue.pop();
        }
        if (removedCommand) {
            completeBarrierRemovedCommand(*removedCommand);
            continue;
        }
        // The stop command ends the loop without being executed; whatever is still queued is
        // completed by the drain below.
        if (command && command->kind == 0)
            break;
        if (command)
            executeCommand(*command, state);
        // Tested after commands as well as after idle waits, so a steady stream of commands cannot
        // hold off the sampling.
        if (detail::steadyClockNowNs() >= healthDeadline) {
            if (m_backend)
                sampleAudioHealth(state);
            // Moved on even without a backend; otherwise the deadline would stay in the past and
            // the loop would spin without sleeping.
            healthDeadline = detail::steadyClockNowNs() + kHealthIntervalNs;
        }
    }

    // Stop sequence.
    drainPendingCommands(StatusNotRunning);
    // When the stop came from shutdownAndJoin, the sinks are already switched off, so this and the
    // later states can be seen only through snapshot().
    publishState(WorkerStopping, StatusNotRunning, QString(), 0);
    qint32 finalStatus = StatusNone;
    QString finalMessage;
    qint32 finalCode = 0;
    if (m_backend) {
        // Cleared first, so that a code read in the handlers below belongs to the shutdown call
        // and not to an earlier command.
        m_backend->clearLastErrorCode();
        try {
            m_backend->prepareForShutdown();
        } catch (const std::exception& error) {
            finalStatus = StatusFailed;
            finalMessage = exceptionText(error);
            finalCode = m_backend->lastErrorCode();
            publishState(WorkerStopping, finalStatus, finalMessage, finalCode);
        } catch (...) {
            finalStatus = StatusFailed;
            finalMessage = u"unknown backend shutdown failure"_s;
            finalCode = m_backend->lastErrorCode();
            publishState(WorkerStopping, finalStatus, finalMessage, finalCode);
        }
    }
    // The backend is destroyed here, on the thread that used it, and before the stopped state is
    // published.
    m_backend.reset();
    drainPendingCommands(StatusNotRunning);
    // Repeats the result of the shutdown call, so a failure there is still visible in the last
    // snapshot.
    publishState(WorkerStopped, finalStatus, finalMessage, finalCode);
    t_currentWorker = nullptr;
}

void PreviewAudioWorker::shutdownAndJoin()
{
    // Waiting for itself would block the worker thread forever, so this misuse is reported as an
    // exception before any lock is taken.
    if (t_currentWorker == this)
        throw std::logic_error("PreviewAudioWorker::shutdownAndJoin must not be called from its worker thread");
    // Held through the whole shutdown: a second caller waits here until the first has joined the
    // thread, then finds m_joined set and returns.
    const std::lock_guard lifecycle(m_lifecycleMutex);
    if (m_joined)
        return;
    m_accepting.store(false, std::memory_order_seq_cst);
    {
        std::unique_lock callbacks(m_callbackMutex, std::defer_lock);
        std::unique_lock wake(m_wakeMutex, std::defer_lock);
        // Takes both mutexes without a fixed order, which avoids a deadlock. Holding the two
        // together makes disabling the sinks and queuing the stop a single step for the other
        // threads.
        std::lock(callbacks, wake);
        m_callbacksEnabled = false;
        PreviewAudioCommand stop;
        stop.kind = 0;
        stop.sequence = m_nextSequence.fetch_add(1);
        stop.enqueuedAtNs = detail::steadyClockNowNs();
        m_queue.pushStop(stop);
    }
    m_wake.notify_all();
    {
        std::unique_lock callbacks(m_callbackMutex);
        // Once the count reaches zero no sink is running, and none can start because the flag is
        // off. After this function returns, the owner may therefore destroy what the sinks refer
        // to.
        m_callbacksDrained.wait(callbacks, [this] { return m_callbacksInFlight == 0; });
    }
    if (m_thread != nullptr) {
        // There is no time limit, so this lasts as long as the backend call in progress and its
        // shutdown take.
        m_thread->wait(QDeadlineTimer(QDeadlineTimer::Forever));
        delete m_thread;
        m_thread = nullptr;
    }
    m_joined = true;
}

// Publication ----------------------------------------------------------------------

template <typename Sink, typename Record> void PreviewAudioWorker::callSink(const Sink& sink, const Record& record)
{
    {
        // The flag test and the increment share one critical section. Shutdown therefore either
        // sees this call in the count and waits for it, or has already cleared the flag and the
        // sink is not called. The sink itself runs without this mutex.
        const std::lock_guard lock(m_callbackMutex);
        if (!m_callbacksEnabled || !sink)
            return;
        ++m_callbacksInFlight;
    }
    try {
        // An exception from the sink is swallowed, since it would otherwise skip the decrement
        // below, leaving shutdown waiting forever, and could end the worker thread.
        sink(record);
    } catch (...) {
    }
    {
        const std::lock_guard lock(m_callbackMutex);
        --m_callbacksInFlight;
    }
    m_callbacksDrained.notify_all();
}

void PreviewAudioWorker::publishCompletion(const PreviewAudioCompletion& completion)
{
    callSink(m_completionSink, completion);
}

void PreviewAudioWorker::publishSnapshot(const PreviewAudioSnapshot& snapshot)
{
    callSink(m_snapshotSink, snapshot);
}

// Publishes a change of worker state. Without a sample or a command, the corresponding snapshot
// fields keep their earlier values, so a failure message can go out without losing the last known
// position.
void PreviewAudioWorker::publishState(qint32 workerState, qint32 status, const QString& message, qint32 errorCode,
    const PreviewAudioBackendStatus* sample, const PreviewAudioCommand* counters)
{
    PreviewAudioSnapshot copy;
    {
        const std::lock_guard lock(m_snapshotMutex);
        PreviewAudioSnapshot& s = m_snapshot;
        // Stops at the largest value instead of wrapping round to 0.
        if (s.revision != std::numeric_limits<quint64>::max())
            ++s.revision;
        s.state = workerState;
        if (counters != nullptr) {
            s.sequence = counters->sequence;
            s.playbackGeneration = counters->playbackGeneration;
            s.assetGeneration = counters->assetGeneration;
            s.transactionId = counters->transactionId;
            s.deviceChangeSequence = counters->deviceChangeSequence;
            s.pauseToken = counters->pauseToken;
        }
        s.status = status;
        s.ok = status == StatusNone;
        // Readiness needs the right worker state and, if a sample is given, a ready backend as
        // well.
        s.ready = workerState == WorkerReady;
        if (sample != nullptr) {
            s.backendName = sample->backendName;
            s.ready = s.ready && sample->ready;
            s.hasBackgroundTrack = sample->hasBackgroundTrack;
            s.backgroundTrackPlaying = sample->backgroundTrackPlaying;
            s.preparedOrCurrentChartSecond = sample->preparedOrCurrentChartSecond;
            s.currentChartSecond = sample->currentChartSecond;
            s.backgroundTrackChartSecond = sample->backgroundTrackChartSecond;
            s.statusSampledAtNs = sample->sampledAtNs;
            s.pausedTransportMode = sample->pausedTransportMode;
            s.backgroundTrackState = sample->backgroundTrackState;
        }
        // Depends on the numeric order of the worker states: from WorkerFailed upwards no
        // background track is reported, whatever the sample said.
        if (workerState >= WorkerFailed) {
            s.hasBackgroundTrack = false;
            s.backgroundTrackPlaying = false;
        }
        s.message = message;
        // A success carries no error code, even if the caller passed one.
        s.errorCode = status != StatusNone ? errorCode : 0;
        s.workerThreadToken = m_workerThreadToken.load(std::memory_order_acquire);
        // The copy is made under the lock and sent after its release, so a sink can call
        // snapshot() without deadlocking.
        copy = s;
    }
    publishSnapshot(copy);
}

// Needs an existing backend and runs on the worker thread. The time stamp is taken right after the
// positions are read, so it belongs to them as closely as possible.
PreviewAudioBackendStatus PreviewAudioWorker::sampleBackendStatus() const
{
    PreviewAudioBackendStatus status;
    status.backendName = m_backend->name();
    status.ready = m_backend->isReady();
    status.hasBackgroundTrack = m_backend->hasBackgroundTrack();
    status.backgroundTrackPlaying = m_backend->isBackgroundTrackPlaying();
    status.preparedOrCurrentChartSecond = m_backend->preparedOrCurrentChartSecond();
    status.currentChartSecond = m_backend->currentChartSecond();
    status.backgroundTrackChartSecond = m_backend->backgroundTrackChartSecond();
    status.sampledAtNs = detail::steadyClockNowNs();
    status.pausedTransportMode = m_backend->pausedTransportMode();
    status.backgroundTrackState = m_backend->backgroundTrackState();
    return status;
}

quint64 PreviewAudioWorker::currentAssetGeneration() const
{
    const std::lock_guard lock(m_assetMutex);
    return m_currentAssetGeneration;
}

// Starts out as a success, which the failing paths overwrite. The queue latency is measured here,
// so the completion has to be created before the command runs, or execution time would be counted
// as waiting.
PreviewAudioCompletion PreviewAudioWorker::completionFor(const PreviewAudioCommand& command) const
{
    PreviewAudioCompletion completion;
    completion.kind = command.kind;
    completion.sequence = command.sequence;
    completion.playbackGeneration = command.playbackGeneration;
    completion.assetGeneration = command.assetGeneration;
    completion.transactionId = command.transactionId;
    completion.deviceChangeSequence = command.deviceChangeSequence;
    completion.pauseToken = command.pauseToken;
    completion.status = StatusNone;
    completion.ok = true;
    completion.workerThreadToken = m_workerThreadToken.load(std::memory_order_acquire);
    completion.queueLatencyNs = since(command.enqueuedAtNs);
    return completion;
}

// Merges a finished command into the snapshot and publishes both. With the check requested, it
// returns false and changes nothing if a newer asset generation has been admitted.
bool PreviewAudioWorker::commitCompletion(const PreviewAudioCompletion& completion,
    const std::optional<PreviewAudioBackendStatus>& status, std::optional<qint32> newState, bool check)
{
    std::unique_lock asset(m_assetMutex, std::defer_lock);
    if (check) {
        // Stays locked until the snapshot is written, so no newer asset command can slip in
        // between the comparison and the update.
        asset.lock();
        if (m_currentAssetGeneration != completion.assetGeneration)
            return false;
    }
    PreviewAudioSnapshot copy;
    {
        const std::lock_guard lock(m_snapshotMutex);
        PreviewAudioSnapshot& s = m_snapshot;
        // A plain success without a sample or a new state does not hide an earlier failure. If
        // warmup paths are stored while the worker is failed, the snapshot's ids move on, but its
        // status, message and error code still tell why it failed.
        const bool keepFailure = s.state == WorkerFailed && completion.ok && !status && !newState;
        // The old ids are saved before they are overwritten, because the time stamp rule further
        // down compares them with the new ones.
        const quint64 oldPlayback = s.playbackGeneration;
        const quint64 oldAsset = s.assetGeneration;
        const quint64 oldTxn = s.transactionId;
        if (s.revision != std::numeric_limits<quint64>::max())
            ++s.revision;
        s.sequence = completion.sequence;
        s.playbackGeneration = completion.playbackGeneration;
        s.assetGeneration = completion.assetGeneration;
        s.transactionId = completion.transactionId;
        s.deviceChangeSequence = completion.deviceChangeSequence;
        s.pauseToken = completion.pauseToken;
        if (newState) {
            s.state = *newState;
            if (*newState >= WorkerFailed) {
                s.ready = false;
                s.hasBackgroundTrack = false;
                s.backgroundTrackPlaying = false;
            }
        }
        if (!keepFailure) {
            s.status = completion.status;
            s.ok = completion.ok;
            s.message = completion.message;
            s.errorCode = completion.errorCode;
        }
        s.resultSecond = completion.resultSecond;
        s.workerThreadToken = completion.workerThreadToken;
        if (status) {
            const bool wasPlaying = s.backgroundTrackPlaying;
            const double oldSecond = s.backgroundTrackChartSecond;
            s.backendName = status->backendName;
            // Reads the state after newState has been applied above; in the other order, a
            // successful reload would still be judged by its loading state.
            s.ready = s.state == WorkerReady && status->ready;
            s.hasBackgroundTrack = status->hasBackgroundTrack;
            s.backgroundTrackPlaying = status->backgroundTrackPlaying;
            s.preparedOrCurrentChartSecond = status->preparedOrCurrentChartSecond;
            s.currentChartSecond = status->currentChartSecond;
            s.backgroundTrackChartSecond = status->backgroundTrackChartSecond;
            s.pausedTransportMode = status->pausedTransportMode;
            s.backgroundTrackState = status->backgroundTrackState;
            // While the track stands at the same second, keep when it was first seen there.
            const bool keepStamp = wasPlaying && status->backgroundTrackPlaying
                && oldPlayback == completion.playbackGeneration && oldAsset == completion.assetGeneration
                && oldTxn == completion.transactionId && s.statusSampledAtNs > 0 && std::isfinite(oldSecond)
                && std::isfinite(status->backgroundTrackChartSecond)
                && std::abs(oldSecond - status->backgroundTrackChartSecond) <= 0.000001;
            // With a stored position of 4.2, a new sample at 4.2000005 counts as standing still
            // and the older stamp stays, while 4.21 takes the new stamp. A change of playback,
            // asset or transaction id also takes the new one, even at the same second.
            if (!keepStamp)
                s.statusSampledAtNs = status->sampledAtNs;
        }
        copy = s;
    }
    // Released before the sinks run, since a sink that posts an asset command needs this mutex in
    // enqueueCommand.
    if (asset.owns_lock())
        asset.unlock();
    // The snapshot goes first, so whoever receives the completion has already been offered the
    // state it produced.
    publishSnapshot(copy);
    publishCompletion(completion);
    return true;
}

void PreviewAudioWorker::finishCommand(PreviewAudioCompletion& completion,
    const std::optional<PreviewAudioBackendStatus>& status, std::optional<qint32> newState, bool check)
{
    // If the commit is refused, the command is still answered, but as superseded and with the
    // backend's error details removed. The snapshot keeps the state it had.
    if (commitCompletion(completion, status, newState, check))
        return;
    completion.status = StatusSuperseded;
    completion.ok = false;
    completion.message = u"asset generation was superseded before final publication"_s;
    completion.errorCode = 0;
    completion.engineUnavailable = false;
    publishCompletion(completion);
}

// Answers a command that never reached the backend: the execution time is 0 and the shared
// snapshot is left alone.
void PreviewAudioWorker::completeBarrierRemovedCommand(const PreviewAudioCommand& command)
{
    PreviewAudioCompletion completion = completionFor(command);
    completion.status = StatusSuperseded;
    completion.ok = false;
    completion.message = u"device pause barrier removed queued playback command"_s;
    completion.executionNs = 0;
    publishCompletion(completion);
}

void PreviewAudioWorker::drainPendingCommands(qint32 status)
{
    for (;;) {
        std::optional<PreviewAudioCommand> removed;
        {
            // The lock covers only the removal from the list, so it is not held while the sink
            // runs.
            const std::lock_guard lock(m_removedMutex);
            if (m_barrierRemovedCommands.empty())
                break;
            removed = std::move(m_barrierRemovedCommands.front());
            m_barrierRemovedCommands.pop_front();
        }
        completeBarrierRemovedCommand(*removed);
    }
    while (std::optional<PreviewAudioCommand> command = m_queue.pop()) {
        // A stop command is a signal to the loop and gets no completion of its own.
        if (command->kind == 0)
            continue;
        PreviewAudioCompletion completion = completionFor(*command);
        completion.status = status;
        completion.ok = false;
        completion.message = u"preview audio worker is shutting down"_s;
        publishCompletion(completion);
    }
}

// Execution --------------------------------------------------------------------------

void PreviewAudioWorker::executeCommand(const PreviewAudioCommand& command, PreviewAudioExecutionState& state)
{
    const qint64 startNs = detail::steadyClockNowNs();
    PreviewAudioCompletion completion = completionFor(command);
    if (command.kind == 0) {
        completion.status = StatusNotRunning;
        completion.ok = false;
        publishCompletion(completion);
        return;
    }
    const CommandTraits traits = commandTraits(command.kind);
    // Reports the outcome through the completion alone; the shared snapshot does not change for a
    // command that was overtaken.
    const auto deliverAlone = [&](qint32 status, const QString& message) {
        completion.status = status;
        completion.ok = false;
        completion.message = message;
        completion.executionNs = since(startNs);
        publishCompletion(completion);
    };
    // If generation 4 has been admitted, a waiting level change of generation 3 is dropped here.
    // Kind 5 is exempt because reloadBackendAssets makes the comparison itself, in one step with
    // publishing the loading state.
    if (traits.assetGenerationGuarded && command.kind != 5 && currentAssetGeneration() != command.assetGeneration) {
        deliverAlone(StatusSuperseded, u"asset generation was superseded before execution"_s);
        return;
    }
    // The barrier can only rise. With a barrier of 5, a start command of playback generation 4 is
    // dropped and one of generation 5 runs, so playback requested before the pause cannot start
    // again after it.
    if (command.kind == 1) {
        state.deviceBarrier = std::max(state.deviceBarrier, command.playbackGeneration);
    } else if (traits.barrierGuarded && state.deviceBarrier != 0 && command.playbackGeneration < state.deviceBarrier) {
        deliverAlone(StatusSuperseded, u"device pause barrier superseded queued playback command"_s);
        return;
    }

    if (command.kind == 4) {
        // The paths are remembered even without a backend, so that a reload which creates one
        // later can pass them on.
        state.warmupChartPath = command.chartPath;
        state.warmupTrackPath = command.trackPath;
        state.warmupSfxDirectory = command.sfxDirectory;
        state.hasWarmupPaths = true;
        if (m_backend) {
            m_backend->clearLastErrorCode();
            try {
                m_backend->setWarmupResolvedPaths(
                    state.warmupChartPath, state.warmupTrackPath, state.warmupSfxDirectory);
            } catch (const std::exception& error) {
                completion.status = StatusFailed;
                completion.message = exceptionText(error);
            } catch (...) {
                completion.status = StatusFailed;
                completion.message = u"unknown backend warmup failure"_s;
            }
            if (completion.status != StatusNone) {
                completion.ok = false;
                completion.errorCode = m_backend->lastErrorCode();
                completion.executionNs = since(startNs);
                // Reports the failure without changing the worker state, so a failed warmup does
                // not take a ready backend out of service.
                finishCommand(completion, std::nullopt, std::nullopt, true);
                return;
            }
        }
        bool failed = false;
        {
            const std::lock_guard lock(m_snapshotMutex);
            failed = m_snapshot.state == WorkerFailed;
        }
        std::optional<PreviewAudioBackendStatus> sample;
        // In the failed state no sample is taken; its absence is what lets commitCompletion keep
        // the earlier failure reason.
        if (m_backend && !failed)
            sample = sampleBackendStatus();
        completion.executionNs = since(startNs);
        finishCommand(completion, sample, std::nullopt, true);
        return;
    }
    if (command.kind == 5) {
        reloadBackendAssets(command, state, completion, startNs);
        return;
    }

    bool failed = false;
    {
        const std::lock_guard lock(m_snapshotMutex);
        failed = m_snapshot.state == WorkerFailed;
    }
    // Kinds 4 and 5 have been handled above and do not meet this gate. That is what makes recovery
    // possible: a reload can run in the failed state, while the remaining kinds are refused until
    // one succeeds.
    if (!m_backend || failed) {
        completion.status = StatusBackendUnavailable;
        completion.ok = false;
        completion.message = u"preview audio backend is unavailable"_s;
        completion.engineUnavailable = true;
        completion.errorCode = m_backend ? m_backend->lastErrorCode() : 0;
        completion.executionNs = since(startNs);
        finishCommand(completion, std::nullopt, std::nullopt, traits.assetGenerationGuarded);
        return;
    }

    try {
        // Clears any old code, so that a code read after a failure stems from this command.
        m_backend->clearLastErrorCode();
        // The backend must know the transaction id before the call that uses it. Kind 1 is left
        // out because it sets the id in one of its own guarded steps, where a failure does not
        // prevent the steps after it.
        if (traits.stampsPlaybackTransaction && command.kind != 1)
            m_backend->setPlaybackTransactionId(command.transactionId);
        dispatch(command, state, completion);
    } catch (const std::exception& error) {
        // A failure recorded before the exception was thrown is the more precise reason and is
        // kept.
        if (completion.status == StatusNone) {
            completion.status = StatusFailed;
            completion.ok = false;
            completion.message = exceptionText(error);
            completion.errorCode = m_backend->lastErrorCode();
        }
        completion.executionNs = since(startNs);
        finishCommand(completion, std::nullopt, std::nullopt, traits.assetGenerationGuarded);
        return;
    } catch (...) {
        if (completion.status == StatusNone) {
            completion.status = StatusFailed;
            completion.ok = false;
            completion.message = u"unknown backend command failure"_s;
            completion.errorCode = m_backend->lastErrorCode();
        }
        completion.executionNs = since(startNs);
        finishCommand(completion, std::nullopt, std::nullopt, traits.assetGenerationGuarded);
        return;
    }
    // The backend has done the work, but its result belongs to an outdated asset generation, so no
    // sample is taken and the snapshot stays as it is.
    if (traits.assetGenerationGuarded && currentAssetGeneration() != command.assetGeneration) {
        deliverAlone(StatusSuperseded, u"asset generation was superseded during execution"_s);
        return;
    }
    completion.silentOutput = m_backend->playsSilently();
    const PreviewAudioBackendStatus sample = sampleBackendStatus();
    completion.executionNs = since(startNs);
    // The last argument repeats the generation check under the asset mutex, which covers a command
    // admitted since the comparison above.
    finishCommand(completion, sample, std::nullopt, traits.assetGenerationGuarded);
}

// Turns a command into backend calls. A failure comes back either as an exception, which
// executeCommand translates, or as a status written into the completion; on success the completion
// keeps its initial status.
void PreviewAudioWorker::dispatch(
    const PreviewAudioCommand& command, PreviewAudioExecutionState& state, PreviewAudioCompletion& completion)
{
    PreviewAudioBackend& backend = *m_backend;
    // A backend call can return normally although the engine is gone, so readiness is tested
    // separately after the calls that start or move playback. The second they returned stays in
    // the completion even when this check fails.
    const auto engineCheck = [&](const QString& message) {
        if (!backend.isReady()) {
            completion.status = StatusFailed;
            completion.ok = false;
            completion.message = message;
            completion.engineUnavailable = true;
            completion.errorCode = backend.lastErrorCode();
        }
    };
    switch (command.kind) {
    case 1: {
        // Each step runs even when an earlier one failed; the first failure is reported.
        const auto step = [&](auto&& call) {
            try {
                call();
            } catch (const std::exception& error) {
                // The error code is read right here for the first failure, since a later step may
                // change it.
                if (completion.status == StatusNone) {
                    completion.status = StatusFailed;
                    completion.ok = false;
                    completion.message = exceptionText(error);
                    completion.errorCode = backend.lastErrorCode();
                }
            } catch (...) {
                if (completion.status == StatusNone) {
                    completion.status = StatusFailed;
                    completion.ok = false;
                    completion.message = u"unknown backend command failure"_s;
                    completion.errorCode = backend.lastErrorCode();
                }
            }
        };
        // A route-only pause leaves the transaction, the reported position and the cursor
        // untouched. It still quiets the track and the voices and invalidates the output device.
        if (!command.routeOnly) {
            step([&] { backend.setPlaybackTransactionId(command.transactionId); });
            step([&] {
                PausePreviewResult result = backend.pausePreviewPlaybackTransaction();
                // The position reported is the one the command carries, not the one the backend
                // measured, and the cursor is reset to that same second below. Kind 2, in
                // contrast, reports the backend's own value.
                result.second = command.second;
                completion.pauseResult = result;
                completion.resultSecond = command.second;
            });
        }
        step([&] { backend.pauseBackgroundTrack(); });
        step([&] { backend.pauseTouchholdVoices(); });
        step([&] { backend.stopSfxVoices(); });
        if (!command.routeOnly)
            step([&] { backend.resetCursor(command.second, false); });
        // Comes last, so that the pausing, stopping and cursor steps are made before the device is
        // given up.
        step([&] { backend.invalidateOutputDevice(); });
        break;
    }
    case 2: {
        const PausePreviewResult result = backend.pausePreviewPlaybackTransaction();
        completion.pauseResult = result;
        completion.resultSecond = result.second;
        break;
    }
    case 3:
        backend.stopAll();
        break;
    case 6:
        // Remembered before the call, so the path is available to a later reload even if the
        // backend throws.
        state.chartPath = command.chartPath;
        state.hasChartPath = true;
        backend.setChartPath(command.chartPath);
        break;
    case 7:
        backend.setBackgroundTrackOffset(command.offsetSeconds);
        break;
    case 8:
        backend.setBackgroundTrackPlaybackRate(command.rate);
        break;
    case 9:
        backend.applyPlaybackRateAtChartSecond(command.rate, command.second);
        break;
    case 10:
        backend.applyLevels(command.levels);
        break;
    case 11:
        backend.configureTimeline(command.notes, command.rate, command.timing);
        break;
    case 12:
        backend.clearTimeline();
        break;
    case 13:
        backend.applyPausedPreviewState(command.notes, command.flag, command.second, command.rate, command.timing);
        break;
    case 14:
        completion.resultSecond = backend.preparePreviewPlaybackTransaction(command.second, command.flag, command.rate);
        engineCheck(u"audio engine unavailable after prepare"_s);
        break;
    case 15:
        backend.commitPreparedPreviewPlayback();
        break;
    case 16:
        backend.cancelPreparedPreviewPlayback();
        break;
    case 17:
        completion.resultSecond = backend.startPreviewPlaybackTransaction(command.second, command.flag, command.rate);
        engineCheck(u"audio engine unavailable after start"_s);
        break;
    case 18:
        completion.resultSecond = backend.resumeRetainedPreviewPlaybackTransaction();
        engineCheck(u"audio engine unavailable after retained resume"_s);
        break;
    case 19:
        completion.resultSecond = backend.seekRetainedPreviewPlaybackTransaction(command.second, command.flag);
        engineCheck(u"audio engine unavailable after retained seek"_s);
        break;
    case 20:
        backend.resetRetainedPreviewPlaybackTransaction(command.second);
        break;
    case 21:
        backend.clearRetainedPreviewPlaybackTransaction();
        break;
    case 22:
        backend.resetCursor(command.second, command.flag);
        break;
    case 23:
        backend.pauseTouchholdVoices();
        break;
    case 24:
        backend.restoreTouchholdVoices(command.second);
        break;
    case 25:
        backend.startBackgroundTrack(command.second);
        break;
    case 26:
        backend.seekBackgroundTrack(command.second);
        break;
    case 27:
        backend.pauseBackgroundTrack();
        break;
    case 28:
        backend.stopSfxVoices();
        break;
    case 29:
        backend.syncChartSecond(command.second);
        break;
    case 30:
        backend.drainSchedulerEvents(command.second);
        break;
    case 31: {
        const bool played = backend.audition(command.soundId, command.volume);
        // The completion has no separate field for this answer: 1 in the result second means the
        // sound was played and 0 that it was refused, with the status showing the failure as well.
        completion.resultSecond = played ? 1.0 : 0.0;
        completion.ok = played;
        if (!played) {
            completion.status = StatusFailed;
            completion.message = u"backend rejected audition"_s;
            completion.errorCode = backend.lastErrorCode();
        }
        break;
    }
    // Kinds 0, 4 and 5 are dealt with before dispatch, so a kind outside the table ends here and
    // is reported as a failure.
    default:
        completion.status = StatusFailed;
        completion.ok = false;
        completion.message = u"worker asset command dispatch invariant failed"_s;
        break;
    }
}

void PreviewAudioWorker::reloadBackendAssets(const PreviewAudioCommand& command, PreviewAudioExecutionState& state,
    PreviewAudioCompletion& completion, qint64 startNs)
{
    // The paths are stored before the generation check, so they are kept even if this reload turns
    // out to be outdated; a newer reload that carries no paths can then still rely on them.
    if (command.hasWarmupPaths) {
        state.warmupChartPath = command.chartPath;
        state.warmupTrackPath = command.trackPath;
        state.warmupSfxDirectory = command.sfxDirectory;
        state.hasWarmupPaths = true;
    }
    if (command.hasChartPath) {
        state.chartPath = command.chartPath;
        state.hasChartPath = true;
    }
    const auto fail = [&](qint32 status, const QString& message) {
        completion.status = status;
        completion.ok = false;
        completion.message = message;
    };

    bool published = false;
    {
        // Comparing the generation and publishing the loading state happen under one lock. A newer
        // asset command is admitted either before, and this reload gives way, or after the loading
        // snapshot has gone out.
        const std::lock_guard asset(m_assetMutex);
        if (m_currentAssetGeneration == command.assetGeneration) {
            PreviewAudioSnapshot copy;
            {
                const std::lock_guard lock(m_snapshotMutex);
                PreviewAudioSnapshot& s = m_snapshot;
                ++s.revision;
                s.state = WorkerLoading;
                s.sequence = command.sequence;
                s.playbackGeneration = command.playbackGeneration;
                s.assetGeneration = command.assetGeneration;
                s.transactionId = command.transactionId;
                s.deviceChangeSequence = command.deviceChangeSequence;
                s.pauseToken = command.pauseToken;
                s.status = StatusNone;
                s.ok = true;
                s.ready = false;
                s.message.clear();
                s.errorCode = 0;
                s.workerThreadToken = m_workerThreadToken.load(std::memory_order_acquire);
                copy = s;
            }
            published = true;
            publishSnapshot(copy);
        }
    }
    if (!published) {
        fail(StatusSuperseded, u"asset generation was superseded before loading publication"_s);
    } else {
        try {
            bool made = false;
            // A factory that failed at start-up gets another chance here. The flag records that
            // the backend is new and so knows none of the paths set earlier.
            if (!m_backend && m_factory) {
                m_backend = m_factory();
                made = m_backend != nullptr;
            }
            if (!m_backend) {
                fail(StatusBackendUnavailable, u"preview audio backend factory returned null on reload"_s);
            } else {
                m_backend->clearLastErrorCode();
                // A new backend receives the remembered warmup paths; an existing one is told only
                // when this command brings new ones. The chart path below follows the same rule.
                if (state.hasWarmupPaths && (made || command.hasWarmupPaths))
                    m_backend->setWarmupResolvedPaths(
                        state.warmupChartPath, state.warmupTrackPath, state.warmupSfxDirectory);
                if (command.hasChartPath || (made && state.hasChartPath))
                    m_backend->setChartPath(state.chartPath);
                // Comes after both path calls, so the backend already holds the current paths when
                // it loads.
                m_backend->reloadAssets(command.levels);
                if (m_backend->isReady()) {
                    if (currentAssetGeneration() != command.assetGeneration)
                        fail(StatusSuperseded, u"asset generation was superseded during reload"_s);
                } else {
                    fail(StatusFailed, u"preview audio backend was not initialized after reload"_s);
                    completion.errorCode = m_backend->lastErrorCode();
                }
            }
        } catch (const std::exception& error) {
            // An exception from an outdated reload counts as superseded, not as failed. Otherwise
            // an old request could put the worker in the failed state while a newer one is
            // waiting.
            if (currentAssetGeneration() == command.assetGeneration) {
                fail(m_backend ? StatusFailed : StatusBackendUnavailable, exceptionText(error));
                completion.errorCode = m_backend ? m_backend->lastErrorCode() : 0;
            } else {
                fail(StatusSuperseded, u"superseded reload failed after newer asset state was posted"_s);
            }
        } catch (...) {
            if (currentAssetGeneration() == command.assetGeneration) {
                fail(m_backend ? StatusFailed : StatusBackendUnavailable, u"unknown backend reload failure"_s);
                completion.errorCode = m_backend ? m_backend->lastErrorCode() : 0;
            } else {
                fail(StatusSuperseded, u"superseded reload had an unknown failure"_s);
            }
        }
    }

    if (completion.status == StatusSuperseded) {
        completion.executionNs = since(startNs);
        publishCompletion(completion);
        return;
    }
    if (completion.ok && m_backend) {
        std::optional<PreviewAudioBackendStatus> sample;
        // Sampling calls into the backend and may throw. A reload whose state cannot be read is
        // treated as failed, because a ready state without a sample would leave old positions in
        // the snapshot.
        try {
            sample = sampleBackendStatus();
        } catch (const std::exception& error) {
            fail(StatusFailed, exceptionText(error));
            completion.errorCode = m_backend->lastErrorCode();
        } catch (...) {
            fail(StatusFailed, u"unknown backend failure during reload snapshot capture"_s);
            completion.errorCode = m_backend->lastErrorCode();
        }
        completion.executionNs = since(startNs);
        if (sample)
            finishCommand(completion, sample, WorkerReady, true);
        else
            finishCommand(completion, std::nullopt, WorkerFailed, true);
        return;
    }
    completion.executionNs = since(startNs);
    // The worker becomes failed, so later playback commands are answered as unavailable until a
    // reload succeeds. If a newer generation has arrived, the commit is refused and the state
    // stays as it was.
    finishCommand(completion, std::nullopt, WorkerFailed, true);
}

// Health ---------------------------------------------------------------------------------

QString PreviewAudioWorker::audioStallLine(const AudioHealthSnapshot& health, const PreviewAudioExecutionState& state,
    bool begin, quint64 txn, double second)
{
    // Chained arg calls fill the lowest markers still open, so their order must follow the
    // numbering; the call with three strings fills %3 to %5 at once.
    return u"bass_audio_stall edge=%1 txn=%2 second=%3 mixer_active=%4 bgm_active=%5 stall_count=%6 stall_ms=%7"_s
        .arg(begin ? u"begin"_s : u"end"_s)
        .arg(txn)
        .arg(QString::number(second, 'f', 3), activityName(health.mixerActive), activityName(health.trackActive))
        .arg(state.stallCount)
        .arg(stallMs(state, second));
}

QString PreviewAudioWorker::audioHealthLine(const AudioHealthSnapshot& health, const PreviewAudioExecutionState& state,
    quint64 txn, double second, double advanceRatio, bool underrunEstimate, const QString& taskClass)
{
    // This becomes the underrun field and reflects a stall reported by the mixer or the track. The
    // separate underrun_est field comes from the measured advance, so one can be 1 while the other
    // is 0.
    const bool stalled = health.mixerActive == 3 || health.trackActive == 3;
    return u"bass_audio_health txn=%1 second=%2 mixer_active=%3 bgm_active=%4 underrun=%5 stall_count=%6 "
           "stall_ms=%7 buffered_ms=%8 buffered_bytes=%9 config_buffer_ms=%10 min_buffer_ms=%11 "
           "update_period_ms=%12 update_threads=%13 init_latency_ms=%14 device_freq=%15 "
           "bass_mmcss_registered_by_app=%16 app_mmcss_task_class=%17 advance_ratio=%18 underrun_est=%19"_s
        .arg(txn)
        .arg(QString::number(second, 'f', 3), activityName(health.mixerActive), activityName(health.trackActive))
        .arg(stalled ? 1 : 0)
        .arg(state.stallCount)
        .arg(stallMs(state, second))
        .arg(health.bufferedMs)
        .arg(health.bufferedBytes)
        .arg(health.configBufferMs)
        .arg(health.minBufferMs)
        .arg(health.updatePeriodMs)
        .arg(health.updateThreads)
        .arg(health.initLatencyMs)
        .arg(health.deviceFreq)
        .arg(0)
        .arg(taskClass.isEmpty() ? u"(none)"_s : taskClass)
        .arg(QString::number(advanceRatio, 'f', 3))
        .arg(underrunEstimate ? 1 : 0);
}

void PreviewAudioWorker::sampleAudioHealth(PreviewAudioExecutionState& state)
{
    // Read before the snapshot mutex is taken, so a slow backend does not hold up threads that
    // call snapshot().
    AudioHealthSnapshot fresh = m_backend->audioHealthSnapshot();
    AudioHealthSnapshot previous;
    PreviewAudioSnapshot copy;
    {
        const std::lock_guard lock(m_snapshotMutex);
        // The previous sample is fetched and replaced under one lock; healthLogLines needs both to
        // measure progress between them.
        previous = m_snapshot.health;
        fresh.sampleSequence = previous.sampleSequence == std::numeric_limits<quint64>::max()
            ? previous.sampleSequence
            : previous.sampleSequence + 1;
        ++m_snapshot.revision;
        m_snapshot.health = fresh;
        m_snapshot.workerThreadToken = m_workerThreadToken.load(std::memory_order_acquire);
        copy = m_snapshot;
    }
    publishSnapshot(copy);
    // With logging off, the snapshot still gets its health data, but the stall edges and the stall
    // count in the state are not followed.
    if (!audioLogOn())
        return;
    const mmcss::MmcssStatus scheduling = mmcss::statusSnapshot();
    const QStringList lines = healthLogLines(previous, fresh, state, copy.transactionId, copy.currentChartSecond,
        scheduling.everRegistered ? scheduling.lastTaskClass : QString());
    for (const QString& line : lines)
        logAudio(line);
}

QStringList PreviewAudioWorker::healthLogLines(const AudioHealthSnapshot& previous, const AudioHealthSnapshot& fresh,
    PreviewAudioExecutionState& state, quint64 txn, double second, const QString& taskClass)
{
    QStringList lines;
    const bool stalledNow = fresh.mixerActive == 3 || fresh.trackActive == 3;
    double ratio = -1.0;
    bool underrun = false;
    // Progress can be compared only if the track was playing at both samples and within the same
    // cycle. Otherwise the ratio stays at -1, which stands for not measured.
    if (previous.trackActive == 2 && fresh.trackActive == 2 && previous.trackCycle == fresh.trackCycle) {
        // The advance to expect is wall time multiplied by rate, a rate of 0 or less counting as
        // 1. For 1000 ms at rate 1.5 that is 1.5 seconds; an actual advance of 1.4 gives a ratio
        // of about 0.933, which is under 0.97 and marks an estimated underrun.
        const double product = double(fresh.wallMs - previous.wallMs) / 1000.0 * (fresh.rate > 0.0 ? fresh.rate : 1.0);
        if (product > 0.0) {
            ratio = (fresh.trackMixerSeconds - previous.trackMixerSeconds) / product;
            underrun = ratio < 0.97;
        }
    }
    // Writes a line only when the stall begins or ends, not on every sample in between. The state
    // is updated first, so the begin line already counts the new stall and shows 0 ms.
    if (stalledNow != state.stalled) {
        state.stalled = stalledNow;
        if (stalledNow) {
            state.stallStartSecond = second;
            ++state.stallCount;
        }
        lines.append(audioStallLine(fresh, state, stalledNow, txn, second));
    }
    // Spaced by chart time, not wall time. After a line at second 10, a sample at 12 is skipped,
    // one at 15 is logged, and one at 3 is logged at once because the position went back. While
    // the position stands still, no further line is due.
    if (state.lastHealthLogSecond < 0.0 || second - state.lastHealthLogSecond < 0.0
        || second - state.lastHealthLogSecond >= 5.0) {
        state.lastHealthLogSecond = second;
        lines.append(audioHealthLine(fresh, state, txn, second, ratio, underrun, taskClass));
    }
    return lines;
}

} // namespace vorlane::preview_audio
