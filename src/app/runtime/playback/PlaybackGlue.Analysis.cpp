/*
 * Takes a finished analysis from the analysis service and turns it into the validation state that
 * the runtime and the validation host read. A request is put into the timeline state either by
 * queueAnalysisApply or, for the chart text applied last, by requestAnalysisApply, and both lead
 * to applyAnalysisResult, at once or through a timer. The request stays there until a matching
 * snapshot turns up, so applying may be tried again without harm. Nothing is applied during
 * playback, and request id 0 means that nothing is pending.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"
#include "common/MemoryStageLog.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

// The report as the validation host keeps it for one difficulty.
std::shared_ptr<const ValidationReportEntry> makeValidationCacheEntry(
    const TimelineRuntimeState::ParseRequest& request, const SimaiValidationReport& report, int locale)
{
    // Chart text, language and timing are stored beside the counts, so that a reader of the cache
    // can tell which inputs the messages belong to.
    auto entry = std::make_shared<ValidationReportEntry>();
    entry->chartText = request.chartText;
    entry->language = locale;
    entry->timeSignature = request.timing.signature;
    entry->timingNumerator = request.timing.numerator;
    entry->timingDenominator = request.timing.denominator;
    entry->timingPresent = request.timing.present;
    entry->requestId = request.requestId;
    entry->reportValid = report.ok;
    entry->errorCount = report.errorCount;
    entry->warningCount = report.warningCount;
    entry->noteCount = report.noteCount;
    entry->parserErrorCount = report.parserErrorCount;
    entry->messages.reserve(report.issues.size());
    for (const SimaiValidationIssue& issue : report.issues) {
        // The display text carries the severity prefix the host reads back.
        const QString text = issue.displayText.isEmpty() ? issue.message : issue.displayText;
        entry->messages.append({ issue.line, issue.column, text, issue.endColumn });
    }
    return entry;
}

} // namespace

void PlaybackCoordinator::applyAnalysisResult()
{
    TimelineRuntimeState& timeline = m_context.timeline;
    // These exits leave the pending request in place, so a call after playback has stopped can
    // still apply it.
    if (!hasCurrentChart() || m_clock.playing || m_context.latencySandboxActive
        || timeline.pendingAnalysis.requestId == 0)
        return;

    const AnalysisSnapshot snapshot = m_services.analysis.snapshot();
    const AnalysisRequest& current = m_services.analysis.current();
    // Copied, because the pending slot is cleared below while the request is still being read.
    const TimelineRuntimeState::ParseRequest request = timeline.pendingAnalysis;
    // Each input of the analysis has to agree with the request: revision, difficulty, text, timing
    // and offset. The note signature must also equal the content hash of the timeline, or the
    // findings would be attached to a different note list.
    const bool matches = snapshot.analysisReady && !snapshot.pending
        && snapshot.revision == m_services.workspace.state().revision && snapshot.difficultyId == request.difficulty
        && current.parsed && current.revision == snapshot.revision && current.chartText == request.chartText
        && current.timing == request.timing && current.firstOffsetSeconds == request.offsetSeconds
        && snapshot.noteSignature == timeline.contentHash;
    if (!matches)
        return; // the request waits for a matching snapshot
    // Cleared before the next test, so a request overtaken by an edit is dropped, not tried again.
    // With request 7 pending and lastAnalysisRequestId already 8, the result for 7 ends here.
    timeline.pendingAnalysis = {};

    const bool stillCurrent = timeline.lastAnalysisRequestId == request.requestId
        && timeline.chartRevision == request.requestId && m_context.currentDifficulty == request.difficulty
        && currentChartText() == request.chartText && currentTimingMetadata() == request.timing
        && documentOffsetSeconds() == request.offsetSeconds;
    if (!stillCurrent)
        return;

    diag::MemoryStageLog probe("preview/mem_stage", "analysis_apply");
    QElapsedTimer stopwatch;
    stopwatch.start();

    ValidationState& validation = m_context.validation;
    // A report without issues holds no translated text, so it is filed under the current UI
    // language; otherwise the language its texts were made in counts.
    const int locale = static_cast<int>(
        snapshot.report.issues.isEmpty() ? validationLocaleForUiLanguage() : snapshot.validationLocale);
    validation.reportCache.insert(snapshot.difficultyId, makeValidationCacheEntry(request, snapshot.report, locale));
    validation.messagesPending = true;

    validation.muriAnalysisResult = snapshot.analysis;

    // One counter feeds both the revision and the result stamp: if it stood at 4, this result gets
    // 5 in both places.
    m_context.analysisApplyCounter += 1;
    m_context.analysisRevision = m_context.analysisApplyCounter;
    // Must follow the assignment of muriAnalysisResult above, which replaces the whole value and
    // would overwrite a stamp set earlier.
    validation.muriAnalysisResult.resultStamp = qint64(m_context.analysisApplyCounter);
    // The findings belong to the note list they were computed for.
    validation.result = { snapshot.analysis.markers, QString() };
    validation.resultSignature = snapshot.noteSignature;

    const RuntimeContext::AnalysisStamp stamp { snapshot.noteSignature, snapshot.difficultyId, request.requestId,
        true };
    m_context.appliedAnalysisStamp = stamp;
    // The static findings are made from the pairs when the markers are merged.
    validation.staticReferences = snapshot.staticReferences;
    m_context.appliedAnalysisStampCopy = stamp;
    validation.analysisFlushPending = true;

    // The host is told only after the results, stamps and pending flags are stored, so it finds
    // them complete if it reads them during the call.
    if (m_validation) {
        m_validation->notifyValidationChanged();
        // Playing was ruled out on entry; this second test covers a change made during the
        // notification.
        if (!m_clock.playing)
            m_validation->flushPendingValidation();
    }

    if (m_context.runtimeDebugOutput) {
        const int diagnostics = int(snapshot.analysis.markers.size());
        logging::writeLogLine(logging::LogChannel::Runtime, u"edit/muri_perf"_s,
            u"phase=analysis_apply validation_issues=%1 diagnostics=%2 static_refs=%3 elapsed_ms=%4"_s
                .arg(snapshot.report.issues.size())
                .arg(diagnostics)
                .arg(validation.staticReferences.size())
                .arg(double(stopwatch.nsecsElapsed()) / 1e6, 0, 'f', 3));
    }
    // The hit sounds waited for this analysis to free its working memory.
    if (m_context.hitSoundsHeld && !m_context.exportAuditionActive)
        releaseHeldHitSounds();
}

// Keeps only the newest request, replacing one that still waits. During playback it is stored but
// not applied.
void PlaybackCoordinator::queueAnalysisApply(const TimelineRuntimeState::ParseRequest& request)
{
    TimelineRuntimeState& timeline = m_context.timeline;
    timeline.pendingAnalysis = request;
    timeline.lastAnalysisRequestId = request.requestId;
    if (request.requestId != 0 && !m_clock.playing)
        applyAnalysisResult();
}

// Builds a request from the chart applied last, and refuses if difficulty, text or timing have
// changed since. True means that the request was placed, not that a result was applied: during
// playback, or without a matching snapshot, it goes on waiting.
bool PlaybackCoordinator::requestAnalysisApply(int delayMs)
{
    TimelineRuntimeState& timeline = m_context.timeline;
    if (!hasCurrentChart() || !timeline.appliedValid || timeline.appliedDifficulty != m_context.currentDifficulty
        || timeline.appliedChartText != currentChartText() || !(timeline.appliedTiming == currentTimingMetadata()))
        return false;
    timeline.pendingAnalysis = { timeline.appliedRequestId, m_context.currentDifficulty, timeline.appliedChartText,
        documentOffsetSeconds(), timeline.appliedTiming, static_cast<int>(validationLocaleForUiLanguage()) };
    // Has to carry the same id as the request, since applyAnalysisResult drops a request that is
    // not the last one.
    timeline.lastAnalysisRequestId = timeline.appliedRequestId;
    scheduleAnalysisApply(delayMs);
    return true;
}

void PlaybackCoordinator::scheduleAnalysisApply(int delayMs)
{
    if (m_context.timeline.pendingAnalysis.requestId == 0 || m_clock.playing)
        return;
    if (delayMs <= 0) {
        applyAnalysisResult();
        return;
    }
    // With the guard as context object, Qt drops the call if the guard is destroyed before the
    // delay ends.
    QTimer::singleShot(delayMs, m_guard.data(), [this] {
        // The binding may be revoked during the delay, so it is tested when the timer fires.
        if (m_binding.valid)
            applyAnalysisResult();
    });
}

} // namespace vorlane::runtime
