#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vorlane::net {

// One piece of provider work as the net service hands it to a task starter.
struct NetTaskRequest {
    // The principal that asked; the provider keys its references by it.
    QString principal;
    // An asynchronous "net." operation id, or "net.queries.suggest".
    QString operation;
    // The request after validation and normalisation; a resumed download also
    // carries "previousResult" and "pendingIndices".
    QJsonObject payload;
    // The job's item ids in item order; event item indexes refer to it.
    QStringList itemIds;
};

} // namespace vorlane::net
