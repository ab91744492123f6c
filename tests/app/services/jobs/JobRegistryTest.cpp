/*
 * Tests the write side of the job registry: creating jobs, moving jobs and items between states,
 * completing, cancelling and resuming. Work goes through a token that pairs a job id with a
 * generation, whereas cancelling, resuming and reading go by job id and owner. Accepted changes
 * raise the job's version and publish events; refused ones return false or an empty token and
 * leave the record as it was. Helpers bring jobs into a wanted state through the public calls, so
 * the setup depends on the same rules the tests check.
 */
#include "app/services/jobs/JobRegistry.h"
#include "app/services/jobs/JobStates.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::JobRegistry;
using vorlane::JobToken;

namespace {

const QString owner = u"owner-a"_s;

QJsonArray inputs(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { u"chartRef"_s, QString::number(i) } });
    return list;
}

// Reads through the owner's view, so the job must have been created with the owner constant above;
// for other jobs the result is empty.
QString jobState(const JobRegistry& registry, const JobToken& token)
{
    return registry.job(token.jobId, owner).value(u"state"_s).toString();
}

QJsonObject itemRecord(const JobRegistry& registry, const JobToken& token, int index)
{
    return registry.items(token.jobId, owner).at(index).toObject();
}

// Finds the item by its position. If the index is out of range or the token is stale, value()
// yields an empty id and updateItem() refuses it. The empty error argument clears an earlier
// error, while the empty artifact list leaves existing artifacts in place.
bool setItem(
    JobRegistry& registry, const JobToken& token, int index, const QString& state, const QJsonObject& fields = {})
{
    return registry.updateItem(token, registry.itemIds(token).value(index), state, u"phase"_s, {}, fields, {});
}

// Brings a fresh job into `state` through the public operations only.
JobToken jobIn(JobRegistry& registry, const QString& state, int items = 1)
{
    const JobToken token = registry.createJob(owner, u"download"_s, inputs(items));
    if (state == u"queued"_s)
        return token;
    // The handler does nothing, so nobody completes the job and it stays in "cancelling". Without
    // a handler requestCancel() would finish it at once, which is what the "cancelled" branch
    // uses.
    if (state == u"cancelling"_s) {
        registry.setCancelHandler(token, [] {});
        registry.requestCancel(token.jobId, owner);
        return token;
    }
    if (state == u"cancelled"_s) {
        registry.requestCancel(token.jobId, owner);
        return token;
    }
    // The waiting states and the completed ones below are reached by way of "running", as
    // updateState() accepts no direct move from "queued" to a waiting state.
    registry.updateState(token, u"running"_s, u"work"_s, {});
    if (state == u"running"_s)
        return token;
    if (state == u"retry_wait"_s || state == u"awaiting_user"_s || state == u"blocked"_s) {
        registry.updateState(token, state, u"wait"_s, {});
        return token;
    }
    // Terminal states through complete().
    if (state == u"succeeded"_s) {
        setItem(registry, token, 0, u"succeeded"_s);
    } else if (state == u"partial"_s) {
        // A success together with an error is what makes complete() choose "partial".
        setItem(registry, token, 0, u"succeeded"_s);
        registry.complete(token, {}, QJsonObject { { u"code"_s, u"x"_s } });
        return token;
    }
    // For "failed" no item was touched, so item 0 is still pending and complete() finds no
    // success. This needs at least one item: a job with none and no error would end as
    // "succeeded".
    registry.complete(token, {}, {});
    return token;
}

} // namespace

