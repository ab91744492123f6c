/*
 * Keeps a JSON file of past export times and predicts how long a new export will take. Recording
 * reads the file, appends one sample, trims the list and replaces the whole file; estimating reads
 * the same file and takes a weighted median over comparable samples. Both go through
 * readExportPerformanceHistory, so an entry it rejects is ignored by the estimate and gone after
 * the next successful write. Nothing is cached in memory: the file is the only state the calls
 * share.
 */
#include "export/video_export/ExportPerformanceHistory.h"

#include "export/video_export/ExportOptionTokens.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "platform/AtomicFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// A file with a different schema string reads as empty and is replaced by the next write, so
// changing this text discards the recorded history.
constexpr QLatin1StringView kSchema { "vorlane_export_performance_v2" };
constexpr std::int64_t kMinElapsedMs = 100;
constexpr std::int64_t kMaxElapsedMs = 604800000; // seven days
constexpr int kNearestSamples = 8;

bool validElapsed(std::int64_t ms)
{
    return ms >= kMinElapsedMs && ms <= kMaxElapsedMs;
}

// Each factor becomes a double before multiplying, because a valid profile can exceed int: 16384 x
// 16384 x 480 is about 1.3e11.
double work(const ExportPerformanceProfile& p)
{
    return double(p.width) * double(p.height) * double(p.fps) * p.duration;
}

// A missing, non-numeric or fractional value gives 0, which isValidPerformanceProfile then rejects
// for width, height and fps.
int jsonInt(const QJsonObject& object, QLatin1StringView key)
{
    return object.value(key).toInt(0);
}

} // namespace

ExportPerformanceProfile exportPerformanceProfile(const VideoExportSnapshot& s)
{
    // Filled by position, so the order must follow the fields of ExportPerformanceProfile; swapped
    // ints would still compile.
    return { s.outputWidth, s.outputHeight, s.fps, s.durationSeconds, s.rateMode, s.qualityLevel, s.outputMode };
}

bool isValidPerformanceProfile(const ExportPerformanceProfile& p)
{
    // The lower bounds above zero also keep the divisions and logarithms in
    // estimateExportDurationMs defined.
    return p.width >= 64 && p.width <= 16384 && p.height >= 64 && p.height <= 16384 && p.fps >= 1 && p.fps <= 480
        && std::isfinite(p.duration) && p.duration >= 0.1 && p.duration <= 86400.0;
}

QString exportPerformanceHistoryPath(const QString& path)
{
    // Trimming serves only the blank test; a path with surrounding spaces is returned as given.
    if (!path.trimmed().isEmpty())
        return path;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("export-performance-history.json"));
}

QList<ExportPerformanceSample> readExportPerformanceHistory(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject root = document.object();
    if (root.value("schema"_L1).toString() != kSchema)
        return {};
    QList<ExportPerformanceSample> samples;
    const QJsonArray array = root.value("samples"_L1).toArray();
    for (const QJsonValue& value : array) {
        const QJsonObject o = value.toObject();
        ExportPerformanceSample sample;
        sample.profile.width = jsonInt(o, "width"_L1);
        sample.profile.height = jsonInt(o, "height"_L1);
        sample.profile.fps = jsonInt(o, "fps"_L1);
        sample.profile.duration = o.value("duration_seconds"_L1).toDouble(0.0);
        sample.profile.rateMode = rateModeFromToken(o.value("rate_mode"_L1).toString(), 0);
        sample.profile.qualityLevel = qualityLevelFromToken(o.value("quality_level"_L1).toString(), 1);
        sample.profile.outputMode = outputModeFromToken(o.value("output_mode"_L1).toString(), OutputMp4);
        sample.elapsedMs = o.value("elapsed_ms"_L1).toInteger(0);
        sample.createdAtUtc = o.value("created_at_utc"_L1).toString();
        // Bad entries are dropped one by one and the rest survive. An element that is no object
        // reads as an empty one, so its width of 0 fails here.
        if (isValidPerformanceProfile(sample.profile) && validElapsed(sample.elapsedMs))
            samples.append(std::move(sample));
    }
    // New samples are appended at the end, so the oldest are at the front: of 70 samples the first
    // 6 go.
    if (samples.size() > kMaxPerformanceSamples)
        samples.remove(0, samples.size() - kMaxPerformanceSamples);
    return samples;
}

