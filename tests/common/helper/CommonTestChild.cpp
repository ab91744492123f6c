// Child process of the common tests: each mode does one thing a test cannot do
// inside its own process (process-wide state read once, or a real crash) and
// leaves files or printed facts for the parent test to check.

#include "common/CrashRecovery.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/ProcessIdentity.h"
#include "common/SessionMarkers.h"
#include "common/StartupBeacon.h"
#include "common/internal/CrashFilePaths.h"
#include "common/internal/RawFile.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vorlane::logging;

namespace {

void nest(int depth, int target, const std::function<void()>& atBottom)
{
    static const char* const names[] = { "N00", "N01", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "N09", "N10",
        "N11", "N12", "N13", "N14", "N15", "N16", "N17", "N18", "N19" };
    OperationScope scope(names[depth]);
    if (depth + 1 < target)
        nest(depth + 1, target, atBottom);
    else
        atBottom();
}

// Main thread 20 scopes deep (claiming the first row), then 40 more threads with
// one scope each.
int shadowThreads()
{
    armOperationShadow();
    nest(0, 20, [] {
        constexpr int kThreads = 40;
        std::latch opened(kThreads);
        std::latch release(1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                OperationScope scope("Worker::run");
                opened.count_down();
                release.wait();
            });
        }
        opened.wait();
        writeOperationShadow();
        release.count_down();
        for (std::thread& t : threads)
            t.join();
    });
    return 0;
}

int shadowEmpty()
{
    armOperationShadow();
    {
        OperationScope closed("Closed::before");
    }
    writeOperationShadow();
    return 0;
}

int bypass()
{
    for (int i = 0; i < 3; ++i)
        writeLogLine(LogChannel::Op, QStringLiteral("b"), QStringLiteral("n=%1").arg(i));
    QFile file(channelLogPath(LogChannel::Op));
    const int lines = file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : -1;
    shutdownAsyncLog();
    writeLogLine(LogChannel::Op, QStringLiteral("b"), QStringLiteral("after_shutdown"));
    const AsyncLogStats stats = asyncLogStats();
    std::printf("lines=%d enqueued=%llu running=%d\n", lines, static_cast<unsigned long long>(stats.enqueuedTotal),
        stats.workerRunning ? 1 : 0);
    return 0;
}

volatile int g_zero = 0;

void throwEscaping()
{
    throw std::runtime_error("escaped");
}
void (*volatile g_thrower)() = throwEscaping;

// With VORLANE_TEST_SYNC_RECORD set, every beacon sync appends "main size=N" or
// "other size=N" (the file's size at that sync, the thread that made it) to that
// file. Syncs of other threads then never finish: only what the main thread
// syncs itself reaches the disk.
const char* g_syncRecord = nullptr;

int recordSync(int fd) noexcept
{
    struct stat info { };
    ::fstat(fd, &info);
    const bool onMain = raw::currentThreadId() == static_cast<std::uint64_t>(::getpid());
    char line[64];
    std::size_t n = 0;
    for (const char* p = onMain ? "main size=" : "other size="; *p; ++p)
        line[n++] = *p;
    n += raw::formatUnsigned(static_cast<std::uint64_t>(info.st_size), line + n);
    line[n++] = '\n';
    const int record = raw::openForAppend(g_syncRecord);
    raw::writeAll(record, line, n);
    raw::syncAndClose(record);
    while (!onMain)
        ::pause();
    return ::fsync(fd);
}

void recordBeaconSyncs()
{
    g_syncRecord = std::getenv("VORLANE_TEST_SYNC_RECORD");
    if (g_syncRecord)
        internal::setBeaconFileSync(recordSync);
}

// An exception leaving a noexcept function ends in std::terminate.
void throwThroughNoexcept() noexcept
{
    g_thrower();
}

