/*
 * Exercises the way from ffmpeg's encoder table to one chosen encoder: the table is queried,
 * candidates are tried with the remembered hardware encoder first, a short probe decides on
 * hardware, and a hardware pick is stored in the installed cache. Some tests run the real ffmpeg,
 * others small shell scripts that print a chosen table or fail in a chosen way. The summary and
 * detail strings are compared closely, since they tell which path was taken. The cache and the
 * environment variables are shared by the whole process, so scoped helpers set them and clean up
 * after each use.
 */
#include "export/video_export/encode/EncoderProbe.h"
#include "export/video_export/encode/VideoEncoderSelection.h"

#include "app/ui/settings/host/SettingsEncoderProbeCache.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/probe/EncoderProbeCache.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Remembers what the selection stored.
class RecordingCache final : public EncoderProbeCache {
public:
    // Parameter and member share a name. Inside the initializer's parentheses the name means the
    // parameter, so that is what gets moved.
    explicit RecordingCache(QString remembered)
        : remembered(std::move(remembered))
    {
    }
    QString preferredHardwareEncoder() override { return remembered; }
    // Storing does not change what preferredHardwareEncoder returns. A test can therefore check
    // the remembered input and the written result separately, and an empty list proves that
    // nothing was written.
    void setPreferredHardwareEncoder(const QString& encoder) override { stored << encoder; }

    QString remembered;
    QStringList stored;
};

// Installs a cache for the scope and removes it afterwards.
struct InstalledCache {
    explicit InstalledCache(std::shared_ptr<EncoderProbeCache> cache) { setEncoderProbeCache(std::move(cache)); }
    // Resets to no cache, not to the one installed before, so these scopes must follow one another
    // and not nest. As a destructor it also runs when an assertion or a skip leaves the test
    // early.
    ~InstalledCache() { setEncoderProbeCache(nullptr); }
};

// Carries a quality level and bit rates together. Selection starts with Cq, but may need an Abr
// candidate from the same plan: libopenh264, which has no Cq form, ends up with "-b:v 3000k".
ExportRatePlan qualityPlan()
{
    ExportRatePlan plan;
    plan.control = RateControl::Cq;
    plan.quality = 1;
    plan.videoKbps = 3000;
    plan.maxRateKbps = 4500;
    plan.bufSizeKbps = 6000;
    return plan;
}

// Gives each test its own directory for fake executables and hides any VAAPI render node of the
// machine, so VAAPI candidates fail the same way everywhere.
class EncoderSelectionTest : public ::testing::Test {
protected:
    // A fake ffmpeg: the body runs under sh with the arguments as given.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString file = m_dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\n" + body);
        // Must be closed before anyone runs it: the buffered text has to reach the disk, and Linux
        // refuses to execute a file that is still open for writing.
        out.close();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }
    // A fake whose "-encoders" table lists the names, one line each.
    QString listing(const QStringList& names, int exitCode = 0)
    {
        QByteArray table = "Encoders:\n V..... = Video\n ------\n";
        for (const QString& name : names)
            table += " V....D " + name.toUtf8().leftJustified(20, ' ') + " some encoder\n";
        // The encoder query passes "-encoders" as second argument. Any other call exits with 1, so
        // a probe against this script fails. The quoted EOF keeps sh from expanding the table. The
        // file name is fixed, so a second listing() in the same test replaces the table behind the
        // path returned by the first.
        return script(u"ffmpeg-list"_s,
            "if [ \"$2\" = \"-encoders\" ]; then cat <<'EOF'\n" + table + "EOF\nexit " + QByteArray::number(exitCode)
                + "\nfi\nexit 1\n");
    }

    QTemporaryDir m_dir;
    // Set for the life of the fixture. The path does not exist, and because the variable is set, a
    // real node on the machine is not used instead.
    test::ScopedEnv m_noNode { "VORLANE_EXPORT_VAAPI_DEVICE", QByteArray("/nonexistent/renderD128") };
};

