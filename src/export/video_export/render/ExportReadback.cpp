/*
 * Turns the raw RGBA bytes a session reads back into a QImage and hands out the images that
 * receive them. ExportOutputRing lends its slots in turn, and convertRgbaReadback fills the image
 * it is given, keeping its memory where it can. The two text tables change only the wording of a
 * failure, not the steps taken.
 */
#include "export/video_export/render/ExportReadback.h"

#include <algorithm>
#include <cstring>

namespace vorlane::video_export {

const ReadbackConversionTexts kOpenGlReadbackTexts {
    "invalid Quick export readback output image",
    "Quick export readback source bytes are null",
    "Quick export readback row stride is smaller than RGBA output width",
    "failed to allocate Quick export RGBA frame buffer",
    "failed to allocate Quick export RGBA frame buffer",
    "Quick export readback scanLine returned null (out of memory?)",
};

const ReadbackConversionTexts kD3D11ReadbackTexts {
    "invalid D3D11 export readback output image",
    "D3D11 export readback source bytes are null",
    "D3D11 export readback row pitch is smaller than RGBA output width",
    "failed to allocate D3D11 export straight RGBA frame buffer",
    "failed to allocate D3D11 export straight RGBA frame buffer",
    "D3D11 export readback scanLine returned null (out of memory?)",
};

// After slot 7 the index wraps to 0. The pointer leads into m_images, so it lives as long as the
// ring, but reset() empties the image behind it.
QImage* ExportOutputRing::nextSlot()
{
    QImage* slot = &m_images[std::size_t(m_index)];
    m_index = (m_index + 1) % kSize;
    return slot;
}

void ExportOutputRing::reset()
{
    m_images.fill(QImage());
    m_index = 0;
}

namespace {

void fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
}

void unpremultiplyRow(const uchar* in, uchar* out, int width)
{
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        out[3] = uchar(a);
        if (a == 255) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        } else if (a == 0) {
            out[0] = out[1] = out[2] = 0;
        } else {
            // Adding a / 2 before the division rounds to nearest: c = 64 at a = 128 gives (16320 +
            // 64) / 128 = 128. The cap covers a colour larger than its alpha, such as 200 at alpha
            // 100, where 510 would wrap in a uchar.
            for (int c = 0; c < 3; ++c)
                out[c] = uchar(std::min(255u, (unsigned(in[c]) * 255u + a / 2u) / a));
        }
    }
}

} // namespace

bool convertRgbaReadback(const uchar* source, qsizetype rowStride, QSize size, bool premultipliedOutput, bool bottomUp,
    QImage* image, QString* error, const ReadbackConversionTexts& texts)
{
    if (image == nullptr) {
        fail(error, texts.invalidImage);
        return false;
    }
    if (source == nullptr) {
        fail(error, texts.nullSource);
        return false;
    }
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    const qsizetype rowBytes = qsizetype(width) * 4;
    if (rowStride < rowBytes) {
        fail(error, texts.strideTooSmall);
        return false;
    }
    const QImage::Format format = premultipliedOutput ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
    // An image that someone else still shares is replaced, not written; scanLine() would otherwise
    // detach it by copying pixels that are about to be overwritten.
    if (image->isNull() || image->size() != QSize(width, height) || image->format() != format || !image->isDetached())
        *image = QImage(width, height, format);
    if (image->isNull()) {
        fail(error, premultipliedOutput ? texts.premultipliedAllocationFailed : texts.allocationFailed);
        return false;
    }
    for (int row = 0; row < height; ++row) {
        // With bottomUp and a height of 1080, output row 0 reads source row 1079, so the picture
        // ends up top-down.
        const uchar* in = source + qsizetype(bottomUp ? height - 1 - row : row) * rowStride;
        uchar* out = image->scanLine(row);
        if (out == nullptr) {
            fail(error, texts.nullScanLine);
            return false;
        }
        if (premultipliedOutput)
            std::memcpy(out, in, std::size_t(rowBytes));
        else
            unpremultiplyRow(in, out, width);
    }
    return true;
}

} // namespace vorlane::video_export
