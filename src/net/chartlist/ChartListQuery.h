#pragma once

#include "net/chartlist/NetChartListItem.h"
#include "net/chartlist/NetChartQuery.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vorlane::net {

// Empty when the query can be run, else "capability.unavailable" or "request.invalid".
QString validateChartQuery(const NetChartQuery& query);

// Trimmed, a leading "tag:" in any letter case removed and trimmed again.
QString normalizeChartTag(const QString& tag);

// The search strings to send, one list request each, in order and without
// duplicates: the search text alone, else the uploader, tag or title forms.
QStringList chartQuerySearchTerms(const NetChartQuery& query);

// The records that pass the query's local filters (uploader equality, title and
// tag containment, inclusive dates in the query's zone), first of each id, sorted
// by the query's key. Empty for a query that does not validate.
NetChartList filterChartList(const NetChartList& records, const NetChartQuery& query);

struct ChartSortContext {
    QString key;
    bool descending = false;
};

// The strict order of the list: by level ("level_…", charts without one last),
// upload time ("uploaded_…") or folded title; ties by folded title, then id, ascending.
bool compareChartListItems(const ChartSortContext& context, const NetChartListItem& a, const NetChartListItem& b);

// Sorts in place; descending when `sortKey` ends with "_desc".
void sortChartList(NetChartList& records, const QString& sortKey);

// The hardest level as a number ("13+" is 13.5), -1 when no entry parses.
double chartLevelValue(const NetChartListItem& record);

// The uploader's page on the site, fully percent-encoded: `siteAddress` (the
// site root) with the path "/space" and the query item "id".
QString uploaderPageReferer(const QString& siteAddress, const QString& uploader);

} // namespace vorlane::net
