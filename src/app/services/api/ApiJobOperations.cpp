// The "jobs." operations: a principal reads and cancels its own jobs. Job and
// item lists are paged over a snapshot frozen at the first page.
#include "app/services/api/ApiDispatcher.h"

#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobIds.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetService.h"

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

ApiOperationResult failure(const QString& code)
{
    return { QJsonValue::Null, makeErrorObject(code, {}, false) };
}

} // namespace

// The job is looked up under the caller's principal before anything else, so all three operations
// share one ownership test. An empty record gives "permission.denied" whatever the reason for it.
ApiOperationResult ApiDispatcher::handleJobOperation(
    const ApiCallContext& context, const QString& operationId, const QJsonObject& request)
{
    if (!m_netService)
        return failure(u"capability.unavailable"_s);
    JobRegistry& registry = m_netService->jobRegistry();
    const QString jobId = request.value("jobId"_L1).toString();
    const QJsonObject job = registry.job(jobId, context.principal);
    if (job.isEmpty())
        return failure(u"permission.denied"_s);
    if (operationId == "jobs.get"_L1)
        return { job, {} };
    if (operationId == "jobs.cancel"_L1) {
        registry.requestCancel(jobId, context.principal);
        // Read again after the cancel request, because `job` still holds the record from before
        // it.
        return { registry.job(jobId, context.principal), {} };
    }
    // The request's "after" passed the contract: decimal digits only.
    const QJsonObject page = registry.events(jobId, context.principal,
        request.value("after"_L1).toString().toULongLong(), request.value("limit"_L1).toInt());
    // The registry reports a failed read inside the page object; it is moved to the error side so
    // that handle() builds a failure envelope.
    if (page.contains("error"_L1))
        return { QJsonValue::Null, page.value("error"_L1).toObject() };
    return { page, {} };
}

// A first page freezes the matching items into a cursor; a later page continues from a stored one.
// Both then share the same slicing code, and leftovers are stored under a new cursor id.
ApiOperationResult ApiDispatcher::handleJobsOperation(
    const ApiCallContext& context, const QString& operationId, const QJsonObject& request)
{
    const qint64 at = now();
    // Runs before any lookup, so an expired cursor is simply absent below. A cursor created at
    // 1000 expires at 901000 and is already removed by a call at exactly that time.
    m_cursors.removeIf([at](const auto& cursor) { return cursor.value().expiresAt <= at; });
    if (!m_netService)
        return failure(u"capability.unavailable"_s);
    JobRegistry& registry = m_netService->jobRegistry();

    const QString jobId = request.value("jobId"_L1).toString();
    const QString kind = request.value("kind"_L1).toString();
    const QString state = request.value("state"_L1).toString();
    const QString cursorId = request.value("cursor"_L1).toString();
    const int limit = request.value("limit"_L1).toInt();
    const bool listsJobs = operationId == "jobs.list"_L1;

    JobPageCursor cursor;
    if (cursorId.isEmpty()) {
        // The expiry is set only here and copied from page to page, so the whole chain ends
        // cursorLifetimeMs after its first page, however recently it was used.
        cursor = { context.principal, operationId, jobId, kind, state, {}, QJsonValue::Null, 0, at + cursorLifetimeMs };
        if (listsJobs) {
            for (const QJsonValue& value : registry.listJobs(context.principal)) {
                const QJsonObject record = value.toObject();
                // An empty filter matches every record. Filtering happens once, so later pages
                // never see jobs that were added or changed state since.
                if ((kind.isEmpty() || record.value("kind"_L1).toString() == kind)
                    && (state.isEmpty() || record.value("state"_L1).toString() == state))
                    cursor.items.append(record);
            }
        } else {
            const QJsonObject job = registry.job(jobId, context.principal);
            if (job.isEmpty())
                return failure(u"permission.denied"_s);
            cursor.items = registry.items(jobId, context.principal);
            cursor.snapshotVersion = job.value("version"_L1);
        }
    } else {
        // A later page must repeat the operation, job id, kind and state of the first. The limit
        // is not compared and may differ from page to page. The iterator must not be used after
        // the insert further down, which may rehash the table.
        const auto stored = m_cursors.constFind(cursorId);
        if (stored == m_cursors.constEnd())
            return failure(u"job.cursor_expired"_s);
        if (stored->principal != context.principal)
            return failure(u"permission.denied"_s);
        if (stored->operation != operationId || stored->jobId != jobId || stored->kind != kind
            || stored->state != state)
            return failure(u"job.cursor_expired"_s);
        // A copy: the stored cursor stays, so presenting it again gives the same page.
        cursor = *stored;
    }

    QJsonArray page;
    // With 450 items and a limit of 200 the offset goes 200, 400, 450: the pages hold 200, 200 and
    // 50 items, and the third has a null "nextCursor".
    while (page.size() < limit && cursor.offset < cursor.items.size())
        page.append(cursor.items.at(cursor.offset++));

    QJsonValue nextCursor = QJsonValue::Null;
    if (cursor.offset < cursor.items.size()) {
        // A last page needs no cursor and therefore still succeeds when the table is full.
        if (m_cursors.size() >= maxCursors)
            return failure(u"job.cursor_expired"_s);
        const QString next = makePrefixedId(u"cursor_"_s);
        // Stored with the offset already advanced, so the new id points at the first item not yet
        // sent.
        m_cursors.insert(next, cursor);
        nextCursor = next;
    }
    QJsonObject result { { u"items"_s, page }, { u"nextCursor"_s, nextCursor } };
    if (!listsJobs) {
        result.insert(u"jobId"_s, jobId);
        result.insert(u"snapshotVersion"_s, cursor.snapshotVersion);
    }
    return { result, {} };
}

} // namespace vorlane
