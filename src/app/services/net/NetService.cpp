#include "app/services/net/NetService.h"

#include "app/services/api/contract/ApiCatalog.h"
#include "app/services/api/contract/ApiValidation.h"
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/jobs/JobStates.h"
#include "app/services/net/NetCredentials.h"
#include "app/services/net/NetEnginePort.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

ApiOperationResult failure(const QString& code)
{
    return { QJsonValue::Null, makeErrorObject(code, {}, false) };
}

// Decimal digits only: no sign, blanks or line feed.
quint64 decimalVersion(const QString& text)
{
    if (text.isEmpty() || text.size() > 20)
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    return text.toULongLong();
}

// The first item of `parentItems` that holds `materialRef` and may be tried again.
QString retryableParentItem(const QJsonArray& parentItems, const QString& materialRef)
{
    for (const QJsonValue& value : parentItems) {
        const QJsonObject item = value.toObject();
        const QString state = item.value("state"_L1).toString();
        if (item.value("materialRef"_L1).toString() == materialRef && state != "succeeded"_L1
            && state != "outcome_unknown"_L1)
            return item.value("itemId"_L1).toString();
    }
    return {};
}

} // namespace

// What the callbacks of one task start carry.
struct NetService::TaskState {
    QPointer<NetService> service;
    JobToken token;
    bool resultDelivered = false;
    // Empty for a login: its password is never kept anywhere but here.
    net::NetTaskRequest request;
    QString resultSchema;
    QString principal;
    bool isLogin = false;
    bool remember = false;
    QString username;
    QString password;
};

NetService::NetService(JobRegistry& jobRegistry, net::NetEnginePort& engine, QObject* parent)
    : QObject(parent)
    , m_jobRegistry(jobRegistry)
    , m_engine(engine)
{
}

NetService::~NetService()
{
    disconnect(&m_jobRegistry, nullptr, this, nullptr);
    // Taken out first: a cancel function may deliver its result at once.
    const QHash<QString, net::NetTaskCancelFunction> cancels = std::exchange(m_cancelFunctions, {});
    for (const net::NetTaskCancelFunction& cancel : cancels) {
        if (cancel)
            cancel();
    }
}

void NetService::setPreviewOpener(net::NetPreviewOpener opener)
{
    m_previewOpener = std::move(opener);
}

void NetService::setDocumentIdentityFunction(net::NetDocumentIdentityFunction function)
{
    m_documentIdentityFunction = std::move(function);
}

QString NetService::jobKindForOperation(const QString& operation)
{
    if (!operation.startsWith("net."_L1))
        return {};
    return findApiOperation(operation).value("jobKind"_L1).toString();
}

