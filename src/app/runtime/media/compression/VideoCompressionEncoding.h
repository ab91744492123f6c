#pragma once

#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "app/runtime/media/ffmpeg/MediaJobControl.h"
#include "task/LocalizedText.h"

#include <QStringList>

class QProcess;

namespace vorlane::media {

using VideoCompressionControl = MediaJobControl<VideoCompressionStage>;

// The target held in 1..19,500,000 bytes; kbit/s = floor(target × 8 / seconds
// / 1000), at least 1, or 0 without a positive duration.
BitrateBudget bitrateBudgetForSize(qint64 targetBytes, double durationSeconds);

// The second attempt's budget after an attempt produced `producedBytes`:
// floor(target × kbps / produced × 0.98), at least 1; unchanged when either is
// not above 0.
BitrateBudget shrinkBitrateBudget(const BitrateBudget& budget, qint64 producedBytes);

// 1 to 19,999,999 bytes, and below the source when its size is known.
bool isCompressedSizeAcceptable(qint64 sourceBytes, qint64 producedBytes);

// One x264 pass of the compression: first video stream only, no metadata, no
// audio, at most 1280 pixels wide. Pass 1 writes to the null device, pass 2
// the output. The input is read as a chart video (local file, video demuxers
// only); empty for an input path that is not absolute.
QStringList videoCompressionArguments(const QString& inputPath, const QString& outputPath,
    const QString& passLogPrefix, const BitrateBudget& budget, int pass);

// Runs one pass (progress in front of `arguments`), reporting Encode from its
// base (0 or 50) to at most base + 49 and stopping on a cancel (false, no
// message). A failed exit sets ffmpeg's error excerpt or its exit code.
bool runFfmpegPass(const VideoCompressionRequest& request, const QStringList& arguments, int pass,
    VideoCompressionControl& control, LocalizedText& error, double durationSeconds);

// Reads what a pass wrote: the last out_time_us of its complete lines sets the
// percent; at most 8000 characters stay in either buffer.
void pollCompressionPassProgress(QProcess& process, QString& outputBuffer, QString& errorTail,
    double durationSeconds, VideoCompressionControl& control, int basePercent);

// The duration from ffmpeg's input report of `path` (banner only, no decode),
// reporting Probe -1. At most 30 s; false without a message on a cancel.
bool probeVideoDuration(const VideoCompressionRequest& request, const QString& path, double& durationSeconds,
    VideoCompressionControl& control, LocalizedText& error);

} // namespace vorlane::media
