// Signing in to the sharing service against our local chart service.
#include "net/NetAccountOperation.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"

#include "NetTaskRunner.h"
#include "NetTestSupport.h"
#include "support/LocalChartService.h"

#include <QJsonArray>
#include <QSslSocket>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

const QString principal = u"host_a"_s;

// The real transport, keeping every session it was asked to release.
class ReleaseCountingTransport : public NetTransportPort {
public:
    explicit ReleaseCountingTransport(QList<QSslCertificate> extra = {})
        : inner(nullptr, std::move(extra))
    {
    }
    CancelFunction request(NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress) override
    {
        return inner.request(std::move(request), std::move(onFinished), std::move(onProgress));
    }
    void releaseSession(const QString& key) override
    {
        released << key;
        inner.releaseSession(key);
    }

    NetHttpTransport inner;
    QStringList released;
};

struct Fixture {
    LocalChartService service;
    ReleaseCountingTransport transport;
    std::unique_ptr<NetProvider> provider;

    Fixture()
    {
        EXPECT_TRUE(service.start());
        service.addAccount(u"bob"_s, u"Xq7-pass-wd"_s);
        provider = std::make_unique<NetProvider>(transport, nullptr, service.baseUrl());
    }
    TaskRun login(const QString& user = u"bob"_s, const QString& password = u"Xq7-pass-wd"_s,
        const QString& who = principal, int timeoutMs = 20000)
    {
        TaskRun run(*provider,
            { who, u"net.accounts.login"_s,
                { { u"providerId"_s, u"taviro"_s }, { u"username"_s, user }, { u"password"_s, password },
                    { u"remember"_s, true } },
                {} });
        EXPECT_TRUE(run.wait(timeoutMs));
        return run;
    }
    // A sign-in, without "remember", that the service keeps waiting.
    TaskRun stalledLogin()
    {
        LocalHttpServer::Response stall;
        stall.stall = true;
        service.scriptPathOnce("/account/Login", stall);
        return TaskRun(*provider,
            { principal, u"net.accounts.login"_s,
                { { u"providerId"_s, u"taviro"_s }, { u"username"_s, u"bob"_s }, { u"password"_s, u"Xq7-pass-wd"_s } },
                {} });
    }
    QList<LocalHttpServer::Request> logins() const { return service.requestsTo("/account/Login"); }
    QJsonArray accounts(const QString& who = principal) const
    {
        return provider->call(who, u"net.accounts.list"_s, {}).result.toArray();
    }
};

LocalHttpServer::Response withRetryAfter(const QByteArray& value)
{
    LocalHttpServer::Response r = reply(429, R"({"message":"slow down"})");
    r.headers.append({ QByteArray("Retry-After"), value });
    return r;
}

} // namespace

TEST(NetAccountOperation, SignsInWithTheDigestUnderItsOwnSession)
{
    Fixture f;
    const TaskRun run = f.login();
    ASSERT_EQ(run.code(), QString());
    const QJsonObject account = run.object();
    const QString ref = account.value("accountRef"_L1).toString();
    EXPECT_TRUE(ref.startsWith("account_"_L1));
    EXPECT_EQ(account,
        (QJsonObject { { u"accountRef"_s, ref }, { u"providerId"_s, u"taviro"_s }, { u"displayName"_s, u"bob"_s },
            { u"authenticated"_s, true }, { u"expiresAt"_s, QJsonValue::Null }, { u"remembered"_s, false } }));
    EXPECT_EQ(run.state->events.size(), 1);
    EXPECT_EQ(run.state->events.first().state, u"running"_s);
    EXPECT_EQ(run.state->events.first().phase, u"login"_s);

    // The form as the server saw it: three bare parts in order, "rememberMe" false whatever was asked.
    ASSERT_EQ(f.logins().size(), 1);
    const LocalHttpServer::Request sent = f.logins().first();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.headers.value("referer"), f.service.server().url(u"/login"_s).toString().toUtf8());
    const QList<LocalHttpServer::FormPart> parts = LocalHttpServer::parseMultipart(sent);
    ASSERT_EQ(parts.size(), 3);
    const QList<QPair<QByteArray, QByteArray>> expected { { "username", "bob" },
        { "password", "dd4fc7e56fe692ea66fbdbcd1b2ea35c" }, { "rememberMe", "false" } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].name, expected[i].first);
        EXPECT_EQ(parts[i].body, expected[i].second);
        EXPECT_TRUE(parts[i].fileName.isEmpty());
        EXPECT_TRUE(parts[i].contentType.isEmpty());
    }

    // The service's cookie went into the account's session only.
    NetHttpRequest probe;
    probe.url = QUrl(f.service.baseUrl().toString() + "/maichart/list?sort=&search=x"_L1);
    probe.sessionKey = ref;
    send(f.transport, probe);
    probe.sessionKey.clear();
    send(f.transport, probe);
    const QList<LocalHttpServer::Request>& all = f.service.requests();
    EXPECT_TRUE(all[all.size() - 2].headers.value("cookie").startsWith("taviro_session="));
    EXPECT_FALSE(all.last().headers.contains("cookie"));

    // A second sign-in of the same user is a second account.
    const TaskRun again = f.login();
    EXPECT_NE(again.object().value("accountRef"_L1).toString(), ref);
    EXPECT_EQ(f.accounts().size(), 2);
    EXPECT_TRUE(f.accounts(u"host_b"_s).isEmpty());
    EXPECT_TRUE(f.transport.released.isEmpty());
}

