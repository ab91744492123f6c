#pragma once

#include "core/chart/analysis/internal/SidePasses.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace vorlane::muri::internal {

// Owns a T on the heap. Left normally it frees the T at once; left by an
// exception (a cancelled analysis) it hands the T to a short-lived thread, so
// that unwinding does not wait for the thousands of frees of half-built state.
// Not to the side-pass threads: a T may own side passes and wait for them as
// it is freed, and they may still be queued for those very threads.
template <typename T>
class FreedAsideOnUnwind {
public:
    FreedAsideOnUnwind()
        : m_value(std::make_unique<T>())
        , m_exceptions(std::uncaught_exceptions())
    {
    }
    ~FreedAsideOnUnwind()
    {
        if (!m_value || std::uncaught_exceptions() <= m_exceptions)
            return;
        try {
            std::thread([value = std::move(m_value)]() mutable { value.reset(); }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the value is freed here after all.
        }
    }
    FreedAsideOnUnwind(const FreedAsideOnUnwind&) = delete;
    FreedAsideOnUnwind& operator=(const FreedAsideOnUnwind&) = delete;

    T& operator*() { return *m_value; }
    T* operator->() { return m_value.get(); }

    // Frees the T on a side thread now, for state nobody reads any more whose
    // frees would hold up the caller.
    void freeAside()
    {
        if (!m_value)
            return;
        // Wrapped so that the job can be copied, as std::function needs.
        runAside([value = std::shared_ptr<T>(std::move(m_value))]() mutable { value.reset(); });
    }

private:
    std::unique_ptr<T> m_value;
    int m_exceptions;
};

} // namespace vorlane::muri::internal
