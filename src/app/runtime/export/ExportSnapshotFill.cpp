/*
 * Fills the snapshot that describes one export job, and works out the export's length and its
 * intro card. fillSnapshotFromTask copies the settings and sends audio and timing through
 * setSnapshotAudioTiming, while stampSnapshotJob adds the identity, the time and the fonts. These
 * two write separate fields, so their order does not matter. A null snapshot is ignored
 * throughout.
 */
#include "app/runtime/export/ExportSnapshotFill.h"

#include "app/ui/settings/PreviewOptionTokens.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>

namespace vorlane::runtime {

double exportChartEndSeconds(const QList<TimelineNoteMarker>& notes)
{
    double end = 0.0;
    for (const TimelineNoteMarker& note : notes) {
        // The latest time can be a hold's end or a slide's start instead of the note's own time,
        // and the list need not be sorted, so every note is looked at. An empty list gives 0.
        end = std::max({ end, note.time, note.endTime, note.slideStartTime, note.headTime });
        for (const double start : note.slide().segmentStartTimes)
            end = std::max(end, start);
    }
    return end;
}

double exportDurationFor(double chartEnd, double trackSeconds)
{
    // Three seconds are left after the last note: a chart ending at 62.5 with a 60 second track
    // lasts 65.5, and with a 120 second track 120. A chart without notes gets no such tail, and
    // the final 0.0 keeps a negative track length out.
    const double tail = chartEnd > 0.0 ? chartEnd + 3.0 : 0.0;
    return std::max({ trackSeconds, tail, 0.0 });
}

void stampSnapshotJob(video_export::VideoExportSnapshot* snapshot)
{
    if (!snapshot)
        return;
    // Each call draws a new id, so stamping the same snapshot twice makes it a different job.
    snapshot->jobId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    snapshot->createdAtUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QStringList fonts = app_preferences::readHudFontPaths(app_preferences::loadVideoExportSettings());
    // Every area is written: those beyond the end of the stored list get an empty path, which also
    // clears one left from an earlier fill, and surplus list entries are ignored.
    for (int area = 0; area < video_export::kExportHudFontAreaCount; ++area)
        snapshot->hudFonts[std::size_t(area)] = area < fonts.size() ? fonts.at(area) : QString();
}

void setSnapshotAudioTiming(
    const PreviewAudioSettings& audio, const TimingOffsets& timing, video_export::VideoExportSnapshot* snapshot)
{
    if (!snapshot)
        return;
    // Copied first and normalised in the snapshot, so the caller's settings stay untouched.
    snapshot->audio = audio;
    preview_audio::normalizePreviewAudioSettings(snapshot->audio);
    snapshot->timing = timing;
    sanitizeTimingOffsets(snapshot->timing);
}

void fillSnapshotFromTask(const video_export::VideoExportTask& t, video_export::VideoExportSnapshot* snapshot)
{
    if (!snapshot)
        return;
    // The fields are copied one by one, so a new task setting needs its own line here; without it
    // the snapshot silently keeps the value it had.
    video_export::VideoExportSnapshot& s = *snapshot;
    // "render"
    s.backgroundBrightnessOuter = t.backgroundBrightnessOuter;
    s.backgroundBrightnessInner = t.backgroundBrightnessInner;
    s.layoutSquareScale = t.layoutSquareScale;
    s.fireworkBrightness = t.fireworkBrightness;
    s.fireworkStyle = t.fireworkStyle;
    s.smoothBrightness = t.smoothBrightness;
    s.outlineVariant = t.outlineVariant;
    s.backgroundScaleMode = t.backgroundScaleMode;
    s.tapFlowSpeed = t.tapFlowSpeed;
    s.touchFlowSpeed = t.touchFlowSpeed;
    s.slideEarlierSecondAndTextOnTop = t.slideEarlierSecondAndTextOnTop;
    s.tapJudgeTextDistance = t.tapJudgeTextDistance;
    s.judgeEffectStyle = t.judgeEffectStyle;
    s.renderMode = t.renderMode;
    s.showSlideTracks = t.showSlideTracks;
    s.showJudgeMarkers = t.showJudgeMarkers;
    s.showTouchTrail = t.showTouchTrail;
    s.showChartReviewSlideJudgeOverlay = t.showChartReviewSlideJudgeOverlay;
    s.showChartReviewTapJudgeOverlay = t.showChartReviewTapJudgeOverlay;
    s.showChartReviewBreakJudgeOverlay = t.showChartReviewBreakJudgeOverlay;
    s.showChartReviewTouchJudgeOverlay = t.showChartReviewTouchJudgeOverlay;
    s.wifiNeedC = t.wifiNeedC;
    s.handRadiusPx = t.handRadiusPx;
    s.staticTapOnSlideThresholdSeconds = t.staticTapOnSlideThresholdSeconds;
    s.showTimestamp = t.showTimestamp;
    s.showObjectStatsHud = t.showObjectStatsHud;
    s.showChartInfoHud = t.showChartInfoHud;
    s.clockCountEnabled = t.clockCountEnabled;
    s.centerDisplayMode = t.centerDisplayMode;
    s.skinWaitMs = t.skinWaitMs;
    // "audio", "timing"
    setSnapshotAudioTiming(t.audioSettings, t.timingOffsets, &s);
    // "export"
    s.startSeconds = t.startSeconds;
    s.durationSeconds = t.durationSeconds;
    s.outputWidth = t.outputWidth;
    s.outputHeight = t.outputHeight;
    s.fps = t.fps;
    s.audioBitrateKbps = t.audioBitrateKbps;
    s.rateMode = t.rateMode;
    s.qualityLevel = t.qualityLevel;
    s.sizeLimitMb = t.sizeLimitMb;
    s.videoBitrateKbps = t.videoBitrateKbps;
    s.fullRangeExport = t.fullRangeExport;
    s.outputMode = t.outputMode;
    // "intro"
    s.introSoundFile = t.introSoundFile;
}

IntroTrackInfo snapshotIntroCard(const video_export::VideoExportTask& task, const IntroTrackInfo& chartCard)
{
    // The intro belongs to a full-range export only. The chart's card is the base, and the task's
    // entries are laid over it.
    if (task.intro.enabled && task.fullRangeExport) {
        IntroTrackInfo card = chartCard;
        card.enabled = true;
        applyIntroCardOverrides(task.intro, &card);
        return card;
    }
    // In the other cases the task's own card is returned with its contents but switched off, so a
    // partial export has no intro even if the task enables one.
    IntroTrackInfo card = task.intro;
    card.enabled = false;
    return card;
}

} // namespace vorlane::runtime
