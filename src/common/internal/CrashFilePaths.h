#pragma once

#include <QByteArray>

#include <atomic>

namespace vorlane::logging::internal {

// A file path readable from a crash handler. Stores rotate through four static
// buffers so a reader never sees a buffer being rewritten by the next store.
class CrashFilePath {
public:
    static constexpr int kBufferBytes = 4096;

    // Stores the encoded path; false (and nothing changes) when it does not fit.
    bool store(const QByteArray& encodedPath) noexcept;
    void clear() noexcept { index_.store(-1, std::memory_order_release); }
    // Null when no path is stored.
    const char* load() const noexcept;

private:
    std::atomic<int> index_ { -1 };
    char buffers_[4][kBufferBytes] = {};
};

CrashFilePath& beaconFilePath();
CrashFilePath& shadowFilePath();

// How the beacon reaches the disk: fsync(fd) unless one is set (tests watch the
// syncs with it; null restores fsync).
using FileSyncFunction = int (*)(int fd) noexcept;
void setBeaconFileSync(FileSyncFunction sync) noexcept;

} // namespace vorlane::logging::internal
