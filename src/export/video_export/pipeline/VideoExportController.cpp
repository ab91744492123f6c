/*
 * Routes a prepared export by output mode: GIF tasks go to their own exporter, the others run
 * through VideoExportPreparedTask on the same progress callback.
 */
#include "export/video_export/pipeline/VideoExportController.h"

#include "common/OperationScope.h"
#include "export/video_export/gif/GifExport.h"
#include "export/video_export/pipeline/VideoExportPreparedTask.h"

using namespace Qt::StringLiterals;

namespace vorlane::video_export {

VideoExportResult VideoExportController::exportPreparedTask(
    const VideoExportTask& task, const std::function<bool(int, const QString&)>& progress)
{
    if (task.outputMode == OutputGif)
        return exportGifTask(task, progress);
    // Opened after the GIF branch, so GIF exports return without this scope or its note.
    logging::OperationScope scope("VideoExportController::exportPreparedTask");
    scope.addNote(u"output=%1 chart=%2 size=%3x%4 fps=%5"_s.arg(task.outputPath, task.chartPath,
        QString::number(task.outputWidth), QString::number(task.outputHeight), QString::number(task.fps)));
    VideoExportPreparedTask run(task, progress);
    return run.run();
}

} // namespace vorlane::video_export
