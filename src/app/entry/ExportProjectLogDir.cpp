#include "app/entry/ExportProjectLogDir.h"

#include "export/video_export/VideoExportSnapshot.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QDir>

namespace vorlane::app::entry {

QString exportProjectLogDir(const video_export::VideoExportSnapshot& snapshot)
{
    if (!snapshot.originalChartPath.trimmed().isEmpty())
        return QDir(waveform::metaDirectoryFor(snapshot.originalChartPath)).filePath(QStringLiteral("logs"));
    if (!snapshot.projectDir.trimmed().isEmpty())
        return QDir(QDir::cleanPath(snapshot.projectDir)).filePath(QStringLiteral(".vorlane/logs"));
    return QString();
}

} // namespace vorlane::app::entry
