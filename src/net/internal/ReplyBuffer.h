#pragma once

#include <QNetworkReply>

namespace vorlane::net {

// What the network thread may hold for a reply before this thread has read it:
// past it the connection stops reading, so a sender faster than the reader
// waits in its socket instead of growing the heap.
inline constexpr qint64 kReplyBufferBytes = 262144;

inline void limitReplyBuffer(QNetworkReply* reply)
{
    reply->setReadBufferSize(kReplyBufferBytes);
}

} // namespace vorlane::net
