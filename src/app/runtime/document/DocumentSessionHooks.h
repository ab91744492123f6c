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
    // Leaves the latency sandbox, clears the anchor redirect, resets the chart
    // state (notes cleared) and moves the paused second to 0.
    std::function<void()> resetWorkingPositionRuntime;
    // Page routing of a newly selected difficulty.
    std::function<bool(int difficultyId)> ensureDifficultyPageActive;
    // UTC milliseconds since the epoch; the system clock when empty.
    std::function<qint64()> nowUtcMs;
};

} // namespace vorlane::runtime
