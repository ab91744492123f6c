/*
 * Checks the choices made before an export starts: bit rates and size estimate, option texts,
 * encoder name, retry decisions and task defaults. planExportRate takes the user's settings
 * together with an ExportRatePlanInput and returns a whole plan, which the tables compare field by
 * field. The preferred encoder comes from a cache held globally, so tests that install one must
 * clear it again. Most tests are tables, so a new rule is usually covered by adding a row.
 */
#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/ExportOptionTokens.h"
#include "export/video_export/ExportRetryPolicy.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/probe/EncoderProbeCache.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

using namespace vorlane::video_export;

namespace {

// Audio is fixed at 192 kbps, and -1 for its bytes means the encoded size is not known yet, so the
// plan works it out from the bit rate. The frame count is passed on its own and is not derived
// from fps and seconds; several rows leave it at 0.
ExportRatePlanInput input(
    int w, int h, int fps, int frames, double seconds, QString encoder = QStringLiteral("libx264"))
{
    ExportRatePlanInput in;
    in.width = w;
    in.height = h;
    in.fps = fps;
    in.frames = frames;
    in.seconds = seconds;
    in.audioKbps = 192;
    in.audioBytes = -1;
    in.plannedEncoder = std::move(encoder);
    return in;
}

// Keeps one name in memory and hands it back exactly as given, spaces and capitals included, so
// any tidying seen in a test was done by preferredEncoderName.
class FixedCache : public EncoderProbeCache {
public:
    explicit FixedCache(QString name)
        : m_name(std::move(name))
    {
    }
    QString preferredHardwareEncoder() override { return m_name; }
    void setPreferredHardwareEncoder(const QString& encoder) override { m_name = encoder; }

private:
    QString m_name;
};

// Takes the holder's lock from its destructor, as a cache that logs through the
// export code might.
class ReentrantCache : public FixedCache {
public:
    using FixedCache::FixedCache;
    // Would block forever if the holder destroyed the old cache while still holding its lock.
    ~ReentrantCache() override { (void)encoderProbeCache(); }
};

// Leaves the holder empty at the end of the scope and does not put an earlier cache back, so these
// must not be nested.
struct ScopedCache {
    explicit ScopedCache(std::shared_ptr<EncoderProbeCache> cache) { setEncoderProbeCache(std::move(cache)); }
    ~ScopedCache() { setEncoderProbeCache(nullptr); }
};

} // namespace

