#pragma once

#include "net/NetHttpRequest.h"
#include "net/NetHttpResponse.h"

#include <functional>

namespace vorlane::net {

// How the chart-sharing operations talk HTTP. GUI thread only.
class NetTransportPort {
public:
    using FinishedFunction = std::function<void(NetHttpResponse)>;
    using ProgressFunction = std::function<void(qint64 done, qint64 total)>;
    using CancelFunction = std::function<void()>;

    virtual ~NetTransportPort() = default;

    // Sends the request. `onFinished` is called exactly once, always on a later
    // turn of the event loop (also for a refused descriptor), unless the transport
    // is destroyed first; progress calls all come before it. The cancel function
    // ends the request with "job.cancelled"; called later or twice it does nothing.
    virtual CancelFunction request(NetHttpRequest request, FinishedFunction onFinished, ProgressFunction onProgress)
        = 0;
    // Drops the session's manager and so its cookie jar; an unknown key does nothing.
    virtual void releaseSession(const QString& sessionKey) = 0;
};

} // namespace vorlane::net
