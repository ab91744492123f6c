// Backups, replacement, moves in staging folders and lock diagnosis.

#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/files/StagingMoves.h"
#include "platform/filelock/FileLockHolders.h"

#include "MediaTestFiles.h"
#include "support/LogTail.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;
using vorlane::media::MediaFileOp;

namespace {

// Removes the fault hook when the test ends.
struct FaultHook {
    // Installs the hook for the lifetime of this object. Hooks here capture test locals by
    // reference, so declare the object after those locals: it is then destroyed before them.
    explicit FaultHook(vorlane::media::MediaFileFaultHook hook) { vorlane::media::setMediaFileFaultHook(std::move(hook)); }
    // Runs on an early return from a failed ASSERT too, so no fault reaches the next test.
    ~FaultHook() { vorlane::media::setMediaFileFaultHook({}); }
};

// Gives each test its own temporary folder, removed with the fixture, and the English texts that
// the error checks compare against.
class MediaFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
};

TEST(MediaBackupName, CompleteBaseNameAndSuffix)
{
    EXPECT_EQ(vorlane::media::mediaBackupName(u"track.mp3"_s), u"track_bak.mp3"_s);
    EXPECT_EQ(vorlane::media::mediaBackupName(u"pv.mp4"_s), u"pv_bak.mp4"_s);
    // Only the last dot starts the suffix, so "my.song" stays whole in front of "_bak".
    EXPECT_EQ(vorlane::media::mediaBackupName(u"my.song.ogg"_s), u"my.song_bak.ogg"_s);
    EXPECT_EQ(vorlane::media::mediaBackupPath(u"/c/s/bg.mp4"_s), u"/c/s/bg_bak.mp4"_s);
    EXPECT_TRUE(vorlane::media::mediaBackupPath(QString()).isEmpty());
}

// Which backup a tool writes before it rewrites track.mp3 ("current"), and
// which one a restore takes, for the backups already beside it.
TEST_F(MediaFiles, BackupThatHoldsAnotherFileIsNeverTheOneRewritten)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QByteArray>> present; // an empty content makes a folder
        // Expected file name from mediaBackupPathForRewrite: where the next backup goes.
        QString rewrite;
        // Expected file name from latestMediaBackupPath; empty when there is nothing to restore.
        QString latest;
    };
    // The backup with the highest number is compared with the track. Equal bytes mean its name is
    // used again, other bytes mean the next number. With "current" in track_bak and "converted" in
    // track_bak_2 the answer is track_bak_3, although the older backup matches the track.
    const QList<Case> cases = {
        { "no backup yet", {}, u"track_bak.mp3"_s, QString() },
        { "the backup holds these very bytes", { { u"track_bak.mp3"_s, "current" } }, u"track_bak.mp3"_s,
            u"track_bak.mp3"_s },
        { "the backup holds the first original", { { u"track_bak.mp3"_s, "original" } }, u"track_bak_2.mp3"_s,
            u"track_bak.mp3"_s },
        { "same size, other bytes", { { u"track_bak.mp3"_s, "CURRENT" } }, u"track_bak_2.mp3"_s, u"track_bak.mp3"_s },
        { "the newest numbered backup decides",
            { { u"track_bak.mp3"_s, "current" }, { u"track_bak_2.mp3"_s, "converted" } }, u"track_bak_3.mp3"_s,
            u"track_bak_2.mp3"_s },
        { "numbers sort as numbers", { { u"track_bak_9.mp3"_s, "nine" }, { u"track_bak_10.mp3"_s, "current" } },
            u"track_bak_10.mp3"_s, u"track_bak_10.mp3"_s },
        { "letter case does not start another series", { { u"Track_BAK.MP3"_s, "original" } },
            u"track_bak_2.mp3"_s, u"Track_BAK.MP3"_s },
        { "other names are no backups", { { u"track_bak_1.mp3"_s, "x" }, { u"track_bak_x.mp3"_s, "x" },
            { u"track_bak.ogg"_s, "x" } }, u"track_bak.mp3"_s, QString() },
        // The tool then refuses it, as it refuses any backup it cannot write.
        { "a folder at the newest name", { { u"track_bak.mp3"_s, QByteArray() } }, u"track_bak.mp3"_s, QString() },
        { "a folder after a backup", { { u"track_bak.mp3"_s, "original" }, { u"track_bak_2.mp3"_s, QByteArray() } },
            u"track_bak_2.mp3"_s, u"track_bak.mp3"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, because backups of an earlier case would change the
        // numbering.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString track = folder.filePath(u"track.mp3"_s);
        // The same content in every case; whether a backup matches it depends on the case alone.
        writeFile(track, "current");
        for (const auto& [name, bytes] : c.present) {
            if (bytes.isEmpty())
                ASSERT_TRUE(QDir(folder.path()).mkdir(name));
            else
                writeFile(folder.filePath(name), bytes);
        }
        EXPECT_EQ(vorlane::media::mediaBackupPathForRewrite(track), folder.filePath(c.rewrite));
        // The empty name is handled apart, since joining it to the folder would give a path that
        // is not empty.
        EXPECT_EQ(vorlane::media::latestMediaBackupPath(track), c.latest.isEmpty() ? QString() : folder.filePath(c.latest));
    }
    EXPECT_TRUE(vorlane::media::mediaBackupPathForRewrite(QString()).isEmpty());
}

