#pragma once

#include <functional>

namespace vorlane {

// Page routing of the workbench: which editor page is active and for which difficulty.
class EditorPageRouter {
public:
    virtual ~EditorPageRouter() = default;

    virtual bool hasCurrentDifficulty() const = 0;
    virtual int currentDifficulty() const = 0;
    virtual bool isChartPageActive() const = 0;
    // Shows the chart page of that difficulty; false when the chart lacks it.
    virtual bool selectDifficulty(int difficultyId) = 0;
    virtual bool openMetadataPage() = 0;
    virtual bool openLatencyPage() = 0;
    virtual bool openExportPage() = 0;
    virtual bool leaveOverlayPage() = 0;
    virtual bool showChartPageWithoutDifficulty() = 0;
    virtual void packAsZip() = 0;
    virtual void requestPreferences() = 0;
    virtual void confirmShellClose(std::function<void(bool mayClose)> callback) = 0;
};

} // namespace vorlane
