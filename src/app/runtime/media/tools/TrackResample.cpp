/*
 * Re-encodes a track to a 44100 Hz MP3 by way of a backup copy and a temporary file in the track's
 * folder, replacing the track only after ffmpeg has succeeded.
 */
#include "app/runtime/media/tools/TrackResample.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/files/TemporaryMediaFiles.h"
#include "app/runtime/media/probes/MediaProbes.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::media {

bool resampleTrackTo44100Hz(const QString& ffmpegPath, const QString& trackPath, JobProgressService* progress,
    LocalizedText* error, bool* cancelled, QString* backupPath)
{
    const QDir folder(QFileInfo(trackPath).absolutePath());
    const QString backup = mediaBackupPathForRewrite(trackPath);
    // Set before the copy is made, so a path handed back after a failure may not exist as a file
    // yet.
    if (backupPath)
        *backupPath = backup;
    const QString temporary = folder.filePath(QStringLiteral(".vorlane_track_44100_tmp.mp3"));
    if (!clearTemporaryMediaName(temporary, error))
        return false;
    if (!copyFileWithRetry(trackPath, backup, error))
        return false;
    double duration = 0.0;
    // The result is ignored on purpose of the call: the length only tells the runner what duration
    // to expect.
    probeMediaDuration(ffmpegPath, backup, &duration, nullptr);

    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-y") };
    arguments << chartMediaInput(backup, ChartMediaKind::Track);
    // "-vn" leaves out video streams, which include an embedded cover picture.
    arguments << QStringLiteral("-vn") << QStringLiteral("-ar") << QStringLiteral("44100") << QStringLiteral("-c:a")
              << QStringLiteral("libmp3lame") << QStringLiteral("-q:a") << QStringLiteral("2") << temporary;
    const LocalizedText label = LocalizedText::translated("media_tools.processing_audio");
    if (runFfmpegWithProgress(ffmpegPath, arguments, progress, label, label, error, cancelled, duration))
        return replaceFileSafely(temporary, trackPath, error);
    // Reached when ffmpeg failed or was cancelled; the partial output goes and the track stays.
    removeTemporaryMediaName(temporary);
    return false;
}

} // namespace vorlane::media
