#pragma once

#include "export/video_export/encode/EncoderArguments.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include <QString>

#include <cstdint>

// The machine's memory when an export starts, and the ffmpeg thread counts
// that follow from the chosen encoder.
namespace vorlane::video_export {

struct MemorySnapshot {
    bool valid = false;
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

MemorySnapshot takeMemorySnapshot();
// "memory_snapshot totalMiB=%1 availMiB=%2" in whole MiB, or "memory_snapshot unavailable".
QString describeMemorySnapshot(const MemorySnapshot& snapshot);

struct ExportThreadPlan {
    int ideal = 1;
    int encoderThreads = 1; // "-threads", software encoders only
    int filterThreads = 1; // "-filter_threads" and "-filter_complex_threads"

    friend bool operator==(const ExportThreadPlan&, const ExportThreadPlan&) = default;
};

// From the ideal thread count (at least 1) and the two overrides (ignored when
// not above 0), clamped by the kind of encoder.
ExportThreadPlan planExportThreads(
    int idealThreads, const EncoderSelection& selection, const ExportEnvironmentOverrides& overrides);

// The "thread_plan" detail.
QString describeThreadPlan(
    const ExportThreadPlan& plan, const EncoderSelection& selection, const MemorySnapshot& memory);

} // namespace vorlane::video_export
