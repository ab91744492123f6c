#pragma once

#include "app/runtime/media/ffmpeg/MediaJobControl.h"
#include "task/LocalizedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace vorlane::media {

inline constexpr int kMediaProcessPollMs = 100;
inline constexpr int kMediaProcessStartMs = 5000;
inline constexpr int kMediaProcessKillWaitMs = 2000;
inline constexpr qsizetype kMediaProcessErrorTail = 8000;
inline constexpr qsizetype kMediaProcessErrorExcerpt = 2000;

// Every ffmpeg child of the media tools: it runs in `workingFolder` (the media
// file's folder) and is killed when the editor dies, so no ffmpeg keeps
// writing into a chart folder after a crash.
void prepareMediaProcess(QProcess& process, const QString& workingFolder);

// The folder of the first absolute input ("-i" /path) of an argument list, else
// of its last argument when that is absolute (the output); empty otherwise.
QString mediaWorkingFolder(const QStringList& arguments);

// Starts the program read-only (nothing is ever written to its input) under the
// job's cancel flag, checked every 100 ms for at most 5000 ms. On failure the
// child is killed; `error` becomes the process's own error text, unless the
// job was cancelled, which leaves it alone. Worker threads.
bool startMediaProcess(QProcess& process, const QString& program, const QStringList& arguments,
    const MediaJobCancel& control, LocalizedText& error);

// How reading a child's input report ended.
enum class BannerRead { Finished, Cancelled, TimedOut };

// Reads the merged output of a running probe every 100 ms into `banner`
// (only its last 8000 characters when `tailOnly`) until it ends; on a cancel
// or after `timeoutMs` the child is killed (2000 ms wait).
BannerRead readProcessBanner(
    QProcess& process, const MediaJobCancel& control, QString& banner, int timeoutMs, bool tailOnly);

// Appends the bytes (local 8-bit) to the tail and keeps its last 8000 characters.
void appendProcessErrorTail(QString& tail, const QByteArray& bytes);

// The message of a failed run: the last 2000 characters of the trimmed error
// output as plain text, or "ffmpeg exited with code %1." when there is none.
LocalizedText ffmpegFailureText(const QString& errorOutput, int exitCode);

} // namespace vorlane::media
