#pragma once

#include <QString>

#include <zip.h>

namespace vorlane::net {

// A libzip source over the file at `path`, opened only when libzip reads it
// (at zip_close) and only as a regular file: a FIFO or a device fails its
// entry at once instead of stalling the archive.
zip_source_t* createRegularFileZipSource(const QString& path, zip_error_t* error);

} // namespace vorlane::net
