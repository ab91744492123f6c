// The volume balance's gain plan and its worker on real and scripted ffmpeg runs.

#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/media/tools/VolumeBalance.h"

#include "FfmpegTestTools.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::media::AudioVolumeBalanceResult;
using vorlane::test::ScopedEnv;

namespace {

// What the stand-in ffmpeg prints for the loudness measurement of a track.
constexpr char kLoudnessReport[] = "Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n{\n\"input_i\" : \"-20.00\",\n"
                                   "\"input_tp\" : \"-9.00\"\n}\n";

// The rows fix the rules of planVolumeGain. A loud track is lowered to -5.5 (-3 gives -2.5 dB, -4
// gives -1.5 dB), a quiet one is raised only until its peak stands at -1.5 (-7.96 + 6.46), and a
// loudness from -6.1 to -5.0 is left alone. With a loudness of "-inf" the peak alone decides.
TEST(VolumeGainPlan, Table)
{
    struct Case {
        const char* loudness;
        const char* peak;
        bool ok;
        // An empty filter has two meanings that only ok tells apart: with ok true there is nothing
        // to change, with ok false the measurement could not be used.
        QString filter;
    };
    // Three rows are easy to misread. At -8 with a peak of -1 the track is quiet but has no room
    // left, so it is neither raised nor lowered. At "-inf" with a peak of -100 the room would be
    // 98.5 dB, yet the gain stops at 72. "-inf" for both values is plain silence and fine, while a
    // finite loudness with a peak of "-inf" is refused.
    const QList<Case> cases = {
        { "-23.54", "-7.96", true, u"volume=6.46dB"_s },
        { "-8", "-3", true, u"volume=1.5dB"_s },
        { "-8", "-1", true, QString() },
        { "-3", "0.5", true, u"volume=-2.5dB"_s },
        { "-4", "-2", true, u"volume=-1.5dB"_s },
        { "-6.1", "-3", true, QString() },
        { "-5.0", "-3", true, QString() },
        { "-inf", "-10", true, u"volume=8.5dB"_s },
        { "-inf", "-100", true, u"volume=72dB"_s },
        { "-inf", "-1.5", true, QString() },
        { "-inf", "0", true, u"volume=-1.5dB"_s },
        { "-inf", "-inf", true, QString() },
        { "-6", "-inf", false, QString() },
        { "loud", "-3", false, QString() },
    };
    for (const Case& c : cases) {
        const QJsonObject measurement { { u"input_i"_s, QString::fromLatin1(c.loudness) },
            { u"input_tp"_s, QString::fromLatin1(c.peak) } };
        const vorlane::media::VolumeGainPlan plan = vorlane::media::planVolumeGain(measurement);
        EXPECT_EQ(plan.ok, c.ok) << c.loudness << " " << c.peak;
        EXPECT_EQ(plan.filter, c.filter) << c.loudness << " " << c.peak;
    }
    // One hundredth outside the window on either side must already give a filter. Together with
    // the -5.0 and -6.1 rows of the table this pins both limits as belonging to the range that is
    // left alone.
    const vorlane::media::VolumeGainPlan lowered
        = vorlane::media::planVolumeGain({ { u"input_i"_s, u"-4.99"_s }, { u"input_tp"_s, u"-3"_s } });
    EXPECT_FALSE(lowered.filter.isEmpty());
    const vorlane::media::VolumeGainPlan raised
        = vorlane::media::planVolumeGain({ { u"input_i"_s, u"-6.11"_s }, { u"input_tp"_s, u"-3"_s } });
    EXPECT_FALSE(raised.filter.isEmpty());
}

// Each test gets its own folder and calls run(), which hands the current ffmpeg and cancel members
// to the worker. A test that wants scripted output replaces ffmpeg with the fake before its first
// run.
class VolumeBalanceWorker : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    AudioVolumeBalanceResult run(const QString& track)
    {
        // The backup sits beside the track, with "_bak" put before the last suffix: track.wav
        // gives track_bak.wav. completeBaseName keeps earlier dots, so a.b.mp3 would give
        // a.b_bak.mp3.
        return vorlane::media::balanceAudioVolumeFile(
            ffmpeg, track, QFileInfo(track).absolutePath() + u"/"_s + QFileInfo(track).completeBaseName() + u"_bak."_s
                + QFileInfo(track).suffix(),
            cancel);
    }
    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString ffmpeg = systemFfmpeg();
    // The worker takes the flag on every run; no test here sets it, so none of the expected
    // failures comes from a cancel.
    std::atomic_bool cancel { false };
};

