// One resource fetched into a file against our local chart service: the
// request, every outcome with its message, and the mends for large replies and
// redirects.
#include "net/NetResourceDownload.h"

#include "BatchWorkerHarness.h"
#include "NetTestSupport.h"
#include "support/FullDisk.h"
#include "support/LocalChartService.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Every test gets its own service, access manager and temporary folder, so scripts, logged
// requests and saved files do not carry over from one test to the next. Chart 8 is the only chart
// the service knows.
class NetResourceDownloadTest : public ::testing::Test {
protected:
    // Starting the service here and not in a constructor allows ASSERT_TRUE, which ends the test
    // at once if nothing is listening.
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.addChart(LocalChartService::sampleChart(u"8"_s, u"Song"_s));
    }

    // Downloads one resource of chart 8 and returns when it is finished, failed or cancelled. An
    // empty base stands for the local service; tests pass their own only to reach an address that
    // must fail.
    NetResourceDownloadResult fetch(const QString& resource, const QString& path, const std::atomic<bool>* cancel = nullptr,
        const QUrl& base = {})
    {
        return downloadNetResource(&manager, u"8"_s, resource, path, cancel, base.isEmpty() ? service.baseUrl() : base);
    }

    ShortBatchTiming timing;
    LocalChartService service;
    QNetworkAccessManager manager;
    QTemporaryDir dir;
};

// The type matters: text/html alone makes a reply count as a blocked page, so the default is an
// audio type that raises no such suspicion.
LocalHttpServer::Response answer(int status, const QByteArray& body, const QByteArray& type = "audio/mpeg")
{
    return reply(status, body, type);
}

TEST_F(NetResourceDownloadTest, FetchesTheResourceWithItsHeadersIntoAFolderMadeForIt)
{
    // Neither "new" nor "deeper" exists yet, so the download has to create both folders before it
    // can write.
    const QString path = dir.filePath(u"new/deeper/bg.jpg"_s);
    const NetResourceDownloadResult result = fetch(u"image?fullImage=true"_s, path);
    EXPECT_TRUE(result.ok) << result.errorMessage.toStdString();
    EXPECT_FALSE(result.blocked);
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    const QByteArray image = LocalChartService::sampleChart(u"8"_s, u"Song"_s).image;
    // sampleChart() is called again for the expected bytes, which relies on it giving the same
    // image for the same id and title.
    EXPECT_EQ(result.bytesReceived, image.size());
    EXPECT_EQ(readFileBytes(path), image);

    ASSERT_EQ(service.requests().size(), 1);
    const LocalHttpServer::Request& request = service.requests().first();
    EXPECT_EQ(request.method, "GET");
    // The resource string is appended to the chart's path as it stands, query part included.
    EXPECT_EQ(request.path, "/api3/api/maichart/8/image?fullImage=true");
    EXPECT_EQ(request.headers.value("user-agent"), "Vorlane/net-downloader");
    EXPECT_EQ(request.headers.value("accept"), "*/*");
    EXPECT_EQ(request.headers.value("referer"), service.server().url(u"/song?id=8"_s).toEncoded());
}

