#pragma once

#include <exception>
#include <memory>
#include <system_error>
#include <thread>

namespace vorlane::muri::internal {

// Owns a T on the heap. Left normally it frees the T at once; left by an
// exception (a cancelled analysis) it hands the T to a short-lived thread, so
// that unwinding does not wait for the thousands of frees of half-built state.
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
        if (std::uncaught_exceptions() <= m_exceptions)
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

private:
    std::unique_ptr<T> m_value;
    int m_exceptions;
};

} // namespace vorlane::muri::internal
