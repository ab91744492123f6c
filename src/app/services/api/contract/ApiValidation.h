#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <utility>

namespace vorlane {

// Compact request text may be at most this many UTF-8 bytes.
inline constexpr qsizetype maxApiRequestBytes = 1048576;
// Schema nodes nest at most this many levels below the root.
inline constexpr int maxApiSchemaDepth = 64;

// 1 to 128 characters, each an ASCII letter, digit, '_', '.', ':' or '-'; the whole text.
bool isValidApiIdentifier(const QString& text);

// "object", "array", "string", "boolean", "null", "number" (finite) or "integer"
// (finite and whole); any other name never matches.
bool jsonTypeMatches(const QJsonValue& value, const QString& typeName);

// {"code": "request.invalid", "message", "retryable": false, "field": fieldPath}.
QJsonObject makeRequestInvalidError(const QString& fieldPath);

// A zone id of the time-zone database. QTimeZone alone also takes any text that
// reads as a POSIX rule ("system", "abc") for a valid zone.
bool isValidTimeZoneId(const QString& id);

// The system's time-zone id, or "UTC" where the system names no valid zone.
QString apiSystemTimeZoneId();

// Validates `value` (at `path`, `depth` levels below the root) against one schema
// node. In normalising mode strings are trimmed and normalised and defaults are
// inserted, all written back into `value`. On false, `failurePath` names the value
// that failed; the walk stops at the first failure.
bool validateSchemaNode(const QJsonObject& schema, QJsonValue& value, const QString& path, bool normalising,
    QString& failurePath, int depth);

// The normalised request and an empty error when `request` satisfies the
// operation's contract; otherwise an empty request and the error object.
std::pair<QJsonObject, QJsonObject> validateApiRequest(const QString& operationId, const QJsonObject& request);

// Checks `value` against the named schema without normalising it; false for an
// unknown name (leaving `failurePath` alone).
bool validateJsonAgainstSchema(const QString& schemaName, const QJsonValue& value, QString* failurePath = nullptr);

} // namespace vorlane
