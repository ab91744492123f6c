#pragma once

#include "net/NetEndpoints.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>

class QNetworkAccessManager;

namespace vorlane::net {

// What one resource download came to.
struct NetResourceDownloadResult {
    bool ok = false; // the file was completed and committed
    bool cancelled = false; // the cancel flag was seen, before the start or during the wait
    bool blocked = false; // 403, 429 or a page that looks like a block
    qint32 httpStatus = 0; // 0 when there is no reply status
    qint64 bytesReceived = 0; // body bytes written to the file
    qint64 elapsedMs = 0; // from sending the request to the end of the wait
    QString errorMessage; // empty on success and on cancellation
};

// The most a resource may bring: 16 MiB for "chart", 4 GiB for the others.
qint64 maxResourceBytes(const QString& resource);

// Fetches the chart's resource ("track", "image?fullImage=true", "chart", ...)
// from `base` into `destinationPath` and waits for it in a local event loop,
// so the calling thread blocks until it ends, times out or is cancelled. The
// file is replaced only by a complete body. `manager` belongs to the calling
// thread; `cancelFlag` may be null. Redirects follow `followableRedirectTarget`;
// the base must be https or loopback http.
NetResourceDownloadResult downloadNetResource(QNetworkAccessManager* manager, const QString& chartId,
    const QString& resource, const QString& destinationPath, const std::atomic<bool>* cancelFlag,
    const QUrl& base = configuredNetBaseUrl());

// An HTML or challenge page in place of the file: a text/html Content-Type, or
// one of the signs of such a page in the first 4096 bytes of the body.
bool looksLikeBlockedPage(const QByteArray& bodyHead, const QString& contentType);

// "track" -> "track.mp3", "image?fullImage=true" -> "bg.jpg", "chart" ->
// "maidata.txt"; any other name stays as it is (compared exactly).
QString resourceFileName(const QString& resource);

} // namespace vorlane::net
