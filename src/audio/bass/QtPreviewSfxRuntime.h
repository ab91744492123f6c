/*
 * Declares the playback port's implementation together with the state its threads share. Plain
 * counters and flags are atomics, while each compound record, such as the snapshot, the clock
 * anchor or the smoothing state, has its own mutex. A playback start is expected to arm the clock
 * anchor so that a later device cutoff can work out where the sound stopped. After a cutoff,
 * takeDevicePaused() reopens guarded commands, and shutdown() closes intake for good.
 */
#pragma once

#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "audio/bass/PreviewAudioBackend.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vorlane::preview_audio {
// Enough for the unique_ptr member as long as the constructors and destructor are defined where
// the full type is visible, as they are in the .cpp file.
class PreviewAudioWorker;
}

// The GUI thread's handle on preview audio: every operation becomes a numbered
// command for the audio worker and returns at once; completions come back as
// signals on the GUI thread, and the latest worker snapshot answers the queries.
class QtPreviewSfxRuntime : public QObject, public vorlane::runtime::AudioRuntimePort {
    Q_OBJECT
public:
    using Completion = vorlane::preview_audio::PreviewAudioCompletion;

    QtPreviewSfxRuntime(vorlane::preview_audio::PreviewAudioBackendFactory factory, QObject* parent = nullptr);
    explicit QtPreviewSfxRuntime(QObject* parent = nullptr);
    ~QtPreviewSfxRuntime() override;

    QObject* asObject() override { return this; }

    void stopAll() override;
    // Acceptance means the reload was queued; isBackendReady() tells when these assets are usable.
    vorlane::preview_audio::PreviewAudioSubmission reloadAssets(const QString& chartPath, const QString& trackPath,
        const QString& sfxDirectory, const PreviewAudioSettings& levels) override;
    vorlane::preview_audio::PreviewAudioSubmission reloadAssetsWithLevels(const PreviewAudioSettings& levels) override;
    void setBackgroundTrackOffset(double seconds) override;
    void setBackgroundTrackPlaybackRate(double rate) override;
    void applyPlaybackRateAtChartSecond(double rate, double chartSecond) override;
    void applyLevels(const PreviewAudioSettings& levels) override;
    void configureTimeline(
        const QList<TimelineNoteMarker>& notes, const vorlane::TimingOffsets& timing, double rate) override;
    vorlane::preview_audio::PreviewAudioSubmitResult clearTimeline() override;
    void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool notesChanged,
        const vorlane::TimingOffsets& timing, double second, double rate) override;
    vorlane::preview_audio::PreviewAudioSubmission preparePreviewPlayback(
        bool resume, double second, double rate) override;
    vorlane::preview_audio::PreviewAudioSubmitResult commitPreparedPreviewPlayback() override;
    vorlane::preview_audio::PreviewAudioSubmitResult cancelPreparedPreviewPlayback() override;
    vorlane::preview_audio::PreviewAudioSubmission resumeRetainedPreviewPlayback() override;
    vorlane::preview_audio::PreviewAudioSubmission seekRetainedPreviewPlayback(bool play, double second) override;
    void resetRetainedPreviewPlayback(double second) override;
    vorlane::preview_audio::PreviewAudioSubmitResult clearRetainedPreviewPlayback() override;
    void resetCursor(bool includeAtSecond, double second) override;
    vorlane::preview_audio::PreviewAudioSubmission pausePreviewPlayback(quint64 transactionId, double second) override;
    void syncChartSecond(double chartSecond) override;
    void drainSchedulerEvents(double chartSecond) override;
    bool audition(const QString& soundId, double volume) override;
    // Takes numbers chosen by the caller, unlike nativeDeviceCutoff(), which draws its own. It
    // does not set the device pause flag.
    vorlane::preview_audio::PreviewAudioSubmission pauseForDeviceChange(
        quint64 transactionId, quint64 deviceChangeSequence, quint64 pauseToken, double pauseSecond) override;
    // Each call sets the device pause flag and raises the playback generation, even if the worker
    // can no longer take the command.
    vorlane::preview_audio::PreviewAudioDeviceCutoff nativeDeviceCutoff() override;

    bool isBackendReady() const override;
    bool hasPublishedSnapshot() const override;
    double retainedPlaybackSecond() const override;
    qint32 retainedPlaybackState() const override;
    quint64 generation() const override;
    void setTransactionId(quint64 transactionId) override;
    bool isDevicePaused() const override;
    bool takeDevicePaused() override;
    void setClockAnchor(quint64 transactionId, double chartSecond, double rate) override;
    void clearClockAnchor() override;
    // Returns fallbackSecond unchanged when no current audio sample exists. Each call may advance
    // the smoothing, so the result depends on how often it is called.
    double audioClockSecond(double fallbackSecond, double rate) override;
    // Hands out a stored result once; a repeated call with the same sequence returns nothing.
    std::optional<Completion> takeDevicePauseCompletion(quint64 sequence) override;
    void shutdown() override;

    // The result's accepted flag covers queueing only. Refusals by the worker are also signalled
    // as failed completions, those for a closed intake or an active device pause are not.
    vorlane::preview_audio::PreviewAudioSubmitResult submitCommand(vorlane::preview_audio::PreviewAudioCommand command);
    vorlane::preview_audio::PreviewAudioSubmitResult submitDevicePause(
        vorlane::preview_audio::PreviewAudioCommand command);
    // The latest worker snapshot.
    vorlane::preview_audio::PreviewAudioSnapshot snapshot() const;

