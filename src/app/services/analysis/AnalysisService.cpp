#include "app/services/analysis/AnalysisService.h"

#include "app/services/workspace/ChartWorkspace.h"
#include "common/HeapPolicy.h"
#include "common/Logging.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThreadPool>

#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vorlane {

// The only path from a pool run back to the service. Posting happens under the
// lock, and the service detaches under the same lock before it is destroyed;
// events posted earlier die with the service's QObject, so a delivery runs only
// on a live service. It also counts the runs in flight, so that the service's
// end can wait for them.
class AnalysisService::ResultRelay {
public:
    explicit ResultRelay(AnalysisService* service)
        : m_service(service)
    {
    }

    void post(std::function<void(AnalysisService&)> delivery)
    {
        std::lock_guard lock(m_mutex);
        if (!m_service)
            return;
        AnalysisService* service = m_service;
        QMetaObject::invokeMethod(
            service, [service, delivery = std::move(delivery)] { delivery(*service); }, Qt::QueuedConnection);
    }

    // On the GUI thread, before a run is handed to the pool.
    void runStarted()
    {
        std::lock_guard lock(m_mutex);
        ++m_running;
    }

    // The run's last step: it touches nothing of its own afterwards.
    void runEnded()
    {
        std::lock_guard lock(m_mutex);
        if (--m_running == 0)
            m_idle.notify_all();
    }

