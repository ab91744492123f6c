#pragma once

#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ValidationState.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorlane::runtime {

struct ParsedValidationText {
    QString prefix;
    QString text;
    int severity = 0; // 0 error, 1 warning
};

// "[ERROR]", "[WARNING]", "[错误]" or "[警告]" at the start of the trimmed
// text; none of them reads as an error with the whole trimmed text.
ParsedValidationText parseValidationText(const QString& text);

// What the host hands on and asks; empty members are skipped.
struct ValidationHostHooks {
    std::function<void()> persistSettings;
    std::function<void()> documentValidationChanged;
    std::function<bool()> hasCurrentChart;
    std::function<bool()> isTimelineCurrent;
    std::function<void()> refreshTimelineFromChart;
    std::function<QString()> currentChartText;
    std::function<QString()> uiLanguage;
    std::function<QString()> documentTimeSignature;
    std::function<void(bool)> timelineShowSlideTracks;
    std::function<void(const ValidationMarkerSet&)> timelineMarkers;
    std::function<void(const ValidationOverlayOptions&)> previewOverlayOptions;
    // The findings the preview shows; the revision changes with the content, empty is revision 0.
    std::function<void(const AnalysisOverlayData&)> previewMarkers;
    std::function<void(const ValidationOverlayOptions&, double toleranceSeconds)> analysisOptions;
};

// The analysis options record of the runtime's overlay settings.
muri::MuriAnalysisOptions muriAnalysisOptions(const ValidationOverlayOptions& options);

// 1 for a UI language starting with "zh", 2 for "ja", else 0.
int validationLanguageFor(const QString& uiLanguage);

// The runtime's validation state: syntax messages of the current difficulty,
// the playability overlay options, the chart's prompt preference and the
// hand-over of the findings. Results computed for another note list or
// another chart text are never shown. GUI thread only.
class ValidationHost : public PlaybackValidationPort {
public:
    ValidationHost(RuntimeContext* runtime, ValidationState* state, ValidationHostHooks hooks);
    ~ValidationHost() override;

    void setMuriCheckMode(int mode, bool force);
    void setMuriHandRadiusPx(int px) override;
    void setMuriTapOnSlideThresholdMs(int ms) override;
    void clearValidationReports();
    void clearValidationMessages() override;
    void publishValidationMarkers() override;
    void flushPendingValidation() override;
    void notifyValidationChanged() override;
    void applyAnalysisOptions() override { applyMuriOptions(); }

    void addValidationMessage(int line, int column, const QString& text, int endColumn);
    void rebuildValidationMessages(int currentDifficultyId);
    void loadMuriPromptPreference();
    void applyMuriOptions();
    // The chart preference "ignore_muri_issue_prompts" as last loaded.
    bool ignoreMuriIssuePrompts() const { return m_state->ignorePrompts; }
    // The marker set the timeline receives for the current state.
    ValidationMarkerSet currentMarkerSet() const;

    // Port slots under the session's names.
    void setMuriCheckEnabled(int mode, bool force) override { setMuriCheckMode(mode, force); }
    void clearMuriResult() override { clearValidationReports(); }

    void setCurrentDifficultyProvider(std::function<int()> provider) { m_currentDifficulty = std::move(provider); }

private:
    void refreshTimelineIfStale();
    const PlayabilityFindings* currentResult() const;

    RuntimeContext* m_runtime;
    ValidationState* m_state;
    ValidationHostHooks m_hooks;
    std::function<int()> m_currentDifficulty;
    AnalysisOverlayData m_previewMarkers; // the last handed to the preview
    quint64 m_previewRevisions = 0;
};

} // namespace vorlane::runtime
