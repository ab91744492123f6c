/*
 * Keeps jobs in memory and moves them through their states, on behalf of runners holding a
 * JobToken and of owners known by their key. createJob queues a job; its runner reports through
 * updateState and updateItem and ends it with complete, while the owner may cancel it or resume it
 * when blocked. Each change is made on the shared entry first and then goes through publish, which
 * numbers it, logs an event and emits the signals. A token names a generation, and resumeBlocked
 * raises that number to shut out earlier runners.
 */
#include "app/services/jobs/JobRegistry.h"

#include "app/services/jobs/JobIds.h"
#include "app/services/jobs/JobStates.h"

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

QJsonValue errorValue(const QJsonObject& error)
{
    // An empty error object means "no error" and is stored as null.
    return error.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(error);
}

// Any state without a counter of its own, such as "blocked" or "retry_wait", counts as pending, so
// the six counters add up to the total.
QJsonObject countItems(const QJsonArray& items)
{
    int succeeded = 0, failed = 0, pending = 0, cancelled = 0, skipped = 0, unknown = 0;
    for (const QJsonValue& value : items) {
        const QString state = value.toObject().value(u"state"_s).toString();
        if (state == u"outcome_unknown"_s)
            ++unknown;
        else if (state == u"succeeded"_s)
            ++succeeded;
        else if (state == u"failed"_s)
            ++failed;
        else if (state == u"cancelled"_s)
            ++cancelled;
        else if (state == u"skipped"_s)
            ++skipped;
        else
            ++pending;
    }
    return QJsonObject {
        { u"total"_s, items.size() },
        { u"succeeded"_s, succeeded },
        { u"failed"_s, failed },
        { u"pending"_s, pending },
        { u"cancelled"_s, cancelled },
        { u"skipped"_s, skipped },
        { u"unknown"_s, unknown },
    };
}

int findItem(const QJsonArray& items, const QString& itemId)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value(u"itemId"_s).toString() == itemId)
            return int(i);
    }
    return -1;
}

} // namespace

JobRegistry::JobRegistry(QObject* parent)
    : QObject(parent)
{
}

JobRegistry::~JobRegistry() = default;

// The gate for changes made with a token. It gives nothing for an unknown job, an outdated
// generation or a job that has ended, so a late runner cannot alter a finished or resumed job.
JobRegistry::EntryPtr JobRegistry::activeEntry(const JobToken& token) const
{
    EntryPtr entry = m_jobs.value(token.jobId);
    if (!entry || entry->generation != token.generation)
        return {};
    if (isTerminalJobState(entry->record.value(u"state"_s).toString()))
        return {};
    return entry;
}

JobRegistry::EntryPtr JobRegistry::ownedEntry(const QString& jobId, const QString& ownerKey) const
{
    EntryPtr entry = m_jobs.value(jobId);
    if (!entry || entry->ownerKey != ownerKey)
        return {};
    return entry;
}

