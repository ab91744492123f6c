// Export jobs of the open chart: the export page's starting task, the snapshot
// the worker receives, the start of a single export and the GIF of a range
// that ends on the clipboard.

#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/export/ExportSnapshotFill.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/AnimatedImageClipboard.h"
#include "app/services/ApplicationServices.h"
#include "app/services/analysis/AnalysisOverlayFill.h"
#include "common/OperationScope.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/TaskFromSnapshot.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/gif/GifExport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vorlane::runtime {
namespace {

// Lets callers that want no error text pass null.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Returns a reference into the session's workspace, not a copy, so it shows whatever document the
// session holds at the time.
const simai::SimaiDocument& documentOf(const Session& session)
{
    return session.services().workspace.document();
}

} // namespace

// Passes the intro and full-range arguments as true. Callers thus get the whole card's data, and
// whether it is shown is left to the task.
IntroTrackInfo VideoExportHost::introTrackInfoForDifficulty(int difficultyId) const
{
    return introTrackInfoWithJacket(documentOf(m_session), difficultyId, m_context.chartFilePath, true, true);
}

// Fills in only what the preview and review settings determine. Paths, notes, range, size and
// titles keep the task's defaults, and the caller sets those it needs. The export page, the range
// GIF and the command line all start here, so a setting added here reaches all three unless one of
// them overrides it.
video_export::VideoExportTask VideoExportHost::taskFromPreviewSettings() const
{
    const RuntimeContext& c = m_context;
    const PreviewAppearanceState& appearance = m_session.services().previewAppearance;
    video_export::VideoExportTask task;
    task.backgroundBrightnessOuter = c.brightnessOuter;
    task.backgroundBrightnessInner = c.brightnessInner;
    task.layoutSquareScale = c.layoutSquareScale;
    task.fireworkBrightness = c.fireworkBrightness;
    task.fireworkStyle = c.fireworkStyle;
    task.smoothBrightness = c.smoothBrightness;
    task.outlineVariant = appearance.outlineVariant;
    task.backgroundScaleMode = c.backgroundScaleMode;
    task.tapFlowSpeed = c.tapFlowSpeed;
    task.touchFlowSpeed = c.touchFlowSpeed;
    task.slideEarlierSecondAndTextOnTop = appearance.slideEarlierOnTop;
    task.tapJudgeTextDistance = appearance.tapJudgeTextDistance;
    task.judgeEffectStyle = appearance.judgeEffectStyle;

    const ValidationOverlayOptions& review = c.overlay;
    task.renderMode = review.muriRenderMode;
    task.showSlideTracks = c.showSlideTracks;
    task.showJudgeMarkers = c.showJudgeMarkers;
    task.showTouchTrail = c.showTouchTrail;
    task.showChartReviewSlideJudgeOverlay = review.chartReviewSlideJudgeOverlay;
    task.showChartReviewTapJudgeOverlay = review.chartReviewTapJudgeOverlay;
    task.showChartReviewBreakJudgeOverlay = review.chartReviewBreakJudgeOverlay;
    task.showChartReviewTouchJudgeOverlay = review.chartReviewTouchJudgeOverlay;
    task.wifiNeedC = review.wifiNeedC;
    task.analysisSwitch = review.alwaysOn;
    task.handRadiusPx = review.handRadiusPx;
    // The review options hold milliseconds and the task holds seconds: 50 becomes 0.05.
    task.staticTapOnSlideThresholdSeconds = review.tapOnSlideThresholdMs / 1000.0;

    task.showTimestamp = c.showTimestamp;
    // These two come from the export switches, not the preview ones; the range GIF replaces them
    // with the preview's.
    task.showObjectStatsHud = c.showObjectStatsExport;
    task.showChartInfoHud = c.showChartInfoExport;
    task.centerDisplayMode = appearance.centerDisplay;
    return task;
}

