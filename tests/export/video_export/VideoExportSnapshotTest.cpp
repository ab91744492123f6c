/*
 * Checks that a video export snapshot survives the trip to JSON and back, and how the reader
 * treats aliases, limits, defaults and bad input. The helpers build one small accepted snapshot,
 * turn it into JSON, change keys in a single section and read the result back, expecting the read
 * to succeed. Results are compared with the snapshot's own equality operator, so a key that
 * disturbs some other compared field also fails the test. The last test covers refusals, where the
 * reader returns false, gives a fixed message and leaves the output as it was.
 */
#include "export/video_export/VideoExportSnapshot.h"

#include "support/QStringPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// The reader refuses an empty chart text, a difficulty outside 1 to 7 and a blank output path, so
// these three fields are set and the rest keep their defaults.
VideoExportSnapshot validSnapshot()
{
    VideoExportSnapshot s;
    s.textUtf8 = u"&title=Song\n&inote_5=1,2,3,E\n"_s;
    s.difficultyId = 5;
    s.outputPath = u"/out/song.mp4"_s;
    return s;
}

// A section that is missing or is no object gives an empty object, so lookups on the result find
// nothing instead of failing.
QJsonObject section(const QJsonObject& root, QLatin1StringView name)
{
    return root.value(name).toObject();
}

// The valid snapshot's JSON with one section's keys replaced.
QJsonObject withKeys(QLatin1StringView name, const QJsonObject& keys)
{
    QJsonObject root = exportSnapshotToJson(validSnapshot());
    // This is a copy, so edits reach the root only through the insert at the end.
    QJsonObject part = section(root, name);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        part.insert(it.key(), it.value());
    root.insert(name, part);
    return root;
}

// Text that does not parse, or whose top level is no object, gives an empty object and no error,
// so a typo in a literal shows up as a refusal by the reader.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A refused read is recorded as a failure with the reader's message, but the function still
// returns, so the caller's own comparison may fail as well.
VideoExportSnapshot read(const QJsonObject& object)
{
    VideoExportSnapshot s;
    QString error;
    EXPECT_TRUE(exportSnapshotFromJson(object, &s, &error)) << error.toStdString();
    return s;
}

} // namespace

