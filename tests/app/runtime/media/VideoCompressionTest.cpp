// The compression worker: attempts, cancel, and what each failing move leaves.

#include "app/runtime/media/compression/VideoCompression.h"
#include "app/runtime/media/compression/VideoCompressionStaging.h"
#include "app/runtime/media/files/MediaFileFaults.h"

#include "FfmpegTestTools.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::media::MediaFileOp;
using vorlane::media::VideoCompressionControl;
using vorlane::media::VideoCompressionStage;
using vorlane::media::VideoCompressionResult;
using vorlane::media::VideoCompressionStatus;
using vorlane::test::ScopedEnv;

namespace {

// Runs the whole compression on a 25,000,000 byte file with a fake ffmpeg, in a folder of its own.
// Tests judge a run by its result, by the files left in the folder and by the argument log the
// fake tool writes.
class VideoCompressionWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        video = dir.filePath(u"bg.mp4"_s);
        log = dir.filePath(u"argv.log"_s);
        // Above the 20,000,000 byte limit, and filled with one letter so that a test can write the
        // very same video again after a run has replaced it.
        writeSized(video, 25000000, 'v');
    }
    VideoCompressionResult compress()
    {
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        // The fake probe reports 10 s, which fixes the first rate in every test here: 19,500,000 *
        // 8 / 10 / 1000 = 15600 kbit/s.
        ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("  Duration: 00:00:10.00, start: 0.000000\n"));
        return vorlane::media::compressVideoToTargetSize({ fakeFfmpeg(), video }, flag, {});
    }
    // The "-b:v" value of every second pass, in order.
    QStringList secondPassBitrates() const
    {
        QStringList rates;
        for (const QStringList& run : fakeFfmpegRuns(log)) {
            // A run that is no encoding pass, such as the probe, has no "-pass" and is skipped.
            const qsizetype pass = run.indexOf(u"-pass"_s);
            if (pass >= 0 && run.value(pass + 1) == u"2"_s)
                rates << run.value(run.indexOf(u"-b:v"_s) + 1);
        }
        return rates;
    }
    QStringList stagingFolders() const
    {
        // The folder names start with a dot, so without the Hidden filter the list would be empty
        // and the checks for "nothing left" would pass for no reason.
        return QDir(dir.path()).entryList({ u".vorlane_video_compress_*"_s }, QDir::Dirs | QDir::Hidden);
    }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString video;
    QString log;
    std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
};

