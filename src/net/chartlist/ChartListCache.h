#pragma once

#include "net/chartlist/NetChartListItem.h"
#include "net/chartlist/NetChartQuery.h"

#include <QHash>
#include <QString>

#include <functional>

namespace vorlane::net {

// What the service was asked for a query: the compact JSON array of the
// provider, the kind ("search", "uploader", "tag", "title") and the value, plus
// the case mode except for a search (the value folded when not case-sensitive).
QString chartListCacheKey(const NetChartQuery& query);

// The merged, unfiltered records of recent queries for five minutes, on the
// provider's clock. GUI thread only.
class ChartListCache {
public:
    using Clock = std::function<qint64()>;

    struct Entry {
        NetChartList records;
        qint32 skippedRows = 0;
        qint64 expiresAt = 0;
    };
    struct Lookup {
        bool found = false;
        NetChartList records; // shared with the entry
        qint32 skippedRows = 0;
    };

    static constexpr qint64 kLifetimeMs = 300000;
    static constexpr qsizetype kMaxEntries = 100;

    explicit ChartListCache(Clock clock);

    // A miss for `forceRefresh`; a stale entry is removed.
    Lookup lookup(const NetChartQuery& query);
    // Sweeps stale entries, clears everything at the limit, then enters the query.
    void store(const NetChartQuery& query, const NetChartList& records, qint32 skippedRows);
    qsizetype size() const { return m_entries.size(); }

private:
    Clock m_clock;
    QHash<QString, Entry> m_entries;
};

} // namespace vorlane::net
