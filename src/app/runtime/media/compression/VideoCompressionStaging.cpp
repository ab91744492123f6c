/*
 * Makes the backup and swaps the result in by moving files, with a way back for a move that fails.
 * A file that has to make room goes into the staging folder first, so it can be put back when the
 * next move fails. If putting it back fails too, the staging folder is kept, because it then holds
 * that file and would otherwise be deleted with it. The texts build on each other: the cause is
 * set in `error` first, and the recovery steps start from it.
 */
#include "app/runtime/media/compression/VideoCompressionStaging.h"

#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/files/ChunkedCopy.h"
#include "app/runtime/media/files/StagingMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::media {
namespace {

const QString kLogTag = QStringLiteral("media/video_compression");

// Looks at the name itself and not at a link's target, so a dangling link still counts as taken.
// Any lstat failure counts as absent.
bool existsNoFollow(const QString& path, struct stat* info = nullptr)
{
    struct stat status {};
    const bool exists = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
    if (info)
        *info = status;
    return exists;
}

} // namespace

QString videoSiblingPath(const QString& videoPath, const QString& tag)
{
    const QFileInfo video(videoPath);
    // The three values go in with one arg call, so a "%1" inside a file name is not replaced in
    // turn. "a.b.mp4" with "_bak" becomes "a.b_bak.mp4".
    return QDir(video.absolutePath()).filePath(QStringLiteral("%1%2.%3").arg(video.completeBaseName(), tag, video.suffix()));
}

bool copyFileWithProgress(const QString& sourcePath, const QString& destinationPath, VideoCompressionControl& control,
    LocalizedText& error)
{
    control.reportStage(VideoCompressionStage::Backup, 0);
    if (control.isCancelled())
        return false;
    const ChunkedCopyOutcome outcome
        = copyFileInChunks(sourcePath, destinationPath, control, [&control](qint64 copied, qint64 total) {
              // An unknown or zero total reports nothing and avoids the division. 5,000,000 of
              // 20,000,000 bytes give 24; 100 is left for the moment the backup is installed.
              if (total > 0)
                  control.reportStage(
                      VideoCompressionStage::Backup, int(qBound(qint64(0), copied * 99 / total, qint64(99))));
          });
    switch (outcome.failure) {
    case ChunkedCopyOutcome::None:
        return true;
    case ChunkedCopyOutcome::Cancelled:
        return false;
    case ChunkedCopyOutcome::OpenDestination:
        error = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(destinationPath));
        return false;
    default:
        error = LocalizedText(outcome.errorString);
        return false;
    }
}

bool installVideoBackup(const QString& stagedBackupPath, const QString& backupPath, QTemporaryDir& staging,
    VideoCompressionControl& control, LocalizedText& error)
{
    if (control.isCancelled())
        return false;
    const LocalizedText failure
        = LocalizedText::translated("media_tools.failed_to_write_file_1").arg(QDir::toNativeSeparators(backupPath));
    const QString previous = staging.filePath(QStringLiteral("previous_backup.mp4"));
    struct stat info {};
    bool movedAside = false;
    if (existsNoFollow(backupPath, &info)) {
        // The old backup has to leave first because the move never overwrites. A folder or a link
        // under the backup name is refused and stays where it is.
        if (!S_ISREG(info.st_mode) || !renameWithRetry(backupPath, previous, kLogTag)) {
            error = failure;
            return false;
        }
        movedAside = true;
    }
    if (renameWithRetry(stagedBackupPath, backupPath, kLogTag)) {
        control.reportStage(VideoCompressionStage::Backup, 100);
        return true;
    }
    // Set before the undo, so that the recovery note has the cause to start from.
    error = failure;
    // Puts the earlier backup back. Should that fail, its only copy lies in the staging folder,
    // which must then outlive this run.
    if (movedAside && !renameWithRetry(previous, backupPath, kLogTag))
        keepStagingFolderForRecovery(staging, error);
    return false;
}

VideoCompressionStatus replaceWithCompressedVideo(const QString& videoPath, const QString& compressedPath,
    QTemporaryDir& staging, VideoCompressionControl& control, LocalizedText& error)
{
    control.reportStage(VideoCompressionStage::Replace, 99);
    // The last point at which a cancel counts. Once the video has been moved away the swap runs to
    // its end or is undone, so a cancel cannot leave the name without a file.
    if (control.isCancelled())
        return VideoCompressionStatus::Cancelled;
    const QString original = staging.filePath(QStringLiteral("original.mp4"));
    // If this first move fails the video is still under its name, and only the result needs a
    // place.
    if (!renameWithRetry(videoPath, original, kLogTag)) {
        error = LocalizedText::translated("media_tools.failed_to_stage_original_file").arg(videoPath);
        return keepCompressedBesideOriginal(compressedPath, videoPath, staging, error);
    }
    if (renameWithRetry(compressedPath, videoPath, kLogTag)) {
        control.reportStage(VideoCompressionStage::Replace, 100);
        return VideoCompressionStatus::Compressed;
    }
    error = LocalizedText::translated("media_tools.replace_failed").arg(videoPath);
    // The video goes back before the result is looked after. If it cannot, both files are still in
    // the staging folder, and it is kept.
    if (!renameWithRetry(original, videoPath, kLogTag)) {
        keepStagingFolderForRecovery(staging, error);
        return VideoCompressionStatus::Failed;
    }
    return keepCompressedBesideOriginal(compressedPath, videoPath, staging, error);
}

// Expects the video back under its own name and the reason for the failed swap in `error`, which
// becomes the second paragraph of the final message.
VideoCompressionStatus keepCompressedBesideOriginal(
    const QString& compressedPath, const QString& videoPath, QTemporaryDir& staging, LocalizedText& error)
{
    const QString side = videoSiblingPath(videoPath, QStringLiteral("_compressed"));
    const QByteArray nativeSide = QFile::encodeName(side);
    // Clears an older result, since the move below never overwrites. The outcome is not checked
    // here: if the name is still taken, that move fails and the staging folder is kept.
    for (int attempt = 0; attempt < kMediaFileAttempts && existsNoFollow(side); ++attempt) {
        // An injected fault skips the unlink and counts as a failed try.
        const int fault = injectedMediaFileFault(MediaFileOp::Remove, side);
        if (fault == 0 && ::unlink(nativeSide.constData()) == 0)
            break;
        QThread::msleep(kMediaFileRetryMs);
    }
    if (!renameWithRetry(compressedPath, side, kLogTag)) {
        keepStagingFolderForRecovery(staging, error);
        return VideoCompressionStatus::Failed;
    }
    // Copied because the renderer runs after this function has returned and is itself stored in
    // `error`, so it cannot read the cause from there.
    const LocalizedText cause = error;
    const LocalizedText kept
        = LocalizedText::translated("media_tools.compressed_but_replace_failed").arg(QDir::toNativeSeparators(side));
    // The cause is looked at when the text is shown, in that moment's language.
    error = LocalizedText::fromRenderer([kept, cause] {
        const QString because = cause.toString();
        return because.isEmpty() ? kept.toString() : kept.toString() + QStringLiteral("\n\n") + because;
    });
    return VideoCompressionStatus::CompressedButReplaceFailed;
}

} // namespace vorlane::media