TEST_F(NetResourceDownloadTest, OutcomesAndTheirMessages)
{
    // 40 bytes at one per 200 ms need about 8 s, far more than the 600 ms limit set below. Both
    // the 429 and the timeout apply, then: the message is the timeout's, while blocked stays true.
    LocalHttpServer::Response blockedSlowly = answer(429, QByteArray(40, 'x'));
    blockedSlowly.chunkBytes = 1;
    blockedSlowly.chunkDelayMs = 200;
    // The same reply is used for a chart and for a track. Zero bytes announced and received
    // complete a chart, but a track fails as incomplete.
    LocalHttpServer::Response declaredEmpty = answer(200, "");
    declaredEmpty.declaredLength = 0;
    LocalHttpServer::Response noLength = answer(200, "");
    // Without a declared length there is nothing to compare the received bytes with, so an empty
    // body is reported as empty and not as incomplete.
    noLength.omitContentLength = true;
    LocalHttpServer::Response cut = answer(200, QByteArray(600, 'c'));
    cut.declaredLength = 1000;
    // The title line has 12 bytes and the blanks 3000, so the telling word begins at offset 3012.
    // That is still inside the first 4096 bytes that are examined, and it counts even in a plain
    // text chart.
    QByteArray cloudflareChart = "&title=Song\n";
    cloudflareChart += QByteArray(3000, ' ') + "Cloudflare\n";

    struct Case {
        const char* name;
        QString resource;
        LocalHttpServer::Response response;
        bool ok;
        bool blocked;
        int status;
        QString message; // a trailing '*' matches any rest
        // -1 leaves the byte count unchecked, for cases where it is of no interest or depends on
        // timing.
        qint64 bytes;
    };
    const Case cases[] = {
        { "a timeout wins over a block", u"track"_s, blockedSlowly, false, true, 429, u"Request timed out."_s, -1 },
        { "429", u"track"_s, answer(429, "slow down", "text/plain"), false, true, 429,
            u"Request was blocked by Net/Cloudflare."_s, -1 },
        { "an html page", u"track"_s, answer(200, "<p>hi</p>", "text/html; charset=utf-8"), false, true, 200,
            u"Request was blocked by Net/Cloudflare."_s, -1 },
        { "a chart naming cloudflare", u"chart"_s, answer(200, cloudflareChart, "text/plain"), false, true, 200,
            u"Request was blocked by Net/Cloudflare."_s, -1 },
        { "404", u"track"_s, answer(404, "gone", "text/plain"), false, false, 404, u"HTTP 404: *"_s, -1 },
        { "an empty chart declared empty", u"chart"_s, declaredEmpty, true, false, 200, QString(), 0 },
        { "an empty track declared empty", u"track"_s, declaredEmpty, false, false, 200,
            u"Incomplete response: expected 0 bytes, received 0."_s, 0 },
        { "no length and no body", u"track"_s, noLength, false, false, 200, u"Downloaded resource is empty."_s, 0 },
        { "1000 announced, 600 sent", u"track"_s, cut, false, false, 200,
            u"Incomplete response: expected 1000 bytes, received 600."_s, 600 },
    };
    // Has to be shorter than the 8 s reply above and long enough for the ordinary local replies,
    // which must not run into it.
    batchTransferTiming().downloadLimitMs = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script set with scriptPath() stays until it is cleared, so the previous case's reply
        // has to go first.
        service.clearScripts();
        service.scriptPath("/maichart/8/", c.response);
        // Each case gets a folder named after it, so the count of files below sees nothing left by
        // another case.
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + u"/file"_s);
        // An old file is in place before every download. The only case that succeeds is the empty
        // chart, so on success the file must have become empty, and otherwise it must still read
        // "kept".
        writeFileBytes(path, "kept");
        const NetResourceDownloadResult result = fetch(c.resource, path);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.blocked, c.blocked);
        EXPECT_EQ(result.httpStatus, c.status);
        if (c.message.endsWith(u'*')) {
            EXPECT_TRUE(result.errorMessage.startsWith(c.message.chopped(1))) << result.errorMessage.toStdString();
            // The pattern's size includes the '*'. "HTTP 404: *" has 11 characters, so the message
            // needs at least 12, two more than the fixed part: a bare status without a reason
            // would fail.
            EXPECT_GT(result.errorMessage.size(), c.message.size());
        } else {
            EXPECT_EQ(result.errorMessage, c.message);
        }
        if (c.bytes >= 0) {
            EXPECT_EQ(result.bytesReceived, c.bytes);
        }
        // Only a complete body replaces what was there.
        EXPECT_EQ(readFileBytes(path), c.ok ? QByteArray() : QByteArray("kept"));
        // Hidden files are listed too, so a temporary file left beside the target would make this
        // 2.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(NetResourceDownloadTest, CancelBeforeAndDuringTheWait)
{
    // The flag is already set when the download is called, so it must return before a request goes
    // out or a file appears.
    std::atomic<bool> cancel { true };
    const QString path = dir.filePath(u"track.mp3"_s);
    NetResourceDownloadResult result = fetch(u"track"_s, path, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    LocalHttpServer::Response stall;
    // The service takes the request and then never finishes the reply, so only the cancel flag can
    // end the wait this soon.
    stall.stall = true;
    service.scriptPath("/maichart/8/track", stall);
    cancel = false;
    // fetch() blocks this thread, so the timer can fire only because the download waits inside an
    // event loop. The flag is captured by reference and outlives the call.
    QTimer::singleShot(100, [&cancel] { cancel = true; });
    result = fetch(u"track"_s, path, &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.errorMessage.isEmpty());
    // Bounds the delay between raising the flag after 100 ms and the return, so a download that
    // waited for its time limit would not pass unnoticed.
    EXPECT_LT(result.elapsedMs, 2000);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(NetResourceDownloadTest, AnUnreachableHostGivesTheErrorStringAlone)
{
    // Listening for a moment yields a port number that was free. After close() nothing answers
    // there, and the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    const NetResourceDownloadResult result
        = fetch(u"track"_s, dir.filePath(u"t.mp3"_s), nullptr, QUrl(u"http://127.0.0.1:%1/api3/api"_s.arg(port)));
    EXPECT_FALSE(result.ok);
    // 0 means that no HTTP answer came at all. The message is then the network error alone, with
    // no "HTTP" and status in front.
    EXPECT_EQ(result.httpStatus, 0);
    EXPECT_FALSE(result.errorMessage.isEmpty());
    EXPECT_FALSE(result.errorMessage.startsWith(u"HTTP"_s)) << result.errorMessage.toStdString();
}

TEST_F(NetResourceDownloadTest, AFileThatCannotBeOpenedIsReportedWithoutWaiting)
{
    // The destination is a folder: no save file opens there.
    const QString path = dir.filePath(u"taken"_s);
    ASSERT_TRUE(QDir().mkpath(path));
    const NetResourceDownloadResult result = fetch(u"track"_s, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorMessage, u"Could not open %1 for writing."_s.arg(path));
}

// The whole body arrived but the disk refuses it when the file is put in place:
// the commit failure names the file and the reason, and the old file stays.
TEST_F(NetResourceDownloadTest, ACommitTheDiskRefusesKeepsTheOldFile)
{
    const QString path = dir.filePath(u"full/track.mp3"_s);
    writeFileBytes(path, "kept");
    NetResourceDownloadResult result;
    {
        // The full disk lasts for the download only. The old file is written before it and read
        // after it, outside this scope.
        const ScopedFullDisk full;
        result = fetch(u"track"_s, path);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.blocked);
    // The transfer itself went well, so the status stays 200 and only ok and the message tell of
    // the failure on disk.
    EXPECT_EQ(result.httpStatus, 200);
    const QString prefix = u"Could not commit %1: "_s.arg(path);
    EXPECT_TRUE(result.errorMessage.startsWith(prefix)) << result.errorMessage.toStdString();
    EXPECT_GT(result.errorMessage.size(), prefix.size()) << "the reason is given";
    EXPECT_EQ(readFileBytes(path), QByteArray("kept"));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Only a length of digits, or the same one repeated, completes a file; any
// other declared length fails the download with its own message, and the old
// file stays. The download ends at the headers: no byte of the body is taken.
TEST_F(NetResourceDownloadTest, ALengthThatIsNotDigitsOnlyKeepsNothing)
{
    const QByteArray body = "12345";
    const struct {
        // Each string is sent as a Content-Length field of its own, so "5, 6" is one field with
        // two values and { "5", "6" } is two fields. The body has five bytes; "+5" is refused
        // although it could be read as that number.
        QList<QByteArray> fields;
        bool ok;
    } cases[] = {
        { { "+5" }, false },
        { { "abc" }, false },
        { { "5, 6" }, false },
        { { "5", "6" }, false },
        { { "5, 5" }, true },
        { { "5", "5" }, true },
    };
    const QString path = dir.filePath(u"track.mp3"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.join(" | ").toStdString());
        writeFileBytes(path, "kept");
        service.clearScripts();
        service.scriptPath("/maichart/8/track", withContentLengths(answer(200, body), c.fields));
        const NetResourceDownloadResult result = fetch(u"track"_s, path);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.errorMessage, c.ok ? QString() : u"The Content-Length of the reply could not be read."_s);
        EXPECT_EQ(readFileBytes(path), c.ok ? body : QByteArray("kept"));
        // The whole folder is listed, hidden files included, so a temporary file left by any of
        // the cases would show up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"track.mp3"_s });
    }

    LocalHttpServer::Response large = answer(200, {});
    // 256 << 20 is 256 MiB. The server generates it while sending, so a client that went on
    // reading would be seen in its counter.
    large.generatedBytes = qint64(256) << 20;
    service.clearScripts();
    service.scriptPath("/maichart/8/track", withContentLengths(large, { "5, 6" }));
    writeFileBytes(path, "kept");
    // The counter runs on for the life of the server, so only the difference counts. It must stay
    // below 64 MiB, a quarter of the body.
    const qint64 sentBefore = service.server().generatedBytesSent();
    const NetResourceDownloadResult result = fetch(u"track"_s, path);
    EXPECT_EQ(result.errorMessage, u"The Content-Length of the reply could not be read."_s);
    EXPECT_EQ(result.bytesReceived, 0);
    // What the connection took before it was dropped, not the body.
    EXPECT_LT(service.server().generatedBytesSent() - sentBefore, qint64(64) << 20);
    EXPECT_EQ(readFileBytes(path), QByteArray("kept"));
}

TEST_F(NetResourceDownloadTest, OversizedRepliesAreDiscarded)
{
    const QString path = dir.filePath(u"maidata.txt"_s);
    writeFileBytes(path, "kept");
    // 16 MiB is the most a chart text may bring; the stream is cut at the first byte over.
    service.scriptPath("/maichart/8/chart", answer(200, QByteArray(16777216 + 1, 'a'), "text/plain"));
    NetResourceDownloadResult result = fetch(u"chart"_s, path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorMessage, u"Downloaded resource is too large."_s);
    // The byte that goes over the limit is not counted as received, so the figure can reach
    // 16777216 but not pass it.
    EXPECT_LE(result.bytesReceived, 16777216);
    EXPECT_EQ(readFileBytes(path), QByteArray("kept"));

    // A declared length over the limit ends it before any byte is kept.
    LocalHttpServer::Response huge = answer(200, QByteArray(1000, 'a'), "text/plain");
    // One byte over the limit is announced while only 1000 bytes would follow. The failure must
    // therefore come from the header and not from counting the body.
    huge.declaredLength = 16777217;
    // Ten pieces of 100 bytes, 20 ms apart, let the headers arrive well before the body is
    // complete.
    huge.chunkBytes = 100;
    huge.chunkDelayMs = 20;
    service.clearScripts();
    service.scriptPath("/maichart/8/chart", huge);
    result = fetch(u"chart"_s, path);
    EXPECT_EQ(result.errorMessage, u"Downloaded resource is too large."_s);
    EXPECT_EQ(result.bytesReceived, 0);

    // Exactly at the limit is fine.
    service.clearScripts();
    service.scriptPath("/maichart/8/chart", answer(200, QByteArray(16777216, 'a'), "text/plain"));
    result = fetch(u"chart"_s, path);
    EXPECT_TRUE(result.ok) << result.errorMessage.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), 16777216);
}

