#pragma once

#include <QString>

namespace qav {

// The demuxers the stage video player reads a chart video with: the mov/mp4 family.
inline constexpr const char kChartVideoFormats[] = "mov,mp4,m4a,3gp,3g2,mj2";

// True for a regular file that the stage video player takes as a video: FFmpeg,
// held to the player's demuxers and to the file itself (no nested opens), reads
// its container and finds a video stream. The file is opened without blocking
// and read only once it proved to be regular, so a FIFO or a device never is.
// False when FFmpeg is not available. Any thread.
bool isChartVideoFile(const QString& path);

} // namespace qav
