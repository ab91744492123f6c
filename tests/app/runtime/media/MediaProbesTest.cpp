// Durations and frame sizes from ffmpeg's report, and what a chart media file
// may make ffmpeg read.

#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/probes/MediaProbes.h"

#include "FfmpegTestTools.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::test::ScopedEnv;

namespace {

// Checks the media probes at three levels: the text parsers on fixed report lines, the probe calls
// against real ffmpeg, and the same calls against a fake ffmpeg scripted through FAKE_FFMPEG_*
// environment variables. A probe starts ffmpeg, reads its report and either fills the
// out-parameter and returns true, or returns false with a message and leaves the out-parameter
// alone. Tests preset the out-parameters with sentinels to hold that rule. The fake's variables
// have to be set before the probe starts, because the child process reads them from its
// environment.
TEST(MediaProbeParsing, DurationAndGeometryLines)
{
    using vorlane::media::parseFfmpegDuration;
    using vorlane::media::parseFfmpegVideoGeometry;
    // 3 × 60 + 25.48 = 205.48 seconds; the leading spaces and the fields after the comma must not
    // disturb the result.
    EXPECT_DOUBLE_EQ(parseFfmpegDuration(u"  Duration: 00:03:25.48, start: 0.000000, bitrate: 128 kb/s"_s), 205.48);
    EXPECT_DOUBLE_EQ(parseFfmpegDuration(u"Duration: 01:00:00"_s), 3600.0);
    // Zero is a parsed value, while an unreadable duration is negative. The probe turns the two
    // into different messages, so they must stay apart.
    EXPECT_DOUBLE_EQ(parseFfmpegDuration(u"Duration: 00:00:00.00"_s), 0.0);
    EXPECT_LT(parseFfmpegDuration(u"Duration: N/A, bitrate: N/A"_s), 0.0);

    // The stream id 0x1 and the codec tag 0x31637661 also look like width x height and come before
    // the real size, so taking the first "digits x digits" would be wrong.
    const QString h264 = u"  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), "
                         "1920x1080 [SAR 1:1 DAR 16:9], 4000 kb/s, 30 fps"_s;
    EXPECT_EQ(parseFfmpegVideoGeometry(h264), QSize(1920, 1080));
    EXPECT_EQ(parseFfmpegVideoGeometry(u"Stream #0:0: Video: h264, yuv420p, 1280x720, 25 fps\n"
                                        "Stream #0:1: Video: png, rgb24, 640x480, 90k tbr"_s),
        QSize(1280, 720)) << "the first stream line decides";
    EXPECT_TRUE(parseFfmpegVideoGeometry(u"Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s"_s).isEmpty());
}

class MediaProbes : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test works with an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
};

TEST_F(MediaProbes, RealFilesWithSystemFfmpeg)
{
    const QString track = dir.filePath(u"track.mp3"_s);
    const QString video = dir.filePath(u"bg.mp4"_s);
    generateTone(track, 2.0);
    generateVideo(video, 1.0);

    // Starts negative, so a probe that returned true without writing a duration would fail the
    // check below.
    double seconds = -1.0;
    LocalizedText error;
    ASSERT_TRUE(vorlane::media::probeMediaDuration(systemFfmpeg(), track, &seconds, &error)) << error.toString().toStdString();
    // MP3 audio is stored in whole frames, about 26 ms each at 44.1 kHz, so the measured length
    // need not be exactly 2 seconds.
    EXPECT_NEAR(seconds, 2.0, 0.06);
    QSize size;
    ASSERT_TRUE(vorlane::media::probeVideoGeometry(systemFfmpeg(), video, &size, &error));
    EXPECT_EQ(size, QSize(320, 240));

    // Replaces the 320x240 left by the successful probe, so the last check can tell "not written"
    // from "written again".
    size = QSize(7, 7);
    EXPECT_FALSE(vorlane::media::probeVideoGeometry(systemFfmpeg(), track, &size, &error)) << "audio only";
    EXPECT_EQ(error.toString(), u"Failed to read PV dimensions."_s);
    EXPECT_EQ(size, QSize(7, 7)) << "untouched on failure";
}