TEST(JobRegistry, JobStateMachine)
{
    // Every state is tried against every other and itself, 100 pairs in all, each on a fresh
    // registry because an accepted move would spoil the next case.
    const QStringList states { u"queued"_s, u"running"_s, u"retry_wait"_s, u"awaiting_user"_s, u"blocked"_s,
        u"cancelling"_s, u"succeeded"_s, u"partial"_s, u"failed"_s, u"cancelled"_s };
    // The only moves updateState accepts; everything else is refused.
    const QSet<QString> allowed {
        u"queued>running"_s,
        u"running>running"_s,
        u"running>retry_wait"_s,
        u"running>awaiting_user"_s,
        u"running>blocked"_s,
        u"retry_wait>running"_s,
        u"awaiting_user>running"_s,
    };
    for (const QString& from : states) {
        for (const QString& to : states) {
            JobRegistry registry;
            const JobToken token = jobIn(registry, from);
            // Stops here if the helper did not reach the starting state; the checks below would
            // otherwise judge the wrong move.
            ASSERT_EQ(jobState(registry, token), from);
            const quint64 before = registry.job(token.jobId, owner).value(u"version"_s).toString().toULongLong();
            // Nothing in the set leaves "blocked", since that takes resumeBlocked(), and nothing
            // enters "cancelling" or a final state, which belong to requestCancel() and
            // complete().
            const bool expected = allowed.contains(from + u'>' + to);
            const bool accepted = registry.updateState(token, to, u"next"_s, {});
            EXPECT_EQ(accepted, expected) << qPrintable(from) << " -> " << qPrintable(to);
            const QJsonObject record = registry.job(token.jobId, owner);
            EXPECT_EQ(record.value(u"state"_s).toString(), expected ? to : from);
            // An accepted move raises the version by exactly one, even "running" to "running"; a
            // refused move leaves it untouched.
            EXPECT_EQ(record.value(u"version"_s).toString().toULongLong(), before + (expected ? 1 : 0));
            // Being active means not being finished, so blocked and cancelling jobs count as
            // active too.
            EXPECT_EQ(registry.isActive(token), !vorlane::isTerminalJobState(expected ? to : from));
        }
    }
}

