/*
 * Synthesises short sound effects as float samples, and encodes samples as the bytes of a WAV
 * file. Each sound starts as a silent buffer whose length fixes its duration; addTone and addNoise
 * mix into that buffer in place, and finish then normalises and fades it before it joins the list.
 * Because finish rescales to a common peak, the amplitudes given to the mixers matter only
 * relative to each other within one sound. The noise seeds are written into the code, so repeated
 * runs yield the same samples.
 */
#include "SoundSynth.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorlane::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The loudest sample of a sound is scaled to this level, which leaves headroom below the limits
// that waveFile clamps to.
constexpr float kPeak = 0.7f;

// Deterministic noise: a linear congruential generator with a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed)
        : m_state(seed)
    {
    }
    double next()
    {
        // Unsigned 32-bit arithmetic wraps modulo 2^32, which serves as the generator's modulus,
        // so no explicit reduction is needed.
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits, which repeat with a short period in such a generator, and maps the
        // other 24 to -1 (inclusive) up to 1 (exclusive): 0 gives -1 and 2^23 gives 0.
        return double(m_state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

std::vector<float> silence(double seconds)
{
    // Rounds to whole samples: 0.07 s gives 3360.
    return std::vector<float>(size_t(std::llround(seconds * kSoundRate)), 0.0f);
}

double envelope(double t, double attack, double decay)
{
    // A zero attack skips the ramp and its division. The decay already runs during the rise: with
    // attack 0.001 and decay 0.03, the level at 1 ms is exp(-1/30), about 0.97.
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

// Adds a decaying partial whose frequency glides from f0 to f1.
void addTone(std::vector<float>& out, double start, double f0, double f1, double amplitude, double attack,
    double decay)
{
    double phase = 0.0;
    const size_t first = size_t(std::llround(start * kSoundRate));
    // Seconds from the start to the end of the buffer. The min keeps the unsigned subtraction from
    // wrapping when the start lies past the end; the loop then adds nothing.
    const double length = double(out.size() - std::min(first, out.size())) / kSoundRate;
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / kSoundRate;
        // The glide spans the rest of the buffer, whatever the decay: 600 to 1400 Hz over 0.3 s
        // passes 1000 Hz at 0.15 s.
        const double f = f0 + (f1 - f0) * std::min(1.0, t / std::max(length, 1e-9));
        // Summing the phase step by step keeps the wave continuous while f changes; sin(2πft) with
        // a moving f would give the wrong pitch.
        phase += 2.0 * kPi * f / kSoundRate;
        out[i] += float(amplitude * envelope(t, attack, decay) * std::sin(phase));
    }
}

// Adds band-limited noise (a one-pole low-pass over white noise) with an envelope.
void addNoise(std::vector<float>& out, double start, double amplitude, double cutoff, double attack, double decay,
    std::uint32_t seed)
{
    Noise noise(seed);
    // The filter's feedback weight, smaller for a higher cutoff: 6000 Hz gives exp(-π/4), about
    // 0.46.
    const double a = std::exp(-2.0 * kPi * cutoff / kSoundRate);
    double state = 0.0;
    const size_t first = size_t(std::llround(start * kSoundRate));
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / kSoundRate;
        state = (1.0 - a) * noise.next() + a * state;
        // The low-pass lowers the level of the noise, so the factor 3 raises it again relative to
        // the tones.
        out[i] += float(amplitude * envelope(t, attack, decay) * state * 3.0);
    }
}

// Scales to the common peak and fades the last 10 ms to silence.
std::vector<float> finish(std::vector<float> samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // An all-zero buffer gets scale 0 instead of a division by zero and stays silent.
    const float scale = peak > 0.0f ? kPeak / peak : 0.0f;
    const size_t fade = std::min<size_t>(samples.size(), size_t(kSoundRate / 100));
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i] * scale;
        // Reaches 0 at the last sample, so the sound ends at exactly zero and without a click;
        // with a fade of 480 samples, the one 240 from the end is halved.
        const size_t fromEnd = samples.size() - 1 - i;
        if (fromEnd < fade)
            s *= float(fromEnd) / float(fade);
        samples[i] = s;
    }
    return samples;
}

} // namespace

