#pragma once

#include "app/runtime/playback/ports/PreviewAudioRecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class QObject;
struct PreviewAudioSettings;
struct TimelineNoteMarker;

namespace vorlane {
struct TimingOffsets;
}

namespace vorlane::runtime {

// The preview audio runtime as the playback transport drives it. Every posting
// operation returns at once; what the audio worker did comes back later as a
// completion. GUI thread only, except where an operation says otherwise.
//
// The object behind asObject() emits, on the GUI thread, each with a
// preview_audio::PreviewAudioCompletion: commandCompleted, previewPrepared (kind 14),
// previewPlaybackStarted (15), previewPlaybackPaused (1 and 2),
// retainedPlaybackCompleted (18 to 21) and auditionCompleted (31); and
// backendReadyChanged(bool).
class AudioRuntimePort {
public:
    virtual ~AudioRuntimePort() = default;

    virtual QObject* asObject() = 0;

    // Posting operations; the command kind each posts is named after the arguments.
    virtual void stopAll() = 0; // 3
    virtual preview_audio::PreviewAudioSubmission reloadAssets(const QString& chartPath, const QString& trackPath,
        const QString& sfxDirectory, const PreviewAudioSettings& levels)
        = 0; // 5
    // An asset reload with the sources already in use and new levels (5).
    virtual preview_audio::PreviewAudioSubmission reloadAssetsWithLevels(const PreviewAudioSettings& levels) = 0;
    virtual void setBackgroundTrackOffset(double seconds) = 0; // 7
    virtual void setBackgroundTrackPlaybackRate(double rate) = 0; // 8
    // The live rate change of running playback, anchored at a chart second (9).
    virtual void applyPlaybackRateAtChartSecond(double rate, double chartSecond) = 0;
    virtual void applyLevels(const PreviewAudioSettings& levels) = 0; // 10
    // The paused chart state: note markers (notesChanged: the list differs from the last one) and timing (13).
    virtual void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool notesChanged,
        const TimingOffsets& timing, double second, double rate)
        = 0;
    // The note markers and timing the worker plays hit sounds from (11).
    virtual void configureTimeline(const QList<TimelineNoteMarker>& notes, const TimingOffsets& timing, double rate)
        = 0;
    // Drops the worker's note timeline (12).
    virtual preview_audio::PreviewAudioSubmitResult clearTimeline() = 0;
    // Moves the hit-sound schedule to a chart second of the running transport:
    // the groups before it (at it too unless includeAtSecond) count as played (22).
    virtual void resetCursor(bool includeAtSecond, double second) = 0;
    // Drops the kept paused transport (21).
    virtual preview_audio::PreviewAudioSubmitResult clearRetainedPreviewPlayback() = 0;
    // Starts a transaction at a second; the next playback generation (14).
    virtual preview_audio::PreviewAudioSubmission preparePreviewPlayback(bool resume, double second, double rate) = 0;
    virtual preview_audio::PreviewAudioSubmitResult commitPreparedPreviewPlayback() = 0; // 15
    virtual preview_audio::PreviewAudioSubmitResult cancelPreparedPreviewPlayback() = 0; // 16
    // Resumes the kept paused transport (18); the ticket's second is the kept second.
    virtual preview_audio::PreviewAudioSubmission resumeRetainedPreviewPlayback() = 0;
    // Seeks the kept transport, playing on when asked (19).
    virtual preview_audio::PreviewAudioSubmission seekRetainedPreviewPlayback(bool play, double second) = 0;
    virtual void resetRetainedPreviewPlayback(double second) = 0; // 20
    // The exact pause of a transaction at a second (2).
    virtual preview_audio::PreviewAudioSubmission pausePreviewPlayback(quint64 transactionId, double second) = 0;
    virtual void syncChartSecond(double chartSecond) = 0; // 29, coalesced
    virtual void drainSchedulerEvents(double chartSecond) = 0; // 30, coalesced
    // Plays one named sound; false without a command when the backend is not ready (31).
    virtual bool audition(const QString& soundId, double volume) = 0;
    // A device pause the transport asks for itself (1).
    virtual preview_audio::PreviewAudioSubmission pauseForDeviceChange(
        quint64 transactionId, quint64 deviceChangeSequence, quint64 pauseToken, double pauseSecond)
        = 0;
    // Pauses the output at once and posts the device pause; callable from any thread.
    virtual preview_audio::PreviewAudioDeviceCutoff nativeDeviceCutoff() = 0;

    // Queries and state.
    // Ready for the current asset generation.
    virtual bool isBackendReady() const = 0;
    // The worker has published a status snapshot at least once.
    virtual bool hasPublishedSnapshot() const = 0;
    virtual double retainedPlaybackSecond() const = 0;
    // The kept transport: 1 and 2 allow a retained start.
    virtual qint32 retainedPlaybackState() const = 0;
    virtual quint64 generation() const = 0;
    // The transport's transaction id used by later commands.
    virtual void setTransactionId(quint64 transactionId) = 0;
    virtual bool isDevicePaused() const = 0;
    // Clears the device-paused flag and answers its old value; true makes a start prepare afresh.
    virtual bool takeDevicePaused() = 0;
    virtual void setClockAnchor(quint64 transactionId, double chartSecond, double rate) = 0;
    virtual void clearClockAnchor() = 0;
    // The audible chart second for the transport's own estimate at the rate.
    virtual double audioClockSecond(double fallbackSecond, double rate) = 0;
    // Hands out and forgets a stored device-pause completion of that sequence.
    virtual std::optional<preview_audio::PreviewAudioCompletion> takeDevicePauseCompletion(quint64 sequence) = 0;
    virtual void shutdown() = 0;
};

} // namespace vorlane::runtime
