/*
 * Reads the monotonic clock through a replaceable source function, and derives a 64-bit token from
 * the calling thread's kernel id.
 */
#include "audio/bass/PreviewAudioCommand.h"

#include <atomic>
#include <cstring>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

namespace vorlane::detail {
namespace {

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + qint64(now.tv_nsec);
}

std::atomic<SteadyClockSource> g_source { &monotonicNs };

} // namespace

qint64 steadyClockNowNs()
{
    return g_source.load(std::memory_order_acquire)();
}

SteadyClockSource setSteadyClockSource(SteadyClockSource source)
{
    // Null puts the monotonic clock back, so steadyClockNowNs has a function to call at any time.
    return g_source.exchange(source != nullptr ? source : &monotonicNs, std::memory_order_acq_rel);
}

quint64 currentThreadToken()
{
    const auto id = std::uint32_t(::syscall(SYS_gettid));
    unsigned char bytes[4];
    std::memcpy(bytes, &id, 4);
    quint64 hash = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    // Zero is never returned, which leaves it free to mean no thread.
    return hash == 0 ? 1 : hash;
}

} // namespace vorlane::detail
