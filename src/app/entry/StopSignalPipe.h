#pragma once

#include <csignal>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vorlane::app::entry {

// Stop signals taken out of their handler: while the pipe lives, each of its
// signals only writes its number as one byte into it, for a thread or an event
// loop to read. A signal the starter ignores (nohup, a background job) stays
// ignored. One pipe at a time in a process; the destructor gives the signals
// their earlier actions back, then closes the pipe.
class StopSignalPipe {
public:
    // `flags` go with the handler (SA_RESTART, SA_RESETHAND). When the pipe
    // cannot be made, no handler is installed and errno says why.
    StopSignalPipe(std::initializer_list<int> signalNumbers, int flags);
    ~StopSignalPipe();
    StopSignalPipe(const StopSignalPipe&) = delete;
    StopSignalPipe& operator=(const StopSignalPipe&) = delete;

    bool isOpen() const { return m_fds[0] >= 0; }
    // The end to wait on for reading; -1 when the pipe is not open.
    int readFd() const { return m_fds[0]; }
    // The next signal in the pipe; 0 when none could be read.
    int takeSignal() const;

private:
    int m_fds[2] { -1, -1 };
    std::vector<std::pair<int, struct sigaction>> m_previous;
};

} // namespace vorlane::app::entry
