/*
 * Runs NetworkUpdateFetcher against an in-process HTTP server with four answers: a small manifest,
 * an unknown path, a large body and a request that stalls. fetchAndWait turns the callback into a
 * return value, so each case reads as a plain call followed by checks.
 */
#include "app/ui/update/NetworkUpdateFetcher.h"

#include "support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vorlane::update;
using vorlane::test::LocalHttpServer;

namespace {

struct FetchResult {
    bool done = false;
    bool ok = false;
    QByteArray body;
    QString error;
};

// The callback writes to locals of this function, so limitMs has to be longer than the fetcher
// needs to finish. A result with done still false means the limit ran out first.
FetchResult fetchAndWait(NetworkUpdateFetcher& fetcher, const QUrl& url, int limitMs = 5000)
{
    FetchResult result;
    QEventLoop loop;
    fetcher.fetch(url, [&](bool ok, const QByteArray& body, const QString& error) {
        result = { true, ok, body, error };
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    // quit() has no effect on a loop that is not running, so after an immediate callback exec()
    // would sit until the limit.
    if (!result.done)
        loop.exec();
    return result;
}

} // namespace

TEST(NetworkUpdateFetcher, AgainstLocalServer)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());
    LocalHttpServer::Response manifest;
    manifest.body = "{\"schema\":1}";
    server.setResponse("/update/2/latest.json", manifest);
    LocalHttpServer::Response bigBody;
    bigBody.body = QByteArray(70000, 'x');
    server.setResponse("/big", bigBody);
    LocalHttpServer::Response stalled;
    stalled.stall = true;
    server.setResponse("/stall", stalled);

    NetworkUpdateFetcher fetcher(nullptr, 300);

    const FetchResult ok = fetchAndWait(fetcher, server.url(QStringLiteral("/update/2/latest.json")));
    ASSERT_TRUE(ok.done);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.body, QByteArray("{\"schema\":1}"));
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().method, QByteArray("GET"));

    const FetchResult missing = fetchAndWait(fetcher, server.url(QStringLiteral("/nothing")));
    ASSERT_TRUE(missing.done);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("HTTP 404"));

    const FetchResult big = fetchAndWait(fetcher, server.url(QStringLiteral("/big")));
    ASSERT_TRUE(big.done);
    EXPECT_FALSE(big.ok);
    // A refused body is not handed over in part.
    EXPECT_TRUE(big.body.isEmpty());

    QElapsedTimer clock;
    clock.start();
    const FetchResult stall = fetchAndWait(fetcher, server.url(QStringLiteral("/stall")));
    ASSERT_TRUE(stall.done);
    EXPECT_FALSE(stall.ok);
    // The bound lies below the helper's 5000 ms limit, so the fetcher itself must have ended the
    // request.
    EXPECT_LT(clock.elapsed(), 4000);
}
