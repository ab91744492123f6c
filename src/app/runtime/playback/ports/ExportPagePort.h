#pragma once

#include <QString>

namespace vorlane::runtime {
struct IntroTrackInfo;
}

namespace vorlane {

// The video export page as the page host and the runtime open, close and
// query it. GUI thread only.
class ExportPagePort {
public:
    virtual ~ExportPagePort() = default;

    virtual void activatePage(int difficultyId) = 0;
    virtual void deactivatePage() = 0;
    // "export" or "batch".
    virtual void setActiveTab(const QString& tabId) = 0;
    virtual void selectDifficulty(int difficultyId) = 0;
    virtual bool pageSessionActive() const = 0;
    virtual int selectedDifficultyId() const = 0;
    // The intro card of the page's settings, for the live preview's audition.
    virtual runtime::IntroTrackInfo introTrackInfo() const = 0;
    virtual bool introPvSegmentDragging() const = 0;
    virtual bool introAuditionLoop() const = 0;
    virtual bool introPvRestartPending() const = 0;
    // Kept only when both are finite and end > start.
    virtual void setPendingExportRange(double start, double end) = 0;
};

} // namespace vorlane
