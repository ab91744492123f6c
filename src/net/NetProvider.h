#pragma once

#include "app/services/net/NetEnginePort.h"
#include "net/chartlist/ChartListCache.h"
#include "net/chartlist/NetChartListItem.h"
#include "net/UploadPlan.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

class QLockFile;

#include <functional>
#include <memory>
#include <optional>

namespace vorlane::net {

class NetTransportPort;

// {"code", "message": the code, "retryable": true only for "upstream.network"}.
QJsonObject makeProviderError(const QString& code);

// The one implementation of the engine port: runs the chart-sharing operations
// against the service through the transport, and keeps the references it hands
// out, each checked against its owner principal. GUI thread only.
class NetProvider : public QObject, public NetEnginePort {
public:
    // Milliseconds on a monotonic clock; every expiry of the client is on it.
    using Clock = std::function<qint64()>;

    struct DirectoryGrant {
        QString owner;
        QString path; // canonical
    };
    // A finished query's rows, read in pages until it expires.
    struct QuerySnapshot {
        QString owner;
        QJsonArray rows; // chart summaries in the query's order
        qint64 expiresAtMs = 0;
    };
    struct QueryCursor {
        QString queryRef;
        qsizetype offset = 0;
    };
    static constexpr qint64 kSnapshotLifetimeMs = 900000;
    static constexpr qsizetype kMaxSnapshots = 100;
    static constexpr qsizetype kMaxCursors = 10000;

    struct PreviewEntry {
        QString owner;
        QString maidataPath;
        QJsonObject handle;
        qint64 expiresAt = 0;
    };
    struct ArtifactEntry {
        QString owner;
        QString path;
        bool isDirectory = false; // a chart folder; else a zip file
    };
    static constexpr qint64 kPreviewLifetimeMs = 3600000;

    // A base that is neither https nor http to a loopback host makes every
    // operation answer "capability.unavailable". Without `clock`, the time since construction.
    NetProvider(NetTransportPort& transport, QObject* parent, QUrl baseUrl, Clock clock = {});
    ~NetProvider() override;

    bool supportsOperation(const QString& operation) const override;
    NetTaskCancelFunction execute(
        NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult) override;
    NetCallResult call(const QString& principal, const QString& operation, const QJsonObject& payload) override;
    QString grantDirectory(const QString& principal, const QString& path) override;
    QString resolvePreviewRef(const QString& principal, const QString& previewRef) override;
    QString resolveArtifactRef(const QString& principal, const QString& artifactRef) override;
    QString resolvePlanItemPath(const QString& principal, const QString& planRef, const QString& itemId) override;
    void setAccountRemembered(const QString& principal, const QString& accountRef, bool remembered) override;

    // The descriptor "net.providers.list" answers: an array of one provider.
    static QJsonArray providerDescriptor();

    qint64 nowMs() const;
    const QUrl& baseUrl() const { return m_baseUrl; }
    bool baseUsable() const { return m_baseUsable; }
    // The folder that holds unpacked previews; invalid when it could not be made.
    const QTemporaryDir& previewRoot() const { return *m_previewRoot; }
    // A fresh "preview_…" reference to a prepared preview.
    QString rememberPreview(PreviewEntry entry);
    // Registers a prepared preview under its cache key; the preview handle.
    QJsonObject registerPreview(
        const QString& principal, const QString& key, const QString& maidataPath, const QJsonObject& manifest);
    // The stored handle of the preview last prepared under `key`, when it is
    // unexpired and its files are intact (never with `forceRefresh`).
    std::optional<QJsonObject> cachedPreview(const QString& key, bool forceRefresh) const;
    // A fresh "artifact_…" reference to a published folder or zip; its descriptor.
    QJsonObject registerArtifact(const QString& principal, const QString& path, bool isDirectory);
    const DirectoryGrant* directoryGrant(const QString& ref) const;
    // The principal's query row for the chart (expired snapshots too), else
    // {"chartId": id, "title": id, "remoteVersion": null}.
    QJsonObject chartDescriptor(const QString& principal, const QString& chartId) const;
    NetTransportPort& transport() const { return m_transport; }

