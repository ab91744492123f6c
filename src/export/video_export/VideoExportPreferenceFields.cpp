/*
 * Moves export settings between a task and a JSON object, and holds the helpers that snap frame
 * rates and parse typed times. Writing stores the current keys and removes outdated ones; reading
 * starts from the values already in the task, so most missing or mistyped keys change nothing.
 * Rate control is read by a function of its own, which also understands the older preset keys.
 * Copying from task to task covers more fields than the JSON does.
 */
#include "export/video_export/VideoExportPreferenceFields.h"

#include "export/video_export/ExportOptionTokens.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// A stored number rounded to an int; false for a missing or mistyped value.
bool readInteger(const QJsonObject& object, QLatin1StringView key, int& value)
{
    const QJsonValue found = object.value(key);
    // On false the caller's value is untouched, which lets callers preload it with the current
    // setting and ignore the result.
    if (!found.isDouble() || !std::isfinite(found.toDouble()))
        return false;
    // Clamped before the cast because converting a double outside the int range is undefined.
    // Halves round away from zero: 29.5 gives 30, and 1e12 gives the largest int.
    value = int(std::clamp<double>(
        std::round(found.toDouble()), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

// Only a real JSON boolean is taken; a number such as 1 or the text "true" leaves the value alone.
void readBool(const QJsonObject& object, QLatin1StringView key, bool& value)
{
    const QJsonValue found = object.value(key);
    if (found.isBool())
        value = found.toBool();
}

void readString(const QJsonObject& object, QLatin1StringView key, QString& value)
{
    const QJsonValue found = object.value(key);
    if (found.isString())
        value = found.toString();
}

// Every other text, the empty one included, counts as not text rendering.
bool isTextLevelRender(const QString& mode)
{
    return mode.compare("text"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace

void writeVideoExportPreferences(QJsonObject* object, const VideoExportTask& task)
{
    if (!object)
        return;
    QJsonObject& o = *object;
    const runtime::IntroTrackInfo& intro = task.intro;
    o.insert("resolution_width"_L1, task.outputWidth);
    o.insert("resolution_height"_L1, task.outputHeight);
    o.insert("fps"_L1, task.fps);
    o.insert("audio_bitrate_kbps"_L1, task.audioBitrateKbps);
    o.insert("output_mode"_L1, outputModeToken(task.outputMode));
    o.insert("rate_mode"_L1, rateModeToken(task.rateMode));
    o.insert("quality_level"_L1, qualityLevelToken(task.qualityLevel));
    o.insert("size_limit_mb"_L1, task.sizeLimitMb);
    o.insert("video_bitrate_kbps"_L1, task.videoBitrateKbps);
    // The rate keys written above replace these two. Removing them matters when the object was
    // loaded from an older file, since insert alone would leave them beside the new keys.
    o.remove("preset"_L1);
    o.remove("size_preset"_L1);
    o.insert("clock_count_enabled"_L1, task.clockCountEnabled);
    o.remove("add_intro"_L1);
    o.remove("intro_style"_L1);
    o.insert("intro_pv_brightness"_L1, intro.pvPreviewBrightness);
    o.insert("intro_background_mode"_L1, intro.backgroundMode);
    o.insert("intro_background_custom_path"_L1, intro.backgroundCustomPath.trimmed());
    o.insert("intro_background_blur"_L1, intro.backgroundBlur);
    o.insert("intro_card_type"_L1, intro.mode);
    o.insert("intro_card_shadow"_L1, intro.cardShadow);
    // Stored as a boolean although the task holds a string; the reader turns it back into "text"
    // or "atlas".
    o.insert("intro_level_text_render"_L1, isTextLevelRender(intro.lvRenderMode));
    o.insert("intro_card_font_display"_L1, intro.fontDisplayPath);
    o.insert("intro_card_font_body"_L1, intro.fontBodyPath);
}

void readVideoExportPreferences(const QJsonObject& object, VideoExportTask* task)
{
    if (!task)
        return;
    VideoExportTask& t = *task;
    int width = t.outputWidth;
    int height = t.outputHeight;
    readInteger(object, "resolution_width"_L1, width);
    readInteger(object, "resolution_height"_L1, height);
    // Width and height are accepted only as a pair: a stored 1920 x 0 changes neither. If one key
    // is missing, the task's current value stands in for it.
    if (width > 0 && height > 0) {
        // A stored 1024 x 1024 is raised to 1080 x 1080; other sizes, such as 1024 x 768, stay as
        // they are.
        if (width == 1024 && height == 1024)
            width = height = 1080;
        t.outputWidth = width;
        t.outputHeight = height;
    }
    int fps = t.fps;
    readInteger(object, "fps"_L1, fps);
    // Snapped even when the key is missing, so a task that came in with 50 leaves with 60.
    t.fps = snapExportFrameRate(fps);
    int audio = t.audioBitrateKbps;
    readInteger(object, "audio_bitrate_kbps"_L1, audio);
    t.audioBitrateKbps = snapAudioBitrateKbps(audio);
    // The fallback is MP4 and not the task's current mode, unlike the rate tokens below.
    t.outputMode = outputModeFromToken(object.value("output_mode"_L1).toString(), OutputMp4);

    const ExportRateSettings rates = readRateControlPreferences(object, exportRateSettings(t));
    t.rateMode = rates.rateMode;
    t.qualityLevel = rates.qualityLevel;
    t.sizeLimitMb = rates.sizeLimitMb;
    t.videoBitrateKbps = rates.videoBitrateKbps;

    readBool(object, "clock_count_enabled"_L1, t.clockCountEnabled);
    runtime::IntroTrackInfo& intro = t.intro;
    // These three have no key in the object and are set to fixed values by each read, whatever the
    // task held before.
    intro.enabled = true;
    intro.pvPreview = false;
    intro.pvPreviewStartSeconds = 0.0;
    // Unlike the other keys, a stored value that is not a number reads as 0.
    if (const QJsonValue brightness = object.value("intro_pv_brightness"_L1); !brightness.isUndefined()) {
        const double value = brightness.isDouble() ? brightness.toDouble() : 0.0;
        // NaN is caught first because std::clamp would let it through. A stored 1.7 becomes 1.0; a
        // missing key keeps the current brightness.
        intro.pvPreviewBrightness = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    }
    readString(object, "intro_background_mode"_L1, intro.backgroundMode);
    readString(object, "intro_background_custom_path"_L1, intro.backgroundCustomPath);
    readBool(object, "intro_background_blur"_L1, intro.backgroundBlur);
    readString(object, "intro_card_type"_L1, intro.mode);
    readBool(object, "intro_card_shadow"_L1, intro.cardShadow);
    // Starts from the current mode so that a missing key keeps it. The result is written back as
    // one of two spellings, so "TEXT" becomes "text" and any other mode becomes "atlas".
    bool textRender = isTextLevelRender(intro.lvRenderMode);
    readBool(object, "intro_level_text_render"_L1, textRender);
    intro.lvRenderMode = textRender ? QStringLiteral("text") : QStringLiteral("atlas");
    readString(object, "intro_card_font_display"_L1, intro.fontDisplayPath);
    readString(object, "intro_card_font_body"_L1, intro.fontBodyPath);
}

ExportRateSettings readRateControlPreferences(const QJsonObject& object, const ExportRateSettings& current)
{
    ExportRateSettings rates = current;
    // The presence of this key alone selects the newer format; the old presets are then ignored
    // even if they are still there.
    if (object.contains("rate_mode"_L1)) {
        rates.rateMode = rateModeFromToken(object.value("rate_mode"_L1).toString(), rates.rateMode);
        rates.qualityLevel = qualityLevelFromToken(object.value("quality_level"_L1).toString(), rates.qualityLevel);
        readInteger(object, "size_limit_mb"_L1, rates.sizeLimitMb);
        readInteger(object, "video_bitrate_kbps"_L1, rates.videoBitrateKbps);
        // Limited once after all four reads, so kept values and stored ones pass the same limits.
        return clampRateControlLimits(rates);
    }
    // Files from before the rate modes: the presets decide the quality level alone.
    const QString sizePreset = object.value("size_preset"_L1).toString().trimmed().toLower();
    const QString preset = object.value("preset"_L1).toString().trimmed().toLower();
    // The size preset outranks the other: "small" with "fast" gives level 2, "standard" with
    // "fast" gives 1, and "standard" with "slow" gives 0. With neither key the current level
    // stays.
    if (!sizePreset.isEmpty() && sizePreset != "standard"_L1)
        rates.qualityLevel = 2;
    else if (preset == "fast"_L1)
        rates.qualityLevel = 1;
    else if (!preset.isEmpty())
        rates.qualityLevel = 0;
    return rates;
}

// Leaves the rest of the target alone, among it the output path, chart texts, notes and time
// range. A new setting that should travel with the preferences needs a line here as well as in the
// reader and writer.
void copyExportPreferenceFields(const VideoExportTask& s, VideoExportTask* target)
{
    if (!target)
        return;
    VideoExportTask& t = *target;
    t.outputWidth = s.outputWidth;
    t.outputHeight = s.outputHeight;
    t.fps = s.fps;
    t.audioBitrateKbps = s.audioBitrateKbps;
    t.outputMode = s.outputMode;
    t.rateMode = s.rateMode;
    t.qualityLevel = s.qualityLevel;
    t.sizeLimitMb = s.sizeLimitMb;
    t.videoBitrateKbps = s.videoBitrateKbps;
    t.backgroundBrightnessOuter = s.backgroundBrightnessOuter;
    t.backgroundBrightnessInner = s.backgroundBrightnessInner;
    t.layoutSquareScale = s.layoutSquareScale;
    t.fireworkBrightness = s.fireworkBrightness;
    t.fireworkStyle = s.fireworkStyle;
    t.smoothBrightness = s.smoothBrightness;
    t.backgroundScaleMode = s.backgroundScaleMode;
    t.tapFlowSpeed = s.tapFlowSpeed;
    t.touchFlowSpeed = s.touchFlowSpeed;
    t.showTimestamp = s.showTimestamp;
    t.showObjectStatsHud = s.showObjectStatsHud;
    t.showChartInfoHud = s.showChartInfoHud;
    t.clockCountEnabled = s.clockCountEnabled;
    // The intro is copied field by field, so anything else in the target's intro keeps its value.
    t.intro.enabled = s.intro.enabled;
    t.intro.pvPreview = s.intro.pvPreview;
    t.intro.pvPreviewStartSeconds = s.intro.pvPreviewStartSeconds;
    t.intro.pvPreviewBrightness = s.intro.pvPreviewBrightness;
    t.intro.backgroundMode = s.intro.backgroundMode;
    t.intro.backgroundCustomPath = s.intro.backgroundCustomPath;
    t.intro.backgroundBlur = s.intro.backgroundBlur;
    t.intro.mode = s.intro.mode;
    t.intro.cardShadow = s.intro.cardShadow;
    t.intro.lvRenderMode = s.intro.lvRenderMode;
    t.intro.fontDisplayPath = s.intro.fontDisplayPath;
    t.intro.fontBodyPath = s.intro.fontBodyPath;
    t.introSoundFile = s.introSoundFile;
}

int snapExportFrameRate(int fps)
{
    int best = 30;
    for (int choice : { 60, 120 }) {
        // The <= sends ties to the higher rate: 45 gives 60 and 90 gives 120. The 64-bit
        // difference keeps extreme int values from overflowing.
        if (std::llabs(std::int64_t(fps) - choice) <= std::llabs(std::int64_t(fps) - best))
            best = choice;
    }
    return best;
}

bool startsAtBeginning(double startSeconds)
{
    // Allows for small rounding: 0.005 and negative values count as the beginning, 0.02 does not.
    return startSeconds <= 0.01;
}

QString normalizeExportTimeText(const QString& text)
{
    QString normalized = text;
    // U+FF1A is the full-width colon that East Asian input methods type; it is made a plain one so
    // the time pattern matches.
    normalized.replace(QChar(0xFF1A), QLatin1Char(':'));
    return normalized.trimmed();
}

bool parseExportTimeText(const QString& text, double* seconds)
{
    // The first number is minutes, so "90" alone means 5400 seconds. "1:30:250" is 60 + 30 + 0.25
    // = 90.25 seconds.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?::(\\d{1,2}))?(?::(\\d{1,3}))?$"));
    const QRegularExpressionMatch match = pattern.match(normalizeExportTimeText(text));
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // The pattern sets no limit on the digits, so toInt can still fail on a number too large for
    // an int; the text is then rejected.
    const int minutes = match.captured(1).toInt(&ok);
    if (!ok || minutes < 0)
        return false;
    int second = 0;
    if (match.hasCaptured(2)) {
        second = match.captured(2).toInt(&ok);
        if (!ok || second < 0 || second > 59)
            return false;
    }
    int milliseconds = 0;
    if (match.hasCaptured(3)) {
        // Read as a whole number of milliseconds, not as a decimal fraction: "1:30:5" is 90.005
        // seconds, not 90.5.
        milliseconds = match.captured(3).toInt(&ok);
        if (!ok || milliseconds < 0 || milliseconds > 999)
            return false;
    }
    // Written only after all parts have passed, so a rejected text leaves the caller's number
    // alone; a null pointer makes this a pure check.
    if (seconds)
        *seconds = double(minutes) * 60.0 + double(second) + double(milliseconds) / 1000.0;
    return true;
}

} // namespace vorlane::video_export
