#pragma once

namespace vorlane::video_export {

// The largest frame rate and frame side an export takes: beyond them the
// encoders refuse the stream or the offscreen renderer cannot allocate its
// frames, and a frame rate in the thousands multiplies the frames to render.
inline constexpr int kMaxExportFps = 240;
inline constexpr int kMaxExportSide = 7680;

// A frame rate of 1 to kMaxExportFps.
constexpr bool isExportFpsInRange(int fps)
{
    return fps >= 1 && fps <= kMaxExportFps;
}

// Each side 1 to kMaxExportSide.
constexpr bool isExportSizeInRange(int width, int height)
{
    return width >= 1 && height >= 1 && width <= kMaxExportSide && height <= kMaxExportSide;
}

} // namespace vorlane::video_export
