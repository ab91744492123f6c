// The provider's query snapshots and their result pages.
#include "net/NetProvider.h"

#include "app/services/jobs/JobIds.h"
#include "net/chartlist/ChartSummary.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace vorlane::net {

// The order matters: cursors are dropped by looking for their snapshot, so expired snapshots must
// be gone first. The last step runs only when 100 unexpired snapshots remain and leaves 99, so the
// insert that follows in registerQueryRows brings the table back to 100 at most. The one evicted
// is whichever the hash yields first, which need not be the oldest.
void NetProvider::purgeQuerySnapshots(qint64 now)
{
    m_querySnapshots.removeIf(
        [now](const QHash<QString, QuerySnapshot>::iterator& it) { return it->expiresAtMs <= now; });
    m_queryCursors.removeIf(
        [this](const QHash<QString, QueryCursor>::iterator& it) { return !m_querySnapshots.contains(it->queryRef); });
    // Cursors of an evicted snapshot stay until the next registration; they fail on use.
    if (m_querySnapshots.size() >= kMaxSnapshots)
        m_querySnapshots.erase(m_querySnapshots.begin());
}

QJsonObject NetProvider::registerQueryResults(const QString& principal, const NetChartList& records, int skippedRows)
{
    QJsonArray rows;
    for (const NetChartListItem& record : records)
        rows.append(chartSummaryJson(record));
    return registerQueryRows(principal, std::move(rows), skippedRows);
}

// Purges before inserting, so the new snapshot can't be the one evicted.
QJsonObject NetProvider::registerQueryRows(const QString& principal, QJsonArray rows, int skippedRows)
{
    const qint64 now = nowMs();
    purgeQuerySnapshots(now);
    const QString ref = makePrefixedId(u"query_"_s);
    // Read before the rows are moved into the snapshot below.
    const qsizetype matched = rows.size();
    m_querySnapshots.insert(ref, { principal, std::move(rows), now + kSnapshotLifetimeMs });
    // The wall clock, apart from the monotonic expiry above.
    const QDateTime expiresAt = QDateTime::currentDateTimeUtc().addSecs(kSnapshotLifetimeMs / 1000);
    return QJsonObject {
        { u"queryRef"_s, ref },
        { u"matchedCount"_s, matched },
        { u"skippedRows"_s, skippedRows },
        { u"completeness"_s, u"unknown"_s },
        { u"expiresAt"_s, expiresAt.toString(Qt::ISODateWithMs) },
    };
}

// Expiry is tested before ownership, so an expired query answers "query.expired" to everyone. With
// 250 rows and the default limit, the pages start at 0, 100 and 200; the last holds 50 items and
// its nextCursor is null.
NetCallResult NetProvider::queryResultsPage(const QString& principal, const QJsonObject& payload)
{
    const auto fail = [](const QString& code) { return NetCallResult { QJsonValue::Null, makeProviderError(code) }; };
    const QString queryRef = payload.value("queryRef"_L1).toString();
    const auto snapshot = m_querySnapshots.constFind(queryRef);
    if (snapshot == m_querySnapshots.constEnd() || nowMs() >= snapshot->expiresAtMs)
        return fail(u"query.expired"_s);
    if (snapshot->owner != principal)
        return fail(u"permission.denied"_s);
    const QJsonValue limitValue = payload.value("limit"_L1);
    // A missing limit means 100. One that is present but not a whole number, such as "50" or 2.5,
    // becomes 0 and is refused by the range check.
    const qint64 limit = limitValue.isUndefined() ? 100 : limitValue.toInteger(0);
    if (limit < 1 || limit > 200)
        return fail(u"request.invalid"_s);
    const QString cursor = payload.value("cursor"_L1).toString();
    qsizetype start = 0;
    if (!cursor.isEmpty()) {
        // A cursor counts only for the query it was made for; with another queryRef it fails like
        // an unknown one.
        const auto it = m_queryCursors.constFind(cursor);
        if (it == m_queryCursors.constEnd() || it->queryRef != queryRef)
            return fail(u"query.expired"_s);
        start = it->offset;
    }
    // A reference into the stored snapshot, valid because nothing below changes m_querySnapshots.
    const QJsonArray& rows = snapshot->rows;
    QJsonArray items;
    for (qsizetype i = start; i < rows.size() && items.size() < limit; ++i)
        items.append(rows.at(i));
    const qsizetype next = start + items.size();
    QJsonValue nextCursor = QJsonValue::Null;
    // A cursor is made only when rows remain. At the cursor limit the whole page fails, since a
    // null nextCursor would tell the caller that the list had ended.
    if (next < rows.size()) {
        if (m_queryCursors.size() >= kMaxCursors)
            return fail(u"query.expired"_s);
        const QString ref = makePrefixedId(u"cursor_"_s);
        // Using a cursor does not remove it, so the same page can be read again; each read makes a
        // new cursor for the following page.
        m_queryCursors.insert(ref, { queryRef, next });
        nextCursor = ref;
    }
    return { QJsonObject {
                 { u"queryRef"_s, queryRef },
                 { u"items"_s, items },
                 { u"nextCursor"_s, nextCursor },
                 { u"matchedCount"_s, rows.size() },
                 { u"completeness"_s, u"unknown"_s },
             },
        {} };
}

} // namespace vorlane::net
