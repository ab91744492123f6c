#pragma once

#include "task/CancellationScope.h"

#include <cstddef>
#include <functional>
#include <future>
#include <vector>

namespace vorlane::muri::internal {

// How work is spread over threads. Normal leaves small charts' passes on the
// caller, where handing them to another thread and back costs more than it
// saves; tests compare Always with Never.
enum class Spread { Normal, Never, Always };
void setSpread(Spread spread);

// Whether a pass over a chart of this many notes is worth a thread of its own.
bool besideFor(long long notes);

// The bands, at most four, that `items` fall into at about `perBand` a band.
int bandsFor(std::size_t items, std::size_t perBand);

// Runs passes beside the calling thread, on threads kept for them and under
// the caller's cancel flag. Every pass has ended before the object is gone,
// also when the caller leaves by an exception, so the passes may read and
// write the caller's state. Passes must not wait for other passes.
class SidePasses {
public:
    SidePasses() = default;
    ~SidePasses();
    SidePasses(const SidePasses&) = delete;
    SidePasses& operator=(const SidePasses&) = delete;

    // Starts the pass; the number it returns is for wait(). Not `beside`, the
    // pass runs here and now, and wait() hands back what it threw.
    int start(std::function<void()> pass, bool beside = true);

    // Waits for the pass to end and throws what it threw. A cancel seen by the
    // pass counts as seen by the caller; a cancel of the caller's own flag
    // throws within a millisecond, before the pass has ended.
    void wait(int pass);

private:
    std::vector<std::future<void>> m_done;
};

// Calls body(0) ... body(count - 1), each once, spread over the calling thread
// and side threads under the caller's cancel flag, and returns when every call
// has ended; then throws the first exception a call threw. Calls not begun by
// then are left out. The calling thread takes calls too, so a side pass may
// spread its own work.
void spreadOverThreads(int count, const std::function<void(int)>& body);

// Runs the job on a side thread, outside any cancel scope, and returns at once.
void runAside(std::function<void()> job);

} // namespace vorlane::muri::internal