const QStringList kAllHardware
    = { u"h264_videotoolbox"_s, u"h264_vaapi"_s, u"h264_nvenc"_s, u"h264_qsv"_s, u"h264_amf"_s, u"h264_mf"_s,
          u"hevc_videotoolbox"_s, u"hevc_vaapi"_s, u"hevc_nvenc"_s, u"hevc_qsv"_s, u"hevc_amf"_s, u"hevc_mf"_s };

} // namespace

// The rows fit a fifth of a second of video, held between 6 and 12 frames: 60 fps gives 12, 24 fps
// would give under 5 and is raised to 6, 120 fps would give 24 and is cut to 12. The duration is
// frames over rate, 6 / 24 = 0.250, but not below 0.100, as the 1000 fps row shows. Zero or
// negative sizes and rates count as 1.
TEST(EncoderProbe, FrameCountsAndArguments)
{
    const struct {
        int width, height, fps, frames;
        const char* duration;
    } cases[] = {
        { 1920, 1080, 60, 12, "0.200" },
        { 1920, 1080, 30, 6, "0.200" },
        { 1920, 1080, 24, 6, "0.250" },
        { 1920, 1080, 120, 12, "0.100" },
        { 1920, 1080, 1000, 12, "0.100" },
        { 0, -5, 0, 6, "6.000" },
    };
    for (const auto& c : cases) {
        const EncoderProbeFrames f = encoderProbeFrames(c.width, c.height, c.fps);
        EXPECT_EQ(f.frames, c.frames) << c.fps;
        EXPECT_EQ(f.durationText, QLatin1String(c.duration)) << c.fps;
        EXPECT_EQ(f.width, std::max(1, c.width));
        EXPECT_EQ(f.height, std::max(1, c.height));
    }
    const EncoderSelection x264 = *buildEncoderCandidate(u"libx264"_s, RateControl::Cq, qualityPlan());
    EXPECT_EQ(encoderProbeArguments(x264, encoderProbeFrames(640, 360, 24)).join(u' '),
        u"-hide_banner -loglevel error -f lavfi -i color=c=black:s=640x360:r=24:d=0.250 -an -frames:v 6 "
        u"-pix_fmt yuv420p -c:v libx264 -preset fast -tune animation -bf 0 -crf 26 -f null -"_s);
    // The built candidate has no device, so one is put in by hand; only the argument text is
    // checked and the node need not exist.
    EncoderSelection vaapi = *buildEncoderCandidate(u"h264_vaapi"_s, RateControl::Cq, qualityPlan());
    vaapi.vaapiDevice = u"/dev/dri/renderD128"_s;
    // The device is set up before the input, and a format and upload filter takes the place of
    // "-pix_fmt", which is left out because a VAAPI candidate has an empty pixel format.
    EXPECT_EQ(encoderProbeArguments(vaapi, encoderProbeFrames(64, 64, 60)).join(u' '),
        u"-hide_banner -loglevel error -init_hw_device vaapi=va:/dev/dri/renderD128 -filter_hw_device va -f lavfi "
        u"-i color=c=black:s=64x64:r=60:d=0.200 -an -frames:v 12 -vf format=nv12,hwupload -c:v h264_vaapi -bf 0 "
        u"-rc_mode ICQ -global_quality 26 -f null -"_s);
}