ApiOperationResult NetService::submit(
    const QString& principal, const QString& operation, const QJsonObject& request, const QString& idempotencyKey)
{
    const QString kind = jobKindForOperation(operation);
    if (!idempotencyKey.isEmpty() && !isValidApiIdentifier(idempotencyKey))
        return failure(u"request.invalid"_s);
    if (principal.isEmpty() || kind.isEmpty())
        return failure(u"capability.unavailable"_s);
    const bool available
        = operation == "net.previews.open"_L1 ? bool(m_previewOpener) : m_engine.supportsOperation(operation);
    if (!available)
        return failure(u"capability.unavailable"_s);
    const auto [normalised, error] = validateApiRequest(operation, request);
    if (!error.isEmpty())
        return { QJsonValue::Null, error };

    const QString mode = findApiOperation(operation).value("idempotency"_L1).toString();
    if (mode == "required"_L1 && idempotencyKey.trimmed().isEmpty())
        return failure(u"request.invalid"_s);
    const bool recorded = !idempotencyKey.isEmpty() && mode != "none"_L1;
    const QString scopeKey = principal + QChar(0) + operation + QChar(0) + idempotencyKey;
    QByteArray fingerprint;
    if (recorded) {
        fingerprint = QCryptographicHash::hash(
            QJsonDocument(normalised).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
        const auto known = m_idempotencyRecords.constFind(scopeKey);
        if (known != m_idempotencyRecords.constEnd()) {
            if (known->fingerprint != fingerprint)
                return failure(u"idempotency.conflict"_s);
            const QJsonObject job = m_jobRegistry.job(known->jobId, principal);
            return { QJsonObject {
                         { u"jobId"_s, known->jobId }, { u"kind"_s, kind }, { u"state"_s, job.value("state"_L1) } },
                {} };
        }
    }

    QJsonArray inputs;
    if (operation == "net.downloads.create"_L1) {
        for (const QJsonValue& chartId : normalised.value("chartIds"_L1).toArray())
            inputs.append(QJsonObject { { u"chartRef"_s, chartId } });
    } else if (operation == "net.uploads.create"_L1) {
        const QString parentJobId = normalised.value("parentJobId"_L1).toString();
        QJsonArray parentItems;
        if (!parentJobId.isEmpty()) {
            const QJsonObject parent = m_jobRegistry.job(parentJobId, principal);
            if (parent.value("kind"_L1).toString() != "net.upload"_L1
                || !isTerminalJobState(parent.value("state"_L1).toString()))
                return failure(u"job.invalid_state"_s);
            parentItems = m_jobRegistry.items(parentJobId, principal);
        }
        for (const QJsonValue& id : normalised.value("orderedItemIds"_L1).toArray()) {
            QJsonObject input { { u"materialRef"_s, id } };
            if (!parentJobId.isEmpty()) {
                const QString parentItem = retryableParentItem(parentItems, id.toString());
                if (parentItem.isEmpty())
                    return failure(u"request.invalid"_s);
                input.insert(u"parentItemId"_s, parentItem);
            }
            inputs.append(input);
        }
    }
    if ((operation == "net.downloads.create"_L1 || operation == "net.uploads.create"_L1) && inputs.isEmpty())
        return failure(u"request.invalid"_s);

    const JobToken token
        = m_jobRegistry.createJob(principal, kind, inputs, normalised.value("parentJobId"_L1).toString());
    if (token.jobId.isEmpty() || token.generation == 0)
        return failure(u"request.invalid"_s);
    if (recorded)
        m_idempotencyRecords.insert(scopeKey, { fingerprint, token.jobId });

    net::NetTaskRequest task { principal, operation, normalised, m_jobRegistry.itemIds(token) };
    QTimer::singleShot(0, this, [this, token, task = std::move(task)]() mutable { launch(token, std::move(task)); });
    return { QJsonObject { { u"jobId"_s, token.jobId }, { u"kind"_s, kind }, { u"state"_s, u"queued"_s } }, {} };
}

void NetService::launch(const JobToken& token, net::NetTaskRequest request)
{
    // Refused for a job that was cancelled (or is otherwise gone) before its start.
    if (!m_jobRegistry.updateState(token, u"running"_s, u"starting"_s, {}))
        return;

    auto task = std::make_shared<TaskState>();
    task->service = this;
    task->token = token;
    task->resultSchema = findApiOperation(request.operation).value("jobResultSchema"_L1).toString();
    task->principal = request.principal;
    task->isLogin = request.operation == "net.accounts.login"_L1;
    if (task->isLogin) {
        task->remember = request.payload.value("remember"_L1).toBool();
        if (task->remember) {
            task->username = request.payload.value("username"_L1).toString();
            task->password = request.payload.value("password"_L1).toString();
        }
    } else {
        task->request = request;
    }

    const QPointer<NetService> guard(this);
    net::NetTaskEventCallback onEvent = [guard, token](net::NetTaskEvent event) {
        if (guard)
            guard->onTaskEvent(token, event);
    };
    net::NetTaskResultCallback onResult = [task](net::NetTaskResult result) {
        task->resultDelivered = true;
        if (task->service)
            task->service->onTaskResult(*task, std::move(result));
        task->password.clear();
    };
    const net::NetTaskCancelFunction cancel = startTask(std::move(request), std::move(onEvent), std::move(onResult));
    // A result that came back during the start, or a job that ended, needs no cancel.
    if (!task->resultDelivered && m_jobRegistry.isActive(token)) {
        m_cancelFunctions.insert(token.jobId, cancel);
        m_jobRegistry.setCancelHandler(token, cancel);
    }
}

net::NetTaskCancelFunction NetService::startTask(
    net::NetTaskRequest request, net::NetTaskEventCallback onEvent, net::NetTaskResultCallback onResult)
{
    if (request.operation == "net.previews.open"_L1) {
        // Uninstalled between the submission and this start (only during tear-down).
        if (!m_previewOpener) {
            onResult({ QJsonValue::Null, makeErrorObject(u"capability.unavailable"_s, {}, false), false });
            return {};
        }
        return m_previewOpener(std::move(request), std::move(onResult));
    }
    return m_engine.execute(std::move(request), std::move(onEvent), std::move(onResult));
}

void NetService::onTaskEvent(const JobToken& token, const net::NetTaskEvent& event)
{
    if (!m_jobRegistry.isActive(token))
        return;
    if (event.itemIndex < 0) {
        m_jobRegistry.updateState(token, event.state, event.phase, event.error);
        return;
    }
    const QStringList itemIds = m_jobRegistry.itemIds(token);
    if (event.itemIndex >= itemIds.size())
        return;
    m_jobRegistry.updateItem(
        token, itemIds.at(event.itemIndex), event.state, event.phase, event.error, event.details, event.artifacts);
}

void NetService::onTaskResult(TaskState& task, net::NetTaskResult result)
{
    if (!m_jobRegistry.isActive(task.token))
        return;
    const QString jobId = task.token.jobId;
    m_cancelFunctions.remove(jobId);
    const auto jobState = [&] { return m_jobRegistry.job(jobId, task.principal).value("state"_L1).toString(); };
    const bool cancelling = jobState() == "cancelling"_L1;

    if (task.isLogin && result.error.isEmpty() && !cancelling) {
        QJsonObject account = result.result.toObject();
        const bool stored = task.remember && saveNetCredentials(task.principal, task.username, task.password);
        if (!task.remember)
            removeNetCredentials(task.principal);
        account.insert(u"remembered"_s, stored);
        m_engine.setAccountRemembered(task.principal, account.value("accountRef"_L1).toString(), stored);
        if (task.remember && !stored)
            account.insert(u"storageError"_s, u"credential_store.unavailable"_s);
        result.result = account;
    }

    if (!result.paused && result.error.isEmpty() && jobState() != "cancelling"_L1
        && !validateJsonAgainstSchema(task.resultSchema, result.result)) {
        result.result = QJsonValue::Null;
        result.error = makeErrorObject(u"internal.contract_violation"_s, {}, false);
    }

    // A job that is being cancelled ends "cancelled" rather than parking: nothing
    // would ever complete it from "blocked" once its cancellation was asked.
    if (result.paused && !task.request.operation.isEmpty() && jobState() != "cancelling"_L1) {
        park(task, result);
        return;
    }
    m_pausedRequests.remove(jobId);
    m_jobRegistry.complete(task.token, result.result, result.error);
}

void NetService::park(TaskState& task, const net::NetTaskResult& result)
{
    const QString state = m_jobRegistry.job(task.token.jobId, task.principal).value("state"_L1).toString();
    const QString phase = m_jobRegistry.job(task.token.jobId, task.principal).value("phase"_L1).toString();
    // The registry moves a job to "blocked" only from "running".
    if (state == "retry_wait"_L1 || state == "awaiting_user"_L1)
        m_jobRegistry.updateState(task.token, u"running"_s, phase, {});

    net::NetTaskRequest parked = task.request;
    parked.payload.insert(u"previousResult"_s, result.result);
    m_pausedRequests.insert(task.token.jobId, parked);
    m_jobRegistry.updateState(task.token, u"blocked"_s, u"blocked"_s, result.error);
    const QPointer<NetService> guard(this);
    const JobToken token = task.token;
    m_jobRegistry.setCancelHandler(token, [guard, token] {
        if (guard)
            guard->m_jobRegistry.complete(token, QJsonValue::Null, {});
    });
}

ApiOperationResult NetService::invoke(const QString& principal, const QString& operation, const QJsonObject& request)
{
    const auto [normalised, error] = validateApiRequest(operation, request);
    if (!error.isEmpty())
        return { QJsonValue::Null, error };
    if (operation == "document.snapshot"_L1 && m_documentIdentityFunction)
        return { m_documentIdentityFunction(), {} };
    if (operation == "jobs.resume"_L1)
        return resume(principal, normalised);
    return m_engine.call(principal, operation, normalised);
}

ApiOperationResult NetService::resume(const QString& principal, const QJsonObject& request)
{
    const QString jobId = request.value("jobId"_L1).toString();
    const auto parked = m_pausedRequests.constFind(jobId);
    if (parked == m_pausedRequests.constEnd() || parked->operation != "net.downloads.create"_L1)
        return failure(u"job.invalid_state"_s);
    const quint64 expected = decimalVersion(request.value("expectedJobVersion"_L1).toString());
    const JobToken token = m_jobRegistry.resumeBlocked(jobId, principal, expected);
    if (token.jobId.isEmpty() || token.generation == 0)
        return failure(u"job.invalid_state"_s);

    net::NetTaskRequest resumed = m_pausedRequests.take(jobId);
    QJsonArray pendingIndices;
    for (const QJsonValue& value : m_jobRegistry.items(jobId, principal)) {
        const QJsonObject item = value.toObject();
        const QString state = item.value("state"_L1).toString();
        if (state == "pending"_L1 || state == "blocked"_L1 || state == "running"_L1 || state == "retry_wait"_L1)
            pendingIndices.append(item.value("inputOrder"_L1));
    }
    resumed.payload.insert(u"pendingIndices"_s, pendingIndices);
    launch(token, std::move(resumed));
    return { m_jobRegistry.job(jobId, principal), {} };
}

net::NetTaskCancelFunction NetService::requestSuggestions(
    const QString& principal, const QJsonObject& request, net::NetTaskResultCallback onResult)
{
    const auto [normalised, error] = validateApiRequest(u"net.queries.create"_s, request);
    if (!error.isEmpty() || normalised.value("search"_L1).toString().isEmpty())
        return {};
    return m_engine.execute(
        { principal, u"net.queries.suggest"_s, normalised, {} }, net::NetTaskEventCallback(), std::move(onResult));
}

} // namespace vorlane
