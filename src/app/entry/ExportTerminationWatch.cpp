/*
 * A watcher thread sleeps in poll() on the signal pipe, the lifeline and a private stop pipe. The
 * first trigger records the signal and asks the export to cancel; the thread then waits once more,
 * for the grace period, and ends the process itself if the export has not returned. The destructor
 * wakes the thread through the stop pipe and joins it before it closes the descriptors.
 */
#include "app/entry/ExportTerminationWatch.h"

#include "app/entry/StopSignalPipe.h"
#include "common/Logging.h"
#include "export/video_export/ExportTempDirs.h"
#include "export/video_export/ExportTermination.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::app::entry {
namespace {

// Both ends are closed on exec, so child processes do not hold them open. Only the write end is
// non-blocking. On failure the descriptors keep their -1.
bool makePipe(int fds[2])
{
    if (::pipe(fds) != 0)
        return false;
    for (int i = 0; i < 2; ++i)
        ::fcntl(fds[i], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return true;
}

// Resetting to -1 makes a second call, or one for a descriptor never opened, do nothing.
void closeFd(int* fd)
{
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}

} // namespace

struct ExportTerminationWatch::State {
    std::optional<StopSignalPipe> stopSignals;
    int stopPipe[2] { -1, -1 };
    int lifelineFd = -1;
    int graceMs = kDefaultGraceMs;
    // Written by the watcher and read by the owner through exitCode(), hence atomic.
    std::atomic<int> signalNumber { 0 };
    std::atomic<bool> triggered { false };
    std::thread watcher;

    // Waits for one byte on the signal pipe, the end of the lifeline or the
    // stop pipe; returns the signal, 0 for the lifeline, -1 for the stop pipe
    // or the time running out.
    int waitForTrigger(int timeoutMs, bool watchLifeline)
    {
        for (;;) {
            // The order matters below: index 0 is the signals, 1 the stop pipe, and 2 exists only
            // while the lifeline is watched.
            std::array<pollfd, 3> fds {};
            nfds_t count = 0;
            fds[count++] = { stopSignals->readFd(), POLLIN, 0 };
            fds[count++] = { stopPipe[0], POLLIN, 0 };
            if (watchLifeline && lifelineFd >= 0)
                fds[count++] = { lifelineFd, POLLIN, 0 };
            const int ready = ::poll(fds.data(), count, timeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return -1;
            // Looked at before the signals, so an export that has already returned wins over a
            // signal arriving at the same moment.
            if (fds[1].revents != 0)
                return -1;
            if (fds[0].revents & POLLIN) {
                if (const int number = stopSignals->takeSignal(); number > 0)
                    return number;
            }
            if (count > 2 && fds[2].revents != 0) {
                // The editor never writes: readable means its end is closed.
                char byte = 0;
                if (::read(lifelineFd, &byte, 1) <= 0)
                    return 0;
            }
        }
    }

    void run()
    {
        const int first = waitForTrigger(-1, true);
        if (first < 0)
            return;
        // Stored before the flag, so whoever sees triggered() true also gets the final exit code.
        // A closed lifeline becomes SIGTERM, which gives 143 (128 + 15).
        signalNumber.store(first == 0 ? SIGTERM : first);
        triggered.store(true);
        video_export::requestExportTermination(first);
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_termination_requested"),
            first == 0 ? QStringLiteral("reason=parent_gone") : QStringLiteral("reason=signal signal=%1").arg(first));
        // The lifeline is left out: once closed it stays readable and would cut the grace period
        // to nothing.
        const int second = waitForTrigger(graceMs, false);
        // -1 stands for both the stop pipe and the timeout. The byte in the stop pipe is never
        // read, so stopped() can still see it and tell the two apart.
        if (second == -1 && stopped())
            return;
        // The export did not return in time, or a second signal insists.
        video_export::removeExportProcessFolders(video_export::exportTempDirRegistry());
        ::_exit(128 + signalNumber.load());
    }

    bool stopped() const
    {
        pollfd fd { stopPipe[0], POLLIN, 0 };
        return ::poll(&fd, 1, 0) > 0;
    }
};

ExportTerminationWatch::ExportTerminationWatch(int lifelineFd, int graceMs)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.lifelineFd = lifelineFd;
    s.graceMs = graceMs;
    video_export::clearExportTermination();
    if (makePipe(s.stopPipe))
        s.stopSignals.emplace({ SIGTERM, SIGINT, SIGHUP }, SA_RESTART);
    // No thread is started in this case, so triggered() stays false and the export runs unwatched.
    if (!s.stopSignals || !s.stopSignals->isOpen()) {
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("export_termination_watch_failed"),
            QStringLiteral("errno=%1").arg(errno));
        s.stopSignals.reset();
        return;
    }
    // The thread uses the state by plain pointer, which holds because the destructor joins it
    // before the state is freed.
    s.watcher = std::thread([state = m_state.get()] { state->run(); });
}

ExportTerminationWatch::~ExportTerminationWatch()
{
    State& s = *m_state;
    if (s.watcher.joinable()) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(s.stopPipe[1], &byte, 1);
        // The thread polls these descriptors and uses stopSignals, so both must outlive it.
        s.watcher.join();
    }
    s.stopSignals.reset();
    for (int* fd : { &s.stopPipe[0], &s.stopPipe[1], &s.lifelineFd })
        closeFd(fd);
}

bool ExportTerminationWatch::triggered() const
{
    return m_state->triggered.load();
}

int ExportTerminationWatch::exitCode() const
{
    return 128 + m_state->signalNumber.load();
}

int takeWorkerLifelineFd()
{
    const QByteArray text = qgetenv("VORLANE_EXPORT_LIFELINE_FD");
    qunsetenv("VORLANE_EXPORT_LIFELINE_FD");
    bool ok = false;
    const int fd = text.trimmed().toInt(&ok);
    struct stat info { };
    // Numbers below 3 are the standard streams, which the watch must not close. The FIFO test
    // rejects a number that is closed or belongs to some other kind of file.
    if (!ok || fd < 3 || ::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

} // namespace vorlane::app::entry
