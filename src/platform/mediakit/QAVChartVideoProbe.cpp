#include "platform/mediakit/QAVChartVideoProbe.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qav {
namespace {

constexpr int kIoBufferBytes = 32768;

struct FileCursor {
    int fd = -1;
    std::int64_t size = 0;
};

int readFile(void* opaque, std::uint8_t* buffer, int size)
{
    const auto* cursor = static_cast<FileCursor*>(opaque);
    ssize_t count = 0;
    do {
        count = ::read(cursor->fd, buffer, size_t(size));
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return AVERROR(errno);
    return count == 0 ? AVERROR_EOF : int(count);
}

std::int64_t seekFile(void* opaque, std::int64_t offset, int whence)
{
    const auto* cursor = static_cast<FileCursor*>(opaque);
    if (whence & AVSEEK_SIZE)
        return cursor->size;
    const off_t at = ::lseek(cursor->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

// External references and playlists would open further files through this: none are allowed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// FFmpeg's side of one probe; everything it holds goes with it.
class ProbeInput {
public:
    explicit ProbeInput(int fd, std::int64_t size)
        : m_cursor { fd, size }
    {
    }
    ~ProbeInput()
    {
        if (m_format != nullptr)
            avformat_close_input(&m_format);
        if (m_io != nullptr) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }
    ProbeInput(const ProbeInput&) = delete;
    ProbeInput& operator=(const ProbeInput&) = delete;

    bool hasVideoStream()
    {
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
        if (buffer == nullptr)
            return false;
        m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m_cursor, readFile, nullptr, seekFile);
        if (m_io == nullptr) {
            av_free(buffer);
            return false;
        }
        AVFormatContext* format = avformat_alloc_context();
        if (format == nullptr)
            return false;
        format->pb = m_io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        format->io_open = refuseNestedOpen;
        format->format_whitelist = av_strdup(kChartVideoFormats);
        // On failure avformat_open_input frees the context and nulls the pointer.
        if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
            return false;
        m_format = format;
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        return av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
    }

private:
    FileCursor m_cursor;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
};

} // namespace

bool isChartVideoFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool video = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        ProbeInput input(fd, std::int64_t(info.st_size));
        video = input.hasVideoStream();
    }
    ::close(fd);
    return video;
}

} // namespace qav
