/*
 * Turns a decoded FFmpeg frame into a QVideoFrame and reads a stream's display matrix into a
 * rotation and a mirror flag. A pixel format with a direct Qt counterpart keeps its YUV data and
 * colour description; the others end up as RGBA. Rotation and mirroring travel as frame
 * properties, so the pixels are not turned.
 */
#include "platform/mediakit/QAVFrameConverter.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <QVideoFrameFormat>

#include <cmath>
#include <cstring>

namespace qav {

namespace {

struct PlaneLayout
{
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_Invalid;
    // Zero means that no direct copy exists, which sends the frame through swscale.
    int planes = 0;
    int chromaShiftY = 0; // rows of chroma planes = ceil(h >> shift)
};

PlaneLayout directLayout(int pixelFormat)
{
    switch (pixelFormat) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
        return {QVideoFrameFormat::Format_YUV420P, 3, 1};
    case AV_PIX_FMT_NV12:
        return {QVideoFrameFormat::Format_NV12, 2, 1};
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
        return {QVideoFrameFormat::Format_YUV422P, 3, 0};
    case AV_PIX_FMT_P010LE:
        return {QVideoFrameFormat::Format_P010, 2, 1};
    case AV_PIX_FMT_YUV420P10LE:
        return {QVideoFrameFormat::Format_YUV420P10, 3, 1};
    default:
        return {};
    }
}

QVideoFrameFormat::ColorSpace colorSpace(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return QVideoFrameFormat::ColorSpace_BT709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return QVideoFrameFormat::ColorSpace_BT2020;
    case AVCOL_SPC_RGB:
        return QVideoFrameFormat::ColorSpace_AdobeRgb;
    default:
        return QVideoFrameFormat::ColorSpace_BT601;
    }
}

QVideoFrame::RotationAngle rotationAngle(int degrees)
{
    switch (degrees) {
    case 90:
        return QVideoFrame::Rotation90;
    case 180:
        return QVideoFrame::Rotation180;
    case 270:
        return QVideoFrame::Rotation270;
    default:
        return QVideoFrame::Rotation0;
    }
}

} // namespace

FrameConverter::~FrameConverter() { sws_freeContext(m_sws); }

QVideoFrame FrameConverter::convert(const AVFrame* src, int rotation, bool mirrored)
{
    if (!src || src->width <= 0 || src->height <= 0)
        return {};
    const QSize size(src->width, src->height);
    const PlaneLayout layout = directLayout(src->format);
    QVideoFrameFormat format(size, layout.planes ? layout.format : QVideoFrameFormat::Format_RGBA8888);
    if (layout.planes) {
        // The YUVJ formats are full range by definition, even when the frame leaves its range
        // unset. They share a Qt pixel format with their limited-range twins, so the range set on
        // the format is all that tells them apart.
        const bool full = src->color_range == AVCOL_RANGE_JPEG || src->format == AV_PIX_FMT_YUVJ420P
            || src->format == AV_PIX_FMT_YUVJ422P;
        format.setColorRange(full ? QVideoFrameFormat::ColorRange_Full : QVideoFrameFormat::ColorRange_Video);
        format.setColorSpace(colorSpace(src->colorspace));
    }
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    if (layout.planes) {
        for (int plane = 0; plane < layout.planes; ++plane) {
            // Shifting the negated height rounds up: 1081 rows with shift 1 give -(-1081 >> 1) =
            // 541 chroma rows, where a plain shift would lose the last one.
            const int rows = plane == 0 ? src->height : -((-src->height) >> layout.chromaShiftY);
            const int srcStride = src->linesize[plane];
            const int dstStride = frame.bytesPerLine(plane);
            // The two sides may pad their rows differently, so the shorter stride bounds the copy.
            // A negative source stride means rows stored bottom up, which the signed row offset
            // below follows.
            const int bytes = std::min(std::abs(srcStride), dstStride);
            const uint8_t* in = src->data[plane];
            uchar* out = frame.bits(plane);
            for (int row = 0; row < rows; ++row)
                std::memcpy(out + row * dstStride, in + row * srcStride, bytes);
        }
    } else {
        // The context is reused while size and format stay the same and is replaced when they
        // change.
        m_sws = sws_getCachedContext(m_sws, src->width, src->height, static_cast<AVPixelFormat>(src->format),
            src->width, src->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_sws) {
            frame.unmap();
            return {};
        }
        uint8_t* dst[4] = {frame.bits(0), nullptr, nullptr, nullptr};
        int dstStride[4] = {frame.bytesPerLine(0), 0, 0, 0};
        sws_scale(m_sws, src->data, src->linesize, 0, src->height, dst, dstStride);
    }
    frame.unmap();
    frame.setRotationAngle(rotationAngle(rotation));
    frame.setMirrored(mirrored);
    return frame;
}

void displayTransform(const int32_t* matrix, int* rotation, bool* mirrored)
{
    *rotation = 0;
    *mirrored = false;
    if (!matrix)
        return;
    // A negative determinant means a flip; undo it before reading the angle.
    int32_t m[9];
    std::memcpy(m, matrix, sizeof(m));
    // The products need double: a matrix entry of 1.0 is stored as 65536, and 65536 * 65536 does
    // not fit in 32 bits.
    const double det = double(m[0]) * m[4] - double(m[1]) * m[3];
    if (det < 0) {
        *mirrored = true;
        // The flip edits its argument in place, hence the local copy.
        av_display_matrix_flip(m, 1, 0);
    }
    const double angle = av_display_rotation_get(m); // counter-clockwise degrees
    if (std::isnan(angle))
        return;
    // The sign turns counter-clockwise into clockwise: an angle of 90 gives -90, which the lines
    // below bring to 270, and -90 gives 90.
    int degrees = static_cast<int>(std::lround(-angle / 90.0)) * 90;
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    *rotation = degrees;
}

} // namespace qav
