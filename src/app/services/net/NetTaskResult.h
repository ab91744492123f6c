#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace vorlane::net {

// The one outcome a net task hands to its requester.
struct NetTaskResult {
    // Null when the task failed.
    QJsonValue result;
    // Empty on success; else at least "code", "message" and "retryable".
    QJsonObject error;
    // The task stopped with work left that a later run can continue.
    bool paused = false;
};

} // namespace vorlane::net
