/*
 * Converts an export job between its in-memory record and a JSON object, so the job can be stored
 * or handed over and rebuilt. Each writer of a section has a reader that must use the same keys,
 * since a key spelled differently is silently treated as missing. The readers take the record's
 * current field values as fallbacks, so they have to be given a freshly constructed one. Reading
 * fills a local record section by section, then checks the few values an export cannot do without,
 * and only then replaces the caller's record. Audio and timing are passed to their own converters.
 */
#include "export/video_export/VideoExportSnapshot.h"

#include "app/ui/settings/PreviewOptionTokens.h"
#include "export/video_export/ExportOptionTokens.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// The conversions of the snapshot's reading conventions.
class Section {
public:
    // A value that is missing or not an object becomes an empty object. Every read from it then
    // behaves as for a missing key, so an absent section needs no check by the caller.
    explicit Section(const QJsonValue& value)
        : m_object(value.toObject())
    {
    }

    QJsonObject object() const { return m_object; }
    bool has(QLatin1StringView key) const { return m_object.contains(key); }

    // Missing or not a string: empty.
    QString text(QLatin1StringView key) const { return m_object.value(key).toString(); }
    // Missing keeps the default; anything else reads as text.
    QString textOr(QLatin1StringView key, const QString& fallback) const
    {
        // Only an absent key gives the fallback. A key present with null or a number gives an
        // empty string, because toString() converts nothing but strings.
        const QJsonValue value = m_object.value(key);
        return value.isUndefined() ? fallback : value.toString();
    }
    // A whole 32-bit number, else the default.
    int integer(QLatin1StringView key, int fallback) const
    {
        return runtime::wholeNumber(m_object.value(key), fallback);
    }
    double number(QLatin1StringView key, double fallback) const
    {
        // A number stored as a string, such as "0.5", is not converted and gives the fallback. No
        // range is applied here; callers clamp where they need one.
        const QJsonValue value = m_object.value(key);
        return value.isDouble() ? value.toDouble() : fallback;
    }
    bool flag(QLatin1StringView key, bool fallback) const
    {
        // Only a JSON true or false counts: 1 or "true" gives the fallback.
        const QJsonValue value = m_object.value(key);
        return value.isBool() ? value.toBool() : fallback;
    }

private:
    QJsonObject m_object;
};

