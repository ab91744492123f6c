#pragma once

#include "app/runtime/media/batch/PvBatchCompression.h"
#include "task/LocalizedText.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>

class QThread;

namespace vorlane {
class JobProgressService;
class MediaToolsEngine;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

// The object behind the media tools menus and the prepend and batch
// compression dialogs. The single-chart tools forward to the engine in the
// container's slot (read at every call; nothing happens without one). The
// batch queue is its own: rows scanned from a chosen folder, a status per
// row, and a run of the compression worker on a thread of the model's that
// drives the shared progress overlay and stops on its cancel. GUI thread only;
// the worker shares nothing with it but the stop flag.
class MediaToolsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString batchDirectory READ batchDirectory NOTIFY batchChanged)
    Q_PROPERTY(QVariantList batchJobs READ batchJobs NOTIFY batchChanged)
    Q_PROPERTY(QString batchSummary READ batchSummary NOTIFY batchChanged)
    Q_PROPERTY(bool batchRunning READ batchRunning NOTIFY batchRunningChanged)

public:
    MediaToolsModel(UiRequestService* uiRequests, JobProgressService* progress, MediaToolsEngine* const* engineSlot,
        QObject* parent = nullptr);
    // Stops a running batch and waits for its thread to end.
    ~MediaToolsModel() override;

    QString batchDirectory() const { return m_batchDirectory; }
    QVariantList batchJobs() const;
    QString batchSummary() const { return m_batchSummary.toString(); }
    bool batchRunning() const { return m_running; }

    Q_INVOKABLE void balanceAudioVolume();
    Q_INVOKABLE void convertTrackTo44100Hz();
    Q_INVOKABLE void compressBackgroundVideo();
    Q_INVOKABLE void alignBackgroundVideoToTrack();
    Q_INVOKABLE QVariantMap prependContext(bool isTrack);
    // Blocks until the track's analysis is done.
    Q_INVOKABLE QVariantMap detectPrependTiming(bool isTrack);
    Q_INVOKABLE void restorePrependBackup(bool isTrack);
    Q_INVOKABLE void applyPrepend(bool isTrack, double beats, double bpm);

    // Asks for the folder to scan, starting in the remembered folder, else the
    // batch folder, else the folder of the last chart; the answer only sets
    // the batch folder.
    Q_INVOKABLE void chooseBatchDirectory();
    // A folder typed into the dialog's field ("~" for the home folder): true
    // when it names an existing folder, which becomes the batch folder;
    // false leaves the batch folder as it was.
    Q_INVOKABLE bool typeBatchDirectory(const QString& text);
    // Queues the batch folder and its immediate sub-folders not queued yet.
    Q_INVOKABLE void addBatchFolder();
    Q_INVOKABLE void removeBatchJob(int index);
    Q_INVOKABLE void clearBatchQueue();
    Q_INVOKABLE void startBatchCompression();

    // The queue as rows (tests and the dialog's own reads).
    const QList<media::PvBatchCompressionJob>& queuedJobs() const { return m_jobs; }

signals:
    void batchChanged();
    void batchRunningChanged();

private:
    MediaToolsEngine* engine() const { return m_engineSlot ? *m_engineSlot : nullptr; }
    void setBatchDirectory(const QString& path);
    void onRowStatus(int row, const LocalizedText& status);
    void onProgress(int completed);
    void onFinished(int succeeded, int failed, bool canceled, const LocalizedText& fatalError);

    QPointer<UiRequestService> m_uiRequests;
    QPointer<JobProgressService> m_progress;
    MediaToolsEngine* const* m_engineSlot = nullptr;

    QString m_batchDirectory;
    LocalizedText m_batchSummary;
    QList<media::PvBatchCompressionJob> m_jobs;
    QList<LocalizedText> m_statuses;
    std::atomic_bool m_stop { false };
    bool m_running = false;
    quint64 m_progressToken = 0;
    int m_runTotal = 0;
    QThread* m_thread = nullptr;
};

} // namespace vorlane::ui