signals:
    void backendReadyChanged(bool ready);
    void commandCompleted(const QtPreviewSfxRuntime::Completion& completion);
    void previewPrepared(const QtPreviewSfxRuntime::Completion& completion);
    void previewPlaybackStarted(const QtPreviewSfxRuntime::Completion& completion);
    void previewPlaybackPaused(const QtPreviewSfxRuntime::Completion& completion);
    void retainedPlaybackCompleted(const QtPreviewSfxRuntime::Completion& completion);
    void auditionCompleted(const QtPreviewSfxRuntime::Completion& completion);

private:
    // Shared by the sinks and their posted lambdas, so the flag stays readable however late they
    // run.
    struct CallbackState {
        std::atomic<bool> alive { true };
    };
    // The last offset between audio and fallback clock, with the stamps it was measured under; a
    // change in one of them makes it unusable.
    struct ClockSmoothing {
        bool valid = false;
        quint64 playbackGeneration = 0;
        quint64 assetGeneration = 0;
        quint64 transactionId = 0;
        double lastOffset = 0.0;
    };
    // A known chart position at a known steady-clock time, from which the position at a device
    // event is computed. Meaningful only while armed.
    struct ClockAnchor {
        bool armed = false;
        qint64 armedAtNs = 0;
        double chartSecond = 0.0;
        double rate = 1.0;
        quint64 transactionId = 0;
    };

    // Raise playback for commands that make earlier playback state stale, such as stop, prepare,
    // seek or pause; raise asset for reloads.
    vorlane::preview_audio::PreviewAudioCommand makeCommand(qint32 kind, bool raisePlayback, bool raiseAsset = false);
    vorlane::preview_audio::PreviewAudioSubmission ticket(
        const vorlane::preview_audio::PreviewAudioCommand& command,
        const vorlane::preview_audio::PreviewAudioSubmitResult& result, double second = 0.0) const;
    // The single gate both public submit methods pass through; devicePause selects the worker's
    // device pause queue call and skips the pause flag test.
    vorlane::preview_audio::PreviewAudioSubmitResult submitWith(
        vorlane::preview_audio::PreviewAudioCommand command, bool devicePause);
    void handleCompletion(const Completion& completion);
    void applySnapshot(const vorlane::preview_audio::PreviewAudioSnapshot& snapshot);

    // Reset under m_lifecycleMutex during shutdown, and null from then on.
    std::unique_ptr<vorlane::preview_audio::PreviewAudioWorker> m_worker;
    std::mutex m_lifecycleMutex;
    std::shared_ptr<CallbackState> m_callbackState;
    mutable std::mutex m_snapshotMutex;
    vorlane::preview_audio::PreviewAudioSnapshot m_snapshot;
    // Tells a default-constructed snapshot from one the worker really delivered.
    bool m_snapshotPublished = false;
    std::mutex m_clockSmoothingMutex;
    ClockSmoothing m_clockSmoothing;
    std::atomic<bool> m_accepting { true };
    // Starts at 1 and only grows; a snapshot with another number does not drive the audio clock.
    std::atomic<quint64> m_playbackGeneration { 1 };
    std::atomic<quint64> m_assetGeneration { 1 };
    std::atomic<quint64> m_transactionId { 0 };
    // Raised by native cutoffs and by pauseForDeviceChange(), never lowered.
    std::atomic<quint64> m_deviceChangeSequence { 0 };
    std::atomic<bool> m_devicePaused { false };
    std::mutex m_anchorMutex;
    ClockAnchor m_clockAnchor;
    std::mutex m_devicePauseCompletionMutex;
    // Written on the worker thread and emptied by takeDevicePauseCompletion(), hence its own
    // mutex.
    std::optional<Completion> m_devicePauseCompletion;
};
