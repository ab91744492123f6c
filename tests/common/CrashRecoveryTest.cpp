/*
 * Checks that a chart's text survives a crash. The first tests work in this process: they find
 * where the recovery file goes, arm and disarm the held snapshot, and write it by a direct call.
 * The last ones start a child that really crashes, because a fatal signal would take the test run
 * down with it, and then read what the child left on disk. Several tests also compare log lines,
 * so a changed message or field breaks them.
 */
#include "ChildProcess.h"
#include "LogTestSupport.h"

#include "common/BackupFolder.h"
#include "common/CrashRecovery.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

using namespace vorlane::crash_recovery;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::runCommonChild;
using vorlane::test::splitLines;

namespace {

// The chart folders are below a folder of the test's own, so that any user may
// make the backup folder beside them; the relative chart is taken from there too.
// A chart folder that is gone is not made again: the user's folder holds its backups.
TEST(CrashRecoveryPath, SitsInTheChartsAutosaveFolder)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString songs = dir.filePath(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(songs + QStringLiteral("/x")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("rel"))));
    struct Case {
        QString chart;
        QString expected;
        bool besideChart = true;
    };
    // The second path has to be cleaned: //x/./sub/../chart.txt becomes /x/chart.txt. A name of
    // blanks falls back to maidata.txt, while an empty chart gives an empty path, not the
    // fallback.
    const Case cases[] = {
        { songs + QStringLiteral("/x/maidata.txt"),
            songs + QStringLiteral("/x/.vorlane/.autosave/maidata.txt/maidata.txt.crash_recovery") },
        { songs + QStringLiteral("//x/./sub/../chart.txt"),
            songs + QStringLiteral("/x/.vorlane/.autosave/chart.txt/chart.txt.crash_recovery") },
        { songs + QStringLiteral("/x/   "),
            songs + QStringLiteral("/x/.vorlane/.autosave/maidata.txt/maidata.txt.crash_recovery") },
        { QStringLiteral("rel/maidata.txt"),
            dir.path() + QStringLiteral("/rel/.vorlane/.autosave/maidata.txt/maidata.txt.crash_recovery") },
        { songs + QStringLiteral("/gone/maidata.txt"),
            userBackupFolder(songs + QStringLiteral("/gone/maidata.txt"))
                + QStringLiteral("/maidata.txt.crash_recovery"),
            false },
        { QString(), QString() },
    };
    // The current folder belongs to the whole process, so it is kept here and put back at the end,
    // before dir is deleted.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const Case& c : cases) {
        EXPECT_EQ(backupFolderForChart(c.chart).besideChart, c.besideChart) << c.chart.toStdString();
        EXPECT_EQ(recoveryFilePathForChart(c.chart).toStdString(), c.expected.toStdString()) << c.chart.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(songs + QStringLiteral("/gone")));
    QDir::setCurrent(previous);
}

using CrashRecoveryTest = LogFolderTest;

