#pragma once

#include "net/chartlist/NetChartListItem.h"

#include <QDateTime>
#include <QJsonObject>

namespace vorlane::net {

// The time in UTC as yyyy-MM-ddTHH:mm:ss.zzzZ, the service's and the plans' form.
QString utcMillisecondText(const QDateTime& time);

// The row of a query page: "providerId" "taviro", the record's fields,
// "uploadedAtUtc" as yyyy-MM-ddTHH:mm:ss.zzzZ and "remoteVersion" (null for no hash).
QJsonObject chartSummaryJson(const NetChartListItem& record);

} // namespace vorlane::net