TEST(ExportRatePlanTest, PlansFollowTheRateMode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        ExportRateSettings settings;
        ExportRatePlanInput in;
        ExportRatePlan expected;
    };
    // Settings list the rate mode, the quality level, the size limit in MB and the bit rate in
    // kbps. In quality mode the rate follows from pixels per second: 1080 x 1080 x 60 = 69984000
    // at 0.04 bits each gives 2799 kbps. The next two figures are 1.5 and 2 times that, rounded:
    // 4199 and 5598. File size mode repeats one rate three times, which keeps peaks from passing
    // the limit. A 600 s export has 192 x 125 x 600 = 14400000 bytes of audio, so 5 MB cannot be
    // met and the rates stay 0.
    const Case cases[] = {
        { "quality standard x264", { 0, 1, 100, 8000 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 0, 1, RateControl::Cq, 2799, 4199, 5598, 192, 0, 22574992 } },
        { "file size 10 MB", { 1, 1, 10, 8000 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 1, 1, RateControl::Capped, 1103, 1103, 1103, 192, 10000000, 9854992 } },
        // The audio alone exceeds the budget.
        { "file size 5 MB for 600 s", { 1, 1, 5, 8000 }, input(1080, 1080, 60, 36000, 600.0),
            { false, 1, 1, RateControl::Capped, 0, 0, 0, 192, 5000000, 0 } },
        // A limit of 1 MB is planned as 5 MB.
        { "file size 1 MB", { 1, 1, 1, 8000 }, input(1080, 1080, 60, 36000, 600.0),
            { false, 1, 1, RateControl::Capped, 0, 0, 0, 192, 5000000, 0 } },
        { "file size 2000 MB", { 1, 0, 2000, 8000 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 1, 0, RateControl::Capped, 130940, 130940, 130940, 192, 1000000000, 983632492 } },
        { "bit rate 8000", { 2, 1, 100, 8000 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 2, 1, RateControl::Abr, 8000, 12000, 16000, 192, 0, 61582492 } },
        { "bit rate 50 raised to 100", { 2, 1, 100, 50 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 2, 1, RateControl::Abr, 100, 150, 200, 192, 0, 2332492 } },
        { "quality high amf", { 0, 0, 100, 8000 }, input(1920, 1080, 60, 0, 1.0, QStringLiteral("h264_amf")),
            { true, 0, 0, RateControl::Cq, 14183, 21275, 28366, 192, 0, 1862975 } },
        { "quality small mf at 30 fps", { 0, 2, 100, 8000 }, input(1920, 1080, 30, 0, 1.0, QStringLiteral("h264_mf")),
            { true, 0, 2, RateControl::Cq, 4355, 6533, 8710, 192, 0, 634475 } },
        // The suffix test is case-sensitive: "_AMF" is no AMF encoder.
        { "upper-case suffix", { 0, 0, 100, 8000 }, input(1920, 1080, 60, 0, 1.0, QStringLiteral("H264_AMF")),
            { true, 0, 0, RateControl::Cq, 8211, 12317, 16422, 192, 0, 1116475 } },
        // A level outside the table takes the "small" column.
        { "quality level 7", { 0, 7, 100, 8000 }, input(1920, 1080, 30, 0, 1.0),
            { true, 0, 7, RateControl::Cq, 1711, 2567, 3422, 192, 0, 303975 } },
        { "quality level -1", { 0, -1, 100, 8000 }, input(1920, 1080, 30, 0, 1.0),
            { true, 0, -1, RateControl::Cq, 1711, 2567, 3422, 192, 0, 303975 } },
        { "zero size and rate count as one", { 0, 1, 100, 8000 }, input(0, -5, 0, 0, 1.0),
            { true, 0, 1, RateControl::Cq, 1, 2, 2, 192, 0, 90225 } },
        { "unknown rate mode is quality", { 9, 1, 100, 8000 }, input(1080, 1080, 60, 3600, 60.0),
            { true, 9, 1, RateControl::Cq, 2799, 4199, 5598, 192, 0, 22574992 } },
    };
    // A mode or level outside the known values falls back when the rates are worked out, yet the
    // plan returns the number it was given: mode 9 is still 9 and level -1 still -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planExportRate(c.settings, c.in), c.expected);
    }

    // The worked figures of the 60 s export: audio 1,440,000 bytes and 76,956 bytes
    // of container overhead, so the estimate is their sum with the video.
    const ExportRatePlan quality = planExportRate({ 0, 1, 100, 8000 }, input(1080, 1080, 60, 3600, 60.0));
    // Multiplying kbps by 125 gives bytes per second. The 76956 equals 12 x (3600 + 2813), for
    // 3600 video frames and the audio packets of 60 s, 60 x 48000 / 1024 rounded up. The fixed
    // 65536 is added whatever the length.
    EXPECT_EQ(quality.estimatedBytes, 2799LL * 125 * 60 + 1440000 + 76956 + 65536);

    // Known audio bytes replace the bit-rate figure.
    ExportRatePlanInput encoded = input(1080, 1080, 60, 3600, 60.0);
    encoded.audioBytes = 1000000;
    // The container part stays at 76956 because it depends on the packet count and not on the
    // audio bytes.
    EXPECT_EQ(planExportRate({ 0, 1, 100, 8000 }, encoded).estimatedBytes, 2799LL * 125 * 60 + 1000000 + 76956 + 65536);

    // A length of 0 (and NaN) is planned as 0.001 s: one audio packet.
    for (double seconds : { 0.0, -3.0, nan }) {
        // NaN compares false with everything, so a plain "less than the minimum" test would let it
        // through; it has to end up at the same 0.001 s as zero and negative lengths.
        SCOPED_TRACE(seconds);
        const ExportRatePlan tiny = planExportRate({ 2, 1, 100, 1000 }, input(64, 64, 60, 0, seconds));
        EXPECT_EQ(tiny.estimatedBytes, 125 /* 1000 x 125 x 0.001 */ + 24 /* audio */ + 12 + 65536);
    }
}

