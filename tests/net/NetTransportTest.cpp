/*
 * Drives the HTTP transport against small local servers and checks what a caller gets back: the
 * error object, the byte counts, the progress reports and the file left on disk. A typical test
 * gives the server canned replies by path, builds a descriptor with get() and hands it to send(),
 * which turns the event loop until the completion came and a few turns more. Tests that must act
 * in the middle of a transfer call request() directly and turn the loop themselves, because
 * completions come on a later turn. The fixture is built anew for each test, so recorded requests
 * and files do not carry over from one test to the next.
 */
#include "net/NetHttpTransport.h"
#include "net/ReplyClassification.h"

#include "NetTaskRunner.h"
#include "NetTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace vorlane;
using namespace vorlane::net;
using namespace Qt::StringLiterals;
using vorlane::test::LocalHttpServer;
using vorlane::test::reply;
using vorlane::test::send;

namespace {

// The members are destroyed in reverse order: the folder first, then the transport, then the
// server. The transport therefore still has its server when it goes, which matters for a test that
// ends with a transfer open.
class NetTransportTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test asks a server that has no
    // port.
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    // Sets the address and leaves the other fields at their defaults, so what a test changes
    // afterwards is what that test is about.
    NetHttpRequest get(const QString& path) const
    {
        NetHttpRequest request;
        request.url = server.url(path);
        return request;
    }

    // A reply refused as too large before any of its body was read: the error
    // keeps the service's status, no byte was taken, and the download target
    // is as it was, alone in the folder.
    void expectRefusedUnread(const test::Outcome& outcome, const QString& target,
        const QString& code = u"upstream.payload_too_large"_s) const
    {
        // The response is dereferenced below without a check: a caller asserts that it exists
        // before calling this.
        EXPECT_EQ(test::code(outcome), code);
        EXPECT_EQ(outcome.response->error.value("upstreamStatus"_L1).toInt(), 200);
        EXPECT_EQ(outcome.response->bytesReceived, 0);
        EXPECT_EQ(test::readFileBytes(target), QByteArray("old"));
        // The whole listing is compared, hidden files included, so a temporary file left beside
        // the target fails the check. The target must have been written with "old" beforehand and
        // be the one file in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(target).fileName() });
    }

    LocalHttpServer server;
    NetHttpTransport transport;
    QTemporaryDir dir;
};

} // namespace

TEST_F(NetTransportTest, RepliesAreClassifiedByTheRulesInOrder)
{
    // Two rules could claim this reply. Its status 403 alone gives "upstream.blocked", as the
    // "/forbidden" row shows; the 1015 in the page must be looked at first to give
    // "upstream.rate_limited".
    server.setResponse(
        "/cf1015", reply(403, "<html><body>Cloudflare error 1015 rate limited</body></html>", "text/html"));
    // Sent as text/plain, so the page has to be recognised by its content. The JSON reply below
    // has the same status 503 and ends as "upstream.http_error" instead.
    server.setResponse("/attention", reply(503, "<!DOCTYPE html><title>Attention Required!</title>", "text/plain"));
    server.setResponse("/json503", reply(503, R"({"error": "down"})"));
    server.setResponse("/page", reply(200, "<html><body>a page</body></html>", "text/html"));
    server.setResponse("/empty", reply(200, ""));
    server.setResponse("/auth", reply(401, "{}"));
    server.setResponse("/big", reply(413, "{}"));
    server.setResponse("/invalid", reply(422, "{}"));
    server.setResponse("/slow", reply(429, "{}"));
    server.setResponse("/forbidden", reply(403, "{}"));
    server.setResponse("/teapot", reply(418, "{}"));
    // The target of the redirect exists and answers 200. A transport that followed it for a POST
    // would report success, and the expected 302 would be missed.
    LocalHttpServer::Response moved = reply(302, "");
    moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("/page")));
    server.setResponse("/moved", moved);

    const QString file = dir.filePath(u"page.bin"_s);
    test::writeFileBytes(file, "kept");
    // One row for each combination of reply and descriptor. The same path occurs twice where the
    // descriptor decides: "/page" is fine in memory but not as a file, and "/empty" is fine once
    // no body is required.
    const struct {
        const char* name;
        const char* path;
        QByteArray method;
        QString downloadPath;
        bool requireBody;
        const char* code; // empty: success
        int upstreamStatus; // 0: none
    } cases[] = {
        { "1015 before the Cloudflare page", "/cf1015", "GET", {}, true, "upstream.rate_limited", 403 },
        { "a page that asks for attention", "/attention", "GET", {}, true, "upstream.blocked", 503 },
        { "a JSON 503", "/json503", "GET", {}, true, "upstream.http_error", 503 },
        { "an HTML page in memory", "/page", "GET", {}, true, "", 0 },
        { "an HTML page for a file", "/page", "GET", file, true, "upstream.invalid_payload", 200 },
        { "an empty body", "/empty", "GET", {}, true, "resource.incomplete", 200 },
        { "an empty body nobody needs", "/empty", "GET", {}, false, "", 0 },
        { "401", "/auth", "GET", {}, true, "upstream.auth_required", 401 },
        { "413", "/big", "GET", {}, true, "upstream.payload_too_large", 413 },
        { "422", "/invalid", "GET", {}, true, "upstream.validation", 422 },
        { "429", "/slow", "GET", {}, true, "upstream.rate_limited", 429 },
        { "403", "/forbidden", "GET", {}, true, "upstream.blocked", 403 },
        { "another status", "/teapot", "GET", {}, true, "upstream.http_error", 418 },
        { "a POST is never redirected", "/moved", "POST", {}, false, "upstream.http_error", 302 },
    };
    for (const auto& c : cases) {
        NetHttpRequest request = get(QString::fromLatin1(c.path));
        request.method = c.method;
        request.downloadPath = c.downloadPath;
        request.requireBody = c.requireBody;
        const test::Outcome outcome = send(transport, request);
        // Fatal, since the next line dereferences the response.
        ASSERT_TRUE(outcome.response) << c.name;
        const QJsonObject error = outcome.response->error;
        // A success is an empty error object. Its missing "code" reads as an empty string, which
        // equals the empty code in the table, so one comparison serves both outcomes.
        EXPECT_EQ(error.value("code"_L1).toString(), QString::fromLatin1(c.code)) << c.name;
        if (c.upstreamStatus) {
            EXPECT_EQ(error.value("upstreamStatus"_L1).toInt(), c.upstreamStatus) << c.name;
        } else {
            EXPECT_FALSE(error.contains("upstreamStatus"_L1)) << c.name;
        }
        if (!error.isEmpty()) {
            // Compared as a JSON value and not through toBool(), which would also give false for a
            // missing key. The field has to be there.
            EXPECT_EQ(error.value("retryable"_L1), QJsonValue(false)) << c.name;
        }
        // send() turns the loop a few more times after the completion, so a second call of the
        // callback would be counted here.
        EXPECT_EQ(outcome.completions, 1) << c.name;
    }
    // A failed download leaves the target as it was.
    EXPECT_EQ(test::readFileBytes(file), QByteArray("kept"));

    // Nothing listens here: no status, a network failure worth a retry.
    NetHttpRequest refused;
    refused.url = QUrl(u"http://127.0.0.1:1/x"_s);
    const test::Outcome down = send(transport, refused);
    EXPECT_EQ(test::code(down), u"upstream.network"_s);
    EXPECT_EQ(down.response->error.value("retryable"_L1), QJsonValue(true));
    EXPECT_FALSE(down.response->error.contains("upstreamStatus"_L1));
    // No connection was made, so the service cannot have seen the request. A caller can tell this
    // failure from one where the request may have been carried out.
    EXPECT_FALSE(down.response->requestSent);
}