TEST(NetAccountOperation, FailedSignInsReleaseTheirSession)
{
    struct Case {
        const char* name;
        LocalHttpServer::Response response;
        const char* code;
    };
    const QList<Case> cases {
        { "201", reply(201, R"({"success":true})"), "upstream.auth_required" },
        { "204", reply(204, {}), "upstream.auth_required" },
        { "200 failure body", reply(200, R"({"success":false})"), "upstream.auth_required" },
        { "200 page", reply(200, "<!DOCTYPE html><html><body>sign in</body></html>", "text/html"),
            "upstream.auth_required" },
        { "401", reply(401, R"({"message":"no"})"), "upstream.auth_required" },
    };
    for (const Case& c : cases) {
        Fixture f;
        f.service.scriptPath("/account/Login", c.response);
        const TaskRun run = f.login();
        EXPECT_EQ(run.code(), QString::fromLatin1(c.code)) << c.name;
        EXPECT_TRUE(run.state->result->result.isNull()) << c.name;
        EXPECT_EQ(f.transport.released.size(), 1) << c.name;
        EXPECT_TRUE(f.accounts().isEmpty()) << c.name;
    }
    // A wrong password, as the service answers it, and an empty 200 reply, which signs in.
    Fixture f;
    EXPECT_EQ(f.login(u"bob"_s, u"wrong"_s).code(), u"upstream.auth_required"_s);
    f.service.scriptPath("/account/Login", reply(200, {}));
    EXPECT_EQ(f.login().code(), QString());
    // Another provider id.
    TaskRun other(*f.provider,
        { principal, u"net.accounts.login"_s, { { u"providerId"_s, u"Taviro"_s }, { u"username"_s, u"bob"_s } }, {} });
    ASSERT_TRUE(other.wait());
    EXPECT_EQ(other.code(), u"capability.unavailable"_s);
}

TEST(NetAccountOperation, RetryAfterRules)
{
    const auto delay = [](const QByteArray& header) {
        NetHttpResponse response;
        response.retryAfter = header;
        return uploadRetryDelayMs(response);
    };
    for (const QByteArray& sixty : { QByteArray("0"), QByteArray("-3"), QByteArray("soon"), QByteArray() })
        EXPECT_EQ(delay(sixty), 60000) << sixty.constData();
    EXPECT_EQ(delay(" 5 "), 5000);
    EXPECT_EQ(delay("3600"), 3600000);
    EXPECT_EQ(delay("3601"), kRetryTooLongMs);
    const QByteArray date = QLocale::c()
                                .toString(QDateTime::currentDateTimeUtc().addSecs(10), u"ddd, dd MMM yyyy HH:mm:ss"_s)
                                .toLatin1()
        + " GMT";
    EXPECT_NEAR(double(delay(date)), 10000.0, 1000.0) << date.constData();
}

TEST(NetAccountOperation, ARateLimitIsWaitedOutOnce)
{
    Fixture f;
    // An HTTP date six seconds ahead, not the 60 s default. A date already past
    // when the reply is read counts as none, and a loaded machine may take
    // seconds to read the first reply.
    const QByteArray date = QLocale::c()
                                .toString(QDateTime::currentDateTimeUtc().addSecs(6), u"ddd, dd MMM yyyy HH:mm:ss"_s)
                                .toLatin1()
        + " GMT";
    f.service.scriptPathOnce("/account/Login", withRetryAfter(date));
    const TaskRun run = f.login();
    ASSERT_EQ(run.code(), QString());
    const QList<LocalHttpServer::Request> posts = f.logins();
    ASSERT_EQ(posts.size(), 2);
    const qint64 gap = posts[1].arrivedAtMs - posts[0].arrivedAtMs;
    // The date's whole seconds leave about five seconds after the first request,
    // far below the 60 s default even on a busy machine.
    EXPECT_GE(gap, 900);
    EXPECT_LE(gap, 10000);
    EXPECT_EQ(LocalHttpServer::parseMultipart(posts[1]).value(1).body, "dd4fc7e56fe692ea66fbdbcd1b2ea35c");
    QStringList events;
    for (const NetTaskEvent& e : run.state->events)
        events << e.state + u'/' + e.phase + u'/' + e.error.value("code"_L1).toString();
    EXPECT_EQ(events,
        (QStringList { u"running/login/"_s, u"retry_wait/login_retry/upstream.rate_limited"_s, u"running/login/"_s }));

    // A second rate limit ends the sign-in with the reply's error.
    f.service.scriptPath("/account/Login", withRetryAfter("1"));
    const TaskRun twice = f.login();
    EXPECT_EQ(twice.code(), u"upstream.rate_limited"_s);
    EXPECT_EQ(f.logins().size(), 4);

    // Over an hour fails at once, and blocks every later sign-in without a request.
    f.service.clearScripts();
    f.service.scriptPath("/account/Login", withRetryAfter("3601"));
    EXPECT_EQ(f.login().code(), u"upstream.rate_limited"_s);
    EXPECT_EQ(f.logins().size(), 5);
    f.service.clearScripts();
    EXPECT_EQ(f.login().code(), u"upstream.rate_limited"_s);
    EXPECT_EQ(f.logins().size(), 5);
}

