// The size budget of the two-pass encode, its arguments and one pass's run.

#include "app/runtime/media/compression/VideoCompressionEncoding.h"

#include "FfmpegTestTools.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::media::BitrateBudget;
using vorlane::media::VideoCompressionControl;
using vorlane::media::VideoCompressionStage;
using vorlane::test::ScopedEnv;

namespace {

// Checks the arithmetic around the size limit: the rate a size and duration allow, the lower rate
// for a retry, and which output sizes count as a success.
TEST(BitrateBudget, Tables)
{
    using vorlane::media::bitrateBudgetForSize;
    struct Case {
        qint64 target;
        double seconds;
        qint64 expectedTarget;
        qint32 expectedKbps;
    };
    // The rate is the target in bits spread over the duration, in kbit/s: 19,500,000 * 8 / 120 /
    // 1000 = 1300. A target of 25,000,000 is first cut to 19,500,000, so it gives the same 1300. A
    // target of 0 becomes 1 byte, and a rate that would round down to nothing, such as 100 bytes
    // over an hour, is raised to 1. A duration of 0 gives rate 0, which stands apart from that
    // minimum.
    const QList<Case> cases = {
        { 19500000, 120.0, 19500000, 1300 },
        { 19500000, 600.0, 19500000, 260 },
        { 19500000, 0.5, 19500000, 312000 },
        { 19500000, 0.0, 19500000, 0 },
        { 25000000, 120.0, 19500000, 1300 },
        { 0, 10.0, 1, 1 },
        { 100, 3600.0, 100, 1 },
    };
    for (const Case& c : cases) {
        const BitrateBudget budget = bitrateBudgetForSize(c.target, c.seconds);
        EXPECT_EQ(budget.targetBytes, c.expectedTarget) << c.target << " " << c.seconds;
        EXPECT_EQ(budget.kbps, c.expectedKbps) << c.target << " " << c.seconds;
    }

    const BitrateBudget first { 19500000, 1300 };
    // The new rate follows the overshoot with a further 2 % off: 1300 * 19.5 / 21 * 0.98 = 1183.
    // The target size stays as it was.
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget(first, 21000000).kbps, 1183);
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget(first, 21000000).targetBytes, 19500000);
    // A measured size of 0 gives nothing to scale by, so the rate is kept. A rate of 0 stays 0,
    // while a rate of 1 does not drop below 1 however large the overshoot.
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget(first, 0).kbps, 1300);
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget({ 19500000, 0 }, 21000000).kbps, 0);
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget({ 10, 1 }, 21000000).kbps, 1);

    using vorlane::media::isCompressedSizeAcceptable;
    // An output must hold something, stay below 20,000,000 bytes (the limit itself is already too
    // large) and be smaller than its source. A source size of 0 switches the last comparison off,
    // which is why 5 bytes pass there.
    EXPECT_FALSE(isCompressedSizeAcceptable(25000000, 0));
    EXPECT_TRUE(isCompressedSizeAcceptable(25000000, 19999999));
    EXPECT_FALSE(isCompressedSizeAcceptable(25000000, 20000000));
    EXPECT_FALSE(isCompressedSizeAcceptable(19000000, 19000000)) << "not below the source";
    EXPECT_TRUE(isCompressedSizeAcceptable(0, 5));
}

