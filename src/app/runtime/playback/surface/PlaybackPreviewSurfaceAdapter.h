#pragma once

#include "app/runtime/playback/ports/PreviewSurface.h"

namespace vorlane {
class ChartWorkspace;
class PlaybackPreferencesPort;
class PlaybackPreviewPort;
} // namespace vorlane

namespace vorlane::runtime {

class PlaybackCoordinator;
class ValidationHost;
struct RuntimeContext;

// The preview surface over the playback coordinator: each call becomes a
// coordinator, validation host or session port operation. Without a
// coordinator every call answers its empty value; a missing validation host,
// session port, preview runtime, stage media host or sound-effect runtime
// turns its rows into the empty value or into nothing. GUI thread only.
class PlaybackPreviewSurfaceAdapter final : public PreviewSurface {
public:
    // What the adapter works over; none of it is owned.
    struct Links {
        PlaybackCoordinator* coordinator = nullptr;
        ValidationHost* validation = nullptr;
        PlaybackPreviewPort* preview = nullptr;
        PlaybackPreferencesPort* preferences = nullptr;
        RuntimeContext* context = nullptr;
        const ChartWorkspace* workspace = nullptr; // the document's video field
    };

    explicit PlaybackPreviewSurfaceAdapter(Links links);
    ~PlaybackPreviewSurfaceAdapter() override;

    // Playing counts a running intro overlay too.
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
    // The runtime context while a coordinator exists, else null.
    RuntimeContext* context() const { return m_links.coordinator != nullptr ? m_links.context : nullptr; }
    bool bound() const;
    void applyMuriMode(int mode);

    Links m_links;
};

} // namespace vorlane::runtime
