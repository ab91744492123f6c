/*
 * Holds the validation side of the runtime: it changes the overlay options, keeps the message list
 * in line with cached reports and pushes markers to the timeline and the preview. Results and
 * pending flags live in the shared ValidationState, options in the RuntimeContext, and effects on
 * other components go out through hooks, which are tested before use. Option setters store the
 * value first and then call applyMuriOptions, which ends in publishValidationMarkers. Work marked
 * as pending waits until flushPendingValidation is called while the clock is not playing.
 */
#include "app/runtime/playback/validation/ValidationHost.h"

#include "app/services/ApplicationServices.h"
#include "app/services/analysis/AnalysisOverlayFill.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "core/chart/analysis/FindingsMerge.h"

#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

// The tag must open the trimmed text in exactly this spelling. "[WARNING] x" gives the tag, "x"
// and severity 1; text without a tag is treated as an error and kept whole.
ParsedValidationText parseValidationText(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const struct {
        QString prefix;
        int severity;
    } prefixes[] = {
        { u"[ERROR]"_s, 0 },
        { u"[WARNING]"_s, 1 },
        { u"[错误]"_s, 0 },
        { u"[警告]"_s, 1 },
    };
    for (const auto& candidate : prefixes) {
        if (trimmed.startsWith(candidate.prefix))
            return { candidate.prefix, trimmed.mid(candidate.prefix.size()).trimmed(), candidate.severity };
    }
    return { u"[ERROR]"_s, trimmed, 0 };
}

muri::MuriAnalysisOptions muriAnalysisOptions(const ValidationOverlayOptions& options)
{
    muri::MuriAnalysisOptions result;
    result.renderMode = options.muriRenderMode;
    result.showSlideTracks = options.showSlideTracks;
    result.showJudgeMarkers = options.showJudgeMarkers;
    result.showTouchTrail = options.showTouchTrail;
    result.showSlideJudgeOverlay = options.chartReviewSlideJudgeOverlay;
    result.showTapJudgeOverlay = options.chartReviewTapJudgeOverlay;
    result.showBreakJudgeOverlay = options.chartReviewBreakJudgeOverlay;
    result.showTouchJudgeOverlay = options.chartReviewTouchJudgeOverlay;
    result.wifiNeedC = options.wifiNeedC;
    result.excludeTouchTargets = options.alwaysOn;
    // Clamped here as well as in the setter, so a radius written into the options by another route
    // still stays within 0 to 60.
    result.handRadiusPx = std::clamp(options.handRadiusPx, 0, 60);
    return result;
}

// An int, so that it can be compared with the language number stored in a report entry.
int validationLanguageFor(const QString& uiLanguage)
{
    return static_cast<int>(validationLocaleForLanguageToken(uiLanguage));
}

ValidationHost::ValidationHost(RuntimeContext* runtime, ValidationState* state, ValidationHostHooks hooks)
    : m_runtime(runtime)
    , m_state(state)
    , m_hooks(std::move(hooks))
{
}

ValidationHost::~ValidationHost() = default;

// A missing hook reads as false: with no hasCurrentChart nothing is refreshed, while with no
// isTimelineCurrent the timeline counts as stale.
void ValidationHost::refreshTimelineIfStale()
{
    const bool hasChart = m_hooks.hasCurrentChart && m_hooks.hasCurrentChart();
    const bool current = m_hooks.isTimelineCurrent && m_hooks.isTimelineCurrent();
    if (hasChart && !current && m_hooks.refreshTimelineFromChart)
        m_hooks.refreshTimelineFromChart();
}

void ValidationHost::setMuriCheckMode(int mode, bool force)
{
    // Choosing the same mode again only pushes the options out once more. With force it goes on to
    // save the settings and refresh a stale timeline; a changed mode without force is not saved
    // here.
    if (mode == m_runtime->overlay.muriRenderMode && !force) {
        applyMuriOptions();
        return;
    }
    m_runtime->overlay.muriRenderMode = mode;
    applyMuriOptions();
    if (force && m_hooks.persistSettings)
        m_hooks.persistSettings();
    refreshTimelineIfStale();
}

