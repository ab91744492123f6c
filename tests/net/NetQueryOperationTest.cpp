/*
 * Runs query, suggestion and probe tasks through a NetProvider, mostly against a chart service on
 * the local machine, and checks both what a task reports and which list requests reached that
 * service. A test first fills or scripts the service, then runs a task to its end with
 * Fixture::query() and reads the request log. The log grows through a whole test, so the expected
 * counts depend on the order of the steps before them. Timeouts come from a scripted transport
 * instead of real waiting. The snapshot tests register records directly in the provider and run no
 * task at all.
 */
#include "net/NetQueryOperation.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "net/chartlist/ChartListParser.h"

#include "NetTaskRunner.h"
#include "NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/QStringPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::net;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

const QString principal = u"host_a"_s;

// The provider is declared last, so it is destroyed first, while the service and the transport
// handed to it still exist. Its clock lambda captures this, so the provider reads the time from
// this very object and must not outlive it.
struct Fixture {
    LocalChartService service;
    NetHttpTransport transport;
    // Clock of the provider in milliseconds. It moves only when a test assigns it, so the age of a
    // cache entry can be set to the exact millisecond without waiting.
    qint64 now = 0;
    std::unique_ptr<NetProvider> provider;

    Fixture()
    {
        // EXPECT and not ASSERT, because a fatal gtest assertion returns from the function and
        // cannot be used in a constructor. The base URL is read only after the service has
        // started.
        EXPECT_TRUE(service.start());
        provider = std::make_unique<NetProvider>(transport, nullptr, service.baseUrl(), [this] { return now; });
    }
    // A providerId already in the payload is kept, which lets BadInput send its own spelling of
    // it; the usual one is filled in only when the key is missing.
    NetTaskRequest request(const QString& operation, QJsonObject payload) const
    {
        if (!payload.contains("providerId"_L1))
            payload.insert(u"providerId"_s, u"taviro"_s);
        return { principal, operation, payload, {} };
    }
    // Blocks until the task has finished, so callers can read the result, events and error code
    // straight away. If the wait fails the test is marked as failed, but the run is still returned
    // and the checks after it go on.
    TaskRun query(QJsonObject payload, const QString& operation = u"net.queries.create"_s)
    {
        TaskRun run(*provider, request(operation, std::move(payload)));
        EXPECT_TRUE(run.wait());
        return run;
    }
    // Ends in a slash, so a test can append a page name directly to build the expected referer.
    QString site() const { return service.server().url(u"/"_s).toString(); }
    // Returns a copy holding only requests to the list endpoint. A list taken earlier does not
    // grow when a later step sends more, so tests call this again after each step.
    QList<LocalHttpServer::Request> listRequests() const
    {
        QList<LocalHttpServer::Request> list;
        for (const auto& r : service.requests()) {
            if (r.path.startsWith("/api3/api/maichart/list"))
                list << r;
        }
        return list;
    }
};

LocalChartService::Chart chart(const QString& id, const QString& title, const QString& uploader = u"uploader"_s)
{
    LocalChartService::Chart c = LocalChartService::sampleChart(id, title);
    c.uploader = uploader;
    return c;
}

// Keeps the order of the page, so comparing the result with a literal list checks the sorting as
// well as the selection. A page without items gives an empty list.
QStringList pageIds(const QJsonObject& page)
{
    QStringList ids;
    for (const QJsonValue& item : page.value("items"_L1).toArray())
        ids << item.toObject().value("chartId"_L1).toString();
    return ids;
}

} // namespace

