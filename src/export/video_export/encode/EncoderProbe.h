#pragma once

#include "export/video_export/encode/EncoderArguments.h"

#include <QString>
#include <QStringList>

// A short real encode that proves a hardware encoder works on this machine:
// ffmpeg encodes a few black frames of the export's size into nothing.
namespace vorlane::video_export {

struct EncoderProbeFrames {
    int width = 1;
    int height = 1;
    int fps = 1;
    int frames = 6;
    QString durationText; // seconds with three decimals, at least 0.1
};

// Sizes and rate raised to at least 1; fps / 5 frames clamped to 6..12.
EncoderProbeFrames encoderProbeFrames(int width, int height, int fps);

// ffmpeg's arguments for the probe of the candidate, ending "-f" "null" "-".
QStringList encoderProbeArguments(const EncoderSelection& candidate, const EncoderProbeFrames& frames);

// True when the test encode exited normally with code 0. `detail` gets
// "probe=WxH frames=N" and, on failure, the reason. Blocks at most 3 + 6 + 1 s;
// a hung ffmpeg is killed.
bool probeEncoderRuntime(
    const QString& ffmpegPath, const EncoderSelection& candidate, int width, int height, int fps, QString* detail);

} // namespace vorlane::video_export
