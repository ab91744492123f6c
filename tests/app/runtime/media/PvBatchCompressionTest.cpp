// The batch queue and the batch worker.

#include "app/runtime/media/batch/PvBatchCompression.h"
#include "app/runtime/media/batch/PvBatchCompressionWorker.h"
#include "app/runtime/media/files/MediaFileFaults.h"

#include "FfmpegTestTools.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::media::PvBatchCompressionJob;
using vorlane::media::PvBatchCompressionWorker;
using vorlane::test::ScopedEnv;

namespace {

// Tests how folders become queue rows and how a worker handles those rows, comparing the emitted
// signals and the files left on disk. The usual path is to write a video, queue its folder with
// addPvBatchFolderRow, script the fake ffmpeg through the environment, attach a WorkerSignals and
// call run() directly on the test thread. When run() returns, the recorded signals are complete
// and can be compared. The environment and the cancel flag must be in place before run() and last
// until it returns. The last test uses a real ffmpeg.
QStringList names(const QList<PvBatchCompressionJob>& rows)
{
    QStringList out;
    for (const PvBatchCompressionJob& row : rows)
        out << row.displayName;
    return out;
}

// What a worker emitted, in order.
struct WorkerSignals {
    // Row index and text in order of emission, so a row that starts and then fails has two
    // entries.
    QList<QPair<int, QString>> statuses;
    QList<int> progress;
    QStringList summaries;
    // One entry per emission, as succeeded, failed, canceled and fatal text. Tests check for
    // exactly one entry before reading it.
    QList<QList<QVariant>> finished;

    // Call this before run(), or the first signals are lost. The connections have no receiver
    // object, so the lambdas run directly in the emitting thread and no event loop is needed. They
    // capture this, so the object must stay in place while the worker can still emit.
    void attach(PvBatchCompressionWorker& worker)
    {
        QObject::connect(&worker, &PvBatchCompressionWorker::rowStatus,
            [this](int row, const vorlane::LocalizedText& text) { statuses.append({ row, text.toString() }); });
        QObject::connect(&worker, &PvBatchCompressionWorker::progress, [this](int done) { progress << done; });
        QObject::connect(&worker, &PvBatchCompressionWorker::summary,
            [this](const vorlane::LocalizedText& text) { summaries << text.toString(); });
        QObject::connect(&worker, &PvBatchCompressionWorker::finished,
            [this](int ok, int failed, bool canceled, const vorlane::LocalizedText& fatal) {
                finished.append({ ok, failed, canceled, fatal.toString() });
            });
    }
};

class PvBatch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
};

TEST_F(PvBatch, QueueOfAFolderAndItsImmediateSubfolders)
{
    const QString root = dir.filePath(u"charts"_s);
    writeSized(root + u"/bg.mp4"_s, 10);
    writeSized(root + u"/b/PV.MP4"_s, 20);
    writeSized(root + u"/A/pv.mp4"_s, 30);
    writeSized(root + u"/A/bg.mp4"_s, 40);
    writeSized(root + u"/A/deeper/bg.mp4"_s, 50);
    QDir().mkpath(root + u"/c"_s);
    // The folder "deeper" gets no row and its 50-byte video is not used: the search stops one
    // level below the root.
    const QList<PvBatchCompressionJob> rows = vorlane::media::collectPvBatchJobs(root);
    EXPECT_EQ(names(rows), (QStringList { u"charts"_s, u"A"_s, u"b"_s, u"c"_s }));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).videoPath, root + u"/bg.mp4"_s);
    EXPECT_EQ(rows.at(1).videoPath, root + u"/A/bg.mp4"_s) << "bg.mp4 before pv.mp4";
    EXPECT_EQ(rows.at(1).videoSize, 40);
    EXPECT_EQ(rows.at(2).videoPath, root + u"/b/PV.MP4"_s) << "names compared ignoring case";
    EXPECT_TRUE(rows.at(3).videoPath.isEmpty()) << "a folder without a video still gets a row";
    EXPECT_EQ(rows.at(3).videoSize, 0);
    // A missing root gives no rows at all, unlike the existing but empty folder c.
    EXPECT_TRUE(vorlane::media::collectPvBatchJobs(dir.filePath(u"missing"_s)).isEmpty());

    QList<PvBatchCompressionJob> queue;
    // The return value is the number of rows added, not the length of the queue.
    EXPECT_EQ(vorlane::media::mergePvBatchJobs(&queue, rows), 4);
    // "A/.." leads back to the same root, so all four rows are recognised as duplicates although
    // the path is spelled differently.
    EXPECT_EQ(vorlane::media::mergePvBatchJobs(&queue, vorlane::media::collectPvBatchJobs(root + u"/A/.."_s)), 0);
    EXPECT_EQ(vorlane::media::mergePvBatchJobs(nullptr, rows), 0);
}

