#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::net {

// One chart of the service's list.
struct NetChartListItem {
    QString id;
    QString title;
    QString artist;
    QString designer;
    QString uploader;
    QString hash;
    // In the service's order; an entry may be empty.
    QStringList levels;
    QStringList tags;
    // In UTC when parsed from a reply.
    QDateTime timestamp;
};

// Implicitly shared: copies of a list share its storage.
using NetChartList = QList<NetChartListItem>;

} // namespace vorlane::net
