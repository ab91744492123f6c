/*
 * Holds the output settings of the export page and builds the tasks that go to the engine. The
 * setters ignore values that change nothing, write the rest into m_task and emit outputChanged;
 * all but the path setter also save the page preferences. effectiveTask settles size and range on
 * a copy of m_task, and exportTask adds the preview's appearance to that. A path still being typed
 * is kept apart as a draft, from which refreshOutputFilesNote foretells the files; a folder
 * watcher runs it again when the target folder changes.
 */
#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/services/requests/UiRequestService.h"
#include "export/video_export/ExportLimits.h"
#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/VideoExportPreferenceFields.h"
#include "export/video_export/audio/ExportAudioRenderPlan.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

struct ResolutionRow {
    int width;
    int height;
    const char* label;
};

// m_resolutionIndex points into this table and resolutionOptions lists it in the same order, so
// inserting or moving a row changes what an index means. The array size must match the rows, since
// missing ones would be filled with zeros.
constexpr std::array<ResolutionRow, 9> kResolutions { {
    { 720, 720, "720x720 (1:1)" },
    { 960, 720, "960x720 (4:3)" },
    { 1280, 720, "1280x720 (16:9)" },
    { 1080, 1080, "1080x1080 (1:1)" },
    { 1440, 1080, "1440x1080 (4:3)" },
    { 1920, 1080, "1920x1080 (16:9)" },
    { 1440, 1440, "1440x1440 (1:1)" },
    { 1920, 1440, "1920x1440 (4:3)" },
    { 2560, 1440, "2560x1440 (16:9)" },
} };

// Numbers the labels from 0 in the order given, so "MP4", "WAV" and "MP4 + WAV" get 0, 1 and 2.
// Callers store that number as the setting itself, so the labels must keep the order of the values
// they name.
QVariantList valueLabelList(std::initializer_list<QString> labels)
{
    QVariantList list;
    int value = 0;
    for (const QString& label : labels)
        list.append(QVariantMap { { u"value"_s, value++ }, { u"label"_s, label } });
    return list;
}

// A blank path stays empty: the engine then takes the default name.
QString outputPathForMode(const QString& path, int outputMode)
{
    return path.trimmed().isEmpty() ? QString() : runtime::outputPathWithModeExtension(path, outputMode);
}

} // namespace

QVariantList ExportSession::resolutionOptions()
{
    QVariantList list;
    for (const ResolutionRow& row : kResolutions) {
        list.append(QVariantMap { { u"label"_s, QString::fromLatin1(row.label) }, { u"width"_s, row.width },
            { u"height"_s, row.height } });
    }
    return list;
}

QVariantList ExportSession::fpsOptions()
{
    return { 30, 60, 120 };
}

QVariantList ExportSession::audioBitrateOptions()
{
    return { 128, 160, 192, 256, 320 };
}

QVariantList ExportSession::outputModeOptions()
{
    return valueLabelList({ u"MP4"_s, u"WAV"_s, u"MP4 + WAV"_s });
}

QVariantList ExportSession::rateModeOptions()
{
    return valueLabelList({ qtTrId("dialog.video_export.rate_mode.quality"),
        qtTrId("dialog.video_export.rate_mode.file_size"), qtTrId("dialog.video_export.rate_mode.bitrate") });
}

QVariantList ExportSession::qualityLevelOptions()
{
    return valueLabelList({ qtTrId("dialog.video_export.quality_level.high"),
        qtTrId("dialog.video_export.quality_level.standard"), qtTrId("dialog.video_export.quality_level.small") });
}

void ExportSession::setOutputPath(const QString& path)
{
    // Noted before the reset, since afterwards nothing tells whether the shown note came from a
    // draft.
    const bool drafting = m_outputPathDraft.has_value();
    m_outputPathDraft.reset();
    if (path == m_task.outputPath) {
        // Typing and then returning to the stored path changes nothing in the task, but the note
        // may still describe the draft.
        if (drafting)
            refreshOutputFilesNote();
        return;
    }
    m_task.outputPath = outputPathForMode(path, m_task.outputMode);
    emit outputChanged();
}

