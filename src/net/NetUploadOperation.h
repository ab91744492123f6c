#pragma once

#include "app/services/net/NetTaskCallbacks.h"
#include "net/NetHttpResponse.h"
#include "net/UploadFreeze.h"
#include "net/UploadPlan.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace vorlane::net {

class NetProvider;

// One "net.uploads.create": the ordered items of a plan, each frozen on the
// pool and posted as one multipart request under the account's session, at
// least five seconds after the provider's last upload reply and after any
// rate limit; every phase written to the net-upload log. One batch per
// provider. A child of the provider; deletes itself after its one result.
// GUI thread.
class NetUploadOperation : public QObject {
public:
    NetUploadOperation(
        NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    // Delivers nothing any more, cancels the request and waits for a running freeze.
    ~NetUploadOperation() override;

    void start();
    void cancel();

    static constexpr qint64 kSpacingMs = 5000;

private:
    void next();
    void onFrozen();
    void send();
    void onProgress(qint64 sent, qint64 total);
    void onReply(NetHttpResponse response);
    void finish(const QJsonObject& error, bool resumable);
    void itemEvent(const QString& state, const QString& phase, const QJsonObject& error = {},
        const QJsonObject& details = {});
    void retryWaitEvent(const QString& phase, const QJsonObject& error, qint64 waitMs);
    bool logLine(const QString& phase, int status, const QString& code) const;
    QString currentItemId() const;
    QJsonObject batchResult() const;

    NetProvider* m_provider;
    NetTaskRequest m_request;
    NetTaskEventCallback m_onEvent;
    NetTaskResultCallback m_onResult;
    std::shared_ptr<std::atomic<bool>> m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    std::function<void()> m_cancelRequest;
    QFutureWatcher<FrozenUpload> m_freezeWatcher;
    FrozenUpload m_frozen;
    QList<UploadPlanItem> m_queue;
    QString m_accountRef;
    QJsonArray m_completedItemIds;
    QJsonArray m_unknownItemIds;
    QJsonArray m_receipts;
    int m_currentIndex = -1;
    int m_rateLimitRetries = 0;
    int m_failedCount = 0;
    bool m_registered = false;
    // Set by cancel before it aborts the request in flight: the transport may
    // answer that request from within the abort, and that answer is not read.
    bool m_requestAbandoned = false;
};

} // namespace vorlane::net
