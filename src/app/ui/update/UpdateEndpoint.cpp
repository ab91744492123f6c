#include "app/ui/update/UpdateEndpoint.h"

#include <QHostAddress>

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
    const QUrl origin(base, QUrl::StrictMode);
    if (!origin.isValid() || origin.host().isEmpty())
        return {};
    const QString scheme = origin.scheme();
    if (scheme != QLatin1String("https")) {
        const QHostAddress host(origin.host());
        const bool loopback = origin.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
        if (scheme != QLatin1String("http") || !loopback)
            return {};
    }
    return QUrl(base + QStringLiteral("/update/%1/latest.json").arg(buildMajor));
}

} // namespace vorlane::update
