#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace vorlane {

// The outcome of one Net API operation below the envelope.
struct ApiOperationResult {
    // Null on failure.
    QJsonValue result;
    // Empty on success; a non-empty error means failure whatever the result holds.
    QJsonObject error;

    bool ok() const { return error.isEmpty(); }
};

// The provider's name for the same record.
using NetCallResult = ApiOperationResult;

} // namespace vorlane
