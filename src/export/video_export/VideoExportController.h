#pragma once

#include "export/video_export/VideoExportTask.h"

#include <QString>

#include <functional>

namespace vorlane::video_export {

// The entry points of the export engine. Each runs one export synchronously on
// the calling thread and returns only when it succeeded, failed or was canceled.
class VideoExportController {
public:
    VideoExportController() = delete;

    // The task to finished files: the MP4 with its soundtrack, the WAV, or both;
    // a GIF task goes whole to the GIF export. The progress callback may be empty
    // (no progress, no cancel). Failures and cancels come back in the result.
    static VideoExportResult exportPreparedTask(
        const VideoExportTask& task, const std::function<bool(int, const QString&)>& progress);

    // The command line's export: the same run without progress or cancel, under
    // an operation scope of its own. Exceptions are not caught here.
    static VideoExportResult exportFullPreview(const VideoExportTask& task);
};

} // namespace vorlane::video_export
