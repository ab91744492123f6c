#include "net/NetBatchDownloadWorker.h"

#include "net/BatchTransferTiming.h"
#include "net/NetResourceDownload.h"
#include "net/download/ChartDownloadHelpers.h"
#include "net/download/DownloadedChartZip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

constexpr int kAttempts = 3;
constexpr int kRetrySteps = 32; // 800 ms at 25 ms
constexpr int kBetweenRowsSteps = 10; // 250 ms at 25 ms

QString text(const char* id)
{
    return qtTrId(id);
}

} // namespace

const QList<NetBatchResource>& batchDownloadResources()
{
    static const QList<NetBatchResource> resources = {
        { u"track"_s, u"track.mp3"_s, u"track.mp3"_s },
        { u"image?fullImage=true"_s, u"bg.jpg"_s, u"bg.jpg"_s },
        { u"chart"_s, u"maidata.txt"_s, u"maidata.txt"_s },
    };
    return resources;
}

QString formatTransferSpeed(qint64 bytes, qint64 ms)
{
    if (bytes < 1 || ms < 1)
        return u"-"_s;
    const double rate = double(bytes) * 1000.0 / double(ms);
    if (rate >= 1048576.0)
        return u"%1 MiB/s"_s.arg(QString::number(rate / 1048576.0, 'f', 2));
    return u"%1 KiB/s"_s.arg(QString::number(rate / 1024.0, 'f', 1));
}

NetBatchDownloadWorker::NetBatchDownloadWorker(QObject* parent)
    : QObject(parent)
{
}

NetBatchDownloadWorker::~NetBatchDownloadWorker() = default;

bool NetBatchDownloadWorker::cancelled() const
{
    return m_cancelFlag && m_cancelFlag->load();
}

bool NetBatchDownloadWorker::pause(int steps) const
{
    for (int i = 0; i < steps; ++i) {
        if (cancelled())
            return false;
        QThread::msleep(batchTransferTiming().downloadPollMs);
    }
    return !cancelled();
}

void NetBatchDownloadWorker::run()
{
    const auto manager = std::make_unique<QNetworkAccessManager>();
    m_manager = manager.get();
    emit log(text("net.background_download_thread_started"));

    int succeeded = 0;
    int failed = 0;
    int completed = 0;
    qint64 totalBytes = 0;
    qint64 totalMs = 0;
    bool paused = false;
    for (int rowIndex = 0; rowIndex < m_rows.size() && !cancelled(); ++rowIndex) {
        NetBatchDownloadRow row = m_rows.at(rowIndex);
        if (!row.selected) {
            emit rowStatus(rowIndex, text("net.not_selected"));
            continue;
        }
        const QString title = row.item.title;
        const QString id = row.item.id;
        emit rowStatus(rowIndex, text("net.downloading"));
        emit summary(text("net.downloading_1").arg(title));
        emit log(text("net.start_chart_1_2").arg(title, id));

        row.folderPath = chartDownloadFolderPath(m_outputRoot, title, id);
        QList<ResourceTiming> timings;
        bool fetched = false;
        if (!QDir().mkpath(row.folderPath)) {
            row.error = text("net.could_not_create_chart_folder");
        } else {
            fetched = true;
            for (const NetBatchResource& resource : batchDownloadResources()) {
                if (paused || cancelled()) {
                    fetched = false;
                    break;
                }
                emit rowStatus(rowIndex, text("net.downloading_1_2").arg(resource.displayName));
                const QString filePath = QDir(row.folderPath).filePath(resource.fileName);
                if (!downloadResourceWithRetry(rowIndex, id, resource, filePath, row.error, paused, timings)) {
                    fetched = false;
                    break;
                }
            }
        }
        if (paused) {
            emit rowStatus(rowIndex, text("net.paused"));
            break;
        }
        if (cancelled())
            break;

        if (fetched) {
            bool packed = true;
            if (m_zip) {
                emit rowStatus(rowIndex, text("net.packaging_zip"));
                row.zipPath = uniqueZipPath(m_outputRoot, title);
                QElapsedTimer packing;
                packing.start();
                QStringList entries;
                packed = packDownloadedChartZip(row.folderPath, row.zipPath, &entries, &row.error, false);
                emit log(text("net.zip_package_1_2_3")
                             .arg(row.folderPath, row.zipPath, QString::number(packing.elapsed())));
            }
            if (packed) {
                ++succeeded;
                emit rowStatus(rowIndex, text(m_zip ? "net.done_folder_zip" : "net.done_folder"));
                emit log(text("net.chart_complete_1_2").arg(title, row.folderPath));
            } else {
                ++failed;
                emit rowStatus(rowIndex, text("net.package_failed_1").arg(row.error));
            }
        } else {
            ++failed;
            const QString reason = row.error.isEmpty() ? text("net.resource_download_failed") : row.error;
            emit rowStatus(rowIndex, text("net.failed_1").arg(reason));
        }

        for (const ResourceTiming& timing : std::as_const(timings)) {
            totalBytes += timing.bytes;
            totalMs += timing.elapsedMs;
        }
        logChartSpeedSummary(title, timings);
        ++completed;
        emit progress(completed);
        pause(kBetweenRowsSteps);
    }

    if (paused)
        emit log(text("net.queue_paused_net_cloudflare_blocked_2"));
    else if (cancelled())
        emit log(text("net.queue_canceled_1_succeeded_2").arg(QString::number(succeeded), QString::number(failed)));
    else
        emit log(text("net.queue_complete_1_succeeded_2")
                     .arg(QString::number(succeeded), QString::number(failed), QString::number(totalBytes),
                         formatTransferSpeed(totalBytes, totalMs)));
    m_manager = nullptr;
    emit finished(succeeded, failed, paused, cancelled());
}

