// Background video compression below 20 MB: confirmation, then the worker on
// the global thread pool under the compression job record.
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/requests/UiRequestService.h"
#include "common/OperationScope.h"

#include <QFileInfo>
#include <QLocale>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vorlane::runtime {

// Only checks and asks; the job itself starts in runCompressBackgroundVideo once the user accepts.
// No progress run is open while the question is shown, so other jobs can start in the meantime.
void MediaJobsHost::onCompressBackgroundVideo()
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::onCompressBackgroundVideo");
    if (rejectIfBusy() || threadPoolJobBlocked())
        return;
    UiRequestService* requests = session().uiRequestService();
    const LocalizedText title = LocalizedText::translated("media_tools.compress_video");
    if (currentChartFolder().isEmpty()) {
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("media_tools.open_or_save_a_chart"));
        return;
    }
    const QString video
        = media::resolveChartVideoPath(session().runtimeContext().chartFilePath, workspace().document().video);
    const QFileInfo info(video);
    if (video.isEmpty() || !info.exists()) {
        requests->showNotice(UiRequestService::Warning, title, missingBackgroundVideoText());
        return;
    }
    const qint64 size = info.size();
    // Tested before the limit, since an empty file would otherwise be reported as already small
    // enough.
    if (size < 1) {
        requests->showNotice(UiRequestService::Warning, title,
            LocalizedText::translated("media_tools.video_is_empty_1").arg(info.fileName()));
        return;
    }
    // The comparison is strict: a file one byte below the limit is left alone, and one of exactly
    // the limit goes on to the question. The size is shown in IEC units, so 5242880 bytes read as
    // 5.00 MiB in an English locale.
    if (size < media::kVideoSizeLimitBytes) {
        requests->showNotice(UiRequestService::Information, title,
            LocalizedText::translated("media_tools.the_current_video_is_already_2")
                .arg(QLocale().formattedDataSize(size, 2, QLocale::DataSizeIecFormat)));
        return;
    }
    // Worked out here only to name the backup in the question; the completion notice takes the
    // name from the worker's result.
    const QString backupName = QFileInfo(media::mediaBackupPathForRewrite(video)).fileName();
    // Fixes the chart the question is about. If it is edited or replaced before the answer,
    // accepting does nothing.
    const ChartSnapshot snapshot = captureSnapshot();
    requests->requestConfirmation(title,
        LocalizedText::translated("media_tools.compress_1_under_20_mib").arg(info.fileName(), backupName),
        LocalizedText::translated("media_tools.compress_video"),
        [this, alive = lifetime(), title, video, snapshot](bool accepted) {
            // The order matters: the answer may arrive after the host is gone, so the lifetime is
            // checked before the snapshot follows its workspace pointer and before the host is
            // used.
            if (accepted && !alive.expired() && snapshot.isCurrent())
                runCompressBackgroundVideo(title, video);
        });
}

void MediaJobsHost::runCompressBackgroundVideo(const LocalizedText& title, const QString& videoPath)
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::runCompressBackgroundVideo");
    // Repeated from onCompressBackgroundVideo because another job or the shutdown may have begun
    // while the question was open.
    if (rejectIfBusy() || threadPoolJobBlocked())
        return;
    // Looked up before beginJobRecord, so a missing ffmpeg ends in its notice with no progress run
    // left open.
    const QString ffmpeg = ffmpegOrNotice(title);
    if (ffmpeg.isEmpty())
        return;
    const LocalizedText label = LocalizedText::translated("media_tools.compressing_video");
    // A fresh snapshot, separate from the one that guarded the question; reports and completion
    // are measured against this one. The call also drops the record's old connections, so
    // finishedConnection has to be set after it.
    const ChartSnapshot snapshot = beginJobRecord(m_compressionJob, title, label);
    CompressionJob& job = *m_compressionJob;
    const quint64 generation = job.generation;
    const quint64 token = job.progressToken;
    // Must be in place before setFuture, so that a very short run still reaches finishCompression.
    job.finishedConnection = QObject::connect(&job.watcher, &QFutureWatcherBase::finished, &job.context,
        [this, generation, token, title, videoPath, snapshot] {
            finishCompression(generation, token, title, videoPath, snapshot);
        });
    JobProgressService* progress = job.progress;
    // Shows activity without a figure until the worker sends its first percentage.
    progress->setIndeterminate(label);
    // Frees the video file for the worker, which is queued only at the end of this method.
    prepareMediaFileReplacement();
    if (!snapshot.isCurrent()) {
        // The worker is started even so: finishCompression is the place that reloads the media and
        // finishes the progress run, and it runs only when the future ends.
        job.cancelFlag->store(true);
        progress->requestCancel();
    }
    const auto callback = jobProgressCallback<media::VideoCompressionResult, media::VideoCompressionStage>(
        job, snapshot, [this](const JobReport& report) { showCompressionProgress(report); });
    const media::VideoCompressionRequest request { ffmpeg, videoPath };
    // The lambda holds the request, flag and callback by value, so the worker does not depend on
    // this method's locals.
    job.watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
        [request, flag = job.cancelFlag, callback] { return media::compressVideoToTargetSize(request, flag, callback); }));
}

