#pragma once

#include "app/services/analysis/AnalysisRequest.h"
#include "app/services/analysis/AnalysisSnapshot.h"
#include "core/chart/analysis/DifficultyAnalysis.h"
#include "task/CancellationScope.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vorlane {

class ChartWorkspace;

// Keeps a background analysis of the open chart's selected difficulty up to
// date. Every workspace change starts a parse run at once (one that only moves
// the revision takes over the parse of the same text in flight); the diagnostics run
// (syntax report and playability analysis) follows 180 ms after the last parse
// or option change, never while suspended. Both run on the global thread pool
// and report back by queued calls; results that no longer describe the
// workspace's current revision are dropped, cancelled runs leave no result.
// The destructor cancels the runs in flight and waits for them to end.
// Members run on the GUI thread only.
class AnalysisService : public QObject {
    Q_OBJECT

public:
    static constexpr int debounceIntervalMs = 180;

    // The two kinds of work a run does, replaceable so that tests can hold a
    // run open. Both run on a pool thread and may throw task::Cancelled.
    struct Work {
        // Fills timelineNotes and noteSignature of the request.
        std::function<void(AnalysisRequest& request)> parse;
        std::function<DifficultyAnalysisRecord(const DifficultyAnalysisRequest&, const muri::ValidationReportCallback&)>
            analyze;
    };
    static Work defaultWork();

    // `tolerance` is the tap-on-slide threshold in seconds; negative stands for 0.2.
    AnalysisService(ChartWorkspace& workspace, SimaiValidationLocale validationLocale,
        muri::MuriAnalysisOptions options, QObject* parent, double tolerance);
    ~AnalysisService() override;

    AnalysisSnapshot snapshot() const { return m_snapshot; }
    // The parse in force.
    const AnalysisRequest& current() const { return m_current; }
    SimaiValidationLocale validationLocale() const { return m_validationLocale; }
    const muri::MuriAnalysisOptions& options() const { return m_options; }
    double tolerance() const { return m_tolerance; }

    // Holds diagnostics back (parsing continues); resuming restarts the full debounce.
    void setSuspended(bool suspended);
    void setValidationLocale(SimaiValidationLocale locale);
    // Re-runs the analysis only when a value the analysis reads changed.
    void setAnalysisOptions(const muri::MuriAnalysisOptions& options, double tolerance);
    // Every entry point does nothing afterwards; runs in flight are dropped.
    void shutdown();

    void setWork(Work work);

signals:
    void parseReady(int difficultyId, qulonglong revision);
    void snapshotChanged(int difficultyId, qulonglong revision);
    void analysisReady(int difficultyId, qulonglong revision);

private:
    class ResultRelay;
    using Flag = std::shared_ptr<task::CancelFlag>;

    AnalysisRequest makeRequest() const;
    bool isCurrent(int difficultyId, quint64 revision) const;
    void onWorkspaceChanged();
    void dispatchParse();
    void applyParseResult(const Flag& flag, std::optional<AnalysisRequest> result);
    void scheduleDiagnostics();
    void dispatchDiagnostics();
    void applyEarlyReport(
        const Flag& flag, quint64 generation, int difficultyId, quint64 revision, SimaiValidationReport report);
    void applyDiagnosticsResult(const Flag& flag, std::optional<AnalysisSnapshot> result, quint64 generation);
    // Cancels the runs in flight; a parse the next request can take over keeps running.
    void cancelRuns(bool keepRunningParse = false);

    ChartWorkspace& m_workspace;
    SimaiValidationLocale m_validationLocale;
    muri::MuriAnalysisOptions m_options;
    double m_tolerance;
    AnalysisRequest m_current;
    AnalysisSnapshot m_snapshot;
    std::optional<AnalysisRequest> m_pendingParse;
    // What the parse in flight was asked for; its revision follows the
    // workspace while the text it parses stays the workspace's.
    AnalysisRequest m_runningParse;
    QTimer m_debounceTimer;
    Flag m_parseCancelFlag;
    Flag m_diagnosticsCancelFlag;
    quint64 m_generation = 0;
    bool m_parseRunning = false;
    bool m_diagnosticsRunning = false;
    bool m_diagnosticsPending = false;
    bool m_suspended = false;
    bool m_shutDown = false;
    // The workspace generations whose first parse and first analysis handed
    // the freed heap back, and the length of the text each last ran on.
    quint64 m_heapReleasedAfterParse = 0;
    quint64 m_heapReleasedBeforeAnalysis = 0;
    qsizetype m_parsedLength = 0;
    qsizetype m_analysedLength = 0;

    Work m_work;
    // Pool runs post their results through this and tell it when they end; it
    // forgets the service when the service goes, so no run ever reaches a
    // destroyed service.
    std::shared_ptr<ResultRelay> m_relay;
};

} // namespace vorlane
