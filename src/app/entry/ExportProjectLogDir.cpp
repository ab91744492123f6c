/*
 * Picks the log folder by path work alone, without creating it, and prefers the chart over the
 * project folder.
 */
#include "app/entry/ExportProjectLogDir.h"

#include "export/video_export/VideoExportSnapshot.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QDir>

namespace vorlane::app::entry {

QString exportProjectLogDir(const video_export::VideoExportSnapshot& snapshot)
{
    const QString chartPath = snapshot.originalChartPath.trimmed();
    if (!chartPath.isEmpty()) {
        const QString meta = waveform::metaDirectoryFor(chartPath);
        if (!meta.isEmpty())
            return QDir(meta).filePath(QStringLiteral("logs"));
    }
    // Reached also when the chart has no side folder; "/a/b/../c" gives "/a/c/.vorlane/logs".
    const QString projectDir = snapshot.projectDir.trimmed();
    if (!projectDir.isEmpty())
        return QDir(QDir::cleanPath(projectDir)).filePath(QStringLiteral(".vorlane/logs"));
    return QString();
}

} // namespace vorlane::app::entry
