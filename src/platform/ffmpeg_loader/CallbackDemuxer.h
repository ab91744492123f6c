#pragma once

#include <cstdint>

struct AVFormatContext;
struct AVIOContext;

namespace vorlane::platform {

// A demuxer that reads only through the caller's callbacks: FFmpeg picks one
// of the listed demuxers by content, and a playlist or an external reference
// cannot make it open anything else. Owns its I/O and format contexts.
class CallbackDemuxer {
public:
    using ReadFunction = int (*)(void* opaque, std::uint8_t* buffer, int size);
    using SeekFunction = std::int64_t (*)(void* opaque, std::int64_t offset, int whence);

    CallbackDemuxer() = default;
    ~CallbackDemuxer();
    CallbackDemuxer(const CallbackDemuxer&) = delete;
    CallbackDemuxer& operator=(const CallbackDemuxer&) = delete;

    // Opens the container (formatWhitelist: FFmpeg's comma-separated demuxer
    // names) and reads its stream information; false on any failure. Once only.
    bool open(void* opaque, ReadFunction read, SeekFunction seek, const char* formatWhitelist);
    // Null until open succeeded in opening the container.
    AVFormatContext* format() const { return m_format; }

private:
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
};

} // namespace vorlane::platform