TEST(NetQueryOperation, AQuerySendsOneListRequestAndIsReadInPages)
{
    Fixture f;
    f.service.addChart(chart(u"1"_s, u"abc zeta"_s));
    f.service.addChart(chart(u"2"_s, u"ABC alpha"_s));
    f.service.addChart(chart(u"3"_s, u"other"_s));
    const TaskRun run = f.query({ { u"search"_s, u"abc"_s }, { u"sort"_s, u"title_asc"_s } });
    ASSERT_EQ(run.code(), QString());
    // Events report changes such as a retry. A query that succeeds at the first attempt therefore
    // has one result and no event.
    EXPECT_TRUE(run.state->events.isEmpty());
    EXPECT_EQ(run.state->results, 1);
    const QJsonObject handle = run.object();
    EXPECT_EQ(handle.value("matchedCount"_L1).toInt(), 2);
    EXPECT_EQ(handle.value("skippedRows"_L1).toInt(), 0);
    EXPECT_EQ(handle.value("completeness"_L1).toString(), u"unknown"_s);
    const QDateTime expiresAt = QDateTime::fromString(handle.value("expiresAt"_L1).toString(), Qt::ISODateWithMs);
    // The expiry shown to the caller comes from the wall clock, although the fixture's own clock
    // stands at 0. It lies 900 s, or 15 minutes, ahead, with 5 s allowed for a slow run.
    EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(expiresAt)), 900.0, 5.0);
    EXPECT_TRUE(handle.value("expiresAt"_L1).toString().endsWith(u'Z'));

    const QList<LocalHttpServer::Request> requests = f.listRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    // The sort parameter stays empty although title_asc was asked for: the order is applied to the
    // reply afterwards. The request is thus the same for every order, which lets one cached reply
    // serve them all.
    EXPECT_EQ(requests[0].path, "/api3/api/maichart/list?sort=&search=abc");
    EXPECT_EQ(requests[0].headers.value("user-agent"), "Vorlane/2 Net");
    EXPECT_EQ(requests[0].headers.value("accept"), "*/*");
    EXPECT_EQ(requests[0].headers.value("referer"), f.site().toUtf8());

    const QString queryRef = handle.value("queryRef"_L1).toString();
    const NetCallResult page = f.provider->call(principal, u"net.queries.results"_s, { { u"queryRef"_s, queryRef } });
    ASSERT_TRUE(page.ok());
    // Case plays no part in matching or ordering here: "ABC alpha" (2) comes before "abc zeta"
    // (1), and "other" does not match.
    EXPECT_EQ(pageIds(page.result.toObject()), (QStringList { u"2"_s, u"1"_s }));
    // isNull() is false for a missing key, so this demands an explicit JSON null on the page that
    // reaches the end.
    EXPECT_TRUE(page.result.toObject().value("nextCursor"_L1).isNull());
    const QJsonObject row = page.result.toObject().value("items"_L1).toArray().first().toObject();
    EXPECT_EQ(row.value("uploadedAtUtc"_L1).toString(), u"2024-05-01T10:02:00.000Z"_s);
    EXPECT_EQ(row.value("remoteVersion"_L1).toString().size(), 32);
}

// The name is searched as typed, then in lower case, then in upper case, until one string yields a
// matching record. Here only the upper-case spelling finds chart 7, so all three are sent. "Bob
// Rayner" merely begins with the wanted name and is not counted.
TEST(NetQueryOperation, AnUploaderQueryStopsAtTheFirstStringWithARecord)
{
    Fixture f;
    f.service.addChart(chart(u"7"_s, u"Song"_s, u"BOB RAY"_s));
    f.service.addChart(chart(u"8"_s, u"Song two"_s, u"Bob Rayner"_s));
    const TaskRun run = f.query({ { u"uploader"_s, u"Bob Ray"_s } });
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(run.object().value("matchedCount"_L1).toInt(), 1);
    const QList<LocalHttpServer::Request> requests = f.listRequests();
    ASSERT_EQ(requests.size(), 3);
    const QByteArray paths[]
        = { "search=uploader:Bob%20Ray", "search=uploader:bob%20ray", "search=uploader:BOB%20RAY" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].path, "/api3/api/maichart/list?sort=&" + paths[i]);
        // The referer keeps the name as the user typed it on all three requests, whatever spelling
        // is being searched.
        EXPECT_EQ(requests[i].headers.value("referer"), (f.site() + u"space?id=Bob%20Ray"_s).toUtf8());
    }
}

TEST(NetQueryOperation, RepeatsWithinFiveMinutesComeFromTheCache)
{
    Fixture f;
    f.service.addChart(chart(u"1"_s, u"abc one"_s));
    f.service.addChart(chart(u"2"_s, u"abc two"_s));
    ASSERT_EQ(f.query({ { u"search"_s, u"abc"_s } }).code(), QString());
    ASSERT_EQ(f.listRequests().size(), 1);

    // The entry was stored at 0 and lives for 300000 ms, so this is the last millisecond at which
    // it can still answer.
    f.now = 299999;
    // Another sort order must be served from the same entry: the request count stays at 1 while
    // the page below comes out as "abc two" before "abc one".
    const TaskRun again = f.query({ { u"search"_s, u"abc"_s }, { u"sort"_s, u"title_desc"_s } });
    ASSERT_EQ(again.code(), QString());
    EXPECT_EQ(f.listRequests().size(), 1);
    const NetCallResult page = f.provider->call(
        principal, u"net.queries.results"_s, { { u"queryRef"_s, again.object().value("queryRef"_L1) } });
    EXPECT_EQ(pageIds(page.result.toObject()), (QStringList { u"2"_s, u"1"_s }));

    // forceRefresh goes to the service although the cached entry is still valid, which makes this
    // the second request.
    EXPECT_EQ(f.query({ { u"search"_s, u"abc"_s }, { u"forceRefresh"_s, true } }).code(), QString());
    EXPECT_EQ(f.listRequests().size(), 2);
    // Suggestions read the cache but never store.
    EXPECT_EQ(f.query({ { u"search"_s, u"abc"_s } }, u"net.queries.suggest"_s).code(), QString());
    EXPECT_EQ(f.listRequests().size(), 2);
    // Exactly 300000 ms after the forced refresh. The limit itself already counts as expired, so
    // the next query sends the third request.
    f.now = 299999 + 300000;
    EXPECT_EQ(f.query({ { u"search"_s, u"abc"_s } }).code(), QString());
    EXPECT_EQ(f.listRequests().size(), 3);
}

