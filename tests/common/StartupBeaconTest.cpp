/*
 * Checks the startup beacon, a text file named after the process id whose first two lines give the
 * process and the log folder and whose further lines are appended one by one. initEarlyLogging()
 * creates it, rebindCrashBreadcrumbFiles() copies it to another folder and goes on there, and
 * removeStartupBeacons() deletes it with its copies. The tests read the file back after such
 * steps. For the timing of disk syncs SyncWatch takes the place of the real sync call and can hold
 * the beacon's own thread, so it has to be installed before the beacon is created.
 */
#include "ChildProcess.h"
#include "LogTestSupport.h"

#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "common/internal/CrashFilePaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace vorlane::logging;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::runCommonChild;
using vorlane::test::splitLines;

namespace {

using StartupBeaconTest = LogFolderTest;

// Watches the beacon's syncs: which thread made each and how large the file was.
// Syncs of other threads than the test's wait while the gate is closed.
struct SyncWatch {
    // One sync call. size is the length of the file at that moment, so the sync covers a line if
    // size reaches past its end.
    struct Sync {
        std::thread::id thread;
        long long size = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Sync> syncs;
    bool gateOpen = true;
    std::thread::id testThread;

    // One shared object, because sync() is installed as a plain function pointer and has no other
    // way to reach the data.
    static SyncWatch& instance()
    {
        static SyncWatch watch;
        return watch;
    }

    // Records the call before it waits, so a test can see a sync that is still held. The wait
    // gives up the mutex, which lets taken() and openGate() run meanwhile. The test's own thread
    // passes a closed gate, else a line it syncs itself would block it for good. Nothing is forced
    // to disk; 0 reports success as fsync() does.
    static int sync(int fd) noexcept
    {
        SyncWatch& watch = instance();
        struct stat info { };
        ::fstat(fd, &info);
        std::unique_lock lock(watch.mutex);
        watch.syncs.push_back({ std::this_thread::get_id(), static_cast<long long>(info.st_size) });
        watch.changed.notify_all();
        watch.changed.wait(lock, [&] { return watch.gateOpen || std::this_thread::get_id() == watch.testThread; });
        return 0;
    }

    void install(bool gateOpenAtStart)
    {
        std::lock_guard lock(mutex);
        syncs.clear();
        gateOpen = gateOpenAtStart;
        testThread = std::this_thread::get_id();
        // Set last and under the lock, so a sync that comes at once finds the list emptied and the
        // test's thread known.
        internal::setBeaconFileSync(&SyncWatch::sync);
    }

    void openGate()
    {
        std::lock_guard lock(mutex);
        gateOpen = true;
        changed.notify_all();
    }

    // The gate opens first, so that a beacon thread still held in sync() can go on.
    void uninstall()
    {
        openGate();
        internal::setBeaconFileSync(nullptr);
    }

    // Waits until a sync saw the file at `size` bytes.
    bool waitForSyncOf(long long size)
    {
        std::unique_lock lock(mutex);
        // The condition is tested before waiting, so a sync recorded earlier counts as well. After
        // 10 s without one the result is false rather than a hang.
        return changed.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const Sync& sync : syncs) {
                if (sync.size == size)
                    return true;
            }
            return false;
        });
    }

    // Returns a copy, so callers can walk it without the lock while the beacon's thread adds more.
    std::vector<Sync> taken()
    {
        std::lock_guard lock(mutex);
        return syncs;
    }
};

TEST_F(StartupBeaconTest, LinesAreInTheFileAtOnceAndReachTheDiskInBatchesOffTheCallersThread)
{
    SyncWatch& watch = SyncWatch::instance();
    watch.install(false);
    initEarlyLogging("v");
    const QString path = startupBeaconPath();
    appendStartupBeaconLine("phase=one");
    // Index 2 is the first appended line, after the process line and the logdir line. value()
    // gives an empty string if it is missing.
    EXPECT_EQ(splitLines(fileBytesOrEmpty(path)).value(2), QStringLiteral("phase=one"));
    appendStartupBeaconLine("phase=two");
    appendStartupBeaconLine("phase=three");
    // Readable while no sync has finished: the writes did not wait for one.
    EXPECT_EQ(splitLines(fileBytesOrEmpty(path)).mid(2),
        (QStringList { QStringLiteral("phase=one"), QStringLiteral("phase=two"), QStringLiteral("phase=three") }));
    for (const SyncWatch::Sync& sync : watch.taken())
        EXPECT_NE(sync.thread, watch.testThread) << "a line was synced by its caller";

    watch.openGate();
    const long long size = QFileInfo(path).size();
    EXPECT_TRUE(watch.waitForSyncOf(size)) << "the last line never reached the disk";
    const std::vector<SyncWatch::Sync> syncs = watch.taken();
    for (const SyncWatch::Sync& sync : syncs)
        EXPECT_NE(sync.thread, watch.testThread);
    // The thread was held in its first sync while three lines came: one more covers them.
    EXPECT_LE(syncs.size(), 2u);
    watch.uninstall();
}

