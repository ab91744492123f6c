#pragma once

#include <QString>

#include <atomic>
#include <cstdint>

// The writing end of a named FIFO whose reader is another process. Texts name
// the system calls that failed.
namespace vorlane::platform {

enum class FifoConnect {
    Connected,
    Aborted,
    TimedOut,
    Failed,
};

// A FIFO node readable and writable only by this user; false with
// "mkfifo failed errno=%1".
bool createFifoNode(const QString& path, QString* error);

// Opens the FIFO for writing once a reader has it open: polls every `pollMs`
// while there is none, until `timeoutMs` ("open fifo for writing timed out after
// %1ms") or `abort`. The descriptor is blocking and closed on exec.
FifoConnect connectFifoWriter(
    const QString& path, int timeoutMs, int pollMs, const std::atomic<bool>& abort, int* fd, QString* error);

// Asks for a buffer of `requested` bytes (at least 64 KiB); when the system
// refuses that much, for its maximum. Returns the size the FIFO has.
std::int64_t setFifoBufferBytes(int fd, std::int64_t requested);

// Writes everything in pieces of at most `chunk` bytes, over short writes and
// interruptions; false with "write failed after %1/%2 bytes errno=%3" or "write
// wrote zero bytes after %1/%2 bytes". A reader that went away gives errno 32
// without a signal reaching the process, once blockBrokenPipeSignal ran on the
// calling thread.
bool writeFifo(int fd, const char* data, std::int64_t length, std::int64_t chunk, QString* error);

// Keeps SIGPIPE from the calling thread for the rest of its life.
void blockBrokenPipeSignal();

// Closes the descriptor once and sets it to -1.
void closeFifo(int* fd);

} // namespace vorlane::platform