// The two delays, 10 ms and 1200 ms, lie well to either side of the 1000 ms used in the checks, so
// small timing differences on a busy machine do not change the class.
TEST(NetQueryOperation, ProbesClassifyTheAnswerTime)
{
    Fixture f;
    LocalHttpServer::Response quick = reply(200, "[]");
    quick.delayMs = 10;
    // The script matches on a part of the path and answers one request only; later requests are
    // served normally again unless another script is set.
    f.service.scriptPathOnce("/maichart/list", quick);
    const TaskRun normal = f.query({}, u"net.probes.create"_s);
    ASSERT_EQ(normal.code(), QString());
    EXPECT_EQ(normal.object().value("classification"_L1).toString(), u"normal"_s);
    EXPECT_EQ(normal.object().value("upstreamStatus"_L1).toInt(), 200);
    EXPECT_LT(normal.object().value("elapsedMs"_L1).toInt(), 1000);
    ASSERT_EQ(f.listRequests().size(), 1);
    // Unlike a query, a probe sends a page number and a fixed search text of its own; the empty
    // payload contributes nothing to the address.
    EXPECT_EQ(f.listRequests()[0].path, "/api3/api/maichart/list?sort=&page=0&search=__vorlane_connection_probe__");
    EXPECT_EQ(f.listRequests()[0].headers.value("referer"), f.site().toUtf8());

    LocalHttpServer::Response slow = reply(200, "[]");
    slow.delayMs = 1200;
    f.service.scriptPathOnce("/maichart/list", slow);
    const TaskRun late = f.query({}, u"net.probes.create"_s);
    ASSERT_EQ(late.code(), QString());
    EXPECT_EQ(late.object().value("classification"_L1).toString(), u"slow"_s);
    EXPECT_GE(late.object().value("elapsedMs"_L1).toInt(), 1000);

    // Status 200 and valid JSON are not enough for a probe: the reply must be a list, and an
    // object is reported as an invalid payload.
    f.service.scriptPathOnce("/maichart/list", reply(200, R"({"error": "x"})"));
    EXPECT_EQ(f.query({}, u"net.probes.create"_s).code(), u"upstream.invalid_payload"_s);

    // A rate-limited probe is not resumable; a rate-limited query is.
    f.service.scriptPath("/maichart/list", reply(429, "slow down", "text/plain"));
    // This script stays in force for every request after it, so the probe here and the query below
    // get the same 429. The difference in paused comes from the kind of operation alone.
    const TaskRun limitedProbe = f.query({}, u"net.probes.create"_s);
    EXPECT_EQ(limitedProbe.code(), u"upstream.rate_limited"_s);
    EXPECT_FALSE(limitedProbe.state->result->paused);
    const TaskRun limitedQuery = f.query({ { u"search"_s, u"abc"_s } });
    EXPECT_EQ(limitedQuery.code(), u"upstream.rate_limited"_s);
    // paused marks a task that may be resumed. The error still carries the upstream status, so the
    // caller can tell why it stopped.
    EXPECT_TRUE(limitedQuery.state->result->paused);
    EXPECT_EQ(limitedQuery.state->result->error.value("upstreamStatus"_L1).toInt(), 429);
}

