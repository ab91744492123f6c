/*
 * Checks requests and results against the catalogue's schemas. A request is measured, walked
 * through its compiled schema, which may normalise it, and then put to the rules that span several
 * members; the outcome is either the normalised request or an error naming the field at fault.
 * Results take the same walk without normalising. Identifier, JSON type and time zone tests stand
 * beside this as small helpers.
 */
#include "app/services/api/contract/ApiValidation.h"

#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/CompactJsonSize.h"
#include "app/services/api/contract/SchemaNode.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane {

using api_contract::FieldPath;
using api_contract::SchemaNode;

namespace {

// Field paths keep a pointer to this text, so it has to outlive every walk.
const QString rootPath = u"$"_s;

QJsonObject unknownOperationError()
{
    return QJsonObject {
        { u"code"_s, u"capability.unavailable"_s },
        { u"message"_s, u"Operation is not registered."_s },
        { u"retryable"_s, false },
    };
}

bool isNonEmptyString(const QJsonObject& request, const QString& key)
{
    const QJsonValue value = request.value(key);
    return value.isString() && !value.toString().isEmpty();
}

// The rules that span several members; the field path of the first that fails,
// or an empty text. May swap the two dates of a chart query.
QString applyOperationRules(const QString& operationId, QJsonObject& request)
{
    if (operationId == "net.queries.create"_L1) {
        // A query needs at least one of the four texts; when all are missing or empty the failure
        // is pinned on the title.
        if (!isNonEmptyString(request, u"search"_s) && !isNonEmptyString(request, u"uploader"_s)
            && !isNonEmptyString(request, u"tag"_s) && !isNonEmptyString(request, u"title"_s))
            return u"$.title"_s;
        const bool hasStart = request.contains("startDate"_L1);
        const bool hasEnd = request.contains("endDate"_L1);
        if (hasStart != hasEnd)
            return u"$.endDate"_s;
        if (hasStart) {
            const QJsonValue start = request.value("startDate"_L1);
            const QJsonValue end = request.value("endDate"_L1);
            // ISO dates of the form yyyy-MM-dd sort as text in calendar order. A start of
            // 2024-05-10 with an end of 2024-05-01 is swapped, not refused.
            if (start.toString().compare(end.toString()) > 0) {
                request.insert(u"startDate"_s, end);
                request.insert(u"endDate"_s, start);
            }
            // Read from the request again because the swap may have changed it. The day after the
            // end must exist as well, which rules out the last date QDate can hold.
            const QDate endDate = QDate::fromString(request.value("endDate"_L1).toString(), Qt::ISODate);
            if (!endDate.isValid() || !endDate.addDays(1).isValid())
                return u"$.endDate"_s;
        }
        return {};
    }
    if (operationId.startsWith("network.http."_L1)) {
        const QUrl url(request.value("url"_L1).toString(), QUrl::StrictMode);
        const QString scheme = url.scheme();
        // User information and fragments are refused along with every scheme but http and https.
        if ((scheme != "http"_L1 && scheme != "https"_L1) || !url.userInfo().isEmpty() || url.hasFragment())
            return u"$.url"_s;
        return {};
    }
    if (operationId == "network.proxy.set"_L1) {
        const QString mode = request.value("mode"_L1).toString();
        const bool tunnel = mode == "http_connect"_L1 || mode == "socks5"_L1;
        const bool hasHost = request.contains("host"_L1);
        const bool hasPort = request.contains("port"_L1);
        // A tunnel mode needs both host and port, and any other mode must have neither: "socks5"
        // with only a host fails, and so does a mode without a tunnel that names a port.
        if (tunnel ? !(hasHost && hasPort) : (hasHost || hasPort))
            return u"$.host"_s;
        const QString credentialMode = request.value("credentialMode"_L1).toString();
        // The reference must be present exactly when the mode is "existing"; having one without
        // the other fails either way.
        if (request.contains("credentialRef"_L1) != (credentialMode == "existing"_L1))
            return u"$.credentialRef"_s;
        // Without a tunnel there is nothing to log in to, so only an explicit "none" passes.
        if (!tunnel && credentialMode != "none"_L1)
            return u"$.credentialRef"_s;
    }
    return {};
}

} // namespace

bool isValidApiIdentifier(const QString& text)
{
    // \z matches only at the very end, whereas $ would also accept a trailing line break.
    static const QRegularExpression identifier(u"\\A[A-Za-z0-9_.:-]{1,128}\\z"_s);
    return identifier.match(text).hasMatch();
}

