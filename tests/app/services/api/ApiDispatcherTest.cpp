/*
 * Drives ApiDispatcher from request to reply: a call passes the dispatcher's ordered checks, goes
 * on to the job registry or through NetService to a scripted engine, and comes back as a status
 * plus a JSON envelope. The fixture shares one registry, one engine and a settable clock with the
 * dispatcher, so tests can plant jobs directly, script engine answers and let cursors expire
 * without waiting. Submitted queries reach the engine once the event loop runs, so a test pumps
 * events to see a task and leaves them unpumped to keep a job queued.
 */
#include "app/services/api/ApiDispatcher.h"
#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetService.h"

#include "services/net/ScriptedNetEngine.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::ScriptedNetEngine;

namespace {

// Malformed or non-object text becomes an empty object without an error, so a typo in a literal
// shows up as a request or expectation without members.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A success envelope has no error member; the chained lookups then fall through to an empty string
// instead of failing.
QString code(const ApiResponse& response)
{
    return response.envelope.value("error"_L1).toObject().value("code"_L1).toString();
}

// Neither this set nor uploadScopes holds api.read; the capabilities test depends on that to get
// its 403 for both.
const QSet<QString> browseScopes { u"net.read"_s, u"jobs.read"_s, u"jobs.control"_s, u"net.download"_s,
    u"files.write"_s, u"net.preview"_s, u"document.read"_s, u"document.replace"_s };
const QSet<QString> uploadScopes { u"net.upload"_s, u"net.accounts.manage"_s, u"net.accounts.use"_s, u"files.read"_s,
    u"jobs.read"_s, u"jobs.control"_s };

// Declaration order matters: members are built top down and destroyed in reverse, so registry and
// engine outlive the service built from them, and the service outlives the dispatcher that is
// given its address. gtest builds a new fixture for each test, so jobs, cursors and clock start
// afresh.
class ApiDispatcherTest : public ::testing::Test {
protected:
    JobRegistry registry;
    ScriptedNetEngine engine;
    NetService service { registry, engine };
    qint64 clockMs = 0;
    // The lambda reads clockMs when it is called, so assigning the field moves the dispatcher's
    // time forward or back.
    ApiDispatcher dispatcher { &service, u"2.0.1"_s, [this] { return clockMs; } };

    // The defaults are the desktop principal, the browsing scopes and no idempotency key; tests
    // then change single members of the returned copy.
    ApiCallContext context(const QSet<QString>& scopes = browseScopes, const QString& key = {}) const
    {
        return { u"desktop"_s, scopes, {}, key };
    }
    ApiResponse call(const QString& operation, const QJsonObject& request, const ApiCallContext& ctx)
    {
        return dispatcher.handle(ctx, operation, request);
    }
    // Shorthand for the default context; a test about scopes, request ids or principals has to
    // pass its own context to the other overload.
    ApiResponse call(const QString& operation, const QJsonObject& request = {})
    {
        return dispatcher.handle(context(), operation, request);
    }
};

} // namespace