TEST_F(PvBatch, FoldersDifferingOnlyInCaseAreTwoRows)
{
    // The test needs a file system that tells case apart; otherwise both names would be one
    // folder. Folder names are compared exactly here, whereas video names inside a folder match in
    // any case.
    writeSized(dir.filePath(u"Song/bg.mp4"_s), 10);
    writeSized(dir.filePath(u"song/bg.mp4"_s), 20);
    QList<PvBatchCompressionJob> queue;
    QList<PvBatchCompressionJob> first;
    vorlane::media::addPvBatchFolderRow(dir.filePath(u"Song"_s), first);
    QList<PvBatchCompressionJob> second;
    vorlane::media::addPvBatchFolderRow(dir.filePath(u"song"_s), second);
    EXPECT_EQ(vorlane::media::mergePvBatchJobs(&queue, first), 1);
    EXPECT_EQ(vorlane::media::mergePvBatchJobs(&queue, second), 1);
    EXPECT_EQ(names(queue), (QStringList { u"Song"_s, u"song"_s }));
}

TEST_F(PvBatch, MissingFfmpegFailsOnlyTheRowsThatNeedIt)
{
    // The limit is 20,000,000 bytes, not 20 MiB (20,971,520), and a file must be below it: the
    // large video sits exactly on the limit and still needs compression.
    writeSized(dir.filePath(u"small/bg.mp4"_s), 1000);
    writeSized(dir.filePath(u"large/bg.mp4"_s), 20000000);
    QDir().mkpath(dir.filePath(u"none"_s));
    QList<PvBatchCompressionJob> rows;
    for (const QString& name : { u"none"_s, u"small"_s, u"large"_s })
        vorlane::media::addPvBatchFolderRow(dir.filePath(name), rows);
    // The configured path names no program and PATH holds only an empty folder, so an ffmpeg
    // installed on the test machine is not picked up.
    QTemporaryDir emptyPath;
    ScopedEnv missing("VORLANE_FFMPEG_PATH", dir.filePath(u"no-ffmpeg"_s).toUtf8());
    ScopedEnv path("PATH", emptyPath.path().toUtf8());
    // The worker receives a pointer to this flag, so the flag is declared first and outlives it.
    std::atomic_bool cancel { false };
    PvBatchCompressionWorker worker(rows, &cancel);
    WorkerSignals seen;
    seen.attach(worker);
    worker.run();
    // The first two rows are settled without ffmpeg. The third fails with no "Compressing..."
    // before it, so the missing program is noticed before the row's work starts.
    EXPECT_EQ(seen.statuses,
        (QList<QPair<int, QString>> { { 0, u"No video"_s }, { 1, u"Already under 20 MB; not compressed"_s },
            { 2, u"Compression failed: FFmpeg was not found."_s } }));
    // Progress counts rows dealt with, whatever their outcome.
    EXPECT_EQ(seen.progress, (QList<int> { 1, 2, 3 }));
    ASSERT_EQ(seen.finished.size(), 1);
    // The row without a video and the row already small when queued count neither as success nor
    // as failure. The missing program is also passed on as the fatal text, which stays empty for
    // ordinary row failures.
    EXPECT_EQ(seen.finished.first(), (QList<QVariant> { 0, 1, false, u"FFmpeg was not found."_s }));
}

