/*
 * Loads the preview's sound effects and the chart's track into BASS, sets their volume and speed,
 * and turns the chart's notes into a schedule of sound events. A sample is a chain: file bytes
 * held in memory feed a decoding stream, then in tempo mode a tempo stream, then a resampler mixer
 * that joins the backend's master mixer. setChartPath and reloadAssets find the files, and
 * initializeAssets drops the old samples before it opens new ones. The registry, m_trackSample and
 * m_touchHoldSample only borrow samples owned elsewhere. Changes made during playback read the
 * live second, disarm the scheduler, rebuild or adjust, reset the cursor and anchor again.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "common/OperationScope.h"
#include "common/StartupBeacon.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFileGuard.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

// The key serves three lookups: the sound file, the registry entry and the volume. An effect with
// registered set to false is loaded but cannot be found through sampleForKey; touchhold is reached
// through m_touchHoldSample instead. Rows are also addressed by number: index 11 must stay
// touchhold, and the first 13 are the ones counted as loaded.
struct EffectRow {
    const char* key;
    bool registered;
};

// The fifteen sound effects in loading order.
constexpr EffectRow kEffects[15] = {
    { "answer", true },
    { "judge", true },
    { "judge_break", true },
    { "slide", true },
    { "break", true },
    { "break_slide_start", true },
    { "break_slide_finish", true },
    { "break_slide_tail_break", true },
    { "judge_break_slide", true },
    { "ex", true },
    { "touch", true },
    { "touchhold", false },
    { "firework", true },
    { "clock", true },
    { "track_start", true },
};

// Arguments go straight to snprintf, so they must be plain C types that match the format; a
// QString has to pass through qPrintable first. Text beyond 299 characters is cut off.
template <typename... Args> void beacon(const char* format, Args... args)
{
    char line[300];
    std::snprintf(line, sizeof line, format, args...);
    logging::appendStartupBeaconLine(line);
}

// A non-finite value becomes 1.0 rather than a limit, because std::clamp would let a NaN through.
double limitVolume(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 2.0) : 1.0;
}

QString chartTrackFilePath(const QString& chartPath)
{
    if (chartPath.isEmpty())
        return {};
    return runtime::findChartTrackFile(QFileInfo(chartPath).absolutePath());
}

// Combines size and modification time, so a 4096-byte file changed 1000 ms after the epoch gives
// "4096:1000". A missing file gives an empty string, which means that a track appearing or
// vanishing also changes the signature. The content itself is not read.
QString trackSignature(const QString& trackPath)
{
    const QFileInfo info(trackPath);
    if (trackPath.isEmpty() || !info.isFile())
        return {};
    return u"%1:%2"_s.arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

// Rate modes and tempo window ----------------------------------------------------

QString rateModeName(SampleRateMode mode)
{
    switch (mode) {
    case SampleRateMode::Tempo:
        return u"tempo"_s;
    case SampleRateMode::RateTranspose:
        return u"rate_transpose"_s;
    default:
        return u"none"_s;
    }
}

// Four spellings select RateTranspose; an unset variable or any other text falls back to Tempo.
// The result is never None, so the track can always change speed.
SampleRateMode bgmRateModeFromEnvironment()
{
    const QString mode = qEnvironmentVariable("VORLANE_BASS_BGM_RATE_MODE").trimmed().toLower();
    if (mode == u"rate_transpose"_s || mode == u"transpose"_s || mode == u"source_time"_s || mode == u"accurate"_s)
        return SampleRateMode::RateTranspose;
    return SampleRateMode::Tempo;
}

// Accepts exactly three finite numbers that are not negative, in the order sequence, seek,
// overlap. Every separator is first turned into a comma and empty parts are skipped, so "40, 15,
// 8" and "40x15x8" both give 40, 15 and 8, while "40 15" fails. The outputs are written only after
// all three values pass, so a failure leaves them untouched.
bool parseTempoWindowParams(const QString& text, float* sequence, float* seek, float* overlap)
{
    QString normalised = text.trimmed();
    for (QChar c : { u';', u'/', u'|', u'x', u'X', u' ', u'\t' })
        normalised.replace(c, u',');
    const QStringList parts = normalised.split(u',', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    float values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts.at(i).toFloat(&ok);
        if (!ok || !std::isfinite(values[i]) || values[i] < 0.0f)
            return false;
    }
    *sequence = values[0];
    *seek = values[1];
    *overlap = values[2];
    return true;
}

// Explicit parameters win over the preset, even when they are malformed: the window is then marked
// invalid and the preset is not tried. Without parameters the preset name is matched, and an empty
// name means compact40.
BgmTempoWindow bgmTempoWindowFrom(const QString& presetText, const QString& paramsText)
{
    BgmTempoWindow window;
    const QString params = paramsText.trimmed();
    const QString preset = presetText.trimmed();
    window.preset = preset;
    if (!params.isEmpty()) {
        window.label = u"custom"_s;
        window.params = params;
        window.apply = true;
        // The label stays "custom" on failure, so the log shows which input was at fault; apply is
        // cleared so that no half-parsed window reaches the stream.
        if (!parseTempoWindowParams(params, &window.sequenceMs, &window.seekWindowMs, &window.overlapMs)) {
            window.apply = false;
            window.valid = false;
            window.error = u"invalid_params_expected_sequence_seek_overlap_ms"_s;
        }
        return window;
    }
    // Case and the choice of hyphen or underscore do not matter, so "Bass-Default" matches
    // bass_default. A separator is not removed, however: "tight-20" becomes "tight_20" and ends up
    // as an unknown preset.
    const QString name = preset.toLower().replace(u'-', u'_');
    const auto set = [&window](const char* label, float sequence, float seek, float overlap, bool apply) {
        window.label = QString::fromLatin1(label);
        window.sequenceMs = sequence;
        window.seekWindowMs = seek;
        window.overlapMs = overlap;
        window.apply = apply;
    };
    // Presets with apply set to false leave the tempo stream's own settings alone. An unknown name
    // behaves the same way but is also marked invalid, which makes applyTempoWindow log the error.
    if (name.isEmpty() || name == u"compact"_s || name == u"compact40"_s)
        set("compact40", 40, 15, 8, true);
    else if (name == u"stock"_s || name == u"default"_s || name == u"bass_default"_s || name == u"none"_s)
        set("stock", 0, 0, 0, false);
    else if (name == u"auto"_s)
        set("auto", 0, 0, 8, true);
    else if (name == u"tight"_s || name == u"tight20"_s)
        set("tight20", 20, 8, 4, true);
    else if (name == u"balanced"_s || name == u"balanced30"_s)
        set("balanced30", 30, 10, 6, true);
    else if (name == u"smooth"_s || name == u"smooth60"_s)
        set("smooth60", 60, 20, 8, true);
    else if (name == u"wide"_s || name == u"wide82"_s)
        set("wide82", 82, 28, 8, true);
    else {
        set("stock", 0, 0, 0, false);
        window.valid = false;
        window.error = u"unknown_preset"_s;
    }
    return window;
}

BgmTempoWindow bgmTempoWindowFromEnvironment()
{
    return bgmTempoWindowFrom(
        qEnvironmentVariable("VORLANE_BASS_BGM_TEMPO_PRESET"), qEnvironmentVariable("VORLANE_BASS_BGM_TEMPO_PARAMS"));
}

double clampTrackRate(double rate)
{
    if (!std::isfinite(rate))
        return 1.0;
    return std::clamp(rate, 0.25, 2.0);
}

// Samples ---------------------------------------------------------------------------

bool BassSample::open(BassPreviewAudioBackend& backend, const QString& filePath, const QString& sampleKey,
    const QString& sampleKind, bool normalise, SampleRateMode mode)
{
    // Lets the same object be opened again: the old streams must go before fileBytes is refilled,
    // because they read from that buffer.
    release();
    owner = &backend;
    path = filePath;
    key = sampleKey;
    kind = sampleKind;
    rateMode = mode;
    speedChange = mode != SampleRateMode::None;
    beacon("audio/sample/create kind=%s file=%s speed_change=%d mode=%s normalize=%d", qPrintable(kind),
        qPrintable(QFileInfo(path).fileName()), speedChange ? 1 : 0, qPrintable(rateModeName(mode)), normalise ? 1 : 0);

    // The size limit follows the key, not the kind: only "bgm" gets the larger allowance for a
    // track.
    const qint64 cap = key == u"bgm"_s ? audio_decode::kMaxTrackFileBytes : audio_decode::kMaxSoundEffectFileBytes;
    const audio_decode::AudioFileReadStatus read = audio_decode::readAudioFile(path, cap, &fileBytes);
    if (read == audio_decode::AudioFileReadStatus::Empty) {
        backend.logAudioLine(u"bass_sample_empty kind=%1 path=%2"_s.arg(kind, path));
        return false;
    }
    if (read != audio_decode::AudioFileReadStatus::Ok) {
        backend.logAudioLine(u"bass_sample_open_failed kind=%1 path=%2"_s.arg(kind, path));
        fileBytes.clear();
        return false;
    }
    BASS_SetDevice(std::uint32_t(std::max(backend.m_outputDeviceIndex, 0)));
    // BASS reads from this memory for as long as the stream lives and does not copy it. fileBytes
    // must therefore stay unchanged until the stream is freed, which is why the error paths below
    // free the stream before they clear the bytes.
    decoded = BASS_StreamCreateFile(
        true, fileBytes.constData(), 0, std::uint64_t(fileBytes.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    if (decoded == 0) {
        backend.logAudioLine(u"bass_sample_stream_create_failed kind=%1 path=%2 err=%3"_s.arg(
            kind, path, QString::number(BASS_ErrorGetCode())));
        fileBytes.clear();
        return false;
    }
    Handle tempo = 0;
    if (mode == SampleRateMode::Tempo) {
        // With BASS_FX_FREESOURCE the tempo stream takes over the decoding stream, so from here on
        // only the tempo handle may be freed. If creation fails there is no such owner and decoded
        // has to be freed by hand.
        tempo = BASS_FX_TempoCreate(decoded, BASS_STREAM_DECODE | BASS_FX_FREESOURCE);
        if (tempo == 0) {
            backend.logAudioLine(u"bass_tempo_create_failed kind=%1 path=%2 err=%3"_s.arg(
                kind, path, QString::number(BASS_ErrorGetCode())));
            BASS_StreamFree(decoded);
            decoded = 0;
            fileBytes.clear();
            return false;
        }
        applyTempoWindow(tempo, bgmTempoWindowFromEnvironment());
    }
    // From here on, source is the handle that gets paused, sought, changed in volume or speed and
    // freed, whichever mode is in use.
    source = tempo != 0 ? tempo : decoded;

    if (normalise) {
        // Peak of the decoded audio, read in 20 ms steps from the decoding stream.
        double peak = 0.0;
        const std::uint64_t length = BASS_ChannelGetLength(decoded, BASS_POS_BYTE);
        if (length != 0 && length != kError64) {
            std::uint64_t previous = kError64;
            // BASS_ChannelGetLevel on a decoding channel consumes the audio it measures, so each
            // pass moves forward. The loop ends at the end of the file, on an error, or when the
            // position stops moving; the limit of 200000 reads, about 4000 seconds of audio,
            // bounds it in any case. The seek to zero further down undoes this advance.
            for (int reads = 0; reads < 200000; ++reads) {
                const std::uint64_t position = BASS_ChannelGetPosition(decoded, BASS_POS_BYTE);
                if (position >= length || (reads > 0 && position == previous))
                    break;
                previous = position;
                const std::uint32_t level = BASS_ChannelGetLevel(decoded);
                if (level == kError32)
                    break;
                // The low word holds the left level and the high word the right, with 32768 as
                // full scale. Levels of 16384 and 8192 therefore give a peak of 0.5.
                peak = std::max(peak, std::max(double(level & 0xFFFFu), double(level >> 16)) / 32768.0);
            }
        }
        // Raises the peak to full scale but by no more than four times: a peak of 0.5 gives a gain
        // of 2, while 0.1 would need 10 and gets 4. The lower bound on the peak avoids a division
        // by zero for silent audio.
        gain = std::min(4.0, 1.0 / std::max(peak, 0.0001));
        backend.logAudioLine(u"bgm_normalize_peak kind=%1 peak=%2 gain=%3 path=%4"_s.arg(kind,
            QString::number(peak, 'f', 6), QString::number(gain, 'f', 4), path));
    }

    float frequency = float(backend.m_sampleRate);
    if (!BASS_ChannelGetAttribute(source, BASS_ATTRIB_FREQ, &frequency))
        frequency = float(backend.m_sampleRate);
    // Kept as the base for later rate changes and used as the rate of the resampler mixer, so it
    // must be at least 1.
    nativeFrequency = std::max(1.0f, frequency);
    // BASS_MIXER_NONSTOP keeps this mixer producing silence while its source is paused or
    // finished, so the sample can stay attached to the master mixer and be started again later.
    resampler = BASS_Mixer_StreamCreate(
        std::uint32_t(nativeFrequency), 2, BASS_SAMPLE_FLOAT | BASS_MIXER_NONSTOP | BASS_STREAM_DECODE);
    if (resampler == 0) {
        backend.logAudioLine(u"bass_resampler_create_failed kind=%1 path=%2 err=%3"_s.arg(
            kind, path, QString::number(BASS_ErrorGetCode())));
        BASS_StreamFree(source);
        source = decoded = 0;
        fileBytes.clear();
        return false;
    }
    BASS_ChannelSetAttribute(resampler, BASS_ATTRIB_BUFFER, 0.0f);
    if (!BASS_Mixer_StreamAddChannel(resampler, source, 0))
        backend.logBassError("sample_create/add_source_to_resampler");
    // The pause comes before the resampler joins the master mixer; in the other order the sample
    // could be heard while it loads.
    if (BASS_Mixer_ChannelFlags(source, BASS_MIXER_CHAN_PAUSE, BASS_MIXER_CHAN_PAUSE) == kError32)
        backend.logBassError("sample_create/initial_pause_flag");
    if (!BASS_Mixer_StreamAddChannel(backend.m_masterMixer, resampler, 0))
        backend.logBassError("sample_create/add_resampler_to_master");
    if (!BASS_Mixer_ChannelSetPosition(source, 0, BASS_POS_BYTE))
        backend.logBassError("sample_create/initial_seek_zero");
    const std::uint64_t bytes = BASS_ChannelGetLength(source, BASS_POS_BYTE);
    if (bytes != kError64)
        lengthSeconds = BASS_ChannelBytes2Seconds(source, bytes);
    applyVolume(1.0);
    beacon("audio/sample/create_ok kind=%s mode=%s decode=0x%08x tempo=0x%08x resampler=0x%08x length_sec=%.3f",
        qPrintable(kind), qPrintable(rateModeName(mode)), decoded, tempo, resampler, lengthSeconds);
    return true;
}

// Takes the chain apart from the output side: pause the source, detach the resampler from the
// master mixer, free it, then free the source, and only then drop the bytes the decoder reads
// from. Handles are set to zero on the way, so a second call frees nothing.
void BassSample::release()
{
    if (source != 0 || resampler != 0)
        beacon("audio/sample/destroy kind=%s source=0x%08x resampler=0x%08x", qPrintable(kind), source, resampler);
    const auto check = [this](bool ok, const char* context) {
        if (!ok && owner != nullptr)
            owner->logBassError(context);
    };
    if (source != 0)
        check(BASS_Mixer_ChannelFlags(source, BASS_MIXER_CHAN_PAUSE, BASS_MIXER_CHAN_PAUSE) != kError32,
            "sample_free/pause_flag");
    if (resampler != 0) {
        check(BASS_Mixer_ChannelRemove(resampler), "sample_free/mixer_remove");
        check(BASS_StreamFree(resampler), "sample_free/stream_free_resampler");
        resampler = 0;
    }
    if (source != 0) {
        // A tempo stream frees its decoding stream with it.
        check(BASS_StreamFree(source), "sample_free/stream_free_source");
        source = 0;
    }
    decoded = 0;
    fileBytes.clear();
    lengthSeconds = 0.0;
    speedChange = false;
    rateMode = SampleRateMode::None;
    nativeFrequency = 0.0f;
}

// The volume is the product of level, normalising gain and factor, held within 0 to 2. For
// example, level 0.4 with gain 2 and factor 1 gives 0.8, while level 1 with gain 4 is cut to 2. It
// is set on the source, ahead of the resampler.
void BassSample::applyVolume(double factor)
{
    if (source == 0 || resampler == 0)
        return;
    double volume = double(level) * gain * std::max(factor, 0.0);
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 2.0) : 1.0;
    if (!BASS_ChannelSetAttribute(source, BASS_ATTRIB_VOL, float(volume)) && owner != nullptr)
        owner->logBassError("sample_apply_volume");
}

// Refuses a speed change only when the source is known to be playing. If the flags cannot be read
// the error is logged and the change is allowed, so a failed query does not block it.
bool BassSample::speedChangeAllowed(double rate) const
{
    beacon("audio/rate/sample_read_flags kind=%s mode=%s source=0x%08x rate=%.3f", qPrintable(kind),
        qPrintable(rateModeName(rateMode)), source, rate);
    // An empty mask changes nothing, so this call only reads the current flags.
    const std::uint32_t flags = BASS_Mixer_ChannelFlags(source, 0, 0);
    if (flags == kError32 && owner != nullptr)
        owner->logBassError("sample_set_speed/read_flags");
    if (flags != kError32 && (flags & BASS_MIXER_CHAN_PAUSE) == 0) {
        beacon("audio/rate/sample_skip_playing kind=%s mode=%s source=0x%08x rate=%.3f flags=0x%08lx", qPrintable(kind),
            qPrintable(rateModeName(rateMode)), source, rate, static_cast<unsigned long>(flags));
        if (owner != nullptr)
            owner->logAudioLine(u"sample_set_speed_skipped_playing kind=%1 mode=%2 rate=%3"_s.arg(
                kind, rateModeName(rateMode), QString::number(rate, 'f', 3)));
        return false;
    }
    return true;
}

// Does nothing for samples opened with mode None, which covers the sound effects, and nothing
// while the source plays. Callers must pause the sample first, or the old speed stays in force.
void BassSample::applySpeed(double rate)
{
    if (source == 0 || resampler == 0 || !speedChange)
        return;
    const double r = std::max(0.25, std::min(2.0, rate));
    if (!speedChangeAllowed(r))
        return;
    const bool track = key == u"bgm"_s;
    if (rateMode == SampleRateMode::RateTranspose) {
        if (nativeFrequency <= 0.0f) {
            float frequency = 0.0f;
            if (!BASS_ChannelGetAttribute(source, BASS_ATTRIB_FREQ, &frequency) && owner != nullptr)
                owner->logBassError("sample_set_speed/read_freq");
            nativeFrequency = std::max(1.0f, frequency);
        }
        // Starts from the native frequency rather than the current one, so repeated calls do not
        // build on each other. At a native 44100 Hz, rate 0.5 gives 22050 Hz; pitch moves along
        // with speed.
        const double target = double(nativeFrequency) * r;
        if (!BASS_ChannelSetAttribute(source, BASS_ATTRIB_FREQ, float(target)) && owner != nullptr)
            owner->logBassError("sample_set_speed/rate_transpose");
        if (track && owner != nullptr) {
            owner->logAudioLine(u"bgm_rate_mode mode=%1 rate=%2 native_freq=%3 target_freq=%4"_s.arg(
                rateModeName(rateMode), QString::number(r, 'f', 3), QString::number(double(nativeFrequency), 'f', 3),
                QString::number(target, 'f', 3)));
        }
    } else if (rateMode == SampleRateMode::Tempo) {
        beacon("audio/rate/sample_read_flags kind=%s source=0x%08x rate=%.3f", qPrintable(kind), source, rate);
        const std::uint32_t flags = BASS_Mixer_ChannelFlags(source, 0, 0);
        if (flags == kError32 && owner != nullptr)
            owner->logBassError("sample_set_speed/read_flags");
        if (flags == kError32 || (flags & BASS_MIXER_CHAN_PAUSE) != 0) {
            // BASS_FX takes tempo as a percentage of change from normal speed: rate 1.5 gives 50,
            // rate 1.0 gives 0 and rate 0.25 gives -75. Pitch is kept.
            const double tempo = (r - 1.0) * 100.0;
            beacon("audio/rate/sample_about_to_setattr_tempo kind=%s source=0x%08x rate=%.3f tempo=%.3f flags=0x%08lx",
                qPrintable(kind), source, r, tempo, static_cast<unsigned long>(flags));
            if (!BASS_ChannelSetAttribute(source, BASS_ATTRIB_TEMPO, float(tempo)) && owner != nullptr)
                owner->logBassError("sample_set_speed");
            beacon("audio/rate/sample_setattr_tempo_done kind=%s source=0x%08x rate=%.3f", qPrintable(kind), source, r);
            if (track && owner != nullptr) {
                owner->logAudioLine(u"bgm_rate_mode mode=%1 rate=%2 tempo=%3"_s.arg(rateModeName(rateMode),
                    QString::number(r, 'f', 3), QString::number(tempo, 'f', 3)));
            }
        } else {
            beacon("audio/rate/sample_skip_playing kind=%s source=0x%08x rate=%.3f flags=0x%08lx", qPrintable(kind),
                source, rate, static_cast<unsigned long>(flags));
            if (owner != nullptr)
                owner->logAudioLine(u"sample_set_speed_skipped_playing kind=%1 rate=%2"_s.arg(
                    kind, QString::number(rate, 'f', 3)));
        }
    }
}

// Acts only on a sample of kind "bgm" that has an owner to log through. Invalid windows and those
// with apply off are logged and leave the stream as it is.
void BassSample::applyTempoWindow(std::uint32_t handle, const BgmTempoWindow& window) const
{
    if (handle == 0 || kind != u"bgm"_s || owner == nullptr)
        return;
    if (!window.valid) {
        owner->logAudioLine(u"bgm_tempo_window label=%1 valid=0 apply=0 error=%2 preset=%3 params=%4"_s.arg(
            window.label, window.error, window.preset, window.params));
        return;
    }
    if (!window.apply) {
        owner->logAudioLine(u"bgm_tempo_window label=%1 valid=1 apply=0 preset=%2 params=%3"_s.arg(
            window.label, window.preset, window.params));
        return;
    }
    BASS_ChannelSetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS, window.sequenceMs);
    // The error is handed over after every single call because the next BASS call replaces the
    // last error code.
    owner->logBassError("sample_tempo_window/set_sequence");
    BASS_ChannelSetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS, window.seekWindowMs);
    owner->logBassError("sample_tempo_window/set_seek");
    BASS_ChannelSetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS, window.overlapMs);
    owner->logBassError("sample_tempo_window/set_overlap");
    // The values are read back so that the log shows what the stream really uses next to what was
    // asked for. A value of -1 together with a 0 in the got digits marks a failed read.
    float actualSequence = -1.0f;
    float actualSeek = -1.0f;
    float actualOverlap = -1.0f;
    const bool gotSequence = BASS_ChannelGetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_SEQUENCE_MS, &actualSequence);
    owner->logBassError("sample_tempo_window/get_sequence");
    const bool gotSeek = BASS_ChannelGetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_SEEKWINDOW_MS, &actualSeek);
    owner->logBassError("sample_tempo_window/get_seek");
    const bool gotOverlap = BASS_ChannelGetAttribute(handle, BASS_ATTRIB_TEMPO_OPTION_OVERLAP_MS, &actualOverlap);
    owner->logBassError("sample_tempo_window/get_overlap");
    const auto ms = [](float value) { return QString::number(double(value), 'f', 3); };
    const auto bit = [](bool got) { return got ? u"1"_s : u"0"_s; };
    // The preset and params texts come from the environment and are filled in by the last arg
    // call, so a percent sign followed by a digit in them is not mistaken for another placeholder.
    owner->logAudioLine(u"bgm_tempo_window label=%1 valid=1 apply=1 sequence_ms=%2 seek_ms=%3 overlap_ms=%4 "
                        "actual_sequence_ms=%5 actual_seek_ms=%6 actual_overlap_ms=%7 got=%8%9%10 preset=%11 "
                        "params=%12"_s.arg(window.label, ms(window.sequenceMs), ms(window.seekWindowMs),
                            ms(window.overlapMs), ms(actualSequence), ms(actualSeek), ms(actualOverlap),
                            bit(gotSequence), bit(gotSeek))
                            .arg(bit(gotOverlap), window.preset, window.params));
}

// Asset loading ------------------------------------------------------------------------

BassSample* BassPreviewAudioBackend::sampleForKey(const QString& key) const
{
    if (BassSample* sample = m_sampleRegistry.value(key))
        return sample;
    return m_sampleRegistry.value(key.trimmed().toLower());
}

// A missing or unreadable file leaves the slot empty, which the rest of the code treats as a
// silent effect. The registry stores a bare pointer to the slot's sample, so it must have been
// cleared before a slot is refilled; initializeAssets does this through resetAssets.
void BassPreviewAudioBackend::loadSfxSample(std::unique_ptr<BassSample>& slot, const QString& key, bool registerKey)
{
    const QString file = ui::resolvePreviewSfxFile(m_sfxDirectory, key, QString());
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        slot.reset();
        return;
    }
    slot = std::make_unique<BassSample>();
    if (!slot->open(*this, file, key, key, false, SampleRateMode::None)) {
        slot.reset();
        return;
    }
    if (registerKey)
        m_sampleRegistry.insert(key, slot.get());
}

void BassPreviewAudioBackend::initializeAssets()
{
    logging::OperationScope scope("BassPreviewAudioBackend::initializeAssets");
    QElapsedTimer timer;
    timer.start();
    // Runs even when the engine is not ready, so a skipped load leaves no samples behind instead
    // of stale ones.
    resetAssets();
    if (!m_engineReady || m_masterMixer == 0) {
        logBackendOperation(2, u"elapsed_ms=%1 loaded=0 skipped=1"_s.arg(timer.elapsed()));
        return;
    }
    BASS_SetDevice(std::uint32_t(m_outputDeviceIndex));
    int loaded = 0;
    for (size_t i = 0; i < std::size(kEffects); ++i) {
        const QString key = QString::fromLatin1(kEffects[i].key);
        loadSfxSample(m_effects[i], key, kEffects[i].registered);
        // The clock and track_start effects are loaded but not counted. A full load with a track
        // thus reports 14, while resetAssets counts every sample and reports 16 released.
        if (m_effects[i] && i < 13)
            ++loaded;
    }
    // Both aliases point to an existing sample, so the two names share one playback position and
    // one volume. A missing original simply leaves its alias unregistered.
    if (BassSample* sample = m_sampleRegistry.value(u"judge_break"_s))
        m_sampleRegistry.insert(u"break_touch"_s, sample);
    if (BassSample* sample = m_sampleRegistry.value(u"break_slide_start"_s))
        m_sampleRegistry.insert(u"break_slide"_s, sample);

    if (!m_trackPath.isEmpty() && QFileInfo::exists(m_trackPath)) {
        m_track = std::make_unique<BassSample>();
        const SampleRateMode mode = bgmRateModeFromEnvironment();
        if (m_track->open(*this, m_trackPath, u"bgm"_s, u"bgm"_s, true, mode)) {
            m_trackSample = m_track.get();
            if (BASS_ChannelFlags(m_trackSample->source, 0, BASS_SAMPLE_LOOP) == kError32)
                logBassError("sample_set_loop");
            // Has to happen while the track is still paused from open, because applySpeed skips a
            // playing sample.
            m_trackSample->applySpeed(m_trackRate);
            logAudioLine(u"bgm_speed_mode selected=%1 rate=%2 env=%3 tempo_preset=%4 tempo_params=%5"_s.arg(
                rateModeName(mode), QString::number(m_trackRate, 'f', 3),
                qEnvironmentVariable("VORLANE_BASS_BGM_RATE_MODE"), qEnvironmentVariable("VORLANE_BASS_BGM_TEMPO_PRESET"),
                qEnvironmentVariable("VORLANE_BASS_BGM_TEMPO_PARAMS")));
            ++loaded;
        } else {
            m_track.reset();
        }
    }
    // Index 11 is the touchhold row of kEffects. This must precede applySampleVolumes, which
    // reaches that effect only through this pointer.
    m_touchHoldSample = m_effects[11].get();
    applySampleVolumes();
    refreshTrackState();
    logBackendOperation(2, u"elapsed_ms=%1 loaded=%2 has_bgm=%3"_s.arg(timer.elapsed()).arg(loaded).arg(
        m_trackSample != nullptr ? 1 : 0));
}

// Disarms the scheduler and clears the borrowed pointers before the samples they point to are
// destroyed, so none of them outlives its target.
void BassPreviewAudioBackend::resetAssets()
{
    disarmScheduler("reset_assets");
    m_sampleRegistry.clear();
    m_trackSample = nullptr;
    m_touchHoldSample = nullptr;
    m_touchholdOwner = -1;
    m_trackState = 0;
    m_trackMissingLogged = false;
    int released = 0;
    for (std::unique_ptr<BassSample>& effect : m_effects) {
        if (effect) {
            effect->release();
            effect.reset();
            ++released;
        }
    }
    if (m_track) {
        m_track->release();
        m_track.reset();
        ++released;
    }
    logBackendOperation(1, u"released=%1"_s.arg(released));
}

// Returns early only if both the path and the track's signature are unchanged, so replacing the
// audio file of the same chart still triggers a reload. Without a ready engine the paths are just
// stored, and reloadAssets can load them later.
void BassPreviewAudioBackend::setChartPath(const QString& chartPath)
{
    logging::OperationScope scope("BassPreviewAudioBackend::setChartPath");
    const QString cleaned = chartPath.isEmpty() ? QString() : QDir::cleanPath(chartPath);
    const QString track = chartTrackFilePath(cleaned);
    const QString signature = trackSignature(track);
    if (cleaned == m_chartPath && signature == m_chartSignature)
        return;
    invalidateRetainedState("chart_path_changed");
    m_trackMissingLogged = false;
    m_chartPath = cleaned;
    m_chartSignature = signature;
    m_trackPath = track;
    m_sfxDirectory = ui::resolvePreviewSfxDirectory();
    if (m_engineReady)
        initializeAssets();
    refreshTrackState();
}

// The levels are stored first because initializeAssets applies volumes from m_levels. If the
// engine cannot start, loading is skipped and the scope is marked as failed.
void BassPreviewAudioBackend::reloadAssets(const PreviewAudioSettings& levels)
{
    logging::OperationScope scope("BassPreviewAudioBackend::reloadAssets");
    m_lastErrorCode = 0;
    m_levels = levels;
    normalizePreviewAudioSettings(m_levels);
    invalidateRetainedState("reload_assets");
    m_trackMissingLogged = false;
    m_trackPath = chartTrackFilePath(m_chartPath);
    m_sfxDirectory = ui::resolvePreviewSfxDirectory();
    if (initializeAudioEngine())
        initializeAssets();
    else
        scope.fail(u"initializeAudioEngine failed"_s);
    refreshTrackState();
}

void BassPreviewAudioBackend::applySampleVolumes()
{
    for (size_t i = 0; i < std::size(kEffects); ++i) {
        BassSample* sample = i == 11 ? m_touchHoldSample : m_effects[i].get();
        if (sample == nullptr)
            continue;
        const double v = volumeForSfxKey(m_levels, QString::fromLatin1(kEffects[i].key));
        sample->level = float(std::isfinite(v) ? std::clamp(v, 0.0, 2.0) : 1.0);
        sample->applyVolume(1.0);
    }
    if (m_trackSample != nullptr) {
        // Two factors of at most 1 are multiplied, so global 0.8 and track 0.5 give 0.4. The
        // normalising gain is applied on top of this in applyVolume.
        const double v = std::clamp(m_levels.global_volume, 0.0, 1.0) * std::clamp(m_levels.track_volume, 0.0, 1.0);
        m_trackSample->level = float(limitVolume(v));
        m_trackSample->applyVolume(1.0);
    }
}

// Volume changes need only new attributes, while a switch of the mine sounds or the tail cheer
// changes which sounds are scheduled and needs a rebuild. Both old switches are therefore saved
// before m_levels is overwritten.
void BassPreviewAudioBackend::applyLevels(const PreviewAudioSettings& levels)
{
    logging::OperationScope scope("BassPreviewAudioBackend::applyLevels");
    const bool mineBefore = m_levels.mine_sfx_enabled;
    const bool tailBefore = m_levels.break_slide_tail_cheer_muted;
    const bool running = m_running;
    // The second the mix stands at: the held second does not move while playing.
    const double second = liveSchedulerChartSecond();
    if (running)
        disarmScheduler("apply_levels");
    m_levels = levels;
    normalizePreviewAudioSettings(m_levels);
    const bool mineChanged = mineBefore != m_levels.mine_sfx_enabled;
    // The groups keep no events to fold again: a changed tail cheer makes them
    // anew from the stored notes, as the mine sounds do.
    const bool soundsChanged = mineChanged || tailBefore != m_levels.break_slide_tail_cheer_muted;
    if (soundsChanged && !m_markers.isEmpty()) {
        // Must follow the update of m_levels, since the rebuild reads both switches from there.
        // The touchhold voices are then paused and restored because the new spans may differ from
        // the old ones.
        rebuildTimeline(m_markers, m_timing, m_timelineRate);
        pauseTouchholdVoices();
        applySampleVolumes();
        resetCursor(second, false);
        if (m_running)
            restoreTouchholdVoices(second);
    } else {
        applySampleVolumes();
        resetCursor(second, false);
        if (mineChanged && m_running)
            restoreTouchholdVoices(second);
    }
    // The scheduler is anchored only if it was running on entry and playback is still on after the
    // steps above.
    if (running && m_running)
        anchorScheduler(second);
}

// Timeline ------------------------------------------------------------------------------

void BassPreviewAudioBackend::rebuildTimeline(
    const QList<TimelineNoteMarker>& notes, const PreviewTimingSettings& timing, double rate)
{
    QElapsedTimer timer;
    timer.start();
    markRetainedDirty("rebuild_timeline");
    m_timing = timing;
    runtime::sanitizeTimingOffsets(m_timing);
    // applyLevels passes m_markers itself as notes, so the member must not be cleared before this
    // assignment, or the rebuild would work on an empty list.
    m_markers = notes;
    m_timelineRate = rate;
    // The old groups go before the new ones are made, and the events only last
    // until they are folded.
    m_schedule = SfxSchedule();
    qsizetype eventCount = 0;
    {
        QList<SfxEvent> events;
        buildSfxEvents(m_markers, m_timing, &events, &m_touchHoldSpans, m_levels.mine_sfx_enabled);
        eventCount = events.size();
        m_schedule = SfxSchedule(events, m_levels.break_slide_tail_cheer_muted);
    }
    logBackendOperation(4,
        u"elapsed_ms=%1 markers=%2 events=%3 groups=%4 touchhold_spans=%5 rate=%6"_s.arg(timer.elapsed())
            .arg(notes.size())
            .arg(eventCount)
            .arg(m_schedule.size())
            .arg(m_touchHoldSpans.size())
            .arg(QString::number(rate, 'f', 3)));
    logAudioLine(u"bass_timeline_built groups=%1 rate=%2"_s.arg(m_schedule.size()).arg(QString::number(rate, 'f', 3)));
}

// When stopped, only the timeline is replaced and the cursor is left alone. When running, the
// second is read before the scheduler is disarmed, so playback resumes from the same place on the
// new schedule.
void BassPreviewAudioBackend::configureTimeline(
    const QList<TimelineNoteMarker>& notes, double rate, const PreviewTimingSettings& timing)
{
    logging::OperationScope scope("BassPreviewAudioBackend::configureTimeline");
    const bool running = m_running;
    const double second = liveSchedulerChartSecond();
    if (running) {
        disarmScheduler("configure_timeline");
        rebuildTimeline(notes, timing, rate);
        if (m_running) {
            resetCursor(second, false);
            anchorScheduler(second);
        }
    } else {
        rebuildTimeline(notes, timing, rate);
    }
}

// Disarms before the schedule is emptied and stops the voices last. The timing settings and rate
// are kept.
void BassPreviewAudioBackend::clearTimeline()
{
    logging::OperationScope scope("BassPreviewAudioBackend::clearTimeline");
    disarmScheduler("clear_timeline");
    m_touchHoldSpans.clear();
    m_markers.clear();
    m_schedule = SfxSchedule();
    stopAll();
}

} // namespace vorlane::preview_audio
