#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <cmath>

// Stage coordinates: a 540 x 540 square, centre (270, 270), y downwards.
// Slide geometry is centred on (0, 0) and moved onto the stage by (270, 270).
namespace vorlane::simai {

// "A1".."A8" for positions 1..8, otherwise empty.
QString outerAreaName(int position);
// "C", or a ring letter A, B, D, E (either case) with a digit 1..8.
bool isTouchAreaName(const QString& name);
// The judge-area centre of an area name; (0, 0) for a name that is not one.
QPointF touchAreaCenter(const QString& name);

} // namespace vorlane::simai

namespace vorlane::muri {

double pointDistance(const QPointF& a, const QPointF& b);
// v / |v|, or (0, 0) when |v| <= 1e-6.
QPointF unitDirection(const QPointF& v);

// The points moved onto the stage. Served from a process-wide cache keyed by
// the list's data address, so pass shared lists that are never modified
// (the slide geometry caches' lists).
QList<QPointF> stageSamplePoints(const QList<QPointF>& points);

// Process-wide least-recently-used cache of converted point lists; lookups
// share a lock, insertions take it alone, the conversion runs outside it.
class StagePointsCache {
public:
    static constexpr qint64 maximumCost = 16777216;

    static StagePointsCache& instance();

    // The stage list of a source list, when present (and now most recently used).
    bool lookup(const QList<QPointF>& source, QList<QPointF>* stage);
    void insert(const QList<QPointF>& source, const QList<QPointF>& stage);

    qint64 totalCost() const;
    qsizetype size() const;

private:
    StagePointsCache();
    struct Private;
    Private* d;
};

namespace detail {

// -1 when the squared length is clearly below limit², 1 when clearly above,
// 0 when only the measured length can tell.
inline int compareSquaredDistance(const QPointF& a, const QPointF& b, double limit)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    const double d2 = dx * dx + dy * dy;
    const double l2 = limit * limit;
    if (!(limit >= 0.0) || !std::isfinite(d2) || !std::isfinite(l2))
        return 0;
    const double band = l2 * 1e-9 + 1e-300;
    if (d2 < l2 - band)
        return -1;
    if (d2 > l2 + band)
        return 1;
    return 0;
}

} // namespace detail

// pointDistance(a, b) <= limit and < limit, decided on squared lengths and
// measured only within a hair of the limit, so they always agree with
// comparing pointDistance.
inline bool distanceAtMost(const QPointF& a, const QPointF& b, double limit)
{
    const int c = detail::compareSquaredDistance(a, b, limit);
    return c == 0 ? pointDistance(a, b) <= limit : c < 0;
}

inline bool distanceBelow(const QPointF& a, const QPointF& b, double limit)
{
    const int c = detail::compareSquaredDistance(a, b, limit);
    return c == 0 ? pointDistance(a, b) < limit : c < 0;
}

} // namespace vorlane::muri