TEST_F(ApiDispatcherTest, ChecksRunInOrderAndEachFailureIsAnEnvelope)
{
    // The item carries a providerId and nothing else. Only the last case gets past the request
    // checks to this answer, where the check of the reply turns it into a 500.
    engine.onCall = [](const QString&, const QString& operation, const QJsonObject&) {
        // A provider list that breaks its contract.
        return NetCallResult { QJsonArray { QJsonObject { { u"providerId"_s, u"taviro"_s } } }, {} };
    };
    // {"x":"…"} filled to an exact compact size.
    const auto sized = [](qsizetype bytes) { return QJsonObject { { u"x"_s, QString(bytes - 8, u'a') } }; };
    ApiCallContext noPrincipal = context();
    noPrincipal.principal.clear();
    ApiCallContext badKey = context();
    badKey.idempotencyKey = u"bad key"_s;
    // A row may break several rules, and the expected code shows which check must win. A malformed
    // key and a missing principal both beat the unknown operation, an oversized body beats its own
    // unknown member x, and jobs.resume without its key yields 400, not the 501 of a planned
    // operation. In sized, the fixed characters of {"x":""} take 8 bytes, so sized(1048576) holds
    // 1048568 letters.
    const struct {
        const char* name;
        ApiCallContext ctx;
        QString operation;
        QJsonObject request;
        int status;
        const char* code;
        const char* field;
    } cases[] = {
        { "malformed key", badKey, u"nope"_s, {}, 400, "request.invalid", "" },
        { "principal before catalogue", noPrincipal, u"nope"_s, {}, 401, "auth.invalid_token", "" },
        { "catalogue before scopes", context({}), u"net.queries.suggest"_s, {}, 501, "capability.unavailable", "" },
        { "scopes", context(uploadScopes), u"net.queries.create"_s, {}, 403, "permission.denied", "" },
        { "exactly the limit passes the size check", context(), u"net.providers.list"_s, sized(1048576), 400,
            "request.invalid", "$.x" },
        { "one byte more", context(), u"net.providers.list"_s, sized(1048577), 413, "request.too_large", "" },
        { "schema", context(), u"net.downloads.create"_s,
            object(R"({"providerId": "t", "chartIds": ["a b"], "destination": {"kind": "managed"}})"), 400,
            "request.invalid", "$.chartIds[0]" },
        { "required idempotency key", context(), u"net.downloads.create"_s,
            object(R"({"providerId": "t", "chartIds": ["1"], "destination": {"kind": "managed"}})"), 400,
            "request.invalid", "" },
        { "planned operation", context({ u"net.settings.read"_s }), u"net.settings.get"_s, {}, 501,
            "capability.unavailable", "" },
        { "planned operation with an invalid request", context({ u"net.settings.read"_s }), u"net.settings.get"_s,
            object(R"({"x": 1})"), 400, "request.invalid", "$.x" },
        { "planned operation without its required key", context({ u"jobs.control"_s }), u"jobs.resume"_s,
            object(R"({"jobId": "job_1", "expectedJobVersion": "1", "reason": "r"})"), 400, "request.invalid", "" },
        { "no identity function yet", context(), u"document.snapshot"_s, {}, 501, "capability.unavailable", "" },
        { "contract", context(), u"net.providers.list"_s, {}, 500, "internal.contract_violation", "" },
    };
    for (const auto& c : cases) {
        const ApiResponse response = dispatcher.handle(c.ctx, c.operation, c.request);
        EXPECT_EQ(response.status, c.status) << c.name;
        EXPECT_EQ(code(response), QString::fromLatin1(c.code)) << c.name;
        // An empty field in the table means the member is not compared, not that it must be
        // absent.
        if (*c.field) {
            EXPECT_EQ(response.envelope.value("error"_L1).toObject().value("field"_L1).toString(),
                QString::fromLatin1(c.field))
                << c.name;
        }
        // The four members are apiVersion, ok, requestId and error; a result may not stand beside
        // an error.
        EXPECT_EQ(response.envelope.size(), 4) << c.name;
        EXPECT_EQ(response.envelope.value("ok"_L1), QJsonValue(false)) << c.name;
        EXPECT_FALSE(response.envelope.contains("result"_L1)) << c.name;
    }
    // The refused net.downloads.create calls must not leave a job behind.
    EXPECT_TRUE(registry.listJobs(u"desktop"_s).isEmpty());
}