void ValidationHost::setMuriHandRadiusPx(int px)
{
    // Clamping comes before the comparison, so asking for 80 while 60 is stored counts as no
    // change and neither saves nor publishes.
    const int value = std::clamp(px, 0, 60);
    if (value == m_runtime->overlay.handRadiusPx)
        return;
    m_runtime->overlay.handRadiusPx = value;
    applyMuriOptions();
    if (m_hooks.persistSettings)
        m_hooks.persistSettings();
    refreshTimelineIfStale();
}

void ValidationHost::setMuriTapOnSlideThresholdMs(int ms)
{
    // A request for 100 is stored as 150, one for 300 as 250.
    const int value = std::clamp(ms, 150, 250);
    if (value == m_runtime->overlay.tapOnSlideThresholdMs)
        return;
    m_runtime->overlay.tapOnSlideThresholdMs = value;
    applyMuriOptions();
    if (m_hooks.persistSettings)
        m_hooks.persistSettings();
    refreshTimelineIfStale();
}

// Drops cached reports and analysis results together with the signature that ties the result to
// its note list. The message list is left as it is; clearValidationMessages empties that one,
// without a notification.
void ValidationHost::clearValidationReports()
{
    m_state->reportCache.clear();
    m_state->muriAnalysisResult = {};
    m_state->staticReferences.clear();
    m_state->result = {};
    m_state->resultSignature.clear();
    notifyValidationChanged();
}

void ValidationHost::clearValidationMessages()
{
    m_state->messages.clear();
}

void ValidationHost::notifyValidationChanged()
{
    if (m_hooks.documentValidationChanged)
        m_hooks.documentValidationChanged();
}

void ValidationHost::addValidationMessage(int line, int column, const QString& text, int endColumn)
{
    const ParsedValidationText parsed = parseValidationText(text);
    ValidationMessage message;
    message.line = std::max(line, 1);
    message.column = std::max(column, 1);
    message.endColumn = std::max(message.column, endColumn);
    // The text is stored with its tag; parsing serves only to find the severity.
    message.text = text;
    message.warning = parsed.severity == 1;
    m_state->messages.append(message);
}

void ValidationHost::rebuildValidationMessages(int currentDifficultyId)
{
    // Cleared before the checks, so each early return below leaves an empty list rather than
    // messages of another chart or text.
    m_state->messages.clear();
    if (!m_hooks.hasCurrentChart || !m_hooks.hasCurrentChart())
        return;
    const std::shared_ptr<const ValidationReportEntry> entry = m_state->reportCache.value(currentDifficultyId);
    if (!entry)
        return;
    const QString chartText = m_hooks.currentChartText ? m_hooks.currentChartText() : QString();
    const int language = validationLanguageFor(m_hooks.uiLanguage ? m_hooks.uiLanguage() : QString());
    const QString timeSignature = m_hooks.documentTimeSignature ? m_hooks.documentTimeSignature() : QString();
    // A report of older text, another language or another metre is stale.
    if (entry->chartText != chartText || entry->language != language || entry->timeSignature != timeSignature)
        return;
    for (const ValidationReportEntry::Message& message : entry->messages)
        addValidationMessage(message.line, message.column, message.text, message.endColumn);
}

void ValidationHost::loadMuriPromptPreference()
{
    m_state->ignorePrompts = false;
    if (!m_runtime->chartFilePath.isEmpty()) {
        const QJsonValue value
            = readChartFolderPreferences(m_runtime->chartFilePath).value(u"ignore_muri_issue_prompts"_s);
        // Only a JSON true turns the prompts off; a missing key, a number or the string "true"
        // leaves them on.
        m_state->ignorePrompts = value.isBool() && value.toBool();
    }
    publishValidationMarkers();
}

