/*
 * Takes one background video from the first checks to the swap: it refuses what is missing, empty
 * or already small, copies the video into a staging folder, installs that copy as the backup,
 * probes the duration and encodes at most twice. The probe and the encodes read the backup, so the
 * video itself stays in place until the swap. The steps share one control for cancel and progress
 * and write their failure text into the same message. A step that stops on a cancel leaves that
 * message empty, which is how the end of a run tells a cancel from a failure.
 */
#include "app/runtime/media/compression/VideoCompression.h"

#include "app/runtime/media/compression/VideoCompressionStaging.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/StagingFolderOwner.h"
#include "common/Logging.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vorlane::media {

VideoCompressionResult failVideoCompression(
    VideoCompressionResult& result, const VideoCompressionControl& control, const VideoCompressionRequest& request)
{
    result.stage = static_cast<VideoCompressionStage>(control.lastStage);
    // The message decides, not the cancel alone: when a step failed with a text and the user
    // cancels a moment later, the run still counts as Failed and is logged.
    if (control.isCancelled() && result.message.isEmpty()) {
        result.status = VideoCompressionStatus::Cancelled;
    } else {
        result.status = VideoCompressionStatus::Failed;
        logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("media/video_compression"),
            QStringLiteral("failed file=%1 stage=%2 error=%3")
                .arg(request.videoPath, QString::number(control.lastStage), result.message.toString()),
            logging::LogFlag::Force, logging::LogLevel::Error);
    }
    return result;
}

VideoCompressionResult compressVideoToTargetSize(const VideoCompressionRequest& request,
    const std::shared_ptr<std::atomic_bool>& cancelFlag, const VideoCompressionControl::ProgressCallback& progress)
{
    VideoCompressionResult result;
    VideoCompressionControl control(cancelFlag, progress);
    // Without a key the text left by the failing step stays, and an empty one stays empty so that
    // a cancel can be recognised.
    const auto fail = [&](const char* key = nullptr) {
        if (key)
            result.message = LocalizedText::translated(key);
        return failVideoCompression(result, control, request);
    };
    if (control.isCancelled())
        return fail();

    const QFileInfo video(request.videoPath);
    // A missing path or a folder counts as 0 bytes and is refused together with an empty file.
    const qint64 sourceBytes = video.isFile() ? video.size() : 0;
    if (sourceBytes <= 0)
        return fail("media_tools.batch_pv_invalid_file");
    // What a killed run of this tool left beside the video goes first.
    removeAbandonedStagingFolders(
        video.absolutePath(), QStringLiteral(".vorlane_video_compress_*"), QStringLiteral("media/video_compression"));
    // Exactly 20,000,000 bytes still goes on, 19,999,999 is refused. The test comes after the
    // clean-up, so leftovers beside a small video are removed as well.
    if (sourceBytes < kVideoSizeLimitBytes)
        return fail("media_tools.the_current_video_is_already");

    // Beside the video, so the moves between the two stay on one file system and need no second
    // copy of the data.
    QTemporaryDir staging(QDir(video.absolutePath()).filePath(QStringLiteral(".vorlane_video_compress_XXXXXX")));
    if (!staging.isValid())
        return fail("media_tools.pass_log_directory_failed");
    // Released before the folder goes, or when it is kept for recovery.
    const StagingFolderOwner owner(staging.path());
    const QString stagedBackup = staging.filePath(QStringLiteral("backup.mp4"));
    const QString backupPath = mediaBackupPathForRewrite(request.videoPath);
    // Filled in before the copy starts, so the path alone does not say that a backup was made.
    result.backupPath = backupPath;
    if (!copyFileWithProgress(request.videoPath, stagedBackup, control, result.message)
        || !installVideoBackup(stagedBackup, backupPath, staging, control, result.message))
        return fail();

    double duration = 0.0;
    if (!probeVideoDuration(request, backupPath, duration, control, result.message))
        return fail();
    const QString output = staging.filePath(QStringLiteral("compressed.mp4"));
    BitrateBudget budget = bitrateBudgetForSize(kVideoBudgetCapBytes, duration);
    qint64 produced = 0;
    // Attempt 0 uses the budget from the duration, attempt 1 the shrunken one. Both passes of an
    // attempt share a log prefix because pass 2 reads the statistics pass 1 wrote; a new prefix
    // per attempt keeps the old statistics out.
    for (int attempt = 0;; ++attempt) {
        const QString passLog = staging.filePath(QStringLiteral("x264-attempt-%1").arg(attempt));
        for (int pass = 1; pass <= 2; ++pass) {
            const QStringList arguments = videoCompressionArguments(backupPath, output, passLog, budget, pass);
            if (!runFfmpegPass(request, arguments, pass, control, result.message, duration))
                return fail();
        }
        produced = QFileInfo(output).exists() ? QFileInfo(output).size() : 0;
        if (isCompressedSizeAcceptable(sourceBytes, produced))
            break;
        // The source has at least 20,000,000 bytes here, so a refused size below the limit can
        // only be 0: the output is missing or empty, and a lower bitrate would not help.
        if (produced < kVideoSizeLimitBytes)
            return fail("media_tools.compressed_size_not_reduced");
        if (attempt == 1)
            return fail("media_tools.compressed_size_exceeded");
        budget = shrinkBitrateBudget(budget, produced);
    }

    // The status is taken over as it is, because going through fail would turn
    // CompressedButReplaceFailed into Failed.
    result.status = replaceWithCompressedVideo(request.videoPath, output, staging, control, result.message);
    if (result.status == VideoCompressionStatus::Compressed) {
        result.message = LocalizedText();
        if (logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
            logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("media/video_compression"),
                QStringLiteral("compressed file=%1 original_bytes=%2 compressed_bytes=%3 duration_seconds=%4")
                    .arg(request.videoPath, QString::number(sourceBytes), QString::number(produced),
                        QString::number(duration, 'f', 3)));
    }
    result.stage = static_cast<VideoCompressionStage>(control.lastStage);
    return result;
}

} // namespace vorlane::media
