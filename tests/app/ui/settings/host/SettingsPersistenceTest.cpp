/*
 * Checks how the preferences document is turned into runtime state and back. The document is
 * reached through free functions and outlives a test, so the fixture empties it first. A typical
 * test stores JSON, builds a Runtime, loads or saves through its SettingsPersistence, then looks
 * at the fields or reads the document again. A second, newly built Runtime shows what really went
 * through the file. The token parsers are also called directly, without a document.
 */
#include "app/ui/settings/host/SettingsPersistence.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/host/SettingTokens.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vorlane::runtime;

namespace {

// Text that does not parse gives an empty object, so a typo in a literal would look like an empty
// document and not like a parse error.
QJsonObject parseObject(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A runtime with its persistence, over a document the test writes first.
struct Runtime {
    // Order matters: the context is built from timeline and clock, and the persistence from ui,
    // context and appearance.
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeUiContext ui;
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    SettingsPersistence persistence { ui, context, appearance };

    Runtime()
    {
        context.editorFontSize = 11; // the point size a start-up font would give
        SettingsPersistence::Hooks hooks;
        // The lower bound of 0.25 is set here, so a stored rate of 0.1 ends as 0.25 in the clock.
        // The lambda holds this, so a Runtime must not be copied or moved.
        hooks.setPlaybackRate = [this](double rate) { clock.rate = std::max(rate, 0.25); };
        persistence.setHooks(hooks);
    }
};

struct SettingsFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(QJsonObject())); }

    static void storeDocument(const QJsonObject& document)
    {
        // A failed assertion returns from this helper only; the calling test goes on, already
        // marked as failed.
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(document));
    }
    static QJsonObject stored() { return vorlane::app_preferences::readPreferencesDocument(); }
    // A missing level gives an empty object, so on an empty document contains() is simply false.
    static QJsonObject storedPreview() { return stored().value(u"app").toObject().value(u"preview").toObject(); }
};

} // namespace