void ExportSession::setOutputPathDraft(const QString& text)
{
    // A missing draft differs from every text, even an empty one, so clearing the field also
    // counts as drafting.
    if (m_outputPathDraft == text)
        return;
    m_outputPathDraft = text;
    refreshOutputFilesNote();
}

void ExportSession::refreshOutputFilesNote()
{
    QString note;
    QString folder;
    const ExportEngine* e = engine();
    // Without an engine or an available difficulty, note and folder stay empty, which clears an
    // old note and ends the watch below.
    if (e && isDifficultyAvailable(m_selectedDifficultyId)) {
        // The draft goes into a copy, so half-typed text never reaches the stored task.
        video_export::VideoExportTask task = m_task;
        if (m_outputPathDraft)
            task.outputPath = outputPathForMode(*m_outputPathDraft, task.outputMode);
        const ExportEngine::OutputFiles files = e->plannedOutputFiles(task, m_selectedDifficultyId);
        if (!files.paths.isEmpty())
            folder = QFileInfo(files.paths.first()).absolutePath();
        // A note appears only when the planned names had to be numbered; otherwise the user gets
        // the names asked for.
        if (files.numbered) {
            QStringList names;
            for (const QString& path : files.paths)
                names << QFileInfo(path).fileName();
            note = qtTrId("video_export.output_numbered").arg(names.join(u", "_s));
        }
    }
    // Comes before the early return because the folder can change while the note stays the same.
    // Outside a page session nothing is watched.
    watchOutputFolder(m_pageSessionActive ? folder : QString());
    if (note == m_outputFilesNote)
        return;
    m_outputFilesNote = note;
    emit outputFilesNoteChanged();
}

void ExportSession::watchOutputFolder(const QString& folder)
{
    // A folder that does not exist cannot be watched, so it is treated like no folder at all.
    const QStringList wanted = folder.isEmpty() || !QFileInfo(folder).isDir() ? QStringList() : QStringList { folder };
    // The watcher is created on first need and belongs to the session, which deletes it.
    if (!m_outputFolderWatcher) {
        if (wanted.isEmpty())
            return;
        m_outputFolderWatcher = new QFileSystemWatcher(this);
        connect(m_outputFolderWatcher, &QFileSystemWatcher::directoryChanged, this,
            &ExportSession::refreshOutputFilesNote);
    }
    // At most one folder is watched, so comparing the lists is enough to avoid removing and adding
    // the same path on each refresh.
    if (m_outputFolderWatcher->directories() == wanted)
        return;
    if (!m_outputFolderWatcher->directories().isEmpty())
        m_outputFolderWatcher->removePaths(m_outputFolderWatcher->directories());
    if (!wanted.isEmpty())
        m_outputFolderWatcher->addPaths(wanted);
}

void ExportSession::setResolutionIndex(int index)
{
    if (index < 0 || index >= int(kResolutions.size()) || index == m_resolutionIndex)
        return;
    // The index and the size in the task must change together: effectiveTask reads the index,
    // while pushPreviewSettings sends the size.
    m_resolutionIndex = index;
    m_task.outputWidth = kResolutions[index].width;
    m_task.outputHeight = kResolutions[index].height;
    emit outputChanged();
    savePagePreferences();
    if (m_pageSessionActive)
        pushPreviewSettings();
}

void ExportSession::setFps(int fps)
{
    // A frame rate out of range is dropped, not clamped, so the previous one stays.
    if (fps == m_task.fps || !video_export::isExportFpsInRange(fps))
        return;
    m_task.fps = fps;
    emit outputChanged();
    savePagePreferences();
}

void ExportSession::setAudioBitrateKbps(int kbps)
{
    if (kbps == m_task.audioBitrateKbps)
        return;
    m_task.audioBitrateKbps = kbps;
    emit outputChanged();
    savePagePreferences();
}

