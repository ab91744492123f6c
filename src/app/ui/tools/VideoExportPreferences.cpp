#include "app/ui/tools/VideoExportPreferences.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"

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

void putVideoExportSection(QJsonObject& document, const QJsonObject& section)
{
    QJsonObject app = document.value("app"_L1).toObject();
    app.insert("video_export"_L1, section);
    document.insert("app"_L1, app);
}

// The nearest choice; a tie goes to the higher one when `tieUp`, else to the lower.
int snapToChoice(double value, std::initializer_list<int> choices, bool tieUp)
{
    int best = *choices.begin();
    double bestDistance = std::abs(value - best);
    for (const int choice : choices) {
        const double distance = std::abs(value - choice);
        if (distance < bestDistance || (distance == bestDistance && tieUp && choice > best)) {
            best = choice;
            bestDistance = distance;
        }
    }
    return best;
}

bool readInteger(const QJsonObject& section, QLatin1StringView key, int& value)
{
    const QJsonValue found = section.value(key);
    if (!found.isDouble() || !std::isfinite(found.toDouble()))
        return false;
    value = int(std::clamp<double>(std::round(found.toDouble()), -2147483647.0, 2147483647.0));
    return true;
}

void readBool(const QJsonObject& section, QLatin1StringView key, bool& value)
{
    const QJsonValue found = section.value(key);
    if (found.isBool())
        value = found.toBool();
}

void readString(const QJsonObject& section, QLatin1StringView key, QString& value)
{
    const QJsonValue found = section.value(key);
    if (found.isString())
        value = found.toString();
}

// The index of the name that `text` matches ignoring case; -1 when none does.
template <size_t N>
int matchName(const QString& text, const std::array<QLatin1StringView, N>& names)
{
    int index = 0;
    for (const QLatin1StringView name : names) {
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return index;
        ++index;
    }
    return -1;
}

constexpr std::array<QLatin1StringView, 4> kOutputModes = { "mp4"_L1, "wav"_L1, "mp4_and_wav"_L1, "gif"_L1 };
constexpr std::array<QLatin1StringView, 3> kRateModes = { "quality"_L1, "file_size"_L1, "bitrate"_L1 };
constexpr std::array<QLatin1StringView, 3> kQualityLevels = { "high"_L1, "standard"_L1, "small"_L1 };

template <size_t N>
QLatin1StringView nameAt(const std::array<QLatin1StringView, N>& names, int index)
{
    return index >= 0 && index < int(N) ? names[size_t(index)] : names[0];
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
            if (!paths.contains(key))
                paths.insert(key, legacy);
        }
        object.insert("hud_font_paths"_L1, paths);
    }
    object.remove("hud_font_path"_L1);
    return object;
}

QJsonObject loadVideoExportSettings()
{
    const QJsonObject stored = videoExportSection(readPreferencesDocument());
    const QJsonObject migrated = migrateLegacyHudFontPath(stored);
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
    return migrated;
}

