#pragma once

#include "audio/bass/PreviewAudioCommand.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vorlane::preview_audio {

// The object that makes the preview's sound. A worker owns one and calls every
// operation on its own thread.
class PreviewAudioBackend {
public:
    virtual ~PreviewAudioBackend() = default;

    virtual QString name() const = 0;
    virtual bool isAvailable(QString* detail) const = 0;
    virtual qint32 lastErrorCode() const = 0;
    virtual void clearLastErrorCode() = 0;
    virtual void setWarmupResolvedPaths(const QString& chartPath, const QString& trackPath, const QString& sfxDirectory)
        = 0;
    virtual void reloadAssets(const PreviewAudioSettings& levels) = 0;
    virtual bool isReady() const = 0;
    // Ready, but on the no-sound device: no output could be opened, nothing is heard.
    virtual bool playsSilently() const = 0;
    virtual void setChartPath(const QString& chartPath) = 0;
    virtual void setBackgroundTrackOffset(double seconds) = 0;
    virtual void setBackgroundTrackPlaybackRate(double rate) = 0;
    virtual void applyPlaybackRateAtChartSecond(double rate, double chartSecond) = 0;
    virtual void applyLevels(const PreviewAudioSettings& levels) = 0;
    virtual void configureTimeline(const QList<TimelineNoteMarker>& notes, double rate, const PreviewTimingSettings& timing)
        = 0;
    virtual void clearTimeline() = 0;
    virtual void setPlaybackTransactionId(quint64 transactionId) = 0;
    virtual double preparePreviewPlaybackTransaction(double startSecond, bool resume, double rate) = 0;
    virtual void commitPreparedPreviewPlayback() = 0;
    virtual void cancelPreparedPreviewPlayback() = 0;
    virtual double preparedOrCurrentChartSecond() const = 0;
    virtual void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool force, double second, double rate,
        const PreviewTimingSettings& timing)
        = 0;
    virtual double startPreviewPlaybackTransaction(double startSecond, bool resume, double rate) = 0;
    virtual PausePreviewResult pausePreviewPlayback() = 0;
    virtual PausePreviewResult pausePreviewPlaybackTransaction() = 0;
    virtual double resumeRetainedPreviewPlaybackTransaction() = 0;
    virtual double seekRetainedPreviewPlaybackTransaction(double second, bool continuePlayback) = 0;
    virtual void resetRetainedPreviewPlaybackTransaction(double second) = 0;
    virtual void clearRetainedPreviewPlaybackTransaction() = 0;
    virtual qint32 pausedTransportMode() const = 0;
    virtual qint32 backgroundTrackState() const = 0;
    virtual double currentChartSecond() const = 0;
    virtual void stopSfxVoices() = 0;
    virtual void invalidateOutputDevice() = 0;
    virtual double advanceToChartSecond(double fallbackSecond) = 0;
    virtual void resetCursor(double chartSecond, bool includeAtSecond) = 0;
    virtual void drainSchedulerEvents(double chartSecond) = 0;
    virtual void pauseTouchholdVoices() = 0;
    virtual void restoreTouchholdVoices(double second) = 0;
    virtual void syncChartSecond(double chartSecond) = 0;
    virtual bool hasBackgroundTrack() const = 0;
    virtual bool isBackgroundTrackPlaying() const = 0;
    virtual void startBackgroundTrack(double chartSecond) = 0;
    virtual void seekBackgroundTrack(double chartSecond) = 0;
    virtual void pauseBackgroundTrack() = 0;
    virtual double backgroundTrackChartSecond() const = 0;
    virtual bool audition(const QString& key, double gain) = 0;
    virtual void stopAll() = 0;
    virtual void prepareForShutdown() = 0;
    virtual AudioHealthSnapshot audioHealthSnapshot() = 0;
};

using PreviewAudioBackendFactory = std::function<std::unique_ptr<PreviewAudioBackend>()>;

// What main installs once: how to make a backend and how to pause the output at once.
struct PreviewAudioBackendProvider {
    PreviewAudioBackendFactory createBackend;
    std::function<BassEmergencyPauseResult()> emergencyPause;
};

// Moves both callables into the process-wide registry (an empty one empties
// its slot) and leaves the given provider empty.
void installPreviewAudioBackendProvider(PreviewAudioBackendProvider& provider);
void installPreviewAudioBackendProvider(PreviewAudioBackendProvider&& provider);
// A copy of the registered factory; empty when none is registered.
PreviewAudioBackendFactory previewAudioBackendFactory();
// Runs the registered emergency pause; without one, nothing armed, at the current time.
BassEmergencyPauseResult runEmergencyPause();

} // namespace vorlane::preview_audio