TEST_F(VideoCompressionWorker, AttemptRules)
{
    struct Case {
        const char* name;
        QByteArray sizes;
        VideoCompressionStatus status;
        QString message;
        QStringList rates;
    };
    // Sizes are handed out one per attempt. At 20,000,000 bytes the first attempt is just too
    // large and the rate drops to 15600 * 19.5 / 20 * 0.98 = 14905 (cut, not rounded); one byte
    // less is accepted. There is no third attempt, and an empty output is not retried, since a
    // lower rate would not help it.
    const QList<Case> cases = {
        { "exactly 20,000,000 bytes tries again, shrunk", "20000000,5000", VideoCompressionStatus::Compressed, QString(),
            { u"15600k"_s, u"14905k"_s } },
        { "19,999,999 bytes is accepted at once", "19999999", VideoCompressionStatus::Compressed, QString(),
            { u"15600k"_s } },
        { "an empty output fails without a second attempt", "0", VideoCompressionStatus::Failed,
            u"Compressed video was not smaller than the original file."_s, { u"15600k"_s } },
        { "too large twice", "20000000,21000000", VideoCompressionStatus::Failed,
            u"Compressed video is still larger than 20 MB."_s, { u"15600k"_s, u"14905k"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files carry over from one run to the next; left in place, a case would see the
        // passes of the case before it.
        QFile::remove(log);
        QFile::remove(log + u".outputs"_s);
        // A successful case has replaced the video with its small result. Writing the same bytes
        // again also makes them match the backup already there, so each case keeps using
        // bg_bak.mp4 instead of a numbered one.
        writeSized(video, 25000000, 'v');
        ScopedEnv sizes("FAKE_FFMPEG_OUTPUT_SIZES", c.sizes);
        const VideoCompressionResult result = compress();
        EXPECT_EQ(result.status, c.status) << result.message.toString().toStdString();
        EXPECT_EQ(result.message.toString(), c.message);
        EXPECT_EQ(secondPassBitrates(), c.rates);
        // Success or failure, the staging folder goes and the backup stays.
        EXPECT_TRUE(stagingFolders().isEmpty());
        EXPECT_TRUE(QFileInfo(dir.filePath(u"bg_bak.mp4"_s)).isFile());
    }
}

TEST_F(VideoCompressionWorker, CancelDuringTheSecondPassLeavesTheVideoAndItsBackup)
{
    const QByteArray before = sha256(video);
    ScopedEnv sleep("FAKE_FFMPEG_PASS2_SLEEP_MS", QByteArray("30000"));
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("5000"));
    QElapsedTimer sinceCancel;
    std::thread canceller([&] {
        // Waiting for the logged second pass, instead of a fixed time, makes sure the cancel lands
        // in that pass however slow the machine is.
        while (secondPassBitrates().isEmpty())
            QThread::msleep(20);
        sinceCancel.start();
        flag->store(true);
    });
    const VideoCompressionResult result = compress();
    canceller.join();
    // Read after the join, as the other thread starts this timer. The bound is far below the 30 s
    // sleep, so the pass must have been stopped, not waited for.
    EXPECT_LT(sinceCancel.elapsed(), 2200);
    EXPECT_EQ(result.status, VideoCompressionStatus::Cancelled) << result.message.toString().toStdString();
    EXPECT_EQ(result.stage, vorlane::media::VideoCompressionStage::Encode);
    // The swap comes after the encode, so a cancel at this point must leave both the video and its
    // finished backup byte for byte.
    EXPECT_EQ(sha256(video), before);
    EXPECT_EQ(sha256(dir.filePath(u"bg_bak.mp4"_s)), before);
    EXPECT_TRUE(stagingFolders().isEmpty());
}

namespace {

// A compression run in a process of its own, held in its second pass until it is killed.
class KillableCompression {
public:
    KillableCompression(const QString& video, const QString& log)
        : m_log(log)
    {
        // The settings go into the child's environment alone. The test can then run compress() in
        // its own process at the same time without inheriting the 60 s sleep.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FAKE_FFMPEG_LOG"_s, log);
        env.insert(u"FAKE_FFMPEG_PROBE_STDERR"_s, u"  Duration: 00:00:10.00, start: 0.000000\n"_s);
        env.insert(u"FAKE_FFMPEG_OUTPUT_SIZE"_s, u"5000"_s);
        env.insert(u"FAKE_FFMPEG_PASS2_SLEEP_MS"_s, u"60000"_s);
        m_process.setProcessEnvironment(env);
        // A group of its own: its ffmpeg goes with it.
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(QStringLiteral(VORLANE_VIDEO_COMPRESSION_HELPER), { fakeFfmpeg(), video });
    }
    ~KillableCompression() { kill(); }

    // Until the run has reached its second pass; false when it ended first.
    bool waitForSecondPass()
    {
        QElapsedTimer timer;
        timer.start();
        // Ends early when the process is gone, so a helper that fails at once does not cost the
        // full waiting time.
        while (m_process.state() != QProcess::NotRunning && timer.elapsed() < vorlane::test::loadScaledMs(30000)) {
            for (const QStringList& run : fakeFfmpegRuns(m_log)) {
                if (run.value(run.indexOf(u"-pass"_s) + 1) == u"2"_s)
                    return true;
            }
            // Serves as the pause between two looks at the log and also lets QProcess notice an
            // exit, as no event loop runs here.
            m_process.waitForFinished(20);
        }
        return false;
    }
    void kill()
    {
        // Makes a second call harmless, such as the destructor's after an explicit kill. It
        // matters for the signal too: a finished process has id 0, and signalling group 0 would
        // hit the test's own group.
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(m_process.processId()), SIGKILL);
        // Collects the dead process, so that its lock is that of a gone run by the time the next
        // run looks at it.
        m_process.waitForFinished(10000);
    }

private:
    QString m_log;
    QProcess m_process;
};

} // namespace

