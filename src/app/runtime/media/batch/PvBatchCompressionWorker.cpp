/*
 * Works through the queued videos one after another and reports by signals. run decides which rows
 * need work and hands them to compressRow, which makes a backup, encodes from that backup in two
 * passes and swaps the result in. Both the duration probe and the encodes go through runMerged,
 * which polls the shared cancel flag while ffmpeg runs. The flag belongs to the caller and has to
 * outlive the run.
 */
#include "app/runtime/media/batch/PvBatchCompressionWorker.h"

#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/compression/VideoCompressionStaging.h"
#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegLocation.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"
#include "app/runtime/media/files/MediaBackups.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/files/StagingMoves.h"
#include "app/runtime/media/files/TemporaryMediaFiles.h"
#include "app/runtime/media/probes/MediaProbes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace vorlane::media {
namespace {

constexpr int kKillWaitMs = 3000;
constexpr qsizetype kErrorExcerpt = 1200;

// A null flag means the work cannot be cancelled.
bool isCancelled(const std::atomic_bool* flag)
{
    return flag && flag->load(std::memory_order_acquire);
}

// A queued video of 20 MB or more is compressed.
bool needsCompression(const PvBatchCompressionJob& job)
{
    return !job.videoPath.isEmpty() && job.videoSize >= kVideoSizeLimitBytes;
}

// The status of a row the run leaves alone: no video, an empty file, or small enough.
LocalizedText leftAloneStatus(const PvBatchCompressionJob& job)
{
    if (job.videoPath.isEmpty())
        return LocalizedText::translated("media_tools.batch_pv_no_video");
    if (job.videoSize < 1)
        return LocalizedText::translated("media_tools.batch_pv_video_empty").arg(QFileInfo(job.videoPath).fileName());
    return LocalizedText::translated("media_tools.batch_pv_already_small");
}

// The result is ignored, so a missing file is fine. For a symbolic link, unlink removes the link
// and not its target.
void removeFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

// Starts ffmpeg read-only with merged output and waits in 100 ms steps, killing
// it on a cancel (false without a message) or when it shows no work for the
// quiet limit (false with the sentence naming ffmpeg).
bool runMerged(QProcess& process, const QString& ffmpegPath, const QStringList& arguments, std::atomic_bool* cancelFlag,
    LocalizedText* error)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    prepareMediaProcess(process, mediaWorkingFolder(arguments));
    process.start(ffmpegPath, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kMediaProcessStartMs)) {
        if (error)
            *error = LocalizedText(process.errorString());
        return false;
    }
    FfmpegStallWatch watch(process);
    while (!process.waitForFinished(kMediaProcessPollMs)) {
        // waitForFinished() also returns false when the process has already ended, so without this
        // test the loop could keep polling a dead process.
        if (process.state() == QProcess::NotRunning)
            break;
        if (isCancelled(cancelFlag)) {
            process.kill();
            // The wait lets the killed process end before the caller touches its output file, but
            // gives up after 3 s.
            process.waitForFinished(kKillWaitMs);
            return false;
        }
        if (watch.stalled()) {
            process.kill();
            process.waitForFinished(kKillWaitMs);
            if (error)
                *error = ffmpegStalledText(watch.quietLimitMs());
            return false;
        }
    }
    // True means only that the process ended by itself; the exit code is left to the callers.
    return true;
}

} // namespace

PvBatchCompressionWorker::PvBatchCompressionWorker(QList<PvBatchCompressionJob> jobs, std::atomic_bool* cancelFlag)
    : m_jobs(std::move(jobs))
    , m_cancelFlag(cancelFlag)
{
}

QString PvBatchCompressionWorker::findFfmpeg()
{
    return findFfmpegExecutable();
}

bool PvBatchCompressionWorker::probeDuration(
    const QString& ffmpegPath, const QString& path, std::atomic_bool* cancelFlag, double& seconds, LocalizedText* error)
{
    QStringList arguments { QStringLiteral("-hide_banner") };
    arguments << chartMediaInput(path, ChartMediaKind::Video);
    QProcess process;
    if (!runMerged(process, ffmpegPath, arguments, cancelFlag, error))
        return false;
    // The exit code is not checked here: ffmpeg called with an input but no output prints the
    // stream details and then exits with an error.
    const double duration = parseFfmpegDuration(QString::fromLocal8Bit(process.readAll()));
    if (duration > 0.0) {
        seconds = duration;
        return true;
    }
    if (error)
        *error = LocalizedText::translated("media_tools.batch_pv_duration_failed");
    return false;
}