// The text after the last path separator of either kind.
QString fileNamePart(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name is cut at 0 and returned
    // whole. For "a/b\c.wav" the positions are 1 and 3, and the text from 4 on is "c.wav". A path
    // ending in a separator gives an empty name.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// Keys here must match those in readRender. Settings held as integers go through token functions,
// so the JSON does not depend on their numbering. analysisSwitch is not written.
QJsonObject writeRender(const VideoExportSnapshot& s)
{
    QJsonObject render;
    render.insert("background_brightness_outer"_L1, s.backgroundBrightnessOuter);
    render.insert("background_brightness_inner"_L1, s.backgroundBrightnessInner);
    render.insert("layout_square_scale"_L1, s.layoutSquareScale);
    render.insert("firework_brightness"_L1, s.fireworkBrightness);
    render.insert("firework_style"_L1, QString(runtime::fireworkStyleToken(s.fireworkStyle)));
    render.insert("smooth_brightness"_L1, s.smoothBrightness);
    render.insert("outline_variant"_L1, runtime::outlineVariantName(s.outlineVariant));
    render.insert("background_scale_mode"_L1, QString(runtime::backgroundScaleModeToken(s.backgroundScaleMode)));
    render.insert("tap_flow_speed"_L1, s.tapFlowSpeed);
    render.insert("touch_flow_speed"_L1, s.touchFlowSpeed);
    render.insert("slide_earlier_second_and_text_on_top"_L1, s.slideEarlierSecondAndTextOnTop);
    render.insert("tap_judge_text_distance"_L1, QString(runtime::tapJudgeTextDistanceToken(s.tapJudgeTextDistance)));
    render.insert("judge_effect_style"_L1, QString(runtime::judgeEffectStyleToken(s.judgeEffectStyle)));
    render.insert("render_mode"_L1, QString(runtime::muriRenderModeToken(s.renderMode)));
    render.insert("show_slide_tracks"_L1, s.showSlideTracks);
    render.insert("show_judge_markers"_L1, s.showJudgeMarkers);
    render.insert("show_touch_trail"_L1, s.showTouchTrail);
    render.insert("show_chart_review_slide_judge_overlay"_L1, s.showChartReviewSlideJudgeOverlay);
    render.insert("show_chart_review_tap_judge_overlay"_L1, s.showChartReviewTapJudgeOverlay);
    render.insert("show_chart_review_break_judge_overlay"_L1, s.showChartReviewBreakJudgeOverlay);
    render.insert("show_chart_review_touch_judge_overlay"_L1, s.showChartReviewTouchJudgeOverlay);
    render.insert("wifi_need_c"_L1, s.wifiNeedC);
    render.insert("hand_radius_px"_L1, s.handRadiusPx);
    render.insert("static_tap_on_slide_threshold_seconds"_L1, s.staticTapOnSlideThresholdSeconds);
    render.insert("show_timestamp"_L1, s.showTimestamp);
    render.insert("show_object_stats_hud"_L1, s.showObjectStatsHud);
    render.insert("show_chart_info_hud"_L1, s.showChartInfoHud);
    render.insert("clock_count_enabled"_L1, s.clockCountEnabled);
    render.insert("center_display_mode"_L1, QString(runtime::centerDisplayModeToken(s.centerDisplayMode)));
    render.insert("skin_wait_ms"_L1, s.skinWaitMs);
    return render;
}

// Most fields fall back to the value already in s, so s must hold the defaults on entry. A new
// setting needs a line here and one in writeRender.
void readRender(const Section& render, VideoExportSnapshot& s)
{
    s.backgroundBrightnessOuter = render.number("background_brightness_outer"_L1, s.backgroundBrightnessOuter);
    s.backgroundBrightnessInner = render.number("background_brightness_inner"_L1, s.backgroundBrightnessInner);
    s.layoutSquareScale = render.number("layout_square_scale"_L1, s.layoutSquareScale);
    // Out-of-range values are pulled to the nearest limit instead of being refused: 3.0 becomes
    // 1.2 and 0.1 becomes 0.5.
    s.fireworkBrightness = std::clamp(render.number("firework_brightness"_L1, s.fireworkBrightness), 0.5, 1.2);
    // With no check for the key, a missing style reaches the parser as empty text, and the
    // parser's answer replaces the record's default.
    s.fireworkStyle = runtime::parseFireworkStyle(render.text("firework_style"_L1));
    s.smoothBrightness = render.flag("smooth_brightness"_L1, s.smoothBrightness);
    // The fallback is a token, not the field's integer, so a missing key takes the same route
    // through the parser as a present one.
    s.outlineVariant = outlineVariantFromToken(render.textOr("outline_variant"_L1, QStringLiteral("line")));
    s.backgroundScaleMode
        = backgroundScaleModeFromToken(render.textOr("background_scale_mode"_L1, QStringLiteral("fill")));
    // A single speed for both kinds of note is accepted on reading, though writeRender never
    // produces it. It has to be applied before the two separate keys.
    if (render.has("note_flow_speed"_L1)) {
        const double legacy = render.number("note_flow_speed"_L1, 7.5);
        s.tapFlowSpeed = legacy;
        s.touchFlowSpeed = legacy;
    }
    // The fallback is now the shared speed if there was one. With note_flow_speed 6 and
    // tap_flow_speed 8, taps get 8 and touches keep 6.
    s.tapFlowSpeed = render.number("tap_flow_speed"_L1, s.tapFlowSpeed);
    s.touchFlowSpeed = render.number("touch_flow_speed"_L1, s.touchFlowSpeed);
    s.slideEarlierSecondAndTextOnTop
        = render.flag("slide_earlier_second_and_text_on_top"_L1, s.slideEarlierSecondAndTextOnTop);
    // The key is tested first so that a missing one keeps the record's default and empty text is
    // not sent to the parser. The same holds for judge_effect_style and center_display_mode.
    if (render.has("tap_judge_text_distance"_L1))
        s.tapJudgeTextDistance = runtime::parseTapJudgeTextDistance(render.text("tap_judge_text_distance"_L1));
    if (render.has("judge_effect_style"_L1))
        s.judgeEffectStyle = runtime::parseJudgeEffectStyle(render.text("judge_effect_style"_L1));
    s.renderMode = runtime::parseMuriRenderMode(render.text("render_mode"_L1));
    s.showSlideTracks = render.flag("show_slide_tracks"_L1, s.showSlideTracks);
    s.showJudgeMarkers = render.flag("show_judge_markers"_L1, s.showJudgeMarkers);
    s.showTouchTrail = render.flag("show_touch_trail"_L1, s.showTouchTrail);
    s.showChartReviewSlideJudgeOverlay
        = render.flag("show_chart_review_slide_judge_overlay"_L1, s.showChartReviewSlideJudgeOverlay);
    s.showChartReviewTapJudgeOverlay
        = render.flag("show_chart_review_tap_judge_overlay"_L1, s.showChartReviewTapJudgeOverlay);
    s.showChartReviewBreakJudgeOverlay
        = render.flag("show_chart_review_break_judge_overlay"_L1, s.showChartReviewBreakJudgeOverlay);
    s.showChartReviewTouchJudgeOverlay
        = render.flag("show_chart_review_touch_judge_overlay"_L1, s.showChartReviewTouchJudgeOverlay);
    s.wifiNeedC = render.flag("wifi_need_c"_L1, s.wifiNeedC);
    // A missing or fractional radius keeps the default before the clamp; 75 becomes 60 and -5
    // becomes 0.
    s.handRadiusPx = std::clamp(render.integer("hand_radius_px"_L1, s.handRadiusPx), 0, 60);
    s.analysisSwitch = true;
    s.staticTapOnSlideThresholdSeconds
        = render.number("static_tap_on_slide_threshold_seconds"_L1, s.staticTapOnSlideThresholdSeconds);
    s.showTimestamp = render.flag("show_timestamp"_L1, s.showTimestamp);
    s.showObjectStatsHud = render.flag("show_object_stats_hud"_L1, s.showObjectStatsHud);
    s.showChartInfoHud = render.flag("show_chart_info_hud"_L1, s.showChartInfoHud);
    s.clockCountEnabled = render.flag("clock_count_enabled"_L1, s.clockCountEnabled);
    if (render.has("center_display_mode"_L1))
        s.centerDisplayMode = runtime::parseCenterDisplayMode(render.text("center_display_mode"_L1));
    s.skinWaitMs = render.integer("skin_wait_ms"_L1, s.skinWaitMs);
}

// Keys here must match those in readExport; the rate mode, quality level and output mode are
// written as tokens.
QJsonObject writeExport(const VideoExportSnapshot& s)
{
    QJsonObject out;
    out.insert("start_seconds"_L1, s.startSeconds);
    out.insert("duration_seconds"_L1, s.durationSeconds);
    out.insert("output_width"_L1, s.outputWidth);
    out.insert("output_height"_L1, s.outputHeight);
    out.insert("fps"_L1, s.fps);
    out.insert("audio_bitrate_kbps"_L1, s.audioBitrateKbps);
    out.insert("rate_mode"_L1, rateModeToken(s.rateMode));
    out.insert("quality_level"_L1, qualityLevelToken(s.qualityLevel));
    out.insert("size_limit_mb"_L1, s.sizeLimitMb);
    out.insert("video_bitrate_kbps"_L1, s.videoBitrateKbps);
    out.insert("full_range_export"_L1, s.fullRangeExport);
    out.insert("output_path"_L1, s.outputPath);
    out.insert("output_mode"_L1, outputModeToken(s.outputMode));
    return out;
}

// The token parsers are given a fallback along with the text, so a missing mode needs no separate
// test for its key.
void readExport(const Section& in, VideoExportSnapshot& s)
{
    s.startSeconds = in.number("start_seconds"_L1, s.startSeconds);
    s.durationSeconds = in.number("duration_seconds"_L1, s.durationSeconds);
    s.outputWidth = in.integer("output_width"_L1, s.outputWidth);
    s.outputHeight = in.integer("output_height"_L1, s.outputHeight);
    s.fps = in.integer("fps"_L1, s.fps);
    s.audioBitrateKbps = in.integer("audio_bitrate_kbps"_L1, s.audioBitrateKbps);
    s.rateMode = rateModeFromToken(in.text("rate_mode"_L1), s.rateMode);
    s.qualityLevel = qualityLevelFromToken(in.text("quality_level"_L1), s.qualityLevel);
    s.sizeLimitMb = in.integer("size_limit_mb"_L1, s.sizeLimitMb);
    s.videoBitrateKbps = in.integer("video_bitrate_kbps"_L1, s.videoBitrateKbps);
    s.fullRangeExport = in.flag("full_range_export"_L1, s.fullRangeExport);
    // A missing path overwrites the field with an empty string, which exportSnapshotFromJson
    // refuses once all sections are read.
    s.outputPath = in.text("output_path"_L1);
    s.outputMode = outputModeFromToken(in.text("output_mode"_L1), OutputMp4);
}

QJsonObject writeIntro(const VideoExportSnapshot& s)
{
    const runtime::IntroTrackInfo& i = s.intro;
    QJsonObject intro;
    intro.insert("enabled"_L1, i.enabled);
    intro.insert("title"_L1, i.title);
    intro.insert("artist"_L1, i.artist);
    intro.insert("designer"_L1, i.designer);
    intro.insert("level"_L1, i.level);
    intro.insert("difficulty"_L1, i.difficulty);
    intro.insert("bpm"_L1, i.bpm);
    intro.insert("mode"_L1, i.mode);
    intro.insert("lv_render_mode"_L1, i.lvRenderMode);
    intro.insert("jacket_path"_L1, i.jacketPath);
    intro.insert("background_mode"_L1, i.backgroundMode);
    intro.insert("background_custom_path"_L1, i.backgroundCustomPath);
    intro.insert("background_blur"_L1, i.backgroundBlur);
    intro.insert("card_shadow"_L1, i.cardShadow);
    intro.insert("font_display_path"_L1, i.fontDisplayPath);
    intro.insert("font_body_path"_L1, i.fontBodyPath);
    intro.insert("pv_preview"_L1, i.pvPreview);
    intro.insert("pv_preview_start_seconds"_L1, i.pvPreviewStartSeconds);
    intro.insert("pv_preview_brightness"_L1, i.pvPreviewBrightness);
    // Only the file name is stored: " sounds/hit.wav " is written as "hit.wav". A record holding a
    // full path therefore does not compare equal to itself after a round trip. A blank name writes
    // no key at all.
    const QString sound = s.introSoundFile.trimmed();
    if (!sound.isEmpty())
        intro.insert("sound_file"_L1, fileNamePart(sound));
    return intro;
}

// Fields read with text() become empty when their key is missing, while those read with textOr()
// keep the default of the intro record. Choose between them by whether an empty value is
// meaningful for the field.
void readIntro(const Section& in, VideoExportSnapshot& s)
{
    runtime::IntroTrackInfo& i = s.intro;
    i.enabled = in.flag("enabled"_L1, i.enabled);
    i.title = in.text("title"_L1);
    i.artist = in.text("artist"_L1);
    i.designer = in.text("designer"_L1);
    i.level = in.text("level"_L1);
    i.difficulty = in.textOr("difficulty"_L1, i.difficulty);
    i.bpm = in.text("bpm"_L1);
    i.mode = in.textOr("mode"_L1, i.mode);
    i.lvRenderMode = in.textOr("lv_render_mode"_L1, i.lvRenderMode);
    i.jacketPath = in.text("jacket_path"_L1);
    i.backgroundMode = in.textOr("background_mode"_L1, i.backgroundMode);
    i.backgroundCustomPath = in.text("background_custom_path"_L1);
    i.backgroundBlur = in.flag("background_blur"_L1, i.backgroundBlur);
    i.cardShadow = in.flag("card_shadow"_L1, i.cardShadow);
    i.fontDisplayPath = in.text("font_display_path"_L1);
    i.fontBodyPath = in.text("font_body_path"_L1);
    i.pvPreview = in.flag("pv_preview"_L1, i.pvPreview);
    // A negative start becomes 0; there is no upper limit here.
    i.pvPreviewStartSeconds = std::max(0.0, in.number("pv_preview_start_seconds"_L1, i.pvPreviewStartSeconds));
    i.pvPreviewBrightness = std::clamp(in.number("pv_preview_brightness"_L1, i.pvPreviewBrightness), 0.0, 1.0);
    // The directory is removed on reading too, so the field holds a bare name even if the JSON was
    // not made by writeIntro.
    s.introSoundFile = fileNamePart(in.text("sound_file"_L1));
}

} // namespace

