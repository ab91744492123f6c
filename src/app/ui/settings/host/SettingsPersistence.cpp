/*
 * Carries settings between the preferences document and the live state in RuntimeContext,
 * PreviewAppearanceState and the timeline bridge. The document is a JSON tree with a ui object and
 * an app object, and app holds the preview object. Loading puts defaults in place first and then
 * lays stored values over them. Saving starts from the document as read and replaces the keys
 * known here. A full save writes the context as it stands, so settings have to be loaded before it
 * or stored values are overwritten. The last opened difficulty of a chart travels separately, in a
 * document located from the chart's path.
 */
#include "app/ui/settings/host/SettingsPersistence.h"

#include "app/runtime/playback/EditorFont.h"
#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/services/json/JsonObjectFile.h"
#include "app/services/workspace/ChartSettingsDocument.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/settings/CompletionCandidateSettings.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "app/ui/settings/host/SettingTokens.h"
#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <algorithm>

namespace vorlane::runtime {
namespace {

// Builds the QString key that QJsonObject wants. The conversion is Latin-1, so keys have to stay
// plain literals of that range.
QString k(const char* key)
{
    return QString::fromLatin1(key);
}

// A missing member or one of another type gives an empty object, so readers need no check of their
// own. The result is a copy: after changing it, the caller has to insert it back into the parent.
QJsonObject objectMember(const QJsonObject& parent, const char* key)
{
    return parent.value(k(key)).toObject();
}

// Applies a member of exactly the JSON type the field has; anything else keeps the field.
void readBool(const QJsonObject& object, const char* key, bool& field)
{
    const QJsonValue value = object.value(k(key));
    if (value.isBool())
        field = value.toBool();
}

// Unlike readBool, this yields a definite value when the key is missing, so a field assigned from
// it does not keep what it held before the load.
bool boolOr(const QJsonObject& object, const char* key, bool otherwise)
{
    const QJsonValue value = object.value(k(key));
    return value.isBool() ? value.toBool() : otherwise;
}

// Rounds first and clamps second, so the result is a whole number within the bounds. With bounds
// 150 and 250, a stored 300 becomes 250; a stored text leaves the field alone.
void readRoundedClamped(const QJsonObject& object, const char* key, int& field, int low, int high)
{
    const QJsonValue value = object.value(k(key));
    if (value.isDouble())
        field = std::clamp(roundedInt(value.toDouble()), low, high);
}

// A number out of range is pulled to the nearest bound instead of being dropped: 1.4 with bounds 0
// and 1 gives 1.
void readClamped(const QJsonObject& object, const char* key, double& field, double low, double high)
{
    const QJsonValue value = object.value(k(key));
    if (value.isDouble())
        field = std::clamp(value.toDouble(), low, high);
}

// Reduces a stored path to its last component, so "sounds/intro.wav" becomes "intro.wav" and no
// folder is kept. Blank text, or a path ending in a slash, gives an empty name.
QString fileNamePart(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString() : QFileInfo(trimmed).fileName();
}

// Must match the range in SettingsHost::setEditorTextFontSize; a narrower one here would change a
// size the user had picked on the next load.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 28;
// Caps the list while it is read; writeAppObject writes whatever the context holds.
constexpr int kRecentFileLimit = 10;

} // namespace

SettingsPersistence::SettingsPersistence(
    RuntimeUiContext& uiContext, RuntimeContext& context, PreviewAppearanceState& appearance)
    : m_uiContext(uiContext)
    , m_context(context)
    , m_appearance(appearance)
{
}

// Puts known values under a load, since many readers leave a field untouched when its key is
// missing. Without this, a second load would keep values from the session before it. Editor
// fields, file paths and recent files are not covered here; loadSettings and readUiObject deal
// with those.
void SettingsPersistence::resetSettingsDefaults()
{
    RuntimeContext& c = m_context;
    c.audioSettings = PreviewAudioSettings {};
    c.defaultAudioSettings = PreviewAudioSettings {};
    c.breakSlideTailCheerMuted = false;
    c.timingOffsets = TimingOffsets {};
    c.timingOffsetsBaseline = TimingOffsets {};
    // The rate is set through the hook and not in the context directly; without a hook the current
    // rate stays.
    if (m_hooks.setPlaybackRate)
        m_hooks.setPlaybackRate(1.0);
    c.showSlideTracks = true;
    c.showJudgeMarkers = false;
    c.showTouchTrail = false;
    c.followPreview = true;
    c.viewportLock = true;
    c.followProgress = true;
    c.timeline.timelineSync = false;
    c.overlay = ValidationOverlayOptions {};
    c.brightnessOuter = 0.5;
    c.brightnessInner = 0.2;
    c.layoutSquareScale = 0.95;
    c.fireworkBrightness = 1.0;
    c.fireworkStyle = 0;
    c.smoothBrightness = false;
    m_appearance.outlineVariant = 1;
    // Pairs with the outline variant above: true means the user chose no outline, and saving then
    // leaves the outline keys out of the document.
    c.outlineFollowsDefault = true;
    c.backgroundScaleMode = 0;
    c.tapFlowSpeed = 7.5;
    c.touchFlowSpeed = 7.5;
    m_appearance.slideEarlierOnTop = true;
    m_appearance.tapJudgeTextDistance = 0;
    m_appearance.dxSkin = false;
    c.canvasFrameRateMode = 3;
    c.pvFrameRateMode = 0;
    c.timeline.frameRateMode = 3;
    c.videoDecodePrefersSoftware = false;
    c.canvasAspectRatio = 1.0;
    c.autoRestoreSquareAfterExport = false;
    c.forceLabeledJudgeLineWhenPaused = true;
    c.touchPadAuthoringShortcut = true;
    c.showDebugInfo = false;
    c.showTimestamp = true;
    c.showObjectStatsPreview = false;
    c.showObjectStatsExport = false;
    c.showChartInfoPreview = false;
    c.showChartInfoExport = false;
    c.showValidationSummary = true;
    c.normalize.startAtNewMeasure = true;
    c.normalize.reduceTo384Grid = false;
    c.normalize.splitEveryFourMeasures = true;
    c.swapSidePanels = false;
}

// Works in layers: clear the file fields, set defaults, read the document, then tell the playback
// side. The recent list has to be cleared first because readAppObject appends to it and skips
// paths already present, so old entries would otherwise survive and use up the limit.
void SettingsPersistence::loadSettings()
{
    RuntimeContext& c = m_context;
    c.lastOpenFile.clear();
    c.lastOpenDirectory.clear();
    c.recentFiles.clear();
    c.trackPath.clear();
    c.reopenLastFile = true;

    resetSettingsDefaults();

    c.editorLineSpacing = 1.0;
    c.editorOverwriteMode = false;
    c.editorAutoCompletion = true;
    // A size of zero or less counts as not chosen yet, and the preferred font supplies one. A
    // QFont sized in pixels reports a point size of -1, which the clamp below lifts to 8. A
    // positive size from earlier is kept unless the document has its own.
    if (c.editorFontSize <= 0)
        c.editorFontSize = preferredEditorFont(0).pointSize();
    c.editorFontSize = std::clamp(c.editorFontSize, kMinFontSize, kMaxFontSize);

    const QJsonObject document = app_preferences::readPreferencesDocument();
    const QJsonObject ui = objectMember(document, "ui");
    const QJsonObject app = objectMember(document, "app");
    const QJsonObject preview = objectMember(app, "preview");

    // The app object goes before preview because both can hold show_slide_tracks and the later
    // reader wins. With true in app and false in preview, the tracks end up hidden.
    readUiObject(ui);
    readAppObject(app);
    applyPreviewSettings(preview);

    // The hooks run last, once the frame rate modes and the playback rate have their loaded
    // values; calling them earlier would time playback by the defaults.
    if (m_hooks.retimeFrameTimer)
        m_hooks.retimeFrameTimer();
    if (m_hooks.applyStageMediaRate)
        m_hooks.applyStageMediaRate(c.clock.rate);
    if (m_hooks.applySfxTrackRate)
        m_hooks.applySfxTrackRate(c.clock.rate);
}

void SettingsPersistence::readUiObject(const QJsonObject& ui)
{
    RuntimeContext& c = m_context;
    readRoundedClamped(ui, "editor_text_font_size", c.editorFontSize, kMinFontSize, kMaxFontSize);
    const QJsonValue spacing = ui.value(k("editor_line_spacing_factor"));
    // Snapped as in the setter, so a hand-edited factor ends up on the same steps as one chosen in
    // the preferences.
    if (spacing.isDouble())
        c.editorLineSpacing = snapEditorLineSpacingFactor(spacing.toDouble());
    // resetSettingsDefaults does not touch this field, so the fallback given here is what makes a
    // document without the key load as true.
    c.editorHalfWidthInput = boolOr(ui, "editor_half_width_input", true);
    c.editorOverwriteMode = boolOr(ui, "editor_overwrite_mode", false);
    c.editorAutoCompletion = boolOr(ui, "editor_auto_completion", true);
    c.completionCandidates = readCompletionCandidates(ui);
    c.editorImeInputDisabled = boolOr(ui, "editor_ime_input_disabled", true);

    // The bottom panel height of the old settings store is retired; only the scale decides now.
    QSettings legacy;
    // QSettings without arguments opens the store of the application's own organization and name.
    // The key is removed only when it was found, so later loads neither write nor sync that store.
    const bool hadLegacyHeight = legacy.contains(QStringLiteral("ui/bottomPanelHeight"));
    const QJsonValue scale = ui.value(k("bottom_tabs_content_scale"));
    if (scale.isDouble())
        c.bottomTabsContentScale = scale.toDouble();
    if (hadLegacyHeight) {
        legacy.remove(QStringLiteral("ui/bottomPanelHeight"));
        legacy.sync();
    }

    readClamped(ui, "preview_pane_width_ratio", c.previewPaneWidthRatio, 0.0, 1.0);
    readBool(ui, "outline_dock_collapsed", c.outlineDockCollapsed);
    // Keeps the expanded dock between 120 and 640: a stored 50 opens at 120.
    readRoundedClamped(ui, "outline_dock_expanded_width", c.outlineDockExpandedWidth, 120, 640);
    c.editorImeInputDisabled = boolOr(ui, "editor_ime_input_disabled", true);
    c.editorFontSize = std::clamp(c.editorFontSize, kMinFontSize, kMaxFontSize);
}

// Shared by the full save and the editor-only save, so an editor key added here reaches both. It
// needs a matching read in readUiObject, or the value is lost on the next load.
void SettingsPersistence::writeEditorKeys(QJsonObject& ui) const
{
    const RuntimeContext& c = m_context;
    ui.insert(k("editor_text_font_size"), c.editorFontSize);
    ui.insert(k("editor_line_spacing_factor"), c.editorLineSpacing);
    ui.insert(k("editor_half_width_input"), c.editorHalfWidthInput);
    ui.insert(k("editor_overwrite_mode"), c.editorOverwriteMode);
    ui.insert(k("editor_auto_completion"), c.editorAutoCompletion);
    writeCompletionCandidates(ui, c.completionCandidates);
    ui.insert(k("editor_ime_input_disabled"), c.editorImeInputDisabled);
}

void SettingsPersistence::writeUiObject(QJsonObject& ui) const
{
    const RuntimeContext& c = m_context;
    writeEditorKeys(ui);
    ui.insert(k("bottom_tabs_content_scale"), c.bottomTabsContentScale);
    // Zero means no ratio to remember. The key is then removed, because the object was filled from
    // the stored document and would otherwise carry the old ratio on.
    if (c.previewPaneWidthRatio > 0.0)
        ui.insert(k("preview_pane_width_ratio"), c.previewPaneWidthRatio);
    else
        ui.remove(k("preview_pane_width_ratio"));
    ui.insert(k("outline_dock_collapsed"), c.outlineDockCollapsed);
    ui.insert(k("outline_dock_expanded_width"), c.outlineDockExpandedWidth);
}

void SettingsPersistence::readAppObject(const QJsonObject& app)
{
    RuntimeContext& c = m_context;
    const QString dir = app.value(k("last_open_dir")).toString();
    // A folder that no longer exists is dropped, leaving the directory empty. The last file below
    // is taken without such a check, so whoever opens it must expect it to be gone.
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        c.lastOpenDirectory = QDir::cleanPath(dir);
    const QString file = app.value(k("last_open_file")).toString();
    if (!file.isEmpty())
        c.lastOpenFile = QDir::cleanPath(file);
    readBool(app, "auto_restore_last_open_file", c.reopenLastFile);

    const QJsonArray recent = app.value(k("recent_files")).toArray();
    for (const QJsonValue& entry : recent) {
        // Checked before each append, so at most ten paths are kept. Blank and repeated entries do
        // not count: twelve stored entries with two repeats still fill all ten places.
        if (c.recentFiles.size() >= kRecentFileLimit)
            break;
        const QString trimmed = entry.toString().trimmed();
        // Cleaning comes before the duplicate test, so "charts//a" and "charts/a" count as one
        // entry. Blank text stays out of cleanPath and is skipped below.
        const QString path = trimmed.isEmpty() ? QString() : QDir::cleanPath(trimmed);
        if (path.isEmpty() || c.recentFiles.contains(path))
            continue;
        c.recentFiles.append(path);
    }
    // A first value only: applyPreviewSettings reads the same key from the preview object
    // afterwards and overrides this one when it is there.
    readBool(app, "show_slide_tracks", c.showSlideTracks);
}

void SettingsPersistence::writeAppObject(QJsonObject& app) const
{
    const RuntimeContext& c = m_context;
    app.insert(k("last_open_dir"), c.lastOpenDirectory);
    app.insert(k("last_open_file"), c.lastOpenFile);
    app.insert(k("auto_restore_last_open_file"), c.reopenLastFile);
    QJsonArray recent;
    // Blank paths are left out, in line with the reader, which skips them too.
    for (const QString& path : c.recentFiles) {
        if (!path.trimmed().isEmpty())
            recent.append(path);
    }
    app.insert(k("recent_files"), recent);
    app.insert(k("show_slide_tracks"), c.showSlideTracks);
}

// Expects the defaults to be in place, since a missing key mostly leaves its field alone. Order
// matters in several spots: older keys serve as fallbacks for newer ones, the timeline mode needs
// the canvas mode, and the bridge is fed from fields read just above it. An empty object is valid
// input and is what a first start passes.
void SettingsPersistence::applyPreviewSettings(const QJsonObject& p)
{
    RuntimeContext& c = m_context;
    PreviewAppearanceState& a = m_appearance;
    ValidationOverlayOptions& o = c.overlay;

    const QJsonValue rate = p.value(k("preview_playback_rate"));
    if (rate.isDouble() && m_hooks.setPlaybackRate)
        m_hooks.setPlaybackRate(rate.toDouble());

    readBool(p, "show_slide_tracks", c.showSlideTracks);
    readBool(p, "show_judge_markers", c.showJudgeMarkers);
    readBool(p, "show_touch_trail", c.showTouchTrail);
    // The overlay options hold their own copies of these three flags, so they are set again after
    // reading; otherwise the overlay would keep the values from the reset.
    o.showSlideTracks = c.showSlideTracks;
    o.showJudgeMarkers = c.showJudgeMarkers;
    o.showTouchTrail = c.showTouchTrail;
    readRoundedClamped(p, "static_tap_on_slide_threshold_ms", o.tapOnSlideThresholdMs, 150, 250);
    // A missing key reaches the parser as empty text, so the parser decides the mode in that case.
    // The firework style and the normalize syntax are read the same way.
    o.muriRenderMode = parseMuriRenderMode(p.value(k("muri_render_mode")).toString());
    readBool(p, "show_chart_review_slide_judge_overlay", o.chartReviewSlideJudgeOverlay);
    readBool(p, "show_chart_review_tap_judge_overlay", o.chartReviewTapJudgeOverlay);
    readBool(p, "show_chart_review_break_judge_overlay", o.chartReviewBreakJudgeOverlay);
    readBool(p, "show_chart_review_touch_judge_overlay", o.chartReviewTouchJudgeOverlay);
    readBool(p, "wifi_need_c", o.wifiNeedC);
    readRoundedClamped(p, "muri_hand_radius_px", o.handRadiusPx, 0, 60);
    // Fixed on with each load; no key in the document controls it.
    o.alwaysOn = true;

    const QJsonValue outline = p.value(k("outline_variant"));
    // A stored, non-blank variant counts as the user's choice and ends following the default, even
    // if it names the same outline as the default.
    if (outline.isString() && !outline.toString().trimmed().isEmpty()) {
        a.outlineVariant = parseOutlineVariant(outline.toString());
        c.outlineFollowsDefault = false;
    }
    const QJsonValue customOutline = p.value(k("custom_outline_file"));
    if (customOutline.isString()) {
        c.customOutlineFileName = fileNamePart(customOutline.toString());
        // A custom file is a choice as well, but only with a usable name; blank text leaves the
        // flag as the variant above set it.
        if (!c.customOutlineFileName.isEmpty())
            c.outlineFollowsDefault = false;
    }

    const QJsonValue legacyBrightness = p.value(k("background_brightness"));
    // An older document has a single brightness, which stands in for the outer one only. With
    // background_brightness at 0.7 and no newer keys, outer becomes 0.7 and inner 0.2; with
    // background_brightness_outer at 0.4, the 0.7 is ignored.
    const double legacyOuter = std::clamp(legacyBrightness.isDouble() ? legacyBrightness.toDouble() : 0.5, 0.0, 1.0);
    const QJsonValue outer = p.value(k("background_brightness_outer"));
    c.brightnessOuter = outer.isDouble() ? std::clamp(outer.toDouble(), 0.0, 1.0) : legacyOuter;
    const QJsonValue inner = p.value(k("background_brightness_inner"));
    c.brightnessInner = inner.isDouble() ? std::clamp(inner.toDouble(), 0.0, 1.0) : 0.2;
    const QJsonValue square = p.value(k("layout_square_scale"));
    if (square.isDouble())
        c.layoutSquareScale = normalizeLayoutSquareScale(square.toDouble());
    const QJsonValue firework = p.value(k("firework_brightness"));
    // The clamp also covers the kept value: a stored 2.0 gives 1.2, and no stored number leaves
    // the default of 1.0.
    c.fireworkBrightness = std::clamp(firework.isDouble() ? firework.toDouble() : c.fireworkBrightness, 0.5, 1.2);
    c.fireworkStyle = parseFireworkStyle(p.value(k("firework_style")).toString());
    readBool(p, "smooth_brightness", c.smoothBrightness);
    const QJsonValue scaleMode = p.value(k("background_scale_mode"));
    if (scaleMode.isString())
        c.backgroundScaleMode = parseBackgroundScaleMode(scaleMode.toString(), c.backgroundScaleMode);

    const QJsonValue legacyFlow = p.value(k("note_flow_speed"));
    // Older documents have one flow speed for both note kinds. With note_flow_speed 8 and
    // tap_flow_speed 12, tap becomes 10 through the clamp and touch takes 8. With none of the
    // three keys, both fields keep their default, as the 7.5 here is used only if the old key is a
    // number.
    const double legacyFlowSpeed = std::clamp(legacyFlow.isDouble() ? legacyFlow.toDouble() : 7.5, 1.0, 10.0);
    // Pairs each key with a pointer to its member, so both speeds go through one set of rules.
    for (auto [key, field] : { std::pair { "tap_flow_speed", &RuntimeContext::tapFlowSpeed },
             std::pair { "touch_flow_speed", &RuntimeContext::touchFlowSpeed } }) {
        const QJsonValue value = p.value(k(key));
        if (value.isDouble())
            c.*field = std::clamp(value.toDouble(), 1.0, 10.0);
        else if (legacyFlow.isDouble())
            c.*field = legacyFlowSpeed;
    }
    readBool(p, "slide_earlier_second_and_text_on_top", a.slideEarlierOnTop);
    const QJsonValue distance = p.value(k("tap_judge_text_distance"));
    // Without a stored text, the parser gets the token of the current value, so the field goes
    // through the same parsing either way.
    a.tapJudgeTextDistance = parseTapJudgeTextDistance(
        distance.isString() ? distance.toString() : QString(tapJudgeTextDistanceToken(a.tapJudgeTextDistance)));
    const QJsonValue effect = p.value(k("judge_effect_style"));
    if (effect.isString())
        a.judgeEffectStyle = parseJudgeEffectStyle(effect.toString());
    const QJsonValue skin = p.value(k("skin_variant"));
    if (skin.isString()) {
        const SkinVariant variant = parseSkinVariant(skin.toString());
        a.skin = variant.name;
        a.dxSkin = variant.dx;
    }
    const QJsonValue intro = p.value(k("intro_sound_file"));
    if (intro.isString())
        a.introSound = fileNamePart(intro.toString());
    // Called even when no sound is stored, so the name held for the sound files follows this load.
    // The name is cut to its last part again because a kept value did not pass through the branch
    // above.
    ui::setPreviewIntroSoundName(fileNamePart(a.introSound));

    const QJsonValue canvas = p.value(k("canvas_frame_rate_mode"));
    if (canvas.isString())
        c.canvasFrameRateMode = parseFrameRateMode(canvas.toString(), 1);
    const QJsonValue pv = p.value(k("pv_frame_rate_mode"));
    if (pv.isString())
        c.pvFrameRateMode = parseFrameRateMode(pv.toString(), 0);
    readBool(p, "video_decode_prefers_software", c.videoDecodePrefersSoftware);
    const QJsonValue timelineMode = p.value(k("timeline_frame_rate_mode"));
    // Without a mode of its own, the timeline takes the canvas mode, so the canvas has to be
    // parsed first. This overrides the 3 from the reset whenever the document names another canvas
    // mode but none for the timeline.
    c.timeline.frameRateMode = timelineMode.isString()
        ? parseFrameRateMode(timelineMode.toString(), c.canvasFrameRateMode)
        : c.canvasFrameRateMode;
    const QJsonValue labelled = p.value(k("force_labeled_judge_line_when_paused"));
    // The older key is consulted only if the newer one is missing or not a boolean, so a newer
    // false is not undone by an older true.
    if (labelled.isBool())
        c.forceLabeledJudgeLineWhenPaused = labelled.toBool();
    else
        readBool(p, "hide_stage_media_when_paused", c.forceLabeledJudgeLineWhenPaused);
    readBool(p, "touch_pad_authoring_shortcut_enabled", c.touchPadAuthoringShortcut);
    readBool(p, "show_debug_info", c.showDebugInfo);
    readBool(p, "show_timestamp", c.showTimestamp);
    readBool(p, "show_object_stats_preview", c.showObjectStatsPreview);
    readBool(p, "show_object_stats_export", c.showObjectStatsExport);
    // Preview and export share one state, and either stored flag turns both on: preview true with
    // export false loads as true for both. The chart info flags below follow the same rule.
    c.showObjectStatsPreview = c.showObjectStatsExport = c.showObjectStatsPreview || c.showObjectStatsExport;
    const QJsonValue centre = p.value(k("center_display_mode"));
    a.centerDisplay = parseCenterDisplayMode(
        centre.isString() ? centre.toString() : QString(centerDisplayModeToken(a.centerDisplay)));
    readBool(p, "show_chart_info_preview", c.showChartInfoPreview);
    readBool(p, "show_chart_info_export", c.showChartInfoExport);
    c.showChartInfoPreview = c.showChartInfoExport = c.showChartInfoPreview || c.showChartInfoExport;
    readBool(p, "show_validation_summary", c.showValidationSummary);

    readBool(p, "follow_preview", c.followPreview);
    // Both are fixed to true whatever the document says, and writePreviewObject writes them as
    // true.
    c.viewportLock = true;
    c.followProgress = true;
    readBool(p, "timeline_sync", c.timeline.timelineSync);
    // Zoom and the two brightness values live in the bridge and not in the context, so without a
    // bridge they are not applied and stay only in the document. The follow, lock and sync flags
    // have to be final by now because they are handed over here.
    if (TimelineBridgePort* bridge = c.timeline.bridge) {
        const auto number = [&p](const char* key, double fallback) {
            const QJsonValue value = p.value(k(key));
            return value.isDouble() ? value.toDouble() : fallback;
        };
        bridge->applyZoomScale(number("timeline_zoom_scale", 0.5));
        bridge->setWaveformBrightness(number("timeline_waveform_brightness", 0.5));
        bridge->setMeasureLineBrightness(number("timeline_measure_line_brightness", 1.0));
        bridge->setFollowPreviewEnabled(c.followPreview);
        bridge->setViewportLockEnabled(c.viewportLock);
        bridge->setFollowProgressEnabled(c.followProgress);
        bridge->setTimelineSyncEnabled(c.timeline.timelineSync);
    }

    NormalizeSettings& n = c.normalize;
    n.startAtNewMeasure = true;
    readBool(p, "chart_normalize_reduce_to_384_grid", n.reduceTo384Grid);
    readBool(p, "chart_normalize_split_every_four_measures", n.splitEveryFourMeasures);
    n.syntax = parseNormalizeSyntax(p.value(k("chart_normalize_syntax")).toString());
    const QJsonValue sections = p.value(k("chart_normalize_section_measure_count"));
    // A stored number wins and negatives become 0. Without one, the count follows the split flag
    // read above: 4 when splitting, 0 when not.
    if (sections.isDouble())
        n.sectionMeasureCount = std::max(0, wholeNumber(sections, 4));
    else
        n.sectionMeasureCount = n.splitEveryFourMeasures ? 4 : 0;

    readBool(p, "swap_side_panels", c.swapSidePanels);
    c.canvasAspectRatio = 1.0;
    c.autoRestoreSquareAfterExport = false;

    const QJsonValue audio = p.value(k("audio"));
    // The levels come from the audio object, or from the preview object itself when there is none,
    // so documents with the levels directly under preview still load.
    PreviewAudioSettings levels = preview_audio::previewAudioSettingsFromJson(audio.isObject() ? audio.toObject() : p);
    preview_audio::normalizePreviewAudioSettings(levels);
    c.breakSlideTailCheerMuted = preview_audio::breakSlideTailCheerMutedFromJson(p);
    // The mute flag sits beside the audio object, not in it, so it is read from the preview object
    // and then worked into the levels. Both copies below get the result; they start equal, and
    // saving uses the default copy.
    levels = preview_audio::withBreakSlideTailCheerMuted(levels, c.breakSlideTailCheerMuted);
    c.audioSettings = levels;
    c.defaultAudioSettings = levels;

    c.timingOffsets = readTimingOffsets(p.value(k("timing")).toObject());
    sanitizeTimingOffsets(c.timingOffsets);
    // Taken after sanitizing, so the baseline equals the offsets in use and a fresh load shows no
    // difference between them.
    c.timingOffsetsBaseline = c.timingOffsets;
}

// Mirror of applyPreviewSettings, so a setting needs an entry in both. It fills an object that
// already holds the stored keys: anything not named here survives, and a key that should vanish
// has to be removed explicitly.
void SettingsPersistence::writePreviewObject(QJsonObject& p) const
{
    const RuntimeContext& c = m_context;
    const PreviewAppearanceState& a = m_appearance;
    const ValidationOverlayOptions& o = c.overlay;

    p.insert(k("preview_playback_rate"), c.clock.rate);
    p.insert(k("show_slide_tracks"), c.showSlideTracks);
    p.insert(k("show_judge_markers"), c.showJudgeMarkers);
    p.insert(k("show_touch_trail"), c.showTouchTrail);
    p.insert(k("static_tap_on_slide_threshold_ms"), o.tapOnSlideThresholdMs);
    p.insert(k("muri_render_mode"), QString(muriRenderModeToken(o.muriRenderMode)));
    p.insert(k("show_chart_review_slide_judge_overlay"), o.chartReviewSlideJudgeOverlay);
    p.insert(k("show_chart_review_tap_judge_overlay"), o.chartReviewTapJudgeOverlay);
    p.insert(k("show_chart_review_break_judge_overlay"), o.chartReviewBreakJudgeOverlay);
    p.insert(k("show_chart_review_touch_judge_overlay"), o.chartReviewTouchJudgeOverlay);
    p.insert(k("wifi_need_c"), o.wifiNeedC);
    p.insert(k("muri_hand_radius_px"), o.handRadiusPx);

    // The single older key repeats the outer brightness, which is also how it is read back when
    // the newer key is missing.
    p.insert(k("background_brightness"), c.brightnessOuter);
    p.insert(k("background_brightness_outer"), c.brightnessOuter);
    p.insert(k("background_brightness_inner"), c.brightnessInner);
    p.insert(k("layout_square_scale"), c.layoutSquareScale);
    p.insert(k("firework_brightness"), c.fireworkBrightness);
    p.insert(k("firework_style"), QString(fireworkStyleToken(c.fireworkStyle)));
    p.insert(k("smooth_brightness"), c.smoothBrightness);
    // Following the default is stored as the absence of both keys. Writing the variant here would
    // turn the default into a user choice on the next load.
    if (c.outlineFollowsDefault) {
        p.remove(k("outline_variant"));
        p.remove(k("custom_outline_file"));
    } else {
        p.insert(k("outline_variant"), outlineVariantName(a.outlineVariant));
        if (c.customOutlineFileName.isEmpty())
            p.remove(k("custom_outline_file"));
        else
            p.insert(k("custom_outline_file"), c.customOutlineFileName);
    }
    p.insert(k("background_scale_mode"), QString(backgroundScaleModeToken(c.backgroundScaleMode)));
    p.insert(k("tap_flow_speed"), c.tapFlowSpeed);
    p.insert(k("touch_flow_speed"), c.touchFlowSpeed);
    p.insert(k("slide_earlier_second_and_text_on_top"), a.slideEarlierOnTop);
    p.insert(k("tap_judge_text_distance"), QString(tapJudgeTextDistanceToken(a.tapJudgeTextDistance)));
    p.insert(k("judge_effect_style"), QString(judgeEffectStyleToken(a.judgeEffectStyle)));
    p.insert(k("skin_variant"), skinVariantToken(a.skin));
    // A blank sound removes the key, so a name stored earlier does not come back.
    if (a.introSound.trimmed().isEmpty())
        p.remove(k("intro_sound_file"));
    else
        p.insert(k("intro_sound_file"), a.introSound);
    p.insert(k("center_display_mode"), QString(centerDisplayModeToken(a.centerDisplay)));

    p.insert(k("canvas_frame_rate_mode"), QString(frameRateModeToken(c.canvasFrameRateMode)));
    p.insert(k("pv_frame_rate_mode"), QString(frameRateModeToken(c.pvFrameRateMode)));
    p.insert(k("video_decode_prefers_software"), c.videoDecodePrefersSoftware);
    p.insert(k("timeline_frame_rate_mode"), QString(frameRateModeToken(c.timeline.frameRateMode)));
    p.insert(k("force_labeled_judge_line_when_paused"), c.forceLabeledJudgeLineWhenPaused);
    p.insert(k("touch_pad_authoring_shortcut_enabled"), c.touchPadAuthoringShortcut);
    p.insert(k("show_debug_info"), c.showDebugInfo);
    p.insert(k("show_timestamp"), c.showTimestamp);
    p.insert(k("show_object_stats_preview"), c.showObjectStatsPreview);
    p.insert(k("show_object_stats_export"), c.showObjectStatsExport);
    p.insert(k("show_chart_info_preview"), c.showChartInfoPreview);
    p.insert(k("show_chart_info_export"), c.showChartInfoExport);
    p.insert(k("show_validation_summary"), c.showValidationSummary);
    p.insert(k("swap_side_panels"), c.swapSidePanels);
    // Written as constants, matching the load, which sets the square canvas and the disabled
    // restore without reading these keys.
    p.insert(k("canvas_aspect_ratio"), 1.0);
    p.insert(k("auto_restore_square_after_export"), false);

    // The timeline bridge owns these; without one a stored value is kept and only a
    // missing key gets the bridge's default.
    if (const TimelineBridgePort* bridge = c.timeline.bridge) {
        p.insert(k("timeline_zoom_scale"), bridge->zoomScale());
        p.insert(k("timeline_waveform_brightness"), bridge->waveformBrightness());
        p.insert(k("timeline_measure_line_brightness"), bridge->measureLineBrightness());
    }
    // These fallbacks equal the ones applyPreviewSettings gives the bridge, so the two lists have
    // to change together. The test is on type as well as presence: a stored text in place of the
    // number is replaced.
    for (auto [key, fallback] :
        { std::pair { "timeline_zoom_scale", 0.5 }, std::pair { "timeline_waveform_brightness", 0.5 },
            std::pair { "timeline_measure_line_brightness", 1.0 } }) {
        if (!p.value(k(key)).isDouble())
            p.insert(k(key), fallback);
    }
    p.insert(k("follow_preview"), c.followPreview);
    p.insert(k("viewport_lock"), true);
    p.insert(k("follow_progress"), true);
    p.insert(k("timeline_sync"), c.timeline.timelineSync);

    const NormalizeSettings& n = c.normalize;
    p.insert(k("chart_normalize_start_at_new_measure"), true);
    p.insert(k("chart_normalize_reduce_to_384_grid"), n.reduceTo384Grid);
    p.insert(k("chart_normalize_split_every_four_measures"), n.splitEveryFourMeasures);
    p.insert(k("chart_normalize_syntax"), QString(normalizeSyntaxToken(n.syntax)));
    p.insert(k("chart_normalize_section_measure_count"), n.sectionMeasureCount);

    // The stored levels are the software default; a chart's own levels stay in its folder.
    p.insert(k("audio"),
        preview_audio::previewAudioSettingsToJson(
            preview_audio::withBreakSlideTailCheerMuted(c.defaultAudioSettings, c.breakSlideTailCheerMuted)));
    // Kept as a key of its own because the load reads the flag from here and not out of the audio
    // object.
    p.insert(k("break_slide_tail_cheer_muted"), c.breakSlideTailCheerMuted);
    p.insert(k("timing"), timingOffsetsToJson(c.timingOffsets));
}

// Reads the document again instead of building a new one, so keys this class does not know survive
// the save. The JSON objects are copies, so each has to be inserted back once it is filled;
// leaving one insert out drops that whole section's changes.
void SettingsPersistence::saveSettings()
{
    QJsonObject document = app_preferences::readPreferencesDocument();
    QJsonObject ui = objectMember(document, "ui");
    QJsonObject app = objectMember(document, "app");
    QJsonObject preview = objectMember(app, "preview");
    writeUiObject(ui);
    document.insert(k("ui"), ui);
    writeAppObject(app);
    writePreviewObject(preview);
    // Preview goes into app before app goes into the document; the other way round, the document
    // would receive an app object with the old preview.
    app.insert(k("preview"), preview);
    document.insert(k("app"), app);
    app_preferences::writePreferencesDocument(document);
}

// Touches only the editor keys in ui. Changes made elsewhere with persist false, such as a frame
// rate mode being tried out, therefore stay out of the document until a full save.
void SettingsPersistence::saveEditorSettings()
{
    QJsonObject document = app_preferences::readPreferencesDocument();
    QJsonObject ui = objectMember(document, "ui");
    writeEditorKeys(ui);
    document.insert(k("ui"), ui);
    app_preferences::writePreferencesDocument(document);
}

QString SettingsPersistence::chartSettingsPath() const
{
    return chartSettingsDocumentPath(m_context.chartFilePath);
}

void SettingsPersistence::loadChartSettings()
{
    m_context.lastOpenedDifficulty = readLastOpenedDifficulty(m_context.chartFilePath);
}

// Stores the last opened difficulty for the current chart. It returns nothing, so a caller cannot
// tell from the call whether the document was written.
void SettingsPersistence::saveChartSettings()
{
    const QString path = chartSettingsPath();
    // No path means there is no place for the document, so nothing is created.
    if (path.isEmpty())
        return;
    // The folder has to exist before the write; mkpath also succeeds when it is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // A FIFO or a folder in the document's place is the user's, not ours to replace.
    const QString notRegular = platform::nonRegularFileKind(path);
    // Tested before writing, since an atomic write usually puts a new file in the place of
    // whatever holds that name. A refusal is logged as an error.
    if (!notRegular.isEmpty()) {
        logPreferencesFileEvent(path, QStringLiteral("write-refused error=%1").arg(platform::notRegularFileText(path)),
            logging::LogLevel::Error);
        return;
    }
    // Built from scratch and not merged with the stored document, so a further chart setting has
    // to be added to this object to be kept.
    const QJsonObject object {
        { k("last_opened_difficulty"), m_context.lastOpenedDifficulty },
        { k("schema"), QStringLiteral("vorlane_settings_v1") },
    };
    // Text mode gives the file the platform's line endings, CRLF on Windows. A failed write is
    // only logged, and the difficulty stays in the context for a later save.
    const platform::AtomicWriteResult written
        = platform::writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), QIODevice::Text);
    if (!written.ok)
        logPreferencesFileEvent(
            path, QStringLiteral("write-failed error=%1").arg(written.errorString), logging::LogLevel::Error);
}

} // namespace vorlane::runtime
