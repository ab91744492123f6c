/*
 * Wraps the bare system calls for log files and formats text, numbers and UTC times into fixed
 * buffers, without heap allocation or exceptions. Errors come back as -1 or false. BufferedFd
 * builds on the free functions: its put methods collect bytes in a buffer, and flush hands them to
 * writeAll.
 */
#include "common/internal/RawFile.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorlane::logging::raw {

// Creates a missing file readable and writable by its owner only. O_APPEND puts each write at the
// current end of the file, and O_NOFOLLOW makes the open fail when the last path component is a
// symbolic link.
int openForAppend(const char* path) noexcept
{
    if (!path || !*path)
        return -1;
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Without O_CREAT a missing file yields -1 and is not brought into being.
int openExistingForAppend(const char* path) noexcept
{
    if (!path || !*path)
        return -1;
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int openForReplace(const char* path) noexcept
{
    if (!path || !*path)
        return -1;
    int fd;
    do {
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Continues after partial writes: if 10 bytes are asked for and 4 are taken, the next round writes
// the remaining 6. On false, a first part may already be in the file.
bool writeAll(int fd, const void* data, std::size_t size) noexcept
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Treated as a failure, since retrying without progress could loop forever.
        if (n == 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool syncAndClose(int fd) noexcept
{
    const bool synced = ::fsync(fd) == 0;
    // Closes even when the sync failed, so the descriptor is released either way.
    const bool closed = ::close(fd) == 0;
    return synced && closed;
}

std::size_t cStringLength(const char* text, std::size_t maximum) noexcept
{
    std::size_t n = 0;
    if (!text)
        return 0;
    while (n < maximum && text[n] != '\0')
        ++n;
    return n;
}

// Always terminates the target unless its capacity is 0. With capacity 4, "abcdef" becomes "abc"
// and 3 is returned; a null source gives an empty text.
std::size_t copyCString(char* target, std::size_t capacity, const char* source) noexcept
{
    if (capacity == 0)
        return 0;
    const std::size_t n = cStringLength(source, capacity - 1);
    for (std::size_t i = 0; i < n; ++i)
        target[i] = source[i];
    target[n] = '\0';
    return n;
}

UtcTime utcFromUnixMillis(std::int64_t millis) noexcept
{
    std::int64_t days = millis / 86400000;
    std::int64_t rest = millis % 86400000;
    // Division rounds towards zero, so times before 1970 need a shift. For -1 ms, day 0 with rest
    // -1 becomes day -1 with rest 86399999, which is 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    UtcTime t;
    t.millisecond = static_cast<unsigned>(rest % 1000);
    const std::int64_t secondsOfDay = rest / 1000;
    t.hour = static_cast<unsigned>(secondsOfDay / 3600);
    t.minute = static_cast<unsigned>((secondsOfDay / 60) % 60);
    t.second = static_cast<unsigned>(secondsOfDay % 60);

    // Civil date from a day count, with eras of 400 years starting on 1 March.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    t.day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    t.month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the March-based year before, hence the extra 1. Day 0 gives
    // year 369 of era 4, which is 1969, and month 1, so the result is 1970.
    t.year = yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0);
    return t;
}

UtcTime utcNow() noexcept
{
    timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return utcFromUnixMillis(static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

namespace {
// Fills from the right with leading zeros; 7 at width 3 becomes "007". Digits beyond the width are
// cut off.
void putDigits(char* out, unsigned value, int width) noexcept
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}
} // namespace

// Fills exactly 24 bytes and adds no terminator, so the caller must keep the length. Years are
// clamped to 0..9999 to fit their four digits.
void formatIsoUtcMillis(const UtcTime& t, char out[24]) noexcept
{
    const std::int64_t year = t.year < 0 ? 0 : (t.year > 9999 ? 9999 : t.year);
    putDigits(out, static_cast<unsigned>(year), 4);
    out[4] = '-';
    putDigits(out + 5, t.month, 2);
    out[7] = '-';
    putDigits(out + 8, t.day, 2);
    out[10] = 'T';
    putDigits(out + 11, t.hour, 2);
    out[13] = ':';
    putDigits(out + 14, t.minute, 2);
    out[16] = ':';
    putDigits(out + 17, t.second, 2);
    out[19] = '.';
    putDigits(out + 20, t.millisecond, 3);
    out[23] = 'Z';
}

// Twenty characters hold the largest 64-bit value. The loop body runs once even for 0, giving "0",
// and the result has no terminator.
std::size_t formatUnsigned(std::uint64_t value, char out[20]) noexcept
{
    char reversed[20];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

std::uint64_t currentThreadId() noexcept
{
    // Zero marks an id not fetched yet, so each thread makes the system call once.
    static thread_local std::uint64_t cached = 0;
    if (cached == 0)
        cached = static_cast<std::uint64_t>(::syscall(SYS_gettid));
    return cached;
}

void BufferedFd::put(const char* text) noexcept
{
    put(text, cStringLength(text, static_cast<std::size_t>(-1)));
}

void BufferedFd::put(const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        // flush empties the buffer even when the write fails, so there is room afterwards and this
        // loop ends.
        if (used_ == sizeof(buffer_))
            flush();
        std::size_t room = sizeof(buffer_) - used_;
        const std::size_t n = size < room ? size : room;
        for (std::size_t i = 0; i < n; ++i)
            buffer_[used_ + i] = data[i];
        used_ += n;
        data += n;
        size -= n;
    }
}

void BufferedFd::putChar(char c) noexcept
{
    put(&c, 1);
}

void BufferedFd::putUnsigned(std::uint64_t value) noexcept
{
    char digits[20];
    put(digits, formatUnsigned(value, digits));
}

void BufferedFd::putSigned(std::int64_t value) noexcept
{
    if (value < 0) {
        putChar('-');
        // Adding 1 before negating avoids overflow at the smallest value, which has no positive
        // counterpart. For -5 it computes 4 and then adds 1.
        putUnsigned(static_cast<std::uint64_t>(-(value + 1)) + 1);
    } else {
        putUnsigned(static_cast<std::uint64_t>(value));
    }
}

void BufferedFd::putUtcTime(const UtcTime& t, bool withMilliseconds) noexcept
{
    putSigned(t.year);
    putChar('-');
    putUnsigned(t.month);
    putChar('-');
    putUnsigned(t.day);
    putChar('T');
    putUnsigned(t.hour);
    putChar(':');
    putUnsigned(t.minute);
    putChar(':');
    putUnsigned(t.second);
    if (withMilliseconds) {
        putChar('.');
        putUnsigned(t.millisecond);
    }
    putChar('Z');
}

bool BufferedFd::flush() noexcept
{
    if (used_ > 0) {
        if (!writeAll(fd_, buffer_, used_))
            ok_ = false;
        used_ = 0;
    }
    return ok_;
}

} // namespace vorlane::logging::raw
