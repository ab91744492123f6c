#pragma once

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <functional>

namespace vorlane::media {

// What one archive entry's source reports while libzip writes the archive
// (libzip reads every source during zip_close, in entry order).
struct ZipEntrySourceHooks {
    // Called once, right before the entry is first read; false cancels the write.
    std::function<bool()> beforeRead;
    // Called when the entry's file cannot be opened or read.
    std::function<void()> onFailure;
};

// A libzip source over bytes in memory.
zip_source_t* createMemoryZipSource(const QByteArray& data, ZipEntrySourceHooks hooks, zip_error_t* error);

// A libzip source over the file at `path`, opened only when libzip reads it,
// without blocking and only when it is a regular file: a FIFO or a device
// fails the entry at once instead of stalling the write.
zip_source_t* createRegularFileZipSource(const QString& path, ZipEntrySourceHooks hooks, zip_error_t* error);

} // namespace vorlane::media
