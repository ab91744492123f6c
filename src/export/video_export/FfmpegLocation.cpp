#include "export/video_export/FfmpegLocation.h"

#include "app/runtime/media/ffmpeg/FfmpegLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorlane::video_export {
namespace {

const QString kFfprobeName = QStringLiteral("ffprobe");

QString acceptedExecutable(const QString& candidate)
{
    if (candidate.isEmpty())
        return {};
    const QFileInfo info(candidate);
    if (!info.exists() || !info.isFile() || !info.isExecutable())
        return {};
    return QDir::cleanPath(candidate);
}

} // namespace

QString resolveFfmpegExecutable()
{
    return media::findFfmpegExecutable();
}

QString resolveFfprobeExecutable(const QString& ffmpegPath)
{
    if (!ffmpegPath.isEmpty()) {
        const QString beside = acceptedExecutable(QFileInfo(ffmpegPath).dir().filePath(kFfprobeName));
        if (!beside.isEmpty())
            return beside;
    }
    return acceptedExecutable(QStandardPaths::findExecutable(kFfprobeName));
}

QString ffmpegExecutablePath()
{
    return resolveFfmpegExecutable();
}

} // namespace vorlane::video_export
