#pragma once

#include <csignal>
#include <sys/resource.h>

namespace vorlane::test {

// While it lives, every byte this process writes to a file is refused as on
// a full disk: a file size limit of 0 bytes, under which write() fails with
// EFBIG (SIGXFSZ, which would end the process, is ignored meanwhile). Files
// can still be created, renamed and removed, as on a disk with inodes left.
// Needs no privileges, so it holds for a test run as root too.
// With `roomPerFile`, files can grow to that many bytes and no further: a disk
// that takes small files (logs, short sounds) and refuses a large one. Child
// processes started meanwhile inherit the limit.
class ScopedFullDisk {
public:
    explicit ScopedFullDisk(rlim_t roomPerFile = 0)
    {
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit none = m_previous;
        none.rlim_cur = roomPerFile;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~ScopedFullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

private:
    rlimit m_previous {};
    void (*m_previousSignal)(int) = nullptr;
};

} // namespace vorlane::test
