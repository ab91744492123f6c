/*
 * Reads and writes the video export settings at "app"/"video_export" of the preferences document
 * and guards them by "schema_version". Two paths lead through it: the HUD font functions work on
 * plain JSON objects and load straight from the document, while the export task functions go
 * through one shared holder whose load and store functions can be replaced. Both bring old data
 * forward before use and leave an object of an unsupported version unchanged. A section is stored
 * whole, so a writer starts from the loaded object and changes its own keys in it.
 */
#include "app/ui/tools/VideoExportPreferences.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"
#include "export/video_export/VideoExportPreferenceFields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::app_preferences {

namespace {

constexpr unsigned kForceWrite = 1u;
// Both the highest version accepted and the one stamped on objects that are migrated or saved.
constexpr int kVideoExportVersion = 2;

// In HUD font area id order.
constexpr std::array<QLatin1StringView, 5> kHudFontAreaKeys = {
    "chart_info"_L1,
    "timestamp"_L1,
    "center_display"_L1,
    "object_stats"_L1,
    "debug_info"_L1,
};

QJsonObject videoExportSection(const QJsonObject& document)
{
    return document.value("app"_L1).toObject().value("video_export"_L1).toObject();
}

// QJsonObject::value returns a copy, so the section is put back level by level, into "app" and
// then into the document; without the last insert the change would be lost.
void putVideoExportSection(QJsonObject& document, const QJsonObject& section)
{
    QJsonObject app = document.value("app"_L1).toObject();
    app.insert("video_export"_L1, section);
    document.insert("app"_L1, app);
}

} // namespace

bool isSupportedSchemaVersion(const QJsonObject& object, const QString& key, int maximum)
{
    const auto found = object.constFind(key);
    if (found == object.constEnd())
        return true;
    if (!found->isDouble())
        return false;
    const double version = found->toDouble();
    // With a maximum of 2, the numbers 1 and 2 pass, while 0, 1.5 and 3 fail; a string such as "2"
    // was already refused above.
    return std::isfinite(version) && version == std::floor(version) && version >= 1.0 && version <= maximum;
}

bool checkSchemaVersionForSave(const QJsonObject& object, const QString& key, int maximum, const QString& context)
{
    if (isSupportedSchemaVersion(object, key, maximum))
        return true;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preferences"_s,
        context + u" unsupported-version save-blocked"_s, kForceWrite, logging::LogLevel::Warn);
    return false;
}

QString normalizeFontFilePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // isFile is also false for a missing path, so a font deleted after it was stored reads as
    // empty.
    if (!info.isFile() || (suffix != "ttf"_L1 && suffix != "otf"_L1))
        return QString();
    return info.absoluteFilePath();
}

QJsonObject migrateLegacyHudFontPath(QJsonObject object)
{
    if (!isSupportedSchemaVersion(object, u"schema_version"_s, kVideoExportVersion)
        || !object.contains("hud_font_path"_L1))
        return object;
    const QString legacy = normalizeFontFilePath(object.value("hud_font_path"_L1).toString());
    if (!legacy.isEmpty()) {
        QJsonObject paths = object.value("hud_font_paths"_L1).toObject();
        for (QLatin1StringView key : kHudFontAreaKeys) {
            // An entry that is present but empty counts as set, because it stands for the default
            // font. With only "timestamp" stored, the other four areas get the legacy path.
            if (!paths.contains(key))
                paths.insert(key, legacy);
        }
        object.insert("hud_font_paths"_L1, paths);
    }
    // Removed even when the legacy file is unusable, so later calls on the result return early.
    object.remove("hud_font_path"_L1);
    return object;
}

QJsonObject loadVideoExportSettings()
{
    const QJsonObject stored = videoExportSection(readPreferencesDocument());
    const QJsonObject migrated = migrateLegacyHudFontPath(stored);
    // Equal objects mean there was nothing to migrate, which includes an unsupported version, so
    // such a load writes nothing.
    if (migrated == stored)
        return migrated;

    // Migrated again inside the update so that a concurrent change is not undone.
    const bool saved = updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject app = document.value("app"_L1).toObject();
        app.insert("video_export"_L1, migrateLegacyHudFontPath(videoExportSection(document)));
        document.insert("app"_L1, app);
    });
    logging::writeLogLine(logging::LogChannel::Runtime, u"hud_font_migration"_s,
        u"legacy-key-removed saved=%1"_s.arg(saved ? 1 : 0), kForceWrite,
        saved ? logging::LogLevel::Info : logging::LogLevel::Warn);
    // Returned even if saving failed; the legacy key then remains stored and the next load tries
    // again.
    return migrated;
}

