#pragma once

#include <QByteArray>
#include <QString>

namespace vorlane::video_export {
struct VideoExportSnapshot;
}

namespace vorlane::runtime {

// Bounds of what the editor keeps of a worker's output.
inline constexpr int kWorkerDetailsLimit = 24000; // characters of captured text
inline constexpr int kWorkerStderrLimit = 24576; // bytes of standard error
// A standard-output line longer than this without a line feed is taken as text.
inline constexpr int kWorkerPendingLineLimit = 1024 * 1024;

inline constexpr QLatin1StringView kOutputTruncatedMarker { "...[truncated earlier output]...\n" };

// The export log and the fatal log of a run, found in the order the worker
// itself uses: the channel's override, "VORLANE_LOG_DIR", the project log
// folder of the snapshot, the channel's default.
QString exportLogFile(const video_export::VideoExportSnapshot& snapshot);
QString exportFatalLogFile(const video_export::VideoExportSnapshot& snapshot);
QString resolveExportLogFile(const video_export::VideoExportSnapshot& snapshot, const QString& overrideValue,
    const QString& fileName, const QString& channelDefault);
// A folder value (trailing separator, existing folder, a missing name without
// a dot) gets the file name; empty for a blank value.
QString logFileFromOverride(const QString& value, const QString& fileName);

// Appends the trimmed text as a new line and keeps the last `limit` characters.
void appendWorkerOutput(QString* captured, const QString& text, int limit);
// Appends the bytes and keeps the last `limit` bytes behind one marker.
void appendWorkerBytes(QByteArray* buffer, const QByteArray& bytes, int limit);
// Keeps the last characters behind one marker so that the text is `limit`
// long; a text cut before keeps a single marker. Never splits a surrogate pair.
void keepOutputTail(QString* text, int limit);
// The trimmed text, cut after `limit` characters with " ...<truncated>".
QString clipDetail(const QString& text, int limit);
// Both trimmed, the non-empty ones joined by a blank line.
QString joinDetails(const QString& first, const QString& second);
// "NormalExit", "CrashExit" or "Unknown(<n>)".
QString exitStatusName(int exitStatus);
// The exit block: exit code and status, then the process error, the standard
// error, the standard-output tail and the two log paths when not blank.
QString buildWorkerExitDetails(int exitCode, int exitStatus, const QString& processError, const QString& stderrText,
    const QString& stdoutTail, const QString& exportLogPath, const QString& fatalLogPath);

} // namespace vorlane::runtime