TEST_F(MediaProbes, LiteralFileNamesRunNothingElse)
{
    // The name holds a leading dash, a command substitution, a semicolon, spaces and quotes. The
    // absolute path goes to ffmpeg as one argument, so the dash is not its first character and no
    // shell splits or expands it.
    const QString odd = dir.filePath(u"-x;$(touch pwned) 'q'.mp3"_s);
    generateTone(dir.filePath(u"plain.mp3"_s), 1.0);
    QFile::rename(dir.filePath(u"plain.mp3"_s), odd);
    double seconds = 0.0;
    LocalizedText error;
    ASSERT_TRUE(vorlane::media::probeMediaDuration(systemFfmpeg(), odd, &seconds, &error)) << error.toString().toStdString();
    EXPECT_NEAR(seconds, 1.0, 0.06);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"pwned"_s)));
    // If a shell did run the touch, its relative name would land in the working directory, so that
    // place is checked as well as the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(u"pwned"_s));
    EXPECT_FALSE(vorlane::media::probeMediaDuration(systemFfmpeg(), u"relative/track.mp3"_s, &seconds, &error))
        << "a relative input is refused";
}

TEST_F(MediaProbes, WrongProgramAndUnreadableReports)
{
    // Times both probes of the missing program together: a failed start has to be reported
    // promptly, not after waiting out a probe's time limit.
    QElapsedTimer timer;
    timer.start();
    LocalizedText error;
    double seconds = 0.0;
    const QString missing = dir.filePath(u"no-ffmpeg"_s);
    EXPECT_FALSE(vorlane::media::probeMediaDuration(missing, dir.filePath(u"a.mp3"_s), &seconds, &error));
    EXPECT_FALSE(error.isEmpty());
    QSize size;
    EXPECT_FALSE(vorlane::media::probeVideoGeometry(missing, dir.filePath(u"a.mp4"_s), &size, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LT(timer.elapsed(), 5000);

    struct Case {
        QByteArray report;
        QString expected;
    };
    // N/A and an empty report give no duration at all, while 00:00:00.00 is read but rejected as a
    // length, hence the different message.
    const QList<Case> cases = {
        { "  Duration: N/A, bitrate: N/A\n", u"Failed to read media duration."_s },
        { "  Duration: 00:00:00.00, start: 0\n", u"Invalid media duration."_s },
        { "", u"Failed to read media duration."_s },
    };
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    for (const Case& c : cases) {
        ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", c.report);
        // The fake exits with 1 in each case, yet the zero duration still gets its own message:
        // the report is examined despite the exit code.
        ScopedEnv exit("FAKE_FFMPEG_PROBE_EXIT", QByteArray("1"));
        seconds = 42.0;
        EXPECT_FALSE(vorlane::media::probeMediaDuration(fakeFfmpeg(), dir.filePath(u"a.mp3"_s), &seconds, &error));
        EXPECT_EQ(error.toString(), c.expected) << c.report.toStdString();
        EXPECT_EQ(seconds, 42.0);
    }
    EXPECT_FALSE(vorlane::media::probeVideoGeometry(fakeFfmpeg(), dir.filePath(u"bg.mp4"_s), &size, &error));
    const QList<QStringList> runs = fakeFfmpegRuns(log);
    // Three duration cases plus one geometry probe make four runs. The missing program never
    // reached the log, and first() and last() need a non-empty list.
    ASSERT_EQ(runs.size(), 4);
    // ffmpeg applies options to the next input, so both whitelists must stand before -i. The
    // trailing null output discards what is read.
    EXPECT_EQ(runs.first(),
        (QStringList { u"-hide_banner"_s, u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s,
            u"mp3,wav,w64,flac,ogg,aac,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm"_s, u"-i"_s, dir.filePath(u"a.mp3"_s),
            u"-f"_s, u"null"_s, u"-"_s }));
    // The geometry probe admits only the mov/mp4 family and names no output: ffmpeg prints the
    // stream lines on opening the input, which is enough here.
    EXPECT_EQ(runs.last(),
        (QStringList { u"-hide_banner"_s, u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s,
            u"mov,mp4,m4a,3gp,3g2,mj2"_s, u"-i"_s, dir.filePath(u"bg.mp4"_s) }));
}

// An ffmpeg that outlives the time limit is killed and reaped, on the GUI
// thread (which polls) and on a worker thread (which waits in one go).
TEST_F(MediaProbes, AProbePastItsTimeLimitIsKilled)
{
    // 30 seconds is far above the 5 second bound below, so a probe that waited for the child to
    // end could not pass.
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("30000"));
    const QString video = dir.filePath(u"bg.mp4"_s);
    writeFile(video, "x");
    constexpr int kLimitMs = 300;
    const struct {
        const char* name;
        std::function<bool(LocalizedText*)> probe;
        QString timeout;
    } probes[] = {
        { "duration",
            [&](LocalizedText* error) {
                double seconds = 42.0;
                const bool ok = vorlane::media::probeMediaDuration(fakeFfmpeg(), video, &seconds, error, kLimitMs);
                EXPECT_EQ(seconds, 42.0);
                return ok;
            },
            u"Timed out while probing media duration."_s },
        { "dimensions",
            [&](LocalizedText* error) {
                // No size is wanted, so this also covers a null out-parameter on the timeout path.
                return vorlane::media::probeVideoGeometry(fakeFfmpeg(), video, nullptr, error, kLimitMs);
            },
            u"Timed out while probing video dimensions."_s },
    };
    for (const auto& p : probes) {
        for (const bool onWorker : { false, true }) {
            SCOPED_TRACE(std::string(p.name) + (onWorker ? " on a worker thread" : " on the GUI thread"));
            LocalizedText error;
            // Starts true, so only a probe that really returned false satisfies the check.
            bool ok = true;
            QElapsedTimer timer;
            timer.start();
            if (onWorker) {
                std::thread worker([&] { ok = p.probe(&error); });
                // The join comes before ok and error are read, so the two threads never touch them
                // at the same time.
                worker.join();
            } else {
                ok = p.probe(&error);
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.toString(), p.timeout);
            // Both bounds matter: at least 300 ms shows that the limit was waited for, and the
            // upper one that the child was not.
            EXPECT_GE(timer.elapsed(), kLimitMs);
            EXPECT_LT(timer.elapsed(), 5000) << "killed at the limit, not when ffmpeg ends";
            EXPECT_EQ(runningChildrenOf(fakeFfmpeg()), 0);
        }
    }
}

TEST_F(MediaProbes, PlaylistSavedAsVideoReadsNothingElse)
{
    vorlane::test::LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    // A working answer is prepared, so a fetch would succeed and be recorded instead of failing
    // unnoticed.
    server.setResponse("/seg.ts", { 200, QByteArray(1000, 'x'), "video/mp2t", {}, false });
    const QString clip = dir.filePath(u"private/clip.mp4"_s);
    QDir().mkpath(dir.filePath(u"private"_s));
    generateVideo(clip, 1.0);

    // The protocol whitelist allows file, so it would not stop the first target; refusing the
    // playlist format is what keeps the other local clip unread.
    const QList<QByteArray> targets = { QFile::encodeName(clip), server.url(u"/seg.ts"_s).toEncoded() };
    for (const QByteArray& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // ffmpeg recognises a playlist by its content, so the .mp4 name does not hide it from
        // format detection.
        const QString playlist = dir.filePath(u"song/bg.mp4"_s);
        writeFile(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target + "\n#EXT-X-ENDLIST\n");

        const std::shared_ptr<std::atomic_bool> flag;
        const vorlane::media::VideoCompressionControl::ProgressCallback noProgress;
        vorlane::media::VideoCompressionControl control(flag, noProgress);
        double seconds = 0.0;
        LocalizedText error;
        EXPECT_FALSE(vorlane::media::probeVideoDuration({ systemFfmpeg(), playlist }, playlist, seconds, control, error));
        // These are ffmpeg's own words, and they show that the refusal came at format detection,
        // not from a target that failed to open.
        EXPECT_TRUE(error.toString().contains(u"Format not on whitelist"_s)) << error.toString().toStdString();
        EXPECT_FALSE(vorlane::media::probeMediaDuration(systemFfmpeg(), playlist, &seconds, &error));
        QSize size;
        EXPECT_FALSE(vorlane::media::probeVideoGeometry(systemFfmpeg(), playlist, &size, &error));
    }
    // Processes events for 300 ms, so that a late connection can show up before the request list
    // is read.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(server.requests().isEmpty()) << "ffmpeg must not fetch what a chart file names";
}

} // namespace
