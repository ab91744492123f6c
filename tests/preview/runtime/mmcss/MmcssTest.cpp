/*
 * Asks for an MMCSS registration with the disable switch on, off and unset, and checks that no
 * case registers and that the skip reason names the switch before the platform. The request runs
 * on a new thread that is joined first; the status is then read from the test's own thread, so it
 * has to be shared across threads and hold the latest attempt.
 */
#include "preview/runtime/mmcss/Mmcss.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vorlane::mmcss;
using vorlane::test::ScopedEnv;

namespace {

// Each case on a thread of its own, so no registration carries over.
template <typename F> void onFreshThread(F f)
{
    std::thread thread(f);
    thread.join();
}

TEST(Mmcss, TheSwitchIsReadFirstAndThisPlatformAlwaysSkips)
{
    // The value is trimmed and its case ignored, so " yes " and "ON" both disable, while "0" gives
    // the same answer as no variable.
    const struct {
        const char* value;
        const char* reason;
    } cases[] = {
        { " yes ", "VORLANE_DISABLE_MMCSS=1" },
        { "ON", "VORLANE_DISABLE_MMCSS=1" },
        { "0", "MMCSS is not available on this platform" },
        { nullptr, "MMCSS is not available on this platform" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv env("VORLANE_DISABLE_MMCSS", c.value ? std::optional<QByteArray>(c.value) : std::nullopt);
        onFreshThread([&] {
            const MmcssRegistration answer = registerCurrentThread(QStringLiteral("  "));
            EXPECT_FALSE(answer.registered);
            EXPECT_TRUE(answer.taskClass.isEmpty());
            EXPECT_EQ(answer.skipReason, QString::fromLatin1(c.reason));
            EXPECT_EQ(answer.lastErrno, 0u);
            revertCurrentThread(); // nothing to undo
        });
        const MmcssStatus status = statusSnapshot();
        EXPECT_TRUE(status.everAttempted);
        EXPECT_FALSE(status.everRegistered);
        EXPECT_EQ(status.lastSkipReason, QString::fromLatin1(c.reason));
    }
}

} // namespace
