#include "core/chart/parser/SlideGeometryCatalogue.h"

#include "core/chart/transform/SlideData.h"
#include "task/CancellationScope.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;

namespace vorlane::simai {

namespace {

// Process-wide map from (kind, key) to a resolved template; entries are only
// added or replaced.
struct SlideGeometryCache {
    QMutex mutex;
    // Templates are immutable once stored; parses read them through shared pointers.
    QHash<QPair<QString, QString>, std::shared_ptr<const TimelineNoteMarker>> templates;
};

SlideGeometryCache& geometryCache()
{
    static SlideGeometryCache cache;
    return cache;
}

QList<double> readNumbers(const QJsonValue& value)
{
    QList<double> numbers;
    const QJsonArray array = value.toArray();
    numbers.reserve(array.size());
    for (const QJsonValue& element : array) {
        pollCancellation();
        numbers.append(element.toDouble());
    }
    return numbers;
}

QList<QList<double>> readNumberLists(const QJsonValue& value)
{
    QList<QList<double>> lists;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        pollCancellation();
        lists.append(readNumbers(element));
    }
    return lists;
}

QList<QList<qint32>> readIntegerLists(const QJsonValue& value)
{
    QList<QList<qint32>> lists;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        pollCancellation();
        QList<qint32> integers;
        for (const QJsonValue& number : element.toArray())
            integers.append(number.toInt());
        lists.append(integers);
    }
    return lists;
}

qint32 readEnd(const QJsonObject& entry)
{
    const QJsonValue end = entry.value(u"end"_s);
    const double value = end.toDouble(1.0);
    if (!end.isDouble() || value != std::floor(value))
        return 1;
    return qint32(std::clamp(value, 1.0, 8.0));
}

double readCriticalProportion(const QJsonObject& entry)
{
    const QJsonValue value = entry.value(u"critical_proportion"_s);
    return value.isDouble() ? value.toDouble() : 1.0;
}

struct ArrowGroups {
    QList<QList<QPointF>> points;
    QList<QList<double>> rotations;
    QList<QList<qint32>> imageIndices;
};

ArrowGroups readArrows(const QJsonValue& value)
{
    ArrowGroups groups;
    for (const QJsonValue& group : value.toArray()) {
        pollCancellation();
        if (!group.isArray())
            continue;
        QList<QPointF> points;
        QList<double> rotations;
        QList<qint32> images;
        for (const QJsonValue& arrow : group.toArray()) {
            if (!arrow.isObject())
                continue;
            const QJsonObject object = arrow.toObject();
            points.append(QPointF(object.value(u"x"_s).toDouble(), object.value(u"y"_s).toDouble()));
            rotations.append(object.value(u"rotation"_s).toDouble());
            images.append(object.value(u"image_index"_s).toInt());
        }
        groups.points.append(points);
        groups.rotations.append(rotations);
        groups.imageIndices.append(images);
    }
    return groups;
}

double readPathLength(const QJsonObject& slides, const QString& key)
{
    const QJsonArray samples = slides.value(key).toObject().value(u"samples"_s).toArray();
    QList<QPointF> points;
    QList<double> angles;
    readPathSamples(samples, points, angles);
    double length = 0.0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF step = points.at(i) - points.at(i - 1);
        length += std::hypot(step.x(), step.y());
    }
    return length;
}

// Path lengths per key, so chained slides do not walk the catalogue's samples
// on every parse; the values are exactly those read from the catalogue.
double pathLength(const QJsonObject& slides, const QString& key)
{
    static QMutex mutex;
    static QHash<QString, double> lengths;
    {
        QMutexLocker lock(&mutex);
        const auto found = lengths.constFind(key);
        if (found != lengths.cend())
            return *found;
    }
    const double length = readPathLength(slides, key);
    QMutexLocker lock(&mutex);
    lengths.insert(key, length);
    return length;
}

} // namespace

QList<SlidePadEnterTime> readPadEnterTimes(const QJsonArray& array)
{
    QList<SlidePadEnterTime> pads;
    for (const QJsonValue& element : array) {
        pollCancellation();
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        SlidePadEnterTime pad;
        pad.area = object.value(u"pad"_s).toString();
        pad.t = object.value(u"t"_s).toDouble();
        if (!pad.area.isEmpty())
            pads.append(pad);
    }
    return pads;
}

