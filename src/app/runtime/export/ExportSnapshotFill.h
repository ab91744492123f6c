#pragma once

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QList>

struct TimelineNoteMarker;

namespace vorlane::video_export {
struct VideoExportSnapshot;
struct VideoExportTask;
} // namespace vorlane::video_export

// The parts of an export snapshot that come from the task and the stored
// preferences alike for a single export and a batch job. The chart, resource
// and output path values differ between the two and are filled by the callers.
namespace vorlane::runtime {

// The last moment of a chart: over all notes the largest of the time, end,
// slide start, head and segment start times; 0 without notes or when every
// time is negative.
double exportChartEndSeconds(const QList<TimelineNoteMarker>& notes);

// How long an export runs: the track length, or the chart end plus 3 seconds
// when that is longer and the chart end is positive; never below 0.
double exportDurationFor(double chartEnd, double trackSeconds);

// A new job id (a random UUID without braces), the creation time as UTC ISO 8601
// text and the five HUD font paths of the stored video export preferences.
void stampSnapshotJob(video_export::VideoExportSnapshot* snapshot);

// The task's render values, chart-review options, tap-on-slide threshold, HUD
// switches, clock-count switch, centre display mode and skin wait; its start,
// duration, size, frame rate, bitrates, rate group, full-range flag and output
// mode; its intro sound file; and its audio levels and timing offsets through
// setSnapshotAudioTiming. Nothing else of the snapshot changes.
void fillSnapshotFromTask(const video_export::VideoExportTask& task, video_export::VideoExportSnapshot* snapshot);

// The audio levels normalised and the timing offsets with every non-finite value 0.
void setSnapshotAudioTiming(
    const PreviewAudioSettings& audio, const TimingOffsets& timing, video_export::VideoExportSnapshot* snapshot);

// The intro card a job exports: with the task's intro enabled and a full-range
// export, `chartCard` (enabled) with the task's card choices laid over it;
// otherwise the task's own card, disabled.
IntroTrackInfo snapshotIntroCard(const video_export::VideoExportTask& task, const IntroTrackInfo& chartCard);

} // namespace vorlane::runtime