JobToken JobRegistry::createJob(
    const QString& ownerKey, const QString& kind, const QJsonArray& inputs, const QString& parentJobId)
{
    // A refusal is an empty token. An empty list of inputs is allowed and makes a job without
    // items.
    if (ownerKey.isEmpty() || kind.isEmpty() || inputs.size() > maxItemsPerJob)
        return {};
    // The parent must exist and belong to the same owner, or a job could be attached to someone
    // else's.
    if (!parentJobId.isEmpty() && !ownedEntry(parentJobId, ownerKey))
        return {};

    const QString jobId = makePrefixedId(u"job_"_s);
    auto entry = std::make_shared<JobEntry>();
    entry->ownerKey = ownerKey;

    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QJsonObject input = inputs.at(i).toObject(); // a non-object reads as {}
        QJsonObject item {
            { u"itemId"_s, makePrefixedId(u"item_"_s) },
            { u"inputOrder"_s, int(i) },
            { u"state"_s, u"pending"_s },
            { u"phase"_s, u"queued"_s },
            { u"attempt"_s, 0 },
            { u"bytesReceived"_s, u"0"_s },
            { u"bytesTotal"_s, QJsonValue::Null },
            { u"artifacts"_s, QJsonArray() },
            { u"error"_s, QJsonValue::Null },
        };
        // Only these three members are taken over from an input, and only when they are text;
        // anything else in it is dropped.
        for (const QString& key : { u"chartRef"_s, u"materialRef"_s, u"parentItemId"_s }) {
            const QJsonValue value = input.value(key);
            if (value.isString())
                item.insert(key, value);
        }
        entry->items.append(item);
    }

    const QString now = currentJobTimestamp();
    entry->record = QJsonObject {
        { u"jobId"_s, jobId },
        { u"kind"_s, kind },
        { u"state"_s, u"queued"_s },
        { u"phase"_s, u"queued"_s },
        { u"createdAt"_s, now },
        { u"updatedAt"_s, now },
        { u"result"_s, QJsonValue::Null },
        { u"error"_s, QJsonValue::Null },
        { u"progress"_s, QJsonObject { { u"bytesReceived"_s, u"0"_s }, { u"bytesTotal"_s, QJsonValue::Null } } },
    };
    if (!parentJobId.isEmpty())
        entry->record.insert(u"parentJobId"_s, parentJobId);

    // Must come before publish, whose receivers may look the new job up at once.
    m_jobs.insert(jobId, entry);
    m_creationOrder.append(jobId);
    publish(jobId, *entry, u"job.updated"_s, {});
    // The 1 has to equal the generation of a new JobEntry, or activeEntry would refuse this token.
    return JobToken { jobId, 1 };
}

bool JobRegistry::isActive(const JobToken& token) const
{
    return bool(activeEntry(token));
}

bool JobRegistry::setCancelHandler(const JobToken& token, CancelHandler handler)
{
    const EntryPtr entry = activeEntry(token);
    if (!entry)
        return false;
    // Replaces any earlier handler; a job has one at a time.
    entry->cancelHandler = std::move(handler);
    return true;
}

bool JobRegistry::updateState(
    const JobToken& token, const QString& state, const QString& phase, const QJsonObject& error)
{
    const EntryPtr entry = activeEntry(token);
    if (!entry || !isAllowedJobStateMove(entry->record.value(u"state"_s).toString(), state))
        return false;
    entry->record.insert(u"state"_s, state);
    entry->record.insert(u"phase"_s, phase);
    // An empty `error` clears an error left by an earlier update.
    entry->record.insert(u"error"_s, errorValue(error));
    publish(token.jobId, *entry, u"job.updated"_s, {});
    return true;
}

bool JobRegistry::updateItem(const JobToken& token, const QString& itemId, const QString& state, const QString& phase,
    const QJsonObject& error, const QJsonObject& fields, const QJsonArray& artifacts)
{
    const EntryPtr entry = activeEntry(token);
    if (!entry || !isItemState(state))
        return false;
    // During cancellation a runner may still report how an item ended, but not move it into a
    // state that means further work.
    if (entry->record.value(u"state"_s).toString() == u"cancelling"_s && !isTerminalItemState(state))
        return false;
    if (entry->items.isEmpty())
        return false;
    const int index = findItem(entry->items, itemId);
    if (index < 0)
        return false;
    QJsonObject item = entry->items.at(index).toObject();
    // An item that has reached a terminal state is frozen, so a late report cannot overwrite its
    // outcome.
    if (isTerminalItemState(item.value(u"state"_s).toString()))
        return false;

    item.insert(u"state"_s, state);
    item.insert(u"phase"_s, phase);
    item.insert(u"error"_s, errorValue(error));
    if (state != u"retry_wait"_s)
        item.remove(u"retryAt"_s);
    item.remove(u"fileProgress"_s);
    // Runners re-supply "retryAt" and "fileProgress" with every update that should keep them.
    for (const QString& key : { u"bytesReceived"_s, u"bytesTotal"_s, u"attempt"_s, u"retryAt"_s, u"fileProgress"_s }) {
        const auto it = fields.constFind(key);
        if (it != fields.constEnd())
            item.insert(key, it.value());
    }
    // An empty list leaves the stored artifacts alone, so progress updates need not repeat them.
    if (!artifacts.isEmpty())
        item.insert(u"artifacts"_s, artifacts);

    // `item` is a copy and has to be put back before publish, which counts the stored items and
    // copies this one into the event.
    entry->items.replace(index, item);
    publish(token.jobId, *entry, u"item.updated"_s, itemId);
    return true;
}