// Tells apart three kinds of reply without a usable body: one declared empty, one cut off in the
// middle and one that never gave a status. The last part calls classifyReply() directly, for a
// length mismatch that needs no server.
TEST_F(NetTransportTest, DeclaredLengthsAndEmptyRepliesAreChecked)
{
    LocalHttpServer::Response declaredEmpty = reply(200, "");
    declaredEmpty.declaredLength = 0;
    server.setResponse("/declared-empty", declaredEmpty);
    // Declares 200 bytes and closes after 100, so the client knows that half is missing.
    LocalHttpServer::Response cut = reply(200, QByteArray(100, 'x'));
    cut.declaredLength = 200;
    cut.closeAfterBytes = 100;
    server.setResponse("/cut", cut);
    LocalHttpServer::Response silent = reply(200, "");
    silent.closeWithoutStatus = true;
    server.setResponse("/silent", silent);

    NetHttpRequest allowed = get(u"/declared-empty"_s);
    // Permits an empty body when the service itself declared it as empty. The same path asked
    // without this flag, two lines further down, is "resource.incomplete".
    allowed.allowDeclaredEmpty = true;
    const test::Outcome empty = send(transport, allowed);
    EXPECT_TRUE(empty.response->error.isEmpty());
    EXPECT_TRUE(empty.response->declaredEmpty);
    EXPECT_EQ(test::code(send(transport, get(u"/declared-empty"_s))), u"resource.incomplete"_s);

    // Qt reports a close in the middle of a declared body as a network error (rule 11).
    const test::Outcome closed = send(transport, get(u"/cut"_s));
    EXPECT_EQ(test::code(closed), u"upstream.network"_s);
    EXPECT_EQ(test::code(send(transport, get(u"/silent"_s))), u"upstream.network"_s);

    // Rule 14 on the function: a declared length that differs, unless the body was encoded.
    ReplyFacts facts;
    // With 9 bytes received and 10 declared the reply is incomplete. Marked as encoded, the same
    // numbers pass, because the declared length counts the encoded bytes and not the decoded ones.
    // With 10 of 10 it passes without the mark.
    facts.status = 200;
    facts.bytesReceived = 9;
    facts.contentLengthParsed = true;
    facts.contentLength = 10;
    EXPECT_EQ(classifyReply(facts).value("code"_L1).toString(), u"resource.incomplete"_s);
    facts.contentEncoding = true;
    EXPECT_TRUE(classifyReply(facts).isEmpty());
    facts.contentEncoding = false;
    facts.bytesReceived = 10;
    EXPECT_TRUE(classifyReply(facts).isEmpty());
    EXPECT_EQ(makeTransportError(u"upstream.timeout"_s).value("retryable"_L1), QJsonValue(true));
    // Without a text of its own, the error carries its code as the message.
    EXPECT_EQ(makeTransportError(u"upstream.blocked"_s).value("message"_L1).toString(), u"upstream.blocked"_s);
}