// The export page's starting task for a difficulty.
video_export::VideoExportTask VideoExportHost::buildExportTask(int difficultyId)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::buildExportTask");
    // Zero or a negative id stands for the session's current difficulty.
    const int id = difficultyId > 0 ? difficultyId : m_session.currentDifficultyIndex();
    // The timeline is refreshed first, because the test for current notes below depends on it. The
    // track duration is needed for the task's length near the end.
    m_session.refreshTimelineFromChart();
    ensureTrackDuration();

    const RuntimeContext& c = m_context;
    video_export::VideoExportTask task = taskFromPreviewSettings();
    // The difficulty's notes and findings: the prepared ones while they are
    // current, else parsed and analysed now.
    if (hasCurrentAnalysedChart(id)) {
        task.notes = c.exportTimeline.notes;
        // Notes being current does not mean the findings are. The stored analysis is reused only
        // when its stamp is valid and matches both this difficulty and the timeline's signature;
        // after an edit that changes the signature, the notes are analysed again.
        const RuntimeContext::AnalysisStamp& stamp = c.appliedAnalysisStamp;
        if (stamp.valid && stamp.difficulty == id && stamp.signature == c.exportTimeline.signature) {
            task.analysis.markers = c.validation.muriAnalysisResult.markers;
            fillAnalysisOverlay(c.validation.muriAnalysisResult, task.analysis);
        } else {
            // The analysis takes the whole task, so the notes and the review settings must be in
            // it by now.
            task.analysis = video_export::analyzeExportNotes(task);
        }
    } else {
        // Uses the returned notes, because the prepared timeline was not current for this
        // difficulty.
        task.notes = prepareTimelineNotes(id);
        task.analysis = video_export::analyzeExportNotes(task);
    }

    const simai::SimaiDocument& document = documentOf(m_session);
    const simai::SimaiDifficulty* difficulty = document.difficulty(id);
    task.chartPath = c.chartFilePath;
    task.trackPath = m_session.resolvedTrackPath();
    task.mediaPath = media::resolveChartBackgroundPath(c.chartFilePath, document.video);
    task.skinDirectory = m_session.previewSkinDirectory();
    task.audioSettings = c.audioSettings;
    task.timingOffsets = c.timingOffsets;
    task.introSoundFile = m_session.services().previewAppearance.introSound;
    task.outlineImagePath = m_session.customOutlineImagePath();
    // Needs the final note list and the track duration ensured above; the chart's end and the
    // track's length together give the export's length.
    task.durationSeconds = exportDurationFor(exportChartEndSeconds(task.notes), c.trackDurationSeconds);

    task.chartTitle = document.title;
    task.chartArtist = document.artist;
    task.chartDesigner = document.effectiveDesigner(id);
    // The document may lack this difficulty. The page still gets a task then, with no difficulty
    // label and a file name that ends in "_chart.mp4".
    if (difficulty != nullptr) {
        task.difficultyLabel
            = QStringLiteral("%1 %2").arg(simai::difficultyShortName(id), difficulty->level.trimmed()).trimmed();
        task.outputPath = defaultExportFileName(document.title, id);
    } else {
        task.outputPath = QStringLiteral("%1_chart.mp4").arg(sanitizeFileNamePart(document.title, QStringLiteral("out")));
    }
    task.intro = introTrackInfoForDifficulty(id);
    task.clockCount = chartClockCount(document);
    scope.addNote(QStringLiteral("difficulty=%1 notes=%2").arg(id).arg(task.notes.size()));
    return task;
}

// Shared by plannedOutputFiles and buildExportSnapshot, so the files announced and the file
// written start from the same path. Without a chart path the folder is empty.
QString VideoExportHost::requestedOutputPath(const video_export::VideoExportTask& task, int difficultyId) const
{
    const QString chartFolder
        = m_context.chartFilePath.isEmpty() ? QString() : QFileInfo(m_context.chartFilePath).absolutePath();
    return requestedExportOutputPath(task.outputPath, chartFolder,
        defaultExportFileName(documentOf(m_session).title, difficultyId), task.outputMode);
}

