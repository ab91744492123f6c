#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace vorlane::net {

// One part of a multipart/form-data body.
struct NetHttpFormPart {
    QByteArray name;
    // The content when `filePath` is empty.
    QByteArray body;
    // When not empty, the content is read from this file.
    QString filePath;
    // Announced for a file part.
    QString fileName;
    // Sent only when not empty.
    QByteArray contentType;
};

// What one request of the chart-sharing client asks of the transport.
struct NetHttpRequest {
    QUrl url; // absolute, https (or http)
    QByteArray method = "GET"; // "GET" or "POST"
    // Applied in order after "User-Agent" and "Accept"; a same-named header replaces the earlier one.
    QList<QPair<QByteArray, QByteArray>> headers;
    // A POST with parts sends them as multipart/form-data; else `body`.
    QList<NetHttpFormPart> formParts;
    QByteArray body;
    // Selects the session (cookie jar and connections); empty is the anonymous one.
    QString sessionKey;
    // When not empty, the body streams into this file, committed only on success.
    QString downloadPath;
    // 1 to 90000 ms; for a streamed GET download the longest gap between chunks.
    qint32 timeoutMs = 60000;
    // 0 to 90000 ms; the first arming of the deadline, 0 meaning `timeoutMs`.
    qint32 initialTimeoutMs = 0;
    // The largest body accepted, decoded bytes.
    qint64 maxBytes = 16777216;
    // A 2xx that declares "Content-Length: 0" and sends nothing passes `requireBody`.
    bool allowDeclaredEmpty = false;
    // A 2xx without a single body byte is an error.
    bool requireBody = true;
    // Send through a one-off manager: no shared cookies or connections.
    bool freshConnection = false;
};

} // namespace vorlane::net
