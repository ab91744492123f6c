#pragma once

#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "task/LocalizedText.h"

#include <QString>

class QTemporaryDir;

namespace vorlane::media {

// The file side of the background video compression. Every move goes through
// renameWithRetry (never overwrites, retries, logs under
// "media/video_compression"); a file that cannot be put back keeps the staging
// folder on disk and names it in the message. Pool thread; blocks.

// Copies the video into the staging folder in 1 MiB chunks, reporting Backup
// 0..99; false on a cancel (no message) or a failure (its message).
bool copyFileWithProgress(const QString& sourcePath, const QString& destinationPath, VideoCompressionControl& control,
    LocalizedText& error);

// Moves the staged copy to the backup name beside the video; an earlier backup
// goes to "previous_backup.mp4" in the staging folder (and with it). Reports
// Backup 100 once the backup is in place.
bool installVideoBackup(const QString& stagedBackupPath, const QString& backupPath, QTemporaryDir& staging,
    VideoCompressionControl& control, LocalizedText& error);

// Swaps the compressed file in under the video's name (the video moves to
// "original.mp4" in the staging folder first). When that fails the video is put
// back and the result kept beside it.
VideoCompressionStatus replaceWithCompressedVideo(const QString& videoPath, const QString& compressedPath,
    QTemporaryDir& staging, VideoCompressionControl& control, LocalizedText& error);

// Moves the result to "%1_compressed.%2" beside the unchanged video.
VideoCompressionStatus keepCompressedBesideOriginal(
    const QString& compressedPath, const QString& videoPath, QTemporaryDir& staging, LocalizedText& error);

// The video's sibling "<complete base name><tag>.<suffix>" ("_bak", "_compressed").
QString videoSiblingPath(const QString& videoPath, const QString& tag);

} // namespace vorlane::media
