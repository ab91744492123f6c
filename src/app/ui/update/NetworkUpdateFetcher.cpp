/*
 * Downloads one small document per call and reports the result through a completion callback. Each
 * fetch has its own reply and completion, so calls can overlap; they share the network manager and
 * the timeout. The size limit is applied twice, during the transfer and again on the finished
 * body.
 */
#include "app/ui/update/NetworkUpdateFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace vorlane::update {

NetworkUpdateFetcher::NetworkUpdateFetcher(QObject* parent, int transferTimeoutMs)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_transferTimeoutMs(transferTimeoutMs)
{
    // This setting applies to the whole application, not just to this object's manager.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

void NetworkUpdateFetcher::fetch(const QUrl& url, Completion completion)
{
    QNetworkRequest request(url);
    // Limits the time without any transferred bytes, not the total duration.
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = m_network->get(request);
    auto done = std::make_shared<Completion>(std::move(completion));
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // abort makes the reply finish with an error, so the completion is still called, from the
        // finished handler.
        if (received > kMaxManifestBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, done]() {
        reply->deleteLater();
        // Qt reports 4xx/5xx answers as errors too; those read as their status.
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttribute.toInt();
        // Any status other than 200 fails, even a 204 that Qt reports without an error.
        const bool httpFailure = statusAttribute.isValid() && status != 200;
        if (reply->error() != QNetworkReply::NoError && !httpFailure) {
            (*done)(false, {}, reply->errorString());
            return;
        }
        if (httpFailure) {
            (*done)(false, {}, QStringLiteral("HTTP %1").arg(status));
            return;
        }
        // One byte above the limit is enough to tell: 65536 bytes pass, 65537 are refused.
        const QByteArray body = reply->read(kMaxManifestBytes + 1);
        if (body.size() > kMaxManifestBytes) {
            (*done)(false, {}, QStringLiteral("manifest exceeds the size limit"));
            return;
        }
        (*done)(true, body, QString());
    });
}

} // namespace vorlane::update
