/*
 * Gives a test a preferences port whose persistSettings raises a public counter; the other setters
 * and loaders drop their input and previewRenderSettings returns an empty map, so a test can check
 * when a save was asked for without settings being stored.
 */
#pragma once

#include "app/runtime/playback/PlaybackPreferencesPort.h"

#include <QString>
#include <QVariantMap>

// A session's preferences port that only counts the whole-settings saves asked of it.
struct RecordingPreferencesPort final : vorlane::PlaybackPreferencesPort {
    int persistCount = 0;
    void persistSettings() override { ++persistCount; }
    void applyPreviewRenderSetting(const QString&, const QVariant&) override { }
    QVariantMap previewRenderSettings() const override { return {}; }
    void loadLastOpenedDifficulty() override { }
    void saveAudioSettingsAsDefault() override { }
    void restoreDefaultAudioSettings() override { }
    void setPreviewAudioSettings(const PreviewAudioSettings&) override { }
    void setLastOpenDirectory(const QString&) override { }
};