// Runs the real ffmpeg twice on one file. The second run must find nothing left to do, otherwise
// each click on the tool would encode the track once more and lose quality.
TEST_F(VolumeBalanceWorker, QuietSineIsRaisedOnceAndTheFirstBackupStays)
{
    const QString track = dir.filePath(u"track.wav"_s);
    generateMedia({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=frequency=440:sample_rate=44100:duration=10"_s, u"-af"_s,
        u"volume=-30dB"_s, track });
    const QByteArray original = sha256(track);
    const AudioVolumeBalanceResult first = run(track);
    ASSERT_EQ(first.status, AudioVolumeBalanceResult::Saved) << first.message.toString().toStdString() << "\n"
                                                             << first.detail.toStdString();
    EXPECT_NE(sha256(track), original);
    // Equal hashes show that the backup is a byte copy of the source and not a second encode of
    // it.
    EXPECT_EQ(sha256(dir.filePath(u"track_bak.wav"_s)), original);
    // The rate is checked on its own because loudnorm, which takes the measurement, is known to
    // resample its output; the saved track has to keep its 44100 Hz.
    EXPECT_EQ(probeEntry(track, u"stream=sample_rate"_s), u"44100"_s);

    const QByteArray saved = sha256(track);
    const AudioVolumeBalanceResult second = run(track);
    EXPECT_EQ(second.status, AudioVolumeBalanceResult::Unchanged) << second.detail.toStdString();
    EXPECT_EQ(sha256(track), saved);
    EXPECT_EQ(sha256(dir.filePath(u"track_bak.wav"_s)), original) << "the first backup is never overwritten";
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"track.wav"_s, u"track_bak.wav"_s }));
}

TEST_F(VolumeBalanceWorker, RefusalsBeforeAndAfterTheAnalysis)
{
    const QString aac = dir.filePath(u"track.aac"_s);
    writeFile(aac, "x");
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    // The log variable is set before the fake is used, so a missing log file proves that no
    // process was started for the .aac track.
    ffmpeg = fakeFfmpeg();
    AudioVolumeBalanceResult result = run(aac);
    EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
    EXPECT_EQ(result.message.toString(), u"Could not measure the audio loudness."_s);
    EXPECT_FALSE(QFileInfo::exists(log)) << "no ffmpeg run for a format without an encoder";

    const QString link = dir.filePath(u"link.mp3"_s);
    writeFile(dir.filePath(u"real.mp3"_s), "x");
    makeLink(dir.filePath(u"real.mp3"_s), link);
    // A symbolic link is refused although its target is a regular file; replacing the track would
    // otherwise put a file where the link was.
    EXPECT_EQ(run(link).status, AudioVolumeBalanceResult::Failed);

    const QString track = dir.filePath(u"track.mp3"_s);
    writeFile(track, "not really audio");
    // The second report holds both braces in the wrong order. A search for the first "{" and the
    // last "}" finds each of them there, so their order has to be checked before the text between
    // them is taken.
    for (const QByteArray& report : { QByteArray("no braces here"), QByteArray("} then {") }) {
        ScopedEnv stderrText("FAKE_FFMPEG_PROBE_STDERR", report);
        result = run(track);
        EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
        EXPECT_EQ(result.message.toString(), u"Could not measure the audio loudness."_s);
        // The detail joins the start and the end of ffmpeg's error text. A short report is both at
        // once and so appears twice: "no braces here" becomes "no braces hereno braces here".
        EXPECT_EQ(result.detail, QString::fromLatin1(report + report).trimmed()) << "head and tail of the error stream";
    }
    const QList<QStringList> runs = fakeFfmpegRuns(log);
    ASSERT_FALSE(runs.isEmpty());
    // The whole argument list is compared, so its order counts too: the whitelists must stand
    // before -i to apply to the input, and the null output after it makes this run measure without
    // writing a file.
    QStringList measure = { u"-hide_banner"_s, u"-nostdin"_s, u"-nostats"_s, u"-xerror"_s, u"-protocol_whitelist"_s,
        u"file"_s, u"-format_whitelist"_s, u"mp3,wav,w64,flac,ogg,aac,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm"_s, u"-i"_s,
        track, u"-map"_s, u"0:a:0"_s, u"-af"_s, u"loudnorm=print_format=json"_s, u"-f"_s, u"null"_s, u"-"_s };
    EXPECT_EQ(runs.last(), measure);
}