QStringList readHudFontPaths(const QJsonObject& videoExportSettings)
{
    const QJsonObject paths = videoExportSettings.value("hud_font_paths"_L1).toObject();
    QStringList result;
    for (QLatin1StringView key : kHudFontAreaKeys) {
        const QString stored = paths.value(key).toString();
        // Appends an entry for each area, usable or not, so that the list index stays equal to the
        // area id.
        result.append(stored.isEmpty() ? QString() : normalizeFontFilePath(stored));
    }
    return result;
}

QJsonObject withHudFontPath(QJsonObject object, int areaId, const QString& path)
{
    if (!isSupportedSchemaVersion(object, u"schema_version"_s, kVideoExportVersion) || areaId < 0
        || areaId >= int(kHudFontAreaKeys.size()))
        return object;
    object = migrateLegacyHudFontPath(std::move(object));
    QJsonObject paths = object.value("hud_font_paths"_L1).toObject();
    // A reset stores an empty string and keeps the key, so that migrateLegacyHudFontPath still
    // sees the area as set.
    paths.insert(kHudFontAreaKeys[size_t(areaId)], path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
    object.insert("hud_font_paths"_L1, paths);
    return object;
}

QJsonObject migrateVideoExportPreferences(QJsonObject object)
{
    if (!isSupportedSchemaVersion(object, u"schema_version"_s, kVideoExportVersion))
        return object;
    // An object without a version counts as version 1, so it loses "intro_card_type" and is
    // stamped as 2.
    const int version = object.contains("schema_version"_L1) ? object.value("schema_version"_L1).toInt() : 1;
    if (version < 2)
        object.remove("intro_card_type"_L1);
    object.insert("schema_version"_L1, kVideoExportVersion);
    return object;
}

QJsonObject readVideoExportSection()
{
    return videoExportSection(readPreferencesDocument());
}

bool writeVideoExportSection(const QJsonObject& section)
{
    return updatePreferencesDocument([&section](QJsonObject& document) { putVideoExportSection(document, section); });
}

bool VideoExportPreferences::save(QJsonObject incoming) const
{
    // The stored version matters as well as the incoming one, since storing replaces the whole
    // section. Without a loadSection the stored object counts as empty, which passes the check.
    const QJsonObject latest = loadSection ? loadSection() : QJsonObject();
    if (!checkSchemaVersionForSave(latest, u"schema_version"_s, kVideoExportVersion, u"video-export latest"_s))
        return false;
    if (!checkSchemaVersionForSave(incoming, u"schema_version"_s, kVideoExportVersion, u"video-export incoming"_s))
        return false;
    incoming.insert("schema_version"_L1, kVideoExportVersion);
    return storeSection && storeSection(incoming);
}

// Created on the first call. The reference is mutable, so a function replaced in it serves all
// later loads and saves.
VideoExportPreferences& videoExportPreferences()
{
    static VideoExportPreferences preferences;
    return preferences;
}

void loadVideoExportTaskPreferences(video_export::VideoExportTask* task)
{
    if (!task)
        return;
    const VideoExportPreferences& holder = videoExportPreferences();
    video_export::readVideoExportPreferences(
        migrateVideoExportPreferences(holder.loadSection ? holder.loadSection() : QJsonObject()), task);
}

bool storeVideoExportTaskPreferences(const video_export::VideoExportTask& task)
{
    const VideoExportPreferences& holder = videoExportPreferences();
    // Starts from the stored section so that keys the task does not write, such as the HUD fonts,
    // survive the save. An unsupported version passes through unmigrated and is then stopped by
    // save.
    QJsonObject section = migrateVideoExportPreferences(holder.loadSection ? holder.loadSection() : QJsonObject());
    video_export::writeVideoExportPreferences(&section, task);
    return holder.save(section);
}

} // namespace vorlane::app_preferences

namespace vorlane::ui {

QString userFontsDirectory()
{
    const QString file = app_preferences::preferencesFilePath();
    // A relative path would make the folder depend on the working directory. For "/a/b/prefs.json"
    // the result is "/a/b/fonts".
    if (file.isEmpty() || QDir::isRelativePath(file))
        return QString();
    return QDir::cleanPath(QFileInfo(file).absolutePath() + u"/fonts"_s);
}

} // namespace vorlane::ui
