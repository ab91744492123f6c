/*
 * Checks how an NV12 frame is measured and which hint follows from the numbers. The first test
 * builds whole frames in memory, sends them through measureNv12Frame and compares the complete
 * text of formatNv12FrameStats, so layout mistakes and wrong digits both show. The second leaves
 * the pixels out: it fills Nv12FrameStats by hand and calls classifyNv12Frame directly, which lets
 * it hit the borders between hints exactly. The rows of both tables are independent of each other.
 */
#include "platform/mediakit_preview/HwFrameDump.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An NV12 buffer: luma rows, then interleaved chroma rows, same pitch.
struct Nv12
{
    int width, height, pitch;
    std::vector<quint8> bytes;
    // The buffer holds h luma rows and h / 2 chroma rows of p bytes each, hence h * 3 / 2. Bytes
    // between w and p stay zero, so a measurement that strays into the pitch padding gives a
    // different mean.
    Nv12(int w, int h, int p, quint8 y, quint8 u, quint8 v) : width(w), height(h), pitch(p), bytes(size_t(p) * h * 3 / 2)
    {
        for (int r = 0; r < h; ++r)
            std::fill_n(&bytes[size_t(r) * p], w, y);
        for (int k = 0; k < h / 2; ++k)
            for (int j = 0; j < w / 2; ++j) {
                bytes[size_t(h + k) * p + 2 * j] = u;
                bytes[size_t(h + k) * p + 2 * j + 1] = v;
            }
    }
    // k counts chroma rows, each of which covers two luma rows. It must stay below height / 2, as
    // the index is not checked.
    void setChromaRow(int k, quint8 u, quint8 v)
    {
        for (int j = 0; j < width / 2; ++j) {
            bytes[size_t(height + k) * pitch + 2 * j] = u;
            bytes[size_t(height + k) * pitch + 2 * j + 1] = v;
        }
    }
};

} // namespace

TEST(HwFrameDumpTest, MeasureAndClassifyTable)
{
    Nv12 grey(64, 32, 64, 128, 128, 128);

    // With 16 zero bytes after each 64-byte row, a mean taken over the pitch would be 90 * 64 / 80
    // = 72 instead of the expected 90.
    Nv12 green(64, 32, 80, 90, 0, 0);

    // Coded 1920x1088 shown at 1920x1080: chroma 0 only in the padding (last 8 luma rows).
    Nv12 padded(1920, 1088, 1920, 100, 128, 128);
    // Chroma rows 540 to 543 belong to luma rows 1080 to 1087. They are 4 of 544 rows, which gives
    // uv_zero=0.007 and uv_neutral=0.993.
    for (int k = 540; k < 544; ++k)
        padded.setChromaRow(k, 0, 0);

    // White and black rows alternate, so neighbouring rows differ by 255. The expected mean of
    // 131.6 is 255 * 16 / 31, not 127.5: it fits rows 0 to 30, of which 16 are white.
    Nv12 stripes(64, 32, 64, 0, 128, 128);
    for (int r = 0; r < 32; r += 2)
        std::fill_n(&stripes.bytes[size_t(r) * 64], 64, quint8(255));

    struct Case
    {
        const char* what;
        const Nv12* frame;
        int pitch; // 0: the frame's own
        int height;
        // A display size below the coded size creates an edge to measure; with equal sizes
        // edge_zero stays at -1.
        int displayWidth, displayHeight;
        QString stats;
    };
    const Case cases[] = {
        {"neutral grey", &grey, 0, 32, 64, 32,
            QStringLiteral("y_mean=128.0 y_rowdelta=0.0 uv_neutral=1.000 uv_zero=0.000 interior_zero=0.000 "
                           "edge_zero=-1.000 hint=interior_clean(decode_ok->suspect_sampling/H-FMT)")},
        {"green fill", &green, 0, 32, 64, 32,
            QStringLiteral("y_mean=90.0 y_rowdelta=0.0 uv_neutral=0.000 uv_zero=1.000 interior_zero=1.000 "
                           "edge_zero=-1.000 hint=green_fill_interior(H-DEC/decode-incomplete?)")},
        {"green padding", &padded, 0, 1088, 1920, 1080,
            QStringLiteral("y_mean=100.0 y_rowdelta=0.0 uv_neutral=0.993 uv_zero=0.007 interior_zero=0.000 "
                           "edge_zero=1.000 hint=green_edge(H-CROP: coded>display padding)")},
        {"alternating rows", &stripes, 0, 32, 64, 32,
            QStringLiteral("y_mean=131.6 y_rowdelta=255.0 uv_neutral=1.000 uv_zero=0.000 interior_zero=0.000 "
                           "edge_zero=-1.000 hint=garbage_interior(H-DEC?)")},
        {"height 1", &grey, 0, 1, 64, 1,
            QStringLiteral("y_mean=-1.0 y_rowdelta=-1.0 uv_neutral=-1.000 uv_zero=-1.000 interior_zero=-1.000 "
                           "edge_zero=-1.000 hint=n/a")},
        {"pitch below width", &grey, 32, 32, 64, 32,
            QStringLiteral("y_mean=-1.0 y_rowdelta=-1.0 uv_neutral=-1.000 uv_zero=-1.000 interior_zero=-1.000 "
                           "edge_zero=-1.000 hint=n/a")},
    };
    for (const Case& c : cases) {
        const Nv12& f = *c.frame;
        const Nv12FrameStats stats = measureNv12Frame(
            f.bytes.data(), c.pitch ? c.pitch : f.pitch, f.width, c.height, c.displayWidth, c.displayHeight);
        EXPECT_EQ(formatNv12FrameStats(stats), c.stats) << c.what;
    }
    EXPECT_FALSE(measureNv12Frame(nullptr, 64, 64, 32, 64, 32).valid);
    EXPECT_TRUE(measureNv12Frame(padded.bytes.data(), 1920, 1920, 1088, 1920, 1080).hasEdge);
}

