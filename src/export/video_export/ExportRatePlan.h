#pragma once

#include "export/video_export/ExportOptionTokens.h"

#include <QDebug>
#include <QString>

#include <cstdint>

namespace vorlane::video_export {

struct VideoExportResult;
struct VideoExportTask;

// The four rate settings a task and a snapshot carry.
struct ExportRateSettings {
    int rateMode = 0; // 0 quality, 1 file_size, 2 bitrate
    int qualityLevel = 1; // 0 high, 1 standard, 2 small
    int sizeLimitMb = 100;
    int videoBitrateKbps = 8000;

    friend bool operator==(const ExportRateSettings&, const ExportRateSettings&) = default;
};

struct ExportRatePlanInput {
    int width = 0;
    int height = 0;
    int fps = 0;
    int frames = 0;
    double seconds = 0.0;
    int audioKbps = 0;
    std::int64_t audioBytes = -1; // -1 before the audio is encoded
    QString plannedEncoder;
};

struct ExportRatePlan {
    bool usable = false; // false only when a size limit leaves under 64 kbit/s for video
    int rateMode = 0;
    int quality = 0;
    RateControl control = RateControl::Cq;
    std::int64_t videoKbps = 0;
    std::int64_t maxRateKbps = 0;
    std::int64_t bufSizeKbps = 0;
    int audioKbps = 0;
    std::int64_t sizeLimitBytes = 0; // file-size mode only
    std::int64_t estimatedBytes = 0; // 0 when not usable

    friend bool operator==(const ExportRatePlan&, const ExportRatePlan&) = default;
};

// The size limit to 5..1000 MB and the video bit rate to 100..100000 kbit/s;
// the mode and the level pass unchanged.
ExportRateSettings clampRateControlLimits(ExportRateSettings settings);

ExportRateSettings exportRateSettings(const VideoExportTask& task);

// Bit rates and the predicted output size for the settings (clamped first).
ExportRatePlan planExportRate(const ExportRateSettings& settings, const ExportRatePlanInput& input);

// The nearest of 128, 160, 192, 256, 320; a tie goes to the lower value.
int snapAudioBitrateKbps(int kbps);

// The encoder a plan is made for before the real one is chosen: the remembered
// hardware encoder, trimmed and lower-cased, else "libx264".
QString preferredEncoderName();

// The run fails with "The size limit cannot hold the audio of this export.";
// logs "fail_size_budget". Returns the filled copy of the result.
VideoExportResult failSizeBudget(
    const VideoExportResult& result, const VideoExportTask& task, const ExportRatePlanInput& input);

QDebug operator<<(QDebug debug, const ExportRatePlan& plan);

} // namespace vorlane::video_export
