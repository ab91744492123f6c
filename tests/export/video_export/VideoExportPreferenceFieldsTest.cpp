/*
 * Checks the functions that move export preferences between stored JSON and a VideoExportTask:
 * reading with snapping, clamping and legacy keys, writing and reading back, and copying the
 * user's choices from one task to another. Expected tasks are built by hand and compared as whole
 * objects, so a field changed by accident fails as well as one that was missed. Reading forces
 * three intro fields, which asRead applies to the expected side. The last case covers time text,
 * the start-of-range test and frame rate snapping.
 */
#include "export/video_export/VideoExportPreferenceFields.h"

#include "support/QStringPrinting.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// Malformed JSON gives an empty object here, so a typo in a case would behave like a case with no
// stored keys.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A task as the page reads it: intro on, PV preview off from second 0.
VideoExportTask asRead(VideoExportTask task)
{
    // Reading sets these three whatever is stored, so expectations start from them and a case
    // lists just its own changes.
    task.intro.enabled = true;
    task.intro.pvPreview = false;
    task.intro.pvPreviewStartSeconds = 0.0;
    return task;
}

} // namespace

TEST(VideoExportPreferenceFieldsTest, StoredKeysReadWithTheirRules)
{
    VideoExportTask wav;
    wav.outputMode = OutputWav;
    // The size limit of 1 and bitrate of 1 lie below the clamps of 5 and 100. They survive where
    // no clamping may happen and change where it must.
    VideoExportTask bitrate;
    bitrate.rateMode = 2;
    bitrate.qualityLevel = 2;
    bitrate.sizeLimitMb = 1;
    bitrate.videoBitrateKbps = 1;
    // Upper case on purpose: reading with no stored key still turns it into lower-case "text".
    VideoExportTask textCard;
    textCard.intro.lvRenderMode = u"TEXT"_s;
    // Holds the opposite of the forced intro values, so the last row fails if one of them is kept
    // or taken from the JSON.
    VideoExportTask pv;
    pv.intro.pvPreview = true;
    pv.intro.pvPreviewStartSeconds = 12.0;
    pv.intro.enabled = false;
    struct Case {
        const char* json;
        VideoExportTask start;
        // Edits a copy of the start task that already has the forced intro values. An empty body
        // means that the JSON must change nothing else.
        std::function<void(VideoExportTask&)> expect;
    };
    // Ties snap differently: a frame rate of 45, halfway between 30 and 60, goes up to 60, while
    // an audio bitrate of 144, halfway between 128 and 160, goes down to 128. A number stored as a
    // string is ignored, and so is a size whose width is 0, including its valid height.
    const Case cases[] = {
        { R"({"fps": 45})", {}, [](auto& t) { t.fps = 60; } },
        { R"({"fps": 90})", {}, [](auto& t) { t.fps = 120; } },
        { R"({"fps": 10})", {}, [](auto& t) { t.fps = 30; } },
        { R"({"fps": 0})", {}, [](auto& t) { t.fps = 30; } },
        { R"({"fps": 1000})", {}, [](auto& t) { t.fps = 120; } },
        { R"({"fps": "120"})", {}, [](auto&) {} },
        { R"({"audio_bitrate_kbps": 144})", {}, [](auto& t) { t.audioBitrateKbps = 128; } },
        { R"({"audio_bitrate_kbps": 288})", {}, [](auto& t) { t.audioBitrateKbps = 256; } },
        { R"({"audio_bitrate_kbps": 176})", {}, [](auto& t) { t.audioBitrateKbps = 160; } },
        { R"({"resolution_width": 1024, "resolution_height": 1024})", {},
            [](auto& t) { t.outputWidth = t.outputHeight = 1080; } },
        { R"({"resolution_width": 1920, "resolution_height": 1080})", {}, [](auto& t) { t.outputWidth = 1920; } },
        { R"({"resolution_width": 0, "resolution_height": 720})", {}, [](auto&) {} },
        // a missing height keeps the task's
        { R"({"resolution_width": 1280})", {}, [](auto& t) { t.outputWidth = 1280; } },
        { R"({})", wav, [](auto& t) { t.outputMode = OutputMp4; } },
        { R"({"output_mode": "GIF"})", wav, [](auto& t) { t.outputMode = OutputGif; } },
        { R"({"output_mode": 3})", wav, [](auto& t) { t.outputMode = OutputMp4; } },
        { R"({"output_mode": "mp4_AND_wav"})", {}, [](auto& t) { t.outputMode = OutputMp4AndWav; } },
        // with "rate_mode": matched tokens, integers and the clamps
        { R"({"rate_mode": "File_Size", "quality_level": "HIGH", "size_limit_mb": 2, "video_bitrate_kbps": 50})", {},
            [](auto& t) {
                // Names match regardless of case: "File_Size" is mode 1 and "HIGH" is level 0. The
                // stored 2 and 50 are raised to the lower limits.
                t.rateMode = 1;
                t.qualityLevel = 0;
                t.sizeLimitMb = 5;
                t.videoBitrateKbps = 100;
            } },
        { R"({"rate_mode": 1, "quality_level": "best", "size_limit_mb": "9", "video_bitrate_kbps": 999999})", bitrate,
            [](auto& t) {
                // The integer mode and the unknown level "best" are ignored, so the start's 2 and
                // 2 stay. The key's presence is still enough to clamp: "9" is a string and is
                // skipped, and the start's own limit of 1 then rises to 5.
                t.sizeLimitMb = 5;
                t.videoBitrateKbps = 100000;
            } },
        // without it: the legacy presets set the quality level alone, nothing is clamped
        { R"({"size_preset": "Small "})", bitrate, [](auto& t) { t.qualityLevel = 2; } },
        { R"({"size_preset": " Large "})", {}, [](auto& t) { t.qualityLevel = 2; } },
        { R"({"size_preset": "standard", "preset": " FAST"})", bitrate, [](auto& t) { t.qualityLevel = 1; } },
        { R"({"preset": "fast"})", {}, [](auto& t) { t.qualityLevel = 1; } },
        { R"({"preset": ""})", bitrate, [](auto&) {} },
        { R"({})", bitrate, [](auto&) {} },
        { R"({"preset": "slow"})", bitrate, [](auto& t) { t.qualityLevel = 0; } },
        { R"({"intro_pv_brightness": 1.7, "clock_count_enabled": false, "intro_card_type": "auto"})", {},
            [](auto& t) {
                // The brightness of 1.7 has no line here, because its result equals what a new
                // task holds.
                t.clockCountEnabled = false;
                t.intro.mode = u"auto"_s;
            } },
        { R"({"intro_pv_brightness": -0.2, "intro_background_blur": "no", "intro_card_shadow": 1})", {},
            [](auto& t) { t.intro.pvPreviewBrightness = 0.0; } },
        // a stored brightness that is not a number reads as 0; a missing one keeps the task's
        { R"({"intro_pv_brightness": "bright"})", {}, [](auto& t) { t.intro.pvPreviewBrightness = 0.0; } },
        { R"({"intro_pv_brightness": null, "intro_card_shadow": "yes"})", {},
            [](auto& t) { t.intro.pvPreviewBrightness = 0.0; } },
        { R"({"intro_pv_brightness": true})", {}, [](auto& t) { t.intro.pvPreviewBrightness = 0.0; } },
        { R"({"intro_card_shadow": true})", {}, [](auto& t) { t.intro.cardShadow = true; } },
        { R"({"intro_pv_brightness": 0.35})", {}, [](auto& t) { t.intro.pvPreviewBrightness = 0.35; } },
        { R"({"intro_background_mode": 7, "intro_card_font_body": "/f/a.ttf", "intro_level_text_render": true})", {},
            [](auto& t) {
                // The mode stored as the number 7 is ignored, and the boolean level key becomes
                // the text "text"; false becomes "atlas".
                t.intro.fontBodyPath = u"/f/a.ttf"_s;
                t.intro.lvRenderMode = u"text"_s;
            } },
        { R"({"intro_level_text_render": false})", textCard, [](auto& t) { t.intro.lvRenderMode = u"atlas"_s; } },
        { R"({})", textCard, [](auto& t) { t.intro.lvRenderMode = u"text"_s; } },
        { R"({"intro_background_mode": "custom", "intro_background_custom_path": " /a.png "})", {},
            [](auto& t) {
                // Reading keeps the spaces around the path. Trimming happens on writing, as the
                // next test shows.
                t.intro.backgroundMode = u"custom"_s;
                t.intro.backgroundCustomPath = u" /a.png "_s;
            } },
        // whatever is stored, the intro is on and its PV preview off
        { R"({"intro_pv_preview": true, "add_intro": false})", pv, [](auto&) {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        VideoExportTask read = c.start;
        readVideoExportPreferences(parse(c.json), &read);
        // The forced values go in first and the case's edits after them, so an edit has the last
        // word.
        VideoExportTask expected = asRead(c.start);
        c.expect(expected);
        // The single comparisons come first so that a failure names the field; the whole-task
        // check at the end catches a change anywhere else.
        EXPECT_EQ(read.fps, expected.fps);
        EXPECT_EQ(read.outputWidth, expected.outputWidth);
        EXPECT_EQ(read.outputHeight, expected.outputHeight);
        EXPECT_EQ(read.outputMode, expected.outputMode);
        EXPECT_EQ(exportRateSettings(read), exportRateSettings(expected));
        EXPECT_EQ(read.intro, expected.intro);
        EXPECT_EQ(read, expected);
    }
    // A null task must be accepted without a crash, which is all this call can show.
    readVideoExportPreferences(QJsonObject(), nullptr);
}

TEST(VideoExportPreferenceFieldsTest, WrittenKeysReadBackTheSame)
{
    // Set just fields that are stored: the result is read into a new task, so a value that is not
    // written would come back as the default and fail the comparison.
    VideoExportTask task;
    task.outputWidth = 1920;
    task.fps = 120;
    task.outputMode = OutputMp4AndWav;
    task.rateMode = 2;
    task.qualityLevel = 2;
    task.videoBitrateKbps = 12000;
    task.intro.backgroundCustomPath = u"  /pics/bg.png "_s;
    task.intro.cardShadow = true;
    task.intro.lvRenderMode = u"Text"_s;
    task.intro.pvPreviewBrightness = 0.4;
    // Starts with four outdated keys that writing must remove and one key of another owner that it
    // must leave. A leftover preset could otherwise still steer a reader that finds no
    // "rate_mode".
    QJsonObject object { { u"preset"_s, u"fast"_s }, { u"size_preset"_s, u"small"_s }, { u"add_intro"_s, true },
        { u"intro_style"_s, 1 }, { u"hud_font_paths"_s, QJsonObject() } };
    writeVideoExportPreferences(&object, task);
    for (const char* key : { "preset", "size_preset", "add_intro", "intro_style" })
        EXPECT_FALSE(object.contains(QLatin1String(key))) << key;
    EXPECT_TRUE(object.contains("hud_font_paths"_L1)) << "keys of others stay";
    EXPECT_EQ(object.value("output_mode"_L1).toString(), u"mp4_and_wav"_s);
    EXPECT_EQ(object.value("rate_mode"_L1).toString(), u"bitrate"_s);
    EXPECT_EQ(object.value("quality_level"_L1).toString(), u"small"_s);
    EXPECT_EQ(object.value("intro_background_custom_path"_L1).toString(), u"/pics/bg.png"_s);
    EXPECT_EQ(object.value("intro_level_text_render"_L1), QJsonValue(true));
    // 19 preference keys plus the foreign one. Adding or dropping a stored preference changes this
    // number.
    EXPECT_EQ(object.keys().size(), 19 + 1);

    VideoExportTask read;
    readVideoExportPreferences(object, &read);
    VideoExportTask expected = asRead(task);
    // The round trip is not exact for these two: the path comes back trimmed, and "Text" is stored
    // as true and so returns as "text".
    expected.intro.backgroundCustomPath = u"/pics/bg.png"_s;
    expected.intro.lvRenderMode = u"text"_s;
    EXPECT_EQ(read, expected);
    writeVideoExportPreferences(nullptr, task);
}

TEST(VideoExportPreferenceFieldsTest, CopiedFieldsAreTheUserAdjustableOnes)
{
    // A forgotten copy shows up just where source and target differ, so a new preference needs a
    // value here that is unlike the default.
    VideoExportTask source;
    source.outputWidth = 720;
    source.outputHeight = 1280;
    source.fps = 30;
    source.audioBitrateKbps = 320;
    source.outputMode = OutputGif;
    source.rateMode = 1;
    source.qualityLevel = 0;
    source.sizeLimitMb = 50;
    source.videoBitrateKbps = 4000;
    source.backgroundBrightnessOuter = 0.7;
    source.backgroundBrightnessInner = 0.1;
    source.layoutSquareScale = 0.8;
    source.fireworkBrightness = 0.9;
    source.fireworkStyle = 1;
    source.smoothBrightness = true;
    source.backgroundScaleMode = 3;
    source.tapFlowSpeed = 8.5;
    source.touchFlowSpeed = 6.5;
    source.showTimestamp = false;
    source.showObjectStatsHud = true;
    source.showChartInfoHud = true;
    source.clockCountEnabled = false;
    // Unlike reading from JSON, copying carries over the intro switch and the PV preview as they
    // are.
    source.intro.enabled = true;
    source.intro.pvPreview = true;
    source.intro.pvPreviewStartSeconds = 3.0;
    source.intro.pvPreviewBrightness = 0.3;
    source.intro.backgroundMode = u"custom"_s;
    source.intro.backgroundCustomPath = u"/bg.png"_s;
    source.intro.backgroundBlur = false;
    source.intro.mode = u"Standard"_s;
    source.intro.cardShadow = true;
    source.intro.lvRenderMode = u"text"_s;
    source.intro.fontDisplayPath = u"/d.ttf"_s;
    source.intro.fontBodyPath = u"/b.ttf"_s;
    source.introSoundFile = u"start.wav"_s;
    // Everything else differs too and must stay as the target had it.
    source.chartPath = u"/source/maidata.txt"_s;
    source.outputPath = u"/source.mp4"_s;
    source.startSeconds = 10.0;
    source.fullRangeExport = false;
    source.showJudgeMarkers = true;
    source.renderMode = 2;
    // The intro is copied field by field, not as a whole: its title belongs to the chart and the
    // target keeps its own.
    source.intro.title = u"Source title"_s;
    source.outlineVariant = 0;

    VideoExportTask target;
    target.chartPath = u"/target/maidata.txt"_s;
    target.intro.title = u"Target title"_s;
    const VideoExportTask before = target;
    copyExportPreferenceFields(source, &target);

    // Starts from the source and puts back what must stay from the target. A new field that is no
    // preference has to be set above and restored here, or its wrongful copying goes unseen.
    VideoExportTask expected = source;
    expected.chartPath = before.chartPath;
    expected.outputPath = before.outputPath;
    expected.startSeconds = before.startSeconds;
    expected.fullRangeExport = before.fullRangeExport;
    expected.showJudgeMarkers = before.showJudgeMarkers;
    expected.renderMode = before.renderMode;
    expected.intro.title = before.intro.title;
    expected.outlineVariant = before.outlineVariant;
    EXPECT_EQ(target, expected);
    copyExportPreferenceFields(source, nullptr);
}

TEST(VideoExportPreferenceFieldsTest, TimeTextAndRangeStart)
{
    // The parts are minutes, seconds and milliseconds: "2:03:450" is 120 + 3 + 0.45 = 123.45. The
    // last part is a count, not a decimal fraction, so "1:02:5" is 62.005. A lone "7" means 7
    // minutes, or 420 seconds. Seconds stop at 59 and milliseconds at 999; signs, decimals, empty
    // parts and oversized minutes are refused.
    const struct {
        // Holds UTF-8 bytes. The first text is split in two literals because a hex escape would
        // otherwise take the digits of "30" as its own.
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        { "1\xEF\xBC\x9A"
          "30",
            true, 90.0 }, // full-width colon
        { "  2:03:450 ", true, 123.45 },
        { "1:02:5", true, 62.005 },
        { "7", true, 420.0 },
        { "0:00", true, 0.0 },
        { "12:5", true, 725.0 },
        { "1:60", false, 0 },
        { "1:05:1000", false, 0 },
        { "-1:00", false, 0 },
        { "1.5:00", false, 0 },
        { "", false, 0 },
        { "1:", false, 0 },
        { "99999999999:00", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case yields -7, so finding it afterwards proves that a refused text left the output
        // unwritten.
        double seconds = -7.0;
        EXPECT_EQ(parseExportTimeText(QString::fromUtf8(c.text), &seconds), c.ok);
        EXPECT_DOUBLE_EQ(seconds, c.ok ? c.seconds : -7.0);
    }
    // With a null output the function serves as a plain validity check.
    EXPECT_TRUE(parseExportTimeText(u"3:00"_s, nullptr));
    // Outer spaces go and full-width colons become plain ones, while the digits keep their leading
    // zeros.
    EXPECT_EQ(normalizeExportTimeText(u" 1\uFF1A02\uFF1A003 "_s), u"1:02:003"_s);
    // The limit of 0.01 seconds is inclusive, and a negative start counts as the beginning too.
    EXPECT_TRUE(startsAtBeginning(0.01));
    EXPECT_TRUE(startsAtBeginning(-1.0));
    EXPECT_FALSE(startsAtBeginning(0.0101));
    // The same upward ties as for the stored frame rate.
    EXPECT_EQ(snapExportFrameRate(45), 60);
    EXPECT_EQ(snapExportFrameRate(90), 120);
}
