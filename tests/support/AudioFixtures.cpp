/*
 * Generates test signals, wraps them as WAV files in memory and runs ffmpeg on whatever arguments
 * a test gives. Both public WAV writers go through waveBytes(), which alone knows the header
 * layout and the sample encoding. writeImpulseSfxFolder() joins the pieces: one impulse signal,
 * encoded once as 16-bit PCM, goes into a file per hit sound. zeroCrossingFrequency() works the
 * other way and reads a pitch back out of samples.
 */
#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorlane::test {

namespace {

QByteArray waveBytes(const std::vector<float>& samples, int channels, int sampleRate, bool asFloat)
{
    const int sampleBytes = asFloat ? 4 : 2;
    // samples holds the values of all channels, so the channel count does not enter here: 64 mono
    // samples at 2 bytes give 128.
    const auto dataBytes = std::uint32_t(samples.size() * size_t(sampleBytes));
    QByteArray bytes;
    // WAV numbers are little-endian; shifting the low byte out first gives that order on any host.
    const auto u32 = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&bytes](std::uint16_t v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    bytes.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. With 128 data bytes the field says 164 and the file has 172.
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    u16(asFloat ? 3 : 1);
    u16(std::uint16_t(channels));
    u32(std::uint32_t(sampleRate));
    u32(std::uint32_t(sampleRate * channels * sampleBytes));
    u16(std::uint16_t(channels * sampleBytes));
    u16(std::uint16_t(sampleBytes * 8));
    bytes.append("data");
    u32(dataBytes);
    for (float value : samples) {
        if (asFloat) {
            std::uint32_t raw = 0;
            static_assert(sizeof raw == sizeof value);
            std::memcpy(&raw, &value, sizeof raw);
            u32(raw);
        } else {
            // Clamping keeps loud samples from wrapping round in 16 bits: 0.5 becomes 16384, and
            // -1.0 becomes -32767, so -32768 does not occur.
            const auto pcm = std::int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
            u16(std::uint16_t(pcm));
        }
    }
    return bytes;
}

} // namespace

QByteArray floatWaveBytes(const std::vector<float>& samples, int channels, int sampleRate)
{
    return waveBytes(samples, channels, sampleRate, true);
}

QByteArray pcm16WaveBytes(const std::vector<float>& samples, int channels, int sampleRate)
{
    return waveBytes(samples, channels, sampleRate, false);
}

std::vector<float> sineSamples(double frequency, double seconds, int sampleRate, float amplitude)
{
    std::vector<float> out(size_t(std::llround(seconds * sampleRate)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * float(std::sin(2.0 * M_PI * frequency * double(i) / sampleRate));
    return out;
}

std::vector<float> impulseSamples(int frames, int at, float height)
{
    std::vector<float> out(size_t(std::max(frames, 0)), 0.0f);
    // A position outside the signal leaves pure silence.
    if (at >= 0 && at < frames)
        out[size_t(at)] = height;
    return out;
}

bool writeImpulseSfxFolder(const QString& folder, int sampleRate)
{
    QDir().mkpath(folder);
    const QByteArray click = pcm16WaveBytes(impulseSamples(64, 0), 1, sampleRate);
    for (const char* name : { "answer.wav", "tap_perfect.wav", "judge.wav", "break.wav", "clock.wav" }) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(click) != click.size())
            return false;
    }
    return true;
}

QString ffmpegProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

bool runFfmpeg(const QStringList& arguments, QString* error)
{
    const QString program = ffmpegProgram();
    if (program.isEmpty()) {
        if (error != nullptr)
            *error = QStringLiteral("ffmpeg not installed");
        return false;
    }
    QProcess process;
    process.start(
        program, QStringList { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y") } + arguments);
    // waitForFinished() is also false when ffmpeg cannot start or runs past 60 seconds; the error
    // text may then be empty.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        if (error != nullptr)
            *error = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

double zeroCrossingFrequency(const float* samples, int count, int stride, int sampleRate)
{
    int first = -1;
    int last = -1;
    int crossings = 0;
    for (int i = 1; i < count; ++i) {
        // i counts frames, so a stride equal to the channel count follows the first channel of
        // interleaved samples.
        if (samples[(i - 1) * stride] < 0.0f && samples[i * stride] >= 0.0f) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // n crossings enclose n - 1 periods: crossings at 48, 96 and 144 at 48000 Hz give 2 * 48000 /
    // 96 = 1000 Hz.
    return double(crossings - 1) * sampleRate / double(last - first);
}

} // namespace vorlane::test
