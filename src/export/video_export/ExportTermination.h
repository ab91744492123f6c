#pragma once

// A request from outside an export to stop it: a termination signal, or the
// editor that started this worker going away. The export sees it at its next
// progress report and ends as canceled, removing what it staged.
namespace vorlane::video_export {

// Records the signal number that asked for the stop (0 for a lost parent);
// the first request wins. Safe from any thread.
void requestExportTermination(int signalNumber);
bool exportTerminationRequested();
// The signal of the first request, 0 when none came or the parent went away.
int exportTerminationSignal();
// Forgets the request (for the next run of this process, and for tests).
void clearExportTermination();

} // namespace vorlane::video_export
