/*
 * Turns the rate settings of an export into video bit rates and a predicted file size.
 * planExportRate clamps the settings, works out what audio and container take, and then either
 * divides a size limit over the duration, uses the given bit rate, or derives one from the picture
 * size and encoder. The estimate and the size budget use the same overhead figures, so a change to
 * one must be made in the other. failSizeBudget builds the failed result for a limit that is too
 * small.
 */
#include "export/video_export/ExportRatePlan.h"

#include "export/video_export/ExportLog.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/probe/EncoderProbeCache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vorlane::video_export {
namespace {

constexpr std::int64_t kContainerReserveBytes = 65536;
constexpr double kMinimumSeconds = 0.001;

// std::llround rounds halves away from zero, as every figure of the plan does.
std::int64_t roundHalfAway(double value)
{
    return static_cast<std::int64_t>(std::llround(value));
}

// Bits per pixel and frame for the quality mode, by quality level.
std::array<double, 3> bitsPerPixel(const QString& encoder)
{
    // The match is case-sensitive; preferredEncoderName returns lower case. A name ending in
    // "_amf" does not end in "_mf", so the order of the two tests is free.
    if (encoder.endsWith(QLatin1String("_amf")))
        return { 0.114, 0.077, 0.052 };
    if (encoder.endsWith(QLatin1String("_mf")))
        return { 0.185, 0.125, 0.07 };
    return { 0.066, 0.04, 0.0275 };
}

double qualityFactor(const QString& encoder, int quality)
{
    const std::array<double, 3> table = bitsPerPixel(encoder);
    // A level outside the table takes the "small" column.
    return quality >= 0 && quality <= 1 ? table[static_cast<std::size_t>(quality)] : table[2];
}

} // namespace

ExportRateSettings clampRateControlLimits(ExportRateSettings settings)
{
    // Out-of-range values are pulled to the nearest bound rather than refused: a limit of 2 MB
    // becomes 5.
    settings.sizeLimitMb = std::clamp(settings.sizeLimitMb, 5, 1000);
    settings.videoBitrateKbps = std::clamp(settings.videoBitrateKbps, 100, 100000);
    return settings;
}

ExportRateSettings exportRateSettings(const VideoExportTask& task)
{
    return { task.rateMode, task.qualityLevel, task.sizeLimitMb, task.videoBitrateKbps };
}

ExportRatePlan planExportRate(const ExportRateSettings& rawSettings, const ExportRatePlanInput& input)
{
    const ExportRateSettings settings = clampRateControlLimits(rawSettings);
    const double s = input.seconds > kMinimumSeconds ? input.seconds : kMinimumSeconds; // NaN too
    // A negative size means not yet known and is estimated. One kbit/s is 125 bytes per second, so
    // 128 kbit/s over 10 s gives 160000 bytes.
    const std::int64_t audioBytes
        = input.audioBytes >= 0 ? input.audioBytes : roundHalfAway(double(input.audioKbps) * 125.0 * s);
    const std::int64_t packets = static_cast<std::int64_t>(std::ceil(s * 48000.0 / 1024.0));
    // Twelve bytes for each audio packet and video frame: 10 s gives 469 packets, and with 300
    // frames 12 x 769 = 9228 bytes.
    const std::int64_t overhead = 12 * (packets + std::max(input.frames, 0));

    ExportRatePlan plan;
    plan.rateMode = settings.rateMode;
    plan.quality = settings.qualityLevel;
    plan.audioKbps = input.audioKbps;
    const auto estimate = [&](std::int64_t videoKbps) {
        return roundHalfAway(double(videoKbps) * 125.0 * s) + audioBytes + overhead + kContainerReserveBytes;
    };

    if (settings.rateMode == 1) {
        plan.control = RateControl::Capped;
        plan.sizeLimitBytes = std::int64_t(settings.sizeLimitMb) * 1000000;
        const std::int64_t budget = plan.sizeLimitBytes - overhead - audioBytes - kContainerReserveBytes;
        // Dividing by one second more than the duration and rounding down leaves a margin below
        // the limit. For 5 MB, 10 s and 128 kbit/s audio the budget is 5000000 - 9228 - 160000 -
        // 65536 = 4765236 bytes, which gives 3465 kbit/s and an estimate of 4566014 bytes. A
        // budget used up by the audio gives 0, not a negative rate.
        const std::int64_t video
            = budget <= 0 ? 0 : static_cast<std::int64_t>(std::floor(double(budget) * 8.0 / 1000.0 / (s + 1.0)));
        plan.videoKbps = plan.maxRateKbps = plan.bufSizeKbps = video;
        // An unusable plan still carries its low video rate, so test this flag before using the
        // figures.
        plan.usable = video >= 64;
        if (plan.usable)
            plan.estimatedBytes = estimate(video);
        return plan;
    }

    std::int64_t video = 0;
    // Any mode other than 1 and 2 is planned as quality mode.
    if (settings.rateMode == 2) {
        plan.control = RateControl::Abr;
        video = settings.videoBitrateKbps;
    } else {
        plan.control = RateControl::Cq;
        // Doubles avoid integer overflow, and the floor of 1 keeps unset dimensions from giving a
        // zero product. 1920x1080 at 30 fps with factor 0.04 gives 2488 kbit/s, then a maximum of
        // 3732 and a buffer of 4976.
        const double pixelsPerSecond
            = double(std::max(input.width, 1)) * double(std::max(input.height, 1)) * double(std::max(input.fps, 1));
        video = std::max<std::int64_t>(
            1, roundHalfAway(pixelsPerSecond * qualityFactor(input.plannedEncoder, settings.qualityLevel) / 1000.0));
    }
    plan.usable = true;
    plan.videoKbps = video;
    plan.maxRateKbps = roundHalfAway(double(video) * 1.5);
    plan.bufSizeKbps = 2 * video;
    plan.estimatedBytes = estimate(video);
    return plan;
}

