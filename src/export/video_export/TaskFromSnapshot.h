#pragma once

#include "export/video_export/VideoExportSnapshot.h"
#include "export/video_export/VideoExportTask.h"

#include <QString>

namespace vorlane::video_export {

// The task the worker renders: the snapshot's difficulty parsed and shifted by
// the chart's "first" offset, its playability findings, the chart texts and
// every setting with its final clamp. False with a message and the output
// untouched when the output is null, the difficulty is not in the text or the
// offset is no finite number. Throws task::Cancelled when the calling thread's
// cancellation scope is set, again leaving the output untouched.
bool buildTaskFromSnapshot(const VideoExportSnapshot& snapshot, VideoExportTask* output, QString* error);

// The playability findings of the task's notes, or of the given notes with the
// task's analysis settings; empty for no notes.
AnalysisOverlayData analyzeExportNotes(const VideoExportTask& task);
AnalysisOverlayData analyzeExportNotes(const VideoExportTask& task, const QList<TimelineNoteMarker>& notes);

} // namespace vorlane::video_export
