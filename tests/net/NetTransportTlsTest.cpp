// Certificates are Qt's business: a server the system does not trust is refused,
// and only the transport's own option trusts the tests' authority.
#include "net/NetHttpTransport.h"

#include "NetTestSupport.h"
#include "support/LocalHttpServer.h"

#include <QJsonObject>
#include <QSslSocket>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace Qt::StringLiterals;
using vorlane::test::LocalHttpServer;
using vorlane::test::send;

namespace {

// Each test gets its own certificate and a TLS server on it, with `/ok` as a working endpoint. The
// certificate is a member initialiser, so it exists before `SetUp` checks its error and hands it
// to `listenTls`. A failed ASSERT there keeps the test body from running.
class NetTransportTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QSslSocket::supportsSsl());
        ASSERT_TRUE(certificate.error.isEmpty()) << certificate.error.toStdString();
        ASSERT_TRUE(server.listenTls(certificate));
        LocalHttpServer::Response ok;
        ok.body = R"({"success": true})";
        server.setResponse("/ok", ok);
    }

    test::TestCertificate certificate = test::TestCertificate::make();
    LocalHttpServer server;
};

} // namespace

TEST_F(NetTransportTlsTest, ASelfSignedServerIsRefusedUnlessItsAuthorityIsGiven)
{
    // Built without extra authorities, so the system's own trust decides and the fixture's
    // certificate is not in it.
    NetHttpTransport untrusting;
    NetHttpRequest request;
    request.url = server.url(u"/ok"_s);
    const test::Outcome refused = send(untrusting, request);
    EXPECT_EQ(test::code(refused), u"upstream.network"_s);
    EXPECT_EQ(refused.response->status, 0);

    // An upload to it sends nothing: the handshake fails before any HTTP.
    NetHttpRequest upload = request;
    upload.method = "POST";
    upload.formParts = { { "username", "bob", {}, {}, {} }, { "password", "0123abcd", {}, {}, {} } };
    EXPECT_EQ(test::code(send(untrusting, upload)), u"upstream.network"_s);
    // One failed handshake for the GET and one for the POST. The bound is a minimum, so further
    // connection attempts do not break the test.
    EXPECT_GE(server.failedHandshakes(), 2);
    EXPECT_TRUE(server.requests().isEmpty());

    NetHttpTransport trusting(nullptr, { certificate.certificate });
    const test::Outcome accepted = send(trusting, request);
    EXPECT_TRUE(accepted.response->error.isEmpty()) << qPrintable(test::code(accepted));
    // Exactly one request proves that the two refused sends left nothing behind on the server.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(NetTransportTlsTest, ARedirectFromHttpsToHttpIsRefused)
{
    LocalHttpServer plain;
    ASSERT_TRUE(plain.listen());
    LocalHttpServer::Response down;
    down.status = 302;
    down.headers.append(qMakePair(QByteArray("Location"), QByteArray(plain.url(u"/ok"_s).toEncoded())));
    server.setResponse("/down", down);

    // The authority is trusted here so that the handshake succeeds and the redirect is the one
    // thing left to refuse. The 302 therefore comes back as the final status.
    NetHttpTransport trusting(nullptr, { certificate.certificate });
    NetHttpRequest request;
    request.url = server.url(u"/down"_s);
    const test::Outcome outcome = send(trusting, request);
    EXPECT_EQ(test::code(outcome), u"upstream.http_error"_s);
    EXPECT_EQ(outcome.response->status, 302);
    EXPECT_FALSE(outcome.response->error.contains("reason"_L1)) << "refused, not a chain without end";
    EXPECT_TRUE(plain.requests().isEmpty());
}
