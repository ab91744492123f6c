/*
 * Computes the point rings and grid-cell runs from which stage layers can be meshed. One ascending
 * angle list from stageRimAngles feeds the three polygon functions, each returning one point per
 * angle in the same order, so point i of one ring lies on the same ray as point i of another.
 * visibleCellRuns stands apart: it scans an image's alpha and reports which grid cells are worth
 * covering. No state is kept between calls.
 */
#include "preview/quick_scene/PreviewStageMeshes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace vorlane::preview::scene {

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

double normalized(double angle)
{
    // fmod keeps the sign of its dividend, so -π/2 stays negative here and becomes 3π/2 below.
    double a = std::fmod(angle, kTurn);
    if (a < 0.0)
        a += kTurn;
    // Adding a full turn to a tiny negative such as -1e-20 rounds to exactly kTurn, which lies
    // outside [0, 2π).
    return a >= kTurn ? 0.0 : a;
}

// For each coordinate of a side of `size` texels, the grid cell holding it.
std::vector<int> cellOfTexel(int size, int cells)
{
    std::vector<int> out(std::size_t(std::max(size, 0)));
    for (int c = 0; c < cells; ++c) {
        // Neighbouring cells use the same floor expression for their shared border, so no texel is
        // skipped or claimed twice: 10 texels in 4 cells start at 0, 2, 5 and 7.
        const int from = int(std::floor(double(c) * size / cells));
        const int to = int(std::floor(double(c + 1) * size / cells));
        for (int t = std::max(from, 0); t < std::min(to, size); ++t)
            out[std::size_t(t)] = c;
    }
    return out;
}

} // namespace

QList<double> stageRimAngles(const QPointF& centre, const QRectF& frame, int segments)
{
    QList<double> angles;
    const int n = std::max(segments, 8);
    angles.reserve(n + 4);
    for (int k = 0; k < n; ++k)
        angles.append(kTurn * k / n);
    for (const QPointF& corner : { frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft() })
        angles.append(normalized(std::atan2(corner.y() - centre.y(), corner.x() - centre.x())));
    std::sort(angles.begin(), angles.end());
    QList<double> out;
    out.reserve(angles.size());
    for (const double a : std::as_const(angles)) {
        // A corner can fall on an even step: with 8 segments and a centred square frame, all four
        // do. Merging them leaves 8 angles instead of 12 and avoids edges of no length.
        if (out.isEmpty() || a - out.last() > 1e-9)
            out.append(a);
    }
    // The same test across the wrap: an angle just below 2π repeats one at 0.
    if (out.size() > 1 && out.first() + kTurn - out.last() <= 1e-9)
        out.removeLast();
    return out;
}

QList<QPointF> polygonWithinCircle(const QPointF& centre, double radius, const QList<double>& angles)
{
    QList<QPointF> out;
    out.reserve(angles.size());
    for (const double a : angles)
        out.append(centre + QPointF(std::cos(a), std::sin(a)) * radius);
    return out;
}

QList<QPointF> polygonAroundCircle(const QPointF& centre, double radius, const QList<double>& angles)
{
    // An edge spanning the angle g stays cos(g / 2) of its end points' distance
    // from the centre, so the widest gap sets how far out the points go.
    double widest = 0.0;
    for (qsizetype i = 0; i < angles.size(); ++i) {
        // The last angle's gap runs through 2π back to the first.
        const double next = i + 1 < angles.size() ? angles[i + 1] : angles.first() + kTurn;
        widest = std::max(widest, next - angles[i]);
    }
    // A 45° gap gives about 1.082 times the radius. The quotient grows without bound towards a gap
    // of π, so gaps from 90° take a fixed factor of 2 instead.
    const double reach = widest < std::numbers::pi * 0.5 ? radius / std::cos(widest / 2.0) : radius * 2.0;
    return polygonWithinCircle(centre, reach, angles);
}

QList<QPointF> frameProjection(const QPointF& centre, const QRectF& frame, const QList<double>& angles)
{
    QList<QPointF> out;
    out.reserve(angles.size());
    for (const double a : angles) {
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        // The distance along the ray to the nearest side it heads for. An axis with almost no
        // component is skipped to avoid dividing by about zero; the other component is then close
        // to 1, so t ends up finite.
        double t = std::numeric_limits<double>::infinity();
        if (dx > 1e-12)
            t = std::min(t, (frame.right() - centre.x()) / dx);
        else if (dx < -1e-12)
            t = std::min(t, (frame.left() - centre.x()) / dx);
        if (dy > 1e-12)
            t = std::min(t, (frame.bottom() - centre.y()) / dy);
        else if (dy < -1e-12)
            t = std::min(t, (frame.top() - centre.y()) / dy);
        const QPointF p = centre + QPointF(dx, dy) * std::max(t, 0.0);
        // Rounding can leave the point a hair off the side, so it is clamped back onto the frame.
        out.append(QPointF(std::clamp(p.x(), frame.left(), frame.right()), std::clamp(p.y(), frame.top(), frame.bottom())));
    }
    return out;
}

QList<QRect> visibleCellRuns(const QImage& image, int columns, int rows, int margin)
{
    QList<QRect> runs;
    if (image.isNull() || columns <= 0 || rows <= 0)
        return runs;
    if (!image.hasAlphaChannel()) {
        for (int r = 0; r < rows; ++r)
            runs.append(QRect(0, r, columns, 1));
        return runs;
    }
    // The scan reads each line as QRgb, which needs this 32-bit layout.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    const std::vector<int> columnCell = cellOfTexel(w, columns);
    const std::vector<int> rowCell = cellOfTexel(h, rows);
    std::vector<char> visible(std::size_t(columns) * std::size_t(rows), 0);
    std::vector<char> rowMarks(std::size_t(columns), 0);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        bool any = false;
        std::fill(rowMarks.begin(), rowMarks.end(), 0);
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            any = true;
            // The margin is clamped at the image border to keep the lookup in range. With 10
            // texels per cell and a margin of 2, texel 19 reaches from 17 to 21 and marks cells 1
            // and 2.
            const int from = columnCell[std::size_t(std::max(0, x - margin))];
            const int to = columnCell[std::size_t(std::min(w - 1, x + margin))];
            for (int c = from; c <= to; ++c)
                rowMarks[std::size_t(c)] = 1;
        }
        if (!any)
            continue;
        // The vertical margin is applied once per texel row, by merging the whole row's marks into
        // every grid row in reach.
        const int from = rowCell[std::size_t(std::max(0, y - margin))];
        const int to = rowCell[std::size_t(std::min(h - 1, y + margin))];
        for (int r = from; r <= to; ++r) {
            for (int c = 0; c < columns; ++c)
                visible[std::size_t(r) * std::size_t(columns) + std::size_t(c)] |= rowMarks[std::size_t(c)];
        }
    }
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        while (c < columns) {
            if (!visible[std::size_t(r) * std::size_t(columns) + std::size_t(c)]) {
                ++c;
                continue;
            }
            // Marks 0 1 1 0 1 give two runs, one at column 1 with width 2 and one at column 4 with
            // width 1.
            const int start = c;
            while (c < columns && visible[std::size_t(r) * std::size_t(columns) + std::size_t(c)])
                ++c;
            runs.append(QRect(start, r, c - start, 1));
        }
    }
    return runs;
}

} // namespace vorlane::preview::scene
