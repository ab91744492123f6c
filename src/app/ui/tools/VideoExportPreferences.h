#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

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

} // namespace vorlane::app_preferences
