#pragma once

namespace vorlane {

// The validation host as the preview surface and the coordinator see it.
class PlaybackValidationPort {
public:
    virtual ~PlaybackValidationPort();

    virtual void setMuriCheckEnabled(int mode, bool force) = 0;
    virtual void setMuriTapOnSlideThresholdMs(int ms) = 0;
    virtual void setMuriHandRadiusPx(int px) = 0;
    virtual void clearMuriResult() = 0;
    virtual void clearValidationMessages() = 0;
    virtual void publishValidationMarkers() = 0;
    virtual void flushPendingValidation() = 0;
    virtual void notifyValidationChanged() = 0;
    // Hands the runtime's overlay options to the timeline, the preview and the analysis.
    virtual void applyAnalysisOptions() = 0;
};

} // namespace vorlane
