// Aligning the background video to the track by its sound: the worker on the
// global thread pool under the alignment job record.
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/requests/UiRequestService.h"
#include "common/OperationScope.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vorlane::runtime {
namespace {

LocalizedText processingText(const QString& videoPath)
{
    return LocalizedText::translated("media_tools.processing_1").arg(QFileInfo(videoPath).fileName());
}

// Encode and Finalize name the video file being written; every other stage, Match included, keeps
// the general analysing text that the run also starts with.
LocalizedText alignmentLabel(media::VideoAudioAlignmentStage stage, const QString& videoPath)
{
    const bool encoding
        = stage == media::VideoAudioAlignmentStage::Encode || stage == media::VideoAudioAlignmentStage::Finalize;
    return encoding ? processingText(videoPath) : LocalizedText::translated("media_tools.analyzing_audio_alignment");
}

} // namespace

// Every refusal returns before beginJobRecord, so a refused start leaves no progress run to close.
// Once the worker is queued, its reports come back through showAlignmentProgress and its result
// through finishAlignment, both on the GUI thread.
void MediaJobsHost::onAlignBackgroundVideoToTrack()
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::onAlignBackgroundVideoToTrack");
    if (rejectIfBusy() || threadPoolJobBlocked())
        return;
    UiRequestService* requests = session().uiRequestService();
    const LocalizedText title = LocalizedText::translated("media_tools.align_pv_to_audio");
    if (currentChartFolder().isEmpty()) {
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("media_tools.open_or_save_a_chart"));
        return;
    }
    const QString track = currentChartTrackFile();
    // isFile also turns away a folder that carries the track's name.
    if (track.isEmpty() || !QFileInfo(track).isFile()) {
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("media_tools.track_mp3_was_not_found"));
        return;
    }
    const QString video
        = media::resolveChartVideoPath(session().runtimeContext().chartFilePath, workspace().document().video);
    if (video.isEmpty()) {
        requests->showNotice(UiRequestService::Warning, title, missingBackgroundVideoText());
        return;
    }
    const QString ffmpeg = ffmpegOrNotice(title);
    if (ffmpeg.isEmpty())
        return;

    const LocalizedText label = LocalizedText::translated("media_tools.analyzing_audio_alignment");
    // This must come before finishedConnection is set, because beginJobRecord disconnects all
    // connections held in the record. It also raises the generation and opens the progress run
    // that the copies below identify.
    const ChartSnapshot snapshot = beginJobRecord(m_alignmentJob, title, label);
    AlignmentJob& job = *m_alignmentJob;
    // The completion handler gets these by value, while the record moves on with each run. If this
    // run is generation 3 and a later one makes the record 4, a late completion carrying 3 is
    // recognised and dropped.
    const quint64 generation = job.generation;
    const quint64 token = job.progressToken;
    // Connected before setFuture, so that even a worker that ends at once cannot finish unnoticed.
    job.finishedConnection = QObject::connect(&job.watcher, &QFutureWatcherBase::finished, &job.context,
        [this, generation, token, title, video, snapshot] { finishAlignment(generation, token, title, video, snapshot); });
    // The preview has to let go of the video before the worker is queued, or the worker could find
    // the file still held open when it replaces it. closeJobRun brings the media back.
    prepareMediaFileReplacement();
    // A chart already changed: the job starts all the same and stops at its first check.
    if (!snapshot.isCurrent()) {
        // Returning here instead would leave the progress run open and the media released, since
        // both are settled only in finishAlignment, which needs the future to finish.
        job.cancelFlag->store(true);
        job.progress->requestCancel();
    }
    // Built after beginJobRecord because it copies the run's generation, token and cancel flag.
    // The worker calls it on its own thread; the handler runs later as a queued call.
    const auto callback = jobProgressCallback<media::VideoAudioAlignmentResult, media::VideoAudioAlignmentStage>(
        job, snapshot, [this, video](const JobReport& report) { showAlignmentProgress(report, video); });
    const media::AlignmentRequest request { ffmpeg, video, track };
    // The worker owns copies of the request and of the shared flag, so it reads nothing from the
    // record while it runs. A later run gets a new flag, and cancelling one run cannot touch
    // another.
    job.watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
        [request, flag = job.cancelFlag, callback] { return media::alignVideoToTrack(request, flag, callback); }));
}

