#pragma once

#include "task/LocalizedText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>

namespace vorlane::media {

struct AudioVolumeBalanceResult {
    enum Status { Saved = 0, Unchanged = 1, Canceled = 2, Failed = 3 };
    Status status = Canceled;
    LocalizedText message; // the failure text; empty otherwise
    QString detail; // ffmpeg's error output or an error string, trimmed
};

struct VolumeGainPlan {
    bool ok = false; // the measurement could be read
    QString filter; // "volume=<gain>dB", empty when nothing changes
};

struct CapturedFfmpegRun {
    bool ok = false; // ran, exited normally with code 0
    QByteArray errorOutput; // the first 8192 and the last 32768 bytes of the error stream
    int stalledAfterMs = 0; // the quiet limit after which a hung ffmpeg was stopped; 0 when none was
};

// Brings the track into the loudness window (-6.1 to -5.0 LUFS integrated, true
// peak at most -1.5 dBTP) in place: measures with loudnorm, re-encodes in the
// track's own format and rate, and replaces the track by an atomic save as the
// last step; the first backup beside it is kept and never overwritten. The
// track is unchanged on every failure and cancel; a full disk and a hung
// ffmpeg are told as such. Pool thread.
AudioVolumeBalanceResult balanceAudioVolumeFile(const QString& ffmpegPath, const QString& trackPath,
    const QString& backupPath, const std::atomic_bool& cancelRequested);

// The loudnorm analysis of the track's first audio stream.
CapturedFfmpegRun measureLoudness(
    const QString& ffmpegPath, const QString& trackPath, const std::atomic_bool& cancelRequested);

// The gain from loudnorm's "input_i" and "input_tp".
VolumeGainPlan planVolumeGain(const QJsonObject& measurement);

// Runs ffmpeg keeping its error stream (standard output goes to the null
// device); a cancel kills it, and so does a quiet limit without any sign of
// work (FfmpegStallWatch). Pool thread.
CapturedFfmpegRun runFfmpegCapturingErrors(
    const QString& ffmpegPath, const QStringList& arguments, const std::atomic_bool& cancelRequested);

AudioVolumeBalanceResult volumeBalanceFailure(const LocalizedText& message, const QByteArray& detail);

} // namespace vorlane::media
