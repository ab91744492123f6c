/*
 * Turns a chart record into its JSON row, with the upload time written as UTC text.
 */
#include "net/chartlist/ChartSummary.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane::net {

QString utcMillisecondText(const QDateTime& time)
{
    // The quoted Z is literal text, so the conversion to UTC must come first; otherwise a local
    // clock time would be labelled as UTC.
    return time.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s);
}

QJsonObject chartSummaryJson(const NetChartListItem& record)
{
    return QJsonObject {
        { u"providerId"_s, u"taviro"_s },
        { u"chartId"_s, record.id },
        { u"title"_s, record.title },
        { u"artist"_s, record.artist },
        { u"designer"_s, record.designer },
        { u"uploader"_s, record.uploader },
        { u"levels"_s, QJsonArray::fromStringList(record.levels) },
        { u"tags"_s, QJsonArray::fromStringList(record.tags) },
        { u"uploadedAtUtc"_s, utcMillisecondText(record.timestamp) },
        { u"remoteVersion"_s, record.hash.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(record.hash) },
    };
}

} // namespace vorlane::net