// Each rewrite of a file whose name holds placeholders of its own ("100%2")
// backs the file up under the next number of that name's own series, never
// into another file's series.
TEST_F(MediaFiles, NamesWithPlaceholdersKeepTheirOwnBackupSeries)
{
    // Each stem holds text that QString::arg() reads as a place marker. Putting "100%2" into
    // "%1_bak_%2" and then filling in 2 would give "1002_bak_2", a name in another file's series.
    for (const QString& stem : { u"100%2"_s, u"%1"_s, u"a%1%2%3"_s, u"50%"_s, u"%L1"_s }) {
        SCOPED_TRACE(stem.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // The series the old names once crossed into.
        writeFile(folder.filePath(u"1002_bak.mp3"_s), "other file's backup");
        const QString track = folder.filePath(stem + u".mp3"_s);
        QStringList written;
        for (int rewrite = 1; rewrite <= 3; ++rewrite) {
            // The content changes each round, so the track never equals its newest backup and must
            // get a new number. With equal bytes the same name would come back.
            writeFile(track, "version " + QByteArray::number(rewrite));
            const QString backup = vorlane::media::mediaBackupPathForRewrite(track);
            written.append(QFileInfo(backup).fileName());
            // Asking for the path writes nothing; the backup has to be created here for the next
            // round to count past it.
            writeFile(backup, "version " + QByteArray::number(rewrite));
        }
        EXPECT_EQ(written, (QStringList { stem + u"_bak.mp3"_s, stem + u"_bak_2.mp3"_s, stem + u"_bak_3.mp3"_s }));
        EXPECT_EQ(vorlane::media::latestMediaBackupPath(track), folder.filePath(stem + u"_bak_3.mp3"_s));
        EXPECT_EQ(vorlane::test::readFileBytes(folder.filePath(u"1002_bak.mp3"_s)), "other file's backup");
    }
}

TEST(MediaBackupName, BackupStems)
{
    // A stem counts when it ends in "_bak" in any letter case, with or without an underscore and a
    // number after it.
    for (const char* stem : { "track_bak", "pv_BAK", "my.song_bak", "track_bak_2", "track_Bak_12" })
        EXPECT_TRUE(vorlane::media::isMediaBackupStem(QString::fromLatin1(stem))) << stem;
    // Near misses: no text before "bak", an underscore without digits, letters in place of the
    // number, digits without the underscore, and a longer word.
    for (const char* stem : { "track", "bak", "track_bak_", "track_bak_x", "track_bak2", "track_baked" })
        EXPECT_FALSE(vorlane::media::isMediaBackupStem(QString::fromLatin1(stem))) << stem;
}

TEST_F(MediaFiles, ReplacementKeepsNoStagedCopyAndDebugLinesStayOff)
{
    writeFile(path(u"track.mp3"_s), "old");
    // This is the name the replacement stages the old file under. A leftover there must neither
    // block the replacement nor survive it.
    writeFile(path(u"track.mp3.replacing"_s), "leftover of an earlier failure");
    writeFile(path(u"new.mp3"_s), "new");
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    LocalizedText error;
    ASSERT_TRUE(vorlane::media::replaceFileSafely(path(u"new.mp3"_s), path(u"track.mp3"_s), &error));
    EXPECT_EQ(readFile(path(u"track.mp3"_s)), "new");
    // One name is left: the new file was moved rather than copied, and the staged one is gone.
    EXPECT_EQ(folderNames(dir.path()), QStringList { u"track.mp3"_s });
    EXPECT_TRUE(log.lines(u"before_rename"_s).isEmpty()) << "debug output is off";
}

TEST_F(MediaFiles, FailedFinalRenameNeverLeavesTheTargetMissing)
{
    writeFile(path(u"track.mp3"_s), "old bytes");
    writeFile(path(u"new.mp3"_s), "new bytes");
    const QString target = path(u"track.mp3"_s);
    std::atomic_int renames { 0 };
    // Fails only renames that end on the target. Links and renames to other names still work, so
    // the replacement gets as far as its last step.
    FaultHook hook([&](MediaFileOp op, const QString& from, const QString& to) {
        if (op == MediaFileOp::Rename && to == target) {
            ++renames;
            return EBUSY;
        }
        return 0;
    });
    std::atomic_bool done { false };
    std::atomic_bool sawMissing { false };
    // Looks at the target without pause while the replacement runs. Moving the old file away
    // before the new one is in place would leave a gap that checks before and after the call could
    // not see.
    std::thread watcher([&] {
        const QByteArray native = QFile::encodeName(target);
        while (!done) {
            // lstat looks at the name itself, so a link in its place would count as present
            // whatever it points to.
            struct stat info {};
            if (::lstat(native.constData(), &info) != 0)
                sawMissing = true;
        }
    });
    LocalizedText error;
    const bool replaced = vorlane::media::replaceFileSafely(path(u"new.mp3"_s), target, &error);
    // Stop and join before any check: sawMissing is final only then, and destroying a std::thread
    // that is still joinable ends the program.
    done = true;
    watcher.join();
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(sawMissing);
    // The final rename is tried 40 times, and the target has to exist through all of them.
    EXPECT_EQ(renames.load(), 40);
    EXPECT_EQ(readFile(target), "old bytes");
    EXPECT_EQ(readFile(path(u"new.mp3"_s)), "new bytes") << "the new file is left where it was";
    EXPECT_FALSE(existsNoFollow(target + u".replacing"_s));
    EXPECT_EQ(error.toString(), u"Failed to replace file: "_s + target);
}

TEST_F(MediaFiles, FolderWithoutHardLinksUsesTheRenameSequence)
{
    writeFile(path(u"track.mp3"_s), "old");
    writeFile(path(u"new.mp3"_s), "new");
    // EPERM is what link() gives on a file system without hard links. The replacement must take it
    // as a reason to go another way, not as a failure; the next test returns EBUSY, which does
    // make it fail.
    FaultHook hook([](MediaFileOp op, const QString&, const QString&) { return op == MediaFileOp::Link ? EPERM : 0; });
    ASSERT_TRUE(vorlane::media::replaceFileSafely(path(u"new.mp3"_s), path(u"track.mp3"_s), nullptr));
    EXPECT_EQ(readFile(path(u"track.mp3"_s)), "new");
    EXPECT_EQ(folderNames(dir.path()), QStringList { u"track.mp3"_s });
}

TEST_F(MediaFiles, TargetThatCannotBeStagedIsNamedWithItsHolders)
{
    writeFile(path(u"track.mp3"_s), "old");
    writeFile(path(u"new.mp3"_s), "new");
    // The hook causes the failure, because Linux itself does not refuse to link or rename a file
    // that is open.
    FaultHook hook([](MediaFileOp op, const QString&, const QString&) { return op == MediaFileOp::Link ? EBUSY : 0; });
    // Held open only to give the diagnosis a holder to find, namely this process.
    QFile held(path(u"track.mp3"_s));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    LocalizedText error;
    EXPECT_FALSE(vorlane::media::replaceFileSafely(path(u"new.mp3"_s), path(u"track.mp3"_s), &error));
    const QString text = error.toString();
    EXPECT_TRUE(text.startsWith(u"Failed to stage original file for replacement: "_s + path(u"track.mp3"_s)))
        << text.toStdString();
    // 11 is EAGAIN on Linux: the exclusive open was refused because of the handle above.
    EXPECT_TRUE(text.contains(u"[Lock diagnosis] excl_open=err11 | "_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(PID=%1, this process)").arg(::getpid()))) << text.toStdString();
    // One line for the whole replacement, however often the link was tried.
    EXPECT_EQ(log.lines(u"where=rename_failed"_s).size(), 1) << "forced even with debug output off";
    EXPECT_EQ(readFile(path(u"track.mp3"_s)), "old");
}

TEST_F(MediaFiles, FailingBackupCopyLeavesTheOlderBackupByteIdentical)
{
    writeFile(path(u"track.mp3"_s), "current");
    writeFile(path(u"track_bak.mp3"_s), "the only copy of the original");
    int attempts = 0;
    {
        // The block limits the fault to the first copy; the second one below has to run without
        // it.
        FaultHook hook([&](MediaFileOp op, const QString&, const QString&) {
            if (op != MediaFileOp::Copy)
                return 0;
            ++attempts;
            return EIO;
        });
        LocalizedText error;
        EXPECT_FALSE(vorlane::media::copyFileWithRetry(path(u"track.mp3"_s), path(u"track_bak.mp3"_s), &error));
        EXPECT_TRUE(error.toString().startsWith(u"Failed to write file: "_s + path(u"track_bak.mp3"_s)));
    }
    EXPECT_EQ(attempts, 40);
    // All 40 attempts failed and the old bytes are still there, so the copy must not open or
    // truncate its destination before the new content is complete.
    EXPECT_EQ(readFile(path(u"track_bak.mp3"_s)), "the only copy of the original");
    // No partly written helper file may stay beside the two either.
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"track.mp3"_s, u"track_bak.mp3"_s }));

    // The same call without the fault does overwrite the destination, unlike renameWithRetry.
    ASSERT_TRUE(vorlane::media::copyFileWithRetry(path(u"track.mp3"_s), path(u"track_bak.mp3"_s), nullptr));
    EXPECT_EQ(readFile(path(u"track_bak.mp3"_s)), "current");
    EXPECT_EQ(folderNames(dir.path()), (QStringList { u"track.mp3"_s, u"track_bak.mp3"_s }));
}

