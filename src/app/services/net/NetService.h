#pragma once

#include "app/services/jobs/JobToken.h"
#include "app/services/net/ApiOperationResult.h"
#include "app/services/net/NetTaskCallbacks.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace vorlane {

class JobRegistry;
namespace net {
class NetEnginePort;
}

// The net job service behind the Net API: asynchronous "net." operations become
// jobs in the registry whose tasks run on the engine port; synchronous ones are
// answered at once. Keeps no job data of its own. GUI thread only.
class NetService : public QObject {
    Q_OBJECT

public:
    struct IdempotencyRecord {
        QByteArray fingerprint; // SHA-256 of the compact normalised request
        QString jobId;
    };

    NetService(JobRegistry& jobRegistry, net::NetEnginePort& engine, QObject* parent = nullptr);
    ~NetService() override;

    // Empty functions uninstall.
    void setPreviewOpener(net::NetPreviewOpener opener);
    void setDocumentIdentityFunction(net::NetDocumentIdentityFunction function);
    bool hasPreviewOpener() const { return bool(m_previewOpener); }
    bool hasDocumentIdentityFunction() const { return bool(m_documentIdentityFunction); }
    JobRegistry& jobRegistry() const { return m_jobRegistry; }
    net::NetEnginePort& engine() const { return m_engine; }

    // Makes a queued job of an asynchronous operation and starts its task on the
    // next turn; the result is the handle {"jobId", "kind", "state"}.
    ApiOperationResult submit(
        const QString& principal, const QString& operation, const QJsonObject& request, const QString& idempotencyKey);
    // Answers a synchronous operation: "document.snapshot", "jobs.resume" of a
    // blocked download, or the engine's own.
    ApiOperationResult invoke(const QString& principal, const QString& operation, const QJsonObject& request);
    // Starts a suggestion lookup outside the job system; an invalid request or an
    // empty search starts nothing, drops the callback and returns an empty function.
    net::NetTaskCancelFunction requestSuggestions(
        const QString& principal, const QJsonObject& request, net::NetTaskResultCallback onResult);

    // The catalogue's "jobKind" of a "net." operation; empty for any other.
    static QString jobKindForOperation(const QString& operation);

private:
    struct TaskState;

    void launch(const JobToken& token, net::NetTaskRequest request);
    net::NetTaskCancelFunction startTask(
        net::NetTaskRequest request, net::NetTaskEventCallback onEvent, net::NetTaskResultCallback onResult);
    void onTaskEvent(const JobToken& token, const net::NetTaskEvent& event);
    void onTaskResult(TaskState& task, net::NetTaskResult result);
    void park(TaskState& task, const net::NetTaskResult& result);
    ApiOperationResult resume(const QString& principal, const QJsonObject& request);

    JobRegistry& m_jobRegistry;
    net::NetEnginePort& m_engine;
    net::NetPreviewOpener m_previewOpener;
    net::NetDocumentIdentityFunction m_documentIdentityFunction;
    QHash<QString, IdempotencyRecord> m_idempotencyRecords;
    QHash<QString, net::NetTaskRequest> m_pausedRequests;
    QHash<QString, net::NetTaskCancelFunction> m_cancelFunctions;
};

} // namespace vorlane
