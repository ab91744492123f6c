// The alignment's signal side (envelope, correlation, filters, probe) and its swap.

#include "app/runtime/media/alignment/AudioAlignmentSignal.h"
#include "app/runtime/media/alignment/VideoAlignment.h"
#include "app/runtime/media/files/MediaFileFaults.h"

#include "FfmpegTestTools.h"
#include "support/FullDisk.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::media::AudioEnvelope;
using vorlane::media::VideoAlignmentControl;
using vorlane::media::VideoAudioAlignmentStatus;
using vorlane::test::ScopedEnv;

namespace {

// Tests the path from sound to a replaced video: raw float samples are condensed into an envelope
// of 50 values per second, two envelopes are correlated into an offset in seconds, the offset
// becomes an ffmpeg filter graph, and the finished encode is swapped in for the video by a series
// of moves. A positive offset means that the second envelope runs late against the first. Where
// ffmpeg is needed, a fake one is steered through environment variables. The swap tests share a
// fixture that keeps the video, its backup and the staging folders in one temporary directory.
struct Control {
    std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
    VideoAlignmentControl::ProgressCallback callback;
    // Members are initialised in declaration order, so the flag and the callback must stay above
    // the control that is built from them. The callback is left empty and the flag stays false in
    // all these tests.
    VideoAlignmentControl control { flag, callback };
};

// Irregular onsets: one strong value at each of the given steps, small noise between.
AudioEnvelope onsets(int length, const QList<int>& at, int shift = 0)
{
    // The noise depends only on the length, not on the shift: two calls with one length give equal
    // noise, and only the onsets move.
    AudioEnvelope envelope(length, 0.0);
    quint32 state = 12345;
    for (double& value : envelope) {
        // Unsigned arithmetic wraps, which gives the same sequence on each run. The top byte
        // divided by 2550 lies between 0 and 0.1, at most a tenth of an onset.
        state = state * 1664525u + 1013904223u;
        value = double(state >> 24) / 2550.0;
    }
    for (const int step : at) {
        // A shift can push onsets past either end, and those are dropped. With length 500 and
        // shift 75, step 402 lands on 477, while 455, 467 and 489 fall off.
        if (step + shift >= 0 && step + shift < length)
            envelope[step + shift] = 1.0;
    }
    return envelope;
}

// The gaps are uneven on purpose: with even spacing, a lag of one gap would line up nearly as well
// as the true one.
const QList<int> kOnsets = { 13, 41, 60, 97, 131, 150, 188, 203, 241, 290, 301, 344, 377, 402, 455, 467, 489 };

// Feeds the same samples in two ways and expects bit-equal results, so neither the window borders
// nor the order of summing may depend on how the bytes were split.
TEST(EnvelopeAccumulator, OneByteAtATimeEqualsOneChunk)
{
    QByteArray bytes;
    // A window holds 240 samples, as 50 of them take 12000. The other 137 samples are left for a
    // last, partly filled window.
    for (int i = 0; i < 12000 + 137; ++i) {
        // A loud burst of 40 samples in each 700 makes the windows differ, so a value that slid
        // into a neighbouring window would show.
        const float sample = float(std::sin(i * 0.05) * (i % 700 < 40 ? 0.9 : 0.05));
        char le[4];
        qToLittleEndian(std::bit_cast<quint32>(sample), le);
        bytes.append(le, 4);
    }
    bytes.append("\x01\x02", 2); // a sample cut in half at the end
    vorlane::media::EnvelopeAccumulator whole(1.0);
    ASSERT_TRUE(whole.addBytes(bytes.constData(), bytes.size()));
    vorlane::media::EnvelopeAccumulator piecewise(1.0);
    // Four calls are needed for each sample here, so the carried bytes must survive from one call
    // to the next.
    for (const char byte : bytes)
        ASSERT_TRUE(piecewise.addBytes(&byte, 1));
    // The partly filled window enters the values only on closing. Both accumulators have to be
    // closed before they are compared.
    whole.closeWindow();
    piecewise.closeWindow();
    EXPECT_EQ(piecewise.values, whole.values);
    EXPECT_EQ(piecewise.totalSamples, 12137);
    EXPECT_EQ(whole.values.size(), 51) << "50 full windows and the partly filled last one";
    // The two bytes of the cut sample stay in the carry and are not counted in the total above.
    EXPECT_EQ(whole.carryCount, 2);
}

// Walks through matches of known lag, then a rejection, then the length limits. Results are read
// from the returned offset and also from the log, where the lag range can be seen.
TEST(AudioCorrelation, Table)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    double offset = 99.0;

