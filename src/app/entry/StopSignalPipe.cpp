/*
 * Turns asynchronous signals into bytes that ordinary code can read. The handler finds the write
 * end through one process-wide atomic and writes the signal number there; takeSignal() reads it
 * from the other end.
 */
#include "app/entry/StopSignalPipe.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vorlane::app::entry {

namespace {

// The write end of the pipe, for the handler; -1 while no pipe lives.
std::atomic<int> g_writeFd { -1 };

void onStopSignal(int signalNumber)
{
    // write() may change errno while the interrupted code is about to read its own, so the value
    // is put back on return.
    const int saved = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

StopSignalPipe::StopSignalPipe(std::initializer_list<int> signalNumbers, int flags)
{
    if (::pipe(m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    // Programs started by exec must not inherit the ends, and a full pipe must not block the
    // handler.
    for (const int fd : m_fds)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_fds[1], F_SETFL, ::fcntl(m_fds[1], F_GETFL) | O_NONBLOCK);
    // Published before the handlers are installed, so the first signal already finds the pipe.
    g_writeFd.store(m_fds[1]);
    for (const int signalNumber : signalNumbers) {
        struct sigaction action { };
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = flags;
        struct sigaction previous { };
        ::sigaction(signalNumber, &action, &previous);
        if (previous.sa_handler == SIG_IGN)
            ::sigaction(signalNumber, &previous, nullptr);
        m_previous.emplace_back(signalNumber, previous);
    }
}

StopSignalPipe::~StopSignalPipe()
{
    if (isOpen()) {
        for (const auto& [signalNumber, previous] : m_previous)
            ::sigaction(signalNumber, &previous, nullptr);
        g_writeFd.store(-1);
    }
    for (const int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

int StopSignalPipe::takeSignal() const
{
    // The read end stays blocking: on an empty pipe this waits.
    unsigned char byte = 0;
    return isOpen() && ::read(m_fds[0], &byte, 1) == 1 ? byte : 0;
}

} // namespace vorlane::app::entry