TEST_F(NetResourceDownloadTest, RedirectsAreFollowedHopByHopUpToFive)
{
    LocalHttpServer::Response moved = answer(302, "moved", "text/plain");
    // The location has no host, so it must be resolved against the address that was just asked.
    moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api3/api/maichart/8/track")));
    // Only the image path is scripted. The track path is served as usual, so the second request
    // ends the chain.
    service.scriptPathOnce("/maichart/8/image", moved);
    const QString path = dir.filePath(u"bg.jpg"_s);
    NetResourceDownloadResult result = fetch(u"image?fullImage=true"_s, path);
    EXPECT_TRUE(result.ok) << result.errorMessage.toStdString();
    // The bytes are the track's although an image was asked for: the file name comes from the
    // caller and the content from the last hop.
    EXPECT_EQ(readFileBytes(path), LocalChartService::sampleChart(u"8"_s, u"Song"_s).track);
    ASSERT_EQ(service.requests().size(), 2);
    // The program's own headers have to be sent again with the request for the new address.
    EXPECT_EQ(service.requests().at(1).headers.value("user-agent"), "Vorlane/net-downloader");

    // A loop ends after five hops with the redirect's own status.
    LocalHttpServer::Response loop = answer(302, "again", "text/plain");
    loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api3/api/maichart/8/track")));
    service.scriptPath("/maichart/8/track", loop);
    const qsizetype before = service.requests().size();
    result = fetch(u"track"_s, dir.filePath(u"track.mp3"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.httpStatus, 302);
    EXPECT_TRUE(result.errorMessage.startsWith(u"HTTP 302: "_s)) << result.errorMessage.toStdString();
    // The first request plus five hops makes six. The sixth reply is again a 302, and as it is no
    // longer followed it becomes the outcome.
    EXPECT_EQ(service.requests().size() - before, 6);

    // Every hop keeps to the base address's rule: https, or http on loopback only.
    const struct {
        const char* from;
        int status;
        QByteArray location;
        // Number of hops already taken. With 4 the fifth may still be followed; with 5 the same
        // redirect is refused.
        int hops;
        const char* to; // empty: not followed
    } hops[] = {
        { "https://a.test/x", 302, "http://a.test/y", 0, "" },
        { "https://a.test/x", 302, "http://127.0.0.1/y", 0, "" },
        { "https://a.test/x", 307, "/y", 4, "https://a.test/y" },
        { "https://a.test/x", 307, "/y", 5, "" },
        { "https://a.test/x", 304, "/y", 0, "" },
        { "https://a.test/x", 301, "https://b.test/y", 0, "https://b.test/y" },
        { "http://127.0.0.1:8/x", 302, "http://b.test/y", 0, "" },
        { "http://127.0.0.1:8/x", 302, "http://10.0.0.1/y", 0, "" },
        { "http://127.0.0.1:8/x", 302, "ftp://127.0.0.1/y", 0, "" },
        { "http://127.0.0.1:8/x", 303, "http://localhost:9/y", 0, "http://localhost:9/y" },
        { "http://127.0.0.1:8/x", 308, "https://b.test/y", 0, "https://b.test/y" },
        { "http://[::1]:8/x", 302, "/y", 1, "http://[::1]:8/y" },
        // The rule holds at every hop, not only the first.
        { "https://a.test/x", 302, "http://a.test/y", 3, "" },
        { "http://127.0.0.1:8/x", 302, "http://b.test/y", 2, "" },
        { "http://127.0.0.1:8/x", 307, "ftp://127.0.0.1/y", 4, "" },
    };
    // Asks the deciding function directly, without a server, which allows https and foreign hosts
    // here. From https, plain http is refused even towards loopback. From loopback, plain http may
    // only lead to loopback, and 304 is no redirect at all. A refusal is an empty URL.
    for (const auto& hop : hops)
        EXPECT_EQ(followableRedirectTarget(QUrl(QString::fromLatin1(hop.from)), hop.status, hop.location, hop.hops),
            QUrl(QString::fromLatin1(hop.to)))
            << hop.from << " -> " << hop.location.constData();

    // From the loopback base, a hop in the clear to another host is not taken:
    // nothing is asked there and nothing is saved.
    LocalHttpServer::Response away = answer(302, "away", "text/plain");
    // Names under .invalid never resolve. Had the hop been tried, the lookup would have failed
    // with status 0, so the 302 expected below shows that it was not.
    away.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://another-host.invalid/track.mp3")));
    service.clearScripts();
    service.scriptPath("/maichart/8/track", away);
    const QString saved = dir.filePath(u"away.mp3"_s);
    result = fetch(u"track"_s, saved);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.httpStatus, 302);
    EXPECT_FALSE(QFileInfo::exists(saved));

    // Nor when it is the second hop of a chain, after one that was taken.
    LocalHttpServer::Response first = answer(302, "first", "text/plain");
    // This hop stays on the loopback host and is allowed. It leads to the image, whose reply then
    // points to the foreign host.
    first.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api3/api/maichart/8/image?fullImage=true")));
    service.clearScripts();
    service.scriptPath("/maichart/8/track", first);
    service.scriptPath("/maichart/8/image", away);
    const qsizetype asked = service.requests().size();
    result = fetch(u"track"_s, saved);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.httpStatus, 302);
    EXPECT_TRUE(result.errorMessage.startsWith(u"HTTP 302: "_s)) << result.errorMessage.toStdString();
    // The track and the image were asked for, and nothing after them. The log still holds the
    // earlier downloads, so the size from before is subtracted.
    ASSERT_EQ(service.requests().size() - asked, 2);
    EXPECT_EQ(service.requests().last().path, "/api3/api/maichart/8/image?fullImage=true");
    EXPECT_FALSE(QFileInfo::exists(saved));
}

