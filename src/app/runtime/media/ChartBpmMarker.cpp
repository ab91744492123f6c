/*
 * Finds a tempo by scanning the raw chart text, without parsing the chart.
 */
#include "app/runtime/media/ChartBpmMarker.h"

#include <QRegularExpression>

#include <cmath>

namespace vorlane::media {

double firstChartBpm(const QString& chartText)
{
    static const QRegularExpression marker(QStringLiteral("\\(\\s*([0-9]+(?:\\.[0-9]+)?)\\s*\\)"));
    QRegularExpressionMatchIterator it = marker.globalMatch(chartText);
    while (it.hasNext()) {
        bool ok = false;
        const double value = it.next().captured(1).toDouble(&ok);
        // A zero mark is passed over and the scan goes on: "(0)(120.5)" gives 120.5. Signed
        // numbers never match the pattern.
        if (ok && std::isfinite(value) && value > 0.0)
            return value;
    }
    return 0.0;
}

} // namespace vorlane::media
