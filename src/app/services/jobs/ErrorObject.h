#pragma once

#include <QJsonObject>
#include <QString>

namespace vorlane {

// {"code", "message" (the code when `message` is empty), "retryable"}; the error
// shape of job records, item records and the Net API's answers.
QJsonObject makeErrorObject(const QString& code, const QString& message, bool retryable);

} // namespace vorlane
