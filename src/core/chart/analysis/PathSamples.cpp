#include "core/chart/analysis/PathSamples.h"

#include "core/chart/transform/SlideData.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

QList<QPointF> readPoints(const QJsonArray& array)
{
    QList<QPointF> points;
    points.reserve(array.size());
    for (const QJsonValue& value : array) {
        const QJsonObject point = value.toObject();
        points.append({ point.value(u"x"_s).toDouble(), point.value(u"y"_s).toDouble() });
    }
    return points;
}

template <typename T> struct SampleCache {
    std::mutex mutex;
    QHash<QString, T> entries;
};

template <typename T, typename Read> T cachedSamples(SampleCache<T>& cache, const QString& key, Read read)
{
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.constFind(key);
        if (it != cache.entries.constEnd())
            return it.value();
    }
    std::optional<T> found = read();
    if (!found)
        return {};
    std::lock_guard lock(cache.mutex);
    // Another thread may have stored the same entry meanwhile; keep the first
    // so every caller shares one list.
    const auto it = cache.entries.constFind(key);
    if (it != cache.entries.constEnd())
        return it.value();
    return cache.entries.insert(key, std::move(*found)).value();
}

std::optional<QJsonObject> catalogueEntry(const QString& section, const QString& key)
{
    const QJsonValue entry = vorlane::simai::slideDataJson().value(section).toObject().value(key);
    if (!entry.isObject())
        return std::nullopt;
    return entry.toObject();
}

} // namespace

QList<QPointF> slideRealPathSamples(const QString& shapeKey)
{
    static SampleCache<QList<QPointF>> cache;
    return cachedSamples(cache, shapeKey, [&]() -> std::optional<QList<QPointF>> {
        const std::optional<QJsonObject> entry = catalogueEntry(u"slides"_s, shapeKey);
        if (!entry)
            return std::nullopt;
        return readPoints(entry->value(u"real_path_samples"_s).toArray());
    });
}

QList<QList<QPointF>> wifiRealPathSamples(const QString& shapeKey)
{
    static SampleCache<QList<QList<QPointF>>> cache;
    return cachedSamples(cache, shapeKey, [&]() -> std::optional<QList<QList<QPointF>>> {
        const std::optional<QJsonObject> entry = catalogueEntry(u"wifi"_s, shapeKey);
        if (!entry)
            return std::nullopt;
        QList<QList<QPointF>> lanes;
        for (const QJsonValue& lane : entry->value(u"di_real_path_samples"_s).toArray())
            lanes.append(readPoints(lane.toArray()));
        return lanes;
    });
}

} // namespace vorlane::muri