TEST_F(NetResourceDownloadTest, AnAddressInTheClearIsRefused)
{
    const NetResourceDownloadResult result
        = fetch(u"track"_s, dir.filePath(u"t.mp3"_s), nullptr, QUrl(u"http://taviro.invalid/api3/api"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.errorMessage.isEmpty());
    // No server is set up for this address, and a status of 0 shows that no HTTP reply was
    // involved in the refusal.
    EXPECT_EQ(result.httpStatus, 0);
}

TEST(NetResourceNames, FileNamesAndBlockedPages)
{
    // The names are matched whole and with their case: "image" without its query and "Chart" with
    // a capital are unknown, and an unknown name is returned unchanged.
    const std::pair<const char*, const char*> names[] = { { "track", "track.mp3" },
        { "image?fullImage=true", "bg.jpg" }, { "chart", "maidata.txt" }, { "video", "video" }, { "Chart", "Chart" },
        { "image", "image" } };
    for (const auto& [resource, file] : names)
        EXPECT_EQ(resourceFileName(QString::fromLatin1(resource)), QString::fromLatin1(file)) << resource;

    // head is the beginning of the body and type the Content-Type. Either can mark a page as
    // blocked: HTML is recognised by its type in any case, or by its opening tag under a binary
    // type.
    struct Page {
        QByteArray head;
        const char* type;
        bool blocked;
    };
    const Page pages[] = {
        { "", "TEXT/HTML", true },
        { "<!DOCTYPE HTML><html>", "application/octet-stream", true },
        { "window._cf_chl_opt", "", false },
        { "path /cdn-cgi/challenge-platform/", "", true },
        { "cf-chl-bypass", "", true },
        { QByteArray(4096, ' ') + "cloudflare", "", false }, // past the head
        { "ID3\x04 plain audio", "audio/mpeg", false },
    };
    for (const Page& page : pages)
        EXPECT_EQ(looksLikeBlockedPage(page.head, QString::fromLatin1(page.type)), page.blocked) << page.head.left(40).data();
    EXPECT_EQ(maxResourceBytes(u"chart"_s), 16777216);
    // 4 GiB, which is 2 to the power of 32 and one more than 32 unsigned bits can hold, so sizes
    // must stay in qint64 all the way.
    EXPECT_EQ(maxResourceBytes(u"track"_s), qint64(4294967296));
}

} // namespace
