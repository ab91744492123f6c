/*
 * Takes each call through a fixed chain of checks and answers with a status and an envelope.
 * handle() settles the request id, principal, catalogue entry, scopes, size, request contract,
 * idempotency key and availability in that order, and only then lets dispatch() route the
 * normalised request to the net service or the job handlers. What comes back is checked against
 * the operation's result schema before it leaves. The catalogue entry drives most decisions, so
 * scopes, async behaviour and schemas come from data while the routing by name is code. The
 * capabilities answer uses the same scope and availability tests as real calls.
 */
#include "app/services/api/ApiDispatcher.h"

#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/ApiValidation.h"
#include "app/services/api/contract/CompactJsonSize.h"
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobIds.h"
#include "app/services/net/NetEnginePort.h"
#include "app/services/net/NetService.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

QJsonObject error(const QString& code)
{
    return makeErrorObject(code, {}, false);
}

} // namespace

// An error that carries no code reads as an empty text and also ends at 400.
int apiStatusForError(const QString& code)
{
    static const QHash<QString, int> statuses {
        { u"request.invalid"_s, 400 },
        { u"auth.invalid_token"_s, 401 },
        { u"permission.denied"_s, 403 },
        { u"capability.unavailable"_s, 501 },
        { u"request.too_large"_s, 413 },
        { u"internal.contract_violation"_s, 500 },
        { u"job.cursor_expired"_s, 410 },
        { u"query.expired"_s, 410 },
        { u"idempotency.conflict"_s, 409 },
        { u"job.invalid_state"_s, 409 },
    };
    return statuses.value(code, 400);
}

ApiDispatcher::ApiDispatcher(NetService* netService, const QString& applicationVersion, Clock clock)
    : m_netService(netService)
    , m_applicationVersion(applicationVersion)
    , m_hostInstanceId(makePrefixedId(u"host_"_s))
    , m_clock(std::move(clock))
{
    // Started even when a clock was passed in; now() reads it only when there is none.
    m_elapsed.start();
}

qint64 ApiDispatcher::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

// The status follows from the error's own code: "permission.denied" gives 403 with "ok" false and
// the error object unchanged.
ApiResponse ApiDispatcher::makeEnvelope(const QString& requestId, const QJsonObject& error)
{
    return { apiStatusForError(error.value("code"_L1).toString()),
        QJsonObject {
            { u"apiVersion"_s, u"1.0"_s }, { u"requestId"_s, requestId }, { u"ok"_s, false }, { u"error"_s, error } } };
}

// With "allOf" [a] and "anyOf" [b, c], a caller holding a and c passes and one holding only a
// fails. An entry that names no scopes is open to every caller that reaches this test.
bool ApiDispatcher::scopesGranted(const ApiCallContext& context, const QJsonObject& entry)
{
    const QJsonObject scopes = entry.value("scopes"_L1).toObject();
    for (const QJsonValue& scope : scopes.value("allOf"_L1).toArray()) {
        if (!context.grantedScopes.contains(scope.toString()))
            return false;
    }
    const QJsonArray anyOf = scopes.value("anyOf"_L1).toArray();
    if (anyOf.isEmpty())
        return true;
    for (const QJsonValue& scope : anyOf) {
        if (context.grantedScopes.contains(scope.toString()))
            return true;
    }
    return false;
}

// The catalogue's "internal" flag comes first, so an operation it switches off stays unavailable
// whatever the service can do. The exact names must be tested before the "net." prefix, or
// "net.previews.open" would be put to the engine instead of the preview opener.
bool ApiDispatcher::isOperationAvailable(const QString& operationId) const
{
    const QJsonObject entry = findApiOperation(operationId);
    if (!entry.value("adapters"_L1).toObject().value("internal"_L1).toBool())
        return false;
    if (operationId == "api.capabilities"_L1)
        return true;
    if (operationId == "document.snapshot"_L1)
        return m_netService && m_netService->hasDocumentIdentityFunction();
    if (operationId == "net.previews.open"_L1)
        return m_netService && m_netService->hasPreviewOpener();
    if (operationId.startsWith("net."_L1))
        return m_netService && m_netService->engine().supportsOperation(operationId);
    static const QSet<QString> jobOperations { u"jobs.list"_s, u"jobs.get"_s, u"jobs.items"_s, u"jobs.events"_s,
        u"jobs.cancel"_s };
    return jobOperations.contains(operationId);
}