// The stages share one request log: the retried query brings it to 2, the cancelled one to 3, the
// early cancel adds nothing and the suggestion makes it 4. Moving a stage shifts every later
// count.
TEST(NetQueryOperation, NetworkFailuresAreRetriedOnceAfterASecond)
{
    Fixture f;
    f.service.addChart(chart(u"1"_s, u"abc"_s));
    // A body cut short of its length is a network failure (a close before any
    // answer would make Qt send the GET once more by itself).
    LocalHttpServer::Response broken = reply(200, "[]");
    // 100 bytes are announced but the connection closes after one, so the client has seen the
    // headers and then loses the body.
    broken.declaredLength = 100;
    broken.closeAfterBytes = 1;
    const auto breakNext = [&f, &broken] { f.service.scriptPathOnce("/maichart/list", broken); };
    breakNext();
    const TaskRun run = f.query({ { u"search"_s, u"abc"_s } });
    ASSERT_EQ(run.code(), QString());
    // A retry is announced as a pair: retry_wait when the pause begins, then running when the
    // request is sent again.
    ASSERT_EQ(run.state->events.size(), 2);
    EXPECT_EQ(run.state->events[0].state, u"retry_wait"_s);
    EXPECT_EQ(run.state->events[0].phase, u"query_retry"_s);
    EXPECT_EQ(run.state->events[0].itemIndex, -1);
    EXPECT_EQ(run.state->events[1].state, u"running"_s);
    EXPECT_EQ(run.state->events[1].phase, u"query"_s);
    QList<LocalHttpServer::Request> requests = f.listRequests();
    ASSERT_EQ(requests.size(), 2);
    // The pause is one second; 950 leaves 50 ms for inexact timers and arrival times.
    EXPECT_GE(requests[1].arrivedAtMs - requests[0].arrivedAtMs, 950);

    // A cancel during the wait ends the task once, and the retry sends nothing.
    breakNext();
    // A new search text is needed, because the reply for "abc" is in the cache by now and would be
    // used without any request to break.
    TaskRun cancelled(*f.provider, f.request(u"net.queries.create"_s, { { u"search"_s, u"xyz"_s } }));
    const QDeadlineTimer deadline(5000);
    // Runs the event loop until the first event arrives. That event is the retry_wait, so the
    // cancel below falls inside the one-second pause. The deadline keeps a missing event from
    // hanging the test.
    while (cancelled.state->events.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(cancelled.state->events.size(), 1);
    cancelled.cancel();
    EXPECT_EQ(cancelled.code(), u"job.cancelled"_s);
    // 1300 ms is longer than the pause, so a retry still pending would have fired by now. The
    // second cancel then checks that a finished task does not report a second result.
    spin(1300);
    cancelled.cancel();
    EXPECT_EQ(cancelled.state->results, 1);
    EXPECT_EQ(f.listRequests().size(), 3);
    EXPECT_EQ(cancelled.state->events.size(), 1);

    // A cancel before the start sends nothing.
    TaskRun early(*f.provider, f.request(u"net.queries.create"_s, { { u"search"_s, u"new"_s } }));
    early.cancel();
    EXPECT_EQ(early.code(), u"job.cancelled"_s);
    spin(50);
    EXPECT_EQ(early.state->results, 1);
    EXPECT_EQ(f.listRequests().size(), 3);

    // A suggestion is never retried.
    breakNext();
    EXPECT_EQ(f.query({ { u"search"_s, u"zzz"_s } }, u"net.queries.suggest"_s).code(), u"upstream.network"_s);
    // Waits past the one second after which a retry would come. The fourth request is the
    // suggestion's only one.
    spin(1200);
    EXPECT_EQ(f.listRequests().size(), 4);
}

// The one retry belongs to a search string: a string that succeeded gives the
// next one its own retry.
TEST(NetQueryOperation, EverySearchStringHasItsOwnRetry)
{
    Fixture f;
    // Only the third string of the uploader's spellings finds the chart.
    f.service.addChart(chart(u"7"_s, u"Song"_s, u"BOB RAY"_s));
    LocalHttpServer::Response broken = reply(200, "[]");
    broken.declaredLength = 100;
    broken.closeAfterBytes = 1;
    // These scripts name the whole query string, so they break the first and the third spelling
    // once each and leave the lower-case request between them alone.
    f.service.scriptPathOnce("/maichart/list?sort=&search=uploader:Bob%20Ray", broken);
    f.service.scriptPathOnce("/maichart/list?sort=&search=uploader:BOB%20RAY", broken);
    const TaskRun run = f.query({ { u"uploader"_s, u"Bob Ray"_s } });
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(run.object().value("matchedCount"_L1).toInt(), 1);
    QList<QByteArray> searches;
    // Keeps only the text after "search=", which is seven characters long.
    for (const LocalHttpServer::Request& r : f.listRequests())
        searches << r.path.mid(r.path.indexOf("search=") + 7);
    // Five requests for three strings: the typed and the upper-case spelling twice each, the
    // lower-case one once, as it succeeds with no match.
    EXPECT_EQ(searches,
        (QList<QByteArray> { "uploader:Bob%20Ray", "uploader:Bob%20Ray", "uploader:bob%20ray", "uploader:BOB%20RAY",
            "uploader:BOB%20RAY" }));
    QStringList events;
    for (const NetTaskEvent& e : run.state->events)
        events << e.state + u'/' + e.phase;
    // One pair of events for each broken string. With a single retry for the whole task, the
    // second break would have ended it with a network error.
    EXPECT_EQ(events,
        (QStringList {
            u"retry_wait/query_retry"_s, u"running/query"_s, u"retry_wait/query_retry"_s, u"running/query"_s }));
}

// Deadlines of 8 and 60 s, scripted: only a probe tries a timed-out request
// again, over a fresh connection; a query's timeout is final, a suggestion is
// never retried and may be resumed after a rate limit like a query.
TEST(NetQueryOperation, OnlyAProbeRetriesATimeout)
{
    // The Fixture is not used because its transport is the real one. The scripted transport
    // delivers a timeout as a ready reply, so no test run has to sit through 8 or 60 s.
    LocalChartService service;
    ASSERT_TRUE(service.start());
    service.addChart(chart(u"1"_s, u"abc"_s));
    ScriptedTransport transport;
    NetProvider provider(transport, nullptr, service.baseUrl());
    // Does the work of Fixture::query() for this provider: it adds the providerId, runs the task
    // to its end and returns it finished.
    const auto run = [&provider](const QString& operation, QJsonObject payload) {
        payload.insert(u"providerId"_s, u"taviro"_s);
        TaskRun task(provider, { principal, operation, payload, {} });
        EXPECT_TRUE(task.wait());
        return task;
    };
    const QString list = u"/maichart/list"_s;

    transport.answerOnce(list, failedReply(u"upstream.timeout"_s, true));
    const TaskRun probe = run(u"net.probes.create"_s, {});
    EXPECT_EQ(probe.code(), QString());
    EXPECT_EQ(probe.object().value("upstreamStatus"_L1).toInt(), 200);
    // requestsTo() returns everything sent so far, so the indexes run on through the test: 0 and 1
    // are the probe, 2 the query, 3 the first suggestion, and a second suggestion makes five.
    QList<NetHttpRequest> sent = transport.requestsTo(list);
    ASSERT_EQ(sent.size(), 2);
    // The first attempt may reuse an open connection. Only the retry demands a new one, so that a
    // dead connection cannot make it time out as well.
    EXPECT_FALSE(sent[0].freshConnection);
    EXPECT_TRUE(sent[1].freshConnection);
    EXPECT_EQ(sent[0].timeoutMs, 8000);
    EXPECT_EQ(sent[1].timeoutMs, 8000);
    ASSERT_EQ(probe.state->events.size(), 2);
    EXPECT_EQ(probe.state->events[0].phase, u"query_retry"_s);
    EXPECT_EQ(probe.state->events[1].phase, u"query"_s);

    transport.answerOnce(list, failedReply(u"upstream.timeout"_s, true));
    const TaskRun query = run(u"net.queries.create"_s, { { u"search"_s, u"abc"_s } });
    EXPECT_EQ(query.code(), u"upstream.timeout"_s);
    // A timeout is final for a query: it is neither retried nor resumable, unlike the rate limit
    // further down.
    EXPECT_FALSE(query.state->result->paused);
    EXPECT_TRUE(query.state->events.isEmpty());
    sent = transport.requestsTo(list);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[2].timeoutMs, 60000);
    EXPECT_FALSE(sent[2].freshConnection);

    transport.answerOnce(list, failedReply(u"upstream.timeout"_s, true));
    EXPECT_EQ(run(u"net.queries.suggest"_s, { { u"search"_s, u"abc"_s } }).code(), u"upstream.timeout"_s);
    sent = transport.requestsTo(list);
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[3].timeoutMs, 8000);

    transport.answerOnce(list, failedReply(u"upstream.rate_limited"_s, true, 429));
    const TaskRun limited = run(u"net.queries.suggest"_s, { { u"search"_s, u"abd"_s } });
    EXPECT_EQ(limited.code(), u"upstream.rate_limited"_s);
    // Being resumable and being retried are separate: this suggestion is paused after a single
    // request, with no second attempt.
    EXPECT_TRUE(limited.state->result->paused);
    EXPECT_EQ(limited.state->result->error.value("upstreamStatus"_L1).toInt(), 429);
    EXPECT_EQ(transport.requestsTo(list).size(), 5);
}

