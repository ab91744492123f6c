/*
 * Computes SHA-256 digests piece by piece through OpenSSL and uses that to hash whole files. A
 * validity flag beside the OpenSSL context ties the steps together: a failed setup or the call of
 * hexResult clears it, and from then on added data is ignored and the result is empty.
 */
#include "net/NetFileDigest.h"

#include <QFile>

#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace vorlane::net {

struct Sha256::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Initialised after the context, in declaration order, so a failed allocation yields false
    // before OpenSSL is handed a null pointer.
    bool valid = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1;
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256()
    : d(std::make_unique<Context>())
{
}

Sha256::~Sha256() = default;

bool Sha256::isValid() const
{
    return d->valid;
}

void Sha256::addData(QByteArrayView bytes)
{
    if (d->valid)
        EVP_DigestUpdate(d->context, bytes.data(), size_t(bytes.size()));
}

QString Sha256::hexResult()
{
    if (!d->valid)
        return {};
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Cleared before finalising, so a second hexResult returns empty instead of finalising the
    // context twice.
    d->valid = false;
    if (EVP_DigestFinal_ex(d->context, value, &length) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(value), int(length)).toHex());
}

FileDigest sha256OfFile(const QString& path, const std::atomic<bool>* cancelled)
{
    FileDigest digest;
    QFile file(path);
    Sha256 hash;
    if (!hash.isValid() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        digest.error = u"file.read_failed"_s;
        return digest;
    }
    QByteArray block(65536, Qt::Uninitialized);
    while (true) {
        if (cancelled && cancelled->load()) {
            digest.error = u"job.cancelled"_s;
            return digest;
        }
        // A block may be filled in part: 70000 bytes can arrive as 65536 and 4464, and only a
        // count of 0 ends the loop.
        const qint64 count = file.read(block.data(), block.size());
        if (count < 0) {
            digest.error = u"file.read_failed"_s;
            return digest;
        }
        if (count == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), count));
        digest.bytes += count;
    }
    digest.sha256 = hash.hexResult();
    return digest;
}

} // namespace vorlane::net
