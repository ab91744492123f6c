/*
 * Drives a NetService against a scripted engine and checks what the JobRegistry shows at each
 * stage of a job's life. A submission hands back a queued job at once; the engine receives the
 * task only when the event loop turns, and from then on the test itself delivers the events and
 * the result. So a typical test submits, calls nextTurns(), picks the task out of engine.tasks,
 * feeds it through ScriptedNetEngine::event and finish, and reads the job back as "desktop".
 * Requests answered without a job, parked downloads, teardown and stored credentials are covered
 * as well.
 */
#include "app/services/net/NetService.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetCredentials.h"

#include "ScriptedNetEngine.h"
#include "support/PrivateKeyring.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::ScriptedNetEngine;

namespace {

// Malformed text or JSON that is not an object gives an empty object instead of a failure, so a
// typo in a literal shows up only later, as a refused request or a comparison that does not match.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Runs what is queued for the next turns of the event loop.
void nextTurns()
{
    // Handling one event may post another, so a single pass might not get as far as the engine.
    // processEvents() returns once nothing is pending, so the extra passes cost no waiting.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Leaves out "sort" on purpose for the tests: the first one checks that the engine receives the
// default, "uploaded_desc".
const QJsonObject queryRequest = object(R"({"providerId": "taviro", "search": "song"})");
// Two charts make two job items, so item events for this request use index 0 for "11" and index 1
// for "12".
const QJsonObject downloadRequest
    = object(R"({"providerId": "taviro", "chartIds": ["11", "12"], "destination": {"kind": "managed"}})");

// Has every field the query result contract asks for. A handle with "queryRef" alone fails its
// job, as AResultThatBreaksTheContractFailsTheJob shows.
QJsonObject queryHandle()
{
    return object(R"({"queryRef": "query_1", "matchedCount": 0, "skippedRows": 0, "completeness": "unknown",
        "expiresAt": "2030-01-01T00:00:00.000Z"})");
}

// The counts are fixed and do not follow the item events a test sends, so "pending" stays 2 even
// after an item has succeeded.
QJsonObject downloadResult()
{
    return object(R"({"itemIds": [], "manifests": [], "directoryArtifacts": [],
        "counts": {"total": 2, "succeeded": 0, "failed": 0, "pending": 2, "cancelled": 0, "skipped": 0, "unknown": 0}})");
}

// "remembered" is false here whatever the login asked for; the service sets the final value once
// it has tried to store the credentials.
QJsonObject account()
{
    return object(R"({"accountRef": "account_1", "providerId": "taviro", "displayName": "bob", "authenticated": true,
        "expiresAt": null, "remembered": false})");
}

// The code doubles as the message, which makes a whole error easy to compare when a test checks
// that it passes through unchanged.
QJsonObject errorOf(const char* code)
{
    return QJsonObject { { u"code"_s, QString::fromLatin1(code) }, { u"message"_s, QString::fromLatin1(code) },
        { u"retryable"_s, false } };
}

class NetServiceTest : public ::testing::Test {
protected:
    JobRegistry registry;
    ScriptedNetEngine engine;
    // Declared after the registry and the engine it refers to, so it is destroyed before them. It
    // is held by pointer so that a test can destroy it early and go on using the other two.
    std::unique_ptr<NetService> service = std::make_unique<NetService>(registry, engine);

    // Submits and returns the job id. A refusal is reported by EXPECT, which does not stop the
    // test: the caller then carries on with an empty id.
    QString submitted(const QString& operation, const QJsonObject& request, const QString& key = {},
        const QString& principal = u"desktop"_s)
    {
        const ApiOperationResult outcome = service->submit(principal, operation, request, key);
        EXPECT_TRUE(outcome.ok()) << QJsonDocument(outcome.error).toJson().constData();
        return outcome.result.toObject().value("jobId"_L1).toString();
    }
    QJsonObject job(const QString& id) { return registry.job(id, u"desktop"_s); }
    QString state(const QString& id) { return job(id).value("state"_L1).toString(); }
};

} // namespace

