#pragma once

#include <QVideoFrame>

struct AVFrame;
struct SwsContext;

namespace qav {

// Converts decoded frames to QVideoFrame on the decoding thread: common YUV layouts
// are copied plane by plane, anything else goes through swscale to RGBA.
class FrameConverter
{
public:
    FrameConverter() = default;
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // `rotation` in degrees clockwise (0, 90, 180, 270), `mirrored` horizontally.
    QVideoFrame convert(const AVFrame* frame, int rotation, bool mirrored);

private:
    SwsContext* m_sws = nullptr;
};

// Display rotation (degrees clockwise, multiple of 90) and mirror from a stream's
// display matrix; (0, false) without one.
void displayTransform(const int32_t* matrix, int* rotation, bool* mirrored);

} // namespace qav
