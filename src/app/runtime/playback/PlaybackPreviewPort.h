#pragma once

#include <QString>

namespace vorlane {

// Preview services the session offers the coordinator and its hosts.
class PlaybackPreviewPort {
public:
    virtual ~PlaybackPreviewPort();

    virtual void ensureStageMedia() = 0;
    // The track path is not used by the session.
    virtual void syncChartPath(
        const QString& chartPath, const QString& trackPath, const QString& mediaOverride, double second)
        = 0;
    virtual void scheduleDataWarmup() = 0;
    virtual void applyPreviewAudioLevels() = 0;
    virtual void loadChartAudioSettings() = 0;
    virtual void refreshOutlineAndTouchPad() = 0;
    virtual void shutdownPreviewRuntime() = 0;
    virtual QString previewSkinDirectory() const = 0;
    virtual void setOutlineVariant(int variant, bool followDefault, bool persist) = 0;
    virtual QString customOutlineFileName() const = 0;
    virtual void setCustomOutlineFile(const QString& path, bool persist) = 0;
};

} // namespace vorlane