QJsonObject performanceSampleToJson(const ExportPerformanceSample& sample)
{
    const ExportPerformanceProfile& p = sample.profile;
    QJsonObject o;
    o.insert("created_at_utc"_L1, sample.createdAtUtc);
    o.insert("width"_L1, p.width);
    o.insert("height"_L1, p.height);
    o.insert("fps"_L1, p.fps);
    o.insert("duration_seconds"_L1, p.duration);
    o.insert("rate_mode"_L1, rateModeToken(p.rateMode));
    o.insert("quality_level"_L1, qualityLevelToken(p.qualityLevel));
    o.insert("output_mode"_L1, outputModeToken(p.outputMode));
    o.insert("elapsed_ms"_L1, qint64(sample.elapsedMs));
    return o;
}

bool writeExportPerformanceHistory(const ExportPerformanceProfile& profile, std::int64_t elapsedMs, const QString& path)
{
    // Checked before the file is touched, so a rejected sample leaves it unchanged.
    if (!isValidPerformanceProfile(profile) || !validElapsed(elapsedMs))
        return false;
    const QString file = exportPerformanceHistoryPath(path);
    // An unreadable or foreign file gives an empty list here, so the history starts again with
    // this one sample.
    QList<ExportPerformanceSample> samples = readExportPerformanceHistory(file);
    samples.append({ profile, elapsedMs, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) });
    if (samples.size() > kMaxPerformanceSamples)
        samples.remove(0, samples.size() - kMaxPerformanceSamples);

    QJsonArray array;
    for (const ExportPerformanceSample& sample : std::as_const(samples))
        array.append(performanceSampleToJson(sample));
    QJsonObject root;
    root.insert("schema"_L1, kSchema);
    root.insert("samples"_L1, array);

    // The data folder may not exist yet on a first run.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    return platform::writeFileAtomically(file, QJsonDocument(root).toJson(QJsonDocument::Indented)).ok;
}

std::int64_t estimateExportDurationMs(const ExportPerformanceProfile& profile, const QString& path)
{
    if (!isValidPerformanceProfile(profile))
        return -1;
    const QList<ExportPerformanceSample> samples = readExportPerformanceHistory(exportPerformanceHistoryPath(path));
    const double target = work(profile);
    const double pixels = double(profile.width) * double(profile.height);
    QList<std::pair<double, double>> pairs; // (distance, scaled time)
    for (const ExportPerformanceSample& sample : samples) {
        const ExportPerformanceProfile& p = sample.profile;
        // These settings have no scale to interpolate along, so only exact matches count; size,
        // frame rate and duration may differ and are corrected for below.
        if (p.outputMode != profile.outputMode || p.rateMode != profile.rateMode
            || p.qualityLevel != profile.qualityLevel)
            continue;
        const double sampleWork = work(p);
        if (!(sampleWork > 0.0))
            continue;
        // Log ratios make twice and half as much equally far. Pixels weigh most: 3840x2160 against
        // 1920x1080 is a ratio of 4 and adds 1.5 x 1.386 = 2.08, while a doubled duration adds
        // only 0.17.
        const double distance = 1.5 * std::abs(std::log(pixels / (double(p.width) * double(p.height))))
            + 0.5 * std::abs(std::log(double(profile.fps) / double(p.fps)))
            + 0.25 * std::abs(std::log(profile.duration / p.duration));
        // Time is taken as proportional to work: a 60 s sample that took 30000 ms predicts 60000
        // ms for 120 s at the same size and frame rate.
        pairs.append({ distance, double(sample.elapsedMs) * target / sampleWork });
    }
    if (pairs.isEmpty())
        return -1;
    // Sorted by distance first, so that the cut below keeps the nearest samples.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (pairs.size() > kNearestSamples)
        pairs.resize(kNearestSamples);
    // The median walk needs the kept samples in order of time, not of distance.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    double total = 0.0;
    for (const auto& pair : std::as_const(pairs))
        total += 1.0 / (1.0 + pair.first);
    double running = 0.0;
    double estimate = pairs.last().second;
    for (const auto& pair : std::as_const(pairs)) {
        running += 1.0 / (1.0 + pair.first);
        // Stops where the running weight reaches half the total. Times 10000, 20000 and 40000 with
        // weights 0.5, 1 and 0.5 total 2; the sum is 0.5, then 1.5, so the answer is 20000. One
        // extreme sample therefore shifts the result less than it would shift a mean.
        if (2.0 * running >= total) {
            estimate = pair.second;
            break;
        }
    }
    return std::llround(estimate);
}

} // namespace vorlane::video_export
