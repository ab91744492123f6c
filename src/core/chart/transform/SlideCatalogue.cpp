/*
 * Turns the JSON slide catalogue into typed entries and carries those entries to a compact binary
 * form and back. The JSON path runs through readEntry, which applies the defaults and skipping
 * rules once, so later code sees only typed values. Writing and reading the binary form both go
 * through visitFields, with Writer or Reader as the stream, so the two sides share one field
 * order. Reading is all or nothing: a failed read or leftover bytes give an empty catalogue.
 */
#include "core/chart/transform/SlideCatalogue.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

constexpr qint32 kMagic = 0x564c5343; // "VLSC"
// Must change whenever the fields or their order in visitFields change: the bytes carry no field
// names, so readCompactCatalogue can refuse an outdated file only by this number.
constexpr qint32 kFormat = 2;

// A value that is not an array gives an empty list, but an element that is not a number stays in
// as 0, so later elements keep their index.
QList<double> readNumbers(const QJsonValue& value)
{
    QList<double> numbers;
    const QJsonArray array = value.toArray();
    numbers.reserve(array.size());
    for (const QJsonValue& element : array)
        numbers.append(element.toDouble());
    return numbers;
}

QList<QList<double>> readNumberLists(const QJsonValue& value)
{
    QList<QList<double>> lists;
    for (const QJsonValue& element : value.toArray())
        lists.append(readNumbers(element));
    return lists;
}

// toInt gives 0 for a number that is not integral, so [4, 2.5, 7] reads as 4, 0, 7.
QList<QList<qint32>> readIntegerLists(const QJsonValue& value)
{
    QList<QList<qint32>> lists;
    for (const QJsonValue& element : value.toArray()) {
        QList<qint32> integers;
        for (const QJsonValue& number : element.toArray())
            integers.append(number.toInt());
        lists.append(integers);
    }
    return lists;
}

// Both lists grow together, so angles[i] belongs to points[i] even when elements are skipped. A
// missing coordinate or angle reads as 0.
void readSamples(const QJsonArray& array, QList<QPointF>& points, QList<double>& angles)
{
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        points.append(QPointF(object.value(u"x"_s).toDouble(), object.value(u"y"_s).toDouble()));
        angles.append(object.value(u"angle"_s).toDouble());
    }
}

void readArrows(const QJsonValue& value, SlideCatalogueEntry& entry)
{
    for (const QJsonValue& group : value.toArray()) {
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
        // Appended even when the group held no arrow object, so one group index fits all three
        // lists; only groups that are not arrays shift the index.
        entry.arrowPoints.append(points);
        entry.arrowRotations.append(rotations);
        entry.arrowImageIndices.append(images);
    }
}

QList<QList<QString>> readJudgeSteps(const QJsonValue& value)
{
    QList<QList<QString>> steps;
    for (const QJsonValue& stepValue : value.toArray()) {
        QList<QString> step;
        for (const QJsonValue& name : stepValue.toArray()) {
            const QString text = name.toString();
            if (!text.isEmpty())
                step.append(text);
        }
        if (!step.isEmpty())
            steps.append(std::move(step));
    }
    return steps;
}

// Unlike readSamples this keeps the place of an element that is not an object, as (0, 0), so the
// result has as many points as the array has elements.
QList<QPointF> readPoints(const QJsonValue& value)
{
    QList<QPointF> points;
    const QJsonArray array = value.toArray();
    points.reserve(array.size());
    for (const QJsonValue& element : array) {
        const QJsonObject point = element.toObject();
        points.append(QPointF(point.value(u"x"_s).toDouble(), point.value(u"y"_s).toDouble()));
    }
    return points;
}

qint32 readEnd(const QJsonObject& object)
{
    const QJsonValue end = object.value(u"end"_s);
    const double value = end.toDouble(1.0);
    // A string such as "5" and a fraction such as 3.5 both give 1, while 12 passes here and is
    // clamped to 8. Clamping comes before the cast because converting a double outside the range
    // of qint32 is undefined.
    if (!end.isDouble() || value != std::floor(value))
        return 1;
    return qint32(std::clamp(value, 1.0, 8.0));
}

