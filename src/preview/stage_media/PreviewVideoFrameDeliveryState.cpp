/*
 * Lets a posted frame either overwrite the one delivery still open or travel in a queued call of
 * its own. One mutex guards the open delivery and both flags, and the receiving side closes a
 * delivery to writers before handing its frame on.
 */
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>

void PreviewVideoFrameDeliveryState::postDecodedFrame(
    const std::shared_ptr<PreviewVideoFrameDeliveryState>& state, QObject* context, const QAVVideoFrame& frame)
{
    QMutexLocker lock(&state->m_mutex);
    if (!state->m_accepting)
        return;
    // A frame with an earlier pts, as after a seek backwards, does not replace the waiting one but
    // gets its own call.
    if (state->m_coalesce && state->m_pendingDelivery && frame.pts() >= state->m_pendingDelivery->frame.pts()) {
        state->m_pendingDelivery->frame = frame;
        return;
    }
    auto delivery = std::make_shared<Delivery>(Delivery { frame });
    if (state->m_coalesce)
        state->m_pendingDelivery = delivery;
    // Posted under the mutex, so a close on the GUI thread is either before or after it.
    QMetaObject::invokeMethod(
        context, [state, delivery] { state->deliverPendingFrame(delivery); }, Qt::QueuedConnection);
}

void PreviewVideoFrameDeliveryState::deliverPendingFrame(const std::shared_ptr<Delivery>& delivery)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_accepting)
            return;
        // From here no worker writes into this delivery.
        if (m_pendingDelivery == delivery)
            m_pendingDelivery.reset();
    }
    // Runs without the mutex: a deliver function that calls setCoalescing or dropPendingFrame
    // would otherwise lock itself out.
    if (m_deliver)
        m_deliver(delivery->frame);
}

void PreviewVideoFrameDeliveryState::dropPendingFrame()
{
    QMutexLocker lock(&m_mutex);
    m_coalesce = false;
    m_pendingDelivery.reset();
}

void PreviewVideoFrameDeliveryState::setCoalescing(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_coalesce = on;
}

void PreviewVideoFrameDeliveryState::close()
{
    QMutexLocker lock(&m_mutex);
    m_accepting = false;
    // The queued call shares this delivery, so emptying the frame lets go of the picture now and
    // not when that call runs.
    if (m_pendingDelivery)
        m_pendingDelivery->frame = QAVVideoFrame();
    m_pendingDelivery.reset();
}

bool PreviewVideoFrameDeliveryState::accepting() const
{
    QMutexLocker lock(&m_mutex);
    return m_accepting;
}

bool PreviewVideoFrameDeliveryState::coalescing() const
{
    QMutexLocker lock(&m_mutex);
    return m_coalesce;
}
