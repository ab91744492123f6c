#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vorlane::net {

// One progress report of a running task.
struct NetTaskEvent {
    // Index into the request's item ids; any negative value means the job itself.
    int itemIndex = -1;
    QString state;
    QString phase;
    // Empty for none.
    QJsonObject error;
    // Item progress: of it the registry takes "bytesReceived", "bytesTotal",
    // "attempt", "retryAt" and "fileProgress". Ignored for the job.
    QJsonObject details;
    // Replaces the item's artifacts when not empty. Ignored for the job.
    QJsonArray artifacts;
};

} // namespace vorlane::net