// A descriptor the transport refuses must still be answered through the callback, and not from
// inside request(): a caller may not yet have stored the cancel function or finished its own
// setup.
TEST_F(NetTransportTest, RefusedDescriptorsAreAnsweredOnALaterTurn)
{
    // Starts from a valid request and applies a single change, so a refusal can be put down to
    // that change alone.
    const auto descriptor = [this](const std::function<void(NetHttpRequest&)>& change) {
        NetHttpRequest request = get(u"/x"_s);
        change(request);
        return request;
    };
    // The timeouts lie just outside the accepted range: 90001 is refused here, while 90000 is
    // accepted for both fields at the end of the test.
    const std::pair<const char*, NetHttpRequest> cases[] = {
        { "timeout 0", descriptor([](auto& r) { r.timeoutMs = 0; }) },
        { "timeout 90001", descriptor([](auto& r) { r.timeoutMs = 90001; }) },
        { "first arming -1", descriptor([](auto& r) { r.initialTimeoutMs = -1; }) },
        { "first arming 90001", descriptor([](auto& r) { r.initialTimeoutMs = 90001; }) },
        { "maxBytes 0", descriptor([](auto& r) { r.maxBytes = 0; }) },
        { "lower-case method", descriptor([](auto& r) { r.method = "get"; }) },
        { "PUT", descriptor([](auto& r) { r.method = "PUT"; }) },
        { "ftp", descriptor([](auto& r) { r.url = QUrl(u"ftp://127.0.0.1/x"_s); }) },
        { "no host", descriptor([](auto& r) { r.url = QUrl(u"http:///x"_s); }) },
        { "user info",
            descriptor([this](auto& r) { r.url = QUrl(u"http://u:p@127.0.0.1:%1/x"_s.arg(server.port())); }) },
    };
    for (const auto& [name, request] : cases) {
        bool called = false;
        transport.request(request, [&called](NetHttpResponse) { called = true; }, {});
        // Checked before the event loop has turned. The flag lives to the end of this round, so it
        // is still there when send() below turns the loop and the pending refusal arrives.
        EXPECT_FALSE(called) << name;
        const test::Outcome outcome = send(transport, request);
        EXPECT_EQ(test::code(outcome), u"request.invalid"_s) << name;
        EXPECT_EQ(outcome.response->status, 0) << name;
        EXPECT_FALSE(outcome.response->requestSent) << name;
    }
    // Twenty calls were made by now, two for each of the ten descriptors, and none reached the
    // server.
    EXPECT_TRUE(server.requests().isEmpty());

    // Cancelled before its delivery: the cancel wins.
    NetTransportPort::CancelFunction cancel;
    std::optional<NetHttpResponse> answered;
    // Uses the "timeout 0" descriptor, whose refusal is already on its way when the cancel comes.
    // The second cancel checks that repeating it does no harm.
    cancel = transport.request(cases[0].second, [&answered](NetHttpResponse r) { answered = r; }, {});
    cancel();
    cancel();
    while (!answered)
        QCoreApplication::processEvents();
    EXPECT_EQ(answered->error.value("code"_L1).toString(), u"job.cancelled"_s);

    server.setResponse("/ok", reply(200, "ok"));
    // The upper bound is part of the range.
    NetHttpRequest longest = get(u"/ok"_s);
    longest.timeoutMs = 90000;
    longest.initialTimeoutMs = 90000;
    EXPECT_TRUE(send(transport, longest).response->error.isEmpty());
}

// Walks one target file through three outcomes: over the limit by a byte, exactly at the limit,
// and a path that cannot be created. The order matters, as the last check expects the file stored
// by the second download.
TEST_F(NetTransportTest, DownloadsStreamIntoTheFileWithinTheirLimit)
{
    // A pattern instead of one repeated letter, so that misplaced data shows. Losing a block of
    // 4096 bytes, for example, shifts the letters by 14, since 4096 is 157 times 26 and 14 more.
    QByteArray body(20000, 'a');
    for (int i = 0; i < body.size(); ++i)
        body[i] = char('a' + i % 26);
    server.setResponse("/file", reply(200, body, "application/octet-stream"));
    const QString target = dir.filePath(u"track.mp3"_s);
    test::writeFileBytes(target, "old");

    NetHttpRequest tooSmall = get(u"/file"_s);
    tooSmall.downloadPath = target;
    // With 19999 allowed for 20000 bytes the download fails; with 20000 it passes below. The limit
    // itself is still allowed.
    tooSmall.maxBytes = body.size() - 1;
    const test::Outcome refused = send(transport, tooSmall);
    EXPECT_EQ(test::code(refused), u"upstream.payload_too_large"_s);
    EXPECT_EQ(refused.response->error.value("upstreamStatus"_L1).toInt(), 200);
    // The earlier content is still there, so a failed download does not truncate or replace the
    // target.
    EXPECT_EQ(test::readFileBytes(target), QByteArray("old"));

    NetHttpRequest exact = tooSmall;
    exact.maxBytes = body.size();
    const test::Outcome stored = send(transport, exact);
    ASSERT_TRUE(stored.response->error.isEmpty()) << qPrintable(test::code(stored));
    EXPECT_EQ(test::readFileBytes(target), body);
    // For a download the response keeps the first 4096 bytes of the body as a sample, while
    // bytesReceived counts all 20000. The full content is in the file.
    EXPECT_EQ(stored.response->body, body.left(4096));
    EXPECT_EQ(stored.response->bytesReceived, body.size());
    ASSERT_FALSE(stored.progress.isEmpty());
    EXPECT_EQ(stored.progress.last(), qMakePair(qint64(body.size()), qint64(body.size())));
    EXPECT_FALSE(stored.progressAfterFinish);

    // A file that cannot be made fails the download before anything is asked for.
    const qsizetype asked = server.requests().size();
    NetHttpRequest unwritable = exact;
    // The target is a plain file by now, so a path below it has no folder to be created in.
    unwritable.downloadPath = target + u"/inside.mp3"_s;
    const test::Outcome failed = send(transport, unwritable);
    EXPECT_EQ(test::code(failed), u"file.write_failed"_s);
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_EQ(test::readFileBytes(target), body);
}

