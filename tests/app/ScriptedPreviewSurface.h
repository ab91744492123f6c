/*
 * Implements the preview surface with plain public fields, so a test scripts what callers see and
 * inspects afterwards what they did. Playback state, rate label, statistics, skin folder and
 * render mode are read straight from the fields, while audio writes and stage media calls are
 * recorded. The remaining getters return fixed or empty values and the remaining setters ignore
 * their input, so a setting changed through one of those does not read back.
 */
#pragma once

#include "app/runtime/playback/ports/PreviewSurface.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QString>
#include <QStringList>

namespace vorlane::test {

// A preview surface whose answers the test sets: the preview runtime that would
// play a chart headless is not part of the program yet.
struct ScriptedPreviewSurface : PreviewSurface {
    bool playing = false;
    int mode = 0;
    QString rateLabel = QStringLiteral("1x");
    QStringList lines;
    QString skin;
    PreviewAudioSettings audio;
    PreviewAudioSettings audioDefault;
    // Counts calls of setPreviewAudioSettings; restoring the defaults changes `audio` without
    // raising it.
    int audioWrites = 0;
    // Each release and reload of the stage media, in order.
    QStringList stageMedia;
    bool isPlaying() const override { return playing; }
    // Follows `playing`, so the two answers cannot disagree: 2 while playing, 0 otherwise.
    int transportState() const override { return playing ? 2 : 0; }
    double positionSecond() const override { return 0.0; }
    double durationSecond() const override { return 0.0; }
    double lowerBoundSecond() const override { return 0.0; }
    double playbackRate() const override { return 1.0; }
    QString playbackRateLabel() const override { return rateLabel; }
    QObject* previewRuntime() const override { return nullptr; }
    QObject* stageMediaHost() const override { return nullptr; }
    double canvasAspectRatio() const override { return 16.0 / 9.0; }
    QStringList objectStatistics() const override { return lines; }
    int muriRenderMode() const override { return mode; }
    void setMuriRenderMode(int m) override { mode = m; }
    // Steps 0, 2, 1 and back to 0; a mode outside 0..2 goes to 1.
    void cycleMuriRenderMode() override { mode = mode == 0 ? 2 : mode == 1 ? 0 : 1; }
    // Stays 200 whatever the setter below is given; the hand radius likewise stays 30.
    int muriTapOnSlideThresholdMs() const override { return 200; }
    void setMuriTapOnSlideThresholdMs(int) override { }
    int muriHandRadiusPx() const override { return 30; }
    void setMuriHandRadiusPx(int) override { }
    QStringList availableSkinNames() const override { return {}; }
    QString skinDisplayName(const QString&) const override { return {}; }
    QString previewSkinDirectory() const override { return skin; }
    QString skinRootDirectory() const override { return {}; }
    QString outlineDirectory() const override { return {}; }
    QStringList outlineFileNames() const override { return {}; }
    QString outlineDisplayName(const QString&) const override { return {}; }
    QString customOutlineFileName() const override { return {}; }
    void setOutlineVariant(int, bool, bool) override { }
    void setCustomOutlineFile(const QString&, bool) override { }
    QVariantMap previewRenderSettings() const override { return {}; }
    void applyPreviewRenderSetting(const QString&, const QVariant&) override { }
    void reloadHudFonts() override { }
    // Shares one list with reloadStageMedia, so a test can check that the release came before the
    // reload and not just that both happened.
    void releaseStageMediaForFileReplace() override { stageMedia.append(QStringLiteral("release")); }
    void reloadStageMedia() override { stageMedia.append(QStringLiteral("reload")); }
    void applyPreviewAudioLevels() override { }
    void shutdownPreview() override { }
    PreviewAudioSettings previewAudioSettings() const override { return audio; }
    void setPreviewAudioSettings(const PreviewAudioSettings& settings) override
    {
        audio = settings;
        ++audioWrites;
    }
    void saveAudioSettingsAsDefault() override { audioDefault = audio; }
    // Before a first save this restores default-constructed settings, not the ones the test put in
    // `audio`.
    void restoreDefaultAudioSettings() override { audio = audioDefault; }
};

} // namespace vorlane::test