QList<GeneratedSound> generateSounds()
{
    QList<GeneratedSound> sounds;
    const auto add = [&sounds](const char* path, std::vector<float> samples) {
        sounds.append(GeneratedSound { QString::fromLatin1(path), finish(std::move(samples)) });
    };
    {
        auto s = silence(0.07); // a short high tick
        addTone(s, 0.0, 1760.0, 1760.0, 1.0, 0.0005, 0.012);
        addTone(s, 0.0, 3520.0, 3520.0, 0.3, 0.0005, 0.006);
        add("SFX/answer.wav", std::move(s));
    }
    {
        auto s = silence(0.12); // a bright tap
        addTone(s, 0.0, 1046.5, 1046.5, 1.0, 0.001, 0.03);
        addTone(s, 0.0, 2093.0, 2093.0, 0.4, 0.001, 0.015);
        addNoise(s, 0.0, 0.25, 6000.0, 0.0005, 0.006, 11);
        add("SFX/tap_perfect.wav", std::move(s));
    }
    {
        auto s = silence(0.25); // a heavier tap with a low body
        addTone(s, 0.0, 523.25, 523.25, 1.0, 0.001, 0.06);
        addTone(s, 0.0, 784.0, 784.0, 0.6, 0.001, 0.05);
        addTone(s, 0.0, 130.8, 110.0, 0.7, 0.002, 0.05);
        addNoise(s, 0.0, 0.3, 4000.0, 0.0005, 0.01, 23);
        add("SFX/break_tap.wav", std::move(s));
    }
    {
        auto s = silence(0.3); // a rising swish
        addNoise(s, 0.0, 0.8, 2500.0, 0.05, 0.12, 37);
        addTone(s, 0.0, 600.0, 1400.0, 0.2, 0.05, 0.1);
        add("SFX/slide.wav", std::move(s));
    }
    {
        auto s = silence(0.45); // a bright major chord, struck one note after another
        addTone(s, 0.00, 1046.5, 1046.5, 0.7, 0.002, 0.12);
        addTone(s, 0.03, 1318.5, 1318.5, 0.6, 0.002, 0.12);
        addTone(s, 0.06, 1568.0, 1568.0, 0.6, 0.002, 0.14);
        addTone(s, 0.09, 2093.0, 2093.0, 0.4, 0.002, 0.12);
        add("SFX/break.wav", std::move(s));
    }
    {
        auto s = silence(0.35); // a swish with a bell on top
        addNoise(s, 0.0, 0.6, 3500.0, 0.03, 0.12, 41);
        addTone(s, 0.0, 880.0, 1760.0, 0.5, 0.01, 0.12);
        add("SFX/slide_break_start.wav", std::move(s));
    }
    {
        auto s = silence(0.35); // a falling chirp
        addTone(s, 0.0, 2400.0, 900.0, 0.8, 0.002, 0.1);
        addNoise(s, 0.0, 0.2, 5000.0, 0.001, 0.04, 53);
        add("SFX/slide_break_slide.wav", std::move(s));
    }
    {
        auto s = silence(0.16); // a shimmer of two close high tones
        // Two equally loud tones 23 Hz apart beat 23 times a second, which makes the shimmer.
        addTone(s, 0.0, 2637.0, 2637.0, 0.6, 0.001, 0.04);
        addTone(s, 0.0, 2660.0, 2660.0, 0.6, 0.001, 0.04);
        addTone(s, 0.0, 1318.5, 1318.5, 0.4, 0.001, 0.03);
        add("SFX/tap_ex.wav", std::move(s));
    }
    {
        auto s = silence(0.1); // a soft round blip
        addTone(s, 0.0, 659.25, 659.25, 1.0, 0.003, 0.025);
        addTone(s, 0.0, 1318.5, 1318.5, 0.2, 0.003, 0.012);
        add("SFX/touch.wav", std::move(s));
    }
    {
        auto s = silence(4.0); // a slowly rising hum for held touches
        // With a decay of 100 s the level only falls to about 0.96 over the 4 s, so the end comes
        // from the fade in finish. Both tones triple, which keeps their ratio at 1.5 throughout.
        addTone(s, 0.0, 220.0, 660.0, 0.6, 0.08, 100.0);
        addTone(s, 0.0, 330.0, 990.0, 0.3, 0.08, 100.0);
        add("SFX/touch_Hold_riser.wav", std::move(s));
    }
    {
        auto s = silence(0.6); // a burst with crackles
        addNoise(s, 0.0, 0.9, 6000.0, 0.001, 0.12, 67);
        // The crackles start 60 ms apart, from 0.08 s to 0.38 s, each with its own seed so that
        // their noise differs.
        for (int i = 0; i < 6; ++i)
            addNoise(s, 0.08 + 0.06 * i, 0.5, 8000.0, 0.0005, 0.008, 71u + std::uint32_t(i));
        addTone(s, 0.0, 180.0, 90.0, 0.5, 0.002, 0.08);
        add("SFX/touch_hanabi.wav", std::move(s));
    }
    {
        auto s = silence(0.06); // a wood-block knock
        addTone(s, 0.0, 1200.0, 1100.0, 1.0, 0.0005, 0.01);
        addTone(s, 0.0, 2600.0, 2500.0, 0.3, 0.0005, 0.005);
        add("SFX/clock.wav", std::move(s));
    }
    {
        auto s = silence(1.1); // a three-note rising fanfare
        addTone(s, 0.00, 523.25, 523.25, 0.7, 0.005, 0.2);
        addTone(s, 0.15, 659.25, 659.25, 0.7, 0.005, 0.2);
        addTone(s, 0.30, 783.99, 783.99, 0.8, 0.005, 0.35);
        addTone(s, 0.30, 1046.5, 1046.5, 0.4, 0.005, 0.35);
        add("music/track_start.wav", std::move(s));
    }
    return sounds;
}

QByteArray waveFile(const std::vector<float>& samples, int rate)
{
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    const auto u32 = [&out](std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](std::uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including this field, hence 36 rather than
    // 44.
    u32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(std::uint32_t(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample; these must agree with
    // the 2 bytes written for each sample.
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.append("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        // Clamping before scaling keeps the rounded value within ±32767, so the narrowing cannot
        // overflow.
        const auto v = std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        u16(std::uint16_t(v));
    }
    return out;
}

} // namespace vorlane::assetgen
