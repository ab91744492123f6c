/*
 * Keeps the current chart text in memory, encoded and paired with its recovery path, and writes it
 * to that file when a fatal signal or std::terminate ends the process. install maps the block and
 * hooks the handlers; before that updateSnapshot does nothing. updateSnapshot does the encoding
 * and folder making in normal running, so that a handler finds plain bytes to write. The block's
 * active index joins the two sides: it names the half to write, or is -1 for nothing.
 */
#include "common/CrashRecovery.h"

#include "common/BackupFolder.h"

#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "common/internal/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace vorlane::crash_recovery {

namespace {

constexpr int kPathBytes = 4096;
constexpr int kMaxPathUnits = 1024;

// Double-buffered: the writer fills the half no crash handler uses and publishes
// it with one store of `active`.
struct CrashSnapshotBlock {
    char texts[2][kSnapshotCapacity];
    std::uint64_t sizes[2];
    char paths[2][kPathBytes];
    std::atomic<int> active;
};

// Null until install has mapped the block, which then stays mapped for the life of the process, so
// a handler cannot meet freed memory.
std::atomic<CrashSnapshotBlock*> g_block { nullptr };
std::atomic<bool> g_installCalled { false };
// Set by the first oversized chart text; later ones are disarmed without a log line or a notice.
std::atomic<bool> g_tooLargeReported { false };
std::terminate_handler g_previousTerminate = nullptr;

constexpr int kFatalSignals[] = { SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL };
struct sigaction g_previousActions[sizeof(kFatalSignals) / sizeof(kFatalSignals[0])];

// Room for handlers to run after a stack overflow of the installing thread.
alignas(16) char g_alternateStack[65536];

std::mutex& noticeMutex()
{
    static std::mutex mutex;
    return mutex;
}

SnapshotNoticeHandler& noticeHandler()
{
    static SnapshotNoticeHandler handler;
    return handler;
}

// The old bytes stay in their half; the -1 alone makes writeActiveSnapshotFile leave without
// touching a file.
void disarm(CrashSnapshotBlock* block)
{
    block->active.store(-1);
}

void reportTooLarge(std::uint64_t size, const QString& chartFilePath)
{
    if (g_tooLargeReported.exchange(true))
        return;
    logEvent("snapshot_invalidated_too_large",
        QStringLiteral("size=%1 cap=%2 chart=%3").arg(size).arg(kSnapshotCapacity).arg(chartFilePath));
    SnapshotNoticeHandler handler;
    {
        std::lock_guard lock(noticeMutex());
        // Copied so that the handler runs outside the lock; one that called
        // setSnapshotNoticeHandler would otherwise deadlock.
        handler = noticeHandler();
    }
    if (handler) {
        //% "%1 is too large to be kept safe against a crash (%2 MB, the limit is %3 MB). Save it often."
        handler(LocalizedText::translated(QT_TRID_NOOP("crash_recovery.notice.snapshot_too_large"))
                    .args(QFileInfo(chartFilePath).fileName(), QString::number(double(size) / 1048576.0, 'f', 1),
                        QString::number(kSnapshotCapacity / 1048576)));
    }
}

// Runs inside a signal handler, so the text is put together by hand on the stack, without
// allocation or stdio. Signal 11 gives "crash/signal_handler sig=11"; prefix, sign and digits stay
// well under 80 bytes.
void appendSignalBeaconLine(int signalNumber) noexcept
{
    char line[80];
    static const char prefix[] = "crash/signal_handler sig=";
    std::size_t n = 0;
    for (; prefix[n] != '\0'; ++n)
        line[n] = prefix[n];
    if (signalNumber < 0) {
        line[n++] = '-';
        signalNumber = -signalNumber;
    }
    char digits[20];
    const std::size_t count = logging::raw::formatUnsigned(static_cast<std::uint64_t>(signalNumber), digits);
    for (std::size_t i = 0; i < count; ++i)
        line[n++] = digits[i];
    line[n] = '\0';
    logging::appendStartupBeaconLineSynced(line);
}

} // namespace

void logEvent(const char* action, const QString& detail)
{
    QString message = QStringLiteral("action=%1").arg(QString::fromUtf8(action ? action : ""));
    if (!detail.isEmpty())
        message += QLatin1Char(' ') + detail;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("crash_recovery"), message,
        logging::LogFlag::None, logging::LogLevel::Info);
}