    // Signed-in accounts: reference -> owner and descriptor.
    struct AccountEntry {
        QString owner;
        QJsonObject descriptor;
    };
    void registerAccount(const QString& ref, const QString& owner, const QJsonObject& descriptor);
    const AccountEntry* account(const QString& ref) const;
    // Forgets the account and discards its session.
    void forgetAccount(const QString& ref);
    // The cancel of the sign-in or upload running for an account, and who
    // started it: a sign-in's account is not registered before it ends.
    void setAccountTask(const QString& ref, const QString& owner, std::function<void()> cancel);
    void clearAccountTask(const QString& ref);
    bool hasAccountTask(const QString& ref) const { return m_accountTasks.contains(ref); }
    // One upload batch per provider; no upload request before `nextUploadAtMs`.
    bool uploadActive() const { return m_uploadActive; }
    void setUploadActive(bool active) { m_uploadActive = active; }
    qint64 nextUploadAtMs() const { return m_nextUploadAtMs; }
    void setNextUploadAtMs(qint64 at) { m_nextUploadAtMs = at; }
    // Until when, on the provider clock, the service asked for no requests.
    qint64 rateLimitedUntilMs() const { return m_rateLimitedUntilMs; }
    void setRateLimitedUntilMs(qint64 until) { m_rateLimitedUntilMs = until; }
    // Upload plans: reference -> owner, items and expiry on the provider clock.
    struct UploadPlan {
        QString owner;
        QList<UploadPlanItem> items;
        qint64 expiresAtMs = 0;
    };
    static constexpr qint64 kPlanLifetimeMs = 3600000;
    const UploadPlan* uploadPlan(const QString& ref) const;
    // A fresh "plan_…" reference to the items, for an hour.
    QString registerUploadPlan(const QString& owner, const QList<UploadPlanItem>& items);
    // "net.accounts.list" and the logout.
    NetCallResult handleAccountCall(const QString& principal, const QString& operation, const QJsonObject& payload);

    // Merged chart list records of recent queries, on the provider clock.
    ChartListCache& chartListCache() { return m_chartListCache; }
    // Stores the records as a new snapshot of `principal` (after purging expired
    // snapshots and their cursors, and evicting one at the limit); the query handle.
    QJsonObject registerQueryResults(const QString& principal, const NetChartList& records, int skippedRows);
    // The same for rows already made by `chartSummaryJson`.
    QJsonObject registerQueryRows(const QString& principal, QJsonArray rows, int skippedRows);
    // "net.queries.results": one page of up to `limit` rows and the cursor of the next.
    NetCallResult queryResultsPage(const QString& principal, const QJsonObject& payload);
    qsizetype querySnapshotCount() const { return m_querySnapshots.size(); }
    qsizetype queryCursorCount() const { return m_queryCursors.size(); }

private:
    NetTaskCancelFunction deliverLater(NetTaskResultCallback onResult, const QString& code);
    NetTaskCancelFunction executeUploadOperation(
        NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    NetTaskCancelFunction executeResources(
        NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    NetTaskCancelFunction executeQuery(
        NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    void purgeQuerySnapshots(qint64 now);
    // Runs the next queued resource task on a later turn, unless one runs.
    void startNextResourceTask();
    NetCallResult releasePreview(const QString& principal, const QJsonObject& payload);

    QHash<QString, AccountEntry> m_accounts;
    QHash<QString, UploadPlan> m_uploadPlans;
    struct AccountTask {
        QString owner;
        std::function<void()> cancel;
    };
    QHash<QString, AccountTask> m_accountTasks;
    qint64 m_rateLimitedUntilMs = 0;
    qint64 m_nextUploadAtMs = 0;
    bool m_uploadActive = false;
    QList<std::function<void()>> m_resourceQueue;
    bool m_resourceBusy = false;
    QHash<QString, DirectoryGrant> m_directories;
    QHash<QString, ArtifactEntry> m_artifacts;
    QHash<QString, PreviewEntry> m_previews;
    QHash<QString, QString> m_previewsByChart;
    std::unique_ptr<QTemporaryDir> m_previewRoot;
    // Held for the provider's life: tells later runs the preview folder is in use.
    std::unique_ptr<QLockFile> m_previewLock;
    NetTransportPort& m_transport;
    QUrl m_baseUrl;
    bool m_baseUsable = false;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    ChartListCache m_chartListCache;
    QHash<QString, QuerySnapshot> m_querySnapshots;
    QHash<QString, QueryCursor> m_queryCursors;
};

} // namespace vorlane::net