// Settles unfinished items, derives the final state from the item counts and closes the job. Once
// that state is stored, activeEntry refuses the token, so a second call returns false.
bool JobRegistry::complete(const JobToken& token, const QJsonValue& result, const QJsonObject& error)
{
    const EntryPtr entry = activeEntry(token);
    if (!entry)
        return false;
    const bool cancelling = entry->record.value(u"state"_s).toString() == u"cancelling"_s;
    // Items that had already ended keep their outcome; only the open ones become "cancelled".
    if (cancelling) {
        for (qsizetype i = 0; i < entry->items.size(); ++i) {
            QJsonObject item = entry->items.at(i).toObject();
            if (isTerminalItemState(item.value(u"state"_s).toString()))
                continue;
            item.insert(u"state"_s, u"cancelled"_s);
            item.remove(u"fileProgress"_s);
            entry->items.replace(i, item);
        }
    }

    const QJsonObject counts = countItems(entry->items);
    QString finalState = u"succeeded"_s;
    // A cancelling job ends as "cancelled" even if its items had all succeeded.
    if (cancelling) {
        finalState = u"cancelled"_s;
    } else {
        // Skipped and cancelled items do not count against the job. 3 succeeded and 1 failed gives
        // unfinished = 1 and "partial"; 0 succeeded and 1 failed gives "failed". A job without
        // items but with an error has no success either and is "failed".
        const int unfinished = counts.value(u"pending"_s).toInt() + counts.value(u"unknown"_s).toInt()
            + counts.value(u"failed"_s).toInt();
        if (!error.isEmpty() || unfinished != 0)
            finalState = counts.value(u"succeeded"_s).toInt() == 0 ? u"failed"_s : u"partial"_s;
    }

    entry->record.insert(u"state"_s, finalState);
    entry->record.insert(u"phase"_s, u"finished"_s);
    entry->record.insert(u"result"_s, result.isUndefined() ? QJsonValue(QJsonValue::Null) : result);
    entry->record.insert(u"error"_s, errorValue(error));
    // Releases whatever the handler holds on to, since it has no further use.
    entry->cancelHandler = nullptr;
    publish(token.jobId, *entry, u"job.completed"_s, {});
    return true;
}

QStringList JobRegistry::itemIds(const JobToken& token) const
{
    const EntryPtr entry = m_jobs.value(token.jobId);
    // Unlike activeEntry this does not test for a terminal state, so the ids of a finished job can
    // still be read.
    if (!entry || entry->generation != token.generation)
        return {};
    QStringList ids;
    ids.reserve(entry->items.size());
    for (const QJsonValue& item : entry->items)
        ids.append(item.toObject().value(u"itemId"_s).toString());
    return ids;
}

