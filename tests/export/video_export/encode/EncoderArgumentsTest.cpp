/*
 * Checks, from tables, how an encoder name, a rate control and a rate plan become an ffmpeg
 * argument list, and how a name alone is sorted into a family. The first test builds a candidate
 * per row and compares its whole argument string, so the order of arguments counts as much as
 * their spelling. The second test covers the classification by itself, including names that come
 * close to a known one. No ffmpeg is started here, so the rows hold on a machine without the
 * encoders.
 */
#include "export/video_export/encode/EncoderArguments.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// The plan's own control field is left at its default. The tables pass the rate control to
// buildEncoderCandidate separately, so a candidate's rateControl has to come from that argument
// and not from the plan.
ExportRatePlan ratePlan(int quality, std::int64_t t, std::int64_t m, std::int64_t b)
{
    ExportRatePlan plan;
    plan.quality = quality;
    plan.videoKbps = t;
    plan.maxRateKbps = m;
    plan.bufSizeKbps = b;
    return plan;
}

} // namespace

// The rows fix the argument order: preset and tuning first, then "-bf 0" for H.264 or "-tag:v
// hvc1" for HEVC, then the rate control. libopenh264 and mpeg4 take neither of the middle two.
// Quality level 0 asks for the best picture, but the scales differ: h264_nvenc goes from 21
// upwards for smaller files, while videotoolbox goes down through 75, 60 and 45. Bit-rate rows
// take their numbers straight from the plan, so 8000 becomes "8000k".
TEST(EncoderArguments, CandidatesOfEachFamily)
{
    // An empty pixel format and a null one mean different things. The VAAPI rows use "" for a
    // candidate that exists but names no format, because its frames are converted in a filter.
    // Null means that no candidate may be built at all.
    const struct {
        const char* name;
        RateControl control;
        ExportRatePlan plan;
        const char* pixelFormat; // nullptr: no candidate
        const char* arguments;
    } cases[] = {
        { "libx264", RateControl::Cq, ratePlan(1, 0, 0, 0), "yuv420p", "-preset fast -tune animation -bf 0 -crf 26" },
        { "hevc_nvenc", RateControl::Abr, ratePlan(1, 8000, 12000, 16000), "yuv420p",
            "-preset p5 -tune hq -tag:v hvc1 -rc vbr -b:v 8000k -maxrate 12000k -bufsize 16000k" },
        { "h264_mf", RateControl::Capped, ratePlan(1, 5000, 7500, 10000), "nv12",
            "-hw_encoding 1 -scenario archive -bf 0 -rate_control cbr -b:v 5000k" },
        { "h264_vaapi", RateControl::Cq, ratePlan(0, 0, 0, 0), "", "-bf 0 -rc_mode ICQ -global_quality 21" },
        { "libopenh264", RateControl::Cq, ratePlan(1, 3000, 0, 0), nullptr, "" },
        { "libopenh264", RateControl::Abr, ratePlan(1, 3000, 4500, 6000), "yuv420p", "-b:v 3000k" },
        { "hevc_vaapi", RateControl::Capped, ratePlan(1, 3000, 3000, 3000), "",
            "-tag:v hvc1 -rc_mode CBR -b:v 3000k -maxrate 3000k -bufsize 3000k" },
        { "h264_qsv", RateControl::Cq, ratePlan(2, 0, 0, 0), "nv12", "-preset medium -bf 0 -global_quality 30" },
        // Level 5 takes the small column.
        { "libx264", RateControl::Cq, ratePlan(5, 0, 0, 0), "yuv420p", "-preset fast -tune animation -bf 0 -crf 30" },
        { "h264_nvenc", RateControl::Cq, ratePlan(0, 0, 0, 0), "yuv420p",
            "-preset p5 -tune hq -bf 0 -rc vbr -cq 21 -b:v 0" },
        { "h264_amf", RateControl::Capped, ratePlan(1, 0, 0, 0), "nv12",
            "-quality balanced -bf 0 -rc cbr -enforce_hrd 1 -b:v 0k -maxrate 0k -bufsize 0k" },
        { "hevc_amf", RateControl::Cq, ratePlan(2, 0, 0, 0), "nv12",
            "-quality balanced -tag:v hvc1 -rc qvbr -qvbr_quality_level 28" },
        { "h264_videotoolbox", RateControl::Abr, ratePlan(1, 6000, 9000, 12000), "yuv420p",
            "-allow_sw 0 -bf 0 -b:v 6000k -maxrate 9000k" },
        { "hevc_mf", RateControl::Cq, ratePlan(0, 0, 0, 0), "nv12",
            "-hw_encoding 1 -scenario archive -tag:v hvc1 -rate_control quality -quality 90" },
        { "mpeg4", RateControl::Capped, ratePlan(1, 2000, 3000, 4000), "yuv420p",
            "-b:v 2000k -maxrate 3000k -bufsize 4000k" },
        { "mpeg4", RateControl::Cq, ratePlan(1, 0, 0, 0), "yuv420p", "-q:v 4" },
        { "h264_nvenc", RateControl::Capped, ratePlan(1, 5000, 5000, 5000), "yuv420p",
            "-preset p5 -tune hq -bf 0 -rc cbr -b:v 5000k -maxrate 5000k -bufsize 5000k" },
        { "h264_vaapi", RateControl::Abr, ratePlan(1, 4000, 6000, 8000), "",
            "-bf 0 -rc_mode VBR -b:v 4000k -maxrate 6000k -bufsize 8000k" },
        { "hevc_amf", RateControl::Abr, ratePlan(1, 4000, 6000, 8000), "nv12",
            "-quality balanced -tag:v hvc1 -rc vbr_peak -b:v 4000k -maxrate 6000k -bufsize 8000k" },
        { "libx264", RateControl::Abr, ratePlan(1, 4000, 6000, 8000), "yuv420p",
            "-preset fast -tune animation -bf 0 -b:v 4000k -maxrate 6000k -bufsize 8000k" },
        { "libx264", RateControl::Capped, ratePlan(1, 3000, 3000, 3000), "yuv420p",
            "-preset fast -tune animation -bf 0 -b:v 3000k -maxrate 3000k -bufsize 3000k" },
        { "hevc_qsv", RateControl::Abr, ratePlan(1, 4000, 6000, 8000), "nv12",
            "-preset medium -tag:v hvc1 -b:v 4000k -maxrate 6000k -bufsize 8000k" },
        { "h264_qsv", RateControl::Capped, ratePlan(1, 3000, 3000, 3000), "nv12",
            "-preset medium -bf 0 -b:v 3000k -maxrate 3000k -bufsize 3000k" },
        { "libopenh264", RateControl::Capped, ratePlan(1, 3000, 3000, 3000), "yuv420p", "-b:v 3000k" },
        { "h264_videotoolbox", RateControl::Cq, ratePlan(0, 0, 0, 0), "yuv420p", "-allow_sw 0 -bf 0 -q:v 75" },
        { "hevc_videotoolbox", RateControl::Cq, ratePlan(1, 0, 0, 0), "yuv420p", "-allow_sw 0 -tag:v hvc1 -q:v 60" },
        { "h264_videotoolbox", RateControl::Cq, ratePlan(2, 0, 0, 0), "yuv420p", "-allow_sw 0 -bf 0 -q:v 45" },
        // No family, or a rate control the program does not know.
        { "LIBX264", RateControl::Cq, ratePlan(1, 0, 0, 0), nullptr, "" },
        { "H264_NVENC", RateControl::Cq, ratePlan(1, 0, 0, 0), nullptr, "" },
        { "h264_omx", RateControl::Abr, ratePlan(1, 1, 1, 1), nullptr, "" },
        { "hevc_", RateControl::Abr, ratePlan(1, 1, 1, 1), nullptr, "" },
        { "h264_nvenc_x", RateControl::Abr, ratePlan(1, 1, 1, 1), nullptr, "" },
        { "libx265", RateControl::Cq, ratePlan(1, 0, 0, 0), nullptr, "" },
        { "libx264", RateControl(3), ratePlan(1, 0, 0, 0), nullptr, "" },
    };
    for (const auto& c : cases) {
        // Several names appear with more than one rate control, so the trace needs the control's
        // number as well to tell which row failed.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.control)));
        const std::optional<EncoderSelection> candidate
            = buildEncoderCandidate(QLatin1String(c.name), c.control, c.plan);
        // The refused rows stop here, since there is no candidate to look into. They cover wrong
        // case, unknown suffixes, an empty suffix, and an enum value outside the three known ones.
        if (c.pixelFormat == nullptr) {
            EXPECT_FALSE(candidate.has_value());
            continue;
        }
        // An assertion and not an expectation: the lines below dereference the optional, which
        // must not happen when it is empty.
        ASSERT_TRUE(candidate.has_value());
        EXPECT_EQ(candidate->codec, QLatin1String(c.name));
        EXPECT_EQ(candidate->pixelFormat, QLatin1String(c.pixelFormat));
        // Joining with single spaces keeps the table readable, and it still catches a missing,
        // extra or reordered argument.
        EXPECT_EQ(candidate->arguments.join(u' '), QLatin1String(c.arguments));
        EXPECT_EQ(candidate->rateControl, c.control);
        EXPECT_EQ(candidate->usesVaapi, QLatin1String(c.name).endsWith(u"_vaapi"_s));
        // An underscore marks hardware only among the names that reach this line: libx264,
        // libopenh264 and mpeg4 have none, the h264_ and hevc_ names have one. Refused names such
        // as h264_omx left the loop earlier. A new software encoder with an underscore in its name
        // would need another check.
        EXPECT_EQ(candidate->hardware, QLatin1String(c.name).contains(u'_'));
        // Building a candidate does not look for a render node, not even for VAAPI. The device is
        // filled in by a later step, prepareEncoderCandidate.
        EXPECT_TRUE(candidate->vaapiDevice.isEmpty());
    }
}

