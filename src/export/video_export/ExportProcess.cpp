/*
 * Waits on child processes, feeds them data and turns their state and output into text for logs
 * and results. waitForProcessOrCancel polls the child in short waits, and between them asks the
 * cancel callback and then the stall watch; a stall goes on to stopStalledProcess, which kills the
 * child and fills in the result. The write functions loop over partial writes, and the chunked one
 * also bounds what is queued for the child. No event loop is assumed, so the child's state is only
 * refreshed inside the waitFor calls, and the order of waits and state checks matters.
 */
#include "export/video_export/ExportProcess.h"

#include "export/video_export/ExportLog.h"

#include <QElapsedTimer>
#include <QIODevice>

#include <algorithm>

namespace vorlane::video_export {
namespace {

constexpr int kProcessErrorLimit = 400;
// Roughly the longest delay between two questions to the cancel callback, apart from the time the
// callback itself takes.
constexpr int kCancelPollMs = 80;
constexpr int kKillWaitMs = 2000;
constexpr std::int64_t kChunkBytes = 1048576;
// Tested before a piece is written, so the queue can reach this limit plus one piece: 4194304 +
// 1048576 = 5242880 bytes.
constexpr std::int64_t kMaxQueuedBytes = 4194304;
constexpr int kWriteWaitMs = 30000;
constexpr int kExitNoticeMs = 200;

QString exitStatusName(int status)
{
    switch (status) {
    case QProcess::NormalExit:
        return QStringLiteral("NormalExit");
    case QProcess::CrashExit:
        return QStringLiteral("CrashExit");
    }
    return QStringLiteral("Unknown(%1)").arg(status);
}

// Returns false so that a caller can set the text and leave in one statement; a null error pointer
// is allowed.
bool failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The process's own failure, trimmed; empty when it had none. Qt leaves
// "Unknown error" in a process that never failed and "Process operation timed
// out" after a wait that only ran out, neither of which is the process's doing.
QString processErrorText(const QProcess& process)
{
    if (process.error() == QProcess::UnknownError || process.error() == QProcess::Timedout)
        return {};
    return process.errorString().trimmed();
}

} // namespace

void stopStalledProcess(
    QProcess& process, const media::FfmpegStallWatch& watch, const QString& stageDetail, VideoExportResult* result)
{
    // Taken before the kill, which would otherwise replace the state of the hung child with that
    // of a killed one.
    const QString state = describeProcessState(process);
    process.kill();
    process.waitForFinished(kKillWaitMs);
    // Read after the wait, so that output the child had already sent before it died is included.
    QString output = collectProcessOutput(process, 2000);
    // The kill's own "crashed" is no output of ffmpeg.
    if (output.startsWith(QLatin1String("process_error: ")))
        output.clear();
    const QString detail = QStringLiteral("%1 quietMs=%2 %3").arg(stageDetail).arg(watch.quietLimitMs()).arg(state);
    if (result) {
        result->success = false;
        result->error = media::ffmpegStalledMessage(watch.quietLimitMs());
        result->details = appendLogPathsToError(output.isEmpty() ? detail : detail + QLatin1Char('\n') + output);
    }
    // Logged even when the caller passed no result.
    logExportEvent(QStringLiteral("fail_ffmpeg_stalled"),
        QStringLiteral("%1 output=%2").arg(detail, truncateForLog(output, 1000)));
}

QString describeProcessState(const QProcess& process)
{
    // The arguments are passed in one call, so a percent sign in the error text is not taken for a
    // placeholder.
    return QStringLiteral("state=%1 exitStatus=%2 exitCode=%3 processError=%4 pid=%5")
        .arg(processStateName(process.state()), exitStatusName(process.exitStatus()),
            QString::number(process.exitCode()), truncateForLog(processErrorText(process), kProcessErrorLimit),
            QString::number(process.processId()));
}

QString processStateName(int state)
{
    switch (state) {
    case QProcess::NotRunning:
        return QStringLiteral("NotRunning");
    case QProcess::Starting:
        return QStringLiteral("Starting");
    case QProcess::Running:
        return QStringLiteral("Running");
    }
    return QStringLiteral("Unknown(%1)").arg(state);
}

QString formatCommandLine(const QString& program, const QStringList& arguments)
{
    return QStringLiteral("%1 %2").arg(program, arguments.join(QLatin1Char(' ')));
}

QString collectProcessOutput(QProcess& process, int limit)
{
    // Reading removes the text from the process, so a second call returns only what arrived since.
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // A merged process has no error channel of its own: asking for it only makes
    // Qt print a warning, which a worker's captured output would then carry.
    const QString err = process.processChannelMode() == QProcess::MergedChannels
        ? QString()
        : QString::fromUtf8(process.readAllStandardError()).trimmed();
    QStringList lines;
    // The limit applies to each channel on its own, so the joined text can be about twice as long.
    if (!out.isEmpty())
        lines << QStringLiteral("stdout: ") + truncateForLog(out, limit);
    if (!err.isEmpty())
        lines << QStringLiteral("stderr: ") + truncateForLog(err, limit);
    if (lines.isEmpty()) {
        const QString processError = processErrorText(process);
        // stopStalledProcess recognises this line by its prefix, so the two texts must stay the
        // same.
        if (!processError.isEmpty())
            lines << QStringLiteral("process_error: ") + truncateForLog(processError, limit);
    }
    return lines.join(QLatin1Char('\n'));
}

bool waitForProcessOrCancel(QProcess& process, const QString& beginEvent, const QString& endEvent, const QString& stage,
    int progress, const ExportProgressCallback& cancel, const QString& canceledDetail, VideoExportResult* result)
{
    QElapsedTimer timer;
    timer.start();
    logExportEvent(beginEvent, QString());
    // Without an event loop QProcess learns of an exit only inside a waitFor call;
    // a child that is already gone must not reach the callback.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(0);
    media::FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        // Asked before the stall check, so a cancel wins when both apply in the same pass.
        if (cancel && cancel(progress, stage)) {
            process.kill();
            process.waitForFinished(kKillWaitMs);
            if (result) {
                result->error = QStringLiteral("canceled");
                result->details = appendLogPathsToError(result->details);
            }
            logExportEvent(QStringLiteral("canceled"), canceledDetail);
            return false;
        }
        if (watch.stalled()) {
            stopStalledProcess(process, watch, canceledDetail, result);
            return false;
        }
        // Serves as the pause between polls and returns early when the child ends. Each wait that
        // runs out leaves a Timedout error in the process, which processErrorText filters out.
        process.waitForFinished(kCancelPollMs);
    }
    // A child that crashed or never started is NotRunning as well, so it also comes through here
    // and gives true.
    logExportEvent(endEvent,
        QStringLiteral("exitStatus=%1 exitCode=%2 elapsedMs=%3")
            .arg(int(process.exitStatus()))
            .arg(process.exitCode())
            .arg(timer.elapsed()));
    return true;
}