// A body declared larger than the limit fails on its headers: nothing of it is
// read, kept or written, whether it was to stay in memory or go to a file.
TEST_F(NetTransportTest, ABodyDeclaredOverTheLimitIsRefusedBeforeAnyOfItIsRead)
{
    struct Case {
        const char* name;
        qint64 maxBytes;
        qint64 declared;
        bool toFile;
    };
    // The first case is over its limit of 16 MiB by a single byte. The second compares 5 GiB with
    // 4 GiB, and neither fits in 32 bits: cut to that width the limit would be 0 and the length 1
    // GiB.
    const Case cases[] = {
        { "in memory", 16777216, 16777217, false },
        { "into a file", qint64(4294967296), qint64(5368709120), true },
    };
    const QString target = dir.filePath(u"track.mp3"_s);
    test::writeFileBytes(target, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer::Response zeros = reply(200, {}, "application/octet-stream");
        // The size is given as a count and the body stays empty, so the test does not have to hold
        // 5 GiB itself.
        zeros.generatedBytes = c.declared;
        server.setResponse("/zeros", zeros);
        // The server's counter runs on from one case to the next, so the difference is what
        // belongs to this request.
        const qint64 sentBefore = server.generatedBytesSent();
        NetHttpRequest request = get(u"/zeros"_s);
        request.maxBytes = c.maxBytes;
        if (c.toFile)
            request.downloadPath = target;
        const test::Outcome outcome = send(transport, request);
        ASSERT_TRUE(outcome.response);
        expectRefusedUnread(outcome, target);
        EXPECT_TRUE(outcome.response->body.isEmpty());
        EXPECT_TRUE(outcome.progress.isEmpty());
        // What the connection took before it was dropped, not the body.
        EXPECT_LT(server.generatedBytesSent() - sentBefore, qint64(64) << 20);
    }
}

// A "Content-Length" is digits only, the same number where the field came
// more than once. Anything else leaves the end of the body unknown, or names
// another one than the field Qt reads: the reply is refused as unreadable,
// and a download leaves the file as it was.
TEST_F(NetTransportTest, AContentLengthThatIsNotDigitsOnlyIsRefusedAsUnreadable)
{
    const QString target = dir.filePath(u"maidata.txt"_s);
    // 1000 bytes, the number named by the accepted fields below. "+1000" and "0x3e8" stand for the
    // same number and are refused for their form, not for their value.
    const QByteArray body(1000, 'c');
    // One list entry is one header field: { "1000, 999" } is a single field with two values, {
    // "1000", "999" } is the field sent twice.
    struct Case {
        const char* name;
        QList<QByteArray> fields;
        bool accepted;
    };
    const Case cases[] = {
        { "beyond 64 bits", { "99999999999999999999999999" }, false },
        { "negative", { "-5" }, false },
        { "with a sign", { "+1000" }, false },
        { "with a unit", { "1000 bytes" }, false },
        { "hexadecimal", { "0x3e8" }, false },
        { "letters", { "abc" }, false },
        { "differing values in one field", { "1000, 999" }, false },
        { "two fields that differ", { "1000", "999" }, false },
        { "an empty list element", { "1000, " }, false },
        { "one number", { "1000" }, true },
        { "equal values in one field", { "1000, 1000" }, true },
        { "two equal fields", { "1000", "1000" }, true },
    };
    for (const Case& c : cases) {
        for (const bool toFile : { false, true }) {
            SCOPED_TRACE(c.name + std::string(toFile ? " into a file" : " in memory"));
            // Written again in each round, since an accepted download replaces it with the body
            // and the refused rounds expect "old".
            test::writeFileBytes(target, "old");
            server.setResponse("/chart", test::withContentLengths(reply(200, body, "text/plain"), c.fields));
            NetHttpRequest request = get(u"/chart"_s);
            if (toFile)
                request.downloadPath = target;
            const test::Outcome outcome = send(transport, request);
            ASSERT_TRUE(outcome.response);
            if (!c.accepted) {
                // The code differs from that of a body over the limit, while the other conditions
                // are the same: status 200 kept, nothing read, target untouched.
                expectRefusedUnread(outcome, target, u"upstream.unreadable_length"_s);
                continue;
            }
            EXPECT_TRUE(outcome.response->error.isEmpty()) << qPrintable(test::code(outcome));
            EXPECT_EQ(outcome.response->bytesReceived, body.size());
            EXPECT_EQ(toFile ? test::readFileBytes(target) : outcome.response->body, body);
        }
    }
}

