#pragma once

#include "export/video_export/ExportRatePlan.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What follows "-c:v" for each ffmpeg video encoder the export may use: its
// family, the pixel format of the frames it takes, its presets and its rate
// arguments. Pure.
namespace vorlane::video_export {

enum class EncoderFamilyKind : std::int32_t {
    libx264 = 0,
    nvenc = 1,
    qsv = 2,
    amf = 3,
    mf = 4,
    videotoolbox = 5,
    vaapi = 6,
    libopenh264 = 7,
    mpeg4 = 8,
};

struct EncoderFamily {
    EncoderFamilyKind kind = EncoderFamilyKind::libx264;
    bool hardware = false;
    bool hevc = false;

    friend bool operator==(const EncoderFamily&, const EncoderFamily&) = default;
};

// The encoder chosen for an export; an empty codec means none.
struct EncoderSelection {
    QString codec; // lower case, as passed to "-c:v"
    bool hardware = false;
    bool usesVaapi = false;
    QString vaapiDevice; // the DRM render node; empty when none
    QString pixelFormat; // "-pix_fmt"; empty for VAAPI
    RateControl rateControl = RateControl::Cq;
    QStringList arguments; // presets, then rate arguments

    friend bool operator==(const EncoderSelection&, const EncoderSelection&) = default;
};

// Exact, case-sensitive names: libx264, libopenh264, mpeg4, and h264_/hevc_
// followed by nvenc, qsv, amf, mf, videotoolbox or vaapi.
std::optional<EncoderFamily> classifyEncoderFamily(const QString& name);

// None when the name has no family or the family cannot carry the rate control.
std::optional<EncoderSelection> buildEncoderCandidate(
    const QString& name, RateControl control, const ExportRatePlan& plan);

QStringList encoderPresetArguments(const EncoderFamily& family);
// Quality level 0 high, 1 standard, anything else small.
std::optional<QStringList> qualityRateArguments(EncoderFamilyKind kind, int quality);
std::optional<QStringList> abrRateArguments(EncoderFamilyKind kind, const ExportRatePlan& plan);
std::optional<QStringList> cappedRateArguments(EncoderFamilyKind kind, const ExportRatePlan& plan);
// "-b:v" T, "-maxrate" M, "-bufsize" B.
QStringList vbvArguments(std::int64_t videoKbps, std::int64_t maxRateKbps, std::int64_t bufSizeKbps);
// "%1k".
QString kbpsArgument(std::int64_t kbps);

} // namespace vorlane::video_export
