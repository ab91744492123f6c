#pragma once

#include "app/runtime/playback/ports/PreviewAudioRecords.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioCommandTraits.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <limits>

// The records that travel between the preview audio facade, its worker and the
// backend: commands, the worker's published snapshot, the backend's status
// sample and its health record.

namespace vorlane::preview_audio {

using PreviewTimingSettings = vorlane::TimingOffsets;

// One request to the audio worker; see commandTraits for how each kind is treated.
struct PreviewAudioCommand {
    qint32 kind = 3;
    quint64 sequence = 0;
    quint64 playbackGeneration = 0;
    quint64 assetGeneration = 0;
    quint64 transactionId = 0;
    quint64 deviceChangeSequence = 0;
    quint64 pauseToken = 0;
    QString chartPath;
    QString trackPath;
    QString sfxDirectory;
    QString soundId;
    QList<TimelineNoteMarker> notes;
    PreviewAudioSettings levels;
    PreviewTimingSettings timing;
    bool hasWarmupPaths = false;
    bool hasChartPath = false;
    double offsetSeconds = 0.0;
    double second = 0.0;
    double rate = 1.0;
    double volume = 1.0;
    bool flag = false;
    bool routeOnly = false;
    qint64 enqueuedAtNs = 0;
};

// The audio output's activity and buffer figures; -1 where not available.
struct AudioHealthSnapshot {
    quint8 mixerActive = 0;
    quint8 trackActive = 0;
    qint64 minBufferMs = -1;
    qint64 initLatencyMs = -1;
    qint64 configBufferMs = -1;
    qint64 updatePeriodMs = -1;
    qint64 updateThreads = -1;
    qint64 deviceFreq = -1;
    qint64 bufferedBytes = -1;
    qint64 bufferedMs = -1;
    double trackMixerSeconds = -1.0;
    qint64 wallMs = 0;
    quint64 sampleSequence = 0;
    quint64 trackCycle = 0;
    double rate = 1.0;
};

enum PreviewAudioWorkerState : qint32 {
    WorkerStarting = 0,
    WorkerReady = 1,
    WorkerLoading = 2,
    WorkerFailed = 3,
    WorkerStopping = 4,
    WorkerStopped = 5,
};

// The worker's published state.
struct PreviewAudioSnapshot {
    quint64 revision = 0;
    quint64 sequence = 0;
    quint64 playbackGeneration = 0;
    quint64 assetGeneration = 0;
    quint64 transactionId = 0;
    quint64 deviceChangeSequence = 0;
    quint64 pauseToken = 0;
    qint32 state = WorkerStarting;
    qint32 status = StatusNone;
    bool ready = false;
    bool hasBackgroundTrack = false;
    bool backgroundTrackPlaying = false;
    double preparedOrCurrentChartSecond = 0.0;
    double currentChartSecond = 0.0;
    double backgroundTrackChartSecond = 0.0;
    qint64 statusSampledAtNs = 0;
    qint32 pausedTransportMode = 0;
    qint32 backgroundTrackState = 0;
    bool ok = true;
    double resultSecond = 0.0;
    QString backendName;
    QString message;
    qint32 errorCode = 0;
    quint64 workerThreadToken = 0;
    AudioHealthSnapshot health;
};

// What the worker reads from the backend after a command.
struct PreviewAudioBackendStatus {
    QString backendName;
    bool ready = false;
    bool hasBackgroundTrack = false;
    bool backgroundTrackPlaying = false;
    double preparedOrCurrentChartSecond = 0.0;
    double currentChartSecond = 0.0;
    double backgroundTrackChartSecond = std::numeric_limits<double>::quiet_NaN();
    qint64 sampledAtNs = 0;
    qint32 pausedTransportMode = 0;
    qint32 backgroundTrackState = 0;
};

// The result of pausing the published output device from any thread.
struct BassEmergencyPauseResult {
    bool armed = false;
    bool attempted = false;
    bool ok = false;
    qint32 device = -1;
    qint32 error = 0;
    qint64 beginNs = 0;
    qint64 endNs = 0;
};

} // namespace vorlane::preview_audio

namespace vorlane::detail {

// The monotonic clock in nanoseconds every time stamp of the preview audio uses.
qint64 steadyClockNowNs();

// The clock behind steadyClockNowNs; tests replace it and put back the old one.
using SteadyClockSource = qint64 (*)();
SteadyClockSource setSteadyClockSource(SteadyClockSource source);

// A token for the calling thread: FNV-1a over its thread id, never 0.
quint64 currentThreadToken();

} // namespace vorlane::detail
