/*
 * Exports a set of charts to video in one synchronous run. The start call copies the task, adds
 * the preview settings and forces the full range; the run then turns folders and difficulty ids
 * into a job list, builds a snapshot for each job and passes it to the export worker. A problem
 * with one folder or job becomes a line in the result's failures and the run goes on, while a
 * cancel ends it. Progress over the whole batch goes out through the callbacks.
 */
#include "app/runtime/export/BatchExport.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/document/binding/TrackDurationProbe.h"
#include "app/runtime/export/ChartTextFiles.h"
#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/export/ExportSnapshotFill.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "common/OperationScope.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {
namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString failureLine(const QString& subject, const QString& reason)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside a folder name is not
    // taken for a placeholder.
    return u"%1 - %2"_s.arg(subject, reason);
}

QString absoluteCleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Why a chart folder has no track to export: a track name taken by something
// that is no readable file, or no track at all.
QString missingTrackText(const QString& folder)
{
    if (const ChartTrackProblem problem = findChartTrackProblem(folder, QString()))
        return chartTrackProblemText(problem).toString();
    return qtTrId("dialog.batch_export.error.missing_track_file");
}

int roundedPercent(double value)
{
    // Rounds first and clamps after: 37.5 becomes 38, and a value beyond either end stops at 0 or
    // 100.
    return std::clamp(static_cast<int>(std::lround(value)), 0, 100);
}

} // namespace

// Works on a copy, so the caller's task keeps its own start time and range.
bool VideoExportHost::startBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
    const QList<int>& difficultyIds, const QString& outputFolder, BatchResult* result, const BatchCallbacks& callbacks,
    QString* error)
{
    if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
        coordinator->resetTransientPreviewState();
    video_export::VideoExportTask batchTask = task;
    applyPreviewSettings(batchTask);
    batchTask.startSeconds = 0.0;
    batchTask.fullRangeExport = true;
    return runBatchExport(batchTask, chartFolders, difficultyIds, outputFolder, result, callbacks, error);
}

