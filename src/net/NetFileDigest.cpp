#include "net/NetFileDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::net {

FileDigest sha256OfFile(const QString& path, const std::atomic<bool>* cancelled)
{
    FileDigest digest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        digest.error = u"file.read_failed"_s;
        return digest;
    }
    // OpenSSL's digest uses the processor's SHA instructions where it has them,
    // several times faster than Qt's own over a video of gigabytes.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1) {
        digest.error = u"file.read_failed"_s;
        return digest;
    }
    QByteArray block(65536, Qt::Uninitialized);
    while (true) {
        if (cancelled && cancelled->load()) {
            digest.error = u"job.cancelled"_s;
            return digest;
        }
        const qint64 count = file.read(block.data(), block.size());
        if (count < 0) {
            digest.error = u"file.read_failed"_s;
            return digest;
        }
        if (count == 0)
            break;
        EVP_DigestUpdate(hash.get(), block.constData(), size_t(count));
        digest.bytes += count;
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash.get(), value, &length);
    digest.sha256 = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(value), int(length)).toHex());
    return digest;
}

} // namespace vorlane::net
