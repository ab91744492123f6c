/*
 * Ties a worker process to this one through a pipe and, on Linux, a parent-death signal, and
 * cleans up once the worker is gone. The pipe's descriptors and the worker's process id live in a
 * child object of the QProcess, so they go away with it at the latest. Each start needs
 * prepareWorkerLifeline before it and finishWorkerLifelineStart after it; releaseWorkerLifeline
 * comes last.
 */
#include "app/runtime/export/ExportWorkerLifeline.h"

#include "common/Logging.h"
#include "export/video_export/ExportTempDirs.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace vorlane::runtime {
namespace {

// The pipe of one start; a child object of the worker's QProcess.
class WorkerLifeline final : public QObject {
public:
    explicit WorkerLifeline(QProcess* process)
        : QObject(process)
    {
        setObjectName(QStringLiteral("vorlane_worker_lifeline"));
    }
    ~WorkerLifeline() override
    {
        // Closing the write end is what the worker notices: its read end then reports end of file.
        closeRead();
        if (writeFd >= 0)
            ::close(writeFd);
    }
    void closeRead()
    {
        if (readFd >= 0)
            ::close(readFd);
        // The reset makes a second call harmless. The destructor calls this again after a good
        // start, and by then the number may belong to another open file.
        readFd = -1;
    }

    int readFd = -1;
    int writeFd = -1;
    qint64 workerPid = 0;
};

WorkerLifeline* lifelineOf(QProcess* process)
{
    return process ? process->findChild<WorkerLifeline*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void prepareWorkerLifeline(QProcess* process, QProcessEnvironment* environment)
{
    if (!process || !environment)
        return;
    // The old pipe and its variable go first, so a failing pipe2 leaves no stale descriptor number
    // in the environment.
    delete lifelineOf(process);
    environment->remove(QStringLiteral("VORLANE_EXPORT_LIFELINE_FD"));
    int fds[2] = { -1, -1 };
    // Both ends close on exec: no other child of this process keeps either.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("export_worker_lifeline_failed"),
            QStringLiteral("errno=%1").arg(errno));
        return;
    }
    auto* lifeline = new WorkerLifeline(process);
    lifeline->readFd = fds[0];
    lifeline->writeFd = fds[1];
    environment->insert(QStringLiteral("VORLANE_EXPORT_LIFELINE_FD"), QString::number(fds[0]));
    // Descriptor numbers survive the fork, so the number in the environment is valid in the
    // worker. Close-on-exec is cleared in the child alone and for the read end alone; a worker
    // that also held the write end would never see the pipe close.
    const int readFd = fds[0];
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process->setChildProcessModifier([readFd] {
        ::fcntl(readFd, F_SETFD, 0);
#if defined(__linux__)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    });
}

void finishWorkerLifelineStart(QProcess* process, bool started)
{
    WorkerLifeline* lifeline = lifelineOf(process);
    if (!lifeline)
        return;
    if (!started) {
        delete lifeline;
        return;
    }
    // The id is saved now because QProcess reports 0 once the process has ended.
    lifeline->workerPid = process->processId();
    lifeline->closeRead();
}

void releaseWorkerLifeline(QProcess* process)
{
    WorkerLifeline* lifeline = lifelineOf(process);
    if (!lifeline)
        return;
    // Copied out first, since the delete destroys the object that holds it.
    const qint64 pid = lifeline->workerPid;
    delete lifeline;
    if (video_export::removeAbandonedExportRoot(pid))
        logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("export_worker_root_removed"),
            QStringLiteral("pid=%1").arg(pid));
}

} // namespace vorlane::runtime