TEST_F(EncoderSelectionTest, ProbeOutcomes)
{
    const QString ffmpeg = ffmpegExecutablePath();
    ASSERT_FALSE(ffmpeg.isEmpty());
    const EncoderSelection x264 = *buildEncoderCandidate(u"libx264"_s, RateControl::Cq, qualityPlan());
    QString detail;
    EXPECT_TRUE(probeEncoderRuntime(ffmpeg, x264, 320, 240, 30, &detail));
    EXPECT_EQ(detail, u"probe=320x240 frames=6"_s);

    // An argument the encoder refuses: a normal exit with a code and ffmpeg's line.
    EncoderSelection wrong = x264;
    wrong.arguments << u"-no_such_option"_s << u"1"_s;
    // The width of 0 is raised to 1, which the detail must show. In it, "status=0" is QProcess's
    // normal exit, so the failure is visible only in the code.
    EXPECT_FALSE(probeEncoderRuntime(ffmpeg, wrong, 0, 240, 30, &detail));
    EXPECT_TRUE(detail.startsWith(u"probe=1x240 frames=6 status=0 code="_s)) << detail.toStdString();
    EXPECT_TRUE(detail.contains(u"output="_s));
    EXPECT_FALSE(detail.contains(u"code=0 "_s));

    // A VAAPI candidate without node never starts ffmpeg.
    EncoderSelection vaapi = *buildEncoderCandidate(u"h264_vaapi"_s, RateControl::Cq, qualityPlan());
    // Neither the node nor the program exists. The detail names the device, which proves that it
    // is checked before the process is started.
    EXPECT_FALSE(probeEncoderRuntime(u"/nonexistent/ffmpeg"_s, vaapi, 320, 240, 30, &detail));
    EXPECT_EQ(detail, u"vaapi_device_missing"_s);

    EXPECT_FALSE(probeEncoderRuntime(u"/nonexistent/ffmpeg"_s, x264, 320, 240, 30, &detail));
    EXPECT_TRUE(detail.startsWith(u"start_failed:"_s)) << detail.toStdString();

    // Long output is cut at 280 characters.
    const QString noisy = script(u"ffmpeg-noisy"_s,
        "i=0; while [ $i -lt 100 ]; do printf 'error line %s ' $i; "
        "i=$((i+1)); done; exit 3\n");
    EXPECT_FALSE(probeEncoderRuntime(noisy, x264, 320, 240, 30, &detail));
    EXPECT_TRUE(detail.startsWith(u"probe=320x240 frames=6 status=0 code=3 output=error line 0 "_s));
    EXPECT_TRUE(detail.endsWith(u" ...<truncated>"_s));
    // The limit applies to the output alone, not to the probe prefix before it. The 15 is the
    // length of the marker " ...<truncated>", its leading space included.
    EXPECT_EQ(detail.size(), QString(u"probe=320x240 frames=6 status=0 code=3 output="_s).size() + 280 + 15);
}

TEST_F(EncoderSelectionTest, AHungProbeIsKilled)
{
    // With exec the shell becomes the sleep. Without it, killing the shell would leave a child
    // running that still holds the output pipes.
    const QString hang = script(u"ffmpeg-hang"_s, "exec sleep 60\n");
    const EncoderSelection x264 = *buildEncoderCandidate(u"libx264"_s, RateControl::Cq, qualityPlan());
    QString detail;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(probeEncoderRuntime(hang, x264, 1280, 720, 60, &detail));
    // Far below the 60 seconds of the sleep, so passing means the probe was ended and did not run
    // out by itself.
    EXPECT_LT(timer.elapsed(), 9000);
    EXPECT_EQ(detail, u"probe=1280x720 frames=12 timeout"_s);
}

// An ffmpeg that never finishes its answer to the encoder query is killed at
// the query's limit: the query ends with its timeout and no encoders, not
// with the part of the table it had printed.
TEST_F(EncoderSelectionTest, AnEncoderQueryWithoutAnswerIsKilledAtItsLimit)
{
    const QString pidFile = m_dir.filePath(u"query.pid"_s);
    // The shell writes its own process id, and exec keeps that id for the sleep, so the file names
    // the process that has to be gone later. The printed part of the table holds a usable libx264
    // line, which makes the empty list below a real check.
    const QString silent = script(u"ffmpeg-silent"_s,
        "if [ \"$2\" = \"-encoders\" ]; then echo $$ > '" + QFile::encodeName(pidFile)
            + "'; printf 'Encoders:\\n V....D libx264 x\\n'; exec sleep 60; fi\nexit 1\n");
    QString list;
    QString summary;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(queryEncoderList(silent, &list, &summary));
    const qint64 elapsed = timer.elapsed();
    // The two bounds enclose a limit of about 10 seconds: the query may not give up early, and the
    // kill may not add a long wait of its own.
    EXPECT_GE(elapsed, 9500);
    EXPECT_LT(elapsed, 10800) << "killed, not left to the end of its wait";
    EXPECT_EQ(summary, u"encoder_query_timeout"_s);
    EXPECT_TRUE(list.isEmpty()) << list.toStdString();
    const pid_t pid = pid_t(test::readFileBytes(pidFile).trimmed().toInt());
    // A missing or unreadable file gives 0, and kill with 0 addresses the test's own process
    // group, so the check below would say nothing about the query.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. One that was killed but not
    // yet reaped still counts as existing, so the query must also have waited for it.
    EXPECT_NE(::kill(pid, 0), 0) << "the query's ffmpeg still runs";
}

