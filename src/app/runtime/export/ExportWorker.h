#pragma once

#include <QString>

namespace vorlane::video_export {
struct VideoExportSnapshot;
}

namespace vorlane::runtime {

// Whether an attempt may use offscreen PBO readback: never in safe mode, else
// as the editor's two environment switches decide.
bool offscreenPboReadbackEnabled(bool safeMode);

// The error line of a failed synchronous run: the known failure text with the
// worker's own text in brackets, the worker's text, the first standard-error
// line, or "Export failed.".
QString workerFailureMessage(const QString& errorText, const QString& stderrText, const QString& details,
    const video_export::VideoExportSnapshot& snapshot);
// The note and both attempts' diagnostics under their labels, blank lines between.
QString composeRetryDiagnostics(const QString& note, const QString& firstLabel, const QString& firstDetails,
    const QString& finalLabel, const QString& finalDetails);
// One of the two when the other is empty or both are the same, else both joined.
QString mergeWorkerDetails(const QString& a, const QString& b);

} // namespace vorlane::runtime
