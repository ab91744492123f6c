#pragma once

#include <QString>

#include <atomic>

namespace vorlane::net {

struct FileDigest {
    QString sha256; // 64 lower-case hex digits; empty on failure
    QString error; // "file.read_failed", "job.cancelled" or empty
    qint64 bytes = 0;
};

// The SHA-256 of the file, read in 64 KiB blocks; `cancelled` (may be null) is
// looked at before each block. Any thread.
FileDigest sha256OfFile(const QString& path, const std::atomic<bool>* cancelled);

} // namespace vorlane::net