TEST(VideoCompressionArguments, BothPassesWithTheVideoWhitelist)
{
    const BitrateBudget budget { 19500000, 1300 };
    // Both passes share everything up to the pass number. x264 uses the first pass's statistics in
    // the second, so the rate, scale and frame handling must agree between them. The width is
    // capped at 1280 without enlarging, and -2 keeps the height even, as yuv420p needs.
    const QStringList common = { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-nostdin"_s, u"-y"_s,
        u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s, u"-i"_s,
        u"/c/s/backup.mp4"_s, u"-map"_s, u"0:v:0"_s, u"-map_metadata"_s, u"-1"_s, u"-c:v"_s, u"libx264"_s,
        u"-preset"_s, u"slow"_s, u"-b:v"_s, u"1300k"_s, u"-vf"_s, u"scale='min(1280,iw)':-2"_s, u"-pix_fmt"_s,
        u"yuv420p"_s, u"-fps_mode"_s, u"passthrough"_s, u"-an"_s, u"-pass"_s };
    // The first pass is run for its statistics alone: the picture goes to the null muxer, and the
    // output path does not appear in the arguments.
    EXPECT_EQ(vorlane::media::videoCompressionArguments(
                  u"/c/s/backup.mp4"_s, u"/c/s/out.mp4"_s, u"/c/s/x264-attempt-0"_s, budget, 1),
        QStringList(common) << u"1"_s << u"-passlogfile"_s << u"/c/s/x264-attempt-0"_s << u"-f"_s << u"null"_s
                            << u"/dev/null"_s);
    // The second pass names the same log prefix, which is how it finds the first pass's
    // statistics, and is the one that writes the output file.
    EXPECT_EQ(vorlane::media::videoCompressionArguments(
                  u"/c/s/backup.mp4"_s, u"/c/s/out.mp4"_s, u"/c/s/x264-attempt-0"_s, budget, 2),
        QStringList(common) << u"2"_s << u"-passlogfile"_s << u"/c/s/x264-attempt-0"_s << u"-movflags"_s
                            << u"+faststart"_s << u"/c/s/out.mp4"_s);
    // A relative input path yields an empty list instead of a command.
    EXPECT_TRUE(vorlane::media::videoCompressionArguments(u"backup.mp4"_s, u"/o.mp4"_s, u"/l"_s, budget, 2).isEmpty());
}

// Runs single passes and probes against one control whose progress reports are recorded. Members
// are initialised in the order declared, so the flag and the callback must stay above the control
// that is built from them.
class CompressionPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The control starts out as it would after a finished backup; clearing the list afterwards
        // leaves just the reports of the code under test.
        control.reportStage(VideoCompressionStage::Backup, 100);
        reports.clear();
    }
    bool pass(int number, double duration)
    {
        // Lives until the return, so the setting covers this one run of the fake tool.
        ScopedEnv chunk("FAKE_FFMPEG_CHUNK_MS", QByteArray("150"));
        return vorlane::media::runFfmpegPass({ fakeFfmpeg(), dir.filePath(u"bg.mp4"_s) },
            { u"-i"_s, dir.filePath(u"bg.mp4"_s), dir.filePath(u"out.mp4"_s) }, number, control, error, duration);
    }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
    QList<QPair<VideoCompressionStage, int>> reports;
    VideoCompressionControl::ProgressCallback callback
        = [this](VideoCompressionStage stage, int percent) { reports.append({ stage, percent }); };
    VideoCompressionControl control { flag, callback };
    LocalizedText error;
};

TEST_F(CompressionPass, ReportsWithinItsHalfAndNeverItsEnd)
{
    // Times are in microseconds: against the 4 s passed below, the two lines stand for half and
    // all of the video.
    ScopedEnv output("FAKE_FFMPEG_STDOUT", QByteArray("out_time_us=2000000\n@@out_time_us=4000000\nprogress=end\n"));
    ASSERT_TRUE(pass(2, 4.0)) << error.toString().toStdString();
    // The second pass covers 50 to 100: it opens at 50, 2 s of 4 s gives 50 + 25 = 75, and the
    // full 4 s is held at 99 because the end belongs to the whole run, not to a pass.
    EXPECT_EQ(reports, (QList<QPair<VideoCompressionStage, int>> { { VideoCompressionStage::Encode, 50 },
                           { VideoCompressionStage::Encode, 75 }, { VideoCompressionStage::Encode, 99 } }));
    reports.clear();
    ASSERT_TRUE(pass(1, 4.0));
    // The first pass covers 0 to 50 and is held at 49 in the same way.
    EXPECT_EQ(reports.last(), qMakePair(VideoCompressionStage::Encode, 49));
}

