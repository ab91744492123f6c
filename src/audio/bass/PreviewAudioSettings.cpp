/*
 * Keeps the rules for the preview's volume levels: percentage edits, muting, normalising, reading
 * and writing JSON, and two derived mixes. A static table holds one row per channel with pointers
 * to its two settings members, so the same code serves every channel. After normalising, each
 * volume and restore level lies in 0..1, an audible volume equals its restore level, and a silent
 * one keeps an audible level to return to. JSON reading resolves newer keys, then older keys, then
 * defaults, and normalises last, so stored values outside the range do no harm.
 */
#include "audio/bass/PreviewAudioSettings.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QDebug operator<<(QDebug debug, const PreviewAudioSettings& s)
{
    // Puts the caller's stream formatting back on return; otherwise the nospace setting below
    // would leak into whatever is printed next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "PreviewAudioSettings(global " << s.global_volume << '/' << s.global_restore_volume << ", track "
                    << s.track_volume << '/' << s.track_restore_volume << ", answer " << s.answer_volume << '/'
                    << s.answer_restore_volume << ", tap " << s.tap_volume << '/' << s.tap_restore_volume << ", ex "
                    << s.ex_volume << '/' << s.ex_restore_volume << ", break " << s.break_volume << '/'
                    << s.break_restore_volume << ", break_slide " << s.break_slide_volume << '/'
                    << s.break_slide_restore_volume << ", slide " << s.slide_volume << '/' << s.slide_restore_volume
                    << ", touch " << s.touch_volume << '/' << s.touch_restore_volume << ", firework "
                    << s.firework_volume << '/' << s.firework_restore_volume << ", intro " << s.intro_volume << '/'
                    << s.intro_restore_volume << ", tail_cheer_muted " << s.break_slide_tail_cheer_muted
                    << ", mine_sfx " << s.mine_sfx_enabled << ')';
    return debug;
}

