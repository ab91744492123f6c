#pragma once

#include "task/LocalizedText.h"

#include <QSize>
#include <QString>

namespace vorlane::media {

// How long a probe's ffmpeg may run before it is killed.
inline constexpr int kMediaProbeTimeLimitMs = 30000;

// How long a media file lasts, read from ffmpeg's "Duration:" line after it
// decoded the whole file (at most `timeLimitMs`). On failure `error` gets the
// reason and `seconds` is left alone. Either pointer may be null. Any thread;
// blocks (on the GUI thread the event loop keeps turning without user input
// meanwhile).
bool probeMediaDuration(const QString& ffmpegPath, const QString& inputPath, double* seconds, LocalizedText* error,
    int timeLimitMs = kMediaProbeTimeLimitMs);

// The frame size of the first video stream that ffmpeg reports for the file.
bool probeVideoGeometry(const QString& ffmpegPath, const QString& inputPath, QSize* size, LocalizedText* error,
    int timeLimitMs = kMediaProbeTimeLimitMs);

// Seconds of the first "Duration: h:m:s[.f]" in ffmpeg's report; -1 when there
// is none (0 when it reads all zeros).
double parseFfmpegDuration(const QString& report);

// The first "Video: … WxH" of the report (both sides two digits or more, so a
// hexadecimal codec tag such as "avc1 / 0x31637661" is passed over); empty
// when there is none.
QSize parseFfmpegVideoGeometry(const QString& report);

} // namespace vorlane::media