bool NetBatchDownloadWorker::downloadResourceWithRetry(int row, const QString& chartId,
    const NetBatchResource& resource, const QString& filePath, QString& chartError, bool& paused,
    QList<ResourceTiming>& timings)
{
    int attempt = 0;
    for (;;) {
        if (cancelled())
            return false;
        ++attempt;
        emit log(text("net.download_resource_chart_1_resource")
                     .arg(chartId, resource.remotePath, QString::number(attempt)));
        const NetResourceDownloadResult result
            = downloadNetResource(m_manager, chartId, resource.remotePath, filePath, m_cancelFlag, m_baseUrl);
        if (result.cancelled || cancelled())
            return false;
        emit log(text("net.resource_result_1_http_2")
                     .arg(resource.remotePath, QString::number(result.httpStatus),
                         QString::number(result.bytesReceived), QString::number(result.elapsedMs),
                         formatTransferSpeed(result.bytesReceived, result.elapsedMs)));
        if (result.bytesReceived > 0 || result.elapsedMs > 0)
            timings.append({ resource.displayName, result.bytesReceived, result.elapsedMs });
        if (result.blocked) {
            paused = true;
            chartError = result.errorMessage;
            return false;
        }
        if (result.ok)
            return true;
        chartError = result.errorMessage;
        emit rowStatus(row, text("net.retrying_1").arg(resource.displayName));
        if (!pause(kRetrySteps))
            return false;
        if (attempt >= kAttempts)
            return false;
    }
}

void NetBatchDownloadWorker::logChartSpeedSummary(const QString& title, const QList<ResourceTiming>& timings)
{
    if (timings.isEmpty())
        return;
    qint64 bytes = 0;
    qint64 ms = 0;
    const ResourceTiming* slowest = &timings.first();
    for (const ResourceTiming& timing : timings) {
        bytes += timing.bytes;
        ms += timing.elapsedMs;
        if (timing.elapsedMs > slowest->elapsedMs)
            slowest = &timing;
    }
    emit log(text("net.chart_speed_summary_1_total")
                 .arg(title, QString::number(bytes), QString::number(ms), formatTransferSpeed(bytes, ms),
                     slowest->name, QString::number(slowest->elapsedMs)));
}

} // namespace vorlane::net
