/*
 * Forwards the single-chart tools to the engine and runs the batch compression queue. Folders are
 * merged into a job list with a parallel list of statuses, matched by index, and both stay closed
 * to edits while a run is on. Starting a run opens the shared progress overlay, keeps its token
 * and hands the jobs to a worker on a new thread. The worker's signals come back to the GUI
 * thread, where they update the rows, the summary and the overlay. The stop flag is the one thing
 * both threads touch, and it is set by the overlay's cancel or by destruction.
 */
#include "app/ui/tools/MediaToolsModel.h"

#include "app/runtime/media/batch/PvBatchCompressionWorker.h"
#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>

namespace vorlane::ui {
namespace {

// Serves both the initial state and a cleared or still empty queue, so all of them show the same
// line.
LocalizedText emptyQueueText()
{
    return LocalizedText::translated("media_tools.batch_pv_empty");
}

} // namespace

MediaToolsModel::MediaToolsModel(
    UiRequestService* uiRequests, JobProgressService* progress, MediaToolsEngine* const* engineSlot, QObject* parent)
    : QObject(parent)
    , m_uiRequests(uiRequests)
    , m_progress(progress)
    , m_engineSlot(engineSlot)
    , m_batchDirectory(rememberedDialogDirectory(FileDialogKind::PvBatchRoot))
    , m_batchSummary(emptyQueueText())
{
    // Statuses and summary are stored as LocalizedText and turned into strings on reading, so a
    // language change only has to announce that they should be read again.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &MediaToolsModel::batchChanged);
    // The overlay's cancel reaches only the run whose token it carries.
    if (m_progress) {
        connect(m_progress, &JobProgressService::cancellationRequested, this, [this](qulonglong token) {
            // Without the token check, cancelling some other job in the shared overlay would stop
            // this batch.
            if (m_running && token == m_progressToken)
                m_stop.store(true);
        });
    }
}

MediaToolsModel::~MediaToolsModel()
{
    if (!m_thread)
        return;
    // The flag has to come before the wait: quit() only ends the event loop and cannot interrupt a
    // worker still in run(). The wait is required because the worker holds a pointer to m_stop, a
    // member of this object.
    m_stop.store(true);
    m_thread->quit();
    m_thread->wait();
    // The thread ended before its deferred deletes could run here.
    delete m_thread;
    m_thread = nullptr;
}

// Builds the rows afresh on each read, with sizes in the default locale: 1572864 bytes come out as
// 1.50 MiB where the decimal sign is a point. A job without a video gets a blank size.
QVariantList MediaToolsModel::batchJobs() const
{
    QVariantList rows;
    rows.reserve(m_jobs.size());
    const QLocale locale;
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        const media::PvBatchCompressionJob& job = m_jobs.at(i);
        // An empty video file is nothing to compress: the row says so and reads as one without.
        const bool emptyVideo = !job.videoPath.isEmpty() && job.videoSize < 1;
        rows.append(QVariantMap {
            { QStringLiteral("displayName"), job.displayName },
            { QStringLiteral("directoryPath"), job.directoryPath },
            { QStringLiteral("hasVideo"), !job.videoPath.isEmpty() && !emptyVideo },
            { QStringLiteral("size"),
                emptyVideo ? qtTrId("media_tools.batch_pv_video_empty").arg(QFileInfo(job.videoPath).fileName())
                    : job.videoSize < 1 ? QString()
                                        : locale.formattedDataSize(job.videoSize, 2, QLocale::DataSizeIecFormat) },
            { QStringLiteral("status"), i < m_statuses.size() ? m_statuses.at(i).toString() : QString() },
        });
    }
    return rows;
}

void MediaToolsModel::balanceAudioVolume()
{
    if (MediaToolsEngine* tools = engine())
        tools->balanceAudioVolume();
}

void MediaToolsModel::convertTrackTo44100Hz()
{
    if (MediaToolsEngine* tools = engine())
        tools->convertTrackTo44100Hz();
}

void MediaToolsModel::compressBackgroundVideo()
{
    if (MediaToolsEngine* tools = engine())
        tools->compressBackgroundVideo();
}

void MediaToolsModel::alignBackgroundVideoToTrack()
{
    if (MediaToolsEngine* tools = engine())
        tools->alignBackgroundVideoToTrack();
}

