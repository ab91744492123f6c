#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace vorlane::video_export {

// The times of the last drawn frame, in nanoseconds.
struct ExportStageTimings {
    std::int64_t totalNs = 0; // polish + sync + render
    std::int64_t readbackNs = 0;
    std::int64_t prepareNs = 0; // layout and frame state
    std::int64_t polishNs = 0;
    std::int64_t syncNs = 0;
    std::int64_t renderNs = 0;
};

// The eight readback images of a session. A slot is written again only when the
// consumer no longer holds its image; otherwise a new image takes its place.
class ExportOutputRing {
public:
    static constexpr int kSize = 8;

    // The slot for the next frame; the index moves on.
    QImage* nextSlot();
    void reset();
    int index() const { return m_index; }

private:
    std::array<QImage, kSize> m_images;
    int m_index = 0;
};

// The texts a conversion reports, one set per session kind.
struct ReadbackConversionTexts {
    const char* invalidImage;
    const char* nullSource;
    const char* strideTooSmall;
    const char* allocationFailed; // straight alpha
    const char* premultipliedAllocationFailed;
    const char* nullScanLine;
};

// The OpenGL session's texts; its rows run bottom-up.
extern const ReadbackConversionTexts kOpenGlReadbackTexts;
// The Direct3D 11 session's texts; its rows run top-down at the row pitch.
extern const ReadbackConversionTexts kD3D11ReadbackTexts;

// RGBA bytes of a frame (rows of `rowStride` bytes, the first `bottomUp` row at
// the bottom) into `image`: premultiplied RGBA 8888 kept as it is, or straight
// RGBA 8888 with each colour c of alpha a as min(255, (c × 255 + a / 2) / a)
// (a = 0 gives black). The image is reused when it has the size and format
// and no one else shares it. False with the text on failure.
bool convertRgbaReadback(const uchar* source, qsizetype rowStride, QSize size, bool premultipliedOutput, bool bottomUp,
    QImage* image, QString* error, const ReadbackConversionTexts& texts);

} // namespace vorlane::video_export