TEST_F(NetServiceTest, AJobIsQueuedThenStartedOnTheNextTurnAndCompletedByItsResult)
{
    // Calls submit() directly because the whole answer is compared below, not just the id.
    const ApiOperationResult outcome = service->submit(u"desktop"_s, u"net.queries.create"_s, queryRequest, {});
    ASSERT_TRUE(outcome.ok());
    const QString id = outcome.result.toObject().value("jobId"_L1).toString();
    EXPECT_EQ(outcome.result.toObject(),
        (QJsonObject { { u"jobId"_s, id }, { u"kind"_s, u"net.query"_s }, { u"state"_s, u"queued"_s } }));
    // Nothing may reach the engine within submit(): the caller has to hold the job id before the
    // first event or result can arrive.
    EXPECT_TRUE(engine.tasks.empty());

    nextTurns();
    ASSERT_EQ(engine.tasks.size(), 1u);
    const auto& task = engine.tasks[0];
    EXPECT_EQ(task->request.operation, u"net.queries.create"_s);
    EXPECT_EQ(task->request.principal, u"desktop"_s);
    // The normalised request runs.
    EXPECT_EQ(task->request.payload.value("sort"_L1).toString(), u"uploaded_desc"_s);
    EXPECT_EQ(state(id), u"running"_s);
    EXPECT_EQ(job(id).value("phase"_L1).toString(), u"starting"_s);

    // The leading number of an event is an item index; -1 addresses the job itself, whose phase
    // moves from "starting" to "search".
    ScriptedNetEngine::event(task, { -1, u"running"_s, u"search"_s, {}, {}, {} });
    EXPECT_EQ(job(id).value("phase"_L1).toString(), u"search"_s);
    // The three parts of a task result are the value, the error and a flag that marks the outcome
    // as paused.
    ScriptedNetEngine::finish(task, { queryHandle(), {}, false });
    EXPECT_EQ(state(id), u"succeeded"_s);
    EXPECT_EQ(job(id).value("result"_L1).toObject(), queryHandle());

    // A cancel after the result changes nothing.
    registry.requestCancel(id, u"desktop"_s);
    EXPECT_EQ(state(id), u"succeeded"_s);
}

TEST_F(NetServiceTest, SubmissionChecksRunInOrder)
{
    // Each row gives one submission and the code it must be refused with; the name only labels a
    // failure. In the last row the request is valid and is accepted elsewhere with a key, so the
    // missing key alone causes the refusal.
    const struct {
        const char* name;
        QString principal;
        QString operation;
        QJsonObject request;
        QString key;
        const char* code;
    } cases[] = {
        { "blank key before the mode", u"desktop"_s, u"net.accounts.login"_s, {}, u" "_s, "request.invalid" },
        { "empty principal", QString(), u"net.queries.create"_s, queryRequest, {}, "capability.unavailable" },
        { "no job kind", u"desktop"_s, u"net.queries.results"_s, object(R"({"queryRef": "q"})"), {},
            "capability.unavailable" },
        { "outside net.", u"desktop"_s, u"jobs.retry"_s, {}, {}, "capability.unavailable" },
        { "no preview opener", u"desktop"_s, u"net.previews.open"_s, {}, u"k"_s, "capability.unavailable" },
        { "contract", u"desktop"_s, u"net.queries.create"_s, object(R"({"providerId": "taviro"})"), {},
            "request.invalid" },
        { "required key", u"desktop"_s, u"net.downloads.create"_s, downloadRequest, {}, "request.invalid" },
    };
    // A refusal must carry a null result as well as the code, so that no caller can take it for a
    // job handle.
    for (const auto& c : cases) {
        const ApiOperationResult outcome = service->submit(c.principal, c.operation, c.request, c.key);
        EXPECT_EQ(outcome.error.value("code"_L1).toString(), QString::fromLatin1(c.code)) << c.name;
        EXPECT_TRUE(outcome.result.isNull()) << c.name;
    }
    // A contract failure passes through whole.
    const ApiOperationResult invalid
        = service->submit(u"desktop"_s, u"net.queries.create"_s, object(R"({"providerId": "taviro"})"), {});
    EXPECT_EQ(invalid.error.value("field"_L1).toString(), u"$.title"_s);

    // Probes are accepted in other tests; taking the operation out of the engine's set is enough
    // to have a valid request refused.
    engine.supported.remove(u"net.probes.create"_s);
    EXPECT_EQ(service->submit(u"desktop"_s, u"net.probes.create"_s, object(R"({"providerId": "taviro"})"), {})
                  .error.value("code"_L1)
                  .toString(),
        u"capability.unavailable"_s);
    // All the refusals above happen before a job is created, so the list is still empty.
    EXPECT_TRUE(registry.listJobs(u"desktop"_s).isEmpty());
}

