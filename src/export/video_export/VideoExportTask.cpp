/*
 * Prints an export result as readable debug text.
 */
#include "export/video_export/VideoExportTask.h"

#include <QDebug>

namespace vorlane::video_export {

QDebug operator<<(QDebug debug, const VideoExportResult& result)
{
    // Restores the stream's settings on return, so nospace() does not affect the caller's later
    // output.
    QDebugStateSaver saver(debug);
    debug.nospace() << "VideoExportResult(success " << result.success << ", error " << result.error << ", details "
                    << result.details << ", output " << result.outputPath << ')';
    return debug;
}

} // namespace vorlane::video_export
