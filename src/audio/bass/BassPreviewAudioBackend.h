#pragma once

#include "audio/bass/BassDeviceLease.h"
#include "audio/bass/OutputGlitchDetector.h"
#include "audio/bass/PreviewAudioBackend.h"
#include "audio/bass/SfxTimeline.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>

#include <array>
#include <atomic>
#include <memory>

namespace vorlane::preview_audio {

class BassPreviewAudioBackend;

// The one-shot keys that have a bit in a scheduler event's played mask.
inline constexpr int kEventSfxKeyCount = 14;
// The index of a one-shot key (compared exactly), -1 for any other key.
qint32 eventSfxIndex(const QString& key);
// The key of an index of eventSfxIndex; empty outside 0..13.
QLatin1StringView eventSfxKeyName(qint32 index);

// How the touch-hold voice changed hands at one chart second.
struct TouchholdChange {
    bool changed = false;
    qint32 owner = -1; // span index, -1 none
    qint32 previousOwner = -1;
    double second = 0.0;
    double spanStart = -1.0; // start of the new owner's span, -1 without one
};

// A record of what the scheduler did on the mixing thread, for the worker to report.
struct SchedulerEvent {
    quint8 kind = 0; // 0 none, 1 trigger, 2 drop, 3 deferred, 4 inline_trigger, 5 skip
    quint8 dropReason = 0; // 1 inactive, 2 stale_handle
    quint8 source = 1; // 0 anchor, 1 callback, 2 deferred, 3 watchdog
    std::uint32_t syncHandle = 0;
    std::uint32_t otherSync = 0;
    qint32 groupIndex = -1;
    double groupSecond = 0.0;
    quint64 triggeredCount = 0;
    std::uint64_t decodePosition = 0;
    std::uint64_t syncPosition = 0;
    bool startedTrack = false;
    bool deferred = false;
    std::array<float, kEventSfxKeyCount> gains {}; // by eventSfxIndex
    quint32 playedMask = 0; // bit i: the key of index i was played
    bool touchholdChanged = false;
    qint32 touchholdOwner = -1;
    qint32 touchholdPreviousOwner = -1;
    double touchholdSecond = 0.0;
    double touchholdSpanStart = -1.0;
    bool setSyncFailed = false;
    qint32 setSyncError = 0;
    double setSyncTargetSecond = 0.0;
    std::uint32_t bassError = 0;