TEST(VideoExportSnapshotTest, WrittenSnapshotsReadBackEqual)
{
    const VideoExportSnapshot plain = validSnapshot();
    EXPECT_EQ(read(exportSnapshotToJson(plain)), plain);

    VideoExportSnapshot full = plain;
    full.jobId = u"6f1c0b62-8f59-4c1e-9a65-0d1f3a8e2c11"_s;
    full.createdAtUtc = u"2024-05-01T10:00:00Z"_s;
    full.hudFonts[3] = u"/fonts/stats.ttf"_s;
    // These options are numbers in the snapshot and text in the JSON, for example 3 for an outline
    // variant read from "numbered_area". Equality below holds only if writer and reader agree on
    // the mapping in both directions.
    full.fireworkStyle = 1;
    full.outlineVariant = 3;
    full.backgroundScaleMode = 2;
    full.tapJudgeTextDistance = 2;
    full.judgeEffectStyle = 1;
    full.renderMode = 2;
    full.centerDisplayMode = 7;
    full.tapFlowSpeed = 9.25;
    full.audio.tap_volume = 0.5;
    full.audio.tap_restore_volume = 0.5;
    // A negative offset must keep both its sign and its fraction.
    full.timing.judgeOffsetSeconds = -0.025;
    full.rateMode = 1;
    full.qualityLevel = 2;
    full.outputMode = OutputMp4AndWav;
    full.skinWaitMs = 60000; // not clamped by the snapshot
    full.intro.enabled = true;
    full.intro.title = u"Song"_s;
    full.intro.pvPreviewBrightness = 0.5;
    // Already a bare file name, so the folder stripping checked further down leaves it alone and
    // equality can hold.
    full.introSoundFile = u"jingle.wav"_s;
    EXPECT_EQ(read(exportSnapshotToJson(full)), full);

    // The reader clamps the hand radius and keeps only the sound's file name.
    VideoExportSnapshot odd = plain;
    odd.handRadiusPx = 90;
    // The path mixes both separators, and the name is what follows the last of either kind. A
    // split at "/" alone would keep "sounds\start.wav".
    odd.introSoundFile = u"C:\\Users\\me\\Music/sounds\\start.wav"_s;
    const QJsonObject written = exportSnapshotToJson(odd);
    // The folders are already gone in the written JSON, before the reader sees it.
    EXPECT_EQ(section(written, "intro"_L1).value("sound_file"_L1).toString(), u"start.wav"_s);
    const VideoExportSnapshot back = read(written);
    // 90 is cut to the upper limit of 60; the lower limit of 0 has a row in the next test.
    EXPECT_EQ(back.handRadiusPx, 60);
    EXPECT_EQ(back.introSoundFile, u"start.wav"_s);
    EXPECT_FALSE(section(exportSnapshotToJson(plain), "intro"_L1).contains("sound_file"_L1));
    // A name of spaces counts as no sound, so the key is left out just as it is for the untouched
    // snapshot.
    VideoExportSnapshot blankSound = plain;
    blankSound.introSoundFile = u"   "_s;
    EXPECT_FALSE(section(exportSnapshotToJson(blankSound), "intro"_L1).contains("sound_file"_L1));
    // This value did not pass through the writer, so it shows that the reader strips folders by
    // itself.
    EXPECT_EQ(read(withKeys("intro"_L1, { { u"sound_file"_s, u"/music/a/b.mp3"_s } })).introSoundFile, u"b.mp3"_s);

    // Out-of-table integers are written as the default branch's token; the
    // legacy flow speed is never written.
    VideoExportSnapshot outside = plain;
    outside.fireworkStyle = outside.outlineVariant = outside.backgroundScaleMode = outside.tapJudgeTextDistance
        = outside.judgeEffectStyle = outside.renderMode = outside.centerDisplayMode = outside.outputMode
        = outside.rateMode = outside.qualityLevel = 9;
    const QJsonObject tokens = exportSnapshotToJson(outside);
    const QJsonObject render = section(tokens, "render"_L1);
    const QJsonObject exported = section(tokens, "export"_L1);
    // The tokens are compared as text because a round trip could not tell which token the writer
    // chose.
    EXPECT_EQ(render.value("firework_style"_L1).toString(), u"standard"_s);
    EXPECT_EQ(render.value("outline_variant"_L1).toString(), u"line"_s);
    EXPECT_EQ(render.value("background_scale_mode"_L1).toString(), u"fill"_s);
    EXPECT_EQ(render.value("tap_judge_text_distance"_L1).toString(), u"inner"_s);
    EXPECT_EQ(render.value("judge_effect_style"_L1).toString(), u"standard"_s);
    EXPECT_EQ(render.value("render_mode"_L1).toString(), u"native"_s);
    EXPECT_EQ(render.value("center_display_mode"_L1).toString(), u"off"_s);
    EXPECT_EQ(exported.value("output_mode"_L1).toString(), u"mp4"_s);
    EXPECT_EQ(exported.value("rate_mode"_L1).toString(), u"quality"_s);
    EXPECT_EQ(exported.value("quality_level"_L1).toString(), u"standard"_s);
    EXPECT_FALSE(render.contains("note_flow_speed"_L1));
    EXPECT_TRUE(exported.value("fps"_L1).isDouble());
    EXPECT_EQ(tokens.value("schema"_L1).toString(), u"vorlane_export_snapshot_v2"_s);
}

