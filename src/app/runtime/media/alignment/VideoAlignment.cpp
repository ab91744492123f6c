/*
 * Runs the alignment as a chain of blocking steps: probe, two envelope decodes, match, encode,
 * backup copy, then the file swap. alignVideoToTrack drives them and leaves through one exit as
 * soon as a step fails or the job is cancelled. Until the swap begins, the new files are written
 * only inside a staging folder, so an early exit leaves the video where it was.
 * finalizeAlignedVideo then exchanges the files by renames and undoes them in reverse order on
 * failure.
 */
#include "app/runtime/media/alignment/VideoAlignment.h"

#include "app/runtime/media/alignment/AudioAlignmentSignal.h"
#include "app/runtime/media/compression/VideoCompressionStaging.h"
#include "app/runtime/media/files/ChunkedCopy.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/StagingMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <sys/stat.h>

namespace vorlane::media {
namespace {

const QString kLogTag = QStringLiteral("media/audio_alignment");
constexpr double kAlignedBelowSeconds = 0.02;

bool move(const QString& from, const QString& to)
{
    return renameWithRetry(from, to, kLogTag);
}

// Moves a file back; when that fails too, the staging folder stays and is named.
void moveBack(const QString& from, const QString& to, QTemporaryDir& staging, LocalizedText& message)
{
    if (!move(from, to))
        keepStagingFolderForRecovery(staging, message);
}

} // namespace

bool copyAlignmentBackup(const QString& sourcePath, const QString& destinationPath, VideoAlignmentControl& control,
    LocalizedText& message)
{
    control.reportStage(VideoAudioAlignmentStage::Finalize, 0);
    if (control.isCancelled())
        return false;
    // The copy takes 1 to 98 of the stage, leaving 99 and 100 to the swap. Half of the file copied
    // reports 49; a first chunk that would round down to 0 reports 1.
    const ChunkedCopyOutcome outcome
        = copyFileInChunks(sourcePath, destinationPath, control, [&control](qint64 copied, qint64 total) {
              if (total > 0)
                  control.reportStage(
                      VideoAudioAlignmentStage::Finalize, int(std::clamp<qint64>(copied * 98 / total, 1, 98)));
          });
    switch (outcome.failure) {
    case ChunkedCopyOutcome::None:
        return true;
    case ChunkedCopyOutcome::Cancelled:
        return false;
    case ChunkedCopyOutcome::OpenSource:
    case ChunkedCopyOutcome::OpenDestination:
        message
            = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(destinationPath));
        return false;
    default:
        message = LocalizedText(outcome.errorString);
        return false;
    }
}

VideoAudioAlignmentStatus finalizeAlignedVideo(const QString& videoPath, const QString& backupPath,
    const QString& alignedPath, const QString& backupCopyPath, QTemporaryDir& staging, VideoAlignmentControl& control,
    LocalizedText& message)
{
    control.reportStage(VideoAudioAlignmentStage::Finalize, 99);
    // This is the last cancel check. From here the renames run to their end or are rolled back, so
    // a cancel cannot leave the files half exchanged.
    if (control.isCancelled())
        return VideoAudioAlignmentStatus::Cancelled;
    const LocalizedText backupFailure
        = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(backupPath));
    const QString original = staging.filePath(QStringLiteral("original.mp4"));
    const QString previous = staging.filePath(QStringLiteral("previous_backup.mp4"));
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link counts as an existing backup even when
    // its target is gone. The test below then refuses it, like a folder, because only a regular
    // file may be moved aside.
    const bool hadBackup = ::lstat(QFile::encodeName(backupPath).constData(), &info) == 0;
    if (hadBackup && (!S_ISREG(info.st_mode) || !move(backupPath, previous))) {
        message = backupFailure;
        return VideoAudioAlignmentStatus::Failed;
    }
    // Does nothing when there was no earlier backup. It runs after the video has been dealt with,
    // which keeps the undo in the reverse order of the moves.
    const auto restoreBackup = [&] {
        if (hadBackup)
            moveBack(previous, backupPath, staging, message);
    };
    if (!move(videoPath, original)) {
        message = LocalizedText::translated("media_tools.failed_to_stage_original_file").arg(videoPath);
        restoreBackup();
        return VideoAudioAlignmentStatus::Failed;
    }
    // Between the previous move and this one nothing exists at the video's path, so a failure here
    // has to bring the original back first.
    if (!move(alignedPath, videoPath)) {
        message = LocalizedText::translated("media_tools.replace_failed").arg(videoPath);
        moveBack(original, videoPath, staging, message);
        restoreBackup();
        return VideoAudioAlignmentStatus::Failed;
    }
    // The backup is the copy made beforehand, not the original moved aside. After success the
    // original and the earlier backup are still in staging and go away with that folder.
    if (move(backupCopyPath, backupPath)) {
        control.reportStage(VideoAudioAlignmentStage::Finalize, 100);
        return VideoAudioAlignmentStatus::Aligned;
    }
    message = backupFailure;
    // The encode has to leave the video's path before the original can return to it. If it will
    // not move, the original stays in staging and the folder is kept.
    if (move(videoPath, alignedPath))
        moveBack(original, videoPath, staging, message);
    else
        keepStagingFolderForRecovery(staging, message);
    restoreBackup();
    return VideoAudioAlignmentStatus::Failed;
}

