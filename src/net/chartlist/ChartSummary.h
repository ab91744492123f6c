#pragma once

#include "net/chartlist/NetChartListItem.h"

#include <QJsonObject>

namespace vorlane::net {

// The row of a query page: "providerId" "taviro", the record's fields,
// "uploadedAtUtc" as yyyy-MM-ddTHH:mm:ss.zzzZ and "remoteVersion" (null for no hash).
QJsonObject chartSummaryJson(const NetChartListItem& record);

} // namespace vorlane::net
