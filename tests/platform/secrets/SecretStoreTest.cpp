// The keyring layer against a real keyring daemon on a private session bus. The
// process's connection to the bus is made once, so each case that needs another
// bus (or none) runs in its own process, as CTest runs every case.
#include "platform/secrets/SecretStore.h"

#include "support/PrivateKeyring.h"
#include "support/ScopedEnv.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

using namespace vorlane::platform;
using namespace Qt::StringLiterals;

namespace {

// Each case uses this schema name and these three attribute names, the same ones that attributes()
// fills in.
std::unique_ptr<SecretStore> testStore()
{
    return makeSecretServiceStore(u"org.vorlane.Test"_s, { u"application"_s, u"entry"_s, u"handle"_s });
}

// An empty handle is left out instead of being stored as an empty value, so the result works as a
// wider search: entry "e" alone matches both h1 and h2.
SecretAttributes attributes(const QString& entry, const QString& handle = {})
{
    SecretAttributes a { { u"application"_s, u"vorlane-test"_s }, { u"entry"_s, entry } };
    if (!handle.isEmpty())
        a.insert(u"handle"_s, handle);
    return a;
}

} // namespace

TEST(SecretStore, StoresFindsLoadsAndRemovesItemsByAttribute)
{
    // The keyring comes before the store, so it is also destroyed after it.
    const vorlane::test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    const auto store = testStore();
    ASSERT_TRUE(store->isAvailable());
    EXPECT_TRUE(secretServiceProbeResult());

    ASSERT_TRUE(store->storeItem(u"first"_s, attributes(u"e"_s, u"h1"_s), "secret one"));
    // The length is given because the zero byte would end a plain C string: 3 + 1 + 5 = 9 bytes.
    // Loading must return all of them.
    ASSERT_TRUE(store->storeItem(u"second"_s, attributes(u"e"_s, u"h2"_s), QByteArray("two\0bytes", 9)));
    ASSERT_TRUE(store->storeItem(u"other"_s, attributes(u"f"_s, u"h1"_s), "other"));

    EXPECT_EQ(store->loadItem(attributes(u"e"_s, u"h1"_s)), QByteArray("secret one"));
    EXPECT_EQ(store->loadItem(attributes(u"e"_s, u"h2"_s)), QByteArray("two\0bytes", 9));
    EXPECT_FALSE(store->loadItem(attributes(u"e"_s, u"h3"_s)).has_value());
    // Another schema's items are not ours, even with the same attributes.
    const auto foreign = makeSecretServiceStore(u"org.vorlane.Other"_s, { u"application"_s, u"entry"_s, u"handle"_s });
    EXPECT_FALSE(foreign->loadItem(attributes(u"e"_s, u"h1"_s)).has_value());

    const auto found = store->findItems(attributes(u"e"_s));
    ASSERT_TRUE(found.has_value());
    QStringList handles;
    for (const SecretAttributes& item : *found)
        handles.append(item.value(u"handle"_s));
    // Sorted because the order in which the items are found is not part of the check.
    handles.sort();
    EXPECT_EQ(handles, (QStringList { u"h1"_s, u"h2"_s }));

    EXPECT_TRUE(store->removeItems(attributes(u"e"_s, u"h1"_s)));
    EXPECT_FALSE(store->loadItem(attributes(u"e"_s, u"h1"_s)).has_value());
    // The removal takes only the item matching both attributes: h2 shares its entry and f/h1
    // shares its handle, and both stay.
    EXPECT_EQ(store->findItems(attributes(u"e"_s))->size(), 1);
    EXPECT_EQ(store->loadItem(attributes(u"f"_s, u"h1"_s)), QByteArray("other"));
}

TEST(SecretStore, ALockedCollectionIsNeitherUsedNorUnlocked)
{
    const vorlane::test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    const auto store = testStore();
    ASSERT_TRUE(store->storeItem(u"item"_s, attributes(u"e"_s, u"h"_s), "kept"));
    // The item is stored before the lock, so the failed load below comes from the lock and not
    // from a missing item.
    ASSERT_TRUE(keyring.lockDefaultCollection());

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(secretServiceProbeResult());
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->storeItem(u"item"_s, attributes(u"e"_s, u"h2"_s), "refused"));
    // The item is there, but its secret stays locked: no prompt, no unlock.
    EXPECT_FALSE(store->loadItem(attributes(u"e"_s, u"h"_s)).has_value());
    // Four calls are timed, the probe, isAvailable, storeItem and loadItem, and each may use up
    // one timeout at most.
    EXPECT_LT(timer.elapsed(), 4 * secretStoreCallTimeoutMs);
}

TEST(SecretStore, WithoutABusNothingIsAvailable)
{
    // Set before the store is made and before the first call, since a bus connection made earlier
    // would stay in use.
    const vorlane::test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/vorlane-bus"));
    const auto store = testStore();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(secretServiceProbeResult());
    EXPECT_LE(timer.elapsed(), secretStoreCallTimeoutMs + 500);
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->storeItem(u"item"_s, attributes(u"e"_s, u"h"_s), "s"));
    EXPECT_FALSE(store->loadItem(attributes(u"e"_s, u"h"_s)).has_value());
    // A failed search has no value at all, which differs from a search that succeeded and found an
    // empty list.
    EXPECT_FALSE(store->findItems(attributes(u"e"_s)).has_value());
    EXPECT_FALSE(store->removeItems(attributes(u"e"_s)));
}

// A daemon that stops answering: every call gives up after its bound.
TEST(SecretStore, ADaemonThatHangsCountsAsFailedWithinTheBound)
{
    vorlane::test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    const auto store = testStore();
    ASSERT_TRUE(store->storeItem(u"item"_s, attributes(u"e"_s, u"h"_s), "s"));
    // Paused only after an item is stored, so there is something to load and a working connection
    // when the answers stop.
    ASSERT_TRUE(keyring.pauseDaemon(true));

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(store->loadItem(attributes(u"e"_s, u"h"_s)).has_value());
    const qint64 elapsed = timer.elapsed();
    // The lower bound shows that the call really waited for the silent daemon and did not fail at
    // once for another reason. The 100 ms allow for timer rounding.
    EXPECT_GE(elapsed, secretStoreCallTimeoutMs - 100);
    EXPECT_LE(elapsed, secretStoreCallTimeoutMs + 1000);
    timer.restart();
    // The caller is told that this store failed, yet its request may still be carried out when the
    // daemon resumes. The loop below checks that no such item remains.
    EXPECT_FALSE(store->storeItem(u"late"_s, attributes(u"e"_s, u"late"_s), "late"));
    EXPECT_LE(timer.elapsed(), secretStoreCallTimeoutMs + 1000);

    // Once it answers again, an item stored after its caller gave up is taken away.
    ASSERT_TRUE(keyring.pauseDaemon(false));
    // The removal happens at no fixed moment after the daemon resumes, so this polls up to 50
    // times with pauses of 100 ms, about 5 s plus the time of the searches.
    bool lateGone = false;
    for (int i = 0; i < 50 && !lateGone; ++i) {
        const auto found = store->findItems(attributes(u"e"_s, u"late"_s));
        // Only a search that was answered and found nothing counts; one that failed has no value
        // and is tried again.
        lateGone = found && found->isEmpty();
        if (!lateGone)
            QThread::msleep(100);
    }
    EXPECT_TRUE(lateGone);
    // The cleanup must leave the item stored before the pause alone.
    EXPECT_EQ(store->loadItem(attributes(u"e"_s, u"h"_s)), QByteArray("s"));
}