TEST(ExportRatePlanTest, TokensSnappingAndClamping)
{
    // Every text goes through all three parsers, which shows that a word of one option is not
    // taken for another. Letter case is ignored but spaces are not trimmed, so " quality" and
    // "small " are unknown.
    struct TokenCase {
        QString text;
        int rateMode;
        int qualityLevel;
        int outputMode;
    };
    // -1 marks the fallback.
    const TokenCase reads[] = {
        { QStringLiteral("quality"), 0, -1, -1 },
        { QStringLiteral("FILE_SIZE"), 1, -1, -1 },
        { QStringLiteral("Bitrate"), 2, -1, -1 },
        { QStringLiteral(" quality"), -1, -1, -1 },
        { QStringLiteral("high"), -1, 0, -1 },
        { QStringLiteral("Standard"), -1, 1, -1 },
        { QStringLiteral("SMALL"), -1, 2, -1 },
        { QStringLiteral("small "), -1, -1, -1 },
        { QStringLiteral("GIF"), -1, -1, 3 },
        { QStringLiteral("wav"), -1, -1, 1 },
        { QStringLiteral("Mp4_And_Wav"), -1, -1, 2 },
        { QStringLiteral("mp4"), -1, -1, 0 },
        { QStringLiteral(" wav"), -1, -1, -1 },
        { QString(), -1, -1, -1 },
    };
    for (const TokenCase& c : reads) {
        SCOPED_TRACE(c.text.toStdString());
        // Passing -1 as the fallback separates "not recognised" from a real 0, which is the first
        // value of each option.
        EXPECT_EQ(rateModeFromToken(c.text, -1), c.rateMode);
        EXPECT_EQ(qualityLevelFromToken(c.text, -1), c.qualityLevel);
        EXPECT_EQ(outputModeFromToken(c.text, -1), c.outputMode);
    }

    // One number is fed to four writers. For 3 just the output mode has a name, so the others give
    // their defaults, and 7 and -1 give the default everywhere. The writers thus always produce a
    // text that the parsers can read.
    const struct {
        int value;
        const char* rate;
        const char* quality;
        const char* control;
        const char* output;
    } writes[] = {
        { 0, "quality", "high", "cq", "mp4" },
        { 1, "file_size", "standard", "abr", "wav" },
        { 2, "bitrate", "small", "capped", "mp4_and_wav" },
        { 3, "quality", "standard", "cq", "gif" },
        { 7, "quality", "standard", "cq", "mp4" },
        { -1, "quality", "standard", "cq", "mp4" },
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.value);
        EXPECT_EQ(rateModeToken(w.value), QLatin1String(w.rate));
        EXPECT_EQ(qualityLevelToken(w.value), QLatin1String(w.quality));
        EXPECT_EQ(rateControlToken(RateControl(w.value)), QLatin1String(w.control));
        EXPECT_EQ(outputModeToken(w.value), QLatin1String(w.output));
    }

    // The supported steps are 128, 160, 192, 256 and 320, and a value exactly between two goes to
    // the lower one: 144 is 16 from both 128 and 160 and becomes 128, while 145 becomes 160. The
    // extreme integers are included because a distance such as 128 - INT_MIN does not fit in an
    // int.
    const std::pair<int, int> snaps[] = { { 0, 128 }, { 144, 128 }, { 145, 160 }, { 176, 160 }, { 192, 192 },
        { 224, 192 }, { 225, 256 }, { 288, 256 }, { 289, 320 }, { 1000, 320 }, { -500, 128 },
        { std::numeric_limits<int>::min(), 128 }, { std::numeric_limits<int>::max(), 320 } };
    for (const auto& [kbps, snapped] : snaps)
        EXPECT_EQ(snapAudioBitrateKbps(kbps), snapped) << kbps;

    // Limits the size to 5 to 1000 MB and the bit rate to 100 to 100000 kbps. Mode and level pass
    // through unchanged even when unknown, here 7 and -3.
    EXPECT_EQ(clampRateControlLimits({ 7, -3, 1, 50 }), (ExportRateSettings { 7, -3, 5, 100 }));
    EXPECT_EQ(clampRateControlLimits({ 1, 2, 2000, 200000 }), (ExportRateSettings { 1, 2, 1000, 100000 }));
    EXPECT_EQ(clampRateControlLimits({ 2, 0, 250, 4000 }), (ExportRateSettings { 2, 0, 250, 4000 }));
}

