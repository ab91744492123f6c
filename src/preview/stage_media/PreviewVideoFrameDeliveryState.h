#pragma once

#include "platform/mediakit/QAVVideoFrame.h"

#include <QMutex>

#include <functional>
#include <memory>

class QObject;

// The mailbox of one video source: hands decoded frames from the player's worker
// thread to the GUI thread. While coalescing, a frame waiting for the GUI thread is
// replaced by newer ones instead of queuing more calls, so a busy GUI thread gets
// the newest picture and never a backlog. Shared by the host, the player's signal
// functors and every queued call; it lives as long as the last of them.
class PreviewVideoFrameDeliveryState {
public:
    struct Delivery {
        QAVVideoFrame frame;
    };
    // Called on the GUI thread with each delivered frame.
    using Deliver = std::function<void(const QAVVideoFrame& frame)>;

    explicit PreviewVideoFrameDeliveryState(Deliver deliver)
        : m_deliver(std::move(deliver))
    {
    }

    // Worker thread: queues the frame to `context` (dropped when the context is gone),
    // or writes it into the pending delivery while coalescing.
    static void postDecodedFrame(
        const std::shared_ptr<PreviewVideoFrameDeliveryState>& state, QObject* context, const QAVVideoFrame& frame);
    // Any thread: coalescing off, the pending delivery forgotten (a queued call still delivers).
    void dropPendingFrame();
    // GUI thread: coalescing on or off after a handled frame.
    void setCoalescing(bool on);
    // GUI thread: no frame is delivered any more, also none already queued.
    void close();

    bool accepting() const;
    bool coalescing() const;

private:
    void deliverPendingFrame(const std::shared_ptr<Delivery>& delivery);

    const Deliver m_deliver;
    mutable QMutex m_mutex;
    std::shared_ptr<Delivery> m_pendingDelivery;
    bool m_coalesce = false;
    bool m_accepting = true;
};