TEST_F(SettingsFixture, EachKeyIsTestedClampedAndParsedOnLoading)
{
    // One row: the name shown on failure, the JSON to load, and the check to run on the loaded
    // Runtime.
    struct Case {
        const char* name;
        const char* document;
        std::function<void(const Runtime&)> check;
    };
    // Numbers are rounded and kept in range: a font size of 7.5 becomes 8. Line spacing goes to
    // the nearest step, so 4.1 becomes 5.0, being closer to it than to 3.0, and the tie at 1.25
    // goes down to 1.0. For the muri and scale modes capitals do not matter, and an unknown word
    // gives mode 0; the firework style does care about capitals.
    const Case cases[] = {
        { "font size rounds up into range", R"({"ui":{"editor_text_font_size":7.5}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.editorFontSize, 8); } },
        { "font size rounds down", R"({"ui":{"editor_text_font_size":28.4}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.editorFontSize, 28); } },
        { "font size of the wrong type keeps the size in force", R"({"ui":{"editor_text_font_size":"12"}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.editorFontSize, 11); } },
        { "line spacing tie goes to the smaller", R"({"ui":{"editor_line_spacing_factor":1.25}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.context.editorLineSpacing, 1.0); } },
        { "line spacing snaps", R"({"ui":{"editor_line_spacing_factor":4.1}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.context.editorLineSpacing, 5.0); } },
        { "non-bool editor flags take their defaults",
            R"({"ui":{"editor_half_width_input":1,"editor_overwrite_mode":"yes","editor_ime_input_disabled":null}})",
            [](const Runtime& r) {
                // 1, "yes" and null are not booleans and are not converted. Each flag takes its
                // own default, which is false only for overwrite mode.
                EXPECT_TRUE(r.context.editorHalfWidthInput);
                EXPECT_FALSE(r.context.editorOverwriteMode);
                EXPECT_TRUE(r.context.editorImeInputDisabled);
            } },
        { "pane ratio clamps", R"({"ui":{"preview_pane_width_ratio":1.7}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.context.previewPaneWidthRatio, 1.0); } },
        { "dock width rounds then clamps", R"({"ui":{"outline_dock_expanded_width":639.5}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.outlineDockExpandedWidth, 640); } },
        { "dock width lower bound", R"({"ui":{"outline_dock_expanded_width":100}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.outlineDockExpandedWidth, 120); } },
        { "missing last folder is ignored, missing last file is kept",
            R"({"app":{"last_open_dir":"/no/such/folder","last_open_file":"/no/such/./maidata.txt"}})",
            [](const Runtime& r) {
                // The two paths follow different rules: a folder must exist to be taken, while a
                // missing file is kept and only has its path cleaned, here by dropping the "./".
                EXPECT_TRUE(r.context.lastOpenDirectory.isEmpty());
                EXPECT_EQ(r.context.lastOpenFile, QStringLiteral("/no/such/maidata.txt"));
            } },
        { "muri mode in capitals with a blank", R"({"app":{"preview":{"muri_render_mode":"ERASE_BY_AREA "}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.overlay.muriRenderMode, 2); } },
        { "unknown muri mode", R"({"app":{"preview":{"muri_render_mode":"fancy"}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.overlay.muriRenderMode, 0); } },
        { "threshold and hand radius clamp",
            R"({"app":{"preview":{"static_tap_on_slide_threshold_ms":249.5,"muri_hand_radius_px":-3}}})",
            [](const Runtime& r) {
                // 249.5 is rounded to 250, and the negative radius is raised to 0.
                EXPECT_EQ(r.context.overlay.tapOnSlideThresholdMs, 250);
                EXPECT_EQ(r.context.overlay.handRadiusPx, 0);
            } },
        { "threshold and hand radius other bounds",
            R"({"app":{"preview":{"static_tap_on_slide_threshold_ms":100,"muri_hand_radius_px":61}}})",
            [](const Runtime& r) {
                // The other ends: 100 is raised to 150, and 61 is cut to 60.
                EXPECT_EQ(r.context.overlay.tapOnSlideThresholdMs, 150);
                EXPECT_EQ(r.context.overlay.handRadiusPx, 60);
            } },
        { "legacy brightness feeds the outer one", R"({"app":{"preview":{"background_brightness":1.4}}})",
            [](const Runtime& r) {
                // The old single key reaches only the outer brightness, where 1.4 is cut to 1.0.
                // The inner one stays at its default of 0.2.
                EXPECT_DOUBLE_EQ(r.context.brightnessOuter, 1.0);
                EXPECT_DOUBLE_EQ(r.context.brightnessInner, 0.2);
            } },
        { "firework brightness clamps", R"({"app":{"preview":{"firework_brightness":2}}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.context.fireworkBrightness, 1.2); } },
        { "firework brightness of the wrong type", R"({"app":{"preview":{"firework_brightness":"0.7"}}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.context.fireworkBrightness, 1.0); } },
        { "firework style is case-sensitive", R"({"app":{"preview":{"firework_style":"Modern"}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.fireworkStyle, 0); } },
        { "scale mode spelling", R"({"app":{"preview":{"background_scale_mode":"Square-Fit"}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.backgroundScaleMode, 2); } },
        { "unknown scale mode", R"({"app":{"preview":{"background_scale_mode":"stretch"}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.backgroundScaleMode, 0); } },
        { "legacy flow speed", R"({"app":{"preview":{"note_flow_speed":12}}})",
            [](const Runtime& r) {
                // The old key stands in for both newer speeds, and 12 is cut to 10.
                EXPECT_DOUBLE_EQ(r.context.tapFlowSpeed, 10.0);
                EXPECT_DOUBLE_EQ(r.context.touchFlowSpeed, 10.0);
            } },
        { "dx skin in capitals", R"({"app":{"preview":{"skin_variant":"DX"}}})",
            [](const Runtime& r) {
                // A known short name is matched without regard to capitals and turned into the
                // full skin name, which also sets the flag.
                EXPECT_EQ(r.appearance.skin, QStringLiteral("skinDX"));
                EXPECT_TRUE(r.appearance.dxSkin);
            } },
        { "custom skin folder", R"({"app":{"preview":{"skin_variant":"MySkin "}}})",
            [](const Runtime& r) {
                // An unknown name is taken as a custom skin: trimmed, but with its capitals kept.
                EXPECT_EQ(r.appearance.skin, QStringLiteral("MySkin"));
                EXPECT_FALSE(r.appearance.dxSkin);
            } },
        { "frame-rate tokens and the timeline fallback",
            R"({"app":{"preview":{"canvas_frame_rate_mode":"144","pv_frame_rate_mode":"144"}}})",
            [](const Runtime& r) {
                // The same token gives mode 1 for one key and mode 0 for the other, so the result
                // depends on the key as well. The timeline has no key here and takes the canvas
                // result, 1, not the 3 that an empty document gives.
                EXPECT_EQ(r.context.canvasFrameRateMode, 1);
                EXPECT_EQ(r.context.pvFrameRateMode, 0);
                EXPECT_EQ(r.context.timeline.frameRateMode, 1);
            } },
        { "timeline follows the canvas when missing", R"({"app":{"preview":{"canvas_frame_rate_mode":"120fps"}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.timeline.frameRateMode, 2); } },
        { "object statistics pair is merged",
            R"({"app":{"preview":{"show_object_stats_export":true,"show_object_stats_preview":false}}})",
            [](const Runtime& r) {
                // One true value of the pair is enough: export is on and preview off in the
                // document, and both end up on.
                EXPECT_TRUE(r.context.showObjectStatsPreview);
                EXPECT_TRUE(r.context.showObjectStatsExport);
            } },
        { "legacy paused presentation key", R"({"app":{"preview":{"hide_stage_media_when_paused":false}}})",
            [](const Runtime& r) { EXPECT_FALSE(r.context.forceLabeledJudgeLineWhenPaused); } },
        { "normalisation options",
            R"({"app":{"preview":{"chart_normalize_start_at_new_measure":false,"chart_normalize_section_measure_count":3.5,"chart_normalize_syntax":" Compact_Single_Line"}}})",
            [](const Runtime& r) {
                // The stored false is overridden. The count of 3.5 is not whole and ends as 4, and
                // the syntax is matched after trimming and without regard to capitals.
                EXPECT_TRUE(r.context.normalize.startAtNewMeasure);
                EXPECT_EQ(r.context.normalize.sectionMeasureCount, 4);
                EXPECT_EQ(r.context.normalize.syntax, 1);
            } },
        { "section count without splitting",
            R"({"app":{"preview":{"chart_normalize_split_every_four_measures":false}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.normalize.sectionMeasureCount, 0); } },
        { "negative section count", R"({"app":{"preview":{"chart_normalize_section_measure_count":-2}}})",
            [](const Runtime& r) { EXPECT_EQ(r.context.normalize.sectionMeasureCount, 0); } },
        { "flat audio keys of an older preview object",
            R"({"app":{"preview":{"global_volume":0.9,"track_volume":0.4}}})",
            [](const Runtime& r) {
                // With no nested "audio" object the levels are read straight from the preview
                // object. They reach both the levels in force and the defaults; each line looks at
                // one of the two.
                EXPECT_DOUBLE_EQ(r.context.audioSettings.global_volume, 0.9);
                EXPECT_DOUBLE_EQ(r.context.defaultAudioSettings.track_volume, 0.4);
            } },
        { "playback rate goes through the rate setter", R"({"app":{"preview":{"preview_playback_rate":0.1}}})",
            [](const Runtime& r) { EXPECT_DOUBLE_EQ(r.clock.rate, 0.25); } },
        { "intro sound keeps only its file name", R"({"app":{"preview":{"intro_sound_file":" sounds/intro.wav "}}})",
            [](const Runtime& r) {
                // Blanks and the folder part are removed. Loading also passes the name on to the
                // asset code, which is asked through a free function and not through the Runtime.
                EXPECT_EQ(r.appearance.introSound, QStringLiteral("intro.wav"));
                EXPECT_EQ(vorlane::ui::previewIntroSoundName(), QStringLiteral("intro.wav"));
            } },
        { "forced values are forced",
            R"({"app":{"preview":{"viewport_lock":false,"follow_progress":false,"canvas_aspect_ratio":2.0}}})",
            [](const Runtime& r) {
                // Each stored value contradicts the expected one, so the load must be overriding
                // them and not just reading them.
                EXPECT_TRUE(r.context.viewportLock);
                EXPECT_TRUE(r.context.followProgress);
                EXPECT_DOUBLE_EQ(r.context.canvasAspectRatio, 1.0);
            } },
    };
    for (const Case& c : cases) {
        // The checks are lambdas shared by one loop, so the trace tells which row failed.
        SCOPED_TRACE(c.name);
        storeDocument(parseObject(c.document));
        // New for each row, so a row starts from the same values, such as the font size of 11 that
        // the wrong-type row expects to keep.
        Runtime runtime;
        runtime.persistence.loadSettings();
        c.check(runtime);
    }
}

TEST_F(SettingsFixture, RecentFilesAreTrimmedCleanedDeduplicatedAndCapped)
{
    // The first two entries are the same path once trimmed and cleaned, and 42 and the empty text
    // are dropped. That leaves 1 + 12 = 13 different paths, of which the first 10 are kept in
    // order.
    QJsonArray recent;
    recent.append(QStringLiteral(" /c/a/maidata.txt "));
    recent.append(QStringLiteral("/c/./a/maidata.txt"));
    recent.append(42);
    recent.append(QStringLiteral(""));
    for (int i = 0; i < 12; ++i)
        recent.append(QStringLiteral("/c/song%1/maidata.txt").arg(i));
    storeDocument(
        QJsonObject { { QStringLiteral("app"), QJsonObject { { QStringLiteral("recent_files"), recent } } } });
    Runtime runtime;
    runtime.persistence.loadSettings();
    // Fatal on purpose: the lines below index into the list.
    ASSERT_EQ(runtime.context.recentFiles.size(), 10);
    EXPECT_EQ(runtime.context.recentFiles.first(), QStringLiteral("/c/a/maidata.txt"));
    EXPECT_EQ(runtime.context.recentFiles.at(1), QStringLiteral("/c/song0/maidata.txt"));
}

TEST_F(SettingsFixture, WholeSaveRoundTripsEveryValueAndKeepsForeignKeys)
{
    // Unknown keys are planted at three levels, in "ui", in "app" and in "preview", because a save
    // must merge into each of them and not replace it.
    storeDocument(parseObject(R"({"ui":{"theme":"dark"},"app":{"owner":"someone else","preview":{"foreign":1}}})"));
    Runtime first;
    first.persistence.loadSettings();
    RuntimeContext& c = first.context;
    // Values that an empty document would not give, such as canvas mode 0 where the default is 3,
    // so the second Runtime can only get them from the file.
    c.editorFontSize = 17;
    c.editorLineSpacing = 3.0;
    c.previewPaneWidthRatio = 0.4;
    c.recentFiles = { QStringLiteral("/c/x/maidata.txt") };
    c.overlay.muriRenderMode = 1;
    c.overlay.handRadiusPx = 44;
    c.brightnessOuter = 0.8;
    c.backgroundScaleMode = 3;
    c.tapFlowSpeed = 4.25;
    // Needed for the outline choice below to survive, since a default outline is not stored.
    c.outlineFollowsDefault = false;
    c.customOutlineFileName = QStringLiteral("ring.png");
    first.appearance.outlineVariant = 2;
    // An alias on purpose: the save writes it as skinSD, and that is what the second Runtime
    // finds.
    first.appearance.skin = QStringLiteral("skinSTD");
    first.appearance.judgeEffectStyle = 1;
    first.appearance.tapJudgeTextDistance = 2;
    first.appearance.centerDisplay = 5;
    c.canvasFrameRateMode = 0;
    c.timeline.frameRateMode = 2;
    c.normalize.syntax = 1;
    c.swapSidePanels = true;
    c.breakSlideTailCheerMuted = true;
    c.defaultAudioSettings.tap_volume = 0.7;
    c.defaultAudioSettings.tap_restore_volume = 0.7;
    c.timingOffsets.judgeOffsetSeconds = 0.012;
    // The rate lives in the clock and not in the context. On loading it comes back through the
    // setPlaybackRate hook, which leaves 1.5 unchanged.
    first.clock.rate = 1.5;
    first.persistence.saveSettings();

    const QJsonObject document = stored();
    EXPECT_EQ(document.value(u"ui").toObject().value(u"theme").toString(), QStringLiteral("dark"));
    EXPECT_EQ(document.value(u"app").toObject().value(u"owner").toString(), QStringLiteral("someone else"));
    const QJsonObject preview = storedPreview();
    EXPECT_EQ(preview.value(u"foreign").toInt(), 1);
    // The outer brightness is still written under its old key as well, whereas the old flow speed
    // key is no longer written.
    EXPECT_DOUBLE_EQ(preview.value(u"background_brightness").toDouble(), 0.8);
    EXPECT_EQ(preview.value(u"skin_variant").toString(), QStringLiteral("skinSD"));
    EXPECT_EQ(preview.value(u"muri_render_mode").toString(), QStringLiteral("ostrani_dx_style"));
    EXPECT_EQ(preview.value(u"background_scale_mode").toString(), QStringLiteral("inner_circle_fit_outer_fill"));
    // The flag is set on the context but stored inside the "audio" object. Loading puts it back in
    // the context and in the audio settings in force.
    EXPECT_TRUE(preview.value(u"audio").toObject().value(u"break_slide_tail_cheer_muted").toBool());
    EXPECT_FALSE(preview.contains(u"note_flow_speed"));

    Runtime second;
    second.persistence.loadSettings();
    const RuntimeContext& d = second.context;
    EXPECT_EQ(d.editorFontSize, 17);
    EXPECT_DOUBLE_EQ(d.editorLineSpacing, 3.0);
    EXPECT_DOUBLE_EQ(d.previewPaneWidthRatio, 0.4);
    // c still refers to the first context, so whole lists and structures can be compared.
    EXPECT_EQ(d.recentFiles, c.recentFiles);
    EXPECT_EQ(d.overlay, c.overlay);
    EXPECT_DOUBLE_EQ(d.brightnessOuter, 0.8);
    EXPECT_EQ(d.backgroundScaleMode, 3);
    EXPECT_DOUBLE_EQ(d.tapFlowSpeed, 4.25);
    EXPECT_FALSE(d.outlineFollowsDefault);
    EXPECT_EQ(d.customOutlineFileName, QStringLiteral("ring.png"));
    EXPECT_EQ(second.appearance.outlineVariant, 2);
    EXPECT_EQ(second.appearance.skin, QStringLiteral("skinSD"));
    EXPECT_EQ(second.appearance.judgeEffectStyle, 1);
    EXPECT_EQ(second.appearance.tapJudgeTextDistance, 2);
    EXPECT_EQ(second.appearance.centerDisplay, 5);
    EXPECT_EQ(d.canvasFrameRateMode, 0);
    EXPECT_EQ(d.timeline.frameRateMode, 2);
    EXPECT_EQ(d.normalize.syntax, 1);
    EXPECT_TRUE(d.swapSidePanels);
    EXPECT_TRUE(d.breakSlideTailCheerMuted);
    EXPECT_DOUBLE_EQ(d.defaultAudioSettings.tap_volume, 0.7);
    EXPECT_TRUE(d.audioSettings.break_slide_tail_cheer_muted);
    EXPECT_DOUBLE_EQ(d.timingOffsets.judgeOffsetSeconds, 0.012);
    EXPECT_DOUBLE_EQ(second.clock.rate, 1.5);

    // Loading the same document again changes nothing.
    const RuntimeContext& before = second.context;
    // A copy of the number, because before is a reference to the live context and would change
    // along with the load.
    const int font = before.editorFontSize;
    second.persistence.loadSettings();
    EXPECT_EQ(second.context.editorFontSize, font);
    EXPECT_EQ(second.context.overlay, c.overlay);
}

TEST_F(SettingsFixture, RemovalRulesOfTheSave)
{
    Runtime runtime;
    // Loaded while the document is still empty, and the JSON is stored only afterwards. The
    // context therefore knows nothing of these keys, and the save has to remove them from a
    // document that holds them.
    runtime.persistence.loadSettings();
    storeDocument(parseObject(
        R"({"ui":{"preview_pane_width_ratio":0.5},"app":{"preview":{"outline_variant":"point","custom_outline_file":"a.png","intro_sound_file":"x.wav"}}})"));
    // A ratio of 0 counts as not set, so the key is removed instead of being written as 0.
    runtime.context.previewPaneWidthRatio = 0.0;
    // Only blanks, which count as no name at all.
    runtime.appearance.introSound = QStringLiteral("  ");
    runtime.persistence.saveSettings();
    const QJsonObject preview = storedPreview();
    EXPECT_FALSE(stored().value(u"ui").toObject().contains(u"preview_pane_width_ratio"));
    EXPECT_FALSE(preview.contains(u"outline_variant")) << "the default outline is not stored";
    EXPECT_FALSE(preview.contains(u"custom_outline_file"));
    EXPECT_FALSE(preview.contains(u"intro_sound_file"));
    // A missing key would read as false, so these two lines also show that the forced values are
    // written.
    EXPECT_EQ(preview.value(u"chart_normalize_start_at_new_measure").toBool(), true);
    EXPECT_EQ(preview.value(u"viewport_lock").toBool(), true);
}

TEST_F(SettingsFixture, EmptyDocumentLoadsDefaultsAndTheSaveWritesEveryKey)
{
    Runtime runtime;
    runtime.persistence.loadSettings();
    const RuntimeContext& c = runtime.context;
    // The value comes from the Runtime constructor: a missing key leaves the size in force alone.
    EXPECT_EQ(c.editorFontSize, 11);
    EXPECT_TRUE(c.reopenLastFile);
    EXPECT_EQ(c.overlay, ValidationOverlayOptions {});
    EXPECT_EQ(c.audioSettings, PreviewAudioSettings {});
    EXPECT_EQ(c.canvasFrameRateMode, 3);
    EXPECT_EQ(c.timeline.frameRateMode, 3);
    EXPECT_EQ(runtime.appearance.skin, QStringLiteral("skinSD"));

    runtime.persistence.saveSettings();
    const QJsonObject preview = storedPreview();
    // Only the presence of these keys is checked in the loop; the stored text of a few modes
    // follows below.
    for (const char* key : { "preview_playback_rate", "show_slide_tracks", "static_tap_on_slide_threshold_ms",
             "muri_hand_radius_px", "background_brightness_outer", "layout_square_scale", "firework_style",
             "background_scale_mode", "tap_flow_speed", "tap_judge_text_distance", "judge_effect_style", "skin_variant",
             "center_display_mode", "canvas_frame_rate_mode", "pv_frame_rate_mode", "timeline_frame_rate_mode",
             "force_labeled_judge_line_when_paused", "show_chart_info_export", "follow_preview", "timeline_zoom_scale",
             "chart_normalize_syntax", "chart_normalize_section_measure_count", "audio", "timing", "swap_side_panels" })
        EXPECT_TRUE(preview.contains(QLatin1String(key))) << key;
    // Modes are stored as words and not as numbers: mode 3 is written as "display_max".
    EXPECT_EQ(preview.value(u"canvas_frame_rate_mode").toString(), QStringLiteral("display_max"));
    EXPECT_EQ(preview.value(u"pv_frame_rate_mode").toString(), QStringLiteral("30"));
    EXPECT_EQ(preview.value(u"muri_render_mode").toString(), QStringLiteral("native"));
    // The list is written even though it has no entries.
    EXPECT_TRUE(stored().value(u"app").toObject().contains(u"recent_files"));
    EXPECT_TRUE(stored().value(u"ui").toObject().contains(u"editor_completion_duration_suffix_candidates"));
}

TEST_F(SettingsFixture, EditorSaveWritesOnlyTheEditorKeys)
{
    storeDocument(
        parseObject(R"({"app":{"last_open_file":"/kept/maidata.txt"},"ui":{"bottom_tabs_content_scale":3}})"));
    Runtime runtime;
    // No load comes first, so the context and the document disagree, and anything written beyond
    // the editor keys would show.
    runtime.context.editorFontSize = 20;
    // Not an editor key: the document must keep its 3 although the context says 9.
    runtime.context.bottomTabsContentScale = 9.0;
    runtime.persistence.saveEditorSettings();
    const QJsonObject ui = stored().value(u"ui").toObject();
    EXPECT_EQ(ui.value(u"editor_text_font_size").toInt(), 20);
    EXPECT_EQ(ui.value(u"bottom_tabs_content_scale").toDouble(), 3.0);
    // The whole "app" object is compared, so an added key would fail as well as a lost one.
    EXPECT_EQ(stored().value(u"app").toObject(), parseObject(R"({"last_open_file":"/kept/maidata.txt"})"));
}

TEST_F(SettingsFixture, ChartLevelsInForceNeverBecomeTheStoredDefault)
{
    Runtime runtime;
    runtime.persistence.loadSettings();
    // Only the levels in force are changed, not defaultAudioSettings. The save must store the
    // latter, so the next Runtime gets 1.0 for both and not 0.1.
    runtime.context.audioSettings.track_volume = 0.1; // levels of an open chart
    runtime.persistence.saveSettings();
    Runtime next;
    next.persistence.loadSettings();
    EXPECT_DOUBLE_EQ(next.context.defaultAudioSettings.track_volume, 1.0);
    EXPECT_DOUBLE_EQ(next.context.audioSettings.track_volume, 1.0);
}

TEST_F(SettingsFixture, LegacyBottomPanelHeightIsRemoved)
{
    {
        // This value lives in QSettings and not in the preferences document. It is written out and
        // the object closed before the load looks for it.
        QSettings legacy;
        legacy.setValue(QStringLiteral("ui/bottomPanelHeight"), 240);
        legacy.sync();
    }
    storeDocument(parseObject(R"({"ui":{"bottom_tabs_content_scale":1.3}})"));
    Runtime runtime;
    runtime.persistence.loadSettings();
    EXPECT_DOUBLE_EQ(runtime.context.bottomTabsContentScale, 1.3);
    // A new QSettings object is used, so the check does not rely on the one that wrote the key.
    // The scale above shows that the document was still read as usual.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("ui/bottomPanelHeight")));
}

TEST(SettingTokenRules, FrameRateScaleAndSyntaxTokens)
{
    // The second argument is the result for an unknown token: "90" gives back the 2 passed in,
    // while " 60FPS " is recognised despite blanks and capitals.
    EXPECT_EQ(parseFrameRateMode(QStringLiteral(" 60FPS "), 0), 1);
    EXPECT_EQ(parseFrameRateMode(QStringLiteral("unlimited"), 0), 3);
    EXPECT_EQ(parseFrameRateMode(QStringLiteral("90"), 2), 2);
    // Each token must parse back to its own mode. The fallback of -1 is no mode, so a token the
    // parser does not know cannot pass by luck.
    for (int mode : { 0, 1, 2, 3 })
        EXPECT_EQ(parseFrameRateMode(QString(frameRateModeToken(mode)), -1), mode);
    // Nothing but blanks counts as unknown and gives the fallback.
    EXPECT_EQ(parseBackgroundScaleMode(QStringLiteral("  "), 3), 3);
    for (int mode : { 0, 1, 2, 3 })
        EXPECT_EQ(parseBackgroundScaleMode(QString(backgroundScaleModeToken(mode)), -1), mode);
    EXPECT_EQ(parseJudgeEffectStyle(QStringLiteral(" ALT ")), 1);
    EXPECT_EQ(parseNormalizeSyntax(QStringLiteral("segment_preserving")), 0);
    EXPECT_EQ(skinVariantToken(QStringLiteral("SkinStd")), QStringLiteral("skinSD"));
    // A fraction, a number too large for a 32-bit int and a number given as text all yield the
    // fallback; none is rounded, cut or converted.
    EXPECT_EQ(wholeNumber(QJsonValue(2.5), 4), 4);
    EXPECT_EQ(wholeNumber(QJsonValue(1e12), 4), 4);
    EXPECT_EQ(wholeNumber(QJsonValue(QStringLiteral("5")), 0), 0);
}

TEST_F(SettingsFixture, TimelineValuesSurviveASaveWithoutATimeline)
{
    storeDocument(parseObject(R"({"app":{"preview":{"timeline_zoom_scale":2.0}}})"));
    // The only hook set in a Runtime is the one for the playback rate, so the zoom has to pass
    // from load to save through the stored state alone.
    Runtime runtime;
    runtime.persistence.loadSettings();
    runtime.persistence.saveSettings();
    EXPECT_DOUBLE_EQ(storedPreview().value(u"timeline_zoom_scale").toDouble(), 2.0);
    // This key was not in the document, so the save writes its default.
    EXPECT_DOUBLE_EQ(storedPreview().value(u"timeline_measure_line_brightness").toDouble(), 1.0);
}