// A run killed outright leaves its staging folder; the next run of the tool in
// that folder removes it. What is no leftover of a gone run stays: the folder of
// a run still going, one kept for recovery, and one that holds a video the swap
// had moved aside.
TEST_F(VideoCompressionWorker, TheNextRunRemovesTheStagingFolderOfAKilledOne)
{
    const QString other = dir.filePath(u"pv.mp4"_s);
    writeSized(other, 25000000, 'p');
    {
        KillableCompression killed(video, dir.filePath(u"killed.log"_s));
        ASSERT_TRUE(killed.waitForSecondPass());
        killed.kill();
    }
    // SIGKILL left no chance to tidy up, so exactly this run's folder is expected.
    const QStringList left = stagingFolders();
    ASSERT_EQ(left.size(), 1) << "a killed run leaves its folder";
    const QString leftover = dir.filePath(left.first());
    // A folder kept for recovery has no lock; one with the video moved aside has
    // the lock of a gone run, as the killed run's has.
    const QString kept = dir.filePath(u".vorlane_video_compress_kept01"_s);
    writeFile(kept + u"/compressed.mp4"_s, "kept");
    const QString movedAside = dir.filePath(u".vorlane_video_compress_swap01"_s);
    writeFile(movedAside + u"/original.mp4"_s, "the video");
    // Must happen before the next run starts, since that run deletes the folder the lock is copied
    // from. The copy names the killed process, so only the original.mp4 inside can protect this
    // folder.
    ASSERT_TRUE(QFile::copy(leftover + u"/.owner.lock"_s, movedAside + u"/.owner.lock"_s));

    // The next run, of another video in the folder, held in its second pass.
    KillableCompression running(other, dir.filePath(u"running.log"_s));
    // A run that has reached its second pass has its clean-up of old folders behind it, so the
    // folder can be inspected now.
    ASSERT_TRUE(running.waitForSecondPass());
    QStringList expected { u".vorlane_video_compress_kept01"_s, u".vorlane_video_compress_swap01"_s };
    QStringList now = stagingFolders();
    EXPECT_FALSE(now.contains(left.first())) << now.join(u' ').toStdString();
    EXPECT_TRUE(now.contains(expected.at(0)) && now.contains(expected.at(1))) << now.join(u' ').toStdString();
    // The two planted folders and the one of the run still going.
    ASSERT_EQ(now.size(), 3) << now.join(u' ').toStdString();
    // The running folder's name is random, so it is found as what remains after taking the two
    // known names away.
    const QString live = (QSet<QString>(now.begin(), now.end()) - QSet<QString>(expected.begin(), expected.end()))
                             .values()
                             .constFirst();

    // A run meanwhile leaves the running one's folder alone, and removes it once its run was killed.
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("5000"));
    EXPECT_EQ(compress().status, VideoCompressionStatus::Compressed);
    now = stagingFolders();
    now.sort();
    QStringList withLive { live, expected.at(0), expected.at(1) };
    // The random name may sort before or after the fixed ones, so both lists are sorted before
    // they are compared.
    withLive.sort();
    EXPECT_EQ(now, withLive);
    running.kill();
    // The run above replaced the video with its 5000 byte result, so a full-sized one is needed
    // again.
    writeSized(video, 25000000, 'v');
    EXPECT_EQ(compress().status, VideoCompressionStatus::Compressed);
    now = stagingFolders();
    now.sort();
    // Only the killed run's folder has gone. The two names are already listed in sorted order.
    EXPECT_EQ(now, expected);
    EXPECT_EQ(readFile(movedAside + u"/original.mp4"_s), "the video");
    EXPECT_EQ(readFile(kept + u"/compressed.mp4"_s), "kept");
}