TEST(JobRegistry, CreatesJobRecordsAndEnforcesLimits)
{
    JobRegistry registry;
    QSignalSpy changed(&registry, &JobRegistry::changed);
    QSignalSpy published(&registry, &JobRegistry::eventPublished);

    // Refused in turn for an empty owner, an empty kind, more than 500 inputs and an unknown
    // parent. None of them may emit a signal.
    EXPECT_TRUE(registry.createJob(u""_s, u"download"_s, inputs(1)).isEmpty());
    EXPECT_TRUE(registry.createJob(owner, u""_s, inputs(1)).isEmpty());
    EXPECT_TRUE(registry.createJob(owner, u"download"_s, inputs(501)).isEmpty());
    EXPECT_TRUE(registry.createJob(owner, u"download"_s, inputs(1), u"job_missing"_s).isEmpty());
    EXPECT_EQ(changed.count(), 0);

    // Exactly 500 inputs is still allowed.
    const JobToken big = registry.createJob(owner, u"download"_s, inputs(500));
    ASSERT_FALSE(big.isEmpty());
    EXPECT_EQ(registry.itemIds(big).size(), 500);

    const JobToken other = registry.createJob(u"owner-b"_s, u"upload"_s, {});
    // The parent exists but belongs to another owner, which is refused just like a missing one.
    EXPECT_TRUE(registry.createJob(owner, u"download"_s, {}, other.jobId).isEmpty());

    // One input has a field of the wrong type and the other is not an object at all. Neither makes
    // creation fail: the bad field is dropped and the second input still becomes an item.
    QJsonArray mixed { QJsonObject {
                           { u"chartRef"_s, u"c1"_s }, { u"materialRef"_s, 7 }, { u"parentItemId"_s, u"p"_s } },
        u"not an object"_s };
    const JobToken child = registry.createJob(owner, u"download"_s, mixed, big.jobId);
    ASSERT_FALSE(child.isEmpty());
    EXPECT_EQ(child.generation, 1u);
    EXPECT_TRUE(QRegularExpression(u"^job_[0-9a-f]{32}$"_s).match(child.jobId).hasMatch()) << qPrintable(child.jobId);

    const QJsonObject record = registry.job(child.jobId, owner);
    EXPECT_EQ(record.value(u"state"_s).toString(), u"queued"_s);
    EXPECT_EQ(record.value(u"phase"_s).toString(), u"queued"_s);
    EXPECT_EQ(record.value(u"kind"_s).toString(), u"download"_s);
    EXPECT_EQ(record.value(u"parentJobId"_s).toString(), big.jobId);
    EXPECT_EQ(record.value(u"version"_s).toString(), u"1"_s);
    EXPECT_EQ(record.value(u"sequence"_s).toString(), u"1"_s);
    // Result and error are present as null until the job has them, whereas parentJobId is left out
    // entirely for a job without a parent.
    EXPECT_TRUE(record.value(u"result"_s).isNull());
    EXPECT_TRUE(record.value(u"error"_s).isNull());
    // Byte counts are strings, and a total that is not known yet is null rather than "0".
    EXPECT_EQ(record.value(u"progress"_s).toObject(),
        (QJsonObject { { u"bytesReceived"_s, u"0"_s }, { u"bytesTotal"_s, QJsonValue::Null } }));
    // The time is UTC in ISO form with exactly three digits of milliseconds.
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s)
                    .match(record.value(u"createdAt"_s).toString())
                    .hasMatch());
    const QJsonObject counts = record.value(u"counts"_s).toObject();
    EXPECT_EQ(counts.value(u"total"_s).toInt(), 2);
    EXPECT_EQ(counts.value(u"pending"_s).toInt(), 2);
    EXPECT_FALSE(registry.job(big.jobId, owner).contains(u"parentJobId"_s));

    const QJsonObject first = itemRecord(registry, child, 0);
    EXPECT_TRUE(QRegularExpression(u"^item_[0-9a-f]{32}$"_s).match(first.value(u"itemId"_s).toString()).hasMatch());
    // The position in the input array is kept on the item, so results can be matched to what was
    // asked for.
    EXPECT_EQ(first.value(u"inputOrder"_s).toInt(), 0);
    EXPECT_EQ(first.value(u"state"_s).toString(), u"pending"_s);
    EXPECT_EQ(first.value(u"bytesReceived"_s).toString(), u"0"_s);
    EXPECT_EQ(first.value(u"chartRef"_s).toString(), u"c1"_s);
    EXPECT_FALSE(first.contains(u"materialRef"_s)); // not a string
    EXPECT_EQ(first.value(u"parentItemId"_s).toString(), u"p"_s);
    const QJsonObject second = itemRecord(registry, child, 1);
    EXPECT_EQ(second.value(u"inputOrder"_s).toInt(), 1);
    EXPECT_FALSE(second.contains(u"chartRef"_s));

    // One "job.updated" per created job, changed before eventPublished.
    EXPECT_EQ(changed.count(), 3);
    // The three are big, other and child; the refused calls add none.
    EXPECT_EQ(published.count(), 3);
    const QJsonObject event = published.last().at(0).toJsonObject();
    EXPECT_EQ(event.value(u"type"_s).toString(), u"job.updated"_s);
    EXPECT_EQ(event.value(u"sequence"_s).toString(), u"1"_s);
    // The event carries the complete job record, equal to what job() returns, so a listener needs
    // no second query.
    EXPECT_EQ(event.value(u"payload"_s).toObject(), record);
    EXPECT_FALSE(event.contains(u"itemId"_s));
}