TEST_F(ApiDispatcherTest, RequestIdsAreEchoedOrMadeFresh)
{
    // The end anchor is the strict one; a dollar sign would let a trailing newline through.
    const QRegularExpression fresh(u"\\Areq_[0-9a-f]{32}\\z"_s);
    ApiCallContext ctx = context({ u"jobs.read"_s });
    ctx.requestId = u"my-request.1"_s;
    EXPECT_EQ(call(u"jobs.list"_s, {}, ctx).envelope.value("requestId"_L1).toString(), u"my-request.1"_s);
    // An absent id is normal and gets 200 with a fresh one. An id with a space or of 129
    // characters is refused with 400, and the reply carries a fresh id instead of repeating the
    // bad one.
    for (const QString& bad : { QString(), u"bad id"_s, QString(129, u'a') }) {
        ctx.requestId = bad;
        const ApiResponse response = call(u"jobs.list"_s, {}, ctx);
        EXPECT_TRUE(fresh.match(response.envelope.value("requestId"_L1).toString()).hasMatch()) << qPrintable(bad);
        EXPECT_EQ(response.status, bad.isEmpty() ? 200 : 400) << qPrintable(bad);
    }
}

TEST_F(ApiDispatcherTest, CapabilitiesNeedApiReadAndListWhatTheContextMayCall)
{
    for (const QSet<QString>& scopes : { browseScopes, uploadScopes }) {
        ApiCallContext ctx = context(scopes);
        // A fixed id makes the whole reply predictable. QJsonObject writes its keys in sorted
        // order, so the compact text can be compared byte for byte.
        ctx.requestId = u"req_0123456789abcdef0123456789abcdef"_s;
        const ApiResponse response = call(u"api.capabilities"_s, {}, ctx);
        EXPECT_EQ(response.status, 403);
        EXPECT_EQ(QJsonDocument(response.envelope).toJson(QJsonDocument::Compact),
            QByteArray(R"({"apiVersion":"1.0","error":{"code":"permission.denied","message":"permission.denied",)"
                       R"("retryable":false},"ok":false,"requestId":"req_0123456789abcdef0123456789abcdef"})"));
    }

    const ApiResponse response = call(u"api.capabilities"_s, {}, context({ u"api.read"_s }));
    ASSERT_EQ(response.status, 200);
    const QJsonObject result = response.envelope.value("result"_L1).toObject();
    EXPECT_EQ(result.value("hostInstanceId"_L1).toString(), dispatcher.hostInstanceId());
    EXPECT_TRUE(dispatcher.hostInstanceId().startsWith("host_"_L1));
    EXPECT_EQ(result.value("applicationVersion"_L1).toString(), u"2.0.1"_s);
    EXPECT_EQ(result.value("platform"_L1).toString(), QSysInfo::productType());
    EXPECT_FALSE(result.value("timeZone"_L1).toString().isEmpty());
    // Compared as parsed objects, so line breaks and key order in the literal do not matter.
    // 1048576 is the same limit that the size check applies.
    EXPECT_EQ(result.value("limits"_L1).toObject(), object(R"({"controlRequestBytes": 1048576, "batchItems": 500,
        "pageItems": 200, "jobRecordRetention": "process_lifetime"})"));
    const QJsonArray operations = result.value("operations"_L1).toArray();
    // With api.read as the only scope the list shrinks to api.capabilities and two pairing
    // operations. Those two are listed although they cannot be called, with the reason given.
    ASSERT_EQ(operations.size(), 3);
    EXPECT_EQ(operations[0].toObject(), object(R"({"id": "api.capabilities", "available": true, "reason": null,
        "scopes": {"allOf": ["api.read"], "anyOf": []}, "schemaVersion": "1.0.0",
        "adapters": {"internal": true, "http": false, "cli": false}})"));
    for (int i : { 1, 2 }) {
        const QJsonObject pairing = operations[i].toObject();
        EXPECT_TRUE(pairing.value("id"_L1).toString().startsWith("gateway.pairings."_L1));
        EXPECT_EQ(pairing.value("available"_L1), QJsonValue(false));
        EXPECT_EQ(pairing.value("reason"_L1).toString(), u"capability.unavailable"_s);
        EXPECT_EQ(pairing.value("adapters"_L1).toObject().value("internal"_L1), QJsonValue(false));
    }

    // Every internal operation is available once both functions are installed.
    service.setDocumentIdentityFunction([] { return QJsonObject(); });
    // Installing the function is what counts for availability; this stub starts nothing and
    // returns an empty cancel function.
    service.setPreviewOpener(
        [](net::NetTaskRequest, net::NetTaskResultCallback) { return net::NetTaskCancelFunction(); });
    // Collecting the allOf scopes of the whole catalogue gives a context that meets those
    // requirements for each operation, so none is left out for lack of one.
    QSet<QString> all;
    for (const QJsonValue& value : listApiOperations())
        for (const QJsonValue& scope : value.toObject().value("scopes"_L1).toObject().value("allOf"_L1).toArray())
            all.insert(scope.toString());
    // A true flag converts to 1, so the sum is the number of available operations. Making another
    // operation callable changes the expected total.
    int available = 0;
    for (const QJsonValue& value : call(u"api.capabilities"_s, {}, context(all))
                                       .envelope.value("result"_L1)
                                       .toObject()
                                       .value("operations"_L1)
                                       .toArray())
        available += value.toObject().value("available"_L1).toBool();
    EXPECT_EQ(available, 20);

    // The dispatcher checks its own results too: an empty application version turns a permitted
    // request into an internal error.
    const ApiDispatcher unversioned(&service, QString());
    EXPECT_EQ(
        code(const_cast<ApiDispatcher&>(unversioned).handle(context({ u"api.read"_s }), u"api.capabilities"_s, {})),
        u"internal.contract_violation"_s);
}

