#pragma once

#include <QString>
#include <QStringList>

#include <source_location>

namespace vorlane::logging {

// Scoped breadcrumb of one operation on the calling thread. Scopes of a thread form
// a chain (innermost first). A scope that fails, explicitly or by being left through
// an exception, writes one op line with the chain, its location and its notes.
// Leaving through a cancellation of the thread's cancellation scope writes nothing.
// Opening and closing a scope does not allocate.
class OperationScope {
public:
    // `name` must outlive the scope (a literal such as "SimaiParser::parseForTimeline").
    explicit OperationScope(const char* name, std::source_location location = std::source_location::current()) noexcept;
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    OperationScope(OperationScope&&) = delete;
    OperationScope& operator=(OperationScope&&) = delete;

    // Writes the failure line; only the first call of a scope writes.
    void fail(QString reason);
    // Context for a failure line ("size=12", "path=..."); empty notes are ignored.
    void addNote(QString note);

    const char* name() const { return name_; }
    bool hasFailed() const { return failed_; }

private:
    friend QString currentOperationChain();

    QString locationText() const;
    QString notesText() const;

    const char* name_;
    int uncaughtAtEntry_;
    QStringList notes_;
    bool failed_ = false;
    OperationScope* previous_;
    std::source_location location_;
};

// Names of the calling thread's open scopes, innermost first, joined by " ← ".
QString currentOperationChain();

// Fixes the crash shadow file's path; later calls do nothing.
void armOperationShadow();

// Writes every thread's open scope names to the shadow file. Async-signal-safe:
// no allocation, no locks, plain file calls on static buffers.
void writeOperationShadow() noexcept;

// Rows of the shadow table: threads that opened scopes, at most 32 per process.
inline constexpr int kShadowRows = 32;
inline constexpr int kShadowDepth = 16;
inline constexpr int kShadowNameBytes = 96;

} // namespace vorlane::logging
