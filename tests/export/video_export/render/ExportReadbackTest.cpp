/*
 * Feeds small hand-written byte arrays to convertRgbaReadback and compares the resulting pixels,
 * image formats and error texts with worked values. The two backends differ in row order and row
 * pitch, so the calls vary the stride, the flip flag and the table of texts. The last test couples
 * the conversion with ExportOutputRing, whose slots are reused in turn, to show when a slot's
 * pixel buffer may be written again.
 */
#include "export/video_export/render/ExportReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace vorlane::video_export;

namespace {

// Reads the stored bytes in R, G, B, A order instead of calling QImage::pixel, which would convert
// a premultiplied pixel before the comparison.
QRgb rgbaAt(const QImage& image, int x, int y)
{
    const uchar* p = image.constScanLine(y) + x * 4;
    return qRgba(p[0], p[1], p[2], p[3]);
}

TEST(ExportReadback, StraightAlphaUndoesThePremultiplicationWithRounding)
{
    struct Case {
        std::array<uchar, 4> in;
        std::array<uchar, 4> out;
    };
    // Colour is multiplied by 255 / alpha and rounded: at alpha 128, 100 gives 199.2 and so 199,
    // while 50 gives 99.6 and so 100. Alpha 0 has no quotient and yields zeros. In the last row
    // 200 * 255 / 100 is 510, hence the cap, and 1 gives 2.55, so 3.
    const Case cases[] = {
        { { 100, 50, 25, 128 }, { 199, 100, 50, 128 } }, { { 10, 20, 30, 0 }, { 0, 0, 0, 0 } },
        { { 10, 20, 30, 255 }, { 10, 20, 30, 255 } }, { { 200, 1, 0, 100 }, { 255, 3, 0, 100 } }, // capped at 255
    };
    for (const Case& c : cases) {
        QImage image;
        QString error;
        ASSERT_TRUE(
            convertRgbaReadback(c.in.data(), 4, QSize(1, 1), false, true, &image, &error, kOpenGlReadbackTexts));
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
        EXPECT_EQ(rgbaAt(image, 0, 0), qRgba(c.out[0], c.out[1], c.out[2], c.out[3])) << int(c.in[3]);
    }
    QImage kept;
    const std::array<uchar, 4> half { 100, 50, 25, 128 };
    ASSERT_TRUE(convertRgbaReadback(half.data(), 4, QSize(1, 1), true, true, &kept, nullptr, kOpenGlReadbackTexts));
    EXPECT_EQ(kept.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(rgbaAt(kept, 0, 0), qRgba(100, 50, 25, 128)) << "premultiplied rows are copied";
}

TEST(ExportReadback, OpenGlRowsAreFlippedAndDirect3DRowsReadAtTheirPitch)
{
    // Two rows of one pixel: red at the bottom (first in OpenGL order), blue on top.
    const std::array<uchar, 8> rows { 255, 0, 0, 255, 0, 0, 255, 255 };
    QImage flipped;
    ASSERT_TRUE(convertRgbaReadback(rows.data(), 4, QSize(1, 2), false, true, &flipped, nullptr, kOpenGlReadbackTexts));
    EXPECT_EQ(rgbaAt(flipped, 0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(rgbaAt(flipped, 0, 1), qRgba(255, 0, 0, 255));

    // Padded rows of 8 bytes for a 1-pixel-wide frame, top-down.
    const std::array<uchar, 16> padded { 1, 2, 3, 255, 9, 9, 9, 9, 4, 5, 6, 255, 9, 9, 9, 9 };
    // The second row starts at byte 8, not 4. A reader that took rows as tightly packed would
    // return the filler 9, 9, 9, 9 for it.
    QImage pitched;
    ASSERT_TRUE(
        convertRgbaReadback(padded.data(), 8, QSize(1, 2), false, false, &pitched, nullptr, kD3D11ReadbackTexts));
    EXPECT_EQ(rgbaAt(pitched, 0, 0), qRgba(1, 2, 3, 255));
    EXPECT_EQ(rgbaAt(pitched, 0, 1), qRgba(4, 5, 6, 255));

    QString error;
    // One pixel needs 4 bytes, so a stride of 3 is refused, and the text comes from the table
    // passed in.
    EXPECT_FALSE(
        convertRgbaReadback(padded.data(), 3, QSize(1, 2), false, false, &pitched, &error, kD3D11ReadbackTexts));
    EXPECT_EQ(error, QStringLiteral("D3D11 export readback row pitch is smaller than RGBA output width"));
    EXPECT_FALSE(
        convertRgbaReadback(padded.data(), 3, QSize(1, 2), false, true, &pitched, &error, kOpenGlReadbackTexts));
    EXPECT_EQ(error, QStringLiteral("Quick export readback row stride is smaller than RGBA output width"));
    EXPECT_FALSE(convertRgbaReadback(nullptr, 4, QSize(1, 1), false, true, &pitched, &error, kOpenGlReadbackTexts));
    EXPECT_EQ(error, QStringLiteral("Quick export readback source bytes are null"));
    EXPECT_FALSE(convertRgbaReadback(rows.data(), 4, QSize(1, 1), false, true, nullptr, &error, kOpenGlReadbackTexts));
    EXPECT_EQ(error, QStringLiteral("invalid Quick export readback output image"));
}

TEST(ExportReadback, RingImageStillHeldByTheCallerIsNotOverwritten)
{
    ExportOutputRing ring;
    const std::array<uchar, 4> red { 255, 0, 0, 255 };
    const std::array<uchar, 4> green { 0, 255, 0, 255 };
    QImage* slot = ring.nextSlot();
    ASSERT_TRUE(convertRgbaReadback(red.data(), 4, QSize(1, 1), false, true, slot, nullptr, kOpenGlReadbackTexts));
    const uchar* firstBits = slot->constBits();
    // With the call above this makes kSize calls, so the index has wrapped round to the first
    // slot.
    for (int i = 1; i < ExportOutputRing::kSize; ++i)
        ring.nextSlot();
    EXPECT_EQ(ring.index(), 0) << "eight slots, then the first again";

    // Released: the slot's image is written in place.
    QImage* again = ring.nextSlot();
    ASSERT_EQ(again, slot);
    ASSERT_TRUE(convertRgbaReadback(green.data(), 4, QSize(1, 1), false, true, again, nullptr, kOpenGlReadbackTexts));
    EXPECT_EQ(again->constBits(), firstBits);

    // Held: a new image takes the slot and the held one keeps its pixels.
    const QImage held = *again;
    for (int i = 1; i < ExportOutputRing::kSize; ++i)
        ring.nextSlot();
    QImage* third = ring.nextSlot();
    ASSERT_TRUE(convertRgbaReadback(red.data(), 4, QSize(1, 1), false, true, third, nullptr, kOpenGlReadbackTexts));
    EXPECT_EQ(rgbaAt(held, 0, 0), qRgba(0, 255, 0, 255));
    EXPECT_EQ(rgbaAt(*third, 0, 0), qRgba(255, 0, 0, 255));
    EXPECT_NE(third->constBits(), held.constBits());
}

} // namespace
