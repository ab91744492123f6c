// Track volume balance: confirmation, then the worker on the global thread
// pool behind an indeterminate, cancellable overlay.
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/services/requests/UiRequestService.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vorlane::runtime {

// Checks the track and ffmpeg, then asks. What the worker needs is captured by value, so the
// answer callback depends on no local of this call.
void MediaJobsHost::balanceAudioVolume()
{
    if (m_shuttingDown || rejectIfBusy())
        return;
    UiRequestService* requests = session().uiRequestService();
    if (!requests)
        return;
    const LocalizedText title = LocalizedText::translated("media_tools.volume_balance");
    // Snapshot of the chart at the time of the request, compared with the current one when the
    // answer comes.
    const ChartWorkspaceState requested = workspace().state();
    // Borrows the track lookup and the input checks of the blank-time tools. The title is replaced
    // before the check so that a refusal appears under the volume balance heading.
    MediaBlankFiles track = mediaBlankFiles(MediaBlankTarget::Track);
    track.title = title;
    if (refuseUnusableBlankInput(track))
        return;
    const QString ffmpeg = ffmpegOrNotice(title);
    if (ffmpeg.isEmpty())
        return;
    requests->requestConfirmation(title,
        LocalizedText::translated("media_tools.volume_balance_confirm").arg(track.inputName),
        LocalizedText::translated("action.ok"),
        [this, alive = lifetime(), requested, ffmpeg, trackPath = track.inputPath,
            backupPath = media::mediaBackupPath(track.inputPath)](bool accepted) {
            // Everything that can change while the question is open is tested again. The expired()
            // test must stay ahead of the members, which are gone once the host is.
            if (!accepted || alive.expired() || m_shuttingDown || rejectIfBusy())
                return;
            // Another chart opened meanwhile: the answer is dropped.
            const ChartWorkspaceState now = workspace().state();
            // The path alone would not notice the same file being opened again, so the generation
            // has to match as well.
            if (now.generation == requested.generation && now.filePath == requested.filePath)
                runAudioVolumeBalance(ffmpeg, trackPath, backupPath);
        });
}

void MediaJobsHost::runAudioVolumeBalance(const QString& ffmpegPath, const QString& trackPath, const QString& backupPath)
{
    JobProgressService* progress = session().jobProgressService();
    // One balance at a time: the pointer stays set from here until finishAudioVolumeBalance clears
    // it.
    if (!progress || m_volumeBalanceJob)
        return;
    const ChartWorkspaceState started = workspace().state();
    const LocalizedText title = LocalizedText::translated("media_tools.volume_balance");
    const LocalizedText label = LocalizedText::translated("media_tools.processing_audio");

    auto* job = new VolumeBalanceJob(&session());
    m_volumeBalanceJob = job;
    job->progress = progress;
    // The token identifies this run's overlay. Later code compares it to tell its own overlay from
    // one that another job has begun since.
    job->progressToken = progress->begin(title, label, true, JobProgressService::Generic, JobProgressService::Dialog);
    progress->setIndeterminate(label);
    // The worker stops when the user cancels and when the overlay ends or changes hands.
    QObject::connect(progress, &JobProgressService::changed, &job->watcher, [job] {
        // The flag is only ever raised here, so a cancel cannot be taken back. The job's watcher
        // is the context object, which ends this connection together with the job.
        const JobProgressService* service = job->progress;
        if (!service || !service->active() || service->token() != job->progressToken || service->cancelRequested())
            job->cancelRequested.store(true);
    });
    // Connected before setFuture below, so that even a run that ends at once is noticed.
    QObject::connect(&job->watcher, &QFutureWatcherBase::finished, &session(),
        [this, job, started] { finishAudioVolumeBalance(job, started); });
    prepareMediaFileReplacement();
    // The worker gets copies of the paths but a plain pointer to the cancel flag inside the job.
    // The job must therefore outlive the run; it is released only after the finished signal.
    job->watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
        [ffmpegPath, trackPath, backupPath, flag = &job->cancelRequested] {
            return media::balanceAudioVolumeFile(ffmpegPath, trackPath, backupPath, *flag);
        }));
}

void MediaJobsHost::finishAudioVolumeBalance(VolumeBalanceJob* job, const ChartWorkspaceState& started)
{
    // Does not block, because the future has already finished. The copy stays valid after the job
    // is released.
    const media::AudioVolumeBalanceResult result = job->watcher.future().result();
    JobProgressService* progress = job->progress;
    // Read before finish() below and kept, since the message at the end depends on whether the
    // overlay was still ours.
    const bool ownsOverlay = progress && progress->active() && progress->token() == job->progressToken;
    const ChartWorkspaceState now = workspace().state();
    // If another chart was opened during the run, there is nothing of this track to reload.
    if (now.generation == started.generation && now.filePath == started.filePath)
        reloadAfterMediaChange(true);
    if (ownsOverlay)
        progress->finish(job->progressToken);
    if (m_volumeBalanceJob == job)
        m_volumeBalanceJob = nullptr;
    // This runs inside a signal of the job's own watcher, so deleting the job directly would
    // destroy the sender in the middle of its call.
    job->deleteLater();

    UiRequestService* requests = session().uiRequestService();
    // The result goes unreported on shutdown or when the overlay ended or passed to another job.
    if (m_shuttingDown || !ownsOverlay || !requests)
        return;
    switch (result.status) {
    case media::AudioVolumeBalanceResult::Saved:
        requests->showToast(UiRequestService::Information, LocalizedText::translated("media_tools.volume_balance_saved"));
        break;
    case media::AudioVolumeBalanceResult::Unchanged:
        requests->showToast(
            UiRequestService::Information, LocalizedText::translated("media_tools.volume_balance_unchanged"));
        break;
    case media::AudioVolumeBalanceResult::Canceled:
        requests->showToast(UiRequestService::Information, LocalizedText::translated("media_tools.canceled"));
        break;
    case media::AudioVolumeBalanceResult::Failed:
        requests->showNotice(UiRequestService::Error, LocalizedText::translated("media_tools.volume_balance"),
            result.message, LocalizedText(result.detail));
        break;
    }
}

} // namespace vorlane::runtime