// Without an engine the caller gets an empty map, so it must allow for missing keys.
QVariantMap MediaToolsModel::prependContext(bool isTrack)
{
    MediaToolsEngine* tools = engine();
    return tools ? tools->prependContext(isTrack) : QVariantMap();
}

QVariantMap MediaToolsModel::detectPrependTiming(bool isTrack)
{
    MediaToolsEngine* tools = engine();
    return tools ? tools->detectPrependTiming(isTrack) : QVariantMap();
}

void MediaToolsModel::restorePrependBackup(bool isTrack)
{
    if (MediaToolsEngine* tools = engine())
        tools->restorePrependBackup(isTrack);
}

void MediaToolsModel::applyPrepend(bool isTrack, double beats, double bpm)
{
    if (MediaToolsEngine* tools = engine())
        tools->applyPrepend(isTrack, beats, bpm);
}

void MediaToolsModel::chooseBatchDirectory()
{
    if (!m_uiRequests || m_running)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("media_tools.batch_pv_choose_folder");
    request.startPath = dialogStartDirectory(
        FileDialogKind::PvBatchRoot, m_batchDirectory.isEmpty() ? lastChartFolder() : m_batchDirectory);
    request.selectFolder = true;
    // The answer can arrive after the model is gone, so the callback holds a guarded pointer
    // instead of a bare this.
    QPointer<MediaToolsModel> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (self)
            self->setBatchDirectory(path);
    });
}

bool MediaToolsModel::typeBatchDirectory(const QString& text)
{
    QString typed = text.trimmed();
    // Only a lone ~ or a leading ~/ is expanded: ~/pv becomes the home path followed by /pv, while
    // ~name is left as typed.
    if (typed == u'~' || typed.startsWith(QStringLiteral("~/")))
        typed = QDir::homePath() + typed.mid(1);
    const QString folder = existingAbsoluteDirectory(typed);
    if (m_running || folder.isEmpty())
        return false;
    // Typing the current folder again still returns true; setBatchDirectory() then just has
    // nothing to change or announce.
    setBatchDirectory(folder);
    return true;
}

void MediaToolsModel::setBatchDirectory(const QString& path)
{
    if (path.isEmpty() || path == m_batchDirectory)
        return;
    m_batchDirectory = path;
    // Remembered at once, so the next model starts in this folder even if nothing is ever queued
    // from it.
    rememberDialogDirectory(FileDialogKind::PvBatchRoot, path);
    emit batchChanged();
}

void MediaToolsModel::addBatchFolder()
{
    if (m_running || m_batchDirectory.isEmpty())
        return;
    const int added = media::mergePvBatchJobs(&m_jobs, media::collectPvBatchJobs(m_batchDirectory));
    // Pads with blank statuses up to the job count. Rows from an earlier run keep their text,
    // which fits as long as the merge puts new jobs behind the old ones.
    while (m_statuses.size() < m_jobs.size())
        m_statuses.append(LocalizedText());
    m_batchSummary = m_jobs.isEmpty()
        ? emptyQueueText()
        : LocalizedText::translated("media_tools.batch_pv_added_1_total_2").arg(added).arg(int(m_jobs.size()));
    emit batchChanged();
}

void MediaToolsModel::removeBatchJob(int index)
{
    if (m_running || index < 0 || index >= m_jobs.size())
        return;
    // Job and status go together; removing just one would shift every later status onto the wrong
    // row.
    m_jobs.removeAt(index);
    if (index < m_statuses.size())
        m_statuses.removeAt(index);
    emit batchChanged();
}

void MediaToolsModel::clearBatchQueue()
{
    if (m_running)
        return;
    m_jobs.clear();
    m_statuses.clear();
    m_batchSummary = emptyQueueText();
    emit batchChanged();
}

