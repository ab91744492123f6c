/*
 * Starts an Xvfb child process and points this process at the display it reports. start() forks,
 * execServer() turns the child into the server, and the display number comes back through a pipe
 * held as descriptor 3 in the child. m_pid is the shared state: above zero it names a child that
 * has not been reaped yet, and stop() and start() set it to 0 so that no later call signals that
 * number. Each failing path in start() records a Failure and the values that failureDetail() later
 * formats.
 */
#include "app/entry/PrivateXDisplay.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorlane::app::entry {

namespace {

constexpr int kStopGraceMs = 5000;

// The child between fork and exec: only calls that are safe there.
[[noreturn]] void execServer(const char* program, char* const* argv, int reportFd, int devNull, pid_t parent)
{
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the death signal was armed.
    if (::getppid() != parent)
        ::_exit(127);
    // Blocked signals and ignored signals both survive exec. Without this reset, a SIGTERM blocked
    // in the forking thread would stay blocked in the server, and the request in stop() would have
    // no effect until SIGKILL.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    // Out of the way of the numbers the dup2 calls take.
    const int report = ::fcntl(reportFd, F_DUPFD, 10);
    const int quiet = ::fcntl(devNull, F_DUPFD, 10);
    // Both copies now sit at 10 or above, so no dup2 below can overwrite one that is still needed.
    // The targets 0 to 3 carry no close-on-exec flag and stay open across exec.
    if (report < 0 || quiet < 0)
        ::_exit(127);
    ::dup2(quiet, STDIN_FILENO);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    ::dup2(report, 3);
    // Nothing else of this process reaches the server.
    ::close_range(4, ~0U, 0);
    ::execv(program, argv);
    ::_exit(127);
}

bool hasEnded(pid_t pid, int* status)
{
    // WNOHANG gives 0 while the child still runs. A true result has also reaped the child, so its
    // pid may be reused and must not be signalled again.
    return ::waitpid(pid, status, WNOHANG) == pid;
}

} // namespace

PrivateXDisplay::~PrivateXDisplay()
{
    stop();
}

void PrivateXDisplay::stop()
{
    if (m_pid <= 0)
        return;
    const pid_t pid = pid_t(m_pid);
    // Cleared before the wait, so a second call, such as the destructor's after a failed start(),
    // returns at once.
    m_pid = 0;
    ::kill(pid, SIGTERM);
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    // Polls every 5 ms until the child is reaped. The wait after SIGKILL can block because that
    // signal cannot be caught or ignored.
    while (!hasEnded(pid, &status)) {
        if (waited.elapsed() > kStopGraceMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::usleep(5000);
    }
}

bool PrivateXDisplay::start(int timeoutMs)
{
    m_timeoutMs = timeoutMs;
    m_program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (m_program.isEmpty()) {
        m_failure = Failure::NotInstalled;
        return false;
    }
    const QByteArray program = QFile::encodeName(m_program);
    // -noreset: the server would otherwise reset when its one client leaves.
    QByteArray arguments[] = { QByteArrayLiteral("Xvfb"), QByteArrayLiteral("-displayfd"), QByteArrayLiteral("3"),
        QByteArrayLiteral("-screen"), QByteArrayLiteral("0"), QByteArrayLiteral("1280x1024x24"),
        QByteArrayLiteral("-nolisten"), QByteArrayLiteral("tcp"), QByteArrayLiteral("-noreset") };
    // The extra element stays null and ends the list for execv. The data() calls run before the
    // fork, so the child has nothing to allocate.
    char* argv[std::size(arguments) + 1] = {};
    for (size_t i = 0; i < std::size(arguments); ++i)
        argv[i] = arguments[i].data();

    int report[2] = { -1, -1 };
    if (::pipe2(report, O_CLOEXEC) != 0) {
        m_systemError = errno;
        m_failure = Failure::NotStarted;
        return false;
    }
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Taken before the fork: the child compares it with getppid() to notice that it has already
    // been handed to another parent.
    const pid_t parent = ::getpid();
    const pid_t pid = devNull >= 0 ? ::fork() : -1;
    if (pid == 0)
        execServer(program.constData(), argv, report[1], devNull, parent);
    // Saved before the close calls can change errno; it covers a failed open as well as a failed
    // fork. The write end must be closed here too, or read() would never see the end of the pipe
    // when the server exits.
    m_systemError = errno;
    ::close(report[1]);
    if (devNull >= 0)
        ::close(devNull);
    if (pid < 0) {
        ::close(report[0]);
        m_failure = Failure::NotStarted;
        return false;
    }
    m_pid = pid;

    // The server writes its display number once it takes connections; the pipe
    // ends without one when it exits first.
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    bool answered = false;
    while (!answered) {
        // Recomputed on every pass, so interrupted calls and partial reads cannot stretch the
        // total wait beyond timeoutMs.
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            break;
        pollfd fd { report[0], POLLIN, 0 };
        const int ready = ::poll(&fd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[32];
        const ssize_t got = ::read(report[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // The number may arrive in pieces, and only the newline completes it: "1" followed by
        // "2\n" gives 12, while "1" and then the end of the pipe is no answer.
        for (ssize_t i = 0; i < got && !answered; ++i) {
            if (buffer[i] == '\n')
                answered = true;
            else
                number.append(buffer[i]);
        }
    }
    ::close(report[0]);
    number = number.trimmed();
    bool isNumber = false;
    number.toUInt(&isNumber);
    if (answered && isNumber) {
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        m_systemError = 0;
        qputenv("DISPLAY", m_display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    int status = 0;
    // A child that has ended is reaped here and its raw status kept; one that still runs is ended
    // by stop().
    if (hasEnded(pid, &status)) {
        m_pid = 0;
        m_exitStatus = status;
        m_failure = Failure::Ended;
    } else {
        stop();
        m_failure = Failure::NoAnswer;
    }
    m_systemError = 0;
    return false;
}

QString PrivateXDisplay::failureDetail() const
{
    const QString program = QStringLiteral("xvfb=%1").arg(m_program.isEmpty() ? QStringLiteral("(none)") : m_program);
    switch (m_failure) {
    case Failure::None:
        return {};
    case Failure::NotInstalled:
        return program;
    case Failure::NotStarted:
        return program + QStringLiteral(" error=%1").arg(QString::fromLocal8Bit(std::strerror(m_systemError)));
    case Failure::Ended:
        // The raw wait status packs both cases: 256 decodes to exit_code=1, and 9 to signal=9.
        if (WIFSIGNALED(m_exitStatus))
            return program + QStringLiteral(" signal=%1").arg(WTERMSIG(m_exitStatus));
        return program + QStringLiteral(" exit_code=%1").arg(WEXITSTATUS(m_exitStatus));
    case Failure::NoAnswer:
        return program + QStringLiteral(" timeout_ms=%1").arg(m_timeoutMs);
    }
    return program;
}

} // namespace vorlane::app::entry
