#pragma once

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <memory>

namespace vorlane::net {

struct FileDigest {
    QString sha256; // 64 lower-case hex digits; empty on failure
    QString error; // "file.read_failed", "job.cancelled" or empty
    qint64 bytes = 0;
};

// An incremental SHA-256 through OpenSSL, which uses the processor's SHA
// instructions where it has them: several times faster than Qt's own over a
// video of gigabytes.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    bool isValid() const;
    void addData(QByteArrayView bytes);
    // 64 lower-case hex digits; ends the digest.
    QString hexResult();

private:
    struct Context;
    std::unique_ptr<Context> d;
};

// The SHA-256 of the file, read in 64 KiB blocks; `cancelled` (may be null) is
// looked at before each block. Any thread.
FileDigest sha256OfFile(const QString& path, const std::atomic<bool>* cancelled);

} // namespace vorlane::net
