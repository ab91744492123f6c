#pragma once

#include "export/video_export/VideoExportTask.h"

// A short silent GIF of a stretch of the preview: 480 x 270 at 24 frames per
// second, looping. Runs on the calling thread and blocks it.
namespace vorlane::video_export {

// Output mode gif, 480 x 270, 24 fps, no full range, no intro, no clock count,
// no preview limit.
void applyGifExportPreset(VideoExportTask& task);

// Renders the frames into ffmpeg, makes one palette for the clip and puts the
// GIF onto the task's output path; an existing file there survives every failure.
VideoExportResult exportGifTask(const VideoExportTask& task, const ExportProgressCallback& progress);

} // namespace vorlane::video_export
