#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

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

// The export settings that the preferences hold, with the start values of a
// fresh export task. The export core takes these fields from here.
struct VideoExportOptions {
    enum class OutputMode : int { Mp4 = 0, Wav = 1, Mp4AndWav = 2, Gif = 3 };
    enum class RateMode : int { Quality = 0, FileSize = 1, Bitrate = 2 };
    enum class QualityLevel : int { High = 0, Standard = 1, Small = 2 };

    int resolutionWidth = 1080;
    int resolutionHeight = 1080;
    int fps = 60;
    int audioBitrateKbps = 192;
    OutputMode outputMode = OutputMode::Mp4;
    RateMode rateMode = RateMode::Quality;
    QualityLevel qualityLevel = QualityLevel::Standard;
    int sizeLimitMb = 100;
    int videoBitrateKbps = 8000;
    bool clockCountEnabled = true;
    double introPvBrightness = 1.0;
    QString introBackgroundMode = QStringLiteral("jacket");
    QString introBackgroundCustomPath;
    bool introBackgroundBlur = true;
    QString introCardType = QStringLiteral("DX");
    bool introCardShadow = false;
    bool introLevelTextRender = false;
    QString introCardFontDisplay;
    QString introCardFontBody;

    friend bool operator==(const VideoExportOptions&, const VideoExportOptions&) = default;
};

// Reads the export keys of a "video_export" object over `options`: an absent key
// or a value of the wrong type keeps the current value ("output_mode" excepted,
// which falls back to mp4); sizes, rates and ranges follow the stored rules.
void readVideoExportOptions(const QJsonObject& section, VideoExportOptions& options);
// The object with every export key written from `options` and the legacy keys
// "preset", "size_preset", "add_intro" and "intro_style" removed.
QJsonObject writeVideoExportOptions(QJsonObject section, const VideoExportOptions& options);

} // namespace vorlane::app_preferences

namespace vorlane::ui {

// "fonts" beside the preferences file; empty when that path is empty or relative.
// The folder is not created.
QString userFontsDirectory();

} // namespace vorlane::ui