// Recursion without end, kept from becoming a loop by a frame that is really used.
int (*volatile g_recurse)(int);
int recurseForever(int depth)
{
    volatile char frame[256];
    frame[depth % 256] = char(depth);
    return g_recurse(depth + 1) + frame[(depth + 1) % 256];
}

// Really faults in the requested way; none of these return.
void crashWith(const char* kind)
{
    if (std::strcmp(kind, "segv") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (std::strcmp(kind, "bus") == 0) {
        // Touching a mapping beyond the end of its (empty) file.
        char name[] = "/tmp/vorlane-bus-XXXXXX";
        const int fd = ::mkstemp(name);
        ::unlink(name);
        auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
        g_zero = page[0];
    } else if (std::strcmp(kind, "fpe") == 0) {
        g_zero = 7 / g_zero;
    } else if (std::strcmp(kind, "ill") == 0) {
        __builtin_trap();
    } else if (std::strcmp(kind, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(kind, "stack") == 0) {
        // Overflows the stack: only a handler on the alternate stack can still run.
        g_recurse = recurseForever;
        g_zero = g_recurse(0);
    } else if (std::strcmp(kind, "terminate") == 0) {
        throwThroughNoexcept();
    }
}

// crash <kind> <chart path> <text, or "-" for no snapshot>
int crash(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    recordBeaconSyncs();
    initEarlyLogging("test");
    vorlane::crash_recovery::install();
    if (std::strcmp(argv[4], "-") != 0)
        vorlane::crash_recovery::updateSnapshot(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
    OperationScope scope("Child::crash");
    appendStartupBeaconLine("phase=before_crash");
    crashWith(argv[2]);
    return 3;
}

// beacon-exit: two lines, then a normal end of the process.
int beaconThenExit()
{
    recordBeaconSyncs();
    initEarlyLogging("test");
    appendStartupBeaconLine("phase=first");
    appendStartupBeaconLine("phase=last");
    return 0;
}

// marker <application name> <chart path>: leaves its marker and dies without cleanup.
int markerThenKilled(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    QCoreApplication::setApplicationName(QString::fromUtf8(argv[2]));
    vorlane::crash_recovery::setSessionMarkersEnabled(true);
    vorlane::crash_recovery::writeSessionMarker(QString::fromUtf8(argv[3]));
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    return 3;
}

// holder <application name> <chart path>: an editor of another profile that
// holds unsaved changes in the chart; says "ready" and waits until its input
// closes.
int holder(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    QCoreApplication::setApplicationName(QString::fromUtf8(argv[2]));
    vorlane::crash_recovery::setSessionMarkersEnabled(true);
    vorlane::crash_recovery::writeSessionMarker(QString::fromUtf8(argv[3]));
    vorlane::crash_recovery::setSessionMarkerUnsaved(true);
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    vorlane::crash_recovery::deleteSessionMarker();
    return 0;
}

// identity <arguments...>: logs the process identity as main does, with
// runtime output on when VORLANE_TEST_RUNTIME_OUTPUT is set.
int identity(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    LogSwitches::runtimeDebugOutput = std::getenv("VORLANE_TEST_RUNTIME_OUTPUT") != nullptr;
    vorlane::app::entry::logProcessIdentity(QStringLiteral("boot"));
    shutdownAsyncLog();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "crash") == 0)
        return crash(argc, argv);
    if (std::strcmp(mode, "marker") == 0)
        return markerThenKilled(argc, argv);
    if (std::strcmp(mode, "holder") == 0)
        return holder(argc, argv);
    if (std::strcmp(mode, "beacon-exit") == 0)
        return beaconThenExit();
    if (std::strcmp(mode, "shadow-threads") == 0)
        return shadowThreads();
    if (std::strcmp(mode, "shadow-empty") == 0)
        return shadowEmpty();
    if (std::strcmp(mode, "bypass") == 0)
        return bypass();
    if (std::strcmp(mode, "identity") == 0)
        return identity(argc, argv);
    std::fprintf(stderr, "unknown mode '%s'\n", mode);
    return 2;
}
