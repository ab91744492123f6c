#pragma once

#include <QJsonObject>
#include <QString>

class QGuiApplication;

namespace vorlane::video_export {
struct VideoExportSnapshot;
}

namespace vorlane::app::entry {

// The export worker ("--export-video-worker") the editor's export host starts:
// one job read as JSON from standard input, its events written to standard
// output one JSON line each (worker_ready, accepted, progress, finished).
// Returns the exit code: 0 after a successful export, 1 for any failure once
// the command line was taken, 2 for a command line it cannot take, 128 + the
// signal when a stop signal or the end of the editor's lifeline pipe
// (VORLANE_EXPORT_LIFELINE_FD) canceled the export. `errorText`
// receives the text of a failure that ends without a "finished" event, and the
// exception text.
int runCliVideoExportWorker(QGuiApplication& application, QString& errorText);

// The worker's help: its option and the shared ones, in the interface language.
QString cliVideoExportWorkerHelpText();

// One event as a compact JSON line on standard output, flushed at once.
void writeWorkerEvent(const QJsonObject& event);

// The body of the worker's progress callback: one "progress" event for every
// report except a negative percent with an empty message, then the pending
// events of the process. Always false: the worker never cancels by itself.
bool writeWorkerProgressEvent(const video_export::VideoExportSnapshot& snapshot, int percent, const QString& message);

} // namespace vorlane::app::entry