TEST_F(CrashRecoveryTest, SnapshotsAlternateHalvesAndAreDisarmedWhenTheyCannotBeHeld)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    const QString chart = logPath(QStringLiteral("song/maidata.txt"));
    updateSnapshot(chart, QStringLiteral("&title=x"));
    EXPECT_EQ(activeSnapshotHalf(), -1) << "nothing is held before install";

    install();
    install();
    EXPECT_EQ(activeSnapshotHalf(), -1);
    updateSnapshot(chart, QStringLiteral("&title=a"));
    EXPECT_EQ(activeSnapshotHalf(), 0);
    // The update has made the backup folder already, so a later write only needs to create the
    // file.
    EXPECT_TRUE(QFileInfo(QFileInfo(recoveryFilePathForChart(chart)).path()).isDir());
    // Updates in a row use different halves, so the text armed before is not the one being written
    // over. A half of -1 means that nothing is armed: the run here is 0, 1, -1, 0.
    updateSnapshot(chart, QStringLiteral("&title=b"));
    EXPECT_EQ(activeSnapshotHalf(), 1);
    invalidateSnapshot();
    EXPECT_EQ(activeSnapshotHalf(), -1);
    updateSnapshot(chart, QStringLiteral("&title=c"));
    EXPECT_EQ(activeSnapshotHalf(), 0);

    // Each case would otherwise leave the previous chart's text armed.
    struct Case {
        const char* what;
        QString chart;
        QString text;
    };
    const Case cases[] = {
        { "empty chart path", QString(), QStringLiteral("x") },
        { "empty text", chart, QString() },
    };
    for (const Case& c : cases) {
        // Arms a text first, so that the -1 afterwards can only come from the case itself.
        updateSnapshot(chart, QStringLiteral("&title=armed"));
        ASSERT_NE(activeSnapshotHalf(), -1);
        updateSnapshot(c.chart, c.text);
        EXPECT_EQ(activeSnapshotHalf(), -1) << c.what;
    }
    // A chart path too long for the recovery name beside it is still held, in the user's folder.
    const QString deep = logPath(QString(1100, QLatin1Char('p')) + QStringLiteral("/maidata.txt"));
    // One folder name of 1100 characters is longer than the 255 bytes common file systems allow,
    // so nothing can be made beside this chart.
    updateSnapshot(deep, QStringLiteral("x"));
    EXPECT_NE(activeSnapshotHalf(), -1);
    EXPECT_TRUE(recoveryFilePathForChart(deep).startsWith(vorlane::crash_recovery::userStateFolder()));

    writeActiveSnapshot();
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePathForChart(chart))) << "a disarmed snapshot writes nothing";
    // The write is called directly here; the child tests below get their file through a real
    // crash. The file must hold just the text armed last.
    updateSnapshot(chart, QStringLiteral("&title=now"));
    writeActiveSnapshot();
    EXPECT_EQ(fileBytesOrEmpty(recoveryFilePathForChart(chart)), "&title=now");

    // One line in total also shows that the updates and writes above log nothing here. Only its
    // end is compared, which leaves the start of the line free.
    const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    ASSERT_EQ(lines.size(), 1) << "only the first install logs";
    EXPECT_TRUE(
        lines[0].endsWith(QStringLiteral("[runtime/crash_recovery] action=installed prev_terminate=1 prev_sigabrt=0")))
        << lines[0].toStdString();
}

TEST_F(CrashRecoveryTest, OversizedChartIsDroppedAndReportedOnce)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    install();
    QStringList notices;
    // The handler holds a reference to notices, so it has to be taken off before that list goes
    // out of scope.
    setSnapshotNoticeHandler([&](const vorlane::LocalizedText& text) { notices.append(text.toString()); });
    const QString chart = logPath(QStringLiteral("big/maidata.txt"));

    // The limit is 4194304 bytes. The letter a takes one byte in UTF-8, so the character count
    // equals the size, and one more letter, 4194305, is already refused.
    const QString exact(int(kSnapshotCapacity), QLatin1Char('a'));
    updateSnapshot(chart, exact);
    EXPECT_NE(activeSnapshotHalf(), -1) << "exactly the capacity still fits";
    const QString over = exact + QLatin1Char('b');
    updateSnapshot(chart, over);
    EXPECT_EQ(activeSnapshotHalf(), -1);
    // A text that fits arms the snapshot again, then one of 2 * 4194305 characters drops it a
    // second time. The drop happens both times, the notice and the log line only for the first.
    updateSnapshot(chart, QStringLiteral("small"));
    updateSnapshot(chart, over + over);
    EXPECT_EQ(activeSnapshotHalf(), -1);
    setSnapshotNoticeHandler(nullptr);

    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("crash_recovery.notice.snapshot_too_large"));
    const QString log = QString::fromUtf8(readLog(QStringLiteral("vorlane_runtime_debug.log")));
    EXPECT_EQ(log.count(QStringLiteral("snapshot_invalidated_too_large")), 1);
    EXPECT_TRUE(log.contains(
        QStringLiteral("action=snapshot_invalidated_too_large size=4194305 cap=4194304 chart=%1").arg(chart)));
}