// Runs the real ffmpeg with real probes and expects that no hardware encoder opens on the machine.
// The choice then falls to libx264 after the hardware candidates have failed.
TEST_F(EncoderSelectionTest, OnThisMachineSoftwareFallback)
{
    const QString ffmpeg = ffmpegExecutablePath();
    ASSERT_FALSE(ffmpeg.isEmpty());
    // The spaces and capitals are deliberate: the remembered name has to be trimmed and lowered
    // before it can match the table.
    auto cache = std::make_shared<RecordingCache>(u" HEVC_NVENC "_s);
    InstalledCache installed(cache);
    QString summary;
    QElapsedTimer timer;
    timer.start();
    const EncoderSelection chosen = selectVideoEncoder(ffmpeg, qualityPlan(), 1280, 720, 60, {}, &summary);
    const qint64 took = timer.elapsed();
    QString list;
    ASSERT_TRUE(queryEncoderList(ffmpeg, &list, nullptr));
    if (!isEncoderListed(list, u"h264_vaapi"_s))
        GTEST_SKIP() << "this ffmpeg has no VAAPI encoders";
    EXPECT_EQ(chosen.codec, u"libx264"_s) << summary.toStdString();
    EXPECT_FALSE(chosen.hardware);
    EXPECT_EQ(chosen.pixelFormat, u"yuv420p"_s);
    EXPECT_TRUE(summary.startsWith(u"encoder_probe selected=libx264 hw=0 rate=cq selection=software_fallback "
                                   u"size=1280x720 runtime="_s))
        << summary.toStdString();
    const QString runtime = summary.section(u"runtime="_s, 1);
    // The remembered HEVC encoder goes first when listed; VAAPI then fails without a node.
    if (isEncoderListed(list, u"hevc_nvenc"_s)) {
        EXPECT_TRUE(runtime.startsWith(u"hevc_nvenc/cq:unavailable("_s)) << runtime.toStdString();
    }
    // Each of the two rate controls is tried and reported on its own, in the order quality then
    // bit rate, even though both fail for the same missing node.
    EXPECT_TRUE(runtime.contains(u"h264_vaapi/cq:unavailable(vaapi_device_missing);"
                                 u"h264_vaapi/abr:unavailable(vaapi_device_missing)"_s))
        << runtime.toStdString();
    // Only a hardware pick is worth remembering; a software fallback must leave the cache
    // untouched.
    EXPECT_TRUE(cache->stored.isEmpty());
    std::cout << "selection without hardware encoders took " << took << " ms\n";
}