// The refused payloads and the bare prefixes must come first, since both parts check that the
// request log is still empty. The parts after them do send requests.
TEST(NetQueryOperation, BadInput)
{
    Fixture f;
    // Sort keys and provider ids are compared with their case, and a wrong provider id has its own
    // code. A date needs a real month, so 13 fails, and a start date alone is no search.
    const struct {
        const char* name;
        QJsonObject payload;
        const char* code;
    } refused[] = {
        { "invalid zone", { { u"search"_s, u"a"_s }, { u"timeZone"_s, u"Mars/Olympus"_s } }, "request.invalid" },
        { "POSIX-looking zone", { { u"search"_s, u"a"_s }, { u"timeZone"_s, u"abc"_s } }, "request.invalid" },
        { "sort key in other case", { { u"search"_s, u"a"_s }, { u"sort"_s, u"Title_asc"_s } }, "request.invalid" },
        { "provider with a capital", { { u"search"_s, u"a"_s }, { u"providerId"_s, u"Taviro"_s } },
            "capability.unavailable" },
        { "date that does not parse", { { u"search"_s, u"a"_s }, { u"startDate"_s, u"2024-13-01"_s } },
            "request.invalid" },
        { "nothing to search", { { u"startDate"_s, u"2024-01-01"_s } }, "request.invalid" },
    };
    for (const auto& c : refused)
        EXPECT_EQ(f.query(c.payload).code(), QString::fromLatin1(c.code)) << c.name;
    EXPECT_TRUE(f.listRequests().isEmpty());

    // Bare prefixes and blanks give no suggestion and send nothing.
    for (const QString& text : { u"UPLOADER:"_s, u"Tag:"_s, u"id:"_s, u"HASH:"_s }) {
        // The prefixes are recognised in upper and mixed case. A prefix with nothing behind it is
        // no error: the task succeeds with an empty JSON array.
        const TaskRun run = f.query({ { u"search"_s, text } }, u"net.queries.suggest"_s);
        EXPECT_EQ(run.code(), QString()) << qPrintable(text);
        EXPECT_EQ(run.state->result->result, QJsonValue(QJsonArray())) << qPrintable(text);
    }
    EXPECT_TRUE(f.listRequests().isEmpty());

    // The brackets are balanced, so the depth of 100000 levels is the only reason to refuse this
    // body.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    // The last body is 16 * 1024 * 1024 + 1 bytes of blanks. It is not JSON either, so the size
    // code shows that the size check decides before the content does.
    const struct {
        const char* name;
        QByteArray body;
        const char* code;
    } bodies[] = {
        { "error object", R"({"error": "x"})", "upstream.invalid_payload" },
        { "truncated", R"([{"id": "a", "timestamp": "2024-05-01T00:00:00Z"},)", "upstream.invalid_payload" },
        { "deeply nested", deep, "upstream.invalid_payload" },
        { "one byte too large", QByteArray(16777217, ' '), "upstream.payload_too_large" },
    };
    for (const auto& c : bodies) {
        // Each case uses its own name as the search text below, so none can be answered from a
        // reply cached for another.
        f.service.scriptPathOnce("/maichart/list", reply(200, c.body));
        EXPECT_EQ(f.query({ { u"search"_s, QString::fromLatin1(c.name) } }).code(), QString::fromLatin1(c.code))
            << c.name;
    }

    // Hostile rows are dropped and counted; the others stay readable.
    const QByteArray rows = R"([{"id": "a/b", "timestamp": "2024-05-01T00:00:00Z"},
        {"id": 42, "timestamp": "2024-05-01T00:00:00Z"},
        {"id": ")"
        + QByteArray(129, 'x') + R"(", "timestamp": "2024-05-01T00:00:00Z"},
        {"id": "fine", "title": "t", "timestamp": "2024-05-01T00:00:00Z"}])";
    f.service.scriptPathOnce("/maichart/list", reply(200, rows));
    const TaskRun hostile = f.query({ { u"search"_s, u"hostile"_s } });
    ASSERT_EQ(hostile.code(), QString());
    // The three dropped rows have a slash in the id, a number as id, and an id of 129 characters.
    // One bad row does not spoil the reply: "fine" is still matched.
    EXPECT_EQ(hostile.object().value("skippedRows"_L1).toInt(), 3);
    EXPECT_EQ(hostile.object().value("matchedCount"_L1).toInt(), 1);
}

