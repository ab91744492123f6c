#include "app/runtime/media/ChartBpmMarker.h"

#include <cmath>

namespace vorlane::media {

double firstChartBpm(const QString& chartText)
{
    qsizetype open = chartText.indexOf(u'(');
    while (open >= 0) {
        const qsizetype close = chartText.indexOf(u')', open + 1);
        if (close < 0)
            return 0.0;
        bool ok = false;
        const double value = chartText.mid(open + 1, close - open - 1).trimmed().toDouble(&ok);
        if (ok && std::isfinite(value) && value > 0.0)
            return value;
        open = chartText.indexOf(u'(', open + 1);
    }
    return 0.0;
}

} // namespace vorlane::media