TEST_F(NetServiceTest, IdempotencyKeysReplayConflictAndStayInTheirScope)
{
    const QString first = submitted(u"net.queries.create"_s, queryRequest, u"key-1"_s);
    nextTurns();
    // Trimming makes the same normalised request.
    const ApiOperationResult replay = service->submit(
        u"desktop"_s, u"net.queries.create"_s, object(R"({"providerId": "taviro", "search": "  song "})"), u"key-1"_s);
    // "  song " is trimmed to "song" before the comparison, so this counts as the same request
    // under the same key. The answer names the first job with its present state, "running", not
    // the "queued" of the original answer.
    ASSERT_TRUE(replay.ok());
    EXPECT_EQ(replay.result.toObject().value("jobId"_L1).toString(), first);
    EXPECT_EQ(replay.result.toObject().value("state"_L1).toString(), u"running"_s);
    ScriptedNetEngine::finish(engine.tasks[0], { queryHandle(), {}, false });
    // A finished job is still found by its key: the repeat reports "succeeded" and does not run
    // the query again.
    EXPECT_EQ(service->submit(u"desktop"_s, u"net.queries.create"_s, queryRequest, u"key-1"_s)
                  .result.toObject()
                  .value("state"_L1)
                  .toString(),
        u"succeeded"_s);

    // The key is taken and the normalised request differs, "other" against "song", so the service
    // neither replays the first job nor starts a new one.
    EXPECT_EQ(service
                  ->submit(u"desktop"_s, u"net.queries.create"_s,
                      object(R"({"providerId": "taviro", "search": "other"})"), u"key-1"_s)
                  .error.value("code"_L1)
                  .toString(),
        u"idempotency.conflict"_s);
    // A key counts only within its operation and principal: "key-1" gives a new job for a probe,
    // and again for a query from "other".
    EXPECT_NE(submitted(u"net.probes.create"_s, object(R"({"providerId": "taviro"})"), u"key-1"_s), first);
    EXPECT_NE(submitted(u"net.queries.create"_s, queryRequest, u"key-1"_s, u"other"_s), first);
    // Without a key, and for a login whatever the key, every submission is a new job.
    EXPECT_NE(submitted(u"net.queries.create"_s, queryRequest), submitted(u"net.queries.create"_s, queryRequest));
    const QJsonObject login = object(R"({"providerId": "taviro", "username": "bob", "password": "pw"})");
    EXPECT_NE(
        submitted(u"net.accounts.login"_s, login, u"same"_s), submitted(u"net.accounts.login"_s, login, u"same"_s));
    // Six jobs: the first query, the probe, two queries without a key and two logins. The replays
    // and the conflict added none, and the job of "other" is not listed for "desktop".
    EXPECT_EQ(registry.listJobs(u"desktop"_s).size(), 6);
}

TEST_F(NetServiceTest, DownloadAndUploadInputsAndParentChecks)
{
    const QString download = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    // The items exist right after the submission, before any turn of the event loop, and follow
    // the order of "chartIds". Later events rely on that order, since they name items by index.
    const QJsonArray items = registry.items(download, u"desktop"_s);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value("chartRef"_L1).toString(), u"11"_s);
    EXPECT_EQ(items[1].toObject().value("chartRef"_L1).toString(), u"12"_s);

    const auto uploadRequest = [](const char* parent) {
        QJsonObject request = object(R"({"uploadPlanRef": "plan_1", "orderedItemIds": ["m1", "m2"],
            "accountRef": "account_1"})");
        if (parent)
            request.insert(u"parentJobId"_s, QString::fromLatin1(parent));
        return request;
    };
    const QString upload = submitted(u"net.uploads.create"_s, uploadRequest(nullptr), u"u1"_s);
    const QString uploadId = upload;
    // A live parent, a parent of another kind, another principal's parent.
    for (const QString& parent : { uploadId, download }) {
        QJsonObject request = uploadRequest(nullptr);
        request.insert(u"parentJobId"_s, parent);
        // Appending the parent's id gives each attempt a key of its own, so the refusal comes from
        // the parent check and not from a clash with the earlier key "u1".
        EXPECT_EQ(service->submit(u"desktop"_s, u"net.uploads.create"_s, request, u"u-"_s + parent)
                      .error.value("code"_L1)
                      .toString(),
            u"job.invalid_state"_s);
    }
    nextTurns();
    // The download was submitted first and starts first, so the upload is the last task. The check
    // of the operation below guards that assumption.
    const auto& uploadTask = engine.tasks.back();
    ASSERT_EQ(uploadTask->request.operation, u"net.uploads.create"_s);
    // Index 0 is "m1" and index 1 is "m2", after "orderedItemIds". These two outcomes decide later
    // which item may be retried.
    ScriptedNetEngine::event(uploadTask, { 0, u"succeeded"_s, u"complete"_s, {}, {}, {} });
    ScriptedNetEngine::event(uploadTask, { 1, u"failed"_s, u"upload"_s, errorOf("upstream.network"), {}, {} });
    ScriptedNetEngine::finish(uploadTask,
        { object(R"({"accountRef": "account_1", "completedItemIds": [], "unknownItemIds": [], "itemIds": [],
            "receipts": [], "counts": {"total": 2, "succeeded": 1, "failed": 1, "pending": 0, "cancelled": 0,
            "skipped": 0, "unknown": 0}})"),
            {}, false });
    // The result carries no error of its own, yet one item of two failed, so the job ends as
    // "partial" rather than "succeeded".
    ASSERT_EQ(state(uploadId), u"partial"_s);

    QJsonObject retry = uploadRequest(nullptr);
    retry.insert(u"parentJobId"_s, uploadId);
    // The parent has ended and is an upload, so only the principal is wrong now. The code is the
    // same as for a live parent.
    EXPECT_EQ(service->submit(u"other"_s, u"net.uploads.create"_s, retry, u"r0"_s).error.value("code"_L1).toString(),
        u"job.invalid_state"_s);
    // "m1" succeeded: there is nothing of it to try again.
    EXPECT_EQ(service->submit(u"desktop"_s, u"net.uploads.create"_s, retry, u"r1"_s).error.value("code"_L1).toString(),
        u"request.invalid"_s);
    // Only the failed item is left in the request, which makes the retry acceptable.
    retry.insert(u"orderedItemIds"_s, QJsonArray { u"m2"_s });
    const QString child = submitted(u"net.uploads.create"_s, retry, u"r2"_s);
    const QJsonArray childItems = registry.items(child, u"desktop"_s);
    ASSERT_EQ(childItems.size(), 1);
    // "m2" is item 0 of the child but item 1 of the parent. The link must follow the item itself
    // and not its position.
    EXPECT_EQ(childItems[0].toObject().value("parentItemId"_L1),
        registry.items(uploadId, u"desktop"_s)[1].toObject().value("itemId"_L1));
    EXPECT_EQ(job(child).value("parentJobId"_L1).toString(), uploadId);
}

