#pragma once

#include "app/services/net/NetTaskCallbacks.h"
#include "net/NetHttpResponse.h"
#include "net/chartlist/NetChartListItem.h"
#include "net/chartlist/NetChartQuery.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace vorlane::net {

class NetProvider;

// One task of "net.queries.create", "net.probes.create" or "net.queries.suggest":
// one list request per search string (one at a time, one retry each), the
// records merged, filtered and sorted, then one result: a query snapshot's
// handle, the probe's classification or up to eight suggestions. A child of the
// provider; deletes itself after its result. GUI thread; large replies are
// parsed, filtered and sorted on the global pool.
class NetQueryOperation : public QObject {
public:
    NetQueryOperation(
        NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    // Delivers nothing any more, then cancels the request in flight.
    ~NetQueryOperation() override;

    void start();
    void fetch();
    // Ends the task with "job.cancelled" unless it already ended.
    void cancel();

    bool isProbe() const;
    bool isSuggest() const;

    // Replies larger than this are parsed on the pool, and merged results of more
    // records than `kPoolRecordCount` filtered and sorted there.
    static constexpr qsizetype kPoolBodyBytes = 1 << 20;
    static constexpr qsizetype kPoolRecordCount = 4096;
    static constexpr int kRetryDelayMs = 1000;

private:
    struct ParsedList {
        NetChartList records;
        qsizetype elements = 0;
        bool valid = false;
    };
    struct Delivery {
        QJsonValue value; // suggestions, or the snapshot rows
        qsizetype matched = 0;
    };

    void onListReply(NetHttpResponse response);
    void acceptList(ParsedList parsed, int status, qint64 elapsedMs);
    void retryLater();
    void deliver(NetChartList records);
    void finishDelivery(Delivery delivery);
    void finish(QJsonValue result, QJsonObject error, bool resumable);
    void emitJobEvent(const QString& state, const QString& phase);

    NetProvider* m_provider;
    NetTaskRequest m_request;
    NetTaskEventCallback m_onEvent;
    NetTaskResultCallback m_onResult;
    std::function<void()> m_cancelTransfer;
    NetChartQuery m_query;
    QStringList m_searchTerms;
    NetChartList m_collected;
    int m_termIndex = 0;
    int m_attempt = 0;
    int m_skippedRows = 0;
    bool m_cancelled = false;
};

} // namespace vorlane::net
