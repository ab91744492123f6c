#pragma once

#include "app/runtime/media/ffmpeg/MediaJobControl.h"

#include <QString>

#include <functional>

namespace vorlane::media {

// How a chunked copy ended; `errorString` is the failing file's own error text.
struct ChunkedCopyOutcome {
    enum Failure { None, Cancelled, OpenSource, OpenDestination, Read, Write, Flush };
    Failure failure = None;
    QString errorString;
};

// Copies the regular file `source` over `destination` in 1 MiB chunks on a
// worker thread, checking the job's cancel flag before every read and write
// and calling `afterChunk` with the bytes copied so far and the total.
ChunkedCopyOutcome copyFileInChunks(const QString& source, const QString& destination, const MediaJobCancel& control,
    const std::function<void(qint64 copied, qint64 total)>& afterChunk);

} // namespace vorlane::media
