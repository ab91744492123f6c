/*
 * Samples a two-plane 8-bit frame in memory and turns the samples into a short diagnostic text.
 * measureNv12Frame reduces the bytes to means and ratios, classifyNv12Frame tests those against
 * fixed thresholds, and formatNv12FrameStats prints the numbers with the resulting hint. The
 * functions share no state, and a value of -1 stands for "not measured" throughout.
 */
#include "platform/mediakit_preview/HwFrameDump.h"

#include <algorithm>
#include <cstdlib>

Nv12FrameStats measureNv12Frame(const quint8* data, quint32 pitch, qint32 width, qint32 height,
    qint32 displayWidth, qint32 displayHeight)
{
    Nv12FrameStats stats;
    // A pitch below the width would make one row run into the next. A rejected frame keeps valid
    // false and is later classified as n/a.
    if (!data || width <= 0 || height <= 1 || pitch < static_cast<quint32>(width))
        return stats;

    const qint32 cs = std::max(1, width / 256);
    const qint32 rs = std::max(1, height / 256);
    if (rs < height) {
        double sum = 0.0;
        double delta = 0.0;
        qint64 count = 0;
        // A sampled row is compared with the one rs rows below, so r must stop while that row
        // exists: with 1080 rows rs is 4 and the last r is 1072.
        for (qint32 r = 0; r + rs < height; r += rs) {
            const quint8* row = data + static_cast<qint64>(r) * pitch;
            const quint8* below = data + static_cast<qint64>(r + rs) * pitch;
            for (qint32 c = 0; c < width; c += cs) {
                sum += row[c];
                delta += std::abs(int(row[c]) - int(below[c]));
                ++count;
            }
        }
        if (count > 0) {
            stats.yMean = sum / count;
            stats.yRowDelta = delta / count;
        }
    }

    const qint32 chromaRows = height / 2;
    const qint32 chromaCols = width / 2;
    if (chromaRows >= 1 && chromaCols >= 1) {
        const qint32 ucs = std::max(1, width / 512);
        const qint32 urs = std::max(1, height / 512);
        qint64 samples = 0, neutral = 0, zero = 0;
        qint64 interior = 0, interiorZero = 0, edge = 0, edgeZero = 0;
        for (qint32 k = 0; k < chromaRows; k += urs) {
            // The chroma plane follows the luma rows at the same pitch, U and V bytes alternating,
            // one pair per 2x2 luma pixels.
            const quint8* row = data + static_cast<qint64>(height + k) * pitch;
            for (qint32 j = 0; j < chromaCols; j += ucs) {
                const int u = row[2 * j];
                const int v = row[2 * j + 1];
                // Neutral chroma is 128; zero in both bytes shows as green.
                const bool isZero = u <= 12 && v <= 12;
                ++samples;
                if (std::abs(u - 128) <= 12 && std::abs(v - 128) <= 12)
                    ++neutral;
                if (isZero)
                    ++zero;
                // Chroma positions are doubled to compare them with display pixels: coded height
                // 1088 with display height 1080 puts chroma rows 540 to 543 in the edge.
                if (2 * j < displayWidth && 2 * k < displayHeight) {
                    ++interior;
                    interiorZero += isZero;
                } else {
                    ++edge;
                    edgeZero += isZero;
                }
            }
        }
        stats.uvNeutral = double(neutral) / samples;
        stats.uvZero = double(zero) / samples;
        if (interior > 0)
            stats.interiorZero = double(interiorZero) / interior;
        if (edge > 0) {
            stats.hasEdge = true;
            stats.edgeZero = double(edgeZero) / edge;
        }
    }
    stats.valid = true;
    return stats;
}

QString classifyNv12Frame(const Nv12FrameStats& stats)
{
    if (!stats.valid)
        return QStringLiteral("n/a");
    // The first match wins, so strong row-to-row noise hides a green fill; an unmeasured -1
    // exceeds none of these thresholds.
    if (stats.yRowDelta > 45)
        return QStringLiteral("garbage_interior(H-DEC?)");
    if (stats.interiorZero > 0.4)
        return QStringLiteral("green_fill_interior(H-DEC/decode-incomplete?)");
    if (stats.hasEdge && stats.edgeZero > 0.4 && stats.interiorZero < 0.1)
        return QStringLiteral("green_edge(H-CROP: coded>display padding)");
    return QStringLiteral("interior_clean(decode_ok->suspect_sampling/H-FMT)");
}

bool dumpHwFrame(void* device, void* context, void* texture, quint32 slice, qint32 displayWidth,
    qint32 displayHeight, const QString& point, int path, double frameTime, qint32 decodeErrorFlags, bool corrupt)
{
    // No hardware frame ever reaches this platform's player.
    return false;
}

QString formatNv12FrameStats(const Nv12FrameStats& s)
{
    return QStringLiteral("y_mean=%1 y_rowdelta=%2 uv_neutral=%3 uv_zero=%4 interior_zero=%5 edge_zero=%6 hint=%7")
        .arg(QString::number(s.yMean, 'f', 1), QString::number(s.yRowDelta, 'f', 1),
            QString::number(s.uvNeutral, 'f', 3), QString::number(s.uvZero, 'f', 3),
            QString::number(s.interiorZero, 'f', 3), QString::number(s.edgeZero, 'f', 3), classifyNv12Frame(s));
}