TEST(NetAccountOperation, CancelLogoutListAndRemembered)
{
    Fixture f;
    // A sign-in cancelled while the service keeps it waiting.
    TaskRun waiting = f.stalledLogin();
    spin(200);
    waiting.cancel();
    ASSERT_TRUE(waiting.wait());
    EXPECT_EQ(waiting.code(), u"job.cancelled"_s);
    EXPECT_EQ(f.transport.released.size(), 1);
    waiting.cancel(); // after the result: nothing
    spin(20);
    EXPECT_EQ(waiting.state->results, 1);

    const QString ref = f.login().object().value("accountRef"_L1).toString();
    f.provider->setAccountRemembered(u"host_b"_s, ref, true);
    EXPECT_EQ(f.accounts().first().toObject().value("remembered"_L1), QJsonValue(false));
    f.provider->setAccountRemembered(principal, ref, true);
    EXPECT_EQ(f.accounts().first().toObject().value("remembered"_L1), QJsonValue(true));

    const QJsonObject payload { { u"accountRef"_s, ref } };
    EXPECT_EQ(f.provider->call(u"host_b"_s, u"net.accounts.logout"_s, payload).error.value("code"_L1).toString(),
        u"permission.denied"_s);
    const NetCallResult out = f.provider->call(principal, u"net.accounts.logout"_s, payload);
    EXPECT_EQ(out.result.toObject(), (QJsonObject { { u"released"_s, true } }));
    EXPECT_EQ(f.transport.released.last(), ref);
    EXPECT_TRUE(f.accounts().isEmpty());
    EXPECT_EQ(f.provider->call(principal, u"net.accounts.logout"_s, payload).error.value("code"_L1).toString(),
        u"permission.denied"_s);
}

// A sign-in in flight has no account yet; a logout of its reference by its
// owner still ends it, cancelled, and leaves neither account nor session.
TEST(NetAccountOperation, ALogoutEndsTheSignInInFlight)
{
    Fixture f;
    TaskRun waiting = f.stalledLogin();
    ASSERT_TRUE(spinUntil([&] { return f.logins().size() == 1; }));
    QString ref;
    for (QObject* child : f.provider->children()) {
        if (const auto* operation = dynamic_cast<NetAccountOperation*>(child))
            ref = operation->accountRef();
    }
    ASSERT_FALSE(ref.isEmpty());
    const QJsonObject payload { { u"accountRef"_s, ref } };

    EXPECT_EQ(f.provider->call(u"host_b"_s, u"net.accounts.logout"_s, payload).error.value("code"_L1).toString(),
        u"permission.denied"_s);
    spin(50);
    EXPECT_FALSE(waiting.state->result) << "another principal's logout leaves it running";

    const NetCallResult out = f.provider->call(principal, u"net.accounts.logout"_s, payload);
    EXPECT_EQ(out.result.toObject(), (QJsonObject { { u"released"_s, true } }));
    ASSERT_TRUE(waiting.wait());
    EXPECT_EQ(waiting.code(), u"job.cancelled"_s);
    EXPECT_TRUE(f.transport.released.contains(ref));
    EXPECT_TRUE(f.accounts().isEmpty());
    EXPECT_EQ(f.provider->call(principal, u"net.accounts.logout"_s, payload).error.value("code"_L1).toString(),
        u"permission.denied"_s);
}

// Against a server whose certificate the client does not trust, no password digest leaves the client.
TEST(NetAccountOperation, AnUntrustedServerSeesNoRequest)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    const TestCertificate certificate = TestCertificate::make();
    ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
    LocalHttpServer server;
    ASSERT_TRUE(server.listenTls(certificate));
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, server.url(u"/api3/api"_s));
    TaskRun run(provider,
        { principal, u"net.accounts.login"_s,
            { { u"providerId"_s, u"taviro"_s }, { u"username"_s, u"bob"_s }, { u"password"_s, u"Xq7-pass-wd"_s } },
            {} });
    ASSERT_TRUE(run.wait());
    EXPECT_EQ(run.code(), u"upstream.network"_s);
    // The client gives up as soon as it refuses the certificate; the server
    // learns of it only when its end of the connection closes, later.
    EXPECT_TRUE(spinUntil([&] { return server.failedHandshakes() >= 1; }))
        << "the server never saw the refused handshake";
    EXPECT_TRUE(server.requests().isEmpty());
}