TEST_F(PvBatch, CancelDuringAPassStopsTheBatchAtOnce)
{
    writeSized(dir.filePath(u"one/bg.mp4"_s), 20000000);
    writeSized(dir.filePath(u"two/bg.mp4"_s), 20000000);
    QList<PvBatchCompressionJob> rows;
    vorlane::media::addPvBatchFolderRow(dir.filePath(u"one"_s), rows);
    vorlane::media::addPvBatchFolderRow(dir.filePath(u"two"_s), rows);
    const QString log = dir.filePath(u"argv.log"_s);
    ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
    ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
    // Gives the duration probe a readable answer, so the row gets as far as the first pass.
    ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("Duration: 00:00:10.00\n"));
    ScopedEnv passSleep("FAKE_FFMPEG_PASS_SLEEP_MS", QByteArray("30000"));
    std::atomic_bool cancel { false };
    PvBatchCompressionWorker worker(rows, &cancel);
    WorkerSignals seen;
    seen.attach(worker);
    QElapsedTimer sinceCancel;
    // run() blocks the test thread, so the cancel has to come from another one. Two logged runs
    // mean that the probe is over and the first pass has started.
    std::thread canceller([&] {
        // The probe runs at once; the first pass sleeps, and the cancel lands there.
        while (fakeFfmpegRuns(log).size() < 2)
            QThread::msleep(20);
        // Started before the flag is set, so the measured time covers the worker's whole reaction.
        sinceCancel.start();
        cancel = true;
    });
    worker.run();
    // The timer is written by the other thread and may be read only after the join.
    canceller.join();
    // The pass would sleep for 30 seconds, so ending within one second means it was stopped, not
    // waited for.
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_EQ(seen.statuses, (QList<QPair<int, QString>> { { 0, u"Compressing..."_s } }))
        << "no failure status for the interrupted row, nothing for the next";
    ASSERT_EQ(seen.finished.size(), 1);
    // An interrupted row is neither a success nor a failure, and a cancel is not a fatal error.
    EXPECT_EQ(seen.finished.first(), (QList<QVariant> { 0, 0, true, QString() }));
    EXPECT_FALSE(existsNoFollow(dir.filePath(u"one/.vorlane_video_batch_compress_tmp.mp4"_s)));
    // The backup is made before encoding starts and survives the cancel; only the temporary output
    // is removed.
    EXPECT_TRUE(QFileInfo(dir.filePath(u"one/bg_bak.mp4"_s)).isFile());
}