    // Forgets the service, then waits until every run in flight has ended.
    void detachAndWait()
    {
        std::unique_lock lock(m_mutex);
        m_service = nullptr;
        m_idle.wait(lock, [this] { return m_running == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    AnalysisService* m_service;
    int m_running = 0;
};

namespace {

void setFlag(const std::shared_ptr<task::CancelFlag>& flag)
{
    if (flag)
        flag->store(true, std::memory_order_relaxed);
}

bool isSet(const std::shared_ptr<task::CancelFlag>& flag)
{
    return flag && flag->load(std::memory_order_relaxed);
}

// A text that grew or shrank by a million characters since the last run: the
// edit that made it freed copies of that size on its way, which an edit of a
// few characters does not.
bool changesAWholeChart(qsizetype before, qsizetype after)
{
    constexpr qsizetype kWholeChart = qsizetype(1) << 20;
    return std::abs(after - before) >= kWholeChart;
}

double normalizedTolerance(double tolerance)
{
    return tolerance < 0.0 ? 0.2 : tolerance;
}

// Relative equality of two tolerances, shifted by one so that 0 compares sanely.
bool tolerancesEqual(double oldTolerance, double newTolerance)
{
    const double a = normalizedTolerance(oldTolerance) + 1.0;
    const double b = normalizedTolerance(newTolerance) + 1.0;
    return std::abs(b - a) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

// With the debug output on, one line per stage of a run: the memory bench's
// timeline places them among its samples.
void logRunStage(const char* stage, quint64 revision, const QElapsedTimer& clock)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("edit/analysis_run"),
        QStringLiteral("stage=%1 revision=%2 elapsed_ms=%3")
            .arg(QLatin1StringView(stage))
            .arg(revision)
            .arg(clock.isValid() ? clock.elapsed() : 0));
}

// Whether two requests ask for the parse of the same text under the same timing.
bool sameParseInput(const AnalysisRequest& a, const AnalysisRequest& b)
{
    return a.generation == b.generation && a.difficultyId == b.difficultyId && a.chartText == b.chartText
        && a.firstOffsetSeconds == b.firstOffsetSeconds && a.timing == b.timing;
}

} // namespace

AnalysisService::Work AnalysisService::defaultWork()
{
    Work work;
    work.parse = [](AnalysisRequest& request) {
        SimaiTimelineNotes notes = [&] {
            const SimaiParseResult parsed = SimaiParser::parseForTimeline(request.chartText, request.timing);
            task::throwIfCancelled();
            return simai::buildTimelineNotes(parsed, request.firstOffsetSeconds);
        }();
        request.timelineNotes = std::move(notes.notes);
        request.noteSignature = std::move(notes.signature);
    };
    work.analyze = &muri::runChartAnalysis;
    return work;
}

AnalysisService::AnalysisService(ChartWorkspace& workspace, SimaiValidationLocale validationLocale,
    muri::MuriAnalysisOptions options, QObject* parent, double tolerance)
    : QObject(parent)
    , m_workspace(workspace)
    , m_validationLocale(validationLocale)
    , m_options(options)
    , m_tolerance(tolerance)
    , m_work(defaultWork())
    , m_relay(std::make_shared<ResultRelay>(this))
{
    m_snapshot.validationLocale = validationLocale;
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(debounceIntervalMs);
    // A coarse timer may fire up to 5 % (9 ms) off the interval; the findings
    // follow an edit by the interval itself.
    m_debounceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_debounceTimer, &QTimer::timeout, this, &AnalysisService::dispatchDiagnostics);
    connect(&m_workspace, &ChartWorkspace::changed, this, [this] { onWorkspaceChanged(); });
    if (m_workspace.state().hasDocument)
        onWorkspaceChanged();
}

AnalysisService::~AnalysisService()
{
    shutdown();
    // The cancelled runs end within milliseconds; none outlives the service,
    // so nothing a run holds or calls is torn down under it.
    m_relay->detachAndWait();
}

void AnalysisService::setWork(Work work)
{
    m_work = std::move(work);
}

void AnalysisService::cancelRuns(bool keepRunningParse)
{
    if (!keepRunningParse)
        setFlag(m_parseCancelFlag);
    setFlag(m_diagnosticsCancelFlag);
    ++m_generation;
    m_debounceTimer.stop();
    m_diagnosticsPending = false;
    m_pendingParse.reset();
}

void AnalysisService::shutdown()
{
    m_shutDown = true;
    cancelRuns();
}

AnalysisRequest AnalysisService::makeRequest() const
{
    const ChartWorkspaceState state = m_workspace.state();
    AnalysisRequest request;
    request.revision = state.revision;
    request.generation = state.generation;
    request.difficultyId = state.selectedDifficulty;
    const simai::SimaiDifficulty* difficulty
        = state.hasDocument ? m_workspace.document().difficulty(state.selectedDifficulty) : nullptr;
    if (!difficulty) {
        request.difficultyId = 0;
        return request;
    }
    request.chartText = difficulty->chart;
    request.firstOffsetSeconds = simai::firstFieldSeconds(m_workspace.document().first);
    request.timing = simai::timingMetadataFromDocument(m_workspace.document());
    return request;
}

bool AnalysisService::isCurrent(int difficultyId, quint64 revision) const
{
    const ChartWorkspaceState state = m_workspace.state();
    return state.hasDocument && state.selectedDifficulty == difficultyId && state.revision == revision;
}

void AnalysisService::onWorkspaceChanged()
{
    if (m_shutDown)
        return;
    AnalysisRequest request = makeRequest();
    const bool reuseParse = m_current.parsed && sameParseInput(request, m_current);
    const bool reuseAll = reuseParse && m_snapshot.analysisReady;
    // Only the revision moved while the same text is still being parsed (a save
    // or a metadata edit right after an open or an edit): the run in flight, or
    // its result already on its way back, stands for the new revision.
    const bool followRunningParse
        = !reuseParse && m_parseRunning && !isSet(m_parseCancelFlag) && sameParseInput(request, m_runningParse);

    cancelRuns(followRunningParse);

    if (reuseAll) {
        // Only the revision moved (a metadata edit, say): nothing needs to run.
        m_current.revision = request.revision;
        m_snapshot.revision = request.revision;
        emit snapshotChanged(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));
        emit parseReady(m_current.difficultyId, qulonglong(m_current.revision));
        emit analysisReady(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));
        return;
    }

    m_snapshot = AnalysisSnapshot {};
    m_snapshot.revision = request.revision;
    m_snapshot.difficultyId = request.difficultyId;
    m_snapshot.validationLocale = m_validationLocale;
    m_snapshot.pending = request.difficultyId > 0;
    if (!reuseParse)
        m_current = AnalysisRequest {};
    emit snapshotChanged(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));

    if (!m_snapshot.pending)
        return;
    if (reuseParse) {
        m_current.revision = request.revision;
        emit parseReady(m_current.difficultyId, qulonglong(m_current.revision));
        scheduleDiagnostics();
    } else if (followRunningParse) {
        m_runningParse.revision = request.revision;
    } else {
        m_pendingParse = std::move(request);
        dispatchParse();
    }
}