TEST(HwFrameDumpTest, ClassifyRulesInOrderWithStrictBounds)
{
    // Sets just the four numbers the rules are tested on; the other fields keep their defaults.
    const auto make = [](double rowDelta, double interiorZero, bool hasEdge, double edgeZero) {
        Nv12FrameStats s;
        s.valid = true;
        s.yRowDelta = rowDelta;
        s.interiorZero = interiorZero;
        s.hasEdge = hasEdge;
        s.edgeZero = edgeZero;
        return s;
    };
    struct Case
    {
        Nv12FrameStats stats;
        const char* hint;
    };
    // The first row meets several conditions at once and shows that garbage wins over green fill,
    // and the second that green fill wins over the edge. Neighbouring rows then sit on either side
    // of a limit: a row delta of 45 is not garbage yet, an interior of 0.4 is not a fill yet, and
    // an interior of exactly 0.1 already rules the edge out.
    const Case cases[] = {
        {make(46, 0.9, true, 0.9), "garbage_interior(H-DEC?)"},
        {make(45, 0.41, true, 0.9), "green_fill_interior(H-DEC/decode-incomplete?)"},
        {make(45, 0.4, true, 0.9), "interior_clean(decode_ok->suspect_sampling/H-FMT)"},
        {make(0, 0.09, true, 0.41), "green_edge(H-CROP: coded>display padding)"},
        {make(0, 0.1, true, 0.41), "interior_clean(decode_ok->suspect_sampling/H-FMT)"},
        {make(0, -1.0, true, 0.41), "green_edge(H-CROP: coded>display padding)"},
        {make(0, 0.0, false, 0.9), "interior_clean(decode_ok->suspect_sampling/H-FMT)"},
        {Nv12FrameStats{}, "n/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyNv12Frame(c.stats), QString::fromLatin1(c.hint));
    // No hardware frames on this platform: the dump never reads anything back.
    EXPECT_FALSE(dumpHwFrame(nullptr, nullptr, nullptr, 0, 64, 32, QStringLiteral("src"), 1, 0.0, 0, false));
}