// Makes chosen moves of the final swap fail. The swap moves the video to original.mp4 in the
// staging folder, then the result to the video's path; when it cannot go through, the result is to
// be saved beside the video as bg_compressed.mp4.
TEST_F(VideoCompressionWorker, SwapTable)
{
    struct Case {
        const char* name;
        QStringList failingDestinations; // names whose moves fail (EBUSY, every attempt)
        VideoCompressionStatus status;
        bool videoUnchanged;
        bool sideFile;
        QStringList kept; // what the kept staging folder holds; empty: removed
        QString messageStart;
    };
    // Failures go by destination name. In the second row bg.mp4 blocks both moving the result in
    // and moving the video back, so the video's path ends up empty and the staging folder holds
    // both files. In the third the video never leaves its place, but the result has nowhere to go
    // except the staging folder.
    const QList<Case> cases = {
        { "video cannot be moved aside", { u"original.mp4"_s }, VideoCompressionStatus::CompressedButReplaceFailed, true,
            true, {}, u"Compression finished, but the original file could not be replaced"_s },
        { "result cannot be moved in", { u"bg.mp4"_s }, VideoCompressionStatus::Failed, false, false,
            { u"compressed.mp4"_s, u"original.mp4"_s }, u"Failed to replace file: "_s },
        { "result cannot be kept beside", { u"original.mp4"_s, u"bg_compressed.mp4"_s }, VideoCompressionStatus::Failed,
            true, false, { u"compressed.mp4"_s }, u"Failed to stage original file for replacement: "_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSized(video, 25000000, 'v');
        const QByteArray before = sha256(video);
        QFile::remove(dir.filePath(u"bg_compressed.mp4"_s));
        QFile::remove(dir.filePath(u"bg_bak.mp4"_s)); // no earlier backup to go with a kept folder
        ScopedEnv sizes("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("5000"));
        const QStringList failing = c.failingDestinations;
        // The hook returns an errno value, or 0 to let the operation go ahead. Only renames are
        // made to fail, so the copy and the clean-up work normally.
        vorlane::media::setMediaFileFaultHook([failing](MediaFileOp op, const QString&, const QString& to) {
            return op == MediaFileOp::Rename && failing.contains(QFileInfo(to).fileName()) ? EBUSY : 0;
        });
        const VideoCompressionResult result = compress();
        // The hook outlasts the call, so it is cleared before the checks: an ASSERT that returns
        // early would otherwise leave it set for the next test.
        vorlane::media::setMediaFileFaultHook({});
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.message.toString().startsWith(c.messageStart)) << result.message.toString().toStdString();
        if (c.videoUnchanged)
            EXPECT_EQ(sha256(video), before);
        else
            EXPECT_FALSE(QFileInfo::exists(video));
        // QFileInfo gives size 0 for a missing file, so one comparison covers both a side file of
        // 5000 bytes and none.
        EXPECT_EQ(QFileInfo(dir.filePath(u"bg_compressed.mp4"_s)).size(), c.sideFile ? 5000 : 0);
        // Even when the video's own path is empty, the backup still holds the original bytes.
        EXPECT_EQ(sha256(dir.filePath(u"bg_bak.mp4"_s)), before);
        const QStringList staging = stagingFolders();
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(staging.isEmpty());
        } else {
            ASSERT_EQ(staging.size(), 1);
            QStringList held = folderNames(dir.filePath(staging.first()));
            // The encoder's pass logs also lie in the folder; they are not part of what is kept
            // for recovery.
            held.removeIf([](const QString& name) { return name.startsWith(u"x264-attempt-"_s); });
            EXPECT_EQ(held, c.kept);
            // The message must name the folder, or the user would not know where the files are.
            EXPECT_TRUE(result.message.toString().contains(u"Files preserved for recovery: "_s + dir.filePath(staging.first())));
            // The next case expects to find one folder at most, its own.
            QDir(dir.filePath(staging.first())).removeRecursively();
        }
        if (!c.videoUnchanged)
            writeSized(video, 25000000, 'v');
    }
}