// Large replies are parsed, filtered and sorted away from the GUI thread, with the same outcome.
TEST(NetQueryOperation, LargeRepliesGiveTheSameResult)
{
    Fixture f;
    QJsonArray rows;
    for (int i = 0; i < 12000; ++i) {
        // The level is i % 15 as text, so the highest is "14", held by 800 of the 12000 rows.
        // Sorting by level has to compare numbers, since as text "9" would rank above "14".
        rows.append(QJsonObject { { u"id"_s, u"c%1"_s.arg(i) }, { u"title"_s, u"Song %1"_s.arg(i % 977) },
            { u"levels"_s, QJsonArray { QString::number(i % 15) } }, { u"uploader"_s, u"Ann"_s },
            { u"timestamp"_s, u"2024-05-01T00:00:00Z"_s } });
    }
    // A bare number is no chart row. It is skipped and counted, also on the path for large
    // replies.
    rows.append(42);
    const QByteArray body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    // Guards the point of the test: a body at or below this size would not take the path for large
    // replies, and the checks below would pass without touching it.
    ASSERT_GT(body.size(), NetQueryOperation::kPoolBodyBytes);
    f.service.scriptPath("/maichart/list", reply(200, body));
    const TaskRun run = f.query({ { u"search"_s, u"song"_s }, { u"sort"_s, u"level_desc"_s } });
    ASSERT_EQ(run.code(), QString());
    EXPECT_EQ(run.object().value("matchedCount"_L1).toInt(), 12000);
    EXPECT_EQ(run.object().value("skippedRows"_L1).toInt(), 1);
    const NetCallResult page = f.provider->call(principal, u"net.queries.results"_s,
        { { u"queryRef"_s, run.object().value("queryRef"_L1) }, { u"limit"_s, 3 } });
    const QJsonArray items = page.result.toObject().value("items"_L1).toArray();
    // With level_desc and 800 rows at level 14, the first three must all show 14.
    ASSERT_EQ(items.size(), 3);
    for (const QJsonValue& item : items)
        EXPECT_EQ(item.toObject().value("levels"_L1).toArray().first().toString(), u"14"_s);

    // Cancelled while the pool works: one "job.cancelled", nothing after it.
    TaskRun cancelled(*f.provider, f.request(u"net.queries.create"_s, { { u"search"_s, u"again"_s } }));
    const QDeadlineTimer deadline(10000);
    // The second list request shows that the new query is under way; the short spin afterwards
    // gives the large body time to arrive before the cancel.
    while (f.listRequests().size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    spin(20);
    cancelled.cancel();
    EXPECT_EQ(cancelled.code(), u"job.cancelled"_s);
    // Long enough for work still running in the pool to finish. If its outcome were delivered
    // after the cancel, results would become 2.
    spin(500);
    EXPECT_EQ(cancelled.state->results, 1);
}

TEST(QuerySnapshots, PagesCursorsExpiryAndOwners)
{
    NetHttpTransport transport;
    // Starts at 1000 and not at 0, so the expiry checks below show that the lifetime runs from the
    // registration and not from the start of the clock.
    qint64 now = 1000;
    // Nothing has to listen at this address: the pages are read from the registered snapshot
    // without a request.
    NetProvider provider(transport, nullptr, QUrl(u"http://127.0.0.1:1/api3/api"_s), [&now] { return now; });
    NetChartList records;
    for (int i = 0; i < 250; ++i) {
        NetChartListItem item;
        item.id = u"c%1"_s.arg(i);
        item.timestamp = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
        records << item;
    }
    const QJsonObject handle = provider.registerQueryResults(principal, records, 4);
    EXPECT_EQ(handle.value("matchedCount"_L1).toInt(), 250);
    EXPECT_EQ(handle.value("skippedRows"_L1).toInt(), 4);
    const QString ref = handle.value("queryRef"_L1).toString();
    EXPECT_TRUE(ref.startsWith("query_"_L1));
    EXPECT_EQ(ref.size(), 6 + 32);

    const auto page = [&](const QString& who, const QJsonObject& payload) {
        return provider.call(who, u"net.queries.results"_s, payload);
    };
    QList<qsizetype> sizes;
    QString cursor;
    QString firstCursor;
    // The first page is asked for without a cursor. On the last page nextCursor is null, which
    // toString() turns into an empty string, and that ends the loop.
    do {
        QJsonObject payload { { u"queryRef"_s, ref } };
        if (!cursor.isEmpty())
            payload.insert(u"cursor"_s, cursor);
        const NetCallResult result = page(principal, payload);
        ASSERT_TRUE(result.ok());
        const QJsonObject p = result.result.toObject();
        sizes << p.value("items"_L1).toArray().size();
        EXPECT_EQ(p.value("matchedCount"_L1).toInt(), 250);
        cursor = p.value("nextCursor"_L1).toString();
        if (firstCursor.isEmpty())
            firstCursor = cursor;
    } while (!cursor.isEmpty());
    // Without a limit a page holds 100 records, so 250 records give 100, 100 and 50.
    EXPECT_EQ(sizes, (QList<qsizetype> { 100, 100, 50 }));
    // A cursor is not consumed by use.
    const NetCallResult reread = page(principal, { { u"queryRef"_s, ref }, { u"cursor"_s, firstCursor } });
    // The first cursor stands behind c0 to c99, so its page begins with c100 each time it is used.
    EXPECT_EQ(pageIds(reread.result.toObject()).first(), u"c100"_s);
    EXPECT_NE(reread.result.toObject().value("nextCursor"_L1).toString(), QString());

    const auto code = [](const NetCallResult& r) { return r.error.value("code"_L1).toString(); };
    // A limit may run from 1 to 200. Values just outside are refused and not clamped to the
    // nearest valid one.
    EXPECT_EQ(code(page(principal, { { u"queryRef"_s, ref }, { u"limit"_s, 0 } })), u"request.invalid"_s);
    EXPECT_EQ(code(page(principal, { { u"queryRef"_s, ref }, { u"limit"_s, 201 } })), u"request.invalid"_s);
    EXPECT_EQ(pageIds(page(principal, { { u"queryRef"_s, ref }, { u"limit"_s, 200 } }).result.toObject()).size(), 200);
    EXPECT_EQ(code(page(u"host_b"_s, { { u"queryRef"_s, ref } })), u"permission.denied"_s);
    const QString other = provider.registerQueryResults(principal, {}, 0).value("queryRef"_L1).toString();
    const NetCallResult empty = page(principal, { { u"queryRef"_s, other } });
    EXPECT_TRUE(empty.result.toObject().value("items"_L1).toArray().isEmpty());
    EXPECT_TRUE(empty.result.toObject().value("nextCursor"_L1).isNull());
    // A cursor belongs to the query that made it. Used with another queryRef it gives the same
    // code as a cursor that never existed.
    EXPECT_EQ(code(page(principal, { { u"queryRef"_s, other }, { u"cursor"_s, firstCursor } })), u"query.expired"_s);
    EXPECT_EQ(code(page(principal, { { u"queryRef"_s, ref }, { u"cursor"_s, u"cursor_nope"_s } })), u"query.expired"_s);

    // Expiry exactly at the limit; the other principal then learns only that it expired.
    now = 1000 + NetProvider::kSnapshotLifetimeMs - 1;
    EXPECT_TRUE(page(principal, { { u"queryRef"_s, ref } }).ok());
    now = 1000 + NetProvider::kSnapshotLifetimeMs;
    EXPECT_EQ(code(page(principal, { { u"queryRef"_s, ref } })), u"query.expired"_s);
    EXPECT_EQ(code(page(u"host_b"_s, { { u"queryRef"_s, ref } })), u"query.expired"_s);

    // Registration purges the expired snapshot and its cursors, then evicts one at 100.
    EXPECT_GT(provider.queryCursorCount(), 0);
    for (int i = 0; i < 100; ++i)
        provider.registerQueryResults(principal, records.mid(0, 1), 0);
    EXPECT_EQ(provider.querySnapshotCount(), 100);
    EXPECT_EQ(provider.queryCursorCount(), 0);
    // The 101st live snapshot pushes one out, so the count stays at 100 and the registration
    // itself is not refused.
    provider.registerQueryResults(principal, records.mid(0, 1), 0);
    EXPECT_EQ(provider.querySnapshotCount(), 100);
}

// Every page that does not reach the end makes a cursor; past 10000 such a
// page is refused, while a page that reaches the end needs none.
TEST(QuerySnapshots, TheCursorTableIsBounded)
{
    NetHttpTransport transport;
    NetProvider provider(transport, nullptr, QUrl(u"http://127.0.0.1:1/api3/api"_s));
    // Two records are the least that leave something over after a page of one, which is what makes
    // the provider create a cursor.
    NetChartList records(2);
    for (qsizetype i = 0; i < records.size(); ++i) {
        records[i].id = u"c%1"_s.arg(i);
        records[i].timestamp = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    }
    const QString ref = provider.registerQueryResults(principal, records, 0).value("queryRef"_L1).toString();
    const QJsonObject firstPage { { u"queryRef"_s, ref }, { u"limit"_s, 1 } };
    // Asking for the same first page again does not reuse the earlier cursor. Each call adds one,
    // so this loop fills the table exactly.
    for (qsizetype i = 0; i < NetProvider::kMaxCursors; ++i)
        ASSERT_TRUE(provider.call(principal, u"net.queries.results"_s, firstPage).ok()) << i;
    EXPECT_EQ(provider.queryCursorCount(), NetProvider::kMaxCursors);
    // The code is query.expired although the snapshot is still alive, as the successful read after
    // it shows.
    EXPECT_EQ(provider.call(principal, u"net.queries.results"_s, firstPage).error.value("code"_L1).toString(),
        u"query.expired"_s);
    // With no limit the page holds up to 100 records, so both fit, no cursor is needed and the
    // full table does not matter.
    const NetCallResult whole = provider.call(principal, u"net.queries.results"_s, { { u"queryRef"_s, ref } });
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.result.toObject().value("items"_L1).toArray().size(), 2);
    EXPECT_TRUE(whole.result.toObject().value("nextCursor"_L1).isNull());
}
