/*
 * Drives a NetProvider through its public calls without needing a server to answer. Each test
 * builds a NetHttpTransport first and the provider on top of it, so the provider is destroyed
 * before the transport it was given. Results come back by two paths: call() returns its
 * NetCallResult at once, while execute() answers through a callback that executeAndWait collects
 * by turning the event loop. Constructing a provider also changes the disk, since it makes its own
 * preview folder in the cache location and clears abandoned ones, so folders, locks and
 * environment must be ready before the constructor runs.
 */
#include "net/NetProvider.h"
#include "net/NetEndpoints.h"
#include "net/NetHttpTransport.h"

#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

// Plain http is accepted here only because the host is loopback; with another host the provider
// would refuse all its operations.
const QUrl base(u"http://127.0.0.1:1/api3/api"_s);

// Runs the event loop until the result came.
std::optional<NetTaskResult> executeAndWait(
    NetProvider& provider, const QString& operation, bool* cancelEmpty = nullptr)
{
    std::optional<NetTaskResult> result;
    const NetTaskCancelFunction cancel
        = provider.execute({ u"desktop"_s, operation, {}, {} }, {}, [&result](NetTaskResult r) { result = r; });
    if (cancelEmpty)
        *cancelEmpty = !cancel;
    // The callback must not run inside execute, as the caller would then get the answer before it
    // holds the cancel function. EXPECT is used because gtest's fatal ASSERT needs a function
    // returning void.
    EXPECT_FALSE(result.has_value()) << "answered inside execute: " << qPrintable(operation);
    // processEvents returns when nothing is pending, so a lost answer ends as an empty optional
    // after five turns instead of hanging the test.
    for (int i = 0; i < 5 && !result; ++i)
        QCoreApplication::processEvents();
    return result;
}

} // namespace

TEST(NetProvider, ServesExactlyTheTwelveOperations)
{
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, base);
    const QStringList supported { u"net.queries.create"_s, u"net.probes.create"_s, u"net.queries.results"_s,
        u"net.providers.list"_s, u"net.downloads.create"_s, u"net.previews.prepare"_s, u"net.previews.release"_s,
        u"net.uploads.scan"_s, u"net.uploads.create"_s, u"net.accounts.login"_s, u"net.accounts.list"_s,
        u"net.accounts.logout"_s };
    for (const QString& id : supported)
        EXPECT_TRUE(provider.supportsOperation(id)) << qPrintable(id);
    // Near misses: unknown names within served groups, a capital letter, a foreign group and the
    // empty id. Matching is exact and case-sensitive.
    for (const QString& id : { u"net.queries.suggest"_s, u"net.previews.open"_s, u"Net.queries.create"_s,
             u"net.uploads.other"_s, u"jobs.list"_s, QString() })
        EXPECT_FALSE(provider.supportsOperation(id)) << qPrintable(id);

    const NetCallResult list = provider.call(u"desktop"_s, u"net.providers.list"_s, {});
    ASSERT_TRUE(list.ok());
    const QJsonArray descriptor = list.result.toArray();
    ASSERT_EQ(descriptor.size(), 1);
    const QJsonObject taviro = descriptor[0].toObject();
    EXPECT_EQ(taviro.value("providerId"_L1).toString(), u"taviro"_s);
    EXPECT_EQ(taviro.value("protocolVersion"_L1).toString(), u"api3"_s);
    // The descriptor leaves out the operation that delivers it: 12 supported less
    // net.providers.list makes 11.
    EXPECT_EQ(taviro.value("supportedOperations"_L1).toArray().size(), 11);
    EXPECT_FALSE(taviro.value("supportedOperations"_L1).toArray().contains(u"net.providers.list"_s));
    EXPECT_EQ(taviro.value("supportedOperations"_L1).toArray().first().toString(), u"net.queries.create"_s);
    // The limit travels as a JSON string. QJsonValue compares type as well as value, so the number
    // 16777216 would not match.
    EXPECT_EQ(taviro.value("limits"_L1).toObject().value("queryResponseBytes"_L1), QJsonValue(u"16777216"_s));
    // A missing key would read as undefined, which differs from false, so this also proves the key
    // is present.
    EXPECT_EQ(taviro.value("requiresAccount"_L1), QJsonValue(false));

    // What is not built yet, or not served, answers on a later turn, with an empty cancel.
    for (const QString& id : { u"net.queries.results"_s, u"net.previews.release"_s }) {
        bool cancelEmpty = false;
        const std::optional<NetTaskResult> result = executeAndWait(provider, id, &cancelEmpty);
        ASSERT_TRUE(result.has_value()) << qPrintable(id);
        EXPECT_EQ(result->error, makeProviderError(u"capability.unavailable"_s)) << qPrintable(id);
        EXPECT_TRUE(result->result.isNull());
        EXPECT_TRUE(cancelEmpty) << qPrintable(id);
    }
    // The two paths do not serve the same operations: net.queries.create is unavailable through
    // call(), just as net.previews.release is through execute() above.
    EXPECT_EQ(provider.call(u"desktop"_s, u"net.queries.create"_s, {}).error.value("code"_L1).toString(),
        u"capability.unavailable"_s);
    EXPECT_EQ(makeProviderError(u"upstream.network"_s).value("retryable"_L1), QJsonValue(true));
    EXPECT_EQ(makeProviderError(u"upstream.timeout"_s).value("retryable"_L1), QJsonValue(false));
}