SlideCatalogueEntry readEntry(const QString& key, const QJsonObject& object, bool wifi)
{
    SlideCatalogueEntry entry;
    entry.key = key;
    entry.wifi = wifi;
    entry.canonicalKey = key;
    entry.hasGeometry = !object.isEmpty();
    // Counts raw step sizes, empty names included, on top of the initial 1. With [["A1", ""],
    // ["B2"]] this gives 1 + 2 + 1 = 4, while readJudgeSteps keeps just two names from the same
    // value.
    for (const QJsonValue& step : object.value(u"judge_sequence"_s).toArray()) {
        if (step.isArray())
            entry.judgeAreas += qint32(step.toArray().size());
    }
    entry.end = readEnd(object);
    const QJsonValue critical = object.value(u"critical_proportion"_s);
    entry.criticalProportion = critical.isDouble() ? critical.toDouble() : 1.0;
    for (const QJsonValue& element : object.value(u"pad_enter_times"_s).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject pad = element.toObject();
        const QString area = pad.value(u"pad"_s).toString();
        if (area.isEmpty())
            continue;
        entry.padAreas.append(area);
        entry.padTimes.append(pad.value(u"t"_s).toDouble());
    }
    if (wifi) {
        // A lane that is not an array still adds empty lists, so lane numbers hold in lanePoints,
        // laneAngles and laneJudgeSteps. realLanePoints drops empty lanes, so its index can differ
        // from theirs.
        for (const QJsonValue& lane : object.value(u"lane_samples"_s).toArray()) {
            QList<QPointF> points;
            QList<double> angles;
            readSamples(lane.toArray(), points, angles);
            entry.lanePoints.append(points);
            entry.laneAngles.append(angles);
        }
        for (const QJsonValue& lane : object.value(u"tri_judge_sequence"_s).toArray())
            entry.laneJudgeSteps.append(readJudgeSteps(lane));
        for (const QJsonValue& lane : object.value(u"di_real_path_samples"_s).toArray()) {
            QList<QPointF> points = readPoints(lane);
            if (!points.isEmpty()) // an empty hand path places no contact
                entry.realLanePoints.append(std::move(points));
        }
    } else {
        readSamples(object.value(u"samples"_s).toArray(), entry.samplePoints, entry.sampleAngles);
        entry.trackCutIndices = readIntegerLists(object.value(u"track_cut_indices"_s));
        entry.judgeSteps = readJudgeSteps(object.value(u"judge_sequence"_s));
        entry.isL = object.value(u"is_l"_s).toBool();
        entry.isSpecialL = object.value(u"is_special_l"_s).toBool();
        entry.realPathPoints = readPoints(object.value(u"real_path_samples"_s));
    }
    readArrows(object.value(u"track_arrows"_s), entry);
    entry.trackThresholds = readNumbers(object.value(u"track_thresholds"_s));
    entry.trackCheckpoints = readNumberLists(object.value(u"track_checkpoints"_s));
    return entry;
}

// The compact form: native-endian 32-bit counts and integers, raw doubles and
// UTF-16 text, written and read on the same machine by the build.
class Writer {
public:
    void field(qint32 value) { raw(&value, sizeof value); }
    // Widened to 32 bits so that the stored size does not depend on sizeof(bool); Reader takes it
    // back as any non-zero value.
    void field(bool value) { field(qint32(value)); }
    void field(double value) { raw(&value, sizeof value); }
    void field(const QString& text)
    {
        field(qint32(text.size()));
        raw(text.constData(), size_t(text.size()) * sizeof(QChar));
    }
    // Writes the count, then the elements; nested lists recurse and so carry a count at each
    // level. A list of two qint32 takes 4 + 8 = 12 bytes, an empty list 4. QPointF has no overload
    // of its own and travels only through the raw branch, so Reader must test for the same types.
    template <typename T> void field(const QList<T>& list)
    {
        field(qint32(list.size()));
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, qint32> || std::is_same_v<T, QPointF>) {
            raw(list.constData(), size_t(list.size()) * sizeof(T));
        } else {
            for (const T& element : list)
                field(element);
        }
    }
    QByteArray bytes;