TEST_F(ApiDispatcherTest, OperationsAreRoutedAndAnsweredWithTheirStatus)
{
    const ApiResponse submitted = call(u"net.queries.create"_s, object(R"({"providerId": "taviro", "search": "x"})"));
    // 202 stands for accepted work: the result is a job handle, not the answer to the query.
    EXPECT_EQ(submitted.status, 202);
    const QJsonObject handle = submitted.envelope.value("result"_L1).toObject();
    EXPECT_EQ(handle.value("kind"_L1).toString(), u"net.query"_s);
    EXPECT_EQ(handle.value("state"_L1).toString(), u"queued"_s);
    // The query is handed to the engine from the event loop, so without this pump there would be
    // no task to count yet.
    QCoreApplication::processEvents();
    ASSERT_EQ(engine.tasks.size(), 1u);

    // The released flag is true only when the principal arrives at the engine as desktop, so the
    // reply shows that the caller's identity was forwarded.
    engine.onCall = [](const QString& principal, const QString& operation, const QJsonObject&) {
        return NetCallResult { QJsonObject { { u"released"_s, principal == "desktop"_L1 } }, {} };
    };
    const ApiResponse released = call(u"net.previews.release"_s, object(R"({"previewRef": "preview_1"})"));
    EXPECT_EQ(released.status, 200);
    EXPECT_EQ(released.envelope.value("result"_L1).toObject().value("released"_L1), QJsonValue(true));
    EXPECT_EQ(std::get<1>(engine.calls.last()), u"net.previews.release"_s);

    // An error passed through from below keeps all its members.
    engine.onCall = [](const QString&, const QString&, const QJsonObject&) {
        return NetCallResult { QJsonValue::Null,
            QJsonObject { { u"code"_s, u"query.expired"_s }, { u"message"_s, u"gone"_s }, { u"retryable"_s, false } } };
    };
    const ApiResponse expired = call(u"net.queries.results"_s, object(R"({"queryRef": "query_1"})"));
    EXPECT_EQ(expired.status, 410);
    EXPECT_EQ(expired.envelope.value("error"_L1).toObject().value("message"_L1).toString(), u"gone"_s);

    const QJsonObject identity = object(R"({"workspaceId": "w", "documentOpenGeneration": "1", "revision": "3",
        "dirty": true, "hasDocument": true, "origin": "net_preview"})");
    // With the identity function installed, the operation that answers 501 without it returns the
    // object exactly as given.
    service.setDocumentIdentityFunction([identity] { return identity; });
    EXPECT_EQ(call(u"document.snapshot"_s).envelope.value("result"_L1).toObject(), identity);

    // Codes without a mapping of their own fall back to 400, as upstream.network does. The match
    // is case-sensitive: Permission.denied gets 400 while permission.denied gets 403.
    const struct {
        const char* code;
        int status;
    } statuses[] = { { "request.invalid", 400 }, { "auth.invalid_token", 401 }, { "permission.denied", 403 },
        { "capability.unavailable", 501 }, { "request.too_large", 413 }, { "internal.contract_violation", 500 },
        { "job.cursor_expired", 410 }, { "query.expired", 410 }, { "idempotency.conflict", 409 },
        { "job.invalid_state", 409 }, { "upstream.network", 400 }, { "Permission.denied", 400 } };
    for (const auto& s : statuses)
        EXPECT_EQ(apiStatusForError(QString::fromLatin1(s.code)), s.status) << s.code;
}