void MediaToolsModel::startBatchCompression()
{
    if (!m_uiRequests || !m_progress || m_running || m_jobs.isEmpty())
        return;
    // The overlay is shared and may be busy with another job, in which case the batch does not
    // start and the queue stays as it is.
    if (m_progress->active()) {
        m_uiRequests->showToast(UiRequestService::Information, LocalizedText::translated("job_progress.busy"));
        return;
    }
    // One video at or above the limit is enough to start, and then the whole queue goes to the
    // worker, small videos included.
    const bool anyLarge = std::any_of(m_jobs.cbegin(), m_jobs.cend(), [](const media::PvBatchCompressionJob& job) {
        return !job.videoPath.isEmpty() && job.videoSize >= media::kVideoSizeLimitBytes;
    });
    if (!anyLarge) {
        m_uiRequests->showNotice(UiRequestService::Information, LocalizedText::translated("media_tools.batch_pv_title"),
            LocalizedText::translated("media_tools.batch_pv_already_small"));
        return;
    }

    // Cleared before the thread exists; a flag left over from a cancelled run would otherwise stop
    // the new one.
    m_stop.store(false);
    m_running = true;
    m_statuses = QList<LocalizedText>(m_jobs.size());
    emit batchRunningChanged();
    emit batchChanged();

    const LocalizedText title = LocalizedText::translated("media_tools.batch_pv_title");
    m_progressToken = m_progress->begin(title, title, true, JobProgressService::Generic, JobProgressService::Dialog);
    m_runTotal = int(m_jobs.size());

    auto* thread = new QThread(this);
    // Created without a parent, since Qt does not move an object with a parent to another thread.
    auto* worker = new media::PvBatchCompressionWorker(m_jobs, &m_stop);
    worker->moveToThread(thread);
    m_thread = thread;
    connect(thread, &QThread::started, worker, &media::PvBatchCompressionWorker::run);
    connect(worker, &media::PvBatchCompressionWorker::rowStatus, this, &MediaToolsModel::onRowStatus);
    connect(worker, &media::PvBatchCompressionWorker::progress, this, &MediaToolsModel::onProgress);
    connect(worker, &media::PvBatchCompressionWorker::summary, this, [this](const LocalizedText& message) {
        m_batchSummary = message;
        emit batchChanged();
    });
    connect(worker, &media::PvBatchCompressionWorker::finished, this, &MediaToolsModel::onFinished);
    // Connected after onFinished(), so the results are handled before the thread is told to quit.
    // The thread object itself lives on the GUI thread, which therefore has to process events for
    // this quit to arrive.
    connect(worker, &media::PvBatchCompressionWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        // A new run may start between the worker's end and this call, because onFinished() already
        // reopens the queue. The comparison keeps the old thread from clearing the pointer to the
        // new one.
        if (m_thread == thread)
            m_thread = nullptr;
    });
    thread->start(QThread::InheritPriority);
}

void MediaToolsModel::onRowStatus(int row, const LocalizedText& status)
{
    if (row < 0 || row >= m_statuses.size())
        return;
    m_statuses[row] = status;
    emit batchChanged();
}

void MediaToolsModel::onProgress(int completed)
{
    // Progress is dropped once the overlay belongs to another job or the run has ended, when the
    // token is 0.
    if (!m_progress || m_progressToken == 0 || m_progress->token() != m_progressToken)
        return;
    // Integer division rounds down: 3 of 8 jobs give 37 percent.
    const int percent = m_runTotal > 0 ? completed * 100 / m_runTotal : 0;
    m_progress->setProgress(
        percent, LocalizedText::translated("media_tools.batch_pv_queue_total_1").arg(m_runTotal));
}

// Closes the overlay only if it still shows this run, then reopens the queue. The final line
// replaces any summary the worker sent before; a fatal error outranks cancellation, which outranks
// the success and failure counts.
void MediaToolsModel::onFinished(int succeeded, int failed, bool canceled, const LocalizedText& fatalError)
{
    if (m_progress && m_progressToken != 0 && m_progress->token() == m_progressToken)
        m_progress->finish(m_progressToken);
    m_progressToken = 0;
    m_running = false;
    emit batchRunningChanged();
    if (!fatalError.toString().isEmpty())
        m_batchSummary = fatalError;
    else if (canceled)
        m_batchSummary = LocalizedText::translated("media_tools.batch_pv_canceled");
    else
        m_batchSummary = LocalizedText::translated("media_tools.batch_pv_complete_1_2").arg(succeeded).arg(failed);
    emit batchChanged();
}

} // namespace vorlane::ui