// Does no validation: a record with an empty chart text or another schema is written as it stands,
// and exportSnapshotFromJson then refuses it.
QJsonObject exportSnapshotToJson(const VideoExportSnapshot& s)
{
    QJsonObject root;
    root.insert("schema"_L1, s.schema);
    root.insert("job_id"_L1, s.jobId);
    root.insert("created_at_utc"_L1, s.createdAtUtc);

    QJsonObject chart;
    chart.insert("text_utf8"_L1, s.textUtf8);
    chart.insert("difficulty_id"_L1, s.difficultyId);
    chart.insert("difficulty_name"_L1, s.difficultyName);
    chart.insert("original_chart_path"_L1, s.originalChartPath);
    chart.insert("project_dir"_L1, s.projectDir);
    // insert() stores the section as it is at this moment, so each section must be filled before
    // it is added to the root.
    root.insert("chart"_L1, chart);

    QJsonObject fonts;
    // The keys are the area indexes "0" to "4", so reordering the areas would change which font a
    // stored snapshot gives to each.
    for (int area = 0; area < kExportHudFontAreaCount; ++area)
        fonts.insert(QString::number(area), s.hudFonts[std::size_t(area)]);
    root.insert("hud_fonts"_L1, fonts);

    QJsonObject resources;
    resources.insert("track_path"_L1, s.trackPath);
    resources.insert("background_media_path"_L1, s.backgroundMediaPath);
    resources.insert("skin_dir"_L1, s.skinDir);
    resources.insert("outline_image_path"_L1, s.outlineImagePath);
    root.insert("resources"_L1, resources);

    root.insert("render"_L1, writeRender(s));
    root.insert("audio"_L1, preview_audio::previewAudioSettingsToJson(s.audio));
    root.insert("timing"_L1, runtime::timingOffsetsToJson(s.timing));
    root.insert("export"_L1, writeExport(s));
    root.insert("intro"_L1, writeIntro(s));
    return root;
}

