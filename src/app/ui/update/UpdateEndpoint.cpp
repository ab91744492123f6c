#include "app/ui/update/UpdateEndpoint.h"

#include "net/NetEndpoints.h"

#ifndef VORLANE_UPDATE_BASE_URL
#define VORLANE_UPDATE_BASE_URL "https://updates.vorlane.invalid"
#endif

namespace vorlane::update {

QString configuredUpdateBaseUrl()
{
    return QString::fromUtf8(VORLANE_UPDATE_BASE_URL);
}

QUrl manifestUrl(const QString& baseUrl, int buildMajor)
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!net::isSecureOrLoopbackUrl(QUrl(base, QUrl::StrictMode)))
        return {};
    return QUrl(base + QStringLiteral("/update/%1/latest.json").arg(buildMajor));
}

} // namespace vorlane::update