// A body without a length stops at the limit, and a program that reads slower
// than the service sends holds no more than a few reads meanwhile: the
// connection waits for it instead of filling the memory.
TEST_F(NetTransportTest, ABodyWithoutALengthStopsAtTheLimitWhileTheReaderLagsBehind)
{
    // The fixture's server runs on this thread and would pause whenever the reader below sleeps,
    // so the lag this test needs could not build up.
    test::ThreadedHttpServer fast;
    ASSERT_TRUE(fast.listening());
    // Chunked and without an end, so no header gives the size away and the limit has to be found
    // by counting. The reader takes up to 64 KiB per 1.5 ms, about 43 KiB per ms, against the 200
    // set here.
    LocalHttpServer::Response endless = reply(200, {}, "application/json");
    endless.endless = true;
    endless.chunked = true;
    endless.generatedByte = ' ';
    // Several times faster than the reader below.
    endless.generatedKbPerMs = 200;
    fast.setResponse("/endless", endless);

    struct Case {
        const char* name;
        qint64 maxBytes;
        bool toFile;
        bool post;
    };
    // A POST starts a turn later than a GET, and must be held to the same limit.
    const Case cases[] = {
        { "in memory", 16777216, false, false },
        { "into a file", 33554432, true, false },
        { "the answer to a POST", 16777216, false, true },
    };
    int streams = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The streams of earlier cases must have lost their client first, or what they still send
        // would be counted for this one.
        ASSERT_TRUE(fast.waitForDroppedStreams(streams));
        NetHttpRequest request;
        request.url = fast.url(u"/endless"_s);
        request.maxBytes = c.maxBytes;
        if (c.toFile)
            request.downloadPath = dir.filePath(u"pv.mp4"_s);
        if (c.post) {
            request.method = "POST";
            request.body = "{}";
            request.headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
        }
        // Counted from the first report: before it, a starved interface thread
        // may not yet have handed its limit to the network thread.
        qint64 sentBefore = -1;
        qint64 residentBefore = 0;
        qint64 residentPeak = 0;
        std::optional<NetHttpResponse> response;
        const auto cancel = transport.request(
            std::move(request), [&](NetHttpResponse r) { response = std::move(r); },
            [&](qint64, qint64) {
                // A negative start marks that no report has come yet; 0 would be a possible count.
                // Both baselines are taken at that moment and later reports leave them alone.
                if (sentBefore < 0) {
                    sentBefore = fast.generatedBytesSent();
                    residentBefore = residentPeak = test::residentBytes();
                }
                // A busy interface thread: each read of a GET waits a little; a
                // POST reports only its upload, after which the thread is busy
                // for a while as the answer arrives.
                if (c.post)
                    QThread::msleep(400);
                else
                    QThread::usleep(1500);
                // Sampled after the pause, when data that came in meanwhile would already be in
                // memory.
                residentPeak = std::max(residentPeak, test::residentBytes());
            });
        const QDeadlineTimer deadline(30000);
        while (!response && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(response);
        // Shows that a report came at all; without one the differences below would have no
        // baseline.
        ASSERT_GE(sentBefore, 0);
        EXPECT_EQ(response->error.value("code"_L1).toString(), u"upstream.payload_too_large"_s);
        EXPECT_LE(response->bytesReceived, c.maxBytes);
        // Reads are at most 64 KiB, so the transfer stops within the last one before the limit.
        // For 16777216 that means more than 16711680 bytes.
        EXPECT_GT(response->bytesReceived, c.maxBytes - 65536);
        // The service got no further than the limit and what the sockets hold.
        EXPECT_LT(fast.generatedBytesSent() - sentBefore, c.maxBytes + (qint64(24) << 20));
        // Allows the body itself and 48 MiB for buffers, 64 MiB in all for the cases limited to 16
        // MiB. An unbounded backlog would grow with the speed of the service instead.
        EXPECT_LT(residentPeak - residentBefore, c.maxBytes + (qint64(48) << 20));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"pv.mp4"_s)));
        ++streams;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The counter has to be at rest again before the redirect is measured.
    ASSERT_TRUE(fast.waitForDroppedStreams(streams));

    // A redirect is followed on its headers: its body, however long, is not read.
    LocalHttpServer::Response moved = endless;
    // A copy of the endless reply with a redirect status. Waiting for the end of this body would
    // never reach "/small".
    moved.status = 302;
    moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("/small")));
    fast.setResponse("/moved", moved);
    fast.setResponse("/small", reply(200, "done", "text/plain"));
    NetHttpRequest redirected;
    redirected.url = fast.url(u"/moved"_s);
    const qint64 sentBefore = fast.generatedBytesSent();
    const test::Outcome outcome = send(transport, redirected);
    ASSERT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.response->error.isEmpty()) << qPrintable(test::code(outcome));
    EXPECT_EQ(outcome.response->body, QByteArray("done"));
    EXPECT_LT(fast.generatedBytesSent() - sentBefore, qint64(24) << 20);
}

namespace {

// The files of this process open in `folder`, a temporary file without a name included.
int filesOpenIn(const QString& folder)
{
    int count = 0;
    // The entries are links. The System filter also lists those whose target does not exist, which
    // is how a file without a name appears. The slash after the folder keeps "/tmp/ab" from
    // counting for "/tmp/a".
    for (const QFileInfo& fd : QDir(u"/proc/self/fd"_s).entryInfoList(QDir::Files | QDir::System))
        count += fd.symLinkTarget().startsWith(folder + u'/') ? 1 : 0;
    return count;
}

} // namespace

