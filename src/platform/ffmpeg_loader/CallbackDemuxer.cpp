/*
 * Builds an FFmpeg demuxer on the caller's read and seek callbacks by putting a custom I/O context
 * under a format context, and takes both down in the opposite order.
 */
#include "platform/ffmpeg_loader/CallbackDemuxer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace vorlane::platform {
namespace {

constexpr int kIoBufferBytes = 32768;

int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace

CallbackDemuxer::~CallbackDemuxer()
{
    // Closed first because it reads through m_io. As custom I/O, m_io is not closed along with it.
    if (m_format != nullptr)
        avformat_close_input(&m_format);
    if (m_io != nullptr) {
        // FFmpeg may have replaced the buffer since open(), so the context's current one is freed.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

bool CallbackDemuxer::open(void* opaque, ReadFunction read, SeekFunction seek, const char* formatWhitelist)
{
    // m_io also stays set after a later step fails, so a failed object cannot be opened again.
    if (m_io != nullptr)
        return false;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr)
        return false;
    m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, opaque, read, nullptr, seek);
    if (m_io == nullptr) {
        // Without an I/O context nothing else owns the buffer.
        av_free(buffer);
        return false;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr)
        return false;
    format->pb = m_io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;
    format->format_whitelist = av_strdup(formatWhitelist);
    // On failure avformat_open_input frees the context and nulls the pointer.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
        return false;
    m_format = format;
    return avformat_find_stream_info(m_format, nullptr) >= 0;
}

} // namespace vorlane::platform