TEST_F(EncoderSelectionTest, ForcedEncoders)
{
    const QString ffmpeg = ffmpegExecutablePath();
    auto cache = std::make_shared<RecordingCache>(QString());
    InstalledCache installed(cache);
    ExportEnvironmentOverrides overrides;
    QString summary;

    {
        // The variable is needed only while the overrides are read. They keep the value after the
        // scope ends, and the summary below shows it trimmed and in lower case.
        test::ScopedEnv env("VORLANE_EXPORT_FORCE_ENCODER", QByteArray("  LIBX264 "));
        overrides = readExportEnvironmentOverrides();
    }
    EncoderSelection chosen = selectVideoEncoder(ffmpeg, qualityPlan(), 640, 360, 30, overrides, &summary);
    EXPECT_EQ(chosen.codec, u"libx264"_s);
    EXPECT_EQ(summary, u"encoder_probe selected=libx264 hw=0 rate=cq selection=explicit size=640x360 runtime="_s);

    // Listed by Debian's ffmpeg but of no family.
    overrides.forceEncoder = u"libx265"_s;
    chosen = selectVideoEncoder(ffmpeg, qualityPlan(), 640, 360, 30, overrides, &summary);
    // A forced encoder that cannot be used gives an empty selection. Nothing else is tried in its
    // place, so a caller has to check for an empty codec.
    EXPECT_TRUE(chosen.codec.isEmpty());
    EXPECT_EQ(summary, u"encoder_probe forced=libx265 cannot_carry rate=cq"_s);

    overrides.forceEncoder = u"libopenh264"_s;
    chosen = selectVideoEncoder(ffmpeg, qualityPlan(), 640, 360, 30, overrides, &summary);
    EXPECT_TRUE(chosen.codec.isEmpty());
    EXPECT_EQ(summary, u"encoder_probe forced=libopenh264 unavailable"_s);

    // Where it is listed, a quality export gets its bit-rate candidate; a forced
    // hardware encoder is never probed.
    const QString canned = listing({ u"libopenh264"_s, u"h264_nvenc"_s });
    chosen = selectVideoEncoder(canned, qualityPlan(), 640, 360, 30, overrides, &summary);
    EXPECT_EQ(chosen.codec, u"libopenh264"_s);
    EXPECT_EQ(chosen.rateControl, RateControl::Abr);
    EXPECT_EQ(chosen.arguments, QStringList({ u"-b:v"_s, u"3000k"_s }));
    EXPECT_EQ(summary, u"encoder_probe selected=libopenh264 hw=0 rate=abr selection=explicit size=640x360 runtime="_s);
    // The canned script fails every call but the query, so this pick could not survive a probe.
    // The empty runtime part of the summary confirms that none was made.
    overrides.forceEncoder = u"H264_NVENC"_s;
    chosen = selectVideoEncoder(canned, qualityPlan(), 640, 360, 30, overrides, &summary);
    EXPECT_EQ(chosen.codec, u"h264_nvenc"_s);
    EXPECT_TRUE(chosen.hardware);
    EXPECT_TRUE(summary.endsWith(u"selection=explicit size=640x360 runtime="_s));
    // A forced encoder is not stored either, not even the hardware one just chosen.
    EXPECT_TRUE(cache->stored.isEmpty());
}

TEST_F(EncoderSelectionTest, OrderPreferenceAndTheCache)
{
    const QString canned = listing(kAllHardware + QStringList { u"libx264"_s });
    ExportEnvironmentOverrides overrides;
    // The canned script cannot pass a probe. With probing skipped, the first listed candidate
    // wins, so the result shows the order alone.
    overrides.skipEncoderRuntimeProbe = true;
    QString summary;
    {
        auto cache = std::make_shared<RecordingCache>(u"hevc_qsv"_s);
        InstalledCache installed(cache);
        const EncoderSelection chosen = selectVideoEncoder(canned, qualityPlan(), 1920, 1080, 60, overrides, &summary);
        EXPECT_EQ(chosen.codec, u"hevc_qsv"_s);
        EXPECT_EQ(summary,
            u"encoder_probe selected=hevc_qsv hw=1 rate=cq selection=hardware size=1920x1080 "
            u"runtime=hevc_qsv/cq:probe_skipped"_s);
        // The pick is written back even when it equals the remembered name.
        EXPECT_EQ(cache->stored, QStringList { u"hevc_qsv"_s });
    }
    // A capped export has one rate control; remembered names not listed change nothing.
    ExportRatePlan capped = qualityPlan();
    capped.control = RateControl::Capped;
    {
        auto cache = std::make_shared<RecordingCache>(u"h264_omx"_s);
        InstalledCache installed(cache);
        const EncoderSelection chosen = selectVideoEncoder(canned, capped, 1920, 1080, 60, overrides, &summary);
        EXPECT_EQ(chosen.codec, u"h264_videotoolbox"_s);
        EXPECT_EQ(chosen.rateControl, RateControl::Capped);
    }
    // Without a cache, nothing is remembered and the order is the fixed one.
    const EncoderSelection chosen = selectVideoEncoder(canned, capped, 1920, 1080, 60, overrides, &summary);
    EXPECT_EQ(chosen.codec, u"h264_videotoolbox"_s);

    // The real settings store keeps a hardware pick.
    auto settings = std::make_shared<runtime::SettingsEncoderProbeCache>();
    settings->setPreferredHardwareEncoder(u"h264_mf"_s);
    InstalledCache installed(settings);
    EXPECT_EQ(selectVideoEncoder(canned, qualityPlan(), 1280, 720, 30, overrides, &summary).codec, u"h264_mf"_s);
    // A new object reads the name back, so the value lives in the settings and not in the instance
    // that stored it.
    EXPECT_EQ(runtime::SettingsEncoderProbeCache().preferredHardwareEncoder(), u"h264_mf"_s);
    // A software pick leaves it.
    const QString softwareOnly = listing({ u"mpeg4"_s });
    EXPECT_EQ(selectVideoEncoder(softwareOnly, qualityPlan(), 1280, 720, 30, overrides, &summary).codec, u"mpeg4"_s);
    EXPECT_EQ(
        summary, u"encoder_probe selected=mpeg4 hw=0 rate=cq selection=software_fallback size=1280x720 runtime="_s);
    EXPECT_EQ(runtime::SettingsEncoderProbeCache().preferredHardwareEncoder(), u"h264_mf"_s);
}

