/*
 * Runs one chart query, suggestion or connection probe against the service's list endpoint and
 * reports a single result. A request is checked first, then answered from the chart list cache or
 * fetched one search term at a time; the replies are parsed, collected, filtered and turned into a
 * query handle or suggestions. A probe takes the same fetch path but ends at the first valid reply
 * with its timing. Large bodies and lists are worked on in the pool. A non-empty m_onResult means
 * the operation is still open, so each late callback tests it before going on.
 */
#include "net/NetQueryOperation.h"

#include "app/services/api/contract/ApiValidation.h"
#include "net/NetEndpoints.h"
#include "net/NetProvider.h"
#include "net/NetTransportPort.h"
#include "net/chartlist/ChartListCache.h"
#include "net/chartlist/ChartListParser.h"
#include "net/chartlist/ChartListQuery.h"
#include "net/chartlist/ChartSummary.h"
#include "net/chartlist/QuerySuggestions.h"
#include "net/internal/PoolTask.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

const QString probeSearch = u"__vorlane_connection_probe__"_s;

// A value of the wrong type counts as missing and gives the fallback.
QString payloadString(const QJsonObject& payload, QLatin1StringView key, const QString& fallback = {})
{
    const QJsonValue value = payload.value(key);
    return value.isString() ? value.toString() : fallback;
}

// Never fails: an unreadable date or time zone becomes an invalid value, which is left for start()
// to judge.
NetChartQuery readQuery(const QJsonObject& payload)
{
    NetChartQuery query;
    query.providerId = payloadString(payload, "providerId"_L1, u"taviro"_s);
    query.uploader = payloadString(payload, "uploader"_L1);
    query.tag = payloadString(payload, "tag"_L1);
    query.title = payloadString(payload, "title"_L1);
    query.sort = payloadString(payload, "sort"_L1, u"uploaded_desc"_s);
    query.search = payloadString(payload, "search"_L1).trimmed();
    query.caseSensitive = payload.value("caseSensitive"_L1).toBool(false);
    query.forceRefresh = payload.value("forceRefresh"_L1).toBool(false);
    const QString zone = payloadString(payload, "timeZone"_L1);
    // Qt also takes any text shaped like a POSIX rule for a zone; only real zones count.
    if (!zone.isEmpty())
        query.timeZone = isValidTimeZoneId(zone) ? QTimeZone(zone.toUtf8()) : QTimeZone();
    if (payload.contains("startDate"_L1))
        query.startDate = QDate::fromString(payloadString(payload, "startDate"_L1), Qt::ISODate);
    if (payload.contains("endDate"_L1))
        query.endDate = QDate::fromString(payloadString(payload, "endDate"_L1), Qt::ISODate);
    return query;
}

