#include "platform/audio/AudioFileGuard.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlane::audio_decode {

AudioFileReadStatus readAudioFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    if (path.isEmpty())
        return AudioFileReadStatus::Missing;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; the descriptor is checked
    // before anything is read from it.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? AudioFileReadStatus::Missing : AudioFileReadStatus::Unreadable;
    struct stat info { };
    AudioFileReadStatus status = AudioFileReadStatus::Ok;
    if (::fstat(fd, &info) != 0)
        status = AudioFileReadStatus::Unreadable;
    else if (S_ISDIR(info.st_mode))
        status = AudioFileReadStatus::Missing;
    else if (!S_ISREG(info.st_mode))
        status = AudioFileReadStatus::NotRegular;
    else if (info.st_size > maxBytes)
        status = AudioFileReadStatus::TooLarge;
    else if (info.st_size == 0)
        status = AudioFileReadStatus::Empty;
    if (status == AudioFileReadStatus::Ok) {
        QByteArray data(qsizetype(info.st_size), Qt::Uninitialized);
        qint64 done = 0;
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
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
