#pragma once

#include "app/runtime/playback/ports/PreviewSurface.h"

namespace vorlane {
class AudioClockSource;
class PreviewPlaybackPort;
} // namespace vorlane

namespace vorlane::runtime {

// The preview surface the service container holds. The transport readers come
// straight from the coordinator's transport snapshot and clock; everything
// else goes to the preview adapter. Once the session clears the three pointers
// every call answers its empty value. GUI thread only.
class PreviewHost final : public PreviewSurface {
public:
    PreviewHost(PreviewSurface* adapter, PreviewPlaybackPort* playback, AudioClockSource* clock);
    ~PreviewHost() override;

    // Teardown: drops the adapter and both coordinator faces.
    void clear();
    bool hasAdapter() const { return m_adapter != nullptr; }

    // Playing means transport state 2 here; a running intro overlay does not count.
    bool isPlaying() const override;
    int transportState() const override;
    double positionSecond() const override;
    double durationSecond() const override;
    double lowerBoundSecond() const override;
    double playbackRate() const override;
    QString playbackRateLabel() const override;
    QObject* previewRuntime() const override;
    QObject* stageMediaHost() const override;
    double canvasAspectRatio() const override;
    QStringList objectStatistics() const override;
    int muriRenderMode() const override;
    void setMuriRenderMode(int mode) override;
    void cycleMuriRenderMode() override;
    int muriHandRadiusPx() const override;
    void setMuriHandRadiusPx(int px) override;
    int muriTapOnSlideThresholdMs() const override;
    void setMuriTapOnSlideThresholdMs(int ms) override;
    QStringList availableSkinNames() const override;
    QString skinDisplayName(const QString& name) const override;
    QString previewSkinDirectory() const override;
    QString skinRootDirectory() const override;
    QString outlineDirectory() const override;
    QStringList outlineFileNames() const override;
    QString outlineDisplayName(const QString& file) const override;
    QString customOutlineFileName() const override;
    void setOutlineVariant(int variant, bool followDefault, bool persist) override;
    void setCustomOutlineFile(const QString& path, bool persist) override;
    QVariantMap previewRenderSettings() const override;
    void applyPreviewRenderSetting(const QString& key, const QVariant& value) override;
    void reloadHudFonts() override;
    void releaseStageMediaForFileReplace() override;
    void reloadStageMedia() override;
    void applyPreviewAudioLevels() override;
    void shutdownPreview() override;
    PreviewAudioSettings previewAudioSettings() const override;
    void setPreviewAudioSettings(const PreviewAudioSettings& settings) override;
    void saveAudioSettingsAsDefault() override;
    void restoreDefaultAudioSettings() override;

private:
    PreviewSurface* m_adapter;
    PreviewPlaybackPort* m_playback;
    AudioClockSource* m_clock;
};

} // namespace vorlane::runtime