    // "key:gain" of every played key in index order, joined with ","; "(none)" when nothing played.
    QString playedSummary() const;
    // Microseconds from the sync position to the decode position (negative when early);
    // 0 without positions or without a byte rate.
    double lateMicroseconds(double bytesPerSecond) const;
    void setTouchholdChange(const TouchholdChange& change);
    TouchholdChange touchholdChange() const;
};

// How playback-rate changes reach a sample.
enum class SampleRateMode : qint32 { None = 0, Tempo = 1, RateTranspose = 2 };

QString rateModeName(SampleRateMode mode);
// VORLANE_BASS_BGM_RATE_MODE: "rate_transpose" (or "transpose") moves pitch with
// speed; anything else keeps the pitch through the tempo stream.
SampleRateMode bgmRateModeFromEnvironment();

// The tempo stream's window for the track, from the environment.
struct BgmTempoWindow {
    QString label = QStringLiteral("stock");
    QString preset;
    QString params;
    QString error;
    float sequenceMs = 0.0f;
    float seekWindowMs = 0.0f;
    float overlapMs = 0.0f;
    bool apply = false;
    bool valid = true;
};
// VORLANE_BASS_BGM_TEMPO_PARAMS ("sequence,seek,overlap" in ms) wins over
// VORLANE_BASS_BGM_TEMPO_PRESET; both read at every call.
BgmTempoWindow bgmTempoWindowFromEnvironment();
BgmTempoWindow bgmTempoWindowFrom(const QString& presetText, const QString& paramsText);
// Three non-negative finite numbers separated by , ; / | x or blanks; the outputs stay untouched on failure.
bool parseTempoWindowParams(const QString& text, float* sequence, float* seek, float* overlap);

// VORLANE_BASS_MASTER_BUFFER_MS: the requested ms (0 when empty or invalid) and whether the text was valid.
struct MasterBufferRequest {
    double milliseconds = 0.0;
    bool overrideSet = false;
    bool valid = true;
};
MasterBufferRequest parseMasterBufferMs(const QString& text, bool set);

// VORLANE_BASS_MIXER_THREADS: the requested count (4 when empty or invalid) and whether the text was valid.
struct MixerThreadsRequest {
    int threads = 4;
    bool overrideSet = false;
    bool valid = true;
};
MixerThreadsRequest parseMixerThreads(const QString& text);

// Clamps a playback rate to 0.25..2; anything not finite is 1.
double clampTrackRate(double rate);

// One loaded sound: the file's bytes, the decoding (or tempo) stream and the
// sample's own resampler inside the master mixer, paused until played.
struct BassSample {
    QString key;
    QString kind;
    QString path;
    QByteArray fileBytes;
    std::uint32_t source = 0;
    std::uint32_t decoded = 0; // the decoding stream under a tempo stream; equals source otherwise
    std::uint32_t resampler = 0;
    double gain = 1.0;
    double lengthSeconds = 0.0;
    bool speedChange = false;
    SampleRateMode rateMode = SampleRateMode::None;
    float nativeFrequency = 0.0f;
    float level = 1.0f;
    qint32 cycle = 0;

    bool open(BassPreviewAudioBackend& backend, const QString& path, const QString& key, const QString& kind,
        bool normalise, SampleRateMode mode);
    void release();
    void applyVolume(double factor);
    void applySpeed(double rate);
    // False (and logged) while the source plays: its speed is changed only while paused.
    bool speedChangeAllowed(double rate) const;
    void applyTempoWindow(std::uint32_t handle, const BgmTempoWindow& window) const;

    BassPreviewAudioBackend* owner = nullptr;
};

// The preview's sound on the program's own audio engine: the chart's track
// and its hit sounds in one master mixer; hit sounds start in mixer time from
// one armed one-time sync at a time. Worker thread only, apart from the mixer
// callback (try-lock on `mutex`) and the emergency pause.
class BassPreviewAudioBackend : public QObject, public PreviewAudioBackend {
public:
    explicit BassPreviewAudioBackend(QObject* parent = nullptr);
    ~BassPreviewAudioBackend() override;