TEST_F(EncoderSelectionTest, ListingFailures)
{
    QString summary;
    EncoderSelection chosen = selectVideoEncoder(u"/nonexistent/ffmpeg"_s, qualityPlan(), 64, 64, 30, {}, &summary);
    EXPECT_TRUE(chosen.codec.isEmpty());
    EXPECT_TRUE(summary.startsWith(u"encoder_query_start_failed error="_s)) << summary.toStdString();

    // A table printed by an ffmpeg that then fails is not used.
    chosen = selectVideoEncoder(listing({ u"libx264"_s }, 1), qualityPlan(), 64, 64, 30, {}, &summary);
    EXPECT_TRUE(chosen.codec.isEmpty());
    EXPECT_TRUE(summary.startsWith(u"encoder_query_failed output=Encoders:\n"_s)) << summary.toStdString();

    // The query succeeds and the table has an entry, but libx265 belongs to no family. That gives
    // a different summary from a failed query.
    chosen = selectVideoEncoder(listing({ u"libx265"_s }), qualityPlan(), 64, 64, 30, {}, &summary);
    EXPECT_TRUE(chosen.codec.isEmpty());
    EXPECT_EQ(summary, u"encoder_probe no_available_encoder rate=cq runtime="_s);

    // Listed exactly: a longer name or a name inside the description does not count.
    const QString table = u" V....D libx264rgb  x\n V....D mpeg4\n V..... h264_nvenc  uses libx264 inside\n"_s;
    EXPECT_FALSE(isEncoderListed(table, u"libx264"_s));
    EXPECT_TRUE(isEncoderListed(table, u"mpeg4"_s));
    EXPECT_TRUE(isEncoderListed(table, u"h264_nvenc"_s));
    // The name has to be taken literally: read as a pattern, its dot would match the underscore of
    // h264_nvenc.
    EXPECT_FALSE(isEncoderListed(table, u"h264.nvenc"_s));
}