// One row each, over a scripted ffmpeg whose outputs have the sizes given
// (the duration probe's run comes first and writes nothing of its own).
TEST_F(PvBatch, RowOutcomes)
{
    struct Case {
        const char* name;
        QByteArray passSizes; // sizes of the second passes, in order
        const char* status; // the row's last status
        int succeeded;
        int failed;
        int encodes; // second passes run
        bool swapFails = false;
        bool deleteVideo = false;
        qint64 shrinkTo = 0; // the video's size when its turn comes; 0 keeps it
    };
    // An output must be below 20,000,000 bytes: exactly that many triggers the single retry, and a
    // second miss fails the row. 5000 bytes are shown as 5000 / 1024 = 4.88 KiB. The video that
    // shrank after queueing counts as a success, unlike one already small when it was queued.
    const QList<Case> cases = {
        { "too large once: one retry at a lower bitrate", "20000000,5000", "Compression succeeded (4.88 KiB)", 1, 0, 2 },
        { "too large twice", "20000000,20000001",
            "Compression failed: Output was not smaller than the original and under 20 MB.", 0, 1, 2 },
        { "an empty result is not retried", "0",
            "Compression failed: Output was not smaller than the original and under 20 MB.", 0, 1, 1 },
        { "the swap fails: the result is kept beside the video", "5000", "", 0, 1, 1, true },
        { "the video was deleted after it was queued", "", "Compression failed: Invalid or empty video file", 0, 1, 0,
            false, true },
        { "the video shrank below the limit meanwhile", "", "Already under 20 MB; not compressed", 1, 0, 0, false,
            false, 1000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        ASSERT_TRUE(caseDir.isValid());
        const QString video = caseDir.filePath(u"song/bg.mp4"_s);
        writeSized(video, 20000000);
        QList<PvBatchCompressionJob> rows;
        vorlane::media::addPvBatchFolderRow(caseDir.filePath(u"song"_s), rows);
        ASSERT_EQ(rows.size(), 1);
        // Deleting or shrinking comes after queueing on purpose: the row still carries the old
        // size of 20,000,000, and the worker has to look at the file again.
        if (c.deleteVideo)
            QFile::remove(video);
        if (c.shrinkTo > 0)
            writeSized(video, c.shrinkTo);
        // Taken after the shrinking, so "unchanged" means the same as just before the worker ran.
        const QString before = QString::fromLatin1(sha256(video).toHex());
        const QString log = caseDir.filePath(u"argv.log"_s);
        ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("Duration: 00:00:10.00\n"));
        // The probe names the backup last and gets the first size, which it must leave alone: -1.
        ScopedEnv sizes("FAKE_FFMPEG_PROBE_OUTPUT_SIZES", QByteArray("-1,") + c.passSizes);
        const QString output = caseDir.filePath(u"song/.vorlane_video_batch_compress_tmp.mp4"_s);
        // The hook returns an errno value to make an operation fail, or 0 to let it go ahead. It
        // matches only the rename of the temporary output onto the video, so moving the result to
        // its side name still works.
        vorlane::media::setMediaFileFaultHook([&](vorlane::media::MediaFileOp op, const QString& from, const QString& to) {
            return c.swapFails && op == vorlane::media::MediaFileOp::Rename && from == output && to == video ? EBUSY : 0;
        });
        // The hook refers to locals of this iteration, so it must be gone before they are. The
        // guard is declared after them and therefore runs first, also when an ASSERT leaves the
        // test early.
        const auto unhook = qScopeGuard([] { vorlane::media::setMediaFileFaultHook({}); });
        std::atomic_bool cancel { false };
        PvBatchCompressionWorker worker(rows, &cancel);
        WorkerSignals seen;
        seen.attach(worker);
        worker.run();
        ASSERT_EQ(seen.finished.size(), 1);
        // The fatal text is left out; only the two counts and the canceled flag are compared.
        EXPECT_EQ(seen.finished.first().mid(0, 3), (QList<QVariant> { c.succeeded, c.failed, false }));
        ASSERT_FALSE(seen.statuses.isEmpty());
        const QString side = QDir::toNativeSeparators(caseDir.filePath(u"song/bg_compressed.mp4"_s));
        const QString expected = c.swapFails
            ? u"Compression failed: Compressed, but replacement failed; output kept at "_s + side
            : QString::fromUtf8(c.status);
        EXPECT_EQ(seen.statuses.last().second, expected);
        QList<QStringList> encodes;
        // The log also holds the duration probe and the first passes. Only runs with "-pass 2"
        // produce a result, so only those count as encodes.
        for (const QStringList& run : fakeFfmpegRuns(log)) {
            if (run.contains(u"-pass"_s) && run.at(run.indexOf(u"-pass"_s) + 1) == u"2"_s)
                encodes << run;
        }
        EXPECT_EQ(encodes.size(), c.encodes);
        // Two encodes occur in the first two cases, and in both the first result has 20,000,000
        // bytes, so one pair of bitrates fits both.
        if (encodes.size() == 2) {
            const auto bitrate = [](const QStringList& run) { return run.at(run.indexOf(u"-b:v"_s) + 1); };
            // 19,500,000 bytes over 10 s, then shrunk by the first result: 15600k, then 14905k.
            EXPECT_EQ(bitrate(encodes.at(0)), u"15600k"_s);
            // The first bitrate is 19,500,000 × 8 / 10 = 15,600,000 bits per second. Scaled by
            // 19.5 / 20 it would be 15210k; the expected value is a further 2% lower, 15210 × 0.98
            // = 14905.8, cut to whole kilobits.
            EXPECT_EQ(bitrate(encodes.at(1)), u"14905k"_s);
        }
        EXPECT_FALSE(existsNoFollow(output)) << "the temporary output never stays";
        // A success without an encode, the shrunken video, belongs in the other branch: its file
        // must not have been touched.
        if (c.succeeded == 1 && c.encodes > 0) {
            EXPECT_EQ(QFileInfo(video).size(), 5000);
        } else if (!c.deleteVideo) {
            EXPECT_EQ(QString::fromLatin1(sha256(video).toHex()), before) << "the video is unchanged";
        }
        // The finished encode is not thrown away when the swap fails; it stays under its side name
        // at full size.
        if (c.swapFails) {
            EXPECT_EQ(QFileInfo(caseDir.filePath(u"song/bg_compressed.mp4"_s)).size(), 5000);
        }
    }
}