int snapAudioBitrateKbps(int kbps)
{
    constexpr std::array<int, 5> kCandidates = { 128, 160, 192, 256, 320 };
    int best = kCandidates[0];
    // Widened to 64 bits so that the subtraction cannot overflow for an extreme input.
    std::int64_t bestDistance = std::llabs(std::int64_t(kbps) - best);
    for (int candidate : kCandidates) {
        const std::int64_t distance = std::llabs(std::int64_t(kbps) - candidate);
        // Strictly less, so the earlier and lower candidate keeps a tie: 144 is 16 away from both
        // 128 and 160 and gives 128.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QString preferredEncoderName()
{
    const std::shared_ptr<EncoderProbeCache> cache = encoderProbeCache();
    // A missing cache and a blank name both lead to the software encoder below.
    const QString name = cache ? cache->preferredHardwareEncoder().trimmed().toLower() : QString();
    return name.isEmpty() ? QStringLiteral("libx264") : name;
}

VideoExportResult failSizeBudget(
    const VideoExportResult& result, const VideoExportTask& task, const ExportRatePlanInput& input)
{
    // Works on a copy: only the error and details change, and the caller's result stays as it was.
    VideoExportResult failed = result;
    failed.error = QStringLiteral("The size limit cannot hold the audio of this export.");
    failed.details = appendLogPathsToError(QStringLiteral("sizeLimitMb=%1 seconds=%2 audioKbps=%3")
                                               .arg(task.sizeLimitMb)
                                               .arg(input.seconds, 0, 'f', 3)
                                               .arg(input.audioKbps));
    logExportEvent(QStringLiteral("fail_size_budget"), failed.details);
    return failed;
}

QDebug operator<<(QDebug debug, const ExportRatePlan& plan)
{
    // Restores the stream's spacing afterwards, so nospace does not affect what the caller prints
    // next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "ExportRatePlan(usable " << plan.usable << ", mode " << plan.rateMode << ", quality "
                    << plan.quality << ", control " << rateControlToken(plan.control) << ", video " << plan.videoKbps
                    << ", max " << plan.maxRateKbps << ", buf " << plan.bufSizeKbps << ", audio " << plan.audioKbps
                    << ", limit " << plan.sizeLimitBytes << ", estimate " << plan.estimatedBytes << ')';
    return debug;
}

} // namespace vorlane::video_export
