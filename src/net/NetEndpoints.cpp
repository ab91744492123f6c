/*
 * Picks the service's base address, decides which addresses may be requested, and builds endpoint,
 * resource and redirect addresses. One rule, https or loopback http, judges redirect targets and
 * whatever address a caller passes in. The functions keep no state between calls.
 */
#include "net/NetEndpoints.h"

#include <QHostAddress>

#ifndef VORLANE_NET_BASE_URL
#define VORLANE_NET_BASE_URL "https://taviro.invalid/api3/api"
#endif

using namespace Qt::StringLiterals;

namespace vorlane::net {

bool isSecureOrLoopbackUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https"_L1)
        return true;
    const QHostAddress host(url.host());
    const bool loopback = url.host() == "localhost"_L1 || (!host.isNull() && host.isLoopback());
    return url.scheme() == "http"_L1 && loopback;
}

QUrl configuredNetBaseUrl()
{
    const QString override = qEnvironmentVariable("VORLANE_NET_BASE_URL").trimmed();
    return QUrl(override.isEmpty() ? QString::fromUtf8(VORLANE_NET_BASE_URL) : override, QUrl::StrictMode);
}

QString netSiteAddress(const QUrl& base)
{
    QUrl site;
    site.setScheme(base.scheme());
    site.setHost(base.host());
    site.setPort(base.port());
    site.setPath(u"/"_s);
    return site.toString();
}

QUrl netEndpointUrl(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString basePath = base.path();
    // A base path "/api3/api/" with "/maichart/list" gives "/api3/api/maichart/list", without a
    // double slash.
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

QUrl netResourceUrl(const QUrl& base, const QString& chartId, const QString& remotePath)
{
    QString text = base.toString();
    while (text.endsWith(u'/'))
        text.chop(1);
    // Joined as text because setPath would encode the "?" that starts a query in remotePath. An id
    // "a/b" becomes "a%2Fb" and so stays one segment.
    return QUrl(text + "/maichart/"_L1 + QString::fromLatin1(QUrl::toPercentEncoding(chartId)) + u'/' + remotePath,
        QUrl::TolerantMode);
}

QUrl followableRedirectTarget(const QUrl& current, int status, const QByteArray& location, int hopsSoFar)
{
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // hopsSoFar counts the redirects already followed: 4 still allows a fifth, 5 ends the chain.
    if (!redirect || location.isEmpty() || hopsSoFar >= kMaxRedirectHops)
        return {};
    const QUrl target = current.resolved(QUrl::fromEncoded(location));
    // Every hop keeps to the rule of the base address: https, or http on loopback only.
    if (!isSecureOrLoopbackUrl(target) || (current.scheme() == "https"_L1 && target.scheme() == "http"_L1))
        return {};
    return target;
}

} // namespace vorlane::net
