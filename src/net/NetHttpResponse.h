#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace vorlane::net {

// The one answer of the transport to one request.
struct NetHttpResponse {
    int status = 0; // 0 when no status arrived
    // The whole body; for a download only its first 4096 bytes.
    QByteArray body;
    QByteArray contentType; // raw header
    QByteArray retryAfter; // raw header
    qint64 bytesReceived = 0;
    qint64 elapsedMs = 0;
    // Empty on success; else {"code", "message", "retryable"[, "upstreamStatus"][, "reason"]}.
    QJsonObject error;
    bool cancelled = false;
    // A status arrived or upload bytes left: the request may have taken effect.
    bool requestSent = false;
    // "Content-Length: 0" and no body byte.
    bool declaredEmpty = false;
    bool http2 = false;
};

} // namespace vorlane::net
