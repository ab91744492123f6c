#pragma once

#include <QtGlobal>

class QProcess;
class QProcessEnvironment;

namespace vorlane::runtime {

// Ties an export worker to this process, so that it ends with it however this
// process ends: the worker has SIGTERM as its parent-death signal, and it
// watches the read end of a pipe whose write end only this process holds
// (its number in VORLANE_EXPORT_LIFELINE_FD). Set up before each start of the
// process; a new start replaces the pipe of the last one.
void prepareWorkerLifeline(QProcess* process, QProcessEnvironment* environment);

// After a start: closes this process's copy of the read end and keeps the
// worker's process id. A start that failed drops the pipe.
void finishWorkerLifelineStart(QProcess* process, bool started);

// Once the worker has ended: removes the temporary export folder it left when
// it could not remove it itself (it was killed outright), and drops the pipe.
void releaseWorkerLifeline(QProcess* process);

} // namespace vorlane::runtime
