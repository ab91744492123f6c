#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

struct PreviewAudioSettings;

namespace vorlane {

// Settings services the session offers the coordinator and its hosts.
class PlaybackPreferencesPort {
public:
    virtual ~PlaybackPreferencesPort();

    // Saves the whole settings document; every persisting operation ends here.
    virtual void persistSettings() = 0;
    virtual void applyPreviewRenderSetting(const QString& key, const QVariant& value) = 0;
    virtual QVariantMap previewRenderSettings() const = 0;
    // The last opened difficulty of the current chart's settings document.
    virtual void loadLastOpenedDifficulty() = 0;
    virtual void saveAudioSettingsAsDefault() = 0;
    virtual void restoreDefaultAudioSettings() = 0;
    virtual void setPreviewAudioSettings(const PreviewAudioSettings& settings) = 0;
    virtual void setLastOpenDirectory(const QString& path) = 0;
};

} // namespace vorlane
