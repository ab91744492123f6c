#pragma once

#include "app/runtime/media/alignment/VideoAlignmentTypes.h"

#include <atomic>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace vorlane::media {

// Measures how far the background video's own sound is ahead of or behind the
// track and re-encodes the video shifted by that much (nothing below 0.02 s).
// The video as it was stays as its backup (backupPath, see
// mediaBackupPathForRewrite); every move goes through a staging
// folder ".vorlane_pv_align_XXXXXX" beside the video and is rolled back when a
// later one fails; files that cannot be put back stay there, named in the
// message. Pool thread; a cancel after the swap began does not interrupt it.
VideoAudioAlignmentResult alignVideoToTrack(const AlignmentRequest& request,
    const std::shared_ptr<std::atomic_bool>& cancelFlag, const VideoAlignmentControl::ProgressCallback& progress);

// The byte copy of the video for the backup, in 1 MiB chunks (Finalize 1..98).
bool copyAlignmentBackup(const QString& sourcePath, const QString& destinationPath, VideoAlignmentControl& control,
    LocalizedText& message);

// The swap: earlier backup aside, video aside, encode in, copy to the backup.
VideoAudioAlignmentStatus finalizeAlignedVideo(const QString& videoPath, const QString& backupPath,
    const QString& alignedPath, const QString& backupCopyPath, QTemporaryDir& staging, VideoAlignmentControl& control,
    LocalizedText& message);

} // namespace vorlane::media