// A row that fails before its swap shows why, counts as a failure, and leaves
// the video as it was with no temporary output and no pass logs behind.
TEST_F(PvBatch, RowFailuresLeaveTheVideoAsItWas)
{
    struct Row {
        const char* name;
        QList<QPair<const char*, QByteArray>> env; // the probe is the first probe-kind run, pass 1 the second
        bool fullDisk; // while the worker runs
        QString status;
        bool backupKept;
    };
    // The rows fail one step later each time: at the backup, at the probe and in the first pass.
    // Only the first leaves no backup. For the failed pass, ffmpeg's error line becomes part of
    // the status.
    const QList<Row> rows = {
        { "the backup copy meets a full disk", {}, true,
            u"Compression failed: Could not create or replace the video backup."_s, false },
        { "the duration probe finds no duration",
            { { "FAKE_FFMPEG_PROBE_STDERR_1", "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'bg_bak.mp4':\n" } }, false,
            u"Compression failed: Could not read the video duration."_s, true },
        { "the first pass exits non-zero",
            { { "FAKE_FFMPEG_PROBE_EXIT_2", "1" }, { "FAKE_FFMPEG_PROBE_STDERR_2", "x264 [error]: broken pass\n" } },
            false, u"Compression failed: FFmpeg failed: x264 [error]: broken pass"_s, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir caseDir;
        ASSERT_TRUE(caseDir.isValid());
        const QString video = caseDir.filePath(u"song/bg.mp4"_s);
        writeSized(video, 20000000);
        // Hashed before the run, and compared later with both the video and its backup.
        const QByteArray before = sha256(video);
        QList<PvBatchCompressionJob> rowsToRun;
        vorlane::media::addPvBatchFolderRow(caseDir.filePath(u"song"_s), rowsToRun);
        const QString temporary = caseDir.filePath(u"tmp"_s);
        QDir().mkpath(temporary);
        const QString log = caseDir.filePath(u"argv.log"_s);
        // Sends temporary files to a folder of this case, so leftover pass logs can be found. The
        // case folder itself already exists and is not affected.
        ScopedEnv tmp("TMPDIR", temporary.toUtf8());
        ScopedEnv stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8());
        ScopedEnv logVariable("FAKE_FFMPEG_LOG", log.toUtf8());
        // The answer for every run; a variable with a run number, such as _1, takes precedence for
        // that run.
        ScopedEnv report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("Duration: 00:00:10.00\n"));
        // The overrides have to last until run() has returned. Plain ScopedEnv objects inside the
        // loop would end with each iteration.
        std::vector<std::unique_ptr<ScopedEnv>> env;
        for (const auto& [name, value] : row.env)
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        std::atomic_bool cancel { false };
        PvBatchCompressionWorker worker(rowsToRun, &cancel);
        WorkerSignals seen;
        seen.attach(worker);
        {
            // The disk is full only inside this block: the files were written before it, and the
            // checks come after it.
            std::optional<vorlane::test::ScopedFullDisk> full;
            if (row.fullDisk)
                full.emplace();
            worker.run();
        }
        // "Compressing..." is already shown when the backup is made, so even the earliest failure
        // here has two statuses.
        EXPECT_EQ(seen.statuses, (QList<QPair<int, QString>> { { 0, u"Compressing..."_s }, { 0, row.status } }));
        ASSERT_EQ(seen.finished.size(), 1);
        // The failure belongs to this row alone, so the fatal text stays empty.
        EXPECT_EQ(seen.finished.first(), (QList<QVariant> { 0, 1, false, QString() }));
        EXPECT_EQ(sha256(video), before) << "the video is unchanged";
        // folderNames lists hidden files too, so a leftover temporary output, whose name starts
        // with a dot, would break the comparison.
        QStringList names { u"bg.mp4"_s };
        if (row.backupKept)
            names << u"bg_bak.mp4"_s;
        EXPECT_EQ(folderNames(caseDir.filePath(u"song"_s)), names) << "no temporary output is left";
        if (row.backupKept) {
            // The backup has to be a full copy of the original, not merely a file of that name.
            EXPECT_EQ(sha256(caseDir.filePath(u"song/bg_bak.mp4"_s)), before);
        }
        EXPECT_TRUE(folderNames(temporary).isEmpty()) << "the pass-log folder goes with the row";
    }
}

