// The client's transport against our stand-in of the service, end to end.
#include "net/NetEndpoints.h"
#include "net/NetHttpTransport.h"

#include "NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace Qt::StringLiterals;
using vorlane::test::LocalChartService;
using vorlane::test::send;

namespace {

// These tests send real HTTP requests through NetHttpTransport to a LocalChartService started
// afresh for each test. SetUp loads two charts and one account, at() builds a request for a
// service path, and login() adds the sign-in form to it. The first test covers listing, saving a
// resource to disk and two kinds of failure; the second follows one sign-in into an upload. The
// sign-in lives in the transport under a session key, so requests that belong together must go
// through the same transport with the same key.
class LocalChartServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.addChart(LocalChartService::sampleChart(u"101"_s, u"Blue Rain"_s, true));
        service.addChart(LocalChartService::sampleChart(u"102"_s, u"Red Sun"_s));
        service.addAccount(u"bob"_s, u"pässwörd"_s);
    }
    NetHttpRequest at(const QString& path) const
    {
        NetHttpRequest request;
        request.url = netEndpointUrl(service.baseUrl(), path);
        return request;
    }
    NetHttpRequest login(const QString& password) const
    {
        NetHttpRequest request = at(u"/account/Login"_s);
        request.method = "POST";
        request.sessionKey = u"account_1"_s;
        request.requireBody = false;
        // The password travels as the hex MD5 digest of its UTF-8 bytes, so the non-ASCII test
        // password checks the encoding on both sides.
        request.formParts = { { "username", "bob", {}, {}, {} },
            { "password", QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex(), {}, {}, {} },
            { "rememberMe", "false", {}, {}, {} } };
        return request;
    }

    LocalChartService service;
    NetHttpTransport transport;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LocalChartServiceTest, ListsSearchesAndServesResources)
{
    NetHttpRequest list = at(u"/maichart/list"_s);
    // "rain" has to find "Blue Rain" whatever the case and leave "Red Sun" out, hence the single
    // result.
    list.url.setQuery(u"sort=&page=1&search=rain"_s);
    const test::Outcome found = send(transport, list);
    ASSERT_TRUE(found.response->error.isEmpty()) << qPrintable(test::code(found));
    const QJsonArray charts = QJsonDocument::fromJson(found.response->body).array();
    ASSERT_EQ(charts.size(), 1);
    EXPECT_EQ(charts[0].toObject().value("id"_L1).toString(), u"101"_s);
    EXPECT_TRUE(charts[0].toObject().value("timestamp"_L1).toString().endsWith(u'Z'));

    NetHttpRequest track = at(u"/maichart/101/track"_s);
    track.downloadPath = dir.filePath(u"track.mp3"_s);
    ASSERT_TRUE(send(transport, track).response->error.isEmpty());
    EXPECT_TRUE(test::readFileBytes(track.downloadPath).startsWith("ID3"));
    // Chart 102 was added without the extra true that 101 got, and its video answers 404; the
    // status stays readable beside the error code.
    const test::Outcome noVideo = send(transport, at(u"/maichart/102/video"_s));
    EXPECT_EQ(noVideo.response->status, 404);
    EXPECT_EQ(test::code(noVideo), u"upstream.http_error"_s);

    test::LocalHttpServer::Response busy;
    busy.status = 503;
    busy.body = "<html>Attention Required! | Cloudflare</html>";
    busy.contentType = "text/html";
    // The script takes over the listing path, query or not, so the request that succeeded above
    // now meets a 503 challenge page and must be told apart from a plain HTTP error.
    service.scriptPath("/maichart/list", busy);
    EXPECT_EQ(test::code(send(transport, list)), u"upstream.blocked"_s);
}

TEST_F(LocalChartServiceTest, ASignInLivesInItsSessionsCookies)
{
    // A refused password is still a good HTTP exchange: the transport reports no error and the
    // refusal shows only in the body's "success" field.
    const test::Outcome wrong = send(transport, login(u"nope"_s));
    ASSERT_TRUE(wrong.response->error.isEmpty());
    EXPECT_FALSE(QJsonDocument::fromJson(wrong.response->body).object().value("success"_L1).toBool());

    ASSERT_TRUE(send(transport, login(u"pässwörd"_s)).response->error.isEmpty());
    const QString chart = dir.filePath(u"maidata.txt"_s);
    test::writeFileBytes(chart, LocalChartService::sampleChart(u"1"_s, u"Mine"_s).chartText);
    NetHttpRequest upload = at(u"/maichart/upload"_s);
    upload.method = "POST";
    upload.requireBody = false;
    // Same key as in login(), which is what makes the service credit the upload to bob.
    upload.sessionKey = u"account_1"_s;
    upload.formParts = { { "formfiles", {}, chart, u"maidata.txt"_s, {} } };
    const test::Outcome sent = send(transport, upload);
    ASSERT_TRUE(sent.response->error.isEmpty()) << qPrintable(test::code(sent));
    ASSERT_EQ(service.uploads().size(), 1);
    EXPECT_EQ(service.uploads()[0].username, u"bob"_s);
    EXPECT_EQ(service.uploads()[0].parts[0].fileName, QByteArray("maidata.txt"));

    // Another session holds no sign-in.
    upload.sessionKey = u"account_2"_s;
    EXPECT_EQ(test::code(send(transport, upload)), u"upstream.auth_required"_s);
}
