#pragma once

#include <QMetaObject>
#include <QNetworkReply>

namespace vorlane::net {

// What the network thread may hold for a reply before this thread has read it:
// past it the connection stops reading, so a sender faster than the reader
// waits in its socket instead of growing the heap.
inline constexpr qint64 kReplyBufferBytes = 262144;

// Qt hands the limit to the network thread only once the request has started
// there; a request with a body starts a turn of the event loop later, so the
// limit is given again then.
inline void limitReplyBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReplyBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(kReplyBufferBytes); }, Qt::QueuedConnection);
}

} // namespace vorlane::net
