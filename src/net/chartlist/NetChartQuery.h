#pragma once

#include <QDate>
#include <QString>
#include <QTimeZone>

namespace vorlane::net {

// The parameters of one chart list query. Text fields are used trimmed and the
// tag through `normalizeChartTag`; the stored values stay as given.
struct NetChartQuery {
    QString providerId = QStringLiteral("taviro");
    QString search;
    QString uploader;
    QString tag;
    QString title;
    QDate startDate; // invalid: no lower bound
    QDate endDate; // invalid: no upper bound
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    bool caseSensitive = false;
    bool forceRefresh = false;
    QString sort = QStringLiteral("uploaded_desc");
};

} // namespace vorlane::net