// A download stopped at its limit or cancelled completes at once and leaves
// its file to the pool to close, since closing a file of gigabytes frees them
// all and would hold this thread up; the target stays as it was. A transport
// that goes first closes what the pool has not: no file outlives it.
TEST_F(NetTransportTest, ADiscardedDownloadLeavesItsFileToThePool)
{
    LocalHttpServer::Response endless = reply(200, {}, "application/octet-stream");
    endless.endless = true;
    endless.chunked = true;
    endless.generatedByte = 'v';
    // Slow enough that the stream is still running when the first report comes: at this pace 1 MiB
    // takes about a quarter of a second.
    endless.generatedKbPerMs = 4;
    server.setResponse("/endless", endless);
    const QString target = dir.filePath(u"pv.mp4"_s);
    const qint64 limit = 1 << 20;
    const struct {
        const char* name;
        bool cancel; // at the first report, else at the limit
        QString code;
        bool transportGoes; // before the pool is free
    } cases[] = {
        { "at the limit", false, u"upstream.payload_too_large"_s, false },
        { "cancelled", true, u"job.cancelled"_s, false },
        { "cancelled, the transport going", true, u"job.cancelled"_s, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFileBytes(target, "old");
        NetHttpRequest request = get(u"/endless"_s);
        request.downloadPath = target;
        request.maxBytes = limit;
        std::optional<NetHttpResponse> response;
        qint64 reported = 0;
        NetTransportPort::CancelFunction cancel;
        // Takes the pool's threads before the transfer starts, so a close handed to the pool has
        // to wait and can be observed. Its destructor releases them if an assertion ends the test
        // early.
        test::BusyPool pool;
        ASSERT_TRUE(pool.holding());
        // An own transport in an optional, so that reset() can destroy it in the middle of a case
        // while the fixture's one stays.
        std::optional<NetHttpTransport> own(std::in_place);
        cancel = own->request(
            std::move(request), [&](NetHttpResponse r) { response = std::move(r); },
            [&](qint64 received, qint64) {
                reported = received;
                // The function is still empty if a report comes before request() has returned,
                // hence the check. Taking it out before the call means later reports do not cancel
                // again.
                if (c.cancel && cancel)
                    std::exchange(cancel, {})();
            });
        ASSERT_TRUE(test::spinUntil([&] { return response.has_value(); }));
        EXPECT_EQ(response->error.value("code"_L1).toString(), c.code);
        EXPECT_LE(response->bytesReceived, limit);
        // Data had arrived before the transfer ended, so a file had really been opened and there
        // is something to close.
        EXPECT_GT(reported, 0);
        EXPECT_EQ(test::readFileBytes(target), QByteArray("old"));
        // Still open while the pool is busy, the interface thread turning on.
        test::spin(200);
        // Exactly one file is open although the completion came long ago: closing it was not done
        // on this thread.
        EXPECT_EQ(filesOpenIn(dir.path()), 1);

        if (c.transportGoes) {
            // The pool is still held at this point, so the close seen by the next line can only
            // come from the transport's destructor.
            own.reset();
            EXPECT_EQ(filesOpenIn(dir.path()), 0);
        }
        // Waits until the pool has finished its work, so the count below is taken after the
        // closing and not during it. In the last case the transport is already gone when the pool
        // gets to run.
        pool.release();
        EXPECT_EQ(filesOpenIn(dir.path()), 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"pv.mp4"_s });
    }
}

// A GET reports after every read of at most 64 KiB, however much arrived at
// once: a deflated body is inflated by the network layer in one piece.
TEST_F(NetTransportTest, DownloadProgressFollowsEveryRead)
{
    // Long runs of one letter compress well, so the deflated reply is small on the wire and large
    // once inflated.
    QByteArray body(300000, 'a');
    for (int i = 0; i < body.size(); i += 7)
        body[i] = char('a' + i % 26);
    // qCompress() puts a four-byte length before the zlib data. It is cut off, since the "deflate"
    // encoding expects the zlib data alone.
    LocalHttpServer::Response deflated = reply(200, qCompress(body).mid(4), "application/octet-stream");
    deflated.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate")));
    server.setResponse("/deflated", deflated);
    server.setResponse("/plain", reply(200, body, "application/octet-stream"));

    for (const char* path : { "/deflated", "/plain" }) {
        SCOPED_TRACE(path);
        const test::Outcome outcome = send(transport, get(QString::fromLatin1(path)));
        ASSERT_TRUE(outcome.response);
        ASSERT_TRUE(outcome.response->error.isEmpty()) << qPrintable(test::code(outcome));
        EXPECT_EQ(outcome.response->body, body);
        const qint64 total = std::strcmp(path, "/plain") == 0 ? body.size() : -1; // an encoded body has no total
        // Rounded up, 300000 bytes in reads of 65536 need at least 5 reports. Smaller reads may
        // give more.
        ASSERT_GE(outcome.progress.size(), (body.size() + 65535) / 65536);
        qint64 received = 0;
        for (const auto& [done, reported] : outcome.progress) {
            // Each report must bring something new and at most one read's worth, and the last must
            // arrive at the full size. Together this rules out repeated, merged and missing
            // reports.
            EXPECT_GT(done, received);
            EXPECT_LE(done - received, 65536);
            EXPECT_EQ(reported, total);
            received = done;
        }
        EXPECT_EQ(received, body.size());
        EXPECT_FALSE(outcome.progressAfterFinish);
    }
}

