/*
 * Runs an export on the calling thread, sending a GIF task to the GIF export and any other to a
 * VideoExportPreparedTask. Both get the same wrapped progress callback, whose true answer means
 * cancel.
 */
#include "export/video_export/VideoExportController.h"

#include "common/OperationScope.h"
#include "export/video_export/ExportTermination.h"
#include "export/video_export/VideoExportPreparedTask.h"
#include "export/video_export/gif/GifExport.h"

using namespace Qt::StringLiterals;

namespace vorlane::video_export {

VideoExportResult VideoExportController::exportPreparedTask(
    const VideoExportTask& task, const std::function<bool(int, const QString&)>& callerProgress)
{
    // A stop asked from outside cancels at the next report like the user's cancel.
    const std::function<bool(int, const QString&)> progress = [&callerProgress](int percent, const QString& text) {
        // The caller is asked first, so it still gets the report when a stop was requested; an
        // empty callback counts as no cancel.
        const bool canceled = callerProgress && callerProgress(percent, text);
        return canceled || exportTerminationRequested();
    };
    // Branches off before the operation scope is opened, so a GIF task gets no scope or note here.
    if (task.outputMode == OutputGif)
        return exportGifTask(task, progress);
    logging::OperationScope scope("VideoExportController::exportPreparedTask");
    scope.addNote(u"output=%1 chart=%2 size=%3x%4 fps=%5"_s.arg(task.outputPath, task.chartPath,
        QString::number(task.outputWidth), QString::number(task.outputHeight), QString::number(task.fps)));
    VideoExportPreparedTask run(task, progress);
    return run.run();
}

VideoExportResult VideoExportController::exportFullPreview(const VideoExportTask& task)
{
    logging::OperationScope scope("VideoExportController::exportFullPreview");
    scope.addNote(u"output=%1"_s.arg(task.outputPath));
    // The empty callback cannot cancel, but an outside termination request still does through the
    // wrapper.
    return exportPreparedTask(task, ExportProgressCallback());
}

} // namespace vorlane::video_export