// A run that ended without removing its preview folder (killed, crashed) leaves
// it behind; a later run removes those whose owner is gone and keeps those of
// runs still going, and anything else in the cache.
TEST(NetProvider, AStartRemovesThePreviewFoldersOfRunsThatAreGone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // QStandardPaths reads this variable when asked, so it must be set before the cache path is
    // taken and before the provider is built.
    const test::ScopedEnv cacheHome("XDG_CACHE_HOME", home.path().toUtf8());
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // Stops before anything is created if the redirection had no effect; otherwise the clean-up
    // would work on the user's real cache.
    ASSERT_TRUE(cache.path().startsWith(home.path()));
    // The inner chart folder makes each candidate non-empty, so removing one has to be recursive.
    const auto folder = [&](const QString& name) {
        EXPECT_TRUE(cache.mkpath(name + u"/chart"_s));
        return cache.filePath(name);
    };
    // A killed run: its lock names a process that is no more.
    const QString killed = folder(u"net-preview-killed"_s);
    const pid_t child = fork();
    if (child == 0) {
        QLockFile lock(killed + u"/owner.lock"_s);
        // _exit skips destructors, so the QLockFile never unlocks and its file stays behind with
        // the child's process id.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // The child must be reaped before the provider starts, because an unreaped process still
    // counts as existing and its lock would look held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(killed + u"/owner.lock"_s));
    // A run still going, started long ago.
    const QString running = folder(u"net-preview-running"_s);
    QLockFile held(running + u"/owner.lock"_s);
    ASSERT_TRUE(held.tryLock(0));
    const QByteArray lockPath = (running + u"/owner.lock"_s).toUtf8();
    // One day is 86400 seconds, far beyond QLockFile's default stale time of 30 seconds. A check
    // by age would drop this lock, so the folder survives only if the living owner decides.
    const utimbuf dayAgo { time(nullptr) - 86400, time(nullptr) - 86400 };
    ASSERT_EQ(utime(lockPath.constData(), &dayAgo), 0);
    // Without a lock: left by an older version long ago, or one just being made.
    const QString oldLockless = folder(u"net-preview-old"_s);
    // The time is set after the chart folder is made, since creating an entry renews the parent
    // folder's modification time.
    ASSERT_EQ(utime(oldLockless.toUtf8().constData(), &dayAgo), 0);
    const QString newLockless = folder(u"net-preview-new"_s);
    const QString other = folder(u"downloads"_s);

    // Qt warns when a lock's file is gone before the lock is let go.
    static QStringList warnings;
    // The list is static because a message handler is a plain function pointer and its lambda
    // cannot capture. Clearing it keeps a repeated run from seeing earlier warnings.
    warnings.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
              if (type == QtWarningMsg)
                  warnings.append(text);
          });
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, base);
    // Restored before the checks, so that only the constructor's warnings are collected.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    ASSERT_TRUE(provider.previewRoot().isValid());
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(oldLockless));
    EXPECT_TRUE(QFileInfo::exists(running + u"/chart"_s));
    EXPECT_TRUE(QFileInfo::exists(newLockless));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(provider.previewRoot().path()));

    // The provider's own folder is held while it lives and removed with it.
    const QString own = provider.previewRoot().path();
    QLockFile probe(own + u"/owner.lock"_s);
    // Zero means a lock never goes stale by age, so a failed tryLock shows a live holder.
    probe.setStaleLockTime(0);
    EXPECT_FALSE(probe.tryLock(0));
}

TEST(NetProvider, PreviewsAreReleasedByTheirOwnerOnce)
{
    NetHttpTransport transport;
    // The provider reads time through a lambda referring to this variable, which is therefore
    // declared first and outlives it.
    qint64 now = 0;
    NetProvider provider(transport, nullptr, base, [&now] { return now; });
    ASSERT_TRUE(provider.previewRoot().isValid());
    EXPECT_TRUE(QFileInfo(provider.previewRoot().path()).fileName().startsWith("net-preview-"_L1));
    EXPECT_EQ(QFileInfo(provider.previewRoot().path()).absolutePath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).absolutePath());

    const QString ref = provider.rememberPreview({ u"desktop"_s, u"/p/maidata.txt"_s, {}, 1000 });
    EXPECT_TRUE(ref.startsWith("preview_"_L1));
    // 8 characters for "preview_" and 32 for the part that follows.
    EXPECT_EQ(ref.size(), 8 + 32);
    const QJsonObject payload { { u"previewRef"_s, ref } };
    // A refused release must leave the preview in place, as the owner's release below still
    // succeeds.
    EXPECT_EQ(
        provider.call(u"other"_s, u"net.previews.release"_s, payload).error, makeProviderError(u"permission.denied"_s));
    // Expiry does not matter to a release.
    now = 5000;
    const NetCallResult released = provider.call(u"desktop"_s, u"net.previews.release"_s, payload);
    EXPECT_EQ(released.result.toObject(), (QJsonObject { { u"released"_s, true } }));
    // A reference already released gets the same code as one belonging to another principal, so
    // the answer does not tell the two apart.
    EXPECT_EQ(provider.call(u"desktop"_s, u"net.previews.release"_s, payload).error.value("code"_L1).toString(),
        u"permission.denied"_s);
}