ApiResponse ApiDispatcher::handle(const ApiCallContext& context, const QString& operationId, const QJsonObject& request)
{
    // An empty id counts as invalid here too, which is how a call without one gets a fresh id. A
    // malformed id is refused below, and the refusal carries the fresh id rather than the
    // malformed text.
    const bool requestIdValid = isValidApiIdentifier(context.requestId);
    const QString requestId = requestIdValid ? context.requestId : makePrefixedId(u"req_"_s);
    if ((!context.requestId.isEmpty() && !requestIdValid)
        || (!context.idempotencyKey.isEmpty() && !isValidApiIdentifier(context.idempotencyKey)))
        return makeEnvelope(requestId, error(u"request.invalid"_s));
    if (context.principal.isEmpty())
        return makeEnvelope(requestId, error(u"auth.invalid_token"_s));
    const QJsonObject entry = findApiOperation(operationId);
    if (entry.isEmpty())
        return makeEnvelope(requestId, error(u"capability.unavailable"_s));
    // Scopes come before the size and contract checks, so a caller without the right learns
    // nothing about its request's fields.
    if (!scopesGranted(context, entry))
        return makeEnvelope(requestId, error(u"permission.denied"_s));
    // validateApiRequest() tests the same limit but reports "request.invalid"; testing here first
    // is what yields "request.too_large" and status 413.
    if (compactJsonSize(request) > maxApiRequestBytes)
        return makeEnvelope(requestId, error(u"request.too_large"_s));
    const auto [normalised, invalid] = validateApiRequest(operationId, request);
    if (!invalid.isEmpty())
        return makeEnvelope(requestId, invalid);
    if (entry.value("idempotency"_L1).toString() == "required"_L1 && context.idempotencyKey.isEmpty())
        return makeEnvelope(requestId, error(u"request.invalid"_s));
    // Asked after validation: a malformed request to an unavailable operation is reported as
    // malformed, not as unavailable.
    if (!isOperationAvailable(operationId))
        return makeEnvelope(requestId, error(u"capability.unavailable"_s));

    const ApiOperationResult outcome = dispatch(context, operationId, normalised);
    if (!outcome.error.isEmpty())
        return makeEnvelope(requestId, outcome.error);
    // The check works on a copy and normalises nothing, so the result is sent exactly as the
    // operation returned it. A result that breaks its schema becomes a 500 and its content is
    // dropped.
    if (!validateJsonAgainstSchema(entry.value("resultSchema"_L1).toString(), outcome.result))
        return makeEnvelope(requestId, error(u"internal.contract_violation"_s));
    // 202 tells the caller that an async operation was accepted as a job; a finished answer has
    // 200.
    return { entry.value("async"_L1).toBool() ? 202 : 200,
        QJsonObject { { u"apiVersion"_s, u"1.0"_s }, { u"requestId"_s, requestId }, { u"ok"_s, true },
            { u"result"_s, outcome.result } } };
}

// Repeats none of the checks in handle(), so a direct caller must have made them. A null net
// service skips the net branches and ends in "capability.unavailable", while the job handlers test
// for it themselves.
ApiOperationResult ApiDispatcher::dispatch(
    const ApiCallContext& context, const QString& operationId, const QJsonObject& request)
{
    if (operationId == "api.capabilities"_L1)
        return { apiCapabilities(*this, context), {} };
    if (m_netService && operationId == "document.snapshot"_L1)
        return m_netService->invoke(context.principal, operationId, request);
    if (m_netService && operationId.startsWith("net."_L1)) {
        // Only submit() receives the idempotency key; a synchronous call goes to invoke() without
        // it.
        if (findApiOperation(operationId).value("async"_L1).toBool())
            return m_netService->submit(context.principal, operationId, request, context.idempotencyKey);
        return m_netService->invoke(context.principal, operationId, request);
    }
    if (operationId == "jobs.list"_L1 || operationId == "jobs.items"_L1)
        return handleJobsOperation(context, operationId, request);
    if (operationId == "jobs.get"_L1 || operationId == "jobs.cancel"_L1 || operationId == "jobs.events"_L1)
        return handleJobOperation(context, operationId, request);
    return { QJsonValue::Null, error(u"capability.unavailable"_s) };
}

QJsonObject apiCapabilities(const ApiDispatcher& dispatcher, const ApiCallContext& context)
{
    QJsonArray operations;
    for (const QJsonValue& value : listApiOperations()) {
        const QJsonObject entry = value.toObject();
        // Operations the caller may not use are left out altogether, while permitted ones without
        // a live implementation are listed with a reason.
        if (!ApiDispatcher::scopesGranted(context, entry))
            continue;
        const QString id = entry.value("id"_L1).toString();
        const bool available = dispatcher.isOperationAvailable(id);
        // A copy of the catalogue's adapters in which "internal" is replaced by the live
        // availability; the other adapters keep their catalogue values.
        QJsonObject adapters = entry.value("adapters"_L1).toObject();
        adapters.insert(u"internal"_s, available);
        operations.append(QJsonObject {
            { u"id"_s, id },
            { u"available"_s, available },
            { u"reason"_s, available ? QJsonValue(QJsonValue::Null) : QJsonValue(u"capability.unavailable"_s) },
            { u"scopes"_s, entry.value("scopes"_L1) },
            { u"schemaVersion"_s, entry.value("schemaVersion"_L1) },
            { u"adapters"_s, adapters },
        });
    }
    // This object passes through the result check in handle() like any other, so a new member must
    // also fit the operation's result schema. The limits are literals: a change to
    // maxApiRequestBytes does not reach "controlRequestBytes" by itself.
    return QJsonObject {
        { u"apiVersion"_s, u"1.0"_s },
        { u"hostInstanceId"_s, dispatcher.hostInstanceId() },
        { u"applicationVersion"_s, dispatcher.applicationVersion() },
        { u"platform"_s, QSysInfo::productType() },
        // The system zone, or "UTC" where the system names none.
        { u"timeZone"_s, apiSystemTimeZoneId() },
        { u"operations"_s, operations },
        { u"limits"_s,
            QJsonObject { { u"controlRequestBytes"_s, 1048576 }, { u"batchItems"_s, 500 }, { u"pageItems"_s, 200 },
                { u"jobRecordRetention"_s, u"process_lifetime"_s } } },
    };
}

} // namespace vorlane