    // PreviewAudioBackend.
    QString name() const override;
    bool isAvailable(QString* detail) const override;
    qint32 lastErrorCode() const override;
    void clearLastErrorCode() override;
    void setWarmupResolvedPaths(const QString& chartPath, const QString& trackPath, const QString& sfxDirectory) override;
    void reloadAssets(const PreviewAudioSettings& levels) override;
    bool isReady() const override;
    bool playsSilently() const override;
    void setChartPath(const QString& chartPath) override;
    void setBackgroundTrackOffset(double seconds) override;
    void setBackgroundTrackPlaybackRate(double rate) override;
    void applyPlaybackRateAtChartSecond(double rate, double chartSecond) override;
    void applyLevels(const PreviewAudioSettings& levels) override;
    void configureTimeline(
        const QList<TimelineNoteMarker>& notes, double rate, const PreviewTimingSettings& timing) override;
    void clearTimeline() override;
    void setPlaybackTransactionId(quint64 transactionId) override;
    double preparePreviewPlaybackTransaction(double startSecond, bool resume, double rate) override;
    void commitPreparedPreviewPlayback() override;
    void cancelPreparedPreviewPlayback() override;
    double preparedOrCurrentChartSecond() const override;
    void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool force, double second, double rate,
        const PreviewTimingSettings& timing) override;
    double startPreviewPlaybackTransaction(double startSecond, bool resume, double rate) override;
    PausePreviewResult pausePreviewPlayback() override;
    PausePreviewResult pausePreviewPlaybackTransaction() override;
    double resumeRetainedPreviewPlaybackTransaction() override;
    double seekRetainedPreviewPlaybackTransaction(double second, bool continuePlayback) override;
    void resetRetainedPreviewPlaybackTransaction(double second) override;
    void clearRetainedPreviewPlaybackTransaction() override;
    qint32 pausedTransportMode() const override;
    qint32 backgroundTrackState() const override;
    double currentChartSecond() const override;
    void stopSfxVoices() override;
    void invalidateOutputDevice() override;
    double advanceToChartSecond(double fallbackSecond) override;
    void resetCursor(double chartSecond, bool includeAtSecond) override;
    void drainSchedulerEvents(double chartSecond) override;
    void pauseTouchholdVoices() override;
    void restoreTouchholdVoices(double second) override;
    void syncChartSecond(double chartSecond) override;
    bool hasBackgroundTrack() const override;
    bool isBackgroundTrackPlaying() const override;
    void startBackgroundTrack(double chartSecond) override;
    void seekBackgroundTrack(double chartSecond) override;
    void pauseBackgroundTrack() override;
    double backgroundTrackChartSecond() const override;
    bool audition(const QString& key, double gain) override;
    void stopAll() override;
    void prepareForShutdown() override;
    AudioHealthSnapshot audioHealthSnapshot() override;

    // Engine start-up on the default output, or the no-sound device when there is none.
    bool initializeAudioEngine();
    // Pauses the published output device at once; callable from any thread.
    static BassEmergencyPauseResult emergencyPause();

    // Read-only views for tests and diagnostics.
    const SfxSchedule& schedule() const { return m_schedule; }
    const QList<TouchHoldSpan>& touchHoldSpans() const { return m_touchHoldSpans; }
    qint32 nextGroupIndex() const { return m_nextGroupIndex; }
    bool schedulerActive() const;
    double trackRate() const { return m_trackRate; }
    double trackGain() const;
    double masterBufferSeconds() const { return m_masterBufferSeconds; }
    std::uint32_t masterMixer() const { return m_masterMixer; }
    qint32 touchholdOwner() const { return m_touchholdOwner; }
    // The one armed mixer sync, 0 none.
    std::uint32_t armedSync() const;
    BassSample* sampleForKey(const QString& key) const;
    // The lock the mixing thread only try-locks; tests hold it to play a busy worker.
    QMutex& schedulerMutex() const { return m_mutex; }
    double sampleLevel(const QString& key) const;

    friend struct BassSample;

private:
    // Logging.
    void logAudioLine(const QString& text) const;
    int logBassError(const char* context, int code) const;
    int logBassError(const char* context) const;
    void logBackendOperation(int op, const QString& detail, bool initFlag = true) const;

    // Assets.
    void initializeAssets();
    void resetAssets();
    void loadSfxSample(std::unique_ptr<BassSample>& slot, const QString& key, bool registerKey);
    void applySampleVolumes();
    void rebuildTimeline(const QList<TimelineNoteMarker>& notes, const PreviewTimingSettings& timing, double rate);

    // Transport.
    double trackMixerPositionSeconds() const;
    void positionBackgroundTrack(const char* reason, bool transport, double chartSecond);
    void stopPlaybackSession();
    void resetTransportAnchor(double chartSecond);
    void applyTrackRate();
    void suspendTransport();
    void resumeTransport(const char* reason);
    void anchorTransport(double second, const char* reason);
    void repositionPausedTransport(double second, const char* reason);
    void startPendingTrackIfDue(double chartSecond);
    void pauseSampleVoice(BassSample* sample);
    void resumeSampleVoice(BassSample* sample);
    void stopSampleVoice(BassSample* sample);
    void seekSampleVoice(BassSample* sample, double seconds);
    void stopAllSampleVoices();
    bool startPendingTrackIfDueLocked(double chartSecond);
    void logAudioStatus(double authoritative, double fallback);