// Matches a prefix with nothing after it, in any case: "TAG:" is bare, "tag:abc" is not.
bool isBarePrefix(const QString& text)
{
    for (const QLatin1StringView prefix : { "id:"_L1, "hash:"_L1, "tag:"_L1, "uploader:"_L1 }) {
        if (text.compare(prefix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonArray summaryRows(const NetChartList& records)
{
    QJsonArray rows;
    for (const NetChartListItem& record : records)
        rows.append(chartSummaryJson(record));
    return rows;
}

} // namespace

// The provider is the parent, so the operation can't outlive it. The query is read from m_request
// because request has been moved from by then; m_request must therefore stay declared before
// m_query in the class.
NetQueryOperation::NetQueryOperation(
    NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
    : QObject(provider)
    , m_provider(provider)
    , m_request(std::move(request))
    , m_onEvent(std::move(onEvent))
    , m_onResult(std::move(onResult))
    , m_query(readQuery(m_request.payload))
{
}

NetQueryOperation::~NetQueryOperation()
{
    // Emptied before the transfer is cancelled, so a reply delivered from within that call finds
    // the operation closed. Destruction thus reports no result.
    m_onResult = {};
    if (auto cancelTransfer = std::exchange(m_cancelTransfer, {}))
        cancelTransfer();
}

bool NetQueryOperation::isProbe() const
{
    return m_request.operation == "net.probes.create"_L1;
}

bool NetQueryOperation::isSuggest() const
{
    return m_request.operation == "net.queries.suggest"_L1;
}

// The checks overwrite one another, so the last that fails decides: another provider together with
// startDate "2024-13-01" answers "request.invalid", not "capability.unavailable". A probe is
// checked for its provider only.
void NetQueryOperation::start()
{
    if (!m_onResult)
        return;
    QString code = isProbe() ? QString() : validateChartQuery(m_query);
    if (m_query.providerId != "taviro"_L1)
        code = u"capability.unavailable"_s;
    // An unreadable date is an invalid QDate, the same as one never given; only the payload tells
    // the two apart.
    if (!isProbe()
        && ((m_request.payload.contains("startDate"_L1) && !m_query.startDate.isValid())
            || (m_request.payload.contains("endDate"_L1) && !m_query.endDate.isValid())))
        code = u"request.invalid"_s;
    if (!code.isEmpty())
        return finish(QJsonValue::Null, makeProviderError(code), false);
    // With nothing to match yet, a suggestion answers with an empty list and sends no request.
    if (isSuggest() && (m_query.search.isEmpty() || isBarePrefix(m_query.search)))
        return finish(QJsonArray(), {}, false);
    if (isProbe()) {
        m_searchTerms = { probeSearch };
        return fetch();
    }
    // Suggestions read the cache too, though acceptList never stores their records.
    const ChartListCache::Lookup cached = m_provider->chartListCache().lookup(m_query);
    if (cached.found) {
        m_skippedRows = cached.skippedRows;
        return deliver(cached.records);
    }
    m_searchTerms = chartQuerySearchTerms(m_query);
    fetch();
}

// Requests the list for the term at m_termIndex. Called again for each further term and for the
// retry, so all that varies is read from the members.
void NetQueryOperation::fetch()
{
    if (!m_onResult || m_cancelled)
        return;
    const bool shortMode = isProbe() || isSuggest();
    // The colon stays, so "uploader:" and "tag:" reach the service as prefixes.
    const QString term = m_searchTerms.value(m_termIndex);
    QString queryText = u"sort="_s;
    if (shortMode)
        queryText += "&page=0"_L1;
    // Encoded by hand and then set in strict mode: "tag:a b&c" goes out as "tag:a%20b%26c", so the
    // "&" can't start a new parameter.
    queryText += "&search="_L1 + QString::fromLatin1(QUrl::toPercentEncoding(term, ":"));

    NetHttpRequest request;
    request.url = netEndpointUrl(m_provider->baseUrl(), u"/maichart/list"_s);
    request.url.setQuery(queryText, QUrl::StrictMode);
    const QString site = netSiteAddress(m_provider->baseUrl());
    const QString uploader = m_query.uploader.trimmed();
    const QString referer = uploader.isEmpty() ? site : uploaderPageReferer(site, uploader);
    request.headers.append({ QByteArray("Referer"), referer.toUtf8() });
    if (shortMode)
        request.timeoutMs = 8000;
    // Only the second attempt of a probe asks for a new connection.
    request.freshConnection = isProbe() && m_attempt >= 1;

    const QPointer<NetQueryOperation> self(this);
    // The operation may be deleted or finished before the reply comes, so the callback holds a
    // guarded pointer and tests both.
    m_cancelTransfer = m_provider->transport().request(std::move(request),
        [self](NetHttpResponse response) {
            if (self && self->m_onResult)
                self->onListReply(std::move(response));
        },
        {});
}

void NetQueryOperation::onListReply(NetHttpResponse response)
{
    // The transfer is over, so a later cancel() has nothing left to stop.
    m_cancelTransfer = {};
    if (!response.error.isEmpty()) {
        const QString code = response.error.value("code"_L1).toString();
        // A network error is retried once for queries and probes, a timeout only for probes, and a
        // suggestion never. After a cancel nothing is retried, and the transfer's error becomes
        // the result.
        const bool retried = (code == "upstream.network"_L1 || (code == "upstream.timeout"_L1 && isProbe()))
            && !isSuggest() && !m_cancelled && m_attempt == 0;
        if (retried)
            return retryLater();
        const bool resumable = (code == "upstream.blocked"_L1 || code == "upstream.rate_limited"_L1) && !isProbe();
        return finish(QJsonValue::Null, response.error, resumable);
    }
    const int status = response.status;
    const qint64 elapsedMs = response.elapsedMs;
    // Holds the body alone and no pointer to the operation, so it can run on another thread.
    auto parse = [body = std::move(response.body)] {
        ParsedList parsed;
        QString message;
        parsed.records = parseNetChartList(body, &message, &parsed.elements);
        parsed.valid = message.isEmpty();
        return parsed;
    };
    if (response.bytesReceived <= kPoolBodyBytes)
        return acceptList(parse(), status, elapsedMs);
    runOnPool(this, std::move(parse), [this, status, elapsedMs](ParsedList parsed) {
        if (m_onResult)
            acceptList(std::move(parsed), status, elapsedMs);
    });
}

// Takes the reply for one term, then fetches the next or delivers what was collected.
void NetQueryOperation::acceptList(ParsedList parsed, int status, qint64 elapsedMs)
{
    if (!parsed.valid)
        return finish(QJsonValue::Null, makeProviderError(u"upstream.invalid_payload"_s), false);
    if (isProbe()) {
        return finish(
            QJsonObject {
                { u"classification"_s, elapsedMs < 1000 ? u"normal"_s : u"slow"_s },
                { u"elapsedMs"_s, elapsedMs },
                { u"upstreamStatus"_s, status },
            },
            {}, false);
    }
    // Elements the parser gave no record for: 50 elements with 47 records add 3. The count runs
    // over all fetched terms.
    m_skippedRows += int(parsed.elements - parsed.records.size());
    m_collected.append(std::move(parsed.records));
    ++m_termIndex;
    // Each term gets its own retry.
    m_attempt = 0;
    // Without an uploader every term is fetched and the records add up. With one, the terms are
    // alternatives: the next is tried only while nothing has been collected.
    if (m_termIndex < m_searchTerms.size() && (m_query.uploader.trimmed().isEmpty() || m_collected.isEmpty()))
        return fetch();
    // Suggestions fetch with "page=0", unlike a query, so their records must not be kept as a
    // query's list.
    if (!isSuggest())
        m_provider->chartListCache().store(m_query, m_collected, m_skippedRows);
    deliver(m_collected);
}

void NetQueryOperation::retryLater()
{
    // Set before the wait, so a second failure is final. A cancel during the wait empties
    // m_onResult, and the timer then does nothing.
    m_attempt = 1;
    emitJobEvent(u"retry_wait"_s, u"query_retry"_s);
    QTimer::singleShot(kRetryDelayMs, this, [this] {
        if (!m_onResult)
            return;
        emitJobEvent(u"running"_s, u"query"_s);
        fetch();
    });
}

// Cached and fetched records both come through here, so the filter applies to either.
void NetQueryOperation::deliver(NetChartList records)
{
    // Read before records is moved into the work, which carries copies of the query and the kind
    // so that it never touches the operation.
    const bool large = records.size() > kPoolRecordCount;
    auto work = [records = std::move(records), query = m_query, suggest = isSuggest()] {
        const NetChartList filtered = filterChartList(records, query);
        if (suggest)
            return Delivery { buildQuerySuggestions(query.search, filtered), filtered.size() };
        return Delivery { summaryRows(filtered), filtered.size() };
    };
    if (!large)
        return finishDelivery(work());
    runOnPool(this, std::move(work), [this](Delivery delivery) {
        if (m_onResult)
            finishDelivery(std::move(delivery));
    });
}

// Suggestions are returned as they are. A query's rows are stored as a snapshot in the provider,
// and the result is only the handle to page through them.
void NetQueryOperation::finishDelivery(Delivery delivery)
{
    if (isSuggest())
        return finish(delivery.value, {}, false);
    finish(m_provider->registerQueryRows(m_request.principal, delivery.value.toArray(), m_skippedRows), {}, false);
}

void NetQueryOperation::cancel()
{
    if (!m_onResult)
        return;
    // Set before the transfer is stopped, as that may report an error at once; onListReply then
    // finishes instead of scheduling a retry. The second test of m_onResult below covers that
    // case, so the caller gets one result only.
    m_cancelled = true;
    if (auto cancelTransfer = std::exchange(m_cancelTransfer, {}))
        cancelTransfer();
    if (m_onResult)
        finish(QJsonValue::Null, makeProviderError(u"job.cancelled"_s), false);
}

void NetQueryOperation::finish(QJsonValue result, QJsonObject error, bool resumable)
{
    if (!m_onResult)
        return;
    // Taken out first, so whatever onResult calls back into finds the operation closed and can't
    // report twice.
    NetTaskResultCallback onResult = std::exchange(m_onResult, {});
    m_cancelTransfer = {};
    const QPointer<NetQueryOperation> self(this);
    onResult({ std::move(result), std::move(error), resumable });
    // The callback may have destroyed the operation, for instance along with its provider, so no
    // member is touched before this test.
    if (self)
        deleteLater();
}

void NetQueryOperation::emitJobEvent(const QString& state, const QString& phase)
{
    if (m_onEvent)
        m_onEvent({ -1, state, phase, {}, {}, {} });
}

} // namespace vorlane::net