void AnalysisService::dispatchParse()
{
    if (m_shutDown || m_parseRunning || !m_pendingParse)
        return;
    AnalysisRequest request = std::move(*m_pendingParse);
    m_pendingParse.reset();
    m_parseRunning = true;
    m_parseCancelFlag = task::makeCancelFlag();
    m_runningParse = request;
    // The first parse of an opened chart frees much in the pool's arenas just
    // before the interface and the analysis build their tables in others:
    // those pages go back at once. Edits keep theirs for the next run, but
    // for one that brings or takes a whole chart (a paste over another).
    const qsizetype length = request.chartText.size();
    const bool opening = request.generation != m_heapReleasedAfterParse || changesAWholeChart(m_parsedLength, length);
    m_heapReleasedAfterParse = request.generation;
    m_parsedLength = length;

    m_relay->runStarted();
    QThreadPool::globalInstance()->start(
        [relay = m_relay, flag = m_parseCancelFlag, request = std::move(request), parse = m_work.parse,
            opening]() mutable {
            task::CancellationScope scope(flag);
            std::optional<AnalysisRequest> result;
            QElapsedTimer clock;
            clock.start();
            logRunStage("parse_begin", request.revision, clock);
            try {
                task::throwIfCancelled();
                parse(request);
                request.parsed = true;
                task::throwIfCancelled();
                result = std::move(request);
            } catch (const task::Cancelled&) {
                // A cancelled run reports back without a result.
            }
            request = AnalysisRequest {};
            const quint64 revision = result ? result->revision : 0;
            logRunStage(result ? "parse_end" : "parse_cancelled", revision, clock);
            if (opening) {
                releaseFreedHeap();
                logRunStage("heap_released", revision, clock);
            }
            relay->post([flag, result = std::move(result)](
                            AnalysisService& service) mutable { service.applyParseResult(flag, std::move(result)); });
            parse = nullptr;
            relay->runEnded();
        },
        0);
}

void AnalysisService::applyParseResult(const Flag& flag, std::optional<AnalysisRequest> result)
{
    m_parseRunning = false;
    if (result && !isSet(flag))
        result->revision = m_runningParse.revision;
    m_runningParse = AnalysisRequest {};
    if (result && !isSet(flag) && isCurrent(result->difficultyId, result->revision)) {
        m_current = std::move(*result);
        emit parseReady(m_current.difficultyId, qulonglong(m_current.revision));
        scheduleDiagnostics();
    }
    dispatchParse();
}

void AnalysisService::scheduleDiagnostics()
{
    if (m_shutDown || !m_current.parsed || !isCurrent(m_current.difficultyId, m_current.revision))
        return;
    setFlag(m_diagnosticsCancelFlag); // the run under way is obsolete now
    ++m_generation;
    m_diagnosticsPending = true;

    m_snapshot = AnalysisSnapshot {};
    m_snapshot.pending = true;
    m_snapshot.revision = m_current.revision;
    m_snapshot.difficultyId = m_current.difficultyId;
    m_snapshot.validationLocale = m_validationLocale;
    emit snapshotChanged(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));

    if (!m_suspended)
        m_debounceTimer.start();
}