TEST_F(NetServiceTest, EventsReachTheJobOrItsItems)
{
    const QString id = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    nextTurns();
    const auto& task = engine.tasks[0];
    // An index of 0 or more sends state, phase and progress to that item, here "12".
    ScriptedNetEngine::event(task,
        { 1, u"running"_s, u"track"_s, {}, object(R"({"fileProgress": {"bytesReceived": "5", "bytesTotal": "10"}})"),
            {} });
    // Any negative index is not tested, but -7 works just like -1: the event goes to the job.
    ScriptedNetEngine::event(task, { -7, u"retry_wait"_s, u"waiting"_s, {}, {}, {} });
    // The request has items 0 and 1, so index 2 in the next event names nothing. The unchanged
    // version shows that the event was dropped without touching the job.
    const QString versionBefore = job(id).value("version"_L1).toString();
    ScriptedNetEngine::event(task, { 2, u"failed"_s, u"x"_s, {}, {}, {} });
    EXPECT_EQ(job(id).value("version"_L1).toString(), versionBefore);

    // The job went to "retry_wait" after this item's event, yet the item still says "running": a
    // job event does not overwrite its items.
    const QJsonObject item = registry.items(id, u"desktop"_s)[1].toObject();
    EXPECT_EQ(item.value("state"_L1).toString(), u"running"_s);
    EXPECT_EQ(item.value("phase"_L1).toString(), u"track"_s);
    EXPECT_EQ(item.value("fileProgress"_L1).toObject().value("bytesReceived"_L1).toString(), u"5"_s);
    EXPECT_EQ(state(id), u"retry_wait"_s);
}

TEST_F(NetServiceTest, AResultThatBreaksTheContractFailsTheJob)
{
    const QString id = submitted(u"net.queries.create"_s, queryRequest);
    nextTurns();
    // The handle lacks every field but "queryRef". The engine reported success, but the service
    // checks the value first and fails the job without keeping any of it.
    ScriptedNetEngine::finish(engine.tasks[0], { object(R"({"queryRef": "q"})"), {}, false });
    EXPECT_EQ(state(id), u"failed"_s);
    EXPECT_TRUE(job(id).value("result"_L1).isNull());
    EXPECT_EQ(job(id).value("error"_L1).toObject().value("code"_L1).toString(), u"internal.contract_violation"_s);

    // A provider error passes through whole; a result for a finished job is dropped.
    const QString failed = submitted(u"net.queries.create"_s, queryRequest);
    nextTurns();
    QJsonObject upstream = errorOf("upstream.http_error");
    // An extra field beyond code, message and retryable: it would be lost if the service rebuilt
    // the error instead of passing it on.
    upstream.insert(u"upstreamStatus"_s, 503);
    ScriptedNetEngine::finish(engine.tasks[1], { QJsonValue::Null, upstream, false });
    EXPECT_EQ(job(failed).value("error"_L1).toObject(), upstream);
    // The scripted engine ignores a second finish() for a task. Clearing its flag lets the second
    // result through, so that the service has to drop it.
    engine.tasks[1]->finished = false;
    ScriptedNetEngine::finish(engine.tasks[1], { queryHandle(), {}, false });
    EXPECT_EQ(state(failed), u"failed"_s);
}