    Control same;
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(onsets(500, kOnsets), onsets(500, kOnsets), offset, same.control));
    EXPECT_DOUBLE_EQ(offset, 0.0);

    // 1.5 s late: 75 steps.
    Control late;
    // Only the second envelope is shifted, by 75 steps of 0.02 s, which is +1.5 s. The tolerance
    // of half a step leaves room for a result between two steps.
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(onsets(500, kOnsets), onsets(500, kOnsets, 75), offset, late.control));
    EXPECT_NEAR(offset, 1.5, 0.01);
    Control early;
    // Here the first envelope is the later one, so the sign turns: 25 steps of 0.02 s give -0.5.
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(onsets(500, kOnsets, 25), onsets(500, kOnsets), offset, early.control));
    EXPECT_NEAR(offset, -0.5, 0.01);

    Control flat;
    // A marker that no match would give: if it is still there after the call, a rejected match has
    // left the caller's offset alone.
    offset = 99.0;
    // Constant envelopes have no variation to correlate, so no lag earns a score and the logged
    // one remains at -1.
    EXPECT_FALSE(vorlane::media::findAudioOffsetByCorrelation(AudioEnvelope(500, 0.15), AudioEnvelope(500, 0.15), offset, flat.control));
    EXPECT_EQ(offset, 99.0);
    EXPECT_EQ(log.lines(u"match_rejected score=-1.0000"_s).size(), 1);

    Control tiny;
    // At 50 values a second this is one second of sound, the shortest input accepted here; the
    // next case is one value shorter and is refused although its partner is long.
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(onsets(50, { 3, 17, 30 }), onsets(50, { 3, 17, 30 }), offset, tiny.control));
    EXPECT_TRUE(log.lines(u"max_lag_seconds=0 "_s).size() == 1) << "two 50-value envelopes score one lag";
    Control tooShort;
    EXPECT_FALSE(vorlane::media::findAudioOffsetByCorrelation(onsets(49, {}), onsets(500, kOnsets), offset, tooShort.control));

    // 60 s of track against 10 s of video: overlap 150, lags up to 750.
    QList<int> longOnsets;
    // The square modulo 13 moves each onset off the regular grid of 47 steps. Without it, lags
    // that are multiples of 47 would compete with the right one.
    for (int i = 0; i < 60; ++i)
        longOnsets << i * 47 + (i * i) % 13;
    Control lengths;
    // The envelopes differ in length: all 60 onsets fit into 3000 values, but just the first 11
    // into 500. The overlap can be no longer than the shorter input, 500 × 0.02 = 10 s.
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(onsets(3000, longOnsets), onsets(500, longOnsets), offset, lengths.control));
    EXPECT_EQ(log.lines(u"overlap_seconds=10 max_lag_seconds=15 "_s).size(), 1)
        << log.lines(u"matched "_s).join(u'\n').toStdString();

    // A best lag at the edge keeps its whole step.
    Control edge;
    // 750 steps of 0.02 s are exactly the 15 s limit. This lag has no neighbour on its far side to
    // refine against, hence the exact comparison instead of a tolerance.
    ASSERT_TRUE(vorlane::media::findAudioOffsetByCorrelation(
        onsets(2000, longOnsets), onsets(2000, longOnsets, 750), offset, edge.control));
    EXPECT_DOUBLE_EQ(offset, 15.0);
    // The switch is shared by the whole process, so it goes back to off for the tests that run
    // afterwards.
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
}

