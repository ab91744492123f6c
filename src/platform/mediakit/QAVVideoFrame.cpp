/*
 * Stores a picture with its times in a block that copies share by reference count, which makes
 * passing frames by value cheap. Each constructor allocates the block, so the accessors read it
 * without a null check.
 */
#include "platform/mediakit/QAVVideoFrame.h"

class QAVVideoFrameData : public QSharedData
{
public:
    QVideoFrame frame;
    // Negative means unknown; a default-constructed frame reports this.
    double pts = -1.0;
    double duration = 0.0;
};

QAVVideoFrame::QAVVideoFrame() : d(new QAVVideoFrameData) {}

QAVVideoFrame::QAVVideoFrame(const QVideoFrame& frame, double pts, double duration) : d(new QAVVideoFrameData)
{
    d->frame = frame;
    d->pts = pts;
    d->duration = duration;
}

QAVVideoFrame::QAVVideoFrame(const QAVVideoFrame& other) = default;
QAVVideoFrame& QAVVideoFrame::operator=(const QAVVideoFrame& other) = default;
QAVVideoFrame::~QAVVideoFrame() = default;

bool QAVVideoFrame::isValid() const { return d->frame.isValid(); }
double QAVVideoFrame::pts() const { return d->pts; }
double QAVVideoFrame::duration() const { return d->duration; }
QSize QAVVideoFrame::size() const { return d->frame.size(); }

QAVVideoFrame::operator QVideoFrame() const { return d->frame; }