void ExportSession::setOutputModeIndex(int index)
{
    if (index < video_export::OutputMp4 || index > video_export::OutputMp4AndWav || index == m_task.outputMode)
        return;
    m_task.outputMode = index;
    // The file extension follows the mode, so the stored path is adapted at once; a blank path
    // stays empty.
    m_task.outputPath = outputPathForMode(m_task.outputPath, index);
    emit outputChanged();
    savePagePreferences();
}

// Stores the four rate values as one group, because the limits are applied to them together. The
// setters below replace one value and pass the other three on from the task.
void ExportSession::storeRateGroup(int rateMode, int qualityLevel, int sizeLimitMb, int videoBitrateKbps)
{
    const video_export::ExportRateSettings group = video_export::clampRateControlLimits(
        { .rateMode = rateMode, .qualityLevel = qualityLevel, .sizeLimitMb = sizeLimitMb,
            .videoBitrateKbps = videoBitrateKbps });
    // Compared after clamping, so input that is clamped back to the stored values causes neither a
    // signal nor a save.
    if (group == video_export::exportRateSettings(m_task))
        return;
    m_task.rateMode = group.rateMode;
    m_task.qualityLevel = group.qualityLevel;
    m_task.sizeLimitMb = group.sizeLimitMb;
    m_task.videoBitrateKbps = group.videoBitrateKbps;
    emit outputChanged();
    savePagePreferences();
}

void ExportSession::setRateModeIndex(int index)
{
    if (index >= 0 && index <= 2)
        storeRateGroup(index, m_task.qualityLevel, m_task.sizeLimitMb, m_task.videoBitrateKbps);
}

void ExportSession::setQualityLevelIndex(int index)
{
    if (index >= 0 && index <= 2)
        storeRateGroup(m_task.rateMode, index, m_task.sizeLimitMb, m_task.videoBitrateKbps);
}

void ExportSession::setSizeLimitMb(int megabytes)
{
    storeRateGroup(m_task.rateMode, m_task.qualityLevel, megabytes, m_task.videoBitrateKbps);
}

void ExportSession::setVideoBitrateMbps(double mbps)
{
    if (!std::isfinite(mbps))
        return;
    // Far outside the clamp either way; keeps the conversion to int defined.
    const double kbps = std::clamp(std::round(mbps * 1000.0), -1.0e9, 1.0e9);
    // 12.5 Mbps arrives here as 12500 kbps; storeRateGroup then applies the real limits.
    storeRateGroup(m_task.rateMode, m_task.qualityLevel, m_task.sizeLimitMb, int(kbps));
}

// Returns -1 when no usable plan comes out, so callers must take a negative result as no estimate.
double ExportSession::estimatedSizeBytes() const
{
    const video_export::VideoExportTask task = effectiveTask();
    const video_export::ExportTimeline timeline = video_export::computeExportTimeline(task);
    video_export::ExportRatePlanInput input;
    input.width = task.outputWidth;
    input.height = task.outputHeight;
    input.fps = task.fps;
    input.frames = timeline.outputFrames;
    input.seconds = timeline.outputSeconds;
    // The setter stores whatever number it gets, so the bitrate is snapped before it enters the
    // estimate.
    input.audioKbps = video_export::snapAudioBitrateKbps(task.audioBitrateKbps);
    input.audioBytes = -1;
    input.plannedEncoder = video_export::preferredEncoderName();
    const video_export::ExportRatePlan plan
        = video_export::planExportRate(video_export::exportRateSettings(task), input);
    return plan.usable ? double(plan.estimatedBytes) : -1.0;
}

