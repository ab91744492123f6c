#pragma once

#include "task/LocalizedText.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdint>

class QStorageInfo;

namespace vorlane::video_export {
struct ExportFolderProblem;
}

namespace vorlane::runtime {

struct ChartTrackProblem;

// The worker's stage message as the editor shows it: the rendering count, a
// known stage by its id, else the message as it came (empty stays empty).
LocalizedText exportStageText(const QString& message);
// A batch job's stage: exportStageText, except that the WAV finishing stage
// keeps the worker's own words.
QString batchStageText(const QString& message);
// Stages near the end of an export: no remaining time, an indeterminate bar.
bool isExportFinishingStage(const QString& message);
// The stage and, when it can be estimated, "About … remaining" below it.
// `smoothed` (may be null) carries the last shown seconds between calls, -1 none.
LocalizedText exportProgressText(const QString& message, int percent, const QElapsedTimer& elapsed,
    std::int64_t* smoothed, std::int64_t estimatedTotalMs);
// The same at a given elapsed time; a negative one stands for a timer not started.
LocalizedText exportProgressTextAt(const QString& message, int percent, std::int64_t elapsedMs,
    std::int64_t* smoothed, std::int64_t estimatedTotalMs);
LocalizedText remainingTimeText(std::int64_t seconds);
// The message for a failed export: disk full (temp or output volume), the
// temp folder, a file in use, the known worker failures, else the error.
LocalizedText exportFailureText(const QString& error, const QString& details, const QString& outputPath);
// The part of exportFailureText about what the export needs from outside: a
// full disk (naming the temporary folder when the export's own files filled
// it), a track that cannot be read, an export too long for its audio. Empty
// for any other failure.
LocalizedText exportResourceFailureText(const QString& error, const QString& details, const QString& outputPath);
// Failure details as a user reads them: the audio library's function names
// ("BASS_StreamCreateFile failed") become "audio decoding failed"; the export
// log keeps the original lines.
QString readableExportDetails(const QString& details);
// Failures while the finished output is being moved or repacked into place.
bool isOutputFinalizeFailure(const QString& trimmedError);
// The sentence naming the output or temporary folder an export cannot write to,
// then the system's reason on a line of its own.
QString exportFolderProblemText(const video_export::ExportFolderProblem& problem);
// "The track <file name> cannot be read: <why>".
LocalizedText chartTrackProblemText(const ChartTrackProblem& problem);
// "The background <file name> cannot be used: <why>", for the background video
// that findChartVideoProblem found unusable.
LocalizedText chartVideoProblemText(const ChartTrackProblem& problem);
// "Disk “<name>”" or "The disk"; a drive letter root gives "Drive X:".
LocalizedText volumeLabel(const QStorageInfo& volume);

// Seconds with three decimals; a size beyond a billion seconds in exponent
// form ("1e+300"), so a mistyped time never prints hundreds of digits.
QString readableSeconds(double seconds);

} // namespace vorlane::runtime
