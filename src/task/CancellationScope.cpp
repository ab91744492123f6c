/*
 * Keeps a per-thread chain of cancellation scopes, where the innermost one decides whether
 * throwIfCancelled() throws.
 */
#include "task/CancellationScope.h"

namespace vorlane::task {

constinit thread_local CancellationScope* detail::tlsCurrentScope = nullptr;

std::shared_ptr<CancelFlag> makeCancelFlag()
{
    return std::make_shared<CancelFlag>(false);
}

CancellationScope::CancellationScope(std::shared_ptr<CancelFlag> sharedFlag)
    : flag(sharedFlag.get())
    , owner(std::move(sharedFlag))
    , previous(detail::tlsCurrentScope)
{
    detail::tlsCurrentScope = this;
}

CancellationScope::~CancellationScope()
{
    detail::tlsCurrentScope = previous;
}

void throwIfCancelled()
{
    CancellationScope* scope = detail::tlsCurrentScope;
    // Relaxed order is enough: only the flag's own value is used, and no other data is read on its
    // strength.
    if (scope && scope->flag && scope->flag->load(std::memory_order_relaxed)) {
        scope->observed = true;
        throw Cancelled{};
    }
}

} // namespace vorlane::task