// False means the batch was refused before any export started. True means the job loop was passed,
// even with no jobs, with failures or after a cancel, so the caller has to read result for the
// outcome.
bool VideoExportHost::runBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
    const QList<int>& difficultyIds, const QString& outputFolder, BatchResult* result, const BatchCallbacks& callbacks,
    QString* error)
{
    if (!result)
        return false;
    *result = {};
    setError(error, QString());
    // A stop left over from an earlier run would otherwise end this batch before its first job.
    m_stopSynchronousRuns = false;

    if (chartFolders.isEmpty()) {
        setError(error, qtTrId("dialog.batch_export.error.no_chart_dirs"));
        return false;
    }
    if (difficultyIds.isEmpty()) {
        setError(error, qtTrId("dialog.batch_export.error.no_difficulties"));
        return false;
    }
    if (outputFolder.trimmed().isEmpty()) {
        setError(error, qtTrId("dialog.batch_export.error.no_output_dir"));
        return false;
    }
    // mkpath() also succeeds when the folder already exists. The write check comes after it, so
    // that a folder made just now is tested too.
    if (!QDir().mkpath(outputFolder)) {
        setError(error, qtTrId("dialog.batch_export.error.output_dir_create_failed") + u'\n'
                + QDir::toNativeSeparators(outputFolder));
        return false;
    }
    if (const video_export::ExportFolderProblem problem = video_export::findUnwritableExportFolder(outputFolder)) {
        setError(error, exportFolderProblemText(problem));
        return false;
    }
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::runBatchExport");
    scope.addNote(u"folders=%1 difficulties=%2"_s.arg(chartFolders.size()).arg(difficultyIds.size()));

    // Every folder is checked before the first export starts.
    QList<BatchExportJob> jobs;
    // An upper bound: 3 folders and 2 difficulties reserve 6 places, and fewer are filled when a
    // folder lacks one of the difficulties.
    jobs.reserve(chartFolders.size() * difficultyIds.size());
    for (const QString& entry : chartFolders) {
        const QString folder = absoluteCleanPath(entry);
        const QString shownEntry = QDir::toNativeSeparators(entry);
        const QString track = findChartTrackFile(folder);
        const QString chartFile = findChartFileInFolder(folder);
        // A folder gets one failure line; when both files are missing, the track is the one named.
        if (track.isEmpty() || chartFile.isEmpty()) {
            result->failures.append(failureLine(shownEntry,
                track.isEmpty() ? missingTrackText(folder) : qtTrId("dialog.batch_export.error.missing_chart_file")));
            continue;
        }
        const QString text = readChartTextFile(chartFile, nullptr);
        // Tests for null and not for empty: an empty but non-null text goes on to the parser and
        // is treated as a chart file without the wanted difficulties.
        if (text.isNull()) {
            result->failures.append(failureLine(
                shownEntry, qtTrId("dialog.batch_export.error.read_chart_failed").arg(QFileInfo(chartFile).fileName())));
            continue;
        }
        const simai::SimaiDocument document = simai::SimaiDocument::parse(text);
        const QString title = document.title.trimmed();
        const QString name = title.isEmpty() ? QFileInfo(folder).fileName() : title;
        bool any = false;
        for (const int id : difficultyIds) {
            // A difficulty the chart lacks is passed over without a message as long as another one
            // matches. With ids 4 and 5, a folder that has just 5 yields one job and no failure; a
            // folder with neither yields a failure that names both.
            if (!document.difficulty(id))
                continue;
            const QString shortName = simai::difficultyShortName(id);
            jobs.append({ entry, id, shortName, u"%1 [%2]"_s.arg(name, shortName) });
            any = true;
        }
        if (!any) {
            QStringList names;
            for (const int id : difficultyIds)
                names.append(simai::difficultyShortName(id));
            result->failures.append(failureLine(shownEntry,
                qtTrId("dialog.batch_export.error.no_selected_difficulties_in_folder").arg(names.join(u", "_s))));
        }
    }

    const qsizetype count = jobs.size();
    for (qsizetype i = 0; i < count; ++i) {
        const BatchExportJob& job = jobs.at(i);
        // Checked between jobs, so exports already finished stay counted in result when the batch
        // is cancelled here.
        if (m_stopSynchronousRuns || (callbacks.cancelRequested && callbacks.cancelRequested())) {
            result->cancelled = true;
            break;
        }
        video_export::VideoExportSnapshot snapshot;
        QString snapshotError;
        // Looks up and reads the chart again just before its export, so a file that changed or
        // vanished since the first pass is noticed here. The failure costs this job and not the
        // batch.
        if (!buildBatchSnapshot(job.chartFolder, job.difficultyId, job.difficultyShortName, task, outputFolder,
                &snapshot, &snapshotError)) {
            result->failures.append(failureLine(job.label, snapshotError));
            continue;
        }
        const QString fileName = QFileInfo(snapshot.outputPath).fileName();
        if (callbacks.progress) {
            // Each job owns an equal share of the bar, and this reports the start of it: the
            // second of four jobs (i = 1) begins at 25.
            callbacks.progress(roundedPercent(double(i) * 100.0 / double(count)),
                u"%1\n%2"_s.arg(fileName,
                    qtTrId("dialog.batch_export.progress.exporting_named")
                        .arg(QString::number(i + 1), QString::number(count), job.label)));
        }
        const auto forward = [&](int percent, const QString& message) {
            if (!callbacks.progress)
                return;
            // Maps the worker's own percentage into the job's share: 50 within the second of four
            // jobs gives (0.5 + 1) / 4 * 100 = 37.5, shown as 38. The clamp keeps a stray value
            // from reaching into a neighbour's share.
            const double within = std::clamp(percent, 0, 100) / 100.0;
            callbacks.progress(roundedPercent((within + double(i)) / double(count) * 100.0),
                u"%1\n%2"_s.arg(fileName, batchStageText(message)));
        };
        bool cancelled = false;
        QString runError;
        QString written;
        // Three ways out: success is counted, a cancel ends the batch without a failure line, and
        // an error is recorded before the next job starts.
        if (runVideoExportWorkerSync(
                snapshot, &cancelled, &runError, forward, callbacks.cancelRequested, callbacks.retrying, &written)) {
            ++result->succeeded;
            // Uses the path the worker reports in written and not the one planned in the snapshot.
            // One export can add several names, depending on the output mode.
            for (const QString& file : exportOutputFiles(written, snapshot.outputMode))
                result->outputFiles.append(QFileInfo(file).fileName());
        } else if (cancelled) {
            result->cancelled = true;
            break;
        } else {
            result->failures.append(failureLine(job.label, runError));
        }
    }
    scope.addNote(u"jobs=%1 succeeded=%2 failures=%3 cancelled=%4"_s.arg(count)
                      .arg(result->succeeded)
                      .arg(result->failures.size())
                      .arg(result->cancelled ? 1 : 0));
    // Sent after a cancel and for an empty job list as well, so 100 means that the run is over and
    // not that the exports succeeded.
    if (callbacks.progress)
        callbacks.progress(100, QString());
    return true;
}