TEST(AlignedVideoFilters, LateAndEarly)
{
    // A late video loses its first 1.5 s in both streams, and the timestamps are then moved back
    // so that each stream starts at zero. The scale step rounds odd sizes down, 853 to 852 for
    // example, because yuv420p halves the colour planes in both directions.
    EXPECT_EQ(vorlane::media::alignedVideoFilterGraph(1.5),
        u"[0:v:0]trim=start=1.500000,setpts=PTS-1.500000/TB,scale=trunc(iw/2)*2:trunc(ih/2)*2,format=yuv420p[v];"
        "[0:a:0]atrim=start=1.500000,asetpts=PTS-1.500000/TB[a]"_s);
    // An early video gets black frames in front and its sound is delayed by the same time. tpad
    // takes seconds and adelay milliseconds, so 0.25 has to appear as 250; all=1 delays all the
    // channels, not just the first.
    EXPECT_EQ(vorlane::media::alignedVideoFilterGraph(-0.25),
        u"[0:v:0]tpad=start_mode=add:start_duration=0.250000:color=black,scale=trunc(iw/2)*2:trunc(ih/2)*2,"
        "format=yuv420p[v];[0:a:0]adelay=250:all=1[a]"_s);
}

// The re-encode's bitrates: the probed ones where the banner has them, else a
// share of the video's own bytes per second, T = bytes × 8 ÷ seconds × 0.98.
TEST(AlignedEncode, BitrateBudget)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(u"bg.mp4"_s);
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    // The odd extra byte makes T a fraction: 1000001 × 8 ÷ 10 × 0.98 = 784000.784. The expected
    // rates therefore also show that the fraction is cut off, not rounded up. A zero bitrate
    // stands for one that the probe did not find.
    const struct {
        const char* name;
        qint64 bytes;
        qint64 videoBps;
        qint64 audioBps;
        QString videoRate;
        QString audioRate;
    } cases[] = {
        // 10 s each; T = 784000 for 1000001 bytes.
        { "both probed", 1000001, 3987000, 127500, u"3987000"_s, u"127500"_s },
        { "no video bitrate: T - A", 1000001, 0, 128000, u"656000"_s, u"128000"_s },
        { "neither: A = T / 10", 1000001, 0, 0, u"705600"_s, u"78400"_s },
        { "neither, T = 15680000: A at most 128000", 20000001, 0, 0, u"15552000"_s, u"128000"_s },
        { "neither, T = 7840: A at least 16000, V at least 32000", 10001, 0, 0, u"32000"_s, u"16000"_s },
        { "no audio bitrate: A = T - V", 1000001, 700000, 0, u"700000"_s, u"84000"_s },
        { "no audio bitrate, V above T: A = 16000", 1000001, 900000, 0, u"900000"_s, u"16000"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake ffmpeg's log is cleared for each case, so that the single run expected below
        // belongs to this case.
        QFile::remove(log);
        writeSized(video, c.bytes);
        vorlane::media::MediaStreamProbe probe;
        probe.durationSeconds = 10.0;
        probe.videoBitrate = c.videoBps;
        probe.audioBitrate = c.audioBps;
        probe.hasAudio = true;
        Control control;
        vorlane::LocalizedText error;
        ASSERT_TRUE(vorlane::media::encodeAlignedVideo(
            { fakeFfmpeg(), video, QString() }, probe, dir.filePath(u"aligned.mp4"_s), control.control, error, 1.5))
            << error.toString().toStdString();
        const QList<QStringList> runs = fakeFfmpegRuns(log);
        ASSERT_EQ(runs.size(), 1);
        const QStringList& run = runs.first();
        // If the option were missing, indexOf would give -1 and the lookup would read argument 0,
        // which fails the comparison instead of reading out of range.
        EXPECT_EQ(run.value(run.indexOf(u"-b:v"_s) + 1), c.videoRate);
        EXPECT_EQ(run.value(run.indexOf(u"-b:a"_s) + 1), c.audioRate);
    }
}

