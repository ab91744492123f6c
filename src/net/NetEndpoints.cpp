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
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

} // namespace vorlane::net