bool PvBatchCompressionWorker::runFfmpeg(const QString& ffmpegPath, const QStringList& arguments,
    std::atomic_bool* cancelFlag, QByteArray* output, LocalizedText* error)
{
    QProcess process;
    if (!runMerged(process, ffmpegPath, arguments, cancelFlag, error))
        return false;
    const QByteArray all = process.readAll();
    // The output is handed over before the exit code is judged, so the caller gets it for a failed
    // run too.
    if (output)
        *output = all;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (error) {
        // Only the last 1200 characters are kept, as ffmpeg usually names the cause at the end. A
        // run that printed nothing falls back to the process's own error text.
        const QString trimmed = QString::fromLocal8Bit(all).trimmed();
        *error = LocalizedText(trimmed.isEmpty() ? process.errorString() : trimmed.right(kErrorExcerpt));
    }
    return false;
}

bool PvBatchCompressionWorker::compressRow(
    const QString& ffmpegPath, const PvBatchCompressionJob& row, std::atomic_bool* cancelFlag, LocalizedText& status)
{
    const QString video = row.videoPath;
    const QFileInfo info(video);
    // The size is read again because the queued one dates from when the row was collected. A file
    // that has since vanished or become empty fails here.
    const qint64 size = info.isFile() ? info.size() : 0;
    if (size <= 0) {
        status = LocalizedText::translated("media_tools.batch_pv_invalid_file");
        return false;
    }
    // A video that has shrunk below the limit since then counts as a success and is left
    // untouched, without a backup.
    if (size < kVideoSizeLimitBytes) {
        status = LocalizedText::translated("media_tools.batch_pv_already_small");
        return true;
    }
    const QString backup = mediaBackupPathForRewrite(video);
    const QString output = QDir(info.absolutePath()).filePath(QStringLiteral(".vorlane_video_batch_compress_tmp.mp4"));
    // A dangling link at the fixed name would make ffmpeg write outside the folder.
    if (!clearTemporaryMediaName(output, &status))
        return false;
    // A temporary copy replaces the backup in one step: a failed copy keeps the older one.
    if (!copyFileAtomically(video, backup)) {
        status = LocalizedText::translated("media_tools.batch_pv_backup_failed");
        return false;
    }
    double duration = 0.0;
    LocalizedText probeError;
    // From here on the backup is the input, so the video itself is not touched until the swap. On
    // a cancel the probe gives no text, and the status stays empty.
    if (!probeDuration(ffmpegPath, backup, cancelFlag, duration, &probeError)) {
        status = probeError;
        return false;
    }
    // Holds the logs that the first pass writes and the second reads; they are removed with the
    // folder on every way out.
    QTemporaryDir passLogs;
    if (!passLogs.isValid()) {
        status = LocalizedText::translated("media_tools.batch_pv_ffmpeg_failed_1")
                     .arg(LocalizedText::translated("media_tools.pass_log_directory_failed"));
        return false;
    }
    BitrateBudget budget = bitrateBudgetForSize(kVideoBudgetCapBytes, duration);
    // The loop has no bound of its own but ends after two attempts at most, since only attempt 0
    // can reach the continue.
    for (int attempt = 0;; ++attempt) {
        removeFile(output);
        // Both passes of an attempt must share this prefix, while a new attempt gets its own and
        // cannot pick up older logs.
        const QString prefix = passLogs.filePath(QStringLiteral("x264-attempt-%1").arg(attempt));
        LocalizedText error;
        const bool encoded
            = runFfmpeg(ffmpegPath, videoCompressionArguments(backup, output, prefix, budget, 1), cancelFlag, nullptr, &error)
            && runFfmpeg(ffmpegPath, videoCompressionArguments(backup, output, prefix, budget, 2), cancelFlag, nullptr, &error);
        if (!encoded) {
            removeFile(output);
            // After a cancel the status is left empty, which tells run to send no closing text for
            // the row.
            if (!isCancelled(cancelFlag))
                status = LocalizedText::translated("media_tools.batch_pv_ffmpeg_failed_1").arg(error);
            return false;
        }
        const qint64 produced = QFileInfo(output).size();
        if (isCompressedSizeAcceptable(size, produced))
            break;
        // Only a first result that is still at or over the limit earns a retry, with a budget
        // lowered according to the size it reached. Any other rejected result, or a second one
        // that is too large, ends the row.
        if (produced >= kVideoSizeLimitBytes && attempt == 0) {
            budget = shrinkBitrateBudget(budget, produced);
            continue;
        }
        removeFile(output);
        status = LocalizedText::translated("media_tools.batch_pv_output_invalid");
        return false;
    }

    // The swap: plain moves that never overwrite, one attempt each.
    const QString parked = video + QStringLiteral(".replacing");
    // The renames refuse an existing target, so a leftover parked file would block the swap.
    removeFile(parked);
    // The video moves aside first because its name must be free for the encode. The parked file is
    // deleted only once the encode is in place; if that second rename fails, it is moved back.
    const bool parkedVideo = renameWithoutReplacing(video, parked) == 0;
    if (parkedVideo && renameWithoutReplacing(output, video) == 0) {
        removeFile(parked);
        status = LocalizedText::translated("media_tools.batch_pv_done_1")
                     .arg(QLocale().formattedDataSize(QFileInfo(video).size(), 2, QLocale::DataSizeIecFormat));
        return true;
    }
    if (parkedVideo)
        renameWithoutReplacing(parked, video);
    // A finished encode is not thrown away when the swap fails. It gets a sibling name or, if that
    // rename fails too, keeps its temporary one, and the status names whichever path holds it. The
    // row still counts as failed.
    const QString side = videoSiblingPath(video, QStringLiteral("_compressed"));
    removeFile(side);
    const bool kept = renameWithoutReplacing(output, side) == 0;
    status = LocalizedText::translated("media_tools.batch_pv_replace_failed_1")
                 .arg(QDir::toNativeSeparators(kept ? side : output));
    return false;
}