TEST_F(NetServiceTest, AQueuedJobCancelledBeforeItsStartNeverStarts)
{
    const QString id = submitted(u"net.queries.create"_s, queryRequest);
    // No turn has passed, so the engine has no task to cancel and the registry ends the job by
    // itself.
    ASSERT_TRUE(registry.requestCancel(id, u"desktop"_s));
    EXPECT_EQ(state(id), u"cancelled"_s);
    // The start queued by the submission still comes up here; it must notice that the job has
    // ended and leave the engine alone.
    nextTurns();
    EXPECT_TRUE(engine.tasks.empty());
    EXPECT_EQ(state(id), u"cancelled"_s);
}

TEST_F(NetServiceTest, AResultBeforeExecuteReturnsCompletesTheJobAndStoresNoCancel)
{
    // The result arrives inside execute(), before the service has received the cancel function
    // that execute() returns. Storing that function afterwards would leave a handler attached to a
    // finished job.
    engine.onExecute = [](const ScriptedNetEngine::TaskPtr& task) {
        ScriptedNetEngine::finish(task,
            { QJsonObject { { u"classification"_s, u"normal"_s }, { u"elapsedMs"_s, 3 }, { u"upstreamStatus"_s, 200 } },
                {}, false });
    };
    const QString id = submitted(u"net.probes.create"_s, object(R"({"providerId": "taviro"})"));
    nextTurns();
    EXPECT_EQ(state(id), u"succeeded"_s);
    // No cancel handler was left behind: the registry has nothing to call.
    EXPECT_TRUE(registry.requestCancel(id, u"desktop"_s));
    EXPECT_EQ(engine.tasks[0]->cancelCalls, 0);
}

TEST_F(NetServiceTest, CancellingARunningTaskCompletesItCancelled)
{
    // The engine answers from inside the cancel call, so the result comes in while requestCancel()
    // is still running. That is why the state can be checked below without another turn of the
    // event loop.
    engine.onCancel = [](const ScriptedNetEngine::TaskPtr& task) {
        ScriptedNetEngine::finish(task, { QJsonValue::Null, errorOf("job.cancelled"), false });
    };
    const QString id = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    nextTurns();
    ASSERT_TRUE(registry.requestCancel(id, u"desktop"_s));
    EXPECT_EQ(engine.tasks[0]->cancelCalls, 1);
    EXPECT_EQ(state(id), u"cancelled"_s);
    // Neither item had an event of its own; ending the job as cancelled takes its unfinished items
    // along.
    for (const QJsonValue& item : registry.items(id, u"desktop"_s))
        EXPECT_EQ(item.toObject().value("state"_L1).toString(), u"cancelled"_s);
}

// Left open where nothing would complete the job: a paused answer to a cancel.
TEST_F(NetServiceTest, APausedResultForACancellingJobEndsItCancelled)
{
    // The flag asks for the job to be parked, as a blocked download would be. The pending cancel
    // has to win, or the job would wait for a resume the user no longer wants.
    engine.onCancel = [](const ScriptedNetEngine::TaskPtr& task) {
        ScriptedNetEngine::finish(task, { downloadResult(), errorOf("upstream.rate_limited"), true });
    };
    const QString id = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    nextTurns();
    ASSERT_TRUE(registry.requestCancel(id, u"desktop"_s));
    EXPECT_EQ(state(id), u"cancelled"_s);
    // The version passed is the current one and a reason is given, so the refusal is due to the
    // job's state alone.
    EXPECT_EQ(service
                  ->invoke(u"desktop"_s, u"jobs.resume"_s,
                      QJsonObject { { u"jobId"_s, id }, { u"expectedJobVersion"_s, job(id).value("version"_L1) },
                          { u"reason"_s, u"r"_s } })
                  .error.value("code"_L1)
                  .toString(),
        u"job.invalid_state"_s);
}