void MediaJobsHost::showAlignmentProgress(const JobReport& report, const QString& videoPath)
{
    if (!m_alignmentJob || !acceptJobReport(*m_alignmentJob, report))
        return;
    // Not null here: acceptJobReport returns true only while the record's service exists, is
    // active and still shows this run.
    JobProgressService* progress = m_alignmentJob->progress;
    const auto stage = static_cast<media::VideoAudioAlignmentStage>(report.stage);
    const LocalizedText label = alignmentLabel(stage, videoPath);
    // A negative percent means the stage cannot be measured. Match percentages pass unchanged,
    // while the other stages stop at 99: a 100 from Encode shows as 99, because Finalize may still
    // follow. The final 100 is left to closeJobRun.
    if (report.percent < 0)
        progress->setIndeterminate(label);
    else
        progress->setProgress(
            stage == media::VideoAudioAlignmentStage::Match ? report.percent : std::min(report.percent, 99), label);
}

void MediaJobsHost::finishAlignment(
    quint64 generation, quint64 token, const LocalizedText& title, const QString& videoPath, const ChartSnapshot& snapshot)
{
    AlignmentJob* job = m_alignmentJob.get();
    // During shutdown stopAllJobs closes the run itself, and a completion of an older generation
    // must not end the current run.
    if (m_shuttingDown || !job || generation != job->generation)
        return;
    // The watcher has reported the end, so result() does not block the GUI thread.
    const media::VideoAudioAlignmentResult result = job->watcher.future().result();
    // Cuts the cancel and chart watchers first, so that closing the run below no longer triggers
    // them.
    job->disconnectAll();
    // Only a failure in Finalize is examined for file locks. This happens before closeJobRun,
    // which can make the preview load the media again and so change who holds the files.
    if (result.status == media::VideoAudioAlignmentStatus::Failed
        && result.stage == media::VideoAudioAlignmentStage::Finalize) {
        media::logFileLockDiagnosis(QStringLiteral("audio_alignment_finalize_failed"), videoPath, true);
        media::logFileLockDiagnosis(QStringLiteral("audio_alignment_backup_failed"), result.backupPath, true);
    }
    // Only Aligned takes the bar to 100; the other outcomes just finish the run. The media reload
    // does not depend on the outcome, as the preview was released in any case.
    const bool ours = closeJobRun(*job, token, snapshot, result.status == media::VideoAudioAlignmentStatus::Aligned,
        processingText(videoPath));

    UiRequestService* requests = session().uiRequestService();
    // Stricter than the reload test in closeJobRun: an edit changes the revision, so the same open
    // document still gets its media back but no notice about the outcome.
    if (!ours || !snapshot.isCurrent() || !requests)
        return;
    switch (result.status) {
    case media::VideoAudioAlignmentStatus::Aligned:
        // The offset is shown in seconds with three decimals, so -0.25 appears as -0.250.
        showMediaOperationCompleteDialog(title,
            LocalizedText::translated("media_tools.video_aligned_to_track_1_2")
                .args(QFileInfo(videoPath).fileName(), QString::number(result.offsetSeconds, 'f', 3),
                    QFileInfo(result.backupPath).fileName()),
            videoPath);
        break;
    case media::VideoAudioAlignmentStatus::AlreadyAligned:
        requests->showNotice(UiRequestService::Information, title,
            LocalizedText::translated("media_tools.video_alignment_already_aligned").arg(result.offsetSeconds, 0, 'f', 3));
        break;
    case media::VideoAudioAlignmentStatus::Cancelled:
        requests->showNotice(
            UiRequestService::Information, title, LocalizedText::translated("media_tools.video_alignment_cancelled"));
        break;
    case media::VideoAudioAlignmentStatus::Failed: {
        // A failure while the new video is encoded or put in place is an error; one in an earlier
        // stage is only a warning.
        const bool late = result.stage == media::VideoAudioAlignmentStage::Encode
            || result.stage == media::VideoAudioAlignmentStage::Finalize;
        requests->showNotice(late ? UiRequestService::Error : UiRequestService::Warning, title, result.message);
        break;
    }
    }
}

} // namespace vorlane::runtime