void setSnapshotNoticeHandler(SnapshotNoticeHandler handler)
{
    std::lock_guard lock(noticeMutex());
    noticeHandler() = std::move(handler);
}

void install()
{
    // Latched before the mapping is tried, so a call after a failed one does not try again.
    if (g_installCalled.exchange(true))
        return;
    logging::armOperationShadow();

    if (!g_block.load()) {
        // Anonymous pages arrive zeroed and are only backed once used.
        void* memory
            = ::mmap(nullptr, sizeof(CrashSnapshotBlock), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            logEvent("install_failed", QStringLiteral("reason=alloc_failed"));
            return;
        }
        // No braces after the type: they would zero the whole block and so back every page of it.
        auto* block = new (memory) CrashSnapshotBlock;
        // Set before the block is published, because 0 would name the first half.
        block->active.store(-1);
        g_block.store(block);
    }

    g_previousTerminate = std::set_terminate(terminateHandler);

    stack_t alternate {};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof(g_alternateStack);
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action { };
    action.sa_sigaction = signalHandler;
    // SA_ONSTACK moves the handler to the alternate stack; on an overflowed stack it could not
    // start.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < sizeof(kFatalSignals) / sizeof(kFatalSignals[0]); ++i)
        ::sigaction(kFatalSignals[i], &action, &g_previousActions[i]);

    const struct sigaction& previousAbort = g_previousActions[0];
    // The two handler fields may share storage, so the flag decides which one can be read.
    const bool hadAbortHandler = (previousAbort.sa_flags & SA_SIGINFO)
        ? previousAbort.sa_sigaction != nullptr
        : (previousAbort.sa_handler != SIG_DFL && previousAbort.sa_handler != SIG_ERR);
    logEvent("installed",
        QStringLiteral("prev_terminate=%1 prev_sigabrt=%2")
            .arg(g_previousTerminate ? 1 : 0)
            .arg(hadAbortHandler ? 1 : 0));
}

void signalHandler(int signalNumber, siginfo_t*, void*)
{
    // The line goes first, so that a trace remains even if writing the snapshot faults.
    appendSignalBeaconLine(signalNumber);
    writeActiveSnapshot();
    // With the default action restored, the pending signal (or the faulting
    // instruction run again) ends the process as it would have ended without us.
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);
}

void terminateHandler()
{
    logging::appendStartupBeaconLineSynced("crash/terminate_handler");
    writeActiveSnapshot();
    if (g_previousTerminate && g_previousTerminate != terminateHandler)
        g_previousTerminate();
    // Reached when there is no earlier handler or it returns. The SIGABRT then passes through
    // signalHandler, which writes the active snapshot once more.
    std::abort();
}

void writeActiveSnapshot() noexcept
{
    if (writeActiveSnapshotFile())
        logging::writeOperationShadow();
}

bool writeActiveSnapshotFile() noexcept
{
    CrashSnapshotBlock* block = g_block.load();
    if (!block)
        return false;
    // Read once, so that path, size and text all come from one half even if the other is published
    // meanwhile.
    const int half = block->active.load();
    if (half != 0 && half != 1)
        return false;
    if (block->paths[half][0] == '\0' || block->sizes[half] == 0)
        return false;
    const int fd = logging::raw::openForReplace(block->paths[half]);
    if (fd < 0)
        return false;
    logging::raw::writeAll(fd, block->texts[half], static_cast<std::size_t>(block->sizes[half]));
    logging::raw::syncAndClose(fd);
    return true;
}