TEST_F(NetServiceTest, APausedDownloadParksAndResumesUnderItsOwnId)
{
    const QString id = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    nextTurns();
    // A reference into the vector of tasks. Resuming appends a second task and may move the
    // storage, so the code after the resume indexes engine.tasks afresh.
    const auto& task = engine.tasks[0];
    // With item 0 done before the pause, only item 1 is left for the resumed task.
    ScriptedNetEngine::event(task, { 0, u"succeeded"_s, u"publish"_s, {}, {}, {} });
    ScriptedNetEngine::event(task, { -1, u"retry_wait"_s, u"waiting"_s, {}, {}, {} });
    // The service blocks: the job parks from "retry_wait" too.
    ScriptedNetEngine::finish(task, { downloadResult(), errorOf("upstream.blocked"), true });
    EXPECT_EQ(state(id), u"blocked"_s);
    EXPECT_EQ(job(id).value("phase"_L1).toString(), u"blocked"_s);
    EXPECT_EQ(job(id).value("error"_L1).toObject().value("code"_L1).toString(), u"upstream.blocked"_s);

    const QString version = job(id).value("version"_L1).toString();
    const auto resume = [&](const QString& expected) {
        return service->invoke(u"desktop"_s, u"jobs.resume"_s,
            QJsonObject { { u"jobId"_s, id }, { u"expectedJobVersion"_s, expected }, { u"reason"_s, u"unblocked"_s } });
    };
    // One less than the current version stands for a caller with an outdated view of the job. The
    // resume is refused and the job stays parked.
    EXPECT_EQ(
        resume(QString::number(version.toULongLong() - 1)).error.value("code"_L1).toString(), u"job.invalid_state"_s);
    EXPECT_EQ(state(id), u"blocked"_s);
    // The version must match its format exactly: a trailing newline makes the request invalid,
    // which is a different answer from the one for an outdated version.
    EXPECT_EQ(resume(version + u"\n"_s).error.value("code"_L1).toString(), u"request.invalid"_s);
    EXPECT_EQ(service
                  ->invoke(u"desktop"_s, u"jobs.resume"_s,
                      QJsonObject { { u"jobId"_s, id }, { u"expectedJobVersion"_s, version } })
                  .error.value("field"_L1)
                  .toString(),
        u"$.reason"_s);

    // A resume starts its task within the call: the job is already "running" and the second task
    // exists with no nextTurns() in between.
    const ApiOperationResult resumed = resume(version);
    ASSERT_TRUE(resumed.ok());
    EXPECT_EQ(resumed.result.toObject().value("state"_L1).toString(), u"running"_s);
    EXPECT_EQ(resumed.result.toObject().value("phase"_L1).toString(), u"starting"_s);
    ASSERT_EQ(engine.tasks.size(), 2u);
    const QJsonObject payload = engine.tasks[1]->request.payload;
    EXPECT_EQ(payload.value("previousResult"_L1).toObject(), downloadResult());
    // Item 0 succeeded before the pause, so only index 1 is handed over. The list follows the item
    // states and not the earlier result, which still counts 2 as pending.
    EXPECT_EQ(payload.value("pendingIndices"_L1).toArray(), QJsonArray { 1 });
    // The same item ids in the same order mean that events of the second task land on the items
    // the job already has.
    EXPECT_EQ(engine.tasks[1]->request.itemIds, engine.tasks[0]->request.itemIds);
    // The version is current, but the job is running again, and only a parked job can be resumed.
    EXPECT_EQ(resume(job(id).value("version"_L1).toString()).error.value("code"_L1).toString(), u"job.invalid_state"_s);

    // A blocked job that is cancelled ends at once, and cannot be resumed after.
    ScriptedNetEngine::finish(engine.tasks[1], { downloadResult(), errorOf("upstream.blocked"), true });
    ASSERT_EQ(state(id), u"blocked"_s);
    registry.requestCancel(id, u"desktop"_s);
    EXPECT_EQ(state(id), u"cancelled"_s);
    EXPECT_EQ(resume(job(id).value("version"_L1).toString()).error.value("code"_L1).toString(), u"job.invalid_state"_s);
}

TEST_F(NetServiceTest, OnlyDownloadsAreParkedForResumption)
{
    const QString upload = submitted(u"net.uploads.create"_s,
        object(R"({"uploadPlanRef": "plan_1", "orderedItemIds": ["m1"], "accountRef": "account_1"})"), u"u"_s);
    nextTurns();
    // The pause does show as "blocked" on an upload, but that state alone does not make a job
    // resumable, as the refusal below shows.
    ScriptedNetEngine::finish(engine.tasks[0], { QJsonValue::Null, errorOf("upstream.blocked"), true });
    EXPECT_EQ(state(upload), u"blocked"_s);
    EXPECT_EQ(service
                  ->invoke(u"desktop"_s, u"jobs.resume"_s,
                      QJsonObject { { u"jobId"_s, upload },
                          { u"expectedJobVersion"_s, job(upload).value("version"_L1) }, { u"reason"_s, u"r"_s } })
                  .error.value("code"_L1)
                  .toString(),
        u"job.invalid_state"_s);
}

