#pragma once

#include "app/services/net/NetTaskCallbacks.h"
#include "net/UploadPlan.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <memory>

namespace vorlane::net {

class NetProvider;

// One "net.uploads.scan": the granted folder's chart folders hashed on the
// global pool into a plan of items (carried-over items of an earlier plan
// first), registered with the provider for an hour. A child of the provider;
// deletes itself after its one result. GUI thread.
class NetScanOperation : public QObject {
public:
    struct ScanResult {
        QList<UploadPlanItem> items;
        QJsonArray rejectedEntries;
        bool tooMany = false;
    };
    static constexpr qsizetype kMaxFolders = 500;
    static constexpr qsizetype kMaxItems = 500;

    NetScanOperation(NetProvider* provider, NetTaskRequest request, NetTaskResultCallback onResult);
    // Delivers nothing any more, stops the scan and waits for it.
    ~NetScanOperation() override;

    void start();
    void cancel() { m_cancelFlag->store(true); }

    // The plan items of the chart folders under `root`; reads only. Any thread.
    static ScanResult scanFolder(const QString& root, const std::shared_ptr<std::atomic<bool>>& cancelFlag);

private:
    void onScanFinished();
    void finish(QJsonValue result, QJsonObject error);

    NetProvider* m_provider;
    NetTaskRequest m_request;
    NetTaskResultCallback m_onResult;
    std::shared_ptr<std::atomic<bool>> m_cancelFlag = std::make_shared<std::atomic<bool>>(false);
    QFutureWatcher<ScanResult> m_scanWatcher;
    QList<UploadPlanItem> m_items;
};

} // namespace vorlane::net