TEST_F(PvBatch, OneRealRowIsCompressed)
{
    const QString video = dir.filePath(u"song/bg.mp4"_s);
    QDir().mkpath(dir.filePath(u"song"_s));
    // Exactly on the limit, so the row is not skipped as already small.
    makePaddedClip(video, 20000000);
    const QByteArray before = sha256(video);
    QList<PvBatchCompressionJob> rows;
    vorlane::media::addPvBatchFolderRow(dir.filePath(u"song"_s), rows);
    std::atomic_bool cancel { false };
    PvBatchCompressionWorker worker(rows, &cancel);
    WorkerSignals seen;
    seen.attach(worker);
    worker.run();
    ASSERT_EQ(seen.finished.size(), 1);
    EXPECT_EQ(seen.finished.first().mid(0, 3), (QList<QVariant> { 1, 0, false }));
    // One status for the start and one for the result.
    ASSERT_EQ(seen.statuses.size(), 2);
    // Only the beginning is compared, because the size in brackets depends on the real encoder.
    EXPECT_TRUE(seen.statuses.last().second.startsWith(u"Compression succeeded ("_s)) << seen.statuses.last().second.toStdString();
    EXPECT_EQ(seen.summaries, QStringList { u"Compressing: song"_s });
    EXPECT_LT(QFileInfo(video).size(), 20000000);
    EXPECT_EQ(sha256(dir.filePath(u"song/bg_bak.mp4"_s)), before);
    // The query gives an entry for each stream, so a bare "video" also proves that there is no
    // second one.
    EXPECT_EQ(probeEntry(video, u"stream=codec_type"_s, u""_s), u"video"_s) << "one stream, no audio";
    EXPECT_EQ(folderNames(dir.filePath(u"song"_s)), (QStringList { u"bg.mp4"_s, u"bg_bak.mp4"_s }));

    // Another large video put in its place: the first backup, another file, is
    // kept, and this one goes to the next numbered backup.
    makePaddedClip(video, 20000001);
    const QByteArray second = sha256(video);
    // The old rows are reused although the file is now one byte larger than when it was queued;
    // the backup checked below must hold the new file's bytes.
    PvBatchCompressionWorker again(rows, &cancel);
    WorkerSignals seenAgain;
    seenAgain.attach(again);
    again.run();
    ASSERT_EQ(seenAgain.finished.size(), 1);
    EXPECT_EQ(seenAgain.finished.first().mid(0, 3), (QList<QVariant> { 1, 0, false }));
    // The second run must not overwrite the first backup, which is the only copy of the first
    // original.
    EXPECT_EQ(sha256(dir.filePath(u"song/bg_bak.mp4"_s)), before);
    EXPECT_EQ(sha256(dir.filePath(u"song/bg_bak_2.mp4"_s)), second);
    EXPECT_EQ(folderNames(dir.filePath(u"song"_s)), (QStringList { u"bg.mp4"_s, u"bg_bak.mp4"_s, u"bg_bak_2.mp4"_s }));
}

} // namespace