TEST_F(MediaFiles, CopyFromAFifoOrOntoAFolderFailsAtOnce)
{
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here. The copy
    // has to refuse it by its type first.
    makeFifo(path(u"track.mp3"_s));
    QElapsedTimer timer;
    timer.start();
    LocalizedText error;
    EXPECT_FALSE(vorlane::media::copyFileWithRetry(path(u"track.mp3"_s), path(u"track_bak.mp3"_s), &error));
    // The limit also rules out retries: 40 attempts with 50 ms between them would take almost 2 s.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(existsNoFollow(path(u"track_bak.mp3"_s)));

    writeFile(path(u"pv.mp4"_s), "video");
    QDir(dir.path()).mkdir(u"pv_bak.mp4"_s);
    // The folder in the destination's place must be neither replaced nor removed.
    EXPECT_FALSE(vorlane::media::copyFileWithRetry(path(u"pv.mp4"_s), path(u"pv_bak.mp4"_s), &error));
    EXPECT_TRUE(QFileInfo(path(u"pv_bak.mp4"_s)).isDir());
}

TEST_F(MediaFiles, RenameNeverOverwritesAndLogsWhyItGaveUp)
{
    writeFile(path(u"a.mp4"_s), "source");
    writeFile(path(u"b.mp4"_s), "destination");
    vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
    // The last argument ends up as the log category, checked below as
    // "[runtime/media/video_compression]".
    EXPECT_FALSE(vorlane::media::renameWithRetry(path(u"a.mp4"_s), path(u"b.mp4"_s), u"media/video_compression"_s));
    EXPECT_EQ(readFile(path(u"b.mp4"_s)), "destination");
    EXPECT_EQ(readFile(path(u"a.mp4"_s)), "source");
    QStringList lines = log.lines(u"rename_failed source="_s);
    ASSERT_EQ(lines.size(), 1);
    // 17 is EEXIST. Waiting does not free a name that is taken, so one attempt is enough.
    EXPECT_TRUE(lines.first().contains(u"attempts=1 error_category=generic error_code=17 error=File exists"_s))
        << lines.first().toStdString();
    EXPECT_EQ(log.lines(u"[runtime/media/video_compression]"_s).size(), 1);

    QDir(dir.path()).mkdir(u"folder.mp4"_s);
    // A check that follows links would call this name free, since its target does not exist. The
    // link itself still occupies the name and must not be overwritten.
    makeLink(path(u"nowhere"_s), path(u"dangling.mp4"_s));
    EXPECT_FALSE(vorlane::media::renameWithRetry(path(u"a.mp4"_s), path(u"folder.mp4"_s), u"t"_s));
    EXPECT_FALSE(vorlane::media::renameWithRetry(path(u"a.mp4"_s), path(u"dangling.mp4"_s), u"t"_s));
    EXPECT_TRUE(existsNoFollow(path(u"a.mp4"_s)));

    {
        // EBUSY may pass, so it is retried up to 40 times, in contrast to the taken name above.
        FaultHook hook([](MediaFileOp op, const QString&, const QString&) { return op == MediaFileOp::Rename ? EBUSY : 0; });
        EXPECT_FALSE(vorlane::media::renameWithRetry(path(u"a.mp4"_s), path(u"c.mp4"_s), u"media/audio_alignment"_s));
    }
    // Selects by destination, because the same log already holds the lines of the earlier
    // failures.
    lines = log.lines(u"destination="_s + path(u"c.mp4"_s));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(u"attempts=40 error_category=system error_code=16"_s)) << lines.first().toStdString();
    // The fault is gone and the name is free, so the same rename succeeds. It also shows that the
    // failures left the source intact.
    EXPECT_TRUE(vorlane::media::renameWithRetry(path(u"a.mp4"_s), path(u"c.mp4"_s), u"t"_s));
    EXPECT_EQ(readFile(path(u"c.mp4"_s)), "source");
}