TEST(NetProvider, DirectoryGrantsNeedAnExistingAbsoluteFolder)
{
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, base);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(u"file.txt"_s));
    // Opening for writing creates the file, giving a path that exists but is no folder.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const struct {
        QString principal;
        QString path;
        bool granted;
    } cases[] = {
        { u"desktop"_s, dir.path(), true },
        { u"desktop"_s, u"  "_s + dir.path() + u"/ "_s, true },
        { u"desktop"_s, u"relative/folder"_s, false },
        { u"desktop"_s, dir.filePath(u"file.txt"_s), false },
        { u"desktop"_s, dir.filePath(u"missing"_s), false },
        { QString(), dir.path(), false },
        { u"desktop"_s, QString(), false },
    };
    for (const auto& c : cases) {
        const QString ref = provider.grantDirectory(c.principal, c.path);
        // An empty reference is how a refusal is reported. Surrounding blanks and a trailing slash
        // do not cause one, but an empty principal does, even with a valid folder.
        EXPECT_EQ(!ref.isEmpty(), c.granted) << qPrintable(c.path);
        if (c.granted) {
            EXPECT_TRUE(ref.startsWith("directory_"_L1));
        }
    }
    // Each grant yields a new reference, even for the same principal and folder, so references
    // cannot be compared to find out whether folders match.
    EXPECT_NE(provider.grantDirectory(u"desktop"_s, dir.path()), provider.grantDirectory(u"desktop"_s, dir.path()));
    EXPECT_TRUE(provider.resolvePreviewRef(u"desktop"_s, u"preview_x"_s).isEmpty());
}

TEST(NetProvider, ABaseInTheClearIsRefusedAndTheSiteAddressIsItsOrigin)
{
    const struct {
        const char* url;
        bool usable;
    } bases[] = {
        { "https://taviro.invalid/api3/api", true },
        { "http://127.0.0.1:8080/api3/api", true },
        { "http://127.0.0.2/api3/api", true },
        { "http://localhost/api3/api", true },
        { "http://[::1]:9/api3/api", true },
        { "http://taviro.invalid/api3/api", false },
        { "http://10.0.0.1/api3/api", false },
        { "ftp://127.0.0.1/api3/api", false },
    };
    NetHttpTransport transport;
    for (const auto& b : bases) {
        NetProvider provider(transport, nullptr, QUrl(QString::fromLatin1(b.url)));
        EXPECT_EQ(provider.baseUsable(), b.usable) << b.url;
        // Only refused bases go on to the calls below; a usable one has no refusal to check.
        if (b.usable)
            continue;
        // Even the provider list, which is answered locally, is withheld when the base is refused.
        EXPECT_EQ(provider.call(u"desktop"_s, u"net.providers.list"_s, {}).error.value("code"_L1).toString(),
            u"capability.unavailable"_s)
            << b.url;
        const std::optional<NetTaskResult> result = executeAndWait(provider, u"net.queries.create"_s);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->error.value("code"_L1).toString(), u"capability.unavailable"_s) << b.url;
    }
    // The path is dropped and an explicit port kept, with a single slash at the end.
    EXPECT_EQ(netSiteAddress(QUrl(u"https://taviro.invalid/api3/api"_s)), u"https://taviro.invalid/"_s);
    EXPECT_EQ(netSiteAddress(QUrl(u"http://127.0.0.1:8080/api3/api"_s)), u"http://127.0.0.1:8080/"_s);
    // The base ends in a slash and the endpoint begins with one, yet the joined address has just
    // one between them.
    EXPECT_EQ(netEndpointUrl(QUrl(u"http://127.0.0.1:8080/api3/api/"_s), u"/maichart/list"_s),
        QUrl(u"http://127.0.0.1:8080/api3/api/maichart/list"_s));

    const test::ScopedEnv overridden("VORLANE_NET_BASE_URL", QByteArray("http://127.0.0.1:5000/api3/api"));
    EXPECT_EQ(configuredNetBaseUrl(), QUrl(u"http://127.0.0.1:5000/api3/api"_s));
    // Passing nullopt removes the variable, and the next call falls back to the built-in address,
    // so the setting is read on every call and not cached. The two guards nest and are undone in
    // reverse order.
    const test::ScopedEnv unset("VORLANE_NET_BASE_URL", std::nullopt);
    EXPECT_EQ(configuredNetBaseUrl().host(), u"taviro.invalid"_s);
    EXPECT_EQ(configuredNetBaseUrl().scheme(), u"https"_s);
}
