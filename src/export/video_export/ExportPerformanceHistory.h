#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstdint>

namespace vorlane::video_export {

struct VideoExportSnapshot;

// What an export's wall time depends on.
struct ExportPerformanceProfile {
    int width = 0;
    int height = 0;
    int fps = 0;
    double duration = 0.0; // seconds
    int rateMode = 0;
    int qualityLevel = 1;
    int outputMode = 0;

    friend bool operator==(const ExportPerformanceProfile&, const ExportPerformanceProfile&) = default;
};

// One finished export: its profile, its wall time and when it was recorded.
struct ExportPerformanceSample {
    ExportPerformanceProfile profile;
    std::int64_t elapsedMs = 0;
    QString createdAtUtc;

    friend bool operator==(const ExportPerformanceSample&, const ExportPerformanceSample&) = default;
};

inline constexpr int kMaxPerformanceSamples = 64;

ExportPerformanceProfile exportPerformanceProfile(const VideoExportSnapshot& snapshot);

// 64..16384 pixels each way, 1..480 fps, a finite 0.1..86400 s.
bool isValidPerformanceProfile(const ExportPerformanceProfile& profile);

// The given path when not blank, else "export-performance-history.json" in the
// application's local data folder.
QString exportPerformanceHistoryPath(const QString& path);

// The valid samples of the file, oldest first, at most 64; an absent, corrupt or
// foreign file reads as none.
QList<ExportPerformanceSample> readExportPerformanceHistory(const QString& path);

// Appends one sample (dropping the oldest beyond 64) and rewrites the file
// atomically. False, with the file as it was, for an invalid profile, a wall time
// outside 100 ms..7 days, or a failed write.
bool writeExportPerformanceHistory(
    const ExportPerformanceProfile& profile, std::int64_t elapsedMs, const QString& path);

QJsonObject performanceSampleToJson(const ExportPerformanceSample& sample);

// The weighted median of the eight nearest matching samples, scaled by the work
// (pixels x fps x seconds); -1 without a valid profile or a matching sample.
std::int64_t estimateExportDurationMs(const ExportPerformanceProfile& profile, const QString& path);

} // namespace vorlane::video_export