void ValidationHost::applyMuriOptions()
{
    ValidationOverlayOptions& options = m_runtime->overlay;
    // The three display flags are copied from the runtime first, because the hooks and the marker
    // publishing below all read them from the overlay options.
    options.showSlideTracks = m_runtime->showSlideTracks;
    options.showJudgeMarkers = m_runtime->showJudgeMarkers;
    options.showTouchTrail = m_runtime->showTouchTrail;
    if (m_hooks.timelineShowSlideTracks)
        m_hooks.timelineShowSlideTracks(options.showSlideTracks);
    if (m_hooks.previewOverlayOptions)
        m_hooks.previewOverlayOptions(options);
    publishValidationMarkers();
    // The threshold is handed over in seconds, so 200 ms becomes 0.2.
    if (m_hooks.analysisOptions)
        m_hooks.analysisOptions(options, options.tapOnSlideThresholdMs / 1000.0);
}

// Points into the shared state instead of copying, so use the result before the state is replaced.
const PlayabilityFindings* ValidationHost::currentResult() const
{
    // A result belongs to the note list it was computed for; any other list drops it.
    if (m_state->currentNoteListSignature != m_state->resultSignature)
        return nullptr;
    return &m_state->result;
}

ValidationMarkerSet ValidationHost::currentMarkerSet() const
{
    const PlayabilityFindings* result = currentResult();
    // Ignoring prompts empties only this timeline set; the preview overlay is built without
    // looking at that flag.
    if (m_state->ignorePrompts || !result)
        return {};
    ValidationMarkerSet set;
    set.markers = muri::mergedFindingMarkers(result->judgeFindings, m_state->staticReferences);
    set.summary = result->summary;
    return set;
}

void ValidationHost::publishValidationMarkers()
{
    if (m_hooks.timelineMarkers)
        m_hooks.timelineMarkers(currentMarkerSet());
    if (m_hooks.previewMarkers) {
        const PlayabilityFindings* result = currentResult();
        const ValidationOverlayOptions& options = m_runtime->overlay;
        // The preview gets findings only in render mode 1 or while judge markers or the touch
        // trail are shown; otherwise it receives an empty overlay.
        const bool shown = options.muriRenderMode == 1 || options.showJudgeMarkers || options.showTouchTrail;
        AnalysisOverlayData overlay;
        if (result && shown) {
            overlay.markers = result->judgeFindings;
            overlay.text = result->summary;
            fillAnalysisOverlay(m_state->muriAnalysisResult, overlay);
        }
        // Takes over the last revision so that the comparison below cannot differ on that number,
        // only on content.
        overlay.revision = m_previewMarkers.revision;
        const bool same = overlay == m_previewMarkers;
        const bool empty = overlay.markers.isEmpty() && overlay.text.isEmpty() && overlay.padPresses.isEmpty()
            && overlay.touchTrails.isEmpty() && overlay.judgeEvents.isEmpty();
        // Changed content takes the next number and an emptied overlay takes 0, but the counter
        // itself is not reset. Content after a clear thus gets a new number, for example 1, 0, 2.
        // Unchanged content keeps its revision, though the hook still runs.
        if (!same)
            overlay.revision = empty ? 0 : ++m_previewRevisions;
        m_previewMarkers = overlay;
        m_hooks.previewMarkers(overlay);
    }
}

void ValidationHost::flushPendingValidation()
{
    // The pending flags stay set while playing, so the work is kept for a later call.
    if (m_runtime->clock.playing)
        return;
    if (m_state->optionsPending) {
        if (m_hooks.previewOverlayOptions)
            m_hooks.previewOverlayOptions(m_runtime->overlay);
        publishValidationMarkers();
        m_state->optionsPending = false;
        // The markers were just published, so clearing this flag too avoids publishing them a
        // second time below.
        m_state->analysisFlushPending = false;
    }
    if (m_state->analysisFlushPending) {
        publishValidationMarkers();
        m_state->analysisFlushPending = false;
    }
    if (m_state->messagesPending) {
        // The difficulty is looked up at flush time, so the messages belong to the one current
        // now, not to the one current when the flag was set.
        rebuildValidationMessages(m_currentDifficulty ? m_currentDifficulty() : m_runtime->currentDifficulty);
        m_state->messagesPending = false;
    }
}

} // namespace vorlane::runtime
