#pragma once

#include <QString>
#include <QUrl>

namespace vorlane::update {

// The update endpoint's base address as configured at build time; empty when
// the build sets none.
QString configuredUpdateBaseUrl();

// `configured` as an endpoint to ask, or empty for none: a blank value, or an
// address under the reserved ".invalid" domain, which can never resolve.
QString usableUpdateBaseUrl(const QString& configured);

// Manifest address for a build major under a base address, or an invalid URL
// when the base is unusable: it must be an https origin, except that plain http
// is accepted for loopback hosts (local test servers).
QUrl manifestUrl(const QString& baseUrl, int buildMajor);

} // namespace vorlane::update