TEST(JobRegistry, ItemUpdates)
{
    JobRegistry registry;
    const JobToken token = jobIn(registry, u"running"_s, 3);
    const QStringList ids = registry.itemIds(token);
    // Created after the job is running, so the events of the setup are not counted.
    QSignalSpy published(&registry, &JobRegistry::eventPublished);

    // "done" is not an item state the registry knows, and the next call uses an id that is not in
    // the job. Both are refused without an event.
    EXPECT_FALSE(registry.updateItem(token, ids[0], u"done"_s, u"x"_s, {}, {}, {}));
    EXPECT_FALSE(registry.updateItem(token, u"item_unknown"_s, u"running"_s, u"x"_s, {}, {}, {}));
    EXPECT_EQ(published.count(), 0);

    const QJsonArray artifacts { u"a.zip"_s };
    // Only known field names are copied into the item; "ignored" is dropped without making the
    // update fail.
    ASSERT_TRUE(
        registry.updateItem(token, ids[0], u"retry_wait"_s, u"backoff"_s, QJsonObject { { u"code"_s, u"net"_s } },
            QJsonObject { { u"retryAt"_s, u"t1"_s }, { u"fileProgress"_s, 0.5 }, { u"attempt"_s, 2 },
                { u"bytesReceived"_s, u"10"_s }, { u"ignored"_s, true } },
            artifacts));
    QJsonObject item = itemRecord(registry, token, 0);
    EXPECT_EQ(item.value(u"state"_s).toString(), u"retry_wait"_s);
    EXPECT_EQ(item.value(u"phase"_s).toString(), u"backoff"_s);
    EXPECT_EQ(item.value(u"error"_s).toObject().value(u"code"_s).toString(), u"net"_s);
    EXPECT_EQ(item.value(u"retryAt"_s).toString(), u"t1"_s);
    EXPECT_EQ(item.value(u"fileProgress"_s).toDouble(), 0.5);
    EXPECT_EQ(item.value(u"attempt"_s).toInt(), 2);
    EXPECT_EQ(item.value(u"bytesReceived"_s).toString(), u"10"_s);
    EXPECT_FALSE(item.contains(u"ignored"_s));
    EXPECT_EQ(item.value(u"artifacts"_s).toArray(), artifacts);
    const QJsonObject event = published.last().at(0).toJsonObject();
    EXPECT_EQ(event.value(u"type"_s).toString(), u"item.updated"_s);
    EXPECT_EQ(event.value(u"itemId"_s).toString(), ids[0]);
    // Like job events, an item event holds the full record after the change.
    EXPECT_EQ(event.value(u"item"_s).toObject(), item);

    // retry_wait keeps a re-supplied retryAt; every update drops fileProgress unless re-supplied.
    ASSERT_TRUE(
        registry.updateItem(token, ids[0], u"retry_wait"_s, u"b"_s, {}, QJsonObject { { u"retryAt"_s, u"t2"_s } }, {}));
    item = itemRecord(registry, token, 0);
    EXPECT_EQ(item.value(u"retryAt"_s).toString(), u"t2"_s);
    EXPECT_FALSE(item.contains(u"fileProgress"_s));
    EXPECT_TRUE(item.value(u"error"_s).isNull());
    EXPECT_EQ(item.value(u"artifacts"_s).toArray(), artifacts); // empty array keeps them
    // Staying in "retry_wait" without a new retryAt keeps the old one, "t2". Moving to "running"
    // below removes it, as the waiting is over.
    ASSERT_TRUE(registry.updateItem(token, ids[0], u"retry_wait"_s, u"b"_s, {}, {}, {}));
    EXPECT_EQ(itemRecord(registry, token, 0).value(u"retryAt"_s).toString(), u"t2"_s);
    ASSERT_TRUE(setItem(registry, token, 0, u"running"_s, QJsonObject {}));
    EXPECT_FALSE(itemRecord(registry, token, 0).contains(u"retryAt"_s));

    // Finished items never change.
    ASSERT_TRUE(setItem(registry, token, 0, u"succeeded"_s));
    EXPECT_FALSE(setItem(registry, token, 0, u"running"_s));
    EXPECT_FALSE(setItem(registry, token, 0, u"failed"_s));

    // While cancelling only terminal item states are accepted.
    registry.setCancelHandler(token, [] {});
    // The empty handler registered above keeps the job in "cancelling", so the two item updates
    // that follow meet that state.
    ASSERT_TRUE(registry.requestCancel(token.jobId, owner));
    EXPECT_FALSE(setItem(registry, token, 1, u"running"_s));
    EXPECT_TRUE(setItem(registry, token, 1, u"skipped"_s));

    // Item 0 succeeded, item 1 was skipped and the refused update left item 2 and its count alone,
    // so one item is still pending.
    const QJsonObject counts = registry.job(token.jobId, owner).value(u"counts"_s).toObject();
    EXPECT_EQ(counts.value(u"succeeded"_s).toInt(), 1);
    EXPECT_EQ(counts.value(u"skipped"_s).toInt(), 1);
    EXPECT_EQ(counts.value(u"pending"_s).toInt(), 1);

    // Without items even an empty id must find nothing; this is also what setItem() passes for an
    // index out of range.
    JobRegistry empty;
    const JobToken noItems = jobIn(empty, u"running"_s, 0);
    EXPECT_FALSE(empty.updateItem(noItems, u""_s, u"running"_s, u"x"_s, {}, {}, {}));
}