// Everything is read into a local record that is moved to the output after the last check, which
// is why a failure cannot leave the caller with a half-filled one. Only the first problem found is
// reported.
bool exportSnapshotFromJson(const QJsonObject& object, VideoExportSnapshot* output, QString* error)
{
    // Returns false so that a check can report and leave in one statement. The error pointer may
    // be null, and on success the text it points to is not cleared.
    const auto fail = [error](const char* message) {
        if (error)
            *error = QString::fromLatin1(message);
        return false;
    };
    if (!output)
        return fail("snapshot output is null");
    VideoExportSnapshot s;
    // A schema that is missing or not a string leaves the record's default, which passes the
    // comparison below. Only a string that differs is refused, before any section is read.
    const QJsonValue schema = object.value("schema"_L1);
    if (schema.isString())
        s.schema = schema.toString();
    if (s.schema != kExportSnapshotSchema)
        return fail("unsupported export snapshot schema");

    const Section top(object);
    s.jobId = top.text("job_id"_L1);
    s.createdAtUtc = top.text("created_at_utc"_L1);

    // A missing chart section leaves the text empty and the difficulty at 0, and the checks at the
    // end refuse both.
    const Section chart(object.value("chart"_L1));
    s.textUtf8 = chart.text("text_utf8"_L1);
    s.difficultyId = chart.integer("difficulty_id"_L1, 0);
    s.difficultyName = chart.text("difficulty_name"_L1);
    s.originalChartPath = chart.text("original_chart_path"_L1);
    s.projectDir = chart.text("project_dir"_L1);

    const Section fonts(object.value("hud_fonts"_L1));
    // These must equal the QString::number keys of exportSnapshotToJson. Raising the area count
    // without adding strings here would leave null entries in the table.
    static constexpr const char* kAreaKeys[kExportHudFontAreaCount] = { "0", "1", "2", "3", "4" };
    for (int area = 0; area < kExportHudFontAreaCount; ++area)
        s.hudFonts[std::size_t(area)] = fonts.text(QLatin1StringView(kAreaKeys[area]));

    const Section resources(object.value("resources"_L1));
    s.trackPath = resources.text("track_path"_L1);
    s.backgroundMediaPath = resources.text("background_media_path"_L1);
    s.skinDir = resources.text("skin_dir"_L1);
    s.outlineImagePath = resources.text("outline_image_path"_L1);

    readRender(Section(object.value("render"_L1)), s);
    s.audio = preview_audio::previewAudioSettingsFromJson(object.value("audio"_L1).toObject());
    // The audio settings are normalised after parsing, and the timing offsets sanitised likewise,
    // so the record never keeps the raw values from the JSON.
    preview_audio::normalizePreviewAudioSettings(s.audio);
    s.timing = runtime::readTimingOffsets(object.value("timing"_L1).toObject());
    runtime::sanitizeTimingOffsets(s.timing);
    readExport(Section(object.value("export"_L1)), s);
    readIntro(Section(object.value("intro"_L1)), s);

    // These checks come after all sections because the chart and the output path come from
    // different ones.
    if (s.textUtf8.isEmpty())
        return fail("chart snapshot text is empty");
    // The limits are inclusive: 1 and 7 pass, 0 and 8 do not.
    if (s.difficultyId < 1 || s.difficultyId > 7)
        return fail("difficulty_id is invalid");
    // Trimming is for this test only; a path with spaces at its ends is kept unchanged.
    if (s.outputPath.trimmed().isEmpty())
        return fail("output path is empty");
    *output = std::move(s);
    return true;
}

int backgroundScaleModeFromToken(const QString& token)
{
    // The 0 is what an unknown token gives.
    return runtime::parseBackgroundScaleMode(token, 0);
}

int outlineVariantFromToken(const QString& token)
{
    return runtime::parseOutlineVariant(token);
}

} // namespace vorlane::video_export