TEST_F(StartupBeaconTest, ASyncedLineIsOnDiskWhenTheCallReturns)
{
    SyncWatch& watch = SyncWatch::instance();
    watch.install(false);
    initEarlyLogging("v");
    appendStartupBeaconLine("phase=before");
    // The gate is still closed here, so a sync on the beacon's thread could not finish; the call
    // can return because it syncs on the caller's own thread.
    appendStartupBeaconLineSynced("crash/terminate_handler");
    const long long size = QFileInfo(startupBeaconPath()).size();
    std::vector<SyncWatch::Sync> own;
    for (const SyncWatch::Sync& sync : watch.taken()) {
        if (sync.thread == watch.testThread)
            own.push_back(sync);
    }
    // Exactly one: neither creating the beacon nor the plain line before may sync on this thread.
    // Its size equals the whole file, so that plain line is covered too.
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own.front().size, size) << "the sync did not cover the line";
    EXPECT_EQ(splitLines(fileBytesOrEmpty(startupBeaconPath())).mid(2),
        (QStringList { QStringLiteral("phase=before"), QStringLiteral("crash/terminate_handler") }));
    watch.uninstall();
}

// A process that ends normally syncs what its lines left itself, even when the
// beacon's thread never gets to it.
TEST_F(StartupBeaconTest, TheExitingThreadSyncsTheLastLines)
{
    const QString logs = logPath(QStringLiteral("child"));
    const QString syncs = logPath(QStringLiteral("syncs.txt"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("VORLANE_LOG_DIR"), logs);
    env.insert(QStringLiteral("VORLANE_TEST_SYNC_RECORD"), syncs);
    // A child is needed because the sync under test happens as a process exits. It records its
    // syncs in the file named by VORLANE_TEST_SYNC_RECORD.
    const auto run = runCommonChild({ QStringLiteral("beacon-exit") }, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList beacons = QDir(logs).entryList({ QStringLiteral("vorlane_startup_beacon_*.txt") });
    ASSERT_EQ(beacons.size(), 1);
    const QByteArray beacon = fileBytesOrEmpty(logs + QLatin1Char('/') + beacons.first());
    EXPECT_TRUE(beacon.endsWith("phase=first\nphase=last\n"));
    // One sync by the main thread is expected, and its size is that of the finished file, so both
    // phase lines were in place before it.
    EXPECT_EQ(splitLines(fileBytesOrEmpty(syncs)).filter(QStringLiteral("main ")),
        QStringList { QStringLiteral("main size=%1").arg(beacon.size()) });
}

TEST_F(StartupBeaconTest, EarlyLoggingCreatesTheBeaconAndLinesAppendInOrder)
{
    initEarlyLogging("2.1.0");
    const QString path = logPath(QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid()));
    ASSERT_EQ(startupBeaconPath(), path);
    appendStartupBeaconLine("phase=veh_installed");
    appendStartupBeaconLine(nullptr);
    appendStartupBeaconLine("phase=dpi_aware_set ok=1 err=0");

    const QStringList lines = splitLines(fileBytesOrEmpty(path));
    // Two opening lines and two phases; the null line adds nothing.
    ASSERT_EQ(lines.size(), 4);
    // Decimal numbers without leading zeros, no milliseconds.
    const QRegularExpression first(
        QStringLiteral("^pid=%1 utc=[1-9]\\d{3}-[1-9]\\d?-[1-9]\\d?T(0|[1-9]\\d?):(0|[1-9]\\d?):"
                       "(0|[1-9]\\d?)Z version=2\\.1\\.0$")
            .arg(::getpid()));
    EXPECT_TRUE(first.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("logdir=") + QDir::cleanPath(dir.path()));
    EXPECT_EQ(lines[2], QStringLiteral("phase=veh_installed"));
    EXPECT_EQ(lines[3], QStringLiteral("phase=dpi_aware_set ok=1 err=0"));

    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits; 0600 lets only the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A new start replaces the old beacon; an empty version leaves the field out.
    initEarlyLogging("");
    const QStringList again = splitLines(fileBytesOrEmpty(path));
    ASSERT_EQ(again.size(), 2);
    EXPECT_FALSE(again[0].contains(QStringLiteral("version=")));
    EXPECT_TRUE(again[0].endsWith(QLatin1Char('Z')));
}

TEST_F(StartupBeaconTest, VanishedBeaconIsNotRecreatedAndLongLinesAreCut)
{
    initEarlyLogging("v");
    const QString path = startupBeaconPath();
    QByteArray longLine(5000, 'x');
    appendStartupBeaconLine(longLine.constData());
    const QStringList lines = splitLines(fileBytesOrEmpty(path));
    // The long line is cut, not split: two opening lines and one of 4096 characters out of 5000.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].size(), 4096);

    ASSERT_TRUE(QFile::remove(path));
    appendStartupBeaconLine("phase=after_removal");
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StartupBeaconTest, BeaconFollowsAndCopiesIntoProjectFolders)
{
    initEarlyLogging("v");
    appendStartupBeaconLine("phase=start");
    const QString name = QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid());
    const QString first = logPath(QStringLiteral("chartA/.vorlane/logs"));
    const QString second = logPath(QStringLiteral("chartB/.vorlane/logs"));

    rebindCrashBreadcrumbFiles(QStringLiteral("   "));
    EXPECT_EQ(startupBeaconPath(), logPath(name)) << "a blank folder changes nothing";

    rebindCrashBreadcrumbFiles(first + QStringLiteral("/"));
    EXPECT_EQ(startupBeaconPath(), first + QLatin1Char('/') + name);
    appendStartupBeaconLine("phase=in_first");
    // The same folder as before but without the trailing slash; both spellings must count as one
    // folder.
    rebindCrashBreadcrumbFiles(first);
    QStringList lines = splitLines(fileBytesOrEmpty(first + QLatin1Char('/') + name));
    ASSERT_EQ(lines.size(), 4) << "rebinding to the same folder copies nothing";
    EXPECT_EQ(lines[2], QStringLiteral("phase=start"));
    EXPECT_EQ(lines[3], QStringLiteral("phase=in_first"));

    rebindCrashBreadcrumbFiles(second);
    appendStartupBeaconLine("phase=in_second");
    lines = splitLines(fileBytesOrEmpty(second + QLatin1Char('/') + name));
    // The copy brings along the four lines so far and the new phase makes five.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("phase=in_first"));
    EXPECT_EQ(lines[4], QStringLiteral("phase=in_second"));
    // Two opening lines and phase=start: once rebound, lines go only to the newest copy.
    EXPECT_EQ(splitLines(fileBytesOrEmpty(logPath(name))).size(), 3) << "the start-up copy stays as it was";
}

