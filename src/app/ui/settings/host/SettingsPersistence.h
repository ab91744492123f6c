#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace vorlane {
class PreviewAppearanceState;
}

namespace vorlane::runtime {

struct RuntimeContext;
struct RuntimeUiContext;

// Brings every stored setting into the runtime and back: the "ui", "app" and
// "app"/"preview" objects of the global preferences document, and the chart's
// own "vorlane_settings.json". Writers merge into the document as it is at
// that moment, so keys of other components survive. GUI thread only.
class SettingsPersistence {
public:
    // Collaborators that exist only once their subsystems are up; each may be empty.
    struct Hooks {
        std::function<void(double rate)> setPlaybackRate; // the playback state authority's rate setter
        std::function<void()> retimeFrameTimer; // the coordinator re-paces its frame timer
        std::function<void(double rate)> applyStageMediaRate;
        std::function<void(double rate)> applySfxTrackRate;
    };

    SettingsPersistence(RuntimeUiContext& uiContext, RuntimeContext& context, PreviewAppearanceState& appearance);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Loads every setting; keys that are missing or of the wrong type keep the
    // value the reset at its start put in force.
    void loadSettings();
    // Writes every setting of the three objects.
    void saveSettings();
    // Writes only the editor keys of "ui".
    void saveEditorSettings();
    void resetSettingsDefaults();

    // ".vorlane/vorlane_settings.json" beside the current chart file; empty without one.
    QString chartSettingsPath() const;
    // The chart's last opened difficulty (1..7), 0 when unknown or unreadable.
    void loadChartSettings();
    // Replaces the chart's settings document atomically; failures leave the old one.
    void saveChartSettings();

    // The per-object rules, exposed for the whole save and load.
    void readUiObject(const QJsonObject& ui);
    void writeUiObject(QJsonObject& ui) const;
    void readAppObject(const QJsonObject& app);
    void writeAppObject(QJsonObject& app) const;
    void applyPreviewSettings(const QJsonObject& preview);
    void writePreviewObject(QJsonObject& preview) const;

private:
    void writeEditorKeys(QJsonObject& ui) const;

    RuntimeUiContext& m_uiContext;
    RuntimeContext& m_context;
    PreviewAppearanceState& m_appearance;
    Hooks m_hooks;
};

} // namespace vorlane::runtime
