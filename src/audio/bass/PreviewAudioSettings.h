#pragma once

#include <QDebug>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>

// Sound levels of the preview: every volume is 0..1 (1 is the sample's own level),
// and each channel's restore volume is the level an unmute returns to.
struct PreviewAudioSettings {
    double global_volume = 0.3;
    double global_restore_volume = 0.3;
    double track_volume = 1.0;
    double track_restore_volume = 1.0;
    double answer_volume = 0.8;
    double answer_restore_volume = 0.8;
    double tap_volume = 0.3;
    double tap_restore_volume = 0.3;
    double ex_volume = 0.3;
    double ex_restore_volume = 0.3;
    double break_volume = 0.3;
    double break_restore_volume = 0.3;
    double break_slide_volume = 0.3;
    double break_slide_restore_volume = 0.3;
    double slide_volume = 0.3;
    double slide_restore_volume = 0.3;
    double touch_volume = 0.3;
    double touch_restore_volume = 0.3;
    double firework_volume = 0.3;
    double firework_restore_volume = 0.3;
    double intro_volume = 1.0;
    double intro_restore_volume = 1.0;
    bool break_slide_tail_cheer_muted = false;
    bool mine_sfx_enabled = true;

    friend bool operator==(const PreviewAudioSettings&, const PreviewAudioSettings&) = default;
};

QDebug operator<<(QDebug debug, const PreviewAudioSettings& settings);

namespace vorlane::preview_audio {

// A level at or below this (after clamping to 0..1) is silent.
inline constexpr double kSilenceThreshold = 1e-4;

bool isSilentVolume(double volume);

// One row of the channel table: a (volume, restore volume) pair of the settings.
struct PreviewAudioChannel {
    QLatin1StringView key; // "global", "track", ..., "breakSlide", ...
    const char* labelId; // translation id of the label
    QLatin1StringView auditionSound; // empty when the channel has no audition
    double PreviewAudioSettings::*volume;
    double PreviewAudioSettings::*restoreVolume;
    double restoreDefault;

    bool isGlobal() const;
    // Clamped volume x 100, rounded half up.
    int volumePercent(const PreviewAudioSettings& settings) const;
    bool isMuted(const PreviewAudioSettings& settings) const;
    // Sets the volume from a percentage; an audible non-global channel also
    // makes a muted global volume audible again.
    void setVolumePercent(PreviewAudioSettings& settings, int percent) const;
    // Mutes an audible channel (remembering its level) or unmutes a silent one.
    void toggleMuted(PreviewAudioSettings& settings) const;
};

// The eleven channels in display order.
const QList<PreviewAudioChannel>& previewAudioChannels();
// The row with this key, or null.
const PreviewAudioChannel* findPreviewAudioChannel(QLatin1StringView key);

void normalizePreviewAudioSettings(PreviewAudioSettings& settings);
// Reads the current or the older object form; never fails, always normalised.
PreviewAudioSettings previewAudioSettingsFromJson(const QJsonObject& object);
// The 24 members of the current form, of a normalised copy.
QJsonObject previewAudioSettingsToJson(PreviewAudioSettings settings);
PreviewAudioSettings withBreakSlideTailCheerMuted(PreviewAudioSettings settings, bool muted);
// The top-level bool switch, else the one inside "audio", else false.
bool breakSlideTailCheerMutedFromJson(const QJsonObject& object);

// Only the music, scaled by the factor (0..1); other channels silent.
PreviewAudioSettings trackOnlyLevels(PreviewAudioSettings settings, double trackFactor);
// Only the answer sound at the given percentage; the global level folded into the track.
PreviewAudioSettings answerOnlyLevels(PreviewAudioSettings settings, int answerPercent);

} // namespace vorlane::preview_audio
