/*
 * Picks the background file for an export from two sources, the chart's folder and a path given by
 * the caller. The two resolvers rank them differently: one prefers the folder's file, the other
 * the given path, falling back to the first.
 */
#include "export/video_export/ExportMediaFiles.h"

#include "app/runtime/document/ChartFolderFiles.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::video_export {

QString resolveExportBackgroundMedia(const QString& chartPath, const QString& mediaPath, bool allowVideo)
{
    const QString folder = chartPath.isEmpty() ? QString() : QFileInfo(chartPath).absolutePath();
    if (!folder.isEmpty()) {
        const QString own = runtime::findChartBackgroundFile(folder, allowVideo);
        if (!own.isEmpty())
            return own;
    }
    const QString path = cleanPathOrEmpty(mediaPath);
    if (!media::isSupportedBackgroundFile(path, allowVideo))
        return {};
    // A chart's track can itself be a file type that passes as a background, so the given path is
    // dropped when it names the track, ignoring case.
    const QString track = runtime::findChartTrackFile(folder);
    if (!track.isEmpty() && track.compare(path, Qt::CaseInsensitive) == 0)
        return {};
    return path;
}

QString exportStageMedia(const QString& chartPath, const QString& mediaPath)
{
    const QString path = cleanPathOrEmpty(mediaPath);
    return media::isSupportedBackgroundFile(path, true) ? path : resolveExportBackgroundMedia(chartPath, path, true);
}

bool isStillImageFile(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // "cover.final.PNG" gives "png" and matches; "cover." gives an empty suffix and doesn't.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1).toLower();
    for (const char* still : { "jpg", "jpeg", "png", "bmp", "webp" }) {
        if (suffix == QLatin1String(still))
            return true;
    }
    return false;
}

QString cleanPathOrEmpty(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

} // namespace vorlane::video_export