// The banner comes from the environment variable, so the content of the video file plays no part.
TEST(MediaStreamProbe, BannerFields)
{
    QTemporaryDir dir;
    const QString video = dir.filePath(u"bg.mp4"_s);
    writeFile(video, "x");
    struct Case {
        QByteArray banner;
        bool ok;
        double seconds;
        qint64 videoBps;
        qint64 audioBps;
        bool hasAudio;
    };
    // The first banner has three bitrates, and the container's 4120 kb/s must not be taken for the
    // video's. 3 min 25.48 s becomes 205.48, and 127.5 kb/s becomes 127500. The second lacks
    // stream bitrates and sound, which is still a success with zeros; an unknown duration is not.
    const QList<Case> cases = {
        { "  Duration: 00:03:25.48, start: 0.000000, bitrate: 4120 kb/s\n"
          "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 1280x720, 3987 kb/s, 30 fps\n"
          "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 127.5 kb/s\n",
            true, 205.48, 3987000, 127500, true },
        { "  Duration: 00:00:10.00\n  Stream #0:0: Video: mpeg4, yuv420p, 320x240 [SAR 1:1], 25 fps\n", true, 10.0, 0, 0,
            false },
        { "  Duration: N/A\n  Stream #0:0: Video: h264, 320x240, 25 fps\n", false, 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        ScopedEnv banner("FAKE_FFMPEG_PROBE_STDERR", c.banner);
        Control control;
        vorlane::media::MediaStreamProbe probe;
        vorlane::LocalizedText error;
        EXPECT_EQ(vorlane::media::probeMediaStreams({ fakeFfmpeg(), video, QString() }, probe, control.control, error), c.ok)
            << c.banner.toStdString();
        if (!c.ok) {
            // On failure the user is shown ffmpeg's own output, trimmed, and the probe's fields
            // are not looked at.
            EXPECT_EQ(error.toString(), QString::fromLatin1(c.banner).trimmed());
            continue;
        }
        EXPECT_DOUBLE_EQ(probe.durationSeconds, c.seconds);
        EXPECT_EQ(probe.videoBitrate, c.videoBps);
        EXPECT_EQ(probe.audioBitrate, c.audioBps);
        EXPECT_EQ(probe.hasAudio, c.hasAudio);
    }
}

// Each test makes its staging folder inside the fixture's directory, next to the video. The moves
// thus stay on one file system, where a rename can work.
class AlignmentSwap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        video = dir.filePath(u"pv.mp4"_s);
        backup = dir.filePath(u"pv_bak.mp4"_s);
    }
    struct Files {
        QString aligned;
        QString copy;
    };
    Files stage(QTemporaryDir& staging)
    {
        // Rewriting both files on each call lets a loop or a second half of a test start from the
        // same state, whatever the previous swap left behind.
        writeFile(video, "video as it was");
        writeFile(backup, "earlier backup");
        Files files { staging.filePath(u"aligned.mp4"_s), staging.filePath(u"backup.mp4"_s) };
        writeFile(files.aligned, "aligned encode");
        // The copy holds the same bytes as the video, since after a successful swap it becomes the
        // new backup.
        writeFile(files.copy, "video as it was");
        return files;
    }
    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString video;
    QString backup;
};