void MediaJobsHost::showCompressionProgress(const JobReport& report)
{
    // Drops reports still queued from an earlier or cancelled run, which would otherwise move the
    // bar of the current one.
    if (!m_compressionJob || !acceptJobReport(*m_compressionJob, report))
        return;
    JobProgressService* progress = m_compressionJob->progress;
    const LocalizedText label = LocalizedText::translated("media_tools.compressing_video");
    // Negative values switch to the indeterminate bar. Others are capped, so 100 shows as 99 until
    // closeJobRun confirms success.
    if (report.percent < 0)
        progress->setIndeterminate(label);
    else
        progress->setProgress(std::min(report.percent, 99), label);
}

void MediaJobsHost::finishCompression(quint64 generation, quint64 token, const LocalizedText& title,
    const QString& videoPath, const ChartSnapshot& snapshot)
{
    CompressionJob* job = m_compressionJob.get();
    // The generation given at the start must still be the record's; after shutdown has begun,
    // stopAllJobs does the closing.
    if (m_shuttingDown || !job || generation != job->generation)
        return;
    const media::VideoCompressionResult result = job->watcher.future().result();
    job->disconnectAll();
    // Logged for a failure at any stage, and before closeJobRun may let the preview open the video
    // again, so that the log reflects the locks at the time of the failure.
    if (result.status == media::VideoCompressionStatus::Failed
        || result.status == media::VideoCompressionStatus::CompressedButReplaceFailed)
        media::logFileLockDiagnosis(QStringLiteral("video_compression_failed"), videoPath, true);
    // CompressedButReplaceFailed does not count as success here, so the bar finishes without
    // reaching 100.
    const bool ours = closeJobRun(*job, token, snapshot, result.status == media::VideoCompressionStatus::Compressed,
        LocalizedText::translated("media_tools.compressing_video"));

    UiRequestService* requests = session().uiRequestService();
    // Without its own progress run or with a changed chart the outcome stays silent; the run has
    // already been closed above.
    if (!ours || !snapshot.isCurrent() || !requests)
        return;
    switch (result.status) {
    case media::VideoCompressionStatus::Compressed:
        showMediaOperationCompleteDialog(title,
            LocalizedText::translated("media_tools.compressed_1_under_20_mib_2")
                .arg(QFileInfo(videoPath).fileName(), QFileInfo(result.backupPath).fileName()),
            videoPath);
        break;
    case media::VideoCompressionStatus::Cancelled:
        requests->showNotice(
            UiRequestService::Information, title, LocalizedText::translated("media_tools.video_compression_canceled"));
        break;
    case media::VideoCompressionStatus::Failed:
        requests->showNotice(UiRequestService::Error, title, result.message);
        break;
    // Shown as information rather than as an error, with the worker's own message telling the user
    // what happened.
    case media::VideoCompressionStatus::CompressedButReplaceFailed:
        requests->showNotice(UiRequestService::Information, title, result.message);
        break;
    }
}

} // namespace vorlane::runtime
