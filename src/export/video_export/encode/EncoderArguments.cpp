/*
 * Turns an ffmpeg encoder name, a rate control and a rate plan into the codec options of one
 * encode. buildEncoderCandidate ties the parts together: it classifies the name into a family,
 * asks one of three rate functions for that family's arguments and puts the family's presets in
 * front. An unknown name, or constant quality for a family without a table row, ends in nullopt
 * rather than a partial selection. Nothing here runs ffmpeg, so a candidate is only a proposal. A
 * new family needs its case in the argument switches and, for constant quality, a row in the
 * table.
 */
#include "export/video_export/encode/EncoderArguments.h"

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

struct QualityRow {
    EncoderFamilyKind kind;
    // The scale depends on the family's option: for amf, mf and videotoolbox a larger number means
    // better quality, for the others a smaller one, so values cannot be copied between rows.
    std::array<int, 3> values; // high, standard, small
};

// The constant-quality value of each family by level; libopenh264 has none.
constexpr QualityRow kQuality[] = {
    { EncoderFamilyKind::libx264, { 21, 26, 30 } },
    { EncoderFamilyKind::nvenc, { 21, 26, 30 } },
    { EncoderFamilyKind::qsv, { 21, 26, 30 } },
    { EncoderFamilyKind::amf, { 50, 38, 28 } },
    { EncoderFamilyKind::mf, { 90, 75, 55 } },
    { EncoderFamilyKind::videotoolbox, { 75, 60, 45 } },
    { EncoderFamilyKind::vaapi, { 21, 26, 30 } },
    { EncoderFamilyKind::mpeg4, { 2, 4, 7 } },
};

// The last element is the option that takes the quality number, so the caller must append that
// number directly after this list.
QStringList qualityPrefix(EncoderFamilyKind kind)
{
    switch (kind) {
    case EncoderFamilyKind::libx264:
        return { u"-crf"_s };
    case EncoderFamilyKind::nvenc:
        return { u"-rc"_s, u"vbr"_s, u"-cq"_s };
    case EncoderFamilyKind::qsv:
        return { u"-global_quality"_s };
    case EncoderFamilyKind::amf:
        return { u"-rc"_s, u"qvbr"_s, u"-qvbr_quality_level"_s };
    case EncoderFamilyKind::mf:
        return { u"-rate_control"_s, u"quality"_s, u"-quality"_s };
    case EncoderFamilyKind::videotoolbox:
    case EncoderFamilyKind::mpeg4:
        return { u"-q:v"_s };
    case EncoderFamilyKind::vaapi:
        return { u"-rc_mode"_s, u"ICQ"_s, u"-global_quality"_s };
    case EncoderFamilyKind::libopenh264:
        break;
    }
    return {};
}

// Serves both average and capped bitrate. The flag changes only the mode word for nvenc, amf, mf
// and vaapi (and amf's HRD option); for the other families both calls give the same arguments, and
// only the numbers in the plan can tell them apart.
std::optional<QStringList> bitrateArguments(EncoderFamilyKind kind, const ExportRatePlan& plan, bool capped)
{
    const QStringList buffer = vbvArguments(plan.videoKbps, plan.maxRateKbps, plan.bufSizeKbps);
    switch (kind) {
    case EncoderFamilyKind::libx264:
    case EncoderFamilyKind::qsv:
    case EncoderFamilyKind::mpeg4:
        return buffer;
    case EncoderFamilyKind::nvenc:
        return QStringList { u"-rc"_s, capped ? u"cbr"_s : u"vbr"_s } + buffer;
    case EncoderFamilyKind::amf:
        if (capped)
            return QStringList { u"-rc"_s, u"cbr"_s, u"-enforce_hrd"_s, u"1"_s } + buffer;
        return QStringList { u"-rc"_s, u"vbr_peak"_s } + buffer;
    // Of the plan's three numbers only the average rate is passed on here; the peak and the buffer
    // size are not used.
    case EncoderFamilyKind::mf:
        return QStringList { u"-rate_control"_s, capped ? u"cbr"_s : u"pc_vbr"_s, u"-b:v"_s,
            kbpsArgument(plan.videoKbps) };
    case EncoderFamilyKind::videotoolbox:
        return QStringList { u"-b:v"_s, kbpsArgument(plan.videoKbps), u"-maxrate"_s, kbpsArgument(plan.maxRateKbps) };
    case EncoderFamilyKind::vaapi:
        return QStringList { u"-rc_mode"_s, capped ? u"CBR"_s : u"VBR"_s } + buffer;
    case EncoderFamilyKind::libopenh264:
        return QStringList { u"-b:v"_s, kbpsArgument(plan.videoKbps) };
    }
    // Every enumerator returns above, so this is reached only by a value outside the enum.
    return std::nullopt;
}

} // namespace

std::optional<EncoderFamily> classifyEncoderFamily(const QString& name)
{
    if (name == u"libx264"_s)
        return EncoderFamily { EncoderFamilyKind::libx264, false, false };
    if (name == u"libopenh264"_s)
        return EncoderFamily { EncoderFamilyKind::libopenh264, false, false };
    if (name == u"mpeg4"_s)
        return EncoderFamily { EncoderFamilyKind::mpeg4, false, false };
    // The two prefixes have the same length and shape, so one suffix table serves both codecs and
    // this flag alone tells them apart.
    const bool hevc = name.startsWith(u"hevc_"_s);
    if (!hevc && !name.startsWith(u"h264_"_s))
        return std::nullopt;
    static const std::pair<QString, EncoderFamilyKind> suffixes[] = {
        { u"nvenc"_s, EncoderFamilyKind::nvenc },
        { u"qsv"_s, EncoderFamilyKind::qsv },
        { u"amf"_s, EncoderFamilyKind::amf },
        { u"mf"_s, EncoderFamilyKind::mf },
        { u"videotoolbox"_s, EncoderFamilyKind::videotoolbox },
        { u"vaapi"_s, EncoderFamilyKind::vaapi },
    };
    // Takes everything after the first underscore: "hevc_qsv" gives "qsv", while "h264_qsv_x"
    // gives "qsv_x" and matches no row.
    const QString suffix = name.section(u'_', 1);
    for (const auto& [text, kind] : suffixes) {
        if (suffix == text)
            return EncoderFamily { kind, true, hevc };
    }
    return std::nullopt;
}