// Does without the fixture, which would already have set the variable that is tested here.
TEST(VaapiRenderNode, TheVariableDecides)
{
    QTemporaryDir dir;
    const QString node = dir.filePath(u"renderD200"_s);
    // Creates an empty ordinary file; the lookup accepts it although it is no device.
    QFile(node).open(QIODevice::WriteOnly);
    {
        test::ScopedEnv env("VORLANE_EXPORT_VAAPI_DEVICE", (u"  "_s + node + u" "_s).toUtf8());
        EXPECT_EQ(findVaapiRenderNode(), node);
        EncoderSelection vaapi = *prepareEncoderCandidate(qualityPlan(), u"hevc_vaapi"_s, RateControl::Abr);
        EXPECT_EQ(vaapi.vaapiDevice, node);
    }
    test::ScopedEnv missing("VORLANE_EXPORT_VAAPI_DEVICE", QByteArray("/nonexistent/renderD128"));
    // A set variable with a bad path gives no node at all, even where the machine has one to find.
    EXPECT_EQ(findVaapiRenderNode(), QString());
    EXPECT_TRUE(prepareEncoderCandidate(qualityPlan(), u"libx264"_s, RateControl::Cq)->vaapiDevice.isEmpty());
}

TEST_F(EncoderSelectionTest, ProbesDecideAndOneRateControlMayFail)
{
    // A fake whose probes pass for h264_qsv, and for h264_mf only at a bit rate;
    // each probe is recorded.
    const QString calls = m_dir.filePath(u"calls"_s);
    QByteArray table = "Encoders:\n";
    for (const QString& name : kAllHardware)
        table += " V....D " + name.toUtf8() + "  hardware\n";
    // The query exits before the line that records calls, so only probes are counted. The patterns
    // end the encoder name with a space, and h264_mf passes only with "pc_vbr", its bit-rate form;
    // its quality form falls through to the error.
    const QString fake = script(u"ffmpeg-probes"_s,
        "if [ \"$2\" = \"-encoders\" ]; then cat <<'EOF'\n" + table
            + "EOF\nexit 0\nfi\n"
              "for a; do last=\"$a\"; done\n"
              "echo \"$*\" >> '"
            + calls.toUtf8()
            + "'\n"
              "case \"$*\" in\n"
              "  *'-c:v h264_qsv '*) exit 0 ;;\n"
              "  *'-c:v h264_mf '*'-rate_control pc_vbr'*) exit 0 ;;\n"
              "  *) echo 'Cannot load the driver' >&2; exit 1 ;;\n"
              "esac\n");
    // Counts the recorded lines and removes the file, so each call covers only the probes since
    // the last one. If no probe ran, the file is missing and the count is 0.
    const auto probes = [&calls] {
        QFile file(calls);
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        QFile::remove(calls);
        return text.count('\n');
    };
    QString summary;
    {
        // The remembered encoder works: one probe.
        auto cache = std::make_shared<RecordingCache>(u"h264_qsv"_s);
        InstalledCache installed(cache);
        const EncoderSelection chosen = selectVideoEncoder(fake, qualityPlan(), 1280, 720, 60, {}, &summary);
        EXPECT_EQ(chosen.codec, u"h264_qsv"_s);
        EXPECT_EQ(probes(), 1);
        EXPECT_EQ(summary,
            u"encoder_probe selected=h264_qsv hw=1 rate=cq selection=hardware size=1280x720 "
            u"runtime=h264_qsv/cq:ready"_s);
        EXPECT_EQ(cache->stored, QStringList { u"h264_qsv"_s });
    }
    auto cache = std::make_shared<RecordingCache>(u"h264_mf"_s);
    InstalledCache installed(cache);
    const EncoderSelection chosen = selectVideoEncoder(fake, qualityPlan(), 1280, 720, 60, {}, &summary);
    EXPECT_EQ(chosen.codec, u"h264_mf"_s);
    EXPECT_EQ(chosen.rateControl, RateControl::Abr);
    // The quality probe fails and the bit-rate probe passes. Selection stays with the remembered
    // encoder and changes its rate control before it would turn to another encoder.
    EXPECT_EQ(probes(), 2);
    // The failed attempt stays in the summary beside the one that worked. Its text was written to
    // stderr, so the probe has to capture that stream too.
    EXPECT_EQ(summary,
        u"encoder_probe selected=h264_mf hw=1 rate=abr selection=hardware size=1280x720 "
        u"runtime=h264_mf/cq:unavailable(probe=1280x720 frames=12 status=0 code=1 output=Cannot load the driver);"
        u"h264_mf/abr:ready"_s);
}
