#pragma once

#include <QString>
#include <QUrl>

namespace vorlane::net {

// https, or http to a loopback host ("localhost", 127.0.0.0/8, ::1) for local servers.
bool isSecureOrLoopbackUrl(const QUrl& url);

// The service's API base address: the environment variable VORLANE_NET_BASE_URL
// when set, else the build's setting of the same name.
QUrl configuredNetBaseUrl();

// The site address every Referer names: the base's scheme, host and port and "/".
QString netSiteAddress(const QUrl& base);

// `path` ("/maichart/list") appended to the base address's path.
QUrl netEndpointUrl(const QUrl& base, const QString& path);

} // namespace vorlane::net
