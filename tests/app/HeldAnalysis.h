#pragma once

#include "app/services/analysis/AnalysisService.h"

#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <memory>

namespace vorlane::test {

// Holds the analysis service's runs open: from hold() on, each run stops at
// its place (before it analyses, or once it has given its syntax report) until
// release() lets it on. Every run it holds goes on when it goes.
class HeldAnalysis {
public:
    enum class Place { BeforeTheRun, AfterTheSyntaxReport };

    HeldAnalysis(AnalysisService& service, Place place)
    {
        AnalysisService::Work work = AnalysisService::defaultWork();
        work.analyze = [real = work.analyze, place, hold = m_hold, entered = m_entered, gate = m_gate](
                           const DifficultyAnalysisRequest& request, const muri::ValidationReportCallback& onReport) {
            const auto wait = [&] {
                if (hold->load()) {
                    entered->release();
                    gate->acquire();
                }
            };
            if (place == Place::BeforeTheRun) {
                wait();
                return real(request, onReport);
            }
            return real(request, [&](const SimaiValidationReport& report) {
                onReport(report);
                wait();
            });
        };
        service.setWork(work);
    }
    ~HeldAnalysis()
    {
        m_hold->store(false);
        m_gate->release(8);
    }
    HeldAnalysis(const HeldAnalysis&) = delete;
    HeldAnalysis& operator=(const HeldAnalysis&) = delete;

    void hold() { m_hold->store(true); }
    // Runs that start from now on are not held.
    void stopHolding() { m_hold->store(false); }
    // Lets one held run on.
    void release() { m_gate->release(); }
    // Whether a run has come to its place and waits there.
    bool waitUntilHeld(int timeoutMs) { return QTest::qWaitFor([&] { return m_entered->available() > 0; }, timeoutMs); }

private:
    // Shared with the work, which the service keeps after this goes.
    std::shared_ptr<std::atomic_bool> m_hold = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<QSemaphore> m_entered = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

} // namespace vorlane::test