// Breaks the swap at each of its four moves in turn. The later the failure, the more has to be
// undone: at the last one the old backup is set aside and the encode already sits under the
// video's name.
TEST_F(AlignmentSwap, EveryFailingMoveIsRolledBack)
{
    struct Case {
        const char* name;
        QString failingDestination; // file name whose move fails
        QString messageStart;
    };
    // Listed in the order of the moves: old backup into staging, video into staging, encode to the
    // video's name, copy to the backup's name.
    const QList<Case> cases = {
        { "earlier backup aside", u"previous_backup.mp4"_s, u"Failed to write file: "_s },
        { "video aside", u"original.mp4"_s, u"Failed to stage original file for replacement: "_s },
        { "encode in", u"pv.mp4"_s, u"Failed to replace file: "_s },
        { "copy to the backup", u"pv_bak.mp4"_s, u"Failed to write file: "_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir staging(dir.filePath(u".vorlane_pv_align_XXXXXX"_s));
        const Files files = stage(staging);
        int failures = 0;
        const QString failing = c.failingDestination;
        // Only the first move onto that name fails; the moves back succeed.
        vorlane::media::setMediaFileFaultHook([&failures, failing](vorlane::media::MediaFileOp op, const QString&, const QString& to) {
            // Names are compared without their folder, because the staging path is random. The
            // limit of 40 refusals matters for the rollback: original.mp4 has to return to pv.mp4,
            // the very name that is refused in the third case.
            if (op != vorlane::media::MediaFileOp::Rename || QFileInfo(to).fileName() != failing || failures >= 40)
                return 0;
            ++failures;
            return EBUSY;
        });
        Control control;
        vorlane::LocalizedText message;
        const VideoAudioAlignmentStatus status = vorlane::media::finalizeAlignedVideo(
            video, backup, files.aligned, files.copy, staging, control.control, message);
        // The hook is global and holds a reference to the local counter, so it must be removed
        // before this round of the loop ends.
        vorlane::media::setMediaFileFaultHook({});
        EXPECT_EQ(status, VideoAudioAlignmentStatus::Failed);
        EXPECT_TRUE(message.toString().startsWith(c.messageStart)) << message.toString().toStdString();
        // Every move back succeeded: no staging folder is kept for recovery, and
        // the message does not send the user to one.
        EXPECT_TRUE(staging.autoRemove());
        EXPECT_FALSE(message.toString().contains(QDir::toNativeSeparators(staging.path())));
        EXPECT_EQ(readFile(video), "video as it was");
        EXPECT_EQ(readFile(backup), "earlier backup");
    }
}

TEST_F(AlignmentSwap, SuccessReplacesTheEarlierBackupAndAnExistingDestinationFailsAtOnce)
{
    {
        QTemporaryDir staging(dir.filePath(u".vorlane_pv_align_XXXXXX"_s));
        const Files files = stage(staging);
        Control control;
        vorlane::LocalizedText message;
        EXPECT_EQ(vorlane::media::finalizeAlignedVideo(video, backup, files.aligned, files.copy, staging, control.control, message),
            VideoAudioAlignmentStatus::Aligned);
        EXPECT_EQ(readFile(video), "aligned encode");
        EXPECT_EQ(readFile(backup), "video as it was");
    }
    // A name already taken inside the staging folder: one attempt, "generic" 17, nothing overwritten.
    QTemporaryDir staging(dir.filePath(u".vorlane_pv_align_XXXXXX"_s));
    // Staging again puts the earlier video and backup back in place after the successful swap
    // above.
    const Files files = stage(staging);
    // This occupies the name under which the video is set aside. The old backup has already been
    // moved by then, so the last check also proves that it was brought back.
    writeFile(staging.filePath(u"original.mp4"_s), "in the way");
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    Control control;
    vorlane::LocalizedText message;
    EXPECT_EQ(vorlane::media::finalizeAlignedVideo(video, backup, files.aligned, files.copy, staging, control.control, message),
        VideoAudioAlignmentStatus::Failed);
    const QStringList lines = log.lines(u"[runtime/media/audio_alignment] rename_failed"_s);
    ASSERT_FALSE(lines.isEmpty());
    // Code 17 is EEXIST. A taken name will not free itself by waiting, unlike a busy file, so
    // there is just one attempt.
    EXPECT_TRUE(lines.first().contains(u"attempts=1 error_category=generic error_code=17"_s)) << lines.first().toStdString();
    EXPECT_EQ(readFile(staging.filePath(u"original.mp4"_s)), "in the way");
    EXPECT_EQ(readFile(video), "video as it was");
    EXPECT_EQ(readFile(backup), "earlier backup");
}

// The backup copy of the video: a file it cannot open is named, a disk that
// refuses the bytes (at a write of a whole chunk, or at the flush of a small
// file) gives the file's own reason.
TEST_F(AlignmentSwap, BackupCopyFailuresAreNamed)
{
    const QString missingFolder = dir.filePath(u"gone/backup.mp4"_s);
    const QString copy = dir.filePath(u"backup.mp4"_s);
    const QString notOpen = u"Failed to write file: "_s;
    // Three chunks of 1 MiB and 5 bytes force a write during the copy, whereas 1000 bytes can wait
    // in the buffer until the flush.
    const struct {
        const char* name;
        QString source;
        qint64 sourceBytes; // 0: no source file
        QString destination;
        bool fullDisk;
        QString message; // ends with a blank line and a hint when it names a file
    } cases[] = {
        { "the copy cannot be opened", video, 1000, missingFolder, false, notOpen + missingFolder + u"\n\n"_s },
        { "the video cannot be opened", dir.filePath(u"missing.mp4"_s), 0, copy, false, notOpen + copy + u"\n\n"_s },
        { "a chunk meets a full disk", video, 3 * 1048576 + 5, copy, true, u"File too large"_s },
        { "the flush meets a full disk", video, 1000, copy, true, u"File too large"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(copy);
        if (c.sourceBytes > 0)
            writeFile(video, QByteArray(c.sourceBytes, 'v'));
        Control control;
        vorlane::LocalizedText message;
        bool copied = true;
        {
            // The simulated full disk has to end with this block, before the next case writes its
            // source file.
            std::optional<vorlane::test::ScopedFullDisk> full;
            if (c.fullDisk)
                full.emplace();
            copied = vorlane::media::copyAlignmentBackup(c.source, c.destination, control.control, message);
        }
        EXPECT_FALSE(copied);
        // A trailing blank line marks an expected beginning, as a hint follows it; the other
        // messages must match in full.
        if (c.message.endsWith(u"\n\n"_s)) {
            EXPECT_TRUE(message.toString().startsWith(c.message)) << message.toString().toStdString();
        } else {
            EXPECT_EQ(message.toString(), c.message);
        }
        // The stage is set even when a file could not be opened, so it is reported on each of
        // these failures.
        EXPECT_EQ(control.control.lastStage, int(vorlane::media::VideoAudioAlignmentStage::Finalize));
    }
}

// Does without stage(), which would write a regular file where the folder has to be.
TEST_F(AlignmentSwap, FolderAtTheBackupNameFailsBeforeAnyMove)
{
    QTemporaryDir staging(dir.filePath(u".vorlane_pv_align_XXXXXX"_s));
    writeFile(video, "video");
    QDir(dir.path()).mkdir(u"pv_bak.mp4"_s);
    writeFile(staging.filePath(u"aligned.mp4"_s), "aligned");
    writeFile(staging.filePath(u"backup.mp4"_s), "video");
    Control control;
    vorlane::LocalizedText message;
    EXPECT_EQ(vorlane::media::finalizeAlignedVideo(video, backup, staging.filePath(u"aligned.mp4"_s),
                  staging.filePath(u"backup.mp4"_s), staging, control.control, message),
        VideoAudioAlignmentStatus::Failed);
    EXPECT_TRUE(message.toString().startsWith(u"Failed to write file: "_s + backup));
    EXPECT_EQ(readFile(video), "video");
    EXPECT_TRUE(QFileInfo(backup).isDir());
}

} // namespace