// Repeats the folder checks of the first pass, so it does not rely on them, and adds those that
// need the parsed chart. On failure a non-null out is left as an empty snapshot, because the
// filled one is assigned at the very end.
bool VideoExportHost::buildBatchSnapshot(const QString& chartFolder, int difficultyId,
    const QString& difficultyShortName, const video_export::VideoExportTask& task, const QString& outputFolder,
    video_export::VideoExportSnapshot* out, QString* error)
{
    if (out)
        *out = {};
    setError(error, QString());
    const auto fail = [&](const QString& text) {
        setError(error, text);
        return false;
    };

    const QFileInfo folderInfo(QDir::cleanPath(chartFolder));
    if (!folderInfo.isDir())
        return fail(qtTrId("dialog.batch_export.error.invalid_folder"));
    const QString folder = QDir::cleanPath(folderInfo.absoluteFilePath());
    const QString chartFile = findChartFileInFolder(folder);
    if (chartFile.isEmpty())
        return fail(qtTrId("dialog.batch_export.error.missing_chart_file"));
    const QString track = findChartTrackFile(folder);
    if (track.isEmpty())
        return fail(missingTrackText(folder));
    const QString text = readChartTextFile(chartFile, nullptr);
    if (text.isNull())
        return fail(qtTrId("dialog.batch_export.error.read_chart_failed").arg(QFileInfo(chartFile).fileName()));

    const simai::SimaiDocument document = simai::SimaiDocument::parse(text);
    const simai::SimaiDifficulty* difficulty = document.difficulty(difficultyId);
    if (!difficulty)
        return fail(qtTrId("dialog.batch_export.error.missing_requested_difficulty"));

    const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(document);
    const SimaiValidationReport report
        = SimaiParser::buildValidationReport(difficulty->chart, validationLocaleForUiLanguage(), timing);
    // Goes by the error count alone. The message quotes the first issue, or gives the number of
    // errors when there is no issue text to show.
    if (report.errorCount > 0) {
        const QString first = report.issues.isEmpty() ? QString() : report.issues.constFirst().displayText.trimmed();
        return fail(first.isEmpty()
                ? qtTrId("dialog.batch_export.error.validation_failed_count").arg(report.errorCount)
                : qtTrId("dialog.batch_export.error.validation_failed_detail").arg(first));
    }

    bool firstOk = true;
    const double offset = simai::firstFieldSeconds(document.first, &firstOk);
    // A start offset that cannot be read is refused instead of being taken as 0, which could put
    // the notes out of step with the track.
    if (!firstOk)
        return fail(qtTrId("dialog.batch_export.error.invalid_first"));
    // The offset is applied before the chart's end is measured, so that the duration takes it into
    // account.
    const QList<TimelineNoteMarker> notes
        = simai::shiftTimelineNotes(SimaiParser::parseForTimeline(difficulty->chart, timing).notes, false, offset);
    const double duration = exportDurationFor(exportChartEndSeconds(notes), probeAudioDurationSeconds(track));
    // The negated comparison refuses NaN as well as zero and negative lengths.
    if (!(duration > 0.0))
        return fail(qtTrId("dialog.batch_export.error.invalid_duration"));
    if (!out)
        return fail(qtTrId("video_export.snapshot_unavailable"));

    video_export::VideoExportSnapshot snapshot;
    // The job stamp and the task's values go in first. What follows depends on this chart and has
    // to win over the task, for instance the start time, the duration and the output path.
    stampSnapshotJob(&snapshot);
    fillSnapshotFromTask(task, &snapshot);
    snapshot.textUtf8 = text;
    snapshot.difficultyId = difficultyId;
    snapshot.difficultyName = difficultyShortName;
    snapshot.originalChartPath = chartFile;
    snapshot.projectDir = QFileInfo(chartFile).absolutePath();
    snapshot.trackPath = track;
    snapshot.backgroundMediaPath = media::resolveChartBackgroundPath(chartFile, document.video);
    // A background named by the chart comes first; the folder is searched when that gives no path.
    if (snapshot.backgroundMediaPath.isEmpty())
        snapshot.backgroundMediaPath = findChartBackgroundFile(folder, true);
    snapshot.skinDir = m_session.previewSkinDirectory();
    snapshot.outlineImagePath = m_session.customOutlineImagePath();
    snapshot.startSeconds = 0.0;
    snapshot.durationSeconds = duration;
    snapshot.fullRangeExport = true;
    // Both parts are filled in one pass, so a percent sign in the title stays text. The short
    // difficulty name keeps two difficulties of one chart from sharing a file name.
    const QString fileName = u"%1_%2.mp4"_s.arg(
        sanitizeFileNamePart(document.title, folderInfo.completeBaseName()), difficultyShortName);
    snapshot.outputPath = resolveExportOutputPath(QString(), outputFolder, fileName, task.outputMode);
    IntroTrackInfo card = introTrackInfoWithJacket(document, difficultyId, chartFile, task.intro.enabled, true);
    // Runs after the card is filled from the chart, so that the task's overrides land on top of
    // the chart's own data.
    applyIntroCardOverrides(task.intro, &card);
    snapshot.intro = card;

    // A skin path of blanks counts as missing. The test stands before the assignment below, so out
    // stays empty in that case too.
    if (snapshot.skinDir.trimmed().isEmpty())
        return fail(qtTrId("dialog.video_export.error.skin_missing"));
    *out = snapshot;
    return true;
}

} // namespace vorlane::runtime
