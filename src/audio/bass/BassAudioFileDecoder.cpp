/*
 * Turns a track file into mono float samples at a requested rate, or only measures its length.
 * Both paths check the file, hold the no-sound device through a ScopedBassDecodeDevice, try the
 * FLAC plug-in, read the whole file into memory and open a decode stream on those bytes. Decoding
 * then averages the channels block by block and hands the result to resampleLinear. Failures come
 * back as an empty result or 0 seconds, without a reason.
 */
#include "audio/bass/BassAudioFileDecoder.h"

#include "audio/bass/BassDeviceLease.h"
#include "audio/bass/BassPlugins.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioFileGuard.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorlane::audio_decode {

using namespace bass;

AudioFileDecoder::~AudioFileDecoder() = default;

namespace {

void loadFlacPlugin()
{
    const std::lock_guard lock(bassPluginMutex());
    loadBassFlacPluginLocked(); // a failure is silent here
}

} // namespace

QString BassAudioFileDecoder::name() const
{
    return QStringLiteral("bass");
}

DecodedAudio BassAudioFileDecoder::decode(const QString& path, std::int32_t sampleRate)
{
    if (path.isEmpty() || sampleRate <= 0 || !QFileInfo::exists(path))
        return {};
    ScopedBassDecodeDevice device;
    if (!device.isHeld())
        return {};
    loadFlacPlugin();
    // The stream is opened on this buffer, so the buffer is declared ahead of it and outlives the
    // BASS_StreamFree on each path below.
    QByteArray bytes;
    if (readAudioFile(path, kMaxTrackFileBytes, &bytes) != AudioFileReadStatus::Ok)
        return {};
    const Handle stream = BASS_StreamCreateFile(true, bytes.constData(), 0, std::uint64_t(bytes.size()),
        BASS_STREAM_DECODE | BASS_STREAM_PRESCAN | BASS_SAMPLE_FLOAT);
    if (stream == 0)
        return {};
    ChannelInfo info;
    if (!BASS_ChannelGetInfo(stream, &info) || info.freq == 0 || info.chans == 0) {
        BASS_StreamFree(stream);
        return {};
    }
    const std::uint32_t chans = std::clamp<std::uint32_t>(info.chans, 1, 8);
    QList<float> mono;
    // Room for 4096 frames; for stereo that is 8192 floats, or 32768 bytes asked for per call.
    std::vector<float> block(size_t(chans) * 4096);
    for (;;) {
        const std::uint32_t got
            = BASS_ChannelGetData(stream, block.data(), std::uint32_t(block.size() * sizeof(float)) | BASS_DATA_FLOAT);
        if (got == 0 || got == kError32)
            break;
        // The engine answers in bytes: 32768 bytes of stereo are 8192 floats and so 4096 frames.
        // An answer shorter than one frame ends the loop.
        const std::uint32_t frames = got / 4 / chans;
        if (frames == 0)
            break;
        for (std::uint32_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (std::uint32_t c = 0; c < chans; ++c)
                sum += block[size_t(i) * chans + c];
            mono.append(sum / float(chans));
        }
    }
    BASS_StreamFree(stream);
    if (mono.isEmpty())
        return {};
    DecodedAudio result;
    result.samples = resampleLinear(mono, double(info.freq), double(sampleRate));
    result.sampleRate = sampleRate;
    // Taken from the resampled count, so rounding can make it differ slightly from the source's
    // own length.
    result.durationSeconds = double(result.samples.size()) / double(sampleRate);
    return result;
}

std::shared_ptr<AudioFileDecoder> bassAudioFileDecoder()
{
    static const std::shared_ptr<AudioFileDecoder> decoder = std::make_shared<BassAudioFileDecoder>();
    return decoder;
}

void preloadDecoders()
{
    loadFlacPlugin();
}

double probeBassDurationSeconds(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0.0;
    ScopedBassDecodeDevice device;
    if (!device.isHeld())
        return 0.0;
    loadFlacPlugin();
    QByteArray bytes;
    if (readAudioFile(path, kMaxTrackFileBytes, &bytes) != AudioFileReadStatus::Ok)
        return 0.0;
    // The length-only flag is ours: the stream counts its packets and decodes nothing.
    const Handle stream = BASS_StreamCreateFile(true, bytes.constData(), 0, std::uint64_t(bytes.size()),
        BASS_STREAM_DECODE | BASS_STREAM_PRESCAN | BASS_STREAM_LENGTH_ONLY);
    double seconds = 0.0;
    if (stream != 0) {
        const std::uint64_t length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
        if (length != kError64)
            seconds = BASS_ChannelBytes2Seconds(stream, length);
        BASS_StreamFree(stream);
    }
    // Negative, infinite and NaN results all become 0, the same answer as for an unreadable file.
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

QList<float> resampleLinear(const QList<float>& samples, double from, double to)
{
    // Written as !(x > 0) so that a NaN rate is refused too.
    if (samples.isEmpty() || !(from > 0.0) || !(to > 0.0))
        return {};
    if (from == to)
        return samples;
    const qsizetype n = samples.size();
    const double exact = std::round(double(n) * to / from);
    const auto count = qsizetype(std::clamp(exact, 1.0, double(std::numeric_limits<std::int32_t>::max())));
    QList<float> out(count);
    const double step = from / to;
    // Three samples going from 2 to 4 Hz give 6 outputs at positions 0, 0.5, 1, 1.5, 2 and 2.5;
    // the last is held at 2, so the tail repeats the final sample instead of reading past it.
    for (qsizetype i = 0; i < count; ++i) {
        const double p = std::min(step * double(i), double(n - 1));
        const auto k = qsizetype(p);
        const double f = p - double(k);
        const double a = samples[k];
        const double b = samples[std::min(k + 1, n - 1)];
        out[i] = float(a * (1.0 - f) + b * f);
    }
    return out;
}

} // namespace vorlane::audio_decode
