// An ffmpeg that stops working: the watch that tells it from a busy one, and
// every kind of media-tool run stopping it at the quiet limit.

#include "app/runtime/media/alignment/AudioAlignmentSignal.h"
#include "app/runtime/media/batch/PvBatchCompressionWorker.h"
#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/tools/VolumeBalance.h"
#include "app/services/progress/JobProgressService.h"

#include "FfmpegTestTools.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::media::FfmpegStallWatch;
using vorlane::test::ScopedEnv;

namespace {

constexpr int kQuietMs = 1500;
// What stopping takes beyond the limit: a look every 250 ms and the kill.
constexpr int kStopSlackMs = 4000;

TEST(FfmpegQuietLimit, FromTheEnvironmentWhenAWholePositiveNumber)
{
    // Only "1500" is taken over. Zero and negative numbers do not switch the limit off; like
    // fractions, words and an empty value they give the default of 60000.
    const struct {
        const char* value; // null: unset
        int limit;
    } rows[] = {
        { nullptr, 60000 },
        { "", 60000 },
        { "1500", 1500 },
        { "0", 60000 },
        { "-20", 60000 },
        { "2.5", 60000 },
        { "soon", 60000 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "unset");
        ScopedEnv quiet("VORLANE_FFMPEG_QUIET_MS", row.value ? std::optional(QByteArray(row.value)) : std::nullopt);
        EXPECT_EQ(vorlane::media::ffmpegQuietLimitMs(), row.limit);
    }
}

// Only a child that shows no work at all is stalled: one that prints now and
// then, or computes without a word, is left alone however long it takes.
TEST(FfmpegStallWatch, TellsAHungChildFromABusyOne)
{
    // The printing row has eight pieces with 400 ms between them, about 2800 ms in all: longer
    // than the limit of 1500 as a whole, but never silent that long. The computing row prints
    // nothing, so only the work it does can tell it from the sleeping one.
    const struct {
        const char* name;
        QString program;
        QStringList arguments;
        QList<QPair<const char*, QByteArray>> env;
        bool stalls;
    } rows[] = {
        { "sleeps", fakeFfmpeg(), { u"-i"_s, u"in.mp4"_s }, { { "FAKE_FFMPEG_PROBE_SLEEP_MS", "20000" } }, true },
        { "prints with pauses shorter than the limit", fakeFfmpeg(), { u"-i"_s, u"in.mp4"_s },
            { { "FAKE_FFMPEG_PROBE_STDOUT", "a@@b@@c@@d@@e@@f@@g@@h" }, { "FAKE_FFMPEG_PROBE_CHUNK_MS", "400" } },
            false },
        { "computes without output", u"/bin/sh"_s, { u"-c"_s, u"i=0; while [ $i -lt 4000000 ]; do i=$((i+1)); done"_s },
            {}, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Holds the row's variables until the end of its turn, so the child inherits them and the
        // next row does not.
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : row.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        QProcess child;
        child.start(row.program, row.arguments, QIODevice::ReadOnly);
        // The watch needs a running process to look at, so the start is awaited before it is
        // built.
        ASSERT_TRUE(child.waitForStarted(5000));
        FfmpegStallWatch watch(child, kQuietMs);
        EXPECT_EQ(watch.quietLimitMs(), kQuietMs);
        QElapsedTimer timer;
        timer.start();
        bool stalled = false;
        // Ends on whichever comes first: the child exits, the watch reports a stall, or 30 seconds
        // pass, so that a watch that fails to notice the hang cannot block the test.
        while (child.state() != QProcess::NotRunning && !stalled && timer.elapsed() < 30000) {
            // No event loop runs here. The wait is what lets QProcess take in output and notice
            // the exit, and its 50 ms also pace the calls to stalled().
            child.waitForFinished(50);
            child.readAll();
            stalled = watch.stalled();
        }
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(stalled, row.stalls);
        // Reads the remembered verdict, which has to agree with the last answer of stalled().
        EXPECT_EQ(watch.hasStalled(), row.stalls);
        if (row.stalls) {
            EXPECT_GE(elapsed, kQuietMs) << "not before the limit";
            EXPECT_LT(elapsed, kQuietMs + kStopSlackMs);
        } else {
            EXPECT_GT(elapsed, kQuietMs) << "the child ran past the limit, so the case shows something";
        }
        // Has no effect on a child that already ended. Waiting afterwards keeps QProcess from
        // being destroyed while its process still runs.
        child.kill();
        child.waitForFinished(2000);
    }
}

// A watch counts the quiet time of a wait afresh, and a stall is kept.
TEST(FfmpegStallWatch, RestartCountsFromNowAndAStallStays)
{
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("20000"));
    QProcess child;
    child.start(fakeFfmpeg(), { u"-i"_s, u"in.mp4"_s }, QIODevice::ReadOnly);
    ASSERT_TRUE(child.waitForStarted(5000));
    FfmpegStallWatch watch(child, kQuietMs);
    // Sleeps past the limit without asking the watch, so only the restart keeps the next question
    // from being answered with a stall.
    QThread::msleep(kQuietMs + 300);
    watch.restart();
    EXPECT_FALSE(watch.stalled()) << "the time before the restart does not count";
    QElapsedTimer timer;
    timer.start();
    // Asks every 50 ms for at most 5500 ms, so a watch that never reports ends in a failed check
    // instead of an endless loop.
    while (!watch.stalled() && timer.elapsed() < kQuietMs + kStopSlackMs)
        QThread::msleep(50);
    EXPECT_TRUE(watch.hasStalled());
    // Allows 100 ms less than the limit, because the timer starts a little after the restart from
    // which the watch counts.
    EXPECT_GE(timer.elapsed(), kQuietMs - 100);
    // Once reported, a stall is final: the restart begins a new count but does not take the
    // verdict back.
    watch.restart();
    EXPECT_TRUE(watch.stalled());
    child.kill();
    child.waitForFinished(2000);
}

// Every kind of ffmpeg run of the media tools ends, with the sentence naming
// ffmpeg, once its ffmpeg has shown no work for the quiet limit; nothing of it
// is left running and no file it was to change is touched.
class MediaToolStall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        video = dir.filePath(u"bg.mp4"_s);
        track = dir.filePath(u"track.mp3"_s);
        // Not real media, which does not matter as no real ffmpeg reads it. The contents are easy
        // to compare afterwards and show whether a stopped run changed its source.
        writeFile(video, QByteArray(4000, 'v'));
        writeFile(track, QByteArray(4000, 't'));
    }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString video;
    QString track;
};