TEST_F(CompressionPass, FailureTextAndCancel)
{
    {
        // With nothing on stderr, the message falls back to the exit code.
        ScopedEnv exit("FAKE_FFMPEG_EXIT", QByteArray("4"));
        EXPECT_FALSE(pass(1, 4.0));
        EXPECT_EQ(error.toString(), u"ffmpeg exited with code 4."_s);
    }
    {
        ScopedEnv exit("FAKE_FFMPEG_EXIT", QByteArray("1"));
        // With text on stderr, that text is the message, stripped of the surrounding blank line
        // and spaces.
        ScopedEnv stderrText("FAKE_FFMPEG_STDERR", QByteArray("\n  x264 [error]: broken\n"));
        EXPECT_FALSE(pass(1, 4.0));
        EXPECT_EQ(error.toString(), u"x264 [error]: broken"_s);
    }
    ScopedEnv sleep("FAKE_FFMPEG_SLEEP_MS", QByteArray("30000"));
    // A text set beforehand shows that the cancelled pass leaves the error alone, rather than
    // setting it to something empty.
    error = LocalizedText(u"earlier"_s);
    QElapsedTimer timer;
    std::thread canceller([&] {
        QThread::msleep(300);
        timer.start();
        flag->store(true);
    });
    // An EXPECT, not an ASSERT: returning here would destroy a thread that is still joinable,
    // which ends the program.
    EXPECT_FALSE(pass(2, 4.0));
    // The timer is started in the other thread, so it may be read only after the join. It measures
    // from the cancel, not from the start of the pass.
    canceller.join();
    EXPECT_LT(timer.elapsed(), 2100);
    EXPECT_EQ(error.toString(), u"earlier"_s) << "a cancel sets no message";
}

TEST_F(CompressionPass, DurationProbeOfARealVideo)
{
    const QString video = dir.filePath(u"bg.mp4"_s);
    generateVideo(video, 2.0);
    double seconds = 0.0;
    ASSERT_TRUE(vorlane::media::probeVideoDuration({ systemFfmpeg(), video }, video, seconds, control, error))
        << error.toString().toStdString();
    EXPECT_NEAR(seconds, 2.0, 0.05);
    // The probe has no percentage to give and reports -1.
    EXPECT_EQ(reports.first(), qMakePair(VideoCompressionStage::Probe, -1));

    const QString sound = dir.filePath(u"track.wav"_s);
    generateTone(sound, 1.0);
    error = LocalizedText();
    EXPECT_FALSE(vorlane::media::probeVideoDuration({ systemFfmpeg(), sound }, sound, seconds, control, error))
        << "a WAV is not on the video whitelist";
    EXPECT_FALSE(error.isEmpty());
}

// A probe that outlives its time-out is killed and says so; the request's
// time-out stands for the 30 s of a real run.
TEST_F(CompressionPass, ADurationProbeThatHangsIsKilledAtItsTimeOut)
{
    const QString video = dir.filePath(u"bg.mp4"_s);
    writeFile(video, "a video");
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("20000"));
    vorlane::media::VideoCompressionRequest request { fakeFfmpeg(), video };
    // Pins the default before it is shortened for the test.
    EXPECT_EQ(request.probeTimeoutMs, 30000);
    request.probeTimeoutMs = 300;
    // A value no probe would give, so that the check below can tell an untouched result from one
    // set to 0.
    double seconds = -7.0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(vorlane::media::probeVideoDuration(request, video, seconds, control, error));
    // Far above the 300 ms time-out to allow for a busy machine, yet far below the 20 s the fake
    // probe would sleep.
    EXPECT_LT(timer.elapsed(), 5000) << "the probe was not waited for";
    EXPECT_EQ(error.toString(), u"Timed out while probing media duration."_s);
    EXPECT_DOUBLE_EQ(seconds, -7.0);
    // Returning in time is not enough: the child process must be gone as well.
    EXPECT_EQ(runningChildrenOf(fakeFfmpeg()), 0);
}

} // namespace