// Matching is case-sensitive and covers the whole name. "libx264rgb" shows that a known beginning
// is not enough, "h264_" that a codec prefix needs a known suffix, and "h265_nvenc" that only the
// h264 and hevc spellings count.
TEST(EncoderArguments, FamiliesByExactName)
{
    // After the kind, the first flag is true for the hardware families and the second for HEVC:
    // hevc_qsv has both, h264_nvenc only the first, libx264 neither.
    const struct {
        const char* name;
        std::optional<EncoderFamily> family;
    } cases[] = {
        { "libx264", EncoderFamily { EncoderFamilyKind::libx264, false, false } },
        { "libopenh264", EncoderFamily { EncoderFamilyKind::libopenh264, false, false } },
        { "mpeg4", EncoderFamily { EncoderFamilyKind::mpeg4, false, false } },
        { "h264_nvenc", EncoderFamily { EncoderFamilyKind::nvenc, true, false } },
        { "hevc_qsv", EncoderFamily { EncoderFamilyKind::qsv, true, true } },
        { "hevc_videotoolbox", EncoderFamily { EncoderFamilyKind::videotoolbox, true, true } },
        { "h264_vaapi", EncoderFamily { EncoderFamilyKind::vaapi, true, false } },
        { "Hevc_qsv", std::nullopt },
        { "h264_Vaapi", std::nullopt },
        { "h264_", std::nullopt },
        { "h265_nvenc", std::nullopt },
        { "libx264rgb", std::nullopt },
        { "", std::nullopt },
    };
    // Comparing the optionals directly handles refused names too, as two empty optionals are
    // equal. The name is streamed because this loop sets no trace.
    for (const auto& c : cases)
        EXPECT_EQ(classifyEncoderFamily(QLatin1String(c.name)), c.family) << c.name;
}