TEST_F(CrashRecoveryTest, PrepareAndDeleteReportTheirFailures)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    const QString chart = logPath(QStringLiteral("song/maidata.txt"));
    EXPECT_TRUE(deleteRecoveryFile(chart)) << "no file is no failure";
    EXPECT_TRUE(prepareForChart(chart));
    const QString recovery = recoveryFilePathForChart(chart);
    EXPECT_TRUE(QFileInfo(QFileInfo(recovery).path()).isDir());
    vorlane::test::writeFileBytes(recovery, "text");
    EXPECT_TRUE(deleteRecoveryFile(chart));
    EXPECT_FALSE(QFileInfo::exists(recovery));
    // What stands at the file's place and cannot be removed is reported.
    ASSERT_TRUE(QDir().mkpath(recovery + QStringLiteral("/inner")));
    // Removing a file cannot take away a folder with something in it, so this failure does not
    // hang on the user's rights.
    EXPECT_FALSE(deleteRecoveryFile(chart));
    EXPECT_TRUE(QFileInfo(recovery).isDir());
    ASSERT_TRUE(QDir(recovery).removeRecursively());

    EXPECT_FALSE(prepareForChart(QString()));
    // A file where the side folder should be: the user's folder takes the backups.
    vorlane::test::writeFileBytes(logPath(QStringLiteral("blocked/.vorlane")), "");
    const QString blocked = logPath(QStringLiteral("blocked/maidata.txt"));
    EXPECT_TRUE(prepareForChart(blocked));
    const QString userFolder = QFileInfo(recoveryFilePathForChart(blocked)).path();
    EXPECT_TRUE(
        userFolder.startsWith(vorlane::crash_recovery::userStateFolder() + QStringLiteral("/vorlane/backups/")));
    EXPECT_TRUE(QFileInfo(userFolder).isDir());
    // And when that cannot be made either, the failure is reported.
    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    // Points the user's state folder at the plain file that already blocks the side folder, so no
    // folder can be made below it either.
    qputenv("XDG_STATE_HOME", QFile::encodeName(logPath(QStringLiteral("blocked/.vorlane"))));
    // Must be read while XDG_STATE_HOME is changed; once it is put back, the same call gives a
    // different folder, and the log check below would look for the wrong path.
    const QString unmade = QFileInfo(recoveryFilePathForChart(blocked)).path();
    EXPECT_FALSE(prepareForChart(blocked));
    qputenv("XDG_STATE_HOME", stateHome);

    const QString runtime = QString::fromUtf8(readLog(QStringLiteral("vorlane_runtime_debug.log")));
    EXPECT_TRUE(runtime.contains(QStringLiteral("action=prepare_ok dir=%1").arg(QFileInfo(recovery).path())));
    EXPECT_TRUE(runtime.contains(QStringLiteral("action=recovery_file_deleted path=%1").arg(recovery)));
    EXPECT_TRUE(runtime.contains(QStringLiteral("action=recovery_file_delete_failed path=%1 err=").arg(recovery)));
    EXPECT_TRUE(runtime.contains(QStringLiteral("action=prepare_failed reason=mkpath_failed dir=%1").arg(unmade)));
    // Failures go to the operation log as well, with the operation and the reason; the runtime log
    // also holds the successes.
    const QString op = QString::fromUtf8(readLog(QStringLiteral("vorlane_operation.log")));
    EXPECT_TRUE(op.contains(QStringLiteral("op=crash_recovery::prepareForChart chain=crash_recovery::prepareForChart "
                                           "reason=empty chartFilePath")));
    EXPECT_TRUE(op.contains(QStringLiteral("reason=mkpath_failed dir=")));
    EXPECT_TRUE(op.contains(QStringLiteral("op=crash_recovery::deleteRecoveryFile chain=crash_recovery::deleteRecoveryFile "
                                           "reason=remove_failed err=")));
    EXPECT_TRUE(op.contains(QStringLiteral("notes=[chart=%1]").arg(logPath(QStringLiteral("blocked/maidata.txt")))));
}