TEST_F(NetServiceTest, DestroyingTheServiceCancelsEachRunningTaskOnce)
{
    const QString first = submitted(u"net.queries.create"_s, queryRequest);
    const QString second = submitted(u"net.downloads.create"_s, downloadRequest, u"d"_s);
    nextTurns();
    ASSERT_EQ(engine.tasks.size(), 2u);
    // No onCancel is set, so the tasks are told to stop but send no result: both are still open
    // when the service is gone.
    service.reset();
    EXPECT_EQ(engine.tasks[0]->cancelCalls, 1);
    EXPECT_EQ(engine.tasks[1]->cancelCalls, 1);

    // The engine still holds the callbacks of a destroyed service. Calling them must do nothing,
    // for events and results alike.
    ScriptedNetEngine::event(engine.tasks[1], { -1, u"retry_wait"_s, u"late"_s, {}, {}, {} });
    ScriptedNetEngine::finish(engine.tasks[0], { queryHandle(), {}, false });
    ScriptedNetEngine::finish(engine.tasks[1], { downloadResult(), {}, false });
    // Both jobs stay "running": the late results no longer reach the registry, and the service
    // does not end its jobs when it is destroyed.
    EXPECT_EQ(registry.job(first, u"desktop"_s).value("state"_L1).toString(), u"running"_s);
    EXPECT_EQ(registry.job(second, u"desktop"_s).value("state"_L1).toString(), u"running"_s);
}

TEST_F(NetServiceTest, PreviewOpensGoToTheOpenerWhichMayAnswerAtOnce)
{
    net::NetTaskRequest opened;
    // Answers before it returns and then hands back an empty cancel function, so the service must
    // cope with a finished task and with nothing to call for a cancel.
    service->setPreviewOpener([&opened](net::NetTaskRequest request, net::NetTaskResultCallback onResult) {
        opened = request;
        onResult({ QJsonValue::Null, errorOf("document.stale"), false });
        return net::NetTaskCancelFunction();
    });
    const QJsonObject request = object(R"({"previewRef": "preview_1", "expectedWorkspaceId": "w",
        "expectedDocumentOpenGeneration": "1", "expectedRevision": "2"})");
    const QString id = submitted(u"net.previews.open"_s, request, u"p1"_s);
    nextTurns();
    EXPECT_EQ(opened.operation, u"net.previews.open"_s);
    // The engine does not list this operation as supported; it is the installed opener that makes
    // the submission acceptable and takes the task.
    EXPECT_TRUE(engine.tasks.empty());
    EXPECT_EQ(state(id), u"failed"_s);
    EXPECT_EQ(job(id).value("error"_L1).toObject().value("code"_L1).toString(), u"document.stale"_s);

    // Uninstalled between the submission and the start: the job still ends.
    const QString orphan = submitted(u"net.previews.open"_s, request, u"p2"_s);
    // The opener is looked up when the job starts, not when it is submitted. Finding none must
    // fail the job, since nothing else would ever end it.
    service->setPreviewOpener({});
    nextTurns();
    EXPECT_EQ(state(orphan), u"failed"_s);
    EXPECT_EQ(job(orphan).value("error"_L1).toObject().value("code"_L1).toString(), u"capability.unavailable"_s);
}

TEST_F(NetServiceTest, DirectOperationsAndSuggestions)
{
    // Without the identity function the engine is asked, and refuses.
    EXPECT_EQ(service->invoke(u"desktop"_s, u"document.snapshot"_s, {}).error.value("code"_L1).toString(),
        u"capability.unavailable"_s);
    const QJsonObject identity = object(R"({"workspaceId": "w", "documentOpenGeneration": "1", "revision": "0",
        "dirty": false, "hasDocument": true, "origin": "local"})");
    // From here on the service answers the snapshot from this function instead of asking the
    // engine.
    service->setDocumentIdentityFunction([identity] { return identity; });
    EXPECT_EQ(service->invoke(u"desktop"_s, u"document.snapshot"_s, {}).result.toObject(), identity);

    // Echoes the payload, so the answer to a call shows the request as the engine received it.
    engine.onCall = [](const QString&, const QString&, const QJsonObject& payload) {
        return NetCallResult { payload, {} };
    };
    const ApiOperationResult page
        = service->invoke(u"desktop"_s, u"net.queries.results"_s, object(R"({"queryRef": "q"})"));
    // "limit" and "cursor" were not sent: normalising the request filled in 100 and the empty
    // string.
    EXPECT_EQ(page.result.toObject(), object(R"({"queryRef": "q", "limit": 100, "cursor": ""})"));
    // The echo would have returned this empty request without an error, so the refusal comes from
    // the service's own check, before the engine is called.
    EXPECT_EQ(service->invoke(u"desktop"_s, u"net.previews.release"_s, {}).error.value("field"_L1).toString(),
        u"$.previewRef"_s);

    int delivered = 0;
    const auto onResult = [&delivered](net::NetTaskResult) { ++delivered; };
    // The return value tells whether a task was started. These three start none: a search that is
    // blank once trimmed, a missing provider, and a title in place of a search.
    EXPECT_FALSE(
        service->requestSuggestions(u"desktop"_s, object(R"({"providerId": "taviro", "search": "   "})"), onResult));
    EXPECT_FALSE(service->requestSuggestions(u"desktop"_s, object(R"({"search": "song"})"), onResult));
    EXPECT_FALSE(
        service->requestSuggestions(u"desktop"_s, object(R"({"providerId": "taviro", "title": "t"})"), onResult));
    EXPECT_TRUE(engine.tasks.empty());
    EXPECT_TRUE(
        service->requestSuggestions(u"desktop"_s, object(R"({"providerId": "taviro", "search": " so "})"), onResult));
    ASSERT_EQ(engine.tasks.size(), 1u);
    EXPECT_EQ(engine.tasks[0]->request.operation, u"net.queries.suggest"_s);
    EXPECT_EQ(engine.tasks[0]->request.payload.value("search"_L1).toString(), u"so"_s);
    // Suggestions belong to no job, so there is nothing for events to update and no event callback
    // is passed.
    EXPECT_FALSE(engine.tasks[0]->onEvent);
    ScriptedNetEngine::finish(engine.tasks[0], { QJsonArray {}, {}, false });
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(registry.listJobs(u"desktop"_s).isEmpty());
}