TEST(JobRegistry, CompletionOutcome)
{
    struct Case {
        const char* name;
        QStringList itemStates;
        bool withError;
        const char* expected;
    };
    // The outcome comes from the items and the error together. With an error the job is "partial"
    // if some item succeeded and "failed" if none did. Without one, skipped items alone or none at
    // all give "succeeded", and a cancelled item beside a success does not lower the result. A
    // failed or still running item beside a success gives "partial".
    const QList<Case> cases {
        { "all skipped", { u"skipped"_s, u"skipped"_s }, false, "succeeded" },
        { "no items", {}, false, "succeeded" },
        { "no items with error", {}, true, "failed" },
        { "one succeeded one failed", { u"succeeded"_s, u"failed"_s }, false, "partial" },
        { "error without success", { u"cancelled"_s }, true, "failed" },
        { "error with success", { u"succeeded"_s }, true, "partial" },
        { "item still running", { u"succeeded"_s, u"running"_s }, false, "partial" },
        { "outcome unknown only", { u"outcome_unknown"_s }, false, "failed" },
        { "succeeded and cancelled", { u"succeeded"_s, u"cancelled"_s }, false, "succeeded" },
    };
    for (const Case& c : cases) {
        JobRegistry registry;
        const JobToken token = jobIn(registry, u"running"_s, int(c.itemStates.size()));
        for (int i = 0; i < c.itemStates.size(); ++i)
            ASSERT_TRUE(setItem(registry, token, i, c.itemStates[i])) << c.name;
        // A registered handler alone must not turn completion into cancellation; that takes a
        // cancel request, which is never made here.
        registry.setCancelHandler(token, [] {});
        const QJsonObject error = c.withError ? QJsonObject { { u"code"_s, u"boom"_s } } : QJsonObject {};
        ASSERT_TRUE(registry.complete(token, QJsonObject { { u"n"_s, 1 } }, error)) << c.name;
        const QJsonObject record = registry.job(token.jobId, owner);
        EXPECT_EQ(record.value(u"state"_s).toString(), QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(record.value(u"phase"_s).toString(), u"finished"_s);
        EXPECT_EQ(record.value(u"result"_s).toObject().value(u"n"_s).toInt(), 1);
        // The error stays null when none was passed, even if the outcome is "partial" or "failed"
        // because of the items.
        EXPECT_EQ(record.value(u"error"_s).isNull(), !c.withError) << c.name;
        EXPECT_FALSE(registry.isActive(token));
        // A job can be completed once; the second call is refused.
        EXPECT_FALSE(registry.complete(token, {}, {})) << c.name;
        // Items of a job that was not cancelling keep their states.
        for (int i = 0; i < c.itemStates.size(); ++i)
            EXPECT_EQ(itemRecord(registry, token, i).value(u"state"_s).toString(), c.itemStates[i]);
        // Finished jobs still list their items.
        EXPECT_EQ(registry.itemIds(token).size(), c.itemStates.size());
    }
}

TEST(JobRegistry, CancelWithoutHandlerCompletesAtOnce)
{
    JobRegistry registry;
    const JobToken token = jobIn(registry, u"running"_s, 2);
    // Gives item 0 a fileProgress value, so the check that cancelling removes it has something to
    // remove. Item 1 stays pending to cover an item that never started.
    ASSERT_TRUE(setItem(registry, token, 0, u"running"_s, QJsonObject { { u"fileProgress"_s, 0.3 } }));
    QSignalSpy published(&registry, &JobRegistry::eventPublished);

    // A foreign owner and an unknown id are both refused, and neither publishes anything.
    EXPECT_FALSE(registry.requestCancel(token.jobId, u"intruder"_s));
    EXPECT_FALSE(registry.requestCancel(u"job_missing"_s, owner));
    EXPECT_EQ(published.count(), 0);

    ASSERT_TRUE(registry.requestCancel(token.jobId, owner));
    // Both events come out during the one call: first the move to "cancelling", then the
    // completion. Listeners therefore see "cancelling" even when there is nothing to wait for.
    ASSERT_EQ(published.count(), 2);
    const QJsonObject cancelling = published.at(0).at(0).toJsonObject();
    EXPECT_EQ(cancelling.value(u"type"_s).toString(), u"job.updated"_s);
    EXPECT_EQ(cancelling.value(u"payload"_s).toObject().value(u"state"_s).toString(), u"cancelling"_s);
    const QJsonObject completed = published.at(1).at(0).toJsonObject();
    EXPECT_EQ(completed.value(u"type"_s).toString(), u"job.completed"_s);
    EXPECT_EQ(completed.value(u"payload"_s).toObject().value(u"state"_s).toString(), u"cancelled"_s);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject item = itemRecord(registry, token, i);
        EXPECT_EQ(item.value(u"state"_s).toString(), u"cancelled"_s);
        EXPECT_FALSE(item.contains(u"fileProgress"_s));
    }

    // Cancelling a finished job again reports true but changes and publishes nothing, so callers
    // may repeat the request.
    EXPECT_TRUE(registry.requestCancel(token.jobId, owner));
    EXPECT_EQ(published.count(), 2);
}