bool writeAll(QIODevice* device, const char* data, std::int64_t length)
{
    if (!device || !data || length < 0)
        return false;
    std::int64_t written = 0;
    // A device may take only part of the data, so the rest is offered again. A result of 0 counts
    // as failure, which keeps the loop from spinning; a length of 0 succeeds without a write.
    while (written < length) {
        const qint64 result = device->write(data + written, length - written);
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

bool writeToProcessChunked(QProcess* process, const char* data, std::int64_t length, QString* error)
{
    if (!process || !data || length < 0)
        return failWith(error, QStringLiteral("invalid process write input"));
    const auto exitedText = [&](std::int64_t written) {
        return QStringLiteral("process exited while draining chunk queue after %1/%2 bytes").arg(written).arg(length);
    };
    std::int64_t written = 0;
    while (written < length) {
        // Lets the child catch up before more is queued, which bounds memory when it reads slower
        // than the caller produces. The time limit applies to each wait, not to the whole
        // transfer, so a slow child that keeps reading is not cut off.
        while (process->bytesToWrite() > kMaxQueuedBytes) {
            if (process->state() != QProcess::Running)
                return failWith(error, exitedText(written));
            if (!process->waitForBytesWritten(kWriteWaitMs)) {
                // The wait also ends early when the child goes away; without an
                // event loop QProcess learns of the exit only inside a wait.
                if (process->state() == QProcess::Running)
                    process->waitForFinished(kExitNoticeMs);
                // Tells a child that has gone from one that is alive but not reading, as the two
                // get different error texts.
                if (process->state() != QProcess::Running)
                    return failWith(error, exitedText(written));
                return failWith(error,
                    QStringLiteral("chunk queue drain timeout after %1/%2 bytes queued=%3")
                        .arg(written)
                        .arg(length)
                        .arg(process->bytesToWrite()));
            }
        }
        // A buffer of 2621440 bytes goes out as 1048576, 1048576 and 524288.
        const std::int64_t piece = std::min(kChunkBytes, length - written);
        const qint64 result = process->write(data + written, piece);
        if (result < 0)
            return failWith(
                error, QStringLiteral("write returned %1 after %2/%3 bytes").arg(result).arg(written).arg(length));
        // Nothing was accepted but nothing failed: wait for the queue to move, then offer the same
        // piece again.
        if (result == 0) {
            if (!process->waitForBytesWritten(kWriteWaitMs))
                return failWith(
                    error, QStringLiteral("waitForBytesWritten failed after %1/%2 bytes").arg(written).arg(length));
            continue;
        }
        written += result;
    }
    // True means that QProcess has accepted all bytes; some may still be queued and unread by the
    // child.
    return true;
}

} // namespace vorlane::video_export
