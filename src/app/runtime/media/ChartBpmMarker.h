#pragma once

#include <QString>

namespace vorlane::media {

// The first positive finite number in parentheses in a chart text (the BPM
// marker), 0 when there is none.
double firstChartBpm(const QString& chartText);

} // namespace vorlane::media
