/*
 * Decodes a whole audio file held in memory to float samples, or finds its length without
 * decoding, both through FFmpeg. MemoryInput wraps the caller's bytes in a cursor that the demuxer
 * reads and seeks by callback, and picks the audio stream. decodeWholeFile then sends that
 * stream's packets to a decoder, and PcmCollector converts each frame and appends it to the
 * caller's DecodedPcm. scanLength stops at the packets and adds up their durations. The caller's
 * bytes are only borrowed, so they must stay valid until the call returns.
 */
#include "platform/audio/internal/MemoryAudioDecoder.h"

#include "platform/ffmpeg_loader/CallbackDemuxer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace vorlane::bass::detail {

namespace {

// Decoding and scanning both clamp to this, so the two report the same channel count for a file
// that states its layout.
constexpr int kMaxChannels = 8;
// Containers a chart folder's audio may come in. A name matches when it is one
// of the demuxer's names ("m4a" is one of the mp4 demuxer's).
constexpr const char* kFormatWhitelist = "mp3,wav,flac,ogg,aac,m4a";

// The read and seek callbacks share this as their opaque pointer. `position` stays within 0 to
// `size`, and the bytes belong to the caller.
struct MemoryCursor {
    const std::uint8_t* data = nullptr;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

// Hands FFmpeg the next bytes, fewer than asked near the end. With 100 bytes and position 90, a
// request for 32 copies 10, and the next call answers end of file.
int readMemory(void* opaque, std::uint8_t* buffer, int size)
{
    auto* cursor = static_cast<MemoryCursor*>(opaque);
    const std::int64_t left = cursor->size - cursor->position;
    if (left <= 0)
        return AVERROR_EOF;
    // The minimum is taken in 64 bits because `left` may not fit an int; the result is at most
    // `size`, so the narrowing loses nothing.
    const int count = int(std::min<std::int64_t>(left, size));
    std::memcpy(buffer, cursor->data + cursor->position, size_t(count));
    cursor->position += count;
    return count;
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence)
{
    auto* cursor = static_cast<MemoryCursor*>(opaque);
    // AVSEEK_SIZE asks for the total size and must not move the cursor.
    if (whence & AVSEEK_SIZE)
        return cursor->size;
    std::int64_t target = 0;
    // AVSEEK_FORCE may be or-ed into `whence` as a hint; left in, it would match no case.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = cursor->position + offset;
        break;
    case SEEK_END:
        target = cursor->size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // A target equal to the size is valid and makes the next read report the end. A refused seek
    // leaves the position as it was.
    if (target < 0 || target > cursor->size)
        return AVERROR(EINVAL);
    cursor->position = target;
    return target;
}

// The FFmpeg free functions take the address of a pointer and null it. Here that is the deleter's
// own parameter, so passing its address is enough.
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

// A demuxer over the caller's bytes.
class MemoryInput {
public:
    MemoryInput(const void* data, std::size_t size)
    {
        m_cursor.data = static_cast<const std::uint8_t*>(data);
        m_cursor.size = std::int64_t(size);
    }

    // The demuxer keeps the address of m_cursor, so a copied object would read through the cursor
    // of another one.
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    // Must return true before any other method is called: stream() indexes with m_stream, which is
    // -1 until then.
    bool open()
    {
        if (m_cursor.data == nullptr || m_cursor.size <= 0
            || !m_demuxer.open(&m_cursor, readMemory, seekMemory, kFormatWhitelist))
            return false;
        m_format = m_demuxer.format();
        // Both -1 arguments leave the choice of stream to FFmpeg. Passing &m_codec also makes it
        // look for a decoder, so a stream that cannot be decoded is refused here.
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &m_codec, 0);
        return m_stream >= 0 && m_codec != nullptr;
    }

    // The stream's length in frames when the container states it exactly (an
    // edit list, a granule position, a sample count); -1 when it only estimates
    // it. An mp3's stated length still holds the coder's delay and padding.
    std::int64_t statedFrames() const
    {
        const AVStream* st = stream();
        const int rate = st->codecpar->sample_rate;
        if (rate <= 0 || st->duration == AV_NOPTS_VALUE || st->duration <= 0)
            return -1;
        // A duration worked out from the bit rate is a guess, and trimming to it could cut real
        // audio.
        if (m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE
            || std::strcmp(m_format->iformat->name, "mp3") == 0)
            return -1;
        // Converts from the stream's time base to frames: 2500 ticks of 1/1000 s at 44100 Hz give
        // 110250.
        return av_rescale_q(st->duration, st->time_base, AVRational { 1, rate });
    }