QStringList readHudFontPaths(const QJsonObject& videoExportSettings)
{
    const QJsonObject paths = videoExportSettings.value("hud_font_paths"_L1).toObject();
    QStringList result;
    for (QLatin1StringView key : kHudFontAreaKeys) {
        const QString stored = paths.value(key).toString();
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
    paths.insert(kHudFontAreaKeys[size_t(areaId)], path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath());
    object.insert("hud_font_paths"_L1, paths);
    return object;
}

QJsonObject migrateVideoExportPreferences(QJsonObject object)
{
    if (!isSupportedSchemaVersion(object, u"schema_version"_s, kVideoExportVersion))
        return object;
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
    const QJsonObject latest = loadSection ? loadSection() : QJsonObject();
    if (!checkSchemaVersionForSave(latest, u"schema_version"_s, kVideoExportVersion, u"video-export latest"_s))
        return false;
    if (!checkSchemaVersionForSave(incoming, u"schema_version"_s, kVideoExportVersion, u"video-export incoming"_s))
        return false;
    incoming.insert("schema_version"_L1, kVideoExportVersion);
    return storeSection && storeSection(incoming);
}

VideoExportPreferences& videoExportPreferences()
{
    static VideoExportPreferences preferences;
    return preferences;
}

void readVideoExportOptions(const QJsonObject& section, VideoExportOptions& options)
{
    int width = 0;
    int height = 0;
    if (readInteger(section, "resolution_width"_L1, width) && readInteger(section, "resolution_height"_L1, height)
        && width > 0 && height > 0) {
        if (width == 1024 && height == 1024)
            width = height = 1080;
        options.resolutionWidth = width;
        options.resolutionHeight = height;
    }
    if (const QJsonValue fps = section.value("fps"_L1); fps.isDouble() && std::isfinite(fps.toDouble()))
        options.fps = snapToChoice(fps.toDouble(), { 30, 60, 120 }, true);
    if (const QJsonValue audio = section.value("audio_bitrate_kbps"_L1);
        audio.isDouble() && std::isfinite(audio.toDouble()))
        options.audioBitrateKbps = snapToChoice(audio.toDouble(), { 128, 160, 192, 256, 320 }, false);

    const int output = matchName(section.value("output_mode"_L1).toString(), kOutputModes);
    options.outputMode = output < 0 ? VideoExportOptions::OutputMode::Mp4 : VideoExportOptions::OutputMode(output);

    if (section.contains("rate_mode"_L1)) {
        if (const int rate = matchName(section.value("rate_mode"_L1).toString(), kRateModes); rate >= 0)
            options.rateMode = VideoExportOptions::RateMode(rate);
        if (const int level = matchName(section.value("quality_level"_L1).toString(), kQualityLevels); level >= 0)
            options.qualityLevel = VideoExportOptions::QualityLevel(level);
        readInteger(section, "size_limit_mb"_L1, options.sizeLimitMb);
        readInteger(section, "video_bitrate_kbps"_L1, options.videoBitrateKbps);
        options.sizeLimitMb = std::clamp(options.sizeLimitMb, 5, 1000);
        options.videoBitrateKbps = std::clamp(options.videoBitrateKbps, 100, 100000);
    } else {
        // Files from before the rate modes: the presets decide the quality level alone.
        const QString sizePreset = section.value("size_preset"_L1).toString().trimmed().toLower();
        const QString preset = section.value("preset"_L1).toString().trimmed().toLower();
        if (!sizePreset.isEmpty() && sizePreset != "standard"_L1)
            options.qualityLevel = VideoExportOptions::QualityLevel::Small;
        else if (preset == "fast"_L1)
            options.qualityLevel = VideoExportOptions::QualityLevel::Standard;
        else if (!preset.isEmpty())
            options.qualityLevel = VideoExportOptions::QualityLevel::High;
    }

    readBool(section, "clock_count_enabled"_L1, options.clockCountEnabled);
    if (const QJsonValue brightness = section.value("intro_pv_brightness"_L1);
        brightness.isDouble() && std::isfinite(brightness.toDouble()))
        options.introPvBrightness = std::clamp(brightness.toDouble(), 0.0, 1.0);
    readString(section, "intro_background_mode"_L1, options.introBackgroundMode);
    readString(section, "intro_background_custom_path"_L1, options.introBackgroundCustomPath);
    readBool(section, "intro_background_blur"_L1, options.introBackgroundBlur);
    readString(section, "intro_card_type"_L1, options.introCardType);
    readBool(section, "intro_card_shadow"_L1, options.introCardShadow);
    readBool(section, "intro_level_text_render"_L1, options.introLevelTextRender);
    readString(section, "intro_card_font_display"_L1, options.introCardFontDisplay);
    readString(section, "intro_card_font_body"_L1, options.introCardFontBody);
}

QJsonObject writeVideoExportOptions(QJsonObject section, const VideoExportOptions& options)
{
    section.insert("resolution_width"_L1, options.resolutionWidth);
    section.insert("resolution_height"_L1, options.resolutionHeight);
    section.insert("fps"_L1, options.fps);
    section.insert("audio_bitrate_kbps"_L1, options.audioBitrateKbps);
    section.insert("output_mode"_L1, nameAt(kOutputModes, int(options.outputMode)));
    section.insert("rate_mode"_L1, nameAt(kRateModes, int(options.rateMode)));
    section.insert("quality_level"_L1, nameAt(kQualityLevels, int(options.qualityLevel)));
    section.insert("size_limit_mb"_L1, options.sizeLimitMb);
    section.insert("video_bitrate_kbps"_L1, options.videoBitrateKbps);
    section.insert("clock_count_enabled"_L1, options.clockCountEnabled);
    section.insert("intro_pv_brightness"_L1, options.introPvBrightness);
    section.insert("intro_background_mode"_L1, options.introBackgroundMode);
    section.insert("intro_background_custom_path"_L1, options.introBackgroundCustomPath.trimmed());
    section.insert("intro_background_blur"_L1, options.introBackgroundBlur);
    section.insert("intro_card_type"_L1, options.introCardType);
    section.insert("intro_card_shadow"_L1, options.introCardShadow);
    section.insert("intro_level_text_render"_L1, options.introLevelTextRender);
    section.insert("intro_card_font_display"_L1, options.introCardFontDisplay);
    section.insert("intro_card_font_body"_L1, options.introCardFontBody);
    for (const QLatin1StringView legacy : { "preset"_L1, "size_preset"_L1, "add_intro"_L1, "intro_style"_L1 })
        section.remove(legacy);
    return section;
}

} // namespace vorlane::app_preferences

namespace vorlane::ui {

QString userFontsDirectory()
{
    const QString file = app_preferences::preferencesFilePath();
    if (file.isEmpty() || QDir::isRelativePath(file))
        return QString();
    return QDir::cleanPath(QFileInfo(file).absolutePath() + u"/fonts"_s);
}

} // namespace vorlane::ui
