#pragma once

#include "audio/bass/PreviewAudioBackend.h"
#include "audio/bass/PreviewAudioCommandQueue.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vorlane::preview_audio {

// What the worker thread keeps across commands.
struct PreviewAudioExecutionState {
    QString warmupChartPath;
    QString warmupTrackPath;
    QString warmupSfxDirectory;
    bool hasWarmupPaths = false;
    QString chartPath;
    bool hasChartPath = false;
    quint64 deviceBarrier = 0;
    bool stalled = false;
    quint64 stallCount = 0;
    double stallStartSecond = -1.0;
    double lastHealthLogSecond = -1.0;
};

// Owns the preview audio backend and the thread every backend call runs on.
// Commands come in from any thread; completions and snapshots go out through
// the two sinks, on the worker thread.
class PreviewAudioWorker {
public:
    using CompletionSink = std::function<void(const PreviewAudioCompletion&)>;
    using SnapshotSink = std::function<void(const PreviewAudioSnapshot&)>;

    PreviewAudioWorker(PreviewAudioBackendFactory factory, CompletionSink completionSink, Qt::HANDLE ownerThread,
        SnapshotSink snapshotSink);
    ~PreviewAudioWorker();
    PreviewAudioWorker(const PreviewAudioWorker&) = delete;
    PreviewAudioWorker& operator=(const PreviewAudioWorker&) = delete;

    PreviewAudioSubmitResult enqueueCommand(PreviewAudioCommand command);
    PreviewAudioSubmitResult enqueueDevicePause(PreviewAudioCommand command);
    PreviewAudioSnapshot snapshot() const;
    // Stops intake, silences the sinks and waits for the thread; idempotent.
    // Throws std::logic_error on the worker thread itself.
    void shutdownAndJoin();

    // The two log texts of the health sample.
    static QString audioHealthLine(const AudioHealthSnapshot& health, const PreviewAudioExecutionState& state,
        quint64 txn, double second, double advanceRatio, bool underrunEstimate, const QString& taskClass);
    static QString audioStallLine(const AudioHealthSnapshot& health, const PreviewAudioExecutionState& state,
        bool begin, quint64 txn, double second);
    // What one health sample writes, given the one before it: a stall line at each
    // stall edge and a health line at most every five chart seconds. Moves the
    // stall and log bookkeeping of the state.
    static QStringList healthLogLines(const AudioHealthSnapshot& previous, const AudioHealthSnapshot& fresh,
        PreviewAudioExecutionState& state, quint64 txn, double second, const QString& taskClass);

private:
    void run();
    void executeCommand(const PreviewAudioCommand& command, PreviewAudioExecutionState& state);
    void reloadBackendAssets(const PreviewAudioCommand& command, PreviewAudioExecutionState& state,
        PreviewAudioCompletion& completion, qint64 startNs);
    void dispatch(const PreviewAudioCommand& command, PreviewAudioExecutionState& state,
        PreviewAudioCompletion& completion);
    void finishCommand(PreviewAudioCompletion& completion, const std::optional<PreviewAudioBackendStatus>& status,
        std::optional<qint32> newState, bool check);
    bool commitCompletion(const PreviewAudioCompletion& completion,
        const std::optional<PreviewAudioBackendStatus>& status, std::optional<qint32> newState, bool check);
    void completeBarrierRemovedCommand(const PreviewAudioCommand& command);
    void drainPendingCommands(qint32 status);
    void sampleAudioHealth(PreviewAudioExecutionState& state);
    PreviewAudioBackendStatus sampleBackendStatus() const;
    void publishState(qint32 workerState, qint32 status, const QString& message, qint32 errorCode,
        const PreviewAudioBackendStatus* sample = nullptr, const PreviewAudioCommand* counters = nullptr);
    // Calls a sink unless the sinks are closed; a sink's exception is swallowed.
    template <typename Sink, typename Record> void callSink(const Sink& sink, const Record& record);
    void publishCompletion(const PreviewAudioCompletion& completion);
    void publishSnapshot(const PreviewAudioSnapshot& snapshot);
    quint64 currentAssetGeneration() const;
    PreviewAudioCompletion completionFor(const PreviewAudioCommand& command) const;

    PreviewAudioBackendFactory m_factory;
    PreviewAudioCommandQueue m_queue;
    mutable std::mutex m_assetMutex;
    quint64 m_currentAssetGeneration = 0;
    mutable std::mutex m_snapshotMutex;
    PreviewAudioSnapshot m_snapshot;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::mutex m_removedMutex;
    std::deque<PreviewAudioCommand> m_barrierRemovedCommands;
    std::mutex m_callbackMutex;
    bool m_callbacksEnabled = true;
    quint64 m_callbacksInFlight = 0;
    std::condition_variable m_callbacksDrained;
    CompletionSink m_completionSink;
    SnapshotSink m_snapshotSink;
    std::mutex m_lifecycleMutex;
    std::atomic<bool> m_accepting { true };
    std::atomic<quint64> m_nextSequence { 1 };
    std::atomic<quint64> m_workerThreadToken { 0 };
    Qt::HANDLE m_ownerThread = nullptr;
    std::unique_ptr<PreviewAudioBackend> m_backend; // worker thread only
    std::atomic<quint64> m_executedDeviceBarrier { 0 };
    QThread* m_thread = nullptr;
    bool m_joined = false;
};

} // namespace vorlane::preview_audio
