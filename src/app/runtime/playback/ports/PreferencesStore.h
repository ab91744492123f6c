#pragma once

namespace vorlane {
namespace editor_assist {
struct EditorCompletionCandidates;
}

// Settings access for the view models. Every setter takes a final persist
// flag and saves only when it is set.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual int editorTextFontSize() const = 0;
    virtual double editorLineSpacingFactor() const = 0;
    virtual bool editorHalfWidthInput() const = 0;
    virtual bool editorAutoCompletion() const = 0;
    virtual bool editorImeInputDisabled() const = 0;
    virtual const editor_assist::EditorCompletionCandidates& editorCompletionCandidates() const = 0;
    // Editor setters save the editor keys and announce editorPreferencesChanged.
    virtual void setEditorTextFontSize(int size, bool persist) = 0; // 8..28
    virtual void setEditorLineSpacingFactor(double factor, bool persist) = 0; // nearest allowed factor
    virtual void setEditorHalfWidthInput(bool value, bool persist) = 0;
    virtual void setEditorAutoCompletion(bool value, bool persist) = 0;
    virtual void setEditorImeInputDisabled(bool value, bool persist) = 0;
    virtual void setEditorCompletionCandidates(
        const editor_assist::EditorCompletionCandidates& candidates, bool persist)
        = 0;
    // Frame-rate modes: 0 30 fps, 1 60 fps, 2 120 fps, 3 display refresh.
    virtual int canvasFrameRateMode() const = 0;
    virtual int stageMediaFrameRateMode() const = 0;
    virtual int timelineFrameRateMode() const = 0;
    virtual double displayRefreshRate() const = 0; // 0 without a usable screen
    virtual void setCanvasFrameRateMode(int mode, bool persist) = 0;
    virtual void setStageMediaFrameRateMode(int mode, bool persist) = 0;
    virtual void setTimelineFrameRateMode(int mode, bool persist) = 0;
    virtual bool videoDecodePrefersSoftware() const = 0;
    virtual void setVideoDecodePrefersSoftware(bool value, bool persist) = 0;
    virtual bool swapSidePanels() const = 0;
    virtual void setSwapSidePanels(bool value, bool persist) = 0;
};

} // namespace vorlane