// Tells which files an export would write now, without starting one. The result is empty when no
// chart file is open or the document lacks the difficulty.
ExportEngine::OutputFiles VideoExportHost::plannedOutputFiles(
    const video_export::VideoExportTask& task, int difficultyId) const
{
    const int id = difficultyId > 0 ? difficultyId : m_session.currentDifficultyIndex();
    if (m_context.chartFilePath.isEmpty() || documentOf(m_session).difficulty(id) == nullptr)
        return {};
    const QString requested = requestedOutputPath(task, id);
    const QString written = uniqueExportOutputPath(requested, task.outputMode);
    // The second value is true when the free name differs from the requested one. The requested
    // path gets the mode's extension and is cleaned before the comparison, so a missing extension
    // or a redundant separator does not count as a rename.
    return { exportOutputFiles(written, task.outputMode),
        written != QDir::cleanPath(outputPathWithModeExtension(requested, task.outputMode)) };
}

// Gathers all the worker needs from the task and the session as it stands. The snapshot is built
// in a local and moved to *out only after the last check, so a failed call leaves *out untouched
// and says why in error.
bool VideoExportHost::buildExportSnapshot(const video_export::VideoExportTask& task,
    video_export::VideoExportSnapshot* out, QString* error, int difficultyId)
{
    if (out == nullptr) {
        setError(error, qtTrId("video_export.snapshot_unavailable"));
        return false;
    }
    const simai::SimaiDocument& document = documentOf(m_session);
    const int id = difficultyId > 0 ? difficultyId : m_session.currentDifficultyIndex();
    // The range of the id is tested before the document is asked for it, and nothing below has to
    // handle a missing difficulty.
    if (!simai::isValidDifficultyIndex(id) || document.difficulty(id) == nullptr) {
        setError(error, qtTrId("dialog.video_export.error.no_difficulty"));
        return false;
    }

    const RuntimeContext& c = m_context;
    video_export::VideoExportSnapshot s;
    stampSnapshotJob(&s);
    // The text comes from the document in memory, not from the chart file on disk.
    s.textUtf8 = document.toText();
    s.difficultyId = id;
    s.difficultyName = simai::difficultyShortName(id);
    s.originalChartPath = c.chartFilePath;
    s.projectDir = c.chartFilePath.isEmpty() ? QString() : QFileInfo(c.chartFilePath).absolutePath();
    s.trackPath = m_session.resolvedTrackPath();
    s.backgroundMediaPath = media::resolveChartBackgroundPath(c.chartFilePath, document.video);
    // The background the document names comes first; a file beside the chart is looked for only
    // when that gives nothing.
    if (s.backgroundMediaPath.isEmpty())
        s.backgroundMediaPath = findChartBackgroundFileBeside(c.chartFilePath, true);
    s.skinDir = m_session.previewSkinDirectory();
    s.outlineImagePath = m_session.customOutlineImagePath();
    // Audio timing, output path and intro are set after this call, so the values chosen here are
    // the ones that stand.
    fillSnapshotFromTask(task, &s);
    // A single export sounds and times as the editor does right now.
    setSnapshotAudioTiming(c.audioSettings, c.timingOffsets, &s);
    // The free name is worked out again for each snapshot. It can differ from an earlier
    // plannedOutputFiles answer if a file has taken the name since.
    s.outputPath = uniqueExportOutputPath(requestedOutputPath(task, id), task.outputMode);
    s.intro = snapshotIntroCard(task, introTrackInfoForDifficulty(id));

    // A directory of nothing but spaces counts as missing too.
    if (s.skinDir.trimmed().isEmpty()) {
        setError(error, qtTrId("dialog.video_export.error.skin_missing"));
        return false;
    }
    // A track that is there but cannot be read would give a silent video.
    if (const ChartTrackProblem problem = findChartTrackProblem(s.projectDir, s.trackPath)) {
        setError(error, chartTrackProblemText(problem).toString());
        return false;
    }
    // Said now, before the worker renders anything it could not keep.
    if (const video_export::ExportFolderProblem problem
        = video_export::findUnwritableExportFolder(QFileInfo(s.outputPath).absolutePath())) {
        setError(error, exportFolderProblemText(problem));
        return false;
    }
    *out = std::move(s);
    return true;
}

