/*
 * Turns an audio file into mono float samples through FFmpeg, or finds just its length.
 * decodeMonoAudio checks its arguments and then drives one MonoDecoder: open sets up demuxer,
 * codec and resampler, run pushes the packets through them, and takeSamples moves the result out.
 * run relies on an open that succeeded. Data goes from packet to frame to resampler to m_samples,
 * which convert extends. probeDurationSeconds asks the container first and falls back on a full
 * decode.
 */
#include "platform/audio/AudioFileDecoder.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace vorlane::audio_decode {

namespace {

// The FFmpeg close and free functions take the address of a pointer and null it. Here that is the
// by-value parameter, so the unique_ptr's own copy is not touched.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// One object decodes one file: nothing rewinds the codec or the resampler once run has drained
// them.
class MonoDecoder {
public:
    MonoDecoder(int rate)
        : m_rate(rate)
    {
    }

    // A false return may leave some members set; the unique_ptrs release them with the object.
    bool open(const QString& path)
    {
        AVFormatContext* format = nullptr;
        const QByteArray encoded = QFile::encodeName(path);
        if (avformat_open_input(&format, encoded.constData(), nullptr, nullptr) < 0)
            return false;
        // A failed avformat_open_input leaves nothing to free, so ownership is taken only once it
        // has succeeded.
        m_format.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || codec == nullptr)
            return false;
        m_codec.reset(avcodec_alloc_context3(codec));
        if (!m_codec)
            return false;
        if (avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) < 0)
            return false;
        if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            return false;
        return openResampler();
    }

    bool run()
    {
        std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
        if (!packet || !frame)
            return false;
        while (av_read_frame(m_format.get(), packet.get()) >= 0) {
            if (packet->stream_index == m_stream) {
                if (avcodec_send_packet(m_codec.get(), packet.get()) < 0) {
                    av_packet_unref(packet.get());
                    continue; // a damaged packet loses its samples, not the file
                }
                // Taking the frames out after each packet keeps the codec ready for the next one:
                // avcodec_send_packet answers EAGAIN while output waits to be read.
                if (!drain(frame.get()))
                    return false;
            }
            av_packet_unref(packet.get());
        }
        // A null packet puts the codec into draining mode, which brings out the frames it still
        // holds.
        avcodec_send_packet(m_codec.get(), nullptr);
        if (!drain(frame.get()))
            return false;
        return convert(nullptr, 0); // flush the resampler
    }

    QVector<float> takeSamples() { return std::move(m_samples); }

private:
    bool openResampler()
    {
        AVChannelLayout in = m_codec->ch_layout;
        // The resampler needs a definite layout. Two channels without a stated order are taken as
        // stereo, and a missing channel count as mono.
        if (in.order == AV_CHANNEL_ORDER_UNSPEC || in.nb_channels <= 0)
            av_channel_layout_default(&in, in.nb_channels > 0 ? in.nb_channels : 1);
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* resampler = nullptr;
        if (swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, m_rate, &in, m_codec->sample_fmt,
                m_codec->sample_rate, 0, nullptr)
            < 0)
            return false;
        m_resampler.reset(resampler);
        return swr_init(resampler) >= 0;
    }

    // False means that the resampler failed and ends the decode. EAGAIN, end of stream and a
    // decoding error all return true, so run goes on.
    bool drain(AVFrame* frame)
    {
        for (;;) {
            const int status = avcodec_receive_frame(m_codec.get(), frame);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return true; // undecodable frame: skip it
            const bool ok = convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
            if (!ok)
                return false;
        }
    }

    // swr_get_out_samples gives an upper bound, so m_samples grows by that much and is then cut
    // back to what was written. With 1000 samples held, a capacity of 600 and 512 written, the
    // size goes to 1600 and then 1512. A null input with count 0 brings out what the resampler
    // still delays.
    bool convert(const uint8_t** input, int inputCount)
    {
        const int capacity = swr_get_out_samples(m_resampler.get(), inputCount);
        if (capacity < 0)
            return false;
        if (capacity == 0)
            return true;
        const qsizetype start = m_samples.size();
        m_samples.resize(start + capacity);
        auto* out = reinterpret_cast<uint8_t*>(m_samples.data() + start);
        const int written = swr_convert(m_resampler.get(), &out, capacity, input, inputCount);
        if (written < 0) {
            m_samples.resize(start);
            return false;
        }
        m_samples.resize(start + written);
        return true;
    }

    int m_rate;
    int m_stream = -1;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    QVector<float> m_samples;
};

} // namespace

DecodedMonoAudio decodeMonoAudio(const QString& path, int sampleRate)
{
    DecodedMonoAudio result;
    if (path.isEmpty() || sampleRate <= 0 || !QFileInfo(path).isFile())
        return result;
    MonoDecoder decoder(sampleRate);
    if (!decoder.open(path) || !decoder.run())
        return result;
    result.samples = decoder.takeSamples();
    if (result.samples.isEmpty())
        return DecodedMonoAudio();
    result.sampleRate = sampleRate;
    result.durationSeconds = double(result.samples.size()) / double(sampleRate);
    return result;
}

double probeDurationSeconds(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return 0.0;
    AVFormatContext* opened = nullptr;
    const QByteArray encoded = QFile::encodeName(path);
    if (avformat_open_input(&opened, encoded.constData(), nullptr, nullptr) < 0)
        return 0.0;
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return 0.0;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return 0.0;
    const AVStream* stream = format->streams[index];
    double seconds = 0.0;
    // A stream's duration counts in its own time base: 441000 units of 1/44100 s are 10 s. The
    // file's duration counts in AV_TIME_BASE units instead.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        seconds = double(format->duration) / double(AV_TIME_BASE);
    if (std::isfinite(seconds) && seconds > 0.0)
        return seconds;
    // Release this handle first, as decodeMonoAudio opens the file again. At 1000 samples a
    // second, 2500 samples come to 2.5 s, and an undecodable file gives 0.
    format.reset();
    // The container states no length: count the decoded samples.
    return decodeMonoAudio(path, 1000).durationSeconds;
}

} // namespace vorlane::audio_decode
