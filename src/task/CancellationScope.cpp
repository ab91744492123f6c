#include "task/CancellationScope.h"

namespace vorlane::task {

namespace {
thread_local CancellationScope* tlsCurrentScope = nullptr;
}

std::shared_ptr<CancelFlag> makeCancelFlag()
{
    return std::make_shared<CancelFlag>(false);
}

CancellationScope::CancellationScope(std::shared_ptr<CancelFlag> sharedFlag)
    : flag(sharedFlag.get())
    , owner(std::move(sharedFlag))
    , previous(tlsCurrentScope)
{
    tlsCurrentScope = this;
}

CancellationScope::~CancellationScope()
{
    tlsCurrentScope = previous;
}

CancellationScope* currentScope() noexcept
{
    return tlsCurrentScope;
}

void throwIfCancelled()
{
    CancellationScope* scope = tlsCurrentScope;
    if (scope && scope->flag && scope->flag->load(std::memory_order_relaxed)) {
        scope->observed = true;
        throw Cancelled{};
    }
}

} // namespace vorlane::task
