#pragma once

#include "app/services/net/NetTaskCallbacks.h"
#include "net/ChartPublication.h"
#include "net/NetHttpResponse.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace vorlane::net {

class NetProvider;

// The resource index is the row of the shared chart download table:
// track, image, chart, video.

// The state of one resource of the chart being fetched.
struct ResourceFetch {
    std::function<void()> cancelTransfer;
    QJsonObject entry; // set once present or absent
    QJsonObject lastError; // the failed attempt's error while its retry waits
    qint64 bytesReceived = 0;
    qint64 bytesTotal = -1;
    qint64 lastProgressLogMs = -1;
    int attempt = 0;

    bool inProgress() const { return entry.isEmpty() && attempt > 0 && lastError.isEmpty(); }
};

// One "net.downloads.create" or "net.previews.prepare" task: each chart's
// resources streamed into a staging folder inside the destination (two at a
// time for a download, one for a preview, with retries), then published on
// the pool. Item events for downloads; one result. A child of the provider,
// which runs its resource tasks one at a time. GUI thread.
class NetResourceOperation : public QObject {
public:
    NetResourceOperation(
        NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    // Delivers nothing any more, cancels the transfers and waits for a running publication.
    ~NetResourceOperation() override;

    void start();
    void cancel();

    // Waits and deadlines; tests shorten them, the program keeps these.
    struct Timing {
        int retryDelayMs = 800;
        int nextChartDelayMs = 250;
        int progressIntervalMs = 100;
        int downloadTimeoutMs = 10000;
        int downloadFirstTimeoutMs = 15000;
        int previewTimeoutMs = 60000;
    };
    static Timing& timing();

private:
    void beginNextChart();
    void dispatchFetches();
    void fetchResource(int index);
    void onFetchProgress(int index, qint64 received, qint64 total);
    void onFetchFinished(int index, NetHttpResponse response);
    void emitItemProgress(bool throttled);
    void abortChart(const QJsonObject& error, const QString& phase);
    void completeAbort();
    void failChart(const QJsonObject& error);
    // Deletes the staging folder on the pool, as a chart cut at its cap may
    // leave gigabytes there, then runs `next` on this thread.
    void discardStaging(std::function<void()> next);
    void cancelTransfers();
    void publish();
    void onPublished(Publication publication);
    void emitItemEvent(const QString& state, const QString& phase, const QJsonObject& error = {},
        const QJsonObject& details = {}, const QJsonArray& artifacts = {});
    void finish(const QJsonObject& error, QJsonValue result, bool resumable = false);
    QJsonObject summary(int pending) const;
    void logLine(const QString& event, QJsonObject fields) const;
    QString chartIdText() const;

    NetProvider* m_provider;
    NetTaskRequest m_request;
    NetTaskEventCallback m_onEvent;
    NetTaskResultCallback m_onResult;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QTemporaryDir> m_stagingDir;
    QFuture<Publication> m_publishFuture;
    QList<ResourceFetch> m_fetches;
    QJsonArray m_chartIds;
    QJsonArray m_manifests;
    QJsonArray m_directoryArtifacts;
    QJsonArray m_zipArtifacts;
    QJsonObject m_chart;
    QJsonObject m_abortError;
    QString m_abortPhase;
    QString m_destinationRoot;
    QString m_previewKey;
    int m_chartIndex = -1;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_nextFetch = 0;
    int m_completedFetches = 0;
    int m_progressFetch = -1;
    int m_activeFetches = 0;
    int m_transfersInFlight = 0;
    bool m_aborting = false;
    bool m_abortReady = false;
    bool m_publishing = false;
    bool m_isPreview = false;
    // The last progress event, for the 100 ms spacing of plain progress reports.
    QElapsedTimer m_sinceProgressEvent;
    QString m_lastProgressState;
    QString m_lastProgressPhase;
};

} // namespace vorlane::net
