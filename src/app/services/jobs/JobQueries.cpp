// Read side of the job registry: owner-checked queries and cursor paging.
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// A refusal has the single member "error", which a page from events() never has, so callers can
// tell the two apart.
QJsonObject errorAnswer(const QString& code)
{
    return QJsonObject { { u"error"_s, makeErrorObject(code, {}, false) } };
}

// publish writes sequences as decimal text; a missing or unreadable one gives 0.
quint64 eventSequence(const QJsonObject& event)
{
    return event.value(u"sequence"_s).toString().toULongLong();
}

} // namespace

QJsonObject JobRegistry::job(const QString& jobId, const QString& ownerKey) const
{
    // An unknown job and another owner's job both give an empty object, so the answer does not
    // reveal which it was.
    const EntryPtr entry = ownedEntry(jobId, ownerKey);
    return entry ? entry->record : QJsonObject();
}

QJsonArray JobRegistry::items(const QString& jobId, const QString& ownerKey) const
{
    const EntryPtr entry = ownedEntry(jobId, ownerKey);
    return entry ? entry->items : QJsonArray();
}

QJsonArray JobRegistry::listJobs(const QString& ownerKey) const
{
    QJsonArray records;
    // Walked backwards, so the newest job comes first.
    for (auto it = m_creationOrder.crbegin(); it != m_creationOrder.crend(); ++it) {
        const EntryPtr entry = m_jobs.value(*it);
        if (entry && entry->ownerKey == ownerKey)
            records.append(entry->record);
    }
    return records;
}

QJsonObject JobRegistry::events(const QString& jobId, const QString& ownerKey, quint64 after, int limit) const
{
    const EntryPtr entry = ownedEntry(jobId, ownerKey);
    if (!entry)
        return errorAnswer(u"permission.denied"_s);
    // A cursor beyond the newest sequence cannot have come from this log and is refused.
    if (limit < 1 || limit > maxEventPageSize || after > entry->sequence)
        return errorAnswer(u"request.invalid"_s);

    // With events 5 to 9 in the log, a cursor of 4 is fine because 5 follows it directly, while a
    // cursor of 3 has expired because event 4 is gone.
    const quint64 oldest = entry->events.isEmpty() ? 1 : eventSequence(entry->events.constFirst());
    // Events after the cursor were dropped from the log; a cursor of 0 never expires.
    if (after != 0 && after + 1 < oldest)
        return errorAnswer(u"job.cursor_expired"_s);

    QJsonArray page;
    // Stays at the given cursor when the page is empty, so a caller can poll again with
    // "nextAfter" unchanged.
    quint64 nextAfter = after;
    for (const QJsonObject& event : entry->events) {
        const quint64 sequence = eventSequence(event);
        if (sequence <= after)
            continue;
        page.append(event);
        nextAfter = sequence;
        if (page.size() >= limit)
            break;
    }
    return QJsonObject {
        { u"events"_s, page },
        { u"nextAfter"_s, QString::number(nextAfter) },
        { u"snapshotVersion"_s, QString::number(entry->version) },
    };
}

} // namespace vorlane