TEST_F(VolumeBalanceWorker, TrackTouchedDuringTheEncodeIsNotReplaced)
{
    const QString track = dir.filePath(u"track.mp3"_s);
    writeFile(track, QByteArray(5000, 'a'));
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR",
        QByteArray(kLoudnessReport));
    ScopedEnv output("FAKE_FFMPEG_PROBE_OUTPUT_SIZE", QByteArray("3000"));
    // The delay has no run number and so slows the measurement and the encode alike. It keeps the
    // encode running long enough for the polling thread, which looks every 20 ms, to change the
    // track under it.
    ScopedEnv sleep("FAKE_FFMPEG_PROBE_SLEEP_MS", QByteArray("600"));
    ffmpeg = fakeFfmpeg();
    std::thread toucher([&] {
        // Once the encode has started, the track changes under it.
        while (fakeFfmpegRuns(log).size() < 2)
            QThread::msleep(20);
        writeFile(track, QByteArray(6000, 'b'));
    });
    const AudioVolumeBalanceResult result = run(track);
    toucher.join();
    EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
    EXPECT_EQ(result.message.toString(), u"The audio file changed during processing."_s);
    // The bytes written by the other thread survive. Neither the encoded result nor the content
    // from before the run may be put over them.
    EXPECT_EQ(readFile(track), QByteArray(6000, 'b'));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"track_bak.mp3"_s)));
    const QList<QStringList> runs = fakeFfmpegRuns(log);
    ASSERT_EQ(runs.size(), 2);
    // The scripted report gives a loudness of -20 and a peak of -9, so the room up to -1.5 sets
    // the gain: -1.5 + 9 = 7.5 dB.
    EXPECT_TRUE(runs.at(1).contains(u"volume=7.5dB"_s)) << runs.at(1).join(u' ').toStdString();
    // The track is only a run of letters, so the rate can be known only from the stream line of
    // the scripted report.
    EXPECT_TRUE(runs.at(1).contains(u"44100"_s));
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"argv.log"_s, u"track.mp3"_s }))
        << "the .vorlane-audio- folder is gone";
}

// An existing backup is the original and stays as it is while the balance
// saves; a folder in its place stops the balance before the track changes.
TEST_F(VolumeBalanceWorker, AnExistingBackupStaysAndAFolderInItsPlaceStopsTheSave)
{
    const QString track = dir.filePath(u"track.mp3"_s);
    const QString backup = dir.filePath(u"track_bak.mp3"_s);
    writeFile(track, QByteArray(5000, 'a'));
    writeFile(backup, "the first original");
    ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR",
        QByteArray(kLoudnessReport));
    ScopedEnv output("FAKE_FFMPEG_PROBE_OUTPUT_SIZE", QByteArray("3000"));
    ffmpeg = fakeFfmpeg();
    AudioVolumeBalanceResult result = run(track);
    ASSERT_EQ(result.status, AudioVolumeBalanceResult::Saved) << result.message.toString().toStdString();
    // The fake's output is 3000 zero bytes, which tells a replaced track apart from the 5000
    // letters it started with.
    EXPECT_EQ(readFile(track), QByteArray(3000, '\0'));
    EXPECT_EQ(readFile(backup), "the first original");

    QFile::remove(backup);
    // The file has to be removed first, since mkdir fails on a name that is taken. The run below
    // starts from the track saved above, hence the zero bytes expected after it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"track_bak.mp3"_s));
    result = run(track);
    EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
    EXPECT_TRUE(result.message.toString().startsWith(u"Failed to write file: track_bak.mp3"_s))
        << result.message.toString().toStdString();
    EXPECT_TRUE(result.detail.isEmpty());
    EXPECT_EQ(readFile(track), QByteArray(3000, '\0')) << "the track is unchanged";
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"track.mp3"_s, u"track_bak.mp3"_s }))
        << "no temporary folder is left";
}

