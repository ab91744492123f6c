#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace vorlane::task {

// Thrown by the cancellation checks; the worker that installed the scope catches it
// and discards any partial result.
struct Cancelled {};

using CancelFlag = std::atomic_bool;

// Makes a fresh, unset cancel flag that the canceller and the worker share.
std::shared_ptr<CancelFlag> makeCancelFlag();

// The calling thread's cancellation scope while a cancellable task runs on it.
// Scopes nest strictly per thread; the destructor restores the previous scope.
struct CancellationScope {
    explicit CancellationScope(std::shared_ptr<CancelFlag> sharedFlag);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

    CancelFlag* flag = nullptr;
    std::shared_ptr<CancelFlag> owner;
    CancellationScope* previous = nullptr;
    std::uint32_t pollCounter = 0;
    // Set by the check that is about to throw, so breadcrumbs can tell a
    // cancellation from a failure.
    bool observed = false;
};

namespace detail {
// Read in line by every poll: a call per poll costs hot loops more than the check.
extern constinit thread_local CancellationScope* tlsCurrentScope;
} // namespace detail

// Innermost scope of this thread, or null on threads without a cancellable task.
inline CancellationScope* currentScope() noexcept
{
    return detail::tlsCurrentScope;
}

// Throws Cancelled when the current scope's flag is set. For stage boundaries.
void throwIfCancelled();

// For the comparator of a long sort, where even a poll per comparison costs
// more than the comparison: call it once per comparison; it reads the flag
// once per 256 calls. Keep one outside the comparator, which sorts copy.
class SortCancelCheck {
public:
    void operator()()
    {
        if ((++m_calls & 0xffu) == 0)
            throwIfCancelled();
    }

private:
    std::uint32_t m_calls = 0;
};

// For hot loops: reads the flag only on the 1st, 257th, 513th ... call of a scope.
// Only the count is kept in line, and always: in a large translation unit the
// compiler stops inlining on its own, and a call per character costs loops
// over millions of characters more than their work. The check that may throw
// is a call.
[[gnu::always_inline]] inline void pollCancellation()
{
    CancellationScope* scope = currentScope();
    if (scope && (scope->pollCounter++ & 0xffu) == 0) [[unlikely]]
        throwIfCancelled();
}

} // namespace vorlane::task
