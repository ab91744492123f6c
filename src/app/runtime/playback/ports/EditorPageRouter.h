#pragma once

#include <functional>

namespace vorlane {

// Page routing of the workbench: which editor page is active and for which difficulty.
class EditorPageRouter {
public:
    virtual ~EditorPageRouter() = default;

    virtual bool hasCurrentDifficultyChart() const = 0;
    virtual int currentDifficultyId() const = 0;
    virtual bool isDifficultyPageActive() const = 0;
    // Shows the chart page of that difficulty; false when the chart lacks it.
    virtual bool ensureDifficultyPageActive(int difficultyId) = 0;
    virtual bool activateMetadataPage() = 0;
    virtual bool openLatencyPage() = 0;
    virtual bool openExportPage() = 0;
    virtual bool leaveOverlayPage() = 0;
    virtual bool clearEditorPresentation() = 0;
    virtual void packAsZip() = 0;
    virtual void requestPreferences() = 0;
    virtual void requestShellClose(std::function<void(bool mayClose)> callback) = 0;
};

} // namespace vorlane