bool JobRegistry::requestCancel(const QString& jobId, const QString& ownerKey)
{
    const EntryPtr entry = ownedEntry(jobId, ownerKey);
    if (!entry)
        return false;
    const QString state = entry->record.value(u"state"_s).toString();
    // Asking again is harmless: the answer is true, and the handler is not called a second time.
    if (isTerminalJobState(state) || state == u"cancelling"_s)
        return true;

    const JobToken token { jobId, entry->generation };
    // A copy keeps the callable alive even when complete() drops the stored one during the call.
    const CancelHandler handler = entry->cancelHandler;
    // Stored before the signals and the handler run. A nested request then returns early above,
    // and a handler that calls complete() at once finds "cancelling" and ends the job as
    // "cancelled".
    entry->record.insert(u"state"_s, u"cancelling"_s);
    publish(jobId, *entry, u"job.updated"_s, {});

    // With a handler the runner is left to call complete() when it has stopped; without one nobody
    // else would, so the job is closed here. If a receiver of publish has already closed it, the
    // token is refused and nothing changes.
    if (handler)
        handler();
    else
        complete(token, QJsonValue(QJsonValue::Null), {});
    return true;
}

void JobRegistry::cancelAll()
{
    // Copy: a cancel handler may create jobs while we walk.
    const QStringList ids = m_creationOrder;
    // Jobs created during the walk are not in the copy and are not cancelled by it.
    for (const QString& id : ids) {
        const EntryPtr entry = m_jobs.value(id);
        if (entry)
            requestCancel(id, entry->ownerKey);
    }
}

JobToken JobRegistry::resumeBlocked(const QString& jobId, const QString& ownerKey, quint64 expectedVersion)
{
    const EntryPtr entry = ownedEntry(jobId, ownerKey);
    // The caller must name the version it last saw, so a decision made on an outdated view of the
    // job is refused.
    if (!entry || entry->version != expectedVersion || entry->record.value(u"state"_s).toString() != u"blocked"_s)
        return {};

    // From here on tokens of the previous run are refused, and only the token returned below can
    // change the job.
    ++entry->generation;
    entry->record.insert(u"state"_s, u"queued"_s);
    entry->record.insert(u"error"_s, QJsonValue::Null);
    for (qsizetype i = 0; i < entry->items.size(); ++i) {
        QJsonObject item = entry->items.at(i).toObject();
        // Items that had finished or were in another state keep it; only blocked ones go back to
        // waiting.
        if (item.value(u"state"_s).toString() != u"blocked"_s)
            continue;
        item.insert(u"state"_s, u"pending"_s);
        entry->items.replace(i, item);
    }
    const JobToken token { jobId, entry->generation };
    publish(jobId, *entry, u"job.updated"_s, {});
    return token;
}

// Has to be the last step of a change, since it copies the entry into the event as it stands.
// `itemId` is empty for changes to the job as a whole.
void JobRegistry::publish(const QString& jobId, JobEntry& entry, const QString& type, const QString& itemId)
{
    ++entry.version;
    entry.record.insert(u"version"_s, QString::number(entry.version));
    ++entry.sequence;
    entry.record.insert(u"sequence"_s, QString::number(entry.sequence));
    const QString now = currentJobTimestamp();
    entry.record.insert(u"updatedAt"_s, now);
    // Recounted here so that the counts agree with the items in each published record; the event
    // below takes its copy only after the record is fully stamped.
    entry.record.insert(u"counts"_s, countItems(entry.items));

    QJsonObject event {
        { u"jobId"_s, jobId },
        { u"sequence"_s, QString::number(entry.sequence) },
        { u"type"_s, type },
        { u"at"_s, now },
        { u"payload"_s, entry.record },
    };
    if (!itemId.isEmpty()) {
        event.insert(u"itemId"_s, itemId);
        const int index = findItem(entry.items, itemId);
        if (index >= 0)
            event.insert(u"item"_s, entry.items.at(index));
    }
    entry.events.append(event);
    // The oldest events go first while numbering carries on, which is how events() can notice that
    // a cursor points before the log.
    while (entry.events.size() > maxEventsPerJob)
        entry.events.removeFirst();

    // Receivers may call back into the registry; nothing below touches `entry`.
    emit changed(jobId);
    emit eventPublished(event);
}

} // namespace vorlane