// Every step after the measurement that can fail to replace the track names
// the track and keeps what went wrong as the detail; the track stays as it was
// and nothing of the run is left beside it.
TEST_F(VolumeBalanceWorker, AFailedReplacementNamesTheTrackAndKeepsItsReason)
{
    const QByteArray analysis(kLoudnessReport);
    struct Row {
        const char* name;
        // A variable ending in _2 applies to the second run only, so the measurement still gets
        // the common report and size set further down, and just the encode goes wrong.
        QList<QPair<const char*, QByteArray>> env; // the encode is the second probe-kind run
        bool deepFolder = false; // a folder path that leaves no room for the work folder's name
        bool fullDiskAtCommit = false;
        QString detail;
    };
    // The expected details of the two encode rows repeat their line, as head and tail of a short
    // error text are joined. The last row reports "File too large", the system's text for a size
    // limit, and so gets the general replacement message instead of the full-disk sentence.
    const QList<Row> rows = {
        { "the work folder cannot be made", {}, true, false, u"File name too long"_s },
        { "the encode fails",
            { { "FAKE_FFMPEG_PROBE_EXIT_2", "1" }, { "FAKE_FFMPEG_PROBE_STDERR_2", "Conversion failed!\n" } }, false,
            false, u"Conversion failed!\nConversion failed!"_s },
        { "the encode leaves an empty file",
            { { "FAKE_FFMPEG_PROBE_OUTPUT_SIZE_2", "0" },
                { "FAKE_FFMPEG_PROBE_STDERR_2", "Output file is empty, nothing was encoded\n" } },
            false, false, u"Output file is empty, nothing was encoded\nOutput file is empty, nothing was encoded"_s },
        { "the disk is full at the commit", { { "FAKE_FFMPEG_PROBE_SLEEP_MS_2", "1500" } }, false, true,
            u"File too large"_s },
    };
    ffmpeg = fakeFfmpeg();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir caseDir;
        ASSERT_TRUE(caseDir.isValid());
        QString folder = caseDir.filePath(u"song"_s);
        if (row.deepFolder) {
            // The track's path fits in PATH_MAX, ".vorlane-audio-XXXXXX" beside it does not.
            while (folder.size() < 3800)
                folder += u'/' + QString(200, u'd');
            // Brings the path to exactly 4078 characters, whatever the loop left: from 4000 it
            // adds a slash and 77 letters. "/track.mp3" then ends at 4088, within the 4095 that
            // PATH_MAX leaves beside the closing null, while the 22 characters of the work
            // folder's name would end at 4100.
            folder += u'/' + QString(4078 - folder.size() - 1, u'e');
        }
        const QString track = folder + u"/track.mp3"_s;
        writeFile(track, QByteArray(5000, 'a'));
        // The log lies one level above the song folder and is not listed. No backup is expected in
        // the rows that begin without one, so a failed encode must not leave a backup either.
        QStringList expectedNames { u"track.mp3"_s };
        if (row.fullDiskAtCommit) {
            // An existing backup: nothing but the commit writes after the encode.
            writeFile(folder + u"/track_bak.mp3"_s, "the first original");
            expectedNames << u"track_bak.mp3"_s;
        }
        const QString log = caseDir.filePath(u"argv.log"_s);
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", analysis);
        ScopedEnv output("FAKE_FFMPEG_PROBE_OUTPUT_SIZE", QByteArray("3000"));
        // Owning the overrides in a vector keeps them set until the end of this row. A plain local
        // in the loop below would be gone before the worker runs.
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : row.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));

        std::atomic_bool done { false };
        std::thread filler;
        if (row.fullDiskAtCommit) {
            // Once the encode has written its output, the disk takes no more bytes.
            filler = std::thread([&] {
                // Both conditions are needed: the log shows that the second run has begun, the
                // size that its output is complete. A limit set any earlier would stop the encode
                // and not the commit.
                const auto encoded = [&] {
                    if (fakeFfmpegRuns(log).size() < 2)
                        return false;
                    // QDir::Hidden is required because the work folder's name starts with a dot.
                    const QStringList work
                        = QDir(folder).entryList({ u".vorlane-audio-*"_s }, QDir::Dirs | QDir::Hidden);
                    return !work.isEmpty() && QFileInfo(folder + u'/' + work.first() + u"/audio.mp3"_s).size() == 3000;
                };
                // Also watches done, so that a run which ends before its encode does not leave
                // this thread polling forever.
                while (!encoded() && !done)
                    QThread::msleep(5);
                const vorlane::test::ScopedFullDisk full;
                while (!done)
                    QThread::msleep(5);
            });
        }
        const AudioVolumeBalanceResult result = run(track);
        // Must come before the join: the filler leaves its loops, and gives up the full disk, only
        // once it sees this flag.
        done = true;
        if (filler.joinable())
            filler.join();
        EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
        EXPECT_EQ(result.message.toString(), u"Failed to replace file: track.mp3"_s);
        EXPECT_EQ(result.detail, row.detail);
        EXPECT_EQ(readFile(track), QByteArray(5000, 'a')) << "the track is unchanged";
        EXPECT_EQ(folderNames(folder), expectedNames) << "no work folder or half-written track is left";
        // A work folder that cannot be made stops the run after the measurement, so only that row
        // counts one run.
        EXPECT_EQ(fakeFfmpegRuns(log).size(), row.deepFolder ? 1 : 2) << "the measurement, then the encode";
    }
}

