#pragma once

#include "app/runtime/media/alignment/EnvelopeAccumulator.h"
#include "app/runtime/media/alignment/VideoAlignmentTypes.h"

#include <QStringList>

class QProcess;

namespace vorlane::media {

// The signal side of aligning a background video to the track. Every
// operation blocks the calling (pool) thread, stops promptly on a cancel
// (killing its child) and writes `error` only where it has a text of its own.

// Duration, stream bitrates and whether the video has sound, from ffmpeg's banner.
bool probeMediaStreams(
    const AlignmentRequest& request, MediaStreamProbe& probe, VideoAlignmentControl& control, LocalizedText& error);

// The onset envelope (50 values per second) of the file's first audio stream,
// built while ffmpeg streams it as mono 12000 Hz floats.
bool decodeAudioEnvelope(const QString& ffmpegPath, const QString& inputPath, AudioEnvelope& envelope,
    VideoAlignmentControl& control, LocalizedText& error, double expectedSeconds);

// One pass of the decode loop: all available output into the accumulator, the
// error output into its tail. False when the job was cancelled.
bool drainEnvelopeOutput(
    QProcess& process, EnvelopeAccumulator& accumulator, QString& errorTail, VideoAlignmentControl& control);

// The shift of the video's sound against the track's by normalised
// cross-correlation over at most ±15 s, refined below one step; false (no
// text) when the envelopes are too short, flat or match too weakly.
bool findAudioOffsetByCorrelation(const AudioEnvelope& track, const AudioEnvelope& video, double& offsetSeconds,
    VideoAlignmentControl& control);

// The video re-encoded shifted by the offset: its start cut when positive,
// black picture and silence put before it otherwise.
bool encodeAlignedVideo(const AlignmentRequest& request, const MediaStreamProbe& probe, const QString& outputPath,
    VideoAlignmentControl& control, LocalizedText& error, double offsetSeconds);

void pollAlignedEncodeProgress(QProcess& process, QString& pending, QString& errorTail, double expectedSeconds,
    VideoAlignmentControl& control);

// "[0:v:0]<picture>[v];[0:a:0]<sound>[a]" for the offset.
QString alignedVideoFilterGraph(double offsetSeconds);

} // namespace vorlane::media