TEST_F(ApiDispatcherTest, JobsAreReadAndCancelledByTheirOwnerOnly)
{
    // An empty list still carries nextCursor, as null, so a client can use the same end condition
    // for it as for a last page.
    EXPECT_EQ(call(u"jobs.list"_s).envelope.value("result"_L1).toObject(),
        object(R"({"items": [], "nextCursor": null})"));
    // No events are processed after this call, so the job stays queued without an engine task and
    // the later cancel can finish at once.
    const QString id = call(u"net.queries.create"_s, object(R"({"providerId": "taviro", "search": "x"})"))
                           .envelope.value("result"_L1)
                           .toObject()
                           .value("jobId"_L1)
                           .toString();
    const QJsonObject ref { { u"jobId"_s, id } };
    const ApiResponse got = call(u"jobs.get"_s, ref);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.envelope.value("result"_L1).toObject(), registry.job(id, u"desktop"_s));

    // The stranger keeps the full browsing scopes, so the refusals below come from ownership and
    // not from a missing scope.
    ApiCallContext stranger = context();
    stranger.principal = u"other"_s;
    for (const char* operation : { "jobs.get", "jobs.cancel", "jobs.events", "jobs.items" }) {
        EXPECT_EQ(code(call(QString::fromLatin1(operation), ref, stranger)), u"permission.denied"_s) << operation;
        // An id that does not exist gets the same code as somebody else's job, so a caller cannot
        // learn from the reply which ids are in use.
        EXPECT_EQ(
            code(call(QString::fromLatin1(operation), object(R"({"jobId": "job_missing"})"))), u"permission.denied"_s)
            << operation;
    }
    // A queued job without a task is cancelled at once; a finished one comes back unchanged.
    const ApiResponse cancelled = call(u"jobs.cancel"_s, ref);
    EXPECT_EQ(cancelled.envelope.value("result"_L1).toObject().value("state"_L1).toString(), u"cancelled"_s);
    // Cancelling is idempotent: the repeated call must return an identical object, so no member of
    // the job may move, its version included.
    const ApiResponse again = call(u"jobs.cancel"_s, ref);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.envelope.value("result"_L1).toObject(), cancelled.envelope.value("result"_L1).toObject());

    // Driven to its end straight through the registry, without the engine. A late cancel of such a
    // job answers 200 with the state still succeeded, not job.invalid_state.
    const JobToken done = registry.createJob(u"desktop"_s, u"net.probe"_s, {});
    registry.updateState(done, u"running"_s, u"x"_s, {});
    registry.complete(done, QJsonValue::Null, {});
    const QJsonObject succeeded = registry.job(done.jobId, u"desktop"_s);
    ASSERT_EQ(succeeded.value("state"_L1).toString(), u"succeeded"_s);
    const ApiResponse late = call(u"jobs.cancel"_s, QJsonObject { { u"jobId"_s, done.jobId } });
    EXPECT_EQ(late.status, 200);
    EXPECT_EQ(late.envelope.value("result"_L1).toObject(), succeeded);
}