    AVFormatContext* format() const { return m_format; }
    AVStream* stream() const { return m_format->streams[m_stream]; }
    int streamIndex() const { return m_stream; }
    const AVCodec* codec() const { return m_codec; }

private:
    // Declared before the demuxer so that it is destroyed after it; the demuxer's callbacks point
    // here.
    MemoryCursor m_cursor;
    platform::CallbackDemuxer m_demuxer;
    AVFormatContext* m_format = nullptr; // the demuxer's once open
    const AVCodec* m_codec = nullptr;
    int m_stream = -1;
};

// Converts decoded frames to interleaved float at the codec's own rate and appends them to the
// caller's DecodedPcm. open() must succeed before append() is called.
class PcmCollector {
public:
    PcmCollector(DecodedPcm* out, double maxSeconds)
        : m_out(out)
        , m_maxSeconds(maxSeconds)
    {
    }

    bool open(AVCodecContext* codec, const AVStream* stream)
    {
        AVChannelLayout in {};
        if (av_channel_layout_copy(&in, &codec->ch_layout) < 0)
            return false;
        // A bare channel count gets FFmpeg's default layout for that count, and a missing count is
        // taken as mono. For counts without a default layout the order stays unspecified, which
        // the check for unnamed channels below relies on.
        if (in.order == AV_CHANNEL_ORDER_UNSPEC || in.nb_channels <= 0) {
            const int count = in.nb_channels > 0 ? in.nb_channels : 1;
            av_channel_layout_uninit(&in);
            av_channel_layout_default(&in, count);
        }
        const int outChannels = std::clamp(in.nb_channels, 1, kMaxChannels);
        AVChannelLayout outLayout {};
        if (outChannels == in.nb_channels)
            av_channel_layout_copy(&outLayout, &in);
        else
            av_channel_layout_default(&outLayout, outChannels);
        // Input and output rate are the same, so only the sample format and the channels change
        // and the frame count is kept.
        SwrContext* resampler = nullptr;
        const int status = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, codec->sample_rate, &in,
            codec->sample_fmt, codec->sample_rate, 0, nullptr);
        // Channels without named positions cannot be mixed down by position:
        // the first eight are kept as they are.
        const bool unnamed = in.order == AV_CHANNEL_ORDER_UNSPEC && outChannels < in.nb_channels;
        // Read before the layouts are released, since av_channel_layout_uninit resets the count to
        // zero.
        const int inChannels = in.nb_channels;
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&outLayout);
        if (status < 0 || resampler == nullptr)
            return false;
        m_resampler.reset(resampler);
        if (unnamed) {
            // One row per output channel, one column per input channel. With 10 channels in and 8
            // out, output 3 takes input 3 through entry 3 * 10 + 3 = 33. The matrix has to be set
            // before swr_init.
            std::vector<double> firstChannels(size_t(outChannels) * size_t(inChannels), 0.0);
            for (int channel = 0; channel < outChannels; ++channel)
                firstChannels[size_t(channel) * size_t(inChannels) + size_t(channel)] = 1.0;
            if (swr_set_matrix(resampler, firstChannels.data(), inChannels) < 0)
                return false;
        }
        if (swr_init(resampler) < 0)
            return false;
        m_out->freq = std::uint32_t(codec->sample_rate);
        m_out->chans = std::uint32_t(outChannels);
        m_maxFrames = std::uint64_t(std::llround(m_maxSeconds * double(codec->sample_rate)));
        // Only saves reallocations. A stated length beyond the cap is ignored, so a wrong header
        // cannot reserve a huge block. Ten seconds of 44100 Hz stereo reserve 10.5 * 44100 * 2 =
        // 926100 floats.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
            const double seconds = double(stream->duration) * av_q2d(stream->time_base);
            if (std::isfinite(seconds) && seconds > 0.0 && seconds <= m_maxSeconds)
                m_out->samples.reserve(size_t((seconds + 0.5) * codec->sample_rate) * size_t(outChannels));
        }
        return true;
    }

    // False once the cap is exceeded or conversion fails.
    bool append(const std::uint8_t** input, int count)
    {
        // An upper bound that counts samples still held in the converter, so the flush with null
        // input and count 0 gets room for them too.
        const int capacity = swr_get_out_samples(m_resampler.get(), count);
        if (capacity < 0)
            return false;
        if (capacity == 0)
            return true;
        const size_t chans = m_out->chans;
        const size_t start = m_out->samples.size();
        // Grows to the bound, converts in place, then cuts to what was written. For stereo, a
        // capacity of 1200 and 1152 frames written mean 2400 floats added and cut back to 2304.
        m_out->samples.resize(start + size_t(capacity) * chans);
        auto* target = reinterpret_cast<std::uint8_t*>(m_out->samples.data() + start);
        const int written = swr_convert(m_resampler.get(), &target, capacity, input, count);
        if (written < 0) {
            m_out->samples.resize(start);
            return false;
        }
        m_out->samples.resize(start + size_t(written) * chans);
        // Exactly the cap is still accepted; one frame more is not.
        if (m_out->frames() > m_maxFrames) {
            // Tells the cap apart from a failed conversion, as both return false.
            m_tooLong = true;
            return false;
        }
        return true;
    }

    bool tooLong() const { return m_tooLong; }

