#pragma once

#include "app/services/net/ApiOperationResult.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <functional>

namespace vorlane {

class NetService;

// Who calls the Net API, and with what.
struct ApiCallContext {
    QString principal; // must not be empty
    QSet<QString> grantedScopes;
    QString requestId; // may be empty: a fresh one is made
    QString idempotencyKey; // may be empty unless the operation requires one
};

// The answer of one call: an HTTP-style status and the envelope
// {"apiVersion", "requestId", "ok", "result" or "error"}.
struct ApiResponse {
    int status = 0;
    QJsonObject envelope;
};

// One page position of "jobs.list" or "jobs.items", over the snapshot its chain's
// first page froze.
struct JobPageCursor {
    QString principal;
    QString operation;
    QString jobId;
    QString kind;
    QString state;
    QJsonArray items;
    QJsonValue snapshotVersion; // null for "jobs.list"
    int offset = 0;
    qint64 expiresAt = 0; // on the dispatcher's clock
};

// The single entry of every Net API call of one view model: checks the call
// against the catalogue, validates and normalises the request, routes it and
// checks the result. GUI thread only.
class ApiDispatcher {
public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    static constexpr qint64 cursorLifetimeMs = 900000;
    static constexpr int maxCursors = 100;

    // `netService` must outlive the dispatcher. Without `clock`, the time since construction.
    ApiDispatcher(NetService* netService, const QString& applicationVersion, Clock clock = {});

    ApiResponse handle(const ApiCallContext& context, const QString& operationId, const QJsonObject& request);
    // Routing of a request that passed every check.
    ApiOperationResult dispatch(const ApiCallContext& context, const QString& operationId, const QJsonObject& request);
    // Every "allOf" scope, and one "anyOf" scope when there are any.
    static bool scopesGranted(const ApiCallContext& context, const QJsonObject& entry);
    // Whether the operation has a live implementation now.
    bool isOperationAvailable(const QString& operationId) const;
    // The failure response for `error`.
    static ApiResponse makeEnvelope(const QString& requestId, const QJsonObject& error);
    // "jobs.list" and "jobs.items", paged by cursor.
    ApiOperationResult handleJobsOperation(
        const ApiCallContext& context, const QString& operationId, const QJsonObject& request);

    const QString& applicationVersion() const { return m_applicationVersion; }
    const QString& hostInstanceId() const { return m_hostInstanceId; }

private:
    ApiOperationResult handleJobOperation(
        const ApiCallContext& context, const QString& operationId, const QJsonObject& request);
    qint64 now() const;

    NetService* m_netService;
    QString m_applicationVersion;
    QString m_hostInstanceId;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    QHash<QString, JobPageCursor> m_cursors;
};

// The result of "api.capabilities" for this context.
QJsonObject apiCapabilities(const ApiDispatcher& dispatcher, const ApiCallContext& context);

// The HTTP-style status of an error code; 400 for a code not in the table.
int apiStatusForError(const QString& code);

} // namespace vorlane
