/*
 * Derives the manifest address from the build setting: usableUpdateBaseUrl() reduces a placeholder
 * to empty, and manifestUrl() appends the path only to a base that passes the scheme check.
 */
#include "app/ui/update/UpdateEndpoint.h"

#include "net/NetEndpoints.h"

#ifndef VORLANE_UPDATE_BASE_URL
#define VORLANE_UPDATE_BASE_URL ""
#endif

namespace vorlane::update {

QString configuredUpdateBaseUrl()
{
    return usableUpdateBaseUrl(QString::fromUtf8(VORLANE_UPDATE_BASE_URL));
}

QString usableUpdateBaseUrl(const QString& configured)
{
    const QString base = configured.trimmed();
    // A malformed address has an empty host in strict mode and is returned unchanged;
    // manifestUrl() judges it later.
    const QString host = QUrl(base, QUrl::StrictMode).host().toLower();
    if (base.isEmpty() || host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid")))
        return {};
    return base;
}

QUrl manifestUrl(const QString& baseUrl, int buildMajor)
{
    QString base = baseUrl.trimmed();
    // The appended path begins with a slash, so trailing ones must go.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!net::isSecureOrLoopbackUrl(QUrl(base, QUrl::StrictMode)))
        return {};
    return QUrl(base + QStringLiteral("/update/%1/latest.json").arg(buildMajor));
}

} // namespace vorlane::update