// Each test gets a fresh folder for the child's logs and charts, removed again with the fixture.
// The assertion in SetUp keeps the test body from running when that folder could not be made.
class CrashChildTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(CrashChildTest, EachFatalSignalLeavesTheChartTextBeaconLineAndShadow)
{
    // beaconTail holds the last beacon lines in the order they are written. The terminate case has
    // two, as the terminate handler runs first and the abort that follows raises SIGABRT. A stack
    // overflow arrives as SIGSEGV, and its line can only be written by a handler that runs on a
    // stack of its own.
    struct Case {
        const char* kind;
        QStringList beaconTail;
    };
    const Case cases[] = {
        { "segv", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGSEGV) } },
        { "bus", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGBUS) } },
        { "fpe", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGFPE) } },
        { "ill", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGILL) } },
        { "abort", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGABRT) } },
        { "stack", { QStringLiteral("crash/signal_handler sig=%1").arg(SIGSEGV) } },
        { "terminate",
            { QStringLiteral("crash/terminate_handler"), QStringLiteral("crash/signal_handler sig=%1").arg(SIGABRT) } },
    };
    // The star takes three bytes in UTF-8 and the text has line breaks, so a wrong encoding or a
    // cut at a line end would show.
    const QString text = QStringLiteral("&title=Crash ☆ test\n&inote_5=1,2,3,\nE\n");
    for (const Case& c : cases) {
        const QString logs = dir.path() + QStringLiteral("/logs-") + QString::fromLatin1(c.kind);
        const QString chart
            = dir.path() + QStringLiteral("/") + QString::fromLatin1(c.kind) + QStringLiteral("/maidata.txt");
        const QString syncs = dir.path() + QStringLiteral("/syncs-") + QString::fromLatin1(c.kind);
        QProcessEnvironment env;
        env.insert(QStringLiteral("VORLANE_LOG_DIR"), logs);
        env.insert(QStringLiteral("VORLANE_TEST_SYNC_RECORD"), syncs);
        const auto run = runCommonChild({ QStringLiteral("crash"), QString::fromLatin1(c.kind), chart, text }, env);
        ASSERT_TRUE(run.finished) << c.kind;
        // The process must still die from the signal: a handler that ended it with a normal exit
        // would hide the crash from whoever started it.
        EXPECT_EQ(run.status, QProcess::CrashExit) << c.kind << " exit " << run.exitCode;

        EXPECT_EQ(QString::fromUtf8(fileBytesOrEmpty(recoveryFilePathForChart(chart))), text) << c.kind;
        const QStringList beacons = QDir(logs).entryList({ QStringLiteral("vorlane_startup_beacon_*.txt") });
        ASSERT_EQ(beacons.size(), 1) << c.kind;
        const QByteArray beacon = fileBytesOrEmpty(logs + QLatin1Char('/') + beacons.first());
        const QStringList lines = splitLines(beacon);
        // At least three lines must come before the crash lines. With 5 lines for terminate,
        // mid(3) gives the last two, and index 5 - 2 - 1 = 2 must be phase=before_crash.
        ASSERT_GE(lines.size(), 3 + c.beaconTail.size()) << c.kind;
        EXPECT_EQ(lines.mid(lines.size() - c.beaconTail.size()), c.beaconTail) << c.kind;
        EXPECT_EQ(lines[lines.size() - c.beaconTail.size() - 1], QStringLiteral("phase=before_crash")) << c.kind;
        // The beacon's own thread is held in the child: each crash line is synced by
        // the crashing thread itself, the last sync with the whole file.
        const QStringList ownSyncs = splitLines(fileBytesOrEmpty(syncs)).filter(QStringLiteral("main "));
        ASSERT_EQ(ownSyncs.size(), c.beaconTail.size()) << c.kind;
        // A last size equal to the file's length shows that nothing was written after the final
        // sync.
        EXPECT_EQ(ownSyncs.last(), QStringLiteral("main size=%1").arg(beacon.size())) << c.kind;

        const QStringList shadows = QDir(logs).entryList({ QStringLiteral("vorlane_op_chain_*.log") });
        ASSERT_EQ(shadows.size(), 1) << c.kind;
        EXPECT_TRUE(fileBytesOrEmpty(logs + QLatin1Char('/') + shadows.first()).contains("  [0] Child::crash\n"))
            << c.kind;
    }
}

TEST_F(CrashChildTest, CrashWithoutSnapshotWritesOnlyTheBeaconLine)
{
    const QString logs = dir.path() + QStringLiteral("/logs");
    const QString chart = dir.path() + QStringLiteral("/song/maidata.txt");
    QProcessEnvironment env;
    env.insert(QStringLiteral("VORLANE_LOG_DIR"), logs);
    // The dash takes the place of a text, and this child leaves no recovery file and no chain
    // file. The crash line must still reach the beacon, so it cannot depend on either.
    const auto run
        = runCommonChild({ QStringLiteral("crash"), QStringLiteral("segv"), chart, QStringLiteral("-") }, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, QProcess::CrashExit);
    EXPECT_FALSE(QFileInfo::exists(recoveryFilePathForChart(chart)));
    EXPECT_TRUE(QDir(logs).entryList({ QStringLiteral("vorlane_op_chain_*.log") }).isEmpty());
    const QStringList beacons = QDir(logs).entryList({ QStringLiteral("vorlane_startup_beacon_*.txt") });
    ASSERT_EQ(beacons.size(), 1);
    EXPECT_TRUE(fileBytesOrEmpty(logs + QLatin1Char('/') + beacons.first())
                    .endsWith(QStringLiteral("crash/signal_handler sig=%1\n").arg(SIGSEGV).toUtf8()));
}

} // namespace
