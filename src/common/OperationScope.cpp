/*
 * Keeps two records of the operations a thread has open: a linked chain of scopes, reached through
 * a thread-local pointer, for log lines, and a fixed table of atomics for a crash dump. Opening a
 * scope pushes its name on both and closing pops both, so scopes must close in reverse order on
 * the thread that opened them. Failure lines are built from the chain; writeOperationShadow reads
 * only the table and the stored path, and writes nothing until armOperationShadow has set that
 * path.
 */
#include "common/OperationScope.h"

#include "common/Logging.h"
#include "common/internal/CrashFilePaths.h"
#include "common/internal/ExceptionText.h"
#include "common/internal/RawFile.h"
#include "task/CancellationScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <exception>
#include <unistd.h>

namespace vorlane::logging {

namespace {

// One thread's row. Only the owning thread writes it, while the dump may read it from another
// thread, hence the atomic fields. A depth of 0 means nothing is open, and the dump then skips the
// row.
struct ShadowSlot {
    std::atomic<unsigned char> inUse { 0 };
    std::atomic<std::uint64_t> threadId { 0 };
    std::atomic<std::int32_t> depth { 0 };
    std::atomic<char> names[kShadowDepth][kShadowNameBytes] = {};
};

// Static, zero-initialised; rows are claimed once per thread and never returned.
struct ShadowTable {
    ShadowSlot rows[kShadowRows];
    std::atomic<std::int32_t> claimCounter { 0 };
    std::atomic<bool> armed { false };
};

ShadowTable g_shadow;

thread_local OperationScope* tlsInnermost = nullptr;
// Stays null for a thread that found the table full; its scopes still appear in log lines but not
// in the dump.
thread_local ShadowSlot* tlsRow = nullptr;

void recordOperationShadow(const char* name) noexcept
{
    if (!tlsRow) {
        const std::int32_t number = g_shadow.claimCounter.fetch_add(1, std::memory_order_relaxed);
        if (number >= kShadowRows)
            return;
        ShadowSlot& row = g_shadow.rows[number];
        row.threadId.store(raw::currentThreadId(), std::memory_order_relaxed);
        // Released after the thread id is stored, so a dump that sees the row in use also sees its
        // id.
        row.inUse.store(1, std::memory_order_release);
        tlsRow = &row;
    }
    const std::int32_t d = tlsRow->depth.load(std::memory_order_relaxed);
    // Names beyond the table's depth are not stored, but depth still counts them so that each
    // close matches its open.
    if (d < kShadowDepth) {
        std::atomic<char>* target = tlsRow->names[d];
        int i = 0;
        // Copies at most 95 bytes, leaving the last of the 96 for the terminator; a longer name is
        // cut.
        for (; i < kShadowNameBytes - 1 && name[i] != '\0'; ++i)
            target[i].store(name[i], std::memory_order_relaxed);
        target[i].store('\0', std::memory_order_relaxed);
    }
    // Raised only after the name is in place, so a dump that reads the new depth finds the name
    // written.
    tlsRow->depth.store(d + 1, std::memory_order_release);
}

void writeShadowTime(raw::BufferedFd& out)
{
    out.putUtcTime(raw::utcNow(), true);
}

QString fromName(const char* name)
{
    return QString::fromUtf8(name);
}

} // namespace

OperationScope::OperationScope(const char* name, std::source_location location) noexcept
    : name_(name ? name : "")
    , uncaughtAtEntry_(std::uncaught_exceptions())
    , previous_(tlsInnermost)
    , location_(location)
{
    tlsInnermost = this;
    recordOperationShadow(name_);
}

OperationScope::~OperationScope()
{
    // Both pops come before the early returns below, since a scope that logs nothing must still
    // leave the chain and the table.
    if (tlsInnermost == this)
        tlsInnermost = previous_;
    if (tlsRow) {
        const std::int32_t d = tlsRow->depth.load(std::memory_order_relaxed);
        if (d > 0)
            tlsRow->depth.store(d - 1, std::memory_order_release);
    }
    // Comparing with the count at entry tells a scope left by an exception from one merely opened
    // during unwinding. Opened in a destructor at count 1 and closed normally, it still sees 1 and
    // stays silent.
    if (failed_ || std::uncaught_exceptions() <= uncaughtAtEntry_)
        return;
    const task::CancellationScope* cancellation = task::currentScope();
    if (cancellation && cancellation->observed)
        return;
    // This scope has already left the chain, so its own name is put back in front of the outer
    // ones.
    const QString rest = currentOperationChain();
    const QString chain = rest.isEmpty() ? fromName(name_) : QStringLiteral("%1 ← %2").arg(fromName(name_), rest);
    QString what = internal::describeCurrentException();
    if (what.isEmpty())
        what = QStringLiteral("(unwind)");
    // One arg call with all the texts fills the places in a single pass, so a "%1" inside a note
    // or exception text is not substituted again.
    const QString message = QStringLiteral("op=%1 chain=%2 reason=exception what=%3%4%5")
                                .arg(fromName(name_), chain, what, locationText(), notesText());
    writeLogLine(LogChannel::Op, QStringLiteral("failed"), message, LogFlag::Force, LogLevel::Error);
}

void OperationScope::fail(QString reason)
{
    if (failed_)
        return;
    // Also silences the destructor, so an exception that leaves the scope after fail() adds no
    // second line.
    failed_ = true;
    const QString message
        = QStringLiteral("op=%1 chain=%2 reason=%3%4%5")
              .arg(fromName(name_), currentOperationChain(),
                  reason.isEmpty() ? QStringLiteral("(unspecified)") : reason, locationText(), notesText());
    writeLogLine(LogChannel::Op, QStringLiteral("failed"), message, LogFlag::Force, LogLevel::Error);
}

void OperationScope::addNote(QString note)
{
    if (!note.isEmpty())
        notes_.append(std::move(note));
}

QString OperationScope::locationText() const
{
    const char* file = location_.file_name();
    if (!file || !*file)
        return QString();
    return QStringLiteral(" at=%1:%2").arg(QFileInfo(QString::fromUtf8(file)).fileName()).arg(location_.line());
}

QString OperationScope::notesText() const
{
    if (notes_.isEmpty())
        return QString();
    return QStringLiteral(" notes=[%1]").arg(notes_.join(QStringLiteral("; ")));
}

QString currentOperationChain()
{
    QString chain;
    for (const OperationScope* scope = tlsInnermost; scope; scope = scope->previous_) {
        if (scope != tlsInnermost)
            chain += QStringLiteral(" ← ");
        chain += fromName(scope->name_);
    }
    return chain;
}

void armOperationShadow()
{
    // The exchange lets one caller through; the others return at once.
    if (g_shadow.armed.exchange(true))
        return;
    const QString fileName = QStringLiteral("vorlane_op_chain_%1.log").arg(cachedProcessId());
    QString path = qEnvironmentVariable("VORLANE_OPLOG_SHADOW_PATH").trimmed();
    // The override variable names the whole file; without it, the process id in the default name
    // keeps processes sharing a folder apart.
    if (path.isEmpty()) {
        const QString logDir = logDirectoryOverride();
        path = (logDir.isEmpty() ? privateLogDirectory() : logDir) + QLatin1Char('/') + fileName;
    }
    // Giving the flag back lets a later call try again. The path is stored already encoded, so the
    // dump needs no conversion.
    if (path.isEmpty() || path.size() >= 1024 || !internal::shadowFilePath().store(QFile::encodeName(path))) {
        g_shadow.armed.store(false);
        return;
    }
    ensureParentDirectory(path);
}

void writeOperationShadow() noexcept
{
    if (!g_shadow.armed.load(std::memory_order_acquire))
        return;
    const char* path = internal::shadowFilePath().load();
    if (!path || !*path)
        return;
    const int fd = raw::openForReplace(path);
    if (fd < 0)
        return;
    raw::BufferedFd out(fd);
    out.put("vorlane operation breadcrumb shadow\n");
    out.put("pid=");
    out.putUnsigned(static_cast<std::uint64_t>(::getpid()));
    out.put(" utc=");
    writeShadowTime(out);
    out.putChar('\n');
    bool anyRow = false;
    for (ShadowSlot& row : g_shadow.rows) {
        if (!row.inUse.load(std::memory_order_acquire))
            continue;
        const std::int32_t depth = row.depth.load(std::memory_order_acquire);
        if (depth <= 0)
            continue;
        anyRow = true;
        // At depth 18, 16 names are listed with "truncated_from=18"; the two missing are the
        // innermost.
        const std::int32_t shown = depth < kShadowDepth ? depth : kShadowDepth;
        out.put("\nthread tid=");
        out.putUnsigned(row.threadId.load(std::memory_order_relaxed));
        out.put(" depth=");
        out.putUnsigned(static_cast<std::uint64_t>(shown));
        if (depth > kShadowDepth) {
            out.put(" (truncated_from=");
            out.putUnsigned(static_cast<std::uint64_t>(depth));
            out.putChar(')');
        }
        out.putChar('\n');
        // Counts down so the innermost stored name comes first, as in the log chain.
        for (std::int32_t i = shown - 1; i >= 0; --i) {
            out.put("  [");
            out.putUnsigned(static_cast<std::uint64_t>(i));
            out.put("] ");
            for (int b = 0; b < kShadowNameBytes; ++b) {
                const char c = row.names[i][b].load(std::memory_order_relaxed);
                if (c == '\0')
                    break;
                out.putChar(c);
            }
            out.putChar('\n');
        }
    }
    if (!anyRow)
        out.put("\n(no active operation chains)\n");
    out.flush();
    raw::syncAndClose(fd);
}

} // namespace vorlane::logging
