#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace vorlane::runtime {

// What the document session asks of the rest of the runtime (the session,
// the playback coordinator, the validation host). Every member may be empty:
// an empty hook is skipped, so the flows run without the runtime around them.
struct DocumentSessionHooks {
    // The coordinator takes the path as the current chart file (and its track).
    std::function<void(const QString& path, bool refresh)> setCurrentFilePath;
    std::function<void(bool keepPosition)> stopPlayback;
    std::function<void()> refreshTimelineFromChart;
    std::function<void()> updateWindowTitle;
    // Saves the whole settings document.
    std::function<void()> persistSettings;
    // The coordinator's chart text of the shown difficulty; no value while it shows none.
    std::function<std::optional<QString>()> currentChartText;
    // Duration in seconds of an audio file; 0 or less when unknown.
    std::function<double(const QString& trackPath)> probeAudioDuration;
    // Duration -1: not known.
    std::function<void(double durationSeconds)> refreshTrack;
    std::function<void(double durationSeconds)> applyPlaceholderWaveform;
    // The validation host reloads the chart preference "ignore_muri_issue_prompts".
    std::function<void()> reloadIgnorePromptsPreference;
    std::function<void()> documentReplaced;
    // Set by the host: the runtime side of a working-position reset, the page
    // routing of a newly selected difficulty, and the empty editor after the
    // shown difficulty was removed with none left to select.
    std::function<void()> resetWorkingPositionRuntime;
    std::function<bool(int difficultyId)> ensureDifficultyPageActive;
    std::function<bool()> clearEditorPresentation;
    // Page routing; see DocumentPageRouting.cpp.
    std::function<void()> leaveLatencySandbox;
    std::function<void()> enterLatencySandbox;
    // Present only while the export page session exists.
    std::function<void()> deactivateExportPage;
    std::function<void(int difficultyId)> activateExportPage;
    std::function<void()> clearPlaybackStartState;
    std::function<void(int tab, bool available)> setBottomPanelTabAvailable;
    std::function<void(int tab)> setBottomPanelTab;
    std::function<void(int tab)> selectBottomPanelTab;
    std::function<bool()> coordinatorShowsChart;
    // The coordinator's playback second, else the clock's anchor second.
    std::function<double()> currentPlaybackSecond;
    std::function<double()> anchorSecond;
    // The playback state authority; empty when it is not published.
    std::function<void(const QString& reason, double second)> movePausedSecond;
    // The timeline's current waveform; false when there is no timeline state.
    std::function<bool()> takeTimelineWaveform;
    std::function<void()> reapplyTimelineWaveform;
    std::function<void(double second)> setTimelinePlayhead;
    std::function<void(double second)> setPreviewPlayhead;
    std::function<void(const QString& chartPath, const QString& trackPath, const QString& video, double second)>
        syncStageMediaChart;
    std::function<void()> clearStageMedia;
    std::function<void(bool follow)> setTimelineFollowPreview;
    std::function<void()> applyPreviewAudioLevels;
    std::function<void()> notifyPreviewPlayheadChanged;
    std::function<void(int lastDifficultyId)> saveChartSettings;
    std::function<void(int difficultyId)> recordChartSwitch;
    std::function<void()> clearValidationMessages;
    std::function<void(bool active)> previewExternalStageBackground;
    // Empties the caches derived from the shown chart (parse and analysis
    // awaited, playability findings, statistics, follow state, intro
    // state; notes only with clearNotes), then the sound-effect timeline.
    std::function<void(bool clearNotes)> resetChartCaches;
    // With reset the timeline (waveform included) and the preview frame state
    // are reset (the preview's note storage too with clearNotes); then both
    // take the now empty findings.
    std::function<void(bool reset, bool clearNotes)> resetChartViews;
    std::function<void()> clearAnchorRedirect;
    // Takes in what the runtime changed since the host's last operation (a
    // seek moves the working position, say); a step the host runs later on
    // its own starts with it.
    std::function<void()> takeRuntimeState;
    // UTC milliseconds since the epoch; the system clock when empty.
    std::function<qint64()> nowUtcMs;
};

} // namespace vorlane::runtime
