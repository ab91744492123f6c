#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// The records the preview audio runtime and the audio device watcher hand the
// playback transport: submission answers, command completions and device
// cut-offs. Plain values, copied across threads by queued signals.

namespace vorlane::preview_audio {

namespace device_change {
// What changed among the audio outputs.
enum Change : qint32 {
    None = 0,
    OutputList = 1,
    DefaultOutput = 2,
    OutputListAndDefault = 3,
};
} // namespace device_change

// Status codes of a submission or completion.
enum PreviewAudioStatus : qint32 {
    StatusNone = 0, // accepted, or completed
    StatusRefused = 1, // the worker's queue is full, or a device pause is pending
    StatusNotRunning = 2, // shut down or stopping
    StatusBackendUnavailable = 3,
    StatusFailed = 4,
    StatusSuperseded = 5,
};

// The answer to one submitted command.
struct PreviewAudioSubmitResult {
    bool accepted = false;
    bool coalesced = false; // replaced a pending command of the same kind
    bool duplicate = false; // a repeat of a device pause already queued
    qint32 status = StatusNone;
    quint64 sequence = 0; // 0 when the runtime refused the command itself
};

// The ticket of a transaction operation, an asset reload or a device pause:
// the counters stamped on the command and the submission's answer.
struct PreviewAudioSubmission {
    quint64 sequence = 0; // equals result.sequence
    quint64 playbackGeneration = 0;
    quint64 assetGeneration = 0;
    quint64 transactionId = 0;
    quint64 deviceChangeSequence = 0;
    quint64 pauseToken = 0;
    PreviewAudioSubmitResult result;
    double second = 0.0; // transaction operations: the chart second the operation is expected to land on
};

// What a pause reported about the kept transport.
struct PausePreviewResult {
    bool hasBackgroundTrack = false;
    double second = 0.0;
    qint32 pausedMode = 0; // the retained playback state after the pause
    qint32 trackState = 0;
};

// The outcome of one command, as the audio worker reports it.
struct PreviewAudioCompletion {
    qint32 kind = 3;
    quint64 sequence = 0;
    quint64 playbackGeneration = 0;
    quint64 assetGeneration = 0;
    quint64 transactionId = 0;
    quint64 deviceChangeSequence = 0;
    quint64 pauseToken = 0;
    qint32 status = StatusNone;
    bool ok = true;
    double resultSecond = 0.0; // the chart second the command landed on
    PausePreviewResult pauseResult;
    QString message;
    qint32 errorCode = 0; // the audio library's own error code
    bool engineUnavailable = false; // the output device failed to open: playback runs silently
    bool silentOutput = false; // the engine runs, on the no-sound device: nothing is heard
    quint64 workerThreadToken = 0;
    qint64 queueLatencyNs = 0;
    qint64 executionNs = 0;
};

// A device change as the runtime saw it at the moment of the change: where
// playback stood (extrapolated from the clock anchor) and the device pause posted.
struct PreviewAudioDeviceCutoff {
    device_change::Change change = device_change::None;
    quint64 sequence = 0; // the posted device pause; 0 when none was posted
    quint64 playbackGeneration = 0;
    quint64 assetGeneration = 0;
    quint64 transactionId = 0; // of the clock anchor; 0 when none was armed
    quint64 deviceChangeSequence = 0;
    quint64 pauseToken = 0; // equals deviceChangeSequence
    PreviewAudioSubmitResult submitResult;
    double cutoffSecond = 0.0; // 0 when no anchor was armed
    qint64 eventNs = 0;
    qint64 guiDeliveryNs = 0;
    qint64 emergencyBeginNs = 0;
    qint64 emergencyEndNs = 0;
    qint32 emergencyDevice = -1;
    qint32 emergencyError = 0;
    bool emergencyAttempted = false;
    bool emergencyOk = false;
    bool cutoffArmed = false; // playback was running
    bool routeOnly = true; // not cutoffArmed: the output is only re-routed
};

inline QDebug operator<<(QDebug debug, const PreviewAudioCompletion& c)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "PreviewAudioCompletion(kind=" << c.kind << " sequence=" << c.sequence
                    << " generation=" << c.playbackGeneration << " txn=" << c.transactionId << " token=" << c.pauseToken
                    << " status=" << c.status << " ok=" << c.ok << " second=" << c.resultSecond
                    << " unavailable=" << c.engineUnavailable << " silent=" << c.silentOutput << ')';
    return debug;
}

} // namespace vorlane::preview_audio

Q_DECLARE_METATYPE(vorlane::preview_audio::PreviewAudioCompletion)
Q_DECLARE_METATYPE(vorlane::preview_audio::PreviewAudioDeviceCutoff)
