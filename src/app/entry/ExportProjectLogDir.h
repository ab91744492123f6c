#pragma once

#include <QString>

namespace vorlane::video_export {
struct VideoExportSnapshot;
}

namespace vorlane::app::entry {

// The log folder of an export: "logs" in the side folder of the snapshot's chart
// file, else ".vorlane/logs" in its project folder, else empty. The export worker
// and the editor's export host both find the worker's logs by it.
QString exportProjectLogDir(const video_export::VideoExportSnapshot& snapshot);

} // namespace vorlane::app::entry
