#pragma once

#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace vorlane::muri::internal {

// Points of the stage by square cell, so that a point among thousands finds
// the few that can lie near it. Entries are numbered by the caller in the
// order they are added.
class NearPoints {
public:
    // For pairs closer than `within` on both axes: the cells are wider than
    // twice that, with a margin far above the rounding of positions, so
    // such a pair lies in one cell or in two next to each other.
    explicit NearPoints(double within)
        : m_scale(1.0 / (2.5 * within + 1.0))
    {
    }

    void add(const QPointF& point, qint32 number)
    {
        qint64 x = 0;
        qint64 y = 0;
        double fx = 0.0;
        double fy = 0.0;
        if (!cellOf(point, x, y, fx, fy)) {
            m_anywhere.push_back(number);
            return;
        }
        m_cells[key(x, y)].push_back(number);
    }

    // Calls `visit` with the numbers of the entries that can lie within the
    // distance of the point on both axes (those of its cell, of the three
    // cells next to the half of it the point is in, those at no cell and
    // the `extra` ones, ascending and no repeats among them), ascending and
    // each once, until it returns true. False when the point lies at no
    // cell, which any entry may be near; nothing is visited then.
    template <typename Visit>
    bool forEachNear(const QPointF& point, const std::vector<qint32>& extra, Visit&& visit) const
    {
        qint64 x = 0;
        qint64 y = 0;
        double fx = 0.0;
        double fy = 0.0;
        if (!cellOf(point, x, y, fx, fy))
            return false;
        const qint64 sideX = fx < 0.5 ? x - 1 : x + 1;
        const qint64 sideY = fy < 0.5 ? y - 1 : y + 1;
        struct Range {
            const qint32* at;
            const qint32* end;
        };
        std::array<Range, 6> ranges;
        std::size_t count = 0;
        const auto add = [&](const std::vector<qint32>& list) {
            if (!list.empty())
                ranges[count++] = { list.data(), list.data() + list.size() };
        };
        for (const quint64 cell : { key(x, y), key(sideX, y), key(x, sideY), key(sideX, sideY) }) {
            const auto found = m_cells.find(cell);
            if (found != m_cells.end())
                add(found->second);
        }
        add(m_anywhere);
        add(extra);
        // Each list is ascending: they are merged as they are visited.
        qint32 last = -1;
        while (count > 0) {
            std::size_t lowest = 0;
            for (std::size_t r = 1; r < count; ++r) {
                if (*ranges[r].at < *ranges[lowest].at)
                    lowest = r;
            }
            const qint32 number = *ranges[lowest].at;
            if (++ranges[lowest].at == ranges[lowest].end)
                ranges[lowest] = ranges[--count];
            if (number == last)
                continue;
            last = number;
            if (visit(number))
                break;
        }
        return true;
    }

private:
    // Far-off or unreal positions get no cell: their cell numbers would not fit.
    bool cellOf(const QPointF& point, qint64& x, qint64& y, double& fx, double& fy) const
    {
        const double sx = point.x() * m_scale;
        const double sy = point.y() * m_scale;
        const double cx = std::floor(sx);
        const double cy = std::floor(sy);
        if (!(std::abs(cx) < 1e9 && std::abs(cy) < 1e9))
            return false;
        x = qint64(cx);
        y = qint64(cy);
        fx = sx - cx;
        fy = sy - cy;
        return true;
    }
    static quint64 key(qint64 x, qint64 y) { return (quint64(quint32(qint32(x))) << 32) | quint64(quint32(qint32(y))); }

    double m_scale;
    std::unordered_map<quint64, std::vector<qint32>> m_cells;
    std::vector<qint32> m_anywhere;
};

} // namespace vorlane::muri::internal
