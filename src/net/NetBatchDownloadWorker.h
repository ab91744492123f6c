#pragma once

#include "net/NetEndpoints.h"
#include "net/chartlist/NetChartListItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>

class QNetworkAccessManager;

namespace vorlane::net {

// One chart of the batch download queue. The worker reads the item's id and
// title; the other fields are filled in its own copy only.
struct NetBatchDownloadRow {
    NetChartListItem item;
    QString folderPath;
    QString zipPath;
    bool selected = true;
    QString error;
};

// One resource as the service names it and as it lands in the chart folder.
struct NetBatchResource {
    QString remotePath;
    QString fileName;
    QString displayName;
};

// Track, background, chart text, in download order; no video.
const QList<NetBatchResource>& batchDownloadResources();

// One download attempt that received bytes or took time.
struct ResourceTiming {
    QString name;
    qint64 bytes = 0;
    qint64 elapsedMs = 0;
};

// "-" for no bytes or no time; "%1 MiB/s" with two decimals from 1 MiB/s up,
// else "%1 KiB/s" with one decimal. Not translated.
QString formatTransferSpeed(qint64 bytes, qint64 ms);

// Downloads a queue of charts into chart folders below the output root, each
// resource with up to three attempts, optionally packing each folder into a
// ZIP file, reporting per row through signals. `run` works through the whole
// queue on the thread that calls it, blocking it, with a network access manager
// of its own. A blocked request pauses the whole queue. The setters are called
// before `run`.
class NetBatchDownloadWorker : public QObject {
    Q_OBJECT
public:
    explicit NetBatchDownloadWorker(QObject* parent = nullptr);
    ~NetBatchDownloadWorker() override;

    void setRows(QList<NetBatchDownloadRow> rows) { m_rows = std::move(rows); }
    void setOutputRoot(const QString& root) { m_outputRoot = root; }
    void setZip(bool zip) { m_zip = zip; }
    // Owned by the creator, set from any thread; null: never cancelled.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    void setBaseUrl(const QUrl& base) { m_baseUrl = base; }

    // Logs the chart's byte and time sums, their speed and the slowest resource
    // (the first of equals); nothing for an empty list.
    void logChartSpeedSummary(const QString& title, const QList<ResourceTiming>& timings);

public slots:
    void run();

signals:
    void rowStatus(int row, QString status);
    void progress(int completed);
    void summary(QString message);
    void log(QString message);
    void finished(int succeeded, int failed, bool paused, bool canceled);

private:
    bool downloadResourceWithRetry(int row, const QString& chartId, const NetBatchResource& resource,
        const QString& filePath, QString& chartError, bool& paused, QList<ResourceTiming>& timings);
    bool cancelled() const;
    // `steps` sleeps of the poll interval; false as soon as the cancel flag is set.
    bool pause(int steps) const;

    QList<NetBatchDownloadRow> m_rows;
    QString m_outputRoot;
    bool m_zip = false;
    const std::atomic<bool>* m_cancelFlag = nullptr;
    QUrl m_baseUrl = configuredNetBaseUrl();
    QNetworkAccessManager* m_manager = nullptr; // lives while `run` does
};

} // namespace vorlane::net