TEST(VideoExportSnapshotTest, ValuesReadWithTheirAliasesClampsAndDefaults)
{
    // A row changes keys in one section, and expect edits a valid snapshot into the wanted result.
    // An empty expect means the read must equal the valid snapshot, which is how ignored values
    // and values that end up at the default are checked.
    struct Case {
        const char* name;
        QLatin1StringView section;
        // A null value here means that the key is removed, not that a JSON null is written.
        QJsonObject keys;
        std::function<void(VideoExportSnapshot&)> expect;
    };
    // The rows fix where the keys differ. The firework style takes "modern" but not "Modern",
    // while the render mode ignores case and outer spaces, and the rate mode takes "BITRATE" but
    // not " bitrate". A brightness of 5 becomes 1.2 and 0 becomes 0.5, yet a skin wait of 90000
    // passes unchanged. A width of 720.0 is taken as 720, while 1080.5, 1e12 and the text "720"
    // leave the default.
    const Case cases[] = {
        { "firework brightness high", "render"_L1, { { u"firework_brightness"_s, 5 } },
            [](auto& s) { s.fireworkBrightness = 1.2; } },
        { "firework brightness low", "render"_L1, { { u"firework_brightness"_s, 0 } },
            [](auto& s) { s.fireworkBrightness = 0.5; } },
        { "hand radius low", "render"_L1, { { u"hand_radius_px"_s, -3 } }, [](auto& s) { s.handRadiusPx = 0; } },
        { "hand radius not whole", "render"_L1, { { u"hand_radius_px"_s, 20.5 } }, [](auto&) {} },
        { "firework Modern", "render"_L1, { { u"firework_style"_s, u"Modern"_s } }, [](auto&) {} },
        { "firework modern", "render"_L1, { { u"firework_style"_s, u"modern"_s } },
            [](auto& s) { s.fireworkStyle = 1; } },
        { "firework missing", "render"_L1, { { u"firework_style"_s, QJsonValue() } }, [](auto&) {} },
        { "judge effect NEW", "render"_L1, { { u"judge_effect_style"_s, u"  NEW "_s } },
            [](auto& s) { s.judgeEffectStyle = 1; } },
        { "render mode", "render"_L1, { { u"render_mode"_s, u" Erase_By_Area "_s } },
            [](auto& s) { s.renderMode = 2; } },
        { "scale square-fit", "render"_L1, { { u"background_scale_mode"_s, u"Square-Fit"_s } },
            [](auto& s) { s.backgroundScaleMode = 2; } },
        { "scale contain", "render"_L1, { { u"background_scale_mode"_s, u"contain"_s } },
            [](auto& s) { s.backgroundScaleMode = 1; } },
        { "scale inner fit", "render"_L1, { { u"background_scale_mode"_s, u"inner-circle-fit"_s } },
            [](auto& s) { s.backgroundScaleMode = 3; } },
        { "outline numbered", "render"_L1, { { u"outline_variant"_s, u"numbered_area"_s } },
            [](auto& s) { s.outlineVariant = 3; } },
        { "outline empty", "render"_L1, { { u"outline_variant"_s, u""_s } }, [](auto& s) { s.outlineVariant = 1; } },
        { "outline area", "render"_L1, { { u"outline_variant"_s, u" AREA"_s } },
            [](auto& s) { s.outlineVariant = 2; } },
        { "outline point", "render"_L1, { { u"outline_variant"_s, u"point"_s } },
            [](auto& s) { s.outlineVariant = 0; } },
        { "tap distance far", "render"_L1, { { u"tap_judge_text_distance"_s, u"FAR"_s } },
            [](auto& s) { s.tapJudgeTextDistance = 2; } },
        { "centre display alias", "render"_L1, { { u"center_display_mode"_s, u"Achievement(+) Finale"_s } },
            [](auto& s) { s.centerDisplayMode = 7; } },
        { "skin wait unclamped", "render"_L1, { { u"skin_wait_ms"_s, 90000 } }, [](auto& s) { s.skinWaitMs = 90000; } },
        { "flag of another type", "render"_L1, { { u"show_slide_tracks"_s, 0 } }, [](auto&) {} },
        { "output wav spaced", "export"_L1, { { u"output_mode"_s, u" wav"_s } }, [](auto& s) { s.outputMode = 0; } },
        { "output MP4_AND_WAV", "export"_L1, { { u"output_mode"_s, u"MP4_AND_WAV"_s } },
            [](auto& s) { s.outputMode = 2; } },
        { "rate mode BITRATE", "export"_L1, { { u"rate_mode"_s, u"BITRATE"_s } }, [](auto& s) { s.rateMode = 2; } },
        { "rate mode spaced", "export"_L1, { { u"rate_mode"_s, u" bitrate"_s } }, [](auto&) {} },
        { "quality unknown", "export"_L1, { { u"quality_level"_s, u"best"_s } }, [](auto&) {} },
        { "width not whole", "export"_L1, { { u"output_width"_s, 1080.5 } }, [](auto&) {} },
        { "width too large", "export"_L1, { { u"output_width"_s, 1e12 } }, [](auto&) {} },
        { "width as text", "export"_L1, { { u"output_width"_s, u"720"_s } }, [](auto&) {} },
        { "width whole double", "export"_L1, { { u"output_width"_s, 720.0 } }, [](auto& s) { s.outputWidth = 720; } },
        { "size unclamped", "export"_L1, { { u"size_limit_mb"_s, 2 } }, [](auto& s) { s.sizeLimitMb = 2; } },
        { "pv brightness high", "intro"_L1, { { u"pv_preview_brightness"_s, 1.5 } }, [](auto&) {} },
        { "pv brightness low", "intro"_L1, { { u"pv_preview_brightness"_s, -1 } },
            [](auto& s) { s.intro.pvPreviewBrightness = 0.0; } },
        { "pv start negative", "intro"_L1, { { u"pv_preview_start_seconds"_s, -2 } }, [](auto&) {} },
        { "intro difficulty missing", "intro"_L1, { { u"difficulty"_s, QJsonValue() } }, [](auto&) {} },
        { "intro difficulty given", "intro"_L1, { { u"difficulty"_s, u"EXPERT"_s } },
            [](auto& s) { s.intro.difficulty = u"EXPERT"_s; } },
        { "timing not finite", "timing"_L1, { { u"audio_offset_seconds"_s, u"nan"_s } }, [](auto&) {} },
        { "audio above one", "audio"_L1, { { u"tap_volume"_s, 3.0 } },
            [](auto& s) { s.audio.tap_volume = s.audio.tap_restore_volume = 1.0; } },
    };
    for (const Case& c : cases) {
        // Names the row in failures below, including one reported from inside read.
        SCOPED_TRACE(c.name);
        QJsonObject keys = c.keys;
        // With no keys this gives the unchanged JSON. The row's keys are applied here because
        // withKeys can insert but not remove.
        QJsonObject root = withKeys(c.section, {});
        QJsonObject part = section(root, c.section);
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            // Inserting the null would leave the key present, while the row stands for JSON that
            // lacks it.
            if (it.value().isNull())
                part.remove(it.key());
            else
                part.insert(it.key(), it.value());
        }
        root.insert(c.section, part);
        VideoExportSnapshot expected = validSnapshot();
        c.expect(expected);
        const VideoExportSnapshot got = read(root);
        // The volumes are compared on their own first, which tells an audio mismatch from one
        // elsewhere in the snapshot.
        EXPECT_EQ(got.audio, expected.audio);
        EXPECT_EQ(got, expected);
    }

    // A section that is no object reads as empty; unknown keys are ignored.
    QJsonObject root = exportSnapshotToJson(validSnapshot());
    // The valid snapshot has its render options at their defaults, so losing the whole section
    // must still give an equal snapshot.
    root.insert("render"_L1, QJsonArray { 1, 2 });
    root.insert("surprise"_L1, u"ignored"_s);
    EXPECT_EQ(read(root), validSnapshot());
    // The render section is still an array here, so two unusable sections are read together.
    root.insert("intro"_L1, 7);
    EXPECT_EQ(read(root), validSnapshot());

    // The legacy flow speed replaces the default of both speeds.
    const auto speeds = [](const QJsonObject& render) {
        QJsonObject r = exportSnapshotToJson(validSnapshot());
        // Replaces the whole section. If the written speed keys stayed, they would win over the
        // legacy one and hide its effect.
        r.insert("render"_L1, render);
        const VideoExportSnapshot s = read(r);
        return std::pair { s.tapFlowSpeed, s.touchFlowSpeed };
    };
    EXPECT_EQ(speeds({ { u"note_flow_speed"_s, 5 } }), std::pair(5.0, 5.0));
    // The tap speed has its own key and takes 6, while the touch speed has none and falls back to
    // the legacy 5.
    EXPECT_EQ(speeds({ { u"note_flow_speed"_s, 5 }, { u"tap_flow_speed"_s, 6 } }), std::pair(6.0, 5.0));
    // Text is no usable speed, so both end at 7.5, the same as with no keys at all.
    EXPECT_EQ(speeds({ { u"note_flow_speed"_s, u"fast"_s } }), std::pair(7.5, 7.5));
    EXPECT_EQ(speeds({}), std::pair(7.5, 7.5));
    // A render section without the distance and centre keys keeps their defaults,
    // and the keyless analysis flag is always true.
    const VideoExportSnapshot bare = read(parse(R"({"chart": {"text_utf8": "x", "difficulty_id": 1},
        "export": {"output_path": "/o.mp4"}})"));
    EXPECT_EQ(bare.tapJudgeTextDistance, 0);
    EXPECT_EQ(bare.centerDisplayMode, 0);
    EXPECT_TRUE(bare.analysisSwitch);
    // The JSON has no schema key, so a missing schema is accepted and the current name filled in.
    // A different name is refused, as the next test shows.
    EXPECT_EQ(bare.schema, u"vorlane_export_snapshot_v2"_s);
}