// A folder at the backup's path is an error, unlike a file with other contents, which makes the
// run choose a numbered name. The backup comes before the first use of ffmpeg, so the run ends
// with no log written.
TEST_F(VideoCompressionWorker, BackupPathThatIsAFolderChangesNothing)
{
    QDir(dir.path()).mkdir(u"bg_bak.mp4"_s);
    const QByteArray before = sha256(video);
    const VideoCompressionResult result = compress();
    EXPECT_EQ(result.status, VideoCompressionStatus::Failed);
    EXPECT_TRUE(result.message.toString().startsWith(u"Failed to write file: "_s + dir.filePath(u"bg_bak.mp4"_s)));
    EXPECT_EQ(sha256(video), before);
    EXPECT_TRUE(QFileInfo(dir.filePath(u"bg_bak.mp4"_s)).isDir());
    EXPECT_TRUE(stagingFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(log)) << "nothing ran";
}

// A backup that holds another video (the one a tool before kept) is never
// replaced: the video as it was goes to the next numbered backup.
TEST_F(VideoCompressionWorker, AnEarlierBackupOfAnotherVideoIsKept)
{
    writeFile(dir.filePath(u"bg_bak.mp4"_s), "the first original");
    const QByteArray before = sha256(video);
    ScopedEnv output("FAKE_FFMPEG_OUTPUT_SIZE", QByteArray("5000"));
    const VideoCompressionResult result = compress();
    EXPECT_EQ(result.status, VideoCompressionStatus::Compressed) << result.message.toString().toStdString();
    // The result names the backup actually written, as it is not always bg_bak.mp4.
    EXPECT_EQ(result.backupPath, dir.filePath(u"bg_bak_2.mp4"_s));
    EXPECT_EQ(readFile(dir.filePath(u"bg_bak.mp4"_s)), "the first original");
    EXPECT_EQ(sha256(dir.filePath(u"bg_bak_2.mp4"_s)), before);
    for (const QStringList& run : fakeFfmpegRuns(log)) {
        if (run.contains(u"-pass"_s)) {
            // The encode reads the backup, not the video. Had it kept the usual name, it would
            // have compressed the unrelated file already there.
            EXPECT_EQ(run.value(run.indexOf(u"-i"_s) + 1), dir.filePath(u"bg_bak_2.mp4"_s)) << "passes read the new backup";
        }
    }
    EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(VideoCompressionWorker, EarlierBackupThatCannotBeMovedBackStaysInTheKeptFolder)
{
    // A backup of these very bytes is the one rewritten (moved aside first).
    ASSERT_TRUE(QFile::copy(video, dir.filePath(u"bg_bak.mp4"_s)));
    vorlane::media::setMediaFileFaultHook([](MediaFileOp op, const QString& from, const QString& to) {
        const QString target = QFileInfo(to).fileName();
        // Blocks each move onto bg_bak.mp4: first the new copy going in, then the earlier backup
        // going back. Moving the earlier one aside still works, because its destination has
        // another name.
        return op == MediaFileOp::Rename && target == u"bg_bak.mp4"_s ? EBUSY : 0;
    });
    const VideoCompressionResult result = compress();
    vorlane::media::setMediaFileFaultHook({});
    EXPECT_EQ(result.status, VideoCompressionStatus::Failed);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"bg_bak.mp4"_s)));
    const QStringList staging = stagingFolders();
    ASSERT_EQ(staging.size(), 1);
    // With both moves blocked, the folder holds the new copy and the earlier backup, and must not
    // be deleted with them inside.
    EXPECT_EQ(folderNames(dir.filePath(staging.first())), (QStringList { u"backup.mp4"_s, u"previous_backup.mp4"_s }));
    EXPECT_EQ(sha256(dir.filePath(staging.first() + u"/previous_backup.mp4"_s)), sha256(video));
    EXPECT_TRUE(result.message.toString().contains(u"Files preserved for recovery: "_s));
}