// A download into a file may take longer than its timeout as long as data keeps coming. A reply
// held in memory has one deadline for the whole of it, and so has a chain of redirects.
TEST_F(NetTransportTest, DeadlinesRearmForStreamedDownloadsOnly)
{
    // Six pieces of 100 bytes, 250 ms apart, take well over a second. The 400 ms timeout is longer
    // than one gap and shorter than the whole, so it tells a rearmed deadline from a fixed one.
    LocalHttpServer::Response trickle = reply(200, QByteArray(600, 'x'), "application/octet-stream");
    trickle.chunkBytes = 100;
    trickle.chunkDelayMs = 250;
    server.setResponse("/trickle", trickle);
    NetHttpRequest download = get(u"/trickle"_s);
    download.downloadPath = dir.filePath(u"video.mp4"_s);
    download.timeoutMs = 400;
    const test::Outcome streamed = send(transport, download);
    EXPECT_TRUE(streamed.response->error.isEmpty()) << qPrintable(test::code(streamed));
    EXPECT_EQ(streamed.response->bytesReceived, 600);

    // The same reply in memory must finish within its first arming.
    NetHttpRequest inMemory = get(u"/trickle"_s);
    inMemory.timeoutMs = 400;
    EXPECT_EQ(test::code(send(transport, inMemory)), u"upstream.timeout"_s);

    LocalHttpServer::Response stall;
    stall.stall = true;
    server.setResponse("/stall", stall);
    NetHttpRequest post = get(u"/stall"_s);
    post.method = "POST";
    post.body = "x";
    post.timeoutMs = 300;
    const test::Outcome timedOut = send(transport, post);
    EXPECT_EQ(test::code(timedOut), u"upstream.timeout"_s);
    // A timeout is marked as worth a retry, for a POST as well.
    EXPECT_EQ(timedOut.response->error.value("retryable"_L1), QJsonValue(true));

    // Redirected, then the deadline fires: no status counts.
    LocalHttpServer::Response toStall = reply(302, "");
    toStall.headers.append(qMakePair(QByteArray("Location"), QByteArray("/stall")));
    server.setResponse("/to-stall", toStall);
    NetHttpRequest chain = get(u"/to-stall"_s);
    chain.timeoutMs = 300;
    const test::Outcome redirected = send(transport, chain);
    EXPECT_EQ(test::code(redirected), u"upstream.timeout"_s);
    // The 302 belonged to an earlier hop. Reporting it would name a status that the final address
    // never gave.
    EXPECT_EQ(redirected.response->status, 0);
    EXPECT_FALSE(redirected.response->error.contains("upstreamStatus"_L1));
}

// Once the headers have arrived the status is known, and a cancel must not lose it: the error says
// "job.cancelled" and still carries the 200.
TEST_F(NetTransportTest, CancellingAfterTheStatusStillReportsIt)
{
    // Four pieces, 300 ms apart. The first report comes after the status and well before the end,
    // which places the cancel in between.
    LocalHttpServer::Response slow = reply(200, QByteArray(400, 'x'));
    slow.chunkBytes = 100;
    slow.chunkDelayMs = 300;
    server.setResponse("/slow", slow);
    auto outcome = std::make_shared<test::Outcome>();
    NetTransportPort::CancelFunction cancel;
    cancel = transport.request(
        get(u"/slow"_s), [outcome](NetHttpResponse r) { outcome->response = r; },
        [&cancel](qint64, qint64) {
            if (cancel)
                cancel();
        });
    while (!outcome->response)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(outcome->response->error.value("code"_L1).toString(), u"job.cancelled"_s);
    EXPECT_EQ(outcome->response->error.value("upstreamStatus"_L1).toInt(), 200);
    EXPECT_TRUE(outcome->response->cancelled);
}

// The server's record is checked by position at the end, so the order of the sends matters: 0 logs
// in, 1 uses the session, 2 has no key, 3 asks for a fresh connection, 4 follows the release.
TEST_F(NetTransportTest, SessionsKeepTheirCookiesUntilReleased)
{
    LocalHttpServer::Response setCookie = reply(200, "{}");
    setCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("login=secret; Path=/")));
    server.setResponse("/login", setCookie);
    server.setResponse("/me", reply(200, "{}"));
    const auto withKey = [this](const QString& path, const QString& key) {
        NetHttpRequest request = get(path);
        request.sessionKey = key;
        return request;
    };
    send(transport, withKey(u"/login"_s, u"account_1"_s));
    send(transport, withKey(u"/me"_s, u"account_1"_s));
    send(transport, withKey(u"/me"_s, QString()));
    NetHttpRequest fresh = withKey(u"/me"_s, u"account_1"_s);
    // The key is the same as before, yet the login cookie must not be sent: a fresh connection
    // does not share the session's cookies.
    fresh.freshConnection = true;
    send(transport, fresh);
    transport.releaseSession(u"account_1"_s);
    // Releasing a key that was not used must do nothing.
    transport.releaseSession(u"never"_s);
    QCoreApplication::processEvents();
    send(transport, withKey(u"/me"_s, u"account_1"_s));

    const QList<LocalHttpServer::Request>& requests = server.requests();
    // Fatal, as the positions below would otherwise point at the wrong requests or past the end.
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[1].headers.value("cookie"), QByteArray("login=secret"));
    EXPECT_FALSE(requests[2].headers.contains("cookie"));
    EXPECT_FALSE(requests[3].headers.contains("cookie"));
    EXPECT_FALSE(requests[4].headers.contains("cookie"));
    EXPECT_EQ(requests[1].headers.value("user-agent"), QByteArray("Vorlane/2 Net"));
    EXPECT_EQ(requests[1].headers.value("accept"), QByteArray("*/*"));

    NetHttpRequest own = get(u"/me"_s);
    // Headers given by the caller replace the defaults checked just above.
    own.headers = { { "User-Agent", "Vorlane/net-downloader" }, { "Accept", "text/plain" } };
    send(transport, own);
    EXPECT_EQ(server.requests().last().headers.value("user-agent"), QByteArray("Vorlane/net-downloader"));
    EXPECT_EQ(server.requests().last().headers.value("accept"), QByteArray("text/plain"));
}

