#pragma once

#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "export/video_export/VideoExportTask.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

class QIODevice;

// Texts that describe a child process, the cancellable wait on one, and bounded
// writes into one. All run on the calling thread and block it while they wait.
namespace vorlane::video_export {

// "state=… exitStatus=… exitCode=… processError=… pid=…"; the error cut at 400.
QString describeProcessState(const QProcess& process);
// "NotRunning", "Starting", "Running", else "Unknown(<n>)".
QString processStateName(int state);
// Program and arguments joined by spaces, unquoted: for logs only.
QString formatCommandLine(const QString& program, const QStringList& arguments);
// "stdout: …" and "stderr: …" of what is left to read, each cut at the limit;
// "process_error: …" when both are empty. Lines joined with "\n".
QString collectProcessOutput(QProcess& process, int limit);

// Waits for the child, asking `cancel` about every 80 ms. A cancel kills it (at
// most 2000 ms more), sets "canceled" and the log paths on the result when given,
// logs "canceled" with the detail and returns false. A child that shows no sign
// of work for the quiet limit is stopped by stopStalledProcess, with the detail
// as its stage, and false returned. True when the child ended; its exit status
// is the caller's to judge.
bool waitForProcessOrCancel(QProcess& process, const QString& beginEvent, const QString& endEvent, const QString& stage,
    int progress, const ExportProgressCallback& cancel, const QString& canceledDetail, VideoExportResult* result);

// Kills a child that the watch found hung (at most 2000 ms more), fails the
// result when given with the sentence naming ffmpeg and, as details, the stage
// detail, the limit, the child's state and output and the log paths, and logs
// "fail_ffmpeg_stalled".
void stopStalledProcess(
    QProcess& process, const media::FfmpegStallWatch& watch, const QString& stageDetail, VideoExportResult* result);

// Writes the whole buffer; false on a null device or data, a negative length, or
// a write that returns 0 or less.
bool writeAll(QIODevice* device, const char* data, std::int64_t length);

// Feeds the buffer in pieces of 1 MiB, never letting more than 4 MiB wait in the
// child's queue; each wait is at most 30000 ms. False with a text naming the
// byte counts when the child goes away or stalls.
bool writeToProcessChunked(QProcess* process, const char* data, std::int64_t length, QString* error);

} // namespace vorlane::video_export
