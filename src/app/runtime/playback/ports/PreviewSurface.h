#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QObject;
struct PreviewAudioSettings;

namespace vorlane {

// What the preview view models may ask of the runtime. Published by the
// session while its runtime exists; every query answers a fixed default and
// every command does nothing once the runtime behind it is gone.
class PreviewSurface {
public:
    virtual ~PreviewSurface() = default;

    // Transport readers; while the coordinator is unbound they answer their defaults too.
    virtual bool isPlaying() const = 0; // default false
    // 0 idle, 1 paused, 2 playing, 3 scrubbing; default 0.
    virtual int transportState() const = 0;
    virtual double positionSecond() const = 0; // at least 0; default 0
    virtual double durationSecond() const = 0; // the seekable end; default 0
    virtual double lowerBoundSecond() const = 0; // negative intro lead-in or 0; default 0
    virtual double playbackRate() const = 0; // default 1.0
    virtual QString playbackRateLabel() const = 0; // "1x", "1.25x", "0.5x"; default empty
    // The preview canvas and the stage media host QML binds to; default null.
    virtual QObject* previewRuntime() const = 0;
    virtual QObject* stageMediaHost() const = 0;
    virtual double canvasAspectRatio() const = 0; // 1..3; default 1.0
    // The six note statistics rows at the current second; default empty.
    virtual QStringList objectStatistics() const = 0;
    virtual int muriRenderMode() const = 0; // 0 normal, 1 overlay, 2 erase by area; default 0
    virtual void setMuriRenderMode(int mode) = 0;
    virtual void cycleMuriRenderMode() = 0; // 0 -> 2, 1 -> 0, others -> 1
    virtual int muriHandRadiusPx() const = 0; // default 30
    virtual void setMuriHandRadiusPx(int px) = 0; // clamped to 0..60
    virtual int muriTapOnSlideThresholdMs() const = 0; // default 200
    virtual void setMuriTapOnSlideThresholdMs(int ms) = 0; // clamped to 150..250
    // The skins that can be chosen; default empty.
    virtual QStringList availableSkinNames() const = 0;
    virtual QString skinDisplayName(const QString& name) const = 0; // default empty
    // The directory of the skin in force; default empty.
    virtual QString previewSkinDirectory() const = 0;
    virtual QString skinRootDirectory() const = 0; // default empty
    virtual QString outlineDirectory() const = 0; // default empty
    // "*.png" file names of the outline directory, ignoring case; default empty.
    virtual QStringList outlineFileNames() const = 0;
    virtual QString outlineDisplayName(const QString& file) const = 0; // default empty
    virtual QString customOutlineFileName() const = 0; // default empty
    // Variant 0 point, 1 line, 2 judge area, 3 labelled judge area.
    virtual void setOutlineVariant(int variant, bool followDefault, bool persist) = 0;
    virtual void setCustomOutlineFile(const QString& path, bool persist) = 0;
    virtual QVariantMap previewRenderSettings() const = 0; // default empty map
    virtual void applyPreviewRenderSetting(const QString& key, const QVariant& value) = 0;
    virtual void reloadHudFonts() = 0;
    virtual void releaseStageMediaForFileReplace() = 0;
    virtual void reloadStageMedia() = 0;
    virtual void applyPreviewAudioLevels() = 0;
    virtual void shutdownPreview() = 0;
    virtual PreviewAudioSettings previewAudioSettings() const = 0; // default: built-in levels
    virtual void setPreviewAudioSettings(const PreviewAudioSettings& settings) = 0;
    virtual void saveAudioSettingsAsDefault() = 0;
    virtual void restoreDefaultAudioSettings() = 0;
};

} // namespace vorlane
