#pragma once

namespace vorlane::video_export {

// The largest frame rate and frame side an export takes: beyond them the
// encoders refuse the stream or the offscreen renderer cannot allocate its
// frames, and a frame rate in the thousands multiplies the frames to render.
inline constexpr int kMaxExportFps = 240;
inline constexpr int kMaxExportSide = 7680;
// The longest export and the latest start, in seconds: the export's WAV mix
// (48 kHz stereo, 16 bit) holds at most about 3 h 6 min behind its 32-bit sizes.
inline constexpr int kMaxExportSeconds = 3 * 60 * 60;

// A frame rate of 1 to kMaxExportFps.
constexpr bool isExportFpsInRange(int fps)
{
    return fps >= 1 && fps <= kMaxExportFps;
}

// A start or length of 0 to kMaxExportSeconds.
constexpr bool isExportSecondsInRange(double seconds)
{
    return seconds >= 0.0 && seconds <= double(kMaxExportSeconds);
}

// Each side 1 to kMaxExportSide.
constexpr bool isExportSizeInRange(int width, int height)
{
    return width >= 1 && height >= 1 && width <= kMaxExportSide && height <= kMaxExportSide;
}

// Both sides even: the encoders' 4:2:0 video takes no odd side, and refuse it
// only once frames are already being rendered.
constexpr bool isExportSizeEven(int width, int height)
{
    return width % 2 == 0 && height % 2 == 0;
}

} // namespace vorlane::video_export