// Starts the export and returns; true means the worker was launched, not that the video is
// finished. On failure the reason goes to both the log scope and the caller's error.
bool VideoExportHost::startExport(const video_export::VideoExportTask& task, int difficultyId, QString* error)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::startExport");
    JobProgressService* progress = m_session.jobProgressService();
    // Refused before anything is touched, so a second request while a job runs changes neither the
    // preview nor its settings. A session without a progress service skips the test.
    if (progress != nullptr && progress->active()) {
        setError(error, qtTrId("job_progress.busy"));
        return false;
    }
    if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
        coordinator->resetTransientPreviewState();
    // The parameter is a reference; the copy keeps the values fixed while the session's settings
    // are changed below.
    const video_export::VideoExportTask copy = task;
    // Applied before the snapshot is built, since that also reads the session. The settings stay
    // applied if the export then fails.
    applyPreviewSettings(copy);

    video_export::VideoExportSnapshot snapshot;
    QString failure;
    // The worker is launched only if the snapshot was built, so failure holds the reason of
    // whichever step stopped.
    if (!buildExportSnapshot(copy, &snapshot, &failure, difficultyId)
        || !launchVideoExportWorker(snapshot, &failure)) {
        scope.fail(failure);
        setError(error, failure);
        return false;
    }
    return true;
}

// Has no return value: refusals before the GIF path is reserved are told by toast, later failures
// through finishGifExport.
void VideoExportHost::exportSelectionGif(int difficultyId, double startSecond, double endSecond)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::exportSelectionGif");
    UiRequestService* requests = m_session.uiRequestService();
    // Captures the service pointer by value and drops the message when there is no service.
    const auto toast = [requests](UiRequestService::Severity severity, const LocalizedText& text) {
        if (requests != nullptr)
            requests->showToast(severity, text);
    };
    JobProgressService* progress = m_session.jobProgressService();
    if (progress != nullptr && progress->active()) {
        toast(UiRequestService::Information, LocalizedText::translated("job_progress.busy"));
        return;
    }
    AnimatedImageClipboard* clipboard = m_session.services().animatedImageClipboard;
    // Comparisons with NaN are false, so the order test alone would let a NaN bound through; hence
    // the finiteness tests. An empty range, with both ends equal, is refused as well.
    if (clipboard == nullptr || !std::isfinite(startSecond) || !std::isfinite(endSecond) || endSecond <= startSecond) {
        toast(UiRequestService::Error, LocalizedText::translated("export.gif.clipboard_unavailable"));
        return;
    }
    QString reserveError;
    // Reserved only after the checks above, so a refused request holds no path.
    const QString gifPath = clipboard->reserveGifPath(&reserveError);
    if (gifPath.isEmpty()) {
        toast(UiRequestService::Error, LocalizedText(reserveError));
        return;
    }

    if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
        coordinator->resetTransientPreviewState();
    video_export::VideoExportTask task = taskFromPreviewSettings();
    // The GIF follows what the preview shows, so the preview's switches replace the export ones
    // set by taskFromPreviewSettings.
    task.showObjectStatsHud = m_context.showObjectStatsPreview;
    task.showChartInfoHud = m_context.showChartInfoPreview;
    // The preset is applied before the path and the range, which therefore keep the values given
    // below.
    video_export::applyGifExportPreset(task);
    task.outputPath = gifPath;
    task.startSeconds = startSecond;
    // The task takes a length, not an end: a range from 12.5 to 15 becomes a start of 12.5 and a
    // duration of 2.5.
    task.durationSeconds = endSecond - startSecond;
    scope.addNote(QStringLiteral("range=%1..%2").arg(startSecond).arg(endSecond));

    video_export::VideoExportSnapshot snapshot;
    QString failure;
    if (!buildExportSnapshot(task, &snapshot, &failure, difficultyId) || !launchVideoExportWorker(snapshot, &failure)) {
        scope.fail(failure);
        // The path is already reserved at this point, so the failure is reported together with it
        // instead of by a plain toast.
        finishGifExport(gifPath, false, LocalizedText(failure));
    }
}

} // namespace vorlane::runtime
