#pragma once

#include "app/runtime/playback/ports/PreferencesStore.h"

#include <functional>

namespace vorlane {
class PlaybackPreferencesPort;
}

namespace vorlane::runtime {

struct RuntimeContext;
struct RuntimeUiContext;
class SettingsPersistence;

// The session's settings access for the view models. Editor setters save the
// editor keys and announce the change; the other setters save everything
// through the session's preferences port.
class SettingsHost final : public PreferencesStore {
public:
    // What changes of the frame pacing settings ask of the playback coordinator, when it exists.
    struct Hooks {
        std::function<void()> retimeFrameTimer;
        std::function<void(bool)> applyVideoDecodePreference;
        std::function<double()> displayRefreshRate;
        // Takes a canvas mode change over: storing, re-timing, pacing reset and saving.
        std::function<void(int mode, bool persist)> setCanvasFrameRateMode;
    };

    SettingsHost(PlaybackPreferencesPort& session, SettingsPersistence& persistence, RuntimeUiContext& uiContext,
        RuntimeContext& context, std::function<void()> editorPreferencesChanged);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    int editorTextFontSize() const override;
    double editorLineSpacingFactor() const override;
    bool editorHalfWidthInput() const override;
    bool editorAutoCompletion() const override;
    bool editorImeInputDisabled() const override;
    const editor_assist::EditorCompletionCandidates& editorCompletionCandidates() const override;
    void setEditorTextFontSize(int size, bool persist) override;
    void setEditorLineSpacingFactor(double factor, bool persist) override;
    void setEditorHalfWidthInput(bool value, bool persist) override;
    void setEditorAutoCompletion(bool value, bool persist) override;
    void setEditorImeInputDisabled(bool value, bool persist) override;
    void setEditorCompletionCandidates(
        const editor_assist::EditorCompletionCandidates& candidates, bool persist) override;
    int canvasFrameRateMode() const override;
    int stageMediaFrameRateMode() const override;
    int timelineFrameRateMode() const override;
    double displayRefreshRate() const override;
    void setCanvasFrameRateMode(int mode, bool persist) override;
    void setStageMediaFrameRateMode(int mode, bool persist) override;
    void setTimelineFrameRateMode(int mode, bool persist) override;
    bool videoDecodePrefersSoftware() const override;
    void setVideoDecodePrefersSoftware(bool value, bool persist) override;
    bool swapSidePanels() const override;
    void setSwapSidePanels(bool value, bool persist) override;

private:
    void editorStored(bool persist);

    PlaybackPreferencesPort& m_session;
    SettingsPersistence& m_persistence;
    RuntimeUiContext& m_uiContext;
    RuntimeContext& m_context;
    std::function<void()> m_editorPreferencesChanged;
    Hooks m_hooks;
};

// The refresh rate of the primary screen; 0 without a screen or with a rate
// that is not finite or below 1.
double primaryScreenRefreshRate();

} // namespace vorlane::runtime
