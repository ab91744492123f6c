#pragma once

#include <QByteArray>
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

// The chart resource "/maichart/<id>/<remotePath>" below the base; the id is
// percent-encoded as one segment, `remotePath` may carry a query ("image?fullImage=true").
QUrl netResourceUrl(const QUrl& base, const QString& chartId, const QString& remotePath);

// Where a redirect answer leads when the client follows it: 301, 302, 303, 307
// or 308 with a Location that `isSecureOrLoopbackUrl` accepts, never from https
// down to http, and at most `kMaxRedirectHops` hops in a chain; empty otherwise. Each
// hop is a request of its own, so the cookie jar gives it only its own cookies.
inline constexpr int kMaxRedirectHops = 5;
// The "reason" an error object carries when a chain ended at that limit.
inline constexpr char kTooManyRedirectsReason[] = "too_many_redirects";
QUrl followableRedirectTarget(const QUrl& current, int status, const QByteArray& location, int hopsSoFar);

} // namespace vorlane::net
