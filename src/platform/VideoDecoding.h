#pragma once

namespace vorlane::platform {

// Whether the stage video can be decoded by the graphics hardware. This build's
// video player decodes with FFmpeg on the processor only, whatever is chosen.
constexpr bool kHardwareVideoDecodingAvailable = false;

} // namespace vorlane::platform