TEST_F(MediaToolStall, EveryKindOfRunStopsAHungFfmpeg)
{
    // The limit of 1500 ms appears as 1.5 seconds, so the sentence has to follow the limit in
    // force and not the default.
    const QString stalled = u"ffmpeg stopped responding: it did no work for 1.5 seconds and was stopped."_s;
    // What a successful loudness measurement prints. With it the first run of Volume Balance
    // succeeds and the second, the encode, is the one that hangs; without it the test would never
    // get that far.
    const QByteArray analysis(
        "Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n{\n\"input_i\" : \"-20.00\",\n"
        "\"input_tp\" : \"-9.00\"\n}\n");
    // The controls keep references to the flag and the callback, which live here.
    const auto flag = std::make_shared<std::atomic_bool>(false);
    const vorlane::media::VideoAlignmentControl::ProgressCallback noAlignmentReports;
    const vorlane::media::VideoCompressionControl::ProgressCallback noCompressionReports;
    const QString fake = fakeFfmpeg();
    // Both runs of Volume Balance, the measurement and the encode.
    const auto balanceVolume = [&] {
        std::atomic_bool cancel { false };
        const auto result = vorlane::media::balanceAudioVolumeFile(fake, track, dir.filePath(u"track_bak.mp3"_s), cancel);
        // A stall counts as a failure, not as a cancellation, since nobody set the cancel flag.
        EXPECT_EQ(result.status, vorlane::media::AudioVolumeBalanceResult::Failed);
        return result.message.toString();
    };
    struct Row {
        const char* name;
        QList<QPair<const char*, QByteArray>> env; // besides the log
        // Calls the tool in its own way and hands back the error text, so the loop below can hold
        // all rows to the same sentence and the same time limits.
        std::function<QString()> run; // the error text the run ends with
    };
    const QList<Row> rows = {
        { "prepend blank and track conversion (the progress runner)", { { "FAKE_FFMPEG_SLEEP_MS", "20000" } },
            [&] {
                vorlane::JobProgressService service;
                LocalizedText error;
                bool cancelled = true;
                EXPECT_FALSE(vorlane::media::runFfmpegWithProgress(fake, { u"-i"_s, track, dir.filePath(u"o.mp3"_s) },
                    &service, LocalizedText(u"Title"_s), LocalizedText(u"Label"_s), &error, &cancelled, 3.0));
                // The flag was true before the call, so the runner must have cleared it: being
                // stopped for silence is not a cancellation by the user.
                EXPECT_FALSE(cancelled);
                EXPECT_FALSE(service.active()) << "the progress run is closed";
                return error.toString();
            } },
        { "video compression pass", { { "FAKE_FFMPEG_SLEEP_MS", "20000" } },
            [&] {
                vorlane::media::VideoCompressionControl control(flag, noCompressionReports);
                LocalizedText error;
                EXPECT_FALSE(vorlane::media::runFfmpegPass(
                    { fake, video }, { u"-i"_s, video, dir.filePath(u"out.mp4"_s) }, 1, control, error, 4.0));
                return error.toString();
            } },
        { "alignment: sound of the video", { { "FAKE_FFMPEG_PROBE_SLEEP_MS", "20000" } },
            [&] {
                vorlane::media::VideoAlignmentControl control(flag, noAlignmentReports);
                vorlane::media::AudioEnvelope envelope;
                LocalizedText error;
                EXPECT_FALSE(vorlane::media::decodeAudioEnvelope(fake, video, envelope, control, error, 4.0));
                return error.toString();
            } },
        { "alignment: shifted video", { { "FAKE_FFMPEG_SLEEP_MS", "20000" } },
            [&] {
                vorlane::media::VideoAlignmentControl control(flag, noAlignmentReports);
                vorlane::media::MediaStreamProbe probe;
                // Filled in by hand so that no probing run is needed first and the hang falls on
                // the encode itself.
                probe.durationSeconds = 4.0;
                probe.hasAudio = true;
                LocalizedText error;
                EXPECT_FALSE(vorlane::media::encodeAlignedVideo(
                    { fake, video, track }, probe, dir.filePath(u"aligned.mp4"_s), control, error, 0.5));
                return error.toString();
            } },
        { "volume balance: loudness measurement", { { "FAKE_FFMPEG_PROBE_SLEEP_MS", "20000" } },
            balanceVolume },
        { "volume balance: encode",
            { { "FAKE_FFMPEG_PROBE_STDERR", analysis }, { "FAKE_FFMPEG_PROBE_SLEEP_MS_2", "20000" } },
            balanceVolume },
        { "batch compression: duration probe", { { "FAKE_FFMPEG_PROBE_SLEEP_MS", "20000" } },
            [&] {
                std::atomic_bool cancel { false };
                double seconds = 0.0;
                LocalizedText error;
                EXPECT_FALSE(
                    vorlane::media::PvBatchCompressionWorker::probeDuration(fake, video, &cancel, seconds, &error));
                return error.toString();
            } },
        { "batch compression: pass", { { "FAKE_FFMPEG_PROBE_SLEEP_MS", "20000" } },
            [&] {
                std::atomic_bool cancel { false };
                LocalizedText error;
                EXPECT_FALSE(vorlane::media::PvBatchCompressionWorker::runFfmpeg(
                    fake, { u"-i"_s, video, dir.filePath(u"out.mp4"_s) }, &cancel, nullptr, &error));
                return error.toString();
            } },
    };
    // These tools take no limit as an argument, so it reaches them through the environment, for
    // all rows at once.
    ScopedEnv quiet("VORLANE_FFMPEG_QUIET_MS", QByteArray::number(kQuietMs));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's position in the list gives each its own log: 0.log, 1.log and so on. This
        // needs the loop variable to be a reference, as the address of a copy would not lie within
        // the list.
        ScopedEnv log("FAKE_FFMPEG_LOG", dir.filePath(u"%1.log"_s.arg(&row - rows.data())).toUtf8());
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : row.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        QElapsedTimer timer;
        timer.start();
        // The call happens inside the macro, which evaluates its arguments once, so each tool runs
        // a single time and the timer covers all of it.
        EXPECT_EQ(row.run(), stalled);
        EXPECT_GE(timer.elapsed(), kQuietMs);
        // That makes 7000 ms, well below the 20 seconds of sleep, so a child that merely woke up
        // by itself could not pass.
        EXPECT_LT(timer.elapsed(), kQuietMs * 2 + kStopSlackMs) << "at most two runs, each stopped at the limit";
        // Checked right after the return: a tool has to wait for its killed child, not just send
        // the signal.
        EXPECT_EQ(runningChildrenOf(fake), 0);
        // For Volume Balance the track is also the file to be replaced, so this shows that a
        // stopped encode does not reach the original.
        EXPECT_EQ(readFile(track), QByteArray(4000, 't'));
        EXPECT_EQ(readFile(video), QByteArray(4000, 'v'));
    }
}

} // namespace