void AnalysisService::dispatchDiagnostics()
{
    if (m_shutDown || m_suspended || m_diagnosticsRunning || !m_diagnosticsPending || m_debounceTimer.isActive()
        || !m_current.parsed)
        return;
    m_diagnosticsPending = false;
    m_diagnosticsRunning = true;
    m_diagnosticsCancelFlag = task::makeCancelFlag();

    DifficultyAnalysisRequest input;
    input.revision = qint64(m_current.revision);
    input.difficultyId = m_current.difficultyId;
    input.chartText = m_current.chartText;
    input.validationLocale = m_validationLocale;
    input.timingMetadata = m_current.timing;
    input.noteSignature = m_current.noteSignature;
    input.notes = m_current.timelineNotes;
    input.options = m_options;
    input.tapOnSlideThreshold = normalizedTolerance(m_tolerance);
    // Likewise before the first analysis of an opened chart, the largest
    // stage, which comes after the interface built its tables.
    const qsizetype length = m_current.chartText.size();
    const bool opening
        = m_current.generation != m_heapReleasedBeforeAnalysis || changesAWholeChart(m_analysedLength, length);
    m_heapReleasedBeforeAnalysis = m_current.generation;
    m_analysedLength = length;

    m_relay->runStarted();
    QThreadPool::globalInstance()->start(
        [relay = m_relay, flag = m_diagnosticsCancelFlag, generation = m_generation, input = std::move(input),
            analyze = m_work.analyze, opening]() mutable {
            task::CancellationScope scope(flag);
            std::optional<AnalysisSnapshot> result;
            QElapsedTimer clock;
            clock.start();
            logRunStage("analysis_begin", quint64(input.revision), clock);
            try {
                task::throwIfCancelled();
                if (opening) {
                    releaseFreedHeap();
                    logRunStage("heap_released", quint64(input.revision), clock);
                }
                const int difficultyId = input.difficultyId;
                const quint64 revision = quint64(input.revision);
                const muri::ValidationReportCallback onReport
                    = [relay, flag, generation, difficultyId, revision](const SimaiValidationReport& report) {
                          relay->post([flag, generation, difficultyId, revision, report](AnalysisService& service) {
                              service.applyEarlyReport(flag, generation, difficultyId, revision, report);
                          });
                      };
                DifficultyAnalysisRecord record = analyze(input, onReport);
                AnalysisSnapshot snapshot;
                snapshot.revision = quint64(input.revision);
                snapshot.difficultyId = input.difficultyId;
                snapshot.analysisReady = true;
                snapshot.reportReady = true;
                snapshot.pending = false;
                snapshot.validationLocale = input.validationLocale;
                snapshot.report = std::move(record.validationReport);
                snapshot.analysis = std::move(record.muriResult);
                snapshot.staticReferences = std::move(record.staticFindings);
                snapshot.issueRows = muri::mergeFindingRefs(snapshot.analysis, snapshot.staticReferences);
                snapshot.timelineNotes = input.notes;
                snapshot.noteSignature = input.noteSignature;
                task::throwIfCancelled();
                result = std::move(snapshot);
            } catch (const task::Cancelled&) {
                // A cancelled run reports back without a result.
            }
            logRunStage(result ? "analysis_end" : "analysis_cancelled", quint64(input.revision), clock);
            input = DifficultyAnalysisRequest {};
            relay->post([flag, generation, result = std::move(result)](AnalysisService& service) mutable {
                service.applyDiagnosticsResult(flag, std::move(result), generation);
            });
            analyze = nullptr;
            relay->runEnded();
        },
        0);
}

void AnalysisService::applyEarlyReport(
    const Flag& flag, quint64 generation, int difficultyId, quint64 revision, SimaiValidationReport report)
{
    if (isSet(flag) || generation != m_generation || !isCurrent(difficultyId, revision))
        return;
    SimaiParser::localizeValidationReport(report, m_validationLocale);
    m_snapshot.report = std::move(report);
    m_snapshot.reportReady = true;
    emit snapshotChanged(difficultyId, qulonglong(revision));
}

void AnalysisService::applyDiagnosticsResult(
    const Flag& flag, std::optional<AnalysisSnapshot> result, quint64 generation)
{
    m_diagnosticsRunning = false;
    if (result && !isSet(flag) && generation == m_generation && isCurrent(result->difficultyId, result->revision)) {
        result->validationLocale = m_validationLocale;
        SimaiParser::localizeValidationReport(result->report, m_validationLocale);
        m_snapshot = std::move(*result);
        emit snapshotChanged(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));
        emit analysisReady(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));
    }
    dispatchDiagnostics();
}

void AnalysisService::setSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (suspended)
        m_debounceTimer.stop();
    else if (m_diagnosticsPending && !m_shutDown)
        m_debounceTimer.start(); // a full interval from now
}

void AnalysisService::setValidationLocale(SimaiValidationLocale locale)
{
    if (locale == m_validationLocale)
        return;
    m_validationLocale = locale;
    m_snapshot.validationLocale = locale;
    SimaiParser::localizeValidationReport(m_snapshot.report, locale);
    emit snapshotChanged(m_snapshot.difficultyId, qulonglong(m_snapshot.revision));
}

void AnalysisService::setAnalysisOptions(const muri::MuriAnalysisOptions& options, double tolerance)
{
    // Only the switches and values the analysis itself reads count as a change.
    const bool changed
        = !(options.wifiNeedC == m_options.wifiNeedC && options.excludeTouchTargets == m_options.excludeTouchTargets
            && options.handRadiusPx == m_options.handRadiusPx && tolerancesEqual(m_tolerance, tolerance));
    m_options = options;
    m_tolerance = tolerance;
    if (changed && m_current.parsed)
        scheduleDiagnostics();
}

} // namespace vorlane
