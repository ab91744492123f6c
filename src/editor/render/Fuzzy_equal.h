#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace Scintilla::Internal {

// The scene graph's equality of coordinates: relative to 1e-12, absolute 1e-12 at zero.
inline bool fuzzy_equal(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

inline bool fuzzy_equal(const QPointF& a, const QPointF& b)
{
    return fuzzy_equal(a.x(), b.x()) && fuzzy_equal(a.y(), b.y());
}

// Equal top-left points and sizes.
inline bool fuzzy_equal(const QRectF& a, const QRectF& b)
{
    return fuzzy_equal(a.x(), b.x()) && fuzzy_equal(a.y(), b.y()) && fuzzy_equal(a.width(), b.width())
        && fuzzy_equal(a.height(), b.height());
}

} // namespace Scintilla::Internal
