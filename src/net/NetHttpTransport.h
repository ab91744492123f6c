#pragma once

#include "net/NetTransportPort.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>

#include <memory>

class QNetworkAccessManager;

namespace vorlane::platform {
class AtomicFileWriter;
}

namespace vorlane::net {

// The HTTP transport of the chart-sharing client: one network access manager
// (cookie jar and connections) per session key, children of the transport; one
// internal transfer per request. Redirects are followed by the transport itself,
// hop by hop, so that no cookie or authorisation of one origin reaches another.
// Certificates are checked by Qt; the only way to trust another authority is
// `extraCaCertificates` (tests). A download's discarded file is closed on the
// pool, and the transport waits for every such close before it goes. GUI
// thread only.
class NetHttpTransport : public QObject, public NetTransportPort {
public:
    explicit NetHttpTransport(QObject* parent = nullptr, QList<QSslCertificate> extraCaCertificates = {});
    ~NetHttpTransport() override;

    CancelFunction request(NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress) override;
    void releaseSession(const QString& sessionKey) override;

    // The session's manager, made on first use.
    QNetworkAccessManager* sessionManager(const QString& sessionKey);
    // A manager of its own for one transfer, given the same proxy.
    QNetworkAccessManager* oneOffManager(QObject* owner) const;
    const QList<QSslCertificate>& extraCaCertificates() const { return m_extraCaCertificates; }
    // Closes a download's file that is never committed on the pool: closing
    // one of gigabytes frees them all, which would be felt on this thread.
    void releaseDiscardedFile(std::unique_ptr<platform::AtomicFileWriter> file);

private:
    QList<QFuture<void>> m_releases;
    QHash<QString, QNetworkAccessManager*> m_sessions;
    QNetworkProxy m_proxy;
    QList<QSslCertificate> m_extraCaCertificates;
};

} // namespace vorlane::net