void readPathSamples(const QJsonArray& array, QList<QPointF>& points, QList<double>& angles)
{
    points.clear();
    angles.clear();
    for (const QJsonValue& element : array) {
        pollCancellation();
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        points.append(QPointF(object.value(u"x"_s).toDouble(), object.value(u"y"_s).toDouble()));
        angles.append(object.value(u"angle"_s).toDouble());
    }
}

bool resolveSlideGeometry(const QString& key, TimelineNoteMarker& geometry)
{
    if (key.isEmpty())
        return false;
    const QJsonObject& catalogue = slideDataJson();
    if (catalogue.isEmpty())
        return false;
    const bool wifi = geometry.kind == u"wifi";
    if (!wifi && geometry.kind != u"slide")
        return false;
    const QJsonObject entry = catalogue.value(wifi ? u"wifi"_s : u"slides"_s).toObject().value(key).toObject();
    if (entry.isEmpty())
        return false;

    geometry.shapeKey = key;
    geometry.segmentShapeKeys = { key };
    geometry.endPosition = readEnd(entry);
    const QList<SlidePadEnterTime> pads = readPadEnterTimes(entry.value(u"pad_enter_times"_s).toArray());
    const ArrowGroups arrows = readArrows(entry.value(u"track_arrows"_s));
    if (!wifi) {
        geometry.segmentPadEnterTimes = { pads };
        geometry.segmentCriticalProportions = { readCriticalProportion(entry) };
        QList<QPointF> points;
        QList<double> angles;
        readPathSamples(entry.value(u"samples"_s).toArray(), points, angles);
        if (!points.isEmpty()) {
            geometry.segmentSamplePoints = { points };
            geometry.segmentSampleAngles = { angles };
        }
        geometry.segmentArrowPoints = { arrows.points };
        geometry.segmentArrowRotations = { arrows.rotations };
        geometry.segmentTrackThresholds = { readNumbers(entry.value(u"track_thresholds"_s)) };
        geometry.segmentTrackCheckpoints = { readNumberLists(entry.value(u"track_checkpoints"_s)) };
        geometry.segmentTrackCutIndices = { readIntegerLists(entry.value(u"track_cut_indices"_s)) };
        return true;
    }
    geometry.wifiPadEnterTimes = pads;
    geometry.wifiCriticalProportion = readCriticalProportion(entry);
    geometry.laneSamplePoints.clear();
    geometry.laneSampleAngles.clear();
    for (const QJsonValue& lane : entry.value(u"lane_samples"_s).toArray()) {
        QList<QPointF> points;
        QList<double> angles;
        readPathSamples(lane.toArray(), points, angles);
        geometry.laneSamplePoints.append(points);
        geometry.laneSampleAngles.append(angles);
    }
    geometry.wifiArrowPoints = arrows.points;
    geometry.wifiArrowRotations = arrows.rotations;
    geometry.wifiArrowImageIndices = arrows.imageIndices;
    geometry.wifiTrackThresholds = readNumbers(entry.value(u"track_thresholds"_s));
    geometry.wifiTrackCheckpoints = readNumberLists(entry.value(u"track_checkpoints"_s));
    return true;
}

std::shared_ptr<const TimelineNoteMarker> sharedSlideGeometry(const QString& key, const QString& kind)
{
    SlideGeometryCache& cache = geometryCache();
    const QPair<QString, QString> cacheKey(kind, key);
    {
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.templates.constFind(cacheKey);
        if (found != cache.templates.cend())
            return *found;
    }
    auto geometry = std::make_shared<TimelineNoteMarker>();
    geometry->kind = kind;
    if (!resolveSlideGeometry(key, *geometry))
        return nullptr;
    QMutexLocker lock(&cache.mutex);
    cache.templates.insert(cacheKey, geometry);
    return geometry;
}

std::optional<TimelineNoteMarker> cachedSlideGeometry(const QString& key, const QString& kind)
{
    const std::shared_ptr<const TimelineNoteMarker> geometry = sharedSlideGeometry(key, kind);
    if (!geometry)
        return std::nullopt;
    return *geometry;
}

bool splitDurationByPathLength(const QList<QString>& keys, double total, QList<double>& durations)
{
    const QJsonObject slides = slideDataJson().value(u"slides"_s).toObject();
    QList<double> weights;
    double sum = 0.0;
    for (const QString& key : keys) {
        pollCancellation();
        const double weight = std::max(pathLength(slides, key), 1.0);
        weights.append(weight);
        sum += weight;
    }
    if (!(sum > 0.0))
        return false;
    for (const double weight : weights)
        durations.append(weight * total / sum);
    return true;
}

} // namespace vorlane::simai