std::optional<EncoderSelection> buildEncoderCandidate(
    const QString& name, RateControl control, const ExportRatePlan& plan)
{
    const std::optional<EncoderFamily> family = classifyEncoderFamily(name);
    if (!family)
        return std::nullopt;
    // Stays empty when the family cannot do the control asked for, as with libopenh264 and Cq, and
    // the candidate is then refused below.
    std::optional<QStringList> rate;
    switch (control) {
    case RateControl::Cq:
        rate = qualityRateArguments(family->kind, plan.quality);
        break;
    case RateControl::Abr:
        rate = abrRateArguments(family->kind, plan);
        break;
    case RateControl::Capped:
        rate = cappedRateArguments(family->kind, plan);
        break;
    }
    if (!rate)
        return std::nullopt;
    EncoderSelection candidate;
    candidate.codec = name;
    candidate.hardware = family->hardware;
    candidate.usesVaapi = family->kind == EncoderFamilyKind::vaapi;
    switch (family->kind) {
    case EncoderFamilyKind::qsv:
    case EncoderFamilyKind::amf:
    case EncoderFamilyKind::mf:
        candidate.pixelFormat = u"nv12"_s;
        break;
    // The format stays empty because VAAPI encodes frames already uploaded to the device; a
    // "-pix_fmt" here would ask for system-memory frames.
    case EncoderFamilyKind::vaapi:
        break;
    default:
        candidate.pixelFormat = u"yuv420p"_s;
        break;
    }
    candidate.rateControl = control;
    candidate.arguments = encoderPresetArguments(*family) + *rate;
    return candidate;
}

QStringList encoderPresetArguments(const EncoderFamily& family)
{
    QStringList arguments;
    switch (family.kind) {
    case EncoderFamilyKind::libx264:
        arguments = { u"-preset"_s, u"fast"_s, u"-tune"_s, u"animation"_s };
        break;
    case EncoderFamilyKind::nvenc:
        arguments = { u"-preset"_s, u"p5"_s, u"-tune"_s, u"hq"_s };
        break;
    case EncoderFamilyKind::qsv:
        arguments = { u"-preset"_s, u"medium"_s };
        break;
    case EncoderFamilyKind::amf:
        arguments = { u"-quality"_s, u"balanced"_s };
        break;
    case EncoderFamilyKind::mf:
        arguments = { u"-hw_encoding"_s, u"1"_s, u"-scenario"_s, u"archive"_s };
        break;
    case EncoderFamilyKind::videotoolbox:
        arguments = { u"-allow_sw"_s, u"0"_s };
        break;
    case EncoderFamilyKind::vaapi:
    case EncoderFamilyKind::libopenh264:
    case EncoderFamilyKind::mpeg4:
        break;
    }
    // Switches B-frames off for libx264 and for hardware H.264. Thus h264_nvenc gets "-preset p5
    // -tune hq -bf 0", while hevc_nvenc gets "-preset p5 -tune hq -tag:v hvc1".
    if (family.kind == EncoderFamilyKind::libx264 || (family.hardware && !family.hevc))
        arguments << u"-bf"_s << u"0"_s;
    // Apple's players expect HEVC in MP4 to carry the hvc1 tag, and ffmpeg would otherwise write
    // hev1.
    if (family.hevc)
        arguments << u"-tag:v"_s << u"hvc1"_s;
    return arguments;
}

std::optional<QStringList> qualityRateArguments(EncoderFamilyKind kind, int quality)
{
    // Folds any other level, negative ones too, into the last column, which keeps the array index
    // in range: level 7 for amf reads column 2 and gives 28.
    const int column = quality == 0 || quality == 1 ? quality : 2;
    for (const QualityRow& row : kQuality) {
        if (row.kind != kind)
            continue;
        QStringList arguments = qualityPrefix(kind);
        arguments << QString::number(row.values[size_t(column)]);
        // With a target bitrate of zero, nvenc's VBR mode is steered by the "-cq" value alone;
        // otherwise ffmpeg's default bitrate would hold the quality down.
        if (kind == EncoderFamilyKind::nvenc)
            arguments << u"-b:v"_s << u"0"_s;
        return arguments;
    }
    return std::nullopt;
}

std::optional<QStringList> abrRateArguments(EncoderFamilyKind kind, const ExportRatePlan& plan)
{
    return bitrateArguments(kind, plan, false);
}

std::optional<QStringList> cappedRateArguments(EncoderFamilyKind kind, const ExportRatePlan& plan)
{
    return bitrateArguments(kind, plan, true);
}

QStringList vbvArguments(std::int64_t videoKbps, std::int64_t maxRateKbps, std::int64_t bufSizeKbps)
{
    return { u"-b:v"_s, kbpsArgument(videoKbps), u"-maxrate"_s, kbpsArgument(maxRateKbps), u"-bufsize"_s,
        kbpsArgument(bufSizeKbps) };
}

QString kbpsArgument(std::int64_t kbps)
{
    return QString::number(kbps) + u'k';
}

} // namespace vorlane::video_export