// Without a session bus the keyring cannot be used: the login still succeeds.
TEST_F(NetServiceTest, ALoginWhoseCredentialsCannotBeStoredStillSucceeds)
{
    // Has to stay in scope until the task is finished, because the credentials are stored only
    // after the login has succeeded.
    const test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/vorlane-bus"));
    const QString id = submitted(u"net.accounts.login"_s,
        object(R"({"providerId": "taviro", "username": " bob ", "password": "pw", "remember": true})"));
    nextTurns();
    ASSERT_EQ(engine.tasks.size(), 1u);
    EXPECT_EQ(engine.tasks[0]->request.payload.value("username"_L1).toString(), u"bob"_s);
    ScriptedNetEngine::finish(engine.tasks[0], { account(), {}, false });
    EXPECT_EQ(state(id), u"succeeded"_s);
    const QJsonObject result = job(id).value("result"_L1).toObject();
    // The login asked to be remembered, but the result states what really happened, with the
    // reason in "storageError". The engine is told false too, so both agree.
    EXPECT_EQ(result.value("remembered"_L1), QJsonValue(false));
    EXPECT_EQ(result.value("storageError"_L1).toString(), u"credential_store.unavailable"_s);
    ASSERT_EQ(engine.rememberedCalls.size(), 1);
    EXPECT_EQ(engine.rememberedCalls[0], std::make_tuple(u"desktop"_s, u"account_1"_s, false));
}

TEST_F(NetServiceTest, ALoginRemembersOrForgetsItsCredentials)
{
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    // Runs one login from submission to result. An empty error means success with account();
    // otherwise the value is null and the error is delivered.
    const auto login = [&](bool remember, const QJsonObject& error) {
        QJsonObject request = object(R"({"providerId": "taviro", "username": "bob", "password": "pässwörd"})");
        request.insert(u"remember"_s, remember);
        const QString id = submitted(u"net.accounts.login"_s, request);
        nextTurns();
        ScriptedNetEngine::finish(
            engine.tasks.back(), { error.isEmpty() ? QJsonValue(account()) : QJsonValue(), error, false });
        return id;
    };

    const QString remembered = login(true, {});
    EXPECT_EQ(job(remembered).value("result"_L1).toObject().value("remembered"_L1), QJsonValue(true));
    EXPECT_FALSE(job(remembered).value("result"_L1).toObject().contains("storageError"_L1));
    // The umlauts check that a password outside ASCII survives being stored and read back.
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).password, u"pässwörd"_s);
    EXPECT_EQ(engine.rememberedCalls.last(), std::make_tuple(u"desktop"_s, u"account_1"_s, true));

    // A failed login changes nothing; a successful one without "remember" forgets.
    login(false, errorOf("upstream.auth_failed"));
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).username, u"bob"_s);
    const QString forgot = login(false, {});
    EXPECT_EQ(job(forgot).value("result"_L1).toObject().value("remembered"_L1), QJsonValue(false));
    // Logging in without "remember" removes what the earlier login stored instead of leaving it in
    // place.
    EXPECT_TRUE(loadNetCredentials(u"desktop"_s).username.isEmpty());

    // A paused login result is never parked: the job completes.
    QJsonObject request = object(R"({"providerId": "taviro", "username": "bob", "password": "pw"})");
    const QString paused = submitted(u"net.accounts.login"_s, request);
    nextTurns();
    ScriptedNetEngine::finish(engine.tasks.back(), { account(), {}, true });
    EXPECT_EQ(state(paused), u"succeeded"_s);
}