bool jsonTypeMatches(const QJsonValue& value, const QString& typeName)
{
    if (typeName == "object"_L1)
        return value.isObject();
    if (typeName == "array"_L1)
        return value.isArray();
    if (typeName == "string"_L1)
        return value.isString();
    if (typeName == "boolean"_L1)
        return value.isBool();
    if (typeName == "null"_L1)
        return value.isNull();
    if (typeName == "number"_L1)
        return value.isDouble() && std::isfinite(value.toDouble());
    // Decided by value, since JSON has one number type: 3.0 is an integer and 3.5 is not. A type
    // name outside this list matches nothing.
    if (typeName == "integer"_L1)
        return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() == std::floor(value.toDouble());
    return false;
}

QJsonObject makeRequestInvalidError(const QString& fieldPath)
{
    return QJsonObject {
        { u"code"_s, u"request.invalid"_s },
        { u"message"_s, u"Request does not match the operation contract."_s },
        { u"retryable"_s, false },
        { u"field"_s, fieldPath },
    };
}

bool isValidTimeZoneId(const QString& id)
{
    const QByteArray name = id.toUtf8();
    // Qt must be able to load the zone before its name is looked at, so a file in the database
    // alone is not enough.
    if (name.isEmpty() || !QTimeZone(name).isValid())
        return false;
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return true;
    // Qt lists canonical zones only; links such as "Etc/UTC" are files of the database.
    if (id.startsWith(u'/') || id.split(u'/').contains(u".."_s))
        return false;
    // Where none of these folders exists, only the names Qt lists itself are accepted.
    for (const char* folder : { "/usr/share/zoneinfo/", "/usr/lib/zoneinfo/", "/usr/share/lib/zoneinfo/" }) {
        if (QFileInfo(QString::fromLatin1(folder) + id).isFile())
            return true;
    }
    return false;
}

QString apiSystemTimeZoneId()
{
    // A container without zone configuration may name no zone, or one Qt cannot load.
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    return isValidTimeZoneId(id) ? id : u"UTC"_s;
}

bool validateSchemaNode(const QJsonObject& schema, QJsonValue& value, const QString& path, bool normalising,
    QString& failurePath, int depth)
{
    // Nodes below this many levels are only reached past the depth limit.
    const SchemaNode node = api_contract::compileSchemaNode(schema, std::max(1, maxApiSchemaDepth + 2 - depth));
    const FieldPath root { nullptr, nullptr, -1, &path };
    return api_contract::walkSchema(node, value, root, normalising, failurePath, depth);
}

// Success shows in the second member being empty. The first is no test, because a valid request
// without members may be an empty object too.
std::pair<QJsonObject, QJsonObject> validateApiRequest(const QString& operationId, const QJsonObject& request)
{
    const QJsonObject operation = findApiOperation(operationId);
    if (operation.isEmpty())
        return { {}, unknownOperationError() };
    if (compactJsonSize(request) > maxApiRequestBytes)
        return { {}, makeRequestInvalidError(rootPath) };

    const SchemaNode* schema = api_contract::compiledDefinition(operation.value("requestSchema"_L1).toString());
    if (!schema)
        return { {}, makeRequestInvalidError(rootPath) };
    // The walk rewrites the value it is given, so it works on a copy and the caller's request
    // stays as it was.
    QJsonValue value = request;
    QString failurePath;
    const FieldPath root { nullptr, nullptr, -1, &rootPath };
    if (!api_contract::walkSchema(*schema, value, root, true, failurePath, 0))
        return { {}, makeRequestInvalidError(failurePath) };

    QJsonObject normalised = value.toObject();
    // Runs after the walk, so the rules see the normalised members and can read them without
    // repeating the schema's type checks.
    const QString ruleField = applyOperationRules(operationId, normalised);
    if (!ruleField.isEmpty())
        return { {}, makeRequestInvalidError(ruleField) };
    return { normalised, {} };
}

bool validateJsonAgainstSchema(const QString& schemaName, const QJsonValue& value, QString* failurePath)
{
    const SchemaNode* schema = api_contract::compiledDefinition(schemaName);
    // A name with no definition, or an empty one, fails the value instead of letting it through
    // unchecked. `failurePath` is left untouched then, as it is on success.
    if (!schema || findApiSchema(schemaName).isEmpty())
        return false;
    QJsonValue copy = value;
    QString failure;
    const FieldPath root { nullptr, nullptr, -1, &rootPath };
    const bool ok = api_contract::walkSchema(*schema, copy, root, false, failure, 0);
    if (!ok && failurePath)
        *failurePath = failure;
    return ok;
}

} // namespace vorlane
