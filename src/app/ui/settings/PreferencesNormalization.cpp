/*
 * Rewrites a preferences document from any supported older layout into the current one, without
 * touching files or shared state. The entry point copies the input, rebuilds its "ui" and "app"
 * objects from what they hold plus the old flat top-level keys, then drops those old keys. A value
 * already in the nested objects normally wins over an old key, so normalising a result again
 * changes nothing. The store relies on that: it compares the normalised document with the file's
 * content to decide whether a save is due.
 */
#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonValue>

#include <algorithm>
#include <array>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace vorlane::app_preferences {

namespace {

const QLatin1StringView kSchemaKey = "schema"_L1;
// Must stay the highest version isSupportedPreferencesSchema accepts; otherwise the store would
// take its own normalised document for an unknown schema and turn read-only.
const QString kCurrentSchema = u"vorlane_preferences_v4"_s;

// Top-level keys of the older layouts; every normalisation removes them.
constexpr std::array<QLatin1StringView, 27> kLegacyTopLevelKeys = {
    "ui_language"_L1,
    "ui_theme"_L1,
    "theme"_L1,
    "last_open_dir"_L1,
    "last_track_path"_L1,
    "show_slide_tracks"_L1,
    "show_judge_markers"_L1,
    "show_touch_trail"_L1,
    "preview_background_brightness"_L1,
    "preview_show_debug_info"_L1,
    "preview_audio"_L1,
    "master_volume"_L1,
    "master_restore_volume"_L1,
    "bgm_volume"_L1,
    "sfx_volume"_L1,
    "answer_volume"_L1,
    "judge_volume"_L1,
    "ex_volume"_L1,
    "break_volume"_L1,
    "slide_volume"_L1,
    "touch_volume"_L1,
    "touchhold_volume"_L1,
    "break_slide_volume"_L1,
    "break_slide_restore_volume"_L1,
    "break_slide_tail_cheer_muted"_L1,
    "firework_volume"_L1,
    "hanabi_volume"_L1,
};

// Presence of one of these at the top level triggers fillLegacyAudio. A further old volume key
// belongs both here and in the list above, or it is not converted, or stays behind in the result.
constexpr std::array<QLatin1StringView, 16> kLegacyVolumeKeys = {
    "master_volume"_L1,
    "master_restore_volume"_L1,
    "bgm_volume"_L1,
    "sfx_volume"_L1,
    "answer_volume"_L1,
    "judge_volume"_L1,
    "ex_volume"_L1,
    "break_volume"_L1,
    "slide_volume"_L1,
    "touch_volume"_L1,
    "touchhold_volume"_L1,
    "break_slide_volume"_L1,
    "break_slide_restore_volume"_L1,
    "break_slide_tail_cheer_muted"_L1,
    "firework_volume"_L1,
    "hanabi_volume"_L1,
};

// Like the two helpers below, passes a value of the right type on as it is; a missing key reads as
// undefined and so gives the fallback too.
QJsonValue stringOr(const QJsonValue& value, const QString& fallback)
{
    return value.isString() ? value : QJsonValue(fallback);
}

QJsonValue boolOr(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value : QJsonValue(fallback);
}

// Checks the type only, not the range: a brightness of 3.5 passes unchanged.
QJsonValue numberOr(const QJsonValue& value, double fallback)
{
    return value.isDouble() ? value : QJsonValue(fallback);
}

// The first of `keys` of `input` that holds a number, else 0.
double firstNumber(const QJsonObject& input, std::initializer_list<QLatin1StringView> keys)
{
    // A key holding another type is skipped, not read as 0: with "answer_volume" as a text and
    // "sfx_volume" 0.6, the result is 0.6.
    for (QLatin1StringView key : keys) {
        const QJsonValue value = input.value(key);
        if (value.isDouble())
            return value.toDouble();
    }
    return 0.0;
}

// Fills and repairs `ui` in place; `input` is the whole document and supplies the old top-level
// keys. Language and theme are only filled when missing, while the editor switches are also reset
// when they hold something other than a bool.
void normalizeUi(const QJsonObject& input, QJsonObject& ui)
{
    if (!ui.contains("language"_L1) && input.contains("ui_language"_L1))
        ui.insert("language"_L1, stringOr(input.value("ui_language"_L1), u"system"_s));
    if (!ui.contains("language"_L1))
        ui.insert("language"_L1, u"system"_s);

    // The order sets the precedence: "theme" inside ui, then "ui_theme", then the top-level
    // "theme". An old key that is present but not a text gives "system"; only when all three are
    // absent does "dark" apply.
    if (!ui.contains("theme"_L1) && input.contains("ui_theme"_L1))
        ui.insert("theme"_L1, stringOr(input.value("ui_theme"_L1), u"system"_s));
    if (!ui.contains("theme"_L1) && input.contains("theme"_L1))
        ui.insert("theme"_L1, stringOr(input.value("theme"_L1), u"system"_s));
    if (!ui.contains("theme"_L1))
        ui.insert("theme"_L1, u"dark"_s);

    // The retired "legacy" mode lives on as the dark theme of that name.
    if (ui.value("theme"_L1).toString().trimmed().compare("legacy"_L1, Qt::CaseInsensitive) == 0) {
        ui.insert("theme"_L1, u"dark"_s);
        // Replaces a dark theme already stored, since the old mode decided the whole look.
        ui.insert("dark_theme"_L1, u"legacy"_s);
    }

    // An absent key reads as an empty text here, fails the comparison and gets its default below.
    if (ui.value("light_theme"_L1).toString().compare("v2"_L1, Qt::CaseInsensitive) == 0)
        ui.insert("light_theme"_L1, u"light"_s);
    if (ui.value("dark_theme"_L1).toString().compare("v2"_L1, Qt::CaseInsensitive) == 0)
        ui.insert("dark_theme"_L1, u"dark"_s);
    if (!ui.contains("light_theme"_L1))
        ui.insert("light_theme"_L1, u"light"_s);
    if (!ui.contains("dark_theme"_L1))
        ui.insert("dark_theme"_L1, u"dark"_s);

    // The older bracket switch counts only when the newer key holds no bool: brackets false and no
    // newer key gives false, neither gives true. It has to be read before its removal below.
    const QJsonValue autoCompletion = ui.value("editor_auto_completion"_L1);
    ui.insert("editor_auto_completion"_L1,
        autoCompletion.isBool() ? autoCompletion : boolOr(ui.value("editor_auto_close_brackets"_L1), true));
    ui.insert("editor_half_width_input"_L1, boolOr(ui.value("editor_half_width_input"_L1), true));
    ui.insert("editor_overwrite_mode"_L1, boolOr(ui.value("editor_overwrite_mode"_L1), false));
    ui.insert("editor_ime_input_disabled"_L1, boolOr(ui.value("editor_ime_input_disabled"_L1), true));
    ui.remove("editor_auto_close_brackets"_L1);

    // Carried over only if the old key exists; with neither key present no default is written.
    if (!ui.contains("editor_scroll_past_end"_L1) && ui.contains("editor_scroll_beyond_last_line"_L1))
        ui.insert("editor_scroll_past_end"_L1, boolOr(ui.value("editor_scroll_beyond_last_line"_L1), true));
    ui.remove("editor_scroll_beyond_last_line"_L1);
}

// Converts the flat volume keys into `audio`, keeping levels already there except for the touch
// level handled below. `hadTouchVolume` tells whether the nested audio held a touch level before
// any old value was copied in.
void fillLegacyAudio(const QJsonObject& input, QJsonObject& audio, bool hadTouchVolume)
{
    // Sets `key` from the legacy key of the same name, when audio lacks it.
    const auto fillSameName = [&](QLatin1StringView key, std::initializer_list<QLatin1StringView> sources) {
        // The old key of the same name must exist; the other sources only stand in when it holds
        // no number. A lone "sfx_volume" therefore creates no entry.
        if (!audio.contains(key) && input.contains(key))
            audio.insert(key, firstNumber(input, sources));
    };

    if (!audio.contains("global_volume"_L1) && input.contains("master_volume"_L1))
        audio.insert("global_volume"_L1, firstNumber(input, { "master_volume"_L1 }));
    if (!audio.contains("global_restore_volume"_L1) && input.contains("master_restore_volume"_L1))
        audio.insert("global_restore_volume"_L1, firstNumber(input, { "master_restore_volume"_L1 }));

    // One old level feeds two keys, each checked on its own, so a stored "track_volume" does not
    // keep "bgm_volume" from being filled.
    if (input.contains("bgm_volume"_L1)) {
        const double level = firstNumber(input, { "bgm_volume"_L1 });
        if (!audio.contains("track_volume"_L1))
            audio.insert("track_volume"_L1, level);
        if (!audio.contains("bgm_volume"_L1))
            audio.insert("bgm_volume"_L1, level);
    }

    fillSameName("answer_volume"_L1, { "answer_volume"_L1, "sfx_volume"_L1 });

    if (input.contains("judge_volume"_L1)) {
        const double level = firstNumber(input, { "judge_volume"_L1, "sfx_volume"_L1 });
        if (!audio.contains("tap_volume"_L1))
            audio.insert("tap_volume"_L1, level);
        if (!audio.contains("judge_volume"_L1))
            audio.insert("judge_volume"_L1, level);
    }

    fillSameName("slide_volume"_L1, { "slide_volume"_L1, "sfx_volume"_L1 });
    fillSameName("break_volume"_L1, { "break_volume"_L1, "sfx_volume"_L1 });
    fillSameName("break_slide_volume"_L1, { "break_slide_volume"_L1, "slide_volume"_L1, "sfx_volume"_L1 });
    fillSameName("break_slide_restore_volume"_L1,
        { "break_slide_restore_volume"_L1, "break_slide_volume"_L1, "slide_volume"_L1, "sfx_volume"_L1 });
    if (!audio.contains("break_slide_tail_cheer_muted"_L1) && input.contains("break_slide_tail_cheer_muted"_L1))
        audio.insert("break_slide_tail_cheer_muted"_L1, boolOr(input.value("break_slide_tail_cheer_muted"_L1), false));
    fillSameName("ex_volume"_L1, { "ex_volume"_L1, "sfx_volume"_L1 });
    fillSameName("touch_volume"_L1, { "touch_volume"_L1, "sfx_volume"_L1 });

    // Has to follow the touch fill above: old levels of 0.4 for touch and 0.7 for touch hold give
    // 0.7, while 0.9 and 0.7 keep 0.9. Run earlier, the 0.9 would be lost, because the fill skips
    // a key that exists.
    if (input.contains("touchhold_volume"_L1)) {
        const double level = firstNumber(input, { "touchhold_volume"_L1, "sfx_volume"_L1 });
        if (!audio.contains("touchhold_volume"_L1))
            audio.insert("touchhold_volume"_L1, level);
        // Touch holds used to have their own level; touches now share the louder one.
        if (!hadTouchVolume)
            audio.insert("touch_volume"_L1, std::max(level, audio.value("touch_volume"_L1).toDouble(0.0)));
    }

    fillSameName("firework_volume"_L1, { "firework_volume"_L1, "sfx_volume"_L1 });
    // Used only when the fill above left no firework level.
    if (!audio.contains("firework_volume"_L1) && input.contains("hanabi_volume"_L1))
        audio.insert("firework_volume"_L1, firstNumber(input, { "hanabi_volume"_L1, "sfx_volume"_L1 }));
}

void normalizeApp(const QJsonObject& input, QJsonObject& app)
{
    if (!app.contains("last_open_dir"_L1) && input.contains("last_open_dir"_L1))
        app.insert("last_open_dir"_L1, stringOr(input.value("last_open_dir"_L1), QString()));
    if (!app.contains("last_track_path"_L1) && input.contains("last_track_path"_L1))
        app.insert("last_track_path"_L1, stringOr(input.value("last_track_path"_L1), QString()));
    if (!app.contains("show_slide_tracks"_L1) && input.contains("show_slide_tracks"_L1))
        app.insert("show_slide_tracks"_L1, boolOr(input.value("show_slide_tracks"_L1), true));

    // A missing or non-object "preview" becomes an empty object here.
    QJsonObject preview = app.value("preview"_L1).toObject();
    // `converted` is computed before the call even when the old key is absent; the check here
    // keeps that fallback from being written as if it were a stored choice.
    const auto fillPreview = [&](QLatin1StringView key, QLatin1StringView legacyKey, const QJsonValue& converted) {
        if (!preview.contains(key) && input.contains(legacyKey))
            preview.insert(key, converted);
    };
    fillPreview("show_judge_markers"_L1, "show_judge_markers"_L1, boolOr(input.value("show_judge_markers"_L1), false));
    fillPreview("show_touch_trail"_L1, "show_touch_trail"_L1, boolOr(input.value("show_touch_trail"_L1), false));
    fillPreview("background_brightness"_L1, "preview_background_brightness"_L1,
        numberOr(input.value("preview_background_brightness"_L1), 0.2));
    fillPreview(
        "show_debug_info"_L1, "preview_show_debug_info"_L1, boolOr(input.value("preview_show_debug_info"_L1), false));

    QJsonObject audio = preview.value("audio"_L1).toObject();
    // Taken before the copying below; afterwards an old touch level could not be told from a
    // stored one.
    const bool hadTouchVolume = audio.contains("touch_volume"_L1);

    // Copied before the flat volumes, so these entries win over them: "bgm_volume" 0.3 here and
    // 0.8 at the top level gives 0.3, while "track_volume", if absent, still takes 0.8.
    const QJsonValue legacyPreviewAudio = input.value("preview_audio"_L1);
    if (legacyPreviewAudio.isObject()) {
        const QJsonObject legacy = legacyPreviewAudio.toObject();
        for (auto it = legacy.constBegin(); it != legacy.constEnd(); ++it) {
            if (!audio.contains(it.key()))
                audio.insert(it.key(), it.value());
        }
    }

    const bool hasLegacyVolume = std::any_of(
        kLegacyVolumeKeys.begin(), kLegacyVolumeKeys.end(), [&](QLatin1StringView key) { return input.contains(key); });
    if (hasLegacyVolume)
        fillLegacyAudio(input, audio, hadTouchVolume);

    // Empty objects are left out, so a document without preview settings does not gain blank ones.
    if (!audio.isEmpty())
        preview.insert("audio"_L1, audio);
    if (!preview.isEmpty())
        app.insert("preview"_L1, preview);
}

} // namespace