TEST(VideoExportSnapshotTest, RefusalsComeInTheirOrderAndChangeNothing)
{
    // Some rows hold several faults to fix which is reported. The v1 row has no chart either but
    // reports the schema, and the empty text comes with difficulty 9 and no output path but
    // reports the text. The schema name is compared with its case. Difficulty 8 is refused while 7
    // gets past that check and fails on the path.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        { R"({"schema": "vorlane_export_snapshot_v3", "chart": {"text_utf8": "x", "difficulty_id": 5},
             "export": {"output_path": "/o.mp4"}})",
            "unsupported export snapshot schema" },
        { R"({"schema": "vorlane_export_snapshot_v1"})", "unsupported export snapshot schema" },
        { R"({"schema": "Vorlane_export_snapshot_v2", "chart": {"text_utf8": "x", "difficulty_id": 5}})",
            "unsupported export snapshot schema" },
        { R"({"chart": {"text_utf8": "", "difficulty_id": 9}})", "chart snapshot text is empty" },
        { R"({"chart": {"text_utf8": "x", "difficulty_id": 0}, "export": {"output_path": "/o.mp4"}})",
            "difficulty_id is invalid" },
        { R"({"chart": {"text_utf8": "x", "difficulty_id": 8}, "export": {"output_path": "/o.mp4"}})",
            "difficulty_id is invalid" },
        { R"({"chart": {"text_utf8": "x"}, "export": {"output_path": "/o.mp4"}})", "difficulty_id is invalid" },
        { R"({"chart": {"text_utf8": "x", "difficulty_id": 5.5}, "export": {"output_path": "/o.mp4"}})",
            "difficulty_id is invalid" },
        { R"({"chart": {"text_utf8": "x", "difficulty_id": 7}, "export": {"output_path": "   "}})",
            "output path is empty" },
        { R"({"chart": {"text_utf8": "x", "difficulty_id": 7}})", "output path is empty" },
    };
    VideoExportSnapshot kept = validSnapshot();
    // A job id unlike the default makes it visible if the reader resets its output before
    // refusing.
    kept.jobId = u"kept"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A new copy for each row keeps damage in one row from showing up in the next.
        VideoExportSnapshot output = kept;
        QString error;
        EXPECT_FALSE(exportSnapshotFromJson(parse(c.json), &output, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_EQ(output, kept);
    }
    QString error;
    // The JSON is valid here, so the null output is the sole reason for the refusal.
    EXPECT_FALSE(exportSnapshotFromJson(exportSnapshotToJson(kept), nullptr, &error));
    EXPECT_EQ(error, u"snapshot output is null"_s);
    VideoExportSnapshot output;
    // The caller may pass no place for the message; the refusal still has to come back as false.
    EXPECT_FALSE(exportSnapshotFromJson(QJsonObject(), &output, nullptr));
}