private:
    DecodedPcm* m_out;
    double m_maxSeconds;
    std::uint64_t m_maxFrames = 0;
    bool m_tooLong = false;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
};

// Receives every frame the decoder has ready; false when collecting must stop.
bool drainDecoder(AVCodecContext* codec, AVFrame* frame, PcmCollector& collector)
{
    for (;;) {
        const int status = avcodec_receive_frame(codec, frame);
        // EAGAIN means the decoder wants another packet, and EOF that a flush is complete. Neither
        // is a reason to stop collecting.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return true; // an undecodable frame loses its samples, not the file
        // extended_data has a pointer for every plane, while `data` has room for eight only, too
        // few for planar audio with more channels.
        const bool ok = collector.append(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        av_frame_unref(frame);
        if (!ok)
            return false;
    }
}

} // namespace

// Runs the demuxer, decoder and converter in one pass, then flushes the last two in that order.
// `out` is reset first and again on TooLong or when no frame came out.
DecodeStatus decodeWholeFile(const void* data, std::size_t size, double maxSeconds, DecodedPcm* out)
{
    *out = DecodedPcm();
    MemoryInput input(data, size);
    if (!input.open())
        return DecodeStatus::Format;
    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(input.codec()));
    if (!codec || avcodec_parameters_to_context(codec.get(), input.stream()->codecpar) < 0)
        return DecodeStatus::Format;
    // Gives the decoder the unit of the packets' timestamps.
    codec->pkt_timebase = input.stream()->time_base;
    if (avcodec_open2(codec.get(), input.codec(), nullptr) < 0 || codec->sample_rate <= 0)
        return DecodeStatus::Format;
    PcmCollector collector(out, maxSeconds);
    if (!collector.open(codec.get(), input.stream()))
        return DecodeStatus::Format;
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    if (!packet || !frame)
        return DecodeStatus::Format;
    bool collecting = true;
    // A read error ends the loop just as the end of the file does, so a truncated file yields what
    // was decoded up to there.
    while (collecting && av_read_frame(input.format(), packet.get()) >= 0) {
        // Packets of other streams, and those the decoder rejects, are skipped. An accepted packet
        // is drained at once so that the decoder can take the next one.
        if (packet->stream_index == input.streamIndex() && avcodec_send_packet(codec.get(), packet.get()) >= 0)
            collecting = drainDecoder(codec.get(), frame.get(), collector);
        av_packet_unref(packet.get());
    }
    // A null packet switches the decoder to draining, which releases the frames it was holding
    // back.
    if (collecting) {
        avcodec_send_packet(codec.get(), nullptr);
        collecting = drainDecoder(codec.get(), frame.get(), collector);
    }
    if (collector.tooLong()) {
        *out = DecodedPcm();
        return DecodeStatus::TooLong;
    }
    if (collecting)
        collector.append(nullptr, 0); // what the converter still holds
    if (out->frames() == 0) {
        *out = DecodedPcm();
        return DecodeStatus::Format;
    }
    // Padding the decoder leaves at the end (an mp4's edit list) is cut off.
    const std::int64_t stated = input.statedFrames();
    // Only ever shortens. With 44100 frames stated and 45056 decoded, the last 956 are dropped; a
    // stated length above the decoded one changes nothing.
    if (stated > 0 && std::uint64_t(stated) < out->frames())
        out->samples.resize(size_t(stated) * out->chans);
    out->samples.shrink_to_fit();
    return DecodeStatus::Ok;
}