private:
    void raw(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

// Reads what Writer wrote; any read past the end or negative count marks the
// reader failed and gives empty values from then on.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_data(bytes.constData())
        , m_left(size_t(bytes.size()))
    {
    }
    bool failed() const { return m_failed; }
    // Also true after a failure, which sets m_left to 0, so it proves a complete read only
    // together with failed().
    bool atEnd() const { return m_left == 0; }

    void field(qint32& value) { raw(&value, sizeof value); }
    void field(bool& value)
    {
        qint32 flag = 0;
        field(flag);
        value = flag != 0;
    }
    void field(double& value) { raw(&value, sizeof value); }
    // The catalogue is kept for the program's life: every list and text gets
    // exactly its room, and a text equal to one read before (the pad and area
    // names, mostly) shares its storage.
    void field(QString& text)
    {
        const qint32 size = count(sizeof(QChar));
        if (size == 0) {
            text.clear();
            return;
        }
        // The uninitialised characters are all overwritten: count has already checked that this
        // many fit in what is left, so the raw read cannot fail.
        QString read(size, Qt::Uninitialized);
        raw(read.data(), size_t(size) * sizeof(QChar));
        const auto seen = m_texts.constFind(read);
        if (seen != m_texts.cend()) {
            text = *seen;
            return;
        }
        m_texts.insert(read);
        text = std::move(read);
    }
    template <typename T> void field(QList<T>& list)
    {
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, qint32> || std::is_same_v<T, QPointF>) {
            const qint32 size = count(sizeof(T));
            list.reserve(size);
            list.resize(size);
            raw(list.data(), size_t(size) * sizeof(T));
        } else {
            // Each element here takes at least the 4 bytes of its own count, so one byte per
            // element is a loose bound, yet it keeps a damaged count from asking for more elements
            // than there are bytes left.
            const qint32 size = count(1);
            list.reserve(size);
            list.resize(size);
            for (T& element : list)
                field(element);
        }
    }

private:
    // A count whose elements of at least `unit` bytes still fit in what is left.
    qint32 count(size_t unit)
    {
        qint32 size = 0;
        field(size);
        // With 5 bytes left, a count of 3 characters needs 6 and fails. The sign is tested first
        // because a negative size turns into a huge one in the cast.
        if (size < 0 || size_t(size) * unit > m_left) {
            m_failed = true;
            m_left = 0;
            return 0;
        }
        return size;
    }
    void raw(void* out, size_t size)
    {
        if (size > m_left) {
            m_failed = true;
            // Dropping the remainder makes each later read of one or more bytes fail too, so
            // callers may check failed() once after many reads.
            m_left = 0;
            return;
        }
        // An empty list may hand over a null pointer, which memcpy must not get even for zero
        // bytes.
        if (size > 0)
            std::memcpy(out, m_data, size);
        m_data += size;
        m_left -= size;
    }

    // Points into the caller's byte array, which must outlive the reader. The values read are
    // copies and do not depend on it.
    const char* m_data;
    size_t m_left;
    bool m_failed = false;
    QSet<QString> m_texts;
};

// The single definition of the entry layout; Entry is const for Writer and mutable for Reader. A
// new field of SlideCatalogueEntry has to be added here, or it comes back from the compact form
// with its default value, and also in operator== and readEntry.
template <typename Stream, typename Entry> void visitFields(Stream& s, Entry& e)
{
    s.field(e.key);
    s.field(e.wifi);
    s.field(e.hasGeometry);
    s.field(e.canonicalKey);
    s.field(e.judgeAreas);
    s.field(e.end);
    s.field(e.criticalProportion);
    s.field(e.padAreas);
    s.field(e.padTimes);
    s.field(e.samplePoints);
    s.field(e.sampleAngles);
    s.field(e.lanePoints);
    s.field(e.laneAngles);
    s.field(e.arrowPoints);
    s.field(e.arrowRotations);
    s.field(e.arrowImageIndices);
    s.field(e.trackThresholds);
    s.field(e.trackCheckpoints);
    s.field(e.trackCutIndices);
    s.field(e.judgeSteps);
    s.field(e.isL);
    s.field(e.isSpecialL);
    s.field(e.realPathPoints);
    s.field(e.laneJudgeSteps);
    s.field(e.realLanePoints);
}

} // namespace

