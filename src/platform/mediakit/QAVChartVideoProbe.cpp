/*
 * Decides whether a path holds a chart video by opening it once and letting the demuxer read
 * through that same descriptor. The two callbacks share a cursor on the prober's stack, so the
 * file whose type was checked is the file that is read.
 */
#include "platform/mediakit/QAVChartVideoProbe.h"

#include "platform/ffmpeg_loader/CallbackDemuxer.h"

#include <QFile>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qav {
namespace {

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
    // A size query is answered from the cursor and leaves the read position alone.
    if (whence & AVSEEK_SIZE)
        return cursor->size;
    const off_t at = ::lseek(cursor->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : std::int64_t(at);
}

} // namespace

bool isChartVideoFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool video = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        FileCursor cursor { fd, std::int64_t(info.st_size) };
        // Declared in the inner scope, the demuxer is gone before its descriptor closes.
        vorlane::platform::CallbackDemuxer demuxer;
        video = demuxer.open(&cursor, readFile, seekFile, kChartVideoFormats)
            && av_find_best_stream(demuxer.format(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
    }
    ::close(fd);
    return video;
}

} // namespace qav
