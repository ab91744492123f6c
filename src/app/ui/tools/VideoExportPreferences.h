#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlane::video_export {
struct VideoExportTask;
}

// The video export settings ("app"/"video_export" of the global preferences)
// as far as the HUD fonts and the version guard of settings files go.
namespace vorlane::app_preferences {

// True when `key` is absent, or holds a JSON number that is an integer from 1 to `maximum`.
bool isSupportedSchemaVersion(const QJsonObject& object, const QString& key, int maximum);

// isSupportedSchemaVersion; when that fails, logs "<context> unsupported-version
// save-blocked" under "preferences" and answers false, so that a file of a newer
// or broken version is never overwritten.
bool checkSchemaVersionForSave(const QJsonObject& object, const QString& key, int maximum, const QString& context);

// The absolute path of an existing .ttf or .otf file (suffix in any case), else empty.
QString normalizeFontFilePath(const QString& path);

// Moves the single legacy "hud_font_path" into every area of "hud_font_paths" that
// has none yet, and removes it. A version above 2 comes back unchanged.
QJsonObject migrateLegacyHudFontPath(QJsonObject object);

// The stored video export settings after the legacy HUD font migration, which is
// saved back when it changed something.
QJsonObject loadVideoExportSettings();

// Five font paths indexed by HUD font area id; unusable entries are empty.
QStringList readHudFontPaths(const QJsonObject& videoExportSettings);

// The object with the path of HUD font area `areaId` (0 to 4) set: its absolute
// form, or empty for the area's default font (the file is checked on reading).
// Migrates the legacy path first; a version above 2 or an id outside 0..4 comes back unchanged.
QJsonObject withHudFontPath(QJsonObject object, int areaId, const QString& path);

// The object brought to version 2: version 1 loses its "intro_card_type". An
// unsupported version comes back unchanged (its save is then blocked). Writes nothing.
QJsonObject migrateVideoExportPreferences(QJsonObject object);

// "app"/"video_export" of the preferences document; empty when missing.
QJsonObject readVideoExportSection();
// Stores the object at "app"/"video_export" (the rest of "app" kept); true when stored.
bool writeVideoExportSection(const QJsonObject& section);

// The process-wide way in and out of the stored video export settings. Writers
// load, migrate, change their keys and save.
struct VideoExportPreferences {
    std::function<QJsonObject()> loadSection = readVideoExportSection;
    std::function<bool(const QJsonObject&)> storeSection = writeVideoExportSection;

    // Blocked (false, one log line, nothing written) when the stored or the
    // incoming object has an unsupported "schema_version"; else stores the
    // incoming object as version 2.
    bool save(QJsonObject incoming) const;
};
VideoExportPreferences& videoExportPreferences();

// The stored export choices read over the task (after the version migration);
// see video_export::readVideoExportPreferences for the key rules.
void loadVideoExportTaskPreferences(video_export::VideoExportTask* task);
// Writes the task's export keys into the stored object through the version
// guard of VideoExportPreferences::save; false when blocked or not stored.
bool storeVideoExportTaskPreferences(const video_export::VideoExportTask& task);

} // namespace vorlane::app_preferences

namespace vorlane::ui {

// "fonts" beside the preferences file; empty when that path is empty or relative.
// The folder is not created.
QString userFontsDirectory();

} // namespace vorlane::ui