// Tries the container's stated length first and reads packets only without one. The three results
// are written together on success and left untouched on failure.
DecodeStatus scanLength(
    const void* data, std::size_t size, std::uint64_t* frames, std::uint32_t* freq, std::uint32_t* chans)
{
    MemoryInput input(data, size);
    if (!input.open())
        return DecodeStatus::Format;
    const AVStream* stream = input.stream();
    const int rate = stream->codecpar->sample_rate;
    if (rate <= 0)
        return DecodeStatus::Format;
    // The common exit, so that a total of zero or less is a Format failure whichever way it was
    // found.
    const auto done = [&](std::int64_t total) {
        if (total <= 0)
            return DecodeStatus::Format;
        *frames = std::uint64_t(total);
        *freq = std::uint32_t(rate);
        *chans = std::uint32_t(std::clamp(stream->codecpar->ch_layout.nb_channels, 1, kMaxChannels));
        return DecodeStatus::Ok;
    };
    if (const std::int64_t stated = input.statedFrames(); stated > 0)
        return done(stated);
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return DecodeStatus::Format;
    std::int64_t durationTicks = 0;
    std::int64_t discarded = 0;
    bool everyPacketTimed = true;
    bool any = false;
    while (av_read_frame(input.format(), packet.get()) >= 0) {
        if (packet->stream_index == input.streamIndex()) {
            any = true;
            // One packet without a duration makes the sum useless, so the fallbacks below are used
            // instead.
            if (packet->duration > 0)
                durationTicks += packet->duration;
            else
                everyPacketTimed = false;
            size_t sideSize = 0;
            const std::uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
            // The side data starts with two little-endian 32-bit sample counts, to drop at the
            // start and at the end; both reads need 8 bytes.
            if (skip != nullptr && sideSize >= 8)
                discarded += std::int64_t(AV_RL32(skip)) + std::int64_t(AV_RL32(skip + 4));
        }
        av_packet_unref(packet.get());
    }
    if (!any)
        return DecodeStatus::Format;
    std::int64_t total = 0;
    // The sum is converted once, so rounding does not add up over packets. For example, 100
    // packets of 1152 samples at 44100 Hz give 115200 frames; with 1105 and 623 discarded, 113472
    // remain.
    if (everyPacketTimed) {
        total = av_rescale_q(durationTicks, stream->time_base, AVRational { 1, rate }) - discarded;
    } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        total = av_rescale_q(stream->duration, stream->time_base, AVRational { 1, rate });
    } else if (input.format()->duration != AV_NOPTS_VALUE && input.format()->duration > 0) {
        // The container's duration is in AV_TIME_BASE units, microseconds: 2500000 at 44100 Hz
        // gives 110250 frames.
        total = av_rescale(input.format()->duration, rate, AV_TIME_BASE);
    }
    return done(total);
}

// A null or unlisted family gives false, and so does a missing FFmpeg, because the lookup then
// returns null.
bool hasDecoderFor(const char* family)
{
    if (family == nullptr)
        return false;
    AVCodecID id = AV_CODEC_ID_NONE;
    if (std::strcmp(family, "flac") == 0)
        id = AV_CODEC_ID_FLAC;
    else if (std::strcmp(family, "aac") == 0)
        id = AV_CODEC_ID_AAC;
    else if (std::strcmp(family, "opus") == 0)
        id = AV_CODEC_ID_OPUS;
    return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

} // namespace vorlane::bass::detail