bool isSupportedPreferencesSchema(const QJsonObject& document)
{
    // A document without the key counts as supported, which lets an empty one, as on a first
    // start, be normalised and saved.
    const auto schema = document.constFind(kSchemaKey);
    if (schema == document.constEnd())
        return true;
    if (!schema->isString())
        return false;
    const QString text = schema->toString();
    // The match is exact and case-sensitive; "vorlane_preferences_v5" or a number as schema is
    // refused.
    for (int version = 1; version <= 4; ++version) {
        if (text == u"vorlane_preferences_v%1"_s.arg(version))
            return true;
    }
    return false;
}

QJsonObject normalizePreferencesDocument(const QJsonObject& input)
{
    // Stamping the current schema on an unknown layout would pass it off as version 4, so it is
    // returned whole.
    if (!isSupportedPreferencesSchema(input))
        return input;

    // Starting from a copy keeps top-level keys this code does not know. "ui" and "app" are put
    // back below; "extensions" is not.
    QJsonObject result = input;
    result.remove("ui"_L1);
    result.remove("app"_L1);
    result.remove("extensions"_L1);
    result.insert(kSchemaKey, kCurrentSchema);

    // Anything but an object counts as empty here and is replaced by the defaults.
    QJsonObject ui = input.value("ui"_L1).toObject();
    normalizeUi(input, ui);
    result.insert("ui"_L1, ui);

    QJsonObject app = input.value("app"_L1).toObject();
    normalizeApp(input, app);
    result.insert("app"_L1, app);

    // Removed from the result only, as both steps above read the old keys from `input`. Left in
    // place, an old key would refill its setting after a component had deleted it.
    for (QLatin1StringView key : kLegacyTopLevelKeys)
        result.remove(key);
    return result;
}

} // namespace vorlane::app_preferences