// The backup copy on its own: progress after each 1 MiB chunk up to 99, and
// each way it can fail with the text the Part of the run shows.
TEST_F(VideoCompressionWorker, TheBackupCopyReportsItsChunksAndEachFailure)
{
    QList<int> percents;
    const VideoCompressionControl::ProgressCallback recordBackup = [&](VideoCompressionStage stage, int percent) {
        if (stage == VideoCompressionStage::Backup)
            percents.append(percent);
    };
    VideoCompressionControl control { flag, recordBackup };
    const QString source = dir.filePath(u"three.mp4"_s);
    // Just under three chunks, so the last one is short: 1,048,576 of 3,145,628 bytes gives 33,
    // two chunks give 66, and the full size would give 100 but is held at 99.
    writeSized(source, 3 * 1048576 - 100, 'c');
    LocalizedText error;
    ASSERT_TRUE(vorlane::media::copyFileWithProgress(source, dir.filePath(u"copy.mp4"_s), control, error));
    EXPECT_EQ(percents, (QList<int> { 0, 33, 66, 99 }));
    EXPECT_EQ(sha256(dir.filePath(u"copy.mp4"_s)), sha256(source));
    EXPECT_TRUE(error.isEmpty());

    struct Case {
        const char* name;
        QString from;
        QString to;
        QString message;
    };
    // The three rows fail at different steps: opening the source, opening the copy in a folder
    // that does not exist, and writing. /dev/full can be opened but refuses each write for lack of
    // space, which stands in for a full disk.
    const QList<Case> cases = {
        { "a missing video gives its own error", dir.filePath(u"missing.mp4"_s), dir.filePath(u"a.mp4"_s),
            u"No such file or directory"_s },
        { "a copy that cannot be opened", source, dir.filePath(u"no/folder/a.mp4"_s),
            u"Failed to write file: "_s + dir.filePath(u"no/folder/a.mp4"_s) },
        { "a write that fails gives the copy's error", source, u"/dev/full"_s, u"No space left on device"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that a text from the row before cannot satisfy the check.
        error = LocalizedText();
        EXPECT_FALSE(vorlane::media::copyFileWithProgress(c.from, c.to, control, error));
        EXPECT_TRUE(error.toString().startsWith(c.message)) << error.toString().toStdString();
    }

    // Cancelled after the first chunk: false, no message, no further chunk.
    percents.clear();
    error = LocalizedText();
    const VideoCompressionControl::ProgressCallback cancelAfterAChunk = [&](VideoCompressionStage, int percent) {
        percents.append(percent);
        // The report of 0 comes before any data is copied, so the cancel waits for the first
        // chunk's 33. The flag stays set from here on, which is why this part comes last in the
        // test.
        if (percent > 0)
            flag->store(true);
    };
    VideoCompressionControl cancelling { flag, cancelAfterAChunk };
    EXPECT_FALSE(vorlane::media::copyFileWithProgress(source, dir.filePath(u"late.mp4"_s), cancelling, error));
    EXPECT_EQ(percents, (QList<int> { 0, 33 }));
    EXPECT_TRUE(error.isEmpty());
}

// The result that cannot be moved in while the video can be moved back: the
// video stays, the result lies beside it, and an older side file went first.
TEST_F(VideoCompressionWorker, AResultThatCannotBeMovedInIsKeptBesideTheVideoInPlaceOfAnOlderOne)
{
    const QByteArray before = sha256(video);
    const QString side = dir.filePath(u"bg_compressed.mp4"_s);
    writeFile(side, "an older result");
    const VideoCompressionControl::ProgressCallback quiet;
    VideoCompressionControl control { flag, quiet };
    LocalizedText error;
    {
        // The inner block ends the life of this folder object, so its removal has happened when
        // the staging folders are counted below.
        QTemporaryDir staging(dir.filePath(u".vorlane_video_compress_XXXXXX"_s));
        const QString result = staging.filePath(u"compressed.mp4"_s);
        writeFile(result, "the new result");
        const QString videoPath = video;
        vorlane::media::setMediaFileFaultHook([result, videoPath](MediaFileOp op, const QString& from, const QString& to) {
            // Matches on source and destination together. The video's move back has the same
            // destination but another source, so it succeeds, unlike in the swap table's second
            // row.
            return op == MediaFileOp::Rename && from == result && to == videoPath ? EBUSY : 0;
        });
        EXPECT_EQ(vorlane::media::replaceWithCompressedVideo(video, result, staging, control, error),
            VideoCompressionStatus::CompressedButReplaceFailed);
        vorlane::media::setMediaFileFaultHook({});
        // With the result safely beside the video, nothing in the folder is worth keeping and it
        // may go.
        EXPECT_TRUE(staging.autoRemove());
    }
    EXPECT_EQ(sha256(video), before);
    EXPECT_EQ(readFile(side), "the new result");
    EXPECT_TRUE(stagingFolders().isEmpty());
    // The text explains the side file first and ends with the move that failed. Passing both paths
    // in one arg() call fills them in together, so a percent sign inside a path is not taken for a
    // placeholder.
    EXPECT_EQ(error.toString(),
        u"Compression finished, but the original file could not be replaced because it is still in use. The "
        "compressed video was saved as:\n%1\nThe original file was left unchanged. Close whatever is using it and "
        "replace it by hand, or run this again.\n\nFailed to replace file: %2"_s.arg(side, video));
}

// An older side file that stays in the way: the move fails at once (never
// overwriting), and the staging folder is kept with the result in it.
TEST_F(VideoCompressionWorker, AnOlderSideFileThatCannotBeRemovedKeepsTheResultInTheStagingFolder)
{
    const QString side = dir.filePath(u"bg_compressed.mp4"_s);
    writeFile(side, "an older result");
    QTemporaryDir staging(dir.filePath(u".vorlane_video_compress_XXXXXX"_s));
    const QString result = staging.filePath(u"compressed.mp4"_s);
    writeFile(result, "the new result");
    vorlane::media::setMediaFileFaultHook([side](MediaFileOp op, const QString& from, const QString&) {
        // Only the removal of the older side file fails. The result must then stay where it is,
        // since moving it would need that name free.
        return op == MediaFileOp::Remove && from == side ? EBUSY : 0;
    });
    // Stands for the failure that led here; the function is to add to this text, not to replace
    // it.
    LocalizedText error(u"the cause"_s);
    EXPECT_EQ(vorlane::media::keepCompressedBesideOriginal(result, video, staging, error),
        VideoCompressionStatus::Failed);
    vorlane::media::setMediaFileFaultHook({});
    EXPECT_EQ(readFile(side), "an older result");
    // Switched off by the call: otherwise the folder object would delete the only copy of the
    // result when it goes out of scope.
    EXPECT_FALSE(staging.autoRemove());
    EXPECT_EQ(readFile(result), "the new result");
    EXPECT_EQ(error.toString(), u"the cause\nFiles preserved for recovery: "_s + staging.path());
    // The checks are done, so the folder may be deleted with its object again.
    staging.setAutoRemove(true);
}

} // namespace
