/*
 * Copies one file piece by piece so that a cancel takes effect between steps and progress can be
 * reported. Both files are opened before the first byte moves, and the first failure ends the copy
 * with its kind and error text. The destination is emptied on opening and not removed on a failure
 * or cancel, so the caller has to deal with a partial file.
 */
#include "app/runtime/media/files/ChunkedCopy.h"

#include "platform/RegularFile.h"

#include <QFile>

#include <unistd.h>

namespace vorlane::media {
namespace {

constexpr qint64 kChunk = 1048576;

} // namespace

ChunkedCopyOutcome copyFileInChunks(const QString& source, const QString& destination, const MediaJobCancel& control,
    const std::function<void(qint64 copied, qint64 total)>& afterChunk)
{
    // A regular file only: a FIFO named like the video must not block the job.
    QFile in;
    const int fd = platform::openRegularFileForReading(source);
    if (fd < 0 || !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        QFile named(source);
        named.open(QIODevice::ReadOnly);
        return { ChunkedCopyOutcome::OpenSource, named.errorString() };
    }
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return { ChunkedCopyOutcome::OpenDestination, out.errorString() };
    // Serves the progress calls only; the loop ends by atEnd. A file of 2621440 bytes reports
    // 1048576, 2097152, then 2621440.
    const qint64 total = in.size();
    qint64 copied = 0;
    while (!in.atEnd()) {
        if (control.isCancelled())
            return { ChunkedCopyOutcome::Cancelled, {} };
        const QByteArray chunk = in.read(kChunk);
        // An empty read before the end is a failure; carrying on would loop forever.
        if (chunk.isEmpty())
            return { ChunkedCopyOutcome::Read, in.errorString() };
        for (qint64 written = 0; written < chunk.size();) {
            if (control.isCancelled())
                return { ChunkedCopyOutcome::Cancelled, {} };
            const qint64 step = out.write(chunk.constData() + written, chunk.size() - written);
            // A write may take fewer bytes than offered, and the loop then sends the rest. 0 is
            // refused along with -1, as it would never advance.
            if (step < 1)
                return { ChunkedCopyOutcome::Write, out.errorString() };
            written += step;
        }
        copied += chunk.size();
        if (afterChunk)
            afterChunk(copied, total);
    }
    // QFile buffers writes, so a full disk may show only here; left to the destructor, the error
    // would be lost.
    if (!out.flush())
        return { ChunkedCopyOutcome::Flush, out.errorString() };
    if (control.isCancelled())
        return { ChunkedCopyOutcome::Cancelled, {} };
    return {};
}

} // namespace vorlane::media