    // Retained state.
    void clearPreparedTransaction();
    void invalidateRetainedState(const char* reason);
    void markRetainedDirty(const char* reason);
    void markTransportReady(const char* reason);
    void refreshTrackState();
    void checkTrackOnDisk();

    // Scheduler.
    struct SchedulerBatch;
    static void mixerSyncProc(std::uint32_t sync, std::uint32_t channel, std::uint32_t data, void* user);
    void onMixerSync(std::uint32_t sync);
    void anchorScheduler(double chartSecond);
    void disarmScheduler(const char* reason);
    void armNextSync(SchedulerBatch& batch);
    void triggerArmed(qint32 groupIndex, quint32 action, SchedulerEvent& event);
    // A fired sync with `m_mutex` held: dropped when inactive or stale, else its target plays and the next is armed.
    void handleFiredSyncLocked(std::uint32_t sync, SchedulerEvent& event, SchedulerBatch& batch);
    bool pushSchedulerEvent(const SchedulerEvent& event);
    void drainMixerEvents();
    void reportSchedulerEvent(const SchedulerEvent& event);
    void finishSchedulerBatch(SchedulerBatch& batch);
    void skipGroupsThroughLocked(double chartSecond);
    void takeSetSyncFailureLocked(SchedulerEvent& event);
    double schedulerChartSecondLocked(std::uint64_t decodePosition) const;
    double liveSchedulerChartSecond();
    void serviceScheduler(bool checkDivergence, double referenceSecond);
    void recoverDeferredSync();
    void runSchedulerWatchdog(bool checkDivergence, double referenceSecond);
    void removeDeadSyncs();
    // Plays a group's sounds. The summary collects "key:gain" of what played; a
    // touch-hold change goes into `change` when given, else it is logged at once;
    // gains and mask record the played one-shot keys. On the mixing thread no line
    // is written: the caller hands all three in and the event carries them.
    void playGroup(qsizetype group, QString* summary, TouchholdChange* change,
        std::array<float, kEventSfxKeyCount>* gains, quint32* playedMask);
    // One sample from its start at the gain; the error target gets the code of a failing step.
    bool playOneShot(BassSample* sample, double gain, int* errorTarget);
    void updateTouchholdVoice(double chartSecond, TouchholdChange* change);
    void reportTouchholdChange(const TouchholdChange& change) const;

    // Engine.
    void releaseEngine();
    void loadBassPlugins();
    void freeBassPlugins();
    // Output glitches: the drain writes one line per recorded event; the removal drains first.
    void drainOutputGlitches();
    void removeOutputGlitchDsp();

    std::atomic<bool> m_transportRunning { false };
    PreviewAudioSettings m_levels;
    QString m_chartPath;
    QString m_trackPath;
    QString m_sfxDirectory;
    QString m_chartSignature;

    // Timeline.
    PreviewTimingSettings m_timing;
    QList<TimelineNoteMarker> m_markers;
    double m_timelineRate = 1.0;
    QList<TouchHoldSpan> m_touchHoldSpans;
    SfxSchedule m_schedule;

    // Prepared transaction.
    bool m_prepared = false;
    bool m_preparedResume = false;
    double m_preparedStartSecond = 0.0;

    qint32 m_nextGroupIndex = 0;

    // Transport.
    bool m_running = false;
    // Running playback, not an audition: only then may the scheduler be anchored.
    bool m_playbackRunning = false;
    bool m_trackPlaying = false;
    bool m_trackPendingStart = false;
    bool m_trackPastEnd = false;
    double m_trackPendingSecond = 0.0;
    double m_trackOffsetSeconds = 0.0;
    double m_trackRate = 1.0;
    double m_anchorChartSecond = 0.0;
    double m_anchorRate = 1.0;
    double m_currentChartSecond = 0.0;
    double m_lastSyncedChartSecond = -1.0;
    double m_lastStatusChartSecond = -1.0;
    double m_lastTriggerSecond = -1.0;
    qint32 m_lastTriggerGroupIndex = -1;
    qint32 m_triggeredCount = 0;
    quint64 m_transactionId = 0;
    quint64 m_trackCycle = 0;