// A normal end removes every beacon file the process made, the start-up one and
// each rebind's copy, and nothing else; later lines go nowhere.
// With a shadow path given, the beacon goes beside it, its folder made; a
// beacon that cannot be created leaves no path, and lines go nowhere.
TEST_F(StartupBeaconTest, BeaconSitsBesideTheShadowFileOrIsLeftOut)
{
    const QString name = QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid());
    removeStartupBeacons();
    qputenv("VORLANE_OPLOG_SHADOW_PATH", QFile::encodeName(logPath(QStringLiteral("crash/deep/shadow.log"))));
    initEarlyLogging("v");
    const QString beside = logPath(QStringLiteral("crash/deep/")) + name;
    EXPECT_EQ(startupBeaconPath(), beside);
    const QStringList lines = splitLines(fileBytesOrEmpty(beside));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("logdir=") + logPath(QStringLiteral("crash/deep")));

    removeStartupBeacons();
    const QString blocked = logPath(QStringLiteral("blocked/")) + name;
    // A folder with the beacon's exact name stands in the way, so creating the file fails whatever
    // rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(blocked));
    qputenv("VORLANE_OPLOG_SHADOW_PATH", QFile::encodeName(logPath(QStringLiteral("blocked/shadow.log"))));
    initEarlyLogging("v");
    EXPECT_TRUE(startupBeaconPath().isEmpty());
    appendStartupBeaconLine("phase=nowhere");
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_FALSE(QFileInfo::exists(beside));
}

TEST_F(StartupBeaconTest, ANormalEndRemovesEveryBeaconTheProcessMade)
{
    initEarlyLogging("v");
    const QString name = QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid());
    const QString chartA = logPath(QStringLiteral("chartA/.vorlane/logs"));
    const QString chartB = logPath(QStringLiteral("chartB/.vorlane/logs"));
    rebindCrashBreadcrumbFiles(chartA);
    rebindCrashBreadcrumbFiles(chartB);
    const QStringList made = { logPath(name), chartA + QLatin1Char('/') + name, chartB + QLatin1Char('/') + name };
    for (const QString& file : made)
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Fits the beacon name pattern but carries another process id, so removal has to go by the
    // files this process made and not by a wildcard.
    const QString other = chartA + QStringLiteral("/vorlane_startup_beacon_1.txt");
    vorlane::test::writeFileBytes(other, "another process's");

    removeStartupBeacons();
    for (const QString& file : made)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(fileBytesOrEmpty(other), "another process's");
    EXPECT_TRUE(startupBeaconPath().isEmpty());
    // Both ways of adding a line must notice that the beacon is gone; the synced one must not
    // bring a file back either.
    appendStartupBeaconLine("phase=after_the_end");
    appendStartupBeaconLineSynced("crash/late");
    for (const QString& file : made)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();

    // A second call has nothing left to do.
    removeStartupBeacons();
    EXPECT_EQ(fileBytesOrEmpty(other), "another process's");
}

} // namespace
