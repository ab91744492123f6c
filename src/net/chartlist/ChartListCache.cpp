/*
 * Keeps chart lists in memory under a text key until they expire. lookup and store build the key
 * with the same function, so queries that differ only in outer spaces, or in case when that is
 * ignored, share an entry. Time comes from the clock passed in; lookup drops the stale entry it
 * meets, and store sweeps the others.
 */
#include "net/chartlist/ChartListCache.h"

#include "net/chartlist/ChartListQuery.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vorlane::net {

QString chartListCacheKey(const NetChartQuery& query)
{
    QJsonArray key { query.providerId };
    const QString search = query.search.trimmed();
    if (!search.isEmpty()) {
        key << u"search"_s << search;
    } else {
        QString kind = u"title"_s;
        QString value = query.title.trimmed();
        // Uploader outranks tag, and tag outranks title; a field that loses does not enter the
        // key.
        if (const QString uploader = query.uploader.trimmed(); !uploader.isEmpty()) {
            kind = u"uploader"_s;
            value = uploader;
        } else if (const QString tag = normalizeChartTag(query.tag); !tag.isEmpty()) {
            kind = u"tag"_s;
            value = tag;
        }
        // For provider "p" and uploader " ABC ", not case-sensitive, the key is
        // ["p","uploader","abc",false].
        key << kind << (query.caseSensitive ? value : value.toCaseFolded()) << query.caseSensitive;
    }
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

ChartListCache::ChartListCache(Clock clock)
    : m_clock(std::move(clock))
{
}

ChartListCache::Lookup ChartListCache::lookup(const NetChartQuery& query)
{
    // The held entry stays until store replaces it.
    if (query.forceRefresh)
        return {};
    const auto it = m_entries.find(chartListCacheKey(query));
    if (it == m_entries.end())
        return {};
    if (m_clock() < it->expiresAt)
        return { true, it->records, it->skippedRows };
    m_entries.erase(it);
    return {};
}

void ChartListCache::store(const NetChartQuery& query, const NetChartList& records, qint32 skippedRows)
{
    const qint64 now = m_clock();
    m_entries.removeIf([now](const QHash<QString, Entry>::iterator& it) { return it->expiresAt <= now; });
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
    m_entries.insert(chartListCacheKey(query), { records, skippedRows, now + kLifetimeMs });
}

} // namespace vorlane::net