// Numbers in double lists compare exactly, while QPointF's own comparison is approximate, so
// points that differ by rounding alone can still count as equal.
bool operator==(const SlideCatalogueEntry& a, const SlideCatalogueEntry& b)
{
    return a.key == b.key && a.wifi == b.wifi && a.hasGeometry == b.hasGeometry && a.canonicalKey == b.canonicalKey
        && a.judgeAreas == b.judgeAreas && a.end == b.end && a.criticalProportion == b.criticalProportion
        && a.padAreas == b.padAreas && a.padTimes == b.padTimes && a.samplePoints == b.samplePoints
        && a.sampleAngles == b.sampleAngles && a.lanePoints == b.lanePoints && a.laneAngles == b.laneAngles
        && a.arrowPoints == b.arrowPoints && a.arrowRotations == b.arrowRotations
        && a.arrowImageIndices == b.arrowImageIndices && a.trackThresholds == b.trackThresholds
        && a.trackCheckpoints == b.trackCheckpoints && a.trackCutIndices == b.trackCutIndices
        && a.judgeSteps == b.judgeSteps && a.isL == b.isL && a.isSpecialL == b.isSpecialL
        && a.realPathPoints == b.realPathPoints && a.laneJudgeSteps == b.laneJudgeSteps
        && a.realLanePoints == b.realLanePoints;
}

namespace detail {

SlideCatalogue catalogueFromJson(const QJsonObject& catalogue)
{
    SlideCatalogue typed;
    const QJsonObject slides = catalogue.value(u"slides"_s).toObject();
    for (auto it = slides.begin(); it != slides.end(); ++it) {
        if (!it.value().isObject())
            continue;
        SlideCatalogueEntry entry = readEntry(it.key(), it.value().toObject(), false);
        // A three-character "^" key stands for the arc key with an identical entry.
        if (it.key().size() == 3 && it.key().contains(u'^')) {
            // For "1^3" this tries "1<3", then "1>3", and takes the first whose whole JSON value
            // is equal. A missing candidate gives an undefined value, which never equals an
            // object, so without a match canonicalKey stays "1^3".
            for (const QChar arc : { u'<', u'>' }) {
                QString candidate = it.key();
                candidate.replace(u'^', arc);
                if (slides.value(candidate) == it.value()) {
                    entry.canonicalKey = candidate;
                    break;
                }
            }
        }
        typed.entries.append(std::move(entry));
    }
    const QJsonObject wifi = catalogue.value(u"wifi"_s).toObject();
    for (auto it = wifi.begin(); it != wifi.end(); ++it) {
        if (it.value().isObject())
            typed.entries.append(readEntry(it.key(), it.value().toObject(), true));
    }
    return typed;
}

QByteArray writeCompactCatalogue(const SlideCatalogue& catalogue)
{
    Writer out;
    out.field(kMagic);
    out.field(kFormat);
    // The cast picks the 32-bit overload; a plain qsizetype would be ambiguous between the
    // integer, bool and double ones. An empty catalogue is thus 12 bytes long.
    out.field(qint32(catalogue.entries.size()));
    for (const SlideCatalogueEntry& entry : catalogue.entries)
        visitFields(out, entry);
    return out.bytes;
}

SlideCatalogue readCompactCatalogue(const QByteArray& bytes)
{
    Reader in(bytes);
    qint32 magic = 0;
    qint32 format = 0;
    qint32 count = 0;
    in.field(magic);
    in.field(format);
    in.field(count);
    if (in.failed() || magic != kMagic || format != kFormat || count < 0)
        return {};
    SlideCatalogue catalogue;
    // Every entry takes far more than one byte, so a larger count is a broken file.
    catalogue.entries.reserve(std::min<qsizetype>(count, bytes.size()));
    for (qint32 i = 0; i < count && !in.failed(); ++i) {
        SlideCatalogueEntry entry;
        visitFields(in, entry);
        catalogue.entries.append(std::move(entry));
    }
    // Leftover bytes mean that the count or the layout does not match the data, so entries that
    // seemed to read well are dropped too.
    if (in.failed() || !in.atEnd())
        return {};
    return catalogue;
}

} // namespace detail

} // namespace vorlane::simai
