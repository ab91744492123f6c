/*
 * Gives the export its ffmpeg and ffprobe paths by passing lookups on to the media code, with an
 * empty string meaning not found.
 */
#include "export/video_export/FfmpegLocation.h"

#include "app/runtime/media/ffmpeg/FfmpegLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorlane::video_export {
namespace {

const QString kFfprobeName = QStringLiteral("ffprobe");

} // namespace

QString resolveFfmpegExecutable()
{
    return media::findFfmpegExecutable();
}

QString resolveFfprobeExecutable(const QString& ffmpegPath)
{
    if (!ffmpegPath.isEmpty()) {
        // For /opt/tools/ffmpeg the candidate is /opt/tools/ffprobe, which is preferred to one on
        // the search path.
        const QString beside = media::acceptedExecutablePath(QFileInfo(ffmpegPath).dir().filePath(kFfprobeName));
        if (!beside.isEmpty())
            return beside;
    }
    return media::acceptedExecutablePath(QStandardPaths::findExecutable(kFfprobeName));
}

QString ffmpegExecutablePath()
{
    return resolveFfmpegExecutable();
}

} // namespace vorlane::video_export