// A full disk, whichever write it stops (the encode as ffmpeg words it, or
// the backup copy), is told as such in one sentence that says the track was
// left as it was; ffmpeg's lines about its temporary file are not shown.
TEST_F(VolumeBalanceWorker, AFullDiskSaysSoAndLeavesTheTrack)
{
    const QString track = dir.filePath(u"track.mp3"_s);
    writeFile(track, QByteArray(5000, 'a'));
    const QString backup = dir.filePath(u"track_bak.mp3"_s);
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR",
        QByteArray(kLoudnessReport));
    ScopedEnv output("FAKE_FFMPEG_PROBE_OUTPUT_SIZE", QByteArray("3000"));
    ffmpeg = fakeFfmpeg();
    const struct {
        const char* name;
        // The last encode row is in capitals, so the phrase has to be recognised in either case.
        QByteArray encodeErrors; // empty: the encode succeeds
        int backupError; // errno of the backup copy; 0: it succeeds
    } rows[] = {
        { "the encode's write",
            "av_interleaved_write_frame(): No space left on device\n"
            "Error writing trailer of /song/.vorlane-audio-x/audio.mp3: No space left on device\n",
            0 },
        { "the encode's close", "Error closing file /song/.vorlane-audio-x/audio.mp3: NO SPACE LEFT ON DEVICE\n", 0 },
        { "the backup copy", {}, ENOSPC },
        { "the backup copy over quota", {}, EDQUOT },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The log lives through all rows, so the file kept beside it is removed each time; the _2
        // variables must again meet the encode of the current row.
        QFile::remove(log + u".probes"_s);
        std::optional<ScopedEnv> exit;
        std::optional<ScopedEnv> errors;
        if (!row.encodeErrors.isEmpty()) {
            exit.emplace("FAKE_FFMPEG_PROBE_EXIT_2", QByteArray("1"));
            errors.emplace("FAKE_FFMPEG_PROBE_STDERR_2", row.encodeErrors);
        }
        const int backupError = row.backupError;
        // The hook fails only a copy whose target is the backup. It returns 0 for the other
        // operations, so the row tests this one step and nothing before it.
        vorlane::media::setMediaFileFaultHook([backup, backupError](vorlane::media::MediaFileOp op, const QString&,
                                                  const QString& to) {
            return op == vorlane::media::MediaFileOp::Copy && to == backup ? backupError : 0;
        });
        const AudioVolumeBalanceResult result = run(track);
        // Cleared straight after the run, before any check, so that the fault cannot reach the
        // next row or a later test.
        vorlane::media::setMediaFileFaultHook({});
        EXPECT_EQ(result.status, AudioVolumeBalanceResult::Failed);
        EXPECT_EQ(result.message.toString(),
            u"The disk is full, so the balanced audio could not be saved. track.mp3 was not changed."_s);
        EXPECT_TRUE(result.detail.isEmpty()) << result.detail.toStdString();
        EXPECT_EQ(readFile(track), QByteArray(5000, 'a'));
        // The log shares this folder, so the names are searched for leftovers instead of being
        // compared as a whole list.
        const QStringList left = folderNames(dir.path());
        EXPECT_FALSE(left.contains(u"track_bak.mp3"_s)) << "no backup was made";
        EXPECT_TRUE(left.filter(u".vorlane-audio-"_s).isEmpty()) << "no work folder is left";
    }
}

} // namespace