TEST_F(NetTransportTest, RedirectsAreFollowedHopByHopWithinLimits)
{
    // A second loopback address counts as another host, so the redirect leaves the host that the
    // cookie and the authorization were meant for.
    LocalHttpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(u"127.0.0.2"_s)));
    other.setResponse("/landing", reply(200, "{}"));
    LocalHttpServer::Response away = reply(302, "");
    // Set by the redirect itself, so the cookie is already stored when the next hop is built and
    // has to be held back by its host.
    away.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("login=secret; Path=/")));
    away.headers.append(qMakePair(QByteArray("Location"), QByteArray(other.url(u"/landing"_s).toEncoded())));
    server.setResponse("/away", away);
    LocalHttpServer::Response loop = reply(302, "<html>moved</html>", "text/html");
    loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/loop")));
    server.setResponse("/loop", loop);

    NetHttpRequest request = get(u"/away"_s);
    request.headers = { { "Authorization", "Bearer first-host-only" } };
    const test::Outcome landed = send(transport, request);
    ASSERT_TRUE(landed.response->error.isEmpty()) << qPrintable(test::code(landed));
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_FALSE(other.requests()[0].headers.contains("cookie"));
    EXPECT_FALSE(other.requests()[0].headers.contains("authorization"));

    const qsizetype before = server.requests().size();
    const test::Outcome endless = send(transport, get(u"/loop"_s));
    // The first request and five followed redirects make 6. The sixth 302 is no longer followed
    // and becomes the error, with its reason beside the status.
    EXPECT_EQ(server.requests().size() - before, 6);
    EXPECT_EQ(test::code(endless), u"upstream.http_error"_s);
    EXPECT_EQ(endless.response->error.value("upstreamStatus"_L1).toInt(), 302);
    EXPECT_EQ(endless.response->error.value("reason"_L1).toString(), u"too_many_redirects"_s);
    // No redirect body reaches the caller.
    EXPECT_TRUE(endless.response->body.isEmpty());
    EXPECT_EQ(endless.response->bytesReceived, 0);
    EXPECT_TRUE(endless.progress.isEmpty());
}

TEST_F(NetTransportTest, FormsAreSentAsMultipartAndAMissingFileIsRefused)
{
    server.setResponse("/upload", reply(200, R"({"success": true})"));
    const QString chart = dir.filePath(u"maidata.txt"_s);
    test::writeFileBytes(chart, "&title=x\n");
    NetHttpRequest upload = get(u"/upload"_s);
    upload.method = "POST";
    // The first part is a plain value; the second names a file on disk, the file name to send and
    // its type.
    upload.formParts
        = { { "username", "bob", {}, {}, {} }, { "formfiles", {}, chart, u"maidata.txt"_s, "text/plain" } };
    const test::Outcome sent = send(transport, upload);
    ASSERT_TRUE(sent.response->error.isEmpty()) << qPrintable(test::code(sent));
    EXPECT_TRUE(sent.response->requestSent);
    ASSERT_FALSE(sent.progress.isEmpty());
    // The last upload report has to carry real numbers; a closing "0 of 0" would undo the progress
    // shown before.
    EXPECT_NE(sent.progress.last(), qMakePair(qint64(0), qint64(0)));
    const auto parts = LocalHttpServer::parseMultipart(server.requests().last());
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].name, QByteArray("username"));
    EXPECT_EQ(parts[0].body, QByteArray("bob"));
    // A plain value goes out without a type of its own, unlike the file part.
    EXPECT_TRUE(parts[0].contentType.isEmpty());
    EXPECT_EQ(parts[1].name, QByteArray("formfiles"));
    EXPECT_EQ(parts[1].fileName, QByteArray("maidata.txt"));
    EXPECT_EQ(parts[1].contentType, QByteArray("text/plain"));
    EXPECT_EQ(parts[1].body, QByteArray("&title=x\n"));

    // The rest of the form stays valid. The missing file is noticed before the service is
    // contacted, so no half-filled form is sent.
    upload.formParts[1].filePath = dir.filePath(u"missing.txt"_s);
    const qsizetype before = server.requests().size();
    EXPECT_EQ(test::code(send(transport, upload)), u"file.denied"_s);
    EXPECT_EQ(server.requests().size(), before);
}

// Two ways for a transfer to lose its owner. Releasing the session still completes it, with an
// error; destroying the transport drops its callbacks, since whoever they belong to may be gone
// too.
TEST_F(NetTransportTest, AReleasedSessionEndsItsTransfersAndADestroyedTransportCallsNobody)
{
    LocalHttpServer::Response stall;
    stall.stall = true;
    server.setResponse("/stall", stall);
    NetHttpRequest request = get(u"/stall"_s);
    request.sessionKey = u"account_1"_s;
    std::optional<NetHttpResponse> answered;
    transport.request(request, [&answered](NetHttpResponse r) { answered = r; }, {});
    // The release has to meet a running transfer, so the test waits until the server has seen the
    // request.
    while (server.requests().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    transport.releaseSession(u"account_1"_s);
    // No event loop runs here to carry out the deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QDeadlineTimer deadline(10000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answered);
    // The caller did not cancel, so the end is reported as a network failure and not as
    // "job.cancelled".
    EXPECT_EQ(answered->error.value("code"_L1).toString(), u"upstream.network"_s);

    // Declared outside the block, so a callback arriving after the transport is gone would still
    // find its counter and be noticed.
    int completions = 0;
    {
        NetHttpTransport doomed;
        doomed.request(get(u"/stall"_s), [&completions](NetHttpResponse) { ++completions; }, {});
        doomed.request(get(u"/stall"_s), [&completions](NetHttpResponse) { ++completions; }, {});
        // Lets both transfers get under way, so the destructor has open requests to deal with.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The turns after the block gave a late completion time to arrive; neither transfer may have
    // reported.
    EXPECT_EQ(completions, 0);
}