// Once the block exists, each way out that cannot store the new text disarms, since a crash would
// otherwise write an older text or another chart's. There is no lock, so calls must not overlap:
// two would fill the same half.
void updateSnapshot(const QString& chartFilePath, const QString& chartText)
{
    CrashSnapshotBlock* block = g_block.load();
    if (!block)
        return;
    if (chartFilePath.isEmpty()) {
        disarm(block);
        return;
    }
    const QString recoveryPath = recoveryFilePathForChart(chartFilePath);
    const QByteArray bytes = chartText.toUtf8();
    if (recoveryPath.isEmpty() || bytes.isEmpty()) {
        disarm(block);
        return;
    }
    // The limit counts UTF-8 bytes, not characters, and has to be checked ahead of the memcpy into
    // the fixed buffer.
    if (static_cast<std::uint64_t>(bytes.size()) > kSnapshotCapacity) {
        disarm(block);
        reportTooLarge(static_cast<std::uint64_t>(bytes.size()), chartFilePath);
        return;
    }
    // Made now, so that the folder is there when a handler opens the file.
    logging::ensureDirectory(QFileInfo(recoveryPath).path());
    const QByteArray encodedPath = QFile::encodeName(recoveryPath);
    if (recoveryPath.size() >= kMaxPathUnits || encodedPath.size() >= kPathBytes) {
        disarm(block);
        return;
    }
    // With half 0 in use this gives 1; with half 1 or -1 it gives 0. The published half is not
    // touched, so a crash during the copy still writes the previous snapshot.
    const int target = block->active.load() == 0 ? 1 : 0;
    std::memcpy(block->texts[target], bytes.constData(), static_cast<std::size_t>(bytes.size()));
    block->sizes[target] = static_cast<std::uint64_t>(bytes.size());
    std::memset(block->paths[target], 0, kPathBytes);
    std::memcpy(block->paths[target], encodedPath.constData(), static_cast<std::size_t>(encodedPath.size()));
    // Has to come last: from here on a handler may read the half.
    block->active.store(target, std::memory_order_seq_cst);
}

void invalidateSnapshot()
{
    if (CrashSnapshotBlock* block = g_block.load())
        disarm(block);
}

int activeSnapshotHalf()
{
    CrashSnapshotBlock* block = g_block.load();
    return block ? block->active.load() : -1;
}

// The folder and tag are looked up anew on each call, but a snapshot keeps the path it was stored
// with until the next updateSnapshot. With the tag 4711, a chart maidata.txt gets
// maidata.txt.4711.crash_recovery inside its backup folder.
QString recoveryFilePathForChart(const QString& chartFilePath)
{
    const QString folder = backupFolderForChart(chartFilePath).path;
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + backupBaseName(folder, ownBackupTag(chartFilePath))
        + QStringLiteral(".crash_recovery");
}

bool prepareForChart(const QString& chartFilePath)
{
    logging::OperationScope scope("crash_recovery::prepareForChart");
    scope.addNote(QStringLiteral("chart=%1").arg(chartFilePath));
    if (chartFilePath.isEmpty()) {
        scope.fail(QStringLiteral("empty chartFilePath"));
        return false;
    }
    const QString recoveryPath = recoveryFilePathForChart(chartFilePath);
    if (recoveryPath.isEmpty()) {
        logEvent("prepare_skipped", QStringLiteral("reason=path_unresolved chart=%1").arg(chartFilePath));
        scope.fail(QStringLiteral("path_unresolved"));
        return false;
    }
    const QString folder = QFileInfo(recoveryPath).path();
    if (folder.isEmpty()) {
        scope.fail(QStringLiteral("recoveryDir empty"));
        return false;
    }
    // mkpath also succeeds for a folder that is already there, so repeated calls do no harm.
    if (QDir().mkpath(folder)) {
        logEvent("prepare_ok", QStringLiteral("dir=%1").arg(folder));
        return true;
    }
    logEvent("prepare_failed", QStringLiteral("reason=mkpath_failed dir=%1").arg(folder));
    scope.fail(QStringLiteral("mkpath_failed dir=%1").arg(folder));
    return false;
}

bool deleteRecoveryFile(const QString& chartFilePath)
{
    logging::OperationScope scope("crash_recovery::deleteRecoveryFile");
    scope.addNote(QStringLiteral("chart=%1").arg(chartFilePath));
    const QString path = recoveryFilePathForChart(chartFilePath);
    // Nothing to delete counts as success, so false is left for a file that exists but could not
    // be removed. The snapshot in memory is not touched: a later crash can write the file again.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.remove()) {
        logEvent("recovery_file_deleted", QStringLiteral("path=%1").arg(path));
        return true;
    }
    logEvent("recovery_file_delete_failed", QStringLiteral("path=%1 err=%2").arg(path, file.errorString()));
    scope.fail(QStringLiteral("remove_failed err=%1").arg(file.errorString()));
    return false;
}

} // namespace vorlane::crash_recovery