void PvBatchCompressionWorker::run()
{
    // ffmpeg is looked up only if some row needs it, so a queue of small or missing videos
    // finishes normally without it.
    bool needsFfmpeg = false;
    for (const PvBatchCompressionJob& row : std::as_const(m_jobs))
        needsFfmpeg = needsFfmpeg || needsCompression(row);
    const QString ffmpeg = needsFfmpeg ? findFfmpeg() : QString();

    if (needsFfmpeg && ffmpeg.isEmpty()) {
        const LocalizedText fatal = LocalizedText::translated("media_tools.batch_pv_ffmpeg_missing");
        int failures = 0;
        // Every row still gets a status and a progress step. With five rows of which two are
        // large, the run ends with finished(0, 2, false, fatal).
        for (int row = 0; row < m_jobs.size(); ++row) {
            const PvBatchCompressionJob& job = m_jobs.at(row);
            if (needsCompression(job)) {
                emit rowStatus(row, LocalizedText::translated("media_tools.batch_pv_failed_1").arg(fatal));
                ++failures;
            } else {
                emit rowStatus(row, leftAloneStatus(job));
            }
            emit progress(row + 1);
        }
        emit finished(0, failures, false, fatal);
        return;
    }

    int succeeded = 0;
    int failed = 0;
    for (int row = 0; row < m_jobs.size(); ++row) {
        // Rows after a cancel get neither a status nor a progress step, but finished is still sent
        // at the end.
        if (isCancelled(m_cancelFlag))
            break;
        const PvBatchCompressionJob& job = m_jobs.at(row);
        if (needsCompression(job)) {
            emit rowStatus(row, LocalizedText::translated("media_tools.batch_pv_compressing"));
            emit summary(LocalizedText::translated("media_tools.batch_pv_compressing_1").arg(job.displayName));
            LocalizedText status;
            if (compressRow(ffmpeg, job, m_cancelFlag, status)) {
                ++succeeded;
            } else if (!isCancelled(m_cancelFlag)) {
                // A row that stops while the flag is set is neither a success nor a failure, so
                // the two counts may not add up to the rows started.
                ++failed;
                status = LocalizedText::translated("media_tools.batch_pv_failed_1").arg(status);
            }
            if (!status.isEmpty())
                emit rowStatus(row, status);
        } else {
            emit rowStatus(row, leftAloneStatus(job));
        }
        emit progress(row + 1);
    }
    emit finished(succeeded, failed, isCancelled(m_cancelFlag), LocalizedText());
}

} // namespace vorlane::media
