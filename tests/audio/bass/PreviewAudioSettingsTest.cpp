/*
 * Checks how audio levels are read from JSON, repaired, written back and changed through the
 * channel table. Each channel has a volume and a restore volume, the audible level an unmute
 * returns to, and most tests follow how the two move together. Reading and normalizing bring
 * levels into 0 to 1 and replace a silent restore level by a default. The channel rows point at
 * their pair of fields in the settings record, so one set of operations serves all of them.
 */
#include "audio/bass/PreviewAudioSettings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace Qt::StringLiterals;
namespace pa = vorlane::preview_audio;

// Readable failures: gtest prints the record through its QDebug form.
void PrintTo(const PreviewAudioSettings& settings, std::ostream* out)
{
    // The temporary QDebug flushes its stream when it is destroyed at the end of the statement, so
    // text is complete before it is copied to out.
    QString text;
    QDebug(&text) << settings;
    *out << text.toStdString();
}

namespace {

// Text that does not parse, or is not an object, gives an empty object and no error, so a typo in
// a test's JSON would read as the defaults.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The key must name a row, since the result refers to an entry of the table. Keys have the table's
// own form, breakSlide and not break_slide.
const pa::PreviewAudioChannel& channel(const char* key)
{
    const pa::PreviewAudioChannel* row = pa::findPreviewAudioChannel(QLatin1StringView(key));
    EXPECT_NE(row, nullptr) << key;
    return *row;
}

TEST(PreviewAudioSettingsTest, EmptyObjectReadsAsDefaults)
{
    EXPECT_EQ(pa::previewAudioSettingsFromJson(QJsonObject()), PreviewAudioSettings());
}

TEST(PreviewAudioSettingsTest, OlderFormFallsBackToMasterAndSfxLevels)
{
    // 0.5 becomes the global level and its restore level, and 0.2 reaches the effect levels listed
    // below, restore levels among them. Track and intro take neither value and stay at 1.0.
    const PreviewAudioSettings s
        = pa::previewAudioSettingsFromJson(parse(R"({"master_volume": 0.5, "sfx_volume": 0.2})"));
    EXPECT_DOUBLE_EQ(s.global_volume, 0.5);
    EXPECT_DOUBLE_EQ(s.global_restore_volume, 0.5);
    EXPECT_DOUBLE_EQ(s.track_volume, 1.0);
    EXPECT_DOUBLE_EQ(s.intro_volume, 1.0);
    for (const double* level : { &s.answer_volume, &s.answer_restore_volume, &s.tap_volume, &s.ex_volume,
             &s.break_volume, &s.break_slide_volume, &s.break_slide_restore_volume, &s.slide_volume, &s.touch_volume,
             &s.touch_restore_volume, &s.firework_volume, &s.firework_restore_volume })
        EXPECT_DOUBLE_EQ(*level, 0.2);
}

TEST(PreviewAudioSettingsTest, TouchLevelDependsOnForm)
{
    struct Case {
        const char* json;
        double touch;
    };
    // With only touch keys present the object counts as the older form and the louder of 0.6 and
    // 0.4 wins. A tap_volume marks the newer form, where touch_volume 0.4 is taken as it stands;
    // if that key is missing, the hold level 0.6 fills in. Two zeros stay silent, and the hold's
    // restore level 0.7 is carried over to the touch channel.
    const Case cases[] = {
        // The older form merged touch holds into touches at the louder level.
        { R"({"touchhold_volume": 0.6, "touch_volume": 0.4})", 0.6 },
        { R"({"touchhold_volume": 0.6, "touch_volume": 0.4, "tap_volume": 0.3})", 0.4 },
        { R"({"touchhold_volume": 0.6, "tap_volume": 0.3})", 0.6 },
        { R"({"touchhold_volume": 0, "touch_volume": 0, "touchhold_restore_volume": 0.7})", 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_DOUBLE_EQ(pa::previewAudioSettingsFromJson(parse(c.json)).touch_volume, c.touch);
    }
    EXPECT_DOUBLE_EQ(pa::previewAudioSettingsFromJson(
                         parse(R"({"touchhold_volume": 0, "touch_volume": 0, "touchhold_restore_volume": 0.7})"))
                         .touch_restore_volume,
        0.7);
}

TEST(PreviewAudioSettingsTest, ReadClampsAndKeepsAudibleRestoreLevels)
{
    const PreviewAudioSettings loud = pa::previewAudioSettingsFromJson(parse(R"({"tap_volume": 1.7})"));
    EXPECT_DOUBLE_EQ(loud.tap_volume, 1.0);
    EXPECT_DOUBLE_EQ(loud.tap_restore_volume, 1.0);

    // Both levels clamp to 0, but they remember different things: tap keeps the 0.45 it was given,
    // while ex has no restore level in the object and gets its default of 0.3.
    const PreviewAudioSettings belowZero = pa::previewAudioSettingsFromJson(
        parse(R"({"tap_volume": -0.2, "tap_restore_volume": 0.45, "ex_volume": -0.2})"));
    EXPECT_DOUBLE_EQ(belowZero.tap_volume, 0.0);
    EXPECT_DOUBLE_EQ(belowZero.tap_restore_volume, 0.45);
    EXPECT_DOUBLE_EQ(belowZero.ex_volume, 0.0);
    EXPECT_DOUBLE_EQ(belowZero.ex_restore_volume, 0.3);

    // Values of the wrong type take their fallback.
    const PreviewAudioSettings typed = pa::previewAudioSettingsFromJson(
        parse(R"({"global_volume": "0.9", "mine_sfx_enabled": 0, "break_slide_tail_cheer_muted": true})"));
    // The string "0.9" is not read as a number and the number 0 is not read as false, so the
    // global level is 0.3 and the mine switch stays on. A real boolean is taken.
    EXPECT_DOUBLE_EQ(typed.global_volume, 0.3);
    EXPECT_TRUE(typed.mine_sfx_enabled);
    EXPECT_TRUE(typed.break_slide_tail_cheer_muted);
}

TEST(PreviewAudioSettingsTest, WrittenObjectHasCurrentKeysAndReadsBack)
{
    PreviewAudioSettings s;
    // These values need repair on purpose: a silent global level with a silent memory, and a touch
    // level above 1. The firework pair is valid as it is, muted but remembering 0.55, and has to
    // survive unchanged.
    s.global_volume = 0.0;
    s.global_restore_volume = 0.0;
    s.track_volume = 0.64;
    s.touch_volume = 1.4;
    s.firework_volume = 0.0;
    s.firework_restore_volume = 0.55;
    s.mine_sfx_enabled = false;

    const QJsonObject json = pa::previewAudioSettingsToJson(s);
    const QStringList expectedKeys = {
        u"answer_restore_volume"_s,
        u"answer_volume"_s,
        u"break_restore_volume"_s,
        u"break_slide_restore_volume"_s,
        u"break_slide_tail_cheer_muted"_s,
        u"break_slide_volume"_s,
        u"break_volume"_s,
        u"ex_restore_volume"_s,
        u"ex_volume"_s,
        u"firework_restore_volume"_s,
        u"firework_volume"_s,
        u"global_restore_volume"_s,
        u"global_volume"_s,
        u"intro_restore_volume"_s,
        u"intro_volume"_s,
        u"mine_sfx_enabled"_s,
        u"slide_restore_volume"_s,
        u"slide_volume"_s,
        u"tap_restore_volume"_s,
        u"tap_volume"_s,
        u"touch_restore_volume"_s,
        u"touch_volume"_s,
        u"track_restore_volume"_s,
        u"track_volume"_s,
    };
    // QJsonObject returns its keys sorted, so the list is alphabetical. The comparison is exact:
    // an added setting needs its key here, and the older names such as master_volume must not be
    // written.
    EXPECT_EQ(json.keys(), expectedKeys);
    EXPECT_TRUE(json.value("mine_sfx_enabled"_L1).isBool());

    PreviewAudioSettings normalized = s;
    pa::normalizePreviewAudioSettings(normalized);
    // The object was written from the unrepaired record, yet reading it must equal the normalized
    // copy, so the round trip does the same repairs as normalizing.
    EXPECT_EQ(pa::previewAudioSettingsFromJson(json), normalized);
    EXPECT_DOUBLE_EQ(normalized.global_restore_volume, 0.3);
    EXPECT_DOUBLE_EQ(normalized.touch_volume, 1.0);
    EXPECT_DOUBLE_EQ(normalized.firework_restore_volume, 0.55);
}

TEST(PreviewAudioSettingsTest, VolumePercentRoundsHalfUp)
{
    const pa::PreviewAudioChannel& tap = channel("tap");
    PreviewAudioSettings s;
    // 0.125 is 12.5 percent and 0.005 is half a percent. Rounding halves to even would give 12 and
    // 0 where 13 and 1 are wanted. Levels outside 0 to 1 are clamped to 100 and 0.
    for (const auto& [level, percent] :
        { std::pair { 0.125, 13 }, std::pair { 0.005, 1 }, std::pair { 1.2, 100 }, std::pair { -1.0, 0 } }) {
        s.tap_volume = level;
        EXPECT_EQ(tap.volumePercent(s), percent) << level;
    }
}

TEST(PreviewAudioSettingsTest, RaisingAChannelUnmutesTheGlobalVolume)
{
    PreviewAudioSettings s;
    s.global_volume = 0.0;
    s.global_restore_volume = 0.0;
    pa::normalizePreviewAudioSettings(s);
    EXPECT_DOUBLE_EQ(s.global_restore_volume, 0.3);

    // Setting tap to 50 writes 0.5 to both of its levels. Since the global volume is 0, it also
    // rises to its restore level of 0.3; otherwise the raised channel would stay inaudible.
    channel("tap").setVolumePercent(s, 50);
    EXPECT_DOUBLE_EQ(s.tap_volume, 0.5);
    EXPECT_DOUBLE_EQ(s.tap_restore_volume, 0.5);
    EXPECT_DOUBLE_EQ(s.global_volume, 0.3);

    // The global channel itself never pulls itself up.
    channel("global").setVolumePercent(s, 0);
    EXPECT_TRUE(channel("global").isMuted(s));
    EXPECT_DOUBLE_EQ(s.global_restore_volume, 0.3);
}

TEST(PreviewAudioSettingsTest, MuteAndUnmuteReturnToTheRememberedLevel)
{
    const pa::PreviewAudioChannel& slide = channel("slide");
    PreviewAudioSettings s;
    s.slide_restore_volume = 0.7;
    // Setting a channel to 0 leaves the remembered 0.7 alone, which is what lets the toggle bring
    // it back.
    slide.setVolumePercent(s, 0);
    EXPECT_DOUBLE_EQ(s.slide_volume, 0.0);
    EXPECT_DOUBLE_EQ(s.slide_restore_volume, 0.7);
    slide.toggleMuted(s);
    EXPECT_DOUBLE_EQ(s.slide_volume, 0.7);

    // The level is written directly here, so the memory still holds 0.7. Muting has to store the
    // current 0.45 first, or the next toggle would return to the stale level.
    s.slide_volume = 0.45;
    slide.toggleMuted(s);
    EXPECT_DOUBLE_EQ(s.slide_volume, 0.0);
    EXPECT_DOUBLE_EQ(s.slide_restore_volume, 0.45);
    slide.toggleMuted(s);
    EXPECT_DOUBLE_EQ(s.slide_volume, 0.45);

    // Unmuting a channel with a silent memory uses the channel's own default,
    // and also brings back a muted preview.
    PreviewAudioSettings muted;
    // Answer has no audible memory and goes to its default of 0.8. The global restore level was
    // not touched, so the preview comes back at 0.3.
    muted.global_volume = 0.0;
    muted.answer_volume = 0.0;
    muted.answer_restore_volume = 0.0;
    channel("answer").toggleMuted(muted);
    EXPECT_DOUBLE_EQ(muted.answer_volume, 0.8);
    EXPECT_DOUBLE_EQ(muted.global_volume, 0.3);
}

TEST(PreviewAudioSettingsTest, ChannelTableOrderKeysAndSounds)
{
    QStringList keys;
    QStringList sounds;
    for (const pa::PreviewAudioChannel& row : pa::previewAudioChannels()) {
        keys.append(row.key);
        sounds.append(row.auditionSound);
    }
    EXPECT_EQ(keys,
        QStringList({ u"global"_s, u"track"_s, u"answer"_s, u"tap"_s, u"ex"_s, u"break"_s, u"breakSlide"_s, u"slide"_s,
            u"touch"_s, u"firework"_s, u"intro"_s }));
    // Sounds follow the order of the keys but not their spelling: tap plays judge, intro plays
    // track_start, global borrows answer, and track has an empty name.
    EXPECT_EQ(sounds,
        QStringList({ u"answer"_s, QString(), u"answer"_s, u"judge"_s, u"ex"_s, u"break"_s, u"break_slide"_s,
            u"slide"_s, u"touch"_s, u"firework"_s, u"track_start"_s }));
    EXPECT_STREQ(channel("breakSlide").labelId, "dialog.render_settings.audio.break_slide");
    EXPECT_EQ(pa::findPreviewAudioChannel("break_slide"_L1), nullptr);

    // Each row drives its own pair and nothing else.
    for (const pa::PreviewAudioChannel& row : pa::previewAudioChannels()) {
        SCOPED_TRACE(row.key.data());
        PreviewAudioSettings s;
        // 37 percent must arrive as 0.37 in both fields the row points at. Comparing whole records
        // catches a row whose member pointers lead to another channel's field.
        row.setVolumePercent(s, 37);
        PreviewAudioSettings expected;
        expected.*row.volume = 0.37;
        expected.*row.restoreVolume = 0.37;
        EXPECT_EQ(s, expected);
    }
}

TEST(PreviewAudioSettingsTest, TailCheerSwitchLooksInsideAudioAsFallback)
{
    // A boolean at the top level wins, even a false one over a nested true. A value of another
    // type is passed over for the one inside audio, and with neither the answer is false.
    EXPECT_TRUE(pa::breakSlideTailCheerMutedFromJson(
        parse(R"({"break_slide_tail_cheer_muted": "no", "audio": {"break_slide_tail_cheer_muted": true}})")));
    EXPECT_FALSE(pa::breakSlideTailCheerMutedFromJson(
        parse(R"({"break_slide_tail_cheer_muted": false, "audio": {"break_slide_tail_cheer_muted": true}})")));
    EXPECT_FALSE(pa::breakSlideTailCheerMutedFromJson(parse(R"({"break_slide_tail_cheer_muted": "yes"})")));

    PreviewAudioSettings s;
    s.tap_volume = 3.0;
    // Besides setting the switch, the returned copy is normalized, so a tap level of 3.0 comes
    // back as 1.0.
    const PreviewAudioSettings muted = pa::withBreakSlideTailCheerMuted(s, true);
    EXPECT_TRUE(muted.break_slide_tail_cheer_muted);
    EXPECT_DOUBLE_EQ(muted.tap_volume, 1.0);
}

TEST(PreviewAudioSettingsTest, DerivedLevelSets)
{
    PreviewAudioSettings s;
    s.global_volume = 0.5;
    s.track_volume = 0.8;
    s.tap_volume = 0.6;
    pa::normalizePreviewAudioSettings(s);

    // The track keeps its place under the global level: 0.8 times 0.5 gives 0.4 and the global 0.5
    // stays. The other channels are silenced but remember their levels, tap its 0.6. A factor of
    // 7.0 counts as 1, which leaves the track at 0.8.
    const PreviewAudioSettings track = pa::trackOnlyLevels(s, 0.5);
    EXPECT_DOUBLE_EQ(track.track_volume, 0.4);
    EXPECT_DOUBLE_EQ(track.global_volume, 0.5);
    EXPECT_DOUBLE_EQ(track.tap_volume, 0.0);
    EXPECT_DOUBLE_EQ(track.tap_restore_volume, 0.6);
    EXPECT_DOUBLE_EQ(track.intro_volume, 0.0);
    EXPECT_FALSE(track.mine_sfx_enabled);
    EXPECT_DOUBLE_EQ(pa::trackOnlyLevels(s, 7.0).track_volume, 0.8);

    // Here the global level is raised to 1.0, so the track takes it over: 0.5 times 0.8 gives 0.4
    // and sounds as loud as before. 150 percent is capped at 1.0. The silenced channels get
    // default restore levels, so tap remembers 0.3 and not its own 0.6.
    const PreviewAudioSettings answer = pa::answerOnlyLevels(s, 150);
    EXPECT_DOUBLE_EQ(answer.global_volume, 1.0);
    EXPECT_DOUBLE_EQ(answer.track_volume, 0.4);
    EXPECT_DOUBLE_EQ(answer.answer_volume, 1.0);
    EXPECT_DOUBLE_EQ(answer.tap_volume, 0.0);
    EXPECT_DOUBLE_EQ(answer.tap_restore_volume, 0.3);
    EXPECT_DOUBLE_EQ(answer.intro_restore_volume, 1.0);
    EXPECT_TRUE(answer.mine_sfx_enabled);
    EXPECT_DOUBLE_EQ(pa::answerOnlyLevels(s, 25).answer_volume, 0.25);
}

} // namespace
