#pragma once

#include <QMetaType>
#include <QSharedDataPointer>
#include <QVideoFrame>

class QAVVideoFrameData;

// One decoded and converted video frame; copies share the picture.
class QAVVideoFrame
{
public:
    QAVVideoFrame();
    QAVVideoFrame(const QVideoFrame& frame, double pts, double duration);
    QAVVideoFrame(const QAVVideoFrame& other);
    QAVVideoFrame& operator=(const QAVVideoFrame& other);
    ~QAVVideoFrame();

    bool isValid() const;
    // Presentation time and duration in seconds; pts is negative when unknown.
    double pts() const;
    double duration() const;
    QSize size() const;

    operator QVideoFrame() const;

private:
    QSharedDataPointer<QAVVideoFrameData> d;
};

Q_DECLARE_METATYPE(QAVVideoFrame)
