/*
 * Turns a snapshot into the task the worker renders. The chart text is parsed first, and the
 * checks that can fail run before any setting is copied. The settings then go over, some clamped
 * or normalized on the way, while title, artist, designer and level come from the parsed document.
 * The notes come last, shifted by the chart's offset and then analyzed with the settings already
 * in the task.
 */
#include "export/video_export/TaskFromSnapshot.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/services/analysis/AnalysisOverlayFill.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "export/video_export/ExportMediaFiles.h"
#include "export/video_export/ExportRatePlan.h"

#include <algorithm>
#include <cmath>

namespace vorlane::video_export {

AnalysisOverlayData analyzeExportNotes(const VideoExportTask& task)
{
    return analyzeExportNotes(task, task.notes);
}

// Takes the settings from the task but the notes only from the argument, so task.notes may differ
// from them or be empty.
AnalysisOverlayData analyzeExportNotes(const VideoExportTask& task, const QList<TimelineNoteMarker>& notes)
{
    // Without notes the analyzer is not run and a default-made overlay comes back.
    if (notes.isEmpty())
        return {};
    muri::MuriAnalysisOptions options;
    options.renderMode = task.renderMode;
    options.showSlideTracks = task.showSlideTracks;
    options.showJudgeMarkers = task.showJudgeMarkers;
    options.showTouchTrail = task.showTouchTrail;
    options.showSlideJudgeOverlay = task.showChartReviewSlideJudgeOverlay;
    options.showTapJudgeOverlay = task.showChartReviewTapJudgeOverlay;
    options.showBreakJudgeOverlay = task.showChartReviewBreakJudgeOverlay;
    options.showTouchJudgeOverlay = task.showChartReviewTouchJudgeOverlay;
    options.wifiNeedC = task.wifiNeedC;
    // The names differ, but the task's switch is passed on as it is: true here means that touch
    // targets are excluded.
    options.excludeTouchTargets = task.analysisSwitch;
    options.handRadiusPx = task.handRadiusPx;
    const muri::MuriAnalysisResult result
        = muri::analyzeChart(notes, options, nullptr, task.staticTapOnSlideThresholdSeconds);
    AnalysisOverlayData overlay;
    overlay.markers = result.markers;
    fillAnalysisOverlay(result, overlay);
    return overlay;
}

bool buildTaskFromSnapshot(const VideoExportSnapshot& s, VideoExportTask* output, QString* error)
{
    // Every failing check returns through here: the message is dropped when the caller gave no
    // error string, and the result is false either way.
    const auto fail = [error](const char* message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    };
    if (!output)
        return fail("task output is null");
    const simai::SimaiDocument document = simai::SimaiDocument::parse(s.textUtf8);
    const simai::SimaiDifficulty* difficulty = document.difficulty(s.difficultyId);
    if (!difficulty)
        return fail("snapshot difficulty is missing in chart text");
    const SimaiParseResult parsed
        = SimaiParser::parseForTimeline(difficulty->chart, simai::timingMetadataFromDocument(document));
    // The flag is the only sign of a bad field, so it is tested before the offset is used to shift
    // the notes.
    bool firstOk = true;
    const double offset = simai::firstFieldSeconds(document.first, &firstOk);
    if (!firstOk)
        return fail("snapshot contains an invalid &first value");

    // A local takes all the fields, so an exception thrown while the notes are analyzed cannot
    // leave the caller with a half-filled task.
    VideoExportTask task;
    task.hudFontPaths = s.hudFonts;
    task.outputPath = s.outputPath;
    task.outputMode = s.outputMode;
    task.chartPath = s.originalChartPath;
    task.mediaPath = resolveExportBackgroundMedia(s.originalChartPath, s.backgroundMediaPath, true);
    task.trackPath = s.trackPath;
    task.skinDirectory = s.skinDir;
    task.renderMode = s.renderMode;
    task.showSlideTracks = s.showSlideTracks;
    task.showJudgeMarkers = s.showJudgeMarkers;
    task.showTouchTrail = s.showTouchTrail;
    task.showChartReviewSlideJudgeOverlay = s.showChartReviewSlideJudgeOverlay;
    task.showChartReviewTapJudgeOverlay = s.showChartReviewTapJudgeOverlay;
    task.showChartReviewBreakJudgeOverlay = s.showChartReviewBreakJudgeOverlay;
    task.showChartReviewTouchJudgeOverlay = s.showChartReviewTouchJudgeOverlay;
    task.wifiNeedC = s.wifiNeedC;
    task.analysisSwitch = s.analysisSwitch;
    task.handRadiusPx = s.handRadiusPx;
    task.staticTapOnSlideThresholdSeconds = s.staticTapOnSlideThresholdSeconds;
    task.audioSettings = s.audio;
    // Works on the task's own copy; the snapshot is const and keeps the values it came with.
    preview_audio::normalizePreviewAudioSettings(task.audioSettings);
    task.timingOffsets = s.timing;
    runtime::sanitizeTimingOffsets(task.timingOffsets);
    task.backgroundBrightnessOuter = s.backgroundBrightnessOuter;
    task.backgroundBrightnessInner = s.backgroundBrightnessInner;
    task.layoutSquareScale = s.layoutSquareScale;
    task.fireworkBrightness = s.fireworkBrightness;
    task.fireworkStyle = s.fireworkStyle;
    task.smoothBrightness = s.smoothBrightness;
    task.outlineVariant = s.outlineVariant;
    task.outlineImagePath = s.outlineImagePath;
    task.backgroundScaleMode = s.backgroundScaleMode;
    task.tapFlowSpeed = s.tapFlowSpeed;
    task.touchFlowSpeed = s.touchFlowSpeed;
    task.slideEarlierSecondAndTextOnTop = s.slideEarlierSecondAndTextOnTop;
    task.tapJudgeTextDistance = s.tapJudgeTextDistance;
    task.judgeEffectStyle = s.judgeEffectStyle;
    // Negative times become 0: a start of -2.5 turns into 0, while 3.0 stays.
    task.startSeconds = std::max(s.startSeconds, 0.0);
    task.durationSeconds = std::max(s.durationSeconds, 0.0);
    task.outputWidth = s.outputWidth;
    task.outputHeight = s.outputHeight;
    task.fps = s.fps;
    // A rate of 64 becomes 96 and 500 becomes 320; 192 passes unchanged.
    task.audioBitrateKbps = std::clamp(s.audioBitrateKbps, 96, 320);
    // The four values are given by position (mode, quality level, size limit, bitrate), so their
    // order here must follow ExportRateSettings. They are limited together and then copied back
    // one by one.
    const ExportRateSettings rates
        = clampRateControlLimits({ s.rateMode, s.qualityLevel, s.sizeLimitMb, s.videoBitrateKbps });
    task.rateMode = rates.rateMode;
    task.qualityLevel = rates.qualityLevel;
    task.sizeLimitMb = rates.sizeLimitMb;
    task.videoBitrateKbps = rates.videoBitrateKbps;
    task.fullRangeExport = s.fullRangeExport;
    task.showTimestamp = s.showTimestamp;
    task.showObjectStatsHud = s.showObjectStatsHud;
    task.showChartInfoHud = s.showChartInfoHud;
    task.intro = s.intro;
    task.introSoundFile = s.introSoundFile;
    task.chartTitle = document.title;
    task.chartArtist = document.artist;
    // The outer trim removes the space left over when the difficulty has no level text. Both
    // arguments go in with one arg call, so a percent sign in the level is not taken for a
    // placeholder.
    task.difficultyLabel = QStringLiteral("%1 %2")
                               .arg(simai::difficultyShortName(s.difficultyId), difficulty->level.trimmed())
                               .trimmed();
    task.chartDesigner = document.effectiveDesigner(s.difficultyId);
    task.centerDisplayMode = s.centerDisplayMode;
    task.skinWaitMs = std::clamp(s.skinWaitMs, 0, 20000);
    task.clockCount = runtime::chartClockCount(document);
    task.clockCountEnabled = s.clockCountEnabled;
    task.bpm = runtime::chartIntroBpm(document, difficulty->chart);

    task.notes = simai::shiftTimelineNotes(parsed.notes, true, offset);
    // Must come after the shift and after the settings above: it reads task.notes and the display
    // and judge options from the task, and the findings have to lie on the same shifted times.
    task.analysis = analyzeExportNotes(task);
    *output = std::move(task);
    return true;
}

} // namespace vorlane::video_export
