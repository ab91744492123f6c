/*
 * Gives errors one JSON layout, and lets callers that have only a code pass an empty message.
 */
#include "app/services/jobs/ErrorObject.h"

using namespace Qt::StringLiterals;

namespace vorlane {

QJsonObject makeErrorObject(const QString& code, const QString& message, bool retryable)
{
    return QJsonObject {
        { u"code"_s, code },
        { u"message"_s, message.isEmpty() ? code : message },
        { u"retryable"_s, retryable },
    };
}

} // namespace vorlane