TEST_F(ApiDispatcherTest, JobListsArePagedOverAFrozenSnapshot)
{
    QStringList ids;
    // Prepending keeps ids newest first, the order in which the list returns jobs. Even i makes a
    // net.probe and odd i a net.query, 125 of each, which the kind filter counts later.
    for (int i = 0; i < 250; ++i)
        ids.prepend(registry.createJob(u"desktop"_s, i % 2 ? u"net.query"_s : u"net.probe"_s, {}).jobId);
    // Belongs to another principal; if ownership were ignored, the list would hold 251 jobs
    // instead of 250.
    registry.createJob(u"other"_s, u"net.query"_s, {});

    const ApiCallContext reader = context({ u"jobs.read"_s });
    QStringList seen;
    QJsonValue cursor = u""_s;
    QList<int> sizes;
    QString frozenState;
    // A null nextCursor ends the chain. An error reply has no nextCursor, and a missing value is
    // undefined rather than null, so the status assertion has to leave the test before the loop
    // goes on.
    while (!cursor.isNull()) {
        const ApiResponse page = call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, cursor } }, reader);
        ASSERT_EQ(page.status, 200) << qPrintable(code(page));
        const QJsonObject result = page.envelope.value("result"_L1).toObject();
        sizes.append(result.value("items"_L1).toArray().size());
        for (const QJsonValue& job : result.value("items"_L1).toArray()) {
            seen.append(job.toObject().value("jobId"_L1).toString());
            // ids[150] is entry 50 of the second page, which is fetched after the cancel below.
            // The state recorded here must still be the one from when the list began.
            if (seen.last() == ids[150])
                frozenState = job.toObject().value("state"_L1).toString();
        }
        cursor = result.value("nextCursor"_L1);
        if (sizes.size() == 1)
            // A change after the first page does not reach the later pages.
            registry.requestCancel(ids[150], u"desktop"_s);
    }
    // A page holds 100 jobs when the request gives no limit, so 250 jobs split into 100, 100 and
    // 50.
    EXPECT_EQ(sizes, (QList<int> { 100, 100, 50 }));
    EXPECT_EQ(seen, ids);
    EXPECT_EQ(frozenState, u"queued"_s);

    // Presented twice: the same page, two different next cursors.
    const QString first
        = call(u"jobs.list"_s, {}, reader).envelope.value("result"_L1).toObject().value("nextCursor"_L1).toString();
    // Reading a page does not use up its cursor, so a client may repeat the request after a lost
    // reply.
    const ApiResponse a = call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, first } }, reader);
    const ApiResponse b = call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, first } }, reader);
    EXPECT_EQ(a.envelope.value("result"_L1).toObject().value("items"_L1),
        b.envelope.value("result"_L1).toObject().value("items"_L1));
    EXPECT_NE(a.envelope.value("result"_L1).toObject().value("nextCursor"_L1),
        b.envelope.value("result"_L1).toObject().value("nextCursor"_L1));
    // A new list takes a new snapshot, so the same job, again at entry 50 of page two, now shows
    // the cancel.
    EXPECT_EQ(a.envelope.value("result"_L1)
                  .toObject()
                  .value("items"_L1)
                  .toArray()[50]
                  .toObject()
                  .value("state"_L1)
                  .toString(),
        u"cancelled"_s);

    // A filter, another filter on the same cursor, another operation, another principal.
    const QJsonObject probes = call(u"jobs.list"_s, object(R"({"kind": "net.probe", "limit": 200})"), reader)
                                   .envelope.value("result"_L1)
                                   .toObject();
    // 125 jobs fit within the limit of 200, so no further cursor is issued.
    EXPECT_EQ(probes.value("items"_L1).toArray().size(), 125);
    EXPECT_TRUE(probes.value("nextCursor"_L1).isNull());
    // A cursor is tied to the operation and the filters it was issued for. Adding a state filter,
    // or using it with jobs.items, gives the same code as a cursor that has run out.
    EXPECT_EQ(code(call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, first }, { u"state"_s, u"queued"_s } }, reader)),
        u"job.cursor_expired"_s);
    EXPECT_EQ(code(call(u"jobs.items"_s, QJsonObject { { u"cursor"_s, first }, { u"jobId"_s, ids[0] } }, reader)),
        u"job.cursor_expired"_s);
    // Another principal presenting a live cursor gets 403, unlike an unknown cursor, which is
    // reported as expired.
    ApiCallContext stranger = reader;
    stranger.principal = u"other"_s;
    EXPECT_EQ(call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, first } }, stranger).status, 403);
    EXPECT_EQ(code(call(u"jobs.list"_s, object(R"({"cursor": "cursor_00000000000000000000000000000000"})"), reader)),
        u"job.cursor_expired"_s);

    // The whole chain expires 15 minutes after its first page.
    const qint64 chainStart = clockMs;
    clockMs += 60000;
    const QString later = a.envelope.value("result"_L1).toObject().value("nextCursor"_L1).toString();
    // 900000 ms is exactly 15 minutes, and the cursor is already refused at that instant: a chain
    // lives only while the elapsed time is below the limit.
    clockMs = chainStart + 900000;
    const ApiResponse expired = call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, later } }, reader);
    EXPECT_EQ(expired.status, 410);
    clockMs += 1;
    EXPECT_EQ(call(u"jobs.list"_s, QJsonObject { { u"cursor"_s, first } }, reader).status, 410);
}

