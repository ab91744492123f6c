/*
 * Pins down when a raised cancel flag becomes visible to running code. A scope ties the flag to
 * the current thread; throwIfCancelled looks at it at once, while pollCancellation looks only on
 * calls whose counter is a multiple of 256.
 */
#include "task/CancellationScope.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vorlane::task;

TEST(CancellationScope, PollingWithoutScopeNeverThrows)
{
    ASSERT_EQ(currentScope(), nullptr);
    for (int i = 0; i < 5000; ++i)
        pollCancellation();
    EXPECT_NO_THROW(throwIfCancelled());
}

TEST(CancellationScope, FlagSetBeforeInstallStopsAtFirstCheck)
{
    auto flag = makeCancelFlag();
    flag->store(true);
    CancellationScope scope(flag);
    EXPECT_THROW(throwIfCancelled(), Cancelled);
    EXPECT_TRUE(scope.observed);
}

TEST(CancellationScope, LoopStopsAtNextMultipleOf256)
{
    auto flag = makeCancelFlag();
    CancellationScope scope(flag);
    int reached = -1;
    try {
        for (int i = 0; i < 1000; ++i) {
            // The flag goes up between the checks at 256 and 512, so polls 300 to 511 still pass.
            if (i == 300)
                flag->store(true);
            pollCancellation();
            reached = i;
        }
    } catch (const Cancelled&) {
    }
    // Polls 0..511 pass; the poll whose counter was 512 throws.
    EXPECT_EQ(reached, 511);
    EXPECT_TRUE(scope.observed);
}

TEST(CancellationScope, NestedScopesRestoreAfterThrow)
{
    auto outerFlag = makeCancelFlag();
    CancellationScope outer(outerFlag);
    {
        auto innerFlag = makeCancelFlag();
        innerFlag->store(true);
        CancellationScope inner(innerFlag);
        EXPECT_EQ(currentScope(), &inner);
        // The first poll in a new scope has counter 0 and therefore checks at once.
        EXPECT_THROW(pollCancellation(), Cancelled);
    }
    EXPECT_EQ(currentScope(), &outer);
    EXPECT_NO_THROW(throwIfCancelled());
}

TEST(CancellationScope, ScopeIsPerThread)
{
    auto flag = makeCancelFlag();
    flag->store(true);
    CancellationScope scope(flag);
    bool otherThreadHadScope = true;
    std::thread other([&] {
        otherThreadHadScope = currentScope() != nullptr;
        // A Cancelled escaping here would end the process through std::terminate, so reaching the
        // join also shows that this poll does not throw.
        pollCancellation();
    });
    other.join();
    EXPECT_FALSE(otherThreadHadScope);
}
