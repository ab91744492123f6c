// Track conversion to 44100 Hz: confirmation, then one synchronous ffmpeg run
// on the GUI thread behind the progress overlay.
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/tools/TrackResample.h"
#include "app/services/requests/UiRequestService.h"
#include "common/OperationScope.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::runtime {

// Only the question is asked here; the conversion starts from the answer callback. Busy state,
// chart folder and track file are checked first, so a request that cannot run ends before any
// question appears.
void MediaJobsHost::onConvertTrackTo44100Hz()
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::onConvertTrackTo44100Hz");
    if (rejectIfBusy())
        return;
    UiRequestService* requests = session().uiRequestService();
    if (!requests)
        return;
    const LocalizedText title = LocalizedText::translated("media_tools.sample_rate");
    const QString folder = currentChartFolder();
    if (folder.isEmpty()) {
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("media_tools.open_or_save_a_chart"));
        return;
    }
    // Only this name is converted; another track file gets the same notice.
    const QString track = QDir(folder).filePath(QStringLiteral("track.mp3"));
    if (!QFileInfo(track).isFile()) {
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("media_tools.track_mp3_was_not_found"));
        return;
    }
    // This name serves the question only. The completion dialog takes its name from the path that
    // the conversion itself hands back.
    const QString backupName = QFileInfo(media::mediaBackupPathForRewrite(track)).fileName();
    // The answer may come after this host is gone, so lifetime() is tested before any member is
    // used. Title and track are captured by copy because the locals end with this call.
    requests->requestConfirmation(title,
        LocalizedText::translated("media_tools.convert_track_mp3_to_44100").arg(backupName),
        LocalizedText::translated("media_tools.sample_rate"), [this, alive = lifetime(), title, track](bool accepted) {
            if (accepted && !alive.expired())
                runConvertTrackTo44100Hz(title, track);
        });
}

void MediaJobsHost::runConvertTrackTo44100Hz(const LocalizedText& title, const QString& trackPath)
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::runConvertTrackTo44100Hz");
    // Asked again because another job may have started while the question was open.
    if (rejectIfBusy())
        return;
    UiRequestService* requests = session().uiRequestService();
    if (!requests)
        return;
    const QString ffmpeg = ffmpegOrNotice(title);
    if (ffmpeg.isEmpty())
        return;
    // Stays below the early returns: from here on, success, cancel and failure each end in
    // reloadAfterMediaChange.
    prepareMediaFileReplacement();
    LocalizedText error;
    bool cancelled = false;
    QString backup;
    const bool converted = media::resampleTrackTo44100Hz(
        ffmpeg, trackPath, session().jobProgressService(), &error, &cancelled, &backup);
    if (converted) {
        reloadAfterMediaChange(true);
        showMediaOperationCompleteDialog(title,
            LocalizedText::translated("media_tools.converted_track_mp3_to_44100_2").arg(QFileInfo(backup).fileName()),
            trackPath);
        return;
    }
    // A stop by the user also arrives as a false result, so the flag is read first and gives plain
    // information instead of an error.
    if (cancelled)
        requests->showNotice(UiRequestService::Information, title,
            LocalizedText::translated("media_tools.sample_rate_conversion_canceled"));
    else
        requests->showNotice(UiRequestService::Error, title, error);
    // Cancel and failure reload too, since the media was already prepared for replacement.
    reloadAfterMediaChange(true);
}

} // namespace vorlane::runtime