    // Engine.
    std::uint32_t m_sampleRate = 48000;
    bool m_engineReady = false;
    qint32 m_lastErrorCode = 0;
    std::uint32_t m_masterMixer = 0;
    double m_masterBufferSeconds = 0.0;
    double m_mixerBytesPerSecond = 0.0;
    audio_decode::BassDeviceLease m_deviceLease;
    qint32 m_outputDeviceIndex = -1;
    QByteArray m_outputEndpointId;
    bool m_rebuildOutputOnNextPlay = false;
    std::uint32_t m_glitchDsp = 0;
    OutputGlitchDetector m_glitchDetector;
    std::uint32_t m_aacPlugin = 0;
    std::uint32_t m_opusPlugin = 0;

    // Retained state.
    qint32 m_pausedMode = 0;
    qint32 m_trackState = 0;
    bool m_retainedDirty = true;
    quint64 m_retainedGeneration = 0;
    bool m_trackMissingLogged = false;
    AudioHealthSnapshot m_lastHealthSnapshot;
    std::atomic<bool> m_shuttingDown { false };

    // Guards what the mixing thread touches too.
    mutable QMutex m_mutex;

    // Scheduler (under m_mutex unless atomic).
    bool m_schedulerActive = false;
    double m_schedulerAnchorChartSecond = 0.0;
    double m_schedulerAnchorRate = 1.0;
    double m_schedulerLeadSeconds = 0.0;
    std::uint64_t m_schedulerAnchorDecodePosition = 0;
    std::uint32_t m_armedSync = 0;
    qint32 m_armedGroupIndex = -1;
    quint32 m_armedAction = 0;
    std::uint64_t m_armedSyncPosition = 0;
    bool m_setSyncFailed = false;
    qint32 m_divergenceStreak = 0;
    std::atomic<std::uint32_t> m_deferredSync { 0 };
    std::array<std::atomic<std::uint32_t>, 16> m_deadSyncs {};
    std::atomic<quint64> m_inlineCount { 0 };
    std::atomic<quint64> m_skippedCount { 0 };
    std::atomic<quint64> m_watchdogCount { 0 };
    std::atomic<quint64> m_deferredCount { 0 };
    qint64 m_lastTriggerNs = 0;
    qint32 m_setSyncError = 0;
    double m_setSyncTargetSecond = 0.0;
    // Diagnostics from the mixing thread to the worker: one producer, one consumer.
    static constexpr int kRingSlots = 256;
    std::array<SchedulerEvent, kRingSlots> m_eventRing {};
    std::atomic<quint64> m_ringWriteIndex { 0 };
    std::atomic<quint64> m_ringReadIndex { 0 };
    std::atomic<quint64> m_ringDropped { 0 };

    // Touch-hold voice: the span whose sound plays, -1 none.
    qint32 m_touchholdOwner = -1;

    // Samples.
    QHash<QString, BassSample*> m_sampleRegistry;
    BassSample* m_trackSample = nullptr;
    BassSample* m_touchHoldSample = nullptr;
    std::array<std::unique_ptr<BassSample>, 15> m_effects;
    std::unique_ptr<BassSample> m_track;
};

// The provider main installs: makes BassPreviewAudioBackend objects and pauses their output.
PreviewAudioBackendProvider bassPreviewAudioBackendProvider();

// Stops the engine from following the default output by itself: one attempt per
// process, whose outcome (and error code) every call returns.
bool disableBassDefaultDeviceTracking(int* errorCode);

} // namespace vorlane::preview_audio
