/*
 * Reads a whole regular file into memory within a size limit and sorts the outcomes into status
 * values. The open and the size check come first, so no buffer is allocated for a refused file.
 * One loop then fills a buffer of the size found at the open, and the caller's array is set only
 * when the status is Ok.
 */
#include "platform/audio/AudioFileGuard.h"

#include "platform/RegularFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::audio_decode {

AudioFileReadStatus readAudioFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    if (path.isEmpty())
        return AudioFileReadStatus::Missing;
    // Only a regular file is kept open, so a FIFO never blocks the open; a
    // refused one tells what it is.
    struct stat info { };
    const int fd = platform::openRegularFileForReading(path, &info);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || (errno == EINVAL && S_ISDIR(info.st_mode)))
            return AudioFileReadStatus::Missing;
        // info starts zeroed, so a nonzero st_mode shows that the file was examined; EINVAL
        // without it counts as Unreadable.
        return errno == EINVAL && info.st_mode != 0 ? AudioFileReadStatus::NotRegular : AudioFileReadStatus::Unreadable;
    }
    AudioFileReadStatus status = AudioFileReadStatus::Ok;
    if (info.st_size > maxBytes)
        status = AudioFileReadStatus::TooLarge;
    else if (info.st_size == 0)
        status = AudioFileReadStatus::Empty;
    if (status == AudioFileReadStatus::Ok) {
        QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
            // A signal can interrupt the read before a byte arrives, so try again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        if (done == 0)
            status = AudioFileReadStatus::Empty;
        else if (done < data.size() && done > 0)
            data.truncate(qsizetype(done)); // shrank while read: keep what was there
        if (status == AudioFileReadStatus::Ok)
            *bytes = std::move(data);
    }
    ::close(fd);
    return status;
}

} // namespace vorlane::audio_decode
