#pragma once

#include "net/NetTransportPort.h"

#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>

class QNetworkAccessManager;

namespace vorlane::net {

// The HTTP transport of the chart-sharing client: one network access manager
// (cookie jar and connections) per session key, children of the transport; one
// internal transfer per request. Redirects are followed by the transport itself,
// hop by hop, so that no cookie or authorisation of one origin reaches another.
// Certificates are checked by Qt; the only way to trust another authority is
// `extraCaCertificates` (tests). GUI thread only.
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

private:
    QHash<QString, QNetworkAccessManager*> m_sessions;
    QNetworkProxy m_proxy;
    QList<QSslCertificate> m_extraCaCertificates;
};

} // namespace vorlane::net