TEST(JobRegistry, CancelHandlerRunsAfterCancellingEventAndMayComplete)
{
    JobRegistry registry;
    const JobToken token = jobIn(registry, u"running"_s, 1);
    QStringList seen;
    int calls = 0;
    // The handler completes the job, which drops the stored handler while it runs.
    registry.setCancelHandler(token, [&, token] {
        ++calls;
        // The job already reads "cancelling" when the handler starts.
        seen.append(jobState(registry, token));
        // Completing a job that is being cancelled ends in "cancelled", although its one item
        // never succeeded and the call passes no error.
        registry.complete(token, QJsonValue(u"stopped"_s), {});
        seen.append(jobState(registry, token));
    });
    ASSERT_TRUE(registry.requestCancel(token.jobId, owner));
    // The handler ran inside requestCancel(), so its effects can be checked with no wait in
    // between.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (QStringList { u"cancelling"_s, u"cancelled"_s }));
    EXPECT_TRUE(registry.requestCancel(token.jobId, owner));
    EXPECT_EQ(calls, 1);
    // A finished job takes no new handler.
    EXPECT_FALSE(registry.setCancelHandler(token, [] {}));
}

TEST(JobRegistry, CancelAllCancelsLiveJobsInCreationOrder)
{
    JobRegistry registry;
    // Finished before the signal is connected, so it would show up in the order only if
    // cancelAll() touched it.
    const JobToken done = jobIn(registry, u"succeeded"_s);
    const JobToken a = registry.createJob(u"x"_s, u"download"_s, {});
    const JobToken b = registry.createJob(u"y"_s, u"upload"_s, {});
    QStringList order;
    QObject::connect(&registry, &JobRegistry::changed, [&](const QString& id) {
        // Cancelling changes a job twice, to "cancelling" and then to "cancelled", so only the
        // first signal for each id is noted.
        if (!order.contains(id))
            order.append(id);
    });
    registry.cancelAll();
    EXPECT_EQ(order, (QStringList { a.jobId, b.jobId }));
    EXPECT_EQ(registry.job(a.jobId, u"x"_s).value(u"state"_s).toString(), u"cancelled"_s);
    EXPECT_EQ(registry.job(b.jobId, u"y"_s).value(u"state"_s).toString(), u"cancelled"_s);
    EXPECT_EQ(jobState(registry, done), u"succeeded"_s);
}