VideoAudioAlignmentResult alignVideoToTrack(const AlignmentRequest& request,
    const std::shared_ptr<std::atomic_bool>& cancelFlag, const VideoAlignmentControl::ProgressCallback& progress)
{
    VideoAlignmentControl control(cancelFlag, progress);
    VideoAudioAlignmentResult result;
    // The status starts as Failed and changes here only for a cancel. The message may still hold
    // the fallback text set before the decodes, so callers should tell a cancel by the status.
    const auto stop = [&] {
        result.stage = static_cast<VideoAudioAlignmentStage>(control.lastStage);
        if (control.isCancelled())
            result.status = VideoAudioAlignmentStatus::Cancelled;
        return result;
    };

    MediaStreamProbe probe;
    if (!probeMediaStreams(request, probe, control, result.message))
        return stop();
    if (!probe.hasAudio) {
        result.message = LocalizedText::translated("media_tools.video_audio_missing");
        return stop();
    }
    // The decodes and the match may fail without a text of their own.
    result.message = LocalizedText::translated("media_tools.video_alignment_offset_failed");
    AudioEnvelope videoEnvelope;
    AudioEnvelope trackEnvelope;
    if (!decodeAudioEnvelope(request.ffmpegProgram, request.videoPath, videoEnvelope, control, result.message,
            probe.durationSeconds)
        || !decodeAudioEnvelope(request.ffmpegProgram, request.trackPath, trackEnvelope, control, result.message,
            probe.durationSeconds)
        || !findAudioOffsetByCorrelation(trackEnvelope, videoEnvelope, result.offsetSeconds, control))
        return stop();
    // The envelopes are not needed after the match, so their memory is released before the long
    // encode.
    videoEnvelope = {};
    trackEnvelope = {};
    if (control.isCancelled())
        return stop();
    // The sign does not matter: -0.015 s counts as aligned, while exactly 0.02 s, one envelope
    // step, goes on to the encode.
    if (std::abs(result.offsetSeconds) < kAlignedBelowSeconds) {
        result.status = VideoAudioAlignmentStatus::AlreadyAligned;
        result.stage = static_cast<VideoAudioAlignmentStage>(control.lastStage);
        result.message = LocalizedText();
        return result;
    }

    control.reportStage(VideoAudioAlignmentStage::Encode, 0);
    const QString folder = QFileInfo(request.videoPath).absolutePath();
    // Staging lies in the video's own folder so that the swap can use renames, which do not work
    // across file systems.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".vorlane_pv_align_XXXXXX")));
    if (!staging.isValid()) {
        result.message = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(folder));
        return stop();
    }
    const QString aligned = staging.filePath(QStringLiteral("aligned.mp4"));
    const QString backupCopy = staging.filePath(QStringLiteral("backup.mp4"));
    if (!encodeAlignedVideo(request, probe, aligned, control, result.message, result.offsetSeconds))
        return stop();
    const QString backup = mediaBackupPathForRewrite(request.videoPath);
    // Set before the copy, so the path is also filled in when the copy or the swap fails; only the
    // status tells whether the backup was made.
    result.backupPath = backup;
    // The slow copy comes before any rename, so a full disk or a cancel during it leaves the video
    // and the earlier backup in place.
    if (!copyAlignmentBackup(request.videoPath, backupCopy, control, result.message))
        return stop();
    result.status
        = finalizeAlignedVideo(request.videoPath, backup, aligned, backupCopy, staging, control, result.message);
    result.stage = static_cast<VideoAudioAlignmentStage>(control.lastStage);
    // Clears the fallback text, which would otherwise accompany a success.
    if (result.status == VideoAudioAlignmentStatus::Aligned)
        result.message = LocalizedText();
    return result;
}

} // namespace vorlane::media