TEST_F(MediaFiles, HoldersAndExclusiveOpen)
{
    writeFile(path(u"pv.mp4"_s), "video");
    EXPECT_EQ(vorlane::media::probeExclusiveOpen(path(u"pv.mp4"_s)), u"excl_open=ok"_s);
    EXPECT_EQ(vorlane::media::describeFileLockHolders(path(u"pv.mp4"_s)), u"(no holding process)"_s);
    {
        // A handle that is only open for reading, in this very process, is enough to refuse the
        // exclusive open.
        QFile held(path(u"pv.mp4"_s));
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_EQ(vorlane::media::probeExclusiveOpen(path(u"pv.mp4"_s)), u"excl_open=err11"_s);
        const QString holders = vorlane::media::describeFileLockHolders(path(u"pv.mp4"_s));
        EXPECT_TRUE(holders.contains(QStringLiteral("(PID=%1, this process)").arg(::getpid()))) << holders.toStdString();
    }
    // The inner block has closed the handle, so the refusal does not outlast its holder.
    EXPECT_EQ(vorlane::media::probeExclusiveOpen(path(u"pv.mp4"_s)), u"excl_open=ok"_s);
    // 2 is ENOENT; a missing file is reported by its error number too, not as free.
    EXPECT_EQ(vorlane::media::probeExclusiveOpen(path(u"missing.mp4"_s)), u"excl_open=err2"_s);
}