TEST(JobRegistry, ResumeBlockedIssuesNewGeneration)
{
    JobRegistry registry;
    const JobToken token = jobIn(registry, u"running"_s, 2);
    // One blocked and one finished item, to show that resuming resets the first and leaves the
    // second alone.
    ASSERT_TRUE(setItem(registry, token, 0, u"blocked"_s));
    ASSERT_TRUE(setItem(registry, token, 1, u"succeeded"_s));
    ASSERT_TRUE(registry.updateState(token, u"blocked"_s, u"needs_login"_s, QJsonObject { { u"code"_s, u"auth"_s } }));
    const quint64 version = registry.job(token.jobId, owner).value(u"version"_s).toString().toULongLong();

    // The caller must name the version it last saw. One that is out of date is refused, so a
    // resume cannot act on a record that has changed since.
    EXPECT_TRUE(registry.resumeBlocked(token.jobId, owner, version - 1).isEmpty());
    EXPECT_TRUE(registry.resumeBlocked(token.jobId, u"intruder"_s, version).isEmpty());
    // The refused attempts did not raise the version, so the same number still works for the real
    // call.
    EXPECT_EQ(registry.job(token.jobId, owner).value(u"version"_s).toString().toULongLong(), version);

    const JobToken resumed = registry.resumeBlocked(token.jobId, owner, version);
    ASSERT_FALSE(resumed.isEmpty());
    // The job keeps its id but gets a new generation, and that is what shuts out work still
    // holding the old token.
    EXPECT_EQ(resumed.generation, 2u);
    const QJsonObject record = registry.job(token.jobId, owner);
    EXPECT_EQ(record.value(u"state"_s).toString(), u"queued"_s);
    EXPECT_TRUE(record.value(u"error"_s).isNull());
    EXPECT_EQ(itemRecord(registry, resumed, 0).value(u"state"_s).toString(), u"pending"_s);
    // Only the state of a blocked item is reset; the phase text is still the one setItem() gave
    // it.
    EXPECT_EQ(itemRecord(registry, resumed, 0).value(u"phase"_s).toString(), u"phase"_s);
    EXPECT_EQ(itemRecord(registry, resumed, 1).value(u"state"_s).toString(), u"succeeded"_s);

    // The old token is stale everywhere.
    EXPECT_FALSE(registry.isActive(token));
    EXPECT_FALSE(registry.updateState(token, u"running"_s, u"x"_s, {}));
    // The item id is looked up with the new token and is valid, so the refusal can only come from
    // the old token.
    EXPECT_FALSE(registry.updateItem(token, registry.itemIds(resumed).value(0), u"running"_s, u"x"_s, {}, {}, {}));
    EXPECT_FALSE(registry.complete(token, {}, {}));
    EXPECT_FALSE(registry.setCancelHandler(token, [] {}));
    EXPECT_TRUE(registry.itemIds(token).isEmpty());

    EXPECT_TRUE(registry.isActive(resumed));
    EXPECT_TRUE(registry.updateState(resumed, u"running"_s, u"again"_s, {}));
    // Not blocked any more.
    const quint64 now = registry.job(token.jobId, owner).value(u"version"_s).toString().toULongLong();
    // Passes the current version, so the refusal is due to the state: the job is running and no
    // longer blocked.
    EXPECT_TRUE(registry.resumeBlocked(token.jobId, owner, now).isEmpty());
}

TEST(JobRegistry, EventLogKeepsNewestThousand)
{
    JobRegistry registry;
    const JobToken token = jobIn(registry, u"queued"_s);
    ASSERT_TRUE(registry.updateState(token, u"running"_s, u"p"_s, {}));
    // Creation and the move above are changes 1 and 2; 999 more make 1001.
    for (int i = 0; i < 999; ++i)
        ASSERT_TRUE(registry.updateState(token, u"running"_s, QString::number(i), {}));
    const QJsonObject page = registry.events(token.jobId, owner, 0, 1);
    const QJsonArray events = page.value(u"events"_s).toArray();
    ASSERT_EQ(events.size(), 1);
    // A cursor of 0 starts at the oldest event kept. With 1001 changes and room for 1000, only
    // sequence 1 has gone, so the page begins at 2.
    EXPECT_EQ(events.at(0).toObject().value(u"sequence"_s).toString(), u"2"_s);
    // The snapshot version is that of the job as it stands, not of the last event on the page,
    // which holds just one event here.
    EXPECT_EQ(page.value(u"snapshotVersion"_s).toString(), u"1001"_s);
}