TEST_F(ApiDispatcherTest, AFullCursorTableRefusesOnlyPagesThatNeedACursor)
{
    // Three jobs with a limit of 1 leave more pages, so each such call has to store a next cursor.
    // One hundred calls fill the table and the next one is refused. A limit of 3 fits the whole
    // list on one page, needs no cursor and still succeeds.
    for (int i = 0; i < 3; ++i)
        registry.createJob(u"desktop"_s, u"net.query"_s, {});
    const ApiCallContext reader = context({ u"jobs.read"_s });
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(call(u"jobs.list"_s, object(R"({"limit": 1})"), reader).status, 200) << i;
    EXPECT_EQ(code(call(u"jobs.list"_s, object(R"({"limit": 1})"), reader)), u"job.cursor_expired"_s);
    EXPECT_EQ(call(u"jobs.list"_s, object(R"({"limit": 3})"), reader).status, 200);
    // Expired cursors make room at the next call.
    clockMs += 900000;
    EXPECT_EQ(call(u"jobs.list"_s, object(R"({"limit": 1})"), reader).status, 200);
}

TEST_F(ApiDispatcherTest, ItemPagesAndEventPages)
{
    const QJsonArray inputs { QJsonObject { { u"chartRef"_s, u"1"_s } }, QJsonObject { { u"chartRef"_s, u"2"_s } },
        QJsonObject { { u"chartRef"_s, u"3"_s } } };
    // Each input becomes one item, so three inputs with a limit of 2 give pages of 2 and 1.
    const JobToken token = registry.createJob(u"desktop"_s, u"net.download"_s, inputs);
    const JobToken empty = registry.createJob(u"desktop"_s, u"net.query"_s, {});
    const ApiCallContext reader = context({ u"jobs.read"_s });

    const QJsonObject first
        = call(u"jobs.items"_s, QJsonObject { { u"jobId"_s, token.jobId }, { u"limit"_s, 2 } }, reader)
              .envelope.value("result"_L1)
              .toObject();
    EXPECT_EQ(first.value("items"_L1).toArray().size(), 2);
    EXPECT_EQ(first.value("jobId"_L1).toString(), token.jobId);
    const QJsonValue version = first.value("snapshotVersion"_L1);
    // Changes the job between its two pages; the second page must still report the version
    // captured with the first.
    registry.updateState(token, u"running"_s, u"x"_s, {});
    const QJsonObject second = call(u"jobs.items"_s,
        QJsonObject { { u"jobId"_s, token.jobId }, { u"limit"_s, 2 }, { u"cursor"_s, first.value("nextCursor"_L1) } },
        reader)
                                   .envelope.value("result"_L1)
                                   .toObject();
    EXPECT_EQ(second.value("items"_L1).toArray().size(), 1);
    EXPECT_TRUE(second.value("nextCursor"_L1).isNull());
    EXPECT_EQ(second.value("snapshotVersion"_L1), version);
    // A job without items answers with an empty page, not an error, and its snapshotVersion equals
    // the job's current version.
    EXPECT_EQ(call(u"jobs.items"_s, QJsonObject { { u"jobId"_s, empty.jobId } }, reader)
                  .envelope.value("result"_L1)
                  .toObject(),
        (QJsonObject { { u"items"_s, QJsonArray() }, { u"nextCursor"_s, QJsonValue::Null }, { u"jobId"_s, empty.jobId },
            { u"snapshotVersion"_s, registry.job(empty.jobId, u"desktop"_s).value("version"_L1) } }));

    // 1200 events: the job keeps its latest 1000.
    for (int i = 0; i < 1198; ++i)
        registry.updateItem(token, registry.itemIds(token)[0], u"running"_s, QString::number(i), {}, {}, {});
    // Creation and the move to running made 2 events, and 1198 item updates bring the sequence to
    // 1200. The sequence travels as a string; text that is not a number would convert to 0 and
    // fail the assertion.
    const quint64 latest = registry.job(token.jobId, u"desktop"_s).value("sequence"_L1).toString().toULongLong();
    ASSERT_EQ(latest, 1200u);
    // The after value is exclusive: the reply starts with the event that follows it.
    const auto events = [&](quint64 after) {
        return call(u"jobs.events"_s,
            QJsonObject { { u"jobId"_s, token.jobId }, { u"after"_s, QString::number(after) } }, reader);
    };
    // Being fully caught up is a normal state: there are no events, and nextAfter stays where it
    // was, so a client can poll with it again.
    const ApiResponse atLatest = events(latest);
    ASSERT_EQ(atLatest.status, 200);
    EXPECT_TRUE(atLatest.envelope.value("result"_L1).toObject().value("events"_L1).toArray().isEmpty());
    EXPECT_EQ(
        atLatest.envelope.value("result"_L1).toObject().value("nextAfter"_L1).toString(), QString::number(latest));
    // A position beyond the last event is a bad request, not an empty page.
    EXPECT_EQ(events(latest + 1).status, 400);
    EXPECT_EQ(code(events(latest + 1)), u"request.invalid"_s);
    // Events 201 to 1200 are kept. After 200 the next event needed is 201, which is still there;
    // after 199 it would be 200, which has been dropped, so the client is told about the gap
    // instead of skipping it unnoticed.
    EXPECT_EQ(events(200).status, 200);
    EXPECT_EQ(code(events(199)), u"job.cursor_expired"_s);
    // Zero is the exception to the gap rule: it asks for whatever is left and starts at the oldest
    // kept event, 1200 - 1000 + 1 = 201. Without a limit a page holds 100 events.
    const QJsonArray oldest = events(0).envelope.value("result"_L1).toObject().value("events"_L1).toArray();
    ASSERT_EQ(oldest.size(), 100);
    EXPECT_EQ(oldest[0].toObject().value("sequence"_L1).toString(), u"201"_s);
}