TEST(ExportRatePlanTest, PreferredEncoderComesFromTheHeldCache)
{
    // Starts from an empty holder, in case an earlier test left a cache, and so covers the
    // software encoder used as the default.
    setEncoderProbeCache(nullptr);
    EXPECT_EQ(preferredEncoderName(), QStringLiteral("libx264"));
    {
        // The name is trimmed and put in lower case before use. This matters because encoder
        // suffixes are compared with case when rates are planned.
        ScopedCache cache(std::make_shared<FixedCache>(QStringLiteral("  H264_NVENC \n")));
        EXPECT_EQ(preferredEncoderName(), QStringLiteral("h264_nvenc"));
    }
    {
        // A name made of spaces is empty after trimming and counts as no preference.
        ScopedCache cache(std::make_shared<FixedCache>(QStringLiteral("   ")));
        EXPECT_EQ(preferredEncoderName(), QStringLiteral("libx264"));
    }

    // Replacing a cache whose destructor asks the holder must not deadlock: the
    // previous instance is let go outside the lock. Run it on a thread so that a
    // regression fails instead of hanging the suite.
    auto replaced = std::async(std::launch::async, [] {
        // After this line the holder has the last reference, so the next call is what destroys the
        // reentrant cache.
        setEncoderProbeCache(std::make_shared<ReentrantCache>(QStringLiteral("h264_vaapi")));
        setEncoderProbeCache(std::make_shared<FixedCache>(QStringLiteral("h264_qsv")));
        const QString name = preferredEncoderName();
        // Clears the holder, since a cache left behind would change the encoder name seen by other
        // tests.
        setEncoderProbeCache(nullptr);
        return name;
    });
    ASSERT_EQ(replaced.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(replaced.get(), QStringLiteral("h264_qsv"));
}

TEST(ExportRatePlanTest, OverrideAndSafeModeRetryTables)
{
    const std::optional<bool> unset;
    const struct {
        std::optional<bool> enable;
        std::optional<bool> disable;
        bool expected;
    } overrides[] = {
        { unset, unset, true },
        { false, unset, false },
        { true, unset, true },
        { true, true, false },
        { unset, true, false },
        { unset, false, true },
        { false, false, false },
    };
    for (const auto& o : overrides)
        EXPECT_EQ(resolveEnableDisableOverride(o.enable, o.disable), o.expected);

    // A retry needs a crash with readback in use, no cancellation and fewer than two attempts.
    // Zero and one attempts both allow it, so a worker gets a single second chance.
    const struct {
        bool crashed;
        bool readback;
        bool canceled;
        int attempts;
        bool expected;
    } retries[] = {
        { true, true, false, 1, true },
        { true, true, false, 0, true },
        { true, true, false, 2, false }, // the retry itself crashed
        { true, true, true, 1, false },
        { false, true, false, 1, false },
        { true, false, false, 1, false },
    };
    for (const auto& r : retries)
        EXPECT_EQ(shouldRetryWorkerInSafeMode(r.crashed, r.readback, r.canceled, r.attempts), r.expected)
            << r.crashed << r.readback << r.canceled << r.attempts;
}

TEST(ExportRatePlanTest, DefaultTaskAndResult)
{
    // Pins the defaults that a task has before any option is applied; code that builds tasks and
    // sets just some members relies on them.
    const VideoExportTask task;
    EXPECT_EQ(task.outputWidth, 1080);
    EXPECT_EQ(task.outputHeight, 1080);
    EXPECT_EQ(task.fps, 60);
    EXPECT_EQ(task.audioBitrateKbps, 192);
    EXPECT_EQ(exportRateSettings(task), (ExportRateSettings { 0, 1, 100, 8000 }));
    EXPECT_TRUE(task.fullRangeExport);
    EXPECT_TRUE(task.showTimestamp);
    EXPECT_EQ(task.outlineVariant, 1);
    EXPECT_EQ(task.handRadiusPx, 30);
    EXPECT_DOUBLE_EQ(task.staticTapOnSlideThresholdSeconds, 0.2);
    EXPECT_EQ(task.skinWaitMs, 2000);
    EXPECT_EQ(task.bpm, 0.0);
    EXPECT_TRUE(task.analysisSwitch);
    EXPECT_EQ(task.previewLimitSeconds, 0.0);
    EXPECT_EQ(task.intro, vorlane::runtime::IntroTrackInfo {});
    EXPECT_EQ(task.audioSettings, PreviewAudioSettings {});

    // Every member takes part in the comparison, the notes included.
    VideoExportTask changed = task;
    TimelineNoteMarker note;
    note.kind = QStringLiteral("tap");
    changed.notes.append(note);
    EXPECT_NE(changed, task);
    VideoExportTask same = changed;
    EXPECT_EQ(same, changed);
    // Writing through the non-const list detaches it from the shared copy, so the note in changed
    // keeps its old end time and the two tasks differ by that one value.
    same.notes[0].endTime = 2.0;
    EXPECT_NE(same, changed);
    // Going back to the defaults first makes the font path the sole difference, so the added note
    // cannot hide a font list left out of the comparison.
    changed = task;
    changed.hudFontPaths[4] = QStringLiteral("/fonts/mono.ttf");
    EXPECT_NE(changed, task);

    EXPECT_EQ(VideoExportResult {}, (VideoExportResult { false, QString(), QString(), QString() }));
}
