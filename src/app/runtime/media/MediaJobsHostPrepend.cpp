// Blank time in front of the track (silence) or the background video (black
// frames), the timing suggestion and the restore of the backup. Every
// operation runs synchronously on the GUI thread.
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/media/ChartBpmMarker.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/tools/MediaBlank.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "app/ui/tempo/TempoDetection.h"
#include "common/OperationScope.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vorlane::runtime {
namespace {

// The first "wholebpm" field (any case) decides: its value when it reads as a
// finite number above 0, else 0.
double wholeBpmField(const simai::PropertyList& fields)
{
    for (const auto& [key, value] : fields) {
        if (key.compare(QLatin1String("wholebpm"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const double bpm = value.trimmed().toDouble(&ok);
        return ok && std::isfinite(bpm) && bpm > 0.0 ? bpm : 0.0;
    }
    return 0.0;
}

// The first tempo mark of the document's notes: the shown difficulty's, else
// the one last opened (the export and metadata pages show none), else the
// first difficulty that has one. The editor's text plays no part, so every
// page suggests the same tempo.
double documentChartBpm(const simai::SimaiDocument& document, int shown, int lastOpened)
{
    for (const int id : { shown, lastOpened }) {
        if (const simai::SimaiDifficulty* difficulty = id > 0 ? document.difficulty(id) : nullptr) {
            if (const double bpm = media::firstChartBpm(difficulty->chart); bpm > 0.0)
                return bpm;
        }
    }
    for (const int id : document.difficultyIndexes()) {
        if (const double bpm = media::firstChartBpm(document.difficulty(id)->chart); bpm > 0.0)
            return bpm;
    }
    return 0.0;
}

} // namespace

MediaJobsHost::MediaBlankFiles MediaJobsHost::mediaBlankFiles(MediaBlankTarget target) const
{
    MediaBlankFiles files;
    files.isTrack = target == MediaBlankTarget::Track;
    files.title = LocalizedText::translated(
        files.isTrack ? "media_tools.prepend_track_silence" : "media_tools.prepend_pv_black_screen");
    const QString folder = currentChartFolder();
    if (folder.isEmpty())
        return files;
    files.inputPath = files.isTrack
        ? findChartTrackFile(folder)
        : media::resolveChartBackgroundPath(session().runtimeContext().chartFilePath, workspace().document().video);
    if (files.inputPath.isEmpty())
        return files;
    const QFileInfo input(files.inputPath);
    files.inputName = input.fileName();
    // What a restore brings back: the newest backup, else the name the first one gets.
    files.backupPath = media::latestMediaBackupPath(files.inputPath);
    if (files.backupPath.isEmpty())
        files.backupPath = media::mediaBackupPath(files.inputPath);
    files.backupName = QFileInfo(files.backupPath).fileName();
    return files;
}

LocalizedText MediaJobsHost::blankInputProblem(const MediaBlankFiles& files) const
{
    const QString folder = currentChartFolder();
    if (folder.isEmpty())
        return LocalizedText::translated("media_tools.open_or_save_a_chart");
    if (files.isTrack) {
        // A link to a device, a FIFO or a folder under a track name is named with its reason, as the export does.
        if (const ChartTrackProblem problem = findChartTrackProblem(folder, files.inputPath))
            return chartTrackProblemText(problem);
        if (files.inputPath.isEmpty())
            return LocalizedText::translated("media_tools.volume_balance_missing_track");
    } else if (files.inputPath.isEmpty() || !QFileInfo(files.inputPath).isFile()
        || !media::hasMp4Suffix(files.inputPath) || canonicalFileInsideFolder(folder, files.inputPath).isEmpty()) {
        // A still image is never lengthened, nor a video that a shared chart names elsewhere.
        return LocalizedText::translated("media_tools.1_was_not_found_next")
            .arg(LocalizedText::translated("media_tools.background_mp4_video"));
    }
    // Nothing to lengthen or measure: ffmpeg would only fail, after the backup was written.
    if (QFileInfo(files.inputPath).size() == 0)
        return LocalizedText::translated("media_tools.1_is_empty").arg(files.inputName);
    return {};
}

bool MediaJobsHost::refuseUnusableBlankInput(const MediaBlankFiles& files)
{
    const LocalizedText problem = blankInputProblem(files);
    if (problem.isEmpty())
        return false;
    if (UiRequestService* requests = session().uiRequestService())
        requests->showNotice(UiRequestService::Warning, files.title, problem);
    return true;
}

QVariantMap MediaJobsHost::prependMediaBlankContext(MediaBlankTarget target)
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::prependMediaBlankContext");
    QVariantMap context { { QStringLiteral("available"), false } };
    if (!session().uiRequestService())
        return context;
    const MediaBlankFiles files = mediaBlankFiles(target);
    context.insert(QStringLiteral("title"), files.title.toString());
    context.insert(QStringLiteral("isTrack"), files.isTrack);
    if (refuseUnusableBlankInput(files))
        return context;
    const simai::SimaiDocument& document = workspace().document();
    const int clockCount = media::clockCountFromExtraFields(document.extraProperties);
    const double wholeBpm = wholeBpmField(document.extraProperties);
    const RuntimeContext& runtime = session().runtimeContext();
    const double chartBpm = documentChartBpm(document, runtime.currentDifficulty, runtime.lastOpenedDifficulty);
    context.insert(QStringLiteral("available"), true);
    context.insert(QStringLiteral("inputName"), files.inputName);
    context.insert(QStringLiteral("backupName"), files.backupName);
    context.insert(QStringLiteral("hasBackup"), QFileInfo(files.backupPath).isFile());
    context.insert(
        QStringLiteral("newBackupName"), QFileInfo(media::mediaBackupPathForRewrite(files.inputPath)).fileName());
    context.insert(QStringLiteral("beats"), clockCount >= 1 ? clockCount : 4);
    context.insert(QStringLiteral("bpm"), wholeBpm > 0.0 ? wholeBpm : chartBpm > 0.0 ? chartBpm : 120.0);
    return context;
}

QVariantMap MediaJobsHost::detectMediaBlankTiming(MediaBlankTarget)
{
    // Runs on the GUI thread: the whole track is decoded at 24000 Hz here
    // (about two seconds for a five-minute track).
    QVariantMap timing;
    const QString folder = currentChartFolder();
    const QString track = folder.isEmpty() ? QString() : findChartTrackFile(folder);
    const tempo::DecodedSamples decoded = tempo::decodeMonoSamples(track, 24000);
    if (decoded.isEmpty())
        return timing;
    const tempo::TempoAnalysisParams params { 0.6, 0.4, 0.88, 0.75, 0.25, 0.14, 0.14, 0.5, 0.9 };
    const tempo::OnsetEnvelope envelope = tempo::computeOnsetEnvelope(decoded.samples, decoded.sampleRate, params);
    const tempo::TempoEstimate estimate = tempo::estimateTempo(envelope, QStringLiteral("auto"));
    if (!(estimate.bpm > 0.0))
        return timing;
    timing.insert(QStringLiteral("bpm"), estimate.bpm);
    if (!estimate.meter.isEmpty())
        timing.insert(QStringLiteral("beats"), media::beatsOfMeter(estimate.meter));
    return timing;
}

void MediaJobsHost::applyMediaBlank(MediaBlankTarget target, double beats, double bpm)
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::applyMediaBlank");
    if (rejectIfBusy())
        return;
    UiRequestService* requests = session().uiRequestService();
    // Not above 0 or not finite: nothing happens (an endless blank would fill the disk).
    const double seconds = beats * 60.0 / bpm;
    if (!requests || !(beats > 0.0) || !(bpm > 0.0) || !std::isfinite(beats) || !std::isfinite(bpm)
        || !std::isfinite(seconds))
        return;
    const MediaBlankFiles files = mediaBlankFiles(target);
    if (refuseUnusableBlankInput(files))
        return;
    const QString ffmpeg = ffmpegOrNotice(files.title);
    if (ffmpeg.isEmpty())
        return;
    prepareMediaFileReplacement();
    LocalizedText error;
    bool cancelled = false;
    QString backup;
    JobProgressService* progress = session().jobProgressService();
    const bool done = files.isTrack
        ? media::prependSilenceToTrack(ffmpeg, files.inputPath, progress, &error, &cancelled, seconds, &backup)
        : media::prependBlackScreenToVideo(ffmpeg, files.inputPath, progress, &error, &cancelled, seconds, &backup);
    if (done) {
        reloadAfterMediaChange(files.isTrack);
        const LocalizedText blank
            = LocalizedText::translated(files.isTrack ? "media_tools.silence" : "media_tools.black_screen");
        showMediaOperationCompleteDialog(files.title,
            LocalizedText::translated("media_tools.prepended_2_s_of_3")
                .args(files.inputName, QString::number(seconds, 'f', 3), blank, QFileInfo(backup).fileName()),
            files.inputPath);
        return;
    }
    if (cancelled)
        requests->showNotice(UiRequestService::Information, files.title,
            LocalizedText::translated(
                files.isTrack ? "media_tools.track_mp3_processing_canceled" : "media_tools.video_processing_canceled"));
    else
        requests->showNotice(UiRequestService::Error, files.title, error);
    reloadAfterMediaChange(files.isTrack);
}

void MediaJobsHost::restoreMediaBlankBackup(MediaBlankTarget target)
{
    logging::OperationScope scope("vorlane::runtime::MediaJobsHost::restoreMediaBlankBackup");
    if (rejectIfBusy())
        return;
    UiRequestService* requests = session().uiRequestService();
    if (!requests)
        return;
    const MediaBlankFiles files = mediaBlankFiles(target);
    if (refuseUnusableBlankInput(files))
        return;
    prepareMediaFileReplacement();
    LocalizedText error;
    if (media::restoreMediaBackupFile(files.backupPath, files.inputPath, &error))
        requests->showNotice(
            UiRequestService::Information, files.title, LocalizedText::translated("media_tools.backup_restored"));
    else
        requests->showNotice(UiRequestService::Error, files.title, error);
    reloadAfterMediaChange(files.isTrack);
}

} // namespace vorlane::runtime
