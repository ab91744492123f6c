#pragma once

// Plain POSIX file calls on caller-owned buffers. Everything here is
// async-signal-safe: no allocation, no locks, no stdio.

#include <cstddef>
#include <cstdint>

namespace vorlane::logging::raw {

// Opens for appending, creating the file with mode 0600; never follows a final
// symlink and is not inherited by child processes. Returns -1 on failure.
int openForAppend(const char* path) noexcept;

// Opens an existing file for appending; never creates one. Returns -1 on failure.
int openExistingForAppend(const char* path) noexcept;

// Opens for writing, replacing any old content, mode 0600 when created.
int openForReplace(const char* path) noexcept;

// Writes every byte, retrying after signals and short writes.
bool writeAll(int fd, const void* data, std::size_t size) noexcept;

// fsync then close; returns false when either fails.
bool syncAndClose(int fd) noexcept;

std::size_t cStringLength(const char* text, std::size_t maximum) noexcept;

// Copies at most capacity - 1 bytes and terminates; returns the bytes copied.
std::size_t copyCString(char* target, std::size_t capacity, const char* source) noexcept;

struct UtcTime {
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    unsigned millisecond = 0;
};

// The wall clock in UTC, computed without the C library's time zone code.
UtcTime utcNow() noexcept;
UtcTime utcFromUnixMillis(std::int64_t millis) noexcept;

// Writes "YYYY-MM-DDThh:mm:ss.mmmZ" (24 bytes, not terminated) into out.
void formatIsoUtcMillis(const UtcTime& time, char out[24]) noexcept;

// Decimal digits of value without leading zeros ("0" for zero); returns the length.
std::size_t formatUnsigned(std::uint64_t value, char out[20]) noexcept;

std::uint64_t currentThreadId() noexcept;

// Collects bytes in a fixed buffer and writes them out when full or on flush().
class BufferedFd {
public:
    explicit BufferedFd(int fd) noexcept
        : fd_(fd)
    {
    }
    BufferedFd(const BufferedFd&) = delete;
    BufferedFd& operator=(const BufferedFd&) = delete;

    void put(const char* text) noexcept;
    void put(const char* data, std::size_t size) noexcept;
    void putChar(char c) noexcept;
    void putUnsigned(std::uint64_t value) noexcept;
    void putSigned(std::int64_t value) noexcept;
    // "Y-M-DTh:m:s[.ms]Z" with unpadded fields, as the crash-time files write it.
    void putUtcTime(const UtcTime& time, bool withMilliseconds) noexcept;
    bool flush() noexcept;
    bool ok() const noexcept { return ok_; }

private:
    int fd_;
    bool ok_ = true;
    std::size_t used_ = 0;
    char buffer_[512];
};

} // namespace vorlane::logging::raw
