/*
 * Turns touch area names into points on the stage and moves slide points onto it, keeping the
 * converted lists for later calls. Area centres come from a table computed on first use. A
 * conversion asks the shared cache first, builds the list without holding the lock on a miss, then
 * inserts it. Insertions advance a counter whose value is stamped on entries as they are stored or
 * found, and the oldest stamps are evicted first.
 */
#include "core/chart/analysis/StageGeometry.h"

#include "task/CancellationScope.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

QString outerAreaName(int position)
{
    static const QString names[8] = { u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s, u"A7"_s, u"A8"_s };
    if (position < 1 || position > 8)
        return {};
    return names[position - 1];
}

bool isTouchAreaName(const QString& name)
{
    if (name == u"C"_s)
        return true;
    if (name.size() != 2)
        return false;
    // Only the ring letters are folded to upper case: "b3" is accepted, but "c" has already failed
    // the size test.
    const QChar letter = name.at(0).toUpper();
    const QChar digit = name.at(1);
    return (letter == u'A' || letter == u'B' || letter == u'D' || letter == u'E') && digit >= u'1' && digit <= u'8';
}

namespace {

// The centre of area `number` (1..8) of a ring letter A, B, D or E.
QPointF ringAreaCenter(char16_t letter, int number)
{
    double radius = 205.0;
    double offset = 67.5;
    if (letter == u'B') {
        radius = 112.75000000000001;
    } else if (letter == u'D') {
        radius = 210.12499999999997;
        offset = 90.0;
    } else if (letter == u'E') {
        radius = 158.875;
        offset = 90.0;
    }
    // Areas lie 45 degrees apart, and since y points down, growing angles run clockwise. D1 has
    // angle -90 and sits straight above the centre; A1 has -67.5, giving about (348.5, 80.6).
    const double theta = (double(number - 1) * 45.0 - offset) * 0.017453292519943295;
    return { 270.0 + radius * std::cos(theta), 270.0 + radius * std::sin(theta) };
}

} // namespace

QPointF touchAreaCenter(const QString& name)
{
    if (name == u"C"_s)
        return { 270.0, 270.0 };
    if (!isTouchAreaName(name))
        return { 0.0, 0.0 };
    // Rings A, B, D, E, each areas 1..8, measured once.
    static const std::array<QPointF, 32> centers = [] {
        std::array<QPointF, 32> table;
        const char16_t letters[4] = { u'A', u'B', u'D', u'E' };
        for (int ring = 0; ring < 4; ++ring) {
            for (int number = 1; number <= 8; ++number)
                table[std::size_t(ring * 8 + number - 1)] = ringAreaCenter(letters[ring], number);
        }
        return table;
    }();
    const char16_t letter = name.at(0).toUpper().unicode();
    // The ring order must match `letters` above. The last case can stand for E alone because other
    // names have already returned. "b3" gives 1 * 8 + 2 = slot 10.
    const int ring = letter == u'A' ? 0 : letter == u'B' ? 1 : letter == u'D' ? 2 : 3;
    return centers[std::size_t(ring * 8 + (name.at(1).unicode() - u'1'))];
}

} // namespace vorlane::simai

namespace vorlane::muri {

double pointDistance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF unitDirection(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    if (length <= 1e-6)
        return { 0.0, 0.0 };
    return v / length;
}

struct StagePointsCache::Private {
    struct Entry {
        QList<QPointF> source; // keeps the key's storage alive
        QList<QPointF> stage;
        qint64 cost = 0;
        // The insertion count when the entry was last used; lookups only read
        // the count, so they need no exclusive lock.
        mutable std::atomic<quint64> lastUse { 0 };
    };
    // Lookups share the lock; only insertions and evictions take it alone, so
    // analyses on several threads do not queue behind each other.
    mutable std::shared_mutex mutex;
    std::unordered_map<const QPointF*, Entry> byKey;
    std::atomic<quint64> insertions { 0 };
    // The sum of the costs of the entries in byKey, changed only under the exclusive lock.
    qint64 total = 0;

    // Drops the least recently used entries until `room` more fits with a
    // quarter of the budget to spare, so that a full cache evicts in batches.
    void makeRoom(qint64 room)
    {
        if (total + room <= maximumCost)
            return;
        // The caller holds the exclusive lock, so no lookup can change a stamp while the order is
        // built. Equal stamps fall back to address order. With the budget of 16777216, eviction
        // goes on until total plus room is at most 12582912 or the cache is empty.
        std::vector<std::pair<quint64, const QPointF*>> order;
        order.reserve(byKey.size());
        for (const auto& [key, entry] : byKey)
            order.emplace_back(entry.lastUse.load(std::memory_order_relaxed), key);
        std::sort(order.begin(), order.end());
        for (const auto& [use, key] : order) {
            if (total + room <= maximumCost - maximumCost / 4)
                break;
            const auto it = byKey.find(key);
            total -= it->second.cost;
            byKey.erase(it);
        }
    }
};

StagePointsCache::StagePointsCache()
    : d(new Private)
{
}

StagePointsCache& StagePointsCache::instance()
{
    static StagePointsCache cache;
    return cache;
}

bool StagePointsCache::lookup(const QList<QPointF>& source, QList<QPointF>* stage)
{
    std::shared_lock lock(d->mutex);
    const auto it = d->byKey.find(source.constData());
    if (it == d->byKey.end())
        return false;
    // The counter is read, not advanced, so entries found between the same two insertions share a
    // stamp.
    it->second.lastUse.store(d->insertions.load(std::memory_order_relaxed), std::memory_order_relaxed);
    *stage = it->second.stage;
    return true;
}

void StagePointsCache::insert(const QList<QPointF>& source, const QList<QPointF>& stage)
{
    // The source counts too, since the entry keeps its storage alive. Two lists with capacity for
    // 1000 points each cost 2000 * 16 + 48 = 32048.
    const qint64 cost = (qint64(source.capacity()) + qint64(stage.capacity())) * 16 + 48;
    if (cost > maximumCost)
        return;
    std::unique_lock lock(d->mutex);
    const QPointF* key = source.constData();
    // Two threads can miss on the same list and both convert it. The later insertion replaces the
    // earlier, whose cost must leave the total first.
    if (const auto it = d->byKey.find(key); it != d->byKey.end()) {
        d->total -= it->second.cost;
        d->byKey.erase(it);
    }
    // Must run before the new entry exists: its stamp would still be 0, making it the first to be
    // evicted.
    d->makeRoom(cost);
    Private::Entry& entry = d->byKey[key];
    entry.source = source;
    entry.stage = stage;
    entry.cost = cost;
    // fetch_add returns the old count, so the added 1 makes the stamp equal the new count.
    entry.lastUse.store(d->insertions.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    d->total += cost;
}

qint64 StagePointsCache::totalCost() const
{
    std::shared_lock lock(d->mutex);
    return d->total;
}

qsizetype StagePointsCache::size() const
{
    std::shared_lock lock(d->mutex);
    return qsizetype(d->byKey.size());
}

QList<QPointF> stageSamplePoints(const QList<QPointF>& points)
{
    if (points.isEmpty())
        return {};
    StagePointsCache& cache = StagePointsCache::instance();
    QList<QPointF> stage;
    if (cache.lookup(points, &stage))
        return stage;
    stage.reserve(points.size());
    for (const QPointF& point : points) {
        task::pollCancellation();
        stage.append(point + QPointF(270.0, 270.0));
    }
    // Reached only after the whole loop, so a partly converted list is never stored.
    cache.insert(points, stage);
    return stage;
}

} // namespace vorlane::muri