namespace vorlane::preview_audio {

namespace {

using S = PreviewAudioSettings;

// Limits a level to 0..1: -0.2 becomes 0 and 1.7 becomes 1.
double clampVolume(double value)
{
    // NaN compares false everywhere; treat it as silence rather than let it through.
    if (!(value >= 0.0))
        return 0.0;
    return std::min(value, 1.0);
}

// Works on one volume and restore pair. (0.6, 0.2) becomes (0.6, 0.6) because an audible volume
// defines the restore level; (0, 0.5) stays as it is; (0, 0) with a default of 0.3 becomes (0,
// 0.3), so an unmute has somewhere to go.
void normalizeChannel(double& volume, double& restore, double restoreDefault)
{
    volume = clampVolume(volume);
    restore = clampVolume(restore);
    if (!isSilentVolume(volume))
        restore = volume;
    else if (isSilentVolume(restore))
        restore = clampVolume(restoreDefault);
}

// Depends on the global row being the first in the table; putting another row in front would make
// makeGlobalAudible use that row's default.
const PreviewAudioChannel& globalChannel()
{
    return previewAudioChannels().front();
}

void makeGlobalAudible(S& settings)
{
    if (!isSilentVolume(settings.global_volume))
        return;
    const PreviewAudioChannel& global = globalChannel();
    // Normalising first guarantees an audible restore level, which is then copied into the volume.
    // A pair of 0 and 0 thus ends as 0.3 and 0.3, the global default.
    normalizeChannel(settings.global_volume, settings.global_restore_volume, global.restoreDefault);
    settings.global_volume = settings.global_restore_volume;
}

// A missing key and a value of another type, such as the string "0.5", both give the fallback.
// Range is not checked here; the final normalising step takes care of that.
double numberOr(const QJsonObject& object, QLatin1StringView key, double fallback)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : fallback;
}

bool boolOr(const QJsonObject& object, QLatin1StringView key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

// Supplies the restore level when none is stored: the loaded volume if it can be heard, otherwise
// the channel's default.
double audibleOr(double volume, double fallback)
{
    return isSilentVolume(volume) ? fallback : volume;
}

} // namespace

bool isSilentVolume(double volume)
{
    return clampVolume(volume) <= kSilenceThreshold;
}

const QList<PreviewAudioChannel>& previewAudioChannels()
{
    // Built once on first use and not modified afterwards, so the row pointers handed out by
    // findPreviewAudioChannel stay valid while the list exists.
    static const QList<PreviewAudioChannel> channels = {
        { "global"_L1, "dialog.render_settings.audio.global", "answer"_L1, &S::global_volume, &S::global_restore_volume,
            0.3 },
        { "track"_L1, "dialog.render_settings.audio.track", QLatin1StringView(), &S::track_volume,
            &S::track_restore_volume, 1.0 },
        { "answer"_L1, "dialog.render_settings.audio.answer", "answer"_L1, &S::answer_volume, &S::answer_restore_volume,
            0.8 },
        { "tap"_L1, "dialog.render_settings.audio.tap", "judge"_L1, &S::tap_volume, &S::tap_restore_volume, 0.3 },
        { "ex"_L1, "dialog.render_settings.audio.ex", "ex"_L1, &S::ex_volume, &S::ex_restore_volume, 0.3 },
        { "break"_L1, "dialog.render_settings.audio.break", "break"_L1, &S::break_volume, &S::break_restore_volume,
            0.3 },
        { "breakSlide"_L1, "dialog.render_settings.audio.break_slide", "break_slide"_L1, &S::break_slide_volume,
            &S::break_slide_restore_volume, 0.3 },
        { "slide"_L1, "dialog.render_settings.audio.slide", "slide"_L1, &S::slide_volume, &S::slide_restore_volume,
            0.3 },
        { "touch"_L1, "dialog.render_settings.audio.touch", "touch"_L1, &S::touch_volume, &S::touch_restore_volume,
            0.3 },
        { "firework"_L1, "dialog.render_settings.audio.firework", "firework"_L1, &S::firework_volume,
            &S::firework_restore_volume, 0.3 },
        { "intro"_L1, "dialog.render_settings.audio.intro", "track_start"_L1, &S::intro_volume,
            &S::intro_restore_volume, 1.0 },
    };
    return channels;
}

const PreviewAudioChannel* findPreviewAudioChannel(QLatin1StringView key)
{
    for (const PreviewAudioChannel& channel : previewAudioChannels()) {
        if (channel.key == key)
            return &channel;
    }
    return nullptr;
}

bool PreviewAudioChannel::isGlobal() const
{
    // Identifies the row by the member it points to, not by its key text.
    return volume == &S::global_volume;
}

int PreviewAudioChannel::volumePercent(const PreviewAudioSettings& settings) const
{
    // Adding 0.5 before the floor rounds to the nearest percent: 0.126 gives 12.6, then 13.1, then
    // 13.
    return static_cast<int>(std::floor(clampVolume(settings.*volume) * 100.0 + 0.5));
}

bool PreviewAudioChannel::isMuted(const PreviewAudioSettings& settings) const
{
    return isSilentVolume(settings.*volume);
}

// Clamps first, so 150 acts as 100. The smallest step above zero, 1 percent, is 0.01 and lies well
// over the silence threshold, so only 0 or less mutes the channel. Muting this way keeps the
// earlier restore level if it is audible.
void PreviewAudioChannel::setVolumePercent(PreviewAudioSettings& settings, int percent) const
{
    const double level = std::clamp(percent, 0, 100) / 100.0;
    settings.*volume = level;
    if (!isSilentVolume(level))
        settings.*restoreVolume = level;
    else if (isSilentVolume(settings.*restoreVolume))
        settings.*restoreVolume = restoreDefault;
    // A channel raised under a muted global level would still not be heard. The global row is
    // excluded because its own level was just set.
    if (!isGlobal() && !isSilentVolume(level))
        makeGlobalAudible(settings);
}

void PreviewAudioChannel::toggleMuted(PreviewAudioSettings& settings) const
{
    // Unmuting a channel also lifts a muted global level. This must be decided before the
    // channel's volume is rewritten below, while it still shows that the channel was silent.
    if (!isGlobal() && isSilentVolume(settings.*volume))
        makeGlobalAudible(settings);
    const double level = clampVolume(settings.*volume);
    double restore = clampVolume(settings.*restoreVolume);
    // The current level moves into the restore slot: 0.6/0.6 becomes 0/0.6, and the next toggle
    // brings back 0.6/0.6.
    if (!isSilentVolume(level)) {
        settings.*volume = 0.0;
        settings.*restoreVolume = level;
        return;
    }
    if (isSilentVolume(restore))
        restore = restoreDefault;
    settings.*volume = restore;
    settings.*restoreVolume = restore;
}

// Touches only the volume pairs named in the table; the two bool switches are left as they are.
void normalizePreviewAudioSettings(PreviewAudioSettings& settings)
{
    for (const PreviewAudioChannel& channel : previewAudioChannels())
        normalizeChannel(settings.*channel.volume, settings.*channel.restoreVolume, channel.restoreDefault);
}

PreviewAudioSettings previewAudioSettingsFromJson(const QJsonObject& o)
{
    // Any one of these keys marks the newer form. The flag affects only how the touch levels are
    // read; the other channels try their newer and older keys in the same way for both forms.
    const bool currentForm
        = o.contains("global_volume"_L1) || o.contains("track_volume"_L1) || o.contains("tap_volume"_L1);
    S s;

    // The nested calls set the priority from the outside in: global_volume, then master_volume,
    // then 0.3. The pattern repeats for the channels below.
    s.global_volume = numberOr(o, "global_volume"_L1, numberOr(o, "master_volume"_L1, 0.3));
    // Needs global_volume to be resolved already, since its value is the fallback when neither
    // restore key is stored. The same volume-then-restore order holds for each pair that follows.
    s.global_restore_volume = numberOr(
        o, "global_restore_volume"_L1, numberOr(o, "master_restore_volume"_L1, audibleOr(s.global_volume, 0.3)));

    s.track_volume = numberOr(o, "track_volume"_L1, numberOr(o, "bgm_volume"_L1, 1.0));
    s.track_restore_volume
        = numberOr(o, "track_restore_volume"_L1, numberOr(o, "bgm_restore_volume"_L1, audibleOr(s.track_volume, 1.0)));

    // The older form had one level for every hit sound.
    const double sfx = numberOr(o, "sfx_volume"_L1, 0.3);

    // Without any stored level the answer sound keeps its own default.
    s.answer_volume = numberOr(o, "answer_volume"_L1, numberOr(o, "sfx_volume"_L1, 0.8));
    s.answer_restore_volume = numberOr(o, "answer_restore_volume"_L1, audibleOr(s.answer_volume, 0.8));

    s.tap_volume = numberOr(o, "tap_volume"_L1, numberOr(o, "judge_volume"_L1, sfx));
    s.tap_restore_volume
        = numberOr(o, "tap_restore_volume"_L1, numberOr(o, "judge_restore_volume"_L1, audibleOr(s.tap_volume, 0.3)));

    s.ex_volume = numberOr(o, "ex_volume"_L1, sfx);
    s.ex_restore_volume = numberOr(o, "ex_restore_volume"_L1, audibleOr(s.ex_volume, 0.3));

    s.break_volume = numberOr(o, "break_volume"_L1, sfx);
    s.break_restore_volume = numberOr(o, "break_restore_volume"_L1, audibleOr(s.break_volume, 0.3));

    // Falls back to the break level resolved above, not to the shared hit sound level, so
    // break_volume has to be read first.
    s.break_slide_volume = numberOr(o, "break_slide_volume"_L1, s.break_volume);
    s.break_slide_restore_volume = numberOr(o, "break_slide_restore_volume"_L1, audibleOr(s.break_slide_volume, 0.3));

    s.slide_volume = numberOr(o, "slide_volume"_L1, sfx);
    s.slide_restore_volume = numberOr(o, "slide_restore_volume"_L1, audibleOr(s.slide_volume, 0.3));

    s.break_slide_tail_cheer_muted = boolOr(o, "break_slide_tail_cheer_muted"_L1, false);
    s.mine_sfx_enabled = boolOr(o, "mine_sfx_enabled"_L1, true);

    // Takes the louder of the two touch levels, a missing one counting as the shared level. With
    // touchhold_volume 0.6, no touch_volume and a shared level of 0.3, the result is 0.6.
    const double touchLevel = std::max(numberOr(o, "touchhold_volume"_L1, sfx), numberOr(o, "touch_volume"_L1, sfx));
    if (currentForm) {
        s.touch_volume = numberOr(o, "touch_volume"_L1, touchLevel);
        s.touch_restore_volume = numberOr(o, "touch_restore_volume"_L1, audibleOr(s.touch_volume, 0.3));
    } else {
        // In the older form the louder level wins even when touch_volume is stored: 0.2 for touch
        // and 0.5 for touchhold load as 0.5.
        s.touch_volume = touchLevel;
        s.touch_restore_volume = numberOr(
            o, "touch_restore_volume"_L1, numberOr(o, "touchhold_restore_volume"_L1, audibleOr(touchLevel, 0.3)));
    }

    s.firework_volume = numberOr(o, "firework_volume"_L1, numberOr(o, "hanabi_volume"_L1, sfx));
    s.firework_restore_volume = numberOr(
        o, "firework_restore_volume"_L1, numberOr(o, "hanabi_restore_volume"_L1, audibleOr(s.firework_volume, 0.3)));

    s.intro_volume = numberOr(o, "intro_volume"_L1, 1.0);
    s.intro_restore_volume = numberOr(o, "intro_restore_volume"_L1, audibleOr(s.intro_volume, 1.0));

    normalizePreviewAudioSettings(s);
    return s;
}

QJsonObject previewAudioSettingsToJson(PreviewAudioSettings s)
{
    // Works on the by-value parameter, so the caller's settings stay unchanged while the written
    // object holds normalised levels.
    normalizePreviewAudioSettings(s);
    QJsonObject o;
    o.insert("global_volume"_L1, s.global_volume);
    o.insert("global_restore_volume"_L1, s.global_restore_volume);
    o.insert("track_volume"_L1, s.track_volume);
    o.insert("track_restore_volume"_L1, s.track_restore_volume);
    o.insert("answer_volume"_L1, s.answer_volume);
    o.insert("answer_restore_volume"_L1, s.answer_restore_volume);
    o.insert("tap_volume"_L1, s.tap_volume);
    o.insert("tap_restore_volume"_L1, s.tap_restore_volume);
    o.insert("ex_volume"_L1, s.ex_volume);
    o.insert("ex_restore_volume"_L1, s.ex_restore_volume);
    o.insert("break_volume"_L1, s.break_volume);
    o.insert("break_restore_volume"_L1, s.break_restore_volume);
    o.insert("break_slide_volume"_L1, s.break_slide_volume);
    o.insert("break_slide_restore_volume"_L1, s.break_slide_restore_volume);
    o.insert("slide_volume"_L1, s.slide_volume);
    o.insert("slide_restore_volume"_L1, s.slide_restore_volume);
    o.insert("break_slide_tail_cheer_muted"_L1, s.break_slide_tail_cheer_muted);
    o.insert("mine_sfx_enabled"_L1, s.mine_sfx_enabled);
    o.insert("touch_volume"_L1, s.touch_volume);
    o.insert("touch_restore_volume"_L1, s.touch_restore_volume);
    o.insert("firework_volume"_L1, s.firework_volume);
    o.insert("firework_restore_volume"_L1, s.firework_restore_volume);
    o.insert("intro_volume"_L1, s.intro_volume);
    o.insert("intro_restore_volume"_L1, s.intro_restore_volume);
    return o;
}

PreviewAudioSettings withBreakSlideTailCheerMuted(PreviewAudioSettings settings, bool muted)
{
    settings.break_slide_tail_cheer_muted = muted;
    normalizePreviewAudioSettings(settings);
    return settings;
}

bool breakSlideTailCheerMutedFromJson(const QJsonObject& object)
{
    // Only a real bool at the top level counts; any other type falls through to "audio". If that
    // is missing or not an object, toObject gives an empty one and the result is false.
    const QJsonValue direct = object.value("break_slide_tail_cheer_muted"_L1);
    if (direct.isBool())
        return direct.toBool();
    return boolOr(object.value("audio"_L1).toObject(), "break_slide_tail_cheer_muted"_L1, false);
}

PreviewAudioSettings trackOnlyLevels(PreviewAudioSettings s, double trackFactor)
{
    // A factor of NaN passes through both comparisons, and the clamp on the next line then turns
    // the product into 0. With a track volume of 0.8, a factor of 0.5 gives 0.4.
    const double factor = std::max(std::min(trackFactor, 1.0), 0.0);
    s.track_volume = clampVolume(factor * s.track_volume);
    // Only the volumes are zeroed. Audible restore levels survive, so unmuting one of these
    // channels in the result returns to its earlier level. The global level is not in the list and
    // still applies to the track.
    for (double S::*level : { &S::answer_volume, &S::tap_volume, &S::ex_volume, &S::break_volume,
             &S::break_slide_volume, &S::slide_volume, &S::touch_volume, &S::firework_volume, &S::intro_volume })
        s.*level = 0.0;
    s.mine_sfx_enabled = false;
    normalizePreviewAudioSettings(s);
    return s;
}

PreviewAudioSettings answerOnlyLevels(PreviewAudioSettings s, int answerPercent)
{
    // Computed before the global level is overwritten. Global 0.3 and track 0.8 fold into 0.24, so
    // the track keeps its loudness while the answer sound, now under a global level of 1, follows
    // its percentage alone.
    const double track = clampVolume(clampVolume(s.global_volume) * clampVolume(s.track_volume));
    s.global_volume = 1.0;
    s.global_restore_volume = 1.0;
    s.track_volume = track;
    s.track_restore_volume = track;
    for (const PreviewAudioChannel& channel : previewAudioChannels()) {
        if (channel.isGlobal() || channel.volume == &S::track_volume || channel.volume == &S::answer_volume)
            continue;
        s.*channel.volume = 0.0;
        // The zero does not last: the final normalising step replaces it with the row's default,
        // so the tap channel, for example, ends at 0/0.3.
        s.*channel.restoreVolume = 0.0;
    }
    // Values outside the range are clamped: 150 percent gives 1 and -10 gives 0.
    const double answer = clampVolume(std::min(answerPercent / 100.0, 1.0));
    s.answer_volume = answer;
    s.answer_restore_volume = answer;
    normalizePreviewAudioSettings(s);
    return s;
}

} // namespace vorlane::preview_audio
