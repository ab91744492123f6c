/*
 * Covers the read side of the job registry: paging through a job's events with a cursor, listing
 * jobs and items per owner, and the shape of error objects. A caller passes the last sequence it
 * has seen and receives later events plus a nextAfter value for the next call. Failures come back
 * as an object under "error" instead of a page.
 */
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::JobRegistry;
using vorlane::JobToken;

namespace {

const QString owner = u"owner-a"_s;

// Gives an empty string when there is no error, since missing JSON values convert to an empty
// object and an empty string. The same helper can thus confirm success.
QString errorCode(const QJsonObject& answer)
{
    return answer.value(u"error"_s).toObject().value(u"code"_s).toString();
}

// Sequences are 64-bit counters carried as strings in the JSON, so they are compared as text.
QStringList sequences(const QJsonObject& page)
{
    QStringList list;
    for (const QJsonValue& event : page.value(u"events"_s).toArray())
        list.append(event.toObject().value(u"sequence"_s).toString());
    return list;
}

} // namespace

TEST(JobQueries, EventPagingOnFreshJob)
{
    JobRegistry registry;
    const JobToken token = registry.createJob(owner, u"download"_s, {});

    struct Case {
        quint64 after;
        int limit;
        QString error;
        QStringList events;
        QString nextAfter;
    };
    // A fresh job has one event, sequence 1. A cursor of 1 is therefore valid and yields an empty
    // page, while 2 lies beyond the newest event and is refused. A limit of 200 is accepted; 201,
    // 0 and -1 are not.
    const QList<Case> cases {
        { 0, 10, {}, { u"1"_s }, u"1"_s },
        { 1, 10, {}, {}, u"1"_s },
        { 2, 10, u"request.invalid"_s, {}, {} },
        { 0, 0, u"request.invalid"_s, {}, {} },
        { 0, 201, u"request.invalid"_s, {}, {} },
        { 0, 200, {}, { u"1"_s }, u"1"_s },
        { 0, -1, u"request.invalid"_s, {}, {} },
    };
    for (const Case& c : cases) {
        const QJsonObject page = registry.events(token.jobId, owner, c.after, c.limit);
        EXPECT_EQ(errorCode(page), c.error) << c.after << " " << c.limit;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(page.keys(), QStringList { u"error"_s });
            const QJsonObject error = page.value(u"error"_s).toObject();
            EXPECT_EQ(error.value(u"message"_s).toString(), c.error);
            // The default of true makes a missing "retryable" field fail the check.
            EXPECT_FALSE(error.value(u"retryable"_s).toBool(true));
            continue;
        }
        EXPECT_EQ(sequences(page), c.events);
        EXPECT_EQ(page.value(u"nextAfter"_s).toString(), c.nextAfter);
        EXPECT_EQ(page.value(u"snapshotVersion"_s).toString(), u"1"_s);
    }
}

TEST(JobQueries, CursorExpiresOnlyWhenEventsWereDropped)
{
    JobRegistry registry;
    const JobToken token = registry.createJob(owner, u"download"_s, {});
    ASSERT_TRUE(registry.updateState(token, u"running"_s, u"p"_s, {}));
    // 1004 changes in all: the log keeps sequences 5..1004.
    for (int i = 0; i < 1002; ++i)
        ASSERT_TRUE(registry.updateState(token, u"running"_s, QString::number(i), {}));

    // Cursor 4 asks for 5 onwards, the oldest event kept, so nothing was missed. Cursor 3 would
    // need the dropped event 4 and has expired. Cursor 0 is the exception: it starts at the oldest
    // kept event.
    EXPECT_EQ(sequences(registry.events(token.jobId, owner, 4, 2)), (QStringList { u"5"_s, u"6"_s }));
    EXPECT_EQ(errorCode(registry.events(token.jobId, owner, 3, 2)), u"job.cursor_expired"_s);
    EXPECT_EQ(sequences(registry.events(token.jobId, owner, 0, 2)), (QStringList { u"5"_s, u"6"_s }));

    // Walking with nextAfter visits every retained event once, in order.
    quint64 after = 0;
    // Events 5 to 1004 are 1000 in number, so pages of 200 take five rounds. The sixth query
    // returns an empty page and leaves the loop before it is counted, with expected one past the
    // last event at 1005.
    quint64 expected = 5;
    int pages = 0;
    for (;;) {
        const QJsonObject page = registry.events(token.jobId, owner, after, 200);
        ASSERT_TRUE(errorCode(page).isEmpty());
        const QJsonArray events = page.value(u"events"_s).toArray();
        if (events.isEmpty())
            break;
        for (const QJsonValue& event : events)
            ASSERT_EQ(event.toObject().value(u"sequence"_s).toString().toULongLong(), expected++);
        after = page.value(u"nextAfter"_s).toString().toULongLong();
        ++pages;
    }
    EXPECT_EQ(expected, 1005u);
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(after, 1004u);
}

TEST(JobQueries, OtherOwnersSeeNothing)
{
    JobRegistry registry;
    const JobToken token = registry.createJob(owner, u"download"_s, QJsonArray { QJsonObject {} });
    // A job of another owner and a job that does not exist must give the same answers, so a caller
    // cannot tell from them whether an id exists.
    for (const QString& jobId : { token.jobId, u"job_missing"_s }) {
        EXPECT_TRUE(registry.job(jobId, u"intruder"_s).isEmpty());
        EXPECT_TRUE(registry.items(jobId, u"intruder"_s).isEmpty());
        EXPECT_EQ(errorCode(registry.events(jobId, u"intruder"_s, 0, 10)), u"permission.denied"_s);
    }
    // The rightful owner does see the item, which shows that the empty answers above come from the
    // owner check.
    EXPECT_EQ(registry.items(token.jobId, owner).size(), 1);
    EXPECT_EQ(registry.job(token.jobId, owner).value(u"jobId"_s).toString(), token.jobId);
}

TEST(JobQueries, ListJobsNewestFirstPerOwner)
{
    JobRegistry registry;
    const JobToken a = registry.createJob(owner, u"download"_s, {});
    // Created between the jobs of the first owner, so the list below also proves that foreign jobs
    // are left out.
    registry.createJob(u"owner-b"_s, u"download"_s, {});
    const JobToken b = registry.createJob(owner, u"upload"_s, {});
    const JobToken c = registry.createJob(owner, u"preview"_s, {});
    QStringList ids;
    for (const QJsonValue& record : registry.listJobs(owner))
        ids.append(record.toObject().value(u"jobId"_s).toString());
    EXPECT_EQ(ids, (QStringList { c.jobId, b.jobId, a.jobId }));
    EXPECT_TRUE(registry.listJobs(u"nobody"_s).isEmpty());
}

TEST(JobQueries, ErrorObject)
{
    // With an empty message the code takes its place, so the message is not left blank.
    EXPECT_EQ(vorlane::makeErrorObject(u"net.timeout"_s, {}, true),
        (QJsonObject {
            { u"code"_s, u"net.timeout"_s }, { u"message"_s, u"net.timeout"_s }, { u"retryable"_s, true } }));
    EXPECT_EQ(vorlane::makeErrorObject(u"a.b"_s, u"Broken"_s, false).value(u"message"_s).toString(), u"Broken"_s);
}