void ExportSession::browseOutputPath()
{
    if (!m_uiRequests)
        return;
    // The chart's folder is the base for relative names: a chart in songs/a gives songs/a/out.mp4.
    // An output path that is already absolute is kept by absoluteFilePath, whatever the base.
    const QString startFolder
        = m_task.chartPath.isEmpty() ? QDir::currentPath() : QFileInfo(m_task.chartPath).absolutePath();
    // MP4 together with WAV uses the MP4 name and filter; only pure WAV output asks for a WAV
    // file.
    const bool wav = m_task.outputMode == video_export::OutputWav;
    const QString suggested = m_task.outputPath.isEmpty() ? (wav ? u"out.wav"_s : u"out.mp4"_s) : m_task.outputPath;
    FileRequest request;
    request.title = LocalizedText::translated("dialog.video_export.title");
    request.startPath = QDir(startFolder).absoluteFilePath(suggested);
    request.nameFilters = { LocalizedText::translated(wav ? "file_filter.wav" : "file_filter.mp4") };
    request.saveMode = true;
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (!self || path.isEmpty() || path == self->m_task.outputPath)
            return;
        self->setOutputPath(path);
    });
}

video_export::VideoExportTask ExportSession::effectiveTask() const
{
    video_export::VideoExportTask task = m_task;
    // The clamp keeps the table access in range whatever the index holds: -1 takes the first row
    // and 12 the last.
    const ResolutionRow& row = kResolutions[std::clamp(m_resolutionIndex, 0, int(kResolutions.size()) - 1)];
    task.outputWidth = row.width;
    task.outputHeight = row.height;
    // Whether the range is full is judged by the start alone. It has to be settled before the next
    // line, which drops the intro from an export that starts later.
    task.fullRangeExport = video_export::startsAtBeginning(task.startSeconds);
    task.intro.enabled = task.intro.enabled && task.fullRangeExport;
    return task;
}

void ExportSession::applyPreviewAppearance(video_export::VideoExportTask* task) const
{
    // Without a preview there is no appearance to copy, and the task keeps its own values.
    if (!preview() || !task)
        return;
    if (m_appearance) {
        task->outlineVariant = m_appearance->outlineVariant;
        task->slideEarlierSecondAndTextOnTop = m_appearance->slideEarlierOnTop;
        task->tapJudgeTextDistance = m_appearance->tapJudgeTextDistance;
        task->judgeEffectStyle = m_appearance->judgeEffectStyle;
        task->centerDisplayMode = m_appearance->centerDisplay;
    }
    if (const ExportEngine* e = engine()) {
        const runtime::ValidationOverlayOptions options = e->analysisOptions();
        task->renderMode = options.muriRenderMode;
        task->showSlideTracks = options.showSlideTracks;
        task->showJudgeMarkers = options.showJudgeMarkers;
        task->showTouchTrail = options.showTouchTrail;
        task->showChartReviewSlideJudgeOverlay = options.chartReviewSlideJudgeOverlay;
        task->showChartReviewTapJudgeOverlay = options.chartReviewTapJudgeOverlay;
        task->showChartReviewBreakJudgeOverlay = options.chartReviewBreakJudgeOverlay;
        task->showChartReviewTouchJudgeOverlay = options.chartReviewTouchJudgeOverlay;
        task->wifiNeedC = options.wifiNeedC;
        task->analysisSwitch = options.alwaysOn;
        task->handRadiusPx = options.handRadiusPx;
        // The engine's option is in milliseconds and the task wants seconds, so 50 becomes 0.05.
        task->staticTapOnSlideThresholdSeconds = options.tapOnSlideThresholdMs / 1000.0;
    }
}

video_export::VideoExportTask ExportSession::exportTask() const
{
    video_export::VideoExportTask task = effectiveTask();
    // Applied last, so the preview's current look replaces the corresponding values stored in the
    // task.
    applyPreviewAppearance(&task);
    return task;
}

void ExportSession::pushPreviewSettings()
{
    ExportEngine* e = engine();
    if (!e)
        return;
    // Runs before the task is copied, so that whatever it updates in the session is part of what
    // the engine gets.
    reloadRenderSettings();
    // Starts from m_task rather than effectiveTask, so the intro switch and the range flag go to
    // the preview as stored.
    video_export::VideoExportTask task = m_task;
    applyPreviewAppearance(&task);
    // Raised only for the duration of the engine call, so code that runs inside it can tell;
    // nothing may return between here and the line that lowers it.
    m_inEngineCall = true;
    e->applyPreviewSettings(task);
    m_inEngineCall = false;
}

} // namespace vorlane::ui