// A holder that lets go within the retries: the replacement goes through on
// a later attempt and leaves nothing staged.
TEST_F(MediaFiles, ATargetHeldForAWhileIsReplacedOnALaterAttempt)
{
    writeFile(path(u"track.mp3"_s), "old");
    writeFile(path(u"new.mp3"_s), "new");
    int attempts = 0;
    FaultHook hook([&](MediaFileOp op, const QString&, const QString&) {
        if (op != MediaFileOp::Link)
            return 0;
        // Attempts 1 to 20 fail and the 21st goes through, well within the limit of 40.
        return ++attempts <= 20 ? EBUSY : 0;
    });
    QElapsedTimer timer;
    timer.start();
    LocalizedText error;
    ASSERT_TRUE(vorlane::media::replaceFileSafely(path(u"new.mp3"_s), path(u"track.mp3"_s), &error))
        << error.toString().toStdString();
    EXPECT_EQ(attempts, 21);
    // 20 failures mean 20 waits of 50 ms, or 1000 ms; one wait is allowed as slack, so at least
    // 950 ms must have passed.
    EXPECT_GE(timer.elapsed(), 20 * 50 - 50) << "50 ms between the attempts";
    EXPECT_EQ(readFile(path(u"track.mp3"_s)), "new");
    EXPECT_EQ(folderNames(dir.path()), QStringList { u"track.mp3"_s });
}

// More holders than the list names: 16 entries, then the count of the others.
TEST_F(MediaFiles, MoreThanSixteenHoldersAreCounted)
{
    writeFile(path(u"pv.mp4"_s), "video");
    // QProcess cannot be copied or moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> holders;
    // 18 is two more than the 16 that are named, which is where the "+2" below comes from.
    for (int i = 0; i < 18; ++i) {
        auto holder = std::make_unique<QProcess>();
        holder->setStandardInputFile(path(u"pv.mp4"_s));
        // sleep never reads its input but keeps it open, so it holds the file until it ends or is
        // killed.
        holder->start(u"sleep"_s, { u"30"_s });
        ASSERT_TRUE(holder->waitForStarted(5000));
        holders.push_back(std::move(holder));
    }
    // Ends the children on every way out from here, so that no sleep process outlives the test.
    const auto stop = qScopeGuard([&] {
        for (const auto& holder : holders) {
            holder->kill();
            holder->waitForFinished(2000);
        }
    });
    // Each child holds the file as its input from its start.
    QString holdersText;
    QElapsedTimer timer;
    timer.start();
    // Polls until all 18 show up or the time is over. The conditions are checked again after the
    // loop, so a timeout fails with the last list in its message.
    while (true) {
        holdersText = vorlane::media::describeFileLockHolders(path(u"pv.mp4"_s));
        if (holdersText.endsWith(u"…(+2)"_s) || timer.elapsed() > vorlane::test::loadScaledMs(10000))
            break;
        QThread::msleep(20);
    }
    EXPECT_TRUE(holdersText.endsWith(u"…(+2)"_s)) << holdersText.toStdString();
    // Each named holder has one "(PID=" entry; the two others appear only in the count.
    EXPECT_EQ(holdersText.count(u"(PID="_s), 16) << holdersText.toStdString();
    EXPECT_TRUE(holdersText.startsWith(u"sleep(PID="_s)) << holdersText.toStdString();
    EXPECT_FALSE(holdersText.contains(u"this process"_s)) << "the editor itself does not hold it";
}

TEST_F(MediaFiles, StagingFoldersAreRemovedWithoutFollowingLinks)
{
    const QString outside = path(u"outside"_s);
    writeFile(outside + u"/keep.mp4"_s, "must stay");
    QString stagingPath;
    {
        QTemporaryDir staging(path(u".vorlane_video_compress_XXXXXX"_s));
        ASSERT_TRUE(staging.isValid());
        stagingPath = staging.path();
        // The link leads out of the staging folder. Removal has to delete the link itself and not
        // descend into the folder behind it.
        makeLink(outside, staging.filePath(u"link"_s));
        writeFile(staging.filePath(u"backup.mp4"_s), "x");
    }
    // The inner block has ended, so QTemporaryDir has already removed the folder with all its
    // content.
    EXPECT_FALSE(existsNoFollow(stagingPath));
    EXPECT_EQ(readFile(outside + u"/keep.mp4"_s), "must stay");
}

TEST_F(MediaFiles, KeptStagingFolderIsNamedOncePerFailedRestore)
{
    QString kept;
    LocalizedText message(u"Failed."_s);
    {
        QTemporaryDir staging(path(u".vorlane_pv_align_XXXXXX"_s));
        kept = staging.path();
        vorlane::media::keepStagingFolderForRecovery(staging, message);
        // Called twice to stand for two failed restores: each call adds its own line to the
        // message, even for the same folder.
        vorlane::media::keepStagingFolderForRecovery(staging, message);
    }
    // QTemporaryDir would normally delete the folder at the end of the block. The call has to
    // switch that off, or the files named in the message would be gone.
    EXPECT_TRUE(QFileInfo(kept).isDir());
    EXPECT_EQ(message.toString(),
        u"Failed.\nFiles preserved for recovery: "_s + kept + u"\nFiles preserved for recovery: "_s + kept);
}

} // namespace
